// The vanishing-point section of a project file.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "classi/loadsave/LoadProject.h"
#include "classi/loadsave/SectionReader.h"

void CLoadProject::ReadLayerPuntiFuga(CRecordReader& r, s_MireloLayer& layer) {
    layer.vanishing = std::make_unique<s_MireloPuntiFuga>();
    LoadLayerPuntiFuga(r, layer.vanishing.get());
}

int CLoadProject::LoadLayerPuntiFuga(CRecordReader& r, s_MireloPuntiFuga* vanishing) {
    loadsave::Unrecognised unknown{"CLoadProject::LoadLayerPuntiFuga"};
    int listCount = 0;  // shared by both count records
    for (bool end = false; !end;) {
        if (r.ReadRecord() == 0 && r.AtEnd()) break;
        switch (r.MatchTag()) {
        case kTagVanishCount: {
            // Only one or two vanishing points are drawn; any other count is one.
            const int n = r.ReadInt();
            vanishing->count = n == 2 ? 2 : 1;
            break;
        }
        case kTagVanishDimension: vanishing->lineWidth = loadsave::ReadLineWidth(r); break;
        case kTagVanishFuga1:
            vanishing->vanish1.x = r.ReadInt();
            vanishing->vanish1.y = r.ReadInt();
            break;
        case kTagVanishFuga2:
            vanishing->vanish2.x = r.ReadInt();
            vanishing->vanish2.y = r.ReadInt();
            break;
        case kTagVanishPointsNum:
        case kTagVanishLinesNum: listCount = r.ReadInt(); break;
        case kTagVanishPoints: ReadPointList(r, listCount, vanishing->points.get()); break;
        case kTagVanishLines: break;  // the line list stays empty
        case kTagVanishEnd: end = true; break;
        case -1: unknown.Report(r.Record()); break;
        default: break;
        }
    }
    return 1;
}

int CLoadProject::ReadPointList(CRecordReader& r, int count, cList<s_Point<int>*>* points) {
    // No more pairs than the record holds, whatever the count says.
    const int pairs = static_cast<int>(std::min<int64_t>(count, loadsave::NumbersLeft(r) / 2));
    for (int i = 0; i < pairs; ++i) {
        const int x = r.ReadInt();
        const int y = r.ReadInt();
        points->Append(new s_Point<int>{x, y});
    }
    return pairs > 0 ? pairs : 0;
}
