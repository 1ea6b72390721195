// Top command strip: hover, the command of each shape by view mode, the pop-ups.
#include "app/panels/FrameTop.h"

#include <algorithm>

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>

#include "app/common/MainHost.h"

namespace {

using Command = MainHost::MenuCommand;

// The layout is in fixed pixels and does not scale: a wider window gives more room only to the
// picture widget and the progress bar, while the shapes stay where they are.
constexpr int kFrameWidth = 1087, kFrameHeight = 46;
constexpr int kBarLeft = 904, kBarTop = 13, kBarHeight = 20, kBarRightGap = 32;

// The tag is the index into shapes, so it must lie in 1..kShapes and be unique. x and width set
// both the mouse area and the rectangle copied out of the strip images, so a change here must
// match the artwork. tagNuovo covers x 0 to 41 and tagApri starts at 40; the later entry is raised
// last, so it gets the mouse in the two shared columns.
struct ShapePlace {
    int tag, x, width;
};
// Left to right; all 42 high at the top edge.
constexpr ShapePlace kPlaces[TframeTop::kShapes] = {
    {TframeTop::tagNuovo, 0, 42},     {TframeTop::tagApri, 40, 42},      {TframeTop::tagAddLayer, 84, 42},
    {TframeTop::tagPrint, 134, 42},   {TframeTop::tagSalva, 178, 42},    {TframeTop::tagSalvaPDF, 220, 42},
    {TframeTop::tagShare, 272, 57},   {TframeTop::tagUndo, 336, 42},     {TframeTop::tagRedo, 378, 42},
    {TframeTop::tagSelector, 432, 42}, {TframeTop::tagZoomFit, 478, 42}, {TframeTop::tagZoomIn, 522, 42},
    {TframeTop::tagZoomOut, 566, 42}, {TframeTop::tagPan, 612, 42},      {TframeTop::tagTools, 664, 57},
    {TframeTop::tagLingua, 734, 42},  {TframeTop::tagManuale, 778, 42},  {TframeTop::tagInfo, 820, 42},
};

// View modes with buttons of their own. Any other mode value is handled as the drawing view, both
// for the pictures and for the commands.
constexpr int kDesignView = 5, kPlannerView = 4;

// The shapes' names, by tag.
constexpr const char* kShapeNames[TframeTop::kShapes + 1] = {
    "",           "shapeNuovo",  "shapeApri",    "shapeAddLayer", "shapePrint",   "shapeSalva", "shapeSalvaPDF",
    "shapeShare", "shapeUndo",   "shapeRedo",    "shapeSelector", "shapeZoomFit", "shapeZoomIn", "shapeZoomOut",
    "shapePan",   "shapeTools",  "shapeLingua",  "shapeManuale",  "shapeInfo"};

}  // namespace

// ---- parts -----------------------------------------------------------------------------

TframeTop::Shape::Shape(TframeTop* frame, int t, int x, int width) : QWidget(frame), tag(t), frame_(frame) {
    setObjectName(kShapeNames[t]);
    setGeometry(x, 0, width, 42);
    // Without tracking, Qt reports moves only while a mouse button is held, and hovering would
    // light nothing.
    setMouseTracking(true);
    // Qt must not fill the background, because the shape paints nothing itself and the strip
    // picture below has to show through.
    setAttribute(Qt::WA_NoSystemBackground);
}

// With showHint off, the event stops here before QWidget can show the tooltip text. It is marked
// ignored, so Qt may still offer it to the parent widget.
bool TframeTop::Shape::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && !showHint) {
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void TframeTop::Shape::mouseMoveEvent(QMouseEvent*) { frame_->shapeMouseMove(tag); }

// The position is passed in screen coordinates because the pop-up menus open at a global point.
void TframeTop::Shape::mouseReleaseEvent(QMouseEvent* event) {
    frame_->shapeMouseUp(tag, event->globalPosition().toPoint());
}

// Tracking is needed here too: a plain move over a gap between shapes is what puts the lit shape
// out.
TframeTop::Picture::Picture(TframeTop* frame) : QWidget(frame), frame_(frame) { setMouseTracking(true); }

void TframeTop::Picture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The grey shows wherever the picture does not reach: everywhere before the first SetViewMode,
    // and to the right of the image when the window is wider than it.
    p.fillRect(rect(), QColor(160, 160, 160));
    if (!picture.isNull()) p.drawImage(0, 0, picture);
}

void TframeTop::Picture::mouseMoveEvent(QMouseEvent*) { frame_->imgTopMouseMove(); }

// ---- the strip -----------------------------------------------------------------------------

TframeTop::TframeTop(QWidget* parent) : QWidget(parent), imgTop(new Picture(this)), pbMain(new QProgressBar(this)) {
    resize(kFrameWidth, kFrameHeight);
    setFixedHeight(kFrameHeight);
    imgTop->setGeometry(0, 0, kFrameWidth, kFrameHeight);
    // The shapes must lie above imgTop, or the picture would take their mouse events.
    for (const ShapePlace& s : kPlaces) {
        shapes[static_cast<size_t>(s.tag)] = new Shape(this, s.tag, s.x, s.width);
        shapes[static_cast<size_t>(s.tag)]->raise();
    }
    pbMain->setRange(0, 100);
    pbMain->setTextVisible(false);
    pbMain->setGeometry(kBarLeft, kBarTop, 150, kBarHeight);
    pbMain->hide();
    BuildMenus();
}

// Builds the pop-ups once, with this widget as owner, then binds commands and object names through
// two tables. The tables copy the action pointers, so every action must be created before them. A
// new entry needs a row in the first table to do anything when chosen.
void TframeTop::BuildMenus() {
    popmnuLingua = new QMenu(this);
    popmnuInglese = popmnuLingua->addAction("English");
    popmnuItaliano = popmnuLingua->addAction("Italiano");
    popmnuTedesco = popmnuLingua->addAction("Deutsch");
    popmnuFrancese = popmnuLingua->addAction("Français");
    popmnuSpagnolo = popmnuLingua->addAction("Español");
    for (QAction* a : {popmnuInglese, popmnuItaliano}) a->setCheckable(true);
    // These three languages have no row in the command table below, so they stay out of sight.
    for (QAction* a : {popmnuTedesco, popmnuFrancese, popmnuSpagnolo}) a->setVisible(false);

    popmnuTools = new QMenu(this);
    popmnuTools_PosterMaker = popmnuTools->addAction("Poster maker");

    popmnuShare = new QMenu(this);
    popmnuShareEmail = popmnuShare->addMenu("E-mail");
    popmnuShareEmail_Orig = popmnuShareEmail->addAction("Original size");
    popmnuShareEmail_Big = popmnuShareEmail->addAction("1280 x 1024");
    popmnuShareEmail_Norm = popmnuShareEmail->addAction("1024 x 768");
    popmnuShareEmail_Small = popmnuShareEmail->addAction("800 x 600");
    popmnuShareClipboard = popmnuShare->addAction("Clipboard");

    popmenuImportLayer = new QMenu(this);
    popmenuLayerImport = popmenuImportLayer->addAction("Insert an image as a layer...");
    popmenuImportLayer->addSeparator();
    popmenuLayerChange = popmenuImportLayer->addMenu("Replace the picture");
    popmenuLayerChangeCut = popmenuLayerChange->addAction("Cut");
    popmenuLayerChangeAdapt = popmenuLayerChange->addAction("Adapt");
    popmenuLayerChangeCenter = popmenuLayerChange->addAction("Centre");

    const std::pair<QAction*, Command> commands[] = {
        {popmnuInglese, Command::languageEnglish},
        {popmnuItaliano, Command::languageItalian},
        {popmnuTools_PosterMaker, Command::toolsPoster},
        {popmnuShareClipboard, Command::shareClipboard},
        {popmnuShareEmail_Orig, Command::shareEmailOriginal},
        {popmnuShareEmail_Big, Command::shareEmailBig},
        {popmnuShareEmail_Norm, Command::shareEmailNormal},
        {popmnuShareEmail_Small, Command::shareEmailSmall},
        {popmenuLayerImport, Command::layerImport},
        {popmenuLayerChangeCut, Command::layerChangeCut},
        {popmenuLayerChangeAdapt, Command::layerChangeAdapt},
        {popmenuLayerChangeCenter, Command::layerChangeCentre}};
    // The command is copied into the lambda because the table is gone once this function returns.
    // The host is looked up at each trigger, not here, so the menus can be built before the strip
    // has one.
    for (const auto& [action, command] : commands)
        connect(action, &QAction::triggered, this, [this, c = command] { if (MainHost* m = Main()) m->RunMenuCommand(c); });

    const std::pair<QAction*, const char*> names[] = {
        {popmnuInglese, "popmnuInglese"},
        {popmnuItaliano, "popmnuItaliano"},
        {popmnuTedesco, "popmnuTedesco"},
        {popmnuFrancese, "popmnuFrancese"},
        {popmnuSpagnolo, "popmnuSpagnolo"},
        {popmnuTools_PosterMaker, "popmnuTools_PosterMaker"},
        {popmnuShareEmail->menuAction(), "popmnuShareEmail"},
        {popmnuShareEmail_Orig, "popmnuShareEmail_Orig"},
        {popmnuShareEmail_Big, "popmnuShareEmail_Big"},
        {popmnuShareEmail_Norm, "popmnuShareEmail_Norm"},
        {popmnuShareEmail_Small, "popmnuShareEmail_Small"},
        {popmnuShareClipboard, "popmnuShareClipboard"},
        {popmenuLayerImport, "popmenuLayerImport"},
        {popmenuLayerChange->menuAction(), "popmenuLayerChange"},
        {popmenuLayerChangeCut, "popmenuLayerChangeCut"},
        {popmenuLayerChangeAdapt, "popmenuLayerChangeAdapt"},
        {popmenuLayerChangeCenter, "popmenuLayerChangeCenter"}};
    // A submenu is named through its menuAction, the entry that stands for it in the parent menu;
    // the QMenu object itself gets no name.
    for (const auto& [action, name] : names) action->setObjectName(name);
}

MainHost* TframeTop::Main() const { return HostOf(this); }

void TframeTop::resizeEvent(QResizeEvent*) {
    // The picture never gets narrower than the artwork. For the bar, a width of 1300 gives 1300 -
    // 904 - 32 = 364 pixels, and at 936 or less it gets 0 instead of a negative width.
    imgTop->setGeometry(0, 0, std::max(width(), kFrameWidth), kFrameHeight);
    // The bar reaches to 32 pixels before the window's right edge.
    pbMain->setGeometry(kBarLeft, kBarTop, std::max(0, width() - kBarLeft - kBarRightGap), kBarHeight);
}

// Once the pointer is outside the strip no more moves arrive, so the lit shape has to be put out
// here.
void TframeTop::leaveEvent(QEvent*) { imgTopMouseMove(); }

// Each view has two neighbouring pictures, normal then lit: mode 5 gives pair 1 and so pictures[2]
// and [3], mode 4 gives [4] and [5], the rest [0] and [1]. The pictures must be loaded before the
// call, since the shown strip is taken from them now. After replacing one, call this again.
void TframeTop::SetViewMode(int mode) {
    viewMode = mode;
    currentPair = mode == kDesignView ? 1 : mode == kPlannerView ? 2 : 0;
    normalStrip = &pictures[2 * currentPair];
    litStrip = &pictures[2 * currentPair + 1];
    // Lighting paints into this working image, never into pictures, so the normal strip stays
    // intact for restoring.
    imgTop->picture = normalStrip->convertToFormat(QImage::Format_RGB32);
    // The fresh strip has nothing lit. If the pointer still rests on a shape, its next move lights
    // it again, because no tag equals -1.
    litShape = -1;
    imgTop->update();
}

// Copies one shape's area from a strip into the shown picture. Source and target use the same
// rectangle, as the strips, imgTop and the shapes all start at the frame's top left corner:
// tagShare copies x 272 to 328. A tag out of range or a missing image makes it do nothing.
void TframeTop::CopyRect(const QImage* from, int tag) {
    if (tag < 1 || tag > kShapes || !from || from->isNull() || imgTop->picture.isNull()) return;
    const QRect r = shapes[static_cast<size_t>(tag)]->geometry();
    QPainter p(&imgTop->picture);
    p.drawImage(r, *from, r);
    imgTop->update(r);
}

// Keeps at most one shape lit. Moves within the lit shape return at once, so painting happens only
// when the pointer changes shape.
void TframeTop::shapeMouseMove(int tag) {
    if (tag == litShape) return;
    CopyRect(litStrip, tag);
    if (litShape != -1) CopyRect(normalStrip, litShape);
    litShape = tag;
}

// The shapes cover the picture, so a move that reaches the picture means the pointer is on none of
// them. leaveEvent uses the same path.
void TframeTop::imgTopMouseMove() {
    if (litShape == -1) return;
    CopyRect(normalStrip, litShape);
    litShape = -1;
}

// Without a host nothing happens, not even the pop-ups that need none to open.
void TframeTop::shapeMouseUp(int tag, const QPoint& at) {
    MainHost* m = Main();
    if (!m) return;
    const bool design = viewMode == kDesignView, planner = viewMode == kPlannerView;
    // The same button means different things by view, so a change to one case should be checked
    // for all three. Where the planner has no use for a button, the release is silently dropped.
    switch (tag) {
        case tagNuovo:
            // Design: new design project; planner: printer set-up.
            if (planner) m->RunMenuCommand(Command::plannerPrinterConfig);
            else if (design) m->RunMenuCommand(Command::designNew);
            else m->RunMenuCommand(Command::fileNew);
            break;
        case tagApri:
            if (planner) m->RunMenuCommand(Command::plannerPrint);
            else if (design) m->RunMenuCommand(Command::designLoad);
            else m->RunMenuCommand(Command::fileOpen);
            break;
        case tagAddLayer:
            if (design) m->RunMenuCommand(Command::designSave);
            else if (!planner) popmenuImportLayer->popup(at);
            break;
        case tagPrint:
            if (design) m->RunMenuCommand(Command::designSavePackage);
            else if (!planner) m->RunMenuCommand(Command::filePrint);
            break;
        case tagSalva:
            if (design) m->RunMenuCommand(Command::designRenderImages);
            else if (!planner) m->RunMenuCommand(Command::fileSaveWith);
            break;
        case tagSalvaPDF:
            if (design) m->RunMenuCommand(Command::designRenderPdf);
            else if (!planner) m->RunMenuCommand(Command::fileSavePdf);
            break;
        // popup returns at once; the chosen entry runs its command later, through the connections
        // made in BuildMenus.
        case tagShare: popmnuShare->popup(at); break;
        case tagUndo:
            if (!design && !planner) m->RunMenuCommand(Command::undo);
            break;
        case tagRedo:
            if (!design && !planner) m->RunMenuCommand(Command::redo);
            break;
        case tagSelector: m->SetTool(4); break;
        case tagTools: popmnuTools->popup(at); break;
        case tagLingua: popmnuLingua->popup(at); break;
        case tagManuale:
            // The design and planner views have manuals of their own.
            if (planner) m->RunMenuCommand(Command::plannerHelpManual);
            else if (design) m->RunMenuCommand(Command::designHelpReference);
            else m->RunMenuCommand(Command::helpManual);
            break;
        case tagInfo: m->RunMenuCommand(Command::helpInfo); break;
        default: break;  // zoom and pan light up only
    }
}
