#pragma once
// Aged and damaged photographs: sepia with streaks, random-walk scratches,
// burn spots over the picture and burn spots along its edges.
#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

// Id 700: sepia tone crossed by short streaks whose brightness undulates.
class CFilter_FotografiaAntica : public CFilterTemplate {
public:
    explicit CFilter_FotografiaAntica(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 701: light scratches, then the edge-preserving smoothing in place.
class CFilter_FotografiaRovinata : public CFilterTemplate {
public:
    CFilter_FotografiaRovinata(CProgressBarFilter* progress, CFilterTemplate* nagao);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* nagao_;  // the registry's, not owned
};

// Id 702: round brown burn spots scattered over the picture (fixed seed).
class CFilter_FotografiaBruciata : public CFilterTemplate {
public:
    explicit CFilter_FotografiaBruciata(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 704: the same spots, kept to bands along the picture's edges.
class CFilter_FotografiaBordiBruciati : public CFilterTemplate {
public:
    explicit CFilter_FotografiaBordiBruciati(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

void RegisterAgedPhotoFilters(FilterFactories& factories);
