#pragma once
// Pieces shared by the distortion and effect filters: whole-pixel words,
// guarded truncation, a source that survives an in-place run, the lens shading
// of drops and bubbles, and fresh parameter blocks for inner filters.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "filters/framework/FilterTemplate.h"
#include "filters/image/PhotoLoops.h"
#include "filters/image/PixelLoops.h"
#include "imaging/core/SurfaceData.h"

namespace effects {

using colour::ClampByte;
using colour::Rect;
using colour::Runnable;
using colour::TruncByte;
using colour::WorkRect;

// B = G = R = 255, A = 0.
inline constexpr uint32_t kClearWhite = 0x00FFFFFFu;

// Pixels by column and row, both inside the surface. The column is widened as
// an unsigned value: GCC 12 at -O2 loses a signed column offset here when it
// comes from a long double conversion.
inline const uint8_t* At(const CSurfaceData* s, int x, int y) {
    return s->RowPtr(y) + 4 * static_cast<size_t>(static_cast<unsigned>(x));
}
inline uint8_t* At(CSurfaceData* s, int x, int y) {
    return s->RowPtr(y) + 4 * static_cast<size_t>(static_cast<unsigned>(x));
}
inline uint32_t Word(const CSurfaceData* s, int x, int y) {
    uint32_t w;
    std::memcpy(&w, At(s, x, y), 4);
    return w;
}
inline void PutWord(CSurfaceData* s, int x, int y, uint32_t w) { std::memcpy(At(s, x, y), &w, 4); }

// Conversion toward zero kept inside +-2^30 (so sums of a few stay in range); NaN
// gives 0. No switch of the x87 rounding mode (see photo::TruncExtended).
inline int TruncInt(long double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(photo::TruncExtended(std::clamp(v, -1073741824.0L, 1073741824.0L)));
}

// The surface to read from: the source itself, or a copy of it when the run
// writes into the surface it reads (source and destination are one).
class SourceView {
public:
    SourceView(const CSurfaceData* src, const CSurfaceData* dst) : surface_(src) {
        if (src == dst) {
            copy_.reset(src->Clone());
            surface_ = copy_.get();
        }
    }
    const CSurfaceData* get() const { return surface_; }
    const CSurfaceData* operator->() const { return surface_; }

private:
    std::unique_ptr<CSurfaceData> copy_;
    const CSurfaceData* surface_;
};

// A parameter block for an inner filter: the given first values, everything else
// 0, all channels.
inline s_FiltriParam InnerParams(int v0, int v1 = 0, int v2 = 0) {
    s_FiltriParam p;
    p.value[0] = v0;
    p.value[1] = v1;
    p.value[2] = v2;
    return p;
}

// Runs an inner filter over rect; false when it was cancelled.
inline bool RunInner(CFilterTemplate* f, CSurfaceData* src, CSurfaceData* dst, s_FiltriParam p, int* rect) {
    if (!f) return true;
    f->Apply(src, dst, &p, rect);
    return dst->aborted == 0;
}

// Brightness added to a lens pixel by its distance d from the centre (radius r)
// and its angle a (atan2 of the offsets, radians): the first band holding d,
// then the first interval (p, q] holding a; no match gives 0.
int LensShade(double d, int r, double a);

// Drops and bubbles: the source colours with alpha 0 under a mask of lens pixels
// (one byte a pixel, x + width * y). A lens of diameter size (radius size / 2)
// centred at (x, y) fits where no marked pixel lies in the square of its radius;
// painting it gives each pixel within the radius the source pixel
// (exp(d / s) - 1) / f from the centre along its own angle, shaded, and marks it.
void CopyColoursClearAlpha(const CSurfaceData* sp, CSurfaceData* dst);
bool LensFits(const uint8_t* mask, int width, int height, int x, int y, int r);
void PaintLens(const CSurfaceData* sp, CSurfaceData* dst, uint8_t* mask, int x, int y, int size, double s, double f);

}  // namespace effects
