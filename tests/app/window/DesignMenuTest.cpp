// The design-project menu: what each item asks, offers in its chooser and sends
// to the engine, over the real engine's design commands.
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/window/DesignMenu.h"
#include "app/panels/FrameRightDesign.h"
#include "app/panels/FrameTop.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using platform::MsgAnswer;
using Handler = void (TfrmMain::*)(QObject*);

// The upper 16 bits of these codes are 0x12, which SentAnyDesignCommand() uses to tell design
// commands from the rest.
constexpr int kNew = 0x120001, kClear = 0x120002, kLoad = 0x120003, kSave = 0x120004, kPackage = 0x120005;
constexpr int kImages = 0x12000C, kPdf = 0x12000D, kAdd = 0x120202, kInsert = 0x120203, kClone = 0x120204;
constexpr int kDelete = 0x120205, kImport = 0x120207;

// The page list can be null, which counts as no pages.
int Pages() { return g_Engine->GetDesign().pages ? g_Engine->GetDesign().pages->Count() : 0; }

// Holds two separate projects: a 64 x 48 drawing in the engine, made by the constructor, and the
// design, which each test starts for itself.
class DesignMenu : public AppTest {
protected:
    DesignMenu() : m(MakeMain()) {
        m->mnuLinguaIngleseClick();
        int w = 64, h = 48, dpi = 72, bleed = 0, pages = 1;
        uint8_t unit = 1;
        g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        m->hasDocument = 1;
        m->frameRightMainDesign->InitPaperSettings();  // A6 at 150 dpi, as at start-up
    }
    // A new design with one page: modified, with something to save and render.
    void OnePage() {
        // New comes first, so the page goes into a fresh design. The record is then emptied, so a
        // test sees the commands of its own clicks.
        m->mnuDNewPrjClick();
        m->mnuDPages_AddClick();
        m->sent.clear();
    }
    bool SentAnyDesignCommand() const {
        for (const auto& c : m->sent)
            if ((c.code >> 16) == 0x12) return true;
        return false;
    }
    std::string Out(const std::string& name) const { return (folder / name).string(); }

    std::unique_ptr<TestMain> m;
};

TEST_F(DesignMenu, NewSendsThePanelsFormatAfterTheSizeBoxesExit) {
    QLineEdit* box = m->frameRightMainDesign->editWidth;
    // 99 is a start value that the handler would not leave here. A 0 afterwards proves both that
    // the exit ran and that nothing had been sent by then.
    size_t sentAtExit = 99;
    QObject::connect(box, &QLineEdit::editingFinished, [&] { sentAtExit = m->sent.size(); });
    m->show();
    m->frameRightMainDesign->show();
    m->activateWindow();
    // The edit box can take the focus only in an active window, and without focus there is no exit
    // to observe.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
    box->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, "21");  // cm at 150 dpi: 1240 pixels
    m->sent.clear();
    m->mnuDNewPrjClick();
    EXPECT_EQ(sentAtExit, 0u);  // the exit ran before anything was sent
    ASSERT_NE(m->Find(kNew), nullptr);
    // 21 cm / 2.54 x 150 gives 1240 pixels, and the A6 height of 14.8 cm gives 874. The typed
    // width is in the command only if the box was committed first.
    EXPECT_EQ(m->Find(kNew)->ints, (std::vector<int>{1240, 874, 150, 0, 1, 1}));
    EXPECT_EQ(g_Engine->GetDesign().pageWidth, 1240);
    // A design without pages does not count as in use yet.
    EXPECT_EQ(g_Engine->IsDesignInUse(), 0);
}

TEST_F(DesignMenu, PageCommandsStartADesignFirstAndSendTheSelectedPage) {
    // Delete before any page: nothing at all, not even the repaint.
    m->sent.clear();
    m->mnuDPages_DeleteClick();
    EXPECT_TRUE(m->sent.empty());

    m->mnuDPages_AddClick();
    ASSERT_GE(m->sent.size(), 2u);
    // No design has been started at this point, so the page command must create one before it adds
    // the page.
    EXPECT_EQ(m->sent[0].code, kNew);
    EXPECT_NE(m->sent.back().code, kAdd);  // the repaint comes last
    EXPECT_TRUE(m->WasSent(kAdd));
    m->sent.clear();
    m->mnuDPages_AddClick();
    EXPECT_FALSE(m->WasSent(kNew));
    EXPECT_EQ(Pages(), 2);

    // No page selected: -1, which the engine reads as "at the end" for insert and as nothing otherwise.
    m->mnuDPages_InsertClick();
    ASSERT_NE(m->Find(kInsert), nullptr);
    EXPECT_EQ(m->Find(kInsert)->ints, (std::vector<int>{-1, 1}));
    m->mnuDPages_CloneClick();
    m->mnuDPages_DeleteClick();
    // Clone and delete are sent with -1 as well, but change nothing: two pages plus the inserted
    // one leave three.
    EXPECT_EQ(m->Find(kClone)->ints, (std::vector<int>{-1}));
    EXPECT_EQ(m->Find(kDelete)->ints, (std::vector<int>{-1}));
    EXPECT_EQ(Pages(), 3);
    int first = 0;
    // Selects page 0 in the engine itself. The delete handler must pick up that selection, which
    // turns -1 into 0 and three pages into two.
    g_Engine->Command(0x12000b, "commandDesignSetPageSelected", &first);
    m->sent.clear();
    m->mnuDPages_DeleteClick();
    EXPECT_EQ(m->Find(kDelete)->ints, (std::vector<int>{0}));
    EXPECT_EQ(Pages(), 2);
    // Page commands leave the drawing project unmodified.
    EXPECT_EQ(g_Engine->IsModified(), 0);
}

// The first click finds no queued file, which plays a cancelled chooser. A new design must not be
// started at that point, or cancelling would already have an effect.
TEST_F(DesignMenu, ImportAsksForAProjectAndStartsTheDesignOnlyWithAFile) {
    m->sent.clear();
    m->mnuDPages_ImportClick();
    ASSERT_EQ(dialogs.fileCalls.size(), 1u);
    EXPECT_FALSE(dialogs.fileCalls[0].save);
    EXPECT_EQ(dialogs.fileCalls[0].filter, (FileFilter{{"All files supported ( *.amrl )", "*.amrl"}}));
    EXPECT_FALSE(SentAnyDesignCommand());
    dialogs.files.push_back({Out("page.amrl"), 1});
    m->mnuDPages_ImportClick();
    ASSERT_NE(m->Find(kImport), nullptr);
    EXPECT_EQ(m->Find(kImport)->text, Out("page.amrl"));
    EXPECT_TRUE(m->WasSent(kNew));
    EXPECT_EQ(Pages(), 1);
}

// Pages are composited 1:1 onto the design's page: a page project of another
// size is named at import, and a render asks before it writes such pages.
TEST_F(DesignMenu, PagesOfAnotherSizeAreNamedAtImportAndBeforeARender) {
    const std::string small = Out("small.amrl");
    // Writes the drawing to disk with its real size, so the import has a project of 64 x 48 to
    // compare with the design's page.
    g_Engine->Command(0x5, "commandSavePrj", const_cast<char*>(small.c_str()));  // the 64 x 48 project
    // This page has the design's own size and comes first, so the imported one is number 2, the
    // single page that the render question names.
    OnePage();
    const s_MireloArtProjectDesign& d = g_Engine->GetDesign();
    const std::string pageSize = std::to_string(d.pageWidth) + " \u00d7 " + std::to_string(d.pageHeight);
    // With equal sizes there would be no message to check, so the test stops here instead of
    // failing later for the wrong reason.
    ASSERT_NE(d.pageWidth, 64);
    dialogs.messages.clear();
    dialogs.files.push_back({small, 1});
    m->mnuDPages_ImportClick();
    ASSERT_EQ(Pages(), 2);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "The page's project is 64 \u00d7 48 pixels and the design's pages are " + pageSize +
                  ". The page is placed 1:1 from the top-left corner: what lies outside the design's page is cut, "
                  "and what it does not cover stays white.");
    EXPECT_EQ(dialogs.messages[0].caption, TfrmMain::TitleString());
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::Ok);

    // The render commands get a scripted success, so this test looks at the question and the
    // sending, not at written files.
    m->answers = {{kPdf, 1}, {kImages, 1}};
    for (Handler render : {&TfrmMain::mnuDRenderPrj_PdfClick, &TfrmMain::mnuDRenderPrj_ImagesClick}) {
        for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
            dialogs.messages.clear();
            dialogs.fileCalls.clear();
            m->sent.clear();
            dialogs.answers = {answer};
            // A file is queued for No as well. If the chooser opened despite the refusal, it would
            // find an answer and the counts below would show it.
            dialogs.files.push_back({Out("book"), 1});
            (m.get()->*render)(nullptr);
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, "These pages are not the size of the design's pages (" + pageSize +
                                                    " pixels) and come out cut or partly white:\n\r2 (64 \u00d7 48)"
                                                    "\n\rRender the pages anyway?");  // the catalogue's line breaks
            EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNo);
            const bool rendered = m->WasSent(kPdf) || m->WasSent(kImages);
            EXPECT_EQ(rendered, answer == MsgAnswer::Yes);
            EXPECT_EQ(dialogs.fileCalls.size(), answer == MsgAnswer::Yes ? 1u : 0u);
            // After No the queued file is unused and would otherwise answer the next round's
            // chooser.
            dialogs.files.clear();
        }
    }
}

TEST_F(DesignMenu, SaveAppendsTheExtensionUnlessTheFileNameEndsInIt) {
    OnePage();
    // Only the end of the file name counts, in any letter case. A folder called a.dmrl.d does not
    // make x complete, and d.dmrl.bak ends in something else, so both get the extension added.
    const struct {
        std::string typed, sent;
    } cases[] = {{"/t/book", "/t/book.dmrl"},          {"/t/a.dmrl.d/x", "/t/a.dmrl.d/x.dmrl"},
                 {"/t/b.DMRL", "/t/b.DMRL"},           {"/t/c.dmrl", "/t/c.dmrl"},
                 {"/t/d.dmrl.bak", "/t/d.dmrl.bak.dmrl"}};
    m->answers = {{kSave, 1}, {kPackage, 1}};
    for (const auto& c : cases) {
        // Saving and packaging must follow the same naming rule, so every name goes through both
        // handlers.
        for (Handler h : {&TfrmMain::mnuDSavePrjClick, &TfrmMain::mnuDSavePackagePrjClick}) {
            m->sent.clear();
            dialogs.files.push_back({c.typed, 1});
            (m.get()->*h)(nullptr);
            const SentCommand* s = m->Find(h == &TfrmMain::mnuDSavePrjClick ? kSave : kPackage);
            ASSERT_NE(s, nullptr) << c.typed;
            EXPECT_EQ(s->text, c.sent);
        }
    }
    EXPECT_EQ(dialogs.fileCalls.back().filter, (FileFilter{{"All files supported ( *.dmrl)", "*.dmrl;"}}));
    EXPECT_TRUE(dialogs.fileCalls.back().save);
    // Written for real: the engine saves "book.dmrl"; a save leaves designPath alone.
    m->answers.clear();
    dialogs.files.push_back({Out("book"), 1});
    m->mnuDSavePrjClick();
    EXPECT_TRUE(fs::exists(Out("book.dmrl")));
    EXPECT_TRUE(m->designPath.empty());
}

// "/d/old.dmrl" is split into folder and name for the chooser. "a/b" has exactly three characters,
// which is not more than three, so both fields stay empty. No file is queued, yet the cancelled
// chooser call is recorded with what it offered.
TEST_F(DesignMenu, TheSaveChooserOffersTheLoadedDesignOnlyForAPathLongerThanThree) {
    OnePage();
    m->answers = {{kSave, 1}};
    for (const std::string& path : {std::string("/d/old.dmrl"), std::string("a/b")}) {
        m->designPath = path;
        m->mnuDSavePrjClick();
        const bool offered = path.size() > 3;
        EXPECT_EQ(dialogs.fileCalls.back().folder, offered ? "/d" : "") << path;
        EXPECT_EQ(dialogs.fileCalls.back().defaultName, offered ? "old.dmrl" : "") << path;
    }
    EXPECT_FALSE(m->WasSent(kSave));  // both choosers were cancelled
}

TEST_F(DesignMenu, RenderTargetsSplitIntoFolderNameAndExtension) {
    OnePage();
    // The recorded text joins folder, name and extension with bars. Filters count from 1, so
    // filter 3 is the entry at index 2, the PCX one, and supplies ".pcx" when the typed name has
    // no extension of its own.
    const struct {
        const char* typed;
        int filter;
        const char* sent;
    } cases[] = {
        {"/o/book", 3, "/o/|book|.pcx"},           // no extension: the chosen filter's
        {"/o/book", 6, "/o/|book|.png"},
        {"/o/book.png", 3, "/o/|book|.png"},       // an extension stays, whatever the filter
        {"/o/a.d/book", 1, "/o/a.d/|book|.bmp"},   // a dotted folder is no extension
        {"/o/book.tif", 7, "/o/|book|.tif"},
    };
    m->answers = {{kImages, 1}};
    for (const auto& c : cases) {
        m->sent.clear();
        dialogs.files.push_back({std::string(c.typed), c.filter});
        m->mnuDRenderPrj_ImagesClick();
        ASSERT_NE(m->Find(kImages), nullptr) << c.typed;
        EXPECT_EQ(m->Find(kImages)->text, c.sent);
    }
    EXPECT_EQ(dialogs.fileCalls.back().filter.size(), 7u);
    EXPECT_EQ(dialogs.fileCalls.back().filter[2], (FileFilter::value_type{"PCX files(*.pcx)", "*.pcx"}));

    // PDF targets are sent as one path. The ending is compared in any case and in the file name
    // alone, so a folder called a.pdf.d does not count.
    const struct {
        const char* typed;
        const char* sent;
    } pdfs[] = {{"/o/x", "/o/x.pdf"}, {"/o/x.PDF", "/o/x.PDF"}, {"/o/a.pdf.d/x", "/o/a.pdf.d/x.pdf"}};
    m->answers = {{kPdf, 1}};
    for (const auto& c : pdfs) {
        m->sent.clear();
        dialogs.files.push_back({std::string(c.typed), 1});
        m->mnuDRenderPrj_PdfClick();
        ASSERT_NE(m->Find(kPdf), nullptr) << c.typed;
        EXPECT_EQ(m->Find(kPdf)->text, c.sent);
    }
    EXPECT_EQ(dialogs.fileCalls.back().filter, (FileFilter{{"Adobe PDF files (*.pdf)", "*.pdf"}}));
}

// Uses no scripted answers, so the engine really renders. Filter 3 supplies the extension, and two
// pages give the numbers 001 and 002.
TEST_F(DesignMenu, PcxRenderWritesNumberedPcxFiles) {
    OnePage();
    m->mnuDPages_AddClick();
    dialogs.files.push_back({Out("book"), 3});
    m->mnuDRenderPrj_ImagesClick();
    EXPECT_TRUE(fs::exists(Out("book_001.pcx")));
    EXPECT_TRUE(fs::exists(Out("book_002.pcx")));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DesignMenu, ABusyEngineOrAnEmptyDesignStopsTheFileCommandsBeforeTheChooser) {
    const Handler handlers[] = {&TfrmMain::mnuDLoadPrjClick, &TfrmMain::mnuDSavePrjClick,
                                &TfrmMain::mnuDSavePackagePrjClick, &TfrmMain::mnuDRenderPrj_ImagesClick,
                                &TfrmMain::mnuDRenderPrj_PdfClick, &TfrmMain::mnuDPages_ImportClick};
    // An empty design: save, package and renders have nothing to do.
    m->mnuDNewPrjClick();
    // Indexes 1 to 4 are the commands that need pages. Load and import, at the two ends of the
    // list, make sense on an empty design and are left out.
    for (size_t i = 1; i < 5; ++i) (m.get()->*handlers[i])(nullptr);
    EXPECT_TRUE(dialogs.fileCalls.empty());
    OnePage();
    m->busy = true;
    dialogs.answers = {MsgAnswer::No};  // the load asks about the modified design before its busy check
    for (Handler h : handlers) (m.get()->*h)(nullptr);
    EXPECT_TRUE(dialogs.fileCalls.empty());
    // The one message is the load's save question. The other handlers must stop at the busy check
    // without asking anything.
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_FALSE(SentAnyDesignCommand());
}

// The scripted error replaces the engine's work, so the page made by OnePage() survives the failed
// load and the later commands still have something to save or render.
TEST_F(DesignMenu, FailuresAreShownWithTheirCaptions) {
    OnePage();
    const struct {
        Handler handler;
        int code;
        const char* caption;
    } cases[] = {{&TfrmMain::mnuDLoadPrjClick, kLoad, "LoadPrj"},
                 {&TfrmMain::mnuDSavePrjClick, kSave, "mnuDSavePrjClick"},
                 {&TfrmMain::mnuDSavePackagePrjClick, kPackage, "mnuDSavePackagePrjClick"},
                 {&TfrmMain::mnuDRenderPrj_ImagesClick, kImages, "commandSaveImage"},
                 {&TfrmMain::mnuDRenderPrj_PdfClick, kPdf, "commandDesignRenderPDF"}};
    for (const auto& c : cases) {
        dialogs.messages.clear();
        dialogs.answers = {MsgAnswer::No};  // the load's save question
        m->answers = {{c.code, 0x10003}};
        m->designPath = "/d/old.dmrl";
        // Without a chosen file the handler would end at the chooser and the failing command would
        // not be sent.
        dialogs.files.push_back({Out("x.dmrl"), 1});
        (m.get()->*c.handler)(nullptr);
        ASSERT_FALSE(dialogs.messages.empty()) << c.caption;
        EXPECT_EQ(dialogs.messages.back().caption, c.caption);
        EXPECT_EQ(dialogs.messages.back().text, "The file could not be read.");
        // A failed load forgets the remembered path; a failed save or render keeps it.
        EXPECT_EQ(m->designPath, c.code == kLoad ? "" : "/d/old.dmrl") << c.caption;
    }
}

// Makes the round trip through a real file: two pages are saved, the design is closed, and loading
// must bring both back. A load also switches the tool and stores the path, which a save does not
// do.
TEST_F(DesignMenu, LoadingTakesThePagesToolAndRemembersThePath) {
    OnePage();
    m->mnuDPages_AddClick();
    dialogs.files.push_back({Out("book"), 1});
    m->mnuDSavePrjClick();
    // The save cleared the modified mark: close asks nothing.
    EXPECT_EQ(g_Engine->IsDesignModified(), 0);
    dialogs.messages.clear();
    m->mnuDClosePrjClick();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(m->WasSent(kClear));
    EXPECT_EQ(Pages(), 0);
    dialogs.files.push_back({Out("book.dmrl"), 1});
    m->mnuDLoadPrjClick();
    EXPECT_EQ(dialogs.fileCalls.back().filter,
              (FileFilter{{"All files supported ( *.dmrl; )", "*.dmrl"}, {"Mirelo Art Design Project (*.dmrl)", "*.dmrl"}}));
    EXPECT_EQ(Pages(), 2);
    EXPECT_EQ(m->GetTool(), 900);
    EXPECT_EQ(m->designPath, Out("book.dmrl"));
}

// Load and close share the same question. Cancel ends the command, No goes on without saving, and
// Yes saves first and then goes on.
TEST_F(DesignMenu, TheDesignsSaveQuestionStopsOnCancelAndSavesOnYes) {
    struct Case {
        Handler handler;
        MsgAnswer answer;
        int fileCalls;     // choosers shown
        bool cleared;      // close: the design went
    } cases[] = {
        {&TfrmMain::mnuDLoadPrjClick, MsgAnswer::Cancel, 0, false},
        {&TfrmMain::mnuDLoadPrjClick, MsgAnswer::No, 1, false},
        {&TfrmMain::mnuDLoadPrjClick, MsgAnswer::Yes, 2, false},  // the save's, then the load's
        {&TfrmMain::mnuDClosePrjClick, MsgAnswer::Cancel, 0, false},
        {&TfrmMain::mnuDClosePrjClick, MsgAnswer::No, 0, true},
        {&TfrmMain::mnuDClosePrjClick, MsgAnswer::Yes, 1, true},
    };
    m->answers = {{kSave, 1}};
    for (const Case& c : cases) {
        // Built anew for each case, because a close that went through leaves no design behind to
        // ask about.
        OnePage();
        dialogs.fileCalls.clear();
        dialogs.messages.clear();
        dialogs.answers = {c.answer};
        m->designPath = "/d/old.dmrl";
        // Yes: the save chooser answers, the load chooser is cancelled.
        if (c.answer == MsgAnswer::Yes) dialogs.files.push_back({Out("saved"), 1});
        (m.get()->*c.handler)(nullptr);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNoCancel);
        EXPECT_EQ(dialogs.messages[0].text, g_Engine->GetLanguage()->GetError(0x70000001));
        EXPECT_EQ(static_cast<int>(dialogs.fileCalls.size()), c.fileCalls) << static_cast<int>(c.answer);
        EXPECT_EQ(m->WasSent(kSave), c.answer == MsgAnswer::Yes);
        EXPECT_EQ(m->WasSent(kClear), c.cleared);
        // The path is emptied when the design is closed. A load cancelled at its chooser leaves it
        // as it was.
        EXPECT_EQ(m->designPath, c.cleared ? "" : "/d/old.dmrl");
    }
    // Yes with a cancelled save chooser stops the command too.
    OnePage();
    // No file is queued, so the save does not happen. Closing now would lose the pages the user
    // asked to keep, hence no clear command.
    dialogs.answers = {MsgAnswer::Yes};
    m->mnuDClosePrjClick();
    EXPECT_FALSE(m->WasSent(kClear));
}

TEST_F(DesignMenu, ARenderOfAModifiedPageProjectAsksFirst) {
    OnePage();
    // This flag belongs to the drawing, not to the design. The question is whether to save that
    // page project before the design is rendered.
    m->modified = 1;
    m->answers = {{kPdf, 1}, {kImages, 1}, {0x5, 1}};
    for (Handler h : {&TfrmMain::mnuDRenderPrj_PdfClick, &TfrmMain::mnuDRenderPrj_ImagesClick}) {
        const int code = h == &TfrmMain::mnuDRenderPrj_PdfClick ? kPdf : kImages;
        // Cancel: nothing rendered, no chooser.
        m->sent.clear();
        dialogs.fileCalls.clear();
        dialogs.answers = {MsgAnswer::Cancel};
        (m.get()->*h)(nullptr);
        EXPECT_FALSE(m->WasSent(code));
        EXPECT_TRUE(dialogs.fileCalls.empty());
        // No: rendered without saving.
        dialogs.answers = {MsgAnswer::No};
        dialogs.files.push_back({Out("r"), 1});
        (m.get()->*h)(nullptr);
        EXPECT_TRUE(m->WasSent(code));
        // The record has not been cleared since the Cancel round, so this covers both rounds:
        // neither saved the page project.
        EXPECT_FALSE(m->WasSent(0x5));
        // Yes: the page project is saved, then rendered.
        m->sent.clear();
        dialogs.answers = {MsgAnswer::Yes};
        // The queue order matters: the first file answers the save's chooser and the second the
        // render's.
        dialogs.files.push_back({Out("page"), 1});
        dialogs.files.push_back({Out("r"), 1});
        (m.get()->*h)(nullptr);
        ASSERT_TRUE(m->WasSent(0x5));
        // The name was typed without an extension, and the save adds ".amrl" to it.
        EXPECT_EQ(m->Find(0x5)->text, Out("page.amrl"));
        EXPECT_TRUE(m->WasSent(code));
    }
}

// The window swaps between two menu bars. The plug-in menu belongs to the design's bar alone, so
// the drawing's bar must not contain it.
TEST_F(DesignMenu, TheDesignViewShowsTheDesignMenuBar) {
    QMenuBar* drawing = m->menuBar();
    for (QAction* top : drawing->actions()) EXPECT_NE(top->menu(), m->mnuDPlugIn);
    m->toolbutClick(5);
    EXPECT_EQ(m->menuBar(), m->menuDesign);
    ASSERT_EQ(m->menuDesign->actions().size(), 4);
    EXPECT_EQ(m->menuDesign->actions()[2]->menu(), m->mnuDPlugIn);
    EXPECT_EQ(m->GetTool(), 900);
    m->toolbutClick(1);
    // The very same bar has to come back. QMainWindow::setMenuBar() schedules the bar it replaces
    // for deletion, so the switch must keep the one out of use alive.
    EXPECT_EQ(m->menuBar(), drawing);
    EXPECT_TRUE(m->menuDesign->isHidden());
    // The items carry their names: the catalogue captions them.
    m->mnuLinguaItalianoClick();
    EXPECT_EQ(m->mnuDPages->title().toStdString(), "Pa&gine");
    // Items are looked up by object name, the same key the translation uses, so a renamed action
    // would lose its caption in every language.
    EXPECT_EQ(m->findChild<QAction*>("mnuDRenderPrj_Pdf")->text().toStdString(), "Esporta le pagine in PDF...");
    EXPECT_EQ(m->findChild<QAction*>("mnuDPlugIn_None")->text().toStdString(), "Nessun plug-in");
}

// File > Exit of the design menu ends the program as the drawing menu's Exit does.
TEST_F(DesignMenu, FileExitClosesTheMainWindow) {
    m->show();
    m->toolbutClick(5);
    ASSERT_EQ(m->menuBar(), m->menuDesign);
    const QList<QAction*> items = m->mnuDFile->actions();
    ASSERT_FALSE(items.isEmpty());
    // Exit is expected as the last item; an entry added below it would break this lookup.
    QAction* exit = items.back();
    EXPECT_EQ(exit->objectName(), "mnuDPrjEnd");
    EXPECT_EQ(exit->text().toStdString(), "E&xit");
    exit->trigger();
    EXPECT_FALSE(m->isVisible());
    // Closing only hid the window, which the fixture still owns, so its language can be switched
    // to show that Exit is translated too.
    m->mnuLinguaItalianoClick();
    EXPECT_NE(exit->text().toStdString(), "E&xit");
    EXPECT_FALSE(exit->text().isEmpty());
}

TEST_F(DesignMenu, APackageItemIsCheckedAloneAndSelectsItsComboEntry) {
    QComboBox* combo = m->frameRightMainDesign->cbPlugIn;
    combo->clear();
    // Filled in the same order as the menu: the fixed first item is entry 0, cards is 1 and albums
    // is 2.
    combo->addItems({"No plug-in", "cards", "albums"});
    QAction* none = m->findChild<QAction*>("mnuDPlugIn_None");
    QAction* cards = m->mnuDPlugIn->addAction("cards");
    QAction* albums = m->mnuDPlugIn->addAction("albums");
    cards->setData(7);
    m->mnuDPlugIn_Click(albums);
    EXPECT_TRUE(albums->isChecked());
    EXPECT_FALSE(none->isChecked());
    EXPECT_EQ(combo->currentIndex(), 2);
    // Going back must also clear the mark set by the earlier click, as one package at a time may
    // be checked.
    m->mnuDPlugIn_Click(none);
    EXPECT_TRUE(none->isChecked());
    EXPECT_FALSE(albums->isChecked());
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(DesignMenu, TheTopStripsDesignColumnRunsTheDesignCommands) {
    OnePage();
    TframeTop& top = *m->frameTopMain;
    // In view mode 5 the strip's buttons take on design commands. The add-layer tag saves the
    // design, for example, and the save tag renders images.
    top.SetViewMode(5);
    m->answers = {{kSave, 1}, {kPackage, 1}, {kImages, 1}, {kPdf, 1}};
    // New comes last because it replaces the design by an empty one, and the four commands before
    // it need a page.
    const struct {
        int tag;
        int code;
    } cases[] = {{TframeTop::tagSalva, kImages},   {TframeTop::tagSalvaPDF, kPdf},
                 {TframeTop::tagAddLayer, kSave},  {TframeTop::tagPrint, kPackage},
                 {TframeTop::tagNuovo, kNew}};
    for (const auto& c : cases) {
        m->sent.clear();
        dialogs.files.push_back({Out("x"), 1});
        top.shapeMouseUp(c.tag, QPoint(1, 1));
        EXPECT_TRUE(m->WasSent(c.code)) << c.tag;
    }
    // Open: the save question of the modified design comes first.
    dialogs.messages.clear();
    dialogs.answers = {MsgAnswer::Cancel};
    // The New above left an empty design. Adding a page marks it as modified, which is what makes
    // Open ask.
    m->mnuDPages_AddClick();
    top.shapeMouseUp(TframeTop::tagApri, QPoint(1, 1));
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// Calls the path helpers directly, without a window or an engine, for edge cases that would be
// tedious to reach through choosers.
TEST(DesignPaths, ExtensionsLookAtTheFileNameInAnyCase) {
    EXPECT_EQ(DesignSavePath("x"), "x.dmrl");
    EXPECT_EQ(DesignSavePath("a.dmrl.d/x"), "a.dmrl.d/x.dmrl");
    EXPECT_EQ(DesignSavePath("x.DmRl"), "x.DmRl");
    EXPECT_EQ(DesignPdfPath("x.PDF"), "x.PDF");
    // The bare word is a name, not an extension, since it has no dot in front.
    EXPECT_EQ(DesignPdfPath("pdf"), "pdf.pdf");
    EXPECT_EQ(DesignImageParts("book", 3), (std::array<std::string, 3>{"", "book", ".pcx"}));
    // The typed extension wins over filter 1 and keeps its capitals, and the root slash stays as
    // the folder.
    EXPECT_EQ(DesignImageParts("/book.JPG", 1), (std::array<std::string, 3>{"/", "book", ".JPG"}));
    // Filter 0 lies below the first filter and supplies no extension, so the last part stays
    // empty.
    EXPECT_EQ(DesignImageParts("/o/book", 0), (std::array<std::string, 3>{"/o/", "book", ""}));
}

}  // namespace
}  // namespace apptest
