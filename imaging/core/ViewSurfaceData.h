#pragma once
// Changed-region tracker of a surface: a row range and a column span per row.
// Coordinates are 16-bit, so it covers surfaces up to 32767 pixels a side.
#include <cstdint>

class CViewSurfaceData {
public:
    struct Span {
        int16_t left;
        int16_t right;
    };
    static constexpr int16_t kEmptyLow = 0x7FFF;
    static constexpr int16_t kEmptyHigh = -0x8000;

    // The spans start zeroed (0 ... 0) until the first Reset; the row range starts empty.
    CViewSurfaceData(int width, int height);
    ~CViewSurfaceData();
    CViewSurfaceData(const CViewSurfaceData&) = delete;
    CViewSurfaceData& operator=(const CViewSurfaceData&) = delete;

    bool IsValid() const { return spans != nullptr; }

    // Row range empty; the span of every row 0 ... height - 1 empty.
    void Reset();
    // Widens the row's span to x0 ... x1 and the row range to the row.
    // Rows outside 0 ... height + 1 are ignored.
    void Include(int16_t row, int16_t x0, int16_t x1);
    bool IsEmpty() const { return firstRow > lastRow; }

    Span* spans = nullptr;  // height + 2 entries
    int16_t firstRow = kEmptyLow;
    int16_t lastRow = kEmptyHigh;
    int width;
    int height;
};
