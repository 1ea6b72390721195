/*
 * Drives the progress bar against a fake view and a scripted message pump, so no window is needed.
 * Step turns a done count and a total into a percentage for the view, pumps the waiting messages
 * and returns 1 when Escape went down; SetProgress only moves the position. The doubles have to be
 * installed before a bar is constructed, since construction already sets the view's range.
 */
#include <gtest/gtest.h>

#include "imaging/core/ProgressBar.h"
#include "platform/TestDoubles.h"

using platform::fakes::FakeProgressView;
using platform::fakes::ScriptedPump;

// Members are destroyed in reverse order, so the guards go first, while the fakes they were given
// still exist.
class ProgressBarTest : public ::testing::Test {
protected:
    FakeProgressView view;
    ScriptedPump pump;
    platform::fakes::ScopedProgressView viewGuard{&view};
    platform::fakes::ScopedPump pumpGuard{&pump};
};

TEST_F(ProgressBarTest, ConstructionSetsTheRange) {
    CProgressBarFilter bar;
    EXPECT_EQ(view.min, 0);
    EXPECT_EQ(view.max, 100);
    EXPECT_EQ(view.position, 0);
    EXPECT_EQ(bar.GetBar(), &view);
}

TEST_F(ProgressBarTest, StepSetsThePositionAndPumps) {
    CProgressBarFilter bar;
    EXPECT_EQ(bar.Step(50, 200), 0);
    EXPECT_EQ(view.position, 25);
    // A total of 0 must not divide: the result is 3 x 100 = 300. Values outside 0 to 100 reach the
    // view unclamped, and -33.3 is cut towards zero.
    EXPECT_EQ(bar.Step(3, 0), 0);
    EXPECT_EQ(view.position, 300);
    EXPECT_EQ(bar.Step(-1, 3), 0);
    EXPECT_EQ(view.position, -33);
    EXPECT_EQ(pump.pumpCalls, 3);
}

TEST_F(ProgressBarTest, EscapeKeyDownAmongMessagesCancels) {
    CProgressBarFilter bar;
    pump.Post(ScriptedPump::Kind::Other);
    pump.Post(ScriptedPump::Kind::KeyDown, ScriptedPump::kEscape);
    pump.Post(ScriptedPump::Kind::Other);
    EXPECT_EQ(bar.Step(1, 10), 1);
    // Finding Escape does not stop the pumping; the message behind it is dispatched as well.
    EXPECT_EQ(pump.dispatched, 3);
    // Releasing the key does not cancel, and the earlier cancel is not remembered by later steps.
    pump.Post(ScriptedPump::Kind::KeyUp, ScriptedPump::kEscape);
    EXPECT_EQ(bar.Step(2, 10), 0);
    pump.Post(ScriptedPump::Kind::KeyDown, 'A');
    EXPECT_EQ(bar.Step(3, 10), 0);
}

TEST_F(ProgressBarTest, QuitWhilePumpingIsKeptNotDropped) {
    CProgressBarFilter bar;
    pump.Post(ScriptedPump::Kind::Quit);
    // Quit is not reported as a cancel. It has to remain visible through the pump instead, or the
    // program would miss its request to end.
    EXPECT_EQ(bar.Step(1, 2), 0);
    EXPECT_TRUE(pump.quitRequested);
}

TEST_F(ProgressBarTest, SetProgressNeverPumps) {
    CProgressBarLoading bar;
    bar.SetProgress(1, 4);
    EXPECT_EQ(view.position, 25);
    EXPECT_EQ(pump.pumpCalls, 0);
}

TEST_F(ProgressBarTest, BeginShowsAndEndRestoresTheCursor) {
    platform::SetScreenCursor(3);
    CProgressBarFilter bar;
    bar.Begin();
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(platform::GetScreenCursor(), platform::kCursorHourGlass);
    bar.End();
    EXPECT_FALSE(view.visible);
    EXPECT_EQ(platform::GetScreenCursor(), 3);

    bar.Begin();
    bar.Begin();
    bar.End();  // the second Begin remembered the hour-glass itself
    EXPECT_EQ(platform::GetScreenCursor(), platform::kCursorHourGlass);
    platform::SetScreenCursor(platform::kCursorDefault);
}

// Without the fixture no view is installed, so the bar has nothing to bind to. Step returns before
// pumping, which leaves the posted Escape unread, and the other calls must cope with the null
// view.
TEST(ProgressBarUnbound, StepReturnsZeroWithoutPumping) {
    ScriptedPump pump;
    platform::fakes::ScopedPump guard(&pump);
    pump.Post(ScriptedPump::Kind::KeyDown, ScriptedPump::kEscape);
    CProgressBarFilter bar;
    EXPECT_EQ(bar.GetBar(), nullptr);
    EXPECT_EQ(bar.Step(1, 2), 0);
    bar.SetProgress(1, 2);
    bar.Begin();
    bar.End();
    EXPECT_EQ(pump.pumpCalls, 0);
}
