#pragma once
// Bezier curve through integer control points, clamped into the surface.
#include <cstdint>
#include <memory>

#include "imaging/core/List.h"
#include "imaging/core/Point.h"
#include "imaging/core/RowStoreRef.h"

class cBezierCurva {
public:
    cBezierCurva(int width, int height, RowStoreRef rows, uint8_t depth);
    ~cBezierCurva();
    cBezierCurva(const cBezierCurva&) = delete;
    cBezierCurva& operator=(const cBezierCurva&) = delete;

    void AddPoint(int x, int y);
    // Deletes every point and leaves the list empty.
    void Clear();
    // The curve at t (0 ... 1), each coordinate cut toward zero and held inside
    // the surface; (0, 0) without points.
    s_Point<int> PointAt(double t) const;

    // 1 x 2 x ... x n (1 for n <= 0), in double.
    static double Factorial(int n);
    // 1 when the exponent is 0 (so 0 to the power 0 is 1).
    static double Power(double base, int exponent);
    // n over k, built multiplicatively so that it stays exact for long curves.
    static double Binomial(int n, int k);
    static double Bernstein(int i, int n, double t);

    int width;
    int height;
    RowStoreRef rows;
    uint8_t depth;
    std::unique_ptr<cList<s_Point<int>*>> points;
};
