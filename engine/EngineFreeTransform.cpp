// Free transform: the frame a layer is drawn through while its kind carries
// 0x100. The commands here edit only the frame (corners, texture window,
// flip, mirror, scale, angle), never the pixels.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/MireloZUV.h"
#include "engine/TransformFrame.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {

using Corners = std::array<s_Point<int>, 4>;

// Pointer coordinates are taken within +-kFarPoint, frame sides up to
// kLongestSide and corners within +-kCornerLimit, so no sum or product below
// leaves the int range however far off the document the pointer goes.
constexpr int kFarPoint = 1 << 20;
constexpr int kLongestSide = 1 << 21;
constexpr int kCornerLimit = 1 << 22;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr float kEpsilon = 0.0001f;

int Trunc(long double v) {
    if (!(v == v)) return 0;
    constexpr long double lo = std::numeric_limits<int>::min() / 2, hi = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp(v, lo, hi));
}

bool AllZero(const Corners& p) {
    return std::all_of(p.begin(), p.end(), [](const s_Point<int>& c) { return c.x == 0 && c.y == 0; });
}

bool AllEqual(const Corners& p) { return p[1] == p[0] && p[2] == p[0] && p[3] == p[0]; }

// The layer's raster size; false without pixels.
bool RasterSize(const s_MireloLayer& layer, int& w, int& h) {
    if (!layer.surface || !layer.surface->GetData()) return false;
    w = layer.GetWidth();
    h = layer.GetHeight();
    return w > 0 && h > 0;
}

// trunc(side x scale), the frame's side before rotation, kept to 1 ... kLongestSide.
int FrameSide(int side, double scale) {
    return std::clamp(Trunc(static_cast<long double>(side) * scale), 1, kLongestSide);
}

int Side(int v) { return std::clamp(v, 1, kLongestSide); }

s_Point<int> Clamped(s_Point<int> p, int limit) {
    return {std::clamp(p.x, -limit, limit), std::clamp(p.y, -limit, limit)};
}

// (x, y) turned by a degrees (clockwise on screen) about the origin, truncated.
s_Point<int> Turn(long double x, long double y, double degrees) {
    const long double c = std::cos(degrees * kRadiansPerDegree), s = std::sin(degrees * kRadiansPerDegree);
    return {Trunc(x * c - y * s), Trunc(x * s + y * c)};
}

// q turned by a degrees about the midpoint of a and b, truncated.
s_Point<int> TurnAboutMidpoint(s_Point<int> q, s_Point<int> a, s_Point<int> b, double degrees) {
    const long double cx = (static_cast<long double>(a.x) + b.x) / 2, cy = (static_cast<long double>(a.y) + b.y) / 2;
    const long double c = std::cos(degrees * kRadiansPerDegree), s = std::sin(degrees * kRadiansPerDegree);
    const long double x = q.x - cx, y = q.y - cy;
    return {Trunc(cx + x * c - y * s), Trunc(cy + x * s + y * c)};
}

// The frame of w x h around m, turned by a about m.
Corners FrameAround(s_Point<int> m, int w, int h, double a) {
    const int x0 = m.x - w / 2, y0 = m.y - h / 2;
    const Corners upright{{{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}}};
    Corners turned;
    for (size_t i = 0; i < 4; ++i) {
        const s_Point<int> d = Turn(upright[i].x - m.x, upright[i].y - m.y, a);
        turned[i] = {m.x + d.x, m.y + d.y};
    }
    return turned;
}

// The distance from p to the line through a and b, to the foot of the perpendicular.
int DistanceToLine(s_Point<int> p, s_Point<int> a, s_Point<int> b) {
    const long double bx = b.x - a.x, by = b.y - a.y;
    const long double length2 = bx * bx + by * by;
    const long double k = length2 > 0 ? ((p.x - a.x) * bx + (p.y - a.y) * by) / length2 : 0;
    const long double fx = Trunc(a.x + k * bx), fy = Trunc(a.y + k * by);
    return Trunc(std::sqrt((fx - p.x) * (fx - p.x) + (fy - p.y) * (fy - p.y)));
}

// The screen direction from m to p, clockwise from straight up, in -90 ... 270.
double PointerAngle(s_Point<int> m, s_Point<int> p) {
    const double dx = static_cast<double>(m.x) - p.x, dy = static_cast<double>(p.y) - m.y;
    double v;
    if (dy == 0) {
        v = dx >= 0 ? 0 : 180;
    } else if (dx == 0) {
        v = dy >= 0 ? 270 : 90;
    } else {
        const double q = dy / std::sqrt(dx * dx + dy * dy);
        const double g = std::atan(std::sqrt(1 - q * q) / q) * 57.29577951308232;
        if (dx > 0) v = dy > 0 ? 270 + g : 90 + g;
        else v = dy < 0 ? 90 - g : 270 - g;
    }
    return v - 90;
}

float Unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

// far - size x (far - near) / before: the texture edge a crop drag moves, the far edge fixed.
float CropEdge(float far, float near, int size, int before) {
    return Unit(far - static_cast<float>(size) * (far - near) / static_cast<float>(std::max(before, 1)));
}

// Keeps the texture window [low, high] inside [0, 1] with its span.
void KeepInside(float& low, float& high, float span) {
    if (low < 0) {
        low = 0;
        high = span;
    }
    if (high > 1) {
        high = 1;
        low = 1 - span;
    }
}

// The four texture coordinates: s0 t0, s1 t1, s2 t2, s3 t3.
enum : size_t { S0 = 0, T0 = 1, S1 = 2, T1 = 3, S2 = 4, T2 = 5, S3 = 6, T3 = 7 };

}  // namespace

std::optional<s_Point<int>> FindFrameCentre(const Corners& p) {
    // Differences of two ints are formed wide: they need not fit an int.
    const auto f = [](int a, int b) { return static_cast<float>(static_cast<int64_t>(a) - b); };
    const auto w = [](int a, int b) { return static_cast<long double>(static_cast<int64_t>(a) - b); };
    const float d = f(p[3].y, p[1].y) * f(p[2].x, p[0].x) - f(p[3].x, p[1].x) * f(p[2].y, p[0].y);
    const float na = f(p[3].x, p[1].x) * f(p[0].y, p[1].y) - f(p[3].y, p[1].y) * f(p[0].x, p[1].x);
    const float nb = f(p[2].x, p[0].x) * f(p[0].y, p[1].y) - f(p[2].y, p[0].y) * f(p[0].x, p[1].x);
    if (std::fabs(d) < kEpsilon) {
        if (std::fabs(na) >= kEpsilon || std::fabs(nb) >= kEpsilon) return std::nullopt;
        if (p[0] == p[1] || p[0] == p[3]) return p[0];
        if (p[2] == p[3] || p[2] == p[1]) return p[2];
        return s_Point<int>{0, 0};
    }
    const float ua = na / d, ub = nb / d;
    if (ua < 0 || ua > 1 || ub < 0 || ub > 1) return std::nullopt;
    return s_Point<int>{Trunc(p[0].x + static_cast<long double>(ua) * w(p[2].x, p[0].x)),
                        Trunc(p[0].y + static_cast<long double>(ua) * w(p[2].y, p[0].y))};
}

// ---- the frame and its centre ---------------------------------------------------------

s_Point<int>* CMireloZUV::GetLayerTransform() {
    s_MireloLayer* l = m_CurrentLayer;
    if (!l) return nullptr;
    if (AllZero(l->corners)) {
        BuildTransformCorners(*l);
        l->uv = {0, 0, 1, 0, 1, 1, 0, 1};
    }
    return l->corners.data();
}

s_Point<int>* CMireloZUV::GetLayerTransformCenter() {
    s_MireloLayer* l = m_CurrentLayer;
    if (!l) return nullptr;
    if (AllZero(l->corners)) BuildTransformCorners(*l);
    if (const auto centre = FindFrameCentre(l->corners)) m_TransformCentre = *centre;
    return &m_TransformCentre;
}

// The upright frame at the position, the raster's size times the scale.
void CMireloZUV::BuildTransformCorners(s_MireloLayer& l) {
    int w = 0, h = 0;
    RasterSize(l, w, h);
    const int x = l.position.x, y = l.position.y;
    const int right = Trunc(static_cast<long double>(w) * l.scaleX + x);
    const int bottom = Trunc(static_cast<long double>(h) * l.scaleY + y);
    l.corners = {{{x, y}, {right, y}, {right, bottom}, {x, bottom}}};
}

// ---- switching the frame on and off ----------------------------------------------------

void CMireloZUV::LayerEnableTransform() {
    s_MireloLayer* l = m_CurrentLayer;
    if (!l) return;
    l->kind = static_cast<int16_t>(l->kind | kLayerTransformOn);
    if (AllEqual(l->corners)) GetLayerTransform();
}

// A layer whose frame is off keeps everything: clearing the corners would
// only make the next enable start from them anyway. A turned frame's first
// corner is not where the layer was: the layer ends upright around the
// frame's centre, so it stays on the page and the next enable frames it there.
void CMireloZUV::LayerDisableTransform() {
    s_MireloLayer* l = m_CurrentLayer;
    if (!l || (l->kind & kLayerTransformOn) == 0) return;
    int W = 0, H = 0;
    if (l->angle != 0.0 && RasterSize(*l, W, H)) {
        const s_Point<int> m = FrameCentreOrOrigin(l->corners);
        const int w = FrameSide(W, l->scaleX), h = FrameSide(H, l->scaleY);
        l->position = Clamped({m.x - w / 2, m.y - h / 2}, kCornerLimit);
        l->angle = 0;
    }
    l->kind = static_cast<int16_t>(l->kind & ~kLayerTransformOn);
    l->corners = {};
}

void CMireloZUV::LayerTransformSetRatio() {
    s_MireloLayer* l = m_CurrentLayer;
    if (!l || l->transformRatio > 1e-6) return;
    const double ratio = l->scaleX / l->scaleY;
    if (std::isfinite(ratio) && ratio > 0) l->transformRatio = ratio;
}

// ---- dragging a handle ----------------------------------------------------------------

void CMireloZUV::LayerTransform(s_Point<int>* point, double* angle, int handle, int ratio, int crop) {
    s_MireloLayer* l = m_CurrentLayer;
    if (!l) return;
    TransformGesture& g = m_Gesture;
    if (handle == -1) {
        g.lastHandle = -1;
        g.restart = 1;
        return;
    }
    int W = 0, H = 0;
    if (handle < 0 || handle > 9 || !point || !angle || !RasterSize(*l, W, H)) return;
    if (handle != 9 && !std::isfinite(*angle)) return;
    if (handle != g.lastHandle || ratio != g.lastRatio || crop != g.lastCrop) g.restart = 1;

    Corners& P = l->corners;
    std::array<float, 8>& U = l->uv;
    const s_Point<int> p = Clamped(*point, kFarPoint);
    double a = *angle;
    const int w0 = FrameSide(W, l->scaleX), h0 = FrameSide(H, l->scaleY);
    int w = w0, h = h0;
    const float ds = U[S1] - U[S0], dt = U[T3] - U[T0];

    // The new size, by handle; corners keep the ratio flag, the others drop it.
    int keepRatio = 0;
    switch (handle) {
    case 0: case 2: case 4: case 6: {
        static constexpr size_t kFixed[] = {2, 0, 3, 0, 0, 0, 1};
        const s_Point<int> f = P[kFixed[handle]];
        const s_Point<int> fd = TurnAboutMidpoint(f, f, p, -a), pd = TurnAboutMidpoint(p, f, p, -a);
        w = Side(std::abs(fd.x - pd.x));
        h = Side(std::abs(fd.y - pd.y));
        keepRatio = ratio != 0;
        break;
    }
    case 1: h = DistanceToLine(p, P[3], P[2]); break;
    case 5: h = DistanceToLine(p, P[0], P[1]); break;
    case 3: w = DistanceToLine(p, P[1], P[2]); break;
    case 7: w = DistanceToLine(p, P[0], P[3]); break;
    case 9:
        a = PointerAngle(FrameCentreOrOrigin(P), p);
        *angle = a;
        break;
    default: break;
    }
    w = Side(w);
    h = Side(h);

    // A ratio-keeping drag holds scale x / scale y at the transform ratio (when one is set).
    const double R = l->transformRatio;
    if (keepRatio == 1) {
        if (std::isfinite(R) && R > 0) {
            double fx = static_cast<double>(w) / W, fy = static_cast<double>(h) / H;
            if (fx / fy != R) {
                if (fx >= fy) fx = fy * R;
                else fy = fx / R;
            }
            w = Side(Trunc(static_cast<long double>(W) * fx));
            h = Side(Trunc(static_cast<long double>(H) * fy));
        }
    } else {
        l->transformRatio = 0;
    }

    // The new frame, centred on the origin and turned, then placed by the fixed corner.
    Corners L;
    {
        const int x0 = Trunc(-w / 2.0L), y0 = Trunc(-h / 2.0L);
        const Corners upright{{{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}}};
        for (size_t i = 0; i < 4; ++i) L[i] = Turn(upright[i].x, upright[i].y, a);
    }
    s_Point<int> o{0, 0};
    const auto offset = [&](size_t i) { o = {P[i].x - L[i].x, P[i].y - L[i].y}; };
    switch (handle) {
    case 0: case 1: offset(2); break;
    case 2: offset(3); break;
    case 3: case 6: offset(1); break;
    case 4: case 5: case 7: offset(0); break;
    case 8:
        L = P;
        w = w0;
        h = h0;
        if (crop == 0) {
            const s_Point<int> m = FrameCentreOrOrigin(P);
            o = {p.x - m.x, p.y - m.y};
            // Each corner snaps from the offset the previous one left.
            for (const s_Point<int>& c : L) {
                const s_Point<int> z = SnapToGuides(c.x + o.x, c.y + o.y);
                o = {z.x - c.x, z.y - c.y};
            }
        }
        break;
    case 9: {
        if (g.lastHandle != 9) g.centre = FrameCentreOrOrigin(P);
        w = w0;
        h = h0;
        L = FrameAround(g.centre, w, h, a);
        break;
    }
    default: break;
    }

    // A crop drag moves the texture window's edges with the frame's.
    if (crop != 0) {
        switch (handle) {
        case 0: case 3:
            U[S0] = U[S3] = CropEdge(U[S1], U[S0], w, w0);
            if (handle == 0) U[T0] = U[T1] = CropEdge(U[T3], U[T0], h, h0);
            break;
        case 1: U[T0] = U[T1] = CropEdge(U[T3], U[T0], h, h0); break;
        case 2:
            U[S1] = U[S2] = CropEdge(U[S0], U[S1], w, w0);
            U[T1] = U[T0] = CropEdge(U[T2], U[T1], h, h0);
            break;
        case 4: case 7:
            U[S2] = U[S1] = CropEdge(U[S3], U[S2], w, w0);
            if (handle == 4) U[T2] = U[T3] = CropEdge(U[T1], U[T2], h, h0);
            break;
        case 5: U[T2] = U[T3] = CropEdge(U[T1], U[T2], h, h0); break;
        case 6:
            U[S3] = U[S0] = CropEdge(U[S2], U[S3], w, w0);
            U[T3] = U[T2] = CropEdge(U[T0], U[T3], h, h0);
            break;
        case 8: PanTexture(*l, p, w0, h0, ds, dt); break;
        default: break;
        }
    }

    for (size_t i = 0; i < 4; ++i) P[i] = Clamped({L[i].x + o.x, L[i].y + o.y}, kCornerLimit);
    l->position = P[0];
    l->scaleX = static_cast<double>(w) / W;
    l->scaleY = static_cast<double>(h) / H;
    l->angle = a;
    g.lastHandle = handle;
    g.lastRatio = ratio;
    g.lastCrop = crop;
}

// Handle 8 with the crop flag: the texture window follows the pointer's
// distance from the centre cached when the drag began.
void CMireloZUV::PanTexture(s_MireloLayer& l, s_Point<int> p, int w0, int h0, float ds, float dt) {
    TransformGesture& g = m_Gesture;
    std::array<float, 8>& U = l.uv;
    if (g.restart == 1) {
        g.centre = FrameCentreOrOrigin(l.corners);
        g.halfS = ds * 0.5f;
        g.halfT = dt * 0.5f;
        g.restart = 0;
    }
    float ms = static_cast<float>(p.x - g.centre.x) * (1 - g.halfS) / static_cast<float>(w0);
    float mt = static_cast<float>(p.y - g.centre.y) * (1 - g.halfT) / static_cast<float>(h0);
    if (l.flip == 1) mt = -mt;
    if (l.mirror == 1) ms = -ms;
    for (size_t i = 0; i < 4; ++i) {
        U[2 * i] -= ms;
        U[2 * i + 1] -= mt;
    }
    // Flipped or mirrored, the window runs the other way and its span is negative.
    if (l.mirror == 1) KeepInside(U[S2], U[S0], std::fabs(ds));
    else KeepInside(U[S0], U[S2], std::fabs(ds));
    if (l.flip == 1) KeepInside(U[T2], U[T0], std::fabs(dt));
    else KeepInside(U[T0], U[T2], std::fabs(dt));
    U[S1] = U[S2];
    U[T1] = U[T0];
    U[S3] = U[S0];
    U[T3] = U[T2];
}

// ---- flip, mirror, angle, zoom ---------------------------------------------------------

void CMireloZUV::LayerTransformFlip() {
    s_MireloLayer* l = m_CurrentLayer;
    if (!l) return;
    std::swap(l->uv[T0], l->uv[T3]);
    std::swap(l->uv[T1], l->uv[T2]);
    l->flip = l->uv[T3] < l->uv[T0] ? 1 : 0;
}

void CMireloZUV::LayerTransformMirror() {
    s_MireloLayer* l = m_CurrentLayer;
    if (!l) return;
    std::swap(l->uv[S0], l->uv[S1]);
    std::swap(l->uv[S2], l->uv[S3]);
    l->mirror = l->uv[S1] < l->uv[S0] ? 1 : 0;
}

void CMireloZUV::LayerTransformAngle(float angle) {
    s_MireloLayer* l = m_CurrentLayer;
    int W = 0, H = 0;
    if (!l || !std::isfinite(angle) || !RasterSize(*l, W, H)) return;
    const int w = FrameSide(W, l->scaleX), h = FrameSide(H, l->scaleY);
    const Corners turned = FrameAround(FrameCentreOrOrigin(l->corners), w, h, angle);
    for (size_t i = 0; i < 4; ++i) l->corners[i] = Clamped(turned[i], kCornerLimit);
    l->position = l->corners[0];
    l->scaleX = static_cast<double>(w) / W;
    l->scaleY = static_cast<double>(h) / H;
    l->angle = angle;
}

void CMireloZUV::LayerTransformZoom(float factor) {
    s_MireloLayer* l = m_CurrentLayer;
    if (!l || !std::isfinite(factor)) return;
    std::array<float, 8>& U = l->uv;
    const float cs = U[S0] + (U[S1] - U[S0]) * 0.5f, ct = U[T0] + (U[T3] - U[T0]) * 0.5f;
    for (size_t i = 0; i < 4; ++i) {
        U[2 * i] = Unit((U[2 * i] - cs) * factor + cs);
        U[2 * i + 1] = Unit((U[2 * i + 1] - ct) * factor + ct);
    }
}

// ---- reset, suspend, restore ------------------------------------------------------------

void CMireloZUV::LayerTransformReset() {
    s_MireloLayer* l = m_CurrentLayer;
    if (!l) return;
    l->scaleX = l->scaleY = 1.0;
    l->angle = 0;
    l->corners = {};
    GetLayerTransform();
    l->flip = l->mirror = 0;
}

// Suspending twice, or restoring a frame that is not suspended, would put the
// identity or the empty saved frame over the real one: both do nothing.
void CMireloZUV::LayerTransformSuspend() {
    s_MireloLayer* l = m_CurrentLayer;
    if (!l || l->suspended == 1) return;
    l->suspendedFrame = {l->position, l->scaleX, l->scaleY, l->rotateCentre, l->angle};
    l->suspendedFlip = l->flip;
    l->suspendedMirror = l->mirror;
    l->position = {0, 0};
    l->scaleX = l->scaleY = 1.0;
    l->rotateCentre = {0, 0};
    l->angle = 0;
    l->flip = l->mirror = 0;
    l->suspended = 1;
}

void CMireloZUV::LayerTransformRestore() {
    s_MireloLayer* l = m_CurrentLayer;
    if (!l || l->suspended != 1) return;
    const s_LayerFrame& f = l->suspendedFrame;
    l->position = f.position;
    l->scaleX = f.scaleX;
    l->scaleY = f.scaleY;
    l->rotateCentre = f.rotateCentre;
    l->angle = f.angle;
    l->flip = l->suspendedFlip;
    l->mirror = l->suspendedMirror;
    l->suspended = 0;
}
