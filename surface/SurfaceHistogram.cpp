/*
 * Keeps one set of counters per object: counting refills them, scaling overwrites them in place,
 * and the pointers handed out show whichever state the last call left.
 */
#include "surface/SurfaceHistogram.h"

#include <algorithm>
#include <cstdlib>

#include "imaging/core/SurfaceData.h"

void CSurfaceHistogram::Clear() {
    std::fill_n(red_, 256, 0);
    std::fill_n(green_, 256, 0);
    std::fill_n(blue_, 256, 0);
    std::fill_n(fourth_, 256, 0);
}

int CSurfaceHistogram::Compute(CSurfaceData** slot) {
    Clear();
    if (!slot || !*slot) return 1;
    const CSurfaceData* s = *slot;
    if (s->GetBytesPerPixel() == 4) {
        const int w = s->GetWidth();
        for (int y = 0; y < s->GetHeight(); ++y) {
            const uint8_t* p = s->RowPtr(y);
            for (int x = 0; x < w; ++x, p += 4) {
                // Alpha is skipped, so fully transparent pixels count like opaque ones.
                ++blue_[p[0]];
                ++green_[p[1]];
                ++red_[p[2]];
            }
        }
    }
    return MaxCount();
}

int CSurfaceHistogram::MaxCount() const {
    int32_t m = 0;
    for (int i = 0; i < 256; ++i) m = std::max({m, red_[i], green_[i], blue_[i]});
    return m;
}

void CSurfaceHistogram::ComputeScaled(CSurfaceData** slot, int height) {
    // An empty slot must bypass Compute, which clears the counters first; the maximum then comes
    // from the held values, already scaled or not.
    const int64_t most = slot && *slot ? Compute(slot) : MaxCount();
    for (int32_t* channel : {red_, green_, blue_}) {
        for (int i = 0; i < 256; ++i) {
            // Avoids dividing by zero when nothing was counted, as for a 1-byte surface.
            if (most == 0) {
                channel[i] = 0;
                continue;
            }
            // count <= most, so the quotient stays within height.
            const int64_t product = static_cast<int64_t>(channel[i]) * height;
            // Count 5, largest 10, height 5: product 25 gives whole 2, rest 5, and 2 * 5 >= 10
            // rounds up to 3.
            const int64_t whole = std::llabs(product) / most, rest = std::llabs(product) % most;
            const int64_t magnitude = whole + (2 * rest >= most ? 1 : 0);
            channel[i] = static_cast<int32_t>(product < 0 ? -magnitude : magnitude);
        }
    }
}

// The pointers alias the members, so they last only as long as this object; null arguments are
// skipped.
void CSurfaceHistogram::Channels(int32_t** red, int32_t** green, int32_t** blue) {
    if (red) *red = red_;
    if (green) *green = green_;
    if (blue) *blue = blue_;
}
