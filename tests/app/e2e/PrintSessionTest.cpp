// Print preview as a user drives it: open a photograph, File > Print, drag the
// image on the sheet, choose a scale and print to the PDF printer that stands in
// when no printer is installed.
#include <fstream>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QToolButton>

#include "app/dialogs/Stampa.h"
#include "tests/app/e2e/Session.h"
#include "tests/support/PrintedPdf.h"
#include "ui/Printer.h"

namespace e2e {
namespace {

using PrintSession = Session;

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(PrintSession, DragsScalesAndPrintsThePhotograph) {
    // The printer on a machine without one: Qt's PDF printer on the paper of the settings.
    std::ofstream(folder / "cfg/settings.ini") << "[print]\npdf_paper=A5\npdf_dpi=150\n";
    if (!QPrinterInfo::availablePrinters().isEmpty())
        frmStampa->UsePrinter(ui::CPrinter::Pdf(ui::PdfPageFromSettings()));
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    OpenThroughMenu(WritePhotograph(folder.path(), 400, 300));
    ASSERT_EQ(g_Engine->HasDocument(), 1);

    TriggerMenu("File", "Print...");
    ASSERT_NE(frmStampa, nullptr);
    ASSERT_TRUE(frmStampa->isVisible());
    EXPECT_EQ(frmStampa->windowTitle(), "Print preview");
    EXPECT_EQ(frmStampa->cbZoom->itemText(0), "Automatic");
    EXPECT_TRUE(frmStampa->Printer().IsPdf());
    ASSERT_EQ(frmStampa->Printer().PageWidth(), 874);  // A5 at 150 dpi
    ASSERT_EQ(frmStampa->Printer().PageHeight(), 1240);
    EXPECT_EQ(frmStampa->imgStampa->picture.size(), QSize(400, 300));
    Settle();

    // The photograph lies on the white sheet.
    const QImage shown = frmStampa->scrollboxStampa->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    SaveScreenshot(shown, "print-preview.png");
    const QRect sheet = frmStampa->shapeFront->geometry(), image = frmStampa->imgStampa->geometry();
    ASSERT_TRUE(sheet.contains(image));
    EXPECT_EQ(shown.pixel(sheet.left() + 2, sheet.bottom() - 2), qRgb(255, 255, 255));
    const QRgb sky = shown.pixel(image.left() + image.width() / 10, image.top() + image.height() / 10);
    const QRgb grass = shown.pixel(image.center().x(), image.bottom() - 2);
    EXPECT_GT(qBlue(sky), qRed(sky));
    EXPECT_GT(qGreen(grass), qBlue(grass));

    // Drag the image 10 screen pixels right and down.
    QWidget* img = frmStampa->imgStampa;
    SendMouse(img, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(img, QEvent::MouseMove, {30, 30}, Qt::NoButton, Qt::LeftButton);
    const QPoint moved = img->pos() - image.topLeft();  // the pointer's place on the image after the move
    SendMouse(img, QEvent::MouseButtonRelease, QPoint(30, 30) - moved, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(frmStampa->offsetX, 100 + static_cast<int>(10.0f / frmStampa->sheetScaleX));
    EXPECT_EQ(frmStampa->offsetY, 100 + static_cast<int>(10.0f / frmStampa->sheetScaleY));
    EXPECT_GT(moved.x(), 8);
    EXPECT_FALSE(frmStampa->dragging);

    const int half = frmStampa->cbZoom->findText("50 %");
    frmStampa->cbZoom->setCurrentIndex(half);
    emit frmStampa->cbZoom->activated(half);
    Settle();
    EXPECT_FLOAT_EQ(frmStampa->zoom, 0.5f);
    const QRect print = frmStampa->PrintRect();
    EXPECT_EQ(print.size(), QSize(200, 150));

    const std::filesystem::path pdf = folder / "photograph.pdf";
    dialogs.files.push_back({pdf.string(), 1});
    frmStampa->butStampa->click();
    Settle();
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    if (!testsupport::HasPoppler()) GTEST_SKIP() << "poppler-utils missing";
    const testsupport::PdfInfo info = testsupport::ReadPdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.widthPt, 419.53, 0.5);
    EXPECT_NEAR(info.heightPt, 595.28, 0.5);
    const QImage page = testsupport::RenderFirstPage(pdf, 150);
    EXPECT_NEAR(page.width(), 874, 1);
    EXPECT_NEAR(page.height(), 1240, 1);
    const QRect box = testsupport::InkBox(page);
    EXPECT_NEAR(box.left(), print.left(), 1);
    EXPECT_NEAR(box.top(), print.top(), 1);
    EXPECT_NEAR(box.width(), print.width(), 1);
    EXPECT_NEAR(box.height(), print.height(), 1);
}

}  // namespace
}  // namespace e2e
