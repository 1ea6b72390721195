#pragma once
// Threshold, comics and ink renderings: five grey levels, erosion, posterisation,
// colour-difference edges and the ink gradient of the red channel.
#include "filters/art/ArtFilter.h"

// Id 101: five grey levels.
class CFilter_DisegnoBW : public CArtFilter {
public:
    explicit CFilter_DisegnoBW(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 105: per-channel minimum over a window.
class CFilter_Erode : public CArtFilter {
public:
    explicit CFilter_Erode(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 106: n levels per channel.
class CFilter_Posterize : public CArtFilter {
public:
    explicit CFilter_Posterize(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 104: colour-difference edges on white.
class CFilter_Comics : public CArtFilter {
public:
    explicit CFilter_Comics(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 113: colour-difference edges over the coarsened picture.
class CFilter_ComicsBorder : public CArtFilter {
public:
    explicit CFilter_ComicsBorder(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 107: black ink where the red gradient is steep.
class CFilter_China : public CArtFilter {
public:
    explicit CFilter_China(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 114: ink outlines over the coarsened picture.
class CFilter_ChinaBorder : public CArtFilter {
public:
    explicit CFilter_ChinaBorder(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 108: ink over an eight-level screen tone.
class CFilter_ChinaRetino : public CArtFilter {
public:
    explicit CFilter_ChinaRetino(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Hands the classes of this family to the registry.
void RegisterThresholdInkFilters(FilterFactories& f);
