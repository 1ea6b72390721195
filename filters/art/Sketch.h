#pragma once
// Stroke sketch filters of 2008: short pencil-like strokes on white paper, and a
// tempera by a local colour vote.
#include "filters/art/ArtFilter.h"
#include "filters/art/ArtKernels.h"

// Id 126: each pixel mixed with the colour of its window's most frequent luma.
class CFilter_Tempera_2008 : public CArtFilter {
public:
    explicit CFilter_Tempera_2008(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 127: edge strokes and grey shadow strokes.
class CFilter_Schizzo_2008 : public CArtFilter {
public:
    explicit CFilter_Schizzo_2008(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
    // The stroke routine (colour 0xAARRGGBB, low three bytes used).
    static void DrawStroke(CSurfaceData& s, int cx, int cy, float angle, int length, uint32_t colour) {
        art::DrawStroke(s, cx, cy, angle, length, colour, false);
    }
};

// Id 128: edge strokes and strokes in the colours of the darks and lights.
class CFilter_SchizzoColorato_2008 : public CArtFilter {
public:
    explicit CFilter_SchizzoColorato_2008(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
    // The stroke routine (colour 0xAARRGGBB, low three bytes used).
    static void DrawStroke(CSurfaceData& s, int cx, int cy, float angle, int length, uint32_t colour) {
        art::DrawStroke(s, cx, cy, angle, length, colour, false);
    }
};

// Id 129: crossed shading strokes in the darks, then edge strokes.
class CFilter_Matita_2008 : public CArtFilter {
public:
    explicit CFilter_Matita_2008(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
    // The stroke routine (colour 0xAARRGGBB, low three bytes used).
    static void DrawStroke(CSurfaceData& s, int cx, int cy, float angle, int length, uint32_t colour) {
        art::DrawStroke(s, cx, cy, angle, length, colour, true);
    }
};

// Id 130: the pencil in the colours of the source.
class CFilter_MatitaColorata_2008 : public CArtFilter {
public:
    explicit CFilter_MatitaColorata_2008(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
    // The stroke routine (colour 0xAARRGGBB, low three bytes used).
    static void DrawStroke(CSurfaceData& s, int cx, int cy, float angle, int length, uint32_t colour) {
        art::DrawStroke(s, cx, cy, angle, length, colour, false);
    }
};

// Hands the classes of this family to the registry.
void RegisterSketchFilters(FilterFactories& f);
