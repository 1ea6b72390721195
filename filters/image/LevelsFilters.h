#pragma once
// Levels, gamma and contrast filters: each channel through a 256-entry table.
#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

// Id 25: offsets added to red, green and blue.
class CFilter_AdjustRGB : public CFilterTemplate {
public:
    explicit CFilter_AdjustRGB(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 27: gamma.
class CFilter_Gamma : public CFilterTemplate {
public:
    explicit CFilter_Gamma(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 28: brightness gain, then contrast around 128.
class CFilter_LuminositaContrasto : public CFilterTemplate {
public:
    explicit CFilter_LuminositaContrasto(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 29: each channel stretched from the picture's range to 0 ... 255.
class CFilter_AutoContrast : public CFilterTemplate {
public:
    explicit CFilter_AutoContrast(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 33: tint toward a tone colour.
class CFilter_Tone : public CFilterTemplate {
public:
    explicit CFilter_Tone(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 43: brightness and contrast raised together.
class CFilter_ClearScan : public CFilterTemplate {
public:
    explicit CFilter_ClearScan(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

void RegisterLevelsFilters(FilterFactories& factories);
