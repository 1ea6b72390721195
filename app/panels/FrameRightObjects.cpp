// Tool options panel: the gradient, shape, sheet-utility, guide and page-split
// sections. Each control sends its engine command for the current layer (the
// engine makes a layer of the right kind when needed), then picks the canvas
// tool that edits the object and repaints.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "app/common/ClickLabel.h"
#include "app/common/ColorBytes.h"
#include "app/common/Dialogs.h"
#include "app/panels/FrameRight.h"
#include "app/common/MainHost.h"
#include "app/panels/SectionParts.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/Shape.h"
#include "layers/generated/ShapeCatalogue.h"
#include "services/Language.h"
#include "surface/Surface.h"

// Builds the controls of five tool panel sections and turns clicks and slider moves into engine
// commands. BuildObjectSections stamps buttons and shape cells with a Tag, and shared handlers
// read it back through SectionTag to choose a code, tool or shape. Handlers that send commands
// stop early when Host() is null and pass arguments as pointers to local variables. Settings live
// in the widgets themselves and in the two shape colours, so a handler rereads them instead of
// trusting its sender. BuildObjectSections must run first, because the handlers use the widgets it
// creates.
const std::array<int, 40> TframeRight::kShapeNumbers = {0,  1,  2,  5,  6,  10, 11, 15, 20, 21, 22, 23, 30, 31,
                                                        32, 33, 40, 41, 42, 43, 50, 51, 52, 53, 60, 61, 62, 63,
                                                        64, 70, 71, 72, 73, 80, 81, 82, 90, 91, 100, 110};

namespace {

// Golden-proportion codes by button Tag; the two spirals have none.
constexpr int kGoldenCodes[8] = {0x1600, 0x1601, 0x1602, 0x1603, 0x1604, 0x1605, 0, 0};
// Gradient type codes by button Tag.
constexpr uint8_t kGradientTypes[5] = {1, 3, 4, 5, 6};

using Painter = std::function<void(QPainter&)>;

// Runs the given painter on a transparent 32 x 32 canvas, so glyph coordinates in the lambdas
// below are plain pixels from 0 to 32.
QIcon Glyph(const Painter& paint) {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Default pen for every glyph; a painter that needs another colour or thickness, such as the
    // red crosses, replaces it itself.
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    paint(p);
    // The painter has to let go of the image before it is converted to a pixmap.
    p.end();
    return QIcon(QPixmap::fromImage(img));
}

// The index does three jobs: it is the Tag the click handlers read, the button's id in its group,
// and its slot on the bar at 39 pixels a step. Index 2, for example, lands at x = 78. Moving a
// button later leaves its Tag alone, so its meaning does not change.
QToolButton* Button(QWidget* bar, const char* name, int index, bool checkable, QButtonGroup* group,
                    const Painter& paint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setProperty("Tag", index);
    b->setAutoRaise(true);
    b->setCheckable(checkable);
    b->setIcon(Glyph(paint));
    b->setIconSize(QSize(32, 32));
    b->setGeometry(index * 39, 0, 39, 38);
    // A QButtonGroup is exclusive by default, so checkable buttons added here act like radio
    // buttons. Plain push buttons pass a null group.
    if (group) group->addButton(b, index);
    return b;
}

// The 16 spare pixels leave room for two 8-pixel separators. The vanishing point bar uses them
// all: 6 * 39 + 16 = 250, and its last button starts at 211 and ends at 250.
QWidget* Bar(QWidget* parent, const char* name, int x, int y, int buttons) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(name);
    bar->setGeometry(x, y, buttons * 39 + 16, 38);
    return bar;
}

// Gives the sliders of these sections one size and left edge, so callers choose only the range,
// the starting position and the height on the page.
TMyTrackBarMac* Slider(QWidget* parent, const char* name, int min, int max, int position, int y) {
    return MakeSectionSlider(parent, name, QRect(8, y, 300, 36), min, max, 1, position, true);
}

// A picture button: the picture with its caption label over it.
void PictureButton(QWidget* parent, TClickLabel** button, TClickLabel** label, const char* buttonName,
                   const char* labelName, int x, int y) {
    *button = new TClickLabel(parent);
    (*button)->setObjectName(buttonName);
    (*button)->setGeometry(x, y, 170, 32);
    (*button)->setPixmap(SectionButtonPicture(170, 32));
    *label = new TClickLabel(parent);
    (*label)->setObjectName(labelName);
    (*label)->setGeometry(x, y + 8, 170, 16);
    (*label)->setAlignment(Qt::AlignCenter);
}

// The shape's picture: the engine's own outline drawn on a 40 x 40 cell.
QImage ShapePicture(int type) {
    // Side of one cell in the shape grid; the grid in BuildObjectSections uses the same 40-pixel
    // step.
    constexpr int kSide = 40;
    QImage img(kSide, kSide, QImage::Format_RGB32);
    img.fill(QColor(0xF0, 0xF0, 0xF0));
    std::unique_ptr<s_MireloForme> shape = NewShapeRecord(kSide, kSide);
    // Without a record, or for a number that is not a shape type, the cell stays a plain grey
    // square, so the grid keeps its layout.
    if (!shape || !IsShapeType(type)) return img;
    BuildShapeOutline(*shape, type);
    // Leaves a 4-pixel margin: the corners are 4 and 36, and the last two values are the width and
    // height, 40 - 8 = 32.
    SetShapeRect(*shape, s_Rect6{4, 4, kSide - 4, kSide - 4, kSide - 8, kSide - 8});
    SetShapeStyle(*shape, 1, 0xFF202020u, 0xFFC8D8F0u, 100);
    CSurface surface(4);
    CSurfaceData data(kSide, kSide, 4);
    // AssignData takes the address of a pointer, so the local pixel block needs a pointer variable
    // of its own.
    CSurfaceData* slot = &data;
    if (!surface.AssignData(&slot)) return img;
    DrawShapeRecord(*shape, surface);
    // The result is read back from the surface after drawing, and a null block again falls back to
    // the grey cell.
    const CSurfaceData* drawn = surface.GetData();
    if (!drawn) return img;
    for (int y = 0; y < kSide; ++y) {
        // Format_RGB32 stores one 32-bit QRgb per pixel, which is what makes this cast valid.
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            // Channel order here is blue, green, red, alpha, so index 2 is red and index 0 is
            // blue. Swapping them would exchange red and blue in the picture.
            const uint8_t* px = drawn->PixelPtr(x, y);
            const int a = px[3];
            const QColor back(out[x]);
            // Blends the shape over the grey cell by its alpha. With alpha 128, a channel of 32
            // over 240 gives (32 * 128 + 240 * 127) / 255 = 135; alpha 0 keeps the 240 and alpha
            // 255 takes the 32.
            out[x] = qRgb((px[2] * a + back.red() * (255 - a)) / 255, (px[1] * a + back.green() * (255 - a)) / 255,
                          (px[0] * a + back.blue() * (255 - a)) / 255);
        }
    }
    return img;
}

// The colour keeps red in its lowest byte, then green, then blue, so 0x0000FF is pure red. This is
// the reverse of QRgb, which is why the channels are picked out one by one.
QPixmap Swatch(uint32_t colour) {
    QImage img(36, 20, QImage::Format_RGB32);
    img.fill(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    QPainter p(&img);
    p.setPen(QColor(60, 60, 60));
    // With a one-pixel pen drawRect covers one pixel more than its width and height, so 35 and 19
    // frame the full 36 x 20 image.
    p.drawRect(0, 0, 35, 19);
    return QPixmap::fromImage(img);
}

}  // namespace

// ---- construction -----------------------------------------------------------------------------

void TframeRight::BuildObjectSections() {
    // Gradient.
    PictureButton(gbGradient, &butGradientMake, &lblGradientMake, "butGradientMake", "lblGradientMake", 70, 16);
    // The caption lies on top of the picture and receives clicks made on it, so both need the same
    // handler.
    butGradientMake->onClick = lblGradientMake->onClick = [this](QObject* s) { butGradientMakeClick(s); };
    imgGradient = new TClickLabel(gbGradient);
    imgGradient->setObjectName("imgGradient");
    imgGradient->setGeometry(8, 56, 300, 24);
    imgGradient->onClick = [this](QObject* s) { imgGradientClick(s); };
    stGradientHelp = new QLabel(gbGradient);
    stGradientHelp->setObjectName("stGradientHelp");
    stGradientHelp->setGeometry(8, 86, 300, 60);
    stGradientHelp->setWordWrap(true);
    toolbarGradient = Bar(gbGradient, "toolbarGradient", 8, 150, 5);
    // Parented to the bar, so the group is destroyed along with the buttons it manages.
    auto* types = new QButtonGroup(toolbarGradient);
    // The order must match kTypeNames, typeButtons and kGradientTypes, since one index runs
    // through all four.
    const Painter typeGlyphs[5] = {
        [](QPainter& p) {
            QLinearGradient g(4, 0, 28, 0);
            g.setColorAt(0, Qt::black), g.setColorAt(1, Qt::white);
            p.setBrush(g), p.drawRect(4, 6, 24, 20);
        },
        [](QPainter& p) {
            QRadialGradient g(16, 16, 12);
            g.setColorAt(0, Qt::black), g.setColorAt(1, Qt::white);
            p.setBrush(g), p.drawEllipse(4, 4, 24, 24);
        },
        [](QPainter& p) {
            QConicalGradient g(16, 16, 45);
            g.setColorAt(0, Qt::black), g.setColorAt(1, Qt::white);
            p.setBrush(g), p.drawRect(4, 4, 24, 24);
        },
        [](QPainter& p) {
            QLinearGradient g(4, 0, 28, 0);
            g.setColorAt(0, Qt::white), g.setColorAt(0.5, Qt::black), g.setColorAt(1, Qt::white);
            p.setBrush(g), p.drawRect(4, 6, 24, 20);
        },
        [](QPainter& p) {
            QRadialGradient g(16, 16, 14);
            g.setColorAt(0, Qt::black), g.setColorAt(1, Qt::white);
            p.setBrush(g);
            p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(29, 16), QPointF(16, 29), QPointF(3, 16)}));
        }};
    // Addresses of the members rather than their values, so the loop can store each new button in
    // its own field.
    QToolButton** typeButtons[5] = {&toolbutGradientLinear, &toolbutGradientCircle, &toolbutGradientSquare,
                                    &toolbutGradientCilinder, &toolbutGradientDiamond};
    static constexpr const char* kTypeNames[5] = {"toolbutGradientLinear", "toolbutGradientCircle",
                                                  "toolbutGradientSquare", "toolbutGradientCilinder",
                                                  "toolbutGradientDiamond"};
    for (int i = 0; i < 5; ++i) {
        *typeButtons[i] = Button(toolbarGradient, kTypeNames[i], i, true, types, typeGlyphs[i]);
        // A copy of the pointer for the lambda to hold; typeButtons is local and gone by the time
        // a click arrives.
        QToolButton* b = *typeButtons[i];
        connect(b, &QToolButton::clicked, this, [this, b] { toolbutGradientTypeClick(b); });
    }
    // Square and diamond are hidden; the visible ones close up.
    toolbutGradientSquare->hide();
    // Hidden rather than left out, so the Tags keep lining up with kGradientTypes.
    toolbutGradientDiamond->hide();
    // Only the positions change. The circle keeps Tag 1 and the cylinder Tag 3, so they still send
    // type codes 3 and 5.
    toolbutGradientCircle->move(39, 0);
    toolbutGradientCilinder->move(78, 0);
    // Checking a button from code does not emit clicked, so the starting state sends nothing to
    // the engine.
    toolbutGradientLinear->setChecked(true);
    cbGradientInvert = new QCheckBox(gbGradient);
    cbGradientInvert->setObjectName("cbGradientInvert");
    cbGradientInvert->setGeometry(8, 194, 290, 22);
    // Uses clicked, not toggled, so that only the user's own action sends the command, not code
    // that sets the box.
    connect(cbGradientInvert, &QCheckBox::clicked, this, [this] { cbGradientInvertClick(cbGradientInvert); });
    toolbarGradientAction = Bar(gbGradient, "toolbarGradientAction", 8, 222, 3);
    auto* actions = new QButtonGroup(toolbarGradientAction);
    toolbutGradientAction_Line = Button(toolbarGradientAction, "toolbutGradientAction_Line", 0, true, actions,
                                        [](QPainter& p) {
                                            p.drawLine(5, 27, 27, 5);
                                            p.setBrush(Qt::white);
                                            p.drawEllipse(QPointF(5, 27), 3, 3), p.drawEllipse(QPointF(27, 5), 3, 3);
                                        });
    toolbutGradientAction_Color = Button(toolbarGradientAction, "toolbutGradientAction_Color", 1, true, actions,
                                         [](QPainter& p) {
                                             p.setBrush(QColor(220, 60, 60));
                                             p.drawPolygon(QPolygonF({QPointF(16, 6), QPointF(24, 20), QPointF(8, 20)}));
                                             p.drawLine(4, 26, 28, 26);
                                         });
    toolbutGradientAction_Delete = Button(toolbarGradientAction, "toolbutGradientAction_Delete", 2, true, actions,
                                          [](QPainter& p) {
                                              p.setPen(QPen(QColor(180, 30, 30), 3));
                                              p.drawLine(8, 8, 24, 24), p.drawLine(24, 8, 8, 24);
                                          });
    toolbutGradientAction_Line->setChecked(true);
    for (QToolButton* b : {toolbutGradientAction_Line, toolbutGradientAction_Color, toolbutGradientAction_Delete})
        connect(b, &QToolButton::clicked, this, [this, b] { toolbutGradientActionClick(b); });

    // Shapes: 8 columns x 5 rows.
    for (int i = 0; i < 40; ++i) {
        // Row and column come from the index: cell 0 sits at (0, 12) and cell 39 at (280, 172).
        // The grid therefore ends at y = 212, just above the colour swatches at 222.
        auto* cell = new TClickLabel(gbForme);
        // Object names count from 1, while the Tag is the shape number from kShapeNumbers, which
        // has gaps. The fourth cell is imgForme4 but carries Tag 5.
        cell->setObjectName(QString("imgForme%1").arg(i + 1));
        cell->setProperty("Tag", kShapeNumbers[static_cast<size_t>(i)]);
        cell->setGeometry(40 * (i % 8), 12 + 40 * (i / 8), 40, 40);
        cell->setPixmap(QPixmap::fromImage(ShapePicture(kShapeNumbers[static_cast<size_t>(i)])));
        cell->onClick = [this](QObject* s) { imgFormeClick(s); };
        imgForme[static_cast<size_t>(i)] = cell;
    }
    shapeFormeFrontcolor = new TClickLabel(gbForme);
    shapeFormeFrontcolor->setObjectName("shapeFormeFrontcolor");
    shapeFormeFrontcolor->setGeometry(8, 222, 36, 20);
    shapeFormeBackcolor = new TClickLabel(gbForme);
    shapeFormeBackcolor->setObjectName("shapeFormeBackcolor");
    shapeFormeBackcolor->setGeometry(52, 222, 36, 20);
    shapeFormeFrontcolor->setPixmap(Swatch(formeFrontColour));
    shapeFormeBackcolor->setPixmap(Swatch(formeBackColour));
    // One handler serves both swatches and tells them apart by comparing the sender with the two
    // fields.
    shapeFormeFrontcolor->onClick = shapeFormeBackcolor->onClick = [this](QObject* s) { shapeFormeColorMouseUp(s); };
    tbFormeBorderDim = Slider(gbForme, "tbFormeBorderDim", 1, 50, 1, 252);
    tbFormeFondoOpacity = Slider(gbForme, "tbFormeFondoOpacity", 0, 100, 50, 296);
    // Connected only once both sliders exist, because a change of either one makes SendShapeStyle
    // read both.
    for (TMyTrackBarMac* t : {tbFormeBorderDim, tbFormeFondoOpacity})
        connect(t, &TMyTrackBarMac::changed, this, [this, t] { tbFormeBorderDimChange(t); });

    // Sheet utilities.
    toolbarFoglioUtility = Bar(gbFoglioUtility, "toolbarFoglioUtility", 8, 14, 2);
    auto* utilities = new QButtonGroup(toolbarFoglioUtility);
    toolbutProporzioniDivine = Button(toolbarFoglioUtility, "toolbutProporzioniDivine", 0, true, utilities,
                                      [](QPainter& p) {
                                          p.drawRect(4, 6, 24, 20);
                                          p.drawLine(19, 6, 19, 26);
                                          // Qt measures arc angles in sixteenths of a degree,
                                          // counterclockwise from three o'clock. This is a quarter
                                          // turn around (19, 26) with radius 20, starting at the
                                          // top of the dividing line.
                                          p.drawArc(QRectF(-1, 6, 40, 40), 90 * 16, 90 * 16);
                                      });
    toolbutPuntoDiFuga = Button(toolbarFoglioUtility, "toolbutPuntoDiFuga", 1, true, utilities, [](QPainter& p) {
        for (QPointF end : {QPointF(2, 4), QPointF(2, 28), QPointF(30, 4), QPointF(30, 28)}) p.drawLine(QPointF(16, 16), end);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(16, 16), 2.5, 2.5);
    });
    // Matches the bars as they are first shown: golden proportions visible, vanishing points
    // hidden further down.
    toolbutProporzioniDivine->setChecked(true);
    for (QToolButton* b : {toolbutProporzioniDivine, toolbutPuntoDiFuga})
        connect(b, &QToolButton::clicked, this, [this, b] { toolbarFoglioUtilityClick(b); });
    // Shares its place with toolbarPuntiDiFuga; toolbarFoglioUtilityClick shows one of the two at
    // a time. It is sized for four buttons, as the other four are hidden.
    toolbarProporzioniDivine = Bar(gbFoglioUtility, "toolbarProporzioniDivine", 8, 57, 4);
    // The position in this list is the button's Tag and its index into kGoldenCodes, so both must
    // be reordered together.
    static constexpr const char* kGoldenNames[8] = {
        "toolbutRegolaDeiTerzi",          "toolbutSezioneAurea", "toolbutTraingoliAurei", "toolbutTraingoliAureiInv",
        "toolbutSezioneSpiraleAurea2",    "toolbutSezioneSpiraleAurea2Inv", "toolbutSpiraleAurea",
        "toolbutSpiraleAureaInv"};
    const Painter goldenGlyphs[4] = {
        [](QPainter& p) {
            p.drawRect(3, 5, 26, 22);
            // Lines at one and two thirds of the 26-pixel frame: 3 + 26 / 3 = 11.67 and 3 + 52 / 3
            // = 20.33.
            for (double x : {11.67, 20.33}) p.drawLine(QPointF(x, 5), QPointF(x, 27));
            for (double y : {12.33, 19.67}) p.drawLine(QPointF(3, y), QPointF(29, y));
        },
        [](QPainter& p) {
            p.drawRect(3, 5, 26, 22);
            // Lines at 0.382 and 0.618 of the frame: 3 + 26 * 0.382 = 12.93 and 3 + 26 * 0.618 =
            // 19.07.
            for (double x : {12.93, 19.07}) p.drawLine(QPointF(x, 5), QPointF(x, 27));
            for (double y : {13.4, 18.6}) p.drawLine(QPointF(3, y), QPointF(29, y));
        },
        [](QPainter& p) {
            p.drawRect(3, 5, 26, 22);
            p.drawLine(3, 27, 29, 5), p.drawLine(3, 5, 15, 18);
        },
        [](QPainter& p) {
            p.drawRect(3, 5, 26, 22);
            p.drawLine(3, 5, 29, 27), p.drawLine(29, 5, 17, 18);
        }};
    for (int i = 0; i < 8; ++i) {
        // Only the first four have a glyph of their own. The explicit Painter gives both branches
        // of the conditional the same type, which a bare lambda would not.
        QToolButton* b = Button(toolbarProporzioniDivine, kGoldenNames[i], i, false, nullptr,
                                i < 4 ? goldenGlyphs[i] : Painter([](QPainter& p) { p.drawArc(4, 4, 24, 24, 0, 270 * 16); }));
        if (i >= 4) b->hide();
        connect(b, &QToolButton::clicked, this, [this, b] { toolbutProporzioniDivineClick(b); });
        toolbutGolden[static_cast<size_t>(i)] = b;
    }
    toolbarPuntiDiFuga = Bar(gbFoglioUtility, "toolbarPuntiDiFuga", 8, 57, 6);
    // Makes a painter for a text glyph. The returned lambda keeps only the pointer, so it should
    // be given string literals, which live as long as the program.
    auto number = [](const char* text) {
        return [text](QPainter& p) {
            QFont f("Arial");
            f.setPixelSize(20);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, text);
        };
    };
    toolbutPuntiFuga1 = Button(toolbarPuntiDiFuga, "toolbutPuntiFuga1", 0, false, nullptr, number("1"));
    toolbutPuntiFuga2 = Button(toolbarPuntiDiFuga, "toolbutPuntiFuga2", 1, false, nullptr, number("2"));
    toolbutPuntiFuga_Crea = Button(toolbarPuntiDiFuga, "toolbutPuntiFuga_Crea", 2, false, nullptr, number("+"));
    toolbutPuntiFuga_Muovi = Button(toolbarPuntiDiFuga, "toolbutPuntiFuga_Muovi", 3, false, nullptr, [](QPainter& p) {
        p.drawLine(16, 4, 16, 28), p.drawLine(4, 16, 28, 16);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(16, 16), 3, 3);
    });
    toolbutPuntiFuga_Cancella =
        Button(toolbarPuntiDiFuga, "toolbutPuntiFuga_Cancella", 4, false, nullptr, [](QPainter& p) {
            p.setPen(QPen(QColor(180, 30, 30), 3));
            p.drawLine(9, 9, 23, 23), p.drawLine(23, 9, 9, 23);
        });
    toolbutPuntiFuga_Linea = Button(toolbarPuntiDiFuga, "toolbutPuntiFuga_Linea", 5, false, nullptr,
                                    [](QPainter& p) { p.drawLine(4, 28, 28, 4); });
    // The separators before create and line.
    toolbutPuntiFuga_Crea->move(2 * 39 + 8, 0);
    // The 8-pixel shift opens a gap after the second button: create, move and delete sit at 86,
    // 125 and 164, while the line button shifts by 16 to 211.
    toolbutPuntiFuga_Muovi->move(3 * 39 + 8, 0);
    toolbutPuntiFuga_Cancella->move(4 * 39 + 8, 0);
    toolbutPuntiFuga_Linea->move(5 * 39 + 16, 0);
    toolbutPuntiFuga_Linea->hide();
    // Pairs each button with its member function, so one loop can connect handlers that differ per
    // button.
    const std::pair<QToolButton*, void (TframeRight::*)(QObject*)> vanishing[] = {
        {toolbutPuntiFuga1, &TframeRight::toolbutPuntiFuga1Click},
        {toolbutPuntiFuga2, &TframeRight::toolbutPuntiFuga2Click},
        {toolbutPuntiFuga_Crea, &TframeRight::toolbutPuntiFuga_CreaClick},
        {toolbutPuntiFuga_Muovi, &TframeRight::toolbutPuntiFuga_MuoviClick},
        {toolbutPuntiFuga_Cancella, &TframeRight::toolbutPuntiFuga_CancellaClick},
        {toolbutPuntiFuga_Linea, &TframeRight::toolbutPuntiFuga_LineaClick}};
    // The lambda copies b and h under new names: C++17 does not let a lambda capture structured
    // bindings directly, and references into this local table would dangle.
    for (const auto& [b, handler] : vanishing)
        connect(b, &QToolButton::clicked, this, [this, b = b, h = handler] { (this->*h)(b); });
    toolbarPuntiDiFuga->hide();
    // One thickness slider for both utilities; its handler decides which of them the value goes
    // to.
    tbProporzioniDivineSize = Slider(gbFoglioUtility, "tbProporzioniDivineSize", 1, 10, 1, 100);
    connect(tbProporzioniDivineSize, &TMyTrackBarMac::changed, this,
            [this] { tbProporzioniDivineSizeChange(tbProporzioniDivineSize); });

    // Guides.
    gbGuideAdd = new QGroupBox(gbGuides);
    gbGuideAdd->setObjectName("gbGuideAdd");
    gbGuideAdd->setGeometry(4, 12, 308, 172);
    // Radio buttons with the same parent exclude each other, so the two directions need no button
    // group.
    rbOrizzontale = new QRadioButton(gbGuideAdd);
    rbOrizzontale->setObjectName("rbOrizzontale");
    rbOrizzontale->setGeometry(8, 8, 140, 22);
    rbOrizzontale->setChecked(true);
    rbVerticale = new QRadioButton(gbGuideAdd);
    rbVerticale->setObjectName("rbVerticale");
    rbVerticale->setGeometry(156, 8, 140, 22);
    connect(rbOrizzontale, &QRadioButton::clicked, this, [this] { rbOrizzontaleClick(rbOrizzontale); });
    connect(rbVerticale, &QRadioButton::clicked, this, [this] { rbVerticaleClick(rbVerticale); });
    lblGuidePos = new QLabel(gbGuideAdd);
    lblGuidePos->setObjectName("lblGuidePos");
    lblGuidePos->setGeometry(8, 40, 100, 20);
    editGuidePos = new QLineEdit("0.00", gbGuideAdd);
    editGuidePos->setObjectName("editGuidePos");
    editGuidePos->setGeometry(110, 39, 80, 22);
    cbGuideMisura = new QComboBox(gbGuideAdd);
    cbGuideMisura->setObjectName("cbGuideMisura");
    cbGuideMisura->setGeometry(196, 39, 104, 22);
    // The item order is the unit number: butGuideAddClick sends the index as it is, and
    // OpenGuidesSection selects by the engine's unit. Reordering the items would change the unit
    // that is sent.
    cbGuideMisura->addItems({"inches", "cm", "mm", "pixels"});
    cbGuideMisura->setCurrentIndex(0);
    lblAlign = new QLabel(gbGuideAdd);
    lblAlign->setObjectName("lblAlign");
    lblAlign->setGeometry(8, 72, 100, 20);
    cbGuidesAlign = new QComboBox(gbGuideAdd);
    cbGuidesAlign->setObjectName("cbGuidesAlign");
    cbGuidesAlign->setGeometry(110, 71, 190, 22);
    // Filled for horizontal guides because rbOrizzontale starts checked; the combo box must
    // already exist.
    FillGuideAlignments(true);
    PictureButton(gbGuideAdd, &butGuideAdd, &lblGuideAdd, "butGuideAdd", "lblGuideAdd", 69, 116);
    butGuideAdd->onClick = lblGuideAdd->onClick = [this](QObject* s) { butGuideAddClick(s); };

    // Page split.
    toolbarFoglioDividi = Bar(gbDividiFoglio, "toolbarFoglioDividi", 8, 14, 3);
    toolbarFoglioDividi_Linea = Button(toolbarFoglioDividi, "toolbarFoglioDividi_Linea", 0, false, nullptr,
                                       [](QPainter& p) { p.drawRect(4, 4, 24, 24), p.drawLine(4, 20, 28, 12); });
    toolbarFoglioDividi_Poly = Button(toolbarFoglioDividi, "toolbarFoglioDividi_Poly", 1, false, nullptr,
                                      [](QPainter& p) {
                                          p.drawRect(4, 4, 24, 24);
                                          p.drawPolyline(QPolygonF({QPointF(4, 20), QPointF(14, 12), QPointF(20, 22),
                                                                    QPointF(28, 14)}));
                                      });
    toolbarFoglioDividi_Rettangolo = Button(toolbarFoglioDividi, "toolbarFoglioDividi_Rettangolo", 2, false, nullptr,
                                            [](QPainter& p) { p.drawRect(4, 4, 24, 24), p.drawRect(10, 10, 12, 12); });
    connect(toolbarFoglioDividi_Linea, &QToolButton::clicked, this,
            [this] { toolbarFoglioDividi_LineaClick(toolbarFoglioDividi_Linea); });
    connect(toolbarFoglioDividi_Poly, &QToolButton::clicked, this,
            [this] { toolbarFoglioDividi_PolyClick(toolbarFoglioDividi_Poly); });
    tbDividiFoglio_Size = Slider(gbDividiFoglio, "tbDividiFoglio_Size", 1, 100, 10, 56);
    tbDividiFoglio_Dim = Slider(gbDividiFoglio, "tbDividiFoglio_Dim", 1, 25, 2, 96);
    // Both sliders share a handler that sends their two values together, so both are created
    // before either is connected.
    for (TMyTrackBarMac* t : {tbDividiFoglio_Size, tbDividiFoglio_Dim})
        connect(t, &TMyTrackBarMac::changed, this, [this, t] { tbDividiFoglio_DimChange(t); });
}

// ---- gradient -----------------------------------------------------------------------------------

void TframeRight::butGradientMakeClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    // Enabling comes first, so that the picture refresh and the draw that follow find a gradient
    // to work on.
    host->SendCommand(0x31000, "commandGradientEnabled");
    host->RefreshGradientPicture();
    // Command arguments travel as addresses, so even a constant needs a variable to point at.
    int one = 1;
    host->SendCommand(0x31016, "commandGradientDraw", &one);
    host->SetTool(709);
    host->RefreshLayersPanel(0, 0, 1, 1);
    host->PaintView(0);
}

void TframeRight::imgGradientClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    // The same tool as the colour button below, so clicking the gradient strip goes straight to
    // colour editing.
    host->SetTool(800);
    host->PaintView(0);
}

void TframeRight::toolbutGradientTypeClick(QObject* sender) {
    MainHost* const host = Host();
    if (!host || !sender) return;
    const int tag = SectionTag(sender);
    // Keeps the Tag inside the five entries of kGradientTypes.
    if (tag < 0 || tag > 4) return;
    // The type is passed as a single byte, unlike the invert flag, so the width of this variable
    // matters. Tag 3, for example, sends 5.
    uint8_t type = kGradientTypes[tag];
    host->SendCommand(0x31005, "commandGradientSetType", &type);
    // Setting the type and drawing are separate commands; the draw has to follow to put the new
    // type on the layer.
    int one = 1;
    host->SendCommand(0x31016, "commandGradientDraw", &one);
    host->PaintView(0);
    host->RefreshLayersPanel(0, 0, 1, 1);
}

void TframeRight::cbGradientInvertClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    int invert = cbGradientInvert->isChecked() ? 1 : 0;  // the command reads an int
    host->SendCommand(0x31008, "commandGradientSetInvert", &invert);
    host->RefreshGradientPicture();
    int one = 1;
    host->SendCommand(0x31016, "commandGradientDraw", &one);
    host->PaintView(0);
    host->RefreshLayersPanel(0, 0, 1, 1);
}

void TframeRight::toolbutGradientActionClick(QObject* sender) {
    MainHost* const host = Host();
    if (!host || !sender) return;
    // Canvas tools by button Tag: line, colour, delete. These buttons send no engine command and
    // leave the gradient itself untouched.
    static constexpr int16_t kTools[3] = {709, 800, 801};
    const int tag = SectionTag(sender);
    if (tag < 0 || tag > 2) return;
    host->SetTool(kTools[tag]);
    host->PaintView(0);
}

// ---- shapes ------------------------------------------------------------------------------------

void TframeRight::SendShapeStyle() {
    MainHost* const host = Host();
    int width = static_cast<int>(tbFormeBorderDim->Position());
    int opacity = static_cast<int>(tbFormeFondoOpacity->Position());
    std::array<uint8_t, 4> border = ColorToRGBA(static_cast<int32_t>(formeFrontColour));
    std::array<uint8_t, 4> fill = ColorToRGBA(static_cast<int32_t>(formeBackColour));
    // The order is fixed: border width, border colour, fill colour, opacity. The front colour is
    // the border and the back colour is the fill.
    host->SendCommand(0x32007, "commandShape_SetStyle", &width, border.data(), fill.data(), &opacity);
    host->SendCommand(0x3200B, "commandShape_Draw");
}

void TframeRight::imgFormeClick(QObject* sender) {
    MainHost* const host = Host();
    if (!host || !sender) return;
    // The Tag is passed on as the shape number, not as the cell's index in the grid.
    int shape = SectionTag(sender);
    host->SendCommand(0x32000, "commandShape_Enabled");
    // The outline is set between enabling and styling, because SendShapeStyle ends with the draw
    // command and would otherwise draw before the new outline is in place.
    host->SendCommand(0x32003, "commandShape_SetPoints", &shape);
    SendShapeStyle();
    host->SetTool(710);
    host->PaintView(0);
    host->RefreshLayersPanel(0, 0, 1, 1);
}

void TframeRight::shapeFormeColorMouseUp(QObject* sender) {
    MainHost* const host = Host();
    if (!host) return;
    const bool front = sender == shapeFormeFrontcolor;
    // Any sender other than the two swatches, null included, is ignored.
    if (!front && sender != shapeFormeBackcolor) return;
    // A reference to the chosen field, so the assignment below updates the member before
    // SendShapeStyle reads it.
    uint32_t& colour = front ? formeFrontColour : formeBackColour;
    const std::optional<uint32_t> chosen = Dialogs().Colour(this, colour);
    if (!chosen) return;  // cancelled: nothing changes
    // Keeps the three colour bytes and drops the top one: 0xFF0000FF becomes 0x0000FF, which
    // Swatch paints red.
    colour = *chosen & 0xFFFFFFu;
    (front ? shapeFormeFrontcolor : shapeFormeBackcolor)->setPixmap(Swatch(colour));
    // Goes through the slider handler to send the style and repaint; that handler ignores its
    // sender, so passing a swatch is fine.
    tbFormeBorderDimChange(sender);
}

// Common path for both shape sliders and both colour swatches. It sends the whole style each time,
// so it need not know which part changed.
void TframeRight::tbFormeBorderDimChange(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    SendShapeStyle();
    host->PaintView(0);
    host->RefreshLayersPanel(0, 0, 1, 1);
}

// ---- sheet utilities ---------------------------------------------------------------------------

void TframeRight::toolbarFoglioUtilityClick(QObject* sender) {
    // Does nothing if the section has not been built yet.
    if (!toolbarProporzioniDivine) return;
    // A null sender (the section title) keeps the bar chosen last.
    const int tag = sender ? SectionTag(sender) : (toolbutPuntoDiFuga->isChecked() ? 1 : 0);
    toolbarProporzioniDivine->move(toolbarProporzioniDivine->x(), 57);
    toolbarPuntiDiFuga->move(toolbarPuntiDiFuga->x(), 57);
    // The two bars occupy the same spot at y = 57, so exactly one may be visible; the slider below
    // them stays for both.
    toolbarProporzioniDivine->setVisible(tag == 0);
    toolbarPuntiDiFuga->setVisible(tag == 1);
    tbProporzioniDivineSize->move(tbProporzioniDivineSize->x(), 100);
    tbProporzioniDivineSize->show();
}

void TframeRight::toolbutProporzioniDivineClick(QObject* sender) {
    MainHost* const host = Host();
    if (!host || !sender) return;
    const int tag = SectionTag(sender);
    // The range test must come before the table lookup. Tags 6 and 7 pass it but have code 0,
    // which stops them here.
    if (tag < 0 || tag > 7 || kGoldenCodes[tag] == 0) return;  // the spirals send nothing
    int width = static_cast<int>(tbProporzioniDivineSize->Position());
    // The name is the same for all these buttons; the numeric code selects the figure. Tag 3, for
    // example, sends 0x1603.
    host->SendCommand(kGoldenCodes[tag], "commandProporzioniDivine_Terzi", &width);
    host->RefreshLayersPanel(0, 0, 1, 1);
    host->SetTool(703);
    host->PaintView(0);
}

void TframeRight::tbProporzioniDivineSizeChange(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    int width = static_cast<int>(tbProporzioniDivineSize->Position());
    // The checked utility button tells which drawing the slider belongs to, so a change redraws
    // either the vanishing points or the golden lines, not both.
    if (toolbutPuntoDiFuga->isChecked()) host->SendCommand(0x1704, "commandPuntoFuga_Draw", &width);
    else host->SendCommand(0x1608, "commandProporzioniDivine_Refresh", &width);
    host->PaintView(0);
}

void TframeRight::toolbutPuntiFuga1Click(QObject* /*sender*/) { SetVanishingPoints(1); }
void TframeRight::toolbutPuntiFuga2Click(QObject* /*sender*/) { SetVanishingPoints(2); }

// Shared by the one-point and two-point buttons: it sets the number of points, redraws them, then
// makes sure a fitting tool is active.
void TframeRight::SetVanishingPoints(int count) {
    MainHost* const host = Host();
    if (!host) return;
    host->SendCommand(0x1701, "commandPuntoFuga_Set", &count);
    host->SendCommand(0x1704, "commandPuntoFuga_Draw");
    const int tool = host->GetTool();
    // Tools 400 to 402 are left as they are, so changing the count does not interrupt the one in
    // use: 401 stays 401, while 703 becomes 400.
    if (tool < 400 || tool > 402) host->SetTool(400);
    host->RefreshLayersPanel(0, 0, 1, 1);
    host->PaintView(0);
}

void TframeRight::toolbutPuntiFuga_CreaClick(QObject* /*sender*/) {
    // Only selects the tool, the same one SetVanishingPoints falls back to. Move and delete below
    // also repaint the view.
    if (MainHost* host = Host()) host->SetTool(400);
}

void TframeRight::toolbutPuntiFuga_MuoviClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    host->SetTool(701);
    host->PaintView(0);
}

void TframeRight::toolbutPuntiFuga_CancellaClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    host->SetTool(702);
    host->PaintView(0);
}

// ---- guides -------------------------------------------------------------------------------------

void TframeRight::FillGuideAlignments(bool horizontal) {
    static constexpr int kHorizontal[4] = {5370, 5371, 5373, 5375};
    static constexpr int kVertical[4] = {5370, 5371, 5372, 5374};
    // Without an engine or a language the list shows the bare text numbers, so it still has its
    // four entries.
    const CLanguage* language = g_Engine ? g_Engine->GetLanguage() : nullptr;
    cbGuidesAlign->clear();
    for (int id : horizontal ? kHorizontal : kVertical)
        cbGuidesAlign->addItem(language ? QString::fromUtf8(language->GetString(id)) : QString::number(id));
    // Returns to the first entry, since an earlier choice of entry 2 or 3 would mean another
    // alignment in the other direction.
    cbGuidesAlign->setCurrentIndex(0);
}

void TframeRight::rbOrizzontaleClick(QObject* /*sender*/) { FillGuideAlignments(true); }
void TframeRight::rbVerticaleClick(QObject* /*sender*/) { FillGuideAlignments(false); }

void TframeRight::OpenGuidesSection() {
    if (g_Engine) {
        const int unit = g_Engine->GetUnit();
        // A unit outside 0 to 3 has no entry in the list, so the current choice is kept.
        if (unit >= 0 && unit < 4) cbGuideMisura->setCurrentIndex(unit);
    }
    cbGuidesAlign->setCurrentIndex(0);
}

void TframeRight::butGuideAddClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    const std::string text = editGuidePos->text().toStdString();
    // strtod reads the leading number and ignores the rest: "2.5 cm" gives 2.5. The unit comes
    // from the combo box, not from this text.
    double position = std::strtod(text.c_str(), nullptr);  // no leading number: 0
    // strtod also accepts words such as "inf" and "nan", which must not reach the engine as a
    // position.
    if (!std::isfinite(position)) position = 0;
    int horizontal = rbOrizzontale->isChecked() ? 1 : 0;
    // An empty selection has index -1, which would turn into 255 as a byte; it is raised to 0,
    // inches.
    uint8_t unit = static_cast<uint8_t>(std::max(0, cbGuideMisura->currentIndex()));
    uint8_t alignment = 0;
    // Turns the list index into a bit value that follows the text numbers in FillGuideAlignments:
    // 5371 to 5375 stand for 1, 2, 4, 8 and 16, and 5370 for 0. Index 3 is text 5375 and value 16
    // for a horizontal guide, but text 5374 and value 8 for a vertical one.
    switch (cbGuidesAlign->currentIndex()) {
        case 1: alignment = 1; break;
        case 2: alignment = horizontal ? 4 : 2; break;
        case 3: alignment = horizontal ? 16 : 8; break;
        default: break;
    }
    // The pointed-to types differ: a double, a byte, an int and a byte, in that order. Changing a
    // variable's type here changes what the command reads.
    host->SendCommand(0x800, "commandGuidesAdd", &position, &unit, &horizontal, &alignment);
    host->PaintView(0);
}

// ---- page split ---------------------------------------------------------------------------------

void TframeRight::toolbarFoglioDividi_LineaClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    // Enables the split before the layers panel is refreshed, so the panel shows the state after
    // the command. The polygon handler below differs only in its tool, 91 instead of 90.
    host->SendCommand(0x1800, "commandDividiFoglio_Enabled");
    host->RefreshLayersPanel(0, 0, 1, 1);
    host->SetTool(90);
}

void TframeRight::toolbarFoglioDividi_PolyClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    host->SendCommand(0x1800, "commandDividiFoglio_Enabled");
    host->RefreshLayersPanel(0, 0, 1, 1);
    host->SetTool(91);
}

void TframeRight::tbDividiFoglio_DimChange(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    // Mind the names: the gutter comes from the Size slider, 1 to 100, and the line width from the
    // Dim slider, 1 to 25. Both are sent whichever one moved, gutter first.
    int gutter = static_cast<int>(tbDividiFoglio_Size->Position());
    int width = static_cast<int>(tbDividiFoglio_Dim->Position());
    host->SendCommand(0x1801, "commandDividiFoglio_Draw", &gutter, &width);
    host->PaintView(0);
}
