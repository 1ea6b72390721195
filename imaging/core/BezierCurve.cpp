/*
 * Evaluates a Bezier curve directly from its Bernstein weights. AddPoint collects control points
 * that the object owns; PointAt then walks them in the order they were added, sums each one
 * weighted by Bernstein, and holds the result inside the surface. Adding a point raises the degree
 * by one and so changes the whole curve.
 */
#include "imaging/core/BezierCurve.h"

#include <cmath>

cBezierCurva::cBezierCurva(int width, int height, RowStoreRef rows, uint8_t depth)
    : width(width), height(height), rows(rows), depth(depth), points(std::make_unique<cList<s_Point<int>*>>()) {}

cBezierCurva::~cBezierCurva() { Clear(); }

void cBezierCurva::AddPoint(int x, int y) { points->Append(new s_Point<int>{x, y}); }

void cBezierCurva::Clear() {
    for (s_Point<int>* p : *points) delete p;
    points->Clear();
}

double cBezierCurva::Factorial(int n) {
    double f = 1;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
}

double cBezierCurva::Power(double base, int exponent) { return exponent == 0 ? 1.0 : std::pow(base, exponent); }

double cBezierCurva::Binomial(int n, int k) {
    if (k < 0 || k > n) return 0;
    // By symmetry the shorter product is used: 5 over 3 becomes 5 over 2, giving 1 * 4 / 1 = 4,
    // then 4 * 5 / 2 = 10.
    if (k > n - k) k = n - k;
    double c = 1;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
}

double cBezierCurva::Bernstein(int i, int n, double t) { return Power(t, i) * Binomial(n, i) * Power(1 - t, n - i); }

namespace {
// Cut toward zero, then 0 when negative and limit - 1 when at or past the limit.
int Clamped(double v, int limit) {
    // The negated test also catches NaN, whose cast to int would be undefined.
    if (!(v >= 0)) return 0;  // negative or not a number
    if (v >= limit) return limit - 1;
    return static_cast<int>(v);
}
}  // namespace

s_Point<int> cBezierCurva::PointAt(double t) const {
    const int n = points->Count();
    if (n == 0) return {0, 0};
    double sx = 0, sy = 0;
    int i = 0;
    for (const s_Point<int>* p : *points) {
        // With n points the degree is n - 1: three points at t = 0.5 weigh 0.25, 0.5 and 0.25.
        const double w = Bernstein(i++, n - 1, t);
        sx += w * p->x;
        sy += w * p->y;
    }
    return {Clamped(sx, width), Clamped(sy, height)};
}
