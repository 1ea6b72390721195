/*
 * Compares the outline built for each catalogue type with a table of expected figures. A built
 * shape is turned back into the table's notation: its points become coordinates and its segments
 * become text that refers to points by position. The table runs in the same order as kShapeTypes,
 * so one index walks both, and a new type needs an entry in each at the same place. Further tests
 * cover unknown types, rebuilding a shape that already has an outline, and the reach of the
 * longest rays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layers/generated/ShapeCatalogue.h"

namespace {

// The outline in the tables' notation: segments "L0-1 B2-3-4 O0-1 E0-1" by
// the positions of their points in the outline point list ("?" for a point
// that is not in it).
std::string Segments(const s_MireloForme& shape) {
    // A segment refers to its points by pointer, so the text shows which list entries it uses and
    // not merely where they lie. In type 72 points 0 and 2 are both (0,0), yet the segments must
    // come out as O0-1 and O2-3.
    std::string out;
    for (const s_Shape* curve : *shape.shapes)
        for (const s_BezierLines* seg : *curve->lines) {
            if (!out.empty()) out += ' ';
            // Types 0 to 3 give L, B, O and E; the mask keeps the index inside the string.
            out += "LBOE"[seg->type & 3];
            bool first = true;
            for (const s_Point<int>* p : seg->points) {
                // Null references are skipped, so a segment prints only the points it has.
                if (!p) continue;
                // IndexOf counts from 1 and gives 0 for a pointer that is not in the list, hence
                // the - 1 below and the question mark. The cast is needed because the list holds
                // pointers to non-const points.
                const int index = shape.points->IndexOf(const_cast<s_Point<int>*>(p));
                out += (first ? "" : "-") + (index ? std::to_string(index - 1) : std::string("?"));
                first = false;
            }
        }
    return out;
}

std::vector<s_Point<int>> Points(const cList<s_Point<int>*>& list) {
    // Copies the coordinates out of the list, so that two lists can be compared by value even
    // though their records differ.
    std::vector<s_Point<int>> v;
    for (const s_Point<int>* p : list) v.push_back(*p);
    return v;
}

// Checks each "i(x,y)" entry of a listing against point i.
void ExpectPoints(const std::vector<s_Point<int>>& points, const std::string& listing, int type) {
    // A listing may name only some points, as for the larger figures; the caller checks the total
    // count. The function returns void because the ASSERT macros need that, and a failed one
    // leaves only this function, not the calling test.
    std::istringstream in(listing);
    std::string entry;
    while (in >> entry) {
        int i, x, y;
        // All three numbers must be read, so a mistyped entry fails here instead of being compared
        // with unset values.
        ASSERT_EQ(std::sscanf(entry.c_str(), "%d(%d,%d)", &i, &x, &y), 3) << entry;
        // The cast turns a negative index into a huge one, so this single test covers both ends of
        // the range.
        ASSERT_LT(static_cast<size_t>(i), points.size()) << "type " << type << " " << entry;
        EXPECT_EQ(points[static_cast<size_t>(i)].x, x) << "type " << type << " point " << i;
        EXPECT_EQ(points[static_cast<size_t>(i)].y, y) << "type " << type << " point " << i;
    }
}

std::string Polygon(int n) {
    std::string s;
    // The remainder closes the figure: for n = 5 the last side is L4-0.
    for (int i = 0; i < n; ++i) s += (i ? " L" : "L") + std::to_string(i) + "-" + std::to_string((i + 1) % n);
    return s;
}

std::string Lobes(int n) {
    std::string s;
    // Each curve runs from one odd point to the next with the even point between them in the
    // middle, so n must be even. For n = 18 this gives nine curves, from B1-2-3 to B17-0-1, where
    // the remainder wraps both last indices.
    for (int k = 0; k < n / 2; ++k)
        s += (k ? " B" : "B") + std::to_string((2 * k + 1) % n) + "-" + std::to_string((2 * k + 2) % n) + "-" +
             std::to_string((2 * k + 3) % n);
    return s;
}

std::string Ruler() {
    // The frame takes points 0 to 3, and each of the 20 ticks has two points of its own after
    // them. The last tick is L42-43, which matches the 44 points of type 100.
    std::string s = "L0-1 L1-2 L2-3 L3-0";
    for (int i = 0; i < 20; ++i) s += " L" + std::to_string(4 + 2 * i) + "-" + std::to_string(5 + 2 * i);
    return s;
}

// The count stands apart from the listing because the listing may be partial; without it, missing
// or surplus points that are not listed would go unnoticed.
struct Figure {
    int type;
    int count;            // points in the outline
    std::string points;   // every point the tables list
    std::string segments;
    s_Point<int> centre;
};

// clang-format off
const std::vector<Figure>& Catalogue() {
    // Coordinates are exact integers, fractions cut: 100 x cos 30 degrees = 86.6 is listed as 86.
    // Small asymmetries are part of the expectation, such as 50 and -49 in type 33, so evening
    // them out here, or rounding in the builder, makes the comparison fail. Points with equal
    // coordinates still count separately, such as 0 and 4 of type 100. The table is built on the
    // first call and lives until the program ends, so the returned reference stays valid.
    static const std::vector<Figure> figures = {
        {0, 4, "0(-100,-100) 1(100,-100) 2(100,100) 3(-100,100)", "L0-1 L1-2 L2-3 L3-0", {0, 0}},
        {1, 12, "0(-100,-100) 1(-90,-100) 2(90,-100) 3(100,-100) 4(100,-90) 5(100,90) 6(100,100) 7(90,100) "
                "8(-90,100) 9(-100,100) 10(-100,90) 11(-100,-90)",
         "L1-2 B2-3-4 L4-5 B5-6-7 L7-8 B8-9-10 L10-11 B11-0-1", {0, 0}},
        {2, 12, "0(-100,-100) 1(-80,-100) 2(80,-100) 3(100,-100) 4(100,-80) 5(100,80) 6(100,100) 7(80,100) "
                "8(-80,100) 9(-100,100) 10(-100,80) 11(-100,-80)",
         "L1-2 B2-3-4 L4-5 B5-6-7 L7-8 B8-9-10 L10-11 B11-0-1", {0, 0}},
        {5, 3, "0(0,-100) 1(100,100) 2(-100,100)", "L0-1 L1-2 L2-0", {0, 0}},
        {6, 9, "0(0,-100) 1(10,-90) 2(95,91) 3(100,100) 4(90,100) 5(-90,100) 6(-100,100) 7(-95,91) 8(-10,-90)",
         "L1-2 B2-3-4 L4-5 B5-6-7 L7-8 B8-0-1", {0, 0}},
        {10, 2, "0(0,0) 1(100,100)", "O0-1", {0, 0}},
        {11, 2, "0(0,0) 1(100,100)", "E0-1", {0, 0}},
        {15, 8, "0(-100,-100) 1(0,-100) 2(100,-100) 3(100,0) 4(100,100) 5(0,100) 6(-100,100) 7(-100,0)",
         "B1-2-3 B3-4-5 B5-6-7 B7-0-1", {0, 0}},
        {20, 4, "0(-100,0) 1(60,-100) 2(100,0) 3(60,100)", "L1-2 L2-3 L0-2", {0, 0}},
        {21, 5, "0(-100,0) 1(70,-100) 2(100,0) 3(70,100) 4(70,0)", "L1-2 L2-3 L3-1 L0-4", {90, 0}},
        {22, 7, "0(-100,-10) 1(-100,10) 2(70,-100) 3(100,0) 4(70,100) 5(70,-10) 6(70,10)",
         "L2-3 L3-4 L4-6 L5-2 L6-1 L5-0 L1-0", {90, 0}},
        {23, 7, "0(-100,-10) 1(-100,10) 2(60,-100) 3(100,0) 4(60,100) 5(80,-10) 6(80,10)",
         "L2-3 L3-4 L4-6 L5-2 L6-1 L5-0 L1-0", {90, 0}},
        {30, 5, "0(0,-100) 1(95,-30) 2(58,80) 3(-58,80) 4(-95,-30)", Polygon(5), {0, 0}},
        {31, 6, "0(0,-100) 1(86,-49) 2(86,49) 3(0,100) 4(-86,49) 5(-86,-49)", Polygon(6), {0, 0}},
        {32, 8, "0(0,-100) 1(70,-70) 2(100,0) 3(70,70) 4(0,100) 5(-70,70) 6(-100,0) 7(-70,-70)", Polygon(8), {0, 0}},
        {33, 12, "0(0,-100) 1(50,-86) 2(86,-49) 3(100,0) 4(86,49) 5(50,86) 6(0,100) 7(-49,86) 8(-86,49) 9(-100,0) "
                 "10(-86,-49) 11(-50,-86)", Polygon(12), {0, 0}},
        {40, 36, "0(130,0) 1(98,17) 2(122,44) 3(86,49) 9(0,100) 18(-130,0) 21(-86,-49) 27(0,-100) 33(86,-50) "
                 "35(98,-17)", Polygon(36), {0, 0}},
        {41, 72, "0(130,0) 1(99,8) 2(128,22) 18(0,130) 36(-130,0) 54(0,-130) 66(112,-65) 71(99,-8)",
         Polygon(72), {0, 0}},
        {42, 24, "0(160,0) 1(96,25) 2(138,79) 3(70,70) 4(80,138) 8(-79,138) 16(-80,-138) 22(138,-80) 23(96,-25)",
         Polygon(24), {0, 0}},
        {43, 36, "0(195,0) 2(117,42) 4(119,100) 6(62,108) 8(33,192) 16(-183,66) 18(-125,0) 24(-97,-168) "
                 "32(149,-125) 35(98,-17)", Polygon(36), {0, 0}},
        {50, 18, "0(125,0) 1(93,34) 2(95,80) 3(50,86) 4(21,123) 5(-17,98) 9(-100,0) 17(93,-34)", Lobes(18), {0, 0}},
        {51, 24, "0(110,0) 1(96,25) 2(95,54) 3(70,70) 4(55,95) 8(-54,95) 22(95,-55) 23(96,-25)", Lobes(24), {0, 0}},
        {52, 24, "0(121,0) 2(95,54) 4(60,104) 6(0,110) 12(-121,0) 22(95,-55)", Lobes(24), {0, 0}},
        {53, 20, "0(143,0) 1(95,30) 2(105,76) 4(44,136) 6(-40,123) 10(-130,0) 16(44,-136) 18(105,-76)",
         Lobes(20), {0, 0}},
        {60, 8, "0(0,-100) 1(20,-20) 2(100,0) 3(20,20) 4(0,100) 5(-20,20) 6(-100,0) 7(-20,-20)",
         "L0-1 L1-2 L2-3 L3-4 L4-5 L5-6 L6-7 L7-0", {90, 0}},
        {61, 12, "0(0,-100) 1(20,-20) 2(100,0) 3(20,20) 4(0,100) 5(-20,20) 6(-100,0) 7(-20,-20) 8(-70,-70) "
                 "9(70,-70) 10(70,70) 11(-70,70)",
         "L0-1 L1-2 L2-3 L3-4 L4-5 L5-6 L6-7 L7-0 L7-8 L1-9 L3-10 L5-11", {90, 0}},
        {62, 10, "0(0,-110) 1(32,-44) 2(104,-33) 3(52,16) 4(64,88) 5(0,55) 6(-64,88) 7(-52,16) 8(-104,-33) "
                 "9(-32,-44)", Polygon(10), {0, 0}},
        {63, 12, "0(55,0) 1(95,54) 2(27,47) 3(0,110) 4(-27,47) 5(-95,54) 6(-55,0) 7(-95,-54) 8(-27,-47) "
                 "9(0,-110) 10(27,-47) 11(95,-55)", Polygon(12), {0, 0}},
        {64, 16, "0(55,0) 1(101,41) 2(38,38) 3(42,101) 4(0,55) 5(-41,101) 6(-38,38) 7(-101,42) 8(-55,0) "
                 "9(-101,-41) 10(-38,-38) 11(-42,-101) 12(0,-55) 13(41,-101) 14(38,-38) 15(101,-42)",
         Polygon(16), {0, 0}},
        {70, 4, "0(0,-100) 1(0,100) 2(-100,0) 3(100,0)", "L0-1 L2-3", {0, 0}},
        {71, 6, "0(0,0) 1(80,80) 2(0,-100) 3(0,100) 4(-100,0) 5(100,0)", "O0-1 L2-3 L4-5", {0, 0}},
        {72, 12, "0(0,0) 1(80,80) 2(0,0) 3(40,40) 4(0,-100) 5(0,-59) 6(0,100) 7(0,59) 8(-100,0) 9(-59,0) "
                 "10(100,0) 11(59,0)", "O0-1 O2-3 L4-5 L6-7 L8-9 L10-11", {0, 0}},
        {73, 8, "0(-100,-100) 1(100,-100) 2(100,100) 3(-100,100) 4(-50,-50) 5(50,-50) 6(50,50) 7(-50,50)",
         "L0-1 L1-2 L2-3 L3-0 L0-4 L1-5 L2-6 L3-7 L4-5 L5-6 L6-7 L7-4", {0, 0}},
        {80, 8, "0(0,0) 1(100,100) 2(0,0) 3(80,80) 4(0,0) 5(59,59) 6(0,0) 7(40,40)", "O0-1 O2-3 O4-5 O6-7", {0, 0}},
        {81, 12, "0(0,0) 1(100,100) 2(0,0) 3(83,83) 4(0,0) 5(68,68) 6(0,0) 7(52,52) 8(0,0) 9(35,35) 10(0,0) "
                 "11(20,20)", "O0-1 O2-3 O4-5 O6-7 O8-9 O10-11", {0, 0}},
        {82, 18, "0(0,0) 1(100,100) 2(0,0) 3(90,90) 4(0,0) 5(80,80) 6(0,0) 7(69,69) 8(0,0) 9(59,59) 10(0,0) "
                 "11(50,50) 12(0,0) 13(40,40) 14(0,0) 15(29,29) 16(0,0) 17(20,20)",
         "O0-1 O2-3 O4-5 O6-7 O8-9 O10-11 O12-13 O14-15 O16-17", {0, 0}},
        {90, 12, "0(0,-50) 1(20,-100) 2(100,-100) 3(100,-50) 4(100,0) 5(0,50) 6(0,100) 7(0,50) 8(-100,0) "
                 "9(-100,-50) 10(-100,-100) 11(-20,-100)", "B0-1-2-3 B3-4-5-6 B6-7-8-9 B9-10-11-0", {0, 0}},
        {91, 12, "0(0,-50) 1(50,-100) 2(100,-100) 3(100,-50) 4(100,0) 5(0,50) 6(0,100) 7(-40,50) 8(-100,0) "
                 "9(-100,-50) 10(-100,-100) 11(-20,-100)", "B0-1-2-3 B3-4-5-6 B6-7-8-9 B9-10-11-0", {0, 0}},
        {100, 44, "0(-100,-100) 1(100,-100) 2(100,100) 3(-100,100) 4(-100,-100) 5(-100,0) 6(-90,-100) 7(-90,-20) "
                  "14(-50,-100) 15(-50,0) 16(-40,-100) 17(-40,-20) 24(0,-100) 25(0,0) 34(50,-100) 35(50,0) "
                  "42(90,-100) 43(90,-20)", Ruler(), {0, 0}},
        {110, 8, "0(-100,-60) 1(100,-60) 2(100,100) 3(-100,100) 4(-96,-100) 5(96,-100) 6(96,-60) 7(-96,-60)",
         "L0-1 L1-2 L2-3 L3-0 L4-5 L5-6 L6-7 L7-4", {0, 0}},
    };
    return figures;
}
// clang-format on

TEST(ShapeCatalogue, EveryTypeBuildsItsFigure) {
    // Equal sizes keep the index below within both tables; the type is then compared at each step,
    // so a wrong order stops the test before a figure is held against the wrong entry.
    ASSERT_EQ(Catalogue().size(), kShapeTypes.size());
    for (size_t k = 0; k < kShapeTypes.size(); ++k) {
        const Figure& f = Catalogue()[k];
        ASSERT_EQ(f.type, kShapeTypes[k]);
        EXPECT_TRUE(IsShapeType(f.type));
        // A new shape for each type, so nothing from the previous figure can hide a missing point
        // or segment.
        s_MireloForme shape;
        BuildShapeOutline(shape, f.type);
        const std::vector<s_Point<int>> points = Points(*shape.points);
        // The count is settled first, and a mismatch ends the test, because the point and segment
        // checks mean little on a list of the wrong length.
        ASSERT_EQ(static_cast<int>(points.size()), f.count) << "type " << f.type;
        ExpectPoints(points, f.points, f.type);
        EXPECT_EQ(Segments(shape), f.segments) << "type " << f.type;
        // Exactly one curve must exist before First() is used; all segments of a figure belong to
        // it, even separate circles or ticks.
        ASSERT_EQ(shape.shapes->Count(), 1) << "type " << f.type;
        const s_Shape* curve = shape.shapes->First();
        EXPECT_EQ(curve->centre, f.centre) << "type " << f.type;
        // Building leaves the limit at its zero default for every type.
        EXPECT_EQ(curve->limit, s_Rect6{}) << "type " << f.type;
        // Every point is its own record, listed once; the originals are copies.
        std::set<const s_Point<int>*> records(shape.points->begin(), shape.points->end());
        // The set holds addresses, so it is smaller than the list only if one record is listed
        // twice. Two points at the same place do not trip it.
        EXPECT_EQ(records.size(), points.size()) << "type " << f.type;
        EXPECT_EQ(Points(*shape.originalPoints), points) << "type " << f.type;
        // The originals match in value and order but share no record with the outline, so moving
        // an outline point cannot change its original.
        for (const s_Point<int>* p : *shape.originalPoints) EXPECT_EQ(records.count(p), 0u) << "type " << f.type;
        // Segments use at most the five references the drawing reads.
        for (const s_BezierLines* seg : *curve->lines)
            for (size_t r = 5; r < seg->points.size(); ++r) EXPECT_EQ(seg->points[r], nullptr);
    }
}

TEST(ShapeCatalogue, TypesOutsideTheCatalogueLeaveTheOutlineEmpty) {
    // Takes gaps between valid types (3, 4, 99), a negative value, the number just after the last
    // type (111) and one far beyond.
    for (int type : {3, -1, 111, 4, 99, 1000}) {
        s_MireloForme shape;
        // A valid figure is built first, so the empty lists below show that an unknown type clears
        // the old outline rather than leaving it alone.
        BuildShapeOutline(shape, 43);
        BuildShapeOutline(shape, type);
        EXPECT_FALSE(IsShapeType(type)) << type;
        EXPECT_TRUE(shape.points->IsEmpty()) << type;
        EXPECT_TRUE(shape.originalPoints->IsEmpty()) << type;
        EXPECT_TRUE(shape.shapes->IsEmpty()) << type;
    }
}

TEST(ShapeCatalogue, RebuildingReplacesTheWholeOutline) {
    s_MireloForme shape;
    // Frame and border are set before building, to show that a rebuild touches only the outline.
    shape.rect = {1, 2, 3, 4, 2, 2};
    shape.borderWidth = 7;
    BuildShapeOutline(shape, 0);
    BuildShapeOutline(shape, 10);
    // Type 0 has four points and type 10 has two. A count of 6 here would mean that the second
    // build added to the first instead of replacing it.
    EXPECT_EQ(shape.points->Count(), 2);
    EXPECT_EQ(shape.originalPoints->Count(), 2);
    ASSERT_EQ(shape.shapes->Count(), 1);
    // The four sides of the first figure must be gone as well, leaving the single O segment.
    EXPECT_EQ(shape.shapes->First()->lines->Count(), 1);
    // The frame and style stay.
    EXPECT_EQ(shape.rect, (s_Rect6{1, 2, 3, 4, 2, 2}));
    EXPECT_EQ(shape.borderWidth, 7);
}

TEST(ShapeCatalogue, LongestRaysOfTheExplosionReachPastTheBox) {
    s_MireloForme shape;
    BuildShapeOutline(shape, 43);
    const std::vector<s_Point<int>> p = Points(*shape.points);
    // Type 43 has 36 points 10 degrees apart, and the longest rays come every eighth point, the
    // first at (195, 0).
    for (int i : {0, 8, 16, 24, 32}) {
        const double r = std::hypot(p[static_cast<size_t>(i)].x, p[static_cast<size_t>(i)].y);
        // The rays are 195 long before their coordinates are cut to integers. Cutting takes less
        // than 1 off each axis, so less than 1.42 off the length, and it cannot lengthen a ray.
        // Point 8 at (33, 192) measures about 194.8 and point 24 at (-97, -168) about 194.0.
        EXPECT_GT(r, 193.0) << i;
        EXPECT_LE(r, 195.0) << i;
    }
}

}  // namespace
