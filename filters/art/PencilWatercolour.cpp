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

// Lays steps jFirst ... jLast of one stroke on the paper, only on rows y0 ... y1 - 1.
// Every pixel gets the value the whole stroke gives it.
template <class ClassAt>
void LayStroke(const Run& r, const CSurfaceData& colour, CSurfaceData& paper, const Stroke& st, int strokeWidth,
               const StrokeWeights& weights, int jFirst, int jLast, int y0Band, int y1Band, ClassAt&& classAt) {
    for (int j = jFirst; j <= jLast; ++j) {
        const float ws = weights.ws[static_cast<size_t>(j)], wp = weights.wp[static_cast<size_t>(j)];
        for (int k = 0; k < strokeWidth; ++k) {
            const int x = static_cast<int>(static_cast<float>(st.x0) + static_cast<float>(j) * st.c1 + static_cast<float>(k) * st.c2);
            const int y = static_cast<int>(static_cast<float>(st.y0) + static_cast<float>(j) * st.s1 + static_cast<float>(k) * st.s2);
            if (y < y0Band || y >= y1Band) continue;
            if (x < r.left + 1 || x >= r.right - 1 || y < r.top + 1 || y >= r.bottom - 1) continue;
            if (classAt(x, y) != st.strokeClass) continue;
            const uint8_t* c = colour.PixelPtr(x, y);
            uint8_t* p = paper.PixelPtr(x, y);
            for (int ch = 0; ch < 3; ++ch)
                p[ch] = static_cast<uint8_t>(static_cast<float>(c[ch]) * ws + static_cast<float>(p[ch]) * wp);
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

// Stroke pass: faded strokes of the colour surface's classes laid on the paper.
// Threaded, the draws come first, in order, into a list (they never depend on
// the paper); then each band of rows lays every stroke of the list, in order,
// clipped to its rows.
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
    std::vector<Stroke> strokes;
    for (int i = 0; i < count; ++i) {
        if (!split && r.Cancelled(i, count)) return false;
        const int x0 = platform::Rand() % r.width + r.left;
        const int y0 = platform::Rand() % r.height + r.top;
        const int n = platform::Rand() % lengthStep + w / 100;
        const float a = static_cast<float>(platform::Rand() % 180) * kPi / 180.0f;
        if (x0 < r.left + 1 || x0 >= r.right - 1 || y0 < r.top + 1 || y0 >= r.bottom - 1) continue;
        const int strokeClass = classAt(x0, y0);
        if (strokeClass == previous) continue;
        Stroke st{x0, y0, n, std::cos(a), std::sin(a), std::cos(a + kPi / 2), std::sin(a + kPi / 2), 0, 0,
                  static_cast<uint8_t>(strokeClass)};
        // |sin| <= 1: the stroke stays within n + width rows of its start (one more for rounding).
        st.lowest = y0 - n - strokeWidth - 1;
        st.highest = y0 + n + strokeWidth + 1;
        previous = strokeClass;
        if (split)
            strokes.push_back(st);
        else
            LayStroke(r, colour, paper, st, strokeWidth, weights, 0, n, r.top, r.bottom, classAt);
    }
    if (!split) return true;
    const bool done = bands::Run(r.progress, r.top, r.bottom, 0, r.height, [&](int y0, int y1) {
        for (const Stroke& st : strokes) {
            if (st.highest < y0 || st.lowest >= y1) continue;
            int jFirst, jLast;
            StepsInRows(st, strokeWidth, y0, y1, jFirst, jLast);
            LayStroke(r, colour, paper, st, strokeWidth, weights, jFirst, jLast, y0, y1, classAt);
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
