#pragma once
// Cartoon filter. Their parameter blocks are in place; the renderings follow.
#include "filters/art/ArtFilter.h"

class CFilter_Cartoon : public CArtFilter {
public:
    explicit CFilter_Cartoon(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Hands the classes of this family to the registry.
void RegisterCartoonFilters(FilterFactories& f);
