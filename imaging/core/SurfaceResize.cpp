/*
 * Resamples 4-byte surfaces. Resize checks its arguments, makes the destination and hands it to
 * one of three engines: picking single pixels, averaging four, or filtering with a kernel. The
 * filtering engine turns the kernel into one weight table per axis and runs a horizontal and a
 * vertical pass through a temporary surface, choosing the order that keeps this surface smaller.
 * The passes go through the row bands, which step the progress bar when there is one. Esc marks
 * the surface being written as aborted, and Resize still returns the destination.
 */
#include "imaging/core/SurfaceResize.h"

#include "imaging/core/RowBands.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "imaging/core/SurfaceData.h"

// ---- kernels -------------------------------------------------------------------

double CSurfaceResizeBoxFilters::Value(double x) const { return std::fabs(x) <= width ? 1.0 : 0.0; }

// The cubic with B = C = 1/3, as coefficients per power of |x|: p below 1, q from 1 to 2. There is
// no p1 because the curve is flat at 0.
CSurfaceResizeBicubicFilters::CSurfaceResizeBicubicFilters() : CSurfaceResizeFilters(2) {
    const double B = 1.0 / 3.0, C = 1.0 / 3.0;
    p0 = (6 - 2 * B) / 6;
    p2 = (-18 + 12 * B + 6 * C) / 6;
    p3 = (12 - 9 * B - 6 * C) / 6;
    q0 = (8 * B + 24 * C) / 6;
    q1 = (-12 * B - 48 * C) / 6;
    q2 = (6 * B + 30 * C) / 6;
    q3 = (-B - 6 * C) / 6;
}

// Both pieces give 1/18 at t = 1 and the outer one reaches 0 at t = 2, so the curve has no jumps.
// At 0 it is 8/9, not 1, so source pixels are slightly smoothed.
double CSurfaceResizeBicubicFilters::Value(double x) const {
    const double t = std::fabs(x);
    if (t < 1) return p0 + t * t * (p2 + p3 * t);
    if (t < 2) return q0 + t * (q1 + t * (q2 + t * q3));
    return 0;
}

double CSurfaceResizeBilinearFilters::Value(double x) const {
    const double t = std::fabs(x);
    return t < width ? width - t : 0.0;
}

// At 0, 1 and -1 the values are 2/3, 1/6 and 1/6: no weight is negative, and even a sample right
// on a pixel takes in its neighbours.
double CSurfaceResizeBSplineFilters::Value(double x) const {
    const double t = std::fabs(x);
    if (t < 1) return (4 + t * t * (3 * t - 6)) / 6;
    if (t < 2) {
        const double u = 2 - t;
        return u * u * u / 6;
    }
    return 0;
}

// Written in signed x, so each side needs its own pieces. It is 1 at 0 and 0 at the other whole
// numbers, which keeps source values; halfway between pixels the four weights are -1/16, 9/16,
// 9/16, -1/16.
double CSurfaceResizeCatmullRomFilters::Value(double x) const {
    if (x < -2) return 0;
    if (x < -1) return 0.5 * (4 + x * (8 + x * (5 + x)));
    if (x < 0) return 0.5 * (2 + x * x * (-5 - 3 * x));
    if (x < 1) return 0.5 * (2 + x * x * (-5 + 3 * x));
    if (x < 2) return 0.5 * (4 + x * (-8 + x * (5 - x)));
    return 0;
}

namespace {
double Sinc(double u) {
    if (u == 0) return 1;
    const double a = std::numbers::pi * u;
    return std::sin(a) / a;
}
}  // namespace

double CSurfaceResizeLanczos3Filters::Value(double x) const {
    const double t = std::fabs(x);
    if (t >= width) return 0;
    return Sinc(t) * Sinc(t / width);
}

// The window curve alone, with no sinc factor. u runs from -0.5 to 0.5, giving 0.42 + 0.5 + 0.08 =
// 1 in the middle and 0.42 - 0.5 + 0.08 = 0 at the ends.
double CSurfaceResizeBlackmanFilters::Value(double x) const {
    if (std::fabs(x) > width) return 0;
    const double u = x / (2 * width);
    return 0.42 + 0.5 * std::cos(2 * std::numbers::pi * u) + 0.08 * std::cos(4 * std::numbers::pi * u);
}

// ---- weight tables -----------------------------------------------------------------

CSurfaceResizeWeightsTable::CSurfaceResizeWeightsTable(const CSurfaceResizeFilters& kernel, int D, int S) {
    const double scale = static_cast<double>(D) / S;
    double support = kernel.width, fscale = 1;
    // Shrinking widens the kernel so that source pixels between the samples still count. From 8 to
    // 4 pixels with a kernel width of 2, scale is 0.5, support 4 and windowSize 9.
    if (scale < 1) {
        support = kernel.width / scale;
        fscale = scale;
    }
    windowSize = 2 * static_cast<int>(std::ceil(support)) + 1;
    lineLength = static_cast<uint32_t>(D);
    left.resize(lineLength);
    right.resize(lineLength);
    weights.assign(static_cast<size_t>(lineLength) * windowSize, 0.0);
    for (int u = 0; u < D; ++u) {
        // Lines up pixel centres rather than left edges: in the 8 to 4 case output 0 sits at 0.5,
        // between source pixels 0 and 1, and output 1 at 2.5.
        const double center = u / scale + (0.5 / scale - 0.5);
        int l = std::max(0, static_cast<int>(std::floor(center - support)));
        int r = std::min(static_cast<int>(std::ceil(center + support)), S - 1);
        // floor and ceil can take in one pixel too many: support 2 at centre 10.5 gives 8 ... 13,
        // six taps for five places. Pixel 8 is dropped; at distance 2.5 it lies outside the
        // kernel.
        while (r - l + 1 > windowSize) {
            if (l < S)
                ++l;
            else
                --r;
        }
        double* w = weights.data() + static_cast<size_t>(u) * windowSize;
        double sum = 0;
        for (int k = l; k <= r; ++k) {
            w[k - l] = fscale * kernel.Value(fscale * (center - k));
            sum += w[k - l];
        }
        // Makes the weights add up to 1, so a flat colour stays flat, also at the borders where
        // the window is cut off. Zero weights at the right end are then dropped to save taps; left
        // ones stay, since the entries are stored from l on.
        if (sum > 0 && sum != 1) {
            for (int k = l; k <= r; ++k) w[k - l] /= sum;
            while (r > l && w[r - l] == 0) --r;
        }
        left[u] = l;
        right[u] = r;
    }
}

// ---- the filtered engine -------------------------------------------------------------

namespace {

// Four channels at a time in double precision. The sums run tap by tap in the
// order of the table, exactly as a scalar loop would add them.
typedef double v4d __attribute__((vector_size(32)));
typedef float v4f __attribute__((vector_size(16)));
typedef int v4i __attribute__((vector_size(16)));
typedef uint8_t v4b __attribute__((vector_size(4)));

// x86-64 machines with AVX2 take the loops below written with its intrinsics;
// the sanitizer builds keep the portable loops so that both are tested.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define MIRELO_RESIZE_AVX2 1
#endif

inline v4d Load4(const float* p) {
    v4f f;
    std::memcpy(&f, p, sizeof f);
    return __builtin_convertvector(f, v4d);
}

// trunc(value + 0.5) held to 0 ... 255, for four bytes. The sums are bounded
// by the weights, so the conversion to int cannot overflow.
inline void Store4(uint8_t* out, v4d acc) {
    const v4d half = {0.5, 0.5, 0.5, 0.5};
    const v4i lo = {0, 0, 0, 0}, hi = {255, 255, 255, 255};
    v4i i = __builtin_convertvector(acc + half, v4i);
    // Held to range before narrowing, which would keep just the low 8 bits: kernels with negative
    // weights can overshoot, and 260 would come out as 4.
    i = i > hi ? hi : i;
    i = i < lo ? lo : i;
    const v4b b = __builtin_convertvector(i, v4b);
    std::memcpy(out, &b, sizeof b);
}

void ToFloats(const uint8_t* in, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = in[i];
}

// One row along x: every output pixel from its window of input pixels. Four
// pixels run side by side so that their sums (each in table order) overlap.
void FilterRow(const float* in, const CSurfaceResizeWeightsTable& t, uint8_t* out, int dw) {
    constexpr int kLanes = 4;
    int x = 0;
    for (; x + kLanes <= dw; x += kLanes) {
        const double* w[kLanes];
        const float* p[kLanes];
        int taps[kLanes];
        v4d acc[kLanes];
        // The four windows may differ in length. Taps they all have are run side by side, the rest
        // lane by lane: with 5, 5, 4 and 5 taps, four rounds are shared and three lanes add one
        // more.
        int common = INT32_MAX;
        for (int j = 0; j < kLanes; ++j) {
            w[j] = t.Weights(x + j);
            p[j] = in + 4 * static_cast<ptrdiff_t>(t.left[x + j]);
            taps[j] = t.Taps(x + j);
            acc[j] = v4d{0, 0, 0, 0};
            common = std::min(common, taps[j]);
        }
        for (int k = 0; k < common; ++k)
            for (int j = 0; j < kLanes; ++j) {
                const v4d wk = {w[j][k], w[j][k], w[j][k], w[j][k]};
                acc[j] += wk * Load4(p[j] + 4 * k);
            }
        for (int j = 0; j < kLanes; ++j) {
            for (int k = common; k < taps[j]; ++k) {
                const v4d wk = {w[j][k], w[j][k], w[j][k], w[j][k]};
                acc[j] += wk * Load4(p[j] + 4 * k);
            }
            Store4(out + 4 * static_cast<ptrdiff_t>(x + j), acc[j]);
        }
    }
    for (; x < dw; ++x) {
        const double* w = t.Weights(x);
        const float* p = in + 4 * static_cast<ptrdiff_t>(t.left[x]);
        v4d acc = {0, 0, 0, 0};
        for (int k = 0; k < t.Taps(x); ++k) {
            const v4d wk = {w[k], w[k], w[k], w[k]};
            acc += wk * Load4(p + 4 * k);
        }
        Store4(out + 4 * static_cast<ptrdiff_t>(x), acc);
    }
}

// One output row along y: every value from the same entry of the window's rows,
// sixteen values at a time.
void FilterColumns(const float* const* rows, const double* w, int taps, uint8_t* out, int values) {
    constexpr int kLanes = 4;
    int i = 0;
    for (; i + 4 * kLanes <= values; i += 4 * kLanes) {
        v4d acc[kLanes] = {};
        for (int k = 0; k < taps; ++k) {
            const v4d wk = {w[k], w[k], w[k], w[k]};
            for (int j = 0; j < kLanes; ++j) acc[j] += wk * Load4(rows[k] + i + 4 * j);
        }
        for (int j = 0; j < kLanes; ++j) Store4(out + i + 4 * j, acc[j]);
    }
    // values has to be a multiple of 4, since each turn writes four bytes; for 10 pixels it is 40,
    // two blocks of 16 and two turns here.
    for (; i < values; i += 4) {
        v4d acc = {0, 0, 0, 0};
        for (int k = 0; k < taps; ++k) {
            const v4d wk = {w[k], w[k], w[k], w[k]};
            acc += wk * Load4(rows[k] + i);
        }
        Store4(out + i, acc);
    }
}

#ifdef MIRELO_RESIZE_AVX2
// Lets single functions use AVX2 whatever the rest of the file is built for. Anything marked so
// may be called only after kHaveAvx2 has been checked.
#define MIRELO_AVX2 __attribute__((target("avx2")))

MIRELO_AVX2 inline __m256d Load4Avx(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }

// Four sums to bytes: trunc(sum + 0.5) held to 0 ... 255.
MIRELO_AVX2 inline __m128i Bytes4Avx(__m256d acc) {
    const __m128i i = _mm256_cvttpd_epi32(_mm256_add_pd(acc, _mm256_set1_pd(0.5)));
    return _mm_min_epi32(_mm_max_epi32(i, _mm_setzero_si128()), _mm_set1_epi32(255));
}

MIRELO_AVX2 inline void Store4Avx(uint8_t* out, __m256d acc) {
    const __m128i i = Bytes4Avx(acc);
    const __m128i b = _mm_packus_epi16(_mm_packus_epi32(i, i), _mm_setzero_si128());
    const uint32_t v = static_cast<uint32_t>(_mm_cvtsi128_si32(b));
    std::memcpy(out, &v, 4);
}

// Same walk and order of sums as FilterRow. Multiply and add are separate, each rounded; a fused
// step would round once and could give other bytes than the portable loop.
MIRELO_AVX2 void FilterRowAvx2(const float* in, const CSurfaceResizeWeightsTable& t, uint8_t* out, int dw) {
    constexpr int kLanes = 4;
    int x = 0;
    for (; x + kLanes <= dw; x += kLanes) {
        const double* w[kLanes];
        const float* p[kLanes];
        int taps[kLanes];
        __m256d acc[kLanes];
        int common = INT32_MAX;
        for (int j = 0; j < kLanes; ++j) {
            w[j] = t.Weights(x + j);
            p[j] = in + 4 * static_cast<ptrdiff_t>(t.left[x + j]);
            taps[j] = t.Taps(x + j);
            acc[j] = _mm256_setzero_pd();
            common = std::min(common, taps[j]);
        }
        for (int k = 0; k < common; ++k)
            for (int j = 0; j < kLanes; ++j)
                acc[j] = _mm256_add_pd(acc[j], _mm256_mul_pd(_mm256_broadcast_sd(w[j] + k), Load4Avx(p[j] + 4 * k)));
        for (int j = 0; j < kLanes; ++j) {
            for (int k = common; k < taps[j]; ++k)
                acc[j] = _mm256_add_pd(acc[j], _mm256_mul_pd(_mm256_broadcast_sd(w[j] + k), Load4Avx(p[j] + 4 * k)));
            Store4Avx(out + 4 * static_cast<ptrdiff_t>(x + j), acc[j]);
        }
    }
    for (; x < dw; ++x) {
        const double* w = t.Weights(x);
        const float* p = in + 4 * static_cast<ptrdiff_t>(t.left[x]);
        __m256d acc = _mm256_setzero_pd();
        for (int k = 0; k < t.Taps(x); ++k)
            acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_broadcast_sd(w + k), Load4Avx(p + 4 * k)));
        Store4Avx(out + 4 * static_cast<ptrdiff_t>(x), acc);
    }
}

MIRELO_AVX2 void FilterColumnsAvx2(const float* const* rows, const double* w, int taps, uint8_t* out, int values) {
    int i = 0;
    for (; i + 16 <= values; i += 16) {
        __m256d a0 = _mm256_setzero_pd(), a1 = a0, a2 = a0, a3 = a0;
        for (int k = 0; k < taps; ++k) {
            const __m256d wk = _mm256_broadcast_sd(w + k);
            const float* r = rows[k] + i;
            a0 = _mm256_add_pd(a0, _mm256_mul_pd(wk, Load4Avx(r)));
            a1 = _mm256_add_pd(a1, _mm256_mul_pd(wk, Load4Avx(r + 4)));
            a2 = _mm256_add_pd(a2, _mm256_mul_pd(wk, Load4Avx(r + 8)));
            a3 = _mm256_add_pd(a3, _mm256_mul_pd(wk, Load4Avx(r + 12)));
        }
        const __m128i lo = _mm_packus_epi32(Bytes4Avx(a0), Bytes4Avx(a1));
        const __m128i hi = _mm_packus_epi32(Bytes4Avx(a2), Bytes4Avx(a3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < values; i += 4) {
        __m256d acc = _mm256_setzero_pd();
        for (int k = 0; k < taps; ++k)
            acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_broadcast_sd(w + k), Load4Avx(rows[k] + i)));
        Store4Avx(out + i, acc);
    }
}

// Asked once at start-up. Should a static initialiser elsewhere run earlier, it sees false and
// takes the portable loops.
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");
#endif

// The loops of the machine.
inline void RunRow(const float* in, const CSurfaceResizeWeightsTable& t, uint8_t* out, int dw) {
#ifdef MIRELO_RESIZE_AVX2
    if (kHaveAvx2) return FilterRowAvx2(in, t, out, dw);
#endif
    FilterRow(in, t, out, dw);
}

inline void RunColumns(const float* const* rows, const double* w, int taps, uint8_t* out, int values) {
#ifdef MIRELO_RESIZE_AVX2
    if (kHaveAvx2) return FilterColumnsAvx2(rows, w, taps, out, values);
#endif
    FilterColumns(rows, w, taps, out, values);
}

// Source rows turned into floats (exact for bytes) once each; a row is reused by
// every output row whose window holds it. Windows of consecutive outputs only
// move forward, so windowSize slots never collide.
class RowCache {
public:
    // -1 is no valid row, so every slot counts as empty at first.
    RowCache(const CSurfaceData* src, int slots, int values)
        : src_(src), values_(values), rows_(static_cast<size_t>(slots), -1),
          data_(static_cast<size_t>(slots) * static_cast<size_t>(values)) {}

    // The pointer is good until another row that falls on the same slot is asked for. With 5
    // slots, rows 7 ... 11 use slots 2, 3, 4, 0, 1, and moving on to 8 ... 12 replaces slot 2
    // alone.
    const float* Get(int row) {
        const size_t slot = static_cast<size_t>(row) % rows_.size();
        float* d = data_.data() + slot * static_cast<size_t>(values_);
        if (rows_[slot] != row) {
            ToFloats(src_->RowPtr(row), d, values_);
            rows_[slot] = row;
        }
        return d;
    }

private:
    const CSurfaceData* src_;
    int values_;
    std::vector<int> rows_;
    std::vector<float> data_;
};

}  // namespace

// The kernel is borrowed and must outlive the engine. Without a bar (progressFlag other than 1) a
// run cannot be stopped by Esc.
CSurfaceResizeEngine::CSurfaceResizeEngine(const CSurfaceResizeFilters* kernel, int progressFlag)
    : progress(progressFlag == 1 ? std::make_unique<CProgressBarFilter>() : nullptr), kernel(kernel) {}

bool CSurfaceResizeEngine::Cancelled(int done, int total) { return progress && progress->Step(done, total) == 1; }

bool CSurfaceResizeEngine::HorizontalPass(const CSurfaceData* src, int sw, int sh, CSurfaceData* dst, int dw,
                                          int /*dh*/, int done, int total) {
    // An unchanged width is copied, not filtered; a smoothing kernel such as the B-spline would
    // soften it. Scale gives both surfaces the same geometry in this case, as the copy needs.
    if (sw == dw) {
        dst->CopyPixels(src);
        return true;
    }
    const CSurfaceResizeWeightsTable table(*kernel, dw, sw);
    const bool split = bands::Split(int64_t{std::max(sw, dw)} * sh);
    // In order, the body is called once per row, so one line buffer is shared by the calls. Split,
    // the bands run at the same time and each has its own.
    std::vector<float> inOrder(split ? 0 : static_cast<size_t>(sw) * 4);
    const bool finished = bands::Run(progress.get(), 0, sh, done, total, [&](int y0, int y1) {
        std::vector<float> own(split ? static_cast<size_t>(sw) * 4 : 0);
        std::vector<float>& line = split ? own : inOrder;
        for (int y = y0; y < y1; ++y) {
            ToFloats(src->RowPtr(y), line.data(), sw * 4);
            RunRow(line.data(), table, dst->RowPtr(y), dw);
        }
    }, split);
    if (!finished) dst->aborted = 1;
    return finished;
}

bool CSurfaceResizeEngine::VerticalPass(const CSurfaceData* src, int sw, int sh, CSurfaceData* dst, int /*dw*/,
                                        int dh, int done, int total) {
    if (sh == dh) {
        dst->CopyPixels(src);
        return true;
    }
    const CSurfaceResizeWeightsTable table(*kernel, dh, sh);
    const int values = sw * 4;
    // Output rows one at a time: every weight multiplies the source row it belongs
    // to, summed in the same order as a column walk, so the result is the same.
    // Each band keeps its own cache of converted rows.
    const bool split = bands::Split(int64_t{sw} * std::max(sh, dh));
    std::unique_ptr<RowCache> inOrder = split ? nullptr : std::make_unique<RowCache>(src, table.windowSize, values);
    const bool finished = bands::Run(progress.get(), 0, dh, done, total, [&](int y0, int y1) {
        std::unique_ptr<RowCache> own = split ? std::make_unique<RowCache>(src, table.windowSize, values) : nullptr;
        RowCache& cache = split ? *own : *inOrder;
        std::vector<const float*> window(static_cast<size_t>(table.windowSize));
        for (int y = y0; y < y1; ++y) {
            const int taps = table.Taps(y);
            // At most windowSize rows are asked for, one per slot, so the pointers gathered first
            // are still good when the last is fetched.
            for (int k = 0; k < taps; ++k) window[k] = cache.Get(table.left[y] + k);
            RunColumns(window.data(), table.Weights(y), taps, dst->RowPtr(y), values);
        }
    }, split);
    if (!finished) dst->aborted = 1;
    return finished;
}

void CSurfaceResizeEngine::Scale(const CSurfaceData* src, int sw, int sh, CSurfaceData* dst, int dw, int dh) {
    if (progress) progress->Begin();
    // Compares the sizes of the two possible temporary surfaces, in 64 bits against overflow. From
    // 1000 x 1000 to 500 x 2000 that is 2,000,000 against 500,000 pixels, so the horizontal pass
    // goes first.
    const bool verticalFirst = int64_t{sw} * dh < int64_t{sh} * dw;
    // Lines each pass walks (a pass that only copies walks none).
    const int hLines = sw == dw ? 0 : sh;
    const int vLines = sh == dh ? 0 : dh;
    // The second pass counts on from the first: in that case 1000 + 2000 = 3000 steps, the
    // vertical pass starting at 1000.
    const int total = hLines + vLines;
    bool done;
    if (verticalFirst) {
        CSurfaceData temp(sw, dh, 4);
        done = VerticalPass(src, sw, sh, &temp, sw, dh, 0, total) &&
               HorizontalPass(&temp, sw, dh, dst, dw, dh, vLines, total);
    } else {
        CSurfaceData temp(dw, sh, 4);
        done = HorizontalPass(src, sw, sh, &temp, dw, sh, 0, total) &&
               VerticalPass(&temp, dw, sh, dst, dw, dh, hLines, total);
    }
    // Needed because a stopped first pass has marked only temp.
    if (!done) dst->aborted = 1;
    if (progress) progress->End();
}

// ---- nearest neighbour and 2 x 2 average ---------------------------------------------

namespace {
// trunc((source / destination) x i) for every destination index, kept inside the source.
std::vector<int> NearestIndex(int source, int destination) {
    std::vector<int> index(static_cast<size_t>(destination));
    const double ratio = static_cast<double>(source) / destination;
    // The cut goes to the left edge: from 10 to 4 the ratio 2.5 gives 0, 2, 5, 7. The min guards
    // against a product rounded up to source.
    for (int i = 0; i < destination; ++i) index[i] = std::min(static_cast<int>(ratio * i), source - 1);
    return index;
}
}  // namespace

void CSurfaceResizeEngineFast::Scale(const CSurfaceData* src, int sw, int sh, CSurfaceData* dst, int dw, int dh) {
    const std::vector<int> xs = NearestIndex(sw, dw), ys = NearestIndex(sh, dh);
    for (int y = 0; y < dh; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(src->RowPtr(ys[y]));
        uint8_t* d = dst->RowPtr(y);
        for (int x = 0; x < dw; ++x) std::memcpy(d + 4 * x, s + xs[x], 4);
    }
}

void CSurfaceResizeEngineMipMap::Scale(const CSurfaceData* src, int sw, int sh, CSurfaceData* dst, int dw,
                                       int dh) {
    std::vector<int> xs = NearestIndex(sw, dw), ys = NearestIndex(sh, dh);
    for (int y = 0; y < dh; ++y) {
        const int y0 = ys[y] % sh, y1 = (y0 + 1) % sh;
        const uint8_t* r0 = src->RowPtr(y0);
        const uint8_t* r1 = src->RowPtr(y1);
        uint8_t* d = dst->RowPtr(y);
        for (int x = 0; x < dw; ++x) {
            const int x0 = xs[x] % sw, x1 = (x0 + 1) % sw;
            // Four source pixels count whatever the ratio: from 8 to 2 columns, output 0 reads
            // columns 0 and 1, output 1 reads 4 and 5. The sum is at most 1020 and is rounded
            // down, alpha like the colours.
            for (int c = 0; c < 4; ++c)
                d[4 * x + c] = static_cast<uint8_t>((r0[4 * x0 + c] + r0[4 * x1 + c] + r1[4 * x0 + c] +
                                                     r1[4 * x1 + c]) >> 2);
        }
    }
}

// ---- entry -------------------------------------------------------------------------------

std::unique_ptr<CSurfaceResizeFilters> CSurfaceResize::MakeKernel(uint8_t kind) {
    switch (kind) {
        case kBox: return std::make_unique<CSurfaceResizeBoxFilters>();
        case kBicubic: return std::make_unique<CSurfaceResizeBicubicFilters>();
        case kBilinear: return std::make_unique<CSurfaceResizeBilinearFilters>();
        case kBSpline: return std::make_unique<CSurfaceResizeBSplineFilters>();
        case kCatmullRom: return std::make_unique<CSurfaceResizeCatmullRomFilters>();
        case kLanczos3: return std::make_unique<CSurfaceResizeLanczos3Filters>();
        case kBlackman: return std::make_unique<CSurfaceResizeBlackmanFilters>();
        // kNearest and kMipMap land here, as they need no kernel. The engine uses the kernel
        // without a null check, so other kinds that Resize lets through need a case above.
        default: return nullptr;
    }
}

CSurfaceData* CSurfaceResize::Resize(uint8_t kind, CSurfaceData* const* source, int width, int height) const {
    // kBlackman has to stay the highest kind for this test to hold. A surface too large to build
    // does not give null but the int 1 thrown by its constructor.
    if (kind > kBlackman || !source || !*source || (*source)->depth != 4 || width < 0 || height < 0)
        return nullptr;
    const CSurfaceData* src = *source;
    const int sw = src->width, sh = src->height;
    auto dst = std::make_unique<CSurfaceData>(width, height, 4);
    // Also keeps zero sizes away from the divisions in the weight tables and in NearestIndex.
    if (sw == 0 || sh == 0 || width == 0 || height == 0) return dst.release();  // nothing to sample
    if (kind == kNearest) {
        CSurfaceResizeEngineFast::Scale(src, sw, sh, dst.get(), width, height);
    } else if (kind == kMipMap) {
        CSurfaceResizeEngineMipMap::Scale(src, sw, sh, dst.get(), width, height);
    } else {
        const auto kernel = MakeKernel(kind);
        // kernel is declared first and so outlives the engine. After Esc the surface is still
        // returned, with aborted set, so the caller has to look at that flag.
        CSurfaceResizeEngine engine(kernel.get(), progressFlag);
        engine.Scale(src, sw, sh, dst.get(), width, height);
    }
    return dst.release();
}
