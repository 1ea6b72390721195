/*
 * Follows a gradient record from editing to pixels. The record holds a line, an invert flag and a
 * list of stops with positions from 0 to 100; BuildGradientRamp turns these into a table of
 * colours along the line, and DrawGradient and GradientPreviewStrip read colours from that table.
 * The ramp therefore has to be rebuilt after a change to line, stops or invert flag. The move and
 * remove calls name a stop by its position, not by pointer or index.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "layers/generated/Gradient.h"

namespace {

using Colour = std::array<int, 4>;
// Channels are in the order blue, green, red, alpha, so index 1 is green, which rises from 0 to
// 255 between these two colours and serves as the measure of progress.
constexpr Colour kBlue{255, 0, 0, 255}, kWhite{255, 255, 255, 255};

// Copying the bytes keeps memory order; on a little-endian machine 0xFF0000FF becomes {255, 0, 0,
// 255}.
Colour Of(uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    return {b[0], b[1], b[2], b[3]};
}

Colour At(const std::unique_ptr<CSurfaceData>& d, int x, int y) {
    const uint8_t* p = d->PixelPtr(x, y);
    return {p[0], p[1], p[2], p[3]};
}

std::vector<int> Positions(const s_MireloGradient& g) {
    std::vector<int> v;
    for (const s_MireloGradientItem* s : *g.items) v.push_back(s->position);
    return v;
}

// Appends without sorting or range checks, unlike AddGradientStop, so a test can set up stops in
// any order and with out-of-range values.
void AddStop(s_MireloGradient& g, Colour c, int position, int smooth) {
    auto* s = new s_MireloGradientItem;
    for (int i = 0; i < 4; ++i) s->color[i] = static_cast<uint8_t>(c[static_cast<size_t>(i)]);
    s->position = position;
    s->smooth = smooth;
    g.items->Append(s);
}

// The default gradient of a 400 x 300 layer drawn as the type, optionally inverted.
std::unique_ptr<CSurfaceData> Drawn(uint8_t type, int invert,
                                    std::unique_ptr<s_MireloGradient> g = NewGradientRecord(400, 300)) {
    // Type and invert are set before the ramp is built because the ramp already contains the
    // inversion. The record is destroyed on return, so a caller that moves one in cannot use it
    // afterwards.
    g->type = type;
    g->invert = invert;
    GradientRamp ramp;
    BuildGradientRamp(*g, 4, ramp);
    auto layer = std::make_unique<CSurfaceData>(400, 300, 4);
    DrawGradient(*g, ramp, *layer);
    return layer;
}

TEST(Gradient, NewRecordHasTheDefaults) {
    auto g = NewGradientRecord(400, 300);
    EXPECT_EQ(g->type, 1);
    EXPECT_EQ(g->limit, (s_Rect6{0, 0, 400, 300, 400, 300}));
    // The line spans the middle half of the width at mid height. For a width of 7 the quarter is
    // cut to 1 and the end is three times that, 3, not 21 / 4.
    EXPECT_EQ(g->line, (s_Line2D<int>{100, 150, 300, 150}));
    EXPECT_EQ(g->repeat, 1);
    EXPECT_EQ(g->invert, 0);
    ASSERT_EQ(Positions(*g), (std::vector<int>{0, 100}));
    EXPECT_EQ(Of(0xFF0000FFu), kBlue);
    uint32_t first, last;
    std::memcpy(&first, g->items->First()->color, 4);
    std::memcpy(&last, g->items->Last()->color, 4);
    EXPECT_EQ(first, 0xFF0000FFu);
    EXPECT_EQ(last, 0xFFFFFFFFu);
    EXPECT_EQ(g->items->First()->smooth, 50);
    // Odd sizes cut toward zero.
    EXPECT_EQ(NewGradientRecord(7, 5)->line, (s_Line2D<int>{1, 2, 3, 2}));
}

TEST(Gradient, StopsAreHitWithinFivePixelsOfTheirMarker) {
    // The markers lie at (100, 150) and (300, 150). A point 4 across and 2 down from one still
    // hits, a point 5 across misses; the extreme coordinates need differences wider than an int.
    struct Case {
        s_Point<int> at;
        int hit;  // the position hit, -1 none
    } cases[] = {{{104, 152}, 0}, {{105, 150}, -1}, {{100, 150}, 0}, {{296, 148}, 100}, {{200, 150}, -1},
                 {{INT_MIN, INT_MAX}, -1}};
    for (int invert : {0, 1}) {  // the hit test does not mirror with invert
        auto g = NewGradientRecord(400, 300);
        g->invert = invert;
        for (const Case& c : cases) {
            const s_MireloGradientItem* s = HitGradientStop(*g, c.at);
            EXPECT_EQ(s ? s->position : -1, c.hit) << c.at.x << "," << c.at.y;
        }
    }
    s_MireloGradient far;  // a line at the ends of the int range
    far.line = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    AddStop(far, kBlue, 0, 50);
    AddStop(far, kWhite, 100, 50);
    EXPECT_EQ(HitGradientStop(far, {INT_MIN, INT_MIN}), far.items->First());
    EXPECT_EQ(HitGradientStop(far, {INT_MAX, INT_MAX}), far.items->Last());
}

TEST(Gradient, PointsProjectOntoTheLine) {
    struct Case {
        s_Line2D<int> line;
        s_Point<int> at;
        bool on;
        // Percent along the line from its start: on the reversed line x = 150 is 150 of 200 pixels
        // from 300, hence 75.
        int position;
    } cases[] = {
        {{100, 150, 300, 150}, {200, 170}, true, 50},  // the distance from the line does not count
        {{100, 150, 300, 150}, {310, 150}, false, 0},
        {{100, 150, 300, 150}, {99, 10}, false, 0},
        {{100, 150, 300, 150}, {300, 150}, true, 100},
        {{300, 150, 100, 150}, {150, 0}, true, 75},
        {{5, 5, 5, 5}, {5, 5}, false, 0},  // no length
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0}, true, 50},
    };
    for (const Case& c : cases) {
        // Lies outside 0 to 100, so a result left unset cannot pass; after a refusal the output is
        // not examined.
        int pos = -7;
        EXPECT_EQ(ProjectOnGradientLine(c.line, c.at, &pos), c.on) << c.at.x;
        if (c.on) {
            EXPECT_EQ(pos, c.position) << c.at.x;
        }
    }
}

TEST(Gradient, StopsAreAddedMovedAndRemovedInOrder) {
    static constexpr uint8_t kRed[4] = {0, 0, 255, 255};
    auto g = NewGradientRecord(400, 300);
    AddGradientStop(*g, kRed, {310, 150});  // beyond the end
    AddGradientStop(*g, kRed, {300, 150});  // 100 is below no stop
    EXPECT_EQ(Positions(*g), (std::vector<int>{0, 100}));
    AddGradientStop(*g, kRed, {200, 170});
    ASSERT_EQ(Positions(*g), (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(g->items->ItemAt(2)->smooth, 50);
    EXPECT_EQ(g->items->ItemAt(2)->color[2], 255);
    AddGradientStop(*g, kRed, {200, 100});  // the same position goes after it
    EXPECT_EQ(Positions(*g), (std::vector<int>{0, 50, 50, 100}));
    // Two stops share position 50, and one call takes away just one of them.
    RemoveGradientStop(*g, 50);
    EXPECT_EQ(Positions(*g), (std::vector<int>{0, 50, 100}));

    // The rows run on the same record, each starting from the list the row before left, so their
    // order matters. An inner stop dropped on an end lands one short of it, and (250, 0) projects
    // to 150 of 200 pixels, position 75.
    struct Move {
        int from;
        s_Point<int> to;
        int result;  // the output position
        std::vector<int> positions;
    } moves[] = {
        {50, {100, 150}, 1, {0, 1, 100}},     // onto 0: just after the first
        {1, {300, 150}, 99, {0, 99, 100}},    // onto 100: just before the last
        {99, {250, 0}, 75, {0, 75, 100}},
        {75, {400, 150}, 75, {0, 75, 100}},   // beyond the end: nothing
        {0, {200, 150}, 0, {0, 75, 100}},     // the first stop stays
        {100, {200, 150}, 100, {0, 75, 100}}, // the last stop stays
        {33, {200, 150}, 33, {0, 75, 100}},   // no stop there
    };
    for (const Move& m : moves) {
        int pos = m.from;
        // The position is both name and result: it must follow the move, or a caller's next call
        // would look for the stop in its old place.
        MoveGradientStop(*g, &pos, m.to);
        EXPECT_EQ(pos, m.result) << m.from;
        EXPECT_EQ(Positions(*g), m.positions) << m.from;
    }
    for (int p : {0, 100, 42}) RemoveGradientStop(*g, p);
    EXPECT_EQ(Positions(*g), (std::vector<int>{0, 75, 100}));

    // A stop added at 0 can be neither moved nor removed: 0 always names the first.
    auto h = NewGradientRecord(1000, 10);
    h->line = {0, 0, 1000, 0};
    // 8 of 1000 pixels is 0.8 percent, cut to 0, so the new stop shares the first one's position.
    AddGradientStop(*h, kRed, {8, 0});
    ASSERT_EQ(Positions(*h), (std::vector<int>{0, 0, 100}));
    int zero = 0;
    MoveGradientStop(*h, &zero, {500, 0});
    RemoveGradientStop(*h, 0);
    EXPECT_EQ(Positions(*h), (std::vector<int>{0, 0, 100}));
}

TEST(Gradient, StopsFromAFileAreHeldToTheirRange) {
    s_MireloGradient g;
    // Each position is held to 0 to 100 and raised to at least the one before, so 30 after 60
    // becomes 60. The stops are not sorted, and smoothing is held to 0 to 100 on its own.
    for (auto [p, s] : std::vector<std::pair<int, int>>{{-20, -5}, {60, 300}, {30, 50}, {INT_MAX, INT_MIN}})
        AddStop(g, kBlue, p, s);
    HoldGradientStops(g);
    EXPECT_EQ(Positions(g), (std::vector<int>{0, 60, 60, 100}));
    std::vector<int> smooth;
    for (const auto* s : *g.items) smooth.push_back(s->smooth);
    EXPECT_EQ(smooth, (std::vector<int>{0, 100, 50, 0}));
}

TEST(Gradient, RampHoldsFourEntriesAPixelOfLine) {
    auto g = NewGradientRecord(400, 300);
    GradientRamp ramp;
    BuildGradientRamp(*g, 4, ramp);
    // The line is 200 pixels long, so the last entry is 4 * 200 = 800; the table is 32 entries
    // longer. Half way, 127.5 is cut to 127.
    EXPECT_EQ(ramp.entries.size(), 832u);
    EXPECT_EQ(ramp.last, 800);
    EXPECT_EQ(Of(ramp.At(0)), kBlue);
    EXPECT_EQ(Of(ramp.At(800)), kWhite);
    EXPECT_EQ(Of(ramp.At(400))[1], 127);
    g->invert = 1;
    GradientRamp inverted;
    BuildGradientRamp(*g, 4, inverted);
    for (int i = 0; i <= 800; ++i) ASSERT_EQ(inverted.At(i), ramp.At(800 - i)) << i;

    // A line millions of pixels long gets a bounded ramp that still runs start to end.
    g->invert = 0;
    g->line = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    GradientRamp longRamp;
    BuildGradientRamp(*g, 4, longRamp);
    EXPECT_LE(static_cast<int64_t>(longRamp.entries.size()), kMaxGradientRamp + 8);
    EXPECT_EQ(Of(longRamp.At(0)), kBlue);
    EXPECT_EQ(Of(longRamp.At(longRamp.last)), kWhite);
}

// The smoothing of a stop shapes the way into it from the stop before.
TEST(Gradient, SmoothingShapesTheTransition) {
    // Up to 50 the change starts at once and lasts twice the smoothing in percent: at 25 it takes
    // 50 percent, so a quarter of the way is half blended, 127. Above 50 the old colour holds for
    // 2 * (100 - smoothing) percent and the change takes the rest: 75 holds for 50, 51 for 98. The
    // shape therefore jumps between 50 and 51.
    struct Case {
        int smooth;
        int at25, at50, at75;  // green of the ramp at 25, 50 and 75 percent
    } cases[] = {
        {0, 255, 255, 255},   // a hard step at the previous stop
        {50, 63, 127, 191},   // linear over the whole interval
        {100, 63, 127, 191},  // linear again
        {25, 127, 255, 255},  // the change takes the first half
        {75, 0, 0, 127},      // the previous colour holds for the first half
        {51, 0, 0, 0},        // the previous colour holds almost to the stop
    };
    for (const Case& c : cases) {
        auto g = NewGradientRecord(400, 300);
        // The last stop's smoothing is the one to set, as it governs the single interval here,
        // entries 0 to 800.
        g->items->Last()->smooth = c.smooth;
        GradientRamp ramp;
        BuildGradientRamp(*g, 4, ramp);
        EXPECT_NEAR(Of(ramp.At(200))[1], c.at25, 1) << c.smooth;
        EXPECT_NEAR(Of(ramp.At(400))[1], c.at50, 1) << c.smooth;
        EXPECT_NEAR(Of(ramp.At(600))[1], c.at75, 1) << c.smooth;
        EXPECT_EQ(Of(ramp.At(800))[1], 255) << c.smooth;
    }
}

TEST(Gradient, TypesDrawTheDefaultGradient) {
    {
        // Type 1 depends only on the place along the line, so the three rows agree and pixels
        // beyond the ends keep the end colours.
        const auto d = Drawn(1, 0);
        for (int y : {0, 150, 299}) {
            EXPECT_EQ(At(d, 0, y), kBlue);
            EXPECT_EQ(At(d, 100, y), kBlue);
            EXPECT_EQ(At(d, 300, y), kWhite);
            EXPECT_EQ(At(d, 399, y), kWhite);
            EXPECT_EQ(At(d, 200, y), (Colour{255, 127, 127, 255}));
        }
        const auto inv = Drawn(1, 1);
        EXPECT_EQ(At(inv, 50, 10), kWhite);
        EXPECT_EQ(At(inv, 350, 10), kBlue);
    }
    {
        // Type 3 is centred on the line's start with the line's length, 200, as radius; the far
        // corner lies about 334 away and gets the end colour.
        const auto d = Drawn(3, 0);
        EXPECT_EQ(At(d, 100, 150), kBlue);
        EXPECT_EQ(At(d, 300, 150), kWhite);
        EXPECT_EQ(At(d, 100, 0), (Colour{255, 191, 191, 255}));  // 150 from the centre: 3/4 of the way
        EXPECT_EQ(At(d, 399, 299), kWhite);
        const auto inv = Drawn(3, 1);
        EXPECT_EQ(At(inv, 100, 150), kWhite);
        EXPECT_EQ(At(inv, 300, 150), kBlue);
    }
    {
        // Type 5 runs inwards from both ends: the middle of the line has the end colour, both ends
        // and the area beyond them the start colour.
        const auto d = Drawn(5, 0);
        EXPECT_EQ(At(d, 100, 150), kBlue);
        EXPECT_EQ(At(d, 300, 150), kBlue);
        EXPECT_EQ(At(d, 20, 150), kBlue);
        EXPECT_EQ(At(d, 380, 150), kBlue);
        EXPECT_EQ(At(d, 200, 150), kWhite);
        const auto inv = Drawn(5, 1);
        EXPECT_EQ(At(inv, 100, 150), kWhite);
        EXPECT_EQ(At(inv, 200, 150), kBlue);
    }
    for (uint8_t type : {0, 2, 4, 6, 255}) {
        const auto d = Drawn(type, 0);
        EXPECT_EQ(At(d, 200, 150), (Colour{255, 255, 255, 0})) << int(type);
    }
}

TEST(Gradient, MiddleStopIsPureAtTheMiddle) {
    auto g = std::make_unique<s_MireloGradient>();
    g->line = {100, 150, 300, 150};
    // AddStop does not sort, so the stops go in by rising position. x = 150 is position 25, half
    // way between the stops at 0 and 50.
    AddStop(*g, {0, 0, 0, 255}, 0, 50);
    AddStop(*g, {0, 0, 255, 255}, 50, 50);
    AddStop(*g, kWhite, 100, 50);
    const auto d = Drawn(1, 0, std::move(g));
    EXPECT_EQ(At(d, 200, 40), (Colour{0, 0, 255, 255}));
    EXPECT_NEAR(At(d, 150, 40)[2], 127, 1);  // half way from black to red
    EXPECT_NEAR(At(d, 250, 40)[1], 127, 1);  // half way from red to white
}

// Rows of the drawing between the line's ends run from the start colour to the
// end colour, whatever the direction; no pixel gets anything else.
void ExpectRunsStartToEnd(const s_Line2D<int>& line, const char* what) {
    auto g = NewGradientRecord(400, 300);
    g->line = line;
    const auto d = Drawn(1, 0, std::move(g));
    EXPECT_EQ(At(d, line.x1, line.y1), kBlue) << what;
    EXPECT_EQ(At(d, line.x2, line.y2), kWhite) << what;
    // A level line gives dir = -1, and the loop below then runs for exactly one row before y
    // reaches y2 - 1.
    const int dir = line.y2 > line.y1 ? 1 : -1;
    int previous = -1;
    for (int y = line.y1; y != line.y2 + dir; y += dir) {
        const Colour c = At(d, 200, y);
        ASSERT_EQ(c[0], 255) << what << " row " << y;
        // A blend of blue and white keeps blue and alpha at 255 and green equal to red, so a stray
        // colour would break one of these checks.
        ASSERT_EQ(c[1], c[2]) << what << " row " << y;
        ASSERT_EQ(c[3], 255) << what << " row " << y;
        ASSERT_GE(c[1], previous) << what << " row " << y;
        previous = c[1];
    }
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const Colour c = At(d, x, y);
            ASSERT_TRUE(c[0] == 255 && c[1] == c[2] && c[3] == 255) << what << " " << x << "," << y;
        }
}

TEST(Gradient, VerticalAndNearlyVerticalLinesRunStartToEnd) {
    ExpectRunsStartToEnd({200, 50, 200, 250}, "downwards");
    ExpectRunsStartToEnd({200, 250, 200, 50}, "upwards");
    // One pixel across in 200 down is a slope of 200; swapping the end points must reverse the
    // colours with them.
    ExpectRunsStartToEnd({200, 50, 201, 250}, "0.3 degrees off vertical");
    ExpectRunsStartToEnd({201, 250, 200, 50}, "0.3 degrees off, upwards");
    ExpectRunsStartToEnd({100, 150, 300, 150}, "horizontal");
    ExpectRunsStartToEnd({300, 150, 100, 150}, "leftwards");
    ExpectRunsStartToEnd({150, 100, 250, 200}, "diagonal");
}

TEST(Gradient, DegenerateRecordsDrawSafely) {
    // No length: linear and cylinder fill with entry 0, the circle with entry N,
    // which is the same entry; every stop lies on it, the last one written last.
    for (uint8_t type : {1, 3, 5}) {
        auto g = NewGradientRecord(400, 300);
        g->line = {50, 60, 50, 60};
        GradientRamp ramp;
        BuildGradientRamp(*g, 4, ramp);
        EXPECT_EQ(ramp.last, 0);
        EXPECT_EQ(Of(ramp.At(0)), kWhite);
        const auto d = Drawn(type, 0, std::move(g));
        EXPECT_EQ(At(d, 0, 0), kWhite) << int(type);
        EXPECT_EQ(At(d, 399, 299), kWhite) << int(type);
    }
    // No stops: transparent.
    auto empty = std::make_unique<s_MireloGradient>();
    empty->line = {0, 0, 10, 10};
    EXPECT_EQ(At(Drawn(1, 0, std::move(empty)), 5, 5), (Colour{255, 255, 255, 0}));
    // Lines far outside the layer and stops a file could hold draw without harm.
    for (s_Line2D<int> line : {s_Line2D<int>{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, s_Line2D<int>{INT_MAX, 0, INT_MIN, 1},
                               s_Line2D<int>{-5000000, 100, 5000000, 90}, s_Line2D<int>{0, INT_MIN, 1, INT_MAX}})
        for (uint8_t type : {1, 3, 5}) {
            auto g = std::make_unique<s_MireloGradient>();
            g->line = line;
            // These stops do not pass through HoldGradientStops: falling positions outside 0 to
            // 100 and smoothing outside its range must still give nothing but blends of blue and
            // white.
            AddStop(*g, kBlue, 300, -40);
            AddStop(*g, kWhite, -7, 900);
            const auto d = Drawn(type, 0, std::move(g));
            for (int y = 0; y < 300; y += 7)
                for (int x = 0; x < 400; x += 7) {
                    const Colour c = At(d, x, y);
                    ASSERT_TRUE(c[0] == 255 && c[1] == c[2] && c[3] == 255) << int(type) << " " << x << "," << y;
                }
        }
}

TEST(Gradient, PreviewStripShowsTheRampFromTheStart) {
    auto g = NewGradientRecord(400, 300);
    GradientRamp ramp;
    BuildGradientRamp(*g, 4, ramp);
    Bitmap32 strip;
    GradientPreviewStrip(ramp, strip, 297, 3);
    ASSERT_EQ(strip.width, 297);
    ASSERT_EQ(strip.height, 3);
    // Pixel x shows entry x * 800 / 297 cut down; the last pixel, 296, gets entry 797, just short
    // of the end colour.
    const double q = 800.0 / 297;
    for (int x = 0; x < 297; ++x) {
        uint32_t v;
        std::memcpy(&v, strip.Pixel(x, 0), 4);
        ASSERT_EQ(v, ramp.At(static_cast<int64_t>(x * q))) << x;
        ASSERT_EQ(std::memcmp(strip.Pixel(x, 2), strip.Pixel(x, 0), 4), 0);
    }
    EXPECT_NE(Of(ramp.At(static_cast<int64_t>(296 * q))), kWhite);  // never entry N
    g->invert = 1;
    // The same ramp and strip are used again, so both calls have to replace the earlier contents.
    BuildGradientRamp(*g, 4, ramp);
    GradientPreviewStrip(ramp, strip, 100, 1);
    uint32_t first;
    std::memcpy(&first, strip.Pixel(0, 0), 4);
    EXPECT_EQ(Of(first), kWhite);
    // A negative width empties the strip, which was 100 pixels wide before.
    GradientPreviewStrip(ramp, strip, -4, 2);
    EXPECT_EQ(strip.width, 0);
}

TEST(Gradient, CopyIsIndependent) {
    auto g = NewGradientRecord(40, 30);
    g->type = 5;
    g->invert = 1;
    g->repeat = 3;
    auto c = CopyGradientRecord(*g);
    EXPECT_EQ(c->type, 5);
    EXPECT_EQ(c->invert, 1);
    EXPECT_EQ(c->repeat, 3);
    EXPECT_EQ(c->line, g->line);
    EXPECT_EQ(c->limit, g->limit);
    ASSERT_EQ(Positions(*c), Positions(*g));
    // The list holds pointers, so the copy needs stops of its own; otherwise the change to the
    // original's first stop below would show in both.
    EXPECT_NE(c->items->First(), g->items->First());
    g->items->First()->position = 9;
    EXPECT_EQ(c->items->First()->position, 0);
}

}  // namespace
