/*
 * Replaces blue, green and red of every pixel in a rectangle by a weighted sum of its neighbours;
 * alpha is not written. SetKernel must come first, since Apply returns at once while no weights
 * are held. Apply clips the rectangle, copies its pixels if source and destination are one
 * surface, picks the width of the sums and hands over to Convolve. Windows are cut at the
 * rectangle's edge, not the surface's, and the cut ones are rescaled.
 */
#include "filters/framework/Kernel.h"

#include <algorithm>
#include <cstdint>

namespace {

// The largest kernel kept: beyond this a window is larger than any image row.
constexpr int kMaxKernel = 1023;

uint8_t ClampChannel(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

// Kept within +-2^40 so that adding the offset cannot overflow; the byte clamp follows.
int64_t Clamp64(__int128 v) {
    constexpr int64_t kLimit = int64_t{1} << 40;
    return v > kLimit ? kLimit : (v < -kLimit ? -kLimit : static_cast<int64_t>(v));
}

}  // namespace

CFilter_Kernel::CFilter_Kernel(CProgressBarFilter* progressBar) : CFilterTemplate(progressBar) {
    SetVersion("01.00.00");
    option.id = 1;
}

void CFilter_Kernel::SetKernel(const int* weights, int n, int divisor, int offset) {
    // The old kernel goes before the arguments are checked, so a rejected call leaves the filter
    // without one.
    kernel_.clear();
    size_ = 0;
    divisor_ = divisor;
    offset_ = offset;
    if (!weights || n < 1 || n > kMaxKernel) return;
    kernel_.assign(weights, weights + static_cast<size_t>(n) * static_cast<size_t>(n));
    size_ = n;
}

void CFilter_Kernel::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam*, int* rect) {
    if (kernel_.empty() || !src || !dst || !rect || src->depth != 4 || dst->depth != 4) return;
    const FilterRect r = FilterRect::From(rect).ClippedTo(std::min(src->width, dst->width),
                                                           std::min(src->height, dst->height));
    if (r.Empty()) return;

    // The sum of the full kernel, against which Convolve measures the weights left in a cut
    // window.
    int64_t total = 0;
    for (int w : kernel_) total += w;
    // When src and dst are one surface the window must see the unchanged rows.
    std::vector<uint8_t> copy;
    const size_t rowBytes = static_cast<size_t>(r.Width()) * 4;
    if (src == dst) {
        copy.resize(rowBytes * static_cast<size_t>(r.Height()));
        for (int y = r.top; y < r.bottom; ++y)
            std::copy_n(src->PixelPtr(r.left, y), rowBytes, copy.data() + rowBytes * static_cast<size_t>(y - r.top));
    }
    // Row y of the source from column left on.
    auto sourceRow = [&](int y) -> const uint8_t* {
        return copy.empty() ? src->PixelPtr(r.left, y) : copy.data() + rowBytes * static_cast<size_t>(y - r.top);
    };

    // 32-bit sums are exact when the largest possible sum fits; otherwise 64-bit.
    int64_t absSum = 0;
    // Widened before negating, because the negative of INT_MIN does not fit an int.
    for (int w : kernel_) absSum += w < 0 ? -int64_t{w} : int64_t{w};
    // Absolute weights adding up to 8421504 still take the 32-bit path: times 255 that is
    // 2147483520.
    if (absSum * 255 < INT32_MAX)
        Convolve<int32_t>(dst, r, total, sourceRow);
    else
        Convolve<int64_t>(dst, r, total, sourceRow);
}

template <class Sum, class SourceRow>
void CFilter_Kernel::Convolve(CSurfaceData* dst, const FilterRect& r, int64_t total, const SourceRow& sourceRow) {
    const int n = size_;
    // A window spans -half to n - half - 1: -1 to 1 for n = 3, -2 to 1 for n = 4.
    const int half = n / 2;
    const int height = r.Height();
    std::vector<const uint8_t*> rows(static_cast<size_t>(n));
    for (int y = r.top; y < r.bottom; ++y) {
        if (Cancelled(dst, y - r.top, height)) return;
        // On the top row with n = 3 this leaves dy = 0 and 1.
        const int dy0 = std::max(-half, r.top - y);
        const int dy1 = std::min(n - half, r.bottom - y);
        for (int dy = dy0; dy < dy1; ++dy) rows[static_cast<size_t>(dy + half)] = sourceRow(y + dy);
        uint8_t* out = dst->PixelPtr(r.left, y);
        for (int x = r.left; x < r.right; ++x, out += 4) {
            const int dx0 = std::max(-half, r.left - x);
            const int dx1 = std::min(n - half, r.right - x);
            Sum sb = 0, sg = 0, sr = 0, wsum = 0;
            for (int dy = dy0; dy < dy1; ++dy) {
                // Points at the row's centre weight, so w[dx] takes negative dx; the kernel is
                // applied unflipped.
                const int* w = kernel_.data() + static_cast<size_t>(dy + half) * n + half;
                const uint8_t* p = rows[static_cast<size_t>(dy + half)] + 4 * (x + dx0 - r.left);
                for (int dx = dx0; dx < dx1; ++dx, p += 4) {
                    const Sum k = w[dx];
                    sb += k * p[0];
                    sg += k * p[1];
                    sr += k * p[2];
                    wsum += k;
                }
            }
            int64_t b, g, rr;
            if (divisor_ != 0 && wsum != 0) {
                // A cut window is scaled by total / wsum to keep its brightness. With nine ones,
                // divisor 9 and a corner of four pixels of 90, that is 360 * 9 / (9 * 4) = 90.
                if (wsum == total) {
                    const Sum d = static_cast<Sum>(divisor_);
                    b = sb / d;
                    g = sg / d;
                    rr = sr / d;
                } else {
                    // 128-bit so that no kernel weight can overflow the product.
                    const __int128 d = static_cast<__int128>(divisor_) * wsum;
                    b = Clamp64(static_cast<__int128>(sb) * total / d);
                    g = Clamp64(static_cast<__int128>(sg) * total / d);
                    rr = Clamp64(static_cast<__int128>(sr) * total / d);
                }
            } else {
                // With a zero divisor or zero weight sum there is nothing to divide by, so the raw
                // sums go on to the offset.
                b = sb, g = sg, rr = sr;
            }
            out[0] = ClampChannel(b + offset_);
            out[1] = ClampChannel(g + offset_);
            out[2] = ClampChannel(rr + offset_);
        }
    }
}
