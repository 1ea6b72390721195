// Main window: the planner's database operations.
#include "app/common/Dialogs.h"
#include "app/window/MainWindow.h"
#include "app/panels/FrameRightDesign.h"
#include "app/planner/PlanningEditor.h"
#include "platform/ProgramFolder.h"

namespace {

// The values are matched to the members of s_PlanningJob by position, so this order must follow
// the order of the struct.
s_PlanningJob MakeJob(const std::string& kind, const std::string& worker, const s_PlanningDate& start,
                      const s_PlanningDate& end, TColor colour, const s_PlanningDate& payment, double amount,
                      const std::string& currency, int paid, int alarm, int priority, const std::string& notes) {
    return {kind, worker, start, end, colour, payment, amount, currency, paid, alarm, priority, notes};
}

}  // namespace

// The path is resolved by ProgramPath, not against the current directory. The result is reduced to
// 1 for opened and 0 for failed.
int TfrmMain::PlanningOpenDatabase() {
    return planningDb_.Open(platform::ProgramPath("planning/artplanning.db").string()) ? 1 : 0;
}

int TfrmMain::PlanningAddJob(const std::string& kind, const std::string& worker, const s_PlanningDate& start,
                             const s_PlanningDate& end, TColor colour, const s_PlanningDate& payment, double amount,
                             const std::string& currency, int paid, int alarm, int priority,
                             const std::string& notes) {
    const int r = planningDb_.AddJob(
        MakeJob(kind, worker, start, end, colour, payment, amount, currency, paid, alarm, priority, notes));
    // An end before the start is the one refusal explained to the user here. Other results than
    // kWritten come back as a plain 0.
    if (r == CPlanningDatabase::kEndBeforeStart) ShowLanguageMessage(13900, "AddPlanning");
    return r == CPlanningDatabase::kWritten ? 1 : 0;
}

// Replaces the job stored under id, with the same message and the same 1 or 0 as PlanningAddJob;
// the second argument of the message names the operation.
int TfrmMain::PlanningModifyJob(int id, const std::string& kind, const std::string& worker,
                                const s_PlanningDate& start, const s_PlanningDate& end, TColor colour,
                                const s_PlanningDate& payment, double amount, const std::string& currency, int paid,
                                int alarm, int priority, const std::string& notes) {
    const int r = planningDb_.ModifyJob(
        id, MakeJob(kind, worker, start, end, colour, payment, amount, currency, paid, alarm, priority, notes));
    if (r == CPlanningDatabase::kEndBeforeStart) ShowLanguageMessage(13900, "ModifyPlanning");
    return r == CPlanningDatabase::kWritten ? 1 : 0;
}

int TfrmMain::PlanningDeleteJob(int id) { return planningDb_.DeleteJob(id) == CPlanningDatabase::kWritten ? 1 : 0; }

// The query works on planningData, the member whose selectedId PlanningReloadSelected reads.
int TfrmMain::PlanningQueryRange(int day, int month, int year, int days) {
    return planningDb_.QueryRange(day, month, year, days, planningData);
}

// The record goes into planningJob, which is what PlanningReloadSelected then gives to the editor.
int TfrmMain::PlanningReadJob(int id) { return planningDb_.ReadJob(id, planningJob); }

// Returns 0 without a selection, otherwise the result of the read. LoadJob may throw PlanningError
// for an impossible stored date, and that passes through to the caller.
int TfrmMain::PlanningReloadSelected() {
    if (planningData.selectedId == -1) return 0;  // a double click beside every cell
    const int found = PlanningReadJob(planningData.selectedId);
    // The fields are filled only from a record that was found. A right panel without a planner
    // editor is skipped, and the result is still 1.
    if (found == 1)
        if (TPlanningEditor* editor = TPlanningEditor::Of(frameRightMainDesign)) editor->LoadJob(planningJob);
    return found;
}

int TfrmMain::PlanningIsFirstRun() { return planningDb_.IsFirstRun(); }

void TfrmMain::PlanningSetFirstRun(int state) { planningDb_.SetFirstRun(state); }

// Alarms are judged against the current day given by PlanningToday.
int TfrmMain::PlanningQueryAlarms(std::vector<s_PlanningAlarm>& rows) {
    return planningDb_.QueryAlarms(PlanningToday(), rows);
}

void TfrmMain::PlanningShowError(const PlanningError& error) {
    Dialogs().Message(error.what(), "Mirelo Art", platform::MsgButtons::Ok);
}
