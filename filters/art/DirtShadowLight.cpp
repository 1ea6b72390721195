// Dirt, shadow and light: image filters of the registry run one after another.
#include "filters/art/DirtShadowLight.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Runs a helper over the run's rectangle with a fresh value block holding `values`.
void RunHelper(CFilterTemplate* helper, CSurfaceData* from, CSurfaceData* into, const art::Run& r,
               std::initializer_list<int> values) {
    // The values fill the block from index 0 in list order, so their order must match what the
    // helper reads. The helper takes the surface pointers by reference, but it gets this
    // function's own copies: if it changes them, the caller's pointers stay as they were.
    s_FiltriParam p;
    int i = 0;
    for (int v : values) p.value[i++] = v;
    int rect[6] = {r.left, r.top, r.right, r.bottom, r.width, r.height};
    helper->Apply(from, into, &p, rect);
}

// The last pass of dirt (inverse = true: source x (255 - result)) and shadow (source x result).
void Product(const art::Run& r, const CSurfaceData& src, bool inverse) {
    // On entry the destination holds the helpers' result, which is replaced by the product. For
    // source 200 and result 55, inverse gives 200 x 200 / 255 = 156 and the plain form 200 x 55 /
    // 255 = 43. Alpha is left as the helpers wrote it.
    for (int y = r.top; y < r.bottom; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        const uint8_t* s = src.PixelPtr(r.left, y);
        uint8_t* d = r.D(r.left, y);
        for (int i = 0; i < r.width; ++i, s += 4, d += 4)
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(s[c] * (inverse ? 255 - d[c] : d[c]) / 255);
    }
}

}  // namespace

CFilter_Sporco::CFilter_Sporco(CProgressBarFilter* progress, CFilterTemplate* inner0, CFilterTemplate* inner1, CFilterTemplate* inner2)
    : CArtFilter(progress, 803), m_edgeIsotropico(inner0), m_gaussian(inner1), m_noiseGray(inner2) {}
void CFilter_Sporco::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const art::Run r = MakeRun(src, dst, params, rect);
    if (r.Empty() || !m_edgeIsotropico || !m_gaussian || !m_noiseGray) return;
    // Taken before the first helper writes to the destination, because Product reads the source
    // again at the end.
    const art::SourceView source(r);
    const int level = r.value[0];
    RunHelper(m_edgeIsotropico, src, dst, r, {level, 1});
    // From here the helpers work in place on the destination, each on the result of the one
    // before. The division drops the remainder: level 40 gives 5, and a level below 8 gives 0.
    RunHelper(m_noiseGray, dst, dst, r, {level / 8, 0});
    RunHelper(m_gaussian, dst, dst, r, {50, 0});
    Product(r, *source.s, true);
}

CFilter_Shadow::CFilter_Shadow(CProgressBarFilter* progress, CFilterTemplate* inner0, CFilterTemplate* inner1)
    : CArtFilter(progress, 804), m_luminositaContrasto(inner0), m_gaussian(inner1) {}
void CFilter_Shadow::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const art::Run r = MakeRun(src, dst, params, rect);
    if (r.Empty() || !m_luminositaContrasto || !m_gaussian) return;
    const art::SourceView source(r);
    // The first value is negated: 30 is passed as -30. CFilter_Light passes it unchanged and turns
    // the sign of the 10 instead.
    RunHelper(m_luminositaContrasto, src, dst, r, {-r.value[0], 10});
    RunHelper(m_gaussian, dst, dst, r, {10});
    Product(r, *source.s, false);
}

CFilter_Light::CFilter_Light(CProgressBarFilter* progress, CFilterTemplate* inner0, CFilterTemplate* inner1)
    : CArtFilter(progress, 805), m_luminositaContrasto(inner0), m_gaussian(inner1) {}
void CFilter_Light::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const art::Run r = MakeRun(src, dst, params, rect);
    if (r.Empty() || !m_luminositaContrasto || !m_gaussian) return;
    // There is no product pass here, so the blurred result is the final image and no view of the
    // source is needed.
    RunHelper(m_luminositaContrasto, src, dst, r, {r.value[0], -10});
    RunHelper(m_gaussian, dst, dst, r, {10});
}

void RegisterDirtShadowLightFilters(FilterFactories& f) {
    // The positions in m.inner must follow the constructor's parameter order. All three helpers
    // have the same type, so the compiler would not notice a swap.
    f.Add("CFilter_Sporco", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_Sporco>(m.progress, m.inner[0], m.inner[1], m.inner[2]);
    });
    f.Add("CFilter_Shadow", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_Shadow>(m.progress, m.inner[0], m.inner[1]);
    });
    f.Add("CFilter_Light", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_Light>(m.progress, m.inner[0], m.inner[1]);
    });
}
