/*
 * Checks CSurfaceHistogram against small pictures whose channel counts can be worked out by hand.
 * Compute counts the pixels of the surface in a slot, and ComputeScaled brings the counts to a
 * wanted height. Counters fetches the channel pointers once and the tests read through them after
 * later calls, so the arrays have to stay where they are.
 */
#include <gtest/gtest.h>

#include <memory>

#include "imaging/core/SurfaceData.h"
#include "surface/SurfaceHistogram.h"
#include "tests/surface/SurfaceFixtures.h"

namespace {

struct Counters {
    int32_t *r, *g, *b;
    explicit Counters(CSurfaceHistogram& h) { h.Channels(&r, &g, &b); }
};

}  // namespace

TEST(SurfaceHistogram, OneColourScaledToAHeightFillsThatIndexOnly) {
    std::unique_ptr<CSurfaceData> s(surfacetest::Filled(13, 7, 40, 50, 60, 255));
    CSurfaceData* slot = s.get();
    CSurfaceHistogram h;
    EXPECT_EQ(h.Compute(&slot), 13 * 7);
    h.ComputeScaled(&slot, 100);
    Counters c(h);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(c.r[i], i == 60 ? 100 : 0) << i;
        EXPECT_EQ(c.g[i], i == 50 ? 100 : 0) << i;
        EXPECT_EQ(c.b[i], i == 40 ? 100 : 0) << i;
    }
}

TEST(SurfaceHistogram, ScalingRoundsHalfAwayFromZero) {
    // Red 10 twice, red 20 once; every green is 0, so the largest count is 3.
    auto* s = new CSurfaceData(3, 1, 4);
    const uint8_t reds[3] = {10, 10, 20};
    for (int x = 0; x < 3; ++x) s->PixelPtr(x, 0)[2] = reds[x];
    std::unique_ptr<CSurfaceData> owner(s);
    CSurfaceHistogram h;
    Counters c(h);
    struct Case {
        int height, red10, red20, green0;
    };
    // An entry becomes count * height / 3: for height 5, 2 * 5 / 3 = 3.33 gives 3 and 5 / 3 = 1.67
    // gives 2. In the last case 2 * 2000000000 exceeds a signed 32-bit int, so the product needs a
    // wider type.
    for (const Case& k : {Case{5, 3, 2, 5}, Case{3, 2, 1, 3}, Case{1, 1, 0, 1}, Case{0, 0, 0, 0},
                          Case{2000000000, 1333333333, 666666667, 2000000000}}) {
        h.ComputeScaled(&s, k.height);
        EXPECT_EQ(c.r[10], k.red10) << k.height;
        EXPECT_EQ(c.r[20], k.red20) << k.height;
        EXPECT_EQ(c.g[0], k.green0) << k.height;
    }
    // An empty slot rescales the counts of the last computation.
    h.ComputeScaled(&s, 6);
    CSurfaceData* none = nullptr;
    h.ComputeScaled(&none, 3);
    // 2 * 3 / 3 = 2, where the call before left 4.
    EXPECT_EQ(c.r[10], 2);
    EXPECT_EQ(c.g[0], 3);
}

TEST(SurfaceHistogram, EmptySlotsAndOneByteSurfacesCountNothing) {
    CSurfaceHistogram h;
    Counters c(h);
    std::unique_ptr<CSurfaceData> colour(surfacetest::Filled(2, 2, 1, 2, 3, 4));
    CSurfaceData* slot = colour.get();
    h.Compute(&slot);
    CSurfaceData* none = nullptr;
    // The return value is 1 here although the stored maximum is 0, so one cannot stand in for the
    // other.
    EXPECT_EQ(h.Compute(&none), 1);
    EXPECT_EQ(h.MaxCount(), 0);
    std::unique_ptr<CSurfaceData> grey(new CSurfaceData(4, 4, 1));
    slot = grey.get();
    EXPECT_EQ(h.Compute(&slot), 0);
    h.ComputeScaled(&slot, 100);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(c.r[i] | c.g[i] | c.b[i], 0);
}
