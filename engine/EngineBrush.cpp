// Paper, brush and drawing commands. Coordinates come in as document pixels
// and become the current layer's pixels by its position.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/core/SurfaceResize.h"
#include "imaging/formats/FileFormat.h"
#include "layers/generated/Halftone.h"
#include "surface/Surface.h"

namespace {

constexpr int kBrushCount = 20;
constexpr int kColourBrushes = 12;  // the brushes with tip files
constexpr int kTips = 4;
constexpr int kPreviewLineSize = 3;
// A tip side never exceeds this (the window offers sizes up to 1024), so that
// no size can overflow the raster's arithmetic.
constexpr int kMaxTipSide = 16384;

int ClampInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A document coordinate in the pixels of a layer placed at origin.
int ToLayer(int v, int origin) { return ClampInt(int64_t{v} - origin); }

CSurface* HalftoneMask(const s_MireloLayer* layer) {
    if (!layer || layer->kind != kLayerRetino || !layer->halftone) return nullptr;
    return layer->halftone->alphaMask.get();
}

// A painting or drawing is open on the history when its work surface is still
// the current pixels and its reference still lives (the current state or the
// one before it). After an undo, a filter or a memory release in between, the
// tool's pointers may name surfaces that are gone.
bool WorkIsCurrent(const CSurfaceUndoRedo* history, const CSurfaceData* work, const CSurfaceData* reference) {
    const CSurfaceUndoRedo::tagSurfaceList* entry = history ? history->CurrentEntry() : nullptr;
    if (!work || !entry || entry->surface != work) return false;
    return reference == work || (entry->older && entry->older->surface == reference);
}

bool SameShape(const CSurfaceData* a, const CSurfaceData* b) {
    return a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight() &&
           a->GetBytesPerPixel() == b->GetBytesPerPixel();
}

// The sizes the tool took at its begin are still those of its surfaces.
bool PaintingOpen(const CSurface& surface) {
    const CSurfaceBrush* brush = surface.GetBrush();
    const CSurfaceData* work = brush->GetWork();
    if (!WorkIsCurrent(surface.GetHistory(), work, brush->GetReference())) return false;
    const auto& coverage = brush->GetCoverage();
    return SameShape(work, brush->GetReference()) && coverage.width == work->GetWidth() &&
           coverage.height == work->GetHeight();
}

bool DrawingOpen(const CSurface& surface) {
    const CSurfaceDraw* draw = surface.GetDraw();
    const CSurfaceData* work = draw->GetWork();
    if (!WorkIsCurrent(surface.GetHistory(), work, draw->GetReference())) return false;
    const int w = work->GetWidth(), h = work->GetHeight();
    return SameShape(work, draw->GetReference()) && w > 0 && h > 0 && draw->IsInside(w - 1, h - 1) &&
           !draw->IsInside(w, 0) && !draw->IsInside(0, h);
}

// A usable source for StrokeSegmentOnto: finished (not cancelled) and of the
// size and depth of the pixels it is painted onto.
bool FitsOnto(const CSurfaceData* source, const CSurfaceData* pixels) {
    return source && pixels && !source->aborted && source->GetWidth() == pixels->GetWidth() &&
           source->GetHeight() == pixels->GetHeight() && source->GetBytesPerPixel() == pixels->GetBytesPerPixel();
}

// The screen pixels a segment's dabs can have changed: the box around the
// segment grown by the tip, or the whole layer where the mask repeats over it
// (the same pixels as regenerating the whole layer).
void RenderHalftoneAround(s_MireloLayer& layer, CSurface& mask, int x1, int y1, int x2, int y2) {
    CSurfaceData* pixels = layer.surface ? layer.surface->GetData() : nullptr;
    const CSurfaceData* coverage = mask.GetData();
    if (!pixels || !coverage) return;
    if (coverage->GetWidth() != pixels->GetWidth() || coverage->GetHeight() != pixels->GetHeight()) {
        RenderHalftone(*layer.halftone, *pixels);
        return;
    }
    const auto& tip = mask.GetBrush()->GetTip();
    const int64_t grow = int64_t{std::max({tip.width, tip.height, tip.full[4], tip.full[5]})} + 2;
    HalftoneBox box;
    box.x0 = ClampInt(std::min(x1, x2) - grow);
    box.y0 = ClampInt(std::min(y1, y2) - grow);
    box.x1 = ClampInt(std::max(x1, x2) + grow + 1);
    box.y1 = ClampInt(std::max(y1, y2) + grow + 1);
    RenderHalftone(*layer.halftone, *pixels, box);
}

uint32_t ColourWord(const uint8_t (&bytes)[4]) {
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

}  // namespace

// ---- paper ---------------------------------------------------------------------------

void CMireloZUV::LoadPaper(const char* path) {
    m_Project.paper.reset();
    if (!path) return;
    CFileFormat format;
    CSurfaceData* loaded = nullptr;
    const FileFormatResult status = format.Load(&loaded, path);
    std::unique_ptr<CSurfaceData> owned(loaded);
    // A file that cannot be read leaves no paper; nothing is reported.
    if (status == 1 && owned && owned->GetWidth() > 0 && owned->GetHeight() > 0 && !owned->aborted)
        m_Project.paper = std::move(owned);
}

void CMireloZUV::SetSizePaper(double scale) { m_Project.paperScale = scale; }

void CMireloZUV::SetOpacityPaper(int opacity) { m_Project.paperOpacity = opacity; }

// ---- brush cursor and clone source ------------------------------------------------------

void CMireloZUV::ViewBrush(int shown, int red, int green, int x, int y) {
    m_BrushShown = shown != 0 ? 1 : 0;
    m_BrushRed = red != 0 ? 1 : 0;
    m_BrushGreen = green != 0 ? 1 : 0;
    m_BrushCloneView = 0;
    m_BrushPoint = {x, y};
}

namespace {

// The project's clone source when it is still a layer of the list, else null.
s_MireloLayer* LiveCloneSource(s_MireloArtProject& project, cList<s_MireloLayer*>* layers) {
    s_MireloLayer* source = project.cloneSource;
    if (source && (!layers || !layers->CellOf(source))) project.cloneSource = source = nullptr;
    return source;
}

}  // namespace

void CMireloZUV::ViewBrushClone(int shown, void* data, int x, int y) {
    m_BrushCloneView = shown;
    m_BrushShown = 0;
    m_BrushRed = 0;
    m_CloneOffset = data ? *static_cast<const s_Point<int>*>(data) : s_Point<int>{};
    m_BrushPoint = {x, y};
    s_MireloLayer* source = LiveCloneSource(m_Project, m_Layers.get());
    if (!source) source = m_Project.cloneSource = m_CurrentLayer;
    if (!source) return;
    // The offset is kept in the clone source's pixels.
    m_CloneOffset.x = ToLayer(m_CloneOffset.x, source->position.x);
    m_CloneOffset.y = ToLayer(m_CloneOffset.y, source->position.y);
}

void CMireloZUV::SetBrushCloneSurface(s_MireloLayer* layer, int keep) {
    if (keep == 1 && LiveCloneSource(m_Project, m_Layers.get())) return;
    if (!layer) return;
    if (m_Layers)
        for (s_MireloLayer* l : *m_Layers) l->cloneSourceMark = 0;
    m_Project.cloneSource = layer;
    layer->cloneSourceMark = 1;
}

// ---- brushes ---------------------------------------------------------------------------

namespace {

// The tip size for a requested size on a first tip of w x h: the longer side
// gets the size, the other keeps the proportion; at least 1 x 1.
s_Point<int> TipSize(int size, int w, int h) {
    int tw, th;
    if (w >= h) {
        const float r = static_cast<float>(h) / static_cast<float>(w);
        tw = size;
        th = ClampInt(static_cast<int64_t>(static_cast<long double>(size) * r));
    } else {
        th = size;
        tw = ClampInt(static_cast<int64_t>(static_cast<long double>(size) * w / h));
    }
    return {std::clamp(tw, 1, kMaxTipSide), std::clamp(th, 1, kMaxTipSide)};
}

// Of the brush's tips the one whose width is nearest the target (the first of equal ones).
const CSurfaceData* NearestTip(const s_BrushSetting& brush, int width) {
    const CSurfaceData* best = brush.tips[0].get();
    int64_t distance = std::llabs(int64_t{best->GetWidth()} - width);
    for (size_t t = 1; t < kTips; ++t) {
        const CSurfaceData* tip = brush.tips[t].get();
        if (!tip || tip->GetBytesPerPixel() != 4) continue;
        const int64_t d = std::llabs(int64_t{tip->GetWidth()} - width);
        if (d < distance) {
            best = tip;
            distance = d;
        }
    }
    return best;
}

}  // namespace

void CMireloZUV::SetBrushDim(int index, int size, int hardness, int p1, int p2, int p3, int p4, int p5, int p6) {
    if (index < 0 || index >= kBrushCount) return;
    s_BrushSetting& brush = m_Brushes[static_cast<size_t>(index)];
    const CSurfaceData* first = brush.tips[0].get();
    CSurface* surface = m_CurrentLayer ? m_CurrentLayer->surface.get() : nullptr;
    // Brushes without a first tip (12 to 19) only keep their size and hardness.
    if (first && first->GetWidth() > 0 && first->GetHeight() > 0 && first->GetBytesPerPixel() == 4 && surface) {
        const s_Point<int> target = TipSize(size, first->GetWidth(), first->GetHeight());
        CSurfaceData* source = const_cast<CSurfaceData*>(NearestTip(brush, target.x));
        try {
            std::unique_ptr<CSurfaceData> tip(m_Resize->Resize(CSurfaceResize::kBox, &source, target.x, target.y));
            if (tip) {
                CSurfaceData* slot = tip.get();
                const int strength = ClampInt(int64_t{hardness} - 100);
                surface->GetBrush()->BuildTip(&slot, strength, brush.tipKind, p1, p2, p3, p4, p5, p6);
                if (CSurface* mask = HalftoneMask(m_CurrentLayer))
                    mask->GetBrush()->BuildTip(&slot, strength, brush.tipKind, p1, p2, p3, p4, p5, p6);
                m_TipA.reset();
                m_TipB.reset();
                CSurfaceData* outline = nullptr;
                surface->GetBrush()->MakeTipB(&outline);
                m_TipB.reset(outline);
                CSurfaceData* preview = nullptr;
                surface->GetBrush()->MakeTipA(&preview);
                m_TipA.reset(preview);
            }
        } catch (int) {
            // No memory for a tip that large: the layer keeps its tip.
        } catch (const std::bad_alloc&) {
        }
    }
    brush.size = size;
    brush.hardness = hardness;
    m_CurrentBrush = &brush;
    m_CurrentBrushIndex = index;
}

void CMireloZUV::SetBrushColor(uint32_t colour) {
    for (int i = 0; i < kColourBrushes; ++i) std::memcpy(m_Brushes[static_cast<size_t>(i)].colour, &colour, 4);
}

void CMireloZUV::SetBrushAlpha(uint8_t alpha) {
    for (int i = 0; i < kColourBrushes; ++i) m_Brushes[static_cast<size_t>(i)].alpha = alpha;
}

s_BrushSetting* CMireloZUV::GetBrushSetting() {
    return m_CurrentBrush ? m_CurrentBrush : &m_Brushes[static_cast<size_t>(m_CurrentBrushIndex)];
}

// ---- strokes ----------------------------------------------------------------------------

namespace {

// What every stroke takes from the engine's brushes: the colour and alpha of
// brush 0, the step and stroke parameters of the current brush.
struct StrokeSettings {
    uint32_t colour;
    int alpha;
    int step;
    float opacity;
    float increment;
};

StrokeSettings SettingsOf(const s_BrushSetting& brush0, const s_BrushSetting& current) {
    StrokeSettings s;
    s.colour = ColourWord(brush0.colour);
    s.alpha = brush0.alpha;
    s.step = ClampInt(int64_t{current.spacing} * current.size / 100);
    s.opacity = static_cast<float>(current.strokeParam1);
    s.increment = static_cast<float>(current.strokeParam2);
    return s;
}

}  // namespace

void CMireloZUV::DrawBegin() {
    s_MireloLayer* layer = m_CurrentLayer;
    if (!layer || !layer->surface) return;
    const StrokeSettings s = SettingsOf(m_Brushes[0], *GetBrushSetting());
    if (CSurface* mask = HalftoneMask(layer)) {
        // The whole screen first, so that each segment need only make its own box again.
        MakeRetini();
        CSurfaceBrush* brush = mask->GetBrush();
        brush->BeginPaint(1, s.opacity, s.increment, 0);
        // Area detection looks at the picture below the screen.
        if (s_MireloLayer* below = FindDrawableLayer(nullptr))
            brush->SetTarget(below->surface->GetDataSlot(), ToLayer(below->position.x, layer->position.x),
                             ToLayer(below->position.y, layer->position.y));
        return;
    }
    if (layer->kind == kLayerRetino) return;  // a halftone layer without its mask
    layer->surface->GetBrush()->BeginPaint(1, s.opacity, s.increment, 0);
}

namespace {

// The layer brush of an open painting on the current layer, null when none is open.
CSurfaceBrush* OpenBrush(s_MireloLayer* layer) {
    if (!layer || !layer->surface || !PaintingOpen(*layer->surface)) return nullptr;
    return layer->surface->GetBrush();
}

}  // namespace

void CMireloZUV::DrawAlpha(int x1, int y1, int x2, int y2) {
    s_MireloLayer* layer = m_CurrentLayer;
    CSurfaceBrush* brush = OpenBrush(layer);
    if (!brush) return;
    const StrokeSettings s = SettingsOf(m_Brushes[0], *GetBrushSetting());
    const s_Point<int> at = layer->position;
    brush->StrokeSegment(s.alpha, ToLayer(x1, at.x), ToLayer(y1, at.y), ToLayer(x2, at.x), ToLayer(y2, at.y), s.step);
    layer->surface->GetHistory()->MarkChanged();
}

void CMireloZUV::DrawBrush(int x1, int y1, int x2, int y2) {
    s_MireloLayer* layer = m_CurrentLayer;
    if (!layer || !layer->surface) return;
    const StrokeSettings s = SettingsOf(m_Brushes[0], *GetBrushSetting());
    const s_Point<int> at = layer->position;
    const int a = ToLayer(x1, at.x), b = ToLayer(y1, at.y), c = ToLayer(x2, at.x), d = ToLayer(y2, at.y);
    if (CSurface* mask = HalftoneMask(layer)) {
        if (!PaintingOpen(*mask)) {
            MakeRetini();
            return;
        }
        mask->GetBrush()->StrokeSegmentB(s.colour, a, b, c, d, s.step);
        RenderHalftoneAround(*layer, *mask, a, b, c, d);
        return;
    }
    CSurfaceBrush* brush = OpenBrush(layer);
    if (!brush) return;
    brush->StrokeSegmentB(s.colour, a, b, c, d, s.step);
    layer->surface->GetHistory()->MarkChanged();
}

void CMireloZUV::DrawEnd() {
    if (HalftoneMask(m_CurrentLayer)) MakeRetini();
}

void CMireloZUV::DrawSurfaceBegin(int mode) {
    s_MireloLayer* layer = m_CurrentLayer;
    if (!layer || !layer->surface) return;
    const StrokeSettings s = SettingsOf(m_Brushes[0], *GetBrushSetting());
    layer->surface->GetBrush()->BeginPaint(mode, s.opacity, s.increment, 0);
}

void CMireloZUV::DrawSurface(int x1, int y1, int x2, int y2) {
    s_MireloLayer* layer = m_CurrentLayer;
    CSurfaceBrush* brush = OpenBrush(layer);
    // Only a finished copy of the layer's size and depth is painted in; a copy
    // cancelled with Esc paints nothing.
    if (!brush || !FitsOnto(layer->filterBrush.get(), brush->GetWork())) return;
    const StrokeSettings s = SettingsOf(m_Brushes[0], *GetBrushSetting());
    const s_Point<int> at = layer->position;
    CSurfaceData* source = layer->filterBrush.get();
    brush->StrokeSegmentOnto(&source, ToLayer(x1, at.x), ToLayer(y1, at.y), ToLayer(x2, at.x), ToLayer(y2, at.y),
                             s.step);
    layer->surface->GetHistory()->MarkChanged();
}

void CMireloZUV::DrawSurfaceEraser(int x1, int y1, int x2, int y2) {
    s_MireloLayer* layer = m_CurrentLayer;
    CSurfaceBrush* brush = OpenBrush(layer);
    if (!brush || !layer->eraserSource) return;
    const StrokeSettings s = SettingsOf(m_Brushes[0], *GetBrushSetting());
    const s_Point<int> at = layer->position;
    CSurfaceData* source = layer->eraserSource.get();
    brush->StrokeSegmentOnto(&source, ToLayer(x1, at.x), ToLayer(y1, at.y), ToLayer(x2, at.x), ToLayer(y2, at.y),
                             s.step);
    layer->surface->GetHistory()->MarkChanged();
}

void CMireloZUV::DrawSurfaceCommit() {
    CSurfaceBrush* brush = OpenBrush(m_CurrentLayer);
    if (!brush) return;
    brush->EndPaint();
    m_CurrentLayer->surface->GetHistory()->MarkChanged();
}

void CMireloZUV::DrawCloneLine(int x1, int y1, int x2, int y2, int dx, int dy) {
    s_MireloLayer* layer = m_CurrentLayer;
    if (!layer || !layer->surface) return;
    s_MireloLayer* source = LiveCloneSource(m_Project, m_Layers.get());
    if (!source) source = m_Project.cloneSource = layer;
    CSurfaceBrush* brush = OpenBrush(layer);
    if (!brush || !source->surface || !source->surface->GetData()) return;
    const StrokeSettings s = SettingsOf(m_Brushes[0], *GetBrushSetting());
    const s_Point<int> at = layer->position;
    const int ox = ClampInt(int64_t{dx} + at.x - source->position.x);
    const int oy = ClampInt(int64_t{dy} + at.y - source->position.y);
    brush->StrokeClone(source->surface->GetDataSlot(), ToLayer(x1, at.x), ToLayer(y1, at.y), ToLayer(x2, at.x),
                       ToLayer(y2, at.y), s.step, ox, oy);
    layer->surface->GetHistory()->MarkChanged();
}

// ---- drawing primitives -------------------------------------------------------------------

void CMireloZUV::DrawBeginFix(int mode) {
    if (m_CurrentLayer && m_CurrentLayer->surface) m_CurrentLayer->surface->GetDraw()->BeginDraw(mode);
}

namespace {

// The draw tool of an open drawing on the layer, null when none is open.
CSurfaceDraw* OpenDraw(s_MireloLayer* layer) {
    if (!layer || !layer->surface || !DrawingOpen(*layer->surface)) return nullptr;
    return layer->surface->GetDraw();
}

}  // namespace

void CMireloZUV::DrawLine(int x1, int y1, int x2, int y2) {
    s_MireloLayer* layer = m_CurrentLayer;
    CSurfaceDraw* draw = OpenDraw(layer);
    if (!draw) return;
    const s_Point<int> at = layer->position;
    draw->LineNeighbours(ToLayer(x1, at.x), ToLayer(y1, at.y), ToLayer(x2, at.x), ToLayer(y2, at.y),
                         GetBrushSetting()->size, ColourWord(m_Brushes[0].colour));
    layer->surface->GetHistory()->MarkChanged();
}

void CMireloZUV::DrawLinePreview(int x1, int y1, int x2, int y2) {
    s_MireloLayer* layer = m_CurrentLayer;
    CSurfaceDraw* draw = OpenDraw(layer);
    if (!draw) return;
    const s_Point<int> at = layer->position;
    draw->LineNeighbours(ToLayer(x1, at.x), ToLayer(y1, at.y), ToLayer(x2, at.x), ToLayer(y2, at.y),
                         kPreviewLineSize, ColourWord(m_Brushes[0].colour));
    layer->surface->GetHistory()->MarkChanged();
}

void CMireloZUV::DrawRect(int x1, int y1, int x2, int y2) {
    s_MireloLayer* layer = m_CurrentLayer;
    CSurfaceDraw* draw = OpenDraw(layer);
    if (!draw) return;
    const s_Point<int> at = layer->position;
    draw->RectangleNeighbours(ToLayer(x1, at.x), ToLayer(y1, at.y), ToLayer(x2, at.x), ToLayer(y2, at.y),
                              GetBrushSetting()->size, ColourWord(m_Brushes[0].colour), 0);
    layer->surface->GetHistory()->MarkChanged();
}

void CMireloZUV::DrawCircle(int x, int y, int radius) {
    s_MireloLayer* layer = m_CurrentLayer;
    CSurfaceDraw* draw = OpenDraw(layer);
    if (!draw) return;
    const s_Point<int> at = layer->position;
    draw->CircleNeighbours(ToLayer(x, at.x), ToLayer(y, at.y), radius, GetBrushSetting()->size,
                           ColourWord(m_Brushes[0].colour));
    layer->surface->GetHistory()->MarkChanged();
}

void CMireloZUV::DrawEndFix() {
    s_MireloLayer* layer = m_CurrentLayer;
    CSurfaceDraw* draw = OpenDraw(layer);
    if (!draw) return;
    draw->EndDraw();
    layer->surface->GetHistory()->MarkChanged();
}
