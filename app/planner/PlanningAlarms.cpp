// Main window: the planner's start-up step, the alarm list and the planner button.
#include <QDate>
#include <QLocale>

#include "app/window/MainWindow.h"
#include "app/dialogs/Options.h"
#include "app/planner/Planning.h"
#include "app/panels/PanelBrowser.h"

int TfrmMain::PlanningCheckAlarms(QTableWidget* grid) {
    std::vector<s_PlanningAlarm> rows;
    PlanningQueryAlarms(rows);
    if (!grid) return rows.empty() ? 0 : 1;
    if (grid->columnCount() < 4) grid->setColumnCount(4);
    const auto fill = [grid](int row, const QString (&texts)[4]) {
        for (int c = 0; c < 4; ++c) grid->setItem(row, c, new QTableWidgetItem(texts[c]));
    };
    if (rows.empty()) {
        grid->setRowCount(1);
        fill(0, {QString(), QString(), QString(), QString()});
        return 0;
    }
    const int today = ::PlanningDateSerial(PlanningToday());
    const QLocale locale;
    grid->setRowCount(static_cast<int>(rows.size()));
    for (size_t k = 0; k < rows.size(); ++k) {
        const s_PlanningAlarm& a = rows[k];
        const int days = today - ::PlanningDateSerial(a.day, a.month, a.year);
        fill(static_cast<int>(k), {locale.toString(QDate(a.year, a.month, a.day), QLocale::ShortFormat),
                                   QString::number(days), QString::fromStdString(a.worker),
                                   QString::fromStdString(a.kind)});
    }
    return 1;
}

bool TfrmMain::PlanningLoginPassed() {
    PlanningLoadPrivacy();
    if (PlanningLoginRequired(0) == 0) return true;
    return frmPlanningPass && frmPlanningPass->ShowModal() == mrOk;
}

bool TfrmMain::PlanningEntryAllowed() {
    bool allowed = false;
    try {
        allowed = PlanningLoginPassed();
    } catch (const PlanningError& e) {
        PlanningShowError(e);
    }
    if (!allowed && viewMode >= 0 && static_cast<size_t>(viewMode) < toolbarMain->buttons.size())
        toolbarMain->buttons[static_cast<size_t>(viewMode)]->setChecked(true);
    return allowed;
}

bool TfrmMain::toolbutPlanningMouseDown() {
    if (viewMode == 4) return false;
    try {
        PlanningLoadPrivacy();
        if (PlanningLoginRequired(0) == 0) return false;  // the button's click switches the view
        // The modal dialog takes the press; on OK the view opens as the click would open it.
        if (frmPlanningPass && frmPlanningPass->ShowModal() == mrOk) toolbutClick(4);
    } catch (const PlanningError& e) {
        PlanningShowError(e);
    }
    return true;
}

void TfrmMain::PlanningStartUpStep() {
    if (PlanningIsFirstRun() == 1) {
        if (!frmOptions) return;
        // The dialog's OK stores the planner page's five texts when they were edited (with
        // the check of the repeated password); the first run is done even when it refused them.
        if (frmOptions->ShowModalOnPage(TfrmOptions::kPlanningPage) == mrOk) PlanningSetFirstRun(0);
        activateWindow();
        return;
    }
    if (!frmAllarm || PlanningCheckAlarms(frmAllarm->sgAllarm) != 1) return;
    // The list shows guarded planner data: a set login is asked first, and Cancel skips it.
    if (!PlanningLoginPassed()) return;
    frmAllarm->ShowModal();
}
