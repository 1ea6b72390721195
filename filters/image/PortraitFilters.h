#pragma once
// Portrait retouching: skin smoothing, wrinkle softening, stronger features and
// shot repair, each built from other filters of the registry run into scratch
// surfaces and combined pixel by pixel.
#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

// Id 750: skin smoothing guided by an edge map.
class CFilter_FotografiaAdSkin : public CFilterTemplate {
public:
    CFilter_FotografiaAdSkin(CProgressBarFilter* progress, CFilterTemplate* edges, CFilterTemplate* gaussian);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* edges_;
    CFilterTemplate* gaussian_;
};

// Id 751: skin smoothing by two blurs.
class CFilter_FotografiaAdSkinModel : public CFilterTemplate {
public:
    CFilter_FotografiaAdSkinModel(CProgressBarFilter* progress, CFilterTemplate* gaussian);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* gaussian_;
};

// Id 752: wrinkle softening, a noisy relief laid over a blur.
class CFilter_FotografiaAdTogliRughe : public CFilterTemplate {
public:
    CFilter_FotografiaAdTogliRughe(CProgressBarFilter* progress, CFilterTemplate* gaussian, CFilterTemplate* emboss);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* gaussian_;
    CFilterTemplate* emboss_;
};

// Id 753: stronger features, a colour burn by a relief and a saturation change.
class CFilter_FotografiaAdTratti : public CFilterTemplate {
public:
    CFilter_FotografiaAdTratti(CProgressBarFilter* progress, CFilterTemplate* emboss, CFilterTemplate* hueSaturation);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* emboss_;
    CFilterTemplate* hueSaturation_;
};

// Id 754: shot repair, the most frequent nearby tone of the pixel's own range,
// with the source brought back on edges.
class CFilter_FotografiaAdRiparaScatto : public CFilterTemplate {
public:
    CFilter_FotografiaAdRiparaScatto(CProgressBarFilter* progress, CFilterTemplate* edges);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* edges_;
};

void RegisterPortraitFilters(FilterFactories& factories);
