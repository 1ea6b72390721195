#pragma once
// Drops of light, a soft glow, scattered circles and fire-coloured edges.
#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

// Id 901: soft drops averaged from the square under them.
class CFilter_Goccia : public CFilterTemplate {
public:
    explicit CFilter_Goccia(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 902: a blurred, brightened copy screened over the source.
class CFilter_Glow : public CFilterTemplate {
public:
    CFilter_Glow(CProgressBarFilter* progress, CFilterTemplate* brightness, CFilterTemplate* gaussian);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* brightness_;  // the registry's brightness and contrast filter, not owned
    CFilterTemplate* gaussian_;    // the registry's Gaussian blur, not owned
};

// Id 905: semi-transparent grey circles, blurred and laid over the source.
class CFilter_CerchiColorati : public CFilterTemplate {
public:
    CFilter_CerchiColorati(CProgressBarFilter* progress, CFilterTemplate* gaussian);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

    // Each of B, G, R of a pixel inside the surface overlaid with the colour; alpha 255.
    static void OverlayPixel(CSurfaceData* s, int x, int y, s_Pixel colour);
    // Pixels x0 ... x1 of row y (clipped to the surface) overlaid with the colour mixed
    // into each byte by t; alpha 255.
    static void OverlaySpan(CSurfaceData* s, int x0, int x1, int y, s_Pixel colour, float t);
    // A filled disc of spans and an outline in the colour lightened halfway to white.
    static void DrawCircle(CSurfaceData* s, int cx, int cy, int r, s_Pixel colour, float t);

private:
    CFilterTemplate* gaussian_;
};

// Id 907: edges recoloured as fire, with fiery blobs.
class CFilter_LineeFuoco : public CFilterTemplate {
public:
    CFilter_LineeFuoco(CProgressBarFilter* progress, CFilterTemplate* gaussian, CFilterTemplate* edges);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

    // OverlaySpan with the colour dodge in place of the overlay.
    static void DodgeSpan(CSurfaceData* s, int x0, int x1, int y, s_Pixel colour, float t);
    // The spans of a disc drawn with DodgeSpan, no outline.
    static void FillCircle(CSurfaceData* s, int cx, int cy, int r, s_Pixel colour, float t);

private:
    CFilterTemplate* gaussian_;
    CFilterTemplate* edges_;  // the registry's isotropic edge detector, not owned
};

// overlay(K, m) and dodge(K, m) of one byte.
uint8_t OverlayByte(int k, int m);
uint8_t DodgeByte(int k, int m);

void RegisterGlowFilters(FilterFactories& factories);
