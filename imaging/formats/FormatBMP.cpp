/*
 * Reads bitmap files of 1 to 32 bits per pixel into 4-byte surfaces and writes surfaces out as
 * uncompressed 24-bit files. Load reads the whole file and lets Decode work through it in a fixed
 * order: headers, size checks, surface, palette, masks, pixels. Rows are stored in file order from
 * y = 0, and a final flip turns bottom-up pictures upright. Save goes the other way and writes the
 * rows from the bottom, with headers it builds in memory.
 */
#include "imaging/formats/FormatBMP.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"

namespace {

using fmt::ByteReader;
using fmt::Le16;
using fmt::Le32;

// The header fields in one form for both header kinds; those absent from the 12-byte header stay
// 0.
struct Info {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bits = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t ppmX = 0;
    int32_t ppmY = 0;
    uint32_t coloursUsed = 0;
};

// Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, 12 bytes.
int64_t RowBytes(int bits, int64_t width) { return ((bits * width + 31) / 32) * 4; }

// a * b + c for non-negative values, saturating instead of overflowing.
int64_t MulAdd(int64_t a, int64_t b, int64_t c) {
    // The test divides instead of multiplying, so it cannot overflow itself. A saturated result
    // then fails the size comparisons in Decode.
    if (a != 0 && b > (INT64_MAX - c) / a) return INT64_MAX;
    return a * b + c;
}

using Palette = std::array<uint8_t, 264 * 4>;

inline void PutIndex(uint8_t* px, const Palette& pal, unsigned index) {
    std::memcpy(px, &pal[4 * index], 4);
}

}  // namespace

// Run-length data, rows counted from the bottom; nothing is painted outside the surface.
void fmt::DecodeBmpRle(const uint8_t* data, size_t length, bool four, const uint8_t* pal, CSurfaceData* s,
                       CProgressBar* progress) {
    const int w = s->width, h = s->height;
    int x = 0, y = 0;
    size_t pos = 0;
    // The column advances even when the pixel is clipped, so later pixels keep their place. The
    // index mask means pal must hold 256 entries.
    auto paint = [&](unsigned index) {
        if (x >= 0 && x < w && y >= 0 && y < h) std::memcpy(s->PixelPtr(x, y), pal + 4 * (index & 0xFF), 4);
        ++x;
    };
    while (pos + 1 < length) {
        if (progress) progress->SetProgress(static_cast<int>(pos), static_cast<int>(length));
        const unsigned n = data[pos], second = data[pos + 1];
        pos += 2;
        // An encoded run stops at the right edge. With 4 bits the two nibbles alternate, high one
        // first: count 3 with 0x5A paints 5, 10, 5.
        if (n > 0) {
            for (unsigned i = 0; i < n && x < w; ++i)
                paint(four ? ((i & 1) ? (second & 0x0F) : (second >> 4)) : second);
            continue;
        }
        // After a zero count the second byte is a command: 0 ends the row, 1 ends the picture, 2
        // moves by the next two bytes, and 3 or more is that many literal pixels. A move leaves
        // the pixels it passes unpainted.
        if (second == 0) {
            x = 0;
            ++y;
        } else if (second == 1) {
            break;
        } else if (second == 2) {
            if (pos + 1 >= length) break;
            x += data[pos];
            y += data[pos + 1];
            pos += 2;
        } else {
            // Literal data is padded to an even byte count: 5 pixels of 4 bits use 3 bytes and
            // occupy 4.
            const size_t bytes = four ? (second + 1) / 2 : second;
            const size_t padded = (bytes + 1) & ~static_cast<size_t>(1);
            const size_t take = std::min(bytes, length - pos);
            for (unsigned i = 0; i < second; ++i) {
                const size_t b = four ? i / 2 : i;
                if (b >= take) break;
                paint(four ? ((i & 1) ? (data[pos + b] & 0x0F) : (data[pos + b] >> 4)) : data[pos + b]);
            }
            // Clamped so that pos never passes length; the unsigned subtractions above rely on
            // that.
            pos += std::min(padded, length - pos);
        }
        if (y >= h) break;
    }
}

namespace {

// How to get one channel from a 16-bit pixel: select with mask, shift down to bit 0, then shift
// left to fill 8 bits.
struct Mask16 {
    uint32_t mask;
    int shift;
    int left;
};

// The lowest set bit gives the down shift and the number of set bits the left shift: 0x03E0 has 5
// bits from bit 5, so shift is 5 and left is 3. A channel value of 31 then becomes 248. An empty
// mask yields 0 for every pixel.
Mask16 MakeMask16(uint32_t mask) {
    int count = 0, low = 0;
    bool found = false;
    for (int b = 0; b < 16; ++b) {
        if (mask & (1u << b)) {
            ++count;
            if (!found) {
                low = b;
                found = true;
            }
        }
    }
    const int left = 8 - count;
    return {mask, low, left < 0 ? 0 : left};
}

inline uint8_t Channel16(uint32_t v, const Mask16& m) {
    return static_cast<uint8_t>(((v & m.mask) >> m.shift) << m.left);
}

// Index of the byte that holds the mask's highest set bit: 0x00FF0000 is still non-zero after
// shifts by 8 and 16 but not by 24, so the result is 2. The caller copies that whole byte and does
// not apply the mask itself.
int ByteIndex32(uint32_t mask) {
    int n = 0;
    for (int s = 8; s <= 24; s += 8)
        if (mask >> s) ++n;
    return n;
}

// Header faults return before a surface exists. Once it is made, most failures only set rc and
// leave the switch, so the flip, the alpha fill and the end of progress still run.
FileFormatResult Decode(const std::vector<uint8_t>& file, CSurfaceData** slot, CProgressBar& progress) {
    ByteReader rd(file.data(), file.size());
    const uint8_t* fh = rd.Take(14);
    if (!fh) return fmt::kOpenFailed;
    size_t start = 0;
    uint32_t dataOffset = Le32(fh + 10);
    // Without the "BM" signature the data is taken to begin with the info header. The zero offset
    // then means that the pixels follow directly after the palette or masks.
    if (Le16(fh) != 0x4D42) {
        dataOffset = 0;
        rd.Seek(0);
    }
    const size_t infoPos = rd.Pos();
    // An OS/2 core header is 12 bytes; every other kind is read 40 bytes first.
    const uint8_t* ih = rd.Take(4);
    if (!ih) return fmt::kReadFailed;
    Info in;
    in.headerSize = Le32(ih);
    rd.Seek(infoPos);
    ih = rd.Take(in.headerSize == 12 ? 12 : 40);
    if (!ih) return fmt::kReadFailed;
    bool core = false;
    // Width and height are unsigned 16-bit values here, so such a picture is never top-down.
    if (in.headerSize == 12) {
        core = true;
        in.width = Le16(ih + 4);
        in.height = Le16(ih + 6);
        in.planes = Le16(ih + 8);
        in.bits = Le16(ih + 10);
    } else {
        in.width = static_cast<int32_t>(Le32(ih + 4));
        in.height = static_cast<int32_t>(Le32(ih + 8));
        in.planes = Le16(ih + 12);
        in.bits = Le16(ih + 14);
        in.compression = Le32(ih + 16);
        in.imageSize = Le32(ih + 20);
        in.ppmX = static_cast<int32_t>(Le32(ih + 24));
        in.ppmY = static_cast<int32_t>(Le32(ih + 28));
        in.coloursUsed = Le32(ih + 32);
        // The palette follows the full 64 bytes, of which 40 are already read.
        if (in.headerSize == 64) {
            if (!rd.Skip(24)) return fmt::kReadFailed;
        } else if (in.headerSize != 40) {
            if (in.headerSize <= 40) return fmt::kReadFailed;
            const int64_t rows = std::llabs(static_cast<int64_t>(in.height));
            // Longer headers pass only with one plane, no stated colour count and an image size
            // that covers all rows.
            if (MulAdd(RowBytes(in.bits, std::max<int32_t>(in.width, 0)), rows, 0) > in.imageSize || in.planes != 1 ||
                in.coloursUsed != 0)
                return fmt::kReadFailed;
            // Uncompressed files continue after the whole header. Otherwise the position stays at
            // byte 40 of the header, where the 16-bit and 32-bit cases read their masks.
            if (in.compression == 0 && !rd.Seek(infoPos + in.headerSize)) return fmt::kReadFailed;
        }
    }
    if (in.width <= 0 || in.height == 0 || in.height == INT32_MIN || in.bits == 0 || in.bits > 32)
        return fmt::kReadFailed;
    const bool topDown = in.height < 0;
    // A negative height marks rows stored from the top; the sign is dropped in 64 bits.
    const int64_t height = topDown ? -static_cast<int64_t>(in.height) : in.height;
    const int64_t rowBytes = RowBytes(in.bits, in.width);
    // A size of 0 is replaced by the computed one, which the indexed case later divides by the
    // height to get its row stride.
    if (in.imageSize == 0) in.imageSize = static_cast<uint32_t>(std::min<int64_t>(MulAdd(rowBytes, height, 0), UINT32_MAX));
    // No stated count means a full palette: 16 colours for 4 bits.
    if (in.coloursUsed == 0 && in.bits <= 8) in.coloursUsed = 1u << in.bits;
    if (in.coloursUsed > 256) return fmt::kReadFailed;  // the palette table holds 256 colours

    // Uncompressed pixels must fit in the file before a surface is made for them.
    const bool packed = in.compression == 0 || (in.compression == 3 && (in.bits == 16 || in.bits == 32));
    // This compares against the whole file, headers included, so it is only a coarse bound that
    // stops a huge stated size early. The pixel cases still check the exact room when they read.
    if (packed && (in.bits == 1 || in.bits == 4 || in.bits == 8 || in.bits == 16 || in.bits == 24 || in.bits == 32) &&
        MulAdd(rowBytes, height - 1, (static_cast<int64_t>(in.width) * in.bits + 7) / 8) >
            static_cast<int64_t>(file.size()))
        return fmt::kReadFailed;
    const FileFormatResult made = fmt::NewSurface(slot, in.width, height);
    if (made != fmt::kOk) return made;
    CSurfaceData* s = *slot;
    const int w = s->width, h = s->height;
    // An inch is 254 * 0.0001 metres, which turns pixels per metre into dots per inch. Unless both
    // values are positive, both resolutions become 0.
    if (in.ppmX > 0 && in.ppmY > 0)
        s->SetDpi(static_cast<float>(in.ppmX * 254.0 * 0.0001 + 0.5), static_cast<float>(in.ppmY * 254.0 * 0.0001 + 0.5));
    else
        s->SetDpi(0, 0);

    FileFormatResult rc = fmt::kOk;
    bool keepAlpha = false;
    // Entries the file doesn't supply stay zero, so an index beyond coloursUsed gives black
    // instead of reading outside the table.
    Palette pal{};
    progress.Begin();
    // Palette entries are 3 bytes after the 12-byte header and 4 after the others; the fourth byte
    // is replaced by an opaque alpha.
    const size_t entry = core ? 3 : 4;
    for (uint32_t i = 0; i < in.coloursUsed; ++i) {
        const uint8_t* e = rd.Take(entry);
        if (!e) {
            progress.End();
            return fmt::kReadFailed;
        }
        pal[4 * i] = e[0];
        pal[4 * i + 1] = e[1];
        pal[4 * i + 2] = e[2];
        pal[4 * i + 3] = 255;
    }
    // Called after the palette and masks are read, since it may move the cursor away from them.
    auto seekData = [&]() { return dataOffset == 0 || rd.Seek(start + dataOffset); };

    switch (in.bits) {
    case 1:
    case 4:
    case 8:
        if (in.compression == 0) {
            if (!seekData()) {
                rc = fmt::kReadFailed;
                break;
            }
            // A stored size that is not a whole number of rows, or too small for them, is not trusted.
            int64_t stride = in.imageSize / height;
            // For 8 bits, width 5 and height 10 a row needs 8 bytes: a stored size of 120 gives a
            // stride of 12, while 50 gives 5 and is raised to 8.
            if (stride < rowBytes) stride = rowBytes;
            // The last row counts without its padding, so a file that ends right after its last
            // pixel is accepted: stride 8 and 10 rows of 5 bytes need 72 + 5 = 77.
            const int64_t need = MulAdd(stride, height - 1, (static_cast<int64_t>(in.width) * in.bits + 7) / 8);
            const uint8_t* data = rd.Here();
            if (need > static_cast<int64_t>(rd.Left())) {
                rc = fmt::kReadFailed;
                break;
            }
            const unsigned mask = (1u << in.bits) - 1;
            for (int y = 0; y < h; ++y) {
                progress.SetProgress(y, h);
                const uint8_t* row = data + stride * y;
                uint8_t* out = s->RowPtr(y);
                for (int x = 0; x < w; ++x) {
                    const int64_t bit = static_cast<int64_t>(x) * in.bits;
                    // The leftmost pixel sits in the high bits. With 4 bits, x = 3 starts at bit
                    // 12: byte 1, shift 8 - 4 - 4 = 0, the low nibble.
                    const unsigned v = (row[bit / 8] >> (8 - in.bits - bit % 8)) & mask;
                    PutIndex(out + 4 * x, pal, v);
                }
            }
        } else if (in.compression == 1 || in.compression == 2) {
            if (!seekData()) {
                rc = fmt::kReadFailed;
                break;
            }
            // The compression value, not the bit depth, selects nibble decoding.
            fmt::DecodeBmpRle(rd.Here(), rd.Left(), in.compression == 2, pal.data(), s, &progress);
        }
        break;
    case 16: {
        // The layout used when the file gives no masks: 5 bits each for red, green and blue, with
        // the top bit ignored.
        uint32_t rm = 0x7C00, gm = 0x03E0, bm = 0x001F, am = 0;
        if (in.compression == 3) {
            // As for 32 bits, headers of 56 bytes and more hold an alpha mask after the colour masks.
            const bool alphaMask = in.headerSize >= 56;
            const uint8_t* m = rd.Take(alphaMask ? 16 : 12);
            if (!m) {
                rc = fmt::kReadFailed;
                break;
            }
            rm = Le32(m);
            gm = Le32(m + 4);
            bm = Le32(m + 8);
            if (alphaMask) am = Le32(m + 12) & 0xFFFF;
        }
        keepAlpha = am != 0;
        if (!seekData()) {
            rc = fmt::kReadFailed;
            break;
        }
        const Mask16 r = MakeMask16(rm), g = MakeMask16(gm), b = MakeMask16(bm), a = MakeMask16(am);
        // Two bytes per pixel, rounded up to a multiple of 4: 3 pixels take 8 bytes.
        const size_t rowLen = static_cast<size_t>((w + 1) / 2) * 4;
        for (int y = 0; y < h && rc == fmt::kOk; ++y) {
            progress.SetProgress(y, h);
            // Each Take moves the cursor on by one padded row. If the file runs short, the rows
            // already decoded stay in the surface.
            const uint8_t* row = rd.Take(rowLen);
            if (!row) {
                rc = fmt::kReadFailed;
                break;
            }
            uint8_t* out = s->RowPtr(y);
            for (int x = 0; x < w; ++x) {
                const uint32_t v = Le16(row + 2 * x);
                out[4 * x] = Channel16(v, b);
                out[4 * x + 1] = Channel16(v, g);
                out[4 * x + 2] = Channel16(v, r);
                if (keepAlpha) out[4 * x + 3] = Channel16(v, a);
            }
        }
        break;
    }
    case 24: {
        if (in.compression != 0) {
            rc = fmt::kUnsupported;
            break;
        }
        if (!seekData()) {
            rc = fmt::kReadFailed;
            break;
        }
        for (int y = 0; y < h; ++y) {
            progress.SetProgress(y, h);
            const uint8_t* row = rd.Take(static_cast<size_t>(rowBytes));
            if (!row) {
                rc = fmt::kReadFailed;
                break;
            }
            uint8_t* out = s->RowPtr(y);
            for (int x = 0; x < w; ++x) {
                out[4 * x] = row[3 * x];
                out[4 * x + 1] = row[3 * x + 1];
                out[4 * x + 2] = row[3 * x + 2];
                out[4 * x + 3] = 255;
            }
        }
        break;
    }
    case 32: {
        // In red, green, blue, alpha order. These defaults give byte indexes 2, 1, 0 and 3, the
        // surface's own order.
        uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        if (in.compression == 3) {
            // Four masks are read whatever the header size, but the fourth matters only for
            // headers of 56 bytes and more.
            const uint8_t* m = rd.Take(16);
            if (!m) {
                rc = fmt::kReadFailed;
                break;
            }
            for (int i = 0; i < 4; ++i) masks[i] = Le32(m + 4 * i);
        } else if (in.compression != 0) {
            rc = fmt::kUnsupported;
            break;
        }
        if (!seekData()) {
            rc = fmt::kReadFailed;
            break;
        }
        const int ri = ByteIndex32(masks[0]), gi = ByteIndex32(masks[1]), bi = ByteIndex32(masks[2]);
        // Headers of 56 bytes and more hold an alpha mask next to the colour masks: where it
        // is set the pixels keep their alpha (the others stay opaque).
        keepAlpha = in.compression == 3 && in.headerSize >= 56 && masks[3] != 0;
        const int ai = ByteIndex32(masks[3]);
        for (int y = 0; y < h; ++y) {
            progress.SetProgress(y, h);
            const uint8_t* row = rd.Take(static_cast<size_t>(w) * 4);
            if (!row) {
                rc = fmt::kReadFailed;
                break;
            }
            uint8_t* out = s->RowPtr(y);
            for (int x = 0; x < w; ++x) {
                out[4 * x] = row[4 * x + bi];
                out[4 * x + 1] = row[4 * x + gi];
                out[4 * x + 2] = row[4 * x + ri];
                if (keepAlpha) out[4 * x + 3] = row[4 * x + ai];
            }
        }
        break;
    }
    // Depths such as 2 pass the range check above and end here.
    default: rc = fmt::kDecodeFailed; break;
    }
    // Bottom-up files put their last row at y = 0, so the surface is turned over once, after all
    // rows are in.
    if (!topDown) s->FlipVertical();
    // Overwrites whatever alpha the palette or pixel copies left, unless the file's own alpha mask
    // was used.
    if (!keepAlpha) s->SetAlpha(255);
    progress.End();
    return rc;
}

}  // namespace

// Only running out of memory while reading the file keeps its own code; other read errors become
// kOpenFailed. An exception, a failed allocation included, becomes kReadFailed.
FileFormatResult CFormat_BMP::Load(CSurfaceData** slot, const std::string& path) {
    try {
        std::vector<uint8_t> file;
        const FileFormatResult rc = fmt::ReadWholeFile(path, file);
        if (rc != fmt::kOk) return rc == fmt::kNoMemory ? rc : fmt::kOpenFailed;
        return Decode(file, slot, progress_);
    } catch (...) {
        return fmt::kReadFailed;
    }
}

FileFormatResult CFormat_BMP::Save(CSurfaceData** slot, const std::string& path) {
    try {
        // Rows are read as 4 bytes per pixel, so a grey surface has to be converted before it gets
        // here, as CFileFormat::Save does.
        if (!slot || !*slot || (*slot)->depth != 4) return fmt::kWriteFailed;
        const CSurfaceData* s = *slot;
        fmt::OutputFile out;
        if (!out.Open(path)) return fmt::kOpenFailed;
        const int64_t rowBytes64 = RowBytes(24, s->width);
        if (rowBytes64 > UINT32_MAX / 2) return fmt::kWriteFailed;
        const uint32_t rowBytes = static_cast<uint32_t>(rowBytes64);
        const uint64_t imageBytes = static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(s->height);
        // The file size goes into a 32-bit header field, so pixels plus the 54 header bytes must
        // fit in it.
        if (imageBytes + 54 > UINT32_MAX) return fmt::kWriteFailed;
        // Fields are appended in file order: 14 bytes of file header, then 40 of info header.
        // Their sum, 54, is also the pixel offset.
        std::vector<uint8_t> head;
        fmt::PutLe16(head, 0x4D42);
        fmt::PutLe32(head, static_cast<uint32_t>(54 + imageBytes));
        fmt::PutLe32(head, 0);
        fmt::PutLe32(head, 54);
        fmt::PutLe32(head, 40);
        fmt::PutLe32(head, static_cast<uint32_t>(s->width));
        fmt::PutLe32(head, static_cast<uint32_t>(s->height));
        fmt::PutLe16(head, 1);
        fmt::PutLe16(head, 24);
        fmt::PutLe32(head, 0);
        fmt::PutLe32(head, static_cast<uint32_t>(imageBytes));
        // Dots per inch back to pixels per metre, rounded: 96 gives 3780.
        fmt::PutLe32(head, static_cast<uint32_t>(std::floor(s->dpiX * 10000.0 / 254 + 0.5)));
        fmt::PutLe32(head, static_cast<uint32_t>(std::floor(s->dpiY * 10000.0 / 254 + 0.5)));
        fmt::PutLe32(head, 0);
        fmt::PutLe32(head, 0);
        bool ok = out.Write(head.data(), head.size());
        // Zeroed once. The pixel loop never touches the padding, so it is written as zeros: width
        // 3 fills 9 of the 12 bytes.
        std::vector<uint8_t> row(rowBytes + 256, 0);
        progress_.Begin();
        // The stored height is positive, which means bottom-up, so the last row goes first. A
        // failed write ends the loop.
        for (int y = s->height - 1; y >= 0 && ok; --y) {
            progress_.SetProgress(s->height - y, s->height);
            const uint8_t* in = s->RowPtr(y);
            for (int x = 0; x < s->width; ++x) {
                row[3 * x] = in[4 * x];
                row[3 * x + 1] = in[4 * x + 1];
                row[3 * x + 2] = in[4 * x + 2];
            }
            ok = out.Write(row.data(), rowBytes);
        }
        progress_.End();
        // Commit receives the combined write result, so a failure in the header or any row ends as
        // kWriteFailed.
        if (!out.Commit(ok)) return fmt::kWriteFailed;
        return fmt::kOk;
    } catch (...) {
        return fmt::kWriteFailed;
    }
}
