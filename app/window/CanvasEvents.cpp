// Main window: the mouse events of the canvas, handed to the slots of the current tool.
#include <QMenu>
#include <QMouseEvent>

#include "app/panels/FrameLeft.h"
#include "app/panels/FrameTop.h"
#include "app/window/MainWindow.h"

namespace {

TShiftState ShiftOf(const QMouseEvent& e) {
    TShiftState s = 0;
    const Qt::KeyboardModifiers k = e.modifiers();
    if (k & Qt::ShiftModifier) s |= ssShift;
    if (k & Qt::AltModifier) s |= ssAlt;
    if (k & Qt::ControlModifier) s |= ssCtrl;
    const Qt::MouseButtons b = e.buttons();
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

QCursor StandardCursor(int cursor) {
    switch (cursor) {
        case crCross: return Qt::CrossCursor;
        case crSizeNESW: return Qt::SizeBDiagCursor;
        case crSizeNS: return Qt::SizeVerCursor;
        case crSizeNWSE: return Qt::SizeFDiagCursor;
        case crSizeWE: return Qt::SizeHorCursor;
        case crDrag: return Qt::DragMoveCursor;
        case crNoDrop: return Qt::ForbiddenCursor;
        case crHandPoint: return Qt::PointingHandCursor;
        case crSizeAll: return Qt::SizeAllCursor;
        case crHSplit: return Qt::SplitHCursor;
        case crVSplit: return Qt::SplitVCursor;
        default: return Qt::ArrowCursor;
    }
}

}  // namespace

// ---- the canvas control --------------------------------------------------------------------

void TMainCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (owner) owner->imgMainMouseDown(this, event->button(), ShiftOf(*event), p.x(), p.y());
}

void TMainCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (owner) owner->imgMainMouseUp(this, event->button(), ShiftOf(*event), p.x(), p.y());
}

// Qt's order is press, release, double click, release: the double click stands in
// for the second press, so it must not fall through to a press as QWidget's does.
void TMainCanvas::mouseDoubleClickEvent(QMouseEvent*) {
    if (owner) owner->imgMainDblClick(this);
}

void TMainCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (owner) owner->imgMainMouseMove(this, ShiftOf(*event), p.x(), p.y());
}

// ---- the main window's side ------------------------------------------------------------------

void TfrmMain::BuildCanvasEvents() {
    imgMain->owner = this;
    imgMain->setMouseTracking(true);
    toolHandlers = DefaultToolHandlers();
    popmenuTransform = new QMenu(this);  // its items come with the transform menus
}

void TfrmMain::SetCanvasCursor(QWidget* control, int cursor) {
    if (!control) return;
    QCursor shape = StandardCursor(cursor);
    if (cursor >= crSucchino && cursor <= crMove) shape = screenCursors[static_cast<size_t>(cursor - crSucchino)];
    control->setCursor(shape);  // Qt shows a widget's new cursor at once, without a move
    if (control == imgMain) canvasCursor = cursor;
}

void TfrmMain::imgMainDblClick(QObject* sender) {
    (this->*toolHandlers.dblClick)(sender);
    clickLatch = true;
}

void TfrmMain::imgMainMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y) {
    if (clickLatch) return;
    frameLeftMain->ReleaseCompositeFocus();
    if (button == Qt::RightButton && toolId == ToolTransform) {
        popmenuTransform->popup(imgMain->mapToGlobal(QPoint(x, y)));
        return;
    }
    (this->*toolHandlers.mouseDown)(sender, button, shift, x, y);
}

void TfrmMain::imgMainMouseMove(QObject* sender, TShiftState shift, int x, int y) {
    frameTopMain->imgTopMouseMove();
    (this->*toolHandlers.mouseMove)(sender, shift, x, y);
    clickLatch = false;
}

void TfrmMain::imgMainMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y) {
    if (clickLatch) return;
    (this->*toolHandlers.mouseUp)(sender, button, shift, x, y);
}

void TfrmMain::ToolPointerMove(QObject* /*sender*/, TShiftState /*shift*/, int x, int y) { ShowPointerPosition(x, y); }
