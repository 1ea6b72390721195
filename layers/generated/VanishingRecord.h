#pragma once
// The record of a vanishing-point layer (kind 5): one or two vanishing points
// at the head of its point list, the line ends after them.
#include <memory>

#include "imaging/core/List.h"
#include "imaging/core/Point.h"

struct s_MireloPuntiFuga {
    int count = 1;  // vanishing points in use, 1 or 2
    int lineWidth = 1;
    s_Point<int> vanish1;  // kept for the file; the drawing takes the list's head
    s_Point<int> vanish2;
    std::unique_ptr<cList<s_Point<int>*>> points = std::make_unique<cList<s_Point<int>*>>();
    std::unique_ptr<cList<s_Line2D<int>*>> lines = std::make_unique<cList<s_Line2D<int>*>>();
    // Frees the items of both lists and clears their cells.
    void FreeLines();
    ~s_MireloPuntiFuga() { FreeLines(); }
};

// The record of a new vanishing-point layer of width x height pixels: one
// vanishing point at the centre, a second at a quarter of the width.
std::unique_ptr<s_MireloPuntiFuga> NewVanishingRecord(int width, int height);
