/*
 * Sizes a metafile picture from its header, clamps that size, fills a new surface with the
 * background colour and replays the records onto it. Load tries the placeable header first and the
 * enhanced one only if that fails, and the same choice later picks the player. The header readers
 * are static and hand their results back through reference arguments, with zero sizes on failure.
 */
#include "imaging/formats/FormatWMF.h"

#include <new>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"
#include "imaging/formats/MetaPlayer.h"

bool CFormat_WMF::IsPlaceableHeader(const uint8_t* d, size_t size, Placeable& out) {
    if (size < 22 || fmt::Le32(d) != 0x9AC6CDD7u) return false;
    uint16_t sum = 0;
    // The XOR of the ten 16-bit words at offsets 0 to 18 must equal the word stored at offset 20.
    for (int i = 0; i < 10; ++i) sum ^= fmt::Le16(d + 2 * i);
    if (sum != fmt::Le16(d + 20)) return false;
    out = {static_cast<int16_t>(fmt::Le16(d + 6)), static_cast<int16_t>(fmt::Le16(d + 8)),
           static_cast<int16_t>(fmt::Le16(d + 10)), static_cast<int16_t>(fmt::Le16(d + 12)), fmt::Le16(d + 14)};
    // ReadPlaceable divides by this value, so zero must be refused here.
    return out.unitsPerInch >= 1 && out.unitsPerInch <= 2540;
}

bool CFormat_WMF::ReadPlaceable(const std::vector<uint8_t>& file, Placeable& h, int& width, int& height) {
    width = height = 0;
    if (!IsPlaceableHeader(file.data(), file.size(), h)) return false;
    if (file.size() < 22 + 18) return false;
    const uint8_t* m = file.data() + 22;
    const uint16_t type = fmt::Le16(m);
    if (type != 1 && type != 2) return false;
    // The length field counts 16-bit words; 2ull makes the doubling 64-bit, so it cannot wrap.
    const uint64_t length = 2ull * fmt::Le32(m + 6);
    if (length < 18 || file.size() - 22 < length) return false;
    // An empty or inverted box gives no picture.
    width = static_cast<int>((h.right - h.left) * kScreenDpi / h.unitsPerInch);
    // A box 1440 units high at 1440 units per inch gives 1440 * 96 / 1440 = 96 pixels.
    height = static_cast<int>((h.bottom - h.top) * kScreenDpi / h.unitsPerInch);
    return true;
}

bool CFormat_WMF::ReadEnhanced(const std::vector<uint8_t>& file, int& width, int& height) {
    width = height = 0;
    if (file.size() < 88 || fmt::Le32(file.data()) != 1 || fmt::Le32(file.data() + 40) != 0x464D4520u) return false;
    const uint32_t headerSize = fmt::Le32(file.data() + 4);
    if (headerSize < 88 || headerSize > file.size()) return false;
    const auto s32 = [&](size_t at) { return static_cast<int64_t>(static_cast<int32_t>(fmt::Le32(file.data() + at))); };
    // The difference of two 32-bit values may need 33 bits, hence the 64-bit arithmetic and the
    // range test.
    const int64_t w = s32(16) - s32(8), h = s32(20) - s32(12);
    if (w > INT32_MAX || h > INT32_MAX || w < INT32_MIN || h < INT32_MIN) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void CFormat_WMF::LimitSize(int& width, int& height) {
    if (width > kMaxSide) {
        // The other side must be scaled before width is overwritten: 8000 x 2000 becomes 4000 x
        // 1000.
        height = static_cast<int>(static_cast<int64_t>(height) * kMaxSide / width);
        width = kMaxSide;
    }
    if (height > kMaxSide) {
        width = static_cast<int>(static_cast<int64_t>(width) * kMaxSide / height);
        height = kMaxSide;
    }
}

FileFormatResult CFormat_WMF::Load(CSurfaceData** slot, const std::string& path) {
    try {
        std::vector<uint8_t> file;
        const FileFormatResult rc = fmt::ReadWholeFile(path, file);
        if (rc != fmt::kOk) return rc == fmt::kNoMemory ? rc : fmt::kOpenFailed;
        progress_.Begin();
        Placeable box{};
        int width = 0, height = 0;
        bool placeable = ReadPlaceable(file, box, width, height);
        if (!placeable && !ReadEnhanced(file, width, height)) {
            progress_.End();
            return fmt::kDecodeFailed;
        }
        if (width <= 0 || height <= 0) {
            progress_.End();
            return fmt::kDecodeFailed;
        }
        LimitSize(width, height);
        // Scaling can round a thin side down to nothing: 10000 x 2 gives a height of 2 * 4000 /
        // 10000 = 0.
        if (width <= 0 || height <= 0) {
            progress_.End();
            return fmt::kDecodeFailed;
        }
        // A local pointer keeps *slot unchanged unless the surface was really made.
        CSurfaceData* s = nullptr;
        if (fmt::NewSurface(&s, width, height) != fmt::kOk) {
            progress_.End();
            return fmt::kDecodeFailed;
        }
        *slot = s;
        s->Fill(kWindowColour & 0xFF, (kWindowColour >> 8) & 0xFF, (kWindowColour >> 16) & 0xFF, 255);
        progress_.SetProgress(50, 100);
        try {  // a play that runs out of memory keeps what it drew
            if (placeable)
                meta::PlayWmf(file.data() + 22, file.size() - 22, {box.left, box.top, box.right, box.bottom}, s);
            else
                meta::PlayEmf(file.data(), file.size(), s);
        } catch (const std::bad_alloc&) {
        }
        progress_.SetProgress(100, 100);
        progress_.End();
        return fmt::kOk;
    } catch (...) {
        progress_.End();
        return fmt::kDecodeFailed;
    }
}
