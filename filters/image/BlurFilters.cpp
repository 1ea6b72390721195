#include "filters/image/BlurFilters.h"

#include "imaging/core/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Longest Gaussian kernel made: far beyond the slider (radius 50 gives 101 taps).
constexpr int kMaxGaussianTaps = 2001;
// Most pixels a line of samples may interleave (the size of the sums arrays).
constexpr int kColumnBlock = 256;
// Columns the vertical pass holds at once (whole image height, as floats and
// bytes): few enough that every worker's copy together stays small beside the
// picture. The sums of a column do not depend on its neighbours.
constexpr int kOneThreadColumns = 64;
constexpr int kThreadColumns = 8;
// Lines whose middle stretch is shorter than this take the per-sample loop.
constexpr int kShortestMiddle = 64;

inline uint8_t Nearest(float v) {
    const float r = v + 0.5f;
    if (!(r > 0.0f)) return 0;
    if (r >= 255.0f) return 255;
    return static_cast<uint8_t>(r);
}

inline void PutRGB0(uint8_t* p, int r, int g, int b) {
    p[0] = static_cast<uint8_t>(b);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(r);
    p[3] = 0;
}

void CopyRowPart(const CSurfaceData* src, CSurfaceData* dst, int y, int left, int right) {
    if (src == dst || right <= left) return;
    const size_t bpp = src->depth;
    std::memmove(dst->RowPtr(y) + left * bpp, src->RowPtr(y) + left * bpp, (right - left) * bpp);
}

// One line of the Gaussian blur. In is read at every use, so when in == out the
// samples before i are seen with their new values. K > 0 fixes the channel count.
template <class In, int K>
void BlurSamplesK(const float* kernel, int n, const In* in, uint8_t* out, int length, int kRun) {
    const int k = K > 0 ? K : kRun;
    const int h = n / 2;
    float sums[4 * kColumnBlock];
    if (n > length) {
        for (int i = 0; i < length; ++i) {
            float scale = 0.0f;
            for (int c = 0; c < k; ++c) sums[c] = 0.0f;
            for (int j = 0; j < length; ++j) {
                const int t = h + j - i;
                if (t < 0 || t >= n) continue;
                const float w = kernel[t];
                scale += w;
                for (int c = 0; c < k; ++c) sums[c] += static_cast<float>(in[j * k + c]) * w;
            }
            for (int c = 0; c < k; ++c) out[i * k + c] = Nearest(sums[c] / scale);
        }
        return;
    }
    for (int i = 0; i < h; ++i) {
        float scale = 0.0f;
        for (int c = 0; c < k; ++c) sums[c] = 0.0f;
        for (int j = h - i; j < n; ++j) {
            const float w = kernel[j];
            scale += w;
            const In* p = in + (i + j - h) * k;
            for (int c = 0; c < k; ++c) sums[c] += w * static_cast<float>(p[c]);
        }
        for (int c = 0; c < k; ++c) out[i * k + c] = Nearest(sums[c] / scale);
    }
    for (int i = h; i < length - h; ++i) {
        for (int c = 0; c < k; ++c) sums[c] = 0.0f;
        const In* base = in + (i - h) * k;
        // Each term equals the table entry (j, v) = v x kernel[j], added in the order of j.
        for (int j = 0; j < n; ++j) {
            const float w = kernel[j];
            const In* p = base + j * k;
            for (int c = 0; c < k; ++c) sums[c] += static_cast<float>(p[c]) * w;
        }
        for (int c = 0; c < k; ++c) out[i * k + c] = Nearest(sums[c]);
    }
    for (int i = std::max(length - h, h); i < length; ++i) {
        const int m = length + h - i;
        float scale = 0.0f;
        for (int c = 0; c < k; ++c) sums[c] = 0.0f;
        for (int j = 0; j < m; ++j) {
            const float w = kernel[j];
            scale += w;
            const In* p = in + (i + j - h) * k;
            for (int c = 0; c < k; ++c) sums[c] += w * static_cast<float>(p[c]);
        }
        for (int c = 0; c < k; ++c) out[i * k + c] = Nearest(sums[c] / scale);
    }
}

// Sums of the middle stretch: out[m] = Nearest(sum over j of in[j * stride + m] x
// kernel[j]) for m < count, each sum started at 0 and its taps added in the order
// of j (a product, then an add: no fused multiply-add). Blocks of R x 8 sums stay
// in registers across the taps.
typedef float v8f __attribute__((vector_size(32)));

template <int R>
[[gnu::always_inline]] inline void TapBlock(const float* kernel, int n, const float* in, int stride, uint8_t* out) {
    v8f acc[R];
    for (int r = 0; r < R; ++r) acc[r] = v8f{};
    for (int j = 0; j < n; ++j) {
        const float w = kernel[j];
        const v8f wv = {w, w, w, w, w, w, w, w};
        const float* p = in + static_cast<ptrdiff_t>(j) * stride;
        for (int r = 0; r < R; ++r) {
            v8f v;
            std::memcpy(&v, p + 8 * r, sizeof v);
            acc[r] = acc[r] + v * wv;
        }
    }
    float sums[8 * R];
    std::memcpy(sums, acc, sizeof sums);
    for (int m = 0; m < 8 * R; ++m) out[m] = Nearest(sums[m]);
}

template <int R>
[[gnu::always_inline]] inline void TapSumsR(const float* kernel, int n, const float* in, int stride, uint8_t* out,
                                           int count) {
    int m = 0;
    for (; m + 8 * R <= count; m += 8 * R) TapBlock<R>(kernel, n, in + m, stride, out + m);
    for (; m + 8 <= count; m += 8) TapBlock<1>(kernel, n, in + m, stride, out + m);
    for (; m < count; ++m) {
        float sum = 0.0f;
        for (int j = 0; j < n; ++j) sum += in[static_cast<ptrdiff_t>(j) * stride + m] * kernel[j];
        out[m] = Nearest(sum);
    }
}

// x86-64 builds carry an AVX2 copy, picked at run time: the same operations in the
// same order, twice as wide and with twice the sums in registers. The sanitizer
// builds keep the portable loop.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define MIRELO_BLUR_AVX2 1
[[gnu::target("avx2")]] void TapSumsAvx2(const float* kernel, int n, const float* in, int stride, uint8_t* out,
                                         int count) {
    TapSumsR<8>(kernel, n, in, stride, out, count);
}
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");
#endif

void TapSums(const float* kernel, int n, const float* in, int stride, uint8_t* out, int count) {
#ifdef MIRELO_BLUR_AVX2
    if (kHaveAvx2) return TapSumsAvx2(kernel, n, in, stride, out, count);
#endif
    TapSumsR<2>(kernel, n, in, stride, out, count);
}

// The same line from floats that nothing writes.
void BlurFloatLine(const float* kernel, int n, const float* in, uint8_t* out, int length, int k) {
    const int h = n / 2;
    if (n > length || length - 2 * h < kShortestMiddle) return BlurSamplesK<float, 0>(kernel, n, in, out, length, k);
    // Edges: as the per-sample loop does.
    float sums[4 * kColumnBlock];
    auto edge = [&](int i, int j0, int j1) {
        float scale = 0.0f;
        for (int c = 0; c < k; ++c) sums[c] = 0.0f;
        for (int j = j0; j < j1; ++j) {
            const float w = kernel[j];
            scale += w;
            const float* p = in + static_cast<ptrdiff_t>(i + j - h) * k;
            for (int c = 0; c < k; ++c) sums[c] += w * p[c];
        }
        for (int c = 0; c < k; ++c) out[static_cast<ptrdiff_t>(i) * k + c] = Nearest(sums[c] / scale);
    };
    for (int i = 0; i < h; ++i) edge(i, h - i, n);
    TapSums(kernel, n, in, k, out + static_cast<ptrdiff_t>(h) * k, (length - 2 * h) * k);
    for (int i = std::max(length - h, h); i < length; ++i) edge(i, 0, length + h - i);
}

// True when every alpha byte of rows y0 ... y1 - 1, columns x0 ... x1 - 1 is 255.
bool OpaqueArea(const CSurfaceData* s, int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        const uint8_t* p = s->RowPtr(y) + 4 * static_cast<ptrdiff_t>(x0) + 3;
        uint8_t all = 255;
        for (int x = x0; x < x1; ++x, p += 4) all &= *p;
        if (all != 255) return false;
    }
    return true;
}

template <class In>
void BlurSamples(const float* kernel, int n, const In* in, uint8_t* out, int length, int k) {
    switch (k) {
        case 1: return BlurSamplesK<In, 1>(kernel, n, in, out, length, k);
        case 4: return BlurSamplesK<In, 4>(kernel, n, in, out, length, k);
        default: return BlurSamplesK<In, 0>(kernel, n, in, out, length, k);
    }
}

}  // namespace

// ---- 600: box average ---------------------------------------------------------

CFilter_Median::CFilter_Median(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.05.00");
    option.id = 600;
    AddSlider("__DETTAGLIO__", 0, 2, 16, 4);
}

void CFilter_Median::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty() || !params) return;
    // Below the slider the window would be empty: the pixel alone is used.
    const int h = std::clamp(params->value[0] / 2, 0, std::max(r.Width(), r.Height()));
    const int w = r.Width();
    const int height = r.Height();

    if (src == dst || h == 0) {
        // Every read sees the surface as it is at that moment.
        for (int y = r.top; y < r.bottom; ++y) {
            if (Cancelled(dst, y - r.top, height)) return;
            const int y0 = h ? std::max(y - h, r.top) : y, y1 = h ? std::min(y + h, r.bottom) : y + 1;
            uint8_t* out = dst->RowPtr(y);
            for (int x = r.left; x < r.right; ++x) {
                const int x0 = h ? std::max(x - h, r.left) : x, x1 = h ? std::min(x + h, r.right) : x + 1;
                int64_t sb = 0, sg = 0, sr = 0;
                for (int yy = y0; yy < y1; ++yy) {
                    const uint8_t* p = src->RowPtr(yy) + 4 * x0;
                    for (int xx = x0; xx < x1; ++xx, p += 4) sb += p[0], sg += p[1], sr += p[2];
                }
                const int64_t count = int64_t{y1 - y0} * (x1 - x0);
                PutRGB0(out + 4 * x, static_cast<int>(sr / count), static_cast<int>(sg / count),
                        static_cast<int>(sb / count));
            }
        }
        return;
    }

    // Running column sums over the window's rows, then a running sum along the row.
    // The sums are exact integers, so each band starts its own; in order the rows share one.
    struct Window {
        std::vector<int64_t> col;
        int ys = 0, ye = 0;
        void Start(int first, int width) {
            col.assign(static_cast<size_t>(width) * 3, 0);
            ys = ye = first;
        }
    };
    const bool split = bands::Split(int64_t{w} * height);
    Window inOrder;
    inOrder.Start(r.top, w);
    Bands(dst, r.top, r.bottom, 0, height, split, [&](int b0, int b1) {
        Window own;
        if (split) own.Start(std::max(b0 - h, r.top), w);
        Window& win = split ? own : inOrder;
        std::vector<int64_t>& col = win.col;
        int& ys = win.ys;
        int& ye = win.ye;
        auto addRow = [&](int yy, int sign) {
            const uint8_t* p = src->RowPtr(yy) + 4 * r.left;
            for (int i = 0; i < w; ++i, p += 4) {
                col[3 * i] += sign * p[0];
                col[3 * i + 1] += sign * p[1];
                col[3 * i + 2] += sign * p[2];
            }
        };
        for (int y = b0; y < b1; ++y) {
            const int y0 = std::max(y - h, r.top), y1 = std::min(y + h, r.bottom);
            while (ye < y1) addRow(ye++, 1);
            while (ys < y0) addRow(ys++, -1);
            const int64_t rows = y1 - y0;
            uint8_t* out = dst->RowPtr(y) + 4 * r.left;
            int64_t sb = 0, sg = 0, sr = 0;
            int xs = 0, xe = 0;  // window columns, relative to left
            for (int x = 0; x < w; ++x, out += 4) {
                const int x0 = std::max(x - h, 0), x1 = std::min(x + h, w);
                for (; xe < x1; ++xe) sb += col[3 * xe], sg += col[3 * xe + 1], sr += col[3 * xe + 2];
                for (; xs < x0; ++xs) sb -= col[3 * xs], sg -= col[3 * xs + 1], sr -= col[3 * xs + 2];
                const int64_t count = rows * (x1 - x0);
                PutRGB0(out, static_cast<int>(sr / count), static_cast<int>(sg / count), static_cast<int>(sb / count));
            }
        }
    });
}

// ---- 601, 602: Gaussian ------------------------------------------------------------

CFilter_Gaussian::CFilter_Gaussian(CProgressBarFilter* p) : CFilter_Gaussian(p, 601) {
    AddSlider("__RAGGIO__", 0, 5, 500, 10);
}

CFilter_Gaussian::CFilter_Gaussian(CProgressBarFilter* p, int id) : CFilterTemplate(p) {
    SetVersion("01.00.00");
    option.id = static_cast<int16_t>(id);
    option.livePreview = 1;
}

CFilter_GaussianSoft::CFilter_GaussianSoft(CProgressBarFilter* p) : CFilter_Gaussian(p, 602) {
    AddSlider("__RAGGIO__", 0, 10, 100, 25);
}

void CFilter_GaussianSoft::Apply8(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

std::vector<float> CFilter_Gaussian::MakeKernel(float radius) {
    const float sd = std::fabs(radius * 0.5f) + 0.25f;
    const float rad = 2.0f * sd;
    const float fn = std::ceil(rad - 0.5f) * 2.0f + 1.0f;
    int n = (fn >= static_cast<float>(kMaxGaussianTaps)) ? kMaxGaussianTaps : static_cast<int>(fn);
    if (n <= 0) n = 1;
    if (n % 2 == 0) --n;  // only when the cap cut it
    const int h = n / 2;
    const float twoVar = 2.0f * sd * sd;
    std::vector<float> kernel(static_cast<size_t>(n), 0.0f);
    for (int i = h + 1; i < n; ++i) {
        const float base = static_cast<float>(i - h) - 0.5f;
        float sum = 0.0f;
        for (int j = 1; j <= 50; ++j) {
            const float t = base + static_cast<float>(j) * 0.02f;
            if (t <= rad) sum += std::exp(-(t * t) / twoVar);
        }
        kernel[static_cast<size_t>(i)] = (1.0f / 50.0f) * sum;
    }
    for (int i = 0; i < h; ++i) kernel[static_cast<size_t>(i)] = kernel[static_cast<size_t>(n - 1 - i)];
    float centre = 0.0f;
    for (int j = 0; j <= 50; ++j) {
        const float t = 0.5f + static_cast<float>(j) * 0.02f;
        centre += std::exp(-(t * t) / twoVar);
    }
    kernel[static_cast<size_t>(h)] = (1.0f / 51.0f) * centre;
    float total = 0.0f;
    for (float w : kernel) total += w;
    for (float& w : kernel) w /= total;
    return kernel;
}

std::vector<float> CFilter_Gaussian::MakeTable(const std::vector<float>& kernel) {
    std::vector<float> table(kernel.size() * 256);
    for (size_t j = 0; j < kernel.size(); ++j)
        for (int v = 0; v < 256; ++v) table[j * 256 + static_cast<size_t>(v)] = static_cast<float>(v) * kernel[j];
    return table;
}

void CFilter_Gaussian::BlurLine(const std::vector<float>& kernel, const uint8_t* in, uint8_t* out, int length,
                                int channels) {
    if (length <= 0 || channels <= 0 || channels > 4 * kColumnBlock || kernel.empty()) return;
    BlurSamples(kernel.data(), static_cast<int>(kernel.size()), in, out, length, channels);
}

void CFilter_Gaussian::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    Run(src, dst, params, rect, 4);
}

void CFilter_Gaussian::Apply8(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    Run(src, dst, params, rect, 1);
}

void CFilter_Gaussian::Run(CSurfaceData* src, CSurfaceData* dst, const s_FiltriParam* params, const int* rect,
                           int depth) {
    const FilterRect r = UsableRect(src, dst, rect, depth);
    if (r.Empty() || !params) return;
    const float radius = static_cast<float>(params->value[0]) * 0.1f;
    const std::vector<float> kernel = MakeKernel(radius);
    const int n = static_cast<int>(kernel.size());
    const int W = src->width, H = src->height;
    const int total = r.Height() + r.Width();

    const bool split = bands::Split(static_cast<long long>(W) * H);

    // Opaque input (the source rows and the destination above and below the
    // rectangle's columns) blurs to alpha 255 everywhere: every sum of 255 x the
    // weights lies well within half a level of 255. Only the colour lanes run then;
    // each lane's sums are made exactly as with four.
    const bool opaque = depth == 4 && src != dst && OpaqueArea(src, 0, W, r.top, r.bottom) &&
                        OpaqueArea(dst, r.left, r.right, 0, r.top) && OpaqueArea(dst, r.left, r.right, r.bottom, H);
    const int lanes = opaque ? 3 : depth;

    // Horizontal pass over the rectangle's rows, whole rows (in place, each row reads only itself).
    std::vector<float> rowLine(src == dst ? 0 : static_cast<size_t>(W) * lanes);
    std::vector<uint8_t> rowOut(opaque ? static_cast<size_t>(W) * 3 : 0);
    const bool rowsDone = Bands(dst, r.top, r.bottom, 0, total, split, [&](int y0, int y1) {
        std::vector<float> ownLine;
        std::vector<uint8_t> ownOut;
        if (split) ownLine.resize(rowLine.size()), ownOut.resize(rowOut.size());
        std::vector<float>& line = split ? ownLine : rowLine;
        std::vector<uint8_t>& colours = split ? ownOut : rowOut;
        for (int y = y0; y < y1; ++y) {
            if (src == dst) {
                BlurSamples(kernel.data(), n, src->RowPtr(y), dst->RowPtr(y), W, depth);
            } else if (opaque) {
                const uint8_t* p = src->RowPtr(y);
                for (int i = 0; i < W; ++i)
                    for (int c = 0; c < 3; ++c) line[static_cast<size_t>(i) * 3 + c] = p[4 * static_cast<ptrdiff_t>(i) + c];
                BlurFloatLine(kernel.data(), n, line.data(), colours.data(), W, 3);
                uint8_t* d = dst->RowPtr(y);
                for (int i = 0; i < W; ++i) {
                    for (int c = 0; c < 3; ++c) d[4 * static_cast<ptrdiff_t>(i) + c] = colours[static_cast<size_t>(i) * 3 + c];
                    d[4 * static_cast<ptrdiff_t>(i) + 3] = 255;
                }
            } else {
                // Converted once: the same values, each read by n taps.
                const uint8_t* p = src->RowPtr(y);
                for (size_t i = 0; i < line.size(); ++i) line[i] = p[i];
                BlurFloatLine(kernel.data(), n, line.data(), dst->RowPtr(y), W, depth);
            }
        }
    });
    if (!rowsDone) return;

    // Vertical pass over the rectangle's columns, all rows, a block of columns at a time.
    std::vector<float> column;
    std::vector<uint8_t> blurred;
    auto blurColumns = [&](int x0, int x1, std::vector<float>& column, std::vector<uint8_t>& blurred) {
        const int k = (x1 - x0) * lanes;
        if (k <= 0) return;
        column.resize(static_cast<size_t>(H) * k);
        blurred.resize(static_cast<size_t>(H) * k);
        for (int y = 0; y < H; ++y) {
            const uint8_t* p = dst->RowPtr(y) + x0 * depth;
            float* c = column.data() + static_cast<size_t>(y) * k;
            if (opaque)
                for (int i = 0; i < x1 - x0; ++i, p += 4, c += 3) c[0] = p[0], c[1] = p[1], c[2] = p[2];
            else
                for (int i = 0; i < k; ++i) c[i] = p[i];
        }
        BlurFloatLine(kernel.data(), n, column.data(), blurred.data(), H, k);
        for (int y = 0; y < H; ++y) {
            uint8_t* d = dst->RowPtr(y) + x0 * depth;
            const uint8_t* b = blurred.data() + static_cast<size_t>(y) * k;
            if (opaque)  // alpha stays 255
                for (int i = 0; i < x1 - x0; ++i, d += 4, b += 3) d[0] = b[0], d[1] = b[1], d[2] = b[2];
            else
                std::memcpy(d, b, static_cast<size_t>(k));
        }
    };
    if (split) {
        // Columns are independent: bands of 16-column groups (whole cache lines of
        // 4-byte pixels), each in blocks.
        constexpr int kGroup = 16;
        const int groups = (r.Width() + kGroup - 1) / kGroup;
        // The bar goes on from where the rows left it: the rows counted in groups.
        const int rowsAsGroups = static_cast<int>(int64_t{r.Height()} * groups / r.Width());
        Bands(dst, 0, groups, rowsAsGroups, rowsAsGroups + groups, true, [&](int g0, int g1) {
            std::vector<float> column;
            std::vector<uint8_t> blurred;
            const int c0 = r.left + g0 * kGroup, c1 = std::min(r.left + g1 * kGroup, r.right);
            for (int x0 = c0; x0 < c1; x0 += kThreadColumns)
                blurColumns(x0, std::min(x0 + kThreadColumns, c1), column, blurred);
        });
        return;
    }
    for (int x0 = r.left; x0 < r.right; x0 += kOneThreadColumns) {
        const int x1 = std::min(x0 + kOneThreadColumns, r.right);
        int done = x0;
        bool cancelled = false;
        for (; done < x1; ++done)
            if (Cancelled(dst, r.Height() + done - r.left, total)) {
                cancelled = true;
                break;
            }
        blurColumns(x0, done, column, blurred);
        if (cancelled) return;
    }
}

// ---- 603, 604: fixed blurs ----------------------------------------------------------

namespace {

// The 3 x 3 binomial blur on `depth`-byte pixels (colour bytes only for 4).
// Rows run in bands unless the pass is in place; false when Esc stopped it.
bool Binomial3(const CSurfaceData* src, CSurfaceData* dst, const FilterRect& r, int depth, CProgressBar* bar) {
    const int colours = depth == 4 ? 3 : 1;
    const bool split = src != dst && bands::Split(int64_t{r.Width()} * r.Height());
    const bool done = bands::Run(bar, r.top + 1, r.bottom - 1, 1, r.Height(), [&](int b0, int b1) {
      for (int y = b0; y < b1; ++y) {
        const uint8_t* up = src->RowPtr(y - 1);
        const uint8_t* mid = src->RowPtr(y);
        const uint8_t* low = src->RowPtr(y + 1);
        uint8_t* out = dst->RowPtr(y);
        if (src != dst) std::memcpy(out + r.left * depth, mid + r.left * depth, static_cast<size_t>(depth));
        for (int x = r.left + 1; x < r.right - 1; ++x) {
            const int o = x * depth;
            uint8_t px[4];
            for (int c = 0; c < colours; ++c) {
                const int a = o - depth + c, b = o + c, d = o + depth + c;
                const int s = up[a] + 2 * up[b] + up[d] + 2 * mid[a] + 4 * mid[b] + 2 * mid[d] + low[a] + 2 * low[b] + low[d];
                px[c] = static_cast<uint8_t>(s >> 4);
            }
            if (depth == 4) px[3] = mid[o + 3];
            std::memcpy(out + o, px, static_cast<size_t>(depth));
        }
        if (src != dst && r.right - 1 > r.left)
            std::memcpy(out + (r.right - 1) * depth, mid + (r.right - 1) * depth, static_cast<size_t>(depth));
      }
    }, split);
    if (!done) return false;
    CopyRowPart(src, dst, r.top, r.left, r.right);
    CopyRowPart(src, dst, r.bottom - 1, r.left, r.right);
    return true;
}

constexpr int kHiWeights[5][5] = {
    {0, 1, 2, 1, 0}, {1, 3, 4, 3, 1}, {2, 4, 8, 4, 2}, {1, 3, 4, 3, 1}, {0, 1, 2, 1, 0}};

bool Blur5(const CSurfaceData* src, CSurfaceData* dst, const FilterRect& r, int depth, CProgressBar* bar) {
    const int colours = depth == 4 ? 3 : 1;
    const bool split = src != dst && bands::Split(int64_t{r.Width()} * r.Height());
    const bool done = bands::Run(bar, r.top + 2, r.bottom - 2, 2, r.Height(), [&](int b0, int b1) {
      for (int y = b0; y < b1; ++y) {
        const uint8_t* rows[5];
        for (int i = 0; i < 5; ++i) rows[i] = src->RowPtr(y - 2 + i);
        uint8_t* out = dst->RowPtr(y);
        CopyRowPart(src, dst, y, r.left, std::min(r.left + 2, r.right));
        for (int x = r.left + 2; x < r.right - 2; ++x) {
            const int o = x * depth;
            uint8_t px[4];
            for (int c = 0; c < colours; ++c) {
                int s = 0;
                for (int dy = 0; dy < 5; ++dy)
                    for (int dx = 0; dx < 5; ++dx) s += kHiWeights[dy][dx] * rows[dy][o + (dx - 2) * depth + c];
                px[c] = static_cast<uint8_t>(s / 52);
            }
            if (depth == 4) px[3] = rows[2][o + 3];
            std::memcpy(out + o, px, static_cast<size_t>(depth));
        }
        CopyRowPart(src, dst, y, std::max(r.right - 2, r.left + 2), r.right);
      }
    }, split);
    if (!done) return false;
    for (int y : {r.top, r.top + 1, r.bottom - 2, r.bottom - 1})
        if (y >= r.top && y < r.bottom) CopyRowPart(src, dst, y, r.left, r.right);
    return true;
}

}  // namespace

CFilter_GaussianBlur::CFilter_GaussianBlur(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.05.00");
    option.id = 603;
}

void CFilter_GaussianBlur::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam*, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty()) return;
    if (!Binomial3(src, dst, r, 4, progress)) dst->aborted = 1;
}

void CFilter_GaussianBlur::Apply8(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam*, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 1);
    if (r.Empty()) return;
    if (!Binomial3(src, dst, r, 1, progress)) dst->aborted = 1;
}

CFilter_GaussianBlurHi::CFilter_GaussianBlurHi(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.05.00");
    option.id = 604;
}

void CFilter_GaussianBlurHi::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam*, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty()) return;
    if (!Blur5(src, dst, r, 4, progress)) dst->aborted = 1;
}

void CFilter_GaussianBlurHi::Apply8(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam*, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 1);
    if (r.Empty()) return;
    if (!Blur5(src, dst, r, 1, progress)) dst->aborted = 1;
}

void RegisterBlurFilters(FilterFactories& f) {
    f.Add("CFilter_Median", &FilterFactories::Plain<CFilter_Median>);
    f.Add("CFilter_Gaussian", &FilterFactories::Plain<CFilter_Gaussian>);
    f.Add("CFilter_GaussianSoft", &FilterFactories::Plain<CFilter_GaussianSoft>);
    f.Add("CFilter_GaussianBlur", &FilterFactories::Plain<CFilter_GaussianBlur>);
    f.Add("CFilter_GaussianBlurHi", &FilterFactories::Plain<CFilter_GaussianBlurHi>);
}
