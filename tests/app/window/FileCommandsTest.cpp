/*
 * Drives the main window's file commands (open, save, export, close, replace layer) and checks
 * what reaches the engine, what the user is asked and which path the document ends up with. A test
 * scripts the engine's status per command code in answers and queues the user's replies in
 * dialogs, then calls the menu method and reads sent, the dialog records and documentPath. Queues
 * are consumed in order, and an exhausted file queue acts as Cancel, so the order of entries
 * matters. Commands without a scripted status run in the real engine, which the tests working with
 * files on disk rely on.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include "app/panels/FiltriOption.h"
#include "filters/framework/FilterTemplate.h"

#include "platform/Hooks.h"
#include "services/Language.h"
#include "services/RecentFiles.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/support/OutsideTools.h"

namespace apptest {
namespace {

using platform::MsgAnswer;

// A fresh window for each test. Catalogue 0 is loaded explicitly because some tests compare
// literal message texts in that language.
class FileCommands : public AppTest {
protected:
    FileCommands() : m(MakeMain()) { g_Engine->GetLanguage()->Load(0, 0); }
    std::unique_ptr<TestMain> m;
};

TEST_F(FileCommands, TheProjectExtensionInAnyCaseLoadsAProject) {
    // code is the command the path should lead to: 0x4 loads a project, 0x2 a picture. Only the
    // end of the file name counts, so neither "work.amrl.jpg" nor a folder called "a.amrl" makes a
    // project.
    struct Case {
        const char* path;
        int code;
    } cases[] = {{"/p/work.AMRL", 0x4},          {"/p/work.amrl", 0x4},      {"/p/work.AmRl", 0x4},
                 {"/p/photo.jpg", 0x2},          {"/p/work.amrl.jpg", 0x2},  {"/p/a.amrl/photo", 0x2},
                 {"/p/photo.amrl.bak", 0x2}};
    for (const Case& c : cases) {
        m->sent.clear();
        // Both commands would succeed, so the route taken depends on the path alone.
        m->answers = {{0x4, 1}, {0x2, 1}};
        EXPECT_EQ(m->LoadProjectFile(c.path, 0), 1) << c.path;
        ASSERT_FALSE(m->sent.empty());
        // sent was emptied for this round, so its front is the first command of this load.
        EXPECT_EQ(m->sent.front().code, c.code) << c.path;
        EXPECT_EQ(m->sent.front().text, c.path);
        EXPECT_EQ(m->documentPath, c.path);
    }
}

// A JPEG cut short opens and says so, in the language in force.
TEST_F(FileCommands, AnIncompleteJpegOpensWithTheCatalogueMessage) {
    // A varied pattern gives the encoder data throughout the file, so halving the file loses part
    // of the picture and not just trailing bytes.
    QImage image(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) & 255));
    const std::filesystem::path path = folder / "cut.jpg";
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "JPG", 95));
    // The header at the start survives the cut, which is why the picture can still open.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    std::string shown[2];
    for (int language : {0, 1}) {
        g_Engine->GetLanguage()->Load(static_cast<uint8_t>(language), 0);
        dialogs.messages.clear();
        // The load counts as a success, with 1 as its result, although a message is shown. No
        // status is scripted for 0x2 here: the engine reads the file itself.
        ASSERT_EQ(m->LoadProjectFile(path.c_str(), 0), 1) << language;
        ASSERT_EQ(dialogs.messages.size(), 1u) << language;
        shown[language] = dialogs.messages[0].text;
        EXPECT_EQ(shown[language], g_Engine->GetLanguage()->GetString(13200));
        // A text missing from the catalogue would also equal GetString above, so the fallback text
        // is ruled out separately.
        EXPECT_NE(shown[language], CLanguage::kStringNotFound);
    }
    // Different texts show that the message follows the language loaded last and is not fixed at
    // the first use.
    EXPECT_NE(shown[0], shown[1]);
}

TEST_F(FileCommands, AFailedLoadShowsTheCatalogueTextCaptionedLoadPrj) {
    // A status other than 1 is an error code, which the window turns into text through the
    // catalogue. The document keeps no path after such a failure.
    m->answers = {{0x2, 0x10003}};
    EXPECT_EQ(m->LoadProjectFile("/p/broken.jpg", 0), 0);
    EXPECT_TRUE(m->documentPath.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "LoadPrj");
    EXPECT_EQ(dialogs.messages[0].text, "The file could not be read.");

    // A second code checks that the text comes from GetError for whatever code arrived, not from a
    // fixed message.
    m->answers = {{0x2, 0x7654321}};
    m->LoadProjectFile("/p/other.jpg", 0);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, g_Engine->GetLanguage()->GetError(0x7654321));

    m->answers = {{0x2, -1}};  // busy engine: no answer, no message
    // A marker value: unchanged afterwards, it shows that the view was not refitted for a load
    // that gave no answer. The message count stays at the 2 from before.
    m->zoom = 3;
    EXPECT_EQ(m->LoadProjectFile("/p/busy.jpg", 0), 0);
    EXPECT_EQ(m->documentPath, "/p/busy.jpg");
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(m->zoom, 3);
}

TEST_F(FileCommands, AnOpenedFileGoesFirstInTheRecentMenu) {
    m->answers = {{0x2, 1}};
    // An older entry is there first, so the new file has to be put in front of it and not merely
    // be the only one.
    g_Engine->GetRecentFiles()->Add("/p/older.png");
    dialogs.files.push_back({std::string("/p/new.jpg"), 1});
    m->mnuApriClick();
    EXPECT_STREQ(g_Engine->GetRecentFiles()->GetItem(0), "/p/new.jpg");
    // The menu is checked as well as the list behind it, since it must be rebuilt after the list
    // changes.
    ASSERT_FALSE(m->mnuFilesRecenti->actions().isEmpty());
    EXPECT_EQ(m->mnuFilesRecenti->actions().front()->text().toStdString(), "/p/new.jpg");
    EXPECT_EQ(m->viewMode, 1);  // the drawing view
}

TEST_F(FileCommands, ACancelledOpenWithoutADocumentLoadsTheBackgroundPicture) {
    m->answers = {{0x2, 1}};
    // No file is queued, so the chooser is cancelled. With no document open the window then loads
    // a picture from the docs folder under the test's own folder.
    m->mnuApriClick();
    const SentCommand* c = m->Find(0x2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->text, (folder / "docs/sottofondo.jpg").string());
}

TEST_F(FileCommands, CancelInTheSaveQuestionCancelsTheCommand) {
    // A modified document triggers the save question before the open chooser appears.
    m->modified = 1;
    m->answers = {{0x2, 1}, {0x5, 1}};
    dialogs.answers = {MsgAnswer::Cancel};
    // Queued but not to be used: if Cancel were ignored, this file would be opened and 0x2 sent.
    dialogs.files.push_back({std::string("/p/new.jpg"), 1});
    m->mnuApriClick();
    EXPECT_FALSE(m->WasSent(0x2));
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNoCancel);

    m->sent.clear();
    // The answer is queued again because the first question used it up.
    dialogs.answers = {MsgAnswer::Cancel};
    m->mnuChiudiClick();
    EXPECT_FALSE(m->WasSent(0xA));

    // Yes saves first, then the command goes on.
    m->sent.clear();
    dialogs.answers = {MsgAnswer::Yes};
    // Two choosers follow one another, so the order counts: the first path is for the save, the
    // second for the file to open. The first has no extension and is written as "/p/saved.amrl".
    dialogs.files = {{std::string("/p/saved"), 1}, {std::string("/p/new.jpg"), 1}};
    m->mnuApriClick();
    ASSERT_NE(m->Find(0x5), nullptr);
    EXPECT_EQ(m->Find(0x5)->text, "/p/saved.amrl");
    EXPECT_TRUE(m->WasSent(0x2));
}

TEST_F(FileCommands, SaveProjectProposesTheDocumentNameAndAddsTheExtension) {
    m->answers = {{0x5, 1}};
    // The extension is added, not exchanged: "photo.jpg" becomes "photo.jpg.amrl". One already
    // there in any case is kept as typed, and a dot in a folder name such as "x.amrl.d" does not
    // count as one.
    struct Case {
        const char* typed;
        const char* written;
    } cases[] = {{"/photos/holiday/photo.jpg", "/photos/holiday/photo.jpg.amrl"},
                 {"/p/work.AMRL", "/p/work.AMRL"},
                 {"/p/work.Amrl", "/p/work.Amrl"},
                 {"/p/x.amrl.d/work", "/p/x.amrl.d/work.amrl"}};
    for (const Case& c : cases) {
        m->documentPath = "/photos/holiday/photo.jpg";  // a picture: the chooser asks for the project's name
        dialogs.fileCalls.clear();
        dialogs.files.push_back({std::string(c.typed), 1});
        m->mnuSalvaClick();
        ASSERT_EQ(dialogs.fileCalls.size(), 1u);
        EXPECT_TRUE(dialogs.fileCalls[0].save);
        // Compares addresses to single out the first row. The proposal depends on the document,
        // which is the same in all rows, so checking it once is enough.
        if (&c == cases) {
            EXPECT_EQ(dialogs.fileCalls[0].folder, "/photos/holiday");
            EXPECT_EQ(dialogs.fileCalls[0].defaultName, "photo.jpg");
        }
        ASSERT_NE(m->Find(0x5), nullptr);
        // sent is not emptied between the rounds, so the newest command is the one to read.
        EXPECT_EQ(m->sent.back().text, c.written);
        EXPECT_EQ(m->documentPath, c.written);
    }

    // When the save fails, the document must keep its old path. Otherwise a later save would go to
    // a file that was never written.
    m->answers = {{0x5, 0x10004}};
    m->documentPath = "/p/x.amrl.d/work.jpg";
    dialogs.files.push_back({std::string("/p/full"), 1});
    m->mnuSalvaClick();
    EXPECT_EQ(dialogs.messages.back().caption, "commandSaveImage");
    EXPECT_EQ(m->documentPath, "/p/x.amrl.d/work.jpg");
}

// A project that came from its own file is written back to it without a chooser;
// one without a name, or a template of the program folder, asks where.
TEST_F(FileCommands, SaveWritesAProjectBackToItsFileAndNeverOverATemplate) {
    // It has the project extension too, so the extension alone cannot tell it from a project of
    // the user. Its place under the templates folder does.
    const std::string templ = (folder / "templates/bc/Hello.amrl").string();
    struct Case {
        std::string document;
        bool asks;
        std::string written;
    } cases[] = {{"/p/work.amrl", false, "/p/work.amrl"},
                 {"/p/Work.AMRL", false, "/p/Work.AMRL"},
                 {"", true, "/p/chosen.amrl"},
                 {templ, true, "/p/chosen.amrl"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        m->answers = {{0x5, 1}};
        m->documentPath = c.document;
        m->sent.clear();
        dialogs.fileCalls.clear();
        // Assigned rather than appended: a row that asks nothing leaves its entry unused, and that
        // would otherwise be left over for the next row.
        dialogs.files = {{std::string("/p/chosen"), 1}};
        m->mnuSalvaClick();
        EXPECT_EQ(dialogs.fileCalls.size(), c.asks ? 1u : 0u);
        // Both routes must end in one save. The path it carries tells whether the document's own
        // file or the chosen one was used.
        ASSERT_NE(m->Find(0x5), nullptr);
        EXPECT_EQ(m->Find(0x5)->text, c.written);
        EXPECT_EQ(m->documentPath, c.written);
    }
}

// Save project as, under Save project in the File menu, asks for the file name
// even for a project that has one; the chosen file becomes the project's, and a
// cancelled chooser writes nothing.
TEST_F(FileCommands, SaveProjectAsAlwaysAsksForTheName) {
    // Looked up by object name and triggered as an action, so the connection from the menu to the
    // command is tested too.
    QAction* saveAs = m->menuBar()->findChild<QAction*>("mnuSalvaAs");
    ASSERT_NE(saveAs, nullptr);
    // A const copy of the list, which keeps the iterators below valid while neighbouring entries
    // are compared.
    const QList<QAction*> items = m->menuBar()->actions().front()->menu()->actions();
    const auto save = std::find_if(items.begin(), items.end(), [](QAction* a) { return a->objectName() == "mnuSalva"; });
    ASSERT_NE(save, items.end());
    // Checked before save + 1 is read, as the entry could be the last of the menu.
    ASSERT_NE(save + 1, items.end());
    EXPECT_EQ(*(save + 1), saveAs);
    struct Case {
        std::string document;
        std::optional<std::string> typed;  // none: the chooser is cancelled
        std::string written;               // empty: nothing is written
        std::string folder, proposed;
    } cases[] = {{"/p/work.amrl", std::string("/q/copy"), "/q/copy.amrl", "/p", "work.amrl"},
                 {"/p/work.amrl", std::string("/p/work.amrl"), "/p/work.amrl", "/p", "work.amrl"},
                 {"/p/work.amrl", std::nullopt, "", "/p", "work.amrl"},
                 {"", std::string("/q/new"), "/q/new.amrl", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document + " -> " + c.typed.value_or("(cancelled)"));
        m->answers = {{0x5, 1}};
        m->documentPath = c.document;
        m->sent.clear();
        dialogs.fileCalls.clear();
        dialogs.files.clear();
        if (c.typed) dialogs.files.push_back({*c.typed, 1});  // none: the chooser is cancelled
        saveAs->trigger();
        ASSERT_EQ(dialogs.fileCalls.size(), 1u);
        EXPECT_TRUE(dialogs.fileCalls[0].save);
        EXPECT_EQ(dialogs.fileCalls[0].folder, c.folder);
        EXPECT_EQ(dialogs.fileCalls[0].defaultName, c.proposed);
        if (c.written.empty()) {
            EXPECT_EQ(m->Find(0x5), nullptr);
            // Cancelling leaves the document tied to its old file, so a later plain save still
            // goes there.
            EXPECT_EQ(m->documentPath, c.document);
        } else {
            ASSERT_NE(m->Find(0x5), nullptr);
            EXPECT_EQ(m->Find(0x5)->text, c.written);
            EXPECT_EQ(m->documentPath, c.written);
        }
    }
    // A plain Save then writes to the name chosen last, without asking.
    m->documentPath = "/p/work.amrl";
    dialogs.files = {{std::string("/q/copy"), 1}};
    saveAs->trigger();
    // Emptied after Save as, so that what is found below comes from the plain save alone.
    m->sent.clear();
    dialogs.fileCalls.clear();
    m->mnuSalvaClick();
    EXPECT_TRUE(dialogs.fileCalls.empty());
    ASSERT_NE(m->Find(0x5), nullptr);
    EXPECT_EQ(m->Find(0x5)->text, "/q/copy.amrl");
}

TEST_F(FileCommands, SaveImageAsTakesTheChosenEntrysExtension) {
    m->hasDocument = 1;
    m->answers = {{0x6, 1}};
    // entry is the file type picked in the chooser, counted from 1. It supplies the extension when
    // the typed name has none: 6 gives ".png" and 1 gives ".bmp".
    struct Case {
        const char* document;
        const char* proposed;
        const char* typed;
        int entry;
        // The proposal keeps the document's extension for png and TIF but changes psd to jpg. In
        // the third row the dot belongs to the folder "a.b", so the name still counts as having no
        // extension, and in the last the typed ".tiff" is kept.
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
        // An image export is a copy: the document stays tied to its own file, unlike after a
        // project save.
        EXPECT_EQ(m->documentPath, c.document);
    }
}

TEST_F(FileCommands, PdfExportProposesThePdfName) {
    m->hasDocument = 1;
    m->documentPath = "/scans/scan.psd";
    m->answers = {{0x8, 1}};
    // One file for each of the two exports. The first name already ends in ".pdf" and is kept.
    dialogs.files = {{std::string("/scans/scan.pdf"), 1}, {std::string("/scans/OUT.PDF"), 1}};
    m->mnuSalvaPDFClick();
    EXPECT_EQ(dialogs.fileCalls[0].defaultName, "scan.pdf");
    ASSERT_NE(m->Find(0x8), nullptr);
    EXPECT_EQ(m->Find(0x8)->text, "/scans/scan.pdf");
    m->sent.clear();
    m->mnuSalvaPDFClick();
    ASSERT_NE(m->Find(0x8), nullptr);
    // The extension is compared with its case, so "OUT.PDF" gets ".pdf" added, unlike ".AMRL" for
    // a project.
    EXPECT_EQ(m->Find(0x8)->text, "/scans/OUT.PDF.pdf");
}

TEST_F(FileCommands, ABusyEngineEndsTheCommandSilently) {
    // Stands for an engine in the middle of a command. The clicks open no chooser and give no
    // error. That they are carried out later is shown by
    // AFileCommandWhileACommandRunsWaitsForItsEnd.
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
    // The two numbers sent with each menu item, indexed by its tag: item 0 sets the first flag,
    // item 2 the second and item 1 neither.
    const int flags[3][2] = {{1, 0}, {0, 0}, {0, 1}};
    for (int tag = 0; tag < 3; ++tag) {
        dialogs.files.push_back({std::string("/p/pic.png"), 1});
        m->mnuChangeLayerClick(tag);
        ASSERT_EQ(m->sent.back().code == 0x1002 || m->Find(0x1002) != nullptr, true);
        const SentCommand* c = nullptr;
        // Runs to the end to keep the last match. sent grows over the rounds, so the first match
        // would be that of an earlier tag.
        for (const auto& s : m->sent)
            if (s.code == 0x1002) c = &s;
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ints, (std::vector<int>{flags[tag][0], flags[tag][1]})) << tag;
    }
}

// ---- the faults of a document's life: close, the save question, busy commands ------------------

// A project made by the engine itself, at the given resolution.
void NewProject(TestMain& m, int dpi) {
    // The engine takes the addresses of these locals, so their types must be the ones it reads:
    // int for the sizes, one byte for the unit.
    int w = 64, h = 48, bleed = 0, pages = 1;
    uint8_t unit = 3;
    const int* status = static_cast<const int*>(m.SendCommand(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit));
    // The reply may be null, hence the check before it is read. A failure here leaves only this
    // helper, and the calling test goes on.
    ASSERT_TRUE(status && *status == 1);
    // The window under test reports these values itself and does not learn them from the new
    // project, so they are set to match it.
    m.hasDocument = 1;
    m.width = w;
    m.height = h;
}

TEST_F(FileCommands, ClosingClearsTheViewAndHidesThePalette) {
    // Owned by the window as its parent, so Qt deletes it together with m.
    auto* palette = new TfrmFiltriOption(m.get());
    frmFiltriOption = palette;
    // Resets the global pointer on every way out, including an early return from an ASSERT, so
    // that later tests do not find a palette that is already deleted.
    struct Guard {
        ~Guard() { frmFiltriOption = nullptr; }
    } guard;
    s_FiltriOption option;
    option.id = 600;
    m->show();
    // The palette is made to look as if it were editing a filter, with current pointing at a local
    // option. Closing has to drop that pointer along with hiding the palette.
    palette->current = &option;
    palette->filterId = 600;
    palette->show();
    m->imgMain->bitmap = Bitmap32(40, 30);
    // 200 marks the closed picture: a single byte of it left in the view is enough to fail.
    std::fill(m->imgMain->bitmap.pixels.begin(), m->imgMain->bitmap.pixels.end(), uint8_t{200});
    m->modified = 1;
    m->answers = {{0xA, 1}};
    // No discards the changes, so closing goes ahead without a save.
    dialogs.answers = {MsgAnswer::No};
    m->mnuChiudiClick();
    ASSERT_TRUE(m->WasSent(0xA));
    // Nothing of the closed picture stays (the view may keep its size, emptied).
    const auto closedPictureGone = [&] {
        const auto& px = m->imgMain->bitmap.pixels;
        return std::none_of(px.begin(), px.end(), [](uint8_t v) { return v == 200; });
    };
    EXPECT_TRUE(closedPictureGone());
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(palette->current, nullptr);
    // A refit finds nothing to show (the engine keeps the closed project's size).
    m->width = 400;
    m->height = 300;
    m->mnuZoomFitClick();
    EXPECT_TRUE(closedPictureGone());
}

TEST_F(FileCommands, CancelInTheSaveDialogAfterYesCancelsTheWholeCommand) {
    m->modified = 1;
    m->hasDocument = 1;
    // Opening and closing would succeed if they were reached. The save is scripted to fail, which
    // matters only in the rows that choose a file.
    m->answers = {{0x2, 1}, {0xA, 1}, {0x5, 0x10004}};
    struct Case {
        const char* what;
        // The commands have two signatures, so a row fills exactly one of the two pointers and
        // leaves the other null.
        void (TfrmMain::*command)(QObject*);
        void (TfrmMain::*plain)();
        int code;
        std::optional<std::string> savedAs;  // none: Cancel in the dialog; a path: the save fails
    } cases[] = {
        {"open", &TfrmMain::mnuApriClick, nullptr, 0x2, std::nullopt},
        {"close", nullptr, &TfrmMain::mnuChiudiClick, 0xA, std::nullopt},
        {"open, failed save", &TfrmMain::mnuApriClick, nullptr, 0x2, std::string("/p/full")},
        {"close, failed save", nullptr, &TfrmMain::mnuChiudiClick, 0xA, std::string("/p/full")},
    };
    for (const Case& c : cases) {
        m->sent.clear();
        dialogs.fileCalls.clear();
        dialogs.answers = {MsgAnswer::Yes};
        // An entry without a path is a cancelled chooser. The second entry would serve the open
        // chooser, so a command that wrongly went on would show up as a second call and as its
        // code in sent.
        dialogs.files = {{c.savedAs, 1}, {std::string("/p/new.jpg"), 1}};
        if (c.command) (m.get()->*c.command)(nullptr);
        else (m.get()->*c.plain)();
        EXPECT_FALSE(m->WasSent(c.code)) << c.what;
        EXPECT_EQ(dialogs.fileCalls.size(), 1u) << c.what;  // the save dialog only
    }
    // Exit the same way: the window stays and asks nothing more.
    dialogs.messages.clear();
    // Two answers for one expected question: if the window asked again, the second would be taken
    // and the message count would be 2.
    dialogs.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    dialogs.files.clear();
    m->show();
    // Qt's close returns false when the window refuses the close event.
    EXPECT_FALSE(m->close());
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(FileCommands, AFileCommandWhileACommandRunsWaitsForItsEnd) {
    m->modified = 1;
    m->hasDocument = 1;
    // questions is how often the save question appears once the command runs: once for those that
    // would discard the document, not at all for saves, exports and inserted layers. code is what
    // must then be sent, with -1 for "new", where none is checked.
    struct Case {
        const char* what;
        std::function<void()> run;
        int code;
        size_t questions;
    } cases[] = {
        {"open", [this] { m->mnuApriClick(); }, 0x2, 1},
        {"new", [this] { m->mnuNewClick(); }, -1, 1},
        {"close", [this] { m->mnuChiudiClick(); }, 0xA, 1},
        {"save project", [this] { m->mnuSalvaClick(); }, 0x5, 0},
        {"save image", [this] { m->mnuSalvaWithClick(); }, 0x6, 0},
        {"insert a layer", [this] { m->mnuImportLayerClick(); }, 0x1001, 0},
    };
    // A save and a close leave nothing to save, as the engine has it.
    m->whileRunning = [this](int code) {
        if (code == 0x5 || code == 0xA) m->modified = 0;
    };
    for (const Case& c : cases) {
        m->modified = 1;
        m->documentPath.clear();  // a project with a file name would be saved without a chooser
        m->sent.clear();
        dialogs.messages.clear();
        dialogs.fileCalls.clear();
        m->answers = {{0x2, 1}, {0x5, 1}, {0x6, 1}, {0xA, 1}, {0x1001, 1}};
        // Reached through the pump of a running filter: nothing is asked or done yet.
        m->busy = true;
        c.run();
        // A timer tick during the running command must not start the kept one. The events are
        // processed too, in case it was posted instead of called.
        m->timerMainEventTimer();
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.messages.empty()) << c.what;
        EXPECT_TRUE(dialogs.fileCalls.empty()) << c.what;
        // Once the command ended the kept one runs whole: Yes saves, then it goes on.
        m->busy = false;
        dialogs.answers = {MsgAnswer::Yes};
        // The first path goes to the first chooser, which is the save after Yes for open, new and
        // close, and the command's own chooser for the rest. The second is there for a chooser
        // that follows.
        dialogs.files = {{std::string("/p/saved"), 1}, {std::string("/p/pic.jpg"), 2}};
        // The same tick with the engine free now runs the kept command, without another click.
        m->timerMainEventTimer();
        QApplication::processEvents();
        EXPECT_EQ(dialogs.messages.size(), c.questions) << c.what;
        EXPECT_FALSE(dialogs.fileCalls.empty()) << c.what;
        if (c.questions) EXPECT_TRUE(m->WasSent(0x5)) << c.what;
        if (c.code > 0) EXPECT_TRUE(m->WasSent(c.code)) << c.what;
    }
}

TEST_F(FileCommands, AProjectSaveClearsTheModifiedFlagAnImageExportDoesNot) {
    // A real project with no scripted statuses, so IsModified reports the engine's own flag and
    // not the window's scripted one.
    NewProject(*m, 300);
    m->PaintView();  // looking at it changes nothing
    EXPECT_EQ(g_Engine->IsModified(), 0);
    // Applying a filter is the change that sets the flag. The id is passed by address as a 16-bit
    // value.
    int16_t filter = 600;
    m->SendCommand(0xe, "commandFilterPrj", &filter);
    ASSERT_EQ(g_Engine->IsModified(), 1);
    dialogs.files = {{(folder / "picture.png").string(), 6}};
    m->mnuSalvaWithClick();
    ASSERT_TRUE(dialogs.messages.empty());
    // An export writes only a flattened copy, so the project still has unsaved changes.
    EXPECT_EQ(g_Engine->IsModified(), 1);
    dialogs.files = {{(folder / "work").string(), 1}};
    m->mnuSalvaClick();
    // An error message would mean the save failed, and the flag below would then say nothing about
    // a successful one.
    ASSERT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(m->documentPath, (folder / "work.amrl").string());
    EXPECT_EQ(g_Engine->IsModified(), 0);
    // Repainting the saved document, as a zoom or the brush cursor does, keeps it saved.
    m->mnuZoomInClick();
    EXPECT_EQ(g_Engine->IsModified(), 0);
}

TEST_F(FileCommands, APngExportCarriesItsResolutionInPixelsPerMetre) {
    // PNG stores whole pixels per metre: 300 dpi is 11811.02, stored as 11811, which reads back as
    // 299.9994. That is why the value is compared with a tolerance of 0.01.
    NewProject(*m, 300);
    const std::string path = (folder / "resolution.png").string();
    dialogs.files = {{path, 6}};
    m->mnuSalvaWithClick();
    ASSERT_TRUE(dialogs.messages.empty());
    ASSERT_TRUE(std::filesystem::exists(path));
    // Skips only the reading back. That the export runs and leaves a file is already checked by
    // then.
    if (!testsupport::HasTool("identify")) GTEST_SKIP() << "ImageMagick missing";
    const std::string quoted = "'" + path + "'";
    EXPECT_EQ(testsupport::RunCommand("identify -format %U " + quoted), "PixelsPerCentimeter");
    const std::string dpi = testsupport::RunCommand("identify -units PixelsPerInch -format %x " + quoted);
    // atof gives 0 for text that is no number, so an unreadable answer fails here as well, and the
    // raw text is printed.
    EXPECT_NEAR(std::atof(dpi.c_str()), 300.0, 0.01) << dpi;
}

TEST_F(FileCommands, ExportsWithoutADocumentDoNothing) {
    m->hasDocument = 0;
    // The engine would accept the three exports and a file is queued for each, so the missing
    // document is the only thing that can stop them.
    m->answers = {{0x6, 1}, {0x7, 1}, {0x8, 1}};
    dialogs.files = {{std::string("/p/out.png"), 6}, {std::string("/p/out.png"), 6}, {std::string("/p/out.pdf"), 1}};
    m->mnuSalvaWithClick();
    m->mnuExportLayerClick();
    m->mnuSalvaPDFClick();
    EXPECT_TRUE(dialogs.fileCalls.empty());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(m->WasSent(0x6) || m->WasSent(0x7) || m->WasSent(0x8));
}

}  // namespace
}  // namespace apptest
