/*
 * Six filter classes share one shape: each is built with the progress object it is given and
 * overrides Apply from CArtFilter. Apply receives the source and destination surfaces, the
 * parameter block and the rectangle to work on, so the classes differ in the picture they make and
 * not in how they are called. RegisterMarkerInkFilters takes the registry by reference and adds to
 * the one the caller holds.
 */
#pragma once
// Marker, ink and chalk filters of 2008: dabs, trails, ink lines and bands on white paper.
#include "filters/art/ArtFilter.h"

class CFilter_GessoGraffiato_2008 : public CArtFilter {
public:
    explicit CFilter_GessoGraffiato_2008(CProgressBarFilter* progress);
    // Both surfaces come as references to pointers, so an override could also change which surface
    // the caller's pointer names.
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_PennarelloCera_2008 : public CArtFilter {
public:
    explicit CFilter_PennarelloCera_2008(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_China_2008 : public CArtFilter {
public:
    explicit CFilter_China_2008(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_MarkerBlack_2008 : public CArtFilter {
public:
    explicit CFilter_MarkerBlack_2008(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_MarkerColor_2008 : public CArtFilter {
public:
    explicit CFilter_MarkerColor_2008(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_Pennarello_2008 : public CArtFilter {
public:
    explicit CFilter_Pennarello_2008(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Hands the classes of this family to the registry.
void RegisterMarkerInkFilters(FilterFactories& f);
