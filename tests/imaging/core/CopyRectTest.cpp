/*
 * Pins down how a surface's copier copies or blends a rectangle from another surface: clipping,
 * pixel depth, masks and rounding. The copier belongs to the destination, while the source and the
 * optional mask are passed as the address of a surface pointer. Most clipping checks use a source
 * whose pixels hold their own coordinates, so a copied pixel tells where it came from. A fresh
 * destination has alpha 0 and that source has 200, so alpha alone shows whether a pixel was
 * written.
 */
#include <gtest/gtest.h>

#include <memory>

#include "imaging/core/SurfaceData.h"

namespace {

// Every pixel encodes its own position: B = x, G = y, R = 100, A = 200.
std::unique_ptr<CSurfaceData> Numbered(int w, int h) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s->PixelPtr(x, y);
            // The cast would wrap at 256; the sources built here are at most 23 wide, so no two
            // columns share a value.
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 100;
            p[3] = 200;
        }
    return s;
}

void Pixel(CSurfaceData& s, int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    uint8_t* p = s.PixelPtr(x, y);
    p[0] = b, p[1] = g, p[2] = r, p[3] = a;
}

}  // namespace

// Whatever is cut from one side moves the other side too. With dx -3 and width 10, the first three
// columns fall outside, so copying starts at source column 3 and puts 7 columns at destination 0.
// With sx -4, the first four columns have no source, so 6 columns land from destination 4.
TEST(CopyRect, ClipsAgainstBothSurfaces) {
    struct Case {
        int dx, dy, sx, sy, w, h;
        // expected: first copied source column/row, copied size, destination origin
        int fromX, fromY, cols, rows, toX, toY;
    } cases[] = {
        {-3, -2, 0, 0, 10, 10, 3, 2, 7, 8, 0, 0},     // negative destination
        {95, 0, 0, 0, 10, 10, 0, 0, 5, 10, 95, 0},    // past the right edge of the owner
        {0, 0, 6, 0, 10, 10, 6, 0, 4, 10, 0, 0},      // past the source's right edge
        {0, 0, -4, -1, 10, 10, 0, 0, 6, 9, 4, 1},     // negative source origin shifts the destination
        {0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0},        // empty width
        {200, 0, 0, 0, 10, 10, 0, 0, 0, 0, 0, 0},     // entirely outside
        {-2147483647, 0, 0, 0, 65535, 10, 0, 0, 0, 0, 0, 0},  // no wrap-around
    };
    auto src = Numbered(10, 10);
    CSurfaceData* slot = src.get();
    for (const Case& c : cases) {
        CSurfaceData dst(100, 100, 4);
        // Width and height are 16-bit, so 65535 is the widest request. In the last case sx - dx +
        // w would overflow an int, yet nothing may be copied.
        dst.copier->CopyRect(c.dx, c.dy, &slot, c.sx, c.sy, uint16_t(c.w), uint16_t(c.h), nullptr);
        int copied = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const uint8_t* p = dst.PixelPtr(x, y);
                const bool inside = x >= c.toX && x < c.toX + c.cols && y >= c.toY && y < c.toY + c.rows;
                if (inside) {
                    ++copied;
                    EXPECT_EQ(p[0], c.fromX + (x - c.toX)) << c.dx << "," << c.dy;
                    EXPECT_EQ(p[1], c.fromY + (y - c.toY));
                    EXPECT_EQ(p[3], 200);
                } else {
                    EXPECT_EQ(p[3], 0) << "outside written at " << x << "," << y;
                }
            }
        // Checks the table itself: an expected rectangle reaching past the destination would count
        // fewer pixels than cols x rows.
        EXPECT_EQ(copied, c.cols * c.rows);
    }
}

TEST(CopyRect, GreyCopyAndDepthMismatch) {
    CSurfaceData grey(4, 4, 1), greyDst(4, 4, 1), colour(4, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) *grey.PixelPtr8(x, y) = uint8_t(10 * y + x);
    CSurfaceData* g = &grey;
    greyDst.copier->CopyRect(1, 1, &g, 0, 0, 4, 4, nullptr);
    // Shifted by one, the 4 x 4 source is clipped to 3 x 3, so (3, 3) receives source (2, 2),
    // which is 10 x 2 + 2 = 22.
    EXPECT_EQ(*greyDst.PixelPtr8(3, 3), 22);
    EXPECT_EQ(*greyDst.PixelPtr8(0, 0), 0);
    // Surfaces of different depth are left alone by both calls, in either direction; the grey
    // source holds 33 at (3, 3), but the colour surface stays 0.
    colour.copier->CopyRect(0, 0, &g, 0, 0, 4, 4, nullptr);
    colour.copier->BlendRect(0, 0, &g, 0, 0, 4, 4, nullptr);
    EXPECT_EQ(*colour.PixelPtr(3, 3), 0);
    CSurfaceData* c = &colour;
    greyDst.copier->BlendRect(0, 0, &c, 0, 0, 4, 4, nullptr);
    EXPECT_EQ(*greyDst.PixelPtr8(3, 3), 22);
}

TEST(CopyRect, MaskedCopyMixesAndSetsAlpha) {
    CSurfaceData dst(3, 1, 4), src(3, 1, 4), mask(3, 1, 1);
    for (int x = 0; x < 3; ++x) {
        Pixel(dst, x, 0, 0, 100, 255, 50);
        Pixel(src, x, 0, 255, 0, 0, 9);
    }
    const uint8_t m[3] = {0, 128, 255};
    for (int x = 0; x < 3; ++x) *mask.PixelPtr8(x, 0) = m[x];
    CSurfaceData *s = &src, *k = &mask;
    dst.copier->CopyRect(0, 0, &s, 0, 0, 3, 1, &k);
    const uint8_t* p = dst.PixelPtr(0, 0);
    EXPECT_EQ(p[0], 0);
    // A masked copy replaces alpha with the mask value, ignoring both the source's 9 and the
    // destination's 50, so mask 0 keeps the colour but clears alpha.
    EXPECT_EQ(p[3], 0);
    p = dst.PixelPtr(1, 0);
    EXPECT_EQ(p[0], 255 * 128 / 255);
    // Integer division drops the fraction: 12700 / 255 gives 49.
    EXPECT_EQ(p[1], 100 * 127 / 255);
    EXPECT_EQ(p[2], 255 * 127 / 255);
    EXPECT_EQ(p[3], 128);
    p = dst.PixelPtr(2, 0);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[3], 255);
}

TEST(CopyRect, BlendByAlphaAndMask) {
    struct Case {
        uint8_t own, ownA, src, srcA;
        int mask;  // -1: no mask
        uint8_t out, outA;
    } cases[] = {
        {0, 10, 200, 128, -1, 100, 128},   // 200 x 128 / 255
        {200, 10, 0, 128, -1, 100, 128},   // 200 + (-200 x 128 / 255)
        {37, 90, 200, 0, -1, 37, 90},      // alpha 0 leaves the pixel
        {37, 90, 200, 255, -1, 200, 255},  // alpha 255 replaces
        {0, 200, 200, 255, 128, 100, 255}, // k = 128 x 255 / 255; alpha the larger one
        {0, 200, 200, 100, 0, 0, 200},     // mask 0 keeps the colour, the mask never lowers alpha
    };
    for (const Case& c : cases) {
        CSurfaceData dst(1, 1, 4), src(1, 1, 4), mask(1, 1, 1);
        Pixel(dst, 0, 0, c.own, c.own, c.own, c.ownA);
        Pixel(src, 0, 0, c.src, c.src, c.src, c.srcA);
        CSurfaceData *s = &src, *k = &mask;
        if (c.mask >= 0) *mask.PixelPtr8(0, 0) = uint8_t(c.mask);
        // The weight k is the source alpha, scaled by the mask if there is one. Alpha is not
        // weighted: each row expects the larger of ownA and srcA, so mask 128 still gives 255.
        dst.copier->BlendRect(0, 0, &s, 0, 0, 1, 1, c.mask >= 0 ? &k : nullptr);
        const uint8_t* p = dst.PixelPtr(0, 0);
        EXPECT_EQ(p[2], c.out) << int(c.own) << " " << int(c.src) << " a" << int(c.srcA) << " m" << c.mask;
        EXPECT_EQ(p[0], c.out);
        EXPECT_EQ(p[3], c.outA);
    }
}

TEST(CopyRect, SmallMaskLimitsTheRectangle) {
    CSurfaceData dst(8, 8, 4), mask(4, 4, 1);
    auto src = Numbered(8, 8);
    mask.Fill(255, 0, 0, 0);
    CSurfaceData *s = src.get(), *k = &mask;
    dst.copier->CopyRect(0, 0, &s, 0, 0, 8, 8, &k);
    // The mask is laid on the destination's origin, not on the rectangle's. Blending from (2, 2)
    // therefore reaches only columns and rows 2 and 3; a mask moving with the rectangle would also
    // write (4, 4).
    dst.copier->BlendRect(2, 2, &s, 0, 0, 8, 8, &k);
    EXPECT_EQ(dst.PixelPtr(3, 3)[3], 255);  // the mask's value
    EXPECT_EQ(dst.PixelPtr(4, 4)[3], 0);
    EXPECT_EQ(dst.PixelPtr(7, 0)[3], 0);
}

TEST(CopyRect, RandomRectanglesMatchAPixelByPixelCopy) {
    // Whatever the rectangle, every destination pixel inside both surfaces gets exactly the
    // source pixel it maps to, and nothing else changes (ASan guards the bounds).
    auto src = Numbered(23, 17);
    CSurfaceData* slot = src.get();
    uint32_t seed = 12345;
    auto next = [&seed](int lo, int hi) {
        // The fixed seed repeats the same rectangles on every run, and unsigned arithmetic wraps
        // without undefined behaviour. The + 1 makes hi reachable: next(-40, 40) takes a remainder
        // from 0 to 80.
        seed = seed * 1103515245u + 12345u;
        return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
    };
    for (int round = 0; round < 400; ++round) {
        // The ranges run past both surfaces on every side, so rounds can overlap partly, fully or
        // not at all.
        const int dx = next(-40, 40), dy = next(-30, 30), sx = next(-30, 30), sy = next(-25, 25);
        const int w = next(0, 60), h = next(0, 50);
        // A new destination each round keeps alpha 0 meaning untouched; a reused one would still
        // hold earlier copies.
        CSurfaceData dst(31, 19, 4);
        dst.copier->CopyRect(dx, dy, &slot, sx, sy, uint16_t(w), uint16_t(h), nullptr);
        for (int y = 0; y < dst.height; ++y)
            for (int x = 0; x < dst.width; ++x) {
                // The source pixel of (x, y), if the rectangle covers it.
                const int i = x - dx, j = y - dy;
                const int u = sx + i, v = sy + j;
                // Tests each pixel on its own instead of computing a clipped rectangle, so the
                // expectation shares no clipping arithmetic with the copier.
                const bool covered = i >= 0 && i < w && j >= 0 && j < h && u >= 0 && u < 23 && v >= 0 && v < 17;
                const uint8_t* p = dst.PixelPtr(x, y);
                if (covered) {
                    ASSERT_EQ(p[0], u) << round;
                    ASSERT_EQ(p[1], v) << round;
                    ASSERT_EQ(p[3], 200) << round;
                } else {
                    ASSERT_EQ(p[3], 0) << round << " at " << x << "," << y;
                }
            }
    }
}
