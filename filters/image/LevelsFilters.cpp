// Tone filters through 256-entry tables: RGB offsets, gamma, brightness and
// contrast, scan clearing, automatic contrast and tinting.
#include "filters/image/LevelsFilters.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "filters/image/PixelLoops.h"

namespace colour {
namespace {
using Table = std::array<uint8_t, 256>;

// Computes tone changes once per byte value and then applies them to pixels by table lookup. The
// functions in the colour namespace hold the arithmetic, while the filter classes after them check
// the arguments, read the sliders and pass on the working rectangle and progress bar. Most paths
// end in MapTables, directly or through MapTableMasked when the user can choose channels; Tone has
// its own loop. Brightness and contrast run as two passes, the second reading what the first wrote
// to dst. Tables are indexed by the source byte, and pixels lie in B, G, R, A order.
Table Identity() {
    Table t;
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
    return t;
}

// R' = tr[R], G' = tg[G], B' = tb[B], alpha copied from the source.
bool MapTables(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, const Table& tr,
               const Table& tg, const Table& tb) {
    const int w = r.Width();
    return ForEachRowInBands(bar, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        // Each output byte depends only on the source byte at the same place, so src and dst may
        // be one surface, as in the second pass of BrightnessContrast.
        for (int x = 0; x < w; ++x, s += 4, o += 4) {
            o[0] = tb[s[0]];
            o[1] = tg[s[1]];
            o[2] = tr[s[2]];
            o[3] = s[3];
        }
    });
}

// One table on the channels named by the mask (1 red, 2 green, 4 blue, 15 all);
// the other channels are copied.
bool MapTableMasked(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, const Table& t,
                    int mask) {
    // Any other mask uses the identity table for channels whose bit is clear. Mask 5 changes red
    // and blue and copies green; mask 0 copies the picture.
    if (mask == 15) return MapTables(src, dst, r, bar, t, t, t);
    const Table id = Identity();
    return MapTables(src, dst, r, bar, (mask & 1) ? t : id, (mask & 2) ? t : id, (mask & 4) ? t : id);
}

bool AdjustRGB(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int dr, int dg, int db) {
    auto offset = [](int v) {
        // An offset of 255 either way already saturates the table, so this limit changes no entry
        // and keeps i + v from overflowing. With v = -50, 30 becomes 0 and 200 becomes 150.
        v = std::clamp(v, -256, 256);
        Table t;
        for (int i = 0; i < 256; ++i) t[i] = ClampByte(i + v);
        return t;
    };
    return MapTables(src, dst, r, bar, offset(dr), offset(dg), offset(db));
}

// Value 0 gives gamma 1 and an identity table; positive values brighten the midtones and negative
// ones darken them. With value 100, g = 2 and e = 0.5, so entry 64 becomes 128.
Table GammaTable(int value) {
    double g = value * 0.01 + 1;
    // Values of -99 and below all end at this floor. It avoids a zero or negative gamma and holds
    // the exponent to 100, where the powers still fit a double.
    if (g < 0.01) g = 0.01;
    const double e = 1 / g;
    // Scales the curve so that 255 maps to 255 for every gamma.
    const double s = std::pow(255.0, -e) * 255;
    Table t;
    for (int i = 0; i < 256; ++i) {
        double v = std::pow(static_cast<double>(i), e) * s;
        if (v > 255) v = 255;
        t[i] = static_cast<uint8_t>(std::floor(v + 0.5));
    }
    return t;
}

// Brightness gain: clamp(floor(i (b + 100) 0.01 + 0.5)).
Table BrightnessTable(int64_t b) {
    // A gain, so 0 stays 0 for every b. With b = 50, 100 becomes 150 and 200 saturates at 255; b =
    // -100 makes the table black.
    b = std::clamp<int64_t>(b, -1000000, 1000000);  // wide enough to keep every table entry
    Table t;
    for (int i = 0; i < 256; ++i)
        t[i] = ClampByte(static_cast<int64_t>(std::floor(static_cast<long double>(i * (b + 100)) * 0.01 + 0.5L)));
    return t;
}

// Contrast around 128: clamp(floor((i - 128) (c + 100) 0.01 + 128 + 0.5)).
Table ContrastTable(int64_t c) {
    // Entry 128 is the fixed point for every c. With c = 50, 100 moves down to 86 and 200 up to
    // 236; c = -100 flattens the table to 128.
    c = std::clamp<int64_t>(c, -1000000, 1000000);
    Table t;
    for (int i = 0; i < 256; ++i)
        t[i] = ClampByte(
            static_cast<int64_t>(std::floor(static_cast<long double>((i - 128) * (c + 100)) * 0.01 + 128 + 0.5L)));
    return t;
}

bool BrightnessContrast(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar,
                        int64_t brightness, int64_t contrast, int mask) {
    // Contrast works on bytes already clamped by the brightness pass, so merging both into one
    // unclamped formula would change results. With brightness 50 and contrast -20, 200 becomes 255
    // and then 230. If the first pass stops, the second is not started on a half-written dst.
    if (!MapTableMasked(src, dst, r, bar, BrightnessTable(brightness), mask)) return false;
    return MapTableMasked(dst, dst, r, bar, ContrastTable(contrast), mask);
}

bool AutoContrast(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar) {
    // The limits start reversed so that the first pixel sets both. With no pixels they stay
    // reversed and the tables remain the identity.
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    // The range comes from the whole source, not the working rectangle, so a partial area is
    // mapped as it would be in the full picture. It must be complete before MapTables writes, in
    // case dst is the same surface.
    for (int y = 0; y < src->height; ++y) {
        const uint8_t* s = src->RowPtr(y);
        for (int x = 0; x < src->width; ++x, s += 4)
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min<int>(lo[c], s[c]);
                hi[c] = std::max<int>(hi[c], s[c]);
            }
    }
    Table t[3];
    // A channel with a single value keeps it, which also avoids dividing by zero. With a range of
    // 50 to 200, 125 becomes 75 x 255 / 150 = 127.
    for (int c = 0; c < 3; ++c) {
        t[c] = Identity();
        if (lo[c] < hi[c])
            for (int v = 0; v < 256; ++v)
                t[c][v] = ClampByte(static_cast<int64_t>(std::clamp(v, lo[c], hi[c]) - lo[c]) * 255 / (hi[c] - lo[c]));
    }
    // The tables were built in byte order B, G, R, while MapTables takes red first.
    return MapTables(src, dst, r, bar, t[2], t[1], t[0]);
}

// The end weights return early because the shift divides by 256, not 255: with w = 0, a tone of
// 200 would otherwise come out as 199. For t = 127, v = 200 and w = 128 the result is 163.
uint8_t ToneMix(uint8_t t, uint8_t v, uint8_t w) {
    if (w == 0) return t;
    if (w == 255) return v;
    return static_cast<uint8_t>((t * (255 - w) + v * w) >> 8);
}

bool Tone(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int level, int red, int green,
          int blue) {
    // The level is the weight of the original: 255 leaves the colours unchanged and 0 gives the
    // flat tone colour. It is narrowed to a byte, so it has to lie in 0 to 255.
    const auto w = static_cast<uint8_t>(level);
    Table tr, tg, tb;
    for (int i = 0; i < 256; ++i) {
        tr[i] = ToneMix(static_cast<uint8_t>(red), static_cast<uint8_t>(i), w);
        tg[i] = ToneMix(static_cast<uint8_t>(green), static_cast<uint8_t>(i), w);
        tb[i] = ToneMix(static_cast<uint8_t>(blue), static_cast<uint8_t>(i), w);
    }
    const int width = r.Width();
    return ForEachRowInBands(bar, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = 0; x < width; ++x, s += 4, o += 4) {
            // Only the three colour bytes are written; dst keeps its own alpha here, unlike in
            // MapTables.
            o[0] = tb[s[0]];
            o[1] = tg[s[1]];
            o[2] = tr[s[2]];
        }
    });
}

}  // namespace
}  // namespace colour

CFilter_AdjustRGB::CFilter_AdjustRGB(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 25;
    option.livePreview = 1;
    // The slider's index is the position in params->value that Apply reads, so the two must be
    // changed together.
    AddSlider("__RED__", 0, -255, 255, 0);
    AddSlider("__GREEN__", 1, -255, 255, 0);
    AddSlider("__BLU__", 2, -255, 255, 0);
}

void CFilter_AdjustRGB::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::AdjustRGB(src, dst, colour::WorkRect(rect, src), progress, params->value[0], params->value[1],
                      params->value[2]);
}

CFilter_Gamma::CFilter_Gamma(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 27;
    option.livePreview = 1;
    // Goes with the use of params->channels as the table mask in Apply; the filters here without
    // this option do not read that field.
    option.channelChoice = 1;
    AddSlider("__LIVELLO__", 0, -500, 500, 0);
}

void CFilter_Gamma::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::MapTableMasked(src, dst, colour::WorkRect(rect, src), progress, colour::GammaTable(params->value[0]),
                           params->channels);
}

CFilter_LuminositaContrasto::CFilter_LuminositaContrasto(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 28;
    option.livePreview = 1;
    option.channelChoice = 1;
    AddSlider("__LUMINOSITA__", 0, -100, 100, 0);
    AddSlider("__CONTRASTO__", 1, -100, 100, 0);
}

void CFilter_LuminositaContrasto::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::BrightnessContrast(src, dst, colour::WorkRect(rect, src), progress, params->value[0], params->value[1],
                               params->channels);
}

CFilter_AutoContrast::CFilter_AutoContrast(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 29;
}

void CFilter_AutoContrast::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::AutoContrast(src, dst, colour::WorkRect(rect, src), progress);
}

CFilter_Tone::CFilter_Tone(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 33;
    AddSlider("__LIVELLO__", 0, 0, 255, 128);
    AddSlider("__RED__", 1, 0, 255, 127);
    AddSlider("__GREEN__", 2, 0, 255, 127);
    AddSlider("__BLU__", 3, 0, 255, 127);
}

// Value 0 is the weight of the original and values 1 to 3 are the tone's red, green and blue.
void CFilter_Tone::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::Tone(src, dst, colour::WorkRect(rect, src), progress, params->value[0], params->value[1], params->value[2],
                 params->value[3]);
}

CFilter_ClearScan::CFilter_ClearScan(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 43;
    option.livePreview = 1;
    option.channelChoice = 1;
    AddSlider("__LIVELLO__", 0, 0, 10, 0);
}

void CFilter_ClearScan::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    // Level 4 means brightness 20 and contrast 40: a byte of 100 goes to 120 and then 117, while
    // 200 goes to 240 and then 255. So light paper turns white as darker marks stay dark. Level 0
    // leaves the bytes unchanged.
    const int64_t v = params->value[0];
    colour::BrightnessContrast(src, dst, colour::WorkRect(rect, src), progress, 5 * v, 10 * v, params->channels);
}

// These filters need nothing but the progress object, so none takes an inner filter.
void RegisterLevelsFilters(FilterFactories& factories) {
    factories.Add("CFilter_AdjustRGB", &FilterFactories::Plain<CFilter_AdjustRGB>);
    factories.Add("CFilter_Gamma", &FilterFactories::Plain<CFilter_Gamma>);
    factories.Add("CFilter_LuminositaContrasto", &FilterFactories::Plain<CFilter_LuminositaContrasto>);
    factories.Add("CFilter_AutoContrast", &FilterFactories::Plain<CFilter_AutoContrast>);
    factories.Add("CFilter_Tone", &FilterFactories::Plain<CFilter_Tone>);
    factories.Add("CFilter_ClearScan", &FilterFactories::Plain<CFilter_ClearScan>);
}
