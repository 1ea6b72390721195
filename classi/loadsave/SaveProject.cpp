/*
 * Turns a project into a stream of tagged records: header, thumbnail, page sizes, optional paper,
 * layers, guides and end tag. Save fixes the image mode that WriteImage reads for layer pixels and
 * eraser sources, while the other surfaces go out raw. A layer's common records come first, then
 * its images, then the section its kind asks for. Section writers take a null record as nothing to
 * write and answer true; a false answer stops WriteAll, and the old file stays. The writer
 * remembers failures, so results of single Write calls are checked together through Ok.
 */
#include "classi/loadsave/SaveProject.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "classi/loadsave/RecordWriter.h"
#include "classi/loadsave/ReplaceFile.h"
#include "classi/loadsave/TagTable.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatJPG.h"
#include "imaging/formats/FormatPNG.h"
#include "platform/Hooks.h"
#include "surface/Surface.h"

namespace {

// A private file "tmpXXXXXX" in the system's temporary folder, removed when done.
class TempImageFile {
public:
    // mkstemp creates the file as well as the name, which reserves it until the codec writes
    // there. The descriptor is closed at once because the codec is given the path, not the
    // descriptor; an empty path_ tells the caller that creation failed.
    TempImageFile() {
        std::error_code ec;
        std::string dir = std::filesystem::temp_directory_path(ec).string();
        if (ec || dir.empty()) dir = "/tmp";
        std::string templ = dir + "/tmpXXXXXX";
        const int fd = mkstemp(templ.data());
        if (fd >= 0) {
            ::close(fd);
            path_ = templ;
        }
    }
    // Runs on every way out of the scope, so a failed encode leaves no file behind.
    ~TempImageFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // The file's end gives the size and a second seek goes back to the start. Each step runs only
    // if the ones before it worked, so a single fclose serves success and failure.
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long n = ok ? std::ftell(f) : -1;
    ok = ok && n >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(n));
        // An empty file is a success with no bytes; a short read is a failure.
        ok = n == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

}  // namespace

CSaveProject::CSaveProject(s_MireloArtProject* project, cList<s_MireloLayer*>* layers, const CLoadSaveProject* table)
    : project_(project), layers_(layers), table_(table), pngCodec_(std::make_unique<CFormat_PNG>()),
      jpgCodec_(std::make_unique<CFormat_JPG>()) {}

CSaveProject::~CSaveProject() = default;

const char* CSaveProject::T(int id) const {
    const char* t = table_->FindTag(id);
    return t ? t : "";
}

int CSaveProject::Save(const std::string& path, int png, int jpg) {
    // Values other than 1 count as 0, and PNG wins: (1, 1) becomes png_ 1 and jpg_ 0, so the two
    // modes are never on together.
    png_ = png == 1 ? 1 : 0;
    jpg_ = png_ ? 0 : (jpg == 1 ? 1 : 0);
    // The new file is written beside the old one and renamed over it when complete.
    return WriteReplacingFile(path, "CSaveProject::Save", [this](FILE* file) {
        CRecordWriter w(file);
        return WriteAll(w) && w.Ok();
    });
}

bool CSaveProject::WriteAll(CRecordWriter& w) {
    // The header has a fixed size, zero after the signature, and goes through Payload because a
    // record would end with a NUL.
    uint8_t header[kFileHeaderSize] = {};
    const auto sig = FileSignature(kKindProject);
    std::memcpy(header, sig.data(), sig.size());
    if (!w.Payload(header, sizeof header)) return false;
    const s_MireloArtProject& p = *project_;
    // A project without a thumbnail cannot be saved: the answer is false before any record is
    // written.
    if (!p.thumbnail || !WriteSurfaceRaw(w, kTagProjectThumb, p.thumbnail.get())) return false;
    w.Tag(T(kTagProjectDim)).Int(p.width).Int(p.height).Blank().Write();
    w.Tag(T(kTagEffectiveDim)).Int(p.workWidth).Int(p.workHeight).Blank().Write();
    w.Tag(T(kTagProjectBleed)).Int(p.bleed).Blank().Write();
    w.Tag(T(kTagEffectiveBleed)).Int(p.workBleed).Blank().Write();
    w.Tag(T(kTagProjectDpi)).Int(p.dpi).Blank().Write();
    w.Tag(T(kTagEffectiveDpi)).Int(p.workDpi).Blank().Write();
    w.Tag(T(kTagProjectPages)).Int(p.pages).Blank().Write();
    w.Tag(T(kTagProjectUnit)).Int(static_cast<uint8_t>(p.unit)).Blank().Write();
    // These records exist only for a project with paper; no record with 0 stands in for its
    // absence.
    if (p.paper) {
        w.Tag(T(kTagPaper)).Int(1).Blank().Write();
        if (!WriteSurfaceRaw(w, kTagPaperRaw, p.paper.get())) return false;
        w.Tag(T(kTagPaperRatio)).Real(p.paperScale).Blank().Write();
        w.Tag(T(kTagPaperOpacity)).Int(p.paperOpacity).Blank().Write();
    }
    // The layer markers are written even for an empty list. Layers with deletedInHistory set are
    // skipped, and the first layer that fails ends the save.
    w.Tag(T(kTagLayer)).Write();
    if (layers_)
        for (const s_MireloLayer* layer : *layers_)
            if (layer && !layer->deletedInHistory && !WriteLayer(w, *layer)) return false;
    w.Tag(T(kTagLayerEnd)).Write();
    if (!WriteGuides(w)) return false;
    w.Tag(T(kTagEnd)).Write();
    return w.Ok();
}

bool CSaveProject::WriteLayer(CRecordWriter& w, const s_MireloLayer& l) {
    w.Tag(T(kTagLayerName)).Blank().Raw(l.name).Write();
    w.Tag(T(kTagLayerDpi)).Int(l.dpi).Blank().Write();
    w.Tag(T(kTagLayerPosition)).Int(l.position.x).Int(l.position.y).Blank().Write();
    w.Tag(T(kTagLayerOpacity)).Int(l.opacity).Blank().Write();
    w.Tag(T(kTagLayerSize)).Real(l.scaleX).Real(l.scaleY).Blank().Write();
    w.Tag(T(kTagLayerRotateCenter)).Int(l.rotateCentre.x).Int(l.rotateCentre.y).Blank().Write();
    w.Tag(T(kTagLayerRotateAngle)).Real(l.angle).Blank().Write();

    w.Tag(T(kTagTransformPoints));
    for (const auto& c : l.corners) w.Int(c.x).Int(c.y);
    w.Blank().Write();
    w.Tag(T(kTagTransformUV));
    // Eight decimals keep what a float tells apart near 1: one third is written as 0.33333334.
    for (double uv : l.uv) w.Real(static_cast<float>(uv));
    w.Blank().Write();
    w.Tag(T(kTagTransformFlip)).Int(l.flip).Blank().Write();
    w.Tag(T(kTagTransformMirror)).Int(l.mirror).Blank().Write();

    // The suspended values are written whether or not the layer is suspended, so the record
    // sequence is the same for all layers up to the images.
    w.Tag(T(kTagTransformSuspend)).Int(l.suspended).Blank().Write();
    w.Tag(T(kTagTransformSuspendPosition))
        .Int(l.suspendedFrame.position.x)
        .Int(l.suspendedFrame.position.y)
        .Blank()
        .Write();
    w.Tag(T(kTagTransformSuspendSize)).Real(l.suspendedFrame.scaleX).Real(l.suspendedFrame.scaleY).Blank().Write();
    w.Tag(T(kTagTransformSuspendAngle)).Real(l.suspendedFrame.angle).Blank().Write();
    // Blank here and the space that Int puts before its number leave two spaces before the first
    // coordinate.
    w.Tag(T(kTagTransformSuspendPoints)).Blank();
    for (const auto& c : l.suspendedCorners) w.Int(c.x).Int(c.y);
    w.Blank().Write();
    w.Tag(T(kTagTransformSuspendUV));
    for (double uv : l.suspendedUV) w.Real(static_cast<float>(uv));
    w.Blank().Write();
    w.Tag(T(kTagTransformSuspendFlip)).Int(l.suspendedFlip).Blank().Write();
    w.Tag(T(kTagTransformSuspendMirror)).Int(l.suspendedMirror).Blank().Write();

    w.Tag(T(kTagLayerVisible)).Int(l.visible).Blank().Write();
    w.Tag(T(kTagLayerLock)).Int(l.locked).Blank().Write();
    w.Tag(T(kTagLayerComposite)).Int(l.blendMode).Blank().Write();
    // Only whether a link exists is kept, not which layer it leads to.
    w.Tag(T(kTagLayerLink)).Int(l.linkedTo ? 1 : 0).Blank().Write();
    w.Tag(T(kTagLayerPreviewPosition))
        .Int(l.previewRect.left)
        .Int(l.previewRect.top)
        .Int(l.previewRect.right)
        .Int(l.previewRect.bottom)
        .Write();
    // The whole kind is stored, free-transform bit included; only the choice of section below
    // masks that bit out.
    w.Tag(T(kTagLayerReserved)).Int(static_cast<uint16_t>(l.kind)).Blank().Write();

    CSurfaceData* pixels = l.surface ? l.surface->GetData() : nullptr;
    if (!WriteImage(w, kTagLayerImageRaw, kTagLayerImagePng, kTagLayerImageJpg, pixels)) return false;
    if (!WriteImage(w, kTagLayerEraserRaw, kTagLayerEraserPng, kTagLayerEraserJpg, l.eraserSource.get()))
        return false;

    // The free-transform bit says how the layer is drawn, not what it is.
    switch (static_cast<uint16_t>(l.kind & ~kLayerTransformOn)) {
    case kLayerRetino: return WriteLayerRetini(w, l.halftone.get());
    case kLayerProporzioniDivine: return WriteLayerProporzioniDivine(w, l.golden.get());
    case kLayerPuntiFuga: return WriteLayerPuntiFuga(w, l.vanishing.get());
    case kLayerBalloon:
        // A balloon layer may have two sections in a row: the balloon's own, then that of the text
        // it holds.
        if (!l.balloon) return true;
        return WriteLayerBalloons(w, l.balloon.get()) && WriteLayerText(w, l.balloon->textRecord.get());
    case kLayerText: return WriteLayerText(w, l.text);
    case kLayerGradient: return WriteLayerGradient(w, l.gradient.get());
    case kLayerForme: return WriteLayerShape(w, l.shape.get());
    // Other kinds end after the images; the answer is whether the records so far were accepted.
    default: return w.Ok();
    }
}

// The tag written names the encoding used, not the mode asked for: in JPEG mode a surface that is
// not opaque goes out as PNG under pngTag, because JPEG has no alpha channel.
bool CSaveProject::WriteImage(CRecordWriter& w, int rawTag, int pngTag, int jpgTag, CSurfaceData* s) {
    if (!s) return true;  // nothing to keep
    if (png_) return WriteSurfacePng(w, pngTag, s);
    if (jpg_) return s->IsOpaque() ? WriteSurfaceJpg(w, jpgTag, s) : WriteSurfacePng(w, pngTag, s);
    return WriteSurfaceRaw(w, rawTag, s);
}

bool CSaveProject::WriteSurfaceRaw(CRecordWriter& w, int tag, const CSurfaceData* s) {
    // The length counts pixel bytes alone: 100 x 50 at 4 bytes gives rows of 400 and a length of
    // 20000. The product is taken in 64 bits so that a large surface is caught by the next test.
    const size_t row = static_cast<size_t>(s->GetWidth()) * s->GetBytesPerPixel();
    const uint64_t length = static_cast<uint64_t>(row) * static_cast<uint64_t>(s->GetHeight());
    // 30000 x 20000 at 4 bytes is 2400000000, over INT32_MAX, and is refused before its record is
    // begun.
    if (length > INT32_MAX) return false;  // the length field is 32-bit
    w.Tag(T(tag)).Int(s->GetWidth()).Int(s->GetHeight()).Int(static_cast<int64_t>(length)).Blank().Write();
    // Going row by row through RowPtr writes just the pixel bytes, however far apart the rows lie
    // in memory.
    for (int y = 0; y < s->GetHeight(); ++y)
        if (!w.Payload(s->RowPtr(y), row)) return false;
    return w.Ok();
}

bool CSaveProject::WriteSurfacePng(CRecordWriter& w, int tag, CSurfaceData* s) {
    // The codec saves to a path, so the image passes through a temporary file; temp removes it
    // when the method returns.
    TempImageFile temp;
    std::vector<uint8_t> bytes;
    CSurfaceData* slot = s;
    // The tests run left to right, so the file is read back only after a successful encode. The
    // record follows, since it has to state the encoded length ahead of the payload.
    if (temp.path().empty() || pngCodec_->SaveFile(&slot, temp.path()) != 1 || !ReadWholeFile(temp.path(), bytes) ||
        bytes.size() > INT32_MAX)
        return false;
    w.Tag(T(tag)).Int(s->GetWidth()).Int(s->GetHeight()).Int(static_cast<int64_t>(bytes.size())).Blank().Write();
    return w.Payload(bytes.data(), bytes.size());
}

// JPEG is encoded in memory, with block owning the bytes until Payload has written them; 1 is the
// codec's success value.
bool CSaveProject::WriteSurfaceJpg(CRecordWriter& w, int tag, CSurfaceData* s) {
    std::unique_ptr<uint8_t[]> block;
    uint32_t length = 0;
    CSurfaceData* slot = s;
    if (jpgCodec_->SaveToMemory(&slot, block, length) != 1 || length > INT32_MAX) return false;
    w.Tag(T(tag)).Int(s->GetWidth()).Int(s->GetHeight()).Int(length).Blank().Write();
    return w.Payload(block.get(), length);
}

// Writes nothing for an empty list. Points (3, 4) and (5, 6) give the values 3 4 5 6 in one
// record, the pairs that ReadPointList takes back two integers at a time.
bool CSaveProject::WritePointList(CRecordWriter& w, int tag, const cList<s_Point<int>*>* list) {
    if (!list || list->IsEmpty()) return true;
    std::string items;
    for (const s_Point<int>* p : *list)
        if (p) items += std::to_string(p->x) + " " + std::to_string(p->y) + " ";
    w.Tag(T(tag)).Blank().Raw(items).Write();
    return w.Ok();
}

bool CSaveProject::WriteLineList(CRecordWriter& w, int tag, const cList<s_Line2D<int>*>* list) {
    if (!list || list->IsEmpty()) return true;
    std::string items;
    for (const s_Line2D<int>* l : *list)
        if (l)
            items += std::to_string(l->x1) + " " + std::to_string(l->y1) + " " + std::to_string(l->x2) + " " +
                     std::to_string(l->y2) + " ";
    w.Tag(T(tag)).Blank().Raw(items).Write();
    return w.Ok();
}

// Segments refer to points by address in memory and by place in the file, so points must be the
// very list the segments point into. Without points or shapes nothing is written, not even the
// markers.
bool CSaveProject::WriteShapes(CRecordWriter& w, const cList<s_Point<int>*>* points, const cList<s_Shape*>* shapes,
                               int start, int centre, int limit, int lines, int end) {
    if (!points || points->IsEmpty() || !shapes || shapes->IsEmpty()) return true;
    for (const s_Shape* shape : *shapes) {
        if (!shape) continue;
        w.Tag(T(start)).Blank().Write();
        w.Tag(T(centre)).Int(shape->centre.x).Int(shape->centre.y).Blank().Write();
        w.Tag(T(limit))
            .Int(shape->limit.left)
            .Int(shape->limit.top)
            .Int(shape->limit.right)
            .Int(shape->limit.bottom)
            .Blank()
            .Write();
        if (shape->lines)
            for (const s_BezierLines* seg : *shape->lines) {
                if (!seg) continue;
                std::string indices;
                // IndexOf turns the pointer into its place in the list; on reading, PointIndex
                // counts from 1 and 0 stands for no point.
                for (s_Point<int>* p : seg->points)
                    if (p) indices += std::to_string(points->IndexOf(p)) + " ";
                // The signed cast writes a type of 200 as -56; ReadSegment's cast to uint8_t makes
                // it 200 again.
                w.Tag(T(lines)).Int(static_cast<int8_t>(seg->type)).Blank().Raw(indices).Write();
            }
        w.Tag(T(end)).Blank().Write();
    }
    return w.Ok();
}

bool CSaveProject::WriteLayerRetini(CRecordWriter& w, const s_MireloRetino* r) {
    if (!r) return true;
    w.Tag(T(kTagRetini)).Write();
    // Pattern and mask are optional and raw in every image mode, as they do not pass through
    // WriteImage.
    if (r->pattern && !WriteSurfaceRaw(w, kTagRetiniSurface, r->pattern.get())) return false;
    if (r->alphaMask && r->alphaMask->GetData() && !WriteSurfaceRaw(w, kTagRetiniAlphaSurface, r->alphaMask->GetData()))
        return false;
    w.Tag(T(kTagRetiniRatio)).Real(r->ratio).Blank().Write();
    w.Tag(T(kTagRetiniColor)).Colour(r->colour).Blank().Write();
    w.Tag(T(kTagRetiniEnd)).Write();
    return w.Ok();
}

bool CSaveProject::WriteLayerProporzioniDivine(CRecordWriter& w, const s_MireloProporzioniDivine* g) {
    if (!g) return true;
    w.Tag(T(kTagGolden)).Write();
    w.Tag(T(kTagGoldenCommand)).Int(g->figure).Blank().Write();
    w.Tag(T(kTagGoldenColor)).Colour(g->colour).Blank().Write();
    w.Tag(T(kTagGoldenRect)).Int(g->rect.left).Int(g->rect.top).Int(g->rect.right).Int(g->rect.bottom).Blank().Write();
    w.Tag(T(kTagGoldenDim)).Int(g->lineWidth).Blank().Write();
    w.Tag(T(kTagGoldenEnd)).Write();
    return w.Ok();
}

bool CSaveProject::WriteLayerPuntiFuga(CRecordWriter& w, const s_MireloPuntiFuga* v) {
    if (!v) return true;
    w.Tag(T(kTagVanish)).Write();
    w.Tag(T(kTagVanishCount)).Int(v->count).Blank().Write();
    w.Tag(T(kTagVanishDimension)).Int(v->lineWidth).Blank().Write();
    w.Tag(T(kTagVanishFuga1)).Int(v->vanish1.x).Int(v->vanish1.y).Blank().Write();
    w.Tag(T(kTagVanishFuga2)).Int(v->vanish2.x).Int(v->vanish2.y).Blank().Write();
    // The count goes ahead of the list and is 0 for a missing one, in which case WritePointList
    // adds no record.
    w.Tag(T(kTagVanishPointsNum)).Int(v->points ? v->points->Count() : 0).Blank().Write();
    if (!WritePointList(w, kTagVanishPoints, v->points.get())) return false;
    w.Tag(T(kTagVanishLinesNum)).Int(v->lines ? v->lines->Count() : 0).Blank().Write();
    if (!WriteLineList(w, kTagVanishLines, v->lines.get())) return false;
    w.Tag(T(kTagVanishEnd)).Write();
    return w.Ok();
}

bool CSaveProject::WriteLayerBalloons(CRecordWriter& w, const s_MireloBalloon* b) {
    if (!b) return true;
    w.Tag(T(kTagBalloon)).Write();
    w.Tag(T(kTagBalloonType)).Int(b->type).Blank().Write();
    w.Tag(T(kTagBalloonLimit)).Int(b->limit.left).Int(b->limit.top).Int(b->limit.right).Int(b->limit.bottom).Blank().Write();
    w.Tag(T(kTagBalloonPosition)).Int(b->position.x).Int(b->position.y).Blank().Write();
    w.Tag(T(kTagBalloonColorEdge)).Colour(b->edgeColor).Blank().Write();
    w.Tag(T(kTagBalloonDimEdge)).Int(b->edgeWidth).Blank().Write();
    w.Tag(T(kTagBalloonFlip)).Int(b->flip).Blank().Write();
    w.Tag(T(kTagBalloonMirror)).Int(b->mirror).Blank().Write();
    w.Tag(T(kTagBalloonRotate)).Real(b->rotation).Blank().Write();
    w.Tag(T(kTagBalloonScaleX)).Real(b->scaleX).Blank().Write();
    w.Tag(T(kTagBalloonScaleY)).Real(b->scaleY).Blank().Write();
    // One count is written, for points; basePoints follows under its own tag without one.
    w.Tag(T(kTagBalloonPointsNum)).Int(b->points ? b->points->Count() : 0).Blank().Write();
    if (!WritePointList(w, kTagBalloonPoints, b->points.get())) return false;
    if (!WritePointList(w, kTagBalloonOriginalPoints, b->basePoints.get())) return false;
    w.Tag(T(kTagBalloonShapesNum)).Int(b->shapes ? b->shapes->Count() : 0).Blank().Write();
    // The segments are numbered against points, so that list, not basePoints, is the one passed.
    if (!WriteShapes(w, b->points.get(), b->shapes.get(), kTagBalloonShapes, kTagBalloonShapesCenter,
                     kTagBalloonShapesLimit, kTagBalloonShapeLines, kTagBalloonShapesEnd))
        return false;
    w.Tag(T(kTagBalloonEnd)).Write();
    return w.Ok();
}

bool CSaveProject::WriteLayerText(CRecordWriter& w, const s_MireloText* t) {
    if (!t) return true;
    w.Tag(T(kTagText)).Write();
    w.Tag(T(kTagTextString)).Blank().Raw(t->text).Write();
    w.Tag(T(kTagTextColor)).Colour(t->fontColor).Blank().Write();
    w.Tag(T(kTagTextBgColor)).Colour(t->backColor).Blank().Write();
    w.Tag(T(kTagTextBgOpacity)).Int(t->backOpacity).Blank().Write();
    w.Tag(T(kTagTextLimit)).Int(t->limit.left).Int(t->limit.top).Int(t->limit.right).Int(t->limit.bottom).Blank().Write();
    w.Tag(T(kTagTextAlign)).Int(t->align).Blank().Write();
    w.Tag(T(kTagTextBold)).Int(t->bold).Blank().Write();
    w.Tag(T(kTagTextItalic)).Int(t->italic).Blank().Write();
    w.Tag(T(kTagTextUnderline)).Int(t->underline).Blank().Write();
    w.Tag(T(kTagTextStrikeOut)).Int(t->strikeOut).Blank().Write();
    // Without a font the default FontSpec stands in, so the font records are present in every text
    // section.
    const FontSpec font = t->font ? *t->font : FontSpec{};
    w.Tag(T(kTagTextFontName)).Blank().Raw(font.face).Write();
    w.Tag(T(kTagTextFontHeight)).Int(font.height).Blank().Write();
    w.Tag(T(kTagTextFontPitch)).Int(font.pitch).Blank().Write();
    w.Tag(T(kTagTextFontPixelPerInch)).Int(font.pixelsPerInch).Blank().Write();
    w.Tag(T(kTagTextFontSize)).Int(font.size).Blank().Write();
    // One bit for each style: bold and underline give 1 + 4 = 5. The flags written above are the
    // text's own and are kept apart from the font's.
    const int style = (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0) | (font.strikeOut ? 8 : 0);
    w.Tag(T(kTagTextFontStyle)).Int(style).Blank().Write();
    w.Tag(T(kTagTextFontEnd)).Write();
    w.Tag(T(kTagTextEnd)).Write();
    return w.Ok();
}

bool CSaveProject::WriteLayerGradient(CRecordWriter& w, const s_MireloGradient* g) {
    if (!g) return true;
    w.Tag(T(kTagGradient)).Write();
    w.Tag(T(kTagGradientType)).Int(g->type).Blank().Write();
    w.Tag(T(kTagGradientLimit)).Int(g->limit.left).Int(g->limit.top).Int(g->limit.right).Int(g->limit.bottom).Blank().Write();
    w.Tag(T(kTagGradientLine)).Int(g->line.x1).Int(g->line.y1).Int(g->line.x2).Int(g->line.y2).Blank().Write();
    w.Tag(T(kTagGradientInvert)).Int(g->invert).Blank().Write();
    w.Tag(T(kTagGradientRepeat)).Int(g->repeat).Blank().Write();
    w.Tag(T(kTagGradientListNumber)).Int(g->items ? g->items->Count() : 0).Blank().Write();
    if (g->items)
        for (const s_MireloGradientItem* stop : *g->items) {
            if (!stop) continue;
            // A stop has its own start and end tags around its colour, position and smooth
            // records, which keeps stops apart within the section.
            w.Tag(T(kTagGradientList)).Blank().Write();
            w.Tag(T(kTagGradientListColor)).Colour(stop->color).Blank().Write();
            w.Tag(T(kTagGradientListPosition)).Int(stop->position).Blank().Write();
            w.Tag(T(kTagGradientListSmooth)).Int(stop->smooth).Blank().Write();
            w.Tag(T(kTagGradientListEnd)).Blank().Write();
        }
    w.Tag(T(kTagGradientEnd)).Write();
    return w.Ok();
}

bool CSaveProject::WriteLayerShape(CRecordWriter& w, const s_MireloForme* s) {
    if (!s) return true;
    w.Tag(T(kTagShape)).Write();
    w.Tag(T(kTagShapeLimit)).Int(s->rect.left).Int(s->rect.top).Int(s->rect.right).Int(s->rect.bottom).Blank().Write();
    w.Tag(T(kTagShapePosition)).Int(s->position.x).Int(s->position.y).Blank().Write();
    w.Tag(T(kTagShapeColorBorder)).Colour(s->borderColour).Blank().Write();
    w.Tag(T(kTagShapeDimBorder)).Int(s->borderWidth).Blank().Write();
    w.Tag(T(kTagShapeColorBack)).Colour(s->fillColour).Blank().Write();
    w.Tag(T(kTagShapeOpacityBack)).Int(s->fillOpacity).Blank().Write();
    w.Tag(T(kTagShapeFlip)).Int(s->flip).Blank().Write();
    w.Tag(T(kTagShapeMirror)).Int(s->mirror).Blank().Write();
    w.Tag(T(kTagShapeRotate)).Real(s->rotation).Blank().Write();
    w.Tag(T(kTagShapeScaleX)).Real(s->scaleX).Blank().Write();
    w.Tag(T(kTagShapeScaleY)).Real(s->scaleY).Blank().Write();
    w.Tag(T(kTagShapePointsNum)).Int(s->points ? s->points->Count() : 0).Blank().Write();
    if (!WritePointList(w, kTagShapePoints, s->points.get())) return false;
    if (!WritePointList(w, kTagShapeOriginalPoints, s->originalPoints.get())) return false;
    w.Tag(T(kTagShapeShapesNum)).Int(s->shapes ? s->shapes->Count() : 0).Blank().Write();
    // The layout follows the balloon section under its own tags: both point lists first, then
    // curves whose segments name places in points.
    if (!WriteShapes(w, s->points.get(), s->shapes.get(), kTagShapeShapes, kTagShapeShapesCenter, kTagShapeShapesLimit,
                     kTagShapeShapeLines, kTagShapeShapesEnd))
        return false;
    w.Tag(T(kTagShapeEnd)).Write();
    return w.Ok();
}

bool CSaveProject::WriteGuides(CRecordWriter& w) {
    const auto* list = project_->guides.list.get();
    // A project without guides gets no guides section at all, and that is a success.
    if (!list || list->IsEmpty()) return true;
    w.Tag(T(kTagGuides)).Write();
    w.Tag(T(kTagGuidesNumber)).Int(list->Count()).Blank().Write();
    for (const s_MireloGuidesItems* g : *list) {
        if (!g) continue;
        // Six records per guide in a fixed order, with no tag to close one; the pixel position
        // opens the next guide.
        w.Tag(T(kTagGuidesPosPixel)).Int(g->position).Blank().Write();
        w.Tag(T(kTagGuidesPosition)).Real(g->value).Blank().Write();
        w.Tag(T(kTagGuidesUnit)).Int(g->unit).Blank().Write();
        w.Tag(T(kTagGuidesHoriz)).Int(g->horizontal).Blank().Write();
        w.Tag(T(kTagGuidesAlign)).Int(g->alignment).Blank().Write();
        w.Tag(T(kTagGuidesColor)).Colour(g->colour).Blank().Write();
    }
    w.Tag(T(kTagGuidesEnd)).Write();
    return w.Ok();
}
