// The image filter families. Each family source pair defines its own
// Register...Filters; enable its call below (one line per family, kept apart
// by blank lines so that families landing in parallel merge cleanly).
#include "filters/image/ImageFilters.h"

void RegisterColourMappingFilters(FilterFactories& f);
void RegisterSaturationHueFilters(FilterFactories& f);
void RegisterLevelsFilters(FilterFactories& f);
void RegisterNeonFogNoiseFilters(FilterFactories& f);
void RegisterRecolourFilters(FilterFactories& f);
void RegisterDistortionFilters(FilterFactories& f);
void RegisterReliefSharpenFilters(FilterFactories& f);
void RegisterBlurFilters(FilterFactories& f);
void RegisterSmoothingBlurFilters(FilterFactories& f);
void RegisterAgedPhotoFilters(FilterFactories& f);
void RegisterPhotoRepairFilters(FilterFactories& f);
void RegisterPhotoMosaicFilters(FilterFactories& f);
void RegisterPortraitFilters(FilterFactories& f);
void RegisterGlitterFilters(FilterFactories& f);
void RegisterGlowFilters(FilterFactories& f);
void RegisterBubbleFilters(FilterFactories& f);
void RegisterEdgeFilters(FilterFactories& f);

void RegisterImageFilters([[maybe_unused]] FilterFactories& f) {
    RegisterColourMappingFilters(f);

    RegisterSaturationHueFilters(f);

    RegisterLevelsFilters(f);

    RegisterNeonFogNoiseFilters(f);

    RegisterRecolourFilters(f);

    RegisterDistortionFilters(f);

    RegisterReliefSharpenFilters(f);

    RegisterBlurFilters(f);

    RegisterSmoothingBlurFilters(f);

    RegisterAgedPhotoFilters(f);

    RegisterPhotoRepairFilters(f);

    RegisterPhotoMosaicFilters(f);

    RegisterPortraitFilters(f);

    RegisterGlitterFilters(f);

    RegisterGlowFilters(f);

    RegisterBubbleFilters(f);

    RegisterEdgeFilters(f);
}
