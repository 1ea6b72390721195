/*
 * Loads small image files into a CSurface and checks the pixels, the return code and the undo
 * history that result. The files are written to a temporary folder first, then read through
 * LoadFile, which returns 1 for success. A load, good or bad, discards what the layer held before,
 * so a failure ends with a null GetData and not with the old picture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {
// A 2 x 1 24-bit BMP: a red and a blue pixel.
void WriteBmp(const std::filesystem::path& path) {
    // The headers take 14 + 40 = 54 bytes. The one row holds two pixels in B, G, R order, 6 bytes,
    // padded with two zeros to a multiple of 4, which gives 8 bytes of pixels and 62 in all.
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

TEST(SurfaceLoad, LoadingReplacesEveryStateAndBadFilesLeaveNone) {
    testsupport::TempProgramFolder home;
    WriteBmp(home / "two.bmp");
    CSurface layer(4);
    for (int i = 0; i < 3; ++i) layer.GetHistory()->Push(new CSurfaceData(4, 4, 4));
    ASSERT_EQ(layer.LoadFile((home / "two.bmp").c_str()), 1);
    EXPECT_EQ(layer.GetHistory()->Count(), 1);
    // Nothing is left to go back to: the three pushed states went with the load.
    EXPECT_EQ(layer.GetHistory()->Undo(), 0);

    // A truncated file and a file of an unknown kind: the reader's code, no pixels.
    std::ifstream in(home / "two.bmp", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // 58 of the 62 bytes keep both headers whole and cut the pixel row after 4 of its 8 bytes.
    std::ofstream(home / "cut.bmp", std::ios::binary).write(bytes.data(), 58);
    std::ofstream(home / "plain.xyz", std::ios::binary) << "not an image";
    for (const char* name : {"cut.bmp", "plain.xyz"}) {
        // A good load comes first each time, so the null afterwards is the work of the failed load
        // and not a leftover of the previous name.
        ASSERT_EQ(layer.LoadFile((home / "two.bmp").c_str()), 1);
        EXPECT_NE(layer.LoadFile((home / name).c_str()), 1) << name;
        EXPECT_EQ(layer.GetData(), nullptr) << name;
        EXPECT_EQ(layer.GetHistory()->Count(), 1) << name;
    }
    EXPECT_EQ(layer.LoadFile(nullptr), 0x10002);
}
