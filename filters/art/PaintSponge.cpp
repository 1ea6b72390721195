// Paint, sponge and watercolour filters: mode-colour smears and dabs, runny
// tempera and random round stains.
#include "filters/art/PaintSponge.h"

#include "filters/art/ArtKernels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "filters/art/RowChunks.h"
#include "imaging/core/PixelFormat.h"
#include "platform/Hooks.h"
#include "platform/Random.h"

namespace art {
namespace {

// Blue goes in the lowest byte and alpha in the highest: r 1, g 2, b 3 with alpha 4 gives
// 0x04010203. Alpha is a separate argument so that a recoloured pixel can keep the alpha of the
// pixel it came from.
inline uint32_t Word(const s_Pixel& p, uint8_t alpha) {
    return static_cast<uint32_t>(p.b) | (static_cast<uint32_t>(p.g) << 8) | (static_cast<uint32_t>(p.r) << 16) |
           (static_cast<uint32_t>(alpha) << 24);
}

// The limit is applied before the value is narrowed: 259 becomes 255, where a bare cast would wrap
// to 3.
inline uint8_t Clamp255(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Chooses how ModeSmear lays each colour: Spugnato stores it as it is, Tampone mixes it with the
// pixel on the left, and Olio also reworks that left pixel.
enum class Dab { Tampone, Spugnato, Olio };

// The smear of the mode colours along each row, from P's pixels and lumas.
void ModeSmear(const Run& r, const CSurfaceData& p, int a, Dab kind) {
    // The luma plane covers exactly the region, and the windows below are clipped to the same
    // bounds, so no lookup falls outside it.
    const LumaPlane luma(p, r.left, r.top, r.right, r.bottom);
    // Each row starts its colour afresh and writes only itself: bands of rows,
    // each with its own window.
    ModeWindow inOrder(luma, p, 4 * a * a);
    const bool split = bands::Split(static_cast<long long>(r.width) * r.height);
    r.InBands(r.top, r.bottom, 0, [&](int b0, int b1) {
      // Only a split run allocates here. Otherwise own stays null and the single inOrder window
      // serves the rows.
      std::unique_ptr<ModeWindow> own(split ? new ModeWindow(luma, p, 4 * a * a) : nullptr);
      ModeWindow& mode = own ? *own : inOrder;
      for (int y = b0; y < b1; ++y) {
        // The end row is excluded: with a of 3 and y of 10 the window takes rows 7 to 12. Six rows
        // by six columns make 36 pixels, the 4 * a * a given to the window.
        mode.StartRow(std::max(r.top, y - a), std::min(r.bottom, y + a));
        uint8_t* d = r.D(r.left, y);
        // The first two pixels take the row's first source colour, because the loop starts at the
        // third and the Olio case reads two pixels back.
        const uint32_t first = Load32(p.PixelPtr(r.left, y));
        Store32(d, first);
        Store32(d + 4, first);
        uint32_t mc = first;
        for (int j = r.left + 2; j < r.right; ++j) {
            uint8_t* dj = r.D(j, y);
            // The previous colour goes in as the answer for an empty window. With a of 0 each
            // window is empty, so the row's first colour is used all along.
            mc = mode.Colour(std::max(r.left, j - a), std::min(r.right, j + a), mc);
            switch (kind) {
                case Dab::Spugnato: Store32(dj, mc); break;
                // The left pixel is read after it was written, so colour trails to the right and
                // the row must run left to right. In one channel, 100 on the left and a steady
                // mode of 200 give 150, then 175.
                case Dab::Tampone: Store32(dj, Half(mc) + Half(Load32(dj - 4))); break;
                case Dab::Olio: {
                    Store32(dj, Half(mc) + Half(Load32(dj - 4)));
                    // The pixel two back has already had its rework, so it is final when it is
                    // read here.
                    const uint32_t back2 = Load32(dj - 8);
                    // The left pixel is replaced by a quarter of the new colour and three quarters
                    // of the pixel before it. With 200 and 40 in a channel that is 50 + 10 + 20 =
                    // 80. This must follow the store above, which still needs the old left value.
                    Store32(dj - 4, Quarter(mc) + Quarter(back2) + Half(back2));
                    break;
                }
            }
        }
      }
    });
}

}  // namespace

void Olio(const Run& r) {
    if (r.Thin()) return r.CopySource();
    CSurfaceData p(r.src);
    // The smear looks at rows above and below its own, so the whole of p must be recoloured before
    // it starts. If this pass is stopped, the smear is skipped.
    if (!r.InBands(r.top, r.bottom, 0, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const uint8_t* s = r.S(r.left, y);
                uint8_t* o = p.PixelPtr(r.left, y);
                for (int i = 0; i < r.width; ++i, s += 4, o += 4) {
                    const s_HSV h = CPixelFormatHSV::FromRGB(s[2], s[1], s[0]);
                    // Saturation and brightness are raised and capped at 1: a saturation of 0.5
                    // becomes 0.775, while 0.7 would reach 1.085 and is held at 1.
                    const s_Pixel c =
                        CFilterTemplate::HsvToRgb(h.h, std::min(h.s * 1.55f, 1.0f), std::min(h.v * 1.25f, 1.0f));
                    Store32(o, Word(c, s[3]));
                }
            }
        }))
        return;
    ModeSmear(r, p, r.value[0], Dab::Olio);
}

void Tampone(const Run& r, bool sponge) {
    if (r.Thin()) return r.CopySource();
    // The clone belongs to this function and must outlive the smear, which takes both its window
    // colours and the row starts from it.
    std::unique_ptr<CSurfaceData> p(r.src->Clone());
    ModeSmear(r, *p, r.value[0], sponge ? Dab::Spugnato : Dab::Tampone);
}

void MatitaAcquarello(const Run& r) {
    if (r.Thin()) return r.CopySource();
    const SourceView src(r);
    // a is the colour difference from which a pixel counts as an edge; b is the reach of the
    // colour window on each side.
    const int a = r.value[0];
    const int b = r.value[1];
    std::unique_ptr<CSurfaceData> p(src.s->Clone());
    auto diff = [](const uint8_t* u, const uint8_t* v) {
        return std::abs(u[2] - v[2]) + std::abs(u[1] - v[1]) + std::abs(u[0] - v[0]);
    };
    // Each pixel is compared with its right and lower neighbours, so the last row and column are
    // left out and keep the cloned source colours. Bands can run together because they read only
    // the source and write only p.
    if (!r.InBands(r.top, r.bottom - 1, 0, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const uint8_t* s = src.s->PixelPtr(r.left, y);
                const uint8_t* u = src.s->PixelPtr(r.left, y + 1);
                uint8_t* o = p->PixelPtr(r.left, y);
                for (int i = 0; i < r.width - 1; ++i, s += 4, u += 4, o += 4) {
                    const int dr = diff(s + 4, s);
                    // The step to the right is tried first, and the one below counts only when
                    // this one is under the threshold. The difference sums three channels, so it
                    // runs from 0 to 765.
                    if (dr >= a) {
                        // A stronger edge gives a darker line: a difference of 30 gives 165, and
                        // from 85 upward the line is black.
                        Store32(o, Grey(static_cast<uint32_t>(std::max(0, 255 - 3 * dr))));
                        continue;
                    }
                    const int dd = diff(u, s);
                    Store32(o, dd < a ? kWhite : Grey(static_cast<uint32_t>(std::max(0, 255 - 3 * dd))));
                }
            }
        }))
        return;
    // The lumas come from the edge drawing but the colours from the source, so the drawing must be
    // finished before this plane is built.
    const LumaPlane luma(*p, r.left, r.top, r.right, r.bottom);
    // The colour carried from pixel to pixel answers only for an empty window: none
    // is empty with b of 1 or more, every one (and the colour stays 0) with less.
    ModeWindow inOrder(luma, *src.s, 4 * b * b);
    const bool split = bands::Split(static_cast<long long>(r.width) * r.height);
    r.InBands(r.top, r.bottom, 0, [&](int b0, int b1) {
        std::unique_ptr<ModeWindow> own(split ? new ModeWindow(luma, *src.s, 4 * b * b) : nullptr);
        ModeWindow& mode = own ? *own : inOrder;
        uint32_t mc = 0;
        for (int y = b0; y < b1; ++y) {
            mode.StartRow(std::max(r.top, y - b), std::min(r.bottom, y + b));
            const uint8_t* o = p->PixelPtr(r.left, y);
            uint8_t* d = r.D(r.left, y);
            for (int x = r.left; x < r.right; ++x, o += 4, d += 4) {
                mc = mode.Colour(std::max(r.left, x - b), std::min(r.right, x + b), mc);
                const uint32_t pv = Load32(o);
                // White paper takes the window colour whole, while a line pixel takes the mean of
                // both: 200 and 100 give 150. The mask drops the bit each channel would shift into
                // the one below it, and also clears the top byte.
                Store32(d, pv == kWhite ? mc : ((mc >> 1) & 0x7F7F7F) + ((pv >> 1) & 0x7F7F7F));
            }
        }
    });
}

// Each column runs down on its own (its next start is its own), so threaded the
// columns go in bands of 16.
void TemperaColata(const Run& r) {
    const SourceView src(r);
    const int step = 4 * r.value[0];
    const LumaPlane luma(*src.s, r.left, r.top, r.right, r.bottom);
    // Sized from the surface, indexed by absolute column.
    std::vector<int> next(static_cast<size_t>(r.src->width), 0);
    if (!bands::Split(static_cast<long long>(r.width) * r.height)) {
        for (int y = r.top; y < r.bottom - 2; ++y) {
            if (r.Cancelled(y - r.top, r.height)) return;
            const uint8_t* l = luma.Row(y);
            for (int x = r.left; x < r.right; ++x) {
                if (y < next[x]) continue;
                // Lighter pixels run further: with a value of 10 the step is 40, so luma 200 gives
                // 5 + 4 = 9 rows and luma 0 gives 4.
                int len = l[x] / step + 4;
                // A run that would pass the bottom is cut to end on row bottom - 2. With bottom
                // 100, y 95 and a length of 9, it becomes 4 and covers rows 95 to 98.
                if (y + len >= r.bottom) len = r.bottom - y - 1;
                next[x] += len;
                // The colour at the top of the run is mixed half and half into each pixel below
                // it. Both halves come from the source, so earlier runs do not feed later ones.
                const uint32_t d = Half(Load32(src.s->PixelPtr(x, y)));
                for (int t = 0; t < len; ++t) Store32(r.D(x, y + t), Half(Load32(src.s->PixelPtr(x, y + t))) + d);
            }
        }
        return;
    }
    auto columns = [&](int x0, int x1, int y) {
        // Held here: the pixel stores below could otherwise alias what the lambda holds.
        const uint8_t* l = luma.Row(y);
        // The bands share this array without a lock, since each column's entry is touched only by
        // the band that owns the column.
        int* nx = next.data();
        const CSurfaceData& s = *src.s;
        const int bottom = r.bottom, st = step;
        for (int x = x0; x < x1; ++x) {
            if (y < nx[x]) continue;
            int len = l[x] / st + 4;
            if (y + len >= bottom) len = bottom - y - 1;
            nx[x] += len;
            const uint32_t d = Half(Load32(s.PixelPtr(x, y)));
            for (int t = 0; t < len; ++t) Store32(r.D(x, y + t), Half(Load32(s.PixelPtr(x, y + t))) + d);
        }
    };
    constexpr int kColumns = 16;
    // Rounded up so that a partial block is kept: a width of 50 gives 4 blocks, the last cut to 2
    // columns by the min below.
    const int blocks = (r.width + kColumns - 1) / kColumns;
    if (!bands::Run(r.progress, 0, blocks, 0, blocks, [&](int b0, int b1) {
            const int x0 = r.left + b0 * kColumns, x1 = std::min(r.right, r.left + b1 * kColumns);
            for (int y = r.top; y < r.bottom - 2; ++y) columns(x0, x1, y);
        }))
        r.dst->aborted = 1;
}

void Acquarello(const Run& r) {
    // Seeding from the clock makes the stains differ from run to run. The masks draw from the same
    // sequence before the positions do.
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
    r.CopySource();
    const int density = r.value[0];
    const int size = r.value[1];
    const int maskBytes = 4 * size * size;
    // Eight random masks are made once and reused in turn, which spares drawing fresh noise for
    // each stain.
    std::vector<uint8_t> masks(8 * static_cast<size_t>(maskBytes));
    for (uint8_t& m : masks) m = static_cast<uint8_t>((platform::Rand() % 16) * 16);
    std::vector<int> table(3 * static_cast<size_t>(2 * size + 1));
    const long long w = r.dst->width, h = r.dst->height;
    // The number of tries follows the whole surface, and centres outside the region are discarded,
    // so a small region gets only its share. A surface of 1000 by 800 with density 2 gives 800 * 8
    // = 6400 tries.
    const long long count = (w * h / 1000) * 4 * density;
    const long long total = (static_cast<long long>(r.height) * r.width / 1000) * 4 * density;
    const int shownTotal = static_cast<int>(std::min<long long>(total, 0x7FFFFFFF));
    int m = 0;
    for (long long i = 0; i < count; ++i) {
        if (r.Cancelled(static_cast<int>(std::min<long long>(i, 0x7FFFFFFF)), shownTotal)) return;
        // Positions fall on thousandths of the width, so the result stays below w. On a surface
        // 4000 wide only every fourth column can be a centre.
        const int x = static_cast<int>(w * (platform::Rand() % 1000) / 1000);
        const int y = static_cast<int>(h * (platform::Rand() % 1000) / 1000);
        if (!(r.left < x && x < r.right && r.top < y && y < r.bottom)) continue;
        const int x0 = std::max(0, x - size), x1 = std::min(r.right, x + size);
        const int y0 = std::max(0, y - size), y1 = std::min(r.bottom, y + size);
        // The centre is taken again from the clipped box: with x 3 and size 10 the box is 0 to 13
        // and the centre 6.
        const int cx = x0 + (x1 - x0) / 2, cy = y0 + (y1 - y0) / 2;
        long long sum[3] = {};
        long long n = 0;
        for (int py = y0; py < y1; ++py) {
            // The mean is read from the destination, so a stain picks up the colour of those
            // already laid there. The stains must therefore be laid one after another.
            const uint8_t* d = r.D(x0, py);
            for (int px = x0; px < x1; ++px, d += 4, ++n)
                for (int c = 0; c < 3; ++c) sum[c] += d[c];
        }
        if (n == 0) n = 1;
        for (int k = 0; k <= 2 * size; ++k)
            for (int c = 0; c < 3; ++c) {
                const int avg = static_cast<int>(sum[c] / n);
                // The colour darkens with distance from the centre: with size 10 and a mean of
                // 200, distance 0 gives 200, 5 gives 190 and 20 gives 160.
                table[3 * k + c] = avg - k * avg / (size * size);
            }
        const uint8_t* mask = masks.data() + static_cast<size_t>(m) * maskBytes;
        for (int py = y0; py < y1; ++py) {
            uint8_t* d = r.D(x0, py);
            for (int px = x0; px < x1; ++px, d += 4) {
                // Mask values are multiples of 16 from 0 to 240. The five up to 64 leave a hole
                // and the other eleven let paint through, which gives the stain its grain.
                if (mask[(px - x0) + (py - y0) * size] <= 64) continue;
                const int dx = px - cx, dy = py - cy;
                const int k = std::min(2 * size, static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
                for (int c = 0; c < 3; ++c) d[c] = Clamp255((d[c] + table[3 * k + c]) / 2);
                d[3] = 0;
            }
        }
        // Only a stain that was laid moves on to the next mask; a discarded centre leaves the turn
        // unchanged.
        m = (m + 1) % 8;
    }
}

namespace {

// One colour drop: its centre and the mean colour of the source under it.
struct Drop {
    // The centre must lie far enough inside the region for the whole square to fit, because the
    // columns are not clipped later.
    int x, y;
    int avg[3];
};

// The mean of the source's 2 size x 2 size square at the drop, over one pixel more.
void DropAverage(const CSurfaceData& src, Drop& d, int size) {
    long long sum[3] = {};
    // Starting at 1 makes the mean slightly dark: for size 4, 64 pixels of 200 sum to 12800, and
    // dividing by 65 gives 196.
    long long n = 1;
    for (int py = d.y - size; py < d.y + size; ++py) {
        const uint8_t* s = src.PixelPtr(d.x - size, py);
        for (int px = d.x - size; px < d.x + size; ++px, s += 4, ++n)
            for (int c = 0; c < 3; ++c) sum[c] += s[c];
    }
    for (int c = 0; c < 3; ++c) d.avg[c] = static_cast<int>(sum[c] / n);
}

// Lays a drop on rows y0 ... y1 - 1; ring holds the whole distance of each
// square cell from the centre.
void LayDrop(const Run& r, const Drop& d, int size, const int* bias, const int* ring, int y0, int y1) {
    // Held here: the pixel stores below could otherwise alias the drop.
    const int x = d.x, y = d.y, avg[3] = {d.avg[0], d.avg[1], d.avg[2]};
    const int side = 2 * size;
    CSurfaceData& dst = *r.dst;
    // Only the rows shared by the drop and the band are touched, so a drop crossing several bands
    // is laid in pieces that match one laid whole.
    for (int py = std::max(y - size, y0); py < std::min(y + size, y1); ++py) {
        uint8_t* p = dst.PixelPtr(x - size, py);
        const int* k = ring + static_cast<size_t>(py - (y - size)) * side;
        for (int i = 0; i < side; ++i, p += 4) {
            // Cells at a distance of size or more are left unpainted, which makes the drop round.
            // On white paper a mean of 101 with bias 8 gives (8 + 255 + 101) / 2 = 182; the clamp
            // is for light colours, where the sum can pass 510.
            if (k[i] < size)
                for (int c = 0; c < 3; ++c) p[c] = Clamp255((bias[k[i]] + p[c] + avg[c]) / 2);
            // Alpha is set over the full square, including the corners where no colour is laid.
            p[3] = 255;
        }
    }
}

}  // namespace

// The drops only read the source and mix into the pixels they cover: threaded,
// their centres are drawn first, in order, then each band of rows lays every
// drop reaching it, in list order.
void GoccieColore(const Run& r) {
    const SourceView src(r);
    const bool split = bands::Split(static_cast<long long>(r.width) * r.height);
    if (split)
        bands::Rows(nullptr, r.top, r.bottom, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) r.FillRow(y, kWhiteOpaque);
        });
    else
        for (int y = r.top; y < r.bottom; ++y) r.FillRow(y, kWhiteOpaque);
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
    // This later seed is the one in force, so equal surface sizes and settings draw the same
    // centres on each run.
    platform::Srand(1);
    const int density = r.value[0];
    const int size = r.value[1];
    const int side = 2 * size;
    std::vector<int> bias(static_cast<size_t>(2 * size + 1));
    // The lift is 8 at the centre and falls outward: with size 4, distance 3 gives 8 - 24 / 8 = 5.
    for (int k = 0; k <= 2 * size; ++k) bias[k] = 8 - 8 * k / (2 * size);
    std::vector<int> ring(static_cast<size_t>(side) * side);
    for (int dy = -size; dy < size; ++dy)
        for (int dx = -size; dx < size; ++dx)
            ring[static_cast<size_t>(dy + size) * side + (dx + size)] =
                static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    const long long w = r.dst->width, h = r.dst->height;
    // Even density 0 gives one try for every 200 pixels. A surface of 1000 by 800 with density 2
    // gives 4000 * 5 = 20000.
    const long long count = (w * h / 200) * (2 * density + 1);
    const int shownTotal = static_cast<int>(std::min<long long>(count, 0x7FFFFFFF));
    std::vector<Drop> drops;
    for (long long i = 0; i < count; ++i) {
        if (!split && r.Cancelled(static_cast<int>(std::min<long long>(i, 0x7FFFFFFF)), shownTotal)) return;
        const int x = static_cast<int>(w * (platform::Rand() % 1000) / 1000);
        const int y = static_cast<int>(h * (platform::Rand() % 1000) / 1000);
        // Only drops whose whole square fits are kept. A rejected one has still used its two
        // random numbers, so the later centres do not depend on the region's bounds.
        if (!(r.left + size < x && x < r.right - size && r.top + size < y && y < r.bottom - size)) continue;
        Drop d{x, y, {}};
        if (split) {
            drops.push_back(d);
            continue;
        }
        DropAverage(*src.s, d, size);
        LayDrop(r, d, size, bias.data(), ring.data(), r.top, r.bottom);
    }
    if (!split) return;
    const int n = static_cast<int>(drops.size());
    RowChunks chunks(r.top, r.bottom, 16);
    chunks.File(n, [&](int i, int& lo, int& hi) {
        // The filed range includes both ends, hence the - 1: a drop at y 50 with size 4 covers
        // rows 46 to 53.
        lo = drops[static_cast<size_t>(i)].y - size;
        hi = drops[static_cast<size_t>(i)].y + size - 1;
    });
    // Averages and chunks share one progress scale: the averages take steps 0 to n and the laying
    // goes on from n.
    const int total = n + chunks.Count();
    // Averages may be worked out in any order, but all must be ready before laying begins. The &&
    // ensures this, and it also skips the laying when the first stage is stopped.
    const bool done = bands::Run(r.progress, 0, n, 0, total, [&](int i0, int i1) {
        for (int i = i0; i < i1; ++i) DropAverage(*src.s, drops[static_cast<size_t>(i)], size);
    }) && chunks.Lay(r.progress, n, total, [&](int i, int y0, int y1) {
        LayDrop(r, drops[static_cast<size_t>(i)], size, bias.data(), ring.data(), y0, y1);
    });
    if (!done) r.dst->aborted = 1;
}

}  // namespace art

CFilter_Olio::CFilter_Olio(CProgressBarFilter* progress) : CArtFilter(progress, 102) {}
void CFilter_Olio::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    // The run is built from the arguments and lives only for this statement. An empty region does
    // no work and leaves the destination as it was; the other Apply methods below follow the same
    // pattern.
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::Olio(r);
}

CFilter_MatitaAcquarello::CFilter_MatitaAcquarello(CProgressBarFilter* progress) : CArtFilter(progress, 109) {}
void CFilter_MatitaAcquarello::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::MatitaAcquarello(r);
}

CFilter_Tampone::CFilter_Tampone(CProgressBarFilter* progress) : CArtFilter(progress, 110) {}
void CFilter_Tampone::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::Tampone(r, false);
}

CFilter_Spugnato::CFilter_Spugnato(CProgressBarFilter* progress) : CArtFilter(progress, 111) {}
void CFilter_Spugnato::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    // The same kernel as CFilter_Tampone, with the flag that stores the window colour unmixed.
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::Tampone(r, true);
}

CFilter_TemperaColata::CFilter_TemperaColata(CProgressBarFilter* progress) : CArtFilter(progress, 112) {}
void CFilter_TemperaColata::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::TemperaColata(r);
}

CFilter_Acquarello::CFilter_Acquarello(CProgressBarFilter* progress) : CArtFilter(progress, 121) {}
void CFilter_Acquarello::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::Acquarello(r);
}

CFilter_GoccieColore::CFilter_GoccieColore(CProgressBarFilter* progress) : CArtFilter(progress, 125) {}
void CFilter_GoccieColore::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::GoccieColore(r);
}

// Each name is paired with the factory of the class it spells, so renaming a class calls for a
// look at its string too.
void RegisterPaintSpongeFilters(FilterFactories& f) {
    f.Add("CFilter_Olio", FilterFactories::Plain<CFilter_Olio>);
    f.Add("CFilter_MatitaAcquarello", FilterFactories::Plain<CFilter_MatitaAcquarello>);
    f.Add("CFilter_Tampone", FilterFactories::Plain<CFilter_Tampone>);
    f.Add("CFilter_Spugnato", FilterFactories::Plain<CFilter_Spugnato>);
    f.Add("CFilter_TemperaColata", FilterFactories::Plain<CFilter_TemperaColata>);
    f.Add("CFilter_Acquarello", FilterFactories::Plain<CFilter_Acquarello>);
    f.Add("CFilter_GoccieColore", FilterFactories::Plain<CFilter_GoccieColore>);
}
