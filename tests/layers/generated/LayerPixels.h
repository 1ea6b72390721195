#pragma once
// A layer surface for the drawing tests and what they ask of its pixels.
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace generated_test {

// Pixels as 0xAARRGGBB (the bytes B, G, R, A read little-endian).
inline constexpr uint32_t kBlack = 0xFF000000u, kBlue = 0xFF0000FFu, kRed = 0xFFFF0000u;
inline constexpr uint32_t kClear = 0x00FFFFFFu;

struct Layer {
    CSurface surface{4};
    Layer(int w, int h) {
        CSurfaceData data(w, h, 4);
        data.Fill(1, 2, 3, 4);  // anything the drawing must clear
        CSurfaceData* slot = &data;
        surface.AssignData(&slot);
    }
    CSurfaceData& Data() { return *surface.GetData(); }
    int W() { return Data().GetWidth(); }
    int H() { return Data().GetHeight(); }
    uint32_t At(int x, int y) {
        uint32_t v;
        std::memcpy(&v, Data().PixelPtr(x, y), 4);
        return v;
    }
    bool Is(int x, int y, uint32_t c) { return x >= 0 && y >= 0 && x < W() && y < H() && At(x, y) == c; }
    // The columns of row y that hold the colour.
    std::vector<int> Row(int y, uint32_t c) {
        std::vector<int> xs;
        for (int x = 0; x < W(); ++x)
            if (At(x, y) == c) xs.push_back(x);
        return xs;
    }
    std::vector<int> Column(int x, uint32_t c) {
        std::vector<int> ys;
        for (int y = 0; y < H(); ++y)
            if (At(x, y) == c) ys.push_back(y);
        return ys;
    }
    // Pixels of the colour anywhere.
    long Count(uint32_t c) {
        long n = 0;
        for (int y = 0; y < H(); ++y)
            for (int x = 0; x < W(); ++x) n += At(x, y) == c;
        return n;
    }
    // Whether a pixel within one of (x, y) holds the colour.
    bool Near(int x, int y, uint32_t c) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Is(x + dx, y + dy, c)) return true;
        return false;
    }
};

}  // namespace generated_test
