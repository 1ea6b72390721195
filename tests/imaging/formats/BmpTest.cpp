/*
 * Tests reading and writing of BMP files, mostly with files assembled byte by byte. A BmpSpec
 * describes the header and data, MakeBmp serialises it, and LoadBytes writes the bytes to a
 * temporary file and runs the reader, leaving the surface in a Slot. Tables of cases then compare
 * pixels, or result codes together with whether a surface was left behind. The last two tests go
 * through CFileFormat and, where ImageMagick is installed, use it as an independent judge.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatBMP.h"
#include "imaging/formats/FormatIO.h"
#include "tests/imaging/formats/FormatTestUtil.h"

using fmttest::At;
using fmttest::Rgba;
using fmttest::Slot;
using fmttest::TempPath;

namespace {

// The defaults describe a 2 x 1 picture of 24 bits without compression, so a case sets only what
// it is about. Such a row is 6 bytes of samples padded to 8, which is why several cases supply 8
// pixel bytes.
struct BmpSpec {
    int32_t width = 2, height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    // Used for both axes.
    int32_t ppm = 2835;
    uint32_t coloursUsed = 0;
    std::vector<uint8_t> palette;  // B, G, R, 0 entries
    std::vector<uint8_t> extra;    // masks after the header
    std::vector<uint8_t> pixels;
    bool fileHeader = true;
};

// Nothing is validated or corrected here, so a case can describe a header that contradicts its
// data. Sizes are written as given, and the pixels must already contain their row padding.
std::vector<uint8_t> MakeBmp(const BmpSpec& b) {
    std::vector<uint8_t> info;
    fmt::PutLe32(info, 40);
    fmt::PutLe32(info, static_cast<uint32_t>(b.width));
    // The cast keeps the bit pattern, so -2 is stored as FE FF FF FF, the mark of a picture stored
    // from the top down.
    fmt::PutLe32(info, static_cast<uint32_t>(b.height));
    fmt::PutLe16(info, 1);
    fmt::PutLe16(info, b.bits);
    fmt::PutLe32(info, b.compression);
    fmt::PutLe32(info, b.imageSize);
    fmt::PutLe32(info, static_cast<uint32_t>(b.ppm));
    fmt::PutLe32(info, static_cast<uint32_t>(b.ppm));
    fmt::PutLe32(info, b.coloursUsed);
    fmt::PutLe32(info, 0);
    std::vector<uint8_t> out;
    // Pixels start after the 14-byte file header, the 40-byte information header, the palette and
    // the masks: with 16 palette entries that is 54 + 64 = 118.
    const uint32_t offset = static_cast<uint32_t>(14 + 40 + b.extra.size() + b.palette.size());
    if (b.fileHeader) {
        // Little-endian order turns this into the letters B and M.
        fmt::PutLe16(out, 0x4D42);
        fmt::PutLe32(out, static_cast<uint32_t>(offset + b.pixels.size()));
        fmt::PutLe32(out, 0);
        fmt::PutLe32(out, offset);
    }
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), b.palette.begin(), b.palette.end());
    out.insert(out.end(), b.extra.begin(), b.extra.end());
    out.insert(out.end(), b.pixels.begin(), b.pixels.end());
    return out;
}

// The same temporary name is overwritten by each call, so one picture exists at a time. This calls
// the BMP reader directly, without the format lookup of CFileFormat.
FileFormatResult LoadBytes(const std::vector<uint8_t>& bytes, Slot& slot) {
    const std::string path = TempPath("x.bmp");
    fmttest::WriteBytes(path, bytes);
    CFormat_BMP bmp;
    return bmp.Load(slot.in(), path);
}

std::vector<uint8_t> Grey16Palette() {
    std::vector<uint8_t> p;
    // Blue, green and red of an entry differ by one, so a swapped channel is caught even in these
    // near-greys.
    for (int i = 0; i < 16; ++i) p.insert(p.end(), {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(i * 16 + 1),
                                                    static_cast<uint8_t>(i * 16 + 2), 0});
    return p;
}
// The colour a reader should return for Grey16Palette entry i, red first: Entry(15) is 242, 241,
// 240, opaque.
Rgba Entry(int i) { return {i * 16 + 2, i * 16 + 1, i * 16, 255}; }

}  // namespace

TEST(BmpRead, HandMadeLayouts) {
    const Rgba black{0, 0, 0, 255};
    struct Case {
        const char* name;
        BmpSpec spec;
        int w, h;
        std::vector<Rgba> want;  // row by row from the top
    };
    std::vector<Case> cases;
    {
        BmpSpec b;
        b.bits = 4;
        b.palette = Grey16Palette();
        // 0x1F holds index 1 in the high nibble and 15 in the low one; the zeros pad the row to
        // four bytes.
        b.pixels = {0x1F, 0, 0, 0};
        cases.push_back({"4-bit high nibble first", b, 2, 1, {Entry(1), Entry(15)}});
    }
    {
        BmpSpec b;  // rows stored top to bottom: not flipped
        b.height = -2;
        b.width = 1;
        b.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
        cases.push_back({"top-down 24-bit", b, 1, 2, {{3, 2, 1, 255}, {6, 5, 4, 255}}});
    }
    {
        // The same pixel bytes as the top-down case, but a positive height means the first stored
        // row is the bottom one, so the expected rows change places.
        BmpSpec b;
        b.width = 1;
        b.height = 2;
        b.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
        cases.push_back({"bottom-up 24-bit", b, 1, 2, {{6, 5, 4, 255}, {3, 2, 1, 255}}});
    }
    {
        BmpSpec b;  // starts with the information header; pixels follow the palette
        b.fileHeader = false;
        b.bits = 8;
        // With no file header there is no pixel offset to read, so the start follows from this
        // count: 40 header bytes plus 2 * 4 of palette.
        b.coloursUsed = 2;
        b.palette = {10, 20, 30, 0, 40, 50, 60, 0};
        b.pixels = {1, 0, 0, 0};
        cases.push_back({"no file header", b, 2, 1, {{60, 50, 40, 255}, {30, 20, 10, 255}}});
    }
    {
        BmpSpec b;  // RLE4: run of 3 alternating 1/2, absolute 4 pixels 3,4,5,6, end of line, delta, end
        b.bits = 4;
        b.width = 8;
        b.height = 2;
        b.compression = 2;
        b.palette = Grey16Palette();
        // The first row gives 1, 2, 1 from the run and then 3, 4, 5, 6. After the end of line, the
        // delta moves two pixels right and no row up, and two 7s follow. Rows are stored from the
        // bottom, so this second row is the top one. Skipped pixels must be 0, 0, 0 rather than
        // Entry(0), which is 2, 1, 0.
        b.pixels = {3, 0x12, 0, 4, 0x34, 0x56, 0, 0, 0, 2, 2, 0, 2, 0x77, 0, 1};
        std::vector<Rgba> top = {black, black, Entry(7), Entry(7), black, black, black, black};
        std::vector<Rgba> bottom = {Entry(1), Entry(2), Entry(1), Entry(3), Entry(4), Entry(5), Entry(6), black};
        std::vector<Rgba> want = top;
        want.insert(want.end(), bottom.begin(), bottom.end());
        cases.push_back({"rle4", b, 8, 2, want});
    }
    {
        BmpSpec b;  // RLE8 without an end code: stops at the end of the data; a run is cut at the row end
        b.bits = 8;
        b.width = 3;
        b.height = 1;
        b.compression = 1;
        b.coloursUsed = 3;
        b.palette = {0, 0, 0, 0, 9, 9, 9, 0, 1, 2, 3, 0};
        // The run asks for 200 pixels of index 1 in a row of 3, so three are kept. The absolute
        // block after it finds the row already full, and its indices must not show.
        b.pixels = {200, 1, 0, 3, 2, 2, 1};
        cases.push_back({"rle8 unterminated", b, 3, 1, {{9, 9, 9, 255}, {9, 9, 9, 255}, {9, 9, 9, 255}}});
    }
    {
        BmpSpec b;  // 5-5-5 without masks: low bits are not replicated
        b.bits = 16;
        // 0x7FFF has all three fields at 31, and 31 << 3 = 248, not 255. 0x7C00 is full red alone.
        b.pixels = {0xFF, 0x7F, 0x00, 0x7C};
        cases.push_back({"16-bit 555", b, 2, 1, {{248, 248, 248, 255}, {248, 0, 0, 255}}});
    }
    {
        BmpSpec b;  // 5-6-5 bit fields
        b.bits = 16;
        b.compression = 3;
        fmt::PutLe32(b.extra, 0xF800);
        fmt::PutLe32(b.extra, 0x07E0);
        fmt::PutLe32(b.extra, 0x001F);
        // 0x07E0 fills the six green bits, 63 << 2 = 252; 0x001F fills the five blue ones, 31 << 3
        // = 248.
        b.pixels = {0xE0, 0x07, 0x1F, 0x00};
        cases.push_back({"16-bit 565", b, 2, 1, {{0, 252, 0, 255}, {0, 0, 248, 255}}});
    }
    {
        BmpSpec b;  // alpha data is replaced by 255
        b.bits = 32;
        b.pixels = {1, 2, 3, 0, 4, 5, 6, 77};
        cases.push_back({"32-bit", b, 2, 1, {{3, 2, 1, 255}, {6, 5, 4, 255}}});
    }
    for (const auto& c : cases) {
        Slot slot;
        // Stops the test on a failed load, because the lines below dereference the slot.
        ASSERT_EQ(LoadBytes(MakeBmp(c.spec), slot), fmt::kOk) << c.name;
        ASSERT_EQ(slot->width, c.w) << c.name;
        ASSERT_EQ(slot->height, c.h) << c.name;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                EXPECT_EQ(At(slot.get(), x, y), c.want[static_cast<size_t>(y * c.w + x)]) << c.name << " " << x << "," << y;
    }
}

TEST(BmpRead, RefusedHeadersAndVariants) {
    struct Case {
        const char* name;
        BmpSpec spec;
        FileFormatResult rc;
        // Whether the slot holds a surface although loading failed. In these cases the unsupported
        // and undecodable variants leave one; the other failures leave null.
        bool surfaceLeft;
    };
    std::vector<Case> cases;
    {
        BmpSpec b;
        b.bits = 8;
        // 8-bit pixels can address only 256 entries.
        b.coloursUsed = 300;
        b.pixels.assign(4, 0);
        cases.push_back({"colours used 300", b, fmt::kReadFailed, false});
    }
    {
        BmpSpec b;
        // Four bytes per entry make a palette size that no longer fits in 32 bits; a wrapped
        // product must not pass for a plausible one.
        b.coloursUsed = 0xFFFFFFF0u;
        cases.push_back({"colours used overflowing", b, fmt::kReadFailed, false});
    }
    {
        BmpSpec b;
        b.compression = 1;
        b.pixels.assign(8, 0);
        cases.push_back({"24-bit rle", b, fmt::kUnsupported, true});
    }
    {
        BmpSpec b;
        b.bits = 32;
        b.compression = 2;
        cases.push_back({"32-bit rle4", b, fmt::kUnsupported, true});
    }
    {
        BmpSpec b;
        b.bits = 7;
        b.coloursUsed = 2;
        b.palette.assign(8, 0);
        cases.push_back({"7 bits", b, fmt::kDecodeFailed, true});
    }
    {
        BmpSpec b;
        b.width = 1000;
        b.height = 1000;
        // The header calls for 1000 rows of 3000 bytes, but only 100 bytes follow.
        b.pixels.assign(100, 0);
        cases.push_back({"pixels cut short", b, fmt::kReadFailed, false});
    }
    {
        BmpSpec b;
        b.bits = 8;
        b.width = 100;
        b.height = 100;
        b.imageSize = 4;  // smaller than the rows need: not trusted
        // The rows need 100 * 100 = 10000 bytes, so the 400 present are too few even though they
        // exceed the stated size of 4.
        b.pixels.assign(400, 0);
        cases.push_back({"image size too small", b, fmt::kReadFailed, false});
    }
    {
        BmpSpec b;
        b.width = 0;
        cases.push_back({"zero width", b, fmt::kReadFailed, false});
    }
    {
        BmpSpec b;
        // A row alone takes 3 * 2^30 bytes, more than a 32-bit signed size can hold.
        b.width = 1 << 30;
        b.height = 1 << 30;
        cases.push_back({"huge uncompressed", b, fmt::kReadFailed, false});
        // Changing b is fine here, since push_back stored a copy. Run-length data may be far
        // shorter than the picture, so a short file does not rule out these dimensions, and the
        // failure is one of memory instead of reading.
        b.bits = 8;
        b.compression = 1;
        b.palette.assign(1024, 0);
        b.pixels = {0, 1};
        cases.push_back({"huge run-length", b, fmt::kNoMemory, false});
    }
    {
        BmpSpec b;
        // Negating this height overflows a 32-bit int, so the usual sign flip for top-down
        // pictures cannot be applied to it.
        b.height = INT32_MIN;
        cases.push_back({"height INT_MIN", b, fmt::kReadFailed, false});
    }
    for (const auto& c : cases) {
        Slot slot;
        EXPECT_EQ(LoadBytes(MakeBmp(c.spec), slot), c.rc) << c.name;
        EXPECT_EQ(slot.get() != nullptr, c.surfaceLeft) << c.name;
    }
    Slot slot;
    // Four bytes cannot hold a header, and this gives the open error rather than the read error
    // used for bad contents.
    EXPECT_EQ(LoadBytes({'B', 'M', 1, 2}, slot), fmt::kOpenFailed);
    // A large header whose row size times height overflows 64 bits (found by fuzzing).
    BmpSpec b;
    b.bits = 32;
    // A row takes 4 * 0x7FFFFFFF bytes; times the height that is about 1.8e19, beyond the signed
    // 64-bit limit of about 9.2e18.
    b.width = 0x7FFFFFFF;
    b.height = 0x7FFFFFFF;
    auto bytes = MakeBmp(b);
    // Byte 14 is the low byte of the information header's size. Raising it from 40 to 124 needs 84
    // more bytes, which the next line appends as zeros.
    bytes[14] = 124;
    bytes.resize(bytes.size() + 84, 0);
    Slot big;
    EXPECT_EQ(LoadBytes(bytes, big), fmt::kReadFailed);
    EXPECT_EQ(big.get(), nullptr);
}

TEST(BmpRead, ResolutionFromPixelsPerMetre) {
    const struct {
        int32_t ppm;
        float dpi;
    } cases[] = {{11811, 300.4994f}, {2835, 72.509f}, {0, 96}, {-100, 96}};
    for (const auto& c : cases) {
        BmpSpec b;
        b.ppm = c.ppm;
        b.pixels.assign(8, 0);
        Slot slot;
        ASSERT_EQ(LoadBytes(MakeBmp(b), slot), fmt::kOk);
        EXPECT_NEAR(slot->dpiX, c.dpi, 1e-3) << c.ppm;
    }
}

TEST(BmpWrite, RowsHeaderAndResolution) {
    auto s = fmttest::Pattern(3, 5, true);
    s->SetDpi(300, 300);
    CSurfaceData* p = s.get();
    const std::string path = TempPath("w3.bmp");
    CFileFormat reg;
    ASSERT_EQ(reg.Save(&p, path), fmt::kOk);
    const auto bytes = fmttest::ReadBytes(path);
    // Three pixels take 9 bytes, padded to 12 per row, so five rows add 60 bytes to the 54 of the
    // two headers.
    ASSERT_EQ(bytes.size(), 54u + 12 * 5);
    EXPECT_EQ(fmt::Le32(&bytes[2]), 54u + 12 * 5);
    EXPECT_EQ(fmt::Le32(&bytes[10]), 54u);
    EXPECT_EQ(fmt::Le16(&bytes[28]), 24);
    EXPECT_EQ(fmt::Le32(&bytes[34]), 60u);
    // 300 dpi is 300 / 0.0254 = 11811 pixels per metre. Reading it back below gives 300.4994, not
    // 300, as in the resolution test.
    EXPECT_EQ(fmt::Le32(&bytes[38]), 11811u);
    // Row padding stays zero; the first stored row is the bottom one.
    EXPECT_EQ(bytes[54 + 9], 0);
    EXPECT_EQ(bytes[54], s->PixelPtr(0, 4)[0]);
    Slot back;
    ASSERT_EQ(reg.Load(back.in(), path), fmt::kOk);
    EXPECT_NEAR(back->dpiX, 300.4994, 1e-3);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) {
            Rgba want = At(s.get(), x, y);
            // The file has 24 bits per pixel, so alpha is lost on saving and comes back as 255.
            want.a = 255;
            EXPECT_EQ(At(back.get(), x, y), want);
        }
    // Placed after the round trip, so the checks above run even where the tool is missing.
    if (!fmttest::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    int w = 0, h = 0;
    const auto px = fmttest::MagickPixels(path, &w, &h);
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(px[static_cast<size_t>(y * 3 + x)], At(back.get(), x, y));
}

TEST(BmpRead, FilesMadeByImageMagick) {
    if (!fmttest::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    const std::string base = TempPath("src.ppm");
    // The odd width of 29 forces row padding at the tested depths below 32 bits, and the swirl
    // gives the rows differing content.
    fmttest::Run("convert -size 29x13 gradient:yellow-navy -swirl 120 '" + base + "'");
    const struct {
        const char* name;
        const char* args;
        int bits;
        // -1 means that the value in the file is not checked.
        int compression;
        int lowMask;  // bits ImageMagick fills that this reader leaves 0 (16-bit files)
        bool alpha = false;  // the file's alpha mask keeps its alpha
    } cases[] = {
        {"b1.bmp", "-monochrome BMP3:", 1, 0, 0},
        {"b4.bmp", "-colors 9 -compress None BMP3:", 4, 0, 0},
        {"b8.bmp", "-colors 200 -compress None BMP3:", 8, 0, 0},
        {"rle8.bmp", "-colors 200 -compress RLE BMP3:", 8, 1, 0},
        {"b24.bmp", "BMP3:", 24, 0, 0},
        {"b24v5.bmp", "BMP:", 24, 0, 0},
        {"b16.bmp", "-define bmp:subtype=RGB555 BMP:", 16, -1, 7},
        {"b565.bmp", "-define bmp:subtype=RGB565 BMP:", 16, 3, 7},
        {"b32.bmp", "-alpha set -channel A -evaluate set 50% +channel BMP:", 32, -1, 0, true},
        {"b4444.bmp", "-alpha set -channel A -evaluate set 50% +channel -define bmp:subtype=ARGB4444 BMP:", 16, 3, 15,
         true},
    };
    for (const auto& c : cases) {
        const std::string out = TempPath(c.name);
        std::string args = c.args;
        // Despite its name this is the position of the last space. It parts the options from the
        // format prefix: "-colors 9 -compress None BMP3:" gives the options and "BMP3:", which is
        // then quoted together with the output path.
        const size_t colon = args.rfind(' ');
        const std::string prefix = colon == std::string::npos ? args : args.substr(colon + 1);
        const std::string opts = colon == std::string::npos ? "" : args.substr(0, colon);
        fmttest::Run("convert '" + base + "' " + opts + " '" + prefix + out + "'");
        const auto bytes = fmttest::ReadBytes(out);
        ASSERT_GT(bytes.size(), 54u) << c.name;
        // Confirms that ImageMagick really wrote the depth the case is about; otherwise a load
        // could succeed without covering that layout. The size check before it keeps these header
        // reads inside the buffer.
        ASSERT_EQ(fmt::Le16(&bytes[28]), c.bits) << c.name;
        if (c.compression >= 0) {
            ASSERT_EQ(fmt::Le32(&bytes[30]), static_cast<uint32_t>(c.compression)) << c.name;
        }
        CFileFormat reg;
        Slot slot;
        ASSERT_EQ(reg.Load(slot.in(), out), fmt::kOk) << c.name;
        int w = 0, h = 0;
        const auto want = fmttest::MagickPixels(out, &w, &h);
        ASSERT_EQ(slot->width, w) << c.name;
        ASSERT_EQ(slot->height, h) << c.name;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba e = want[static_cast<size_t>(y * w + x)];
                Rgba got = At(slot.get(), x, y);
                if (c.lowMask) {
                    // Compare the stored high bits only; green of 5-6-5 keeps 6.
                    EXPECT_EQ(got.r & ~c.lowMask, got.r) << c.name;
                    // ImageMagick widens a short field to the full 0 to 255 range, while this
                    // reader only shifts it: a full 5-bit field is 255 there and 248 here.
                    // Clearing the low bits makes both 248.
                    e.r &= ~c.lowMask;
                    e.b &= ~c.lowMask;
                    e.g &= c.bits == 16 && std::string(c.name) == "b565.bmp" ? ~3 : ~c.lowMask;
                }
                // Without an alpha mask the reader returns opaque pixels, whatever ImageMagick
                // reports. For 4444 the stored alpha has four bits, so its low four are cleared
                // like those of the colours.
                if (!c.alpha) e.a = 255;
                else if (c.lowMask) e.a &= ~c.lowMask;
                ASSERT_EQ(got, e) << c.name << " " << x << "," << y;
            }
    }
}
