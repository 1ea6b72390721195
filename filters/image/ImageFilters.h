#pragma once
// Registration of the image filters with the registry's factories.
#include "filters/framework/FilterFactories.h"

void RegisterImageFilters(FilterFactories& factories);
