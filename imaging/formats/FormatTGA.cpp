/*
 * Converts between TGA files and a surface's B, G, R, A rows. Loading takes header, identification
 * field, colour map and pixels in file order from one reader over the whole file in memory, so
 * each part must be consumed before the next can be found. PixelStream hides run-length packets
 * behind single pixel values, which then go through the palette or Convert. Saving writes an
 * 18-byte header and the rows as they lie in memory, and ends with a Commit that is told whether
 * every write succeeded.
 */
#include "imaging/formats/FormatTGA.h"

#include <array>
#include <cstring>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"

namespace {

// One file pixel of `bytes` bytes to B, G, R, A.
inline void Convert(const uint8_t* p, int bits, uint8_t* out) {
    switch (bits) {
    case 8: out[0] = out[1] = out[2] = p[0]; out[3] = 255; break;
    case 15:
    case 16: {
        // Five bits a channel are scaled by 8, so the brightest value is 248 rather than 255, and
        // the top bit is ignored: 0x7C00 gives red 248, green 0, blue 0.
        const unsigned w = fmt::Le16(p);
        out[0] = static_cast<uint8_t>((w & 0x1F) * 8);
        out[1] = static_cast<uint8_t>(((w >> 5) & 0x1F) * 8);
        out[2] = static_cast<uint8_t>(((w >> 10) & 0x1F) * 8);
        out[3] = 255;
        break;
    }
    case 24: out[0] = p[0]; out[1] = p[1]; out[2] = p[2]; out[3] = 255; break;
    case 32: std::memcpy(out, p, 4); break;
    default: break;
    }
}

// Pixel values from plain or run-length data; packets run on across rows.
class PixelStream {
public:
    PixelStream(fmt::ByteReader& rd, size_t bytes, bool rle) : rd_(rd), bytes_(bytes), rle_(rle) {}
    const uint8_t* Next() {
        if (!rle_) return rd_.Take(bytes_);
        // A packet header holds the count less one in its low seven bits and the repeat flag in
        // the top bit: 0x83 repeats one value for four pixels, 0x02 precedes three literal ones. A
        // repeated value is taken once, with its header.
        if (left_ == 0) {
            const int h = rd_.Byte();
            if (h < 0) return nullptr;
            left_ = (h & 0x7F) + 1u;
            repeat_ = (h & 0x80) != 0;
            if (repeat_ && !(value_ = rd_.Take(bytes_))) return nullptr;
        }
        --left_;
        return repeat_ ? value_ : rd_.Take(bytes_);
    }

private:
    fmt::ByteReader& rd_;
    size_t bytes_;
    bool rle_;
    // Zero makes the first call to Next read a packet header.
    unsigned left_ = 0;
    bool repeat_ = false;
    const uint8_t* value_ = nullptr;
};

}  // namespace

FileFormatResult CFormat_TGA::Load(CSurfaceData** slot, const std::string& path) {
    try {
        std::vector<uint8_t> file;
        const FileFormatResult rc = fmt::ReadWholeFile(path, file);
        if (rc != fmt::kOk) return rc == fmt::kNoMemory ? rc : fmt::kOpenFailed;
        fmt::ByteReader rd(file.data(), file.size());
        const uint8_t* h = rd.Take(18);
        if (!h) return fmt::kReadFailed;
        const int type = h[2];
        if (!(type >= 1 && type <= 3) && !(type >= 9 && type <= 11)) return 0;
        const bool mapped = type == 1 || type == 9;
        const unsigned mapFirst = fmt::Le16(h + 3), mapLength = fmt::Le16(h + 5), mapBits = h[7];
        const int width = fmt::Le16(h + 12), height = fmt::Le16(h + 14);
        const int bits = h[16];
        const int descriptor = h[17];
        if (!rd.Skip(h[0])) return fmt::kReadFailed;
        const size_t mapEntry = (mapBits + 7) / 8;
        const uint8_t* map = nullptr;
        // The map is consumed even when the image type makes no use of it, since the pixels start
        // behind it. Entry sizes round up to bytes: 15 bits take two.
        if (h[1] != 0 && !(map = rd.Take(mapLength * mapEntry))) return fmt::kReadFailed;
        // Colour-mapped images look their indices up in the map.
        std::vector<std::array<uint8_t, 4>> palette;
        if (mapped && map && (mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32)) {
            palette.resize(mapLength);
            for (unsigned i = 0; i < mapLength; ++i) Convert(map + i * mapEntry, static_cast<int>(mapBits), palette[i].data());
        }
        const size_t pixelBytes = static_cast<size_t>((bits + 7) / 8);
        const bool known = bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
        const bool rle = type >= 9;
        if (width <= 0 || height <= 0) return fmt::kReadFailed;
        // Uncompressed data has a known size, so a short file is refused before the surface is
        // made. Run-length data shows its end only when Next returns null.
        if (known && !rle && static_cast<uint64_t>(width) * height * pixelBytes > rd.Left()) return fmt::kReadFailed;
        const FileFormatResult made = fmt::NewSurface(slot, width, height);
        if (made != fmt::kOk) return made;
        CSurfaceData* s = *slot;
        FileFormatResult result = fmt::kOk;
        progress_.Begin();
        if (known) {
            PixelStream pixels(rd, pixelBytes, rle);
            for (int i = 0; i < height && result == fmt::kOk; ++i) {
                progress_.SetProgress(i, height);
                // With bit 0x20 clear the file starts at the bottom: of 10 rows, file row 0 goes
                // to surface row 9.
                uint8_t* out = s->RowPtr((descriptor & 0x20) ? i : height - 1 - i);
                for (int x = 0; x < width; ++x, out += 4) {
                    const uint8_t* p = pixels.Next();
                    if (!p) {
                        result = fmt::kReadFailed;
                        break;
                    }
                    if (!palette.empty()) {
                        unsigned index = pixelBytes == 1 ? p[0] : fmt::Le16(p);
                        // Indices count from mapFirst and are clamped to the map. With mapFirst 16
                        // and four entries, 18 picks entry 2, 5 picks entry 0 and 30 picks entry
                        // 3.
                        index = index >= mapFirst ? index - mapFirst : 0;
                        if (index >= palette.size()) index = static_cast<unsigned>(palette.size() - 1);
                        std::memcpy(out, palette[index].data(), 4);
                    } else {
                        Convert(p, bits, out);
                    }
                }
            }
        }
        progress_.End();
        if (descriptor & 0x10) s->FlipHorizontal();
        return result;
    } catch (...) {
        return fmt::kReadFailed;
    }
}

FileFormatResult CFormat_TGA::Save(CSurfaceData** slot, const std::string& path) {
    try {
        if (!slot || !*slot || (*slot)->depth != 4) return fmt::kWriteFailed;
        const CSurfaceData* s = *slot;
        // The header has 16 bits for each dimension.
        if (s->width > 65535 || s->height > 65535) return fmt::kWriteFailed;
        fmt::OutputFile out;
        if (!out.Open(path)) return fmt::kOpenFailed;
        std::vector<uint8_t> head(18, 0);
        head[2] = 2;
        head[12] = static_cast<uint8_t>(s->width);
        head[13] = static_cast<uint8_t>(s->width >> 8);
        head[14] = static_cast<uint8_t>(s->height);
        head[15] = static_cast<uint8_t>(s->height >> 8);
        head[16] = 32;
        head[17] = 8;  // eight alpha bits, bottom-up, left to right
        bool ok = out.Write(head.data(), head.size());
        progress_.Begin();
        // Bottom row first, to match the clear 0x20 bit in the descriptor. The bytes are already
        // in file order, so a row goes out whole.
        for (int y = s->height - 1; y >= 0 && ok; --y) {
            progress_.SetProgress(s->height - 1 - y, s->height);
            ok = out.Write(s->RowPtr(y), static_cast<size_t>(s->width) * 4);
        }
        progress_.End();
        return out.Commit(ok) ? fmt::kOk : fmt::kWriteFailed;
    } catch (...) {
        return fmt::kWriteFailed;
    }
}
