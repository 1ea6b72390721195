#include "filters/art/ArtFrame.h"

namespace art {

LumaPlane::LumaPlane(const CSurfaceData& s, int left, int top, int right, int bottom)
    : left_(left), top_(top), w_(right > left ? right - left : 0) {
    const int h = bottom > top ? bottom - top : 0;
    data_.resize(static_cast<size_t>(w_) * h);
    for (int y = top; y < bottom; ++y) {
        const uint8_t* p = s.PixelPtr(left, y);
        uint8_t* out = Row(y) + left;
        for (int i = 0; i < w_; ++i, p += 4) out[i] = Luma(p);
    }
}

uint32_t ModeWindow::Colour(const LumaPlane& luma, const CSurfaceData& pixels, int x0, int x1, int y0, int y1,
                            uint32_t colour) {
    int largest = 0;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* l = luma.Row(y);
        for (int x = x0; x < x1; ++x) {
            const int c = ++count_[l[x]];
            if (c > largest) {
                largest = c;
                colour = Load32(pixels.PixelPtr(x, y));
            }
        }
    }
    // Clearing by the same walk is cheaper than 256 counters for small windows.
    if (static_cast<long>(x1 - x0) * (y1 - y0) < 256) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* l = luma.Row(y);
            for (int x = x0; x < x1; ++x) count_[l[x]] = 0;
        }
    } else {
        std::memset(count_, 0, sizeof count_);
    }
    return colour;
}

}  // namespace art
