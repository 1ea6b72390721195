// Layer operations: insert, pixel replacement, moves, opacity, blend mode and
// the choice of the current layer after one disappears from view.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/BlendKernels.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormatResult.h"
#include "surface/Surface.h"

namespace {

// Hands over the four load options that LayerInsert and LayerChangeData share; the other fields
// keep their defaults.
s_RAWOption RawOptions(const s_MireloOptions& o) {
    s_RAWOption raw;
    raw.channelOrder = o.load.channelOrder;
    raw.interpolate = o.load.interpolate;
    raw.pixelCorrection = o.load.pixelCorrection;
    raw.whiteBalance = o.load.whiteBalance;
    return raw;
}

// Cuts towards zero, so 2.9 gives 2 and -2.9 gives -2. The limits keep the conversion to int
// defined for huge values.
int Trunc(long double v) {
    // NaN is the one value that differs from itself; it gives 0.
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp<long double>(v, -1e9L, 1e9L));
}

// Copies the w x h block of src at (sx, sy) to dst at (dx, dy), clipped to both.
void CopyBlock(const CSurfaceData& src, int sx, int sy, CSurfaceData& dst, int dx, int dy, int w, int h) {
    // A negative start moves the other side along and shortens the block: sx = -3 with w = 10
    // becomes sx = 0, w = 7, and dx grows by 3.
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    // After the start corners are valid, the far edges are cut to the smaller of the two rasters;
    // nothing left means nothing to copy.
    w = std::min({w, src.GetWidth() - sx, dst.GetWidth() - dx});
    h = std::min({h, src.GetHeight() - sy, dst.GetHeight() - dy});
    if (w <= 0 || h <= 0) return;
    // Goes row by row because a block is narrower than its rasters in general. Both rasters must
    // have four bytes per pixel.
    for (int y = 0; y < h; ++y)
        std::copy_n(src.PixelPtr(sx, sy + y), 4 * static_cast<size_t>(w), dst.PixelPtr(dx, dy + y));
}

}  // namespace

// Gives the factor for bringing large images down, by their size in units of 1,048,576 pixels,
// rounded down. An image of 4000 x 3000 counts as 11 and gets 1 - 7 * 0.025 = 0.825. LayerInsert
// and NuovoPrjFromFile both use it, so that a project made from a file fits its layer.
float CMireloZUV::PhotoShrinkFactor(int width, int height) {
    const long long m = (static_cast<long long>(std::max(width, 0)) * std::max(height, 0)) >> 20;
    if (m <= 3) return 1.0f;
    // Falls from 1.0 at 4 to 0.825 at 11; the next range goes on from 0.8 at 12 to 0.62 at 21, and
    // larger images are halved.
    if (m <= 11) return static_cast<float>(1 - static_cast<double>(m - 4) * 0.2 * 0.125);
    if (m <= 21) return static_cast<float>(0.8 - static_cast<double>(m - 12) * 0.2 * 0.1);
    return 0.5f;
}

// The caller owns the result until it is put into the list. The surface exists but has no raster
// yet, so one must be pushed before the layer is used.
s_MireloLayer* CMireloZUV::NewLayer() const {
    auto* layer = new s_MireloLayer;
    layer->surface = std::make_unique<CSurface>(4);
    layer->dpi = m_Project.workDpi;
    return layer;
}

void CMireloZUV::LayerUpdate(int /*a*/, int /*b*/) { MakeLayerPreview(m_CurrentLayer); }

// Adds an empty layer for a null path, otherwise one from the image file. Returns 1, or a status
// of the file formats on failure. The layer is not listed until its pixels exist, so a failure
// changes neither the list, the current layer nor the counter.
int CMireloZUV::LayerInsert(const char* path) {
    std::unique_ptr<s_MireloLayer> layer(NewLayer());
    CSurface& surface = *layer->surface;
    if (!path) {
        // A project without a working size still gives a raster of 1 x 1.
        const int w = std::max(m_Project.workWidth, 1), h = std::max(m_Project.workHeight, 1);
        CSurfaceData* raster = nullptr;
        try {
            raster = new CSurfaceData(w, h, 4);
        } catch (int) {
            return fmt::kNoMemory;
        }
        // White with alpha 0: the new layer is fully transparent.
        raster->Fill(255, 255, 255, 0);
        surface.GetHistory()->Push(raster);
    } else {
        const s_RAWOption raw = RawOptions(m_Options);
        const int status = surface.LoadFile(path, nullptr, &raw);
        // A layer that could not be read is not kept: every listed layer has pixels.
        if (status != 1) return status;
        if (!surface.GetData()) return fmt::kReadFailed;
        const int W = surface.GetData()->GetWidth(), H = surface.GetData()->GetHeight();
        const float f = PhotoShrinkFactor(W, H);
        if (f < 1.0f) {
            surface.Resize(CSurfaceResize::kBilinear, Trunc(static_cast<long double>(W) * f),
                           Trunc(static_cast<long double>(H) * f));
            // Drops the full-size raster, so its memory is free and an undo cannot bring it back.
            surface.GetHistory()->DiscardOlder();
        }
    }
    s_MireloLayer* added = layer.release();
    // The new layer goes right after the current one, or to the end if there is none in the list.
    auto* at = m_CurrentLayer ? m_Layers->CellOf(m_CurrentLayer) : nullptr;
    if (at)
        m_Layers->InsertAfter(at, added);
    else
        m_Layers->Append(added);
    m_CurrentLayer = added;

    ++m_LayerCounter;
    char name[32];
    std::snprintf(name, sizeof name, "Layer %d", m_LayerCounter);
    added->name = name;
    SnapshotLayer(added);
    SetLayerCompositeEngine(added, added->blendMode);
    MakeLayerPreview(nullptr);
    added->previewRect.left = -1;
    SetDefaultPreviewRect(added, added->GetWidth(), added->GetHeight());
    return 1;
}

// Replaces the current layer's pixels with those of an image file; data is its path. Returns 0 if
// the layer has no pixels. A file that cannot be read leaves the layer's pixels as they were, and
// the result is still 1.
int CMireloZUV::LayerChangeData(void* data, int fill, int keepSize) {
    s_MireloLayer* layer = m_CurrentLayer;
    CSurfaceData* current = layer && layer->surface ? layer->surface->GetData() : nullptr;
    if (!current) return 0;
    const char* path = static_cast<const char*>(data);
    CSurface loaded(4);
    const s_RAWOption raw = RawOptions(m_Options);
    if (path && loaded.LoadFile(path, nullptr, &raw) == 1 && loaded.GetData()) {
        const int cw = current->GetWidth(), ch = current->GetHeight();
        const int nw = loaded.GetData()->GetWidth(), nh = loaded.GetData()->GetHeight();
        // Scales from the file's own size. The raster it returns belongs to the local surface and
        // ends with it.
        auto resize = [&](float s) {
            loaded.Resize(CSurfaceResize::kBilinear, Trunc(static_cast<long double>(nw) * s),
                          Trunc(static_cast<long double>(nh) * s));
            return loaded.GetData();
        };
        CSurfaceData* result = nullptr;
        try {
            if (keepSize == 1) {
                // Brings the image from the project's resolution to the working one: at 300 dpi
                // and a working 150 dpi, 2000 pixels become 1000.
                const float s = m_Project.dpi > 0 ? static_cast<float>(m_Project.workDpi) / static_cast<float>(m_Project.dpi)
                                                  : 1.0f;
                const CSurfaceData* image = resize(s);
                // A clone is needed because the scaled raster is freed with the local surface,
                // while the result goes into the layer's history.
                result = image->Clone();
                const int tw = result->GetWidth(), th = result->GetHeight();
                if (layer->kind & kLayerTransformOn) {
                    // The larger ratio lets the new image cover the old frame. For an old raster
                    // of 400 x 300 and a new one of 200 x 100, k is the larger of 2 and 3, so at
                    // scale 1 the frame becomes 600 x 300.
                    const float k = std::max(static_cast<float>(cw) / static_cast<float>(tw),
                                             static_cast<float>(ch) / static_cast<float>(th));
                    // The old scales are kept because the centring below needs the old and the new
                    // frame size.
                    const double ox = layer->scaleX, oy = layer->scaleY;
                    layer->scaleX *= k;
                    layer->scaleY *= k;
                    // Half the difference in size, along the frame's own axes: (400 - 600) * 0.5 =
                    // -100 in the example above.
                    const int dx = Trunc((cw * ox - tw * layer->scaleX) * 0.5);
                    const int dy = Trunc((ch * oy - th * layer->scaleY) * 0.5);
                    // The offset is turned by the layer's angle, from degrees to radians, so that
                    // it follows the rotated frame. At 90 degrees an offset of (-100, 0) moves the
                    // layer by (0, -100).
                    const long double a = layer->angle * 3.14159265358979323846L / 180;
                    layer->position.x += Trunc(dx * std::cos(a) - dy * std::sin(a));
                    layer->position.y += Trunc(dx * std::sin(a) + dy * std::cos(a));
                } else {
                    // Without a transform the new image is centred on the old one: 400 wide before
                    // and 200 now moves it right by 100.
                    layer->position.x += (cw - tw) / 2;
                    layer->position.y += (ch - th) / 2;
                }
            } else {
                // The raster keeps the old size here, so position and scale need no change. For a
                // 200 x 100 image in a 400 x 300 layer the ratios are 2 and 3: filling scales to
                // 600 x 300 and cuts 100 columns at each side; fitting gives 400 x 200 with 50
                // transparent rows above and below.
                const float rx = static_cast<float>(cw) / static_cast<float>(nw);
                const float ry = static_cast<float>(ch) / static_cast<float>(nh);
                const CSurfaceData* image = resize(fill == 1 ? std::max(rx, ry) : std::min(rx, ry));
                const int tw = image->GetWidth(), th = image->GetHeight();
                result = new CSurfaceData(cw, ch, 4);  // all channels 0
                if (fill == 1)
                    CopyBlock(*image, (tw - cw) / 2, (th - ch) / 2, *result, 0, 0, cw, ch);
                else
                    CopyBlock(*image, 0, 0, *result, (cw - tw) / 2, (ch - th) / 2, tw, th);
            }
        } catch (int) {
            delete result;
            result = nullptr;
        }
        layer->surface->GetHistory()->Push(result);
    }
    MakeLayerPreview(nullptr);
    return 1;
}

// Moves the current layer, snaps it to the guides if that is on, and gives the other linked layers
// the same move.
void CMireloZUV::LayerPan(int dx, int dy) {
    s_MireloLayer* layer = m_CurrentLayer;
    if (!layer) return;
    const s_Point<int> start = layer->position;
    s_Point<int>& p = layer->position;
    // Added in 64 bits and then limited, so a large step cannot overflow the coordinate.
    p.x = static_cast<int>(std::clamp<long long>(static_cast<long long>(p.x) + dx, -1000000000, 1000000000));
    p.y = static_cast<int>(std::clamp<long long>(static_cast<long long>(p.y) + dy, -1000000000, 1000000000));
    if (m_Options.guidesSnap != 0 && layer->surface && layer->surface->GetData()) {
        const int W = layer->GetWidth(), H = layer->GetHeight();
        // The corners are tried in turn: top left, top right, bottom right, bottom left. Each
        // starts from the position the one before left, and the size is taken off again to get
        // back to the top left. With W = 100 and x = 203, a right edge snapped from 303 to 300
        // gives x = 200.
        s_Point<int> s = SnapToGuides(p.x, p.y);
        p = s;
        s = SnapToGuides(p.x + W, p.y);
        p = {s.x - W, s.y};
        s = SnapToGuides(p.x + W, p.y + H);
        p = {s.x - W, s.y - H};
        s = SnapToGuides(p.x, p.y + H);
        p = {s.x, s.y - H};
    }
    // The move really made, after limits and snapping, and not dx and dy; linked layers thus keep
    // their distance to this one.
    const int mx = p.x - start.x, my = p.y - start.y;
    if (!layer->linkedTo) return;
    for (s_MireloLayer* other : *m_Layers) {
        if (other == layer || other->locked == 1 || !other->linkedTo) continue;
        other->position.x += mx;
        other->position.y += my;
    }
}

// Sets the position directly: no snapping, and linked layers stay where they are.
void CMireloZUV::SetLayerPos(s_Point<int> position) {
    if (m_CurrentLayer) m_CurrentLayer->position = position;
}

s_Point<int> CMireloZUV::GetLayerPos() { return m_CurrentLayer ? m_CurrentLayer->position : s_Point<int>{}; }

// Computes the rectangle anew at each call and returns a pointer into the layer, so it lasts as
// long as the layer and the next call overwrites it. The scale counts, the angle does not.
s_Rect6* CMireloZUV::GetLayerRect() {
    s_MireloLayer* layer = m_CurrentLayer;
    if (!layer) return nullptr;
    const CSurfaceData* pixels = layer->surface ? layer->surface->GetData() : nullptr;
    const int W = pixels ? pixels->GetWidth() : 0, H = pixels ? pixels->GetHeight() : 0;
    s_Rect6& r = layer->rect;
    r.left = layer->position.x;
    r.top = layer->position.y;
    // Cut to whole pixels: 101 pixels at a scale of 0.5 give 50. Without pixels the size is 0.
    r.width = Trunc(static_cast<long double>(W) * layer->scaleX);
    r.height = Trunc(static_cast<long double>(H) * layer->scaleY);
    r.right = r.left + r.width;
    r.bottom = r.top + r.height;
    return &r;
}

void CMireloZUV::LayerOpacity(int opacity) {
    if (m_CurrentLayer) m_CurrentLayer->opacity = opacity;
}

int CMireloZUV::GetLayerOpacity() { return m_CurrentLayer ? m_CurrentLayer->opacity : 0; }

// Keeps the mode and its kernel in step, so a change of mode should go through here. A null layer
// stands for the current one.
void CMireloZUV::SetLayerCompositeEngine(s_MireloLayer* layer, uint8_t mode) {
    if (!layer) layer = m_CurrentLayer;
    if (!layer) return;
    layer->blendMode = mode;
    // Entry 0 serves modes outside the table's range; mode m sits at entry 1 + m, so mode 0 uses
    // entry 1.
    layer->blendKernel = BlendTable[0].kernel;
    if (mode < blend::kModeCount) layer->blendKernel = BlendTable[1 + mode].kernel;
}

// Picks a neighbour of the layer, not the layer itself: the nearest one before it that is not
// deleted in the history, then the nearest after it. Hidden layers qualify too. With none left,
// there is no current layer.
void CMireloZUV::SetCurrentLayerFromUndo(s_MireloLayer* layer) {
    m_CurrentLayer = nullptr;
    if (!m_Layers || !m_Layers->first) return;
    auto* cell = m_Layers->CellOf(layer);
    if (!cell) cell = m_Layers->first;
    for (auto* c = cell->prev; c; c = c->prev)
        if (c->item->deletedInHistory == 0) {
            m_CurrentLayer = c->item;
            return;
        }
    for (auto* c = cell->next; c; c = c->next)
        if (c->item->deletedInHistory == 0) {
            m_CurrentLayer = c->item;
            return;
        }
}

// Looks only at the layers before the given one, nearest first, for one with a raster of four
// bytes per pixel. Null stands for the current layer. A layer that is not listed falls back to the
// first cell, which has none before it, so the result is null.
s_MireloLayer* CMireloZUV::FindDrawableLayer(s_MireloLayer* layer) {
    if (!layer) layer = m_CurrentLayer;
    if (!m_Layers) return nullptr;
    auto* cell = m_Layers->CellOf(layer);
    if (!cell) cell = m_Layers->first;
    if (!cell) return nullptr;
    for (auto* c = cell->prev; c; c = c->prev) {
        const s_MireloLayer* l = c->item;
        const CSurfaceData* pixels = l->surface ? l->surface->GetData() : nullptr;
        if (l->deletedInHistory == 0 && pixels && pixels->GetBytesPerPixel() == 4) return c->item;
    }
    return nullptr;
}
