/*
 * Checks how a colour is packed into one integer and how a bitmap lays out its rows, including a
 * resize to a negative width.
 */
#include <gtest/gtest.h>

#include "imaging/core/CoreTypes.h"

TEST(CoreTypes, TColorKeepsRedInTheLowByte) {
    constexpr TColor c = MakeTColor(0x12, 0x34, 0x56);
    static_assert(c == 0x563412);
    EXPECT_EQ(TColorRed(c), 0x12);
    EXPECT_EQ(TColorGreen(c), 0x34);
    EXPECT_EQ(TColorBlue(c), 0x56);
}

TEST(CoreTypes, Bitmap32RowsAreFourBytesAPixel) {
    Bitmap32 b(3, 2);
    EXPECT_EQ(b.stride, 12);
    b.Pixel(2, 1)[0] = 7;
    // Row 1 starts at byte 12 and column 2 adds 2 x 4 = 8.
    EXPECT_EQ(b.pixels[12 + 8], 7);
    b.Resize(-1, 4);
    EXPECT_EQ(b.width, 0);
    EXPECT_TRUE(b.pixels.empty());
}
