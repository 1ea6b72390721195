#pragma once
// Stamp filters of 2008: small random round stamps over a tone map of the photograph.
#include <array>
#include <cstdint>
#include <vector>

#include "filters/art/ArtFilter.h"

namespace art {
// One stamp: d x d cells (in a buffer of (d + 4)^2, the rest 0) and its size d.
struct Stamp {
    std::vector<uint32_t> cells;
    int size = 0;
};
using StampSet = std::array<Stamp, 16>;
}  // namespace art

// Id 139: soft pencil strokes along tone regions, then edge stamps.
class CFilter_DisegnoMatitaSoft_2008 : public CArtFilter {
public:
    // Inner filters borrowed from the registry: CFilter_GaussianBlur (kept, not run).
    CFilter_DisegnoMatitaSoft_2008(CProgressBarFilter* progress, CFilterTemplate* inner);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_gaussianBlur;
    art::StampSet m_stamps;
};

// Id 140: grey tones smeared with a holed stamp, edges darkened.
class CFilter_AcquarelloGrigio_2008 : public CArtFilter {
public:
    // Inner filters borrowed from the registry: CFilter_GaussianBlur (kept, not run).
    CFilter_AcquarelloGrigio_2008(CProgressBarFilter* progress, CFilterTemplate* inner);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_gaussianBlur;
    art::Stamp m_stamp;
};

// Id 141: the photograph with washed-out lights, smeared, edges mixed with the source.
class CFilter_AcquarelloSoft_2008 : public CArtFilter {
public:
    // Inner filters borrowed from the registry: CFilter_GaussianBlur (kept, not run).
    CFilter_AcquarelloSoft_2008(CProgressBarFilter* progress, CFilterTemplate* inner);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_gaussianBlur;
    art::Stamp m_stamp;
};

// Id 142: grey tones smeared with an ink stamp.
class CFilter_DisegnoPennelloChina_2008 : public CArtFilter {
public:
    // Inner filters borrowed from the registry: CFilter_GaussianBlur.
    CFilter_DisegnoPennelloChina_2008(CProgressBarFilter* progress, CFilterTemplate* inner);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_gaussianBlur;
    art::Stamp m_stamp;
};

// Id 143: plaster strokes in the source's colours along posterised regions.
class CFilter_Intonaco_2008 : public CArtFilter {
public:
    explicit CFilter_Intonaco_2008(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    art::StampSet m_stamps;
};

// Hands the classes of this family to the registry.
void RegisterStampFilters(FilterFactories& f);
