#pragma once
// The source manager over SANE: libsane is opened at run time and each
// protocol triple the client sends becomes the SANE calls that do its work.
// SANE devices are the sources; SANE has no user interface of its own, so an
// enabled source reports its image ready at the next event and asks to be
// closed once its transfers end. No authorisation callback is given to
// sane_init: the manager never asks for, logs or keeps credentials.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/Twain.h"

// The user's choice among the sources ("vendor model (device)"), given the one
// shown first; -1 cancels. Without one the choice is cancelled.
using TwainSourceChooser = std::function<int(const std::vector<std::string>& sources, int current)>;

// One frame as sane_get_parameters describes it and sane_read delivered it.
struct SaneFrame {
    int format = 0;  // SANE_Frame: 0 grey, 1 RGB, 2 red, 3 green, 4 blue
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = -1;  // -1: unknown (a hand scanner); the data decides
    int depth = 8;   // 1, 8 or 16 bits per sample
    std::vector<uint8_t> data;
};

// Packs the frames of one image (one frame, or the red, green and blue frames
// of a three-pass scan) as a bottom-up packed bitmap: a 40-byte header, two
// entries of colour table for line art, 256 for grey, none for RGB (stored as
// B, G, R); 16-bit samples by their high byte. False on frames that do not
// make an image (no width, too few bytes per line, missing colours).
bool PackSaneImage(const std::vector<SaneFrame>& frames, TW_BLOCK& dib, TW_IMAGEINFO& info);

class CSaneSourceManager : public CTwainSourceManager {
public:
    // Null when the library does not load or lacks one of the entry points.
    static std::unique_ptr<CSaneSourceManager> Load(const std::string& library, TwainSourceChooser chooser = {});
    ~CSaneSourceManager() override;

    TW_UINT16 Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 type,
                    TW_UINT16 message, TW_MEMREF data) override;

    struct Api;

private:
    CSaneSourceManager(void* library, std::unique_ptr<Api> api, TwainSourceChooser chooser);
    struct Device {
        std::string name, vendor, model;
    };
    TW_UINT16 Fail(TW_UINT16 condition);
    TW_UINT16 Manager(TW_UINT16 type, TW_UINT16 message, TW_MEMREF data);
    TW_UINT16 Source(TW_UINT32 group, TW_UINT16 type, TW_UINT16 message, TW_MEMREF data);
    TW_UINT16 Capability(TW_UINT16 message, TW_CAPABILITY* cap);
    TW_UINT16 ImageInfo(TW_IMAGEINFO* info);
    TW_UINT16 NativeTransfer(TW_HANDLE* handle);
    TW_UINT16 Pending(TW_UINT16 message, TW_PENDINGXFERS* pending);
    // sane_get_devices; false when there is none.
    bool ListDevices();
    void Identify(TW_IDENTITY& identity, size_t index) const;
    bool StartFrame();
    void StopScan();
    void EndSession();
    void Exit();

    void* library_;
    std::unique_ptr<Api> sane_;
    TwainSourceChooser chooser_;
    std::vector<Device> devices_;  // every device seen; identity Id is index + 1
    TW_UINT16 condition_ = twain::TWCC_SUCCESS;
    bool initialised_ = false;
    void* handle_ = nullptr;  // the open device
    TW_UINT32 openId_ = 0;
    bool enabled_ = false;
    std::vector<TW_UINT16> messages_;  // the source's messages for the next events
    TW_INT16 xferCount_ = -1;
    int remaining_ = 0;     // images still to transfer; -1 until the feeder is empty
    bool started_ = false;  // sane_start ran for the next image
    struct Parameters {
        int format, last, bytesPerLine, pixelsPerLine, lines, depth;
    } params_{};
};
