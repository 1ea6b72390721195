#include <gtest/gtest.h>

#include <fstream>

#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {
// A 2 x 1 24-bit BMP: a red and a blue pixel.
void WriteBmp(const std::filesystem::path& path) {
    const unsigned char file[] = {
        'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
        40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0,
        0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 255, 255, 0, 0, 0, 0};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof file);
}
}  // namespace

TEST(SurfaceLoad, ReadsAnImageAsTheOnlyState) {
    testsupport::TempProgramFolder home;
    WriteBmp(home / "two.bmp");
    CSurface layer(4);
    EXPECT_EQ(layer.GetData(), nullptr);
    ASSERT_EQ(layer.LoadFile((home / "two.bmp").c_str()), 1);
    ASSERT_NE(layer.GetData(), nullptr);
    EXPECT_EQ(layer.GetData()->GetWidth(), 2);
    EXPECT_EQ(layer.GetData()->PixelPtr(0, 0)[2], 255);  // red
    EXPECT_EQ(layer.GetData()->PixelPtr(1, 0)[0], 255);  // blue

    CSurface grey(1);
    ASSERT_EQ(grey.LoadFile((home / "two.bmp").c_str()), 1);
    EXPECT_EQ(grey.GetData()->GetBytesPerPixel(), 1);
    EXPECT_EQ(*grey.GetData()->PixelPtr8(0, 0), 76);
    EXPECT_EQ(*grey.GetData()->PixelPtr8(1, 0), 28);
}

TEST(SurfaceLoad, AFailedLoadLeavesTheLayerWithoutPixels) {
    testsupport::TempProgramFolder home;
    WriteBmp(home / "two.bmp");
    CSurface layer(4);
    ASSERT_EQ(layer.LoadFile((home / "two.bmp").c_str()), 1);
    EXPECT_NE(layer.LoadFile((home / "missing.bmp").c_str()), 1);
    EXPECT_EQ(layer.GetData(), nullptr);
    CSurface grey(1);
    EXPECT_NE(grey.LoadFile((home / "missing.png").c_str()), 1);
    EXPECT_EQ(grey.GetData(), nullptr);
}
