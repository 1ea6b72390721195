#pragma once
// Counts of the red, green and blue values of a 4-byte surface, and the same
// scaled to a height for display.
#include <cstdint>

class CSurfaceData;

class CSurfaceHistogram {
public:
    static constexpr int kSize = 264;  // counters 0 ... 255 are used

    // Counts the surface; an empty slot clears and answers 1, a 1-byte surface
    // is not counted. Returns the largest count.
    int Compute(CSurfaceData** slot);
    // Counts the surface (or keeps the last counts for an empty slot) and
    // scales every counter to count x height / largest, rounded half away from zero.
    void ComputeScaled(CSurfaceData** slot, int height);
    void Channels(int32_t** red, int32_t** green, int32_t** blue);
    // Largest of the red, green and blue counters 0 ... 255.
    int MaxCount() const;

private:
    void Clear();

    int32_t red_[kSize] = {};
    int32_t green_[kSize] = {};
    int32_t blue_[kSize] = {};
    int32_t fourth_[kSize] = {};
};
