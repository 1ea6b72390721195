// Distortion filters. Rows and columns are surface coordinates; W and H are the
// whole source's width and height; pixels are moved as whole 32-bit words.
#include "filters/image/DistortionFilters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "filters/image/EffectSupport.h"
#include "platform/Hooks.h"
#include "platform/Random.h"

using namespace effects;

namespace {

// Only CFilter_Wave uses this, to turn a column number into radians. Its digits matter: the result
// is truncated to whole rows, so a more exact pi can move some columns by one row.
constexpr float kPiSingle = 3.141592f;

// Columns of r in strips: each column steps the bar (done = x - left) before the
// strip's pixels are made, row by row, by body(x0, x1); on Esc at column x the
// columns before x are made and the run stops.
template <class Body>
bool ColumnsInStrips(CProgressBar* bar, CSurfaceData* dst, const Rect& r, Body&& body) {
    // Strips let a body run row by row through memory while the bar still steps for each column.
    // CFilter_Wave sizes its shift array by this number, so raise both together.
    constexpr int kStrip = 16;
    const int total = r.Width();
    for (int x0 = r.left; x0 < r.right; x0 += kStrip) {
        const int x1 = std::min(r.right, x0 + kStrip);
        for (int x = x0; x < x1; ++x)
            if (bar && bar->Step(x - r.left, total) == 1) {
                // With r.left = 0 and Esc at column 21, the strip from 16 gets body(16, 21), so
                // columns 16 to 20 are still made. At x == x0 the strip has nothing pending and is
                // skipped.
                if (x > x0) body(x0, x);
                // The callers here drop the return value, so this flag is what carries the cancel
                // out to whoever owns dst.
                dst->aborted = 1;
                return false;
            }
        body(x0, x1);
    }
    return true;
}

// Writes pixel(x, y, row of dst) into every pixel of columns x0 ... x1 - 1 of r.
template <class Pixel>
void MapStrip(CSurfaceData* dst, const Rect& r, int x0, int x1, Pixel&& pixel) {
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* out = dst->RowPtr(y);
        for (int x = x0; x < x1; ++x) {
            // The destination row is handed to pixel because CentreColumn reads back column x - 1.
            // Columns must therefore be made from left to right, both in a strip and from strip to
            // strip.
            const uint32_t w = pixel(x, y, out);
            std::memcpy(out + 4 * static_cast<ptrdiff_t>(x), &w, 4);
        }
    }
}

inline uint32_t Load(const uint8_t* row, int x) {
    uint32_t w;
    std::memcpy(&w, row + 4 * static_cast<ptrdiff_t>(x), 4);
    return w;
}

// The lens and ripple filters sample 0 <= sx < W - 1, 0 <= sy < H - 1; elsewhere clear white.
inline uint32_t SampleUsable(const CSurfaceData* s, int sx, int sy) {
    // On a surface 100 wide, sx = 98 is the last column read and 99 already gives white. A surface
    // one pixel wide or high therefore yields only white here.
    if (sx < 0 || sy < 0 || sx >= s->width - 1 || sy >= s->height - 1) return kClearWhite;
    return Word(s, sx, sy);
}

// The centre column of a lens takes its left neighbour in the destination; in
// column 0, which has none, the source pixel.
inline uint32_t CentreColumn(const CSurfaceData* src, const uint8_t* out, int x, int y) {
    return x > 0 ? Load(out, x - 1) : Word(src, x, y);
}

// Turns a slider in thousandths into a pixel position: 640 at 500 gives 320. At 1000 the result
// equals the size, one past the last column, so a centre may lie just outside the surface. The
// product is 64-bit because size * 1000 can exceed an int.
inline int PositionOf(int size, int thousandths) {
    return static_cast<int>(static_cast<int64_t>(size) * thousandths / 1000);
}

// sqrt of an integer square sum, held in single precision.
inline float Distance(int64_t dx, int64_t dy) {
    // The parameters are 64-bit so that the squares of int differences do not wrap. The root is
    // rounded to float, and comparisons such as d < radius see that rounded value.
    return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// Half the diagonal as the ripple filters take it.
inline int HalfDiagonal(int64_t w, int64_t h) {
    // Truncates twice, after the root and after halving: 640 x 480 gives 800, then 400, while 3 x
    // 3 gives 4, then 2. The arguments are squared, so their signs do not matter;
    // CFilter_MultiCircularWave passes a centre instead of a size.
    return TruncInt(static_cast<long double>(TruncInt(std::sqrt(static_cast<double>(w * w + h * h)))) * 0.5L);
}

// One ripple sample: the source point of (x, y) for amplitude a, frequency f,
// centre (cx, cy) and radius h.
inline void RipplePoint(int a, int f, int cx, int cy, int h, int x, int y, int& sx, int& sy) {
    const float d = Distance(cx - x, cy - y);
    // The displacement grows with distance, from 0 at the centre to a at distance h, and is cut to
    // a whole number. With a = 12, h = 400 and d = 100 it is 3. A radius of 0 would divide by
    // zero, so it gives no displacement and each point maps to itself.
    const float m = h != 0 ? static_cast<float>(TruncInt(static_cast<long double>(a) * d / h)) : 0.0f;
    const double phi = static_cast<double>(static_cast<long double>(f) * d * 0.017453292519943295);
    // f * d counts as degrees. With f = 12 and d = 100 that is 1200, or 120 after whole turns, so
    // for m = 3 the point (200, 100) moves by about (2.6, -1.5) to (202, 98). The coordinate is
    // added before truncating, so the cut applies to the final position.
    sx = TruncInt(std::sin(phi) * static_cast<long double>(m) + x);
    sy = TruncInt(std::cos(phi) * static_cast<long double>(m) + y);
}

// Edge radius of the twirl for the angle a (radians).
double TwirlEdge(int w, int h, float a) {
    // The angle in degrees with its sign dropped, 0 to 180, so directions above and below the
    // centre share the same edge radius.
    const double g = std::fabs(static_cast<double>(a * 57.295));
    const double lo = std::min(w, h) * 0.5, hi = std::max(w, h) * 0.5;
    auto blend = [](double p, double q, double t) {
        // The weights add up to 255 but are scaled by 1/256, so the formula would return slightly
        // less than p or q at the two ends. These two tests give the ends exactly.
        if (t == 0) return p;
        if (t == 255) return q;
        return ((255 - t) * p + t * q) * 0.00390625;
    };
    if (g > 90) return blend(lo, hi, g * 2.8333333333333335);
    return blend(hi, lo, (g - 90) * 2.8333333333333335);
}

}  // namespace

CFilter_Wave::CFilter_Wave(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 200;
    // The second argument is the index under which Apply reads the slider: value[0] is the
    // amplitude of the sine.
    AddSlider("__RAGGIO__", 0, 5, 50, 12);
}

// The rectangle only limits the columns; each of them is rebuilt over the full surface height. The
// source view is taken before dst is filled, and pixels are read through it. Rows whose source
// would lie above or below the picture keep the white fill.
void CFilter_Wave::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const SourceView in(src, dst);
    const Rect r = WorkRect(rect, src);
    const int h = src->height;
    const float amplitude = static_cast<float>(params->value[0]);
    dst->Fill(255, 255, 255, 255);
    // One entry for each column of a strip, indexed by x - x0, so it must hold at least kStrip
    // entries.
    int shift[16];
    ColumnsInStrips(progress, dst, r, [&](int x0, int x1) {
        for (int x = x0; x < x1; ++x) {
            // The column number is taken as degrees, so one wave spans 360 columns. It counts from
            // surface column 0 and not from r.left, so the wave stays in place when the rectangle
            // moves.
            const double angle = static_cast<double>(x * static_cast<long double>(kPiSingle) * (1.0L / 180));
            // With amplitude 12, column 45 gives 8.48, cut to 8, less 6 is 2: the column moves
            // down two rows. Column 225 gives -8 - 6 = -14 and moves up fourteen.
            const int o = TruncInt(amplitude * static_cast<long double>(std::sin(angle))) - 6;
            // A shift of h already pushes the whole column out of the picture, so the cap changes
            // no pixel.
            shift[x - x0] = o >= 0 ? std::min(o, h) : o;
        }
        for (int y = 0; y < h; ++y) {
            uint8_t* out = dst->RowPtr(y);
            for (int x = x0; x < x1; ++x) {
                const int sy = y - shift[x - x0];
                if (sy >= 0 && sy < h) {
                    const uint32_t w = Word(in.get(), x, sy);
                    std::memcpy(out + 4 * static_cast<ptrdiff_t>(x), &w, 4);
                }
            }
        }
    });
}

CFilter_Bath::CFilter_Bath(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 201;
    AddSlider("__DETTAGLIO__", 0, 4, 32, 12);
}

void CFilter_Bath::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const SourceView in(src, dst);
    const Rect r = WorkRect(rect, src);
    const int64_t w = src->width;
    // The lower bound of 1 is needed: n is the loop's step and part of the divisor in x % (8 * n),
    // so 0 would never advance and would divide by zero.
    const int64_t n = std::clamp<int64_t>(params->value[0], 1, 1 << 20);
    for (int64_t x = r.left; x < r.right; x += n) {
        if (Cancelled(dst, static_cast<int>(x - r.left), r.Width())) return;
        // The offset runs from -4n upwards and starts again every eight strips. With n = 12, x =
        // 36 reads from 36 + 36 - 48 = 24 and x = 84 from 120.
        int64_t s = x + x % (8 * n) - 4 * n;
        // A source too close to the right end is moved back by a row's width, and a negative
        // result is mirrored. With w = 640 and n = 12, x = 624 gives 624, above 592, so -16 and
        // finally 16; x = 0 gives -48, so 48.
        if (s > w - 4 * n) s -= w;
        if (s < 0) s = -s;
        // The last strip is cut at the end of the row: with w = 640 and n = 12, the strip at 636
        // copies 4 pixels. The clamp below relies on this length to keep the read inside the row
        // too.
        const int64_t len = x + n >= w ? w - x : n;
        // On rows narrower than five strips the source strip is kept inside the row.
        s = std::clamp<int64_t>(s, 0, w - len);
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(dst->RowPtr(y) + 4 * x, in->RowPtr(y) + 4 * s, static_cast<size_t>(4 * len));
    }
}

namespace {

// Fish-eye (t = d^2 / h) and caricature (t = sqrt(h d)) lenses.
void Lens(CProgressBar* bar, CSurfaceData* src, CSurfaceData* dst, const s_FiltriParam* p, const int* rect,
          bool magnify) {
    const SourceView in(src, dst);
    const Rect r = WorkRect(rect, src);
    const int64_t w = src->width, h = src->height;
    const int cx = PositionOf(src->width, p->value[1]), cy = PositionOf(src->height, p->value[2]);
    const int64_t k = std::clamp(p->value[0], -1000000, 1000000);
    const int64_t a = w - 16 * k, b = h - 16 * k;
    // Half the diagonal of the picture after 16 k is taken off both sides. For 640 x 480 and k = 5
    // that is 560 x 400, a diagonal of 688 and a radius of 344.
    const int radius = TruncInt(std::sqrt(static_cast<double>(a * a + b * b))) / 2;
    const CSurfaceData* s = in.get();
    ColumnsInStrips(bar, dst, r, [&](int x0, int x1) {
        MapStrip(dst, r, x0, x1, [&](int x, int y, const uint8_t* out) -> uint32_t {
            const int dx = cx - x, dy = cy - y;
            if (dx == 0) return CentreColumn(s, out, x, y);
            const float d = Distance(dx, dy);
            // Pixels outside the lens are copied unchanged. The test also protects the division
            // below: with radius 0 no distance is smaller, so the code never gets there.
            if (!(d < radius)) return Word(s, x, y);
            const float angle = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
            // With radius 344 and d = 172 the fish-eye reads at distance 86, which enlarges the
            // middle, and the other lens at about 243, which shrinks it. Both give t = radius at d
            // = radius, so the lens joins the untouched picture without a jump.
            const float t = magnify ? static_cast<float>(static_cast<long double>(d) * d / radius)
                                    : static_cast<float>(std::sqrt(static_cast<double>(static_cast<long double>(radius) * d)));
            // dx and dy point from the pixel to the centre, so subtracting the cosine and sine
            // parts from the centre stays on the pixel's own ray. With t = d this would return the
            // pixel itself.
            const int sx = TruncInt(cx - std::cos(static_cast<double>(angle)) * static_cast<long double>(t));
            const int sy = TruncInt(cy - std::sin(static_cast<double>(angle)) * static_cast<long double>(t));
            return SampleUsable(s, sx, sy);
        });
    });
}

}  // namespace

CFilter_FishEye::CFilter_FishEye(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 202;
    option.livePreview = 1;
    AddSlider("__DETTAGLIO__", 0, 1, 100, 5);
    // The centre is stored in thousandths of the width and height, so one setting suits pictures
    // of different sizes; Lens converts it with PositionOf.
    AddSlider("__POSIZIONEX__", 1, 0, 1000, 500);
    AddSlider("__POSIZIONEY__", 2, 0, 1000, 500);
}

void CFilter_FishEye::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (Runnable(src, dst, params, rect)) Lens(progress, src, dst, params, rect, true);
}

CFilter_Caricature::CFilter_Caricature(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.06.00");
    option.id = 203;
    option.livePreview = 1;
    AddSlider("__DETTAGLIO__", 0, 1, 100, 5);
    AddSlider("__POSIZIONEX__", 1, 0, 1000, 500);
    AddSlider("__POSIZIONEY__", 2, 0, 1000, 500);
}

void CFilter_Caricature::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (Runnable(src, dst, params, rect)) Lens(progress, src, dst, params, rect, false);
}

CFilter_Cylinder::CFilter_Cylinder(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 204;
    AddSlider("__RAGGIO__", 0, 1, 100, 50);
}

void CFilter_Cylinder::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const SourceView in(src, dst);
    const Rect r = WorkRect(rect, src);
    const int w = src->width;
    const float hw = static_cast<float>(w * 0.5L);
    // The slider is a percentage of the width: at 100, k equals w. It scales the arc sine below
    // and so decides how much of the source row is shown.
    const float k = static_cast<float>(static_cast<long double>(static_cast<int64_t>(w) * params->value[0]) * 0.01);
    // The source column depends on the column only.
    std::vector<int> column(static_cast<size_t>(std::max(r.Width(), 0)));
    for (int x = r.left; x < r.right; ++x) {
        // q falls from 1 at column 0 through 0 at the middle and stays above -1 at the last
        // column, so asin is always given a value in its domain.
        const double q = static_cast<double>((hw - static_cast<long double>(x)) / hw);
        // With w = 200 and a slider of 50, hw and k are both 100. Column 50 has q = 0.5 and reads
        // column 48, the middle reads itself, and column 0 lands at about -57, outside the
        // picture.
        const double u = static_cast<double>(hw - std::asin(q) * static_cast<long double>(k));
        const int s = u >= 0 ? TruncInt(u + 0.5) : TruncInt(u - 0.5);
        // -1 marks a column without a source; the row loop paints it clear white.
        column[static_cast<size_t>(x - r.left)] = s >= 0 && s <= w - 1 ? s : -1;
    }
    // The column table is complete before any row starts and is only read from here on, so rows do
    // not depend on one another.
    colour::ForEachRowInBands(progress, dst, r, [&](int y) {
        const uint8_t* row = in->RowPtr(y);
        uint8_t* out = dst->RowPtr(y);
        for (int x = r.left; x < r.right; ++x) {
            const int s = column[static_cast<size_t>(x - r.left)];
            const uint32_t v = s >= 0 ? Load(row, s) : kClearWhite;
            std::memcpy(out + 4 * static_cast<ptrdiff_t>(x), &v, 4);
        }
    });
}

CFilter_FractalTrace::CFilter_FractalTrace(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 205;
    AddSlider("__LIVELLO__", 0, 1, 8, 2);
}

void CFilter_FractalTrace::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const SourceView in(src, dst);
    const Rect r = WorkRect(rect, src);
    const int w = src->width, h = src->height;
    // Beyond a few dozen steps every point has left for infinity.
    const int n = std::clamp(params->value[0], 0, 64);
    // The picture is laid over the square from -1 to 1 on both axes. These steps lead from a pixel
    // to the plane, and dividing by them further down leads back.
    const double fx = 2.0 / w, fy = 2.0 / h;
    colour::ForEachRowInBands(progress, dst, r, [&](int y) {
        uint8_t* out = dst->RowPtr(y);
        const double cy = y * fy - 1;
        for (int x = r.left; x < r.right; ++x) {
            const double cx = x * fx - 1;
            double zx = cx, zy = cy;
            for (int i = 0; i < n; ++i) {
                // nx is kept apart because the next line still needs the old zx; storing it at
                // once would change the mapping. With w = 400, the point at x = 300 on the middle
                // row goes from 0.5 to 0.75 and then 1.0625.
                const double nx = static_cast<double>(static_cast<long double>(zx) * zx - static_cast<long double>(zy) * zy + cx);
                zy = static_cast<double>(3.0L * zx * zy + cy);
                zx = nx;
            }
            double px = (zx + 1) / fx, py = (zy + 1) / fy;
            uint32_t v;
            // This must come before the wrapping: fmod of an infinite value is NaN, and converting
            // NaN to an int is undefined.
            if (!std::isfinite(px) || !std::isfinite(py)) {
                v = Word(in.get(), x, y);  // escaped to infinity: the pixel stays
            } else {
                if (!(px >= 0 && px < w && py >= 0 && py < h)) {
                    // Points outside the picture wrap round as if it were tiled. With w = 400,
                    // 412.5 becomes 12.5. fmod keeps the sign of its first argument, so -30 stays
                    // -30 and needs the width added to become 370.
                    px = std::fmod(px, static_cast<double>(w));
                    py = std::fmod(py, static_cast<double>(h));
                    if (px < 0) px += w;
                    if (py < 0) py += h;
                }
                // A tiny negative remainder plus the size rounds to the size itself.
                const int sx = std::min(TruncInt(px), w - 1), sy = std::min(TruncInt(py), h - 1);
                v = Word(in.get(), sx, sy);
            }
            std::memcpy(out + 4 * static_cast<ptrdiff_t>(x), &v, 4);
        }
    });
}

CFilter_Swirl::CFilter_Swirl(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 206;
    AddSlider("__DETTAGLIO__", 0, -50, 50, 0);
    AddSlider("__POSIZIONEX__", 1, 0, 1000, 500);
    AddSlider("__POSIZIONEY__", 2, 0, 1000, 500);
}

void CFilter_Swirl::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const SourceView in(src, dst);
    const Rect r = WorkRect(rect, src);
    const int64_t w = src->width, h = src->height;
    float s = static_cast<float>(static_cast<long double>(params->value[0]) * 0.1);
    // s divides the distance further down, so 0 is replaced. A slider of 0 thus gives the same
    // picture as a slider of 10.
    if (s == 0) s = 1.0f;
    const int radius = TruncInt(std::sqrt(static_cast<double>(w * w + h * h))) / 2;
    const int cx = PositionOf(src->width, params->value[1]), cy = PositionOf(src->height, params->value[2]);
    const CSurfaceData* sp = in.get();
    ColumnsInStrips(progress, dst, r, [&](int x0, int x1) {
        MapStrip(dst, r, x0, x1, [&](int x, int y, const uint8_t* out) -> uint32_t {
            const int dx = cx - x, dy = cy - y;
            if (dx == 0) return CentreColumn(sp, out, x, y);
            const float d = Distance(dx, dy);
            if (!(d < radius)) return Word(sp, x, y);
            const float a = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
            // The source radius is the distance divided by s, plus the angle in radians. That
            // second part grows round the centre, by about 6 pixels over a full turn, and makes
            // the pattern a spiral and not rings. For d = 100, s = 2 and a = 0, rr is 50.
            const float rr = static_cast<float>(static_cast<long double>(d) / s + a);
            const int sx = TruncInt(std::cos(static_cast<double>(a)) * static_cast<long double>(rr) + cx);
            const int sy = TruncInt(cy - std::sin(static_cast<double>(a)) * static_cast<long double>(rr));
            return SampleUsable(sp, sx, sy);
        });
    });
}

CFilter_Twirl::CFilter_Twirl(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 207;
    AddSlider("__DETTAGLIO__", 0, -100, 100, 0);
    AddSlider("__POSIZIONEX__", 1, 0, 1000, 500);
    AddSlider("__POSIZIONEY__", 2, 0, 1000, 500);
}

void CFilter_Twirl::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const SourceView in(src, dst);
    const Rect r = WorkRect(rect, src);
    const float s = static_cast<float>(params->value[0]);
    const int cx = PositionOf(src->width, params->value[1]), cy = PositionOf(src->height, params->value[2]);
    // A centre in column 0 twists as one in column 1 would.
    const int64_t divisor = cx != 0 ? static_cast<int64_t>(cx) * 10 : 10;
    // The twist for each pixel of distance, in radians. With the centre at column 320 and a slider
    // of 50 it is 50 / 3200 = 0.015625. A negative slider turns the other way.
    const float k = static_cast<float>(s / static_cast<long double>(divisor));
    const CSurfaceData* sp = in.get();
    const int w = src->width, h = src->height;
    ColumnsInStrips(progress, dst, r, [&](int x0, int x1) {
        MapStrip(dst, r, x0, x1, [&](int x, int y, const uint8_t* out) -> uint32_t {
            const int dx = cx - x, dy = cy - y;
            if (dx == 0) return CentreColumn(sp, out, x, y);
            const float d = Distance(dx, dy);
            const float a = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
            const float e = static_cast<float>(TwirlEdge(w, h, a));
            // The turn is (e - d) * k: zero at the edge, where the untouched pixels begin, and
            // larger towards the centre. 100 pixels inside the edge with k = 0.015625, it is
            // 1.5625 radians, nearly a quarter turn.
            const float turn = static_cast<float>((static_cast<long double>(d) - e) * -1 * k);
            if (d >= e) return Word(sp, x, y);
            const float b = static_cast<float>(static_cast<long double>(a) + turn);
            // Only the angle changes and the distance d is kept, so the pixel is fetched from the
            // same circle about the centre.
            const int sx = TruncInt(cx - std::cos(static_cast<double>(b)) * static_cast<long double>(d));
            const int sy = TruncInt(cy - std::sin(static_cast<double>(b)) * static_cast<long double>(d));
            return SampleUsable(sp, sx, sy);
        });
    });
}

CFilter_CircularWave::CFilter_CircularWave(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 208;
    AddSlider("__RAGGIO__", 0, 1, 50, 12);
    AddSlider("__DETTAGLIO__", 1, 1, 50, 12);
    AddSlider("__POSIZIONEX__", 2, 0, 1000, 500);
    AddSlider("__POSIZIONEY__", 3, 0, 1000, 500);
}

void CFilter_CircularWave::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const SourceView in(src, dst);
    const Rect r = WorkRect(rect, src);
    const int a = params->value[0], f = params->value[1];
    const int cx = PositionOf(src->width, params->value[2]), cy = PositionOf(src->height, params->value[3]);
    // The radius comes from the picture's size alone. When the centre is moved off the middle, far
    // pixels can lie beyond it and are then displaced by more than a.
    const int h = HalfDiagonal(src->width, src->height);
    const CSurfaceData* sp = in.get();
    ColumnsInStrips(progress, dst, r, [&](int x0, int x1) {
        MapStrip(dst, r, x0, x1, [&](int x, int y, const uint8_t*) -> uint32_t {
            int sx, sy;
            RipplePoint(a, f, cx, cy, h, x, y, sx, sy);
            return SampleUsable(sp, sx, sy);
        });
    });
}

CFilter_MultiCircularWave::CFilter_MultiCircularWave(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 209;
    AddSlider("__RAGGIO__", 0, 1, 50, 5);
    AddSlider("__DETTAGLIO__", 1, 1, 25, 3);
    AddSlider("__DENSITA__", 2, 3, 100, 10);
}

void CFilter_MultiCircularWave::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const SourceView in(src, dst);
    const Rect r = WorkRect(rect, src);
    const int w = src->width, h = src->height;
    // The random centres below are taken modulo w and h, so an empty surface has to leave here.
    if (w == 0 || h == 0) return;
    const int a = params->value[0], f = params->value[1];
    const int systems = std::clamp(params->value[2], 0, 100);
    // The work surface holds the destination as it was before the current column.
    auto work = std::make_unique<CSurfaceData>(src);
    work->CopyPixels(in.get());
    dst->CopyPixels(in.get());
    const auto now = static_cast<uint32_t>(platform::NowSeconds());
    platform::Srand(now);
    platform::Srand(now);
    const CSurfaceData* sp = in.get();
    for (int n = 0; n < systems; ++n) {
        const int cx = 2 * (w / 2) - platform::Rand() % w;
        const int cy = 2 * (h / 2) - platform::Rand() % h;
        // The ripple's radius is half the centre's distance from the surface origin: a centre at
        // (300, 400) gives 250. A centre at the origin gives 0, which RipplePoint accepts.
        const int radius = HalfDiagonal(cx, cy);
        for (int x = r.left; x < r.right; ++x) {
            if (Cancelled(dst, x - r.left, r.Width())) return;
            for (int y = r.top; y < r.bottom; ++y) {
                int sx, sy;
                RipplePoint(a, f, cx, cy, radius, x, y, sx, sy);
                // Unlike the single ripple, a sample outside the usable area leaves the pixel as
                // earlier systems made it, so no white is mixed in.
                if (sx < 0 || sy < 0 || sx >= w - 1 || sy >= h - 1) continue;
                const uint32_t p = Word(sp, sx, sy), q = Word(work.get(), sx, sy);
                // Averages all four bytes at once. The mask removes the bit each byte receives
                // from its neighbour in the shift, and two halves of at most 127 cannot carry.
                // Bytes 201 and 100 give 100 + 50 = 150.
                PutWord(dst, x, y, ((p >> 1) & 0x7F7F7F7Fu) + ((q >> 1) & 0x7F7F7F7Fu));
            }
            // Only this column differs between the destination and the work surface.
            for (int y = r.top; y < r.bottom; ++y) PutWord(work.get(), x, y, Word(dst, x, y));
        }
    }
}

CFilter_RainDrop::CFilter_RainDrop(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 210;
    AddSlider("__DIMENSIONE__", 0, 1, 250, 100);
    AddSlider("__RAGGIO__", 1, 1, 250, 100);
    AddSlider("__DETTAGLIO__", 2, 1, 250, 50);
}

namespace {

// Averages R, G and B over the (2w + 1)^2 window about (x, y) that lies inside.
void WindowMean(const CSurfaceData* s, int x, int y, int w, int mean[3]) {
    double sum[3] = {0, 0, 0};
    int count = 0;
    const int y0 = std::max(0, y - w), y1 = std::min(s->height - 1, y + w);
    const int x0 = std::max(0, x - w), x1 = std::min(s->width - 1, x + w);
    for (int j = y0; j <= y1; ++j) {
        const uint8_t* p = s->RowPtr(j) + 4 * static_cast<ptrdiff_t>(x0);
        for (int i = x0; i <= x1; ++i, p += 4) {
            sum[0] += p[0];
            sum[1] += p[1];
            sum[2] += p[2];
            ++count;
        }
    }
    // The window is clipped to the surface and can be empty when (x, y) lies far outside; the mean
    // is then 0 instead of a division by zero.
    for (int c = 0; c < 3; ++c) mean[c] = count > 0 ? static_cast<int>(sum[c] / count) : 0;
}

}  // namespace

void CFilter_RainDrop::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const SourceView in(src, dst);
    const CSurfaceData* sp = in.get();
    const int w = src->width, h = src->height;
    if (w == 0 || h == 0) return;
    const int largest = std::clamp(params->value[0], 1, 250);
    const int drops = std::clamp(params->value[1], 0, 250);
    const double f = std::clamp(params->value[2], 1, 250) * 0.01;
    std::vector<uint8_t> marked(static_cast<size_t>(w) * static_cast<size_t>(h + 4), 0);
    platform::Srand(platform::TickCount());
    // This must come before the drops: pixels that no drop touches are not written again, and the
    // rim smoothing reads dst.
    CopyColoursClearAlpha(sp, dst);
    for (int drop = 0; drop <= drops; ++drop) {
        // Spreads the random number over 5 to largest: with largest = 100, a Rand of 16384 gives
        // 52. If largest is below 5 the range runs downwards from 5 and can reach 1, whose radius
        // is 0.
        const int size = TruncInt(platform::Rand() * static_cast<long double>(largest - 5) * (1.0L / 32767) + 5);
        const int r = size / 2;
        if (r <= 0) continue;  // a drop of radius 0 has no lens
        // Chosen so that s * log(r * f + 1) equals r. With r = 50 and f = 0.5, log(26) is about
        // 3.26 and s about 15.3. r is at least 1 and f at least 0.01, so the logarithm is above
        // zero.
        const double s = r / std::log(r * f + 1);
        int x = 0, y = 0;
        bool placed = false;
        for (int tries = 0; tries < 10000 && !placed; ++tries) {
            x = TruncInt(platform::Rand() * ((w - 1) * (1.0L / 32767)));
            y = TruncInt(platform::Rand() * ((h - 1) * (1.0L / 32767)));
            placed = LensFits(marked.data(), w, h, x, y, r);
        }
        // When 10000 random positions fail, the whole run ends, even if a later, smaller drop
        // might have fitted. Drops painted so far stay.
        if (!placed) return;
        PaintLens(sp, dst, marked.data(), x, y, size, s, f);
        const int rim = size / 25 + 1;
        // size - r is used on the far side because an odd size has one pixel more there. Size 51
        // has r = 25 and rim = 3, so offsets run from -28 to 28.
        for (int dy = -r - rim; dy < size - r + rim; ++dy)
            for (int dx = -r - rim; dx < size - r + rim; ++dx) {
                if (!(std::sqrt(static_cast<double>(dx * dx + dy * dy)) <= r * 1.1)) continue;
                const int px = x + dx, py = y + dy;
                // A drop near the border may overhang it, so each position is checked before it is
                // read or written.
                if (!dst->IsInside(px, py)) continue;
                int mean[3];
                // The mean is read from dst while dst is being overwritten, so pixels smoothed
                // earlier feed into later ones. Changing the order of the loops would change the
                // picture.
                WindowMean(dst, px, py, rim, mean);
                uint8_t* o = At(dst, px, py);
                for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(mean[c]);
            }
    }
}

// The template argument selects the class that is built, and the string is the name it is
// registered under. The two must be kept in step by hand.
void RegisterDistortionFilters(FilterFactories& f) {
    f.Add("CFilter_Wave", &FilterFactories::Plain<CFilter_Wave>);
    f.Add("CFilter_Bath", &FilterFactories::Plain<CFilter_Bath>);
    f.Add("CFilter_FishEye", &FilterFactories::Plain<CFilter_FishEye>);
    f.Add("CFilter_Caricature", &FilterFactories::Plain<CFilter_Caricature>);
    f.Add("CFilter_Cylinder", &FilterFactories::Plain<CFilter_Cylinder>);
    f.Add("CFilter_FractalTrace", &FilterFactories::Plain<CFilter_FractalTrace>);
    f.Add("CFilter_Swirl", &FilterFactories::Plain<CFilter_Swirl>);
    f.Add("CFilter_Twirl", &FilterFactories::Plain<CFilter_Twirl>);
    f.Add("CFilter_CircularWave", &FilterFactories::Plain<CFilter_CircularWave>);
    f.Add("CFilter_MultiCircularWave", &FilterFactories::Plain<CFilter_MultiCircularWave>);
    f.Add("CFilter_RainDrop", &FilterFactories::Plain<CFilter_RainDrop>);
}
