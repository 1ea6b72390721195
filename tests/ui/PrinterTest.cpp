/*
 * Checks how paper and resolution settings become a page, how a PDF printer reports that page in
 * pixels, and how a print job runs from the file question to the finished file. The settings tests
 * write cfg/settings.ini in a temporary program folder before they ask for the page. The job tests
 * share a fixture whose scripted dialogs hand out queued answers: a test queues an answer, calls
 * the printer, then looks at the result and the recorded calls. An empty queue counts as a cancel.
 */
#include "ui/Printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "tests/support/PrintedPdf.h"
#include "tests/support/TempProgramFolder.h"
#include "ui/Dialogs.h"

namespace {

using ui::CPrinter;

TEST(PdfPage, FromTheSettingValues) {
    struct Case {
        const char* paper;
        const char* dpi;
        QPageSize::PageSizeId size;
        int resolution;
    };
    // Paper and resolution fall back separately: a dpi of "10" becomes 300 but keeps A5, and an
    // unknown paper becomes A4 whatever the dpi text is.
    const Case cases[] = {
        {"", "", QPageSize::A4, 300},           // defaults
        {"Letter", "150", QPageSize::Letter, 150},
        {"a3", "", QPageSize::A3, 300},         // names without case
        {"Folio A4", "abc", QPageSize::A4, 300},  // unknown paper, no number
        {"A5", "10", QPageSize::A5, 300},       // below any printer
        {"A5", "150dpi", QPageSize::A5, 300},   // not a whole number
        {"A5", "99999", QPageSize::A5, 300},
    };
    for (const Case& c : cases) {
        const ui::PdfPage page = ui::ParsePdfPage(c.paper, c.dpi);
        EXPECT_EQ(page.paper.id(), c.size) << c.paper;
        EXPECT_EQ(page.dpi, c.resolution) << c.dpi;
    }
}

TEST(PdfPage, ReadFromTheSettingsFile) {
    testsupport::TempProgramFolder folder;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the settings are read.
    std::ofstream(folder / "cfg/settings.ini") << "[print]\npdf_paper=Letter\npdf_dpi=200\n";
    const ui::PdfPage page = ui::PdfPageFromSettings();
    EXPECT_EQ(page.paper.id(), QPageSize::Letter);
    EXPECT_EQ(page.dpi, 200);
}

// The page is the whole sheet in printer pixels: A4 at 300 dpi, or what was chosen.
TEST(PdfPrinter, PageIsTheSheetInPrinterPixels) {
    auto a4 = CPrinter::Pdf({});
    EXPECT_TRUE(a4->IsPdf());
    // A4 is 210 x 297 mm: 210 / 25.4 * 300 = 2480.3 and 297 / 25.4 * 300 = 3507.9, rounded to
    // whole pixels.
    EXPECT_EQ(a4->PageWidth(), 2480);
    EXPECT_EQ(a4->PageHeight(), 3508);
    auto custom = CPrinter::Pdf({QPageSize(QSizeF(32, 46), QPageSize::Inch), 100});
    EXPECT_EQ(custom->PageWidth(), 3200);
    EXPECT_EQ(custom->PageHeight(), 4600);
}

// Without a CUPS daemon the default printer comes back at once: the PDF printer
// of the settings when nothing is installed.
TEST(DefaultPrinter, IsThePdfPrinterWhenNoneIsInstalled) {
    testsupport::TempProgramFolder folder;
    std::ofstream(folder / "cfg/settings.ini") << "[print]\npdf_paper=A5\npdf_dpi=100\n";
    CPrinter printer;
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
    EXPECT_TRUE(printer.IsPdf());
    EXPECT_EQ(printer.PageWidth(), 583);  // 148 mm at 100 dpi
    // 210 mm at 100 dpi is 826.8, rounded up.
    EXPECT_EQ(printer.PageHeight(), 827);
}

class PrintJob : public ::testing::Test {
protected:
    testsupport::TempProgramFolder folder;
    // Installs itself as the program's dialogs when built and restores the Qt ones when destroyed,
    // so no test leaves its answers to the next.
    ScriptedDialogs dialogs;
    std::unique_ptr<CPrinter> printer = CPrinter::Pdf({QPageSize(QPageSize::A5), 100});
    // Built from folder, which must therefore stay declared above it.
    std::filesystem::path pdf = folder / "out.pdf";
};

TEST_F(PrintJob, AsksForTheFileAndWritesOnePage) {
    dialogs.files.push_back({pdf.string(), 1});
    QPainter painter;
    ASSERT_EQ(printer->Begin(painter, nullptr), CPrinter::Job::Begun);
    painter.fillRect(QRect(100, 50, 200, 120), Qt::black);
    ASSERT_TRUE(printer->End(painter));
    ASSERT_EQ(dialogs.fileCalls.size(), 1u);
    EXPECT_TRUE(dialogs.fileCalls[0].save);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // Skipped only here, so the checks above still count where the PDF tools are missing.
    if (!testsupport::HasPoppler()) GTEST_SKIP() << "poppler-utils missing";
    const testsupport::PdfInfo info = testsupport::ReadPdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.widthPt, 419.53, 0.5);  // A5
    EXPECT_NEAR(info.heightPt, 595.28, 0.5);
    // Rendered at the printer's own 100 dpi, one image pixel is one printer pixel, so the ink box
    // can be compared with the filled rectangle directly.
    const QRect box = testsupport::InkBox(testsupport::RenderFirstPage(pdf, 100));
    EXPECT_NEAR(box.left(), 100, 1);
    EXPECT_NEAR(box.top(), 50, 1);
    EXPECT_NEAR(box.width(), 200, 1);
    EXPECT_NEAR(box.height(), 120, 1);
}

TEST_F(PrintJob, CancelledFilePrintsNothing) {
    QPainter painter;
    // No file answer is queued, so the file question comes back cancelled.
    EXPECT_EQ(printer->Begin(painter, nullptr), CPrinter::Job::Cancelled);
    EXPECT_FALSE(painter.isActive());
    EXPECT_TRUE(testsupport::ListFiles(folder.path()).empty());
}

TEST_F(PrintJob, FileThatCannotBeMadeFails) {
    // The question is answered this time, so the result must be Failed and not Cancelled.
    dialogs.files.push_back({(folder / "no/such/folder/out.pdf").string(), 1});
    QPainter painter;
    EXPECT_EQ(printer->Begin(painter, nullptr), CPrinter::Job::Failed);
    EXPECT_FALSE(painter.isActive());
}

TEST_F(PrintJob, SetupAndPageRangeGoThroughTheDialogs) {
    dialogs.printerSetups.push_back([](QPrinter& p) {
        p.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    EXPECT_TRUE(printer->Setup(nullptr));
    EXPECT_EQ(printer->PageWidth(), 827);  // A5 turned
    EXPECT_EQ(printer->PageHeight(), 583);
    // A refused set-up must leave the landscape page of the first one in place.
    dialogs.printerSetups.push_back([](QPrinter&) { return false; });
    EXPECT_FALSE(printer->Setup(nullptr));
    EXPECT_FALSE(printer->Setup(nullptr));  // no answer left: cancelled
    EXPECT_EQ(printer->PageWidth(), 827);
    // The call that found no answer is counted too.
    EXPECT_EQ(dialogs.printerSetupCalls, 3);

    dialogs.printPages.push_back(std::pair(2, 3));
    EXPECT_EQ(printer->PrintPages(nullptr, 1, 4), std::optional(std::pair(2, 3)));
    EXPECT_EQ(printer->PrintPages(nullptr, 1, 4), std::nullopt);
    EXPECT_EQ(dialogs.printPagesCalls, (std::vector<std::pair<int, int>>{{1, 4}, {1, 4}}));
}

}  // namespace
