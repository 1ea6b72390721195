/*
 * Checks the platform helpers with no screen attached: random numbers, memory load, message boxes,
 * the program folder, the cursor and the worker thread count. Several of them read or keep state
 * for the whole process, such as the seed, the cursor and environment variables, so the tests set
 * what they need first. Scoped doubles replace the message box and the thread count for the length
 * of a block.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Hooks.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"
#include "platform/TestDoubles.h"

using namespace platform;

TEST(Random, FollowsTheOriginalGeneratorFromSeedOne) {
    // The exact values are pinned, so a change to the generator's arithmetic shows up here.
    // Seeding again starts a new sequence.
    Srand(1);
    EXPECT_EQ(Rand(), 346);
    EXPECT_EQ(Rand(), 130);
    EXPECT_EQ(Rand(), 10982);
    Srand(12345);
    EXPECT_EQ(Rand(), 15301);
}

TEST(Random, StaysWithinFifteenBits) {
    Srand(0xDEADBEEF);
    for (int i = 0; i < 10000; ++i) {
        int r = Rand();
        // ASSERT stops at the first bad number instead of reporting up to 10000 of them.
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kRandMax);
    }
}

TEST(MemoryLoad, ComputedFromMeminfoText) {
    // The load is the share not available: (1000 - 330) * 100 / 1000 = 67. MemFree plays no part,
    // nor does the order of the lines, and a missing or zero total gives 0.
    EXPECT_EQ(MemoryLoadFromMeminfo("MemTotal:       1000 kB\nMemFree:  100 kB\nMemAvailable:    330 kB\n"), 67);
    EXPECT_EQ(MemoryLoadFromMeminfo("MemAvailable: 5 kB\nMemTotal: 10 kB\n"), 50);
    EXPECT_EQ(MemoryLoadFromMeminfo("garbage"), 0);
    EXPECT_EQ(MemoryLoadFromMeminfo("MemTotal: 0 kB\nMemAvailable: 0 kB\n"), 0);
    int real = MemoryLoadPercent();
    EXPECT_GE(real, 0);
    EXPECT_LE(real, 100);
}

TEST(MessageBox, HeadlessAnswersTheDefaultButton) {
    EXPECT_EQ(ShowMessage("text", "caption", MsgButtons::YesNoCancel), MsgAnswer::Yes);
    EXPECT_EQ(ShowMessage("text", "caption", MsgButtons::OkCancel), MsgAnswer::Ok);
}

TEST(MessageBox, DoubleRecordsAndAnswers) {
    fakes::RecordingMessageBox box;
    box.answers.push_back(MsgAnswer::No);
    // Declared after the box, so it is destroyed first and the hook never points to a box that is
    // gone.
    fakes::ScopedMessageBox guard(&box);
    EXPECT_EQ(ShowMessage("Save?", "Mirelo Art", MsgButtons::YesNo), MsgAnswer::No);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].caption, "Mirelo Art");
}

TEST(ProgramFolder, HonoursMireloHomeAndBackslashes) {
    setenv("MIRELO_HOME", "/some/where", 1);
    EXPECT_EQ(ProgramPath("cfg\\art.ini").string(), "/some/where/cfg/art.ini");
    unsetenv("MIRELO_HOME");
    EXPECT_FALSE(ProgramFolder().empty());
}

TEST(Cursor, HeadlessRemembersTheValue) {
    SetScreenCursor(kCursorHourGlass);
    EXPECT_EQ(GetScreenCursor(), kCursorHourGlass);
    SetScreenCursor(kCursorDefault);
    EXPECT_EQ(GetScreenCursor(), kCursorDefault);
}

TEST(WorkerThreads, TheEnvironmentCountAndTheOverride) {
    struct Case {
        const char* text;
        int count;
    };
    // The whole text must be a positive number: a sign, a leading space or a trailing letter gives
    // 0, as does no text. Large numbers are capped at 1024.
    for (const Case& c : {Case{"1", 1}, Case{"4", 4}, Case{"16", 16}, Case{"0", 0}, Case{"", 0}, Case{nullptr, 0},
                          Case{"-2", 0}, Case{"3x", 0}, Case{" 2", 0}, Case{"99999999999", 1024}})
        EXPECT_EQ(platform::WorkerThreadsFromText(c.text), c.count) << (c.text ? c.text : "null");
    const char* was = std::getenv("MIRELO_THREADS");
    // Copied because a later setenv may invalidate the pointer that getenv returned.
    const std::string kept = was ? was : "";
    setenv("MIRELO_THREADS", "3", 1);
    EXPECT_EQ(platform::WorkerThreads(), 3);
    {
        // The override wins over the variable until the block ends.
        platform::fakes::ScopedWorkerThreads one(1);
        EXPECT_EQ(platform::WorkerThreads(), 1);
    }
    EXPECT_EQ(platform::WorkerThreads(), 3);
    if (was)
        setenv("MIRELO_THREADS", kept.c_str(), 1);
    else
        unsetenv("MIRELO_THREADS");
}
