// Watercolour pencil, plastic-look removal and antialias filters.
#include "filters/art/PencilWatercolour.h"

#include "filters/art/ArtKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imaging/core/RowBands.h"
#include "platform/Hooks.h"
#include "platform/Random.h"

namespace art {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Mode pass: half the window's mode colour (lumas and colours of P) plus half the pixel, alpha 0.
bool ModeFilter(const Run& r, const CSurfaceData& p, int size) {
    const LumaPlane luma(p, r.left, r.top, r.right, r.bottom);
    // The colour carried from pixel to pixel only stands in for an empty window,
    // and a window is empty everywhere or nowhere (size < 1 or not), so it stays
    // 0 or is never read: each band starts its own window and colour.
    const bool split = bands::Split(static_cast<long long>(r.width) * r.height);
    std::unique_ptr<ModeWindow> inOrder = split ? nullptr : std::make_unique<ModeWindow>(luma, p, 4 * size * size);
    uint32_t inOrderColour = 0;
    const bool done = bands::Run(r.progress, r.top, r.bottom, 0, r.height, [&](int b0, int b1) {
        std::unique_ptr<ModeWindow> own = split ? std::make_unique<ModeWindow>(luma, p, 4 * size * size) : nullptr;
        ModeWindow& mode = split ? *own : *inOrder;
        uint32_t ownColour = 0;
        uint32_t& mc = split ? ownColour : inOrderColour;
        for (int y = b0; y < b1; ++y) {
            mode.StartRow(std::max(r.top, y - size), std::min(r.bottom, y + size));
            const uint8_t* s = p.PixelPtr(r.left, y);
            uint8_t* d = r.D(r.left, y);
            for (int x = r.left; x < r.right; ++x, s += 4, d += 4) {
                mc = mode.Colour(std::max(r.left, x - size), std::min(r.right, x + size), mc);
                Store32(d, ((mc >> 1) & 0x7F7F7F) + ((Load32(s) >> 1) & 0x7F7F7F));
            }
        }
    }, split);
    if (!done) r.dst->aborted = 1;
    return done;
}

// One stroke of the stroke pass, as its four draws made it.
struct Stroke {
    int x0, y0, n;
    float c1, s1, c2, s2;
    int lowest, highest;  // rows the stroke can reach
    uint8_t strokeClass;
};

// The cosines and sines of a stroke drawn at k degrees, along and across.
struct StrokeAngle {
    float c1, s1, c2, s2;
};
struct StrokeAngles {
    StrokeAngle at[180];
    StrokeAngles() {
        for (int k = 0; k < 180; ++k) {
            const float a = static_cast<float>(k) * kPi / 180.0f;
            at[k] = {std::cos(a), std::sin(a), std::cos(a + kPi / 2), std::sin(a + kPi / 2)};
        }
    }
};

// The colour and paper weights of step j along every stroke: 0.3 and 0.7 at the
// start, moved by 0.01 a step until the colour's falls below 0.05.
struct StrokeWeights {
    std::vector<float> ws, wp;
    explicit StrokeWeights(int steps) : ws(static_cast<size_t>(steps) + 1), wp(static_cast<size_t>(steps) + 1) {
        float a = 0.3f, b = 0.7f;
        for (size_t j = 0; j < ws.size(); ++j) {
            ws[j] = a;
            wp[j] = b;
            a -= 0.01f;
            b += 0.01f;
            if (a < 0.05f) a = 0.05f, b = 0.95f;
        }
    }
};

// The surfaces of the stroke pass as plain row tables, so that the loops keep
// them in registers across their byte stores.
struct StrokeSheets {
    const uint8_t* const* colour;  // rows of the colour surface
    uint8_t* const* paper;         // rows of the paper
    const uint8_t* cls;            // class map over the rectangle
    int width, left, top;          // of the class map
};

// One step's fade of B, G and R: trunc(colour × ws + paper × wp), alpha kept.
inline void Fade(uint8_t* p, const uint8_t* c, float ws, float wp) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const uint32_t old = Load32(p);
    const __m128 cf = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Load32(c))), zero), zero));
    const __m128 pf = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(old)), zero), zero));
    __m128i v = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(cf, _mm_set1_ps(ws)), _mm_mul_ps(pf, _mm_set1_ps(wp))));
    v = _mm_packus_epi16(_mm_packs_epi32(v, v), zero);
    Store32(p, (static_cast<uint32_t>(_mm_cvtsi128_si32(v)) & 0x00FFFFFFu) | (old & 0xFF000000u));
#else
    for (int ch = 0; ch < 3; ++ch)
        p[ch] = static_cast<uint8_t>(static_cast<float>(c[ch]) * ws + static_cast<float>(p[ch]) * wp);
#endif
}

// Narrows k = kFirst ... kLast to the k whose at(k) lies in lo ... hi - 1. at moves one
// way as k grows (a float product of k plus a constant, truncated), so those k are
// one run, found from both ends.
template <class At>
void Narrow(int& kFirst, int& kLast, int lo, int hi, const At& at) {
    const auto inside = [&](int k) {
        const int v = at(k);
        return v >= lo && v < hi;
    };
    while (kFirst <= kLast && !inside(kFirst)) ++kFirst;
    while (kLast >= kFirst && !inside(kLast)) --kLast;
}

// Lays steps jFirst ... jLast of one stroke on the paper, only on rows y0Band ... y1Band - 1.
// Every pixel gets the value the whole stroke gives it: along each step the k
// whose pixel lies inside the rows and columns are one run, first bounded from
// the line's equation (a row more each way than the rounding can move it), then
// narrowed exactly.
void LayStroke(const Run& r, const StrokeSheets& sheets, const Stroke& st, int strokeWidth, const StrokeWeights& weights,
               int jFirst, int jLast, int y0Band, int y1Band) {
    const uint8_t* const* colourRows = sheets.colour;
    uint8_t* const* paperRows = sheets.paper;
    const uint8_t* const cls = sheets.cls;
    const ptrdiff_t clsWidth = sheets.width, clsOrigin = -static_cast<ptrdiff_t>(sheets.top) * sheets.width - sheets.left;
    const uint8_t strokeClass = st.strokeClass;
    const float fx0 = static_cast<float>(st.x0), fy0 = static_cast<float>(st.y0);
    const float c1 = st.c1, s1 = st.s1, c2 = st.c2, s2 = st.s2;
    const bool clipAcross = std::fabs(s2) >= 1e-3f;
    const double across = clipAcross ? 1.0 / s2 : 0.0;
    const int xLow = r.left + 1, xHigh = r.right - 1;
    const int yLow = std::max(y0Band, r.top + 1), yHigh = std::min(y1Band, r.bottom - 1);
    for (int j = jFirst; j <= jLast; ++j) {
        const float ws = weights.ws[static_cast<size_t>(j)], wp = weights.wp[static_cast<size_t>(j)];
        const float xj = fx0 + static_cast<float>(j) * c1;
        const float yj = fy0 + static_cast<float>(j) * s1;
        int kFirst = 0, kLast = strokeWidth - 1;
        if (clipAcross) {
            double a = (yLow - 1 - static_cast<double>(yj)) * across, b = (yHigh + 1 - static_cast<double>(yj)) * across;
            if (a > b) std::swap(a, b);
            kFirst = std::max(kFirst, static_cast<int>(std::floor(std::max(a, -2.0))) - 1);
            kLast = std::min(kLast, static_cast<int>(std::ceil(std::min(b, static_cast<double>(strokeWidth)))) + 1);
        }
        const auto yAt = [&](int k) { return static_cast<int>(yj + static_cast<float>(k) * s2); };
        const auto xAt = [&](int k) { return static_cast<int>(xj + static_cast<float>(k) * c2); };
        Narrow(kFirst, kLast, yLow, yHigh, yAt);
        Narrow(kFirst, kLast, xLow, xHigh, xAt);
        for (int k = kFirst; k <= kLast; ++k) {
            const int x = xAt(k), y = yAt(k);
            if (cls[y * clsWidth + x + clsOrigin] != strokeClass) continue;
            Fade(paperRows[y] + 4 * static_cast<ptrdiff_t>(x), colourRows[y] + 4 * static_cast<ptrdiff_t>(x), ws, wp);
        }
    }
}

// The steps of a stroke that can reach rows y0 ... y1 - 1 (a few more, never fewer).
void StepsInRows(const Stroke& st, int strokeWidth, int y0, int y1, int& jFirst, int& jLast) {
    jFirst = 0;
    jLast = st.n;
    if (std::fabs(st.s1) < 1e-3f) return;
    const double across = static_cast<double>(std::max(strokeWidth - 1, 0)) * st.s2;
    const double lo = y0 - 2 - st.y0 - std::max(0.0, across), hi = y1 + 2 - st.y0 - std::min(0.0, across);
    double a = lo / st.s1, b = hi / st.s1;
    if (a > b) std::swap(a, b);
    jFirst = std::max(0, static_cast<int>(std::floor(a)) - 1);
    jLast = std::min(st.n, static_cast<int>(std::ceil(b)) + 1);
}

// Rows of each band of the threaded stroke pass: a stroke reaches a few bands,
// and each band lays only the strokes listed for it.
constexpr int kStrokeBandRows = 16;

// Stroke pass: faded strokes of the colour surface's classes laid on the paper.
// Threaded, the draws come first, in order, into a list (they never depend on
// the paper); each stroke is listed, in order, under every band of rows its
// corners reach; then each band lays its strokes, in order, clipped to its rows.
bool RandomStrokes(const Run& r, const CSurfaceData& colour, CSurfaceData& paper, int density) {
    std::vector<uint8_t> cls(static_cast<size_t>(r.width) * r.height);
    auto classAt = [&](int x, int y) -> uint8_t& { return cls[static_cast<size_t>(y - r.top) * r.width + (x - r.left)]; };
    const bool split = bands::Split(static_cast<long long>(r.width) * r.height);
    const bool classesDone = bands::Run(r.progress, r.top, r.bottom, 0, r.height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* c = colour.PixelPtr(r.left, y);
            for (int x = r.left; x < r.right; ++x, c += 4) classAt(x, y) = static_cast<uint8_t>((c[2] >> 5) + (c[1] >> 5) + (c[0] >> 5));
        }
    }, split);
    if (!classesDone) {
        r.dst->aborted = 1;
        return false;
    }
    const int w = paper.width;
    const int lengthStep = std::max(1, w / 100);  // surfaces under 100 pixels: strokes of length 0
    const int strokeWidth = w / 200;
    const int count = static_cast<int>(static_cast<long long>(r.width) * r.height / density);
    int previous = -1000;
    const StrokeWeights weights(lengthStep - 1 + w / 100);
    std::vector<const uint8_t*> colourRows(static_cast<size_t>(r.bottom));
    std::vector<uint8_t*> paperRows(static_cast<size_t>(r.bottom));
    for (int y = r.top; y < r.bottom; ++y) {
        colourRows[static_cast<size_t>(y)] = colour.RowPtr(y);
        paperRows[static_cast<size_t>(y)] = paper.RowPtr(y);
    }
    const StrokeSheets sheets{colourRows.data(), paperRows.data(), cls.data(), r.width, r.left, r.top};
    const StrokeAngles angles;
    if (!split) {
        for (int i = 0; i < count; ++i) {
            if (r.Cancelled(i, count)) return false;
            const int x0 = platform::Rand() % r.width + r.left;
            const int y0 = platform::Rand() % r.height + r.top;
            const int n = platform::Rand() % lengthStep + w / 100;
            const StrokeAngle& a = angles.at[platform::Rand() % 180];
            if (x0 < r.left + 1 || x0 >= r.right - 1 || y0 < r.top + 1 || y0 >= r.bottom - 1) continue;
            const int strokeClass = classAt(x0, y0);
            if (strokeClass == previous) continue;
            previous = strokeClass;
            const Stroke st{x0, y0, n, a.c1, a.s1, a.c2, a.s2, 0, 0, static_cast<uint8_t>(strokeClass)};
            LayStroke(r, sheets, st, strokeWidth, weights, 0, n, r.top, r.bottom);
        }
        return true;
    }
    // Threaded: the generator's draws first, in order; the class under each start
    // (kNoStart off the inner rectangle) looked up in bands of draws; then the
    // strokes kept, in order, by the previous class.
    struct Draw {
        int x0, y0, n, angle;
    };
    constexpr uint8_t kNoStart = 255;
    std::vector<Draw> draws(static_cast<size_t>(count));
    for (Draw& d : draws) {
        d.x0 = platform::Rand() % r.width + r.left;
        d.y0 = platform::Rand() % r.height + r.top;
        d.n = platform::Rand() % lengthStep + w / 100;
        d.angle = platform::Rand() % 180;
    }
    std::vector<uint8_t> startClass(draws.size());
    if (!bands::Run(r.progress, 0, count, 0, count, [&](int i0, int i1) {
            for (int i = i0; i < i1; ++i) {
                const Draw& d = draws[static_cast<size_t>(i)];
                const bool inside = d.x0 >= r.left + 1 && d.x0 < r.right - 1 && d.y0 >= r.top + 1 && d.y0 < r.bottom - 1;
                startClass[static_cast<size_t>(i)] = inside ? classAt(d.x0, d.y0) : kNoStart;
            }
        })) {
        r.dst->aborted = 1;
        return false;
    }
    std::vector<Stroke> strokes;
    strokes.reserve(draws.size());
    for (size_t i = 0; i < draws.size(); ++i) {
        const int strokeClass = startClass[i];
        if (strokeClass == kNoStart || strokeClass == previous) continue;
        previous = strokeClass;
        const Draw& d = draws[i];
        const StrokeAngle& a = angles.at[d.angle];
        Stroke st{d.x0, d.y0, d.n, a.c1, a.s1, a.c2, a.s2, 0, 0, static_cast<uint8_t>(strokeClass)};
        // The rows between the stroke's corners, one more each way for rounding.
        const double along = static_cast<double>(d.n) * st.s1, across = static_cast<double>(std::max(strokeWidth - 1, 0)) * st.s2;
        st.lowest = static_cast<int>(std::floor(d.y0 + std::min(0.0, along) + std::min(0.0, across))) - 1;
        st.highest = static_cast<int>(std::ceil(d.y0 + std::max(0.0, along) + std::max(0.0, across))) + 1;
        strokes.push_back(st);
    }
    std::vector<Draw>().swap(draws);
    // Each band's strokes, in list order: counted, then placed.
    const int bandCount = (r.height + kStrokeBandRows - 1) / kStrokeBandRows;
    auto bandsOf = [&](const Stroke& st, int& b0, int& b1) {
        b0 = std::max(0, (std::max(st.lowest, r.top) - r.top) / kStrokeBandRows);
        b1 = std::min(bandCount - 1, (std::min(st.highest, r.bottom - 1) - r.top) / kStrokeBandRows);
    };
    std::vector<size_t> start(static_cast<size_t>(bandCount) + 1, 0);
    for (const Stroke& st : strokes) {
        int b0, b1;
        bandsOf(st, b0, b1);
        for (int b = b0; b <= b1; ++b) ++start[static_cast<size_t>(b) + 1];
    }
    for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    std::vector<uint32_t> listed(start.back());
    {
        std::vector<size_t> next(start.begin(), start.end() - 1);
        for (size_t i = 0; i < strokes.size(); ++i) {
            int b0, b1;
            bandsOf(strokes[i], b0, b1);
            for (int b = b0; b <= b1; ++b) listed[next[static_cast<size_t>(b)]++] = static_cast<uint32_t>(i);
        }
    }
    const bool done = bands::Run(r.progress, 0, bandCount, 0, bandCount, [&](int b0, int b1) {
        for (int b = b0; b < b1; ++b) {
            const int y0 = r.top + b * kStrokeBandRows, y1 = std::min(r.bottom, y0 + kStrokeBandRows);
            for (size_t e = start[static_cast<size_t>(b)]; e < start[static_cast<size_t>(b) + 1]; ++e) {
                const Stroke& st = strokes[listed[e]];
                int jFirst, jLast;
                StepsInRows(st, strokeWidth, y0, y1, jFirst, jLast);
                LayStroke(r, sheets, st, strokeWidth, weights, jFirst, jLast, y0, y1);
            }
        }
    });
    if (!done) r.dst->aborted = 1;
    return done;
}

}  // namespace

void AcquarelloMatita2008(const Run& r) {
    const LumaPlane luma(*r.src, r.left, r.top, r.right, r.bottom);  // before the source can be overwritten
    std::unique_ptr<CSurfaceData> p(r.src->Clone());
    if (!ModeFilter(r, *p, r.value[2])) return;
    p->Fill(255, 255, 255, 255);
    if (!RandomStrokes(r, *r.dst, *p, r.value[3])) return;
    for (int y = r.top; y < r.bottom; ++y) std::memcpy(r.D(r.left, y), p->PixelPtr(r.left, y), 4 * static_cast<size_t>(r.width));
    const int t = 3 * r.value[0];
    const bool direction = r.value[1] != 0;
    // Each row reads the intensity plane and writes only itself.
    const bool done = bands::Run(r.progress, r.top + 1, r.bottom - 1, 1, r.height, [&](int b0, int b1) {
      for (int y = b0; y < b1; ++y) {
        for (int x = r.left + 1; x < r.right - 1; ++x) {
            const LumaEdge e = LumaGradient(luma, x, y);
            int a = 0;
            if (e.m > t) {
                const double g = e.gy == 0 ? 0.00001 : static_cast<double>(e.gy);
                const int theta = static_cast<int>(std::atan2(static_cast<double>(e.gx), g));
                a = std::abs(static_cast<int>((theta + 3.14159265358979323846 / 2) * 255 / 3.14159265358979323846));
            }
            const int s = direction ? std::min(a, 255) : std::min(e.m, 255);
            const int f = 255 - s;
            uint8_t* d = r.D(x, y);
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(d[c] * f / 255);
            d[3] = 255;
        }
      }
    }, bands::Split(static_cast<long long>(r.width) * r.height));
    if (!done) r.dst->aborted = 1;
}

void TogliPlasticita(const Run& r) {
    const int band = r.value[0];
    const LumaPlane luma(*r.src, r.left, r.top, r.right, r.bottom);
    long long sum[256][4] = {};
    for (int y = r.top; y < r.bottom; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        const uint8_t* s = r.S(r.left, y);
        const uint8_t* l = luma.Row(y);
        for (int x = r.left; x < r.right; ++x, s += 4) {
            long long* e = sum[l[x] / band];
            e[0] += s[0], e[1] += s[1], e[2] += s[2], ++e[3];
        }
    }
    for (auto& e : sum)
        if (e[3])
            for (int c = 0; c < 3; ++c) e[c] /= e[3];
    for (int y = r.top; y < r.bottom; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        const uint8_t* s = r.S(r.left, y);
        const uint8_t* l = luma.Row(y);
        uint8_t* d = r.D(r.left, y);
        for (int x = r.left; x < r.right; ++x, s += 4, d += 4) {
            const long long* e = sum[l[x] / band];
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(e[c] * s[c] / 255);
        }
    }
}

template <int bytes>
uint8_t* Ptr(const CSurfaceData& s, int x, int y) {
    return bytes == 4 ? s.PixelPtr(x, y) : s.PixelPtr8(x, y);
}

// The antialias on pixels of `bytes` bytes (4: B, G, R summed; 1: grey), over rows of its own.
template <int bytes>
void AntialiasRows(CSurfaceData& src, CSurfaceData& dst, int left, int top, int right, int bottom, int tolerance,
                   const std::function<bool(int, int)>& cancelled) {
    auto sum = [](const uint8_t* p) { return bytes == 4 ? p[0] + p[1] + p[2] : p[0]; };
    for (int y = top + 1; y < bottom - 1; ++y) {
        if (cancelled(y - top, bottom - top)) return;
        const uint8_t* rows[3] = {Ptr<bytes>(src, left, y - 1), Ptr<bytes>(src, left, y), Ptr<bytes>(src, left, y + 1)};
        uint8_t* d = Ptr<bytes>(dst, left, y);
        std::memcpy(d, rows[1], bytes);
        for (int i = 1; i < right - left - 1; ++i) {
            const uint8_t* centre = rows[1] + bytes * i;
            const int sc = sum(centre);
            int total[3] = {};
            for (const uint8_t* row : rows)
                for (int k = -1; k <= 1; ++k) {
                    const uint8_t* n = row + bytes * (i + k);
                    const int sn = sum(n);
                    const uint8_t* use = (sn > sc + tolerance || sn < sc - tolerance) ? n : centre;
                    for (int c = 0; c < (bytes == 4 ? 3 : 1); ++c) total[c] += use[c];
                }
            uint8_t* o = d + bytes * i;
            for (int c = 0; c < (bytes == 4 ? 3 : 1); ++c) o[c] = static_cast<uint8_t>(total[c] / 9);
            if (bytes == 4) o[3] = 0;
        }
        std::memcpy(d + bytes * (right - left - 1), rows[1] + bytes * (right - left - 1), bytes);
    }
    for (int y : {top, bottom - 1}) std::memcpy(Ptr<bytes>(dst, left, y), Ptr<bytes>(src, left, y), static_cast<size_t>(bytes) * (right - left));
}

}  // namespace art

CFilter_AcquarelloMatita_2008::CFilter_AcquarelloMatita_2008(CProgressBarFilter* progress) : CArtFilter(progress, 800) {
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
}
void CFilter_AcquarelloMatita_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::AcquarelloMatita2008(r);
}

CFilter_TogliPlasticita::CFilter_TogliPlasticita(CProgressBarFilter* progress) : CArtFilter(progress, 801) {}
void CFilter_TogliPlasticita::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::TogliPlasticita(r);
}

// Rectangles narrower or lower than 3 pixels are copied.
CFilter_Antialias::CFilter_Antialias(CProgressBarFilter* progress) : CArtFilter(progress, 802) {}
void CFilter_Antialias::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const art::Run r = MakeRun(src, dst, params, rect);
    if (r.Empty()) return;
    if (r.Thin()) return r.CopySource();
    const art::SourceView source(r);
    art::AntialiasRows<4>(*const_cast<CSurfaceData*>(source.s), *dst, r.left, r.top, r.right, r.bottom, 3 * r.value[0],
                          [&r](int done, int total) { return r.Cancelled(done, total); });
}
void CFilter_Antialias::Apply8(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!src || !dst || !params || !rect || src->depth != 1 || dst->depth != 1) return;
    const FilterRect c = FilterRect::From(rect).ClippedTo(std::min(src->width, dst->width), std::min(src->height, dst->height));
    if (c.Empty()) return;
    std::unique_ptr<CSurfaceData> copy(src == dst ? src->Clone() : nullptr);
    CSurfaceData& from = copy ? *copy : *src;
    if (c.Width() < 3 || c.Height() < 3) {
        for (int y = c.top; y < c.bottom; ++y) std::memmove(dst->PixelPtr8(c.left, y), from.PixelPtr8(c.left, y), c.Width());
        return;
    }
    const int level = std::clamp(params->value[0], 1, 50);
    art::AntialiasRows<1>(from, *dst, c.left, c.top, c.right, c.bottom, 3 * level, [this, dst](int done, int total) {
        return Cancelled(dst, done, total);
    });
}

void RegisterPencilWatercolourFilters(FilterFactories& f) {
    f.Add("CFilter_AcquarelloMatita_2008", FilterFactories::Plain<CFilter_AcquarelloMatita_2008>);
    f.Add("CFilter_TogliPlasticita", FilterFactories::Plain<CFilter_TogliPlasticita>);
    f.Add("CFilter_Antialias", FilterFactories::Plain<CFilter_Antialias>);
}
