#pragma once
// Point, line and rectangle records held by the lists and kind records.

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

// Six ints: left, top, right, bottom, width, height (right and bottom excluded).
struct s_Rect6 {
    int left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
    bool operator==(const s_Rect6&) const = default;
};
