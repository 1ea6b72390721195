#include "filters/art/ToonCharcoal.h"

CFilter_Toon::CFilter_Toon(CProgressBarFilter* progress) : CArtFilter(progress, 144) {}
void CFilter_Toon::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_Carboncino_2009::CFilter_Carboncino_2009(CProgressBarFilter* progress) : CArtFilter(progress, 170) {}
void CFilter_Carboncino_2009::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

void RegisterToonCharcoalFilters(FilterFactories& f) {
    f.Add("CFilter_Toon", FilterFactories::Plain<CFilter_Toon>);
    f.Add("CFilter_Carboncino_2009", FilterFactories::Plain<CFilter_Carboncino_2009>);
}
