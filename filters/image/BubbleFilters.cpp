// Bubbles and super nova. W and Ht are the whole source's width and height.
#include "filters/image/BubbleFilters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "filters/image/EffectSupport.h"
#include "platform/Hooks.h"
#include "platform/Random.h"

using namespace effects;

// Draws two random effects over a picture. The bubble filter scatters discs, sharing one byte mask
// between the fit test and the painter to keep them apart, then brightens a slightly larger disc
// around each lens from a local average. The super nova first picks 32 spoke lengths and colours,
// then computes each pixel from its distance and angle to the centre, and last hands the result to
// a borrowed Gaussian filter. Both seed the platform's random generator before their first draw,
// so the order of draws shapes the picture.
CFilter_Bolle::CFilter_Bolle(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 906;
    AddSlider("__DIMENSIONE__", 0, 1, 250, 100);
    AddSlider("__RAGGIO__", 1, 1, 250, 100);
    AddSlider("__DETTAGLIO__", 2, 1, 250, 50);
}

void CFilter_Bolle::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const SourceView in(src, dst);
    const CSurfaceData* sp = in.get();
    const int w = src->width, h = src->height;
    if (w == 0 || h == 0) return;
    const int largest = std::clamp(params->value[0], 1, 250);
    const int last = std::clamp(params->value[1], 0, 250);
    const double lens = std::clamp(params->value[2], 1, 250) * 0.01;
    platform::Srand(platform::TickCount());
    CopyColoursClearAlpha(sp, dst);
    std::vector<uint8_t> mask(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int b = 0; b <= last; ++b) {
        if (Cancelled(dst, b, last)) return;
        // With largest 100 and a draw of 16384 this is 95 * 0.50002 + 5 = 52.5, so diameter 52 and
        // rb 26. Below 5 the factor turns negative and diameters lie between largest and 5.
        const int diameter = TruncInt(platform::Rand() * ((largest - 5) * (1.0L / 32767)) + 5);
        const int rb = diameter / 2;
        if (rb <= 0) continue;  // a bubble of radius 0 has no lens
        // Scaled so that sc * log(rb * lens + 1) equals rb at the edge; lens is at least 0.01,
        // which keeps the log above zero.
        const double sc = rb / std::log(rb * lens + 1);
        int x = 0, y = 0;
        for (int candidate = 1;; ++candidate) {
            x = TruncInt((w - 1) * (1.0L / 32767) * platform::Rand());
            y = TruncInt((h - 1) * (1.0L / 32767) * platform::Rand());
            // On a crowded picture the 10000th draw ends the whole filter and keeps the bubbles
            // already painted; without a limit the search might never end.
            if (candidate == 10000) return;
            if (LensFits(mask.data(), w, h, x, y, rb)) break;
        }
        PaintLens(sp, dst, mask.data(), x, y, diameter, sc, lens);
        const int rim = diameter / 25 + 1;
        for (int dy = -rb - rim; dy < diameter + rim - rb; ++dy)
            for (int dx = -rb - rim; dx < diameter + rim - rb; ++dx) {
                if (!(std::sqrt(static_cast<double>(dx * dx + dy * dy)) <= 1.1 * rb)) continue;
                const int px = x + dx, py = y + dy;
                if (!dst->IsInside(px, py)) continue;
                double sum[3] = {0, 0, 0};
                int count = 0;
                // The window is clipped to the surface and count covers what remains, at least the
                // pixel itself. It reads dst while the outer loops write it, so the scan order
                // affects the averages.
                for (int j = std::max(0, py - rim); j <= std::min(h - 1, py + rim); ++j) {
                    const int i0 = std::max(0, px - rim), i1 = std::min(w - 1, px + rim);
                    const uint8_t* p = dst->RowPtr(j) + 4 * static_cast<ptrdiff_t>(i0);
                    for (int i = i0; i <= i1; ++i, p += 4, ++count)
                        for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
                const uint8_t* s = At(sp, px, py);
                uint8_t* o = At(dst, px, py);
                for (int c = 0; c < 3; ++c) {
                    const int g = static_cast<int>(sum[c] / count);
                    // A source value of 255 would divide by zero. Otherwise g = 100 over s = 155
                    // gives 10000 / 100 = 100, and g = 200 over s = 100 gives 258, cut to 255.
                    o[c] = s[c] == 255 ? 255 : static_cast<uint8_t>(std::min(g * g / (255 - s[c]), 255));
                }
            }
    }
}

CFilter_SuperNova::CFilter_SuperNova(CProgressBarFilter* progress, CFilterTemplate* gaussian)
    : CFilterTemplate(progress), gaussian_(gaussian) {
    SetVersion("01.00.00");
    option.id = 908;
    AddSlider("__POSIZIONEX__", 0, 1, 1000, 500);
    AddSlider("__POSIZIONEY__", 1, 0, 1000, 500);
    AddSlider("__RAGGIO__", 2, 1, 100, 10);
}

double CFilter_SuperNova::RandomSpokeLength() {
    long double sum = 0;
    for (int i = 0; i < 6; ++i) sum += platform::Rand() * (1.0L / 32767);
    return static_cast<double>(sum * (1.0L / 6));
}

void CFilter_SuperNova::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const Rect r = WorkRect(rect, src);
    const int64_t w = src->width, h = src->height;
    const int cx = static_cast<int>(w * params->value[0] / 1000), cy = static_cast<int>(h * params->value[1] / 1000);
    const int64_t half = TruncInt(std::sqrt(static_cast<double>((w / 2) * (w / 2) + (h / 2) * (h / 2))));
    // A star too small to have a radius is drawn with radius 1.
    const int rho = std::max<int>(TruncInt(static_cast<long double>(half * std::clamp(params->value[2], 0, 100000) / 100)), 1);
    // The spokes' colours go round through HSV from this base.
    const s_HSV base = CPixelFormatHSV::FromRGB(230, 100, 200);
    double hue = base.h;
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
    double length[32];
    uint8_t spoke[32][3];
    for (int i = 0; i < 32; ++i) {
        length[i] = RandomSpokeLength();
        // A step moves the hue by at most 0.178, so neighbouring spokes stay related and a single
        // wrap by 1 is enough.
        hue = static_cast<double>(hue + (platform::Rand() * (1.0L / 32767) - 0.5L) * (32 * (1.0L / 90)));
        if (hue < 0)
            hue += 1;
        else if (hue >= 1)
            hue -= 1;
        uint8_t bgr[4] = {0, 0, 0, 255};
        CPixelFormatHSV::ToRGB(s_HSV{static_cast<float>(hue), base.s, base.v}, bgr);
        std::memcpy(spoke[i], bgr, 3);
    }
    const bool done = colour::ForEachRowInBands(progress, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        const double v = static_cast<double>(y - cy) / rho;
        for (int x = r.left; x < r.right; ++x, s += 4, o += 4) {
            const double u = static_cast<double>(x - cx) / rho;
            const double l = std::sqrt(u * u + v * v);
            double t = u != 0 && v != 0 ? (std::atan2(u, v) * 0.5 * 3.141592653589793 + 0.51) * rho : 0.0;
            const double fl = std::floor(t);
            const int f = TruncInt(fl);
            t -= fl;
            // f can be negative and % keeps the sign: -33 gives -1, then 1. Both indices stay
            // within 0 to 31.
            const int i = std::abs(f % 32), i2 = (i + 1) % 32;
            const double reach = (1 - t) * length[i] + t * length[i2];
            const double w1 = reach * reach;
            // The 0.001 keeps the centre finite, at 900. gl falls to 1 near l = 0.899: closer in,
            // the spoke colour replaces the source; farther out, it fades into it.
            const double gl = (1 / (l + 0.001)) * 0.9;
            const double gc = std::clamp(gl, 0.0, 1.0);
            const double ww = std::clamp(w1 * gl, 0.0, 1.0);
            std::memcpy(o, s, 4);
            for (int c = 0; c < 3; ++c) {
                const double mix = spoke[i][c] * (1 - t) + spoke[i2][c] * t;
                const int p1 = gl > 1 ? TruncByte(mix * gl) : TruncInt(o[c] * (1 - gc) + mix * gc);
                o[c] = TruncByte(ww * 255 + p1);
            }
        }
    });
    if (!done) return;
    int area[6] = {r.left, r.top, r.right, r.bottom, r.Width(), r.Height()};
    RunInner(gaussian_, dst, dst, InnerParams(10), area);
}

void RegisterBubbleFilters(FilterFactories& f) {
    f.Add("CFilter_Bolle", &FilterFactories::Plain<CFilter_Bolle>);
    // This constructor takes a second filter, so it needs its own function; inner[0] has to be the
    // blur.
    f.Add("CFilter_SuperNova", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_SuperNova>(m.progress, m.inner[0]);
    });
}
