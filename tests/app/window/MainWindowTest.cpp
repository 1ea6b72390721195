/*
 * Drives the main window through Qt events and direct handler calls, with the user's answers
 * scripted beforehand, and checks what it asked, sent to the engine and left on disk. A test fills
 * dialogs.answers and m->answers before it acts, then reads dialogs.messages and the commands the
 * window recorded in m->sent. Both records keep growing, so a test clears them where an earlier
 * step could satisfy a later check. The language, the engine's cells and the scratch folder lie
 * outside the window object and outlast it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "controls/Mytrackbarmac.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

using platform::MsgAnswer;

class MainWindow : public AppTest {
protected:
    MainWindow() : m(MakeMain()) { g_Engine->GetLanguage()->Load(0, 0); }
    // Held by pointer so that a test can destroy the window early with m.reset() and build another
    // one in the same folder.
    std::unique_ptr<TestMain> m;

    // Closes as the title bar does; true when the window accepted.
    bool TryClose() {
        m->show();
        // QWidget::close returns false when the close event was ignored. An accepted close hides
        // the window but the object stays, so the caller can still read its records.
        const bool closed = m->close();
        return closed;
    }
    void Key(QWidget* target, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers before it returns, so the commands a key causes can be read at once.
        // The target is passed in and need not be the focus widget.
        QApplication::sendEvent(target, &press);
    }
    void FocusCanvas() {
        m->show();
        m->activateWindow();
        // The window system grants activation later than it is asked for, and focusWidget()
        // reports a widget only in an active window, so this wait has to come before setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
        m->imgMain->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), m->imgMain);
    }
};

TEST_F(MainWindow, TitleAndCaption) {
    EXPECT_STREQ(TfrmMain::VersionString(), "1.44.138");
    EXPECT_STREQ(TfrmMain::TitleString(), "Mirelo Art 1.44.138");
    const std::string caption = m->windowTitle().toStdString();
    // rfind with start 0 can match only at position 0, so this is a "starts with" test.
    EXPECT_EQ(caption.rfind("Mirelo Art 1.44.138", 0), 0u);
    EXPECT_GT(caption.size(), std::string("Mirelo Art 1.44.138").size());  // the credits follow
    EXPECT_EQ(m->baseCaption, caption);
    EXPECT_EQ(m->captionWidth, -1);
}

TEST_F(MainWindow, MenusTakeTheCataloguesTexts) {
    auto caption = [this](int index) { return m->menuBar()->actions().at(index)->text().toStdString(); };
    // Italian comes first so that the English texts below show a second switch rewriting a menu
    // bar that was already translated.
    m->mnuLinguaItalianoClick();
    EXPECT_EQ(caption(1), "&Modifica");
    EXPECT_EQ(g_Engine->GetLanguage()->GetLanguage(), 1);
    m->mnuLinguaIngleseClick();
    EXPECT_EQ(caption(1), "&Edit");
    EXPECT_EQ(m->mnuFilesRecenti->title().toStdString(), "Recent files");
}

TEST_F(MainWindow, ClosingAModifiedDocument) {
    m->modified = 1;
    // Cancel keeps the window and asks nothing more.
    dialogs.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(TryClose());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, g_Engine->GetLanguage()->GetError(0x70000001));
    EXPECT_EQ(dialogs.messages[0].caption, "Mirelo Art 1.44.138");

    // No skips the save and asks the exit question; No to that keeps the window.
    dialogs.messages.clear();
    // Answers are used up in order: the first No goes to the save question, the second to the exit
    // question.
    dialogs.answers = {MsgAnswer::No, MsgAnswer::No};
    EXPECT_FALSE(TryClose());
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, g_Engine->GetLanguage()->GetError(0x70000000));
    EXPECT_FALSE(m->WasSent(0x5));

    // Yes saves first, then the exit question closes.
    dialogs.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    // The scripted path has no extension; the text of command 0x5 must come out as "/p/keep.amrl".
    dialogs.files.push_back({std::string("/p/keep"), 1});
    m->answers = {{0x5, 1}};
    EXPECT_TRUE(TryClose());
    ASSERT_NE(m->Find(0x5), nullptr);
    EXPECT_EQ(m->Find(0x5)->text, "/p/keep.amrl");
}

TEST_F(MainWindow, AnUnmodifiedDocumentAsksOnlyTheExitQuestion) {
    dialogs.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(TryClose());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNo);
}

TEST_F(MainWindow, ACloseWhileTheEngineRunsACommandWaitsForItsEnd) {
    m->show();
    dialogs.answers = {MsgAnswer::Yes};
    // The engine is inside a command (a close reached us through its pump).
    CMireloZUV::Cells().busy = 1;
    EXPECT_FALSE(m->close());
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
    // A timer tick while busy is still 1 must leave the kept close waiting.
    m->timerMainEventTimer();
    QApplication::processEvents();
    EXPECT_TRUE(m->isVisible());
    // Once the command returned the kept close runs.
    CMireloZUV::Cells().busy = 0;
    m->timerMainEventTimer();
    // The kept close may need more than one turn of the event loop, so it gets up to 20 and the
    // loop stops as soon as the window is gone.
    for (int i = 0; i < 20 && m->isVisible(); ++i) QApplication::processEvents();
    EXPECT_FALSE(m->isVisible());
    // One question in total: the refused close asked nothing and the kept one asks once.
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(MainWindow, ArrowKeysMoveThePannedLayerByTheZoomStep) {
    FocusCanvas();
    m->SetTool(500);
    m->answers = {{0x1005, 0}};
    // The distances fit 1 / zoom + 1 cut to a whole number: zoom 1 gives 2, zoom 10 gives 1.1 and
    // so 1, zoom 0.05 gives 21 and zoom 0.5 gives 3. The key sets the axis and the sign.
    struct Case {
        double zoom;
        int key;
        std::vector<int> d;
    } cases[] = {{1.0, Qt::Key_Right, {2, 0}}, {10.0, Qt::Key_Left, {-1, 0}}, {0.05, Qt::Key_Down, {0, 21}},
                 {0.5, Qt::Key_Up, {0, -3}}};
    for (const Case& c : cases) {
        m->zoom = c.zoom;
        m->sent.clear();
        Key(m->imgMain, c.key);
        const SentCommand* pan = m->Find(0x1005);
        ASSERT_NE(pan, nullptr) << c.zoom;
        EXPECT_EQ(pan->ints, c.d) << c.zoom;
        EXPECT_TRUE(m->WasSent(12));  // repainted
    }
}

TEST_F(MainWindow, KeysThatBelongToAControlAreLeftAlone) {
    FocusCanvas();
    m->SetTool(500);
    m->answers = {{0x1005, 0}, {0x1511, 0}};
    auto* edit = new QLineEdit(m->frameRightMain);
    edit->show();
    edit->setFocus();
    QApplication::processEvents();
    m->sent.clear();
    Key(edit, Qt::Key_Left);
    EXPECT_FALSE(m->WasSent(0x1005));

    auto* slider = new TMyTrackBarMac(m->frameRightMain);
    slider->show();
    slider->setFocus();
    QApplication::processEvents();
    m->sent.clear();
    Key(slider, Qt::Key_Left);
    EXPECT_FALSE(m->WasSent(0x1005));

    // This flag alone must stop the pan, even with the focus on the canvas. The record was last
    // cleared before the slider's key, so the check for 12 covers the focus change too.
    m->frameLeftMain->compositeFocused = true;
    m->imgMain->setFocus();
    QApplication::processEvents();
    Key(m->imgMain, Qt::Key_Left);
    EXPECT_FALSE(m->WasSent(0x1005));
    EXPECT_FALSE(m->WasSent(12));
    m->frameLeftMain->compositeFocused = false;

    // Esc resets the free transform from the canvas only, and with no other tool.
    m->SetTool(712);
    Key(edit, Qt::Key_Escape);
    EXPECT_FALSE(m->WasSent(0x1511));
    Key(m->imgMain, Qt::Key_Escape);
    EXPECT_TRUE(m->WasSent(0x1511));
    m->sent.clear();
    m->SetTool(500);
    Key(m->imgMain, Qt::Key_Escape);
    EXPECT_FALSE(m->WasSent(0x1511));
}

TEST_F(MainWindow, ColourToSurfaceBytes) {
    // The top one of the three colour bytes goes first and alpha is fixed at 255.
    EXPECT_EQ(ColorToRGBA(0x0000FF), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(ColorToRGBA(0x123456), (std::array<uint8_t, 4>{0x12, 0x34, 0x56, 255}));
}

TEST_F(MainWindow, ExitCleansTmpAndDesignUpToAFolder) {
    auto touch = [this](const std::string& rel) { std::ofstream(folder / rel) << "x"; };
    touch("tmp/1.tmp");
    touch("tmp/.keep");
    touch("tmp/-keep");
    std::filesystem::create_directories(folder / "tmp/sub");
    touch("design/page.png");
    EXPECT_NE(m->ClearTempFolder(), 0);
    EXPECT_EQ(m->ClearDesignFolder(), 0);
    // Names that begin with a dot or a dash survive the cleaning.
    EXPECT_TRUE(std::filesystem::exists(folder / "tmp/.keep"));
    EXPECT_TRUE(std::filesystem::exists(folder / "tmp/-keep"));
    EXPECT_FALSE(std::filesystem::exists(folder / "design/page.png"));
}

TEST_F(MainWindow, AnotherRunningInstanceKeepsWhatWasThereBefore) {
    // The first window has to be gone before 7.tmp is written, or its own exit cleaning could take
    // the file. The second window then starts with 7.tmp present, and 8.tmp appears during its
    // run.
    m.reset();
    std::ofstream(folder / "tmp/7.tmp") << "theirs";
    m = MakeMain();
    std::ofstream(folder / "tmp/8.tmp") << "ours";
    // The other program's mark, held as it holds it while it runs.
    const std::string mark = (folder / "tmp/.instance-1").string();
    const int fd = ::open(mark.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file description, so this one conflicts with a lock the
    // window tries on its own descriptor, although both are in one process.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // The lock is still held here because the destructor does the cleaning.
    m.reset();
    ::close(fd);
    EXPECT_TRUE(std::filesystem::exists(folder / "tmp/7.tmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "tmp/8.tmp"));
}

}  // namespace
}  // namespace apptest
