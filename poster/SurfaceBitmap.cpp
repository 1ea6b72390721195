/*
 * Transfers pixels between a surface and a QImage one row at a time, so the two may pad their rows
 * differently. Neither direction converts pixel formats: each returns without copying unless both
 * sides use four bytes per pixel.
 */
#include "poster/SurfaceBitmap.h"

#include <algorithm>
#include <cstring>

#include "imaging/core/SurfaceData.h"

namespace poster {

void SurfaceToBitmap(const CSurfaceData& surface, int left, int top, int right, int bottom, QImage& bitmap) {
    bitmap = QImage(surface.GetWidth(), surface.GetHeight(), QImage::Format_RGB32);
    if (bitmap.isNull() || surface.GetBytesPerPixel() != 4) return;
    bitmap.fill(Qt::white);
    left = std::clamp(left, 0, surface.GetWidth());
    // The lower bound is the clamped left, so the width cannot go negative: on a surface 100 wide,
    // left 120 and right 50 both become 100 and zero bytes are copied.
    right = std::clamp(right, left, surface.GetWidth());
    top = std::clamp(top, 0, surface.GetHeight());
    bottom = std::clamp(bottom, top, surface.GetHeight());
    const size_t bytes = static_cast<size_t>(right - left) * 4;
    for (int i = 0; i < bottom - top; ++i)
        std::memcpy(bitmap.scanLine(i), surface.PixelPtr(left, top + i), bytes);
}

void BitmapToSurface(CSurfaceData& surface, const QImage& bitmap) {
    if (surface.GetBytesPerPixel() != 4 || bitmap.depth() != 32) return;
    // Surface rows and columns beyond the bitmap keep the pixels they had.
    const int rows = std::min(surface.GetHeight(), bitmap.height());
    const size_t bytes = static_cast<size_t>(std::min(surface.GetWidth(), bitmap.width())) * 4;
    for (int y = 0; y < rows; ++y) std::memcpy(surface.RowPtr(y), bitmap.constScanLine(y), bytes);
}

}  // namespace poster
