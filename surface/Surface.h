#pragma once
// The surface of a raster layer: its pixel format, its pixel history and one
// instance of every tool that works on its pixels. The current pixels are the
// surface of the history's current entry; every whole-layer operation builds a
// new surface and pushes it, so the previous state stays one undo away.
#include <cstdint>
#include <memory>

#include "filters/registry/CFiltri.h"
#include "imaging/core/SurfaceResize.h"
#include "surface/SurfaceBrush.h"
#include "surface/SurfaceDraw.h"
#include "surface/SurfaceHistogram.h"
#include "surface/SurfaceRotate.h"
#include "surface/SurfaceText.h"
#include "surface/SurfaceUndoRedo.h"

class CSurfaceData;
class CFileFormat;
struct s_RAWOption;

class CSurface {
public:
    static constexpr uint32_t kHistoryLimit = 10;

    // pixelFormat 4 (B, G, R, A) or 1 (grey).
    explicit CSurface(uint8_t pixelFormat);
    ~CSurface();
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    // Deletes every state; returns the slot of the one new, empty entry (kind 6).
    CSurfaceData** ResetHistory();
    // The current pixels, lent; null while the history holds none.
    CSurfaceData* GetData();
    // Slot of the current entry: a surface written there replaces the current
    // pixels without a new history entry.
    CSurfaceData** GetDataSlot();
    // Empties the history and reads the file into its one entry (1-byte layers
    // get the grey of the image); the reader's result code, 1 on success.
    int LoadFile(const char* path, void* extra = nullptr, const s_RAWOption* raw = nullptr);
    // Copies the source (which stays the caller's) as the only state: 1, or 0
    // when its bytes per pixel differ from the pixel format.
    int AssignData(CSurfaceData** source);

    // Runs a filter over the whole layer (4-byte layers only) and pushes the
    // result. mask: a slot whose surface (when there is one) blends the result
    // over the source; colour: null or B, G, R averaged into the result when no
    // mask is given; keepAlpha 1 keeps the source's alpha. A cancelled filter
    // leaves the layer as it was. Id 0 pushes a copy of the current pixels.
    void ApplyFilter(int32_t id, s_FiltriParam* params, CSurfaceData** mask, const uint8_t* colour, int progress,
                     int keepAlpha);
    // A preview: the filter inside the registry's stored rectangle into a new
    // surface that *output receives and the caller owns (what it held is not
    // deleted). No history entry.
    void ApplyFilterInRect(int16_t id, s_FiltriParam* params, CSurfaceData** mask, const uint8_t* colour,
                           CSurfaceData** output, int progress, int keepAlpha);

    // The operations below push a new state; they do nothing on a layer without
    // pixels, for a size that is not positive, or when the new surface cannot
    // be made (the allocator has told the user). A cancelled result is dropped.
    void FlipVertical();
    void FlipHorizontal();
    // colour 0xAARRGGBB; the alpha byte is ignored (the new area is opaque).
    void Crop(int x, int y, int width, int height, uint32_t colour, int flag);
    // Resampling kind 0 ... 8 of CSurfaceResize; other kinds leave the layer as it is.
    void Resize(uint8_t kind, int width, int height);
    // A width x height canvas in colour 0xAARRGGBB (a 1-byte layer takes the red
    // byte) with the old picture placed by the anchor: 0, 1 centre, 2 left,
    // 4 top, 8 right, 12 top right, 16 bottom, 18 bottom left, 24 bottom right,
    // any other value top left. A smaller canvas cuts the picture.
    void ResizeCanvas(int width, int height, uint32_t colour, uint8_t anchor);
    // kind 0 fast, 1 quality; angle in degrees, anticlockwise.
    void Rotate(uint8_t kind, float angle);

    uint8_t GetPixelFormat() const { return pixelFormat_; }
    CFileFormat* GetFileFormat() const { return fileFormat_.get(); }
    // The filters are made at the first use (with the generator left as the
    // constructor left it): a surface that is never filtered holds none.
    CFiltri* GetFiltri() const;
    CSurfaceUndoRedo* GetHistory() const { return history_.get(); }
    CSurfaceResize* GetResize() const { return resize_.get(); }
    CSurfaceRotate* GetRotate() const { return rotate_.get(); }
    CSurfaceHistogram* GetHistogram() const { return histogram_.get(); }
    CSurfaceDraw* GetDraw() const { return draw_.get(); }
    CSurfaceBrush* GetBrush() const { return brush_.get(); }
    CSurfaceText* GetText() const { return text_.get(); }
    CSurface* GetMaskLink() const { return maskLink_; }

private:
    // Pushes a finished result; a cancelled one is deleted instead.
    void Commit(CSurfaceData* result);

    uint8_t pixelFormat_ = 4;
    CSurface* maskLink_ = nullptr;
    std::unique_ptr<CFileFormat> fileFormat_;
    mutable std::unique_ptr<CFiltri> filtri_;
    std::unique_ptr<CSurfaceResize> resize_;
    std::unique_ptr<CSurfaceRotate> rotate_;
    std::unique_ptr<CSurfaceUndoRedo> history_;
    std::unique_ptr<CSurfaceHistogram> histogram_;
    std::unique_ptr<CSurfaceDraw> draw_;
    std::unique_ptr<CSurfaceBrush> brush_;
    std::unique_ptr<CSurfaceText> text_;
};
