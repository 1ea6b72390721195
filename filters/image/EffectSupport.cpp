/*
 * Copies an image with its alpha cleared, then lays round, shaded lenses over it. LensFits tests a
 * spot against a mask of pixels already covered, and PaintLens sets that mask, so a later test
 * sees earlier lenses. LensShade turns a pixel's distance and angle into a brightness offset for
 * PaintLens.
 */
#include "filters/image/EffectSupport.h"

namespace effects {
namespace {
struct Interval {
    double p, q;
    int shade;
};
struct Band {
    double factor;  // the band holds factor x r <= d (below the previous band's)
    Interval intervals[3];
    int count;
};
// Factors must stay in descending order, since the first one reached wins: d = 8.5 with r = 10
// fails 9 and takes the 0.8 band, where a = -1 gives -40.
constexpr Band kBands[] = {
    {0.9, {{-2.25, 0, -80}, {-2.5, -2.25, -40}, {0, 0.25, -40}}, 3},
    {0.8, {{-1.5, -0.75, -40}, {-0.75, 0.1, -30}, {-2.35, -1.5, -30}}, 3},
    {0.7, {{-2.0, -0.1, -20}, {1.9, 2.5, 60}}, 2},
    {0.6, {{-1.75, -0.5, -20}, {-0.25, 0, 20}, {-2.25, -2.0, 20}}, 3},
    {0.5, {{-0.5, -0.25, 30}, {-2.0, -1.75, 30}}, 2},
    {0.4, {{-1.75, -0.5, 40}}, 1},
    {0.3, {{-2.25, 0, 30}}, 1},
    {0.2, {{-1.75, -0.5, 20}}, 1},
};
}  // namespace

int LensShade(double d, int r, double a) {
    for (const Band& b : kBands) {
        if (d < b.factor * r) continue;
        for (int i = 0; i < b.count; ++i)
            if (b.intervals[i].p < a && a <= b.intervals[i].q) return b.intervals[i].shade;
        // Stopping here keeps a smaller factor's intervals from shading a pixel of this band.
        return 0;
    }
    return 0;
}

void CopyColoursClearAlpha(const CSurfaceData* sp, CSurfaceData* dst) {
    const int w = sp->width, h = sp->height;
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = sp->RowPtr(y);
        uint8_t* o = dst->RowPtr(y);
        for (int x = 0; x < w; ++x, s += 4, o += 4) {
            std::memcpy(o, s, 3);
            o[3] = 0;
        }
    }
}

bool LensFits(const uint8_t* mask, int width, int height, int x, int y, int r) {
    for (int j = std::max(0, y - r); j <= std::min(height - 1, y + r); ++j)
        for (int i = std::max(0, x - r); i <= std::min(width - 1, x + r); ++i)
            if (mask[static_cast<size_t>(i) + static_cast<size_t>(width) * j]) return false;
    return true;
}

void PaintLens(const CSurfaceData* sp, CSurfaceData* dst, uint8_t* mask, int x, int y, int size, double s, double f) {
    const int r = size / 2;
    // An even size ends one pixel short: 10 gives offsets -5 to 4, 5 gives -2 to 2.
    for (int dy = -r; dy < size - r; ++dy)
        for (int dx = -r; dx < size - r; ++dx) {
            const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
            if (!(d <= r)) continue;
            const double a = dx != 0 ? std::atan2(static_cast<double>(dy), static_cast<double>(dx)) : 0.0;
            const double q = (std::exp(d / s) - 1) / f;
            const int sx = TruncInt(std::cos(a) * q) + x, sy = TruncInt(std::sin(a) * q) + y;
            const int tx = x + dx, ty = y + dy;
            if (!sp->IsInside(sx, sy) || !dst->IsInside(tx, ty)) continue;
            uint8_t* o = At(dst, tx, ty);
            // The fourth byte comes along too, so lens pixels get the source alpha back amid the
            // cleared surroundings.
            std::memcpy(o, At(sp, sx, sy), 4);
            mask[static_cast<size_t>(tx) + static_cast<size_t>(sp->width) * ty] = 1;
            const int b = LensShade(d, r, a);
            for (int c = 0; c < 3; ++c) o[c] = ClampByte(o[c] + b);
        }
}

}  // namespace effects
