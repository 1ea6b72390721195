// Photo mosaic, white balance and vignetting.
#include "filters/image/PhotoMosaicFilters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "filters/image/PhotoLoops.h"

namespace photo {
namespace {

// ---- photo mosaic -------------------------------------------------------------

struct Tile {
    // Source corner and size, then destination corner and size, in pixels. The source corners lie
    // on a regular grid, while dx and the destination sizes depend on the random enlargement of
    // the tiles before.
    int sx, sy, tw, th, dx, dy, dw, dh;
};

// Below this a weight's product with a byte may need more bits than a double
// holds; such rows and columns are mixed in extended precision.
constexpr float kExactWeight = 1.0f / (1 << 22);

// A float of at least 2^-22 is a multiple of 2^-45. Its products with bytes, and a weighted sum
// below 256, then fit the 53 bits of a double, so the double path truncates exactly as the
// extended one does. A zero weight adds nothing and is exact as well.
bool DoubleIsExact(float a, float b) {
    return (a == 0 || a >= kExactWeight) && (b == 0 || b >= kExactWeight);
}

// One axis of the bilinear scaling: for each target position the two source
// positions and their single-precision weights.
struct Axis {
    std::vector<int> p0, p1;
    std::vector<float> a, b;
    std::vector<uint8_t> exact;

    // Needs from and to of at least 1. For from 4 and to 5 the ratio is 0.8: target 1 lies at 0.8,
    // so it mixes positions 0 and 1 with weights 0.2 and 0.8. Target 4 lies at 3.2, past the last
    // pair, so both of its positions are 3.
    void Build(int from, int to) {
        p0.resize(to);
        p1.resize(to);
        a.resize(to);
        b.resize(to);
        exact.resize(to);
        const auto f = static_cast<float>(static_cast<double>(from) / to);
        for (int i = 0; i < to; ++i) {
            const long double at = static_cast<long double>(i) * f;
            // The cap here and the test for p1 below keep both positions inside the block, since
            // ScaleOnto indexes with them unchecked.
            const int x0 = std::min(static_cast<int>(at), from - 1);
            p0[i] = x0;
            p1[i] = x0 + 1 < from ? x0 + 1 : x0;
            a[i] = static_cast<float>(at - x0);
            b[i] = static_cast<float>(1 - static_cast<long double>(a[i]));
            exact[i] = DoubleIsExact(a[i], b[i]) ? 1 : 0;
        }
    }
};

// Mixes along x for the two rows, cuts each result to a whole byte, then mixes those two bytes
// along y. The cut in the middle is part of the result: 10 and 13 with weights 0.2 and 0.8 give
// 12.4, which enters the second step as 12.
template <class Real>
inline uint8_t Bilinear(int p00, int p10, int p01, int p11, float ax, float bx, float ay, float by) {
    const int top = static_cast<uint8_t>(static_cast<int>(p00 * static_cast<Real>(bx) + p10 * static_cast<Real>(ax)));
    const int bottom =
        static_cast<uint8_t>(static_cast<int>(p01 * static_cast<Real>(bx) + p11 * static_cast<Real>(ax)));
    return static_cast<uint8_t>(static_cast<int>(top * static_cast<Real>(by) + bottom * static_cast<Real>(ay)));
}

// Scales the sw x sh block of `block` (4 bytes a pixel, rows of sw) onto the
// dw x dh block of dst at (dx, dy), writing each pixel with alpha 0.
void ScaleOnto(const std::vector<uint8_t>& block, int sw, int sh, CSurfaceData* dst, int dx, int dy, int dw, int dh,
               Axis& cols, Axis& rows) {
    // The axes belong to the caller, so their vectors keep their memory from one tile to the next.
    // Each call overwrites all entries it uses.
    cols.Build(sw, dw);
    rows.Build(sh, dh);
    const size_t stride = static_cast<size_t>(sw) * 4;
    for (int j = 0; j < dh; ++j) {
        const uint8_t* r0 = &block[rows.p0[j] * stride];
        const uint8_t* r1 = &block[rows.p1[j] * stride];
        const float ay = rows.a[j], by = rows.b[j];
        const bool exactRow = rows.exact[j] != 0;
        uint8_t* o = dst->PixelPtr(dx, dy + j);
        for (int i = 0; i < dw; ++i, o += 4) {
            const uint8_t* q00 = r0 + 4 * cols.p0[i];
            const uint8_t* q10 = r0 + 4 * cols.p1[i];
            const uint8_t* q01 = r1 + 4 * cols.p0[i];
            const uint8_t* q11 = r1 + 4 * cols.p1[i];
            const float ax = cols.a[i], bx = cols.b[i];
            // Both directions must be exact for the double version. One tiny weight in either
            // sends the pixel to extended precision.
            if (exactRow && cols.exact[i]) {
                for (int c = 0; c < 3; ++c) o[c] = Bilinear<double>(q00[c], q10[c], q01[c], q11[c], ax, bx, ay, by);
            } else {
                for (int c = 0; c < 3; ++c)
                    o[c] = Bilinear<long double>(q00[c], q10[c], q01[c], q11[c], ax, bx, ay, by);
            }
            o[3] = 0;
        }
    }
}

// Plans all tiles first and pastes them afterwards, so that the number of tiles is known for the
// progress bar. Returns false with dst marked aborted when the user cancels, and the tiles pasted
// until then stay.
bool Mosaic(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int level, int jitter) {
    const int W = src->width, H = src->height;
    const long double f = level * 0.01L;
    const int nx = std::max(static_cast<int>((W / 16) * f), 1);
    const int ny = std::max(static_cast<int>((H / 16) * f), 1);
    // One count serves both directions, so tiles have roughly the picture's proportions. At 800 x
    // 600 and level 25, nx is 12 (50 x 0.25 = 12.5) and ny is 9 (37 x 0.25 = 9.25), so n is 9 and
    // a tile measures 88 x 66. The floor of 1 above covers pictures under 16 pixels, where the
    // count would be 0 and the division would fail.
    const int n = std::min(nx, ny);
    const int tw = W / n, th = H / n;

    std::vector<Tile> tiles;
    tiles.reserve(static_cast<size_t>(2) * n * (n + 8));
    SeedFromClock();
    // Tiles are later read from dst, so it must hold the whole picture before the first paste.
    if (src != dst) dst->CopyPixels(src);

    for (int y = r.top; y < r.bottom; y += th) {
        int nextDx = r.left;  // where the last accepted tile of the row ends
        for (int x = r.left; x < r.right; x += tw) {
            // jitter is at least 1, so the modulo is defined, and 1 gives no enlargement at all.
            // With 25 and a tile width of 88 the extra width is at most 21 (0.24 x 88 = 21.12).
            // Each grid cell draws twice, x before y, even when its tile is dropped below.
            const int jx = static_cast<int>(static_cast<long double>(platform::Rand() % jitter) * 0.01L * tw);
            const int jy = static_cast<int>(static_cast<long double>(platform::Rand() % jitter) * 0.01L * th);
            Tile t{x, y, tw, th, nextDx, y, tw + jx, th + jy};
            // Cut at the picture's edge, not at the rectangle's. A cut tile still shows its whole
            // source block, only squeezed. Once the enlarged tiles have filled the row, dw is 0
            // and the remaining cells are dropped.
            if (t.dx + t.dw >= W) t.dw = W - t.dx;
            if (y + t.dh >= H) t.dh = H - y;
            if (t.dw > 0 && t.dh > 0) {
                tiles.push_back(t);
                nextDx = t.dx + t.dw;
            }
        }
    }

    std::vector<uint8_t> block;
    Axis cols, rows;
    const int m = static_cast<int>(tiles.size());
    for (int i = 0; i < m; ++i) {
        if (bar && bar->Step(i, m) == 1) {
            dst->aborted = 1;
            return false;
        }
        const Tile& t = tiles[i];
        // The block the tile covers now, with the tiles pasted before it.
        const int cw = std::min(t.tw, W - t.sx), ch = std::min(t.th, H - t.sy);
        // The last column or row of the grid can be narrower than a tile, so the block is sized by
        // what the picture still holds.
        if (cw <= 0 || ch <= 0) continue;
        block.resize(static_cast<size_t>(cw) * ch * 4);
        // The block is copied out because the destination area may overlap it. Scaling straight
        // from dst would read pixels this same tile has already written.
        for (int y = 0; y < ch; ++y)
            std::memcpy(&block[static_cast<size_t>(y) * cw * 4], dst->PixelPtr(t.sx, t.sy + y),
                        static_cast<size_t>(cw) * 4);
        ScaleOnto(block, cw, ch, dst, t.dx, t.dy, t.dw, t.dh, cols, rows);
    }
    return true;
}

// ---- vignetting ---------------------------------------------------------------

bool Vignette(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int level, int radius,
              int softness) {
    const int W = src->width, H = src->height;
    const auto lv = static_cast<float>(level);
    const int64_t rx = static_cast<int64_t>(W) * radius / 100, ry = static_cast<int64_t>(H) * radius / 100;
    // Half the diagonal at radius 50: 800 x 600 gives rx 400, ry 300 and rv 500, which reaches the
    // corners.
    const auto rv = static_cast<int>(std::sqrt(static_cast<double>(rx * rx + ry * ry)));
    const int k = static_cast<int>(softness * 256.0L * 0.01L);

    std::array<int, 256> lut{};
    for (int i = 0; i < 256; ++i) {
        // The tone used outside the disc: level -100 makes everything 0, level 0 changes nothing,
        // and level -30 takes 100 to 70. Positive levels brighten and are clamped at 255.
        const auto p = static_cast<double>(i * (static_cast<long double>(100.0f) + lv) * 0.01L);
        lut[i] = colour::ClampByte(static_cast<int64_t>(std::floor(p + 0.5L)));
    }

    const int cx = W / 2, cy = H / 2;
    // The ramp holds four entries per pixel of radius and is indexed from the rim inward: entry 0
    // is the rim, entry last the centre.
    const int last = 4 * rv;
    std::vector<int> ramp(static_cast<size_t>(last) + 1, 255);
    // Number of entries over which the original fades in, less when softness is higher. With rv
    // 500 and softness 30, k is 76 and q is 1406 of 2000, so the picture is untouched up to about
    // 148 pixels from the centre. When q is 0 the loop does not run, which also avoids dividing by
    // it.
    const int q = static_cast<int>((static_cast<int64_t>(256 - k) * rv * 4) / 256);
    for (int i = 0; i < q && i <= last; ++i)
        ramp[i] = static_cast<int>((static_cast<long double>(i) * 256 / q) * 256.0L) / 256;

    const int w = r.Width();
    return colour::ForEachRowInBands(bar, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        const double dy = cy - y;
        for (int i = 0; i < w; ++i, s += 4, o += 4) {
            const double dx = cx - (r.left + i);
            const double d = std::sqrt(dx * dx + dy * dy);
            // d below rv keeps the index between 1 and last. With radius 0 no pixel passes the
            // test, and the whole rectangle takes the changed tone.
            const int m = d < rv ? ramp[last - static_cast<int>(d * 4.0)] : 0;
            // m is the share of the original out of 255. For 100 with a table value of 70 and m
            // 128 the result is 21690 / 255 = 85. Alpha in dst is not written.
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>((lut[s[c]] * (255 - m) + s[c] * m) / 255);
        }
    });
}

}  // namespace
}  // namespace photo

using photo::Rect;
using photo::Slider;

CFilter_FotografiaMosaico::CFilter_FotografiaMosaico(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 708;
    // The index is the position in params->value, and the range repeats the clamp in Apply. Change
    // both together.
    AddSlider("__LIVELLO__", 0, 10, 100, 10);
    AddSlider("__DETTAGLIO__", 1, 1, 100, 25);
}

void CFilter_FotografiaMosaico::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    try {
        // The return value can be dropped, because a cancelled run has already marked dst as
        // aborted.
        photo::Mosaic(src, dst, r, progress, Slider(params, 0, 10, 100), Slider(params, 1, 1, 100));
    } catch (const std::bad_alloc&) {
        dst->aborted = 1;
    }
}

CFilter_FotografiaWhiteBalance::CFilter_FotografiaWhiteBalance(CProgressBarFilter* progress)
    : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 709;
    AddSlider("__RED__", 0, 0, 255, 0);
    AddSlider("__GREEN__", 1, 0, 255, 0);
    AddSlider("__BLU__", 2, 0, 255, 0);
}

// Solves a1 kR + a2 kB = a5 and a3 kR + a4 kB = a6 by Cramer's rule; green has no gain of its own.
// For a grey, Cb and Cr come out as 0 and both gains as 1, so a neutral choice leaves the picture
// as it is.
void CFilter_FotografiaWhiteBalance::Gains(int red, int green, int blue, double& kR, double& kB) {
    using LD = long double;
    const auto r = static_cast<double>(red), g = static_cast<double>(green), b = static_cast<double>(blue);
    const auto Y = static_cast<double>(0.299 * LD(r) + 0.587 * LD(g) + 0.114 * LD(b));
    const auto Cb = static_cast<double>(-0.1687 * LD(r) - 0.3313 * LD(g) + 0.5 * LD(b));
    const auto Cr = static_cast<double>(0.5 * LD(r) - 0.4187 * LD(g) - 0.0813 * LD(b));
    const auto a1 = static_cast<double>(-0.1687 * LD(Y) - 0.2365 * LD(Cr));
    const auto a2 = static_cast<double>(0.5 * LD(Y) + 0.866 * LD(Cb));
    const auto a3 = static_cast<double>(0.5 * LD(Y) + 0.701 * LD(Cr));
    const auto a4 = static_cast<double>(-0.0813 * LD(Y) - 0.1441 * LD(Cb));
    const auto a5 = static_cast<double>(0.3313 * LD(Y) - 0.114 * LD(Cb) - 0.2366 * LD(Cr));
    const auto a6 = static_cast<double>(0.4187 * LD(Y) - 0.1441 * LD(Cb) - 0.299 * LD(Cr));
    kR = static_cast<double>((LD(a4) * a5 - LD(a2) * a6) / (LD(a1) * a4 - LD(a2) * a3));
    kB = static_cast<double>((LD(a3) * a5 - LD(a1) * a6) / (LD(a3) * a2 - LD(a1) * a4));
    // Black and a few saturated colours leave a gain undefined: that channel stays.
    if (!std::isfinite(kR)) kR = 1;
    if (!std::isfinite(kB)) kB = 1;
}

void CFilter_FotografiaWhiteBalance::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params,
                                           int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    double kR = 1, kB = 1;
    // These values are not clamped to the slider range like those of the other two filters. The
    // low 16 bits are taken as signed, so 65535 counts as -1.
    Gains(photo::Low16(params->value[0]), photo::Low16(params->value[1]), photo::Low16(params->value[2]), kR, kB);
    std::array<uint8_t, 256> red{}, blue{};
    // The gains are fixed for the run, so each of the 256 byte values is multiplied once and the
    // pixels only look it up.
    for (int i = 0; i < 256; ++i) {
        red[i] = colour::TruncByte(static_cast<long double>(i) * kR);
        blue[i] = colour::TruncByte(static_cast<long double>(i) * kB);
    }
    const int w = r.Width();
    colour::ForEachRowInBands(progress, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = 0; x < w; ++x, s += 4, o += 4) {
            // Pixels are stored blue, green, red. Each one depends on itself alone, so src and dst
            // may be the same surface.
            o[0] = blue[s[0]];
            o[1] = s[1];
            o[2] = red[s[2]];
        }
    });
}

CFilter_FotografiaVignetting::CFilter_FotografiaVignetting(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 710;
    option.livePreview = 1;
    AddSlider("__LIVELLO__", 0, -100, 100, 0);
    AddSlider("__RAGGIO__", 1, 0, 100, 50);
    AddSlider("__DETTAGLIO__", 2, 0, 100, 50);
}

void CFilter_FotografiaVignetting::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    try {
        // No source copy is needed when run in place, since a pixel's result uses only its own
        // bytes and its distance from the centre.
        photo::Vignette(src, dst, r, progress, Slider(params, 0, -100, 100), Slider(params, 1, 0, 100),
                        Slider(params, 2, 0, 100));
    } catch (const std::bad_alloc&) {
        dst->aborted = 1;
    }
}

void RegisterPhotoMosaicFilters(FilterFactories& f) {
    // The three constructors take nothing but the progress bar, so the plain maker serves them
    // all.
    f.Add("CFilter_FotografiaMosaico", &FilterFactories::Plain<CFilter_FotografiaMosaico>);
    f.Add("CFilter_FotografiaWhiteBalance", &FilterFactories::Plain<CFilter_FotografiaWhiteBalance>);
    f.Add("CFilter_FotografiaVignetting", &FilterFactories::Plain<CFilter_FotografiaVignetting>);
}
