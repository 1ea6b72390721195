#pragma once
#include "ui/PosterHandOver.h"
