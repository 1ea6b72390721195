// Design side panel: the planner section's job buttons.
#include <QGroupBox>
#include <QPushButton>

#include "app/panels/FrameRightDesign.h"

// Creates the Modify and Delete buttons side by side in gbPlanning; both start disabled, and the
// object name of the Delete button is butCancel, not its caption.
void TframeRightDesign::BuildPlanningButtons() {
    const auto button = [this](const char* name, const char* text, int left) {
        auto* b = new QPushButton(text, gbPlanning);
        b->setObjectName(name);
        b->setGeometry(left, 560, 90, 25);
        b->setEnabled(false);
        return b;
    };
    butModify = button("butModify", "Modify", 108);
    butCancel = button("butCancel", "Delete", 206);
}
