/*
 * Drives the print preview form without a real printer or a user. The fixture gives the form a PDF
 * printer whose page is set in printer pixels, then a size and a black image; the tests call the
 * form's handlers directly and compare zoom, offsets, print rectangle and on-screen shapes with
 * figures worked out by hand. Answers to dialogs are queued beforehand, and an empty queue counts
 * as a cancel. The printing tests write real PDF files into a temporary folder and, where poppler
 * is installed, render them to find where the ink fell.
 */
#include "app/dialogs/Stampa.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolButton>

#include "app/window/CaptionTable.h"
#include "tests/support/PrintedPdf.h"
#include "tests/support/TempProgramFolder.h"
#include "ui/Dialogs.h"
#include "ui/Printer.h"

namespace {

// A PDF printer whose page is w x h printer pixels (at 100 dpi).
std::unique_ptr<ui::CPrinter> PageOf(int w, int h) {
    // At 100 dpi the inches give back the pixels: w = 3200 makes a page 32 inches wide, which is
    // 3200 printer pixels.
    return ui::CPrinter::Pdf({QPageSize(QSizeF(w / 100.0, h / 100.0), QPageSize::Inch), 100});
}

class PrintPreview : public ::testing::Test {
protected:
    // May be called again within a test. A new image starts from the automatic fit even if an
    // earlier one was left at a fixed zoom, which the table of cases below relies on.
    void Show(int pageW, int pageH, int imageW, int imageH) {
        form.UsePrinter(PageOf(pageW, pageH));
        form.resize(800, 700);
        QImage image(imageW, imageH, QImage::Format_Grayscale8);
        // Zero is black in this format, so the whole image counts as ink when a printed page is
        // measured.
        image.fill(0);
        form.ShowImage(image);
    }
    // Null picks entry 0, the automatic fit. The assertion leaves only this helper when the text
    // is not in the list; the calling test runs on.
    void Choose(const char* item) {
        const int i = item ? form.cbZoom->findText(item) : 0;
        ASSERT_GE(i, 0) << item;
        form.cbZoom->setCurrentIndex(i);
        form.cbZoomChange();
    }

    testsupport::TempProgramFolder folder;
    ScriptedDialogs dialogs;
    // Declared last, so the form is destroyed first, while the scripted dialogs and the folder
    // still exist.
    TfrmStampa form{nullptr};
};

TEST_F(PrintPreview, ScaleAndPrintRectangle) {
    struct Case {
        int pageW, pageH, imageW, imageH;
        const char* item;  // null: automatic fit from the list; "": as shown
        // Printer pixels per image pixel.
        float zoom;
        QRect print;
    };
    // The fit leaves 100 printer pixels on every side and takes the smaller ratio. For 800x400 on
    // 3200x4600 that is min(3000 / 800, 4400 / 400) = 3.75, so the print is 3000x1500. QRect built
    // from two points includes both corners, hence 100 to 3099 for a width of 3000.
    const Case cases[] = {
        {3200, 4600, 800, 400, "", 3.75f, QRect(QPoint(100, 100), QPoint(3099, 1599))},
        {3200, 4600, 800, 400, "125 %", 1.25f, QRect(QPoint(100, 100), QPoint(1099, 599))},
        {3200, 4600, 800, 400, "50 %", 0.5f, QRect(100, 100, 400, 200)},
        {4200, 6200, 2000, 3000, "", 2.0f, QRect(100, 100, 4000, 6000)},
        // A tall image: the fit from the list keeps the height on the page too.
        {4200, 6200, 2000, 6000, "", 1.0f, QRect(100, 100, 2000, 6000)},
        {4200, 6200, 2000, 6000, nullptr, 1.0f, QRect(100, 100, 2000, 6000)},
        // A landscape page with a wide image.
        {4600, 3200, 1000, 300, "", 4.4f, QRect(100, 100, 4400, 1320)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageW << "x" << c.pageH << " " << c.imageW << "x" << c.imageH << " "
                                        << (c.item ? c.item : "(automatic)"));
        Show(c.pageW, c.pageH, c.imageW, c.imageH);
        // An empty string skips the list and so tests the zoom that ShowImage itself arrived at.
        if (!c.item || *c.item) Choose(c.item);
        EXPECT_FLOAT_EQ(form.zoom, c.zoom);
        const QRect print = form.PrintRect();
        EXPECT_EQ(print.topLeft(), c.print.topLeft());
        // One pixel of slack for rounding the scaled float sizes.
        EXPECT_NEAR(print.width(), c.print.width(), 1);
        EXPECT_NEAR(print.height(), c.print.height(), 1);
    }
}

// The sheet fills the panel's height on a portrait page, its width on a landscape
// one; the image sits on it at the offsets and the zoom, scaled like the sheet.
TEST_F(PrintPreview, SheetAndImageOnScreen) {
    Show(3200, 4600, 800, 400);
    const QRect sheet = form.shapeFront->geometry();
    EXPECT_EQ(sheet.top(), 10);
    // 10 pixels above the sheet and 20 below.
    EXPECT_EQ(sheet.height(), form.panelStampa->height() - 30);
    EXPECT_NEAR(sheet.left(), (form.panelStampa->width() - sheet.width()) / 2, 1);
    EXPECT_EQ(form.shapeBack->geometry(), sheet.translated(4, 4));
    EXPECT_EQ(form.shapeLimit->geometry(), sheet);
    // Screen pixels per printer pixel. At 0.1 the offset of 100 would lie 10 screen pixels inside
    // the sheet.
    EXPECT_FLOAT_EQ(form.sheetScaleY, sheet.height() / 4600.0f);
    const QRect image = form.imgStampa->geometry();
    EXPECT_NEAR(image.left(), sheet.left() + 100 * form.sheetScaleX, 1);
    // 3000 is the printed width, 800 * 3.75; the height is half of it because the image is twice
    // as wide as high.
    EXPECT_NEAR(image.width(), 3000 * form.sheetScaleX, 1);
    EXPECT_NEAR(image.height(), image.width() / 2, 1);

    form.toolbarZoomPClick();  // a larger sheet, not a larger print
    EXPECT_EQ(form.shapeFront->height(), static_cast<int>(sheet.height() * 1.2f));
    // The back shape sits 2 pixels off after a zoom step, not the 4 it has when an image is first
    // shown.
    EXPECT_EQ(form.shapeBack->geometry(), form.shapeFront->geometry().translated(2, 2));
    EXPECT_GE(form.shapeFront->x(), 10);
    EXPECT_EQ(form.PrintRect(), QRect(QPoint(100, 100), QPoint(3099, 1599)));
    // Two steps out after one step in, so that the sheet ends below its first size and not merely
    // near it.
    form.toolbarZoomMClick();
    form.toolbarZoomMClick();
    EXPECT_LT(form.shapeFront->height(), sheet.height());

    Show(4600, 3200, 800, 400);
    EXPECT_EQ(form.shapeFront->width(), form.panelStampa->width() - 30);
}

TEST_F(PrintPreview, DraggingMovesThePrintInPrinterPixels) {
    Show(3200, 4600, 800, 400);
    // Set after Show, which works out its own scale. At 0.125 one screen pixel is 8 printer
    // pixels, so the expected offsets are whole numbers.
    form.sheetScaleX = form.sheetScaleY = 0.125f;
    // The first move with the button down only marks the start. The next one goes 10 pixels right,
    // 10 * 8 = 80, so offsetX becomes 180.
    form.shapeFrontMouseMove(Qt::LeftButton, 50, 50);
    form.shapeFrontMouseMove(Qt::LeftButton, 60, 50);
    EXPECT_EQ(form.offsetX, 180);
    EXPECT_EQ(form.offsetY, 100);
    // Five pixels up is 5 * 8 = 40, taking offsetY from 100 to 60.
    form.shapeFrontMouseMove(Qt::LeftButton, 60, 45);
    EXPECT_EQ(form.offsetY, 60);
    form.shapeFrontMouseMove(Qt::NoButton, 90, 90);  // released: the drag ends
    form.shapeFrontMouseMove(Qt::NoButton, 99, 99);
    EXPECT_EQ(form.offsetX, 180);
    EXPECT_FALSE(form.dragging);
    // Moves over the image count in the sheet's coordinates.
    const QPoint onImage = form.imgStampa->pos() - form.shapeFront->pos();
    form.imgStampaMouseMove(Qt::LeftButton, 0, 0);
    EXPECT_EQ(form.lastPos, onImage);
    // 5 * 8 = 40 more, from 180 to 220.
    form.imgStampaMouseMove(Qt::LeftButton, 5, 0);
    EXPECT_EQ(form.offsetX, 220);
    EXPECT_EQ(form.PrintRect().topLeft(), QPoint(220, 60));
}

TEST_F(PrintPreview, SetupStartsAnewAndCancelChangesNothing) {
    Show(3200, 4600, 800, 400);
    Choose("50 %");
    // Moves the print off its default place, so that a reset and an unchanged state can be told
    // apart.
    form.shapeFrontMouseMove(Qt::LeftButton, 0, 0);
    form.shapeFrontMouseMove(Qt::LeftButton, 20, 20);
    const QRect before = form.PrintRect();
    form.toolbarConfiguraClick();  // cancelled
    EXPECT_EQ(form.PrintRect(), before);
    EXPECT_EQ(form.cbZoom->currentText(), "50 %");

    // Stands for the user turning the page and accepting; returning true is the OK.
    dialogs.printerSetups.push_back([](QPrinter& p) {
        p.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    form.toolbarConfiguraClick();
    EXPECT_EQ(form.cbZoom->currentIndex(), 0);
    EXPECT_EQ(form.offsetX, 100);
    EXPECT_EQ(form.offsetY, 100);
    // The page is now 4600x3200, so the fit is min(5.5, 7.5) = 5.5.
    EXPECT_FLOAT_EQ(form.zoom, std::min(4400.0f / 800, 3000.0f / 400));  // the turned page
    EXPECT_EQ(form.shapeFront->width(), form.panelStampa->width() - 30);
    // The cancelled call counts too.
    EXPECT_EQ(dialogs.printerSetupCalls, 2);
}

TEST_F(PrintPreview, PrintsOnePageOrNothing) {
    Show(800, 1000, 40, 20);
    // Cancelled output file: nothing printed, nothing said.
    form.butStampaClick();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(testsupport::ListFiles(folder.path()).empty());
    // A file that cannot be made.
    dialogs.files.push_back({(folder / "missing/print.pdf").string(), 1});
    // The folder "missing" does not exist, so the file cannot be created there.
    form.butStampaClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, MessageText(kPrintFailedId));

    const std::filesystem::path pdf = folder / "print.pdf";
    dialogs.files.push_back({pdf.string(), 1});
    form.butStampaClick();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The skip ends the test, so the checks that need no poppler come before it.
    if (!testsupport::HasPoppler()) GTEST_SKIP() << "poppler-utils missing";
    EXPECT_EQ(testsupport::ReadPdfInfo(pdf).pages, 1);
    // Rendered at the printer's own 100 dpi, so a pixel here is a printer pixel.
    const QRect box = testsupport::InkBox(testsupport::RenderFirstPage(pdf, 100));
    EXPECT_NEAR(box.left(), 100, 1);
    EXPECT_NEAR(box.top(), 100, 1);
    EXPECT_NEAR(box.width(), 600, 1);  // (800 - 200) / 40 = 15 printer pixels per image pixel
    EXPECT_NEAR(box.height(), 300, 1);
}

// With no printer installed the set-up says so, and printing asks where to write
// the PDF and writes it; so does a printer that a print dialog left without a name.
TEST_F(PrintPreview, WithoutAPrinterPrintingAsksForThePdfAndWritesIt) {
    struct Case {
        const char* what;
        bool standIn;  // the printer made when none is installed
    };
    for (const Case& c : {Case{"no printer installed", true}, Case{"a printer of no name", false}}) {
        SCOPED_TRACE(c.what);
        if (c.standIn && !QPrinterInfo::availablePrinters().isEmpty()) continue;
        // Both cases share one fixture, so what the first recorded must go before the second is
        // counted.
        dialogs.messages.clear();
        dialogs.fileCalls.clear();
        dialogs.printerSetupCalls = 0;
        if (c.standIn) {
            form.UsePrinter(std::make_unique<ui::CPrinter>());
        } else {
            form.UsePrinter(PageOf(800, 1000));
            form.Printer().Printer().setOutputFormat(QPrinter::NativeFormat);
            form.Printer().Printer().setPrinterName(QString());
        }
        QImage image(40, 20, QImage::Format_Grayscale8);
        image.fill(0);
        form.ShowImage(image);
        if (c.standIn) {
            form.toolbarConfiguraClick();
            EXPECT_EQ(dialogs.printerSetupCalls, 0);
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, MessageText(kNoPrinterId));
            dialogs.messages.clear();
        }
        // A name for each case, so the first case's file cannot satisfy the second one's check.
        const std::filesystem::path pdf = folder / (std::string(c.standIn ? "none" : "nameless") + ".pdf");
        dialogs.files.push_back({pdf.string(), 1});
        form.butStampaClick();
        ASSERT_EQ(dialogs.fileCalls.size(), 1u);
        EXPECT_TRUE(dialogs.fileCalls[0].save);
        EXPECT_TRUE(dialogs.messages.empty());
        ASSERT_TRUE(std::filesystem::exists(pdf));
        // Goes on to the next case instead of skipping the whole test.
        if (!testsupport::HasPoppler()) continue;
        EXPECT_EQ(testsupport::ReadPdfInfo(pdf).pages, 1);
        EXPECT_GT(testsupport::InkBox(testsupport::RenderFirstPage(pdf, 100)).width(), 0);
    }
}

TEST_F(PrintPreview, BestPrintButtonHidesTheWindow) {
    Show(800, 1000, 40, 20);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.toolbutBestPrint->isVisible());
    // Called directly, because the button is not visible and could not be clicked.
    form.toolbutBestPrintClick();
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
