#include "filters/art/StrokePainters.h"

CFilter_Pastello::CFilter_Pastello(CProgressBarFilter* progress, CFilterTemplate* inner)
    : CArtFilter(progress, 115), m_coloriPastello(inner) {}
void CFilter_Pastello::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_Pennarello::CFilter_Pennarello(CProgressBarFilter* progress, CFilterTemplate* inner)
    : CArtFilter(progress, 116), m_coloriPennarello(inner) {}
void CFilter_Pennarello::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_Pennellate::CFilter_Pennellate(CProgressBarFilter* progress) : CArtFilter(progress, 123) {}
void CFilter_Pennellate::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_PennellateOlio::CFilter_PennellateOlio(CProgressBarFilter* progress) : CArtFilter(progress, 124) {}
void CFilter_PennellateOlio::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

void RegisterStrokePainterFilters(FilterFactories& f) {
    f.Add("CFilter_Pastello", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_Pastello>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_Pennarello", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_Pennarello>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_Pennellate", FilterFactories::Plain<CFilter_Pennellate>);
    f.Add("CFilter_PennellateOlio", FilterFactories::Plain<CFilter_PennellateOlio>);
}
