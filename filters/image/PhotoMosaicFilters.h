#pragma once
// Photo mosaic, white balance and vignetting: filters that work on the
// picture's geometry or tone as a whole.
#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

// Id 708: the picture cut into tiles, each enlarged by a random amount and laid
// edge to edge along its row.
class CFilter_FotografiaMosaico : public CFilterTemplate {
public:
    explicit CFilter_FotografiaMosaico(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 709: red and blue gains that make the chosen colour neutral.
class CFilter_FotografiaWhiteBalance : public CFilterTemplate {
public:
    explicit CFilter_FotografiaWhiteBalance(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

    // The gains for the colour (r, g, b); a gain without a finite value is 1.
    static void Gains(int r, int g, int b, double& kR, double& kB);
};

// Id 710: darkens or lightens outside a centred disc with a soft rim.
class CFilter_FotografiaVignetting : public CFilterTemplate {
public:
    explicit CFilter_FotografiaVignetting(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

void RegisterPhotoMosaicFilters(FilterFactories& factories);
