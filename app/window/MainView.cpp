// Main view: painting through the engine, zoom, scrolling and the caption.
#include <clocale>
#include <cmath>
#include <cstdio>

#include <QPainter>
#include <QScrollBar>

#include "app/window/MainWindow.h"
#include "controls/Mytrackbarmac.h"

namespace {

constexpr float kZoomStep = 0.05f;
constexpr double kLowestZoom = 0.005;

// The cast drops the fraction towards zero, so 2.9 gives 2 and -0.5 gives 0.
int Trunc(double v) { return static_cast<int>(v); }

// Zoom times 100 with up to 15 significant digits and the locale's separator.
std::string ZoomText(double zoom) {
    char buffer[64];
    // Fifteen digits hide the rounding noise of the double and "%g" drops trailing zeros: a zoom
    // of 0.33 prints as "33", 0.125 as "12.5".
    std::snprintf(buffer, sizeof buffer, "%.15g", zoom * 100.0);
    std::string text = buffer;
    const lconv* lc = std::localeconv();
    const char sep = lc && lc->decimal_point && *lc->decimal_point ? *lc->decimal_point : '.';
    for (char& c : text)
        if (c == '.') c = sep;
    return text;
}

// Snap to a multiple of 0.05 as the zoom commands do.
double Snap(long double z) {
    // The cast comes before the division, so this is whole-number division. 0.38 becomes 390 / 50
    // = 7 and so 0.35; 1.05 becomes 1060 / 50 = 21 and so 1.05. The added 10 keeps a value that
    // lies a hair under its multiple from falling to the one below.
    const long long k = static_cast<long long>(z * 1000 + 10) / 50;
    return static_cast<double>(k * 50 * 0.001L);
}

}  // namespace

// Turns a canvas point into a document point with the offsets PaintView stored last. Scrolled to
// 100 at zoom 2, x = 50 gives (50 + 100) / 2 = 75. For a centred document the offset is negative,
// so a point in the left margin gives a negative result or 0.
s_Point<int> TfrmMain::CanvasToDocument(int x, int y) const {
    return {Trunc((x + visibleRect.left) / zoom), Trunc((y + visibleRect.top) / zoom)};
}

// Modes 5 and 4 draw design pages or the planner and return early. Otherwise the engine renders
// the visible part of the document into the canvas bitmap, and visibleRect is set for
// CanvasToDocument and the guides. A preview of 1 sends command 13 instead of 12.
void TfrmMain::PaintView(int preview) {
    if (!g_Engine) return;
    if (viewMode == 5) {
        PaintDesignPages();
        return;
    }
    if (viewMode == 4) {
        Bitmap32& b = imgMain->bitmap;
        if (b.width > 0 && b.height > 0) {
            // The QImage wraps the bitmap's own memory without a copy, so what the painter draws
            // lands straight in the canvas picture.
            QImage img(b.pixels.data(), b.width, b.height, b.stride, QImage::Format_RGB32);
            QPainter p(&img);
            const s_PlanningDate d = PlanningPickedDate();
            PaintPlanner(d.day, d.month, d.year, PlanningViewDays(), p, 1, 0, 0, 1.0);
        }
        imgMain->update();
        return;
    }
    const int W = WorkWidth(), H = WorkHeight();
    const int sw = Trunc(W * static_cast<long double>(zoom)), sh = Trunc(H * static_cast<long double>(zoom));
    // The shown size in screen pixels is the zoomed document, cut to the view when it is larger.
    const int dw = std::min(viewWidth, sw), dh = std::min(viewHeight, sh);
    s_Rect6 D;
    D.width = W;
    D.height = H;
    // The bar counts zoomed pixels while D counts document pixels, hence the division. With W =
    // 1000, zoom 2 and a view of 800 the bar ends at 1200: value 600 gives left 300, and w1 = 1000
    // - 600 = 400 is the visible width. The clamp stops truncation from pushing the part past the
    // document's edge.
    if (scrollbarMainH->isEnabled()) {
        D.left = Trunc(scrollbarMainH->value() / zoom);
        const int w1 = Trunc(W - scrollbarMainH->maximum() / zoom);
        if (D.left + w1 > W) D.left = W - w1;
    } else {
        lastScrollH = 0;
    }
    if (scrollbarMainV->isEnabled()) {
        D.top = Trunc(scrollbarMainV->value() / zoom);
        const int h1 = Trunc(H - scrollbarMainV->maximum() / zoom);
        if (D.top + h1 > H) D.top = H - h1;
    } else {
        lastScrollV = 0;
    }
    visibleRect.left = scrollbarMainH->value();
    visibleRect.top = scrollbarMainV->value();
    // Without scrolling the document is centred, and the offset is minus the margin: 400 shown
    // pixels in a canvas of 800 give -200. CanvasToDocument and PaintGuides depend on that sign.
    if (!scrollbarMainH->isEnabled()) visibleRect.left = (dw - imgMain->Width()) / 2;
    if (!scrollbarMainV->isEnabled()) visibleRect.top = (dh - imgMain->Height()) / 2;
    // Up to here D held the full document size; now it takes the visible size in document pixels,
    // which the engine needs.
    D.width = Trunc(dw / zoom);
    D.height = Trunc(dh / zoom);
    s_Rect6 display;
    display.width = dw;
    display.height = dh;
    s_Rect6 control;
    control.width = imgMain->Width();
    control.height = imgMain->Height();
    Send(preview == 1 ? 13 : 12, "commandViewPrj", &imgMain->bitmap, &display, &D, &control);
    visibleRect.right = visibleRect.left + dw;
    visibleRect.bottom = visibleRect.top + dh;
    if (visibleRect.right < visibleRect.left) std::swap(visibleRect.left, visibleRect.right);
    if (visibleRect.bottom < visibleRect.top) std::swap(visibleRect.top, visibleRect.bottom);
    visibleRect.width = visibleRect.right - visibleRect.left;
    visibleRect.height = visibleRect.bottom - visibleRect.top;
    PaintOverlays();
    // Guides are drawn into the same bitmap, so they must follow the engine's rendering or it
    // would paint over them.
    PaintGuides();
    imgMain->update();
}

void TfrmMain::PaintGuides() {
    auto* guides = static_cast<cList<s_MireloGuidesItems*>*>(Send(0x803, "commandGuidesGet"));
    Bitmap32& b = imgMain->bitmap;
    if (!guides || b.width <= 0 || b.height <= 0) return;
    QImage img(b.pixels.data(), b.width, b.height, b.stride, QImage::Format_RGB32);
    QPainter p(&img);
    p.setPen(QColor(0, 0, 255));
    for (s_MireloGuidesItems* g : *guides) {
        if (!g) continue;
        // The guide's document position is scaled first and then shifted by visibleRect, so
        // PaintView must have set that rectangle before. At zoom 2 with a scroll of 50, position
        // 100 is drawn at 150.
        const int pos = Trunc(g->position * zoom);
        if (g->horizontal == 1) p.drawLine(0, pos - visibleRect.top, imgMain->Width(), pos - visibleRect.top);
        else p.drawLine(pos - visibleRect.left, 0, pos - visibleRect.left, imgMain->Height());
    }
}

// Brings the scroll bars, the caption and the zoom slider in line with the current zoom. It puts
// the scroll position back to the middle and does not paint, so the zoom commands call PaintView
// after it.
void TfrmMain::UpdateStatusLine(int) {
    if (!g_Engine || viewMode == 5 || viewMode == 4) return;
    const int sw = Trunc(WorkWidth() * static_cast<long double>(zoom));
    const int sh = Trunc(WorkHeight() * static_cast<long double>(zoom));
    // Range and value changes would otherwise run scrollbarMainScroll and paint with half-updated
    // bars.
    const QSignalBlocker bh(scrollbarMainH), bv(scrollbarMainV);
    if (viewWidth < sw) {
        // The range is the part that does not fit: a zoomed width of 2000 in a view of 800 gives 0
        // to 1200, starting at 600.
        scrollbarMainH->setRange(0, sw - viewWidth);
        scrollbarMainH->setValue((sw - viewWidth) / 2);
        scrollbarMainH->setEnabled(true);
        scrollbarMainH->show();
    } else {
        scrollbarMainH->setEnabled(false);
        scrollbarMainH->setRange(0, 0);
    }
    if (viewHeight < sh) {
        scrollbarMainV->setRange(0, sh - viewHeight);
        scrollbarMainV->setValue((sh - viewHeight) / 2);
        scrollbarMainV->setEnabled(true);
        scrollbarMainV->show();
    } else {
        scrollbarMainV->setEnabled(false);
        scrollbarMainV->setRange(0, 0);
    }
    std::string caption = baseCaption + " ( Zoom : " + ZoomText(zoom) + "% )";
    std::string p = documentPath;
    const int len = static_cast<int>(caption.size() + p.size());
    // A path too long for the caption keeps its two ends. With captionWidth 120, a caption of 50
    // and a path of 80, k is 58 and piece 30: the first and last 30 characters stay, joined by "
    // .. ".
    if (captionWidth != -1 && captionWidth - 12 < len) {
        const int k = captionWidth - static_cast<int>(caption.size()) - 12;
        const int piece = k / 2 + 1;
        const std::string head = piece > 0 ? documentPath.substr(0, static_cast<size_t>(piece)) : std::string();
        const std::string tail = piece > 0 && static_cast<size_t>(piece) <= documentPath.size()
                                     ? documentPath.substr(documentPath.size() - static_cast<size_t>(piece))
                                     : (piece > 0 ? documentPath : std::string());
        p = head + " .. " + tail;
    }
    caption += " " + p;
    // The first call pads the caption with 78 spaces and takes that length as the limit for later
    // calls.
    if (captionWidth == -1) {
        caption += std::string(78, ' ');
        captionWidth = static_cast<int>(caption.size());
    }
    SetCaption(caption);
    int pos = 0;
    if (zoom < zoomSteps[0]) pos = 0;
    else if (zoom > zoomSteps[kZoomSteps - 1]) pos = kZoomSteps - 1;
    else
        for (int i = 1; i < kZoomSteps; ++i)
            if (zoomSteps[static_cast<size_t>(i - 1)] <= zoom && zoom <= zoomSteps[static_cast<size_t>(i)]) {
                // Between two steps the nearer one wins: 0.3 lies 0.625 of the way from 0.25 to
                // 0.33, so the slider goes to 0.33. A zoom equal to a step matches two intervals,
                // and both give the same index.
                const double t = (zoom - zoomSteps[static_cast<size_t>(i - 1)]) /
                                 (zoomSteps[static_cast<size_t>(i)] - zoomSteps[static_cast<size_t>(i - 1)]);
                pos = t >= 0.5 ? i : i - 1;
            }
    tbZoom->SetDProperty(TMyTrackBarMac::idPosition, pos);
}

// The smaller of the two ratios decides, so both sides fit. It is lowered by half a percent and
// cut to whole percents: a view of 800 for a width of 1000 gives 800 - 5 = 795, then 79, so zoom
// 0.79. An empty document leaves the zoom alone and avoids dividing by zero.
void TfrmMain::mnuZoomFitClick() {
    const int W = WorkWidth(), H = WorkHeight();
    if (W <= 0 || H <= 0) return;
    const float rw = static_cast<float>(static_cast<double>(viewWidth) / W);
    const float rh = static_cast<float>(static_cast<double>(viewHeight) / H);
    const float m = rw > rh ? rh : rw;
    const float a = m * 1000.0f;
    const float b = a - 5.0f;
    zoom = std::floor(b * 0.1) * 10 * 0.001;
    // A view far smaller than the document still shows it, never at zoom 0.
    if (!(zoom >= kLowestZoom)) zoom = kLowestZoom;
    UpdateStatusLine();
    PaintView();
}

void TfrmMain::mnuZoom100Click() {
    zoom = 1.0;
    UpdateStatusLine();
    PaintView();
}

void TfrmMain::mnuZoomInClick() {
    zoom = static_cast<double>(static_cast<long double>(zoom) + kZoomStep);
    // Snapping brings an in-between zoom back onto the grid: 0.33 goes to 0.38 and then to 0.35.
    zoom = Snap(zoom);
    if (zoom > 32) zoom = 32;
    UpdateStatusLine();
    PaintView();
}

void TfrmMain::mnuZoomOutClick() {
    zoom = static_cast<double>(static_cast<long double>(zoom) - kZoomStep);
    zoom = Snap(zoom);
    if (zoom < kZoomStep) zoom = kZoomStep;
    UpdateStatusLine();
    PaintView();
}

// The tag is the percentage and is not snapped, so 33 and 66 stay 0.33 and 0.66.
void TfrmMain::mnuZoomPercentoClick(int tag) {
    zoom = tag * 0.01;
    UpdateStatusLine();
    PaintView();
}

void TfrmMain::mnuPanClick() { SetTool(180); }

void TfrmMain::tbZoomChange() {
    // The slider's position is an index into zoomSteps, not a zoom; the clamp keeps it inside the
    // array.
    const int i = std::clamp(static_cast<int>(tbZoom->Position()), 0, kZoomSteps - 1);
    zoom = zoomSteps[static_cast<size_t>(i)];
    UpdateStatusLine();
    PaintView();
}

void TfrmMain::scrollbarMainScroll() {
    // Both bars report here, and the stored values skip a repaint for a position already painted.
    if (scrollbarMainH->value() != lastScrollH || scrollbarMainV->value() != lastScrollV) {
        PaintView();
        lastScrollH = scrollbarMainH->value();
        lastScrollV = scrollbarMainV->value();
    }
}

void TfrmMain::FormResize() {
    // Recorded first because the canvas's resized callback compares the window's size with it to
    // tell a window resize from a change of the side panels.
    layoutWindowSize_ = size();
    PlaceViewStrips();
    FormPaint();
    UpdateStatusLine();
    viewWidth = imgMain->Width();
    viewHeight = imgMain->Height();
    PaintView();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}
