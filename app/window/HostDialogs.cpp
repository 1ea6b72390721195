// What the main window gives the dialogs: templates opened as new projects and
// the planner login of the options page.
#include "app/planner/data/PlanningDatabase.h"
#include "app/planner/PlanningPass.h"
#include "app/window/MainWindow.h"

int TfrmMain::OpenTemplateProject(const char* path) {
    if (!LoadProjectFile(path, 1)) return 0;
    documentPath.clear();
    return 1;
}

int TfrmMain::OptionsPlanningLogin(std::string& user, std::string& question) {
    try {
        if (PlanningLoginRequired(1) != 1) return 0;  // no login set: a new one may be entered
        if (!frmPlanningPass || frmPlanningPass->ShowModal() != mrOk) return -1;
        PlanningLoadPrivacy();
        user = PlanningUser();
        question = PlanningQuestion();
        return 1;
    } catch (const PlanningError& e) {
        // A login that cannot be checked opens nothing.
        PlanningShowError(e);
        return -1;
    }
}

void TfrmMain::OptionsPlanningSetLogin(const std::string& user, const std::string& password,
                                       const std::string& repeated, const std::string& question,
                                       const std::string& answer) {
    try {
        PlanningSetPassword(user, password, repeated, question, answer);
    } catch (const PlanningError& e) {
        PlanningShowError(e);
    }
}
