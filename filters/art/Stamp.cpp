// Stamp filters of 2008.
#include "filters/art/Stamp.h"

#include "filters/art/ArtKernels.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <system_error>
#include <thread>
#include <vector>

#include "filters/art/RowChunks.h"
#include "platform/Hooks.h"
#include "platform/Random.h"

namespace art {
namespace {

enum class StampKind { Grey, Mask, Ink };

void Seed() { platform::Srand(static_cast<uint32_t>(platform::NowSeconds())); }

void BuildStamp(Stamp& st, int d, StampKind kind) {
    d &= 0xFF;
    st.cells.assign(static_cast<size_t>(d + 4) * (d + 4), 0);
    st.size = d;
    const int r = (d + 1) >> 1;
    for (int row = 0; row < d; ++row)
        for (int col = 0; col < d; ++col) {
            const int dist = static_cast<int>(std::sqrt(static_cast<double>((col - r) * (col - r) + (row - r) * (row - r))));
            if (dist >= r) continue;
            uint32_t& c = st.cells[static_cast<size_t>(row) * d + col];
            switch (kind) {
                case StampKind::Grey: c = static_cast<uint32_t>(90 + platform::Rand() % 60); break;
                case StampKind::Mask: c = platform::Rand() % 2 == 1 ? 0xFFFFFFFFu : 0u; break;
                case StampKind::Ink: c = static_cast<uint32_t>(std::min(255, 220 + platform::Rand() % 40)); break;
            }
        }
}

inline bool NearEdge(const CSurfaceData& s, int x, int y, int z) {
    return x + z > s.width || x - z < 0 || y + z > s.height || y - z < 0;
}

// A grey stamp stroke from (x0, y0) to (x1, y1) with its first variant v.
struct GreyMark {
    int x0, y0, x1, y1;
    uint32_t colour;
    int v;
    // Set by MeasureStroke: the positions laid before the edge stops the stroke, and its step.
    int positions = 0;
    float dx = 0, dy = 0;
};

// Lays a stroke (clipped: on rows b0 ... b1 - 1 only); `cycle` moves to the next
// variant at every position.
template <bool kClipped>
void LayGreyStroke(CSurfaceData& d, const GreyMark& k, const StampSet& set, bool cycle, int b0 = 0, int b1 = 0) {
    // Held here: the pixel stores below could otherwise alias the mark.
    const int x0 = k.x0, y0 = k.y0, ex = k.x1 - k.x0, ey = k.y1 - k.y0;
    int n = static_cast<int>(std::sqrt(static_cast<double>(ex * ex + ey * ey)));
    if (n == 0) n = 1;
    int v = k.v;
    const float dx = static_cast<float>(ex) / static_cast<float>(n);
    const float dy = static_cast<float>(ey) / static_cast<float>(n);
    const uint32_t colour = k.colour;
    const int cb = (colour & 0xFF) >> 1, cg = ((colour >> 8) & 0xFF) >> 1, cr = ((colour >> 16) & 0xFF) >> 1;
    for (int s = 0; s < n; s += 4) {
        const int x = static_cast<int>(static_cast<float>(s) * dx + static_cast<float>(x0));
        const int y = static_cast<int>(static_cast<float>(s) * dy + static_cast<float>(y0));
        const Stamp& st = set[v];
        const int z = st.size;
        if (NearEdge(d, x, y, z)) return;
        const int first = kClipped ? std::max(0, b0 - y) : 0, last = kClipped ? std::min(z, b1 - y) : z;
        for (int row = first; row < last; ++row) {
            uint8_t* p = d.PixelPtr(x, y + row);
            const uint32_t* c = st.cells.data() + static_cast<size_t>(row) * z;
            for (int col = 0; col < z; ++col, p += 4) {
                const int cell = static_cast<int>(c[col]);
                if (!cell) continue;
                p[0] = static_cast<uint8_t>(std::min(255, cell + cb));
                p[1] = static_cast<uint8_t>(std::min(255, cell + cg));
                p[2] = static_cast<uint8_t>(std::min(255, cell + cr));
            }
        }
        if (cycle) v = (v + 1) % 16;
    }
}

// Position p (step 4 p) of a measured stroke, as LayGreyStroke walks it; y is
// monotone in p, the way dy goes.
inline int MarkX(const GreyMark& k, int p) {
    return static_cast<int>(static_cast<float>(4 * p) * k.dx + static_cast<float>(k.x0));
}
inline int MarkY(const GreyMark& k, int p) {
    return static_cast<int>(static_cast<float>(4 * p) * k.dy + static_cast<float>(k.y0));
}

// Sets a stroke's step and counts the positions it lays, with stamps of size z,
// before the edge stops it.
void MeasureStroke(const CSurfaceData& d, GreyMark& k, int z) {
    const int ex = k.x1 - k.x0, ey = k.y1 - k.y0;
    int n = static_cast<int>(std::sqrt(static_cast<double>(ex * ex + ey * ey)));
    if (n == 0) n = 1;
    k.dx = static_cast<float>(ex) / static_cast<float>(n);
    k.dy = static_cast<float>(ey) / static_cast<float>(n);
    int p = 0;
    for (int s = 0; s < n; s += 4, ++p)
        if (NearEdge(d, MarkX(k, p), MarkY(k, p), z)) break;
    k.positions = p;
}

// Lays a measured stroke on rows b0 ... b1 - 1, from its first position that
// reaches them (found by halving, y being monotone) to its last.
void LayGreyStrokeRows(CSurfaceData& d, const GreyMark& mark, const StampSet& set, bool cycle, int b0, int b1) {
    const GreyMark k = mark;  // held here: the pixel stores below could otherwise alias it
    const int z = set[0].size;
    const bool down = k.dy >= 0;
    auto reaches = [&](int p) { return down ? MarkY(k, p) + z > b0 : MarkY(k, p) < b1; };
    int lo = 0, hi = k.positions;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (reaches(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    const uint32_t colour = k.colour;
    const int cb = (colour & 0xFF) >> 1, cg = ((colour >> 8) & 0xFF) >> 1, cr = ((colour >> 16) & 0xFF) >> 1;
    for (int p = lo; p < k.positions; ++p) {
        const int y = MarkY(k, p);
        if (down ? y >= b1 : y + z <= b0) break;
        const int x = MarkX(k, p);
        const Stamp& st = set[cycle ? (k.v + p) % 16 : k.v];
        for (int row = std::max(0, b0 - y); row < std::min(z, b1 - y); ++row) {
            uint8_t* px = d.PixelPtr(x, y + row);
            const uint32_t* c = st.cells.data() + static_cast<size_t>(row) * z;
            for (int col = 0; col < z; ++col, px += 4) {
                const int cell = static_cast<int>(c[col]);
                if (!cell) continue;
                px[0] = static_cast<uint8_t>(std::min(255, cell + cb));
                px[1] = static_cast<uint8_t>(std::min(255, cell + cg));
                px[2] = static_cast<uint8_t>(std::min(255, cell + cr));
            }
        }
    }
}

void GreyStroke(CSurfaceData& d, int x0, int y0, int x1, int y1, uint32_t colour, const StampSet& set, bool cycle) {
    LayGreyStroke<false>(d, {x0, y0, x1, y1, colour, platform::Rand() % 16}, set, cycle);
}

// The sine and cosine a smear's angle (0 ... 179) moves it by.
struct SmearTurns {
    float s[180], c[180];
    SmearTurns() {
        for (int angle = 0; angle < 180; ++angle) {
            const double theta = angle * 180.0 * (1.0 / std::numbers::pi);
            s[angle] = static_cast<float>(std::sin(theta));
            c[angle] = static_cast<float>(std::cos(theta));
        }
    }
};

// Drags the paint found under the stamp at (x0, y0) along the angle in steps of 2.
void Smear(CSurfaceData& d, int x0, int y0, uint16_t angle, uint8_t length, const Stamp& st, bool ink,
           std::vector<uint32_t>& scratch, const SmearTurns& turns) {
    const float s = turns.s[angle], c = turns.c[angle];
    const int z = st.size;
    // Every cell read below is written at the first position first.
    if (scratch.size() < static_cast<size_t>(z) * z) scratch.resize(static_cast<size_t>(z) * z);
    for (int k = 0; k < length; k += 2) {
        const int x = static_cast<int>(static_cast<float>(k) * s + static_cast<float>(x0));
        const int y = static_cast<int>(static_cast<float>(k) * c + static_cast<float>(y0));
        if (NearEdge(d, x, y, z)) return;
        if (k == 0)
            for (int row = 0; row < z; ++row) {
                const uint8_t* p = d.PixelPtr(x, y + row);
                for (int col = 0; col < z; ++col, p += 4) {
                    const size_t i = static_cast<size_t>(row) * z + col;
                    const uint32_t under = Load32(p);
                    if (!ink) {
                        scratch[i] = under & st.cells[i];
                    } else {
                        const uint32_t m = st.cells[i];
                        scratch[i] = (p[0] * m / 255) | (p[1] * m / 255) << 8 | (p[2] * m / 255) << 16 | (under & 0xFF000000u);
                    }
                }
            }
        for (int row = 0; row < z; ++row) {
            uint8_t* p = d.PixelPtr(x, y + row);
            for (int col = 0; col < z; ++col, p += 4) {
                const size_t i = static_cast<size_t>(row) * z + col;
                if (st.cells[i]) Store32(p, scratch[i]);
            }
        }
    }
}

// The tone of a source pixel by the five thresholds, moved by a jitter of 0 ... 39.
inline uint32_t ToneOf(const Thresholds& t, const uint8_t* p, int jitter) {
    static constexpr int kLevel[6] = {255, 180, 150, 120, 100, 50};
    const int level = t.Shade(Luma(p), kLevel);
    return Grey(static_cast<uint32_t>(std::clamp(level + 20 - jitter, 0, 255)));
}
inline uint32_t Tone(const Thresholds& t, const uint8_t* p) { return ToneOf(t, p, platform::Rand() % 40); }

// The edge class at (x, y) from the red channel: 3, 2, 1 above t4, t3, t2, else 0.
inline int EdgeClass(const Thresholds& t, const CSurfaceData& s, int x, int y) {
    const int m = IsotropicMagnitude(Around(s.PixelPtr(x, y - 1), s.PixelPtr(x, y), s.PixelPtr(x, y + 1)));
    return m > t.t[4] ? 3 : m > t.t[3] ? 2 : m > t.t[2] ? 1 : 0;
}

// The tone of an edge class, with its random jitter; -1 for none (no draw).
inline int ClassTone(int cls) {
    switch (cls) {
        case 3: return platform::Rand() % 10 + 5;
        case 2: return 35 - platform::Rand() % 30;
        case 1: return 70 - platform::Rand() % 40;
        default: return -1;
    }
}

// The edge tone at (x, y); -1 where there is none.
inline int EdgeTone(const Thresholds& t, const CSurfaceData& s, int x, int y) {
    return ClassTone(EdgeClass(t, s, x, y));
}

// Threaded edge passes: the classes in bands, then the draws in order on this
// thread, one byte a pixel of the rectangle (tone + 1, 0 for none) and, when
// `variants` is given, each edge stamp's variant drawn after its tone.
bool EdgeTones(const Run& r, const Thresholds& t, const CSurfaceData& src, std::vector<uint8_t>& tones,
               std::vector<uint8_t>* variants) {
    auto at = [&](int x, int y) { return static_cast<size_t>(y - r.top) * r.width + (x - r.left); };
    if (!r.InBands(r.top + 1, r.bottom - 1, 0, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = r.left + 1; x < r.right - 1; ++x)
                    tones[at(x, y)] = static_cast<uint8_t>(EdgeClass(t, src, x, y));
        }))
        return false;
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return false;
        uint8_t* e = tones.data() + at(r.left, y);
        for (int i = 1; i < r.width - 1; ++i) {
            if (!e[i]) continue;
            e[i] = static_cast<uint8_t>(ClassTone(e[i]) + 1);
            if (variants) (*variants)[at(r.left + i, y)] = static_cast<uint8_t>(platform::Rand() % 16);
        }
    }
    return true;
}

struct Point {
    int x, y;
};

// The pixels around a seed whose R, G and B lie within `tol` of the seed's, walked
// breadth first inside the rectangle; each joins at most one walk (the map).
// A large region pumps on the way at row `done`'s figure; -1 when Esc was pressed.
int WalkRegion(const Run& r, const CSurfaceData& tone, int sx, int sy, int tol, std::vector<uint8_t>& map,
               Point* points, int done) {
    const uint8_t* seed = tone.PixelPtr(sx, sy);
    int lo[3], hi[3];
    for (int c = 0; c < 3; ++c) {
        lo[c] = std::max(0, seed[c] - tol);
        hi[c] = std::min(255, seed[c] + tol);
    }
    int n = 0;
    auto tryJoin = [&](int x, int y) {
        if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return;
        uint8_t& m = map[static_cast<size_t>(y - r.top) * r.width + (x - r.left)];
        if (m) return;
        const uint8_t* p = tone.PixelPtr(x, y);
        for (int c = 0; c < 3; ++c)
            if (p[c] < lo[c] || p[c] > hi[c]) return;
        m = 1;
        points[n++] = {x, y};
    };
    tryJoin(sx - 1, sy);
    tryJoin(sx, sy - 1);
    tryJoin(sx + 1, sy);
    tryJoin(sx, sy + 1);
    for (int head = 0; head < n; ++head) {
        if ((head & 0xFFFF) == 0xFFFF && r.Cancelled(done, r.height)) return -1;
        const Point q = points[head];
        tryJoin(q.x - 1, q.y);
        tryJoin(q.x, q.y - 1);
        tryJoin(q.x + 1, q.y);
        tryJoin(q.x, q.y + 1);
    }
    return n;
}

}  // namespace

// Soft pencil drawing (plaster = false) and plaster. The region walk and every
// draw stay in order on this thread; threaded, the strokes the walk makes are
// laid in bands of rows in batches (a stamp only overwrites, from its cells and
// colour), and the edge stamps after their tones and variants were drawn.
void RegionStamps(const Run& r, StampSet& stamps, bool plaster) {
    const int detail = r.value[0], size = r.value[1], tol = 5 * r.value[2];
    const Thresholds t(detail, 10);
    const SourceView src(r);
    CSurfaceData tone(r.src);
    std::vector<uint8_t> map(static_cast<size_t>(r.width) * r.height, 0);
    // Room for the largest region; a walk writes its points before reading them.
    const std::unique_ptr<Point[]> points(new Point[static_cast<size_t>(r.width) * r.height]);
    const bool split = bands::Split(static_cast<long long>(r.width) * r.height);
    Seed();
    auto toneRows = [&](int y0, int y1, const uint8_t* jitter) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = src.s->PixelPtr(r.left, y);
            uint8_t* o = tone.PixelPtr(r.left, y);
            const uint8_t* j = jitter ? jitter + static_cast<size_t>(y - r.top) * r.width : nullptr;
            for (int i = 0; i < r.width; ++i, s += 4, o += 4)
                Store32(o, plaster ? Grey(static_cast<uint32_t>(Luma(s) / detail * detail))
                                   : j ? ToneOf(t, s, j[i]) : Tone(t, s));
        }
    };
    if (split) {
        // The jitters are drawn first, in order (the map holds them until the walk).
        if (!plaster)
            for (uint8_t& j : map) j = static_cast<uint8_t>(platform::Rand() % 40);
        if (!r.InBands(r.top, r.bottom, 0, [&](int y0, int y1) { toneRows(y0, y1, plaster ? nullptr : map.data()); }))
            return;
        std::fill(map.begin(), map.end(), 0);
    } else {
        for (int y = r.top; y < r.bottom; ++y) {
            if (r.Cancelled(y - r.top, r.height)) return;
            toneRows(y, y + 1, nullptr);
        }
    }
    Seed();
    for (Stamp& st : stamps) BuildStamp(st, 2 * size, StampKind::Grey);
    r.dst->Fill(255, 255, 255, 255);
    CSurfaceData& d = *r.dst;
    const int step = plaster ? size : 2 * size;
    // Stamps reach below and right of the rectangle, up to the surface's edges.
    // The walk runs down the rectangle: a batch large enough to hold the strokes
    // of many chunks keeps every worker busy.
    RowChunks chunks(0, d.height, 32);
    std::vector<GreyMark> marks, laying;
    auto layBatch = [&] {
        const int z = stamps[0].size;
        const int count = static_cast<int>(laying.size());
        bands::Run(nullptr, 0, count, 0, count, [&](int i0, int i1) {
            for (int i = i0; i < i1; ++i) MeasureStroke(d, laying[static_cast<size_t>(i)], z);
        });
        chunks.File(count, [&](int i, int& lo, int& hi) {
            const GreyMark& k = laying[static_cast<size_t>(i)];
            if (k.positions == 0) return;
            lo = std::min(MarkY(k, 0), MarkY(k, k.positions - 1));
            hi = std::max(MarkY(k, 0), MarkY(k, k.positions - 1)) + z - 1;
        });
        chunks.Lay(nullptr, 0, 0, [&](int i, int y0, int y1) {
            LayGreyStrokeRows(d, laying[static_cast<size_t>(i)], stamps, plaster, y0, y1);
        });
    };
    // A batch is laid on the workers, driven from a thread of its own (it never
    // pumps), while the walk goes on; it is joined before the next batch, before
    // the stamps change and on every return.
    std::atomic<bool> laid{true};  // outlives the thread that sets it
    std::thread layer;
    struct Join {
        std::thread& t;
        ~Join() {
            if (t.joinable()) t.join();
        }
    } join{layer};
    bool cancelled = false;
    int walked = 0;  // rows of the walk done, for the bar while a batch is awaited
    // Waits for the batch being laid, pumping meanwhile (a batch can take longer
    // than a repaint); Esc seen then stops the walk.
    auto await = [&] {
        while (!laid.load(std::memory_order_acquire)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!cancelled && r.Cancelled(walked, r.height)) cancelled = true;
        }
        if (layer.joinable()) layer.join();
    };
    auto flush = [&] {
        await();
        laying.swap(marks);
        marks.clear();
        laid.store(false, std::memory_order_release);
        try {
            layer = std::thread([&] {
                layBatch();
                laid.store(true, std::memory_order_release);
            });
        } catch (const std::system_error&) {
            layBatch();
            laid.store(true, std::memory_order_release);
        }
    };
    constexpr size_t kBatch = 1 << 19;
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        walked = y - r.top;
        for (int x = r.left + 1; x < r.right - 1; ++x) {
            if (map[static_cast<size_t>(y - r.top) * r.width + (x - r.left)]) continue;
            const int n = WalkRegion(r, tone, x, y, tol, map, points.get(), y - r.top);
            if (n < 0) return;
            if (n <= 2 * size + 2) continue;
            const uint32_t colour = Load32(tone.PixelPtr(x, y));
            for (int k = 0, strokes = 0; k < n - (step + 2); k += step) {
                if (++strokes % 256 == 0 && r.Cancelled(y - r.top, r.height)) return;
                const Point a = points[k], b = points[k + step];
                const uint32_t c = plaster ? Load32(src.s->PixelPtr(a.x, a.y)) : colour;
                if (!split) {
                    GreyStroke(d, a.x, a.y, b.x, b.y, c, stamps, plaster);
                    continue;
                }
                marks.push_back({a.x, a.y, b.x, b.y, c, platform::Rand() % 16});
                if (marks.size() == kBatch) flush();
                if (cancelled) return;
            }
        }
    }
    if (split) {
        flush();
        await();
        if (cancelled) return;
    }
    Seed();
    for (Stamp& st : stamps) BuildStamp(st, size, StampKind::Grey);
    if (!split) {
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            if (r.Cancelled(y - r.top, r.height)) return;
            for (int x = r.left + 1; x < r.right - 1; ++x) {
                const int e = EdgeTone(t, *src.s, x, y);
                if (e >= 0) GreyStroke(d, x, y, x, y, Grey(static_cast<uint32_t>(e)), stamps, plaster);
            }
        }
        return;
    }
    std::vector<uint8_t>& tones = map;
    std::vector<uint8_t> variants(map.size());
    if (!EdgeTones(r, t, *src.s, tones, &variants)) return;
    // A stamp at row y covers rows y ... y + z - 1: each band lays the stamps of
    // the rows reaching it, in row order, clipped to its own rows.
    const int z = stamps[0].size;
    const int first = r.top + 1, last = std::min(d.height, r.bottom - 1 + z);
    const bool done = bands::Run(r.progress, first, last, 0, last - first, [&](int b0, int b1) {
        for (int y = std::max(first, b0 - z + 1); y < std::min(r.bottom - 1, b1); ++y) {
            const size_t row = static_cast<size_t>(y - r.top) * r.width;
            for (int i = 1; i < r.width - 1; ++i)
                if (const int e = tones[row + i]) {
                    const GreyMark mark{r.left + i, y, r.left + i, y, Grey(static_cast<uint32_t>(e - 1)), variants[row + i]};
                    LayGreyStroke<true>(d, mark, stamps, plaster, b0, b1);
                }
        }
    });
    if (!done) r.dst->aborted = 1;
}

// Grey watercolour, soft watercolour (soft = true) and the ink brush drawing (ink = true).
// The smears read what earlier smears left under their start and stay in order
// on this thread; threaded, the tone and edge passes around them run in bands,
// their draws made first, in order.
void SmearStamps(const Run& r, Stamp& stamp, bool soft, bool ink) {
    const int size = r.value[1], length = r.value[2];
    const Thresholds t(r.value[0], 10);
    const SourceView src(r);
    const bool split = bands::Split(static_cast<long long>(r.width) * r.height);
    auto at = [&](int x, int y) { return static_cast<size_t>(y - r.top) * r.width + (x - r.left); };
    // Row y of the tone pass; `drawn` holds each pixel's draw when they were made first.
    auto toneRow = [&](int y, const uint8_t* drawn) {
        const uint8_t* s = src.s->PixelPtr(r.left, y);
        uint8_t* o = r.D(r.left, y);
        const uint8_t* j = drawn ? drawn + at(r.left, y) : nullptr;
        for (int i = 0; i < r.width; ++i, s += 4, o += 4) {
            if (!soft)
                Store32(o, j ? ToneOf(t, s, j[i]) : Tone(t, s));
            else if (Luma(s) > t.t[4])
                Store32(o, Grey(static_cast<uint32_t>(255 - (j ? j[i] : platform::Rand() % 30))));
            else
                Store32(o, Load32(s));
        }
    };
    Seed();
    std::vector<uint8_t> drawn(split ? static_cast<size_t>(r.width) * r.height : 0);
    if (split) {
        if (!soft) {
            for (uint8_t& j : drawn) j = static_cast<uint8_t>(platform::Rand() % 40);
        } else {
            // The light pixels draw: found in bands, drawn in order.
            if (!r.InBands(r.top, r.bottom, 0, [&](int y0, int y1) {
                    for (int y = y0; y < y1; ++y) {
                        const uint8_t* s = src.s->PixelPtr(r.left, y);
                        uint8_t* j = drawn.data() + at(r.left, y);
                        for (int i = 0; i < r.width; ++i, s += 4) j[i] = Luma(s) > t.t[4];
                    }
                }))
                return;
            for (uint8_t& j : drawn)
                if (j) j = static_cast<uint8_t>(platform::Rand() % 30);
        }
        if (!r.InBands(r.top, r.bottom, 0, [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y) toneRow(y, drawn.data());
            }))
            return;
    } else {
        for (int y = r.top; y < r.bottom; ++y) {
            if (r.Cancelled(y - r.top, r.height)) return;
            toneRow(y, nullptr);
        }
    }
    Seed();
    BuildStamp(stamp, size, ink ? StampKind::Ink : StampKind::Mask);
    CSurfaceData& d = *r.dst;
    std::vector<uint32_t> scratch;
    const SmearTurns turns;
    const int smears = static_cast<int>(static_cast<long long>(r.width) * r.height / 10);
    for (int i = 0; i < smears; ++i) {
        if (r.Cancelled(i, smears)) return;
        const int x = platform::Rand() % d.width;
        const int y = platform::Rand() % d.height;
        if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
        const auto angle = static_cast<uint16_t>(platform::Rand() % 180);
        Smear(d, x, y, angle, static_cast<uint8_t>(length), stamp, ink, scratch, turns);
    }
    auto edgeAt = [&](int x, int y, int e) {
        uint8_t* p = r.D(x, y);
        const uint32_t with = soft ? Load32(src.s->PixelPtr(x, y)) : Grey(static_cast<uint32_t>(e));
        Store32(p, Half(with) + Half(Load32(p)));
    };
    if (!split) {
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            if (r.Cancelled(y - r.top, r.height)) return;
            for (int x = r.left + 1; x < r.right - 1; ++x)
                if (const int e = EdgeTone(t, *src.s, x, y); e >= 0) edgeAt(x, y, e);
        }
        return;
    }
    if (!EdgeTones(r, t, *src.s, drawn, nullptr)) return;
    r.InBands(r.top + 1, r.bottom - 1, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* e = drawn.data() + at(r.left, y);
            for (int i = 1; i < r.width - 1; ++i)
                if (e[i]) edgeAt(r.left + i, y, e[i] - 1);
        }
    });
}

}  // namespace art

CFilter_DisegnoMatitaSoft_2008::CFilter_DisegnoMatitaSoft_2008(CProgressBarFilter* progress, CFilterTemplate* inner)
    : CArtFilter(progress, 139), m_gaussianBlur(inner) {}
void CFilter_DisegnoMatitaSoft_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::RegionStamps(r, m_stamps, false);
}

CFilter_AcquarelloGrigio_2008::CFilter_AcquarelloGrigio_2008(CProgressBarFilter* progress, CFilterTemplate* inner)
    : CArtFilter(progress, 140), m_gaussianBlur(inner) {}
void CFilter_AcquarelloGrigio_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::SmearStamps(r, m_stamp, false, false);
}

CFilter_AcquarelloSoft_2008::CFilter_AcquarelloSoft_2008(CProgressBarFilter* progress, CFilterTemplate* inner)
    : CArtFilter(progress, 141), m_gaussianBlur(inner) {}
void CFilter_AcquarelloSoft_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::SmearStamps(r, m_stamp, true, false);
}

// The image of the edge pass is the result; the blur whose output was thrown away is not run.
CFilter_DisegnoPennelloChina_2008::CFilter_DisegnoPennelloChina_2008(CProgressBarFilter* progress, CFilterTemplate* inner)
    : CArtFilter(progress, 142), m_gaussianBlur(inner) {}
void CFilter_DisegnoPennelloChina_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::SmearStamps(r, m_stamp, false, true);
}

CFilter_Intonaco_2008::CFilter_Intonaco_2008(CProgressBarFilter* progress) : CArtFilter(progress, 143) {}
void CFilter_Intonaco_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::RegionStamps(r, m_stamps, true);
}

void RegisterStampFilters(FilterFactories& f) {
    f.Add("CFilter_DisegnoMatitaSoft_2008", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_DisegnoMatitaSoft_2008>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_AcquarelloGrigio_2008", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_AcquarelloGrigio_2008>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_AcquarelloSoft_2008", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_AcquarelloSoft_2008>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_DisegnoPennelloChina_2008", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_DisegnoPennelloChina_2008>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_Intonaco_2008", FilterFactories::Plain<CFilter_Intonaco_2008>);
}
