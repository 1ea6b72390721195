#pragma once
// The catalogue texts of every window: one table of (window, component,
// kind, id) rows that TfrmMain::ApplyLanguage walks. Components are found by
// their object names; a row whose window or component does not exist is
// skipped, so a window gets its texts once its components carry the names.
#include <string>
#include <vector>

#include <QString>

#include "app/common/CatalogueText.h"

class CLanguage;
class QObject;
class TfrmMain;

enum class CaptionKind {
    Caption,    // menu item, control text, group or tab title; for the window itself its title
    Hint,       // tooltip
    Label,      // the Label property of a slider
    Items,      // list entries: combo items, memo lines, grid header cells
    FirstItem,  // the text of a combo box's first item
};

struct CaptionRow {
    std::string window;
    std::string component;
    CaptionKind kind = CaptionKind::Caption;
    int id = 0;
    std::vector<int> items;  // Items: the ids of the entries, in order
    bool keepSelection = false;  // Items of a combo box: the selected index is selected again
};

// The whole table, in the order ApplyLanguage sets it.
const std::vector<CaptionRow>& CaptionTable();

// The window of a row by its name (the main window, its frames, or a top-level
// form with that object name), or null.
QObject* FindCaptionWindow(TfrmMain& main, const std::string& window);
// The component of a row inside its window (the window itself when the names
// match), or null. Other forms below the window are not searched; menus are.
QObject* FindCaptionComponent(QObject* window, const std::string& component);

// Sets the texts of every row whose component exists.
void ApplyCaptionTable(TfrmMain& main, const CLanguage& language);
// The object name the main window's menu item with a caption id takes, or null.
const char* MainMenuName(int id);
