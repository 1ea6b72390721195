#include "imaging/formats/FormatTIFF.h"

#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"

namespace {

int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct Options {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    Options() {
        TIFFOpenOptionsSetErrorHandlerExtR(opts, Quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(opts, Quiet, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(opts, static_cast<tmsize_t>(fmt::kMaxImagePixels * 4 + 4096));
    }
    ~Options() { TIFFOpenOptionsFree(opts); }
};

// Reading from a file held in memory.
struct MemIn {
    const std::vector<uint8_t>* data;
    uint64_t pos = 0;
};
tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<MemIn*>(h);
    const uint64_t size = m->data->size();
    if (n <= 0 || m->pos >= size) return 0;
    const uint64_t k = std::min<uint64_t>(static_cast<uint64_t>(n), size - m->pos);
    std::memcpy(buf, m->data->data() + m->pos, k);
    m->pos += k;
    return static_cast<tmsize_t>(k);
}
tmsize_t NoWrite(thandle_t, void*, tmsize_t) { return -1; }
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<MemIn*>(h);
    const int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(m->pos)
                         : whence == SEEK_END ? static_cast<int64_t>(m->data->size())
                                              : 0;
    const int64_t target = base + static_cast<int64_t>(off);
    if (target < 0) return static_cast<toff_t>(-1);
    m->pos = static_cast<uint64_t>(target);
    return m->pos;
}
int NoClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemIn*>(h)->data->size(); }
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

// Writing to an open stdio stream.
tmsize_t FileRead(thandle_t h, void* buf, tmsize_t n) {
    return static_cast<tmsize_t>(std::fread(buf, 1, static_cast<size_t>(n), static_cast<FILE*>(h)));
}
tmsize_t FileWrite(thandle_t h, void* buf, tmsize_t n) {
    return static_cast<tmsize_t>(std::fwrite(buf, 1, static_cast<size_t>(n), static_cast<FILE*>(h)));
}
toff_t FileSeek(thandle_t h, toff_t off, int whence) {
    FILE* f = static_cast<FILE*>(h);
    if (fseeko(f, static_cast<off_t>(off), whence) != 0) return static_cast<toff_t>(-1);
    return static_cast<toff_t>(ftello(f));
}
toff_t FileSize(thandle_t h) {
    FILE* f = static_cast<FILE*>(h);
    const off_t here = ftello(f);
    fseeko(f, 0, SEEK_END);
    const off_t size = ftello(f);
    fseeko(f, here, SEEK_SET);
    return static_cast<toff_t>(size);
}

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

}  // namespace

FileFormatResult CFormat_TIFF::Load(CSurfaceData** slot, const std::string& path) {
    try {
        std::vector<uint8_t> file;
        const FileFormatResult rc = fmt::ReadWholeFile(path, file);
        if (rc != fmt::kOk) return rc == fmt::kNoMemory ? rc : fmt::kOpenFailed;
        Options options;
        MemIn in{&file};
        std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt(path.c_str(), "rm", &in, MemRead, NoWrite, MemSeek,
                                                                NoClose, MemSize, NoMap, NoUnmap, options.opts));
        if (!tif) return fmt::kOpenFailed;
        uint32_t width = 0, height = 0;
        uint16_t orientation = 1;
        TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tif.get(), TIFFTAG_ORIENTATION, &orientation);
        if (width == 0 || height == 0) return fmt::kDecodeFailed;
        if (static_cast<uint64_t>(width) * height > fmt::kMaxImagePixels) return fmt::kNoMemory;
        char message[1024];
        if (!TIFFRGBAImageOK(tif.get(), message)) return fmt::kDecodeFailed;
        std::vector<uint32_t> raster;
        try {
            raster.resize(static_cast<size_t>(width) * height);
        } catch (...) {
            return fmt::kNoMemory;
        }
        const FileFormatResult made = fmt::NewSurface(slot, width, height);
        if (made != fmt::kOk) return made;
        CSurfaceData* s = *slot;
        uint16_t unit = RESUNIT_INCH;
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
        float xres = 0, yres = 0;
        const bool hasX = TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &xres) == 1;
        const bool hasY = TIFFGetField(tif.get(), TIFFTAG_YRESOLUTION, &yres) == 1;
        if (unit == RESUNIT_CENTIMETER) {
            if (hasX) xres = static_cast<float>(xres * 2.54 + 0.5);
            if (hasY) yres = static_cast<float>(yres * 2.54 + 0.5);
        }
        s->SetDpi(hasX ? xres : 0, hasY ? yres : 0);

        progress_.Begin();
        // The library turns orientations 1 to 4 upright (5 to 8 as 1 to 4, untransposed).
        const int ok = TIFFReadRGBAImageOriented(tif.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 0);
        if (ok) {
            for (uint32_t y = 0; y < height; ++y) {
                progress_.SetProgress(static_cast<int>(y), static_cast<int>(height));
                const uint32_t* in = &raster[static_cast<size_t>(y) * width];
                uint8_t* out = s->RowPtr(static_cast<int>(y));
                for (uint32_t x = 0; x < width; ++x, out += 4) {
                    const uint32_t p = in[x];
                    out[0] = static_cast<uint8_t>(TIFFGetB(p));
                    out[1] = static_cast<uint8_t>(TIFFGetG(p));
                    out[2] = static_cast<uint8_t>(TIFFGetR(p));
                    out[3] = static_cast<uint8_t>(TIFFGetA(p));
                }
            }
            // Orientations 5 to 8 as stored, mirrored left-right for 5 and 7.
            if (orientation == 5 || orientation == 6) s->FlipHorizontal();
            if (orientation == 7 || orientation == 8) s->FlipVertical();
        }
        progress_.End();
        return ok ? fmt::kOk : fmt::kDecodeFailed;
    } catch (...) {
        return fmt::kDecodeFailed;
    }
}

FileFormatResult CFormat_TIFF::Save(CSurfaceData** slot, const std::string& path) {
    try {
        if (!slot || !*slot || (*slot)->depth != 4) return fmt::kWriteFailed;
        const CSurfaceData* s = *slot;
        fmt::OutputFile out;
        if (!out.Open(path)) return fmt::kOpenFailed;
        Options options;
        FileFormatResult result = fmt::kOk;
        {
            std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt(path.c_str(), "w", out.File(), FileRead, FileWrite,
                                                                    FileSeek, NoClose, FileSize, NoMap, NoUnmap,
                                                                    options.opts));
            if (!tif) return fmt::kOpenFailed;
            TIFF* t = tif.get();
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(s->width));
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(s->height));
            TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
            TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<double>(s->dpiX));
            TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<double>(s->dpiY));
            TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
            std::vector<uint8_t> line(static_cast<size_t>(s->width) * 4);
            uint32_t rows = TIFFDefaultStripSize(t, static_cast<uint32_t>(-1));
            if (rows > static_cast<uint32_t>(s->height)) rows = static_cast<uint32_t>(s->height);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
            for (int y = 0; y < s->height; ++y) {
                progress_.SetProgress(y, s->height);
                const uint8_t* in = s->RowPtr(y);
                for (int x = 0; x < s->width; ++x) {
                    line[4 * static_cast<size_t>(x)] = in[4 * x + 2];
                    line[4 * static_cast<size_t>(x) + 1] = in[4 * x + 1];
                    line[4 * static_cast<size_t>(x) + 2] = in[4 * x];
                    line[4 * static_cast<size_t>(x) + 3] = in[4 * x + 3];
                }
                if (TIFFWriteScanline(t, line.data(), static_cast<uint32_t>(y), 0) < 0) {
                    result = fmt::kDecodeFailed;
                    break;
                }
            }
            if (result == fmt::kOk && !TIFFFlush(t)) result = fmt::kWriteFailed;
        }
        if (!out.Commit(result == fmt::kOk) && result == fmt::kOk) result = fmt::kWriteFailed;
        return result;
    } catch (...) {
        return fmt::kDecodeFailed;
    }
}
