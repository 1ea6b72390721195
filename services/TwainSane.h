#pragma once
// The source manager over SANE: libsane is opened at run time and each
// protocol triple the client sends becomes the SANE calls that do its work.
// SANE devices are the sources. SANE has no user interface of its own: the
// program lends one (SaneSourceInterface), whose settings dialog stands for the
// source's window when the client enables it with its interface shown. The
// image is read on a thread of the source's own while the program's events go
// on; the source reports it ready at the event after the read ends, and asks
// to be closed once its transfers end. No authorisation callback is given to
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

// One option of a device as its descriptor gives it, with its value.
struct SaneOption {
    std::string name, title, description;
    int type = 0;          // SANE_Value_Type: 0 bool, 1 int, 2 fixed, 3 string, 4 button, 5 group
    int unit = 0;          // SANE_Unit
    int capabilities = 0;  // SANE_CAP_* bits
    int constraint = 0;    // SANE_Constraint_Type: 0 none, 1 range, 2 word list, 3 string list
    double min = 0, max = 0, quant = 0;  // a range (fixed-point values as reals)
    std::vector<double> words;           // a word list
    std::vector<std::string> strings;    // a string list
    size_t count = 0;                    // bool, int or fixed: elements (more than one: an array)
    std::vector<double> values;          // the elements' values, when the device shows them
    std::string text;                    // string: the value
    bool press = false;                  // button: pressed before the scan

    bool Active() const;    // not inactive
    bool Settable() const;  // active and soft-settable
};

// The options of the device about to scan, in the device's order (option 0,
// their count, left out; group headers are options of type 5).
struct SaneSettings {
    std::string device;  // "vendor model"
    std::vector<SaneOption> options;
};

// What the program lends a SANE source, which has no window of its own.
struct SaneSourceInterface {
    TwainSourceChooser choose;  // without one the choice is cancelled
    // The device's options before a scan, when the client shows the source's
    // interface; the user's choices go back in place. False cancels the scan.
    std::function<bool(SaneSettings& settings)> settings;
    // Whether an event handed to the source (MSG_PROCESSEVENT) stops the
    // running scan: Esc, the window's close.
    std::function<bool(void* event)> cancels;
    // Called on the reading thread when a read ends: post an event to the
    // program so that the source's message comes at once.
    std::function<void()> wake;
};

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
    static std::unique_ptr<CSaneSourceManager> Load(const std::string& library, SaneSourceInterface ui = {});
    static std::unique_ptr<CSaneSourceManager> Load(const std::string& library, TwainSourceChooser chooser);
    ~CSaneSourceManager() override;

    TW_UINT16 Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 type,
                    TW_UINT16 message, TW_MEMREF data) override;

    struct Api;

private:
    struct Job;
    CSaneSourceManager(void* library, std::unique_ptr<Api> api, SaneSourceInterface ui);
    struct Device {
        std::string name, vendor, model;
    };
    TW_UINT16 Fail(TW_UINT16 condition);
    TW_UINT16 Manager(TW_UINT16 type, TW_UINT16 message, TW_MEMREF data);
    TW_UINT16 Source(TW_UINT32 group, TW_UINT16 type, TW_UINT16 message, TW_MEMREF data);
    TW_UINT16 Enable(TW_USERINTERFACE* ui);
    TW_UINT16 ProcessEvent(TW_EVENT* event);
    TW_UINT16 Capability(TW_UINT16 message, TW_CAPABILITY* cap);
    TW_UINT16 ImageInfo(TW_IMAGEINFO* info);
    TW_UINT16 NativeTransfer(TW_HANDLE* handle);
    TW_UINT16 Pending(TW_UINT16 message, TW_PENDINGXFERS* pending);
    // sane_get_devices; false when there is none.
    bool ListDevices();
    void Identify(TW_IDENTITY& identity, size_t index) const;
    // The open device's options as they stand, and the user's choices sent back.
    SaneSettings ReadSettings() const;
    void ApplySettings(const SaneSettings& shown, const SaneSettings& chosen);
    // The next image read on the job's thread; what it read, once it ended.
    void StartJob();
    void CancelJob();
    void TakeJob();
    // sane_cancel of a read still running; it ends and is joined, its data dropped.
    void StopJob();
    void EndSession();
    void Exit();

    void* library_;
    std::unique_ptr<Api> sane_;
    SaneSourceInterface ui_;
    std::vector<Device> devices_;  // every device seen; identity Id is index + 1
    TW_UINT16 condition_ = twain::TWCC_SUCCESS;
    bool initialised_ = false;
    void* handle_ = nullptr;  // the open device
    TW_UINT32 openId_ = 0;
    bool enabled_ = false;
    std::vector<TW_UINT16> messages_;  // the source's messages for the next events
    TW_INT16 xferCount_ = -1;
    int remaining_ = 0;  // images still to transfer; -1 until the feeder is empty
    std::unique_ptr<Job> job_;        // the read running or ended, not yet taken
    std::unique_ptr<TW_BLOCK> ready_;  // the image read, packed, before its transfer
    TW_IMAGEINFO readyInfo_{};
};
