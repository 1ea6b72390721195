/*
 * Builds a luma copy of a rectangle and slides a counting window over it to find the colour of its
 * most frequent luma. Each row begins with StartRow; Colour then moves the columns rightwards,
 * updating counts only for columns that leave or enter.
 */
#include "filters/art/ArtFrame.h"

#include "imaging/core/RowBands.h"

#include <algorithm>

namespace art {

LumaPlane::LumaPlane(const CSurfaceData& s, int left, int top, int right, int bottom)
    : left_(left), top_(top), w_(right > left ? right - left : 0) {
    const int h = bottom > top ? bottom - top : 0;
    data_.resize(static_cast<size_t>(w_) * h);
    bands::Run(nullptr, top, bottom, 0, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* p = s.PixelPtr(left, y);
            uint8_t* out = Row(y) + left;
            for (int i = 0; i < w_; ++i, p += 4) out[i] = Luma(p);
        }
    }, bands::Split(static_cast<long long>(w_) * h));
}

// Both references are kept, so plane and surface must outlive the window. Counts index the vector,
// so a window larger than maxArea would run past its end.
ModeWindow::ModeWindow(const LumaPlane& luma, const CSurfaceData& pixels, int maxArea)
    : luma_(luma), pixels_(pixels), valuesWithCount_(static_cast<size_t>(std::max(maxArea, 0)) + 2) {}

void ModeWindow::StartRow(int y0, int y1) {
    y0_ = y0;
    y1_ = y1;
    x0_ = x1_ = 0;
    largest_ = 0;
    std::memset(count_, 0, sizeof count_);
    std::fill(valuesWithCount_.begin(), valuesWithCount_.end(), 0);
}

void ModeWindow::Add(int x) {
    for (int y = y0_; y < y1_; ++y) {
        const uint8_t v = luma_.Row(y)[x];
        // The luma moves from its old count's cell to the next. Cell 0 starts at 0 and goes
        // negative, but it is not read as a result, since largest_ is then at least 1.
        --valuesWithCount_[count_[v]];
        const int c = ++count_[v];
        ++valuesWithCount_[c];
        if (c > largest_) largest_ = c;
    }
}

void ModeWindow::Remove(int x) {
    for (int y = y0_; y < y1_; ++y) {
        const uint8_t v = luma_.Row(y)[x];
        --valuesWithCount_[count_[v]];
        const int c = --count_[v];
        ++valuesWithCount_[c];
        // One count fell by one: the largest falls by one when no luma keeps it.
        if (valuesWithCount_[largest_] == 0) --largest_;
    }
}

uint32_t ModeWindow::Colour(int x0, int x1, uint32_t colour) {
    if (x1 <= x0 || y1_ <= y0_) {
        for (int x = x0_; x < x1_; ++x) Remove(x);
        x0_ = x1_ = std::max(x0, x1);
        return colour;
    }
    if (x0 >= x1_) {  // no column in common
        for (int x = x0_; x < x1_; ++x) Remove(x);
        x0_ = x1_ = x0;
    }
    for (int x = x0_; x < x0; ++x) Remove(x);
    for (int x = x1_; x < x1; ++x) Add(x);
    x0_ = x0;
    x1_ = x1;
    if (largest_ == 0) return colour;
    // A new stamp makes all lumas unseen without clearing the table; only after wrapping to 0
    // could old marks match again.
    if (++stamp_ == 0) {
        std::memset(seen_, 0, sizeof seen_);
        stamp_ = 1;
    }
    // From the end of the window backwards, the last most frequent luma met is the answer.
    const int wanted = valuesWithCount_[largest_];
    int met = 0;
    for (int y = y1_ - 1; y >= y0_; --y) {
        const uint8_t* l = luma_.Row(y);
        for (int x = x1 - 1; x >= x0; --x) {
            const uint8_t v = l[x];
            if (count_[v] != largest_ || seen_[v] == stamp_) continue;
            seen_[v] = stamp_;
            if (++met == wanted) return Load32(pixels_.PixelPtr(x, y));
        }
    }
    return colour;  // not reached: every counted luma lies in the window
}

}  // namespace art
