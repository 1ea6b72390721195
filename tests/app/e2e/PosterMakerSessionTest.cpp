#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QToolButton>

#include "app/window/PosterSender.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "poster/MainWindow.h"
#include "surface/Surface.h"
#include "tests/app/support/PosterTestReceiver.h"
#include "tests/app/support/RecordingMailClient.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using PosterMakerSession = Session;

// MireloArt and the poster program on one program folder: the photograph goes
// over Tools > Poster Maker and is shown on two numbered sheets.
TEST_F(PosterMakerSession, ThePhotographArrivesOnTwoSheets) {
    apptest::ScopedRuntimeDir runtime(folder / "run");
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    // The poster program starts as its main starts it.
    auto posterMaker = std::make_unique<poster::TfrmMain>();
    ASSERT_FALSE(posterMaker->Terminated());
    posterMaker->show();
    posterMaker->setGeometry(40, 40, 870, 640);
    Settle();
    ASSERT_TRUE(posterMaker->Receiving());
    EXPECT_TRUE(posterMaker->windowTitle().startsWith("Mirelo Poster Maker  v.1.50.00"));

    OpenThroughMenu(WritePhotograph(folder.path(), 1600, 1200));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    TriggerMenu("Tools", "Poster Maker...");
    ASSERT_TRUE(apptest::WaitUntil([&] { return !Main().posterSender->Busy(); }));
    ASSERT_NE(posterMaker->Surface(), nullptr);
    EXPECT_FALSE(Main().posterSender->ProgramStarted());
    EXPECT_TRUE(dialogs.messages.empty());
    Settle();

    EXPECT_EQ(posterMaker->posterBitmap.size(), QSize(1600, 1200));
    EXPECT_TRUE(posterMaker->toolbut2x1->isChecked());
    EXPECT_EQ(posterMaker->layout.columns * posterMaker->layout.rows, 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(posterMaker->sheetShapes[static_cast<size_t>(k)]->isVisible());
        EXPECT_TRUE(posterMaker->sheetLabels[static_cast<size_t>(k)]->isVisible());
        EXPECT_EQ(posterMaker->sheetLabels[static_cast<size_t>(k)]->text(), QString::number(k + 1));
    }
    EXPECT_FALSE(posterMaker->sheetShapes[2]->isVisible());
    EXPECT_TRUE(posterMaker->imgPoster->isVisible());
    // The sheet and poster sizes in millimetres, from the printer's records.
    const poster::s_PrinterPage& page = posterMaker->pages[static_cast<size_t>(posterMaker->orientation)];
    const poster::Size2 mm = poster::PosterMillimetres(posterMaker->posterSize, page);
    EXPECT_EQ(posterMaker->lvOption->item(1)->text().toStdString(),
              "Poster ( " + std::to_string(mm.width) + " mm : " + std::to_string(mm.height) + " mm )");
    EXPECT_EQ(posterMaker->lvOption->item(0)->text().toStdString(),
              "Sheet ( " + std::to_string(page.paperWidth) + " mm: " + std::to_string(page.paperHeight) + " mm )");
    // The preview shows the photograph inside the poster area.
    const QImage shown = posterMaker->grab().toImage();
    const QPoint centre = posterMaker->imgPoster->mapTo(posterMaker.get(), posterMaker->imgPoster->rect().center());
    EXPECT_NE(shown.pixelColor(centre), QColor(0xC0, 0xC0, 0xC0));
    SaveScreenshot(shown, "poster_maker.png");
    posterMaker.reset();
}

// A picture whose every column has a colour of its own.
std::filesystem::path WriteColumns(const std::filesystem::path& path, int w, int h) {
    auto surface = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = surface->PixelPtr(x, y);
            p[0] = static_cast<uint8_t>(x % 7 * 36);
            p[1] = static_cast<uint8_t>(x / 4);
            p[2] = static_cast<uint8_t>(x % 4 * 80);
            p[3] = 255;
        }
    CFileFormat formats;
    CSurfaceData* slot = surface.get();
    EXPECT_EQ(formats.Save(&slot, path.string()), 1);
    return path;
}

// pdfinfo's page count, or -1 when it cannot read the file.
int PdfPages(const std::filesystem::path& pdf) {
    QProcess p;
    p.start("pdfinfo", {QString::fromStdString(pdf.string())});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype at = out.indexOf("Pages:");
    return at < 0 ? -1 : out.mid(at + 6).section('\n', 0, 0).trimmed().toInt();
}

// The picture goes over from MireloArt, is printed into a PDF file that is then
// opened, and is printed again on the printer: two sheets each time.
TEST_F(PosterMakerSession, ThePosterIsPrintedIntoAPdfAndOnThePrinter) {
    apptest::ScopedRuntimeDir runtime(folder / "run");
    apptest::RecordingMailClient opener(folder.path(), true, "xdg-open");
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    // The poster printer: 72 dpi, a printable area of 500 x 700 points 20 points in.
    auto printer = ui::CPrinter::Pdf({QPageSize(QSizeF(540, 740), QPageSize::Point), 72});
    printer->Printer().setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Point);
    auto posterMaker = std::make_unique<poster::TfrmMain>(std::move(printer));
    ASSERT_FALSE(posterMaker->Terminated());
    posterMaker->show();
    posterMaker->setGeometry(40, 40, 870, 640);
    Settle();
    ASSERT_TRUE(posterMaker->Receiving());

    OpenThroughMenu(WriteColumns(folder / "columns.bmp", 1000, 500));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    TriggerMenu("Tools", "Poster Maker...");
    ASSERT_TRUE(apptest::WaitUntil([&] { return !Main().posterSender->Busy(); }));
    ASSERT_NE(posterMaker->Surface(), nullptr);
    Settle();
    ASSERT_EQ(posterMaker->posterBitmap.size(), QSize(1000, 500));
    ASSERT_EQ(posterMaker->layout, (poster::Layout{2, 1, 700, 500}));

    // Into a PDF file: the save dialog's name keeps its case and is opened.
    const std::filesystem::path pdf = folder / "A.PDF";
    dialogs.fileCalls.clear();
    dialogs.files.push_back({pdf.string()});
    posterMaker->cbPDF->click();
    ASSERT_TRUE(posterMaker->cbPDF->isChecked());
    posterMaker->toolbutPrint->click();
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_TRUE(dialogs.printPagesCalls.empty());
    EXPECT_EQ(opener.WaitForCalls(1), (std::vector<std::vector<std::string>>{{pdf.string()}}));

    // On the printer, whose file is asked when the job begins.
    const std::filesystem::path printed = folder / "printed.pdf";
    posterMaker->cbPDF->click();
    dialogs.printPages.push_back(std::pair{1, 2});
    dialogs.files.push_back({printed.string()});
    posterMaker->toolbutPrint->click();
    EXPECT_EQ(dialogs.printPagesCalls, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(PdfPages(printed), 2);
    EXPECT_EQ(opener.Calls().size(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
    posterMaker.reset();
}

}  // namespace
}  // namespace e2e
