/*
 * Builds the design side panel, shows one of its four sections at a time, and keeps the page size
 * and the template list behind them. The size lives twice: in pixels with the bleed included, and
 * as exact inches without it. Handlers of the paper, resolution, unit and size controls update
 * these fields, and RefreshSizeEdits or cbUnitChange writes the texts back and records them, so
 * that a later handler can tell typed text from the panel's own. Choosing a package runs from
 * cbPlugInClick through ShowPlugInFormats and cbPlugInResChange to ShowTemplateThumbs; a double
 * click on a thumbnail copies that template to a new file and has the main window import it.
 * InitPaperSettings fills the paper list and sets the first size, which the constructor does not
 * do.
 */
#include "app/panels/FrameRightDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

#include "app/common/ClickLabel.h"
#include "app/common/PageUnits.h"
#include "app/planner/PlanningEditor.h"
#include "engine/MireloZUV.h"
#include "imaging/core/CoreTypes.h"
#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"
#include "services/PlugIn.h"

namespace fs = std::filesystem;

namespace {

// Kept in the order of cbResolution's entries, because the combo index is used directly as an
// index here and the other way round. Index 2, 150 dpi, is the preselected one.
constexpr int kResolutions[] = {72, 96, 150, 200, 300, 600};
// Indexed by a package format's unit, in the same order as cbUnit: 0 inches, 1 cm, 2 mm, 3 pixels.
constexpr const char* kUnitNames[] = {" inches", " cm", " mm", " px"};
constexpr int kCommandThumbPreview = 0x13;
constexpr int kCommandPagesImport = 0x120207;

// The lowest byte is red and the third is blue, the reverse of the usual RGB notation: 0x0000FF
// gives pure red. The greys used in this panel read the same either way.
QColor Vcl(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Converting a double outside the range of int is undefined in C++, so the value is limited first.
// NaN would pass through std::clamp unchanged and needs its own test. The fraction is cut, not
// rounded: 104.9 gives 104.
int ClampPixels(double px) {
    if (std::isnan(px)) return 0;
    return static_cast<int>(std::clamp(px, -2147483648.0, 2147483647.0));
}

// Inches in one of a unit (inches, cm, mm).
double InchesPer(int unit) { return unit == 0 ? 1.0 : unit == 1 ? 1 / 2.54 : 1 / 25.4; }

// Simple glyphs of the panel's buttons: 0-2 the section buttons, 3-7 the page buttons.
QIcon Glyph(int glyph) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(Qt::white);
    switch (glyph) {
        case 0: p.drawRect(8, 4, 16, 24); p.drawLine(11, 10, 21, 10); break;
        case 1: p.drawRect(10, 8, 16, 20); p.drawRect(6, 4, 16, 20); break;
        case 2: p.drawRect(3, 6, 12, 18); p.drawRect(17, 6, 12, 18); break;
        default: {
            p.drawRect(9, 5, 14, 22);
            // Glyph 3 shows "+", 4 shows "2", 5 shows "-", 6 shows "<" and 7 shows ">". The
            // modulus keeps the index inside the table for higher numbers.
            const char* marks[] = {"+", "2", "-", "<", ">"};
            p.drawText(QRect(9, 5, 14, 22), Qt::AlignCenter, QString::fromLatin1(marks[(glyph - 3) % 5]));
            break;
        }
    }
    return QIcon(pm);
}

// Draws a 40 by 30 page when landscape and 30 by 40 otherwise. The line near the top marks which
// edge is up. A one-pixel pen paints the far edge at width and height, hence the minus one.
QPixmap OrientationPicture(bool landscape) {
    QPixmap pm(landscape ? 40 : 30, landscape ? 30 : 40);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
    p.drawLine(4, 6, pm.width() - 5, 6);
    return pm;
}

using Command = MainHost::MenuCommand;

}  // namespace

// ---- construction ---------------------------------------------------------------------------

TframeRightDesign::TframeRightDesign(QWidget* parent) : QWidget(parent) {
    setObjectName("frameRightDesign");
    resize(kWidth, kHeight);
    setFixedWidth(kWidth);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Vcl(0x999999));
    setPalette(pal);
    // The order matters: BuildTemplateGrid puts its scroll box into gbPages and BuildProject fills
    // gbProject, both made by BuildBodies, and the section table below copies the pointers created
    // there.
    BuildHeader();
    BuildBodies();
    BuildProject();
    BuildTemplateGrid();
    // Each entry holds the title label, the body box, the shown flag and the body height used when
    // that section is the selected one.
    sections_[0] = {stProject, gbProject, 0, 289};
    sections_[1] = {stMastro, gbMastro, 0, 65};
    sections_[2] = {stPages, gbPages, 0, 65};
    sections_[3] = {stPlanning, gbPlanning, 0, 570};
    for (int i = 0; i < sectionCount_; ++i) sections_[static_cast<size_t>(i)].title->setProperty("Tag", i);
    ShowSection(0);
}

TframeRightDesign::~TframeRightDesign() = default;

// Looked up at each use and not stored. The result can be null when the panel stands without a
// main window, so callers test it.
MainHost* TframeRightDesign::Main() const { return HostOf(this); }

// Makes a widget feed the comment line. Mouse tracking delivers moves without a pressed button,
// and eventFilter recognises the property and shows the widget's tool tip in lblComment.
void TframeRightDesign::HintSource(QWidget* w) {
    w->setProperty("hintSource", true);
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

void TframeRightDesign::BuildHeader() {
    lblComment = new QLabel(this);
    lblComment->setObjectName("lblComment");
    lblComment->setGeometry(2, 2, 316, 40);
    lblComment->setAlignment(Qt::AlignCenter);
    lblComment->setWordWrap(true);
    lblComment->setAutoFillBackground(true);
    QFont f("Arial");
    f.setPixelSize(13);
    lblComment->setFont(f);
    QPalette pal = lblComment->palette();
    pal.setColor(QPalette::Window, Vcl(0x999999));
    pal.setColor(QPalette::WindowText, Qt::white);
    lblComment->setPalette(pal);
    HintSource(lblComment);

    auto combo = [this](const char* name, int y) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setGeometry(2, y, 316, 22);
        c->hide();
        return c;
    };
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the row below,
    // then a gap of 8. The label ends at row 41, which puts this combo at y 50, the next at 80 and
    // the tool bar at 110.
    cbPlugIn = combo("cbPlugIn", lblComment->geometry().bottom() + 1 + 8);
    cbPlugInRes = combo("cbPlugInRes", cbPlugIn->geometry().bottom() + 1 + 8);
    // activated comes from a choice by the user, so code that sets the index must call
    // cbPlugInClick itself. currentIndexChanged also fires on changes made by code, which is why
    // ShowPlugInFormats blocks cbPlugInRes while filling it.
    connect(cbPlugIn, &QComboBox::activated, this, [this] { cbPlugInClick(); });
    connect(cbPlugInRes, &QComboBox::currentIndexChanged, this, [this] { cbPlugInResChange(); });

    toolbarDesign = new QToolBar(this);
    toolbarDesign->setObjectName("toolbarDesign");
    toolbarDesign->setGeometry(2, cbPlugInRes->geometry().bottom() + 1 + 8, 316, 41);
    toolbarDesign->setIconSize(QSize(32, 32));
    toolbarDesign->setMouseTracking(true);
    toolbarDesign->installEventFilter(this);
    auto section = [this](const char* name, int glyph) {
        auto* b = new QToolButton(toolbarDesign);
        b->setObjectName(name);
        b->setCheckable(true);
        // Buttons with the same parent then exclude one another without a group, and
        // toolbutDesignClick can ask which one is checked.
        b->setAutoExclusive(true);
        b->setAutoRaise(true);
        b->setIcon(Glyph(glyph));
        b->setFixedSize(39, 39);
        HintSource(b);
        connect(b, &QToolButton::clicked, this, [this] { toolbutDesignClick(); });
        // addWidget returns the action that wraps the button; the comma expression hands back the
        // button itself.
        return toolbarDesign->addWidget(b), b;
    };
    toolbutDesignProject = section("toolbutDesignProject", 0);
    toolbutDesignMastro = section("toolbutDesignMastro", 1);
    toolbutDesignPage = section("toolbutDesignPage", 2);
    // This emits no clicked signal, which is needed here: the section table is still empty, and
    // the constructor shows the first section once it is filled.
    toolbutDesignProject->setChecked(true);
    // The master-page section has no function yet: its button stays out of the bar.
    for (QAction* a : toolbarDesign->actions())
        if (toolbarDesign->widgetForAction(a) == toolbutDesignMastro) a->setVisible(false);
}

// Makes one page button and adds it to the bar. With a null click the button is drawn but gets
// neither a hint nor a connection, as the master-page buttons do.
QToolButton* TframeRightDesign::PageButton(QToolBar* bar, const char* name, int glyph,
                                           void (TframeRightDesign::*click)()) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIcon(Glyph(glyph));
    b->setFixedSize(39, 39);
    if (click) {
        HintSource(b);
        connect(b, &QToolButton::clicked, this, click);
    }
    bar->addWidget(b);
    return b;
}

void TframeRightDesign::BuildBodies() {
    auto title = [this](const char* name) {
        auto* t = new QLabel(this);
        t->setObjectName(name);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        t->setFrameShape(QFrame::Panel);
        t->setAutoFillBackground(true);
        HintSource(t);
        return t;
    };
    auto body = [this](const char* name) {
        auto* g = new QGroupBox(this);
        g->setObjectName(name);
        g->setMouseTracking(true);
        return g;
    };
    stProject = title("stProject");
    stMastro = title("stMastro");
    stPages = title("stPages");
    stPlanning = title("stPlanning");
    gbProject = body("gbProject");
    // Together with the filter on gbPages below, this lets eventFilter clear the comment line when
    // the pointer moves over the empty part of these boxes.
    gbProject->installEventFilter(this);
    gbMastro = body("gbMastro");
    gbPages = body("gbPages");
    gbPages->installEventFilter(this);
    gbPlanning = body("gbPlanning");
    BuildPlanningButtons();
    // The job editor takes over the job buttons; each change reloads the planner view.
    if (TPlanningEditor* editor = BuildPlanningEditor(gbPlanning))
        editor->reload = [this] {
            // The host is asked for when the reload runs, so the editor can be built before the
            // panel has a main window.
            if (MainHost* m = Main()) m->ReloadPlannerView();
        };

    toolbarMastro = new QToolBar(gbMastro);
    toolbarMastro->setObjectName("toolbarMastro");
    toolbarMastro->setGeometry(4, 14, 300, 41);
    toolbutMastroAdd = PageButton(toolbarMastro, "toolbutMastroAdd", 3, nullptr);
    toolbutMastroClone = PageButton(toolbarMastro, "toolbutMastroClone", 4, nullptr);
    toolbutMastroDelete = PageButton(toolbarMastro, "toolbutMastroDelete", 5, nullptr);

    toolbarPages = new QToolBar(gbPages);
    toolbarPages->setObjectName("toolbarPages");
    toolbarPages->setGeometry(4, 14, 300, 41);
    toolbutPagesAdd = PageButton(toolbarPages, "toolbutPagesAdd", 3, &TframeRightDesign::PagesAdd);
    toolbutPagesClone = PageButton(toolbarPages, "toolbutPagesClone", 4, &TframeRightDesign::PagesClone);
    toolbutPagesDelete = PageButton(toolbarPages, "toolbutPagesDelete", 5, &TframeRightDesign::PagesDelete);
    toolbutPagesImport = PageButton(toolbarPages, "toolbutPagesImport", 6, &TframeRightDesign::PagesImport);
    toolbutPagesInsert = PageButton(toolbarPages, "toolbutPagesInsert", 7, &TframeRightDesign::PagesInsert);
}

void TframeRightDesign::BuildProject() {
    const int labelX = 8, fieldX = 120, fieldWidth = 180;
    auto label = [this](const char* name, const char* text, int y) {
        auto* l = new QLabel(QString::fromLatin1(text), gbProject);
        l->setObjectName(name);
        l->setGeometry(labelX, y + 3, fieldX - labelX - 4, 16);
        return l;
    };
    auto combo = [&](const char* name, int y) {
        auto* c = new QComboBox(gbProject);
        c->setObjectName(name);
        c->setGeometry(fieldX, y, fieldWidth, 22);
        return c;
    };
    auto edit = [&](const char* name, int y) {
        auto* e = new QLineEdit(gbProject);
        e->setObjectName(name);
        e->setGeometry(fieldX, y, fieldWidth, 22);
        // Sends the edit's key presses and loss of focus through eventFilter, which filters the
        // keys and takes over a typed width or height.
        e->installEventFilter(this);
        return e;
    };
    lblResolution = label("lblResolution", "Resolution", 20);
    cbResolution = combo("cbResolution", 20);
    for (int dpi : kResolutions) cbResolution->addItem(QString("%1 dpi").arg(dpi));
    cbResolution->setCurrentIndex(2);
    lblUnit = label("lblUnit", "Unit", 50);
    cbUnit = combo("cbUnit", 50);
    cbUnit->addItems({"inches", "cm", "mm", "pixels"});
    cbUnit->setCurrentIndex(1);
    lblStandard = label("lblStandard", "Standard", 80);
    cbStandard = combo("cbStandard", 80);
    lblWidth = label("lblWidth", "Width", 110);
    editWidth = edit("editWidth", 110);
    lblHeight = label("lblHeight", "Height", 140);
    editHeight = edit("editHeight", 140);
    lblAbbondanza = label("lblAbbondanza", "Bleed", 170);
    editAbbondanza = edit("editAbbondanza", 170);
    // Formatted as cm because that unit was preselected just above; the text is later read back in
    // the current unit.
    editAbbondanza->setText(QString::fromStdString(PageUnits::FormatUnitValue(0, PageUnits::unitCm)));
    lblOrientation = label("lblOrientation", "Orientation", 210);

    shapeOrientation = new QFrame(gbProject);
    shapeOrientation->setObjectName("shapeOrientation");
    shapeOrientation->setStyleSheet("QFrame#shapeOrientation { border: 2px solid red; background: transparent; }");
    // Tag 1 means portrait and 0 landscape, the same values as orientation_, so the frame starts
    // around the portrait picture.
    shapeOrientation->setProperty("Tag", 1);
    auto picture = [this](const char* name, int tag, int x) {
        auto* img = new TClickLabel(gbProject);
        img->setObjectName(name);
        img->setProperty("Tag", tag);
        img->setPixmap(OrientationPicture(tag == 0));
        // The landscape picture is 10 pixels shorter and starts 10 lower, so the two share a
        // bottom edge: 220 + 30 and 210 + 40 both give 250.
        img->setGeometry(x, 210 + (tag == 0 ? 10 : 0), tag == 0 ? 40 : 30, tag == 0 ? 30 : 40);
        img->onClick = [this](QObject* sender) { imgOrientationClick(sender); };
        return img;
    };
    imgOriz = picture("imgOriz", 0, fieldX + 4);
    imgVert = picture("imgVert", 1, fieldX + 64);
    // One pixel larger on each side than the picture it marks; imgOrientationClick repeats this
    // sum when the mark moves.
    shapeOrientation->setGeometry(imgVert->x() - 1, imgVert->y() - 1, imgVert->width() + 2, imgVert->height() + 2);
    // The frame covers the whole picture area and would take the clicks meant for the picture if
    // it stayed above it.
    shapeOrientation->lower();

    // Connected last, after the combos and the bleed text have their starting values. An earlier
    // connection would run handlers that read edits not created yet.
    connect(cbResolution, &QComboBox::currentIndexChanged, this, [this] { cbResolutionChange(); });
    connect(cbStandard, &QComboBox::currentIndexChanged, this, [this] { cbStandardChange(); });
    connect(cbUnit, &QComboBox::currentIndexChanged, this, [this] { cbUnitChange(); });
    connect(editAbbondanza, &QLineEdit::textChanged, this, [this] { editAbbondanzaChange(); });
}

void TframeRightDesign::BuildTemplateGrid() {
    scrollboxTemplate = new QScrollArea(gbPages);
    scrollboxTemplate->setObjectName("scrollboxTemplate");
    // Starts with no height; ResizePagesBody gives it room when a format with templates is shown.
    scrollboxTemplate->setGeometry(4, 60, 308, 0);
    scrollboxTemplate->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollboxTemplate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* grid = new QWidget;
    grid->setObjectName("scrollboxTemplateGrid");
    grid->setAutoFillBackground(true);
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Window, Vcl(0xEEEEEE));
    grid->setPalette(pal);
    // The client width of the box: its width less the frame and the vertical bar.
    const int cw = 308 - 2 * scrollboxTemplate->frameWidth() - 16;
    // At least one column, because the lines below divide by this number.
    const int columns = std::max((cw - 16) / kThumbSide, 1);
    const int rows = kTemplateSlots / columns;
    // Spreads the width left over after the thumbnails evenly over the columns.
    const int gap = (cw - columns * kThumbSide - 18) / columns;
    for (int k = 0; k < kTemplateSlots; ++k) {
        auto* img = new QLabel(grid);
        char name[16];
        std::snprintf(name, sizeof name, "imgTemplate%02d", k + 1);
        img->setObjectName(name);
        // Slots fill row by row: with four columns, slot 5 goes to column 1 of row 1.
        const int i = k % columns, j = k / columns;
        img->setGeometry(2 + i * (kThumbSide + gap), 2 + j * 72, kThumbSide, kThumbSide);
        // The slot number doubles as the index into the package's template list when the thumbnail
        // is double-clicked.
        img->setProperty("Tag", k);
        img->installEventFilter(this);
        img->hide();
        imgTemplate[static_cast<size_t>(k)] = img;
    }
    // A last row that is only partly filled still needs its full height. With 32 slots in five
    // columns, six rows are complete and two slots remain, so seven rows of 72 are reserved.
    grid->resize(cw, 2 + (rows + (kTemplateSlots % columns ? 1 : 0)) * 72);
    // The scroll area takes ownership of the grid, which is why it was created without a parent.
    scrollboxTemplate->setWidget(grid);
}

// ---- sections -------------------------------------------------------------------------------

void TframeRightDesign::ShowSection(int section) {
    // A number outside 0 to 3 changes no shown flag; the sections are just laid out again.
    if (section < 0 || section > 3) {
        LayoutSections(0);
        return;
    }
    for (size_t i = 0; i < sections_.size(); ++i) sections_[i].shown = static_cast<int>(i) == section ? 1 : 0;
    // The planner section starts where the package formats lie: they wait for the design sections.
    cbPlugInRes->setVisible(section != 3 && plugInFormatsShown_);
    // The section buttons follow a section shown from outside (the view switch).
    QToolButton* buttons[] = {toolbutDesignProject, toolbutDesignMastro, toolbutDesignPage};
    // setChecked does not emit clicked, so this does not come back through toolbutDesignClick.
    // Section 3 has no button, and the first half of the test keeps it out of the array.
    if (section < 3 && buttons[section] && !buttons[section]->isChecked()) buttons[section]->setChecked(true);
    LayoutSections(section);
}

void TframeRightDesign::LayoutSections(int selected) {
    // The design sections start below the tool bar, which ends at 151. The planner section starts
    // higher up.
    int y = selected == 3 ? 56 : 168;
    for (int i = 0; i < sectionCount_; ++i) {
        s_Section& s = sections_[static_cast<size_t>(i)];
        // An entry without a title or body takes no space and is skipped.
        if (!s.title || !s.body) continue;
        if (!s.shown) {
            s.title->hide();
            s.body->hide();
            continue;
        }
        s.title->setGeometry(2, y, 316, titleHeight_);
        s.title->raise();
        s.title->show();
        // The body starts 8 pixels above the title's lower edge, so the two overlap; raising the
        // title and lowering the body keeps the title readable.
        y += titleHeight_ - 8;
        // The body gets its closed height first and is enlarged to s.height just for the selected
        // section. The next section's y is taken from the body's resulting height.
        s.body->setGeometry(2, y, 316, closedBodyHeight_);
        s.body->lower();
        s.body->show();
        if (i == selected) s.body->resize(316, s.height);
        y += s.body->height() + 2;
    }
}

// Height left between the top of the pages body and 32 pixels above the panel's bottom. It depends
// on where LayoutSections placed the box, so the layout has to be done first. A panel 900 high
// with the body at 200 leaves 668.
int TframeRightDesign::PagesBodyHeight() const { return height() - gbPages->y() - 32; }

// Stretches the pages body down the panel and the template scroll box with it, ending 8 pixels
// above the body's lower edge. The body goes first because the scroll box is measured from its new
// height.
void TframeRightDesign::ResizePagesBody() {
    gbPages->resize(gbPages->width(), PagesBodyHeight());
    scrollboxTemplate->resize(scrollboxTemplate->width(), gbPages->height() - scrollboxTemplate->y() - 8);
}

void TframeRightDesign::toolbutDesignClick() {
    if (toolbutDesignProject->isChecked()) ShowSection(0);
    else if (toolbutDesignMastro->isChecked()) ShowSection(1);
    else if (toolbutDesignPage->isChecked()) {
        // ShowSection sets the body back to its table height of 65, so the stretch for the
        // template grid has to follow it.
        ShowSection(2);
        if (templatesShown_) ResizePagesBody();
    }
}

// ---- comment line ---------------------------------------------------------------------------

void TframeRightDesign::lblCommentMouseMove(QObject* sender) {
    // The classes tested all derive from QWidget, which makes the static_cast below valid. A
    // widget with an empty tool tip blanks the line.
    if (qobject_cast<QToolButton*>(sender) || qobject_cast<QLabel*>(sender) || qobject_cast<QFrame*>(sender)) {
        auto* w = static_cast<QWidget*>(sender);
        lblComment->setText(w->toolTip());
    }
}

void TframeRightDesign::FrameMouseMove() { lblComment->clear(); }

void TframeRightDesign::mouseMoveEvent(QMouseEvent* event) {
    FrameMouseMove();
    QWidget::mouseMoveEvent(event);
}

// Returns true, which stops the event, just for a key that editKeyPress handled and for a double
// click on a thumbnail. Everything else goes on to its widget, including the focus change the
// edits need for themselves.
bool TframeRightDesign::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
            if (watched == toolbarDesign || watched == gbPages || watched == gbProject) FrameMouseMove();
            else if (watched->property("hintSource").toBool()) lblCommentMouseMove(watched);
            break;
        case QEvent::KeyPress:
            if ((watched == editWidth || watched == editHeight || watched == editAbbondanza) &&
                PageUnits::editKeyPress(watched, static_cast<QKeyEvent*>(event)))
                return true;
            break;
        case QEvent::FocusOut:
            // Width and height are taken over when their edit is left. The bleed has no case here
            // because editAbbondanzaChange follows each change of its text.
            if (watched == editWidth) editWidthExit();
            else if (watched == editHeight) editHeightExit();
            break;
        case QEvent::MouseButtonDblClick:
            if (watched->property("Tag").isValid() && watched->objectName().startsWith("imgTemplate")) {
                imgTemplateDblClick(watched);
                return true;
            }
            break;
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- page format ----------------------------------------------------------------------------

int TframeRightDesign::GetUnit() const { return cbUnit->currentIndex(); }

// Reads a text as a length in the unit chosen now and at resolution_, so both must be up to date
// before the call. Very large numbers end at the limits of int.
int TframeRightDesign::TextToPixels(const QString& text) const {
    return ClampPixels(PageUnits::ConvertUnitAt(PageUnits::ReadNumber(text), GetUnit(), PageUnits::unitPixel,
                                                resolution_));
}

QString TframeRightDesign::PixelsToText(int px, int unit) const {
    return QString::fromStdString(
        PageUnits::FormatUnitValue(PageUnits::ConvertUnitAt(px, PageUnits::unitPixel, unit, resolution_), unit));
}

// Writing equal text again would still move the cursor. A change of the bleed text also leads back
// here through editAbbondanzaChange and RefreshSizeEdits, and the comparison stops that round once
// the text no longer changes.
void TframeRightDesign::SetEditText(QLineEdit* edit, const QString& text) {
    if (edit->text() != text) edit->setText(text);
}

void TframeRightDesign::InitPaperSettings() {
    // 150 dpi and portrait match what BuildProject preselected in cbResolution and the orientation
    // frame.
    resolution_ = 150;
    bleedPx_ = 0;
    orientation_ = 1;
    {
        // Filling the list changes the index and would run cbStandardChange in between. The single
        // call below replaces those, and also works when the index ends up where it was.
        const QSignalBlocker block(cbStandard);
        cbStandard->clear();
        for (const PageUnits::s_PaperFeatures& paper : PageUnits::StandardPapers())
            cbStandard->addItem(QString::fromStdString(paper.name));
        cbStandard->setCurrentIndex(3);
    }
    cbStandardChange();
}

void TframeRightDesign::cbStandardChange() {
    const int index = cbStandard->currentIndex();
    const auto& papers = PageUnits::StandardPapers();
    // The index is -1 while the list is empty; the size then stays as it is.
    if (index < 0 || index >= static_cast<int>(papers.size())) return;
    const PageUnits::s_PaperFeatures& paper = papers[static_cast<size_t>(index)];
    // The bleed is taken from its edit, so changing the paper keeps it.
    const int b = TextToPixels(editAbbondanza->text());
    // The pixel size holds the page plus one bleed, while the edits show it without. A paper 1240
    // wide with a bleed of 30 is stored as 1270 and shown as 1240.
    widthPx_ = ClampPixels(PageUnits::ConvertUnitAt(paper.width, paper.unit, PageUnits::unitPixel, resolution_)) + b;
    heightPx_ = ClampPixels(PageUnits::ConvertUnitAt(paper.height, paper.unit, PageUnits::unitPixel, resolution_)) + b;
    bleedPx_ = b;
    // The exact size leaves the bleed out and is kept in inches: a paper 210 mm wide gives 210 /
    // 25.4, about 8.27.
    exactWidth_ = paper.width * InchesPer(paper.unit);
    exactHeight_ = paper.height * InchesPer(paper.unit);
    // A landscape page keeps its orientation when the paper changes.
    if (orientation_ == 0) {
        std::swap(widthPx_, heightPx_);
        std::swap(exactWidth_, exactHeight_);
    }
    RefreshSizeEdits();
}

void TframeRightDesign::cbResolutionChange() {
    const int index = cbResolution->currentIndex();
    if (index < 0 || index >= static_cast<int>(std::size(kResolutions))) return;
    // Set before the lengths are worked out, because TextToPixels and TextToInches use it.
    resolution_ = kResolutions[index];
    // The bleed is read again too: it keeps its length at the new resolution. An
    // edit still showing what the panel wrote keeps its exact length ("%.2f" rounds).
    auto length = [this](QLineEdit* edit, const QString& shown, double& exact) {
        if (edit->text() == shown && exact >= 0)
            return ClampPixels(PageUnits::ConvertUnitAt(exact, PageUnits::unitInch, PageUnits::unitPixel, resolution_));
        // The text was changed by the user, or no exact length is known (a negative value), so the
        // text becomes the new exact length.
        exact = TextToInches(edit->text());
        return TextToPixels(edit->text());
    };
    // The bleed comes first since both totals include it. An untouched width of exactly 10 inches
    // goes from 1500 to 3000 pixels when 150 dpi becomes 300, before the bleed is added.
    bleedPx_ = length(editAbbondanza, shownBleed_, exactBleed_);
    widthPx_ = length(editWidth, shownWidth_, exactWidth_) + bleedPx_;
    heightPx_ = length(editHeight, shownHeight_, exactHeight_) + bleedPx_;
    RefreshSizeEdits();
}

void TframeRightDesign::cbUnitChange() {
    // The edits are written again in the new unit from the pixels; the exact
    // length is shown where it reads back as the same pixels (105 mm, not 104.99).
    const int unit = GetUnit();
    auto rewrite = [&](QLineEdit* edit, int px, double exact) {
        QString text = PixelsToText(px, unit);
        if (exact >= 0 && unit != PageUnits::unitPixel) {
            const QString candidate = QString::fromStdString(PageUnits::FormatUnitValue(exact / InchesPer(unit), unit));
            // GetUnit() already returns the new unit, so this reads the candidate just as a later
            // handler would. If it gives other pixels, the text made from the pixels is kept and
            // the page does not change size.
            if (TextToPixels(candidate) == px) text = candidate;
        }
        SetEditText(edit, text);
    };
    // Without this, writing the bleed would run editAbbondanzaChange, which recalculates the
    // totals and refreshes the edits in the middle of the rewrite.
    const QSignalBlocker quiet(editAbbondanza);
    rewrite(editWidth, widthPx_ - bleedPx_, exactWidth_);
    rewrite(editHeight, heightPx_ - bleedPx_, exactHeight_);
    rewrite(editAbbondanza, bleedPx_, exactBleed_);
    RememberShown();
}

// Gives the length in inches, which no later change of unit or resolution alters. For pixels it
// divides by the resolution: 300 pixels at 150 dpi are 2 inches. The lower limit of 1 rules out a
// division by zero.
double TframeRightDesign::TextToInches(const QString& text) const {
    const double v = PageUnits::ReadNumber(text);
    return GetUnit() == PageUnits::unitPixel ? v / std::max(resolution_, 1) : v * InchesPer(GetUnit());
}

void TframeRightDesign::editWidthExit() {
    // An edit left as the panel wrote it keeps its size: "%.2f" does not give every size back.
    if (editWidth->text() != shownWidth_) {
        // The edit shows the page without bleed, so the bleed is added: 1000 typed with a bleed of
        // 20 is stored as 1020. The exact length is taken from the same text.
        widthPx_ = bleedPx_ + TextToPixels(editWidth->text());
        exactWidth_ = TextToInches(editWidth->text());
    }
    RefreshSizeEdits();
}

void TframeRightDesign::editHeightExit() {
    if (editHeight->text() != shownHeight_) {
        heightPx_ = bleedPx_ + TextToPixels(editHeight->text());
        exactHeight_ = TextToInches(editHeight->text());
    }
    RefreshSizeEdits();
}

// Runs at each keystroke in the bleed edit. Moving the totals by the difference keeps the page
// itself: with a page of 1000, a bleed going from 20 to 35 turns 1020 into 1035, and the width
// shown stays 1000.
void TframeRightDesign::editAbbondanzaChange() {
    const int bleed = TextToPixels(editAbbondanza->text());
    // Text the panel wrote itself is rounded and must not replace the exact length.
    if (editAbbondanza->text() != shownBleed_) exactBleed_ = TextToInches(editAbbondanza->text());
    widthPx_ += bleed - bleedPx_;
    heightPx_ += bleed - bleedPx_;
    bleedPx_ = bleed;
    RefreshSizeEdits();
}

void TframeRightDesign::imgOrientationClick(QObject* sender) {
    auto* picture = qobject_cast<QWidget*>(sender);
    if (!picture) return;
    shapeOrientation->move(picture->x() - 1, picture->y() - 1);
    shapeOrientation->resize(picture->width() + 2, picture->height() + 2);
    shapeOrientation->setToolTip(picture->toolTip());
    const int tag = picture->property("Tag").toInt();
    // The sides are swapped just when the orientation really changes, so a second click on the
    // same picture does not turn the page back. Swapping the totals works because both contain the
    // same bleed.
    if (tag != orientation_) {
        orientation_ = tag;
        shapeOrientation->setProperty("Tag", tag);
        std::swap(widthPx_, heightPx_);
        std::swap(exactWidth_, exactHeight_);
    }
    RefreshSizeEdits();
}

void TframeRightDesign::RefreshSizeEdits() {
    const int unit = GetUnit();
    SetEditText(editWidth, PixelsToText(widthPx_ - bleedPx_, unit));
    SetEditText(editHeight, PixelsToText(heightPx_ - bleedPx_, unit));
    // While the user types in the bleed edit its text is left alone; reformatting it would disturb
    // the input at each key.
    if (!editAbbondanza->hasFocus()) SetEditText(editAbbondanza, PixelsToText(bleedPx_, unit));
    RememberShown();
}

// Takes the snapshot against which the exit, bleed and resolution handlers detect typed text. It
// has to follow each write to the edits, or the panel's own rounded text would pass for input and
// replace the exact size.
void TframeRightDesign::RememberShown() {
    shownUnit_ = GetUnit();
    shownWidth_ = editWidth->text();
    shownHeight_ = editHeight->text();
    shownBleed_ = editAbbondanza->text();
}

// ---- template packages ----------------------------------------------------------------------

void TframeRightDesign::BuildPlugInMenu(const std::vector<std::string>& names, QMenu* menu) {
    templatesShown_ = 0;
    if (!menu) return;
    plugInMenu_ = menu;
    MainHost* main = Main();
    CMireloZUV* engine = main ? main->Engine() : nullptr;
    CPlugIn* plugIns = engine ? engine->GetPlugIn() : nullptr;
    for (const std::string& name : names) {
        // A name the engine does not know gets no menu entry, and without an engine none is added.
        const s_PlugInDef* package = plugIns ? plugIns->FindByName(name) : nullptr;
        if (!package) continue;
        QAction* item = menu->addAction(QString::fromStdString(name));
        item->setData(package->id);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] {
            if (MainHost* m = Main()) {
                // With a main window the choice goes through its menu command; the lines below
                // serve a panel that stands alone.
                m->RunMenuCommand(Command::designPlugIn, item);
                return;
            }
            // Without a window: the combo follows the item.
            const int index = static_cast<int>(plugInMenu_->actions().indexOf(item));
            cbPlugIn->setCurrentIndex(index);
            cbPlugInClick();
        });
    }
    cbPlugIn->clear();
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) cbPlugIn->addItem(a->text());
    // Setting the index emits no activated signal, so no package's formats are loaded until one is
    // chosen.
    cbPlugIn->setCurrentIndex(0);
}

// Finds the package by the text shown in the combo. Null without a host or engine, with an empty
// combo, or for a name the engine does not know.
s_PlugInDef* TframeRightDesign::ChosenPackage() const {
    MainHost* main = Main();
    CMireloZUV* engine = main ? main->Engine() : nullptr;
    if (!engine || cbPlugIn->currentIndex() < 0) return nullptr;
    return engine->GetPlugIn()->FindByName(cbPlugIn->currentText().toStdString());
}

void TframeRightDesign::cbPlugInClick() {
    ShowPlugInFormats(ChosenPackage());
    if (plugInMenu_) {
        const QList<QAction*> items = plugInMenu_->actions();
        for (int i = 0; i < items.size(); ++i) {
            items[i]->setCheckable(true);
            // Moves the tick to the combo's entry. setChecked does not emit triggered, so the menu
            // command is not run again.
            items[i]->setChecked(i == cbPlugIn->currentIndex());
        }
    }
    // The chosen package may have switched the template grid on, in which case the pages body
    // needs its full height.
    if (toolbutDesignPage->isChecked() && templatesShown_) ResizePagesBody();
}

void TframeRightDesign::ShowPlugInFormats(s_PlugInDef* package) {
    {
        // Each clear, added item or index change could otherwise load a resolution. After the list
        // is complete, one explicit call to cbPlugInResChange does it, even if the index did not
        // change.
        const QSignalBlocker block(cbPlugInRes);
        cbPlugInRes->clear();
        plugInFormatsShown_ = package != nullptr;
        if (package) {
            // The list stays hidden while the planner section is open; ShowSection brings it back
            // by means of plugInFormatsShown_.
            cbPlugInRes->setVisible(!sections_[3].shown);
            // The count comes with the package and is limited to the ten formats accepted
            // elsewhere in this class; the unit is limited too, because it indexes kUnitNames.
            for (int i = 0; i < std::clamp(package->count, 0, 10); ++i) {
                const size_t f = static_cast<size_t>(i);
                const int unit = std::clamp(package->unit[f], 0, 3);
                char line[160];
                std::snprintf(line, sizeof line, " %6.2f x %6.2f%s %d dpi ", package->width[f], package->height[f],
                              kUnitNames[unit], package->dpi[f]);
                cbPlugInRes->addItem(QString::fromLatin1(line));
            }
            cbPlugInRes->setCurrentIndex(0);
        }
    }
    if (package) {
        cbPlugInResChange();
        return;
    }
    // Without a package the formats and thumbnails disappear and the pages body shrinks to its
    // closed height.
    cbPlugInRes->hide();
    templatesShown_ = 0;
    for (QLabel* img : imgTemplate) img->hide();
    gbPages->resize(gbPages->width(), kPagesClosedHeight);
}

void TframeRightDesign::cbPlugInResChange() {
    s_PlugInDef* package = ChosenPackage();
    const int format = cbPlugInRes->currentIndex();
    MainHost* main = Main();
    CMireloZUV* engine = main ? main->Engine() : nullptr;
    if (!package || format < 0 || !engine) return;
    // Loading comes first, because ShowTemplateThumbs reads the package's templates and flags for
    // that format.
    engine->GetPlugIn()->LoadResolution(package, format);
    ShowTemplateThumbs(package, format);
}

void TframeRightDesign::ShowTemplateThumbs(s_PlugInDef* package, int format) {
    if (!package || format < 0 || format >= 10) return;
    templatesShown_ = package->hasTemplates[static_cast<size_t>(format)] == 1 ? 1 : 0;
    // Old thumbnails are hidden before the early returns below, so a format without templates does
    // not keep those of the previous one.
    for (QLabel* img : imgTemplate) img->hide();
    if (!templatesShown_) return;
    MainHost* main = Main();
    if (!main) return;
    const QColor back = scrollboxTemplate->widget()->palette().color(QPalette::Window);
    // The background as the bitmap's bytes: blue, green, red, alpha.
    uint8_t colour[4] = {static_cast<uint8_t>(back.blue()), static_cast<uint8_t>(back.green()),
                         static_cast<uint8_t>(back.red()), 0};
    // The grid has 32 places: a longer list shows its first 32.
    const size_t count = std::min(package->templates.size(), imgTemplate.size());
    for (size_t i = 0; i < count; ++i) {
        // Filled with the grid's colour, so whatever the preview command leaves undrawn blends
        // into the background.
        Bitmap32 bitmap(kThumbSide, kThumbSide);
        for (size_t p = 0; p + 3 < bitmap.pixels.size(); p += 4) {
            bitmap.pixels[p] = colour[0];
            bitmap.pixels[p + 1] = colour[1];
            bitmap.pixels[p + 2] = colour[2];
            bitmap.pixels[p + 3] = 255;
        }
        int w = kThumbSide, h = kThumbSide;
        // A local copy, since the command takes a writable character pointer and the package's own
        // list should not be handed out for that.
        std::string path = package->templates[i];
        main->SendCommand(kCommandThumbPreview, "commandGetPrjThumbPreview", path.data(), &bitmap, &w, &h, colour);
        // QImage just wraps the bitmap's memory. The copy below gives the pixmap's source its own
        // pixels, as the bitmap goes away at the end of each pass.
        const QImage image(bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.stride, QImage::Format_RGB32);
        imgTemplate[i]->setPixmap(QPixmap::fromImage(image.copy()));
        // Shows the file name without folder and extension: "a/flyer.amrl" gives "flyer".
        imgTemplate[i]->setToolTip(QString::fromStdString(fs::path(path).stem().string()));
        imgTemplate[i]->show();
    }
}

namespace {

// A new empty file "amrlXXXXXX.amrl" in folder, made exclusively; empty on failure.
std::string UniqueDesignFile(const fs::path& folder) {
    // A failure is not reported at this point; creating the file in a missing folder then fails
    // and the function returns an empty string.
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string pattern = (folder / "amrlXXXXXX.amrl").string();
    // The 5 is the length of ".amrl", which stays; the six X before it are replaced inside
    // pattern, so pattern holds the real name afterwards.
    const int fd = mkstemps(pattern.data(), 5);
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

// Copies from onto the empty file made for it; false when from cannot be read whole.
bool CopyInto(const std::string& from, const std::string& to) {
    if (std::FILE* probe = platform::OpenRegularFile(from)) {
        std::fclose(probe);
    } else {
        return false;  // no FIFO or device stands in for a design
    }
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    // Inserting an empty buffer sets the stream's fail bit, so an empty source also counts as not
    // copied.
    out << in.rdbuf();
    return static_cast<bool>(out) && !in.bad();
}

}  // namespace

void TframeRightDesign::imgTemplateDblClick(QObject* sender) {
    MainHost* main = Main();
    CMireloZUV* engine = main ? main->Engine() : nullptr;
    if (!sender || !engine) return;
    const int k = sender->property("Tag").toInt();
    // The file is created before the package is checked, which is why the early return below
    // removes it again.
    const std::string target = UniqueDesignFile(platform::ProgramPath("design/"));
    s_PlugInDef* package = ChosenPackage();
    const int format = cbPlugInRes->currentIndex();
    if (!package || format < 0 || format >= 10 || target.empty()) {
        if (!target.empty()) fs::remove(target);
        return;
    }
    engine->GetPlugIn()->LoadResolution(package, format);
    ShowTemplateThumbs(package, format);
    // The list may be shorter than the grid, so the slot number is checked against the list just
    // loaded before it is used.
    const bool copied = k >= 0 && k < static_cast<int>(package->templates.size()) &&
                        CopyInto(package->templates[static_cast<size_t>(k)], target);
    // The import of a file that is not a project fails in the engine, which reports it.
    if (!copied) fs::remove(target);

    // With no design in use, the template's format becomes the page format and a new design is
    // made before the import. Otherwise the pages join the existing design and the panel's size
    // fields stay untouched.
    if (!engine->IsDesignInUse()) {
        const size_t f = static_cast<size_t>(format);
        widthPx_ = package->pixelWidth[f];
        heightPx_ = package->pixelHeight[f];
        bleedPx_ = 0;
        {
            // cbUnitChange would rewrite the edits using the exact lengths of the previous page,
            // so the unit changes silently and the edits are filled further down.
            const QSignalBlocker blockUnit(cbUnit);
            cbUnit->setCurrentIndex(std::clamp(package->unit[f], 0, 3));
        }
        const auto* dpi = std::find(std::begin(kResolutions), std::end(kResolutions), package->dpi[f]);
        // A package without a usable dpi keeps the current resolution. One that is not in
        // kResolutions still applies, say 240, but the combo then keeps its old entry.
        resolution_ = package->dpi[f] > 0 ? package->dpi[f] : resolution_;
        NewDesign();
        const int unit = GetUnit();
        auto number = [unit](double v) { return QString::fromStdString(PageUnits::FormatUnitValue(v, unit)); };
        SetEditText(editWidth, number(package->width[f]));
        SetEditText(editHeight, number(package->height[f]));
        if (dpi != std::end(kResolutions)) {
            const QSignalBlocker blockDpi(cbResolution);
            cbResolution->setCurrentIndex(static_cast<int>(dpi - std::begin(kResolutions)));
        }
        {
            // Keeps editAbbondanzaChange from shifting the totals while the fields are being
            // replaced one after another.
            const QSignalBlocker quiet(editAbbondanza);
            SetEditText(editAbbondanza, "0");
        }
        bleedPx_ = 0;
        exactBleed_ = 0;
        // Pixels and exact lengths are taken from the texts just written, so all three agree. This
        // relies on the unit and resolution set above; with no bleed, the totals equal the page
        // size.
        widthPx_ = TextToPixels(editWidth->text());
        heightPx_ = TextToPixels(editHeight->text());
        exactWidth_ = TextToInches(editWidth->text());
        exactHeight_ = TextToInches(editHeight->text());
        RefreshSizeEdits();
    }
    std::string path = target;
    // The command takes a writable pointer, hence the separate path string. The view is painted
    // and the page size warning given after the import, when the new pages exist.
    main->SendCommand(kCommandPagesImport, "commandDesignPages_Import", path.data());
    main->PaintView();
    main->WarnLastPageSize();
}

// ---- the page buttons -----------------------------------------------------------------------

void TframeRightDesign::RunCommand(MainHost::MenuCommand command) {
    // Does nothing without a main window. The buttons change no page themselves: the methods below
    // each pass one command to the host.
    if (MainHost* m = Main()) m->RunMenuCommand(command);
}

void TframeRightDesign::NewDesign() { RunCommand(Command::designNew); }
void TframeRightDesign::PagesAdd() { RunCommand(Command::designPagesAdd); }
void TframeRightDesign::PagesClone() { RunCommand(Command::designPagesClone); }
void TframeRightDesign::PagesDelete() { RunCommand(Command::designPagesDelete); }
void TframeRightDesign::PagesImport() { RunCommand(Command::designPagesImport); }
void TframeRightDesign::PagesInsert() { RunCommand(Command::designPagesInsert); }
