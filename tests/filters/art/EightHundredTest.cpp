// The 800 set: watercolour pencil, plastic-look removal, antialias, dirt, shadow and light.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Random.h"
#include "platform/TestDoubles.h"
#include "tests/filters/art/ArtFixture.h"
#include "tests/filters/art/ArtTestSupport.h"
#include "tests/filters/art/Golden.h"

namespace {

using namespace arttest;

// Each channel is multiplied by itself and divided by 255, rounding down: 200 gives 156, 100 gives
// 39 and 30 gives 3. The expected top byte is 0 although the source alpha is 255.
TEST(TogliPlasticita, FlatColourTimesItselfAndTheAlphaUnwritten) {
    CFiltri reg;
    auto src = Flat(6, 4, 200, 100, 30);
    auto out = Apply(reg, 801, src.get());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Px(*out, x, y), static_cast<uint32_t>(200 * 200 / 255) << 16 | (100 * 100 / 255) << 8 | (30 * 30 / 255));
}

TEST(Antialias, OnlyStrongEdgesAreAveragedOnFourAndOneByteSurfaces) {
    CFiltri reg;
    auto flat = Flat(7, 5, 90, 60, 30);
    auto same = Apply(reg, 802, flat.get());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            // The outermost pixels have no full 3 x 3 neighbourhood and keep the source with its
            // alpha of 255. The inner ones keep their colour but come out with alpha 0.
            const bool inner = x > 0 && x < 6 && y > 0 && y < 4;
            EXPECT_EQ(Px(*same, x, y), inner ? 0x005A3C1Eu : 0xFF5A3C1Eu) << x << "," << y;
        }
    // A white dot on black: the dot keeps a ninth, its neighbours get a ninth of it.
    auto dot = Flat(5, 5, 0, 0, 0);
    SetPx(*dot, 2, 2, 0xFFFFFFFF);
    auto out = Apply(reg, 802, dot.get(), {5});
    // One white pixel among nine gives 255 / 9 = 28, or 0x1C, both at the dot and at a diagonal
    // neighbour whose 3 x 3 square includes it.
    EXPECT_EQ(Px(*out, 2, 2), 0x001C1C1Cu);
    EXPECT_EQ(Px(*out, 1, 1), 0x001C1C1Cu);
    auto grey = std::make_unique<CSurfaceData>(5, 5, 1);
    grey->Fill(0, 0, 0, 0);
    grey->PixelPtr8(2, 2)[0] = 255;
    // A mark in the corner shows that the border is copied. It is outside the 3 x 3 squares of
    // both averaged pixels checked below, so they stay at 28.
    grey->PixelPtr8(0, 0)[0] = 7;
    CSurfaceData* s = grey.get();
    CSurfaceData* d = new CSurfaceData(s);
    std::unique_ptr<CSurfaceData> owned(d);
    s_FiltriParam p = Values(reg, 802, {5});
    reg.Apply(802, s, d, &p, 0);
    EXPECT_EQ(d->PixelPtr8(2, 2)[0], 28);
    EXPECT_EQ(d->PixelPtr8(3, 1)[0], 28);
    EXPECT_EQ(d->PixelPtr8(0, 0)[0], 7) << "border rows are copied";
}

TEST(AcquarelloMatita2008, FlatImagesOfAnyWidthGiveWhitePaper) {
    CFiltri reg;
    // The first three widths lie below the 200 at which the expectation changes; only 260 lies
    // above it.
    for (int w : {50, 99, 150, 260}) {
        SCOPED_TRACE(w);
        auto src = Flat(w, 12, 120, 80, 40);
        auto out = Apply(reg, 800, src.get());
        // Strokes of the one class over white keep 0.3 of the colour; without edges the paper stays.
        int white = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < w; ++x) white += Px(*out, x, y) == 0xFFFFFFFFu;
        // Narrow rasters must stay white in every pixel, alpha included. The wide one needs just
        // one pixel touched by a stroke, so the test does not depend on where strokes fall.
        if (w < 200) EXPECT_EQ(white, w * 12);
        else EXPECT_LT(white, w * 12);
    }
}

TEST(ShadowAndLight, ShadowNeverBrightens) {
    CFiltri reg;
    SKIP_UNLESS_MADE(reg, 804);
    auto photo = MakePhoto(40, 30);
    auto out = Apply(reg, 804, photo.get());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            for (int c = 0; c < 3; ++c) ASSERT_LE(out->PixelPtr(x, y)[c], photo->PixelPtr(x, y)[c]);
}

TEST(EightHundred, EscAndOddSizesRunClean) {
    platform::fakes::FakeProgressView view;
    platform::fakes::ScopedProgressView scopedView(&view);
    CFiltri reg;
    for (int id : {800, 801, 802, 803, 804, 805}) {
        // Moves on to the next id where SKIP_UNLESS_MADE would end the whole test.
        if (!Made(reg, id)) continue;
        SCOPED_TRACE(id);
        // None of these sizes has a pixel with neighbours on all sides, so they exercise the
        // border handling alone.
        for (auto [w, h] : {std::pair{100, 1}, std::pair{1, 100}, std::pair{2, 2}}) {
            auto photo = MakePhoto(w, h);
            EXPECT_EQ(Apply(reg, id, photo.get())->aborted, 0);
        }
    }
}

class Golden800 : public ::testing::TestWithParam<int> {};

TEST_P(Golden800, DefaultValuesOnThePhotograph) {
    const int id = GetParam();
    // The clock has to be in place before the filter runs, and it outlives the scope object that
    // points to it.
    platform::fakes::FixedClock clock;  // the grey noise inside the dirt filter seeds from it
    platform::fakes::ScopedClock scoped(&clock);
    CFiltri reg;
    SKIP_UNLESS_MADE(reg, id);
    auto photo = MakePhoto();
    // Seeded just before the run, so that a filter drawing from the shared generator starts at the
    // same place whichever tests ran earlier.
    platform::Srand(1);
    auto out = Apply(reg, id, photo.get());
    EXPECT_EQ(CompareGolden(*out, std::to_string(id)), "");
}

// The id is also the name of the golden file, so an id added here needs an image of that name.
INSTANTIATE_TEST_SUITE_P(ArtFilters, Golden800, ::testing::Values(800, 801, 802, 803, 804, 805));

}  // namespace
