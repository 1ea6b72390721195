/*
 * Drives the Poster Maker entry against a receiver created inside the test, then checks the bitmap
 * that arrived, the bytes sent over the connection and the sender's state afterwards.
 */
#include <string>

#include <gmock/gmock.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/window/PosterSender.h"
#include "engine/MireloZUV.h"
#include "tests/app/support/PosterTestReceiver.h"
#include "tests/app/e2e/Session.h"
#include "tests/support/OutsideTools.h"

namespace e2e {
namespace {

using PosterSession = Session;

// Open a photograph and hand it to a poster receiver through Tools > Poster Maker.
TEST_F(PosterSession, HandsTheOpenPhotographToTheListeningReceiver) {
    if (!testsupport::HasTool("identify")) GTEST_SKIP() << "ImageMagick missing";
    apptest::ScopedRuntimeDir runtime(folder / "run");
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    OpenThroughMenu(WritePhotograph(folder.path(), 1600, 1200));
    ASSERT_EQ(g_Engine->HasDocument(), 1);

    apptest::TestPosterReceiver receiver;
    ASSERT_TRUE(receiver.Listen());
    std::string identified;
    // Adding 2>&1 puts identify's error text into the string too, so a failed match shows its
    // cause.
    receiver.onFrame = [&](const std::string& path) {
        identified = testsupport::RunCommand("identify -format '%m %w %h' '" + path + "' 2>&1");
    };
    TriggerMenu("Tools", "Poster Maker...");
    // One frame alone is not enough: the sender must also be idle before its state is read below.
    ASSERT_TRUE(apptest::WaitUntil([&] { return receiver.Frames() == 1 && !Main().posterSender->Busy(); }));
    // ImageMagick names the Windows 3 bitmap BMP3.
    EXPECT_THAT(identified, ::testing::MatchesRegex("BMP3? 1600 1200"));
    ASSERT_EQ(receiver.connections.size(), 1u);
    // The first 8 bytes are skipped; what follows must be exactly the path of the bitmap.
    EXPECT_EQ(receiver.connections[0].bytes.mid(8).toStdString(), (folder / "share/poster.bmp").string());
    EXPECT_FALSE(Main().posterSender->ProgramStarted());
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace e2e
