/*
 * Builds balloon outlines by type number and compares them with a table of expected points,
 * segments and centres. The helpers turn a record's linked lists into plain vectors and a short
 * text, so that a whole figure can be compared at once and a failure is readable. Further tests
 * check the radii of the burst figures, the stored mirror and flip flags, and that a second build
 * replaces the first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "layers/text/BalloonCatalogue.h"

namespace {

// The outline in the tables' notation: segments "L0-1 B2-3-4" by the
// positions of their points in the point list ("?" for a point that is not in it).
std::string Segments(const s_MireloBalloon& b) {
    // Segments of all curves run together in one string with no mark between curves, so the number
    // of curves is checked through Centres instead.
    std::string out;
    for (const s_Shape* curve : *b.shapes)
        for (const s_BezierLines* seg : *curve->lines) {
            if (!out.empty()) out += ' ';
            out += seg->type == 1 ? 'B' : seg->type == 0 ? 'L' : '?';
            bool first = true;
            for (const s_Point<int>* p : seg->points) {
                // A segment has a fixed array of point slots; unused ones are null and leave no
                // trace in the text.
                if (!p) continue;
                // IndexOf counts from 1 and gives 0 for a pointer that is not in the list, hence
                // the - 1 for the tables' numbering from 0. The list holds non-const pointers,
                // which is why the const has to be cast away for the search.
                const int index = b.points->IndexOf(const_cast<s_Point<int>*>(p));
                out += (first ? "" : "-") + (index ? std::to_string(index - 1) : std::string("?"));
                first = false;
            }
        }
    return out;
}

// Copies the values behind the pointers, so that two lists compare equal by coordinates even
// though they hold different objects.
std::vector<s_Point<int>> Points(const cList<s_Point<int>*>& list) {
    std::vector<s_Point<int>> v;
    for (const s_Point<int>* p : list) v.push_back(*p);
    return v;
}

std::vector<s_Point<int>> Centres(const s_MireloBalloon& b) {
    std::vector<s_Point<int>> v;
    for (const s_Shape* c : *b.shapes) v.push_back(c->centre);
    return v;
}

// Checks each "i(x,y)" entry of a listing against point i.
void ExpectPoints(const std::vector<s_Point<int>>& points, const std::string& listing, int type) {
    // Entries may come in any order and need not cover every point, so the size of the list has to
    // be checked separately.
    std::istringstream in(listing);
    std::string entry;
    while (in >> entry) {
        int i, x, y;
        ASSERT_EQ(std::sscanf(entry.c_str(), "%d(%d,%d)", &i, &x, &y), 3) << entry;
        // A negative index turns into a huge size_t and fails here too. A failed ASSERT leaves
        // only this helper, and the calling test goes on.
        ASSERT_LT(static_cast<size_t>(i), points.size()) << "type " << type << " " << entry;
        EXPECT_EQ(points[static_cast<size_t>(i)], (s_Point<int>{x, y})) << "type " << type << " point " << i;
    }
}

// Joins each point to the next and the last back to the first: Polygon(3) is "L0-1 L1-2 L2-0".
std::string Polygon(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " L" : "L") + std::to_string(i) + "-" + std::to_string((i + 1) % n);
    return s;
}

// Shared by types 10 and 20. The corners of the box, such as 3(100,-100), serve as the middle
// control points of the Beziers and so round the outline off. Point 9 is the tip of the tail,
// which leaves the lower edge at point 8 and returns to it at point 10.
const char* const kRounded0 =
    "0(-100,-100) 1(-67,-100) 2(67,-100) 3(100,-100) 4(100,-67) 5(100,67) 6(100,100) 7(67,100) 8(34,100) "
    "9(67,170) 10(1,100) 11(-67,100) 12(-100,100) 13(-100,67) 14(-100,-67)";
const char* const kRounded0Segments = "L1-2 B2-3-4 L4-5 B5-6-7 L7-8 L8-9 L9-10 L10-11 B11-12-13 L13-14 B14-0-1";
// Here the tail takes the place of the lower right corner: two lines meet at its tip, point 6, and
// only three corners are rounded.
const char* const kRounded1 =
    "0(-100,-100) 1(-67,-100) 2(67,-100) 3(100,-100) 4(100,-67) 5(100,67) 6(170,170) 7(67,100) 8(-67,100) "
    "9(-100,100) 10(-100,67) 11(-100,-67)";
const char* const kRounded1Segments = "L1-2 B2-3-4 L4-5 L5-6 L6-7 L7-8 B8-9-10 L10-11 B11-0-1";
// Points 5 and 7, where the tail meets the right edge, are left out because types 12 and 22 place
// them differently. Each table row appends its own pair.
const char* const kRounded2Rest =
    "0(-100,-100) 1(-67,-100) 2(67,-100) 3(100,-100) 4(100,-67) 6(170,67) 8(100,67) 9(100,100) 10(67,100) "
    "11(-67,100) 12(-100,100) 13(-100,67) 14(-100,-67)";
const char* const kRounded2Segments =
    "L1-2 B2-3-4 L4-5 L5-6 L6-7 L7-8 B8-9-10 L10-11 B11-12-13 L13-14 B14-0-1";
// The two five-point Beziers form the lower half and meet in the tip of the tail, point 7. Points
// 4 to 6 pull the right-hand one, and 8 to 10 mirror them on the left.
const char* const kOval =
    "0(-100,-100) 1(0,-100) 2(100,-100) 3(100,0) 4(100,100) 5(33,100) 6(10,100) 7(0,133) 8(-10,100) "
    "9(-33,100) 10(-100,100) 11(-100,0)";
const char* const kOvalSegments = "B1-2-3 B3-4-5-6-7 B7-8-9-10-11 B11-0-1";

struct Figure {
    int type;
    // The full number of points, needed because the listing below may name just some of them, as
    // it does for the 36-point bursts.
    size_t count;  // points
    std::string points;
    std::string segments;
    // One centre for each curve, in drawing order; type 50 has four curves and all others here
    // have one.
    std::vector<s_Point<int>> centres;
};

const std::vector<Figure>& Catalogue() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<Figure> table = {
        {0, 7, "0(-100,-100) 1(100,-100) 2(100,100) 3(33,100) 4(33,170) 5(0,100) 6(-100,100)", Polygon(7), {{0, 0}}},
        {1, 6, "0(-100,-100) 1(100,-100) 2(100,100) 3(133,170) 4(67,100) 5(-100,100)", Polygon(6), {{0, 0}}},
        {2, 7, "0(-100,-100) 1(100,-100) 2(100,-33) 3(170,0) 4(100,33) 5(100,100) 6(-100,100)", Polygon(7), {{0, 0}}},
        {10, 15, kRounded0, kRounded0Segments, {{0, 0}}},
        {11, 12, kRounded1, kRounded1Segments, {{0, 0}}},
        {12, 15, std::string(kRounded2Rest) + " 5(100,-32) 7(100,34)", kRounded2Segments, {{0, 0}}},
        {20, 15, kRounded0, kRounded0Segments, {{0, 0}}},
        {21, 12, kRounded1, kRounded1Segments, {{0, 0}}},
        {22, 15, std::string(kRounded2Rest) + " 5(100,-16) 7(100,16)", kRounded2Segments, {{0, 0}}},
        {30, 36, "0(130,0) 1(98,17) 3(86,49) 6(104,180) 9(0,100) 18(-130,0) 21(-86,-50) 27(0,-100)", Polygon(36),
         {{0, 0}}},
        {31, 36, "0(130,0) 1(98,17) 4(159,133) 9(0,100) 18(-130,0) 27(0,-100)", Polygon(36), {{0, 0}}},
        {32, 36, "0(208,0) 1(98,17) 9(0,100) 18(-130,0) 27(0,-100)", Polygon(36), {{0, 0}}},
        {50, 32,
         "0(-100,-100) 1(0,-100) 2(100,-100) 3(100,0) 4(100,100) 5(0,100) 6(-100,100) 7(-100,0) "
         "8(94,73) 9(129,73) 10(164,73) 11(164,108) 12(164,143) 13(129,143) 14(94,143) 15(94,108) "
         "16(162,133) 17(183,133) 18(204,133) 19(204,154) 20(204,175) 21(183,175) 22(162,175) 23(162,154) "
         "24(202,167) 25(216,167) 26(230,167) 27(230,181) 28(230,195) 29(216,195) 30(202,195) 31(202,181)",
         "B1-2-3 B3-4-5 B5-6-7 B7-0-1 B9-10-11 B11-12-13 B13-14-15 B15-8-9 B17-18-19 B19-20-21 B21-22-23 "
         "B23-16-17 B25-26-27 B27-28-29 B29-30-31 B31-24-25",
         {{0, 0}, {129, 108}, {183, 154}, {216, 181}}},
        // Every other type builds the oval and keeps its number.
        {3, 12, kOval, kOvalSegments, {{0, 0}}},
        {13, 12, kOval, kOvalSegments, {{0, 0}}},
        {33, 12, kOval, kOvalSegments, {{0, 0}}},
        {49, 12, kOval, kOvalSegments, {{0, 0}}},
        {51, 12, kOval, kOvalSegments, {{0, 0}}},
        {100, 12, kOval, kOvalSegments, {{0, 0}}},
        {-1, 12, kOval, kOvalSegments, {{0, 0}}},
    };
    return table;
}

TEST(BalloonCatalogue, EveryTypeBuildsItsFigure) {
    for (const Figure& f : Catalogue()) {
        s_MireloBalloon b;
        BuildBalloonOutline(b, f.type);
        // The number is stored as given, even when it is unknown and the oval is built in its
        // place.
        EXPECT_EQ(b.type, f.type);
        const auto points = Points(*b.points);
        // The exact size is asserted first, since the listing alone would not notice extra points.
        // A failure here ends the test, and the figures after it are not checked.
        ASSERT_EQ(points.size(), f.count) << "type " << f.type;
        ExpectPoints(points, f.points, f.type);
        EXPECT_EQ(Segments(b), f.segments) << "type " << f.type;
        EXPECT_EQ(Centres(b), f.centres) << "type " << f.type;
        // The record's flags are still at their defaults, so the base points and the working
        // points are the same.
        EXPECT_EQ(Points(*b.basePoints), points) << "type " << f.type;
        for (const s_Shape* c : *b.shapes) EXPECT_EQ(c->limit, s_Rect6{}) << "type " << f.type;
    }
}

// The burst's spikes lie at radius 130, the lengthened one at 208, the rest on the body's circle.
TEST(BalloonCatalogue, BurstPointsLieOnTheirCircles) {
    // Pairs each burst type with the index of its lengthened spike. That index is even, so the
    // long spike replaces one of radius 130.
    for (const auto& [type, tail] : {std::pair{30, 6}, std::pair{31, 4}, std::pair{32, 0}}) {
        s_MireloBalloon b;
        BuildBalloonOutline(b, type);
        const auto points = Points(*b.points);
        for (size_t i = 0; i < points.size(); ++i) {
            const double radius = std::hypot(points[i].x, points[i].y);
            const double expected = static_cast<int>(i) == tail ? 208 : i % 2 == 0 ? 130 : 100;
            // Coordinates are whole numbers, and dropping a fraction from both can move a point by
            // almost 1.42. Point 1 at (98, 17), for example, has a radius of about 99.5 instead of
            // 100.
            EXPECT_NEAR(radius, expected, 1.5) << "type " << type << " point " << i;
        }
    }
}

// The stored flags apply to each new outline; the base points keep it as built.
TEST(BalloonCatalogue, StoredFlagsApplyAfterEachBuild) {
    struct Case {
        int mirror, flip;
        s_Point<int> tip;
    };
    for (const Case& c : {Case{0, 0, {33, 170}}, Case{1, 0, {-33, 170}}, Case{0, 1, {33, -170}},
                          Case{1, 1, {-33, -170}}}) {
        s_MireloBalloon b;
        b.mirror = c.mirror;
        b.flip = c.flip;
        BuildBalloonOutline(b, 0);
        // Point 4 is the tip of type 0's tail, (33, 170) as built. Mirror negates x and flip
        // negates y, so with both set it becomes (-33, -170).
        EXPECT_EQ(Points(*b.points)[4], c.tip) << c.mirror << c.flip;
        EXPECT_EQ(Points(*b.basePoints)[4], (s_Point<int>{33, 170}));
        // Building must not use the flags up: they stay set, so that the next outline is turned
        // the same way.
        EXPECT_EQ(b.mirror, c.mirror);
        EXPECT_EQ(b.flip, c.flip);
    }
    s_MireloBalloon thought;
    thought.mirror = 1;
    thought.flip = 1;
    BuildBalloonOutline(thought, 50);
    // The centres have to turn with the points, or they would no longer lie within their curves:
    // (129, 108) becomes (-129, -108).
    EXPECT_EQ(Centres(thought), (std::vector<s_Point<int>>{{0, 0}, {-129, -108}, {-183, -154}, {-216, -181}}));
}

// A rebuild leaves nothing of the outline before it.
TEST(BalloonCatalogue, RebuildReplacesTheOutline) {
    s_MireloBalloon b;
    BuildBalloonOutline(b, 50);
    // Going from 32 points and four curves to 15 points and one shows any remainder of the larger
    // figure. The second build of type 12 covers the case where the type does not change; if
    // points piled up, the list would hold 32 + 15 + 15 = 62.
    BuildBalloonOutline(b, 12);
    BuildBalloonOutline(b, 12);
    EXPECT_EQ(b.points->Count(), 15);
    EXPECT_EQ(b.basePoints->Count(), 15);
    ASSERT_EQ(b.shapes->Count(), 1);
    // The text would contain "?" if a segment still named a point of an earlier outline.
    EXPECT_EQ(Segments(b), kRounded2Segments);
}

}  // namespace
