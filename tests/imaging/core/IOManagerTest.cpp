/*
 * Exercises two streams with the same stdio-like calls, one over a growing memory block and one
 * over a disk file. The memory tests mostly write, seek back and read, because reads and writes
 * share one position. Both streams are also called with nothing open, to pin what they return
 * then; the answers differ, for example Tell gives -1 in memory and 0 for a file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/core/IOManager.h"
#include "tests/support/TempProgramFolder.h"

TEST(IOManagerMem, CapacityGrowsInSteps) {
    struct Case {
        // The capacity stays above the size in steps of 65536: writing exactly 65536 bytes already
        // takes the second step.
        size_t bytes;
        uint32_t capacity;
    } cases[] = {{1, 65536}, {65535, 65536}, {65536, 131072}, {65537, 131072}};
    for (auto c : cases) {
        CIOManagerMem m;
        ASSERT_EQ(m.Open(), 1);
        std::vector<uint8_t> data(c.bytes, 7);
        EXPECT_EQ(m.Write(data.data(), 1, data.size()), data.size());
        EXPECT_EQ(m.Capacity(), c.capacity) << c.bytes;
        EXPECT_EQ(m.Size(), static_cast<long>(c.bytes));
    }
}

TEST(IOManagerMem, ReadCountsWholeItems) {
    CIOManagerMem m;
    m.Open();
    const char text[] = "abcdef";
    m.Write(text, 1, 6);
    m.Seek(0, 0);
    char buf[40];
    // Six bytes hold one whole item of 4, so the count is 1, yet the two bytes left over are
    // consumed too and the position ends at 6.
    EXPECT_EQ(m.Read(buf, 4, 10), 1u);
    EXPECT_EQ(m.Tell(), 6);
    EXPECT_TRUE(m.Eof());
    EXPECT_EQ(m.Read(buf, 1, 1), 0u);
}

TEST(IOManagerMem, SeekClampsAndValidatesOrigin) {
    CIOManagerMem m;
    m.Open();
    m.Write("xyz", 1, 3);
    // A target before the start is held at 0 and still counts as success, while an unknown origin
    // such as 3 fails.
    EXPECT_TRUE(m.Seek(-5, 0));
    EXPECT_EQ(m.Tell(), 0);
    EXPECT_FALSE(m.Seek(0, 3));
    // Ten past the end of three bytes is position 13, which is accepted but makes Error report 1.
    // One step back gives 12, so the position was not cut to the size.
    EXPECT_TRUE(m.Seek(10, 2));
    EXPECT_EQ(m.Error(), 1);
    EXPECT_TRUE(m.Seek(-1, 1));
    EXPECT_EQ(m.Tell(), 12);
}

TEST(IOManagerMem, WritePastTheEndZeroesTheGap) {
    CIOManagerMem m;
    m.Open();
    m.Write("ab", 1, 2);
    // Bytes 2 to 5 have not been written at this point; the write at 6 has to clear them and makes
    // the size 7.
    m.Seek(6, 0);
    m.Write("z", 1, 1);
    EXPECT_EQ(m.Size(), 7);
    EXPECT_EQ(m.Error(), 0);
    m.Seek(0, 0);
    char buf[7];
    ASSERT_EQ(m.Read(buf, 1, 7), 7u);
    EXPECT_EQ(std::memcmp(buf, "ab\0\0\0\0z", 7), 0);
}

TEST(IOManagerMem, GetSNeedsANewline) {
    CIOManagerMem m;
    m.Open();
    m.Write("ab\nc", 1, 4);
    m.Seek(0, 0);
    char buf[16];
    ASSERT_NE(m.GetS(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "ab\n");
    EXPECT_EQ(m.GetS(buf, sizeof buf), nullptr);  // "c" then the end

    CIOManagerMem n;
    n.Open();
    n.Write("abcdef\n", 1, 7);
    n.Seek(0, 0);
    // A limit of 4 leaves room for three characters and the terminator, and a full buffer succeeds
    // without a newline.
    ASSERT_NE(n.GetS(buf, 4), nullptr);
    EXPECT_STREQ(buf, "abc");
}

TEST(IOManagerMem, WithoutABlock) {
    CIOManagerMem m;
    EXPECT_EQ(m.Tell(), -1);
    EXPECT_EQ(m.Size(), -1);
    EXPECT_TRUE(m.Eof());
    EXPECT_EQ(m.Error(), -1);
    EXPECT_EQ(m.GetC(), -1);
    EXPECT_FALSE(m.PutC(1));
    EXPECT_EQ(m.Write("a", 1, 1), 0u);
    EXPECT_FALSE(m.Seek(0, 0));
}

TEST(IOManagerMem, SizedAndSuppliedBlocks) {
    // A null pointer with a size makes the stream allocate its own block.
    CIOManagerMem sized(nullptr, 10);
    EXPECT_EQ(sized.Size(), 10);
    EXPECT_EQ(sized.Capacity(), 65536u);
    uint8_t data[3] = {1, 2, 3};
    CIOManagerMem supplied(data, 3);
    EXPECT_EQ(supplied.GetC(), 1);
    EXPECT_EQ(supplied.GetC(), 2);
    EXPECT_EQ(supplied.Open(), 0);
    supplied.Close();
    EXPECT_EQ(supplied.GetC(), 3);  // a block it does not own stays attached
}

TEST(IOManagerMem, DetachedBlockOutlivesTheStream) {
    uint8_t* block;
    {
        CIOManagerMem m;
        m.Open();
        m.PutC(42);
        // From here the block belongs to the caller, so the destructor must leave it alone and the
        // test frees it.
        block = m.Detach(true);
    }
    EXPECT_EQ(block[0], 42);
    std::free(block);
}

TEST(IOManagerFile, WithoutAFile) {
    CIOManagerFile f;
    char buf[4];
    EXPECT_EQ(f.Tell(), 0);
    EXPECT_EQ(f.Size(), -1);
    EXPECT_EQ(f.Read(buf, 1, 1), 0u);
    EXPECT_FALSE(f.Seek(0, 0));
    EXPECT_FALSE(f.PutC(1));
    EXPECT_EQ(f.GetC(), -1);
    EXPECT_EQ(f.GetS(buf, 4), nullptr);
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.Error(), -1);
    EXPECT_EQ(f.Scanf("%d", buf), -1);
    EXPECT_EQ(f.Close(), 1);
}

TEST(IOManagerFile, ReadsWritesAndMeasures) {
    testsupport::TempProgramFolder home;
    const auto path = (home / "f.bin").string();
    {
        CIOManagerFile f;
        ASSERT_TRUE(f.Open(path.c_str(), "wb"));
        // A stream that already has a file refuses a second Open, and the writes below still go to
        // the first one.
        EXPECT_FALSE(f.Open(path.c_str(), "wb"));
        EXPECT_EQ(f.Write("12 ab\ncd", 1, 8), 8u);
        EXPECT_TRUE(f.PutC('!'));
        EXPECT_EQ(f.Close(), 1);
    }
    CIOManagerFile f;
    ASSERT_TRUE(f.Open(path.c_str(), "rb"));
    // Eight bytes from Write plus one from PutC. Measuring must also leave the position at the
    // start.
    EXPECT_EQ(f.Size(), 9);
    EXPECT_EQ(f.Tell(), 0);
    int value = 0;
    EXPECT_EQ(f.Scanf("%d", &value), 1);
    EXPECT_EQ(value, 12);
    char buf[16];
    // Scanf stopped right after the digits, so this line begins with the space.
    ASSERT_NE(f.GetS(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, " ab\n");
    EXPECT_TRUE(f.Seek(-1, 2));
    EXPECT_EQ(f.GetC(), '!');
    EXPECT_EQ(f.GetC(), -1);
    EXPECT_TRUE(f.Eof());
}
