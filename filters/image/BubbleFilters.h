#pragma once
// Bubbles (magnifying lenses with shaded rims) and a super nova star.
#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

// Id 906: non-overlapping lenses over the whole surface.
class CFilter_Bolle : public CFilterTemplate {
public:
    explicit CFilter_Bolle(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 908: a bright star with 32 coloured spokes, then a light blur.
class CFilter_SuperNova : public CFilterTemplate {
public:
    CFilter_SuperNova(CProgressBarFilter* progress, CFilterTemplate* gaussian);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

    // The mean of six draws rand() / 32767: 0 ... 1.
    static double RandomSpokeLength();

private:
    CFilterTemplate* gaussian_;  // the registry's Gaussian blur, not owned
};

void RegisterBubbleFilters(FilterFactories& factories);
