// Stroke sketch filters of 2008 and their tempera.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "filters/art/ArtFrame.h"
#include "filters/art/ArtKernels.h"
#include "filters/art/Sketch.h"
#include "platform/Random.h"
#include "platform/Workers.h"

namespace art {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The edge angle: atan2(gx, gy), with 0.00001 in place of a zero gy.
inline float EdgeAngle(const LumaEdge& e) {
    const double g = e.gy == 0 ? 0.00001 : static_cast<double>(e.gy);
    return static_cast<float>(std::atan2(static_cast<double>(e.gx), g));
}

inline float ShadeAngle(int l, int d) { return static_cast<float>(l * kTwoPi / d); }

// Fills the whole destination with opaque white; answers false for an empty rectangle.
bool StartPaper(const Run& r) {
    r.dst->Fill(255, 255, 255, 255);
    return !r.Empty();
}

}  // namespace

namespace {

// The stroke routine; kRows lays only the points on rows rowFrom ... rowTo - 1
// (inside the surface): a band gives every pixel of its rows what the whole
// stroke gives it.
template <bool kRows>
inline void LayStroke(CSurfaceData& s, int cx, int cy, float angle, int length, uint32_t colour, bool opaque,
                      int rowFrom, int rowTo) {
    // Points stay within length / 2 rows of cy, one more each for rounding and truncation.
    if constexpr (kRows)
        if (cy + length / 2 + 2 < rowFrom || cy - length / 2 - 2 >= rowTo) return;
    const float c = std::cos(angle);
    const float sn = std::sin(angle);
    const float h = static_cast<float>(0.12 / length);
    float w = 0.15f - static_cast<float>(length) * h * 0.5f;
    float k = 0.85f + static_cast<float>(length) * h * 0.5f;
    const float cr = static_cast<float>((colour >> 16) & 0xFF);
    const float cg = static_cast<float>((colour >> 8) & 0xFF);
    const float cb = static_cast<float>(colour & 0xFF);
    bool havePrev = false;
    int px = 0, py = 0;
    for (int i = -(length / 2); i < length / 2; ++i) {
        w += h;
        k -= h;
        const int x = static_cast<int>(static_cast<float>(i) * c + static_cast<float>(cx));
        const int y = static_cast<int>(static_cast<float>(i) * sn + static_cast<float>(cy));
        const bool same = havePrev && x == px && y == py;
        havePrev = true;
        px = x;
        py = y;
        if constexpr (kRows) {
            if (same || static_cast<unsigned>(x) >= static_cast<unsigned>(s.width) ||
                static_cast<unsigned>(y - rowFrom) >= static_cast<unsigned>(rowTo - rowFrom))
                continue;
        } else if (same || !s.IsInside(x, y)) {
            continue;
        }
        uint8_t* p = s.PixelPtr(x, y);
        p[0] = static_cast<uint8_t>(std::min(255.0f, cb * w + p[0] * k));
        p[1] = static_cast<uint8_t>(std::min(255.0f, cg * w + p[1] * k));
        p[2] = static_cast<uint8_t>(std::min(255.0f, cr * w + p[2] * k));
        if (opaque) p[3] = 255;
    }
}

// Rows first ... last - 1 in blocks of at least `least` rows (about four per worker),
// each block's body(y0, y1) on a worker. False (destination aborted) on Esc.
template <class Body>
bool InRowBlocks(const Run& r, int first, int last, int least, Body&& body) {
    const int rows = last - first;
    if (rows <= 0) return true;
    const int parts = 4 * std::max(1, platform::WorkerThreads());
    const int per = std::max({1, least, (rows + parts - 1) / parts});
    const int blocks = (rows + per - 1) / per;
    const bool done = bands::Run(r.progress, 0, blocks, 0, blocks, [&](int b0, int b1) {
        for (int b = b0; b < b1; ++b) body(first + b * per, std::min(last, first + (b + 1) * per));
    });
    if (!done) r.dst->aborted = 1;
    return done;
}

}  // namespace

void DrawStroke(CSurfaceData& s, int cx, int cy, float angle, int length, uint32_t colour, bool opaque) {
    LayStroke<false>(s, cx, cy, angle, length, colour, opaque, 0, 0);
}

void Tempera2008(const Run& r) {
    if (r.Empty()) return;
    const int rad = r.value[0];
    // The source may be the destination itself: vote from a copy.
    std::unique_ptr<CSurfaceData> copy(r.src->Clone());
    const CSurfaceData& p = *copy;
    const LumaPlane luma(p, r.left, r.top, r.right, r.bottom);
    // The vote carried from pixel to pixel answers only for an empty window, and
    // with a radius of 1 or more no window is empty (with less every one is and it
    // stays 0): each band of rows starts its own window and vote.
    ModeWindow inOrder(luma, p, 4 * rad * rad);
    const bool split = bands::Split(static_cast<long long>(r.width) * r.height);
    r.InBands(r.top, r.bottom, 0, [&](int b0, int b1) {
      std::unique_ptr<ModeWindow> own(split ? new ModeWindow(luma, p, 4 * rad * rad) : nullptr);
      ModeWindow& mode = own ? *own : inOrder;
      uint32_t vote = 0;
      for (int y = b0; y < b1; ++y) {
        mode.StartRow(std::max(r.top, y - rad), std::min(r.bottom, y + rad));
        const uint8_t* s = p.PixelPtr(r.left, y);
        uint8_t* d = r.D(r.left, y);
        for (int i = 0; i < r.width; ++i, s += 4, d += 4) {
            const int x = r.left + i;
            vote = mode.Colour(std::max(r.left, x - rad), std::min(r.right, x + rad), vote);
            for (int c = 0; c < 3; ++c) {
                const float v = static_cast<float>((vote >> (8 * c)) & 0xFF);
                d[c] = static_cast<uint8_t>(v * 0.55f + static_cast<float>(s[c]) * 0.45f);
            }
            d[3] = 255;
        }
      }
    });
}

namespace {

// The sketches threaded: each block of rows lays every stroke that can reach it.
[[gnu::noinline]] void Schizzo2008InBands(const Run& r, bool coloured, const LumaPlane& luma) {
    const int t = 3 * r.value[0];
    const int longest = 4 * r.value[1];
    const int dark = 16 * r.value[2];
    const int light = coloured ? 256 - 16 * r.value[3] : 256;
    CSurfaceData& dst = *r.dst;
    // The strokes started on row y, laid on rows rowFrom ... rowTo - 1.
    auto edgeRow = [&](int y, int rowFrom, int rowTo) {
        for (int x = r.left + 1; x < r.right - 1; ++x) {
            const LumaEdge e = LumaGradient(luma, x, y);
            if (e.m > t)
                LayStroke<true>(dst, x, y, EdgeAngle(e), std::min(longest, std::max(e.m, 4)), 0x555555, false, rowFrom,
                               rowTo);
        }
    };
    auto shadeRow = [&](int y, int rowFrom, int rowTo) {
        const uint8_t* l = luma.Row(y);
        for (int x = r.left + 1; x < r.right - 1; ++x) {
            const int lv = l[x];
            const int len = std::min(longest, std::max(lv, 4));
            if (!coloured) {
                if (lv < dark) LayStroke<true>(dst, x, y, ShadeAngle(lv, dark), len, Grey(lv), false, rowFrom, rowTo);
            } else if (lv < dark || lv > light) {
                LayStroke<true>(dst, x, y, ShadeAngle(lv, 256), len, Load32(r.S(x, y)), false, rowFrom, rowTo);
            }
        }
    };
    // Each block of rows lays, in order, every stroke that can reach it: all edge
    // strokes, then all shade strokes, as one thread does.
    const int reach = std::max(longest, 4) / 2 + 3;
    InRowBlocks(r, std::max(0, r.top + 1 - reach), std::min(dst.height, r.bottom - 1 + reach), 2 * reach,
                [&](int y0, int y1) {
                    const int from = std::max(r.top + 1, y0 - reach), to = std::min(r.bottom - 1, y1 + reach);
                    for (int y = from; y < to; ++y) edgeRow(y, y0, y1);
                    for (int y = from; y < to; ++y) shadeRow(y, y0, y1);
                });
}

}  // namespace

void Schizzo2008(const Run& r, bool coloured) {
    LumaPlane luma(*r.src, r.left, r.top, r.right, r.bottom);
    if (!StartPaper(r)) return;
    const int t = 3 * r.value[0];
    const int longest = 4 * r.value[1];
    const int dark = 16 * r.value[2];
    const int light = coloured ? 256 - 16 * r.value[3] : 256;
    CSurfaceData& dst = *r.dst;
    // The strokes never read the paper, except the coloured ones drawn in place,
    // which take their colour from the paper as it stands: those stay in order.
    if (bands::Split(static_cast<long long>(r.width) * r.height) && !(coloured && r.src == r.dst))
        return Schizzo2008InBands(r, coloured, luma);
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        for (int x = r.left + 1; x < r.right - 1; ++x) {
            const LumaEdge e = LumaGradient(luma, x, y);
            if (e.m > t) DrawStroke(dst, x, y, EdgeAngle(e), std::min(longest, std::max(e.m, 4)), 0x555555, false);
        }
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (r.Cancelled(y - r.top - 1, r.height)) return;
        const uint8_t* l = luma.Row(y);
        for (int x = r.left + 1; x < r.right - 1; ++x) {
            const int lv = l[x];
            const int len = std::min(longest, std::max(lv, 4));
            if (!coloured) {
                if (lv < dark) DrawStroke(dst, x, y, ShadeAngle(lv, dark), len, Grey(lv), false);
            } else if (lv < dark || lv > light) {
                DrawStroke(dst, x, y, ShadeAngle(lv, 256), len, Load32(r.S(x, y)), false);
            }
        }
    }
}

namespace {

// One crossed pair of shading strokes as its draws made it.
struct ShadeStroke {
    int x, y, len;
    float a, a2;
    uint32_t colour;
};

// The pencils' values from the sliders.
struct PencilValues {
    int shortest, longest, dark, t, light, every;
    PencilValues(const Run& r, bool coloured)
        : shortest(2 * r.value[1] + 2),
          longest(8 * r.value[1]),
          dark(16 * r.value[2]),
          t(3 * r.value[0]),
          light(coloured ? 256 - 16 * r.value[3] : -1),
          every(r.width / std::min(std::max(5 * r.value[coloured ? 4 : 3], 1), r.width)) {}
};

// The shading pass's draws, in order: visit(x, y, a, a2, len, colour) for each
// crossed pair of strokes, row(y) before each row (false stops the pass and the
// answer is false). shade ends as the last grey drawn.
template <class Row, class Visit>
[[gnu::always_inline]] inline bool ShadeDraws(const Run& r, bool coloured, const PencilValues& pv, LumaPlane& luma,
                                              uint32_t& shade, Row&& row, Visit&& visit) {
    const int dark = pv.dark, light = pv.light, shortest = pv.shortest, longest = pv.longest, every = pv.every;
    int n = 0;
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (!row(y)) return false;
        uint8_t* l = luma.Row(y);
        for (int x = r.left + 1; x < r.right - 1; ++x, --n) {
            const int lv = l[x];
            if (!(lv < dark && lv > light && n <= 0)) continue;
            int lp = lv;
            if (!coloured && lp == 0) l[x] = static_cast<uint8_t>(lp = 1);
            const int len = std::min(std::max(platform::Rand() % lp, shortest), longest);
            uint32_t colour;
            if (coloured) {
                colour = Load32(r.S(x, y));
            } else {
                const auto q = static_cast<uint32_t>((1024 * r.value[2] / lp + 64) & 0xFF);
                colour = shade = Grey(q);
            }
            const int o = platform::Rand();
            const float a = ShadeAngle(lv, dark);
            const float a2 = static_cast<float>(a + (45 - o % 90) * 180.0 * (1.0 / std::numbers::pi));
            visit(x, y, a, a2, len, colour);
            n = platform::Rand() % every;
        }
    }
    return true;
}

// The pencils threaded: the draws first, in order, then the strokes laid in blocks of rows.
[[gnu::noinline]] void Pencil2008InBands(const Run& r, bool coloured, LumaPlane& luma) {
    const PencilValues pv(r, coloured);
    const int shortest = pv.shortest, longest = pv.longest, t = pv.t;
    CSurfaceData& dst = *r.dst;
    uint32_t shade = 0x00222222;
    // The shading pass's draws and colours depend only on the luma plane: they are
    // made first, in order, into a list.
    std::vector<ShadeStroke> shades;
    ShadeDraws(r, coloured, pv, luma, shade, [](int) { return true; },
               [&](int x, int y, float a, float a2, int len, uint32_t colour) { shades.push_back({x, y, len, a, a2, colour}); });
    const int shortEdge = shortest / 2, longEdge = longest / 2;
    // The edge strokes' lengths: the magnitudes in bands, then the draws in order
    // (0: no stroke; a stroke is at least shortEdge >= 2 long).
    const size_t w = static_cast<size_t>(r.width);
    std::vector<uint16_t> lens(w * static_cast<size_t>(r.height), 0);
    auto lenAt = [&](int x, int y) -> uint16_t& { return lens[static_cast<size_t>(y - r.top) * w + (x - r.left)]; };
    if (!r.InBands(r.top + 1, r.bottom - 1, 0, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = r.left + 1; x < r.right - 1; ++x) {
                    const LumaEdge e = LumaGradient(luma, x, y);
                    lenAt(x, y) = static_cast<uint16_t>(e.m > t ? e.m : 0);
                }
        }))
        return;
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
        for (int x = r.left + 1; x < r.right - 1; ++x)
            if (uint16_t& m = lenAt(x, y))
                m = static_cast<uint16_t>(std::min(std::max(platform::Rand() % m, shortEdge), longEdge));
    // Each block of rows lays, in order, every stroke that can reach it.
    const int reach = std::max(longest, shortest) / 2 + 3;
    InRowBlocks(r, std::max(0, r.top + 1 - reach), std::min(dst.height, r.bottom - 1 + reach), 2 * reach,
                [&](int y0, int y1) {
                    const int from = std::max(r.top + 1, y0 - reach), to = std::min(r.bottom - 1, y1 + reach);
                    auto it = std::lower_bound(shades.begin(), shades.end(), from,
                                               [](const ShadeStroke& st, int y) { return st.y < y; });
                    for (; it != shades.end() && it->y < to; ++it) {
                        LayStroke<true>(dst, it->x, it->y, it->a, it->len, it->colour, !coloured, y0, y1);
                        LayStroke<true>(dst, it->x, it->y, it->a2, it->len, it->colour, !coloured, y0, y1);
                    }
                    for (int y = from; y < to; ++y)
                        for (int x = r.left + 1; x < r.right - 1; ++x) {
                            const int len = lenAt(x, y);
                            if (!len) continue;
                            const float angle = EdgeAngle(LumaGradient(luma, x, y)) + 0.19634954084936207f;
                            const uint32_t src = Load32(r.S(x, y));
                            LayStroke<true>(dst, x, y, angle, len, coloured ? src : 0x404040, !coloured, y0, y1);
                            if (y >= y0 && y < y1) Store32(dst.PixelPtr(x, y), coloured ? src : shade);
                        }
                });
}

// The shading and edge passes that the two pencils share. `colouredStrokes` takes
// the stroke colour from the source; the light limit applies only to those.
void Pencil2008(const Run& r, bool coloured) {
    LumaPlane luma(*r.src, r.left, r.top, r.right, r.bottom);
    if (!StartPaper(r)) return;
    // Threaded unless the coloured strokes take their colours from the paper drawn in place.
    if (bands::Split(static_cast<long long>(r.width) * r.height) && !(coloured && r.src == r.dst))
        return Pencil2008InBands(r, coloured, luma);
    const PencilValues pv(r, coloured);
    const int shortest = pv.shortest, longest = pv.longest, t = pv.t;
    CSurfaceData& dst = *r.dst;
    uint32_t shade = 0x00222222;
    if (!ShadeDraws(r, coloured, pv, luma, shade, [&](int y) { return !r.Cancelled(y - r.top, r.height); },
                    [&](int x, int y, float a, float a2, int len, uint32_t colour) {
                        DrawStroke(dst, x, y, a, len, colour, !coloured);
                        DrawStroke(dst, x, y, a2, len, colour, !coloured);
                    }))
        return;
    const int shortEdge = shortest / 2, longEdge = longest / 2;
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (r.Cancelled(y - r.top - 1, r.height)) return;
        for (int x = r.left + 1; x < r.right - 1; ++x) {
            const LumaEdge e = LumaGradient(luma, x, y);
            if (e.m <= t) continue;
            const int len = std::min(std::max(platform::Rand() % e.m, shortEdge), longEdge);
            const float angle = EdgeAngle(e) + 0.19634954084936207f;
            const uint32_t src = Load32(r.S(x, y));
            DrawStroke(dst, x, y, angle, len, coloured ? src : 0x404040, !coloured);
            Store32(dst.PixelPtr(x, y), coloured ? src : shade);
        }
    }
}

}  // namespace

void Matita2008(const Run& r) { Pencil2008(r, false); }
void MatitaColorata2008(const Run& r) { Pencil2008(r, true); }

}  // namespace art

CFilter_Tempera_2008::CFilter_Tempera_2008(CProgressBarFilter* progress) : CArtFilter(progress, 126) {}
void CFilter_Tempera_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::Tempera2008(r);
}

// The stroke filters fill the whole destination white first, even for an empty rectangle.
CFilter_Schizzo_2008::CFilter_Schizzo_2008(CProgressBarFilter* progress) : CArtFilter(progress, 127) {}
void CFilter_Schizzo_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); r.valid) art::Schizzo2008(r, false);
}

CFilter_SchizzoColorato_2008::CFilter_SchizzoColorato_2008(CProgressBarFilter* progress) : CArtFilter(progress, 128) {}
void CFilter_SchizzoColorato_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); r.valid) art::Schizzo2008(r, true);
}

CFilter_Matita_2008::CFilter_Matita_2008(CProgressBarFilter* progress) : CArtFilter(progress, 129) {}
void CFilter_Matita_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); r.valid) art::Matita2008(r);
}

CFilter_MatitaColorata_2008::CFilter_MatitaColorata_2008(CProgressBarFilter* progress) : CArtFilter(progress, 130) {}
void CFilter_MatitaColorata_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); r.valid) art::MatitaColorata2008(r);
}

void RegisterSketchFilters(FilterFactories& f) {
    f.Add("CFilter_Tempera_2008", FilterFactories::Plain<CFilter_Tempera_2008>);
    f.Add("CFilter_Schizzo_2008", FilterFactories::Plain<CFilter_Schizzo_2008>);
    f.Add("CFilter_SchizzoColorato_2008", FilterFactories::Plain<CFilter_SchizzoColorato_2008>);
    f.Add("CFilter_Matita_2008", FilterFactories::Plain<CFilter_Matita_2008>);
    f.Add("CFilter_MatitaColorata_2008", FilterFactories::Plain<CFilter_MatitaColorata_2008>);
}
