#include "filters/framework/Kernel.h"

#include <algorithm>
#include <cstdint>

namespace {

// The largest kernel kept: beyond this a window is larger than any image row.
constexpr int kMaxKernel = 4095;

uint8_t ClampChannel(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

}  // namespace

CFilter_Kernel::CFilter_Kernel(CProgressBarFilter* progressBar) : CFilterTemplate(progressBar) {
    SetVersion("01.00.00");
    option.id = 1;
}

void CFilter_Kernel::SetKernel(const int* weights, int n, int divisor, int offset) {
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

    const int n = size_;
    const int half = n / 2;
    int64_t total = 0;
    for (int w : kernel_) total += w;
    // When src and dst are one surface the window must see the unchanged rows.
    const bool inPlace = src == dst;
    std::vector<uint8_t> rows;
    if (inPlace) {
        const size_t rowBytes = static_cast<size_t>(r.Width()) * 4;
        rows.resize(rowBytes * static_cast<size_t>(r.Height()));
        for (int y = r.top; y < r.bottom; ++y)
            std::copy_n(src->PixelPtr(r.left, y), rowBytes, rows.data() + rowBytes * (y - r.top));
    }
    auto sourcePixel = [&](int x, int y) -> const uint8_t* {
        if (inPlace) return rows.data() + (static_cast<size_t>(y - r.top) * r.Width() + (x - r.left)) * 4;
        return src->PixelPtr(x, y);
    };

    const int height = r.Height();
    for (int y = r.top; y < r.bottom; ++y) {
        if (Cancelled(dst, y - r.top, height)) return;
        const int dy0 = std::max(-half, r.top - y);
        const int dy1 = std::min(n - half, r.bottom - y);
        uint8_t* out = dst->PixelPtr(r.left, y);
        for (int x = r.left; x < r.right; ++x, out += 4) {
            const int dx0 = std::max(-half, r.left - x);
            const int dx1 = std::min(n - half, r.right - x);
            int64_t sb = 0, sg = 0, sr = 0, wsum = 0;
            for (int dy = dy0; dy < dy1; ++dy) {
                const int* w = kernel_.data() + static_cast<size_t>(dy + half) * n + half;
                const uint8_t* p = sourcePixel(x + dx0, y + dy);
                for (int dx = dx0; dx < dx1; ++dx, p += 4) {
                    const int64_t k = w[dx];
                    sb += k * p[0];
                    sg += k * p[1];
                    sr += k * p[2];
                    wsum += k;
                }
            }
            int64_t b, g, rr;
            if (divisor_ != 0 && wsum != 0) {
                if (wsum == total) {
                    b = sb / divisor_;
                    g = sg / divisor_;
                    rr = sr / divisor_;
                } else {
                    const int64_t d = static_cast<int64_t>(divisor_) * wsum;
                    b = sb * total / d;
                    g = sg * total / d;
                    rr = sr * total / d;
                }
            } else {
                b = sb, g = sg, rr = sr;
            }
            out[0] = ClampChannel(b + offset_);
            out[1] = ClampChannel(g + offset_);
            out[2] = ClampChannel(rr + offset_);
        }
    }
}
