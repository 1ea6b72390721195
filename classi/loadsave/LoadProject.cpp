/*
 * Turns a project file back into the project header and the layer list, and offers two probes that
 * fetch the thumbnail or the header fields alone. Each entry point opens the file, checks its
 * signature and walks tagged records through a CRecordReader. A full load makes two passes: the
 * first counts layers and rewinds, the second builds them, the latest layer name record deciding
 * which layer the following records fill. Image payloads sit between records, so each is read or
 * skipped by its byte count, or pixels would be taken for records. A failed load removes the
 * layers and paper it added.
 */
#include "classi/loadsave/LoadProject.h"

#include <cmath>
#include <cstring>
#include <new>
#include <sstream>
#include <vector>

#include "classi/loadsave/ProjectLimits.h"
#include "classi/loadsave/TagTable.h"
#include "imaging/core/IOManager.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatJPG.h"
#include "imaging/formats/FormatPNG.h"
#include "platform/Hooks.h"
#include "platform/RegularFile.h"
#include "surface/Surface.h"

namespace {

// Lets FilePtr close the file on each way out of a load or probe, early returns and exceptions
// included.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// The record lists red, green, blue, alpha while memory holds blue first: 255 128 0 64 becomes the
// bytes 0, 128, 255, 64. The cast keeps the low 8 bits, so 300 is stored as 44.
void ReadColour(CRecordReader& r, uint8_t* bgra) {
    bgra[2] = static_cast<uint8_t>(r.ReadInt());
    bgra[1] = static_cast<uint8_t>(r.ReadInt());
    bgra[0] = static_cast<uint8_t>(r.ReadInt());
    bgra[3] = static_cast<uint8_t>(r.ReadInt());
}

// Shows the unrecognised-record message once per loop.
struct Unrecognised {
    const char* text;
    bool shown = false;
    void Report(const std::string& record) {
        if (shown) return;
        shown = true;
        platform::ShowMessage(text, record, platform::MsgButtons::Ok);
    }
};

// Texture corners in the order top left, top right, bottom right, bottom left, the same order in
// which RestoreTransform forms the layer corners. Together they show the whole image unflipped.
constexpr float kDefaultUV[8] = {0, 0, 1, 0, 1, 1, 0, 1};

// A real stored as a float: values past float's range become its largest (the
// layer checks then refuse them) instead of an undefined conversion.
float ToFloat(double v) {
    // Just under the largest float, about 3.4028e38. A NaN fails both comparisons and passes
    // through as NaN.
    constexpr double kMax = 3.4e38;
    return static_cast<float>(v > kMax ? kMax : v < -kMax ? -kMax : v);
}

// The difference of two stored ints, saturated to int (the layer checks refuse it).
int Difference(int a, int b) {
    // Only the upper end is clamped, so a must not be less than b; the caller swaps its
    // coordinates first. 2000000000 minus -2000000000 is 4000000000 in 64 bits and comes back as
    // INT32_MAX.
    const int64_t d = static_cast<int64_t>(a) - b;
    return d > INT32_MAX ? INT32_MAX : static_cast<int>(d);
}

}  // namespace

// The table, project and list are borrowed and must outlive the loader; only the two codecs belong
// to it.
CLoadProject::CLoadProject(const CLoadSaveProject* table, s_MireloArtProject* project, cList<s_MireloLayer*>* layers)
    : table_(table), project_(project), layers_(layers), png_(std::make_unique<CFormat_PNG>()),
      jpg_(std::make_unique<CFormat_JPG>()) {}

// Defined here because the header only declares the codec classes, and unique_ptr needs their full
// definitions to delete them.
CLoadProject::~CLoadProject() = default;

// On success the caller owns the file, which stands just past the header at the first record. An
// unopenable path shows a message; a file of another kind gives null silently.
FILE* CLoadProject::Open(const std::string& path, long* size) {
    FILE* f = platform::OpenRegularFile(path);
    if (!f) {
        platform::ShowMessage("CLoadProject::Load", path, platform::MsgButtons::Ok);
        return nullptr;
    }
    // The size is measured by a trip to the end; the record readers need it to know how many bytes
    // a payload may still claim.
    std::fseek(f, 0, SEEK_END);
    *size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    uint8_t header[kFileHeaderSize];
    const size_t n = std::fread(header, 1, sizeof header, f);
    if (!IsFileSignature(header, n, kKindProject) || n < kHeaderSignatureSize) {
        std::fclose(f);
        return nullptr;
    }
    // A file with a signature but less than a full header has no records, so the first read is to
    // meet the end at once.
    if (n < kFileHeaderSize) std::fseek(f, 0, SEEK_END);
    return f;
}

// Checks only that the byte count fits in what is left of the file. Width and height are stored
// unchecked, and ReadSurfaceRaw compares them with the byte count.
bool CLoadProject::ReadImageHeader(CRecordReader& r, int* w, int* h, int* bytes) {
    *w = r.ReadInt();
    *h = r.ReadInt();
    *bytes = r.ReadInt();
    return *bytes >= 0 && *bytes <= r.Remaining();
}

bool CLoadProject::LayerCountHolds(FILE* file, long size) {
    // Kept for the rewind below; ftell gives -1 on failure, which the last line turns into a
    // refusal.
    const long start = std::ftell(file);
    CRecordReader r(table_, file, size);
    int layers = 0;
    // A payload that does not fit ends the count: the load itself then fails on it.
    for (bool more = true; more;) {
        if (r.ReadRecord() == 0 && r.AtEnd()) break;
        const int32_t id = r.MatchTag();
        if (id == kTagEnd) break;
        if (id == kTagLayerName && ++layers > project_limits::kLayers) return false;
        // Pixel bytes are not records: they have to be jumped over, or bytes inside them could
        // match a tag and be counted as a layer.
        switch (id) {
        case kTagProjectThumb:
        case kTagPaperRaw:
        case kTagLayerImageRaw:
        case kTagLayerEraserRaw:
        case kTagLayerImagePng:
        case kTagLayerEraserPng:
        case kTagLayerImageJpg:
        case kTagLayerEraserJpg:
        case kTagRetiniSurface:
        case kTagRetiniAlphaSurface: {
            int w, h, bytes;
            more = ReadImageHeader(r, &w, &h, &bytes) && r.Skip(bytes);
            break;
        }
        default: break;
        }
    }
    // The reader that Load made before this pass goes on from the starting place, so a file that
    // cannot be put back there counts as a failure.
    return start >= 0 && std::fseek(file, start, SEEK_SET) == 0;
}

// The length is checked against the rest of the file before the string grows, so a wrong count
// cannot ask for a huge buffer. Zero bytes succeed with an empty string.
bool CLoadProject::ReadPayload(CRecordReader& r, int bytes, std::string& out) {
    if (bytes < 0 || bytes > r.Remaining()) return false;
    out.resize(static_cast<size_t>(bytes));
    return bytes == 0 || std::fread(out.data(), 1, out.size(), r.File()) == out.size();
}

std::unique_ptr<CSurfaceData> CLoadProject::ReadSurfaceRaw(CRecordReader& r, int w, int h, int bytes, uint8_t depth) {
    // Computed in 64 bits: 70000 by 70000 at depth 4 is 19600000000 bytes, past 32 bits. Even the
    // two largest ints times 4 still fit. Negative sizes count as 0 so that the conversion cannot
    // turn them into large numbers.
    const uint64_t expected = static_cast<uint64_t>(w > 0 ? w : 0) * static_cast<uint64_t>(h > 0 ? h : 0) * depth;
    if (w <= 0 || h <= 0 || bytes < 0 || expected != static_cast<uint64_t>(bytes) || bytes > r.Remaining()) {
        // Moves past the payload even though it is refused, so that LoadResolution can go on with
        // the records behind it.
        r.Skip(bytes);
        return nullptr;
    }
    auto s = std::make_unique<CSurfaceData>(w, h, depth);
    // Rows lie in the file without padding, so each takes exactly width times depth bytes. A short
    // read gives null, and the half-filled surface is freed.
    const size_t row = static_cast<size_t>(w) * depth;
    for (int y = 0; y < h; ++y)
        if (std::fread(s->RowPtr(y), 1, row, r.File()) != row) return nullptr;
    return s;
}

// The payload is copied to memory first, which leaves the file exactly behind it however much the
// decoder consumes. The sizes in the image record are not compared with the decoded ones.
std::unique_ptr<CSurfaceData> CLoadProject::ReadSurfacePng(CRecordReader& r, int bytes) {
    std::string payload;
    if (!ReadPayload(r, bytes, payload)) return nullptr;
    std::istringstream in(payload);
    CSurfaceData* decoded = nullptr;
    const int rc = png_->LoadFromStream(&decoded, in, 0, static_cast<uint32_t>(bytes));
    // Takes ownership before the result is tested, so a surface left by a failed decode is freed
    // too.
    std::unique_ptr<CSurfaceData> owned(decoded);
    return rc == 1 ? std::move(owned) : nullptr;
}

// Works like ReadSurfacePng with the other codec: only a result of 1 hands the surface on.
std::unique_ptr<CSurfaceData> CLoadProject::ReadSurfaceJpg(CRecordReader& r, int bytes) {
    std::string payload;
    if (!ReadPayload(r, bytes, payload)) return nullptr;
    CIOManagerMem stream(reinterpret_cast<uint8_t*>(payload.data()), static_cast<int32_t>(payload.size()));
    CSurfaceData* decoded = nullptr;
    const int rc = jpg_->Decode(&decoded, &stream);
    std::unique_ptr<CSurfaceData> owned(decoded);
    return rc == 1 ? std::move(owned) : nullptr;
}

// Runs when an image record has put pixels into the layer, and uses the scale, angle, position,
// corners and texture coordinates read up to then. Records that describe the transform therefore
// have to come before the image in the file.
bool CLoadProject::RestoreTransform(s_MireloLayer& l, bool rawImage) {
    CSurfaceData* pixels = l.surface ? l.surface->GetData() : nullptr;
    if (!pixels) return true;
    // The scales, position and angle are checked against the pixels before any corner is formed.
    if (!project_limits::LayerHolds(l)) return false;
    // Eight zeros mean that the file gave no corners. They are then worked out from scale and
    // angle, or left at zero when the layer is neither scaled nor turned.
    bool allZero = true;
    for (const auto& c : l.corners) allZero = allZero && c.x == 0 && c.y == 0;
    if (allZero) {
        if (l.angle == 0.0 && l.scaleX == 1.0 && l.scaleY == 1.0) return true;
        // Half the scaled size, so the corners are first formed around the centre. For 100 by 50
        // pixels at scale 2, position 10, 20 and angle 0, hw is 100 and hh is 50, and the corners
        // become (10, 20), (210, 20), (210, 120) and (10, 120).
        const double hw = pixels->GetWidth() * l.scaleX * 0.5;
        const double hh = pixels->GetHeight() * l.scaleY * 0.5;
        const int cx[4] = {static_cast<int>(-hw), static_cast<int>(hw), static_cast<int>(hw), static_cast<int>(-hw)};
        const int cy[4] = {static_cast<int>(-hh), static_cast<int>(-hh), static_cast<int>(hh), static_cast<int>(hh)};
        // The stored angle is in degrees; the factor is pi / 180.
        const double a = l.angle * 0.017453292519943295;
        for (int i = 0; i < 4; ++i) {
            double x = cx[i], y = cy[i];
            if (l.angle != 0.0) {
                // Each offset is cut towards zero before the centre is added, so the rounding does
                // not depend on where the layer stands.
                x = std::trunc(cx[i] * std::cos(a) - cy[i] * std::sin(a));
                y = std::trunc(cx[i] * std::sin(a) + cy[i] * std::cos(a));
            }
            l.corners[static_cast<size_t>(i)] = {static_cast<int>(l.position.x + hw + x),
                                                 static_cast<int>(l.position.y + hh + y)};
        }
        l.kind = static_cast<int16_t>(l.kind | kLayerTransformOn);
        std::copy(std::begin(kDefaultUV), std::end(kDefaultUV), l.uv.begin());
        // A second check, because the corners formed just now did not exist at the first one.
        return project_limits::LayerHolds(l);
    }
    l.kind = static_cast<int16_t>(l.kind | kLayerTransformOn);
    bool uvZero = true;
    for (float v : l.uv) uvZero = uvZero && v == 0.0f;
    // A raw image takes the default coordinates whatever the file stored. A PNG or JPG image keeps
    // the stored ones unless they are all zero, which would map the whole layer to one point.
    if (rawImage || uvZero) std::copy(std::begin(kDefaultUV), std::end(kDefaultUV), l.uv.begin());
    return true;
}

int CLoadProject::LoadGuides(CRecordReader& r, s_MireloGuides* guides) {
    if (!guides || !guides->list) return 0;
    DeleteItems(*guides->list);
    // The selected guide may be one of those just deleted, so the pointer must not survive them.
    guides->selected = nullptr;
    Unrecognised unknown{"CLoadProject::LoadLayerShape"};
    s_MireloGuidesItems* current = nullptr;
    for (;;) {
        if (r.ReadRecord() == 0 && r.AtEnd()) return 1;
        const int32_t id = r.MatchTag();
        switch (id) {
        case kTagGuidesPosPixel:
            // The pixel position record is what starts a guide; the records after it fill that
            // guide until the next one. Those that come before the first are ignored.
            current = new s_MireloGuidesItems{};
            current->unit = 0;
            guides->list->Append(current);
            current->position = r.ReadInt();
            break;
        case kTagGuidesPosition: if (current) current->value = r.ReadReal(); break;
        case kTagGuidesUnit: if (current) current->unit = static_cast<uint8_t>(r.ReadInt()); break;
        case kTagGuidesHoriz: if (current) current->horizontal = r.ReadInt(); break;
        case kTagGuidesAlign: if (current) current->alignment = static_cast<uint8_t>(r.ReadInt()); break;
        case kTagGuidesColor: if (current) ReadColour(r, current->colour); break;
        case kTagGuidesEnd: return 1;
        case -1: unknown.Report(r.Record()); break;
        default: break;
        }
    }
}

// True only when the end record is reached and NumbersHold accepts the result. Sections such as
// text or shape are handed to their own readers, which consume records up to the section's end and
// then return here.
bool CLoadProject::ReadLoop(CRecordReader& r) {
    Unrecognised unknown{"CLoadProject::Load"};
    s_MireloLayer* layer = nullptr;
    int layersRead = 0;
    for (;;) {
        if (r.ReadRecord() == 0 && r.AtEnd()) return false;  // cut short: no end record
        const int32_t id = r.MatchTag();
        if (id == -1) {
            unknown.Report(r.Record());
            continue;
        }
        s_MireloArtProject& p = *project_;
        // Project records finish with continue. What leaves this switch by break belongs to a
        // layer and is handled by the second switch.
        switch (id) {
        case kTagProjectThumb: {
            int w, h, bytes;
            if (!ReadImageHeader(r, &w, &h, &bytes) || !r.Skip(bytes)) return false;
            continue;
        }
        case kTagProjectDim: p.width = r.ReadInt(); p.height = r.ReadInt(); continue;
        case kTagEffectiveDim: p.workWidth = r.ReadInt(); p.workHeight = r.ReadInt(); continue;
        case kTagProjectBleed: p.bleed = r.ReadInt(); continue;
        case kTagEffectiveBleed: p.workBleed = r.ReadInt(); continue;
        case kTagProjectDpi: p.dpi = r.ReadInt(); continue;
        case kTagEffectiveDpi: p.workDpi = r.ReadInt(); continue;
        case kTagProjectPages: p.pages = r.ReadInt(); continue;
        case kTagProjectUnit: p.unit = static_cast<int8_t>(r.ReadInt()); continue;
        case kTagPaperRaw: {
            int w, h, bytes;
            if (!ReadImageHeader(r, &w, &h, &bytes)) return false;
            auto paper = ReadSurfaceRaw(r, w, h, bytes, 4);
            if (!paper) return false;
            p.paper = std::move(paper);
            // Tells DropLoaded that the paper came from this load and has to go if it fails.
            paperLoaded_ = true;
            continue;
        }
        case kTagPaperRatio: p.paperScale = r.ReadReal(); continue;
        case kTagPaperOpacity: p.paperOpacity = r.ReadInt(); continue;
        case kTagLayerName: {
            // More layers than a project may hold: refused before this one is built.
            if (++layersRead > project_limits::kLayers) return false;
            auto* l = new s_MireloLayer;
            l->filterBrushParam.channels = 15;
            l->surface = std::make_unique<CSurface>(4);
            r.TrimBlanks();
            l->name = r.Rest();
            layers_->Append(l);
            // The layer is already in the list, so a failure from here on leaves it where
            // DropLoaded will find it.
            layer = l;
            continue;
        }
        case kTagGuides: LoadGuides(r, &p.guides); continue;
        case kTagEnd: return NumbersHold();
        default: break;
        }
        if (!layer) {
            // Layer records before the first layer have nothing to act on; a
            // payload that follows one still has to be passed over.
            if (id == kTagLayerImageRaw || id == kTagLayerEraserRaw || id == kTagLayerImagePng ||
                id == kTagLayerEraserPng || id == kTagLayerImageJpg || id == kTagLayerEraserJpg) {
                int w, h, bytes;
                if (!ReadImageHeader(r, &w, &h, &bytes) || !r.Skip(bytes)) return false;
            }
            continue;
        }
        s_MireloLayer& l = *layer;
        switch (id) {
        case kTagLayerDpi: l.dpi = r.ReadInt(); break;
        case kTagLayerPosition: l.position.x = r.ReadInt(); l.position.y = r.ReadInt(); break;
        case kTagLayerOpacity: l.opacity = r.ReadInt(); break;
        case kTagLayerSize: l.scaleX = r.ReadReal(); l.scaleY = r.ReadReal(); break;
        case kTagLayerRotateCenter: l.rotateCentre.x = r.ReadInt(); l.rotateCentre.y = r.ReadInt(); break;
        case kTagLayerRotateAngle: l.angle = r.ReadReal(); break;
        case kTagLayerVisible: l.visible = r.ReadInt(); break;
        case kTagLayerLock: l.locked = r.ReadInt(); break;
        case kTagLayerComposite: l.blendMode = static_cast<uint8_t>(r.ReadInt()); break;
        // The file stores only yes or no; a linked layer is marked by pointing to itself.
        case kTagLayerLink: l.linkedTo = r.ReadInt() != 0 ? &l : nullptr; break;
        case kTagLayerPreviewPosition: {
            int x1 = r.ReadInt(), y1 = r.ReadInt(), x2 = r.ReadInt(), y2 = r.ReadInt();
            // Corners may be stored in either order. With x values 30 and 10 the swap gives 10 and
            // 30, and the derived width is 20 instead of -20.
            if (x2 < x1) std::swap(x1, x2);
            if (y2 < y1) std::swap(y1, y2);
            l.previewRect = {x1, y1, x2, y2, Difference(x2, x1), Difference(y2, y1)};
            break;
        }
        // Keeps the low 16 bits, so 40000 is stored as -25536 with the same bit pattern. It
        // replaces the whole field, including a transform flag set by an earlier image record.
        case kTagLayerReserved: l.kind = static_cast<int16_t>(static_cast<uint16_t>(r.ReadInt())); break;
        case kTagTransformSuspend: l.suspended = r.ReadInt(); break;
        case kTagTransformSuspendPosition:
            l.suspendedFrame.position.x = r.ReadInt();
            l.suspendedFrame.position.y = r.ReadInt();
            break;
        case kTagTransformSuspendSize:
            l.suspendedFrame.scaleX = r.ReadReal();
            l.suspendedFrame.scaleY = r.ReadReal();
            break;
        case kTagTransformSuspendAngle: l.suspendedFrame.angle = r.ReadReal(); break;
        case kTagTransformPoints:
            for (auto& c : l.corners) {
                c.x = r.ReadInt();
                c.y = r.ReadInt();
            }
            // New corners reset the texture coordinates, so a UV record takes effect only when it
            // follows the points record.
            std::copy(std::begin(kDefaultUV), std::end(kDefaultUV), l.uv.begin());
            break;
        case kTagTransformSuspendPoints:
            for (auto& c : l.suspendedCorners) {
                c.x = r.ReadInt();
                c.y = r.ReadInt();
            }
            std::copy(std::begin(kDefaultUV), std::end(kDefaultUV), l.suspendedUV.begin());
            break;
        case kTagTransformFlip: l.flip = r.ReadInt(); break;
        case kTagTransformMirror: l.mirror = r.ReadInt(); break;
        case kTagTransformSuspendFlip: l.suspendedFlip = r.ReadInt(); break;
        case kTagTransformSuspendMirror: l.suspendedMirror = r.ReadInt(); break;
        case kTagTransformUV:
            for (float& v : l.uv) v = ToFloat(r.ReadReal());
            break;
        case kTagTransformSuspendUV:
            for (float& v : l.suspendedUV) v = ToFloat(r.ReadReal());
            break;
        case kTagLayerImageRaw:
        case kTagLayerEraserRaw: {
            int w, h, bytes;
            if (!ReadImageHeader(r, &w, &h, &bytes)) return false;
            auto s = ReadSurfaceRaw(r, w, h, bytes, 4);
            if (!s) return false;
            if (id == kTagLayerEraserRaw) {
                l.eraserSource = std::move(s);
            } else {
                // The pixels go into the layer first, because RestoreTransform reads their size
                // from there.
                CSurfaceData* data = s.get();
                l.surface->AssignData(&data);
                if (!RestoreTransform(l, true)) return false;
            }
            break;
        }
        case kTagLayerImagePng:
        case kTagLayerEraserPng:
        case kTagLayerImageJpg:
        case kTagLayerEraserJpg: {
            int w, h, bytes;
            if (!ReadImageHeader(r, &w, &h, &bytes)) return false;
            const bool isPng = id == kTagLayerImagePng || id == kTagLayerEraserPng;
            auto s = isPng ? ReadSurfacePng(r, bytes) : ReadSurfaceJpg(r, bytes);
            if (!s) return false;  // pixels that cannot be read would be lost at the next save
            if (id == kTagLayerEraserPng || id == kTagLayerEraserJpg) {
                l.eraserSource = std::move(s);
            } else {
                CSurfaceData* data = s.get();
                l.surface->AssignData(&data);
                if (!RestoreTransform(l, false)) return false;
            }
            break;
        }
        case kTagText: ReadLayerText(r, l); break;
        case kTagGolden: ReadLayerProporzioniDivine(r, l); break;
        case kTagVanish: ReadLayerPuntiFuga(r, l); break;
        // Only the halftone and shape sections can end the load from here; the other section
        // readers return nothing to test.
        case kTagRetini: if (!ReadLayerRetini(r, l)) return false; break;
        case kTagBalloon: ReadLayerBalloons(r, l); break;
        case kTagGradient: ReadLayerGradient(r, l); break;
        case kTagShape: if (!ReadLayerShape(r, l)) return false; break;
        default: break;
        }
    }
}

bool CLoadProject::NumbersHold() const {
    if (!project_limits::ProjectHolds(*project_)) return false;
    size_t index = 0;
    for (const s_MireloLayer* l : *layers_) {
        // Layers that were in the list before Load began are passed over, so they cannot make this
        // load fail.
        if (index++ < firstLayer_) continue;
        // A layer without pixels lost them in the file: saving would make that permanent.
        if (!l->surface || !l->surface->GetData() || !project_limits::LayerHolds(*l)) return false;
    }
    return true;
}

void CLoadProject::DropLoaded() {
    // The loaded layers are the last ones: taken off the end, each in one step.
    for (size_t count = static_cast<size_t>(layers_->Count()); count > firstLayer_ && layers_->last; --count) {
        s_MireloLayer* l = layers_->last->item;
        // The node leaves the list before its layer is deleted, so the list does not hold a
        // dangling pointer in between.
        layers_->Delete(layers_->last);
        delete l;
    }
    if (paperLoaded_) project_->paper.reset();
}

int CLoadProject::Load(const std::string& path) {
    long size = 0;
    FilePtr file(Open(path, &size));
    if (!file) return 0;
    CRecordReader r(table_, file.get(), size);
    // Both markers are set before any reading, since DropLoaded relies on them whichever way the
    // read fails.
    firstLayer_ = static_cast<size_t>(layers_->Count());
    paperLoaded_ = false;
    bool read = false;
    // An int or bad_alloc thrown during either pass leaves read false and is handled like any
    // other failed load.
    try {
        // A project of too many layers is refused before the first one is built.
        read = LayerCountHolds(file.get(), size) && ReadLoop(r);
    } catch (int) {
    } catch (const std::bad_alloc&) {
    }
    // A load that fails leaves no half project behind; the file itself is untouched.
    if (!read) DropLoaded();
    return read ? 1 : 0;
}

// Returns 1 once the file is open and recognised, even when no thumbnail was found, so the caller
// has to look at *thumb. That pointer must come in as null or as a surface that may be deleted,
// and the caller owns the new one.
int CLoadProject::LoadThumb(const std::string& path, CSurfaceData** thumb) {
    long size = 0;
    FilePtr file(Open(path, &size));
    if (!file) return 0;
    CRecordReader r(table_, file.get(), size);
    Unrecognised unknown{"CLoadProject::Load"};
    try {
        for (;;) {
            if (r.ReadRecord() == 0 && r.AtEnd()) return 1;
            const int32_t id = r.MatchTag();
            if (id == kTagEnd) return 1;
            if (id == -1) unknown.Report(r.Record());
            if (id != kTagProjectThumb) continue;
            int w, h, bytes;
            if (!ReadImageHeader(r, &w, &h, &bytes)) return 1;
            delete *thumb;
            *thumb = ReadSurfaceRaw(r, w, h, bytes, 4).release();
            return 1;
        }
    } catch (int) {
        return 1;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

// Writes an output only when its record is met, so the caller should set defaults first. As in
// LoadThumb, 1 says that the file was recognised, not that each field was found.
int CLoadProject::LoadResolution(const std::string& path, CSurfaceData** thumb, int* width, int* height, int* bleed,
                                 int* dpi, int* pages, int* unit) {
    long size = 0;
    FilePtr file(Open(path, &size));
    if (!file) return 0;
    CRecordReader r(table_, file.get(), size);
    Unrecognised unknown{"CLoadProject::LoadResolution"};
    try {
        for (;;) {
            if (r.ReadRecord() == 0 && r.AtEnd()) return 1;
            const int32_t id = r.MatchTag();
            switch (id) {
            case kTagProjectThumb: {
                int w, h, bytes;
                if (!ReadImageHeader(r, &w, &h, &bytes)) return 1;
                delete *thumb;
                *thumb = ReadSurfaceRaw(r, w, h, bytes, 4).release();
                break;
            }
            case kTagProjectDim: *width = r.ReadInt(); *height = r.ReadInt(); break;
            case kTagProjectBleed: *bleed = r.ReadInt(); break;
            case kTagProjectDpi: *dpi = r.ReadInt(); break;
            case kTagProjectPages: *pages = r.ReadInt(); break;
            // The unit record ends the probe without reading the layers; header fields stored
            // after it keep the caller's values.
            case kTagProjectUnit: *unit = r.ReadInt(); return 1;
            case kTagEnd: return 1;
            case -1: unknown.Report(r.Record()); break;
            default: break;
            }
        }
    } catch (int) {
        return 1;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}
