#pragma once
// What the shape and balloon sections share: their outline point list and
// the segment records that name its points.
#include <cstddef>
#include <memory>
#include <vector>

#include "classi/loadsave/TagTable.h"
#include "imaging/core/List.h"
#include "imaging/core/Point.h"
#include "layers/generated/ShapeRecord.h"

namespace loadsave {

// The outline point list as an array beside it, so that segment indexes are
// found at once however long the list grows. Answers as cList::ItemAt does.
class PointIndex {
public:
    explicit PointIndex(const cList<s_Point<int>*>& list) : list_(list) { Update(); }
    // Takes in the points appended since the last call.
    void Update() {
        auto* c = tail_ ? tail_->next : list_.first;
        for (; c; c = c->next) {
            points_.push_back(c->item);
            tail_ = c;
        }
    }
    s_Point<int>* ItemAt(int index) const {
        if (points_.empty()) return nullptr;
        if (index < 1 || static_cast<size_t>(index) > points_.size()) return points_.front();
        return points_[static_cast<size_t>(index) - 1];
    }

private:
    const cList<s_Point<int>*>& list_;
    std::vector<s_Point<int>*> points_;
    cList<s_Point<int>*>::Cell* tail_ = nullptr;  // the last cell taken in
};

// A segment record: the type and eight indexes; the first six name points
// (0 none), the last two are read and not used.
inline void ReadSegment(CRecordReader& r, const PointIndex& points, s_Shape& curve) {
    auto seg = std::make_unique<s_BezierLines>();
    seg->type = static_cast<uint8_t>(r.ReadInt());
    for (size_t k = 0; k < 8; ++k) {
        const int index = r.ReadInt();
        if (k < 6 && index != 0) seg->points[k] = points.ItemAt(index);
    }
    curve.lines->Append(seg.get());
    seg.release();
}

}  // namespace loadsave
