#pragma once
// Small rasters and a registry holding the colour filters, for the filter tests.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>

#include "filters/image/ColourMappingFilters.h"
#include "filters/image/LevelsFilters.h"
#include "filters/image/RecolourFilters.h"
#include "filters/image/SaturationHueFilters.h"
#include "filters/registry/CFiltri.h"
#include "imaging/core/SurfaceData.h"

namespace colourtest {

// A pixel as (red, green, blue, alpha).
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Rgba& p) {
        return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
    }
};

inline Rgba At(const CSurfaceData& s, int x, int y) {
    const uint8_t* p = s.PixelPtr(x, y);
    return {p[2], p[1], p[0], p[3]};
}

inline void Put(CSurfaceData& s, int x, int y, Rgba c) {
    uint8_t* p = s.PixelPtr(x, y);
    p[0] = static_cast<uint8_t>(c.b);
    p[1] = static_cast<uint8_t>(c.g);
    p[2] = static_cast<uint8_t>(c.r);
    p[3] = static_cast<uint8_t>(c.a);
}

inline std::unique_ptr<CSurfaceData> Solid(int w, int h, Rgba c) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(*s, x, y, c);
    return s;
}

// Pixel (x, y) is R = 20 x + 30, G = 25 y + 40, B = 200 - 15 x - 10 y, A = 100 + x + y.
inline std::unique_ptr<CSurfaceData> Gradient(int w, int h) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(*s, x, y, {(20 * x + 30) & 255, (25 * y + 40) & 255, (200 - 15 * x - 10 * y) & 255, (100 + x + y) & 255});
    return s;
}

inline bool SamePixels(const CSurfaceData& a, const CSurfaceData& b) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!(At(a, x, y) == At(b, x, y))) return false;
    return true;
}

// The colour filters of this folder and the framework's own.
inline FilterFactories ColourFactories() {
    FilterFactories f;
    RegisterFrameworkFilters(f);
    RegisterColourMappingFilters(f);
    RegisterSaturationHueFilters(f);
    RegisterLevelsFilters(f);
    RegisterRecolourFilters(f);
    return f;
}

// A registry of the colour filters; Run applies a filter with its default
// parameters changed by the given value slots.
class Registry {
public:
    Registry() : filters_(ColourFactories()) {}

    s_FiltriParam Defaults(int id) { return filters_.GetFilterDef(id)->values; }

    // dst receives the result; the values replace value[0], value[1] ... in order.
    void Run(int id, CSurfaceData* src, CSurfaceData* dst, std::initializer_list<int> values = {}, int channels = 15) {
        s_FiltriParam p = Defaults(id);
        int i = 0;
        for (int v : values) p.value[i++] = v;
        p.channels = channels;
        Apply(id, src, dst, p);
    }
    void Apply(int id, CSurfaceData* src, CSurfaceData* dst, s_FiltriParam p) { filters_.Apply(id, src, dst, &p, 0); }
    void ApplyInRect(int id, CSurfaceData* src, CSurfaceData* dst, s_FiltriParam p) {
        filters_.ApplyInRect(id, src, dst, &p, 0);
    }
    CFiltri& Filters() { return filters_; }

private:
    CFiltri filters_;
};

// Every filter id of this folder.
inline constexpr std::array<int, 29> kColourIds = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                                   25, 26, 27, 28, 29, 30, 31, 32, 33, 36, 37, 40, 41, 43};

}  // namespace colourtest
