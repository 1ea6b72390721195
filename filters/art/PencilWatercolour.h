/*
 * Three image filters share the CArtFilter interface: each is constructed with a progress object
 * and run through Apply, and one registration function hands them to a FilterFactories.
 */
#pragma once
// Watercolour pencil, plastic-look removal and antialias filters.
#include "filters/art/ArtFilter.h"

class CFilter_AcquarelloMatita_2008 : public CArtFilter {
public:
    explicit CFilter_AcquarelloMatita_2008(CProgressBarFilter* progress);
    // The surface pointers come by reference, so an override can repoint the caller's own
    // variables.
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_TogliPlasticita : public CArtFilter {
public:
    explicit CFilter_TogliPlasticita(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_Antialias : public CArtFilter {
public:
    explicit CFilter_Antialias(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
    // The other two filters here keep the Apply8 inherited through CArtFilter.
    void Apply8(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Hands the classes of this family to the registry.
void RegisterPencilWatercolourFilters(FilterFactories& f);
