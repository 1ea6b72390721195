/*
 * Serves the scanner client's protocol calls by driving libsane, loaded at run time. Load resolves
 * the library's functions; Entry then routes a call to Manager, for opening, listing and choosing
 * devices, or to Source, for the open device. Enabling a source may show a settings dialog and
 * then starts a Job thread that reads one image. ProcessEvent notices the thread's end, packs the
 * frames into a bitmap and queues a message for the client, which then asks for image info, takes
 * the bitmap and ends the transfer, in that order. The thread reports through its Job; the
 * manager's other members belong to the program's thread.
 */
#include "services/TwainSane.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sane/sane.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. The second test
// is nested because a preprocessor without __has_feature could not parse it on the same line.
#define MIRELO_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIRELO_LEAK_CHECK 1
#endif
#endif
#if defined(MIRELO_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

using namespace twain;

// Backends stop their reader threads with pthread_cancel after asking for
// asynchronous cancellation; a reader cancelled inside malloc or the loader
// keeps that lock for ever and the next scan or sane_exit waits on it. The
// programs export this definition, so every thread of theirs is cancelled
// only where it waits (the reader's pipe write, a device read, a sleep).
extern "C" int pthread_setcanceltype(int type, int* oldType) {
    using SetCancelType = int (*)(int, int*);
    // RTLD_NEXT skips this definition and finds the C library's own; a plain lookup could return
    // this function and recurse. The static keeps the result, so the lookup runs once.
    static const auto next = reinterpret_cast<SetCancelType>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    if (!next) return ENOSYS;
    (void)type;
    // The caller's type is replaced by deferred cancellation, yet oldType still receives the
    // thread's real former type.
    return next(PTHREAD_CANCEL_DEFERRED, oldType);
}

// The libsane functions the manager uses. Load fills the members and builds a manager when all
// were found, so the methods call them without testing for null.
struct CSaneSourceManager::Api {
    SANE_Status (*init)(SANE_Int*, SANE_Auth_Callback);
    void (*exit)();
    SANE_Status (*get_devices)(const SANE_Device***, SANE_Bool);
    SANE_Status (*open)(SANE_String_Const, SANE_Handle*);
    void (*close)(SANE_Handle);
    SANE_Status (*get_parameters)(SANE_Handle, SANE_Parameters*);
    SANE_Status (*start)(SANE_Handle);
    SANE_Status (*read)(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*);
    void (*cancel)(SANE_Handle);
    SANE_Status (*set_io_mode)(SANE_Handle, SANE_Bool);
    const SANE_Option_Descriptor* (*get_option_descriptor)(SANE_Handle, SANE_Int);
    SANE_Status (*control_option)(SANE_Handle, SANE_Int, SANE_Action, void*, SANE_Int*);
};

// One image read on a thread of its own. The thread writes status and frames,
// then sets `ended`; the program's thread reads them only after it sees it.
// `busy` is held for each SANE call of the thread, so a cancel can come
// between two of them.
struct CSaneSourceManager::Job {
    // Must be joined before the Job is destroyed, since destroying a joinable std::thread ends the
    // program. TakeJob and StopJob do this.
    std::thread thread;
    // Timed, so that CancelJob can stop waiting when a read blocks for long.
    std::timed_mutex busy;
    std::atomic<bool> ended{false};
    // Set by the program's thread and read by the job's thread under `busy`; once it is set, no
    // new SANE call begins.
    std::atomic<bool> cancelled{false};
    // Stays GOOD when the frames were read to their end: the end-of-file status that closes a
    // frame is not stored here.
    SANE_Status status = SANE_STATUS_GOOD;
    // One frame for a grey or RGB scan, up to three for a scan that sends its colours in separate
    // passes.
    std::vector<SaneFrame> frames;
};

namespace {

// One call into libsane. It leaks a few strings on each sane_init and
// sane_exit; the sanitizer builds leave its allocations out of the leak check.
template <typename F, typename... Args>
auto Call(F* entry, Args... args) {
#if defined(MIRELO_LEAK_CHECK)
    __lsan::ScopedDisabler notOurs;
#endif
    return entry(args...);
}

// Looks up one symbol and casts it to the member's own function type, so the type comes from Api.
// False when the library lacks the symbol.
template <typename F>
bool Find(void* library, const char* name, F& entry) {
    entry = reinterpret_cast<F>(dlsym(library, name));
    return entry != nullptr;
}

// The field holds 34 bytes: the first 33 of the text are kept, and the cleared last byte ends the
// string. A longer device name is therefore cut in the identity.
void SetString(TW_STR32& field, const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text.c_str(), sizeof field - 1);
}

// The protocol's condition for a SANE status.
TW_UINT16 ConditionOf(SANE_Status status) {
    switch (status) {
    case SANE_STATUS_GOOD: return TWCC_SUCCESS;
    case SANE_STATUS_NO_MEM: return TWCC_LOWMEMORY;
    case SANE_STATUS_INVAL: return TWCC_BADVALUE;
    case SANE_STATUS_JAMMED: return TWCC_PAPERJAM;
    case SANE_STATUS_ACCESS_DENIED: return TWCC_DENIED;
    case SANE_STATUS_DEVICE_BUSY:
    case SANE_STATUS_COVER_OPEN: return TWCC_CHECKDEVICEONLINE;
    case SANE_STATUS_IO_ERROR: return TWCC_OPERATIONERROR;
    // Statuses without a counterpart above, such as a cancelled scan or an empty feeder, become
    // the general failure.
    default: return TWCC_BUMMER;
    }
}

// One sample of a frame's row as 8 bits: 16-bit samples (host order) by their
// high byte, 1-bit samples as 0 or 255.
inline uint8_t Sample(const uint8_t* row, int depth, int index) {
    if (depth == 8) return row[index];
    if (depth == 16) {
        uint16_t v;
        std::memcpy(&v, row + 2 * index, 2);
        return static_cast<uint8_t>(v >> 8);
    }
    // The leftmost pixel is the highest bit: index 10 is in byte 1 under the mask 0x80 >> 2 =
    // 0x20.
    return (row[index >> 3] & (0x80 >> (index & 7))) ? 255 : 0;
}

// Writes the value low byte first, as a bitmap header stores it, whatever the host's byte order:
// 0x01020304 becomes 04 03 02 01. The vector must already reach at + 4.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr int kReadChunk = 32768;

// libsane keeps one state per process: sane_init by the first manager of a
// library, sane_exit by the last, so two clients never end each other's devices.
std::map<void*, int>& InitCounts() {
    // Keyed by the dlopen handle. Loading the same library again yields the same handle, so its
    // managers share one count.
    static std::map<void*, int> counts;
    return counts;
}

}  // namespace

// Turns the frames of one scan into a packed bitmap with 1, 8 or 24 bits per pixel and describes
// it in info. The frames are checked and the size computed before anything is written, so a false
// result leaves dib and info untouched.
bool PackSaneImage(const std::vector<SaneFrame>& frames, TW_BLOCK& dib, TW_IMAGEINFO& info) {
    if (frames.empty()) return false;
    const SaneFrame& first = frames.front();
    const int width = first.pixelsPerLine, depth = first.depth;
    if (width <= 0 || first.bytesPerLine <= 0 || (depth != 1 && depth != 8 && depth != 16)) return false;
    const bool rgb = first.format == SANE_FRAME_RGB;
    const bool grey = first.format == SANE_FRAME_GRAY;
    // The red, green and blue frames of a three-pass scan, each in its place.
    const SaneFrame* planes[3] = {nullptr, nullptr, nullptr};
    if (!rgb && !grey) {
        // The passes may come in any order, as each is filed by its format. All three must be
        // present and agree in width and depth; a repeated colour replaces the earlier one. The
        // pointers refer into `frames`, with no copy made.
        for (const SaneFrame& f : frames) {
            if (f.format < SANE_FRAME_RED || f.format > SANE_FRAME_BLUE || f.pixelsPerLine != width ||
                f.depth != depth || f.bytesPerLine <= 0)
                return false;
            planes[f.format - SANE_FRAME_RED] = &f;
        }
        if (!planes[0] || !planes[1] || !planes[2]) return false;
    }
    const int64_t samples = rgb ? 3LL * width : width;
    // A row must be long enough for its samples: 100 RGB pixels at 16 bits are 300 samples, or
    // 4800 bits, and need 600 bytes.
    if (static_cast<int64_t>(first.bytesPerLine) * 8 < samples * depth) return false;
    // Rows: as announced, else as many whole rows as every frame delivered.
    int64_t height = first.lines;
    // A negative line count means that the device did not know the height in advance. 10000 bytes
    // in rows of 300 make 33 rows, and the last 100 bytes are dropped. With three passes the
    // shortest one decides, so that no row lacks a colour.
    if (height < 0) {
        auto rowsOf = [](const SaneFrame* f) { return static_cast<int64_t>(f->data.size()) / f->bytesPerLine; };
        height = grey || rgb ? rowsOf(&first) : std::min({rowsOf(planes[0]), rowsOf(planes[1]), rowsOf(planes[2])});
    }
    if (height <= 0 || height > 0x7FFFFFFF) return false;
    // Line art keeps its single bit and other grey becomes 8 bits; colour becomes 24 bits whatever
    // its depth.
    const int bits = grey ? (depth == 1 ? 1 : 8) : 24;
    const int tableEntries = bits == 1 ? 2 : (bits == 8 ? 256 : 0);
    // Bitmap rows are padded to a multiple of 4 bytes. A width of 10 at 24 bits is 240 bits: (240
    // + 31) / 32 = 8 words, or 32 bytes for 30 bytes of pixels.
    const int64_t stride = ((static_cast<int64_t>(width) * bits + 31) / 32) * 4;
    const int64_t size = 40 + 4LL * tableEntries + stride * height;
    // This limit keeps the pixel size within its 32-bit header field.
    if (size > (int64_t{1} << 32)) return false;
    std::vector<uint8_t>& b = dib.bytes;
    // Zero filling matters: row padding, unset header fields and rows that never arrived all rely
    // on it.
    b.assign(static_cast<size_t>(size), 0);
    Put32(b, 0, 40);
    Put32(b, 4, static_cast<uint32_t>(width));
    // A positive height declares the rows bottom-up, which the copy loop below must match.
    Put32(b, 8, static_cast<uint32_t>(height));
    b[12] = 1;
    b[14] = static_cast<uint8_t>(bits);
    Put32(b, 20, static_cast<uint32_t>(stride * height));
    Put32(b, 32, static_cast<uint32_t>(tableEntries));
    uint8_t* table = b.data() + 40;
    // Entry 0 becomes white and entry 1 stays black from the zero fill. The table thus carries
    // SANE's meaning, and the bits can be copied without being inverted.
    if (bits == 1) {
        // SANE's line art has 1 for black.
        table[0] = table[1] = table[2] = 255;
    } else {
        for (int i = 0; i < tableEntries; ++i) table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<uint8_t>(i);
    }
    uint8_t* rows = table + 4 * tableEntries;
    // Finds row y in a frame, or null unless the whole row was delivered, so a scan that stopped
    // short can still be packed.
    auto source = [&](const SaneFrame& f, int64_t y) -> const uint8_t* {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(f.bytesPerLine);
        return at + static_cast<size_t>(f.bytesPerLine) <= f.data.size() ? f.data.data() + at : nullptr;
    };
    for (int64_t y = 0; y < height; ++y) {
        // With a height of 3, the scan's row 0 goes to row 2 of the bitmap and its row 2 to row 0.
        uint8_t* out = rows + (height - 1 - y) * stride;  // bottom-up
        if (grey) {
            const uint8_t* in = source(first, y);
            if (!in) continue;  // rows the device did not deliver stay 0
            if (bits == 1) std::memcpy(out, in, static_cast<size_t>((width + 7) / 8));
            else
                for (int x = 0; x < width; ++x) out[x] = Sample(in, depth, x);
        } else if (rgb) {
            const uint8_t* in = source(first, y);
            if (!in) continue;
            // Bitmaps store blue, green, red: red (c = 0) goes to offset 2 of the pixel and blue
            // (c = 2) to offset 0.
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) out[3 * x + 2 - c] = Sample(in, depth, 3 * x + c);
        } else {
            for (int c = 0; c < 3; ++c) {
                const uint8_t* in = source(*planes[c], y);
                // A row missing from one pass leaves that colour at 0; the other two are still
                // filled in.
                if (!in) continue;
                for (int x = 0; x < width; ++x) out[3 * x + 2 - c] = Sample(in, depth, x);
            }
        }
    }
    // Clears the fields not set below. Sample sizes describe the packed bitmap rather than the
    // device's data, so a 16-bit scan is reported as 8 bits.
    info = {};
    info.ImageWidth = width;
    info.ImageLength = static_cast<TW_INT32>(height);
    info.SamplesPerPixel = grey ? 1 : 3;
    for (int c = 0; c < info.SamplesPerPixel; ++c) info.BitsPerSample[c] = static_cast<TW_INT16>(bits == 1 ? 1 : 8);
    info.BitsPerPixel = static_cast<TW_INT16>(bits);
    info.PixelType = grey ? (bits == 1 ? TWPT_BW : TWPT_GRAY) : TWPT_RGB;
    return true;
}

// Offers a device chooser alone. The other callbacks stay empty, so there is no settings dialog,
// no cancelling by event and no wake call.
std::unique_ptr<CSaneSourceManager> CSaneSourceManager::Load(const std::string& name, TwainSourceChooser chooser) {
    SaneSourceInterface ui;
    ui.choose = std::move(chooser);
    return Load(name, std::move(ui));
}

// Returns null when the library or any of its functions is missing. sane_init is not called yet;
// that waits for the client's open message.
std::unique_ptr<CSaneSourceManager> CSaneSourceManager::Load(const std::string& name, SaneSourceInterface ui) {
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
    // library's symbols from serving other libraries.
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    auto api = std::make_unique<Api>();
    const bool all = Find(library, "sane_init", api->init) && Find(library, "sane_exit", api->exit) &&
                     Find(library, "sane_get_devices", api->get_devices) && Find(library, "sane_open", api->open) &&
                     Find(library, "sane_close", api->close) &&
                     Find(library, "sane_get_parameters", api->get_parameters) &&
                     Find(library, "sane_start", api->start) && Find(library, "sane_read", api->read) &&
                     Find(library, "sane_cancel", api->cancel) && Find(library, "sane_set_io_mode", api->set_io_mode) &&
                     Find(library, "sane_get_option_descriptor", api->get_option_descriptor) &&
                     Find(library, "sane_control_option", api->control_option);
    if (!all) {
        dlclose(library);
        return nullptr;
    }
    return std::unique_ptr<CSaneSourceManager>(new CSaneSourceManager(library, std::move(api), std::move(ui)));
}

// Takes over the dlopen handle, which the destructor closes.
CSaneSourceManager::CSaneSourceManager(void* library, std::unique_ptr<Api> api, SaneSourceInterface ui)
    : library_(library), sane_(std::move(api)), ui_(std::move(ui)) {}

// The order matters: the reading thread runs code in the library, so it is stopped first, then the
// device is closed, then sane_exit may run, and only then is the library unloaded.
CSaneSourceManager::~CSaneSourceManager() {
    if (handle_) {
        StopJob();
        Call(sane_->cancel, handle_);
        Call(sane_->close, handle_);
    }
    if (initialised_) Exit();
    dlclose(library_);
}

// Gives up this manager's share of the library. The last share calls sane_exit, which would
// invalidate the devices of other managers if it came earlier.
void CSaneSourceManager::Exit() {
    auto& counts = InitCounts();
    if (--counts[library_] <= 0) {
        counts.erase(library_);
        Call(sane_->exit);
    }
    initialised_ = false;
}

// Keeps the reason for a later status query and returns the failure code, so that callers can
// refuse in one statement.
TW_UINT16 CSaneSourceManager::Fail(TW_UINT16 condition) {
    condition_ = condition;
    return TWRC_FAILURE;
}

TW_UINT16 CSaneSourceManager::Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group,
                                    TW_UINT16 type, TW_UINT16 message, TW_MEMREF data) {
    if (!origin) return Fail(TWCC_BADVALUE);
    // The status query comes before the condition is cleared below, as it must report the previous
    // call's result. Reading it resets it, so a second query in a row reports success.
    if (group == DG_CONTROL && type == DAT_STATUS && message == MSG_GET) {
        if (!data) return Fail(TWCC_BADVALUE);
        *static_cast<TW_STATUS*>(data) = {condition_, 0};
        condition_ = TWCC_SUCCESS;
        return TWRC_SUCCESS;
    }
    condition_ = TWCC_SUCCESS;
    if (!destination) return group == DG_CONTROL ? Manager(type, message, data) : Fail(TWCC_BADDEST);
    // Beyond this point a device is open and the identity is the one it was opened with, which the
    // source's methods rely on.
    if (!handle_ || destination->Id != openId_) return Fail(TWCC_BADDEST);
    return Source(group, type, message, data);
}

// Adds newly found devices to the list and never removes or reorders entries. Identities carry
// positions in this list, so an Id handed out earlier still means the same device after another
// listing. False when libsane now reports no device, even if earlier ones are known.
bool CSaneSourceManager::ListDevices() {
    const SANE_Device** list = nullptr;
    if (Call(sane_->get_devices, &list, SANE_FALSE) != SANE_STATUS_GOOD || !list || !list[0]) return false;
    for (size_t i = 0; list[i]; ++i) {
        const SANE_Device& d = *list[i];
        if (!d.name) continue;
        bool known = false;
        for (const Device& k : devices_) known = known || k.name == d.name;
        if (!known) devices_.push_back({d.name, d.vendor ? d.vendor : "", d.model ? d.model : ""});
    }
    return !devices_.empty();
}

void CSaneSourceManager::Identify(TW_IDENTITY& identity, size_t index) const {
    const Device& d = devices_[index];
    identity = {};
    // Ids are positions plus one, which leaves 0 for an identity not yet filled in.
    identity.Id = static_cast<TW_UINT32>(index + 1);
    identity.ProtocolMajor = 1;
    identity.ProtocolMinor = 8;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    SetString(identity.Manufacturer, d.vendor);
    SetString(identity.ProductFamily, d.model);
    SetString(identity.ProductName, d.name);
}

// Handles calls made without a destination. The sequence is open the manager, find or choose a
// device, open it, close it, close the manager; a step out of order gets a sequence error or
// another refusal.
TW_UINT16 CSaneSourceManager::Manager(TW_UINT16 type, TW_UINT16 message, TW_MEMREF data) {
    if (type == DAT_PARENT && message == MSG_OPENDSM) {
        // sane_init, without an authorisation callback.
        if (initialised_) return Fail(TWCC_SEQERROR);
        SANE_Int version = 0;
        // Looking up the count creates it as 0. It is raised after sane_init has succeeded, so a
        // failed start leaves it at 0 and the next attempt calls sane_init again.
        int& users = InitCounts()[library_];
        if (users == 0) {
            const SANE_Status s = Call(sane_->init, &version, nullptr);
            if (s != SANE_STATUS_GOOD) return Fail(ConditionOf(s));
        }
        ++users;
        initialised_ = true;
        return TWRC_SUCCESS;
    }
    if (type == DAT_PARENT && message == MSG_CLOSEDSM) {
        // sane_exit, once no device is open.
        if (!initialised_ || handle_) return Fail(TWCC_SEQERROR);
        Exit();
        // Ids from this session lose their meaning here; the next one lists the devices afresh.
        devices_.clear();
        return TWRC_SUCCESS;
    }
    if (type != DAT_IDENTITY || !data) return Fail(TWCC_BADVALUE);
    if (!initialised_) return Fail(TWCC_SEQERROR);
    auto* identity = static_cast<TW_IDENTITY*>(data);
    switch (message) {
    case MSG_GETDEFAULT:
        // The first device sane_get_devices lists.
        if (!ListDevices()) return Fail(TWCC_NODS);
        Identify(*identity, 0);
        return TWRC_SUCCESS;
    case MSG_USERSELECT: {
        // sane_get_devices, then the program's list choice.
        if (!ListDevices()) return Fail(TWCC_NODS);
        std::vector<std::string> names;
        for (const Device& d : devices_) {
            std::string text = d.vendor;
            if (!d.model.empty()) text += (text.empty() ? "" : " ") + d.model;
            // A device reads as "vendor model (name)", or as the bare name when both parts are
            // empty. The name in brackets tells two equal models apart.
            names.push_back(text.empty() ? d.name : text + " (" + d.name + ")");
        }
        // Preselects the identity's device: Id 3 is row 2. An Id outside the list selects the
        // first row.
        const int current =
            identity->Id >= 1 && identity->Id <= devices_.size() ? static_cast<int>(identity->Id) - 1 : 0;
        const int chosen = ui_.choose ? ui_.choose(names, current) : -1;
        // No chooser, a dismissed dialog and an index out of range all count as cancel, which
        // leaves the caller's identity unchanged.
        if (chosen < 0 || static_cast<size_t>(chosen) >= devices_.size()) return TWRC_CANCEL;
        Identify(*identity, static_cast<size_t>(chosen));
        return TWRC_SUCCESS;
    }
    case MSG_OPENDS: {
        // sane_open of the identity's device; an empty identity opens the default one.
        if (handle_) return Fail(TWCC_MAXCONNECTIONS);
        if (devices_.empty() && !ListDevices()) return Fail(TWCC_NODS);
        size_t index = 0;
        // An Id within the list decides. Otherwise the identity must be empty, with Id 0 and no
        // product name; anything else is refused, so the default device is not opened in place of
        // the one asked for.
        if (identity->Id >= 1 && identity->Id <= devices_.size()) index = identity->Id - 1;
        else if (identity->Id != 0 || identity->ProductName[0]) return Fail(TWCC_NODS);
        SANE_Handle h = nullptr;
        // Opens by the full name from the list, as the identity's copy may have been cut to 33
        // characters.
        const SANE_Status s = Call(sane_->open, devices_[index].name.c_str(), &h);
        if (s != SANE_STATUS_GOOD || !h) return Fail(s == SANE_STATUS_GOOD ? TWCC_NODS : ConditionOf(s));
        handle_ = h;
        Identify(*identity, index);
        openId_ = identity->Id;
        // -1 stands for no limit on the images; the client may set a count before enabling.
        xferCount_ = -1;
        return TWRC_SUCCESS;
    }
    case MSG_CLOSEDS:
        // sane_close of the open device.
        if (!handle_ || identity->Id != openId_) return Fail(TWCC_NODS);
        // Disabling comes first because it stops the reading thread, which uses this handle.
        if (enabled_) return Fail(TWCC_SEQERROR);
        Call(sane_->close, handle_);
        handle_ = nullptr;
        openId_ = 0;
        return TWRC_SUCCESS;
    default: return Fail(TWCC_BADVALUE);
    }
}

// Dispatches the calls for the open device. Null data is refused here, so the methods below use
// their pointers without a test.
TW_UINT16 CSaneSourceManager::Source(TW_UINT32 group, TW_UINT16 type, TW_UINT16 message, TW_MEMREF data) {
    if (!data) return Fail(TWCC_BADVALUE);
    if (group == DG_CONTROL && type == DAT_CAPABILITY) return Capability(message, static_cast<TW_CAPABILITY*>(data));
    if (group == DG_CONTROL && type == DAT_USERINTERFACE && message == MSG_ENABLEDS)
        return Enable(static_cast<TW_USERINTERFACE*>(data));
    if (group == DG_CONTROL && type == DAT_USERINTERFACE && message == MSG_DISABLEDS) {
        // sane_cancel of a scan still running.
        if (!enabled_) return Fail(TWCC_SEQERROR);
        // EndSession queues a close request while enabled_ is still set. The client is already
        // closing the session, so the queue is cleared afterwards; the other order would leave
        // that request behind.
        EndSession();
        messages_.clear();
        enabled_ = false;
        return TWRC_SUCCESS;
    }
    if (group == DG_CONTROL && type == DAT_EVENT && message == MSG_PROCESSEVENT)
        return ProcessEvent(static_cast<TW_EVENT*>(data));
    if (group == DG_CONTROL && type == DAT_PENDINGXFERS) return Pending(message, static_cast<TW_PENDINGXFERS*>(data));
    if (group == DG_IMAGE && type == DAT_IMAGEINFO && message == MSG_GET)
        return ImageInfo(static_cast<TW_IMAGEINFO*>(data));
    if (group == DG_IMAGE && type == DAT_IMAGENATIVEXFER && message == MSG_GET)
        return NativeTransfer(static_cast<TW_HANDLE*>(data));
    return Fail(TWCC_BADVALUE);
}

TW_UINT16 CSaneSourceManager::Capability(TW_UINT16 message, TW_CAPABILITY* cap) {
    // SANE has no image count: the manager keeps it for the device.
    if (cap->Cap != CAP_XFERCOUNT) return Fail(TWCC_BADCAP);
    if (message == MSG_GET) {
        auto block = std::make_unique<TW_BLOCK>();
        block->bytes.resize(sizeof(TW_ONEVALUE));
        // The count goes through 16 unsigned bits so that the sign does not spread: -1 is stored
        // as 0x0000FFFF, not 0xFFFFFFFF.
        const TW_ONEVALUE one{TWTY_INT16, static_cast<TW_UINT32>(static_cast<TW_UINT16>(xferCount_))};
        std::memcpy(block->bytes.data(), &one, sizeof one);
        cap->ConType = TWON_ONEVALUE;
        // The block now belongs to the caller, who must free it.
        cap->hContainer = block.release();
        return TWRC_SUCCESS;
    }
    if (message != MSG_SET) return Fail(TWCC_BADVALUE);
    // Enabling copies the count into remaining_, so a change during a session would have no effect
    // on it.
    if (enabled_) return Fail(TWCC_SEQERROR);
    if (cap->ConType != TWON_ONEVALUE || !cap->hContainer || cap->hContainer->bytes.size() < sizeof(TW_ONEVALUE))
        return Fail(TWCC_BADVALUE);
    TW_ONEVALUE one;
    // Copied out because the block is plain bytes with no alignment promised. The block stays the
    // caller's.
    std::memcpy(&one, cap->hContainer->bytes.data(), sizeof one);
    // The low 16 bits are read back as signed, so 0xFFFF is -1 again. Zero and values below -1 are
    // refused.
    const auto count = static_cast<TW_INT16>(one.Item & 0xFFFF);
    if (count == 0 || count < -1) return Fail(TWCC_BADVALUE);
    xferCount_ = count;
    return TWRC_SUCCESS;
}

bool SaneOption::Active() const { return SANE_OPTION_IS_ACTIVE(capabilities); }
// An inactive option is not settable even if its capability bits allow setting, since other
// options have switched it off for now.
bool SaneOption::Settable() const { return Active() && SANE_OPTION_IS_SETTABLE(capabilities); }

namespace {

double Unfix(SANE_Word w) { return SANE_UNFIX(w); }
// SANE's fixed-point numbers have 16 fraction bits, so 0.5 is 32768. Rounding keeps a value that
// went through Unfix from drifting down by one step.
SANE_Word Fix(double v) { return static_cast<SANE_Word>(std::lround(v * (1 << SANE_FIXED_SCALE_SHIFT))); }

// An option's descriptor as the model keeps it, without its value.
SaneOption Describe(const SANE_Option_Descriptor& d) {
    SaneOption o;
    o.name = d.name ? d.name : "";
    o.title = d.title ? d.title : "";
    o.description = d.desc ? d.desc : "";
    o.type = d.type;
    o.unit = d.unit;
    o.capabilities = d.cap;
    o.constraint = d.constraint_type;
    if (d.type == SANE_TYPE_BOOL || d.type == SANE_TYPE_INT || d.type == SANE_TYPE_FIXED)
        o.count = std::min<size_t>(static_cast<size_t>(std::max<SANE_Int>(d.size, 0)) / sizeof(SANE_Word), 1 << 18);
    const bool fixed = d.type == SANE_TYPE_FIXED;
    auto real = [fixed](SANE_Word w) { return fixed ? Unfix(w) : static_cast<double>(w); };
    if (d.constraint_type == SANE_CONSTRAINT_RANGE && d.constraint.range) {
        o.min = real(d.constraint.range->min);
        o.max = real(d.constraint.range->max);
        o.quant = real(d.constraint.range->quant);
    } else if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST && d.constraint.word_list) {
        // The list's first word is its length.
        const SANE_Word n = std::clamp<SANE_Word>(d.constraint.word_list[0], 0, 4096);
        for (SANE_Word i = 1; i <= n; ++i) o.words.push_back(real(d.constraint.word_list[i]));
    } else if (d.constraint_type == SANE_CONSTRAINT_STRING_LIST && d.constraint.string_list) {
        // The string list ends with a null pointer.
        for (size_t i = 0; d.constraint.string_list[i] && i < 4096; ++i)
            o.strings.emplace_back(d.constraint.string_list[i]);
    }
    return o;
}

// Buttons and groups hold no value. The limit of 1 MiB matches the cap of 2^18 four-byte words in
// Describe.
bool HasValue(const SANE_Option_Descriptor& d) {
    return d.type != SANE_TYPE_BUTTON && d.type != SANE_TYPE_GROUP && d.size > 0 && d.size <= (1 << 20);
}

size_t WordsOf(const SANE_Option_Descriptor& d) { return static_cast<size_t>(d.size) / sizeof(SANE_Word); }

// The option's value bytes as the device would take them, from the model's value.
std::vector<SANE_Word> Encode(const SANE_Option_Descriptor& d, const SaneOption& o) {
    // The extra word covers sizes that are not a multiple of 4: a 10-byte string gives 2 whole
    // words, and the third makes 12 bytes. The zero fill also ends the string. The descriptor must
    // have passed HasValue, as a size of 0 would break the copy length.
    std::vector<SANE_Word> buffer(WordsOf(d) + 1, 0);
    if (d.type == SANE_TYPE_STRING) {
        std::strncpy(reinterpret_cast<char*>(buffer.data()), o.text.c_str(), static_cast<size_t>(d.size) - 1);
    } else {
        for (size_t i = 0; i < WordsOf(d) && i < o.values.size(); ++i)
            buffer[i] = d.type == SANE_TYPE_FIXED ? Fix(o.values[i]) : static_cast<SANE_Word>(std::lround(o.values[i]));
    }
    return buffer;
}

}  // namespace

// Takes a snapshot of the open device's options for the dialog. When the option count cannot be
// read, the result has the device's name and no options.
SaneSettings CSaneSourceManager::ReadSettings() const {
    SaneSettings settings;
    if (openId_ >= 1 && openId_ <= devices_.size()) {
        const Device& d = devices_[openId_ - 1];
        settings.device = d.vendor.empty() ? d.model : (d.model.empty() ? d.vendor : d.vendor + " " + d.model);
        if (settings.device.empty()) settings.device = d.name;
    }
    SANE_Int count = 0;
    // Option 0 holds the number of options including itself, so the others run from 1 to count -
    // 1.
    if (Call(sane_->control_option, handle_, 0, SANE_ACTION_GET_VALUE, static_cast<void*>(&count),
             static_cast<SANE_Int*>(nullptr)) != SANE_STATUS_GOOD)
        return settings;
    for (SANE_Int i = 1; i < std::min<SANE_Int>(count, 4096); ++i) {
        const SANE_Option_Descriptor* d = Call(sane_->get_option_descriptor, handle_, i);
        if (!d) continue;
        SaneOption o = Describe(*d);
        // Reads a value when the option is active and the device can report it. Other options are
        // listed without a value, as is one whose read fails.
        if (HasValue(*d) && SANE_OPTION_IS_ACTIVE(d->cap) && (d->cap & SANE_CAP_SOFT_DETECT)) {
            std::vector<SANE_Word> buffer(WordsOf(*d) + 1, 0);
            if (Call(sane_->control_option, handle_, i, SANE_ACTION_GET_VALUE, static_cast<void*>(buffer.data()),
                     static_cast<SANE_Int*>(nullptr)) == SANE_STATUS_GOOD) {
                if (d->type == SANE_TYPE_STRING) {
                    const char* text = reinterpret_cast<const char*>(buffer.data());
                    o.text.assign(text, strnlen(text, static_cast<size_t>(d->size)));
                } else {
                    for (size_t k = 0; k < WordsOf(*d); ++k)
                        o.values.push_back(d->type == SANE_TYPE_FIXED ? Unfix(buffer[k]) : buffer[k]);
                }
            }
        }
        settings.options.push_back(std::move(o));
    }
    return settings;
}

// Sends what the user changed, in the device's order; when a value makes the
// device reload its options, the later ones are found again by name.
void CSaneSourceManager::ApplySettings(const SaneSettings& shown, const SaneSettings& chosen) {
    // The two lists are compared position by position, so the dialog may change values but must
    // not add, remove or reorder options.
    if (shown.options.size() != chosen.options.size()) return;
    std::map<std::string, SANE_Int> numbers;
    bool reload = true;
    for (size_t i = 0; i < chosen.options.size(); ++i) {
        const SaneOption& was = shown.options[i];
        const SaneOption& want = chosen.options[i];
        // Options without a name cannot be found again after a reload, so they are not sent.
        if (want.name.empty() || want.name != was.name || want.type == SANE_TYPE_GROUP) continue;
        const bool changed = want.type == SANE_TYPE_BUTTON ? want.press
                             : want.type == SANE_TYPE_STRING ? want.text != was.text
                                                             : want.values != was.values;
        if (!changed) continue;
        // Numbers are looked up before the first change and again after each reload, because an
        // option found at 5 may then be at 7. When a name occurs twice, emplace keeps the lower
        // number.
        if (reload) {
            numbers.clear();
            SANE_Int count = 0;
            Call(sane_->control_option, handle_, 0, SANE_ACTION_GET_VALUE, static_cast<void*>(&count),
                 static_cast<SANE_Int*>(nullptr));
            for (SANE_Int k = 1; k < std::min<SANE_Int>(count, 4096); ++k)
                if (const SANE_Option_Descriptor* d = Call(sane_->get_option_descriptor, handle_, k); d && d->name)
                    numbers.emplace(d->name, k);
            reload = false;
        }
        const auto at = numbers.find(want.name);
        if (at == numbers.end()) continue;
        const SANE_Option_Descriptor* d = Call(sane_->get_option_descriptor, handle_, at->second);
        // The descriptor is fetched anew because an earlier change may have made this option
        // inactive, read-only or of another type.
        if (!d || d->type != want.type || !SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)) continue;
        SANE_Int info = 0;
        if (d->type == SANE_TYPE_BUTTON) {
            Call(sane_->control_option, handle_, at->second, SANE_ACTION_SET_VALUE, static_cast<void*>(nullptr), &info);
        } else {
            // A value list whose length no longer matches the device's is skipped, since the
            // device would expect d->size bytes.
            if (!HasValue(*d) || (d->type != SANE_TYPE_STRING && want.values.size() != WordsOf(*d))) continue;
            std::vector<SANE_Word> buffer = Encode(*d, want);
            // A refused value is passed over and the remaining changes are still sent.
            if (Call(sane_->control_option, handle_, at->second, SANE_ACTION_SET_VALUE,
                     static_cast<void*>(buffer.data()), &info) != SANE_STATUS_GOOD)
                continue;
        }
        if (info & SANE_INFO_RELOAD_OPTIONS) reload = true;
    }
}

// Opens a session. Success means that it has begun, not that an image exists: the outcome comes
// through ProcessEvent as a message.
TW_UINT16 CSaneSourceManager::Enable(TW_USERINTERFACE* ui) {
    if (enabled_) return Fail(TWCC_SEQERROR);
    ui->ModalUI = 0;
    enabled_ = true;
    // -1 is carried over and never counted down, so reading goes on until a start fails or the
    // client stops it.
    remaining_ = xferCount_;
    messages_.clear();
    ready_.reset();
    // The settings dialog stands for the source's window: Cancel ends the
    // session, as the source's own Cancel does; OK starts the scan.
    if (ui->ShowUI && ui_.settings) {
        const SaneSettings shown = ReadSettings();
        SaneSettings chosen = shown;
        // The source stays enabled after Cancel, so that the client can receive the close request
        // and then disable it in the usual way.
        if (!ui_.settings(chosen)) {
            remaining_ = 0;
            messages_ = {MSG_CLOSEDSREQ};
            return TWRC_SUCCESS;
        }
        ApplySettings(shown, chosen);
    }
    StartJob();
    return TWRC_SUCCESS;
}

// Called with each of the program's events. It watches for a cancel, collects a finished read and
// hands out at most one queued message. An event that cancelled a read counts as used even when no
// message is ready yet.
TW_UINT16 CSaneSourceManager::ProcessEvent(TW_EVENT* event) {
    event->TWMessage = MSG_NULL;
    if (!enabled_) return TWRC_NOTDSEVENT;
    // Esc or the window's close during a read: sane_cancel; the read then
    // ends, and what it read is dropped when it is taken.
    bool stopped = false;
    if (job_ && !job_->cancelled.load() && ui_.cancels && ui_.cancels(event->pEvent)) {
        CancelJob();
        stopped = true;
    }
    // The acquire pairs with the thread's release store and makes its status and frames visible
    // here. TakeJob fills the queue tested next.
    if (job_ && job_->ended.load(std::memory_order_acquire)) TakeJob();
    if (messages_.empty()) return stopped ? TWRC_DSEVENT : TWRC_NOTDSEVENT;
    event->TWMessage = messages_.front();
    messages_.erase(messages_.begin());
    return TWRC_DSEVENT;
}

// No job may be held on entry, as replacing one whose thread is not joined would end the program.
void CSaneSourceManager::StartJob() {
    job_ = std::make_unique<Job>();
    Job* job = job_.get();
    // The thread gets copies and raw pointers instead of the manager itself. They remain valid
    // because the job is joined before the device is closed or the Job destroyed.
    job->thread = std::thread([sane = sane_.get(), handle = handle_, job, wake = ui_.wake] {
        // One SANE call, between the cancels; a cancelled read makes no more.
        auto call = [job](auto entry, auto... args) {
            // The flag is read with the lock held. Once CancelJob has set it and then obtained the
            // lock, no further SANE call can start.
            const std::lock_guard<std::timed_mutex> hold(job->busy);
            return job->cancelled.load() ? SANE_STATUS_CANCELLED : Call(entry, args...);
        };
        // sane_start and sane_get_parameters for each frame, sane_read to its
        // end; a three-pass scan starts its next frame until the last one.
        for (;;) {
            SANE_Status s = call(sane->start, handle);
            SANE_Parameters p{};
            if (s == SANE_STATUS_GOOD) s = call(sane->get_parameters, handle, &p);
            if (s != SANE_STATUS_GOOD) {
                job->status = s;
                break;
            }
            call(sane->set_io_mode, handle, SANE_FALSE);  // blocking reads, on this thread
            SaneFrame f{p.format, p.bytes_per_line, p.pixels_per_line, p.lines, p.depth, {}};
            // The announced size is a hint for the allocation, capped at 1 GiB; the frame still
            // grows to whatever arrives.
            if (f.lines > 0 && f.bytesPerLine > 0)
                f.data.reserve(std::min<size_t>(static_cast<size_t>(f.lines) * static_cast<size_t>(f.bytesPerLine),
                                                size_t{1} << 30));
            std::vector<SANE_Byte> chunk(kReadChunk);
            while (s == SANE_STATUS_GOOD) {
                SANE_Int got = 0;
                s = call(sane->read, handle, chunk.data(), kReadChunk, &got);
                if (s == SANE_STATUS_GOOD && got > 0 && got <= kReadChunk)
                    f.data.insert(f.data.end(), chunk.begin(), chunk.begin() + got);
            }
            job->frames.push_back(std::move(f));
            // End of file is the normal end of a frame. Any other status stops the job, and
            // TakeJob then drops what was read.
            if (s != SANE_STATUS_EOF) {
                job->status = s;
                break;
            }
            // Three frames are enough for red, green and blue, so a device that never marks its
            // last frame cannot keep the loop going.
            if (p.last_frame || job->frames.size() >= 3) break;
        }
        // Must follow the last write to the Job, as the program's thread may read it from here on.
        // The wake call comes after it, so the event it causes finds the flag set.
        job->ended.store(true, std::memory_order_release);
        if (wake) wake();
    });
}

// sane_cancel of the running read: between two of the reading thread's calls
// when one ends within a moment; else at once, into the call that blocks, as
// SANE lets a frontend cancel from any thread.
void CSaneSourceManager::CancelJob() {
    // Set before waiting for the lock, so that the thread cannot slip in another call once its
    // current one returns.
    job_->cancelled.store(true);
    std::unique_lock<std::timed_mutex> between(job_->busy, std::defer_lock);
    // A job that has already ended needs no cancel here: those who take or stop it call
    // sane_cancel themselves.
    if (!between.try_lock_for(std::chrono::milliseconds(50)) || !job_->ended.load()) Call(sane_->cancel, handle_);
}

void CSaneSourceManager::TakeJob() {
    job_->thread.join();
    // Moved out first, so job_ is empty however this ends and the next page can start a new job.
    const std::unique_ptr<Job> job = std::move(job_);
    auto dib = std::make_unique<TW_BLOCK>();
    TW_IMAGEINFO info{};
    if (job->cancelled.load() || job->status != SANE_STATUS_GOOD || !PackSaneImage(job->frames, *dib, info)) {
        // Cancelled, failed, or a feeder out of pages: nothing is delivered and the session ends.
        Call(sane_->cancel, handle_);
        remaining_ = 0;
        messages_ = {MSG_CLOSEDSREQ};
        return;
    }
    // The bitmap waits here until the client takes it or ends the transfer.
    ready_ = std::move(dib);
    readyInfo_ = info;
    messages_ = {MSG_XFERREADY};
}

// Cancels and waits for the thread to finish, then discards its frames. Does nothing without a
// job, and queues no message.
void CSaneSourceManager::StopJob() {
    if (!job_) return;
    CancelJob();
    job_->thread.join();
    job_.reset();
}

// The transfers are over: sane_cancel ends the device's job and the source
// asks to be closed, having no window of its own to stay open in.
void CSaneSourceManager::EndSession() {
    StopJob();
    ready_.reset();
    Call(sane_->cancel, handle_);
    remaining_ = 0;
    if (enabled_) messages_ = {MSG_CLOSEDSREQ};
}

TW_UINT16 CSaneSourceManager::ImageInfo(TW_IMAGEINFO* info) {
    if (!enabled_ || !ready_) return Fail(TWCC_SEQERROR);
    *info = readyInfo_;
    return TWRC_SUCCESS;
}

// Hands the bitmap to the caller, who then owns it. ready_ is empty afterwards, so image info must
// be asked for first and a second transfer is refused. The handle is cleared before the check, so
// a refusal leaves it null.
TW_UINT16 CSaneSourceManager::NativeTransfer(TW_HANDLE* handle) {
    *handle = nullptr;
    if (!enabled_ || !ready_) return Fail(TWCC_SEQERROR);
    *handle = ready_.release();
    return TWRC_XFERDONE;
}

TW_UINT16 CSaneSourceManager::Pending(TW_UINT16 message, TW_PENDINGXFERS* pending) {
    if (!enabled_) return Fail(TWCC_SEQERROR);
    if (message == MSG_RESET) {
        // sane_cancel: no further images.
        EndSession();
        pending->Count = 0;
        return TWRC_SUCCESS;
    }
    if (message != MSG_ENDXFER) return Fail(TWCC_BADVALUE);
    // Drops an image the client chose not to transfer; after a transfer there is nothing left to
    // drop.
    ready_.reset();
    // With a count of 2, the first end of transfer leaves 1 and starts another read, and the
    // second leaves 0 and ends the session. -1 is left as it is.
    if (remaining_ > 0) --remaining_;
    // A further image (a feeder's next page) is read while the events go on:
    // the source reports it ready again, or asks to be closed when sane_start
    // finds no page.
    if (remaining_ != 0) StartJob();
    else EndSession();
    // No image is ready at this moment, even when a read has just begun; a later one is announced
    // by its own ready message.
    pending->Count = 0;
    return TWRC_SUCCESS;
}

// Nothing is loaded until the returned function is called. A null result from Load passes through
// as the sign that the manager is unavailable.
TwainLoader DefaultTwainLoader() {
    return [] { return std::unique_ptr<CTwainSourceManager>(CSaneSourceManager::Load("libsane.so.1")); };
}
