#pragma once
#include "filters/image/PixelLoops.h"
