/*
 * Paints an image as flat patches: each pixel of the rectangle that is still free seeds a
 * 4-connected region of similar colour, which is filled with one colour. Apply copies the source
 * into the destination and works there, scanning row by row. For a seed, RegionAverage marks the
 * region and takes its mean, then FillRegion grows the same region again from the same seed and
 * paints it, optionally with the palette colour NearestColor picks. Averaging has to come first,
 * because painting overwrites the colours both passes compare with. Walk holds the mark map the
 * two passes share.
 */
#include "filters/art/Cartoon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Point {
    int x, y;
};

// Each channel within tolerance of the seed's, clamped to 0..255 (alpha ignored).
struct ColourRange {
    // Stored as start and width so that one unsigned comparison tests both ends. With seed 100 and
    // tolerance 20, lo is 80 and span 40: a value of 120 gives 40 and passes, while 70 wraps to a
    // huge number and fails.
    unsigned lo[3], span[3];
    ColourRange(const uint8_t* seed, int tolerance) {
        // A negative tolerance acts as 0, which accepts exact matches alone.
        tolerance = std::max(0, tolerance);
        for (int c = 0; c < 3; ++c) {
            const int l = std::max(0, seed[c] - tolerance), h = std::min(255, seed[c] + tolerance);
            lo[c] = static_cast<unsigned>(l);
            span[c] = static_cast<unsigned>(std::max(0, h - l));
        }
    }
    bool Holds(const uint8_t* p) const {
        return p[0] - lo[0] <= span[0] && p[1] - lo[1] <= span[1] && p[2] - lo[2] <= span[2];
    }
};

// For each cube of 16 x 16 x 16 colours, the palette entries (in table order) that
// can be nearest, or equally near, to some colour in it: an entry whose closest
// point of the cube is farther than another entry's farthest point never can.
class PaletteCells {
public:
    PaletteCells(const art::ColourName* palette, int count) : start_(kCells + 1) {
        for (int cell = 0; cell < kCells; ++cell) {
            // The cell number is three hex digits, one per channel: cell 0x123 covers R 16..31, G
            // 32..47 and B 48..63.
            const int lo[3] = {(cell >> 8) * 16, ((cell >> 4) & 15) * 16, (cell & 15) * 16};  // R, G, B
            long bound = -1;
            std::vector<long> nearest(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                const int v[3] = {palette[i].r, palette[i].g, palette[i].b};
                long nearSum = 0, farSum = 0;
                for (int c = 0; c < 3; ++c) {
                    const int below = lo[c] - v[c], above = v[c] - (lo[c] + 15);
                    // Zero when the value lies within the cube's side, otherwise the gap to the
                    // nearer end. For a side of 32..47 and a value of 20, inside is 12 and far is
                    // 27.
                    const int inside = std::max({below, above, 0});
                    const int far = std::max(std::abs(v[c] - lo[c]), std::abs(v[c] - lo[c] - 15));
                    nearSum += static_cast<long>(inside) * inside;
                    farSum += static_cast<long>(far) * far;
                }
                nearest[static_cast<size_t>(i)] = nearSum;
                // The smallest farthest distance: some entry is at least this near to any colour
                // in the cube.
                if (bound < 0 || farSum < bound) bound = farSum;
            }
            start_[static_cast<size_t>(cell)] = static_cast<uint32_t>(entries_.size());
            // Needs its own loop because the bound is final only after the whole palette has been
            // seen. Going by index keeps table order, and `<=` keeps ties, on which NearestColor's
            // first-in-table rule depends.
            for (int i = 0; i < count; ++i)
                if (nearest[static_cast<size_t>(i)] <= bound) entries_.push_back(static_cast<uint16_t>(i));
        }
        // The extra last offset lets End read Cell + 1 for the last cube too.
        start_[kCells] = static_cast<uint32_t>(entries_.size());
    }
    const uint16_t* Begin(int r, int g, int b) const { return entries_.data() + start_[Cell(r, g, b)]; }
    const uint16_t* End(int r, int g, int b) const { return entries_.data() + start_[Cell(r, g, b) + 1]; }

private:
    static constexpr int kCells = 16 * 16 * 16;
    // R 200, G 100, B 50 give 12, 6 and 3, so cell 0xC63.
    static size_t Cell(int r, int g, int b) { return static_cast<size_t>((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4)); }
    std::vector<uint32_t> start_;
    std::vector<uint16_t> entries_;
};

}  // namespace

struct CFilter_Cartoon::Walk {
    int width, height;
    std::vector<uint8_t*> rows;
    std::vector<uint8_t> map;  // 0 free, 1 in the region being averaged, 255 painted
    std::vector<Point> seeds;

    // The map's rows are exactly w bytes apart, whatever the spacing of the surface's rows.
    // Regions are bounded by w and h, not by the filter's rectangle, so they can spread outside
    // it.
    Walk(const CSurfaceData& s, int w, int h) : width(w), height(h), rows(static_cast<size_t>(h)) {
        for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = s.RowPtr(y);
        map.assign(static_cast<size_t>(w) * h, 0);
    }
    uint8_t* Pixel(int x, int y) const { return rows[static_cast<size_t>(y)] + 4 * static_cast<size_t>(x); }
    uint8_t* MarkRow(int y) { return map.data() + static_cast<size_t>(y) * width; }
    uint8_t& Mark(int x, int y) { return MarkRow(y)[x]; }

    // Takes the 4-connected set of pixels that `accept` (map byte, pixel) takes,
    // grown from the seed, handing each to `take`, which must make `accept` refuse it.
    // The set does not depend on the order of the walk, so it goes by runs along the
    // rows: a run is taken whole, and each run of acceptable pixels above and below
    // it is queued by its first pixel.
    template <typename Accept, typename Take>
    void Grow(int x, int y, Accept accept, Take take) {
        seeds.clear();
        seeds.push_back({x, y});
        while (!seeds.empty()) {
            const Point p = seeds.back();
            seeds.pop_back();
            uint8_t* mark = MarkRow(p.y);
            uint8_t* row = rows[static_cast<size_t>(p.y)];
            // Another run may have taken this pixel since it was queued, so it is tested again.
            if (!accept(mark[p.x], row + 4 * p.x)) continue;
            int l = p.x, r = p.x;
            while (l > 0 && accept(mark[l - 1], row + 4 * (l - 1))) --l;
            while (r + 1 < width && accept(mark[r + 1], row + 4 * (r + 1))) ++r;
            // Taking the run before looking at its neighbours keeps those rows from queueing it
            // anew.
            for (int i = l; i <= r; ++i) take(mark[i], row + 4 * i);
            // Only columns l..r are searched, so diagonal contact does not join regions. A run
            // that reaches further is widened once its seed is popped.
            for (const int ny : {p.y - 1, p.y + 1}) {
                if (ny < 0 || ny >= height) continue;
                uint8_t* nmark = MarkRow(ny);
                uint8_t* nrow = rows[static_cast<size_t>(ny)];
                bool inRun = false;
                for (int i = l; i <= r; ++i) {
                    const bool ok = accept(nmark[i], nrow + 4 * i);
                    // If columns 3, 4 and 6 are acceptable, 3 and 6 are queued.
                    if (ok && !inRun) seeds.push_back({i, ny});
                    inRun = ok;
                }
            }
        }
    }
};

CFilter_Cartoon::CFilter_Cartoon(CProgressBarFilter* progress)
    : CArtFilter(progress, 137), m_palette(art::kColourNames), m_paletteCount(art::kColourNameCount) {}

uint32_t CFilter_Cartoon::RegionAverage(Walk& walk, int x, int y, int tolerance) {
    const ColourRange range(walk.Pixel(x, y), tolerance);
    // 64-bit sums: a region of more than 16 million pixels would wrap 32 bits.
    uint64_t sum[3] = {};
    uint64_t count = 0;
    walk.Grow(
        x, y, [&](uint8_t mark, const uint8_t* p) { return mark == 0 && range.Holds(p); },
        [&](uint8_t& mark, const uint8_t* p) {
            sum[0] += p[0];
            sum[1] += p[1];
            sum[2] += p[2];
            ++count;
            mark = 1;
        });
    // The count is at least 1: the caller passes a free pixel, and a seed always lies in its own
    // range. The means are rounded down.
    return static_cast<uint32_t>(sum[0] / count) | static_cast<uint32_t>(sum[1] / count) << 8 |
           static_cast<uint32_t>(sum[2] / count) << 16 | 0xFF000000u;
}

void CFilter_Cartoon::FillRegion(Walk& walk, int x, int y, uint32_t colour, int tolerance) {
    // The range copies the seed's channels before the walk repaints that pixel. No mark 1 is left
    // over from earlier regions, so this walk covers just the pixels that were averaged.
    const ColourRange range(walk.Pixel(x, y), tolerance);
    walk.Grow(
        x, y, [&](uint8_t mark, const uint8_t* p) { return mark != 255 && range.Holds(p); },
        [&](uint8_t& mark, uint8_t* p) {
            art::Store32(p, colour);
            mark = 255;
        });
}

uint32_t CFilter_Cartoon::NearestColor(uint32_t colour) const {
    // Built on the first call and shared by all instances. Its indices are used on m_palette, so
    // both must refer to the same table.
    static const PaletteCells cells(art::kColourNames, art::kColourNameCount);
    const int b = colour & 0xFF, g = (colour >> 8) & 0xFF, r = (colour >> 16) & 0xFF;
    const art::ColourName* best = m_palette;
    int bestDistance = 1000000000;
    for (const uint16_t* i = cells.Begin(r, g, b); i != cells.End(r, g, b); ++i) {
        const art::ColourName& e = m_palette[*i];
        const int d = (r - e.r) * (r - e.r) + (g - e.g) * (g - e.g) + (b - e.b) * (b - e.b);
        // The strict comparison leaves the earlier entry in place on a tie. The starting distance
        // is above the largest possible one, 3 x 255 x 255 = 195075.
        if (d < bestDistance) {
            bestDistance = d;
            best = &e;
            if (d == 0) break;
        }
    }
    return static_cast<uint32_t>(best->b) | static_cast<uint32_t>(best->g) << 8 | static_cast<uint32_t>(best->r) << 16;
}

void CFilter_Cartoon::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const art::Run r = MakeRun(src, dst, params, rect);
    if (!r.valid) return;
    const int tolerance = r.value[0];
    const bool named = r.value[1] != 0;
    const int w = std::min(r.src->width, r.dst->width), h = std::min(r.src->height, r.dst->height);
    // Done before the test for an empty rectangle, so the destination receives the picture even
    // when nothing is painted.
    if (r.src != r.dst)
        for (int y = 0; y < h; ++y) std::memcpy(r.dst->RowPtr(y), r.src->RowPtr(y), 4 * static_cast<size_t>(w));
    if (r.Empty()) return;
    Walk walk(*r.dst, w, h);
    for (int y = r.top; y < r.bottom; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        for (int x = r.left; x < r.right; ++x) {
            // Pixels painted as part of an earlier region are not seeds again. The scan order
            // therefore shapes the result, since each region's range is centred on its first free
            // pixel.
            if (walk.Mark(x, y) != 0) continue;
            const uint32_t mean = RegionAverage(walk, x, y, tolerance);
            FillRegion(walk, x, y, named ? NearestColor(mean) : mean, tolerance);
        }
    }
}

void RegisterCartoonFilters(FilterFactories& f) {
    f.Add("CFilter_Cartoon", FilterFactories::Plain<CFilter_Cartoon>);
}
