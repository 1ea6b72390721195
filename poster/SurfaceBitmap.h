#pragma once
// Copies between a 4-byte surface and a 32-bit bitmap; both keep B, G, R, A
// bytes, so rows are copied as they are.
#include <QImage>

class CSurfaceData;

namespace poster {

// Makes the bitmap the surface's full size (32 bits) and copies the rectangle
// [left, right) x [top, bottom) into it from row 0, column 0. The rectangle is
// cut to the surface.
void SurfaceToBitmap(const CSurfaceData& surface, int left, int top, int right, int bottom, QImage& bitmap);
// Copies every row of the surface from the bitmap's row of the same number;
// only what both hold is copied.
void BitmapToSurface(CSurfaceData& surface, const QImage& bitmap);

}  // namespace poster
