#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "PhotoFixtures.h"
#include "platform/Random.h"

using namespace phototest;

namespace {

// A 3 x 3 picture of one value around a centre of another, alpha 40.
std::unique_ptr<CSurfaceData> Spike(int around, int centre) {
    auto s = Solid(3, 3, {around, around, around, 40});
    Put(*s, 1, 1, {centre, centre, centre, 40});
    return s;
}

TEST(PhotoRepair, ThreeScalesSmoothAOnePixelSpikeAndBlendByTheThreshold) {
    // Scale 2 sweeps once at spacing 1: only the centre is computed, from
    // curvature -1020 (spike up), -40 or +1020 (spike down), step 0.45.
    struct Case {
        const char* name;
        int around, centre, detail, expected;
    };
    // Half threshold traced: 100 + 0.45 x -40 = 82, so u = 18, and 20.5 + 75 = 95.5 truncates to
    // 95. For the white spike 255 - 459 is negative and is clamped to 0 before u is taken.
    const Case cases[] = {
        // smoothed 0, u = 255 >= 2: 0 x 0.75 + 255 x 0.25.
        {"white spike", 0, 255, 1, 63},
        // smoothed 255 (clamped), u = 255: 255 x 0.75.
        {"black spike", 255, 0, 1, 191},
        // smoothed 82, u = 18, T = 25: 12 <= u < 25 swaps the weights, 82 x 0.25 + 100 x 0.75.
        {"half threshold", 90, 100, 10, 95},
        // T = 38: u < 19 keeps the pixel.
        {"below half threshold", 90, 100, 15, 100},
    };
    Rig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = Spike(c.around, c.centre);
        CSurfaceData dst(3, 3, 4);
        // The values are the step in hundredths, the number of scales, the blend weight in percent
        // and the detail that sets T: details 1, 10 and 15 give T = 2, 25 and 38.
        rig.Run(705, src.get(), &dst, {45, 3, 75, c.detail});
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                const int v = x == 1 && y == 1 ? c.expected : c.around;
                EXPECT_EQ(At(dst, x, y), (Rgba{v, v, v, 40})) << x << ", " << y;
            }
    }
}

// A sum a hair under 99 would truncate to 98. Then u would be 2, which reaches T = 2, and the
// blend 98 x 0.75 + 100 x 0.25 = 98.5 would give 98, so the expected 99 catches the slightest
// rounding loss.
TEST(PhotoRepair, AStepLandingOnAnIntegerTruncatesExactly) {
    // Curvature -2 across and -4 down, step 0.25: 100 - 1.5 + 0.5 = 99 exactly;
    // u = 1 takes 99 x 0.25 + 100 x 0.75 = 99.75.
    Rig rig;
    auto src = Solid(3, 3, {50, 50, 50, 40});
    // The four corners stay at 50, so a curvature that took in the diagonals would give a very
    // different centre.
    for (auto [x, y, v] : {std::tuple{1, 1, 100}, {0, 1, 99}, {2, 1, 99}, {1, 0, 98}, {1, 2, 98}})
        Put(*src, x, y, {v, v, v, 40});
    CSurfaceData dst(3, 3, 4);
    rig.Run(705, src.get(), &dst, {25, 3, 75, 1});
    EXPECT_EQ(At(dst, 1, 1), (Rgba{99, 99, 99, 40}));
}

TEST(PhotoRepair, OneOrTwoScalesKeepEveryColour) {
    Rig rig;
    auto src = Grainy(9, 7);
    // A step of 0.50 with full blend weight would visibly change a grainy picture, so equality at
    // both ends of the detail range means no smoothing reaches the output.
    for (int scales : {1, 2})
        for (int detail : {1, 100}) {
            SCOPED_TRACE(testing::Message() << scales << " scales, detail " << detail);
            CSurfaceData dst(9, 7, 4);
            rig.Run(705, src.get(), &dst, {50, scales, 100, detail});
            EXPECT_TRUE(SamePixels(dst, *src));
        }
}

TEST(PhotoRepair, TheRectangleRingNeverChanges) {
    Rig rig;
    auto src = Grainy(40, 30);
    struct Case {
        int left, top, right, bottom;
    };
    // The whole picture, an inner rectangle, and rectangles narrower than the scale count.
    const Case cases[] = {{0, 0, 40, 30}, {5, 4, 31, 22}, {3, 3, 6, 30}, {0, 10, 40, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom);
        // The destination starts with a colour of its own, so a write outside the rectangle can be
        // told from a pixel that was left alone.
        auto dst = Solid(40, 30, {1, 2, 3, 4});
        rig.Filters().SetRect(c.left, c.top, c.right, c.bottom, 0, 0);
        s_FiltriParam p = rig.Defaults(705);
        // Twenty scales is more than the 3 pixels that the last two rectangles have on their short
        // side.
        p.value[1] = 20;
        rig.ApplyInRect(705, src.get(), dst.get(), p);
        int changed = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                const bool ring = inside && (x == c.left || x == c.right - 1 || y == c.top || y == c.bottom - 1);
                if (!inside) {
                    EXPECT_EQ(At(*dst, x, y), (Rgba{1, 2, 3, 4}));
                } else if (ring) {
                    EXPECT_EQ(At(*dst, x, y), At(*src, x, y)) << x << ", " << y;
                } else {
                    changed += !(At(*dst, x, y) == At(*src, x, y));
                    EXPECT_EQ(At(*dst, x, y).a, At(*src, x, y).a);
                }
            }
        // Only a rectangle at least 3 pixels each way has pixels inside its ring. Without this
        // count a filter that merely copied the source would pass.
        if (c.right - c.left > 2 && c.bottom - c.top > 2) {
            EXPECT_GT(changed, 0);
        }
    }
}

TEST(Softening, HalfSourceHalfBlurWithTheBlurAlpha) {
    Rig rig({Inner::Gaussian});
    rig.Do(Inner::Gaussian, FillWith({200, 100, 50, 77}));
    // In place, source and destination are one surface, yet the mix still needs the unblurred
    // pixels after the blur has written its result there. Green shows the mix: 51 / 2 + 100 / 2
    // gives 75.
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "two surfaces");
        auto src = Solid(4, 3, {100, 51, 0, 9});
        CSurfaceData other(4, 3, 4);
        CSurfaceData* dst = inPlace ? src.get() : &other;
        rig.Run(706, src.get(), dst, {120});
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(At(*dst, x, y), (Rgba{150, 75, 25, 77}));
        const InnerCall& call = rig.Calls().back();
        EXPECT_EQ(call.params.value[0], 120);
        EXPECT_EQ(call.dst, dst);
        EXPECT_NE(call.src, dst);  // the blur reads the source, never what it writes
    }
}

TEST(BlurredEdges, SharpCentreMixedRingBlurredOutside) {
    Rig rig({Inner::Gaussian});
    rig.Do(Inner::Gaussian, FillWith({90, 90, 90, 11}));
    platform::fakes::FixedClock clock;
    // The filter seeds its draws from the clock. Holding it still lets the test seed with the same
    // seconds and get the same row values.
    platform::fakes::ScopedClock clockGuard(&clock);

    // 41 x 41, radius 25: centre (20, 20), Ro = trunc(20 - 10 x 0.25) = 17, Ri = 15,
    // A = 289, B = 225, one draw j = rand() mod 64 per row.
    auto src = Solid(41, 41, {30, 30, 30, 200});
    CSurfaceData dst(41, 41, 4);
    rig.Run(707, src.get(), &dst, {25, 7});
    ASSERT_EQ(rig.Calls().size(), 1u);
    EXPECT_EQ(rig.Calls()[0].params.value[0], 14);
    EXPECT_EQ(rig.Calls()[0].params.value[1], 0);

    // Seeding again after the run restarts the sequence. The loop below must then draw once per
    // row, from the top down, or every later row is compared with the wrong j.
    platform::Srand(static_cast<uint32_t>(clock.seconds));
    int ring = 0;
    for (int y = 0; y < 41; ++y) {
        const int j = platform::Rand() % 64;
        for (int x = 0; x < 41; ++x) {
            const int d2 = (x - 20) * (x - 20) + (y - 20) * (y - 20);
            Rgba expected{30, 30, 30, 200};
            // The outer test has to come first because the two limits cross. With j = 0, distances
            // 226 to 288 are mixed; with j = 40 blurring starts at 249 while mixing would need
            // more than 265, so that row has no mixed pixels. The ring is gone from j = 32 on.
            if (d2 >= 289 - j) {
                expected = {90, 90, 90, 11};
            } else if (d2 > 225 + j) {
                expected = {50, 50, 50, 11};  // (90 + 2 x 30) / 3
                ++ring;
            }
            EXPECT_EQ(At(dst, x, y), expected) << x << ", " << y;
        }
    }
    EXPECT_GT(ring, 0);
    EXPECT_EQ(At(dst, 20, 20), (Rgba{30, 30, 30, 200}));
    EXPECT_EQ(At(dst, 0, 0), (Rgba{90, 90, 90, 11}));
}

TEST(BlurredEdges, OnePixelWideOrHighHasNoDisc) {
    Rig rig({Inner::Gaussian});
    rig.Do(Inner::Gaussian, FillWith({90, 90, 90, 11}));
    // Even the middle pixel takes the blur, alpha included, when a side is one pixel.
    for (auto [w, h] : {std::pair{1, 9}, std::pair{9, 1}, std::pair{1, 1}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        auto src = Solid(w, h, {30, 30, 30, 200});
        CSurfaceData dst(w, h, 4);
        rig.Run(707, src.get(), &dst, {100, 100});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) EXPECT_EQ(At(dst, x, y), (Rgba{90, 90, 90, 11}));
    }
}

struct ChainCase {
    int id;
    std::vector<Inner> order;
};

TEST(PhotoChains, RunTheirFiltersInOrderInPlaceAndStopAtTheFirstCancel) {
    const ChainCase cases[] = {
        {703,
         {Inner::Nagao, Inner::GaussianBlur, Inner::Nagao, Inner::VividColours, Inner::GaussianBlur, Inner::Nagao}},
        {720, {Inner::GaussianBlur, Inner::Nagao, Inner::GaussianBlurHi}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.id);
        // 0 means no cancel; k means that the k-th inner call cancels, counted from 1.
        for (int cancelAt = 0; cancelAt <= static_cast<int>(c.order.size()); ++cancelAt) {
            SCOPED_TRACE(testing::Message() << "cancel at " << cancelAt);
            // Edge3Su9 and Sharp are in neither expected order; standing in for them too makes a
            // stray call show up in the list.
            Rig rig({Inner::Nagao, Inner::GaussianBlur, Inner::GaussianBlurHi, Inner::VividColours, Inner::Edge3Su9,
                     Inner::Sharp});
            rig.CancelAtCall(cancelAt);
            auto src = Gradient(6, 5);
            CSurfaceData dst(6, 5, 4);
            s_FiltriParam p = rig.Defaults(c.id);
            p.value[0] = 33;
            rig.Apply(c.id, src.get(), &dst, p);
            const size_t expectedCalls = cancelAt ? static_cast<size_t>(cancelAt) : c.order.size();
            // This must stop the test on a mismatch, since the loop below indexes the call list up
            // to the expected count.
            ASSERT_EQ(rig.Calls().size(), expectedCalls);
            for (size_t i = 0; i < expectedCalls; ++i) {
                const InnerCall& call = rig.Calls()[i];
                EXPECT_EQ(call.which, c.order[i]) << i;
                EXPECT_EQ(call.src, i == 0 ? src.get() : &dst) << i;
                EXPECT_EQ(call.dst, &dst) << i;
                EXPECT_EQ(call.params.value[0], 33) << i;
                EXPECT_EQ(call.rect.right, 6);
                EXPECT_EQ(call.rect.bottom, 5);
            }
            // When the last call cancels, the call list looks the same as in a full run, and only
            // this flag tells them apart.
            EXPECT_EQ(dst.aborted, cancelAt ? 1 : 0);
        }
    }
}

}  // namespace
