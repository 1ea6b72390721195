#include <gtest/gtest.h>

#include <cstring>

#include "FilterRuns.h"
#include "filters/image/BlurFilters.h"
#include "filters/image/SmoothingBlurFilters.h"

using filtertest::Pattern;
using filtertest::SamePixels;

TEST(Nagao, FlatStaysAndEdgesTakeTheirOwnSide) {
    CFilter_Nagao f(nullptr);
    auto flat = Grey(9, 9, [](int, int) { return 120; });
    CSurfaceData out(9, 9, 4);
    ApplyTo(f, flat.get(), &out, {}, Whole(*flat));
    EXPECT_TRUE(SamePixels(*flat, out));

    // Vertical edge: dark 20 for x < 5, bright 220 from 5 on.
    auto edge = Grey(10, 9, [](int x, int) { return x < 5 ? 20 : 220; });
    CSurfaceData res(10, 9, 4);
    ApplyTo(f, edge.get(), &res, {}, Whole(*edge));
    EXPECT_EQ(res.PixelPtr(4, 4)[0], 20);   // last dark column keeps the dark mean
    EXPECT_EQ(res.PixelPtr(5, 4)[1], 220);  // first bright column the bright one
    EXPECT_EQ(res.PixelPtr(5, 4)[3], 200);  // the centre's alpha
    // Ring of two pixels copied.
    EXPECT_EQ(std::memcmp(res.PixelPtr(0, 0), edge->PixelPtr(0, 0), 4), 0);
    EXPECT_EQ(std::memcmp(res.PixelPtr(9, 7), edge->PixelPtr(9, 7), 4), 0);

    // Fewer than five rows: rows are only copied.
    auto thin = Pattern(8, 4);
    CSurfaceData thinOut(8, 4, 4);
    ApplyTo(f, thin.get(), &thinOut, {}, Whole(*thin));
    EXPECT_TRUE(SamePixels(*thin, thinOut));
}

TEST(Nagao, InPlaceReadsWhatItHasWritten) {
    CFilter_Nagao f(nullptr);
    auto noise = [](int x, int y) { return (x * 37 + y * 91 + x * y * 13) % 256; };
    auto a = Grey(12, 10, noise);
    auto b = Grey(12, 10, noise);
    CSurfaceData out(12, 10, 4);
    ApplyTo(f, a.get(), &out, {}, Whole(*a));
    ApplyTo(f, b.get(), b.get(), {}, Whole(*b));
    EXPECT_EQ(std::memcmp(out.PixelPtr(2, 2), b->PixelPtr(2, 2), 4), 0);  // first pixel: nothing new yet
    EXPECT_FALSE(SamePixels(out, *b));
}

TEST(SelectiveBlur, KeepsTheSourceWhereTheEdgeKernelResponds) {
    CFilter_Kernel kernel(nullptr);
    CFilter_Gaussian gaussian(nullptr);
    CFilter_SelectiveBlur f(nullptr, &kernel, &gaussian);
    EXPECT_EQ(f.Option().values.value[0], 16);
    EXPECT_EQ(f.Option().values.value[1], 10);
    // A soft step: kernel response around the step strays from 128, far from it stays 128.
    auto src = Grey(16, 6, [](int x, int) { return x < 8 ? 60 : 200; });
    CSurfaceData keep(16, 6, 4), blur(16, 6, 4), plain(16, 6, 4);
    ApplyTo(f, src.get(), &keep, {16, 0}, Whole(*src));  // tolerance 0: every edge pixel kept
    EXPECT_EQ(keep.PixelPtr(7, 3)[0], 60);
    EXPECT_EQ(keep.PixelPtr(8, 3)[0], 200);
    EXPECT_EQ(keep.PixelPtr(7, 3)[3], 200);
    ApplyTo(f, src.get(), &blur, {16, 64}, Whole(*src));  // a wide band: the step is blurred
    ApplyTo(gaussian, src.get(), &plain, {16}, Whole(*src));
    EXPECT_TRUE(SamePixels(blur, plain) || blur.PixelPtr(7, 3)[0] != 60);
    EXPECT_GT(blur.PixelPtr(7, 3)[0], 60);
    EXPECT_TRUE(kernel.HasKernel());  // the shared kernel object now holds the edge kernel
}

TEST(SoftBlur, BrightnessChoosesTheWindow) {
    CFilter_SoftBlur f(nullptr);
    // A 9 x 9 grey g with black corners outside the 3 x 3 but inside the 7 x 7 window of the centre.
    for (int g : {127, 128}) {
        auto src = Grey(9, 9, [g](int x, int y) { return (x == 1 && y == 1) ? 0 : g; });
        CSurfaceData out(9, 9, 4);
        ApplyTo(f, src.get(), &out, {}, Whole(*src));
        const uint8_t* c = out.PixelPtr(4, 4);
        EXPECT_EQ(c[3], 0);
        EXPECT_EQ(c[0], g == 127 ? 127 : 128 * 48 / 49);  // the 7 x 7 window holds the black pixel
        EXPECT_EQ(std::memcmp(out.PixelPtr(2, 4), src->PixelPtr(2, 4), 4), 0);  // three-pixel ring
    }
}

TEST(MotionBlur, SamplesTrailAlongTheDirection) {
    CFilter_GaussianMotion f(nullptr);
    auto src = Pattern(6, 5);
    CSurfaceData out(6, 5, 4);
    ApplyTo(f, src.get(), &out, {2, 0}, Whole(*src));
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(out.PixelPtr(2, 3)[c], (src->PixelPtr(2, 3)[c] + src->PixelPtr(3, 3)[c]) / 2) << c;
        EXPECT_EQ(out.PixelPtr(5, 3)[c], src->PixelPtr(5, 3)[c]) << c;  // last column: itself only
    }
    // 90 degrees: cos is just below zero in single precision, so the samples run down the left column.
    ApplyTo(f, src.get(), &out, {2, 90}, Whole(*src));
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(out.PixelPtr(3, 1)[c], (src->PixelPtr(3, 1)[c] + src->PixelPtr(2, 2)[c]) / 2) << c;
        EXPECT_EQ(out.PixelPtr(0, 1)[c], (src->PixelPtr(0, 1)[c] + src->PixelPtr(0, 2)[c]) / 2) << c;
        EXPECT_EQ(out.PixelPtr(3, 4)[c], src->PixelPtr(3, 4)[c]) << c;  // bottom row: itself only
    }
    ApplyTo(f, src.get(), &out, {2000000000, 45}, Whole(*src));  // a hostile length ends
}

TEST(RadialBlur, ZeroSpanKeepsOpaquePixelsAndWhitensTransparentOnes) {
    CFilter_GaussianRadial f(nullptr);
    auto src = Pattern(7, 6);
    for (int x = 0; x < 7; ++x) src->PixelPtr(x, 5)[3] = 0;
    CSurfaceData out(7, 6, 4);
    ApplyTo(f, src.get(), &out, {10, 0}, Whole(*src));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(std::memcmp(out.PixelPtr(x, y), src->PixelPtr(x, y), 4), 0) << x << "," << y;
    const uint8_t white0[4] = {255, 255, 255, 0};
    EXPECT_EQ(std::memcmp(out.PixelPtr(3, 5), white0, 4), 0);

    ApplyTo(f, src.get(), &out, {500, 360}, Whole(*src));  // a wide arc stays inside the surface
    ApplyTo(f, src.get(), &out, {-5, -90}, Whole(*src));
}
