#pragma once
// Relief (emboss, snow, emboss by light angle), sharpening, and the texture
// filters: canvas and mosaic tiles, ordered-dither halftone.
#include "filters/framework/FilterFactories.h"

class CFilter_Emboss : public CFilterTemplate {
public:
    explicit CFilter_Emboss(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_Snow : public CFilterTemplate {
public:
    explicit CFilter_Snow(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_EmbossAngle : public CFilterTemplate {
public:
    explicit CFilter_EmbossAngle(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    float kernel_[3][3] = {};  // [dy + 1][dx + 1], recomputed at every apply
};

class CFilter_Sharpen : public CFilterTemplate {
public:
    explicit CFilter_Sharpen(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

class CFilter_Sharp : public CFilterTemplate {
public:
    explicit CFilter_Sharp(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Ids 500 (canvas) and 501 (mosaic): square tiles of value[0] pixels, each the
// colour of its top-left pixel shaded by a ramp of saturation and value.
class CFilter_Tiles : public CFilterTemplate {
public:
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

protected:
    CFilter_Tiles(CProgressBarFilter* progress, int id, bool mosaic);
    bool mosaic_;
};

class CFilter_Tela : public CFilter_Tiles {
public:
    explicit CFilter_Tela(CProgressBarFilter* p) : CFilter_Tiles(p, 500, false) {}
};

class CFilter_Mosaico : public CFilter_Tiles {
public:
    explicit CFilter_Mosaico(CProgressBarFilter* p) : CFilter_Tiles(p, 501, true) {}
};

class CFilter_Halftone : public CFilterTemplate {
public:
    explicit CFilter_Halftone(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

void RegisterReliefSharpenFilters(FilterFactories& f);
