#pragma once
// Stamp filters of 2008. Their parameter blocks are in place; the renderings follow.
#include "filters/art/ArtFilter.h"

class CFilter_DisegnoMatitaSoft_2008 : public CArtFilter {
public:
    // Inner filters borrowed from the registry: CFilter_GaussianBlur.
    CFilter_DisegnoMatitaSoft_2008(CProgressBarFilter* progress, CFilterTemplate* inner);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_gaussianBlur;
};

class CFilter_AcquarelloGrigio_2008 : public CArtFilter {
public:
    // Inner filters borrowed from the registry: CFilter_GaussianBlur.
    CFilter_AcquarelloGrigio_2008(CProgressBarFilter* progress, CFilterTemplate* inner);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_gaussianBlur;
};

class CFilter_AcquarelloSoft_2008 : public CArtFilter {
public:
    // Inner filters borrowed from the registry: CFilter_GaussianBlur.
    CFilter_AcquarelloSoft_2008(CProgressBarFilter* progress, CFilterTemplate* inner);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_gaussianBlur;
};

class CFilter_DisegnoPennelloChina_2008 : public CArtFilter {
public:
    // Inner filters borrowed from the registry: CFilter_GaussianBlur.
    CFilter_DisegnoPennelloChina_2008(CProgressBarFilter* progress, CFilterTemplate* inner);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_gaussianBlur;
};

class CFilter_Intonaco_2008 : public CArtFilter {
public:
    explicit CFilter_Intonaco_2008(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Hands the classes of this family to the registry.
void RegisterStampFilters(FilterFactories& f);
