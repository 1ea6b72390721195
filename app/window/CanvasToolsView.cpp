// Main window: the hand that scrolls the view, the pan that moves the current
// layer, the gradient-stop tools and the planner's idle tool.
#include <QCursor>
#include <QLabel>
#include <QScrollBar>

#include "app/common/Dialogs.h"
#include "app/common/ClickLabel.h"
#include "app/panels/FrameRight.h"
#include "app/window/MainWindow.h"

namespace {

int Trunc(double v) { return static_cast<int>(v); }
int ValueOf(void* answer) { return answer ? *static_cast<int*>(answer) : 0; }

// The pointer's position in a control's client pixels.
QPoint PointerIn(QObject* sender, QWidget* fallback) {
    auto* control = qobject_cast<QWidget*>(sender);
    if (!control) control = fallback;
    return control ? control->mapFromGlobal(QCursor::pos()) : QPoint();
}

// A colour of four bytes blue, green, red, alpha as 0x00BBGGRR.
uint32_t ColourOfBytes(const uint8_t* bgra) {
    return static_cast<uint32_t>(bgra[2]) | static_cast<uint32_t>(bgra[1]) << 8 | static_cast<uint32_t>(bgra[0]) << 16;
}

}  // namespace

// ---- 180: the hand -----------------------------------------------------------------------------

void TfrmMain::HandMouseDown(QObject*, Qt::MouseButton button, TShiftState, int x, int y) {
    if (button != Qt::LeftButton) return;
    SetCanvasCursor(imgMain, crManoChiusa);
    handDragPoint = {x, y};
}

void TfrmMain::HandMouseMove(QObject*, TShiftState shift, int x, int y) {
    ShowPointerPosition(x, y);
    const bool dragging = handDragPoint.x != -1 || handDragPoint.y != -1;
    if ((shift & ssLeft) && dragging && (x != handDragPoint.x || y != handDragPoint.y)) {
        // The picture follows the pointer: the bars move by the canvas delta. Setting a
        // bar is not a scroll of the user's, so it repaints once, here.
        for (auto [bar, delta] : {std::pair{scrollbarMainH, x - handDragPoint.x}, std::pair{scrollbarMainV, y - handDragPoint.y}}) {
            if (!bar->isEnabled()) continue;
            const QSignalBlocker quiet(bar);
            bar->setValue(bar->value() - delta);
        }
        PaintView();
    }
    handDragPoint = {x, y};
}

void TfrmMain::HandMouseUp(QObject*, Qt::MouseButton, TShiftState, int, int) {
    SetCanvasCursor(imgMain, crManoAperta);
    handDragPoint = {-1, -1};
}

// ---- 500: pan the current layer -----------------------------------------------------------------

void TfrmMain::PanMouseDown(QObject* sender, Qt::MouseButton, TShiftState, int x, int y) {
    panDragPoint = {Trunc(x / zoom), Trunc(y / zoom)};
    // Nothing is sent until the offset leaves the press point, so a press
    // without a move pans nothing and a first offset of (-1, -1) is not lost.
    panLastOffset = {0, 0};
    panSentTotal = {0, 0};
    auto* control = qobject_cast<QWidget*>(sender);
    SetCanvasCursor(control ? control : imgMain, crManoChiusa);
}

void TfrmMain::PanMouseMove(QObject*, TShiftState shift, int x, int y) {
    ShowPointerPosition(x, y);
    if (!(shift & ssLeft) || (panDragPoint.x == -1 && panDragPoint.y == -1)) return;
    const s_Point<int> offset{Trunc(x / zoom - panDragPoint.x), Trunc(y / zoom - panDragPoint.y)};
    if (offset.x == panLastOffset.x && offset.y == panLastOffset.y) return;
    int dx = offset.x - panSentTotal.x, dy = offset.y - panSentTotal.y;
    Send(0x1005, "commandLayerPan", &dx, &dy);
    PaintView();
    panSentTotal = {panSentTotal.x + dx, panSentTotal.y + dy};
    panLastOffset = offset;
}

void TfrmMain::PanMouseUp(QObject* sender, Qt::MouseButton, TShiftState, int, int) {
    auto* control = qobject_cast<QWidget*>(sender);
    SetCanvasCursor(control ? control : imgMain, crManoAperta);
    Send(0x40004, "commandUndoRedoSaveCommandDraw");  // the next drag is a new history entry
    panDragPoint = {-1, -1};
}

// ---- 800 and 801: the gradient stops ---------------------------------------------------------

void TfrmMain::RefreshGradientPicture() {
    QLabel* picture = frameRightMain ? frameRightMain->imgGradient : nullptr;
    if (!picture) return;
    Bitmap32 strip;
    int w = picture->width(), h = picture->height();
    Send(0x31003, "commandGradientPreview", &strip, &w, &h);
    if (strip.width <= 0 || strip.height <= 0) return;
    const QImage shown(strip.pixels.data(), strip.width, strip.height, strip.stride, QImage::Format_RGB32);
    picture->setPixmap(QPixmap::fromImage(shown.copy()));
}

void TfrmMain::StopsDblClick(QObject*) {
    if (toolId != ToolGradientStops || !EngineHasDocument()) return;
    const QPoint at = PointerIn(imgMain, imgMain);
    s_Point<int> p = CanvasToDocument(at.x(), at.y());
    int stop = -1;
    if (ValueOf(Send(0x3100e, "commandGradientIsColorSelect", &p, &stop)) != 1) return;
    const auto* colour = static_cast<const uint8_t*>(Send(0x31014, "commandGradientGetColor", &p));
    if (!colour) return;
    gradientDialogColour = ColourOfBytes(colour);
    const std::optional<uint32_t> chosen = Dialogs().Colour(this, gradientDialogColour);
    if (!chosen) return;
    gradientDialogColour = *chosen;
    std::array<uint8_t, 4> rgba = ColorToRGBA(static_cast<int32_t>(*chosen));
    Send(0x3100f, "commandGradientSetColor", rgba.data(), &p);
    RefreshGradientPicture();
    int one = 1;
    Send(0x31016, "commandGradientDraw", &one);
    PaintView();
}

void TfrmMain::StopsMouseDown(QObject*, Qt::MouseButton, TShiftState, int x, int y) {
    stopDrag.grabbing = 0;
    // Without a document the engine answers no stop query.
    if (!EngineHasDocument()) return;
    s_Point<int> p = CanvasToDocument(x, y);
    int stop = -1;
    void* answer = Send(0x3100e, "commandGradientIsColorSelect", &p, &stop);
    if (!answer) return;
    int one = 1;
    if (ValueOf(answer) == 1) {
        if (toolId == ToolGradientStops) {
            stopDrag = {1, stop, p};
            return;
        }
        Send(0x31012, "commandGradientRemoveColor", &stop);
        RefreshGradientPicture();
        Send(0x31016, "commandGradientDraw", &one);
        PaintView();
        return;
    }
    if (toolId != ToolGradientStops) return;
    const std::optional<uint32_t> chosen = Dialogs().Colour(this, gradientDialogColour);
    if (!chosen) return;
    gradientDialogColour = *chosen;
    std::array<uint8_t, 4> rgba = ColorToRGBA(static_cast<int32_t>(*chosen));
    RefreshGradientPicture();
    Send(0x31010, "commandGradientAddColor", rgba.data(), &p);
    Send(0x31016, "commandGradientDraw", &one);
    PaintView();
}

void TfrmMain::StopsMouseMove(QObject*, TShiftState shift, int x, int y) {
    if (!(shift & ssLeft) || stopDrag.grabbing != 1) return;
    s_Point<int> p = CanvasToDocument(x, y);
    RefreshGradientPicture();  // before the change: it shows the previous event's state
    Send(0x31011, "commandGradientMoveColor", &stopDrag.stop, &p);
    int one = 1;
    Send(0x31016, "commandGradientDraw", &one);
    PaintView();
}

void TfrmMain::StopsMouseUp(QObject*, Qt::MouseButton, TShiftState, int x, int y) {
    stopDrag = {0, -1, CanvasToDocument(x, y)};
}

// ---- 912: the planner's cells -----------------------------------------------------------------

void TfrmMain::PlannerDblClick(QObject* sender) {
    const QPoint at = PointerIn(sender, imgMain);
    PlanningSelectJob(PlanningHitTest(at.x(), at.y()));
    SetTool(ToolPlannerJobReload);
    PaintView();
}

void TfrmMain::PlannerMouseMove(QObject* sender, TShiftState, int x, int y) {
    auto* control = qobject_cast<QWidget*>(sender);
    SetCanvasCursor(control ? control : imgMain, PlanningHitTest(x, y) != -1 ? crHandPoint : crDefault);
}
