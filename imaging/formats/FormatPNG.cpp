#include "imaging/formats/FormatPNG.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"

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

FileFormatResult EncodeCore(png_structp png, png_infop info, const CSurfaceData* s, CProgressBar& progress) {
    if (setjmp(png_jmpbuf(png))) return fmt::kDecodeFailed;
    png_set_IHDR(png, info, static_cast<png_uint_32>(s->width), static_cast<png_uint_32>(s->height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Pixels per metre, the unit other programs read a resolution in.
    const auto perMetre = [](float dpi) {
        return dpi > 0 && dpi < 1e7f ? static_cast<png_uint_32>(dpi / 0.0254 + 0.5) : png_uint_32{0};
    };
    png_set_pHYs(png, info, perMetre(s->dpiX), perMetre(s->dpiY), PNG_RESOLUTION_METER);
    // One row filter instead of trying all five on every row: most of the
    // encoder's time for a photograph, at about the same size.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    png_set_bgr(png);
    progress.Begin();
    // The library copies each row before its transforms, so the surface stays untouched.
    for (int y = 0; y < s->height; ++y) {
        progress.SetProgress(y, s->height);
        png_write_row(png, s->RowPtr(y));
    }
    png_write_end(png, info);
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
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
        if (!png) return fmt::kDecodeFailed;
        png_infop info = png_create_info_struct(png);
        if (!info) {
            png_destroy_write_struct(&png, nullptr);
            return fmt::kDecodeFailed;
        }
        png_init_io(png, out.File());
        FileFormatResult rc = EncodeCore(png, info, *slot, progress_);
        if (rc != fmt::kOk) progress_.End();
        png_destroy_write_struct(&png, &info);
        if (!out.Commit(rc == fmt::kOk) && rc == fmt::kOk) rc = fmt::kWriteFailed;
        return rc;
    } catch (...) {
        return fmt::kWriteFailed;
    }
}
