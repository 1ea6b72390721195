// The planner view: the day columns, the cells laid out from the folder's
// database, the paint on the canvas bitmap, selection, navigation, the panel's
// layout, the planner menu and the print on the PDF printer.
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>

#include "app/common/ClickLabel.h"
#include "app/panels/FrameRightDesign.h"
#include "app/planner/PlanningView.h"
#include "app/dialogs/Stampa.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/PlanningTestSupport.h"
#include "tests/support/PrintedPdf.h"
#include "ui/Printer.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

TEST(PlanningColumns, StartTheDayBeforeThePickedDate) {
    struct Case {
        int day, month, year, days;
        std::vector<int> numbers;
        int firstNewMonth;  // column of the first month change, -1 for none
    } cases[] = {
        {1, 3, 2024, 8, {29, 1, 2, 3, 4, 5, 6, 7}, 1},
        {1, 1, 2025, 8, {31, 1, 2, 3, 4, 5, 6, 7}, 1},
        {1, 3, 2023, 8, {28, 1, 2, 3, 4, 5, 6, 7}, 1},
        {15, 6, 2024, 8, {14, 15, 16, 17, 18, 19, 20, 21}, -1},
        {20, 2, 2024, 15, {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 1, 2, 3, 4}, 11},
    };
    for (const Case& c : cases) {
        const std::vector<s_PlanningColumn> columns = PlanningColumns(c.day, c.month, c.year, c.days);
        std::vector<int> numbers;
        int firstNewMonth = -1;
        for (size_t t = 0; t < columns.size(); ++t) {
            numbers.push_back(columns[t].day);
            if (columns[t].newMonth && firstNewMonth < 0) firstNewMonth = static_cast<int>(t);
        }
        EXPECT_EQ(numbers, c.numbers) << c.day << "." << c.month << "." << c.year;
        EXPECT_EQ(firstNewMonth, c.firstNewMonth) << c.day << "." << c.month << "." << c.year;
    }
}

TEST(PlanningDates, MonthStepsKeepTheDayOrTakeTheLastOne) {
    struct Case {
        s_PlanningDate from;
        int step;
        s_PlanningDate to;
    } cases[] = {
        {{2024, 1, 31}, 1, {2024, 2, 29}}, {{2023, 1, 31}, 1, {2023, 2, 28}}, {{2024, 5, 31}, -1, {2024, 4, 30}},
        {{2024, 3, 31}, -1, {2024, 2, 29}}, {{2023, 3, 31}, -1, {2023, 2, 28}}, {{2024, 12, 15}, 1, {2025, 1, 15}},
        {{2024, 1, 10}, -1, {2023, 12, 10}},
    };
    for (const Case& c : cases) {
        const s_PlanningDate d = PlanningStepMonth(c.from, c.step);
        EXPECT_EQ(std::make_tuple(d.year, d.month, d.day), std::make_tuple(c.to.year, c.to.month, c.to.day))
            << c.from.day << "." << c.from.month << "." << c.from.year << " " << c.step;
    }
    const s_PlanningDate back = PlanningAddDays({2025, 1, 1}, -1);
    EXPECT_EQ(std::make_tuple(back.year, back.month, back.day), std::make_tuple(2024, 12, 31));
}

TEST(PlanningFrame, ColourIsTheComplementOf0xFFFFIn24Bits) {
    EXPECT_EQ(PlanningFrameColour(0x0000FF), 0x00FF00u);  // red gets a green frame
    EXPECT_EQ(PlanningFrameColour(0x000000), 0x00FFFFu);
    // A blue component makes the difference negative: its low 24 bits are taken.
    EXPECT_EQ(PlanningFrameColour(0xFF0000), 0x01FFFFu);
    EXPECT_EQ(PlanningFrameColour(0xFFFFFF), 0x010000u);
}

class PlanningView : public AppTest {
protected:
    void SetUp() override { plantest::CopyBuiltDatabase(folder / "planning/artplanning.db"); }

    void Open() {
        m = MakeMain();
        m->show();
        Settle();
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // A job of the given days of March 2024 (days below 1 reach back into February).
    int Add(const std::string& worker, s_PlanningDate start, s_PlanningDate end, TColor colour, int priority,
            int alarm = 0, s_PlanningDate payment = {2024, 3, 1}) {
        return m->PlanningAddJob("Portrait", worker, start, end, colour, payment, 10, "EURO", 0, alarm, priority, "");
    }
    const s_PlanningItem& Item(int k) const { return m->planningData.items[static_cast<size_t>(k)]; }
    // The canvas bitmap's pixel as 0x00BBGGRR.
    TColor Pixel(int x, int y) const {
        const uint8_t* p = m->imgMain->bitmap.Pixel(x, y);
        return MakeTColor(p[2], p[1], p[0]);
    }
    void Pick(s_PlanningDate d) { m->datePlanning->setDate(QDate(d.year, d.month, d.day)); }

    std::unique_ptr<TestMain> m;
};

TEST_F(PlanningView, CellsStackInRowsAndAreClippedToTheView) {
    Open();
    // Picked 1 March 2024, "Week": the view is 29 February to 7 March, 100 pixels a day.
    ASSERT_EQ(Add("whole", {2024, 2, 29}, {2024, 3, 7}, 0x0000FF, 10), 1);
    ASSERT_EQ(Add("before", {2024, 2, 20}, {2024, 3, 2}, 0x00FF00, 9), 1);
    ASSERT_EQ(Add("after", {2024, 3, 5}, {2024, 3, 20}, 0xFF0000, 8), 1);
    ASSERT_EQ(Add("pay first", {2024, 3, 1}, {2024, 3, 2}, 0x00FFFF, 7, 1, {2024, 2, 29}), 1);
    ASSERT_EQ(Add("pay s+n", {2024, 3, 10}, {2024, 3, 12}, 0xFF00FF, 6, 1, {2024, 3, 8}), 1);
    ASSERT_EQ(Add("pay later", {2024, 3, 3}, {2024, 3, 4}, 0x808000, 5, 1, {2024, 3, 20}), 1);
    m->PlanningSetViewBand(16, 168, 800, 25);
    ASSERT_EQ(m->PlanningLoadView({2024, 2, 29}, 8), 1);
    ASSERT_EQ(m->planningData.count, 6);
    EXPECT_FLOAT_EQ(m->planningData.dayWidth, 100.0f);

    struct Cell {
        const char* worker;
        int left, right;
    } cells[] = {{"whole", 16, 816}, {"before", 16, 316}, {"after", 516, 816},
                 {"pay first", 116, 316}, {"pay s+n", 1016, 816}, {"pay later", 316, 516}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(Item(k).worker, cells[k].worker);
        EXPECT_EQ(Item(k).Left, cells[k].left) << cells[k].worker;
        EXPECT_EQ(Item(k).Right, cells[k].right) << cells[k].worker;
        EXPECT_EQ(Item(k).Top, 168 + 25 * k) << cells[k].worker;
        EXPECT_EQ(Item(k).Bottom, 168 + 25 * k + 24) << cells[k].worker;
    }
    // Payment on the first day: centred in the first column; on s + n: just right of the columns.
    EXPECT_EQ(Item(3).alarm, 1);
    EXPECT_EQ(Item(3).alarmX, 66);
    EXPECT_EQ(Item(3).alarmY, 168 + 3 * 25 + 12);
    EXPECT_EQ(Item(4).alarm, 1);
    EXPECT_EQ(Item(4).alarmX, 866);
    // A payment outside the span: no marker, the bar stays.
    EXPECT_EQ(Item(5).alarm, 0);

    // Left and top inclusive, right and bottom exclusive; a job beside the view cannot be hit.
    const int whole = Item(0).id, before = Item(1).id;
    struct Hit {
        int x, y, id;
    } hits[] = {{16, 168, whole},  {815, 191, whole}, {816, 170, -1},     {815, 192, -1},
                {15, 170, -1},     {315, 194, before}, {316, 194, -1},    {900, 168 + 4 * 25 + 5, -1},
                {320, 168 + 5 * 25, Item(5).id}};
    for (const Hit& h : hits) EXPECT_EQ(m->PlanningHitTest(h.x, h.y), h.id) << h.x << "," << h.y;

    // A range without jobs: no cells.
    EXPECT_EQ(m->PlanningLoadView({2025, 6, 1}, 8), 0);
    EXPECT_EQ(m->planningData.count, 0);
    EXPECT_EQ(m->PlanningHitTest(16, 168), -1);
}

TEST_F(PlanningView, ThePlannerViewPaintsColumnsBandsCellsAndMarkers) {
    Open();
    ASSERT_EQ(Add("Anna", {2024, 2, 29}, {2024, 3, 7}, 0x0000FF, 10), 1);
    ASSERT_EQ(Add("Bruno", {2024, 3, 2}, {2024, 3, 3}, 0x00C000, 9, 1, {2024, 2, 29}), 1);
    m->toolbutClick(4);
    Pick({2024, 3, 1});
    Settle();
    ASSERT_TRUE(m->pannelPlanning->isVisible());
    EXPECT_EQ(m->pannelPlanning->height(), 128);
    EXPECT_EQ(m->pannelPlanning->width(), m->scrollboxMain->width());
    const s_PlanningData& d = m->planningData;
    ASSERT_EQ(d.count, 2);
    EXPECT_EQ(d.bandTop, 168);
    EXPECT_EQ(d.rowHeight, 25);
    EXPECT_EQ(d.bandWidth, m->imgMain->bitmap.width - d.bandLeft - 1);
    const float dw = d.dayWidth;
    const auto column = [&](int t) { return static_cast<int>(t * static_cast<long double>(dw) + d.bandLeft); };
    const int below = m->imgMain->bitmap.height - 5;  // under every cell
    // White column lines; grey before the month change, the first band colour after it.
    for (int t = 0; t < 8; ++t) EXPECT_EQ(Pixel(column(t), below), 0xFFFFFFu) << t;
    EXPECT_EQ(Pixel(column(0) + 5, below), 0x808080u);
    EXPECT_EQ(Pixel(column(1) + 5, below), 0x00A4A0A0u);
    EXPECT_EQ(Pixel(d.bandLeft + d.bandWidth, below), 0xFFFFFFu);
    EXPECT_EQ(Pixel(d.bandLeft + 5, 168 - 1), 0xFFFFFFu);  // the header's lower edge
    // The cells in their colours at their days; the marker yellow in the first column.
    const s_PlanningItem& anna = d.items[0];
    const s_PlanningItem& bruno = d.items[1];
    EXPECT_EQ(Pixel(anna.Right - 3, anna.Top), 0x0000FFu);
    EXPECT_EQ(Pixel(anna.Right - 3, anna.Bottom), 0x0000FFu);
    EXPECT_EQ(bruno.Left, column(2));
    EXPECT_EQ(Pixel(bruno.Right - 3, bruno.Top + 2), 0x00C000u);
    EXPECT_EQ(Pixel(column(2) - 3, bruno.Top + 2), 0x00A4A0A0u);
    ASSERT_EQ(bruno.alarm, 1);
    EXPECT_EQ(bruno.alarmX, static_cast<int>(d.bandLeft + 0.5L * dw));
    EXPECT_EQ(Pixel(bruno.alarmX, bruno.alarmY), 0x00FFFFu);
    bool outline = false;  // black at the circle's top
    for (int y = bruno.alarmY - 12; y <= bruno.alarmY - 9; ++y) outline = outline || Pixel(bruno.alarmX, y) == 0;
    EXPECT_TRUE(outline);

    // The selected cell gets its frame; the others none.
    EXPECT_EQ(Pixel(anna.Left, anna.Top + 12), 0x0000FFu);
    m->PlanningSelectJob(anna.id);
    m->PaintView();
    EXPECT_EQ(Pixel(anna.Left, anna.Top + 12), PlanningFrameColour(0x0000FF));
    EXPECT_EQ(Pixel(anna.Right - 1, anna.Top + 12), PlanningFrameColour(0x0000FF));
    EXPECT_EQ(Pixel(bruno.Left, bruno.Top + 12), 0x00C000u);
}

TEST_F(PlanningView, DoubleClicksSelectTheCellUnderThePointer) {
    Open();
    ASSERT_EQ(Add("Anna", {2024, 2, 29}, {2024, 3, 3}, 0x0000FF, 10), 1);
    m->toolbutClick(4);
    Pick({2024, 3, 1});
    m->timerMainEventTimer();
    ASSERT_EQ(m->GetTool(), ToolPlannerIdle);
    ASSERT_EQ(m->planningData.count, 1);
    const s_PlanningItem& anna = m->planningData.items[0];
    TframeRightDesign& panel = *m->frameRightMainDesign;
    EXPECT_FALSE(panel.butModify->isEnabled());
    EXPECT_FALSE(panel.butCancel->isEnabled());
    const auto dblClick = [&](QPoint at) {
        QCursor::setPos(m->imgMain->mapToGlobal(at));
        m->imgMainDblClick(m->imgMain);
        m->imgMainMouseMove(m->imgMain, 0, at.x(), at.y());
    };

    dblClick({anna.Left + 4, anna.Top + 4});
    EXPECT_EQ(m->planningData.selectedId, anna.id);
    EXPECT_EQ(m->GetTool(), ToolPlannerJobReload);
    EXPECT_TRUE(panel.butModify->isEnabled());
    EXPECT_TRUE(panel.butCancel->isEnabled());
    // The timer reloads the job into the editor's values.
    m->timerMainEventTimer();
    EXPECT_EQ(m->GetTool(), ToolPlannerIdle);
    EXPECT_EQ(m->planningJob.worker, "Anna");

    // A single click beside the cell selects nothing.
    m->imgMainMouseDown(m->imgMain, Qt::LeftButton, ssLeft, anna.Right + 20, anna.Top + 4);
    m->imgMainMouseUp(m->imgMain, Qt::LeftButton, 0, anna.Right + 20, anna.Top + 4);
    EXPECT_EQ(m->planningData.selectedId, anna.id);
    // A double click beside every cell selects none and disables both buttons.
    dblClick({anna.Right + 20, anna.Top + 4});
    EXPECT_EQ(m->planningData.selectedId, -1);
    EXPECT_FALSE(panel.butModify->isEnabled());
    EXPECT_FALSE(panel.butCancel->isEnabled());
    // The hand shows over a cell only, once the timer has set tool 912 again.
    m->timerMainEventTimer();
    m->imgMainMouseMove(m->imgMain, 0, anna.Left + 4, anna.Top + 4);
    EXPECT_EQ(m->canvasCursor, crHandPoint);
    m->imgMainMouseMove(m->imgMain, 0, anna.Left + 4, anna.Bottom + 4);
    EXPECT_EQ(m->canvasCursor, crDefault);
}

TEST_F(PlanningView, StepsMoveThePickedDateAndTheTimerReloads) {
    Open();
    ASSERT_EQ(Add("Anna", {2024, 2, 29}, {2024, 2, 29}, 0x0000FF, 10), 1);
    m->toolbutClick(4);
    EXPECT_EQ(m->GetTool(), ToolPlannerReload);
    // The picker's own change reloads at once: the view of 1 March begins on 29 February.
    Pick({2024, 3, 1});
    EXPECT_EQ(m->planningData.count, 1);
    struct Step {
        void (TfrmMain::*click)();
        s_PlanningDate from, to;
    } steps[] = {
        {&TfrmMain::imgMonth_AClick, {2024, 1, 31}, {2024, 2, 29}}, {&TfrmMain::imgMonth_DClick, {2024, 5, 31}, {2024, 4, 30}},
        {&TfrmMain::imgWeek_AClick, {2024, 2, 26}, {2024, 3, 4}},   {&TfrmMain::imgWeek_DClick, {2024, 3, 3}, {2024, 2, 25}},
        {&TfrmMain::imgDay_AClick, {2024, 2, 29}, {2024, 3, 1}},    {&TfrmMain::imgDay_DClick, {2024, 3, 1}, {2024, 2, 29}},
    };
    for (const Step& s : steps) {
        Pick(s.from);
        m->SetTool(ToolPlannerIdle);
        const int before = m->planningData.count;
        (m.get()->*s.click)();
        const s_PlanningDate now = m->PlanningPickedDate();
        EXPECT_EQ(std::make_tuple(now.year, now.month, now.day), std::make_tuple(s.to.year, s.to.month, s.to.day));
        EXPECT_EQ(m->GetTool(), ToolPlannerReload);
        EXPECT_EQ(m->planningData.count, before);  // not yet: the timer reloads
        m->timerMainEventTimer();
        EXPECT_EQ(m->GetTool(), ToolPlannerIdle);
    }
    // Back on 29 February from 1 March: the view begins on 28 February and still holds the job.
    EXPECT_EQ(m->planningData.count, 1);
    m->imgMonth_AClick();  // 29 March: the view begins on the 28th, without the job
    m->timerMainEventTimer();
    EXPECT_EQ(m->planningData.count, 0);

    // The view length box: "2 Months" is 62 days.
    Pick({2024, 3, 1});
    m->cbPlanningView->setCurrentIndex(4);
    EXPECT_EQ(m->PlanningViewDays(), 62);
    m->cbPlanningViewChange();
    EXPECT_NEAR(m->planningData.dayWidth, m->planningData.bandWidth / 62.0f, 1e-4);
}

TEST_F(PlanningView, ThePanelLaysOutItsPickersBetweenTheStepImages) {
    Open();
    m->toolbutClick(4);
    m->pannelPlanning->resize(800, 128);
    EXPECT_EQ(m->imgMonth_A->geometry(), QRect(760, 80, 32, 32));
    EXPECT_EQ(m->imgWeek_A->x(), 720);
    EXPECT_EQ(m->imgDay_A->x(), 680);
    EXPECT_EQ(m->imgMonth_D->x(), 8);
    EXPECT_EQ(m->imgWeek_D->x(), 48);
    EXPECT_EQ(m->imgDay_D->geometry(), QRect(88, 80, 32, 32));
    // gap = (680 - 120 - 186 - 185 - 8) / 2 = 90
    EXPECT_EQ(m->datePlanning->pos(), QPoint(210, 50));
    EXPECT_EQ(m->lblData->pos(), QPoint(210, 25));
    EXPECT_EQ(m->cbPlanningView->pos(), QPoint(404, 50));
    EXPECT_EQ(m->lblIntervallo->pos(), QPoint(404, 25));
    const s_PlanningDate today = PlanningToday();
    EXPECT_EQ(m->datePlanning->date(), QDate(today.year, today.month, today.day));
    EXPECT_EQ(m->cbPlanningView->currentIndex(), 0);
}

TEST_F(PlanningView, ThePlannerMenuStandsInForTheMainMenus) {
    Open();
    const auto shown = [&] {
        QStringList names;
        for (QAction* a : m->menuBar()->actions())
            if (a->isVisible()) names << (a->menu() ? a->menu()->objectName() : a->objectName());
        return names;
    };
    const QStringList main = shown();
    EXPECT_FALSE(main.contains("mnuPFile"));
    m->toolbutClick(4);
    EXPECT_EQ(shown(), (QStringList{"mnuPFile", "mnuPHelp"}));
    m->toolbutClick(0);
    EXPECT_EQ(shown(), main);
    EXPECT_TRUE(m->scrollbarMainV->isVisibleTo(m.get()));
}

// The PDF printer's page: 1000 x 1400 printer pixels at 100 dpi.
class PlanningPrint : public PlanningView {
protected:
    void SetUp() override {
        PlanningView::SetUp();
        Open();
        stampa = std::make_unique<TfrmStampa>(nullptr);
        stampa->UsePrinter(ui::CPrinter::Pdf({QPageSize(QSizeF(10, 14), QPageSize::Inch), 100}));
        frmStampa = stampa.get();
    }
    void TearDown() override { frmStampa = nullptr; }
    std::unique_ptr<TfrmStampa> stampa;
};

TEST_F(PlanningPrint, OnePageOfBlackColumnsWithTheCellsOnTheirDays) {
    ASSERT_EQ(Add("Anna", {2024, 3, 2}, {2024, 3, 4}, 0x0000FF, 10), 1);
    ASSERT_EQ(Add("Bruno", {2024, 3, 5}, {2024, 3, 9}, 0x008000, 9), 1);
    m->toolbutClick(4);
    Pick({2024, 3, 1});
    Settle();
    const s_PlanningData screen = m->planningData;
    const Bitmap32& bitmap = m->imgMain->bitmap;
    ASSERT_GT(bitmap.width, 0);
    const fs::path pdf = folder / "planner.pdf";
    dialogs.files.push_back({pdf.string(), 1});
    m->mnuPPrintClick();
    EXPECT_TRUE(dialogs.messages.empty());
    // The screen's band and cells are back.
    EXPECT_EQ(m->planningData.bandLeft, screen.bandLeft);
    EXPECT_EQ(m->planningData.bandTop, screen.bandTop);
    EXPECT_EQ(m->planningData.items[0].Left, screen.items[0].Left);
    ASSERT_TRUE(fs::exists(pdf));
    if (!testsupport::HasPoppler()) GTEST_SKIP() << "poppler-utils missing";
    EXPECT_EQ(testsupport::ReadPdfInfo(pdf).pages, 1);
    // At twice the printer's resolution its one-pixel lines cover whole pixels.
    const QImage page = testsupport::RenderFirstPage(pdf, 200).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(page.size(), QSize(2000, 2800));
    const auto at = [&](int x, int y) { return page.pixel(2 * x, 2 * y); };

    // The print's band, as the print lays it out.
    const int pw = stampa->Printer().PageWidth(), ph = stampa->Printer().PageHeight();
    ASSERT_EQ(pw, 1000);
    ASSERT_EQ(ph, 1400);
    const double k = std::min(900.0 / bitmap.width, 980.0 / bitmap.height);
    const std::array<int, 4> band = m->PlanningPaintBand(k, 50, 280);
    const float cw = static_cast<float>(band[2]) / 8.0f;
    const auto column = [&](int t) { return static_cast<int>(t * static_cast<long double>(cw) + band[0]); };
    // The columns reach the foot of the print area, below the cells.
    const int foot = static_cast<int>(bitmap.height * static_cast<long double>(k)) + 280;
    const int lineY = foot - 3;
    ASSERT_GT(lineY, band[1] + 3 * band[3]);
    const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 60; };
    const auto darkNear = [&](int x, int y) { return dark(2 * x - 1, 2 * y) || dark(2 * x, 2 * y) || dark(2 * x + 1, 2 * y); };
    // White paper, no bands: black lines on the columns and the right edge only.
    for (int t = 0; t < 8; ++t) {
        EXPECT_TRUE(darkNear(column(t), lineY)) << t;
        EXPECT_EQ(at(column(t) + static_cast<int>(cw / 2), lineY), qRgb(255, 255, 255)) << t;
    }
    EXPECT_TRUE(darkNear(band[0] + band[2], lineY));
    EXPECT_EQ(at(band[0] / 2, lineY), qRgb(255, 255, 255));
    // Each cell starts on its day's column line: Anna on the third column (2 March), Bruno on the sixth.
    struct Cell {
        int row, column;
        QRgb colour;
    } cells[] = {{0, 2, qRgb(255, 0, 0)}, {1, 5, qRgb(0, 128, 0)}};
    for (const Cell& c : cells) {
        const int y = band[1] + c.row * band[3] + band[3] / 2;
        int left = -1;
        for (int x = 2 * band[0]; x < 2 * (band[0] + band[2]) && left < 0; ++x) {
            const QRgb p = page.pixel(x, 2 * y);
            if (std::abs(qRed(p) - qRed(c.colour)) < 40 && std::abs(qGreen(p) - qGreen(c.colour)) < 40 &&
                std::abs(qBlue(p) - qBlue(c.colour)) < 40)
                left = x;
        }
        EXPECT_NEAR(left, 2 * column(c.column), 1) << c.row;
    }
}

TEST_F(PlanningPrint, APrintThatCannotBeginShowsThePrintersMessage) {
    m->toolbutClick(4);
    Settle();
    const int left = m->planningData.bandLeft;
    dialogs.files.push_back({(folder / "no such folder/planner.pdf").string(), 1});
    g_Engine->GetLanguage()->Load(1, 0);
    m->mnuPPrintClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Stampa non riuscita!");
    EXPECT_EQ(m->planningData.bandLeft, left);
    // A cancelled file choice prints nothing and says nothing.
    dialogs.messages.clear();
    m->mnuPPrintClick();
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PlanningView, WithoutADatabaseTheColumnsShowWithoutCells) {
    fs::remove(folder / "planning/artplanning.db");
    Open();
    ASSERT_FALSE(m->PlanningConnected());
    m->toolbutClick(4);
    Pick({2024, 3, 1});
    m->timerMainEventTimer();
    EXPECT_EQ(m->planningData.count, 0);
    const s_PlanningData& d = m->planningData;
    EXPECT_EQ(Pixel(d.bandLeft, m->imgMain->bitmap.height - 5), 0xFFFFFFu);
    EXPECT_EQ(Pixel(d.bandLeft + 5, d.bandTop + 5), 0x808080u);
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace apptest
