// Main window: the planner view. Day columns for a span of days and one cell
// per job, painted on the canvas bitmap or on the printer; its navigation panel,
// and its menu.
#include "app/planner/PlanningView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include "app/common/ClickLabel.h"
#include "app/common/Dialogs.h"
#include "app/panels/FrameRightDesign.h"
#include "app/window/MainWindow.h"
#include "app/common/ShellOpen.h"
#include "app/common/CatalogueText.h"
#include "app/dialogs/Stampa.h"
#include "ui/Printer.h"

namespace {

constexpr int kPanelHeight = 128;
// Strip for the day numbers between the navigation panel and the first row of cells, in pixels at
// scale 1, as is the row height.
constexpr int kHeaderHeight = 40;
constexpr int kRowHeight = 25;
constexpr int kStepImage = 32;

// Cuts toward zero, so 351.57 becomes 351. Band, columns and print areas all round through here;
// mixing in another rounding could put lines and cells a pixel apart.
int Trunc(long double v) { return static_cast<int>(v); }

// A TColor holds red in its lowest byte and blue in its third, so 0x00FFFF gives red 255, green
// 255, blue 0: yellow.
QColor Vcl(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Lines one device pixel wide, end points included, as filled rectangles: the
// print engine draws pen lines of that width as hairlines.
void VLine(QPainter& canvas, int x, int top, int bottom, const QColor& colour) {
    // The bottom row counts too: top 40 and bottom 50 fill 11 pixels.
    canvas.fillRect(QRect(x, top, 1, bottom - top + 1), colour);
}
void HLine(QPainter& canvas, int left, int right, int y, const QColor& colour) {
    canvas.fillRect(QRect(left, y, right - left + 1, 1), colour);
}

QDate ToQDate(const s_PlanningDate& d) { return QDate(d.year, d.month, d.day); }
s_PlanningDate FromQDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }

// A step picture: one chevron for a day, two for a week, three for a month.
QPixmap StepPicture(int chevrons, bool forward) {
    QPixmap pm(kStepImage, kStepImage);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xF0, 0xF0, 0xF0));
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
    p.drawRoundedRect(QRectF(1.5, 1.5, kStepImage - 3, kStepImage - 3), 6, 6);
    p.setPen(QPen(QColor(0x20, 0x20, 0x60), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Chevron centres lie 6 apart around the middle of the picture: three give a span of 12 and
    // centres at 10, 16 and 22, a single one stays at 16.
    const double span = 6.0 * (chevrons - 1);
    for (int i = 0; i < chevrons; ++i) {
        const double x = kStepImage / 2.0 - span / 2.0 + 6.0 * i;
        const double tip = forward ? x + 3.5 : x - 3.5, back = forward ? x - 3.5 : x + 3.5;
        QPainterPath path;
        path.moveTo(back, 9);
        path.lineTo(tip, 16);
        path.lineTo(back, 23);
        p.drawPath(path);
    }
    return pm;
}

// Runs a function after each resize of the watched widget.
class ResizeWatch : public QObject {
public:
    // The watched widget becomes the parent, so the filter is deleted along with it and callers
    // can drop the pointer from new.
    ResizeWatch(QWidget* watched, std::function<void()> onResize) : QObject(watched), onResize_(std::move(onResize)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The widget already has its new size when this event arrives, so the callback can read
        // it. Passing the event on to the base class lets the widget handle it as well.
        if (event->type() == QEvent::Resize) onResize_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onResize_;
};

}  // namespace

// ---- components ----------------------------------------------------------------------------------

void TfrmMain::BuildPlanningPanel() {
    QWidget* panel = pannelPlanning;
    panel->setObjectName("pannelPlanning");
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0xA0, 0xA0, 0xA0));
    panel->setPalette(pal);
    panel->resize(panel->width(), kPanelHeight);
    datePlanning = new QDateEdit(panel);
    datePlanning->setObjectName("datePlanning");
    datePlanning->setCalendarPopup(true);
    datePlanning->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    datePlanning->setFixedWidth(186);
    cbPlanningView = new QComboBox(panel);
    cbPlanningView->setObjectName("cbPlanningView");
    // The order matters: PlanningViewDays uses the index of the chosen entry to look up the day
    // count in planningViewDays.
    cbPlanningView->addItems({"Week", "2 Weeks", "1 Month", "1 Month + 2 Weeks", "2 Months"});
    cbPlanningView->setCurrentIndex(0);
    cbPlanningView->setFixedWidth(185);
    lblData = new QLabel("Date", panel);
    lblData->setObjectName("lblData");
    lblIntervallo = new QLabel("Period", panel);
    lblIntervallo->setObjectName("lblIntervallo");
    struct Step {
        TClickLabel** image;
        const char* name;
        int chevrons;
        bool forward;
        void (TfrmMain::*click)();
        int left;
    };
    // The three forward pictures have left 0 as a placeholder; pannelPlanningResize places them
    // from the panel's right edge. The backward ones keep the lefts given here.
    const Step steps[] = {{&imgMonth_D, "imgMonth_D", 3, false, &TfrmMain::imgMonth_DClick, 8},
                          {&imgWeek_D, "imgWeek_D", 2, false, &TfrmMain::imgWeek_DClick, 48},
                          {&imgDay_D, "imgDay_D", 1, false, &TfrmMain::imgDay_DClick, 88},
                          {&imgDay_A, "imgDay_A", 1, true, &TfrmMain::imgDay_AClick, 0},
                          {&imgWeek_A, "imgWeek_A", 2, true, &TfrmMain::imgWeek_AClick, 0},
                          {&imgMonth_A, "imgMonth_A", 3, true, &TfrmMain::imgMonth_AClick, 0}};
    for (const Step& s : steps) {
        auto* image = new TClickLabel(panel);
        image->setObjectName(s.name);
        image->setPixmap(StepPicture(s.chevrons, s.forward));
        image->setGeometry(s.left, 80, kStepImage, kStepImage);
        image->setCursor(Qt::PointingHandCursor);
        image->onClick = [this, click = s.click](QObject*) { (this->*click)(); };
        *s.image = image;
    }
    // Connected after the controls have their starting values, so building the panel triggers no
    // load. A date set from code does reload unless signals are blocked, whereas activated fires
    // only for a choice made by the user.
    connect(datePlanning, &QDateEdit::dateChanged, this, [this] { datePlanningChange(); });
    connect(cbPlanningView, &QComboBox::activated, this, [this] { cbPlanningViewChange(); });
    new ResizeWatch(panel, [this] { pannelPlanningResize(); });
    // The panel keeps the width of the canvas area, as a panel aligned to the top does.
    new ResizeWatch(scrollboxMain, [this] {
        if (!pannelPlanning->isHidden()) pannelPlanning->resize(scrollboxMain->width(), pannelPlanning->height());
    });
    // The panel was resized before its watch existed, so the first arrangement has to be asked
    // for.
    pannelPlanningResize();
}

void TfrmMain::BuildPlanningMenu() {
    QMenuBar* bar = menuBar();
    mnuPFile = bar->addMenu(tr("&Planner"));
    mnuPFile->setObjectName("mnuPFile");
    mnuPPrinterConfig = mnuPFile->addAction(tr("Printer set-up..."), this, [this] { mnuPPrinterConfigClick(); });
    mnuPPrinterConfig->setObjectName("mnuPPrinterConfig");
    mnuPPrint = mnuPFile->addAction(tr("&Print..."), this, [this] { mnuPPrintClick(); });
    mnuPPrint->setObjectName("mnuPPrint");
    mnuPHelp = bar->addMenu(tr("?"));
    mnuPHelp->setObjectName("mnuPHelp");
    mnuPHelp_Manual = mnuPHelp->addAction(tr("Planner manual"), this, [this] { mnuPHelp_ManualClick(); });
    mnuPHelp_Manual->setObjectName("mnuPHelp_Manual");
    // Both menus start hidden, which PlanningViewShown reads as the planner not being shown.
    mnuPFile->menuAction()->setVisible(false);
    mnuPHelp->menuAction()->setVisible(false);
}

void TfrmMain::PlanningViewShown(bool on) {
    // The menu's visibility is the record of the current state. Without the early return, a second
    // call with true would clear the list and find no visible menus left to record, and the others
    // could not be brought back.
    const bool shown = mnuPFile->menuAction()->isVisible();
    if (on == shown) return;
    if (on) {
        planningHiddenMenus_.clear();
        for (QAction* a : menuBar()->actions())
            if (a != mnuPFile->menuAction() && a != mnuPHelp->menuAction() && a->isVisible()) {
                // Only menus visible now are recorded, so one that was hidden for another reason
                // stays hidden when the planner closes.
                planningHiddenMenus_.push_back(a);
                a->setVisible(false);
            }
    } else {
        for (QAction* a : planningHiddenMenus_) a->setVisible(true);
        planningHiddenMenus_.clear();
        // The planner's painting hid the scroll bars.
        scrollbarMainH->show();
        scrollbarMainV->show();
    }
    mnuPFile->menuAction()->setVisible(on);
    mnuPHelp->menuAction()->setVisible(on);
}

// Places the forward pictures from the right edge inward, then centres the date box and period
// list in the space left. For a width of 800 they land at 760, 720 and 680; the space starts at
// 120, the gap is (680 - 120 - 186 - 185 - 8) / 2 = 90, so the date box goes to 210 and the list
// to 404.
void TfrmMain::pannelPlanningResize() {
    const int i = imgMonth_A->width();
    imgMonth_A->move(pannelPlanning->width() - i - 8, imgMonth_A->y());
    imgWeek_A->move(imgMonth_A->x() - i - 8, imgWeek_A->y());
    imgDay_A->move(imgWeek_A->x() - i - 8, imgDay_A->y());
    const int a = imgDay_D->x() + imgDay_D->width();
    const int gap = (imgDay_A->x() - a - datePlanning->width() - cbPlanningView->width() - 8) / 2;
    const int x = a + gap;
    datePlanning->move(x, 50);
    lblData->move(x, 25);
    const int right = x + datePlanning->width() + 8;
    cbPlanningView->move(right, 50);
    lblIntervallo->move(right, 25);
}

s_PlanningDate TfrmMain::PlanningPickedDate() const { return FromQDate(datePlanning->date()); }

int TfrmMain::PlanningViewDays() const {
    const int index = cbPlanningView->currentIndex();
    // The clamp turns the index -1 of an empty selection into the first entry and keeps a list
    // longer than the table from reading past its end.
    return planningViewDays[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(planningViewDays.size()) - 1))];
}

// ---- band, load, hit test, selection ---------------------------------------------------------

void TfrmMain::PlanningSetViewBand(int left, int top, int width, int rowHeight) {
    planningData.bandLeft = left;
    planningData.bandTop = top;
    planningData.bandWidth = width;
    planningData.rowHeight = rowHeight;
}

// Returns 1 with cells laid out, or 0 with the count cleared, so that the painting loop and later
// users of the count don't meet the cells of an earlier span.
int TfrmMain::PlanningLoadView(const s_PlanningDate& first, int days) {
    if (days <= 0 || PlanningQueryRange(first.day, first.month, first.year, days) == 0) {
        planningData.count = 0;
        return 0;
    }
    PlanningLayoutCells(planningData, PlanningDateSerial(first.day, first.month, first.year), days);
    return 1;
}

// Answers from the cells of the last layout, so the coordinates must be in the scale of that
// layout; this is one reason why a print lays out the screen's cells again afterwards.
int TfrmMain::PlanningHitTest(int x, int y) const { return PlanningCellAt(planningData, x, y); }

// Keeps the selection and the two buttons in step; -1 means no job and disables them. Nothing is
// repainted here, so the frame around the job appears with the next paint.
void TfrmMain::PlanningSelectJob(int id) {
    planningData.selectedId = id;
    frameRightMainDesign->butModify->setEnabled(id != -1);
    frameRightMainDesign->butCancel->setEnabled(id != -1);
}

// ---- reload and painting -----------------------------------------------------------------------

void TfrmMain::datePlanningChange() {
    // The screen's band: the same that the paint at scale 1 stores.
    const std::array<int, 4> band = PlanningPaintBand(1.0, 0, 0);
    PlanningSetViewBand(band[0], band[1], band[2], band[3]);
    try {
        // The span begins one day before the picked date: with 1 March 2023 picked, the query
        // starts at 28 February.
        PlanningLoadView(PlanningAddDays(PlanningPickedDate(), -1), PlanningViewDays());
    } catch (const PlanningError& e) {
        // After a reported error the view is still painted, so the canvas follows the newly picked
        // date.
        PlanningShowError(e);
    }
    PaintView();
}

void TfrmMain::cbPlanningViewChange() { datePlanningChange(); }

// Gives left, top, width and row height of the cell area. With a 16-pixel scroll bar, a bitmap 800
// wide, a panel 128 high, scale 1 and no offset that is 16, 168, 783 and 25; the right edge, 16 +
// 783 = 799, is the bitmap's last pixel column.
std::array<int, 4> TfrmMain::PlanningPaintBand(double scale, int dx, int dy) const {
    const long double k = scale;
    // The width the scroll bar has in the layout, shown or not.
    const int bar = scrollbarMainV->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollbarMainV);
    const int W = Trunc(imgMain->bitmap.width * k);
    const int l = Trunc(bar * k + dx);
    const int o = Trunc(pannelPlanning->height() * k + dy);
    const int w = Trunc(W - bar * k - 1);
    return {l, Trunc(o + kHeaderHeight * k), w, Trunc(kRowHeight * k)};
}

// Draws the month bands, the columns and then the cells on top. It neither queries nor lays out:
// the cells must already have been loaded for the same scale and offsets, or they won't match the
// columns. A screen value of 0 leaves out the backgrounds and draws the column lines in black.
void TfrmMain::PaintPlanner(int day, int month, int year, int days, QPainter& canvas, int screen, int dx, int dy,
                            double scale) {
    if (days <= 0) return;
    const long double k = scale;
    const int W = Trunc(imgMain->bitmap.width * k), H = Trunc(imgMain->bitmap.height * k);
    // The foot of the columns: the painted area's bottom, below the offset on a printed page.
    const int foot = H + dy;
    scrollbarMainH->hide();
    scrollbarMainV->hide();
    // Set before the metrics are taken below, since they describe the canvas's current font and
    // the centring of the numbers depends on them.
    canvas.setFont(cbPlanningView->font());
    const QColor text = cbPlanningView->palette().color(QPalette::Text);
    if (screen) canvas.fillRect(0, 0, W, H, QColor(0x80, 0x80, 0x80));
    const QColor g = screen ? QColor(Qt::white) : QColor(Qt::black);
    const std::array<int, 4> band = PlanningPaintBand(scale, dx, dy);
    const int l = band[0], o = Trunc(pannelPlanning->height() * k + dy), w = band[2];
    const int r = Trunc(11 * k);
    PlanningSetViewBand(band[0], band[1], band[2], band[3]);
    // Kept as a fraction: 783 pixels over 7 days give about 111.86. Each column is computed from
    // its own index, so the cut-off parts don't add up; column 3 starts at 335.57 + 16, cut to
    // 351.
    const float cw = static_cast<float>(w) / static_cast<float>(days);

    const QFontMetrics metrics = canvas.fontMetrics();
    const std::vector<s_PlanningColumn> columns = PlanningColumns(day, month, year, days);
    size_t bandColour = 0;
    for (int t = 0; t < days; ++t) {
        const int x = Trunc(t * static_cast<long double>(cw) + l);
        // A month's colour is filled from its first column to the right edge, and the next month
        // paints over the rest. The fill has to precede the column's line, which it would
        // otherwise cover.
        if (columns[static_cast<size_t>(t)].newMonth) {
            if (screen)
                canvas.fillRect(QRect(QPoint(x, o), QPoint(W - 1, foot - 1)),
                                Vcl(kPlanningBandColours[bandColour % kPlanningBandColours.size()]));
            ++bandColour;
        }
        VLine(canvas, x, o, foot, g);
        const QString number = QString::number(columns[static_cast<size_t>(t)].day);
        // Half of what the number leaves free in the column goes to its left: a number 14 wide in
        // a column of 111.86 starts about 48.9 from the column's edge.
        const int tx = Trunc((cw - metrics.horizontalAdvance(number)) * 0.5L + t * static_cast<long double>(cw) + l);
        canvas.setPen(text);
        canvas.drawText(tx, o + r + metrics.ascent(), number);
    }
    // Closes the last column; the loop draws only left edges.
    VLine(canvas, w + l, o, foot, g);

    for (int i = 0; i < planningData.count; ++i) {
        const s_PlanningItem& c = planningData.items[static_cast<size_t>(i)];
        // Right is exclusive and Bottom inclusive: Left 100 and Right 150 fill pixels 100 to 149.
        // That is why the frame's right side is drawn at Right - 1. A cell without width is
        // skipped.
        if (c.Right > c.Left && c.Bottom >= c.Top)
            canvas.fillRect(QRect(c.Left, c.Top, c.Right - c.Left, c.Bottom - c.Top + 1), Vcl(c.colour));
        // The frame goes over the fill, in a colour derived from the cell's own so that it can
        // differ from job to job.
        if (c.id == planningData.selectedId && c.Right > c.Left && c.Bottom > c.Top) {
            const QColor frame = Vcl(PlanningFrameColour(c.colour));
            HLine(canvas, c.Left, c.Right - 1, c.Top, frame);
            HLine(canvas, c.Left, c.Right - 1, c.Bottom, frame);
            VLine(canvas, c.Left, c.Top, c.Bottom, frame);
            VLine(canvas, c.Right - 1, c.Top, c.Bottom, frame);
        }
        if (c.alarm == 1) {
            // The outline grows with a print's scale but doesn't fall below one unit when the
            // scale is under 1.
            canvas.setPen(QPen(Qt::black, std::max(1.0, scale)));
            canvas.setBrush(Vcl(0x00FFFF));
            canvas.drawEllipse(QPoint(c.alarmX, c.alarmY), r, r);
            // The painter keeps its brush between calls, so the yellow is removed before anything
            // else is drawn.
            canvas.setBrush(Qt::NoBrush);
        }
        const QString name = QString::fromStdString(c.worker);
        const int base = metrics.ascent();
        canvas.setPen(Qt::black);
        // Four black copies, each one pixel off the point (10, 6), form an outline for the white
        // name drawn last, which keeps it readable on light and dark cells.
        for (const QPoint at : {QPoint(9, 6), QPoint(11, 6), QPoint(10, 5), QPoint(10, 7)})
            canvas.drawText(c.Left + at.x(), c.Top + at.y() + base, name);
        canvas.setPen(Qt::white);
        canvas.drawText(c.Left + 10, c.Top + 6 + base, name);
    }
    // Drawn after the cells so that they stay on top. At scale 1 the upper line is the last row of
    // the 40-pixel header, directly above the first cell row.
    HLine(canvas, l, l + w, o + 39, Qt::white);
    HLine(canvas, l, l + w, foot - 1, Qt::white);
}

// ---- navigation ------------------------------------------------------------------------------------

namespace {

// Moves the picker without its change event; the event timer reloads.
void MovePicker(TfrmMain& m, const s_PlanningDate& to) {
    {
        // Blocked, the picker doesn't run datePlanningChange, so the step causes no immediate
        // reload on top of the requested one. The inner scope turns the signals on again before
        // SetTool is called.
        const QSignalBlocker quiet(m.datePlanning);
        m.datePlanning->setDate(ToQDate(to));
    }
    m.SetTool(ToolPlannerReload);
}

}  // namespace

void TfrmMain::imgDay_DClick() { MovePicker(*this, PlanningAddDays(PlanningPickedDate(), -1)); }
void TfrmMain::imgDay_AClick() { MovePicker(*this, PlanningAddDays(PlanningPickedDate(), 1)); }
void TfrmMain::imgWeek_DClick() { MovePicker(*this, PlanningAddDays(PlanningPickedDate(), -7)); }
void TfrmMain::imgWeek_AClick() { MovePicker(*this, PlanningAddDays(PlanningPickedDate(), 7)); }
// Months differ in length, so these two steps go through PlanningStepMonth instead of adding a
// fixed number of days.
void TfrmMain::imgMonth_DClick() { MovePicker(*this, PlanningStepMonth(PlanningPickedDate(), -1)); }
void TfrmMain::imgMonth_AClick() { MovePicker(*this, PlanningStepMonth(PlanningPickedDate(), 1)); }

// ---- menu ----------------------------------------------------------------------------------------

void TfrmMain::mnuPPrinterConfigClick() {
    if (frmStampa) frmStampa->PrinterSetupDialog();
}

void TfrmMain::mnuPPrintClick() {
    // The size test also protects the scale below, which divides by the bitmap's width and height.
    if (!frmStampa || imgMain->bitmap.width <= 0 || imgMain->bitmap.height <= 0) return;
    ui::CPrinter& printer = frmStampa->Printer();
    const int pw = printer.PageWidth(), ph = printer.PageHeight();
    // The drawing may take 90% of the page width and 70% of its height, starting 5% from the left
    // and 20% from the top, which leaves at least 10% free at the foot.
    const int areaW = Trunc(0.9L * pw), areaH = Trunc(0.7L * ph);
    const int dx = Trunc(0.05L * pw), dy = Trunc(0.2L * ph);
    // The smaller ratio keeps the proportions and fits both ways: an area of 4500 by 4900 and a
    // bitmap of 1000 by 700 give 4.5 and 7, so 4.5 is used and the print is 3150 high.
    const double k = std::min(static_cast<double>(areaW) / imgMain->bitmap.width,
                              static_cast<double>(areaH) / imgMain->bitmap.height);
    const std::array<int, 4> band = PlanningPaintBand(k, dx, dy);
    // The cells are laid out again in printer pixels, which needs the printer's band in place
    // before the load. PaintPlanner later computes the same band from the same scale and offsets.
    PlanningSetViewBand(band[0], band[1], band[2], band[3]);
    const s_PlanningDate picked = PlanningPickedDate();
    const int days = PlanningViewDays();
    try {
        PlanningLoadView(PlanningAddDays(picked, -1), days);
    } catch (const PlanningError& e) {
        PlanningShowError(e);
        // The band already holds printer values here, so the screen's band and cells are restored
        // before leaving.
        datePlanningChange();
        return;
    }
    QPainter painter;
    switch (printer.Begin(painter, this)) {
    // A cancelled job needs no message, but like the other cases it leaves the switch and reaches
    // the reload that brings back the screen's cells.
    case ui::CPrinter::Job::Cancelled: break;
    case ui::CPrinter::Job::Failed:
        Dialogs().Message(MessageText(kPrintFailedId), "Mirelo Art", platform::MsgButtons::Ok);
        break;
    case ui::CPrinter::Job::Begun:
        PaintPlanner(picked.day, picked.month, picked.year, days, painter, 0, dx, dy, k);
        // The pages are finished by End, so a failure can still show up after the painting has
        // gone through.
        if (!printer.End(painter)) Dialogs().Message(MessageText(kPrintFailedId), "Mirelo Art", platform::MsgButtons::Ok);
        break;
    }
    // The print replaced the cells and the band.
    datePlanningChange();
}

void TfrmMain::mnuPHelp_ManualClick() { ShellOpenDocument("docs/reference_manual_ita.pdf"); }
