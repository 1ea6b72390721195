/*
 * Turns a printer's page layout into the millimetre and pixel records that the poster layout works
 * with, and picks the printer to use. ReadPageRecords clears both records, then switches the same
 * QPrinter to each orientation and measures it through ReadPage. The two records end up valid
 * together or not at all, so testing the first is enough.
 */
#include "poster/PrinterMetrics.h"

#include <cstring>
#include <string>

#include <QPageLayout>
#include <QPrinter>

#include "ui/Printer.h"
#include "ui/Settings.h"

namespace poster {
namespace {

int Pixels(double millimetres, int dpi) { return qRound(millimetres / 25.4 * dpi); }

void ReadPage(QPrinter& printer, QPageLayout::Orientation orientation, s_PrinterPage& page) {
    printer.setPageOrientation(orientation);
    const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    const int dpi = printer.resolution();
    page.paperWidth = qRound(paint.width());
    page.paperHeight = qRound(paint.height());
    // Converted from the unrounded millimetres: at 300 dpi 203.2 mm gives 2400 pixels, while the
    // rounded 203 would give 2398.
    page.resolutionWidth = Pixels(paint.width(), dpi);
    page.resolutionHeight = Pixels(paint.height(), dpi);
    page.offsetX = Pixels(paint.left(), dpi);
    page.offsetY = Pixels(paint.top(), dpi);
    page.dpiX = page.dpiY = dpi;
    page.glueDpiX = page.dpiX;
    page.glueDpiY = page.dpiY;
    page.valid = page.paperWidth > 0 && page.paperHeight > 0 && page.resolutionWidth > 0 &&
                 page.resolutionHeight > 0 && dpi > 0;
}

}  // namespace

void ReadPageRecords(QPrinter& printer, bool pdf, std::array<s_PrinterPage, 2>& pages) {
    pages = {};
    const std::string name = pdf ? std::string("PDF") : printer.printerName().toStdString();
    // At most 255 bytes are copied into a cleared record, so the name always ends in a zero.
    std::strncpy(pages[0].printerName, name.c_str(), sizeof pages[0].printerName - 1);
    ReadPage(printer, QPageLayout::Portrait, pages[0]);
    ReadPage(printer, QPageLayout::Landscape, pages[1]);
    if (!pages[0].valid || !pages[1].valid) pages[0].valid = pages[1].valid = 0;
}

std::unique_ptr<ui::CPrinter> PosterPrinter() {
    // A null result from Named selects the default printer below.
    if (auto named = ui::CPrinter::Named(ui::Setting("print", "poster_printer"))) return named;
    return std::make_unique<ui::CPrinter>();
}

}  // namespace poster
