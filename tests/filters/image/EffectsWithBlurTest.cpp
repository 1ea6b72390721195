// The effects that run the registry's own blur, brightness and edge filters
// inside them, through the full registry.
#include <gtest/gtest.h>

#include <climits>

#include "EffectFixtures.h"

using namespace effecttest;

namespace {

// Looks each name up in the default factory set, so it answers for the same inner filters that the
// tests' registries are built from. One missing name is enough for false, and an empty list gives
// true.
bool HasInner(std::initializer_list<const char*> classes) {
    const FilterFactories all = CFiltri::DefaultFactories();
    for (const char* c : classes)
        if (!all.Has(c)) return false;
    return true;
}

// GTEST_SKIP returns from the function it stands in, so this has to be used directly in a test
// body, ahead of the runs that need the inner filters.
#define NEEDS(...)                                                         \
    if (!HasInner({__VA_ARGS__})) GTEST_SKIP() << "inner filter not built"

TEST(EffectsWithBlur, GlowKeepsWhiteWhite) {
    NEEDS("CFilter_Gaussian");
    Registry reg(CFiltri::DefaultFactories());
    auto src = Distinct(40, 30);
    Put(*src, 20, 15, {255, 255, 255, 255});
    auto dst = std::make_unique<CSurfaceData>(40, 30, 4);
    for (int brightness : {-100, 0, 100}) {
        reg.Run(902, src.get(), dst.get(), {brightness, -100, 15});
        const Rgba p = At(*dst, 20, 15);
        // In a screen one white operand gives 255 whatever the other layer holds, so the same
        // value is expected at all three brightness settings.
        EXPECT_EQ(p.r, 255);
        EXPECT_EQ(p.g, 255);
        EXPECT_EQ(p.b, 255);
        // A screen never darkens the source.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) ASSERT_GE(At(*dst, x, y).r, At(*src, x, y).r);
    }
}

TEST(EffectsWithBlur, CirclesWithoutCircleReturnTheSourceOpaque) {
    NEEDS("CFilter_Gaussian");
    Registry reg(CFiltri::DefaultFactories());
    // 50 x 40 gives the 2000 pixels of the sum below, which comes to 0.8. A larger picture or
    // value could reach 1 and draw a circle.
    auto src = Distinct(50, 40);
    auto dst = std::make_unique<CSurfaceData>(50, 40, 4);
    reg.Run(905, src.get(), dst.get(), {4});  // 2000 x 4 x 0.0001 < 1: no circle
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            Rgba want = At(*src, x, y);
            want.a = 255;
            ASSERT_EQ(At(*dst, x, y), want);
        }
}

TEST(EffectsWithBlur, FogBrightensTheBottom) {
    NEEDS("CFilter_Gaussian");
    platform::fakes::FixedClock clock;
    // The clock is fixed for the whole run, so a seed taken from the time would repeat. It is
    // declared before the guard that points to it and so outlives it.
    platform::fakes::ScopedClock guard(&clock);
    Registry reg(CFiltri::DefaultFactories());
    // A uniform source means that a difference between rows can come only from the filter.
    auto src = Solid(30, 40, {100, 100, 100, 255});
    auto dst = std::make_unique<CSurfaceData>(30, 40, 4);
    reg.Run(35, src.get(), dst.get(), {40, 500});
    long top = 0, bottom = 0;
    // Twenty columns are summed so that one noisy pixel cannot decide the result, and five columns
    // are left out at each side.
    for (int x = 5; x < 25; ++x) {
        top += At(*dst, x, 2).r;
        bottom += At(*dst, x, 35).r;
    }
    EXPECT_GT(bottom, top);
}

// The filters that run inner filters, at the extremes of every slot, on tiny
// surfaces and in place, with the registry's own inner filters.
TEST(EffectsWithBlur, BadValuesAndTinySurfacesAreSafe) {
    NEEDS("CFilter_Gaussian", "CFilter_EdgeIsotropico");
    Registry reg(CFiltri::DefaultFactories());
    for (int id : {35, 902, 905, 907, 908}) {
        SCOPED_TRACE(id);
        for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{12, 7}}) {
            auto src = Distinct(w, h);
            for (int v : {INT_MIN, -1, 0, 1, 100, INT_MAX}) {
                s_FiltriParam p = reg.Defaults(id);
                // Every number slot is overwritten, including slots the filter may have no slider
                // for; the rest of the block keeps its defaults.
                for (int& slot : p.value) slot = v;
                auto dst = std::make_unique<CSurfaceData>(w, h, 4);
                CSurfaceData* s = src.get();
                CSurfaceData* d = dst.get();
                reg.Filters().Apply(static_cast<int16_t>(id), s, d, &p, 0);
                // The second run takes the first one's result as both source and destination.
                // There is no expectation on the pixels: returning from both runs is the test.
                reg.Filters().Apply(static_cast<int16_t>(id), d, d, &p, 0);
            }
        }
    }
}

}  // namespace
