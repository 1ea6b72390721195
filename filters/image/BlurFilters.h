#pragma once
// Box average, separable Gaussian blurs and the fixed 3 x 3 and 5 x 5 blurs.
#include <cstdint>
#include <vector>

#include "filters/framework/FilterFactories.h"

// Id 600: despite its name a box average over 2h x 2h pixels, h = value[0] / 2.
class CFilter_Median : public CFilterTemplate {
public:
    explicit CFilter_Median(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 601: separable Gaussian, radius value[0] / 10; also on 1-byte surfaces.
class CFilter_Gaussian : public CFilterTemplate {
public:
    explicit CFilter_Gaussian(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
    void Apply8(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

    // The normalised kernel of a radius (n odd, at least 1).
    static std::vector<float> MakeKernel(float radius);
    // Entry (j, v) = v x kernel[j], single precision.
    static std::vector<float> MakeTable(const std::vector<float>& kernel);
    // Blurs `length` samples of `channels` interleaved bytes from in to out; in
    // and out may be one line (earlier samples are then read with new values).
    static void BlurLine(const std::vector<float>& kernel, const uint8_t* in, uint8_t* out, int length, int channels);

protected:
    CFilter_Gaussian(CProgressBarFilter* progress, int id);
    void Run(CSurfaceData* src, CSurfaceData* dst, const s_FiltriParam* params, const int* rect, int depth);
};

// Id 602: the same blur with a shorter slider.
class CFilter_GaussianSoft : public CFilter_Gaussian {
public:
    explicit CFilter_GaussianSoft(CProgressBarFilter* progress);
    void Apply8(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 603: 1 2 1 / 2 4 2 / 1 2 1 binomial blur keeping a one-pixel ring.
class CFilter_GaussianBlur : public CFilterTemplate {
public:
    explicit CFilter_GaussianBlur(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
    void Apply8(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 604: 5 x 5 blur (weights sum 52) keeping a two-pixel ring.
class CFilter_GaussianBlurHi : public CFilterTemplate {
public:
    explicit CFilter_GaussianBlurHi(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
    void Apply8(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

void RegisterBlurFilters(FilterFactories& f);
