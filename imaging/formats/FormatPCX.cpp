/*
 * Reads PCX files into 4-byte surfaces and writes surfaces as run-length coded 24-bit PCX. Load
 * holds the whole file in memory, checks the 128-byte header against the file's length, then has
 * one RunReader expand a line at a time, which is turned into B, G, R, 255 pixels. Three planes of
 * 8 bits are read as colour, and other layouts go through the palette in the last 768 bytes. Save
 * splits each row into red, green and blue planes, codes them with EncodePlane and writes through
 * an OutputFile, so a failed save leaves the target untouched.
 */
#include "imaging/formats/FormatPCX.h"

#include <vector>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"

namespace {

// Run-length decoder over a byte range; a run may continue into the next line.
class RunReader {
public:
    RunReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Fills n bytes; false when the data ends first.
    bool Fill(uint8_t* out, size_t n) {
        size_t done = 0;
        while (done < n) {
            // What is left of a run is used before new data is read, and it survives between
            // calls. If the bytes 197, 16 arrive with 3 bytes still to fill, three 16s go out now
            // and the other two open the next line.
            if (left_ > 0) {
                const size_t k = std::min<size_t>(left_, n - done);
                std::fill(out + done, out + done + k, value_);
                left_ -= k;
                done += k;
                continue;
            }
            if (pos_ >= size_) return false;
            const uint8_t b = data_[pos_++];
            if (b >= 192) {
                if (pos_ >= size_) return false;
                // The count is 0 to 63. A count of 0 still uses up its value byte but puts nothing
                // out.
                left_ = b - 192u;
                value_ = data_[pos_++];
            } else {
                out[done++] = b;
            }
        }
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    size_t left_ = 0;
    uint8_t value_ = 0;
};

void EncodePlane(const uint8_t* in, size_t n, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < n) {
        const uint8_t b = in[i];
        size_t run = 1;
        while (i + run < n && run < 63 && in[i + run] == b) ++run;
        // A single byte below 192 stands for itself; a larger one would read as a count, so 200 is
        // coded as 193, 200. Runs stop at 63 because 192 + 63 = 255 fills the byte: seventy 7s
        // become 255, 7, 199, 7.
        if (run == 1 && b < 192) {
            out.push_back(b);
        } else {
            out.push_back(static_cast<uint8_t>(192 + run));
            out.push_back(b);
        }
        i += run;
    }
}

}  // namespace

FileFormatResult CFormat_PCX::Load(CSurfaceData** slot, const std::string& path) {
    try {
        std::vector<uint8_t> file;
        const FileFormatResult rc = fmt::ReadWholeFile(path, file);
        if (rc != fmt::kOk) return rc == fmt::kNoMemory ? rc : fmt::kOpenFailed;
        if (file.size() < 128 || file[1] != 5) return fmt::kOpenFailed;
        const uint8_t* h = file.data();
        const int bits = h[3];
        // Both edges are inclusive, hence the + 1: 0 to 639 is 640 wide. Signed 64-bit arithmetic
        // makes reversed edges come out as 0 or less, which is refused below.
        const int64_t width = static_cast<int64_t>(fmt::Le16(h + 8)) - fmt::Le16(h + 4) + 1;
        const int64_t height = static_cast<int64_t>(fmt::Le16(h + 10)) - fmt::Le16(h + 6) + 1;
        const int planes = h[65];
        const size_t bpl = fmt::Le16(h + 66);
        if (width <= 0 || height <= 0 || planes == 0) return fmt::kReadFailed;
        const bool rgb = bits * planes == 24 && planes == 3;
        // Plane lines are the header's bytes per line (even for odd widths).
        if (rgb && bpl < static_cast<size_t>(width)) return fmt::kReadFailed;
        size_t dataEnd = file.size();
        const uint8_t* palette = nullptr;
        if (!rgb) {
            if (file.size() < 128 + 768) return fmt::kReadFailed;
            // In a file of 10000 bytes the palette starts at 9232. If byte 9231 is the 0x0C
            // marker, the pixel data ends before it, so the marker is not decoded as a pixel.
            palette = file.data() + file.size() - 768;
            dataEnd = file.size() - 768;
            if (dataEnd > 128 && file[dataEnd - 1] == 0x0C) --dataEnd;
        }
        // An indexed line is at least as long as the width, so the palette loop below stays inside
        // it even if the header's bytes per line are fewer.
        const size_t lineBytes = std::max<size_t>(bpl * static_cast<size_t>(planes), rgb ? 0 : static_cast<size_t>(width));
        // Two coded bytes give at most 63: the lines must fit in what the file holds.
        if (static_cast<uint64_t>(lineBytes) * static_cast<uint64_t>(height) > (dataEnd - 128) * 32ull + 64)
            return fmt::kReadFailed;
        const FileFormatResult made = fmt::NewSurface(slot, width, height);
        if (made != fmt::kOk) return made;
        CSurfaceData* s = *slot;
        const int w = s->width, hgt = s->height;
        std::vector<uint8_t> line(lineBytes + 3 * static_cast<size_t>(w), 0);
        RunReader runs(file.data() + 128, dataEnd - 128);
        FileFormatResult result = fmt::kOk;
        progress_.Begin();
        for (int y = 0; y < hgt; ++y) {
            progress_.SetProgress(rgb ? y * 3 : y, rgb ? hgt * 3 : hgt);
            if (!runs.Fill(line.data(), lineBytes)) {
                // The rows decoded so far stay in the surface in *slot, although the result is a
                // failure.
                result = fmt::kReadFailed;
                break;
            }
            uint8_t* out = s->RowPtr(y);
            if (rgb) {
                for (int x = 0; x < w; ++x, out += 4) {
                    out[2] = line[static_cast<size_t>(x)];
                    out[1] = line[bpl + static_cast<size_t>(x)];
                    out[0] = line[2 * bpl + static_cast<size_t>(x)];
                    out[3] = 255;
                }
            } else {
                for (int x = 0; x < w; ++x, out += 4) {
                    const uint8_t* e = palette + 3 * line[static_cast<size_t>(x)];
                    out[0] = e[2];
                    out[1] = e[1];
                    out[2] = e[0];
                    out[3] = 255;
                }
            }
        }
        progress_.End();
        return result;
    } catch (...) {
        return fmt::kReadFailed;
    }
}

FileFormatResult CFormat_PCX::Save(CSurfaceData** slot, const std::string& path) {
    try {
        if (!slot || !*slot || (*slot)->depth != 4) return fmt::kWriteFailed;
        const CSurfaceData* s = *slot;
        // The header stores the sizes in 16-bit fields.
        if (s->width > 65535 || s->height > 65535) return fmt::kWriteFailed;
        fmt::OutputFile out;
        if (!out.Open(path)) return fmt::kOpenFailed;
        // Lines are padded to an even length, so a width of 5 gives 6. The padding byte stays 0,
        // since the pixel loop does not write to it.
        const size_t bpl = static_cast<size_t>((s->width + 1) & ~1);
        std::vector<uint8_t> head(128, 0);
        head[0] = 0x0A;
        head[1] = 5;
        head[2] = 1;
        head[3] = 8;
        auto put16 = [&](size_t at, uint32_t v) {
            head[at] = static_cast<uint8_t>(v);
            head[at + 1] = static_cast<uint8_t>(v >> 8);
        };
        // The first edges stay 0 and the last ones are inclusive, so Load gets the same width and
        // height back.
        put16(8, static_cast<uint32_t>(s->width - 1));
        put16(10, static_cast<uint32_t>(s->height - 1));
        put16(12, 75);
        put16(14, 75);
        head[65] = 3;
        put16(66, static_cast<uint32_t>(bpl));
        put16(68, 1);
        put16(70, static_cast<uint32_t>(s->width));
        put16(72, static_cast<uint32_t>(s->height));
        bool ok = out.Write(head.data(), head.size());
        std::vector<uint8_t> planes(3 * bpl, 0), coded;
        // Room for the worst case, where each of the 3 * bpl bytes takes two.
        coded.reserve(6 * bpl + 16);
        progress_.Begin();
        for (int y = 0; y < s->height && ok; ++y) {
            progress_.SetProgress(y, s->height);
            const uint8_t* in = s->RowPtr(y);
            for (int x = 0; x < s->width; ++x) {
                planes[static_cast<size_t>(x)] = in[4 * x + 2];
                planes[bpl + static_cast<size_t>(x)] = in[4 * x + 1];
                planes[2 * bpl + static_cast<size_t>(x)] = in[4 * x];
            }
            coded.clear();
            // Each plane is coded on its own, so no run crosses from one plane or row into the
            // next.
            for (int p = 0; p < 3; ++p) EncodePlane(planes.data() + p * bpl, bpl, coded);
            ok = out.Write(coded.data(), coded.size());
        }
        progress_.End();
        // If a write failed, ok is false, and Commit deletes the temporary file instead of
        // renaming it.
        return out.Commit(ok) ? fmt::kOk : fmt::kWriteFailed;
    } catch (...) {
        return fmt::kWriteFailed;
    }
}
