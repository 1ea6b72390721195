#pragma once
// An engine with a new 800 x 600 project holding its white background layer,
// and what the generated-layer tests ask of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace generated_engine {

inline constexpr int kW = 800, kH = 600;
// Pixels as 0xAARRGGBB (the bytes B, G, R, A read little-endian).
inline constexpr uint32_t kBlack = 0xFF000000u, kBlue = 0xFF0000FFu, kRed = 0xFFFF0000u, kClear = 0x00FFFFFFu;

class GeneratedLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        int w = kW, h = kH, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        ASSERT_EQ(*static_cast<int*>(e.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)), 1);
    }
    s_MireloLayer* Current() { return e.GetCurrentLayer(); }
    static std::string Pixels(const s_MireloLayer* l) {
        const CSurfaceData* d = l->surface->GetData();
        std::string bytes;
        for (int y = 0; y < d->GetHeight(); ++y)
            bytes.append(reinterpret_cast<const char*>(d->RowPtr(y)), static_cast<size_t>(d->GetWidth()) * 4);
        return bytes;
    }
    static uint32_t At(const s_MireloLayer* l, int x, int y) {
        uint32_t v;
        std::memcpy(&v, l->surface->GetData()->PixelPtr(x, y), 4);
        return v;
    }
    static long Count(const s_MireloLayer* l, uint32_t c) {
        long n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += At(l, x, y) == c;
        return n;
    }
    // Saves the project and loads it into `other`; the load's status.
    int SaveAndLoad(CMireloZUV& other, const char* name) {
        const std::string path = (home / name).string();
        EXPECT_EQ(*static_cast<int*>(e.Command(0x5, "commandSavePrj", const_cast<char*>(path.c_str()))), 1);
        return *static_cast<int*>(other.Command(0x4, "commandLoadPrj", const_cast<char*>(path.c_str())));
    }

    testsupport::TempProgramFolder home;
    CMireloZUV e{nullptr};
};

}  // namespace generated_engine
