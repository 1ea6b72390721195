/*
 * Checks the numbers of a project header or layer against fixed bounds and answers true or false
 * without changing them. LayerHolds and ProjectHolds combine small range tests; the drawn size of
 * a layer comes from its pixels and scales through DrawnSizeHolds. NaN and infinity fail the
 * floating-point tests.
 */
#include "classi/loadsave/ProjectLimits.h"

#include <cmath>

#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace project_limits {
namespace {

bool Coordinate(int v) { return v >= -kCoordinate && v <= kCoordinate; }
bool Point(const s_Point<int>& p) { return Coordinate(p.x) && Coordinate(p.y); }

bool Corners(const std::array<s_Point<int>, 4>& corners) {
    for (const auto& c : corners)
        if (!Point(c)) return false;
    return true;
}

// Texture coordinates are places on the layer's own pixels.
bool UV(const std::array<float, 8>& uv) {
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    for (float v : uv)
        if (!(v >= 0.0f && v <= 1.0f)) return false;
    return true;
}

bool Rect(const s_Rect6& r) {
    return Coordinate(r.left) && Coordinate(r.top) && Coordinate(r.right) && Coordinate(r.bottom) &&
           Coordinate(r.width) && Coordinate(r.height);
}

// Angles in degrees: any turn a user can give, far from where sin and float lose meaning.
bool Angle(double a) { return std::isfinite(a) && std::fabs(a) <= 1e6; }

bool Frame(const s_LayerFrame& f, const CSurfaceData* pixels) {
    if (!Point(f.position) || !Point(f.rotateCentre) || !Angle(f.angle)) return false;
    // The scales are tested even without pixels, when there is no drawn size to compute.
    if (!std::isfinite(f.scaleX) || !std::isfinite(f.scaleY)) return false;
    return !pixels || DrawnSizeHolds(pixels->GetWidth(), pixels->GetHeight(), f.scaleX, f.scaleY);
}

}  // namespace

bool DrawnSizeHolds(int w, int h, double scaleX, double scaleY) {
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || w < 0 || h < 0) return false;
    // Negative scales count by size: 40000 wide at -2.0 draws 80000, over kSide, and fails.
    const double dw = std::fabs(w * scaleX), dh = std::fabs(h * scaleY);
    return dw <= kSide && dh <= kSide && dw * dh <= static_cast<double>(kPixels);
}

bool SizeHolds(int w, int h) {
    // 0 x 100 passes, but 0 x 70000 fails because the other side is still held to kSide.
    if (w <= 0 || h <= 0) return w <= kSide && h <= kSide;  // an empty size builds nothing
    // The product is taken in 64 bits: 65535 x 65535 overflows an int. At 65535 wide, 4096 rows
    // fit kPixels and 4097 do not.
    return w <= kSide && h <= kSide && static_cast<uint64_t>(w) * static_cast<uint64_t>(h) <= kPixels;
}

bool LayerHolds(const s_MireloLayer& l) {
    const CSurfaceData* pixels = l.surface ? l.surface->GetData() : nullptr;
    // The suspended state is held to the same bounds as the current one, measured on the same
    // pixels.
    const s_LayerFrame now{l.position, l.scaleX, l.scaleY, l.rotateCentre, l.angle};
    return Frame(now, pixels) && Frame(l.suspendedFrame, pixels) && Corners(l.corners) &&
           Corners(l.suspendedCorners) && UV(l.uv) && UV(l.suspendedUV) && Rect(l.previewRect);
}

bool ProjectHolds(const s_MireloArtProject& p) {
    const int w = p.workWidth, h = p.workHeight;
    if (w < 1 || h < 1 || w > kSide || h > kSide) return false;
    if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kPixels) return false;
    // The page measures guides and prints: its sizes are coordinates too.
    for (int v : {p.width, p.height, p.bleed, p.workBleed})
        if (v < 0 || v > kCoordinate) return false;
    if (!std::isfinite(p.paperScale) || std::fabs(p.paperScale) > 1e6) return false;
    if (p.guides.list)
        for (const s_MireloGuidesItems* g : *p.guides.list)
            if (!Coordinate(g->position) || !std::isfinite(g->value) || std::fabs(g->value) > kCoordinate)
                return false;
    return true;
}

}  // namespace project_limits
