// Recolouring toward a target colour in HLS space, and automatic white balance.
#include "filters/image/RecolourFilters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "filters/image/PixelLoops.h"

namespace colour {
namespace {
// The lightness of a pixel depends on its largest and smallest byte only, so a
// recolouring with fixed hue and saturation is a table over that pair, filled
// as pairs turn up. An entry holds B, G, R and a filled mark.
template <class NewLightness>
class LightnessTable {
public:
    LightnessTable(const s_HLS& target, NewLightness f) : target_(target), f_(f), entries_(256 * 256, 0) {}

    // The index is largest * 256 + smallest, so a pixel with bytes 10, 200 and 90 uses entry 51210
    // and shares it with every pixel that has the same two extremes. The first call for a pair
    // writes its entry, so one table must not be filled from several threads at once.
    uint32_t Lookup(const uint8_t* bgr) {
        const int mx = std::max<int>(bgr[0], std::max<int>(bgr[1], bgr[2]));
        const int mn = std::min<int>(bgr[0], std::min<int>(bgr[1], bgr[2]));
        uint32_t& e = entries_[mx * 256 + mn];
        if (!(e & kFilled)) {
            s_HLS c = target_;
            // The lightness is (largest + smallest) / 2, as for this pixel.
            c.l = f_(CPixelFormatHLS::FromRGB(static_cast<uint8_t>(mx), static_cast<uint8_t>(mn), static_cast<uint8_t>(mn)).l);
            uint8_t out[3];
            CPixelFormatHLS::ToRGB(c, out);
            // The mark sits in bit 24, above the three colour bytes. Without it a pair that
            // converts to black would look like an empty entry and be converted again at each
            // lookup.
            e = kFilled | out[0] | (out[1] << 8) | (static_cast<uint32_t>(out[2]) << 16);
        }
        return e;
    }

private:
    static constexpr uint32_t kFilled = 0x01000000;
    s_HLS target_;
    NewLightness f_;
    std::vector<uint32_t> entries_;
};

// Every pixel of r takes the target's hue and saturation and the lightness f(L).
// The first pass (with progress) converts, the second writes B, G, R; after a
// cancel nothing is written.
template <class NewLightness>
bool Recolour(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, const s_HLS& target,
              NewLightness f) {
    // The entries hold for one target and one f only, so the table lives no longer than this call.
    LightnessTable<NewLightness> table(target, f);
    const int w = r.Width();
    const bool done = ForEachRow(bar, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = 0; x < w; ++x, s += 4) table.Lookup(s);
    });
    // From here each pair in the rectangle has its entry, so the second pass converts nothing. It
    // looks a pixel up before changing it and reads no neighbour, which is why src and dst may be
    // the same surface.
    if (!done) return false;
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = 0; x < w; ++x, s += 4, o += 4) {
            const uint32_t e = table.Lookup(s);
            // The fourth byte is not written, so it keeps what dst held before.
            o[0] = static_cast<uint8_t>(e);
            o[1] = static_cast<uint8_t>(e >> 8);
            o[2] = static_cast<uint8_t>(e >> 16);
        }
    }
    return true;
}

bool ChangeHue(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, uint32_t colour,
               int value) {
    // A value of 0 gives the factor 1, 50 gives 2 and -50 gives 0. It scales the product of both
    // lightnesses: source 0.8, target 0.5 and value 25 give 0.8 * 0.5 * 1.5 = 0.6. Results above 1
    // are cut to 1.
    const float f = static_cast<float>(static_cast<long double>(value) * 0.02f + 1);
    const s_HLS target = CPixelFormatHLS::ColourToHLS(colour);
    const double lt = target.l;
    return Recolour(src, dst, r, bar, target, [lt, f](double l) {
        float v = static_cast<float>(static_cast<long double>(l) * lt * f);
        if (v > 1.0f) v = 1.0f;
        return static_cast<double>(v);
    });
}

bool EyeColour(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, uint32_t colour,
               int mask) {
    // The recolouring below reads and writes dst, so the source pixels have to be there first. A
    // cancel inside it leaves this copy in dst.
    if (src != dst) dst->CopyPixels(src);
    const s_HLS target = CPixelFormatHLS::ColourToHLS(colour);
    const double lt = target.l;
    // The new lightness is the mean of the pixel's and the target's: with a target of 0.5, a pixel
    // of 0.8 goes to 0.65 and a black one to 0.25. The product used by ChangeHue would keep black
    // at 0.
    if (!Recolour(dst, dst, r, bar, target,
                  [lt](double l) { return static_cast<double>(static_cast<float>((static_cast<long double>(l) + lt) * 0.5)); }))
        return false;
    if (mask == 15) return true;
    // The channels named by the mask go back to the source's values.
    const int w = r.Width();
    return ForEachRowInBands(bar, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = 0; x < w; ++x, s += 4, o += 4) {
            if (mask & 1) o[2] = s[2];
            if (mask & 2) o[1] = s[1];
            if (mask & 4) o[0] = s[0];
        }
    });
}

bool AutoWhiteBalance(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int value) {
    // Only the low 16 bits count, read as a signed number: 150 stays 150, while 65535 becomes -1.
    const int t = static_cast<int16_t>(value & 0xFFFF);
    // Per-channel products of the luma and chroma weights.
    double yr[256], yg[256], yb[256], br[256], bg[256], bb[256], rr[256], rg[256], rb[256];
    for (int v = 0; v < 256; ++v) {
        yr[v] = 0.299 * v;
        yg[v] = 0.587 * v;
        yb[v] = 0.114 * v;
        br[v] = -0.1687 * v;
        bg[v] = 0.3313 * v;
        bb[v] = 0.5 * v;
        rr[v] = 0.5 * v;
        rg[v] = 0.4187 * v;
        rb[v] = 0.0813 * v;
    }
    double sumY = 0, sumCb = 0, sumCr = 0;
    int64_t count = 0;
    // The averages come from the whole source, not from r, so the gains do not depend on the
    // rectangle. Only the last pass keeps to r.
    const int SH = src->height, SW = src->width;
    for (int y = 0; y < SH; ++y) {
        if (bar && bar->Step(y, SH) == 1) {
            dst->aborted = 1;
            return false;
        }
        const uint8_t* s = src->RowPtr(y);
        for (int x = 0; x < SW; ++x, s += 4) {
            const int B = s[0], G = s[1], R = s[2];
            const double Y = yr[R] + yg[G] + yb[B];
            const double Cb = br[R] - bg[G] + bb[B];
            const double Cr = rr[R] - rg[G] - rb[B];
            // A pixel counts when its luma stays above the threshold after both chroma sizes are
            // taken off. With t = 150, a grey of 200 has no chroma and passes; R 255, G 200, B 150
            // gives about 210.7 - 34.3 - 31.6 = 144.9 and is left out.
            if (Y - std::fabs(Cb) - std::fabs(Cr) > t) {
                sumY += Y;
                sumCb += Cb;
                sumCr += Cr;
                ++count;
            }
        }
    }
    const int w = r.Width();
    if (count == 0) {
        // No neutral bright pixel to measure: the picture is left as it is.
        for (int y = r.top; y < r.bottom; ++y) CopyRowPixels(src, dst, y, r.left, r.right);
        return true;
    }
    const double mY = sumY / count, mCb = sumCb / count, mCr = sumCr / count;
    // Two linear equations, one for Cb and one for Cr, with the red and blue gains as unknowns and
    // green held at 1. kR and kB are their solution by determinants. Averages that are already
    // grey (mCb = mCr = 0) give 1 for both.
    const double a11 = -0.1687 * mY - 0.2365 * mCr, a12 = 0.5 * mY + 0.866 * mCb;
    const double b1 = 0.3313 * mY - 0.114 * mCb - 0.2366 * mCr;
    const double a21 = 0.5 * mY + 0.701 * mCr, a22 = -0.0813 * mY - 0.1441 * mCb;
    const double b2 = 0.4187 * mY - 0.1441 * mCb - 0.299 * mCr;
    double kR = (a22 * b1 - a12 * b2) / (a11 * a22 - a12 * a21);
    double kB = (a21 * b1 - a11 * b2) / (a21 * a12 - a11 * a22);
    // A zero determinant makes the quotient infinite or NaN; a gain of 1 then leaves that channel
    // as it is.
    if (!std::isfinite(kR)) kR = 1;
    if (!std::isfinite(kB)) kB = 1;
    uint8_t tr[256], tb[256];
    for (int v = 0; v < 256; ++v) {
        // The gains are the same for every pixel, so 256 products per channel replace a
        // multiplication per pixel.
        tr[v] = TruncByte(static_cast<long double>(v) * kR);
        tb[v] = TruncByte(static_cast<long double>(v) * kB);
    }
    return ForEachRowInBands(bar, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = 0; x < w; ++x, s += 4, o += 4) {
            o[0] = tb[s[0]];
            o[1] = s[1];
            o[2] = tr[s[2]];
        }
    });
}

}  // namespace
}  // namespace colour

namespace {

// Gives 0x00RRGGBB and drops the colour's fourth component: {255, 0, 0, 255} becomes 0xFF0000.
uint32_t Packed(const s_FilterColour& c) {
    return (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
}

}  // namespace

CFilter_ChangeHue::CFilter_ChangeHue(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 36;
    AddColour("__COLORE__", 0, s_FilterColour{127, 127, 127, 255});
}

void CFilter_ChangeHue::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::ChangeHue(src, dst, colour::WorkRect(rect, src), progress, Packed(params->colour[0]), params->value[0]);
}

CFilter_AutoWhiteBalance::CFilter_AutoWhiteBalance(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 37;
    AddSlider("__LIVELLO__", 0, 1, 255, 150);
}

void CFilter_AutoWhiteBalance::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::AutoWhiteBalance(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_EyeColor::CFilter_EyeColor(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 41;
    option.livePreview = 1;
    AddColour("__COLORE__", 0, s_FilterColour{255, 0, 0, 255});
}

void CFilter_EyeColor::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::EyeColour(src, dst, colour::WorkRect(rect, src), progress, Packed(params->colour[0]), params->channels);
}

void RegisterRecolourFilters(FilterFactories& factories) {
    factories.Add("CFilter_ChangeHue", &FilterFactories::Plain<CFilter_ChangeHue>);
    factories.Add("CFilter_AutoWhiteBalance", &FilterFactories::Plain<CFilter_AutoWhiteBalance>);
    factories.Add("CFilter_EyeColor", &FilterFactories::Plain<CFilter_EyeColor>);
}
