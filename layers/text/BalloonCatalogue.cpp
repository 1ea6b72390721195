#include "layers/text/BalloonCatalogue.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Appends points, curves and segments to a balloon's outline.
class Builder {
public:
    explicit Builder(s_MireloBalloon& balloon) : balloon_(balloon) {}

    void Points(std::initializer_list<s_Point<int>> list) {
        for (const s_Point<int>& p : list) Point(p.x, p.y);
    }
    void Point(int x, int y) {
        auto p = std::make_unique<s_Point<int>>(s_Point<int>{x, y});
        balloon_.points->Append(p.get());
        points_.push_back(p.release());
    }
    void Curve(int cx, int cy) {
        auto c = std::make_unique<s_Shape>();
        c->centre = {cx, cy};
        balloon_.shapes->Append(c.get());
        curve_ = c.release();
    }
    // Segments as "L0-1 B2-3-4", the numbers counted from the first point of
    // `base`: L a line, B a Bezier curve.
    void Segments(const char* text, size_t base = 0) {
        for (const char* c = text; *c;) {
            if (*c == ' ') {
                ++c;
                continue;
            }
            auto s = std::make_unique<s_BezierLines>();
            s->type = *c++ == 'B' ? 1 : 0;
            size_t k = 0;
            do {
                if (*c == '-') ++c;
                size_t n = 0;
                while (*c >= '0' && *c <= '9') n = n * 10 + static_cast<size_t>(*c++ - '0');
                if (k < s->points.size()) s->points[k++] = points_[base + n];
            } while (*c == '-');
            curve_->lines->Append(s.get());
            s.release();
        }
    }
    size_t Count() const { return points_.size(); }

private:
    s_MireloBalloon& balloon_;
    std::vector<s_Point<int>*> points_;
    s_Shape* curve_ = nullptr;
};

// The body's box: left and top -100, right and bottom 100.
constexpr int kLeft = -100, kTop = -100, kRight = 100, kBottom = 100;
constexpr int kWidth = kRight - kLeft, kHeight = kBottom - kTop;

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

void BoxBalloon(Builder& b, int variant) {
    const int six = kWidth / 6;  // 33
    b.Curve(0, 0);
    switch (variant) {
    case 0:
        b.Points({{kLeft, kTop}, {kRight, kTop}, {kRight, kBottom}, {six, kBottom}, {six, kBottom + 70}, {0, kBottom},
                  {kLeft, kBottom}});
        b.Segments("L0-1 L1-2 L2-3 L3-4 L4-5 L5-6 L6-0");
        break;
    case 1:
        b.Points({{kLeft, kTop}, {kRight, kTop}, {kRight, kBottom}, {kRight + six, kBottom + 70},
                  {kRight - six, kBottom}, {kLeft, kBottom}});
        b.Segments("L0-1 L1-2 L2-3 L3-4 L4-5 L5-0");
        break;
    default:
        b.Points({{kLeft, kTop}, {kRight, kTop}, {kRight, -six}, {kRight + 70, 0}, {kRight, six}, {kRight, kBottom},
                  {kLeft, kBottom}});
        b.Segments("L0-1 L1-2 L2-3 L3-4 L4-5 L5-6 L6-0");
        break;
    }
}

// Corners are curves from a sixth before the corner, through it, to a sixth
// after it. The even family uses the mean of the two sixths and centres the
// base of the right-edge tail; in the square box both sixths are 33.
void RoundedBalloon(Builder& b, int variant, bool even) {
    const int sixW = kWidth / 6, sixH = kHeight / 6;
    const int sx = even ? (sixW + sixH) / 2 : sixW, sy = even ? (sixW + sixH) / 2 : sixH;
    const int l = kLeft + sx, r = kRight - sx, t = kTop + sy, bo = kBottom - sy;  // -67, 67, -67, 67
    b.Curve(0, 0);
    switch (variant) {
    case 0:
        b.Points({{kLeft, kTop}, {l, kTop}, {r, kTop}, {kRight, kTop}, {kRight, t}, {kRight, bo}, {kRight, kBottom},
                  {r, kBottom}, {sx + 1, kBottom}, {r, kBottom + 70}, {1, kBottom}, {l, kBottom}, {kLeft, kBottom},
                  {kLeft, bo}, {kLeft, t}});
        b.Segments("L1-2 B2-3-4 L4-5 B5-6-7 L7-8 L8-9 L9-10 L10-11 B11-12-13 L13-14 B14-0-1");
        break;
    case 1:
        b.Points({{kLeft, kTop}, {l, kTop}, {r, kTop}, {kRight, kTop}, {kRight, t}, {kRight, bo},
                  {kRight + 70, kBottom + 70}, {r, kBottom}, {l, kBottom}, {kLeft, kBottom}, {kLeft, bo}, {kLeft, t}});
        b.Segments("L1-2 B2-3-4 L4-5 L5-6 L6-7 L7-8 B8-9-10 L10-11 B11-0-1");
        break;
    default: {
        // The tail's base on the right edge; the even family's is centred, half a sixth to each side.
        const int baseTop = even ? -(sy / 2) : -32, baseBottom = even ? sy / 2 : 34;
        b.Points({{kLeft, kTop}, {l, kTop}, {r, kTop}, {kRight, kTop}, {kRight, t}, {kRight, baseTop},
                  {kRight + 70, bo}, {kRight, baseBottom}, {kRight, bo}, {kRight, kBottom}, {r, kBottom}, {l, kBottom},
                  {kLeft, kBottom}, {kLeft, bo}, {kLeft, t}});
        b.Segments("L1-2 B2-3-4 L4-5 L5-6 L6-7 L7-8 B8-9-10 L10-11 B11-12-13 L13-14 B14-0-1");
        break;
    }
    }
}

// A 36-point star: spikes of 130 at the even points, the body's circle of 100
// at the odd ones, the tail spike lengthened to 208.
void BurstBalloon(Builder& b, int variant) {
    const int tail = variant == 0 ? 6 : variant == 1 ? 4 : 0;
    b.Curve(0, 0);
    for (int i = 0; i < 36; ++i) {
        const double angle = (10 * i) * 3.141592653589793 * (1.0 / 180);
        int rx = kWidth / 2, ry = kHeight / 2;
        if (i % 2 == 0) rx = Trunc(rx * 1.3), ry = Trunc(ry * 1.3);
        if (i == tail) rx = Trunc(rx * 1.6), ry = Trunc(ry * 1.6);
        b.Point(Trunc(std::cos(angle) * rx), Trunc(std::sin(angle) * ry));
    }
    for (int i = 0; i < 36; ++i) {
        const std::string seg = "L" + std::to_string(i) + "-" + std::to_string((i + 1) % 36);
        b.Segments(seg.c_str());
    }
}

// Four quarter arcs over eight points: the corners and edge midpoints of a box.
void Oval(Builder& b, int left, int top, int right, int bottom, int cx, int cy) {
    const size_t base = b.Count();
    const int mx = left + (right - left) / 2, my = top + (bottom - top) / 2;
    b.Points({{left, top}, {mx, top}, {right, top}, {right, my}, {right, bottom}, {mx, bottom}, {left, bottom},
              {left, my}});
    b.Curve(cx, cy);
    b.Segments("B1-2-3 B3-4-5 B5-6-7 B7-0-1", base);
}

double Distance(s_Point<int> a, s_Point<int> b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The body oval and three bubbles toward the lower right, each a shape of its own.
void ThoughtBalloon(Builder& b) {
    Oval(b, kLeft, kTop, kRight, kBottom, 0, 0);
    const int radius = Trunc(std::sqrt(double{kWidth} * kWidth + double{kHeight} * kHeight));  // 282
    const double a = 40 * 3.141592653589793 / 180;  // 0.6981317007977318
    auto centre = [&](double r) { return s_Point<int>{Trunc(std::cos(a) * r), Trunc(std::sin(a) * r)}; };
    const s_Point<int> c3 = centre(radius), c2 = centre(radius * 0.85), c1 = centre(radius * 0.6);
    const int s1 = Trunc(0.5 * Distance(c1, c2)), s2 = Trunc(0.5 * Distance(c2, c3)), s3 = Trunc(Distance(c3, c2) / 3);
    const float q = static_cast<float>(kWidth) / static_cast<float>(kHeight);
    for (const auto& [c, s] : {std::pair{c1, s1}, std::pair{c2, s2}, std::pair{c3, s3}})
        Oval(b, c.x - s, Trunc(c.y - s / q), c.x + s, Trunc(c.y + s / q), c.x, c.y);
}

// The oval with a short tail pointing straight down.
void OvalBalloon(Builder& b) {
    b.Points({{kLeft, kTop}, {0, kTop}, {kRight, kTop}, {kRight, 0}, {kRight, kBottom}, {33, kBottom}, {10, kBottom},
              {0, 133}, {-10, kBottom}, {-33, kBottom}, {kLeft, kBottom}, {kLeft, 0}});
    b.Curve(0, 0);
    b.Segments("B1-2-3 B3-4-5-6-7 B7-8-9-10-11 B11-0-1");
}

}  // namespace

void BuildBalloonOutline(s_MireloBalloon& balloon, int type) {
    balloon.FreeShapes();
    balloon.type = type;
    Builder b(balloon);
    switch (type) {
    case 0: case 1: case 2: BoxBalloon(b, type); break;
    case 10: case 11: case 12: RoundedBalloon(b, type - 10, false); break;
    case 20: case 21: case 22: RoundedBalloon(b, type - 20, true); break;
    case 30: case 31: case 32: BurstBalloon(b, type - 30); break;
    case 50: ThoughtBalloon(b); break;
    default: OvalBalloon(b); break;
    }
    for (const s_Point<int>* p : *balloon.points) balloon.basePoints->Append(new s_Point<int>(*p));
    if (balloon.mirror) {
        for (s_Point<int>* p : *balloon.points) p->x = -p->x;
        for (s_Shape* c : *balloon.shapes) c->centre.x = -c->centre.x;
    }
    if (balloon.flip) {
        for (s_Point<int>* p : *balloon.points) p->y = -p->y;
        for (s_Shape* c : *balloon.shapes) c->centre.y = -c->centre.y;
    }
}
