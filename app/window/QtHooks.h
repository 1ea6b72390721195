#pragma once
#include "ui/QtHooks.h"
