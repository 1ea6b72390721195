// The print command: the poster cut into sheets, one page each, on the printer
// or in a PDF file that is then opened with the desktop's handler.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatPDF.h"
#include "poster/MainWindow.h"
#include "poster/SurfaceBitmap.h"
#include "ui/Dialogs.h"
#include "ui/Printer.h"
#include "ui/ShellOpen.h"

namespace poster {
namespace {

// A pause that keeps the window painting and closable.
void Pause(int milliseconds) {
    // The nested loop delivers clicks and other events, so handlers can run before this returns;
    // printing_ has to stay set around a pause to keep a second print out.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Copies the rectangle of `from` at (sx, sy) of size w x h into `to` at (dx, dy);
// what lies outside either image is left out.
void CopyRect(const QImage& from, int sx, int sy, int w, int h, QImage& to, int dx, int dy) {
    // Only the right and bottom edges are clipped; a negative corner makes the whole copy a no-op.
    // Both images must have 4 bytes per pixel, as the byte offsets assume.
    w = std::min({w, from.width() - sx, to.width() - dx});
    h = std::min({h, from.height() - sy, to.height() - dy});
    if (w <= 0 || h <= 0 || sx < 0 || sy < 0 || dx < 0 || dy < 0) return;
    for (int y = 0; y < h; ++y)
        std::memcpy(to.scanLine(dy + y) + static_cast<ptrdiff_t>(dx) * 4,
                    from.constScanLine(sy + y) + static_cast<ptrdiff_t>(sx) * 4, static_cast<size_t>(w) * 4);
}

// Keeps the progress bar painted during a long run without taking input.
void Repaint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

void TfrmMain::toolbutPrintClick() {
    if (printing_) return;
    // Testing the portrait record is enough, because the two records are always made valid or
    // invalid together.
    if (!pages[0].valid) {
        ShowPosterMessage();
        return;
    }
    if (!surface_) return;
    const int sheets = layout.columns * layout.rows;
    if (!cbPDF->isChecked()) {
        // The range chosen is not applied: every sheet is printed.
        if (!printer_->PrintPages(this, 1, sheets)) return;
        // Set only after the dialog is accepted, so a cancelled dialog leaves the window ready for
        // the next print.
        printing_ = true;
        PrintPoster({});
        progressbarPrint->setValue(progressbarPrint->maximum());
        Pause(500);
        progressbarPrint->hide();
        printing_ = false;
        return;
    }
    const auto chosen = CFileDialog().SaveDialog(this, "", "", CFileDialog::kFlags, {{"PDF File", "*.pdf"}});
    if (!chosen || chosen->empty()) return;
    const std::string path = PdfOutputPath(*chosen);
    printing_ = true;
    const bool written = PrintPoster(path);
    // The file is opened only when the run reports it complete; PrintPoster has already shown the
    // message otherwise.
    if (written) {
        Pause(200);
        ShellOpen(path);
    }
    printing_ = false;
}

// The poster is composed and cut in image pixels, and the enlargement is left to the output. A
// poster of 4600 x 3200 printer pixels at scale 4 thus needs a bitmap of only 1150 x 800.
bool TfrmMain::PrintPoster(const std::string& path) {
    // A hand-over during the run's repaints may lay out another image: the run keeps its own.
    const s_PrinterPage page = pages[static_cast<size_t>(orientation)];
    const Layout grid = layout;
    // The members are read from here until the poster bitmap is composed, before the first
    // Repaint. Code after that must use page, grid, cut and poster, since the members may then
    // belong to another image.
    const SheetCut cut = CutSheets(grid, posterSize, fittedSize, page, posterBitmap.width());
    const int sheets = grid.columns * grid.rows;
    if (cut.scale <= 0 || sheets <= 0 || posterBitmap.isNull()) {
        ShowPosterMessage();
        return false;
    }
    const bool pdf = !path.empty();
    // Reading the page records leaves the printer in landscape, so a portrait layout depends on
    // this call.
    printer_->Printer().setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);

    QImage poster(cut.poster.width, cut.poster.height, QImage::Format_RGB32);
    QImage sheet(cut.sheet.width, cut.sheet.height, QImage::Format_RGB32);
    if (poster.isNull() || sheet.isNull()) {
        ShowPosterMessage();
        return false;
    }
    // A new QImage has undefined pixels; the white fill becomes the border around the image.
    poster.fill(Qt::white);
    const QImage image = posterBitmap.convertToFormat(QImage::Format_RGB32);
    CopyRect(image, 0, 0, image.width(), image.height(), poster, cut.imageAt.width, cut.imageAt.height);

    // A PDF page has the sheet's physical size, in points.
    const float pageWidth = static_cast<float>(page.resolutionWidth) * 72.0f / static_cast<float>(page.dpiX);
    // At 300 dpi a printable area of 2400 x 3200 pixels gives a page of 576 x 768 points.
    const float pageHeight = static_cast<float>(page.resolutionHeight) * 72.0f / static_cast<float>(page.dpiY);
    std::unique_ptr<CFormat_PDF> writer;
    QPainter painter;
    if (pdf) {
        writer = std::make_unique<CFormat_PDF>(path.c_str());
        writer->SetDpi(static_cast<uint16_t>(page.dpiX));
        writer->SetPaper(255, pageWidth, pageHeight);
        writer->WriteHeader();
    } else {
        // The progress bar is not shown yet, so both early returns have nothing to hide.
        switch (printer_->Begin(painter, this)) {
            case ui::CPrinter::Job::Begun: break;
            case ui::CPrinter::Job::Cancelled: return false;
            case ui::CPrinter::Job::Failed: ShowPosterMessage(); return false;
        }
    }

    progressbarPrint->setRange(0, sheets);
    progressbarPrint->setValue(0);
    progressbarPrint->show();
    progressbarPrint->raise();
    Repaint();

    const QRect target(page.offsetX, page.offsetY, page.resolutionWidth - page.offsetX,
                       page.resolutionHeight - page.offsetY);
    bool refused = false;
    int count = 0;
    // (sx, sy) is the part of the poster already used, (dx, dy) the blank strip on the current
    // sheet. With sheets of 600 and a strip of 50, the first sheet takes columns 0 to 599 and the
    // second takes 550 more from 600, placed at 50: 1150 in all.
    int sy = 0, dy = 0;
    for (int row = 0; row < grid.rows && !refused; ++row) {
        int sx = 0, dx = 0;
        for (int column = 0; column < grid.columns; ++column) {
            // The bitmap is reused, so without the fill the glue strip would show the previous
            // sheet.
            sheet.fill(Qt::white);
            CopyRect(poster, sx, sy, cut.sheet.width - dx, cut.sheet.height - dy, sheet, dx, dy);
            if (pdf) {
                auto surface = std::make_unique<CSurfaceData>(cut.sheet.width, cut.sheet.height, 4);
                BitmapToSurface(*surface, sheet);
                const std::string name = writer->WriteImage(surface.get());
                writer->WritePage();
                writer->DrawImage(name, 0, 0, static_cast<uint32_t>(std::lround(pageWidth)),
                                  static_cast<uint32_t>(std::lround(pageHeight)));
                writer->EndStream();
            } else {
                painter.drawImage(target, sheet);
            }
            sx += cut.sheet.width - dx;
            // The strip is set after sx has advanced, because the first sheet used its full width.
            if (column == 0) dx = cut.glueX;
            ++count;
            // A new page is asked for only between sheets, so no blank page follows the last one.
            if (!pdf && count < sheets && !printer_->Printer().newPage()) {
                refused = true;
                break;
            }
            progressbarPrint->setValue(count);
            Repaint();
        }
        sy += cut.sheet.height - dy;
        if (row == 0) dy = cut.glueY;
    }

    // End comes before the test of refused, so the job is closed even when a page was refused.
    const bool complete = pdf ? writer->WritePages() == 1 : printer_->End(painter) && !refused;
    // The writer is destroyed before the pause and before the caller opens the file.
    writer.reset();
    Pause(100);
    progressbarPrint->hide();
    if (!complete) ShowPosterMessage();
    return complete;
}

}  // namespace poster
