// Layer clone, delete and merge: copies of a layer with its kind record, the
// two steps of a removal (hidden in the history, then destroyed), flattening
// the stack and linking every layer for moving together.
#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <unordered_map>

#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {

using PointMap = std::unordered_map<const s_Point<int>*, s_Point<int>*>;

// A list of owned items copied item by item into a new list; every copy of a
// point is noted so that segments can name the copy's own points.
template <typename T>
void CopyItems(const cList<T*>* from, cList<T*>& to, PointMap* map = nullptr) {
    // A missing source list leaves the target as it is, which is empty for a new record.
    if (!from) return;
    for (const T* item : *from) {
        // The item's copy constructor does the work, so this suits plain value items; curves hold
        // pointers to points and go through CopyShapes.
        T* copy = new T(*item);
        if constexpr (std::is_same_v<T, s_Point<int>>)
            if (map) (*map)[item] = copy;
        to.Append(copy);
    }
}

// Curves with their segments; a segment's point that is none of the record's
// own points becomes null rather than naming the source's.
void CopyShapes(const cList<s_Shape*>* from, cList<s_Shape*>& to, const PointMap& map) {
    // The map must be filled first, by copying the record's point lists with CopyItems; a point
    // noted later would come out as null here.
    if (!from) return;
    for (const s_Shape* shape : *from) {
        // A new curve has to bring its own segment list, because the segments are appended to it
        // without a test.
        auto* copy = new s_Shape;
        copy->centre = shape->centre;
        copy->limit = shape->limit;
        if (shape->lines)
            for (const s_BezierLines* segment : *shape->lines) {
                auto* s = new s_BezierLines;
                s->type = segment->type;
                for (size_t i = 0; i < s->points.size(); ++i) {
                    const auto it = map.find(segment->points[i]);
                    s->points[i] = it != map.end() ? it->second : nullptr;
                }
                copy->lines->Append(s);
            }
        to.Append(copy);
    }
}

// Copies the text record field by field, since it owns its font. The copy has a font even when the
// source has none: a default FontSpec takes its place.
std::unique_ptr<s_MireloText> CopyText(const s_MireloText& from) {
    auto t = std::make_unique<s_MireloText>();
    t->text = from.text;
    std::copy_n(from.fontColor, 4, t->fontColor);
    std::copy_n(from.backColor, 4, t->backColor);
    t->backOpacity = from.backOpacity;
    t->limit = from.limit;
    t->align = from.align;
    t->bold = from.bold;
    t->italic = from.italic;
    t->underline = from.underline;
    t->strikeOut = from.strikeOut;
    t->font = std::make_unique<FontSpec>(from.font ? *from.font : FontSpec{});
    return t;
}

// A copy of the current raster of a surface, or null without one.
CSurfaceData* CopyOfPixels(const CSurface* surface) {
    // The cast is needed because GetData is not const; the source raster is just read.
    const CSurfaceData* src = surface ? const_cast<CSurface*>(surface)->GetData() : nullptr;
    if (!src) return nullptr;
    try {
        // A failed allocation arrives as a thrown int and ends as null, which the callers treat
        // like a source without pixels.
        auto* copy = new CSurfaceData(src);
        copy->CopyPixels(src);
        return copy;
    } catch (int) {
        return nullptr;
    }
}

// The kind record of the source given to the copy, by the kind without the
// free-transform bit. A page-split copy has none.
void CopyKindRecord(const s_MireloLayer& s, s_MireloLayer& n) {
    // The bit is masked out so that, for example, a text layer in its free transform still finds
    // the text case.
    switch (s.kind & ~kLayerTransformOn) {
    case kLayerRetino:
        if (s.halftone) {
            auto r = std::make_unique<s_MireloRetino>();
            if (s.halftone->pattern) r->pattern.reset(s.halftone->pattern->Clone());
            // The mask surface is made even if the source has no mask pixels; it then has no
            // raster, but the pointer is set. The mask uses one byte per pixel.
            r->alphaMask = std::make_unique<CSurface>(1);
            if (CSurfaceData* mask = CopyOfPixels(s.halftone->alphaMask.get())) r->alphaMask->GetHistory()->Push(mask);
            r->ratio = s.halftone->ratio;
            std::copy_n(s.halftone->colour, 4, r->colour);
            n.halftone = std::move(r);
        }
        break;
    case kLayerProporzioniDivine:
        // This record can be copied whole by its copy constructor.
        if (s.golden) n.golden = std::make_unique<s_MireloProporzioniDivine>(*s.golden);
        break;
    case kLayerPuntiFuga:
        if (s.vanishing) {
            auto r = std::make_unique<s_MireloPuntiFuga>();
            r->count = s.vanishing->count;
            r->lineWidth = s.vanishing->lineWidth;
            r->vanish1 = s.vanishing->vanish1;
            r->vanish2 = s.vanishing->vanish2;
            CopyItems(s.vanishing->points.get(), *r->points);
            CopyItems(s.vanishing->lines.get(), *r->lines);
            n.vanishing = std::move(r);
        }
        break;
    case kLayerBalloon:
        if (s.balloon) {
            const s_MireloBalloon& b = *s.balloon;
            auto r = std::make_unique<s_MireloBalloon>();
            r->type = b.type;
            r->limit = b.limit;
            r->position = b.position;
            r->textOffset = b.textOffset;
            // Points and base points share one map, because a segment may name a point of either
            // list. Both lists must be copied before the shapes.
            PointMap map;
            CopyItems(b.points.get(), *r->points, &map);
            CopyItems(b.basePoints.get(), *r->basePoints, &map);
            CopyShapes(b.shapes.get(), *r->shapes, map);
            // A balloon without a text record gets an empty one, so the text pointer set below is
            // not null.
            r->textRecord = b.textRecord ? CopyText(*b.textRecord) : std::make_unique<s_MireloText>();
            std::copy_n(b.edgeColor, 4, r->edgeColor);
            r->edgeWidth = b.edgeWidth;
            r->flip = b.flip;
            r->mirror = b.mirror;
            r->rotation = b.rotation;
            r->scaleX = b.scaleX;
            r->scaleY = b.scaleY;
            n.balloon = std::move(r);
            // The balloon record owns this text and the layer's pointer just borrows it. In the
            // text case below, the released pointer is the owner instead, so freeing the text has
            // to depend on the kind.
            n.text = n.balloon->textRecord.get();
        }
        break;
    case kLayerText:
        // The ownership passes to the raw pointer in the layer.
        if (s.text) n.text = CopyText(*s.text).release();
        break;
    case kLayerGradient:
        if (s.gradient) {
            const s_MireloGradient& g = *s.gradient;
            auto r = std::make_unique<s_MireloGradient>();
            r->type = g.type;
            r->limit = g.limit;
            r->line = g.line;
            r->repeat = g.repeat;
            r->invert = g.invert;
            // The new record has its own item list, so editing the copy's gradient leaves the
            // source's items alone.
            CopyItems(g.items.get(), *r->items);
            n.gradient = std::move(r);
        }
        break;
    case kLayerForme:
        if (s.shape) {
            const s_MireloForme& f = *s.shape;
            auto r = std::make_unique<s_MireloForme>();
            r->rect = f.rect;
            r->position = f.position;
            // As with the balloon, one map covers the current and the original points, and the
            // shapes come after both.
            PointMap map;
            CopyItems(f.points.get(), *r->points, &map);
            CopyItems(f.originalPoints.get(), *r->originalPoints, &map);
            CopyShapes(f.shapes.get(), *r->shapes, map);
            std::copy_n(f.borderColour, 4, r->borderColour);
            r->borderWidth = f.borderWidth;
            std::copy_n(f.fillColour, 4, r->fillColour);
            r->fillOpacity = f.fillOpacity;
            r->flip = f.flip;
            r->mirror = f.mirror;
            r->rotation = f.rotation;
            r->scaleX = f.scaleX;
            r->scaleY = f.scaleY;
            n.shape = std::move(r);
        }
        break;
    default:
        break;
    }
}

// The fields a copy takes over from its source; the saved frame, the
// transform ratio, the filter-brush copy and the clone-source mark stay new.
void CopyPlacement(const s_MireloLayer& s, s_MireloLayer& n) {
    n.dpi = s.dpi;
    n.position = s.position;
    n.opacity = s.opacity;
    n.scaleX = s.scaleX;
    n.scaleY = s.scaleY;
    n.rect = s.rect;
    n.rotateCentre = s.rotateCentre;
    n.angle = s.angle;
    n.suspended = s.suspended;
    n.suspendedFrame = s.suspendedFrame;
    n.suspendedCorners = s.suspendedCorners;
    n.suspendedUV = s.suspendedUV;
    n.suspendedFlip = s.suspendedFlip;
    n.suspendedMirror = s.suspendedMirror;
    n.corners = s.corners;
    n.uv = s.uv;
    n.flip = s.flip;
    n.mirror = s.mirror;
    n.visible = s.visible;
    n.locked = s.locked;
    // Carries the number alone; LayerClone sets the matching kernel through
    // SetLayerCompositeEngine afterwards.
    n.blendMode = s.blendMode;
    n.deletedInHistory = s.deletedInHistory;
    // A copy of a linked layer is thereby linked too, and moves and rotates with the group.
    n.linkedTo = s.linkedTo;
    // The copy has the size of the source, so LayerClone takes over this rectangle rather than
    // computing a default one.
    n.previewRect = s.previewRect;
    // The free-transform bit comes along, so a copy made during a transform is in one as well.
    n.kind = s.kind;
}

// "Layer %d" with the next value of the project's layer counter.
void NameWithCounter(s_MireloLayer& layer, int& counter) {
    // Room enough: the text takes six characters, an int at most eleven, and the end mark one.
    char name[32];
    // The counter goes up before it is printed: from 4 it becomes 5 and the name is "Layer 5".
    std::snprintf(name, sizeof name, "Layer %d", ++counter);
    layer.name = name;
}

}  // namespace

// Copies the given layer, which need not be the current one, and makes the copy current. The
// placement is copied before the snapshot and the blend kernel, which depend on it; the kind
// record comes before the font, which is read from it.
void CMireloZUV::LayerClone(s_MireloLayer* source) {
    if (!source || !m_Layers) return;
    // A source that is not in the list has no cell; its copy then goes to the end.
    auto* at = m_Layers->CellOf(source);
    auto* copy = new s_MireloLayer;
    copy->surface = std::make_unique<CSurface>(source->surface ? source->surface->GetPixelFormat() : 4);
    // Takes the current raster alone, so the copy's history starts with one entry and the source's
    // older steps are not carried over.
    if (CSurfaceData* pixels = CopyOfPixels(source->surface.get())) copy->surface->GetHistory()->Push(pixels);
    if (at)
        m_Layers->InsertAfter(at, copy);
    else
        m_Layers->Append(copy);
    m_CurrentLayer = copy;

    NameWithCounter(*copy, m_LayerCounter);
    CopyPlacement(*source, *copy);
    SnapshotLayer(copy);
    SetLayerCompositeEngine(copy, copy->blendMode);
    MakeLayerPreview(nullptr);
    CopyKindRecord(*source, *copy);
    // The copy's text renderer gets the font of its own record.
    if (copy->text) TextApplyFont(copy->text->font.get(), copy);
}

// Counts layers that are neither deleted in the history nor hidden; each test result adds 0 or 1.
int CMireloZUV::CountVisibleLayers() const {
    int n = 0;
    if (m_Layers)
        for (const s_MireloLayer* l : *m_Layers) n += l->deletedInHistory == 0 && l->visible == 1;
    return n;
}

// First in list order, by the same test as CountVisibleLayers; null if no layer passes it.
s_MireloLayer* CMireloZUV::FindFirstVisibleLayer() const {
    if (m_Layers)
        for (s_MireloLayer* l : *m_Layers)
            if (l->deletedInHistory == 0 && l->visible == 1) return l;
    return nullptr;
}

// The first call on a layer marks it as deleted and keeps it in the list for undo. A second call
// on the same layer takes it out and frees it, so the pointer is dead after that.
void CMireloZUV::LayerDelete(s_MireloLayer* layer, int minimum) {
    if (!m_Layers || !m_Layers->first || !layer) return;
    auto* cell = m_Layers->CellOf(layer);
    if (!cell) return;
    if (layer->deletedInHistory == 0) {
        // With a minimum of 1, the last visible layer stays, while a hidden one can still go. With
        // a minimum of 0 nothing is refused: a count of 0 means there is no first visible layer
        // that could match.
        if (CountVisibleLayers() <= minimum && FindFirstVisibleLayer() == layer) return;
        layer->deletedInHistory = 1;
        // The layer keeps its cell, from which the search for a new current layer starts.
        SetCurrentLayerFromUndo(layer);
        return;
    }
    // Destroyed for good: nothing may name it afterwards.
    if (m_CurrentLayer == layer) SetCurrentLayerFromUndo(layer);
    if (m_Project.cloneSource == layer) m_Project.cloneSource = nullptr;
    // A link to the dying layer becomes a link of the layer to itself: the pointer stays valid
    // and, being non-null, keeps the layer in the linked group.
    for (s_MireloLayer* l : *m_Layers)
        if (l->linkedTo == layer) l->linkedTo = l;
    // The undo records have to drop the pointer before the memory goes.
    m_UndoRedo->ForgetLayer(layer);
    m_Layers->Delete(cell);
    delete layer;
}

// Takes the first step of LayerDelete for each visible layer, so all of them stay in the list,
// marked as deleted. The minimum of 0 lets the last one go as well.
void CMireloZUV::DeleteVisibleLayers() {
    if (!m_Layers) return;
    for (auto* c = m_Layers->first; c;) {
        auto* next = c->next;
        // Layers already deleted in the history stay: entries still name them.
        if (c->item->visible == 1 && c->item->deletedInHistory == 0) LayerDelete(c->item, 0);
        c = next;
    }
}

// The current layer gets a link to itself, which counts like any other. Without a current layer
// this writes null and so unlinks them all.
void CMireloZUV::LayerLinkAll() {
    if (!m_Layers) return;
    for (s_MireloLayer* l : *m_Layers) l->linkedTo = m_CurrentLayer;
}

void CMireloZUV::LayerUnlinkAll() {
    if (!m_Layers) return;
    for (s_MireloLayer* l : *m_Layers) l->linkedTo = nullptr;
}

// Takes over the raster and puts it at the end of the list as the current layer. The list must
// exist. The push comes before the snapshot, the preview and the size, which all need pixels.
void CMireloZUV::AppendMergedLayer(std::unique_ptr<CSurfaceData> raster) {
    s_MireloLayer* layer = NewLayer();
    layer->surface->GetHistory()->Push(raster.release());
    m_Layers->Append(layer);
    m_CurrentLayer = layer;
    NameWithCounter(*layer, m_LayerCounter);
    SetLayerCompositeEngine(layer, 0);
    SnapshotLayer(layer);
    MakeLayerPreview(layer);
    layer->previewRect.left = -1;
    SetDefaultPreviewRect(layer, layer->GetWidth(), layer->GetHeight());
}

// The merged raster is rendered before the project is closed, because closing frees the layers it
// is made from. If the render fails, the project stays as it was.
void CMireloZUV::LayerCollapseAll() {
    std::unique_ptr<CSurfaceData> raster;
    try {
        raster = RenderWorkingSize(0);
    } catch (int) {
        return;
    }
    if (!raster) return;
    // Leaves a new empty list for the append below and sets the layer counter to 0, so the merged
    // layer is named "Layer 1".
    ClosePrj();
    // Makes the merged layer fully opaque; the merge of the visible layers keeps the rendered
    // alpha.
    raster->SetAlpha(255);
    AppendMergedLayer(std::move(raster));
}

// Unlike LayerCollapseAll this keeps the project open: the merged layers remain in the list,
// marked as deleted, and the layer counter goes on.
void CMireloZUV::LayerCollapseVisible() {
    std::unique_ptr<CSurfaceData> raster;
    // The paper stays the document's: the merged pixels are the layers' alone.
    std::unique_ptr<CSurfaceData> paper = std::move(m_Project.paper);
    try {
        raster = RenderWorkingSize(1);
    } catch (int) {
        // Both ways out of the render put the paper back; otherwise a failed merge would lose it.
        m_Project.paper = std::move(paper);
        return;
    }
    m_Project.paper = std::move(paper);
    if (!raster || !m_Layers) return;
    // Comes after the render, which still needs these layers visible.
    DeleteVisibleLayers();
    AppendMergedLayer(std::move(raster));
}

void CMireloZUV::LayerMerge(s_MireloLayer* /*layer*/) {}
