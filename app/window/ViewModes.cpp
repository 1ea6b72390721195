// Main window: the view modes, the layout of the canvas and its zoom controls,
// the top strip's tiling and the file browser's handlers.
#include <QButtonGroup>
#include <QGridLayout>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>

#include "app/common/ClickLabel.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "app/panels/FrameRightDesign.h"
#include "app/panels/FrameTop.h"
#include "app/window/MainWindow.h"
#include "app/panels/PanelBrowser.h"
#include "app/panels/ViewLayout.h"
#include "controls/Mytrackbarmac.h"
#include "platform/ProgramFolder.h"
#include "services/TreeViewThumb.h"

namespace {

// The starting height; toolbarMainResize changes it when the bar needs a clearly different one.
constexpr int kPanelTopHeight = 49;
constexpr int kZoomPicture = 16;
constexpr int kZoomWidth = 150, kZoomMinWidth = 36;  // the zoom slider, as wide as there is room for
// The full width of one button; panelTopResize adds it up over the visible buttons to learn how
// much room the bar would like.
constexpr int kViewButtonWidth = 124;

// The view-mode buttons by Tag: icon file and caption; 2 and 3 are hidden.
struct ViewButtonRow {
    const char* icon;
    const char* caption;
    bool visible;
};
constexpr ViewButtonRow kViewButtons[6] = {{"browser", "Browser", true}, {"drawing", "Drawing", true},
                                           {"tools", "Tools", false},    {"share", "Share", false},
                                           {"planner", "Planner", true}, {"pages", "Design", true}};
// Indexed by the same tag as kViewButtons, so both tables must keep the same order.
constexpr const char* kViewButtonNames[6] = {"toolbutBrowser", "toolbutDisegna", "toolbutTools",
                                            "toolbutShare",   "toolbutPlanning", "toolbutPagine"};
// This order is shared by kZoomFiles, zoomActions and zoomPictures. panelTopResize places entries
// 0 and 1 one by one and takes 2 to 4 as a group.
constexpr const char* kZoomNames[5] = {"imgZoomIn", "imgZoomOut", "imgZoom100", "imgZoomFit", "imgPan"};
constexpr const char* kZoomFiles[5] = {"zoom_in", "zoom_out", "zoom_100", "zoom_fit", "pan"};

int StatusOf(void* result) { return result ? *static_cast<int*>(result) : -1; }

}  // namespace

// Makes the background of the top strip for a given width. The first kStripKeep columns are drawn
// once, then the next 100 columns are repeated to the right. A tile is stretched to 200 pixels but
// the step is 100, so tile 1 is drawn over the right half of tile 0.
QImage TileStrip(const QImage& strip, int width) {
    using namespace viewlayout;
    // A width of 0 would give a null image that cannot be painted on, hence at least 1. The grey
    // fill is what shows when there is no strip.
    QImage out(std::max(1, width), kStripHeight, QImage::Format_RGB32);
    out.fill(QColor(160, 160, 160));
    if (strip.isNull()) return out;
    QPainter p(&out);
    p.drawImage(QRect(0, 0, kStripKeep, kStripHeight), strip, QRect(0, 0, kStripKeep, kStripHeight));
    const int tiles = StripTileCount(out.width());
    for (int i = 0; i < tiles; ++i)
        p.drawImage(QRect(kStripKeep + 100 * i, 0, 200, kStripHeight), strip, QRect(kStripKeep, 0, 100, kStripHeight));
    return out;
}

// Builds the top panel and the three views without any artwork, which LoadViewArtwork adds later.
// The callbacks that lay things out are set after the widgets they touch have been made.
void TfrmMain::BuildViewComponents(QWidget* central) {
    panelTop = new TpanelTop(central);
    panelTop->setFixedHeight(kPanelTopHeight);
    toolbarMain = new TtoolbarMain(panelTop);
    for (int tag = 0; tag < 6; ++tag) {
        auto* b = new TViewButton(toolbarMain, tag, QImage());
        b->setText(kViewButtons[tag].caption);
        b->setObjectName(kViewButtonNames[tag]);
        b->setVisible(kViewButtons[tag].visible);
        if (kViewButtons[tag].visible) connect(b, &QToolButton::clicked, this, [this, tag] { toolbutClick(tag); });
        // Hidden buttons are added too, though they get no click handler. This keeps the position
        // in the list equal to the tag, which toolbutClick uses as an index.
        toolbarMain->buttons.push_back(b);
    }
    toolbarMain->buttons[4]->mousePressed = [this] { return toolbutPlanningMouseDown(); };
    // Room for the four visible buttons at 124 pixels; panelTopResize sets the real size later.
    toolbarMain->resize(124 * 4, 30);
    tbZoom->setParent(panelTop);
    tbZoom->setFixedWidth(kZoomWidth);
    const std::function<void()> zoomActions[5] = {[this] { mnuZoomInClick(); }, [this] { mnuZoomOutClick(); },
                                                  [this] { mnuZoom100Click(); }, [this] { mnuZoomFitClick(); },
                                                  [this] { mnuPanClick(); }};
    for (int i = 0; i < 5; ++i) {
        auto* pic = new TClickLabel(panelTop);
        pic->setObjectName(kZoomNames[i]);
        pic->setFixedSize(kZoomPicture, kZoomPicture);
        pic->setCursor(Qt::PointingHandCursor);
        // The action is copied into the callback because zoomActions ends with this function.
        pic->onClick = [action = zoomActions[i]](QObject*) { action(); };
        zoomPictures[static_cast<size_t>(i)] = pic;
    }
    // Set after the loop because panelTopResize moves all five pictures.
    panelTop->resized = [this] { panelTopResize(); };
    toolbarMain->resized = [this] { toolbarMainResize(); };
    // The strip's lit button goes out when the pointer moves on to the view-mode bar.
    toolbarMain->mouseMoved = [this] { frameTopMain->imgTopMouseMove(); };

    panelBrowser = new TpanelBrowser(scrollboxMain);
    panelMastro = new QWidget(scrollboxMain);
    pannelPlanning = new QWidget(scrollboxMain);
    // The browser fills the grid over two rows and two columns. The other two views stay out of
    // the layout, since toolbutClick places them as strips over the top of the canvas.
    if (auto* sg = qobject_cast<QGridLayout*>(scrollboxMain->layout())) sg->addWidget(panelBrowser, 0, 0, 2, 2);
    for (QWidget* w : {static_cast<QWidget*>(panelBrowser), panelMastro, pannelPlanning}) w->hide();
    QTreeWidget* tree = panelBrowser->treeviewDrive;
    // Both signals are needed: a click on the item already current changes nothing and shows as
    // itemClicked, while a move by keyboard shows as currentItemChanged.
    connect(tree, &QTreeWidget::itemClicked, this, [this] { treeviewDriveClick(); });
    connect(tree, &QTreeWidget::currentItemChanged, this, [this] { treeviewDriveClick(); });
    connect(tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { treeviewDriveExpanding(panelBrowser->NodeOf(item)); });
    connect(panelBrowser->listviewIcon, &QListWidget::itemClicked, this, [this] { listviewIconClick(); });
    connect(panelBrowser->splitterLeft, &QSplitter::splitterMoved, this, [this] {
        if (splitterLeftCanResize()) splitterLeftMoved();
    });
    panelBrowser->onDimPress = [this] { tbDimPreviewMouseDown(); };
    panelBrowser->onDimRelease = [this] { tbDimPreviewMouseUp(); };
}

// Needs the widgets of BuildViewComponents. A picture that cannot be read gives a null image, so
// the button or label stays without one and the program goes on.
void TfrmMain::LoadViewArtwork() {
    const auto load = [](const std::string& rel) {
        return QImage(QString::fromStdString(platform::ProgramPath(rel).string()));
    };
    for (TViewButton* b : toolbarMain->buttons) {
        b->icon = load(std::string("gfx/views/") + kViewButtons[b->tag].icon + ".png");
        b->update();
    }
    for (int i = 0; i < 5; ++i)
        zoomPictures[static_cast<size_t>(i)]->setPixmap(
            QPixmap::fromImage(load(std::string("gfx/zoom/") + kZoomFiles[i] + ".png")));
    // The browser starts on the model made in FormCreate.
    if (g_TreeViewThumb) {
        // The model is filled before the tree widget is made to mirror it.
        g_TreeViewThumb->Fill();
        panelBrowser->MirrorTree(*g_TreeViewThumb);
    }
}

void TfrmMain::ShowZoomControls(bool on) {
    // Visibility is set before the layout because panelTopResize asks tbZoom whether it is hidden.
    tbZoom->setVisible(on);
    for (TClickLabel* pic : zoomPictures) pic->setVisible(on);
    panelTopResize();  // the view-mode bar takes the room the zoom controls leave
}

// ---- view modes --------------------------------------------------------------------------------

void TfrmMain::toolbutClick(int mode) {
    // Every way into the planner view (button, key, menu) asks for its login.
    if (mode == 4 && viewMode != 4 && !PlanningEntryAllowed()) return;
    // Takes down all three views whatever the mode; the switch below brings back the one it needs.
    // The drawing view needs none of them, as it is the canvas underneath.
    for (QWidget* w : {static_cast<QWidget*>(panelBrowser), panelMastro, pannelPlanning}) {
        w->resize(100, 100);
        w->lower();
        w->hide();
    }
    // A mode outside 0 to 5 ends here with the views hidden and viewMode unchanged. The check also
    // protects the button index used after the switch.
    if (mode < 0 || mode > 5) return;
    ShowDesignMenu(mode == 5);
    // Kept for the design case, which has to know whether the user came from the drawing view.
    const int previous = viewMode;
    viewMode = mode;
    PlanningViewShown(mode == 4);
    toolbarMain->tag = mode;
    frameTopMain->SetViewMode(mode);
    // Undoes what the planner and design cases do to the side frames, including the disabled left
    // frame of the design view. A hidden frameRightMain is the sign that one of those two was
    // showing.
    const auto drawingLayout = [this] {
        frameRightMainDesign->hide();
        frameRightMain->show();
        frameLeftMain->setEnabled(true);
        frameLeftMain->show();
    };
    const QRect client = scrollboxMain->rect();
    switch (mode) {
        case 0:
            // From the drawing view the side frames and zoom controls are already in place, so
            // raising the browser is enough.
            if (frameRightMain->isHidden()) {
                drawingLayout();
                ShowZoomControls(true);
                FormResize();
            }
            panelBrowser->show();
            panelBrowser->raise();
            break;
        case 1: {
            // Read before drawingLayout shows the frame, because the test after EnsureProject
            // needs the answer too.
            const bool entering = frameRightMain->isHidden();
            if (entering) {
                drawingLayout();
                ShowZoomControls(true);
                scrollbarMainH->show();
                scrollbarMainV->show();
                FormResize();
                // Runs on entering alone, so pressing Drawing while already drawing keeps the tool
                // in use.
                SetTool(0);
            }
            EnsureProject();
            // Back from the planner or design view the drawing tools show; a panel
            // button that brought us here stays down.
            if (entering || !frameRightMain->toolbarBrushGroup->checkedButton()) frameRightMain->toolbutDraw->setChecked(true);
            break;
        }
        case 4:
            // The planner and design views share frameRightMainDesign. The planner hides its tool
            // bar and shows section 3, the design view shows the bar and section 0.
            frameRightMain->hide();
            frameRightMainDesign->show();
            frameRightMainDesign->toolbarDesign->hide();
            frameRightMainDesign->ShowSection(3);
            frameLeftMain->hide();
            imgMain->bitmap.Resize(imgMain->Width(), imgMain->Height());
            pannelPlanning->setGeometry(0, 0, client.width(), 128);
            pannelPlanning->raise();
            pannelPlanning->show();
            // Comes after show() because PlaceViewStrips skips hidden strips. It narrows the strip
            // from the full client width so that the vertical scroll bar stays free.
            PlaceViewStrips();
            ShowZoomControls(false);
            FormResize();
            PaintView();
            SetTool(910);
            break;
        case 5:
            // The question comes while the drawing view is still the one pressed.
            if (previous == 1 && !EngineHasDocument()) mnuNewClick();
            Send(0x12, "commandMakePrjThumb");
            Send(0x12000A, "commandDesignUpdateThumb");
            frameRightMain->hide();
            frameRightMainDesign->show();
            frameRightMainDesign->toolbarDesign->show();
            frameRightMainDesign->ShowSection(0);
            // The design view keeps the left frame visible but disabled, whereas the planner hides
            // it.
            frameLeftMain->setEnabled(false);
            frameLeftMain->show();
            panelMastro->setGeometry(0, 0, client.width(), 128);
            panelMastro->raise();
            panelMastro->show();
            PlaceViewStrips();
            ShowZoomControls(false);
            FormResize();
            SetTool(900);
            PaintView();
            break;
        // Modes 2 and 3 pass the range check but have no layout of their own; the shared steps
        // below still run for them.
        default:
            break;
    }
    // The mode may come from a key, a menu or other code, so the matching button is pressed here
    // and not left to the click.
    toolbarMain->buttons[static_cast<size_t>(mode)]->setChecked(true);
    SetTopHints(mode);
    frameRightMain->SetToolMode(mode);
    FormPaint();
}

void TfrmMain::ShowDrawingView() {
    toolbutClick(1);
    // The filter thumbnails show the layer now current.
    frameRightMain->butAggiornaClick(nullptr);
}

// ---- layout ------------------------------------------------------------------------------------

// The strips over the top of the view are as wide as the canvas, so the
// vertical scroll bar beside it stays uncovered.
void TfrmMain::PlaceViewStrips() {
    // With a box 1000 pixels wide and a scroll bar of 16 the strips get 984; with the bar hidden
    // they get the full 1000.
    const int width = scrollboxMain->width() - (scrollbarMainV->isHidden() ? 0 : scrollbarMainV->width());
    for (QWidget* strip : {panelMastro, pannelPlanning})
        if (!strip->isHidden() && strip->width() != width) strip->resize(width, strip->height());
}

void TfrmMain::scrollboxMainResize() {
    PlaceViewStrips();
    // The view is the canvas less 4 pixels in both directions, so a canvas of 804 x 604 gives 800
    // x 600. The bitmap is resized before the repaint at the end draws into it.
    viewWidth = imgMain->Width() - 4;
    viewHeight = imgMain->Height() - 4;
    imgMain->bitmap.Resize(viewWidth, viewHeight);
    datePlanningChange();  // reloads the planner in every view, and repaints
}

// Shares the top panel's width between the zoom controls and the view-mode bar. FitPanelTop does
// the arithmetic and the lines after it apply the result. It runs when the panel is resized and
// when the zoom controls are shown or hidden.
void TfrmMain::panelTopResize() {
    const QRect c = panelTop->contentsRect();
    int full = 0;
    // Four visible buttons ask for 4 x 124 = 496 pixels. isHidden is true just for buttons hidden
    // on purpose, so the sum is right even before the window is on screen.
    for (const TViewButton* b : toolbarMain->buttons) full += b->isHidden() ? 0 : kViewButtonWidth;
    const viewlayout::FittedPanelTop fit = viewlayout::FitPanelTop(
        c.width(), c.height(), kZoomWidth, kZoomMinWidth, tbZoom->height(), toolbarMain->height(), kZoomPicture, full,
        toolbarMain->MinimumBarWidth(), !tbZoom->isHidden());
    const viewlayout::PanelTopPlaces& p = fit.places;
    tbZoom->setFixedWidth(fit.zoomWidth);
    tbZoom->move(p.zoom.left, p.zoom.top);
    // The fitted width may fall below zero in a very narrow window, and a geometry needs at least
    // 0.
    toolbarMain->setGeometry(p.toolbar.left, p.toolbar.top, std::max(0, p.toolbar.width), toolbarMain->height());
    toolbarMain->SetButtonWidths(fit.bar);
    zoomPictures[0]->move(p.zoomIn.left, p.zoomIn.top);
    zoomPictures[1]->move(p.zoomOut.left, p.zoomOut.top);
    // Places 0 to 2 belong to zoomPictures 2 to 4: 100 %, fit and pan.
    for (int i = 0; i < 3; ++i)
        zoomPictures[static_cast<size_t>(i) + 2]->move(p.pictures[static_cast<size_t>(i)].left,
                                                       p.pictures[static_cast<size_t>(i)].top);
}

void TfrmMain::toolbarMainResize() {
    // The tolerance of 8 lets the two heights settle. A bar of 60 in a panel of 49 differs by 11,
    // so the panel becomes 64; the difference is then 4 and a further resize changes nothing.
    if (std::abs(toolbarMain->height() - panelTop->height()) > 8) panelTop->setFixedHeight(toolbarMain->height() + 4);
}

bool TfrmMain::splitterLeftCanResize() {
    // Sorts the icons before the splitter handler goes on, and the fixed true lets that handler
    // run on every move.
    panelBrowser->listviewIcon->sortItems();
    return true;
}

void TfrmMain::splitterLeftMoved() { panelBrowser->listviewIcon->sortItems(); }

void TfrmMain::FormPaint() {
    // Without a loaded strip the picture stays as it is. Otherwise it is tiled again for the
    // current width of the strip.
    if (!frameTopMain->normalStrip) return;
    TframeTop::Picture* top = frameTopMain->imgTop;
    top->picture = TileStrip(*frameTopMain->normalStrip, top->width());
    top->update();
}

// ---- the file browser ----------------------------------------------------------------------------

void TfrmMain::treeviewDriveClick() {
    TpanelBrowser& b = *panelBrowser;
    if (b.treeviewDriveTag != 0 || !g_TreeViewThumb) return;
    // Locks out both tree handlers while the tree is changed from code: setExpanded below emits
    // itemExpanded, which would lead into treeviewDriveExpanding. A return added before the tag is
    // cleared would leave the tree dead to clicks.
    b.treeviewDriveTag = 1;
    if (QTreeWidgetItem* item = b.treeviewDrive->currentItem()) {
        const int node = b.NodeOf(item);
        // When the model turns the node down, the folders and thumbnails shown stay as they were.
        if (g_TreeViewThumb->NodeSelected(node)) {
            b.MirrorChildren(*g_TreeViewThumb, node);
            item->setExpanded(true);
            b.FillThumbnails(*g_TreeViewThumb);
        }
    }
    b.treeviewDriveTag = 0;
}

// Two nodes can be involved: the opened one gets its folders, while the thumbnails follow the
// current item, which may be a different one.
void TfrmMain::treeviewDriveExpanding(int expandedNode) {
    TpanelBrowser& b = *panelBrowser;
    if (b.treeviewDriveTag != 0 || !g_TreeViewThumb) return;
    b.treeviewDriveTag = 1;
    // The opened node gets its folders, so its arrow never opens onto nothing.
    if (g_TreeViewThumb->ExpandNode(expandedNode) > 0) b.MirrorChildren(*g_TreeViewThumb, expandedNode);
    if (QTreeWidgetItem* item = b.treeviewDrive->currentItem()) {
        const int node = b.NodeOf(item);
        if (g_TreeViewThumb->NodeSelected(node)) {
            b.MirrorChildren(*g_TreeViewThumb, node);
            b.FillThumbnails(*g_TreeViewThumb);
        }
    }
    b.treeviewDriveTag = 0;
}

void TfrmMain::listviewIconClick() {
    QListWidgetItem* item = panelBrowser->listviewIcon->currentItem();
    // Without a model there is no folder, and without a selected item no file; in both cases the
    // click does nothing.
    const char* folder = g_TreeViewThumb ? g_TreeViewThumb->GetFolder() : nullptr;
    if (!item || !item->isSelected() || !folder) return;
    // Folder and name are joined as they are, so the folder text has to end with its own
    // separator.
    std::string path = std::string(folder) + item->text().toStdString();
    SetTool(0);
    // With a document open the file becomes a new layer, otherwise it starts a project. In both
    // branches a null result ends the click, while a status other than 1 shows a message and the
    // refresh below still runs.
    if (EngineHasDocument()) {
        void* r = Send(0x1001, "commandLayerInsert", path.data());
        if (!r) return;
        if (StatusOf(r) != 1) ShowStatusMessage(StatusOf(r), "listviewIconClick");
        frameRightMain->colorpickerMainColorChange(nullptr);
    } else {
        void* r = Send(0x2, "commandNuovoPrjFromFile", path.data());
        if (!r) return;
        if (StatusOf(r) != 1) ShowStatusMessage(StatusOf(r), "listviewIconClick - commandNuovoPrjFromFile");
        // A new project moves to the drawing view; an inserted layer leaves the browser open so
        // that more files can be picked.
        ShowDrawingView();
    }
    mnuZoomFitClick();
    RefreshLayersPanel(0, 0, 1, 1);
    PaintView();
}

// Remembers the slider's value at the press, so that the release can tell whether it moved.
void TfrmMain::tbDimPreviewMouseDown() { panelBrowser->tbDimPreviewTag = panelBrowser->tbDimPreview->value(); }

void TfrmMain::tbDimPreviewMouseUp() {
    const int position = panelBrowser->tbDimPreview->value();
    // Rebuilding the thumbnails is skipped when the slider ends where it started.
    if (position == panelBrowser->tbDimPreviewTag || !g_TreeViewThumb) return;
    panelBrowser->tbDimPreviewTag = position;
    const int edge = viewlayout::ThumbEdge(position);
    // The order matters: the model gets the new size and is refreshed before the emptied list is
    // filled from it. Width and height are the same, so the thumbnails get a square frame.
    g_TreeViewThumb->SetThumbSize(edge, edge);
    panelBrowser->listviewIcon->clear();
    g_TreeViewThumb->Refresh();
    panelBrowser->FillThumbnails(*g_TreeViewThumb);
}
