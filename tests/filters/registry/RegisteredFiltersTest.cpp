/*
 * Drives CFiltri from outside: a filter is looked up by id, its definition read, and the filter
 * run over small surfaces. Each test builds its own registry, because running one filter can
 * change what another gives later in the same registry. An id with no filter yields the same
 * object as id 0, so comparing pointers separates a registered filter from the fallback.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/FilterSurfaces.h"
#include "filters/image/BlurFilters.h"
#include "filters/image/SmoothingBlurFilters.h"
#include "filters/registry/CFiltri.h"

// The families registered so far, as the layer surface reaches them.
TEST(RegisteredFilters, EachIdFindsItsClassWithItsOwnIdAndVersion) {
    CFiltri reg;
    struct Row {
        int id;
        const char* version;
    };
    const Row rows[] = {{600, "01.05.00"}, {601, "01.00.00"}, {602, "01.00.00"}, {603, "01.05.00"},
                        {604, "01.05.00"}, {605, "01.05.00"}, {606, "01.00.00"}, {607, "01.05.00"},
                        {608, "01.05.00"}, {609, "01.00.00"}, {300, "01.05.00"}, {301, "01.05.00"},
                        {302, "01.00.00"}, {400, "01.05.00"}, {401, "01.05.00"}, {500, "01.05.00"}, {501, "01.05.00"}, {502, "01.05.00"},
                        {1000, "01.00.00"}, {1001, "01.00.00"}, {1002, "01.00.00"}, {1003, "01.00.00"},
                        {1005, "01.00.00"}, {1008, "01.00.00"}, {1009, "01.00.00"}, {1050, "01.00.00"}};
    for (const Row& r : rows) {
        const CFilterTemplate* f = reg.FindFilter(r.id);
        // A failed lookup ends the test here, before the fallback's fields are compared with this
        // row.
        ASSERT_NE(f, reg.FindFilter(0)) << r.id;
        EXPECT_EQ(f->Option().id, r.id);
        EXPECT_STREQ(f->Version(), r.version) << r.id;
    }
    EXPECT_EQ(reg.FindFilterOther(609), reg.FindFilter(0));
    EXPECT_EQ(reg.GetFilterDef(601)->livePreview, 1);
    EXPECT_EQ(reg.GetFilterDef(600)->livePreview, 0);
}

TEST(RegisteredFilters, SelectiveBlurRunsTheRegistrysKernelAndGaussian) {
    CFiltri reg;
    auto src = filtertest::Pattern(20, 12);
    CSurfaceData dst(20, 12, 4);
    CSurfaceData* s = src.get();
    CSurfaceData* d = &dst;
    reg.Apply(606, s, d, nullptr, 1);
    EXPECT_EQ(dst.aborted, 0);
    // The kernel object of ids 1 to 9 now holds the selective blur's edge kernel.
    CSurfaceData flat(5, 5, 4), out(5, 5, 4);
    flat.Fill(100, 100, 100, 255);
    s = &flat;
    d = &out;
    // This must follow the run of 606 on the same registry. The flat input is 100 and the result
    // 128, so id 3 used the kernel 606 left behind.
    reg.Apply(3, s, d, nullptr, 0);
    EXPECT_EQ(out.PixelPtr(2, 2)[0], 128);
}

TEST(RegisteredFilters, OneByteGaussiansRunTheirOwnApply) {
    CFiltri reg;
    for (int id : {601, 603, 604}) {
        CSurfaceData src(12, 12, 1), dst(12, 12, 1);
        // Rows 0 to 5 are 0 and rows 6 to 11 are 250, one hard edge between rows 5 and 6.
        for (int y = 0; y < 12; ++y) std::memset(src.RowPtr(y), y < 6 ? 0 : 250, 12);
        CSurfaceData* s = &src;
        CSurfaceData* d = &dst;
        reg.Apply(id, s, d, nullptr, 0);
        EXPECT_GT(*dst.PixelPtr8(6, 6), 0) << id;
        EXPECT_LT(*dst.PixelPtr8(6, 5), 250) << id;
        // Row 5 was 0 in the source, so a value above 0 has come across the edge.
        EXPECT_GT(*dst.PixelPtr8(6, 5), 0) << id;
    }
}

TEST(RegisteredFilters, LineDetectionLeavesTheNewSurfaceZeroAndEndsTheBar) {
    CFiltri reg;
    auto src = filtertest::Pattern(6, 6);
    CSurfaceData dst(6, 6, 4);
    CSurfaceData* s = src.get();
    CSurfaceData* d = &dst;
    reg.Apply(1050, s, d, nullptr, 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(dst.RowPtr(y)[x], 0);
    for (int id : {1004, 1006, 1007}) EXPECT_EQ(reg.FindFilter(id), reg.FindFilter(0)) << id;
}
