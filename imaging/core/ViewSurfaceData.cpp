/*
 * Keeps one inclusive column span per row plus a row range; Include only widens them and Reset
 * returns them to empty.
 */
#include "imaging/core/ViewSurfaceData.h"

#include "imaging/core/CoreUtils.h"

CViewSurfaceData::CViewSurfaceData(int width, int height) : width(width), height(height) {
    // Two entries past the height let Include accept rows up to height + 1; Reset leaves those two
    // spans as they are.
    const size_t entries = static_cast<size_t>(height < 0 ? 0 : height) + 2;
    spans = static_cast<Span*>(AllocZeroed(entries * sizeof(Span)));
}

CViewSurfaceData::~CViewSurfaceData() { FreeMem(spans); }

void CViewSurfaceData::Reset() {
    firstRow = kEmptyLow;
    lastRow = kEmptyHigh;
    if (!spans) return;
    for (int y = 0; y < height; ++y) spans[y] = {kEmptyLow, kEmptyHigh};
}

void CViewSurfaceData::Include(int16_t row, int16_t x0, int16_t x1) {
    if (!spans || row < 0 || row > height + 1) return;
    Span& s = spans[row];
    if (x0 < s.left) s.left = x0;
    if (x1 > s.right) s.right = x1;
    if (row < firstRow) firstRow = row;
    if (row > lastRow) lastRow = row;
}
