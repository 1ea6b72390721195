/*
 * Drives the poster window through its handlers and buttons and compares the resulting layout,
 * captions, preview geometry and messages with exact values. The numbers follow from the default
 * test printer, whose printable area is 500 x 700 pixels at 72 dpi with 20 pixel margins. Loading
 * a picture chooses the sheet orientation and fills the layout, and the captions and the numbered
 * sheets follow from it. Settings and catalogue files are read when a window starts, so tests
 * write them before making one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

#include "poster/Language.h"
#include "poster/PrinterMetrics.h"
#include "poster/DebugWindow.h"
#include "surface/Surface.h"
#include "tests/poster/PosterTestSupport.h"
#include "ui/Dialogs.h"

namespace postertest {
namespace {

using poster::Layout;
using poster::Size2;

class PosterWindow : public PosterTest {
protected:
    // Row 0 holds the sheet size, row 1 the poster size and row 2 the printer with its offset.
    std::string Caption(int item) const { return w->lvOption->item(item)->text().toStdString(); }
    int VisibleSheets() const {
        int n = 0;
        // A slot may be null. isVisible also needs the parents to be shown, so the count is right
        // only for a window on display.
        for (QWidget* s : w->sheetShapes)
            if (s && s->isVisible()) ++n;
        return n;
    }
    std::unique_ptr<poster::TfrmMain> w;
};

TEST_F(PosterWindow, StartsWithItsCaptionRecordsAndEnglishTexts) {
    w = MakeWindow();
    EXPECT_TRUE(w->windowTitle().startsWith("Mirelo Poster Maker  v.1.50.00")) << w->windowTitle().toStdString();
    EXPECT_EQ(w->size(), QSize(870, 640));
    EXPECT_TRUE(w->toolbut2x1->isChecked());
    EXPECT_EQ(w->Catalogue().GetLanguage(), 0);
    EXPECT_EQ(w->cbPDF->text(), "Print to a PDF file");
    EXPECT_EQ(w->toolbut3x3->toolTip(), "Poster of 3 x 3 sheets");
    EXPECT_EQ(w->sheetSizePrefix, "Sheet");
    // The printable area and its offset as the printer reports them, both ways.
    const poster::s_PrinterPage& portrait = w->pages[0];
    EXPECT_EQ(portrait.valid, 1);
    EXPECT_EQ(std::string(portrait.printerName), "PDF");
    EXPECT_EQ((Size2{portrait.resolutionWidth, portrait.resolutionHeight}), (Size2{500, 700}));
    // These are millimetres of the printable area, not of the paper with its margins: 500 * 25.4 /
    // 72 = 176.4 gives 176 and 700 * 25.4 / 72 = 246.9 gives 247.
    EXPECT_EQ((Size2{portrait.paperWidth, portrait.paperHeight}), (Size2{176, 247}));
    EXPECT_EQ((Size2{portrait.offsetX, portrait.offsetY}), (Size2{20, 20}));
    EXPECT_EQ((Size2{portrait.dpiX, portrait.glueDpiY}), (Size2{72, 72}));
    // The second record is the same page turned to landscape, so width and height change places.
    // The third stays invalid.
    EXPECT_EQ((Size2{w->pages[1].resolutionWidth, w->pages[1].resolutionHeight}), (Size2{700, 500}));
    EXPECT_EQ(w->pages[2].valid, 0);
    EXPECT_EQ(Caption(2), " PDF \n Offset ( 20 px: 20 px )");
    EXPECT_TRUE(w->Receiving());
    EXPECT_FALSE(w->Terminated());
    EXPECT_TRUE(messages.calls.empty()) << Texts();
}

TEST_F(PosterWindow, TheSettingsFileChoosesTheLanguage) {
    // Language 1 is Italian, 0 English. The value 257 is 256 + 1 and acts like 1, as a number cut
    // to one byte would.
    struct Case {
        const char* settings;  // null: no file
        int language;
        const char* pdfCaption;
    } cases[] = {{"1", 1, "Stampa su file PDF"},
                 {"2", 0, "Print to a PDF file"},  // the start switches every other language to English
                 {"257", 1, "Stampa su file PDF"},
                 {nullptr, 0, "Print to a PDF file"}};
    for (const Case& c : cases) {
        fs::remove(folder / "cfg/derodida.cfg");
        if (c.settings) WriteFile("cfg/derodida.cfg", std::string(c.settings) + "\n");
        // The old window goes first. A plain assignment would build the new one while the old one
        // still held the hand-over socket.
        w.reset();
        w = MakeWindow();
        EXPECT_EQ(w->Catalogue().GetLanguage(), c.language) << (c.settings ? c.settings : "none");
        EXPECT_EQ(w->cbPDF->text().toStdString(), c.pdfCaption) << (c.settings ? c.settings : "none");
        std::string opened;
        // Records the path in place of opening a viewer and reports success. The hook refers to a
        // string that lives for one pass, so it must not be called on a later one.
        w->openDocument = [&](std::string_view relative) {
            opened = relative;
            return true;
        };
        w->toolbutHelpClick();
        EXPECT_EQ(opened, c.language == 1 ? "docs/poster_maker_ita.pdf" : "docs/poster_maker_eng.pdf");
    }
}

TEST_F(PosterWindow, EnglishWithoutAnIdKeepsTheItalianText) {
    // Replaces the catalogue copied by the fixture. Text 21 has only an Italian line, so after the
    // switch to English text 20 changes while 21 keeps "Italiano".
    WriteFile("cat/poster.cat", "I00020:Inglese\nI00021:Italiano\nE00020:English\nE00200:Failed\n");
    WriteFile("cfg/derodida.cfg", "1");
    w = MakeWindow();
    EXPECT_EQ(w->mnuLinguaEng->text(), "Inglese");
    w->mnuLinguaEngClick();
    EXPECT_EQ(w->Catalogue().GetLanguage(), 0);
    EXPECT_EQ(w->mnuLinguaEng->text(), "English");
    EXPECT_EQ(w->mnuLinguaIta->text(), "Italiano");
}

TEST_F(PosterWindow, AnImageIsLaidOutOnTheBestArrangement) {
    w = MakeWindow();
    const fs::path image = WriteImage(folder / "wide.bmp", 1000, 500);
    ASSERT_EQ(w->LoadPoster(image.c_str()), 1);
    ASSERT_NE(w->Surface(), nullptr);
    // Landscape wins: two sheets side by side give 2 * 700 - 52 = 1348 by 500 and hold the picture
    // at 1000 x 500. Upright sheets would give 948 x 700, where the picture shrinks to 948 x 474.
    EXPECT_EQ(w->orientation, 1);
    EXPECT_EQ(w->posterSize, (Size2{1348, 500}));
    EXPECT_EQ(w->fittedSize, (Size2{1000, 500}));
    EXPECT_EQ(w->layout, (Layout{2, 1, 700, 500}));
    // The fraction is dropped: 1348 * 25.4 / 72 = 475.5 shows as 475.
    EXPECT_EQ(Caption(1), "Poster ( 475 mm : 176 mm )");
    EXPECT_EQ(Caption(0), "Sheet ( 247 mm: 176 mm )");  // the landscape paper now
    // The preview's picture holds the image row for row.
    ASSERT_EQ(w->posterBitmap.size(), QSize(1000, 500));
    CSurfaceData* data = w->Surface()->GetData();
    // 4000 bytes are 1000 pixels of 4 bytes. Comparing the first and the last row also catches a
    // picture stored upside down.
    EXPECT_EQ(std::memcmp(w->posterBitmap.constScanLine(0), data->RowPtr(0), 4000), 0);
    EXPECT_EQ(std::memcmp(w->posterBitmap.constScanLine(499), data->RowPtr(499), 4000), 0);
    EXPECT_EQ(w->posterBitmap.pixel(999, 499), qRgb(255, 255, 0x40));
    // Two numbered sheets over the poster area.
    EXPECT_EQ(VisibleSheets(), 2);
    EXPECT_EQ(w->sheetLabels[1]->text(), "2");
    EXPECT_TRUE(w->sheetLabels[1]->isVisible());
    EXPECT_TRUE(w->sheetShadows[0]->isVisible());
    EXPECT_EQ(w->sheetShapes[0]->geometry().topLeft(), w->shapeFore->geometry().topLeft());
    // In the preview the sheets share the area evenly, so the second begins at half the width; the
    // indexes start at 0 but the numbers shown at 1.
    EXPECT_EQ(w->sheetShapes[1]->x(), w->shapeFore->x() + w->shapeFore->width() / 2);
    EXPECT_EQ(w->sheetLabels[0]->pos(), w->shapeFore->pos() + QPoint(4, 4));
    EXPECT_EQ(w->sheetShadows[0]->pos(), w->shapeFore->pos() + QPoint(6, 6));
    EXPECT_EQ(w->shapeBack->pos(), w->shapeFore->pos() + QPoint(5, 5));
    EXPECT_TRUE(messages.calls.empty()) << Texts();
}

TEST_F(PosterWindow, ThePreviewStaysCentredWithItsMarginOnResize) {
    w = MakeWindow();
    ASSERT_EQ(w->LoadPoster(WriteImage(folder / "tall.bmp", 300, 900).c_str()), 1);
    for (QSize size : {QSize(870, 640), QSize(1200, 700), QSize(700, 900)}) {
        w->resize(size);
        // The new size reaches the child widgets through events, so they have to run before
        // anything is measured.
        Settle();
        const QRect box = w->scrollboxMain->rect();
        const QRect area = w->shapeFore->geometry();
        const QRect picture = w->imgPoster->geometry();
        EXPECT_GE(area.left(), 10) << size.width();
        EXPECT_GE(area.top(), 10) << size.width();
        EXPECT_LE(area.right(), box.right() - 9) << size.width();
        EXPECT_LE(area.bottom(), box.bottom() - 9) << size.width();
        // Adding both edges gives twice the centre, which avoids halves; a difference of 1 is the
        // half pixel left when an odd remainder is split. Vertically only the picture within the
        // area is checked for centring.
        EXPECT_LE(std::abs((area.left() + area.right()) - (box.left() + box.right())), 1);
        EXPECT_LE(std::abs((picture.left() + picture.right()) - (area.left() + area.right())), 1);
        EXPECT_LE(std::abs((picture.top() + picture.bottom()) - (area.top() + area.bottom())), 1);
        EXPECT_TRUE(area.contains(picture));
    }
}

TEST_F(PosterWindow, TheGridButtonsChooseTheGrid) {
    w = MakeWindow();
    // Before an image nothing happens and nothing shows.
    w->toolbut3x3->click();
    EXPECT_EQ(w->layout, Layout{});
    EXPECT_FALSE(w->imgPoster->isVisible());
    EXPECT_TRUE(messages.calls.empty());

    ASSERT_EQ(w->LoadPoster(WriteImage(folder / "square.bmp", 600, 600).c_str()), 1);
    // The click made before the picture still counts: the button stayed down and the load uses its
    // 9 sheets. Only the product is compared, since the layout may turn a grid such as 2 x 4 on
    // its side.
    EXPECT_EQ(w->layout.columns * w->layout.rows, 9);
    EXPECT_EQ(VisibleSheets(), 9);
    w->toolbut2x4->click();
    EXPECT_EQ(w->layout.columns * w->layout.rows, 8);
    EXPECT_EQ(VisibleSheets(), 8);
    EXPECT_EQ(w->sheetLabels[7]->text(), "8");
    // A second image replaces the first and takes the grid of the button that is down.
    ASSERT_EQ(w->LoadPoster(WriteImage(folder / "wide.bmp", 1000, 500).c_str()), 1);
    EXPECT_EQ(w->posterBitmap.width(), 1000);
    EXPECT_EQ(w->layout.columns * w->layout.rows, 8);
}

TEST_F(PosterWindow, AnImageThatCannotBeShownGivesTheMessageAndNoSurface) {
    w = MakeWindow();
    // A good picture comes first, so the missing surface after the first failure shows that the
    // old picture was dropped rather than kept.
    ASSERT_EQ(w->LoadPoster(WriteImage(folder / "good.bmp", 100, 50).c_str()), 1);
    WriteFile("broken.bmp", "BM not really");
    // Even at the full poster width of 1348 the height would be 1348 / 20000 = 0.07 pixels, which
    // leaves no row to show.
    const fs::path line = WriteImage(folder / "line.bmp", 20000, 1);  // no arrangement shows a row of one pixel
    for (const std::string path : {(folder / "broken.bmp").string(), (folder / "missing.jpg").string(),
                                   std::string(), line.string()}) {
        messages.calls.clear();
        EXPECT_EQ(w->LoadPoster(path.c_str()), 0) << path;
        EXPECT_EQ(w->Surface(), nullptr) << path;
        ASSERT_EQ(messages.calls.size(), 1u) << path;
        EXPECT_EQ(messages.calls[0].text, "Mirelo Poster Maker could not complete the operation.");
        EXPECT_EQ(messages.calls[0].caption, messages.calls[0].text);
        EXPECT_EQ(messages.calls[0].buttons, platform::MsgButtons::Ok);
    }
    messages.calls.clear();
    // A null path fails silently, whereas the empty string in the list above gives the message.
    EXPECT_EQ(w->LoadPoster(nullptr), 0);
    EXPECT_TRUE(messages.calls.empty());
    // The print command without an image does nothing.
    w->toolbutPrintClick();
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(PosterWindow, WithoutAUsablePrinterEveryCommandGivesTheMessage) {
    w = MakeWindow();
    ASSERT_EQ(w->LoadPoster(WriteImage(folder / "wide.bmp", 1000, 500).c_str()), 1);
    const QRect shown = w->imgPoster->geometry();
    // Only the upright record is made invalid and the landscape one stays valid; one bad record is
    // enough for the new grid, the print and the load each to give the message.
    w->pages[0].valid = 0;
    w->toolbut2x2->click();
    w->toolbutPrintClick();
    EXPECT_EQ(w->LoadPoster(WriteImage(folder / "other.bmp", 300, 300).c_str()), 0);
    EXPECT_EQ(messages.calls.size(), 3u) << Texts();
    // No surface remains; the preview keeps what it showed.
    EXPECT_EQ(w->Surface(), nullptr);
    // A failed command must not disturb the picture on screen, although no surface is left behind
    // it.
    EXPECT_EQ(w->imgPoster->geometry(), shown);
    EXPECT_TRUE(w->imgPoster->isVisible());
}

TEST_F(PosterWindow, APrinterSetUpReadsTheRecordsAndLaysTheImageOutAgain) {
    ScriptedDialogs dialogs;
    SetDialogs(&dialogs);
    w = MakeWindow();
    ASSERT_EQ(w->LoadPoster(WriteImage(folder / "wide.bmp", 1000, 500).c_str()), 1);
    ASSERT_EQ(w->layout.sheetWidth, 700);
    dialogs.printerSetups.push_back([](QPrinter& printer) {
        // The printable area shrinks to 340 - 2 * 20 = 300 by 440 - 2 * 20 = 400. Turned to
        // landscape, two sheets give 2 * 400 - 52 = 748 by 300.
        printer.setPageSize(QPageSize(QSizeF(340, 440), QPageSize::Point));
        printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Point);
        return true;
    });
    w->toolbutConfigPrinterClick();
    EXPECT_EQ(dialogs.printerSetupCalls, 1);
    EXPECT_EQ((Size2{w->pages[0].resolutionWidth, w->pages[0].resolutionHeight}), (Size2{300, 400}));
    EXPECT_EQ(w->layout, (Layout{2, 1, 400, 300}));
    EXPECT_EQ(w->posterSize, (Size2{748, 300}));
    EXPECT_EQ(Caption(1), "Poster ( 263 mm : 105 mm )");
    // A cancelled set-up reads the same printer again.
    w->toolbutConfigPrinterClick();
    EXPECT_EQ(w->layout, (Layout{2, 1, 400, 300}));
    // The dialogs object is local and ends before the fixture's window, so the global pointer to
    // it is cleared first.
    SetDialogs(nullptr);
}

TEST_F(PosterWindow, TheDebugWindowListsThePortraitRecordAndTheLayout) {
    w = MakeWindow();
    ASSERT_EQ(w->LoadPoster(WriteImage(folder / "wide.bmp", 1000, 500).c_str()), 1);
    ASSERT_EQ(w->orientation, 1);
    // The call returns with the window open: it is modal but runs no event loop of its own, or the
    // test would stop here until it was closed.
    w->toolbutDebugClick();
    const QStringList lines = w->frmDebug()->memoDebug->toPlainText().split('\n');
    const std::string dashes(30, '-');
    // The printer lines keep the upright record, 500 x 700, even though the picture lies on
    // landscape sheets; the sheet lines further down show the 700 x 500 in use.
    const std::vector<std::string> expected = {
        "Printer : PDF", "Printable width (mm) : 176", "Printable height (mm) : 247",
        "Printable width (pixels) : 500", "Printable height (pixels) : 700", "Horizontal resolution (dpi) : 72",
        "Vertical resolution (dpi) : 72", "Horizontal offset (pixels) : 20", "Vertical offset (pixels) : 20", dashes,
        "Poster width : 1348", "Poster height : 500", "Image width in the poster : 1000",
        "Image height in the poster : 500", dashes, "Columns : 2", "Rows : 1", "Sheet width (pixels) : 700",
        "Sheet height (pixels) : 500", dashes};
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[static_cast<qsizetype>(i)].toStdString(), expected[i]);
    EXPECT_TRUE(w->frmDebug()->isVisible());
    EXPECT_TRUE(w->frmDebug()->isModal());
    w->frmDebug()->hide();
}

TEST_F(PosterWindow, AHandOverMessageCarriesCode1085AndAtMost1023PathBytes) {
    w = MakeWindow();
    const std::string image = WriteImage(folder / "wide.bmp", 1000, 500).string();
    // The path is a good one, so only the code 1084 can be the reason that nothing is loaded.
    w->WMCopyData(1084, image);
    EXPECT_EQ(w->Surface(), nullptr);
    // A path whose first 1023 bytes name the image: the rest is cut.
    fs::path deep = folder.path();
    while (deep.string().size() < 1023 - 20) deep /= std::string(std::min<size_t>(200, 1023 - 20 - deep.string().size()), 'd');
    // The loop adds folders of at most 200 letters, since a single file name is limited to 255
    // bytes on common file systems, until the path is 1003 or 1004 bytes long.
    fs::create_directories(deep);
    std::string name = (deep / "").string();
    // With the slash added the name has 1004 or 1005 bytes, so 15 or 14 letters and the four of
    // ".bmp" bring it to exactly 1023.
    name += std::string(1023 - name.size() - 4, 'p') + ".bmp";
    ASSERT_EQ(name.size(), 1023u);
    fs::copy_file(image, name);
    // No file has the longer name, so the load can succeed only if the path is cut after 1023
    // bytes.
    w->WMCopyData(1085, name + "-and-more-bytes");
    ASSERT_NE(w->Surface(), nullptr);
    EXPECT_EQ(w->posterBitmap.width(), 1000);
}

TEST_F(PosterWindow, APosterPrinterThatIsNotInstalledGivesTheDefaultOne) {
    // The setting has to be in place before PosterPrinter reads it. Named gives null for an
    // unknown or an empty name, and PosterPrinter must turn that into a usable printer.
    WriteFile("cfg/settings.ini", "[print]\nposter_printer=No Such Printer\n");
    const std::unique_ptr<ui::CPrinter> printer = poster::PosterPrinter();
    ASSERT_NE(printer, nullptr);
    EXPECT_NE(printer->Printer().printerName(), "No Such Printer");
    EXPECT_EQ(ui::CPrinter::Named("No Such Printer"), nullptr);
    EXPECT_EQ(ui::CPrinter::Named(""), nullptr);
}

}  // namespace
}  // namespace postertest
