#include "imaging/core/PixelFormat.h"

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
inline uint8_t ToByte(long double value) {
    const long double v = value * 255.0L;
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(v);
}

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

s_HSV CPixelFormatHSV::FromRGB(uint8_t R, uint8_t G, uint8_t B) {
    const float r = static_cast<float>(R / 255.0L);
    const float g = static_cast<float>(G / 255.0L);
    const float b = static_cast<float>(B / 255.0L);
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

void CPixelFormatHSV::ToRGB(const s_HSV& hsv, uint8_t* bgr) {
    long double r, g, b;
    const long double v = hsv.v, s = hsv.s;
    if (hsv.s != 0) {
        const long double h = hsv.h == 360 ? 0.0L : static_cast<long double>(hsv.h);
        const long double f = h / 60;
        const long double fi = std::floor(f);
        const long double fr = f - fi;
        const long double p = v * (1 - s);
        const long double q = v * (1 - s * fr);
        const long double t = v * (1 - s * (1 - fr));
        const int i = (fi >= 0 && fi < 6) ? static_cast<int>(fi) : 0;
        switch (i) {
            case 1: r = q, g = v, b = p; break;
            case 2: r = p, g = v, b = t; break;
            case 3: r = p, g = q, b = v; break;
            case 4: r = t, g = p, b = v; break;
            case 5: r = v, g = p, b = q; break;
            default: r = v, g = t, b = p; break;
        }
    } else if (hsv.h < 0) {
        r = g = b = v;
    } else {
        r = g = b = 0;
    }
    bgr[0] = ToByte(b);
    bgr[1] = ToByte(g);
    bgr[2] = ToByte(r);
}

void CPixelFormatHSV::FromSurface(int left, int top, int right, int bottom) {
    if (!plane || !ClipRect(left, top, right, bottom)) return;
    for (int y = top; y < bottom; ++y) {
        const uint8_t* src = SurfaceRow(y) + 4 * static_cast<ptrdiff_t>(left);
        float* dst = PixelPtr(left, y);
        for (int x = left; x < right; ++x, src += 4, dst += 3) {
            const s_HSV e = FromRGB(src[2], src[1], src[0]);
            dst[0] = e.h;
            dst[1] = e.s;
            dst[2] = e.v;
        }
    }
}

void CPixelFormatHSV::ToSurface(int left, int top, int right, int bottom) {
    if (!plane || !ClipRect(left, top, right, bottom)) return;
    for (int y = top; y < bottom; ++y) {
        uint8_t* dst = SurfaceRow(y) + 4 * static_cast<ptrdiff_t>(left);
        const float* src = PixelPtr(left, y);
        for (int x = left; x < right; ++x, dst += 4, src += 3) ToRGB({src[0], src[1], src[2]}, dst);
    }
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

s_HLS CPixelFormatHLS::FromRGB(uint8_t R, uint8_t G, uint8_t B) {
    const double r = static_cast<double>(R / 255.0L);
    const double g = static_cast<double>(G / 255.0L);
    const double b = static_cast<double>(B / 255.0L);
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

void CPixelFormatHLS::ToRGB(const s_HLS& e, uint8_t* bgr) {
    if (e.s >= 0.001) {
        const double m2 = e.l >= 0.5 ? e.s + e.l - e.s * e.l : e.l * (1 + e.s);
        const double m1 = 2 * e.l - m2;
        bgr[2] = ToByte(HueToValue(m1, m2, 6 * e.h + 2));
        bgr[1] = ToByte(HueToValue(m1, m2, 6 * e.h));
        bgr[0] = ToByte(HueToValue(m1, m2, 6 * e.h - 2));
    } else {
        bgr[0] = bgr[1] = bgr[2] = ToByte(e.l);
    }
}

void CPixelFormatHLS::FromSurface(int left, int top, int right, int bottom) {
    if (!plane || !ClipRect(left, top, right, bottom)) return;
    for (int y = top; y < bottom; ++y) {
        const uint8_t* src = SurfaceRow(y) + 4 * static_cast<ptrdiff_t>(left);
        double* dst = PixelPtr(left, y);
        for (int x = left; x < right; ++x, src += 4, dst += 3) {
            const s_HLS e = FromRGB(src[2], src[1], src[0]);
            dst[0] = e.h;
            dst[1] = e.l;
            dst[2] = e.s;
        }
    }
}

void CPixelFormatHLS::ToSurface(int left, int top, int right, int bottom) {
    if (!plane || !ClipRect(left, top, right, bottom)) return;
    for (int y = top; y < bottom; ++y) {
        uint8_t* dst = SurfaceRow(y) + 4 * static_cast<ptrdiff_t>(left);
        const double* src = PixelPtr(left, y);
        for (int x = left; x < right; ++x, dst += 4, src += 3) ToRGB({src[0], src[1], src[2]}, dst);
    }
}

s_HLS CPixelFormatHLS::GetPixelHLS(int x, int y) const {
    const uint8_t* p = SurfaceRow(y) + 4 * static_cast<ptrdiff_t>(x);
    return FromRGB(p[2], p[1], p[0]);
}

// ---- luma --------------------------------------------------------------------

void CPixelFormatIntensity::FromSurface(int left, int top, int right, int bottom) {
    if (!plane || !ClipRect(left, top, right, bottom)) return;
    for (int y = top; y < bottom; ++y) {
        const uint8_t* src = SurfaceRow(y) + 4 * static_cast<ptrdiff_t>(left);
        uint8_t* dst = PixelPtr(left, y);
        for (int x = left; x < right; ++x, src += 4)
            *dst++ = static_cast<uint8_t>((77 * src[2] + 150 * src[1] + 29 * src[0]) >> 8);
    }
}
