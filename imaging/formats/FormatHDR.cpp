/*
 * Converts between Radiance RGBE files and surfaces of four bytes per pixel in B, G, R, A order,
 * and writes a surface's grey values as C array text. Loading parses the text header, checks the
 * claimed size against the bytes left, then takes one scanline at a time through RGBE and float to
 * 8 bits. Saving runs the other way: bytes to floats of 0 to 1, to RGBE, to four coded planes. The
 * scanlines have no index, so the header must be read first and the rows in order through the same
 * reader.
 */
#include "imaging/formats/FormatHDR.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "imaging/core/SurfaceData.h"

namespace {

// One line of at most 256 characters with its line feed; false at the end of
// the data or without a line feed in time.
bool ReadLine(fmt::ByteReader& rd, std::string& line) {
    line.clear();
    while (line.size() < 256) {
        const int c = rd.Byte();
        if (c < 0) return false;
        line += static_cast<char>(c);
        if (c == '\n') return true;
    }
    return false;
}

}  // namespace

// The flags in info tell a value found in the file from a default. A FORMAT line must come before
// the blank line that ends the variables, and the resolution line must follow directly after it.
bool CFormat_HDR::ReadHeader(fmt::ByteReader& rd, HeaderInfo& info, int& width, int& height) {
    info = HeaderInfo{};
    std::string line;
    if (!ReadLine(rd, line) || line.compare(0, 2, "#?") != 0) return false;
    info.flags |= 1;
    // ReadLine has kept the line feed, so a delimiter is found at the latest there. For
    // "#?RADIANCE\n" end is 10 and 8 characters are taken; longer names are cut to 15.
    const size_t end = line.find_first_of(" \t\r\n", 2);
    info.programType = line.substr(2, std::min<size_t>(end == std::string::npos ? line.size() - 2 : end - 2, 15));
    bool format = false;
    for (;;) {
        if (!ReadLine(rd, line)) return false;
        // Indexing line[0] is valid even for a blank line, because a successful ReadLine leaves at
        // least the line feed in it.
        if (line[0] == '\0' || line[0] == '\n') break;
        if (line.compare(0, 2, "# ") == 0) {
            info.flags |= 2;
            info.comment = line.substr(0, 255);
        } else if (line == "FORMAT=32-bit_rle_rgbe\n") {
            format = true;
        } else if (line.compare(0, 6, "GAMMA=") == 0) {
            info.gamma = std::strtof(line.c_str() + 6, nullptr);
            info.flags |= 4;
        } else if (line.compare(0, 9, "EXPOSURE=") == 0) {
            info.exposure = std::strtof(line.c_str() + 9, nullptr);
            info.flags |= 8;
        }
    }
    if (!format || !ReadLine(rd, line)) return false;
    int a = 0, b = 0;
    if (std::sscanf(line.c_str(), "-Y %d +X %d", &a, &b) != 2 && std::sscanf(line.c_str(), "+X %d +Y %d", &a, &b) != 2)
        return false;
    height = a;  // the first number counts the scanlines in both forms
    width = b;
    return width > 0 && height > 0;
}

// The mantissa bytes are fractions of 256 and the exponent is biased by 128, which together give
// the 136. Bytes 128, 64, 0 with exponent 129 scale by 2^-7 to 1.0, 0.5 and 0, then by 179 /
// exposure. The exposure must not be 0; Load sees to that. An exponent byte of 0 means black
// whatever the mantissas hold.
void CFormat_HDR::RGBEToFloat(const uint8_t* p, float exposure, float* rgb) {
    if (p[3] == 0) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    const double f = std::ldexp(1.0, p[3] - 136) * 179.0 / exposure;
    for (int i = 0; i < 3; ++i) rgb[i] = static_cast<float>(p[i] * f);
}

// The largest component sets the exponent shared by all three. For 1.0, frexp gives m = 0.5 and e
// = 1, so scale is 128 and the stored bytes are 128 and exponent 129, which RGBEToFloat turns back
// into 1.0 before its 179 factor. Components are expected to be non-negative, as Save supplies
// them.
void CFormat_HDR::FloatToRGBE(const float* rgb, uint8_t* out) {
    const float v = std::max(rgb[0], std::max(rgb[1], rgb[2]));
    // Written as a negated comparison so that a NaN maximum also ends up as black. It also keeps
    // the division by v below away from zero.
    if (!(v >= 1e-32f)) {
        std::memset(out, 0, 4);
        return;
    }
    int e;
    const float m = std::frexp(v, &e);
    const float scale = m * 256.0f / v;
    for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>(rgb[i] * scale);
    out[3] = static_cast<uint8_t>(e + 128);
}

// Divides out the factor 179 that RGBEToFloat put in, so with exposure 1 a stored 1.0 becomes 255.
// Brighter values are clipped, not compressed; 89.5 gives 0.5 and rounds to 128.
void CFormat_HDR::ToneMapPixel(const float* rgb, uint8_t* bgra) {
    const float top = std::max(rgb[0], std::max(rgb[1], rgb[2]));
    if (!(top >= 1e-32f)) {
        bgra[0] = bgra[1] = bgra[2] = 0;
    } else {
        for (int i = 0; i < 3; ++i) {
            const float v = std::min(rgb[i] / 179.0f, 1.0f);
            bgra[2 - i] = static_cast<uint8_t>(v * 255 + 0.5f);
        }
    }
    bgra[3] = 255;
}

// Decides for each scanline whether it is flat or coded by planes, so both kinds may occur in one
// picture. False means that the data ended or a count did not fit, and rgb may then be partly
// filled.
bool CFormat_HDR::ReadPixelsRLE(fmt::ByteReader& rd, int width, float exposure, float* rgb) {
    auto flat = [&](int from) {
        for (int x = from; x < width; ++x) {
            const uint8_t* p = rd.Take(4);
            if (!p) return false;
            RGBEToFloat(p, exposure, rgb + 3 * x);
        }
        return true;
    };
    if (width < 8 || width > 32767) return flat(0);
    const uint8_t* head = rd.Take(4);
    if (!head) return false;
    // Without the 2, 2 marker and a clear top bit these four bytes are already the first pixel, so
    // flat reading goes on from pixel 1.
    if (head[0] != 2 || head[1] != 2 || (head[2] & 0x80)) {
        RGBEToFloat(head, exposure, rgb);
        return flat(1);
    }
    if (((head[2] << 8) | head[3]) != width) return false;
    std::vector<uint8_t> planes(4 * static_cast<size_t>(width));
    for (int p = 0; p < 4; ++p) {
        uint8_t* plane = planes.data() + static_cast<size_t>(p) * width;
        int at = 0;
        while (at < width) {
            const uint8_t* pair = rd.Take(2);
            if (!pair) return false;
            int count = pair[0];
            // Counts above 128 are runs: 131 repeats the next byte 3 times. Counts from 1 to 128
            // are literals, and the second byte of the pair is already the first of them.
            if (count > 128) {
                count -= 128;
                if (count > width - at) return false;
                std::memset(plane + at, pair[1], static_cast<size_t>(count));
                at += count;
            } else {
                // A count of 0 has to be refused here, since count - 1 would turn into a huge size
                // in the calls below.
                if (count == 0 || count > width - at) return false;
                plane[at++] = pair[1];
                const uint8_t* rest = rd.Take(static_cast<size_t>(count - 1));
                if (!rest) return false;
                std::memcpy(plane + at, rest, static_cast<size_t>(count - 1));
                at += count - 1;
            }
        }
    }
    // The planes hold all R, then all G, B and exponent bytes of the row, so a pixel can be put
    // together only after the fourth plane is decoded.
    for (int x = 0; x < width; ++x) {
        const uint8_t q[4] = {planes[static_cast<size_t>(x)], planes[static_cast<size_t>(width + x)],
                              planes[static_cast<size_t>(2 * width + x)], planes[static_cast<size_t>(3 * width + x)]};
        RGBEToFloat(q, exposure, rgb + 3 * x);
    }
    return true;
}

void CFormat_HDR::WriteBytesRLE(const uint8_t* data, int n, std::vector<uint8_t>& out) {
    constexpr int kMinRun = 4;
    int cur = 0;
    while (cur < n) {
        int beg = cur, run = 0, old = 0;
        // Looks for the next run worth coding. On leaving, beg is the start of the last run
        // examined, run its length and old the length of the one before; with no long run left,
        // beg reaches n. The cap of 127 keeps 128 + run within a byte, and the rest of a longer
        // run is found in the next round.
        while (run < kMinRun && beg < n) {
            beg += run;
            old = run;
            run = 1;
            while (beg + run < n && run < 127 && data[beg + run] == data[beg]) ++run;
        }
        // When everything before the long run is itself one short run, two bytes code it. For A A
        // A B B B B this writes 131 A and then 132 B, 4 bytes instead of 6.
        if (old > 1 && old == beg - cur) {
            out.push_back(static_cast<uint8_t>(128 + old));
            out.push_back(data[cur]);
            cur = beg;
        }
        while (cur < beg) {
            const int k = std::min(beg - cur, 128);
            out.push_back(static_cast<uint8_t>(k));
            out.insert(out.end(), data + cur, data + cur + k);
            cur += k;
        }
        if (run >= kMinRun) {
            out.push_back(static_cast<uint8_t>(128 + run));
            out.push_back(data[beg]);
            cur += run;
        }
    }
}

// The size test ahead of NewSurface keeps a damaged header from allocating a huge surface. Four
// planes at two bytes per 127 pixels make 8 bytes, or just under 16 pixels a byte, hence the
// factor 16. If a scanline fails, the rows decoded so far stay in the surface although an error is
// returned.
FileFormatResult CFormat_HDR::Load(CSurfaceData** slot, const std::string& path) {
    try {
        std::vector<uint8_t> file;
        const FileFormatResult rc = fmt::ReadWholeFile(path, file);
        if (rc != fmt::kOk) return rc == fmt::kNoMemory ? rc : fmt::kOpenFailed;
        fmt::ByteReader rd(file.data(), file.size());
        HeaderInfo info;
        int width = 0, height = 0;
        if (!ReadHeader(rd, info, width, height)) return fmt::kDecodeFailed;
        // Coded scanlines hold at most 127 pixels of a plane in two bytes.
        if (static_cast<uint64_t>(height) * 4 > rd.Left() + 4 ||
            static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > rd.Left() * 16ull + 64)
            return fmt::kDecodeFailed;
        // A zero, negative or non-finite exposure is replaced by 1 because RGBEToFloat divides by
        // it.
        const float exposure = std::isfinite(info.exposure) && info.exposure > 0 ? info.exposure : 1.0f;
        const FileFormatResult made = fmt::NewSurface(slot, width, height);
        if (made != fmt::kOk) return made;
        CSurfaceData* s = *slot;
        std::vector<float> rgb(3 * static_cast<size_t>(width));
        FileFormatResult result = fmt::kOk;
        progress_.Begin();
        for (int y = 0; y < height; ++y) {
            progress_.SetProgress(y, height);
            if (!ReadPixelsRLE(rd, width, exposure, rgb.data())) {
                result = fmt::kDecodeFailed;
                break;
            }
            uint8_t* out = s->RowPtr(y);
            for (int x = 0; x < width; ++x) ToneMapPixel(&rgb[3 * static_cast<size_t>(x)], out + 4 * x);
        }
        progress_.End();
        return result;
    } catch (...) {
        return fmt::kDecodeFailed;
    }
}

// Alpha is not stored. The depth must be 4 because the rows are read as B, G, R, A bytes.
FileFormatResult CFormat_HDR::Save(CSurfaceData** slot, const std::string& path) {
    try {
        if (!slot || !*slot || (*slot)->depth != 4) return fmt::kWriteFailed;
        const CSurfaceData* s = *slot;
        fmt::OutputFile out;
        if (!out.Open(path)) return fmt::kOpenFailed;
        char line[128];
        std::string head = "#?RADIANCE\n# Made with 3DMireloZUV 1.0\nFORMAT=32-bit_rle_rgbe\n";
        // The first line feed pair ends the variables, as ReadHeader expects, and the height goes
        // before the width.
        std::snprintf(line, sizeof line, "EXPOSURE=%f\n\n-Y %d +X %d\n", 1.0, s->height, s->width);
        head += line;
        bool ok = out.Write(head.data(), head.size());
        const int w = s->width;
        std::vector<uint8_t> rgbe(4 * static_cast<size_t>(w)), planes(4 * static_cast<size_t>(w)), coded;
        progress_.Begin();
        for (int y = 0; y < s->height && ok; ++y) {
            progress_.SetProgress(y, s->height);
            const uint8_t* in = s->RowPtr(y);
            for (int x = 0; x < w; ++x) {
                const float f[3] = {in[4 * x + 2] / 255.0f, in[4 * x + 1] / 255.0f, in[4 * x] / 255.0f};
                FloatToRGBE(f, &rgbe[4 * static_cast<size_t>(x)]);
            }
            coded.clear();
            // The same limits as in ReadPixelsRLE, which reads such widths as flat pixels without
            // looking for a marker.
            if (w < 8 || w > 32767) {
                coded = rgbe;
            } else {
                // The scanline marker and the width, high byte first: 640 is written as 2, 2, 2,
                // 128. The limit of 32767 keeps the top bit of the third byte clear, by which the
                // reader tells coded rows from flat ones.
                coded = {2, 2, static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w & 0xFF)};
                for (int p = 0; p < 4; ++p) {
                    for (int x = 0; x < w; ++x)
                        planes[static_cast<size_t>(p * w + x)] = rgbe[4 * static_cast<size_t>(x) + static_cast<size_t>(p)];
                    WriteBytesRLE(planes.data() + static_cast<size_t>(p) * w, w, coded);
                }
            }
            ok = out.Write(coded.data(), coded.size());
        }
        progress_.End();
        return out.Commit(ok) ? fmt::kOk : fmt::kWriteFailed;
    } catch (...) {
        return fmt::kWriteFailed;
    }
}

// Writes neither width nor height, so a user of the array has to know them. Every value, the last
// included, is followed by a comma.
FileFormatResult CFormat_H::Save(CSurfaceData** slot, const std::string& path) {
    try {
        if (!slot || !*slot || (*slot)->depth != 4) return fmt::kWriteFailed;
        const CSurfaceData* s = *slot;
        fmt::OutputFile out;
        if (!out.Open(path)) return fmt::kOpenFailed;
        std::string text = "array[] = { \n";
        bool ok = true;
        long count = 0;
        progress_.Begin();
        for (int y = 0; y < s->height && ok; ++y) {
            progress_.SetProgress(y, s->height);
            const uint8_t* in = s->RowPtr(y);
            for (int x = 0; x < s->width; ++x) {
                text += std::to_string(Luma(in + 4 * x));
                text += ',';
                // The count runs on across rows, so the line breaks come every 20 values and do
                // not mark the picture's scanlines.
                if (++count % 20 == 0) text += '\n';
            }
            // Text is passed on after a row once it exceeds 64 KiB, which bounds the memory for
            // tall pictures; the remainder goes out with the closing brace.
            if (text.size() > (1u << 16)) {
                ok = out.Write(text.data(), text.size());
                text.clear();
            }
        }
        progress_.End();
        text += " }; \n";
        if (ok) ok = out.Write(text.data(), text.size());
        return out.Commit(ok) ? fmt::kOk : fmt::kWriteFailed;
    } catch (...) {
        return fmt::kWriteFailed;
    }
}
