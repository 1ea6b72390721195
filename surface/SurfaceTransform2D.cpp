/*
 * Rasterizes a textured quadrilateral one destination row at a time. Transform places the corners,
 * WalkEdge enters the edge crossings of both triangles into one table of spans, and the filler
 * picked by mode draws each row of the recorded range. Positions are stepped as 16.16 fixed point
 * held in 64 bits. The span methods read source_, which Transform sets first and clears at the
 * end, so they work only within such a call; the weight table is kept until the opacity changes.
 */
#include "surface/SurfaceTransform2D.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "imaging/core/SurfaceData.h"

namespace {

// Positions far outside any raster are held here, so that the 16.16 walk in
// 64 bits can neither overflow nor loop for long.
constexpr double kPositionLimit = 16777216.0;  // 2^24 pixels

// Rounds toward zero, so 2.7 gives 2 and -2.7 gives -2. NaN and huge values are dealt with before
// the cast, because converting a double that does not fit the integer type is undefined.
int64_t Trunc(double v) {
    if (!(v == v)) return 0;  // NaN
    return static_cast<int64_t>(std::clamp(v, -kPositionLimit, kPositionLimit));
}

constexpr int64_t kOne = 65536;  // 1.0 in 16.16

// Source index reduced to 0 ... size - 1 (positions outside repeat the source).
inline int Wrap(int64_t i, int size) {
    // A negative i turns into a huge unsigned value, so one comparison rejects both sides. The
    // remainder takes the sign of i: for size 5, -1 gives -1 and becomes 4.
    if (static_cast<uint64_t>(i) < static_cast<uint64_t>(size)) return static_cast<int>(i);
    const int64_t r = i % size;
    return static_cast<int>(r < 0 ? r + size : r);
}

// Modes whose target is applied to the alpha channel too.
constexpr bool BlendsAlpha(int m) { return m <= 3 || m == 20 || m == 21; }

}  // namespace

void CSurfaceTransform2D::WalkEdge(const CSurfaceData* destination, s_TransformVertex a, s_TransformVertex b,
                                   std::vector<s_TransformSpan>& spans) {
    int64_t ya = Trunc(a.y), yb = Trunc(b.y);
    // rows would be 0 below and is a divisor. The ends of a level edge are left to the edges that
    // meet it.
    if (ya == yb) return;
    if (b.y < a.y) {
        std::swap(a, b);
        ya = Trunc(a.y);
        yb = Trunc(b.y);
    }
    const int64_t rows = yb - ya;
    int64_t X = Trunc(a.x) * kOne, U = Trunc(a.u) * kOne, V = Trunc(a.v) * kOne;
    // Step per row: from (0, 0) to (10, 4) dX is 163840, or 2.5, and rows 0 to 4 get x 0, 2, 5, 7
    // and 10.
    const int64_t dX = Trunc(b.x - a.x) * kOne / rows;
    const int64_t dU = Trunc(static_cast<double>(b.u) - a.u) * kOne / rows;
    const int64_t dV = Trunc(static_cast<double>(b.v) - a.v) * kOne / rows;
    // Jumps over the rows above the raster in one go: from ya = -3 each value advances by three
    // steps. -ya is at most rows here, so the product stays within the length of the edge.
    if (ya < 0 && yb >= 0) {
        X += -ya * dX;
        U += -ya * dU;
        V += -ya * dV;
        ya = 0;
    } else if (ya < 0) {
        ya = 0;  // wholly above: no row to walk
        yb = std::min<int64_t>(yb, -1);
    }
    const int height = destination->GetHeight();
    const int64_t last = std::min<int64_t>(yb, height - 1);
    for (int64_t r = ya; r <= last; ++r, X += dX, U += dU, V += dV) {
        if (r < 0) continue;
        const auto x = static_cast<int32_t>(X >> 16), u = static_cast<int32_t>(U >> 16),
                   v = static_cast<int32_t>(V >> 16);
        s_TransformSpan& e = spans[static_cast<size_t>(r)];
        if (e.IsEmpty()) {
            e.xLeft = e.xRight = x;
            e.uLeft = e.uRight = u;
            e.vLeft = e.vRight = v;
        } else if (x < e.xLeft) {
            e.xLeft = x;
            e.uLeft = u;
            e.vLeft = v;
        } else if (x > e.xRight) {
            e.xRight = x;
            e.uRight = u;
            e.vRight = v;
        }
    }
    minRow_ = static_cast<int>(std::clamp<int64_t>(std::min<int64_t>(minRow_, ya), -100000000, 100000000));
    maxRow_ = static_cast<int>(std::clamp<int64_t>(std::max<int64_t>(maxRow_, yb), -100000000, 100000000));
}

template <int M>
void CSurfaceTransform2D::FillSpan(CSurfaceData* destination, int row, const s_TransformSpan& span, int opacity) {
    const int64_t n = static_cast<int64_t>(span.xRight) - span.xLeft;
    // n is the divisor of the steps below, so a row whose crossings share one x draws nothing.
    if (span.IsEmpty() || n <= 0) return;
    const CSurfaceData* src = *source_;
    // With x from 0 to 3 and u from 0 to 9 the step is 3.0, and the four pixels read u 0, 3, 6 and
    // 9.
    const int64_t dU = (static_cast<int64_t>(span.uRight) - span.uLeft) * kOne / n;
    const int64_t dV = (static_cast<int64_t>(span.vRight) - span.vLeft) * kOne / n;
    int64_t U = static_cast<int64_t>(span.uLeft) * kOne, V = static_cast<int64_t>(span.vLeft) * kOne;
    const int o = blend::ClampOpacity(opacity);
    if (o != weightsOpacity_) {
        weights_ = blend::WeightTable(o);
        weightsOpacity_ = o;
    }
    const int W = destination->GetWidth();
    int64_t xl = span.xLeft, xr = span.xRight;
    // Clipping on the left must move the source position too, or the picture would slide with the
    // edge of the raster.
    if (xl < 0) {
        U += -xl * dU;
        V += -xl * dV;
        xl = 0;
    } else if (xl > W - 1) {
        return;
    }
    if (xr < 0) return;
    if (xr > W - 1) xr = W - 1;

    const int sw = src->GetWidth(), sh = src->GetHeight();
    const uint8_t* curve = blend::InterpolationCurve().data();
    const uint8_t* wt = weights_.data();
    uint8_t* d = destination->PixelPtr(static_cast<int>(xl), row);
    for (int64_t x = xl; x <= xr; ++x, d += 4, U += dU, V += dV) {
        const uint8_t* s = src->PixelPtr(Wrap(U >> 16, sw), Wrap(V >> 16, sh));
        const int a = wt[s[3]];
        if (a == 0) continue;
        for (int c = 0; c < 3; ++c) d[c] = blend::Mix(d[c], blend::Target<M>(s[c], d[c], curve), a);
        if constexpr (BlendsAlpha(M)) d[3] = blend::Mix(d[3], blend::Target<M>(s[3], d[3], curve), a);
    }
}

#define MIRELO_DEFINE_SPAN(id, name)                                                                      \
    void CSurfaceTransform2D::Span##name(CSurfaceData* destination, int row, const s_TransformSpan& span, \
                                         int opacity) {                                                   \
        FillSpan<id>(destination, row, span, opacity);                                                    \
    }
MIRELO_BLEND_MODES(MIRELO_DEFINE_SPAN)
#undef MIRELO_DEFINE_SPAN

CSurfaceData* CSurfaceTransform2D::Transform(CSurfaceData** source, const int* corners, const float* sourceCorners,
                                             int offsetX, int offsetY, uint8_t mode, int opacity,
                                             CSurfaceData** destination, double scale) {
    CSurfaceData* dst = destination ? *destination : nullptr;
    if (!dst || dst->GetBytesPerPixel() != 4 || !source || !*source || !corners) return dst;
    CSurfaceData* src = *source;
    if (src->GetBytesPerPixel() != 4 || src->GetWidth() < 1 || src->GetHeight() < 1 || dst->GetWidth() < 1 ||
        dst->GetHeight() < 1)
        return dst;
    // Drawing a surface onto itself reads from a copy.
    std::unique_ptr<CSurfaceData> copy;
    if (src == dst) {
        copy.reset(src->Clone());
        src = copy.get();
    }

    minRow_ = 100000000;
    maxRow_ = -100000000;
    // Points at the local src, which may be the copy, hence the reset to null before returning.
    source_ = &src;
    const int height = dst->GetHeight();
    std::vector<s_TransformSpan> spans(2 * static_cast<size_t>(height) + 8);
    spans_ = &spans;

    static constexpr float kWhole[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const float* uv = sourceCorners ? sourceCorners : kWhole;
    // The offset is truncated alone, before the corner is added: offset 3 at scale 0.5 gives 1,
    // and corner 5 lands at 3.5.
    const double sx = static_cast<double>(Trunc(static_cast<double>(static_cast<long double>(offsetX) * scale)));
    const double sy = static_cast<double>(Trunc(static_cast<double>(static_cast<long double>(offsetY) * scale)));
    s_TransformVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].x = corners[2 * i] * scale + sx;
        v[i].y = corners[2 * i + 1] * scale + sy;
        // Fraction 1 means the last column: width 100 gives 99, while 100 would wrap round to
        // column 0.
        v[i].u = static_cast<float>(src->GetWidth() - 1) * uv[2 * i];
        v[i].v = static_cast<float>(src->GetHeight() - 1) * uv[2 * i + 1];
    }
    static constexpr int kEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 2}, {2, 3}, {3, 0}};
    for (const auto& e : kEdges) WalkEdge(dst, v[e[0]], v[e[1]], spans);

    // A quadrilateral wholly above or below the raster still leaves one row in range, but its span
    // is empty and FillSpan returns.
    minRow_ = std::clamp(minRow_, 0, height - 1);
    maxRow_ = std::clamp(maxRow_, 0, height - 1);

    // Indexed by mode, so the macro list has to run in id order.
    static constexpr SpanFiller kFillers[blend::kModeCount] = {
#define MIRELO_SPAN_ENTRY(id, name) &CSurfaceTransform2D::Span##name,
        MIRELO_BLEND_MODES(MIRELO_SPAN_ENTRY)
#undef MIRELO_SPAN_ENTRY
    };
    filler_ = mode < blend::kModeCount ? kFillers[mode] : &CSurfaceTransform2D::SpanNormal;
    for (int r = minRow_; r <= maxRow_; ++r) (this->*filler_)(dst, r, spans[static_cast<size_t>(r)], opacity);

    spans_ = nullptr;
    source_ = nullptr;
    return dst;
}
