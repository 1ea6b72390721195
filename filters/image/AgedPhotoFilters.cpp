// Aged and damaged photographs. 700 and 701 seed the generator with the clock,
// 702 and 704 with 1, so the burnt pictures come out the same every time.
#include "filters/image/AgedPhotoFilters.h"

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

#include "filters/image/PhotoLoops.h"

namespace photo {
namespace {

constexpr double kPi = std::numbers::pi;

// ---- old photograph ---------------------------------------------------------

// The brightness wave along a streak: sin(k pi/32) 0.20000005 + 0.9 in single precision.
std::array<float, 33> WaveTable() {
    // The table covers half a sine period: 0.9 at k = 0, about 1.1 at k = 16 and back to about 0.9
    // at k = 32. A streak therefore darkens at its ends and brightens in the middle of each wave.
    const auto phi = static_cast<float>(kPi / 32);
    const float amplitude = std::bit_cast<float>(0x3E4CCCD0u);  // three steps above 0.2f
    std::array<float, 33> t{};
    for (int k = 0; k <= 32; ++k)
        t[k] = static_cast<float>(std::sin(static_cast<long double>(k) * phi) * amplitude + 0.9L);
    return t;
}

// Sepia: red = grey, green = grey a, blue = grey b, alpha 0.
bool SepiaPass(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, float a, float b) {
    // Each product is worked out once per byte value, so a pixel costs only lookups and two
    // additions. The products stay in extended precision and only their sum is truncated.
    std::array<long double, 256> wr{}, wg{}, wb{};
    std::array<uint8_t, 256> toG{}, toB{};
    for (int i = 0; i < 256; ++i) {
        wr[i] = static_cast<long double>(0.59) * i;
        wg[i] = static_cast<long double>(0.30) * i;
        wb[i] = static_cast<long double>(0.11) * i;
        // With a = 0.945 and b = 0.8505, grey 100 gives green 94 and blue 85.
        toG[i] = static_cast<uint8_t>(static_cast<int>(static_cast<long double>(i) * a));
        toB[i] = static_cast<uint8_t>(static_cast<int>(static_cast<long double>(i) * b));
    }
    const int w = r.Width();
    // Each call touches only its own row, as work split into bands requires. The grey is taken
    // before the pixel is written, so source and destination may be the same surface.
    return colour::ForEachRowInBands(bar, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = 0; x < w; ++x, s += 4, o += 4) {
            const auto g = static_cast<uint8_t>(TruncExtended(wr[s[2]] + wg[s[1]] + wb[s[0]]));
            colour::PutRGB0(o, g, toG[g], toB[g]);
        }
    });
}

// Streaks multiply V of the HSV plane along short lines; false on Esc.
bool StreakPass(CSurfaceData* dst, const CPixelFormatHSV& plane, const Rect& r, CProgressBar* bar, int s) {
    const std::array<float, 33> wave = WaveTable();
    const int w = r.Width(), h = r.Height();
    // One streak for every 14 pixels: a 700 x 500 rectangle gets 25000.
    const int64_t count = static_cast<int64_t>(w) * h / 14;
    const int total = static_cast<int>(std::min<int64_t>(count, INT_MAX));
    for (int i = 0; i < total; ++i) {
        if (bar && bar->Step(i, total) == 1) {
            dst->aborted = 1;
            return false;
        }
        const int x0 = DrawThousandths(w, r.left);
        const int y0 = DrawThousandths(h, r.top);
        // The length runs from s to 3s - 1, so 10 to 29 for s = 10; the loop below includes both
        // ends and visits length + 1 positions.
        const int length = platform::Rand() % (2 * s) + s;
        const auto theta = static_cast<float>(static_cast<long double>(platform::Rand() % 180) * kPi / 180);
        const auto cs = static_cast<float>(std::cos(static_cast<long double>(theta)));
        const auto sn = static_cast<float>(std::sin(static_cast<long double>(theta)));
        // t x cs and V x T[k] are exact in double (a float times a small integer,
        // a float times a float), so double gives the extended result.
        const double dc = cs, ds = sn;
        int k = 0;
        for (int t = 0; t <= length; ++t) {
            // Truncation can give the same pixel twice. At 45 degrees both t = 0 and t = 1 land on
            // the start, which is then multiplied by two successive wave values.
            const int x = static_cast<int>(t * dc) + x0;
            const int y = static_cast<int>(t * ds) + y0;
            // Positions outside the inset rectangle are skipped without advancing k, so the wave
            // resumes where it stopped if the streak comes back in.
            if (x < r.left + 1 || x >= r.right - 2 || y < r.top + 1 || y >= r.bottom - 1) continue;
            float& v = plane.PixelPtr(x, y)[2];
            v = static_cast<float>(static_cast<double>(v) * wave[k]);
            // Wave values above 1 would otherwise push V out of its 0 to 1 range, more so where
            // streaks cross.
            if (v >= 1.0f) v = 1.0f;
            k = (k + 1) % 32;
        }
    }
    return true;
}

// ---- damaged photograph -------------------------------------------------------

constexpr int kDirections[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

// Random-walk scratches that lighten the source toward white; false on Esc.
bool ScratchPass(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int wear) {
    const int w = r.Width(), h = r.Height();
    // One scratch per 1000 pixels; a rectangle with fewer gets none.
    const int total = static_cast<int>(static_cast<int64_t>(w) * h / 1000);
    // The sign of e carries over from one scratch to the next while b starts afresh, so a scratch
    // may begin by getting brighter or darker.
    float e = 0.05f;
    for (int i = 0; i < total; ++i) {
        if (bar && bar->Step(i, total) == 1) {
            dst->aborted = 1;
            return false;
        }
        int x = DrawThousandths(w, r.left);
        int y = DrawThousandths(h, r.top);
        // From 4 * wear to 34 * wear - 1 segments: 12 to 101 for wear 3.
        const int segments = platform::Rand() % (30 * wear) + 4 * wear;
        float b = 0.666f;
        for (int n = 0; n < segments; ++n) {
            const int d = platform::Rand() % 8;
            const int len = platform::Rand() % 4 + 2;
            // A segment takes one step in a random direction and then runs 2 to 5 pixels to the
            // right.
            x += kDirections[d][0];
            y += kDirections[d][1];
            // y stays fixed during a segment, so its row is tested once.
            const bool rowInside = y >= r.top + 1 && y < r.bottom - 1;
            const long double light = 255.0L * b;
            for (int k = 0; k < len; ++k) {
                // x advances even where nothing is drawn, so a scratch can leave the rectangle and
                // return.
                ++x;
                if (!rowInside || x < r.left + 1 || x >= r.right - 1) continue;
                const uint8_t* s = src->PixelPtr(x, y);
                uint8_t* o = dst->PixelPtr(x, y);
                // Averages the untouched source with the light, so crossing scratches replace each
                // other instead of adding up. A source value of 100 with b = 0.666 gives (100 +
                // 169.83) / 2, truncated to 134.
                for (int c = 0; c < 3; ++c) o[c] = colour::TruncByte((s[c] + light) * 0.5f);
            }
            // The turn comes one step after a limit is passed, so b swings between about 0.616 and
            // 1.016.
            if (b > 1.0f || b < 0.666f) e = -e;
            b = static_cast<float>(static_cast<long double>(b) + e);
        }
    }
    return true;
}

// ---- burn spots -------------------------------------------------------------

// The spot of radius g as tables: the distance of every square position from
// the centre, and per distance the three colour factors as byte maps.
struct SpotShape {
    int g = 0;
    std::vector<int> distance;                  // (2g)^2, rows first
    std::vector<std::array<uint8_t, 256>> red, green, blue;  // per distance < g

    explicit SpotShape(int radius) : g(radius) {
        const int side = 2 * g;
        distance.resize(static_cast<size_t>(side) * side);
        // Offsets run from -g to g - 1, so the square has an even side and its centre lies at row
        // g, column g. Distances are truncated to whole numbers to index the colour maps.
        for (int dy = -g; dy < g; ++dy)
            for (int dx = -g; dx < g; ++dx)
                distance[static_cast<size_t>(dy + g) * side + (dx + g)] =
                    static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        // The angle goes from 45 degrees at the centre to just under 90 at the rim, so the factor
        // rises from 0.707 to nearly 1 and the spot fades outward. At the centre a value of 200
        // becomes 142 in red, 134 in green and 130 in blue, which tints the burn warm.
        const auto step = static_cast<float>((kPi / 4) / g);
        red.resize(g);
        green.resize(g);
        blue.resize(g);
        for (int d = 0; d < g; ++d) {
            const auto sd = static_cast<float>(std::sin(static_cast<long double>(d) * step + kPi / 4));
            for (int v = 0; v < 256; ++v) {
                red[d][v] = colour::TruncByte(static_cast<long double>(sd) * 1.005f * v);
                green[d][v] = colour::TruncByte(static_cast<long double>(sd) * 0.95f * v);
                blue[d][v] = colour::TruncByte(static_cast<long double>(sd) * 0.925f * v);
            }
        }
    }

    // Darkens the disc around (cx, cy) in place; the whole square gets alpha 0.
    void Burn(CSurfaceData* dst, int cx, int cy) const {
        // Nothing is checked here: the square from cx - g to cx + g - 1, and likewise in y, must
        // lie inside the surface. The accept tests of the callers see to that. Since the pixels
        // are changed in place, overlapping spots darken further.
        const int side = 2 * g;
        for (int y = cy - g; y < cy + g; ++y) {
            uint8_t* p = dst->PixelPtr(cx - g, y);
            const int* dist = &distance[static_cast<size_t>(y - cy + g) * side];
            for (int i = 0; i < side; ++i, p += 4) {
                const int d = dist[i];
                if (d < g) {
                    p[0] = blue[d][p[0]];
                    p[1] = green[d][p[1]];
                    p[2] = red[d][p[2]];
                }
                p[3] = 0;
            }
        }
    }
};

// Tries spots at centres drawn over the whole surface; accept(cx, cy) decides
// which centres burn. False on Esc.
template <class Accept>
bool BurnPass(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int density, int g,
              int pixelsPerTry, Accept&& accept) {
    // The copy comes first because Burn reads and darkens what is already in the destination.
    CopyRect(src, dst, r);
    platform::Srand(1);
    const SpotShape spot(g);
    // The division comes before the multiplication, so tries grow in whole steps of density. 500 x
    // 400 pixels with 1250 per try and density 4 make 160 * 4 = 640; fewer than 1250 pixels make
    // none.
    const int64_t tries = static_cast<int64_t>(r.Height()) * r.Width() / pixelsPerTry * density;
    const int total = static_cast<int>(std::min<int64_t>(tries, INT_MAX));
    const int W = src->width, H = src->height;
    for (int i = 0; i < total; ++i) {
        if (bar && bar->Step(i, total) == 1) {
            dst->aborted = 1;
            return false;
        }
        // Both coordinates are drawn on every try, accepted or not, and x before y. Changing the
        // order or skipping a draw would shift the random sequence and alter the whole picture.
        // Centres span the surface, not the rectangle, so with a small rectangle many tries miss.
        const int cx = DrawThousandths(W, 0);
        const int cy = DrawThousandths(H, 0);
        if (accept(cx, cy)) spot.Burn(dst, cx, cy);
    }
    return true;
}

}  // namespace
}  // namespace photo

using photo::Rect;
using photo::Slider;

CFilter_FotografiaAntica::CFilter_FotografiaAntica(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 700;
    // The limits are repeated in the Slider calls of Apply; change both together.
    AddSlider("__STATOUSURA__", 0, 5, 40, 10);
    AddSlider("__COLORE__", 1, 0, 40, 10);
}

void CFilter_FotografiaAntica::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    const int length = Slider(params, 0, 5, 40);
    const int tone = Slider(params, 1, 0, 40);
    // Tone 0 to 40 takes a from 0.995 down to 0.795, so a higher tone means a deeper yellow; the
    // default of 10 gives 0.945.
    const auto a = static_cast<float>(static_cast<long double>(0.995f) - static_cast<long double>(tone) * 0.005f);
    const auto b = static_cast<float>(static_cast<long double>(a) * 0.9f);
    if (!photo::SepiaPass(src, dst, r, progress, a, b)) return;

    // Without an HSV object the picture stays plain sepia.
    CPixelFormatHSV* plane = dst->hsv.get();
    if (!plane) return;
    // Remembers whether the plane was there before, so that only one created here is released at
    // the end.
    const bool made = !plane->HasPlane();
    if (!plane->Create()) {
        dst->aborted = 1;
        return;
    }
    // Must follow the sepia pass, because the streaks work on the toned picture in the
    // destination.
    plane->FromSurface(r.left, r.top, r.right, r.bottom);
    photo::SeedFromClock();
    // After Esc the plane is not written back, so the destination keeps the sepia without half the
    // streaks; the release below still happens.
    if (photo::StreakPass(dst, *plane, r, progress, length)) plane->ToSurface(r.left, r.top, r.right, r.bottom);
    if (made) plane->Release();
}

CFilter_FotografiaRovinata::CFilter_FotografiaRovinata(CProgressBarFilter* progress, CFilterTemplate* nagao)
    : CFilterTemplate(progress), nagao_(nagao) {
    SetVersion("01.05.00");
    option.id = 701;
    AddSlider("__STATOUSURA__", 0, 3, 30, 3);
}

void CFilter_FotografiaRovinata::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    // ScratchPass needs the original pixels while the destination is being overwritten, so the
    // source is secured before the first write.
    photo::SourceKeeper source;
    if (!source.Keep(src, dst)) return;
    // Scratches write only the pixels they cross; the rest of the picture comes from this copy.
    photo::CopyRect(src, dst, r);
    photo::SeedFromClock();
    if (!photo::ScratchPass(source.source, dst, r, progress, Slider(params, 0, 3, 30))) return;
    // Runs last and in place, so the inner filter also works on the scratches. The pointer may be
    // null, which leaves the scratched picture as the result.
    if (nagao_) photo::RunInner(nagao_, dst, dst, params, r);
}

CFilter_FotografiaBruciata::CFilter_FotografiaBruciata(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 702;
    AddSlider("__DENSITA__", 0, 1, 20, 4);
    AddSlider("__DIMENSIONE__", 1, 4, 30, 12);
}

void CFilter_FotografiaBruciata::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    const int g = Slider(params, 1, 4, 30);
    // The strict comparisons below keep a spot's square inside the rectangle. For columns 0 to 99
    // and g = 12, centres run from 13 to 87 and the squares cover columns 1 to 98. A rectangle no
    // wider or higher than 2g + 1 accepts no centre and stays a plain copy.
    const int lx = r.left + g, ly = r.top + g, hx = r.right - g, hy = r.bottom - g;
    photo::BurnPass(src, dst, r, progress, Slider(params, 0, 1, 20), g, 1250,
                    [&](int cx, int cy) { return lx < cx && cx < hx && ly < cy && cy < hy; });
}

CFilter_FotografiaBordiBruciati::CFilter_FotografiaBordiBruciati(CProgressBarFilter* progress)
    : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 704;
    AddSlider("__DENSITA__", 0, 1, 20, 4);
    AddSlider("__DIMENSIONE__", 1, 4, 30, 12);
}

void CFilter_FotografiaBordiBruciati::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params,
                                            int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    const int g = Slider(params, 1, 4, 30);
    const int lx = r.left + g, ly = r.top + g, hx = r.right - g, hy = r.bottom - g;
    // All four bands take their depth from the width. They start at the inset region, not at the
    // rectangle's edge: with left 0, width 500 and g = 12 the left band holds centres 13 to 61.
    const int e = r.Width() / 10;
    // Inside the inner region and in at least one of the four edge bands.
    photo::BurnPass(src, dst, r, progress, Slider(params, 0, 1, 20), g, 100, [&](int cx, int cy) {
        // This test keeps Burn within bounds and must stay ahead of the band test, which alone
        // would accept centres too close to the edge.
        if (!(lx < cx && cx < hx && ly < cy && cy < hy)) return false;
        return cx < lx + e || cx > hx - e || cy < ly + e || cy > hy - e;
    });
}

void RegisterAgedPhotoFilters(FilterFactories& f) {
    f.Add("CFilter_FotografiaAntica", &FilterFactories::Plain<CFilter_FotografiaAntica>);
    // Has its own maker because the constructor takes an inner filter besides the progress object.
    f.Add("CFilter_FotografiaRovinata", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_FotografiaRovinata>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_FotografiaBruciata", &FilterFactories::Plain<CFilter_FotografiaBruciata>);
    f.Add("CFilter_FotografiaBordiBruciati", &FilterFactories::Plain<CFilter_FotografiaBordiBruciati>);
}
