// Per-pixel colour mappings: night, psychedelic, ice, water, Africa, strange
// colours, diffuse, red-eye removal, grey scale, negative, solarize.
#include "filters/image/ColourMappingFilters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "filters/image/PixelLoops.h"

namespace colour {
namespace {

// A pixel row of the rectangle, source and destination.
struct RowPair {
    const uint8_t* s;
    uint8_t* d;
};

// Both pointers already include r.left, so callers index from 0 at the rectangle's edge. A pixel
// takes four bytes, with B, G and R in the first three.
inline RowPair Rows(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, int y) {
    return {src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left), dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left)};
}

// Runs f(B, G, R) -> writes into the destination pixel, row by row with progress.
template <class PixelFn>
bool MapPixels(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, PixelFn&& f) {
    // f sees one source and one destination pixel at a time, so a mapping that needs neighbours,
    // as Diffuse does, cannot go through here. The row loop's result is passed on, so callers can
    // tell a finished run from a stopped one.
    const int w = r.Width();
    return ForEachRowInBands(bar, dst, r, [&](int y) {
        RowPair row = Rows(src, dst, r, y);
        for (int x = 0; x < w; ++x) f(row.s + 4 * x, row.d + 4 * x);
    });
}

// Squares each channel and divides by the other two, so a dominant colour survives and the rest
// sink towards black. With d = 20, k is 263: for R, G, B = 200, 100, 50 green is 10000 / 260 = 38,
// then 263 * 38 / 128 = 78, while red reaches the cap.
bool Night(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int d) {
    const int64_t k = 8 * static_cast<int64_t>(d) + 103;
    auto channel = [k](int K, int P, int Q) -> uint8_t {
        // The 10 keeps the divisor above zero when both other channels are 0. The cap on the next
        // line lands exactly on full brightness, since 32767 / 128 is 255.
        int64_t v = k * (K * K / (P + Q + 10));
        v = std::min<int64_t>(v, 32767);
        return ClampByte(v / 128);
    };
    return MapPixels(src, dst, r, bar, [&](const uint8_t* s, uint8_t* o) {
        const int B = s[0], G = s[1], R = s[2];
        PutRGB0(o, channel(R, G, B), channel(G, R, B), channel(B, R, G));
    });
}

// Weights each squared channel by position: red by y, green by x, blue by their product. Positions
// are measured on the whole surface, so a pixel gets the same colour whichever rectangle contains
// it. With d = 8 and W = 800, x = 100 gives the factor 2, and G = 100 with R = B = 50 becomes
// 20000 / 205 = 97.
bool Psychedelic(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int d) {
    // Every product below of a byte square and a float factor is exact in a
    // double, and a quotient by the small sum s cannot sit close enough to a
    // whole number for the double rounding to change its truncation.
    const float k = static_cast<float>(2.0 * d);
    const double W = src->width, H = src->height;
    const double WH = static_cast<double>(static_cast<int64_t>(src->width) * src->height);
    const int w = r.Width();
    // The column factor depends on x alone.
    std::vector<float> fx(static_cast<size_t>(w));
    for (int i = 0; i < w; ++i) fx[i] = static_cast<float>(static_cast<double>(r.left + i) * k / W);
    return ForEachRowInBands(bar, dst, r, [&](int y) {
        const float fy = static_cast<float>(static_cast<double>(y) * 10 / H);
        RowPair row = Rows(src, dst, r, y);
        for (int i = 0; i < w; ++i) {
            const int x = r.left + i;
            // x * y is widened before the multiplication, since a very large surface would
            // overflow an int.
            const float fxy = static_cast<float>(static_cast<double>(static_cast<int64_t>(x) * y) * k / WH);
            const uint8_t* s = row.s + 4 * i;
            const int B = s[0], G = s[1], R = s[2];
            // The 5 keeps a black pixel from dividing by zero.
            const double sum = R + G + B + 5;
            PutRGB0(row.d + 4 * i, TruncByte(R * R * static_cast<double>(fy) / sum),
                    TruncByte(G * G * static_cast<double>(fx[i]) / sum), TruncByte(B * B * static_cast<double>(fxy) / sum));
        }
    });
}

bool Ice(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int d) {
    // d = 10 gives f = 1.5. For R, G, B = 200, 100, 50 red becomes 50 * 1.5 = 75, and green, whose
    // difference is -150, becomes 225.
    const float f = static_cast<float>(static_cast<long double>(d) * 0.05f + 1);
    // Every channel maps the same signed difference (-510 ... 255).
    std::array<uint8_t, 766> table;
    // The offset 510 moves the lowest difference, 0 - 255 - 255, to index 0; the highest, 255,
    // lands on 765, the last entry.
    for (int diff = -510; diff <= 255; ++diff) table[diff + 510] = TruncByte(std::fabs(static_cast<long double>(diff) * f));
    return MapPixels(src, dst, r, bar, [&](const uint8_t* s, uint8_t* o) {
        const int B = s[0], G = s[1], R = s[2];
        PutRGB0(o, table[R - G - B + 510], table[G - B - R + 510], table[B - R - G + 510]);
    });
}

// Source red is not used: the result comes from green and blue through three chained squares. With
// d = 15, q is 125, and G = 200, B = 50 gives t1 = 22500 / 125 = 180, t2 = 130 * 130 / 125 = 135
// and t3 = 45 * 45 / 125 = 16.
bool Water(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int d) {
    int64_t q = static_cast<int64_t>(d) + 110;
    if (q == 0) q = 1;
    return MapPixels(src, dst, r, bar, [&](const uint8_t* s, uint8_t* o) {
        const int64_t B = s[0], G = s[1];
        const int64_t t1 = (G - B) * (G - B) / q;
        const int64_t t2 = (t1 - B) * (t1 - B) / q;
        const int64_t t3 = (t1 - t2) * (t1 - t2) / q;
        // Clamping waits until here because t2 and t3 are computed from the full values, and t1
        // can already exceed 255.
        PutRGB0(o, ClampByte(t3), ClampByte(t2), ClampByte(t1));
    });
}

// Each output is the product of the other two input channels over q, so a pixel with two zero
// channels turns black. d = 25 gives q = 245, and R, G, B = 200, 100, 50 becomes 20, 40, 81.
bool Africa(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int d) {
    int64_t q = static_cast<int64_t>(d) + 220;
    // d = -220 would otherwise divide by zero.
    if (q == 0) q = 1;
    return MapPixels(src, dst, r, bar, [&](const uint8_t* s, uint8_t* o) {
        const int64_t B = s[0], G = s[1], R = s[2];
        PutRGB0(o, ClampByte(B * G / q), ClampByte(R * B / q), ClampByte(G * R / q));
    });
}

// The sine of that angle is a / sqrt(a * a + b * b), so for a positive k the results run from 50
// at a = 0 up to k + 50. With d = 50 and a = b, 150 * 0.7071 + 50 gives 156. The table costs 65536
// evaluations once instead of three for each pixel.
bool Strange(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int d) {
    const long double k = static_cast<long double>(d) + 100;
    // trunc(k sin(atan2(a, b)) + 50) for every pair of bytes.
    std::vector<uint8_t> table(256 * 256);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            table[a * 256 + b] = TruncByte(k * std::sin(std::atan2(static_cast<double>(a), static_cast<double>(b))) + 50);
    const uint8_t* t = table.data();
    return MapPixels(src, dst, r, bar, [t](const uint8_t* s, uint8_t* o) {
        int B = s[0], G = s[1];
        const int R = s[2];
        // A zero in green or blue replaces both with 1, which shows in the picture: G = 0 with B =
        // 200 would look up 50 for red, while the replaced pair looks up 156 at d = 50.
        if (G == 0 || B == 0) G = B = 1;
        PutRGB0(o, t[G * 256 + B], t[R * 256 + B], t[R * 256 + G]);
    });
}

// Pulls the channels apart by d pixels: red from the pixel itself, green from d columns to the
// right, blue from d rows below. With d = 2, pixel (10, 5) takes green from (12, 5) and blue from
// (10, 7). A frame of d pixels is copied instead, which at the right and bottom keeps those reads
// inside the rectangle.
bool Diffuse(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int value) {
    // Only the low 16 bits count, read as signed, so 40000 turns negative and then becomes 0.
    int d = static_cast<int16_t>(value & 0xFFFF);
    if (d < 0) d = 0;
    const int total = r.Height();
    for (int y = r.top + d; y < r.bottom - d; ++y) {
        // A stop marks the surface as aborted and leaves before the top and bottom bands are
        // copied.
        if (bar && bar->Step(y - r.top, total) == 1) {
            dst->aborted = 1;
            return false;
        }
        const uint8_t* s = src->RowPtr(y);
        const uint8_t* below = src->RowPtr(y + d);
        uint8_t* o = dst->RowPtr(y);
        // The min and max keep both side copies in bounds when the rectangle is narrower than d;
        // the mapping loop then runs zero times and the copies cover the row.
        CopyRowPixels(src, dst, y, r.left, std::min(r.left + d, r.right));
        CopyRowPixels(src, dst, y, std::max(r.left, r.right - d), r.right);
        for (int x = r.left + d; x < r.right - d; ++x)
            PutRGB0(o + 4 * x, s[4 * x + 2], s[4 * (x + d) + 1], below[4 * x]);
    }
    // The top and bottom bands, kept inside the rectangle when they overlap.
    for (int y = r.top; y < std::min(r.top + d, r.bottom); ++y) CopyRowPixels(src, dst, y, r.left, r.right);
    for (int y = std::max(r.top, r.bottom - d); y < r.bottom; ++y) CopyRowPixels(src, dst, y, r.left, r.right);
    return true;
}

// Pulls red towards the smaller of green and blue in every pixel of the rectangle, so the
// selection alone decides what counts as an eye. With d = 100 and R, G, B = 200, 80, 60 red
// becomes (6000 + 31000) >> 8 = 144.
bool RedEyeRemove(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int value) {
    // Outside this range one of the two weights, d or 255 - d, would be negative.
    const int d = std::clamp(value, 0, 255);
    return MapPixels(src, dst, r, bar, [d](const uint8_t* s, uint8_t* o) {
        const int B = s[0], G = s[1], R = s[2];
        const int m = std::min(G, B);
        // The weights add up to 255 but the shift divides by 256, so the result peaks at 254 and
        // fits a byte.
        PutRGB0(o, static_cast<uint8_t>((d * m + (255 - d) * R) >> 8), static_cast<uint8_t>(G), static_cast<uint8_t>(B));
    });
}

// The grey scale weights 0.3, 0.59 and 0.11 in single precision, as integers over
// 2^27: every product of a byte and a weight is exact there, so is their sum.
constexpr int kGreyShift = 27;
// Single-precision values near 0.11 are spaced 2^-27 apart, the finest spacing of the three
// weights, so this scaling leaves no fraction for the cast to drop.
const int64_t kGreyR = static_cast<int64_t>(std::ldexp(static_cast<double>(0.3f), kGreyShift));
const int64_t kGreyG = static_cast<int64_t>(std::ldexp(static_cast<double>(0.59f), kGreyShift));
const int64_t kGreyB = static_cast<int64_t>(std::ldexp(static_cast<double>(0.11f), kGreyShift));

bool GrayScale(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int d) {
    std::array<uint8_t, 256> table;
    // d = 128 leaves the grey level alone and 148 adds 20, so the value shifts brightness rather
    // than stretching it.
    for (int y = 0; y < 256; ++y) table[y] = ClampByte(static_cast<int64_t>(y) + d - 128);
    // These need 64 bits: 255 * 2^27 is about 3.4e10.
    int64_t wr[256], wg[256], wb[256];
    for (int v = 0; v < 256; ++v) {
        wr[v] = v * kGreyR;
        wg[v] = v * kGreyG;
        wb[v] = v * kGreyB;
    }
    return MapPixels(src, dst, r, bar, [&](const uint8_t* s, uint8_t* o) {
        // The three integer weights total 2^27 - 2, so the index cannot pass 254. R, G, B = 200,
        // 100, 50 gives 60 + 59 + 5.5, which the shift cuts to entry 124.
        const uint8_t v = table[(wb[s[0]] + wg[s[1]] + wr[s[2]]) >> kGreyShift];
        PutRGB0(o, v, v, v);
    });
}

bool Negative(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar) {
    return MapPixels(src, dst, r, bar, [](const uint8_t* s, uint8_t* o) {
        PutRGB0(o, static_cast<uint8_t>(255 - s[2]), static_cast<uint8_t>(255 - s[1]), static_cast<uint8_t>(255 - s[0]));
    });
}

// Keeps values below d and inverts the others: with d = 128, 100 stays and 200 becomes 55. At d =
// 0 the result equals that of Negative.
bool Solarize(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int d) {
    std::array<uint8_t, 256> t;
    for (int k = 0; k < 256; ++k) t[k] = static_cast<uint8_t>(k < d ? k : 255 - k);
    return MapPixels(src, dst, r, bar, [&](const uint8_t* s, uint8_t* o) { PutRGB0(o, t[s[2]], t[s[1]], t[s[0]]); });
}

// Works like Psychedelic but with whole-number factors, so the colours change in steps. With d =
// 10 and H = 600 the red factor grows by 1 every 60 rows and is 0 in the first 60, which removes
// red there. At y = 150 it is 2, and R = 100 in a sum of 205 gives 20000 / 205 = 97.
bool Psychedelic2(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int d) {
    const int64_t W = src->width, H = src->height;
    const int w = r.Width();
    return ForEachRowInBands(bar, dst, r, [&](int y) {
        const int64_t fy = y * static_cast<int64_t>(d) / H;
        RowPair row = Rows(src, dst, r, y);
        for (int i = 0; i < w; ++i) {
            const int64_t x = r.left + i;
            const int64_t fx = x * d / W;
            // Blue follows the diagonal here, x + y over W + H, where Psychedelic uses the product
            // of x and y.
            const int64_t fxy = (x + y) * d / (W + H);
            const uint8_t* s = row.s + 4 * i;
            const int64_t B = s[0], G = s[1], R = s[2];
            const int64_t sum = R + G + B + 5;
            // The factors are whole numbers, so trunc of the quotient is the integer quotient.
            PutRGB0(row.d + 4 * i, ClampByte(R * R * fy / sum), ClampByte(G * G * fx / sum), ClampByte(B * B * fxy / sum));
        }
    });
}

// Compared with Psychedelic2, green follows the product of x and y, blue follows x, and each
// channel has its own fixed weight. With a red factor of 2, R = 100 in a sum of 215 gives 20000 *
// 0.7 / 215 = 65.
bool Psychedelic3(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int d) {
    const int64_t W = src->width, H = src->height;
    const int w = r.Width();
    return ForEachRowInBands(bar, dst, r, [&](int y) {
        const int64_t fy = y * static_cast<int64_t>(d) / H;
        RowPair row = Rows(src, dst, r, y);
        for (int i = 0; i < w; ++i) {
            const int64_t x = r.left + i;
            const int64_t fx = x * d / W;
            // The division has to come last: x * y is smaller than W * H, so dividing first would
            // give 0 for every pixel.
            const int64_t fxy = x * y * d / (W * H);
            const uint8_t* s = row.s + 4 * i;
            const int64_t B = s[0], G = s[1], R = s[2];
            // Exact in doubles, as in the first psychedelic filter.
            const double sum = static_cast<double>(R + G + B + 15);
            PutRGB0(row.d + 4 * i, TruncByte(static_cast<double>(R * R * fy) * 0.7f / sum),
                    TruncByte(static_cast<double>(G * G * fxy) * 0.31f / sum),
                    TruncByte(static_cast<double>(B * B * fx) * 0.89f / sum));
        }
    });
}

// Flattens dst in place into patches of one colour; dst must already hold the colours to merge. A
// running colour moves along each row and on into the next without a reset, and earlier merged
// rows are read again, so the rows have to run in order from the top.
bool MergeColours(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int d) {
    if (r.Empty()) return true;
    uint8_t cur[4];
    // This read needs at least one pixel, hence the return above. src supplies just this starting
    // colour; the later reads come from dst.
    std::memcpy(cur, src->PixelPtr(r.left, r.top), 4);
    // With d = 30 the limit is 900: a squared distance of 500 keeps the running colour, while 950
    // starts a new one from the pixel. A negative d gives -1, which a squared distance always
    // exceeds, so each pixel keeps its own colour.
    const int64_t limit = d < 0 ? -1 : static_cast<int64_t>(d) * d;
    return ForEachRow(bar, dst, r, [&](int y) {
        uint8_t* row = dst->RowPtr(y);
        const uint8_t* above = y != r.top ? dst->RowPtr(y - 1) + 4 * static_cast<ptrdiff_t>(r.left) : nullptr;
        for (int x = r.left; x < r.right; ++x) {
            uint8_t* p = row + 4 * x;
            int dc = ColourDistance2(cur, p);
            if (above) {
                const int dAbove = ColourDistance2(above, p);
                // A tie keeps the running colour.
                if (dAbove < dc) {
                    std::memcpy(cur, above, 4);
                    dc = dAbove;
                }
            }
            // sqrt(dc) > d, in whole numbers.
            if (static_cast<int64_t>(dc) > limit) std::memcpy(cur, p, 4);
            // Written back at once, so the next row compares against merged colours. The fourth
            // byte travels with the colour.
            std::memcpy(p, cur, 4);
        }
    });
}

// The HSV step of the posterising filters: every pixel of r through the HSV
// plane's conversions and adjust(), written into B, G, R of the destination once
// all rows are done (3 bytes a pixel instead of two planes of 12).
template <class Adjust>
bool HsvStep(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, Adjust adjust) {
    const int w = r.Width();
    // Results are held aside until all rows are done, so a stopped run leaves the colours in dst
    // as they were.
    std::vector<uint8_t> out(static_cast<size_t>(w) * r.Height() * 3);
    // The result depends on the colour alone: recent colours are kept in a
    // direct-mapped cache (colour in the high word, result in the low one).
    constexpr int kCacheBits = 16;
    // A key uses 24 bits, so the all-ones high word cannot match one and an unused slot counts as
    // a miss.
    std::vector<uint64_t> cache(size_t{1} << kCacheBits, ~uint64_t{0});
    uint8_t* o = out.data();
    // o moves on across rows without being reset, so each row has to arrive once, from top to
    // bottom, to match the copy loop below.
    if (!ForEachRow(bar, dst, r, [&](int y) {
            const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
            for (int x = 0; x < w; ++x, s += 4, o += 3) {
                const uint32_t key = s[0] | (s[1] << 8) | (static_cast<uint32_t>(s[2]) << 16);
                // The product wraps in 32 bits and its top 16 choose one of 65536 slots. Two
                // colours that share a slot evict each other, which costs a new conversion but
                // cannot give a wrong colour, since the whole key is compared. adjust must
                // therefore depend on its argument alone.
                uint64_t& slot = cache[(key * 2654435761u) >> (32 - kCacheBits)];
                if (static_cast<uint32_t>(slot >> 32) != key) {
                    uint8_t bgr[3];
                    CPixelFormatHSV::ToRGB(adjust(CPixelFormatHSV::FromRGB(s[2], s[1], s[0])), bgr);
                    slot = (static_cast<uint64_t>(key) << 32) | bgr[0] | (bgr[1] << 8) | (static_cast<uint32_t>(bgr[2]) << 16);
                }
                o[0] = static_cast<uint8_t>(slot);
                o[1] = static_cast<uint8_t>(slot >> 8);
                o[2] = static_cast<uint8_t>(slot >> 16);
            }
        }))
        return false;
    o = out.data();
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* d = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        // Three bytes are copied, so the fourth byte of each destination pixel keeps its value.
        for (int x = 0; x < w; ++x, d += 4, o += 3) std::memcpy(d, o, 3);
    }
    return true;
}

// Saturation above 0.2 drops to 0.166, while weaker colours, greys included, keep theirs.
// Brightness grows by a third and is held within 0.3 to 1: 0.5 becomes 0.665, 0.8 becomes 1 and
// 0.1 becomes 0.3.
bool PastelColours(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int d) {
    if (!HsvStep(src, dst, r, bar, [](s_HSV c) {
            if (c.s > 0.2f) c.s = 0.166f;
            c.v = c.v * 1.33f;
            if (c.v > 1.0f) c.v = 1.0f;
            if (c.v < 0.3f) c.v = 0.3f;
            return c;
        }))
        return false;
    // Reads the converted colours from dst, so it may run only after a completed HsvStep. Both
    // passes drive the same bar.
    return MergeColours(src, dst, r, bar, d);
}

// Strengthens colours instead of fading them: saturation 0.5 becomes 0.7 and 0.8 is capped at 1,
// while a grey stays grey because its saturation is 0. Brightness is only lifted to at least
// 0.333, so dark outlines turn softer.
bool MarkerColours(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar, int d) {
    if (!HsvStep(src, dst, r, bar, [](s_HSV c) {
            if (c.v < 0.333f) c.v = 0.333f;
            c.s = c.s * 1.4f;
            if (c.s > 1.0f) c.s = 1.0f;
            return c;
        }))
        return false;
    return MergeColours(src, dst, r, bar, d);
}

}  // namespace
}  // namespace colour

CFilter_Notte::CFilter_Notte(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 10;
    AddSlider("__DETTAGLIO__", 0, 1, 50, 20);
}

// Runnable has to accept the arguments before params is read or the rectangle is worked out. The
// mapping's bool is dropped, as in the other Apply methods below, so Apply itself does not report
// an early stop.
void CFilter_Notte::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::Night(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_Psiche::CFilter_Psiche(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 11;
    AddSlider("__LIVELLO__", 0, 1, 15, 8);
}

void CFilter_Psiche::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::Psychedelic(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_Ice::CFilter_Ice(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 12;
    AddSlider("__DETTAGLIO__", 0, 1, 20, 10);
}

void CFilter_Ice::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::Ice(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

// The value is added to 110 to form Water's divisor, so a larger one makes the first term smaller.
CFilter_Acqua::CFilter_Acqua(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 13;
    AddSlider("__DETTAGLIO__", 0, 1, 30, 15);
}

void CFilter_Acqua::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::Water(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_Africa::CFilter_Africa(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 14;
    AddSlider("__DETTAGLIO__", 0, 1, 50, 25);
}

void CFilter_Africa::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::Africa(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_Strange::CFilter_Strange(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 15;
    AddSlider("__DETTAGLIO__", 0, 1, 100, 50);
}

void CFilter_Strange::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::Strange(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_Diffuse::CFilter_Diffuse(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 16;
    AddSlider("__DETTAGLIO__", 0, 2, 20, 2);
}

void CFilter_Diffuse::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::Diffuse(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_RedEyeRemove::CFilter_RedEyeRemove(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 17;
    AddSlider("__DETTAGLIO__", 0, 0, 255, 100);
}

void CFilter_RedEyeRemove::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::RedEyeRemove(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_GrayScale::CFilter_GrayScale(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 18;
    option.channelChoice = 1;
    // 128 is the neutral point of the table in GrayScale.
    AddSlider("__CONTRASTO__", 0, 0, 255, 128);
}

void CFilter_GrayScale::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::GrayScale(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

// Adds no slider, and Apply accordingly reads no parameter value.
CFilter_Negative::CFilter_Negative(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 19;
}

void CFilter_Negative::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::Negative(src, dst, colour::WorkRect(rect, src), progress);
}

CFilter_Solarize::CFilter_Solarize(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 20;
    // At 128 the curve has no jump, since 127 and 128 both map to 127.
    AddSlider("__DETTAGLIO__", 0, 1, 255, 128);
}

void CFilter_Solarize::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::Solarize(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_Psiche2::CFilter_Psiche2(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 21;
    AddSlider("__DETTAGLIO__", 0, 5, 30, 10);
}

void CFilter_Psiche2::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::Psychedelic2(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_Psiche3::CFilter_Psiche3(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 22;
    AddSlider("__DETTAGLIO__", 0, 5, 30, 10);
}

void CFilter_Psiche3::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::Psychedelic3(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_ColoriPastello::CFilter_ColoriPastello(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 23;
    AddSlider("__DETTAGLIO__", 0, 5, 100, 30);
}

// The value sets the merging distance alone; the pastel shift itself uses fixed numbers.
void CFilter_ColoriPastello::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::PastelColours(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

CFilter_ColoriPennarello::CFilter_ColoriPennarello(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 24;
    AddSlider("__DETTAGLIO__", 0, 5, 100, 30);
}

// As with the pastel filter, the value reaches only the merging step; 0 would merge nothing but
// equal colours.
void CFilter_ColoriPennarello::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    colour::MarkerColours(src, dst, colour::WorkRect(rect, src), progress, params->value[0]);
}

// Each class here has a constructor that takes progress alone, so Plain serves for all of them. A
// filter that needs an inner one, like CFilter_SuperNova, registers its own function instead.
void RegisterColourMappingFilters(FilterFactories& factories) {
    factories.Add("CFilter_Notte", &FilterFactories::Plain<CFilter_Notte>);
    factories.Add("CFilter_Psiche", &FilterFactories::Plain<CFilter_Psiche>);
    factories.Add("CFilter_Ice", &FilterFactories::Plain<CFilter_Ice>);
    factories.Add("CFilter_Acqua", &FilterFactories::Plain<CFilter_Acqua>);
    factories.Add("CFilter_Africa", &FilterFactories::Plain<CFilter_Africa>);
    factories.Add("CFilter_Strange", &FilterFactories::Plain<CFilter_Strange>);
    factories.Add("CFilter_Diffuse", &FilterFactories::Plain<CFilter_Diffuse>);
    factories.Add("CFilter_RedEyeRemove", &FilterFactories::Plain<CFilter_RedEyeRemove>);
    factories.Add("CFilter_GrayScale", &FilterFactories::Plain<CFilter_GrayScale>);
    factories.Add("CFilter_Negative", &FilterFactories::Plain<CFilter_Negative>);
    factories.Add("CFilter_Solarize", &FilterFactories::Plain<CFilter_Solarize>);
    factories.Add("CFilter_Psiche2", &FilterFactories::Plain<CFilter_Psiche2>);
    factories.Add("CFilter_Psiche3", &FilterFactories::Plain<CFilter_Psiche3>);
    factories.Add("CFilter_ColoriPastello", &FilterFactories::Plain<CFilter_ColoriPastello>);
    factories.Add("CFilter_ColoriPennarello", &FilterFactories::Plain<CFilter_ColoriPennarello>);
}
