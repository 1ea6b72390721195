#pragma once
// The planner tests' database: a copy of the file the build makes, and the
// sqlite3 tool to read what was written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/planner/data/PlanningDatabase.h"
#include "tests/support/OutsideTools.h"

namespace plantest {

inline std::filesystem::path BuiltDatabase() {
    return std::filesystem::path(MIRELO_PROGRAM_DIR) / "planning" / "artplanning.db";
}

// Copies the built database to `to` (a path made by the test).
inline void CopyBuiltDatabase(const std::filesystem::path& to) {
    std::filesystem::copy_file(BuiltDatabase(), to, std::filesystem::copy_options::overwrite_existing);
}

// What the sqlite3 tool prints for the statements, run on the file (both made by the test).
inline std::string Sqlite(const std::filesystem::path& db, const std::string& sql) {
    const std::filesystem::path script = db.parent_path() / "query.sql";
    std::ofstream(script, std::ios::binary) << sql << "\n";
    int status = 0;
    std::string out =
        testsupport::RunCommand("sqlite3 -batch '" + db.string() + "' < '" + script.string() + "' 2>&1", &status);
    std::filesystem::remove(script);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return status == 0 ? out : "sqlite3 failed: " + out;
}

inline s_PlanningJob Job(const std::string& worker, s_PlanningDate start, s_PlanningDate end, int priority = 6) {
    s_PlanningJob j;
    j.kind = "Portrait";
    j.worker = worker;
    j.start = start;
    j.end = end;
    j.payment = end;
    j.colour = 0x0000FF;
    j.amount = 10;
    j.currency = "EURO";
    j.priority = priority;
    return j;
}

}  // namespace plantest
