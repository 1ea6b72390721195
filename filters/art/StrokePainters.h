#pragma once
// Stroke painters: pastel, felt-tip and brush strokes.
#include "filters/art/ArtFilter.h"

class CFilter_Pastello : public CArtFilter {
public:
    // Inner filters borrowed from the registry: CFilter_ColoriPastello.
    CFilter_Pastello(CProgressBarFilter* progress, CFilterTemplate* inner);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_coloriPastello;
};

class CFilter_Pennarello : public CArtFilter {
public:
    // Inner filters borrowed from the registry: CFilter_ColoriPennarello.
    CFilter_Pennarello(CProgressBarFilter* progress, CFilterTemplate* inner);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_coloriPennarello;
};

class CFilter_Pennellate : public CArtFilter {
public:
    explicit CFilter_Pennellate(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_PennellateOlio : public CArtFilter {
public:
    explicit CFilter_PennellateOlio(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Hands the classes of this family to the registry.
void RegisterStrokePainterFilters(FilterFactories& f);
