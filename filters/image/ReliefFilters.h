#pragma once
// Relief (emboss, snow, emboss by light angle), sharpening, and the texture
// filters: canvas and mosaic tiles, ordered-dither halftone.
#include "filters/framework/FilterFactories.h"

class CFilter_Emboss : public CFilterTemplate {
public:
    explicit CFilter_Emboss(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_Snow : public CFilterTemplate {
public:
    explicit CFilter_Snow(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_EmbossAngle : public CFilterTemplate {
public:
    explicit CFilter_EmbossAngle(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    float kernel_[3][3] = {};  // [dy + 1][dx + 1], recomputed at every apply
};

class CFilter_Sharpen : public CFilterTemplate {
public:
    explicit CFilter_Sharpen(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_Sharp : public CFilterTemplate {
public:
    explicit CFilter_Sharp(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_Halftone : public CFilterTemplate {
public:
    explicit CFilter_Halftone(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

void RegisterReliefSharpenFilters(FilterFactories& f);
