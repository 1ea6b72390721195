/*
 * Tests a row store that keeps its bytes either in memory or in a swap file under the program's
 * tmp folder, and can move between the two. The last constructor argument is the highest row
 * index, so 9 means ten rows. The swap file goes away when the store is destroyed or returns to
 * memory. Tests that use one declare the temporary program folder before the store, so the folder
 * is destroyed after it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "imaging/core/MemManager.h"
#include "platform/TestDoubles.h"
#include "tests/support/TempProgramFolder.h"

namespace {
std::vector<char> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace

TEST(MemManager, SwapModeStoreHasAZeroFileOfAllRows) {
    testsupport::TempProgramFolder home;
    // Declared outside the inner scope so the file can still be looked for after the destructor
    // has run.
    std::string name;
    {
        CMemManager store(CMemManager::kSwap, 40, 9);
        ASSERT_TRUE(store.IsValid());
        EXPECT_EQ(store.GetMode(), CMemManager::kSwap);
        name = store.GetSwapFileName();
        auto bytes = ReadAll(name);
        // 40 bytes x 10 rows: the file holds no slack between rows, unlike the memory mode.
        EXPECT_EQ(bytes.size(), 400u);
        for (char c : bytes) ASSERT_EQ(c, 0);
        EXPECT_EQ(std::filesystem::path(name).parent_path(), home / "tmp");
    }
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST(MemManager, AutomaticModeIsMemoryWithSlackAfterEachRow) {
    CMemManager store(CMemManager::kAuto, 16, 3);
    EXPECT_EQ(store.GetMode(), CMemManager::kMemory);
    EXPECT_GE(store.Row(1) - store.Row(0), 16 + static_cast<ptrdiff_t>(CMemManager::kRowSlack));
    EXPECT_EQ(store.Byte(16, 3)[0], 0);  // slack past the last row is readable
}

TEST(MemManager, WritesInSwapModeSurviveTheSwitchToMemory) {
    testsupport::TempProgramFolder home;
    CMemManager store(CMemManager::kSwap, 32, 7);
    // Row 5 is written through two separate calls and rows 6 and 7 are visited afterwards, so the
    // switch has to carry over writes to rows that are no longer the latest one requested.
    store.Pixel(3, 5)[0] = 11;
    store.Pixel(4, 5)[1] = 22;
    (void)store.Row(6);
    store.Byte(0, 7)[0] = 33;
    std::string name = store.GetSwapFileName();
    ASSERT_EQ(store.SwitchToMemory(), 1);
    EXPECT_EQ(store.GetMode(), CMemManager::kMemory);
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_EQ(store.Pixel(3, 5)[0], 11);
    EXPECT_EQ(store.Pixel(4, 5)[1], 22);
    EXPECT_EQ(store.Byte(0, 7)[0], 33);
}

TEST(MemManager, SwitchToTheCurrentModeChangesNothing) {
    testsupport::TempProgramFolder home;
    CMemManager mem(CMemManager::kMemory, 8, 1);
    mem.Byte(1, 1)[0] = 5;
    // 0 means here that there was nothing to do. A failed switch returns 0 as well, so a caller
    // needs GetMode to tell the two apart.
    EXPECT_EQ(mem.SwitchToMemory(), 0);
    EXPECT_EQ(mem.Byte(1, 1)[0], 5);
    CMemManager swap(CMemManager::kSwap, 8, 1);
    std::string name = swap.GetSwapFileName();
    EXPECT_EQ(swap.SwitchToSwapFile(), 0);
    EXPECT_EQ(swap.GetSwapFileName(), name);
}

TEST(MemManager, SwapFileIsWrittenFromMemoryRows) {
    testsupport::TempProgramFolder home;
    CMemManager store(CMemManager::kMemory, 4, 2);
    store.Byte(0, 0)[0] = 1;
    store.Byte(3, 2)[0] = 9;
    ASSERT_EQ(store.SwitchToSwapFile(), 1);
    auto bytes = ReadAll(store.GetSwapFileName());
    // Three rows of 4 bytes, so byte 3 of row 2 lands at 2 x 4 + 3 = 11.
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[11], 9);
}

TEST(MemManager, StoresMadeInTheSameSecondGetConsecutiveNames) {
    testsupport::TempProgramFolder home;
    // With the clock held still, the second store has to step past the name the first one already
    // uses. The file names are plain numbers, which is why stol can compare them.
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock guard(&clock);
    CMemManager a(CMemManager::kSwap, 4, 0);
    CMemManager b(CMemManager::kSwap, 4, 0);
    auto na = std::stol(std::filesystem::path(a.GetSwapFileName()).stem().string());
    auto nb = std::stol(std::filesystem::path(b.GetSwapFileName()).stem().string());
    EXPECT_EQ(nb, na + 1);
}

TEST(MemManager, MissingTmpFolderFailsTheSwitchAndKeepsMemory) {
    testsupport::TempProgramFolder home;
    // Without the folder no swap file can be created. The switch must then leave the memory rows
    // as they were, while a store built directly in swap mode has no rows to fall back on and
    // reports itself invalid.
    std::filesystem::remove_all(home / "tmp");
    CMemManager store(CMemManager::kMemory, 8, 1);
    store.Byte(2, 1)[0] = 42;
    EXPECT_EQ(store.SwitchToSwapFile(), 0);
    EXPECT_EQ(store.GetMode(), CMemManager::kMemory);
    EXPECT_EQ(store.Byte(2, 1)[0], 42);
    CMemManager none(CMemManager::kSwap, 8, 1);
    EXPECT_FALSE(none.IsValid());
}
