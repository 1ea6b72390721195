// The main window's planner members: the connection FormCreate opens, the end
// date message, and the errors a handler shows.
#include <fstream>

#include "platform/TestDoubles.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/PlanningTestSupport.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

// A clock whose tick runs a second ahead at each look, so the splash wait ends at once.
class RunningClock : public platform::ClockHook {
public:
    int64_t seconds = 1710504000;  // 15 March 2024, 12:00 UTC
    int64_t Seconds() const override { return seconds; }
    // Advances at every call, giving 1000, 2000 and so on, so a loop that waits for time to pass
    // ends without real waiting. Seconds stays put until a test changes it.
    uint32_t TickMs() const override { return tick_ += 1000; }

private:
    // Mutable because the hook's TickMs is const and still has to advance it.
    mutable uint32_t tick_ = 0;
};

// Tests make their own window instead of getting one from the fixture, because MakeMain opens
// whatever database is in the folder at that moment: a good copy, one without its tables, or none.
class PlanningCommandsTest : public AppTest {
protected:
    fs::path DatabasePath() const { return folder / "planning/artplanning.db"; }
};

TEST_F(PlanningCommandsTest, FormCreateOpensTheFoldersDatabase) {
    plantest::CopyBuiltDatabase(DatabasePath());
    auto m = MakeMain();
    ASSERT_TRUE(m->PlanningConnected());
    EXPECT_EQ(m->PlanningIsFirstRun(), 1);
    ASSERT_EQ(m->PlanningAddJob("Kind", "Eva", {2024, 3, 1}, {2024, 3, 4}, 0x00FF00, {2024, 3, 10}, 50.25, "YEN", 0,
                                1, 4, "notes"),
              1);
    // The start is passed as day, month, year, while the dates of a job run year first. The jobs
    // found are left in planningData.
    ASSERT_EQ(m->PlanningQueryRange(1, 3, 2024, 6), 1);
    ASSERT_EQ(m->planningData.count, 1);
    EXPECT_EQ(m->planningData.items[0].worker, "Eva");
    EXPECT_EQ(m->planningData.items[0].colour, 0x00FF00u);
    EXPECT_EQ(m->planningData.items[0].alarm, 1);

    // The selected job reloads into the editor's values; none selected reads nothing.
    EXPECT_EQ(m->PlanningReloadSelected(), 0);
    // A job is selected by its database id, not by its place in the list.
    m->planningData.selectedId = m->planningData.items[0].id;
    ASSERT_EQ(m->PlanningReloadSelected(), 1);
    EXPECT_EQ(m->planningJob.kind, "Kind");
    EXPECT_EQ(m->planningJob.currency, "YEN");
    // Amounts are kept in hundredths, so 50.25 comes back as 5025; the tolerance allows for
    // floating-point rounding.
    EXPECT_NEAR(m->planningJob.amount, 5025, 1e-6);
    // Both ends count: 1 to 4 March is four days.
    EXPECT_EQ(m->planningJob.days, 4);

    ASSERT_EQ(m->PlanningModifyJob(m->planningData.selectedId, "Kind", "Ugo", {2024, 3, 1}, {2024, 3, 1}, 0, {2024, 3, 1},
                                   0, "EURO", 1, 0, 6, ""),
              1);
    // Reads the row again, so the new worker is seen as it was stored.
    ASSERT_EQ(m->PlanningReloadSelected(), 1);
    EXPECT_EQ(m->planningJob.worker, "Ugo");
    ASSERT_EQ(m->PlanningDeleteJob(m->planningData.selectedId), 1);
    EXPECT_EQ(m->PlanningQueryRange(1, 3, 2024, 6), 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PlanningCommandsTest, AnEndBeforeTheStartShows13900) {
    plantest::CopyBuiltDatabase(DatabasePath());
    auto m = MakeMain();
    m->mnuLinguaIngleseClick();
    const std::string text = g_Engine->GetLanguage()->GetString(13900);
    ASSERT_NE(text.find("end date"), std::string::npos) << text;
    EXPECT_EQ(m->PlanningAddJob("k", "w", {2024, 3, 10}, {2024, 3, 9}, 0, {2024, 3, 10}, 0, "EURO", 0, 0, 6, ""), 0);
    // An end on the start day is accepted and makes a job of one day.
    ASSERT_EQ(m->PlanningAddJob("k", "w", {2024, 3, 10}, {2024, 3, 10}, 0, {2024, 3, 10}, 0, "EURO", 0, 0, 6, ""), 1);
    // The day number is the same and just the month is earlier, so a comparison of days alone
    // would let it through. Id 1 is the job added above.
    EXPECT_EQ(m->PlanningModifyJob(1, "k", "w", {2024, 3, 10}, {2024, 2, 10}, 0, {2024, 3, 10}, 0, "EURO", 0, 0, 6, ""),
              0);
    // An id of -1 returns before the dates are looked at.
    EXPECT_EQ(m->PlanningModifyJob(-1, "k", "w", {2024, 3, 10}, {2024, 2, 10}, 0, {2024, 3, 10}, 0, "EURO", 0, 0, 6, ""),
              0);
    // Three calls were refused for their dates or id but only two messages came, since the one
    // with id -1 is silent.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, text);
    EXPECT_EQ(dialogs.messages[0].caption, "AddPlanning");
    EXPECT_EQ(dialogs.messages[1].text, text);
    EXPECT_EQ(dialogs.messages[1].caption, "ModifyPlanning");
    // One row of one day remains: the refused add stored nothing and the refused change left the
    // job as it was.
    EXPECT_EQ(plantest::Sqlite(DatabasePath(), "SELECT count(*), min(Durata) FROM tblPlanning;"), "1|1");
}

TEST_F(PlanningCommandsTest, WithoutTheFileNothingIsShownOrMade) {
    auto m = MakeMain();
    EXPECT_FALSE(m->PlanningConnected());
    // The end lies before the start, yet no message follows: a missing connection ends the call
    // before the dates are compared.
    EXPECT_EQ(m->PlanningAddJob("k", "w", {2024, 3, 10}, {2024, 3, 9}, 0, {2024, 3, 10}, 0, "EURO", 0, 0, 6, ""), 0);
    EXPECT_EQ(m->PlanningModifyJob(1, "k", "w", {2024, 3, 1}, {2024, 3, 9}, 0, {2024, 3, 1}, 0, "EURO", 0, 0, 6, ""), 0);
    EXPECT_EQ(m->PlanningDeleteJob(1), 0);
    EXPECT_EQ(m->PlanningQueryRange(1, 1, 2024, 30), 0);
    EXPECT_EQ(m->PlanningReadJob(1), 0);
    EXPECT_EQ(m->PlanningIsFirstRun(), 0);
    m->PlanningSetFirstRun(0);
    std::vector<s_PlanningAlarm> rows;
    EXPECT_EQ(m->PlanningQueryAlarms(rows), 0);
    EXPECT_TRUE(dialogs.messages.empty());
    // SQLite by default creates a missing file when it opens one, so this shows that the window
    // does not.
    EXPECT_TRUE(testsupport::ListFiles(folder / "planning").empty());
}

TEST_F(PlanningCommandsTest, AlarmsAreFoundAroundTheClocksToday) {
    plantest::CopyBuiltDatabase(DatabasePath());
    RunningClock clock;
    // Declared after the clock and before the window, so the window goes first, then the hook,
    // then the clock it points to.
    platform::fakes::ScopedClock use(&clock);
    auto m = MakeMain();
    // Payments on 22 March 2024 (a week after the clock's day) and on 23 March.
    ASSERT_EQ(m->PlanningAddJob("due", "w", {2024, 3, 1}, {2024, 3, 2}, 0, {2024, 3, 22}, 5, "EURO", 0, 1, 6, ""), 1);
    ASSERT_EQ(m->PlanningAddJob("later", "w", {2024, 3, 1}, {2024, 3, 2}, 0, {2024, 3, 23}, 5, "EURO", 0, 1, 6, ""), 1);
    std::vector<s_PlanningAlarm> rows;
    ASSERT_EQ(m->PlanningQueryAlarms(rows), 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, "due");
    clock.seconds += 86400;
    // A day later the range reaches 23 March and still holds the 22nd. Two rows and not three show
    // that the list is refilled, not added to.
    ASSERT_EQ(m->PlanningQueryAlarms(rows), 1);
    EXPECT_EQ(rows.size(), 2u);
}

// A database without its tables: the start-up step shows SQLite's text in a box
// and the handler goes on to its end; nothing escapes into the event loop.
TEST_F(PlanningCommandsTest, TheStartUpStepShowsAFailingStatement) {
    // The file exists and opens, so the window counts as connected and the failure comes with the
    // first statement.
    ASSERT_EQ(plantest::Sqlite(DatabasePath(), "CREATE TABLE other (a);"), "");
    RunningClock clock;
    platform::fakes::ScopedClock use(&clock);
    auto m = MakeMain();
    ASSERT_TRUE(m->PlanningConnected());
    EXPECT_NO_THROW(m->timerMainTimerTimer());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "no such table: tblVersion");
    EXPECT_EQ(dialogs.messages[0].caption, "Mirelo Art");
    // Called directly, the query throws to its caller; catching the error and showing it is the
    // handler's part.
    EXPECT_THROW(m->PlanningQueryRange(1, 1, 2024, 3), PlanningError);
}

}  // namespace
}  // namespace apptest
