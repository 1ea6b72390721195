/*
 * Checks the Radiance HDR reader and writer, and the C array writer, through real files in a
 * temporary folder. The read tests join a text header to raw pixel bytes, load the file through
 * the shared helper and compare the status, the size and the first pixel. The write tests save a
 * small surface with CFileFormat, look at the bytes on disk and load the same file again. No
 * format is passed to Save, so the ending of the path selects it. One test calls the run-length
 * coder directly.
 */
#include <gtest/gtest.h>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatHDR.h"
#include "tests/imaging/formats/FormatTestLoad.h"

using fmttest::At;
using fmttest::Rgba;
using fmttest::Slot;
using fmttest::TempPath;

namespace {

// Joins the two parts unchanged, so the header text must bring its own closing blank line and
// resolution line.
std::vector<uint8_t> Hdr(const std::string& header, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> out(header.begin(), header.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

FileFormatResult LoadBytes(const std::vector<uint8_t>& bytes, Slot& slot) {
    const std::string path = TempPath("x.hdr");
    fmttest::WriteBytes(path, bytes);
    return fmttest::LoadPath(path, slot.in());
}

// Ends with the blank line that closes the header, so a caller appends the resolution line and
// then the pixels.
const char kHead[] = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n";

}  // namespace

TEST(HdrWrite, WhitePixelLayoutAndReadBack) {
    CSurfaceData s(1, 1, 4);
    s.Fill(255, 255, 255, 255);
    CSurfaceData* p = &s;
    const std::string path = TempPath("white.hdr");
    CFileFormat reg;
    ASSERT_EQ(reg.Save(&p, path), fmt::kOk);
    const auto bytes = fmttest::ReadBytes(path);
    const std::string head =
        "#?RADIANCE\n# Made with 3DMireloZUV 1.0\nFORMAT=32-bit_rle_rgbe\nEXPOSURE=1.000000\n\n-Y 1 +X 1\n";
    // One pixel takes four bytes after the header: a scanline this narrow is stored flat, without
    // a run-length marker.
    ASSERT_EQ(bytes.size(), head.size() + 4);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);
    // White is 1.0 in each channel: mantissa 128/256 times 2^(129-128) gives 0.5 * 2 = 1.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{128, 128, 128, 129}));
    Slot back;
    ASSERT_EQ(reg.Load(back.in(), path), fmt::kOk);
    EXPECT_EQ(At(back.get(), 0, 0), (Rgba{255, 255, 255, 255}));
}

TEST(HdrRead, HeaderAndToneMapping) {
    // Values are mantissa/256 * 2^(exponent-128), divided by the exposure, times 255, rounded and
    // clamped. For {128, 64, 0, 129} at exposure 2: 1.0 and 0.5 become 0.5 and 0.25, so 128 and
    // 64. For {200, 100, 50, 130}: 3.125 and 1.5625 clamp to 255, and 0.78125 gives 199.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        int w, h;
        Rgba first;
    } cases[] = {
        // +X 640 +Y 480: the first number counts the scanlines.
        {"+X +Y form", [] { auto f = Hdr(std::string(kHead) + "+X 640 +Y 480\n", {}); f.resize(f.size() + 640 * 480 * 4, 0); return f; }(),
         480, 640, {0, 0, 0, 255}},
        {"exposure 2 halves", Hdr("#?RGBE\nEXPOSURE=2\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n", {128, 64, 0, 129}), 1, 1,
         {128, 64, 0, 255}},
        {"saturates", Hdr(std::string(kHead) + "-Y 1 +X 1\n", {200, 100, 50, 130}), 1, 1, {255, 255, 199, 255}},
        {"comments and gamma", Hdr("#?X\n# hello\nGAMMA=2.2\nFORMAT=32-bit_rle_rgbe\nOTHER\n\n-Y 1 +X 1\n", {128, 0, 0, 129}),
         1, 1, {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        Slot slot;
        // A fatal check, because the lines below read through the slot.
        ASSERT_EQ(LoadBytes(c.file, slot), fmt::kOk) << c.name;
        EXPECT_EQ(slot->width, c.w) << c.name;
        EXPECT_EQ(slot->height, c.h) << c.name;
        EXPECT_EQ(At(slot.get(), 0, 0), c.first) << c.name;
    }
}

TEST(HdrRead, RefusedFiles) {
    // Width 8 is the narrowest for which the format allows run-length scanlines, so the bytes 2, 2
    // are read as their marker.
    const std::string res = "-Y 1 +X 8\n";
    // The marker 2, 2 is followed by the width, high byte first, so {2, 2, 0, 9} disagrees with 8.
    // A count above 128 is a run of count-128 and a smaller one is a literal: 128 + 9 and 9 both
    // overrun the 8 pixels, and 0 codes nothing. In the last case the first channel is complete
    // and the data ends in the second. "pixels cut" has 5 bytes of the 16 needed.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"no magic", Hdr("RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n", {0, 0, 0, 0})},
        {"no format", Hdr("#?RADIANCE\n\n-Y 1 +X 1\n", {0, 0, 0, 0})},
        {"xyze", Hdr("#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 1 +X 1\n", {0, 0, 0, 0})},
        {"bad resolution", Hdr(std::string(kHead) + "Y 1 X 1\n", {0, 0, 0, 0})},
        {"endless line", Hdr("#?" + std::string(400, 'a'), {})},
        {"pixels cut", Hdr(std::string(kHead) + "-Y 2 +X 2\n", {1, 2, 3, 4, 5})},
        {"rle width mismatch", Hdr(std::string(kHead) + res, {2, 2, 0, 9})},
        {"rle zero count", Hdr(std::string(kHead) + res, {2, 2, 0, 8, 0, 5})},
        {"rle run too long", Hdr(std::string(kHead) + res, {2, 2, 0, 8, 128 + 9, 5})},
        {"rle literal too long", Hdr(std::string(kHead) + res, {2, 2, 0, 8, 9, 5})},
        {"rle cut", Hdr(std::string(kHead) + res, {2, 2, 0, 8, 128 + 8, 5, 3})},
    };
    for (const auto& c : cases) {
        Slot slot;
        EXPECT_EQ(LoadBytes(c.file, slot), fmt::kDecodeFailed) << c.name;
    }
}

TEST(HdrWrite, RunLengthScanlinesRoundTripAndImageMagickReadsThem) {
    CSurfaceData s(50, 3, 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 50; ++x) {
            uint8_t* p = s.PixelPtr(x, y);
            // Long runs and noisy stretches, both.
            p[0] = static_cast<uint8_t>(x < 20 ? 40 : x * 5);
            p[1] = static_cast<uint8_t>(x < 30 ? 200 : 255 - x);
            p[2] = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
            p[3] = 255;
        }
    CSurfaceData* p = &s;
    const std::string path = TempPath("rle.hdr");
    CFileFormat reg;
    ASSERT_EQ(reg.Save(&p, path), fmt::kOk);
    const auto bytes = fmttest::ReadBytes(path);
    // Flat storage would take 600 bytes for the pixels alone.
    EXPECT_LT(bytes.size(), 150u * 4);  // coded, not flat
    Slot back;
    ASSERT_EQ(reg.Load(back.in(), path), fmt::kOk);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 50; ++x) {
            // The step follows the shared exponent. A pixel whose brightest channel is 255 is
            // stored with exponent 129, so one mantissa unit is 2/256, about two levels; hence the
            // tolerance of 2.
            const Rgba a = At(&s, x, y), b = At(back.get(), x, y);
            // RGBE keeps 8 bits of mantissa for the brightest channel only.
            EXPECT_NEAR(a.r, b.r, 2) << x << "," << y;
            EXPECT_NEAR(a.g, b.g, 2) << x << "," << y;
            EXPECT_NEAR(a.b, b.b, 2) << x << "," << y;
        }
    // Comes after the round trip, which is therefore checked even where the tool is missing.
    if (!fmttest::HasTool("identify")) GTEST_SKIP() << "ImageMagick missing";
    int status = 0;
    // Error output is merged in, so a warning from the tool also breaks the comparison.
    const std::string info = fmttest::Run("identify -format '%m %w %h' '" + path + "' 2>&1", &status);
    EXPECT_EQ(info, "HDR 50 3");
}

TEST(HdrWrite, PlaneCoding) {
    // 133 is 128 + 5, a run of five. A lone byte before a run becomes a literal of length 1, while
    // two equal bytes before a run are coded as a short run (130, 7), not as a literal.
    const struct {
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    } cases[] = {
        {{5, 5, 5, 5, 5}, {133, 5}},
        {{1, 2, 3}, {3, 1, 2, 3}},
        {{1, 2, 2, 2, 2, 3}, {1, 1, 132, 2, 1, 3}},
        {{7, 7, 1, 1, 1, 1}, {130, 7, 132, 1}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        CFormat_HDR::WriteBytesRLE(c.in.data(), static_cast<int>(c.in.size()), out);
        EXPECT_EQ(out, c.out);
    }
}

TEST(CArrayWrite, TwentyValuesALine) {
    CSurfaceData s(5, 5, 4);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            uint8_t* p = s.PixelPtr(x, y);
            // With equal channels the grey weights 77 + 150 + 29 = 256 give the value back, so the
            // array should read 1 to 25.
            p[0] = p[1] = p[2] = static_cast<uint8_t>(y * 5 + x + 1);
        }
    s.PixelPtr(0, 0)[2] = 255;  // grey of B=G=1, R=255: (77*255 + 150 + 29) >> 8 = 77
    CSurfaceData* p = &s;
    const std::string path = TempPath("x.h");
    CFileFormat reg;
    ASSERT_EQ(reg.Save(&p, path), fmt::kOk);
    const auto b = fmttest::ReadBytes(path);
    std::string want = "array[] = { \n77,";
    for (int v = 2; v <= 25; ++v) {
        want += std::to_string(v) + ",";
        // The break follows the twentieth value; the last value keeps its comma and gets no break.
        if (v == 20) want += "\n";
    }
    want += " }; \n";
    EXPECT_EQ(std::string(b.begin(), b.end()), want);
    Slot slot;
    // This format is written but not read: the load returns 0 and leaves the slot empty.
    EXPECT_EQ(reg.Load(slot.in(), path), 0);
    EXPECT_EQ(slot.get(), nullptr);
}
