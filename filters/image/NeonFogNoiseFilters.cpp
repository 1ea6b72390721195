// Neon, fog and noise filters. Rows run top to bottom with one progress step
// each; W and H are the whole source's width and height.
#include "filters/image/NeonFogNoiseFilters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "filters/image/EffectSupport.h"
#include "platform/Hooks.h"
#include "platform/Random.h"

using namespace effects;

// Produces a neon look from colour differences between neighbouring pixels, a fog that thickens
// down the picture, and random noise in grey or colour. Neon compares each pixel with one to its
// right and one below, so in place it must keep a copy of the row it is overwriting. Fog lightens
// rows by random amounts and then hands dst to another filter for a finishing pass. Both noise
// filters share AddNoise and differ only in how many random numbers a pixel takes. Fog and noise
// seed the generator from the clock before their row loop.
CFilter_Neon::CFilter_Neon(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 34;
    AddSlider("__LIVELLO__", 0, 1, 10, 2);
    AddSlider("__LIGHT__", 1, 0, 5, 2);
}

// Shortens an offset so that position + offset stays within 0 to size - 1, given a position
// already inside. With size 100 and offset 2, position 98 gets 1 and position 99 gets 0. The
// 64-bit steps keep the subtraction from overflowing.
int CFilter_Neon::FitOffset(int position, int offset, int size) {
    const int64_t most = static_cast<int64_t>(size) - 1 - position;
    int64_t o = offset;
    if (o > most) o = most;
    if (o < -static_cast<int64_t>(position)) o = -static_cast<int64_t>(position);
    return static_cast<int>(o);
}

void CFilter_Neon::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const Rect r = WorkRect(rect, src);
    const int d = static_cast<int16_t>(params->value[0]);
    // The mask keeps the shift within 0 to 31. The sum of two squared byte differences is at most
    // 130050, so the shifted value still fits 64 bits.
    const int shift = static_cast<int16_t>(params->value[1]) & 31;
    const int w = src->width, h = src->height;
    // In place the rows below are still the source; the current row is kept.
    const bool inPlace = src == dst;
    std::vector<uint8_t> keep(inPlace ? static_cast<size_t>(src->RowBytes()) : 0);
    colour::ForEachRow(progress, dst, r, [&](int y) {
        const int dy = FitOffset(y, d, h);
        const uint8_t* row = src->RowPtr(y);
        if (inPlace) {
            std::memcpy(keep.data(), row, keep.size());
            row = keep.data();
        }
        // On the last row dy is 0, and the comparison must use the kept copy because row y of the
        // surface is being overwritten. The vertical difference is then 0 and only horizontal
        // edges in the data count.
        const uint8_t* below = src->RowPtr(y + dy);
        if (dy == 0) below = row;
        uint8_t* out = dst->RowPtr(y);
        for (int x = r.left; x < r.right; ++x) {
            const int dx = FitOffset(x, d, w);
            const uint8_t* p = row + 4 * static_cast<ptrdiff_t>(x);
            const uint8_t* p1 = row + 4 * static_cast<ptrdiff_t>(x + dx);
            const uint8_t* p2 = below + 4 * static_cast<ptrdiff_t>(x);
            uint8_t* o = out + 4 * static_cast<ptrdiff_t>(x);
            for (int c = 0; c < 3; ++c) {
                // The result is the length of the two differences, so flat areas turn black. With
                // p = 100, 90 to the right and 80 below, the sum is 500; a shift of 2 makes it
                // 2000 and the byte 44. Each 2 added to the shift doubles the brightness.
                const int64_t a = p[c] - p1[c], b = p[c] - p2[c];
                const uint64_t v = static_cast<uint64_t>(a * a + b * b) << shift;
                // The limit is applied before narrowing, since large differences would otherwise
                // wrap around in the byte.
                o[c] = static_cast<uint8_t>(std::min<double>(std::trunc(std::sqrt(static_cast<double>(v))), 255));
            }
        }
    });
}

CFilter_Fog::CFilter_Fog(CProgressBarFilter* progress, CFilterTemplate* glow)
    : CFilterTemplate(progress), glow_(glow) {
    SetVersion("01.00.00");
    option.id = 35;
    AddSlider("__DETTAGLIO__", 0, 0, 192, 10);
    AddSlider("__POSIZIONEY__", 1, 0, 1000, 500);
}

void CFilter_Fog::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const Rect r = WorkRect(rect, src);
    const int64_t h = src->height;
    const int half = std::clamp(params->value[0], 0, 1 << 20) / 2;
    // Position 0 puts full strength at the bottom, and 1000 puts it at row 0. With height 1000,
    // position 500 and thickness 10, full is row 500 and the slope is 0.02 per row.
    const int64_t full = h - h * params->value[1] / 1000;  // the row of full strength
    // Full fog from that row on; at row 0 or above it every row is foggy.
    const float slope = full > 0 ? static_cast<float>(static_cast<long double>(2 * half) / full) : 0.0f;
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
    const bool done = colour::ForEachRow(progress, dst, r, [&](int y) {
        // fade is taken off the random amount and shrinks to 0 at the full row. In that example it
        // is 10 at row 0, 5 at row 250 and 0 from row 500 on, so the added amount is 0, then 0 to
        // 4, then 5 to 9.
        int fade = 0;
        if (full > 0) fade = std::max(TruncInt(2 * half - y * static_cast<long double>(slope)), 0);
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = r.left; x < r.right; ++x, s += 4, o += 4) {
            // Without a fog thickness there is no noise to draw.
            const int a = half > 0 ? std::max(platform::Rand() % half + half - fade, 0) : 0;
            // The same amount goes to all three channels, which lightens the pixel towards white;
            // each channel saturates at 255 separately.
            colour::PutRGB0(o, static_cast<uint8_t>(std::min(s[2] + a, 255)),
                            static_cast<uint8_t>(std::min(s[1] + a, 255)), static_cast<uint8_t>(std::min(s[0] + a, 255)));
        }
    });
    // A stopped row loop leaves dst incomplete, so the finishing pass is skipped.
    if (!done) return;
    int whole[6] = {r.left, r.top, r.right, r.bottom, r.Width(), r.Height()};
    RunInner(glow_, dst, dst, InnerParams(0, 0, 5), whole);
}

namespace {

// n = trunc((draw / 32767 - 0.5) d).
inline int Noise(int draw, int d) {
    // Draws from 0 to 32767 give noise between -d/2 and d/2, centred on 0. With d = 100, a draw of
    // 0 gives -50 and one of 30000 gives 41.
    return TruncInt((draw * (1.0L / 32767) - 0.5L) * d);
}

template <bool kColour>
void AddNoise(CProgressBar* bar, CSurfaceData* src, CSurfaceData* dst, const s_FiltriParam* p, const int* rect) {
    const Rect r = WorkRect(rect, src);
    // A strength of 0 makes each noise value 0, so the colours are copied unchanged.
    const int d = static_cast<uint16_t>(p->value[0]);
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
    colour::ForEachRow(bar, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = r.left; x < r.right; ++x, s += 4, o += 4) {
            if constexpr (kColour) {
                // Three separate draws shift the channels independently and so change the hue.
                // Separate statements also fix the order in which the numbers are used.
                const int nr = Noise(platform::Rand(), d);
                const int ng = Noise(platform::Rand(), d);
                const int nb = Noise(platform::Rand(), d);
                o[2] = ClampByte(s[2] + nr);
                o[1] = ClampByte(s[1] + ng);
                o[0] = ClampByte(s[0] + nb);
            } else {
                // One draw shared by the channels changes brightness and, until a channel clamps,
                // keeps their differences.
                const int n = Noise(platform::Rand(), d);
                o[2] = ClampByte(s[2] + n);
                o[1] = ClampByte(s[1] + n);
                o[0] = ClampByte(s[0] + n);
            }
        }
    });
}

}  // namespace

CFilter_NoiseGray::CFilter_NoiseGray(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 38;
    AddSlider("__DETTAGLIO__", 0, 0, 255, 10);
}

void CFilter_NoiseGray::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (Runnable(src, dst, params, rect)) AddNoise<false>(progress, src, dst, params, rect);
}

CFilter_Noise::CFilter_Noise(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 39;
    AddSlider("__DETTAGLIO__", 0, 0, 255, 10);
}

void CFilter_Noise::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (Runnable(src, dst, params, rect)) AddNoise<true>(progress, src, dst, params, rect);
}

// Fog has its own maker because its constructor also takes an inner filter, the one used for its
// finishing pass.
void RegisterNeonFogNoiseFilters(FilterFactories& f) {
    f.Add("CFilter_Neon", &FilterFactories::Plain<CFilter_Neon>);
    f.Add("CFilter_NoiseGray", &FilterFactories::Plain<CFilter_NoiseGray>);
    f.Add("CFilter_Noise", &FilterFactories::Plain<CFilter_Noise>);
    f.Add("CFilter_Fog", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_Fog>(m.progress, m.inner[0]);
    });
}
