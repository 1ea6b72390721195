/*
 * Drives the main window through duplicating a photograph's layer, deleting the copy, releasing
 * the undo memory and undoing, and after each step compares the engine's layers with the names in
 * the layers panel, so that a change reaching only one of them fails.
 */
#include <string>
#include <vector>

#include <QLineEdit>
#include <QTest>

#include "app/panels/FrameLeft.h"
#include "engine/MireloZUV.h"
#include "surface/Surface.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using FreeMemorySession = Session;

std::vector<std::string> ShownNames(const TframeLeft& panel) {
    std::vector<std::string> names;
    for (int i = TframeLeft::kRows - 1; i >= 0; --i) {
        const QLineEdit* edit = panel.rows[static_cast<size_t>(i)].editLayer;
        // isHidden looks at the row's own state, so a name still counts when a parent widget is
        // not on screen.
        if (!edit->isHidden()) names.push_back(edit->text().toStdString());
    }
    return names;
}

// A layer deleted with the layers panel and the undo memory released through
// Edit > "Free the undo memory": Edit > Undo no longer brings the layer back.
TEST_F(FreeMemorySession, DeletedLayerStaysDeletedAfterTheRelease) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    OpenThroughMenu(WritePhotograph(folder.path(), 400, 300));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    TfrmMain& m = Main();
    TframeLeft& panel = *m.frameLeftMain;
    const auto click = [&](const QRect& icon) {
        // The icons are areas of one widget, so the click is aimed by position.
        QTest::mouseClick(panel.imgUtility, Qt::LeftButton, {}, icon.center());
        Settle();
    };
    s_MireloLayer* photo = g_Engine->GetCurrentLayer();
    ASSERT_NE(photo, nullptr);
    const std::vector<std::string> start = ShownNames(panel);

    click(panel.rectDuplicate);
    s_MireloLayer* copy = g_Engine->GetCurrentLayer();
    ASSERT_NE(copy, photo);
    ASSERT_EQ(ShownNames(panel).size(), 2u);
    click(panel.rectDelete);
    // Deleting only marks the copy, which must still exist to be read here; after the release the
    // pointer is not followed again.
    ASSERT_EQ(copy->deletedInHistory, 1);
    ASSERT_EQ(ShownNames(panel), start);

    dialogs.messages.clear();
    // The answer is queued first because the question comes up while the menu item runs.
    dialogs.answers.push_back(platform::MsgAnswer::Yes);
    TriggerMenu("Edit", "Free the undo memory");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNoCancel);
    EXPECT_EQ(g_Engine->GetLayerCount(), 1);
    EXPECT_EQ(g_Engine->GetLayers()->First(), photo);
    // The photograph's own history is down to one entry, and the undo below must leave the layer
    // as it is.
    EXPECT_EQ(photo->surface->GetHistory()->Count(), 1);
    EXPECT_EQ(ShownNames(panel), start);

    TriggerMenu("Edit", "Undo");
    EXPECT_EQ(g_Engine->GetLayerCount(), 1);
    EXPECT_EQ(g_Engine->GetCurrentLayer(), photo);
    EXPECT_EQ(ShownNames(panel), start);
    SaveScreenshot(m.grab().toImage(), "undo_memory_freed.png");
}

}  // namespace
}  // namespace e2e
