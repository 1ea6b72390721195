/*
 * Exercises CSurfaceResize and its weight tables on small generated surfaces, comparing exact
 * bytes where the arithmetic allows it. Pattern makes the sources, Resize runs one resizer and
 * takes ownership of the result, and Word turns a pixel into one comparable number. Kernels and
 * weight tables are tested by themselves, and ReferenceResize then rebuilds both passes from those
 * tables as the yardstick for the real ones. Pump, progress view and thread count reach the
 * resizer through fakes held by scoped guards, not through arguments, so a guard has to be alive
 * during the Resize call it is meant to affect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "imaging/core/SurfaceData.h"
#include "imaging/core/SurfaceResize.h"
#include "platform/TestDoubles.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using Surface = std::unique_ptr<CSurfaceData>;

// The channels follow different formulas and wrap modulo 256, so a swapped channel, row or column
// tends to show up as a wrong byte. Pixel (2, 1), for example, holds 85, 69, 9, 253.
Surface Pattern(int w, int h) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s->PixelPtr(x, y);
            p[0] = uint8_t(x * 37 + y * 11);
            p[1] = uint8_t((x ^ y) * 23);
            p[2] = uint8_t(x * y + 7);
            p[3] = uint8_t(255 - x);
        }
    return s;
}

// The resizer takes the address of a source pointer, so a null src still arrives as a valid
// address holding null, which BadArguments relies on. The raw result goes straight into a
// unique_ptr, and a refused request becomes an empty Surface.
Surface Resize(uint8_t kind, CSurfaceData* src, int w, int h, int progress = 0) {
    CSurfaceResize r(progress);
    return Surface(r.Resize(kind, &src, w, h));
}

uint32_t Word(const CSurfaceData& s, int x, int y) {
    // memcpy reads the four channels as one word without alignment or aliasing assumptions. The
    // number depends on byte order, but it is only compared with another Word or with 0, so that
    // does not matter.
    uint32_t v;
    std::memcpy(&v, s.PixelPtr(x, y), 4);
    return v;
}

// Answers Esc at the n-th pump.
class EscAt : public platform::MessagePumpHook {
public:
    explicit EscAt(int n) : n_(n) {}
    // The count starts at 1 and goes on after the hit, so Esc is reported once. With n = -1 the
    // comparison does not hold and the hook merely counts pumps.
    int Pump() override { return ++calls == n_ ? 1 : 0; }
    int calls = 0;

private:
    int n_;
};

}  // namespace

TEST(SurfaceResize, FilteredSameSizeIsAnExactCopyWithTheResolution) {
    auto src = Pattern(13, 7);
    src->SetDpi(300, 150);
    // Kinds 2 to 8 have a kernel; 0 and 1 are tested separately below. Some of these kernels blur,
    // the B-spline having only 4/6 at its centre, so an exact copy means that an unchanged axis
    // must bypass the filter.
    for (uint8_t kind = 2; kind <= 8; ++kind) {
        auto out = Resize(kind, src.get(), 13, 7);
        ASSERT_TRUE(out);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x) ASSERT_EQ(Word(*out, x, y), Word(*src, x, y)) << int(kind);
        EXPECT_EQ(out->GetDpi(), std::make_pair(300.0f, 150.0f)) << int(kind);
        // Doubling the width alone is enough to drop the source's 300 x 150 on both axes.
        auto scaled = Resize(kind, src.get(), 26, 7);
        EXPECT_EQ(scaled->GetDpi(), std::make_pair(96.0f, 96.0f)) << int(kind);
    }
}

TEST(SurfaceResize, NearestAndAverage) {
    auto src = Pattern(4, 4);
    src->SetDpi(300, 300);
    // Nearest maps output x to source x * 4 / 2, so output 1 reads column or row 2.
    auto nn = Resize(0, src.get(), 2, 2);
    EXPECT_EQ(Word(*nn, 0, 0), Word(*src, 0, 0));
    EXPECT_EQ(Word(*nn, 1, 0), Word(*src, 2, 0));
    EXPECT_EQ(Word(*nn, 0, 1), Word(*src, 0, 2));
    EXPECT_EQ(Word(*nn, 1, 1), Word(*src, 2, 2));
    EXPECT_EQ(nn->GetDpi(), std::make_pair(96.0f, 96.0f));

    auto avg = Resize(1, src.get(), 2, 2);
    for (int c = 0; c < 4; ++c) {
        // Output (1, 1) covers source columns and rows 2 and 3. The shift truncates: a sum of 7
        // would give 1, not 2.
        const int sum = src->PixelPtr(2, 2)[c] + src->PixelPtr(3, 2)[c] + src->PixelPtr(2, 3)[c] +
                        src->PixelPtr(3, 3)[c];
        EXPECT_EQ(avg->PixelPtr(1, 1)[c], sum >> 2);
    }
    EXPECT_EQ(avg->GetDpi(), std::make_pair(96.0f, 96.0f));

    // A 1-pixel-wide source averages each pixel with itself across (x1 wraps to 0);
    // the last row's neighbour is the first row.
    auto column = Pattern(1, 2);
    // Channel 0 of the column is 0 and 11, so the second output pixel is (2 * 11 + 2 * 0) >> 2 =
    // 5. The size does not change, yet kind 1 still averages instead of copying.
    auto wide = Resize(1, column.get(), 1, 2);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(wide->PixelPtr(0, 1)[c], (2 * column->PixelPtr(0, 1)[c] + 2 * column->PixelPtr(0, 0)[c]) >> 2);
}

TEST(SurfaceResize, WeightTables) {
    // Shrinking 4 to 2 with the bilinear kernel: 3/7, 3/7, 1/7 and the trailing zero trimmed.
    CSurfaceResizeBilinearFilters bilinear;
    // Output 0 is centred at 0.5 in source pixels. The distances 0.5, 0.5, 1.5 and 2.5 are halved
    // by the shrink factor, giving 0.75, 0.75, 0.25 and 0; dividing by their sum 1.75 gives the
    // sevenths. windowSize stays 5 although only three taps remain.
    CSurfaceResizeWeightsTable shrink(bilinear, 2, 4);
    EXPECT_EQ(shrink.windowSize, 5);
    EXPECT_EQ(shrink.left[0], 0);
    EXPECT_EQ(shrink.right[0], 2);
    EXPECT_DOUBLE_EQ(shrink.Weights(0)[0], 3.0 / 7);
    EXPECT_DOUBLE_EQ(shrink.Weights(0)[1], 3.0 / 7);
    EXPECT_DOUBLE_EQ(shrink.Weights(0)[2], 1.0 / 7);

    // Enlarging 2 to 4 with the box kernel: output 1 keeps 1 and 0 untrimmed (sum exactly 1).
    CSurfaceResizeBoxFilters box;
    // Output 1 is centred at 0.25 in the source, so pixel 0 is 0.25 away and inside the box, while
    // pixel 1 is 0.75 away and gets 0.
    CSurfaceResizeWeightsTable grow(box, 4, 2);
    EXPECT_EQ(grow.windowSize, 3);
    EXPECT_EQ(grow.left[1], 0);
    EXPECT_EQ(grow.right[1], 1);
    EXPECT_EQ(grow.Weights(1)[0], 1.0);
    EXPECT_EQ(grow.Weights(1)[1], 0.0);

    // Every kernel's normalised weights sum to 1 and stay inside the source.
    for (uint8_t kind = 2; kind <= 8; ++kind) {
        auto kernel = CSurfaceResize::MakeKernel(kind);
        // Pairs are target size, then source size: strong shrinking, strong enlarging, one output
        // from several pixels and several outputs from one. The last two push the window over both
        // ends of the source, where it has to be cut and the rest normalised again.
        for (auto [d, s] : {std::pair{7, 100}, {100, 7}, {1, 5}, {3, 1}}) {
            CSurfaceResizeWeightsTable t(*kernel, d, s);
            for (int u = 0; u < d; ++u) {
                // The plain sums in ReferenceResize read from left to right inclusive without a
                // check of their own, so an edge beyond s - 1 would read past the source.
                ASSERT_GE(t.left[u], 0);
                ASSERT_LE(t.right[u], s - 1);
                ASSERT_LE(t.Taps(u), t.windowSize);
                double sum = 0;
                for (int k = 0; k < t.Taps(u); ++k) sum += t.Weights(u)[k];
                EXPECT_NEAR(sum, 1.0, 1e-9) << int(kind) << " " << d << "/" << s << " u" << u;
            }
        }
    }
}

TEST(SurfaceResize, KernelValues) {
    // The constants are those of the cubic with both parameters at 1/3. At whole distances the
    // taps add up to one: 8/9 + 2 * 1/18 = 1.
    CSurfaceResizeBicubicFilters bicubic;
    EXPECT_DOUBLE_EQ(bicubic.p0, 8.0 / 9);
    EXPECT_DOUBLE_EQ(bicubic.q3, -7.0 / 18);
    EXPECT_DOUBLE_EQ(bicubic.Value(0), 8.0 / 9);
    EXPECT_NEAR(bicubic.Value(1), 1.0 / 18, 1e-12);
    EXPECT_EQ(bicubic.Value(2), 0);
    EXPECT_DOUBLE_EQ(CSurfaceResizeBSplineFilters().Value(0), 4.0 / 6);
    EXPECT_DOUBLE_EQ(CSurfaceResizeBSplineFilters().Value(-1), 1.0 / 6);
    // This kernel interpolates: 1 at the centre and 0 at the neighbours. Halfway between pixels
    // the four taps are 2 * 0.5625 - 2 * 0.0625 = 1, and the negative outer ones are why results
    // need clamping.
    EXPECT_DOUBLE_EQ(CSurfaceResizeCatmullRomFilters().Value(0), 1.0);
    EXPECT_DOUBLE_EQ(CSurfaceResizeCatmullRomFilters().Value(-1), 0.0);
    EXPECT_DOUBLE_EQ(CSurfaceResizeCatmullRomFilters().Value(0.5), 0.5625);
    EXPECT_DOUBLE_EQ(CSurfaceResizeCatmullRomFilters().Value(-1.5), -0.0625);
    EXPECT_DOUBLE_EQ(CSurfaceResizeLanczos3Filters().Value(0), 1.0);
    // The sine of pi is not exactly 0 in floating point, hence the tolerance. At 3 an exact 0 is
    // demanded, because the kernel is cut off there.
    EXPECT_NEAR(CSurfaceResizeLanczos3Filters().Value(1), 0.0, 1e-15);
    EXPECT_EQ(CSurfaceResizeLanczos3Filters().Value(3), 0.0);
    EXPECT_DOUBLE_EQ(CSurfaceResizeBlackmanFilters().Value(0), 1.0);
    EXPECT_NEAR(CSurfaceResizeBlackmanFilters().Value(0.5), 0.0, 1e-15);
    EXPECT_EQ(CSurfaceResizeBlackmanFilters().Value(0.6), 0.0);
    // The box includes its edge at 0.5.
    EXPECT_EQ(CSurfaceResizeBoxFilters().Value(0.5), 1.0);
    EXPECT_EQ(CSurfaceResizeBilinearFilters().Value(-0.25), 0.75);
}

TEST(SurfaceResize, FilteredResultFollowsTheWeights) {
    // 4 x 1 to 2 x 1 bilinear: output 0 = 3/7 p0 + 3/7 p1 + 1/7 p2, rounded.
    auto src = Pattern(4, 1);
    // For channel 0 the source is 0, 37, 74, 111, so the sum is 15.857 + 10.571 = 26.43 and the
    // output byte 26.
    auto out = Resize(4, src.get(), 2, 1);
    for (int c = 0; c < 4; ++c) {
        const double v = 3.0 / 7 * src->PixelPtr(0, 0)[c] + 3.0 / 7 * src->PixelPtr(1, 0)[c] +
                         1.0 / 7 * src->PixelPtr(2, 0)[c];
        EXPECT_EQ(out->PixelPtr(0, 0)[c], int(v + 0.5)) << c;
    }
    // A flat colour stays flat through every kernel, both ways.
    CSurfaceData flat(37, 23, 4);
    // A flat colour survives only if the weights sum to 1 and the result is rounded: 199.9999 must
    // become 200, not 199. Both target sizes shrink one axis and enlarge the other.
    flat.Fill(200, 100, 50, 255);
    for (uint8_t kind = 2; kind <= 8; ++kind)
        for (auto [w, h] : {std::pair{9, 61}, {80, 5}}) {
            auto r = Resize(kind, &flat, w, h);
            for (int y = 0; y < h; y += 3)
                for (int x = 0; x < w; x += 3) ASSERT_EQ(Word(*r, x, y), Word(flat, 0, 0)) << int(kind);
        }
}

// The two passes written out plainly from the weight tables, column by column.
Surface ReferenceResize(uint8_t kind, const CSurfaceData& src, int dw, int dh) {
    // Shares the kernels and tables with the resizer, so a match proves only that the fast passes
    // apply the weights correctly. The tables have their own test above.
    auto kernel = CSurfaceResize::MakeKernel(kind);
    const int sw = src.width, sh = src.height;
    // Rounds half up, then clamps, since negative weights can push a sum below 0 or above 255:
    // -0.2 gives 0, 254.5 gives 255 and 260 gives 255.
    auto pack = [](double v) { return uint8_t(std::min(255.0, std::max(0.0, std::trunc(v + 0.5)))); };
    auto horizontal = [&](const CSurfaceData& in, int w) {
        auto out = std::make_unique<CSurfaceData>(w, in.height, 4);
        CSurfaceResizeWeightsTable t(*kernel, w, in.width);
        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    double v = 0;
                    // Weights are stored from the window's start, so source pixel k uses entry k -
                    // left. The sum goes back to a byte after this pass, which makes the order of
                    // the two passes visible in the result.
                    for (int k = t.left[x]; k <= t.right[x]; ++k) v += t.Weights(x)[k - t.left[x]] * in.PixelPtr(k, y)[c];
                    out->PixelPtr(x, y)[c] = pack(v);
                }
        return out;
    };
    auto vertical = [&](const CSurfaceData& in, int h) {
        auto out = std::make_unique<CSurfaceData>(in.width, h, 4);
        CSurfaceResizeWeightsTable t(*kernel, h, in.height);
        for (int x = 0; x < in.width; ++x)
            for (int y = 0; y < h; ++y)
                for (int c = 0; c < 4; ++c) {
                    double v = 0;
                    for (int k = t.left[y]; k <= t.right[y]; ++k) v += t.Weights(y)[k - t.left[y]] * in.PixelPtr(x, k)[c];
                    out->PixelPtr(x, y)[c] = pack(v);
                }
        return out;
    };
    // The pass that leaves the smaller intermediate surface runs first, and a tie goes to the
    // horizontal one. For 41 x 29 to 13 x 9, 41 * 9 = 369 is below 29 * 13 = 377, so the vertical
    // pass leads. The 64-bit products cannot overflow for int sizes.
    if (int64_t{sw} * dh < int64_t{sh} * dw) return horizontal(*vertical(src, dh), dw);
    return vertical(*horizontal(src, dw), dh);
}

TEST(SurfaceResize, FastPassesMatchThePlainSums) {
    auto src = Pattern(41, 29);
    struct Size {
        // 13 x 9 and 90 x 11 run the vertical pass first, 97 x 70 and 17 x 64 the horizontal one,
        // so both orders are compared.
        int w, h;
    } sizes[] = {{13, 9}, {97, 70}, {17, 64}, {90, 11}};
    for (uint8_t kind = 2; kind <= 8; ++kind)
        for (auto sz : sizes) {
            auto fast = Resize(kind, src.get(), sz.w, sz.h);
            auto plain = ReferenceResize(kind, *src, sz.w, sz.h);
            for (int y = 0; y < sz.h; ++y)
                for (int x = 0; x < sz.w; ++x)
                    ASSERT_EQ(Word(*fast, x, y), Word(*plain, x, y))
                        << "kind " << int(kind) << " " << sz.w << "x" << sz.h << " at " << x << "," << y;
        }
}

TEST(SurfaceResize, PassOrderAndProgress) {
    platform::fakes::FakeProgressView view;
    platform::fakes::ScopedProgressView viewGuard(&view);
    // The hook is declared before its guard, so the guard is destroyed first and the hook outlives
    // its installation. The view above follows the same order.
    EscAt never(-1);
    platform::fakes::ScopedPump pumpGuard(&never);
    auto src = Pattern(300, 100);
    // Horizontal pass first (300 x 100 is not below 100 x 150); the vertical pass copies,
    // so only the 100 rows of the first pass step.
    auto out = Resize(7, src.get(), 150, 100, 1);
    EXPECT_EQ(out->aborted, 0);
    EXPECT_EQ(never.calls, 100);
    EXPECT_FALSE(view.visible);
    // Silent resizers never pump.
    never.calls = 0;
    // Both axes change here, so two filtering passes run, and still nothing pumps because progress
    // is 0.
    out = Resize(7, src.get(), 150, 50, 0);
    EXPECT_EQ(never.calls, 0);
}

TEST(SurfaceResize, EscapeInTheSecondPassAborts) {
    testsupport::TempProgramFolder folder;
    platform::fakes::FakeProgressView view;
    platform::fakes::ScopedProgressView viewGuard(&view);
    auto src = Pattern(40, 30);
    struct Case {
        // Pump 1 is the first row of the first pass, 45 is row 15 of the second, 50 is the very
        // last row, and 1000 lies beyond the 30 + 20 pumps of a full run.
        int escAt;
        uint8_t aborted;
    } cases[] = {{1, 1}, {45, 1}, {30 + 20, 1}, {1000, 0}};
    for (auto c : cases) {
        EscAt esc(c.escAt);
        platform::fakes::ScopedPump pumpGuard(&esc);
        // 40 x 30 -> 20 x 20: horizontal first (30 rows), then 20 output rows.
        auto out = Resize(3, src.get(), 20, 20, 1);
        ASSERT_TRUE(out);
        // A cancelled resize still returns a surface; callers have to look at aborted, not at a
        // null result.
        EXPECT_EQ(out->aborted, c.aborted) << c.escAt;
        EXPECT_EQ(esc.calls, c.aborted ? c.escAt : 50) << "a cancelled pass stops at once";
        EXPECT_FALSE(view.visible);
    }
    // Nothing left behind in tmp/ (the temporary surface is freed).
    EXPECT_TRUE(testsupport::ListFiles(folder / "tmp").empty());
}

TEST(SurfaceResize, BadArguments) {
    auto src = Pattern(4, 4);
    // Kind 8 is the highest valid one. A bad kind, a null source, a negative size or a surface of
    // one byte per pixel gives null.
    EXPECT_EQ(Resize(9, src.get(), 2, 2), nullptr);
    EXPECT_EQ(Resize(255, src.get(), 2, 2), nullptr);
    EXPECT_EQ(Resize(7, nullptr, 2, 2), nullptr);
    EXPECT_EQ(Resize(7, src.get(), -1, 2), nullptr);
    CSurfaceData grey(4, 4, 1);
    EXPECT_EQ(Resize(0, &grey, 2, 2), nullptr);
    // Empty sources and targets give empty (zero) results, never a read outside.
    CSurfaceData empty(0, 5, 4);
    for (uint8_t kind = 0; kind <= 8; ++kind) {
        auto r = Resize(kind, &empty, 3, 3);
        ASSERT_TRUE(r);
        EXPECT_EQ(Word(*r, 2, 2), 0u);
        // A target width of 0 is accepted and gives a surface of no width, unlike the negative
        // width above.
        auto z = Resize(kind, src.get(), 0, 3);
        ASSERT_TRUE(z);
        EXPECT_EQ(z->width, 0);
    }
    // Extreme ratios: 1 pixel from many and many from 1.
    auto line = Pattern(255, 1);
    for (uint8_t kind = 0; kind <= 8; ++kind) {
        EXPECT_TRUE(Resize(kind, line.get(), 1, 1)) << int(kind);
        // Shrinks 255 columns to 3 and repeats the single row 500 times; only a surviving result
        // is asked for, not its pixels.
        auto big = Resize(kind, line.get(), 3, 500);
        ASSERT_TRUE(big);
    }
}

TEST(SurfaceResize, LanczosShrinkAgreesWithImageMagick) {
    if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick missing";
    testsupport::TempProgramFolder folder;
    // A smooth image, so that both resamplers should agree closely.
    const int W = 96, H = 64;
    CSurfaceData src(W, H, 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = src.PixelPtr(x, y);
            // The sine term stays between 28 and 228, so it does not wrap and create an edge on
            // which the two resamplers could differ.
            p[0] = uint8_t(128 + 100 * std::sin(x * 0.11));
            p[1] = uint8_t(x * 255 / W);
            p[2] = uint8_t(y * 255 / H);
            p[3] = 255;
        }
    const std::string in = (folder / "in.ppm").string(), out = (folder / "out.ppm").string();
    {
        // The inner scope closes the stream, so the whole file is flushed before convert reads it.
        std::ofstream f(in, std::ios::binary);
        f << "P6\n" << W << " " << H << "\n255\n";
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t* p = src.PixelPtr(x, y);
                // PPM stores red first while the surface stores blue first, so the channels are
                // written in reverse. Alpha has no place in the file.
                f.put(char(p[2])).put(char(p[1])).put(char(p[0]));
            }
    }
    // The exclamation mark makes ImageMagick take the size literally instead of fitting it to the
    // aspect ratio.
    const std::string cmd = "convert '" + in + "' -filter Lanczos -resize 48x32! '" + out + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream f(out, std::ios::binary);
    std::string magic;
    int w, h, maxv;
    f >> magic >> w >> h >> maxv;
    // Extraction stops right after the maximum value. Skipping the one whitespace byte that
    // follows keeps the samples from shifting by a channel.
    f.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(w, 48);
    ASSERT_EQ(h, 32);
    auto ours = Resize(7, &src, 48, 32);
    int worst = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            uint8_t rgb[3];
            f.read(reinterpret_cast<char*>(rgb), 3);
            const uint8_t* p = ours->PixelPtr(x, y);
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(rgb[c]) - int(p[2 - c])));
        }
    // The two programs round and weight slightly differently, so a few levels of difference are
    // allowed instead of equality.
    EXPECT_LE(worst, 3);
}

// The passes run in bands of rows: four threads give the one-thread bytes, down
// and up, for odd sizes on either side of the smallest split.
TEST(SurfaceResize, FourThreadsGiveTheOneThreadBytes) {
    auto src = Pattern(419, 263);
    struct Case {
        uint8_t kind;
        int w, h;
    };
    // The sizes shrink both axes, enlarge both, and mix the two in either direction. By the rule
    // in ReferenceResize the first and third start with the horizontal pass, the others with the
    // vertical one.
    for (const Case& c : {Case{CSurfaceResize::kLanczos3, 105, 66}, Case{CSurfaceResize::kBicubic, 701, 389},
                          Case{CSurfaceResize::kBilinear, 211, 517}, Case{CSurfaceResize::kBlackman, 840, 131}}) {
        Surface one, four;
        {
            // The block ends the guard's life before the next one sets four workers; the surfaces
            // are declared outside so that both survive for the comparison.
            platform::fakes::ScopedWorkerThreads workers(1);
            one = Resize(c.kind, src.get(), c.w, c.h);
        }
        {
            platform::fakes::ScopedWorkerThreads workers(4);
            four = Resize(c.kind, src.get(), c.w, c.h);
        }
        ASSERT_TRUE(one && four);
        // Only the 4 * w pixel bytes of a row are compared, so any padding behind them has no
        // influence.
        for (int y = 0; y < c.h; ++y)
            ASSERT_EQ(std::memcmp(one->RowPtr(y), four->RowPtr(y), 4 * static_cast<size_t>(c.w)), 0)
                << int(c.kind) << " row " << y;
    }
}
