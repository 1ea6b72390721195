/*
 * Keeps a layer's picture as the current entry of an undo history and runs the edits on it. An
 * edit reads the current surface, builds a new one and pushes it, so the earlier picture is left
 * for undo; loading and assigning start the history afresh instead. Build turns a failed
 * construction into null and Commit ignores null, so an edit that runs out of memory leaves the
 * layer as it was. The filter set is made at first use, and filtering within a rectangle hands its
 * result to the caller rather than to the history.
 */
#include "surface/Surface.h"

#include <algorithm>
#include <new>
#include <utility>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "platform/Random.h"

namespace {

// Runs an operation that makes a new surface; a surface that cannot be made
// (its constructor throws) leaves nothing behind.
template <class F>
CSurfaceData* Build(F&& make) {
    // Only a thrown int and bad_alloc become null; other exceptions pass through to the caller.
    try {
        return make();
    } catch (int) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

// The brush, text and drawing tools get the raw history pointer, so the history must exist before
// them and outlive them. The brush and the drawing tool also share maskLink_ by address.
CSurface::CSurface(uint8_t pixelFormat)
    : fileFormat_(std::make_unique<CFileFormat>()),
      resize_(std::make_unique<CSurfaceResize>(1)),
      rotate_(std::make_unique<CSurfaceRotate>()),
      history_(std::make_unique<CSurfaceUndoRedo>(kHistoryLimit)),
      histogram_(std::make_unique<CSurfaceHistogram>()),
      brush_(std::make_unique<CSurfaceBrush>(history_.get(), &maskLink_)),
      text_(std::make_unique<CSurfaceText>(history_.get())) {
    draw_ = std::make_unique<CSurfaceDraw>(history_.get(), &maskLink_);
    pixelFormat_ = pixelFormat;
    // Making the filters has effects of its own (some reseed the generator); they
    // happen here as they always did, while the filter set itself is made on demand.
    { const CFiltri effects; }
}

CFiltri* CSurface::GetFiltri() const {
    // Making the filters can reseed the generator, so the seed is saved and put back: a first
    // filter call in mid-session then leaves the random sequence undisturbed.
    if (!filtri_) {
        const uint32_t seed = platform::RandSeed();
        filtri_ = std::make_unique<CFiltri>();
        platform::Srand(seed);
    }
    return filtri_.get();
}

CSurface::~CSurface() {
    ResetHistory();
    // The tools hold the history: they go first.
    text_.reset();
    draw_.reset();
    brush_.reset();
    histogram_.reset();
    filtri_.reset();
    resize_.reset();
    rotate_.reset();
    history_.reset();
    fileFormat_.reset();
}

int CSurface::LoadFile(const char* path, void* extra, const s_RAWOption* raw) {
    // The reset comes before the path check, so even a null path costs the layer its earlier
    // picture.
    CSurfaceData** entry = ResetHistory();
    if (!path) return 0x10002;
    // Four-byte layers are read straight into the history slot. Others load into a temporary
    // surface, which is converted to one byte per pixel.
    if (pixelFormat_ == 4) {
        const int result = fileFormat_->Load(entry, path, extra, raw, 0);
        if (result != 1 && *entry) {
            // A failed load leaves the layer without pixels, whatever the reader left.
            delete *entry;
            *entry = nullptr;
        }
        return result;
    }
    CSurfaceData* loaded = nullptr;
    const int result = fileFormat_->Load(&loaded, path, extra, raw, 0);
    // Frees the temporary on every return below, including a failed load that still left a
    // surface.
    std::unique_ptr<CSurfaceData> owned(loaded);
    if (result != 1 || !loaded) return result;
    CSurfaceData* grey = Build([&] {
        auto* g = new CSurfaceData(loaded->GetWidth(), loaded->GetHeight(), 1);
        g->CopyFrom(loaded);
        return g;
    });
    if (!grey) return 0x20000;
    *entry = grey;
    return 1;
}

CSurfaceData** CSurface::ResetHistory() { return history_->Reset(6, nullptr, nullptr); }

CSurfaceData* CSurface::GetData() { return *history_->Current(); }

CSurfaceData** CSurface::GetDataSlot() { return history_->Current(); }

// Takes ownership of the result: null is ignored, an aborted one is deleted, and the rest pass to
// the history.
void CSurface::Commit(CSurfaceData* result) {
    if (!result) return;
    if (result->aborted) {
        delete result;
        return;
    }
    history_->Push(result);
}

int CSurface::AssignData(CSurfaceData** source) {
    if (!source || !*source) return 0;
    const CSurfaceData* src = *source;
    if (src->GetBytesPerPixel() != pixelFormat_) return 0;
    // The copy is complete before the history is reset, so a failure leaves the layer untouched
    // and the source may even be this layer's own slot.
    CSurfaceData* copy = Build([&] {
        auto* s = new CSurfaceData(src);
        s->CopyPixels(src);
        return s;
    });
    if (!copy) return 0;
    *ResetHistory() = copy;
    return 1;
}

void CSurface::FlipVertical() {
    const CSurfaceData* src = GetData();
    if (!src) return;
    Commit(Build([&] {
        auto* s = new CSurfaceData(src->GetWidth(), src->GetHeight(), pixelFormat_);
        s->CopyFrom(src);
        s->FlipVertical();
        return s;
    }));
}

void CSurface::FlipHorizontal() {
    const CSurfaceData* src = GetData();
    if (!src) return;
    Commit(Build([&] {
        auto* s = new CSurfaceData(src->GetWidth(), src->GetHeight(), pixelFormat_);
        s->CopyFrom(src);
        s->FlipHorizontal();
        return s;
    }));
}

void CSurface::Crop(int x, int y, int width, int height, uint32_t colour, int flag) {
    const CSurfaceData* src = GetData();
    if (!src || width <= 0 || height <= 0) return;
    // The fill colour loses its top byte and the flag is cut to eight bits. If no surface comes
    // back, out stays null and Commit does nothing.
    Commit(Build([&] {
        CSurfaceData* out = nullptr;
        src->Crop(&out, x, y, width, height, colour & 0x00FFFFFFu, static_cast<uint8_t>(flag));
        return out;
    }));
}

void CSurface::Resize(uint8_t kind, int width, int height) {
    CSurfaceData** slot = GetDataSlot();
    if (!*slot || width <= 0 || height <= 0) return;
    Commit(Build([&] { return resize_->Resize(kind, slot, width, height); }));
}

namespace {

// Where the old picture goes on a canvas dw, dh larger (negative: smaller).
std::pair<int, int> AnchorOffset(uint8_t anchor, int dw, int dh) {
    // The codes combine as bits: 2 puts x at 0 and 8 at dw, 4 puts y at 0 and 16 at dh, and an
    // axis with no bit is centred. Going from 100 x 80 to 200 x 120 gives dw 100 and dh 40, so
    // code 0 yields (50, 20) and code 24 yields (100, 40). Code 6 and unlisted codes fall to (0,
    // 0). A smaller canvas gives negative offsets, with halves truncated toward zero.
    const int hw = dw / 2, hh = dh / 2;
    switch (anchor) {
        case 0:
        case 1: return {hw, hh};
        case 2: return {0, hh};
        case 4: return {hw, 0};
        case 8: return {dw, hh};
        case 12: return {dw, 0};
        case 16: return {hw, dh};
        case 18: return {0, dh};
        case 24: return {dw, dh};
        default: return {0, 0};
    }
}

}  // namespace

void CSurface::ResizeCanvas(int width, int height, uint32_t colour, uint8_t anchor) {
    CSurfaceData** slot = GetDataSlot();
    const CSurfaceData* src = *slot;
    if (!src || width <= 0 || height <= 0) return;
    Commit(Build([&] {
        auto* canvas = new CSurfaceData(width, height, pixelFormat_);
        // Fill gets bits 16-23, 8-15 and 0-7, then the top byte: 0xFF102030 is passed as 0x10,
        // 0x20, 0x30, 0xFF.
        canvas->Fill(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour),
                     static_cast<uint8_t>(colour >> 24));
        const auto [x, y] = AnchorOffset(anchor, width - src->GetWidth(), height - src->GetHeight());
        // The copy takes 16-bit sizes: larger pictures go in tiles.
        constexpr int kTile = 0x8000;
        for (int ty = 0; ty < src->GetHeight(); ty += kTile)
            for (int tx = 0; tx < src->GetWidth(); tx += kTile) {
                // The last tile takes what is left: a width of 70000 is copied as 32768, 32768 and
                // 4464, each within 16 bits.
                const int w = std::min(kTile, src->GetWidth() - tx), h = std::min(kTile, src->GetHeight() - ty);
                canvas->copier->CopyRect(x + tx, y + ty, slot, tx, ty, static_cast<uint16_t>(w),
                                         static_cast<uint16_t>(h), nullptr);
            }
        return canvas;
    }));
}

void CSurface::Rotate(uint8_t kind, float angle) {
    CSurfaceData** slot = GetDataSlot();
    if (!*slot) return;
    Commit(Build([&] { return rotate_->RotateAngle(kind, slot, angle); }));
}

// Works on four-byte layers only. A mask takes precedence, with the colour passed along to its
// blend; a colour alone goes through AverageColor. Alpha is taken from the source only when
// keepAlpha is exactly 1, and after the blending, so that the blend cannot alter it.
void CSurface::ApplyFilter(int32_t id, s_FiltriParam* params, CSurfaceData** mask, const uint8_t* colour,
                           int progress, int keepAlpha) {
    if (pixelFormat_ != 4) return;
    CSurfaceData* src = GetData();
    if (!src) return;
    CSurfaceData* result = Build([&] { return new CSurfaceData(src); });
    if (!result) return;
    GetFiltri()->Apply(id, src, result, params, progress);
    if (result->aborted) {
        delete result;
    } else {
        if (mask && *mask)
            GetFiltri()->BlendMask(id, result, *mask, result, colour);
        else if (colour)
            GetFiltri()->AverageColor(colour, result, result);
        if (keepAlpha == 1) result->SetAlphaFrom(src);
        // Commit is not used because both surfaces are still needed afterwards to release their
        // colour planes. This relies on Push freeing neither the new surface nor the one it
        // replaces.
        history_->Push(result);
        result->ReleaseColourPlanes();
    }
    src->ReleaseColourPlanes();
}

// The result goes to the caller through output and the history is not touched. Output is left
// unwritten when there is no picture or no memory, so the caller should set it to null beforehand;
// a surface it already pointed to is not freed here.
void CSurface::ApplyFilterInRect(int16_t id, s_FiltriParam* params, CSurfaceData** mask, const uint8_t* colour,
                                 CSurfaceData** output, int progress, int keepAlpha) {
    CSurfaceData* src = GetData();
    if (!src || !output) return;
    CSurfaceData* out = Build([&] { return new CSurfaceData(src); });
    if (!out) return;
    *output = out;
    GetFiltri()->ApplyInRect(id, src, out, params, progress);
    if (mask && *mask)
        GetFiltri()->BlendMaskInRect(id, out, *mask, out, colour);
    else if (colour)
        GetFiltri()->AverageColorInRect(colour, out, out);
    if (keepAlpha == 1) out->SetAlphaFrom(src);
    out->ReleaseColourPlanes();
}
