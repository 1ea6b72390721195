// The cartoon filter: its named-colour palette, the nearest-colour search and
// the region painting.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "filters/art/Cartoon.h"
#include "platform/TestDoubles.h"
#include "tests/filters/art/ArtFixture.h"
#include "tests/filters/art/ArtTestSupport.h"
#include "tests/filters/art/Golden.h"

namespace {

using namespace arttest;

// Packs a colour with blue in the low byte, then green, then red, and the top byte left at 0:
// Bgr(240, 248, 255) is 0x00F0F8FF. Expected values that need an alpha have it OR-ed in
// afterwards.
uint32_t Bgr(int r, int g, int b) { return static_cast<uint32_t>(b | g << 8 | r << 16); }

// The palette walk in table order: the first entry whose distance is smallest.
uint32_t NearestByWalk(const CFilter_Cartoon& f, int r, int g, int b) {
    // Starts above any possible distance, the largest being 3 * 255 * 255 = 195075, so the first
    // entry is taken at once.
    int best = 1000000000;
    uint32_t found = 0;
    for (int i = 0; i < f.PaletteCount(); ++i) {
        const art::ColourName& e = f.Palette()[i];
        const int d = (r - e.r) * (r - e.r) + (g - e.g) * (g - e.g) + (b - e.b) * (b - e.b);
        // The strict comparison keeps the earlier entry on a tie, and this is the rule
        // NearestColor is checked against. The comma joins both assignments under the one if.
        if (d < best) best = d, found = Bgr(e.r, e.g, e.b);
    }
    return found;
}

TEST(CartoonPalette, HoldsTheNamedColoursInAlphabeticalOrder) {
    const CFilter_Cartoon f(nullptr);
    ASSERT_EQ(f.PaletteCount(), 453);
    std::set<std::string> names;
    for (int i = 0; i < f.PaletteCount(); ++i) {
        const art::ColourName& e = f.Palette()[i];
        const std::string name = e.name;
        // Strictly ascending order also rules out a name that appears twice. Two names may still
        // share a colour, as gray and grey do below.
        if (i > 0) {
            EXPECT_LT(std::string(f.Palette()[i - 1].name), name);
        }
        for (char c : name) ASSERT_TRUE(std::islower(static_cast<unsigned char>(c)) || std::isdigit(c)) << name;
        EXPECT_EQ(e.zero, 0) << name;
        names.insert(name);
    }
    // A few entries are checked by value, so that a table with the right names but shifted or
    // swapped colours does not pass.
    struct Row {
        const char* name;
        int r, g, b;
    };
    const Row telling[] = {{"aliceblue", 240, 248, 255}, {"black", 0, 0, 0},          {"blue", 0, 0, 255},
                           {"gray", 190, 190, 190},      {"grey", 190, 190, 190},     {"green", 0, 255, 0},
                           {"navyblue", 0, 0, 128},      {"lightgoldenrod", 238, 221, 130},
                           {"violetred", 208, 32, 144},  {"white", 255, 255, 255},    {"yellowgreen", 154, 205, 50}};
    for (const Row& row : telling) {
        const art::ColourName* e = nullptr;
        // The loop runs on after a match, which changes nothing because the strict order above
        // lets a name occur once.
        for (int i = 0; i < f.PaletteCount(); ++i)
            if (std::strcmp(f.Palette()[i].name, row.name) == 0) e = &f.Palette()[i];
        ASSERT_NE(e, nullptr) << row.name;
        EXPECT_EQ((std::array<int, 3>{e->r, e->g, e->b}), (std::array<int, 3>{row.r, row.g, row.b})) << row.name;
    }
    EXPECT_STREQ(f.Palette()[0].name, "aliceblue");
    EXPECT_STREQ(f.Palette()[452].name, "yellowgreen");
    for (const char* name : {"antiquewhite1", "antiquewhite4", "dimgray", "dimgrey", "slategrey", "lightgrey"})
        EXPECT_TRUE(names.count(name)) << name;
    for (const char* name : {"gray0", "grey50", "gray100", "darkgray", "darkgrey", "debianred", "dark grey"})
        EXPECT_FALSE(names.count(name)) << name;
}

// Runs the generator script on the system's colour list and compares its output byte for byte with
// the source file in the tree. A hand edit of that file, or a script changed without regenerating
// it, shows up here. The test is skipped where the list or python3 is absent.
TEST(CartoonPalette, TheCommittedTableIsTheGeneratorsOutput) {
    const std::string list = "/etc/X11/rgb.txt";
    if (!std::ifstream(list)) GTEST_SKIP() << "no X11 colour list (x11-common)";
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    const std::string root = MIRELO_SOURCE_DIR;
    FILE* p = popen(("python3 '" + root + "/data/colours/make_colour_names.py' " + list + " -").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string made;
    char buf[4096];
    // Appends by the count read, since the buffer has no terminator, and ends when fread returns
    // 0.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) made.append(buf, n);
    // The exit status is checked before the comparison, so a script that fails is reported as such
    // and not as a difference in the table.
    ASSERT_EQ(pclose(p), 0);
    std::ifstream f(root + "/filters/art/ColourNames.cpp", std::ios::binary);
    const std::string committed((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(made, committed);
}

// Checks the filter's search against the plain walk above, on exact entries, on an even lattice
// and on midpoints where the order of the table decides.
TEST(CartoonPalette, NearestColourIsTheFirstOfTheNearestEntries) {
    const CFilter_Cartoon f(nullptr);
    // Every entry finds its own value; the alpha byte is dropped.
    for (int i = 0; i < f.PaletteCount(); ++i) {
        const art::ColourName& e = f.Palette()[i];
        // Colours are compared, not positions: gray and grey hold the same value, so either entry
        // would be a right answer.
        ASSERT_EQ(f.NearestColor(Bgr(e.r, e.g, e.b) | 0xFF000000u), Bgr(e.r, e.g, e.b)) << e.name;
    }
    // A lattice of colours and the midpoints of every pair of entries (exact ties
    // between two entries): the same answer as the walk in table order.
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 5) ASSERT_EQ(f.NearestColor(Bgr(r, g, b)), NearestByWalk(f, r, g, b));
    int ties = 0;  // pairs that are both nearest to their midpoint
    for (int i = 0; i < f.PaletteCount(); ++i)
        for (int j = i + 1; j < f.PaletteCount(); ++j) {
            const art::ColourName &a = f.Palette()[i], &c = f.Palette()[j];
            // An odd sum in a channel has no whole midpoint. Rounding it would put the point
            // nearer to one of the two, so the pair is left out.
            if ((a.r + c.r) % 2 || (a.g + c.g) % 2 || (a.b + c.b) % 2) continue;
            const int r = (a.r + c.r) / 2, g = (a.g + c.g) / 2, b = (a.b + c.b) / 2;
            const uint32_t found = f.NearestColor(Bgr(r, g, b));
            ASSERT_EQ(found, NearestByWalk(f, r, g, b)) << a.name << " / " << c.name;
            const uint32_t first = Bgr(a.r, a.g, a.b), second = Bgr(c.r, c.g, c.b);
            // Counts a pair when its two colours differ, both are equally far from the midpoint
            // and the earlier one is returned, which means that no third entry lies nearer.
            ties += first != second && found == first &&
                    (r - a.r) * (r - a.r) + (g - a.g) * (g - a.g) + (b - a.b) * (b - a.b) ==
                        (r - c.r) * (r - c.r) + (g - c.g) * (g - c.g) + (b - c.b) * (b - c.b);
        }
    // Makes sure the midpoints really exercised the tie rule. If a third entry were nearer almost
    // everywhere, the comparisons above would pass without testing it.
    EXPECT_GT(ties, 100);
    // aliceblue (240, 248, 255) and ghostwhite (248, 248, 255) are equally near to
    // (244, 248, 255): the earlier in the table wins.
    EXPECT_EQ(f.NearestColor(Bgr(244, 248, 255)), Bgr(240, 248, 255));
}

// Covers both ends of region growing, one region over the whole raster and regions of a single
// pixel, each with the palette off and on.
TEST(Cartoon, RegionsArePaintedWithTheirMeanOrTheirNearestNamedColour) {
    CFiltri reg;
    // A 6 x 4 gradient of close colours is one region at the largest tolerance.
    auto ramp = Flat(6, 4, 0, 0, 0, 7);
    // The expected mean is summed here apart from the filter. Red is 600 / 24 = 25, green 1440 /
    // 24 = 60 and blue 4272 / 24 = 178, giving 0xFF193CB2 with the alpha set.
    unsigned sum[3] = {};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // No channel leaves 0 to 255: red reaches 50, green 120, and blue falls no lower than
            // 200 - 35 - 9 = 156.
            const uint32_t c = Bgr(10 * x, 40 * y, 200 - 7 * x - 3 * y) | 0x07000000u;
            SetPx(*ramp, x, y, c);
            sum[0] += 10 * x, sum[1] += 40 * y, sum[2] += 200 - 7 * x - 3 * y;
        }
    const uint32_t mean = Bgr(sum[0] / 24, sum[1] / 24, sum[2] / 24) | 0xFF000000u;
    const CFilter_Cartoon named(nullptr);
    struct Case {
        int tolerance, palette;
        uint32_t want;
    };
    // The source alpha of 7 must not survive in either case: the mean is written with alpha 255,
    // the named colour with the alpha 0 that NearestColor returns.
    for (const Case& c : {Case{128, 0, mean}, Case{128, 1, named.NearestColor(mean)}}) {
        auto out = Apply(reg, 137, ramp.get(), {c.tolerance, c.palette});
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) ASSERT_EQ(Px(*out, x, y), c.want) << c.palette << " " << x << "," << y;
    }
    // A checkerboard whose neighbours differ by more than the tolerance: one-pixel regions
    // in their own colour (alpha 255) or their nearest named colour (alpha 0).
    auto board = Flat(5, 5, 0, 0, 0, 9);
    // Side neighbours differ by 247 in red, 150 in green and 110 in blue, far over the tolerance
    // of 10 used below.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) SetPx(*board, x, y, ((x + y) % 2 ? Bgr(250, 240, 20) : Bgr(3, 90, 130)) | 0x09000000u);
    for (int palette : {0, 1}) {
        auto out = Apply(reg, 137, board.get(), {10, palette});
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                const uint32_t own = Px(*board, x, y) & 0xFFFFFF;
                // The OR belongs to the last branch alone, so the named colour is compared with
                // alpha 0.
                ASSERT_EQ(Px(*out, x, y), palette ? named.NearestColor(own) : own | 0xFF000000u) << x << "," << y;
            }
    }
}

TEST(Cartoon, RegionsGrowPastTheRectangleToTheSurfaceEdges) {
    CFiltri reg;
    // Left part a soft ramp, right part a far colour, alpha 9 everywhere.
    auto src = Flat(12, 8, 200, 30, 30, 9);
    // Within the ramp a step to a side neighbour changes one channel by 1, well inside the
    // tolerance of 20. From column 6 to 7 red drops from 106 to 10, so the region has to stop
    // there.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            SetPx(*src, x, y, (x < 7 ? Bgr(100 + x, 100 + y, 100) : Bgr(10, 240, 10)) | 0x09000000u);
    // The rectangle is 2 x 2 and lies wholly inside the ramp, so no region starts in the far
    // colour.
    auto out = ApplyInRect(reg, 137, src.get(), 2, 2, 4, 4, {20, 0});
    // This corner is outside the rectangle. It serves as the expected colour of the whole ramp,
    // while the right part must keep its source pixels, alpha 9 included.
    const uint32_t left = Px(*out, 0, 0);
    EXPECT_EQ(left >> 24, 255u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(Px(*out, x, y), x < 7 ? left : Px(*src, x, y)) << x << "," << y;
    // Mean of the 7 x 8 ramp: red 103, green 103 (both floor of .5), blue 100.
    EXPECT_EQ(left, Bgr(103, 103, 100) | 0xFF000000u);
}

// The raster has 4200 * 4100 = 17220000 pixels, so each channel sums to 4391100000. Kept in 32
// bits that would wrap to 96132704, and the mean would come out as 5 instead of 255.
TEST(Cartoon, SumsOfARegionOfMoreThanSixteenMillionPixelsDoNotWrap) {
    // 255 x 17.2 million is past 2^32.
    auto white = Flat(4200, 4100, 255, 255, 255, 0);
    CSurfaceData* src = white.get();
    CSurfaceData* dst = new CSurfaceData(src);
    std::unique_ptr<CSurfaceData> owned(dst);
    CFilter_Cartoon f(nullptr);
    s_FiltriParam p = f.Option().values;
    p.value[0] = 128;
    // Left, top, right and bottom, then width and height, the order in which ApplyInRect hands
    // them to SetRect. The filter is called directly here, so the test supplies them itself.
    int rect[6] = {0, 0, 4200, 4100, 4200, 4100};
    f.Apply(src, dst, &p, rect);
    EXPECT_EQ(Px(*dst, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Px(*dst, 4199, 4099), 0xFFFFFFFFu);
}

// The parameter is the filter's second value: 0 paints region means, 1 the nearest named colours.
// Each has a golden of its own.
class GoldenCartoon : public ::testing::TestWithParam<int> {};

TEST_P(GoldenCartoon, OnThePhotograph) {
    CFiltri reg;
    auto photo = MakePhoto();
    auto out = Apply(reg, 137, photo.get(), {10, GetParam()});
    EXPECT_EQ(CompareGolden(*out, GetParam() ? "137-named" : "137"), "");
}

INSTANTIATE_TEST_SUITE_P(ArtFilters, GoldenCartoon, ::testing::Values(0, 1));

}  // namespace
