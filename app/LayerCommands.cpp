// Main window: layer selection and the layer menu's commands on the current layer.
#include <QAction>
#include <QToolButton>

#include "app/FrameLeft.h"
#include "app/FrameRight.h"
#include "app/MainWindow.h"
#include "controls/Mytrackbarmac.h"

// Selecting the current layer again, or null, returns before the tool is touched. Otherwise tool 0
// is set while the old layer is still current, and the tool that fits the new layer is chosen only
// after the engine has switched.
void TfrmMain::SelectLayer(s_MireloLayer* layer) {
    if (!engine_ || !layer || layer == engine_->GetCurrentLayer()) return;
    SetTool(0);
    engine_->SelectLayer(layer);
    // A refused selection ends here with tool 0 in force and the panel not refreshed.
    if (engine_->GetCurrentLayer() != layer) return;  // not a layer of the list
    frameRightMain->colorpickerMainColorChange(nullptr);
    // Kinds 1 to 3 keep the tool 0 set above. The whole value is compared, so a kind carrying the
    // 0x100 bit matches no case: 0x104 is 260, not 4, and takes the default tool 500 until the
    // test further down replaces it with 712.
    switch (layer->kind) {
        case 1:
        case 2:
        case 3: break;
        case 4: SetTool(703); break;
        case 5: SetTool(701); break;
        case 6: SetTool(707); break;
        case 7: SetTool(704); break;
        case 9: SetTool(709); break;
        case 10: SetTool(710); break;
        default: SetTool(500); break;
    }
    if (frameRightMain->toolbutLayer->isChecked()) {
        frameRightMain->toolbutModifySizeClick(nullptr);
        frameRightMain->toolbutModifyCanvasSizeClick(nullptr);
    }
    // The marks still describe the previous layer, so both are cleared first and set again only
    // for a layer with the 0x100 bit. The main menu and the panel's popup menu show the same state
    // and must change together.
    mnuLayer_TransformSuspend->setChecked(false);
    frameLeftMain->popmnuLayer_TransformSuspend->setChecked(false);
    if (layer->kind & 0x100) {
        SetTool(712);
        mnuLayer_TransformSuspend->setChecked(true);
        frameLeftMain->popmnuLayer_TransformSuspend->setChecked(true);
    }
    TframeLeft& panel = *frameLeftMain;
    panel.tbOpacity->SetDProperty(TMyTrackBarMac::idPosition, layer->opacity);
    panel.SelectCompositeMode(panel.cbComposite, layer->blendMode);
    // toolId is read here, after the tool changes above, so the icons follow the tool chosen for
    // the new layer.
    panel.DrawUtilityIcons(panel.imgUtility, toolId == 500, layer->locked);
    RefreshLayersPanel(0, 0, 1, 1);
    PaintView();
}

void TfrmMain::EnsureProject() {
    // Asked once: a cancelled new-project dialog leaves the panel without a document.
    if (viewMode == 1 && !EngineHasDocument()) mnuNewClick();
}

void TfrmMain::mnuLayer_DuplicateClick() {
    SetTool(0);
    Send(0x1003, "commandLayerClone");
    PaintView();
    RefreshLayersPanel(0, 0, 1, 1);
}

void TfrmMain::mnuLayer_DeleteClick() {
    SetTool(0);
    Send(0x1004, "commandLayerDelete");
    PaintView();
    RefreshLayersPanel(0, 0, 1, 1);
}

// Unlike duplicate and delete, this sends the command while the present tool is still active and
// changes to tool 1 afterwards.
void TfrmMain::mnuLayer_RasterClick() {
    Send(0x1300, "commandLayerRaster");
    SetTool(1);
    PaintView();
    RefreshLayersPanel(0, 0, 1, 1);
}

// Toggles between suspending and restoring the transform. Without a current layer no command is
// sent and the marks stay as they are, but the view and the panel are still refreshed.
void TfrmMain::mnuLayer_TransformSuspendClick() {
    if (const s_MireloLayer* current = engine_ ? engine_->GetCurrentLayer() : nullptr) {
        // Copied before a command is sent, since the command may change the layer. The marks below
        // take the opposite of this old state: a layer that was not suspended ends up checked.
        const bool suspended = current->suspended == 1;
        if (suspended) {
            Send(0x1513, "commandLayerTransformRestore");
        } else {
            Send(0x1512, "commandLayerTransformSuspend");
            SetTool(1);
        }
        mnuLayer_TransformSuspend->setChecked(!suspended);
        frameLeftMain->popmnuLayer_TransformSuspend->setChecked(!suspended);
    }
    PaintView();
    RefreshLayersPanel(0, 0, 1, 1);
}

// A layer without the 0x100 bit has no transform to reset, so neither a command nor a repaint
// follows.
void TfrmMain::mnuLayer_TransformResetClick() {
    const s_MireloLayer* current = engine_ ? engine_->GetCurrentLayer() : nullptr;
    if (!current || !(current->kind & 0x100)) return;
    Send(0x1511, "commandLayerTransformReset");
    PaintView();
}

void TfrmMain::mnuLayer_LinkAllClick() {
    Send(0x1301, "commandLayerLinkAll");
    PaintView();
    RefreshLayersPanel(0, 0, 1, 1);
}

void TfrmMain::mnuLayer_LinkNoneClick() {
    Send(0x1302, "commandLayerUnlinkAll");
    PaintView();
    RefreshLayersPanel(0, 0, 1, 1);
}

void TfrmMain::mnuLayer_CollapseBottomClick() { SetTool(0); }

void TfrmMain::mnuLayer_CollapseVisibleClick() {
    SetTool(0);
    Send(0x1304, "commandLayerCollapseVisible");
    PaintView();
    RefreshLayersPanel(0, 0, 1, 1);
}

void TfrmMain::mnuLayer_CollapseAllClick() {
    SetTool(0);
    Send(0x1303, "commandLayerCollapseAll");
    PaintView();
    RefreshLayersPanel(0, 0, 1, 1);
}
