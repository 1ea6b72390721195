// Threshold, comics and ink renderings.
#include <algorithm>
#include <cmath>

#include "filters/art/ArtFrame.h"
#include "filters/art/ArtKernels.h"
#include "filters/art/ThresholdInk.h"

namespace art {
namespace {

inline int AbsDiff(int a, int b) { return a > b ? a - b : b - a; }

// All three colour differences at least a.
inline bool Differs(const uint8_t* s, const uint8_t* n, int a) {
    // One channel below a is enough to reject the neighbour: with a = 30, differences of 40, 40
    // and 20 make no edge. With a = 0 equal colours pass too.
    return AbsDiff(n[0], s[0]) >= a && AbsDiff(n[1], s[1]) >= a && AbsDiff(n[2], s[2]) >= a;
}

// The comics edge word of s against its right neighbour r or the pixel below u;
// `none` when neither qualifies.
inline uint32_t ComicsWord(const uint8_t* s, const uint8_t* r, const uint8_t* u, int a, uint32_t none) {
    // The right neighbour is tried first; the pixel below counts only where the right one fails.
    const uint8_t* n = Differs(s, r, a) ? r : Differs(s, u, a) ? u : nullptr;
    if (!n) return none;
    const int g = std::abs((n[0] + n[1] + n[2]) - (s[0] + s[1] + s[2]) / 3);
    // Above 255 the three copies overlap into the neighbouring bytes, alpha included.
    const auto ug = static_cast<uint32_t>(g);
    return (ug << 16) | (ug << 8) | ug;
}

void Comics(const Run& r, bool border) {
    if (r.Empty()) return;
    if (r.Thin()) return r.CopySource();
    const int a = r.value[0];
    // The bottom row is left out because each pixel needs the row below it, and column width - 1
    // because it has no right neighbour inside the run.
    for (int y = r.top; y < r.bottom - 1; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        const uint8_t* s = r.S(r.left, y);
        const uint8_t* u = r.S(r.left, y + 1);
        uint8_t* d = r.D(r.left, y);
        for (int i = 0; i < r.width - 1; ++i) {
            // The mask clears the low four bits of each byte, alpha included, so 0x9C becomes 0x90
            // and a channel keeps 16 levels.
            const uint32_t none = border ? (Load32(s + 4 * i) & 0xF0F0F0F0) : kWhite;
            Store32(d + 4 * i, ComicsWord(s + 4 * i, s + 4 * i + 4, u + 4 * i, a, none));
        }
        const int last = r.width - 1;
        Store32(d + 4 * last, border ? (Load32(s + 4 * last) & 0xF0F0F0F0) : kWhite);
    }
    r.FillRow(r.bottom - 1, kWhiteOpaque);
}

// The ink gradient of one channel around (x, y) of a 4-byte row triple.
inline int InkMagnitude(const uint8_t* up, const uint8_t* cen, const uint8_t* low) {
    return PrewittMagnitude(Around(up, cen, low));
}

}  // namespace

void DisegnoBW(const Run& r) {
    // The distance between thresholds: a value of 5 gives b = 51 and limits of 51, 102, 153 and
    // 204. A larger value lowers the limits and brightens the picture.
    const int b = 255 / r.value[0];
    for (int y = r.top; y < r.bottom; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        const uint8_t* s = r.S(r.left, y);
        uint8_t* d = r.D(r.left, y);
        for (int i = 0; i < r.width; ++i, s += 4, d += 4) {
            const int B = s[0], G = s[1], R = s[2];
            // For a grey pixel g this comes to g * g / 128, so 100 gives 78 and 255 gives 508,
            // well past a byte. Blue counts only through its product with red: pure blue gives 0,
            // pure red 169 and pure green 84.
            const int v = ((R + B) * R + (R + G) * R + (R + G) * G) / 768;
            // The limits are tested from the highest down and strictly, so v equal to a limit
            // takes the darker level. With b = 51, grey 100 (v = 78) passes only the last test and
            // becomes 0x323232.
            const uint32_t w = v > 4 * b ? 0x00FFFFFF : v > 3 * b ? 0x00C8C8C8 : v > 2 * b ? 0x00969696
                             : v > b     ? 0x00323232 : 0;
            Store32(d, w);
        }
    }
}

// Working by columns and then along the row costs about 4 * d reads a pixel, where the full square
// would cost 4 * d * d. The result is the same because a minimum does not depend on grouping.
void Erode(const Run& r) {
    if (r.Empty()) return;
    const int d = r.value[0] / 2;
    // Column minima of the window rows, then the minimum along the row.
    std::vector<uint8_t> col(3 * static_cast<size_t>(r.width));
    for (int y = r.top; y < r.bottom; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        // The window is half open and clipped to the run. A value of 6 gives d = 3 and rows y - 3
        // ... y + 2, so it reaches one row further up than down; the columns behave alike.
        const int y0 = std::max(r.top, y - d), y1 = std::min(r.bottom, y + d);
        // 255 is the neutral start of a minimum, and the columns are gathered anew for each output
        // row.
        std::fill(col.begin(), col.end(), 255);
        for (int wy = y0; wy < y1; ++wy) {
            const uint8_t* s = r.S(r.left, wy);
            for (int i = 0; i < r.width; ++i) {
                uint8_t* c = &col[3 * i];
                c[0] = std::min(c[0], s[4 * i]);
                c[1] = std::min(c[1], s[4 * i + 1]);
                c[2] = std::min(c[2], s[4 * i + 2]);
            }
        }
        uint8_t* out = r.D(r.left, y);
        for (int i = 0; i < r.width; ++i) {
            const int x0 = std::max(0, i - d), x1 = std::min(r.width, i + d);
            uint8_t m0 = 255, m1 = 255, m2 = 255;
            for (int j = x0; j < x1; ++j) {
                m0 = std::min(m0, col[3 * j]);
                m1 = std::min(m1, col[3 * j + 1]);
                m2 = std::min(m2, col[3 * j + 2]);
            }
            Store32(out + 4 * i, static_cast<uint32_t>(m2) << 16 | static_cast<uint32_t>(m1) << 8 | m0);
        }
    }
}

void Posterize(const Run& r) {
    // Subtracting 1.1 puts the top level past 255, where the clamp below catches it. For a value
    // of 4, f = 2.9 and step = 87.9, so the outputs are 0, 87, 175 and 255.
    const float f = static_cast<float>(r.value[0]) - 1.1f;
    const float step = 255.0f / f;
    uint8_t table[256];
    for (int c = 0; c < 256; ++c) {
        // With f = 2.9 an input of 128 gives e = 1.46, k = 1 and the output 87; 255 gives e = 2.9,
        // k = 3 and 263.8, clamped to 255.
        const float e = static_cast<float>(c) * f / 255.0f;
        const float k = std::round(e);
        const float out = k * step;
        table[c] = out >= 255.0f ? 255 : out <= 0.0f ? 0 : static_cast<uint8_t>(out);
    }
    for (int y = r.top; y < r.bottom; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        const uint8_t* s = r.S(r.left, y);
        uint8_t* d = r.D(r.left, y);
        for (int i = 0; i < r.width; ++i, s += 4, d += 4) {
            d[0] = table[s[0]];
            d[1] = table[s[1]];
            d[2] = table[s[2]];
            d[3] = 0;
        }
    }
}

void Comics(const Run& r) { Comics(r, false); }
void ComicsBorder(const Run& r) { Comics(r, true); }

void China(const Run& r) {
    if (r.Empty()) return;
    if (r.Thin()) return r.CopySource();
    // Only the low byte of the value is the threshold: 300 would act as 44.
    const int t = static_cast<uint8_t>(r.value[0]);
    // The outermost pixels have no complete 3 x 3 neighbourhood, so these rows and the two outer
    // columns are set to white and the gradient runs over the interior.
    r.FillRow(r.top, kWhiteOpaque);
    r.FillRow(r.bottom - 1, kWhiteOpaque);
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        const auto [up, cen, low, d] = r.RowsAt(y);
        Store32(d, kWhite);
        for (int i = 1; i < r.width - 1; ++i) {
            const int m = InkMagnitude(up + 4 * i, cen + 4 * i, low + 4 * i);
            Store32(d + 4 * i, m > t ? kBlack : kWhite);
        }
        Store32(d + 4 * (r.width - 1), kWhite);
    }
}

void ChinaBorder(const Run& r) {
    if (r.Empty()) return;
    if (r.Thin()) return r.CopySource();
    const int t = static_cast<uint8_t>(r.value[0]);
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        const auto [up, cen, low, d] = r.RowsAt(y);
        // The outer columns keep the exact source pixel, while the interior is coarsened by the
        // mask or inked.
        Store32(d, Load32(cen));
        for (int i = 1; i < r.width - 1; ++i) {
            const int m = InkMagnitude(up + 4 * i, cen + 4 * i, low + 4 * i);
            Store32(d + 4 * i, m > t ? kBlack : (Load32(cen + 4 * i) & 0xF0F0F0F0));
        }
        Store32(d + 4 * (r.width - 1), Load32(cen + 4 * (r.width - 1)));
    }
    // The outer rows repeat the finished rows next to them, so this has to follow the loop.
    r.CopyDstRow(r.top + 1, r.top);
    r.CopyDstRow(r.bottom - 2, r.bottom - 1);
}

// Screen-tone weights for red, green and blue, by row.
static const float kToneWeights[10][3] = {
    {0.30f, 0.59f, 0.11f}, {0.25f, 0.50f, 0.25f}, {0.33f, 0.33f, 0.34f}, {1, 0, 0},
    {0, 1, 0},             {0, 0, 1},             {0.50f, 0.25f, 0.25f}, {0.25f, 0.25f, 0.50f},
    {0.59f, 0.11f, 0.30f}, {0.11f, 0.30f, 0.59f}};

void ChinaRetino(const Run& r) {
    if (r.Empty()) return;
    if (r.Thin()) return r.CopySource();
    const int t = static_cast<uint8_t>(r.value[0]);
    // The slider reaches one row past the table: the last row serves it.
    const int row = std::min<int>(static_cast<uint8_t>(r.value[1]), 9);
    const float wr = kToneWeights[row][0], wg = kToneWeights[row][1], wb = kToneWeights[row][2];
    // The gradient is taken from the quantised tone and reads the rows above and below, so the
    // whole tone plane is finished before the second loop starts.
    CSurfaceData tone(r.src);
    for (int y = r.top; y < r.bottom; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        const uint8_t* s = r.S(r.left, y);
        uint8_t* o = tone.PixelPtr(r.left, y);
        for (int i = 0; i < r.width; ++i, s += 4, o += 4) {
            // Bytes 2, 1 and 0 are red, green and blue. Each weight row adds up to 1, so tv stays
            // within a byte.
            const int tv = static_cast<int>(s[2] * wr + s[1] * wg + s[0] * wb);
            // Bit 4 is forced on and the low four are cleared, which leaves the odd multiples of
            // 16 from 16 to 240. Tones 128 to 159 become 144 and 160 becomes 176, so changes
            // within a band of 32 give no gradient.
            const auto q = static_cast<uint8_t>((tv & 0xF0) | 0x10);
            o[0] = o[1] = o[2] = q;
            o[3] = 255;
        }
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (r.Cancelled(y - r.top - 1, r.height)) return;
        const uint8_t* up = tone.PixelPtr(r.left, y - 1);
        const uint8_t* cen = tone.PixelPtr(r.left, y);
        const uint8_t* low = tone.PixelPtr(r.left, y + 1);
        uint8_t* d = r.D(r.left, y);
        Store32(d, Load32(cen));
        for (int i = 1; i < r.width - 1; ++i) {
            const int m = InkMagnitude(up + 4 * i, cen + 4 * i, low + 4 * i);
            Store32(d + 4 * i, m <= t ? ((Load32(cen + 4 * i) & 0x00FCFCFC) | 0xFF000000) : kBlack);
        }
        Store32(d + 4 * (r.width - 1), Load32(cen + 4 * (r.width - 1)));
    }
    r.CopyDstRow(r.top + 1, r.top);
    r.CopyDstRow(r.bottom - 2, r.bottom - 1);
}

}  // namespace art

CFilter_DisegnoBW::CFilter_DisegnoBW(CProgressBarFilter* progress) : CArtFilter(progress, 101) {}
void CFilter_DisegnoBW::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    // The test keeps an empty run away from the kernel; DisegnoBW and Posterize make no such test
    // of their own. The other Apply methods below have the same shape.
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::DisegnoBW(r);
}

CFilter_Erode::CFilter_Erode(CProgressBarFilter* progress) : CArtFilter(progress, 105) {}
void CFilter_Erode::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::Erode(r);
}

CFilter_Posterize::CFilter_Posterize(CProgressBarFilter* progress) : CArtFilter(progress, 106) {}
void CFilter_Posterize::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::Posterize(r);
}

CFilter_Comics::CFilter_Comics(CProgressBarFilter* progress) : CArtFilter(progress, 104) {}
void CFilter_Comics::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::Comics(r);
}

CFilter_ComicsBorder::CFilter_ComicsBorder(CProgressBarFilter* progress) : CArtFilter(progress, 113) {}
void CFilter_ComicsBorder::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::ComicsBorder(r);
}

CFilter_China::CFilter_China(CProgressBarFilter* progress) : CArtFilter(progress, 107) {}
void CFilter_China::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::China(r);
}

CFilter_ChinaBorder::CFilter_ChinaBorder(CProgressBarFilter* progress) : CArtFilter(progress, 114) {}
void CFilter_ChinaBorder::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::ChinaBorder(r);
}

CFilter_ChinaRetino::CFilter_ChinaRetino(CProgressBarFilter* progress) : CArtFilter(progress, 108) {}
void CFilter_ChinaRetino::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::ChinaRetino(r);
}

// The names must match the registry's table exactly: a slot whose class has no factory stays empty
// and its ids run the plain copy. Plain fits here because these constructors take only the
// progress object.
void RegisterThresholdInkFilters(FilterFactories& f) {
    f.Add("CFilter_DisegnoBW", FilterFactories::Plain<CFilter_DisegnoBW>);
    f.Add("CFilter_Erode", FilterFactories::Plain<CFilter_Erode>);
    f.Add("CFilter_Posterize", FilterFactories::Plain<CFilter_Posterize>);
    f.Add("CFilter_Comics", FilterFactories::Plain<CFilter_Comics>);
    f.Add("CFilter_ComicsBorder", FilterFactories::Plain<CFilter_ComicsBorder>);
    f.Add("CFilter_China", FilterFactories::Plain<CFilter_China>);
    f.Add("CFilter_ChinaBorder", FilterFactories::Plain<CFilter_ChinaBorder>);
    f.Add("CFilter_ChinaRetino", FilterFactories::Plain<CFilter_ChinaRetino>);
}
