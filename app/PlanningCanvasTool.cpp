// Main window: the planner's canvas tool 912. A double click selects the cell
// under the pointer and asks for the job's reload; a move shows the hand over a cell.
#include <QCursor>

#include "app/MainWindow.h"

void TfrmMain::PlannerDblClick(QObject* sender) {
    auto* control = qobject_cast<QWidget*>(sender);
    if (!control) control = imgMain;
    const QPoint at = control->mapFromGlobal(QCursor::pos());
    PlanningSelectJob(PlanningHitTest(at.x(), at.y()));
    SetTool(ToolPlannerJobReload);
    PaintView();
}

void TfrmMain::PlannerMouseMove(QObject* sender, TShiftState, int x, int y) {
    auto* control = qobject_cast<QWidget*>(sender);
    SetCanvasCursor(control ? control : imgMain, PlanningHitTest(x, y) != -1 ? crHandPoint : crDefault);
}
