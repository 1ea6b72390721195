#pragma once
// Shared pieces of the photographic and portrait filters: slider values kept
// inside their range, scratch surfaces, inner filter runs and the clock seed.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "filters/framework/FilterTemplate.h"
#include "filters/image/PixelLoops.h"
#include "imaging/core/SurfaceData.h"
#include "platform/Hooks.h"
#include "platform/Random.h"

namespace photo {

using colour::Rect;

// value[index] kept inside the slider's range, so that no value from outside
// the palette divides by zero, indexes past a table or runs without end.
inline int Slider(const s_FiltriParam* p, int index, int lo, int hi) { return std::clamp(p->value[index], lo, hi); }

// The low 16 bits of a value as a signed number.
inline int Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// A zeroed surface of the other's geometry; null when it cannot be made.
inline std::unique_ptr<CSurfaceData> Scratch(const CSurfaceData* like) {
    try {
        return std::make_unique<CSurfaceData>(like);
    } catch (int) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// A copy of the source when a run is in place, so that passes reading the
// source still see it after the destination has been written. Null (and
// dst marked aborted) when the copy cannot be made.
struct SourceKeeper {
    std::unique_ptr<CSurfaceData> copy;
    const CSurfaceData* source = nullptr;

    bool Keep(CSurfaceData* src, CSurfaceData* dst) {
        source = src;
        if (src != dst) return true;
        copy = Scratch(src);
        if (!copy) {
            dst->aborted = 1;
            return false;
        }
        copy->CopyPixels(src);
        source = copy.get();
        return true;
    }
};

// Runs an inner filter over r; false when it (or anything before) cancelled.
inline bool RunInner(CFilterTemplate* filter, CSurfaceData* src, CSurfaceData* dst, s_FiltriParam* params,
                     const Rect& r) {
    int rect[6];
    r.Store(rect);
    CSurfaceData* s = src;
    CSurfaceData* d = dst;
    filter->Apply(s, d, params, rect);
    return dst->aborted == 0;
}

// trunc(x) toward zero of an extended value without switching the x87 rounding
// mode: through the nearest double, put right where that rounding crossed an
// integer. |x| must stay below 2^62.
inline int64_t TruncExtended(long double x) {
    auto i = static_cast<int64_t>(static_cast<double>(x));
    if (x >= 0) {
        if (static_cast<long double>(i) > x) --i;
    } else if (static_cast<long double>(i) < x) {
        ++i;
    }
    return i;
}

// TruncExtended clamped to 0 ... 255.
inline uint8_t TruncExtendedByte(long double x) {
    if (!(x > 0)) return 0;
    if (x >= 255) return 255;
    return static_cast<uint8_t>(TruncExtended(x));
}

// Seeds the process-wide generator with the current time in seconds.
inline void SeedFromClock() { platform::Srand(static_cast<uint32_t>(platform::NowSeconds())); }

// Draws a position in thousandths: offset + extent * (rand() mod 1000) div 1000.
inline int DrawThousandths(int extent, int offset) {
    return static_cast<int>(static_cast<int64_t>(platform::Rand() % 1000) * extent / 1000) + offset;
}

// Copies pixels left ... right - 1 of every row of r, all four bytes.
inline void CopyRect(const CSurfaceData* src, CSurfaceData* dst, const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y) colour::CopyRowPixels(src, dst, y, r.left, r.right);
}

}  // namespace photo
