// Tool options panel, section 0: flip, mirror, rotate, crop, canvas size and
// resize of the project or, with the layer mode button down, of the current layer.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/common/ClickLabel.h"
#include "app/panels/FrameRight.h"
#include "app/common/MainHost.h"
#include "app/panels/SectionParts.h"
#include "engine/MireloZUV.h"

namespace {

// Fixed proportions of the crop selection: width and height factors by item.
struct Proportion {
    // Shown in the combo box as Latin-1, so the text must stay within that character set.
    const char* text;
    // The longer side is 1 and the other is short side over long side: 3.5 cm x 4.5 cm gives 3.5 /
    // 4.5 = 7 / 9 for the width and 1 for the height. The row "No" carries 0 for both.
    double width, height;
};
// The combo box is filled from this table in order, and cbPropSelectionChange uses the item's
// index as the row. Rows can be added or moved here without touching other code.
constexpr Proportion kProportions[] = {
    {"No", 0, 0},
    {"1 : 1", 1, 1},
    {"1 : 2", 0.5, 1},
    {"2 : 1", 1, 0.5},
    {"3.5 cm x 4.5 cm", 7.0 / 9.0, 1},
    {"5 cm x 8 cm", 0.625, 1},
    {"9 cm x 13 cm", 9.0 / 13.0, 1},
    {"10 cm x 15 cm", 2.0 / 3.0, 1},
    {"13 cm x 18 cm", 13.0 / 18.0, 1},
    {"15 cm x 21 cm", 5.0 / 7.0, 1},
    {"18 cm x 24 cm", 0.75, 1},
    {"20 cm x 25 cm", 0.8, 1},
    {"20 cm x 30 cm", 2.0 / 3.0, 1},
    {"A4 ( 21 cm x 29.7 cm )", 0.70707070707, 1},
    {"4.5 cm x 3.5 cm", 1, 7.0 / 9.0},
    {"8 cm x 5 cm", 1, 0.625},
    {"13 cm x 9 cm", 1, 9.0 / 13.0},
    {"15 cm x 10 cm", 1, 2.0 / 3.0},
    {"18 cm x 13 cm", 1, 13.0 / 18.0},
    {"21 cm x 15 cm", 1, 5.0 / 7.0},
    {"24 cm x 18 cm", 1, 0.75},
    {"25 cm x 20 cm", 1, 0.8},
    {"30 cm x 20 cm", 1, 2.0 / 3.0},
    {"A4 ( 29.7 cm x 21 cm )", 1, 0.70707070707},
};

// Anchor pictures of the nine cells by clicked cell, and the anchor code stored.
struct AnchorRow {
    // One CanvasPicture index per cell, row by row from the top left.
    std::array<uint8_t, 9> pictures;
    // Sent unchanged as the anchor of commandCanvasSize. It does not follow from the cell's index,
    // so both must be kept together in the row.
    uint8_t code;
};
// The mark 9 stands in the clicked cell, arrows point away from it in the neighbouring cells, and
// cells further off are blank. For cell 0 that is 9 at the top left, 1 (right) beside it, 4 (down)
// below and 5 (down-right) on the diagonal. Row 4, the centre, has all eight arrows and is the
// starting choice.
constexpr AnchorRow kAnchors[9] = {
    {{9, 1, 0, 4, 5, 0, 0, 0, 0}, 6},  {{2, 9, 1, 7, 4, 5, 0, 0, 0}, 4},  {{0, 2, 9, 0, 7, 4, 0, 0, 0}, 12},
    {{3, 6, 0, 9, 1, 0, 4, 5, 0}, 2},  {{8, 3, 6, 2, 9, 1, 7, 4, 5}, 1},  {{0, 8, 3, 0, 2, 9, 0, 7, 4}, 8},
    {{0, 0, 0, 3, 6, 0, 9, 1, 0}, 18}, {{0, 0, 0, 8, 3, 6, 2, 9, 1}, 16}, {{0, 0, 0, 0, 8, 3, 0, 2, 9}, 24}};

// The canvas pictures: 0 blank, 1 ... 8 arrows (right, left, up, down, down-right,
// up-right, down-left, up-left), 9 the anchor mark.
QImage CanvasPicture(int index, const QColor& background) {
    // The picture is opaque, so the caller passes the colour of the surface it will lie on.
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(background);
    // An index outside the table gives a blank cell. With 9 handled below, this also keeps the
    // lookup in kDir within its nine rows.
    if (index <= 0 || index > 9) return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (index == 9) {
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(QColor(70, 110, 200));
        p.drawRect(8, 8, 16, 16);
        return img;
    }
    // Unit steps by picture index, with y growing downwards, so up is -1.
    static constexpr int kDir[9][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    const QPointF d(kDir[index][0], kDir[index][1]);
    const QPointF c(16, 16);
    // The diagonal steps are not normalised, so those arrows are longer: picture 1 runs from (8,
    // 16) to (26, 16), picture 5 from (8, 8) to (26, 26).
    const QPointF tip = c + d * 10.0;
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.drawLine(c - d * 8.0, tip);
    // The head: two strokes back from the tip, turned 35 degrees each way.
    const double a = std::atan2(d.y(), d.x());
    // 2.53 radians is about 145 degrees from the arrow's direction, which is 35 degrees off
    // straight back. For picture 1 the strokes end near (21.1, 19.4) and (21.1, 12.6).
    for (double turn : {2.53, -2.53}) p.drawLine(tip, tip + QPointF(std::cos(a + turn), std::sin(a + turn)) * 6.0);
    return img;
}

// The button pictures: 0 flip, 1 mirror, 2 rotate, 3 crop, 4 canvas size, 5 resize,
// 6 free transform; the layer pictures carry a sheet behind the mark.
QIcon ModifyGlyph(int glyph, bool layer) {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The sheet is painted first so that the mark lies on top of it.
    if (layer) {
        p.setPen(QPen(QColor(120, 120, 160), 1));
        p.setBrush(QColor(200, 200, 240));
        p.drawRect(2, 2, 27, 27);
    }
    p.setPen(QPen(QColor(40, 40, 40), 2));
    // Drops the sheet's brush; without this the rectangles of the canvas and resize marks would be
    // filled in the layer pictures.
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
        case 0:
            p.drawLine(6, 16, 26, 16);
            p.drawLine(16, 4, 12, 10), p.drawLine(16, 4, 20, 10);
            p.drawLine(16, 28, 12, 22), p.drawLine(16, 28, 20, 22);
            break;
        case 1:
            p.drawLine(16, 6, 16, 26);
            p.drawLine(4, 16, 10, 12), p.drawLine(4, 16, 10, 20);
            p.drawLine(28, 16, 22, 12), p.drawLine(28, 16, 22, 20);
            break;
        case 2:
            // drawArc counts in sixteenths of a degree: it starts at 30 degrees and runs 280
            // counterclockwise, leaving a gap of 80 at the right. The head is drawn near the 30
            // degree end.
            p.drawArc(6, 6, 20, 20, 30 * 16, 280 * 16);
            p.drawLine(25, 9, 26, 15), p.drawLine(25, 9, 20, 10);
            break;
        case 3:
            p.drawLine(9, 4, 9, 23), p.drawLine(9, 23, 28, 23);
            p.drawLine(4, 9, 23, 9), p.drawLine(23, 9, 23, 28);
            break;
        case 4:
            p.drawRect(5, 5, 22, 22);
            p.setBrush(QColor(70, 110, 200));
            p.drawRect(11, 11, 10, 10);
            break;
        case 5:
            p.drawRect(5, 13, 14, 14);
            p.drawLine(14, 18, 26, 6), p.drawLine(26, 6, 20, 6), p.drawLine(26, 6, 26, 12);
            break;
        default:
            // Only the frame is dashed; the pen turns solid again for the corner handles, whose
            // white fill covers the frame's corners.
            p.setPen(QPen(QColor(40, 40, 40), 1, Qt::DashLine));
            p.drawRect(5, 5, 22, 22);
            p.setPen(QPen(QColor(40, 40, 40), 1));
            p.setBrush(Qt::white);
            for (QPoint c : {QPoint(5, 5), QPoint(27, 5), QPoint(5, 27), QPoint(27, 27)}) p.drawRect(c.x() - 2, c.y() - 2, 4, 4);
            break;
    }
    p.end();
    return QIcon(QPixmap::fromImage(img));
}

// A floating value from the leading part of a text, '.' as separator; 0 without one.
double LeadingDouble(const QString& text) {
    // The end of the number is found by hand: blanks, one sign, digits, a point, digits. "12.5 cm"
    // gives 12.5, "-.5" gives -0.5 and "3,7" gives 3. The string is kept in a local because the
    // pointers below run through it.
    const std::string s = text.toStdString();
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    bool digits = false;
    while (*p >= '0' && *p <= '9') ++p, digits = true;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') ++p, digits = true;
    }
    // A lone sign or point, or an empty text, counts as no number.
    if (!digits) return 0.0;
    // Only the scanned part is converted, so forms strtod would also take, such as an exponent, do
    // not count: "1e3" gives 1.
    return std::strtod(std::string(start, p).c_str(), nullptr);
}

// Last bound before a size goes to a command: 0 and below become 2, anything over 8192 becomes
// 8192, and 1 stays 1. An empty field reads as 0 and so ends up as 2.
int BoundSize(int v) { return v <= 0 ? 2 : v > 8192 ? 8192 : v; }

// The key filter of the new-height edit, as an event filter.
class ModifyKeyFilterObject : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key, returning false hands it to the edit. BuildModifySection
    // installs one of these on the width edit as well as on the height edit.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without a character of their own, such as the arrows, have an empty text and must
        // reach the edit to keep it usable.
        if (text.size() != 1 || key->key() == Qt::Key_Backspace) return false;
        const QChar c = text.at(0);
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;  // navigation and control keys
        // Characters beyond ASCII are turned away before the cast, which would drop their high
        // bits: U+0130 would otherwise pass as 0x30, the digit 0.
        const char kept = c.unicode() < 0x80 ? TframeRight::ModifyKeyFilter(static_cast<char>(c.unicode())) : 0;
        if (kept == 0) return true;
        // ModifyKeyFilter changes just the comma, so this is the branch for it. The point goes in
        // at the cursor and the typed key is swallowed: "12" and a comma give "12.".
        if (kept != static_cast<char>(c.unicode())) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) edit->insert(QString(QChar(kept)));
            // The size handlers listen to textEdited, so this brings the other box in line with
            // the new text.
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) emit edit->textEdited(edit->text());
            return true;
        }
        return false;
    }
};

}  // namespace

// Returns the character to enter, or 0 to refuse the key. A minus is let through; a negative size
// is raised to 2 by BoundSize when it is applied.
char TframeRight::ModifyKeyFilter(char key) {
    if (key == ',') return '.';
    if ((key >= '0' && key <= '9') || key == '.' || key == '\b' || key == '-') return key;
    return 0;
}

// Builds the controls of every operation at once, hidden, in overlapping places;
// OpenModifyOperation later shows one set. gbModify must exist already, as it becomes their
// parent.
void TframeRight::BuildModifySection() {
    toolbarModify = new QWidget(gbModify);
    toolbarModify->setObjectName("toolbarModify");
    toolbarModify->setGeometry(4, 14, 308, 38);
    auto* group = new QButtonGroup(toolbarModify);
    group->setExclusive(false);  // the check buttons can all be up
    // This array, kNames and kHandlers run in parallel, and the same index is the picture number
    // in ModifyGlyph. A new or moved button has to change in all of them, and in the checkable
    // range 2 to 5 below.
    QToolButton** buttons[7] = {&toolbutModifyFlip,       &toolbutModifyMirror, &toolbutModifyRotate,
                                &toolbutModifyCut,        &toolbutModifyCanvasSize, &toolbutModifySize,
                                &toolbutModifyTransform};
    static constexpr const char* kNames[7] = {"toolbutModifyFlip",       "toolbutModifyMirror", "toolbutModifyRotate",
                                              "toolbutModifyCut",        "toolbutModifyCanvasSize",
                                              "toolbutModifySize",       "toolbutModifyTransform"};
    using Handler = void (TframeRight::*)(QObject*);
    static constexpr Handler kHandlers[7] = {
        &TframeRight::toolbutModifyFlipClick,       &TframeRight::toolbutModifyMirrorClick,
        &TframeRight::toolbutModifyRotateClick,     &TframeRight::toolbutModifyCutClick,
        &TframeRight::toolbutModifyCanvasSizeClick, &TframeRight::toolbutModifySizeClick,
        &TframeRight::toolbutModifyTransformClick};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QToolButton(toolbarModify);
        b->setObjectName(kNames[i]);
        b->setAutoRaise(true);
        b->setIconSize(QSize(32, 32));
        // Resize, at index 5, starts at 195 and the transform at 6 * 39 + 8 = 242, ending at 281
        // within the bar's 308.
        b->setGeometry(i * 39 + (i == 6 ? 8 : 0), 0, 39, 38);  // a separator before the transform
        // Rotate, crop, canvas size and resize open controls and can stay down; flip, mirror and
        // transform start their action on the click.
        b->setCheckable(i >= 2 && i <= 5);
        if (b->isCheckable()) group->addButton(b);
        b->installEventFilter(this);
        // The button is passed as sender. The canvas size and resize handlers take a sender as a
        // real click and null as a request to refresh their fields.
        connect(b, &QToolButton::clicked, this, [this, b, h = kHandlers[i]] { (this->*h)(b); });
        *buttons[i] = b;
    }
    // The flip button has no icon yet, so this call loads the pictures whatever modifyIconsLayer_
    // holds.
    SetModifyIcons(false);
    modifyIconsLayer_ = false;
    toolbutModifyTransform->hide();

    auto label = [this](const char* name, int x, int y, int w) {
        auto* l = new QLabel(gbModify);
        l->setObjectName(name);
        l->setGeometry(x, y, w, 20);
        l->hide();
        return l;
    };
    auto edit = [this](const char* name, const char* text, int x, int y, int w) {
        auto* e = new QLineEdit(text, gbModify);
        e->setObjectName(name);
        e->setGeometry(x, y, w, 22);
        e->hide();
        return e;
    };
    // Rotate.
    lblRModifyAngle = label("lblRModifyAngle", 8, 64, 90);
    editRModifyAngle = edit("editRModifyAngle", "0.0", 100, 63, 70);
    lblMRightAngle = label("lblMRightAngle", 176, 64, 80);
    // Crop.
    lblMRightCut = label("lblMRightCut", 8, 60, 290);
    lblMRightCutPosition = label("lblMRightCutPosition", 8, 82, 290);
    cbPropSelection = new QComboBox(gbModify);
    cbPropSelection->setObjectName("cbPropSelection");
    cbPropSelection->setGeometry(8, 106, 220, 24);
    cbPropSelection->setMaxVisibleItems(25);
    for (const Proportion& row : kProportions) cbPropSelection->addItem(QString::fromLatin1(row.text));
    cbPropSelection->hide();
    // activated comes from the user's choice, not from filling the list or setting the index, and
    // comes again when the same item is picked.
    connect(cbPropSelection, &QComboBox::activated, this, [this] { cbPropSelectionChange(cbPropSelection); });
    // Resize.
    lblRModifyOrigWidth = label("lblRModifyOrigWidth", 8, 62, 190);
    editRModifyNewWidth = edit("editRModifyNewWidth", "0", 200, 61, 80);
    lblRModifyOrigHeight = label("lblRModifyOrigHeight", 8, 90, 190);
    editRModifyNewHeight = edit("editRModifyNewHeight", "0", 200, 89, 80);
    imgLock = label("imgLock", 284, 66, 20);
    // The label helper makes it 20 high; 42 lets it reach from 66 to 108, beside both size edits.
    imgLock->resize(20, 42);
    cbProporzioni = new QCheckBox(gbModify);
    cbProporzioni->setObjectName("cbProporzioni");
    cbProporzioni->setGeometry(8, 116, 290, 22);
    cbProporzioni->setChecked(true);
    cbProporzioni->hide();
    // textEdited is not sent by setText, so when one box fills the other the two do not set each
    // other off in turn.
    connect(editRModifyNewWidth, &QLineEdit::textEdited, this, [this] { editRModifyNewWidthKeyUp(editRModifyNewWidth); });
    connect(editRModifyNewHeight, &QLineEdit::textEdited, this,
            [this] { editRModifyNewHeightKeyUp(editRModifyNewHeight); });
    // The edit owns its filter, which is deleted with it. The angle and canvas size edits have
    // none; their texts are still read through LeadingDouble.
    for (QLineEdit* size : {editRModifyNewWidth, editRModifyNewHeight}) size->installEventFilter(new ModifyKeyFilterObject(size));

    // Canvas size: the sizes beside the anchor picker.
    gbSize = new QGroupBox(gbModify);
    gbSize->setObjectName("gbSize");
    gbSize->setGeometry(4, 56, 308, 124);
    // The box overlaps the places of the other operations' controls, so it paints its own
    // background.
    gbSize->setAutoFillBackground(true);
    for (int i = 0; i < 9; ++i) {
        auto* cell = new TClickLabel(gbSize);
        cell->setObjectName(QString("imgSizePos%1").arg(i + 1));
        // imgSizePosClick reads this index back. Tags count from 0 and object names from 1: the
        // centre cell has tag 4, is named imgSizePos5 and stands at (40, 48).
        cell->setProperty("Tag", i);
        cell->setGeometry(8 + 32 * (i % 3), 16 + 32 * (i / 3), 32, 32);
        cell->onClick = [this](QObject* s) { imgSizePosClick(s); };
        imgSizePos[static_cast<size_t>(i)] = cell;
    }
    lblModifySize_X = new QLabel(gbSize);
    lblModifySize_X->setObjectName("lblModifySize_X");
    lblModifySize_X->setGeometry(112, 14, 192, 20);
    editModifySize_X = new QLineEdit(gbSize);
    editModifySize_X->setObjectName("editModifySize_X");
    editModifySize_X->setGeometry(112, 34, 90, 22);
    lblModifySize_Y = new QLabel(gbSize);
    lblModifySize_Y->setObjectName("lblModifySize_Y");
    lblModifySize_Y->setGeometry(112, 62, 192, 20);
    editModifySize_Y = new QLineEdit(gbSize);
    editModifySize_Y->setObjectName("editModifySize_Y");
    editModifySize_Y->setGeometry(112, 82, 90, 22);
    gbSize->hide();
    // Starts at the centre. The grid can be drawn only now, as it needs the nine cells and their
    // picture indexes.
    anchorPictures = kAnchors[4].pictures;
    anchorCode = kAnchors[4].code;
    DrawAnchorGrid();

    // The OK picture button and its label.
    butModifyOk = new TClickLabel(gbModify);
    butModifyOk->setObjectName("butModifyOk");
    butModifyOk->setGeometry(70, 144, 170, 32);
    butModifyOk->setPixmap(SectionButtonPicture(170, 32));
    butModifyOk->onClick = [this](QObject* s) { butModifyOkClick(s); };
    lblModifyOk = new TClickLabel(gbModify);
    lblModifyOk->setObjectName("lblModifyOk");
    lblModifyOk->setGeometry(70, 152, 170, 16);
    lblModifyOk->setAlignment(Qt::AlignCenter);
    // The label lies over the picture and would catch clicks meant for it, so both run the same
    // handler.
    lblModifyOk->onClick = [this](QObject* s) { butModifyOkClick(s); };
    butModifyOk->hide();
    lblModifyOk->hide();
}

void TframeRight::SetModifyIcons(bool layerMode) {
    // Makes the call harmless before the section is built.
    if (!toolbarModify) return;
    // Done ahead of the early return, so the transform button follows the mode even when the
    // pictures need no change.
    if (toolbutModifyTransform) toolbutModifyTransform->setVisible(layerMode);
    // Redraws nothing if the mode is the same, unless the icons have not been loaded yet.
    if (layerMode == modifyIconsLayer_ && !toolbutModifyFlip->icon().isNull()) return;
    modifyIconsLayer_ = layerMode;
    QToolButton* buttons[7] = {toolbutModifyFlip,       toolbutModifyMirror, toolbutModifyRotate,   toolbutModifyCut,
                               toolbutModifyCanvasSize, toolbutModifySize,   toolbutModifyTransform};
    for (int i = 0; i < 7; ++i) buttons[i]->setIcon(ModifyGlyph(i, layerMode));
}

// Decides between project and layer throughout this section: the command codes, the sizes read and
// the tool mode. Without the button the answer is the project.
bool TframeRight::ModifyLayerMode() const { return toolbutLayer && toolbutLayer->isChecked(); }

void TframeRight::DrawAnchorGrid() {
    // The colour is painted into the pictures, so the grid shows the palette as it was at the last
    // drawing.
    const QColor background = gbSize->palette().color(QPalette::Window);
    for (int i = 0; i < 9; ++i) {
        TClickLabel* cell = imgSizePos[static_cast<size_t>(i)];
        cell->setPixmap(QPixmap::fromImage(CanvasPicture(anchorPictures[static_cast<size_t>(i)], background)));
        cell->update();
    }
}

void TframeRight::ShowModifySize(QLabel* label, QLineEdit* edit, const std::string& prefix, int pixels) const {
    // Callers must make sure that g_Engine is set and has a document, since it is used here
    // without a test. Without a host the unit's name is left empty.
    MainHost* const host = Host();
    const int unit = g_Engine->GetUnit();
    const char* unitName = host ? host->UnitName(unit) : nullptr;
    // Unit 3 is pixels, as in SizeText and TypedModifySize.
    const double value = g_Engine->ConvertUnit(pixels, 3, static_cast<uint8_t>(unit));
    char number[64];
    // The width of 6 pads short numbers, so 12.5 becomes " 12.50" in both the label and the edit.
    // LeadingDouble skips the blank when the edit is read back.
    std::snprintf(number, sizeof number, "%6.2f", value);
    label->setText(QString::fromStdString(prefix + " ( " + number + " " + (unitName ? unitName : "") + " ) "));
    edit->setText(QString::fromLatin1(number));
}

// ---- opening an operation ------------------------------------------------------------------

void TframeRight::OpenModifyOperation(int tag, int height) {
    // The tag names the operation: 3 rotate, 4 crop, 5 resize, 6 canvas size. Each set is shown or
    // hidden by comparison with it, so opening one closes the others.
    QWidget* rotate[] = {lblRModifyAngle, editRModifyAngle};
    QWidget* crop[] = {lblMRightCut, lblMRightCutPosition, cbPropSelection};
    QWidget* resize[] = {lblRModifyOrigWidth, editRModifyNewWidth, lblRModifyOrigHeight, editRModifyNewHeight,
                         imgLock,             cbProporzioni};
    for (QWidget* w : rotate) w->setVisible(tag == 3);
    lblMRightAngle->hide();
    for (QWidget* w : crop) w->setVisible(tag == 4);
    for (QWidget* w : resize) w->setVisible(tag == 5);
    gbSize->setVisible(tag == 6);
    if (tag == 6) {
        gbSize->move(gbSize->x(), 56);
        gbSize->raise();
    }
    // butModifyOkClick applies the operation stored here, so what the button does matches the
    // controls on view.
    modifyOkTag = tag;
    // The canvas box ends at 56 + 124 = 180, so OK moves down to 184 and ends at 216, within the
    // section height of 224. Elsewhere it ends at 144 + 32 = 176, within 182.
    const int okTop = tag == 6 ? 184 : 144;
    butModifyOk->move(butModifyOk->x(), okTop);
    lblModifyOk->move(lblModifyOk->x(), okTop + 8);
    butModifyOk->show();
    lblModifyOk->show();
    // Keeps the text above the button picture, which covers the same place.
    lblModifyOk->raise();
    sections[0].height = height;
    // Mode 7 goes with the layer and 2 with the project, as in the other handlers.
    SetToolMode(ModifyLayerMode() ? 7 : 2);
}

void TframeRight::toolbutModifyFlipClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    // Read once, so that the tool mode and the command code below go by the same answer.
    const bool layer = ModifyLayerMode();
    // Closes the section down to its tool bar, which ends at 14 + 38 = 52, as a flip has nothing
    // to set.
    sections[0].height = 64;
    SetToolMode(layer ? 7 : 2);
    // Runs at once, without the OK button. The layer and the project have separate codes for the
    // same command.
    host->SendCommand(layer ? 0x1500 : 0x50000, "commandFlip");
    host->RefreshLayersPanel(0, 0, 1, 1);  // the thumbnails show the new pixels
    host->PaintView(0);
    host->SetTool(1);
}

void TframeRight::toolbutModifyMirrorClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    // Same course as the flip, with its own pair of codes.
    const bool layer = ModifyLayerMode();
    sections[0].height = 64;
    SetToolMode(layer ? 7 : 2);
    host->SendCommand(layer ? 0x1501 : 0x50001, "commandMirror");
    host->RefreshLayersPanel(0, 0, 1, 1);  // the thumbnails show the new pixels
    host->PaintView(0);
    host->SetTool(1);
}

// Opens the angle field only; the rotation is sent by butModifyOkClick.
void TframeRight::toolbutModifyRotateClick(QObject* /*sender*/) { OpenModifyOperation(3, 182); }

void TframeRight::toolbutModifyCutClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    OpenModifyOperation(4, 182);
    // The crop tool differs by target: 3 for the layer, 5 for the project. The controls open even
    // without a host.
    if (host) host->SetTool(ModifyLayerMode() ? 3 : 5);
}

void TframeRight::toolbutModifyCanvasSizeClick(QObject* sender) {
    MainHost* const host = Host();
    // A real click opens the operation and puts the anchor back to the centre. With null, as after
    // applying, the anchor stays and only the sizes are read again.
    if (sender) {
        OpenModifyOperation(6, 224);
        if (host) host->SetTool(1);
        anchorPictures = kAnchors[4].pictures;
        anchorCode = kAnchors[4].code;
        DrawAnchorGrid();
    }
    UpdateSizeUnits();
}

void TframeRight::toolbutModifySizeClick(QObject* sender) {
    MainHost* const host = Host();
    // The null call from butModifyOkClick skips the opening and goes straight to reading the new
    // sizes.
    if (sender) {
        OpenModifyOperation(5, 182);
        if (host) host->SetTool(1);
    }
    const bool layer = ModifyLayerMode();
    SetToolMode(layer ? 7 : 2);
    if (!g_Engine || !g_Engine->HasDocument()) return;  // no sizes without a project
    const int w = layer ? g_Engine->GetLayerWidth() : g_Engine->GetPrjWidth();
    const int h = layer ? g_Engine->GetLayerHeight() : g_Engine->GetPrjHeight();
    ShowModifySize(lblRModifyOrigWidth, editRModifyNewWidth, modifyWidthPrefix, w);
    ShowModifySize(lblRModifyOrigHeight, editRModifyNewHeight, modifyHeightPrefix, h);
}

void TframeRight::toolbutModifyTransformClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    sections[0].height = 64;  // shows at the next layout
    if (host) host->RunMenuCommand(MainHost::MenuCommand::modifyTransform);
}

void TframeRight::UpdateSizeUnits() {
    // Writes the current sizes into the canvas and resize fields alike, so a typed size that was
    // not applied is replaced.
    const bool layer = ModifyLayerMode();
    SetToolMode(layer ? 7 : 2);
    if (!g_Engine || !g_Engine->HasDocument()) return;
    const int w = layer ? g_Engine->GetLayerWidth() : g_Engine->GetPrjWidth();
    const int h = layer ? g_Engine->GetLayerHeight() : g_Engine->GetPrjHeight();
    ShowModifySize(lblModifySize_X, editModifySize_X, modifyWidthPrefix, w);
    ShowModifySize(lblModifySize_Y, editModifySize_Y, modifyHeightPrefix, h);
    // The resize fields follow the unit as well.
    ShowModifySize(lblRModifyOrigWidth, editRModifyNewWidth, modifyWidthPrefix, w);
    ShowModifySize(lblRModifyOrigHeight, editRModifyNewHeight, modifyHeightPrefix, h);
}

void TframeRight::imgSizePosClick(QObject* sender) {
    // A missing sender or a tag outside 0 to 8 leaves the anchor as it is.
    const int cell = sender ? SectionTag(sender) : -1;
    if (cell < 0 || cell > 8) return;
    anchorPictures = kAnchors[cell].pictures;
    DrawAnchorGrid();
    // Has to change together with the pictures, since this code and not the grid goes to the
    // command.
    anchorCode = kAnchors[cell].code;
}

// ---- typing a new size ---------------------------------------------------------------------

namespace {

// A size in the unit as its box shows it: whole pixels, hundredths in the other units.
QString SizeText(double value, uint8_t unit) {
    // Rounds to the nearest pixel, so 299.6 shows as 300.
    if (unit == 3) return QString::number(std::llround(value));
    return QString::number(value, 'f', 2);
}

}  // namespace

// A typed size: held to 4096 pixels, and with proportions kept the other box gets
// the size of the same ratio, exact to the unit's precision.
void TframeRight::TypedModifySize(QLineEdit* typed, QLineEdit* other, bool typedIsWidth) {
    const bool layer = ModifyLayerMode();
    // Without an engine both sizes are 0, and the other box then gets "0" below.
    const int w = !g_Engine ? 0 : layer ? g_Engine->GetLayerWidth() : g_Engine->GetPrjWidth();
    const int h = !g_Engine ? 0 : layer ? g_Engine->GetLayerHeight() : g_Engine->GetPrjHeight();
    // Without a document the number is taken as pixels.
    const uint8_t unit = g_Engine && g_Engine->HasDocument() ? static_cast<uint8_t>(g_Engine->GetUnit()) : 3;
    double v = LeadingDouble(typed->text());
    // The limit is tested in pixels, so it is the same whatever unit the number was typed in.
    const double pixels = g_Engine && unit != 3 ? g_Engine->ConvertUnitDpi(v, unit, 3) : v;
    if (pixels > 4096) {
        v = unit == 3 || !g_Engine ? 4096.0 : g_Engine->ConvertUnitDpi(4096, 3, unit);
        // At 300 dpi 4096 pixels are 34.6795 cm; rounding would show 34.68, just over the limit,
        // while this gives 34.67. The small addend keeps a value already in whole hundredths from
        // losing one when its product comes out a little low.
        if (unit != 3) v = std::floor(v * 100.0 + 1e-6) / 100.0;  // never past the limit once rounded
        // The typed box is rewritten only past the limit, so the cursor and a half-typed number
        // are otherwise left alone.
        typed->setText(SizeText(v, unit));
    }
    if (!cbProporzioni->isChecked()) return;
    // With a project of 800 x 600, a typed width of 400 gives 400 * 600 / 800 = 300 for the
    // height. As v is a double, the division keeps its fraction. A size of 0 is caught before it
    // can divide.
    const int from = typedIsWidth ? w : h, to = typedIsWidth ? h : w;
    other->setText(from == 0 ? QStringLiteral("0") : SizeText(v * to / from, unit));
}

void TframeRight::editRModifyNewWidthKeyUp(QObject* /*sender*/) {
    TypedModifySize(editRModifyNewWidth, editRModifyNewHeight, true);
}

void TframeRight::editRModifyNewHeightKeyUp(QObject* /*sender*/) {
    TypedModifySize(editRModifyNewHeight, editRModifyNewWidth, false);
}

void TframeRight::cbPropSelectionChange(QObject* /*sender*/) {
    MainHost* const host = Host();
    const int item = cbPropSelection->currentIndex();
    // The index is -1 when no item is selected.
    if (!host || item < 0 || item >= static_cast<int>(std::size(kProportions))) return;
    // "2 : 1" sends 1 and 0.5, and "No" sends 0 and 0.
    host->SetSelectionRatio(kProportions[item].width, kProportions[item].height);
}

// ---- applying ------------------------------------------------------------------------------

void TframeRight::butModifyOkClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    const bool layer = ModifyLayerMode();
    const uint8_t unit = g_Engine ? static_cast<uint8_t>(g_Engine->GetUnit()) : 3;
    // The fraction is cut off, not rounded: 99.9 pixels become 99. An empty field gives 0, which
    // BoundSize then raises.
    const auto toPixels = [unit](const QLineEdit* e) {
        const double value = LeadingDouble(e->text());
        return g_Engine ? static_cast<int>(g_Engine->ConvertUnitDpi(value, unit, 3)) : static_cast<int>(value);
    };
    float angle = static_cast<float>(LeadingDouble(editRModifyAngle->text()));
    QPalette red = lblModifyOk->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblModifyOk->setPalette(red);
    // repaint draws at once, so the text is red while the command runs; update would wait until
    // this handler had returned and the text was black again.
    lblModifyOk->repaint();
    switch (modifyOkTag) {
        case 3: {
            // As with the other commands here, the arguments go as addresses of locals and are
            // good only during the call.
            uint8_t one = 1;
            host->SendCommand(layer ? 0x1506 : 0x50008, "commandRotate", &one, &angle);
            host->SetTool(6);
            break;
        }
        case 4: {
            // A reference to the host's own rectangle, not a copy. If it has no width or height,
            // nothing is sent, but the tool still changes.
            s_Rect6& cut = host->CutRect();
            if (cut.right > cut.left && cut.bottom > cut.top)
                host->SendCommand(layer ? 0x1502 : 0x50002, "commandCut", &cut);
            host->SetTool(3);
            break;
        }
        case 5: {
            uint8_t kind = 4;  // bilinear
            int w = BoundSize(toPixels(editRModifyNewWidth));
            int h = BoundSize(toPixels(editRModifyNewHeight));
            host->SendCommand(layer ? 0x1505 : 0x50005, "commandResize", &kind, &w, &h);
            // Null sender: the fields are filled from the engine again and show the size actually
            // reached, without reopening the operation.
            toolbutModifySizeClick(nullptr);
            break;
        }
        case 6: {
            int w = BoundSize(toPixels(editModifySize_X));
            int h = BoundSize(toPixels(editModifySize_Y));
            // A copy, so the command gets the address of a local and not of the panel's member.
            uint8_t anchor = anchorCode;
            host->SendCommand(layer ? 0x1503 : 0x50003, "commandCanvasSize", &w, &h, &anchor);
            // Reads the new sizes back and, given null, keeps the chosen anchor.
            toolbutModifyCanvasSizeClick(nullptr);
            break;
        }
        default:
            break;
    }
    QPalette black = lblModifyOk->palette();
    black.setColor(QPalette::WindowText, QColor(0, 0, 0));
    lblModifyOk->setPalette(black);
    lblModifyOk->repaint();
    host->RefreshLayersPanel(0, 0, 1, 1);
    host->PaintView(0);
    // Cleared after the crop has used it and before the last repaint, so that paint finds an empty
    // rectangle.
    host->CutRect() = {};
    // Rotate and crop have set their own tools, 6 and 3, in the switch; this must not undo them.
    if (modifyOkTag != 3 && modifyOkTag != 4) host->SetTool(1);
    host->PaintView(0);
}
