// Hue, saturation and lightness through three tables, sepia, pop art and its
// grid of tinted copies.
#include "filters/image/SaturationHueFilters.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "filters/image/PixelLoops.h"
#include "platform/Random.h"

namespace colour {
namespace {
struct HlsTables {
    int hue[256], sat[256], lum[256];
};

HlsTables BuildHlsTables(int hueValue, int satValue, int lumValue) {
    HlsTables t;
    // A full slider swing is half a turn: 100 gives 180 degrees, and 180 x 255 / 360 truncates to
    // a shift of 127 table steps.
    const int64_t dh = (static_cast<int64_t>(std::clamp(hueValue, -100000, 100000)) * 180 / 100) * 255 / 360;
    // At -100 the factor sv + 255 is zero, at 100 it doubles the entry. At 50 sv is 127, so entry
    // 100 becomes 382 x 100 / 255 = 149.
    const int64_t sv = std::clamp<int64_t>(static_cast<int64_t>(satValue) * 255 / 100, -255, 255);
    const int64_t lv = std::clamp<int64_t>(static_cast<int64_t>(lumValue) * 255 / 100, -255, 255);
    for (int j = 0; j < 256; ++j) {
        int64_t h = j + dh;
        // Hue is a circle of 255 steps, since 0 and 255 are the same angle: -1 becomes 254 and 256
        // becomes 1. One wrap is enough for the slider range, where the shift is at most 127
        // either way.
        if (h < 0)
            h += 255;
        else if (h > 255)
            h -= 255;
        t.hue[j] = static_cast<int>(h);
        t.sat[j] = ClampByte((sv + 255) * j / 255);
        t.lum[j] = ClampByte((lv + 255) * j / 255);
    }
    return t;
}

inline int ClampTruncF(float v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<int>(v);
}

// The per-pixel pass, arranged so that each pixel needs one division and no
// unpredictable branch, with the results of the plain formulas:
// - lightness and saturation depend on the largest and smallest byte only, so
//   m1 and m2 of the way back come from a table over that pair;
// - the hue index takes 256 values, so each channel's weight on m2 - m1 comes
//   from a table over it: t, 1 (the value is m2 itself), 4 - t or 0.
class HlsPass {
public:
    // Lightness reads unit_, so that table must be filled first. The slider effects are baked in
    // here, so other slider values need a new object.
    explicit HlsPass(const HlsTables& t) {
        for (int i = 0; i < 256; ++i) unit_[i] = i / 255.0;
        for (int mx = 0; mx < 256; ++mx)
            for (int mn = 0; mn <= mx; ++mn) Lightness(t, mx, mn, light_[Pair(mx, mn)]);
        for (int hi = 0; hi < 256; ++hi) {
            const double h = t.hue[hi] / 255.0;
            // The channels sit 2 apart on a circle of 6. At h = 0, t is 2 for red, 0 for green and
            // -2 for blue, which gives weights 1, 0 and 0: pure red.
            const double offsets[3] = {-2, 0, 2};  // blue, green, red
            for (int c = 0; c < 3; ++c) Weight(6 * h + offsets[c], hue_[hi].w[c], hue_[hi].exact[c]);
        }
    }

    // s and o may be the same pixel, because the three source bytes are in locals before the first
    // write. The fourth byte is left to the caller.
    void Pixel(const uint8_t* s, uint8_t* o) const {
        const int B = s[0], G = s[1], R = s[2];
        const int mx = std::max(R, std::max(G, B)), mn = std::min(R, std::min(G, B));
        // Hue: (g - b) / d when red is largest, else 2 + (b - r) / d, else 4 + (r - g) / d.
        const bool red = R == mx, green = !red && G == mx;
        const int p = red ? G : (green ? B : R);
        const int q = red ? B : (green ? R : G);
        const double offset = red ? 0.0 : (green ? 2.0 : 4.0);
        // Grey has no spread, so the divisor is 1 and h becomes 0. Its saturation is 0 too, which
        // makes dm and fix zero, so the hue weights have no effect.
        const double d = mx != mn ? unit_[mx] - unit_[mn] : 1.0;
        double h = ((unit_[p] - unit_[q]) / d + offset) / 6;
        h += h < 0 ? 1.0 : 0.0;
        const int hi = std::min(static_cast<int>(static_cast<float>(h * 255)), 255);
        const Light& l = light_[Pair(mx, mn)];
        const HueWeights& w = hue_[hi];
        for (int c = 0; c < 3; ++c) o[c] = Byte255(l.m1 + l.dm * w.w[c] + l.fix * w.exact[c]);
    }

private:
    struct Light {
        double m1, dm, fix;  // fix: m2 - (m1 + dm), so that weight 1 with exact 1 gives m2
    };
    // Weights for one hue index, in byte order blue, green, red. exact is 1 only where the channel
    // equals m2, which m1 + dm alone could miss by a rounding error.
    struct HueWeights {
        double w[3], exact[3];
    };

    // Row mx of the triangle starts after the 1 + 2 + ... + mx entries before it: Pair(2, 1) = 3 +
    // 1 = 4. Callers must pass mn <= mx, or entries collide.
    static int Pair(int mx, int mn) { return mx * (mx + 1) / 2 + mn; }

    // Rounding to float first lifts a product a hair below a whole number up to it, so a byte that
    // went through unit_ finds its own index again. Byte255 keeps such a product below.
    static int TruncF(double v) {
        const float f = static_cast<float>(v * 255);
        return f > 0 ? std::min(static_cast<int>(f), 255) : 0;
    }

    // Takes one pair through saturation and lightness, the slider tables and half of the way back.
    // For 200 and 100 with neutral sliders the indexes are 121 and 150, so m2 x 255 is 199.8 and
    // m1 x 255 is 100.2: a byte can lose a step even when nothing is adjusted.
    void Lightness(const HlsTables& t, int mxByte, int mnByte, Light& out) const {
        const double mx = unit_[mxByte], mn = unit_[mnByte];
        const double l = (mx + mn) * 0.5;
        double sat = 0;
        if (mx != mn) {
            const double d = mx - mn;
            sat = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        }
        const double s2 = t.sat[TruncF(sat)] / 255.0, l2 = t.lum[TruncF(l)] / 255.0;
        double m1 = l2, m2 = l2;  // grey when s2 < 0.001
        if (!(s2 < 0.001)) {
            m2 = l2 < 0.5 ? l2 * (1 + s2) : l2 + s2 - l2 * s2;
            m1 = 2 * l2 - m2;
        }
        out.m1 = m1;
        out.dm = m2 - m1;
        out.fix = m2 - (m1 + out.dm);
    }

    // For hues in 0 ... 1, t arrives in -2 ... 8 and one fold brings it into 0 ... 6. Exactly 6 is
    // not folded but reaches the last branch, which gives the same 0 as t = 0.
    static void Weight(double t, double& w, double& exact) {
        if (t > 6)
            t -= 6;
        else if (t < 0)
            t += 6;
        exact = 0;
        if (t < 1) {
            w = t;
        } else if (t < 3) {
            w = 1;
            exact = 1;
        } else if (t < 4) {
            w = 4 - t;
        } else {
            w = 0;
        }
    }

    // trunc(v x 255) of the exact product for v in 0 ... 1: v x 255 is 256 v - v,
    // and the difference and its rounding error are exact in doubles, so a product
    // a hair below a whole number truncates below it, as it must.
    static uint8_t Byte255(double v) {
        const double a = v * 256;
        const double s = a - v;
        // In real arithmetic this is zero; only this order of operations yields the rounding
        // error, so the terms must not be regrouped, by hand or by a relaxed floating-point mode.
        const double err = (a - s) - v;
        int t = static_cast<int>(s);
        // A negative err means s was rounded up. If that landed on a whole number, the true
        // product lies just below it and t drops by one; otherwise the truncation already holds.
        t -= (err < 0) & (static_cast<double>(t) == s);
        return static_cast<uint8_t>(std::clamp(t, 0, 255));
    }

    double unit_[256];
    Light light_[256 * 257 / 2];
    HueWeights hue_[256];
};

bool HueSaturation(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, const HlsTables& t) {
    // The tables take close to 800 KB, too much for a stack frame. The rows share the object and
    // only read it.
    const auto pass = std::make_unique<HlsPass>(t);
    const int w = r.Width();
    return ForEachRowInBands(bar, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = 0; x < w; ++x, s += 4, o += 4) {
            const uint8_t alpha = s[3];
            pass->Pixel(s, o);
            o[3] = alpha;
        }
    });
}

bool Sepia(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int level) {
    // A floor for green and blue, not for red: level 3 gives 30, so black becomes (53, 30, 30).
    const int64_t f = 10 * static_cast<int64_t>(level);
    std::array<uint8_t, 256> tr, tg, tb;
    // The tint depends only on the mean of the three bytes, so 256 entries cover it. The limits
    // 202, 235 and 33 are where m + 53, m + 20 and m - 33 would leave the byte range.
    for (int m = 0; m < 256; ++m) {
        tr[m] = static_cast<uint8_t>(m > 202 ? 255 : m + 53);
        const int g = m > 235 ? 255 : m + 20;
        const int b = m < 33 ? 0 : m - 33;
        tg[m] = ClampByte(std::max<int64_t>(g, f));
        tb[m] = ClampByte(std::max<int64_t>(b, f));
    }
    const int w = r.Width();
    return ForEachRowInBands(bar, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = 0; x < w; ++x, s += 4, o += 4) {
            const int m = (s[0] + s[1] + s[2]) / 3;
            PutRGB0(o, tr[m], tg[m], tb[m]);
        }
    });
}

// Pushes each channel away from that of a partner pixel, p + (p - q) x d. With d = 5, 100 against
// 80 gives 200, while equal values stay as they are.
bool PopArt(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int value) {
    const int d = static_cast<int16_t>(value & 0xFFFF);
    const int total = r.Height();
    // The rows must run in order: in place, a partner row that is already done is read in its new
    // state, so another order would change the picture.
    for (int y = r.top + 1; y < r.bottom; ++y) {
        if (bar && bar->Step(y - r.top, total) == 1) {
            dst->aborted = 1;
            return false;
        }
        const uint8_t* s = src->RowPtr(y);
        // For a rectangle starting at the surface origin the pairing is a half turn: with bottom =
        // 100, row 1 meets row 98.
        const uint8_t* partner = src->RowPtr(r.bottom - 1 - y);
        uint8_t* o = dst->RowPtr(y);
        for (int x = r.left; x < r.right - 1; ++x) {
            const uint8_t* p = s + 4 * x;
            const uint8_t* q = partner + 4 * static_cast<ptrdiff_t>(r.right - 1 - x);
            PutRGB0(o + 4 * x, ClampByte((p[2] - q[2]) * d + p[2]), ClampByte((p[1] - q[1]) * d + p[1]),
                    ClampByte((p[0] - q[0]) * d + p[0]));
        }
    }
    return true;
}

// Pop art 2 palette as (red, green, blue).
constexpr uint8_t kPopPalette[16][3] = {
    {0, 0, 255},   {0, 255, 255},  {255, 0, 255}, {0, 255, 0},  {255, 255, 0},   {15, 15, 255},
    {15, 15, 15},  {255, 0, 0},    {0, 255, 0},   {255, 0, 255}, {0, 255, 255},  {255, 255, 0},
    {255, 255, 0}, {15, 15, 255},  {255, 240, 15}, {0, 255, 0}};

bool PopArt2(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int detail, int level) {
    // No whole detail makes k zero, so the ratio below stays finite. The slider range 2 ... 10
    // gives 0.9 ... 8.9.
    const float k = static_cast<float>(static_cast<long double>(detail) - 1.1f);
    const int r0 = platform::Rand() % 16;
    const int64_t W = src->width, H = src->height;
    const int w = r.Width();
    // The modulos by H - 1 and W - 1 below would divide by zero.
    if (W < 2 || H < 2) {
        // No grid can be sampled: the rectangle is copied.
        return ForEachRowInBands(bar, dst, r, [&](int y) { CopyRowPixels(src, dst, y, r.left, r.right); });
    }
    const int64_t n = std::max<int64_t>(1, static_cast<int64_t>(level) + 2);
    // Posterised channel: K -> K2.
    std::array<uint8_t, 256> post;
    const long double ratio = 255.0L / k;
    // Rounds K to the nearest of levels spaced 255 / k apart. Detail 5 gives k = 3.9 and a spacing
    // of 65.4, so K = 100 becomes 1.53, rounds to 2 and lands on 130.8.
    for (int K = 0; K < 256; ++K) {
        const long double v = static_cast<long double>(K) * k / 255;
        const long double q = std::trunc(v + 0.5L);
        post[K] = TruncByte(static_cast<float>(q * ratio));
    }
    auto row = [&](int y) {
        // Tiles whose row and column add up to the same number modulo 16 share a colour. r0 is
        // drawn once per call, so the rows agree on it.
        const int64_t rowShift = ((y * n) / H + r0) % 16;
        const uint8_t* s = src->RowPtr(static_cast<int>((y * n) % (H - 1)));
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int i = 0; i < w; ++i, o += 4) {
            const int64_t x = r.left + i;
            // Stepping n source pixels per output pixel shrinks the picture, and the modulo
            // restarts it. With W = 700 and n = 7, x = 150 lies in tile 1050 / 700 = 1 and reads
            // column 1050 % 699 = 351.
            const uint8_t* p = s + 4 * ((x * n) % (W - 1));
            const uint8_t* pal = kPopPalette[((x * n) / W + rowShift) % 16];
            PutRGB0(o, static_cast<uint8_t>((pal[0] + post[p[2]]) / 2), static_cast<uint8_t>((pal[1] + post[p[1]]) / 2),
                    static_cast<uint8_t>((pal[2] + post[p[0]]) / 2));
        }
    };
    // In place a row reads rows written before it: in order then.
    return src == dst ? ForEachRow(bar, dst, r, row) : ForEachRowInBands(bar, dst, r, row);
}

// Vivid colours: saturation times k through HSV.
bool VividColours(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int level) {
    // Even level 1 raises saturation, by a factor of 1.06; 50 gives 1.55 and 200 gives 3.05. Greys
    // stay grey, as their saturation is 0.
    const float k = static_cast<float>(static_cast<long double>(level) * 0.01f + 1.05f);
    const int w = r.Width();
    return ForEachRowInBands(bar, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = 0; x < w; ++x, s += 4, o += 4) {
            const s_HSV c = CPixelFormatHSV::FromRGB(s[2], s[1], s[0]);
            float s2 = k * c.s;
            if (s2 > 1) s2 = 1;
            const uint8_t alpha = s[3];
            const s_Pixel p = CFilterTemplate::HsvToRgb(c.h, s2, c.v);
            o[0] = p.b;
            o[1] = p.g;
            o[2] = p.r;
            o[3] = alpha;
        }
    });
}

}  // namespace
}  // namespace colour

CFilter_RavvivaColori::CFilter_RavvivaColori(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 26;
    option.channelChoice = 1;
    AddSlider("__LIVELLO__", 0, 1, 200, 50);
}

void CFilter_RavvivaColori::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::VividColours(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_HueSaturation::CFilter_HueSaturation(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 30;
    option.livePreview = 1;
    // The second argument is the index under which Apply reads this slider from params->value.
    AddSlider("__HUE__", 0, -100, 100, 0);
    AddSlider("__SATURATION__", 1, -100, 100, 0);
    AddSlider("__LUMINOSITA__", 2, -100, 100, 0);
}

void CFilter_HueSaturation::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    const colour::HlsTables tables = colour::BuildHlsTables(params->value[0], params->value[1], params->value[2]);
    colour::HueSaturation(src, dst, colour::WorkRect(rect, src), progress, tables);
}

CFilter_Seppia::CFilter_Seppia(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 31;
    AddSlider("__LIVELLO__", 0, 1, 10, 3);
}

void CFilter_Seppia::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::Sepia(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_PopArt::CFilter_PopArt(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 32;
    AddSlider("__LIVELLO__", 0, 1, 10, 5);
}

void CFilter_PopArt::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::PopArt(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_PopArt2::CFilter_PopArt2(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 40;
    AddSlider("__DETTAGLIO__", 0, 2, 10, 5);
    AddSlider("__LIVELLO__", 1, 1, 20, 5);
}

void CFilter_PopArt2::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::PopArt2(src, dst, colour::WorkRect(rect, src), progress, params->value[0], params->value[1]);
}

// CFiltri looks the factories up by these strings and leaves a table row empty when none matches,
// so each must equal the class name used in the filter table.
void RegisterSaturationHueFilters(FilterFactories& factories) {
    factories.Add("CFilter_RavvivaColori", &FilterFactories::Plain<CFilter_RavvivaColori>);
    factories.Add("CFilter_HueSaturation", &FilterFactories::Plain<CFilter_HueSaturation>);
    factories.Add("CFilter_Seppia", &FilterFactories::Plain<CFilter_Seppia>);
    factories.Add("CFilter_PopArt", &FilterFactories::Plain<CFilter_PopArt>);
    factories.Add("CFilter_PopArt2", &FilterFactories::Plain<CFilter_PopArt2>);
}
