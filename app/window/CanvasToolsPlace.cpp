// Main window: the tools that place simple geometry in document pixels: the
// filter preview's rectangle (1), the cut rectangle (3 on the layer, 5 on the
// image), the guides (4) and the lines of a page-split layer (90, 91).
#include <algorithm>
#include <cstdlib>

#include "app/panels/FiltriOption.h"
#include "app/panels/FrameRight.h"
#include "app/window/MainWindow.h"
#include "controls/Mytrackbarmac.h"
#include "platform/Hooks.h"

namespace {

// Turns presses, moves and releases into rectangles, guides and lines in document pixels. The cut
// and split-line tools share toolAnchor, the point a drag starts from, where (-1, -1) stands for
// no press yet. Cut drags rebuild cutRect from that anchor and then hand over to the matching
// frame tool. Guides and split lines live in the engine, so their handlers send commands and
// repaint; a split line is shown as a preview until it is added.
bool IsNone(const s_Point<int>& p) { return p.x == -1 && p.y == -1; }

// Two presses closer than this end the polyline.
constexpr uint32_t kPolylineEndMs = 20;

}  // namespace

// ---- tool 1: the preview rectangle, centred on the release -------------------------------------

void TfrmMain::PreviewPosMouseUp(QObject*, Qt::MouseButton, TShiftState, int x, int y) {
    // Entries 4 and 5 of the answer are read as the rectangle's width and height, so only its
    // place changes here.
    const auto* cell = static_cast<const int*>(Send(0x20001, "commandGetPreviewPos"));
    if (!cell) return;
    const int w = cell[4], h = cell[5];
    const s_Point<int> p = CanvasToDocument(x, y);
    // Right and bottom are built from left and top, which keeps an odd size exact: width 101
    // around x 200 runs from 150 to 251.
    int left = p.x - w / 2, top = p.y - h / 2;
    int right = left + w, bottom = top + h;
    Send(0x20000, "commandSetPreviewPos", &left, &top, &right, &bottom);
    PaintView(0);
    // Comes after the new position is sent, so that the preview is updated for the new place.
    if (frmFiltriOption && frmFiltriOption->isVisible()) frmFiltriOption->UpdatePreview();
}

// ---- tools 3 and 5: the cut rectangle -----------------------------------------------------------

namespace {

// The point kept inside the current layer (tool 3) or the project (tool 5); false without a layer.
bool ClampCutPoint(const CMireloZUV* engine, int16_t tool, int workWidth, int workHeight, s_Point<int>& p) {
    if (tool == ToolCutLayer) {
        const s_MireloLayer* layer = engine ? engine->GetCurrentLayer() : nullptr;
        if (!layer) return false;
        const int lx = layer->position.x, ly = layer->position.y;
        // Both ends are allowed: a layer at 10 with width 100 lets x run from 10 to 110.
        p.x = std::clamp(p.x, lx, lx + engine->GetLayerWidth());
        p.y = std::clamp(p.y, ly, ly + engine->GetLayerHeight());
        return true;
    }
    // std::clamp needs its upper bound not to be below the lower one, so a negative size is raised
    // to 0.
    p.x = std::clamp(p.x, 0, std::max(0, workWidth));
    p.y = std::clamp(p.y, 0, std::max(0, workHeight));
    return true;
}

}  // namespace

// Collapses the cut rectangle to the pressed point, which stays the fixed corner for the moves
// that follow.
void TfrmMain::CutMouseDown(QObject*, Qt::MouseButton, TShiftState shift, int x, int y) {
    if (!(shift & ssLeft)) return;
    s_Point<int> p = CanvasToDocument(x, y);
    if (!ClampCutPoint(engine_.get(), toolId, WorkWidth(), WorkHeight(), p)) return;
    toolAnchor = p;
    cutRect.left = cutRect.right = p.x;
    cutRect.top = cutRect.bottom = p.y;
}

void TfrmMain::CutMouseMove(QObject*, TShiftState shift, int x, int y) {
    ShowPointerPosition(x, y);
    if (!(shift & ssLeft) || IsNone(toolAnchor)) return;
    s_Point<int> p = CanvasToDocument(x, y);
    if (!ClampCutPoint(engine_.get(), toolId, WorkWidth(), WorkHeight(), p)) return;
    int ax = std::abs(p.x - toolAnchor.x), ay = std::abs(p.y - toolAnchor.y);
    const double rw = selectionRatio[0], rh = selectionRatio[1];
    // A zero in either ratio leaves the rectangle free. Otherwise the axis with the larger ratio
    // sets both sides and the other pointer distance is dropped: ratios 1 and 0.5 with 100 pixels
    // across give 100 by 50.
    if (rw != 0 && rh != 0) {
        const int base = rh > rw ? ay : ax;
        ay = static_cast<int>(rh * static_cast<long double>(base));
        ax = static_cast<int>(rw * static_cast<long double>(base));
    }
    // Left of the anchor, the anchor becomes the right side: anchor 50 and pointer 30 give 30 to
    // 50. The same holds upward for the top.
    cutRect.left = p.x < toolAnchor.x ? toolAnchor.x - ax : toolAnchor.x;
    cutRect.top = p.y < toolAnchor.y ? toolAnchor.y - ay : toolAnchor.y;
    cutRect.right = cutRect.left + ax;
    cutRect.bottom = cutRect.top + ay;
    PaintView(0);
}

// Any release ends the drawing and switches to the frame tool of the same target, whose handles go
// on adjusting cutRect.
void TfrmMain::CutMouseUp(QObject*, Qt::MouseButton, TShiftState, int, int) {
    SetTool(toolId == ToolCutLayer ? ToolCutLayerFrame : ToolCutImageFrame);
    PaintView(0);
}

// ---- tool 4: the guides ---------------------------------------------------------------------------

void TfrmMain::GuidesMouseDown(QObject*, Qt::MouseButton, TShiftState shift, int x, int y) {
    if (!(shift & ssLeft)) return;
    s_Point<int> p = CanvasToDocument(x, y);
    // The move command carries a point but no guide, so the guide has to be picked here, at the
    // press.
    Send(0x804, "commandGuidesSelect", &p);
}

void TfrmMain::GuidesMouseMove(QObject*, TShiftState shift, int x, int y) {
    ShowPointerPosition(x, y);
    if (shift & ssLeft) {
        const bool outside = x < 0 || y < 0 || x > imgMain->Width() || y > imgMain->Height();
        s_Point<int> p = outside ? s_Point<int>{-10000, -10000} : CanvasToDocument(x, y);  // off the canvas: delete
        Send(0x801, "commandGuidesMove", &p);
        PaintView(0);
        return;
    }
    // With another button held there is no hover lookup, which would send the select command
    // again.
    if (shift & (ssRight | ssMiddle)) return;
    s_Point<int> p = CanvasToDocument(x, y);
    const auto* guide = static_cast<const s_MireloGuidesItems*>(Send(0x804, "commandGuidesSelect", &p));
    // A horizontal guide is dragged up and down, hence the vertical split cursor; other guides get
    // the sideways one.
    SetCanvasCursor(imgMain, !guide ? crDefault : guide->horizontal == 1 ? crVSplit : crHSplit);
}

void TfrmMain::GuidesMouseUp(QObject*, Qt::MouseButton, TShiftState, int, int) { PaintView(0); }

// ---- tools 90 and 91: the lines of a page-split layer -----------------------------------------------

void TfrmMain::SendSplitDraw() {
    const auto position = [](const TMyTrackBarMac* bar, int fallback) {
        return bar ? static_cast<int>(bar->Position()) : fallback;
    };
    // Both sliders are read afresh for each draw; without a slider, 10 and 2 are used.
    int gutter = position(frameRightMain->tbDividiFoglio_Size, 10);
    int width = position(frameRightMain->tbDividiFoglio_Dim, 2);
    Send(0x1801, "commandDividiFoglio_Draw", &gutter, &width);
}

namespace {

void SendSplitPreview(TfrmMain& m, s_Point<int> from, s_Point<int> to) {
    int slot = 0;
    m.SendCommand(0x1803, "commandDividiFoglio_LineaPreview", &from, &to, &slot);
    m.SendSplitDraw();
    m.PaintView(0);
}

// The preview is cleared before the line is added, so the draw that follows does not show the
// draft as well.
void AddSplitLine(TfrmMain& m, s_Point<int> from, s_Point<int> to) {
    m.SendCommand(0x1802, "commandDividiFoglio_ClearPreview");
    m.SendCommand(0x1804, "commandDividiFoglio_AddLinea", &from, &to);
    m.SendSplitDraw();
    m.PaintView(0);
}

}  // namespace

void TfrmMain::SplitLineMouseDown(QObject*, Qt::MouseButton, TShiftState shift, int x, int y) {
    if (shift & ssLeft) toolAnchor = CanvasToDocument(x, y);
}

void TfrmMain::SplitLineMouseMove(QObject*, TShiftState shift, int x, int y) {
    ShowPointerPosition(x, y);
    if ((shift & ssLeft) && !IsNone(toolAnchor)) SendSplitPreview(*this, toolAnchor, CanvasToDocument(x, y));
}

void TfrmMain::SplitLineMouseUp(QObject*, Qt::MouseButton, TShiftState, int x, int y) {
    if (IsNone(toolAnchor)) return;  // no left press since the tool was selected: no line
    AddSplitLine(*this, toolAnchor, CanvasToDocument(x, y));
    RefreshActiveLayerThumb();
}

// Redraws without the preview before leaving the tool, so no loose segment stays on the canvas.
// Lines already added are kept.
void TfrmMain::EndSplitPolyline() {
    Send(0x1802, "commandDividiFoglio_ClearPreview");
    SendSplitDraw();
    PaintView(0);
    SetTool(ToolNone);
}

// The first press of the double click has already placed its corner, so only the draft is left to
// remove.
void TfrmMain::SplitPolylineDblClick(QObject*) { EndSplitPolyline(); }

// The first press only sets the anchor; each later one adds a line from it and becomes the next
// anchor, so presses A, B and C give AB and BC.
void TfrmMain::SplitPolylineMouseDown(QObject*, Qt::MouseButton, TShiftState shift, int x, int y) {
    if (!(shift & ssLeft)) return;
    const uint32_t now = platform::TickCount();
    // A stored time of 0 means no earlier press. Presses at 1000 and 1015 ms end the polyline; at
    // 1000 and 1020 they do not.
    if (polylineClickTime > 0 && now - static_cast<uint32_t>(polylineClickTime) < kPolylineEndMs) {
        EndSplitPolyline();
        return;
    }
    const s_Point<int> p = CanvasToDocument(x, y);
    if (toolAnchor.x != -1 && toolAnchor.y != -1) AddSplitLine(*this, toolAnchor, p);
    toolAnchor = p;
    polylineClickTime = now;
}

// Tests no button, as the preview has to follow the pointer between presses.
void TfrmMain::SplitPolylineMouseMove(QObject*, TShiftState, int x, int y) {
    ShowPointerPosition(x, y);
    if (toolAnchor.x != -1 && toolAnchor.y != -1) SendSplitPreview(*this, toolAnchor, CanvasToDocument(x, y));
}

void TfrmMain::SplitPolylineMouseUp(QObject*, Qt::MouseButton, TShiftState, int, int) { RefreshActiveLayerThumb(); }
