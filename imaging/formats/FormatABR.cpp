/*
 * Parses a brush file held whole in memory into one 4-byte surface per sampled brush, then pastes
 * these into a grid on a new white surface. Reader is the cursor for all parsing; running past the
 * end throws through the version readers up to Load, which turns it into kReadFailed. Both version
 * readers share ReadBrushImage and differ in how they step over the fields around it. The sheet is
 * made last, because its cells take the largest width and height found.
 */
#include "imaging/formats/FormatABR.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"

namespace {

// Reading past the end of the file ends the load.
struct Truncated {};

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& b) : data_(b.data()), size_(b.size()) {}
    size_t Pos() const { return pos_; }
    size_t Left() const { return size_ - pos_; }
    const uint8_t* Take(uint64_t n) {
        // The 64-bit count is compared before it is narrowed. As pos_ never passes size_, Left()
        // cannot wrap.
        if (n > Left()) throw Truncated{};
        const uint8_t* p = data_ + pos_;
        pos_ += static_cast<size_t>(n);
        return p;
    }
    void Skip(uint64_t n) { Take(n); }
    uint8_t U8() { return *Take(1); }
    uint16_t U16() { return fmt::Be16(Take(2)); }
    uint32_t U32() { return fmt::Be32(Take(4)); }
    int32_t S32() { return static_cast<int32_t>(U32()); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

using Brushes = std::vector<std::unique_ptr<CSurfaceData>>;

// Bounds, depth, compression and samples of one sampled brush; the brush image
// is added to the list. False when its size cannot hold a brush.
bool ReadBrushImage(Reader& in, Brushes& out) {
    const int32_t top = in.S32(), left = in.S32(), bottom = in.S32(), right = in.S32();
    in.U16();  // depth: samples are taken as one byte
    const uint8_t compression = in.U8();
    // Widened before subtracting, since the difference of two 32-bit file values can overflow an
    // int.
    const int64_t w = int64_t{right} - left, h = int64_t{bottom} - top;
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return false;
    const uint64_t samples = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    if (samples > fmt::kMaxImagePixels) return false;
    std::vector<uint8_t> unpacked;
    const uint8_t* pixels;
    if (compression) {
        uint64_t packed = 0;
        const uint8_t* counts = in.Take(2 * static_cast<uint64_t>(h));
        // One big-endian 16-bit length per row. Only their sum is used: the rows are unpacked as a
        // single stream.
        for (int64_t r = 0; r < h; ++r) packed += fmt::Be16(counts + 2 * r);
        // PackBits makes at most 129 bytes of 2: a brush larger than its data can make is damaged.
        if (samples / 65 > packed + 2) return false;
        const uint8_t* data = in.Take(packed);
        unpacked = CFormat_ABR::UnpackBits(data, static_cast<size_t>(packed), static_cast<size_t>(samples));
        unpacked.resize(static_cast<size_t>(samples), 0);  // samples past the data count as 0
        pixels = unpacked.data();
    } else {
        pixels = in.Take(samples);
    }
    auto brush = std::make_unique<CSurfaceData>(static_cast<int>(w), static_cast<int>(h), 4);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = brush->RowPtr(y);
        const uint8_t* v = pixels + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = p[1] = p[2] = static_cast<uint8_t>(255 - v[x]);
            p[3] = v[x];  // the brush's ink shows dark and opaque
        }
    }
    out.push_back(std::move(brush));
    return true;
}

void ReadVersion12(Reader& in, int version, Brushes& out) {
    const int count = in.U16();
    for (int n = 0; n < count; ++n) {
        const uint16_t type = in.U16();
        const uint32_t size = in.U32();
        if (type == 1) {  // computed brush
            // Version 1 steps over a fixed 14 bytes here, whatever the size field says.
            in.Skip(version == 1 ? 14 : size);
            continue;
        }
        if (type != 2) {  // unknown kind: passed over whole
            in.Skip(size);
            continue;
        }
        in.U32();  // miscellaneous
        in.U16();  // spacing
        if (version == 2) {
            const uint32_t nameLength = in.U32();
            // Two bytes per name unit and one byte more. The 64-bit product keeps a huge length
            // from wrapping to a small skip.
            in.Skip(2 * uint64_t{nameLength} + 1);
        } else {
            in.U8();  // anti-aliasing
        }
        // These bounds are not used; ReadBrushImage reads the 32-bit ones that follow.
        in.Skip(8);  // 16-bit bounds
        // An impossible size ends the list without failing the load, so the brushes read before it
        // still reach the sheet.
        if (!ReadBrushImage(in, out)) return;
    }
}

void ReadVersion6(Reader& in, Brushes& out) {
    const uint16_t sub = in.U16();
    in.Skip(8);  // section tag
    // Summed in 64 bits, so a length near the 32-bit maximum cannot wrap to an early end.
    const uint64_t end = uint64_t{in.U32()} + 11;
    while (in.Pos() < end && in.Left() > 0) {
        const uint32_t size = in.U32();
        // Bytes up to the next multiple of 4: size 13 gives 3, size 16 gives 0.
        const uint32_t padding = (4 - size % 4) % 4;
        uint32_t keyLength = 0;
        // The key length comes in groups of 7 bits, lowest first, and a set high bit means another
        // byte follows: 0x85 0x01 gives 5 + 128 = 133.
        for (int i = 0; i < 5; ++i) {
            const uint8_t b = in.U8();
            keyLength |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        in.Skip(keyLength & 0xFFFF);
        in.Skip(sub == 1 ? 10 : 264);
        if (!ReadBrushImage(in, out)) return;
        // The next record starts where this one's reads end. The size field supplies only the
        // padding, so the skips must match the layout exactly.
        if (sub == 1) {
            in.Skip(padding);
        } else if (sub == 2) {
            in.Skip(8);
            in.Skip(padding);
        }
    }
}

}  // namespace

std::vector<uint8_t> CFormat_ABR::UnpackBits(const uint8_t* packed, size_t length, size_t limit) {
    std::vector<uint8_t> out;
    // Two packed bytes yield at most 129, so the packed length bounds the reservation even when
    // the limit is large.
    out.reserve(std::min(limit, length * 65));
    size_t i = 0;
    while (i + 1 < length && out.size() < limit) {
        // The header is read as signed: 0xFE is -2 and repeats the next byte 3 times, 0x02 copies
        // the next 3 bytes.
        const int n = static_cast<int8_t>(packed[i]);
        if (n < 0) {
            out.insert(out.end(), std::min<size_t>(1 - n, limit - out.size()), packed[i + 1]);
            i += 2;
        } else {
            // The copy is cut to the input and output that remain. The index still moves by the
            // full run, and in either case the loop then ends.
            const size_t take = std::min<size_t>({static_cast<size_t>(n) + 1, length - i - 1, limit - out.size()});
            out.insert(out.end(), packed + i + 1, packed + i + 1 + take);
            i += static_cast<size_t>(n) + 2;
        }
    }
    return out;
}

FileFormatResult CFormat_ABR::Load(CSurfaceData** slot, const std::string& path) {
    std::vector<uint8_t> bytes;
    const FileFormatResult rc = fmt::ReadWholeFile(path, bytes);
    if (rc != fmt::kOk) return rc == fmt::kNoMemory ? rc : fmt::kOpenFailed;
    Reader in(bytes);
    Brushes brushes;
    try {
        const uint16_t version = in.U16();
        if (version != 1 && version != 2 && version != 6) return fmt::kUnsupported;
        progress_.Begin();
        if (version == 6)
            ReadVersion6(in, brushes);
        else
            ReadVersion12(in, version, brushes);
        progress_.End();
    } catch (...) {  // a cut file or a brush that cannot be made
        // Brushes read before the cut are dropped, unlike after an impossible size.
        progress_.End();
        return fmt::kReadFailed;
    }
    // Also keeps maxW from being 0 in the division below, as each kept brush is at least 1 x 1.
    if (brushes.empty()) return fmt::kReadFailed;

    int maxW = 0, maxH = 0;
    for (const auto& b : brushes) {
        maxW = std::max(maxW, b->width);
        maxH = std::max(maxH, b->height);
    }
    // A widest brush of 100 gives 1024 / 100 + 1 = 11 columns; 25 brushes then take (25 + 10) / 11
    // = 3 rows.
    const int64_t columns = 1024 / maxW + 1;
    const int64_t rows = (static_cast<int64_t>(brushes.size()) + columns - 1) / columns;
    const FileFormatResult made = fmt::NewSurface(slot, columns * maxW, rows * maxH);
    if (made != fmt::kOk) return made == fmt::kNoMemory ? made : fmt::kReadFailed;
    CSurfaceData* sheet = *slot;
    sheet->Fill(255, 255, 255, 255);
    for (size_t n = 0; n < brushes.size(); ++n) {
        CSurfaceData* b = brushes[n].get();
        // Row by row from the top left: with 11 columns brush 12 lands in column 1 of row 1.
        // Smaller brushes leave the white fill visible around them.
        const int x = static_cast<int>(maxW * (static_cast<int64_t>(n) % columns));
        const int y = static_cast<int>(maxH * (static_cast<int64_t>(n) / columns));
        sheet->copier->CopyRect(x, y, &b, 0, 0, static_cast<uint16_t>(b->width), static_cast<uint16_t>(b->height),
                                nullptr);
    }
    return fmt::kOk;
}
