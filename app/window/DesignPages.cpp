// Main window: the design-pages view, its grid of thumbnails and the page tool
// that selects, reorders and opens the pages.
#include "app/window/DesignPages.h"

#include <algorithm>
#include <string>

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include "app/window/MainWindow.h"

namespace {

// A null answer counts as 0: no pages in PaintDesignPages, and neither "new" nor "opened" in
// PagesDblClick.
int ValueOf(void* answer) { return answer ? *static_cast<int*>(answer) : 0; }

// The mouse handlers get a plain QObject; when it is null or not a widget, the fallback, here the
// main image, is used.
QWidget* ControlOf(QObject* sender, QWidget* fallback) {
    auto* control = qobject_cast<QWidget*>(sender);
    return control ? control : fallback;
}

}  // namespace

// With an 800 x 600 canvas, top 40, thumbnails 100 x 100 and 30 pages: y0 is 48, 792 / 116 gives 6
// columns, 552 / 132 gives 4 rows and x0 is 52.
DesignGrid LayOutDesignGrid(int bw, int bh, int top, int tw, int th, int n, int position) {
    DesignGrid g;
    g.y0 = top + DesignGrid::kMargin;
    // At least one column, even on a canvas narrower than a thumbnail; the divisions by cols here
    // and in Cell depend on it.
    g.cols = std::max(1, (bw - DesignGrid::kMargin) / (tw + DesignGrid::kColumnGap));
    g.rows = (bh - g.y0) / (th + DesignGrid::kRowGap);
    g.x0 = (bw - (tw + DesignGrid::kColumnGap) * g.cols) / 2;
    g.first = 0;
    g.last = n;
    const long long fit = static_cast<long long>(g.cols) * g.rows;
    if (fit < n) {
        // The rows that do not fit, rounded up. In the example 24 of 30 pages fit, so (6 + 5) / 6
        // gives 1; at position 1 the pages 6 to 29 are shown.
        g.scrollMax = static_cast<int>((n - fit + g.cols - 1) / g.cols);
        position = std::clamp(position, 0, g.scrollMax);
        g.first = position * g.cols;
        g.last = static_cast<int>(std::clamp<long long>(g.first + fit, 0, n));
    }
    return g;
}

// Counts from the first page shown, so the page must lie between first and last - 1. In the
// example scrolled by one row, page 13 is number 7, in column 1 of row 1, at x 168 and y 180.
TRect DesignGrid::Cell(int page, int tw, int th) const {
    const int k = page - first;
    const int x = x0 + (k % cols) * (tw + kColumnGap);
    const int y = y0 + (k / cols) * (th + kRowGap);
    return {x, y, x + tw, y + th};
}

// ---- the grid --------------------------------------------------------------------------------

void TfrmMain::PaintDesignPages() {
    // Both bars start disabled; the vertical one is enabled again below when the pages do not fit.
    scrollbarMainH->setEnabled(false);
    scrollbarMainV->setEnabled(false);
    // Cells of an earlier paint must not answer for pages no longer shown.
    pageCellCount = 0;
    Bitmap32& b = imgMain->bitmap;
    b.Resize(imgMain->Width(), imgMain->Height());
    if (b.width <= 0 || b.height <= 0) return;
    // The image wraps the bitmap's own pixels without copying, so painting on it fills the bitmap
    // directly. It must be made after Resize, which may move the pixels.
    QImage canvas(b.pixels.data(), b.width, b.height, b.stride, QImage::Format_RGB32);
    canvas.fill(QColor(128, 128, 128));

    const int n = ValueOf(Send(0x120007, "commandDesignGetNumPages"));
    const auto* box = n > 0 ? static_cast<const s_Point<int>*>(Send(0x120009, "commandDesignGetThumbLimit")) : nullptr;
    // A box without area draws nothing: no cell could be hit.
    if (!box || box->x <= 0 || box->y <= 0) {
        imgMain->update();
        return;
    }
    int tw = box->x, th = box->y;
    const int top = panelMastro ? panelMastro->y() + panelMastro->height() : 0;
    const DesignGrid grid = LayOutDesignGrid(b.width, b.height, top, tw, th, n, scrollbarMainV->value());
    if (grid.scrollMax >= 0) {
        const QSignalBlocker quiet(scrollbarMainV);  // the range is no scroll of the user's
        // setRange also pulls the bar's value into the range, which matches the clamping in
        // LayOutDesignGrid, so the bar and the rows drawn agree.
        scrollbarMainV->setRange(0, grid.scrollMax);
        scrollbarMainV->setEnabled(true);
    }

    // One bitmap serves all pages in turn; each is drawn before the next request refills it.
    Bitmap32 thumb(tw, th);
    const int selected = engine_ ? engine_->GetSelectedPage() : -1;
    QPainter p(&canvas);
    const QFontMetrics metrics(p.font());
    for (int j = grid.first; j < grid.last; ++j) {
        Send(0x120008, "commandDesignGetThumb", &j, &thumb, &tw, &th);
        const TRect cell = grid.Cell(j, tw, th);
        // An empty thumbnail is skipped, but its number and cell remain, so the page can still be
        // clicked.
        if (thumb.width > 0 && thumb.height > 0)
            p.drawImage(cell.left, cell.top,
                        QImage(thumb.pixels.data(), thumb.width, thumb.height, thumb.stride, QImage::Format_RGB32));
        const QString number = QString::number(j);
        p.setPen(Qt::black);
        // drawText wants the baseline, hence the added ascent. With a 16 pixel line and an ascent
        // of 12 it lies 8 + 12 = 20 pixels under the cell.
        p.drawText(cell.left + (tw - metrics.horizontalAdvance(number)) / 2,
                   cell.bottom + (DesignGrid::kRowGap - metrics.height()) / 2 + metrics.ascent(), number);
        // PageAt searches this record; the bound keeps the writes inside the array.
        if (pageCellCount < kPageCells) pageCells[static_cast<size_t>(pageCellCount++)] = {cell, j};
        if (j == selected) {
            p.setPen(QColor(255, 0, 0));
            p.setBrush(Qt::NoBrush);
            // drawRect covers one pixel more than the given width and height, so the frame runs
            // just outside the thumbnail on all four sides.
            p.drawRect(cell.left - 1, cell.top - 1, tw + 1, th + 1);
        }
    }
    p.end();
    imgMain->update();
}

// Answers from the cells of the last paint. A point in a gap or on a page number gives -1.
int TfrmMain::PageAt(int x, int y) const {
    for (int i = 0; i < pageCellCount; ++i)
        if (pageCells[static_cast<size_t>(i)].rect.Contains(x, y)) return pageCells[static_cast<size_t>(i)].page;
    return -1;
}

// ---- 900: the page tool ------------------------------------------------------------------------

void TfrmMain::PagesDblClick(QObject* sender) {
    // The call brings no coordinates, so the position is taken from the cursor and mapped into the
    // control.
    const QPoint at = ControlOf(sender, imgMain)->mapFromGlobal(QCursor::pos());
    int page = PageAt(at.x(), at.y());
    if (page == -1) return;
    // Cancel keeps the design view and opens nothing.
    if (!AskSaveChanges()) return;
    void* status = ValueOf(Send(0x120208, "commandDesignPages_IsNew", &page)) == 1
                       ? Send(0x120200, "commandDesignPages_New", &page)
                       : Send(0x120201, "commandDesignPages_Load", &page);
    const bool opened = ValueOf(status) == 1;
    // The page is open before the drawing view comes, which then needs no new project.
    toolbutClick(1);
    PaintView();
    if (opened) {
        RefreshLayersPanel(0, 0, 1, 1);
        ShowDrawingView();
        mnuZoomFitClick();
        WarnOtherPageSize(page);
    }
    PaintView();
}

void TfrmMain::PagesMouseDown(QObject* sender, Qt::MouseButton, TShiftState shift, int x, int y) {
    // -1 means no drag. Resetting first makes a press beside the pages or with another button
    // cancel an earlier drag.
    draggedPage = dropPage = -1;
    if (!(shift & ssLeft)) return;
    const int page = PageAt(x, y);
    if (page == -1) return;
    draggedPage = page;
    SetCanvasCursor(ControlOf(sender, imgMain), crDrag);
}

void TfrmMain::PagesMouseMove(QObject* sender, TShiftState shift, int x, int y) {
    const bool overPage = PageAt(x, y) != -1;
    int cursor;
    // Without the left button the cursor shows what can be clicked, and during a drag where the
    // page may be dropped. A press that began beside the pages leaves the cursor alone.
    if (!(shift & ssLeft)) cursor = overPage ? crHandPoint : crDefault;
    else if (draggedPage != -1) cursor = overPage ? crDrag : crNoDrop;
    else return;
    QWidget* control = ControlOf(sender, imgMain);
    if (control != imgMain || canvasCursor != cursor) SetCanvasCursor(control, cursor);
}

// A release on another page moves the dragged one, a release on the same page selects it, and a
// release between pages does neither.
void TfrmMain::PagesMouseUp(QObject* sender, Qt::MouseButton button, TShiftState, int x, int y) {
    if (button == Qt::LeftButton && draggedPage != -1) {
        int page = PageAt(x, y);
        if (page != -1 && page != draggedPage) {
            dropPage = page;
            // The target goes first: dragging page 2 onto page 5 sends 5, then 2.
            Send(0x120206, "commandDesignPages_MoveAfter", &dropPage, &draggedPage);
            PaintView();
        } else if (page == draggedPage) {
            Send(0x12000b, "commandDesignSetPageSelected", &page);
            PaintView();
        }
    }
    SetCanvasCursor(ControlOf(sender, imgMain), crDefault);
    draggedPage = dropPage = -1;
}
