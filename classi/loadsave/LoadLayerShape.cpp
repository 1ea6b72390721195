// The shape section of a project file: the record of a shape layer with its
// outline points, curves and segments.
#include <memory>
#include <vector>

#include "classi/loadsave/LoadProject.h"
#include "classi/loadsave/SectionReader.h"

using loadsave::ReadColour;

namespace {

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
void ReadSegment(CRecordReader& r, const PointIndex& points, s_Shape& curve) {
    auto seg = std::make_unique<s_BezierLines>();
    seg->type = static_cast<uint8_t>(r.ReadInt());
    for (size_t k = 0; k < 8; ++k) {
        const int index = r.ReadInt();
        if (k < 6 && index != 0) seg->points[k] = points.ItemAt(index);
    }
    curve.lines->Append(seg.get());
    seg.release();
}

}  // namespace

void CLoadProject::ReadLayerShape(CRecordReader& r, s_MireloLayer& layer) {
    layer.shape = std::make_unique<s_MireloForme>();
    LoadLayerShape(r, layer.shape.get());
}

int CLoadProject::LoadLayerShape(CRecordReader& r, s_MireloForme* shape) {
    if (!shape) return 1;
    loadsave::Unrecognised unknown{"CLoadProject::LoadLayerShape"};
    PointIndex points(*shape->points);
    int count = 0;              // the list count last read
    s_Shape* current = nullptr;  // curve records before the first curve have nothing to act on
    for (bool end = false; !end;) {
        if (r.ReadRecord() == 0 && r.AtEnd()) break;
        const int32_t id = r.MatchTag();
        switch (id) {
        case kTagShapeLimit: shape->rect = loadsave::ReadOrderedRect(r); break;
        case kTagShapePosition:
            shape->position.x = r.ReadInt();
            shape->position.y = r.ReadInt();
            break;
        case kTagShapeColorBorder: ReadColour(r, shape->borderColour); break;
        case kTagShapeDimBorder: shape->borderWidth = r.ReadInt(); break;
        case kTagShapeColorBack: ReadColour(r, shape->fillColour); break;
        case kTagShapeOpacityBack: shape->fillOpacity = r.ReadInt(); break;
        case kTagShapeFlip: shape->flip = r.ReadInt(); break;
        case kTagShapeMirror: shape->mirror = r.ReadInt(); break;
        case kTagShapeRotate: shape->rotation = r.ReadReal(); break;
        case kTagShapeScaleX: shape->scaleX = r.ReadReal(); break;
        case kTagShapeScaleY: shape->scaleY = r.ReadReal(); break;
        case kTagShapePointsNum:
        case kTagShapeShapesNum: count = r.ReadInt(); break;
        case kTagShapePoints:
            ReadPointList(r, count, shape->points.get());
            points.Update();
            break;
        case kTagShapeOriginalPoints: ReadPointList(r, count, shape->originalPoints.get()); break;
        case kTagShapeShapes: {
            auto curve = std::make_unique<s_Shape>();
            shape->shapes->Append(curve.get());
            current = curve.release();
            break;
        }
        case kTagShapeShapesCenter:
            if (current) {
                current->centre.x = r.ReadInt();
                current->centre.y = r.ReadInt();
            }
            break;
        case kTagShapeShapesLimit:
            if (current) {
                current->limit.left = r.ReadInt();
                current->limit.top = r.ReadInt();
                current->limit.right = r.ReadInt();
                current->limit.bottom = r.ReadInt();
            }
            break;
        case kTagShapeShapeLines:
            if (current) ReadSegment(r, points, *current);
            break;
        case kTagShapeEnd: end = true; break;
        case -1: unknown.Report(r.Record()); break;
        default: break;
        }
    }
    return 1;
}
