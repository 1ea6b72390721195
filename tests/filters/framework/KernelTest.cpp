/*
 * Runs small integer kernels over tiny surfaces and compares the bytes with results worked out by
 * hand. A test sets weights, side length, divisor and offset with SetKernel, then Convolve applies
 * them to a rectangle. The weighted sum is divided, the offset added and the result clamped to 0
 * ... 255; where the window is clipped, the sum is first rescaled by the weights that were really
 * used. Alpha is not written, and pixels outside the rectangle are neither read nor changed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/FilterSurfaces.h"
#include "filters/framework/Kernel.h"
#include "platform/TestDoubles.h"

using platform::fakes::FakeProgressView;
using platform::fakes::ScriptedPump;

namespace {

const std::vector<int> kOnes(9, 1);

// Builds the six-int rectangle from its edges; width and height must agree with them, so they are
// derived here.
void Convolve(CFilter_Kernel& k, CSurfaceData* src, CSurfaceData* dst, int l, int t, int r, int b) {
    int rect[6] = {l, t, r, b, r - l, b - t};
    k.Apply(src, dst, nullptr, rect);
}

// One channel value per pixel (all three channels alike), alpha 33.
std::unique_ptr<CSurfaceData> Grey(int w, int h, const std::vector<int>& values) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s->PixelPtr(x, y);
            p[0] = p[1] = p[2] = static_cast<uint8_t>(values[static_cast<size_t>(y * w + x)]);
            // Differs from the 0 of a fresh destination, so a copied alpha would be noticed.
            p[3] = 33;
        }
    return s;
}

}  // namespace

TEST(KernelFilter, AllOnesGiveTheMeanAlsoAtClippedCorners) {
    // 3 x 3 values 0, 10, ..., 80.
    auto src = Grey(3, 3, {0, 10, 20, 30, 40, 50, 60, 70, 80});
    CSurfaceData dst(3, 3, 4);
    CFilter_Kernel k(nullptr);
    k.SetKernel(kOnes.data(), 3, 9, 0);
    Convolve(k, src.get(), &dst, 0, 0, 3, 3);
    EXPECT_EQ(dst.PixelPtr(1, 1)[0], 40);                  // full window: 360 / 9
    EXPECT_EQ(dst.PixelPtr(0, 0)[1], (0 + 10 + 30 + 40) / 4);  // 80 * 9 / 36 = 20
    EXPECT_EQ(dst.PixelPtr(2, 2)[2], (40 + 50 + 70 + 80) / 4);
    EXPECT_EQ(dst.PixelPtr(1, 0)[0], (0 + 10 + 20 + 30 + 40 + 50) / 6);
    EXPECT_EQ(dst.PixelPtr(1, 1)[3], 0);  // alpha is not written
}

TEST(KernelFilter, DivisionAndOffsetCases) {
    struct Case {
        const char* what;
        std::vector<int> kernel;
        int divisor, offset, flat, expected;
    };
    // The weights add up to 801 - 800 = 1, so flat 100 gives 100 / 800 = 0 and only the offset 128
    // is left.
    std::vector<int> selective(9, -100);
    selective[4] = 801;
    // The weights cancel out and the divisor is 0, so the filter has to get by without dividing by
    // it.
    std::vector<int> zeroSum = {0, -1, 0, -1, 4, -1, 0, -1, 0};
    std::vector<int> negative = {0, 0, 0, 0, -7, 0, 0, 0, 0};
    const Case cases[] = {
        {"selective blur on flat grey", selective, 800, 128, 100, 128},
        {"zero sum, no divisor", zeroSum, 0, 128, 90, 128},
        {"negative sum truncates toward zero", negative, 2, 10, 1, 7},  // -7 / 2 = -3, + 10
        {"clamped low", negative, 1, 0, 50, 0},
        {"clamped high", std::vector<int>{0, 0, 0, 0, 3, 0, 0, 0, 0}, 1, 0, 200, 255},
    };
    for (const Case& c : cases) {
        auto src = Grey(3, 3, std::vector<int>(9, c.flat));
        CSurfaceData dst(3, 3, 4);
        CFilter_Kernel k(nullptr);
        k.SetKernel(c.kernel.data(), 3, c.divisor, c.offset);
        Convolve(k, src.get(), &dst, 0, 0, 3, 3);
        // Only the centre is compared: its window is complete, so no rescaling for clipped weights
        // takes part.
        EXPECT_EQ(dst.PixelPtr(1, 1)[0], c.expected) << c.what;
    }
}

TEST(KernelFilter, ClippedWindowScalesByTheWeightsUsed) {
    // Kernel summing to 9 with an unequal border: the corner uses weights 4, 2, 2, 1 (wsum 9 = total)
    // only when clipped the same way, otherwise sum * total / (divisor * wsum).
    const std::vector<int> k3 = {1, 2, 1, 2, 4, 2, 1, 2, 1};  // total 16
    auto src = Grey(3, 3, std::vector<int>(9, 100));
    CSurfaceData dst(3, 3, 4);
    CFilter_Kernel k(nullptr);
    k.SetKernel(k3.data(), 3, 16, 0);
    Convolve(k, src.get(), &dst, 0, 0, 3, 3);
    // The corner uses weights 4 + 2 + 2 + 1 = 9. Dividing 900 by 16 alone would darken it to 56.
    EXPECT_EQ(dst.PixelPtr(0, 0)[0], 100);  // (900 * 16) / (16 * 9)
    EXPECT_EQ(dst.PixelPtr(1, 1)[0], 100);
}

TEST(KernelFilter, WithoutKernelNothingIsWritten) {
    auto src = filtertest::Pattern(4, 4);
    CSurfaceData dst(4, 4, 4);
    dst.Fill(1, 2, 3, 4);
    CFilter_Kernel k(nullptr);
    EXPECT_FALSE(k.HasKernel());
    Convolve(k, src.get(), &dst, 0, 0, 4, 4);
    // Fill's first argument ends up in byte 2 of the pixel, so 1 means the old content is still
    // there.
    EXPECT_EQ(dst.PixelPtr(2, 2)[2], 1);
    k.SetKernel(nullptr, 3, 1, 0);
    EXPECT_FALSE(k.HasKernel());
}

TEST(KernelFilter, ReadsAndWritesOnlyInsideTheRectangle) {
    // A bright column at x = 0 outside the rectangle must not leak in.
    std::vector<int> v(25, 10);
    for (int y = 0; y < 5; ++y) v[static_cast<size_t>(y * 5)] = 250;
    auto src = Grey(5, 5, v);
    CSurfaceData dst(5, 5, 4);
    dst.Fill(7, 7, 7, 7);
    CFilter_Kernel k(nullptr);
    k.SetKernel(kOnes.data(), 3, 9, 0);
    Convolve(k, src.get(), &dst, 1, 1, 4, 4);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 1 && y < 4;
            // At (1, 1) a leak of column 0 would give (3 * 250 + 6 * 10) / 9 = 90 instead of 10.
            EXPECT_EQ(dst.PixelPtr(x, y)[0], inside ? 10 : 7) << x << "," << y;
        }
    // A rectangle reaching past the surface is cut to it.
    Convolve(k, src.get(), &dst, -3, -3, 99, 99);
    // The cut rectangle now includes column 0, so the bright pixels count: 520 / 4 = 130.
    EXPECT_EQ(dst.PixelPtr(0, 0)[0], (250 + 10 + 250 + 10) / 4);
}

TEST(KernelFilter, InPlaceGivesTheSameResultAsIntoAnotherSurface) {
    auto src = filtertest::Pattern(7, 6);
    auto copy = filtertest::Pattern(7, 6);
    CSurfaceData dst(7, 6, 4);
    // The filter leaves alpha alone, so the destination needs the source's alpha beforehand for
    // the full comparison to hold.
    dst.CopyPixels(src.get());
    const std::vector<int> sharpen = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    CFilter_Kernel k(nullptr);
    k.SetKernel(sharpen.data(), 3, 1, 0);
    Convolve(k, src.get(), &dst, 0, 0, 7, 6);
    // Each pixel must still be computed from the original neighbours, not from ones already
    // sharpened.
    Convolve(k, copy.get(), copy.get(), 0, 0, 7, 6);
    EXPECT_TRUE(filtertest::SamePixels(dst, *copy));
}

TEST(KernelFilter, EscapeStopsAtThatRowAndMarksTheDestination) {
    FakeProgressView view;
    ScriptedPump pump;
    platform::fakes::ScopedProgressView viewGuard(&view);
    platform::fakes::ScopedPump pumpGuard(&pump);
    CProgressBarFilter bar;

    // The pump answers Esc at its third call, i.e. before row 2.
    struct EscAt : platform::MessagePumpHook {
        int calls = 0;
        int Pump() override { return ++calls == 3 ? 1 : 0; }
    } esc;
    // Installed after the scripted pump, so this one answers the filter's calls; esc.calls below
    // confirms it.
    platform::fakes::ScopedPump escGuard(&esc);

    auto src = Grey(2, 5, std::vector<int>(10, 90));
    CSurfaceData dst(2, 5, 4);
    CFilter_Kernel k(&bar);
    // A single weight of 1 with divisor 1 copies the value, so finished rows read 90 and untouched
    // ones 0.
    const int one = 1;
    k.SetKernel(&one, 1, 1, 0);
    Convolve(k, src.get(), &dst, 0, 0, 2, 5);
    EXPECT_EQ(dst.aborted, 1);
    EXPECT_EQ(esc.calls, 3);
    EXPECT_EQ(dst.PixelPtr(0, 1)[0], 90);
    EXPECT_EQ(dst.PixelPtr(0, 2)[0], 0);
    EXPECT_EQ(view.position, 40);  // Step(2, 5)
}

TEST(KernelFilter, LargerKernelsCentreOnTheirMiddle) {
    // 5 x 5 picking the pixel two to the right: offsets -2 ... 2.
    std::vector<int> pick(25, 0);
    // Row 2, column 4 of the kernel lies two to the right of its centre at column 2, so pixel (1,
    // 2) takes its value from (3, 2). For x = 5 that would be column 7 of a surface 6 wide.
    pick[2 * 5 + 4] = 1;
    auto src = filtertest::Pattern(6, 5);
    CSurfaceData dst(6, 5, 4);
    CFilter_Kernel k(nullptr);
    k.SetKernel(pick.data(), 5, 1, 0);
    Convolve(k, src.get(), &dst, 0, 0, 6, 5);
    EXPECT_EQ(dst.PixelPtr(1, 2)[0], src->PixelPtr(3, 2)[0]);
    // Clipped at the right edge the weight is gone: wsum 0, offset + 0.
    EXPECT_EQ(dst.PixelPtr(5, 2)[0], 0);
}

TEST(KernelFilter, ExtremeWeightsClampInsteadOfOverflowing) {
    // Eight weights of INT32_MAX and one of INT32_MIN total about 1.5e10. At the top left corner
    // the sum is about 2.2e12, and scaling it by that total gives about 3.3e22, more than 64 bits
    // can hold.
    std::vector<int> big(9, INT32_MAX);
    big[0] = INT32_MIN;
    auto src = Grey(3, 3, std::vector<int>(9, 255));
    CSurfaceData dst(3, 3, 4);
    CFilter_Kernel k(nullptr);
    for (int divisor : {1, -1, 0, INT32_MIN}) {
        k.SetKernel(big.data(), 3, divisor, INT32_MAX);
        Convolve(k, src.get(), &dst, 0, 0, 3, 3);  // clipped corners take the scaled path
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.PixelPtr(x, y)[3], 0);
    }
    // Left over from divisor INT32_MIN: the quotient is only about -1784, so the huge offset wins
    // and the result clamps high.
    EXPECT_EQ(dst.PixelPtr(1, 1)[0], 255);
    const std::vector<int> low(9, INT32_MIN);
    k.SetKernel(low.data(), 3, 1, INT32_MAX);
    Convolve(k, src.get(), &dst, 0, 0, 3, 3);
    // The sum is about -4.9e12, which even an offset of INT32_MAX can't lift above 0.
    EXPECT_EQ(dst.PixelPtr(1, 1)[0], 0);
}
