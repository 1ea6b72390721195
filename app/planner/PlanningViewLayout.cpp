// The planner view's arithmetic: date steps, day columns, the cells' layout and
// their hit test.
#include "app/planner/PlanningView.h"

#include <algorithm>
#include <cstdint>

#include <QDate>

namespace {

// Day offsets beyond this are the same as far off the view; keeps the pixel sums in range.
constexpr int64_t kFarDays = 100000;

int Trunc(long double v) { return static_cast<int>(v); }

}  // namespace

// QDate carries across month and year ends: 28 Feb 2024 plus 2 days is 1 Mar 2024. An invalid date
// yields 0, 0, 0.
s_PlanningDate PlanningAddDays(const s_PlanningDate& date, int days) {
    const QDate on = QDate(date.year, date.month, date.day).addDays(days);
    return {on.year(), on.month(), on.day()};
}

s_PlanningDate PlanningStepMonth(const s_PlanningDate& date, int step) {
    s_PlanningDate d = date;
    d.month += step < 0 ? -1 : 1;
    if (d.month < 1) {
        d.month = 12;
        --d.year;
    } else if (d.month > 12) {
        d.month = 1;
        ++d.year;
    }
    // 31 Jan 2023 steps on to 28 Feb; stepping back then gives 28 Jan, as the cut day is not
    // remembered.
    d.day = std::min(d.day, PlanningDaysInMonth(d.month, d.year));
    return d;
}

std::vector<s_PlanningColumn> PlanningColumns(int day, int month, int year, int days) {
    std::vector<s_PlanningColumn> columns;
    int d = day - 1, m = month, y = year;
    // Picking 1 Mar 2024 starts the columns at 29 Feb, and the second column, day 1, carries
    // newMonth.
    if (d == 0) {
        if (--m == 0) {
            m = 12;
            --y;
        }
        d = PlanningDaysInMonth(m, y);
    }
    for (int t = 0; t < days; ++t) {
        bool change = false;
        if (d > PlanningDaysInMonth(m, y)) {
            d = 1;
            change = true;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
        columns.push_back({d, change});
        ++d;
    }
    return columns;
}

void PlanningLayoutCells(s_PlanningData& data, int first, int days) {
    if (days <= 0) {
        // No cells remain for the hit test, and the division below never sees zero.
        data.count = 0;
        return;
    }
    data.dayWidth = static_cast<float>(data.bandWidth) / static_cast<float>(days);
    const long double dw = data.dayWidth;
    int y = data.bandTop;
    for (int i = 0; i < data.count; ++i) {
        s_PlanningItem& item = data.items[static_cast<size_t>(i)];
        item.Top = y;
        item.Bottom = y + data.rowHeight - 1;
        const int64_t a = std::clamp<int64_t>(int64_t{item.start} - first, 0, kFarDays);
        // The end day is included, hence + 1: with 10-pixel days, bandLeft 50 and first 1000, a
        // job from 1002 to 1004 spans 70 to 100. A job listed only for its payment gets Right <=
        // Left, so it cannot be hit.
        const int64_t b = std::clamp<int64_t>(int64_t{item.end} - first + 1, -kFarDays, days);
        item.Left = Trunc(data.bandLeft + a * dw);
        item.Right = Trunc(data.bandLeft + b * dw);
        if (item.alarm == 1) {
            const int64_t p = int64_t{item.payment} - first;
            if (p >= 0 && p <= days) {
                item.alarmX = Trunc(data.bandLeft + p * dw + dw * 0.5L);
                item.alarmY = y + data.rowHeight / 2;
            } else {
                // This drops the marker in the item itself, so refill the items with QueryRange
                // before laying out another range.
                item.alarm = 0;
            }
        }
        y += data.rowHeight;
    }
}

int PlanningCellAt(const s_PlanningData& data, int x, int y) {
    for (int i = 0; i < data.count; ++i) {
        const s_PlanningItem& c = data.items[static_cast<size_t>(i)];
        // Bottom is the row's last pixel line and is excluded, so that line hits no cell.
        if (x >= c.Left && x < c.Right && y >= c.Top && y < c.Bottom) return c.id;
    }
    return -1;
}
