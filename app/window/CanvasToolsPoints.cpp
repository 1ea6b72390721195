// Main window: the point tools. 701 moves and 702 deletes vanishing-point guide
// points, 708 moves the points of a balloon's outline, all in the engine's list.
#include <algorithm>
#include <cmath>

#include "app/window/MainWindow.h"

namespace {

// Cut toward zero, kept in int range (a zero scale or a far-off value stays harmless).
int Cut(long double v) {
    constexpr long double kFar = 1 << 30;
    // Has to precede the clamp, which lets NaN through to a cast that is undefined for it;
    // infinities are clamped.
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -kFar, kFar));
}

}  // namespace

// Takes the pointer back from canvas pixels to the list's own coordinates and returns the engine's
// point itself, not a copy, so that a drag can change it in place.
s_Point<int>* TfrmMain::PointAt(int x, int y, cList<s_Point<int>*>* points) const {
    if (!points || zoom <= 0) return nullptr;
    const PointMapping& m = pointMapping;
    if (m.scaleX == 0 || m.scaleY == 0) return nullptr;
    const s_MireloLayer* layer = engine_ ? engine_->GetCurrentLayer() : nullptr;
    const s_Point<int> at = layer ? layer->position : s_Point<int>{};
    // Undoes scroll, zoom, layer position, offset and scale in turn. With x 90, scroll 10, zoom 2,
    // layer at 20, offset 10 and scale 0.5: 100, 50, 30, 20, then 40.
    const long double u = ((x + visibleRect.left) / static_cast<long double>(zoom) - at.x - m.offsetX) / m.scaleX;
    const long double v = ((y + visibleRect.top) / static_cast<long double>(zoom) - at.y - m.offsetY) / m.scaleY;
    // The reach of 5 is in list units, so on the canvas it grows with scale and zoom; 40 accepts
    // 35 to 45.
    const int x0 = Cut(u - 5), x1 = Cut(u + 5), y0 = Cut(v - 5), y1 = Cut(v + 5);
    // Where points overlap, the first in the list wins.
    for (s_Point<int>* p : *points)
        if (p && p->x >= x0 && p->x <= x1 && p->y >= y0 && p->y <= y1) return p;
    return nullptr;
}

namespace {

cList<s_Point<int>*>* ReadPoints(TfrmMain& m, int16_t tool) {
    void* list = tool == ToolBalloonPoints ? m.SendCommand(0x1904, "commandBalloon_GetPoints")
                                           : m.SendCommand(0x1703, "commandPuntoFuga_GetPoints");
    return static_cast<cList<s_Point<int>*>*>(list);
}

}  // namespace

void TfrmMain::PointToolDown(QObject*, Qt::MouseButton button, TShiftState, int x, int y) {
    pointGrabbed = nullptr;
    pointLast = {-1, -1};
    if (button != Qt::LeftButton) return;
    cList<s_Point<int>*>* points = ReadPoints(*this, toolId);
    if (!points) return;
    pointGrabbed = PointAt(x, y, points);
    if (toolId == ToolVanishDelete) {
        if (pointGrabbed) Send(0x1707, "commandPuntoFuga_Delete", pointGrabbed);
        // Dropped at once, so that no later move writes through a pointer to a deleted point.
        pointGrabbed = nullptr;
        Send(0x1704, "commandPuntoFuga_Draw");
        PaintView(0);
        return;
    }
    if (pointGrabbed) pointLast = {x, y};
}

void TfrmMain::PointToolMove(QObject*, TShiftState shift, int x, int y) {
    ShowPointerPosition(x, y);
    if (!(shift & ssLeft)) {
        pointGrabbed = nullptr;
        int cursor = crHandPoint;
        if (PointAt(x, y, ReadPoints(*this, toolId))) cursor = toolId == ToolVanishDelete ? crCross : crSizeAll;
        SetCanvasCursor(imgMain, cursor);
        return;
    }
    if (!pointGrabbed || toolId == ToolVanishDelete) return;
    const PointMapping& m = pointMapping;
    if (m.scaleX == 0 || m.scaleY == 0 || zoom <= 0) return;
    const long double z = zoom;
    // Adds only the step since the last event, so layer position and offset cancel out: 4 pixels
    // at zoom 2 and scale 0.5 move the point by 4. pointLast must then advance, or the step would
    // count twice.
    pointGrabbed->x = Cut((x - pointLast.x) / z / m.scaleX + pointGrabbed->x);
    pointGrabbed->y = Cut((y - pointLast.y) / z / m.scaleY + pointGrabbed->y);
    pointLast = {x, y};
    if (toolId == ToolBalloonPoints) Send(0x190d, "commandBalloon_Draw");
    else Send(0x1704, "commandPuntoFuga_Draw");
    PaintView(0);
}

// Each move has already written the point in place, so the release has nothing to send.
void TfrmMain::PointToolUp(QObject*, Qt::MouseButton, TShiftState, int, int) {
    pointLast = {-1, -1};
    pointGrabbed = nullptr;
}

// ---- tool 400: a new vanishing-point guide point on any release --------------------------------

void TfrmMain::VanishAddMouseUp(QObject*, Qt::MouseButton, TShiftState, int x, int y) {
    s_Point<int> p = CanvasToDocument(x, y);
    Send(0x1705, "commandPuntoFuga_Add", &p);
    Send(0x1704, "commandPuntoFuga_Draw");
    PaintView(0);
}
