#pragma once
// A registry for the photographic and portrait filter tests, whose inner
// filters can be replaced by scripted stand-ins that record how they were run.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ColourFixtures.h"
#include "filters/registry/CFiltri.h"
#include "platform/TestDoubles.h"

namespace phototest {

using namespace colourtest;

enum class Inner {
    Gaussian,
    GaussianBlur,
    GaussianBlurHi,
    Nagao,
    Emboss,
    Edges,
    HueSaturation,
    VividColours,
    Edge3Su9,
    Sharp,
    Count
};

inline constexpr const char* kInnerClass[] = {
    "CFilter_Gaussian",       "CFilter_GaussianBlur",  "CFilter_GaussianBlurHi", "CFilter_Nagao",
    "CFilter_Emboss",         "CFilter_EdgeIsotropico", "CFilter_HueSaturation", "CFilter_RavvivaColori",
    "CFilter_Edge3Su9",       "CFilter_Sharp"};

// What a stand-in does to its destination: (source, destination, block, rectangle).
using Body = std::function<void(CSurfaceData&, CSurfaceData&, const s_FiltriParam&, const FilterRect&)>;

struct InnerCall {
    Inner which;
    const CSurfaceData* src;
    const CSurfaceData* dst;
    s_FiltriParam params;
    FilterRect rect;
};

struct Script {
    std::array<Body, static_cast<size_t>(Inner::Count)> bodies;
    std::vector<InnerCall> calls;
    int cancelAtCall = 0;  // the n-th stand-in run (1-based) marks its destination aborted
};

inline Script& Scripted() {
    static Script s;
    return s;
}

class StandIn : public CFilterTemplate {
public:
    StandIn(CProgressBarFilter* progress, Inner which) : CFilterTemplate(progress), which_(which) {}
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override {
        Script& s = Scripted();
        const FilterRect r = FilterRect::From(rect);
        s.calls.push_back({which_, src, dst, *params, r});
        if (const Body& body = s.bodies[static_cast<size_t>(which_)]) body(*src, *dst, *params, r);
        if (s.cancelAtCall == static_cast<int>(s.calls.size())) dst->aborted = 1;
    }

private:
    Inner which_;
};

template <Inner W>
std::unique_ptr<CFilterTemplate> MakeStandIn(const FilterMaking& m) {
    return std::make_unique<StandIn>(m.progress, W);
}

inline constexpr FilterFactory kStandInFactory[] = {
    &MakeStandIn<Inner::Gaussian>, &MakeStandIn<Inner::GaussianBlur>, &MakeStandIn<Inner::GaussianBlurHi>,
    &MakeStandIn<Inner::Nagao>,    &MakeStandIn<Inner::Emboss>,       &MakeStandIn<Inner::Edges>,
    &MakeStandIn<Inner::HueSaturation>, &MakeStandIn<Inner::VividColours>, &MakeStandIn<Inner::Edge3Su9>,
    &MakeStandIn<Inner::Sharp>};
static_assert(std::size(kStandInFactory) == static_cast<size_t>(Inner::Count));
static_assert(std::size(kInnerClass) == static_cast<size_t>(Inner::Count));

// Stand-in bodies.
inline Body FillWith(Rgba c) {
    return [c](CSurfaceData&, CSurfaceData& d, const s_FiltriParam&, const FilterRect& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) Put(d, x, y, c);
    };
}
inline Body CopySource() {
    return [](CSurfaceData& s, CSurfaceData& d, const s_FiltriParam&, const FilterRect& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) Put(d, x, y, At(s, x, y));
    };
}

// The registry of every landed family, with the chosen inner classes replaced
// by stand-ins. A fake progress view is bound so that Esc can be scripted.
class Rig {
public:
    explicit Rig(std::initializer_list<Inner> standIns = {}, bool onlyWhereMissing = false) : guard_(&view_) {
        Scripted() = Script{};
        FilterFactories f = CFiltri::DefaultFactories();
        for (Inner w : standIns) {
            const char* name = kInnerClass[static_cast<size_t>(w)];
            if (!onlyWhereMissing || !f.Has(name)) f.Add(name, kStandInFactory[static_cast<size_t>(w)]);
        }
        filters_ = std::make_unique<CFiltri>(f);
    }
    ~Rig() { Scripted() = Script{}; }

    void Do(Inner w, Body body) { Scripted().bodies[static_cast<size_t>(w)] = std::move(body); }
    const std::vector<InnerCall>& Calls() const { return Scripted().calls; }
    void CancelAtCall(int n) { Scripted().cancelAtCall = n; }

    s_FiltriParam Defaults(int id) { return filters_->GetFilterDef(id)->values; }
    // dst receives the result; the values replace value[0], value[1] ... in order.
    void Run(int id, CSurfaceData* src, CSurfaceData* dst, std::initializer_list<int> values = {}) {
        s_FiltriParam p = Defaults(id);
        int i = 0;
        for (int v : values) p.value[i++] = v;
        Apply(id, src, dst, p);
    }
    void Apply(int id, CSurfaceData* src, CSurfaceData* dst, s_FiltriParam p) { filters_->Apply(id, src, dst, &p, 0); }
    void ApplyInRect(int id, CSurfaceData* src, CSurfaceData* dst, s_FiltriParam p) {
        filters_->ApplyInRect(id, src, dst, &p, 0);
    }
    CFiltri& Filters() { return *filters_; }
    // True when the id has its own filter in this registry (all its inner filters exist).
    bool Has(int id) { return filters_->FindFilter(id)->Option().id == id; }

private:
    platform::fakes::FakeProgressView view_;
    platform::fakes::ScopedProgressView guard_;
    std::unique_ptr<CFiltri> filters_;
};

// Answers Esc on the k-th pump, nothing before or after.
class EscAt : public platform::MessagePumpHook {
public:
    explicit EscAt(int k) : k_(k) {}
    int Pump() override { return ++calls_ == k_ ? 1 : 0; }
    int calls() const { return calls_; }

private:
    int k_;
    int calls_ = 0;
};

// A picture with grain on each channel (deterministic).
inline std::unique_ptr<CSurfaceData> Grainy(int w, int h, uint32_t seed = 7) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            Put(*s, x, y,
                {static_cast<int>((seed >> 8) & 255), static_cast<int>((seed >> 16) & 255),
                 static_cast<int>((seed >> 24) & 255), 100 + (x + y) % 100});
        }
    return s;
}

}  // namespace phototest
