// The golden-proportion section of a project file.
#include <memory>

#include "classi/loadsave/LoadProject.h"
#include "classi/loadsave/SectionReader.h"

// The layer's previous record is replaced before the reading starts, so fields missing from the
// section hold a new record's values and not older ones.
void CLoadProject::ReadLayerProporzioniDivine(CRecordReader& r, s_MireloLayer& layer) {
    layer.golden = std::make_unique<s_MireloProporzioniDivine>();
    LoadLayerProporzioniDivine(r, layer.golden.get());
}

int CLoadProject::LoadLayerProporzioniDivine(CRecordReader& r, s_MireloProporzioniDivine* golden) {
    loadsave::Unrecognised unknown{"CLoadProject::LoadLayerProporzioniDivine"};
    for (bool end = false; !end;) {
        // The end of the file closes the section just as kTagGoldenEnd does, and both return 1.
        if (r.ReadRecord() == 0 && r.AtEnd()) break;
        switch (r.MatchTag()) {
        case kTagGoldenCommand: golden->figure = r.ReadInt(); break;
        case kTagGoldenColor: loadsave::ReadColour(r, golden->colour); break;
        case kTagGoldenRect: golden->rect = loadsave::ReadOrderedRect(r); break;
        case kTagGoldenDim: golden->lineWidth = loadsave::ReadLineWidth(r); break;
        case kTagGoldenEnd: end = true; break;
        // A tag of -1 is reported, while any other tag not listed here is passed over in silence.
        case -1: unknown.Report(r.Record()); break;
        default: break;
        }
    }
    return 1;
}
