#pragma once
// Small surfaces for filter tests.
#include <cstdint>
#include <memory>

#include "imaging/core/SurfaceData.h"

namespace filtertest {

// A 4-byte surface whose pixel (x, y) is B = x * 16 + y, G = 200 - x, R = 7 * y + 1, A = 250.
inline std::unique_ptr<CSurfaceData> Pattern(int w, int h) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s->PixelPtr(x, y);
            p[0] = static_cast<uint8_t>(x * 16 + y);
            p[1] = static_cast<uint8_t>(200 - x);
            p[2] = static_cast<uint8_t>(7 * y + 1);
            p[3] = 250;
        }
    return s;
}

inline bool SamePixels(const CSurfaceData& a, const CSurfaceData& b) {
    if (a.width != b.width || a.height != b.height || a.depth != b.depth) return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width * a.depth; ++x)
            if (a.RowPtr(y)[x] != b.RowPtr(y)[x]) return false;
    return true;
}

}  // namespace filtertest
