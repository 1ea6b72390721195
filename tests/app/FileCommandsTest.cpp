/*
 * Checks the main window's file commands against a scripted engine and scripted dialogs. A test
 * typically fills m->answers with the reply to each command code, queues file choices and button
 * answers in dialogs, and calls a menu handler or LoadProjectFile. It then reads m->sent for what
 * went to the engine, dialogs for what the user was shown, and documentPath for the result. A
 * reply of 1 stands for success, the other values used here for a failure or a busy engine.
 */
#include <QApplication>
#include <QMenu>

#include "platform/Hooks.h"
#include "services/Language.h"
#include "services/RecentFiles.h"
#include "tests/app/AppTestSupport.h"

namespace apptest {
namespace {

using platform::MsgAnswer;

class FileCommands : public AppTest {
protected:
    FileCommands() : m(MakeMain()) { g_Engine->GetLanguage()->Load(0, 0); }
    std::unique_ptr<TestMain> m;
};

TEST_F(FileCommands, TheProjectExtensionInAnyCaseLoadsAProject) {
    struct Case {
        const char* path;
        int code;
    } cases[] = {{"/p/work.AMRL", 0x4},          {"/p/work.amrl", 0x4},      {"/p/work.AmRl", 0x4},
                 {"/p/photo.jpg", 0x2},          {"/p/work.amrl.jpg", 0x2},  {"/p/a.amrl/photo", 0x2},
                 {"/p/photo.amrl.bak", 0x2}};
    for (const Case& c : cases) {
        m->sent.clear();
        // Both codes get an answer, so a wrong choice shows up as a wrong code and not as a failed
        // load.
        m->answers = {{0x4, 1}, {0x2, 1}};
        EXPECT_EQ(m->LoadProjectFile(c.path, 0), 1) << c.path;
        ASSERT_FALSE(m->sent.empty());
        EXPECT_EQ(m->sent.front().code, c.code) << c.path;
        EXPECT_EQ(m->sent.front().text, c.path);
        EXPECT_EQ(m->documentPath, c.path);
    }
}

TEST_F(FileCommands, AFailedLoadShowsTheCatalogueTextCaptionedLoadPrj) {
    m->answers = {{0x2, 0x10003}};
    EXPECT_EQ(m->LoadProjectFile("/p/broken.jpg", 0), 0);
    EXPECT_TRUE(m->documentPath.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "LoadPrj");
    EXPECT_EQ(dialogs.messages[0].text, "The file could not be read.");

    m->answers = {{0x2, 0x7654321}};
    m->LoadProjectFile("/p/other.jpg", 0);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, g_Engine->GetLanguage()->GetError(0x7654321));

    m->answers = {{0x2, -1}};  // busy engine: no answer, no message
    // The zoom is set to a known value to show that this path leaves it alone, whereas
    // documentPath does take the new name although 0 is returned.
    m->zoom = 3;
    EXPECT_EQ(m->LoadProjectFile("/p/busy.jpg", 0), 0);
    EXPECT_EQ(m->documentPath, "/p/busy.jpg");
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(m->zoom, 3);
}

TEST_F(FileCommands, AnOpenedFileGoesFirstInTheRecentMenu) {
    m->answers = {{0x2, 1}};
    // An entry already in the list makes position 0 meaningful: the new file has to go ahead of
    // it.
    g_Engine->GetRecentFiles()->Add("/p/older.png");
    dialogs.files.push_back({std::string("/p/new.jpg"), 1});
    m->mnuApriClick();
    EXPECT_STREQ(g_Engine->GetRecentFiles()->GetItem(0), "/p/new.jpg");
    ASSERT_FALSE(m->mnuFilesRecenti->actions().isEmpty());
    EXPECT_EQ(m->mnuFilesRecenti->actions().front()->text().toStdString(), "/p/new.jpg");
    EXPECT_EQ(m->viewMode, 1);  // the drawing view
}

TEST_F(FileCommands, ACancelledOpenWithoutADocumentLoadsTheBackgroundPicture) {
    m->answers = {{0x2, 1}};
    // No file choice is queued, which counts as cancelling the dialog.
    m->mnuApriClick();
    const SentCommand* c = m->Find(0x2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->text, (folder / "docs/sottofondo.jpg").string());
}

TEST_F(FileCommands, CancelInTheSaveQuestionCancelsTheCommand) {
    m->modified = 1;
    m->answers = {{0x2, 1}, {0x5, 1}};
    dialogs.answers = {MsgAnswer::Cancel};
    // The queued file would be opened if Cancel did not stop the command, which gives the missing
    // 0x2 its meaning.
    dialogs.files.push_back({std::string("/p/new.jpg"), 1});
    m->mnuApriClick();
    EXPECT_FALSE(m->WasSent(0x2));
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNoCancel);

    m->sent.clear();
    dialogs.answers = {MsgAnswer::Cancel};
    m->mnuChiudiClick();
    EXPECT_FALSE(m->WasSent(0xA));

    // Yes saves first, then the command goes on.
    m->sent.clear();
    dialogs.answers = {MsgAnswer::Yes};
    // modified is still 1, so the question comes again. The first choice goes to the save dialog
    // and the second to the open dialog; swapped, the wrong name would be saved.
    dialogs.files = {{std::string("/p/saved"), 1}, {std::string("/p/new.jpg"), 1}};
    m->mnuApriClick();
    ASSERT_NE(m->Find(0x5), nullptr);
    EXPECT_EQ(m->Find(0x5)->text, "/p/saved.amrl");
    EXPECT_TRUE(m->WasSent(0x2));
}

TEST_F(FileCommands, SaveProjectProposesTheDocumentNameAndAddsTheExtension) {
    m->documentPath = "/photos/holiday/photo.jpg";
    m->answers = {{0x5, 1}};
    // The extension is added, not swapped in, so photo.jpg becomes photo.jpg.amrl. One already
    // there in another case is kept, and one in a folder name does not count.
    struct Case {
        const char* typed;
        const char* written;
    } cases[] = {{"/photos/holiday/photo.jpg", "/photos/holiday/photo.jpg.amrl"},
                 {"/p/work.AMRL", "/p/work.AMRL"},
                 {"/p/work.Amrl", "/p/work.Amrl"},
                 {"/p/x.amrl.d/work", "/p/x.amrl.d/work.amrl"}};
    for (const Case& c : cases) {
        dialogs.fileCalls.clear();
        dialogs.files.push_back({std::string(c.typed), 1});
        m->mnuSalvaClick();
        ASSERT_EQ(dialogs.fileCalls.size(), 1u);
        EXPECT_TRUE(dialogs.fileCalls[0].save);
        // Only the first round can check the proposal against the original path, as each save
        // makes the written file the document.
        if (&c == cases) {
            EXPECT_EQ(dialogs.fileCalls[0].folder, "/photos/holiday");
            EXPECT_EQ(dialogs.fileCalls[0].defaultName, "photo.jpg");
        }
        ASSERT_NE(m->Find(0x5), nullptr);
        EXPECT_EQ(m->sent.back().text, c.written);
        EXPECT_EQ(m->documentPath, c.written);
    }

    // After a refused save the document keeps the name from the last case above.
    m->answers = {{0x5, 0x10004}};
    dialogs.files.push_back({std::string("/p/full"), 1});
    m->mnuSalvaClick();
    EXPECT_EQ(dialogs.messages.back().caption, "commandSaveImage");
    EXPECT_EQ(m->documentPath, "/p/x.amrl.d/work.amrl");
}

TEST_F(FileCommands, SaveImageAsTakesTheChosenEntrysExtension) {
    m->answers = {{0x6, 1}};
    // entry picks the extension added to a name without one: 6 gives .png and 1 gives .bmp, while
    // out.tiff stays. The proposal keeps scan.png and scan.TIF but turns scan.psd into scan.jpg.
    // Unlike a project save, this one leaves documentPath as it was.
    struct Case {
        const char* document;
        const char* proposed;
        const char* typed;
        int entry;
        const char* written;
    } cases[] = {{"/scans/scan.psd", "scan.jpg", "/scans/out", 6, "/scans/out.png"},
                 {"/scans/scan.png", "scan.png", "/scans/out", 1, "/scans/out.bmp"},
                 {"/scans/scan.psd", "scan.jpg", "/a.b/out", 6, "/a.b/out.png"},
                 {"/scans/scan.TIF", "scan.TIF", "/scans/out.tiff", 2, "/scans/out.tiff"}};
    for (const Case& c : cases) {
        m->documentPath = c.document;
        dialogs.fileCalls.clear();
        dialogs.files.push_back({std::string(c.typed), c.entry});
        m->sent.clear();
        m->mnuSalvaWithClick();
        ASSERT_EQ(dialogs.fileCalls.size(), 1u);
        EXPECT_EQ(dialogs.fileCalls[0].defaultName, c.proposed) << c.document;
        EXPECT_EQ(dialogs.fileCalls[0].folder, "/scans");
        const SentCommand* save = m->Find(0x6);
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->text, c.written);
        EXPECT_EQ(m->documentPath, c.document);
    }
}

TEST_F(FileCommands, PdfExportProposesThePdfName) {
    m->documentPath = "/scans/scan.psd";
    m->answers = {{0x8, 1}};
    // The ending is matched by exact case here: scan.pdf stays, OUT.PDF becomes OUT.PDF.pdf.
    dialogs.files = {{std::string("/scans/scan.pdf"), 1}, {std::string("/scans/OUT.PDF"), 1}};
    m->mnuSalvaPDFClick();
    EXPECT_EQ(dialogs.fileCalls[0].defaultName, "scan.pdf");
    ASSERT_NE(m->Find(0x8), nullptr);
    EXPECT_EQ(m->Find(0x8)->text, "/scans/scan.pdf");
    m->sent.clear();
    m->mnuSalvaPDFClick();
    ASSERT_NE(m->Find(0x8), nullptr);
    EXPECT_EQ(m->Find(0x8)->text, "/scans/OUT.PDF.pdf");
}

// An empty fileCalls shows that the busy check comes before the file dialog, so no name is asked
// for in vain.
TEST_F(FileCommands, ABusyEngineEndsTheCommandSilently) {
    m->busy = true;
    m->mnuSalvaClick();
    m->mnuSalvaWithClick();
    m->mnuSalvaPDFClick();
    m->mnuImportLayerClick();
    EXPECT_TRUE(dialogs.fileCalls.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FileCommands, ReplacingTheLayerPictureSendsTheFlagsOfTheItem) {
    m->hasDocument = 1;
    m->answers = {{0x1002, 1}};
    const int flags[3][2] = {{1, 0}, {0, 0}, {0, 1}};
    for (int tag = 0; tag < 3; ++tag) {
        dialogs.files.push_back({std::string("/p/pic.png"), 1});
        m->mnuChangeLayerClick(tag);
        ASSERT_EQ(m->sent.back().code == 0x1002 || m->Find(0x1002) != nullptr, true);
        const SentCommand* c = nullptr;
        // sent grows over the three rounds, so the loop runs on to the last 0x1002, the one of
        // this tag.
        for (const auto& s : m->sent)
            if (s.code == 0x1002) c = &s;
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ints, (std::vector<int>{flags[tag][0], flags[tag][1]})) << tag;
    }
}

}  // namespace
}  // namespace apptest
