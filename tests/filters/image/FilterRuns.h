/*
 * Runs a filter object directly on a chosen rectangle, without a registry, and builds grey
 * pictures to feed it.
 */
#pragma once
// Running one filter directly in tests.
#include <memory>
#include <vector>

#include "tests/support/FilterSurfaces.h"
#include "filters/framework/FilterTemplate.h"

namespace filtertest {

inline void ApplyTo(CFilterTemplate& f, CSurfaceData* src, CSurfaceData* dst, std::vector<int> values, FilterRect r) {
    s_FiltriParam p;
    // Values fill the slots from 0, so there must be no more of them than the block has slots.
    for (size_t i = 0; i < values.size(); ++i) p.value[i] = values[i];
    int rect[6];
    r.Store(rect);
    // The source's depth alone picks the entry point, so the destination must have the same depth.
    if (src->depth == 4)
        f.Apply(src, dst, &p, rect);
    else
        f.Apply8(src, dst, &p, rect);
}

inline FilterRect Whole(const CSurfaceData& s) { return {0, 0, s.width, s.height}; }

// Grey ramp: every channel of (x, y) is v(x, y), alpha 200.
template <class V>
std::unique_ptr<CSurfaceData> Grey(int w, int h, V v) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s->PixelPtr(x, y);
            // v should stay within 0 to 255, since an int of 256 would be stored as 0.
            p[0] = p[1] = p[2] = static_cast<uint8_t>(v(x, y));
            p[3] = 200;
        }
    return s;
}

}  // namespace filtertest
using filtertest::ApplyTo;
using filtertest::Grey;
using filtertest::Whole;
