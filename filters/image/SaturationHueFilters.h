#pragma once
// Saturation, hue, sepia and pop-art filters.
#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

// Id 26: vivid colours, saturation raised through HSV.
class CFilter_RavvivaColori : public CFilterTemplate {
public:
    explicit CFilter_RavvivaColori(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 30: hue, saturation and lightness through three tables in HLS.
class CFilter_HueSaturation : public CFilterTemplate {
public:
    explicit CFilter_HueSaturation(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 31: sepia.
class CFilter_Seppia : public CFilterTemplate {
public:
    explicit CFilter_Seppia(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 32: contrast against the picture turned by 180 degrees.
class CFilter_PopArt : public CFilterTemplate {
public:
    explicit CFilter_PopArt(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 40: a grid of posterised copies tinted from a sixteen-colour palette.
class CFilter_PopArt2 : public CFilterTemplate {
public:
    explicit CFilter_PopArt2(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

void RegisterSaturationHueFilters(FilterFactories& factories);
