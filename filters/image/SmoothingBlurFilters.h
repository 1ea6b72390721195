#pragma once
// Edge-preserving, selective, brightness-dependent, motion and radial blurs.
#include "filters/framework/FilterFactories.h"
#include "filters/framework/Kernel.h"

// Id 605: each pixel takes the mean of the one of nine 5 x 5 sub-regions closest to it.
class CFilter_Nagao : public CFilterTemplate {
public:
    explicit CFilter_Nagao(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 606: Gaussian blur that keeps the source where an edge kernel responds.
class CFilter_SelectiveBlur : public CFilterTemplate {
public:
    CFilter_SelectiveBlur(CProgressBarFilter* progress, CFilter_Kernel* kernel, CFilterTemplate* gaussian);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilter_Kernel* kernel_;
    CFilterTemplate* gaussian_;
};

// Id 607: 3 x 3 mean on dark pixels, 7 x 7 on bright ones.
class CFilter_SoftBlur : public CFilterTemplate {
public:
    explicit CFilter_SoftBlur(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 608: mean of n samples trailing along a direction.
class CFilter_GaussianMotion : public CFilterTemplate {
public:
    explicit CFilter_GaussianMotion(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 609: alpha-weighted mean over an arc about the image centre.
class CFilter_GaussianRadial : public CFilterTemplate {
public:
    explicit CFilter_GaussianRadial(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

void RegisterSmoothingBlurFilters(FilterFactories& f);
