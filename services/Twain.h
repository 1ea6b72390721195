#pragma once
// The scanner client: a TWAIN 1.8 application's side of the source manager
// (states 2 to 7, native transfer). The manager is one interface; the program
// uses the one over SANE (services/TwainSane.h), tests a scripted one.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// ---- the protocol's types and codes -------------------------------------------------
using TW_UINT16 = uint16_t;
using TW_INT16 = int16_t;
using TW_UINT32 = uint32_t;
using TW_INT32 = int32_t;
using TW_BOOL = uint16_t;
using TW_MEMREF = void*;
using TW_STR32 = char[34];

// A movable memory block handed across the manager's entry (the protocol's
// global memory): capability containers and the packed bitmap of a transfer.
// Whoever receives one owns it.
struct TW_BLOCK {
    std::vector<uint8_t> bytes;
};
using TW_HANDLE = TW_BLOCK*;

#pragma pack(push, 2)
struct TW_VERSION {
    TW_UINT16 MajorNum, MinorNum, Language, Country;
    TW_STR32 Info;
};
struct TW_IDENTITY {
    TW_UINT32 Id;
    TW_VERSION Version;
    TW_UINT16 ProtocolMajor, ProtocolMinor;
    TW_UINT32 SupportedGroups;
    TW_STR32 Manufacturer, ProductFamily, ProductName;
};
struct TW_STATUS {
    TW_UINT16 ConditionCode, Reserved;
};
struct TW_FIX32 {
    TW_INT16 Whole;
    TW_UINT16 Frac;
};
struct TW_IMAGEINFO {
    TW_FIX32 XResolution, YResolution;
    TW_INT32 ImageWidth, ImageLength;  // ImageLength -1: unknown until the transfer ends
    TW_INT16 SamplesPerPixel;
    TW_INT16 BitsPerSample[8];
    TW_INT16 BitsPerPixel;
    TW_BOOL Planar;
    TW_INT16 PixelType;
    TW_UINT16 Compression;
};
struct TW_EVENT {
    TW_MEMREF pEvent;
    TW_UINT16 TWMessage;
};
struct TW_USERINTERFACE {
    TW_BOOL ShowUI, ModalUI;
    TW_MEMREF hParent;
};
struct TW_PENDINGXFERS {
    TW_UINT16 Count;
    TW_UINT32 Reserved;
};
struct TW_CAPABILITY {
    TW_UINT16 Cap, ConType;
    TW_HANDLE hContainer;
};
struct TW_ONEVALUE {
    TW_UINT16 ItemType;
    TW_UINT32 Item;
};
#pragma pack(pop)
static_assert(sizeof(TW_IDENTITY) == 156);
static_assert(sizeof(TW_ONEVALUE) == 6);

namespace twain {
inline constexpr TW_UINT32 DG_CONTROL = 0x1, DG_IMAGE = 0x2;
inline constexpr TW_UINT16 DAT_CAPABILITY = 0x1, DAT_EVENT = 0x2, DAT_IDENTITY = 0x3, DAT_PARENT = 0x4,
                           DAT_PENDINGXFERS = 0x5, DAT_STATUS = 0x8, DAT_USERINTERFACE = 0x9,
                           DAT_IMAGEINFO = 0x101, DAT_IMAGENATIVEXFER = 0x104;
inline constexpr TW_UINT16 MSG_NULL = 0x0, MSG_GET = 0x1, MSG_SET = 0x6, MSG_XFERREADY = 0x101,
                           MSG_CLOSEDSREQ = 0x102, MSG_CLOSEDSOK = 0x103, MSG_OPENDSM = 0x301,
                           MSG_CLOSEDSM = 0x302, MSG_OPENDS = 0x401, MSG_CLOSEDS = 0x402,
                           MSG_USERSELECT = 0x403, MSG_GETDEFAULT = 0x404, MSG_DISABLEDS = 0x501,
                           MSG_ENABLEDS = 0x502, MSG_PROCESSEVENT = 0x601, MSG_ENDXFER = 0x701,
                           MSG_RESET = 0x704;
inline constexpr TW_UINT16 TWRC_SUCCESS = 0, TWRC_FAILURE = 1, TWRC_CHECKSTATUS = 2, TWRC_CANCEL = 3,
                           TWRC_DSEVENT = 4, TWRC_NOTDSEVENT = 5, TWRC_XFERDONE = 6;
inline constexpr TW_UINT16 TWCC_SUCCESS = 0, TWCC_BUMMER = 1, TWCC_LOWMEMORY = 2, TWCC_NODS = 3,
                           TWCC_MAXCONNECTIONS = 4, TWCC_OPERATIONERROR = 5, TWCC_BADCAP = 6,
                           TWCC_BADVALUE = 10, TWCC_SEQERROR = 11, TWCC_BADDEST = 12, TWCC_DENIED = 16,
                           TWCC_PAPERJAM = 20, TWCC_CHECKDEVICEONLINE = 23;
inline constexpr TW_UINT16 CAP_XFERCOUNT = 0x1;
inline constexpr TW_UINT16 TWON_ONEVALUE = 5, TWON_DONTCARE16 = 0xFFFF;
inline constexpr TW_UINT16 TWTY_INT16 = 1, TWTY_UINT16 = 4;
inline constexpr TW_INT16 TWPT_BW = 0, TWPT_GRAY = 1, TWPT_RGB = 2;
inline constexpr TW_UINT16 TWLG_USA = 13, TWCY_USA = 1;
}  // namespace twain

// The source manager's entry (DSM_Entry). Calls addressed to the manager have
// no destination; calls to a source name the source's identity.
class CTwainSourceManager {
public:
    virtual ~CTwainSourceManager() = default;
    virtual TW_UINT16 Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 type,
                            TW_UINT16 message, TW_MEMREF data) = 0;
};

// Loads the source manager; null when it cannot be loaded.
using TwainLoader = std::function<std::unique_ptr<CTwainSourceManager>()>;
// The program's loader: the manager over SANE, from "libsane.so.1".
TwainLoader DefaultTwainLoader();

class CTwain {
public:
    // With a parent window the source manager is loaded and opened at once.
    explicit CTwain(void* parent = nullptr, TwainLoader loader = DefaultTwainLoader());
    virtual ~CTwain();
    CTwain(const CTwain&) = delete;
    CTwain& operator=(const CTwain&) = delete;

    virtual void FillIdentity();
    virtual bool ChooseSource();
    virtual bool OpenSource(const TW_IDENTITY* source = nullptr);
    // 0 transfer the image, 1 skip it, 2 stop all.
    virtual int DecideImage(const TW_IMAGEINFO& info);
    virtual bool DisableSource();
    virtual bool CanCloseSource();
    // One transferred image: a packed bitmap (40-byte header, colour table, rows).
    // The block stays the client's: the receiver neither keeps nor frees it.
    virtual void ReceiveImage(const TW_BLOCK& dib, const TW_IMAGEINFO& info) = 0;

    bool LoadSourceManager(void* parent);
    void UnloadSourceManager();
    bool IsSourceManagerLoaded() const { return library != nullptr; }
    bool IsSourceManagerOpen() const { return IsSourceManagerLoaded() && managerOpen; }
    bool IsSourceOpen() const { return IsSourceManagerOpen() && sourceOpen; }
    bool IsSourceEnabled() const { return IsSourceOpen() && sourceEnabled; }
    bool GetDefaultSource();
    bool CloseSource();
    void CloseSourceManager();
    bool GetCapability(TW_CAPABILITY& cap, TW_UINT16 id, TW_UINT16 containerType);
    bool GetCapabilityValue(TW_UINT16 id, TW_UINT32& value);
    bool SetCapabilityValue(TW_UINT16 id, TW_UINT16 value, bool isSigned);
    bool SetCapability(TW_CAPABILITY& cap);
    bool SetImageCount(TW_INT16 count);
    bool EnableSource(bool showInterface);
    bool Acquire(int count);
    // Hands one queued event to the enabled source; the caller dispatches it as usual.
    bool FilterMessage(void* event);
    bool GetImageInfo(TW_IMAGEINFO& info);
    bool EndTransfer();
    bool ResetTransfers();

    const TW_IDENTITY& ApplicationIdentity() const { return appIdentity; }
    const TW_IDENTITY& SourceIdentity() const { return sourceIdentity; }
    TW_UINT16 LastReturnCode() const { return lastReturnCode; }
    TW_UINT16 LastCondition() const { return lastStatus.ConditionCode; }
    bool SourceSelected() const { return sourceSelected; }
    int ModalAnswer() const { return modalAnswer; }
    int ImageCount() const { return imageCount; }

protected:
    bool CallEntry(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 type, TW_UINT16 message, TW_MEMREF data);
    void ProcessSourceMessage(const TW_EVENT& event);
    void TransferImages();
    bool NativeTransfer(const TW_IMAGEINFO& info);

    std::unique_ptr<CTwainSourceManager> library;
    TwainLoader loader;
    TW_IDENTITY appIdentity{};
    TW_IDENTITY sourceIdentity{};
    TW_STATUS lastStatus{};
    TW_UINT16 lastReturnCode = twain::TWRC_FAILURE;
    void* parentWindow = nullptr;
    bool sourceSelected = false;
    bool managerOpen = false;
    bool sourceOpen = false;
    bool sourceEnabled = false;
    int modalAnswer = 1;
    int imageCount = -1;
    bool transferring = false;  // inside ProcessSourceMessage: events are not the source's
};
