// Layer pixel commands: rasterising the free-transform frame, flipping,
// mirroring, cutting, the canvas size, resampling and rotating one layer, and
// fixing its eraser source. Each new raster goes into the layer's pixel history.
#include <algorithm>
#include <cmath>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {

// Gives null for a missing layer, a missing surface or a surface without a raster, so the commands
// below need one test before they use the surface.
CSurfaceData* PixelsOf(s_MireloLayer* layer) { return layer && layer->surface ? layer->surface->GetData() : nullptr; }

// Takes a 64-bit difference or sum of coordinates back to int within plus or minus 1,000,000,000.
int Clamped(long long v) { return static_cast<int>(std::clamp<long long>(v, -1000000000, 1000000000)); }

}  // namespace

// Runs after the surface has changed. The callers read the size back from the layer, since a crop
// or a resize can give it a new one.
void CMireloZUV::FinishLayerPixels(s_MireloLayer* layer, int width, int height) {
    SnapshotLayer(layer);
    SetDefaultPreviewRect(layer, width, height);
}

// Works on the current layer. Without the free-transform bit, or without pixels, nothing is
// rendered and the layer just takes the raster kind.
void CMireloZUV::LayerRaster(s_MireloLayer* layer) {
    s_MireloLayer* l = m_CurrentLayer;
    if (!layer || !l) return;
    CSurfaceData* pixels = PixelsOf(l);
    if ((l->kind & kLayerTransformOn) && pixels) {
        // The renderer may move this copy; the layer's own position changes once the render has
        // succeeded.
        s_Point<int> at = l->position;
        std::unique_ptr<CSurfaceData> result;
        try {
            result = RenderTransformedLayer(*l, *pixels, &at);
        } catch (int) {
            result.reset();
        }
        // The frame names no pixel (or no memory was left): the layer stays in
        // its free transform, and an undo finds the frame as it is.
        if (!result || result->aborted) {
            l->savedFrame = {l->position, l->scaleX, l->scaleY, l->rotateCentre, l->angle};
            return;
        }
        // The raster is pushed first and the frame reset afterwards, because the pixels now hold
        // the scale and the rotation; keeping them would apply both twice.
        l->position = at;
        l->surface->GetHistory()->Push(result.release());
        // Keeps the scale and angle that were just rendered, together with the new position, so it
        // has to come before the resets below.
        l->savedFrame = {l->position, l->scaleX, l->scaleY, l->rotateCentre, l->angle};
        l->angle = 0;
        l->scaleX = l->scaleY = 1.0;
        l->suspendedFrame = {l->position, 1.0, 1.0, {0, 0}, 0.0};
        l->suspendedFlip = l->suspendedMirror = 0;
        l->flip = l->mirror = 0;
        l->corners = {};
    }
    // Replaces the whole kind, the free-transform bit included; the snapshot follows so that it
    // sees the finished state.
    l->kind = kLayerRaster;
    SnapshotLayer(l);
}

void CMireloZUV::LayerFlip() {
    s_MireloLayer* l = m_CurrentLayer;
    if (!PixelsOf(l)) return;
    l->surface->FlipVertical();
    FinishLayerPixels(l, l->GetWidth(), l->GetHeight());
}

void CMireloZUV::LayerMirror() {
    s_MireloLayer* l = m_CurrentLayer;
    if (!PixelsOf(l)) return;
    l->surface->FlipHorizontal();
    FinishLayerPixels(l, l->GetWidth(), l->GetHeight());
}

// The rectangle is in project coordinates. With the layer at x = 10 and a cut from 30 to 50, cx is
// 20 and w is 20; the layer then moves to x = 30, so the kept pixels stay where they were.
void CMireloZUV::LayerCut(s_Rect6 rect) {
    s_MireloLayer* l = m_CurrentLayer;
    // Kept to tell whether the crop put in a new raster: the two pointers are compared further
    // down, and the old raster is not read through this one.
    const CSurfaceData* before = PixelsOf(l);
    if (!before) return;
    // A rectangle given bottom-right first is the same rectangle.
    const long long left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
    const long long top = std::min(rect.top, rect.bottom), bottom = std::max(rect.top, rect.bottom);
    const int cx = Clamped(left - l->position.x), cy = Clamped(top - l->position.y);
    const int w = Clamped(right - left), h = Clamped(bottom - top);
    if (w <= 0 || h <= 0) return;
    l->surface->Crop(cx, cy, w, h, 0xFFFFFFFF, 255);
    // Only a cut that happened moves the layer.
    if (PixelsOf(l) == before) return;
    l->position.x = Clamped(static_cast<long long>(l->position.x) + cx);
    l->position.y = Clamped(static_cast<long long>(l->position.y) + cy);
    FinishLayerPixels(l, l->GetWidth(), l->GetHeight());
}

// The layer's position stays as it is; the anchor goes to the surface, which places the old pixels
// in the new canvas.
void CMireloZUV::LayerCanvasSize(int width, int height, uint8_t anchor) {
    s_MireloLayer* l = m_CurrentLayer;
    if (!PixelsOf(l)) return;
    l->surface->ResizeCanvas(width, height, 0x00FFFFFF, anchor);
    FinishLayerPixels(l, l->GetWidth(), l->GetHeight());
}

// Here kind picks the resampling method of the surface, not the kind of the layer.
void CMireloZUV::LayerResize(uint8_t kind, int width, int height) {
    s_MireloLayer* l = m_CurrentLayer;
    if (!PixelsOf(l)) return;
    l->surface->Resize(kind, width, height);
    FinishLayerPixels(l, l->GetWidth(), l->GetHeight());
}

// Turns the current layer and, if it is linked, the other linked layers that are not locked. Each
// raster is rotated by itself, and the positions are not touched here. An infinite or NaN angle
// does nothing.
void CMireloZUV::LayerRotate(uint8_t kind, float angle) {
    s_MireloLayer* l = m_CurrentLayer;
    if (!PixelsOf(l) || !std::isfinite(angle)) return;
    auto rotate = [&](s_MireloLayer* layer) {
        if (!PixelsOf(layer)) return;
        layer->surface->Rotate(kind, angle);
        FinishLayerPixels(layer, layer->GetWidth(), layer->GetHeight());
    };
    rotate(l);
    // A link counts by being non-null, whichever layer it names, so the linked layers form one
    // group.
    if (!l->linkedTo) return;
    for (s_MireloLayer* other : *m_Layers)
        if (other != l && other->locked != 1 && other->linkedTo) rotate(other);
}

void CMireloZUV::LayerFissa() { SnapshotLayer(m_CurrentLayer); }
