// The shape section of a project file: the record of a shape layer with its
// outline points, curves and segments.
#include <algorithm>
#include <memory>

#include "classi/loadsave/LoadProject.h"
#include "classi/loadsave/OutlineSection.h"
#include "classi/loadsave/ProjectLimits.h"
#include "classi/loadsave/SectionReader.h"

using loadsave::PointIndex;
using loadsave::ReadColour;
using loadsave::ReadSegment;

// The empty record goes into the layer before the read, so a refused section leaves a partly
// filled shape there. ReadLoop passes the false on, and Load then drops the layer together with
// it.
bool CLoadProject::ReadLayerShape(CRecordReader& r, s_MireloLayer& layer) {
    layer.shape = std::make_unique<s_MireloForme>();
    return LoadLayerShape(r, layer.shape.get()) == 1;
}

// The section's end record and the end of the file both give 1; a file cut short here is noticed
// by ReadLoop, which then finds no end record of its own.
int CLoadProject::LoadLayerShape(CRecordReader& r, s_MireloForme* shape) {
    if (!shape) return 1;
    loadsave::Unrecognised unknown{"CLoadProject::LoadLayerShape"};
    PointIndex points(*shape->points);
    int count = 0;              // the list count last read
    s_Shape* current = nullptr;  // curve records before the first curve have nothing to act on
    // Totals over the whole section, so points split over several records still count against one
    // limit.
    int curves = 0, segments = 0, outline = 0, original = 0;
    using namespace project_limits;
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
        case kTagShapeDimBorder:
            shape->borderWidth = r.ReadInt();
            if (shape->borderWidth < 0 || shape->borderWidth > kShapeBorder) return 0;
            break;
        case kTagShapeColorBack: ReadColour(r, shape->fillColour); break;
        case kTagShapeOpacityBack: shape->fillOpacity = r.ReadInt(); break;
        case kTagShapeFlip: shape->flip = r.ReadInt(); break;
        case kTagShapeMirror: shape->mirror = r.ReadInt(); break;
        case kTagShapeRotate: shape->rotation = r.ReadReal(); break;
        case kTagShapeScaleX: shape->scaleX = r.ReadReal(); break;
        case kTagShapeScaleY: shape->scaleY = r.ReadReal(); break;
        // Both counts land in one variable and stay there until the next count record, so a points
        // record uses whichever count came last.
        case kTagShapePointsNum:
        case kTagShapeShapesNum: count = r.ReadInt(); break;
        case kTagShapePoints:
            // A pair takes two numbers, so a count of 1000 in a record with 6 numbers left adds 3.
            // The total is tested before the list grows, in 64 bits so that the sum cannot
            // overflow.
            if (outline + std::min<int64_t>(count, loadsave::NumbersLeft(r) / 2) > kShapePoints) return 0;
            outline += ReadPointList(r, count, shape->points.get());
            // Segment records look points up through this index, so it has to follow each growth
            // of the list.
            points.Update();
            break;
        case kTagShapeOriginalPoints:
            if (original + std::min<int64_t>(count, loadsave::NumbersLeft(r) / 2) > kShapePoints) return 0;
            original += ReadPointList(r, count, shape->originalPoints.get());
            break;
        case kTagShapeShapes: {
            if (++curves > kShapeCurves) return 0;
            auto curve = std::make_unique<s_Shape>();
            // The list gets the pointer while curve still owns it, so a throwing Append frees the
            // record; release comes only after that.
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
            // Counts the segments of all curves together; one that comes before the first curve is
            // neither counted nor read.
            if (current && ++segments > kShapeSegments) return 0;
            if (current) ReadSegment(r, points, *current);
            break;
        case kTagShapeEnd: end = true; break;
        case -1: unknown.Report(r.Record()); break;
        default: break;
        }
    }
    return 1;
}
