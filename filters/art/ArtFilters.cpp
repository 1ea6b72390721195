// The artistic filter families. Each family source pair defines its own
// Register...Filters; enable its call below (one line per family, kept apart
// by blank lines so that families landing in parallel merge cleanly).
#include "filters/art/ArtFilters.h"

void RegisterPencilWatercolourFilters(FilterFactories& f);
void RegisterDirtShadowLightFilters(FilterFactories& f);
void RegisterThresholdInkFilters(FilterFactories& f);
void RegisterPencilCharcoalFilters(FilterFactories& f);
void RegisterPaintSpongeFilters(FilterFactories& f);
void RegisterStrokePainterFilters(FilterFactories& f);
void RegisterSketchFilters(FilterFactories& f);
void RegisterMarkerInkFilters(FilterFactories& f);
void RegisterCartoonFilters(FilterFactories& f);
void RegisterStampFilters(FilterFactories& f);
void RegisterToonCharcoalFilters(FilterFactories& f);

void RegisterArtFilters(FilterFactories& f) {
    RegisterPencilWatercolourFilters(f);

    RegisterDirtShadowLightFilters(f);

    RegisterThresholdInkFilters(f);

    RegisterPencilCharcoalFilters(f);

    RegisterPaintSpongeFilters(f);

    RegisterStrokePainterFilters(f);

    RegisterSketchFilters(f);

    RegisterMarkerInkFilters(f);

    RegisterCartoonFilters(f);

    RegisterStampFilters(f);

    RegisterToonCharcoalFilters(f);
}
