#pragma once
// Toon and charcoal 2009 filters. Their parameter blocks are in place; the renderings follow.
#include "filters/art/ArtFilter.h"

class CFilter_Toon : public CArtFilter {
public:
    explicit CFilter_Toon(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_Carboncino_2009 : public CArtFilter {
public:
    explicit CFilter_Carboncino_2009(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Hands the classes of this family to the registry.
void RegisterToonCharcoalFilters(FilterFactories& f);
