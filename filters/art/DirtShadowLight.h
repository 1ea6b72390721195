#pragma once
// Dirt, shadow and light filters.
#include "filters/art/ArtFilter.h"

class CFilter_Sporco : public CArtFilter {
public:
    // Inner filters borrowed from the registry: CFilter_EdgeIsotropico, CFilter_Gaussian, CFilter_NoiseGray.
    CFilter_Sporco(CProgressBarFilter* progress, CFilterTemplate* inner0, CFilterTemplate* inner1, CFilterTemplate* inner2);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_edgeIsotropico;
    CFilterTemplate* m_gaussian;
    CFilterTemplate* m_noiseGray;
};

class CFilter_Shadow : public CArtFilter {
public:
    // Inner filters borrowed from the registry: CFilter_LuminositaContrasto, CFilter_Gaussian.
    CFilter_Shadow(CProgressBarFilter* progress, CFilterTemplate* inner0, CFilterTemplate* inner1);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_luminositaContrasto;
    CFilterTemplate* m_gaussian;
};

class CFilter_Light : public CArtFilter {
public:
    // Inner filters borrowed from the registry: CFilter_LuminositaContrasto, CFilter_Gaussian.
    CFilter_Light(CProgressBarFilter* progress, CFilterTemplate* inner0, CFilterTemplate* inner1);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_luminositaContrasto;
    CFilterTemplate* m_gaussian;
};

// Hands the classes of this family to the registry.
void RegisterDirtShadowLightFilters(FilterFactories& f);
