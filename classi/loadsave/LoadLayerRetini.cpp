// The halftone-screen section of a project file: the tile, the mask the brush
// painted, the ratio and the colour.
#include <algorithm>
#include <memory>

#include "classi/loadsave/LoadProject.h"
#include "classi/loadsave/SectionReader.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/Halftone.h"
#include "surface/Surface.h"

int CLoadProject::ReadLayerRetini(CRecordReader& r, s_MireloLayer& layer) {
    auto record = std::make_unique<s_MireloRetino>();
    const int read = LoadLayerRetini(r, record.get());
    if (!record->alphaMask) {
        // A section without a mask screens nothing: an all-0 mask of the working size.
        int w = project_ ? project_->workWidth : 0, h = project_ ? project_->workHeight : 0;
        const CSurfaceData* pixels = layer.surface ? layer.surface->GetData() : nullptr;
        if ((w <= 0 || h <= 0) && pixels) w = pixels->GetWidth(), h = pixels->GetHeight();
        record->alphaMask = std::move(NewHalftoneRecord(w, h)->alphaMask);
    }
    layer.halftone = std::move(record);
    return read;
}

int CLoadProject::LoadLayerRetini(CRecordReader& r, s_MireloRetino* halftone) {
    loadsave::Unrecognised unknown{"CLoadProject::LoadLayerRetini"};
    for (;;) {
        if (r.ReadRecord() == 0 && r.AtEnd()) return 1;
        const int32_t id = r.MatchTag();
        switch (id) {
        case kTagRetiniSurface:
        case kTagRetiniAlphaSurface: {
            // A tile or mask without pixels, or whose sizes do not fit the file, ends the load.
            int w, h, bytes;
            if (!ReadImageHeader(r, &w, &h, &bytes)) return 0;
            const bool tile = id == kTagRetiniSurface;
            auto s = ReadSurfaceRaw(r, w, h, bytes, tile ? 4 : 1);
            if (!s) return 0;
            if (tile) {
                halftone->pattern = std::move(s);
            } else {
                halftone->alphaMask = std::make_unique<CSurface>(1);
                CSurfaceData* data = s.get();
                halftone->alphaMask->AssignData(&data);
            }
            break;
        }
        case kTagRetiniRatio: halftone->ratio = r.ReadReal(); break;
        case kTagRetiniColor: loadsave::ReadColour(r, halftone->colour); break;
        case kTagRetiniEnd: return 1;
        case -1: unknown.Report(r.Record()); break;
        default: break;
        }
    }
}
