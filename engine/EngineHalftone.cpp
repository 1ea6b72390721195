// Halftone-screen layers: the screen commands on the current layer's record.
// The record and the making of the pixels live in layers/generated; these
// handlers choose the layer and the record.
#include <cstring>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "layers/generated/Halftone.h"
#include "surface/Surface.h"

namespace {

s_MireloRetino* HalftoneOf(const s_MireloLayer* layer) { return layer ? layer->halftone.get() : nullptr; }

bool IsHalftone(const s_MireloLayer* layer) { return layer && layer->kind == kLayerRetino && layer->halftone; }

}  // namespace

void CMireloZUV::RetiniEnabled() {
    s_MireloLayer* layer = m_CurrentLayer;
    if (layer && layer->kind == kLayerRetino) {
        // A halftone layer read without its section gets its record now.
        if (!layer->halftone) layer->halftone = NewHalftoneRecord(m_Project.workWidth, m_Project.workHeight);
        return;
    }
    if (LayerInsert(nullptr) != 1 || !m_CurrentLayer) return;
    layer = m_CurrentLayer;
    layer->kind = kLayerRetino;
    layer->halftone = NewHalftoneRecord(m_Project.workWidth, m_Project.workHeight);
}

void CMireloZUV::LoadRetini(const char* path) {
    s_MireloRetino* record = HalftoneOf(m_CurrentLayer);
    if (!record) return;
    record->pattern.reset();
    if (!path) return;
    CFileFormat format;
    CSurfaceData* loaded = nullptr;
    const FileFormatResult status = format.Load(&loaded, path);
    std::unique_ptr<CSurfaceData> owned(loaded);
    // A file that cannot be read leaves the layer without a tile; nothing is reported.
    if (status == 1 && owned && owned->GetWidth() > 0 && owned->GetHeight() > 0 && !owned->aborted) {
        if (owned->GetBytesPerPixel() != 4) {
            auto wide = std::make_unique<CSurfaceData>(owned->GetWidth(), owned->GetHeight(), 4);
            wide->ConvertFrom(owned.get());
            owned = std::move(wide);
        }
        record->pattern = std::move(owned);
    }
    MakeLayerPreview(m_CurrentLayer);
}

void CMireloZUV::MakeRetini() {
    s_MireloLayer* layer = m_CurrentLayer;
    if (!IsHalftone(layer) || !layer->surface) return;
    if (CSurfaceData* pixels = layer->surface->GetData()) RenderHalftone(*layer->halftone, *pixels);
}

void CMireloZUV::SetSizeRetini(double size) {
    if (IsHalftone(m_CurrentLayer)) m_CurrentLayer->halftone->ratio = size;
}

double CMireloZUV::GetSizeRetini() { return IsHalftone(m_CurrentLayer) ? m_CurrentLayer->halftone->ratio : 0.0; }

void CMireloZUV::SetColorRetini(uint32_t colour) {
    if (s_MireloRetino* record = HalftoneOf(m_CurrentLayer)) std::memcpy(record->colour, &colour, 4);
}

uint32_t CMireloZUV::GetColorRetini() {
    const s_MireloRetino* record = HalftoneOf(m_CurrentLayer);
    uint32_t colour = 0xFF000000u;  // opaque black
    if (record) std::memcpy(&colour, record->colour, 4);
    return colour;
}

void CMireloZUV::RetiniToBitmap(Bitmap32* target, int width, int height) {
    const s_MireloRetino* record = HalftoneOf(m_CurrentLayer);
    if (record && target) HalftonePanelPicture(*record, *target, width, height);
}
