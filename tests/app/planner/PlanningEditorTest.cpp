// The planner's job editor in a group box of its own on the main window's design
// panel, against the folder's database as the sqlite3 tool reads it: the initial
// state, amounts, the delete question, the load of a selected job and its re-add.
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "app/panels/FrameRightDesign.h"
#include "app/planner/PlanningEditor.h"
#include "platform/TestDoubles.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/PlanningTestSupport.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using plantest::Sqlite;

// Reads every column the tests compare but not the ID, so a job and its copy give equal text. The
// notes come as hex to make their line ends visible. There is no closing semicolon, so a WHERE can
// be added.
constexpr char kRow[] =
    "SELECT TipoLavoro, Lavoratore, Inizio_AAAA, Inizio_MM, Inizio_GG, Durata, Colore, Pagamento_AAAA, Pagamento_MM, "
    "Pagamento_GG, Somma, Valuta, Pagato, Allarme, Priorita, hex(Descrizione) FROM tblPlanning";

// Drives the editor's handlers or buttons and then reads the table with a separate tool, so the
// checks see what was stored and not what the program remembers. The editor writes through the
// window in its main member, acts on the job in planningData.selectedId and calls reload after
// each action. The clock is held at 15 March 2024 because the date boxes start from it.
class PlanningEditorTest : public AppTest {
protected:
    PlanningEditorTest() {
        clock.seconds = 1710504000;  // 15 March 2024, 12:00 UTC
        // Set before the window is made, since the editor takes its first dates from this clock.
        platform::SetClockHook(&clock);
        plantest::CopyBuiltDatabase(Db());
        m = MakeMain();
        m->mnuLinguaIngleseClick();
        box = m->frameRightMainDesign->gbPlanning;
        // Gives the one editor of that panel; asking again returns the same object.
        editor = TPlanningEditor::Of(m->frameRightMainDesign);
        editor->main = m.get();
        // A counter stands in for the real refresh, so tests can tell how often the editor asked
        // for one.
        editor->reload = [this] { ++reloads; };
    }
    ~PlanningEditorTest() override {
        // The window goes while the clock hook is still set. The editor belongs to the window's
        // panel and is not deleted here.
        m.reset();
        platform::SetClockHook(nullptr);
    }

    fs::path Db() const { return folder / "planning/artplanning.db"; }
    std::string Text(int id) const { return g_Engine->GetLanguage()->GetString(id); }
    // The id of the job added last. It needs at least one row: on an empty table the tool prints
    // nothing and stoi throws.
    int LastId() const { return std::stoi(Sqlite(Db(), "SELECT max(ID) FROM tblPlanning;")); }

    platform::fakes::FixedClock clock;
    std::unique_ptr<TestMain> m;
    QGroupBox* box = nullptr;
    TPlanningEditor* editor = nullptr;
    int reloads = 0;
};

TEST_F(PlanningEditorTest, TheInitialStateAddsAOneDayJobOfToday) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    EXPECT_EQ(TPlanningEditor::Of(m->frameRightMainDesign), editor);
    EXPECT_EQ(editor->dateStart->date(), QDate(2024, 3, 15));
    EXPECT_EQ(editor->dateEnd->date(), QDate(2024, 3, 15));
    EXPECT_EQ(editor->datePagamento->date(), QDate(2024, 3, 15));
    EXPECT_EQ(editor->editSomma->text(), "0.00");
    EXPECT_EQ(editor->cbValuta->currentText(), "EURO");
    EXPECT_EQ(editor->cbPriority->currentText(), "6 ( Default )");
    EXPECT_EQ(editor->cbPriority->count(), 10);
    EXPECT_EQ(editor->SelectedColour(), 0x000080u);
    EXPECT_EQ(editor->editTipoLavoro->maxLength(), 100);
    EXPECT_TRUE(editor->butAdd->isEnabled());
    // With no job selected there is nothing to change or delete, so only adding is open. The
    // button named butCancel is the one that deletes.
    EXPECT_FALSE(editor->butModify->isEnabled());
    EXPECT_FALSE(editor->butCancel->isEnabled());

    // The captions reach the controls by their names.
    m->ApplyLanguage();
    EXPECT_EQ(editor->lblTipoLavoro->text().toStdString(), Text(13000));
    // The text boxes also receive their caption as content, which is why the test overwrites them
    // before it adds the job.
    EXPECT_EQ(editor->editOperatore->text().toStdString(), Text(13001));
    EXPECT_EQ(editor->cbPagato->text().toStdString(), Text(13007));
    EXPECT_EQ(editor->lblNote->text().toStdString(), Text(13010));
    EXPECT_EQ(editor->memoNote->toPlainText().toStdString(), Text(13011));
    EXPECT_EQ(editor->butCancel->text().toStdString(), Text(13032));

    // The texts the boxes show are stored; the memo's lines end in CR LF.
    editor->editTipoLavoro->setText("Kind of job");
    editor->editOperatore->setText("Worker");
    editor->memoNote->setPlainText("Notes");
    QTest::mouseClick(editor->butAdd, Qt::LeftButton);
    EXPECT_EQ(reloads, 1);
    // The hex is "Notes" followed by 0D 0A. Start and end are the same day, which gives a duration
    // of 1.
    EXPECT_EQ(Sqlite(Db(), std::string(kRow) + ";"),
              "Kind of job|Worker|2024|3|15|1|000080|2024|3|15|0|EURO|0|0|6|" + std::string("4E6F7465730D0A"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PlanningEditorTest, AmountsAreReadWithAPointAndStoredInHundredths) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    // Reading skips leading spaces and stops at the first character that does not fit a number
    // with a decimal point: "12,50" stops at the comma and gives 12, stored as 1200. Text without
    // a number gives 0, and a minus sign is kept.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"12,50", "1200"}, {"12.50", "1250"}, {"abc", "0"}, {"", "0"}, {" 7.5 EUR", "750"}, {"-3.25", "-325"},
                 {".5", "50"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        editor->editSomma->setText(c.typed);
        editor->butAddClick();
        EXPECT_EQ(Sqlite(Db(), "SELECT Somma FROM tblPlanning WHERE ID = " + std::to_string(LastId()) + ";"), c.stored);
    }
}

TEST_F(PlanningEditorTest, AnEndBeforeTheStartStoresNothingAndStillReloads) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    editor->dateEnd->setDate(QDate(2024, 3, 14));
    editor->butAddClick();
    // The refresh is asked for whether or not the job was stored.
    EXPECT_EQ(reloads, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, Text(13900));
    EXPECT_EQ(Sqlite(Db(), "SELECT count(*) FROM tblPlanning;"), "0");
}

// A day typed into the end date after a click on its day takes effect, as a
// picked one does, in the date orders of several languages; the job stored
// lasts up to it.
TEST_F(PlanningEditorTest, ATypedEndDateTakesEffect) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    struct Case {
        const char* locale;
        int dayAt;  // a cursor place inside the day of "15 March 2024"
    } cases[] = {{"it_IT", 0}, {"it_IT", 1}, {"en_US", 2}, {"de_DE", 1}, {"C", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Set before the window is made, so the date boxes are built with this locale's order of
        // day, month and year.
        QLocale::setDefault(QLocale(c.locale));
        m = MakeMain();
        // The assignment above destroyed the previous window and its editor, so the pointer is
        // fetched again and the window and reload are set anew.
        editor = TPlanningEditor::Of(m->frameRightMainDesign);
        editor->main = m.get();
        editor->reload = [] {};
        QDateEdit* end = editor->dateEnd;
        m->frameRightMainDesign->show();
        m->frameRightMainDesign->gbPlanning->show();
        m->show();
        m->activateWindow();
        // Keyboard focus, and with it the typing below, needs an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
        ASSERT_EQ(end->date(), QDate(2024, 3, 15));
        end->setFocus(Qt::MouseFocusReason);
        end->findChild<QLineEdit*>()->setCursorPosition(c.dayAt);
        QTest::mousePress(end->findChild<QLineEdit*>(), Qt::LeftButton);
        QTest::mouseRelease(end->findChild<QLineEdit*>(), Qt::LeftButton);
        // The mouse press lands in the middle of the field and moves the cursor, so it is put back
        // inside the day before the typing.
        end->findChild<QLineEdit*>()->setCursorPosition(c.dayAt);
        QTest::keyClicks(end, "29");
        EXPECT_EQ(end->date(), QDate(2024, 3, 29)) << end->text().toStdString();
        editor->butAddClick();
        // From 15 to 29 March is 15 days with both ends counted, so the typed day reached the
        // stored job and not just the display.
        EXPECT_EQ(Sqlite(Db(), "SELECT Durata FROM tblPlanning WHERE ID = " + std::to_string(LastId()) + ";"), "15");
        // The year shows in full, so a typed one stays in its century.
        EXPECT_TRUE(end->displayFormat().contains("yyyy")) << end->displayFormat().toStdString();
    }
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
}

TEST_F(PlanningEditorTest, DeleteAsksAndKeepsTheSelection) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    editor->butAddClick();
    m->planningData.selectedId = LastId();
    // The id was assigned directly, which tells the editor nothing; this call makes it enable its
    // buttons.
    editor->SelectionChanged(m->planningData.selectedId);
    EXPECT_TRUE(editor->butCancel->isEnabled());
    // Answers are used in order: the first click is refused and the row stays, the second deletes
    // it.
    dialogs.answers = {platform::MsgAnswer::No, platform::MsgAnswer::Yes};
    editor->butCancel->click();
    EXPECT_EQ(Sqlite(Db(), "SELECT count(*) FROM tblPlanning;"), "1");
    editor->butCancel->click();
    EXPECT_EQ(Sqlite(Db(), "SELECT count(*) FROM tblPlanning;"), "0");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    for (const auto& call : dialogs.messages) {
        EXPECT_EQ(call.text, Text(13033));
        EXPECT_EQ(call.caption, Text(13033));
        EXPECT_EQ(call.buttons, platform::MsgButtons::YesNo);
    }
    // One for the add and one for each click on delete, including the one answered No.
    EXPECT_EQ(reloads, 3);
    // Deleting does not clear the selection, so the id now names a job that is gone and the
    // buttons stay enabled. The calls below must cope with that.
    EXPECT_NE(m->planningData.selectedId, -1);
    EXPECT_TRUE(editor->butModify->isEnabled());
    // Deleting or modifying the job that is gone changes nothing.
    dialogs.answers = {platform::MsgAnswer::Yes};
    editor->butCancelClick();
    editor->butModifyClick();
    EXPECT_EQ(Sqlite(Db(), "SELECT count(*) FROM tblPlanning;"), "0");
    editor->SelectionChanged(-1);
    EXPECT_FALSE(editor->butModify->isEnabled());
    EXPECT_FALSE(editor->butCancel->isEnabled());
}

// Without a window set, the editor writes through the window its section sits in
// and acts on that window's selection, even while another window was made later.
TEST_F(PlanningEditorTest, TheEditorActsOnTheWindowItSitsIn) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    const std::unique_ptr<TestMain> other = MakeMain();
    // With no window set the editor has to find its own through the panel it sits in.
    editor->main = nullptr;
    editor->editOperatore->setText("Ugo");
    editor->butAddClick();
    ASSERT_EQ(Sqlite(Db(), "SELECT Lavoratore FROM tblPlanning;"), "Ugo");
    // The job is selected in this window alone. An editor that used the other one would find no
    // selection, and the change below would not reach the row.
    m->PlanningSelectJob(LastId());
    editor->editOperatore->setText("Eva");
    editor->butModifyClick();
    EXPECT_EQ(Sqlite(Db(), "SELECT Lavoratore FROM tblPlanning;"), "Eva");
    dialogs.answers = {platform::MsgAnswer::Yes};
    editor->butCancelClick();
    EXPECT_EQ(Sqlite(Db(), "SELECT count(*) FROM tblPlanning;"), "0");
    // One each for the add, the change and the delete.
    EXPECT_EQ(reloads, 3);
}

TEST_F(PlanningEditorTest, ASelectedJobLoadsIntoTheEditorAndAddsAsASecondJob) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    // 27 February to 2 March 2024 is five days, as the 29th exists that year. The end itself is
    // not stored, only the duration.
    ASSERT_EQ(m->PlanningAddJob("Mural", "Ugo", {2024, 2, 27}, {2024, 3, 2}, 0x123456, {2024, 3, 20}, 50.25, "GBP", 1, 1,
                                3, "first\r\nsecond\r\n"),
              1);
    // A double click beside every cell reads nothing.
    const QString before = editor->editTipoLavoro->text();
    EXPECT_EQ(m->PlanningReloadSelected(), 0);
    EXPECT_EQ(editor->editTipoLavoro->text(), before);
    m->planningData.selectedId = LastId();
    ASSERT_EQ(m->PlanningReloadSelected(), 1);
    EXPECT_EQ(editor->editTipoLavoro->text(), "Mural");
    EXPECT_EQ(editor->editOperatore->text(), "Ugo");
    // The box shows plain line feeds and drops the final line end. Adding the job again has to
    // restore both, which the comparison of rows below proves.
    EXPECT_EQ(editor->memoNote->toPlainText(), "first\nsecond");
    EXPECT_EQ(editor->SelectedColour(), 0x123456u);
    EXPECT_EQ(editor->editSomma->text(), "50.25");
    EXPECT_EQ(editor->cbValuta->currentText(), "GBP");
    EXPECT_TRUE(editor->cbPagato->isChecked());
    EXPECT_TRUE(editor->cbAllarme->isChecked());
    // The list starts at priority 1, so priority 3 is at index 2.
    EXPECT_EQ(editor->cbPriority->currentIndex(), 2);
    EXPECT_EQ(editor->dateStart->date(), QDate(2024, 2, 27));
    // Worked out again from the start and the duration: 27 February plus 5 - 1 days.
    EXPECT_EQ(editor->dateEnd->date(), QDate(2024, 3, 2));  // over the leap day
    EXPECT_EQ(editor->datePagamento->date(), QDate(2024, 3, 20));

    const int first = LastId();
    editor->butAddClick();
    EXPECT_GT(LastId(), first);
    const std::string a = Sqlite(Db(), std::string(kRow) + " WHERE ID = " + std::to_string(first) + ";");
    // Equal rows mean that nothing is lost or altered on the way from the table through the
    // controls and back.
    EXPECT_EQ(Sqlite(Db(), std::string(kRow) + " WHERE ID = " + std::to_string(LastId()) + ";"), a);

    // Modify rewrites the selected job only.
    editor->editOperatore->setText("Eva");
    // Adding did not move the selection, so this still changes the first job; ordered by ID, the
    // copy keeps "Ugo".
    editor->butModifyClick();
    EXPECT_EQ(Sqlite(Db(), "SELECT Lavoratore FROM tblPlanning ORDER BY ID;"), "Eva\nUgo");

    // A listed colour selects its entry; an unknown currency the first item.
    ASSERT_EQ(Sqlite(Db(), "UPDATE tblPlanning SET Valuta = 'CHF', Colore = '0000FF' WHERE ID = " +
                               std::to_string(first) + ";"),
              "");
    // The row was changed behind the window's back, so it has to be read again before the controls
    // can show it.
    ASSERT_EQ(m->PlanningReloadSelected(), 1);
    EXPECT_EQ(editor->cbValuta->currentIndex(), 0);
    EXPECT_EQ(editor->cbColore->currentText(), "Red");
}

TEST_F(PlanningEditorTest, AStoredDateThatIsNoDateStopsTheLoad) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    ASSERT_EQ(m->PlanningAddJob("Mural", "Ugo", {2024, 3, 1}, {2024, 3, 2}, 0, {2024, 3, 20}, 1, "USD", 0, 0, 6, ""), 1);
    ASSERT_EQ(Sqlite(Db(), "UPDATE tblPlanning SET Pagamento_MM = 13;"), "");
    // A date that the stored row does not contain, so it can be recognised later as untouched.
    editor->datePagamento->setDate(QDate(2030, 1, 1));
    m->planningData.selectedId = LastId();
    // The message names the date, in the language in force.
    for (const char* text : {"The stored date is not a valid date: 2024-13-20", "La data memorizzata non è una data valida: 2024-13-20"}) {
        // The expected text picks the language: the Italian one begins with L.
        if (text[0] == 'L') m->mnuLinguaItalianoClick();
        else m->mnuLinguaIngleseClick();
        std::string what;
        try {
            m->PlanningReloadSelected();
        } catch (const PlanningError& e) {
            // Stays empty if nothing is thrown, and the comparison then fails.
            what = e.what();
        }
        EXPECT_EQ(what, text);
    }
    // The load fills the controls in order and stops at the bad date. The kind of job and the
    // start date are already the stored ones, while the payment date keeps its old value.
    EXPECT_EQ(editor->editTipoLavoro->text(), "Mural");
    EXPECT_EQ(editor->dateStart->date(), QDate(2024, 3, 1));
    EXPECT_EQ(editor->datePagamento->date(), QDate(2030, 1, 1));
}

TEST_F(PlanningEditorTest, TheCustomColourEntryAsksForItsColour) {
    // One answer for each time the dialog opens: a chosen colour first, then none, which stands
    // for a cancelled dialog.
    dialogs.colours = {std::optional<uint32_t>(0x204060), std::nullopt};
    // The custom entry is the last in the list.
    const int custom = editor->cbColore->count() - 1;
    editor->cbColore->setCurrentIndex(custom);
    // Setting the index in code does not send Qt's activated signal, which reports a user's pick,
    // so the handler is called by hand.
    editor->cbColoreChange();
    EXPECT_EQ(editor->SelectedColour(), 0x204060u);
    editor->cbColore->setCurrentIndex(3);
    // Running the handler on a listed entry makes that entry the one to return to when the next
    // dialog is cancelled.
    editor->cbColoreChange();
    editor->cbColore->setCurrentIndex(custom);
    editor->cbColoreChange();  // cancelled: back to the colour shown before
    EXPECT_EQ(editor->cbColore->currentIndex(), 3);
    EXPECT_EQ(editor->SelectedColour(), 0x008080u);
}

}  // namespace
}  // namespace apptest
