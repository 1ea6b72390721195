/*
 * Decodes FORM files of type ILBM or PBM into a surface with B, G, R, A pixels. Load walks the
 * chunks in file order: the bitmap header creates the surface, the colour map and mode chunks set
 * state, and the body is decoded row by row with what has been gathered by then. A body therefore
 * needs the header before it, and a colour map or mode that comes after it has no effect on the
 * pixels. Both body readers unpack a whole stored row first and then turn it into colours.
 */
#include "imaging/formats/FormatIFF.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"

namespace {

// Fills `out` from the chunk, plainly or ByteRun1-coded: n 0 ... 127 copies the
// next n + 1 bytes, -127 ... -1 repeats the next byte 1 - n times, -128 is
// skipped. A run that passes the end of the buffer is cut; bytes the chunk
// does not hold stay 0.
void FillRow(CFormat_IFF::Chunk& in, bool packed, uint8_t* out, size_t n) {
    // Clearing first lets each early return below leave a defined row when the chunk runs out.
    std::fill(out, out + n, 0);
    size_t i = 0;
    if (!packed) {
        for (; i < n; ++i) {
            const int b = in.Byte();
            if (b < 0) return;
            out[i] = static_cast<uint8_t>(b);
        }
        return;
    }
    while (i < n) {
        const int h = in.Byte();
        if (h < 0) return;
        // Read as signed, 0xFE is -2 and repeats the next byte 3 times, while 0x02 copies 3 bytes.
        const int c = static_cast<int8_t>(h);
        if (c >= 0) {
            for (int k = 0; k <= c; ++k) {
                const int b = in.Byte();
                if (b < 0) return;
                // Literals beyond the row are still taken from the chunk, though not stored, so
                // that the next row starts at the following code byte.
                if (i < n) out[i++] = static_cast<uint8_t>(b);
            }
        } else if (c != -128) {
            const int b = in.Byte();
            if (b < 0) return;
            for (int k = 0; k < 1 - c && i < n; ++k) out[i++] = static_cast<uint8_t>(b);
        }
    }
}

// The palette is already in B, G, R order, so an entry is copied as it is. The index must be below
// 256.
inline void PutIndexed(uint8_t* p, const uint8_t* pal, unsigned index) {
    std::memcpy(p, pal + 3 * index, 3);
    p[3] = 255;
}

}  // namespace

// Needs 20 readable bytes at raw, which Load checks. The bytes 01 40 load as 0x4001 on the host
// and swap to 0x0140, a width of 320.
CFormat_IFF::BitmapHeader CFormat_IFF::SwapHeader(const uint8_t* raw) {
    auto word = [raw](int at) {
        uint16_t v;
        std::memcpy(&v, raw + at, 2);
        return SwapBytes(v);  // stored big-endian, read on a little-endian host
    };
    BitmapHeader h;
    h.width = word(0);
    h.height = word(2);
    h.x = static_cast<int16_t>(word(4));
    h.y = static_cast<int16_t>(word(6));
    h.planes = raw[8];
    h.masking = raw[9];
    h.compression = raw[10];
    h.pad = raw[11];
    h.transparent = word(12);
    h.xAspect = raw[14];
    h.yAspect = raw[15];
    h.pageWidth = static_cast<int16_t>(word(16));
    h.pageHeight = static_cast<int16_t>(word(18));
    return h;
}

void CFormat_IFF::ReadPlanarBody(Chunk& body, const BitmapHeader& h, const Palette& pal, CSurfaceData* s, bool ham) {
    // Two bits of each pixel select the operation, so at least 3 planes are needed for any data
    // bits to remain; with other depths the mode is ignored.
    ham = ham && h.planes >= 3 && h.planes <= 8;
    const int dataBits = h.planes - 2;
    // Each plane's row is padded to 16 bits: a width of 20 takes 4 bytes.
    const int planeBytes = 2 * ((h.width + 15) / 16);
    // An interleaved mask plane (masking 1) follows the colour planes; it is read and passed over.
    const int storedPlanes = h.planes + (h.masking == 1 ? 1 : 0);
    const size_t rowSize = static_cast<size_t>(storedPlanes) * planeBytes;
    std::vector<uint8_t> row(rowSize + 1);  // never empty, so its data is never null
    uint8_t chunky[3];
    for (int y = 0; y < h.height; ++y) {
        progress_.SetProgress(y, h.height);
        // All planes of a row are unpacked in one call, so a run may cross from one plane to the
        // next but not into the next row.
        FillRow(body, h.compression != 0, row.data(), rowSize);
        uint8_t* out = s->RowPtr(y);
        uint8_t held[3] = {pal[0], pal[1], pal[2]};  // each row starts from the background colour
        for (int x = 0; x < h.width; ++x, out += 4) {
            chunky[0] = chunky[1] = chunky[2] = 0;
            // The leftmost pixel is in the top bit of a byte. Plane p supplies bit p % 8 of
            // chunky[p / 8], so bits 1, 0, 1 from planes 0 to 2 make index 5, and 24 planes fill
            // the red, green and blue bytes in turn.
            const int bit = 7 - (x & 7);
            const uint8_t* src = row.data() + x / 8;
            for (int p = 0; p < h.planes; ++p)
                chunky[p / 8] |= static_cast<uint8_t>(((src[p * planeBytes] >> bit) & 1) << (p % 8));
            if (h.planes == 24) {
                out[0] = chunky[2];
                out[1] = chunky[1];
                out[2] = chunky[0];
                out[3] = 255;
            } else if (ham) {
                const unsigned data = chunky[0] & ((1u << dataBits) - 1);
                // A modify sets the top bits of one component and keeps its low bits,
                // as the 24-bit display hardware does.
                const unsigned low = (1u << (8 - dataBits)) - 1;
                // With 6 planes, data has 4 bits and low is 15. Pixel 0x2A selects operation 2
                // with data 10, so a held red of 0x35 becomes 0xA5.
                auto modify = [&](uint8_t& c) { c = static_cast<uint8_t>(data << (8 - dataBits) | (c & low)); };
                switch (chunky[0] >> dataBits) {
                case 0: std::memcpy(held, pal.data() + 3 * data, 3); break;
                case 1: modify(held[0]); break;  // blue
                case 2: modify(held[2]); break;  // red
                default: modify(held[1]); break; // green
                }
                // The held colour carries over to the next pixel, which may change just one
                // component of it; pixels of a row must be decoded from left to right.
                std::memcpy(out, held, 3);
                out[3] = 255;
            } else {
                PutIndexed(out, pal.data(), chunky[0]);
            }
        }
    }
}

void CFormat_IFF::ReadChunkyBody(Chunk& body, const BitmapHeader& h, const Palette& pal, CSurfaceData* s) {
    // Up to 8 planes, a pixel takes a full byte here, even when the header states fewer bits.
    const int bits = h.planes <= 8 ? 8 : 24;
    int rowBytes = (h.width * bits + 7) / 8;
    // Rows have an even length: 5 indexed pixels occupy 6 bytes, and skipping the padding byte
    // would shift each later row.
    rowBytes += rowBytes & 1;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes) + 1);
    for (int y = 0; y < h.height; ++y) {
        progress_.SetProgress(y, h.height);
        FillRow(body, h.compression == 1, row.data(), static_cast<size_t>(rowBytes));
        uint8_t* out = s->RowPtr(y);
        for (int x = 0; x < h.width; ++x, out += 4) {
            if (bits == 24) {
                const uint8_t* c = row.data() + 3 * x;
                out[0] = c[2];
                out[1] = c[1];
                out[2] = c[0];
                out[3] = 255;
            } else {
                PutIndexed(out, pal.data(), row[x]);
            }
        }
    }
}

// A wrong signature or type gives kUnsupported, while damage found after that gives kReadFailed.
// The surface goes into the slot as soon as the header is read, so it can be there even when the
// load fails.
FileFormatResult CFormat_IFF::Load(CSurfaceData** slot, const std::string& path) {
    std::vector<uint8_t> bytes;
    const FileFormatResult rc = fmt::ReadWholeFile(path, bytes);
    if (rc != fmt::kOk) return rc == fmt::kNoMemory ? rc : fmt::kOpenFailed;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "FORM", 4) != 0) return fmt::kUnsupported;
    const bool planar = std::memcmp(bytes.data() + 8, "ILBM", 4) == 0;
    if (!planar && std::memcmp(bytes.data() + 8, "PBM ", 4) != 0) return fmt::kUnsupported;
    // The FORM size includes the 4-byte type at offset 8, which is already consumed; a smaller
    // size leaves nothing to walk.
    uint64_t left = fmt::Be32(bytes.data() + 4);
    left = left >= 4 ? left - 4 : 0;

    BitmapHeader header;
    bool haveHeader = false, havePalette = false, haveBody = false, bodyCut = false, ham = false;
    CSurfaceData* made = nullptr;
    Palette palette{};
    size_t pos = 12;
    // The walk ends when the FORM size is used up or the file ends, whichever is first.
    while (left >= 8 && pos + 8 <= bytes.size()) {
        const uint8_t* id = bytes.data() + pos;
        const uint64_t length = fmt::Be32(id + 4);
        const size_t start = pos + 8;
        // The loop condition guarantees that start is within the file, so the subtraction cannot
        // wrap. A chunk that claims more than the file holds is cut to what is there.
        const size_t avail = static_cast<size_t>(std::min<uint64_t>(length, bytes.size() - start));
        Chunk chunk{bytes.data() + start, avail};
        if (std::memcmp(id, "BMHD", 4) == 0) {
            // A second header is refused because it would replace the surface and the sizes
            // already in use.
            if (haveHeader || avail < 20) return fmt::kReadFailed;
            header = SwapHeader(chunk.data);
            haveHeader = true;
            if (header.planes > 8 && header.planes != 24) return fmt::kReadFailed;
            // Even fully packed, each 128 bytes of a row take 2 bytes of the file.
            const uint64_t rowData = uint64_t{2} * ((header.width + 15u) / 16) * (header.planes ? header.planes : 1u);
            // Has to come before NewSurface, so that a damaged size fails without a large
            // allocation. The 64 is 128 unpacked bytes over 2 packed ones.
            if (rowData * header.height / 64 > bytes.size()) return fmt::kReadFailed;
            const FileFormatResult r = fmt::NewSurface(slot, header.width, header.height);
            if (r != fmt::kOk) return r == fmt::kNoMemory ? r : fmt::kReadFailed;
            made = *slot;
        } else if (std::memcmp(id, "CAMG", 4) == 0) {
            ham = avail >= 4 && (fmt::Be32(chunk.data) & 0x800) != 0;
        } else if (std::memcmp(id, "CMAP", 4) == 0) {
            // Colours past 256 and an incomplete last triple are ignored; entries that are not
            // supplied stay black.
            const size_t entries = std::min<size_t>(avail / 3, 256);
            for (size_t i = 0; i < entries; ++i) {
                palette[3 * i + 0] = chunk.data[3 * i + 2];
                palette[3 * i + 1] = chunk.data[3 * i + 1];
                palette[3 * i + 2] = chunk.data[3 * i + 0];
            }
            havePalette = entries > 0;
        } else if (std::memcmp(id, "BODY", 4) == 0) {
            if (!made || haveBody) return fmt::kReadFailed;
            if (!havePalette && header.planes <= 8 && header.planes > 0) {
                // No colour map: the indices as a grey ramp.
                const int top = (1 << header.planes) - 1;
                // With 4 planes top is 15 and index 5 becomes 85. Indices above top, possible in
                // chunky rows, are clamped to white. The test for planes above 0 keeps top from
                // being a zero divisor.
                for (int i = 0; i < 256; ++i)
                    palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] =
                        static_cast<uint8_t>(std::min(i, top) * 255 / top);
            }
            progress_.Begin();
            if (planar)
                ReadPlanarBody(chunk, header, palette, made, ham);
            else
                ReadChunkyBody(chunk, header, palette, made);
            progress_.End();
            haveBody = true;
            bodyCut = avail < length;  // what the file holds is kept, the load still fails
        }
        // Chunks are padded to even length, so 5 data bytes advance by 14 with the 8-byte chunk
        // header. A missing padding byte after the last chunk just ends the walk.
        const uint64_t step = 8 + length + (length & 1);
        if (step > left || start + length + (length & 1) > bytes.size()) break;
        left -= step;
        pos = start + static_cast<size_t>(length + (length & 1));
    }
    // A body chunk that is complete but unpacks to too few bytes still counts as success; its
    // missing pixels were decoded from zeros.
    return haveBody && !bodyCut ? fmt::kOk : fmt::kReadFailed;
}
