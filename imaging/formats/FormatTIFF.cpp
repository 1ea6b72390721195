/*
 * Reads TIFF files into a surface and writes surfaces as PackBits-coded RGBA strips, with libtiff
 * working through callbacks in both directions. Loading holds the file in memory, checks the
 * declared size against limits and against the stored data, lets libtiff decode to an RGBA raster,
 * and copies that into B, G, R, A rows. Saving codes the strips itself on worker threads and
 * leaves libtiff to record them and write the directory, with its output passing through a
 * StripSink onto the output file's descriptor. The TIFF handle must be closed before the sink is
 * checked for the last time and the file committed, because closing may still write.
 */
#include "imaging/formats/FormatTIFF.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <tiffio.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <system_error>
#include <vector>

#include "imaging/core/RowBands.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"

namespace {

// A nonzero result tells libtiff the message has been dealt with, so its global handlers stay
// silent too.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct Options {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    Options() {
        TIFFOpenOptionsSetErrorHandlerExtR(opts, Quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(opts, Quiet, nullptr);
        // The cap on one allocation is room for the largest raster accepted here, at four bytes a
        // pixel, plus 4096 bytes. A corrupt size field cannot make libtiff ask for more in one
        // piece.
        TIFFOpenOptionsSetMaxSingleMemAlloc(opts, static_cast<tmsize_t>(fmt::kMaxImagePixels * 4 + 4096));
    }
    ~Options() { TIFFOpenOptionsFree(opts); }
};

// Reading from a file held in memory.
struct MemIn {
    // Borrowed: the vector has to outlive the TIFF handle that reads through it.
    const std::vector<uint8_t>* data;
    uint64_t pos = 0;
};
tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<MemIn*>(h);
    const uint64_t size = m->data->size();
    // MemSeek may leave the position past the end, which reads as end of file. A read crossing the
    // end is cut short: 16 bytes asked with 10 left gives 10.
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
    // The offset type is unsigned, so a backward move arrives as a huge number, and the cast to
    // signed restores it. A target before the start is refused and leaves the position as it was.
    const int64_t target = base + static_cast<int64_t>(off);
    if (target < 0) return static_cast<toff_t>(-1);
    m->pos = static_cast<uint64_t>(target);
    return m->pos;
}
// Closing the TIFF handle leaves the memory or descriptor alone, as the caller still owns it. Both
// Load and Save pass this.
int NoClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemIn*>(h)->data->size(); }
// Zero means no mapping is available, so libtiff goes through the read callback.
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

// Writing to the output file's descriptor at a position kept here, so that
// libtiff's seeks cost no calls. Writes from the held bytes (the coded strips
// of a group, unchanged until Flush) are queued and go out together in one
// pwritev; any other write goes out at once.
class StripSink {
public:
    explicit StripSink(int fd) : fd_(fd) {}
    // Writes from this range are queued by address, not copied, so the bytes must stay in place
    // and unchanged until Flush returns.
    void Hold(const uint8_t* begin, const uint8_t* end) {
        held0_ = begin;
        held1_ = end;
    }
    bool Flush() {
        size_t i = 0;
        uint64_t at = queuedAt_;
        while (!failed_ && i < queued_.size()) {
            // One call takes at most IOV_MAX pieces, so a longer queue goes out in several rounds.
            const int count = static_cast<int>(std::min<size_t>(queued_.size() - i, IOV_MAX));
            const ssize_t got = ::pwritev(fd_, queued_.data() + i, count, static_cast<off_t>(at));
            if (got < 0 && errno == EINTR) continue;
            // A result of zero counts as failure, since retrying without progress could loop for
            // ever.
            if (got <= 0) {
                failed_ = true;
                break;
            }
            at += static_cast<uint64_t>(got);
            // The system may accept only part of the bytes, so finished pieces are passed over and
            // a split one is trimmed. With pieces of 100 and 50 bytes and 120 accepted, the next
            // round starts 20 bytes into the second piece with 30 left.
            for (auto left = static_cast<size_t>(got); left > 0;) {
                iovec& v = queued_[i];
                const size_t k = std::min(left, v.iov_len);
                v.iov_base = static_cast<uint8_t*>(v.iov_base) + k;
                v.iov_len -= k;
                left -= k;
                if (v.iov_len == 0) ++i;
            }
        }
        queued_.clear();
        queuedBytes_ = 0;
        return !failed_;
    }
    tmsize_t Write(const void* buf, tmsize_t n) {
        if (failed_ || n < 0) return -1;
        const auto* p = static_cast<const uint8_t*>(buf);
        const auto k = static_cast<size_t>(n);
        if (held0_ && p >= held0_ && k <= static_cast<size_t>(held1_ - p)) {
            // The queue stands for one unbroken stretch of the file. With 100 bytes queued at
            // offset 8, a write at 108 joins them, while a write at any other position flushes
            // first and starts a new stretch.
            if (!queued_.empty() && pos_ != queuedAt_ + queuedBytes_ && !Flush()) return -1;
            if (queued_.empty()) queuedAt_ = pos_;
            queued_.push_back({const_cast<uint8_t*>(p), k});
            queuedBytes_ += k;
        } else {
            // Queued bytes go first, so that they cannot land later on top of this newer write.
            if (!Flush()) return -1;
            for (size_t done = 0; done < k;) {
                const ssize_t got = ::pwrite(fd_, p + done, k - done, static_cast<off_t>(pos_ + done));
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) {
                    failed_ = true;
                    return -1;
                }
                done += static_cast<size_t>(got);
            }
        }
        // Position and size advance even when the bytes are only queued, so libtiff sees a
        // consistent file. A disk error on queued bytes therefore shows up at a later Flush and
        // not here.
        pos_ += k;
        size_ = std::max(size_, pos_);
        return n;
    }
    tmsize_t Read(void* buf, tmsize_t n) {
        // Queued bytes must reach the file before a read, or the read would return old content.
        if (!Flush() || n < 0) return -1;
        const ssize_t got = ::pread(fd_, buf, static_cast<size_t>(n), static_cast<off_t>(pos_));
        if (got < 0) return -1;
        pos_ += static_cast<uint64_t>(got);
        return got;
    }
    toff_t Seek(toff_t off, int whence) {
        const int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(pos_)
                             : whence == SEEK_END ? static_cast<int64_t>(size_)
                                                  : 0;
        const int64_t target = base + static_cast<int64_t>(off);
        if (target < 0) return static_cast<toff_t>(-1);
        pos_ = static_cast<uint64_t>(target);
        return pos_;
    }
    toff_t Size() const { return size_; }
    bool Failed() const { return failed_; }
    int Fd() const { return fd_; }

private:
    int fd_;
    uint64_t pos_ = 0, size_ = 0;
    // File offset of the first queued byte, meaningful only while the queue holds something.
    uint64_t queuedAt_ = 0;
    size_t queuedBytes_ = 0;
    std::vector<iovec> queued_;
    const uint8_t* held0_ = nullptr;
    const uint8_t* held1_ = nullptr;
    // Once set it stays set: later writes return -1 and every Flush reports false, so one check at
    // the end catches an earlier error.
    bool failed_ = false;
};
// The handle is the address of the StripSink given to TIFFClientOpenExt, so the sink must outlive
// the TIFF object.
tmsize_t SinkRead(thandle_t h, void* buf, tmsize_t n) { return static_cast<StripSink*>(h)->Read(buf, n); }
tmsize_t SinkWrite(thandle_t h, void* buf, tmsize_t n) { return static_cast<StripSink*>(h)->Write(buf, n); }
toff_t SinkSeek(thandle_t h, toff_t off, int whence) { return static_cast<StripSink*>(h)->Seek(off, whence); }
toff_t SinkSize(thandle_t h) { return static_cast<StripSink*>(h)->Size(); }

struct TiffCloser {
    // Closing can still call the client callbacks, so the object behind them and the open options
    // are declared before the handle and destroyed after it.
    void operator()(TIFF* t) const { TIFFClose(t); }
};

// Whether the strips or tiles the file holds can decode to the declared pixels
// at the best rate their compression reaches; checked before the raster is made.
bool DataCanHold(TIFF* tif, uint32_t width, uint32_t height, size_t fileSize) {
    uint16_t compression = COMPRESSION_NONE, samples = 1, bits = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    const bool tiled = TIFFIsTiled(tif) != 0;
    const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    uint64_t* sizes = nullptr;
    if (TIFFGetField(tif, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &sizes) != 1 || !sizes)
        return false;
    uint64_t stored = 0;
    // An absurd byte count adds no more than the file's size, and the total is capped likewise,
    // because strips can claim the same bytes more than once.
    for (uint32_t i = 0; i < count; ++i) stored += std::min<uint64_t>(sizes[i], fileSize);
    stored = std::min<uint64_t>(stored, fileSize);
    // Rows are rounded up to whole bytes before multiplying: ten one-bit pixels take two bytes a
    // row.
    const uint64_t raw = (static_cast<uint64_t>(width) * samples * bits + 7) / 8 * height;
    // Fax codings give a line of one colour in a few bits; the others stay within a few thousand to one.
    const bool fax = compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
                     compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
    const uint64_t ratio = compression == COMPRESSION_NONE ? 1 : fax ? uint64_t{1} << 16 : 4096;
    // For example, a 4000 by 4000 RGB image of 8 bits a sample needs 48,000,000 bytes, so an LZW
    // file must hold at least 11,719 bytes of strip data to pass.
    return stored * ratio >= raw;
}

// The picture as straight (unpremultiplied) R, G, B, A, upright. The library
// premultiplies unassociated alpha, so its table for that is made the identity;
// associated alpha, stored premultiplied, is divided out.
int ReadStraightRGBA(TIFF* tif, uint32_t width, uint32_t height, uint32_t* raster) {
    char message[1024];
    TIFFRGBAImage img;
    // From here on TIFFRGBAImageEnd has to run on each path, so nothing returns before it.
    if (!TIFFRGBAImageBegin(&img, tif, 0, message)) return 0;
    img.req_orientation = ORIENTATION_TOPLEFT;
    // The table is indexed by alpha, then value. Premultiplying would turn value 200 at alpha 128
    // into about 100, while the identity keeps 200. The pointer is tested because the table exists
    // only for images that need it.
    if (img.alpha == EXTRASAMPLE_UNASSALPHA && img.UaToAa)
        for (int a = 0; a < 256; ++a)
            for (int v = 0; v < 256; ++v) img.UaToAa[(a << 8) + v] = static_cast<uint8_t>(v);
    // Four samples without an extra-samples entry count as associated for the
    // library; they are taken as stored (this program's own files are such).
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    const bool tagged = TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1 && extraCount > 0;
    const bool associated = img.alpha == EXTRASAMPLE_ASSOCALPHA && tagged;
    // The raster was sized by the caller, so decoding goes ahead only if the library sees the same
    // dimensions.
    const int ok = img.width == width && img.height == height ? TIFFRGBAImageGet(&img, raster, width, height) : 0;
    TIFFRGBAImageEnd(&img);
    if (ok && associated) {
        const size_t n = static_cast<size_t>(width) * height;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t p = raster[i], a = TIFFGetA(p);
            // Alpha 0 would divide by zero and has no colour to recover; alpha 255 leaves the
            // values as they are.
            if (a == 0 || a == 255) continue;
            // Rounds to the nearest value: 64 at alpha 128 gives (16320 + 64) / 128 = 128. A
            // colour larger than its alpha would pass 255 and is capped.
            auto straight = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            raster[i] = straight(TIFFGetR(p)) | straight(TIFFGetG(p)) << 8 | straight(TIFFGetB(p)) << 16 | a << 24;
        }
    }
    return ok;
}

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
        // Both stay zero when their tags cannot be read, so this also covers a file without
        // dimensions.
        if (width == 0 || height == 0) return fmt::kDecodeFailed;
        // The product is taken in 64 bits, as two 32-bit dimensions can overflow a smaller type.
        if (static_cast<uint64_t>(width) * height > fmt::kMaxImagePixels) return fmt::kNoMemory;
        char message[1024];
        if (!TIFFRGBAImageOK(tif.get(), message)) return fmt::kDecodeFailed;
        if (!DataCanHold(tif.get(), width, height, file.size())) return fmt::kDecodeFailed;
        std::vector<uint32_t> raster;
        // A handler of its own lets a failed allocation be reported as lack of memory; the outer
        // one would call it a decoding failure.
        try {
            raster.resize(static_cast<size_t>(width) * height);
        } catch (...) {
            return fmt::kNoMemory;
        }
        // The slot is first touched here, after the checks, so a file refused earlier leaves it
        // unchanged.
        const FileFormatResult made = fmt::NewSurface(slot, width, height);
        if (made != fmt::kOk) return made;
        CSurfaceData* s = *slot;
        uint16_t unit = RESUNIT_INCH;
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
        float xres = 0, yres = 0;
        const bool hasX = TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &xres) == 1;
        const bool hasY = TIFFGetField(tif.get(), TIFFTAG_YRESOLUTION, &yres) == 1;
        // Dots per centimetre become dots per inch, with a half added so that the whole part is
        // the nearest integer: 118 gives 299.72 + 0.5 = 300.22. Values already in inches pass
        // unchanged, and an absent one becomes 0.
        if (unit == RESUNIT_CENTIMETER) {
            if (hasX) xres = static_cast<float>(xres * 2.54 + 0.5);
            if (hasY) yres = static_cast<float>(yres * 2.54 + 0.5);
        }
        s->SetDpi(hasX ? xres : 0, hasY ? yres : 0);

        progress_.Begin();
        // The library turns orientations 1 to 4 upright (5 to 8 as 1 to 4, untransposed).
        const int ok = ReadStraightRGBA(tif.get(), width, height, raster.data());
        if (ok) {
            // Each row on its own: in bands, the bar moved only on one thread.
            const bool split = bands::Split(static_cast<long long>(width) * height);
            bands::Run(nullptr, 0, static_cast<int>(height), 0, 0, [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y) {
                    if (!split) progress_.SetProgress(y, static_cast<int>(height));
                    const uint32_t* in = &raster[static_cast<size_t>(y) * width];
                    uint8_t* out = s->RowPtr(y);
                    for (uint32_t x = 0; x < width; ++x, out += 4) {
                        const uint32_t p = in[x];
                        // The raster word keeps red in its lowest byte, while the surface wants
                        // blue first.
                        out[0] = static_cast<uint8_t>(TIFFGetB(p));
                        out[1] = static_cast<uint8_t>(TIFFGetG(p));
                        out[2] = static_cast<uint8_t>(TIFFGetR(p));
                        out[3] = static_cast<uint8_t>(TIFFGetA(p));
                    }
                }
            }, split);
            // Orientations 5 to 8 as stored, mirrored left-right for 5 and 7.
            if (orientation == 5 || orientation == 6) s->FlipHorizontal();
            // For 8 this undoes the library's own vertical flip. For 7 the library turned the
            // picture by 180 degrees, and cancelling the vertical half leaves the left-right
            // mirror.
            if (orientation == 7 || orientation == 8) s->FlipVertical();
        }
        progress_.End();
        return ok ? fmt::kOk : fmt::kDecodeFailed;
    } catch (...) {
        return fmt::kDecodeFailed;
    }
}

namespace {

// One row in PackBits. A run of three or more equal bytes at the start of a
// piece repeats; a literal goes on through runs of three (as cheap inside it as
// cut out) and stops before a run of four or after 128 bytes.
size_t PackBitsRow(const uint8_t* in, size_t n, uint8_t* out) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    const auto load = [in](size_t at) {
        uint64_t v;
        std::memcpy(&v, in + at, 8);
        return v;
    };
    // Subtracting one from each byte borrows into the high bit where the byte was zero. A borrow
    // can mark further bytes, but only above a real zero, so the yes-or-no answer is exact.
    const auto hasZeroByte = [](uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; };
    uint8_t* const start = out;
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        // Multiplying by kOnes copies the byte into all eight places, so that eight input bytes
        // can be compared at once.
        const uint64_t same = in[i] * kOnes;
        while (run + 8 <= 128 && i + run + 8 <= n && load(i + run) == same) run += 8;
        while (i + run < n && run < 128 && in[i + run] == in[i]) ++run;
        // The header is 257 less the run: five equal bytes become 252 and the byte. Runs of 3 to
        // 128 give 254 down to 129, which leaves out 128, the code PackBits decoders skip.
        if (run >= 3) {
            *out++ = static_cast<uint8_t>(257 - run);
            *out++ = in[i];
            i += run;
            continue;
        }
        size_t lit = 0;
        // Eight places at a time while none starts a run of four.
        while (lit + 8 <= 128 && i + lit + 11 <= n) {
            // XOR with the words one, two and three bytes further on leaves a zero byte just where
            // four equal bytes start. The furthest load ends at lit + 11, hence the bound in the
            // loop condition.
            const uint64_t a = load(i + lit);
            if (hasZeroByte((a ^ load(i + lit + 1)) | (a ^ load(i + lit + 2)) | (a ^ load(i + lit + 3)))) break;
            lit += 8;
        }
        // Finds the exact end byte by byte. The test for a run is skipped at the first place, so
        // each piece takes at least one byte and the outer loop moves on.
        while (i + lit < n && lit < 128) {
            const uint8_t* p = in + i + lit;
            if (lit > 0 && i + lit + 3 < n && p[0] == p[1] && p[0] == p[2] && p[0] == p[3]) break;
            ++lit;
        }
        *out++ = static_cast<uint8_t>(lit - 1);
        // A literal's header is its length less one, so three differing bytes take four in the
        // output.
        std::memcpy(out, in + i, lit);
        out += lit;
        i += lit;
    }
    return static_cast<size_t>(out - start);
}

// B, G, R, A pixels into R, G, B, A bytes: four pixels at a time where SSE2
// is there, then a pixel a word.
void SwapRedBlue(const uint8_t* in, uint8_t* out, size_t pixels) {
    size_t x = 0;
#if defined(__SSE2__)
    // Green and alpha stay in place while red and blue trade places: the word 0xFF112233 becomes
    // 0xFF332211. The word loop below does the same for the last pixels, or for all of them
    // without SSE2.
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    for (; x + 4 <= pixels; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
        const __m128i r = _mm_or_si128(_mm_and_si128(v, keep),
                                       _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low),
                                                    _mm_slli_epi32(_mm_and_si128(v, low), 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), r);
    }
#endif
    for (; x < pixels; ++x) {
        uint32_t v;
        std::memcpy(&v, in + 4 * x, 4);
        v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        std::memcpy(out + 4 * x, &v, 4);
    }
}

// The strips are coded on the workers a group at a time, each into its own
// place of a buffer, and written in order with one call a group. While a group
// is coded, the one before it is written by a thread of its own from the other
// half of the buffer; libtiff is used by one thread at a time.
bool WriteStrips(TIFF* t, StripSink& sink, const CSurfaceData* s, int rowsPerStrip, bool replacing,
                 CProgressBar& progress) {
    const size_t rowBytes = static_cast<size_t>(s->width) * 4;
    // The worst case for incompressible rows: one header for each 128 bytes and two bytes to
    // spare, so a row of 400 bytes gets 405. PackBitsRow does not check its room and relies on
    // this.
    const size_t stripBound = static_cast<size_t>(rowsPerStrip) * (rowBytes + rowBytes / 128 + 2);
    const int strips = (s->height + rowsPerStrip - 1) / rowsPerStrip;
    // A group is as many strips as fit 2 MiB in the worst case, and at least one. A bound of 8068
    // bytes gives 259 strips.
    const int group = std::max(1, static_cast<int>((size_t{2} << 20) / std::max<size_t>(1, stripBound)));
    const int groups = (strips + group - 1) / group;
    const size_t places = static_cast<size_t>(std::min(group, strips));
    const size_t halves = groups > 1 ? 2 : 1;
    std::vector<uint8_t> coded(halves * places * stripBound);
    std::vector<size_t> sizes(halves * places);
    // Even groups use the first half and odd groups the second. With four strips a group, strip 5
    // gets place 5 and strip 9 gets place 1, which strip 1 had before, so group 0 must be written
    // before group 2 is coded.
    const auto place = [&](int k) { return static_cast<size_t>(k / group % 2) * places + static_cast<size_t>(k % group); };
    const auto write = [&](int g) {
        for (int k = g * group; k < std::min(strips, (g + 1) * group); ++k)
            if (TIFFWriteRawStrip(t, static_cast<uint32_t>(k), coded.data() + place(k) * stripBound,
                                  static_cast<tmsize_t>(sizes[place(k)])) < 0)
                return false;
        // The sink holds only addresses into the buffer, so its half may be coded over again only
        // after this flush.
        return sink.Flush();
    };
    sink.Hold(coded.data(), coded.data() + coded.size());
    bool ok = true;
    // Declared after the buffers and the lambda it uses: if coding throws, the destructor of this
    // future waits for the writer before they go away.
    std::future<bool> writing;
    // When the file will replace another, the groups written are handed to the
    // system's write-back at once (on a thread of their own, in order), since
    // the replacing rename starts it for the whole file anyway (and waits).
    std::future<void> handing;
    uint64_t handed = 0;
    const auto handOver = [&] {
        // Called only after the writer has been waited for, so the sink's size is stable and its
        // bytes are in the file. Each call covers what was added since the last one.
        const uint64_t a = handed, b = sink.Size();
        if (!replacing || b <= a) return;
        handed = b;
        // This is only a head start for write-back. The file's content does not depend on it, so
        // failure to start a thread is ignored.
        try {
            // Each task takes over the future of the one before and waits for it, which keeps the
            // ranges in order and leaves just one future to wait for at the end.
            handing = std::async(std::launch::async, [fd = sink.Fd(), a, b, before = std::move(handing)]() mutable {
                if (before.valid()) before.get();
                ::sync_file_range(fd, static_cast<off_t>(a), static_cast<off_t>(b - a), SYNC_FILE_RANGE_WRITE);
            });
        } catch (const std::system_error&) {
        }
    };
    for (int g = 0; g < groups && ok; ++g) {
        const int g0 = g * group, g1 = std::min(strips, g0 + group);
        progress.SetProgress(g0 * rowsPerStrip, s->height);
        // Strips have separate places and sizes, and each band has its own line buffer, so the
        // workers need no lock.
        bands::Run(nullptr, g0, g1, 0, 0, [&](int a, int b) {
            std::vector<uint8_t> line(rowBytes);
            for (int k = a; k < b; ++k) {
                uint8_t* buf = coded.data() + place(k) * stripBound;
                size_t used = 0;
                // The last strip may be shorter: with 10 rows and 4 a strip, strip 2 holds rows 8
                // and 9.
                const int y1 = std::min(s->height, (k + 1) * rowsPerStrip);
                for (int y = k * rowsPerStrip; y < y1; ++y) {
                    SwapRedBlue(s->RowPtr(y), line.data(), static_cast<size_t>(s->width));
                    // Each row is packed on its own, as TIFF requires, so no run crosses from one
                    // row into the next.
                    used += PackBitsRow(line.data(), rowBytes, buf + used);
                }
                sizes[place(k)] = used;
            }
        });
        // The previous group must be out before another write starts: libtiff and the sink take
        // one thread at a time, and the next group to be coded reuses that half.
        if (writing.valid()) {
            ok = writing.get();
            if (ok) handOver();
        }
        if (!ok) break;
        // Nothing is left to code beside the last group, so it is written on this thread.
        if (g + 1 == groups) {
            ok = write(g);
            break;
        }
        try {
            writing = std::async(std::launch::async, write, g);
        } catch (const std::system_error&) {
            // Without a new thread the group is written here, which is slower but gives the same
            // file.
            ok = write(g);
        }
    }
    if (writing.valid()) ok = writing.get() && ok;
    // The task uses the descriptor, so it has to finish before the caller can close the file.
    if (handing.valid()) handing.get();
    sink.Hold(nullptr, nullptr);
    return ok;
}

}  // namespace

FileFormatResult CFormat_TIFF::Save(CSurfaceData** slot, const std::string& path) {
    try {
        if (!slot || !*slot || (*slot)->depth != 4) return fmt::kWriteFailed;
        const CSurfaceData* s = *slot;
        fmt::OutputFile out;
        struct stat old {};
        // Asked before Open, so the answer concerns the file that stood at the path beforehand.
        const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
        if (!out.Open(path)) return fmt::kOpenFailed;
        Options options;
        // The sink writes straight to the descriptor at its own offsets, past the stream's buffer.
        StripSink sink(fileno(out.File()));
        FileFormatResult result = fmt::kOk;
        {
            std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt(path.c_str(), "w", &sink, SinkRead, SinkWrite,
                                                                    SinkSeek, NoClose, SinkSize, NoMap, NoUnmap,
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
            // The default depends on the bytes in a row, so width, samples and bits must be set
            // first. Limiting it to the height keeps the strip buffers from being sized for rows
            // that do not exist.
            uint32_t rows = TIFFDefaultStripSize(t, static_cast<uint32_t>(-1));
            if (rows > static_cast<uint32_t>(s->height)) rows = static_cast<uint32_t>(s->height);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
            if (!WriteStrips(t, sink, s, static_cast<int>(rows), replacing, progress_)) result = fmt::kDecodeFailed;
            if (result == fmt::kOk && !TIFFFlush(t)) result = fmt::kWriteFailed;
        }
        // The handle is closed by now, so this also catches errors from anything closing wrote.
        if (result == fmt::kOk && (!sink.Flush() || sink.Failed())) result = fmt::kWriteFailed;
        // Commit is called after a failure too, with false, and its own failure replaces the
        // result only if all went well until then.
        if (!out.Commit(result == fmt::kOk) && result == fmt::kOk) result = fmt::kWriteFailed;
        return result;
    } catch (...) {
        return fmt::kDecodeFailed;
    }
}
