// Tool options panel: the text section. Its controls send the text commands
// to the current layer (the engine makes a text layer when the current one is
// of another kind), then select the text frame tool; a text layer made current
// is read back into them.
#include <cmath>
#include <string>

#include <QButtonGroup>
#include <QGroupBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>

#include "app/common/ClickLabel.h"
#include "app/common/Dialogs.h"
#include "app/panels/FrameRight.h"
#include "app/common/MainHost.h"
#include "app/panels/SectionParts.h"
#include "app/common/ToolIds.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"

namespace {

// Keeps the text controls and the engine's text layer in step, in both directions. SendTextSection
// gathers font, styles, alignment, colours, opacity and text from the controls and sends them all;
// the add button calls it directly, the other handlers through ApplyText, which checks the layer
// kind first. ReadTextLayer asks the engine for the same values and fills the controls. The
// controls themselves hold the state: colours live in widget palettes and styles in checked
// buttons, while the font is kept in textFont. BuildTextSection must have run before any of this.
constexpr int kKindBalloon = 6, kKindText = 7;
// These values are sent to the engine and compared with its answer, so they are not free to be
// renumbered.
constexpr int kAlignCentre = 1, kAlignLeft = 2, kAlignRight = 8;

// Windows-1252 at 0x80 ... 0x9F; 0 where the code page has no character.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The memo's text as the engine keeps it: Windows-1252 bytes, lines ending in CR LF.
std::string EngineText(const QString& memo) {
    std::string bytes;
    // Going through UCS-4 makes a character outside the basic plane one item, so it becomes one
    // question mark and not two.
    for (const char32_t c : memo.toUcs4()) {
        // Carriage returns are dropped and each line feed writes the pair, so text that already
        // has CR LF does not get its CR doubled.
        if (c == U'\r') continue;
        if (c == U'\n') {
            bytes += "\r\n";
            continue;
        }
        char b = '?';
        // ASCII and 0xA0 to 0xFF have the same numbers in Unicode and Windows-1252 and pass
        // straight through. The rest are looked up: the euro sign 0x20AC is entry 0 and becomes
        // 0x80, the closing quote 0x201D is entry 20 and becomes 0x94. A character without an
        // entry stays a question mark.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b = static_cast<char>(c);
        } else {
            for (int i = 0; i < 32; ++i)
                if (kCp1252High[i] != 0 && kCp1252High[i] == c) b = static_cast<char>(0x80 + i);
        }
        bytes += b;
    }
    return bytes;
}

// Reverses EngineText and needs a zero-terminated string. Dropping CR leaves the bare line feeds
// the memo works with. A byte without a table entry, such as 0x81, keeps its number as a
// character, which EngineText would later send as a question mark.
QString MemoText(const char* bytes) {
    QString text;
    for (const char* p = bytes; *p; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        if (b == '\r') continue;
        const char16_t high = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : 0;
        text += QChar(high ? high : static_cast<char16_t>(b));
    }
    return text;
}

// A four-byte colour (blue in the low byte) from a dialog's 0x00BBGGRR value, and back.
uint32_t FourByte(TColor c) {
    // Swaps red and blue and sets alpha to full: pure red, 0x000000FF from the dialog, becomes
    // 0xFFFF0000.
    return 0xFF000000u | static_cast<uint32_t>(TColorRed(c)) << 16 | static_cast<uint32_t>(TColorGreen(c)) << 8 |
           TColorBlue(c);
}
TColor DialogColour(uint32_t colour) {
    return MakeTColor(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                      static_cast<uint8_t>(colour));
}

// Lays a colour out as blue, green, red, 255 by shifting, so the result does not depend on the
// machine's byte order: 0xFFFF8000 gives 0, 128, 255, 255. Alpha is fixed, because background
// opacity travels as a separate number.
struct ColourBytes {
    uint8_t b[4];
    explicit ColourBytes(uint32_t colour)
        : b{static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16), 255} {}
};

// Rounds to the nearest whole number, so a slider resting at 49.9999 reads as 50 and not 49.
int Position(const TMyTrackBarMac* slider) { return static_cast<int>(std::lround(slider->Position())); }

// The pictures of the alignment, font and style buttons.
QIcon TextGlyph(int glyph) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    if (glyph < 3) {  // left, centre, right: four lines of two lengths
        for (int i = 0; i < 4; ++i) {
            const int len = i % 2 ? 10 : 16;
            // Lines are 16 and 10 long in turn within a 20-pixel picture. Centred they start at 2
            // and 5, right-aligned at 2 and 8 so that both end at 18.
            const int x = glyph == 0 ? 2 : glyph == 1 ? (20 - len) / 2 : 18 - len;
            p.drawLine(x, 4 + 4 * i, x + len, 4 + 4 * i);
        }
    } else {
        // Glyphs 3 to 7 map to these letters by subtracting 3; each letter is drawn in the style
        // its button stands for, and the F of the font button is bold as well.
        static constexpr const char* kLetters[5] = {"F", "B", "I", "U", "S"};
        QFont f("DejaVu Serif");
        f.setPixelSize(15);
        f.setBold(glyph == 3 || glyph == 4);
        f.setItalic(glyph == 5);
        f.setUnderline(glyph == 6);
        f.setStrikeOut(glyph == 7);
        p.setFont(f);
        p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, kLetters[glyph - 3]);
    }
    // The painter has to let go of the pixmap before the icon takes a copy of it.
    p.end();
    return QIcon(pm);
}

}  // namespace

// The palette's Window role is the only store of the colour, and ShapeColor reads it back from
// there. The top byte is ignored here and always comes back as 0xFF. A null widget is skipped here
// but not in ShapeColor.
void TframeRight::SetShapeColor(QWidget* shape, uint32_t colour) {
    if (!shape) return;
    QPalette p = shape->palette();
    p.setColor(QPalette::Window, QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    shape->setPalette(p);
    shape->setAutoFillBackground(true);
    shape->update();
}

uint32_t TframeRight::ShapeColor(const QWidget* shape) {
    const QColor c = shape->palette().color(QPalette::Window);
    return 0xFF000000u | static_cast<uint32_t>(c.red()) << 16 | static_cast<uint32_t>(c.green()) << 8 |
           static_cast<uint32_t>(c.blue());
}

void TframeRight::BuildTextSection() {
    gbTesto->setObjectName("gbTesto");
    memoText = new QPlainTextEdit(gbTesto);
    memoText->setObjectName("memoText");
    memoText->setGeometry(3, 14, 309, 250);

    // Builds one colour box; the handler is a member pointer, captured by value so that it
    // outlives this function.
    auto shape = [this](const char* name, int x, uint32_t colour, void (TframeRight::*handler)(QObject*)) {
        auto* s = new TClickLabel(gbTesto);
        s->setObjectName(name);
        s->setGeometry(x, 270, 48, 48);
        s->setFrameStyle(QFrame::Box | QFrame::Plain);
        SetShapeColor(s, colour);
        s->onClick = [this, handler](QObject* sender) { (this->*handler)(sender); };
        return s;
    };
    shapeColorText = shape("shapeColorText", 6, 0xFF000000u, &TframeRight::shapeColorTextMouseUp);
    shapeBGColorText = shape("shapeBGColorText", 58, 0xFFFFFFFFu, &TframeRight::shapeBGColorTextMouseUp);

    toolbarFontProperty = new QWidget(gbTesto);
    toolbarFontProperty->setObjectName("toolbarFontProperty");
    toolbarFontProperty->setGeometry(112, 270, 4 * 26, 2 * 25);
    textAlignGroup = new QButtonGroup(this);
    textAlignGroup->setExclusive(true);
    struct ButtonRow {
        QToolButton** button;
        const char* name;
        void (TframeRight::*handler)(QObject*);
    };
    // The order is shared with TextGlyph and with the index tests below: 0 to 2 are the exclusive
    // alignment buttons, 3 opens the font dialog and so cannot be checked, 4 to 7 are independent
    // styles. Moving a row means changing all of these.
    const ButtonRow rows[8] = {
        {&toolbutTextAlign_Left, "toolbutTextAlign_Left", &TframeRight::toolbutTextAlign_LeftClick},
        {&toolbutTextAlign_Center, "toolbutTextAlign_Center", &TframeRight::toolbutTextAlign_CenterClick},
        {&toolbutTextAlign_Right, "toolbutTextAlign_Right", &TframeRight::toolbutTextAlign_RightClick},
        {&toolbutSelectFont, "toolbutSelectFont", &TframeRight::toolbutSelectFontClick},
        {&toolbutText_Bold, "toolbutText_Bold", &TframeRight::toolbutText_StyleClick},
        {&toolbutText_Italic, "toolbutText_Italic", &TframeRight::toolbutText_StyleClick},
        {&toolbutText_Underline, "toolbutText_Underline", &TframeRight::toolbutText_StyleClick},
        {&toolbutText_StrikeOut, "toolbutText_StrikeOut", &TframeRight::toolbutText_StyleClick}};
    for (int i = 0; i < 8; ++i) {
        auto* b = new QToolButton(toolbarFontProperty);
        b->setObjectName(rows[i].name);
        b->setGeometry((i % 4) * 26, (i / 4) * 25, 25, 24);
        b->setAutoRaise(true);
        b->setIcon(TextGlyph(i));
        b->setCheckable(i != 3);
        b->installEventFilter(this);
        if (i < 3) textAlignGroup->addButton(b);
        const auto handler = rows[i].handler;
        // The clicked signal is not emitted by setChecked, so ReadTextLayer can set the buttons
        // without sending the text back to the engine.
        connect(b, &QToolButton::clicked, this, [this, b, handler] { (this->*handler)(b); });
        *rows[i].button = b;
    }
    // An alignment is chosen from the start, the same one SendTextSection falls back to.
    toolbutTextAlign_Left->setChecked(true);

    tbTextBGOpacity = new TMyTrackBarMac(gbTesto);
    tbTextBGOpacity->setObjectName("tbTextBGOpacity");
    tbTextBGOpacity->setGeometry(6, 326, 304, 40);
    tbTextBGOpacity->SetDProperty(TMyTrackBarMac::idMin, 0);
    tbTextBGOpacity->SetDProperty(TMyTrackBarMac::idMax, 100);
    tbTextBGOpacity->SetDProperty(TMyTrackBarMac::idFrequency, 1);
    tbTextBGOpacity->SetDProperty(TMyTrackBarMac::idPosition, 0);
    // Connected after the range and position are set, so those first changes do not reach the
    // handler.
    connect(tbTextBGOpacity, &TMyTrackBarMac::changed, this, [this] { tbTextBGOpacityChange(tbTextBGOpacity); });

    butAddTextLayer = new TClickLabel(gbTesto);
    butAddTextLayer->setObjectName("butAddTextLayer");
    butAddTextLayer->setGeometry((316 - 170) / 2, 380, 170, 32);
    butAddTextLayer->setPixmap(SectionButtonPicture(170, 32));
    lblAddTextLayer = new TClickLabel(gbTesto);
    lblAddTextLayer->setObjectName("lblAddTextLayer");
    // The caption covers the button picture exactly and lies above it, so it would take the
    // clicks; both therefore get the same handler.
    lblAddTextLayer->setGeometry(butAddTextLayer->geometry());
    lblAddTextLayer->setAlignment(Qt::AlignCenter);
    lblAddTextLayer->setAttribute(Qt::WA_TranslucentBackground);
    QFont captionFont("Arial");
    captionFont.setPixelSize(13);
    captionFont.setBold(true);
    lblAddTextLayer->setFont(captionFont);
    butAddTextLayer->onClick = [this](QObject* sender) { butAddTextLayerClick(sender); };
    lblAddTextLayer->onClick = [this](QObject* sender) { butAddTextLayerClick(sender); };

    lblFont = new QLabel(gbTesto);
    lblFont->setObjectName("lblFont");
    lblFont->setFont(QFontOf(textFont));
    lblFont->hide();
}

namespace {

// The text section to the current layer, in the engine's order, then the text frame tool.
void SendTextSection(TframeRight& f) {
    MainHost* const host = HostOf(&f);
    if (!host) return;
    // Left is the fallback and also covers the case where no alignment button is checked, which
    // can follow ReadTextLayer.
    int align = kAlignLeft;
    if (f.toolbutTextAlign_Center->isChecked()) align = kAlignCentre;
    if (f.toolbutTextAlign_Right->isChecked()) align = kAlignRight;
    // The commands take addresses of writable data, so they are given local copies and not the
    // panel's own fields.
    FontSpec font = f.textFont;
    host->SendCommand(0x110000, "commandText_SetFont", &font);
    int bold = f.toolbutText_Bold->isChecked() ? 1 : 0, italic = f.toolbutText_Italic->isChecked() ? 1 : 0;
    int underline = f.toolbutText_Underline->isChecked() ? 1 : 0;
    int strikeOut = f.toolbutText_StrikeOut->isChecked() ? 1 : 0;
    host->SendCommand(0x110004, "commandText_SetFontOption", &bold, &italic, &underline, &strikeOut);
    host->SendCommand(0x110003, "commandText_SetFontAlign", &align);
    ColourBytes fore(TframeRight::ShapeColor(f.shapeColorText));
    host->SendCommand(0x110001, "commandText_SetFontColor", fore.b);
    ColourBytes back(TframeRight::ShapeColor(f.shapeBGColorText));
    int opacity = Position(f.tbTextBGOpacity);
    host->SendCommand(0x110002, "commandText_SetBGColor", back.b, &opacity);
    // The string must stay alive through the next call, and data() provides the terminating zero.
    std::string text = EngineText(f.memoText->toPlainText());
    host->SendCommand(0x110100, "commandText_Print", text.data());
    host->SetTool(ToolTextFrame);
    host->RefreshLayersPanel(0, 0, 1, 1);
    host->PaintView();
}

}  // namespace

// Sends only when the current layer is already of kind 6 or 7. Otherwise a change stays in the
// controls until the add button is pressed; without this test, touching a style button on another
// kind of layer would turn into a new text layer.
void TframeRight::ApplyText() {
    const int kind = CurrentKind();
    if (kind == kKindBalloon || kind == kKindText) SendTextSection(*this);
}

// No kind test here: adding a layer is the purpose of this button.
void TframeRight::butAddTextLayerClick(QObject* /*sender*/) { SendTextSection(*this); }
void TframeRight::toolbutTextAlign_LeftClick(QObject* /*sender*/) { ApplyText(); }
void TframeRight::toolbutTextAlign_CenterClick(QObject* /*sender*/) { ApplyText(); }
void TframeRight::toolbutTextAlign_RightClick(QObject* /*sender*/) { ApplyText(); }
// One handler is enough for the four styles, because SendTextSection reads the checked state of
// every button afresh.
void TframeRight::toolbutText_StyleClick(QObject* /*sender*/) { ApplyText(); }
void TframeRight::tbTextBGOpacityChange(QObject* /*sender*/) { ApplyText(); }

void TframeRight::toolbutSelectFontClick(QObject* /*sender*/) {
    const std::optional<FontSpec> chosen = Dialogs().Font(this, textFont);
    // A cancelled dialog changes nothing. Otherwise textFont is the value sent later, and the
    // hidden label only mirrors it.
    if (!chosen) return;
    textFont = *chosen;
    lblFont->setFont(QFontOf(textFont));
    ApplyText();
}

void TframeRight::shapeColorTextMouseUp(QObject* /*sender*/) {
    MainHost* const host = Host();
    const std::optional<TColor> chosen = Dialogs().Colour(this, DialogColour(ShapeColor(shapeColorText)));
    // The dialog opens even without a host, but its answer is then dropped and the box keeps its
    // colour.
    if (!chosen || !host) return;
    SetShapeColor(shapeColorText, FourByte(*chosen));
    ColourBytes fore(ShapeColor(shapeColorText));
    // This command goes out whatever the kind of the current layer; ApplyText then sends the whole
    // section, but only for a text or balloon layer.
    host->SendCommand(0x110001, "commandText_SetFontColor", fore.b);
    ApplyText();
}

void TframeRight::shapeBGColorTextMouseUp(QObject* /*sender*/) {
    MainHost* const host = Host();
    const std::optional<TColor> chosen = Dialogs().Colour(this, DialogColour(ShapeColor(shapeBGColorText)));
    if (!chosen || !host) return;
    SetShapeColor(shapeBGColorText, FourByte(*chosen));
    ColourBytes back(ShapeColor(shapeBGColorText));
    int opacity = Position(tbTextBGOpacity);
    // Colour and opacity share one command, so the slider's present value has to go along even
    // though only the colour changed.
    host->SendCommand(0x110002, "commandText_SetBGColor", back.b, &opacity);
    ApplyText();
}

void TframeRight::ReadTextLayer() {
    MainHost* const host = Host();
    // Without a document the engine answers every command with its busy cell, which is no text record.
    if (!host || !g_Engine || !g_Engine->HasDocument()) return;
    // Every pointer answer is tested before use; a null one leaves the matching control as it was.
    if (const auto* font = static_cast<const FontSpec*>(host->SendCommand(0x110010, "commandText_GetFont"))) {
        textFont = *font;
        lblFont->setFont(QFontOf(textFont));
    }
    if (const auto* text = static_cast<const char*>(host->SendCommand(0x110017, "commandText_GetString")))
        memoText->setPlainText(MemoText(text));
    // The engine's bytes come as blue, green, red, so 0, 128, 255 becomes 0xFFFF8000. Any fourth
    // byte is ignored and alpha is set to full.
    const auto colourOf = [](const void* cell) {
        const auto* c = static_cast<const uint8_t*>(cell);
        return 0xFF000000u | static_cast<uint32_t>(c[2]) << 16 | static_cast<uint32_t>(c[1]) << 8 | c[0];
    };
    if (const void* c = host->SendCommand(0x110011, "commandText_GetFontColor"))
        SetShapeColor(shapeColorText, colourOf(c));
    if (const void* c = host->SendCommand(0x110012, "commandText_GetBGColor"))
        SetShapeColor(shapeBGColorText, colourOf(c));
    if (const auto* opacity = static_cast<const int*>(host->SendCommand(0x110013, "commandText_GetBGOpacity")))
        tbTextBGOpacity->SetDProperty(TMyTrackBarMac::idPosition, *opacity);
    if (const auto* align = static_cast<const int*>(host->SendCommand(0x110014, "commandText_GetFontAlign"))) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // while all three are cleared. A value other than 1, 2 or 8 leaves none of them checked.
        textAlignGroup->setExclusive(false);
        for (QToolButton* b : {toolbutTextAlign_Left, toolbutTextAlign_Center, toolbutTextAlign_Right})
            b->setChecked(false);
        if (*align == kAlignCentre) toolbutTextAlign_Center->setChecked(true);
        if (*align == kAlignLeft) toolbutTextAlign_Left->setChecked(true);
        if (*align == kAlignRight) toolbutTextAlign_Right->setChecked(true);
        textAlignGroup->setExclusive(true);
    }
    QToolButton* const styles[4] = {toolbutText_Bold, toolbutText_Italic, toolbutText_Underline,
                                    toolbutText_StrikeOut};
    int options[4];
    for (int i = 0; i < 4; ++i) options[i] = styles[i]->isChecked() ? 1 : 0;  // kept when nothing is read
    // The answers come back through the four addresses, not the return value, so the array must be
    // filled with the present states beforehand.
    host->SendCommand(0x110015, "commandText_GetFontOption", &options[0], &options[1], &options[2], &options[3]);
    for (int i = 0; i < 4; ++i) styles[i]->setChecked(options[i] != 0);
}
