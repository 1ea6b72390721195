// The planner's start-up step, the alarm window and the planner button on the
// main window, with the real options, login and alarm windows driven while modal
// and the folder's database as the sqlite3 tool reads it.
#include <QLocale>
#include <QTest>
#include <QTimer>

#include "app/dialogs/Options.h"
#include "app/panels/PanelBrowser.h"
#include "app/planner/Planning.h"
#include "platform/TestDoubles.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/ModalScript.h"
#include "tests/app/support/PlanningTestSupport.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using plantest::Sqlite;

// Runs the start-up step, the alarm list and the planner button against a copied database and a
// clock held at noon on 15 March 2024. The dialogs are real and block their caller, so Run starts
// a timer that answers them from inside their own event loops and counts them. Tests then compare
// those counts with the window's view, the login state and the rows of the alarm grid. Time moves
// when a test adds seconds to the clock, which is how the hour of a login is made to pass.
class PlanningAlarmsTest : public AppTest {
protected:
    PlanningAlarmsTest() {
        clock.seconds = 1710504000;  // 15 March 2024, 12:00 UTC
        platform::SetClockHook(&clock);
        // The database has to be in place before MakeMain, which opens it; a window made without
        // the file stays unconnected.
        plantest::CopyBuiltDatabase(Db());
        m = MakeMain();
        // The program reaches these dialogs through its global pointers, so the fixture fills them
        // as a normal start would.
        frmOptions = new TfrmOptions(m.get());
        frmPlanningPass = new TfrmPlanningPass(m.get());
        frmAllarm = new TfrmAllarm(m.get());
        m->mnuLinguaIngleseClick();
    }
    ~PlanningAlarmsTest() override {
        // The window goes first, while the clock hook is still set. The dialogs were made with the
        // window as their owner, so the globals are cleared and not deleted, and none is left
        // pointing into a finished test.
        m.reset();
        frmOptions = nullptr;
        frmPlanningPass = nullptr;
        frmAllarm = nullptr;
        platform::SetClockHook(nullptr);
    }

    fs::path Db() const { return folder / "planning/artplanning.db"; }
    std::string Text(int id) const { return g_Engine->GetLanguage()->GetString(id); }
    // A job whose payment falls `days` after 15 March 2024.
    void AddPayment(const std::string& kind, int days, int paid = 0, int alarm = 1) {
        // Counts from the clock's day: 3 gives 18 March and -8 gives 7 March.
        const QDate d = QDate(2024, 3, 15).addDays(days);
        // A failed ASSERT leaves just this helper; the calling test runs on.
        ASSERT_EQ(m->PlanningAddJob(kind, "W-" + kind, {2024, 3, 1}, {2024, 3, 2}, 0, {d.year(), d.month(), d.day()}, 5,
                                    "EURO", paid, alarm, 6, ""),
                  1);
    }
    std::vector<std::string> Row(int row) const {
        std::vector<std::string> cells;
        for (int c = 0; c < 4; ++c) {
            const QTableWidgetItem* item = frmAllarm->sgAllarm->item(row, c);
            // A cell that was never filled has no item. The marker keeps it apart from a cell
            // holding empty text, which the empty-list check relies on.
            cells.push_back(item ? item->text().toStdString() : "<none>");
        }
        return cells;
    }
    void SetLogin() { m->PlanningSetPassword("Anna", "tulip-7", "tulip-7", "Flower?", "Rose"); }
    // Types the same name and password that SetLogin stores, so the two must be changed together.
    static void LogIn(TfrmPlanningPass& p) {
        p.editUser->setText("Anna");
        p.editPassword->setText("tulip-7");
        p.butOkClick();
    }
    // Counts the windows that come up while `action` runs; each is closed by `answer`.
    struct Shown {
        int options = 0, login = 0, alarms = 0;
    };
    // The action blocks while a dialog is up, yet the timer keeps firing because a modal dialog
    // runs its own event loop. By default every dialog is cancelled.
    Shown Run(const std::function<void()>& action, int optionsAnswer = mrCancel, bool logIn = false) {
        Shown shown;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Being visible is not enough: the dialog must also be the active modal one, so the
            // answer goes to the window that is waiting for it.
            if (frmPlanningPass->isVisible() && QApplication::activeModalWidget() == frmPlanningPass) {
                // The count rises once per tick. It equals the number of windows only because the
                // answer closes the window within that tick; a login that was refused and stayed
                // open would be counted again.
                ++shown.login;
                if (logIn) LogIn(*frmPlanningPass);
                else frmPlanningPass->butCancelClick();
            } else if (frmOptions->isVisible() && QApplication::activeModalWidget() == frmOptions) {
                ++shown.options;
                // The start-up step has to open the options on the planner's page, not on the page
                // used last.
                EXPECT_EQ(frmOptions->pageOptions->currentWidget(), frmOptions->tabPlanning);
                if (optionsAnswer == mrOk) frmOptions->butOkClick();
                else frmOptions->butCancelClick();
            } else if (frmAllarm->isVisible() && QApplication::activeModalWidget() == frmAllarm) {
                ++shown.alarms;
                frmAllarm->butOk->click();
            }
        });
        watch.start();
        action();
        watch.stop();
        return shown;
    }

    platform::fakes::FixedClock clock;
    std::unique_ptr<TestMain> m;
};

TEST_F(PlanningAlarmsTest, TheWindowAndItsColumns) {
    EXPECT_EQ(frmAllarm->objectName(), "frmAllarm");
    EXPECT_EQ(frmAllarm->size(), QSize(513, 343));
    ASSERT_EQ(frmAllarm->sgAllarm->columnCount(), 4);
    const int widths[4] = {90, 60, 168, 168};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(frmAllarm->sgAllarm->columnWidth(c), widths[c]);
    EXPECT_TRUE(frmAllarm->stAllarm->font().bold());
    int result = -1;
    // ShowModal does not return until the window closes, so the click is handed over to be made
    // while it is up.
    WhileModal(*frmAllarm, [&] { result = frmAllarm->ShowModal(); }, [&] { frmAllarm->butOk->click(); });
    EXPECT_EQ(result, mrOk);
}

TEST_F(PlanningAlarmsTest, TheListShowsUnpaidAnnouncedPaymentsOfTheFortnight) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    // Nothing due: one empty row.
    EXPECT_EQ(m->PlanningCheckAlarms(frmAllarm->sgAllarm), 0);
    ASSERT_EQ(frmAllarm->sgAllarm->rowCount(), 1);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"", "", "", ""}));

    // Seven payments, three listed: -7 is the last day still taken in the past, while -8 and 8
    // fall outside. The paid one and the one without an alarm lie within the range and are dropped
    // for their flags.
    AddPayment("soon", 3);
    AddPayment("late", -7);
    AddPayment("today", 0);
    AddPayment("far", 8);
    AddPayment("past", -8);
    AddPayment("paid", 1, 1);
    AddPayment("quiet", 1, 0, 0);
    // The result says whether anything is due, not how many: three rows also give 1.
    ASSERT_EQ(m->PlanningCheckAlarms(frmAllarm->sgAllarm), 1);
    // Rows come in order of payment date, not in the order they were added: 8, 15 and 18 March.
    ASSERT_EQ(frmAllarm->sgAllarm->rowCount(), 3);
    // The expected text is built with the default locale, so the check holds whatever short date
    // format is in force.
    const QLocale locale;
    EXPECT_EQ(Row(0), (std::vector<std::string>{locale.toString(QDate(2024, 3, 8), QLocale::ShortFormat).toStdString(),
                                                "7", "W-late", "late"}));
    EXPECT_EQ(Row(1)[1], "0");
    // The second column counts the days since the payment date, so a payment still to come is
    // negative: 15 less 18 gives -3, and 8 March gave 7.
    EXPECT_EQ(Row(2), (std::vector<std::string>{locale.toString(QDate(2024, 3, 18), QLocale::ShortFormat).toStdString(),
                                                "-3", "W-soon", "soon"}));
    // The header row carries the catalogue's texts.
    ASSERT_NE(frmAllarm->sgAllarm->horizontalHeaderItem(2), nullptr);
    EXPECT_EQ(frmAllarm->sgAllarm->horizontalHeaderItem(2)->text().toStdString(), Text(13704));
    EXPECT_EQ(frmAllarm->windowTitle().toStdString(), Text(13700));
}

TEST_F(PlanningAlarmsTest, TheFirstRunOffersTheOptionsUntilOkAndShowsNoAlarms) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    // Added before the first run, so the missing alarm window is due to the first run and not to
    // an empty list.
    AddPayment("soon", 3);
    ASSERT_EQ(m->PlanningIsFirstRun(), 1);
    Shown s = Run([&] { m->PlanningStartUpStep(); });
    EXPECT_EQ(s.options, 1);
    EXPECT_EQ(s.alarms, 0);
    // Cancel leaves the first run pending, and the options are offered again at the next start.
    EXPECT_EQ(m->PlanningIsFirstRun(), 1);

    // OK with no login typed: the run is done, no login is set.
    s = Run([&] { m->PlanningStartUpStep(); }, mrOk);
    EXPECT_EQ(s.options, 1);
    EXPECT_EQ(m->PlanningIsFirstRun(), 0);
    EXPECT_EQ(s.alarms, 0);
    EXPECT_EQ(m->PlanningLoginRequired(1), 0);

    // The next start lists the payment.
    s = Run([&] { m->PlanningStartUpStep(); });
    EXPECT_EQ(s.options, 0);
    EXPECT_EQ(s.login, 0);
    EXPECT_EQ(s.alarms, 1);
    EXPECT_EQ(Row(0)[1], "-3");
}

// OK ends the first run in both cases, but a login is stored only when the repeat matches the
// password. "tulip-8" against "tulip-7" brings message 13901 and leaves no login set.
TEST_F(PlanningAlarmsTest, FirstRunOkStoresTheTypedLoginEvenWhenItIsRefused) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    const struct {
        const char* repeat;
        bool stored;
    } cases[] = {{"tulip-8", false}, {"tulip-7", true}};
    // The refused pair comes first, because nothing in the loop removes a login once it is stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeat);
        // The OK of the previous round ended the first run, so it is set again to bring the
        // options up.
        m->PlanningSetFirstRun(1);
        dialogs.messages.clear();
        bool typed = false;
        QTimer type;
        type.setInterval(5);
        QObject::connect(&type, &QTimer::timeout, [&] {
            if (typed || !frmOptions->isVisible()) return;
            // Set before the typing starts, so a tick that fires meanwhile cannot type the texts a
            // second time.
            typed = true;
            for (auto [edit, text] : {std::pair{frmOptions->editPlanningUsername, "Anna"},
                                      std::pair{frmOptions->editPlanningPassword, "tulip-7"},
                                      std::pair{frmOptions->editPlanningPassword_2, c.repeat}}) {
                edit->setFocus();
                QTest::keyClicks(edit, text);
            }
            frmOptions->butOkClick();
        });
        type.start();
        m->PlanningStartUpStep();
        type.stop();
        // If the options never came up, the checks below would test a login that nobody typed.
        ASSERT_TRUE(typed);
        EXPECT_EQ(m->PlanningIsFirstRun(), 0);
        EXPECT_EQ(m->PlanningLoginRequired(1), c.stored ? 1 : 0);
        EXPECT_EQ(m->PlanningCheckLogin("Anna", "tulip-7"), c.stored ? 1 : 0);
        bool refused = false;
        for (const auto& msg : dialogs.messages) refused = refused || msg.text == Text(13901);
        EXPECT_EQ(refused, !c.stored);
    }
}

TEST_F(PlanningAlarmsTest, TheAlarmListFollowsASetLogin) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    m->PlanningSetFirstRun(0);
    SetLogin();
    // Setting the login alone is not enough; the reset makes the next step ask for it.
    m->PlanningResetLogin();
    // Nothing due: nothing is asked.
    Shown s = Run([&] { m->PlanningStartUpStep(); });
    EXPECT_EQ(s.login + s.alarms, 0);
    AddPayment("soon", 3);
    s = Run([&] { m->PlanningStartUpStep(); });
    EXPECT_EQ(s.login, 1);
    // A cancelled login also withholds the list, although a payment is due.
    EXPECT_EQ(s.alarms, 0);
    s = Run([&] { m->PlanningStartUpStep(); }, mrCancel, true);
    EXPECT_EQ(s.login, 1);
    EXPECT_EQ(s.alarms, 1);
    // The login stamps the hour.
    EXPECT_EQ(m->PlanningLoginRequired(0), 0);
}

TEST_F(PlanningAlarmsTest, ThePlannerButtonAsksForASetLoginByMouseAndKey) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    SetLogin();
    m->PlanningResetLogin();
    m->toolbutClick(0);
    TViewButton* planner = m->toolbarMain->buttons[4];
    const QPoint centre = planner->rect().center();
    // A press asks; Cancel keeps the view and the button that was down.
    Shown s = Run([&] { QTest::mousePress(planner, Qt::LeftButton, {}, centre); });
    QTest::mouseRelease(planner, Qt::LeftButton, {}, centre);
    EXPECT_EQ(s.login, 1);
    EXPECT_EQ(m->viewMode, 0);
    EXPECT_TRUE(m->toolbarMain->buttons[0]->isChecked());
    // The key (or any other way to the view) asks too.
    s = Run([&] { planner->click(); });
    EXPECT_EQ(s.login, 1);
    EXPECT_EQ(m->viewMode, 0);
    EXPECT_TRUE(m->toolbarMain->buttons[0]->isChecked());
    // A click can check the button before the answer is known, so Cancel has to leave it
    // unchecked.
    EXPECT_FALSE(planner->isChecked());
    // On OK the press opens the planner view.
    s = Run([&] { QTest::mousePress(planner, Qt::LeftButton, {}, centre); }, mrCancel, true);
    QTest::mouseRelease(planner, Qt::LeftButton, {}, centre);
    EXPECT_EQ(s.login, 1);
    EXPECT_EQ(m->viewMode, 4);
    // Within the hour nothing is asked; after it, again.
    m->toolbutClick(0);
    // 3000 seconds after the login is still within the hour of 3600.
    clock.seconds += 3000;
    s = Run([&] { QTest::mouseClick(planner, Qt::LeftButton, {}, centre); });
    EXPECT_EQ(s.login, 0);
    EXPECT_EQ(m->viewMode, 4);
    m->toolbutClick(0);
    // Now 6000 seconds have passed since the login but only 3000 since the last visit. The login
    // is asked for, so the hour runs from the login and is not renewed by use.
    clock.seconds += 3000;
    s = Run([&] { planner->click(); });
    EXPECT_EQ(s.login, 1);
    EXPECT_EQ(m->viewMode, 0);
}

// The copied database holds no login, so nothing interrupts the click and the view changes without
// a dialog.
TEST_F(PlanningAlarmsTest, WithoutALoginTheButtonSwitchesAtOnce) {
    m->toolbutClick(0);
    TViewButton* planner = m->toolbarMain->buttons[4];
    Shown s = Run([&] { QTest::mouseClick(planner, Qt::LeftButton, {}, planner->rect().center()); });
    EXPECT_EQ(s.login, 0);
    EXPECT_EQ(m->viewMode, 4);
}

}  // namespace
}  // namespace apptest
