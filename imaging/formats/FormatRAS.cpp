/*
 * Decodes a Sun raster into B, G, R, A pixels, top row first. Load reads the whole file, checks
 * the header and the size it claims, makes the surface, builds a palette and then pulls one padded
 * row at a time through Reader, which hides whether the data is encoded. The colour map and Reader
 * draw on the same ByteReader, so the map has to be consumed before the first row is read.
 */
#include "imaging/formats/FormatRAS.h"

#include <vector>

#include "imaging/core/SurfaceData.h"

// Fills exactly count bytes or returns false. In encoded data 0x80 is the escape: 0x80 0 stands
// for one literal 0x80, and 0x80 n v for n + 1 copies of v. So 05 80 02 07 80 00 unpacks to 05 07
// 07 07 80.
bool CFormat_RAS::Reader::ReadData(uint8_t* buffer, size_t count) {
    if (!encoded_) {
        const uint8_t* p = rd_.Take(count);
        if (!p) return false;
        std::copy(p, p + count, buffer);
        return true;
    }
    size_t done = 0;
    while (done < count) {
        if (repeat_ > 0) {
            // A run may cross the end of a row: with 10 repeats pending and 4 bytes wanted, 4 are
            // written and 6 open the next call.
            const size_t k = std::min(repeat_, count - done);
            std::fill(buffer + done, buffer + done + k, value_);
            repeat_ -= k;
            done += k;
            continue;
        }
        const int b = rd_.Byte();
        if (b < 0) return false;
        if (b != 0x80) {
            buffer[done++] = static_cast<uint8_t>(b);
            continue;
        }
        const int n = rd_.Byte();
        if (n < 0) return false;
        if (n == 0) {
            buffer[done++] = 0x80;
            continue;
        }
        const int v = rd_.Byte();
        if (v < 0) return false;
        repeat_ = static_cast<size_t>(n) + 1;
        value_ = static_cast<uint8_t>(v);
    }
    return true;
}

FileFormatResult CFormat_RAS::Load(CSurfaceData** slot, const std::string& path) {
    try {
        std::vector<uint8_t> file;
        const FileFormatResult rc = fmt::ReadWholeFile(path, file);
        if (rc != fmt::kOk) return rc == fmt::kNoMemory ? rc : fmt::kOpenFailed;
        fmt::ByteReader rd(file.data(), file.size());
        const uint8_t* h = rd.Take(32);
        if (!h) return fmt::kReadFailed;
        if (fmt::Be32(h) != 0x59A66A95u) return fmt::kDecodeFailed;
        const uint32_t width = fmt::Be32(h + 4), height = fmt::Be32(h + 8), depth = fmt::Be32(h + 12);
        const uint32_t type = fmt::Be32(h + 20), mapType = fmt::Be32(h + 24), mapLength = fmt::Be32(h + 28);
        if (type >= 6) return fmt::kDecodeFailed;
        // The limits let both sizes fit an int, keep width + 7 from wrapping and hold padded *
        // height within 64 bits, even at 4 bytes a pixel.
        if (width == 0 || height == 0 || width > 0x7FFFFFF0u || height > 0x7FFFFFF0u) return fmt::kReadFailed;
        const bool known = depth == 1 || depth == 8 || depth == 24 || depth == 32;
        const uint64_t rowBytes = !known ? 0 : depth == 1 ? (width + 7) / 8 : static_cast<uint64_t>(width) * (depth / 8);
        // Rows are stored with an even byte count: 5 pixels of 24 bits take 15 bytes, padded to
        // 16.
        const uint64_t padded = rowBytes + (rowBytes & 1);
        const bool encoded = type == 2;
        // Plain rows must be in the file; three encoded bytes give at most 256.
        if (known && padded * height > (encoded ? (rd.Left() / 3 + 1) * 256 : rd.Left())) return fmt::kReadFailed;
        const FileFormatResult made = fmt::NewSurface(slot, width, height);
        if (made != fmt::kOk) return made;
        CSurfaceData* s = *slot;

        // Palette as B, G, R; without a colour map small depths use a grey ramp.
        std::vector<uint8_t> palette;
        if (mapType == 1) {
            // The map is three planes, reds, then greens, then blues. With 768 bytes the greens
            // start at 256 and the blues at 512; the plane offsets use the stored length even when
            // n is cut below.
            const uint8_t* map = rd.Take(mapLength);
            if (!map) return fmt::kReadFailed;
            size_t n = mapLength / 3;
            if (depth <= 8) n = std::min<size_t>(n, size_t{1} << depth);
            palette.resize(3 * n);
            for (size_t j = 0; j < n; ++j) {
                palette[3 * j] = map[2 * (mapLength / 3) + j];
                palette[3 * j + 1] = map[mapLength / 3 + j];
                palette[3 * j + 2] = map[j];
            }
        } else if (mapType == 2) {
            // Passed over so that the next read starts at the pixels.
            if (!rd.Skip(mapLength)) return fmt::kReadFailed;
        }
        if (palette.empty() && depth <= 8 && known) {
            // Grey ramp; one-bit files follow the Sun convention of set bits black.
            const size_t n = size_t{1} << depth;
            palette.resize(3 * n);
            for (size_t j = 0; j < n; ++j) {
                // At 1 bit, index 0 gives 255 and index 1 gives 0; at 8 bits the level equals the
                // index.
                const size_t level = depth == 1 ? n - 1 - j : j;
                palette[3 * j] = palette[3 * j + 1] = palette[3 * j + 2] = static_cast<uint8_t>(level * 255 / (n - 1));
            }
        }
        const size_t entries = palette.size() / 3;
        FileFormatResult result = fmt::kOk;
        Reader reader(rd, encoded);
        std::vector<uint8_t> row(known ? static_cast<size_t>(padded) : 0);
        const bool rgbOrder = type == 3;
        progress_.Begin();
        for (int y = 0; known && y < s->height; ++y) {
            progress_.SetProgress(y, s->height);
            // A short file ends in kReadFailed, but the rows decoded so far stay in the surface.
            if (!reader.ReadData(row.data(), row.size())) {
                result = fmt::kReadFailed;
                break;
            }
            uint8_t* out = s->RowPtr(y);
            for (int x = 0; x < s->width; ++x, out += 4) {
                if (depth <= 8) {
                    size_t i = depth == 1 ? (row[x / 8] >> (7 - x % 8)) & 1 : row[static_cast<size_t>(x)];
                    // An index past a short map takes its last colour. The ramp replaces an empty
                    // palette, so entries is at least 1 here.
                    if (i >= entries) i = entries - 1;
                    out[0] = palette[3 * i];
                    out[1] = palette[3 * i + 1];
                    out[2] = palette[3 * i + 2];
                    out[3] = 255;
                } else if (depth == 24) {
                    const uint8_t* p = &row[3 * static_cast<size_t>(x)];
                    out[0] = rgbOrder ? p[2] : p[0];
                    out[1] = p[1];
                    out[2] = rgbOrder ? p[0] : p[2];
                    out[3] = 255;
                } else {
                    const uint8_t* p = &row[4 * static_cast<size_t>(x)];
                    out[0] = rgbOrder ? p[3] : p[1];
                    out[1] = p[2];
                    out[2] = rgbOrder ? p[1] : p[3];
                    // The leading byte of a 32-bit pixel goes to alpha; the three colours follow
                    // it.
                    out[3] = p[0];
                }
            }
        }
        progress_.End();
        return result;
    } catch (...) {
        return fmt::kReadFailed;
    }
}
