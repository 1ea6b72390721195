#pragma once
// The 40 predefined outlines of shape layers, built in box units.
#include <array>

#include "layers/generated/ShapeRecord.h"

// The outline types in the order the tool panel shows their pictures.
inline constexpr std::array<int, 40> kShapeTypes = {0,  1,  2,  5,  6,  10, 11, 15, 20, 21, 22, 23, 30, 31,
                                                    32, 33, 40, 41, 42, 43, 50, 51, 52, 53, 60, 61, 62, 63,
                                                    64, 70, 71, 72, 73, 80, 81, 82, 90, 91, 100, 110};

bool IsShapeType(int type);

// Empties the record's outline and builds the figure of the type: its points,
// one curve with its centre and segments, and a copy of the points as the
// original point list. A type outside the catalogue leaves all three empty.
void BuildShapeOutline(s_MireloForme& shape, int type);
