// Tool options panel: the balloon section. A picture chooses the outline's
// base, the variant buttons its variant; every control sends the section to
// the current balloon (the engine makes a balloon layer when the current one
// is of another kind) and draws it; a balloon made current is read back.
#include <cmath>

#include <QButtonGroup>
#include <QGroupBox>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "app/common/ClickLabel.h"
#include "app/common/Dialogs.h"
#include "app/panels/FrameRight.h"
#include "app/common/MainHost.h"
#include "app/common/ToolIds.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"

namespace {

// The pictures' bases: four shown, the thought balloon hidden, three inert.
constexpr int kPictureTags[TframeRight::kBalloonPictures] = {0, 10, 20, 30, 50, 0, 0, 0};
// Side of the square pictures in pixels. BalloonPicture draws at fixed coordinates fitted to 70,
// so changing this value alone enlarges the white area but not the outline.
constexpr int kPictureSize = 70;

// A balloon outline with its tail, by base: box, rounded, even rounded, burst, thought.
QPixmap BalloonPicture(int base) {
    QPixmap pm(kPictureSize, kPictureSize);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 2));
    p.setBrush(Qt::white);
    const QRectF body(8, 8, 54, 38);
    QPainterPath path;
    switch (base) {
        case 0: path.addRect(body); break;
        case 10: path.addRoundedRect(body, 10, 10); break;
        case 20: path.addEllipse(body); break;
        // Sixteen corners, one each 22.5 degrees around the centre (35, 27), alternate between the
        // full radius and 0.62 of it, which makes eight spikes. Corner 0 lies at (65, 27), corner
        // 1 is pulled inwards. Only the first starts the path; the others extend it.
        case 30: {
            const QPointF c = body.center();
            for (int i = 0; i < 16; ++i) {
                const double a = i * 3.14159265358979 / 8;
                const double r = i % 2 ? 0.62 : 1.0;
                const QPointF q(c.x() + std::cos(a) * r * 30, c.y() + std::sin(a) * r * 22);
                if (i == 0) path.moveTo(q);
                else path.lineTo(q);
            }
            path.closeSubpath();
            break;
        }
        // Six overlapping ovals in three columns (x 20, 35, 50) and two rows (y 20, 34).
        // simplified() turns them into one path without crossing edges before it is stroked.
        default:
            for (int i = 0; i < 6; ++i)
                path.addEllipse(QPointF(20 + 15 * (i % 3), 20 + 14 * (i / 3)), 12, 10);
            path = path.simplified();
            break;
    }
    p.drawPath(path);
    if (base == 50) {
        p.drawEllipse(QPointF(20, 54), 4, 4);
        p.drawEllipse(QPointF(14, 63), 2.5, 2.5);
    } else if (base != 30) {
        // The tail's base lies two pixels inside the body, at y 44, so its white filling hides the
        // body's edge there. The white line drawn afterwards covers the tail's own base line and
        // leaves the tail open towards the body.
        const QPolygonF tail({QPointF(22, body.bottom() - 2), QPointF(14, 64), QPointF(34, body.bottom() - 2)});
        p.drawPolygon(tail);
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(QPointF(24, body.bottom() - 2), QPointF(32, body.bottom() - 2));
    }
    p.end();
    return pm;
}

// The toolbar pictures: the three variants, mirror, flip, frame and points.
QIcon BalloonGlyph(int glyph) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    // The number is the button's index in the row table of BuildBalloonSection, so reordering that
    // table also changes which picture a button gets.
    switch (glyph) {
        case 0:
        case 1:
        case 2: {
            p.drawEllipse(QRectF(3, 3, 18, 13));
            // The tail's position tells the variants apart: x is 6, 12 or 18 for a tail on the
            // left, in the middle or on the right.
            const double x = glyph == 0 ? 6 : glyph == 1 ? 12 : 18;
            p.drawLine(QPointF(x, 16), QPointF(x, 22));
            break;
        }
        case 3:
            p.drawLine(12, 2, 12, 22);
            p.drawPolygon(QPolygonF({QPointF(9, 6), QPointF(2, 12), QPointF(9, 18)}));
            p.drawPolygon(QPolygonF({QPointF(15, 6), QPointF(22, 12), QPointF(15, 18)}));
            break;
        case 4:
            p.drawLine(2, 12, 22, 12);
            p.drawPolygon(QPolygonF({QPointF(6, 9), QPointF(12, 2), QPointF(18, 9)}));
            p.drawPolygon(QPolygonF({QPointF(6, 15), QPointF(12, 22), QPointF(18, 15)}));
            break;
        case 5:
            p.setPen(QPen(QColor(40, 40, 40), 1, Qt::DashLine));
            p.drawRect(3, 3, 18, 18);
            break;
        default:
            p.setBrush(QColor(40, 40, 40));
            for (const QPointF& q : {QPointF(5, 6), QPointF(18, 5), QPointF(19, 18), QPointF(6, 19)})
                p.drawEllipse(q, 2.5, 2.5);
            break;
    }
    p.end();
    return QIcon(pm);
}

// Carries a colour to and from the engine's style commands as four bytes: blue, green, red, 255.
// For example 0xFF102030 becomes 0x30, 0x20, 0x10, 0xFF. The commands get the address of b, so a
// reading command can write into it and Value() packs the result again, with alpha set to opaque
// whatever the fourth byte holds.
struct ColourBytes {
    uint8_t b[4];
    explicit ColourBytes(uint32_t colour)
        : b{static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16), 255} {}
    uint32_t Value() const {
        return 0xFF000000u | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[1]) << 8 | b[0];
    }
};

// Rounds to the nearest whole number, because the style commands take size and opacity as the
// address of an int.
int Position(const TMyTrackBarMac* slider) { return static_cast<int>(std::lround(slider->Position())); }

// Packs a dialog colour as opaque with red in bits 16 to 23, the layout that SetShapeColor stores
// and ColourBytes takes apart.
uint32_t FourByte(TColor c) {
    return 0xFF000000u | static_cast<uint32_t>(TColorRed(c)) << 16 | static_cast<uint32_t>(TColorGreen(c)) << 8 |
           TColorBlue(c);
}

}  // namespace

// Creates the section's controls inside gbBalloon and wires them. Handlers are connected so that
// setting the starting values sends nothing to the engine; ApplyBalloon reads several controls at
// once and needs all of them to exist.
void TframeRight::BuildBalloonSection() {
    gbBalloon->setObjectName("gbBalloon");
    for (int i = 0; i < kBalloonPictures; ++i) {
        auto* img = new TClickLabel(gbBalloon);
        img->setObjectName(QString("imgBalloons%1").arg(i + 1));
        img->setProperty("Tag", kPictureTags[i]);
        img->setFrameStyle(QFrame::Box | QFrame::Plain);
        img->setGeometry(6 + (i % 4) * 76, 16 + (i / 4) * 76, kPictureSize, kPictureSize);
        // Labels 0 to 4 get a picture and a click handler. The second row, from label 4 on, starts
        // at y 92 and would lie across the tool bar at y 96, which is why it is hidden.
        if (i < 5) {
            img->setPixmap(BalloonPicture(kPictureTags[i]));
            img->onClick = [this](QObject* sender) { imgBalloonsClick(sender); };
        }
        if (i >= 4) img->hide();
        imgBalloons[static_cast<size_t>(i)] = img;
    }

    toolbarBalloons = new QWidget(gbBalloon);
    toolbarBalloons->setObjectName("toolbarBalloons");
    toolbarBalloons->setGeometry(6, 96, 7 * 32, 30);
    balloonTypeGroup = new QButtonGroup(this);
    balloonTypeGroup->setExclusive(true);
    struct ButtonRow {
        QToolButton** button;
        const char* name;
        void (TframeRight::*handler)(QObject*);
    };
    const ButtonRow rows[7] = {
        {&toolbutType1, "toolbutType1", &TframeRight::toolbutTypeClick},
        {&toolbutType2, "toolbutType2", &TframeRight::toolbutTypeClick},
        {&toolbutType3, "toolbutType3", &TframeRight::toolbutTypeClick},
        {&toolbutTypeMirror, "toolbutTypeMirror", &TframeRight::toolbutTypeMirrorClick},
        {&toolbutTypeFlip, "toolbutTypeFlip", &TframeRight::toolbutTypeFlipClick},
        {&toolbutShapeModify, "toolbutShapeModify", &TframeRight::toolbutShapeModifyClick},
        {&toolbutPointModify, "toolbutPointModify", &TframeRight::toolbutPointModifyClick}};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QToolButton(toolbarBalloons);
        b->setObjectName(rows[i].name);
        b->setGeometry(i * 32, 0, 30, 30);
        b->setAutoRaise(true);
        b->setIcon(BalloonGlyph(i));
        b->setIconSize(QSize(24, 24));
        // The three variants, mirror and flip hold a state that ApplyBalloon reads back. The last
        // two buttons just switch the tool and have nothing to hold.
        b->setCheckable(i < 5);
        b->installEventFilter(this);
        // Mirror and flip stay out of the exclusive group, so they can be combined with each other
        // and with any variant.
        if (i < 3) balloonTypeGroup->addButton(b);
        // The handler is copied out of the table because the lambda outlives it: rows is local to
        // this method, while clicks come later.
        const auto handler = rows[i].handler;
        connect(b, &QToolButton::clicked, this, [this, b, handler] { (this->*handler)(b); });
        *rows[i].button = b;
    }
    // One variant has to be checked from the start. setChecked does not emit clicked, so
    // toolbutTypeClick does not run here.
    toolbutType1->setChecked(true);

    auto shape = [this](const char* name, int x, uint32_t colour) {
        auto* s = new TClickLabel(gbBalloon);
        s->setObjectName(name);
        s->setGeometry(x, 134, 48, 48);
        s->setFrameStyle(QFrame::Box | QFrame::Plain);
        SetShapeColor(s, colour);
        s->onClick = [this](QObject* sender) { shapeBalloonMouseUp(sender); };
        return s;
    };
    shapeBalloonEdge = shape("shapeBalloonEdge", 6, 0xFF000000u);
    shapeBalloonBack = shape("shapeBalloonBack", 58, 0xFFFFFFFFu);

    auto slider = [this](const char* name, int y, int min, int max, int position) {
        auto* t = new TMyTrackBarMac(gbBalloon);
        t->setObjectName(name);
        t->setGeometry(6, y, 304, 40);
        t->SetDProperty(TMyTrackBarMac::idMin, min);
        t->SetDProperty(TMyTrackBarMac::idMax, max);
        t->SetDProperty(TMyTrackBarMac::idFrequency, 1);
        t->SetDProperty(TMyTrackBarMac::idPosition, position);
        return t;
    };
    tbBalloonsDim = slider("tbBalloonsDim", 190, 1, 10, 1);
    tbBalloonsOpacity = slider("tbBalloonsOpacity", 236, 0, 100, 50);
    // Connected after both sliders have their range and position, since the handlers lead to
    // ApplyBalloon, which reads both.
    connect(tbBalloonsDim, &TMyTrackBarMac::changed, this, [this] { tbBalloonsDimChange(tbBalloonsDim); });
    connect(tbBalloonsOpacity, &TMyTrackBarMac::changed, this,
            [this] { tbBalloonsOpacityChange(tbBalloonsOpacity); });
}

// The units digit of a balloon type: 0, 1 or 2. The exclusive group keeps at most one button
// checked, so the two terms never add up to 3. With neither the second nor the third checked the
// answer is 0.
int TframeRight::BalloonVariant() const {
    return (toolbutType2->isChecked() ? 1 : 0) + (toolbutType3->isChecked() ? 2 : 0);
}

// Type is base plus variant: the picture with Tag 10 and the third variant button give 12. The
// type is sent first, then the tool changes, and ApplyBalloon adds the transform and style and
// draws.
void TframeRight::imgBalloonsClick(QObject* sender) {
    MainHost* const host = Host();
    if (!host || !sender) return;
    int type = sender->property("Tag").toInt() + BalloonVariant();
    host->SendCommand(0x1905, "commandBalloon_SetType", &type);
    host->SetTool(ToolBalloonFrame);
    ApplyBalloon();
}

void TframeRight::toolbutTypeClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    // The variant of the current balloon's family (0 without a balloon); the
    // last family has one variant only.
    int base = 0;
    if (g_Engine && g_Engine->HasDocument()) {
        const auto* current = static_cast<const int*>(host->SendCommand(0x1906, "commandBalloon_GetType"));
        // Integer division drops the variant digit: type 21 gives base 20, and with the third
        // button checked 22 is sent. A null or negative answer leaves base at 0.
        if (current && *current >= 0) base = *current / 10 * 10;
    }
    int type = base == 50 ? 50 : base + BalloonVariant();
    host->SendCommand(0x1905, "commandBalloon_SetType", &type);
    ApplyBalloon();
}

// A checkable button has already changed its state when clicked arrives, so these handlers need no
// argument: ApplyBalloon reads the new state from the controls.
void TframeRight::toolbutTypeMirrorClick(QObject* /*sender*/) { ApplyBalloon(); }
void TframeRight::toolbutTypeFlipClick(QObject* /*sender*/) { ApplyBalloon(); }
void TframeRight::tbBalloonsDimChange(QObject* /*sender*/) { ApplyBalloon(); }
void TframeRight::tbBalloonsOpacityChange(QObject* /*sender*/) { ApplyBalloon(); }

// This handler and the next one change the tool and repaint. They send no type or style, so the
// current balloon keeps its settings.
void TframeRight::toolbutShapeModifyClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    host->SetTool(ToolBalloonFrame);
    host->PaintView();
}

void TframeRight::toolbutPointModifyClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    host->SetTool(ToolBalloonPoints);
    host->PaintView();
}

void TframeRight::shapeBalloonMouseUp(QObject* sender) {
    auto* shape = qobject_cast<QWidget*>(sender);
    // A sender that is neither swatch, or no widget at all, ends the call before a colour is read.
    if (shape != shapeBalloonEdge && shape != shapeBalloonBack) return;
    const uint32_t now = ShapeColor(shape);
    const TColor initial = MakeTColor(static_cast<uint8_t>(now >> 16), static_cast<uint8_t>(now >> 8),
                                      static_cast<uint8_t>(now));
    if (const std::optional<TColor> chosen = Dialogs().Colour(this, initial)) SetShapeColor(shape, FourByte(*chosen));
    ApplyBalloon();  // the style goes out even when the dialog was cancelled
}

// Reads the controls afresh on each call, so there is no second copy of the settings to keep in
// step. Transform and style go out before the draw command, because the drawing has to show both;
// the view and the layers panel are refreshed last.
void TframeRight::ApplyBalloon() {
    MainHost* const host = Host();
    if (!host) return;
    int mirror = toolbutTypeMirror->isChecked() ? 1 : 0, flip = toolbutTypeFlip->isChecked() ? 1 : 0;
    alignas(double) int pair[2] = {0, 0};  // the engine reads the pair as one real
    host->SendCommand(0x190B, "commandBalloon_Transform", &mirror, &flip, pair);
    int size = Position(tbBalloonsDim), opacity = Position(tbBalloonsOpacity);
    ColourBytes edge(ShapeColor(shapeBalloonEdge)), back(ShapeColor(shapeBalloonBack));
    // Size is 1 to 10 and opacity 0 to 100, the ranges of the two sliders. The values are passed
    // by address and live on this stack frame for the duration of the call.
    host->SendCommand(0x1907, "commandBalloon_SetStyle", &size, edge.b, back.b, &opacity);
    host->SendCommand(0x190D, "commandBalloon_Draw");
    host->PaintView();
    host->RefreshLayersPanel(0, 0, 1, 1);
}

// The way back from ApplyBalloon: asks the engine for type, style and transform, then sets the
// controls. The locals are loaded from the controls first and the controls are written after the
// type check, so a layer without a balloon leaves the panel as it was.
void TframeRight::ReadBalloonLayer() {
    MainHost* const host = Host();
    // Without a document the engine answers every command with its busy cell.
    if (!host || !g_Engine || !g_Engine->HasDocument()) return;
    const auto* type = static_cast<const int*>(host->SendCommand(0x1906, "commandBalloon_GetType"));
    // What the engine does not fill keeps the controls' values.
    int size = Position(tbBalloonsDim), opacity = Position(tbBalloonsOpacity);
    ColourBytes edge(ShapeColor(shapeBalloonEdge)), back(ShapeColor(shapeBalloonBack));
    host->SendCommand(0x1908, "commandBalloon_GetStyle", &size, edge.b, back.b, &opacity);
    int mirror = toolbutTypeMirror->isChecked() ? 1 : 0, flip = toolbutTypeFlip->isChecked() ? 1 : 0;
    alignas(double) int pair[2] = {0, 0};
    host->SendCommand(0x190C, "commandBalloon_GetTransform", &mirror, &flip, pair);
    // -1: the current layer holds no balloon, so there is nothing to show.
    if (!type || *type < 0) return;
    // The units digit picks the button: type 32 gives 2, the third. A digit above 2 would also
    // select the third.
    const int variant = *type % 10;
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
    // three are cleared and the right one is set.
    balloonTypeGroup->setExclusive(false);
    for (QToolButton* b : {toolbutType1, toolbutType2, toolbutType3}) b->setChecked(false);
    (variant == 0 ? toolbutType1 : variant == 1 ? toolbutType2 : toolbutType3)->setChecked(true);
    balloonTypeGroup->setExclusive(true);
    // setChecked emits no clicked signal, so showing the values that were read does not send them
    // back through ApplyBalloon.
    toolbutTypeMirror->setChecked(mirror != 0);
    toolbutTypeFlip->setChecked(flip != 0);
    tbBalloonsDim->SetDProperty(TMyTrackBarMac::idPosition, size);
    tbBalloonsOpacity->SetDProperty(TMyTrackBarMac::idPosition, opacity);
    SetShapeColor(shapeBalloonEdge, edge.Value());
    SetShapeColor(shapeBalloonBack, back.Value());
}
