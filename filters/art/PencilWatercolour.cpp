#include "filters/art/PencilWatercolour.h"

#include "platform/Hooks.h"
#include "platform/Random.h"

CFilter_AcquarelloMatita_2008::CFilter_AcquarelloMatita_2008(CProgressBarFilter* progress) : CArtFilter(progress, 800) {
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
}
void CFilter_AcquarelloMatita_2008::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_TogliPlasticita::CFilter_TogliPlasticita(CProgressBarFilter* progress) : CArtFilter(progress, 801) {}
void CFilter_TogliPlasticita::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_Antialias::CFilter_Antialias(CProgressBarFilter* progress) : CArtFilter(progress, 802) {}
void CFilter_Antialias::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}
void CFilter_Antialias::Apply8(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

void RegisterPencilWatercolourFilters(FilterFactories& f) {
    f.Add("CFilter_AcquarelloMatita_2008", FilterFactories::Plain<CFilter_AcquarelloMatita_2008>);
    f.Add("CFilter_TogliPlasticita", FilterFactories::Plain<CFilter_TogliPlasticita>);
    f.Add("CFilter_Antialias", FilterFactories::Plain<CFilter_Antialias>);
}
