// Tool options panel: the read-backs of the gradient and shape layers, which
// keep no state in the panel; each is recorded with the tool current at the time.
#include "app/panels/FrameRight.h"
#include "app/window/MainWindow.h"

namespace {
void Record(TframeRight& panel, const char* name) {
    panel.layerReads.emplace_back(name, frmMain ? frmMain->GetTool() : -1);
}
}  // namespace

void TframeRight::ReadGradientLayer() { Record(*this, "ReadGradientLayer"); }
void TframeRight::ReadShapeLayer() { Record(*this, "ReadShapeLayer"); }
