#include "filters/art/DirtShadowLight.h"

CFilter_Sporco::CFilter_Sporco(CProgressBarFilter* progress, CFilterTemplate* inner0, CFilterTemplate* inner1, CFilterTemplate* inner2)
    : CArtFilter(progress, 803), m_edgeIsotropico(inner0), m_gaussian(inner1), m_noiseGray(inner2) {}
void CFilter_Sporco::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_Shadow::CFilter_Shadow(CProgressBarFilter* progress, CFilterTemplate* inner0, CFilterTemplate* inner1)
    : CArtFilter(progress, 804), m_luminositaContrasto(inner0), m_gaussian(inner1) {}
void CFilter_Shadow::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_Light::CFilter_Light(CProgressBarFilter* progress, CFilterTemplate* inner0, CFilterTemplate* inner1)
    : CArtFilter(progress, 805), m_luminositaContrasto(inner0), m_gaussian(inner1) {}
void CFilter_Light::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

void RegisterDirtShadowLightFilters(FilterFactories& f) {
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
