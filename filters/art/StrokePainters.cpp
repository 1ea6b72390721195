// Stroke painters: pastel and felt-tip strokes dragged through the HSV plane, and
// shaded brush strokes of a given width.
#include "filters/art/StrokePainters.h"

#include "filters/art/ArtKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "imaging/core/PixelFormat.h"
#include "imaging/core/RowBands.h"
#include "platform/Workers.h"
#include "platform/Hooks.h"
#include "platform/Random.h"

namespace art {
namespace {

constexpr float kPi = 3.14159265358979323846f;

inline uint32_t Word(const s_Pixel& p) {
    return static_cast<uint32_t>(p.b) | (static_cast<uint32_t>(p.g) << 8) | (static_cast<uint32_t>(p.r) << 16);
}
inline s_HSV HsvAt(const uint8_t* p) { return CPixelFormatHSV::FromRGB(p[2], p[1], p[0]); }
inline float Unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

void SeedTwice() {
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
}

// HSV of the destination over the rectangle, with the luma of the same pixels.
struct HsvPlane {
    const Run& r;
    std::vector<s_HSV> hsv;
    // Both conversions take each row on its own: they run in bands.
    explicit HsvPlane(const Run& run) : r(run), hsv(static_cast<size_t>(run.width) * run.height) {
        bands::Run(nullptr, r.top, r.bottom, 0, 0, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const uint8_t* d = r.D(r.left, y);
                s_HSV* o = At(r.left, y);
                for (int i = 0; i < r.width; ++i, d += 4) o[i] = HsvAt(d);
            }
        }, Split());
    }
    s_HSV* At(int x, int y) { return hsv.data() + static_cast<size_t>(y - r.top) * r.width + (x - r.left); }
    void WriteBack() {
        bands::Run(nullptr, r.top, r.bottom, 0, 0, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                uint8_t* d = r.D(r.left, y);
                const s_HSV* o = At(r.left, y);
                for (int i = 0; i < r.width; ++i, d += 4)
                    Store32(d, Word(CFilterTemplate::HsvToRgb(o[i].h, o[i].s, o[i].v)));
            }
        }, Split());
    }
    bool Split() const { return bands::Split(static_cast<long long>(r.width) * r.height); }
};

struct Directions {
    std::vector<float> c, s;
    explicit Directions(int n) : c(n), s(n) {
        for (int i = 0; i < n; ++i) {
            const float a = static_cast<float>(platform::Rand() % 180) * kPi / 180.0f;
            c[i] = std::cos(a);
            s[i] = std::sin(a);
        }
    }
};

// One brush stroke as its draws made it: start, length and angle in degrees.
struct Brush {
    int x, y;
    uint8_t len, angle;  // a length below 3 x 32, an angle below 180
    bool inner;          // starts inside the border: takes its colour from the picture there
    uint16_t block0, block1;  // the blocks of rows it can reach (none when block1 < block0)
};

// The directions of angle k degrees and of k degrees plus a right angle, as a
// stroke computes them from its draw.
struct BrushAngles {
    float c1[180], s1[180], c2[180], s2[180];
    BrushAngles() {
        for (int k = 0; k < 180; ++k) {
            const float a = static_cast<float>(k) * kPi / 180.0f;
            c1[k] = std::cos(a);
            s1[k] = std::sin(a);
            c2[k] = std::cos(a + 1.5707964f);
            s2[k] = std::sin(a + 1.5707964f);
        }
    }
};

// The brush strokes threaded: their draws made first, in order, into a list, and
// each block of rows holding the list's strokes that can reach it, in list order.
class BrushBands {
public:
    BrushBands(const Run& run, int width) : r(run), wd(width) {}

    // Makes the n draws; false when there are too many strokes to number.
    bool Draw(int n) {
        if (n >= (1 << 27)) return false;
        const long long w = r.dst->width, h = r.dst->height;
        // Blocks of the rows strokes paint, about four per worker.
        first = r.top + 1;
        last = r.bottom - 1;
        const int rows = last - first, parts = 4 * std::max(1, platform::WorkerThreads());
        per = std::max(32, (rows + parts - 1) / parts);
        blocks = (rows + per - 1) / per;
        if (blocks > 0xFFFF) return false;
        std::vector<uint32_t> count(static_cast<size_t>(blocks) + 1, 0);
        brushes.reserve(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j) {
            // The draws run on the calling thread alone: the window is pumped meanwhile.
            if ((j & 0xFFFF) == 0xFFFF && r.Cancelled(j, n)) return false;
            const int x = static_cast<int>(w * (platform::Rand() % 1000) / 1000);
            const int y = static_cast<int>(h * (platform::Rand() % 1000) / 1000);
            const int len = platform::Rand() % (2 * len0) + len0;
            const int a = platform::Rand() % 180;
            double lo, hi;
            if (!Reach(x, y, len, a, lo, hi)) continue;
            const bool inner = r.left + 1 <= x && x < r.right - 1 && r.top + 1 <= y && y < r.bottom - 1;
            // The rows it reaches, past any rounding.
            const int y0 = std::max(first, static_cast<int>(std::floor(y + lo)) - 2);
            const int y1 = std::min(last - 1, static_cast<int>(std::ceil(y + hi)) + 2);
            const bool reaches = y0 <= y1;
            const int b0 = reaches ? (y0 - first) / per : 1, b1 = reaches ? (y1 - first) / per : 0;
            brushes.push_back({x, y, static_cast<uint8_t>(len), static_cast<uint8_t>(a), inner,
                               static_cast<uint16_t>(b0), static_cast<uint16_t>(b1)});
            for (int k = b0; k <= b1; ++k) ++count[static_cast<size_t>(k) + 1];
        }
        for (int k = 0; k < blocks; ++k) count[static_cast<size_t>(k) + 1] += count[static_cast<size_t>(k)];
        offsets = count;
        list.resize(offsets.back());
        for (uint32_t i = 0; i < brushes.size(); ++i)
            for (int k = brushes[i].block0; k <= brushes[i].block1; ++k) list[count[static_cast<size_t>(k)]++] = i;
        return true;
    }

    // Runs body(block, y0, y1) for every block on the workers; false (aborted) on Esc.
    template <class Body>
    bool Blocks(Body&& body) const {
        const bool done = bands::Run(r.progress, 0, blocks, 0, blocks, [&](int k0, int k1) {
            for (int k = k0; k < k1; ++k) body(k, first + k * per, std::min(last, first + (k + 1) * per));
        });
        if (!done) r.dst->aborted = 1;
        return done;
    }
    const uint32_t* BlockBegin(int k) const { return list.data() + offsets[static_cast<size_t>(k)]; }
    const uint32_t* BlockEnd(int k) const { return list.data() + offsets[static_cast<size_t>(k) + 1]; }
    int BlockOf(int y) const { return (y - first) / per; }
    int BlockCount() const { return blocks; }

    // The points of a stroke on rows y0 ... y1 - 1 inside the border, in the order
    // the stroke paints them: op(px, py, k, wi).
    template <class Op>
    void Points(const Brush& b, int y0, int y1, Op&& op) const {
        const float c1 = angles.c1[b.angle], s1 = angles.s1[b.angle];
        const float c2 = angles.c2[b.angle], s2 = angles.s2[b.angle];
        for (int k = 0; k <= b.len; ++k) {
            const bool narrow = k > b.len / 2;
            for (int wi = narrow ? 1 : 0; wi < (narrow ? wd - 1 : wd); ++wi) {
                const int px = static_cast<int>(static_cast<float>(b.x) + static_cast<float>(k) * c1 +
                                                static_cast<float>(wi) * c2);
                const int py = static_cast<int>(static_cast<float>(b.y) + static_cast<float>(k) * s1 +
                                                static_cast<float>(wi) * s2);
                if (px < r.left + 1 || px >= r.right - 1 || py < y0 || py >= y1) continue;
                op(px, py, k, wi);
            }
        }
    }

    const Run& r;
    const int wd;
    int len0 = 0;
    BrushAngles angles;
    std::vector<Brush> brushes;

private:
    // The rows a stroke's box spans about its start; false when the box, widened
    // past any rounding, misses the inner area (the stroke paints nothing).
    bool Reach(int x, int y, int len, int a, double& lo, double& hi) const {
        const float c1 = angles.c1[a], s1 = angles.s1[a], c2 = angles.c2[a], s2 = angles.s2[a];
        const double reachX[2] = {std::min(0.0, static_cast<double>(len) * c1) + std::min(0.0, (wd - 1.0) * c2),
                                  std::max(0.0, static_cast<double>(len) * c1) + std::max(0.0, (wd - 1.0) * c2)};
        lo = std::min(0.0, static_cast<double>(len) * s1) + std::min(0.0, (wd - 1.0) * s2);
        hi = std::max(0.0, static_cast<double>(len) * s1) + std::max(0.0, (wd - 1.0) * s2);
        return !(x + reachX[1] + 2 < r.left + 1 || x + reachX[0] - 2 >= r.right - 1 || y + hi + 2 < r.top + 1 ||
                 y + lo - 2 >= r.bottom - 1);
    }

    int first = 0, last = 0, per = 1, blocks = 0;
    std::vector<uint32_t> offsets, list;
};

inline s_HSV HsvOfWord(uint32_t w) {
    uint8_t p[4];
    Store32(p, w);
    return HsvAt(p);
}

// The plain strokes threaded. A point's value comes from its stroke's colour and
// its place across the stroke alone, so a pixel ends as the last point laid on it
// made it, and a stroke's colour is the picture at its start as the last point laid
// there before made it. The blocks find those points (stroke and place across),
// the colours follow in list order, and each pixel is worked out once, with the blend.
void PlainInBands(const BrushBands& bb, const CSurfaceData& src, const std::vector<float>& prof, float step) {
    const Run& r = bb.r;
    const size_t w = static_cast<size_t>(r.width), count = bb.brushes.size();
    std::vector<uint32_t> owner(w * static_cast<size_t>(r.height), 0);  // (stroke + 1) << 4 | place across
    std::vector<uint32_t> before(count, 0);                               // the point under each start
    std::vector<s_HSV> colours(count, HsvAt(src.PixelPtr(r.left, r.top)));
    auto at = [&](int x, int y) -> uint32_t& { return owner[static_cast<size_t>(y - r.top) * w + (x - r.left)]; };
    if (!bb.Blocks([&](int k, int y0, int y1) {
            for (const uint32_t* i = bb.BlockBegin(k); i != bb.BlockEnd(k); ++i) {
                const Brush& b = bb.brushes[*i];
                // A start no point reached yet keeps the picture's colour there.
                if (b.inner && b.y >= y0 && b.y < y1 && !(before[*i] = at(b.x, b.y)))
                    colours[*i] = HsvAt(r.D(b.x, b.y));
                const uint32_t tag = (*i + 1) << 4;
                bb.Points(b, y0, y1, [&](int px, int py, int, int wi) { at(px, py) = tag | static_cast<uint32_t>(wi); });
            }
        }))
        return;
    auto wordOf = [&](uint32_t tag) {
        const s_HSV& c = colours[(tag >> 4) - 1];
        return Word(CFilterTemplate::HsvToRgb(c.h, c.s, Unit((prof[tag & 15] + step) * c.v)));
    };
    for (size_t i = 0; i < count; ++i) {
        if ((i & 0xFFFF) == 0xFFFF && r.Cancelled(static_cast<int>(i), static_cast<int>(count))) return;
        if (before[i]) colours[i] = HsvOfWord(wordOf(before[i]));
    }
    r.InBands(r.top, r.bottom, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = src.PixelPtr(r.left, y);
            uint8_t* d = r.D(r.left, y);
            const uint32_t* o = &at(r.left, y);
            for (int i = 0; i < r.width; ++i, s += 4, d += 4) {
                const uint32_t v = o[i] ? wordOf(o[i]) : Load32(d);
                Store32(d, Quarter(Load32(s)) + Half(v) + Quarter(v));
            }
        }
    });
}

// A stroke as its draws made it, with the box of every pixel it can touch.
struct DrawnStroke {
    int x, y, len, angle;
    int x0, y0, x1, y1;  // inclusive, clipped to the rectangle; empty for a stroke that paints nothing
};

// Strokes that read and write what earlier strokes left, run on the workers:
// the draws are made in order a batch at a time; a stroke's level is one more
// than the highest level of the batch's earlier strokes whose cells its box
// shares, so strokes of one level never touch each other's pixels, and each
// overlapping pair runs in list order. Levels run one after another, the
// strokes of a level together. draw(j) makes stroke j's draws; stroke(s) lays it.
// False (destination aborted) when Esc stopped the run.
template <class Draw, class Stroke>
bool OrderedStrokes(const Run& r, int n, Draw&& draw, Stroke&& stroke) {
    constexpr int kBatch = 1 << 16;
    constexpr int kCellShift = 5;  // cells of 32 x 32 pixels
    const int cellsX = ((r.width - 1) >> kCellShift) + 1, cellsY = ((r.height - 1) >> kCellShift) + 1;
    std::vector<uint32_t> cellLevel(static_cast<size_t>(cellsX) * cellsY);
    std::vector<DrawnStroke> batch;
    std::vector<uint32_t> level, count, order;
    batch.reserve(kBatch);
    level.reserve(kBatch);
    order.resize(kBatch);
    for (int j0 = 0; j0 < n; j0 += kBatch) {
        const int j1 = std::min(n, j0 + kBatch);
        batch.clear();
        level.clear();
        std::fill(cellLevel.begin(), cellLevel.end(), 0u);
        uint32_t levels = 0;
        for (int j = j0; j < j1; ++j) {
            const DrawnStroke d = draw(j);
            if (d.x0 > d.x1 || d.y0 > d.y1) continue;
            const int cx0 = (d.x0 - r.left) >> kCellShift, cx1 = (d.x1 - r.left) >> kCellShift;
            const int cy0 = (d.y0 - r.top) >> kCellShift, cy1 = (d.y1 - r.top) >> kCellShift;
            uint32_t top = 0;
            for (int cy = cy0; cy <= cy1; ++cy)
                for (int cx = cx0; cx <= cx1; ++cx) top = std::max(top, cellLevel[static_cast<size_t>(cy) * cellsX + cx]);
            for (int cy = cy0; cy <= cy1; ++cy)
                for (int cx = cx0; cx <= cx1; ++cx) cellLevel[static_cast<size_t>(cy) * cellsX + cx] = top + 1;
            batch.push_back(d);
            level.push_back(top);
            levels = std::max(levels, top + 1);
        }
        // The batch's strokes by level, in list order within each.
        count.assign(static_cast<size_t>(levels) + 1, 0u);
        for (const uint32_t l : level) ++count[l + 1];
        for (uint32_t l = 0; l < levels; ++l) count[l + 1] += count[l];
        std::vector<uint32_t> at(count.begin(), count.end() - 1);
        for (uint32_t i = 0; i < level.size(); ++i) order[at[level[i]]++] = i;
        for (uint32_t l = 0; l < levels; ++l) {
            const int first = static_cast<int>(count[l]), last = static_cast<int>(count[l + 1]);
            const bool done = bands::Run(r.progress, first, last, j0 + first, n, [&](int a, int b) {
                for (int i = a; i < b; ++i) stroke(batch[order[static_cast<size_t>(i)]]);
            });
            if (!done) {
                r.dst->aborted = 1;
                return false;
            }
        }
    }
    return true;
}

}  // namespace

void Pastello(const Run& r) {
    const int len0 = r.value[1];
    const int tol = 5 * r.value[2];
    const LumaPlane luma(*r.dst, r.left, r.top, r.right, r.bottom);
    HsvPlane plane(r);
    SeedTwice();
    const Directions dir(255);
    float mod[33];
    for (int i = 0; i <= 32; ++i) mod[i] = 0.99f + 0.02f * std::sin(static_cast<float>(i) * 0.09817477f);
    std::vector<uint8_t> map(static_cast<size_t>(r.width) * r.height, 0);
    const int n = static_cast<int>(static_cast<long long>(r.width) * r.height / 6);
    const float lift = 1.0f + 0.6f;
    const auto lay = [&](int x, int y, int len) {
        const int i0 = luma.Row(y)[x];
        const float dx = dir.c[(i0 / 64) * 64], dy = dir.s[(i0 / 64) * 64];
        const int ox = static_cast<int>(std::floor(lift - dx)), oy = static_cast<int>(std::floor(lift - dy));
        float fx = 0, fy = 0;
        int m = 0;
        for (int k = 0; k <= len; ++k) {
            const int px = static_cast<int>(fx) + x, py = static_cast<int>(fy) + y;
            fx += dx;
            fy += dy;
            if (px < r.left || px >= r.right - 2 || py < r.top || py >= r.bottom - 2) continue;
            uint8_t& mark = map[static_cast<size_t>(py - r.top) * r.width + (px - r.left)];
            if (mark) continue;
            mark = 1;
            s_HSV* p = plane.At(px, py);
            p->v = std::min(p->v / mod[m], 1.0f);
            *plane.At(px + ox, py + oy) = *p;
            m = (m + 1) % 32;
            if (std::abs(i0 - luma.Row(py)[px]) > tol) break;
        }
    };
    if (plane.Split()) {
        // Its marks and copies stay within len + 1 of the start, the copies 2 further right and down.
        OrderedStrokes(
            r, n,
            [&](int) {
                const int x = (platform::Rand() % 1000) * r.width / 1000 + r.left;
                const int y = (platform::Rand() % 1000) * r.height / 1000 + r.top;
                const int len = platform::Rand() % (2 * len0) + len0;
                return DrawnStroke{x, y, len, 0, std::max(r.left, x - len - 1), std::max(r.top, y - len - 1),
                                   std::min(r.right - 1, x + len + 3), std::min(r.bottom - 1, y + len + 3)};
            },
            [&](const DrawnStroke& d) { lay(d.x, d.y, d.len); });
    } else {
        for (int j = 0; j < n; ++j) {
            if (r.Cancelled(j, n)) break;
            const int x = (platform::Rand() % 1000) * r.width / 1000 + r.left;
            const int y = (platform::Rand() % 1000) * r.height / 1000 + r.top;
            const int len = platform::Rand() % (2 * len0) + len0;
            lay(x, y, len);
        }
    }
    plane.WriteBack();
}

void Pennarello(const Run& r) {
    const int detail = r.value[0];
    const int len0 = r.value[1];
    const int width = r.value[2];
    const int tol = 5 * r.value[3];
    const LumaPlane luma(*r.dst, r.left, r.top, r.right, r.bottom);
    HsvPlane plane(r);
    SeedTwice();
    const Directions dir(256);
    std::vector<uint8_t> map(static_cast<size_t>(r.width) * r.height, 0);
    const int n = static_cast<int>(static_cast<long long>(r.width) * r.height / 10);
    const auto lay = [&](int x, int y, int len) {
        const int i0 = luma.Row(y)[x];
        const float dx = dir.c[i0 / 64], dy = dir.s[i0 / 64];
        s_HSV* start = plane.At(x, y);
        start->v = std::min(start->v * 0.95f, 1.0f);
        const s_HSV colour = *start;
        bool stop = false;
        for (int k = 0; k <= len && !stop; ++k) {
            for (int w = 0; w < width; ++w) {
                const int px = static_cast<int>(static_cast<float>(x) + static_cast<float>(k) * dx +
                                                static_cast<float>(w) * (1.0f - dx));
                const int py = static_cast<int>(static_cast<float>(y) + static_cast<float>(k) * dy +
                                                static_cast<float>(w) * (1.0f - dy));
                if (px < r.left || px >= r.right - 2 || py < r.top || py >= r.bottom - 2) continue;
                uint8_t& mark = map[static_cast<size_t>(py - r.top) * r.width + (px - r.left)];
                if (mark) continue;
                mark = 1;
                *plane.At(px, py) = colour;
                if (std::abs(i0 - luma.Row(py)[px]) > tol) {
                    stop = true;
                    break;
                }
            }
        }
    };
    if (plane.Split()) {
        // Its pixels lie within len + 1 of the start, and up to 2 x width further right and down.
        const int reach = 2 * std::max(width, 0) + 2;
        OrderedStrokes(
            r, n,
            [&](int) {
                const int x = (platform::Rand() % 1000) * r.width / 1000 + r.left;
                const int y = (platform::Rand() % 1000) * r.height / 1000 + r.top;
                const int len = platform::Rand() % (2 * len0) + detail;
                const int back = std::max(len, 0) + 2;
                return DrawnStroke{x, y, len, 0, std::max(r.left, x - back), std::max(r.top, y - back),
                                   std::min(r.right - 1, x + back + reach), std::min(r.bottom - 1, y + back + reach)};
            },
            [&](const DrawnStroke& d) { lay(d.x, d.y, d.len); });
    } else {
        for (int j = 0; j < n; ++j) {
            if (r.Cancelled(j, n)) break;
            const int x = (platform::Rand() % 1000) * r.width / 1000 + r.left;
            const int y = (platform::Rand() % 1000) * r.height / 1000 + r.top;
            const int len = platform::Rand() % (2 * len0) + detail;
            lay(x, y, len);
        }
    }
    plane.WriteBack();
}

void Pennellate(const Run& r, bool oil) {
    const int len0 = r.value[0];
    const int wd = r.value[1];
    const float hi = oil ? 1.025f : 1.02f;
    const float lo = oil ? 0.975f : 0.98f;
    std::vector<float> prof(static_cast<size_t>(wd) + 2);
    const float s0 = (hi - lo) / static_cast<float>(oil ? wd / 2 + wd % 2 : wd / 2);
    for (int i = 0; i <= wd / 2 + 1; ++i) prof[i] = (oil ? hi : lo) - static_cast<float>(i) * s0;
    for (int i = wd / 2; i <= wd; ++i) prof[i] = prof[wd - i];

    std::unique_ptr<CSurfaceData> copy(r.src == r.dst ? r.src->Clone() : nullptr);
    const CSurfaceData& src = copy ? *copy : *r.src;
    const float lift = oil ? 1.15f : 1.25f;
    if (!r.InBands(r.top, r.bottom, 0, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const uint8_t* s = src.PixelPtr(r.left, y);
                uint8_t* d = r.D(r.left, y);
                for (int i = 0; i < r.width; ++i, s += 4, d += 4) {
                    const s_HSV h = HsvAt(s);
                    Store32(d, Word(CFilterTemplate::HsvToRgb(h.h, std::min(h.s * lift, 1.0f), h.v)));
                }
            }
        }))
        return;

    SeedTwice();
    const long long w = r.dst->width, h = r.dst->height;
    const int n = static_cast<int>(std::min<long long>(w * h / 10, 0x7FFFFFFF));
    const bool split = bands::Split(static_cast<long long>(r.width) * r.height);
    if (split && !oil) {
        BrushBands bb(r, wd);
        bb.len0 = len0;
        if (bb.Draw(n)) {
            PlainInBands(bb, src, prof, (hi - lo) / static_cast<float>(len0 / 2));
            return;
        }
        if (r.dst->aborted) return;
    }
    // The rows and columns a stroke can reach about its start, widened past any rounding.
    struct Reach {
        float c1, s1, c2, s2;
        double x0, x1, y0, y1;
    };
    const auto reach = [&](int len, int angle) {
        const float a = static_cast<float>(angle) * kPi / 180.0f;
        Reach e{std::cos(a), std::sin(a), std::cos(a + 1.5707964f), std::sin(a + 1.5707964f), 0, 0, 0, 0};
        e.x0 = std::min(0.0, static_cast<double>(len) * e.c1) + std::min(0.0, (wd - 1.0) * e.c2);
        e.x1 = std::max(0.0, static_cast<double>(len) * e.c1) + std::max(0.0, (wd - 1.0) * e.c2);
        e.y0 = std::min(0.0, static_cast<double>(len) * e.s1) + std::min(0.0, (wd - 1.0) * e.s2);
        e.y1 = std::max(0.0, static_cast<double>(len) * e.s1) + std::max(0.0, (wd - 1.0) * e.s2);
        return e;
    };
    const auto missesInner = [&](int x, int y, const Reach& e) {
        return x + e.x1 + 2 < r.left + 1 || x + e.x0 - 2 >= r.right - 1 || y + e.y1 + 2 < r.top + 1 ||
               y + e.y0 - 2 >= r.bottom - 1;
    };
    const auto stroke = [&](int x, int y, int len, int angle) {
        const float step = oil ? 0.025f / static_cast<float>(len) : (hi - lo) / static_cast<float>(len0 / 2);
        const Reach e = reach(len, angle);
        const float c1 = e.c1, s1 = e.s1, c2 = e.c2, s2 = e.s2;
        const bool inner = r.left + 1 <= x && x < r.right - 1 && r.top + 1 <= y && y < r.bottom - 1;
        const s_HSV colour = inner ? HsvAt(r.D(x, y)) : HsvAt(src.PixelPtr(r.left, r.top));
        // A stroke whose box misses the inner area paints nothing.
        if (missesInner(x, y, e)) return;
        for (int k = 0; k <= len; ++k) {
            const bool narrow = k > len / 2;
            for (int wi = narrow ? 1 : 0; wi < (narrow ? wd - 1 : wd); ++wi) {
                const int px = static_cast<int>(static_cast<float>(x) + static_cast<float>(k) * c1 +
                                                static_cast<float>(wi) * c2);
                const int py = static_cast<int>(static_cast<float>(y) + static_cast<float>(k) * s1 +
                                                static_cast<float>(wi) * s2);
                if (px < r.left + 1 || px >= r.right - 1 || py < r.top + 1 || py >= r.bottom - 1) continue;
                uint8_t* d = r.D(px, py);
                if (!oil) {
                    Store32(d, Word(CFilterTemplate::HsvToRgb(colour.h, colour.s, Unit((prof[wi] + step) * colour.v))));
                } else {
                    const s_HSV p = HsvAt(d);
                    const float v = Unit((prof[wi] - static_cast<float>(k) * step) * p.v);
                    Store32(d, Word(CFilterTemplate::HsvToRgb(p.h, (p.s + colour.s) * 0.5f, (v + colour.v) * 0.5f)));
                }
            }
        }
    };
    if (split && oil) {
        // A point mixes the pixel under it, and a stroke's colour is the picture at
        // its start: each stroke reads and writes its own box only.
        OrderedStrokes(
            r, n,
            [&](int) {
                const int x = static_cast<int>(w * (platform::Rand() % 1000) / 1000);
                const int y = static_cast<int>(h * (platform::Rand() % 1000) / 1000);
                const int len = platform::Rand() % (2 * len0) + len0;
                const int angle = platform::Rand() % 180;
                const Reach e = reach(len, angle);
                DrawnStroke d{x, y, len, angle, 0, 0, -1, -1};
                if (missesInner(x, y, e)) return d;  // paints nothing
                d.x0 = std::max(r.left, static_cast<int>(std::floor(x + e.x0)) - 2);
                d.x1 = std::min(r.right - 1, static_cast<int>(std::ceil(x + e.x1)) + 2);
                d.y0 = std::max(r.top, static_cast<int>(std::floor(y + e.y0)) - 2);
                d.y1 = std::min(r.bottom - 1, static_cast<int>(std::ceil(y + e.y1)) + 2);
                return d;
            },
            [&](const DrawnStroke& d) { stroke(d.x, d.y, d.len, d.angle); });
        return;
    }
    for (int j = 0; j < n; ++j) {
        if (r.Cancelled(j, n)) return;
        const int x = static_cast<int>(w * (platform::Rand() % 1000) / 1000);
        const int y = static_cast<int>(h * (platform::Rand() % 1000) / 1000);
        const int len = platform::Rand() % (2 * len0) + len0;
        stroke(x, y, len, platform::Rand() % 180);
    }
    if (oil) return;
    r.InBands(r.top, r.bottom, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = src.PixelPtr(r.left, y);
            uint8_t* d = r.D(r.left, y);
            for (int i = 0; i < r.width; ++i, s += 4, d += 4) {
                const uint32_t v = Load32(d);
                Store32(d, Quarter(Load32(s)) + Half(v) + Quarter(v));
            }
        }
    });
}

}  // namespace art

namespace {

// Runs the colour filter from the source into the destination over the run's
// rectangle, with this filter's own values (as held to its sliders).
void RunColours(CFilterTemplate* inner, CSurfaceData*& src, CSurfaceData*& dst, const s_FiltriParam* params,
                const art::Run& r) {
    s_FiltriParam own = *params;
    std::copy(std::begin(r.value), std::end(r.value), own.value);
    int rect[6] = {r.left, r.top, r.right, r.bottom, r.width, r.height};
    inner->Apply(src, dst, &own, rect);
}

}  // namespace

// Rectangles narrower or lower than 3 pixels hold no stroke pixel: the source is copied.
CFilter_Pastello::CFilter_Pastello(CProgressBarFilter* progress, CFilterTemplate* inner)
    : CArtFilter(progress, 115), m_coloriPastello(inner) {}
void CFilter_Pastello::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const art::Run r = MakeRun(src, dst, params, rect);
    if (r.Empty()) return;
    if (r.Thin() || !m_coloriPastello) return r.CopySource();
    RunColours(m_coloriPastello, src, dst, params, r);
    if (dst->aborted) return;  // Esc in the colour filter: the result is dropped anyway
    art::Pastello(r);
}

CFilter_Pennarello::CFilter_Pennarello(CProgressBarFilter* progress, CFilterTemplate* inner)
    : CArtFilter(progress, 116), m_coloriPennarello(inner) {}
void CFilter_Pennarello::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const art::Run r = MakeRun(src, dst, params, rect);
    if (r.Empty()) return;
    if (r.Thin() || !m_coloriPennarello) return r.CopySource();
    RunColours(m_coloriPennarello, src, dst, params, r);
    if (dst->aborted) return;  // Esc in the colour filter: the result is dropped anyway
    art::Pennarello(r);
}

CFilter_Pennellate::CFilter_Pennellate(CProgressBarFilter* progress) : CArtFilter(progress, 123) {}
void CFilter_Pennellate::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const art::Run r = MakeRun(src, dst, params, rect);
    if (r.Empty()) return;
    if (r.Thin()) return r.CopySource();
    art::Pennellate(r, false);
}

CFilter_PennellateOlio::CFilter_PennellateOlio(CProgressBarFilter* progress) : CArtFilter(progress, 124) {}
void CFilter_PennellateOlio::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const art::Run r = MakeRun(src, dst, params, rect);
    if (r.Empty()) return;
    if (r.Thin()) return r.CopySource();
    art::Pennellate(r, true);
}

void RegisterStrokePainterFilters(FilterFactories& f) {
    f.Add("CFilter_Pastello", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_Pastello>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_Pennarello", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_Pennarello>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_Pennellate", FilterFactories::Plain<CFilter_Pennellate>);
    f.Add("CFilter_PennellateOlio", FilterFactories::Plain<CFilter_PennellateOlio>);
}
