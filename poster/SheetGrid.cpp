// The poster window's printer records, layout and preview of the sheet grid.
#include <algorithm>
#include <climits>
#include <cstdio>

#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QToolButton>

#include "poster/PrinterMetrics.h"
#include "poster/MainWindow.h"
#include "ui/Printer.h"

namespace poster {
namespace {

// The format must take exactly two ints; a text longer than the buffer is cut, not overrun.
std::string Formatted(const char* format, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

void TfrmMain::SetOptionCaption(int item, const std::string& text) {
    if (QListWidgetItem* i = lvOption->item(item)) i->setText(QString::fromStdString(text));
}

bool TfrmMain::ReadPrinterMetrics() {
    // The resize and button handlers test these flags, so the old records stop counting before the
    // new reading starts.
    pages[0].valid = pages[1].valid = 0;
    std::array<s_PrinterPage, 2> read{};
    ReadPageRecords(printer_->Printer(), printer_->IsPdf(), read);
    pages[0] = read[0];
    pages[1] = read[1];
    // orientation is the index of the record: 0 portrait, 1 landscape. The captions are filled
    // before the validity test, so they change even when the reading fails.
    const s_PrinterPage& current = pages[static_cast<size_t>(orientation)];
    SetOptionCaption(0, sheetSizePrefix + Formatted(" ( %d mm: %d mm )", current.paperWidth, current.paperHeight));
    char caption[512];
    // The name comes from the portrait record in both orientations, since only that one holds it.
    std::snprintf(caption, sizeof caption, " %s \n Offset ( %d px: %d px )", pages[0].printerName, current.offsetX,
                  current.offsetY);
    SetOptionCaption(2, caption);
    if (pages[0].valid && pages[1].valid) return true;
    pages[0].valid = pages[1].valid = 0;
    ShowPosterMessage();
    return false;
}

int TfrmMain::FitPoster(int nx, int ny, const s_PrinterPage& page, Size2& poster, Size2& fitted) const {
    // The prefix reaches the free function; a plain FitPoster would find this member. The
    // parameter called poster does not get in the way, because a name before :: is never looked up
    // as a variable.
    const long long area = poster::FitPoster(nx, ny, page, posterBitmap.width(), posterBitmap.height(), poster, fitted);
    // A fitted area of 60000 x 40000 is 2,400,000,000 and exceeds an int, so it is capped.
    // ChooseLayout compares the uncapped areas instead.
    return static_cast<int>(std::min<long long>(area, INT_MAX));
}

Layout TfrmMain::ChooseLayout(int a, int b, Size2& poster, Size2& fitted) {
    const LayoutChoice choice = poster::ChooseLayout(a, b, {pages[0], pages[1]}, posterBitmap.width(), posterBitmap.height());
    poster = choice.posterSize;
    fitted = choice.fittedSize;
    // Besides its results this changes orientation, which selects the page record for the preview
    // and for printing. The caller must store the returned layout and both sizes with it, or they
    // describe different arrangements.
    orientation = choice.orientation;
    return choice.layout;
}

std::pair<int, int> TfrmMain::GridOf(const QToolButton* button) const {
    if (button == toolbut2x2) return {2, 2};
    if (button == toolbut2x3) return {2, 3};
    if (button == toolbut3x3) return {3, 3};
    if (button == toolbut2x4) return {2, 4};
    // Also the answer for a null button, as when no grid button is checked.
    return {2, 1};
}

void TfrmMain::DrawSheetGrid(const Size2& poster, const Size2& fitted, const Layout& grid) {
    if (!surface_ || poster.width <= 0 || poster.height <= 0 || grid.columns <= 0 || grid.rows <= 0) return;
    const int clientWidth = scrollboxMain->width(), clientHeight = scrollboxMain->height();
    // The 20 pixels leave a margin of 10 on each side of the tighter axis, which also holds the
    // back shape's shift of 5. A poster of 4600 x 3200 in a client area of 620 x 420 gets the
    // scale 0.125 and is drawn as 575 x 400 at (22, 10).
    const float sx = static_cast<float>(clientWidth - 20) / static_cast<float>(poster.width);
    const float sy = static_cast<float>(clientHeight - 20) / static_cast<float>(poster.height);
    const float s = sx >= sy ? sy : sx;
    // A client area under 20 pixels makes the scale negative; the size is then held at 0.
    const int areaHeight = std::max(0, static_cast<int>(static_cast<long double>(poster.height) * s));
    const int areaWidth = std::max(0, static_cast<int>(static_cast<long double>(poster.width) * s));
    const int left = (clientWidth - areaWidth) / 2, top = (clientHeight - areaHeight) / 2;
    shapeFore->move(left, top);
    shapeBack->move(left + 5, top + 5);
    // Multiplying in 64 bits before dividing avoids both overflow and early truncation. A fitted
    // height of 2000 in a poster of 3200 drawn 400 high gives 250, centred 75 below the top of the
    // area.
    const int imageWidth = static_cast<int>(static_cast<long long>(areaWidth) * fitted.width / poster.width);
    const int imageHeight = static_cast<int>(static_cast<long long>(areaHeight) * fitted.height / poster.height);
    imgPoster->setGeometry(left + (areaWidth - imageWidth) / 2, top + (areaHeight - imageHeight) / 2, imageWidth,
                           imageHeight);
    shapeFore->resize(areaWidth, areaHeight);
    shapeBack->resize(areaWidth, areaHeight);
    shapeBack->show();
    shapeFore->show();
    imgPoster->show();
    // From bottom to top the order becomes back shape, fore shape, image; the sheets are raised
    // above all three further down.
    shapeBack->lower();
    shapeFore->stackUnder(imgPoster);
    shapeBack->stackUnder(shapeFore);
    for (int k = 0; k < 12; ++k) {
        sheetShapes[static_cast<size_t>(k)]->hide();
        sheetLabels[static_cast<size_t>(k)]->hide();
        sheetShadows[static_cast<size_t>(k)]->hide();
    }
    // The division truncates, so the sheets may end a pixel or so short of the area: 575 over 2
    // columns gives 287 each.
    const int sheetWidth = areaWidth / grid.columns, sheetHeight = areaHeight / grid.rows;
    int k = 0;
    for (int i = 0; i < grid.rows; ++i)
        for (int j = 0; j < grid.columns && k < kSheetControls; ++j, ++k) {
            const QPoint corner(shapeFore->x() + j * sheetWidth, shapeFore->y() + i * sheetHeight);
            QWidget* shape = sheetShapes[static_cast<size_t>(k)];
            shape->setGeometry(QRect(corner, QSize(sheetWidth, sheetHeight)));
            sheetShadows[static_cast<size_t>(k)]->move(corner + QPoint(6, 6));
            sheetLabels[static_cast<size_t>(k)]->move(corner + QPoint(4, 4));
            // Raising in this order puts the label over its shadow and both over the sheet's
            // shape.
            for (QWidget* w : {shape, static_cast<QWidget*>(sheetShadows[static_cast<size_t>(k)]),
                               static_cast<QWidget*>(sheetLabels[static_cast<size_t>(k)])}) {
                w->show();
                w->raise();
            }
        }
    // The sheets just raised would cover the bar if the preview is redrawn during a print run.
    progressbarPrint->raise();
    const s_PrinterPage& page = pages[static_cast<size_t>(orientation)];
    const Size2 mm = PosterMillimetres(poster, page);
    SetOptionCaption(1, posterSizePrefix + Formatted(" ( %d mm : %d mm )", mm.width, mm.height));
    SetOptionCaption(0, sheetSizePrefix + Formatted(" ( %d mm: %d mm )", page.paperWidth, page.paperHeight));
}

bool TfrmMain::ExecutePrinterSetup() { return printer_->Setup(this); }

void TfrmMain::toolbutDivisioneClick(QToolButton* sender) {
    if (!surface_) return;
    if (!pages[0].valid) {
        ShowPosterMessage();
        return;
    }
    const auto [a, b] = GridOf(sender);
    // The button gives only the pair of counts; 2 x 3 may come back as 3 columns by 2 rows if that
    // shows the image larger.
    layout = ChooseLayout(a, b, posterSize, fittedSize);
    scrollboxMainResize();
}

void TfrmMain::scrollboxMainResize() {
    // A resize only rescales the preview; the layout chosen for the printer stays as it is.
    // Without an image or a layout DrawSheetGrid returns at once.
    if (pages[0].valid) DrawSheetGrid(posterSize, fittedSize, layout);
}

void TfrmMain::toolbutConfigPrinterClick() {
    // The result is not looked at: the records are read again even when the dialog was cancelled.
    ExecutePrinterSetup();
    // ReadPrinterMetrics has already shown the message, and the window closes because nothing can
    // be laid out without a usable printer.
    if (!ReadPrinterMetrics()) {
        close();
        return;
    }
    // A loaded image is laid out for the printer now chosen, so a print never
    // cuts sheets of the previous one.
    if (surface_) {
        const auto [a, b] = GridOf(static_cast<QToolButton*>(gridButtons->checkedButton()));
        layout = ChooseLayout(a, b, posterSize, fittedSize);
        scrollboxMainResize();
    }
}

}  // namespace poster
