// Pencil, charcoal and chalk drawings.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "filters/art/ArtFrame.h"
#include "filters/art/ArtKernels.h"
#include "filters/art/PencilCharcoal.h"
#include "platform/Hooks.h"
#include "platform/Random.h"

namespace art {
namespace {

// Pencil stroke colours and start offsets; the first 32 entries are used.
constexpr uint32_t kStrokeColour[36] = {
    0x555555, 0x777777, 0x999999, 0xBBBBBB, 0xAAAAAA, 0x999999, 0x777777, 0x555555, 0,        0x111111,
    0x555555, 0x777777, 0x888888, 0xBBBBBB, 0xEEEEEE, 0x999999, 0x777777, 0x555555, 0x333333, 0,
    0x555555, 0x666666, 0xAAAAAA, 0xBBBBBB, 0xAAAAAA, 0x999999, 0x111111, 0x555555, 0,        0,
    0x555555, 0x777777, 0x999999, 0xBBBBBB, 0xAAAAAA, 0x999999};
// Offsets are zero or negative, so before jitter a stroke begins at its edge pixel or up to 10
// columns to its left.
constexpr int kStrokeStart[36] = {-1, 0,  -2, 0, -1, -2, 0, -1, 0, 0, -6, 0, -2, 0, -1, -4, 0, -1,
                                  0,  0,  -1, -8, -2, 0, -1, -2, 0, -6, 0, 0, -10, 0, -2, 0, -1, -2};

// Stipple moduli of the charcoal filters.
constexpr int kStipple[5][3] = {{7, 15, 25}, {5, 13, 30}, {11, 27, 37}, {15, 19, 23}, {3, 40, 70}};

}  // namespace

// Walks each inner row for Prewitt edges and lays a horizontal stroke at an edge. The colour index
// p and the run counter n carry on from row to row, so the result depends on the order in which
// rows are visited. Strokes write within their own row, which is why a row can be whitened just
// before it is drawn.
void Matita(const Run& r) {
    if (r.Empty()) return;
    if (r.Thin()) return r.CopySource();
    // Used as a modulus below, so it must not be zero.
    const int jitter = r.value[0];
    // The cast keeps the low byte: a value of 300 would act as a threshold of 44.
    const int t = static_cast<uint8_t>(r.value[1]);
    int start[36];
    std::copy(std::begin(kStrokeStart), std::end(kStrokeStart), start);
    // Shifts the offsets once per run. With a jitter of 10 and a non-negative draw the shift runs
    // from -4 to 5, so an offset of -6 ends up between -10 and -1.
    for (int i = 0; i < 32; ++i) start[i] += platform::Rand() % jitter - 4;
    int p = 0, n = 0;
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        r.FillRow(y, kWhiteOpaque);
        const uint8_t* up = r.S(0, y - 1);
        const uint8_t* cen = r.S(0, y);
        const uint8_t* low = r.S(0, y + 1);
        // Row pointers start at column 0 of the surface, not at the rectangle's left edge, because
        // x and col are surface columns here.
        uint8_t* d = r.D(0, y);
        for (int x = r.left + 2; x < r.right - 4; ++x) {
            const int m = PrewittMagnitude(Around(up + 4 * x, cen + 4 * x, low + 4 * x));
            // At most 8 strokes follow one another. The next edge pixel then takes the else
            // branch, which draws nothing and resets n, so strokes can resume one column further
            // on.
            if (m > t && n < 8) {
                // Halved once here, since each pixel below becomes half its old value plus half
                // the stroke colour. Where strokes overlap, the later one is averaged over the
                // earlier.
                const uint32_t k = Half(kStrokeColour[p]);
                // Gives 5 to 20 for a non-negative draw. This is the end offset from x, not the
                // pixel count: a start of -3 with a len of 5 covers 8 pixels.
                int len = 20 - platform::Rand() % 16;
                // Ends the stroke at column r.right - 3 at the latest.
                if (x + len > r.right - 2) len = r.right - 2 - x;
                // If the jittered start is not below len, nothing is drawn, yet the colour index
                // and x still move on as for a drawn stroke.
                for (int j = start[p]; j < len; ++j) {
                    const int col = x + j;
                    // A negative start can reach past the beginning of the row, so those columns
                    // are skipped before a pointer is formed from them.
                    if (col <= 0) continue;
                    uint8_t* q = d + 4 * col;
                    Store32(q, Half(Load32(q)) + k);
                }
                p = (p + 1) % 32;
                // After entry 31 the cycle resumes at a random entry, so the colours do not repeat
                // with a fixed period of 32.
                if (p == 0) p = platform::Rand() % 32;
                // Together with the loop's own step, the next pixel tested is 4 columns on.
                x += 3;
                ++n;
            } else {
                n = 0;
            }
        }
    }
    // The outer rows come last because the inner rows read them as neighbours, and in place an
    // earlier fill would change those readings.
    r.FillRow(r.top, kWhiteOpaque);
    r.FillRow(r.bottom - 1, kWhiteOpaque);
}

// Returns true only when the whole drawing was made. Empty, thin and cancelled runs return false,
// which tells the caller to leave out the blur that follows.
bool DisegnoMatita(const Run& r) {
    if (r.Empty()) return false;
    if (r.Thin()) {
        r.CopySource();
        return false;
    }
    static constexpr uint32_t kShade[6] = {75, 175, 190, 210, 230, 255};
    const Thresholds th(r.value[0], 10);
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return false;
        const auto [up, cen, low, d] = r.RowsAt(y);
        // The first and last columns lack a full 3 by 3 neighbourhood, so they are set to white
        // instead of being shaded.
        Store32(d, kWhiteOpaque);
        for (int i = 1; i < r.width - 1; ++i) {
            const int m = IsotropicMagnitude(Around(up + 4 * i, cen + 4 * i, low + 4 * i));
            Store32(d + 4 * i, Grey(th.Shade(m, kShade)));
        }
        Store32(d + 4 * (r.width - 1), kWhiteOpaque);
    }
    r.FillRow(r.top, kWhiteOpaque);
    r.FillRow(r.bottom - 1, kWhiteOpaque);
    return true;
}

// Works in two passes: the first covers the rectangle with noisy grey taken from the luma, the
// second averages dark lines into it where the edges are strong. The second pass skips the top and
// bottom rows, so these keep their noisy grey, while the side columns of the inner rows turn
// white.
void DisegnoMatitaSoft(const Run& r) {
    if (r.Empty()) return;
    if (r.Thin()) return r.CopySource();
    // Seeding from the clock in seconds gives runs started in different seconds different grain.
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
    static constexpr int kLevel[6] = {255, 180, 150, 120, 100, 50};
    const Thresholds th(r.value[0], 10);
    for (int y = r.top; y < r.bottom; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        const uint8_t* s = r.S(r.left, y);
        uint8_t* d = r.D(r.left, y);
        for (int i = 0; i < r.width; ++i, s += 4, d += 4) {
            // The noise adds between -14 and 15 for a non-negative draw. Level 255 could reach
            // 270, so the clamp is needed before the value is packed as a grey.
            const int g = std::clamp(th.Shade(Luma(s), kLevel) + 15 - platform::Rand() % 30, 0, 255);
            Store32(d, Grey(static_cast<uint32_t>(g)));
        }
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (r.Cancelled(y - r.top - 1, r.height)) return;
        const auto [up, cen, low, d] = r.RowsAt(y);
        Store32(d, kWhiteOpaque);
        for (int i = 1; i < r.width - 1; ++i) {
            const int m = IsotropicMagnitude(Around(up + 4 * i, cen + 4 * i, low + 4 * i));
            // Tests the highest cutoff first, so the strongest edges get the darkest line. Zero
            // stands for no line and therefore cannot serve as a line grey.
            const uint32_t line = m > th.t[4] ? 10 : m > th.t[3] ? 30 : m > th.t[2] ? 60 : 0;
            // Averages the line with the grey already there: 150 under a line of 10 becomes 75 + 5
            // = 80.
            if (line) Store32(d + 4 * i, Half(Load32(d + 4 * i)) + Half(Grey(line)));
        }
        Store32(d + 4 * (r.width - 1), kWhiteOpaque);
    }
}

// Draws the grey and the coloured charcoal through one row routine. Its stipple depends on how
// many dark pixels came before, so rows either run in order or start from counts worked out
// beforehand; both ways give the same picture. Returns true only when all rows were drawn, as the
// blur in the callers relies on.
bool Carboncino(const Run& r, bool coloured) {
    if (r.Empty()) return false;
    if (r.Thin()) {
        r.CopySource();
        return false;
    }
    static constexpr int kShade[6] = {50, 100, 120, 150, 180, 255};
    const Thresholds th(r.value[0], 5);
    // The coloured variant gets its outer rows at the end, copied from the finished rows next to
    // them.
    if (!coloured) {
        r.FillRow(r.top, kWhiteOpaque);
        r.FillRow(r.bottom - 1, kWhiteOpaque);
    }
    // Row y with the stipple's count and pattern as the rows before left them.
    auto row = [&](int y, int& carriedN, int& carriedQ) {
        // Locals, kept in registers while the row's bytes are written.
        int n = carriedN, q = carriedQ;
        const Thresholds t = th;
        const bool inColour = coloured;
        const int width = r.width;
        const auto [up, cen, low, d] = r.RowsAt(y);
        Store32(d, kWhiteOpaque);
        for (int i = 1; i < width - 1; ++i) {
            const uint8_t* s = cen + 4 * i;
            int h = t.Shade(LaplacianMagnitude(Around(up + 4 * i, s, low + 4 * i)), kShade);
            // Pixels whose channels average below 50 take the stipple instead of the edge shade.
            // The base is 60 and later tests override earlier ones. With the first pattern, count
            // 7 gives 150, 15 gives 200 and 25 gives 255; the pattern then changes, and count 26,
            // a multiple of 13, gives 200.
            if (s[0] + s[1] + s[2] < 150) {
                ++n;
                h = 60;
                if (n % kStipple[q][0] == 0) h = 150;
                if (n % kStipple[q][1] == 0) h = 200;
                if (n % kStipple[q][2] == 0) {
                    h = 255;
                    // Changing the pattern in the last test means the new moduli first apply to
                    // the next dark pixel.
                    q = (q + 1) % 5;
                }
            }
            if (inColour) {
                // h stays within 0 to 255, so the average with a source byte fits a byte.
                d[4 * i] = static_cast<uint8_t>((s[0] + h) / 2);
                d[4 * i + 1] = static_cast<uint8_t>((s[1] + h) / 2);
                d[4 * i + 2] = static_cast<uint8_t>((s[2] + h) / 2);
                d[4 * i + 3] = 0;
            } else {
                Store32(d + 4 * i, Grey(static_cast<uint32_t>(h)));
            }
        }
        Store32(d + 4 * (width - 1), kWhiteOpaque);
        if (inColour) {
            // Replaces the white side columns with their finished neighbours, so this must follow
            // the pixel loop.
            Store32(d, Load32(d + 4));
            Store32(d + 4 * (width - 1), Load32(d + 4 * (width - 2)));
        }
        carriedN = n;
        carriedQ = q;
    };
    // In place a row reads the rows written before it: that stays in order.
    if (!bands::Split(static_cast<long long>(r.width) * r.height) || r.src == r.dst) {
        // Both values pass by reference through the rows, so each row continues the stipple where
        // the last one stopped.
        int n = 0, q = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            if (r.Cancelled(y - r.top, r.height)) return false;
            row(y, n, q);
        }
    } else {
        // The stipple counts the dark source pixels in order and its pattern moves
        // on at set counts, so each row's start follows from the counts of the rows
        // above: the counts first, in bands, then the rows themselves.
        const int rows = r.height - 2;
        std::vector<int> dark(static_cast<size_t>(rows));
        if (!r.InBands(r.top + 1, r.bottom - 1, 0, [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y) {
                    const uint8_t* s = r.S(r.left + 1, y);
                    int count = 0;
                    // The threshold and the columns must match those in the row routine, or the
                    // precomputed starts would drift from the real counts. Each row fills its own
                    // entry, so bands do not write to the same element.
                    for (int i = 1; i < r.width - 1; ++i, s += 4) count += s[0] + s[1] + s[2] < 150;
                    dark[static_cast<size_t>(y - r.top - 1)] = count;
                }
            }))
            return false;
        std::vector<std::pair<int, int>> start(static_cast<size_t>(rows));
        long long n = 0;
        int q = 0;
        for (int k = 0; k < rows; ++k) {
            // Stored before the row's own dark pixels are added, as this is the state in which the
            // row begins.
            start[static_cast<size_t>(k)] = {static_cast<int>(n), q};
            const long long end = n + dark[static_cast<size_t>(k)];
            // The pattern moves on at each multiple of its third modulus the count reaches.
            for (long long next; (next = (n / kStipple[q][2] + 1) * kStipple[q][2]) <= end;) {
                // The search takes the next multiple strictly above n, so one count cannot move
                // the pattern twice. For a first row with 60 dark pixels the steps fall at 25, 30,
                // 37 and 46; the next would be 70, so the row ends with n = 60 and q = 4.
                n = next;
                q = (q + 1) % 5;
            }
            // The loop leaves n at the last pattern change, so the remaining dark pixels are added
            // here.
            n = end;
        }
        if (!r.InBands(r.top + 1, r.bottom - 1, 0, [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y) {
                    // These are copies: the row routine writes its final state back into them, and
                    // the table of starts stays unchanged.
                    auto [rn, rq] = start[static_cast<size_t>(y - r.top - 1)];
                    row(y, rn, rq);
                }
            }))
            return false;
    }
    // Runs after all inner rows are done, since it copies their finished pixels outwards.
    if (coloured) {
        r.CopyDstRow(r.top + 1, r.top);
        r.CopyDstRow(r.bottom - 2, r.bottom - 1);
    }
    return true;
}

// Shades Kirsch edges, with a random dark grey where the shade is -1. The draws must happen in row
// and column order for both paths to give the same picture from the same generator state, which is
// why the threaded path splits into three passes. Returns false on an empty, thin or cancelled
// run.
bool Gesso2Lavagna(const Run& r) {
    if (r.Empty()) return false;
    if (r.Thin()) {
        r.CopySource();
        return false;
    }
    // The last shade is drawn at random, 50 + rand() mod 50; -1 marks it.
    static constexpr int kShade[6] = {250, 220, 180, 120, 70, -1};
    const Thresholds th(r.value[0], 10);
    // Sets all four bytes to 0x55, so these rows are grey 85 with the same value in the alpha
    // byte.
    r.FillRow(r.top, 0x55555555);
    r.FillRow(r.bottom - 1, 0x55555555);
    // In place a row reads the row above as written: that stays in order.
    if (r.src == r.dst || !bands::Split(static_cast<long long>(r.width) * r.height)) {
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            if (r.Cancelled(y - r.top, r.height)) return false;
            const auto [up, cen, low, d] = r.RowsAt(y);
            Store32(d, kWhiteOpaque);
            for (int i = 1; i < r.width - 1; ++i) {
                int g = th.Shade(KirschMagnitude(Around(up + 4 * i, cen + 4 * i, low + 4 * i)), kShade);
                // Gives 50 to 99 for a non-negative draw.
                if (g < 0) g = 50 + platform::Rand() % 50;
                Store32(d + 4 * i, Grey(static_cast<uint32_t>(g)));
            }
            Store32(d + 4 * (r.width - 1), kWhiteOpaque);
        }
        return true;
    }
    // Threaded: the shades in bands (0 for a drawn one), the draws in order, then the rows.
    const size_t w = static_cast<size_t>(r.width);
    std::vector<uint8_t> shades(w * static_cast<size_t>(r.height));
    // Zero can mark a shade still to be drawn because the table's other shades are 70 or more. The
    // -1 is raised to 0 first, as a plain cast would turn it into 255.
    if (!r.InBands(r.top + 1, r.bottom - 1, 0, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const auto [up, cen, low, d] = r.RowsAt(y);
                uint8_t* g = shades.data() + static_cast<size_t>(y - r.top) * w;
                for (int i = 1; i < r.width - 1; ++i)
                    g[i] = static_cast<uint8_t>(
                        std::max(0, th.Shade(KirschMagnitude(Around(up + 4 * i, cen + 4 * i, low + 4 * i)), kShade)));
            }
        }))
        return false;
    // Kept out of the bands on purpose: the generator's sequence must be used up in the same order
    // as in the unthreaded loop. Drawn values are at least 50, so none can be mistaken for the
    // marker.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return false;
        uint8_t* g = shades.data() + static_cast<size_t>(y - r.top) * w;
        for (int i = 1; i < r.width - 1; ++i)
            if (!g[i]) g[i] = static_cast<uint8_t>(50 + platform::Rand() % 50);
    }
    // By now the shades are complete, so the rows no longer depend on each other or on the source.
    return r.InBands(r.top + 1, r.bottom - 1, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            uint8_t* d = r.D(r.left, y);
            const uint8_t* g = shades.data() + static_cast<size_t>(y - r.top) * w;
            Store32(d, kWhiteOpaque);
            for (int i = 1; i < r.width - 1; ++i) Store32(d + 4 * i, Grey(g[i]));
            Store32(d + 4 * (r.width - 1), kWhiteOpaque);
        }
    });
}

// Finds a mode colour for the window around each pixel, then smears these colours from left to
// right along the rows. The first stage can run in bands because it reads the copy; the second
// runs in order because it reads pixels it has just written. Returns true only when both are
// finished.
bool DisegnoVetro(const Run& r) {
    if (r.Empty()) return false;
    if (r.Thin()) {
        r.CopySource();
        return false;
    }
    const int a = r.value[0];
    // The source may be the destination itself: read from a copy.
    std::unique_ptr<CSurfaceData> copy(r.src->Clone());
    const CSurfaceData& p = *copy;
    const LumaPlane luma(p, r.left, r.top, r.right, r.bottom);
    // The mode colours read only the copy (each row starts its colour at 0): they
    // are made first, in bands; the mixing reads the row above as written, in order.
    const size_t w = static_cast<size_t>(r.width);
    // Columns 0 and 1 stay unset; the mixing below starts at column 2 and does not read them.
    std::vector<uint32_t> modes(w * static_cast<size_t>(r.height));
    // 4 * a * a is the pixel count of a full window of 2a by 2a, so 36 for a = 3. This one window
    // serves when the work is not split.
    ModeWindow inOrder(luma, p, 4 * a * a);
    const bool split = bands::Split(static_cast<long long>(r.width) * r.height);
    if (!r.InBands(r.top, r.bottom, 0, [&](int b0, int b1) {
            // A window carries state from StartRow through the Colour calls, so bands that may run
            // at the same time each need their own.
            std::unique_ptr<ModeWindow> own(split ? new ModeWindow(luma, p, 4 * a * a) : nullptr);
            ModeWindow& mode = own ? *own : inOrder;
            for (int y = b0; y < b1; ++y) {
                uint32_t* m = modes.data() + static_cast<size_t>(y - r.top) * w;
                // The upper bound is exclusive: for a = 3 the window covers rows y - 3 to y + 2,
                // cut to the rectangle.
                mode.StartRow(std::max(r.top, y - a), std::min(r.bottom, y + a));
                uint32_t mc = 0;
                for (int i = 2; i < r.width; ++i) {
                    const int j = r.left + i;
                    m[i] = mc = mode.Colour(std::max(r.left, j - a), std::min(r.right, j + a), mc);
                }
            }
        }))
        return false;
    std::vector<uint32_t> above(w);
    for (int y = r.top; y < r.bottom; ++y) {
        // The row above, or on the first row this row as it stands.
        const uint8_t* prev = r.D(r.left, y > r.top ? y - 1 : y);
        // Copied first because on the top row prev is the very row about to be overwritten.
        for (int i = 0; i < r.width; ++i) above[i] = Load32(prev + 4 * i);
        uint8_t* d = r.D(r.left, y);
        const uint32_t first = Load32(p.PixelPtr(r.left, y));
        // The smear needs a finished pixel two columns back, so the first two columns are seeded
        // with the row's first source pixel.
        Store32(d, first);
        Store32(d + 4, first);
        const uint32_t* m = modes.data() + static_cast<size_t>(y - r.top) * w;
        for (int i = 2; i < r.width; ++i) {
            const uint32_t mc = m[i];
            // The next step overwrites this pixel, so the mix with the row above remains only in
            // the last column.
            Store32(d + 4 * i, Half(mc) + Half(above[i]));
            const uint32_t w2 = Load32(d + 4 * (i - 2));
            // Pixel i - 1 gets a quarter of the mode colour and three quarters of the finished
            // pixel to its left. With mode 200 and left pixel 100 that is 50 + 25 + 50 = 125. The
            // shares add up to one, so no channel can overflow into the next.
            Store32(d + 4 * (i - 1), Quarter(mc) + Quarter(w2) + Half(w2));
        }
    }
    return true;
}

}  // namespace art

namespace {

// Runs an inner filter on the destination in place, over the run's rectangle, with
// this filter's own values (as held to its sliders).
void RunInner(CFilterTemplate* inner, CSurfaceData*& dst, const s_FiltriParam* params, const art::Run& r) {
    // Without an inner filter the drawing simply stays as it is.
    if (!inner) return;
    // The held values go into a copy, so the caller's parameters are not changed.
    s_FiltriParam own = *params;
    std::copy(std::begin(r.value), std::end(r.value), own.value);
    int rect[6] = {r.left, r.top, r.right, r.bottom, r.width, r.height};
    // Passes dst as both source and destination, so the inner filter must be able to work in
    // place.
    inner->Apply(dst, dst, &own, rect);
}

}  // namespace

CFilter_Matita::CFilter_Matita(CProgressBarFilter* progress) : CArtFilter(progress, 103) {}
void CFilter_Matita::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::Matita(r);
}

CFilter_DisegnoMatita::CFilter_DisegnoMatita(CProgressBarFilter* progress, CFilterTemplate* gaussianBlur)
    : CArtFilter(progress, 119), m_gaussianBlur(gaussianBlur) {}
void CFilter_DisegnoMatita::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    // The drawing has to be complete before the blur reads it. A thin or cancelled run returns
    // false and is left unblurred.
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty() && art::DisegnoMatita(r))
        RunInner(m_gaussianBlur, dst, params, r);
}

CFilter_DisegnoMatitaSoft::CFilter_DisegnoMatitaSoft(CProgressBarFilter* progress) : CArtFilter(progress, 138) {}
void CFilter_DisegnoMatitaSoft::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty()) art::DisegnoMatitaSoft(r);
}

CFilter_Carboncino::CFilter_Carboncino(CProgressBarFilter* progress, CFilterTemplate* gaussianBlur)
    : CArtFilter(progress, 118), m_gaussianBlur(gaussianBlur) {}
void CFilter_Carboncino::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    // The false argument selects the grey drawing, with white outer rows and columns before the
    // blur.
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty() && art::Carboncino(r, false))
        RunInner(m_gaussianBlur, dst, params, r);
}

CFilter_CarboncinoColorato::CFilter_CarboncinoColorato(CProgressBarFilter* progress, CFilterTemplate* gaussianBlur)
    : CArtFilter(progress, 122), m_gaussianBlur(gaussianBlur) {}
void CFilter_CarboncinoColorato::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    // Same drawing routine as the grey charcoal, but each shade is averaged with the source
    // colour.
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty() && art::Carboncino(r, true))
        RunInner(m_gaussianBlur, dst, params, r);
}

CFilter_Gesso2Lavagna::CFilter_Gesso2Lavagna(CProgressBarFilter* progress, CFilterTemplate* gaussianBlur)
    : CArtFilter(progress, 120), m_gaussianBlur(gaussianBlur) {}
void CFilter_Gesso2Lavagna::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty() && art::Gesso2Lavagna(r))
        RunInner(m_gaussianBlur, dst, params, r);
}

CFilter_DisegnoVetro::CFilter_DisegnoVetro(CProgressBarFilter* progress, CFilterTemplate* median)
    : CArtFilter(progress, 117), m_median(median) {}
void CFilter_DisegnoVetro::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    // The median works on the smeared result in dst, so it runs only after the smear has finished.
    if (const art::Run r = MakeRun(src, dst, params, rect); !r.Empty() && art::DisegnoVetro(r))
        RunInner(m_median, dst, params, r);
}

// Each filter is registered under its class name. Those with a second pass need a lambda to hand
// over inner[0]; the others take the plain maker.
void RegisterPencilCharcoalFilters(FilterFactories& f) {
    f.Add("CFilter_Matita", FilterFactories::Plain<CFilter_Matita>);
    f.Add("CFilter_DisegnoMatita", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_DisegnoMatita>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_DisegnoMatitaSoft", FilterFactories::Plain<CFilter_DisegnoMatitaSoft>);
    f.Add("CFilter_Carboncino", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_Carboncino>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_CarboncinoColorato", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_CarboncinoColorato>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_Gesso2Lavagna", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_Gesso2Lavagna>(m.progress, m.inner[0]);
    });
    // Here inner[0] has to be the median, whereas the entries above expect the Gaussian blur in
    // the same slot.
    f.Add("CFilter_DisegnoVetro", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_DisegnoVetro>(m.progress, m.inner[0]);
    });
}
