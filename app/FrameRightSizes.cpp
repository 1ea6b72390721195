// The canvas-size fields of the modify section: the size of the target (the
// current layer in layer mode, else the project) in the project's unit.
#include <cstdio>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "app/FrameRight.h"
#include "app/MainWindow.h"
#include "engine/MireloZUV.h"

// gbModify must exist before this runs, because it becomes the parent that shows, hides and
// deletes the fields. The two rows are 24 pixels apart and 20 high, so the second ends at 28 + 20
// = 48, inside the box height of 52.
void TframeRight::BuildSizeFields() {
    gbSize = new QGroupBox(gbModify);
    gbSize->setObjectName("gbSize");
    gbSize->setFlat(true);
    gbSize->setGeometry(4, 4, 308, 52);
    lblModifySize_X = new QLabel(gbSize);
    lblModifySize_X->setObjectName("lblModifySize_X");
    lblModifySize_X->setGeometry(6, 4, 200, 20);
    lblModifySize_Y = new QLabel(gbSize);
    lblModifySize_Y->setObjectName("lblModifySize_Y");
    lblModifySize_Y->setGeometry(6, 28, 200, 20);
    editModifySize_X = new QLineEdit(gbSize);
    editModifySize_X->setObjectName("editModifySize_X");
    editModifySize_X->setGeometry(214, 4, 86, 20);
    editModifySize_Y = new QLineEdit(gbSize);
    editModifySize_Y->setObjectName("editModifySize_Y");
    editModifySize_Y->setGeometry(214, 28, 86, 20);
}

void TframeRight::UpdateSizeUnits() {
    // Read once, so that the tool mode, the width and the height all refer to the same target.
    const bool layerMode = toolbutLayer && toolbutLayer->isChecked();
    SetToolMode(layerMode ? 7 : 2);
    if (!g_Engine || !g_Engine->HasDocument()) return;  // no sizes without a project
    const int w = layerMode ? g_Engine->GetLayerWidth() : g_Engine->GetPrjWidth();
    const int h = layerMode ? g_Engine->GetLayerHeight() : g_Engine->GetPrjHeight();
    const int unit = g_Engine->GetUnit();
    // Stays null for a unit outside 0 ... 3 or before the main window exists; the label then shows
    // the number without a unit name.
    const char* unitName = frmMain && unit >= 0 && unit < 4 ? frmMain->unitNames[static_cast<size_t>(unit)] : nullptr;
    const auto fill = [&](QLabel* label, QLineEdit* edit, const std::string& prefix, int pixels) {
        const double value = g_Engine->ConvertUnit(pixels, 3, static_cast<uint8_t>(unit));
        char number[64];
        // The width of 6 pads short numbers: 12.5 becomes " 12.50", and the edit field receives
        // that leading space too. The buffer size caps the output, so a huge value is cut instead
        // of overrunning.
        std::snprintf(number, sizeof number, "%6.2f", value);
        label->setText(QString::fromStdString(prefix + " ( " + number + " " + (unitName ? unitName : "") + " ) "));
        edit->setText(QString::fromLatin1(number));
    };
    fill(lblModifySize_X, editModifySize_X, modifyWidthPrefix, w);
    fill(lblModifySize_Y, editModifySize_Y, modifyHeightPrefix, h);
}
