/*
 * Seven filters share one calling shape: each is built with a progress object, and its Apply turns
 * the surfaces, parameters and rectangle into a run that one drawing routine carries out. An empty
 * region is left alone. Apply keeps no results in the object, since what it works out lives in the
 * run and the output goes to the destination surface.
 */
#pragma once
// Paint, sponge and watercolour filters: mode-colour smears and dabs, runny tempera, stains and drops.
#include "filters/art/ArtFilter.h"

class CFilter_Olio : public CArtFilter {
public:
    explicit CFilter_Olio(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_MatitaAcquarello : public CArtFilter {
public:
    explicit CFilter_MatitaAcquarello(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_Tampone : public CArtFilter {
public:
    explicit CFilter_Tampone(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Shares its routine with CFilter_Tampone, but lays each window colour without mixing in the pixel
// on the left.
class CFilter_Spugnato : public CArtFilter {
public:
    explicit CFilter_Spugnato(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_TemperaColata : public CArtFilter {
public:
    explicit CFilter_TemperaColata(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_Acquarello : public CArtFilter {
public:
    explicit CFilter_Acquarello(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Starts from white paper and keeps only drops that fit wholly inside the region.
class CFilter_GoccieColore : public CArtFilter {
public:
    explicit CFilter_GoccieColore(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Hands the classes of this family to the registry.
void RegisterPaintSpongeFilters(FilterFactories& f);
