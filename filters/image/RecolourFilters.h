#pragma once
// Recolouring and white balance filters.
#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

// Id 36: every pixel takes the hue and saturation of a colour.
class CFilter_ChangeHue : public CFilterTemplate {
public:
    explicit CFilter_ChangeHue(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 37: red and blue gains that make the bright neutral pixels grey.
class CFilter_AutoWhiteBalance : public CFilterTemplate {
public:
    explicit CFilter_AutoWhiteBalance(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 41: recolouring with a softer lightness rule, for an iris.
class CFilter_EyeColor : public CFilterTemplate {
public:
    explicit CFilter_EyeColor(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

void RegisterRecolourFilters(FilterFactories& factories);
