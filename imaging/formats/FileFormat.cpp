/*
 * Maps a path's extension to a kind number and hands the load or save to the codec object stored
 * under that number. The constructor fills the codec slots from the registry table and switches
 * every kind on; Load and Save test that switch before they reach a codec. Both report problems as
 * status codes, and Save widens 1-byte surfaces before a codec sees them.
 */
#include "imaging/formats/FileFormat.h"

#include <algorithm>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatJPG.h"

namespace {
constexpr int8_t kRaw = 12;
constexpr int8_t kCameraRaw = 13;
constexpr int8_t kCArray = 21;
}  // namespace

CFileFormat::CFileFormat() {
    for (const FormatKindRow& row : FormatKindTable())
        if (row.make && row.kind >= 0 && row.kind < kKinds) codecs_[static_cast<size_t>(row.kind)] = row.make();
    enabled_.fill(1);
}

CFileFormat::~CFileFormat() = default;

int8_t CFileFormat::GetFormatKind(const std::string& path) {
    // The last dot after the first character; everything after it, folders included.
    const size_t dot = path.size() > 1 ? path.find_last_of('.') : std::string::npos;
    // A name such as ".bmp" gives 0 as well. With "dir.x/file" the extension becomes "X/FILE",
    // since path separators are not looked at.
    if (dot == std::string::npos || dot == 0) return 0;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const FormatKindRow& row : FormatKindTable())
        if (std::find(row.extensions.begin(), row.extensions.end(), ext) != row.extensions.end()) return row.kind;
    return 0;
}

FileFormatResult CFileFormat::Load(CSurfaceData** slot, const std::string& path, void* extra,
                                   const s_RAWOption* options, int thumbnail) {
    int kind = GetFormatKind(path);
    // Kind 12 needs the size passed in extra. Without it the file is handled as kind 13, so the
    // switch tested next is that of 13.
    if (kind == kRaw && !extra) kind = kCameraRaw;
    if (kind >= 0 && kind < kKinds && !enabled_[static_cast<size_t>(kind)]) return fmt::kDisabled;
    if (kind == kCArray) return 0;
    if (kind <= 0 || kind >= kKinds) return fmt::kUnsupported;
    // A kind without a table row is unsupported, while one that has a row but no codec is reported
    // as disabled.
    const bool known = std::any_of(FormatKindTable().begin(), FormatKindTable().end(),
                                   [kind](const FormatKindRow& r) { return r.kind == kind; });
    if (!known) return fmt::kUnsupported;
    CFormatCodec* codec = codecs_[static_cast<size_t>(kind)].get();
    if (!codec) return fmt::kDisabled;
    return codec->Load(slot, path, FormatLoadArgs{extra, options, thumbnail});
}

FileFormatResult CFileFormat::Save(CSurfaceData** slot, const std::string& path) {
    const int kind = GetFormatKind(path);
    if (kind >= 0 && kind < kKinds && !enabled_[static_cast<size_t>(kind)]) return fmt::kDisabled;
    CFormatCodec* codec = kind > 0 && kind < kKinds ? codecs_[static_cast<size_t>(kind)].get() : nullptr;
    // Here, unlike in Load, an unknown extension gives kDisabled too, because kind 0 never gets a
    // codec.
    if (!codec || !slot || !*slot) return fmt::kDisabled;
    CSurfaceData* surface = *slot;
    if (surface->depth == 1) {
        // Writers take 4-byte pixels: write a converted copy, the caller's surface stays grey.
        std::unique_ptr<CSurfaceData> wide;
        try {
            wide = std::make_unique<CSurfaceData>(surface->width, surface->height, 4);
        } catch (...) {
            return fmt::kNoMemory;
        }
        wide->CopyFrom(surface);
        wide->SetDpi(surface->dpiX, surface->dpiY);
        // The codec takes the address of a surface pointer. Passing a local one leaves ownership
        // with wide, which frees the copy on return.
        CSurfaceData* p = wide.get();
        return codec->Save(&p, path);
    }
    return codec->Save(slot, path);
}

void CFileFormat::SetEnabled(int kind, int32_t on) {
    if (kind >= 0 && kind < kKinds) enabled_[static_cast<size_t>(kind)] = on;
}

int32_t CFileFormat::IsEnabled(int kind) const {
    return kind >= 0 && kind < kKinds ? enabled_[static_cast<size_t>(kind)] : 0;
}

CFormatCodec* CFileFormat::GetCodec(int kind) const {
    return kind >= 0 && kind < kKinds ? codecs_[static_cast<size_t>(kind)].get() : nullptr;
}

// Null when slot 1 is empty or holds another codec type.
CFormat_JPG* CFileFormat::GetJpeg() const { return dynamic_cast<CFormat_JPG*>(GetCodec(1)); }
