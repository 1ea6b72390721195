/*
 * Prints posters from a real window to PDF, reads the result back with the command-line tools
 * pdfinfo and pdftoppm, and compares single pixels with positions worked out by hand. A typical
 * test loads a gradient picture, queues the dialog answers, clicks print, then looks at the file,
 * the recorded dialog calls, the messages and the viewer calls. The gradient ties a colour to a
 * picture column or row, so a shifted cut or a missing glue strip shows as a wrong pixel. Answers
 * have to be queued before the click, because the dialogs are answered while it runs.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QProcess>
#include <QProgressBar>
#include <QToolButton>

#include "poster/Language.h"
#include "poster/PosterLayout.h"
#include "tests/app/support/RecordingMailClient.h"
#include "tests/poster/PosterTestSupport.h"
#include "ui/Dialogs.h"

namespace postertest {
namespace {

using poster::Size2;

// Red grows along x, green along y, blue is 128.
fs::path WriteColumns(const fs::path& path, int w, int h) {
    auto surface = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = surface->PixelPtr(x, y);
            // The bytes of a pixel are blue, green, red, alpha. The divisor is held at 1 or more
            // for pictures one pixel wide or high. In a picture 1000 wide, column 526 gets red 526
            // * 255 / 999 = 134.
            p[0] = 128;
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
            p[2] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
            p[3] = 255;
        }
    CFileFormat formats;
    // Save takes the address of a surface pointer, so a plain pointer is lent while the unique_ptr
    // stays the owner. The check is an EXPECT because an ASSERT returns without a value and would
    // not compile in this function.
    CSurfaceData* slot = surface.get();
    EXPECT_EQ(formats.Save(&slot, path.string()), 1) << path;
    return path;
}

// Gives an empty string when the program does not finish within 60 seconds or exits with a
// non-zero code, which a caller cannot tell from a program that printed nothing.
std::string Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return p.readAllStandardOutput().toStdString();
}

// pdfinfo's value of a key ("Pages", "Page size"), or "" when it cannot read the file.
std::string PdfInfo(const fs::path& pdf, const std::string& key) {
    const std::string out = Run("pdfinfo", {QString::fromStdString(pdf.string())});
    const size_t at = out.find(key + ":");
    if (at == std::string::npos) return {};
    // Skips the padding after the colon and stops at the line end: "Pages:   2" gives "2".
    const size_t from = out.find_first_not_of(' ', at + key.size() + 1);
    return out.substr(from, out.find('\n', from) - from);
}

// Every page at 72 dpi, in page order.
std::vector<QImage> Render(const fs::path& pdf) {
    // The page images go next to the PDF under a prefix of its own name, so "poster.pdf" yields
    // files starting with "poster-page" and other files in the folder are passed over.
    const fs::path prefix = pdf.parent_path() / (pdf.stem().string() + "-page");
    Run("pdftoppm", {"-r", "72", "-png", QString::fromStdString(pdf.string()), QString::fromStdString(prefix.string())});
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(pdf.parent_path()))
        if (e.path().filename().string().starts_with(prefix.filename().string())) files.push_back(e.path());
    // A directory is listed in no fixed order. pdftoppm pads the page numbers to equal width, so
    // sorting by name is sorting by page.
    std::sort(files.begin(), files.end());
    std::vector<QImage> pages;
    for (const auto& f : files) pages.push_back(QImage(QString::fromStdString(f.string())).convertToFormat(QImage::Format_RGB32));
    return pages;
}

// The two tests exclude each other: white needs blue above 225, the picture needs it between 90
// and 170, around the constant 128. The slack absorbs small colour changes from printing and
// rendering.
bool White(QRgb c) { return qRed(c) > 225 && qGreen(c) > 225 && qBlue(c) > 225; }
bool Picture(QRgb c) { return qBlue(c) > 90 && qBlue(c) < 170; }

class PosterPrint : public PosterTest {
protected:
    // The base class is built first, so its temporary folder already exists when the opener takes
    // the path.
    PosterPrint() : opener(folder.path(), true, "xdg-open") {}
    void Load(int w = 1000, int h = 500) {
        window = MakeWindow();
        ASSERT_EQ(window->LoadPoster(WriteColumns(folder / "columns.bmp", w, h).c_str()), 1);
    }
    // Queues one answer for the save dialog and clicks print; an empty optional stands for a
    // cancelled dialog. The box stays checked afterwards, so a later print to the printer must
    // uncheck it.
    void PrintPdf(const std::optional<std::string>& chosen) {
        window->cbPDF->setChecked(true);
        dialogs.files.push_back({chosen});
        window->toolbutPrintClick();
    }

    ScriptedDialogs dialogs;
    apptest::RecordingMailClient opener;
    // Declared last and so destroyed first, while the dialogs and the opener still exist.
    std::unique_ptr<poster::TfrmMain> window;
};

TEST_F(PosterPrint, TheTwoSheetsOfAWidePictureCarryItsColumnsAndTheGlueStrip) {
    Load();
    ASSERT_EQ(window->layout, (poster::Layout{2, 1, 700, 500}));
    // Neighbouring sheets overlap by the 52 pixel glue strip, so the poster is 2 * 700 - 52 = 1348
    // wide. The picture keeps its 1000 columns, and (1348 - 1000) / 2 = 174 remain white on either
    // side.
    const poster::SheetCut cut = poster::CutSheets(window->layout, window->posterSize, window->fittedSize,
                                                   window->pages[1], window->posterBitmap.width());
    EXPECT_EQ(cut.scale, 1.0f);
    EXPECT_EQ((Size2{cut.offsetX, cut.glueX}), (Size2{174, 52}));
    EXPECT_EQ(cut.poster, (Size2{1348, 500}));
    EXPECT_EQ(cut.sheet, (Size2{700, 500}));

    PrintPdf((folder / "poster").string());
    const fs::path pdf = folder / "poster.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
    EXPECT_EQ(PdfInfo(pdf, "Page size"), "700 x 500 pts");
    // The save dialog alone was shown; the printer got nothing.
    ASSERT_EQ(dialogs.fileCalls.size(), 1u);
    EXPECT_TRUE(dialogs.fileCalls[0].save);
    EXPECT_EQ(dialogs.fileCalls[0].filter, (FileFilter{{"PDF File", "*.pdf"}}));
    EXPECT_EQ(dialogs.fileCalls[0].folder, "");
    EXPECT_TRUE(dialogs.printPagesCalls.empty());
    EXPECT_FALSE(window->progressbarPrint->isVisible());
    EXPECT_EQ(opener.WaitForCalls(1), (std::vector<std::vector<std::string>>{{pdf.string()}}));

    const std::vector<QImage> pages = Render(pdf);
    ASSERT_EQ(pages.size(), 2u);
    for (const QImage& p : pages) ASSERT_EQ(p.size(), QSize(700, 500));
    const auto red = [](const QImage& p, int x) { return qRed(p.pixel(x, 250)); };
    // Rows near the top, in the middle and near the bottom. The columns probed lie four pixels to
    // either side of an edge, such as 48 and 56 around 52, so a blurred edge does not matter.
    for (int y : {2, 250, 497}) {
        // Sheet 1: 174 white columns, then picture columns 0-525.
        EXPECT_TRUE(White(pages[0].pixel(170, y))) << y;
        EXPECT_TRUE(Picture(pages[0].pixel(178, y))) << y;
        EXPECT_TRUE(Picture(pages[0].pixel(697, y))) << y;
        // Sheet 2: 52 white columns, picture columns 526-999, then 174 white.
        EXPECT_TRUE(White(pages[1].pixel(48, y))) << y;
        EXPECT_TRUE(Picture(pages[1].pixel(56, y))) << y;
        EXPECT_TRUE(Picture(pages[1].pixel(522, y))) << y;
        EXPECT_TRUE(White(pages[1].pixel(530, y))) << y;
    }
    // The second sheet goes on where the first ended.
    EXPECT_LT(red(pages[0], 180), 20);
    // Sheet 1 ends at picture column 525 and sheet 2 begins with 526, whose red is 134. A lost or
    // repeated strip of 52 columns would move red by about 13, more than the tolerance.
    EXPECT_NEAR(red(pages[0], 697), 134, 12);
    EXPECT_NEAR(red(pages[1], 56), 134, 12);
    EXPECT_GT(red(pages[1], 522), 235);
    EXPECT_TRUE(messages.calls.empty()) << Texts();
}

// 2 x 2 sheets, numbered row by row: the glue strip tops every sheet of the second row.
TEST_F(PosterPrint, TheSecondRowStartsBelowItsGlueStrip) {
    // The picture has exactly the poster's size, 2 * 500 - 52 = 948 by 2 * 700 - 52 = 1348, so
    // there is no white border and the white found can only be glue strips.
    Load(948, 1348);
    window->toolbut2x2->click();
    ASSERT_EQ(window->layout, (poster::Layout{2, 2, 500, 700}));
    ASSERT_EQ(window->fittedSize, window->posterSize);
    PrintPdf((folder / "grid").string());
    const std::vector<QImage> pages = Render(folder / "grid.pdf");
    ASSERT_EQ(pages.size(), 4u);
    const auto at = [&](int page, int x, int y) { return pages[static_cast<size_t>(page)].pixel(x, y); };
    // Sheet 1: the picture's corner; sheet 2: a white strip on the left only.
    EXPECT_TRUE(Picture(at(0, 2, 2)));
    EXPECT_LT(qRed(at(0, 4, 4)) + qGreen(at(0, 4, 4)), 30);
    EXPECT_TRUE(White(at(1, 48, 350)));
    EXPECT_TRUE(Picture(at(1, 56, 2)));
    // Column 56 lies 4 pixels past the strip and shows picture column 504; the expected value uses
    // column 500, and the tolerance covers the difference.
    EXPECT_NEAR(qRed(at(1, 56, 350)), 500 * 255 / 947, 12);
    // Sheet 3: a white strip on top only, then rows from 700 on; sheet 4: both strips.
    EXPECT_TRUE(White(at(2, 250, 48)));
    EXPECT_TRUE(Picture(at(2, 2, 56)));
    EXPECT_NEAR(qGreen(at(2, 250, 56)), 700 * 255 / 1347, 12);
    EXPECT_TRUE(White(at(3, 48, 300)));
    EXPECT_TRUE(White(at(3, 300, 48)));
    EXPECT_TRUE(Picture(at(3, 56, 56)));
    EXPECT_GT(qGreen(at(3, 300, 697)), 235);
    EXPECT_TRUE(messages.calls.empty()) << Texts();
}

TEST_F(PosterPrint, TheChosenPathKeepsItsCaseAndEndsInPdf) {
    const std::pair<const char*, const char*> cases[] = {
        {"poster", "poster.pdf"},           {"A.PDF", "A.PDF"},         {"my.pdf.d/x", "my.pdf.d/x.pdf"},
        {"/tmp/Poster.Pdf", "/tmp/Poster.Pdf"}, {"/tmp/a.pdfx", "/tmp/a.pdfx.pdf"}, {"pdf", "pdf.pdf"},
    };
    // Only the end of the path counts, in upper or lower case: a folder named "my.pdf.d" does not
    // help, and "pdf" without a dot still gets the extension.
    for (const auto& [chosen, path] : cases) EXPECT_EQ(poster::PdfOutputPath(chosen), path) << chosen;
}

TEST_F(PosterPrint, SheetsOf300DpiGivePagesOfTheirPhysicalSize) {
    // The page is 8 x 11 inches: 576 / 72 * 300 = 2400 and 792 / 72 * 300 = 3300 pixels. The PDF
    // must go back to points, as a page of 2400 x 3300 points would be over four times too large.
    window = MakeWindow(ui::CPrinter::Pdf({QPageSize(QSizeF(576, 792), QPageSize::Point), 300}));
    ASSERT_EQ(window->LoadPoster(WriteColumns(folder / "wide.bmp", 800, 500).c_str()), 1);
    ASSERT_EQ(window->orientation, 0);
    ASSERT_EQ(window->layout, (poster::Layout{2, 1, 2400, 3300}));
    PrintPdf((folder / "tall.pdf").string());
    EXPECT_EQ(PdfInfo(folder / "tall.pdf", "Pages"), "2");
    EXPECT_EQ(PdfInfo(folder / "tall.pdf", "Page size"), "576 x 792 pts");
    EXPECT_TRUE(messages.calls.empty()) << Texts();
}

TEST_F(PosterPrint, ThePrinterGetsEverySheetWhateverRangeIsChosen) {
    Load();
    // The dialog is offered sheets 1 to 2 and answers 2 to 3; both sheets must still come out.
    dialogs.printPages.push_back(std::pair{2, 3});
    dialogs.files.push_back({(folder / "printed.pdf").string()});  // the PDF printer's own file
    window->toolbutPrintClick();
    EXPECT_EQ(dialogs.printPagesCalls, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(PdfInfo(folder / "printed.pdf", "Pages"), "2");
    EXPECT_EQ(window->Printer().Printer().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_FALSE(window->progressbarPrint->isVisible());
    EXPECT_EQ(window->progressbarPrint->value(), 2);
    EXPECT_TRUE(opener.Calls().empty());
    EXPECT_TRUE(messages.calls.empty()) << Texts();
}

TEST_F(PosterPrint, ACancelledDialogProducesNothing) {
    Load();
    window->toolbutPrintClick();  // the print dialog cancelled
    EXPECT_EQ(dialogs.printPagesCalls.size(), 1u);
    EXPECT_TRUE(dialogs.fileCalls.empty());
    // Checking the PDF box replaces the print dialog by the save dialog, so the count of print
    // dialogs stays at 1.
    PrintPdf(std::nullopt);  // the save dialog cancelled
    EXPECT_EQ(dialogs.fileCalls.size(), 1u);
    EXPECT_EQ(dialogs.printPagesCalls.size(), 1u);
    for (const auto& e : fs::recursive_directory_iterator(folder.path())) EXPECT_NE(e.path().extension(), ".pdf");
    EXPECT_TRUE(opener.Calls().empty());
    EXPECT_TRUE(messages.calls.empty()) << Texts();
}

// A path below a plain file cannot be written, even by root.
TEST_F(PosterPrint, AFileThatCannotBeWrittenGivesTheMessageAndNothingElse) {
    Load();
    WriteFile("plain", "x");
    const std::string target = (folder / "plain" / "out.pdf").string();
    // Both ways of printing must end in the same single message, so the record is cleared on each
    // pass. The printer way needs two answers, the page range and then the file of the PDF
    // printer.
    for (const bool pdf : {true, false}) {
        SCOPED_TRACE(pdf ? "PDF" : "printer");
        messages.calls.clear();
        if (pdf) {
            PrintPdf(target);
        } else {
            window->cbPDF->setChecked(false);
            dialogs.printPages.push_back(std::pair{1, 2});
            dialogs.files.push_back({target});
            window->toolbutPrintClick();
        }
        ASSERT_EQ(messages.calls.size(), 1u) << Texts();
        EXPECT_EQ(messages.calls[0].text, window->Catalogue().GetString(200));
        EXPECT_FALSE(fs::exists(target));
        EXPECT_FALSE(window->progressbarPrint->isVisible());
    }
    EXPECT_TRUE(opener.Calls().empty());
}

}  // namespace
}  // namespace postertest
