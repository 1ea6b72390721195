// Layers panel: construction, layout, drawing of the strips and icons, handlers.
#include "app/panels/FrameLeft.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/common/MainHost.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"

namespace {

using Command = MainHost::MenuCommand;

// A command of the window's layer menu.
void RunCommand(const QWidget* panel, Command command) {
    // A panel without a host window ignores the command, so the menu handlers that call this need
    // no test of their own.
    if (MainHost* host = HostOf(panel)) host->RunMenuCommand(command);
}

// These sizes fix the columns of a row in FrameResize: the option strip starts at x 2, the
// thumbnail at 16 + 4 = 20 and the name edit at 20 + 48 + 2 = 70, ending at 152. Widening one of
// them shifts what lies to its right towards the scroll bar.
constexpr int kOptionWidth = 16, kThumbSize = 48, kEditWidth = 82, kEditHeight = 15;
constexpr int kTabWidth = 24;
constexpr QRgb kPanelColour = 0xFFC0C0C0;  // clSilver
// TSelectionFrame puts this format on the drag it starts, and TPanelImage refuses a drag that
// lacks it, so both sides have to use the same string.
const char* const kFrameMime = "application/x-mirelo-layer-frame";

// Engine blend code of each list position.
constexpr std::array<int, TframeLeft::kBlendModes> kBlendCodes = {
    0, 1, 2, 20, 21, 3, 4, 5, 6, 7, 8, 9, 10, 11, 24, 25, 27, 26, 12, 13, 14, 15, 16, 17, 18, 19, 22, 23};

// The catalogue text of each list position.
// The blend items' names, by catalogue text from 9001.
constexpr const char* kBlendNames[TframeLeft::kBlendModes] = {
    "popmnuLayerComposite_Normal",     "popmnuLayerComposite_Multipli",   "popmnuLayerComposite_Add",
    "popmnuLayerComposite_Sub",        "popmnuLayerComposite_Average",    "popmnuLayerComposite_Screen",
    "popmnuLayerComposite_Darken",     "popmnuLayerComposite_Lighting",   "popmnuLayerComposite_Difference",
    "popmnuLayerComposite_Negation",   "popmnuLayerComposite_Exclusion",  "popmnuLayerComposite_Overlay",
    "popmnuLayerComposite_HardLight",  "popmnuLayerComposite_SoftLight",  "popmnuLayerComposite_And",
    "popmnuLayerComposite_Or",         "popmnuLayerComposite_Xor",        "popmnuLayerComposite_Not",
    "popmnuLayerComposite_ColorDodge", "popmnuLayerComposite_ColorBurn",  "popmnuLayerComposite_SoftDodge",
    "popmnuLayerComposite_SoftBurn",   "popmnuLayerComposite_Reflect",    "popmnuLayerComposite_Glow",
    "popmnuLayerComposite_Freeze",     "popmnuLayerComposite_Heat",       "popmnuLayerComposite_Interpolation",
    "popmnuLayerComposite_Stamp"};

// Gives the catalogue id for a list position, which must be 0 or more. The first five positions
// are out of catalogue order: position 1 gives 9005 and position 2 gives 9002. From position 5 on
// the id simply follows, so 5 gives 9006 and 27 gives 9028.
int BlendCaption(int position) {
    static constexpr int kFirst[5] = {9001, 9005, 9002, 9003, 9004};
    return position < 5 ? kFirst[position] : 9001 + position;
}

// ---- icons -----------------------------------------------------------------------------

QImage Icon(const std::function<void(QPainter&)>& draw) {
    QImage img(16, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before drawing; the transparent ground
    // lets the strip or thumbnail under the icon show through.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return img;
}

QImage EyeIcon(bool open) {
    return Icon([open](QPainter& p) {
        p.setPen(QPen(QColor(30, 30, 30), 1.2));
        p.setBrush(open ? QColor(255, 255, 255) : QColor(150, 150, 150));
        p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
        if (open) {
            p.setBrush(QColor(20, 60, 160));
            p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
        } else {
            p.drawLine(QPointF(2, 14), QPointF(14, 2));
        }
    });
}

QImage LockIcon(bool locked) {
    return Icon([locked](QPainter& p) {
        p.setPen(QPen(QColor(40, 40, 40), 1.6));
        p.setBrush(Qt::NoBrush);
        // QPainter takes angles in sixteenths of a degree, so 180 * 16 is the half circle from
        // three o'clock over the top. The unlocked form is the same arc moved 3 pixels right and 1
        // up, which makes the shackle look open.
        if (locked) p.drawArc(QRectF(4, 1.5, 8, 9), 0, 180 * 16);
        else p.drawArc(QRectF(7, 0.5, 8, 9), 0, 180 * 16);
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(locked ? QColor(200, 150, 30) : QColor(230, 230, 230));
        p.drawRect(QRectF(2.5, 7.5, 11, 7));
    });
}

QImage LinkIcon(bool linked) {
    return Icon([linked](QPainter& p) {
        p.setPen(QPen(linked ? QColor(20, 20, 20) : QColor(130, 130, 130), 1.6));
        p.setBrush(Qt::NoBrush);
        // Linked draws two rings that overlap by 3 pixels (x 6.5 to 9.5); unlinked draws shorter
        // rings with a gap of 3 pixels at the same place.
        if (linked) {
            p.drawRoundedRect(QRectF(1.5, 5.5, 8, 5), 2.5, 2.5);
            p.drawRoundedRect(QRectF(6.5, 5.5, 8, 5), 2.5, 2.5);
        } else {
            p.drawRoundedRect(QRectF(0.5, 5.5, 6, 5), 2.5, 2.5);
            p.drawRoundedRect(QRectF(9.5, 5.5, 6, 5), 2.5, 2.5);
        }
    });
}

// The numbers are positions in imglistUtility, which the constructor fills by counting from 0 to
// 3, so a new icon belongs at the end or the indexes used by the drawing methods must change too.
QImage UtilityIcon(int which) {
    return Icon([which](QPainter& p) {
        p.setPen(QPen(QColor(30, 30, 30), 1));
        switch (which) {
            case 0:  // duplicate
                p.setBrush(QColor(240, 240, 240));
                p.drawRect(QRectF(1.5, 1.5, 9, 9));
                p.drawRect(QRectF(5.5, 5.5, 9, 9));
                break;
            case 1:  // delete
                p.setPen(QPen(QColor(180, 20, 20), 2.2));
                p.drawLine(QPointF(3, 3), QPointF(13, 13));
                p.drawLine(QPointF(13, 3), QPointF(3, 13));
                break;
            case 2:  // pan
            case 3: {  // pan, tool active
                // The active form has a yellow plate under the same cross. The plate fills nearly
                // the whole cell, so this icon can be painted straight over the plain one.
                if (which == 3) {
                    p.setBrush(QColor(255, 220, 60));
                    p.drawRect(QRectF(0.5, 0.5, 15, 15));
                }
                p.setPen(QPen(QColor(30, 30, 30), 1.4));
                p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
                p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
                QPainterPath heads;
                for (const QPointF& tip : {QPointF(8, 1), QPointF(8, 15), QPointF(1, 8), QPointF(15, 8)}) {
                    heads.addEllipse(tip, 1.4, 1.4);
                }
                p.setBrush(QColor(30, 30, 30));
                p.drawPath(heads);
                break;
            }
        }
    });
}

// Kind icons and marks: 0 golden, 1 halftone, 2 text, 3 vanishing points, 4 page
// split, 5 balloon, 6 clone source, 7 gradient, 8 shape, 9 free transform.
QImage TypeIcon(int which) {
    return Icon([which](QPainter& p) {
        p.setPen(QPen(QColor(20, 20, 20), 1));
        // The opaque plate comes first for every kind, so the mark stays readable on top of a
        // thumbnail of any colour. A number without a case leaves the bare plate.
        p.setBrush(QColor(255, 255, 210));
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
        switch (which) {
            case 0:
                p.drawLine(QPointF(6, 1), QPointF(6, 15));
                p.drawLine(QPointF(1, 10), QPointF(15, 10));
                break;
            case 1:
                p.setBrush(QColor(20, 20, 20));
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 3; ++x) p.drawEllipse(QPointF(3.5 + 4.5 * x, 3.5 + 4.5 * y), 1.3, 1.3);
                break;
            case 2: {
                QFont f = p.font();
                // The size is set in pixels, not points, so that the letter fits the 16 pixel cell
                // whatever the screen resolution.
                f.setPixelSize(13);
                f.setBold(true);
                p.setFont(f);
                p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, "T");
                break;
            }
            case 3:
                p.drawLine(QPointF(1, 14), QPointF(8, 4));
                p.drawLine(QPointF(15, 14), QPointF(8, 4));
                p.drawLine(QPointF(8, 14), QPointF(8, 4));
                break;
            case 4:
                p.drawLine(QPointF(8, 1), QPointF(8, 15));
                break;
            case 5:
                p.setBrush(QColor(255, 255, 255));
                p.drawEllipse(QRectF(2, 2, 12, 8));
                p.drawLine(QPointF(5, 9), QPointF(3, 14));
                break;
            case 6:
                p.setBrush(QColor(200, 30, 30));
                p.drawEllipse(QRectF(3, 3, 10, 10));
                break;
            case 7: {
                // The gradient spans the full 16 pixels while the box covers only 2.5 to 13.5, so
                // the box shows dark grey to light grey and not pure black and white at its ends.
                QLinearGradient g(0, 0, 16, 0);
                g.setColorAt(0, Qt::black);
                g.setColorAt(1, Qt::white);
                p.setBrush(g);
                p.drawRect(QRectF(2.5, 4.5, 11, 7));
                break;
            }
            case 8:
                p.setBrush(QColor(80, 140, 220));
                p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
                break;
            case 9:
                p.setPen(QPen(QColor(20, 20, 200), 1.2));
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRectF(3.5, 3.5, 9, 9));
                // Each handle is a 3 by 3 square centred on a corner of the box, hence the offset
                // of 1.5.
                for (const QPointF& c : {QPointF(3.5, 3.5), QPointF(12.5, 3.5), QPointF(3.5, 12.5), QPointF(12.5, 12.5)})
                    p.fillRect(QRectF(c.x() - 1.5, c.y() - 1.5, 3, 3), QColor(20, 20, 200));
                break;
        }
    });
}

// A name edit in the colour of the panel behind it.
QPalette ParentColoured(QPalette p) {
    // Only the Base role changes; the other colours of the palette passed in are kept.
    // editLayerExit uses this to undo the white that editLayerEnter sets.
    p.setColor(QPalette::Base, QColor::fromRgb(kPanelColour));
    return p;
}

// Point inside a rectangle whose right and bottom edge are excluded.
bool Inside(const QRect& r, const QPoint& p) { return r.contains(p); }

}  // namespace

// ---- images and the selection frame ----------------------------------------------------------

TPanelImage::TPanelImage(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignCenter); }

// The image is kept beside the label's pixmap so that later marks can be painted into it without
// rendering it again. Whoever paints into the kept image has to call RefreshPicture afterwards, or
// the screen shows the old state.
void TPanelImage::SetPicture(const QImage& picture) {
    picture_ = picture;
    RefreshPicture();
}

QImage TPanelImage::FromBitmap(const Bitmap32* b) {
    // The buffer must hold stride times height bytes before QImage may read it: a 48 by 48 picture
    // with a stride of 192 needs 9216. Null, empty or short bitmaps give a null image, which
    // RefreshPicture shows as an empty label. The cast makes the product size_t, so it is not
    // computed in int.
    if (!b || b->width <= 0 || b->height <= 0 || b->pixels.size() < static_cast<size_t>(b->stride) * b->height)
        return {};
    // This QImage constructor only wraps the caller's memory. The copy makes the result
    // independent, so the bitmap may be changed or freed afterwards. Format_RGB32 ignores the
    // fourth byte of each pixel.
    return QImage(b->pixels.data(), b->width, b->height, b->stride, QImage::Format_RGB32).copy();
}

// A null picture clears the label, so an old thumbnail does not stay behind.
void TPanelImage::RefreshPicture() { setPixmap(picture_.isNull() ? QPixmap() : QPixmap::fromImage(picture_)); }

void TPanelImage::mousePressEvent(QMouseEvent* event) {
    if (onMouseDown) onMouseDown(this, event);
    QLabel::mousePressEvent(event);
}

// The release hook runs first and for any button. A click counts only when the left button is let
// go inside the image, so dragging off the picture before releasing cancels it.
void TPanelImage::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouseUp) onMouseUp(this, event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick(this);
    QLabel::mouseReleaseEvent(event);
}

// The format is tested before the owner's handler is asked, so foreign drags never reach it.
// Without a handler the widget refuses everything.
void TPanelImage::dragEnterEvent(QDragEnterEvent* event) {
    if (onDragOver && event->mimeData()->hasFormat(kFrameMime) && onDragOver(this, event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The same test has to be repeated for moves, because Qt drops only where the last move was
// accepted; accepting the entry alone would not be enough.
void TPanelImage::dragMoveEvent(QDragMoveEvent* event) {
    if (onDragOver && event->mimeData()->hasFormat(kFrameMime) && onDragOver(this, event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TPanelImage::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasFormat(kFrameMime) || !onDragDrop) {
        event->ignore();
        return;
    }
    // Accepting here only says that the drop was received. The handler may still do nothing, for
    // instance when the target turns out to be the current layer.
    event->acceptProposedAction();
    QObject* source = event->source();
    onDragDrop(this, source);
}

TSelectionFrame::TSelectionFrame(QWidget* parent) : QWidget(parent) {
    // The frame is 50 by 50, two pixels larger than a thumbnail each way, and it is placed at the
    // thumbnail's top left corner.
    resize(kThumbSize + 2, kThumbSize + 2);
}

void TSelectionFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(QColor(255, 255, 0), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // The 3 pixel pen is centred on the rectangle, so an inset of 1.5 keeps the whole stroke
    // inside the widget. At a width of 50 the line runs from 1.5 to 48.5 and covers pixels 0 to 3
    // and 47 to 50.
    p.drawRect(QRectF(1.5, 1.5, width() - 3, height() - 3));
}

void TSelectionFrame::mousePressEvent(QMouseEvent* event) {
    // Only a left press can begin a drag. The hook below still hears about other buttons, which is
    // how a right click on the frame opens the layer menu.
    pressed_ = event->button() == Qt::LeftButton;
    pressAt_ = event->position().toPoint();
    if (onMouseDown) onMouseDown(event);
}

void TSelectionFrame::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    // A small tremble during a click must not start a drag. The distance is the sum of both axes:
    // with a threshold of 10, a move of 6 and 3 is ignored and one of 6 and 4 starts it.
    if ((event->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    // Cleared before exec, which runs its own event loop and takes the button release with it.
    // Left set, the flag could let a later move start a second drag from the old press.
    pressed_ = false;
    // The object passed here becomes the drag's source, and imgDocumentDragOver compares that
    // source with shapeDocument. Qt disposes of the drag itself when it ends, and the drag owns
    // its mime data.
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    // The receiving image checks only that this format is present; the moved row comes from
    // shapeDocumentTag and not from this number.
    mime->setData(kFrameMime, QByteArray::number(tag));
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

// ---- construction -----------------------------------------------------------------------------

TframeLeft::TframeLeft(QWidget* parent) : QWidget(parent) {
    resize(190, 806);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    tabFilterLayer = new QTabBar(this);
    tabFilterLayer->setShape(QTabBar::RoundedEast);
    tabFilterLayer->setExpanding(false);
    tabFilterLayer->setFixedWidth(kTabWidth);
    tabFilterLayer->setUsesScrollButtons(true);
    // The stretch of 1 gives the panel all width beyond the 24 pixels of the tab column: at the
    // initial 190 it gets 166.
    outer->addWidget(panel, 1);
    outer->addWidget(tabFilterLayer, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    panelLeftLayerOption = new QWidget(panel);
    panelLeftLayerOption->setFixedHeight(57);
    auto* top = new QVBoxLayout(panelLeftLayerOption);
    top->setContentsMargins(2, 2, 2, 2);
    top->setSpacing(2);
    cbComposite = new QComboBox(panelLeftLayerOption);
    cbComposite->setMaxVisibleItems(25);
    QFont f("Arial");
    f.setPixelSize(11);
    f.setBold(true);
    cbComposite->setFont(f);
    cbComposite->setFrame(false);
    // The filter turns the combo's focus events into cbCompositeEnter and cbCompositeExit, which
    // keep compositeFocused up to date.
    cbComposite->installEventFilter(this);
    tbOpacity = new TMyTrackBarMac(panelLeftLayerOption);
    tbOpacity->setObjectName("tbOpacity");
    tbOpacity->SetDProperty(TMyTrackBarMac::idMin, 0);
    tbOpacity->SetDProperty(TMyTrackBarMac::idMax, 100);
    tbOpacity->SetDProperty(TMyTrackBarMac::idFrequency, 1);
    tbOpacity->SetBProperty(TMyTrackBarMac::idIsOnlyInteger, true);
    tbOpacity->SetIProperty(TMyTrackBarMac::idSliderWidth, 6);
    tbOpacity->SetIProperty(TMyTrackBarMac::idSliderHeight, 10);
    tbOpacity->SetIProperty(TMyTrackBarMac::idBarHeight, 4);
    // The start value is set before the changed signal is connected further down, so building the
    // panel sends no opacity to the engine.
    tbOpacity->SetDProperty(TMyTrackBarMac::idPosition, 100);
    top->addWidget(cbComposite);
    top->addWidget(tbOpacity);

    panelLeft = new QFrame(panel);
    panelLeft->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A resize of this panel leads to FrameResize, which reads the row widgets and the scroll bar.
    // No resize event may therefore be handled before BuildRows has run.
    panelLeft->installEventFilter(this);
    panelLeftFastComand = new QWidget(panel);
    panelLeftFastComand->setFixedHeight(30);
    imgUtility = new TPanelImage(panelLeftFastComand);
    // TPanelImage centres its picture by default. Here the picture must start at the corner,
    // because the icon rectangles are compared directly with mouse positions in the widget.
    imgUtility->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgUtility->setGeometry(1, 4, 162, 22);
    column->addWidget(panelLeftLayerOption);
    column->addWidget(panelLeft, 1);
    column->addWidget(panelLeftFastComand);
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(panelLeftLayerOption), static_cast<QWidget*>(panelLeft),
                       panelLeftFastComand}) {
        QPalette p = w->palette();
        // The strips drawn later read this Window colour back from the palette, so their
        // background matches the panel. Without autoFillBackground a plain child widget would not
        // paint the colour at all.
        p.setColor(QPalette::Window, QColor::fromRgb(kPanelColour));
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }

    scrollbarLeft = new QScrollBar(Qt::Vertical, panelLeft);
    scrollbarLeft->setRange(0, 0);
    scrollbarLeft->hide();

    // Each pair is pushed with the "on" form first, which fixes the indexes the drawing methods
    // use: 0 and 1 for the open and closed eye, 2 and 3 for locked and unlocked, 4 and 5 for
    // linked and unlinked.
    for (bool v : {true, false}) imglistOption.push_back(EyeIcon(v));
    for (bool v : {true, false}) imglistOption.push_back(LockIcon(v));
    for (bool v : {true, false}) imglistOption.push_back(LinkIcon(v));
    for (int i = 0; i < 4; ++i) imglistUtility.push_back(UtilityIcon(i));
    for (int i = 0; i < 10; ++i) imglistType.push_back(TypeIcon(i));

    // The rows and the menu have to exist before the last steps of the constructor:
    // FillCompositeModes copies its item texts from the menu's actions.
    BuildRows();
    BuildMenu();

    // These two rectangles are in the coordinates of a row's option strip and serve both drawing
    // and hit testing, so picture and click area cannot drift apart.
    rectVisible = packuibars::Ltrb(0, 6, 16, 22);
    rectLink = packuibars::Ltrb(0, 26, 16, 42);
    // The right-hand icons are counted back from the strip's width. With 162 pixels, pan covers
    // 106 to 122, delete 126 to 142 and duplicate 146 to 162; a click in the 4 pixel gaps does
    // nothing.
    const int W = imgUtility->width();
    rectLock = packuibars::Ltrb(0, 0, 16, 16);
    rectPan = packuibars::Ltrb(W - 56, 0, W - 40, 16);
    rectDelete = packuibars::Ltrb(W - 36, 0, W - 20, 16);
    rectDuplicate = packuibars::Ltrb(W - 16, 0, W, 16);
    compositeFocused = false;

    connect(tbOpacity, &TMyTrackBarMac::changed, this, [this] { tbOpacityChange(); });
    // The activated signal comes only from a choice by the user. Setting the index in code, as
    // SelectCompositeMode and RefillCompositeModes do, therefore sends no blend command to the
    // engine.
    connect(cbComposite, &QComboBox::activated, this, [this] { cbCompositeClick(); });
    // Unlike activated, this signal also fires when tabs are added, removed or selected in code,
    // which is why tabFilterLayerChange tests definingTabs_.
    connect(tabFilterLayer, &QTabBar::currentChanged, this, [this] { tabFilterLayerChange(); });
    connect(scrollbarLeft, &QScrollBar::valueChanged, this, [this] { scrollbarLeftChange(); });
    imgUtility->onMouseUp = [this](TPanelImage*, QMouseEvent* e) { imgUtilityMouseUp(e->position().toPoint()); };
    // Needs the icon lists and rectangles from above. It also gives the strip its first picture;
    // until then ResetUtilityIcons would find a null image and return.
    DrawUtilityIcons(imgUtility, false, 0);
    FillCompositeModes();
}

TframeLeft::~TframeLeft() = default;

void TframeLeft::BuildRows() {
    shapeDocument = new TSelectionFrame(panelLeft);
    shapeDocument->hide();
    // The frame lies over the thumbnail it marks and takes its mouse presses, so it has to pass
    // them to the same handler for the menu to open there.
    shapeDocument->onMouseDown = [this](QMouseEvent* e) {
        shapeDocumentMouseDown(shapeDocument, e->button(), e->globalPosition().toPoint());
    };
    // The row widgets are in no layout: they get fixed sizes here and their places from
    // FrameResize. They start hidden and carry their row index, which the shared handlers use to
    // find the row again.
    for (int i = 0; i < kRows; ++i) {
        Row& r = rows[static_cast<size_t>(i)];
        r.imgOption = new TPanelImage(panelLeft);
        r.imgOption->resize(kOptionWidth, kThumbSize);
        r.imgOption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        r.imgDocument = new TPanelImage(panelLeft);
        r.imgDocument->resize(kThumbSize, kThumbSize);
        r.imgDocument->setAcceptDrops(true);
        r.editLayer = new QLineEdit(panelLeft);
        r.editLayer->resize(kEditWidth, kEditHeight);
        r.editLayer->setFrame(false);
        r.editLayer->setAutoFillBackground(false);
        r.editLayer->setPalette(ParentColoured(r.editLayer->palette()));
        // QLineEdit has no tag member, so the index is stored as a dynamic property; RowOf reads
        // both forms.
        r.editLayer->setProperty("tag", i);
        r.editLayer->installEventFilter(this);
        r.imgOption->tag = i;
        r.imgDocument->tag = i;
        r.imgOption->onMouseUp = [this](TPanelImage* s, QMouseEvent* e) { imgOptionMouseUp(s, e->position().toPoint()); };
        r.imgDocument->onClick = [this](TPanelImage* s) { imgDocumentClick(s); };
        r.imgDocument->onMouseDown = [this](TPanelImage* s, QMouseEvent* e) {
            shapeDocumentMouseDown(s, e->button(), e->globalPosition().toPoint());
        };
        r.imgDocument->onDragOver = [this](TPanelImage* s, QObject* src) { return imgDocumentDragOver(s, src); };
        r.imgDocument->onDragDrop = [this](TPanelImage* s, QObject* src) { imgDocumentDragDrop(s, src); };
        r.imgOption->hide();
        r.imgDocument->hide();
        r.editLayer->hide();
    }
    // Siblings made later lie on top, and the frame was made first. It is raised above the
    // thumbnails so that it can be seen and dragged, and then the scroll bar above everything.
    shapeDocument->raise();
    scrollbarLeft->raise();
}

void TframeLeft::BuildMenu() {
    popmnuLayer = new QMenu(this);
    popmnuLayer_Raster = popmnuLayer->addAction("Raster", this, [this] { popmnuLayer_RasterClick(); });
    popmnuLayer->addSeparator();
    popmnuLayer_TransformSuspend =
        popmnuLayer->addAction("Suspend", this, [this] { popmnuLayer_TransformSuspendClick(); });
    popmnuLayer_TransformSuspend->setCheckable(true);
    popmnuLayer_TransformReset = popmnuLayer->addAction("Reset", this, [this] { popmnuLayer_TransformResetClick(); });
    popmnuLayer->addSeparator();
    popmnuLayer_Composite = popmnuLayer->addMenu("Blend mode");
    for (int i = 0; i < kBlendModes; ++i) {
        // The number is a placeholder text until ApplyLanguage runs. The lambda captures the
        // position by value, since i changes with each turn of the loop.
        QAction* a = popmnuLayer_Composite->addAction(QString::number(i), this, [this, i] { popmnuLayerComposite_Click(i); });
        a->setCheckable(true);
        popmnuLayerComposite[static_cast<size_t>(i)] = a;
        compositeCaptions_[static_cast<size_t>(i)] = BlendCaption(i);
        // The name table follows the catalogue order and not the list order, so it is indexed
        // through the caption id: position 1 has id 9005 and takes entry 4, the average mode.
        a->setObjectName(kBlendNames[BlendCaption(i) - 9001]);
    }
    popmnuLayer->addSeparator();
    popmnuLayer_LinkNone = popmnuLayer->addAction("Unlink", this, [this] { popmnuLayer_LinkNoneClick(); });
    popmnuLayer_LinkAll = popmnuLayer->addAction("Link all", this, [this] { popmnuLayer_LinkAllClick(); });
    popmnuLayer->addSeparator();
    popmnuLayer_CollapseBottom =
        popmnuLayer->addAction("Merge down", this, [this] { popmnuLayer_CollapseBottomClick(); });
    popmnuLayer_CollapseBottom->setVisible(false);  // no merge-down command exists for it
    popmnuLayer_CollapseVisible =
        popmnuLayer->addAction("Merge visible", this, [this] { popmnuLayer_CollapseVisibleClick(); });
    popmnuLayer_CollapseAll = popmnuLayer->addAction("Merge all", this, [this] { popmnuLayer_CollapseAllClick(); });
    const std::pair<QObject*, const char*> names[] = {
        {popmnuLayer_Raster, "popmnuLayer_Raster"},
        {popmnuLayer_LinkNone, "popmnuLayer_LinkNone"},
        {popmnuLayer_LinkAll, "popmnuLayer_LinkAll"},
        {popmnuLayer_CollapseBottom, "popmnuLayer_CollapseBottom"},
        {popmnuLayer_CollapseVisible, "popmnuLayer_CollapseVisible"},
        {popmnuLayer_CollapseAll, "popmnuLayer_CollapseAll"},
        {popmnuLayer_TransformReset, "popmnuLayer_TransformReset"},
        {popmnuLayer_TransformSuspend, "popmnuLayer_TransformSuspend"},
        {popmnuLayer_Composite, "popmnuLayer_Composite"}};
    // Object names stay the same when the language changes, while the visible texts are replaced
    // by ApplyLanguage.
    for (const auto& [o, name] : names) o->setObjectName(name);
}

bool TframeLeft::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panelLeft && event->type() == QEvent::Resize) {
        // The scroll bar is in no layout either, so it is pinned here to the right edge, 16 pixels
        // wide and as high as the panel, before the rows are moved.
        scrollbarLeft->setGeometry(panelLeft->width() - 16, 0, 16, panelLeft->height());
        FrameResize();
    } else if (watched == cbComposite) {
        if (event->type() == QEvent::FocusIn) cbCompositeEnter();
        if (event->type() == QEvent::FocusOut) cbCompositeExit();
    } else if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusIn) editLayerEnter(edit);
        if (event->type() == QEvent::FocusOut) editLayerExit(edit);
        // Returning true keeps the Enter key from the edit itself. Focus events and other keys go
        // on to normal handling, which the edit needs for its cursor and typing.
        if (event->type() == QEvent::KeyPress && editLayerKeyDown(edit, static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- catalogue texts ------------------------------------------------------------------------

void TframeLeft::ApplyLanguage(const CLanguage& language) {
    auto text = [&language](int id) { return QString::fromUtf8(language.GetString(id)); };
    tbOpacity->SetASProperty(TMyTrackBarMac::idLabel, text(8900));
    tbOpacity->SetBProperty(TMyTrackBarMac::idShowLabels, true);
    popmnuLayer_Raster->setText(text(8950));
    popmnuLayer_LinkNone->setText(text(8951));
    popmnuLayer_LinkAll->setText(text(8952));
    popmnuLayer_CollapseBottom->setText(text(8953));
    popmnuLayer_CollapseVisible->setText(text(8954));
    popmnuLayer_CollapseAll->setText(text(8955));
    popmnuLayer_TransformReset->setText(text(211));
    popmnuLayer_TransformSuspend->setText(text(212));
    popmnuLayer_Composite->setTitle(text(9000));
    for (int i = 0; i < kBlendModes; ++i)
        popmnuLayerComposite[static_cast<size_t>(i)]->setText(text(compositeCaptions_[static_cast<size_t>(i)]));
    // Must come after the menu actions have their new texts, because the combo's items are copied
    // from them.
    RefillCompositeModes();

    struct TabRow {
        int caption;
        int16_t kind;
        int include, all;
    };
    // Each row holds the caption id and the filter that tab stands for. The first tab sets the
    // show-all flag; the last one has kind 256, the 0x100 bit that marks a transformed layer,
    // together with the include flag.
    static constexpr TabRow kTabRows[] = {{9100, 0, 0, 1},  {9101, 0, 0, 0}, {9102, 2, 0, 0}, {9104, 4, 0, 0},
                                          {9105, 5, 0, 0},  {9106, 6, 0, 0}, {9107, 7, 0, 0}, {9109, 9, 0, 0},
                                          {9110, 10, 0, 0}, {9199, 256, 1, 0}};
    // Removing and adding tabs changes the current tab several times. While the flag is set those
    // signals are ignored, so the layer list is not refreshed with a half-built set of filters.
    definingTabs_ = true;
    const int selected = tabFilterLayer->currentIndex();
    while (tabFilterLayer->count() > 0) tabFilterLayer->removeTab(0);
    int tab = 0;
    for (const TabRow& t : kTabRows) {
        const std::string caption = language.GetString(t.caption);
        tabFilterLayer->addTab(QString::fromStdString(caption));
        // The filter is stored under the index the tab just received, since tabFilterLayerChange
        // looks it up by the tab bar's current index.
        DefineLayerTab(tab++, caption, t.kind, t.include, t.all);
    }
    // Restores the tab chosen before the rebuild. On the first run there was none (index -1), so
    // the first tab is taken. This happens while the flag is still set and thus refreshes nothing.
    tabFilterLayer->setCurrentIndex(selected < 0 ? 0 : std::min(selected, tabFilterLayer->count() - 1));
    definingTabs_ = false;
}

// ---- operations -------------------------------------------------------------------------------

void TframeLeft::DefineLayerTab(int tab, const std::string& caption, int16_t kind, int includeTransformed,
                                int showAll) {
    // An index outside the table is ignored, so a tab beyond kTabs would appear but have no
    // filter.
    if (tab < 0 || tab >= kTabs) return;
    layerTabs[static_cast<size_t>(tab)] = {caption, kind, includeTransformed, showAll};
}

void TframeLeft::RefillCompositeModes() {
    // The index is saved first because clearing the combo loses it. With nothing selected before,
    // position 0 is chosen.
    const int index = cbComposite->currentIndex();
    FillCompositeModes();
    cbComposite->setCurrentIndex(index < 0 ? 0 : index);
}

void TframeLeft::FillCompositeModes() {
    cbComposite->clear();
    // Item order is the order of the menu actions, which is also the order of kBlendCodes. Sorting
    // or skipping items here would send wrong blend codes.
    for (QAction* a : popmnuLayerComposite) cbComposite->addItem(a->text());
}

int TframeLeft::BlendCodeOfPosition(int position) {
    // Position 0, an empty selection (-1) and anything past the end give code 0. Otherwise the
    // table decides: position 3 gives 20 and position 5 gives 3.
    if (position < 1 || position >= kBlendModes) return 0;
    return kBlendCodes[static_cast<size_t>(position)];
}

int TframeLeft::PositionOfBlendCode(int code) {
    if (code < 1 || code >= kBlendModes) return 0;
    // The table holds each code from 0 to 27 once, so this search is the exact inverse of
    // BlendCodeOfPosition: code 20 leads back to position 3. Codes out of range fall back to
    // position 0.
    for (int i = 1; i < kBlendModes; ++i)
        if (kBlendCodes[static_cast<size_t>(i)] == code) return i;
    return 0;
}

void TframeLeft::SelectCompositeMode(QComboBox* combo, int engineCode) {
    if (combo) combo->setCurrentIndex(PositionOfBlendCode(engineCode));
}

void TframeLeft::DrawLayerOptions(TPanelImage* optionImage, int visible, const s_MireloLayer* linkedTo) {
    if (!optionImage) return;
    QImage strip(optionImage->size(), QImage::Format_RGB32);
    strip.fill(panelLeft->palette().color(QPalette::Window));
    QPainter p(&strip);
    // Only the value 1 counts as visible; any other value draws the closed eye, matching the
    // toggle in imgOptionMouseUp.
    p.drawImage(rectVisible.topLeft(), imglistOption[visible == 1 ? 0 : 1]);
    p.drawImage(rectLink.topLeft(), imglistOption[linkedTo ? 4 : 5]);
    // The painter has to let go of the image before it is handed on, so that the label takes a
    // finished picture.
    p.end();
    optionImage->SetPicture(strip);
}

void TframeLeft::DrawUtilityIcons(TPanelImage* utilityImage, bool panActive, int locked) {
    if (!utilityImage) return;
    QImage strip(utilityImage->size(), QImage::Format_RGB32);
    strip.fill(panelLeftFastComand->palette().color(QPalette::Window));
    QPainter p(&strip);
    p.drawImage(rectLock.topLeft(), imglistOption[locked == 1 ? 2 : 3]);
    p.drawImage(rectDuplicate.topLeft(), imglistUtility[0]);
    p.drawImage(rectDelete.topLeft(), imglistUtility[1]);
    p.drawImage(rectPan.topLeft(), imglistUtility[2]);
    // The active icon goes over the plain one already drawn; its yellow plate hides what is below.
    if (panActive) p.drawImage(rectPan.topLeft(), imglistUtility[3]);
    p.end();
    utilityImage->SetPicture(strip);
}

void TframeLeft::ResetUtilityIcons() {
    // Works on the kept picture and repaints only the pan cell, so the lock icon keeps its state,
    // which this method does not know.
    QImage& strip = imgUtility->PictureCanvas();
    if (strip.isNull()) return;
    QPainter p(&strip);
    // The plain icon is transparent around its cross, so the yellow of the active form has to be
    // wiped first.
    p.fillRect(rectPan, panelLeftFastComand->palette().color(QPalette::Window));
    p.drawImage(rectPan.topLeft(), imglistUtility[2]);
    p.end();
    imgUtility->RefreshPicture();
}

void TframeLeft::DrawLayerKindIcon(TPanelImage* thumbnail, int kind, int cloneSource) {
    if (!thumbnail) return;
    // The marks are painted into the thumbnail's own picture and stay there. Before a row shows
    // another layer it needs a fresh picture through SetPicture, or old marks remain.
    QImage& picture = thumbnail->PictureCanvas();
    if (picture.isNull()) return;
    int icon = -1;
    // Translates layer kinds to positions in imglistType, for example 7 to 2, the text icon. The
    // whole value is compared, so a kind that also carries the 0x100 bit matches no case and gets
    // only the transform mark below.
    switch (kind) {
        case 2: icon = 1; break;
        case 3: icon = 4; break;
        case 4: icon = 0; break;
        case 5: icon = 3; break;
        case 6: icon = 5; break;
        case 7: icon = 2; break;
        case 9: icon = 7; break;
        case 10: icon = 8; break;
        default: break;
    }
    QPainter p(&picture);
    if (icon >= 0) p.drawImage(0, 0, imglistType[static_cast<size_t>(icon)]);
    // Each mark has its own corner, so they can appear together: kind at the top left, clone
    // source at the bottom right, transform at the top right. On a 48 pixel thumbnail the far
    // marks start at 32.
    if (cloneSource) p.drawImage(picture.width() - 16, picture.height() - 16, imglistType[6]);
    if (kind & 0x100) p.drawImage(picture.width() - 16, 0, imglistType[9]);
    p.end();
    thumbnail->RefreshPicture();
}

// The 6 is the gap between rows, and FrameResize adds the same 6 when it steps down; the two must
// stay equal. With 48 pixel thumbnails a row takes 54.
int TframeLeft::RowHeight() const { return rows[0].imgDocument->height() + 6; }

int TframeLeft::VisibleRowCount() const {
    // Eight pixels are held back before dividing: a panel 300 high gives 292 / 54 = 5 rows. The
    // clamp covers a panel too small for one row and a panel higher than all rows together.
    const int n = (panelLeft->height() - 8) / RowHeight();
    return std::clamp(n, 0, kRows);
}

void TframeLeft::Relayout() { FrameResize(); }

void TframeLeft::ReleaseCompositeFocus() {
    MainHost* host = HostOf(this);
    if (!compositeFocused || !host) return;
    // Moving the focus away makes the combo lose it, and that event clears compositeFocused
    // through cbCompositeExit. Without a zoom bar the focus stays where it is.
    if (QWidget* zoom = host->ZoomBar()) zoom->setFocus();
}

void TframeLeft::ClearLayerRows() {
    // Only the layer pointers are dropped; the widgets keep their look until the next refresh. The
    // mouse handlers test for null, so clicks on a cleared row do nothing.
    for (Row& r : rows) r.layer = nullptr;
}

void TframeLeft::ShowLayerName(int row, const std::string& name) {
    if (row < 0 || row >= kRows) return;
    QLineEdit* edit = rows[static_cast<size_t>(row)].editLayer;
    if (row == editRow_ && edit->hasFocus()) return;  // the typed name is kept until the edit ends
    edit->setText(QString::fromStdString(name));
}

// ---- engine and rows ---------------------------------------------------------------------------

bool TframeLeft::EngineBusy() const {
    MainHost* host = HostOf(this);
    if (!host) return false;
    // The answer comes back as a pointer to an int. No host, no answer or a value other than 1 all
    // count as not busy.
    const auto* cell = static_cast<const int*>(host->Send(0x1000000, "commandIsBusy"));
    return cell && *cell == 1;
}

int TframeLeft::RowOf(QObject* sender) const {
    if (!sender) return -1;
    // Images carry the row in their tag member, name edits in the property. Any other object, the
    // selection frame included, gives -1, so callers must check the range before indexing.
    if (auto* img = dynamic_cast<TPanelImage*>(sender)) return img->tag;
    const QVariant tag = sender->property("tag");
    return tag.isValid() ? tag.toInt() : -1;
}

s_MireloLayer* TframeLeft::EditTarget() const {
    if (!editLayer_ || !g_Engine || !g_Engine->GetLayers()) return nullptr;
    // The layer may have been deleted while its name was being typed. The stored pointer is only
    // compared with the engine's present layers and is returned just when it is still among them,
    // so a stale one is never followed.
    for (s_MireloLayer* l : *g_Engine->GetLayers())
        if (l == editLayer_) return l;
    return nullptr;
}

// ---- handlers ------------------------------------------------------------------------------------

void TframeLeft::FrameResize() {
    MainHost* host = HostOf(this);
    const int fitting = VisibleRowCount();
    const int rowHeight = RowHeight();
    // With no room for a single row nothing is moved or refreshed, and the old positions stay.
    if (fitting * rowHeight <= 0) return;
    // The rows are aligned to the bottom and the spare space goes above them. At a height of 300
    // with five rows, y starts at 300 - 270 = 30; the fifth row starts at 246 and the next would
    // land at 300, just outside the panel.
    int y = panelLeft->height() - fitting * rowHeight;
    for (Row& r : rows) {
        r.imgOption->move(2, y);
        r.imgDocument->move(r.imgOption->width() + 4, y);
        r.editLayer->move(r.imgDocument->x() + r.imgDocument->width() + 2,
                          y + (r.imgDocument->height() - r.editLayer->height()) / 2);
        y += r.imgDocument->height() + 6;
    }
    // The selection frame is no part of a row, so it has to follow its thumbnail by hand. A tag
    // outside the rows means there is no thumbnail to follow.
    if (shapeDocumentTag >= 0 && shapeDocumentTag < kRows) {
        const TPanelImage* thumb = rows[static_cast<size_t>(shapeDocumentTag)].imgDocument;
        shapeDocument->move(thumb->x(), thumb->y());
    }
    // A new height can change how many rows fit, so the host fills the rows again.
    if (host) host->RefreshLayersPanel(0, 0, 1, 1);
}

void TframeLeft::tbOpacityChange() {
    MainHost* host = HostOf(this);
    if (!host) return;
    int opacity = static_cast<int>(tbOpacity->Position());
    // The engine gets the address of a local variable, which is valid only for the duration of
    // this call.
    host->Send(0x100B, "commandLayerOpacity", &opacity);
    host->PaintView(0);
}

void TframeLeft::cbCompositeClick() {
    MainHost* host = HostOf(this);
    if (!host) return;
    // With no item selected the index is -1, which becomes code 0. The engine receives a pointer
    // to a single byte here, not to an int as for the opacity.
    uint8_t code = static_cast<uint8_t>(BlendCodeOfPosition(cbComposite->currentIndex()));
    host->Send(0x100D, "commandSetLayerCompositeEngine", &code);
    host->PaintView(0);
}

void TframeLeft::popmnuLayerComposite_Click(int tag) {
    MainHost* host = HostOf(this);
    // Keeps the combo in step with the menu. This does not emit activated, so the command below is
    // sent only once.
    if (tag >= 0 && tag < cbComposite->count()) cbComposite->setCurrentIndex(tag);
    if (!host) return;
    uint8_t code = static_cast<uint8_t>(BlendCodeOfPosition(tag));
    host->Send(0x100D, "commandSetLayerCompositeEngine", &code);
    host->PaintView(0);
}

void TframeLeft::cbCompositeEnter() { compositeFocused = true; }
void TframeLeft::cbCompositeExit() { compositeFocused = false; }

void TframeLeft::tabFilterLayerChange() {
    MainHost* host = HostOf(this);
    if (definingTabs_ || !host) return;
    const int tab = tabFilterLayer->currentIndex();
    if (tab < 0 || tab >= kTabs) return;
    const s_LayerFilter& f = layerTabs[static_cast<size_t>(tab)];
    // Passes on the chosen tab's own filter with 0 as the last argument, where the other refreshes
    // in this panel pass the fixed values 0, 0, 1, 1.
    host->RefreshLayersPanel(f.kind, f.includeTransformed, f.showAll, 0);
}

void TframeLeft::scrollbarLeftChange() {
    if (MainHost* host = HostOf(this)) host->RefreshLayersPanel(0, 0, 1, 1);
}

void TframeLeft::imgDocumentClick(QObject* sender) {
    MainHost* host = HostOf(this);
    const int row = RowOf(sender);
    if (row < 0 || row >= kRows || !host) return;
    if (s_MireloLayer* layer = rows[static_cast<size_t>(row)].layer) host->SelectLayer(layer);
}

void TframeLeft::PrepareLayerMenu(const s_MireloLayer* layer) {
    if (!layer) return;
    popmnuLayer_Raster->setVisible(layer->kind != 0);
    // A suspended layer is tested separately from the 0x100 bit, so the transform items stay
    // available to resume or reset it even when the bit is not set.
    const bool transformed = (layer->kind & 0x100) != 0 || layer->suspended;
    popmnuLayer_TransformSuspend->setVisible(transformed);
    popmnuLayer_TransformReset->setVisible(transformed);
    // The actions are in no exclusive group, so the earlier check mark has to be removed by hand.
    // A blend code outside the table then checks the first entry.
    for (QAction* a : popmnuLayerComposite) a->setChecked(false);
    popmnuLayerComposite[static_cast<size_t>(PositionOfBlendCode(layer->blendMode))]->setChecked(true);
}

void TframeLeft::shapeDocumentMouseDown(QObject* sender, Qt::MouseButton button, const QPoint& screenPoint) {
    if (button != Qt::RightButton) return;
    // A press on a thumbnail names its own row; a press on the selection frame has no row, so the
    // row the frame lies on is used.
    const int row = dynamic_cast<TPanelImage*>(sender) ? RowOf(sender) : shapeDocumentTag;
    if (row < 0 || row >= kRows) return;
    const s_MireloLayer* layer = rows[static_cast<size_t>(row)].layer;
    if (!layer) return;
    PrepareLayerMenu(layer);
    // popup returns at once and the choice arrives later through the actions, so the menu has to
    // be prepared before this call.
    popmnuLayer->popup(screenPoint);
}

bool TframeLeft::imgDocumentDragOver(QObject* sender, QObject* source) const {
    // Only drags that start from the selection frame are taken, which means that just the marked
    // layer can be moved by dragging.
    return dynamic_cast<TPanelImage*>(sender) && RowOf(sender) >= 0 && source == shapeDocument;
}

void TframeLeft::imgDocumentDragDrop(QObject* sender, QObject* source) {
    MainHost* host = HostOf(this);
    if (!imgDocumentDragOver(sender, source) || !g_Engine || !host) return;
    const int t = RowOf(sender), s = shapeDocumentTag;
    if (t < 0 || t >= kRows) return;
    s_MireloLayer* target = rows[static_cast<size_t>(t)].layer;
    s_MireloLayer* current = g_Engine->GetCurrentLayer();
    // A drop on an empty row or on the current layer itself changes nothing.
    if (!target || !current || target == current) return;
    if (EngineBusy()) return;
    // The layer moved is the engine's current one; the frame's row only gives the direction.
    // Dragging from row 4 to row 2 passes 1, from row 4 to row 6 passes 0.
    g_Engine->MoveLayer(current, target, t < s ? 1 : 0);
    host->RefreshLayersPanel(0, 0, 1, 1);
    host->PaintView(0);
}

void TframeLeft::imgOptionMouseUp(QObject* sender, const QPoint& point) {
    MainHost* host = HostOf(this);
    const int row = RowOf(sender);
    if (row < 0 || row >= kRows || !host) return;
    s_MireloLayer* layer = rows[static_cast<size_t>(row)].layer;
    if (!layer) return;
    if (Inside(rectVisible, point)) {
        if (EngineBusy()) return;
        // Any value other than 1 becomes 1, so the first click on a hidden layer always shows it.
        // The busy test comes first because the layer is changed directly and not through a host
        // command.
        layer->visible = layer->visible == 1 ? 0 : 1;
        host->RefreshLayersPanel(0, 0, 1, 1);
        host->PaintView(0);
    } else if (Inside(rectLink, point)) {
        if (EngineBusy()) return;
        // A linked layer is only released itself; other layers that point to the same one keep
        // their link.
        if (layer->linkedTo) {
            layer->linkedTo = nullptr;
        } else if (s_MireloLayer* current = g_Engine ? g_Engine->GetCurrentLayer() : nullptr) {
            layer->linkedTo = current;
            // The current layer is linked to itself as well, so it carries the same value as its
            // partner and its strip shows the link. Without a current layer nothing is linked.
            current->linkedTo = current;
        }
        host->RefreshLayersPanel(0, 0, 1, 1);
    }
}

void TframeLeft::imgUtilityMouseUp(const QPoint& point) {
    MainHost* host = HostOf(this);
    if (!host) return;
    s_MireloLayer* current = g_Engine ? g_Engine->GetCurrentLayer() : nullptr;
    // The three icons are tested together first because they share the refresh and repaint at the
    // end; the lock changes no pixels and only refreshes the panel.
    if (Inside(rectDuplicate, point) || Inside(rectDelete, point) || Inside(rectPan, point)) {
        if (Inside(rectDuplicate, point)) {
            host->RunMenuCommand(Command::layerDuplicate);
        } else if (Inside(rectDelete, point)) {
            host->RunMenuCommand(Command::layerDelete);
        } else if (current) {
            // Tool 712 is chosen when the current layer has the 0x100 bit and is not suspended,
            // otherwise tool 500. Without a current layer the tool stays as it is.
            host->SetTool((current->kind & 0x100) && current->suspended != 1 ? 712 : 500);
        }
        host->RefreshLayersPanel(0, 0, 1, 1);
        host->PaintView(0);
    } else if (Inside(rectLock, point)) {
        if (!current || EngineBusy()) return;
        current->locked = current->locked == 1 ? 0 : 1;
        host->RefreshLayersPanel(0, 0, 1, 1);
    }
}

void TframeLeft::editLayerEnter(QObject* sender) {
    const int row = RowOf(sender);
    if (row < 0 || row >= kRows) return;
    QLineEdit* edit = rows[static_cast<size_t>(row)].editLayer;
    edit->setAutoFillBackground(true);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, Qt::white);
    edit->setPalette(p);
    editRow_ = row;
    // The layer is remembered along with the row, because a refresh may put another layer into the
    // row while the name is being typed.
    editLayer_ = rows[static_cast<size_t>(row)].layer;
}

void TframeLeft::editLayerExit(QObject* sender) {
    const int row = RowOf(sender);
    if (row < 0 || row >= kRows) return;
    Row& r = rows[static_cast<size_t>(row)];
    r.editLayer->setAutoFillBackground(false);
    r.editLayer->setPalette(ParentColoured(r.editLayer->palette()));
    // If this is not the row whose edit was last entered, only the colours are restored and no
    // name is written.
    if (row != editRow_) return;
    // Both answers are taken before the state is cleared, since EditTarget reads editLayer_. The
    // typed name goes to the layer that was being edited, even if the row now holds another one,
    // and is dropped if that layer is gone or the engine is busy.
    s_MireloLayer* target = EditTarget();
    const bool refused = EngineBusy();
    editRow_ = -1;
    editLayer_ = nullptr;
    if (target && !refused) target->name = r.editLayer->text().toStdString();
    // The row shows its own layer's name again (a refused edit, or a row that
    // now holds another layer).
    if (r.layer && (r.layer != target || refused)) r.editLayer->setText(QString::fromStdString(r.layer->name));
}

bool TframeLeft::editLayerKeyDown(QObject* /*sender*/, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // Moving the focus to the slider makes the edit lose it, and editLayerExit then stores the
    // name. Enter needs no saving code of its own.
    tbOpacity->setFocus();
    return true;
}

// The menu handlers from here on pass only a command to the host and no layer; the changes and any
// refresh are up to the host.
void TframeLeft::popmnuLayer_RasterClick() { RunCommand(this, Command::layerRaster); }
void TframeLeft::popmnuLayer_TransformSuspendClick() { RunCommand(this, Command::layerTransformSuspend); }
void TframeLeft::popmnuLayer_TransformResetClick() { RunCommand(this, Command::layerTransformReset); }
void TframeLeft::popmnuLayer_LinkNoneClick() { RunCommand(this, Command::layerLinkNone); }
void TframeLeft::popmnuLayer_LinkAllClick() { RunCommand(this, Command::layerLinkAll); }
void TframeLeft::popmnuLayer_CollapseBottomClick() { RunCommand(this, Command::layerCollapseBottom); }
void TframeLeft::popmnuLayer_CollapseVisibleClick() { RunCommand(this, Command::layerCollapseVisible); }
void TframeLeft::popmnuLayer_CollapseAllClick() { RunCommand(this, Command::layerCollapseAll); }
