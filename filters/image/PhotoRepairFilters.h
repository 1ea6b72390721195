#pragma once
// Photo repair and softening: a chain of smoothing filters, a multi-scale
// curvature repair, half-and-half softening, blurred edges and descreening.
#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

// Id 703: smoothing, blurs and a colour lift run one after the other.
class CFilter_FotografiaMigliora : public CFilterTemplate {
public:
    CFilter_FotografiaMigliora(CProgressBarFilter* progress, CFilterTemplate* gaussianBlur, CFilterTemplate* nagao,
                               CFilterTemplate* vividColours, CFilterTemplate* edge3Su9, CFilterTemplate* sharp);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* gaussianBlur_;
    CFilterTemplate* nagao_;
    CFilterTemplate* vividColours_;
    CFilterTemplate* edge3Su9_;  // kept, never run
    CFilterTemplate* sharp_;     // kept, never run
};

// Id 705: curvature smoothing per colour plane over several scales, blended
// back where it changed the picture most.
class CFilter_FotografiaRepair : public CFilterTemplate {
public:
    explicit CFilter_FotografiaRepair(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 706: half source, half Gaussian blur.
class CFilter_FotografiaUnSharpen : public CFilterTemplate {
public:
    CFilter_FotografiaUnSharpen(CProgressBarFilter* progress, CFilterTemplate* gaussian);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* gaussian_;
};

// Id 707: a sharp disc in the middle, blurred around it, with a mixed ring.
class CFilter_FotografiaBordiSfuocati : public CFilterTemplate {
public:
    CFilter_FotografiaBordiSfuocati(CProgressBarFilter* progress, CFilterTemplate* gaussian);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* gaussian_;
};

// Id 720: removes a print screen with three smoothing filters.
class CFilter_FotografiaDeRetinatura : public CFilterTemplate {
public:
    CFilter_FotografiaDeRetinatura(CProgressBarFilter* progress, CFilterTemplate* gaussianBlur, CFilterTemplate* nagao,
                                   CFilterTemplate* gaussianBlurHi);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* gaussianBlur_;
    CFilterTemplate* nagao_;
    CFilterTemplate* gaussianBlurHi_;
};

void RegisterPhotoRepairFilters(FilterFactories& factories);
