/*
 * Checks the pixel surface: its layout, copying and conversion between 1 and 4 bytes a pixel,
 * cropping, flipping, blending, alpha, and the move between memory and a swap file. Pixels are
 * reached through the same pointer calls in both storage modes, and an extra row lies below the
 * image. Tests that may create a swap file declare the temporary program folder before the
 * surface, so that it is destroyed after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "imaging/core/SurfaceData.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// Arguments follow the byte order in memory, blue first, unlike Fill, which takes red first.
void SetBGRA(CSurfaceData& s, int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    uint8_t* p = s.PixelPtr(x, y);
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = a;
}

// Gives the pixel as one number with alpha in the top byte and blue in the lowest, on a
// little-endian machine. The memcpy avoids reading bytes through a uint32_t pointer, which the
// aliasing rules forbid.
uint32_t Word(const CSurfaceData& s, int x, int y) {
    uint32_t v;
    std::memcpy(&v, s.PixelPtr(x, y), 4);
    return v;
}

}  // namespace

TEST(SurfaceData, StrideIsWidthRaisedToFour) {
    struct Case {
        // Stride counts pixels, not bytes: a width of 5 is raised to 8, the next multiple of 4,
        // which makes 32 bytes a row at depth 4.
        int width, stride;
    } cases[] = {{5, 8}, {4, 4}, {8, 8}, {0, 0}, {1, 4}, {7, 8}};
    for (auto c : cases) {
        CSurfaceData s(c.width, 2, 4);
        EXPECT_EQ(s.stride, c.stride) << c.width;
    }
}

// Rows whose byte size passes int (widths of 2^29 and more at 4 bytes) are refused
// by the constructor's throw, before anything is allocated.
TEST(SurfaceData, RowsLargerThanAnIntAreRefused) {
    // INT32_MAX cannot be raised to a multiple of 4 within an int, so the answer is 0. 2^30 + 1
    // still can, but four bytes for each of those pixels no longer fit, so the constructor has to
    // refuse that width too.
    EXPECT_EQ(CSurfaceData::StrideFor(INT32_MAX), 0);
    EXPECT_EQ(CSurfaceData::StrideFor((1 << 30) + 1), (1 << 30) + 4);
    for (int width : {1 << 29, (1 << 30) + 1, INT32_MAX - 1, INT32_MAX})
        EXPECT_THROW(CSurfaceData(width, 1, 4), int) << width;
}

TEST(SurfaceData, NewSurfaceIsZeroIncludingTheExtraRow) {
    CSurfaceData s(5, 3, 4);
    // y runs one past the last image row and x runs to the stride, so the padding columns are
    // checked as well.
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x < s.stride; ++x) EXPECT_EQ(Word(s, x, y), 0u);
    EXPECT_EQ(s.aborted, 0);
    EXPECT_NE(s.hsv, nullptr);
    // A 1-byte surface gets no HSV or luma plane object, so code that uses those pointers has to
    // allow for null.
    CSurfaceData g(5, 3, 1);
    EXPECT_EQ(g.hsv, nullptr);
    EXPECT_EQ(g.intensity, nullptr);
    EXPECT_NE(g.tracker, nullptr);
}

TEST(SurfaceData, ResolutionResetsWhenEitherIsNotPositive) {
    CSurfaceData s(2, 2, 4);
    EXPECT_EQ(s.GetDpi(), std::make_pair(96.0f, 96.0f));
    s.SetDpi(300, 150);
    EXPECT_EQ(s.GetDpi(), std::make_pair(300.0f, 150.0f));
    // One value that is not positive discards both: the valid 300 falls back to 96 too.
    s.SetDpi(300, 0);
    EXPECT_EQ(s.GetDpi(), std::make_pair(96.0f, 96.0f));

    CSurfaceData src(2, 2, 4);
    // Setting the fields directly gets round the check in SetDpi. CopyPixels takes over the
    // resolution as well and has to apply the same reset.
    src.dpiX = 0;
    src.dpiY = 0;
    s.SetDpi(300, 300);
    s.CopyPixels(&src);
    EXPECT_EQ(s.GetDpi(), std::make_pair(96.0f, 96.0f));
}

TEST(SurfaceData, CopyConstructorCopiesGeometryOnly) {
    CSurfaceData a(3, 2, 4);
    a.Fill(1, 2, 3, 4);
    a.SetDpi(300, 300);
    CSurfaceData b(&a);
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.height, 2);
    EXPECT_EQ(b.depth, 4);
    EXPECT_EQ(Word(b, 1, 1), 0u);
    EXPECT_EQ(b.GetDpi(), std::make_pair(96.0f, 96.0f));
}

TEST(SurfaceData, FillWritesOnlyTheWidthColumns) {
    CSurfaceData s(5, 2, 4);
    s.Fill(0x11, 0x22, 0x33, 0x44);
    // Column 4 is the last of the five; column 5 is padding within the stride of 8 and stays 0.
    EXPECT_EQ(Word(s, 4, 1), 0x44112233u);
    EXPECT_EQ(Word(s, 5, 1), 0u);
    CSurfaceData g(3, 2, 1);
    // At one byte a pixel the first argument becomes the grey level, and the other three leave no
    // trace.
    g.Fill(10, 20, 30, 40);
    EXPECT_EQ(*g.PixelPtr8(2, 1), 10);
}

TEST(SurfaceData, DepthConversion) {
    CSurfaceData grey(2, 2, 1);
    grey.Fill(128, 0, 0, 0);
    CSurfaceData colour(2, 2, 4);
    colour.ConvertFrom(&grey);
    // The grey level goes into all four bytes, alpha included.
    EXPECT_EQ(Word(colour, 1, 1), 0x80808080u);

    struct Case {
        // Red gives 77 x 255 / 256 = 76.7, cut to 76; the weights for green and blue are 150 and
        // 29.
        uint8_t r, g, b, luma;
    } cases[] = {{255, 0, 0, 76}, {0, 255, 0, 149}, {0, 0, 255, 28}, {255, 255, 255, 255}};
    for (auto c : cases) {
        CSurfaceData rgb(1, 1, 4);
        rgb.Fill(c.r, c.g, c.b, 255);
        CSurfaceData out(1, 1, 1);
        out.CopyFrom(&rgb);
        EXPECT_EQ(*out.PixelPtr8(0, 0), c.luma);
    }
}

TEST(SurfaceData, CropWithNegativeOriginPadsWithTheFillColour) {
    CSurfaceData src(3, 2, 4);
    SetBGRA(src, 0, 0, 1, 2, 3, 9);
    SetBGRA(src, 2, 1, 7, 8, 9, 9);
    CSurfaceData* out = nullptr;
    // The crop starts 2 columns left of the source and 3 rows above it, so source pixel 0, 0 lands
    // at 2, 3 and pixel 2, 1 at 4, 4. The rest takes the fill colour with alpha raised to 255.
    src.Crop(&out, -2, -3, 10, 10, 0x00A0B0C0, 0);
    std::unique_ptr<CSurfaceData> owned(out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->width, 10);
    EXPECT_EQ(Word(*out, 2, 3), 0x09030201u);
    EXPECT_EQ(Word(*out, 4, 4), 0x09090807u);
    EXPECT_EQ(Word(*out, 0, 0), 0xFFA0B0C0u);
    // Column 5 is the first one right of the source, 2 + 3, and row 5 on the next line is the
    // first below it, 3 + 2.
    EXPECT_EQ(Word(*out, 5, 3), 0xFFA0B0C0u);
    EXPECT_EQ(Word(*out, 2, 5), 0xFFA0B0C0u);
}

TEST(SurfaceData, CropReplacesTheSurfaceAlreadyThere) {
    CSurfaceData src(4, 4, 1);
    auto* out = new CSurfaceData(1, 1, 1);
    src.Crop(&out, 1, 1, 2, 2, 0, 0);
    // Ownership is taken only after the call, because Crop receives the address of the pointer and
    // can change it.
    std::unique_ptr<CSurfaceData> owned(out);
    EXPECT_EQ(out->width, 2);
    CSurfaceData* outside = nullptr;
    // The rectangle misses the source completely, so the result is all fill.
    src.Crop(&outside, 100, 100, 2, 2, 0x00FFFFFF, 0);
    std::unique_ptr<CSurfaceData> owned2(outside);
    EXPECT_EQ(*outside->PixelPtr8(1, 1), 0xFF);
}

TEST(SurfaceData, Flips) {
    CSurfaceData s(3, 3, 4);
    // Each pixel stores its own x in blue and y in green, so after a flip it tells where it came
    // from. With three rows the middle one must stay in place.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) SetBGRA(s, x, y, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 0);
    s.FlipVertical();
    EXPECT_EQ(s.PixelPtr(0, 0)[1], 2);
    EXPECT_EQ(s.PixelPtr(0, 1)[1], 1);
    EXPECT_EQ(s.PixelPtr(0, 2)[1], 0);
    s.FlipHorizontal();
    EXPECT_EQ(s.PixelPtr(0, 0)[0], 2);
    EXPECT_EQ(s.PixelPtr(1, 0)[0], 1);

    CSurfaceData one(2, 1, 1);
    *one.PixelPtr8(0, 0) = 5;
    // A single row has no partner to change places with and must come out unchanged.
    one.FlipVertical();
    EXPECT_EQ(*one.PixelPtr8(0, 0), 5);
    one.FlipHorizontal();
    EXPECT_EQ(*one.PixelPtr8(1, 0), 5);
}

TEST(SurfaceData, BlendThroughMask) {
    CSurfaceData own(2, 1, 4), src(2, 1, 4), mask(2, 1, 1);
    own.Fill(200, 200, 200, 7);
    src.Fill(100, 100, 100, 9);
    *mask.PixelPtr8(0, 0) = 255;
    *mask.PixelPtr8(1, 0) = 0;
    // Mask 255 keeps the surface's own pixel, 200 or 0xC8, and mask 0 takes the source's, 100 or
    // 0x64. Alpha stays 7 in both, so the source's 9 is not used.
    own.BlendThroughMask(&src, &mask);
    EXPECT_EQ(Word(own, 0, 0), 0x07C8C8C8u);
    EXPECT_EQ(Word(own, 1, 0), 0x07646464u);
    CSurfaceData badMask(2, 1, 4);
    own.BlendThroughMask(&src, &badMask);  // not a 1-byte mask: nothing
    EXPECT_EQ(Word(own, 0, 0), 0x07C8C8C8u);
}

TEST(SurfaceData, OpacityAndAlpha) {
    CSurfaceData s(3, 2, 4);
    s.SetAlpha(255);
    EXPECT_TRUE(s.IsOpaque());
    // One pixel just below 255 is enough to make the surface not opaque.
    s.PixelPtr(1, 1)[3] = 254;
    EXPECT_FALSE(s.IsOpaque());
    CSurfaceData g(3, 2, 1);
    // All bytes are 255, yet a 1-byte surface has no alpha and does not count as opaque.
    g.Fill(255, 0, 0, 0);
    EXPECT_FALSE(g.IsOpaque());
    // The grey bytes become the alpha values, which raises the 254 to 255 again.
    s.SetAlphaFrom(&g);
    EXPECT_TRUE(s.IsOpaque());
}

TEST(SurfaceData, CloneCopiesPixelsAndResolution) {
    CSurfaceData s(5, 2, 4);
    s.Fill(1, 2, 3, 4);
    s.SetDpi(300, 200);
    // The caller owns the clone. Unlike the copy constructor, Clone brings the pixels and the
    // resolution along.
    std::unique_ptr<CSurfaceData> c(s.Clone());
    EXPECT_EQ(Word(*c, 4, 1), Word(s, 4, 1));
    EXPECT_EQ(c->GetDpi(), std::make_pair(300.0f, 200.0f));
}

TEST(SurfaceData, ImpossibleSizeThrowsIntOne) {
    testsupport::TempProgramFolder home;
    try {
        CSurfaceData s(1 << 20, 1 << 20, 4);  // 4 TiB: neither memory nor a swap file
        FAIL() << "no exception";
    } catch (int e) {
        EXPECT_EQ(e, 1);
    }
    // A failed constructor must not leave a partly written swap file behind.
    EXPECT_TRUE(testsupport::ListFiles(home / "tmp").empty());
}

TEST(SurfaceData, SwapModeKeepsPixelsAndRowPointers) {
    testsupport::TempProgramFolder home;
    CSurfaceData s(5, 3, 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) SetBGRA(s, x, y, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255);
    ASSERT_EQ(s.MoveToSwapFile(), 1);
    auto files = testsupport::ListFiles(home / "tmp");
    ASSERT_EQ(files.size(), 1u);
    // Four rows, the extra one included, of 8 x 4 = 32 bytes.
    EXPECT_EQ(std::filesystem::file_size(files[0]), 4u * 32u);
    EXPECT_EQ(s.MoveToSwapFile(), 0);

    uint8_t* row0 = s.PixelPtr(0, 0);
    uint8_t* row2 = s.PixelPtr(0, 2);
    // Row 0 is written after row 2 has been fetched, so a row pointer must stay valid while
    // another row is in use.
    row0[2] = 99;
    row2[2] = 98;
    EXPECT_EQ(s.PixelPtr(0, 0)[2], 99);
    EXPECT_EQ(row2[2], 98);
    EXPECT_EQ(s.PixelPtr(4, 1)[0], 4);
    EXPECT_EQ(s.PixelPtr(0, 3)[0], 0);  // the extra row

    // The move has to carry over what was written through the two pointers. They belong to the old
    // storage, so the pixels are looked up afresh from here on.
    ASSERT_EQ(s.MoveToMemory(), 1);
    EXPECT_TRUE(testsupport::ListFiles(home / "tmp").empty());
    EXPECT_EQ(s.PixelPtr(0, 0)[2], 99);
    EXPECT_EQ(s.PixelPtr(0, 2)[2], 98);
    EXPECT_EQ(s.PixelPtr(3, 1)[0], 3);
    EXPECT_EQ(s.PixelPtr(3, 1)[1], 1);
    EXPECT_EQ(s.MoveToMemory(), 0);
}

TEST(SurfaceData, FlipVerticalInSwapMode) {
    testsupport::TempProgramFolder home;
    CSurfaceData s(4, 3, 4);
    for (int y = 0; y < 3; ++y) s.PixelPtr(0, y)[0] = static_cast<uint8_t>(10 + y);
    ASSERT_EQ(s.MoveToSwapFile(), 1);
    // Rows 0 and 2 change places while the pixels live in the swap file, so the marks 10, 11, 12
    // read 12, 11, 10.
    s.FlipVertical();
    EXPECT_EQ(s.PixelPtr(0, 0)[0], 12);
    EXPECT_EQ(s.PixelPtr(0, 1)[0], 11);
    EXPECT_EQ(s.PixelPtr(0, 2)[0], 10);
}
