#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

#include "imaging/core/SurfaceData.h"
#include "surface/SurfaceTransform2D.h"
#include "tests/surface/BlendCases.h"

namespace {

using Surface = std::unique_ptr<CSurfaceData>;

Surface Solid(int w, int h, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    s->Fill(r, g, b, a);
    return s;
}

// Pixel (x, y) holds B = x, G = y, R = 7, A = 255.
Surface Coded(int w, int h) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s->PixelPtr(x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 7;
            p[3] = 255;
        }
    return s;
}

// Corners of the rectangle x0 ... x1, y0 ... y1 in the order 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
struct Quad {
    int c[8];
};
Quad Rect(int x0, int y0, int x1, int y1) { return {{x0, y0, x1, y0, x1, y1, x0, y1}}; }

void Draw(CSurfaceData* src, const Quad& q, CSurfaceData* dst, uint8_t mode = 0, int opacity = 100,
          const float* uv = nullptr, int ox = 0, int oy = 0, double scale = 1.0) {
    CSurfaceTransform2D t;
    CSurfaceData* s = src;
    CSurfaceData* d = dst;
    EXPECT_EQ(t.Transform(&s, q.c, uv, ox, oy, mode, opacity, &d, scale), dst);
}

bool Same(const CSurfaceData& a, const CSurfaceData& b) {
    for (int y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.RowPtr(y), b.RowPtr(y), 4 * static_cast<size_t>(a.GetWidth())) != 0) return false;
    return true;
}

}  // namespace

TEST(SurfaceTransform2D, NormalAtFullOpacityCopiesEveryChannelOneToOne) {
    auto src = Coded(9, 7);
    for (int y = 0; y < 7; ++y) src->PixelPtr(3, y)[3] = 90;  // a translucent column
    auto dst = Solid(9, 7, 1, 2, 3, 0);
    Draw(src.get(), Rect(0, 0, 8, 6), dst.get());
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            if (x == 3) continue;
            ASSERT_EQ(std::memcmp(dst->PixelPtr(x, y), src->PixelPtr(x, y), 4), 0) << x << "," << y;
        }
    // Weight 90 over (1, 2, 3, 0): d + ((s - d) x 90) / 255 per channel, alpha too.
    const uint8_t* p = dst->PixelPtr(3, 2);
    EXPECT_EQ(p[0], 1 + (3 - 1) * 90 / 255);
    EXPECT_EQ(p[1], 2 + (2 - 2) * 90 / 255);
    EXPECT_EQ(p[2], 3 + (7 - 3) * 90 / 255);
    EXPECT_EQ(p[3], 90 * 90 / 255);
}

TEST(SurfaceTransform2D, EveryModeMatchesItsTargetAndAlphaRule) {
    using namespace blendcases;
    for (const Case& c : kCases) {
        for (size_t i = 0; i < kPairs.size(); ++i) {
            auto src = Solid(4, 4, kPairs[i].s, kPairs[i].s, kPairs[i].s, 255);
            auto dst = Solid(4, 4, kPairs[i].d, kPairs[i].d, kPairs[i].d, 77);
            Draw(src.get(), Rect(0, 0, 3, 3), dst.get(), static_cast<uint8_t>(c.mode));
            const uint8_t* p = dst->PixelPtr(1, 1);
            EXPECT_EQ(p[0], c.target[i]) << "mode " << c.mode << " pair " << i;
            EXPECT_EQ(p[2], c.target[i]) << "mode " << c.mode << " pair " << i;
        }
        // Alpha: modes 0 to 3, 20 and 21 take the target; the others keep 77.
        auto src = Solid(4, 4, 200, 200, 200, 255);
        auto dst = Solid(4, 4, 100, 100, 100, 77);
        Draw(src.get(), Rect(0, 0, 3, 3), dst.get(), static_cast<uint8_t>(c.mode), 50);
        const bool alphaMode = c.mode <= 3 || c.mode == 20 || c.mode == 21;
        EXPECT_EQ(dst->PixelPtr(2, 2)[1], c.halfWeight) << "mode " << c.mode;
        auto opaque = Solid(4, 4, 200, 200, 200, 255);
        auto under = Solid(4, 4, 100, 100, 100, 77);
        Draw(opaque.get(), Rect(0, 0, 3, 3), under.get(), static_cast<uint8_t>(c.mode));
        EXPECT_EQ(under->PixelPtr(2, 2)[3], alphaMode ? c.alphaTarget : 77) << "mode " << c.mode;
    }
}

TEST(SurfaceTransform2D, ZeroWeightLeavesEveryModeAlone) {
    for (int mode = 0; mode < 28; ++mode) {
        auto dst = Coded(6, 6);
        auto before = Coded(6, 6);
        auto clear = Solid(6, 6, 200, 10, 90, 0);
        Draw(clear.get(), Rect(0, 0, 5, 5), dst.get(), static_cast<uint8_t>(mode));
        auto opaque = Solid(6, 6, 200, 10, 90, 255);
        Draw(opaque.get(), Rect(0, 0, 5, 5), dst.get(), static_cast<uint8_t>(mode), 0);
        Draw(opaque.get(), Rect(0, 0, 5, 5), dst.get(), static_cast<uint8_t>(mode), -40);  // held to 0
        EXPECT_TRUE(Same(*dst, *before)) << "mode " << mode;
    }
}

TEST(SurfaceTransform2D, WeightsOpacityAndUnknownModes) {
    // Opacity 50 at alpha 255 is weight 127: 0 under 255 becomes 127.
    auto white = Solid(4, 4, 255, 255, 255, 255);
    auto dst = Solid(4, 4, 0, 0, 0, 255);
    Draw(white.get(), Rect(0, 0, 3, 3), dst.get(), 0, 50);
    EXPECT_EQ(dst->PixelPtr(1, 1)[0], 127);
    // Not at alpha 128: 255 stays 255 under a black source, at any weight it lies in 255 - s ... d.
    auto black = Solid(4, 4, 0, 0, 0, 128);
    auto light = Solid(4, 4, 255, 255, 255, 255);
    Draw(black.get(), Rect(0, 0, 3, 3), light.get(), 26);
    EXPECT_EQ(light->PixelPtr(1, 1)[0], 255);
    // Modes 28 and above draw like 0; opacity above 100 is 100.
    for (int mode : {28, 127, 128, 255}) {
        auto src = Coded(5, 5);
        auto d = Solid(5, 5, 9, 9, 9, 9);
        Draw(src.get(), Rect(0, 0, 4, 4), d.get(), static_cast<uint8_t>(mode), 250);
        EXPECT_TRUE(Same(*d, *src)) << mode;
    }
}

TEST(SurfaceTransform2D, SpanEndsTipsAndClipping) {
    // A diamond: its top and bottom rows are crossed at one column and stay untouched.
    auto src = Solid(8, 8, 50, 50, 50, 255);
    auto dst = Solid(11, 11, 0, 0, 0, 0);
    Draw(src.get(), {{5, 0, 10, 5, 5, 10, 0, 5}}, dst.get());
    EXPECT_EQ(dst->PixelPtr(5, 0)[0], 0);
    EXPECT_EQ(dst->PixelPtr(5, 10)[0], 0);
    EXPECT_EQ(dst->PixelPtr(4, 1)[0], 50);  // a span of two columns draws both ends
    EXPECT_EQ(dst->PixelPtr(6, 1)[0], 50);
    EXPECT_EQ(dst->PixelPtr(0, 5)[0], 50);
    EXPECT_EQ(dst->PixelPtr(10, 5)[0], 50);

    // Starting at column -10 samples ten steps in; the right end is clipped.
    auto coded = Coded(40, 4);
    auto clip = Solid(20, 4, 0, 0, 0, 0);
    Draw(coded.get(), Rect(-10, 0, 29, 3), clip.get());
    for (int x : {0, 5, 19}) EXPECT_EQ(clip->PixelPtr(x, 1)[0], x + 10) << x;

    // Wholly above, below or right of the destination: nothing changes, row 0 included.
    for (const Quad& q : {Rect(0, -30, 19, -2), Rect(0, 4, 19, 20), Rect(25, 0, 30, 3)}) {
        auto d = Solid(20, 4, 3, 3, 3, 3);
        auto before = Solid(20, 4, 3, 3, 3, 3);
        Draw(coded.get(), q, d.get());
        EXPECT_TRUE(Same(*d, *before));
    }
}

TEST(SurfaceTransform2D, SourceCornersScaleAndOffset) {
    // Mirrored source corners draw the source mirrored left to right.
    auto src = Coded(10, 5);
    auto dst = Solid(10, 5, 0, 0, 0, 0);
    const float mirrored[8] = {1, 0, 0, 0, 0, 1, 1, 1};
    Draw(src.get(), Rect(0, 0, 9, 4), dst.get(), 0, 100, mirrored);
    for (int x : {0, 4, 9}) EXPECT_EQ(dst->PixelPtr(x, 2)[0], 9 - x) << x;
    EXPECT_EQ(dst->PixelPtr(3, 4)[1], 4);

    // Scale 0.5, offset (100, 40): corner (x, y) lands on (x / 2 + 50, y / 2 + 20).
    auto big = Solid(30, 30, 0, 0, 0, 0);
    auto white = Solid(10, 10, 255, 255, 255, 255);
    Draw(white.get(), Rect(-80, -20, -60, 0), big.get(), 0, 100, nullptr, 100, 40, 0.5);
    EXPECT_EQ(big->PixelPtr(10, 10)[0], 255);  // corner 0: (-80, -20) -> (10, 10)
    EXPECT_EQ(big->PixelPtr(20, 19)[0], 255);  // corner 2: (-60, 0) -> (20, 20), last row 19 of the span
    EXPECT_EQ(big->PixelPtr(9, 12)[0], 0);
    EXPECT_EQ(big->PixelPtr(21, 12)[0], 0);
    EXPECT_EQ(big->PixelPtr(15, 9)[0], 0);
}

TEST(SurfaceTransform2D, LargeLayerAtHighZoomDoesNotOverflow) {
    // An 8192-pixel layer at zoom 16 reaches 131072 destination pixels, past 16.16 in 32 bits.
    auto src = std::make_unique<CSurfaceData>(8192, 4, 4);
    for (int x = 0; x < 8192; ++x) {
        uint8_t* p = src->PixelPtr(x, 1);
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(x >> 8);
        p[3] = 255;
        std::memcpy(src->PixelPtr(x, 0), p, 4);
    }
    auto dst = Solid(64, 8, 0, 0, 0, 0);
    Draw(src.get(), Rect(0, 0, 8191, 3), dst.get(), 0, 100, nullptr, -8000, 0, 16.0);
    for (int x : {0, 15, 16, 40, 63}) {
        const uint8_t* p = dst->PixelPtr(x, 2);
        EXPECT_EQ(p[0] | p[1] << 8, 8000 + x / 16) << x;
    }
}

TEST(SurfaceTransform2D, DegenerateAndHostileInput) {
    auto src = Coded(6, 6);
    auto dst = Solid(6, 6, 4, 4, 4, 4);
    auto before = Solid(6, 6, 4, 4, 4, 4);
    Draw(src.get(), Rect(2, 2, 2, 2), dst.get());  // one point
    Draw(src.get(), Rect(0, 3, 5, 3), dst.get());  // one row
    CSurfaceTransform2D t;
    CSurfaceData* none = nullptr;
    CSurfaceData* d = dst.get();
    EXPECT_EQ(t.Transform(&none, Rect(0, 0, 5, 5).c, nullptr, 0, 0, 0, 100, &d, 1.0), dst.get());
    EXPECT_TRUE(Same(*dst, *before));
    // Extreme corners, source fractions and scales draw within the destination and return.
    Draw(src.get(), {{INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MIN, INT_MIN}}, dst.get());
    const float wild[8] = {1e30f, -1e30f, 3, 0, 0, 7, -2, 1};
    Draw(src.get(), Rect(0, 0, 5, 5), dst.get(), 0, 100, wild, 0, 0, 1e300);
    Draw(src.get(), Rect(0, 0, 5, 5), dst.get(), 0, 100, wild, INT_MIN, INT_MAX, -1e10);
    // Drawing a surface onto itself reads from a copy.
    Draw(dst.get(), Rect(0, 0, 5, 5), dst.get(), 0, 100, wild);
}
