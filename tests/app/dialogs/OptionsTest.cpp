// The options dialog on the main window: each option box read from and written
// to the engine's record, the fast-view rule, a busy engine, and the planner page
// with its login against the folder's database as the sqlite3 tool reads it.
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/dialogs/Options.h"
#include "app/planner/PlanningPass.h"
#include "controls/Mytrackbarmac.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/PlanningTestSupport.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using plantest::Sqlite;

// Drives the options dialog on a main window with the engine behind it and a copied planner
// database, and checks where each setting ends up. ReadOptions takes values from the engine's
// record into the boxes and butOkClick takes them back, so a test sets a field, reads, changes a
// box, presses OK and looks at the field again. The planner page goes another way: entering it can
// open the login dialog modally, which a script run by a timer answers, and OK stores an edited
// login in the database. Messages gather in one list during a test, so later checks count the
// earlier ones too.
class OptionsTest : public AppTest {
protected:
    OptionsTest() {
        // The copy comes first, so the database is in place whenever the window or a dialog opens
        // it.
        plantest::CopyBuiltDatabase(Db());
        m = MakeMain();
        dlg = frmOptions = new TfrmOptions(m.get());
        frmPlanningPass = new TfrmPlanningPass(m.get());
        // Chosen after both dialogs exist, because a language change also sets the captions of
        // dialogs already made.
        m->mnuLinguaIngleseClick();
    }
    ~OptionsTest() override {
        // The window goes while the globals still point at the dialogs, for code that runs as it
        // closes; they are cleared afterwards so that no pointer is left for the next test.
        m.reset();
        frmOptions = nullptr;
        frmPlanningPass = nullptr;
    }

    fs::path Db() const { return folder / "planning/artplanning.db"; }
    // This is the engine's own record and not a copy: a field set here is what ReadOptions sees,
    // and what OK writes shows through the same reference.
    s_MireloOptions& Record() { return *g_Engine->GetOptions(); }
    // Looks the text up in the current language, so the same id gives another text after a
    // language change.
    std::string Text(int id) const { return g_Engine->GetLanguage()->GetString(id); }
    std::string Privacy() const { return Sqlite(Db(), "SELECT Utente, Pass, Domanda, Risposta FROM tblPrivacy;"); }

    // Runs `action`, which opens the login dialog modally; the script drives it and
    // a dialog the script leaves open is cancelled. Returns whether it was shown.
    bool WithLogin(const std::function<void()>& action, const std::function<void(TfrmPlanningPass&)>& script) {
        bool shown = false;
        QTimer watch;
        watch.setInterval(10);
        // The action does not return while the login dialog is open, so the script cannot simply
        // follow it. The timer ticks inside the dialog's own event loop and looks every 10 ms
        // whether the dialog is up.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            TfrmPlanningPass& pass = *frmPlanningPass;
            if (!pass.isVisible() || shown) return;
            // Set before the script runs, so a tick that comes while the script processes events
            // does not start it a second time.
            shown = true;
            script(pass);
            // The action would never return with the dialog still open.
            if (pass.isVisible()) pass.reject();
        });
        watch.start();
        action();
        watch.stop();
        // Stays false when no tick found the dialog visible, which is how the tests prove that no
        // login was asked for.
        return shown;
    }
    void EnterPlanningPage() {
        // Going through the first page makes the next call a real change of page, also when the
        // planner page is already the current one.
        dlg->pageOptions->setCurrentIndex(0);
        dlg->pageOptions->setCurrentIndex(TfrmOptions::kPlanningPage);
    }
    static void Type(QLineEdit* edit, const QString& text) {
        // Selecting all and pressing Backspace replaces the old text by key events; with an empty
        // text the box is just cleared, and that still counts as an edit.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    std::unique_ptr<TestMain> m;
    TfrmOptions* dlg = nullptr;
};

TEST_F(OptionsTest, IsAFixedToolWindowWithTheCataloguesCaptions) {
    EXPECT_EQ(dlg->size(), QSize(517, 347));
    EXPECT_TRUE(dlg->windowFlags() & Qt::Tool);
    EXPECT_EQ(dlg->pageOptions->height(), 313);
    EXPECT_EQ(dlg->pageOptions->count(), 5);
    EXPECT_EQ(dlg->pageOptions->widget(TfrmOptions::kPlanningPage), dlg->tabPlanning);
    // Both tabs exist as members but are not pages of the tab widget, so the count of 5 leaves
    // them out.
    EXPECT_EQ(dlg->pageOptions->indexOf(dlg->tabGrid), -1);
    EXPECT_EQ(dlg->pageOptions->indexOf(dlg->tabColorEdit), -1);
    EXPECT_EQ(dlg->pageOptions->currentIndex(), 0);
    EXPECT_FALSE(dlg->cbCoreQztOptimize->isEnabled());
    EXPECT_FALSE(dlg->cbCoreForce64bit->isEnabled());
    for (QLineEdit* e : {dlg->editPlanningPassword, dlg->editPlanningPassword_2, dlg->editPlanningRisposta})
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << e->objectName().toStdString();
    for (QLineEdit* e : {dlg->editPlanningUsername, dlg->editPlanningDomanda}) EXPECT_EQ(e->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(dlg->windowTitle().toStdString(), Text(3500));
    EXPECT_EQ(dlg->pageOptions->tabText(4).toStdString(), Text(3505));
    EXPECT_EQ(dlg->cbFastView->text().toStdString(), Text(3562));
    EXPECT_EQ(dlg->lblPlanningPassword_2->text().toStdString(), Text(3603));
    EXPECT_EQ(dlg->cbSaveProject->count(), 3);
    EXPECT_EQ(dlg->cbSaveProject->itemText(2).toStdString(), Text(3586));
    EXPECT_EQ(dlg->tbSaveJPGQuality->Label().toStdString(), Text(3581));
    EXPECT_EQ(dlg->tbSaveJPGQuality->Max(), 100);
    // Text now reads the Italian catalogue, so comparing the same id again shows that the open
    // dialog followed; the written-out "Annulla" would catch both sides staying English.
    m->mnuLinguaItalianoClick();
    EXPECT_EQ(dlg->pageOptions->tabText(4).toStdString(), Text(3505));
    EXPECT_EQ(dlg->butCancel->text(), QString::fromUtf8("Annulla"));
    // Every named component is found under its name.
    for (const char* name : {"cbCoreQztOptimize", "cbQzt2DDriver", "cbRawOptionCameraWB", "cbSaveProject",
                             "tbSaveJPGQuality", "cbWindowForum", "editPlanningPassword_2", "butOk", "butCancel"})
        EXPECT_NE(dlg->findChild<QWidget*>(name), nullptr) << name;
}

// Boxes that show 1 as ticked and write 1 or 0.
TEST_F(OptionsTest, EachFlagBoxReadsAndWritesItsFieldBothWays) {
    const struct {
        const char* name;
        QCheckBox* TfrmOptions::*box;
        // A function rather than a member pointer, because the raw fields lie one level deeper, in
        // the record's load part.
        int& (*field)(s_MireloOptions&);
    } rows[] = {
        {"force 64", &TfrmOptions::cbCoreForce64bit, [](s_MireloOptions& o) -> int& { return o.force64; }},
        {"2D driver", &TfrmOptions::cbQzt2DDriver, [](s_MireloOptions& o) -> int& { return o.driver2D; }},
        {"fast view", &TfrmOptions::cbFastView, [](s_MireloOptions& o) -> int& { return o.viewFast; }},
        {"debug console", &TfrmOptions::cbDebugConsole, [](s_MireloOptions& o) -> int& { return o.debugConsole; }},
        {"raw 0", &TfrmOptions::cbRawOptionBGR, [](s_MireloOptions& o) -> int& { return o.load.channelOrder; }},
        {"raw 1", &TfrmOptions::cbRawOptionInterpolation,
         [](s_MireloOptions& o) -> int& { return o.load.interpolate; }},
        {"raw 2", &TfrmOptions::cbRawOptionPixelCorrect,
         [](s_MireloOptions& o) -> int& { return o.load.pixelCorrection; }},
        {"raw 3", &TfrmOptions::cbRawOptionCameraWB, [](s_MireloOptions& o) -> int& { return o.load.whiteBalance; }},
        {"wizard", &TfrmOptions::cbWindowWizard, [](s_MireloOptions& o) -> int& { return o.windowWizard; }},
        {"forum", &TfrmOptions::cbWindowForum, [](s_MireloOptions& o) -> int& { return o.windowForum; }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QCheckBox* box = dlg->*r.box;
        s_MireloOptions& o = Record();
        // Only 1 reads as ticked: 2 and -1 leave the box empty, so the read compares with 1 and
        // does not test for nonzero.
        for (const auto& [value, ticked] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
            o = s_MireloOptions{};
            r.field(o) = value;
            dlg->ReadOptions();
            EXPECT_EQ(box->isChecked(), ticked) << value;
        }
        o = s_MireloOptions{};
        for (const auto& [ticked, written] : {std::pair{true, 1}, {false, 0}}) {
            // 7 is neither of the values OK writes, so a field left alone would show: ticked turns
            // 7 into 1, unticked turns it into 0.
            r.field(o) = 7;
            // Setting the state from code also works on the disabled 64-bit box, which a mouse
            // click could not change.
            box->setChecked(ticked);
            dlg->butOkClick();
            EXPECT_EQ(r.field(o), written) << ticked;
        }
        box->setChecked(false);
    }
}

TEST_F(OptionsTest, QualityCompressionAndOptimisation) {
    s_MireloOptions& o = Record();
    o.jpegQuality = 37;
    o.projectCompression = 2;
    o.optimize = 2;
    dlg->ReadOptions();
    EXPECT_EQ(dlg->tbSaveJPGQuality->Position(), 37);
    EXPECT_EQ(dlg->cbSaveProject->currentIndex(), 2);
    EXPECT_TRUE(dlg->cbCoreQztOptimize->isChecked());  // any value but 0 reads ticked ...
    dlg->tbSaveJPGQuality->SetDProperty(TMyTrackBarMac::idPosition, 95);
    dlg->cbSaveProject->setCurrentIndex(0);
    dlg->butOkClick();
    EXPECT_EQ(o.jpegQuality, 95);
    EXPECT_EQ(o.projectCompression, 0);
    EXPECT_EQ(o.optimize, 1);  // ... and is written back as 1
    // Unticked, the optimisation field stays as it was.
    o.optimize = 0;
    dlg->ReadOptions();
    EXPECT_FALSE(dlg->cbCoreQztOptimize->isChecked());
    // Changed after the box was read as unticked from 0. The flag boxes would write 0 here, but OK
    // leaves this 5 in place.
    o.optimize = 5;
    dlg->butOkClick();
    EXPECT_EQ(o.optimize, 5);
    // A compression outside the list selects no item and reads no index back.
    o.projectCompression = 9;
    dlg->ReadOptions();
    EXPECT_EQ(dlg->cbSaveProject->currentIndex(), -1);
}

// As at the first start: the options are read without a file, then the language
// is applied; the default compression stays selected through every language.
TEST_F(OptionsTest, TheDefaultCompressionShowsSelectedAfterTheLanguage) {
    // With no file to load, LoadOptions leaves the default compression, 1, in the record.
    fs::remove(folder / "cfg/art.opt");
    m->LoadOptions();
    ASSERT_EQ(Record().projectCompression, 1);
    for (void (TfrmMain::*language)() : {&TfrmMain::mnuLinguaItalianoClick, &TfrmMain::mnuLinguaIngleseClick}) {
        (m.get()->*language)();
        // The index shows that the selection outlived the new item texts, and the text below shows
        // that it is in the new language.
        EXPECT_EQ(dlg->cbSaveProject->currentIndex(), 1);
        EXPECT_EQ(dlg->cbSaveProject->currentText().toStdString(), Text(3585));
    }
}

TEST_F(OptionsTest, FastViewDisablesAndClearsThe2DDriver) {
    s_MireloOptions& o = Record();
    o.viewFast = 1;
    o.driver2D = 1;
    dlg->ReadOptions();
    EXPECT_TRUE(dlg->cbQzt2DDriver->isChecked());
    EXPECT_FALSE(dlg->cbQzt2DDriver->isEnabled());
    dlg->butOkClick();
    // The box still shows its tick, but fast view has disabled it, so OK turns the 1 into 0.
    EXPECT_EQ(o.driver2D, 0);
    EXPECT_EQ(o.viewFast, 1);
    // Reading again enables the box first; the click follows the fast-view box.
    o.viewFast = 0;
    dlg->ReadOptions();
    EXPECT_TRUE(dlg->cbQzt2DDriver->isEnabled());
    dlg->cbFastView->click();
    EXPECT_FALSE(dlg->cbQzt2DDriver->isEnabled());
    dlg->cbFastView->click();
    EXPECT_TRUE(dlg->cbQzt2DDriver->isEnabled());
}

TEST_F(OptionsTest, CancelAndABusyEngineLeaveTheRecord) {
    s_MireloOptions& o = Record();
    dlg->ReadOptions();
    dlg->cbWindowWizard->setChecked(false);
    dlg->tbSaveJPGQuality->SetDProperty(TMyTrackBarMac::idPosition, 10);
    dlg->butCancelClick();
    // The record keeps its 1 and 80, while the boxes stand at unticked and 10.
    EXPECT_EQ(o.windowWizard, 1);
    EXPECT_EQ(o.jpegQuality, 80);

    // While the engine is busy "commandOptionsGet" answers nothing.
    m->answers[0x900] = -1;
    // 55 differs from the slider's 10 and the earlier 80, so either direction would show: a read
    // would move the slider to 55, a write would set the field to 10.
    o.jpegQuality = 55;
    dlg->ReadOptions();
    EXPECT_EQ(dlg->tbSaveJPGQuality->Position(), 10);
    dlg->butOkClick();
    EXPECT_EQ(o.jpegQuality, 55);
    EXPECT_EQ(o.windowWizard, 1);
}

TEST_F(OptionsTest, ReadSetsTheGuideMenuChecks) {
    // The dialog can know these actions only by their object names, so the names must match what
    // ReadOptions looks for.
    auto* view = new QAction(m.get());
    view->setObjectName("mnuOptionViewGuides");
    auto* snap = new QAction(m.get());
    snap->setObjectName("mnuOptionSnapGuides");
    // Qt ignores setChecked on an action that is not checkable.
    for (QAction* a : {view, snap}) a->setCheckable(true);
    // The 2 shows that only 1 checks the menu item, as with the flag boxes.
    for (const auto& [shown, snapped] : {std::pair{1, 0}, {0, 1}, {2, 1}}) {
        Record().guidesView = shown;
        Record().guidesSnap = snapped;
        dlg->ReadOptions();
        EXPECT_EQ(view->isChecked(), shown == 1);
        EXPECT_EQ(snap->isChecked(), snapped == 1);
    }
}

TEST_F(OptionsTest, WithoutALoginThePageIsEmptyAndOkStoresTheNewOne) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    dlg->editPlanningUsername->setText("left over");
    EXPECT_FALSE(WithLogin([&] { EnterPlanningPage(); }, [](TfrmPlanningPass&) {}));
    EXPECT_EQ(dlg->pageOptions->currentIndex(), TfrmOptions::kPlanningPage);
    EXPECT_TRUE(dlg->editPlanningUsername->text().isEmpty());
    EXPECT_FALSE(dlg->PlanningEdited());
    Type(dlg->editPlanningUsername, "Anna");
    Type(dlg->editPlanningPassword, "tulip-7");
    Type(dlg->editPlanningPassword_2, "tulip-7");
    Type(dlg->editPlanningDomanda, "Flower?");
    Type(dlg->editPlanningRisposta, "Rose");
    EXPECT_TRUE(dlg->PlanningEdited());
    dlg->butOkClick();
    EXPECT_EQ(dlg->result(), mrOk);
    EXPECT_TRUE(dialogs.messages.empty());
    // The query leaves out the password and the answer; these are tested below through the
    // window's own checks.
    EXPECT_EQ(Sqlite(Db(), "SELECT Utente, Domanda FROM tblPrivacy;"), "Anna|Flower?");
    EXPECT_EQ(m->PlanningCheckLogin("Anna", "tulip-7"), 1);
    EXPECT_EQ(m->PlanningCheckAnswer("Rose"), 1);
}

TEST_F(OptionsTest, WithALoginThePageAsksForItEveryTime) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    m->PlanningSetPassword("Anna", "tulip-7", "tulip-7", "Flower?", "Rose");
    const std::string stored = Privacy();

    // Cancel, or a wrong login, returns to the first page.
    EXPECT_TRUE(WithLogin([&] { EnterPlanningPage(); }, [](TfrmPlanningPass& p) { p.butCancelClick(); }));
    EXPECT_EQ(dlg->pageOptions->currentIndex(), 0);
    EXPECT_TRUE(WithLogin([&] { EnterPlanningPage(); },
                          [](TfrmPlanningPass& p) {
                              p.editUser->setText("Anna");
                              // If the login dialog stays open after the wrong password, WithLogin
                              // rejects it, so the page is refused either way.
                              p.editPassword->setText("wrong");
                              p.butOkClick();
                          }));
    EXPECT_EQ(dlg->pageOptions->currentIndex(), 0);
    // One message after two refusals: the wrong login gave it and Cancel stayed silent.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, Text(13903));

    // After the login the user and the question are shown; OK without an edit stores nothing.
    auto login = [](TfrmPlanningPass& p) {
        p.editUser->setText("Anna");
        p.editPassword->setText("tulip-7");
        p.butOkClick();
    };
    EXPECT_TRUE(WithLogin([&] { EnterPlanningPage(); }, login));
    EXPECT_EQ(dlg->pageOptions->currentIndex(), TfrmOptions::kPlanningPage);
    EXPECT_EQ(dlg->editPlanningUsername->text(), "Anna");
    EXPECT_EQ(dlg->editPlanningDomanda->text(), "Flower?");
    EXPECT_TRUE(dlg->editPlanningPassword->text().isEmpty());
    EXPECT_TRUE(dlg->editPlanningRisposta->text().isEmpty());
    EXPECT_FALSE(dlg->PlanningEdited());
    dlg->butOkClick();
    // All four columns are compared, so rewriting the login with the empty password box would
    // show.
    EXPECT_EQ(Privacy(), stored);
    EXPECT_EQ(dialogs.messages.size(), 1u);

    // Opening the dialog on the planner page counts as entering it, also when it is already shown.
    int asked = 0;
    for (int round = 0; round < 2; ++round)
        asked += WithLogin([&] { dlg->ShowModalOnPage(TfrmOptions::kPlanningPage); },
                           [&](TfrmPlanningPass& p) {
                               p.butCancelClick();
                               // Queued, so it runs from an event loop after this script has
                               // ended. ShowModalOnPage returns only once the options dialog is
                               // closed as well.
                               QTimer::singleShot(0, dlg, [&] { dlg->reject(); });
                           });
    EXPECT_EQ(asked, 2);

    // Clearing the user name with the password box empty shows 13902 and removes the login.
    EXPECT_TRUE(WithLogin([&] { EnterPlanningPage(); }, login));
    // Clearing the name by keys is an edit, so this OK acts on the login, unlike the one above
    // where nothing was typed.
    Type(dlg->editPlanningUsername, "");
    dlg->butOkClick();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, Text(13902));
    EXPECT_EQ(dialogs.messages[1].caption, "Options");
    EXPECT_EQ(m->PlanningLoginRequired(1), 0);
    EXPECT_FALSE(WithLogin([&] { EnterPlanningPage(); }, [](TfrmPlanningPass&) {}));
}

// A database that fails shows its error: the page opens nothing and OK still closes.
TEST_F(OptionsTest, AFailingDatabaseShowsItsErrorAndThePageOpensNothing) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    m->PlanningSetPassword("Anna", "tulip-7", "tulip-7", "Flower?", "Rose");
    // Dropped after a login was stored, so the page's next query fails. The sqlite3 tool prints
    // nothing on success, hence the empty text.
    ASSERT_EQ(Sqlite(Db(), "DROP TABLE tblPrivacy;"), "");
    EXPECT_FALSE(WithLogin([&] { EnterPlanningPage(); }, [](TfrmPlanningPass&) {}));
    EXPECT_EQ(dlg->pageOptions->currentIndex(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "no such table: tblPrivacy");
    EXPECT_TRUE(dlg->editPlanningUsername->text().isEmpty());

    // QTest sends the keys to the box itself, so typing works although the first page is showing.
    Type(dlg->editPlanningUsername, "Bea");
    Type(dlg->editPlanningPassword, "x");
    Type(dlg->editPlanningPassword_2, "x");
    dlg->butOkClick();
    // The failed store adds a second message but does not keep the dialog open.
    EXPECT_EQ(dlg->result(), mrOk);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, "no such table: tblPrivacy");
}

TEST_F(OptionsTest, ADifferingRepeatIsShownOnLeavingItsBoxAndStoresNoLogin) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    const std::string delivered = Privacy();
    dlg->ReadOptions();
    dlg->show();
    // The repeat is checked when its box loses the focus, and focus moves only in a window that is
    // really active; tests that just call the handlers need no such wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    EnterPlanningPage();
    dlg->editPlanningUsername->setFocus();
    Type(dlg->editPlanningUsername, "Anna");
    Type(dlg->editPlanningPassword, "tulip-7");
    // Type moves no focus, so the box must get it here or the Tab below would leave nothing.
    dlg->editPlanningPassword_2->setFocus();
    Type(dlg->editPlanningPassword_2, "tulip-8");
    QTest::keyClick(dlg->editPlanningPassword_2, Qt::Key_Tab);
    // Lets queued events run before the message and the focus are checked.
    QApplication::processEvents();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, Text(13901));
    EXPECT_EQ(dialogs.messages[0].caption, "Options");
    // The refused repeat has the focus again, although Tab had moved on.
    EXPECT_EQ(QApplication::focusWidget(), dlg->editPlanningPassword_2);

    // A matching repeat leaves quietly.
    Type(dlg->editPlanningPassword_2, "tulip-7");
    QTest::keyClick(dlg->editPlanningPassword_2, Qt::Key_Tab);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(QApplication::focusWidget(), dlg->editPlanningPassword_2);

    // OK with differing texts stores no login, and the other options are still written.
    Type(dlg->editPlanningPassword_2, "tulip-8");
    dlg->tbSaveJPGQuality->SetDProperty(TMyTrackBarMac::idPosition, 64);
    dlg->butOkClick();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(Privacy(), delivered);
    EXPECT_EQ(Record().jpegQuality, 64);
    // At least two messages are asked for and the last one is compared, so the test does not
    // depend on how often the difference is reported.
    ASSERT_GE(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages.back().text, Text(13901));
}

}  // namespace
}  // namespace apptest
