#pragma once
// Glitter: small boxes scattered at random positions brighten (or re-tint) the
// pixels under them in the destination's HSV plane.
#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

// Id 900: star-shaped sparkles.
class CFilter_Brillantini : public CFilterTemplate {
public:
    explicit CFilter_Brillantini(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 903: disc-shaped sparkles that also shift the hue.
class CFilter_BrillantiniTondi : public CFilterTemplate {
public:
    explicit CFilter_BrillantiniTondi(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 904: star sparkles with scattered twinkles between their arms.
class CFilter_BrillantiniStarDust : public CFilterTemplate {
public:
    explicit CFilter_BrillantiniStarDust(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

void RegisterGlitterFilters(FilterFactories& factories);
