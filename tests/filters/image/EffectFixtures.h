#pragma once
// Registries and helpers for the distortion and effect filter tests.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>

#include "ColourFixtures.h"
#include "filters/image/BubbleFilters.h"
#include "filters/image/DistortionFilters.h"
#include "filters/image/GlitterFilters.h"
#include "filters/image/GlowFilters.h"
#include "filters/image/NeonFogNoiseFilters.h"
#include "platform/Hooks.h"
#include "platform/TestDoubles.h"

namespace effecttest {

using colourtest::At;
using colourtest::Put;
using colourtest::Rgba;
using colourtest::SamePixels;
using colourtest::Solid;

// Copies the rectangle from source to destination: a blur or edge pass that
// changes nothing, so that an effect's own arithmetic can be checked alone.
class CopyStandIn : public CFilterTemplate {
public:
    explicit CopyStandIn(CProgressBarFilter* p) : CFilterTemplate(p) {}
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override {
        ++runs;
        last = *params;
        if (src == dst) return;
        const FilterRect r = FilterRect::From(rect);
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(dst->PixelPtr(r.left, y), src->PixelPtr(r.left, y), 4 * static_cast<size_t>(r.Width()));
    }
    static inline int runs = 0;
    static inline s_FiltriParam last{};
};

// The colour filters, the effects of this folder and copying stand-ins for the
// blur and the edge detector.
inline FilterFactories EffectFactories() {
    FilterFactories f = colourtest::ColourFactories();
    RegisterNeonFogNoiseFilters(f);
    RegisterDistortionFilters(f);
    RegisterGlitterFilters(f);
    RegisterGlowFilters(f);
    RegisterBubbleFilters(f);
    f.Add("CFilter_Gaussian", &FilterFactories::Plain<CopyStandIn>);
    f.Add("CFilter_EdgeIsotropico", &FilterFactories::Plain<CopyStandIn>);
    return f;
}

class Registry {
public:
    explicit Registry(const FilterFactories& f = EffectFactories()) : filters_(f) {}
    s_FiltriParam Defaults(int id) { return filters_.GetFilterDef(static_cast<int16_t>(id))->values; }
    // The defaults with value[0], value[1] ... replaced by the given values.
    s_FiltriParam With(int id, std::initializer_list<int> values) {
        s_FiltriParam p = Defaults(id);
        int i = 0;
        for (int v : values) p.value[i++] = v;
        return p;
    }
    void Run(int id, CSurfaceData* src, CSurfaceData* dst, std::initializer_list<int> values = {}) {
        s_FiltriParam p = With(id, values);
        filters_.Apply(static_cast<int16_t>(id), src, dst, &p, 0);
    }
    void RunInRect(int id, CSurfaceData* src, CSurfaceData* dst, int l, int t, int r, int b,
                   std::initializer_list<int> values = {}) {
        s_FiltriParam p = With(id, values);
        filters_.SetRect(l, t, r, b, 0, 0);
        filters_.ApplyInRect(static_cast<int16_t>(id), src, dst, &p, 0);
    }
    CFiltri& Filters() { return filters_; }

private:
    CFiltri filters_;
};

// A surface whose every pixel differs: R = x, G = y, B = (x * 7 + y * 13) & 255, A = 200.
inline std::unique_ptr<CSurfaceData> Distinct(int w, int h) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(*s, x, y, {x & 255, y & 255, (x * 7 + y * 13) & 255, 200});
    return s;
}

inline constexpr Rgba kClearWhite{255, 255, 255, 0};
inline constexpr Rgba kOpaqueWhite{255, 255, 255, 255};

// Answers Esc on the k-th pump and counts the pumps.
class EscAt : public platform::MessagePumpHook {
public:
    explicit EscAt(int k) : k_(k) {}
    int Pump() override { return ++calls_ == k_ ? 1 : 0; }
    int calls() const { return calls_; }

private:
    int k_;
    int calls_ = 0;
};

// Every id of the distortion and effect filters.
inline constexpr int kEffectIds[] = {34,  35,  38,  39,  200, 201, 202, 203, 204, 205, 206, 207, 208,
                                     209, 210, 900, 901, 902, 903, 904, 905, 906, 907, 908};

}  // namespace effecttest
