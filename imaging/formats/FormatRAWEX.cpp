/*
 * Develops camera raw files with LibRaw and copies the 8-bit result into a surface. Load and
 * LoadPreview both go through Decode, which opens the file as a stream and then either returns the
 * embedded preview or runs unpack, dcraw_process and dcraw_make_mem_image, an order LibRaw depends
 * on. A preview that can't be used falls back to that full development. Exceptions end at the two
 * entry points and become 0.
 */
#include "imaging/formats/FormatRAWEX.h"

#include <libraw/libraw.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/core/IOManager.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"
#include "imaging/formats/FormatJPG.h"

namespace {

// The decoder reads the file only through this stream over a CIOManagerFile.
class CRawStream : public LibRaw_abstract_datastream {
public:
    // Borrows io, which must outlive the stream.
    explicit CRawStream(CIOManager& io) : io_(io) {}
    int valid() override { return 1; }
    int read(void* p, size_t size, size_t n) override { return static_cast<int>(io_.Read(p, size, n)); }
    int seek(INT64 offset, int whence) override {
        // Seek takes 32 bits, so larger offsets are refused: cut down, 4294967296 would become 0
        // and land at the wrong place.
        if (offset > INT32_MAX || offset < INT32_MIN) return -1;
        return io_.Seek(static_cast<int32_t>(offset), whence) ? 0 : -1;
    }
    INT64 tell() override { return io_.Tell(); }
    INT64 size() override { return io_.Size(); }
    int get_char() override { return io_.GetC(); }
    char* gets(char* s, int n) override { return io_.GetS(s, n); }
    int scanf_one(const char* format, void* value) override { return io_.Scanf(format, value); }
    int eof() override { return io_.Eof() ? 1 : 0; }
    void* make_jas_stream() override { return nullptr; }
    const char* fname() override { return "ImageRAW"; }

private:
    CIOManager& io_;
};

FileFormatResult FromLibRaw(int err) {
    if (err == LIBRAW_UNSUFFICIENT_MEMORY) return fmt::kNoMemory;
    return fmt::kDecodeFailed;
}

// An 8-bit image of the decoder into a new surface; swap puts the first colour into B.
FileFormatResult ToSurface(CSurfaceData** slot, const libraw_processed_image_t* img, bool swap) {
    if (!img || img->bits != 8 || (img->colors != 3 && img->colors != 1)) return fmt::kDecodeFailed;
    // The decoder's rows are packed without padding, so 100 x 50 pixels of 3 colours need 15000
    // bytes; checking this first keeps the copy inside the buffer.
    const uint64_t need = uint64_t{img->width} * img->height * img->colors;
    if (img->data_size < need) return fmt::kDecodeFailed;
    const FileFormatResult made = fmt::NewSurface(slot, img->width, img->height);
    if (made != fmt::kOk) return made == fmt::kNoMemory ? made : fmt::kDecodeFailed;
    CSurfaceData* s = *slot;
    const int c = img->colors;
    for (int y = 0; y < s->height; ++y) {
        const uint8_t* in = img->data + static_cast<size_t>(y) * s->width * c;
        uint8_t* p = s->RowPtr(y);
        for (int x = 0; x < s->width; ++x, in += c, p += 4) {
            // A single grey channel is repeated into all three colours.
            const uint8_t first = in[0], second = c == 3 ? in[1] : in[0], third = c == 3 ? in[2] : in[0];
            p[0] = swap ? first : third;
            p[1] = second;
            p[2] = swap ? third : first;
            p[3] = 255;
        }
    }
    return fmt::kOk;
}

void FillInfo(uint8_t* info, const LibRaw& raw) {
    std::memset(info, 0, CFormat_RAWEX::kInfoSize);
    const unsigned dng = raw.imgdata.idata.dng_version;
    if (dng) {
        std::snprintf(reinterpret_cast<char*>(info), 32, "%u.%u.%u.%u\n", (dng >> 24) & 0xFF, (dng >> 16) & 0xFF,
                      (dng >> 8) & 0xFF, dng & 0xFF);
    }
    const float focal = raw.imgdata.other.focal_len, shutter = raw.imgdata.other.shutter,
                aperture = raw.imgdata.other.aperture, isoF = raw.imgdata.other.iso_speed;
    std::memcpy(info + CFormat_RAWEX::kInfoFocal, &focal, 4);
    std::memcpy(info + CFormat_RAWEX::kInfoShutter, &shutter, 4);
    std::memcpy(info + CFormat_RAWEX::kInfoAperture, &aperture, 4);
    // Converting a float outside the int range is undefined, so such values, and NaN, which fails
    // both comparisons, are stored as 0.
    const int32_t iso = (isoF > 0 && isoF < 2147483647.0f) ? static_cast<int32_t>(isoF) : 0;
    std::memcpy(info + CFormat_RAWEX::kInfoIso, &iso, 4);
    info[CFormat_RAWEX::kInfoFilled] = 1;
}

// These images are allocated by LibRaw and have to go back through its own release call, not
// delete.
struct ImageDeleter {
    void operator()(libraw_processed_image_t* p) const { LibRaw::dcraw_clear_mem(p); }
};
using Image = std::unique_ptr<libraw_processed_image_t, ImageDeleter>;

}  // namespace

FileFormatResult CFormat_RAWEX::ReadPreview(CSurfaceData** slot, LibRaw& raw) {
    if (raw.unpack_thumb() != LIBRAW_SUCCESS) return fmt::kDecodeFailed;
    int err = 0;
    Image thumb(raw.dcraw_make_mem_thumb(&err));
    if (!thumb) return FromLibRaw(err);
    if (thumb->type == LIBRAW_IMAGE_BITMAP) return ToSurface(slot, thumb.get(), false);
    // The memory reader takes a 32-bit size, hence the upper limit.
    if (thumb->type != LIBRAW_IMAGE_JPEG || thumb->data_size > INT32_MAX) return fmt::kDecodeFailed;
    CIOManagerMem jpeg(thumb->data, static_cast<int32_t>(thumb->data_size));
    CFormat_JPG reader;
    // Decoding into a local lets a half-made surface be deleted on failure, with the caller's slot
    // left as it was.
    CSurfaceData* decoded = nullptr;
    const FileFormatResult rc = reader.Decode(&decoded, &jpeg);
    if (rc != fmt::kOk) {
        delete decoded;
        return rc;
    }
    *slot = decoded;
    return fmt::kOk;
}

FileFormatResult CFormat_RAWEX::Decode(CSurfaceData** slot, const std::string& path, void* info,
                                       const s_RAWOption& options, bool preview) {
    CIOManagerFile io;
    if (!io.Open(path.c_str(), "rb")) return fmt::kOpenFailed;
    std::unique_ptr<LibRaw> raw(new (std::nothrow) LibRaw(LIBRAW_OPTIONS_NONE));
    if (!raw) return fmt::kNoMemory;
    CRawStream stream(io);
    // Damaged data ends in a status; the decoder's own messages on stderr are not wanted.
    raw->set_dataerror_handler([](void*, const char*, const int) {}, nullptr);
    auto& params = raw->imgdata.params;
    params.use_camera_wb = options.whiteBalance ? 1 : 0;
    params.no_interpolation = options.interpolate ? 0 : 1;
    // ToSurface refuses anything but 8 bits a sample.
    params.output_bps = 8;

    // Ends the progress bar on every return below and when an exception passes through.
    struct ProgressScope {
        CProgressBar& bar;
        explicit ProgressScope(CProgressBar& b) : bar(b) { bar.Begin(); }
        ~ProgressScope() { bar.End(); }
    } scope(progress_);
    progress_.SetProgress(0, 10);
    int err = raw->open_datastream(&stream);
    if (err != LIBRAW_SUCCESS) return FromLibRaw(err);
    if (preview) {
        CSurfaceData* shown = nullptr;
        if (ReadPreview(&shown, *raw) == fmt::kOk) {
            *slot = shown;
            return fmt::kOk;
        }
        // A failed preview may have left a surface behind; it is freed before the full development
        // makes its own.
        delete shown;
    }
    progress_.SetProgress(3, 10);
    if ((err = raw->unpack()) != LIBRAW_SUCCESS) return FromLibRaw(err);
    progress_.SetProgress(4, 10);
    if ((err = raw->dcraw_process()) != LIBRAW_SUCCESS) return FromLibRaw(err);
    progress_.SetProgress(9, 10);
    Image img(raw->dcraw_make_mem_image(&err));
    if (!img) return FromLibRaw(err);
    // The channel order option is ignored for a preview, so the fallback has the same B, G, R
    // layout as an embedded bitmap.
    const FileFormatResult rc = ToSurface(slot, img.get(), !preview && options.channelOrder != 0);
    if (rc != fmt::kOk) return rc;
    progress_.SetProgress(10, 10);
    // Filled after the image has succeeded; on an earlier failure the caller's buffer is
    // untouched.
    if (info) FillInfo(static_cast<uint8_t*>(info), *raw);
    return fmt::kOk;
}

FileFormatResult CFormat_RAWEX::Load(CSurfaceData** slot, const std::string& path, void* info,
                                     const s_RAWOption* options) {
    try {
        // Null options mean the defaults of s_RAWOption.
        return Decode(slot, path, info, options ? *options : s_RAWOption{}, false);
    } catch (...) {
        return 0;
    }
}

FileFormatResult CFormat_RAWEX::LoadPreview(CSurfaceData** slot, const std::string& path) {
    try {
        s_RAWOption plain{};
        // Matters for the fallback alone, since an embedded preview is not developed.
        plain.whiteBalance = 0;
        return Decode(slot, path, nullptr, plain, true);
    } catch (...) {
        return 0;
    }
}
