#pragma once
// The raster every part of the program works on: width x height pixels of
// 4 bytes (B, G, R, A) or 1 byte (grey), rows kept by a CMemManager.
#include <cstdint>
#include <memory>
#include <utility>

#include "imaging/core/BezierCurve.h"
#include "imaging/core/CopyRect.h"
#include "imaging/core/MemManager.h"
#include "imaging/core/PixelFormat.h"
#include "imaging/core/ViewSurfaceData.h"

class CSurfaceData {
public:
    // depth is 4 or 1. Throws the int 1 when the row store or a companion
    // object cannot be made. Every pixel starts zero, the resolution 96 x 96.
    CSurfaceData(int width, int height, uint8_t depth);
    // A new zeroed surface of the other's geometry; nothing else is copied.
    explicit CSurfaceData(const CSurfaceData* other);
    ~CSurfaceData();
    CSurfaceData(const CSurfaceData&) = delete;
    CSurfaceData& operator=(const CSurfaceData&) = delete;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetStride() const { return stride; }
    uint8_t GetBytesPerPixel() const { return depth; }
    uint64_t GetPixelCount() const { return static_cast<uint64_t>(width) * static_cast<uint64_t>(height); }
    void SetDpi(float x, float y);
    std::pair<float, float> GetDpi() const { return {dpiX, dpiY}; }
    bool IsInside(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }

    // No bounds checks: 0 <= x < stride (one more is readable), 0 <= y <= height.
    uint8_t* RowPtr(int y) const { return store->Row(y); }
    uint8_t* PixelPtr(int x, int y) const { return store->Pixel(x, y); }
    uint8_t* PixelPtr8(int x, int y) const { return store->Byte(x, y); }
    // Bytes of one stored row (stride x depth).
    int RowBytes() const { return stride * depth; }

    void Fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void CopyPixels(const CSurfaceData* src);
    void ConvertFrom(const CSurfaceData* src);
    void CopyFrom(const CSurfaceData* src);
    CSurfaceData* Clone() const;
    void FlipVertical();
    void FlipHorizontal();
    // Replaces *out with a w x h surface filled with colour (0x00RRGGBB, alpha 255)
    // holding the part of this one whose top-left corner is (x, y).
    void Crop(CSurfaceData** out, int x, int y, int w, int h, uint32_t colour, uint8_t alpha) const;
    void BlendThroughMask(const CSurfaceData* src, const CSurfaceData* mask);
    bool IsOpaque() const;
    void SetAlpha(uint8_t a);
    void SetAlphaFrom(const CSurfaceData* src);
    void ReleaseColourPlanes();
    int MoveToMemory();
    int MoveToSwapFile();

    int width;
    int height;
    int stride;
    float dpiX = 0;
    float dpiY = 0;
    std::unique_ptr<CMemManager> store;
    uint8_t depth;
    uint8_t aborted = 0;
    std::unique_ptr<CPixelFormatHSV> hsv;
    std::unique_ptr<CPixelFormatHLS> hls;
    std::unique_ptr<CPixelFormatIntensity> intensity;
    std::unique_ptr<cBezierCurva> curve;
    std::unique_ptr<CViewSurfaceData> tracker;
    std::unique_ptr<CCopyRect> copier;

    // Stride for a width: raised to a multiple of 4.
    // Widths whose stride passes int come back as 0 (such a raster cannot be built).
    static int StrideFor(int width) {
        const int64_t s = width % 4 == 0 ? width : (static_cast<int64_t>(width) / 4 + 1) * 4;
        return s > INT32_MAX ? 0 : static_cast<int>(s);
    }

private:
    void Build();
};

// Luma of a B, G, R pixel: (77 R + 150 G + 29 B) >> 8.
inline uint8_t Luma(const uint8_t* bgr) {
    return static_cast<uint8_t>((77 * bgr[2] + 150 * bgr[1] + 29 * bgr[0]) >> 8);
}
