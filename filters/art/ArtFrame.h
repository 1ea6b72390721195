#pragma once
// What the artistic filters share: the run context of one Apply, pixel words,
// per-byte halving, the gradient operators on the red channel, shading by
// thresholds, a luma plane over the working rectangle and the window mode colour.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "imaging/core/ProgressBar.h"
#include "imaging/core/RowBands.h"
#include "imaging/core/SurfaceData.h"

namespace art {

inline constexpr uint32_t kWhite = 0x00FFFFFF;        // alpha 0
inline constexpr uint32_t kWhiteOpaque = 0xFFFFFFFF;  // all four bytes 255
inline constexpr uint32_t kBlack = 0;

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Per-byte halves and quarters (alpha included), as the filters mix words.
inline uint32_t Half(uint32_t w) { return (w >> 1) & 0x7F7F7F7F; }
inline uint32_t Quarter(uint32_t w) { return (w >> 2) & 0x3F3F3F3F; }
inline uint32_t Grey(uint32_t g) { return (g << 16) | (g << 8) | g; }

// One Apply: source, destination, values and the working rectangle
// (right and bottom exclusive). `valid` is false when the surfaces or values were missing.
struct Run {
    CSurfaceData* src = nullptr;
    CSurfaceData* dst = nullptr;
    int value[8] = {};
    int left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
    CProgressBar* progress = nullptr;
    bool valid = false;

    // Reports row `done` of `total`; on Esc marks the destination aborted and answers true.
    bool Cancelled(int done, int total) const {
        if (progress && progress->Step(done, total) == 1) {
            dst->aborted = 1;
            return true;
        }
        return false;
    }
    // Rows y0 ... y1 - 1 in bands on the worker threads, body(b0, b1) taking its
    // rows in order; on one thread the bar is stepped before each row as
    // Cancelled(y - top + shift, height) steps it. Each row must write only itself
    // and read nothing another row writes. False (destination aborted) on Esc.
    template <class Body>
    bool InBands(int y0, int y1, int shift, Body&& body) const {
        const bool done = bands::Run(progress, y0, y1, y0 - top + shift, height, std::forward<Body>(body),
                                     bands::Split(static_cast<long long>(width) * height));
        if (!done) dst->aborted = 1;
        return done;
    }
    bool Empty() const { return width <= 0 || height <= 0; }
    // Too small for a 3 x 3 neighbourhood and its border rows and columns.
    bool Thin() const { return width < 3 || height < 3; }

    uint8_t* S(int x, int y) const { return src->PixelPtr(x, y); }
    // Rows y - 1, y, y + 1 of the source and row y of the destination, from the left edge.
    struct Rows {
        const uint8_t *up, *cen, *low;
        uint8_t* d;
    };
    Rows RowsAt(int y) const { return {S(left, y - 1), S(left, y), S(left, y + 1), D(left, y)}; }
    uint8_t* D(int x, int y) const { return dst->PixelPtr(x, y); }

    // Writes one word over the rectangle's width in row y of the destination.
    void FillRow(int y, uint32_t w) const {
        uint8_t* d = D(left, y);
        for (int x = 0; x < width; ++x) Store32(d + 4 * x, w);
    }
    // Copies destination row `from` onto row `to` over the rectangle's width.
    void CopyDstRow(int from, int to) const { std::memmove(D(left, to), D(left, from), 4 * static_cast<size_t>(width)); }
    // The source inside the rectangle, copied into the destination.
    void CopySource() const {
        for (int y = top; y < bottom; ++y) std::memmove(D(left, y), S(left, y), 4 * static_cast<size_t>(width));
    }
};

// The source as a filter reads it while writing the destination: a copy of it
// when the two are one surface.
struct SourceView {
    std::unique_ptr<CSurfaceData> copy;
    const CSurfaceData* s;
    explicit SourceView(const Run& r) : copy(r.src == r.dst ? r.src->Clone() : nullptr), s(copy ? copy.get() : r.src) {}
};

// A 3 x 3 neighbourhood of one byte channel (red by default), rows U, C, L, columns 0, 1, 2.
struct Neighbourhood {
    int u0, u1, u2, c0, c1, c2, l0, l1, l2;
};
inline Neighbourhood Around(const uint8_t* up, const uint8_t* cen, const uint8_t* low, int channel = 2) {
    return {up[channel - 4], up[channel], up[channel + 4], cen[channel - 4], cen[channel],
            cen[channel + 4], low[channel - 4], low[channel], low[channel + 4]};
}

// The ink gradient and the Prewitt pair: sums of three, divided by 3 toward zero.
inline int PrewittMagnitude(const Neighbourhood& n) {
    const int gv = (n.l0 + n.l1 + n.l2 - n.u0 - n.u1 - n.u2) / 3;
    const int gh = (n.u0 + n.c0 + n.l0 - n.u2 - n.c2 - n.l2) / 3;
    return static_cast<int>(std::sqrt(static_cast<double>(gv * gv + gh * gh)));
}

// Isotropic pair with the single-precision sqrt(2).
inline int IsotropicMagnitude(const Neighbourhood& n) {
    const float s = 1.41421356237309504880f;
    const int gx = static_cast<int>(s * n.u1 + n.u0 + n.u2 - n.l0 - s * n.l1 - n.l2);
    const int gy = static_cast<int>(n.u2 - n.u0 - s * n.c0 + s * n.c2 - n.l0 + n.l2);
    return static_cast<int>(std::sqrt(static_cast<double>(gx * gx + gy * gy)));
}

inline int LaplacianMagnitude(const Neighbourhood& n) {
    const int f = 4 * n.c1 - n.u1 - n.c0 - n.c2 - n.l1;
    return static_cast<int>(std::sqrt(2.0 * f * f));
}

inline int KirschMagnitude(const Neighbourhood& n) {
    const int ge = 5 * (n.u2 + n.c2 + n.l2) - 3 * (n.u0 + n.u1 + n.c0 + n.l0 + n.l1);
    const int gn = 5 * (n.u0 + n.u1 + n.u2) - 3 * (n.c0 + n.c2 + n.l0 + n.l1 + n.l2);
    return static_cast<int>(std::sqrt(static_cast<double>(ge * ge + gn * gn)));
}

// Five thresholds t_i = v * i + k, kept as bytes.
struct Thresholds {
    uint8_t t[5];
    Thresholds(int v, int k) {
        for (int i = 0; i < 5; ++i) t[i] = static_cast<uint8_t>(v * i + k);
    }
    // The first of t4, t3, t2, t1, t0 that m exceeds picks shade[0..4]; none gives shade[5].
    template <typename T>
    T Shade(int m, const T (&shade)[6]) const {
        for (int i = 4; i >= 0; --i)
            if (m > t[i]) return shade[4 - i];
        return shade[5];
    }
};

// Luma (77 R + 150 G + 29 B) >> 8 of a surface over a rectangle, addressed in surface coordinates.
class LumaPlane {
public:
    LumaPlane(const CSurfaceData& s, int left, int top, int right, int bottom);
    uint8_t* Row(int y) { return data_.data() + static_cast<size_t>(y - top_) * w_ - left_; }
    const uint8_t* Row(int y) const { return data_.data() + static_cast<size_t>(y - top_) * w_ - left_; }
    uint8_t& At(int x, int y) { return Row(y)[x]; }

private:
    int left_, top_, w_;
    std::vector<uint8_t> data_;
};

// Edge gradient of the luma plane at (x, y), a quarter of the Sobel sums.
struct LumaEdge {
    int gx, gy, m;
};
inline LumaEdge LumaGradient(const LumaPlane& l, int x, int y) {
    const uint8_t* u = l.Row(y - 1);
    const uint8_t* c = l.Row(y);
    const uint8_t* d = l.Row(y + 1);
    const int gx = (u[x + 1] + 2 * c[x + 1] + d[x + 1] - u[x - 1] - 2 * c[x - 1] - d[x - 1]) / 4;
    const int gy = (u[x - 1] + 2 * u[x] + u[x + 1] - d[x - 1] - 2 * d[x] - d[x + 1]) / 4;
    return {gx, gy, static_cast<int>(std::sqrt(static_cast<double>(gx * gx + gy * gy)))};
}

// The mode colour of a window: every pixel's luma is counted, row by row from the
// top and each row from the left; the pixel at which a count first rises above the
// largest so far gives the colour (all four bytes). That pixel is the last occurrence
// of a most frequent luma, the one whose last occurrence comes first, so the window
// slides along a row with running counts and only that search walks it.
class ModeWindow {
public:
    // Pixels and luma over the same rectangle; `maxArea` bounds the window's pixel count.
    ModeWindow(const LumaPlane& luma, const CSurfaceData& pixels, int maxArea);
    // Starts a row with window rows y0 ... y1 - 1 and no columns.
    void StartRow(int y0, int y1);
    // Moves the columns to x0 ... x1 - 1 (neither may go back) and answers the mode
    // colour, or `colour` for an empty window.
    uint32_t Colour(int x0, int x1, uint32_t colour);

private:
    void Add(int x);
    void Remove(int x);

    const LumaPlane& luma_;
    const CSurfaceData& pixels_;
    int y0_ = 0, y1_ = 0, x0_ = 0, x1_ = 0;
    int largest_ = 0;
    uint16_t count_[256] = {};
    uint32_t seen_[256] = {};
    uint32_t stamp_ = 0;
    std::vector<int> valuesWithCount_;  // how many lumas have each count
};

}  // namespace art
