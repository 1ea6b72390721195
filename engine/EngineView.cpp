// The view of the document, the filter commands on the current layer and the
// histogram view.
#include <algorithm>
#include <cstring>

#include "engine/MireloZUV.h"
#include "filters/registry/CFiltri.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "surface/SurfaceHistogram.h"

namespace {

// A preview stores this in filterBrushId so that the next cache lookup misses. In int16_t the
// value wraps to 50000 - 65536 = -15536, so compare with this constant and not with the literal.
constexpr int16_t kNoFilterCached = 50000;

void FillGrey(Bitmap32& b) { std::fill(b.pixels.begin(), b.pixels.end(), static_cast<uint8_t>(128)); }

// The parameter block the options palette edits for a filter.
s_FiltriParam ParamsOf(CSurface& surface, int16_t id) {
    s_FiltriOption* option = surface.GetFiltri()->GetFilterDef(id);
    return option ? option->values : s_FiltriParam{};
}

// Compares raw bytes, so any padding counts too. Blocks that differ only there cost a new filter
// run, not a wrong result.
bool SameParams(const s_FiltriParam& a, const s_FiltriParam& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

uint64_t PixelStamp(const s_MireloLayer& layer) {
    return layer.surface ? layer.surface->GetHistory()->Changes() : 0;
}

}  // namespace

// Tells whether layer.filterBrush can replace a fresh run of the filter. FilterPrj then copies it
// into the layer, and FilterBrush skips its work. The null tests come first because the later
// conditions read through both pointers.
bool CMireloZUV::FilterCacheHolds(const s_MireloLayer& layer, int16_t id, const s_FiltriParam& params) const {
    // The whole parameter block is the key; a copy of other pixels (any change of
    // the layer's pixels or history since it was made) or of another size is stale.
    const CSurfaceData* pixels = layer.surface ? layer.surface->GetData() : nullptr;
    const CSurfaceData* copy = layer.filterBrush.get();
    return pixels && copy && layer.filterBrushId == id && SameParams(layer.filterBrushParam, params) &&
           copy->GetWidth() == pixels->GetWidth() && copy->GetHeight() == pixels->GetHeight() &&
           copy->GetBytesPerPixel() == pixels->GetBytesPerPixel() && !copy->aborted &&
           layer.filterBrushStamp == PixelStamp(layer);
}

// Gathers the brush cursor into an overlay, has RenderProject draw into m_Display, then copies
// that picture centred onto a target of bitmapSize. A smaller picture leaves a grey border and a
// larger one is cropped.
void CMireloZUV::ViewPrj(Bitmap32* target, s_Rect6* area, s_Rect6* view, s_Rect6* bitmapSize, int livePreview) {
    BrushOverlay overlay;
    static const uint8_t kRed[4] = {0, 0, 255, 255};
    static const uint8_t kGreen[4] = {0, 255, 0, 255};
    static const uint8_t kNone[4] = {0, 0, 0, 0};
    const bool cursor = m_BrushShown || m_BrushGreen || m_BrushCloneView;
    if (cursor) {
        CSurfaceData* tip = m_BrushShown ? m_TipB.get() : m_TipA.get();
        if (tip) {
            // Centres the tip on the brush point, in view coordinates. With point 10, view left 0
            // and tip width 32, px is 10 - 16 = -6; the clipping below makes rx 6, rw 26 and px 0.
            int px = m_BrushPoint.x - view->left - tip->GetWidth() / 2;
            int py = m_BrushPoint.y - view->top - tip->GetHeight() / 2;
            int rx = 0, ry = 0, rw = tip->GetWidth(), rh = tip->GetHeight();
            if (px < 0) {
                rx -= px;
                rw += px;
                px = 0;
            }
            if (py < 0) {
                ry -= py;
                rh += py;
                py = 0;
            }
            // A tip wholly outside the view leaves rw or rh at zero or below, which the rectangle
            // below turns into an empty size.
            rw = std::min(rw, view->width - px);
            rh = std::min(rh, view->height - py);
            overlay.tip = tip;
            overlay.tipRect = {rx, ry, rx + std::max(rw, 0), ry + std::max(rh, 0), std::max(rw, 0), std::max(rh, 0)};
            overlay.tipPoint = {px, py};
        }
        overlay.tint = m_BrushGreen ? kGreen : (m_BrushRed ? kRed : kNone);
        if (m_BrushCloneView && m_Project.cloneSource && m_Project.cloneSource->surface) {
            overlay.cloneSource = m_Project.cloneSource->surface->GetData();
            overlay.cloneOffset = m_CloneOffset;
        }
    }
    if (!target || !view || view->width <= 0 || view->height <= 0) return;
    const bool fast = m_Options.viewFast != 0;
    const int dw = fast ? area->width / 2 : area->width;
    const int dh = fast ? area->height / 2 : area->height;
    m_ViewRect1 = *area;
    m_ViewRect2 = *view;
    if (dw <= 0 || dh <= 0) return;
    RenderProject(0, m_Display, dw, dh, *view, cursor ? &overlay : nullptr, livePreview, 1);
    if (!m_Display) return;

    const int bw = std::max(bitmapSize->width, 0), bh = std::max(bitmapSize->height, 0);
    target->Resize(bw, bh);
    FillGrey(*target);  // 0x808080 and grey bytes 128 are the same picture
    // Fast mode renders at half size. With driver2D at 0 each pixel becomes a 2 by 2 block: an
    // area 101 wide gives dw 50 and fills 100 columns.
    const int scale = (fast && m_Options.driver2D == 0) ? 2 : 1;
    // Negative when the picture exceeds the target: 300 columns for a picture of 400 give left
    // -50, and the loops skip what falls outside.
    const int left = (bw - scale * dw) / 2, top = (bh - scale * dh) / 2;
    for (int y = 0; y < dh * scale; ++y) {
        const int ty = top + y;
        if (ty < 0 || ty >= bh) continue;
        const uint8_t* row = m_Display->RowPtr(y / scale);
        uint8_t* out = target->Row(ty);
        for (int x = 0; x < dw * scale; ++x) {
            const int tx = left + x;
            if (tx < 0 || tx >= bw) continue;
            std::memcpy(out + 4 * tx, row + 4 * (x / scale), 4);
        }
    }
}

int CMireloZUV::FilterPrj(int16_t id) {
    s_MireloLayer* layer = m_CurrentLayer;
    if (!layer || !layer->surface || !layer->surface->GetData()) return 1;
    s_FiltriParam params = ParamsOf(*layer->surface, id);
    if (FilterCacheHolds(*layer, id, params)) {
        s_FiltriParam none{};
        CSurfaceData* before = layer->surface->GetData();
        // Filter 0 serves to open a new history entry, whose pixels the cached result then
        // overwrites. Copying into the present data instead would alter the state that undo
        // returns to.
        layer->surface->ApplyFilter(0, &none, nullptr, nullptr, 1, 1);
        // Only a new entry receives the cached result; a cancelled copy pushed none.
        if (CSurfaceData* pushed = layer->surface->GetData(); pushed && pushed != before)
            pushed->CopyPixels(layer->filterBrush.get());
        return 1;
    }
    layer->surface->ApplyFilter(id, &params, nullptr, m_FilterColour, 1, 1);
    return 1;
}

// Runs the filter from the layer's pixels into a separate copy and keeps that with its key for
// FilterPrj. Returns 39 when the run was cancelled, otherwise 1, also when there is nothing to
// filter.
int CMireloZUV::FilterBrush(int16_t id) {
    s_MireloLayer* layer = m_CurrentLayer;
    if (!layer || !layer->surface || !layer->surface->GetData()) return 1;
    s_FiltriParam params = ParamsOf(*layer->surface, id);
    if (FilterCacheHolds(*layer, id, params)) return 1;
    CSurfaceData* pixels = layer->surface->GetData();
    auto copy = std::make_unique<CSurfaceData>(pixels->GetWidth(), pixels->GetHeight(), pixels->GetBytesPerPixel());
    CSurfaceData* src = pixels;
    CSurfaceData* dst = copy.get();
    layer->surface->GetFiltri()->Apply(id, src, dst, &params, 1);
    const bool cancelled = copy->aborted != 0;
    layer->filterBrush = std::move(copy);
    layer->filterBrushId = id;
    layer->filterBrushParam = params;
    // The stamp must be renewed with the copy, its id and its parameters, or the lookup would
    // judge the new copy by an old key.
    layer->filterBrushStamp = PixelStamp(*layer);
    // A cancelled copy is kept for the view but never taken as current.
    return cancelled ? 39 : 1;
}

// Mode 0 filters the layer's preview rectangle and returns a picture; mode 1 filters the whole
// layer, feeds the histogram and refills the cache. In mode 0 a missing output or a cancelled run
// gives 0.
int CMireloZUV::FilterPrjPreview(int16_t id, Bitmap32* target, int mode) {
    s_MireloLayer* layer = m_CurrentLayer;
    if (!layer || !layer->surface || !layer->surface->GetData()) return 0;
    CSurface& surface = *layer->surface;
    CSurfaceData* pixels = surface.GetData();
    const s_Rect6 saved = layer->previewRect;
    s_Rect6 rect = layer->previewRect;
    const s_Rect6 whole{0, 0, pixels->GetWidth(), pixels->GetHeight(), pixels->GetWidth(), pixels->GetHeight()};
    Bitmap32 working;
    s_FiltriParam params = ParamsOf(surface, id);
    if (mode == 0) {
        working.Resize(rect.width, rect.height);
        layer->filterBrushId = kNoFilterCached;
        layer->filterBrushParam = params;
        // A layer smaller than the rectangle in either direction is filtered whole: 300 by 200
        // pixels with a 400 by 100 rectangle take this path. The bitmap keeps the size set above.
        if (pixels->GetWidth() < rect.right - rect.left || pixels->GetHeight() < rect.bottom - rect.top) rect = whole;
    } else {
        rect = whole;
    }
    surface.GetFiltri()->SetRect(rect.left, rect.top, rect.right, rect.bottom, rect.width, rect.height);
    m_FilterColour = nullptr;
    CSurfaceData* output = nullptr;
    surface.ApplyFilterInRect(id, &params, nullptr, nullptr, &output, 1, 0);
    std::unique_ptr<CSurfaceData> owned(output);
    int result = 1;
    if (owned) {
        if (mode == 1) {
            CSurfaceData* slot = owned.get();
            surface.GetHistogram()->Compute(&slot);
            auto copy = std::make_unique<CSurfaceData>(pixels->GetWidth(), pixels->GetHeight(), pixels->GetBytesPerPixel());
            copy->CopyFrom(owned.get());
            copy->aborted = owned->aborted;
            layer->filterBrush = std::move(copy);
            layer->filterBrushId = id;
            layer->filterBrushParam = params;
            layer->filterBrushStamp = PixelStamp(*layer);
        } else {
            CSurfaceData* slot = owned.get();
            SurfaceToBitmapWhite(&slot, rect.left, rect.top, rect.right, rect.bottom, 0, 0, &working);
            // The target receives the picture even after a cancelled run; the result 0 tells the
            // caller.
            if (target) *target = working;
            if (owned->aborted) result = 0;
        }
    } else if (mode == 0) {
        result = 0;
    }
    layer->previewRect = saved;
    return result;
}

// Draws the current layer's histogram into a bitmap whose pointer is kept. A later call with a
// null image redraws into that same bitmap, so it must stay alive between calls.
int CMireloZUV::RefreshPreview(Bitmap32* image, int width, int height, int /*flag*/) {
    if (image) {
        m_HistogramView = image;
        m_HistogramWidth = width;
        m_HistogramHeight = height;
    }
    if (!m_HistogramView) return 1;
    const int w = std::max(m_HistogramWidth, 0), h = std::max(m_HistogramHeight, 0);
    Bitmap32 picture(w, h);
    FillGrey(picture);
    // Centres the 256 columns. A width of 200 gives x0 = -28, so only values 28 to 227 are drawn.
    const int x0 = (w - 256) / 2;
    CSurfaceData* pixels = m_CurrentLayer && m_CurrentLayer->surface ? m_CurrentLayer->surface->GetData() : nullptr;
    if (pixels && h > 0) {
        CSurfaceHistogram* histogram = m_CurrentLayer->surface->GetHistogram();
        CSurfaceData* slot = pixels;
        histogram->ComputeScaled(&slot, h - 1);
        int32_t *red = nullptr, *green = nullptr, *blue = nullptr;
        histogram->Channels(&red, &green, &blue);
        for (int v = 0; red && green && blue && v < 256; ++v) {
            // The tallest channel sets the column's height, and each channel is lit up to its own
            // value. Red 3, green 5 and blue 0 give yellow for i = 1 to 3 and green for i = 4.
            const int n = std::max({red[v], green[v], blue[v]});
            const int x = x0 + v;
            if (x < 0 || x >= w) continue;
            for (int i = 0; i < n; ++i) {
                const int y = h - i;
                if (y < 0 || y >= h) continue;
                uint8_t* p = picture.Pixel(x, y);
                p[2] = red[v] >= i ? 255 : 0;
                p[1] = green[v] >= i ? 255 : 0;
                p[0] = blue[v] >= i ? 255 : 0;
            }
        }
    }
    *m_HistogramView = picture;
    return 1;
}
