#pragma once
// Point and line records held by the point and line lists.

template <typename T>
struct s_Point {
    T x{};
    T y{};
    bool operator==(const s_Point&) const = default;
};

template <typename T>
struct s_Line2D {
    T x1{};
    T y1{};
    T x2{};
    T y2{};
    bool operator==(const s_Line2D&) const = default;
};
