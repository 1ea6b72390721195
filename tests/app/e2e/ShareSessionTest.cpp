/*
 * Walks the Share menu by its visible texts and checks both results: the mail client's recorded
 * call with a reduced JPEG attached, and the clipboard holding the photograph at full size.
 */
#include <string>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

#include "engine/MireloZUV.h"
#include "tests/app/support/RecordingMailClient.h"
#include "tests/app/e2e/Session.h"
#include "tests/support/OutsideTools.h"

namespace e2e {
namespace {

using ShareSession = Session;

// Removing edits the string in place, so it is taken by value and the action keeps its own text.
QString Plain(QString text) { return text.remove('&'); }

// The entry at the end of a path of menu texts, from the menu bar down.
QAction* MenuEntry(TfrmMain& main, const QStringList& path) {
    // Holds the entries searched for the current text. A match with a submenu replaces them with
    // that submenu's entries; a text without a match ends the walk with null, which the test
    // asserts against.
    QList<QAction*> level = main.menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& text : path) {
        found = nullptr;
        for (QAction* a : level)
            if (Plain(a->text()) == text) found = a;
        if (!found) return nullptr;
        if (found->menu()) level = found->menu()->actions();
    }
    return found;
}

// Open a photograph, mail it at the small size to the recording client and
// copy it to the clipboard.
TEST_F(ShareSession, MailsTheSmallImageAndCopiesTheFullOne) {
    if (!testsupport::HasTool("identify")) GTEST_SKIP() << "ImageMagick missing";
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    apptest::RecordingMailClient mail(folder.path());
    OpenThroughMenu(WritePhotograph(folder.path(), 1600, 1200));
    ASSERT_EQ(g_Engine->HasDocument(), 1);

    QAction* small = MenuEntry(Main(), {"Share", "Send by e-mail", "Small (800 x 600)"});
    ASSERT_NE(small, nullptr);
    small->trigger();
    Settle();
    const auto calls = mail.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].size(), 5u);
    EXPECT_EQ(calls[0][2], "Mirelo Art 1.44.138");
    EXPECT_EQ(calls[0][3], "--attach");
    EXPECT_EQ(calls[0][4], (folder / "share/share.jpg").string());
    // 1600 x 1200 becomes 800 x 600 at exactly half size, so no rounding enters the expected
    // numbers.
    EXPECT_EQ(testsupport::RunCommand("identify -format '%m %w %h' '" + calls[0][4] + "'"), "JPEG 800 600");

    // Emptied first, so an image left from before cannot satisfy the size check.
    QGuiApplication::clipboard()->clear();
    QAction* copy = MenuEntry(Main(), {"Share", "Copy to the clipboard"});
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    Settle();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(1600, 1200));
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace e2e
