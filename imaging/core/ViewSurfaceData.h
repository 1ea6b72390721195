#pragma once
// Changed-region tracker of a surface: a row range and a column span per row.
#include <cstdint>

class CViewSurfaceData {
public:
    struct Span {
        int16_t left;
        int16_t right;
    };

    CViewSurfaceData(int width, int height);
    ~CViewSurfaceData();
    CViewSurfaceData(const CViewSurfaceData&) = delete;
    CViewSurfaceData& operator=(const CViewSurfaceData&) = delete;

    bool IsValid() const { return spans != nullptr; }

    Span* spans = nullptr;  // height + 2 entries
    int16_t firstRow = 0x7FFF;
    int16_t lastRow = -0x8000;
    int width;
    int height;
};
