/*
 * Drives a scanner through the TWAIN protocol, whose states must be entered and left in order:
 * library loaded, manager open, source open, source enabled, images transferred. Acquire climbs to
 * the enabled state and returns; the images come later, when the window's events go through
 * FilterMessage and the source reports that one is ready. Requests pass through CallEntry, which
 * leaves its result in lastReturnCode for callers that need more than success or failure. Closing
 * a level first closes the levels above it.
 */
#include "services/Twain.h"

#include <cstring>

using namespace twain;

namespace {
void SetString(TW_STR32& field, const char* text) {
    // Clearing the field and copying at most its size less one keeps a final NUL; longer texts are
    // cut.
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}
}  // namespace

CTwain::CTwain(void* parent, TwainLoader load) : loader(std::move(load)) {
    // Without a window only the loader is stored, and LoadSourceManager can be called later.
    if (parent) LoadSourceManager(parent);
}

CTwain::~CTwain() { UnloadSourceManager(); }

void CTwain::FillIdentity() {
    appIdentity = {};
    appIdentity.Id = 0;
    appIdentity.Version.MajorNum = 3;
    appIdentity.Version.MinorNum = 5;
    appIdentity.Version.Language = TWLG_USA;
    appIdentity.Version.Country = TWCY_USA;
    SetString(appIdentity.Version.Info, "3.5");
    appIdentity.ProtocolMajor = 1;
    appIdentity.ProtocolMinor = 8;
    appIdentity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    SetString(appIdentity.Manufacturer, "VORAL");
    SetString(appIdentity.ProductFamily, "Generic");
    SetString(appIdentity.ProductName, "MireloScanUp");
}

bool CTwain::LoadSourceManager(void* parent) {
    if (IsSourceManagerLoaded()) return true;
    appIdentity = {};
    if (!parent) return false;
    parentWindow = parent;
    if (loader) library = loader();
    if (!library) return false;
    // The identity goes along with each request as its origin, so it has to be filled before the
    // first call.
    FillIdentity();
    // The return value below speaks of the library only; whether the manager opened is told by
    // managerOpen.
    managerOpen = CallEntry(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parentWindow);
    return true;
}

void CTwain::UnloadSourceManager() {
    if (!IsSourceManagerLoaded()) return;
    // Must come before the library is released, since the closing requests are sent through it.
    CloseSourceManager();
    library.reset();
}

bool CTwain::CallEntry(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 type, TW_UINT16 message,
                       TW_MEMREF data) {
    if (!library) {
        lastReturnCode = TWRC_FAILURE;
        return false;
    }
    lastReturnCode = library->Entry(&appIdentity, destination, group, type, message, data);
    // Every code but success fetches the status, also harmless ones such as TWRC_XFERDONE. The
    // result of this query is dropped so that lastReturnCode still belongs to the caller's
    // request.
    if (lastReturnCode != TWRC_SUCCESS)
        library->Entry(&appIdentity, destination, DG_CONTROL, DAT_STATUS, MSG_GET, &lastStatus);
    return lastReturnCode == TWRC_SUCCESS;
}

bool CTwain::GetDefaultSource() {
    sourceSelected = CallEntry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &sourceIdentity);
    return sourceSelected;
}

bool CTwain::ChooseSource() {
    sourceIdentity = {};
    // With nothing selected so far the default source is taken first, so a cancelled dialog can
    // still leave a usable selection.
    if (!sourceSelected) GetDefaultSource();
    if (CallEntry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &sourceIdentity)) sourceSelected = true;
    return sourceSelected;
}

bool CTwain::OpenSource(const TW_IDENTITY* source) {
    if (source) sourceIdentity = *source;
    if (IsSourceManagerOpen()) {
        if (!sourceSelected) GetDefaultSource();
        sourceOpen = CallEntry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &sourceIdentity);
    }
    return IsSourceOpen();
}

bool CTwain::CloseSource() {
    if (!IsSourceOpen()) return false;
    // TWAIN closes a source only after it has been disabled.
    DisableSource();
    const bool closed = CallEntry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &sourceIdentity);
    // Cleared even if the source refused to close; only the return value tells the difference.
    sourceOpen = false;
    return closed;
}

void CTwain::CloseSourceManager() {
    if (!IsSourceManagerOpen()) return;
    CloseSource();
    CallEntry(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parentWindow);
    managerOpen = false;
}

bool CTwain::GetCapability(TW_CAPABILITY& cap, TW_UINT16 id, TW_UINT16 containerType) {
    if (!IsSourceOpen()) return false;
    cap = {id, containerType, nullptr};
    return CallEntry(&sourceIdentity, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &cap);
}

bool CTwain::GetCapabilityValue(TW_UINT16 id, TW_UINT32& value) {
    TW_CAPABILITY cap{};
    const bool ok = GetCapability(cap, id, TWON_DONTCARE16);
    // The caller of GetCapability owns the container it gets back. Wrapping it before the checks
    // frees it on every path.
    const std::unique_ptr<TW_BLOCK> container(cap.hContainer);
    if (!ok || !container || container->bytes.size() < sizeof(TW_ONEVALUE)) return false;
    TW_ONEVALUE one;
    std::memcpy(&one, container->bytes.data(), sizeof one);
    value = one.Item;
    return true;
}

bool CTwain::SetCapabilityValue(TW_UINT16 id, TW_UINT16 value, bool isSigned) {
    if (!IsSourceOpen()) return false;
    TW_BLOCK block{std::vector<uint8_t>(sizeof(TW_ONEVALUE), 0)};
    // The item is wider than the value, which enters it without sign extension: a count of -1
    // arrives as 65535, and the type TWTY_INT16 tells the source to read it as -1.
    const TW_ONEVALUE one{isSigned ? TWTY_INT16 : TWTY_UINT16, value};
    std::memcpy(block.bytes.data(), &one, sizeof one);
    // The container lives on this stack frame, so it is lent to the source for the length of the
    // call only.
    TW_CAPABILITY cap{id, TWON_ONEVALUE, &block};
    return SetCapability(cap);
}

bool CTwain::SetCapability(TW_CAPABILITY& cap) {
    if (!IsSourceOpen()) return false;
    return CallEntry(&sourceIdentity, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
}

bool CTwain::SetImageCount(TW_INT16 count) {
    if (SetCapabilityValue(CAP_XFERCOUNT, static_cast<TW_UINT16>(count), true)) {
        imageCount = count;
        return true;
    }
    // TWRC_CHECKSTATUS means the source did not take the value exactly. Its own value is then read
    // and set: asked for 5 by a source that allows 1, this stores 1 and returns true, so
    // imageCount and not the argument holds the count in force.
    if (lastReturnCode == TWRC_CHECKSTATUS) {
        TW_UINT32 value = 0;
        if (GetCapabilityValue(CAP_XFERCOUNT, value)) {
            const auto own = static_cast<TW_UINT16>(value & 0xFFFF);
            if (SetCapabilityValue(CAP_XFERCOUNT, own, false)) {
                imageCount = static_cast<TW_INT16>(own);
                return true;
            }
        }
    }
    return false;
}

bool CTwain::EnableSource(bool showInterface) {
    if (!IsSourceOpen() || sourceEnabled) return false;
    TW_USERINTERFACE ui{static_cast<TW_BOOL>(showInterface ? 1 : 0), 0, parentWindow};
    if (CallEntry(&sourceIdentity, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui)) {
        sourceEnabled = true;
        // The source writes its answer into the structure during the call; when enabling fails,
        // the answer is set to 1.
        modalAnswer = ui.ModalUI;
    } else {
        sourceEnabled = false;
        modalAnswer = 1;
    }
    return sourceEnabled;
}

bool CTwain::DisableSource() {
    if (!sourceEnabled) return false;
    TW_USERINTERFACE ui{0, 0, parentWindow};
    // A refused request leaves sourceEnabled set, so events still go to the source.
    if (!CallEntry(&sourceIdentity, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui)) return false;
    sourceEnabled = false;
    return true;
}

bool CTwain::Acquire(int count) {
    // Each step runs only if the one before succeeded; a failure leaves the source open.
    return (IsSourceOpen() || OpenSource(nullptr)) && SetImageCount(static_cast<TW_INT16>(count)) &&
           EnableSource(true);
}

bool CTwain::FilterMessage(void* event) {
    // Events arriving while an image is received (the receiver may pump) are not the source's.
    if (!sourceEnabled || transferring) return false;
    TW_EVENT twEvent{event, MSG_NULL};
    CallEntry(&sourceIdentity, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &twEvent);
    // The code is compared, not the result of CallEntry, because TWRC_DSEVENT is no success code.
    // If the source wrote no message, MSG_NULL falls through to the default case and nothing
    // happens.
    if (lastReturnCode != TWRC_NOTDSEVENT) {
        transferring = true;
        ProcessSourceMessage(twEvent);
        transferring = false;
    }
    return false;
}

void CTwain::ProcessSourceMessage(const TW_EVENT& event) {
    switch (event.TWMessage) {
    case MSG_XFERREADY: TransferImages(); break;
    case MSG_CLOSEDSREQ:
        if (CanCloseSource()) CloseSource();
        break;
    default: break;  // MSG_CLOSEDSOK among them
    }
}

void CTwain::TransferImages() {
    bool pending = true;
    while (pending) {
        TW_IMAGEINFO info{};
        // Without the image's information, or with a decision we do not know,
        // nothing more can be transferred: end the pending transfers.
        if (!GetImageInfo(info)) {
            ResetTransfers();
            break;
        }
        switch (DecideImage(info)) {
        // For three sheets the remaining counts are 2, 1 and 0, so the loop runs three times.
        case 0: pending = NativeTransfer(info); break;
        case 1: pending = EndTransfer(); break;
        default:
            ResetTransfers();
            pending = false;
            break;
        }
    }
}

bool CTwain::NativeTransfer(const TW_IMAGEINFO& info) {
    TW_HANDLE handle = nullptr;
    CallEntry(&sourceIdentity, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle);
    // The image block belongs to this method and is freed on return; ReceiveImage is only lent it
    // and must copy what it wants to keep.
    const std::unique_ptr<TW_BLOCK> dib(handle);
    // After a failure all waiting images are dropped. Any other code, a cancelled scan included,
    // still has to be acknowledged by EndTransfer.
    if (lastReturnCode == TWRC_FAILURE) {
        ResetTransfers();
        return false;
    }
    if (lastReturnCode == TWRC_XFERDONE && dib) ReceiveImage(*dib, info);
    return EndTransfer();
}

bool CTwain::GetImageInfo(TW_IMAGEINFO& info) {
    if (!sourceEnabled) return false;
    return CallEntry(&sourceIdentity, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info);
}

bool CTwain::EndTransfer() {
    TW_PENDINGXFERS pending{};
    // Tests for nonzero, since TWAIN reports an unknown number of further images as -1, which
    // reads as 65535 here.
    return CallEntry(&sourceIdentity, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending) && pending.Count != 0;
}

bool CTwain::ResetTransfers() {
    TW_PENDINGXFERS pending{};
    return CallEntry(&sourceIdentity, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
}

// The result steers TransferImages: 0 fetches the image, 1 skips it, anything else drops the rest
// of the batch.
int CTwain::DecideImage(const TW_IMAGEINFO&) { return 0; }
bool CTwain::CanCloseSource() { return true; }
