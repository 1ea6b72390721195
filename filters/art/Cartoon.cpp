#include "filters/art/Cartoon.h"

CFilter_Cartoon::CFilter_Cartoon(CProgressBarFilter* progress) : CArtFilter(progress, 137) {}
void CFilter_Cartoon::Apply(CSurfaceData*&, CSurfaceData*&, s_FiltriParam*, int*) {}

void RegisterCartoonFilters(FilterFactories& f) {
    f.Add("CFilter_Cartoon", FilterFactories::Plain<CFilter_Cartoon>);
}
