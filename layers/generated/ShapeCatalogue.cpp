/*
 * Builds the predefined shape outlines from two tables and one special case. BuildShapeOutline
 * empties the record and lets Build look up the type: kFixed lists points and segments outright,
 * kComputed derives points from an angle and a radius, and the ruler has its own function. All of
 * them go through Builder, which needs points first, then a curve, then segments, because segments
 * refer to points by number and join the current curve. Finally the finished points are duplicated
 * as the originals.
 */
#include "layers/generated/ShapeCatalogue.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// Appends the figure's points, its curve and its segments to a record.
class Builder {
public:
    // Holds a reference, so the record must outlive the builder. Numbering starts at 0 with the
    // first point added here, which matches the record's list only if that list was empty.
    explicit Builder(s_MireloForme& shape) : shape_(shape) {}

    void Point(int x, int y) {
        auto p = std::make_unique<s_Point<int>>(s_Point<int>{x, y});
        // The smart pointer keeps the point until Append has returned, so a throwing Append does
        // not leak it. From then on the record's list is the owner and points_ merely keeps a
        // second pointer for lookup by number.
        shape_.points->Append(p.get());
        points_.push_back(p.release());
    }
    void Points(std::initializer_list<s_Point<int>> list) {
        for (const s_Point<int>& p : list) Point(p.x, p.y);
    }
    // Starts the curve that later segments join; curve_ is null until this has run. The centre
    // becomes the seed of the fill.
    void Curve(int cx, int cy) {
        auto c = std::make_unique<s_Shape>();
        c->centre = {cx, cy};
        shape_.shapes->Append(c.get());
        curve_ = c.release();
    }
    // A segment of the type through the numbered points.
    void Segment(int type, std::initializer_list<int> refs) {
        auto s = std::make_unique<s_BezierLines>();
        s->type = type;
        size_t k = 0;
        // Stores the pointer and not a copy, so segments that name the same number share one point
        // and stay joined when it moves. Each number must belong to a point already added, and
        // there is room for 8.
        for (int i : refs) s->points[k++] = points_[static_cast<size_t>(i)];
        curve_->lines->Append(s.get());
        s.release();
    }
    // Segments written as the tables write them: "L0-1 B2-3-4 O0-1 E0-1".
    void Segments(const char* text) {
        // Each round skips a space or consumes one whole segment. "B11-0-1" becomes type 1 with
        // the numbers 11, 0 and 1.
        for (const char* c = text; *c;) {
            if (*c == ' ') {
                ++c;
                continue;
            }
            // L needs no case of its own: a letter other than B, O or E gives type 0, a line.
            const int type = *c == 'B' ? 1 : *c == 'O' ? 2 : *c == 'E' ? 3 : 0;
            ++c;
            std::vector<int> refs;
            // The body runs once before a dash is required, since the first number follows the
            // letter directly. Each further dash brings another number, so "B0-1-2-3" yields four.
            do {
                if (*c == '-') ++c;
                int n = 0;
                while (*c >= '0' && *c <= '9') n = n * 10 + (*c++ - '0');
                refs.push_back(n);
            } while (*c == '-');
            auto s = std::make_unique<s_BezierLines>();
            s->type = type;
            // Numbers beyond the segment's 8 places are dropped, and places without a number stay
            // null.
            for (size_t k = 0; k < refs.size() && k < s->points.size(); ++k)
                s->points[k] = points_[static_cast<size_t>(refs[k])];
            curve_->lines->Append(s.get());
            s.release();
        }
    }
    // The closing polygon: i to i + 1, the last to the first.
    void Polygon() {
        const size_t n = points_.size();
        // The remainder closes the figure: with 5 points the segments are 0-1, 1-2, 2-3, 3-4 and
        // 4-0.
        for (size_t i = 0; i < n; ++i) Segment(0, {static_cast<int>(i), static_cast<int>((i + 1) % n)});
    }
    // Lobes from each odd point through the even point after it to the next odd point.
    void Lobes() {
        const int n = static_cast<int>(points_.size());
        // Expects an even number of points. With 18 the first lobe is 1-2-3 and the ninth is
        // 17-0-1, so the remainder joins the ring. In the tables the even points have the larger
        // radius and act as the middle control point that makes the lobe bulge outward.
        for (int k = 0; k < n / 2; ++k) Segment(1, {(2 * k + 1) % n, (2 * k + 2) % n, (2 * k + 3) % n});
    }

private:
    s_MireloForme& shape_;
    std::vector<s_Point<int>*> points_;
    s_Shape* curve_ = nullptr;
};

// A figure whose points and segments are listed.
struct FixedFigure {
    int type;
    // An initializer_list does not own its elements; those of kFixed live as long as the table
    // itself.
    std::initializer_list<s_Point<int>> points;
    // In the notation of Builder::Segments, with numbers that index the points above from 0.
    const char* segments;
    // Must lie inside the area to be filled. Type 21 uses (90, 0), within the arrow head, because
    // (0, 0) is on its shaft line.
    s_Point<int> centre;
};

// clang-format off
const FixedFigure kFixed[] = {
    {0, {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}, "L0-1 L1-2 L2-3 L3-0", {0, 0}},
    {1, {{-100, -100}, {-90, -100}, {90, -100}, {100, -100}, {100, -90}, {100, 90}, {100, 100}, {90, 100},
         {-90, 100}, {-100, 100}, {-100, 90}, {-100, -90}},
     "L1-2 B2-3-4 L4-5 B5-6-7 L7-8 B8-9-10 L10-11 B11-0-1", {0, 0}},
    {2, {{-100, -100}, {-80, -100}, {80, -100}, {100, -100}, {100, -80}, {100, 80}, {100, 100}, {80, 100},
         {-80, 100}, {-100, 100}, {-100, 80}, {-100, -80}},
     "L1-2 B2-3-4 L4-5 B5-6-7 L7-8 B8-9-10 L10-11 B11-0-1", {0, 0}},
    {5, {{0, -100}, {100, 100}, {-100, 100}}, "L0-1 L1-2 L2-0", {0, 0}},
    {6, {{0, -100}, {10, -90}, {95, 91}, {100, 100}, {90, 100}, {-90, 100}, {-100, 100}, {-95, 91}, {-10, -90}},
     "L1-2 B2-3-4 L4-5 B5-6-7 L7-8 B8-0-1", {0, 0}},
    {10, {{0, 0}, {100, 100}}, "O0-1", {0, 0}},
    {11, {{0, 0}, {100, 100}}, "E0-1", {0, 0}},
    {15, {{-100, -100}, {0, -100}, {100, -100}, {100, 0}, {100, 100}, {0, 100}, {-100, 100}, {-100, 0}},
     "B1-2-3 B3-4-5 B5-6-7 B7-0-1", {0, 0}},
    {20, {{-100, 0}, {60, -100}, {100, 0}, {60, 100}}, "L1-2 L2-3 L0-2", {0, 0}},
    {21, {{-100, 0}, {70, -100}, {100, 0}, {70, 100}, {70, 0}}, "L1-2 L2-3 L3-1 L0-4", {90, 0}},
    {22, {{-100, -10}, {-100, 10}, {70, -100}, {100, 0}, {70, 100}, {70, -10}, {70, 10}},
     "L2-3 L3-4 L4-6 L5-2 L6-1 L5-0 L1-0", {90, 0}},
    {23, {{-100, -10}, {-100, 10}, {60, -100}, {100, 0}, {60, 100}, {80, -10}, {80, 10}},
     "L2-3 L3-4 L4-6 L5-2 L6-1 L5-0 L1-0", {90, 0}},
    {60, {{0, -100}, {20, -20}, {100, 0}, {20, 20}, {0, 100}, {-20, 20}, {-100, 0}, {-20, -20}},
     "L0-1 L1-2 L2-3 L3-4 L4-5 L5-6 L6-7 L7-0", {90, 0}},
    {61, {{0, -100}, {20, -20}, {100, 0}, {20, 20}, {0, 100}, {-20, 20}, {-100, 0}, {-20, -20},
          {-70, -70}, {70, -70}, {70, 70}, {-70, 70}},
     "L0-1 L1-2 L2-3 L3-4 L4-5 L5-6 L6-7 L7-0 L7-8 L1-9 L3-10 L5-11", {90, 0}},
    {70, {{0, -100}, {0, 100}, {-100, 0}, {100, 0}}, "L0-1 L2-3", {0, 0}},
    {71, {{0, 0}, {80, 80}, {0, -100}, {0, 100}, {-100, 0}, {100, 0}}, "O0-1 L2-3 L4-5", {0, 0}},
    {72, {{0, 0}, {80, 80}, {0, 0}, {40, 40}, {0, -100}, {0, -59}, {0, 100}, {0, 59}, {-100, 0}, {-59, 0},
          {100, 0}, {59, 0}},
     "O0-1 O2-3 L4-5 L6-7 L8-9 L10-11", {0, 0}},
    {73, {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}, {-50, -50}, {50, -50}, {50, 50}, {-50, 50}},
     "L0-1 L1-2 L2-3 L3-0 L0-4 L1-5 L2-6 L3-7 L4-5 L5-6 L6-7 L7-4", {0, 0}},
    {80, {{0, 0}, {100, 100}, {0, 0}, {80, 80}, {0, 0}, {59, 59}, {0, 0}, {40, 40}}, "O0-1 O2-3 O4-5 O6-7", {0, 0}},
    {81, {{0, 0}, {100, 100}, {0, 0}, {83, 83}, {0, 0}, {68, 68}, {0, 0}, {52, 52}, {0, 0}, {35, 35}, {0, 0},
          {20, 20}},
     "O0-1 O2-3 O4-5 O6-7 O8-9 O10-11", {0, 0}},
    {82, {{0, 0}, {100, 100}, {0, 0}, {90, 90}, {0, 0}, {80, 80}, {0, 0}, {69, 69}, {0, 0}, {59, 59}, {0, 0},
          {50, 50}, {0, 0}, {40, 40}, {0, 0}, {29, 29}, {0, 0}, {20, 20}},
     "O0-1 O2-3 O4-5 O6-7 O8-9 O10-11 O12-13 O14-15 O16-17", {0, 0}},
    {90, {{0, -50}, {20, -100}, {100, -100}, {100, -50}, {100, 0}, {0, 50}, {0, 100}, {0, 50}, {-100, 0},
          {-100, -50}, {-100, -100}, {-20, -100}},
     "B0-1-2-3 B3-4-5-6 B6-7-8-9 B9-10-11-0", {0, 0}},
    {91, {{0, -50}, {50, -100}, {100, -100}, {100, -50}, {100, 0}, {0, 50}, {0, 100}, {-40, 50}, {-100, 0},
          {-100, -50}, {-100, -100}, {-20, -100}},
     "B0-1-2-3 B3-4-5-6 B6-7-8-9 B9-10-11-0", {0, 0}},
    {110, {{-100, -60}, {100, -60}, {100, 100}, {-100, 100}, {-96, -100}, {96, -100}, {96, -60}, {-96, -60}},
     "L0-1 L1-2 L2-3 L3-0 L4-5 L5-6 L6-7 L7-4", {0, 0}},
};
// clang-format on

// The radius: 100 multiplied by each factor in turn, cut toward zero after each.
int Radius(std::initializer_list<double> factors) {
    // Cutting after each step makes the order and number of factors matter: 1.25 three times gives
    // 125, then 156 (from 156.25), then 195.
    long double r = 100;
    for (double f : factors) r = std::trunc(r * static_cast<long double>(f));
    return static_cast<int>(r);
}

// The point at a whole-degree angle and a radius. The angle is formed in
// extended precision and stored as a double; sine, cosine and the product
// with the radius stay extended before the cut, which decides exact halves
// (the hexagon's -49, the burst's -50).
s_Point<int> AtAngle(int degrees, int radius) {
    const long double inv180 = 1.0L / 180.0L;
    const double radians = static_cast<double>(static_cast<long double>(degrees) * static_cast<long double>(M_PI) * inv180);
    const long double a = radians;
    // Y grows downwards, so -90 degrees is the top: radius 100 gives (0, -100).
    return {static_cast<int>(std::cos(a) * radius), static_cast<int>(std::sin(a) * radius)};
}

// A figure whose points come from an angle and a radius per point.
struct ComputedFigure {
    int type;
    int n;
    // Receives the point's index and the point count, and returns whole degrees.
    int (*angle)(int i, int n);
    int (*radius)(int i);
    bool lobes;  // Bezier lobes; otherwise a closed polygon
};

// Starts at the top and goes clockwise on screen. The counts that use it in kComputed all divide
// 360, so no angle is cut.
int PolygonAngle(int i, int n) { return (i * 360) / n - 90; }
// Starts at the right. Multiplying before dividing keeps the error below one degree: with n = 16
// the angles run 0, 22, 45 and end at 337, where a step cut to 22 beforehand would end at 330.
int StarAngle(int i, int n) { return (i * 360) / n; }
// Ignores the count, which is there to fit the table's function pointer. Step times the row's n
// must be 360 for the ring to close evenly, as in 36 points of 10 degrees.
template <int Step>
int StepAngle(int i, int) {
    return i * Step;
}
bool Even(int i) { return i % 2 == 0; }

// The lambdas capture nothing, which lets them convert to plain function pointers. Where the
// radius alternates, the parity of the index decides between tip and notch: type 62 has its tips
// (110) at even points and its notches (55) at odd ones, while types 63 and 64 have them the other
// way round.
const ComputedFigure kComputed[] = {
    {30, 5, PolygonAngle, [](int) { return 100; }, false},
    {31, 6, PolygonAngle, [](int) { return 100; }, false},
    {32, 8, PolygonAngle, [](int) { return 100; }, false},
    {33, 12, PolygonAngle, [](int) { return 100; }, false},
    {40, 36, StepAngle<10>, [](int i) { return Even(i) ? Radius({1.3}) : 100; }, false},
    {41, 72, StepAngle<5>, [](int i) { return Even(i) ? Radius({1.3}) : 100; }, false},
    {42, 24, StepAngle<15>, [](int i) { return Even(i) ? Radius({1.6}) : 100; }, false},
    {43, 36, StepAngle<10>,
     [](int i) {
         if (!Even(i)) return 100;
         // Tested before the multiples of 4, which include these. Even points 0, 2, 4, 6 and 8 get
         // the radii 195, 125, 156, 125 and 195.
         if (i % 8 == 0) return Radius({1.25, 1.25, 1.25});
         return i % 4 == 0 ? Radius({1.25, 1.25}) : Radius({1.25});
     },
     false},
    {50, 18, StepAngle<20>, [](int i) { return Even(i) ? Radius({1.25}) : 100; }, true},
    {51, 24, StepAngle<15>, [](int i) { return Even(i) ? Radius({1.1}) : 100; }, true},
    {52, 24, StepAngle<15>,
     [](int i) { return !Even(i) ? 100 : i % 4 == 0 ? Radius({1.1, 1.1}) : Radius({1.1}); }, true},
    {53, 20, StepAngle<18>,
     [](int i) { return !Even(i) ? 100 : i % 4 == 0 ? Radius({1.3, 1.1}) : Radius({1.3}); }, true},
    {62, 10, PolygonAngle, [](int i) { return Even(i) ? Radius({1.1}) : Radius({1.1, 0.5}); }, false},
    {63, 12, StarAngle, [](int i) { return Even(i) ? Radius({1.1, 0.5}) : Radius({1.1}); }, false},
    {64, 16, StarAngle, [](int i) { return Even(i) ? Radius({1.1, 0.5}) : Radius({1.1}); }, false},
};

// The ruler: a frame and 20 ticks hanging from the top edge, the long ones at
// every fifth tick. The centre is the lower end of the long tick at x = 0.
void BuildRuler(Builder& b) {
    // The frame takes numbers 0 to 3, so the ticks begin at 4.
    b.Points({{-100, -100}, {100, -100}, {100, 100}, {-100, 100}});
    const int spacing = 200 / 20;
    for (int i = 0; i < 20; ++i) {
        // The ticks run from x = -100 to x = 90 in steps of 10; the frame's own edge stands at x =
        // 100.
        b.Point(-100 + spacing * i, -100);
        // The long ones are i = 0, 5, 10 and 15, at x = -100, -50, 0 and 50.
        b.Point(-100 + spacing * i, i % 5 == 0 ? 0 : -20);
    }
    b.Curve(0, 0);
    b.Segments("L0-1 L1-2 L2-3 L3-0");
    // Tick i joins its upper point 4 + 2i to its lower point 5 + 2i; the last pair is 42 and 43.
    for (int i = 0; i < 20; ++i) b.Segment(0, {4 + 2 * i, 5 + 2 * i});
}

// Returns false, with nothing added to the record, when the type is in neither table and is not
// the ruler.
bool Build(Builder& b, int type) {
    if (type == 100) {
        BuildRuler(b);
        return true;
    }
    for (const FixedFigure& f : kFixed)
        if (f.type == type) {
            b.Points(f.points);
            b.Curve(f.centre.x, f.centre.y);
            b.Segments(f.segments);
            return true;
        }
    for (const ComputedFigure& f : kComputed)
        if (f.type == type) {
            for (int i = 0; i < f.n; ++i) {
                const s_Point<int> p = AtAngle(f.angle(i, f.n), f.radius(i));
                b.Point(p.x, p.y);
            }
            // Computed rings surround the origin, so it serves as the fill seed for all of them.
            b.Curve(0, 0);
            if (f.lobes)
                b.Lobes();
            else
                b.Polygon();
            return true;
        }
    return false;
}

}  // namespace

// Looks only at kShapeTypes, while Build searches its own tables, so a new type has to be entered
// in both places.
bool IsShapeType(int type) { return std::find(kShapeTypes.begin(), kShapeTypes.end(), type) != kShapeTypes.end(); }

void BuildShapeOutline(s_MireloForme& shape, int type) {
    // Deletes the old points and curves, so pointers into the previous outline are invalid from
    // here on.
    shape.FreeShapes();
    Builder builder(shape);
    if (!Build(builder, type)) return;
    // Separate objects in the same order, so changing an outline point leaves its original alone.
    // The segments refer to the outline points and not to these.
    for (const s_Point<int>* p : *shape.points) {
        auto copy = std::make_unique<s_Point<int>>(*p);
        shape.originalPoints->Append(copy.get());
        copy.release();
    }
}
