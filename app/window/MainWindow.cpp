// Main window: construction, start-up, timers, the key hook, closing and exit.
#include "app/window/MainWindow.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QPixmap>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/window/CaptionTable.h"
#include "app/common/Dialogs.h"
#include "app/panels/FiltriOption.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "app/panels/FrameRightDesign.h"
#include "app/panels/FrameTop.h"
#include "app/window/HelpMenu.h"
#include "app/dialogs/InternetNews.h"
#include "app/window/MainTwain.h"
#include "app/dialogs/Nuovo.h"
#include "app/dialogs/Options.h"
#include "app/panels/PanelBrowser.h"
#include "app/planner/Planning.h"
#include "app/planner/PlanningView.h"
#include "app/window/QtHooks.h"
#include "app/dialogs/Splash.h"
#include "app/dialogs/Stampa.h"
#include "services/TreeViewThumb.h"
#include "app/dialogs/Update.h"
#include "app/common/ProgramVersion.h"
#include "controls/ControlCommon.h"
#include "controls/Mytrackbarmac.h"
#include "platform/Hooks.h"
#include "platform/ProgramFolder.h"
#include "services/Language.h"
#include "services/PlugIn.h"
#include "services/RecentFiles.h"

namespace fs = std::filesystem;

// Global access to the windows. The constructor sets frmMain and the destructor clears it; the
// code here tests the dialog pointers before use, as a dialog may not exist.
TfrmMain* frmMain = nullptr;
TfrmSplash* frmSplash = nullptr;
TfrmWizard* frmWizard = nullptr;
TfrmNuovo* frmNuovo = nullptr;
TfrmInternetNews* frmInternetNews = nullptr;
TfrmInfo* frmInfo = nullptr;
TfrmStampa* frmStampa = nullptr;
TfrmUpdate* frmUpdate = nullptr;
TfrmOptions* frmOptions = nullptr;
TfrmDebugConsole* frmDebugConsole = nullptr;
TfrmPlanningPass* frmPlanningPass = nullptr;
TfrmAllarm* frmAllarm = nullptr;
CTreeViewThumb* g_TreeViewThumb = nullptr;

// The values must rise, because UpdateStatusLine looks for the pair of neighbours around the zoom
// and the slider uses the index. Change kZoomSteps along with the list: too few values would leave
// zeros at the end and break the order.
const std::array<double, TfrmMain::kZoomSteps> TfrmMain::kZoomStepValues = {
    0.005, 0.01, 0.02, 0.025, 0.03, 0.05, 0.1, 0.2, 0.25, 0.33, 0.4, 0.5, 0.6, 0.66, 0.75, 0.8, 0.9, 1.0, 1.2,
    1.4, 1.5, 1.6, 1.8, 2.0, 2.25, 2.5, 2.75, 3.0, 3.5, 4.0, 4.5, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};

namespace {

// Nonzero adds kCredits to the title that FormCreate builds.
constexpr int kTitleCredits = 1;
const char* const kCredits = " - photographs into artwork";

// The lowest byte is red and the third is blue, the reverse of the usual RGB notation: 0xEEDDDD
// gives red DD, green DD and blue EE.
QColor Vcl(uint32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

void SetBackground(QWidget* w, uint32_t colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Vcl(colour));
    w->setPalette(p);
    // Without automatic filling a child widget would not paint its own palette colour.
    w->setAutoFillBackground(true);
}

bool IsArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// An edit box, a combo box or a spin box takes the arrow keys for itself.
bool FocusTakesArrows(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

}  // namespace

// ---- canvas ---------------------------------------------------------------------------

TMainCanvas::TMainCanvas(QWidget* parent) : QWidget(parent) {
    // Takes focus by click as well as by Tab, so a click on the canvas takes the keyboard away
    // from an edit box and the arrow keys work on the layer again.
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the widget before painting, so paintEvent has to cover the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse moves arrive even with no button down.
    setMouseTracking(true);
}

void TMainCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (bitmap.width > 0 && bitmap.height > 0) {
        const QImage img(bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.stride, QImage::Format_RGB32);
        // Grey goes down first, so whatever the bitmap does not cover is still painted.
        p.fillRect(rect(), QColor(128, 128, 128));
        p.drawImage(0, 0, img);
    } else {
        p.fillRect(rect(), QColor(128, 128, 128));
    }
}

void TMainCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The callback is empty until BuildComponents sets it, and calling an empty std::function
    // would throw.
    if (resized) resized();
}

// ---- construction -------------------------------------------------------------------------

TfrmMain::TfrmMain(QWidget* owner) : QMainWindow(owner) {
    frmMain = this;
    // The widgets are built before the engine exists. Until then the size queries give 0 and Send
    // returns null, as they test engine_.
    BuildComponents();
    const FontSpec font;
    engine_ = std::make_unique<CMireloZUV>(&font);
    g_Engine = engine_.get();
    startSeconds_ = platform::NowSeconds();
    RecordOwnFiles();
    // A filter on the application object sees the events of every widget, dialogs included; the
    // key hook and the scanner rely on this.
    qApp->installEventFilter(this);
}

TfrmMain::~TfrmMain() {
    // Taken off first, so no event reaches the scanner or the engine while FormDestroy takes them
    // down.
    qApp->removeEventFilter(this);
    FormDestroy();
    if (startLocale_) QLocale::setDefault(*startLocale_);  // the language's locale goes with the window
    // Cleared only if it still points here, so a window made later keeps its entry.
    if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::BuildComponents() {
    resize(1024, 720);
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    frameTopMain = new TframeTop(central);
    frameLeftMain = new TframeLeft(central);
    frameRightMain = new TframeRight(central);
    frameRightMainDesign = new TframeRightDesign(central);
    // Shares its grid cell with frameRightMain, so it starts hidden.
    frameRightMainDesign->hide();
    frameLeftMain->setFixedWidth(190);
    frameRightMain->setFixedWidth(321);
    scrollboxMain = new QWidget(central);
    auto* scrollbox = scrollboxMain;
    auto* sg = new QGridLayout(scrollbox);
    sg->setContentsMargins(0, 0, 0, 0);
    sg->setSpacing(0);
    imgMain = new TMainCanvas(scrollbox);
    scrollbarMainH = new QScrollBar(Qt::Horizontal, scrollbox);
    scrollbarMainV = new QScrollBar(Qt::Vertical, scrollbox);
    // Both bars stay off until UpdateStatusLine finds a document larger than the view.
    scrollbarMainH->setEnabled(false);
    scrollbarMainV->setEnabled(false);
    sg->addWidget(imgMain, 0, 0);
    sg->addWidget(scrollbarMainV, 0, 1);
    sg->addWidget(scrollbarMainH, 1, 0);
    tbZoom = new TMyTrackBarMac(central);
    tbZoom->SetDProperty(TMyTrackBarMac::idMin, 0);
    // The slider runs over the indexes of zoomSteps in whole numbers; tbZoomChange turns the index
    // into a zoom.
    tbZoom->SetDProperty(TMyTrackBarMac::idMax, kZoomSteps - 1);
    tbZoom->SetBProperty(TMyTrackBarMac::idIsOnlyInteger, true);
    tbZoom->setFixedHeight(28);
    BuildViewComponents(central);
    BuildPlanningPanel();
    BuildCanvasEvents();
    grid->addWidget(frameTopMain, 0, 0, 1, 3);
    grid->addWidget(frameLeftMain, 1, 0, 2, 1);
    grid->addWidget(panelTop, 1, 1);
    grid->addWidget(scrollbox, 2, 1);
    grid->addWidget(frameRightMain, 1, 2, 2, 1);
    grid->addWidget(frameRightMainDesign, 1, 2, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    setCentralWidget(central);

    // The window's resize runs FormResize; a change of the scroll box alone
    // (a side panel shown or hidden) is the scroll box's own.
    imgMain->resized = [this] {
        // If the window still has the size FormResize last recorded, only the space around the
        // canvas has changed. Otherwise, or before the window is visible, the full layout runs.
        if (isVisible() && size() == layoutWindowSize_) scrollboxMainResize();
        else FormResize();
    };
    connect(scrollbarMainH, &QScrollBar::valueChanged, this, [this] { scrollbarMainScroll(); });
    connect(scrollbarMainV, &QScrollBar::valueChanged, this, [this] { scrollbarMainScroll(); });
    connect(tbZoom, &TMyTrackBarMac::changed, this, [this] { tbZoomChange(); });

    // Fires once, a second after FormShow starts it, so the long start-up work runs after FormShow
    // has returned.
    timerMainTimer.setInterval(1000);
    timerMainTimer.setSingleShot(true);
    connect(&timerMainTimer, &QTimer::timeout, this, [this] { timerMainTimerTimer(); });
    // A steady tick five times a second for work that no event announces, such as a postponed
    // close or the pointer leaving the canvas.
    timerMainEvent.setInterval(200);
    connect(&timerMainEvent, &QTimer::timeout, this, [this] { timerMainEventTimer(); });
    timerMainEvent.start();
    BuildMenus();
}

// Builds the menu bar. The number given to Caption selects the action's object name and leaves its
// text alone; the other Build functions add their own entries.
void TfrmMain::BuildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(tr("&File"));
    Caption(file->menuAction(), 1);
    Caption(file->addAction(tr("&New..."), QKeySequence::New, this, [this] { mnuNewClick(); }), 51);
    Caption(file->addAction(tr("&Open..."), QKeySequence::Open, this, [this] { mnuApriClick(); }), 52);
    mnuFilesRecenti = file->addMenu(tr("Recent files"));
    Caption(mnuFilesRecenti->menuAction(), 60);
    BuildScanMenu(file);
    Caption(file->addAction(tr("&Save project..."), QKeySequence::Save, this, [this] { mnuSalvaClick(); }), 53);
    Caption(file->addAction(tr("Sa&ve project as..."), QKeySequence::SaveAs, this, [this] { mnuSalvaAsClick(); }), 57);
    Caption(file->addAction(tr("Save image &as..."), this, [this] { mnuSalvaWithClick(); }), 54);
    Caption(file->addAction(tr("Export the layers..."), this, [this] { mnuExportLayerClick(); }), 71);
    Caption(file->addAction(tr("Export to PDF..."), this, [this] { mnuSalvaPDFClick(); }), 55);
    Caption(file->addAction(tr("&Close"), this, [this] { mnuChiudiClick(); }), 56);
    file->addSeparator();
    Caption(file->addAction(tr("&Print..."), this, [this] { mnuPrintClick(); }), 81);
    Caption(file->addAction(tr("Printer set-up..."), this, [this] { mnuPrinterConfigClick(); }), 80);
    file->addSeparator();
    Caption(file->addAction(tr("E&xit"), this, [this] { mnuEsciClick(); }), 90);
    QMenu* edit = bar->addMenu(tr("&Edit"));
    Caption(edit->menuAction(), 2);
    Caption(edit->addAction(tr("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), this, [this] { mnuUndoClick(); }), 100);
    // Ctrl+X is taken by redo here, not by a cut command.
    Caption(edit->addAction(tr("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_X), this, [this] { mnuRedoClick(); }), 101);
    Caption(edit->addAction(tr("Free the undo memory"), this, [this] { mnuFreeMemClick(); }), 130);
    Caption(edit->addAction(tr("Free transform"), QKeySequence(Qt::CTRL | Qt::Key_T), this,
                            [this] { mnuModify_TrasformClick(); }), 110);
    QMenu* layer = bar->addMenu(tr("&Layer"));
    Caption(layer->menuAction(), 4);
    BuildLayerMenus(layer);
    QMenu* view = bar->addMenu(tr("&View"));
    Caption(view->menuAction(), 3);
    Caption(view->addAction(tr("Fit to window"), this, [this] { mnuZoomFitClick(); }), 150);
    Caption(view->addAction(tr("100%"), this, [this] { mnuZoom100Click(); }), 151);
    Caption(view->addAction(tr("Zoom in"), QKeySequence::ZoomIn, this, [this] { mnuZoomInClick(); }), 152);
    Caption(view->addAction(tr("Zoom out"), QKeySequence::ZoomOut, this, [this] { mnuZoomOutClick(); }), 153);
    // Each action captures its own tag by value, because the loop variable is gone by the time it
    // is clicked.
    for (int tag : {10, 25, 33, 50, 66, 75, 100, 150, 200, 300})
        view->addAction(QString("%1%").arg(tag), this, [this, tag] { mnuZoomPercentoClick(tag); });
    Caption(view->addAction(tr("Pan"), this, [this] { mnuPanClick(); }), 155);
    BuildShareMenus(bar);
    QMenu* options = bar->addMenu(tr("&Options"));
    Caption(options->menuAction(), 9);
    BuildOptionsMenu(*this, options);
    QMenu* language = options->addMenu(tr("Language"));
    Caption(language->menuAction(), 8);
    // The language names are not passed through tr, so they read the same whatever language is
    // active.
    Caption(language->addAction("English", this, [this] { mnuLinguaIngleseClick(); }), 40);
    Caption(language->addAction("Italiano", this, [this] { mnuLinguaItalianoClick(); }), 41);
    QMenu* help = bar->addMenu(tr("&Help"));
    Caption(help->addAction(tr("Start wizard..."), this, [this] { mnuWizardClick(); }), 50);
    BuildHelpMenu(*this, help, bar);
    BuildFilterMenu();
    BuildPlanningMenu();
    BuildDesignMenu();
}

// Sets up what needs the finished window: planner, thumbnails, colours, cursors, scanner and zoom
// steps. FormShow relies on the zoom and zoomSteps set here.
void TfrmMain::FormCreate() {
    PlanningOpenDatabase();  // a missing or locked file leaves the planner without one, silently
    PlanningResetLogin();
    planningViewDays = kPlanningViewDays;
    const s_PlanningDate today = PlanningToday();
    // Signals are blocked so that setting today's date does not count as a change made by the
    // user.
    datePlanning->blockSignals(true);
    datePlanning->setDate(QDate(today.year, today.month, today.day));
    datePlanning->blockSignals(false);
    treeViewThumb_ = std::make_unique<CTreeViewThumb>();
    // The global only borrows the object; treeViewThumb_ owns it, and FormDestroy clears the
    // global before freeing it.
    g_TreeViewThumb = treeViewThumb_.get();
    g_TreeViewThumb->SetFilters(std::vector<std::string>{".bmp", ".jpg", ".jpeg", ".tga", ".tif", ".tiff", ".png"});
    g_TreeViewThumb->SetBackground(207, 207, 207);
    SetBackground(this, 0xA0A0A0);
    for (QWidget* w : std::initializer_list<QWidget*>{frameRightMain, frameRightMainDesign, frameTopMain, frameLeftMain})
        SetBackground(w, 0xA0A0A0);
    zoom = 1.0;
    std::string caption = std::string(TitleString()) + (kTitleCredits ? kCredits : "");
    baseCaption = caption;
    // -1 means not measured yet; the first UpdateStatusLine that gets that far sets the real
    // limit.
    captionWidth = -1;
    SetCaption(caption);
    // Screen cursors 5 to 9; there is no picture for 7, which stays the arrow.
    const char* cursorNames[5] = {"SUCCHINO", "MANOAPERTA", nullptr, "RUOTA", "MOVE"};
    for (int i = 0; i < 5; ++i) {
        QPixmap pm;
        if (cursorNames[i])
            pm.load(QString::fromStdString(
                platform::ProgramPath(std::string("gfx/cursors/") + cursorNames[i] + ".png").string()));
        // A picture that is missing or fails to load falls back to the arrow. The hot spot is x 0,
        // y 31, the lower left corner of a picture 32 pixels high.
        screenCursors[static_cast<size_t>(i)] = pm.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(pm, 0, 31);
    }
    scanner = std::make_unique<TMainTwain>(this);
    zoomSteps = kZoomStepValues;
}

void TfrmMain::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void TfrmMain::LoadArtwork() {
    // A file that cannot be read gives a null QImage, not an error.
    auto load = [](const char* rel) { return QImage(QString::fromStdString(platform::ProgramPath(rel).string())); };
    const char* top[6] = {"gfx/barra_s.bmp", "gfx/barra_a.bmp", "gfx/design_s.bmp",
                          "gfx/design_a.bmp", "gfx/planning_s.bmp", "gfx/planning_a.bmp"};
    for (int i = 0; i < 6; ++i) frameTopMain->pictures[i] = load(top[i]);
    frameTopMain->SetViewMode(viewMode);
    frameRightMain->toolPictures[0] = load("gfx/tool_s.bmp");
    frameRightMain->toolPictures[1] = load("gfx/tool_a.bmp");
    LoadViewArtwork();
}

// Runs the start-up steps that need options and configuration. These are loaded before the
// language is applied, and the splash and its timer come after the first fit to the window.
void TfrmMain::FormShow() {
    SetTool(0);
    LoadOptions();
    // A result of 1 makes the splash show its second picture later, in timerMainTimerTimer.
    if (LoadConfig() == 1) showWhatsNew = 1;
    // The menu handlers are reused to set the language at start: 0 is English, any other value
    // Italian.
    if (engine_->GetLanguage()->GetLanguage() == 0) mnuLinguaIngleseClick();
    else mnuLinguaItalianoClick();
    ApplyLanguage();
    frameRightMain->SetBrushFromImage(0);
    // A missing picture only leaves its place empty.
    LoadArtwork();
    mnuZoomFitClick();
    toolbutClick(0);
    if (frmSplash) frmSplash->show();
    timerMainTimer.start();
    RebuildRecentMenu();
    std::vector<std::string> names;
    engine_->GetPlugIn()->Scan(platform::ProgramPath("Plug-Ins/").string(), names);
    frameRightMainDesign->BuildPlugInMenu(names, mnuDPlugIn);
    QPalette p = frameTopMain->pbMain->palette();
    p.setColor(QPalette::Highlight, Vcl(0xEEDDDD));
    frameTopMain->pbMain->setPalette(p);
    frameRightMain->SetBrushColor(-1);
    // Set again, so the program starts with tool 0 whatever the steps above have selected.
    SetTool(0);
}

// Second part of the start-up. It holds the splash for its time, then removes it and opens the
// news, planner and wizard steps one after another. The naps block the event loop, so the splash
// is drawn with repaint, which paints at once, where update would wait.
void TfrmMain::timerMainTimerTimer() {
    timerMainTimer.stop();
    const uint32_t start = platform::TickCount();
    uint32_t nextDot = 0;
    if (frmSplash) {
        frmSplash->lblCheckUpdate->show();
        frmSplash->lblCheckUpdate->raise();
        frmSplash->lblCheckUpdate->repaint();
    }
    if (frmUpdate) frmUpdate->RequestUpdateInfo();
    // The splash stays 3 s; a bounded number of naps keeps a stopped clock from hanging us.
    for (int nap = 0; nap < 80; ++nap) {
        // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 it
        // gives 32.
        const uint32_t elapsed = platform::TickCount() - start;
        if (elapsed >= 3000) break;
        if (elapsed >= nextDot && frmSplash) {
            frmSplash->lblCheckUpdate->setText(frmSplash->lblCheckUpdate->text() + ".");
            frmSplash->lblCheckUpdate->repaint();
            // The next dot is due at the next full half second: at 730 ms this gives 500 + 500 =
            // 1000. A late nap thus shifts one dot and not those after it.
            nextDot = elapsed / 500 * 500 + 500;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    frameRightMainDesign->InitPaperSettings();
    if (showWhatsNew == 1 && frmSplash) {
        frmSplash->imgSplash->lower();
        frmSplash->imgUpdate->raise();
        frmSplash->imgUpdate->show();
        frmSplash->repaint();
        // The second splash picture stays six seconds, on top of the wait above.
        std::this_thread::sleep_for(std::chrono::milliseconds(6000));
    }
    if (frmSplash) {
        frmSplash->hide();
        delete frmSplash;
        // Set to null after the delete, as other code tests this pointer before using it.
        frmSplash = nullptr;
    }
    activateWindow();
    if (InternetNewsAvailable() == 1 && frmInternetNews) frmInternetNews->ShowModal();
    // A planner error is shown and start-up goes on, so the wizard still opens.
    try {
        PlanningStartUpStep();
    } catch (const PlanningError& e) {
        PlanningShowError(e);
    }
    mnuWizardClick();
}

void TfrmMain::timerMainEventTimer() {
    // RunCommand already tries both when a command ends; the tick catches the cases where the
    // engine was busy or events were being pumped at that moment.
    HonourPendingClose();
    PostHeldCommand();
    // For these tools the tick checks whether the pointer has left the canvas, since a widget gets
    // no plain mouse moves from outside its area. If so, the brush command is sent with all flags
    // and the position at zero, and the view is painted anew.
    if (toolId == 110 || toolId == 130 || toolId == 140 || toolId == 150 || toolId == 160) {
        const QPoint p = imgMain->mapFromGlobal(QCursor::pos());
        if (p.x() < 0 || p.y() < 0 || p.x() > imgMain->Width() || p.y() > imgMain->Height()) {
            int off = 0;  // the flags are read as int
            int x = 0, y = 0;
            Send(0x60000, "commandViewBrush", &off, &off, &off, &x, &y);
            PaintView();
        }
    }
    // Tools 910 and 911 act as requests left for the tick. The tool changes to 912 before the work
    // starts, so a slow or failing step is not run again at the next tick.
    if (toolId == 910) {
        SetTool(912);
        datePlanningChange();
    }
    if (toolId == 911) {
        SetTool(912);
        try {
            PlanningReloadSelected();
        } catch (const PlanningError& e) {
            PlanningShowError(e);
        }
    }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // The hook looks at the event but does not consume it; the base class's answer decides whether
    // the event goes on to its target.
    ApplicationEventsMainMessage(watched, event);
    return QMainWindow::eventFilter(watched, event);
}

// Hands each event to the scanner when no command runs, then deals with key presses: Esc and Enter
// for two tools, arrows to move a layer or its transform. The checks go from general to specific,
// and each return leaves the key to its normal target.
void TfrmMain::ApplicationEventsMainMessage(QObject* target, QEvent* event) {
    // The scanner waits while a command or a pump runs: its image opens a new document.
    if (scanner && commandDepth_ == 0 && !platformqt::Pumping()) scanner->FilterEvent(target, event);
    if (event->type() != QEvent::KeyPress) return;
    // A key that a running command pumps, or one a slider or colour picker has, is not ours.
    if (platformqt::Pumping() || commandDepth_ > 0 || packuibars::ControlHasKeyFocus()) return;
    auto* w = qobject_cast<QWidget*>(target);
    // Qt offers a key to the focus widget and again to each parent; act once.
    QWidget* focus = QApplication::focusWidget();
    // With a focus widget only the offer to that widget counts; with none, only the one to a
    // window. Otherwise one press would move the layer once for each parent it passes through.
    if (!w || (focus ? w != focus : !w->isWindow())) return;
    if (frmPlanningPass && w->window() == frmPlanningPass) return;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // True for any widget of this window while no modal dialog is open, not just for the canvas
    // itself.
    const bool onCanvas = !QApplication::activeModalWidget() && w->window() == this;
    if (key == Qt::Key_Escape && toolId == 712 && onCanvas) {
        Send(0x1511, "commandLayerTransformReset");
        PaintView();
        return;
    }
    // Enter ends the page-split polyline, unless an edit box or the blend list takes it.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && toolId == ToolSplitPolyline && onCanvas &&
        !frameLeftMain->IsCompositeFocused() && !FocusTakesArrows(w)) {
        EndSplitPolyline();
        return;
    }
    if (!IsArrow(key) || frameLeftMain->IsCompositeFocused() || FocusTakesArrows(w) || !onCanvas) return;
    // One press moves at least one document pixel, and more when zoomed out so that the move
    // shows: zoom 4 gives ceil(0.75) = 1, zoom 1 gives ceil(1.5) = 2 and zoom 0.25 gives ceil(4.5)
    // = 5.
    const int step = static_cast<int>(std::ceil(1.0 / zoom + 0.5));
    int dx = 0, dy = 0;
    if (key == Qt::Key_Left) dx = -step;
    if (key == Qt::Key_Up) dy = -step;
    if (key == Qt::Key_Right) dx = step;
    if (key == Qt::Key_Down) dy = step;
    if (toolId == 500) {
        // Tool 500 passes the distance to move, while tool 712 below passes the new centre, worked
        // out from the one the engine reports.
        Send(0x1005, "commandLayerPan", &dx, &dy);
    } else if (toolId == 712) {
        if (auto* centre = static_cast<s_Point<int>*>(Send(0x100A, "commandGetLayerTransformCenter"))) {
            // A new point is made, so the engine's own centre is not changed behind its back.
            s_Point<int> moved{centre->x + dx, centre->y + dy};
            int handle = 8, keepRatio = 1;
            int ctrl = (QApplication::keyboardModifiers() & Qt::ControlModifier) ? 1 : 0;
            Send(0x150B, "commandLayerTransform", &moved, &transformAngle, &handle, &keepRatio, &ctrl);
        }
    }
    PaintView();
}

void TfrmMain::mnuWizardClick() {
    if (frmWizard) frmWizard->ShowModal();
}

void TfrmMain::mnuEsciClick() { close(); }

// A close during a command is put off. Otherwise the user is asked about unsaved changes and then
// about leaving, and each refusal ignores the event and keeps the window.
void TfrmMain::closeEvent(QCloseEvent* event) {
    // The engine must not go away in the middle of a command: keep the close for later.
    if (commandDepth_ > 0 || platformqt::Pumping() || EngineBusy()) {
        closePending_ = true;
        event->ignore();
        return;
    }
    closePending_ = false;
    // Once a close has been accepted, a further close event asks nothing.
    if (!closing_) {
        if (EngineModified()) {
            const platform::MsgAnswer a = Dialogs().Message(engine_->GetLanguage()->GetError(0x70000001),
                                                            TitleString(), platform::MsgButtons::YesNoCancel);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            if (a == platform::MsgAnswer::Cancel) {
                event->ignore();
                return;
            }
            // Cancel in the save dialog, or a failed save, keeps the window.
            if (a == platform::MsgAnswer::Yes && !SaveProject()) {
                event->ignore();
                return;
            }
        }
        // This question comes even when nothing was modified or the project has just been saved.
        if (Dialogs().Message(engine_->GetLanguage()->GetError(0x70000000), TitleString(),
                              platform::MsgButtons::YesNo) == platform::MsgAnswer::No) {
            event->ignore();
            return;
        }
    }
    closing_ = true;
    event->accept();
}

// Closes through a zero timer, so the close starts from the event loop and not inside RunCommand,
// which may still be on the call stack. closeEvent checks the state once more and clears the flag.
void TfrmMain::HonourPendingClose() {
    if (closePending_ && commandDepth_ == 0 && !platformqt::Pumping() && !EngineBusy())
        QTimer::singleShot(0, this, [this] { close(); });
    
}

// Takes the program down in a fixed order. The flag and the engine test make a second call do
// nothing.
void TfrmMain::FormDestroy() {
    if (destroyed_ || !engine_) return;
    destroyed_ = true;
    // Options and configuration are saved while the engine and the panels still exist.
    SaveOptions();
    SaveConfig();
    g_TreeViewThumb = nullptr;
    treeViewThumb_.reset();
    // The scanner goes before the engine, as a scanned image is opened as a document.
    scanner.reset();
    engine_.reset();  // closes the project; the recent-files list writes cfg/art.ini
    // Cleared only after the engine is gone, so g_Engine still points to it while its destructor
    // runs, whereas engine_ is already null and Send does nothing.
    g_Engine = nullptr;
    // Both folders are cleaned while this run still holds its instance mark; ClearFolder passes
    // over the mark itself because its name starts with a dot.
    ClearTempFolder();
    ClearDesignFolder();
    // A negative value means the mark was not obtained. Closing the descriptor releases the lock,
    // and then the file can go.
    if (instanceLock_ >= 0) {
        ::close(instanceLock_);
        instanceLock_ = -1;
        std::error_code ec;
        fs::remove(platform::ProgramPath("tmp/.instance-" + std::to_string(::getpid())), ec);
    }
}

// Marks this run in tmp/ and notes what tmp/ and design/ held before it.
void TfrmMain::RecordOwnFiles() {
    for (const char* folder : {"tmp", "design"}) {
        // With the error code a missing folder gives an empty list instead of an exception.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(platform::ProgramPath(folder), ec))
            foundAtStart_.insert(e.path().string());
    }
    // The process id gives each running program a file of its own, so several can hold their marks
    // at once.
    const fs::path lock = platform::ProgramPath("tmp/.instance-" + std::to_string(::getpid()));
    instanceLock_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // The system drops the lock when the process ends, even after a crash, so a file left behind
    // does not pass for a running program. LOCK_NB makes a taken lock fail at once instead of
    // waiting.
    if (instanceLock_ >= 0 && ::flock(instanceLock_, LOCK_EX | LOCK_NB) != 0) {
        ::close(instanceLock_);
        instanceLock_ = -1;
    }
}

namespace {
// True when another running program holds its instance mark in tmp/.
bool OtherInstanceRuns() {
    std::error_code ec;
    const std::string own = ".instance-" + std::to_string(::getpid());
    for (const auto& e : fs::directory_iterator(platform::ProgramPath("tmp"), ec)) {
        const std::string name = e.path().filename().string();
        // Other files and this run's own mark are passed over.
        if (name.rfind(".instance-", 0) != 0 || name == own) continue;
        const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        // Failing to get the lock is taken as a sign that its owner is alive. If the lock is
        // obtained, the mark is a leftover, and closing the descriptor gives it back.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        if (held) return true;
    }
    return false;
}
}  // namespace

// Deletes the plain files of a folder and returns 0 or an errno value. The first entry that cannot
// be deleted ends the sweep and leaves the rest in place.
int TfrmMain::ClearFolder(const char* folder) {
    const bool shared = OtherInstanceRuns();
    std::error_code ec;
    fs::directory_iterator it(platform::ProgramPath(folder), ec);
    // A folder that is missing or cannot be opened counts as already clean.
    if (ec) return 0;
    for (const auto& e : it) {
        const std::string name = e.path().filename().string();
        // Names starting with a dot or a minus sign are kept, which protects the instance marks.
        if (name.empty() || name[0] == '.' || name[0] == '-') continue;
        // While another program runs, files that were there before this one started may belong to
        // it and stay. When this is the last one running, they go too.
        if (shared && foundAtStart_.count(e.path().string())) continue;
        // A folder entry stops the clean-up, as deleting a file there would fail.
        if (e.is_directory(ec)) return EISDIR;
        // An error here is not checked, because the remove below sets ec afresh.
        fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        // remove also returns false without an error when the file has already gone, hence ENOENT
        // in that case.
        if (!fs::remove(e.path(), ec)) return ec ? ec.value() : ENOENT;
    }
    return 0;
}

int TfrmMain::ClearTempFolder() { return ClearFolder("tmp"); }
int TfrmMain::ClearDesignFolder() { return ClearFolder("design"); }

// ---- engine entry -----------------------------------------------------------------------

void* TfrmMain::Send(int code, const char* name, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6) {
    return RunCommand(code, name, {a1, a2, a3, a4, a5, a6, nullptr, nullptr, nullptr});
}

void* TfrmMain::SendNine(int code, const char* name, const std::array<void*, 9>& args) {
    return RunCommand(code, name, args);
}

// Both Send forms end here. commandDepth_ counts nested calls, because a command may pump events
// that start another; closeEvent, the scanner and the key hook all wait for it to return to 0.
void* TfrmMain::RunCommand(int code, const char* name, const std::array<void*, 9>& a) {
    // Before the engine exists and after it is gone the result is null, so callers that use the
    // result must test it.
    if (!engine_) return nullptr;
    ++commandDepth_;
    void* r = engine_->Command(code, name, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    --commandDepth_;
    // Only the outermost command acts on what was put off. A pending close goes before a held
    // command, and command 0x1000000 does not post the held one when it ends.
    if (commandDepth_ == 0 && closePending_) HonourPendingClose();
    else if (commandDepth_ == 0 && heldCommand_ && code != 0x1000000) PostHeldCommand();
    return r;
}

// These queries give 0 without an engine, so they can be called early in start-up or late in
// closing. A size of 0 also makes mnuZoomFitClick return at once.
int TfrmMain::EngineModified() const { return engine_ ? engine_->IsModified() : 0; }
int TfrmMain::EngineHasDocument() const { return engine_ ? engine_->HasDocument() : 0; }
int TfrmMain::WorkWidth() const { return engine_ ? engine_->GetPrjWorkWidth() : 0; }
int TfrmMain::WorkHeight() const { return engine_ ? engine_->GetPrjWorkHeight() : 0; }

bool TfrmMain::EngineBusy() { return engine_ && CMireloZUV::Cells().busy == 1; }

QProgressBar* TfrmMain::ProgressBar() const { return frameTopMain->pbMain; }

// ---- helpers ----------------------------------------------------------------------------

const char* TfrmMain::VersionString() { return ProgramVersion(); }

const char* TfrmMain::TitleString() {
    // The buffer is static, so the pointer stays valid after the call; each call writes the same
    // title again. A longer text would be cut at 255 characters.
    static char buffer[256];
    std::snprintf(buffer, sizeof buffer, "Mirelo Art %s", VersionString());
    return buffer;
}

void TfrmMain::ShowStatusMessage(int status, const char* caption) {
    // Without an engine there is no language table, and the message comes up with an empty text.
    const CLanguage* lang = engine_ ? engine_->GetLanguage() : nullptr;
    Dialogs().Message(lang ? lang->GetError(status) : "", caption ? caption : "", platform::MsgButtons::Ok);
}

int TfrmMain::ShowLanguageMessage(int id, const char* caption) {
    const CLanguage* lang = engine_ ? engine_->GetLanguage() : nullptr;
    return static_cast<int>(
        Dialogs().Message(lang ? lang->GetString(id) : "", caption ? caption : "", platform::MsgButtons::Ok));
}

// Fills the layer panel from the bottom row up with the layers that pass the filter. It reads the
// scroll position, walks the engine's list once and then hides the rows left over.
void TfrmMain::RefreshLayersPanel(int16_t kind, int includeTransformed, int showAll, int reuse) {
    TframeLeft& panel = *frameLeftMain;
    const int rows = std::min(panel.VisibleRowCount(), TframeLeft::kRows);
    if (rows < 1 || !engine_) return;
    // Rows that stay filled are not hidden on the way, so a name being edited keeps its focus.
    std::array<bool, TframeLeft::kRows> filled{};
    bool frameShown = false;
    const int count = engine_->GetLayerCount();
    int p = 0;
    if (rows < count) {
        // The range is negative and 0 is the bottom: 5 rows for 8 layers give -3 to 0. A value of
        // -2 skips the first two layers, which moves the view up the stack.
        panel.scrollbarLeft->setRange(rows - count, 0);
        p = panel.scrollbarLeft->value();
        // isHidden tells what was asked for this widget, even while its parent is not on screen,
        // so Relayout runs only on a real change.
        if (panel.scrollbarLeft->isHidden()) {
            panel.scrollbarLeft->show();
            panel.Relayout();
        }
    } else if (!panel.scrollbarLeft->isHidden()) {
        panel.scrollbarLeft->setRange(0, 0);
        panel.scrollbarLeft->setValue(0);
        panel.scrollbarLeft->hide();
        panel.Relayout();
    }
    s_MireloLayer* current = engine_->GetCurrentLayer();
    if (current) {
        const bool transformed = (current->kind & 0x100) != 0 || current->suspended == 1;
        mnuLayer_TransformSuspend->setVisible(transformed);
        mnuLayer_TransformReset->setVisible(transformed);
        mnuLayer_TransformSuspend->setChecked(current->suspended == 1);
        panel.DrawUtilityIcons(panel.imgUtility, toolId == 500, current->locked);
    }
    s_MireloLayer* layer = engine_->EnumLayers(1);
    // The enumeration keeps its place in the engine: 1 starts it and 0 moves on. The skip counts
    // layers before the filter is applied.
    for (int i = 0; i < -p && layer; ++i) layer = engine_->EnumLayers(0);
    // With reuse at 1 the filter of the last call replaces the arguments; otherwise the arguments
    // are kept for such a later call.
    if (reuse == 1) {
        kind = layerFilter.kind;
        includeTransformed = layerFilter.include;
        showAll = layerFilter.all;
    } else {
        layerFilter = {kind, includeTransformed, showAll};
    }
    for (int row = rows - 1; layer && row >= 0; layer = engine_->EnumLayers(0)) {
        const bool listed = showAll == 1 || layer->kind == kind || (includeTransformed == 1 && (layer->kind & 0x100));
        // A layer that is filtered out uses no row, as row goes down only after a filled one.
        if (!listed) continue;
        TframeLeft::Row& r = panel.rows[static_cast<size_t>(row)];
        r.layer = layer;
        panel.ShowLayerName(row, layer->name);
        r.editLayer->show();
        r.imgDocument->SetPicture(TPanelImage::FromBitmap(layer->preview.get()));
        r.imgDocument->show();
        panel.DrawLayerOptions(r.imgOption, layer->visible, layer->linkedTo);
        r.imgOption->show();
        // The icon goes onto the picture just set, so it has to come after SetPicture.
        panel.DrawLayerKindIcon(r.imgDocument, layer->kind, layer->cloneSourceMark);
        filled[static_cast<size_t>(row)] = true;
        // The current layer gets the frame, and its opacity and blend mode go to the controls. The
        // row number is kept for RefreshActiveLayerThumb.
        if (layer == current) {
            panel.shapeDocument->move(r.imgDocument->x() - 1, r.imgDocument->y() - 1);
            panel.shapeDocumentTag = row;
            panel.shapeDocument->show();
            panel.shapeDocument->raise();
            frameShown = true;
            panel.tbOpacity->SetDProperty(TMyTrackBarMac::idPosition, layer->opacity);
            panel.SelectCompositeMode(panel.cbComposite, layer->blendMode);
        }
        --row;
    }
    // Covers all kRows, including rows beyond the visible count that an earlier, taller panel may
    // have filled.
    for (int row = 0; row < TframeLeft::kRows; ++row) {
        if (filled[static_cast<size_t>(row)]) continue;
        TframeLeft::Row& r = panel.rows[static_cast<size_t>(row)];
        r.editLayer->hide();
        r.imgDocument->hide();
        r.imgOption->hide();
    }
    // The current layer may be scrolled away or filtered out; then no row may carry the frame.
    if (!frameShown) panel.shapeDocument->hide();
}

// Redraws just the framed row's picture without walking the layers. It relies on the row and layer
// pointer stored by RefreshLayersPanel, so that must run after layers are added or removed.
void TfrmMain::RefreshActiveLayerThumb() {
    const int row = frameLeftMain->shapeDocumentTag;
    if (row < 0 || row >= TframeLeft::kRows) return;
    const TframeLeft::Row& r = frameLeftMain->rows[static_cast<size_t>(row)];
    if (!r.layer || !r.layer->preview) return;
    r.imgDocument->SetPicture(TPanelImage::FromBitmap(r.layer->preview.get()));
    frameLeftMain->DrawLayerKindIcon(r.imgDocument, r.layer->kind, r.layer->cloneSourceMark);
}

void TfrmMain::SetBrushImage(const QImage& graphic) {
    QLabel* preview = frameRightMain->imgBrush;
    QImage shown(preview->size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter p(&shown);
    // Centred across and aligned to the top: a graphic 60 wide in a preview of 100 starts at 20. A
    // wider one gets a negative start and loses the same amount on both sides.
    p.drawImage((shown.width() - graphic.width()) / 2, 0, graphic);
    // The painter must let go of the image before it is turned into a pixmap.
    p.end();
    preview->setPixmap(QPixmap::fromImage(shown));
    // The preview is set first, as this call goes on to take the brush from an image.
    frameRightMain->SetBrushFromImage(1);
    toolbutClick(1);
}

void TfrmMain::SetSelectionRatio(double widthFactor, double heightFactor) {
    selectionRatio[0] = widthFactor;
    selectionRatio[1] = heightFactor;
}

// Gives an action its object name unless it already has one, so the first name stays. An id
// without a name changes nothing, and returning the action lets the call wrap addAction.
QAction* TfrmMain::Caption(QAction* action, int id) {
    if (action->objectName().isEmpty())
        if (const char* name = MainMenuName(id)) action->setObjectName(name);
    return action;
}
