#pragma once
// The centre of a free-transform frame, shared by the frame commands, the
// compositor and rasterising.
#include <array>
#include <optional>

#include "engine/model/Model.h"

// Where the diagonals P0-P2 and P1-P3 cross. When they lie on one line, P0
// (P0 = P1 or P0 = P3), else P2 (P2 = P3 or P2 = P1), else (0, 0). None when
// they cross outside either diagonal or are parallel apart.
std::optional<s_Point<int>> FindFrameCentre(const std::array<s_Point<int>, 4>& corners);

// The same, (0, 0) when there is none.
inline s_Point<int> FrameCentreOrOrigin(const std::array<s_Point<int>, 4>& corners) {
    return FindFrameCentre(corners).value_or(s_Point<int>{0, 0});
}
