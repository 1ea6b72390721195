/*
 * Builds rasters and does the whole-surface work on them: filling, copying, converting between
 * 4-byte and 1-byte pixels, flipping, cropping, blending and alpha. Both constructors end in
 * Build, which makes the row store first and then the companion objects that reach the pixels
 * through the address of the store member. The operations then go row by row through RowPtr. Large
 * fills and same-geometry copies are handed to the row bands; the rest runs on the calling thread.
 */
#include "imaging/core/SurfaceData.h"

#include "imaging/core/RowBands.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/core/CoreUtils.h"

CSurfaceData::CSurfaceData(int w, int h, uint8_t d) : width(w), height(h), stride(StrideFor(w)), depth(d) {
    Build();
}

CSurfaceData::CSurfaceData(const CSurfaceData* other)
    : width(other->width), height(other->height), stride(StrideFor(other->width)), depth(other->depth) {
    Build();
}

CSurfaceData::~CSurfaceData() = default;

void CSurfaceData::Build() {
    if (width < 0 || height < 0 || (depth != 4 && depth != 1)) throw 1;
    // A row must be addressable in int bytes (widths of 2^29 and more at 4 bytes are not).
    if (static_cast<int64_t>(stride) * depth > INT32_MAX - 64 || (width > 0 && stride == 0)) throw 1;
    try {
        const int rowBytes = depth == 4 ? stride * 4 : stride;
        store = std::make_unique<CMemManager>(CMemManager::kAuto, rowBytes, static_cast<uint32_t>(height));
        if (!store->IsValid()) throw 1;
        if (depth == 4) {
            // The companions get the address of the member, not of the manager behind it; the
            // surface therefore has to stay at one address, which the deleted copy operations help
            // to keep.
            hsv = std::make_unique<CPixelFormatHSV>(width, height, stride, &store);
            hls = std::make_unique<CPixelFormatHLS>(width, height, stride, &store);
            intensity = std::make_unique<CPixelFormatIntensity>(width, height, stride, &store);
        }
        copier = std::make_unique<CCopyRect>(width, height, &store, depth);
        curve = std::make_unique<cBezierCurva>(width, height, &store, depth);
        tracker = std::make_unique<CViewSurfaceData>(width, height);
        if (!tracker->IsValid()) throw 1;
    } catch (const std::bad_alloc&) {
        throw 1;
    }
    SetDpi(0, 0);
}

void CSurfaceData::SetDpi(float x, float y) {
    // Both values must be positive or neither is used: (300, 0) gives 96 x 96, not 300 x 96.
    if (x > 0 && y > 0) {
        dpiX = x;
        dpiY = y;
    } else {
        dpiX = dpiY = 96.0f;
    }
}

// A 1-byte surface takes r alone and ignores the other three. Bytes between width and stride are
// left as they were.
void CSurfaceData::Fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t px[4] = {b, g, r, a};
    // With no bar there is no Esc to stop the run, so its answer can be dropped. A 256 x 256
    // surface is the smallest square that may be split.
    bands::Run(nullptr, 0, height, 0, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            uint8_t* row = RowPtr(y);
            if (depth == 4)
                for (int x = 0; x < width; ++x) std::memcpy(row + 4 * x, px, 4);
            else
                std::memset(row, r, static_cast<size_t>(width));
        }
    }, bands::Split(static_cast<long long>(width) * height));
}

// The source must match in stride, depth and height: whole rows are copied, padding included, with
// no check.
void CSurfaceData::CopyPixels(const CSurfaceData* src) {
    SetDpi(src->dpiX, src->dpiY);
    const size_t bytes = static_cast<size_t>(RowBytes());
    bands::Run(nullptr, 0, height, 0, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) std::memcpy(RowPtr(y), src->RowPtr(y), bytes);
    }, bands::Split(static_cast<long long>(width) * height));
}

// Covers just the overlap from the top-left corner; pixels of this surface outside it, and its
// resolution, stay unchanged.
void CSurfaceData::ConvertFrom(const CSurfaceData* src) {
    const int w = std::min(width, src->width);
    const int h = std::min(height, src->height);
    if (depth == 4) {
        if (src->depth == 4) {
            for (int y = 0; y < h; ++y) std::memcpy(RowPtr(y), src->RowPtr(y), static_cast<size_t>(w) * 4);
            return;
        }
        for (int y = 0; y < h; ++y) {
            const uint8_t* s = src->RowPtr(y);
            uint8_t* d = RowPtr(y);
            for (int x = 0; x < w; ++x) std::memset(d + 4 * x, s[x], 4);
        }
    } else {
        if (src->depth == 1) {
            for (int y = 0; y < h; ++y) std::memcpy(RowPtr(y), src->RowPtr(y), static_cast<size_t>(w));
            return;
        }
        for (int y = 0; y < h; ++y) {
            const uint8_t* s = src->RowPtr(y);
            uint8_t* d = RowPtr(y);
            for (int x = 0; x < w; ++x) d[x] = Luma(s + 4 * x);
        }
    }
}

// Equal depths take the unchecked path and bring the resolution along; different depths are
// clipped to the overlap and keep the old resolution.
void CSurfaceData::CopyFrom(const CSurfaceData* src) {
    if (src->depth == depth)
        CopyPixels(src);
    else
        ConvertFrom(src);
}

CSurfaceData* CSurfaceData::Clone() const {
    auto* copy = new CSurfaceData(width, height, depth);
    copy->CopyPixels(this);
    return copy;
}

void CSurfaceData::FlipVertical() {
    const size_t bytes = static_cast<size_t>(RowBytes());
    auto* buffer = static_cast<uint8_t*>(AllocZeroed(bytes));
    if (!buffer) return;
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = RowPtr(y);
        uint8_t* b = RowPtr(height - 1 - y);
        std::memcpy(buffer, a, bytes);
        std::memcpy(a, b, bytes);
        std::memcpy(b, buffer, bytes);
    }
    FreeMem(buffer);
}

void CSurfaceData::FlipHorizontal() {
    for (int y = 0; y < height; ++y) {
        uint8_t* row = RowPtr(y);
        if (depth == 4) {
            auto* px = reinterpret_cast<uint32_t*>(row);
            // Reversing whole 32-bit pixels keeps B, G, R, A in order inside each; reversing bytes
            // would turn them round.
            std::reverse(px, px + width);
        } else {
            std::reverse(row, row + width);
        }
    }
}

void CSurfaceData::Crop(CSurfaceData** out, int x, int y, int w, int h, uint32_t colour, uint8_t /*alpha*/) const {
    // The old *out goes first, so it must be null or a heap surface other than this one. It stays
    // null if the constructor throws.
    delete *out;
    *out = nullptr;
    auto* dst = new CSurfaceData(w, h, depth);
    dst->Fill(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour),
              255);
    // A negative corner moves the destination start instead of the source start: x = -10, w = 100
    // on a source 50 wide gives sx = 0, dx = 10, cols = 50, so columns 10 ... 59 are filled from
    // it.
    const int sx = std::max(x, 0), sy = std::max(y, 0);
    const int dx = std::max(-x, 0), dy = std::max(-y, 0);
    const int rows = std::min(h - dy, height - sy);
    const int cols = std::min(w - dx, width - sx);
    if (rows > 0 && cols > 0) {
        for (int j = 0; j < rows; ++j)
            std::memcpy(dst->RowPtr(dy + j) + static_cast<size_t>(dx) * depth,
                        RowPtr(sy + j) + static_cast<size_t>(sx) * depth, static_cast<size_t>(cols) * depth);
    }
    *out = dst;
}

void CSurfaceData::BlendThroughMask(const CSurfaceData* src, const CSurfaceData* mask) {
    if (mask->depth != 1) return;
    const int w = std::min({width, src->width, mask->width});
    const int h = std::min({height, src->height, mask->height});
    const int step = depth, srcStep = src->depth;
    for (int y = 0; y < h; ++y) {
        uint8_t* d = RowPtr(y);
        const uint8_t* s = src->RowPtr(y);
        const uint8_t* m = mask->RowPtr(y);
        for (int x = 0; x < w; ++x) {
            const int mv = m[x];
            uint8_t* dp = d + x * step;
            const uint8_t* sp = s + x * srcStep;
            // At most B, G and R are blended; alpha is left alone.
            const int channels = std::min(3, std::min(step, srcStep));
            // Mask 255 keeps this surface's value and 0 takes the source's. With mask 128, 200
            // over 100 gives (25600 + 12700) / 255 = 150.
            for (int c = 0; c < channels; ++c) dp[c] = static_cast<uint8_t>((mv * dp[c] + (255 - mv) * sp[c]) / 255);
        }
    }
}

bool CSurfaceData::IsOpaque() const {
    if (depth != 4) return false;
    const uint64_t full = 255ull * static_cast<uint64_t>(width);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = RowPtr(y);
        uint64_t sum = 0;
        for (int x = 0; x < width; ++x) sum += row[4 * x + 3];
        // No alpha exceeds 255, so the sum reaches 255 x width only when every pixel in the row is
        // opaque.
        if (sum < full) return false;
    }
    return true;
}

void CSurfaceData::SetAlpha(uint8_t a) {
    if (depth != 4) return;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = RowPtr(y);
        for (int x = 0; x < width; ++x) row[4 * x + 3] = a;
    }
}

void CSurfaceData::SetAlphaFrom(const CSurfaceData* src) {
    if (depth != 4) return;
    const int w = std::min(width, src->width);
    const int h = std::min(height, src->height);
    for (int y = 0; y < h; ++y) {
        uint8_t* d = RowPtr(y);
        const uint8_t* s = src->RowPtr(y);
        if (src->depth == 1)
            for (int x = 0; x < w; ++x) d[4 * x + 3] = s[x];
        else
            for (int x = 0; x < w; ++x) d[4 * x + 3] = s[4 * x + 3];
    }
}

void CSurfaceData::ReleaseColourPlanes() {
    // The planes are made only for 4-byte surfaces, hence the null checks.
    if (hsv) hsv->Release();
    if (hls) hls->Release();
    if (intensity) intensity->Release();
}

int CSurfaceData::MoveToMemory() { return store->SwitchToMemory(); }
int CSurfaceData::MoveToSwapFile() { return store->SwitchToSwapFile(); }
