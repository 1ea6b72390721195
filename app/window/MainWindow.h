#pragma once
// The main window of MireloArt: start and stop, the view with its zoom and
// scrolling, the document file commands and the configuration files.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QCursor>
#include <QImage>
#include <QLocale>
#include <QMainWindow>
#include <QTimer>
#include <QTranslator>

#include "app/common/ColorBytes.h"
#include "app/common/MainHost.h"
#include "app/planner/data/PlanningDatabase.h"
#include "app/window/ToolTable.h"
#include "engine/MireloZUV.h"
#include "imaging/core/CoreTypes.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPainter;
class QMenuBar;
class QScrollBar;
class QProgressBar;
class QTableWidget;
class TMyTrackBarMac;
class TframeLeft;
class TframeRight;
class TframeTop;
class TframeRightDesign;
class TMainTwain;
class COverlayCanvas;
class CPosterSender;
class CTreeViewThumb;
class TpanelBrowser;
class TpanelTop;
class TtoolbarMain;
class TClickLabel;
class TfrmSplash;
class TfrmFiltriOption;
class TfrmWizard;
class TfrmNuovo;
class TfrmInternetNews;
class TfrmInfo;
class TfrmStampa;
class TfrmUpdate;
class TfrmOptions;
class TfrmDebugConsole;
class TfrmPlanningPass;
class TfrmAllarm;
class TfrmMain;

extern TfrmMain* frmMain;
extern TfrmSplash* frmSplash;
extern TfrmFiltriOption* frmFiltriOption;
extern TfrmWizard* frmWizard;
extern TfrmNuovo* frmNuovo;
extern TfrmInternetNews* frmInternetNews;
extern TfrmInfo* frmInfo;
extern TfrmStampa* frmStampa;
extern TfrmUpdate* frmUpdate;
extern TfrmOptions* frmOptions;
extern TfrmDebugConsole* frmDebugConsole;
extern TfrmPlanningPass* frmPlanningPass;
extern TfrmAllarm* frmAllarm;
extern CTreeViewThumb* g_TreeViewThumb;

// The canvas: shows the bitmap the engine composes.
class TMainCanvas : public QWidget {
public:
    explicit TMainCanvas(QWidget* parent = nullptr);
    Bitmap32 bitmap;
    int Width() const { return width(); }
    int Height() const { return height(); }

    // Called after each change of size (the layout moves the canvas).
    std::function<void()> resized;
    TfrmMain* owner = nullptr;  // gets the mouse events (CanvasEvents.cpp)

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

class TfrmMain : public QMainWindow, public MainHost {
    Q_OBJECT
public:
    static constexpr int kZoomSteps = 37;
    static const std::array<double, kZoomSteps> kZoomStepValues;

    explicit TfrmMain(QWidget* owner = nullptr);
    ~TfrmMain() override;

    // ---- life cycle ------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void timerMainTimerTimer();
    void timerMainEventTimer();
    // The application-wide hook of every event (the scanner's, then the keys'); never consumes it.
    void ApplicationEventsMainMessage(QObject* target, QEvent* event);
    void mnuWizardClick();
    void mnuEsciClick();
    int ClearTempFolder();
    int ClearDesignFolder();

    // ---- helpers -----------------------------------------------------------------
    static const char* VersionString();
    static const char* TitleString();
    void ShowStatusMessage(int status, const char* caption) override;
    int ShowLanguageMessage(int id, const char* caption) override;
    void RefreshLayersPanel(int16_t kind, int includeTransformed, int showAll, int reuse);
    void RefreshActiveLayerThumb();
    void SetBrushImage(const QImage& graphic);
    void SetSelectionRatio(double widthFactor, double heightFactor);

    // ---- view ----------------------------------------------------------------------
    void PaintView(int preview = 0) override;
    void PaintGuides();
    // What the current tool shows over the composite (ViewOverlays.cpp).
    void PaintOverlays();
    // Exactly one of frame, line and quadrilateral (four corners) is given; the frame only with angle 0.
    void PaintObjectFrame(COverlayCanvas& canvas, const s_Rect6* frame, const s_Line2D<int>* line,
                          const s_Point<int>* quad, double angle, int penStyle);
    void PaintPoints(COverlayCanvas& canvas, cList<s_Point<int>*>* points, int offsetX, int offsetY, float scaleX,
                     float scaleY);
    void PaintGradientStops(COverlayCanvas& canvas);
    void PaintDesignPages();
    void UpdateStatusLine(int flag = 0);
    void mnuZoomFitClick();
    void mnuZoom100Click();
    void mnuZoomInClick();
    void mnuZoomOutClick();
    void mnuZoomPercentoClick(int tag);
    void mnuPanClick();
    void tbZoomChange();
    void scrollbarMainScroll();
    void FormResize();
    // Canvas point to document pixel.
    s_Point<int> CanvasToDocument(int x, int y) const;

    // ---- file commands -----------------------------------------------------------
    int LoadProjectFile(const char* path, int flag);
    void mnuNewClick(QObject* sender = nullptr);
    void mnuApriClick(QObject* sender = nullptr);
    void mnuSalvaClick();
    void mnuSalvaAsClick();  // Save project as: always asks for the file name
    void mnuSalvaWithClick();
    void mnuExportLayerClick();
    void mnuSalvaPDFClick();
    void mnuChiudiClick();
    void mnuImportLayerClick();
    void mnuChangeLayerClick(int tag);
    void mnuPrintClick();
    void mnuPrinterConfigClick();
    void mnuUndoClick();
    void mnuRedoClick();
    void mnuFreeMemClick();
    void MymnuRecentFilesClick(int index);
    void RebuildRecentMenu();
    void mnuImportTwainSourceClick();
    void mnuImportTwain_StartClick();

    // ---- layer menu ------------------------------------------------------------------
    void mnuLayerNewClick();
    void mnuLayerInsertClick();
    void mnuLayer_MoveClick();
    void mnuLayer_DuplicateClick();
    void mnuLayer_DeleteClick();
    void mnuLayer_RasterClick();
    void mnuLayer_TransformSuspendClick();
    void mnuLayer_TransformResetClick();
    void mnuLayer_LinkAllClick();
    void mnuLayer_LinkNoneClick();
    void mnuLayer_CollapseBottomClick();
    void mnuLayer_CollapseVisibleClick();
    void mnuLayer_CollapseAllClick();

    // ---- free transform: Ctrl+T, its pop-up and the wheel (LayerMenu.cpp) --------------
    void mnuModify_TrasformClick();
    void popmenuTransform_FlipClick();
    void popmenuTransform_MirrorClick();
    void popmenuTransform_Rotate90LeftClick();
    void popmenuTransform_Rotate90RightClick();
    void popmenuTransform_Rotate180Click();
    void popmenuTransform_RotateAnyClick();
    void popmenuTransform_Rotate90LeftAbsClick();
    void popmenuTransform_Rotate90RightAbsClick();
    void popmenuTransform_Rotate180AbsClick();
    void popmenuTransform_RotateAnyAbsClick();
    void popmenuTransform_DisableClick();
    void FormMouseWheel(int wheelDelta);

    // ---- share menu (ShareCommands.cpp) ------------------------------------------------
    void mnuShare_EmailOrigClick();
    void mnuShare_EmailBigClick();
    void mnuShare_EmailNormClick();
    void mnuShare_EmailSmallClick();
    void mnuShare_ClipboardClick();
    // The image to the poster program; the hand-over goes on after the return.
    void mnuTools_PosterClick();

    // ---- options and help menus (HelpMenu.cpp) ---------------------------------------------
    void mnuOptionWindowsClick(QObject* sender = nullptr);
    void mnuOptionViewGuidesClick(QObject* sender = nullptr);
    void mnuOptionSnapGuidesClick(QObject* sender = nullptr);
    // A unit item: its Tag (0 inches, 1 cm, 2 mm, 3 pixels) to the engine.
    void mnuOptionUnitaMisura_Click(QObject* sender);
    // Marks the unit item of the open project's unit.
    void MarkUnitInUse();
    void mnuHelpManualeClick(QObject* sender = nullptr);
    void mnuHelpReferenceClick(QObject* sender = nullptr);
    void mnuHelpGalleryClick(QObject* sender = nullptr);
    void mnuHelpSiteClick(QObject* sender = nullptr);
    void mnuHelpForumClick(QObject* sender = nullptr);
    void mnuHelpFaceBookClick(QObject* sender = nullptr);
    void mnuHelpTwitterClick(QObject* sender = nullptr);
    void mnuHelpYouTubeClick(QObject* sender = nullptr);
    void mnuHelp_OrvalinClick(QObject* sender = nullptr);
    void mnuHelpTutorials_1Click(QObject* sender = nullptr);
    void mnuHelpTutorials_2Click(QObject* sender = nullptr);
    void mnuHelpTutorials_3Click(QObject* sender = nullptr);
    void mnuHelpTutorials_4Click(QObject* sender = nullptr);
    void mnuHelpTutorials_5Click(QObject* sender = nullptr);
    void mnuHelpInfoClick(QObject* sender = nullptr);
    void mnuHelpUpdateClick(QObject* sender = nullptr);
    void mnuUpdateClick(QObject* sender = nullptr);
    void mnuHelpUpdateManualClick(QObject* sender = nullptr);
    void mnuHelpDebugConsoleClick(QObject* sender = nullptr);
    QAction* mnuOptionWindows = nullptr;
    QAction* mnuOptionViewGuides = nullptr;
    QAction* mnuOptionSnapGuides = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuUpdate = nullptr;      // hidden top-level items the update check shows
    QAction* mnuNewVersion = nullptr;
    QAction* mnuPromo = nullptr;

    // ---- design-project menu (DesignMenu.cpp) ------------------------------------------------
    void mnuDNewPrjClick(QObject* sender = nullptr);
    void mnuDClosePrjClick(QObject* sender = nullptr);
    void mnuDLoadPrjClick(QObject* sender = nullptr);
    void mnuDSavePrjClick(QObject* sender = nullptr);
    void mnuDSavePackagePrjClick(QObject* sender = nullptr);
    void mnuDRenderPrj_ImagesClick(QObject* sender = nullptr);
    void mnuDRenderPrj_PdfClick(QObject* sender = nullptr);
    void mnuDPages_AddClick(QObject* sender = nullptr);
    void mnuDPages_InsertClick(QObject* sender = nullptr);
    void mnuDPages_CloneClick(QObject* sender = nullptr);
    void mnuDPages_DeleteClick(QObject* sender = nullptr);
    void mnuDPages_ImportClick(QObject* sender = nullptr);
    // A package item (its Tag in the action's data) or mnuDPlugIn_None.
    void mnuDPlugIn_Click(QObject* sender);
    void mnuDHelpManualeClick(QObject* sender = nullptr);
    void mnuDHelpReferenteClick(QObject* sender = nullptr);
    void mnuDHelpGalleryClick(QObject* sender = nullptr);
    void mnuDHelpSiteClick(QObject* sender = nullptr);
    // The design menu bar in place of the drawing one (the design-pages view), or back.
    void ShowDesignMenu(bool on);
    QMenuBar* menuDesign = nullptr;
    QMenu* mnuDFile = nullptr;
    QMenu* mnuDPages = nullptr;
    QMenu* mnuDHelp = nullptr;

    // ---- configuration files --------------------------------------------------------
    int LoadConfig();
    void SaveConfig();
    int LoadOptions();
    void SaveOptions();

    QProgressBar* ProgressBar() const;

    // The engine entry for the panels and the palette.
    using MainHost::SendCommand;

    // ---- what later parts of the window fill in -----------------------------------------
    // ---- canvas tools (ToolTable.cpp, CanvasEvents.cpp) ---------------------------------
    void SetTool(int16_t tool) override;
    int16_t GetTool() const override { return toolId; }
    // Sets a control's cursor (a TCursor number) so that it shows before the pointer moves.
    void SetCanvasCursor(QWidget* control, int cursor);
    void ReleaseModifyButtons();
    void ToolChanged(int16_t tool);
    void imgMainDblClick(QObject* sender);
    void imgMainMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void imgMainMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void imgMainMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    // Appends a handle set (kHandlesFrame, kHandlesFrameRotate, kHandlesLine) to the handle list.
    void BuildToolHandles(int set);
    // Orders the rectangle and gives it to the first handle of the type.
    void SetHandleRect(int16_t type, TRect rect);
    // The first handle in list order whose rectangle holds the canvas point.
    const ToolHandle* HandleAt(int x, int y) const;
    // The default slots.
    void ToolNoneDblClick(QObject* /*sender*/) {}
    void ToolNoneMouseDown(QObject* /*sender*/, Qt::MouseButton, TShiftState, int, int) {}
    void ToolPointerMove(QObject* sender, TShiftState shift, int x, int y);
    void ToolNoneMouseUp(QObject* /*sender*/, Qt::MouseButton, TShiftState, int, int) {}
    // Painting, picker and mask tools (PaintTools.cpp).
    void StrokeMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void StrokeMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void StrokeMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void LinesDblClick(QObject* sender);
    void LinesMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void LinesMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void LinesMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void CloneMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void CloneMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void CloneMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void CloneLinesMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void CloneLinesMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void PickerMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void MaskMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void MaskMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void SendSegment(int code, const char* name, s_Point<int> from, s_Point<int> to);
    void SendBrushOutline(s_Point<int> at);
    void SendBeginFix();
    void CloneStart();
    void CloneSetSource(s_Point<int> p);
    void SendCloneMarker(s_Point<int> marker, s_Point<int> at);
    void SendCloneLine(s_Point<int> from, s_Point<int> to);
    s_Point<int> cloneOffset;  // clone source minus the reference point of the stroke
    // Object-frame tools 703-712 (CanvasToolsFrame.cpp): drag a handle of a frame or line.
    static s_Rect6 ResizeFrame(const s_Rect6& frame, int type, int dx, int dy, TShiftState shift);
    static s_Line2D<int> MoveGradientLine(const s_Line2D<int>& line, int type, int dx, int dy);
    void ObjectFrameToolDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void ObjectFrameToolMove(QObject* sender, TShiftState shift, int x, int y);
    void ObjectFrameToolUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    int16_t frameGrabbed = -1;            // the handle type grabbed, -1 when no drag
    s_Point<int> framePressPoint{-1, -1};  // canvas pixels
    s_Rect6 framePress;                    // the frame (or cut rectangle) at the press
    s_Line2D<int> linePress;               // the gradient line at the press
    // Point tools 701, 702, 708 (CanvasToolsPoints.cpp): the engine's points, moved in place.
    // The first point within 5 units of the canvas point, under the mapping of the last paint.
    s_Point<int>* PointAt(int x, int y, cList<s_Point<int>*>* points) const;
    void PointToolDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void PointToolMove(QObject* sender, TShiftState shift, int x, int y);
    void PointToolUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    s_Point<int>* pointGrabbed = nullptr;  // into the engine's list, between two commands
    s_Point<int> pointLast{-1, -1};        // canvas pixels at the press or the last move
    // Preview, cut, guide, page-split and vanishing-point tools (CanvasToolsPlace.cpp).
    void ToolNoneMouseMove(QObject* /*sender*/, TShiftState, int, int) {}
    void PreviewPosMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void CutMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void CutMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void CutMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void GuidesMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void GuidesMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void GuidesMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void SplitLineMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void SplitLineMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void SplitLineMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void SplitPolylineDblClick(QObject* sender);
    void SplitPolylineMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void SplitPolylineMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void SplitPolylineMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    // Ends the page-split polyline: clears the preview, draws, and leaves the tool.
    void EndSplitPolyline();
    void SendSplitDraw();
    void VanishAddMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    // The pointer position over the canvas, in the project's unit, in the tool options panel.
    void ShowPointerPosition(int x, int y);
    ToolHandlers toolHandlers;
    int canvasCursor = crDefault;
    bool clickLatch = false;  // set by a double click until the next move
    s_Point<int> toolAnchor{-1, -1};
    int64_t polylineClickTime = 0;
    s_Point<int> handDragPoint{-1, -1};
    s_Point<int> panDragPoint{-1, -1};
    std::unique_ptr<std::vector<ToolHandle>> toolHandles;
    int toolHandleSet = 0;
    QMenu* popmenuTransform = nullptr;
    // Hand, pan, gradient-stop and planner tools (CanvasToolsView.cpp).
    void HandMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void HandMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void HandMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void PanMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void PanMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void PanMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void StopsDblClick(QObject* sender);
    void StopsMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void StopsMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void StopsMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void PlannerDblClick(QObject* sender);
    void PlannerMouseMove(QObject* sender, TShiftState shift, int x, int y);
    // Renders the gradient section's picture of the current gradient.
    void RefreshGradientPicture();
    s_Point<int> panLastOffset{0, 0}, panSentTotal{0, 0};  // the pan start is panDragPoint
    struct StopDrag {
        uint8_t grabbing = 0;
        int stop = -1;  // position value of the grabbed stop
        s_Point<int> press{-1, -1};
    } stopDrag;
    uint32_t gradientDialogColour = 0;  // the colour dialog's colour, 0x00BBGGRR
    // Design pages: the tool and the grid's cells (DesignPages.cpp).
    void PagesDblClick(QObject* sender);
    void PagesMouseDown(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    void PagesMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void PagesMouseUp(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    // The page of the first cell holding the canvas point, or -1.
    int PageAt(int x, int y) const;
    struct PageCell {
        TRect rect;
        int page = -1;
    };
    static constexpr int kPageCells = 1000;
    std::array<PageCell, kPageCells> pageCells{};
    int pageCellCount = 0;
    int draggedPage = -1, dropPage = -1;
    // The caption of a filter parameter key, or " " for a key without one.
    std::string FilterOptionCaption(const char* key) const;
    // Makes a layer current and fits the tool and the panels to it.
    void SelectLayer(s_MireloLayer* layer);
    void ShowDrawingView();
    // In the drawing view without a document, asks for a new project.
    void EnsureProject();
    // Switches to a view (0 browser, 1 drawing, 4 planner, 5 design pages); -1 only hides the view panels.
    void toolbutClick(int viewMode);

    // ---- window layout and the file browser (ViewModes.cpp) ----------------------------
    void scrollboxMainResize();
    void PlaceViewStrips();
    void panelTopResize();
    void toolbarMainResize();
    bool splitterLeftCanResize();
    void splitterLeftMoved();
    void FormPaint();
    void treeviewDriveClick();
    void treeviewDriveExpanding(int expandedNode);
    void listviewIconClick();
    void tbDimPreviewMouseDown();
    void tbDimPreviewMouseUp();
    QWidget* scrollboxMain = nullptr;
    TpanelTop* panelTop = nullptr;
    TtoolbarMain* toolbarMain = nullptr;
    std::array<TClickLabel*, 5> zoomPictures{};  // imgZoomIn, imgZoomOut, imgZoom100, imgZoomFit, imgPan
    TpanelBrowser* panelBrowser = nullptr;
    QWidget* panelMastro = nullptr;
    QWidget* pannelPlanning = nullptr;
    void mnuLinguaIngleseClick();
    void mnuLinguaItalianoClick();
    // The texts of every window from the catalogue (LanguageCommands.cpp).
    void ApplyLanguage();
    // The top strip's hints for a view mode.
    void SetTopHints(int viewMode);
    // The canvas point under the pointer, in the project's unit, into the tool panel.
    std::array<const char*, 4> unitNames{};  // short names of the units 0 ... 3
    // Registers the hidden filter menu's items with the tool options panel.
    void BindFilterMenu();

    // ---- planner database (PlanningCommands.cpp) --------------------------------------
    // Without a database the writes return 0 and the queries find nothing, silently.
    // A failing statement throws PlanningError: the calling handler catches it and
    // shows it with PlanningShowError.
    using s_PlanningItem = ::s_PlanningItem;
    using s_PlanningData = ::s_PlanningData;
    int PlanningOpenDatabase();
    int PlanningAddJob(const std::string& kind, const std::string& worker, const s_PlanningDate& start,
                       const s_PlanningDate& end, TColor colour, const s_PlanningDate& payment, double amount,
                       const std::string& currency, int paid, int alarm, int priority,
                       const std::string& notes) override;
    int PlanningModifyJob(int id, const std::string& kind, const std::string& worker, const s_PlanningDate& start,
                          const s_PlanningDate& end, TColor colour, const s_PlanningDate& payment, double amount,
                          const std::string& currency, int paid, int alarm, int priority,
                          const std::string& notes) override;
    int PlanningDeleteJob(int id) override;
    // Fills planningData with the jobs of the n + 1 days from the date.
    int PlanningQueryRange(int day, int month, int year, int days);
    // Reads a job into planningJob, the values the job editor shows.
    int PlanningReadJob(int id);
    int PlanningReloadSelected();
    int PlanningIsFirstRun();
    void PlanningSetFirstRun(int state);
    // The payments falling due around today (the clock's local date).
    int PlanningQueryAlarms(std::vector<s_PlanningAlarm>& rows);
    void PlanningShowError(const PlanningError& error) override;
    bool PlanningConnected() const { return planningDb_.IsOpen(); }
    static int PlanningDateSerial(int day, int month, int year) { return ::PlanningDateSerial(day, month, year); }
    static int PlanningDaysInMonth(int month, int year) { return ::PlanningDaysInMonth(month, year); }
    static TColor PlanningParseColor(std::string_view text) { return ::PlanningParseColor(text); }
    s_PlanningData planningData;
    s_PlanningRecord planningJob;

    // ---- planner login (PlanningLogin.cpp) ----------------------------------------------
    // Row 1 of tblPrivacy into the login data; nothing without a database or the row.
    void PlanningLoadPrivacy() override;
    // The loaded user name and question: the only login values handed out.
    const std::string& PlanningUser() const { return planningSecurity_.user; }
    const std::string& PlanningQuestion() const override { return planningSecurity_.question; }
    // 1 when the typed texts match the stored row (the user name case-sensitively), else 0.
    int PlanningCheckLogin(const std::string& user, const std::string& password) override;
    int PlanningCheckAnswer(const std::string& answer) override;
    void PlanningSetPassword(const std::string& user, const std::string& password, const std::string& repeated,
                             const std::string& question, const std::string& answer);
    // 1 when the login dialog must be shown; force 0 lets a login of the last hour stand.
    int PlanningLoginRequired(int force);
    void PlanningStampLogin() override;
    // Puts the last login at a date long past (program start), so the first use asks.
    void PlanningResetLogin();

    // ---- planner view (PlanningView.cpp) --------------------------------------------------
    void PlanningSetViewBand(int left, int top, int width, int rowHeight);
    // Lays out the cells of the jobs of `days` days from `first`; 1 when jobs were found.
    int PlanningLoadView(const s_PlanningDate& first, int days);
    // The id of the first cell holding the canvas point (left and top inclusive), else -1.
    virtual int PlanningHitTest(int x, int y) const;
    // Keeps the selected job (-1 for none) and enables the job buttons for one.
    void PlanningSelectJob(int id);
    // Day columns and cells on `canvas`; screen 0 prints: no background or bands, black lines.
    void PaintPlanner(int day, int month, int year, int days, QPainter& canvas, int screen, int dx, int dy,
                      double scale);
    // The planner band of a paint at this scale and offset: left, top, width, row height.
    std::array<int, 4> PlanningPaintBand(double scale, int dx, int dy) const;
    void datePlanningChange();
    void cbPlanningViewChange();
    void imgDay_DClick();
    void imgDay_AClick();
    void imgWeek_DClick();
    void imgWeek_AClick();
    void imgMonth_DClick();
    void imgMonth_AClick();
    void pannelPlanningResize();
    void mnuPPrinterConfigClick();
    void mnuPPrintClick();
    void mnuPHelp_ManualClick();
    // The date of datePlanning and the days of the view length chosen in cbPlanningView.
    s_PlanningDate PlanningPickedDate() const;
    int PlanningViewDays() const;
    // Shows the planner menu in place of the main menus, or the main menus again.
    void PlanningViewShown(bool on);
    std::array<int, 5> planningViewDays{};
    QDateEdit* datePlanning = nullptr;
    QComboBox* cbPlanningView = nullptr;
    QLabel* lblData = nullptr;
    QLabel* lblIntervallo = nullptr;
    TClickLabel* imgMonth_D = nullptr;
    TClickLabel* imgWeek_D = nullptr;
    TClickLabel* imgDay_D = nullptr;
    TClickLabel* imgDay_A = nullptr;
    TClickLabel* imgWeek_A = nullptr;
    TClickLabel* imgMonth_A = nullptr;
    QMenu* mnuPFile = nullptr;
    QAction* mnuPPrinterConfig = nullptr;
    QAction* mnuPPrint = nullptr;
    QMenu* mnuPHelp = nullptr;
    QAction* mnuPHelp_Manual = nullptr;
    // ---- planner start-up step, alarms and the planner button (PlanningAlarms.cpp) -----------
    // The first run's options dialog on the planner page, else the alarm list when due.
    void PlanningStartUpStep();
    // Fills the grid with the payments falling due (one empty row when none); 1 when one is due.
    int PlanningCheckAlarms(QTableWidget* grid);
    // Asks for a set planner login (force 0); true when none was needed or it was given.
    bool PlanningLoginPassed();
    // PlanningLoginPassed for the view switch; refused, the pressed view button is released.
    bool PlanningEntryAllowed();
    // A press on the planner button: the login before the planner view opens.
    // True when the login dialog took the press.
    bool toolbutPlanningMouseDown();

    // ---- state -------------------------------------------------------------------------
    std::string documentPath;
    std::string designPath;
    int showWhatsNew = 0;
    double zoom = 1.0;
    std::array<double, kZoomSteps> zoomSteps{};
    int viewWidth = 0, viewHeight = 0;
    s_Rect6 visibleRect;
    int lastScrollH = 0, lastScrollV = 0;
    std::string baseCaption;
    int captionWidth = -1;
    int16_t toolId = 0;
    s_Rect6 cutRect;
    s_Point<int> cloneSource;
    s_Point<int> cloneFixedStart{-1, -1};
    double selectionRatio[2] = {0, 0};
    struct LayerFilter {
        int16_t kind = 0;
        int include = 0;
        int all = 1;
    } layerFilter;
    int viewMode = 0;  // the tag of toolbarMain: 0 browser, 1 drawing, 2 tools, 3 share, 4 planner, 5 design pages
    double transformAngle = 0;
    // The mapping of the points the last paint showed, for hit-testing them.
    struct PointMapping {
        int offsetX = 0, offsetY = 0;
        float scaleX = 1.0f, scaleY = 1.0f;
        bool operator==(const PointMapping&) const = default;
    } pointMapping;

    TMainCanvas* imgMain = nullptr;
    QScrollBar* scrollbarMainH = nullptr;
    QScrollBar* scrollbarMainV = nullptr;
    TMyTrackBarMac* tbZoom = nullptr;
    TframeLeft* frameLeftMain = nullptr;
    TframeRight* frameRightMain = nullptr;
    TframeTop* frameTopMain = nullptr;
    TframeRightDesign* frameRightMainDesign = nullptr;
    QMenu* mnuFilesRecenti = nullptr;
    QMenu* mnuImport_Twain = nullptr;
    QMenu* mnuDPlugIn = nullptr;
    QMenu* mnuFiltri = nullptr;  // hidden: the filter vocabulary of the panel's lists
    std::vector<QAction*> filterMenuItems;  // one per filter entry, in binding order
    QAction* mnuLayer_TransformSuspend = nullptr;
    QAction* mnuLayer_TransformReset = nullptr;
    std::array<QAction*, 4> mnuOptionUnitaMisura{};
    QMenu* mnuTools = nullptr;
    QAction* mnuTools_Poster = nullptr;
    CPosterSender* posterSender = nullptr;  // made by the first poster command
    QMenu* mnuShare = nullptr;
    QMenu* mnuShare_Email = nullptr;
    QAction* mnuShare_EmailOrig = nullptr;
    QAction* mnuShare_EmailBig = nullptr;
    QAction* mnuShare_EmailNorm = nullptr;
    QAction* mnuShare_EmailSmall = nullptr;
    QAction* mnuShare_Clipboard = nullptr;
    QTimer timerMainTimer;
    QTimer timerMainEvent;
    std::unique_ptr<TMainTwain> scanner;
    std::array<QCursor, 5> screenCursors;  // cursors 5 to 9 of the canvas tools


    // ---- what MainHost gives the tool options panel ------------------------------------
    s_Rect6& CutRect() override;
    void ResetCloneFixedStart() override;
    const char* UnitName(int unit) const override;
    TfrmFiltriOption* FilterPalette() const override;


    // ---- what MainHost gives the layers panel, top strip, design panel, filter palette --------
    // (HostPanels.cpp; RefreshLayersPanel, SelectLayer, RefreshActiveLayerThumb, SetBrushImage
    // and FilterOptionCaption are the members above.)
    void RunMenuCommand(MenuCommand command, QObject* item = nullptr) override;
    const char* ProgramTitle() const override { return TitleString(); }
    CMireloZUV* Engine() const override { return engine_.get(); }
    Bitmap32* ViewBitmap() override;
    QWidget* ZoomBar() const override;
    QWidget* ToolOptionsPanel() const override;
    void WarnLastPageSize() override { WarnOtherPageSize(LastPage()); }
    void ReloadPlannerView() override { datePlanningChange(); }


    // ---- what MainHost gives the dialogs ----------------------------------------------
    // Defined in HostDialogs.cpp.
    QWidget* DialogOwner() override { return this; }
    int OpenTemplateProject(const char* path) override;
    int OptionsPlanningLogin(std::string& user, std::string& question) override;
    void OptionsPlanningSetLogin(const std::string& user, const std::string& password, const std::string& repeated,
                                 const std::string& question, const std::string& answer) override;


    // ---- what MainHost gives the planner's windows ---------------------------------------
    int PlanningSelectedId() const override;

protected:
    // The engine's command entry: one place, so a close asked for while a
    // command pumps is honoured once it returns. Tests answer in its place.
    void* Send(int code, const char* name, void* a1 = nullptr, void* a2 = nullptr, void* a3 = nullptr,
                       void* a4 = nullptr, void* a5 = nullptr, void* a6 = nullptr) override;
    // The same entry for the commands of nine arguments.
    void* SendNine(int code, const char* name, const std::array<void*, 9>& args) override;
    virtual int EngineModified() const;
    int EngineHasDocument() const override;
    virtual int WorkWidth() const;
    virtual int WorkHeight() const;

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // What Send and SendNine run: the engine's command with the close held back.
    void* RunCommand(int code, const char* name, const std::array<void*, 9>& args);
    void BuildComponents();
    void BuildCanvasEvents();
    void InstallToolRow(const ToolRow& row);
    void BuildViewComponents(QWidget* central);
    void LoadViewArtwork();
    void ShowZoomControls(bool on);
    void BuildMenus();
    // The planner's navigation panel and its menu (PlanningView.cpp).
    void BuildPlanningPanel();
    void BuildPlanningMenu();
    std::vector<QAction*> planningHiddenMenus_;  // main menus hidden while the planner menu shows
    // The layer menu's items and the free-transform pop-up's (LayerMenu.cpp).
    void BuildLayerMenus(QMenu* layer);
    // Sends a turn of the free-transform frame and repaints; none sends nothing.
    void TurnFrame(int code, const char* name, std::optional<float> angle);
    void BuildFilterMenu();
    void BuildShareMenus(QMenuBar* bar);
    // Saves share/share.jpg (full size without bounds) and hands it to the mail client.
    void MailImage(int maxWidth, int maxHeight);
    void BuildScanMenu(QMenu* parent);
    void ApplyFilterSectionCaptions();
    void BuildDesignMenu();
    // The design's save question: false when the command stops.
    bool AskDesignSave();
    // The page project's save question before a render: false when the command stops.
    bool AskPageSave();
    // Pages are composited 1:1: a page whose project has another size is named.
    void WarnOtherPageSize(int page);
    int LastPage() const;
    bool ConfirmPageSizes();
    // Save or package: true when the design was written or has no pages.
    bool SaveDesign(int code, const char* name, const char* caption);
    void RunDesignEditExits();
    void NewDesignUnlessStarted();
    void SendPageCommand(int code, const char* name, int arguments);
    QMenuBar* drawingMenu_ = nullptr;
    // Save question of the document commands: false when the answer was Cancel.
    bool AskSaveChanges();
    // Save project: true when the project was written; askName asks for the file
    // name even for a project that has one.
    bool SaveProject(bool askName = false);
    // A file command asked for while a command runs is kept until it ends: true when kept.
    bool HoldWhileRunning(std::function<void()> command);
    void PostHeldCommand();
    bool EngineBusy();
    // The busy check of the document commands: true when the command must return.
    bool EngineBusyCheck();
    void SaveImageAs(int code, const char* name);
    void InsertOrReplace(int tag);
    void UndoRedo(int code, const char* name);
    void HonourPendingClose();
    void SetCaption(const std::string& caption);
    void LoadArtwork();
    int ClearFolder(const char* folder);
    void RecordOwnFiles();

    // Names a menu item after the caption table's row of its id, unless it has a name.
    QAction* Caption(QAction* action, int id);
    // Loads a language, applies it and sets the marks of both language menus.
    void SetLanguage(uint8_t language);
    std::unique_ptr<CMireloZUV> engine_;
    std::unique_ptr<QTranslator> qtTranslator_;  // Qt's own Italian texts, while Italian is chosen
    std::unique_ptr<QLocale> startLocale_;       // the locale before the first language switch
    void ApplyQtLanguage(uint8_t language);
    std::unique_ptr<CTreeViewThumb> treeViewThumb_;
    bool closing_ = false;        // the questions were answered, the window goes
    bool closePending_ = false;   // a close arrived while a command ran
    std::function<void()> heldCommand_;  // a file command that arrived while a command ran
    bool heldPosted_ = false;
    int commandDepth_ = 0;
    bool destroyed_ = false;
    int64_t startSeconds_ = 0;
    std::set<std::string> foundAtStart_;  // entries of tmp/ and design/ that were there before us
    int instanceLock_ = -1;
    CPlanningDatabase planningDb_;
    s_PlanningSecurityData planningSecurity_;
    int64_t planningLastLogin_ = 0;  // clock seconds of the last login
    QSize layoutWindowSize_;  // the window size at the last FormResize
};
