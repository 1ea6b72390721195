#pragma once
// Toon (an iterated edge-preserving average) and charcoal 2009 (tiles of grain).
#include <vector>

#include "filters/art/ArtFilter.h"

class CFilter_Toon : public CArtFilter {
public:
    explicit CFilter_Toon(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

    // The range profile exp(-t / width) and its table of channel pairs (x 100).
    void BuildProfile(float width);
    // The spatial profile and the Gaussian table of offsets -100 ... 100; nothing for a spread of 0.
    void BuildGaussTable(float spread);

private:
    // The tables (about 540 KB) are made at the first run, not with every layer.
    void MakeTables();
    std::vector<float> m_profile, m_range, m_spatialProfile, m_spatial;
};

class CFilter_Carboncino_2009 : public CArtFilter {
public:
    explicit CFilter_Carboncino_2009(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Hands the classes of this family to the registry.
void RegisterToonCharcoalFilters(FilterFactories& f);
