#pragma once
// Pencil, charcoal and chalk drawings from the edges of a photograph.
#include "filters/art/ArtFilter.h"

// Id 103: short grey pencil strokes along edges.
class CFilter_Matita : public CArtFilter {
public:
    explicit CFilter_Matita(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 119: shading by isotropic edge strength, then a blur.
class CFilter_DisegnoMatita : public CArtFilter {
public:
    // `gaussianBlur` is the registry's CFilter_GaussianBlur, borrowed.
    CFilter_DisegnoMatita(CProgressBarFilter* progress, CFilterTemplate* gaussianBlur);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_gaussianBlur;
};

// Id 138: dark lines over noisy paper that follows the luma.
class CFilter_DisegnoMatitaSoft : public CArtFilter {
public:
    explicit CFilter_DisegnoMatitaSoft(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 118: charcoal shading by a Laplacian with stippled dark areas, then a blur.
class CFilter_Carboncino : public CArtFilter {
public:
    // `gaussianBlur` is the registry's CFilter_GaussianBlur, borrowed.
    CFilter_Carboncino(CProgressBarFilter* progress, CFilterTemplate* gaussianBlur);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_gaussianBlur;
};

// Id 122: the charcoal shading mixed with the source colours, then a blur.
class CFilter_CarboncinoColorato : public CArtFilter {
public:
    // `gaussianBlur` is the registry's CFilter_GaussianBlur, borrowed.
    CFilter_CarboncinoColorato(CProgressBarFilter* progress, CFilterTemplate* gaussianBlur);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_gaussianBlur;
};

// Id 120: light chalk edges on a dark board, then a blur.
class CFilter_Gesso2Lavagna : public CArtFilter {
public:
    // `gaussianBlur` is the registry's CFilter_GaussianBlur, borrowed.
    CFilter_Gesso2Lavagna(CProgressBarFilter* progress, CFilterTemplate* gaussianBlur);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_gaussianBlur;
};

// Id 117: smeared mode colours, then a median.
class CFilter_DisegnoVetro : public CArtFilter {
public:
    // `median` is the registry's CFilter_Median, borrowed.
    CFilter_DisegnoVetro(CProgressBarFilter* progress, CFilterTemplate* median);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_median;
};

// Hands the classes of this family to the registry.
void RegisterPencilCharcoalFilters(FilterFactories& f);
