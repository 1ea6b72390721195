// Main window: what the planner's windows read of it through MainHost.
#include "app/window/MainWindow.h"

int TfrmMain::PlanningSelectedId() const { return planningData.selectedId; }
