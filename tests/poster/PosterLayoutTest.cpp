#include <array>

#include <gtest/gtest.h>

#include "poster/PosterLayout.h"

namespace poster {
namespace {

s_PrinterPage Page(int w, int h, int dpi, int offset) {
    s_PrinterPage p;
    p.valid = 1;
    p.resolutionWidth = w;
    p.resolutionHeight = h;
    p.dpiX = p.dpiY = p.glueDpiX = p.glueDpiY = dpi;
    p.offsetX = p.offsetY = offset;
    return p;
}

// 500 x 700 and 700 x 500 at 72 dpi, offsets 20: every sheet after the first loses 52 pixels.
const std::array<s_PrinterPage, 2> kPages = {Page(500, 700, 72, 20), Page(700, 500, 72, 20)};

TEST(FitPoster, EachCandidateOfA2x1GridForA1000x500Image) {
    struct Case {
        int nx, ny, orientation;
        Size2 poster, fitted;
    } cases[] = {
        {2, 1, 0, {948, 700}, {948, 474}},
        {2, 1, 1, {1348, 500}, {1000, 500}},
        {1, 2, 0, {500, 1348}, {500, 250}},
        // 700 / 1000 held in single precision is a little under 0.7.
        {1, 2, 1, {700, 948}, {699, 349}},
    };
    for (const Case& c : cases) {
        Size2 poster, fitted;
        const long long area = FitPoster(c.nx, c.ny, kPages[static_cast<size_t>(c.orientation)], 1000, 500, poster, fitted);
        EXPECT_EQ(poster, c.poster) << c.nx << "x" << c.ny << " orientation " << c.orientation;
        EXPECT_EQ(fitted, c.fitted) << c.nx << "x" << c.ny << " orientation " << c.orientation;
        EXPECT_EQ(area, c.fitted.width * c.fitted.height);
    }
}

TEST(FitPoster, TheGlueStripComesFromTheGlueDpiAndTheOffset) {
    // 400 x 560 at 50 dpi, offsets 10: 2 x 400 - (50 - 10) by 560.
    Size2 poster, fitted;
    FitPoster(2, 1, Page(400, 560, 50, 10), 140, 140, poster, fitted);
    EXPECT_EQ(poster, (Size2{760, 560}));
    EXPECT_EQ(fitted, (Size2{560, 560}));
}

TEST(ChooseLayout, TheLargestFittedAreaWins) {
    const LayoutChoice c = ChooseLayout(2, 1, kPages, 1000, 500);
    EXPECT_EQ(c.orientation, 1);
    EXPECT_EQ(c.posterSize, (Size2{1348, 500}));
    EXPECT_EQ(c.fittedSize, (Size2{1000, 500}));
    EXPECT_EQ(c.layout, (Layout{2, 1, 700, 500}));
}

TEST(ChooseLayout, AnExactTieKeepsTheEarlierCandidate) {
    // Square paper both ways and a square image: all four candidates fit 500 x 500.
    const std::array<s_PrinterPage, 2> square = {Page(500, 500, 72, 20), Page(500, 500, 72, 20)};
    const LayoutChoice c = ChooseLayout(2, 1, square, 250, 250);
    EXPECT_EQ(c.fittedSize, (Size2{500, 500}));
    EXPECT_EQ(c.orientation, 0);
    EXPECT_EQ(c.layout, (Layout{2, 1, 500, 500}));
    // A square image on portrait paper: the turned grid on portrait ties with the first.
    const LayoutChoice tall = ChooseLayout(2, 1, {Page(500, 700, 72, 20), Page(500, 700, 72, 20)}, 400, 400);
    EXPECT_EQ(tall.layout.columns, 2);
    EXPECT_EQ(tall.orientation, 0);
}

TEST(ChooseLayout, AnImageNoCandidateShowsHasNoLayout) {
    // One pixel high and very wide: every fitted height truncates to 0.
    const LayoutChoice c = ChooseLayout(2, 1, kPages, 100000, 1);
    EXPECT_EQ(c.area, 0);
    EXPECT_EQ(c.layout, Layout{});
    EXPECT_EQ(ChooseLayout(2, 1, kPages, 0, 0).area, 0);
}

TEST(ChooseLayout, AreasBeyondTheIntRangeStillCompare) {
    // 2 x 4 sheets of a wide printable area at 2400 dpi: a fitted area over 2^31.
    const std::array<s_PrinterPage, 2> large = {Page(19000, 28000, 2400, 0), Page(28000, 19000, 2400, 0)};
    const LayoutChoice c = ChooseLayout(2, 4, large, 1000, 1000);
    EXPECT_GT(c.area, 2147483647LL);
    EXPECT_EQ(c.area, static_cast<long long>(c.fittedSize.width) * c.fittedSize.height);
}

TEST(PosterMillimetres, PixelsAtTheRecordsResolutionTruncated) {
    EXPECT_EQ(PosterMillimetres({1348, 500}, kPages[1]), (Size2{475, 176}));
    EXPECT_EQ(PosterMillimetres({1348, 500}, s_PrinterPage{}), Size2{});
}

}  // namespace
}  // namespace poster
