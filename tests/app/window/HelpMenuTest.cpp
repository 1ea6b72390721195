// The options menu, the help menu "?" and the hidden update items: what each
// item hands to xdg-open, sends to the engine or shows.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QMenu>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include <QToolButton>

#include "app/panels/FrameRight.h"
#include "app/panels/FrameTop.h"
#include "app/window/HelpMenu.h"
#include "app/dialogs/Options.h"
#include "app/dialogs/Splash.h"
#include "app/dialogs/Update.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/RecordingMailClient.h"
#include "tests/support/OutsideTools.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::vector<std::string>>;
using Handler = void (TfrmMain::*)(QObject*);

// An options dialog that answers as scripted and notes the page it was shown on.
class ScriptedOptions : public TfrmOptions {
public:
    using TfrmOptions::TfrmOptions;
    // Cancel is the default, so a test that scripts no answer gets the outcome that changes
    // nothing.
    int answer = mrCancel;
    // Stays at -1, which is no real page index, until the dialog has been shown.
    int shownOnPage = -1;
    // Returns at once instead of waiting for a user, so the handler under test runs to its end.
    // The page is noted here because a handler may switch pages just before showing, and a later
    // read could miss what the user would have seen.
    int ShowModal() override {
        shownOnPage = pageOptions->currentIndex();
        return answer;
    }
};

// An about box that returns at once with OK and counts its showings, so a test can tell one
// opening from several or from none.
class CountingInfo : public TfrmInfo {
public:
    using TfrmInfo::TfrmInfo;
    int shown = 0;
    int ShowModal() override { return ++shown, mrOk; }
};

// Sets a window global for the test's length.
template <class T>
class ScopedGlobal {
public:
    // Holds the global by reference, so the destructor writes back to the same variable. The old
    // pointer is saved before the body overwrites it.
    ScopedGlobal(T*& global, T* value) : global_(global), previous_(global) { global_ = value; }
    // Declare the guard after the dialog it points to. Locals are destroyed in reverse order, so
    // the global is restored while the dialog still exists and is not left dangling.
    ~ScopedGlobal() { global_ = previous_; }

private:
    T*& global_;
    T* previous_;
};

// Shared ground for the tests below: a main window set to English, a recorder standing in for
// xdg-open, and helpers that run a handler and collect what it started.
class HelpMenu : public AppTest {
protected:
    // The window is built before the recorder, following the order in which the two members are
    // declared. Picking English here gives each test a known language; a test that needs Italian
    // switches by itself.
    HelpMenu() : m(MakeMain()), opener(folder.path(), true, "xdg-open") { m->mnuLinguaIngleseClick(); }

    // 1 picks Italian and any other number picks English, the same numbers the case tables carry
    // in their language column.
    void SetLanguage(int language) {
        if (language == 1) m->mnuLinguaItalianoClick();
        else m->mnuLinguaIngleseClick();
    }
    // Finds an action by its object name. The result is null when there is none, so a renamed item
    // shows up as a failed assertion or a crash in the test that uses it.
    QAction* Item(const char* name) const { return m->findChild<QAction*>(name); }
    // Puts the section header in front, so callers pass nothing but the key lines.
    void WriteSettings(const std::string& web) const { WriteFile("cfg/settings.ini", "[web]\n" + web); }
    // The full path inside the test's own folder, which is where the handlers are expected to look
    // for program files.
    std::string Program(const std::string& rel) const { return (folder / rel).string(); }
    // Opens a one-page project without bleed in unit 1, centimetres. The size is in pixels: 300 at
    // 100 dpi is 3 inches.
    void MakeDocument(int w, int h, int dpi) {
        int bleed = 0, pages = 1;
        uint8_t unit = 1;
        // The engine takes each argument by address, so the variables must keep these types and
        // this order. A failed ASSERT leaves this helper but not the calling test, which then goes
        // on without a document.
        ASSERT_EQ(*static_cast<int*>(g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)),
                  1);
    }
    // Runs a handler and gives what xdg-open was started with.
    Calls Run(Handler handler) {
        // Drops the calls of earlier runs, so that the result belongs to this handler alone.
        opener.Forget();
        (m.get()->*handler)(nullptr);
        // Waits for a call to be recorded instead of reading the list straight away, since the
        // started program runs on its own and may report after the handler has returned.
        return opener.WaitForCalls(1);
    }
    // Runs handlers that must start nothing: what they started after a while.
    Calls RunQuiet(std::initializer_list<Handler> handlers) {
        // All handlers run before a single wait, so the list pays the delay once. A call from any
        // one of them makes the result non-empty.
        opener.Forget();
        for (Handler handler : handlers) (m.get()->*handler)(nullptr);
        // There is no event to wait for when nothing should happen, so a fixed 300 ms is allowed.
        // Events are processed meanwhile, to let a delayed start show itself.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < until) QApplication::processEvents();
        return opener.Calls();
    }

    std::unique_ptr<TestMain> m;
    RecordingMailClient opener;
};

// One row: the handler to run, the language set before it, and the expected file relative to the
// program folder.
struct DocumentCase {
    Handler handler;
    int language;
    const char* path;
};
// The manual is Italian and the gallery English in both languages; the lessons follow the language.
const DocumentCase kDocuments[] = {
    {&TfrmMain::mnuHelpManualeClick, 0, "docs/reference_manual_ita.pdf"},
    {&TfrmMain::mnuHelpManualeClick, 1, "docs/reference_manual_ita.pdf"},
    {&TfrmMain::mnuHelpGalleryClick, 0, "docs/gallery_manual_eng.pdf"},
    {&TfrmMain::mnuHelpGalleryClick, 1, "docs/gallery_manual_eng.pdf"},
    {&TfrmMain::mnuHelpReferenceClick, 0, "tutorials/001/lesson_001_livelli_eng.pdf"},
    {&TfrmMain::mnuHelpReferenceClick, 1, "tutorials/001/lesson_001_livelli_ita.pdf"},
    {&TfrmMain::mnuHelpTutorials_1Click, 0, "tutorials/001/lesson_001_livelli_eng.pdf"},
    {&TfrmMain::mnuHelpTutorials_1Click, 1, "tutorials/001/lesson_001_livelli_ita.pdf"},
    {&TfrmMain::mnuHelpTutorials_2Click, 0, "tutorials/002/lesson_002_proporzioni_divine_eng.pdf"},
    {&TfrmMain::mnuHelpTutorials_2Click, 1, "tutorials/002/lesson_002_proporzioni_divine_ita.pdf"},
    {&TfrmMain::mnuHelpTutorials_3Click, 0, "tutorials/003/lesson_003_carte_eng.pdf"},
    {&TfrmMain::mnuHelpTutorials_3Click, 1, "tutorials/003/lesson_003_carte_ita.pdf"},
    {&TfrmMain::mnuHelpTutorials_4Click, 0, "tutorials/004/lesson_004_filtri_eng.pdf"},
    {&TfrmMain::mnuHelpTutorials_4Click, 1, "tutorials/004/lesson_004_filtri_ita.pdf"},
    {&TfrmMain::mnuHelpTutorials_5Click, 0, "tutorials/005/lesson_005_disegnare_eng.pdf"},
    {&TfrmMain::mnuHelpTutorials_5Click, 1, "tutorials/005/lesson_005_disegnare_ita.pdf"},
    {&TfrmMain::mnuDHelpManualeClick, 0, "tutorials/007/lesson_007_design_eng.pdf"},
    {&TfrmMain::mnuDHelpManualeClick, 1, "tutorials/007/lesson_007_design_ita.pdf"},
    {&TfrmMain::mnuDHelpReferenteClick, 0, "docs/reference_manual_design_eng.pdf"},
    {&TfrmMain::mnuDHelpReferenteClick, 1, "docs/reference_manual_design_ita.pdf"},
};

TEST_F(HelpMenu, DocumentItemsHandTheirAbsolutePathToXdgOpen) {
    for (const DocumentCase& c : kDocuments) {
        SetLanguage(c.language);
        // The nested braces mean one call with one argument. A second start or an extra argument
        // fails the comparison too.
        EXPECT_EQ(Run(c.handler), (Calls{{Program(c.path)}})) << c.path << " language " << c.language;
    }
    // None of them is in the test's folder: still no message of ours.
    EXPECT_TRUE(dialogs.messages.empty());
}

// What the menus name is in the laid-out program folder, and every generated
// document is a sound PDF as qpdf and pdfinfo read it.
TEST_F(HelpMenu, TheNamedDocumentsAreSoundPdfsOfTheProgramFolder) {
    // The laid-out folder given at build time, not the test's temporary folder, which holds none
    // of these documents.
    const fs::path program = MIRELO_PROGRAM_DIR;
    for (const DocumentCase& c : kDocuments) EXPECT_TRUE(fs::is_regular_file(program / c.path)) << c.path;
    std::vector<fs::path> pdfs;
    for (const char* dir : {"docs", "tutorials"})
        for (const auto& e : fs::recursive_directory_iterator(program / dir))
            if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
    // A lower bound, so documents can be added freely. Without it the loop below would pass over
    // an empty list unnoticed.
    EXPECT_GE(pdfs.size(), 12u);
    // The skip comes after the file checks, so a missing document is still reported on a machine
    // without the two tools.
    if (!testsupport::HasTool("qpdf") || !testsupport::HasTool("pdfinfo")) GTEST_SKIP() << "qpdf or pdfinfo missing";
    for (const fs::path& pdf : pdfs) {
        // Starts as a failure value, so a command whose status was not filled in cannot pass for a
        // success.
        int status = -1;
        testsupport::RunCommand("qpdf --check '" + pdf.string() + "' >/dev/null 2>&1", &status);
        EXPECT_EQ(status, 0) << pdf;
        const std::string info = testsupport::RunCommand("pdfinfo '" + pdf.string() + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << pdf;
        // pdfinfo lines its values up in a column, so the blanks are part of the text searched
        // for.
        EXPECT_NE(info.find("Title:           "), std::string::npos) << info;
        // A page count has no leading zero, so this text can match nothing but a document without
        // pages.
        EXPECT_EQ(info.find("Pages:           0"), std::string::npos) << info;
    }
}

// A long source runs over several pages; accented letters and PDF delimiters survive.
TEST_F(HelpMenu, TheGeneratorBreaksLongTextOverPagesAndKeepsItsCharacters) {
    for (const char* tool : {"python3", "qpdf", "pdfinfo", "pdftotext"})
        if (!testsupport::HasTool(tool)) GTEST_SKIP() << tool << " missing";
    const fs::path sources = folder / "sources", out = folder / "out";
    fs::create_directories(sources / "docs");
    {
        // The stream lives in its own block: it must be closed, and so flushed, before the script
        // reads the file.
        std::ofstream text(sources / "docs/long_ita.txt");
        // The first line becomes the document's title, checked further down. Parentheses and the
        // backslash have a meaning in PDF strings and must be escaped by the generator, while the
        // accented letter tests the encoding.
        text << "Una prova (lunga) \\ con perché\n";
        // Sixty chapters, numbered 0 to 59, are enough to overflow one page; the last number is
        // looked for in the extracted text.
        for (int i = 0; i < 60; ++i)
            text << "# Capitolo " << i << "\nLa città è più bella (sì) quando il testo va a capo da solo, "
                 << "parola dopo parola, fino al margine della pagina.\n- una voce dell'elenco\n\n";
    }
    int status = -1;
    testsupport::RunCommand("python3 '" MIRELO_SOURCE_DIR "/data/manuals/make_manuals.py' '" + sources.string() +
                                "' '" + out.string() + "' 2>&1",
                            &status);
    ASSERT_EQ(status, 0);
    const std::string pdf = (out / "docs/long_ita.pdf").string();
    testsupport::RunCommand("qpdf --check '" + pdf + "' >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0);
    const std::string info = testsupport::RunCommand("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Title:           Una prova (lunga) \\ con perché"), std::string::npos) << info;
    // The line feed belongs to the match. Without it a count such as 12 would also contain "Pages:
    // 1" and fail the test.
    EXPECT_EQ(info.find("Pages:           1\n"), std::string::npos) << info;
    const std::string text = testsupport::RunCommand("pdftotext '" + pdf + "' -");
    EXPECT_NE(text.find("La città è più bella (sì)"), std::string::npos);
    // The last chapter being present shows that the text was not cut off at a page end.
    EXPECT_NE(text.find("Capitolo 59"), std::string::npos);
}

TEST_F(HelpMenu, WebItemsOpenTheAddressesOfTheSettings) {
    // The home key has blanks around its equals sign and the other keys have none, so both ways of
    // writing are covered.
    WriteSettings(
        "home = https://home.example\nforum=https://forum.example/board\nfacebook=https://fb.example/p\n"
        "twitter=https://tw.example/u\nyoutube=https://yt.example/c\nsite=https://service.example\n");
    const struct {
        Handler handler;
        int language;
        std::string target;
    } cases[] = {
        {&TfrmMain::mnuHelpSiteClick, 0, "https://home.example"},
        {&TfrmMain::mnuDHelpSiteClick, 1, "https://home.example"},
        {&TfrmMain::mnuHelpForumClick, 0, "https://forum.example/board"},
        {&TfrmMain::mnuHelpFaceBookClick, 1, "https://fb.example/p"},
        {&TfrmMain::mnuHelpTwitterClick, 0, "https://tw.example/u"},
        {&TfrmMain::mnuHelpYouTubeClick, 1, "https://yt.example/c"},
        {&TfrmMain::mnuHelpUpdateManualClick, 1,
         "https://service.example/update/updatemanual.php?prog=mireloart1&ver=1.44.138&lang=ita"},
        {&TfrmMain::mnuHelpUpdateManualClick, 0,
         "https://service.example/update/updatemanual.php?prog=mireloart1&ver=1.44.138&lang=eng"},
    };
    for (const auto& c : cases) {
        SetLanguage(c.language);
        EXPECT_EQ(Run(c.handler), (Calls{{c.target}})) << c.target;
    }
}

// An empty value, a missing key and a missing file all open nothing, silently.
TEST_F(HelpMenu, WithoutAnAddressTheWebItemsOpenNothing) {
    for (const std::string settings : {"home=\nforum=\nfacebook=\ntwitter=\nyoutube=\nsite=\n", "id=7\n", ""}) {
        // The last round takes away the file that the earlier rounds wrote.
        if (settings.empty()) fs::remove(folder / "cfg/settings.ini");
        else WriteSettings(settings);
        EXPECT_EQ(RunQuiet({&TfrmMain::mnuHelpSiteClick, &TfrmMain::mnuHelpForumClick, &TfrmMain::mnuHelpFaceBookClick,
                            &TfrmMain::mnuHelpTwitterClick, &TfrmMain::mnuHelpYouTubeClick,
                            &TfrmMain::mnuHelpUpdateManualClick}),
                  Calls{})
            << settings;
    }
    // Without a service address the result is empty, not a bare path and query with no host in
    // front.
    EXPECT_EQ(UpdateManualAddress("", true), "");
    EXPECT_TRUE(dialogs.messages.empty());
}

// The slide-show program starts from the program folder when it is there.
TEST_F(HelpMenu, OrvalinStartsOnlyWhenItIsThere) {
    EXPECT_EQ(RunQuiet({&TfrmMain::mnuHelp_OrvalinClick}), Calls{});
    EXPECT_EQ(RunQuiet({&TfrmMain::mnuDHelpGalleryClick}), Calls{});  // the design gallery does nothing
    // A marker file: the script creates it when it runs, which is how the test learns of a start.
    const fs::path ran = folder / "orvalin.ran";
    {
        std::ofstream(folder / "Orvalin") << "#!/bin/sh\ntouch '" << ran.string() << "'\n";
    }
    // Read and write without the execute bit, so the file exists but cannot be run.
    fs::permissions(folder / "Orvalin", fs::perms::owner_read | fs::perms::owner_write);
    m->mnuHelp_OrvalinClick();  // not executable: not a program
    fs::permissions(folder / "Orvalin", fs::perms::owner_all);
    // Gives a wrongly started script time to leave its marker before the absence is checked.
    QTest::qWait(200);
    EXPECT_FALSE(fs::exists(ran));
    m->mnuHelp_OrvalinClick();
    // Polls for up to 200 times 20 ms, about four seconds, and stops as soon as the marker
    // appears.
    for (int i = 0; i < 200 && !fs::exists(ran); ++i) QTest::qWait(20);
    EXPECT_TRUE(fs::exists(ran));
    // The program is started directly and does not pass through xdg-open.
    EXPECT_TRUE(opener.Calls().empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

// The document is 300 pixels wide at 100 dpi, so the expected widths are 300 / 100 = 3.00 inches,
// 3 x 2.54 = 7.62 cm and 76.20 mm. Numbers are padded to six characters, hence the blanks in the
// texts.
TEST_F(HelpMenu, UnitItemsSendTheirTagAndTheModifySectionFollows) {
    MakeDocument(300, 150, 100);
    const struct {
        const char* item;
        int tag;
        const char* width;  // the width label in that unit
        const char* edit;
    } cases[] = {
        {"mnuOptionUnitaMisura_pixel", 3, "Width ( 300.00 px ) ", "300.00"},
        {"mnuOptionUnitaMisura_inches", 0, "Width (   3.00 inch ) ", "  3.00"},
        {"mnuOptionUnitaMisura_mm", 2, "Width (  76.20 mm ) ", " 76.20"},
        {"mnuOptionUnitaMisura_cm", 1, "Width (   7.62 cm ) ", "  7.62"},
    };
    EXPECT_TRUE(Item("mnuOptionUnitaMisura_cm")->isChecked());  // the item marked at start
    TframeRight& panel = *m->frameRightMain;
    panel.toolbutModifySizeClick(panel.toolbutModifySize);              // the resize fields filled
    panel.toolbutModifyCanvasSizeClick(panel.toolbutModifyCanvasSize);  // the canvas-size fields open
    for (const auto& c : cases) {
        // Cleared in each round, so the command found below is the one this item sent.
        m->sent.clear();
        Item(c.item)->trigger();
        const SentCommand* sent = m->Find(0x200);
        ASSERT_TRUE(sent) << c.item;
        EXPECT_EQ(sent->ints, std::vector<int>{c.tag}) << c.item;
        EXPECT_EQ(g_Engine->GetUnit(), c.tag);
        // Exactly one of the unit items may be marked, the one just triggered.
        for (QAction* other : m->mnuOptionUnitaMisura) EXPECT_EQ(other->isChecked(), other == Item(c.item)) << c.item;
        EXPECT_EQ(panel.lblModifySize_X->text().toStdString(), c.width);
        EXPECT_EQ(panel.editModifySize_X->text().toStdString(), c.edit);
        // The open resize fields are rewritten at once.
        EXPECT_EQ(panel.lblRModifyOrigWidth->text().toStdString(), c.width);
        EXPECT_EQ(panel.editRModifyNewWidth->text().toStdString(), c.edit);
    }
    // Project mode: the modify section is the one expanded.
    EXPECT_EQ(panel.sections[0].shown, 1);
    EXPECT_TRUE(panel.gbSize->isVisibleTo(&panel));
    // The last case left the unit at centimetres: 150 / 100 x 2.54 = 3.81.
    EXPECT_EQ(panel.lblModifySize_Y->text().toStdString(), "Height (   3.81 cm ) ");
}

// The unit menu marks the unit of the open project, however it came to be.
TEST_F(HelpMenu, TheUnitMarkShowsTheUnitInUse) {
    QMenu* units = Item("mnuOptionUnitaMisura")->menu();
    ASSERT_NE(units, nullptr);
    // No unit follows itself in this order, so each round needs the mark to move. The project is
    // made through the engine directly, without the unit items, which leaves the marks out of date
    // until the menu refreshes them.
    for (uint8_t unit : {2, 0, 3, 1}) {
        int w = 300, h = 150, dpi = 100, bleed = 0, pages = 1;
        g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        // Sent by hand in place of opening the menu; the marks are brought up to date in answer to
        // this signal.
        emit units->aboutToShow();
        for (int tag = 0; tag < 4; ++tag)
            EXPECT_EQ(m->mnuOptionUnitaMisura[static_cast<size_t>(tag)]->isChecked(), tag == unit) << int(unit);
    }
}

TEST_F(HelpMenu, OkOnTheOptionsDialogRepaintsAndWritesTheFileCancelDoesNeither) {
    ScriptedOptions options(m.get());
    ScopedGlobal<TfrmOptions> scoped(frmOptions, &options);
    for (int answer : {mrCancel, mrOk}) {
        // Each round starts without the file, so its presence afterwards can only come from this
        // round's answer.
        fs::remove(folder / "cfg/art.opt");
        options.answer = answer;
        options.pageOptions->setCurrentIndex(2);  // left on another page last time
        m->sent.clear();
        m->mnuOptionWindowsClick();
        EXPECT_EQ(options.shownOnPage, TfrmOptions::kGeneralPage);
        // Command 12 is the repaint; it must go out on OK and stay away on Cancel.
        EXPECT_EQ(m->WasSent(12), answer == mrOk) << answer;
        EXPECT_EQ(fs::exists(folder / "cfg/art.opt"), answer == mrOk) << answer;
    }
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test. The file is there because the OK round came last.
    EXPECT_EQ(ReadFile("cfg/art.opt").rfind("[VERSION] 1.44.138", 0), 0u);
}

TEST_F(HelpMenu, GuideItemsCopyTheirCheckIntoTheOptionsUnlessTheEngineIsBusy) {
    // The pointer leads to the engine's own record, so the test can set a flag before a click and
    // read what the handler wrote after it.
    auto* o = static_cast<s_MireloOptions*>(g_Engine->Command(0x900, "commandOptionsGet"));
    ASSERT_TRUE(o);
    const struct {
        const char* item;
        int s_MireloOptions::*flag;
    } cases[] = {{"mnuOptionViewGuides", &s_MireloOptions::guidesView},
                 {"mnuOptionSnapGuides", &s_MireloOptions::guidesSnap}};
    for (const auto& c : cases) {
        QAction* item = Item(c.item);
        ASSERT_TRUE(item && item->isCheckable()) << c.item;
        // Mark and flag start out equal at off, so the first trigger must bring both to on and the
        // second both back.
        item->setChecked(false);
        o->*c.flag = 0;
        m->sent.clear();
        item->trigger();
        EXPECT_EQ(o->*c.flag, 1) << c.item;
        EXPECT_TRUE(m->WasSent(12)) << c.item;
        item->trigger();
        EXPECT_EQ(o->*c.flag, 0) << c.item;
        // Busy: no record, the flag stays while the mark changes.
        m->answers[0x900] = -1;
        item->trigger();
        EXPECT_TRUE(item->isChecked());
        EXPECT_EQ(o->*c.flag, 0) << c.item;
        // Takes the scripted answer away, so that the next item reaches the engine's options
        // again.
        m->answers.erase(0x900);
    }
}

TEST_F(HelpMenu, TheDebugConsoleShowsACopyOfTheEnginesLinesWithoutWaiting) {
    TfrmDebugConsole console(m.get());
    ScopedGlobal<TfrmDebugConsole> scoped(frmDebugConsole, &console);
    m->answers[0x140000] = -1;  // no list: nothing shown
    m->mnuHelpDebugConsoleClick();
    EXPECT_FALSE(console.isVisible());
    m->answers.erase(0x140000);
    g_Engine->GetConsole() = {"first line", "second line"};
    // Old text that must be replaced, not added to.
    console.memoDebug->setPlainText("old");
    m->mnuHelpDebugConsoleClick();
    EXPECT_TRUE(console.isVisible());
    EXPECT_FALSE(console.isModal());
    EXPECT_EQ(console.memoDebug->toPlainText(), "first line\nsecond line");
    // A line added after the showing must not appear: the block count stays at 2 because the
    // window holds a copy.
    g_Engine->GetConsole().push_back("later");
    EXPECT_EQ(console.memoDebug->document()->blockCount(), 2);
    console.hide();
}

TEST_F(HelpMenu, AboutUpdateAndTheHiddenItems) {
    CountingInfo info(m.get());
    TfrmUpdate update(m.get());
    ScopedGlobal<TfrmInfo> scopedInfo(frmInfo, &info);
    ScopedGlobal<TfrmUpdate> scopedUpdate(frmUpdate, &update);
    Item("mnuHelpInfo")->trigger();
    EXPECT_EQ(info.shown, 1);
    // These items are in the menu bar but not visible, so they are looked up by name.
    for (const char* name : {"mnuUpdate", "mnuNewVersion", "mnuPromo"}) {
        QAction* item = Item(name);
        ASSERT_TRUE(item) << name;
        EXPECT_FALSE(item->isVisible()) << name;
        EXPECT_TRUE(m->menuBar()->actions().contains(item)) << name;
    }
    for (const char* name : {"mnuUpdate", "mnuHelpUpdate"}) {
        // mnuUpdate is triggered although it is hidden: both it and the visible route must open
        // the same window.
        Item(name)->trigger();
        EXPECT_TRUE(update.isVisible()) << name;
        EXPECT_FALSE(update.isModal()) << name;
        // Hidden again, so the second item has to show the window itself.
        update.hide();
    }
    EXPECT_EQ(m->mnuHelp->title(), "?");
    EXPECT_EQ(m->mnuHelp->menuAction()->objectName(), "mnuHelp");
}

// The strip's manual shape opens the reference manual in the drawing views; the
// information shape shows the about box in every view.
TEST_F(HelpMenu, TheTopStripsManualAndInfoShapes) {
    CountingInfo info(m.get());
    ScopedGlobal<TfrmInfo> scoped(frmInfo, &info);
    TframeTop& top = *m->frameTopMain;
    // Sends just the release of the left button, which is what sets a shape off. The tag doubles
    // as the index into the shapes.
    const auto release = [&top](int tag) {
        QTest::mouseRelease(top.shapes[static_cast<size_t>(tag)], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    };
    top.SetViewMode(1);
    opener.Forget();
    release(TframeTop::tagManuale);
    EXPECT_EQ(opener.WaitForCalls(1), (Calls{{Program("docs/reference_manual_ita.pdf")}}));
    // One release in each of three views, which makes the count of 3 expected below.
    for (int view : {1, 4, 5}) {
        top.SetViewMode(view);
        release(TframeTop::tagInfo);
    }
    EXPECT_EQ(info.shown, 3);
    // The planner's manual is the reference manual too, in every language.
    top.SetViewMode(4);
    // Forgets the call made in the drawing view; the same path is expected again and the old
    // record would otherwise satisfy the check.
    opener.Forget();
    release(TframeTop::tagManuale);
    EXPECT_EQ(opener.WaitForCalls(1), (Calls{{Program("docs/reference_manual_ita.pdf")}}));
    // The design view opens the design reference manual.
    top.SetViewMode(5);
    opener.Forget();
    release(TframeTop::tagManuale);
    // The English file, because the fixture picked English and this test does not change it.
    // Unlike the reference manual above, the design manual follows the language.
    EXPECT_EQ(opener.WaitForCalls(1), (Calls{{Program("docs/reference_manual_design_eng.pdf")}}));
}

}  // namespace
}  // namespace apptest
