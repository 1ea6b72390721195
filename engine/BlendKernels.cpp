/*
 * Blends one surface of four bytes a pixel onto another, reading a single source pixel for each
 * destination pixel, with a row loop compiled separately for each mode. Kernel clips the span,
 * finds the first source column, drops columns beyond the source's right edge and hands bands of
 * rows to BlendRow. Column offsets come ready from the caller, while rows are scaled here.
 * BlendTable holds BlendNormal in an extra first slot, so the listed modes start at index 1.
 */
#include "engine/BlendKernels.h"

#include <array>
#include <cstring>

#include "imaging/core/RowBands.h"
#include "imaging/core/SurfaceData.h"

namespace {

// The wider type keeps the product from rounding up before the cut: 10 x 0.7f gives 6, where a
// float product would round to 7.
int TruncProduct(int i, float f) { return static_cast<int>(static_cast<long double>(i) * f); }

// One destination row. Contiguous: the source advances one pixel a column (1:1).
template <int M, bool Contiguous>
inline void BlendRow(uint8_t* d, const uint8_t* s, int count, const int* steps, const uint8_t* wt,
                     const uint8_t* curve) {
    for (int k = 0; k < count; ++k, d += 4) {
        const uint8_t* p = Contiguous ? s + 4 * k : s + 4 * steps[k];
        const int a = wt[p[3]];
        if constexpr (M == 0) {
            if (a == 255) {
                std::memcpy(d, p, 4);  // d + (s - d) x 255 / 255 is s
                continue;
            }
        }
        if (a == 0) continue;
        d[0] = blend::Mix(d[0], blend::Target<M>(p[0], d[0], curve), a);
        d[1] = blend::Mix(d[1], blend::Target<M>(p[1], d[1], curve), a);
        d[2] = blend::Mix(d[2], blend::Target<M>(p[2], d[2], curve), a);
        // Only mode 0 changes the destination's alpha; the other modes leave it as it was.
        if constexpr (M == 0) d[3] = blend::Mix(d[3], p[3], a);
    }
}

template <int M>
void Kernel(const CSurfaceData& src, float sx, float sy, CSurfaceData& dst, const s_BlendSpan& span,
            const int* steps, int opacity) {
    if (src.GetBytesPerPixel() != 4 || dst.GetBytesPerPixel() != 4) return;
    const int x0 = std::max(span.x0, 0), y0 = std::max(span.y0, 0);
    const int x1 = std::min(span.x1, dst.GetWidth()), y1 = std::min(span.y1, dst.GetHeight());
    if (x0 >= x1 || y0 >= y1) return;
    const int startCol = TruncProduct(span.offX, sx);
    if (startCol < 0 || startCol >= src.GetWidth()) return;
    // Columns whose sample falls inside the source.
    int count = x1 - x0;
    while (count > 0 && startCol + steps[count - 1] >= src.GetWidth()) --count;
    // The trim above stops at the first column that fits, so it relies on steps that never
    // decrease. With startCol 6, width 10 and steps 0, 2, 4, 6, two columns remain.
    if (count <= 0) return;
    const bool contiguous = steps[count - 1] == count - 1;
    const auto weights = blend::WeightTable(opacity);
    const uint8_t* curve = blend::InterpolationCurve().data();
    // Each destination row is drawn apart: bands of rows on the worker threads.
    bands::Run(nullptr, y0, y1, 0, 0, [&](int b0, int b1) {
        for (int y = b0; y < b1; ++y) {
            // Counted from the unclipped top, so clipping does not shift the picture: y0 = -5,
            // offY = 0 and sy = 2 start at source row 10.
            const int row = TruncProduct(y - span.y0 + span.offY, sy);
            if (row < 0) continue;
            if (row >= src.GetHeight()) break;
            const uint8_t* s = src.PixelPtr(startCol, row);
            uint8_t* d = dst.PixelPtr(x0, y);
            if (contiguous)
                BlendRow<M, true>(d, s, count, steps, weights.data(), curve);
            else
                BlendRow<M, false>(d, s, count, steps, weights.data(), curve);
        }
    }, bands::Split(static_cast<long long>(count) * (y1 - y0)));
}

}  // namespace

#define MIRELO_DEFINE_KERNEL(id, name)                                                                     \
    void Blend##name(const CSurfaceData& source, float sx, float sy, CSurfaceData& destination,          \
                     const s_BlendSpan& span, const int* columnSteps, int opacity) {                      \
        Kernel<id>(source, sx, sy, destination, span, columnSteps, opacity);                              \
    }
MIRELO_BLEND_MODES(MIRELO_DEFINE_KERNEL)
#undef MIRELO_DEFINE_KERNEL

const s_BlendRecord BlendTable[1 + blend::kModeCount] = {
    {&BlendNormal},
#define MIRELO_TABLE_ENTRY(id, name) {&Blend##name},
    MIRELO_BLEND_MODES(MIRELO_TABLE_ENTRY)
#undef MIRELO_TABLE_ENTRY
};
