// Tool options panel: the parts of later sections that the tool switch and the
// layer selection already use, as stand-ins until those sections come.
#include <QToolButton>

#include "app/FrameRight.h"
#include "app/MainWindow.h"

void TframeRight::BuildLaterSectionParts() {
    toolbarModify = new QWidget(this);
    toolbarModify->hide();
    shapeRetiniColor = new QWidget(this);
    shapeRetiniColor->setAutoFillBackground(true);
    shapeRetiniColor->hide();
    for (QToolButton** b : {&toolbutLockAlpha, &toolbutDisegnaAlpha}) {
        *b = new QToolButton(this);
        (*b)->setCheckable(true);
        (*b)->hide();
    }
}

namespace {
void Record(TframeRight& panel, const char* name) {
    panel.layerReads.emplace_back(name, frmMain ? frmMain->GetTool() : -1);
}
}  // namespace

void TframeRight::ReadTextLayer() { Record(*this, "ReadTextLayer"); }
void TframeRight::ReadBalloonLayer() { Record(*this, "ReadBalloonLayer"); }
void TframeRight::ReadGradientLayer() { Record(*this, "ReadGradientLayer"); }
void TframeRight::ReadShapeLayer() { Record(*this, "ReadShapeLayer"); }
