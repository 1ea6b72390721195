/*
 * Checks four small helpers: hexadecimal parsing, zeroed allocation, the memory load reading and
 * the wait cursor. The message box and the memory figures sit behind platform hooks, so those
 * tests install a recording or fixed double through a scoped guard and read back the effect. The
 * cursor test sets the screen cursor directly and puts the default back at the end.
 */
#include <gtest/gtest.h>

#include "imaging/core/CoreUtils.h"
#include "platform/TestDoubles.h"

TEST(ParseHex, ReadsHexadecimalText) {
    struct Case {
        const char* text;
        // Parsing stops at the first character that is not a hex digit, so ff00zz gives 0xff00 =
        // 65280, and a leading sign or space gives 0. Nine digits keep the low 32 bits.
        int32_t value;
    } cases[] = {
        {"0x1f", 31}, {"0X1F", 31}, {"ff00zz", 65280}, {"", 0}, {"zz", 0},
        {"123456789", 0x23456789}, {"FFFFFFFF", -1}, {"-1", 0}, {" 1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseHex(c.text), c.value) << c.text;
}

TEST(AllocZeroed, ZeroFilledAndRoundedToFour) {
    auto* p = static_cast<unsigned char*>(AllocZeroed(5));
    ASSERT_NE(p, nullptr);
    // Five bytes round up to eight, so indexes 5 to 7 are still inside the block.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p[i], 0);
    FreeMem(p);
    FreeMem(nullptr);
}

TEST(AllocZeroed, FailureShowsTheOutOfMemoryBox) {
    platform::fakes::RecordingMessageBox box;
    platform::fakes::ScopedMessageBox guard(&box);
    EXPECT_EQ(AllocZeroed(static_cast<size_t>(-1)), nullptr);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "OUT OF MEMORY");
    EXPECT_EQ(box.calls[0].caption, "WARNING");
}

TEST(GetMemoryLoad, UsesTheMemoryHook) {
    platform::fakes::FixedMemory mem;
    mem.percent = 67;
    platform::fakes::ScopedMemory guard(&mem);
    EXPECT_EQ(GetMemoryLoad(), 67);
}

TEST(WaitCursor, RestoresTheCursorFromBefore) {
    platform::SetScreenCursor(5);
    SetWaitCursor(1);
    EXPECT_EQ(platform::GetScreenCursor(), platform::kCursorHourGlass);
    // A second request while the hourglass is already up must not overwrite the saved cursor, or
    // the release would bring back the hourglass instead of 5.
    SetWaitCursor(1);
    SetWaitCursor(0);
    EXPECT_EQ(platform::GetScreenCursor(), 5);
    platform::SetScreenCursor(platform::kCursorDefault);
}
