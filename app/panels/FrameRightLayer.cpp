// Tool options panel: the mask section (commands on the current layer's mask,
// the wand and colour-range tools with their tolerance) and the layer section
// (new layer, insert a file as a layer, bake the current layer).
#include <array>

#include <QGroupBox>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "app/panels/FrameRight.h"
#include "app/common/MainHost.h"
#include "app/panels/SectionParts.h"
#include "app/common/ToolIds.h"
#include "controls/Mytrackbarmac.h"

namespace {

// The Sub and Add pairs share their drawing in Picture and differ in the sign added at the end.
// The order of the values is free, since Picture switches on names.
enum class Glyph { MaskNone, MaskAll, MaskInvert, MaskBlur, WandSub, WandAdd, ColorSub, ColorAdd, LayerNew, LayerInsert, LayerFix };

// Both the height of the bars and an input to the layout: the tolerance slider is placed below the
// mask bar by this value.
constexpr int kToolbarHeight = 34;

// The pictures of the two tool bars.
QIcon Picture(Glyph glyph) {
    // The image has an alpha channel and starts transparent, so the button's own background,
    // pressed or not, shows around the picture.
    QImage img(24, 24, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen outline(QColor(40, 40, 40), 1.5);
    p.setPen(outline);
    // Draws the minus or plus mark at the lower right. It leaves the green pen set, so it has to
    // come after the strokes that need another pen. The plus adds a vertical stroke that crosses
    // the minus at (19, 19).
    const auto sign = [&p](bool plus) {
        p.setPen(QPen(QColor(20, 120, 20), 2));
        p.drawLine(15, 19, 23, 19);
        if (plus) p.drawLine(19, 15, 19, 23);
    };
    switch (glyph) {
        case Glyph::MaskNone:
            p.setBrush(Qt::white);
            p.drawRect(QRectF(3.5, 3.5, 17, 17));
            break;
        case Glyph::MaskAll:
            p.setBrush(QColor(60, 60, 60));
            p.drawRect(QRectF(3.5, 3.5, 17, 17));
            break;
        case Glyph::MaskInvert: {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(3.5, 3.5, 17, 17));
            // The triangle over the upper left half is dark and the rest stays white. fillPath
            // uses no pen, so the slanted edge gets no outline.
            QPainterPath half;
            half.moveTo(3.5, 3.5);
            half.lineTo(20.5, 3.5);
            half.lineTo(3.5, 20.5);
            half.closeSubpath();
            p.fillPath(half, QColor(60, 60, 60));
            break;
        }
        case Glyph::MaskBlur: {
            // The gradient fades to alpha 0 at radius 10, the radius of the ellipse, so the spot
            // has no visible rim. The pen is switched off because an outline would draw that rim
            // again.
            QRadialGradient g(12, 12, 10);
            g.setColorAt(0, QColor(60, 60, 60));
            g.setColorAt(1, QColor(60, 60, 60, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(QPointF(12, 12), 10, 10);
            break;
        }
        case Glyph::WandSub:
        case Glyph::WandAdd:
            p.setPen(QPen(QColor(90, 60, 30), 2.5));
            p.drawLine(3, 21, 14, 10);
            p.setPen(QPen(QColor(230, 180, 20), 1.5));
            for (const QLineF& ray : {QLineF(16, 3, 16, 8), QLineF(19, 5, 22, 2), QLineF(17, 9, 22, 9)}) p.drawLine(ray);
            sign(glyph == Glyph::WandAdd);
            break;
        case Glyph::ColorSub:
        case Glyph::ColorAdd:
            p.setBrush(QColor(220, 60, 60));
            p.drawEllipse(QRectF(2, 2, 9, 9));
            p.setBrush(QColor(60, 160, 60));
            p.drawEllipse(QRectF(9, 2, 9, 9));
            p.setBrush(QColor(60, 90, 220));
            p.drawEllipse(QRectF(5.5, 8, 9, 9));
            sign(glyph == Glyph::ColorAdd);
            break;
        case Glyph::LayerNew:
            p.setBrush(Qt::white);
            p.drawRect(QRectF(3.5, 6.5, 15, 13));
            sign(true);
            break;
        case Glyph::LayerInsert:
            p.setBrush(QColor(200, 220, 250));
            p.drawRect(QRectF(3.5, 8.5, 17, 12));
            p.setPen(QPen(QColor(30, 90, 200), 2));
            p.drawLine(12, 2, 12, 14);
            p.drawLine(8, 10, 12, 14);
            p.drawLine(16, 10, 12, 14);
            break;
        case Glyph::LayerFix:
            p.setBrush(QColor(200, 200, 240));
            p.drawRect(QRectF(3.5, 12.5, 17, 8));
            p.setBrush(QColor(90, 90, 90));
            p.drawRect(QRectF(10.5, 3.5, 3, 9));
            p.drawRect(QRectF(6.5, 2.5, 11, 3));
            break;
    }
    // Ends painting while img still lives, so that the conversion below reads an image no painter
    // is working on.
    p.end();
    return QIcon(QPixmap::fromImage(img));
}

}  // namespace

// Fills two group boxes that must already exist, since the new widgets become their children. The
// button members are set before the connections that capture or read them.
void TframeRight::BuildLayerSections() {
    gbScontorno->setObjectName("gbScontorno");
    toolbarAlpha = new QWidget(gbScontorno);
    toolbarAlpha->setObjectName("toolbarAlpha");
    toolbarAlpha->setGeometry(6, 14, 304, kToolbarHeight);
    // Left edge of the next item, shared by reference with the lambdas below. A button takes 34
    // and a separator 8, so Blur starts at 3 * 34 + 8 = 110 and WandSub at 110 + 34 + 8 = 152. The
    // order of the calls is therefore the order on screen.
    int x = 0;
    const auto button = [&](const char* name, Glyph glyph, bool checkable) {
        QToolButton* b = MakeSectionButton(toolbarAlpha, name, Picture(glyph), x, checkable);
        // The panel's eventFilter sees the button's events before the button does.
        b->installEventFilter(this);
        x += 34;
        return b;
    };
    const auto separator = [&](QWidget* bar) {
        MakeSectionSeparator(bar, x + 3, kToolbarHeight);
        x += 8;
    };
    toolbutMask_Delete = button("toolbutMask_Delete", Glyph::MaskNone, false);
    toolbutMask_All = button("toolbutMask_All", Glyph::MaskAll, false);
    toolbutMask_Invert = button("toolbutMask_Invert", Glyph::MaskInvert, false);
    separator(toolbarAlpha);
    toolbutMask_Blur = button("toolbutMask_Blur", Glyph::MaskBlur, false);
    separator(toolbarAlpha);
    toolbutMask_WandSub = button("toolbutMask_WandSub", Glyph::WandSub, true);
    toolbutMask_WandAdd = button("toolbutMask_WandAdd", Glyph::WandAdd, true);
    toolbutMask_ColorSub = button("toolbutMask_ColorSub", Glyph::ColorSub, true);
    toolbutMask_ColorAdd = button("toolbutMask_ColorAdd", Glyph::ColorAdd, true);
    // One of the four mask tool buttons is down at a time, and a click never lifts
    // the one that is down; the program may lift it.
    const std::array<QToolButton*, 4> group{toolbutMask_WandSub, toolbutMask_WandAdd, toolbutMask_ColorSub,
                                            toolbutMask_ColorAdd};
    for (QToolButton* b : group) {
        // toggled also comes when the program sets a button, so the rule holds for both ways.
        // Lifting the others emits toggled(false), which returns at once and ends the chain. The
        // array is captured by value because the local one is gone once this method returns.
        connect(b, &QToolButton::toggled, this, [b, group](bool down) {
            if (!down) return;
            for (QToolButton* other : group)
                if (other != b) other->setChecked(false);
        });
        // A click on the button that is down has already lifted it when clicked arrives with
        // false, so it is put down again. setChecked does not emit clicked, which is why a lift by
        // the program stays.
        connect(b, &QToolButton::clicked, this, [b](bool down) {
            if (!down) b->setChecked(true);
        });
    }
    connect(toolbutMask_All, &QToolButton::clicked, this, [this] { toolbutMask_AllClick(toolbutMask_All); });
    connect(toolbutMask_Delete, &QToolButton::clicked, this, [this] { toolbutMask_DeleteClick(toolbutMask_Delete); });
    connect(toolbutMask_Invert, &QToolButton::clicked, this, [this] { toolbutMask_InvertClick(toolbutMask_Invert); });
    connect(toolbutMask_Blur, &QToolButton::clicked, this, [this] { toolbutMask_BlurClick(toolbutMask_Blur); });
    // These react to pressed, not clicked, so the tool is set as the mouse goes down. Pressing a
    // button that is already down selects its tool again.
    for (QToolButton* b : {toolbutMask_WandSub, toolbutMask_WandAdd})
        connect(b, &QToolButton::pressed, this, [this, b] { toolbutMask_WandMouseDown(b); });
    for (QToolButton* b : {toolbutMask_ColorSub, toolbutMask_ColorAdd})
        connect(b, &QToolButton::pressed, this, [this, b] { toolbutMask_ColorMouseDown(b); });
    // The top is 14 + 34 + 12 = 60, 12 below the bar. toolbutMask_BlurClick reads this slider too.
    tbAlphaTollerance = MakeSectionSlider(gbScontorno, "tbAlphaTollerance", QRect(8, 14 + kToolbarHeight + 12, 300, 36),
                                          0, 255, 1, 10, true);

    gbGestLayer->setObjectName("gbGestLayer");
    toolbarGestLayer = new QWidget(gbGestLayer);
    toolbarGestLayer->setObjectName("toolbarGestLayer");
    toolbarGestLayer->setGeometry(6, 14, 304, kToolbarHeight);
    // The separator lambda uses the same x, so it starts again from the left; otherwise this bar
    // would begin at 288, where the mask bar ended.
    x = 0;
    const auto layerButton = [&](const char* name, Glyph glyph) {
        // None of these buttons stays down, as each starts a single command.
        QToolButton* b = MakeSectionButton(toolbarGestLayer, name, Picture(glyph), x, false);
        b->installEventFilter(this);
        x += 34;
        return b;
    };
    toolbutLayerNuovo = layerButton("toolbutLayerNuovo", Glyph::LayerNew);
    toolbutLayerInsert = layerButton("toolbutLayerInsert", Glyph::LayerInsert);
    separator(toolbarGestLayer);
    toolbutLayerFissa = layerButton("toolbutLayerFissa", Glyph::LayerFix);
    connect(toolbutLayerNuovo, &QToolButton::clicked, this, [this] { toolbutLayerNuovoClick(toolbutLayerNuovo); });
    connect(toolbutLayerInsert, &QToolButton::clicked, this, [this] { toolbutLayerInsertClick(toolbutLayerInsert); });
    connect(toolbutLayerFissa, &QToolButton::clicked, this, [this] { toolbutLayerFissaClick(toolbutLayerFissa); });
}

// ---- mask ---------------------------------------------------------------------------------------

void TframeRight::SendMaskCommand(int code, const char* name, void* argument) {
    // Common course of the four mask commands: send, refresh the layers panel, repaint the view.
    // The last two follow the command so that they can show its result. Without a host nothing
    // happens. The argument is untyped, so the caller must pass what the code expects.
    MainHost* const host = Host();
    if (!host) return;
    host->Send(code, name, argument);
    host->RefreshLayersPanel(0, 0, 1, 1);
    host->PaintView(0);
}

// The names cross over: "All" clears the mask, "Delete" fills it.
void TframeRight::toolbutMask_AllClick(QObject*) { SendMaskCommand(0x5001, "commandAlphaClear", nullptr); }

void TframeRight::toolbutMask_DeleteClick(QObject*) { SendMaskCommand(0x5002, "commandAlphaCreate", nullptr); }

void TframeRight::toolbutMask_InvertClick(QObject*) { SendMaskCommand(0x5003, "commandAlphaInvert", nullptr); }

void TframeRight::toolbutMask_BlurClick(QObject*) {
    // The command gets the address of this local, so the pointer is good only until the handler
    // returns.
    int tolerance = static_cast<int>(tbAlphaTollerance->Position());
    SendMaskCommand(0x5004, "commandAlphaBlur", &tolerance);
}

void TframeRight::toolbutMask_WandMouseDown(QObject*) {
    // Both wand buttons select the same tool. Which of them is down is not passed on here; it
    // stays in their checked state.
    if (MainHost* host = Host()) host->SetTool(ToolMaskWand);
}

void TframeRight::toolbutMask_ColorMouseDown(QObject*) {
    // As with the wand, Sub and Add lead to one tool and differ in the checked state of the
    // buttons.
    if (MainHost* host = Host()) host->SetTool(ToolMaskColor);
}

// ---- layer --------------------------------------------------------------------------------------

void TframeRight::toolbutLayerNuovoClick(QObject*) {
    // New and insert go through the host's menu commands instead of Send, and this panel asks for
    // no refresh or repaint afterwards.
    if (MainHost* host = Host()) host->RunMenuCommand(MainHost::MenuCommand::layerNew);
}

void TframeRight::toolbutLayerInsertClick(QObject*) {
    if (MainHost* host = Host()) host->RunMenuCommand(MainHost::MenuCommand::layerImport);
}

// The layer's generated content becomes fixed pixels; no repaint follows.
void TframeRight::toolbutLayerFissaClick(QObject*) {
    if (MainHost* host = Host()) host->Send(0x1507, "commandLayerFissa");
}
