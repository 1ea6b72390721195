// Marker, ink and chalk filters of 2008: soft round dabs, dab trails, ink lines
// and banded strokes on white paper, clipped to the whole surface.
#include "filters/art/MarkerInk.h"

#include "filters/art/ArtKernels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "filters/art/RowChunks.h"
#include "platform/Random.h"

namespace art {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// What every filter of this family works with: the luma of the whole surface
// (lines and bands run outside the rectangle) and white opaque paper.
struct Paper {
    // The luma plane is built in the initialiser list, before the body fills the destination with
    // white. When source and destination are the same surface, this order is what saves the
    // picture's luma from the fill.
    const Run& r;
    LumaPlane luma;
    int w, h;
    explicit Paper(const Run& run)
        : r(run), luma(*run.src, 0, 0, run.src->width, run.src->height), w(run.dst->width), h(run.dst->height) {
        r.dst->Fill(255, 255, 255, 255);
    }
    // There is no range check, so callers test Inside first or pass a pixel of the rectangle.
    int L(int x, int y) const { return luma.Row(y)[x]; }
    bool Inside(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h; }
    // Compares all four bytes with white. Blend leaves alpha alone, so a pixel counts as touched
    // once a colour channel has changed.
    bool Untouched(int x, int y) const { return Load32(r.D(x, y)) == kWhiteOpaque; }
};

inline uint8_t Mix(float c, float u, uint8_t old, float v) {
    // The sum is cut down to a whole number before clamping: colour 0 at weight 0.25 over 255 at
    // 0.75 gives 191.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(c * u + static_cast<float>(old) * v), 0, 255));
}
inline void Blend(uint8_t* p, uint32_t colour, float u, float v) {
    p[0] = Mix(static_cast<float>(colour & 0xFF), u, p[0], v);
    p[1] = Mix(static_cast<float>((colour >> 8) & 0xFF), u, p[1], v);
    p[2] = Mix(static_cast<float>((colour >> 16) & 0xFF), u, p[2], v);
}

// Radius form: the weight falls from `strength` at the centre to 0 at the radius.
// Only rows b0 ... b1 - 1 are drawn.
void DrawDabRadius(CSurfaceData& s, int x, int y, int radius, uint32_t colour, float strength, int b0 = 0,
                   int b1 = INT_MAX) {
    // Callers may compute a radius of 0; leaving here also avoids the division below.
    if (radius <= 0) return;
    const float fall = strength / static_cast<float>(radius);
    // The weight depends only on the distance to the centre, so a dab drawn in several row bands
    // gives the same pixels as one drawn whole.
    for (int row = std::max({0, y - radius, b0}); row < std::min({s.height, y + radius, b1}); ++row) {
        uint8_t* p = s.PixelPtr(std::max(0, x - radius), row);
        for (int col = std::max(0, x - radius); col < std::min(s.width, x + radius); ++col, p += 4) {
            const float d = std::sqrt(static_cast<float>((x - col) * (x - col) + (y - row) * (y - row)));
            // With strength 0.75 and radius 10, the weight is 0.45 at distance 4. The square's
            // corners lie beyond the radius, where the weight is held at 0 and the pixel keeps its
            // value.
            const float w = std::max(0.0f, strength - fall * d);
            Blend(p, colour, w, 1.0f - w);
        }
    }
}

// Diameter form; the weight is held to 1 so that no channel wraps.
void DrawDabDiameter(CSurfaceData& s, int x, int y, int diameter, uint32_t colour, float strength, int b0 = 0,
                     int b1 = INT_MAX) {
    if (diameter <= 0) return;
    const int half = diameter / 2;
    const float fall = strength / static_cast<float>(diameter);
    // Counting from y - half covers exactly `diameter` rows, odd sizes included: 5 gives y - 2 to
    // y + 2.
    for (int row = std::max({0, y - half, b0}); row < std::min({s.height, y - half + diameter, b1}); ++row) {
        uint8_t* p = s.PixelPtr(std::max(0, x - half), row);
        for (int col = std::max(0, x - half); col < std::min(s.width, x - half + diameter); ++col, p += 4) {
            const float d = std::sqrt(static_cast<float>((x - col) * (x - col) + (y - row) * (y - row)));
            // `strength` is the weight at distance half, not at the centre. For diameter 10 and
            // strength 0.8 it is 1.2 at the centre, held to 1, then 0.8 at distance 5 and about
            // 0.63 in the farthest corner, so the dab looks nearly square.
            const float w = std::min(1.0f, std::max(0.0f, strength - fall * (d - static_cast<float>(half))));
            Blend(p, colour, w, 1.0f - w);
        }
    }
}

// The horizontal difference is the first argument, so the angle is measured from the gy axis. A
// zero gy becomes a tiny positive number: gx 5 with gy 0 gives just under a quarter turn.
inline float EdgeAngle(const LumaEdge& e) {
    const double g = e.gy == 0 ? 0.00001 : static_cast<double>(e.gy);
    return static_cast<float>(std::atan2(static_cast<double>(e.gx), g));
}

// True once the band's centre at step i lies so far outside the surface, moving
// away, that no later step can reach it.
inline bool Gone(float cx, float cy, float c, float s, float reach, const Paper& p) {
    // Direction matters as well as position: a centre left of the surface counts as gone only if
    // it is not moving right. The callers' reach exceeds half the band's width, so no pixel of the
    // band is lost by stopping.
    return (cx < -reach && c <= 0) || (cx > p.w + reach && c >= 0) || (cy < -reach && s <= 0) ||
           (cy > p.h + reach && s >= 0);
}

// One cross-section of a band at step i; answers false when the chalk's class test stops it.
bool CrossSection(const Paper& p, int x0, int y0, int i, float c, float s, float c2, float s2, int width,
                  uint32_t colour, float u, float v, int divisor, int k0, bool classTest, int& px, int& py,
                  bool& havePrev) {
    // Halving drops the remainder and the upper end is excluded: width 5 draws j = -2 to 1, and
    // width 1 draws nothing.
    for (int j = -(width / 2); j < width / 2; ++j) {
        const int x = static_cast<int>(static_cast<float>(i) * c + static_cast<float>(x0) + static_cast<float>(j) * c2);
        const int y = static_cast<int>(static_cast<float>(i) * s + static_cast<float>(y0) + static_cast<float>(j) * s2);
        // Neighbouring points often truncate to the same pixel, and blending it twice would darken
        // it. px, py and havePrev belong to the caller, so the check also spans the step from one
        // cross-section to the next.
        const bool same = havePrev && x == px && y == py;
        havePrev = true;
        px = x;
        py = y;
        if (same || !p.Inside(x, y)) continue;
        Blend(p.r.D(x, y), colour, u, v);
        // Tested on the centre point after it is painted, so the first pixel of another class
        // still gets colour and the rest of that section is left out. With divisor 32, luma 100 is
        // class 3 and luma 130 is class 4, which stops the band.
        if (classTest && j == 0 && p.L(x, y) / divisor != k0) return false;
    }
    return true;
}

void ChalkBand(const Paper& p, int x0, int y0, float angle, int steps, int width, uint32_t colour, int divisor) {
    if (width / 2 == 0) return;  // an empty cross-section draws nothing and never stops early
    if (divisor == 0) divisor = 1;
    const float c = std::cos(angle), s = std::sin(angle);
    const float c2 = std::cos(angle + kPi / 2), s2 = std::sin(angle + kPi / 2);
    // The start must lie on the surface, as its luma is read without a check.
    const int k0 = p.L(x0, y0) / divisor;
    float u = 0.6f, v = 0.4f;
    // Over the full number of steps the colour's weight climbs from 0.6 to 0.96 while the old
    // pixel's falls from 0.4 to 0.04; their sum stays at 1.
    const float eps = 0.36f / static_cast<float>(steps);
    int px = 0, py = 0;
    bool havePrev = false;
    const float reach = static_cast<float>(width) + 2.0f;
    for (int i = 0; i < steps; ++i) {
        // Saves walking the remaining steps, which could not draw. Callers pass the rectangle's
        // right edge as the step count, often far more than the band needs.
        if (Gone(static_cast<float>(i) * c + x0, static_cast<float>(i) * s + y0, c, s, reach, p)) return;
        u += eps;
        v -= eps;
        if (!CrossSection(p, x0, y0, i, c, s, c2, s2, width, colour, u, v, divisor, k0, true, px, py, havePrev)) return;
    }
}

void FeltBand(const Paper& p, int x0, int y0, float angle, int steps, int width, uint32_t colour, int divisor) {
    if (divisor == 0) divisor = 1;
    // The divisor lies between 10 and steps + 9, so the weight changes by at most 0.05 a step.
    // `steps` must be above 0 for the remainder to be defined.
    float eps = 0.5f / static_cast<float>(platform::Rand() % steps + 10);
    if (width / 2 == 0) return;  // nothing to draw: the draw above keeps the sequence
    const float c = std::cos(angle), s = std::sin(angle);
    const float c2 = std::cos(angle + kPi / 2), s2 = std::sin(angle + kPi / 2);
    const int k0 = p.L(x0, y0) / divisor;
    float u = 0.3f, v = 0.7f;
    int px = 0, py = 0;
    bool havePrev = false;
    const float reach = static_cast<float>(width) + 2.0f;
    for (int i = 0; i < steps; ++i) {
        const float fx = static_cast<float>(i) * c + x0, fy = static_cast<float>(i) * s + y0;
        if (Gone(fx, fy, c, s, reach, p)) return;
        u += eps;
        v -= eps;
        // The weight swings instead of growing steadily: it starts at 0.3, climbs past 0.9, turns
        // back and turns again below 0.1. This gives the band its lighter and darker stretches.
        if (u > 0.9f || u < 0.1f) eps = -eps;
        CrossSection(p, x0, y0, i, c, s, c2, s2, width, colour, u, v, divisor, k0, false, px, py, havePrev);
        // Unlike the chalk band, the class is tested after the whole section is drawn, so the last
        // section is complete. A centre outside the surface does not stop the band, and bands with
        // fewer steps than their width skip the test.
        if (steps >= width) {
            const int x = static_cast<int>(fx), y = static_cast<int>(fy);
            if (p.Inside(x, y) && p.L(x, y) / divisor != k0) return;
        }
    }
}

// A trail of fading dabs that picks up the colour under it after each change of
// luma; k is its draw, the dabs' gap after each change. Only rows b0 ... b1 - 1 are drawn.
struct Trail {
    int x0, y0;
    float angle;
    int length, k;
};
void LayTrail(const Paper& p, const Trail& t, int radius, int b0 = 0, int b1 = INT_MAX) {
    const int x0 = t.x0, y0 = t.y0, length = t.length, k = t.k;
    const float c = std::cos(t.angle), s = std::sin(t.angle);
    float sigma = 0.5f;
    // The dab strength falls evenly from 0.5 towards 0.01 along the trail, also over steps that
    // draw nothing.
    const float delta = (0.5f - 0.01f) / static_cast<float>(length);
    uint32_t colour = Load32(p.r.S(x0, y0));
    int l0 = p.L(x0, y0);
    // Dabs start once the counter is below 0. With k = 3 the first can fall at step 4, and after a
    // change of luma the next is again four steps later.
    int n = k;
    int px = 0, py = 0;
    bool havePrev = false;
    for (int i = 0; i < length; ++i) {
        const int x = static_cast<int>(static_cast<float>(i) * c + static_cast<float>(x0));
        const int y = static_cast<int>(static_cast<float>(i) * s + static_cast<float>(y0));
        // Outside the surface nothing is drawn, but the walk goes on, so a trail may leave and
        // come back.
        if (n < 0 && p.Inside(x, y) && !(havePrev && x == px && y == py)) {
            DrawDabRadius(*p.r.dst, x, y, radius, colour, sigma, b0, b1);
            // The colour is changed after the dab is laid, so the dab on the boundary still has
            // the old one. None of this depends on b0 and b1: bands that repeat the same trail
            // reach the same colours and gaps.
            if (p.L(x, y) != l0) {
                l0 = p.L(x, y);
                colour = Load32(p.r.S(x, y));
                n = k;
            }
        }
        havePrev = true;
        px = x;
        py = y;
        --n;
        sigma -= delta;
    }
}

// The random draw is made here and not in LayTrail, which may run several times for one trail and
// on several threads. A length below 4 would give a remainder by 0, hence the floor of 1.
inline Trail DrawTrail(int x0, int y0, float angle, int length) {
    return {x0, y0, angle, length, platform::Rand() % std::max(1, length / 4)};
}

// Rows y0 ... y1 - 1 of the working rectangle's inside whose marks, reaching
// `above` rows up and `below` rows down, can touch rows b0 ... b1 - 1.
inline void OriginRows(const Run& r, int b0, int b1, int above, int below, int& y0, int& y1) {
    // The range stays one row inside the rectangle because the edge tests read the rows above and
    // below. For rows 32..63 and a reach of 5 each way, origins 27..68 are visited. If y0 is not
    // below y1, the callers' loops simply do not run.
    y0 = std::max(r.top + 1, b0 - below);
    y1 = std::min(r.bottom - 1, b1 + above);
}

// Colour totals and the pixel count of one class. A count of 0 means no mean exists, so callers
// test n before dividing.
struct Sums {
    long long r = 0, g = 0, b = 0, n = 0;
};

// The source's colour sums over the rectangle by the class of each pixel's luma
// (luma / divisor, below `classes`). Threaded, bands of rows sum apart and are
// added after: whole numbers give the same sums in any order. False on Esc.
bool SumByClass(const Paper& p, int divisor, int classes, Sums* sums) {
    const Run& r = p.r;
    auto rows = [&](int y0, int y1, Sums* into) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = r.S(r.left, y);
            for (int x = r.left; x < r.right; ++x, s += 4) {
                // `divisor` must be large enough to keep the class below `classes`: with divisor
                // 1, luma 255 needs 256 slots.
                Sums& c = into[p.L(x, y) / divisor];
                c.b += s[0], c.g += s[1], c.r += s[2], ++c.n;
            }
        }
    };
    if (!bands::Split(static_cast<long long>(r.width) * r.height)) {
        for (int y = r.top; y < r.bottom; ++y) {
            if (r.Cancelled(y - r.top, r.height)) return false;
            rows(y, y + 1, sums);
        }
        return true;
    }
    constexpr int kRows = 64;
    // Rounded up so that a short last chunk has its own slots: 130 rows make 3 chunks.
    const int chunks = (r.height + kRows - 1) / kRows;
    // Each chunk adds into its own group of `classes` slots, so threads share no counter and need
    // no lock.
    std::vector<Sums> part(static_cast<size_t>(chunks) * classes);
    if (!InRowChunks(r.progress, r.top, r.bottom, kRows, [&](int y0, int y1) {
            rows(y0, y1, part.data() + static_cast<size_t>((y0 - r.top) / kRows) * classes);
        })) {
        // A stopped run leaves the caller's sums untouched, because the parts are added up only
        // after all chunks are done.
        r.dst->aborted = 1;
        return false;
    }
    for (int c = 0; c < chunks; ++c)
        for (int k = 0; k < classes; ++k) {
            const Sums& e = part[static_cast<size_t>(c) * classes + k];
            sums[k].r += e.r, sums[k].g += e.g, sums[k].b += e.b, sums[k].n += e.n;
        }
    return true;
}

}  // namespace

void GessoGraffiato2008(const Run& r) {
    // Built before the test for an empty rectangle, since its constructor is what whitens the
    // destination.
    const Paper p(r);
    if (r.Empty()) return;
    const int q = r.value[0];
    // With q = 32 there are 9 classes, of which luma 255 reaches number 7. q has to be from 1 to
    // 256: zero cannot divide, and a larger one would leave no a[1] for delta.
    const int classes = 256 / q + 1;
    std::vector<float> a(classes);
    // Spreads the classes over half a turn, so areas of different brightness are hatched in
    // different directions.
    for (int k = 0; k < classes; ++k) a[k] = static_cast<float>(k) * kPi / static_cast<float>(classes);
    const float delta = a[1] - a[0];
    Sums sums[257];
    if (!SumByClass(p, q, 257, sums)) return;
    uint32_t colour[257] = {};
    // Classes without pixels keep colour 0. The loop below never looks them up, because each pixel
    // it visits was counted in its own class.
    for (int k = 0; k < classes; ++k)
        if (sums[k].n)
            colour[k] = static_cast<uint32_t>(sums[k].b / sums[k].n) | static_cast<uint32_t>(sums[k].g / sums[k].n) << 8 |
                        static_cast<uint32_t>(sums[k].r / sums[k].n) << 16;
    for (int y = r.top; y < r.bottom; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        for (int x = r.left; x < r.right; ++x) {
            const int k = p.L(x, y) / q;
            // Drawn for painted pixels too, so the random sequence does not depend on how far
            // earlier bands reached. The angle moves by between a hundredth of delta and the whole
            // of it.
            const float angle = a[k] + delta / static_cast<float>(platform::Rand() % 100 + 1);
            // Bands start only from paper that is still white, so the result depends on the scan
            // order: each band decides which later pixels start one.
            if (p.Untouched(x, y)) ChalkBand(p, x, y, angle, r.right, r.value[1], colour[k], q);
        }
    }
}

// The trails only read the source and mix into the paper: threaded (and not in
// place, where the colours would be read back from the paper), they are drawn
// first, in order, then laid in bands of rows, each clipped to its rows.
void PennarelloCera2008(const Run& r) {
    const Paper p(r);
    const int t = 3 * r.value[0];
    const int shortest = 2 * r.value[1] + 2, longest = 8 * r.value[1];
    const int radius = r.value[2];
    const bool split = r.src != r.dst && bands::Split(static_cast<long long>(r.width) * r.height);
    std::vector<Trail> trails;
    // Counts edge pixels between pairs of trails. With a value of 2, the fourth edge pixel gets
    // the first pair and every third one after it the next.
    int n = r.value[3];
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        for (int x = r.left + 1; x < r.right - 1; ++x) {
            const LumaEdge e = LumaGradient(p.luma, x, y);
            if (e.m <= t) continue;
            if (n < 0) {
                // The upper limit is applied last. With value[1] = 5 the length is kept between 12
                // and 40. Pixels get here only with e.m above the threshold.
                const int length = std::min(std::max(platform::Rand() % e.m, shortest), longest);
                const float theta = EdgeAngle(e);
                // Two trails leave the pixel in opposite directions, a quarter turn either side of
                // the edge angle. Each makes its own draw after the shared length, in this order.
                for (const double turn : {1.5707963267948966, -1.5707963267948966}) {
                    const Trail trail = DrawTrail(x, y, static_cast<float>(theta + turn), length);
                    if (split)
                        trails.push_back(trail);
                    else
                        LayTrail(p, trail, radius);
                }
                n = r.value[3];
            }
            --n;
        }
    }
    if (!split) return;
    RowChunks chunks(0, p.h, 32);
    // Sine is at most 1 in size, so a trail strays no more than `length` rows from its start; the
    // radius and one spare row are added. The span may be too wide but must not be too narrow, or
    // a band would miss dabs.
    chunks.File(static_cast<int>(trails.size()), [&](int i, int& lo, int& hi) {
        const Trail& k = trails[static_cast<size_t>(i)];
        lo = k.y0 - k.length - radius - 1;
        hi = k.y0 + k.length + radius + 1;
    });
    if (!chunks.Lay(r.progress, 0, chunks.Count(), [&](int i, int b0, int b1) {
            LayTrail(p, trails[static_cast<size_t>(i)], radius, b0, b1);
        }))
        r.dst->aborted = 1;
}

void China2008(const Run& r) {
    const Paper p(r);
    if (r.Empty()) return;
    const int t = 3 * r.value[0];
    const int limit = r.value[2];
    const uint32_t ink = 0x111111;
    // A full turn as a float, so the cosine is about 1 and the sine tiny but not exactly 0. The
    // lines are in effect horizontal; the threaded part still allows for drift.
    const float angle = 6.2831855f;
    const float c = std::cos(angle), s = std::sin(angle);
    // The line of `row`, writing only rows b0 ... b1 - 1; its state follows the luma alone.
    auto line = [&](int row, int b0, int b1) {
        bool flag = false;
        int px = 0, py = 0;
        bool havePrev = false;
        // Runs across the whole width of the source, so ink also appears left and right of the
        // rectangle.
        for (int i = 0; i < r.src->width; ++i) {
            const int x = static_cast<int>(static_cast<float>(i) * c);
            const int y = static_cast<int>(static_cast<float>(i) * s + static_cast<float>(row));
            const bool same = havePrev && x == px && y == py;
            havePrev = true;
            px = x;
            py = y;
            if (same || !p.Inside(x, y)) continue;
            // A limit of 4 makes luma below 64 dark.
            const bool dark = p.L(x, y) / 16 < limit;
            if (y >= b0 && y < b1) {
                uint8_t* d = r.D(x, y);
                // Dark pixels become solid ink. The first lighter pixel after a dark run gets one
                // fifth ink, which softens the run's right end.
                if (dark)
                    d[0] = d[1] = d[2] = 0x11;
                else if (flag)
                    Blend(d, ink, 0.2f, 0.8f);
            }
            // Kept outside the row test so that the flag moves on the same way in every band,
            // including those that do not write this pixel.
            if (dark)
                flag = true;
            else if (flag)
                flag = false;
        }
    };
    const double root2 = std::sqrt(2.0);
    auto dabs = [&](int y, int b0, int b1) {
        const uint8_t* u = p.luma.Row(y - 1);
        const uint8_t* m = p.luma.Row(y);
        const uint8_t* l = p.luma.Row(y + 1);
        for (int x = r.left + 1; x < r.right - 1; ++x) {
            // Differences between the rows above and below and, next, between right and left, with
            // the middle neighbour weighted by root 2. A flat area gives about 0 in both, so no
            // dab is drawn there.
            const double g1 = root2 * u[x] + u[x + 1] + u[x - 1] - root2 * l[x] - l[x + 1] - l[x - 1];
            const int g2 = static_cast<int>(root2 * m[x + 1] + u[x + 1] + l[x + 1] - u[x - 1] - root2 * m[x - 1] - l[x - 1]);
            const int mag = static_cast<int>(std::sqrt(static_cast<double>(g2) * g2 + g1 * g1));
            if (mag > t) DrawDabDiameter(*r.dst, x, y, r.value[1], ink, 0.8f, b0, b1);
        }
    };
    if (!bands::Split(static_cast<long long>(r.width) * r.height)) {
        for (int row = r.top; row < r.bottom; ++row) {
            if (r.Cancelled(row - r.top, r.height)) return;
            line(row, INT_MIN, INT_MAX);
        }
        // Starts after all lines are done, because the dabs are mixed over them; the threaded
        // branch keeps this order with two separate passes.
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            if (r.Cancelled(y - r.top, r.height)) return;
            dabs(y, INT_MIN, INT_MAX);
        }
        return;
    }
    // Threaded: each band of rows runs every line and dab reaching it, in order,
    // clipped to its rows. A line drifts at most `drift` rows from its own.
    const int drift = static_cast<int>(std::fabs(s) * static_cast<float>(r.src->width)) + 2;
    const bool lines = InRowChunks(r.progress, 0, p.h, 32, [&](int b0, int b1) {
        for (int row = std::max(r.top, b0 - drift); row < std::min(r.bottom, b1 + drift); ++row) line(row, b0, b1);
    });
    const int diameter = r.value[1], half = diameter / 2;
    // The first test keeps the dabs from starting when the line pass was stopped.
    if (!lines || !InRowChunks(r.progress, 0, p.h, 32, [&](int b0, int b1) {
            int y0, y1;
            // A dab covers `half` rows above its centre and the remaining rows from the centre
            // down, matching DrawDabDiameter for odd sizes.
            OriginRows(r, b0, b1, half, diameter - half, y0, y1);
            for (int y = y0; y < y1; ++y) dabs(y, b0, b1);
        }))
        r.dst->aborted = 1;
}

// Threaded (and, for the coloured dabs, not in place, where their colours would
// be read back from the paper), each band of rows draws every dab reaching it,
// in order, clipped to its rows.
void Marker2008(const Run& r, bool coloured) {
    const Paper p(r);
    const int t = 3 * r.value[0];
    const int big = r.value[1];
    const int dark = 3 * r.value[2];
    auto dabs = [&](int y, int b0, int b1) {
        for (int x = r.left + 1; x < r.right - 1; ++x) {
            const LumaEdge e = LumaGradient(p.luma, x, y);
            const int l = p.L(x, y);
            if (!(e.m > t || l < dark)) continue;
            // On edges the radius grows with edge strength: with big = 10 and t = 30, a strength
            // of 60 gives 4, and 150 or more gives the full 10. Elsewhere it grows with darkness:
            // with dark = 90, luma 45 gives 5 and luma 0 gives 10. The edge rule wins when both
            // apply.
            const int radius = std::min(big, e.m > t ? e.m * big / (5 * t) : big - big * l / dark);
            DrawDabRadius(*r.dst, x, y, radius, coloured ? Load32(r.S(x, y)) : 0x222222, 0.75f, b0, b1);
        }
    };
    if ((coloured && r.src == r.dst) || !bands::Split(static_cast<long long>(r.width) * r.height)) {
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            if (r.Cancelled(y - r.top, r.height)) return;
            dabs(y, INT_MIN, INT_MAX);
        }
        return;
    }
    if (!InRowChunks(r.progress, 0, p.h, 32, [&](int b0, int b1) {
            int y0, y1;
            // No radius exceeds `big`, so this reach finds every dab that can touch the band.
            OriginRows(r, b0, b1, big, big, y0, y1);
            for (int y = y0; y < y1; ++y) dabs(y, b0, b1);
        }))
        r.dst->aborted = 1;
}

void Pennarello2008(const Run& r) {
    const Paper p(r);
    if (r.Empty()) return;
    // A value of 1 gives classes 16 luma levels wide and 17 angles.
    const int q = 16 * r.value[0];
    const int classes = 256 / q + 1;
    std::vector<float> a(classes);
    for (int k = 0; k < classes; ++k)
        a[k] = static_cast<float>(k) * kPi / static_cast<float>(classes) + 0.09817477042468103f;
    const float delta = 0.19634955f;
    Sums bins[256];
    // Divisor 1 makes the luma itself the class, so colours are averaged per luma level, while the
    // angles below use the coarser classes of q.
    if (!SumByClass(p, 1, 256, bins)) return;
    int mean[256][3] = {};
    for (int i = 0; i < 256; ++i)
        if (bins[i].n) {
            mean[i][0] = static_cast<int>(bins[i].b / bins[i].n);
            mean[i][1] = static_cast<int>(bins[i].g / bins[i].n);
            mean[i][2] = static_cast<int>(bins[i].r / bins[i].n);
        }
    for (int y = r.top; y < r.bottom; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        const uint8_t* s = r.S(r.left, y);
        for (int x = r.left; x < r.right; ++x, s += 4) {
            const int l = p.L(x, y);
            const float angle = a[l / q] + delta / static_cast<float>(platform::Rand() % 10 + 2);
            // Halfway between the pixel's own colour and the mean of its luma level: 100 and a
            // mean of 140 give 120.
            const uint32_t colour = static_cast<uint32_t>((s[0] + mean[l][0]) >> 1) |
                                    static_cast<uint32_t>((s[1] + mean[l][1]) >> 1) << 8 |
                                    static_cast<uint32_t>((s[2] + mean[l][2]) >> 1) << 16;
            // FeltBand makes a further random draw, but only for pixels still white. The sequence
            // thus depends on what was painted before, and so the pixels must be visited in this
            // order.
            if (p.Untouched(x, y)) FeltBand(p, x, y, angle, r.right, r.value[1], colour, q);
        }
    }
}

}  // namespace art

// These filters paint on white paper over the whole destination, even where the
// rectangle is empty or too thin to draw in.
CFilter_GessoGraffiato_2008::CFilter_GessoGraffiato_2008(CProgressBarFilter* progress) : CArtFilter(progress, 131) {}
void CFilter_GessoGraffiato_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); r.valid) art::GessoGraffiato2008(r);
}

CFilter_PennarelloCera_2008::CFilter_PennarelloCera_2008(CProgressBarFilter* progress) : CArtFilter(progress, 132) {}
void CFilter_PennarelloCera_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); r.valid) art::PennarelloCera2008(r);
}

CFilter_China_2008::CFilter_China_2008(CProgressBarFilter* progress) : CArtFilter(progress, 133) {}
void CFilter_China_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); r.valid) art::China2008(r);
}

CFilter_MarkerBlack_2008::CFilter_MarkerBlack_2008(CProgressBarFilter* progress) : CArtFilter(progress, 134) {}
void CFilter_MarkerBlack_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    // Shares its kernel with the colour marker; the flag chooses between one dark grey and the
    // source's colour at each dab's centre.
    if (const art::Run r = MakeRun(src, dst, params, rect); r.valid) art::Marker2008(r, false);
}

CFilter_MarkerColor_2008::CFilter_MarkerColor_2008(CProgressBarFilter* progress) : CArtFilter(progress, 135) {}
void CFilter_MarkerColor_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); r.valid) art::Marker2008(r, true);
}

CFilter_Pennarello_2008::CFilter_Pennarello_2008(CProgressBarFilter* progress) : CArtFilter(progress, 136) {}
void CFilter_Pennarello_2008::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); r.valid) art::Pennarello2008(r);
}

void RegisterMarkerInkFilters(FilterFactories& f) {
    f.Add("CFilter_GessoGraffiato_2008", FilterFactories::Plain<CFilter_GessoGraffiato_2008>);
    f.Add("CFilter_PennarelloCera_2008", FilterFactories::Plain<CFilter_PennarelloCera_2008>);
    f.Add("CFilter_China_2008", FilterFactories::Plain<CFilter_China_2008>);
    f.Add("CFilter_MarkerBlack_2008", FilterFactories::Plain<CFilter_MarkerBlack_2008>);
    f.Add("CFilter_MarkerColor_2008", FilterFactories::Plain<CFilter_MarkerColor_2008>);
    f.Add("CFilter_Pennarello_2008", FilterFactories::Plain<CFilter_Pennarello_2008>);
}
