// The balloon section of a project file: the record of a balloon layer with
// its outline points, curves and segments. The balloon's own text follows in
// a text section of its own.
#include <memory>

#include "classi/loadsave/LoadProject.h"
#include "classi/loadsave/OutlineSection.h"
#include "classi/loadsave/SectionReader.h"

using loadsave::PointIndex;
using loadsave::ReadColour;
using loadsave::ReadSegment;

void CLoadProject::ReadLayerBalloons(CRecordReader& r, s_MireloLayer& layer) {
    auto record = std::make_unique<s_MireloBalloon>();
    record->textRecord->font =
        std::make_unique<FontSpec>(project_ && project_->textFont ? *project_->textFont : FontSpec{});
    // The layer's text pointer names the new record's text: a text the layer
    // owned (an earlier text section) is freed, the old balloon's goes with it.
    if (layer.balloon && layer.text == layer.balloon->textRecord.get()) layer.text = nullptr;
    delete layer.text;
    layer.balloon = std::move(record);
    layer.text = layer.balloon->textRecord.get();
    LoadLayerBalloons(r, layer.balloon.get());
}

int CLoadProject::LoadLayerBalloons(CRecordReader& r, s_MireloBalloon* balloon) {
    if (!balloon) return 1;
    loadsave::Unrecognised unknown{"CLoadProject::LoadLayerBalloons"};
    PointIndex points(*balloon->points);
    int count = 0;               // the list count last read
    s_Shape* current = nullptr;  // curve records before the first curve have nothing to act on
    for (bool end = false; !end;) {
        if (r.ReadRecord() == 0 && r.AtEnd()) break;
        const int32_t id = r.MatchTag();
        switch (id) {
        case kTagBalloonType: balloon->type = r.ReadInt(); break;
        case kTagBalloonLimit: balloon->limit = loadsave::ReadOrderedRect(r); break;
        case kTagBalloonPosition:
            balloon->position.x = r.ReadInt();
            balloon->position.y = r.ReadInt();
            break;
        case kTagBalloonColorEdge: ReadColour(r, balloon->edgeColor); break;
        case kTagBalloonDimEdge: balloon->edgeWidth = loadsave::ReadLineWidth(r); break;
        case kTagBalloonFlip: balloon->flip = r.ReadInt(); break;
        case kTagBalloonMirror: balloon->mirror = r.ReadInt(); break;
        case kTagBalloonRotate: balloon->rotation = r.ReadReal(); break;
        case kTagBalloonScaleX: balloon->scaleX = r.ReadReal(); break;
        case kTagBalloonScaleY: balloon->scaleY = r.ReadReal(); break;
        case kTagBalloonPointsNum:
        case kTagBalloonShapesNum: count = r.ReadInt(); break;
        case kTagBalloonPoints:
            ReadPointList(r, count, balloon->points.get());
            points.Update();
            break;
        case kTagBalloonOriginalPoints: ReadPointList(r, count, balloon->basePoints.get()); break;
        case kTagBalloonShapes: {
            auto curve = std::make_unique<s_Shape>();
            balloon->shapes->Append(curve.get());
            current = curve.release();
            break;
        }
        case kTagBalloonShapesCenter:
            if (current) {
                current->centre.x = r.ReadInt();
                current->centre.y = r.ReadInt();
            }
            break;
        case kTagBalloonShapesLimit:
            if (current) {
                current->limit.left = r.ReadInt();
                current->limit.top = r.ReadInt();
                current->limit.right = r.ReadInt();
                current->limit.bottom = r.ReadInt();
            }
            break;
        case kTagBalloonShapeLines:
            if (current) ReadSegment(r, points, *current);
            break;
        case kTagBalloonEnd: end = true; break;
        case -1: unknown.Report(r.Record()); break;
        default: break;
        }
    }
    return 1;
}
