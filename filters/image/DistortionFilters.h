#pragma once
// Distortion filters: every output pixel is fetched from a source pixel found
// through a coordinate mapping (wave, bath, lenses, cylinder, fractal trace,
// swirl, twirl, ripples, rain drops).
#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

// Id 200: columns slide up and down along a sine.
class CFilter_Wave : public CFilterTemplate {
public:
    explicit CFilter_Wave(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 201: vertical strips exchanged with strips from elsewhere in the row.
class CFilter_Bath : public CFilterTemplate {
public:
    explicit CFilter_Bath(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 202: a lens that magnifies its middle.
class CFilter_FishEye : public CFilterTemplate {
public:
    explicit CFilter_FishEye(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 203: a lens that shrinks its middle.
class CFilter_Caricature : public CFilterTemplate {
public:
    explicit CFilter_Caricature(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 204: the image wrapped around a vertical cylinder.
class CFilter_Cylinder : public CFilterTemplate {
public:
    explicit CFilter_Cylinder(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 205: pixels traced through a quadratic map.
class CFilter_FractalTrace : public CFilterTemplate {
public:
    explicit CFilter_FractalTrace(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 206: pixels fetched along a spiral.
class CFilter_Swirl : public CFilterTemplate {
public:
    explicit CFilter_Swirl(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 207: pixels rotated about a centre, the more the nearer.
class CFilter_Twirl : public CFilterTemplate {
public:
    explicit CFilter_Twirl(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 208: concentric ripples.
class CFilter_CircularWave : public CFilterTemplate {
public:
    explicit CFilter_CircularWave(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 209: ripple systems with random centres, blended into the image so far.
class CFilter_MultiCircularWave : public CFilterTemplate {
public:
    explicit CFilter_MultiCircularWave(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 210: lens-shaped drops with shaded rims over the whole image; no progress, no cancel.
class CFilter_RainDrop : public CFilterTemplate {
public:
    explicit CFilter_RainDrop(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

void RegisterDistortionFilters(FilterFactories& factories);
