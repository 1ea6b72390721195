#include "imaging/formats/FormatPNM.h"

#include <vector>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"

namespace {

// Text numbers: '#' starts a comment to the end of the line; everything up to a
// digit is skipped; the character after the digits is consumed.
class TextReader {
public:
    explicit TextReader(fmt::ByteReader& rd) : rd_(rd) {}
    // -1 at the end of the file or for a number beyond 32 bits.
    int64_t Number(bool oneDigit = false) {
        int c = SkipToDigit();
        if (c < 0) return -1;
        int64_t v = c - '0';
        if (oneDigit) return v;
        for (;;) {
            c = rd_.Byte();
            if (c < '0' || c > '9') break;
            v = v * 10 + (c - '0');
            if (v > 0xFFFFFFFFll) return -1;
        }
        return v;
    }

private:
    int SkipToDigit() {
        for (;;) {
            int c = rd_.Byte();
            if (c < 0) return -1;
            if (c == '#') {
                do c = rd_.Byte();
                while (c >= 0 && c != '\n' && c != '\r');
                if (c < 0) return -1;
                continue;
            }
            if (c >= '0' && c <= '9') return c;
        }
    }
    fmt::ByteReader& rd_;
};

inline uint8_t Scale(int64_t v, int64_t maxValue) {
    if (v >= maxValue) return 255;
    return static_cast<uint8_t>(v * 255 / maxValue);
}

}  // namespace

FileFormatResult CFormat_PNM::Load(CSurfaceData** slot, const std::string& path) {
    try {
        std::vector<uint8_t> file;
        const FileFormatResult rc = fmt::ReadWholeFile(path, file);
        if (rc != fmt::kOk) return rc == fmt::kNoMemory ? rc : fmt::kOpenFailed;
        if (file.size() < 2 || file[0] != 'P' || file[1] < '1' || file[1] > '6') return fmt::kUnsupported;
        const int variant = file[1] - '0';
        fmt::ByteReader rd(file.data(), file.size());
        rd.Seek(2);
        TextReader text(rd);
        const int64_t width = text.Number(), height = text.Number();
        if (width <= 0 || height <= 0) return fmt::kReadFailed;
        int64_t maxValue = 1;
        if (variant != 1 && variant != 4) {
            maxValue = text.Number();
            if (maxValue <= 0 || maxValue > 65535) return fmt::kReadFailed;
        }
        // Binary variants must hold their rows before a surface is made for them.
        const int64_t sampleBytes = maxValue > 255 ? 2 : 1;
        const int64_t rowBytes = variant == 4 ? (width + 7) / 8
                                 : variant == 5 ? width * sampleBytes
                                 : variant == 6 ? width * 3 * sampleBytes
                                                : 0;
        if (rowBytes > 0 && (rowBytes > static_cast<int64_t>(file.size()) ||
                             height > static_cast<int64_t>(rd.Left()) / rowBytes + 1))
            return fmt::kReadFailed;
        // Every text sample takes at least one byte.
        if (variant <= 3 && width > static_cast<int64_t>(file.size()) / height) return fmt::kReadFailed;
        const FileFormatResult made = fmt::NewSurface(slot, width, height);
        if (made != fmt::kOk) return made;
        CSurfaceData* s = *slot;
        const int w = s->width, h = s->height;
        FileFormatResult result = fmt::kOk;
        auto sample = [&](int64_t& v) -> bool {
            if (variant <= 3) {
                v = text.Number();
                return v >= 0;
            }
            const uint8_t* p = rd.Take(static_cast<size_t>(sampleBytes));
            if (!p) return false;
            v = sampleBytes == 2 ? (p[0] << 8 | p[1]) : p[0];
            return true;
        };
        progress_.Begin();
        for (int y = 0; y < h && result == fmt::kOk; ++y) {
            progress_.SetProgress(y, h);
            uint8_t* out = s->RowPtr(y);
            switch (variant) {
            case 1:
                for (int x = 0; x < w; ++x) {
                    const int64_t d = text.Number(true);
                    if (d < 0) {
                        result = fmt::kReadFailed;
                        break;
                    }
                    const uint8_t v = d ? 0 : 255;
                    out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = v;
                    out[4 * x + 3] = 255;
                }
                break;
            case 4: {
                const uint8_t* row = rd.Take(static_cast<size_t>(rowBytes));
                if (!row) {
                    result = fmt::kReadFailed;
                    break;
                }
                for (int x = 0; x < w; ++x) {
                    const uint8_t v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
                    out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = v;
                    out[4 * x + 3] = 255;
                }
                break;
            }
            case 2:
            case 5:
                for (int x = 0; x < w; ++x) {
                    int64_t v;
                    if (!sample(v)) {
                        result = fmt::kReadFailed;
                        break;
                    }
                    out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = Scale(v, maxValue);
                    out[4 * x + 3] = 255;
                }
                break;
            default:
                for (int x = 0; x < w; ++x) {
                    int64_t r, g, b;
                    if (!sample(r) || !sample(g) || !sample(b)) {
                        result = fmt::kReadFailed;
                        break;
                    }
                    out[4 * x] = Scale(b, maxValue);
                    out[4 * x + 1] = Scale(g, maxValue);
                    out[4 * x + 2] = Scale(r, maxValue);
                    out[4 * x + 3] = 255;
                }
                break;
            }
        }
        progress_.End();
        return result;
    } catch (...) {
        return fmt::kReadFailed;
    }
}
