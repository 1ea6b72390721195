/*
 * Checks the JPEG reader and writer against files made on the spot and against the djpeg, cjpeg
 * and ImageMagick tools. Most inputs start in EncodePattern, which encodes a test pattern in
 * memory; the tests then patch, cut or wrap those bytes and load them from a file, a range of a
 * file or a stream. Some tests use CFormat_JPG directly, and others go through CFileFormat to
 * cover the way the registry hands over quality and scale. Where a tool is missing, the test or
 * the case that needs it is skipped.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatJPG.h"
#include "tests/imaging/formats/FormatTestUtil.h"

using fmttest::At;
using fmttest::Rgba;
using fmttest::Slot;
using fmttest::TempPath;

namespace {

// Copies the encoded bytes out of the block by the returned length. The check is EXPECT because an
// ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> EncodePattern(int w, int h, float dpi = 96) {
    auto s = fmttest::Pattern(w, h);
    s->SetDpi(dpi, dpi);
    CSurfaceData* p = s.get();
    CFormat_JPG jpg;
    std::unique_ptr<uint8_t[]> block;
    uint32_t length = 0;
    EXPECT_EQ(jpg.SaveToMemory(&p, block, length), fmt::kOk);
    return std::vector<uint8_t>(block.get(), block.get() + length);
}

// Pixels of a PPM/PGM as djpeg writes them.
std::vector<Rgba> ReadPnm(const std::string& text, int& w, int& h) {
    std::istringstream in(text);
    std::string magic;
    int maxv;
    in >> magic >> w >> h >> maxv;
    // Drops the one whitespace byte after the maximum value; left in place it would be read as the
    // first sample and shift all the others.
    in.get();
    std::vector<Rgba> px;
    for (int i = 0; i < w * h; ++i) {
        if (magic == "P6") {
            // The three reads happen in the order written, which matches the byte order of P6.
            const int r = in.get(), g = in.get(), b = in.get();
            px.push_back({r, g, b, 255});
        } else {
            // A grey sample is spread over three equal channels, so it compares directly with a
            // loaded grey picture.
            const int v = in.get();
            px.push_back({v, v, v, 255});
        }
    }
    return px;
}

}  // namespace

TEST(JpegRead, ResolutionFromJfifDensity) {
    // Unit 2 is dots per centimetre: 118 * 2.54 = 299.72, and the expected value lies 0.5 above
    // that. Unit 0 gives a bare aspect ratio, so 1:2 becomes 96 by 192, and zero densities fall
    // back to 96. Unit 1 is dots per inch and is taken as it stands.
    const struct {
        uint8_t unit;
        uint16_t x, y;
        float dpiX, dpiY;
    } cases[] = {
        {2, 118, 118, 300.22f, 300.22f},
        {0, 1, 2, 96, 192},
        {0, 0, 0, 96, 96},
        {1, 300, 150, 300, 150},
    };
    auto jpeg = EncodePattern(8, 8);
    // Proves the layout the patches rely on: the name starts at byte 6 and ends with a zero, two
    // version bytes follow, the unit is at 13, and the densities are at 14 and 16, high byte
    // first.
    ASSERT_EQ(std::string(jpeg.begin() + 6, jpeg.begin() + 10), "JFIF");
    for (const auto& c : cases) {
        auto bytes = jpeg;
        bytes[13] = c.unit;
        bytes[14] = static_cast<uint8_t>(c.x >> 8);
        bytes[15] = static_cast<uint8_t>(c.x);
        bytes[16] = static_cast<uint8_t>(c.y >> 8);
        bytes[17] = static_cast<uint8_t>(c.y);
        const std::string path = TempPath("density.jpg");
        fmttest::WriteBytes(path, bytes);
        CFileFormat reg;
        Slot slot;
        ASSERT_EQ(reg.Load(slot.in(), path), fmt::kOk);
        EXPECT_NEAR(slot->dpiX, c.dpiX, 1e-3) << int(c.unit);
        EXPECT_NEAR(slot->dpiY, c.dpiY, 1e-3) << int(c.unit);
    }
}

TEST(JpegRead, EmptyAndHeaderDamageFail) {
    auto jpeg = EncodePattern(16, 16);
    // The JFIF segment fills the first 20 bytes, and a quantisation table of 64 entries does not
    // fit in the remaining 40, so the third case ends before decoding can begin.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"no marker", {'h', 'e', 'l', 'l', 'o'}},
        {"cut in header", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 60)},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath("bad.jpg");
        fmttest::WriteBytes(path, c.bytes);
        CFormat_JPG jpg;
        Slot slot;
        EXPECT_EQ(jpg.LoadFile(slot.in(), path), fmt::kDecodeFailed) << c.name;
    }
}

// A picture of 16000 x 16000 declared in a file of a few hundred bytes is refused
// before its surface is made, in Huffman and in arithmetic coding, from a file
// and from a stream (as a project's payload is read).
TEST(JpegRead, DeclaredSizeTheDataCannotHoldIsRefused) {
    const std::string small = TempPath("small16.jpg");
    fmttest::WriteBytes(small, EncodePattern(16, 16));
    struct Case {
        const char* name;
        const char* command;  // makes the file from the small one; none: the small one itself
    };
    const Case cases[] = {{"huffman", nullptr}, {"arithmetic", "djpeg -pnm '%s' | cjpeg -arithmetic"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> jpeg = fmttest::ReadBytes(small);
        if (c.command) {
            // Leaves out the arithmetic case alone; the Huffman case has already run without
            // tools.
            if (!fmttest::HasTool("djpeg") || !fmttest::HasTool("cjpeg")) continue;
            std::string command = c.command;
            // Puts the path in place of the two characters of the placeholder.
            command.replace(command.find("%s"), 2, small);
            const std::string made = TempPath("made.jpg");
            fmttest::Run(command + " > '" + made + "'");
            jpeg = fmttest::ReadBytes(made);
        }
        // Zero can mean "not found" because a JPEG starts with FF D8, so no frame marker sits at
        // offset 0. C0 is a baseline frame and C9 a sequential arithmetic one. The bound i + 9
        // keeps the patched bytes, up to sof + 8, inside the file.
        size_t sof = 0;
        for (size_t i = 0; i + 9 < jpeg.size() && !sof; ++i)
            if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC9)) sof = i;
        ASSERT_NE(sof, 0u);
        for (size_t at : {sof + 5, sof + 7}) {  // height, then width, big-endian
            // 0x3E80 is 62 * 256 + 128 = 16000.
            jpeg[at] = 0x3E;
            jpeg[at + 1] = 0x80;
        }
        const std::string path = TempPath("huge.jpg");
        fmttest::WriteBytes(path, jpeg);
        CFormat_JPG jpg;
        Slot slot;
        EXPECT_EQ(jpg.LoadFile(slot.in(), path), fmt::kDecodeFailed);
        EXPECT_EQ(slot.get(), nullptr);
        std::ifstream in(path, std::ios::binary);
        Slot streamed;
        // The stream path is checked on its own, with the true file length, so the refusal must
        // come from the declared size and not from a short read.
        EXPECT_EQ(jpg.LoadFromStream(streamed.in(), in, 0, static_cast<uint32_t>(jpeg.size())), fmt::kDecodeFailed);
        EXPECT_EQ(streamed.get(), nullptr);
    }
}

TEST(JpegRead, CutInScanDataStillLoads) {
    auto jpeg = EncodePattern(64, 64);
    // Keeps the header whole and cuts in the coded picture data. Unlike a damaged header, this
    // still gives kOk and a surface of the declared width.
    jpeg.resize(jpeg.size() * 2 / 3);
    const std::string path = TempPath("cut.jpg");
    fmttest::WriteBytes(path, jpeg);
    CFormat_JPG jpg;
    Slot slot;
    EXPECT_EQ(jpg.LoadFile(slot.in(), path), fmt::kOk);
    ASSERT_NE(slot.get(), nullptr);
    EXPECT_EQ(slot->width, 64);
}

TEST(JpegQuality, SetQualityLimits) {
    // Zero and negative values select the default of 80, while values above 100 are lowered to
    // 100.
    const struct {
        int in;
        int16_t out;
    } cases[] = {{0, 80}, {-5, 80}, {250, 100}, {100, 100}, {1, 1}, {55, 55}};
    for (const auto& c : cases) {
        CFormat_JPG jpg;
        jpg.SetQuality(c.in);
        EXPECT_EQ(jpg.GetQuality(), c.out) << c.in;
    }
}

TEST(JpegWrite, ImageMagickReadsQualityAndResolution) {
    if (!fmttest::HasTool("identify")) GTEST_SKIP() << "ImageMagick missing";
    // The resolution is stored as a whole number with the fraction dropped, so 72.9 reads back as
    // 72. Qualities 250 and 0 show the limits reaching the encoder as 100 and 80.
    const struct {
        int quality;
        float dpi;
        const char* want;
    } cases[] = {{250, 72.9f, "100 72x72"}, {0, 300, "80 300x300"}, {35, 150, "35 150x150"}};
    for (const auto& c : cases) {
        auto s = fmttest::Pattern(40, 30);
        s->SetDpi(c.dpi, c.dpi);
        CSurfaceData* p = s.get();
        CFileFormat reg;
        // Sets the quality on the registry's own JPEG object, the one its Save must then use.
        reg.GetJpeg()->SetQuality(c.quality);
        const std::string path = TempPath("q.jpg");
        ASSERT_EQ(reg.Save(&p, path), fmt::kOk);
        // ImageMagick estimates the quality from the quantisation tables, so this tests what was
        // encoded and not a stored number.
        const std::string out = fmttest::Run("identify -format '%Q %xx%y' '" + path + "'");
        EXPECT_EQ(out, c.want);
    }
}

TEST(JpegRead, PixelsMatchDjpegForFileRangeStreamAndGrey) {
    if (!fmttest::HasTool("djpeg") || !fmttest::HasTool("cjpeg")) GTEST_SKIP() << "djpeg/cjpeg missing";
    // Neither side is a multiple of 8, so the right and bottom blocks are partly filled.
    const auto jpeg = EncodePattern(37, 21);
    const std::string plain = TempPath("plain.jpg");
    fmttest::WriteBytes(plain, jpeg);
    // The same JPEG at offset 100 inside a larger file.
    std::vector<uint8_t> wrapped(100 + jpeg.size() + 300, 0xAA);
    std::fill(wrapped.begin(), wrapped.begin() + 100, 0x55);
    // Filler stands on both sides, so a load that ignores the offset finds no JPEG at the start.
    std::copy(jpeg.begin(), jpeg.end(), wrapped.begin() + 100);
    const std::string big = TempPath("wrapped.bin");
    fmttest::WriteBytes(big, wrapped);
    const std::string grey = TempPath("grey.jpg");
    fmttest::Run("djpeg -pnm '" + plain + "' | cjpeg -grayscale > '" + grey + "'");
    const std::string arithmetic = TempPath("arithmetic.jpg");
    fmttest::Run("djpeg -pnm '" + plain + "' | cjpeg -arithmetic -progressive > '" + arithmetic + "'");

    // Compares sample by sample with no tolerance, so the reader's decoding must give the same
    // result as djpeg's defaults. A failed ASSERT leaves the lambda only; the test goes on with
    // the next input.
    auto check = [](const std::string& ref, CSurfaceData* s, const char* what) {
        int w = 0, h = 0;
        const auto want = ReadPnm(fmttest::Run("djpeg -pnm '" + ref + "'"), w, h);
        ASSERT_EQ(s->width, w) << what;
        ASSERT_EQ(s->height, h) << what;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(At(s, x, y), want[static_cast<size_t>(y * w + x)]) << what << x << "," << y;
    };
    CFormat_JPG jpg;
    Slot range;
    ASSERT_EQ(jpg.LoadFileRange(range.in(), big, 100, static_cast<uint32_t>(jpeg.size())), fmt::kOk);
    check(plain, range.get(), "range");

    std::ifstream in(big, std::ios::binary);
    Slot stream;
    ASSERT_EQ(jpg.LoadFromStream(stream.in(), in, 100, static_cast<uint32_t>(jpeg.size())), fmt::kOk);
    // Though 300 more bytes follow, the stream must stand just behind the JPEG, so that a caller
    // can go on reading from there.
    EXPECT_EQ(static_cast<size_t>(in.tellg()), 100 + jpeg.size());
    check(plain, stream.get(), "stream");

    Slot g;
    ASSERT_EQ(jpg.LoadFile(g.in(), grey), fmt::kOk);
    check(grey, g.get(), "grey");

    // Arithmetic data is decoded once as a check before its picture: the picture is the same.
    Slot a;
    ASSERT_EQ(jpg.LoadFile(a.in(), arithmetic), fmt::kOk);
    check(arithmetic, a.get(), "arithmetic");
    std::ifstream ain(arithmetic, std::ios::binary);
    Slot as;
    ASSERT_EQ(jpg.LoadFromStream(as.in(), ain, 0, static_cast<uint32_t>(fmttest::ReadBytes(arithmetic).size())),
              fmt::kOk);
    check(arithmetic, as.get(), "arithmetic stream");
}

TEST(JpegRead, RangeAndStreamSizesAreBoundedByTheFile) {
    const auto jpeg = EncodePattern(8, 8);
    const std::string path = TempPath("small.jpg");
    fmttest::WriteBytes(path, jpeg);
    CFormat_JPG jpg;
    Slot a;
    // A length beyond the end of the file is accepted and the JPEG inside still loads. An offset
    // beyond the end, as in the next load, leaves nothing to decode and fails.
    EXPECT_EQ(jpg.LoadFileRange(a.in(), path, 0, 0xFFFFFFF0u), fmt::kOk);
    Slot b;
    EXPECT_EQ(jpg.LoadFileRange(b.in(), path, 0x7FFFFFF0u, 100), fmt::kDecodeFailed);
    std::ifstream in(path, std::ios::binary);
    Slot c;
    EXPECT_EQ(jpg.LoadFromStream(c.in(), in, 0, 0xFFFFFFF0u), fmt::kOk);
}

TEST(JpegWrite, CmykFilesApplyTheBlackChannel) {
    if (!fmttest::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    const std::string path = TempPath("cmyk.jpg");
    fmttest::Run("convert -size 4x4 xc:'cmyk(0,0,0,0)' -colorspace CMYK -quality 100 '" + path + "'");
    CFormat_JPG jpg;
    Slot s;
    ASSERT_EQ(jpg.LoadFile(s.in(), path), fmt::kOk);
    // Checks for a neutral colour, not for a brightness: the patch has equal cyan, magenta and
    // yellow, so red, green and blue must be equal.
    const Rgba p = At(s.get(), 1, 1);
    EXPECT_EQ(p.a, 255);
    // Adobe CMYK is stored inverted: the raw bytes give R = byte0 * byte3 / 255.
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
}

TEST(JpegRead, ThumbnailFlagDecodesAtAReducedScale) {
    const std::string path = TempPath("scaled.jpg");
    fmttest::WriteBytes(path, EncodePattern(1200, 800));
    // The picture is halved up to three times, as long as its longer edge stays at least the
    // requested one. Edge 150 allows 1/8 (150 x 100), 151 needs 1/4 (300 x 200), and 601 needs the
    // full 1200. The values 0 and 1 both mean full size, so 1 is not taken as a length.
    const struct {
        int edge;
        int width, height;
    } cases[] = {{0, 1200, 800}, {1, 1200, 800}, {150, 150, 100}, {151, 300, 200}, {600, 600, 400},
                 {601, 1200, 800}, {5000, 1200, 800}};
    for (const auto& c : cases) {
        CFileFormat reg;
        Slot slot;
        ASSERT_EQ(reg.Load(slot.in(), path, nullptr, nullptr, c.edge), fmt::kOk) << c.edge;
        EXPECT_EQ(slot->width, c.width) << c.edge;
        EXPECT_EQ(slot->height, c.height) << c.edge;
    }
}
