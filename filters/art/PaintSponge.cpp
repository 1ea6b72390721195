#include "filters/art/PaintSponge.h"

CFilter_Olio::CFilter_Olio(CProgressBarFilter* progress) : CArtFilter(progress, 102) {}
void CFilter_Olio::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_MatitaAcquarello::CFilter_MatitaAcquarello(CProgressBarFilter* progress) : CArtFilter(progress, 109) {}
void CFilter_MatitaAcquarello::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_Tampone::CFilter_Tampone(CProgressBarFilter* progress) : CArtFilter(progress, 110) {}
void CFilter_Tampone::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_Spugnato::CFilter_Spugnato(CProgressBarFilter* progress) : CArtFilter(progress, 111) {}
void CFilter_Spugnato::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_TemperaColata::CFilter_TemperaColata(CProgressBarFilter* progress) : CArtFilter(progress, 112) {}
void CFilter_TemperaColata::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_Acquarello::CFilter_Acquarello(CProgressBarFilter* progress) : CArtFilter(progress, 121) {}
void CFilter_Acquarello::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_GoccieColore::CFilter_GoccieColore(CProgressBarFilter* progress) : CArtFilter(progress, 125) {}
void CFilter_GoccieColore::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

void RegisterPaintSpongeFilters(FilterFactories& f) {
    f.Add("CFilter_Olio", FilterFactories::Plain<CFilter_Olio>);
    f.Add("CFilter_MatitaAcquarello", FilterFactories::Plain<CFilter_MatitaAcquarello>);
    f.Add("CFilter_Tampone", FilterFactories::Plain<CFilter_Tampone>);
    f.Add("CFilter_Spugnato", FilterFactories::Plain<CFilter_Spugnato>);
    f.Add("CFilter_TemperaColata", FilterFactories::Plain<CFilter_TemperaColata>);
    f.Add("CFilter_Acquarello", FilterFactories::Plain<CFilter_Acquarello>);
    f.Add("CFilter_GoccieColore", FilterFactories::Plain<CFilter_GoccieColore>);
}
