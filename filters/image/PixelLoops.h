#pragma once
// Shared pieces of the per-pixel colour filters: the working rectangle, the
// row loop with progress and cancel, and byte conversions.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filters/framework/FilterTemplate.h"
#include "imaging/core/ProgressBar.h"
#include "imaging/core/RowBands.h"
#include "imaging/core/SurfaceData.h"

namespace colour {

using Rect = FilterRect;

// The working rectangle of a run cut to the source, so that a rectangle from
// outside never reaches past the surface.
inline Rect WorkRect(const int* rect, const CSurfaceData* s) { return Rect::From(rect).ClippedTo(s->width, s->height); }

// True when a run can go ahead: both surfaces exist, have 4 bytes a pixel and one size.
inline bool Runnable(const CSurfaceData* src, const CSurfaceData* dst, const void* params, const int* rect) {
    return src && dst && params && rect && src->depth == 4 && dst->depth == 4 && src->width == dst->width &&
           src->height == dst->height;
}

// Calls body(y) for every row of r, stepping the bar before each row. On Esc the
// destination is marked aborted and false is returned.
template <class Body>
bool ForEachRow(CProgressBar* bar, CSurfaceData* dst, const Rect& r, Body&& body) {
    const int total = r.Height();
    for (int y = r.top; y < r.bottom; ++y) {
        if (bar && bar->Step(y - r.top, total) == 1) {
            dst->aborted = 1;
            return false;
        }
        body(y);
    }
    return true;
}

// The same in bands of rows on the worker threads, the bar stepped as above on
// one thread. body(y) writes only row y and reads only row y of what the loop
// writes (other rows only of surfaces nothing writes meanwhile); it draws nothing
// from the generator and carries nothing from one row to the next.
template <class Body>
bool ForEachRowInBands(CProgressBar* bar, CSurfaceData* dst, const Rect& r, Body&& body) {
    const bool done = bands::Rows(bar, r.top, r.bottom, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) body(y);
    }, bands::Split(int64_t{r.Width()} * r.Height()));
    if (!done) dst->aborted = 1;
    return done;
}

inline uint8_t ClampByte(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// trunc(v) clamped to 0 ... 255; NaN gives 0.
template <class Real>
inline uint8_t TruncByte(Real v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(static_cast<int>(v));
}

// Copies pixels x0 ... x1 - 1 of row y, all four bytes; nothing when the run is in place.
inline void CopyRowPixels(const CSurfaceData* src, CSurfaceData* dst, int y, int x0, int x1) {
    if (src == dst || x1 <= x0) return;
    std::memcpy(dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(x0), src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(x0),
                static_cast<size_t>(x1 - x0) * 4);
}

// Writes a pixel the way the colour filters store R * 65536 + G * 256 + B.
inline void PutRGB0(uint8_t* p, uint8_t r, uint8_t g, uint8_t b) {
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = 0;
}

// Squared distance of the colour bytes of two pixels.
inline int ColourDistance2(const uint8_t* a, const uint8_t* b) {
    const int db = a[0] - b[0], dg = a[1] - b[1], dr = a[2] - b[2];
    return db * db + dg * dg + dr * dr;
}

}  // namespace colour
