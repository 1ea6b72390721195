/*
 * Reads the six netpbm variants, P1 to P6, into a surface of opaque B, G, R, A pixels. Load checks
 * the header, and whether the file can hold the declared raster, before it makes a surface and
 * fills it from the top. TextReader takes its digits from the same FileBytes that hands out binary
 * rows, so text and binary parts share one position in the file. P6 rows with a maximum of 255 go
 * to the workers in blocks when all are present; the rest is decoded row by row.
 */
#include "imaging/formats/FormatPNM.h"

#include <sys/stat.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/core/RowBands.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"

namespace {

// The file read as it is used, a buffer at a time, never whole: Byte() and
// Take(n) as fmt::ByteReader has them, Left() from the file's size.
class FileBytes {
public:
    FileBytes(std::FILE* f, size_t size) : f_(f), size_(size) {}
    size_t Left() const { return size_ - used_; }
    int Byte() {
        if (pos_ == end_ && !Fill(1)) return -1;
        ++used_;
        return buf_[pos_++];
    }
    // The next n bytes, valid until the next call; null when the file has fewer.
    const uint8_t* Take(size_t n) {
        // Tested first, so the buffer never grows for bytes the file does not have. A failed Take
        // consumes nothing: the same bytes can still be read in smaller pieces.
        if (n > Left()) return nullptr;
        if (end_ - pos_ < n && !Fill(n)) return nullptr;
        const uint8_t* p = buf_.data() + pos_;
        pos_ += n;
        used_ += n;
        return p;
    }

private:
    static constexpr size_t kChunk = 1 << 16;
    // Keeps the unread bytes and reads until at least n are held.
    bool Fill(size_t n) {
        const size_t rest = end_ - pos_;
        // Moving the rest to the front overwrites what an earlier Take returned, which is why that
        // pointer is so short-lived.
        if (rest && pos_) std::memmove(buf_.data(), buf_.data() + pos_, rest);
        pos_ = 0;
        end_ = rest;
        if (buf_.size() < std::max(n, kChunk)) buf_.resize(std::max(n, kChunk));
        while (end_ < n) {
            const size_t got = std::fread(buf_.data() + end_, 1, buf_.size() - end_, f_);
            if (got == 0) return false;
            end_ += got;
        }
        return true;
    }
    std::FILE* f_;
    size_t size_;
    size_t used_ = 0;
    std::vector<uint8_t> buf_;
    size_t pos_ = 0, end_ = 0;
};

// Text numbers: '#' starts a comment to the end of the line; everything up to a
// digit is skipped; the character after the digits is consumed.
class TextReader {
public:
    explicit TextReader(FileBytes& rd) : rd_(rd) {}
    // -1 at the end of the file or for a number beyond 32 bits.
    int64_t Number(bool oneDigit = false) {
        int c = SkipToDigit();
        if (c < 0) return -1;
        int64_t v = c - '0';
        // P1 samples may stand without spaces: 1011 is four pixels, so the next character must
        // stay unread.
        if (oneDigit) return v;
        for (;;) {
            // The character that ends the last header number is the single whitespace before a
            // binary raster, so the next Take starts exactly at the first sample.
            c = rd_.Byte();
            if (c < '0' || c > '9') break;
            v = v * 10 + (c - '0');
            // Checked after each digit, so v never exceeds 42949672959 and cannot overflow 64
            // bits, however many digits follow.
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
    FileBytes& rd_;
};

// v x 255 / maxValue for every sample below maxValue; maxValue and above give 255.
class ScaleTable {
public:
    // With maxValue 100, sample 50 gives 50 x 255 / 100 = 127, rounded down. With 255 each entry
    // equals its index, which is why such colour rows can skip the table.
    explicit ScaleTable(int64_t maxValue) : table_(static_cast<size_t>(maxValue)) {
        for (int64_t v = 0; v < maxValue; ++v) table_[static_cast<size_t>(v)] = static_cast<uint8_t>(v * 255 / maxValue);
    }
    uint8_t operator()(int64_t v) const { return v < static_cast<int64_t>(table_.size()) ? table_[static_cast<size_t>(v)] : 255; }

private:
    std::vector<uint8_t> table_;
};

#if defined(__x86_64__) && defined(__GNUC__)
// Four pixels a shuffle; reads 16 bytes, so it stops 6 pixels before the end.
__attribute__((target("ssse3"))) int RgbToPixelsSsse3(const uint8_t* row, uint8_t* out, int w) {
    // Index -1 yields a zero byte, into which opaque then puts alpha 255.
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    // 16 bytes reach into a sixth pixel, hence the 6. For w = 10 the loop runs at x = 0 and x = 4
    // and returns 8; RgbToPixels finishes pixels 8 and 9.
    for (; x + 6 <= w; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_or_si128(_mm_shuffle_epi8(v, order), opaque));
    }
    return x;
}
// The function above contains SSSE3 code whatever the build targets, so it may be called only when
// this is true.
const bool kHaveSsse3 = __builtin_cpu_supports("ssse3");
#endif

// Full-range R, G, B samples into B, G, R, A pixels, opaque.
void RgbToPixels(const uint8_t* row, uint8_t* out, int w) {
    int x = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (kHaveSsse3) x = RgbToPixelsSsse3(row, out, w);
#endif
    row += 3 * x;
    out += 4 * x;
    for (; x < w; ++x, row += 3, out += 4) {
        out[0] = row[2];
        out[1] = row[1];
        out[2] = row[0];
        out[3] = 255;
    }
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

FileFormatResult CFormat_PNM::Load(CSurfaceData** slot, const std::string& path) {
    try {
        const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
        if (!file) return fmt::kOpenFailed;
        struct stat st {};
        // Left() and the raster checks rest on the file's size, so pipes and devices are refused,
        // as are files over 2 GiB.
        if (fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
            static_cast<uint64_t>(st.st_size) > (1ull << 31))
            return fmt::kOpenFailed;
        const auto fileSize = static_cast<size_t>(st.st_size);
        FileBytes rd(file.get(), fileSize);
        const int magic = rd.Byte(), digit = rd.Byte();
        if (magic != 'P' || digit < '1' || digit > '6') return fmt::kUnsupported;
        const int variant = digit - '0';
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
        // P4 pads each row to whole bytes: 10 pixels take (10 + 7) / 8 = 2. Text variants give 0
        // and skip the check that follows.
        const int64_t rowBytes = variant == 4 ? (width + 7) / 8
                                 : variant == 5 ? width * sampleBytes
                                 : variant == 6 ? width * 3 * sampleBytes
                                                : 0;
        // Dividing keeps large dimensions from overflowing. The + 1 admits a file that lacks part
        // of its last row: with 300 bytes a row and 650 left, height 3 passes, and the third row
        // then ends in kReadFailed with the first two already in the surface.
        if (rowBytes > 0 && (rowBytes > static_cast<int64_t>(fileSize) ||
                             height > static_cast<int64_t>(rd.Left()) / rowBytes + 1))
            return fmt::kReadFailed;
        // Every text sample takes at least one byte.
        if (variant <= 3 && width > static_cast<int64_t>(fileSize) / height) return fmt::kReadFailed;
        const FileFormatResult made = fmt::NewSurface(slot, width, height);
        if (made != fmt::kOk) return made;
        CSurfaceData* s = *slot;
        const int w = s->width, h = s->height;
        FileFormatResult result = fmt::kOk;
        const ScaleTable scale(maxValue);
        auto sample = [&](int64_t& v) -> bool {
            if (variant <= 3) {
                v = text.Number();
                return v >= 0;
            }
            const uint8_t* p = rd.Take(static_cast<size_t>(sampleBytes));
            if (!p) return false;
            // Two-byte samples are big-endian: bytes 1 and 2 give 258.
            v = sampleBytes == 2 ? (p[0] << 8 | p[1]) : p[0];
            return true;
        };
        progress_.Begin();
        int y = 0;
        if (variant == 6 && maxValue == 255 && rd.Left() / static_cast<size_t>(rowBytes) >= static_cast<size_t>(h)) {
            // Full-range colour rows, all in the file: read a few megabytes at a
            // time and turned into pixels on the workers.
            const int chunk = std::max(1, static_cast<int>((int64_t{4} << 20) / rowBytes));
            for (; y < h; y += chunk) {
                const int n = std::min(chunk, h - y);
                for (int r = 0; r < n; ++r) progress_.SetProgress(y + r, h);
                const uint8_t* rows = rd.Take(static_cast<size_t>(rowBytes) * static_cast<size_t>(n));
                if (!rows) {
                    result = fmt::kReadFailed;
                    break;
                }
                // Each call reads the taken block and writes just the surface rows of its own
                // range. No Take may happen in here, since it could overwrite the block.
                bands::Run(nullptr, 0, n, 0, 0, [&](int a, int b) {
                    for (int r = a; r < b; ++r) RgbToPixels(rows + static_cast<size_t>(r) * rowBytes, s->RowPtr(y + r), w);
                }, bands::Split(int64_t{w} * n));
            }
        }
        // After a complete block loop y is at or past h, so this loop does nothing. A break in a
        // pixel loop leaves only that loop; the test of result is what stops the rows.
        for (; y < h && result == fmt::kOk; ++y) {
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
                    // A set bit is black in P1 and P4, the reverse of the grey variants.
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
                    // The highest bit is the leftmost pixel: x = 10 reads row[1] shifted right by
                    // 5.
                    const uint8_t v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
                    out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = v;
                    out[4 * x + 3] = 255;
                }
                break;
            }
            case 5:
            case 6:
                if (sampleBytes == 1) {
                    // A whole row at once when the file holds it, else sample by sample below.
                    if (const uint8_t* row = rd.Take(static_cast<size_t>(rowBytes))) {
                        if (variant == 6 && maxValue == 255) {
                            RgbToPixels(row, out, w);
                            break;
                        }
                        for (int x = 0; x < w; ++x) {
                            uint8_t* o = out + 4 * x;
                            if (variant == 5) {
                                o[0] = o[1] = o[2] = scale(row[x]);
                            } else {
                                o[0] = scale(row[3 * x + 2]);
                                o[1] = scale(row[3 * x + 1]);
                                o[2] = scale(row[3 * x]);
                            }
                            o[3] = 255;
                        }
                        break;
                    }
                }
                // Two-byte samples and a cut-off last row arrive here. sample() hides whether a
                // value is text or binary, so P5 and P6 can share these loops; in a cut-off row it
                // stores the complete pixels, then reports the failure.
                [[fallthrough]];
            case 2:
            case 3:
                if (variant == 3 || variant == 6) {
                    for (int x = 0; x < w; ++x) {
                        int64_t r, g, b;
                        if (!sample(r) || !sample(g) || !sample(b)) {
                            result = fmt::kReadFailed;
                            break;
                        }
                        out[4 * x] = scale(b);
                        out[4 * x + 1] = scale(g);
                        out[4 * x + 2] = scale(r);
                        out[4 * x + 3] = 255;
                    }
                    break;
                }
                for (int x = 0; x < w; ++x) {
                    int64_t v;
                    if (!sample(v)) {
                        result = fmt::kReadFailed;
                        break;
                    }
                    out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = scale(v);
                    out[4 * x + 3] = 255;
                }
                break;
            }
        }
        progress_.End();
        return result;
    } catch (...) {
        // Running out of memory for the buffer or the scale table also ends here, with the file
        // already closed by its unique_ptr.
        return fmt::kReadFailed;
    }
}
