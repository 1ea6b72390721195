// Paint, sponge, stroke, marker and stamp filters on small rasters, values from their formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "imaging/core/PixelFormat.h"

#include "filters/framework/FilterTemplate.h"
#include "platform/Random.h"
#include "platform/TestDoubles.h"
#include "tests/filters/art/ArtFixture.h"
#include "tests/filters/art/ArtTestSupport.h"
#include "tests/filters/art/Golden.h"

namespace {

using namespace arttest;

constexpr uint32_t Half(uint32_t w) { return (w >> 1) & 0x7F7F7F7F; }
constexpr uint32_t Quarter(uint32_t w) { return (w >> 2) & 0x3F3F3F3F; }

TEST(ModeSmears, FlatImagesGiveTheirColourThroughTheSmearFormulas) {
    CFiltri reg;
    const uint32_t c = 0xFF336699;
    auto src = Flat(9, 5, 0x33, 0x66, 0x99);
    // The sponge keeps every pixel; the dabbing pad averages each with its left neighbour.
    auto sponge = Apply(reg, 111, src.get());
    auto pad = Apply(reg, 110, src.get());
    // The watercolour pencil: no edge leaves P white, so those pixels are the mode colour.
    auto pencil = Apply(reg, 109, src.get());
    // The oil paint: P is the brightened, saturated colour, smeared left to right.
    const s_HSV hsv = CPixelFormatHSV::FromRGB(0x33, 0x66, 0x99);
    const s_Pixel q = CFilterTemplate::HsvToRgb(hsv.h, std::min(hsv.s * 1.55f, 1.0f), std::min(hsv.v * 1.25f, 1.0f));
    const uint32_t p = 0xFF000000u | q.r << 16 | q.g << 8 | q.b;
    auto oil = Apply(reg, 102, src.get());
    for (int y = 0; y < 5; ++y) {
        uint32_t row[9] = {p, p};
        for (int j = 2; j < 9; ++j) {
            row[j] = Half(p) + Half(row[j - 1]);
            row[j - 1] = Quarter(p) + Quarter(row[j - 2]) + Half(row[j - 2]);
        }
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(Px(*sponge, x, y), c) << x << "," << y;
            EXPECT_EQ(Px(*pad, x, y), x < 2 ? c : 0xFE326698u) << x << "," << y;
            // P's last row and column keep the source: mixed half and half, alpha 0.
            EXPECT_EQ(Px(*pencil, x, y), x < 8 && y < 4 ? c : 0x00326698u) << x << "," << y;
            EXPECT_EQ(Px(*oil, x, y), row[x]) << x << "," << y;
        }
    }
}

TEST(ModeSmears, OneSurfaceAsSourceAndDestinationGivesTheSameResult) {
    CFiltri reg;
    // (The runny tempera leaves the rows below its drips as they were, so it is left out.)
    for (int id : {102, 109, 110, 111}) {
        SCOPED_TRACE(id);
        auto photo = MakePhoto(48, 36);
        auto apart = Apply(reg, id, photo.get());
        s_FiltriParam v = Values(reg, id);
        CSurfaceData* s = photo.get();
        reg.Apply(id, s, s, &v, 0);
        EXPECT_EQ(Pixels(*photo), Pixels(*apart));
    }
}

TEST(TemperaColata, DripsRunDownEachColumnAndLeaveTheLastRow) {
    CFiltri reg;
    // White: len = 255 / 80 + 4 = 7; the second drip is cut to end above the last row.
    auto src = Flat(2, 10, 255, 255, 255);
    auto whole = Apply(reg, 112, src.get(), {20});
    auto lower = ApplyInRect(reg, 112, src.get(), 0, 3, 2, 10, {20});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(Px(*whole, x, y), y < 9 ? 0xFEFEFEFEu : 0u) << x << "," << y;
            EXPECT_EQ(Px(*lower, x, y), y >= 3 && y < 9 ? 0xFEFEFEFEu : 0u) << x << "," << y;
        }
    // Wider than any fixed column table.
    auto wide = Flat(33000, 4, 10, 20, 30);
    auto out = Apply(reg, 112, wide.get(), {2});
    EXPECT_EQ(Px(*out, 32999, 0), Half(0xFF0A141E) * 2);
}

TEST(RandomPaint, FixedSeedsGiveIdenticalPictures) {
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock scoped(&clock);
    CFiltri reg;
    auto photo = MakePhoto(64, 48);
    for (int id : {115, 116, 121, 123, 124, 125, 139, 140, 141, 142, 143}) {
        if (!Made(reg, id)) continue;
        SCOPED_TRACE(id);
        platform::Srand(7);
        auto a = Apply(reg, id, photo.get());
        platform::Srand(99);  // every one of these seeds itself
        auto b = Apply(reg, id, photo.get());
        EXPECT_EQ(Pixels(*a), Pixels(*b));
    }
    // The colour drops reseed with 1 after the clock: another second, the same drops.
    auto first = Apply(reg, 125, photo.get());
    clock.seconds += 17;
    EXPECT_EQ(Pixels(*Apply(reg, 125, photo.get())), Pixels(*first));
}

TEST(InkAndMarkers, InkLinesCoverWholeRowsAndThinRectanglesDrawNothingElse) {
    CFiltri reg;
    auto black = Flat(20, 8, 0, 0, 0);
    auto ink = ApplyInRect(reg, 133, black.get(), 5, 3, 10, 6, {10, 1, 2});
    auto none = ApplyInRect(reg, 133, black.get(), 5, 3, 10, 6, {10, 1, 0});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(Px(*ink, x, y), y >= 3 && y < 6 ? 0xFF111111u : 0xFFFFFFFFu) << x << "," << y;
            EXPECT_EQ(Px(*none, x, y), 0xFFFFFFFFu) << x << "," << y;
        }
    // Flat white paper has no edge and nothing dark: the markers leave it white.
    auto white = Flat(20, 8, 255, 255, 255);
    for (int id : {132, 134, 135}) {
        auto out = Apply(reg, id, white.get());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 20; ++x) ASSERT_EQ(Px(*out, x, y), 0xFFFFFFFFu) << id << " " << x << "," << y;
    }
    // Black under the black marker: dabs of the largest radius in 0x222222, never darker.
    auto dark = Apply(reg, 134, black.get(), {10, 4, 30});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 20; ++x) {
            const uint8_t* px = dark->PixelPtr(x, y);
            EXPECT_GE(px[2], 0x22);
            EXPECT_EQ(px[0], px[2]);
            EXPECT_EQ(px[3], 255);
        }
    EXPECT_LT(dark->PixelPtr(10, 4)[2], 0x40);
}

TEST(Bands, WidthOneDrawsNothingAndKeepsTheGeneratorSequence) {
    CFiltri reg;
    auto photo = MakePhoto(60, 40);
    // Chalk: one draw per pixel for its angle; felt-tip: that and one in each band started.
    for (auto [id, draws] : {std::pair{131, 1}, std::pair{136, 2}}) {
        SCOPED_TRACE(id);
        platform::Srand(5);
        auto out = Apply(reg, id, photo.get(), {id == 131 ? 10 : 4, 1});
        const int next = platform::Rand();
        platform::Srand(5);
        for (int i = 0; i < 60 * 40 * draws; ++i) platform::Rand();
        EXPECT_EQ(next, platform::Rand());
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) ASSERT_EQ(Px(*out, x, y), 0xFFFFFFFFu) << x << "," << y;
    }
    // Wider bands cover the paper in colours of the picture.
    platform::Srand(5);
    auto chalk = Apply(reg, 131, photo.get());
    int white = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) white += Px(*chalk, x, y) == 0xFFFFFFFFu;
    EXPECT_LT(white, 60 * 40 / 4);
}

TEST(SoftWatercolour, DarkFlatImagesComeBackUnchanged) {
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock scoped(&clock);
    CFiltri reg;
    SKIP_UNLESS_MADE(reg, 141);
    // Luma 60 lies under the top threshold: the tone pass keeps it, the smears carry it.
    auto src = Flat(30, 20, 60, 60, 60);
    auto out = Apply(reg, 141, src.get());
    EXPECT_EQ(Pixels(*out), Pixels(*src));
}

TEST(ArtFilters, LinesAndColumnsRunClean) {
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock scoped(&clock);
    CFiltri reg;
    for (auto [w, h] : {std::pair{100, 1}, std::pair{1, 100}, std::pair{2, 2}})
        for (int id : {102, 109, 110, 111, 112, 115, 116, 121, 123, 124, 125, 131, 132, 133, 134, 135, 136, 139, 140,
                       141, 142, 143}) {
            SCOPED_TRACE(std::to_string(id) + " " + std::to_string(w) + "x" + std::to_string(h));
            auto photo = MakePhoto(w, h);
            auto out = Apply(reg, id, photo.get());
            EXPECT_EQ(out->aborted, 0);
        }
}

}  // namespace
