#include "filters/art/MarkerInk.h"

CFilter_GessoGraffiato_2008::CFilter_GessoGraffiato_2008(CProgressBarFilter* progress) : CArtFilter(progress, 131) {}
void CFilter_GessoGraffiato_2008::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_PennarelloCera_2008::CFilter_PennarelloCera_2008(CProgressBarFilter* progress) : CArtFilter(progress, 132) {}
void CFilter_PennarelloCera_2008::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_China_2008::CFilter_China_2008(CProgressBarFilter* progress) : CArtFilter(progress, 133) {}
void CFilter_China_2008::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_MarkerBlack_2008::CFilter_MarkerBlack_2008(CProgressBarFilter* progress) : CArtFilter(progress, 134) {}
void CFilter_MarkerBlack_2008::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_MarkerColor_2008::CFilter_MarkerColor_2008(CProgressBarFilter* progress) : CArtFilter(progress, 135) {}
void CFilter_MarkerColor_2008::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

CFilter_Pennarello_2008::CFilter_Pennarello_2008(CProgressBarFilter* progress) : CArtFilter(progress, 136) {}
void CFilter_Pennarello_2008::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

void RegisterMarkerInkFilters(FilterFactories& f) {
    f.Add("CFilter_GessoGraffiato_2008", FilterFactories::Plain<CFilter_GessoGraffiato_2008>);
    f.Add("CFilter_PennarelloCera_2008", FilterFactories::Plain<CFilter_PennarelloCera_2008>);
    f.Add("CFilter_China_2008", FilterFactories::Plain<CFilter_China_2008>);
    f.Add("CFilter_MarkerBlack_2008", FilterFactories::Plain<CFilter_MarkerBlack_2008>);
    f.Add("CFilter_MarkerColor_2008", FilterFactories::Plain<CFilter_MarkerColor_2008>);
    f.Add("CFilter_Pennarello_2008", FilterFactories::Plain<CFilter_Pennarello_2008>);
}
