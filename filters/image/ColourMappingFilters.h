#pragma once
// Colour mapping filters: per-pixel recolourings, diffuse and the two posterising filters.
#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

// Id 10: night colours.
class CFilter_Notte : public CFilterTemplate {
public:
    explicit CFilter_Notte(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 11: psychedelic colours growing across the picture.
class CFilter_Psiche : public CFilterTemplate {
public:
    explicit CFilter_Psiche(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 12: ice.
class CFilter_Ice : public CFilterTemplate {
public:
    explicit CFilter_Ice(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 13: water.
class CFilter_Acqua : public CFilterTemplate {
public:
    explicit CFilter_Acqua(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 14: Africa tint.
class CFilter_Africa : public CFilterTemplate {
public:
    explicit CFilter_Africa(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 15: strange colours.
class CFilter_Strange : public CFilterTemplate {
public:
    explicit CFilter_Strange(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 16: channels shifted right and down.
class CFilter_Diffuse : public CFilterTemplate {
public:
    explicit CFilter_Diffuse(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 17: red-eye removal.
class CFilter_RedEyeRemove : public CFilterTemplate {
public:
    explicit CFilter_RedEyeRemove(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 18: grey scale with a contrast offset.
class CFilter_GrayScale : public CFilterTemplate {
public:
    explicit CFilter_GrayScale(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 19: negative.
class CFilter_Negative : public CFilterTemplate {
public:
    explicit CFilter_Negative(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 20: solarize.
class CFilter_Solarize : public CFilterTemplate {
public:
    explicit CFilter_Solarize(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 21: psychedelic colours, second kind.
class CFilter_Psiche2 : public CFilterTemplate {
public:
    explicit CFilter_Psiche2(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 22: psychedelic colours, third kind.
class CFilter_Psiche3 : public CFilterTemplate {
public:
    explicit CFilter_Psiche3(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 23: pastel colours, posterised by merging neighbours.
class CFilter_ColoriPastello : public CFilterTemplate {
public:
    explicit CFilter_ColoriPastello(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

// Id 24: marker colours, posterised by merging neighbours.
class CFilter_ColoriPennarello : public CFilterTemplate {
public:
    explicit CFilter_ColoriPennarello(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;
};

void RegisterColourMappingFilters(FilterFactories& factories);
