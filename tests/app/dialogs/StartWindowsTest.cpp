// The splash, the start wizard, the about box and the debug console.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QTest>

#include "app/dialogs/Nuovo.h"
#include "app/common/ShellOpen.h"
#include "app/dialogs/Splash.h"
#include "platform/TestDoubles.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/RecordingMailClient.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::vector<std::string>>;

// A new project dialog that counts its showings and answers Cancel.
class CountingNuovo : public TfrmNuovo {
public:
    int shown = 0;
    // Returns at once, so no modal loop holds up the test.
    int ShowModal() override {
        ++shown;
        return mrCancel;
    }
};

// Each reading of the millisecond tick is `step` later than the one before.
class SteppingClock : public platform::ClockHook {
public:
    // Code that reads the tick once before and once after its work measures exactly `step`
    // milliseconds, however long the work really took.
    explicit SteppingClock(uint32_t step) : step_(step) {}
    int64_t Seconds() const override { return 1000000000; }
    // Moves on before returning, so the first reading is 7000 + step. The counter is mutable
    // because the hook's method is const.
    uint32_t TickMs() const override { return tick_ += step_; }

private:
    uint32_t step_;
    mutable uint32_t tick_ = 7000;
};

// Common ground for these windows: a main window set to English, a recorder in place of xdg-open,
// and a counting dialog in place of the global new project dialog. Tests queue answers in
// `dialogs` and read back what was opened, shown or written.
class StartWindows : public AppTest {
protected:
    StartWindows() : m(MakeMain()), opener(folder.path(), true, "xdg-open") {
        m->mnuLinguaIngleseClick();
        // The global is kept and put back by the destructor. Its body runs before the members are
        // destroyed, so frmNuovo is never left pointing at the dead counting dialog.
        previousNuovo_ = frmNuovo;
        frmNuovo = &nuovo;
    }
    ~StartWindows() override { frmNuovo = previousNuovo_; }

    // `web` holds whole "key=value" lines, each with its line end, for the [web] section.
    void WriteSettings(const std::string& web) { WriteFile("cfg/settings.ini", "[web]\n" + web); }
    std::string Program(const std::string& rel) const { return (folder / rel).string(); }
    // Makes a one-page document of 64x48 at 72 dpi. The command takes the addresses of its
    // arguments and answers with a pointer to an int, where 1 means the document was made.
    void MakeDocument() {
        int w = 64, h = 48, dpi = 72, bleed = 0, pages = 1;
        uint8_t unit = 3;
        ASSERT_EQ(*static_cast<int*>(g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)),
                  1);
    }
    // Waits (events running) until the pointer check has had its turn.
    static void PassTime(int ms) {
        // The steady clock does not jump when the system time is set.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            // A QTimer fires only while events are processed; sleeping through the whole time
            // would keep the wizard's check from running.
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::unique_ptr<TestMain> m;
    RecordingMailClient opener;
    CountingNuovo nuovo;

private:
    TfrmNuovo* previousNuovo_ = nullptr;
};

TEST_F(StartWindows, TheSplashShowsText4500) {
    TfrmSplash splash(m.get());
    EXPECT_EQ(splash.size(), QSize(800, 600));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash.lblCheckUpdate->pos(), QPoint(272, 208));
    splash.show();
    EXPECT_EQ(splash.lblCheckUpdate->text(), "Checking for updates");
    m->mnuLinguaItalianoClick();
    // The text is taken from the current language when the splash is shown, so a change made while
    // it is visible appears after it is hidden and shown again.
    splash.hide();
    splash.show();
    EXPECT_EQ(splash.lblCheckUpdate->text(), "Verifica degli aggiornamenti");
}

// The wizard's links by language: the documents of the program folder and the
// pages under the maker's address, each handed to xdg-open as its one argument.
TEST_F(StartWindows, WizardLinksHandTheirTargetsToXdgOpen) {
    // With blanks around the equals sign, which must not end up in the addresses below.
    WriteSettings("home = https://maker.example\n");
    TfrmWizard wizard(m.get());
    struct Case {
        int language;
        // The handlers take the sender, which these direct calls leave null.
        void (TfrmWizard::*handler)(QObject*);
        std::string target;
    } cases[] = {
        {0, &TfrmWizard::lblQuickStartClick, Program("tutorials/001/lesson_001_livelli_eng.pdf")},
        {1, &TfrmWizard::lblQuickStartClick, Program("tutorials/001/lesson_001_livelli_ita.pdf")},
        {0, &TfrmWizard::lblManualeClick, Program("docs/reference_manual_ita.pdf")},
        {1, &TfrmWizard::lblManualeClick, Program("docs/reference_manual_ita.pdf")},
        {0, &TfrmWizard::lblGalleriaClick, Program("docs/gallery_manual_eng.pdf")},
        {1, &TfrmWizard::lblGalleriaClick, Program("docs/gallery_manual_eng.pdf")},
        {0, &TfrmWizard::lblTutorialClick, "https://maker.example/eng/mireloart/filmati.html"},
        {1, &TfrmWizard::lblTutorialClick, "https://maker.example/ita/mireloart/filmati.html"},
        {1, &TfrmWizard::lblVelmarsoftwareMouseDown, "https://maker.example"},
    };
    // The language is set before each click, because quick start and tutorial choose their target
    // by it. The manual and the gallery open the same file in both languages.
    for (const auto& c : cases) {
        if (c.language == 0) m->mnuLinguaIngleseClick();
        else m->mnuLinguaItalianoClick();
        // Drops the previous case's call, so the one awaited below belongs to this click.
        opener.Forget();
        (wizard.*c.handler)(nullptr);
        EXPECT_EQ(opener.WaitForCalls(1), (Calls{{c.target}})) << c.target;
    }
    // A document that is not there still goes to xdg-open, and we say nothing.
    EXPECT_FALSE(fs::exists(Program("docs/reference_manual_ita.pdf")));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(StartWindows, EmptyWebAddressesOpenNothing) {
    // Covers both ways of having no address: a key with an empty value (home, partner1) and a key
    // that is missing (partner2).
    WriteSettings("home =\npartner1=\n");
    TfrmWizard wizard(m.get());
    TfrmInfo info(m.get());
    wizard.lblTutorialClick();
    wizard.lblVelmarsoftwareMouseDown();
    info.stvelmarsoftwareClick();
    info.lblSandelComClick();
    info.lblBrivaComClick();  // partner2 is not in the file at all
    EXPECT_FALSE(ShellOpen(""));
    // Something that must not happen cannot be waited for, so a stray launch gets 300 ms to show
    // up in the record.
    PassTime(300);
    EXPECT_TRUE(opener.Calls().empty());
}

// The target is one argument, whatever it holds: no shell sees it.
TEST_F(StartWindows, ShellOpenPassesTheTargetAsOneArgument) {
    // Holds a blank, a semicolon, a command substitution, both quotes and backticks. A shell would
    // split the text or run `touch pwned`; the recorder must get it back unchanged.
    const std::string target = Program("a b;$(touch pwned)'\"`x`.pdf");
    EXPECT_TRUE(ShellOpen(target));
    EXPECT_EQ(opener.WaitForCalls(1), (Calls{{target}}));
    EXPECT_FALSE(fs::exists(folder / "pwned"));
    // A relative file made by a shell would land in its working directory, so that place is
    // checked as well as the program folder.
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(StartWindows, TheWizardHasItsFontsColoursAndVersion) {
    // The background as the artwork generator makes it.
    fs::create_directories(folder / "gfx/interface");
    // Must be in place before the wizard is made, since the pixmap is checked straight after
    // construction, without a showing.
    fs::copy_file(fs::path(MIRELO_PROGRAM_DIR) / "gfx/interface/w.b_", folder / "gfx/interface/w.b_");
    TfrmWizard wizard(m.get());
    EXPECT_EQ(wizard.size(), QSize(668, 523));
    EXPECT_TRUE(wizard.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(wizard.imgWizard->pixmap().size(), QSize(668, 523));
    for (TLinkLabel* l : wizard.Labels()) {
        EXPECT_EQ(l->font().family(), "Arial");
        EXPECT_EQ(l->font().pointSize(), 14);
        EXPECT_TRUE(l->font().bold());
        // Tag holds the label's resting colour, the one it goes back to after a highlight.
        EXPECT_EQ(LabelColor(l), l->Tag);
        EXPECT_EQ(l->Tag, l == wizard.lblVelmarsoftware ? 0x0090BB : 0x12A066) << l->objectName().toStdString();
    }
    for (TLinkLabel* l : {wizard.lblQuickStart, wizard.lblLoad, wizard.lblNew, wizard.lblTutorial,
                          wizard.lblGalleria, wizard.lblManuale})
        EXPECT_EQ(l->size(), QSize(280, 48));
    EXPECT_EQ(wizard.shapeClose->size(), QSize(41, 41));
    wizard.ApplyLanguage(*g_Engine->GetLanguage());
    EXPECT_EQ(wizard.lblQuickStart->text(), "Quick start");
    EXPECT_EQ(wizard.lblManuale->text(), "Reference manual");
    // Written after the wizard was built: the address is read at each FormShow, not in the
    // constructor.
    WriteSettings("home=https://maker.example\n");
    wizard.FormShow();
    EXPECT_EQ(wizard.lblVersione->text(), "1.44.138");
    EXPECT_EQ(wizard.lblVelmarsoftware->text(), "https://maker.example");
}

// Highlight under the pointer; the 200 ms check puts every label back once
// the pointer is outside the wizard, and leaves them while it is inside.
TEST_F(StartWindows, APointerLeavingTheWizardResetsEveryLabel) {
    TfrmWizard wizard(m.get());
    wizard.move(100, 100);
    wizard.show();
    // Well inside the 668x523 window, so the check finds nothing to reset.
    QCursor::setPos(wizard.mapToGlobal(QPoint(300, 250)));
    // Highlights all labels at once through the handler, which a real pointer could not do.
    for (TLinkLabel* l : wizard.Labels()) wizard.labelMouseMove(l);
    // Longer than the 200 ms interval, so the check has come due at least once with the pointer
    // inside.
    PassTime(300);
    for (TLinkLabel* l : wizard.Labels()) {
        // Colours here are blue, green, red from the high byte down (0xFF0000 is the about box's
        // blue), so this is a bright red.
        EXPECT_EQ(LabelColor(l), 0x2020FF) << l->objectName().toStdString();
        EXPECT_EQ(l->font().pointSize(), 14);
    }
    // The check runs every 200 ms; a loaded machine may run it a little late.
    EXPECT_TRUE(wizard.timerWizardCheck.isActive());
    EXPECT_EQ(wizard.timerWizardCheck.interval(), 200);
    // Left of the window and below its 523 pixels.
    QCursor::setPos(wizard.mapToGlobal(QPoint(-20, 600)));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Polls one label for up to 2 seconds instead of trusting a fixed wait, then the loop below
    // looks at all of them.
    while (LabelColor(wizard.lblManuale) != wizard.lblManuale->Tag && std::chrono::steady_clock::now() < until)
        PassTime(10);
    for (TLinkLabel* l : wizard.Labels()) {
        EXPECT_EQ(LabelColor(l), l->Tag) << l->objectName().toStdString();
        // A reset label has 12 points, not the 14 it has when new or highlighted.
        EXPECT_EQ(l->font().pointSize(), 12);
    }
    // Leaving one label restores that one only.
    wizard.labelMouseMove(wizard.lblNew);
    wizard.labelMouseMove(wizard.lblLoad);
    wizard.labelMouseLeave(wizard.lblNew);
    EXPECT_EQ(LabelColor(wizard.lblNew), wizard.lblNew->Tag);
    EXPECT_EQ(LabelColor(wizard.lblLoad), 0x2020FF);
}

TEST_F(StartWindows, TheCircleOpensTheNewProjectDialogOnlyWithoutADocument) {
    TfrmWizard wizard(m.get());
    // Without a document first, because the one MakeDocument creates stays for the rest of the
    // test.
    for (bool document : {false, true}) {
        if (document) MakeDocument();
        nuovo.shown = 0;
        wizard.show();
        // The middle of the 41x41 shape.
        QTest::mouseClick(wizard.shapeClose, Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_FALSE(wizard.isVisible());
        EXPECT_EQ(wizard.result(), mrCancel);
        EXPECT_EQ(nuovo.shown, document ? 0 : 1) << document;
    }
}

TEST_F(StartWindows, LoadAndNewRunTheirCommandsAndClose) {
    TfrmWizard wizard(m.get());
    wizard.show();
    QTest::mouseClick(wizard.lblNew, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(nuovo.shown, 1);
    EXPECT_FALSE(wizard.isVisible());
    MakeDocument();
    // The main window's own flag is set by hand beside the engine's document.
    m->hasDocument = 1;
    wizard.show();
    QTest::mouseClick(wizard.lblLoad, Qt::LeftButton, {}, QPoint(10, 10));
    // No file was queued, so the open dialog is cancelled; the wizard still closes, and with mrOk.
    ASSERT_EQ(dialogs.fileCalls.size(), 1u);
    EXPECT_FALSE(dialogs.fileCalls[0].save);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), mrOk);
}

TEST_F(StartWindows, TheAboutBoxShowsTheVersionsAndTheMeasuredSpeed) {
    WriteSettings("home=https://maker.example\npartner1=https://one.example\npartner2=https://two.example\n");
    TfrmInfo info(m.get());
    EXPECT_EQ(info.size(), QSize(725, 479));
    EXPECT_EQ(info.lblMirelozuv->text(), "1.44.138");
    {
        // Lives longer than `use`, which is declared after it and so lets go of the clock first.
        SteppingClock clock(500);  // the filter run takes 0.5 s
        platform::fakes::ScopedClock use(&clock);
        info.FormShow();
    }
    EXPECT_EQ(info.lblVandrel->text(), "Vandrel 32bits  : 2.11.00");
    EXPECT_EQ(info.lblVandrel64->text(), "Vandrel 64bits  : 2.11.00");
    EXPECT_EQ(info.lblVandrel256->text(), "Vandrel 256bits : 2.11.00");
    // The speed is a fixed amount of work over the measured time: 9 / 0.5 s = 18 here and 9 / 1.5
    // s = 6 below. Both hold only if the run is timed with exactly one tick step between the two
    // readings.
    EXPECT_EQ(info.lblFilterMips->text(), "Vandrel32 Filter mpps :  18.0000");
    {
        SteppingClock clock(1500);  // measured afresh at every showing
        platform::fakes::ScopedClock use(&clock);
        info.FormShow();
    }
    EXPECT_EQ(info.lblFilterMips->text(), "Vandrel32 Filter mpps :   6.0000");

    // The links: the addresses of the settings, blue under the pointer.
    EXPECT_EQ(info.stvelmarsoftware->text(), "https://maker.example");
    EXPECT_EQ(info.lblSandelCom->text(), "https://one.example");
    EXPECT_EQ(info.lblBrivaCom->text(), "https://two.example");
    struct Hover {
        void (TfrmInfo::*handler)(QObject*);
        // In the order of the checks below: home, partner1, partner2.
        int colours[3];
    } hovers[] = {{&TfrmInfo::lblSandelComMouseMove, {0, 0xFF0000, 0}},
                  {&TfrmInfo::stvelmarsoftwareMouseMove, {0xFF0000, 0, 0}},
                  {&TfrmInfo::lblBrivaComMouseMove, {0, 0, 0xFF0000}},
                  {&TfrmInfo::imgInfoMouseMove, {0, 0, 0}}};
    // The order matters: each handler has to clear the highlight left by the one before, and the
    // last, for the background image, leaves none.
    for (const auto& h : hovers) {
        (info.*h.handler)(nullptr);
        EXPECT_EQ(LabelColor(info.stvelmarsoftware), h.colours[0]);
        EXPECT_EQ(LabelColor(info.lblSandelCom), h.colours[1]);
        EXPECT_EQ(LabelColor(info.lblBrivaCom), h.colours[2]);
    }
    info.lblBrivaComClick();
    EXPECT_EQ(opener.WaitForCalls(1), (Calls{{"https://two.example"}}));
}

// Adds a console with three lines of text, the last without a line end. The base class is built
// first, so the main window exists when the console is given it.
class DebugConsole : public StartWindows {
protected:
    DebugConsole() { console.memoDebug->setPlainText("first\nsecond line\nthird"); }
    TfrmDebugConsole console{m.get()};
};

TEST_F(DebugConsole, SavesOneLinePerMemoLine) {
    // The name has no extension; the file checked below is console.txt.
    dialogs.files.push_back({(folder / "console").string(), 1});
    console.mnuSaveClick();
    ASSERT_EQ(dialogs.fileCalls.size(), 1u);
    EXPECT_TRUE(dialogs.fileCalls[0].save);
    EXPECT_EQ(dialogs.fileCalls[0].filter, (FileFilter{{"Text", "*.txt"}}));
    // The last line gets a line end too, although the memo's text has none.
    EXPECT_EQ(ReadFile("console.txt"), "first\nsecond line\nthird\n");
    // Over an existing file (the dialog asked): the new lines only.
    console.memoDebug->setPlainText("one");
    dialogs.files.push_back({(folder / "console.txt").string(), 1});
    console.mnuSaveClick();
    // Shorter than the old content, so any rest of it would show.
    EXPECT_EQ(ReadFile("console.txt"), "one\n");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DebugConsole, ACancelledSaveWritesNothing) {
    // The list of files before and after must match, which also catches a file under an unexpected
    // name.
    const auto before = testsupport::ListFiles(folder.path());
    console.mnuSaveClick();
    EXPECT_EQ(dialogs.fileCalls.size(), 1u);
    EXPECT_EQ(testsupport::ListFiles(folder.path()), before);
    EXPECT_TRUE(dialogs.messages.empty());
}

// A folder in place of the file, a file in place of the folder, and (for a
// user without rights everywhere) a folder without write permission.
TEST_F(DebugConsole, AFileThatCannotBeWrittenGetsAMessageAndStaysAsItWas) {
    fs::create_directories(folder / "taken.txt");
    // A plain file, so "plain/new.txt" asks for a file inside something that is not a folder.
    std::ofstream(folder / "plain") << "kept\n";
    const fs::path locked = folder / "locked";
    fs::create_directories(locked);
    std::ofstream(locked / "old.txt") << "kept\n";
    ::chmod(locked.c_str(), 0555);
    // Root may write in spite of the 0555 mode. Then the locked folder would not fail, and its
    // target is left out.
    const bool lockHolds = ::access(locked.c_str(), W_OK) != 0;
    std::vector<std::string> targets = {(folder / "taken.txt").string(), (folder / "plain/new.txt").string()};
    if (lockHolds) targets.push_back((locked / "old.txt").string());
    for (const auto& t : targets) {
        dialogs.files.push_back({t, 1});
        console.mnuSaveClick();
    }
    ::chmod(locked.c_str(), 0755);
    // The folder's rights are given back before this line, because a failed assertion leaves the
    // test at once and files in a read-only folder cannot be deleted.
    ASSERT_EQ(dialogs.messages.size(), targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        const std::string& text = dialogs.messages[i].text;
        // rfind with position 0 matches only at the start, so this is a "begins with" test.
        EXPECT_EQ(text.rfind("Cannot save " + targets[i] + ": ", 0), 0u) << text;
        // The reason is the system's wording, so it is only required to be there.
        EXPECT_NE(text, "Cannot save " + targets[i] + ": ");  // with the reason
    }
    EXPECT_TRUE(fs::is_directory(folder / "taken.txt"));
    EXPECT_TRUE(fs::is_empty(folder / "taken.txt"));
    EXPECT_EQ(ReadFile("plain"), "kept\n");
    EXPECT_EQ(ReadFile("locked/old.txt"), "kept\n");
    // old.txt alone: no temporary file stayed in the folder.
    EXPECT_EQ(testsupport::ListFiles(locked).size(), 1u);
    // Nothing half-written beside the targets.
    for (const auto& f : testsupport::ListFiles(folder.path()))
        EXPECT_EQ(f.filename().string().find("taken"), std::string::npos) << f;
    // In Italian the message is the Italian catalogue's.
    m->mnuLinguaItalianoClick();
    dialogs.messages.clear();
    // The first target is still a folder, so the same save fails again.
    dialogs.files.push_back({targets[0], 1});
    console.mnuSaveClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.rfind("Impossibile salvare " + targets[0] + ": ", 0), 0u) << dialogs.messages[0].text;
}

TEST_F(DebugConsole, ClearEmptiesExitHidesPrintDoesNothing) {
    EXPECT_EQ(console.size(), QSize(870, 640));
    console.show();
    console.mnuPrint->trigger();
    EXPECT_EQ(console.memoDebug->toPlainText(), "first\nsecond line\nthird");
    console.mnuClearAll->trigger();
    EXPECT_TRUE(console.memoDebug->toPlainText().isEmpty());
    // An empty memo saves an empty file.
    dialogs.files.push_back({(folder / "empty.txt").string(), 1});
    console.mnuSave->trigger();
    // No text gives no line at all, not a single line end.
    EXPECT_EQ(ReadFile("empty.txt"), "");
    console.mnuExit->trigger();
    EXPECT_FALSE(console.isVisible());
    // Texts can be set while the window is hidden; the title and the menu entries change together.
    console.ApplyLanguage(*g_Engine->GetLanguage());
    EXPECT_EQ(console.windowTitle(), "Debug console");
    EXPECT_EQ(console.mnuClearAll->text(), "Clear all");
}

}  // namespace
}  // namespace apptest
