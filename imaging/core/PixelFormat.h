#pragma once
// Colour-model planes built on demand from a 4-byte surface.
#include <cstdint>
#include <memory>

#include "imaging/core/MemManager.h"
#include "imaging/core/RowStoreRef.h"

class CPixelFormat {
public:
    CPixelFormat(int width, int height, int stride, RowStoreRef rows)
        : width(width), height(height), stride(stride), rows(rows) {}

    int width;
    int height;
    int stride;
    RowStoreRef rows;
};

class CPixelFormatHSV : public CPixelFormat {
public:
    using CPixelFormat::CPixelFormat;
    // Frees the plane so that the next use rebuilds it.
    void Release() { plane.reset(); }
    std::unique_ptr<CMemManager> plane;  // H, S, V as floats, 12 bytes a pixel
};

class CPixelFormatHLS : public CPixelFormat {
public:
    using CPixelFormat::CPixelFormat;
    void Release() { plane.reset(); }
    std::unique_ptr<CMemManager> plane;  // H, L, S as doubles, 24 bytes a pixel
};

class CPixelFormatIntensity : public CPixelFormat {
public:
    using CPixelFormat::CPixelFormat;
    void Release() { plane.reset(); }
    std::unique_ptr<CMemManager> plane;  // luma bytes
};
