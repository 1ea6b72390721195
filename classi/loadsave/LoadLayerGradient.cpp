// The gradient section of a project file: type, limit, line, flags and the
// colour stops.
#include <memory>

#include "classi/loadsave/LoadProject.h"
#include "classi/loadsave/SectionReader.h"
#include "layers/generated/Gradient.h"

// The new record is filled and passed through HoldGradientStops before the layer takes it, so the
// layer keeps its old gradient until the read is over.
void CLoadProject::ReadLayerGradient(CRecordReader& r, s_MireloLayer& layer) {
    auto record = std::make_unique<s_MireloGradient>();
    // Stands when the section has no line record.
    record->line = {0, 0, 1, 1};
    LoadLayerGradient(r, record.get());
    HoldGradientStops(*record);
    layer.gradient = std::move(record);
}

int CLoadProject::LoadLayerGradient(CRecordReader& r, s_MireloGradient* gradient) {
    loadsave::Unrecognised unknown{"CLoadProject::LoadLayerGradient"};
    int count = 0;
    for (;;) {
        if (r.ReadRecord() == 0 && r.AtEnd()) return 1;
        const int32_t id = r.MatchTag();
        switch (id) {
        case kTagGradientType: gradient->type = static_cast<uint8_t>(r.ReadInt()); break;
        case kTagGradientLimit: gradient->limit = loadsave::ReadOrderedRect(r); break;
        case kTagGradientLine: {
            s_Line2D<int>& l = gradient->line;
            // The commas fix the order of the four reads, which has to match the order of the
            // numbers in the record.
            l.x1 = r.ReadInt(), l.y1 = r.ReadInt(), l.x2 = r.ReadInt(), l.y2 = r.ReadInt();
            break;
        }
        case kTagGradientInvert: gradient->invert = r.ReadInt(); break;
        case kTagGradientRepeat: gradient->repeat = r.ReadInt(); break;
        case kTagGradientListNumber: count = r.ReadInt(); break;
        case kTagGradientList:
            // The stop reader may meet the section's end first.
            if (LoadGradientData(r, count, gradient->items.get()) == 0) return 1;
            break;
        case kTagGradientEnd: return 1;
        case -1: unknown.Report(r.Record()); break;
        default: break;
        }
    }
}

// Returns 0 only when it has consumed the section's end tag, and 1 otherwise. On 0 the caller must
// stop too, since that tag will not come again and it would read on into whatever follows the
// section.
int CLoadProject::LoadGradientData(CRecordReader& r, int count, cList<s_MireloGradientItem*>* stops) {
    if (count < 0) return 1;  // a negative count reads no stop
    loadsave::Unrecognised unknown{"CLoadProject::LoadGradientData"};
    // One stop is reused for the whole list, so a field missing from a later stop keeps the value
    // of the stop before it.
    s_MireloGradientItem stop;
    stop.color[3] = 0;
    stop.smooth = 0;
    int made = 0;
    for (;;) {
        if (r.ReadRecord() == 0 && r.AtEnd()) return 1;
        const int32_t id = r.MatchTag();
        switch (id) {
        case kTagGradientListColor: loadsave::ReadColour(r, stop.color); break;
        case kTagGradientListPosition: stop.position = r.ReadInt(); break;
        case kTagGradientListSmooth: stop.smooth = r.ReadInt(); break;
        case kTagGradientListEnd:
            // The list gets a copy, since stop goes on being overwritten. With a count of 3, the
            // third copy ends the read.
            stops->Append(new s_MireloGradientItem(stop));
            if (++made >= count) return 1;
            break;
        case kTagGradientEnd: return 0;  // fewer stops than the count: the section ends here
        case -1: unknown.Report(r.Record()); break;
        default: break;
        }
    }
}
