#pragma once
// The outlines of balloon layers, built in box units.
#include "layers/text/BalloonRecord.h"

// Empties the record's outline, stores the type and builds its figure: the
// box (0 ... 2), rounded (10 ... 12), even rounded (20 ... 22), burst (30 ...
// 32) and thought (50) balloons, and the oval for every other type. The base
// points copy the points as built; then the record's mirror and flip flags
// negate x and y of the points and centres.
void BuildBalloonOutline(s_MireloBalloon& balloon, int type);
