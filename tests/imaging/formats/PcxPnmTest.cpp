/*
 * Checks PCX and PNM support from both sides: bytes the code writes, files that outside tools
 * make, and small hand-built files, good and damaged. Inputs go through temporary files, so loads
 * take the path-based route into a Slot, and pixels are compared only after a load succeeded.
 * Tests that need netpbm or ImageMagick skip when a tool is absent; the others build their data in
 * memory. Failures are pinned to exact result codes, so moving a check inside a reader can change
 * what these tests see.
 */
#include <gtest/gtest.h>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatIO.h"
#include "platform/TestDoubles.h"
#include "tests/imaging/formats/FormatTestLoad.h"

using fmttest::At;
using fmttest::Rgba;
using fmttest::Slot;
using fmttest::TempPath;

namespace {

// Callers check for convert first, since the path is returned whether or not the command produced
// an image.
std::string Source(const char* name, const char* extra = "") {
    const std::string src = TempPath(name);
    fmttest::Run(std::string("convert -size 13x7 gradient:teal-orange -swirl 80 ") + extra + " -depth 8 '" + src + "'");
    return src;
}

// Goes through the string's iterators, so zero bytes inside binary samples reach the file. Calls
// that share a name overwrite the same file, so each load must finish before the next call.
FileFormatResult LoadText(const std::string& text, Slot& slot, const char* name = "x.pnm") {
    const std::string path = TempPath(name);
    fmttest::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    return fmttest::LoadPath(path, slot.in());
}

}  // namespace

TEST(PcxRead, FilesMadeByNetpbm) {
    if (!fmttest::HasTool("ppmtopcx") || !fmttest::HasTool("convert")) GTEST_SKIP() << "netpbm or ImageMagick missing";
    const std::string src = Source("src.ppm");  // odd width: plane lines are padded
    // The picture has 13 x 7 = 91 pixels, so its colours always fit the 256-entry palette that the
    // 8-bit mode needs.
    for (const char* mode : {"-24bit", "-8bit"}) {
        const std::string path = TempPath(std::string("np") + mode + ".pcx");
        fmttest::Run("ppmtopcx " + std::string(mode) + " '" + src + "' > '" + path + "' 2>/dev/null");
        Slot slot;
        ASSERT_EQ(fmttest::LoadPath(path, slot.in()), fmt::kOk) << mode;
        fmttest::ExpectLikeMagick(slot.get(), src, mode);
        EXPECT_EQ(At(slot.get(), 0, 0).a, 255);
    }
}

TEST(PcxWrite, RunCodingAndPaddedLines) {
    CSurfaceData flat(100, 1, 4);
    // A run count has six bits, so 100 equal bytes split into 63 and 37: 192 + 63 = 255 and 192 +
    // 37 = 229. Three planes of two pairs give the 12 bytes after the 128-byte header.
    flat.Fill(7, 200, 9, 255);
    CSurfaceData* p = &flat;
    const std::string path = TempPath("run.xtp");
    CFileFormat reg;
    ASSERT_EQ(reg.Save(&p, path), fmt::kOk);
    const auto bytes = fmttest::ReadBytes(path);
    ASSERT_EQ(bytes.size(), 128u + 12);
    EXPECT_EQ(fmt::Le16(&bytes[66]), 100);
    const std::vector<uint8_t> data(bytes.begin() + 128, bytes.end());
    // Red 7 as 255, 7, 229, 7; green 200 likewise; blue 9.
    EXPECT_EQ(data, (std::vector<uint8_t>{255, 7, 229, 7, 255, 200, 229, 200, 255, 9, 229, 9}));

    CSurfaceData one(1, 1, 4);
    // Bytes from 192 up look like run counts, so even a single one needs a count of 1 in front
    // (193). 192 is the lowest such value, while 5 is stored bare. The padding zero stays out of
    // the pixel's run.
    one.Fill(200, 5, 192, 255);
    p = &one;
    ASSERT_EQ(reg.Save(&p, path), fmt::kOk);
    const auto b1 = fmttest::ReadBytes(path);
    EXPECT_EQ(fmt::Le16(&b1[66]), 2);  // plane lines padded to even
    EXPECT_EQ(std::vector<uint8_t>(b1.begin() + 128, b1.end()), (std::vector<uint8_t>{193, 200, 0, 5, 0, 193, 192, 0}));
}

TEST(PcxWrite, ToolsReadOurFiles) {
    auto s = fmttest::Pattern(3, 5);
    CSurfaceData* p = s.get();
    const std::string path = TempPath("w.pcx");
    CFileFormat reg;
    ASSERT_EQ(reg.Save(&p, path), fmt::kOk);
    Slot back;
    ASSERT_EQ(reg.Load(back.in(), path), fmt::kOk);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(back.get(), x, y), At(s.get(), x, y));
    // The round trip above needs no tools, so it has already run when this skips.
    if (!fmttest::HasTool("pcxtoppm") || !fmttest::HasTool("convert")) GTEST_SKIP() << "netpbm or ImageMagick missing";
    const std::string ppm = TempPath("w.ppm");
    fmttest::Run("pcxtoppm '" + path + "' > '" + ppm + "' 2>/dev/null");
    fmttest::ExpectLikeMagick(s.get(), ppm, "pcxtoppm");
    fmttest::ExpectLikeMagick(s.get(), path, "ImageMagick");
}

TEST(PcxRead, DamagedHeaders) {
    // A minimal header: version 5, 8 bits per sample, three planes. The right edge at byte 8 is
    // inclusive, hence 3 for width 4. Cases that target a later check first raise bytes per line
    // to 4, or the line-length check would refuse them.
    std::vector<uint8_t> head(128, 0);
    head[1] = 5;
    head[3] = 8;
    head[65] = 3;
    head[8] = 3;  // width 4
    head[66] = 2;  // bytes per line below the width
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        FileFormatResult rc;
    } cases[] = {
        {"short", std::vector<uint8_t>(40, 0), fmt::kOpenFailed},
        {"version 3", [&] { auto b = head; b[1] = 3; return b; }(), fmt::kOpenFailed},
        {"line too short", head, fmt::kReadFailed},
        {"no data", [&] { auto b = head; b[66] = 4; return b; }(), fmt::kReadFailed},
        {"8-bit without palette", [&] { auto b = head; b[65] = 1; b[66] = 4; return b; }(), fmt::kReadFailed},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath("bad.pcx");
        fmttest::WriteBytes(path, c.bytes);
        Slot slot;
        EXPECT_EQ(fmttest::LoadPath(path, slot.in()), c.rc) << c.name;
    }
}

TEST(PnmRead, HandWrittenVariants) {
    const Rgba black{0, 0, 0, 255}, white{255, 255, 255, 255};
    // Samples scale as value * 255 / max, rounded down: 7 of 15 gives 119, 100 of 200 gives 127,
    // and 0x8000 of 65535 gives 127, not its high byte 128. Values above the maximum clamp to
    // white. Bitmap bits are black when set, and each row starts on a new byte, so 10 pixels use
    // two. Strings containing zero bytes carry an explicit length, because a plain literal would
    // end at the first zero.
    const struct {
        const char* name;
        std::string text;
        std::vector<Rgba> want;
    } cases[] = {
        {"P1 without separators", "P1\n3 1\n101", {black, white, black}},
        {"P2 with comments", "P2\n# c\n2 1 #x\n15\n15 # y\n7\n", {white, {119, 119, 119, 255}}},
        {"P5 max 15", std::string("P5 2 1 15\n") + char(15) + char(7), {white, {119, 119, 119, 255}}},
        {"P3", "P3 1 1 255 1 2 3", {{1, 2, 3, 255}}},
        {"P6 16-bit", std::string("P6 1 1 65535\n") + std::string("\xFF\xFF\x80\x00\x00\xFF", 6), {{255, 127, 0, 255}}},
        {"P6 full range", std::string("P6 2 1 255\n") + std::string("\x01\x02\x03\xFA\xFB\xFC", 6),
         {{1, 2, 3, 255}, {250, 251, 252, 255}}},
        {"P6 max 200", std::string("P6 2 1 200\n") + std::string("\x01\x64\xC8\xC7\x00\x32", 6),
         {{1, 127, 255, 255}, {253, 0, 63, 255}}},
        {"P4 10 wide", std::string("P4 10 1\n") + char(0xA0) + char(0x40), {black, white, black, white, white, white, white, white, white, black}},
        {"sample above max", "P2 1 1 10 99", {white}},
    };
    for (const auto& c : cases) {
        Slot slot;
        ASSERT_EQ(LoadText(c.text, slot), fmt::kOk) << c.name;
        // Every case is one row high, so the expected count is the width; stopping here keeps the
        // loop below inside the row.
        ASSERT_EQ(slot->width, static_cast<int>(c.want.size())) << c.name;
        for (size_t x = 0; x < c.want.size(); ++x) EXPECT_EQ(At(slot.get(), static_cast<int>(x), 0), c.want[x]) << c.name << x;
    }
}

TEST(PnmRead, RefusedFiles) {
    // An unknown signature gives kUnsupported; once the type is recognised, any later problem
    // gives kReadFailed. The huge sizes exceed a 32-bit int, and their product exceeds a signed
    // 64-bit one, so size arithmetic must be guarded before allocating.
    const struct {
        const char* name;
        std::string text;
        FileFormatResult rc;
    } cases[] = {
        {"P7", "P7 1 1 255", fmt::kUnsupported},
        {"not pnm", "GIF89a", fmt::kUnsupported},
        {"max 0", "P2 1 1 0 0", fmt::kReadFailed},
        {"ends in header", "P3 4", fmt::kReadFailed},
        {"ends in samples", "P3 2 1 255 1 2 3 4", fmt::kReadFailed},
        {"binary cut", "P6 2 2 255 abc", fmt::kReadFailed},
        {"huge", "P5 4000000000 4000000000 255 x", fmt::kReadFailed},
        {"huge text", "P1 4000000000 4000000000 0", fmt::kReadFailed},
    };
    for (const auto& c : cases) {
        Slot slot;
        EXPECT_EQ(LoadText(c.text, slot), c.rc) << c.name;
    }
}

TEST(PnmRead, NetpbmFamily) {
    if (!fmttest::HasTool("pnmtoplainpnm") || !fmttest::HasTool("convert")) GTEST_SKIP() << "netpbm or ImageMagick missing";
    const std::string ppm = Source("src.ppm");
    const std::string pgm = TempPath("src.pgm"), pbm = TempPath("src.pbm");
    fmttest::Run("convert '" + ppm + "' -colorspace Gray '" + pgm + "'");
    fmttest::Run("convert '" + ppm + "' -monochrome '" + pbm + "'");
    for (const std::string& binary : {ppm, pgm, pbm}) {
        const std::string plain = binary + ".plain.pnm";
        fmttest::Run("pnmtoplainpnm '" + binary + "' > '" + plain + "'");
        for (const std::string& f : {binary, plain}) {
            Slot slot;
            ASSERT_EQ(fmttest::LoadPath(f, slot.in()), fmt::kOk) << f;
            // The plain copy is also compared with the binary original, so both encodings must
            // decode to the same pixels.
            fmttest::ExpectLikeMagick(slot.get(), binary, f);
        }
    }
}

// Full-range P6 rows are read a few megabytes at a time and turned into pixels
// on the workers: odd sizes spanning one and several reads give every sample in
// place at one and four threads; a file one byte short still fails.
TEST(PnmRead, FullRangeRowsAtOneAndFourThreads) {
    // The two large sizes hold about 9 and 12.7 million sample bytes, enough to need several
    // reads; the small ones fit in one.
    for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {1001, 3001}, {4099, 1031}}) {
        std::string text = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        const size_t header = text.size();
        // Neighbouring samples, pixels and rows differ (0, 101, 202, then 7, 108, 209), so a
        // shifted row or swapped channel shows up.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int b = 0; b < 3; ++b) text.push_back(static_cast<char>((x * 7 + y * 13 + b * 101) & 255));
        for (int threads : {1, 4}) {
            platform::fakes::ScopedWorkerThreads workers(threads);
            Slot slot;
            ASSERT_EQ(LoadText(text, slot), fmt::kOk) << w << "x" << h;
            ASSERT_EQ(slot->width, w);
            ASSERT_EQ(slot->height, h);
            for (int y = 0; y < h; ++y) {
                const auto* in = reinterpret_cast<const uint8_t*>(text.data() + header + static_cast<size_t>(y) * w * 3);
                // Pixels are stored blue, green, red, alpha, while the file has red first, hence
                // the crossed indices below.
                const uint8_t* px = slot->RowPtr(y);
                // One fatal check per pixel stops at the first mismatch instead of printing
                // millions.
                for (int x = 0; x < w; ++x)
                    ASSERT_TRUE(px[4 * x] == in[3 * x + 2] && px[4 * x + 1] == in[3 * x + 1] && px[4 * x + 2] == in[3 * x] &&
                                px[4 * x + 3] == 255)
                        << w << "x" << h << " at " << x << "," << y << " threads " << threads;
            }
            Slot cut;
            EXPECT_EQ(LoadText(text.substr(0, text.size() - 1), cut, "cut.ppm"), fmt::kReadFailed) << w << "x" << h;
        }
    }
}
