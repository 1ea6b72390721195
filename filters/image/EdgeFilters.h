#pragma once
// Edge detectors on the luma of the image, difference of Gaussians, the 3-of-9
// tint, and the line detector's filter object.
#include "filters/framework/FilterFactories.h"

// Sobel, Roberts, Prewitt, Laplace and isotropic gradients share one loop.
class CFilter_EdgeGradient : public CFilterTemplate {
public:
    enum class Operator { Sobel, Roberts, Prewitt, Laplace, Isotropic };
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

protected:
    CFilter_EdgeGradient(CProgressBarFilter* progress, int id, Operator op);
    Operator op_;
};

class CFilter_EdgeSobel : public CFilter_EdgeGradient {
public:
    explicit CFilter_EdgeSobel(CProgressBarFilter* p) : CFilter_EdgeGradient(p, 1000, Operator::Sobel) {}
};
class CFilter_EdgeRoberts : public CFilter_EdgeGradient {
public:
    explicit CFilter_EdgeRoberts(CProgressBarFilter* p) : CFilter_EdgeGradient(p, 1001, Operator::Roberts) {}
};
class CFilter_EdgePrewitt : public CFilter_EdgeGradient {
public:
    explicit CFilter_EdgePrewitt(CProgressBarFilter* p) : CFilter_EdgeGradient(p, 1002, Operator::Prewitt) {}
};
class CFilter_EdgeLaplace : public CFilter_EdgeGradient {
public:
    explicit CFilter_EdgeLaplace(CProgressBarFilter* p) : CFilter_EdgeGradient(p, 1003, Operator::Laplace) {}
};
// value[0] threshold of the direction output, value[1] 0 magnitude, else direction.
class CFilter_EdgeIsotropico : public CFilter_EdgeGradient {
public:
    explicit CFilter_EdgeIsotropico(CProgressBarFilter* p);
};

class CFilter_EdgeDoG : public CFilterTemplate {
public:
    explicit CFilter_EdgeDoG(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_Edge3Su9 : public CFilterTemplate {
public:
    explicit CFilter_Edge3Su9(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Holds its parameters and two gradient kernels; applying it does nothing.
class CFilter_HoughRette : public CFilterTemplate {
public:
    explicit CFilter_HoughRette(CProgressBarFilter* progress);
    const float* KernelX() const { return kernelX_; }
    const float* KernelY() const { return kernelY_; }

private:
    float kernelX_[9];
    float kernelY_[9];
};

void RegisterEdgeFilters(FilterFactories& f);
