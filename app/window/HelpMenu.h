#pragma once
// The options menu, the help menu "?" and the hidden update items of the main
// window; their handlers are TfrmMain's (HelpMenu.cpp).
#include <string>

class QMenu;
class QMenuBar;
class TfrmMain;

// The options dialog, the two guide items and the unit submenu (cm checked).
void BuildOptionsMenu(TfrmMain& main, QMenu* options);
// The help items after those already in `help`, and the hidden top-level items.
void BuildHelpMenu(TfrmMain& main, QMenu* help, QMenuBar* bar);

// The update manual page under the service host `site`: empty without a host.
std::string UpdateManualAddress(const std::string& site, bool italian);
