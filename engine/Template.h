#pragma once
// The template catalogue lives with the project files.
#include "classi/loadsave/Template.h"
