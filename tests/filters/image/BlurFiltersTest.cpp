/*
 * Tests the Gaussian, box and fixed-weight blurs by comparing their surfaces with means and line
 * blurs computed separately here. The Gaussian runs a horizontal pass over rows and then a column
 * pass, so several tests use a single row, a single column or flat rows to watch one pass alone.
 * Filters are driven through ApplyTo with a value list and a rectangle whose right and bottom
 * edges are exclusive. Much of the checking concerns borders: clipped windows, rings that are only
 * copied, and pixels just outside the rectangle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "FilterRuns.h"
#include "filters/image/BlurFilters.h"
#include "platform/TestDoubles.h"

using filtertest::Pattern;
using filtertest::SamePixels;



TEST(GaussianKernel, SizesAndTheCentreSampling) {
    struct Case {
        float radius;
        size_t taps;
    };
    // The tap count follows 2 * ceil(|radius|) + 1: 2.5 gives 2 * 3 + 1 = 7, and -1 gives the same
    // 3 as 1.
    for (const Case& c : {Case{1.0f, 3}, Case{50.0f, 101}, Case{0.0f, 1}, Case{0.5f, 3}, Case{2.5f, 7}, Case{-1.0f, 3}}) {
        const std::vector<float> k = CFilter_Gaussian::MakeKernel(c.radius);
        ASSERT_EQ(k.size(), c.taps) << c.radius;
        // The weights must add up to 1, or flat areas would change their brightness.
        EXPECT_NEAR(std::accumulate(k.begin(), k.end(), 0.0), 1.0, 1e-5) << c.radius;
        for (size_t i = 0; i < k.size() / 2; ++i) EXPECT_EQ(k[i], k[k.size() - 1 - i]);
    }
    // The centre is sampled over 0.5 ... 1.5 like its neighbour over 0.5 ... 1.5 (sd 0.75):
    // the default 3-tap kernel is nearly flat.
    const std::vector<float> k = CFilter_Gaussian::MakeKernel(1.0f);
    EXPECT_NEAR(k[1] / k[0], 1.0, 0.03);
    const std::vector<float> table = CFilter_Gaussian::MakeTable(k);
    // The table holds 256 products per tap, found at tap * 256 + byte value; this is tap 1 with
    // byte 200.
    EXPECT_EQ(table[1 * 256 + 200], 200.0f * k[1]);
    // A hostile radius stays bounded.
    EXPECT_LE(CFilter_Gaussian::MakeKernel(1e9f).size(), 2001u);
}

TEST(GaussianBlurLine, ShortLinesRenormaliseTheWholeWindow) {
    const std::vector<float> k = CFilter_Gaussian::MakeKernel(5.0f);  // 11 taps
    // Guards the indexing below, which reads up to k[9].
    ASSERT_EQ(k.size(), 11u);
    const uint8_t in[5] = {0, 0, 0, 0, 250};
    uint8_t out[5];
    CFilter_Gaussian::BlurLine(k, in, out, 5, 1);
    // Half of the 11 taps. From any of the five samples the window covers the whole line, so each
    // output is a mean over all five, divided by the weights that met a sample.
    const int h = 5;
    for (int i = 0; i < 5; ++i) {
        double s = 0, w = 0;
        for (int j = 0; j < 5; ++j) {
            s += in[j] * k[static_cast<size_t>(h + j - i)];
            w += k[static_cast<size_t>(h + j - i)];
        }
        // The blur's result is a whole byte, so it may lie up to 1 below the rounded-up reference
        // s / w + 0.5.
        EXPECT_NEAR(out[i], s / w + 0.5, 1.0) << i;
    }
    // Flat lines stay flat in every stretch, channels apart.
    std::vector<uint8_t> flat(40 * 2), res(40 * 2);
    // Two interleaved channels with different values: a wrong stride would mix 77 and 200. Forty
    // samples against 11 taps include clipped windows at both ends and full ones between.
    for (int i = 0; i < 40; ++i) flat[2 * i] = 77, flat[2 * i + 1] = 200;
    CFilter_Gaussian::BlurLine(k, flat.data(), res.data(), 40, 2);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(res[2 * i], 77) << i;
        EXPECT_EQ(res[2 * i + 1], 200) << i;
    }
}

TEST(GaussianBlur, InPlaceDiffersInTheHorizontalPassOnly) {
    CFilter_Gaussian g(nullptr);
    // The parameter counts tenths, so this is a radius of 3.0 and seven taps.
    const int value = 30;
    // One row: only the horizontal pass acts (the column pass of one sample is the identity).
    auto row = Grey(12, 1, [](int x, int) { return x < 6 ? 0 : 240; });
    auto rowIn = Grey(12, 1, [](int x, int) { return x < 6 ? 0 : 240; });
    CSurfaceData rowOut(12, 1, 4);
    ApplyTo(g, row.get(), &rowOut, {value}, Whole(*row));
    ApplyTo(g, rowIn.get(), rowIn.get(), {value}, Whole(*rowIn));
    EXPECT_FALSE(SamePixels(rowOut, *rowIn));
    // One column: only the column pass acts, through its own buffers.
    auto col = Grey(1, 12, [](int, int y) { return y < 6 ? 0 : 240; });
    auto colIn = Grey(1, 12, [](int, int y) { return y < 6 ? 0 : 240; });
    CSurfaceData colOut(1, 12, 4);
    ApplyTo(g, col.get(), &colOut, {value}, Whole(*col));
    ApplyTo(g, colIn.get(), colIn.get(), {value}, Whole(*colIn));
    EXPECT_TRUE(SamePixels(colOut, *colIn));
    // Two untouched surfaces would also be equal. The last dark row must have taken in some of the
    // 240 below it, which shows that the column pass ran.
    EXPECT_LT(colOut.PixelPtr(0, 5)[0], 240);
    EXPECT_GT(colOut.PixelPtr(0, 5)[0], 0);
}

TEST(GaussianBlur, ColumnPassCoversTheWholeHeightOfTheRectanglesColumns) {
    CFilter_Gaussian g(nullptr);
    auto src = Grey(8, 10, [](int, int) { return 200; });
    CSurfaceData dst(8, 10, 4);  // zero-filled as the layer surface makes it
    // The rectangle covers columns 2 to 5 and rows 3 to 6. Row 2 still reaches row 3 with its
    // lowest tap, while row 0 sees only rows 0 and 1, both zero.
    ApplyTo(g, src.get(), &dst, {10}, {2, 3, 6, 7});  // three taps
    EXPECT_EQ(dst.PixelPtr(4, 4)[0], 200);  // inside, every tap inside the blurred rows
    EXPECT_LT(dst.PixelPtr(4, 3)[0], 200);  // the zero row above pulls the edge down
    EXPECT_GT(dst.PixelPtr(4, 2)[0], 0);    // above the rectangle: blended in
    EXPECT_EQ(dst.PixelPtr(4, 0)[0], 0);    // too far for three taps
    EXPECT_EQ(dst.PixelPtr(1, 4)[0], 200);  // other columns: whole rows of the horizontal pass only
    EXPECT_EQ(dst.PixelPtr(1, 2)[0], 0);
}

TEST(GaussianBlur, OneByteInPlaceAsTheAlphaMaskBlurUsesIt) {
    CFilter_Gaussian g(nullptr);
    CSurfaceData mask(9, 9, 1);
    for (int y = 0; y < 9; ++y) std::memset(mask.RowPtr(y), y < 4 ? 0 : 255, 9);
    // Radius 1.5 gives five taps, so the step between rows 3 and 4 spreads two rows each way. Rows
    // 0 and 8 see only one side of it and keep 0 and 255 exactly.
    ApplyTo(g, &mask, &mask, {15}, Whole(mask));
    EXPECT_EQ(*mask.PixelPtr8(4, 0), 0);
    EXPECT_EQ(*mask.PixelPtr8(4, 8), 255);
    EXPECT_GT(*mask.PixelPtr8(4, 4), 0);
    EXPECT_LT(*mask.PixelPtr8(4, 3), 255);
    EXPECT_GT(*mask.PixelPtr8(4, 3), 0);

    // The softer twin has no 1-byte apply.
    CFilter_GaussianSoft soft(nullptr);
    EXPECT_EQ(soft.Option().id, 602);
    // Kept as a reference, because the mask is both source and destination of the next call.
    CSurfaceData before(9, 9, 1);
    before.CopyPixels(&mask);
    ApplyTo(soft, &mask, &mask, {50}, Whole(mask));
    EXPECT_TRUE(SamePixels(before, mask));
}

TEST(GaussianBlur, CancelInTheColumnPassLeavesLaterColumnsUnblurred) {
    struct EscAt : platform::MessagePumpHook {
        int calls = 0;
        int Pump() override { return ++calls == 4 + 3 ? 1 : 0; }  // 4 rows, then the third column
    } esc;
    platform::fakes::FakeProgressView view;
    platform::fakes::ScopedProgressView viewGuard(&view);
    platform::fakes::ScopedPump pumpGuard(&esc);
    CProgressBarFilter bar;
    CFilter_Gaussian g(&bar);
    // Each row is flat, so the horizontal pass changes nothing and any difference from 0 or 240
    // comes from the column pass.
    auto src = Grey(6, 4, [](int, int y) { return y < 2 ? 0 : 240; });
    CSurfaceData dst(6, 4, 4);
    ApplyTo(g, src.get(), &dst, {30}, Whole(*src));
    EXPECT_EQ(dst.aborted, 1);
    // The pump is asked once per row and once per column. Columns 0 and 1 are finished when the
    // seventh call cancels at column 2.
    EXPECT_NE(dst.PixelPtr(1, 1)[0], 0);   // column 1 blurred
    EXPECT_EQ(dst.PixelPtr(2, 1)[0], 0);   // column 2 only has the horizontal pass
    EXPECT_EQ(dst.PixelPtr(2, 2)[0], 240);
}

TEST(BoxAverage, WindowRunsFromTwoBeforeToOneAfter) {
    CFilter_Median box(nullptr);
    EXPECT_EQ(box.Option().values.value[0], 4);
    auto src = Pattern(9, 8);
    CSurfaceData dst(9, 8, 4);
    ApplyTo(box, src.get(), &dst, {4}, Whole(*src));
    // Truncated mean over inclusive bounds. Value 4 reaches from x - 2 to x + 1, so (5, 4)
    // averages 16 pixels, while the corners (0, 0) and (8, 7) divide by the 4 and 9 pixels that
    // remain.
    auto mean = [&](int x0, int x1, int y0, int y1, int c) {
        int s = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) s += src->PixelPtr(x, y)[c];
        return s / ((x1 - x0 + 1) * (y1 - y0 + 1));
    };
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(dst.PixelPtr(5, 4)[c], mean(3, 6, 2, 5, c)) << c;
        EXPECT_EQ(dst.PixelPtr(0, 0)[c], mean(0, 1, 0, 1, c)) << c;
        EXPECT_EQ(dst.PixelPtr(8, 7)[c], mean(6, 8, 5, 7, c)) << c;
    }
    // Unlike the colours, alpha is not averaged but set to 0.
    EXPECT_EQ(dst.PixelPtr(5, 4)[3], 0);

    // In place every read sees the rows already written; the last row differs from the two-surface run.
    auto in = Pattern(9, 8);
    ApplyTo(box, in.get(), in.get(), {4}, Whole(*in));
    // The first pixel is computed before anything has been overwritten, so it still agrees with
    // the two-surface run.
    EXPECT_EQ(in->PixelPtr(0, 0)[1], dst.PixelPtr(0, 0)[1]);
    EXPECT_FALSE(SamePixels(*in, dst));
}

TEST(BoxAverage, EveryPixelIsTheIntegerMeanOfItsWindow) {
    // Flat stretches make sums that divide exactly; noise makes the rest.
    auto src = Grey(37, 23, [](int x, int y) { return x < 12 ? 255 : (x < 20 ? 0 : (x * 97 + y * 61 + x * y) % 256); });
    // Gives channel 1 a pattern of its own, flat 17 in the top rows and a product wrapped to a
    // byte below, so mixed-up channels would be caught.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) src->PixelPtr(x, y)[1] = static_cast<uint8_t>(y < 8 ? 17 : x * y);
    for (int value : {2, 4, 7, 16, 33}) {
        CFilter_Median box(nullptr);
        CSurfaceData dst(37, 23, 4);
        ApplyTo(box, src.get(), &dst, {value}, Whole(*src));
        // Integer division makes an odd value act like the even one below it: 7 gives 3 and thus a
        // window of 6 x 6, the same as 6.
        const int h = value / 2;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                // The upper bounds are exclusive. With value 33 the half width is 16, so x = 36
                // averages columns 20 to 36, and the divisor must be the clipped area.
                const int x0 = std::max(x - h, 0), x1 = std::min(x + h, 37), y0 = std::max(y - h, 0), y1 = std::min(y + h, 23);
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int yy = y0; yy < y1; ++yy)
                        for (int xx = x0; xx < x1; ++xx) sum += src->PixelPtr(xx, yy)[c];
                    ASSERT_EQ(dst.PixelPtr(x, y)[c], sum / ((x1 - x0) * (y1 - y0))) << value << ": " << x << "," << y;
                }
            }
    }
}

TEST(BoxAverage, ValuesOutsideTheSliderStaySafe) {
    CFilter_Median box(nullptr);
    auto src = Pattern(6, 5);
    CSurfaceData dst(6, 5, 4);
    // Half of 1 is 0, which leaves no pixels to average; dividing by that count would fail.
    ApplyTo(box, src.get(), &dst, {1}, Whole(*src));  // empty window: the pixel itself
    EXPECT_EQ(dst.PixelPtr(3, 2)[2], src->PixelPtr(3, 2)[2]);
    EXPECT_EQ(dst.PixelPtr(3, 2)[3], 0);
    ApplyTo(box, src.get(), &dst, {2000000000}, Whole(*src));  // the whole rectangle
    // If the window covers everything from every position, opposite corners must have the same
    // mean.
    EXPECT_EQ(dst.PixelPtr(0, 0)[0], dst.PixelPtr(5, 4)[0]);
    // No result is expected for a negative value; the call only has to return.
    ApplyTo(box, src.get(), &dst, {-7}, Whole(*src));
}

TEST(FixedBlurs, KeepTheirRingAndSmoothInside) {
    struct Case {
        int ring;
        int depth;
    };
    for (const Case& c : {Case{1, 4}, Case{2, 4}, Case{1, 1}, Case{2, 1}}) {
        CFilter_GaussianBlur b3(nullptr);
        CFilter_GaussianBlurHi b5(nullptr);
        // The cast gives both branches the base type; the two filter classes alone offer no common
        // type for the conditional.
        CFilterTemplate& f = c.ring == 1 ? static_cast<CFilterTemplate&>(b3) : b5;
        CSurfaceData src(10, 9, static_cast<uint8_t>(c.depth)), dst(10, 9, static_cast<uint8_t>(c.depth));
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 10 * c.depth; ++x) src.RowPtr(y)[x] = static_cast<uint8_t>(x * 13 + y * 7);
        // An 8 x 7 rectangle inside a 10 x 9 surface, so outside, ring and interior all occur. A
        // ring of 2 leaves columns 3 to 6 and rows 3 to 5 to be smoothed.
        const FilterRect r{1, 1, 9, 8};
        ApplyTo(f, &src, &dst, {}, r);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool outside = x < r.left || x >= r.right || y < r.top || y >= r.bottom;
                const bool ring = !outside && (x < r.left + c.ring || x >= r.right - c.ring || y < r.top + c.ring ||
                                               y >= r.bottom - c.ring);
                const uint8_t* s = src.RowPtr(y) + x * c.depth;
                const uint8_t* d = dst.RowPtr(y) + x * c.depth;
                if (outside) {
                    EXPECT_EQ(d[0], 0) << x << "," << y;
                } else if (ring) {
                    // Ring pixels are copied with all their bytes, since the kernel would reach
                    // beyond the rectangle there.
                    EXPECT_EQ(std::memcmp(s, d, static_cast<size_t>(c.depth)), 0) << x << "," << y;
                } else if (c.depth == 4) {
                    // Inside, the colours are smoothed but alpha is taken over from the source.
                    EXPECT_EQ(d[3], s[3]) << x << "," << y;
                }
            }
    }
    // Flat areas stay flat; the weights divide exactly (16 and 52).
    CSurfaceData flat(7, 7, 4), out(7, 7, 4);
    flat.Fill(90, 91, 92, 93);
    CFilter_GaussianBlurHi b5(nullptr);
    ApplyTo(b5, &flat, &out, {}, Whole(flat));
    EXPECT_TRUE(SamePixels(flat, out));
    CFilter_GaussianBlur b3(nullptr);
    // In place this time. The surface out still holds the flat colour from the run before, so it
    // serves as the reference.
    ApplyTo(b3, &flat, &flat, {}, Whole(flat));
    EXPECT_TRUE(SamePixels(flat, out));
}

TEST(FixedBlurs, ThinRectanglesOnlyCopyRows) {
    // A ring of two rows at top and bottom uses up any height to 4, so no row is left to smooth.
    for (int height : {1, 2, 4}) {
        auto src = Pattern(8, height);
        CSurfaceData dst(8, height, 4);
        CFilter_GaussianBlurHi b5(nullptr);
        ApplyTo(b5, src.get(), &dst, {}, Whole(*src));
        EXPECT_TRUE(SamePixels(*src, dst)) << height;
        CSurfaceData dst3(8, height, 4);
        CFilter_GaussianBlur b3(nullptr);
        // The smaller kernel has a ring of 1 and would already smooth the two middle rows at
        // height 4.
        if (height <= 2) {
            ApplyTo(b3, src.get(), &dst3, {}, Whole(*src));
            EXPECT_TRUE(SamePixels(*src, dst3)) << height;
        }
    }
}

TEST(GaussianBlur, WholeSurfaceMatchesLineByLineBlurs) {
    // The blur of a surface is the line blur of every row, then of every column,
    // with four channels also where an opaque surface only blurs its colours.
    for (auto [value, alpha] : {std::pair{10, 200}, {45, 200}, {120, 200}, {10, 255}, {45, 255}, {395, 255}}) {
        const int w = 150, h = 140;
        auto src = Grey(w, h, [](int x, int y) { return (x * 71 + y * 113 + x * y * 5) % 256; });
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = src->PixelPtr(x, y);
                // Makes the three colour channels differ, so a swap or a mix between them fails
                // the byte comparison.
                p[1] = static_cast<uint8_t>(p[1] * 3 + 40), p[2] = static_cast<uint8_t>(255 - p[2]);
                p[3] = static_cast<uint8_t>(alpha);
            }
        CSurfaceData out(w, h, 4);
        CFilter_Gaussian g(nullptr);
        ApplyTo(g, src.get(), &out, {value}, Whole(*src));

        // Has to derive the radius from the parameter as the filter does: 45 means 4.5 and 11
        // taps, 395 means 39.5 and 81 taps.
        const std::vector<float> k = CFilter_Gaussian::MakeKernel(static_cast<float>(value) * 0.1f);
        // The horizontal result is stored as bytes, so rounding happens once per pass. The exact
        // comparison below holds only if the filter rounds between its passes too.
        std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) CFilter_Gaussian::BlurLine(k, src->RowPtr(y), &rows[static_cast<size_t>(y) * w * 4], w, 4);
        std::vector<uint8_t> col(static_cast<size_t>(h) * 4), res(static_cast<size_t>(h) * 4);
        for (int x = 0; x < w; ++x) {
            // BlurLine expects neighbouring samples side by side, so the column is gathered into a
            // line first.
            for (int y = 0; y < h; ++y) std::memcpy(&col[static_cast<size_t>(y) * 4], &rows[(static_cast<size_t>(y) * w + x) * 4], 4);
            CFilter_Gaussian::BlurLine(k, col.data(), res.data(), h, 4);
            for (int y = 0; y < h; ++y)
                ASSERT_EQ(std::memcmp(out.PixelPtr(x, y), &res[static_cast<size_t>(y) * 4], 4), 0)
                    << value << " alpha " << alpha << ": " << x << "," << y;
        }
    }
}

TEST(GaussianBlur, OpaqueSourceOverATransparentDestinationStillBlendsTheAlphaAboveTheRectangle) {
    CFilter_Gaussian g(nullptr);
    auto src = Grey(8, 10, [](int, int) { return 200; });
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8; ++x) src->PixelPtr(x, y)[3] = 255;
    CSurfaceData dst(8, 10, 4);  // zero-filled
    // Only the rectangle's rows become opaque. Row 2 averages alpha 0, 0 and 255 with nearly equal
    // weights, about 85, so the column pass can't treat alpha as constant just because the source
    // is opaque.
    ApplyTo(g, src.get(), &dst, {10}, {2, 3, 6, 7});
    EXPECT_EQ(dst.PixelPtr(4, 4)[3], 255);
    EXPECT_GT(dst.PixelPtr(4, 2)[3], 0);
    EXPECT_LT(dst.PixelPtr(4, 2)[3], 255);
    EXPECT_EQ(dst.PixelPtr(4, 0)[3], 0);
}
