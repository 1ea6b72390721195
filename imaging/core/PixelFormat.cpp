#include "imaging/core/PixelFormat.h"

#include "imaging/core/RowBands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

float Max2f(float a, float b) { return a > b ? a : b; }
float Min2f(float a, float b) { return a < b ? a : b; }
double Max2d(double a, double b) { return a > b ? a : b; }
double Min2d(double a, double b) { return a < b ? a : b; }
float Max3f(float a, float b, float c) { return Max2f(a, Max2f(b, c)); }
float Min3f(float a, float b, float c) { return Min2f(a, Min2f(b, c)); }
double Max3d(double a, double b, double c) { return Max2d(a, Max2d(b, c)); }
double Min3d(double a, double b, double c) { return Min2d(a, Min2d(b, c)); }

namespace {

// trunc(value x 255) into a byte; values outside 0 ... 1 are held at the ends.
// The product is kept in extended precision; its integer part is found through
// a double (which may round up by one) and corrected, avoiding the slow
// extended-to-integer conversion.
inline uint8_t ToByte(long double value) {
    const long double v = value * 255.0L;
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    int k = static_cast<int>(static_cast<double>(v));
    if (static_cast<long double>(k) > v) --k;
    return static_cast<uint8_t>(k);
}

// ToByte of a double: the product with 255 is exact in extended precision; in
// double it can only round up onto a step, which is checked.
inline uint8_t ToByteOfDouble(double x) {
    const double w = x * 255;
    if (!(w > 0)) return 0;
    if (w > 255) return 255;
    const int k = static_cast<int>(w);
    if (k == w && static_cast<long double>(x) * 255 < k) return static_cast<uint8_t>(k - 1);
    return static_cast<uint8_t>(k);
}

// Channel / 255 computed in extended precision, then held as float and as double.
struct UnitTables {
    float f[256]{};
    double d[256]{};
    constexpr UnitTables() {
        for (int i = 0; i < 256; ++i) {
            f[i] = static_cast<float>(i / 255.0L);
            d[i] = static_cast<double>(i / 255.0L);
        }
    }
};
constexpr UnitTables kUnit;  // built by the compiler: usable before any static constructor

// Hue sector of step 3: the same three cases for HSV and HLS, before scaling.
template <typename F>
F HueSector(F r, F g, F b, F maxv, F d) {
    if (maxv == r) return (g - b) / d;
    if (maxv == g) return 2 + (b - r) / d;
    return 4 + (r - g) / d;
}

}  // namespace

bool CPixelFormat::ClipRect(int& left, int& top, int& right, int& bottom) const {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    return left < right && top < bottom && rows && *rows;
}

bool CPixelFormat::MakePlane(std::unique_ptr<CMemManager>& plane, int rowBytes) const {
    if (plane) return true;
    if (height < 0 || rowBytes < 0) return false;
    try {
        auto made = std::make_unique<CMemManager>(CMemManager::kAuto, rowBytes, static_cast<uint32_t>(height));
        if (!made->IsValid()) return false;
        plane = std::move(made);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// ---- HSV ---------------------------------------------------------------------

namespace {
[[gnu::always_inline]] inline s_HSV HsvFromRgb(uint8_t R, uint8_t G, uint8_t B) {
    const float r = kUnit.f[R], g = kUnit.f[G], b = kUnit.f[B];
    s_HSV out;
    const float v = Max3f(r, g, b);
    const float d = v - Min3f(r, g, b);
    out.v = v;
    out.s = v != 0 ? d / v : 0.0f;
    if (out.s == 0) {
        out.h = -1;
    } else {
        float h = HueSector(r, g, b, v, d) * 60;
        if (h < 0) h += 360;
        out.h = h;
    }
    return out;
}

// The six-sector conversion in the precision F. Returns which channels (bit 0 B,
// bit 1 G, bit 2 R) are V itself or 0, and so exact in any precision.
template <typename F>
[[gnu::always_inline]] inline int HsvChannels(const s_HSV& hsv, F& r, F& g, F& b) {
    const F v = hsv.v, s = hsv.s;
    if (hsv.s == 0) {
        r = g = b = hsv.h < 0 ? v : F(0);  // grey, or black for a hue without saturation
        return 7;
    }
    const F h = hsv.h == 360 ? F(0) : static_cast<F>(hsv.h);
    const F f = h / 60;
    // floor(f); within the six sectors by comparison, which is exact and fast.
    const F fi = (f >= 0 && f < 6) ? static_cast<F>((f >= 1) + (f >= 2) + (f >= 3) + (f >= 4) + (f >= 5))
                                   : std::floor(f);
    const F fr = f - fi;
    const F p = v * (1 - s);
    const F q = v * (1 - s * fr);
    const F t = v * (1 - s * (1 - fr));
    const int i = (fi >= 0 && fi < 6) ? static_cast<int>(fi) : 0;
    switch (i) {
        case 1: r = q, g = v, b = p; return 2;
        case 2: r = p, g = v, b = t; return 2;
        case 3: r = p, g = q, b = v; return 1;
        case 4: r = t, g = p, b = v; return 1;
        case 5: r = v, g = p, b = q; return 4;
        default: r = v, g = t, b = p; return 4;
    }
}

// True when trunc(x 255) in double is certainly the extended-precision result:
// the product is exact, or lies well away from every step (the rounding of the
// few double operations is below 1e-12 there).
inline bool Settled(double x, bool exact) {
    if (exact) return true;
    const double w = x * 255;
    if (!(w < 255 + 1e-6)) return true;  // held at 255 either way
    if (w < 1 - 1e-6) return true;        // 0 either way
    const double frac = w - static_cast<int>(w);
    return frac > 1e-6 && frac < 1 - 1e-6;
}

inline uint8_t ToByteD(double value) {
    const double v = value * 255;
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(static_cast<int>(v));
}

// HSV to B, G, R with the results of extended precision: the work is done in
// double and repeated in extended precision only for the rare pixels whose
// products land next to a step.
[[gnu::always_inline]] inline void HsvToRgb(const s_HSV& hsv, uint8_t* bgr) {
    double r, g, b;
    const int exact = HsvChannels(hsv, r, g, b);
    if (Settled(b, exact & 1) && Settled(g, exact & 2) && Settled(r, exact & 4)) {
        bgr[0] = ToByteD(b);
        bgr[1] = ToByteD(g);
        bgr[2] = ToByteD(r);
        return;
    }
    long double R, G, B;
    HsvChannels(hsv, R, G, B);
    bgr[0] = ToByte(B);
    bgr[1] = ToByte(G);
    bgr[2] = ToByte(R);
}

}  // namespace

s_HSV CPixelFormatHSV::FromRGB(uint8_t r, uint8_t g, uint8_t b) { return HsvFromRgb(r, g, b); }
void CPixelFormatHSV::ToRGB(const s_HSV& hsv, uint8_t* bgr) { HsvToRgb(hsv, bgr); }

void CPixelFormatHSV::FromSurface(int left, int top, int right, int bottom) {
    if (!plane || !ClipRect(left, top, right, bottom)) return;
    // Rows are converted apart: bands of them on the worker threads.
    bands::Run(nullptr, top, bottom, 0, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* src = SurfaceRow(y) + 4 * static_cast<ptrdiff_t>(left);
            float* dst = PixelPtr(left, y);
            for (int x = left; x < right; ++x, src += 4, dst += 3) {
                const s_HSV e = HsvFromRgb(src[2], src[1], src[0]);
                dst[0] = e.h;
                dst[1] = e.s;
                dst[2] = e.v;
            }
        }
    }, bands::Split(static_cast<long long>(right - left) * (bottom - top)));
}

void CPixelFormatHSV::ToSurface(int left, int top, int right, int bottom) {
    if (!plane || !ClipRect(left, top, right, bottom)) return;
    // Rows are converted apart: bands of them on the worker threads.
    bands::Run(nullptr, top, bottom, 0, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            uint8_t* dst = SurfaceRow(y) + 4 * static_cast<ptrdiff_t>(left);
            const float* src = PixelPtr(left, y);
            for (int x = left; x < right; ++x, dst += 4, src += 3) HsvToRgb({src[0], src[1], src[2]}, dst);
        }
    }, bands::Split(static_cast<long long>(right - left) * (bottom - top)));
}

void CPixelFormatHSV::Scale(float fh, float fs, float fv, int left, int top, int right, int bottom) {
    if (!plane || !ClipRect(left, top, right, bottom)) return;
    for (int y = top; y < bottom; ++y) {
        float* e = PixelPtr(left, y);
        for (int x = left; x < right; ++x, e += 3) {
            e[0] = std::clamp(e[0] * fh, -1.0f, 360.0f);
            e[1] = std::clamp(e[1] * fs, 0.0f, 1.0f);
            e[2] = std::clamp(e[2] * fv, 0.0f, 1.0f);
        }
    }
}

s_HSV CPixelFormatHSV::GetPixelHSV(int x, int y) const {
    const uint8_t* p = SurfaceRow(y) + 4 * static_cast<ptrdiff_t>(x);
    return FromRGB(p[2], p[1], p[0]);
}

uint32_t CPixelFormatHSV::SetPixelHSV(int x, int y, const s_HSV& hsv) const {
    uint8_t* p = SurfaceRow(y) + 4 * static_cast<ptrdiff_t>(x);
    ToRGB(hsv, p);
    uint32_t out;
    std::memcpy(&out, p, 4);
    return out;
}

// ---- HLS ---------------------------------------------------------------------

namespace {
[[gnu::always_inline]] inline s_HLS HlsFromRgb(uint8_t R, uint8_t G, uint8_t B) {
    const double r = kUnit.d[R], g = kUnit.d[G], b = kUnit.d[B];
    const double maxv = Max3d(r, g, b), minv = Min3d(r, g, b);
    s_HLS out;
    out.l = (maxv + minv) / 2;
    if (maxv == minv) return out;  // H 0, S 0
    const double d = maxv - minv;
    out.s = out.l >= 0.5 ? d / (2 - maxv - minv) : d / (maxv + minv);
    double h = HueSector(r, g, b, maxv, d) / 6;
    if (h < 0) h += 1;
    out.h = h;
    return out;
}

[[gnu::always_inline]] inline void HlsToRgb(const s_HLS& e, uint8_t* bgr) {
    if (e.s >= 0.001) {
        const double m2 = e.l >= 0.5 ? e.s + e.l - e.s * e.l : e.l * (1 + e.s);
        const double m1 = 2 * e.l - m2;
        bgr[2] = ToByteOfDouble(CPixelFormatHLS::HueToValue(m1, m2, 6 * e.h + 2));
        bgr[1] = ToByteOfDouble(CPixelFormatHLS::HueToValue(m1, m2, 6 * e.h));
        bgr[0] = ToByteOfDouble(CPixelFormatHLS::HueToValue(m1, m2, 6 * e.h - 2));
    } else {
        bgr[0] = bgr[1] = bgr[2] = ToByteOfDouble(e.l);
    }
}

}  // namespace

s_HLS CPixelFormatHLS::ColourToHLS(uint32_t colour) {
    return FromRGB(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                   static_cast<uint8_t>(colour));
}

double CPixelFormatHLS::HueToValue(double m1, double m2, double h) {
    if (h > 6)
        h -= 6;
    else if (h < 0)
        h += 6;
    if (h < 1) return m1 + (m2 - m1) * h;
    if (h < 3) return m2;
    if (h < 4) return m1 + (m2 - m1) * (4 - h);
    return m1;
}

s_HLS CPixelFormatHLS::FromRGB(uint8_t r, uint8_t g, uint8_t b) { return HlsFromRgb(r, g, b); }
void CPixelFormatHLS::ToRGB(const s_HLS& hls, uint8_t* bgr) { HlsToRgb(hls, bgr); }

void CPixelFormatHLS::FromSurface(int left, int top, int right, int bottom) {
    if (!plane || !ClipRect(left, top, right, bottom)) return;
    // Rows are converted apart: bands of them on the worker threads.
    bands::Run(nullptr, top, bottom, 0, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* src = SurfaceRow(y) + 4 * static_cast<ptrdiff_t>(left);
            double* dst = PixelPtr(left, y);
            for (int x = left; x < right; ++x, src += 4, dst += 3) {
                const s_HLS e = HlsFromRgb(src[2], src[1], src[0]);
                dst[0] = e.h;
                dst[1] = e.l;
                dst[2] = e.s;
            }
        }
    }, bands::Split(static_cast<long long>(right - left) * (bottom - top)));
}

void CPixelFormatHLS::ToSurface(int left, int top, int right, int bottom) {
    if (!plane || !ClipRect(left, top, right, bottom)) return;
    // Rows are converted apart: bands of them on the worker threads.
    bands::Run(nullptr, top, bottom, 0, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            uint8_t* dst = SurfaceRow(y) + 4 * static_cast<ptrdiff_t>(left);
            const double* src = PixelPtr(left, y);
            for (int x = left; x < right; ++x, dst += 4, src += 3) HlsToRgb({src[0], src[1], src[2]}, dst);
        }
    }, bands::Split(static_cast<long long>(right - left) * (bottom - top)));
}

s_HLS CPixelFormatHLS::GetPixelHLS(int x, int y) const {
    const uint8_t* p = SurfaceRow(y) + 4 * static_cast<ptrdiff_t>(x);
    return FromRGB(p[2], p[1], p[0]);
}

// ---- luma --------------------------------------------------------------------

void CPixelFormatIntensity::FromSurface(int left, int top, int right, int bottom) {
    if (!plane || !ClipRect(left, top, right, bottom)) return;
    // Rows are converted apart: bands of them on the worker threads.
    bands::Run(nullptr, top, bottom, 0, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* src = SurfaceRow(y) + 4 * static_cast<ptrdiff_t>(left);
            uint8_t* dst = PixelPtr(left, y);
            for (int x = left; x < right; ++x, src += 4)
                *dst++ = static_cast<uint8_t>((77 * src[2] + 150 * src[1] + 29 * src[0]) >> 8);
        }
    }, bands::Split(static_cast<long long>(right - left) * (bottom - top)));
}
