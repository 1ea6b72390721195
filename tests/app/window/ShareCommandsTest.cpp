/*
 * Runs the share commands of the main window against the real engine and checks three ends of the
 * path: the command sent, the file written in the share folder, and what the mail client or the
 * clipboard then holds. The tests share the fixture's window and its test folder. Those that need
 * a picture call MakeDocument first; those that need a certain engine reply put it in `answers`
 * under the command's code, which then stands in for the engine's own. `sent` is cleared just
 * before a trigger when a test looks at what that trigger alone sent.
 */
#include <filesystem>
#include <stdexcept>
#include <string>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

#include "app/panels/FrameTop.h"
#include "app/window/SendFileTo.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/RecordingMailClient.h"
#include "tests/support/OutsideTools.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

// Error output is folded into the result, so a missing or broken file shows up as a readable
// mismatch. A good file gives, for example, "JPEG 1024 512".
std::string Identify(const fs::path& file) {
    return testsupport::RunCommand("identify -format '%m %w %h' '" + file.string() + "' 2>&1");
}

class ShareMenu : public AppTest {
protected:
    // English is chosen first because the tests compare labels and messages in that language.
    ShareMenu() : m(MakeMain()) { m->mnuLinguaIngleseClick(); }

    // A white project of w x h pixels in the real engine.
    void MakeDocument(int w, int h) {
        int dpi = 72, bleed = 0, pages = 1;
        uint8_t unit = 3;
        // The engine takes a pointer to each parameter and returns a pointer to a status, 1 for
        // success. A failed ASSERT leaves this helper only, so the calling test would go on with
        // hasDocument still unset.
        ASSERT_EQ(*static_cast<int*>(g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)),
                  1);
        // Set by hand, because the project was made in the engine directly and not through the
        // window's own command.
        m->hasDocument = 1;
    }
    std::string SharedJpeg() const { return (folder / "share/share.jpg").string(); }

    std::unique_ptr<TestMain> m;
};

TEST_F(ShareMenu, TheMenuHoldsTheMailSizesAndTheClipboardUnderTheirNames) {
    auto* share = m->findChild<QAction*>("mnuShare");
    ASSERT_NE(share, nullptr);
    EXPECT_TRUE(m->menuBar()->actions().contains(share));
    EXPECT_EQ(share->text(), "&Share");
    // These two are ASSERTs because the lines below index into the menu's actions.
    ASSERT_EQ(share->menu(), m->mnuShare);
    ASSERT_EQ(m->mnuShare->actions().size(), 2);
    EXPECT_EQ(m->mnuShare->actions()[0], m->mnuShare_Email->menuAction());
    EXPECT_EQ(m->mnuShare->actions()[1]->objectName(), "mnuShare_Clipboard");
    EXPECT_EQ(m->mnuShare->actions()[1]->text(), "Copy to the clipboard");
    EXPECT_EQ(m->mnuShare_Email->menuAction()->objectName(), "mnuShare_Email");
    // The two arrays run in parallel and in menu order: index i names and labels the same action.
    const char* names[] = {"mnuShare_EmailOrig", "mnuShare_EmailBig", "mnuShare_EmailNorm", "mnuShare_EmailSmall"};
    const char* texts[] = {"Original size", "Large (1280 x 1024)", "Normal (1024 x 768)", "Small (800 x 600)"};
    ASSERT_EQ(m->mnuShare_Email->actions().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m->mnuShare_Email->actions()[i]->objectName(), names[i]);
        EXPECT_EQ(m->mnuShare_Email->actions()[i]->text(), texts[i]);
    }
    // The language changes in place: the pointer found above must still be the live action and
    // carry the new text.
    m->mnuLinguaItalianoClick();
    EXPECT_EQ(share->text(), "&Condividi");
    EXPECT_EQ(m->mnuShare_EmailSmall->text(), "Piccola (800 x 600)");
}

// The main menu and the top strip's pop-up run the same save: the code and the bounds.
TEST_F(ShareMenu, MenuAndTopStripSaveTheAttachmentWithTheSameBounds) {
    TframeTop& top = *m->frameTopMain;
    // The original size goes out as 0x6 without integers; the three reduced sizes share 0x9 and
    // differ in the width and height passed.
    const struct {
        QAction* item;
        QAction* pop;
        int code;
        std::vector<int> bounds;
    } rows[] = {{m->mnuShare_EmailOrig, top.popmnuShareEmail_Orig, 0x6, {}},
                {m->mnuShare_EmailBig, top.popmnuShareEmail_Big, 0x9, {1280, 1024}},
                {m->mnuShare_EmailNorm, top.popmnuShareEmail_Norm, 0x9, {1024, 768}},
                {m->mnuShare_EmailSmall, top.popmnuShareEmail_Small, 0x9, {800, 600}}};
    for (const auto& row : rows)
        for (QAction* a : {row.item, row.pop}) {
            m->sent.clear();
            // Status 0 means no image was saved, so the handler stops after its one command and no
            // mail client is needed here.
            m->answers = {{0x6, 0}, {0x9, 0}};
            a->trigger();
            ASSERT_EQ(m->sent.size(), 1u) << a->text().toStdString();
            EXPECT_EQ(m->sent[0].code, row.code);
            EXPECT_EQ(m->sent[0].text, SharedJpeg());
            EXPECT_EQ(m->sent[0].ints, row.bounds);
        }
}

// The attachment as identify reads it, the client's argument vector, and a
// second mail writing over the first without a question.
TEST_F(ShareMenu, TheAttachmentFitsTheBoundsAndGoesToTheClientAsAnArgumentVector) {
    if (!testsupport::HasTool("identify")) GTEST_SKIP() << "ImageMagick missing";
    RecordingMailClient mail(folder.path());
    // The picture keeps its proportions and is never enlarged. 4000 x 2000 into 1024 x 768 takes
    // the smaller factor, 0.256, giving 1024 x 512; 1000 x 500 already fits 1280 x 1024 and stays;
    // into 800 x 600 it takes 0.8, giving 800 x 400.
    const struct {
        int w, h;
        void (TfrmMain::*handler)();
        const char* attached;
    } rows[] = {{4000, 2000, &TfrmMain::mnuShare_EmailNormClick, "JPEG 1024 512"},
                {1000, 500, &TfrmMain::mnuShare_EmailBigClick, "JPEG 1000 500"},
                {1000, 500, &TfrmMain::mnuShare_EmailSmallClick, "JPEG 800 400"},
                {1700, 1300, &TfrmMain::mnuShare_EmailOrigClick, "JPEG 1700 1300"}};
    for (const auto& row : rows) {
        MakeDocument(row.w, row.h);
        // Without this the calls of earlier rows would satisfy the wait and the count below.
        mail.Forget();
        ((*m).*row.handler)();
        const auto calls = mail.WaitForCalls(1);
        ASSERT_EQ(calls.size(), 1u) << row.attached;
        const std::vector<std::string> expected = {"--utf8", "--subject", "Mirelo Art 1.44.138", "--attach",
                                                   SharedJpeg()};
        EXPECT_EQ(calls[0], expected);
        EXPECT_EQ(Identify(SharedJpeg()), row.attached);
    }
    EXPECT_EQ(g_Engine->GetPrjWorkWidth(), 1700);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ShareMenu, WithoutASavedImageNothingIsMailedOrShown) {
    RecordingMailClient mail(folder.path());
    // No document: the engine answers status 0.
    m->mnuShare_EmailSmallClick();
    m->mnuShare_EmailOrigClick();
    // A busy engine gives no cell.
    MakeDocument(64, 48);
    // -1 makes the command return no status cell at all, unlike a cell holding 0, so a handler
    // must test the pointer before it reads the status.
    m->answers = {{0x9, -1}, {0x6, -1}};
    m->mnuShare_EmailNormClick();
    m->mnuShare_EmailOrigClick();
    // A write that fails.
    m->answers.clear();
    // With its folder gone the engine cannot write, and the handlers must not create the folder
    // again.
    fs::remove_all(folder / "share");
    m->mnuShare_EmailBigClick();
    m->mnuShare_ClipboardClick();
    EXPECT_FALSE(fs::exists(folder / "share"));
    EXPECT_TRUE(dialogs.messages.empty());
    // Then one that works is the only call the client sees.
    fs::create_directories(folder / "share");
    m->mnuShare_EmailBigClick();
    EXPECT_EQ(mail.WaitForCalls(1).size(), 1u);
    // The count is taken again after pending events have run, so a late call from one of the
    // failed commands above would be seen.
    QCoreApplication::processEvents();
    EXPECT_EQ(mail.Calls().size(), 1u);
}

TEST_F(ShareMenu, AMissingMailClientShowsNothing) {
    RecordingMailClient noClient(folder.path(), false);
    CSendFileTo mail;
    EXPECT_FALSE(mail.MailFile(SharedJpeg(), "subject"));
    EXPECT_FALSE(mail.MailFile("", "subject"));
    MakeDocument(64, 48);
    m->mnuShare_EmailSmallClick();
    // The image is saved before the client is looked for, so the file is there although nothing
    // was mailed.
    EXPECT_TRUE(fs::exists(SharedJpeg()));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ShareMenu, AnExceptionWhileTheMailIsPreparedShowsTheFailure) {
    RecordingMailClient mail(folder.path());
    MakeDocument(64, 48);
    // The hook throws from within the command. Both codes are covered because the normal size uses
    // 0x9 and the original size 0x6.
    m->whileRunning = [](int code) {
        if (code == 0x9 || code == 0x6) throw std::runtime_error("disk gone");
    };
    m->mnuShare_EmailNormClick();
    m->mnuShare_EmailOrigClick();
    // One message for each click: a handler has to catch its own exception, or the second click
    // would never run.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, "Failed to create email!");
    EXPECT_EQ(dialogs.messages[1].text, "Failed to create email!");
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::Ok);
    EXPECT_TRUE(mail.Calls().empty());
}

// The menu's item and the top strip's pop-up item copy alike.
TEST_F(ShareMenu, TheClipboardTakesTheSavedBitmap) {
    MakeDocument(64, 48);
    for (QAction* item : {m->mnuShare_Clipboard, m->frameTopMain->popmnuShareClipboard}) {
        SCOPED_TRACE(item->objectName().toStdString());
        // Emptied on each pass, so the image left by the first item cannot pass for the second
        // item's work.
        QGuiApplication::clipboard()->clear();
        m->sent.clear();
        item->trigger();
        const QImage held = QGuiApplication::clipboard()->image();
        EXPECT_EQ(held.size(), QSize(64, 48));
        EXPECT_EQ(QColor(held.pixel(10, 10)), QColor(Qt::white));
        const auto* saved = m->Find(0x6);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->text, (folder / "share/share.bmp").string());
        EXPECT_TRUE(dialogs.messages.empty());
    }

    // A second copy overwrites the file without a question.
    MakeDocument(30, 20);
    m->mnuShare_ClipboardClick();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(30, 20));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ShareMenu, AnUnreadableBitmapShowsTheClipboardFailure) {
    QGuiApplication::clipboard()->clear();
    // Answering 1 reports a save that did not happen, which sends the handler on to load the
    // damaged file written below.
    m->answers = {{0x6, 1}};
    WriteFile("share/share.bmp", "BM not a bitmap");
    m->mnuShare_ClipboardClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Failed to copy clipboard!");
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());

    // No document: status 0, nothing shown.
    m->answers.clear();
    m->mnuShare_ClipboardClick();
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

}  // namespace
}  // namespace apptest
