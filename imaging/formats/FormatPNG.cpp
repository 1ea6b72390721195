#include "imaging/formats/FormatPNG.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/core/RowBands.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"
#include "platform/Workers.h"

namespace {

void QuietWarning(png_structp, png_const_charp) {}
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void StreamRead(png_structp png, png_bytep data, size_t length) {
    auto* in = static_cast<std::istream*>(png_get_io_ptr(png));
    if (!in) png_error(png, "Read Error");
    in->read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(length));
    if (static_cast<size_t>(in->gcount()) != length) png_error(png, "Read Error");
}

// Expands one decoded row, held at the start of the surface row, into B, G, R, A
// in place; walking from the right end keeps unread samples intact.
void ExpandRow(uint8_t* row, int width, int colourType, png_const_colorp palette, int paletteSize,
               png_const_bytep paletteAlpha, int alphaCount) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
        for (int x = width - 1; x >= 0; --x) {
            const uint8_t v = row[x];
            uint8_t* p = row + 4 * x;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        for (int x = width - 1; x >= 0; --x) {
            const uint8_t v = row[2 * x], a = row[2 * x + 1];
            uint8_t* p = row + 4 * x;
            p[0] = p[1] = p[2] = v;
            p[3] = a;
        }
        break;
    case PNG_COLOR_TYPE_RGB:
        for (int x = width - 1; x >= 0; --x) {
            const uint8_t b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
            uint8_t* p = row + 4 * x;
            p[0] = b;
            p[1] = g;
            p[2] = r;
            p[3] = 255;
        }
        break;
    case PNG_COLOR_TYPE_PALETTE:
        for (int x = width - 1; x >= 0; --x) {
            int i = row[x];
            if (i > paletteSize - 1) i = paletteSize - 1;
            uint8_t* p = row + 4 * x;
            if (i < 0) {
                p[0] = p[1] = p[2] = 0;
            } else {
                p[0] = palette[i].blue;
                p[1] = palette[i].green;
                p[2] = palette[i].red;
            }
            p[3] = i >= 0 && i < alphaCount ? paletteAlpha[i] : 255;
        }
        break;
    default: break;  // RGBA arrives as B, G, R, A already
    }
}

uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Walks the chunks from the signature to the end chunk with `readAt(offset,
// bytes, n)` over a source of `size` bytes: every chunk must fit in what is
// left, and the image data must be able to hold the declared rows at the
// best rate deflate reaches. So no chunk or raster is allocated for bytes the
// file does not have.
template <typename ReadAt>
bool ChunksFit(uint64_t size, ReadAt readAt) {
    constexpr uint64_t kDeflateRatio = 1040;  // deflate's best is a little over 1000:1
    uint64_t pos = 8, idat = 0, rawBytes = 0;
    for (bool first = true;; first = false) {
        uint8_t head[8 + 13];
        if (pos + 12 > size || !readAt(pos, head, 8)) return false;
        const uint64_t length = Be32(head);
        if (length > 0x7FFFFFFFu || pos + 12 + length > size) return false;
        const bool isEnd = std::memcmp(head + 4, "IEND", 4) == 0;
        if (std::memcmp(head + 4, "IDAT", 4) == 0) idat += length;
        if (first) {
            if (std::memcmp(head + 4, "IHDR", 4) != 0 || length < 13 || !readAt(pos + 8, head + 8, 13)) return false;
            static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
            const uint64_t w = Be32(head + 8), h = Be32(head + 12);
            const int depth = head[16], type = head[17];
            const int channels = type <= 6 ? kChannels[type] : 0;
            rawBytes = h * (1 + (w * static_cast<uint64_t>(channels) * depth + 7) / 8);
        }
        pos += 12 + length;
        if (isEnd) break;
    }
    return idat * kDeflateRatio + 1024 >= rawBytes;
}

bool ChunksFit(FILE* f) {
    const long start = std::ftell(f);
    if (start < 0 || std::fseek(f, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(f);
    const bool fit = end >= start && ChunksFit(static_cast<uint64_t>(end - start), [&](uint64_t at, uint8_t* out, size_t n) {
        return std::fseek(f, start + static_cast<long>(at), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
    });
    std::fseek(f, start, SEEK_SET);
    return fit;
}

bool ChunksFit(std::istream& in) {
    const std::streampos start = in.tellg();
    if (start < 0 || !in.seekg(0, std::ios::end)) return false;
    const std::streampos end = in.tellg();
    const bool fit = end >= start && ChunksFit(static_cast<uint64_t>(end - start), [&](uint64_t at, uint8_t* out, size_t n) {
        in.clear();
        in.seekg(start + static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in.gcount()) == n;
    });
    in.clear();
    in.seekg(start);
    return fit;
}

struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
};

// Kept free of objects with destructors so that the library's error jump may leave it.
FileFormatResult DecodeCore(ReadState& st, CSurfaceData** slot, CProgressBar& progress) {
    png_structp png = st.png;
    png_infop info = st.info;
    if (setjmp(png_jmpbuf(png))) return fmt::kDecodeFailed;
    png_set_sig_bytes(png, 0);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (static_cast<uint64_t>(w) * h > fmt::kMaxImagePixels) return fmt::kNoMemory;
    const int fileType = png_get_color_type(png, info);
    // Grey of 1, 2 and 4 bits is scaled to 0-255; a transparency chunk becomes alpha
    // (the palette's is applied while its indices are expanded).
    if (fileType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    png_bytep paletteAlpha = nullptr;
    int alphaCount = 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        if (fileType == PNG_COLOR_TYPE_PALETTE)
            png_get_tRNS(png, info, &paletteAlpha, &alphaCount, nullptr);
        else
            png_set_tRNS_to_alpha(png);
    }
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int colourType = png_get_color_type(png, info);
    if (png_get_rowbytes(png, info) > static_cast<size_t>(w) * 4) return fmt::kDecodeFailed;

    const FileFormatResult made = fmt::NewSurface(slot, w, h);
    if (made != fmt::kOk) return made == fmt::kReadFailed ? fmt::kDecodeFailed : made;
    CSurfaceData* s = *slot;

    png_uint_32 rx = 0, ry = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &rx, &ry, &unit)) {
        if (unit == PNG_RESOLUTION_METER)
            s->SetDpi(static_cast<float>(rx * 254.0 * 0.0001 + 0.5), static_cast<float>(ry * 254.0 * 0.0001 + 0.5));
        else
            s->SetDpi(static_cast<float>(rx), static_cast<float>(ry));
    } else {
        s->SetDpi(0, 0);
    }
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_get_PLTE(png, info, &palette, &paletteSize);

    // Rows decode straight into the surface, then widen in place.
    try {
        st.rows.resize(h);
    } catch (...) {
        return fmt::kNoMemory;
    }
    for (png_uint_32 y = 0; y < h; ++y) st.rows[y] = s->RowPtr(static_cast<int>(y));
    progress.Begin();
    if (passes > 1) {
        png_read_image(png, st.rows.data());
    } else {
        for (png_uint_32 y = 0; y < h; ++y) {
            progress.SetProgress(static_cast<int>(y), static_cast<int>(h));
            png_read_row(png, st.rows[y], nullptr);
        }
    }
    for (png_uint_32 y = 0; y < h; ++y)
        ExpandRow(st.rows[y], static_cast<int>(w), colourType, palette, paletteSize, paletteAlpha, alphaCount);
    progress.End();
    png_read_end(png, nullptr);
    return fmt::kOk;
}

FileFormatResult Decode(CSurfaceData** slot, CProgressBar& progress, FILE* file, std::istream* in) {
    ReadState st;
    st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!st.png) return fmt::kDecodeFailed;
    st.info = png_create_info_struct(st.png);
    if (!st.info) {
        png_destroy_read_struct(&st.png, nullptr, nullptr);
        return fmt::kDecodeFailed;
    }
    if (file ? !ChunksFit(file) : !ChunksFit(*in)) {
        png_destroy_read_struct(&st.png, &st.info, nullptr);
        return fmt::kDecodeFailed;
    }
    png_set_user_limits(st.png, 0x7FFFFFF0, 0x7FFFFFF0);
    png_set_chunk_malloc_max(st.png, 64u << 20);
    if (file)
        png_init_io(st.png, file);
    else
        png_set_read_fn(st.png, in, StreamRead);
    const FileFormatResult rc = DecodeCore(st, slot, progress);
    if (rc != fmt::kOk) progress.End();
    png_destroy_read_struct(&st.png, &st.info, nullptr);
    return rc;
}

}  // namespace

FileFormatResult CFormat_PNG::LoadFile(CSurfaceData** slot, const std::string& path) {
    try {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return fmt::kOpenFailed;
        const FileFormatResult rc = Decode(slot, progress_, f, nullptr);
        std::fclose(f);
        return rc;
    } catch (...) {
        return fmt::kReadFailed;
    }
}

FileFormatResult CFormat_PNG::LoadFromStream(CSurfaceData** slot, std::istream& in, uint32_t offset, uint32_t) {
    try {
        if (offset != 0) in.seekg(offset, std::ios::beg);
        if (!in) return fmt::kReadFailed;
        return Decode(slot, progress_, nullptr, &in);
    } catch (...) {
        return fmt::kReadFailed;
    }
}

namespace {

// The writer deflates bands of rows on the workers, each band on its own with a
// sync flush at its end, and joins them into one zlib stream (the checksums are
// combined), the way parallel gzip tools do. The rows use the Up filter.
constexpr int kPngLevel = 3;
constexpr size_t kBandBytes = size_t{1} << 20;  // filtered bytes a band aims at

void PutBe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// One row filtered with Up: B, G, R, A becomes R, G, B, A minus the row above.
void FilterUp(const uint8_t* row, const uint8_t* above, int width, uint8_t* out) {
    *out++ = 2;
    for (int x = 0; x < width; ++x, row += 4, above += 4, out += 4) {
        out[0] = static_cast<uint8_t>(row[2] - above[2]);
        out[1] = static_cast<uint8_t>(row[1] - above[1]);
        out[2] = static_cast<uint8_t>(row[0] - above[0]);
        out[3] = static_cast<uint8_t>(row[3] - above[3]);
    }
}

// A band's part of the stream: an IDAT chunk, length and type first, CRC last
// (the CRC is left for the caller when the band is the last and the trailer must follow).
struct PngBand {
    std::vector<uint8_t> chunk;
    uint32_t adler = 1;
    size_t filtered = 0;
    uint32_t crc = 0;
    bool ok = false;
};

void DeflateBand(const CSurfaceData* s, int y0, int y1, bool first, bool last, const std::vector<uint8_t>& zeros,
                 PngBand& band) {
    const size_t rowBytes = static_cast<size_t>(s->width) * 4 + 1;
    std::vector<uint8_t> raw(rowBytes * static_cast<size_t>(y1 - y0));
    for (int y = y0; y < y1; ++y)
        FilterUp(s->RowPtr(y), y > 0 ? s->RowPtr(y - 1) : zeros.data(), s->width,
                 raw.data() + rowBytes * static_cast<size_t>(y - y0));
    band.filtered = raw.size();
    band.adler = static_cast<uint32_t>(adler32(1, raw.data(), static_cast<uInt>(raw.size())));

    z_stream z{};
    if (deflateInit2(&z, kPngLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const size_t head = 8 + (first ? 2 : 0);
    band.chunk.resize(head + deflateBound(&z, static_cast<uLong>(raw.size())) + 64);
    uint8_t* out = band.chunk.data();
    std::memcpy(out + 4, "IDAT", 4);
    if (first) {
        out[8] = 0x78;  // deflate, 32 KiB window
        out[9] = 0x5E;  // a fast level's mark; 0x785E is a multiple of 31
    }
    z.next_in = raw.data();
    z.avail_in = static_cast<uInt>(raw.size());
    size_t used = head;
    bool done = false;
    for (;;) {
        z.next_out = band.chunk.data() + used;
        z.avail_out = static_cast<uInt>(band.chunk.size() - used);
        const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        used = band.chunk.size() - z.avail_out;
        // A sync flush is complete once it leaves room unused.
        if (last ? rc == Z_STREAM_END : rc == Z_OK && z.avail_in == 0 && z.avail_out > 0) {
            done = true;
            break;
        }
        if ((rc != Z_OK && rc != Z_BUF_ERROR) || z.avail_out > 0) break;
        band.chunk.resize(band.chunk.size() * 2);
    }
    deflateEnd(&z);
    if (!done) return;
    band.chunk.resize(used);
    band.crc = static_cast<uint32_t>(crc32(0, band.chunk.data() + 4, static_cast<uInt>(used - 4)));
    band.ok = true;
}

bool WriteChunk(fmt::OutputFile& out, const char* type, const uint8_t* data, uint32_t size) {
    uint8_t head[8];
    PutBe32(head, size);
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size) crc = crc32(crc, data, size);
    uint8_t tail[4];
    PutBe32(tail, static_cast<uint32_t>(crc));
    return out.Write(head, 8) && out.Write(data, size) && out.Write(tail, 4);
}

FileFormatResult EncodeCore(fmt::OutputFile& out, const CSurfaceData* s, CProgressBar& progress) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t ihdr[13];
    PutBe32(ihdr, static_cast<uint32_t>(s->width));
    PutBe32(ihdr + 4, static_cast<uint32_t>(s->height));
    ihdr[8] = 8;   // bits per sample
    ihdr[9] = 6;   // RGBA
    ihdr[10] = ihdr[11] = ihdr[12] = 0;
    // Pixels per metre, the unit other programs read a resolution in.
    const auto perMetre = [](float dpi) {
        return dpi > 0 && dpi < 1e7f ? static_cast<uint32_t>(dpi / 0.0254 + 0.5) : uint32_t{0};
    };
    uint8_t phys[9];
    PutBe32(phys, perMetre(s->dpiX));
    PutBe32(phys + 4, perMetre(s->dpiY));
    phys[8] = 1;
    if (!out.Write(signature, 8) || !WriteChunk(out, "IHDR", ihdr, 13) || !WriteChunk(out, "pHYs", phys, 9))
        return fmt::kDecodeFailed;

    const size_t rowBytes = static_cast<size_t>(s->width) * 4 + 1;
    const int rowsPerBand = static_cast<int>(std::max<size_t>(1, kBandBytes / rowBytes));
    const int bandCount = (s->height + rowsPerBand - 1) / rowsPerBand;
    // Bands go out a group at a time, so only a group's output is held at once.
    const int group = std::max(1, platform::WorkerThreads()) * 2;
    const std::vector<uint8_t> zeros(static_cast<size_t>(s->width) * 4, 0);
    std::vector<PngBand> bands(static_cast<size_t>(std::min(group, bandCount)));
    uint32_t adler = 1;
    progress.Begin();
    for (int g0 = 0; g0 < bandCount; g0 += group) {
        const int g1 = std::min(bandCount, g0 + group);
        progress.SetProgress(g0 * rowsPerBand, s->height);
        bands::Run(nullptr, g0, g1, 0, 0, [&](int b0, int b1) {
            for (int b = b0; b < b1; ++b) {
                PngBand& band = bands[static_cast<size_t>(b - g0)];
                band = PngBand{};
                DeflateBand(s, b * rowsPerBand, std::min(s->height, (b + 1) * rowsPerBand), b == 0,
                            b == bandCount - 1, zeros, band);
            }
        });
        for (int b = g0; b < g1; ++b) {
            PngBand& band = bands[static_cast<size_t>(b - g0)];
            if (!band.ok) return fmt::kDecodeFailed;
            adler = static_cast<uint32_t>(adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filtered)));
            if (b == bandCount - 1) {
                // The stream's checksum closes the last band.
                uint8_t trailer[4];
                PutBe32(trailer, adler);
                band.chunk.insert(band.chunk.end(), trailer, trailer + 4);
                band.crc = static_cast<uint32_t>(crc32(band.crc, trailer, 4));
            }
            PutBe32(band.chunk.data(), static_cast<uint32_t>(band.chunk.size() - 8));
            uint8_t crc[4];
            PutBe32(crc, band.crc);
            if (!out.Write(band.chunk.data(), band.chunk.size()) || !out.Write(crc, 4)) return fmt::kDecodeFailed;
            std::vector<uint8_t>().swap(band.chunk);
        }
    }
    if (!WriteChunk(out, "IEND", nullptr, 0)) return fmt::kDecodeFailed;
    progress.End();
    return fmt::kOk;
}

}  // namespace

FileFormatResult CFormat_PNG::SaveFile(CSurfaceData** slot, const std::string& path) {
    try {
        if (!slot || !*slot || (*slot)->depth != 4 || (*slot)->width <= 0 || (*slot)->height <= 0)
            return fmt::kWriteFailed;
        fmt::OutputFile out;
        if (!out.Open(path)) return fmt::kOpenFailed;
        FileFormatResult rc = EncodeCore(out, *slot, progress_);
        if (rc != fmt::kOk) progress_.End();
        if (!out.Commit(rc == fmt::kOk) && rc == fmt::kOk) rc = fmt::kWriteFailed;
        return rc;
    } catch (...) {
        return fmt::kWriteFailed;
    }
}
