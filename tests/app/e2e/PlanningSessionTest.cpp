// MireloArt with the planner database of its folder: jobs added through the main
// window are in the file as the sqlite3 tool reads it; a run without the file
// shows nothing and makes no file.
#include <filesystem>
#include <string>

#include "tests/app/support/PlanningTestSupport.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

using PlanningSession = Session;

using plantest::Sqlite;

TEST_F(PlanningSession, AddsJobsToTheFoldersDatabaseAndRunsWithoutOne) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    const fs::path db = folder / "planning/artplanning.db";
    ASSERT_TRUE(fs::exists(db));
    FinishStartUp();
    TfrmMain& m = Main();
    ASSERT_TRUE(m.PlanningConnected());
    EXPECT_EQ(m.PlanningIsFirstRun(), 1);  // as delivered
    ASSERT_EQ(m.PlanningAddJob("Wedding album", "Anna", {2024, 2, 28}, {2024, 3, 1}, 0x000080, {2024, 3, 20}, 12.5,
                               "EURO", 0, 1, 8, "Prints on matte paper"),
              1);
    ASSERT_EQ(m.PlanningAddJob("Poster 'XL'", "Marco", {2024, 3, 5}, {2024, 3, 5}, 0xFF00000F, {2024, 3, 5}, 80,
                               "USD", 1, 0, 6, ""),
              1);
    m.PlanningSetFirstRun(0);
    EXPECT_TRUE(dialogs.messages.empty());

    EXPECT_EQ(Sqlite(db, "SELECT ID, TipoLavoro, Lavoratore, Inizio, Fine, Durata, Colore, Somma, Valuta, Allarme, "
                         "Priorita FROM tblPlanning ORDER BY ID;"),
              "1|Wedding album|Anna|1729884|1729886|3|000080|1250|EURO|1|8\n"
              "2|Poster 'XL'|Marco|1729890|1729890|1|ff00000f|8000|USD|0|6");
    EXPECT_EQ(Sqlite(db, "SELECT bFirst FROM tblVersion;"), "1");

    // The next run finds the jobs; the first run is done.
    Restart();
    EXPECT_EQ(Main().PlanningIsFirstRun(), 0);
    ASSERT_EQ(Main().PlanningQueryRange(1, 3, 2024, 10), 1);
    EXPECT_EQ(Main().planningData.count, 2);
    EXPECT_EQ(Main().planningData.items[0].worker, "Anna");

    // A run with the file removed: no message, no file, nothing stored.
    fs::remove(db);
    Restart();
    FinishStartUp();
    EXPECT_FALSE(Main().PlanningConnected());
    EXPECT_EQ(Main().PlanningAddJob("k", "w", {2024, 3, 10}, {2024, 3, 9}, 0, {2024, 3, 10}, 0, "EURO", 0, 0, 6, ""),
              0);
    EXPECT_EQ(Main().PlanningQueryRange(1, 3, 2024, 10), 0);
    EXPECT_TRUE(dialogs.messages.empty());
    Restart();
    EXPECT_FALSE(fs::exists(db));
    EXPECT_TRUE(testsupport::ListFiles(folder / "planning").empty());
}

}  // namespace
}  // namespace e2e
