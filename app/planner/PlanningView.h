#pragma once
// The planner view's arithmetic, without widgets: view lengths, month bands,
// date steps, the cells' layout and their hit test.
#include <array>
#include <vector>

#include "app/planner/data/PlanningDatabase.h"

// Days of the view lengths "Week" to "2 Months" (items 0 to 4 of cbPlanningView).
inline constexpr std::array<int, 5> kPlanningViewDays{8, 15, 32, 46, 62};

// The month band colours (0x00BBGGRR), one per month change of the view.
inline constexpr std::array<TColor, 16> kPlanningBandColours{
    0x00A4A0A0, 0x00808080, 0x00A4A0A0, 0x00808080, 0x00A4A0A0, 0x00808080, 0x00A4A0A0, 0x00808080,
    0x00A4A0A0, 0x00808080, 0x00A4A0A0, 0x00808080, 0x00A4A0A0, 0x00808080, 0x00A4A0A0, 0x00808080};

// The frame colour of a selected cell: 0xFFFF minus the cell's colour, kept to 24 bits.
inline constexpr TColor PlanningFrameColour(TColor colour) {
    return static_cast<TColor>((0xFFFF - static_cast<int64_t>(colour)) & 0xFFFFFF);
}

// One day column: its day of the month, and whether a new month begins with it.
struct s_PlanningColumn {
    int day = 0;
    bool newMonth = false;
};
// The columns of a view of `days` days painted for a picked date: from the day before it.
std::vector<s_PlanningColumn> PlanningColumns(int day, int month, int year, int days);

// The date `days` days on (back when negative).
s_PlanningDate PlanningAddDays(const s_PlanningDate& date, int days);
// One month on (+1) or back (-1), the day kept or cut to the month's last day.
s_PlanningDate PlanningStepMonth(const s_PlanningDate& date, int step);
// The rectangles and payment markers of data.items[0, count) for the `days` days
// from day serial `first`, in the band of `data`.
void PlanningLayoutCells(s_PlanningData& data, int first, int days);
// The id of the first cell holding the point (right and bottom exclusive), else -1.
int PlanningCellAt(const s_PlanningData& data, int x, int y);
