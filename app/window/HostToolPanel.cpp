// Main window: what the tool options panel reaches of it.
#include "app/window/MainWindow.h"

s_Rect6& TfrmMain::CutRect() { return cutRect; }

void TfrmMain::ResetCloneFixedStart() { cloneFixedStart = {-1, -1}; }

const char* TfrmMain::UnitName(int unit) const {
    return unit >= 0 && unit < static_cast<int>(unitNames.size()) ? unitNames[static_cast<size_t>(unit)] : nullptr;
}

TfrmFiltriOption* TfrmMain::FilterPalette() const { return frmFiltriOption; }
