#pragma once
// Colours as the panels and the window keep them.
#include <array>
#include <cstdint>

// A VCL-style colour (red in the low byte; negative: a system colour index)
// as the four bytes blue, green, red, alpha 255.
std::array<uint8_t, 4> ColorToRGBA(int32_t colour);
