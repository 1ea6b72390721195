#include "filters/art/Stamp.h"

CFilter_DisegnoMatitaSoft_2008::CFilter_DisegnoMatitaSoft_2008(CProgressBarFilter* progress, CFilterTemplate* inner)
    : CArtFilter(progress, 139), m_gaussianBlur(inner) {}
void CFilter_DisegnoMatitaSoft_2008::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_AcquarelloGrigio_2008::CFilter_AcquarelloGrigio_2008(CProgressBarFilter* progress, CFilterTemplate* inner)
    : CArtFilter(progress, 140), m_gaussianBlur(inner) {}
void CFilter_AcquarelloGrigio_2008::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_AcquarelloSoft_2008::CFilter_AcquarelloSoft_2008(CProgressBarFilter* progress, CFilterTemplate* inner)
    : CArtFilter(progress, 141), m_gaussianBlur(inner) {}
void CFilter_AcquarelloSoft_2008::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_DisegnoPennelloChina_2008::CFilter_DisegnoPennelloChina_2008(CProgressBarFilter* progress, CFilterTemplate* inner)
    : CArtFilter(progress, 142), m_gaussianBlur(inner) {}
void CFilter_DisegnoPennelloChina_2008::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_Intonaco_2008::CFilter_Intonaco_2008(CProgressBarFilter* progress) : CArtFilter(progress, 143) {}
void CFilter_Intonaco_2008::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

void RegisterStampFilters(FilterFactories& f) {
    f.Add("CFilter_DisegnoMatitaSoft_2008", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_DisegnoMatitaSoft_2008>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_AcquarelloGrigio_2008", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_AcquarelloGrigio_2008>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_AcquarelloSoft_2008", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_AcquarelloSoft_2008>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_DisegnoPennelloChina_2008", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_DisegnoPennelloChina_2008>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_Intonaco_2008", FilterFactories::Plain<CFilter_Intonaco_2008>);
}
