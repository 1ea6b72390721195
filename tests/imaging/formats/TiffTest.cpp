/*
 * Tests TIFF reading and writing with small hand-built files, files converted by ImageMagick and
 * files saved by this code. TinyTiff gives exact control over the directory, so resolution,
 * damaged data and impossible sizes can be tested without tools. Other tests compare decoded
 * pixels with ImageMagick or libtiff and are skipped when the tools are missing. The threading
 * tests repeat a load or save with one and four workers and demand identical bytes, and the last
 * test limits the file size to make saving fail part way.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatIO.h"
#include "platform/TestDoubles.h"
#include "tests/imaging/formats/FormatTestLoad.h"

using fmttest::At;
using fmttest::Rgba;
using fmttest::Slot;
using fmttest::TempPath;

namespace {

// A 2 x 1 uncompressed RGB TIFF with the given resolution entries (tag, type, value).
std::vector<uint8_t> TinyTiff(const std::vector<std::array<uint32_t, 3>>& extra) {
    // Each row is tag, type and value, with type 3 a SHORT, 4 a LONG and 5 a RATIONAL. The zero
    // for tag 273 is replaced by the pixel offset while writing.
    std::vector<std::array<uint32_t, 3>> tags = {{256, 3, 2}, {257, 3, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 2},
                                                 {273, 4, 0}, {277, 3, 3}, {278, 3, 1}, {279, 4, 6}};
    tags.insert(tags.end(), extra.begin(), extra.end());
    // Arrays compare element by element, so this orders by tag and slots the extra entries in
    // where TIFF expects them.
    std::sort(tags.begin(), tags.end());
    std::vector<uint8_t> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const uint32_t ifdSize = 2 + 12 * static_cast<uint32_t>(tags.size()) + 4;
    const uint32_t rationals = 8 + ifdSize;
    // Room for four rationals is kept whether or not they are used, so at most four extra entries
    // may have type 5. With no extras the directory takes 114 bytes, the rationals start at 122,
    // the pixels at 154, and the file is 160 bytes long.
    const uint32_t pixels = rationals + 8 * 4;
    fmt::PutLe16(out, static_cast<uint32_t>(tags.size()));
    int rational = 0;
    // The loop variables are copies, so replacing value by an offset leaves the list intact for
    // the second loop, which needs the original numerators.
    for (auto [tag, type, value] : tags) {
        fmt::PutLe16(out, tag);
        fmt::PutLe16(out, type);
        fmt::PutLe32(out, 1);
        if (tag == 273) value = pixels;
        // Slots are given out in list order and the loop below writes the numbers in that same
        // order; the two must stay in step. Tags 282 and 283 get the first slot and the one eight
        // bytes later.
        if (type == 5) value = rationals + 8 * static_cast<uint32_t>(rational++);
        // A SHORT fills the first two bytes of the four-byte value field, the rest is padding.
        if (type == 3) {
            fmt::PutLe16(out, value);
            fmt::PutLe16(out, 0);
        } else {
            fmt::PutLe32(out, value);
        }
    }
    fmt::PutLe32(out, 0);
    for (auto [tag, type, value] : tags) {
        if (type != 5) continue;
        (void)tag;
        fmt::PutLe32(out, value);  // numerator: the value given
        fmt::PutLe32(out, 1);
    }
    // Zero-fills unused rational slots so that the pixels land exactly at the offset stored in tag
    // 273.
    out.resize(pixels, 0);
    out.insert(out.end(), {10, 20, 30, 40, 50, 60});
    return out;
}

std::string MakeSource() {
    const std::string src = TempPath("src.ppm");
    fmttest::Run("convert -size 19x11 gradient:khaki-purple -swirl 100 -depth 8 '" + src + "'");
    return src;
}

}  // namespace

TEST(TiffRead, ResolutionTags) {
    const struct {
        std::vector<std::array<uint32_t, 3>> tags;
        // Both resolutions fall back to 96 unless both tags are present. Without a unit the values
        // count as dots per inch; unit 3 is per centimetre, where 100 is expected as 254.5, that
        // is 100 x 2.54 plus one half.
        float x, y;
    } cases[] = {
        {{}, 96, 96},
        {{{282, 5, 300}}, 96, 96},  // only XResolution
        {{{282, 5, 300}, {283, 5, 150}}, 300, 150},
        {{{282, 5, 100}, {283, 5, 100}, {296, 3, 3}}, 254.5f, 254.5f},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath("res.tif");
        fmttest::WriteBytes(path, TinyTiff(c.tags));
        Slot slot;
        ASSERT_EQ(fmttest::LoadPath(path, slot.in()), fmt::kOk);
        EXPECT_FLOAT_EQ(slot->dpiX, c.x);
        EXPECT_FLOAT_EQ(slot->dpiY, c.y);
        EXPECT_EQ(At(slot.get(), 1, 0), (Rgba{40, 50, 60, 255}));
    }
}

TEST(TiffRead, CompressionsMadeByImageMagick) {
    if (!fmttest::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    const std::string src = MakeSource();
    const struct {
        const char* name;
        const char* compress;
        // Largest difference allowed per channel: the lossless codings must match exactly, while
        // two JPEG decoders may round differently.
        int tolerance;
    } cases[] = {{"none", "None", 0}, {"lzw", "LZW", 0}, {"packbits", "RLE", 0}, {"zip", "Zip", 0}, {"jpeg", "JPEG", 3}};
    for (const auto& c : cases) {
        const std::string path = TempPath(std::string(c.name) + ".tif");
        fmttest::Run("convert '" + src + "' -compress " + c.compress + " '" + path + "'");
        Slot slot;
        ASSERT_EQ(fmttest::LoadPath(path, slot.in()), fmt::kOk) << c.name;
        // Lossless files are compared with the source itself. JPEG has already changed the pixels,
        // so there the reference is ImageMagick's decoding of the same file.
        fmttest::ExpectLikeMagick(slot.get(), c.tolerance ? path : src, c.name, c.tolerance);
    }
}

TEST(TiffRead, Orientations) {
    if (!fmttest::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    const std::string src = MakeSource();
    // Stored pixels S: 1 to 4 come out upright, 5 to 8 untransposed (5 and 7 mirrored).
    const struct {
        const char* orient;
        // None of these operations exchanges width and height, so for the four transposed
        // orientations the result must keep the stored 19 x 11 size.
        const char* expect;  // ImageMagick operations that turn S into the expected image
    } cases[] = {{"TopLeft", ""},         {"TopRight", "-flop"},  {"BottomRight", "-rotate 180"},
                 {"BottomLeft", "-flip"}, {"LeftTop", "-flop"},   {"RightTop", ""},
                 {"RightBottom", "-flop"}, {"LeftBottom", ""}};
    for (const auto& c : cases) {
        const std::string path = TempPath(std::string(c.orient) + ".tif");
        const std::string want = TempPath(std::string(c.orient) + "_want.ppm");
        // Setting -orient changes the tag and leaves the stored pixels alone, so the same source
        // serves for making the expected image.
        fmttest::Run("convert '" + src + "' -orient " + c.orient + " '" + path + "'");
        fmttest::Run("convert '" + src + "' " + c.expect + " '" + want + "'");
        // Makes sure the tag really reached the file; otherwise cases expecting an unchanged
        // picture would pass without testing anything.
        ASSERT_NE(fmttest::Run("tiffinfo '" + path + "' 2>/dev/null").find("Orientation"), std::string::npos) << c.orient;
        Slot slot;
        ASSERT_EQ(fmttest::LoadPath(path, slot.in()), fmt::kOk) << c.orient;
        fmttest::ExpectLikeMagick(slot.get(), want, c.orient);
    }
}

TEST(TiffWrite, ToolsReadOurFiles) {
    auto s = fmttest::Pattern(23, 1, true);
    // Different values for the two axes, so that swapping them would show.
    s->SetDpi(300, 150);
    CSurfaceData* p = s.get();
    CFileFormat reg;
    const std::string tif = TempPath("one.tif"), tiff = TempPath("one.tiff");
    ASSERT_EQ(reg.Save(&p, tif), fmt::kOk);
    ASSERT_EQ(reg.Save(&p, tiff), fmt::kOk);
    // Both extensions must lead to the same output, which lets the remaining checks use one file.
    EXPECT_EQ(fmttest::ReadBytes(tif), fmttest::ReadBytes(tiff));
    Slot back;
    ASSERT_EQ(reg.Load(back.in(), tif), fmt::kOk);
    EXPECT_FLOAT_EQ(back->dpiX, 300);
    EXPECT_FLOAT_EQ(back->dpiY, 150);
    for (int x = 0; x < 23; ++x) EXPECT_EQ(At(back.get(), x, 0), At(s.get(), x, 0));
    if (!fmttest::HasTool("tiffinfo") || !fmttest::HasTool("tiff2rgba") || !fmttest::HasTool("convert"))
        GTEST_SKIP() << "libtiff tools or ImageMagick missing";
    int status = 0;
    const std::string info = fmttest::Run("tiffinfo '" + tif + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
    // The writer makes one strip per row; the PackBits strip test further down relies on many
    // strips to share between workers.
    EXPECT_NE(info.find("Rows/Strip: 1"), std::string::npos) << info;
    EXPECT_NE(info.find("PackBits"), std::string::npos) << info;
    EXPECT_NE(info.find("Resolution: 300, 150 pixels/inch"), std::string::npos) << info;
    const std::string rgba = TempPath("rgba.tif");
    // Here libtiff decodes the file to plain RGB, giving a reading independent of this loader; -n
    // leaves out the alpha channel.
    fmttest::Run("tiff2rgba -n '" + tif + "' '" + rgba + "'");
    fmttest::ExpectLikeMagick(back.get(), rgba, "tiff2rgba");
}

TEST(TiffRead, UndecodableFilesFail) {
    auto good = TinyTiff({});
    auto badBits = good;
    // Eight header bytes, two for the count, two entries of twelve and eight more to reach the
    // value field of the third entry: byte 42.
    badBits[8 + 2 + 2 * 12 + 8] = 7;  // BitsPerSample 7 has no RGBA reader
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        // Data without a TIFF header fails on opening. A readable directory whose pixels cannot be
        // produced fails on decoding, as when the last six bytes, the whole strip, are cut off.
        FileFormatResult rc;
    } cases[] = {
        {"empty", {}, fmt::kOpenFailed},
        {"not tiff", {'h', 'e', 'l', 'l', 'o', 0, 0, 0}, fmt::kOpenFailed},
        {"bits 7", badBits, fmt::kDecodeFailed},
        {"no pixels", std::vector<uint8_t>(good.begin(), good.end() - 6), fmt::kDecodeFailed},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath("bad.tif");
        fmttest::WriteBytes(path, c.bytes);
        Slot slot;
        EXPECT_EQ(fmttest::LoadPath(path, slot.in()), c.rc) << c.name;
    }
}

// Associated alpha comes out as straight colours, unassociated alpha as stored;
// ImageMagick reads both the same way.
TEST(TiffRead, AlphaIsStraightLikeImageMagick) {
    if (!fmttest::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    const std::string src = TempPath("alpha.png");
    // The rotated gradient makes alpha vary along the row, so one small picture covers levels from
    // opaque to transparent.
    fmttest::Run("convert -size 17x9 gradient:khaki-purple -swirl 100 \\( -size 17x9 gradient:white-black -rotate 90 "
                 "-resize 17x9! \\) -alpha off -compose CopyOpacity -composite '" + src + "'");
    for (const char* kind : {"associated", "unassociated"}) {
        const std::string path = TempPath(std::string(kind) + ".tif");
        fmttest::Run("convert '" + src + "' -define tiff:alpha=" + kind + " -compress None '" + path + "'");
        Slot slot;
        ASSERT_EQ(fmttest::LoadPath(path, slot.in()), fmt::kOk) << kind;
        int w = 0, h = 0;
        const auto want = fmttest::MagickPixels(path, &w, &h);
        ASSERT_EQ(slot->width, w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba e = want[static_cast<size_t>(y * w + x)], g = At(slot.get(), x, y);
                EXPECT_LE(std::abs(g.a - e.a), 1) << kind << " " << x << "," << y;
                // Premultiplied 8-bit storage keeps about 255 / alpha steps of a colour.
                const bool stored = std::string(kind) == "unassociated";
                // Dividing by a small alpha magnifies rounding, so the allowance grows as alpha
                // falls: 2 at 255, 4 at 64 and 6 at 32. Below 32 the limit of 255 accepts any
                // colour, leaving alpha as the real check there.
                const int tolerance = stored ? 1 : e.a >= 32 ? 2 + 128 / e.a : 255;  // ImageMagick rounds by 1
                EXPECT_LE(std::abs(g.r - e.r), tolerance) << kind << " " << x << "," << y << " " << g << " " << e;
                EXPECT_LE(std::abs(g.g - e.g), tolerance) << kind << " " << x << "," << y;
                EXPECT_LE(std::abs(g.b - e.b), tolerance) << kind << " " << x << "," << y;
            }
    }
}

// 16000 x 16000 pixels declared over six bytes of data: refused before the raster is made.
TEST(TiffRead, DeclaredPixelsTheDataCannotHoldAreRefused) {
    auto file = TinyTiff({});
    for (size_t entry : {0u, 1u}) {  // width and height, both SHORT values
        // Bytes 80 3E are 0x3E80, or 16000, low byte first. They go to offset 18 for the width and
        // 30 for the height. At four bytes a pixel the raster would need 1,024,000,000 bytes.
        file[8 + 2 + 12 * entry + 8] = 0x80;
        file[8 + 2 + 12 * entry + 9] = 0x3E;
    }
    const std::string path = TempPath("huge.tif");
    fmttest::WriteBytes(path, file);
    Slot slot;
    EXPECT_EQ(fmttest::LoadPath(path, slot.in()), fmt::kDecodeFailed);
    // A refused load must leave the slot empty, not holding a blank surface.
    EXPECT_EQ(slot.get(), nullptr);
}

// The readers' colour passes run in bands: four threads give the one-thread
// pixels, for the TIFF raster and for CMYK in a PSD, on an odd size.
TEST(ReaderBands, FourThreadsGiveTheOneThreadPixels) {
    if (!fmttest::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    const std::string tif = TempPath("bands.tif"), psd = TempPath("bands.psd");
    fmttest::Run("convert -size 311x229 plasma:fractal -seed 3 -alpha set -channel A -fx 'i/w' +channel -depth 8 '" +
                 tif + "'");
    fmttest::Run("convert -size 311x229 gradient:khaki-purple -swirl 200 -colorspace CMYK '" + psd + "'");
    for (const std::string& path : {tif, psd}) {
        Slot one, four;
        {
            // The worker count holds while this object lives, so each load has its own block and
            // the two settings never overlap.
            platform::fakes::ScopedWorkerThreads workers(1);
            ASSERT_EQ(fmttest::LoadPath(path, one.in()), fmt::kOk) << path;
        }
        {
            platform::fakes::ScopedWorkerThreads workers(4);
            ASSERT_EQ(fmttest::LoadPath(path, four.in()), fmt::kOk) << path;
        }
        // The sizes are checked before the rows are compared, and comparing row by row makes no
        // assumption about padding between rows.
        ASSERT_EQ(one->width, 311);
        ASSERT_EQ(four->height, 229);
        for (int y = 0; y < 229; ++y)
            ASSERT_EQ(std::memcmp(one->RowPtr(y), four->RowPtr(y), 4 * 311), 0) << path << " row " << y;
    }
}

// The writer codes its PackBits strips on the workers: pictures of literals,
// long runs and runs of two and three bytes, on odd sizes, give the same file at
// one and four threads and read back unchanged through libtiff.
TEST(TiffWrite, PackBitsStripsAtOneAndFourThreads) {
    enum Kind { kPattern, kFlat, kShortRuns, kGrey };
    const struct {
        int w, h;
        Kind kind;
    } cases[] = {{1, 1, kFlat}, {23, 7, kPattern}, {517, 301, kFlat}, {333, 97, kShortRuns}, {2049, 5, kPattern}, {257, 31, kGrey},
                 {1201, 1799, kShortRuns}};  // the last spans several groups of strips
    for (const auto& c : cases) {
        // The kPattern cases use this picture as it is; the other kinds overwrite each pixel
        // below.
        auto s = fmttest::Pattern(c.w, c.h, true);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                uint8_t* p = s->PixelPtr(x, y);
                if (c.kind == kFlat) {
                    p[0] = 40, p[1] = 50, p[2] = 60, p[3] = 255;
                } else if (c.kind == kShortRuns) {
                    // Equal neighbours in twos and threes, and long flat stretches.
                    const int k = (x / ((y % 3) + 2)) % 7;
                    // The divisor is 2, 3 or 4 depending on the row, so a value lasts that many
                    // pixels. With the last two bytes also equal, a pixel is two byte pairs: in
                    // row 0, x = 2 gives 30 30 0 0. The row number wraps at 256 in the tall
                    // picture.
                    p[0] = p[1] = static_cast<uint8_t>(k * 30);
                    p[2] = x > c.w / 2 ? 9 : static_cast<uint8_t>(y);
                    p[3] = p[2];
                } else if (c.kind == kGrey) {
                    // Threes of one byte between opaque alphas, a patch of transparent black.
                    const bool hole = x > 100 && x < 200 && y > 10;
                    // The grey climbs by one every 50 columns, from 126 to 131 across the
                    // 257-pixel width, so three equal bytes alternate with 255. Inside the patch
                    // the zeros join into one long run.
                    p[0] = p[1] = p[2] = hole ? 0 : static_cast<uint8_t>(126 + (x / 50));
                    p[3] = hole ? 0 : 255;
                }
            }
        const std::string one = TempPath("strips1.tif"), four = TempPath("strips4.tif");
        CSurfaceData* p = s.get();
        CFileFormat reg;
        {
            platform::fakes::ScopedWorkerThreads workers(1);
            ASSERT_EQ(reg.Save(&p, one), fmt::kOk);
        }
        {
            platform::fakes::ScopedWorkerThreads workers(4);
            ASSERT_EQ(reg.Save(&p, four), fmt::kOk);
        }
        // Strips may finish in any order on the workers, but their order and offsets in the file
        // must not depend on that.
        EXPECT_EQ(fmttest::ReadBytes(one), fmttest::ReadBytes(four)) << c.w << "x" << c.h;
        Slot back;
        // Reading back one file is enough, since the two have just been compared byte for byte.
        ASSERT_EQ(reg.Load(back.in(), four), fmt::kOk);
        ASSERT_EQ(back->width, c.w);
        ASSERT_EQ(back->height, c.h);
        for (int y = 0; y < c.h; ++y)
            ASSERT_EQ(std::memcmp(back->RowPtr(y), s->RowPtr(y), 4 * static_cast<size_t>(c.w)), 0)
                << c.w << "x" << c.h << " row " << y;
    }
}

// A file that cannot grow (the disk full, here a file-size limit) fails the
// save at the first strips, between groups and at the directory: the old file
// keeps its bytes and nothing is left beside it. A limit above the size saves.
TEST(TiffWrite, FullDiskFailsAndKeepsTheOldFile) {
    auto s = fmttest::Pattern(1201, 1799, true);  // several groups of strips
    CSurfaceData* p = s.get();
    CFileFormat reg;
    const std::string path = TempPath("full.tif");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    fmttest::WriteBytes(path, old);
    // Saved before any limit is set: its size determines the limits below, and its bytes are what
    // the last, successful save must reproduce.
    const std::string whole = TempPath("whole.tif");
    ASSERT_EQ(reg.Save(&p, whole), fmt::kOk);
    const auto size = static_cast<rlim_t>(fmttest::ReadBytes(whole).size());
    const auto leftovers = [&] {
        int n = 0;
        // The rfind call with position 0 is a prefix test, so this counts names beginning with
        // "full.tif.part", the pattern for temporary files beside the target.
        for (const auto& e : std::filesystem::directory_iterator(fmttest::TempDir()))
            n += e.path().filename().string().rfind(std::filesystem::path(path).filename().string() + ".part", 0) == 0;
        return n;
    };
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error instead, which is what the save has to handle.
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    // Four bytes do not even hold the TIFF header, and size - 20 fails close to the end. The
    // sufficient limit must come last, because that save replaces the old bytes the earlier rounds
    // compare with.
    for (const rlim_t limit : {rlim_t{4}, rlim_t{100}, size / 2, size - 20, size + 4096}) {
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit capped = saved;
        // Only the soft limit is lowered. The hard limit stays, since an ordinary process could
        // not raise it again afterwards.
        capped.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &capped);
        const FileFormatResult rc = reg.Save(&p, path);
        // Restored directly after the save, so the limit affects nothing else the process writes,
        // such as test output.
        setrlimit(RLIMIT_FSIZE, &saved);
        if (limit > size) {
            EXPECT_EQ(rc, fmt::kOk);
            EXPECT_EQ(fmttest::ReadBytes(path), fmttest::ReadBytes(whole));
        } else {
            EXPECT_NE(rc, fmt::kOk) << limit;
            EXPECT_EQ(fmttest::ReadBytes(path), old) << limit;
        }
        EXPECT_EQ(leftovers(), 0) << limit;
    }
    // Signal handling belongs to the whole process, so the previous handler is put back for the
    // tests that follow.
    std::signal(SIGXFSZ, signal);
}
