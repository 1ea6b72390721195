// Alpha mask and memory release. Each mask command edits a copy of the current
// layer's pixels and hands it to the layer's pixel history as a new entry, so
// one undo takes back exactly that command.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"
#include "filters/image/BlurFilters.h"
#include "imaging/core/ProgressBar.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {

// The layer's current pixels when it has 4-byte pixels to mask, else null.
CSurfaceData* MaskablePixels(s_MireloLayer* layer) {
    if (!layer || !layer->surface) return nullptr;
    CSurfaceData* pixels = layer->surface->GetData();
    if (!pixels || pixels->GetBytesPerPixel() != 4 || pixels->GetWidth() <= 0 || pixels->GetHeight() <= 0)
        return nullptr;
    return pixels;
}

// Runs edit on a copy of the current pixels; when it answers true the copy is
// the layer's new pixel entry and the draw tool works on it.
template <class Edit>
void PushEdited(s_MireloLayer* layer, Edit edit) {
    const CSurfaceData* pixels = MaskablePixels(layer);
    if (!pixels) return;
    std::unique_ptr<CSurfaceData> copy(pixels->Clone());
    if (!edit(*copy)) return;
    layer->surface->GetHistory()->Push(copy.release());
    layer->surface->GetDraw()->BeginDraw(0);
}

// f(alpha, map value) over every pixel of the pixels and the 1-byte map.
template <class F>
void CombineAlpha(CSurfaceData& pixels, const CSurfaceData& map, F f) {
    const int w = pixels.GetWidth();
    for (int y = 0; y < pixels.GetHeight(); ++y) {
        uint8_t* p = pixels.RowPtr(y);
        const uint8_t* m = map.RowPtr(y);
        for (int x = 0; x < w; ++x) p[4 * x + 3] = f(p[4 * x + 3], m[x]);
    }
}

void AlphaToMap(const CSurfaceData& pixels, CSurfaceData& map) {
    const int w = pixels.GetWidth();
    for (int y = 0; y < pixels.GetHeight(); ++y) {
        const uint8_t* p = pixels.RowPtr(y);
        uint8_t* m = map.RowPtr(y);
        for (int x = 0; x < w; ++x) m[x] = p[4 * x + 3];
    }
}

// Adds (mode 1) or removes the map from the alpha, kept inside 0 ... 255.
void ApplyRegion(CSurfaceData& pixels, const CSurfaceData& map, int mode) {
    if (mode == 1)
        CombineAlpha(pixels, map, [](uint8_t a, uint8_t m) { return static_cast<uint8_t>(std::min(255, a + m)); });
    else
        CombineAlpha(pixels, map, [](uint8_t a, uint8_t m) { return static_cast<uint8_t>(std::max(0, a - m)); });
}

// The filter progress bar, shown while it lives.
struct ShownProgress {
    CProgressBarFilter bar;
    ShownProgress() { bar.Begin(); }
    ~ShownProgress() { bar.End(); }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;
};

// Marks a region in a zeroed map from the seed at document point (x, y) and
// adds it to the alpha (mode 1) or takes it away. A seed outside the layer
// changes nothing.
template <class Mark>
void AddRegion(s_MireloLayer* layer, int x, int y, int mode, Mark mark) {
    CSurfaceData* pixels = MaskablePixels(layer);
    if (!pixels) return;
    const long long px = static_cast<long long>(x) - layer->position.x;
    const long long py = static_cast<long long>(y) - layer->position.y;
    if (px < 0 || py < 0 || px >= pixels->GetWidth() || py >= pixels->GetHeight()) return;
    CSurfaceDraw* draw = layer->surface->GetDraw();
    draw->BeginDraw(0);
    const int sx = static_cast<int>(px), sy = static_cast<int>(py);
    auto map = std::make_unique<CSurfaceData>(pixels->GetWidth(), pixels->GetHeight(), 1);
    CSurfaceData* slot = map.get();
    mark(*draw, sx, sy, draw->GetPixel32(sx, sy), &slot);
    PushEdited(layer, [&](CSurfaceData& p) {
        ApplyRegion(p, *map, mode);
        return true;
    });
}

// The pixel history keeps its current entry only.
void KeepCurrentOnly(CSurface* surface) {
    if (!surface) return;
    surface->GetHistory()->DiscardOlder();
    surface->GetHistory()->DiscardNewer();
}

}  // namespace

void CMireloZUV::AlphaBegin() {
    if (MaskablePixels(m_CurrentLayer)) m_CurrentLayer->surface->GetDraw()->BeginDraw(0);
}

void CMireloZUV::AlphaEnd() {
    CSurfaceData* pixels = MaskablePixels(m_CurrentLayer);
    if (!pixels) return;
    // Only a drawing still open on the current pixels is closed; after an undo
    // or a memory release the tool may name surfaces that are gone.
    CSurfaceDraw* draw = m_CurrentLayer->surface->GetDraw();
    if (draw->GetWork() == pixels && draw->GetReference() == pixels) draw->EndDraw();
}

void CMireloZUV::AlphaClear() {
    PushEdited(m_CurrentLayer, [](CSurfaceData& p) {
        p.SetAlpha(0);
        return true;
    });
}

void CMireloZUV::AlphaCreate() {
    PushEdited(m_CurrentLayer, [](CSurfaceData& p) {
        p.SetAlpha(255);
        return true;
    });
}

void CMireloZUV::AlphaInvert() {
    PushEdited(m_CurrentLayer, [](CSurfaceData& p) {
        const int w = p.GetWidth();
        for (int y = 0; y < p.GetHeight(); ++y) {
            uint8_t* row = p.RowPtr(y);
            for (int x = 0; x < w; ++x) row[4 * x + 3] = static_cast<uint8_t>(255 - row[4 * x + 3]);
        }
        return true;
    });
}

void CMireloZUV::AlphaBlur(int amount) {
    PushEdited(m_CurrentLayer, [amount](CSurfaceData& p) {
        const int w = p.GetWidth(), h = p.GetHeight();
        auto map = std::make_unique<CSurfaceData>(w, h, 1);
        AlphaToMap(p, *map);
        s_FiltriParam params{};
        params.value[0] = amount;
        params.channels = kChannelAll;
        int rect[6] = {0, 0, w, h, w, h};
        ShownProgress progress;
        CFilter_Gaussian gaussian(&progress.bar);
        CSurfaceData* slot = map.get();
        gaussian.Apply8(slot, slot, &params, rect);
        // A blur stopped with Esc would leave the map half done: the layer keeps its pixels.
        if (map->aborted) return false;
        CombineAlpha(p, *map, [](uint8_t, uint8_t m) { return m; });
        return true;
    });
}

void CMireloZUV::AlphaMagic(int x, int y, int tolerance, int mode) {
    AddRegion(m_CurrentLayer, x, y, mode,
              [tolerance](CSurfaceDraw& draw, int px, int py, uint32_t seed, CSurfaceData** map) {
                  draw.FillToMask(px, py, seed, tolerance, map, 0, 0);
              });
}

void CMireloZUV::AlphaColor(int x, int y, int tolerance, int mode) {
    AddRegion(m_CurrentLayer, x, y, mode, [tolerance](CSurfaceDraw& draw, int, int, uint32_t seed, CSurfaceData** map) {
        draw.SelectByColour(seed, 0, tolerance, map, 0, 0);
    });
}

void CMireloZUV::FreeMemoryDraw() {
    if (!m_Layers) return;
    for (auto* cell = m_Layers->first; cell;) {
        auto* next = cell->next;  // the layer may be destroyed below
        s_MireloLayer* layer = cell->item;
        KeepCurrentOnly(layer->surface.get());
        if (layer->halftone) KeepCurrentOnly(layer->halftone->alphaMask.get());
        if (layer->deletedInHistory != 0) LayerDelete(layer, 0);
        cell = next;
    }
    // Nothing can be undone past the current pixels: the entries kept would
    // step pixel entries that are gone.
    m_UndoRedo->Reset();
}
