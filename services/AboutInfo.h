#pragma once
// Figures of the about box: the version texts of the three filter engines
// and a filter speed measured on the spot.
#include <array>
#include <string>

// One routine per engine line of the about box, each with its own buffer.
namespace vandrel32 {
const char* InfoComponentVersion();
}
namespace vandrel64 {
const char* InfoComponentVersion();
}
namespace vandrel256 {
const char* InfoComponentVersion();
}

// Runs the grey-scale filter (id 18) through a fresh filter registry over a
// 3072 x 3072 surface and returns the speed in megapixels per second; only
// the filter run is timed, on the platform's millisecond clock.
double InfoSpeedTest();

// Megapixels (of 1048576 pixels) per second for a run of 3072 x 3072 pixels
// that took `elapsedSeconds`; a run of 0 seconds counts as 0.001 seconds.
double InfoSpeedFigure(double elapsedSeconds);

// The four label texts of the about box for a speed figure.
std::array<std::string, 4> InfoAboutLabels(double speed);
