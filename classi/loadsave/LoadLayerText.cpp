// The text section of a project file: the record of a text layer, or the own
// text of a balloon.
#include <memory>

#include "classi/loadsave/LoadProject.h"
#include "classi/loadsave/SectionReader.h"

using loadsave::ReadColour;

// The section is read into a separate record first; the layer's old text is replaced only after
// the read.
void CLoadProject::ReadLayerText(CRecordReader& r, s_MireloLayer& layer) {
    auto record = std::make_unique<s_MireloText>();
    // Starts without a font, so that the null test at the end of LoadLayerText shows whether the
    // section brought one.
    record->font.reset();
    LoadLayerText(r, record.get());
    s_MireloText* own = layer.balloon ? layer.balloon->textRecord.get() : nullptr;
    // The layer owns its text unless the pointer names the balloon's own record. That one is freed
    // by the assignment to textRecord below, so deleting it here as well would free it twice.
    if (layer.text != own) delete layer.text;
    if (layer.balloon) {
        layer.balloon->textRecord = std::move(record);
        layer.text = layer.balloon->textRecord.get();
    } else {
        layer.text = record.release();
    }
}

int CLoadProject::LoadLayerText(CRecordReader& r, s_MireloText* text) {
    loadsave::Unrecognised unknown{"CLoadProject::LoadLayerText"};
    // Font records act on the working font of the latest name record, in file order.
    std::unique_ptr<FontSpec> working;
    for (bool end = false; !end;) {
        if (r.ReadRecord() == 0 && r.AtEnd()) break;
        const int32_t id = r.MatchTag();
        switch (id) {
        case kTagTextString: r.SkipBlank(); text->text = r.Rest(); break;
        case kTagTextColor: ReadColour(r, text->fontColor); break;
        case kTagTextBgColor: ReadColour(r, text->backColor); break;
        case kTagTextBgOpacity: text->backOpacity = r.ReadInt(); break;
        case kTagTextLimit: text->limit = loadsave::ReadOrderedRect(r); break;
        case kTagTextAlign: text->align = r.ReadInt(); break;
        case kTagTextBold: text->bold = r.ReadInt(); break;
        case kTagTextItalic: text->italic = r.ReadInt(); break;
        case kTagTextUnderline: text->underline = r.ReadInt(); break;
        case kTagTextStrikeOut: text->strikeOut = r.ReadInt(); break;
        case kTagTextFontName:
            // A second name record before a font end discards the font begun so far.
            working = std::make_unique<FontSpec>();
            r.TrimBlanks();
            working->face = r.Rest();
            break;
        case kTagTextFontHeight: if (working) SetFontHeight(*working, r.ReadInt()); break;
        case kTagTextFontPitch: if (working) working->pitch = r.ReadInt(); break;
        case kTagTextFontPixelPerInch: if (working) working->pixelsPerInch = r.ReadInt(); break;
        case kTagTextFontSize: if (working) SetFontSize(*working, r.ReadInt()); break;
        case kTagTextFontStyle:
            if (working) {
                // Copies the flags as they stand now: a bold record read after this one changes
                // the text but not the working font.
                working->bold = text->bold != 0;
                working->italic = text->italic != 0;
                working->underline = text->underline != 0;
                working->strikeOut = text->strikeOut != 0;
            }
            break;
        // The move leaves working empty, so further font records do nothing until the next name
        // record. A font without this end record is not stored.
        case kTagTextFontEnd: if (working) text->font = std::move(working); break;
        case kTagTextEnd: end = true; break;
        case -1: unknown.Report(r.Record()); break;
        default: break;
        }
    }
    // A section without font records takes the engine's default font.
    if (!text->font)
        text->font = std::make_unique<FontSpec>(project_ && project_->textFont ? *project_->textFont : FontSpec{});
    return 1;
}
