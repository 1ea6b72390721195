#pragma once
// An ordered list of marks (drops, dabs, strokes) filed under fixed chunks of
// rows: a mark goes under every chunk its rows reach, in list order. A band of
// chunks that lays its marks clipped to its own rows then gives every pixel the
// marks that touch it in the order one pass over the whole list gives them.
#include <algorithm>
#include <vector>

#include "imaging/core/RowBands.h"

namespace art {

class RowChunks {
public:
    // Rows top ... bottom - 1 in chunks of `rows` rows.
    RowChunks(int top, int bottom, int rows)
        : top_(top), bottom_(bottom), rows_(std::max(1, rows)),
          count_(bottom > top ? (bottom - top + rows_ - 1) / rows_ : 0), start_(static_cast<size_t>(count_) + 1, 0) {}

    int Count() const { return count_; }
    int First(int chunk) const { return top_ + chunk * rows_; }
    int End(int chunk) const { return std::min(bottom_, First(chunk) + rows_); }

    // Files marks 0 ... n - 1; reach(i, lo, hi) gives the rows lo ... hi (both
    // included) that mark i can touch. Marks reaching no chunk are left out.
    template <class Reach>
    void File(int n, Reach&& reach) {
        std::fill(start_.begin(), start_.end(), 0);
        auto span = [&](int i, int& c0, int& c1) {
            int lo = 0, hi = -1;
            reach(i, lo, hi);
            lo = std::max(lo, top_);
            hi = std::min(hi, bottom_ - 1);
            if (hi < lo) return false;
            c0 = (lo - top_) / rows_;
            c1 = (hi - top_) / rows_;
            return true;
        };
        int c0, c1;
        for (int i = 0; i < n; ++i)
            if (span(i, c0, c1))
                for (int c = c0; c <= c1; ++c) ++start_[static_cast<size_t>(c) + 1];
        for (int c = 0; c < count_; ++c) start_[static_cast<size_t>(c) + 1] += start_[static_cast<size_t>(c)];
        items_.resize(static_cast<size_t>(start_[static_cast<size_t>(count_)]));
        std::vector<int> next(start_.begin(), start_.end() - 1);
        for (int i = 0; i < n; ++i)
            if (span(i, c0, c1))
                for (int c = c0; c <= c1; ++c) items_[static_cast<size_t>(next[static_cast<size_t>(c)]++)] = i;
    }

    // The marks under chunk c, in list order.
    const int* Begin(int c) const { return items_.data() + start_[static_cast<size_t>(c)]; }
    const int* Finish(int c) const { return items_.data() + start_[static_cast<size_t>(c) + 1]; }

    // Runs lay(mark, y0, y1) for every mark of every chunk, chunk by chunk in bands
    // on the workers, the bar stepped as (stepBase + chunk, stepTotal). False on Esc.
    template <class Body>
    bool Lay(CProgressBar* bar, int stepBase, int stepTotal, Body&& lay) const {
        return bands::Run(bar, 0, count_, stepBase, stepTotal, [&](int c0, int c1) {
            for (int c = c0; c < c1; ++c) {
                const int y0 = First(c), y1 = End(c);
                for (const int* i = Begin(c); i != Finish(c); ++i) lay(*i, y0, y1);
            }
        });
    }

private:
    int top_, bottom_, rows_, count_;
    std::vector<int> start_;
    std::vector<int> items_;
};

// Rows top ... bottom - 1 in chunks of `rows` rows, the chunks in bands on the
// workers: body(y0, y1) for each chunk, the bar stepped by chunks. False on Esc.
template <class Body>
bool InRowChunks(CProgressBar* bar, int top, int bottom, int rows, Body&& body) {
    if (bottom <= top) return true;
    rows = std::max(1, rows);
    const int count = (bottom - top + rows - 1) / rows;
    return bands::Run(bar, 0, count, 0, count, [&](int c0, int c1) {
        for (int c = c0; c < c1; ++c) body(top + c * rows, std::min(bottom, top + (c + 1) * rows));
    });
}

}  // namespace art
