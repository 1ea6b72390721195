/*
 * Pushes tiny numbered surfaces into a CSurfaceUndoRedo and reads the numbers back to see which
 * states remain, in what order, and which one is current. The history is a list linked through
 * older and newer, with one current entry; pushed surfaces belong to it, so the tests do not free
 * them. Further tests replace the message box to record warnings, or fake the memory load and use
 * a temporary program folder to follow states into swap files and back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/core/MemManager.h"
#include "imaging/core/SurfaceData.h"
#include "platform/TestDoubles.h"
#include "surface/SurfaceUndoRedo.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/surface/SurfaceFixtures.h"

using surfacetest::Filled;

namespace {

// The tag fills byte 0 of each pixel, where TagOf reads it, so it must lie within 0 to 255; that
// leaves -1 free to mean an entry without a surface.
CSurfaceData* Tagged(int tag) { return Filled(8, 4, static_cast<uint8_t>(tag), 0, 0, 255); }
int TagOf(const CSurfaceData* s) { return s ? s->PixelPtr(0, 0)[0] : -1; }
int CurrentTag(CSurfaceUndoRedo& h) { return TagOf(*h.Current()); }
bool InSwap(const CSurfaceData* s) { return s->store->GetMode() == CMemManager::kSwap; }

// Walks from the oldest entry to the newest, redo tail included, without moving the current entry.
std::vector<int> Tags(const CSurfaceUndoRedo& h) {
    std::vector<int> out;
    for (auto* e = h.Oldest(); e; e = e->newer) out.push_back(TagOf(e->surface));
    return out;
}

}  // namespace

TEST(SurfaceUndoRedo, LimitKeepsTheCurrentStateAndTenUndoSteps) {
    CSurfaceUndoRedo h(10);
    // A limit of 10 counts undo steps, so with the current state the list holds 11 entries.
    for (int i = 1; i <= 11; ++i) h.Push(Tagged(i));
    EXPECT_EQ(h.Count(), 11);  // the first push filled the initial empty entry
    h.Push(Tagged(12));
    EXPECT_EQ(h.Count(), 11);
    EXPECT_EQ(TagOf(h.Oldest()->surface), 2);
    EXPECT_EQ(CurrentTag(h), 12);
    int undos = 0;
    while (h.Undo()) ++undos;
    // Eleven entries give ten steps back; the eleventh call returns 0 and ends the loop at state
    // 2, since state 1 was dropped by the twelfth push.
    EXPECT_EQ(undos, 10);
    EXPECT_EQ(CurrentTag(h), 2);
}

TEST(SurfaceUndoRedo, NewStateDropsTheRedoTailBeforeAnyUndoStep) {
    CSurfaceUndoRedo h(10);
    for (int i = 1; i <= 11; ++i) h.Push(Tagged(i));
    ASSERT_EQ(h.Undo(), 1);
    ASSERT_EQ(h.Undo(), 1);
    // Two undos made state 9 current with 10 and 11 as the tail. Dropping the tail first leaves
    // room for 20; applying the limit first would have cost state 1.
    h.Push(Tagged(20));
    EXPECT_EQ(h.Redo(), 0);
    EXPECT_EQ(Tags(h), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 20}));
    h.Push(Tagged(21));
    EXPECT_EQ(h.Count(), 11);
    EXPECT_EQ(TagOf(h.Oldest()->surface), 1);
}

TEST(SurfaceUndoRedo, UndoAndRedoWalkTheListAndStopAtItsEnds) {
    CSurfaceUndoRedo h(10);
    // A new history holds one empty entry, so there is nothing to step to in either direction.
    EXPECT_EQ(h.Undo(), 0);
    EXPECT_EQ(h.Redo(), 0);
    for (int i = 1; i <= 3; ++i) h.Push(Tagged(i));
    EXPECT_EQ(h.Redo(), 0);
    EXPECT_EQ(CurrentTag(h), 3);
    EXPECT_EQ(h.Undo(), 1);
    EXPECT_EQ(h.Undo(), 1);
    EXPECT_EQ(h.Undo(), 0);
    EXPECT_EQ(CurrentTag(h), 1);
    EXPECT_EQ(h.Redo(), 1);
    EXPECT_EQ(CurrentTag(h), 2);
}

TEST(SurfaceUndoRedo, EmptyCurrentEntryIsFilledAndNullIsIgnored) {
    CSurfaceUndoRedo h(10);
    h.Push(nullptr);
    EXPECT_EQ(h.Count(), 1);
    h.Push(Tagged(1));
    EXPECT_EQ(h.Count(), 1);
    // NewEntry appends an empty entry, makes it current and returns the address of its surface
    // pointer, for the caller to fill.
    CSurfaceData** slot = h.NewEntry();
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(h.Count(), 2);
    EXPECT_EQ(h.NewEntry(), slot);  // still empty: reused
    h.Push(Tagged(2));
    EXPECT_EQ(h.Count(), 2);
    // The push filled the waiting entry in place, so the address handed out earlier now leads to
    // the new surface.
    EXPECT_EQ(*slot, h.CurrentEntry()->surface);
    h.Push(nullptr);
    EXPECT_EQ(h.Count(), 2);
}

TEST(SurfaceUndoRedo, CurrentOfAnEmptyHistoryIsNullWithoutMessage) {
    platform::fakes::RecordingMessageBox box;
    // Declared before the history, the guard outlives it and keeps messages going to the recorder
    // throughout.
    platform::fakes::ScopedMessageBox guard(&box);
    CSurfaceUndoRedo h(10);
    EXPECT_EQ(*h.Current(), nullptr);
    EXPECT_TRUE(box.calls.empty());
}

TEST(SurfaceUndoRedo, EmptyEntriesStepBackWithOneMessageEach) {
    platform::fakes::RecordingMessageBox box;
    platform::fakes::ScopedMessageBox guard(&box);
    CSurfaceUndoRedo h(10);
    for (int i = 1; i <= 3; ++i) h.Push(Tagged(i));
    // States 2 and 3 lose their surfaces, as when their work copies failed.
    for (int i = 0; i < 2; ++i) {
        CSurfaceData** slot = h.Current();
        // The entry stays in the list after its surface is freed, so its pointer must be nulled at
        // once or the history would go on using freed memory.
        delete *slot;
        *slot = nullptr;
        h.Undo();
    }
    h.Redo();
    h.Redo();
    // Both redo steps head into emptied states, yet the state read back is 1, the nearest older
    // one that still has a surface.
    EXPECT_EQ(CurrentTag(h), 1);
    ASSERT_EQ(box.calls.size(), 2u);
    for (const auto& call : box.calls) {
        EXPECT_EQ(call.text, " UNDO/REDO MEMORY ERROR");
        EXPECT_EQ(call.caption, "WARNIG");
        EXPECT_EQ(call.buttons, platform::MsgButtons::Ok);
    }
    EXPECT_EQ(h.Count(), 3);  // the empty entries stay as the redo tail
    h.Push(Tagged(4));
    // A push drops what follows the current entry, so losing 2 and 3 proves that state 1 had
    // really become current.
    EXPECT_EQ(Tags(h), (std::vector<int>{1, 4}));
}

TEST(SurfaceUndoRedo, DiscardOlderKeepsTheCurrentStateAndItsRedoTail) {
    CSurfaceUndoRedo h(10);
    for (int i = 1; i <= 5; ++i) h.Push(Tagged(i));
    h.Undo();
    h.Undo();
    h.DiscardOlder();
    // Two undos from state 5 make 3 current; 1 and 2 go, while 4 and 5 remain reachable by redo.
    EXPECT_EQ(Tags(h), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(h.Undo(), 0);
    EXPECT_EQ(h.Redo(), 1);
    EXPECT_EQ(h.Redo(), 1);
    EXPECT_EQ(CurrentTag(h), 5);
}

TEST(SurfaceUndoRedo, DiscardNewerDropsTheRedoTailOnly) {
    CSurfaceUndoRedo h(10);
    for (int i = 1; i <= 5; ++i) h.Push(Tagged(i));
    h.Undo();
    h.Undo();
    h.DiscardNewer();
    EXPECT_EQ(Tags(h), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(h.Redo(), 0);
    EXPECT_EQ(CurrentTag(h), 3);
    h.DiscardNewer();  // nothing newer: nothing changes
    EXPECT_EQ(h.Count(), 3);
    h.Push(Tagged(6));
    EXPECT_EQ(Tags(h), (std::vector<int>{1, 2, 3, 6}));
}

TEST(SurfaceUndoRedo, ChangesGrowWithEveryMoveOfTheCurrentPixels) {
    CSurfaceUndoRedo h(10);
    uint64_t last = h.Changes();
    // Each call moves last forward, so a check covers just the steps since the previous one. Only
    // growth is tested, not by how much.
    auto grew = [&] {
        const bool g = h.Changes() > last;
        last = h.Changes();
        return g;
    };
    h.Push(Tagged(1));
    EXPECT_TRUE(grew());
    h.Push(Tagged(2));
    EXPECT_TRUE(grew());
    h.Current();
    h.Count();
    EXPECT_FALSE(grew());
    h.Undo();
    EXPECT_TRUE(grew());
    EXPECT_EQ(h.Undo(), 0);  // no older entry: nothing moved
    EXPECT_FALSE(grew());
    h.Redo();
    EXPECT_TRUE(grew());
    h.MarkChanged();
    EXPECT_TRUE(grew());
    // Reset must carry the counter on rather than restart it, or a caller comparing values could
    // miss the change.
    h.Reset(1, nullptr, nullptr);
    EXPECT_TRUE(grew());
}

TEST(SurfaceUndoRedo, ResetLeavesOneEntryWithKindNameAndRectangle) {
    CSurfaceUndoRedo h(10);
    for (int i = 1; i <= 3; ++i) h.Push(Tagged(i));
    const std::string longName(300, 'n');
    const int32_t rect[6] = {1, 2, 3, 4, 5, 6};
    CSurfaceData** slot = h.Reset(6, longName.c_str(), rect);
    EXPECT_EQ(h.Count(), 1);
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(slot, h.Current());
    const auto* e = h.CurrentEntry();
    EXPECT_EQ(e->kind, 6);
    // The name is cut to its first 257 characters.
    EXPECT_EQ(std::string(e->name), longName.substr(0, 257));
    EXPECT_EQ(e->rect[5], 6);
    // Null arguments must clear the name and rectangle that the earlier reset left behind.
    h.Reset(3, nullptr, nullptr);
    EXPECT_EQ(h.CurrentEntry()->name[0], '\0');
    EXPECT_EQ(h.CurrentEntry()->rect[0], 0);
    h.Push(Tagged(1));
    EXPECT_EQ(h.CurrentEntry()->kind, 3);  // the reset entry was filled
}

// Points the program folder at a temporary one, where swap files appear under tmp, and lets a test
// choose the memory load. The guard takes the address of memory, so it must be declared after it.
class SurfaceUndoRedoPaging : public ::testing::Test {
protected:
    testsupport::TempProgramFolder home;
    platform::fakes::FixedMemory memory;
    platform::fakes::ScopedMemory guard{&memory};
};

TEST_F(SurfaceUndoRedoPaging, HighLoadMovesOlderStatesButNeverTheCurrentOrItsNeighbours) {
    // 67 percent is the lowest load that moves states out; the next test shows 66 moving none.
    memory.percent = 67;
    CSurfaceUndoRedo h(10);
    for (int i = 1; i <= 8; ++i) {
        h.Push(Tagged(i));
        for (auto* e = h.Oldest(); e; e = e->newer) {
            // After a push nothing is newer than the current entry, so its only neighbour is the
            // older one.
            const bool near = e == h.CurrentEntry() || e == h.CurrentEntry()->older;
            EXPECT_EQ(InSwap(e->surface), !near) << "push " << i << " state " << TagOf(e->surface);
        }
    }
    // Of eight states, 7 and 8 stay in memory and the other six have one file each.
    EXPECT_EQ(testsupport::ListFiles(home / "tmp").size(), 6u);
    // Undo brings every state back intact; the neighbours of the current one stay where they were.
    for (int tag = 7; tag >= 1; --tag) {
        ASSERT_EQ(h.Undo(), 1);
        CSurfaceData* s = *h.Current();
        EXPECT_FALSE(InSwap(s));
        EXPECT_TRUE(surfacetest::SamePixels(s, std::unique_ptr<CSurfaceData>(Tagged(tag)).get())) << tag;
        // Stepping back must not push out the state just left, so that a redo finds it in memory.
        EXPECT_FALSE(InSwap(h.CurrentEntry()->newer->surface));
    }
    // Redo to the end: the states far behind go back to swap files.
    while (h.Redo()) {
    }
    EXPECT_TRUE(InSwap(h.Oldest()->surface));
}

TEST_F(SurfaceUndoRedoPaging, OnePageOutMovesAtMostFiveStates) {
    memory.percent = 66;
    CSurfaceUndoRedo h(10);
    for (int i = 1; i <= 8; ++i) h.Push(Tagged(i));
    for (auto* e = h.Oldest(); e; e = e->newer) EXPECT_FALSE(InSwap(e->surface));
    EXPECT_TRUE(testsupport::ListFiles(home / "tmp").empty());
    memory.percent = 90;
    h.Push(Tagged(9));
    std::vector<bool> swapped;
    for (auto* e = h.Oldest(); e; e = e->newer) swapped.push_back(InSwap(e->surface));
    // States 8 and 9 are kept as current and neighbour. Of the seven others only the five oldest
    // move, so 6 and 7 stay although they could go.
    EXPECT_EQ(swapped, (std::vector<bool>{true, true, true, true, true, false, false, false, false}));
}

TEST_F(SurfaceUndoRedoPaging, SwapFilesGoWithTheirStates) {
    memory.percent = 100;
    {
        CSurfaceUndoRedo h(2);
        for (int i = 1; i <= 6; ++i) h.Push(Tagged(i));
        EXPECT_EQ(h.Count(), 3);
        // A limit of 2 leaves states 4, 5 and 6, of which only 4 is swapped out; the files of the
        // dropped states are gone.
        EXPECT_EQ(testsupport::ListFiles(home / "tmp").size(), 1u);
        h.Reset(6, nullptr, nullptr);
        EXPECT_TRUE(testsupport::ListFiles(home / "tmp").empty());
        // Fills the history again so that a state is in swap when the block ends, which leaves its
        // file to the destructor.
        for (int i = 1; i <= 4; ++i) h.Push(Tagged(i));
    }
    EXPECT_TRUE(testsupport::ListFiles(home / "tmp").empty());
}

TEST(SurfaceUndoRedo, OlderStatesGiveUpTheirColourPlanes) {
    CSurfaceUndoRedo h(10);
    h.Push(Tagged(1));
    // A borrowed pointer: it stays valid after the next push because the history keeps the surface
    // as an older state.
    CSurfaceData* first = h.CurrentEntry()->surface;
    ASSERT_TRUE(first->intensity->Create());
    ASSERT_TRUE(first->hsv->Create());
    h.Push(Tagged(2));
    // Becoming an older state is enough to lose the planes; no memory load is set here.
    EXPECT_FALSE(first->intensity->HasPlane());
    EXPECT_FALSE(first->hsv->HasPlane());
}
