// Main window: the layer menu's items, the free-transform switch (Ctrl+T), the
// free-transform pop-up with its turns and the wheel that zooms the frame.
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include <locale.h>

#include <QAction>
#include <QMenu>
#include <QWheelEvent>

#include "app/common/Dialogs.h"
#include "app/panels/FrameLeft.h"
#include "app/window/MainWindow.h"

namespace {

// The relative and the absolute turn of the free-transform frame.
constexpr int kTurnBy = 0x150E, kTurnTo = 0x150F;
constexpr const char* kTurnByName = "commandLayerTransformAngle";
constexpr const char* kTurnToName = "commandLayerTransformAngleAbsolute";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The typed angle: leading blanks, an optional sign, digits with '.' as the
// decimal point and an optional exponent; the first other character ends the
// number, and a text that starts with no number reads 0. None when the number
// is too large for a float.
std::optional<float> ReadTypedAngle(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    for (; i < n && IsDigit(text[i]); ++i) ++digits;
    if (i < n && text[i] == '.')
        for (++i; i < n && IsDigit(text[i]); ++i) ++digits;
    if (digits == 0) return 0.0f;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    // Only the scanned characters reach strtod: it would also take hex, "inf" and "nan".
    const std::string number = text.substr(start, i - start);
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const double value = cLocale ? strtod_l(number.c_str(), nullptr, cLocale) : std::strtod(number.c_str(), nullptr);
    if (!(std::fabs(value) <= FLT_MAX)) return std::nullopt;
    return static_cast<float>(value);
}

// The any-angle box: the angle typed, or none when cancelled.
std::optional<float> AskAngle(QWidget* owner) {
    const std::optional<std::string> text = Dialogs().Input(owner, "Input Box", "Prompt", "0.0");
    if (!text) return std::nullopt;
    return ReadTypedAngle(*text);
}

}  // namespace

// ---- building ----------------------------------------------------------------------------

void TfrmMain::BuildLayerMenus(QMenu* layer) {
    const auto add = [this](QMenu* menu, int id, const char* text, void (TfrmMain::*handler)()) {
        return Caption(menu->addAction(tr(text), this, [this, handler] { (this->*handler)(); }), id);
    };
    add(layer, 200, "New layer", &TfrmMain::mnuLayerNewClick);
    add(layer, 201, "Insert an image as a layer...", &TfrmMain::mnuLayerInsertClick);
    QMenu* change = layer->addMenu(tr("Replace the picture"));
    Caption(change->menuAction(), 95);
    Caption(change->addAction(tr("Cut"), this, [this] { mnuChangeLayerClick(0); }), 96);
    Caption(change->addAction(tr("Adapt"), this, [this] { mnuChangeLayerClick(1); }), 97);
    Caption(change->addAction(tr("Centre"), this, [this] { mnuChangeLayerClick(2); }), 98);
    add(layer, 202, "Duplicate the layer", &TfrmMain::mnuLayer_DuplicateClick);
    add(layer, 203, "Delete the layer", &TfrmMain::mnuLayer_DeleteClick);
    layer->addSeparator();
    add(layer, 204, "Move the layer", &TfrmMain::mnuLayer_MoveClick);
    add(layer, 205, "Rasterise the layer", &TfrmMain::mnuLayer_RasterClick);
    // Both shown only while the current layer is transformed (RefreshLayersPanel).
    mnuLayer_TransformSuspend =
        add(layer, 212, "Suspend the transformation", &TfrmMain::mnuLayer_TransformSuspendClick);
    mnuLayer_TransformSuspend->setCheckable(true);
    mnuLayer_TransformSuspend->setVisible(false);
    mnuLayer_TransformReset = add(layer, 211, "Reset the transformation", &TfrmMain::mnuLayer_TransformResetClick);
    mnuLayer_TransformReset->setVisible(false);
    layer->addSeparator();
    add(layer, 207, "Link all layers", &TfrmMain::mnuLayer_LinkAllClick);
    add(layer, 206, "Unlink all layers", &TfrmMain::mnuLayer_LinkNoneClick);
    layer->addSeparator();
    // Hidden: no merge-down command exists for it.
    add(layer, 208, "Merge down", &TfrmMain::mnuLayer_CollapseBottomClick)->setVisible(false);
    add(layer, 209, "Merge the visible layers", &TfrmMain::mnuLayer_CollapseVisibleClick);
    add(layer, 210, "Collapse all", &TfrmMain::mnuLayer_CollapseAllClick);

    // The free-transform pop-up; a zero id is a separator.
    struct Item {
        int id;
        const char* text;
        void (TfrmMain::*handler)();
    };
    static constexpr Item kTransformItems[] = {
        {10650, "Flip vertically", &TfrmMain::popmenuTransform_FlipClick},
        {10651, "Mirror horizontally", &TfrmMain::popmenuTransform_MirrorClick},
        {0, nullptr, nullptr},
        {10652, "Rotate 90° left", &TfrmMain::popmenuTransform_Rotate90LeftClick},
        {10653, "Rotate 90° right", &TfrmMain::popmenuTransform_Rotate90RightClick},
        {10654, "Rotate 180°", &TfrmMain::popmenuTransform_Rotate180Click},
        {10655, "Rotate by an angle...", &TfrmMain::popmenuTransform_RotateAnyClick},
        {0, nullptr, nullptr},
        {10660, "Set the angle to 90° left", &TfrmMain::popmenuTransform_Rotate90LeftAbsClick},
        {10661, "Set the angle to 90° right", &TfrmMain::popmenuTransform_Rotate90RightAbsClick},
        {10662, "Set the angle to 180°", &TfrmMain::popmenuTransform_Rotate180AbsClick},
        {10663, "Set the angle...", &TfrmMain::popmenuTransform_RotateAnyAbsClick},
        {0, nullptr, nullptr},
        {10670, "End the free transform", &TfrmMain::popmenuTransform_DisableClick},
    };
    popmenuTransform->setObjectName("popmenuTransform");
    for (const Item& item : kTransformItems) {
        if (item.id == 0) {
            popmenuTransform->addSeparator();
            continue;
        }
        add(popmenuTransform, item.id, item.text, item.handler);
    }
}

// ---- layer menu ----------------------------------------------------------------------------

void TfrmMain::mnuLayerNewClick() {
    SetTool(ToolNone);
    Send(0x1001, "commandLayerInsert");
    PaintView();
    RefreshLayersPanel(0, 0, 1, 1);
}

void TfrmMain::mnuLayerInsertClick() { mnuImportLayerClick(); }

void TfrmMain::mnuLayer_MoveClick() { SetTool(ToolPanLayer); }

// ---- free transform --------------------------------------------------------------------------

void TfrmMain::mnuModify_TrasformClick() {
    const s_MireloLayer* current = engine_ ? engine_->GetCurrentLayer() : nullptr;
    bool restored = false;
    if (current && current->suspended == 1) {
        Send(0x1513, "commandLayerTransformRestore");
        restored = current->suspended != 1;
        // The marks follow the flag, as the suspend item's own restore leaves them.
        if (restored) {
            mnuLayer_TransformSuspend->setChecked(false);
            frameLeftMain->popmnuLayer_TransformSuspend->setChecked(false);
        }
    }
    // Generated, text, balloon, gradient and shape layers take no free transform.
    if (current && current->kind >= 2 && current->kind <= 10) {
        if (restored) PaintView();  // the restored frame shows
        return;
    }
    Send(0x1508, "commandLayerEnableTransform");
    SetTool(ToolTransform);
    PaintView();
}

void TfrmMain::popmenuTransform_FlipClick() {
    Send(0x150C, "commandLayerTransformFlip");
    PaintView();
}

void TfrmMain::popmenuTransform_MirrorClick() {
    Send(0x150D, "commandLayerTransformMirror");
    PaintView();
}

// Cancel sends nothing and leaves the view: the box's default would turn by 0
// on the relative item, but set the angle to 0 on the absolute one, throwing
// the user's turn away.
void TfrmMain::TurnFrame(int code, const char* name, std::optional<float> angle) {
    if (!angle) return;
    Send(code, name, &*angle);
    PaintView();
}

// The engine turns the frame clockwise on screen for a positive angle (y grows
// downwards): left is -90, right +90.
void TfrmMain::popmenuTransform_Rotate90LeftClick() { TurnFrame(kTurnBy, kTurnByName, -90.0f); }
void TfrmMain::popmenuTransform_Rotate90RightClick() { TurnFrame(kTurnBy, kTurnByName, 90.0f); }
void TfrmMain::popmenuTransform_Rotate180Click() { TurnFrame(kTurnBy, kTurnByName, 180.0f); }
void TfrmMain::popmenuTransform_RotateAnyClick() { TurnFrame(kTurnBy, kTurnByName, AskAngle(this)); }
void TfrmMain::popmenuTransform_Rotate90LeftAbsClick() { TurnFrame(kTurnTo, kTurnToName, -90.0f); }
void TfrmMain::popmenuTransform_Rotate90RightAbsClick() { TurnFrame(kTurnTo, kTurnToName, 90.0f); }
void TfrmMain::popmenuTransform_Rotate180AbsClick() { TurnFrame(kTurnTo, kTurnToName, 180.0f); }
void TfrmMain::popmenuTransform_RotateAnyAbsClick() { TurnFrame(kTurnTo, kTurnToName, AskAngle(this)); }

void TfrmMain::popmenuTransform_DisableClick() {
    Send(0x1509, "commandLayerDisableTransform");
    SetTool(ToolNone);
    RefreshLayersPanel(0, 0, 1, 1);
    PaintView();
}

// The wheel zooms the picture in the free-transform frame, not the view. The
// factor scales the texture window, so a smaller window shows the picture larger:
// up (away from the user) enlarges.
void TfrmMain::FormMouseWheel(int wheelDelta) {
    float factor = wheelDelta > 0 ? 0.9f : 1.1f;
    if (frameLeftMain->IsCompositeFocused() || toolId != ToolTransform) return;
    Send(0x1510, "commandLayerTransformZoom", &factor);
    PaintView();
}

void TfrmMain::wheelEvent(QWheelEvent* event) {
    // A sideways wheel has no vertical turn: it is not a wheel turn here.
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        QMainWindow::wheelEvent(event);
        return;
    }
    FormMouseWheel(delta);
    event->accept();
}
