/*
 * Checks that the pastel colours are sorted by luminance and that a table leads from a luminance
 * to an index in that order.
 */
#include <gtest/gtest.h>

#include "filters/framework/Pantone.h"

TEST(PastelPalette, SortedByLuminanceWithATableIntoIt) {
    CPantone pantone;
    const CPantoneFiltersPastello& p = pantone.Palette();
    ASSERT_EQ(p.Count(), 126);
    EXPECT_EQ(p.Filled(), 126);
    EXPECT_EQ(CPantoneFilters::Luminance(p.Sorted(0)), 162);
    EXPECT_EQ(CPantoneFilters::Luminance(p.Sorted(125)), 238);
    for (int i = 1; i < 126; ++i)
        EXPECT_LE(CompareLuminance(p.Sorted(i - 1), p.Sorted(i)), 0) << i;
    // Luminances up to the darkest colour's map to the first entry, those from the brightest
    // upward to the last.
    for (int l = 0; l <= 162; ++l) EXPECT_EQ(p.TableAt(l), 0) << l;
    for (int l = 238; l <= 255; ++l) EXPECT_EQ(p.TableAt(l), 125) << l;
    // Every entry in between points at the first colour of its luminance, or the gap's predecessor.
    for (int l = 163; l < 238; ++l) {
        const int i = p.TableAt(l);
        EXPECT_LE(CPantoneFilters::Luminance(p.Sorted(i)), l) << l;
        EXPECT_GE(i, p.TableAt(l - 1)) << l;
    }
}

TEST(PastelPalette, LuminanceUsesTheWeightsAndTruncates) {
    const uint8_t white[3] = {255, 255, 255};
    const uint8_t red[3] = {0, 0, 255};
    // Bytes are blue, green, red: 0.114 * 175 + 0.587 * 238 + 0.299 * 243 = 232.3, cut to 232.
    const uint8_t first[3] = {0xAF, 0xEE, 0xF3};  // F3EEAF
    EXPECT_EQ(CPantoneFilters::Luminance(white), 255);
    EXPECT_EQ(CPantoneFilters::Luminance(red), 76);  // 76.245
    EXPECT_EQ(CPantoneFilters::Luminance(first), 232);
}
