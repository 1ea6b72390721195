// Main window: layer selection and the layer menu's commands on the current layer.
#include <QAction>
#include <QPalette>
#include <QToolButton>

#include "app/panels/FiltriOption.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "app/window/MainWindow.h"
#include "controls/Mytrackbarmac.h"

// Makes another layer current and runs the menu commands that act on the current one. Selection
// goes through the engine first; the options, the tool, the menu marks and the layer panel are
// then set from the new layer. The commands send a code to the engine and repaint the view
// afterwards, so the screen shows the result.
void TfrmMain::SelectLayer(s_MireloLayer* layer) {
    // Selecting the layer that is already current stops here, so the active tool is kept.
    if (!engine_ || !layer || layer == engine_->GetCurrentLayer() || !engine_->GetLayers()) return;
    bool listed = false;
    // The pointer is only compared, not read, until it is found in the engine's list, so one to a
    // layer no longer listed is dropped here.
    for (const s_MireloLayer* l : *engine_->GetLayers()) listed = listed || l == layer;
    if (!listed) return;
    SetTool(ToolNone);
    engine_->SelectLayer(layer);
    frameRightMain->colorpickerMainColorChange(nullptr);
    TframeRight& options = *frameRightMain;
    // The whole value is compared here, but 0x100 is a flag tested further down. A kind of 0x101
    // matches no case, gets ToolPanLayer from the default, and then ToolTransform replaces it.
    switch (layer->kind) {
        case 1:
        case 3: break;
        case 2:
            // The colour comes back blue first: bytes 10, 20, 30 give QColor(30, 20, 10). On null
            // the swatch keeps its old colour.
            if (const auto* c = static_cast<const uint8_t*>(Send(0x35005, "commandGetColorRetini"))) {
                QPalette palette = options.shapeRetiniColor->palette();
                palette.setColor(QPalette::Window, QColor(c[2], c[1], c[0]));
                options.shapeRetiniColor->setPalette(palette);
                options.shapeRetiniColor->update();
            }
            options.toolbutLockAlpha->setChecked(false);
            options.toolbutDisegnaAlpha->setChecked(false);
            break;
        case 4: SetTool(ToolGoldenFrame); break;
        case 5: SetTool(ToolVanishMove); break;
        case 6:
            options.ReadBalloonLayer();
            SetTool(ToolBalloonFrame);
            break;
        case 7:
            options.ReadTextLayer();
            SetTool(ToolTextFrame);
            break;
        case 9:
            options.ReadGradientLayer();
            SetTool(ToolGradientLine);
            break;
        case 10:
            options.ReadShapeLayer();
            SetTool(ToolShapeFrame);
            break;
        default: SetTool(ToolPanLayer); break;
    }
    if (frameRightMain->toolbutLayer->isChecked()) {
        frameRightMain->toolbutModifySizeClick(nullptr);
        frameRightMain->toolbutModifyCanvasSizeClick(nullptr);
    }
    mnuLayer_TransformSuspend->setChecked(false);
    frameLeftMain->popmnuLayer_TransformSuspend->setChecked(false);
    if (layer->kind & 0x100) {
        SetTool(ToolTransform);
        mnuLayer_TransformSuspend->setChecked(true);
        frameLeftMain->popmnuLayer_TransformSuspend->setChecked(true);
    }
    if (frmFiltriOption && frmFiltriOption->isVisible()) frmFiltriOption->ReloadOptions();
    TframeLeft& panel = *frameLeftMain;
    panel.tbOpacity->SetDProperty(TMyTrackBarMac::idPosition, layer->opacity);
    panel.SelectCompositeMode(panel.cbComposite, layer->blendMode);
    // toolId is read after the last SetTool above, so the icons match the tool the layer ended up
    // with.
    panel.DrawUtilityIcons(panel.imgUtility, toolId == 500, layer->locked);
    RefreshLayersPanel(0, 0, 1, 1);
    PaintView();
}

// Acts only in view mode 1. A document may still be absent on return, so callers must check.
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

// Unlike duplicate and delete, the command goes out before the tool changes.
void TfrmMain::mnuLayer_RasterClick() {
    Send(0x1300, "commandLayerRaster");
    SetTool(1);
    PaintView();
    RefreshLayersPanel(0, 0, 1, 1);
}

void TfrmMain::mnuLayer_TransformSuspendClick() {
    if (const s_MireloLayer* current = engine_ ? engine_->GetCurrentLayer() : nullptr) {
        // Read before sending, because the command may change the flag on this same layer. With
        // suspended at 1, restore is sent and both marks are cleared.
        const bool suspended = current->suspended == 1;
        if (suspended) {
            Send(0x1513, "commandLayerTransformRestore");
        } else {
            Send(0x1512, "commandLayerTransformSuspend");
            SetTool(1);
        }
        // A click flips only the clicked action, so both are set by value. setChecked does not
        // emit triggered, so this handler is not run again.
        mnuLayer_TransformSuspend->setChecked(!suspended);
        frameLeftMain->popmnuLayer_TransformSuspend->setChecked(!suspended);
    } else {
        // Nothing is suspended: a click toggled the marks on its own.
        mnuLayer_TransformSuspend->setChecked(false);
        frameLeftMain->popmnuLayer_TransformSuspend->setChecked(false);
    }
    PaintView();
    RefreshLayersPanel(0, 0, 1, 1);
}

void TfrmMain::mnuLayer_TransformResetClick() {
    const s_MireloLayer* current = engine_ ? engine_->GetCurrentLayer() : nullptr;
    // Only a layer with the 0x100 flag has a transformation to reset: 0x101 passes, 7 returns.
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

// The tool is dropped before the merge, while the layers are still separate.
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
