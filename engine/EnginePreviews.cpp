// Layer previews, the eraser source copy and the filter preview rectangle.
#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/core/SurfaceResize.h"
#include "surface/BlendModes.h"
#include "surface/Surface.h"

namespace {

// Longest side, in pixels, of the bitmap that MakeLayerPreview builds.
constexpr int kPreviewBox = 48;

// A null layer stands for the current one, so the result is null only when both are.
s_MireloLayer* OrCurrent(s_MireloLayer* layer, s_MireloLayer* current) { return layer ? layer : current; }

// A non-null result also proves that layer and layer->surface are set, so callers test this one
// pointer before they touch either.
CSurfaceData* PixelsOf(const s_MireloLayer* layer) {
    return layer && layer->surface ? layer->surface->GetData() : nullptr;
}

// Copies the region [left, right) x [top, bottom) of the source into the
// bitmap, first filled with fill (B, G, R); with blend, each pixel is laid over
// the fill colour by its alpha.
void RegionToBitmap(const CSurfaceData* src, int left, int top, int right, int bottom, Bitmap32* target,
                    const uint8_t* fill, bool blendOverFill) {
    if (!target) return;
    // The whole target is filled before the source is checked, so a missing source, or one without
    // 4 bytes per pixel, leaves a plain opaque bitmap in the fill colour.
    for (int y = 0; y < target->height; ++y) {
        uint8_t* p = target->Row(y);
        for (int x = 0; x < target->width; ++x, p += 4) {
            p[0] = fill[0];
            p[1] = fill[1];
            p[2] = fill[2];
            p[3] = 255;
        }
    }
    if (!src || src->GetBytesPerPixel() != 4) return;
    int w = std::min(right - left, target->width);
    int h = std::min(bottom - top, target->height);
    // Only what lies inside the source is read.
    const int skipX = std::max(0, -left), skipY = std::max(0, -top);
    // Here w and h are end positions in the target, not counts. With a source 100 wide, left =
    // -10, right = 50 and a target 60 wide, skipX is 10 and w stays min(60, 110) = 60, so target
    // columns 10 to 59 receive source columns 0 to 49.
    w = std::min(w, src->GetWidth() - left);
    h = std::min(h, src->GetHeight() - top);
    for (int i = skipY; i < h; ++i) {
        const uint8_t* s = src->PixelPtr(left + skipX, top + i);
        uint8_t* d = target->Pixel(skipX, i);
        if (!blendOverFill) {
            // When the region lies wholly to the left of the source, w - skipX is negative: left =
            // -10 and right = -5 give 5 - 10. Without the test, the cast to size_t would turn that
            // into a huge copy.
            if (w > skipX) std::memcpy(d, s, 4 * static_cast<size_t>(w - skipX));
            continue;
        }
        for (int x = skipX; x < w; ++x, s += 4, d += 4) {
            // The fill's share of the mix is 0 for an opaque pixel and 255 for a fully transparent
            // one. The source alpha is still stored in the target, beside the already mixed
            // colour.
            const int g = 255 - s[3];
            for (int c = 0; c < 3; ++c) d[c] = blend::Mix(s[c], fill[c], g);
            d[3] = s[3];
        }
    }
}

}  // namespace

// White shows only where the source does not reach; inside it the four bytes of each pixel are
// copied unchanged, alpha included. The two unnamed arguments are ignored.
void CMireloZUV::SurfaceToBitmapWhite(CSurfaceData* const* source, int left, int top, int right, int bottom, int,
                                      int, Bitmap32* target) {
    static constexpr uint8_t kWhite[3] = {255, 255, 255};
    RegionToBitmap(source ? *source : nullptr, left, top, right, bottom, target, kWhite, false);
}

// Unlike SurfaceToBitmapWhite, this mixes each pixel with the background, which is read as three
// bytes in B, G, R order. A null background means white.
void CMireloZUV::SurfaceToBitmap(CSurfaceData* const* source, int left, int top, int right, int bottom, int, int,
                                 Bitmap32* target, const uint8_t* background) {
    static constexpr uint8_t kWhite[3] = {255, 255, 255};
    RegionToBitmap(source ? *source : nullptr, left, top, right, bottom, target, background ? background : kWhite,
                   true);
}

// Scales the layer's pixels to fit the preview box with their proportions kept, then lays them
// over white. A layer without 4-byte pixels keeps the preview it had.
void CMireloZUV::MakeLayerPreview(s_MireloLayer* layer) {
    layer = OrCurrent(layer, m_CurrentLayer);
    CSurfaceData* pixels = PixelsOf(layer);
    if (!pixels || pixels->GetBytesPerPixel() != 4) return;
    const int W = std::max(pixels->GetWidth(), 1), H = std::max(pixels->GetHeight(), 1);
    // The smaller ratio wins so that both sides fit: 192 x 96 gives 0.25 and a 48 x 24 preview.
    // Layers smaller than the box are enlarged, and a very thin one such as 6144 x 64 would get
    // height 0, hence the minimum of 1.
    const float s = std::min(static_cast<float>(kPreviewBox) / static_cast<float>(W),
                             static_cast<float>(kPreviewBox) / static_cast<float>(H));
    const int w = std::max(static_cast<int>(static_cast<long double>(W) * s), 1);
    const int h = std::max(static_cast<int>(static_cast<long double>(H) * s), 1);
    std::unique_ptr<CSurfaceData> small(m_Resize->Resize(CSurfaceResize::kNearest, &pixels, w, h));
    if (!small) return;
    layer->preview = std::make_unique<Bitmap32>(w, h);
    static constexpr uint8_t kWhite[3] = {255, 255, 255};
    CSurfaceData* slot = small.get();
    SurfaceToBitmap(&slot, 0, 0, w, h, 0, 0, layer->preview.get(), kWhite);
}

void CMireloZUV::RebuildPreviews() {
    if (!m_Layers) return;
    for (s_MireloLayer* layer : *m_Layers) MakeLayerPreview(layer);
}

// Passes each layer's stored blendMode back through SetLayerCompositeEngine.
void CMireloZUV::ReapplyCompositeEngines() {
    if (!m_Layers) return;
    for (s_MireloLayer* layer : *m_Layers) SetLayerCompositeEngine(layer, layer->blendMode);
}

void CMireloZUV::SnapshotLayer(s_MireloLayer* layer) {
    layer = OrCurrent(layer, m_CurrentLayer);
    CSurfaceData* pixels = PixelsOf(layer);
    if (!pixels) return;
    // The old copy is freed before the new one is allocated, so the two never take up memory
    // together.
    layer->eraserSource.reset();
    auto copy = std::make_unique<CSurfaceData>(pixels->GetWidth(), pixels->GetHeight(), 4);
    copy->CopyFrom(pixels);
    layer->eraserSource = std::move(copy);
}

// Gives the layer a default filter preview rectangle, unless it already has one lying strictly
// inside its pixels. A rectangle that touches an edge, or one still all zero, is replaced.
void CMireloZUV::SetDefaultPreviewRect(s_MireloLayer* layer, int width, int height) {
    layer = OrCurrent(layer, m_CurrentLayer);
    CSurfaceData* pixels = PixelsOf(layer);
    if (!pixels) return;
    const int W = pixels->GetWidth(), H = pixels->GetHeight();
    s_Rect6& r = layer->previewRect;
    if (r.left > 0 && r.top > 0 && r.right < W && r.bottom < H) return;
    // The longer side starts at a sixth of the layer and the other follows at 4:3, never below 160
    // x 120. A 1200 x 600 layer gives 200 x 100, then 200 x 150; a 600 x 1200 layer gives 100 x
    // 200, then 266 x 200.
    int w = W / 6, h = H / 6;
    if (w >= h) {
        w = std::max(w, 160);
        h = w * 3 / 4;
    } else {
        h = std::max(h, 120);
        w = h * 4 / 3;
    }
    r.left = (width - w) / 2;
    r.top = (height - h) / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
    r.width = w;
    r.height = h;
    // Centred on the layer: moved into document coordinates for SetPreviewRect.
    const int x = layer->position.x, y = layer->position.y;
    // SetPreviewRect subtracts the position again, moves the rectangle off the layer's edges and
    // passes it to the filters, so the values stored through r above are only provisional.
    SetPreviewRect(layer, r.left + x, r.top + y, r.right + x, r.bottom + y);
}

// Takes document coordinates and stores layer coordinates. A rectangle that crosses an edge is
// shifted, not cropped, so its size is kept; one no larger than the layer ends up wholly inside
// it.
void CMireloZUV::SetPreviewRect(s_MireloLayer* layer, int left, int top, int right, int bottom) {
    layer = OrCurrent(layer, m_CurrentLayer);
    CSurfaceData* pixels = PixelsOf(layer);
    if (!pixels) return;
    const int W = pixels->GetWidth(), H = pixels->GetHeight();
    int l = left - layer->position.x, r = right - layer->position.x;
    // For example, l = -20 and r = 140 become 0 and 160.
    if (l < 0) {
        r -= l;
        l = 0;
    }
    int t = top - layer->position.y, b = bottom - layer->position.y;
    if (t < 0) {
        b = bottom - top;
        t = 0;
    }
    // With W = 500, l = 400 and r = 560 become 340 and 500.
    if (r > W) {
        l += W - r;
        r = W;
    }
    if (b > H) {
        t += H - b;
        b = H;
    }
    layer->previewRect = {l, t, r, b, r - l, b - t};
    if (CFiltri* filtri = layer->surface->GetFiltri()) filtri->SetRect(l, t, r, b, r - l, b - t);
}

// Returns left, top, right and bottom in document coordinates, then width and height. The array is
// static: the caller must not free it, and the next call overwrites it.
int* CMireloZUV::GetPreviewPos() {
    static int cell[6] = {0, 0, 0, 0, 0, 0};
    if (!m_CurrentLayer) return nullptr;
    const s_Rect6& r = m_CurrentLayer->previewRect;
    const s_Point<int> at = m_CurrentLayer->position;
    cell[0] = r.left + at.x;
    cell[1] = r.top + at.y;
    cell[2] = r.right + at.x;
    cell[3] = r.bottom + at.y;
    cell[4] = r.width;
    cell[5] = r.height;
    return cell;
}

s_FiltriOption* CMireloZUV::GetFilterOption(int16_t id) {
    if (!m_CurrentLayer || !m_CurrentLayer->surface || !m_CurrentLayer->surface->GetFiltri()) return nullptr;
    return m_CurrentLayer->surface->GetFiltri()->GetFilterDef(id);
}
