/*
 * Copies or blends a rectangle between surfaces in two steps: settle the area, then work row by
 * row. Clip cuts both rectangles to what the source and the owner share, and UsableMask narrows
 * them further to the mask. Only after both steps are the row pointers formed, since the pixel
 * loops do no bounds checks of their own. Rows are reached through the shared row store at the
 * time of the call.
 */
#include "imaging/core/CopyRect.h"

#include <algorithm>
#include <cstring>

#include "imaging/core/SurfaceData.h"

// Cutting the left or top edge of one rectangle moves the other by the same amount, so pixels stay
// paired. With sx = -3, dx = 5 and w = 10 the result is sx = 0, dx = 8 and w = 7. When nothing is
// left, both rectangles keep their old values.
bool CCopyRect::Clip(Rect& dst, const CSurfaceData* source, Rect& src) const {
    // 64-bit so that extreme positions cannot wrap.
    int64_t sx = src.x, sy = src.y, dx = dst.x, dy = dst.y;
    int64_t w = src.w, h = src.h;
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sx + w > source->width) w = source->width - sx;
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    if (sy + h > source->height) h = source->height - sy;
    if (dx < 0) {
        // dx is negative here, so this moves the source start right by the part cut off. The width
        // shrinks equally, which leaves the source's right edge where it was already clipped.
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dx + w > width) w = width - dx;
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    if (dy + h > height) h = height - dy;
    if (w <= 0 || h <= 0) return false;
    // Every value is now inside both surfaces.
    src = {static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h)};
    dst = {static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(w), static_cast<int>(h)};
    return true;
}

// Needs rectangles that went through Clip, because the mask is read at dst.x and dst.y, which must
// not be negative. Only the width and height change; a mask that ends before dst.x gives width 0,
// which the callers test for.
const CSurfaceData* CCopyRect::UsableMask(CSurfaceData* const* mask, Rect& dst, Rect& src) const {
    if (!mask || !*mask) return nullptr;
    const CSurfaceData* m = *mask;
    if (m->depth != 1) return nullptr;
    dst.w = src.w = std::max(0, std::min(dst.w, m->width - dst.x));
    dst.h = src.h = std::max(0, std::min(dst.h, m->height - dst.y));
    return m;
}

void CCopyRect::CopyRect(int dx, int dy, CSurfaceData* const* source, int sx, int sy, uint16_t w, uint16_t h,
                         CSurfaceData* const* mask) {
    if (!source || !*source || !rows || !*rows) return;
    const CSurfaceData* s = *source;
    // No depth conversion is done: the plain copy moves whole pixels of the owner's depth.
    if (s->depth != depth) return;
    Rect d{dx, dy, w, h}, r{sx, sy, w, h};
    if (!Clip(d, s, r)) return;
    const CSurfaceData* m = (mask && *mask) ? UsableMask(mask, d, r) : nullptr;
    if (mask && *mask && !m) return;  // a mask that is not 1-byte masks nothing sensibly
    if (d.w <= 0 || d.h <= 0) return;
    const CMemManager& own = **rows;
    for (int i = 0; i < d.h; ++i) {
        const uint8_t* sp = s->RowPtr(r.y + i) + static_cast<ptrdiff_t>(r.x) * depth;
        uint8_t* dp = own.Row(d.y + i) + static_cast<ptrdiff_t>(d.x) * depth;
        if (!m) {
            std::memcpy(dp, sp, static_cast<size_t>(d.w) * depth);
            continue;
        }
        const uint8_t* mp = m->RowPtr(d.y + i) + d.x;
        if (depth == 4) {
            for (int x = 0; x < d.w; ++x, sp += 4, dp += 4) {
                const int mv = mp[x];
                // The weights add up to 255, so mask 0 keeps the own byte and 255 takes the source
                // byte. Own 100, source 200 and mask 128 give 38300 / 255 = 150.
                for (int c = 0; c < 3; ++c) dp[c] = static_cast<uint8_t>((dp[c] * (255 - mv) + sp[c] * mv) / 255);
                dp[3] = static_cast<uint8_t>(mv);
            }
        } else {
            for (int x = 0; x < d.w; ++x)
                dp[x] = static_cast<uint8_t>((dp[x] * (255 - mp[x]) + sp[x] * mp[x]) / 255);
        }
    }
}

void CCopyRect::BlendRect(int dx, int dy, CSurfaceData* const* source, int sx, int sy, uint16_t w, uint16_t h,
                          CSurfaceData* const* mask) {
    if (!source || !*source || !rows || !*rows) return;
    const CSurfaceData* s = *source;
    if (depth != 4 || s->depth != 4) return;
    Rect d{dx, dy, w, h}, r{sx, sy, w, h};
    if (!Clip(d, s, r)) return;
    const CSurfaceData* m = (mask && *mask) ? UsableMask(mask, d, r) : nullptr;
    if (mask && *mask && !m) return;
    if (d.w <= 0 || d.h <= 0) return;
    const CMemManager& own = **rows;
    for (int i = 0; i < d.h; ++i) {
        const uint8_t* sp = s->RowPtr(r.y + i) + static_cast<ptrdiff_t>(r.x) * 4;
        uint8_t* dp = own.Row(d.y + i) + static_cast<ptrdiff_t>(d.x) * 4;
        const uint8_t* mp = m ? m->RowPtr(d.y + i) + d.x : nullptr;
        for (int x = 0; x < d.w; ++x, sp += 4, dp += 4) {
            const int a = sp[3];
            // Mask and source alpha multiply as fractions of 255: 128 and 128 give a weight of 64.
            const int k = mp ? mp[x] * a / 255 : a;
            if (k != 0)
                for (int c = 0; c < 3; ++c) dp[c] = static_cast<uint8_t>(dp[c] + (sp[c] - dp[c]) * k / 255);
            if (sp[3] > dp[3]) dp[3] = sp[3];
        }
    }
}
