// The planner view as a user meets it: three jobs in the folder's database, the
// planner button, a double click on a cell, and Planner > Print to the PDF printer.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QDate>
#include <QCursor>
#include <QMouseEvent>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRightDesign.h"
#include "app/planner/PlanningView.h"
#include "app/dialogs/Stampa.h"
#include "tests/app/support/PlanningTestSupport.h"
#include "tests/app/e2e/Session.h"
#include "tests/support/PrintedPdf.h"
#include "ui/Printer.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

using PlannerViewSession = Session;

// A job row as the program stores it (serial days and year, month, day), from `from`
// to `to` days after today, paid at its end.
std::string JobRow(const std::string& worker, const s_PlanningDate& today, int from, int to, const char* colour,
                   int priority) {
    const QDate first = QDate(today.year, today.month, today.day);
    const auto ymd = [](const char* column, const QDate& d) {
        return std::string(column) + "_AAAA = " + std::to_string(d.year()) + ", " + column + "_MM = " +
               std::to_string(d.month()) + ", " + column + "_GG = " + std::to_string(d.day());
    };
    const QDate start = first.addDays(from), end = first.addDays(to);
    const auto serial = [](const QDate& d) { return std::to_string(PlanningDateSerial(d.day(), d.month(), d.year())); };
    return "INSERT INTO tblPlanning (TipoLavoro, Inizio, Fine, Durata, Lavoratore, Colore, Pagamento, Somma, Valuta, "
           "Pagato, Allarme, Priorita) VALUES ('Portrait', " +
           serial(start) + ", " + serial(end) + ", " + std::to_string(to - from + 1) + ", '" + worker + "', '" +
           colour + "', " + serial(end) + ", 1000, 'EURO', 0, 0, " + std::to_string(priority) + ");" +
           "UPDATE tblPlanning SET " + ymd("Inizio", start) + ", " + ymd("Pagamento", end) +
           " WHERE ID = last_insert_rowid();";
}

TColor CanvasPixel(const TfrmMain& m, int x, int y) {
    const uint8_t* p = m.imgMain->bitmap.Pixel(x, y);
    return MakeTColor(p[2], p[1], p[0]);
}

TEST_F(PlannerViewSession, ShowsThreeJobsSelectsOneAndPrintsTheColumns) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    // The printer on a machine without one: Qt's PDF printer, A4 at 100 dpi.
    std::ofstream(folder / "cfg/settings.ini") << "[print]\npdf_paper=A4\npdf_dpi=100\n";
    if (!QPrinterInfo::availablePrinters().isEmpty())
        frmStampa->UsePrinter(ui::CPrinter::Pdf(ui::PdfPageFromSettings()));
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    TfrmMain& m = Main();

    // 1. Three jobs in the folder's database: today, the three days after it, the two after those.
    const fs::path db = folder / "planning/artplanning.db";
    const s_PlanningDate today = PlanningToday();
    ASSERT_EQ(plantest::Sqlite(db, JobRow("Anna", today, 0, 0, "0000FF", 9) + JobRow("Bruno", today, 1, 3, "00C000", 8) +
                                       JobRow("Carla", today, 4, 5, "FF0000", 7)),
              "");

    // 2. The planner button: tool 910 at once, 912 from the 200 ms timer with the view loaded.
    auto* button = m.findChild<QToolButton*>("toolbutPlanning");
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(m.GetTool(), ToolPlannerReload);
    EXPECT_EQ(m.timerMainEvent.interval(), 200);
    const auto start = std::chrono::steady_clock::now();
    while (m.GetTool() != ToolPlannerIdle && std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(m.GetTool(), ToolPlannerIdle);
    Settle();
    EXPECT_TRUE(m.pannelPlanning->isVisible());
    EXPECT_FALSE(m.scrollbarMainV->isVisible());
    SaveScreenshot(m.grab().toImage(), "planner-view.png");

    const s_PlanningData& d = m.planningData;
    ASSERT_EQ(d.count, 3);
    const auto column = [&](int t) { return static_cast<int>(t * static_cast<long double>(d.dayWidth) + d.bandLeft); };
    const int below = m.imgMain->bitmap.height - 5;
    for (int t = 0; t < 8; ++t) EXPECT_EQ(CanvasPixel(m, column(t), below), 0xFFFFFFu) << t;
    // The view begins the day before today: Anna on the second column, Bruno on the third to
    // fifth, Carla on the sixth and seventh, each in a row of its own.
    struct Cell {
        const char* worker;
        int first, last;
        TColor colour;
    } cells[] = {{"Anna", 1, 1, 0x0000FF}, {"Bruno", 2, 4, 0x00C000}, {"Carla", 5, 6, 0xFF0000}};
    for (int k = 0; k < 3; ++k) {
        const s_PlanningItem& item = d.items[static_cast<size_t>(k)];
        EXPECT_EQ(item.worker, cells[k].worker);
        EXPECT_EQ(item.Left, column(cells[k].first));
        EXPECT_EQ(item.Right, column(cells[k].last + 1));
        EXPECT_EQ(item.Top, d.bandTop + 25 * k);
        const int y = item.Top + 20;  // below the name
        EXPECT_EQ(CanvasPixel(m, column(cells[k].first) + 2, y), cells[k].colour) << cells[k].worker;
        EXPECT_EQ(CanvasPixel(m, column(cells[k].last + 1) - 2, y), cells[k].colour) << cells[k].worker;
        EXPECT_NE(CanvasPixel(m, column(cells[k].first) - 2, y), cells[k].colour) << cells[k].worker;
    }
    // What the canvas shows on the screen is the bitmap.
    const QImage shown = m.imgMain->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(column(2) + 2, d.items[1].Top + 20), qRgb(0, 0xC0, 0));

    // 3. A double click on Bruno's cell frames it and enables the job buttons.
    const s_PlanningItem bruno = d.items[1];
    const QPoint at(bruno.Left + 30, bruno.Top + 12);
    DoubleClick(m.imgMain, at);
    EXPECT_EQ(d.selectedId, bruno.id);
    EXPECT_EQ(CanvasPixel(m, bruno.Left, bruno.Top + 12), PlanningFrameColour(0x00C000));
    EXPECT_EQ(CanvasPixel(m, bruno.Left + 2, bruno.Top + 12), 0x00C000u);
    EXPECT_TRUE(m.frameRightMainDesign->butModify->isEnabled());
    EXPECT_TRUE(m.frameRightMainDesign->butCancel->isEnabled());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (m.GetTool() != ToolPlannerIdle && std::chrono::steady_clock::now() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(m.planningJob.worker, "Bruno");

    // 4. Planner > Print: one page, black column lines on white.
    const int screenLeft = d.bandLeft, screenTop = d.bandTop;
    const fs::path pdf = folder / "planner.pdf";
    dialogs.files.push_back({pdf.string(), 1});
    TriggerMenu("Planner", "Print...");
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_TRUE(fs::exists(pdf));
    if (!testsupport::HasPoppler()) GTEST_SKIP() << "poppler-utils missing";
    EXPECT_EQ(testsupport::ReadPdfInfo(pdf).pages, 1);
    ui::CPrinter& printer = frmStampa->Printer();
    const int pw = printer.PageWidth(), ph = printer.PageHeight();
    const QImage page = testsupport::RenderFirstPage(pdf, 200).convertToFormat(QImage::Format_RGB32);
    ASSERT_NEAR(page.width(), 2 * pw, 2);
    const Bitmap32& bitmap = m.imgMain->bitmap;
    const double k = std::min(static_cast<int>(0.9 * pw) / static_cast<double>(bitmap.width),
                              static_cast<int>(0.7 * ph) / static_cast<double>(bitmap.height));
    const std::array<int, 4> band = m.PlanningPaintBand(k, static_cast<int>(0.05 * pw), static_cast<int>(0.2 * ph));
    const float cw = static_cast<float>(band[2]) / 8.0f;
    const int lineY = 2 * (band[1] + 3 * band[3] + 10);  // below the cells
    const auto dark = [&](int x) {
        for (int dx = -1; dx <= 1; ++dx)
            if (qGray(page.pixel(2 * x + dx, lineY)) < 60) return true;
        return false;
    };
    for (int t = 0; t < 8; ++t) {
        const int x = static_cast<int>(t * static_cast<long double>(cw) + band[0]);
        EXPECT_TRUE(dark(x)) << t;
        EXPECT_EQ(page.pixel(2 * x + static_cast<int>(cw), lineY), qRgb(255, 255, 255)) << t;
    }
    EXPECT_EQ(page.pixel(10, 10), qRgb(255, 255, 255));
    // The screen's view is back.
    EXPECT_EQ(d.bandLeft, screenLeft);
    EXPECT_EQ(d.bandTop, screenTop);
    EXPECT_EQ(d.items[1].Left, bruno.Left);
}

// The planner's first entry, then back to the drawing: the layers panel shows
// the document's layers at once, without a click on its "All" tab.
TEST_F(PlannerViewSession, BackInTheDrawingViewTheLayersPanelShowsTheLayers) {
    FinishStartUp();
    TfrmMain& m = Main();
    m.mnuLinguaIngleseClick();
    OpenThroughMenu(WritePhotograph(folder.path(), 160, 120));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    g_Engine->Command(0x1001, "commandLayerInsert", nullptr);
    m.RefreshLayersPanel(0, 0, 1, 1);
    Settle();
    const auto shownRows = [&m] {
        int n = 0;
        for (const auto& row : m.frameLeftMain->rows) n += row.imgDocument && row.imgDocument->isVisible() && row.layer;
        return n;
    };
    ASSERT_EQ(shownRows(), 2);

    auto* planner = m.findChild<QToolButton*>("toolbutPlanning");
    auto* drawing = m.findChild<QToolButton*>("toolbutDisegna");
    ASSERT_NE(planner, nullptr);
    ASSERT_NE(drawing, nullptr);
    planner->click();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (m.GetTool() != ToolPlannerIdle && std::chrono::steady_clock::now() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(m.viewMode, 4);
    Settle();
    drawing->click();
    Settle();
    ASSERT_EQ(m.viewMode, 1);
    EXPECT_TRUE(m.frameLeftMain->isVisible());
    EXPECT_EQ(shownRows(), 2);

    // The layers refreshed while the planner view hides the panel show once the
    // drawing view comes.
    planner->click();
    while (m.GetTool() != ToolPlannerIdle && std::chrono::steady_clock::now() < until + std::chrono::seconds(2))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(m.viewMode, 4);
    ASSERT_EQ(m.LoadProjectFile(WritePhotograph(folder.path(), 90, 60).c_str(), 0), 1);
    Settle();
    drawing->click();
    Settle();
    ASSERT_EQ(m.viewMode, 1);
    EXPECT_TRUE(m.frameLeftMain->isVisible());
    EXPECT_EQ(shownRows(), 1);
}

}  // namespace
}  // namespace e2e
