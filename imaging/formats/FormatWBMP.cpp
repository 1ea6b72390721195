/*
 * Decodes a one-bit-per-pixel image held in memory into a 32-bit surface. Load pulls the type, the
 * fixed header byte, any extension fields, the width and the height from one forward-moving
 * reader, so they must be consumed in that order before the first row is taken. The two static
 * helpers share that reader and return false when it runs dry.
 */
#include "imaging/formats/FormatWBMP.h"

#include <vector>

#include "imaging/core/SurfaceData.h"

bool CFormat_WBMP::ReadMultiByteInt(fmt::ByteReader& rd, uint32_t& value) {
    value = 0;
    for (;;) {
        const int b = rd.Byte();
        if (b < 0) return false;
        // Bytes 0x81 0x00 give 1 * 128 + 0 = 128; longer sequences wrap modulo 2^32.
        value = value * 128 + static_cast<uint32_t>(b & 0x7F);
        if (!(b & 0x80)) return true;
    }
}

bool CFormat_WBMP::SkipExtHeader(fmt::ByteReader& rd) {
    int e;
    do {
        e = rd.Byte();
        if (e < 0) return false;
        if ((e & 0x60) == 0x00) {
            uint32_t ignored;
            if (!ReadMultiByteInt(rd, ignored)) return false;
        } else if ((e & 0x60) == 0x60) {
            // The byte holds both lengths: 0xE3 skips 6 + 3 = 9 bytes, and its bit 7 asks for
            // another round.
            if (!rd.Skip(static_cast<size_t>(((e >> 4) & 7) + (e & 0x0F)))) return false;
        }
    } while (e & 0x80);
    return true;
}

FileFormatResult CFormat_WBMP::Load(CSurfaceData** slot, const std::string& path) {
    try {
        std::vector<uint8_t> file;
        const FileFormatResult rc = fmt::ReadWholeFile(path, file);
        if (rc != fmt::kOk) return rc == fmt::kNoMemory ? rc : fmt::kOpenFailed;
        fmt::ByteReader rd(file.data(), file.size());
        uint32_t type, width, height;
        if (!ReadMultiByteInt(rd, type)) return fmt::kReadFailed;
        if ((type & 0xFFFF) != 0) return fmt::kDecodeFailed;
        const int fixed = rd.Byte();
        if (fixed < 0 || ((fixed & 0x80) && !SkipExtHeader(rd))) return fmt::kReadFailed;
        if (!ReadMultiByteInt(rd, width) || !ReadMultiByteInt(rd, height)) return fmt::kReadFailed;
        // With 16 bits per side, rowBytes * height stays below 2^30, so the size test cannot
        // overflow.
        width &= 0xFFFF;
        height &= 0xFFFF;
        if (width == 0 || height == 0) return fmt::kDecodeFailed;
        const size_t rowBytes = (width + 7) / 8;
        // Testing all rows up front covers each Take below and leaves *slot untouched when the
        // data is short.
        if (rowBytes * height > rd.Left()) return fmt::kReadFailed;
        const FileFormatResult made = fmt::NewSurface(slot, width, height);
        if (made != fmt::kOk) return made;
        CSurfaceData* s = *slot;
        progress_.Begin();
        for (int y = 0; y < s->height; ++y) {
            progress_.SetProgress(y, s->height);
            const uint8_t* row = rd.Take(rowBytes);
            uint8_t* out = s->RowPtr(y);
            for (int x = 0; x < s->width; ++x, out += 4) {
                // White where the bit is set; black (opaque) where it is clear.
                const uint8_t v = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
                out[0] = out[1] = out[2] = v;
                out[3] = 255;
            }
        }
        progress_.End();
        return fmt::kOk;
    } catch (...) {
        return fmt::kReadFailed;
    }
}
