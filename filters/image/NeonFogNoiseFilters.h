#pragma once
// Neon edges, fog and noise: colour filters that work on neighbours or on
// random numbers.
#include <cstdint>

#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

// Id 34: glowing edges from the differences to a right and a lower neighbour.
class CFilter_Neon : public CFilterTemplate {
public:
    explicit CFilter_Neon(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
    // The offset lowered until position + offset <= size - 1, and never below -position.
    static int FitOffset(int position, int offset, int size);
};

// Id 35: random brightening that thickens toward the bottom, softened by the glow.
class CFilter_Fog : public CFilterTemplate {
public:
    CFilter_Fog(CProgressBarFilter* progress, CFilterTemplate* glow);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* glow_;  // the registry's glow filter, not owned
};

// Id 38: the same noise on red, green and blue.
class CFilter_NoiseGray : public CFilterTemplate {
public:
    explicit CFilter_NoiseGray(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 39: noise of its own on each of red, green and blue.
class CFilter_Noise : public CFilterTemplate {
public:
    explicit CFilter_Noise(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

void RegisterNeonFogNoiseFilters(FilterFactories& factories);
