// Stroke sketch filters of 2008 and their tempera on small rasters.
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "tests/filters/art/ArtFixture.h"
#include "tests/filters/art/Golden.h"
#include "tests/filters/art/ArtTestSupport.h"

namespace {

using namespace arttest;

TEST(Schizzo, WhiteStaysWhiteAndBlackGetsHorizontalDashes) {
    CFiltri reg;
    auto white = Flat(16, 8, 255, 255, 255);
    auto out = Apply(reg, 127, white.get());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(Px(*out, x, y), 0xFFFFFFFFu) << x << "," << y;
    // Luma 0: a stroke of length 4 in grey 0 at angle 0 on every inner pixel. A pixel
    // well inside is met by the strokes centred at x - 1 ... x + 2, whose keep weights
    // are 0.79, 0.82, 0.85 and 0.88: 255 -> 201 -> 164 -> 139 -> 122.
    auto black = Flat(16, 8, 0, 0, 0);
    out = Apply(reg, 127, black.get());
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(Px(*out, x, 0), 0xFFFFFFFFu);
        EXPECT_EQ(Px(*out, x, 7), 0xFFFFFFFFu);
    }
    for (int y = 1; y < 7; ++y) {
        for (int x = 2; x <= 12; ++x) EXPECT_EQ(Px(*out, x, y), 0xFF7A7A7Au) << x << "," << y;
        EXPECT_LT(out->PixelPtr(0, y)[0], 255);
    }
}

TEST(SchizzoColorato, DarksAndLightsAreStrokedInTheirOwnColour) {
    CFiltri reg;
    // Luma 233 is above the light limit 192: strokes in the pixel's colour move the
    // paper toward it (single-precision weights may round red down from 255).
    auto light = Flat(16, 8, 255, 240, 140);
    auto out = Apply(reg, 128, light.get());
    const uint8_t* p = out->PixelPtr(8, 4);
    EXPECT_GE(p[2], 245);
    EXPECT_LT(p[1], 250);
    EXPECT_GE(p[1], 235);
    EXPECT_LT(p[0], 200);
    EXPECT_GT(p[0], 135);
    EXPECT_EQ(p[3], 255);
    // A middle grey is neither dark nor light: nothing is drawn.
    auto mid = Flat(16, 8, 128, 128, 128);
    out = Apply(reg, 128, mid.get());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(Px(*out, x, y), 0xFFFFFFFFu);
}

TEST(Matita2008, ShadesTheDarksAndRepeatsWithTheSeed) {
    CFiltri reg;
    auto dark = Flat(30, 20, 20, 20, 20);
    platform::Srand(7);
    auto out = Apply(reg, 129, dark.get());
    int shaded = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const uint8_t* p = out->PixelPtr(x, y);
            EXPECT_EQ(p[3], 255);
            EXPECT_EQ(p[0], p[2]);
            shaded += p[0] < 255;
        }
    EXPECT_GT(shaded, 30);
    platform::Srand(7);
    EXPECT_EQ(Pixels(*Apply(reg, 129, dark.get())), Pixels(*out));
    platform::Srand(8);
    EXPECT_NE(Pixels(*Apply(reg, 129, dark.get())), Pixels(*out));
}

TEST(MatitaColorata2008, DefaultsDrawEdgeStrokesOnlyInTheSourceColours) {
    CFiltri reg;
    // Both limits at once (luma below 64 and above 192) never hold at the defaults.
    auto dark = Flat(30, 20, 20, 20, 20);
    auto out = Apply(reg, 130, dark.get());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(Px(*out, x, y), 0xFFFFFFFFu);
    // An edge between red and blue: each edge pixel takes the whole source pixel
    // (the last one in row order keeps it), the strokes take the source colours.
    auto edge = std::make_unique<CSurfaceData>(30, 20, 4);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) SetPx(*edge, x, y, x < 15 ? 0x80FF0000u : 0x800000FFu);
    platform::Srand(3);
    out = Apply(reg, 130, edge.get());
    EXPECT_EQ(Px(*out, 15, 18), 0x800000FFu);
    EXPECT_EQ(Px(*out, 2, 10), 0xFFFFFFFFu);
    EXPECT_EQ(Px(*out, 27, 10), 0xFFFFFFFFu);
    const uint8_t* q = out->PixelPtr(15, 9);
    EXPECT_GT(q[0] + q[2], q[1] + 200) << "red and blue strokes, no green";
}

TEST(Tempera2008, VoteOfTheTwoByTwoWindowMixedWithThePixel) {
    CFiltri reg;
    auto src = std::make_unique<CSurfaceData>(3, 3, 4);
    // Lumas all different, except (1, 0) and (1, 1) which share theirs.
    const uint32_t px[3][3] = {{0xFF102030, 0xFF808080, 0xFF203040},
                               {0xFF405060, 0xFF808080, 0xFF506070},
                               {0xFF607080, 0xFF708090, 0xFF8090A0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) SetPx(*src, x, y, px[y][x]);
    auto out = Apply(reg, 126, src.get(), {1});
    auto mix = [](uint32_t vote, uint32_t self) {
        uint32_t w = 0xFF000000;
        for (int c = 0; c < 3; ++c) {
            const float v = static_cast<float>((vote >> (8 * c)) & 0xFF), s = static_cast<float>((self >> (8 * c)) & 0xFF);
            w |= static_cast<uint32_t>(static_cast<int>(v * 0.55f + s * 0.45f)) << (8 * c);
        }
        return w;
    };
    // (1, 1): window (0, 0), (1, 0), (0, 1), (1, 1); the shared luma reaches 2 at (1, 1).
    EXPECT_EQ(Px(*out, 1, 1), mix(px[1][1], px[1][1]));
    // (2, 2): all four lumas once: the first pixel of the window, (1, 1), wins.
    EXPECT_EQ(Px(*out, 2, 2), mix(px[1][1], px[2][2]));
    // (2, 1): window (1, 0), (2, 0), (1, 1), (2, 1): (1, 1) repeats the luma of (1, 0).
    EXPECT_EQ(Px(*out, 2, 1), mix(px[1][1], px[1][2]));
    // (0, 2): window clipped to (0, 1), (0, 2).
    EXPECT_EQ(Px(*out, 0, 2), mix(px[1][0], px[2][0]));
}

TEST(Tempera2008, VotesMatchTheCountInScanOrderOnRandomPictures) {
    // The vote: count lumas row by row and left to right; the pixel at which a count
    // first rises above the largest so far. Checked on pictures of few lumas (many ties),
    // random radii and rectangles.
    CFiltri reg;
    for (int trial = 0; trial < 60; ++trial) {
        platform::Srand(trial + 100);
        const int w = 3 + platform::Rand() % 30, h = 3 + platform::Rand() % 20, levels = 1 + platform::Rand() % 8;
        CSurfaceData src(w, h, 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t g = static_cast<uint32_t>(platform::Rand() % levels) * 30;
                SetPx(src, x, y, 0xFF000000u | g << 16 | (g + platform::Rand() % 2) << 8 | g);
            }
        const int rad = 1 + platform::Rand() % 10;
        const int l = platform::Rand() % 3, t = platform::Rand() % 3, r = w - platform::Rand() % 3, b = h - platform::Rand() % 3;
        auto out = ApplyInRect(reg, 126, &src, l, t, r, b, {rad});
        uint32_t vote = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) {
                int count[256] = {}, largest = 0;
                for (int wy = std::max(t, y - rad); wy < std::min(b, y + rad); ++wy)
                    for (int wx = std::max(l, x - rad); wx < std::min(r, x + rad); ++wx)
                        if (const int c = ++count[Luma(src.PixelPtr(wx, wy))]; c > largest) {
                            largest = c;
                            vote = Px(src, wx, wy);
                        }
                uint32_t want = 0xFF000000;
                const uint32_t self = Px(src, x, y);
                for (int c = 0; c < 3; ++c) {
                    const float v = static_cast<float>((vote >> (8 * c)) & 0xFF);
                    const float sv = static_cast<float>((self >> (8 * c)) & 0xFF);
                    want |= static_cast<uint32_t>(static_cast<int>(v * 0.55f + sv * 0.45f)) << (8 * c);
                }
                ASSERT_EQ(Px(*out, x, y), want) << "trial " << trial << " at " << x << "," << y << " radius " << rad;
            }
    }
}

}  // namespace
