#pragma once
// Registration of the artistic filters with the registry's factories.
#include "filters/framework/FilterFactories.h"

void RegisterArtFilters(FilterFactories& factories);
