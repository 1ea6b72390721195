#pragma once
// The X Window System colour names with their values, in alphabetical order:
// the cartoon filter's palette (only the order and the values matter to it).
#include <cstdint>

namespace art {

struct ColourName {
    const char* name;  // lower case, no blanks
    uint8_t r, g, b, zero;
};

inline constexpr int kColourNameCount = 453;
extern const ColourName kColourNames[kColourNameCount];

}  // namespace art
