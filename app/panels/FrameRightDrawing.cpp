// Tool options panel: the drawing section. The brush strip and its hit shapes,
// the brush preview, the four brush sliders, the drawing options and the colour
// picker; a choice sends the brush settings and selects the painting tool.
#include <cstring>

#include <QCheckBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "app/common/ClickLabel.h"
#include "app/common/ColorBytes.h"
#include "app/panels/FiltriOption.h"
#include "app/panels/FrameRight.h"
#include "app/common/MainHost.h"
#include "app/common/ToolIds.h"
#include "controls/Mycolorboxedited.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "imaging/core/CoreTypes.h"

namespace {

// The ten places of the brush strip, by Tag.
struct BrushShapeRow {
    const char* name;
    // Both are pixels in gbDisegna. Neighbouring places overlap by one pixel, so no gap is left
    // for a click to fall through: shapePencil covers 2 to 26 and shapeVentaglio starts at 26.
    int left, width;
    // The number sent to the engine. It can't be turned back into a Tag, because shapePencil and
    // shapeChina both use 0; that is why selectedBrush and brushIndex are kept separately.
    int engineBrush;
};
// A row's index is its Tag, used for the widget, the highlight and the engine brush alike, so the
// rows must stay in Tag order.
constexpr BrushShapeRow kBrushShapeRows[TframeRight::kBrushShapes] = {
    {"shapePencil", 2, 25, 0},     {"shapeVentaglio", 26, 42, 11}, {"shapeGesso", 67, 26, 10},
    {"shapeChina", 92, 28, 0},     {"shapePen", 119, 26, 1},       {"shapeBrushRound", 144, 28, 2},
    {"shapeBrushLine", 171, 34, 7}, {"shapeBrushZig", 204, 34, 9},  {"shapeSpatola", 237, 28, 4},
    {"shapeAero", 264, 41, 3}};

// Where the section's parts sit in gbDisegna.
constexpr int kStripLeft = 2, kStripTop = 12, kStripWidth = 306, kStripHeight = 88;
// One pixel taller than the strip picture; HighlightBrush copies this rectangle too, and the row
// beyond the picture is simply not drawn.
constexpr int kShapeHeight = 89;
constexpr int kPreviewTop = 102, kPreviewHeight = 32;
// Four sliders at 136, 166, 196 and 226, which leaves the last one room down to the options at
// 258. A hidden slider keeps its place.
constexpr int kSliderTop = 136, kSliderPitch = 30;
constexpr int kOptionsTop = 258, kOptionWidth = 39, kOptionHeight = 38;
constexpr int kTabWidth = 140, kTabHeight = 32;
constexpr int kPickerTop = 378;

// The option buttons' pictures: 0 eyedropper, 1 eraser, 2 lines, 3 area, 4 edge,
// 5 locked alpha, 6 alpha painting, 7 cut-out, 8 clone.
QIcon OptionGlyph(int glyph) {
    // The same 28 pixels as the icon size set on the buttons, so the picture is shown unscaled.
    QImage img(28, 28, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    switch (glyph) {
        case 0:
            p.drawLine(5, 23, 17, 11);
            p.setBrush(QColor(40, 40, 40));
            p.drawEllipse(QPointF(20, 8), 4, 4);
            break;
        case 1:
            p.setBrush(QColor(240, 150, 170));
            p.drawPolygon(QPolygonF({QPointF(4, 18), QPointF(14, 6), QPointF(24, 12), QPointF(14, 24)}));
            break;
        case 2:
            p.drawLine(4, 22, 24, 6);
            p.drawEllipse(QPointF(4, 22), 2, 2);
            p.drawEllipse(QPointF(24, 6), 2, 2);
            break;
        case 3:
            p.setBrush(QColor(120, 170, 230));
            p.drawRect(5, 5, 18, 18);
            break;
        case 4:
            p.setPen(QPen(QColor(40, 40, 40), 2, Qt::DashLine));
            p.drawRect(5, 5, 18, 18);
            break;
        case 5:
            p.drawRect(7, 13, 14, 10);
            // Qt counts arc angles in sixteenths of a degree, so this is a half circle: the
            // shackle above the lock's body.
            p.drawArc(9, 5, 10, 14, 0, 180 * 16);
            break;
        case 6:
            // Four by four cells of 4 pixels starting at 6 end at 22, exactly under the 16 pixel
            // frame drawn next.
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    if ((i + j) % 2 == 0) p.fillRect(6 + 4 * i, 6 + 4 * j, 4, 4, QColor(255, 0, 0));
            p.drawRect(6, 6, 16, 16);
            break;
        case 7: {
            QPainterPath path;
            path.addEllipse(5, 5, 18, 18);
            p.setPen(QPen(QColor(40, 40, 40), 1, Qt::DotLine));
            p.drawPath(path);
            p.drawLine(14, 2, 14, 26);
            break;
        }
        default:
            p.drawRect(3, 3, 12, 12);
            p.drawRect(13, 13, 12, 12);
            p.drawLine(9, 9, 19, 19);
            break;
    }
    // The painter has to let go of the image before it is converted to a pixmap.
    p.end();
    return QIcon(QPixmap::fromImage(img));
}

// The marks of the colour tabs: 0 the tab in use, 1 the other.
QImage PickerMark(int which) {
    QImage img(24, 24, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    if (which == 0) {
        p.setBrush(QColor(60, 60, 60));
        p.drawPolygon(QPolygonF({QPointF(6, 9), QPointF(18, 9), QPointF(12, 16)}));
    } else {
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF({QPointF(9, 6), QPointF(9, 18), QPointF(16, 12)}));
    }
    return img;
}

// A colour tab's picture: 0 the hue swatch of the picker, 1 the layer's colours.
QImage TabPicture(int which) {
    QImage img(kTabWidth, kTabHeight, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient ground(0, 0, 0, kTabHeight);
    ground.setColorAt(0, QColor(236, 236, 236));
    ground.setColorAt(1, QColor(196, 196, 196));
    p.fillRect(img.rect(), ground);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(0, 0, kTabWidth - 1, kTabHeight - 1);
    if (which == 0) {
        QLinearGradient hues(8, 0, 96, 0);
        const QColor stops[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::red};
        // Seven stops at 0, 1/6 up to 1; red stands at both ends so that the hue circle closes.
        for (int i = 0; i < 7; ++i) hues.setColorAt(i / 6.0, stops[i]);
        p.fillRect(8, 8, 88, 16, hues);
    } else {
        for (int i = 0; i < 4; ++i) p.fillRect(8 + 22 * i, 8, 20, 16, QColor::fromHsv(60 * i, 160, 220));
    }
    return img;
}

int Pos(const TMyTrackBarMac* slider) { return static_cast<int>(slider->Position()); }

// A button that does not exist counts as not pressed.
bool Down(const QToolButton* b) { return b && b->isChecked(); }

TMyTrackBarMac* MakeSlider(QWidget* parent, const char* name, int top, double max, double position) {
    auto* s = new TMyTrackBarMac(parent);
    s->setObjectName(name);
    s->SetDProperty(TMyTrackBarMac::idMax, max);
    s->SetDProperty(TMyTrackBarMac::idFrequency, 1);
    s->SetBProperty(TMyTrackBarMac::idIsOnlyInteger, true);
    s->SetIProperty(TMyTrackBarMac::idSliderWidth, 10);
    s->SetIProperty(TMyTrackBarMac::idSliderHeight, 12);
    s->SetIProperty(TMyTrackBarMac::idBarHeight, 5);
    s->SetDProperty(TMyTrackBarMac::idPosition, position);
    s->setGeometry(kStripLeft, top, kStripWidth, s->height());
    s->setFocusPolicy(Qt::StrongFocus);
    return s;
}

}  // namespace

// ---- the hit shapes ---------------------------------------------------------------------------

TframeRight::TBrushShape::TBrushShape(TframeRight* frame, QWidget* parent, int t) : QWidget(parent), tag(t), frame_(frame) {
    // Qt then paints no background for the shape, so the strip picture underneath stays visible
    // through it.
    setAttribute(Qt::WA_NoSystemBackground);
    // Moves without a pressed button are delivered as well, and so reach the event filter that
    // BuildDrawingSection installs on the shape.
    setMouseTracking(true);
}

void TframeRight::TBrushShape::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) frame_->shapeBrushMouseUp(this);
}

int TframeRight::EngineBrushOf(int tag) {
    // A Tag out of range gives 0, which is also a real brush, so the result can't be used to tell
    // that the Tag was bad.
    return tag >= 0 && tag < kBrushShapes ? kBrushShapeRows[tag].engineBrush : 0;
}

// ---- construction -------------------------------------------------------------------------------

void TframeRight::BuildDrawingSection() {
    QGroupBox* box = gbDisegna;
    imgTools->setGeometry(kStripLeft, kStripTop, kStripWidth, kStripHeight);
    imgBrush->setGeometry(kStripLeft, kPreviewTop, kStripWidth, kPreviewHeight);
    // The preview needs a picture from the start, since ShowHalftoneBrush takes the pixmap shown
    // here as its input.
    QImage white(imgBrush->size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    imgBrush->setPixmap(QPixmap::fromImage(white));
    // Picture 0 is the strip at rest, picture 1 the same strip highlighted. HighlightBrush copies
    // a rectangle from one to the other at equal coordinates, so both must have the same size and
    // layout.
    toolPictures[0] = toolPictures[1] = QImage(kStripWidth, kStripHeight, QImage::Format_RGB32);
    toolPictures[0].fill(QColor(220, 220, 220));
    toolPictures[1].fill(QColor(250, 250, 250));
    for (int tag = 0; tag < kBrushShapes; ++tag) {
        const BrushShapeRow& row = kBrushShapeRows[tag];
        auto* shape = new TBrushShape(this, box, tag);
        shape->setObjectName(row.name);
        shape->setGeometry(row.left, kStripTop, row.width, kShapeHeight);
        shape->installEventFilter(this);
        // The shape must lie above imgTools, or the label would get the mouse instead.
        shape->raise();
        brushShapes[static_cast<size_t>(tag)] = shape;
    }

    tbBrushSize = MakeSlider(box, "tbBrushSize", kSliderTop, 1024, 50);
    // A brush size of 0 can't be chosen; the other three sliders keep the control's own minimum.
    tbBrushSize->SetDProperty(TMyTrackBarMac::idMin, 1);
    tbBrushOpacity = MakeSlider(box, "tbBrushOpacity", kSliderTop + kSliderPitch, 100, 100);
    tbBrushTollerance = MakeSlider(box, "tbBrushTollerance", kSliderTop + 2 * kSliderPitch, 255, 10);
    tbBrushAlpha = MakeSlider(box, "tbBrushAlpha", kSliderTop + 3 * kSliderPitch, 255, 255);
    tbBrushAlpha->SetCProperty(TMyTrackBarMac::idColorBarStart, 0x0000FF);  // red
    tbBrushAlpha->SetCProperty(TMyTrackBarMac::idColorBarEnd, 0xFFFFFF);
    for (TMyTrackBarMac* s : {tbBrushSize, tbBrushOpacity, tbBrushTollerance, tbBrushAlpha}) {
        // The press notes the position and the release compares it, so settings are sent once per
        // drag and not for each step.
        connect(s, &TMyTrackBarMac::mousePressed, this, [this, s] { tbBrushMouseDown(s); });
        connect(s, &TMyTrackBarMac::mouseReleased, this, [this, s] { tbBrushMouseUp(s); });
        s->installEventFilter(this);
    }
    // Both start hidden to match the unpressed options; UpdateBrushDim shows them when detection
    // or alpha painting is on.
    tbBrushTollerance->hide();
    tbBrushAlpha->hide();

    toolbarOptionBrush = new QWidget(box);
    toolbarOptionBrush->setObjectName("toolbarOptionBrush");
    toolbarOptionBrush->setGeometry(kStripLeft, kOptionsTop, 5 * kOptionWidth, 2 * kOptionHeight);
    struct OptionRow {
        QToolButton** button;
        const char* name;
        bool check;
        void (TframeRight::*click)(QObject*);
    };
    // The order matters twice: a row's index is both its place in the grid and its picture number
    // in OptionGlyph. A row put in the middle shifts the pictures of all those after it.
    const OptionRow options[] = {
        {&toolbutSucchino, "toolbutSucchino", false, &TframeRight::toolbutSucchinoClick},
        {&toolbutEraser, "toolbutEraser", true, &TframeRight::toolbutEraserClick},
        {&toolbutLinee, "toolbutLinee", true, &TframeRight::toolbutLineeClick},
        {&toolbutAreaDetection, "toolbutAreaDetection", true, &TframeRight::toolbutAreaDetectionClick},
        {&toolbutEdgeDetection, "toolbutEdgeDetection", true, &TframeRight::toolbutEdgeDetectionClick},
        {&toolbutLockAlpha, "toolbutLockAlpha", true, &TframeRight::toolbutLockAlphaClick},
        {&toolbutDisegnaAlpha, "toolbutDisegnaAlpha", true, &TframeRight::toolbutDisegnaAlphaClick},
        {&toolbutScontorno, "toolbutScontorno", true, &TframeRight::toolbutScontornoClick},
        {&toolbutDisegnaClone, "toolbutDisegnaClone", true, &TframeRight::toolbutDisegnaCloneClick}};
    int place = 0;
    for (const OptionRow& o : options) {
        auto* b = new QToolButton(toolbarOptionBrush);
        b->setObjectName(o.name);
        b->setCheckable(o.check);
        b->setAutoRaise(true);
        b->setIcon(OptionGlyph(place));
        b->setIconSize(QSize(28, 28));
        // Five buttons in the upper row and four in the lower. Place 7, for example, gives row 1,
        // column 2, which is x 78 and y 38 inside toolbarOptionBrush.
        const int rowIndex = place < 5 ? 0 : 1, column = place < 5 ? place : place - 5;
        b->setGeometry(column * kOptionWidth, rowIndex * kOptionHeight, kOptionWidth, kOptionHeight);
        b->installEventFilter(this);
        // The handler is copied because the options array is gone when this method returns, while
        // the connection lives on.
        const auto click = o.click;
        connect(b, &QToolButton::clicked, this, [this, b, click] { (this->*click)(b); });
        *o.button = b;
        ++place;
    }

    QFont small("Arial");
    small.setPixelSize(11);
    cbCloneFix = new QCheckBox(box);
    cbCloneFix->setObjectName("cbCloneFix");
    cbCloneLayer = new QCheckBox(box);
    cbCloneLayer->setObjectName("cbCloneLayer");
    // The check boxes stand in the free space right of the four lower buttons: those end at x 158,
    // the boxes start at 164, at y 298 and 316.
    int y = kOptionsTop + kOptionHeight + 2;
    for (QCheckBox* c : {cbCloneFix, cbCloneLayer}) {
        c->setFont(small);
        c->setGeometry(kStripLeft + 4 * kOptionWidth + 6, y, 144, 17);
        c->hide();
        y += 18;
    }
    connect(cbCloneFix, &QCheckBox::clicked, this, [this] { cbCloneFixClick(cbCloneFix); });

    imglistPicker[0] = PickerMark(0);
    imglistPicker[1] = PickerMark(1);
    butColorPicker = new TClickLabel(box);
    butColorPicker->setObjectName("butColorPicker");
    butColorPicker->setGeometry(kStripLeft, 344, kTabWidth, kTabHeight);
    butColorLayer = new TClickLabel(box);
    butColorLayer->setObjectName("butColorLayer");
    butColorLayer->setGeometry(kStripLeft + kTabWidth + 2, 340, kTabWidth, kTabHeight);
    butColorLayer->hide();
    for (TClickLabel* tab : {butColorPicker, butColorLayer}) {
        tab->onClick = [this](QObject* sender) { butColorPickerClick(sender); };
        tab->installEventFilter(this);
    }

    // colorpickerMain: selected colour black, set without a change event.
    colorpickerMain = new TMyColorBoxEdited(box);
    colorpickerMain->setObjectName("colorpickerMain");
    colorpickerMain->setGeometry(kStripLeft + 4, kPickerTop, kStripWidth - 8, 210);
    colorpickerMain->SetCProperty(TMyColorBoxEdited::idColorSelect, 0);
    connect(colorpickerMain, &TMyColorBoxEdited::colorChanged, this,
            [this] { colorpickerMainColorChange(colorpickerMain); });
    // Draws both tabs for the first time and shows the picker. It has to come last, because it
    // uses both tabs, their marks and colorpickerMain.
    butColorPickerClick(butColorPicker);
}

// ---- brush settings -----------------------------------------------------------------------------

namespace {

struct BrushDim {
    int size, opacity, tolerance;
    int edge, area, lockAlpha;
    bool detection;
};

// Takes a snapshot of the sliders and buttons; later changes to a button do not reach it. Cut-out
// counts as detection even when neither detection button is down, and it overrides the opacity
// slider: a slider at 40 still gives 100.
BrushDim ReadBrushDim(const TframeRight& f) {
    BrushDim d{Pos(f.tbBrushSize), Pos(f.tbBrushOpacity), Pos(f.tbBrushTollerance),
               Down(f.toolbutEdgeDetection) ? 1 : 0, Down(f.toolbutAreaDetection) ? 1 : 0,
               Down(f.toolbutLockAlpha) ? 1 : 0, false};
    d.detection = d.edge || d.area;
    if (Down(f.toolbutScontorno)) {
        d.detection = true;
        d.opacity = 100;
    }
    return d;
}

}  // namespace

// The host gets addresses, so each value needs a variable that lives through the call; the
// parameters are by value for that reason. The order in the list is the command's own and differs
// from the parameter order: two fixed zeros stand between edge and area, and tolerance comes last.
void TframeRight::SendBrushDim(int brush, int size, int opacity, int edge, int area, int lockAlpha, int tolerance) {
    MainHost* const host = Host();
    if (!host) return;
    int zero1 = 0, zero2 = 0;
    host->SendNine(0x60003, "commandSetBrushDim",
                      {&brush, &size, &opacity, &edge, &zero1, &zero2, &area, &lockAlpha, &tolerance});
}

// Sends for brushIndex, the engine brush chosen last, so a new choice must be stored there before
// this is called.
void TframeRight::UpdateBrushDim() {
    const BrushDim d = ReadBrushDim(*this);
    tbBrushTollerance->setVisible(d.detection);
    tbBrushAlpha->setVisible(Down(toolbutDisegnaAlpha));
    SendBrushDim(brushIndex, d.size, d.opacity, d.edge, d.area, d.lockAlpha, d.tolerance);
}

// Options that change which tool is needed come through here: the settings go out, then the click
// on the current brush is repeated so that the tool, preview and highlight are worked out again.
// With no brush chosen, only the settings are sent.
void TframeRight::SelectBrushShape() {
    UpdateBrushDim();
    if (selectedBrush >= 0 && selectedBrush < kBrushShapes)
        shapeBrushMouseUp(brushShapes[static_cast<size_t>(selectedBrush)]);
}

void TframeRight::HighlightBrush(int tag) {
    // Each call starts from the strip at rest, so the former highlight disappears by itself. A Tag
    // out of range, such as -1, leaves the strip without one. Painting on this copy does not touch
    // toolPictures[0], since QImage detaches on write.
    QImage strip = toolPictures[0];
    if (!strip.isNull() && !toolPictures[1].isNull() && tag >= 0 && tag < kBrushShapes) {
        // From gbDisegna's coordinates to the strip's. For Tag 2 the shape at x 67, y 12 becomes x
        // 65, y 0 with imgTools at 2, 12.
        const QRect area = brushShapes[static_cast<size_t>(tag)]->geometry().translated(-imgTools->pos());
        strip = strip.convertToFormat(QImage::Format_RGB32);
        QPainter p(&strip);
        p.drawImage(area.topLeft(), toolPictures[1], area);
    }
    imgTools->setPixmap(strip.isNull() ? QPixmap() : QPixmap::fromImage(strip));
}

void TframeRight::ShowCheckerBrush(const QColor& colour) {
    QImage picture(imgBrush->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    const double cellWidth = imgBrush->width() * 0.2, cellHeight = imgBrush->height() * 0.5;
    QPainter p(&picture);
    const auto cell = [&](int i, int r, const QColor& c) {
        // Both edges of a cell come from the same formula, so neighbours meet without gap or
        // overlap despite the rounding. At a width of 306 a cell is 61.2 wide: the first runs from
        // 0 to 61, the second from 61 to 122.
        const int x0 = static_cast<int>(i * cellWidth), y0 = static_cast<int>(r * cellHeight);
        const int x1 = static_cast<int>((i + 1) * cellWidth), y1 = static_cast<int>((r + 1) * cellHeight);
        p.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), c);
    };
    for (int i = 0; i < 5; ++i) {
        const int r = i % 2;
        cell(i, r, colour);
        cell(i, 1 - r, Qt::white);
    }
    p.end();
    imgBrush->setPixmap(QPixmap::fromImage(picture));
}

void TframeRight::ShowHalftoneBrush() {
    MainHost* const host = Host();
    if (!host) return;
    // Works on what the preview shows at this moment, so a new checker or colour has to be put
    // there before the call.
    const QImage shown = imgBrush->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    Bitmap32 bitmap(shown.width(), shown.height());
    // Copies bitmap.stride bytes for each row, which requires that a Bitmap32 row is no longer
    // than a row of the 32 bit picture.
    for (int y = 0; y < shown.height(); ++y)
        std::memcpy(bitmap.Row(y), shown.constScanLine(y), static_cast<size_t>(bitmap.stride));
    int width = imgBrush->width() + 8, height = imgBrush->height() + 8;
    host->Send(0x35006, "commandRetiniToBitmap", &bitmap, &width, &height);
    // The result is read back from the same bitmap, at whatever size it has now. If it came back
    // empty, the preview stays as it was.
    if (bitmap.width <= 0 || bitmap.height <= 0) return;
    // This image only refers to the bitmap's pixels, which die with the method; copy() gives the
    // pixmap source pixels of its own.
    const QImage picture(bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.stride, QImage::Format_RGB32);
    imgBrush->setPixmap(QPixmap::fromImage(picture.copy()));
    imgBrush->update();
}

// ---- choosing a brush -----------------------------------------------------------------------------

void TframeRight::shapeBrushMouseUp(QObject* sender) {
    MainHost* const host = Host();
    const auto* shape = dynamic_cast<const TBrushShape*>(sender);
    // Without a document the click has no effect at all: neither the highlight nor the kept choice
    // changes.
    if (!shape || !host || !host->EngineHasDocument()) return;
    const int tag = shape->tag;
    // 1-2: the highlight; the settings of the sliders and options.
    HighlightBrush(tag);
    BrushDim d = ReadBrushDim(*this);
    const bool clone = Down(toolbutDisegnaClone), eraser = Down(toolbutEraser);
    // 3: no alpha painting with the eraser or the clone.
    if (eraser || clone) {
        // setChecked does not emit clicked, the signal the option handlers are connected to, so
        // changing buttons here does not start this method again.
        toolbutDisegnaAlpha->setChecked(false);
        toolbutDisegnaAlpha->setEnabled(false);
    } else {
        toolbutDisegnaAlpha->setEnabled(true);
    }
    cbCloneFix->setVisible(clone);
    cbCloneLayer->setVisible(clone);
    // 4: a halftone screen keeps no alpha of its own.
    const bool halftone = CurrentKind() == 2;
    if (halftone) {
        toolbutLockAlpha->setChecked(false);
        toolbutDisegnaAlpha->setChecked(false);
        // The settings were read before the button was released, so the value has to be cleared
        // here as well.
        d.lockAlpha = 0;
    }
    // 5-7: the engine brush; cut-out paints alpha 0.
    int brush = EngineBrushOf(tag);
    if (Down(toolbutScontorno)) {
        uint8_t zero = 0;
        host->Send(0x60005, "commandSetBrushAlpha", &brush, &zero);
    }
    if (Down(toolbutDisegnaAlpha)) d.opacity = 100;
    SendBrushDim(brush, d.size, d.opacity, d.edge, d.area, d.lockAlpha, d.tolerance);
    // 8: the tool.
    const int lines = Down(toolbutLinee) ? 1 : 0;
    // Read only now, after the eraser, clone and halftone rules above may have released the
    // button.
    const bool alpha = Down(toolbutDisegnaAlpha);
    int tool = 0;
    if (clone) {
        // With both buttons down the eraser wins. Adding lines relies on the line form of a tool
        // having the id directly above the plain one, here and below.
        tool = (eraser ? ToolEraser : ToolClone) + lines;
    } else {
        // With no filter brush surface the picker's colour becomes the brush again. This must come
        // before brushFromImage is tested, because the call ends with SetBrushFromImage(0) and a
        // new colour.
        if (!g_Engine || !g_Engine->GetFilterBrushSurface()) colorpickerMainColorChange(nullptr);
        if (brushFromImage == 0) {
            if (!eraser) {
                tool = (alpha ? ToolAlphaBrush : ToolBrush) + lines;
            } else if (halftone) {
                // On a halftone screen the eraser is the ordinary brush painting black, and the
                // lines option is not applied to it.
                SetBrushColor(static_cast<int>(0xFF000000u));  // opaque black
                tool = ToolBrush;
            } else {
                tool = ToolEraser + lines;
            }
        } else if (eraser) {
            tool = ToolEraser + lines;
        } else if (alpha) {
            tool = ToolAlphaBrush;
        } else {
            tool = ToolImageBrush + lines;
        }
        // Cut-out replaces whatever was chosen above, but not the clone tools, which are outside
        // this branch.
        if (Down(toolbutScontorno)) tool = ToolAlphaBrush;
    }
    host->SetTool(static_cast<int16_t>(tool));
    // A switch from the image brush back to a colour sets tool 0 on the way and
    // takes the highlight away: put it back.
    HighlightBrush(tag);
    // 9: the preview.
    if (tool == ToolEraser || tool == ToolEraserLines) ShowCheckerBrush(QColor(0, 128, 0));
    else if (tool == ToolAlphaBrush || tool == ToolAlphaBrushLines) ShowCheckerBrush(QColor(255, 0, 0));
    else if ((tool == ToolImageBrush || tool == ToolImageBrushLines) && host->FilterPalette())
        host->SetBrushImage(host->FilterPalette()->PreviewImage());
    // Comes after the checker pictures because it screens whatever preview they left.
    if (halftone) ShowHalftoneBrush();
    // 10: the choice is kept.
    selectedBrush = tag;
    // Must be stored before UpdateBrushDim, which sends the settings for brushIndex and would
    // otherwise address the former brush.
    brushIndex = brush;
    UpdateBrushDim();
}

// ---- sliders ----------------------------------------------------------------------------------------

void TframeRight::tbBrushMouseDown(QObject* sender) {
    if (auto* s = qobject_cast<TMyTrackBarMac*>(sender)) s->setProperty("Tag", Pos(s));
}

void TframeRight::tbBrushMouseUp(QObject* sender) {
    MainHost* const host = Host();
    auto* s = qobject_cast<TMyTrackBarMac*>(sender);
    if (!s) return;
    const QVariant kept = s->property("Tag");
    // A press and release at the same position sends nothing; without a noted press the settings
    // are sent to be sure.
    if (!kept.isValid() || kept.toInt() != Pos(s)) UpdateBrushDim();
    // The brush settings carry no alpha, so this slider has its own command. Its range ends at
    // 255, which fits the byte.
    if (s == tbBrushAlpha && host) {
        int brush = brushIndex;
        uint8_t alpha = static_cast<uint8_t>(Pos(s));
        host->Send(0x60005, "commandSetBrushAlpha", &brush, &alpha);
    }
}

// ---- options --------------------------------------------------------------------------------------

void TframeRight::toolbutSucchinoClick(QObject*) {
    if (MainHost* host = Host()) host->SetTool(ToolColorPicker);
}

void TframeRight::toolbutEraserClick(QObject*) { SelectBrushShape(); }

void TframeRight::toolbutLineeClick(QObject*) { SelectBrushShape(); }

void TframeRight::toolbutAreaDetectionClick(QObject*) {
    tbBrushTollerance->setVisible(Down(toolbutAreaDetection));
    // Area and edge exclude each other, though both may be off. The other button is released
    // before UpdateBrushDim reads the two.
    toolbutEdgeDetection->setChecked(false);
    UpdateBrushDim();
}

void TframeRight::toolbutEdgeDetectionClick(QObject*) {
    tbBrushTollerance->setVisible(Down(toolbutEdgeDetection));
    toolbutAreaDetection->setChecked(false);
    UpdateBrushDim();
}

void TframeRight::toolbutLockAlphaClick(QObject*) {
    MainHost* const host = Host();
    toolbutDisegnaAlpha->setChecked(false);
    // The alpha brush is being left, so the picker's colour is made the brush colour again.
    if (host && host->GetTool() == ToolAlphaBrush) colorpickerMainColorChange(nullptr);
    UpdateBrushDim();
}

void TframeRight::toolbutDisegnaAlphaClick(QObject*) {
    // Locked alpha and alpha painting exclude each other; the lock is released first because
    // SelectBrushShape reads both buttons.
    toolbutLockAlpha->setChecked(false);
    SelectBrushShape();
    // Asked again afterwards, because choosing the brush may have released the button, for
    // instance with the eraser on.
    tbBrushAlpha->setVisible(Down(toolbutDisegnaAlpha));
}

void TframeRight::toolbutScontornoClick(QObject*) {
    // Cut-out works with a detection, so edge detection is switched on when neither is; a choice
    // already made is kept.
    if (!Down(toolbutAreaDetection) && !Down(toolbutEdgeDetection)) toolbutEdgeDetection->setChecked(true);
    SelectBrushShape();
}

void TframeRight::toolbutDisegnaCloneClick(QObject*) {
    toolbutDisegnaAlpha->setChecked(false);
    SelectBrushShape();
}

void TframeRight::cbCloneFixClick(QObject*) {
    if (MainHost* host = Host()) host->ResetCloneFixedStart();
}

// ---- colour ---------------------------------------------------------------------------------------

void TframeRight::colorpickerMainColorChange(QObject* /*sender*/) {
    const std::array<uint8_t, 4> b = ColorToRGBA(static_cast<int32_t>(colorpickerMain->ColorSelect()));
    // Packs the four bytes with the first one lowest: 0x11, 0x22, 0x33, 0x44 become 0x44332211.
    const uint32_t colour = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    // The image brush is given up before the colour is set. The sender is not used, which lets
    // other methods call this with nullptr to reapply the picker's colour.
    SetBrushFromImage(0);
    SetBrushColor(static_cast<int>(colour));
    if (CurrentKind() == 2) ShowHalftoneBrush();
}

void TframeRight::butColorPickerClick(QObject* sender) {
    // Any sender other than the layer tab, even null, selects the picker.
    const bool picker = sender != butColorLayer;  // Tag 0
    const auto draw = [](TClickLabel* tab, int which, const QImage& mark) {
        QImage picture = TabPicture(which);
        QPainter p(&picture);
        p.drawImage(tab->width() - 24, 0, mark);
        p.end();
        tab->setPixmap(QPixmap::fromImage(picture));
    };
    draw(butColorPicker, 0, imglistPicker[picker ? 0 : 1]);
    draw(butColorLayer, 1, imglistPicker[picker ? 1 : 0]);
    // The tab in use sits 4 pixels lower: at 344 with a height of 32 it ends at 376, just above
    // the picker at 378.
    butColorPicker->move(butColorPicker->x(), picker ? 344 : 340);
    butColorLayer->move(butColorLayer->x(), picker ? 340 : 344);
    colorpickerMain->setVisible(picker);
}
