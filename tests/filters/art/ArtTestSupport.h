#pragma once
// Running artistic filters through the registry on small rasters.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>

#include "filters/registry/CFiltri.h"
#include "imaging/core/SurfaceData.h"

namespace arttest {

inline std::unique_ptr<CSurfaceData> Flat(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    s->Fill(r, g, b, a);
    return s;
}

inline uint32_t Px(const CSurfaceData& s, int x, int y) {
    uint32_t v;
    std::memcpy(&v, s.PixelPtr(x, y), 4);
    return v;
}
inline void SetPx(CSurfaceData& s, int x, int y, uint32_t v) { std::memcpy(s.PixelPtr(x, y), &v, 4); }

// The filter's own values with the first ones replaced.
inline s_FiltriParam Values(CFiltri& reg, int id, std::initializer_list<int> first = {}) {
    s_FiltriParam p = reg.GetFilterDef(id)->values;
    int i = 0;
    for (int v : first) p.value[i++] = v;
    return p;
}

// Runs id over the whole source into a fresh destination.
inline std::unique_ptr<CSurfaceData> Apply(CFiltri& reg, int id, CSurfaceData* src, std::initializer_list<int> first = {}) {
    s_FiltriParam p = Values(reg, id, first);
    CSurfaceData* dst = new CSurfaceData(src);
    reg.Apply(id, src, dst, &p, 0);
    return std::unique_ptr<CSurfaceData>(dst);
}

// The same over a rectangle set with SetRect.
inline std::unique_ptr<CSurfaceData> ApplyInRect(CFiltri& reg, int id, CSurfaceData* src, int l, int t, int r, int b,
                                                 std::initializer_list<int> first = {}) {
    s_FiltriParam p = Values(reg, id, first);
    CSurfaceData* dst = new CSurfaceData(src);
    reg.SetRect(l, t, r, b, r - l, b - t);
    reg.ApplyInRect(id, src, dst, &p, 0);
    return std::unique_ptr<CSurfaceData>(dst);
}

// True when the registry runs a filter of its own for the id (its inner filters exist).
inline bool Made(CFiltri& reg, int id) { return reg.GetFilterDef(id)->id == id; }

#define SKIP_UNLESS_MADE(reg, id) \
    if (!arttest::Made(reg, id)) GTEST_SKIP() << "filter " << (id) << " waits for its inner filter"

}  // namespace arttest
