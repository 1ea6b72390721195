#include "surface/SurfaceRotate.h"

#include "imaging/core/RowBands.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "imaging/core/ProgressBar.h"
#include "imaging/core/SurfaceData.h"

namespace {

// One pixel of BPP bytes held in an integer; arithmetic is per byte.
template <int BPP>
struct Pixel;

template <>
struct Pixel<4> {
    using T = uint32_t;
    static T Load(const uint8_t* p) {
        T v;
        std::memcpy(&v, p, 4);
        return v;
    }
    static void Store(uint8_t* p, T v) { std::memcpy(p, &v, 4); }
    // Each byte times w (1 ... 255), shifted right by 8: no lane can carry.
    static T Part(T p, uint32_t w) {
        const T even = ((p & 0x00FF00FFu) * w >> 8) & 0x00FF00FFu;
        const T odd = (((p >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
        return even | odd;
    }
    // The parts of two pixels at one weight, in one 64-bit step.
    static void Parts(T a, T b, uint32_t w, T& pa, T& pb) {
        const uint64_t x = a | static_cast<uint64_t>(b) << 32;
        const uint64_t even = ((x & 0x00FF00FF00FF00FFull) * w >> 8) & 0x00FF00FF00FF00FFull;
        const uint64_t odd = (((x >> 8) & 0x00FF00FF00FF00FFull) * w) & 0xFF00FF00FF00FF00ull;
        pa = static_cast<T>(even | odd);
        pb = static_cast<T>((even | odd) >> 32);
    }
    // p - n + l per byte. n <= p and the sum stays below 256 in every lane,
    // because l is the part of a pixel at the same weight.
    static T Mix(T p, T n, T l) { return p - n + l; }
    static T Background() {
        T v;
        std::memcpy(&v, CSurfaceRotateEngine::kBackground, 4);
        return v;
    }
};

template <>
struct Pixel<1> {
    using T = uint32_t;
    static T Load(const uint8_t* p) { return *p; }
    static void Store(uint8_t* p, T v) { *p = static_cast<uint8_t>(v); }
    static T Part(T p, uint32_t w) { return p * w >> 8; }
    static void Parts(T a, T b, uint32_t w, T& pa, T& pb) {
        pa = Part(a, w);
        pb = Part(b, w);
    }
    static T Mix(T p, T n, T l) { return (p - n + l) & 0xFFu; }
    static T Background() { return CSurfaceRotateEngine::kBackground[2]; }
};

std::vector<uint8_t*> RowTable(const CSurfaceData* s) {
    std::vector<uint8_t*> rows(static_cast<size_t>(s->GetHeight()));
    for (int y = 0; y < s->GetHeight(); ++y) rows[static_cast<size_t>(y)] = s->RowPtr(y);
    return rows;
}

// Offset and weight of a shear by a real amount: the whole pixels and the
// remaining fraction as 1 ... 255.
struct ShearStep {
    int offset;
    uint32_t weight;
};
ShearStep StepFor(double shift) {
    const double offset = std::floor(shift);
    const auto weight = static_cast<uint32_t>((static_cast<long double>(shift) - offset) * 255 + 1);
    return {static_cast<int>(offset), std::clamp<uint32_t>(weight, 1, 255)};
}

#if defined(__SSE2__)
// Pixels i ... of a 4-byte line written at i + offset, four at a time, while
// more than four are left before last: the bytes of the one-pixel loop (the
// byte sums cannot carry, see Pixel<4>::Mix). left holds the part of pixel
// i - 1 and is left with the part of the pixel before the one returned.
int ShearFours(const uint8_t* src, int i, int last, uint8_t* dst, int offset, uint32_t weight, uint32_t& left) {
    const __m128i w16 = _mm_set1_epi16(static_cast<short>(weight)), zero = _mm_setzero_si128();
    __m128i carry = _mm_cvtsi32_si128(static_cast<int>(left));
    for (; i + 4 < last; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + static_cast<ptrdiff_t>(i) * 4));
        const __m128i part = _mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), w16), 8),
                                              _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), w16), 8));
        const __m128i before = _mm_or_si128(_mm_slli_si128(part, 4), carry);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + static_cast<ptrdiff_t>(i + offset) * 4),
                         _mm_add_epi8(_mm_sub_epi8(v, part), before));
        carry = _mm_srli_si128(part, 12);
    }
    left = static_cast<uint32_t>(_mm_cvtsi128_si32(carry));
    return i;
}
#endif

// Shears one row: src of n pixels into dst of m pixels, which already holds
// the background, moved by the step's offset; each written pixel mixes its
// source with the predecessor by weight / 256. Columns shear the same way.
template <int BPP>
void ShearRow(const uint8_t* src, int n, uint8_t* dst, int m, ShearStep st) {
    using P = Pixel<BPP>;
    typename P::T left = P::Part(P::Background(), st.weight);
    typename P::T p = 0;
    int i = 0;
#if defined(__SSE2__)
    if constexpr (BPP == 4) {
        // The pixels written inside dst: first ... last - 1.
        const int first = std::max(0, -st.offset), last = std::min(n, m - st.offset);
        if (last - first > 4) {
            if (first > 0) left = P::Part(P::Load(src + static_cast<ptrdiff_t>(first - 1) * BPP), st.weight);
            i = ShearFours(src, first, last, dst, st.offset, st.weight, left);
        }
    }
#endif
    for (; i < n; ++i) {
        p = P::Load(src + static_cast<ptrdiff_t>(i) * BPP);
        const typename P::T part = P::Part(p, st.weight);
        const int j = i + st.offset;
        if (j >= 0 && j < m) {
            p = P::Mix(p, part, left);
            P::Store(dst + static_cast<ptrdiff_t>(j) * BPP, p);
        }
        left = part;
    }
    const int j = n + st.offset;
    if (n > 0 && j >= 0 && j < m) P::Store(dst + static_cast<ptrdiff_t>(j) * BPP, P::Mix(p, P::Part(p, st.weight), left));
}

// The same into a row that holds nothing yet: the pixels the shear does not
// write get the background.
template <int BPP>
void ShearRowOnto(const uint8_t* src, int n, uint8_t* dst, int m, ShearStep st) {
    using P = Pixel<BPP>;
    const int lo = std::clamp(st.offset, 0, m);
    const int hi = n > 0 ? std::clamp(st.offset + n + 1, lo, m) : lo;
    const typename P::T g = P::Background();
    for (int j = 0; j < lo; ++j) P::Store(dst + static_cast<ptrdiff_t>(j) * BPP, g);
    for (int j = hi; j < m; ++j) P::Store(dst + static_cast<ptrdiff_t>(j) * BPP, g);
    ShearRow<BPP>(src, n, dst, m, st);
}

template <int BPP>
void CopyPixel(uint8_t* d, const uint8_t* s) {
    std::memcpy(d, s, BPP);
}

// Quarter turns in blocks of 96 x 96 source pixels; kind 1 anticlockwise, 3 clockwise.
template <int BPP>
bool TurnQuarter(const CSurfaceData* src, CSurfaceData* dst, int kind, CProgressBar& progress) {
    constexpr int kBlock = 96;
    const int w = src->GetWidth(), h = src->GetHeight();
    const auto out = RowTable(dst);
    const int blocks = (h + kBlock - 1) / kBlock;
    // Each block of source rows fills its own columns of the result.
    return bands::Run(&progress, 0, blocks, 0, blocks, [&](int b0, int b1) {
      for (int by = b0 * kBlock; by < std::min(b1 * kBlock, h); by += kBlock) {
        const int ey = std::min(by + kBlock, h);
        for (int bx = 0; bx < w; bx += kBlock) {
            const int ex = std::min(bx + kBlock, w);
            for (int sy = by; sy < ey; ++sy) {
                const uint8_t* row = src->RowPtr(sy);
                if (kind == 1) {
                    // result(x, y) = source(W - 1 - y, x)
                    for (int sx = bx; sx < ex; ++sx)
                        CopyPixel<BPP>(out[static_cast<size_t>(w - 1 - sx)] + static_cast<ptrdiff_t>(sy) * BPP,
                                       row + static_cast<ptrdiff_t>(sx) * BPP);
                } else {
                    // result(x, y) = source(y, H - 1 - x)
                    for (int sx = bx; sx < ex; ++sx)
                        CopyPixel<BPP>(out[static_cast<size_t>(sx)] + static_cast<ptrdiff_t>(h - 1 - sy) * BPP,
                                       row + static_cast<ptrdiff_t>(sx) * BPP);
                }
            }
        }
      }
    }, bands::Split(int64_t{w} * h));
}

template <int BPP>
bool TurnHalfRows(const CSurfaceData* src, CSurfaceData* dst, CProgressBar& progress) {
    const int w = src->GetWidth(), h = src->GetHeight();
    return bands::Rows(&progress, 0, h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = src->RowPtr(h - 1 - y);
            uint8_t* d = dst->RowPtr(y);
            for (int x = 0; x < w; ++x)
                CopyPixel<BPP>(d + static_cast<ptrdiff_t>(x) * BPP, s + static_cast<ptrdiff_t>(w - 1 - x) * BPP);
        }
    }, bands::Split(int64_t{w} * h));
}

// The pixel a shear of a line of n pixels into m pixels writes at j (0 <= j < m),
// or the background where it writes nothing: the operations ShearRow makes, for
// one pixel of a row or a column. load(k) gives the line's pixel k.
template <int BPP, class Load>
typename Pixel<BPP>::T ShearedAt(const Load& load, int n, int m, ShearStep st, int j) {
    using P = Pixel<BPP>;
    using T = typename P::T;
    const int q = j - st.offset;
    if (q >= 0 && q < n) {
        const T p = load(q);
        const T left = q == 0 ? P::Part(P::Background(), st.weight) : P::Part(load(q - 1), st.weight);
        return P::Mix(p, P::Part(p, st.weight), left);
    }
    if (q == n && n > 0) {
        // The line's end: its last pixel as written (or as read where it fell outside).
        const T raw = load(n - 1);
        const T before = n == 1 ? P::Part(P::Background(), st.weight) : P::Part(load(n - 2), st.weight);
        const int jl = n - 1 + st.offset;
        const T last = jl >= 0 && jl < m ? P::Mix(raw, P::Part(raw, st.weight), before) : raw;
        return P::Mix(last, P::Part(last, st.weight), P::Part(raw, st.weight));
    }
    return P::Background();
}

// The picture the shears read: the source itself (kind 0) or the source seen
// through the anticlockwise (1), half (2) or clockwise (3) turn, without making
// the turned copy. At(x, y) is pixel x of row y of that picture.
template <int BPP, int Turn>
class TurnedSource {
public:
    explicit TurnedSource(const CSurfaceData* src)
        : rows_(RowTable(src)), sw_(src->GetWidth()), sh_(src->GetHeight()) {}
    int Width() const { return Turn == 1 || Turn == 3 ? sh_ : sw_; }
    int Height() const { return Turn == 1 || Turn == 3 ? sw_ : sh_; }
    const uint8_t* At(int x, int y) const {
        if constexpr (Turn == 0) return rows_[static_cast<size_t>(y)] + static_cast<ptrdiff_t>(x) * BPP;
        // turned(x, y) = source(W - 1 - y, x)
        if constexpr (Turn == 1) return rows_[static_cast<size_t>(x)] + static_cast<ptrdiff_t>(sw_ - 1 - y) * BPP;
        // turned(x, y) = source(W - 1 - x, H - 1 - y)
        if constexpr (Turn == 2)
            return rows_[static_cast<size_t>(sh_ - 1 - y)] + static_cast<ptrdiff_t>(sw_ - 1 - x) * BPP;
        // turned(x, y) = source(y, H - 1 - x)
        return rows_[static_cast<size_t>(sh_ - 1 - x)] + static_cast<ptrdiff_t>(y) * BPP;
    }

private:
    std::vector<uint8_t*> rows_;
    int sw_, sh_;
};

// The three shears (horizontal by t, vertical by s, horizontal by t) made row
// by row of the result: each row of the second shear is gathered straight from
// the source through the first, into a row of scratch that the third shears
// into the result. No whole intermediate picture is kept; the bytes are those
// of the three passes made one after the other.
template <int BPP, int Turn>
class FusedShears {
public:
    using P = Pixel<BPP>;
    using T = typename P::T;

    FusedShears(const CSurfaceData* src, float angle) : src_(src), w_(src_.Width()), h_(src_.Height()) {
        const double r = angle * std::numbers::pi * (1.0 / 180);
        const double s = std::sin(r), t = std::tan(r / 2), k = std::cos(r);
        const long double as = std::fabs(s), at = std::fabs(t);
        w1_ = static_cast<int>(at * h_ + 0.5L) + w_;
        h2_ = static_cast<int>(as * w_ + static_cast<long double>(k) * h_ + 0.5L) + 1;
        w3_ = static_cast<int>(as * h_ + static_cast<long double>(k) * w_ + 0.5L) + 1;
        first_.resize(static_cast<size_t>(h_));
        for (int i = 0; i < h_; ++i) first_[static_cast<size_t>(i)] = StepFor(((t >= 0 ? i : i - h_) + 0.5) * t);
        second_.resize(static_cast<size_t>(w1_));
        double m = s > 0 ? s * (w_ - 1) : -s * (w_ - w1_);
        for (int i = 0; i < w1_; ++i, m -= s) second_[static_cast<size_t>(i)] = StepFor(m);
        // Stepped by t row after row, as the third pass walks them.
        third_.resize(static_cast<size_t>(h2_));
        m = s >= 0 ? -t * s * (w_ - 1) : t * ((w_ - 1) * -s + (1 - h2_));
        for (int i = 0; i < h2_; ++i, m += t) third_[static_cast<size_t>(i)] = StepFor(m);
    }

    int Width() const { return w3_; }
    int Height() const { return h2_; }

    // Rows j0 ... j1 - 1 of out, each marked in done when written whole. With a
    // bar, it is stepped before each row and Esc stops the run (answers false).
    bool Rows(CSurfaceData* out, int j0, int j1, CProgressBar* bar, uint8_t* done) const {
        // prev[c]: the part (at column c's weight) of the first shear's pixel in
        // column c one row above the one row j needs.
        std::vector<T> prev(static_cast<size_t>(w1_));
        for (int c = 0; c < w1_; ++c) {
            const ShearStep st = second_[static_cast<size_t>(c)];
            const int i = j0 - 1 - st.offset;
            if (i >= 0 && i < h_) prev[static_cast<size_t>(c)] = P::Part(First(i, c), st.weight);
        }
        const size_t lineBytes = static_cast<size_t>(w1_) * BPP;
        // Along a row of the second shear the first shear's rows change every
        // few columns (down the source's columns for a quarter turn): a few
        // rows at a time, in blocks of columns, so that the source rows read
        // stay in cache and in the TLB. Without a quarter turn the rows read
        // are the source's own: wider blocks of fewer rows keep the buffer of
        // rows small.
        constexpr bool kQuarter = Turn == 1 || Turn == 3;
        constexpr int kRowsAtOnce = kQuarter ? 64 : 16, kColumnsAtOnce = kQuarter ? 32 : 256;
        std::vector<uint8_t> lines(lineBytes * kRowsAtOnce);
        for (int ja = j0; ja < j1; ja += kRowsAtOnce) {
            const int jb = std::min(ja + kRowsAtOnce, j1);
            for (int j = ja; j < jb; ++j)
                if (bar && bar->Step(j, h2_) == 1) return false;
            for (int ca = 0; ca < w1_; ca += kColumnsAtOnce)
                for (int j = ja; j < jb; ++j)
                    Second(j, ca, std::min(ca + kColumnsAtOnce, w1_), prev, lines.data() + lineBytes * (j - ja));
            for (int j = ja; j < jb; ++j) {
                ShearRowOnto<BPP>(lines.data() + lineBytes * (j - ja), w1_, out->RowPtr(j), w3_,
                                  third_[static_cast<size_t>(j)]);
                done[j] = 1;
            }
        }
        return true;
    }

private:
    // Columns c0 ... c1 - 1 of row j of the second shear into line; prev as in Rows.
    void Second(int j, int c0, int c1, std::vector<T>& prev, uint8_t* line) const {
        uint8_t* d = line + static_cast<ptrdiff_t>(c0) * BPP;
        for (int c = c0; c < c1; ++c, d += BPP) {
            const ShearStep st = second_[static_cast<size_t>(c)];
            const int i = j - st.offset;
            T v;
            if (i >= 1 && i < h_) {
                const T p = First(i, c);
                const T part = P::Part(p, st.weight);
                v = P::Mix(p, part, prev[static_cast<size_t>(c)]);
                prev[static_cast<size_t>(c)] = part;
            } else {
                v = ShearedAt<BPP>([&](int r) { return First(r, c); }, h_, h2_, st, j);
                if (i == 0) prev[static_cast<size_t>(c)] = P::Part(First(0, c), st.weight);
            }
            P::Store(d, v);
        }
    }

    // The first shear's pixel at row i (0 <= i < h), column c (0 <= c < w1).
    T First(int i, int c) const {
        const ShearStep st = first_[static_cast<size_t>(i)];
        const int q = c - st.offset;
        if (q > 0 && q < w_) {
            const T p = P::Load(src_.At(q, i));
            const T l = P::Load(src_.At(q - 1, i));
            T pp, lp;
            P::Parts(p, l, st.weight, pp, lp);
            return P::Mix(p, pp, lp);
        }
        return ShearedAt<BPP>([this, i](int x) { return P::Load(src_.At(x, i)); }, w_, w1_, st, c);
    }

    const TurnedSource<BPP, Turn> src_;
    int w_, h_, w1_ = 0, h2_ = 0, w3_ = 0;
    std::vector<ShearStep> first_, second_, third_;
};

// The shears of the source seen through a turn (0: none); returns the result,
// marked aborted when Esc stopped it.
template <int BPP, int Turn>
CSurfaceData* TurnedShears(const CSurfaceData* src, float angle, CProgressBar& progress) {
    const FusedShears<BPP, Turn> shears(src, angle);
    // Every row is written whole by the shears (their background included), so
    // the result is not filled first.
    auto out = std::make_unique<CSurfaceData>(shears.Width(), shears.Height(), src->GetBytesPerPixel());
    std::vector<uint8_t> done(static_cast<size_t>(shears.Height()));
    bool finished;
    if (bands::Split(int64_t{shears.Width()} * shears.Height()))
        finished = bands::Run(&progress, 0, shears.Height(), 0, shears.Height(),
                              [&](int j0, int j1) { shears.Rows(out.get(), j0, j1, nullptr, done.data()); });
    else
        finished = shears.Rows(out.get(), 0, shears.Height(), &progress, done.data());
    if (!finished) {
        // Rows that Esc left unwritten hold the background.
        const size_t rowBytes = static_cast<size_t>(shears.Width()) * BPP;
        const auto g = Pixel<BPP>::Background();
        for (int j = 0; j < shears.Height(); ++j)
            if (!done[static_cast<size_t>(j)])
                for (size_t x = 0; x < rowBytes; x += BPP) Pixel<BPP>::Store(out->RowPtr(j) + x, g);
        out->aborted = 1;
    }
    return out.release();
}

template <int BPP>
CSurfaceData* Shears(const CSurfaceData* src, int turn, float angle, CProgressBar& progress) {
    switch (turn) {
        case 1: return TurnedShears<BPP, 1>(src, angle, progress);
        case 2: return TurnedShears<BPP, 2>(src, angle, progress);
        case 3: return TurnedShears<BPP, 3>(src, angle, progress);
        default: return TurnedShears<BPP, 0>(src, angle, progress);
    }
}

template <int BPP>
CSurfaceData* FastRotate(const CSurfaceData* src, double angle) {
    const int w = src->GetWidth(), h = src->GetHeight();
    const double q = -angle * std::numbers::pi / 180;
    const double cs = std::cos(q), sn = std::sin(q);
    const double xs[4] = {0, w * cs, -h * sn, w * cs - h * sn};
    const double ys[4] = {0, w * sn, h * cs, w * sn + h * cs};
    const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    const int rw = static_cast<int>(std::floor(maxX + 0.5 - minX));
    const int rh = static_cast<int>(std::floor(maxY + 0.5 - minY));
    auto* out = new CSurfaceData(rw, rh, src->GetBytesPerPixel());
    const int i0 = static_cast<int>(minY), j0 = static_cast<int>(minX);
    const int i1 = std::min(static_cast<int>(maxY), i0 + rh), j1 = std::min(static_cast<int>(maxX), j0 + rw);
    bands::Run(nullptr, i0, i1, 0, 0, [&](int r0, int r1) {
      for (int i = r0; i < r1; ++i) {
        uint8_t* d = out->RowPtr(i - i0);
        const double yc = i + 0.5;
        for (int j = j0; j < j1; ++j) {
            // The source pixel under the centre of the result pixel.
            const double xc = j + 0.5;
            const double fx = xc * cs + yc * sn;
            const double fy = yc * cs - xc * sn;
            if (fx >= 0 && fy >= 0 && fx < w && fy < h)
                CopyPixel<BPP>(d + static_cast<ptrdiff_t>(j - j0) * BPP,
                               src->PixelPtr8(static_cast<int>(fx) * BPP, static_cast<int>(fy)));
        }
      }
    }, bands::Split(int64_t{rw} * rh));
    return out;
}

struct BarScope {
    explicit BarScope(CProgressBar& bar) : bar(bar) { bar.Begin(); }
    ~BarScope() { bar.End(); }
    CProgressBar& bar;
};

}  // namespace

CSurfaceRotateEngine::CSurfaceRotateEngine() : progress_(std::make_unique<CProgressBarFilter>()) {}

CSurfaceRotateEngine::~CSurfaceRotateEngine() = default;

CSurfaceData* CSurfaceRotateEngine::Rotate(CSurfaceData** src, float angle) {
    if (!src || !*src) return nullptr;
    if (angle == 0 || !std::isfinite(angle)) return (*src)->Clone();
    BarScope bar(*progress_);
    return RotateAny(*src, angle);
}

CSurfaceData* CSurfaceRotateEngine::RotateAny(const CSurfaceData* src, float angle) {
    if (!std::isfinite(angle)) return src->Clone();
    angle = std::fmod(angle, 360.0f);
    if (angle < 0) angle += 360;
    if (angle >= 360) angle -= 360;

    // The quarter or half turn is read straight from the source by the shears;
    // a turned copy is made only when no shear follows (it is the result).
    int turn = 0;
    if (angle > 45 && angle <= 135) {
        turn = 1;
        angle -= 90;
    } else if (angle > 135 && angle <= 225) {
        turn = 2;
        angle -= 180;
    } else if (angle > 225 && angle <= 315) {
        turn = 3;
        angle -= 270;
    }
    if (angle == 0) return turn ? Turn(src, turn) : src->Clone();
    return src->GetBytesPerPixel() == 4 ? Shears<4>(src, turn, angle, *progress_) : Shears<1>(src, turn, angle, *progress_);
}

CSurfaceData* CSurfaceRotateEngine::Turn(const CSurfaceData* src, int kind) {
    const int w = src->GetWidth(), h = src->GetHeight();
    const uint8_t depth = src->GetBytesPerPixel();
    std::unique_ptr<CSurfaceData> out =
        kind == 2 ? std::make_unique<CSurfaceData>(w, h, depth) : std::make_unique<CSurfaceData>(h, w, depth);
    bool done;
    if (kind == 2)
        done = depth == 4 ? TurnHalfRows<4>(src, out.get(), *progress_) : TurnHalfRows<1>(src, out.get(), *progress_);
    else
        done = depth == 4 ? TurnQuarter<4>(src, out.get(), kind, *progress_)
                          : TurnQuarter<1>(src, out.get(), kind, *progress_);
    if (!done) out->aborted = 1;
    return out.release();
}

CSurfaceData* CSurfaceRotateEngine::TurnAnticlockwise(const CSurfaceData* src) { return Turn(src, 1); }
CSurfaceData* CSurfaceRotateEngine::TurnHalf(const CSurfaceData* src) { return Turn(src, 2); }
CSurfaceData* CSurfaceRotateEngine::TurnClockwise(const CSurfaceData* src) { return Turn(src, 3); }

CSurfaceData* CSurfaceRotateEngine::RotateByShears(const CSurfaceData* src, float angle) {
    return src->GetBytesPerPixel() == 4 ? Shears<4>(src, 0, angle, *progress_) : Shears<1>(src, 0, angle, *progress_);
}

CSurfaceData* CSurfaceRotateEngineFast::Rotate(CSurfaceData** src, double angle) {
    if (!src || !*src) return nullptr;
    if (!std::isfinite(angle)) return (*src)->Clone();
    return (*src)->GetBytesPerPixel() == 4 ? FastRotate<4>(*src, angle) : FastRotate<1>(*src, angle);
}

CSurfaceData* CSurfaceRotate::RotateAngle(uint8_t kind, CSurfaceData** src, float angle) {
    if (!src || !*src) return nullptr;
    if (kind == 0) return CSurfaceRotateEngineFast().Rotate(src, angle);
    if (kind == 1) return CSurfaceRotateEngine().Rotate(src, angle);
    return nullptr;
}
