// Document transforms: flip, mirror, cut, canvas size, resize and rotate of the
// whole document. Each walks the layers bottom up and passes over locked ones
// and ones without pixels. The commands that change the project's size keep the
// document before and after them in their history entry.
#include <algorithm>
#include <cmath>

#include "engine/DocumentState.h"
#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {

CSurfaceData* PixelsOf(s_MireloLayer* layer) { return layer && layer->surface ? layer->surface->GetData() : nullptr; }

bool Touched(s_MireloLayer* layer) { return layer->locked != 1 && PixelsOf(layer); }

int Clamped(long double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp<long double>(v, -1e9L, 1e9L));
}

// size x resolution / working resolution; a zero working resolution keeps the size.
int CreatedSize(int size, int dpi, int workDpi) {
    if (workDpi == 0) return size;
    return Clamped(static_cast<long double>(static_cast<long long>(size) * dpi / workDpi));
}

// Keeps the document as it is before (undo) or after (do) the command in the
// entry the command recorded; without one (a direct call) nothing is kept.
class DocumentStateScope {
public:
    DocumentStateScope(CMireloZUV& engine, int code)
        : engine_(engine), entry_(engine.GetUndoRedo()->Recorded(code)) {
        if (entry_) entry_->undoBlocks[kDocumentStateBlock] = SaveDocumentState(engine.m_Project, engine.GetLayers());
    }
    // A refused command leaves no entry behind.
    void Refuse() {
        if (entry_) engine_.GetUndoRedo()->DropRecorded();
        entry_ = nullptr;
    }
    ~DocumentStateScope() {
        if (entry_) entry_->doBlocks[kDocumentStateBlock] = SaveDocumentState(engine_.m_Project, engine_.GetLayers());
    }
    DocumentStateScope(const DocumentStateScope&) = delete;
    DocumentStateScope& operator=(const DocumentStateScope&) = delete;

private:
    CMireloZUV& engine_;
    tagUndoRedoListDraw* entry_;
};

// Every unlocked layer upside down (vertical) or mirrored; the previews are
// centred for the current layer's size.
void FlipLayers(CMireloZUV& engine, bool vertical) {
    if (!engine.GetLayers()) return;
    const int cw = engine.GetLayerWidth(), ch = engine.GetLayerHeight();
    for (s_MireloLayer* l : *engine.GetLayers()) {
        if (!Touched(l)) continue;
        vertical ? l->surface->FlipVertical() : l->surface->FlipHorizontal();
        engine.SnapshotLayer(l);
        engine.SetDefaultPreviewRect(l, cw, ch);
    }
}

}  // namespace

void CMireloZUV::Flip() { FlipLayers(*this, true); }

void CMireloZUV::Mirror() { FlipLayers(*this, false); }

void CMireloZUV::Cut(s_Rect6 rect) {
    DocumentStateScope keep(*this, 0x50002);
    if (!m_Layers || !m_CurrentLayer) return keep.Refuse();
    const long long x0 = std::min(rect.left, rect.right), x1 = std::max(rect.left, rect.right);
    const long long y0 = std::min(rect.top, rect.bottom), y1 = std::max(rect.top, rect.bottom);
    // A canvas without width or height could not be shown or saved.
    if (x1 - x0 < 1 || y1 - y0 < 1 || x1 - x0 > 1000000000 || y1 - y0 > 1000000000) return keep.Refuse();
    m_Project.workWidth = static_cast<int>(x1 - x0);
    m_Project.workHeight = static_cast<int>(y1 - y0);
    m_Project.width = CreatedSize(m_Project.workWidth, m_Project.dpi, m_Project.workDpi);
    m_Project.height = CreatedSize(m_Project.workHeight, m_Project.dpi, m_Project.workDpi);
    for (s_MireloLayer* l : *m_Layers) {
        if (!Touched(l)) continue;
        l->position.x = Clamped(static_cast<long double>(l->position.x) - x0);
        l->position.y = Clamped(static_cast<long double>(l->position.y) - y0);
    }
}

void CMireloZUV::CanvasSize(int width, int height, uint8_t anchor) {
    DocumentStateScope keep(*this, 0x50003);
    if (!HasDocument() || !m_Layers || width < 1 || height < 1) return keep.Refuse();
    const int dw = width - m_Project.workWidth, dh = height - m_Project.workHeight;
    m_Project.width = m_Project.workWidth = width;
    m_Project.height = m_Project.workHeight = height;
    m_Project.workDpi = m_Project.dpi;
    const int hw = dw / 2, hh = dh / 2;
    int dx = 0, dy = 0;
    switch (anchor) {
    case 0: case 1: dx = hw; dy = hh; break;
    case 2: dy = hh; break;
    case 4: dx = hw; break;
    case 8: dx = dw; dy = hh; break;
    case 12: dx = dw; break;
    case 16: dx = hw; dy = dh; break;
    case 18: dy = dh; break;
    case 24: dx = dw; dy = dh; break;
    default: break;
    }
    for (s_MireloLayer* l : *m_Layers) {
        if (!Touched(l)) continue;
        l->position.x = Clamped(static_cast<long double>(l->position.x) + dx);
        l->position.y = Clamped(static_cast<long double>(l->position.y) + dy);
    }
    GuidesCanvasSize();
}

void CMireloZUV::Resize(uint8_t kind, int width, int height) {
    DocumentStateScope keep(*this, 0x50005);
    if (!HasDocument() || !m_Layers || width < 1 || height < 1 || m_Project.workWidth < 1 ||
        m_Project.workHeight < 1)
        return keep.Refuse();
    const float sx = static_cast<float>(width) / static_cast<float>(m_Project.workWidth);
    const float sy = static_cast<float>(height) / static_cast<float>(m_Project.workHeight);
    m_Project.width = m_Project.workWidth = width;
    m_Project.height = m_Project.workHeight = height;
    auto scaled = [](int v, float s) { return Clamped(static_cast<long double>(v) * s); };
    for (s_MireloLayer* l : *m_Layers) {
        if (!Touched(l)) continue;
        if (l->kind & kLayerTransformOn) {
            for (s_Point<int>& p : l->corners) p = {scaled(p.x, sx), scaled(p.y, sy)};
            continue;
        }
        const CSurfaceData* before = PixelsOf(l);
        l->surface->Resize(kind, scaled(l->GetWidth(), sx), scaled(l->GetHeight(), sy));
        // An unknown kind or Esc leaves the layer as it was, where it was.
        if (PixelsOf(l) == before) continue;
        SnapshotLayer(l);
        SetDefaultPreviewRect(l, l->GetWidth(), l->GetHeight());
        l->position = {scaled(l->position.x, sx), scaled(l->position.y, sy)};
    }
    GuidesResize(sx, sy);
}

void CMireloZUV::Rotate(uint8_t kind, float angle) {
    DocumentStateScope keep(*this, 0x50008);
    if (!HasDocument() || !std::isfinite(angle)) return keep.Refuse();
    const double theta = -static_cast<double>(angle) * 3.141592653589793 / 180;
    const double c = std::cos(theta), s = std::sin(theta);
    const double W = m_Project.workWidth, H = m_Project.workHeight;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {W, 0.0}, {0.0, H}, {W, H}}) {
        const double rx = x * c - y * s, ry = x * s + y * c;
        minX = std::min(minX, rx);
        maxX = std::max(maxX, rx);
        minY = std::min(minY, ry);
        maxY = std::max(maxY, ry);
    }
    m_Project.workWidth = Clamped(std::floor(0.5 + maxX - minX));
    m_Project.workHeight = Clamped(std::floor(0.5 + maxY - minY));
    m_Project.width = CreatedSize(m_Project.workWidth, m_Project.dpi, m_Project.workDpi);
    m_Project.height = CreatedSize(m_Project.workHeight, m_Project.dpi, m_Project.workDpi);
    if (!m_Layers) return;
    s_MireloLayer* const current = m_CurrentLayer;
    for (s_MireloLayer* l : *m_Layers) {
        if (!Touched(l)) continue;
        if (l->kind & kLayerTransformOn) {
            m_CurrentLayer = l;
            LayerTransformAngle(static_cast<float>(l->angle + angle));
            m_CurrentLayer = current;
            continue;
        }
        l->surface->Rotate(kind, angle);
        SnapshotLayer(l);
        SetDefaultPreviewRect(l, l->GetWidth(), l->GetHeight());
    }
}
