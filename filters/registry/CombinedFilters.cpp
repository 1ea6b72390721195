/*
 * Joins two filter results pixel by pixel. In both classes each inner filter runs on the same
 * source, one into a temporary surface and the other into dst, and the temporary is then merged
 * into dst. CFilter_Combinati2 weighs the two with a mask from MaskWeights, or with their own
 * alpha when there is none; CFilter_Combinati2Op applies a fixed arithmetic operation per channel.
 * The inner filters run with their own stored values, and an abort in the first run is passed to
 * dst and ends the work.
 */
#include "filters/registry/CombinedFilters.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include "platform/ProgramFolder.h"

namespace {

constexpr int kMaskSide = 1024;

// A split row: 0 before g, a ramp from g to f, 255 from f on.
void SplitRow(uint8_t* row, int from, int to, int g, int f) {
    // Equal edges leave no ramp, so the 255 only avoids a division by zero. Otherwise g = 40 and f
    // = 60 give s = 12.75, and column 50 gets 127.
    const float s = f == g ? 255.0f : 255.0f / static_cast<float>(f - g);
    for (int x = std::max(from, 0); x < to; ++x) {
        if (x >= f)
            row[x] = 255;
        else if (x < g)
            row[x] = 0;
        else
            row[x] = static_cast<uint8_t>(std::min(255, static_cast<int>(static_cast<float>(x - g) * s)));
    }
}

// The right half takes the weights of the left half, mirrored, from the last column down to f + 1.
void MirrorRow(uint8_t* row, int w, int f) {
    // Past the middle the loop reads bytes it has just written, so the left half gets its own
    // values back: with w = 10 and f = 3, column 5 takes column 4, then column 4 takes column 5.
    for (int x = w - 1; x >= std::max(f + 1, 0); --x) row[x] = row[w - 1 - x];
}

// The type must be 100 to 104, since it indexes kNames unchecked; MaskWeights tests the range
// before calling.
bool ReadMaskFile(int type, std::vector<uint8_t>& file) {
    static const char* const kNames[] = {"selection/009.sel", "selection/010.sel", "selection/011.sel",
                                         "selection/012.sel", "selection/013.sel"};
    std::ifstream in(platform::ProgramPath(kNames[type - 100]), std::ios::binary);
    if (!in) return false;
    file.assign(static_cast<size_t>(kMaskSide) * kMaskSide, 0);
    in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return in.gcount() == static_cast<std::streamsize>(file.size());  // a short file counts as missing
}

// Weights 4, 2 and 1 add up to 16, hence the shift by 4, and a flat area keeps its value. It works
// in place, so the row above and the left neighbour are already smoothed. The outermost rows and
// columns stay as they are.
void Smooth(std::vector<uint8_t>& m, int w, int h) {
    for (int y = 1; y < h - 1; ++y) {
        uint8_t* u = m.data() + static_cast<size_t>(y - 1) * w;
        uint8_t* c = u + w;
        uint8_t* d = c + w;
        for (int x = 1; x < w - 1; ++x)
            c[x] = static_cast<uint8_t>((4 * c[x] + 2 * (c[x - 1] + c[x + 1] + u[x] + d[x]) + u[x - 1] + u[x + 1] +
                                         d[x - 1] + d[x + 1]) >> 4);
    }
}

}  // namespace

std::vector<uint8_t> CFilter_Combinati2::MaskWeights(int type, int w, int h) {
    std::vector<uint8_t> m;
    if (w <= 0 || h <= 0) return m;
    const bool shape = type >= 0 && type <= 6;
    std::vector<uint8_t> file;
    if (!shape && !(type >= 100 && type <= 104 && ReadMaskFile(type, file))) return m;
    m.assign(static_cast<size_t>(w) * h, 0);
    auto row = [&](int y) { return m.data() + static_cast<size_t>(y) * w; };
    switch (type) {
        case 0: {
            // The constant is 8 pi, so the edge swings through four cosine periods from top to
            // bottom. With w = 200 row 0 has its centre at 108 and ramps from column 88 to 128.
            const float k = 25.132741228718345f / static_cast<float>(h);
            for (int y = 0; y < h; ++y) {
                const int centre = static_cast<int>(w / 2 + w * 0.04 * std::cos(static_cast<float>(y) * k));
                SplitRow(row(y), 0, w, centre - w / 10, centre + w / 10);
            }
            break;
        }
        case 1: {
            const float k = 25.132741228718345f / static_cast<float>(w);
            // SplitRow fills consecutive bytes, so each column is built here and then copied down
            // the mask.
            std::vector<uint8_t> column(static_cast<size_t>(h));
            for (int x = 0; x < w; ++x) {
                const int centre = static_cast<int>(h / 2 + h * 0.04 * std::cos(static_cast<float>(x) * k));
                SplitRow(column.data(), 0, h, centre - h / 10, centre + h / 10);
                for (int y = 0; y < h; ++y) row(y)[x] = column[y];
            }
            break;
        }
        case 2:
        case 3: {
            const float ratio = static_cast<float>(w) / static_cast<float>(h);
            for (int y = 0; y < h; ++y) {
                const float along = static_cast<float>(y) * ratio;
                const int centre = static_cast<int>(type == 2 ? along : static_cast<float>(w) - along);
                // Clamping squeezes the ramp at the sides instead of cutting it off: f stops at w
                // - 1, so the last column is 255 in every row.
                const int g = std::clamp(centre - w / 10, 0, w);
                const int f = std::min(centre + w / 10, w - 1);
                SplitRow(row(y), 0, w, g, f);
            }
            break;
        }
        case 4: {
            const double r = std::min(w / 2.0, h / 2.0);
            const int band = static_cast<int>(r * 0.5);
            for (int y = 0; y < h; ++y) {
                uint8_t* p = row(y);
                // The left edge of a sine-shaped lens, full inside and zero outside. With w = 200
                // and h = 100, r is 50 and f moves from 100 in row 0 to 50 in row 50, where the
                // ramp covers columns 25 to 50.
                const int f = static_cast<int>(w / 2 - std::sin(y * 3.14159265358979323846 / h) * r);
                SplitRow(p, 0, std::min(f, w), f - band, f);
                // Rounding up includes the middle column of an odd width, which MirrorRow can only
                // copy onto itself.
                for (int x = std::max(f, 0); x < (w + 1) / 2; ++x) p[x] = 255;
                MirrorRow(p, w, f);
            }
            Smooth(m, w, h);
            break;
        }
        case 5:
        case 6: {
            int previous = w / 3;
            for (int y = 0; y < h; ++y) {
                uint8_t* p = row(y);
                int f = w / 3;
                // The swing depends on the edge of the row before, so rows must be computed from
                // top to bottom.
                if (type == 6) f = static_cast<int>(w / 3 - std::sin(y * 9.42477796076938 / h) * (previous / 8));
                previous = f;
                const int g = std::max(f - (type == 6 ? f / 4 : f / 2), 5);
                // Filling slightly past the middle gives MirrorRow a complete left half to copy.
                SplitRow(p, 0, std::min(w, w / 2 + 2), g, f);
                MirrorRow(p, w, f);
            }
            break;
        }
        default:
            for (int y = 0; y < h; ++y) {
                const int v = std::min(kMaskSide - 1, static_cast<int>(kMaskSide * (static_cast<float>(y) * 100.0f /
                                                                                      static_cast<float>(h)) * 0.01));
                const uint8_t* line = file.data() + static_cast<size_t>(v) * kMaskSide;
                uint8_t* p = row(y);
                for (int x = 0; x < w; ++x) {
                    const float px = static_cast<float>(x) * 100.0f / static_cast<float>(w);
                    p[x] = line[std::min(kMaskSide - 1, static_cast<int>(kMaskSide * px * 0.01))];
                }
            }
            break;
    }
    return m;
}

CFilter_Combinati2::CFilter_Combinati2(CFilterTemplate* first, CFilterTemplate* second, CProgressBarFilter* progress)
    : CFilterTemplate(progress), m_first(first), m_second(second) {
    AddSlider("__DETTAGLIO__", 0, 0, 10, 0);
    AddSlider("__LIVELLO__", 1, 0, 1, 0);
}

void CFilter_Combinati2::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!src || !dst || !params || !rect || !m_first || !m_second) return;
    CFilterTemplate* a = m_first;
    CFilterTemplate* b = m_second;
    if (params->value[1] != 0) std::swap(a, b);
    auto temporary = std::make_unique<CSurfaceData>(src);
    CSurfaceData* t = temporary.get();
    int rectA[6], rectB[6];
    // Apply takes a writable rectangle, so each filter gets its own copy and the second starts
    // from the caller's values.
    std::copy(rect, rect + 6, rectA);
    std::copy(rect, rect + 6, rectB);
    s_FiltriParam valuesA = a->Option().values;
    s_FiltriParam valuesB = b->Option().values;
    a->Apply(src, t, &valuesA, rectA);
    if (t->aborted) {
        dst->aborted = 1;
        return;
    }
    b->Apply(src, dst, &valuesB, rectB);
    const int w = std::min(dst->width, t->width), h = std::min(dst->height, t->height);
    // For other depths dst keeps the result of b alone.
    if (dst->depth != 4 || t->depth != 4) return;
    const std::vector<uint8_t> mask = MaskWeights(params->value[0], w, h);
    // Each row blends only itself: in bands, the bar stepped and the window pumped meanwhile.
    Bands(dst, 0, h, 0, h, bands::Split(static_cast<long long>(w) * h), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            uint8_t* d = dst->PixelPtr(0, y);
            uint8_t* s = t->PixelPtr(0, y);
            const uint8_t* m = mask.empty() ? nullptr : mask.data() + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x, d += 4, s += 4) {
                // Mask weights add up to 255, but two alphas can exceed it, which is why the sum
                // below is capped. With a mask the weight also replaces the alpha in dst. For
                // example, weight 64 on 200 and 191 on 100 gives 125.
                const unsigned wd = m ? m[x] : d[3], ws = m ? 255u - m[x] : s[3];
                d[3] = static_cast<uint8_t>(wd);
                s[3] = static_cast<uint8_t>(ws);
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>(std::min(255u, (d[c] * wd + s[c] * ws) / 255u));
            }
        }
    });
}

CFilter_Combinati2Op::CFilter_Combinati2Op(CFilterTemplate* passThrough, int operation, CFilterTemplate* pencil,
                                           CProgressBarFilter* progress)
    : CFilterTemplate(progress), m_passThrough(passThrough), m_pencil(pencil),
      m_operation(static_cast<uint8_t>(operation)) {}

void CFilter_Combinati2Op::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam*, int* rect) {
    if (!src || !dst || !rect || !m_passThrough || !m_pencil) return;
    auto temporary = std::make_unique<CSurfaceData>(src);
    CSurfaceData* t = temporary.get();
    int rectA[6], rectB[6];
    std::copy(rect, rect + 6, rectA);
    std::copy(rect, rect + 6, rectB);
    s_FiltriParam valuesA = m_passThrough->Option().values;
    s_FiltriParam valuesB = m_pencil->Option().values;
    m_passThrough->Apply(src, t, &valuesA, rectA);
    if (t->aborted) {
        dst->aborted = 1;
        return;
    }
    m_pencil->Apply(src, dst, &valuesB, rectB);
    if (dst->depth != 4 || t->depth != 4) return;
    const int w = std::min(dst->width, t->width), h = std::min(dst->height, t->height);
    // Only the three colour bytes are combined; alpha stays as the pencil filter left it, and an
    // unknown operation leaves the colours too.
    for (int y = 0; y < h; ++y) {
        uint8_t* d = dst->PixelPtr(0, y);
        const uint8_t* s = t->PixelPtr(0, y);
        for (int x = 0; x < w; ++x, d += 4, s += 4)
            for (int c = 0; c < 3; ++c) {
                const int dv = d[c], tv = s[c];
                switch (m_operation) {
                    case 0: d[c] = static_cast<uint8_t>((dv + tv) >> 1); break;
                    case 1: d[c] = static_cast<uint8_t>(std::clamp(dv - tv, 0, 255)); break;
                    case 2: d[c] = static_cast<uint8_t>(tv * dv / 255); break;
                    // Adding 1 avoids division by zero. Large quotients wrap rather than saturate:
                    // 200 over 99 gives 510, stored as 254.
                    case 3: d[c] = static_cast<uint8_t>((dv * 255 / (tv + 1)) & 0xFF); break;
                    case 4: d[c] = static_cast<uint8_t>(dv & tv); break;
                    default: break;
                }
            }
    }
}

// A null inner filter still gives an object, but its Apply returns without touching dst.
void RegisterCombinedFilters(FilterFactories& f) {
    f.Add("CFilter_Combinati2", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_Combinati2>(m.inner[0], m.inner[1], m.progress);
    });
    f.Add("CFilter_Combinati2Op", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_Combinati2Op>(m.inner[0], m.operation, m.inner[1], m.progress);
    });
}
