#pragma once
// Cartoon filter: regions of similar colour painted with their mean colour or
// with the nearest colour of the named-colour palette.
#include <cstdint>

#include "filters/art/ArtFilter.h"
#include "filters/art/ColourNames.h"

class CFilter_Cartoon : public CArtFilter {
public:
    explicit CFilter_Cartoon(CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

    // The palette entry nearest to a B, G, R word (alpha ignored) as B, G, R with
    // alpha 0; among equally near entries the first in table order.
    uint32_t NearestColor(uint32_t colour) const;
    const art::ColourName* Palette() const { return m_palette; }
    int PaletteCount() const { return m_paletteCount; }

private:
    struct Walk;  // the visited map, row pointers and queued runs of one Apply

    // Mean colour (alpha 255) of the region grown from the seed; marks it 1.
    static uint32_t RegionAverage(Walk& walk, int x, int y, int tolerance);
    // Paints the region grown from the seed with colour (all four bytes); marks it 255.
    static void FillRegion(Walk& walk, int x, int y, uint32_t colour, int tolerance);

    const art::ColourName* m_palette;
    int m_paletteCount;
};

// Hands the classes of this family to the registry.
void RegisterCartoonFilters(FilterFactories& f);
