// The text and balloon sections of the tool options panel against the real
// engine: what each control sends, what the engine makes of it, and the read-back.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "app/window/CaptionTable.h"
#include "app/common/ClickLabel.h"
#include "app/panels/FrameRight.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "layers/text/BalloonRecord.h"
#include "layers/text/TextRecord.h"
#include "imaging/core/SurfaceData.h"
#include "services/Language.h"
#include "surface/Surface.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/CaptionWalk.h"

namespace apptest {
namespace {

// The text and balloon commands with their arguments as sent.
class SectionsMain : public TestMain {
public:
    using TestMain::TestMain;
    // The fonts are kept apart from the sent list, so clearing that list leaves them in place. A
    // test that counts fonts has to clear both.
    std::vector<FontSpec> fonts;  // each "commandText_SetFont"

    // The text and balloon commands that set something, in order (the overlays' queries left out).
    std::vector<int> Codes() const {
        // The list is filtered by an explicit set of codes. A new text or balloon command stays
        // invisible to the order checks until its code is added here.
        std::vector<int> codes;
        for (const auto& c : sent)
            if ((c.code >= 0x110000 && c.code <= 0x110004) || c.code == 0x110100 || c.code == 0x1905 ||
                c.code == 0x1907 || c.code == 0x190B || c.code == 0x190D)
                codes.push_back(c.code);
        return codes;
    }

protected:
    // The arguments arrive as untyped pointers to the caller's variables, so their values are
    // copied out by command code before the call is forwarded. They are then attached to the
    // record that the base class makes of the same call.
    void* Send(int code, const char* name, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6) override {
        // The index the next record will get. It is taken before forwarding, so the arguments
        // still land on this command's record if further commands are recorded during the call.
        const size_t at = sent.size();
        // Reads each pointer as an int and dereferences it without a null test, so a case may list
        // just the arguments its command really passes.
        auto ints = [](std::initializer_list<void*> args) {
            std::vector<int> v;
            for (void* a : args) v.push_back(*static_cast<int*>(a));
            return v;
        };
        // Colours travel as four bytes in the order blue, green, red, alpha. They are appended one
        // int per byte, which lets a test compare them in a plain vector.
        auto bytes = [](void* a, std::vector<int>& v) {
            for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t*>(a)[i]);
        };
        std::vector<int> v;
        std::string text;
        switch (code) {
            case 0x110000: fonts.push_back(*static_cast<FontSpec*>(a1)); break;
            case 0x110001: bytes(a1, v); break;
            // Five values result: the four colour bytes, then the opacity.
            case 0x110002: bytes(a1, v), v.push_back(*static_cast<int*>(a2)); break;
            case 0x110003:
            case 0x1905: v = ints({a1}); break;
            case 0x110004: v = ints({a1, a2, a3, a4}); break;
            case 0x110100: text = static_cast<const char*>(a1); break;
            // Ten values result: edge width, four bytes of edge colour, four bytes of fill colour,
            // opacity.
            case 0x1907: v = ints({a1}), bytes(a2, v), bytes(a3, v), v.push_back(*static_cast<int*>(a4)); break;
            // Four values result: mirror, flip, and the two ints that the third pointer leads to.
            case 0x190B: v = ints({a1, a2}), v.push_back(static_cast<int*>(a3)[0]), v.push_back(static_cast<int*>(a3)[1]); break;
            default: break;
        }
        void* result = TestMain::Send(code, name, a1, a2, a3, a4, a5, a6);
        // Guards against a call that the base class did not record. Commands without decoded ints
        // keep whatever the base class stored for them.
        if (at < sent.size()) {
            if (!v.empty()) sent[at].ints = v;
            if (code == 0x110100) sent[at].text = text;
        }
        return result;
    }
};

// The codes are repeated as literals in the switch and in the filter above, so a changed code has
// to be changed in all of these places.
constexpr int kSetFont = 0x110000, kFontColor = 0x110001, kBGColor = 0x110002, kAlign = 0x110003,
              kOption = 0x110004, kPrint = 0x110100;
constexpr int kSetType = 0x1905, kSetStyle = 0x1907, kTransform = 0x190B, kDraw = 0x190D;
// A press in the text section resends the whole section, not just the changed setting. The text
// comes last, after the font, options, alignment and colours it is to be drawn with.
const std::vector<int> kTextOrder{kSetFont, kOption, kAlign, kFontColor, kBGColor, kPrint};
// The type is not part of this sequence. It goes out in front of it when a variant or a picture is
// chosen.
const std::vector<int> kBalloonOrder{kTransform, kSetStyle, kDraw};

// Each test gets a fresh window with the panel already in the text and balloon mode, but without a
// document. Tests that need a layer call MakeDocument first.
class Sections : public AppTest {
protected:
    // The order matters: the panel pointer is taken from the window after FormCreate, and the
    // panel is put in its mode once the window has its size and language.
    Sections() {
        m = std::make_unique<SectionsMain>();
        m->FormCreate();
        m->resize(1000, 700);
        m->mnuLinguaIngleseClick();
        panel = m->frameRightMain;
        m->show();
        panel->SetToolMode(5);  // the text and balloon sections
    }

    // A photo-sized document with one raster layer, current.
    void MakeDocument() {
        // The engine takes its arguments by address, so each value needs a variable of its own.
        int w = 120, h = 90, dpi = 96, bleed = 0, pages = 1;
        uint8_t unit = 3;
        g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        // The command above goes straight to the engine and past the window, so the window's own
        // idea of the document is filled in by hand to match.
        m->hasDocument = 1;
        m->width = w;
        m->height = h;
        // Drops what building the window sent, so a test's first look at Codes shows its own
        // actions.
        m->sent.clear();
    }
    s_MireloLayer* Current() const { return g_Engine->GetCurrentLayer(); }
    // Searches from the newest record backwards and gives null if the command was not sent. The
    // result points into the sent list, so use it before that list is cleared or grows.
    const SentCommand* Last(int code) const {
        for (auto it = m->sent.rbegin(); it != m->sent.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }
    // A real press and release near the top left corner, which also works on labels, shapes and
    // pictures that have no click method. The widget must be larger than five pixels each way.
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }

    std::unique_ptr<SectionsMain> m;
    TframeRight* panel = nullptr;
};

// ---- text section ------------------------------------------------------------------------------

TEST_F(Sections, AddTextOnARasterLayerMakesATextLayerWithTheSection) {
    MakeDocument();
    s_MireloLayer* photo = Current();
    panel->memoText->setPlainText("Ciao");
    panel->toolbutTextAlign_Center->click();
    panel->toolbutText_Italic->click();
    EXPECT_TRUE(m->Codes().empty());  // the style buttons act only on a text or balloon layer
    EXPECT_EQ(g_Engine->GetLayerCount(), 1);

    // The centre and italic buttons pressed earlier sent nothing but kept their state, and that
    // state goes out now with the rest of the section.
    Click(panel->butAddTextLayer);
    EXPECT_EQ(m->Codes(), kTextOrder);
    ASSERT_EQ(g_Engine->GetLayerCount(), 2);
    s_MireloLayer* layer = Current();
    ASSERT_NE(layer, photo);
    EXPECT_EQ(layer->kind, 7);
    ASSERT_NE(layer->text, nullptr);
    EXPECT_EQ(layer->text->text, "Ciao");
    EXPECT_EQ(layer->text->align, 1);
    EXPECT_EQ(layer->text->italic, 1);
    EXPECT_EQ(layer->text->bold, 0);
    EXPECT_EQ(m->GetTool(), 704);
    // Italic is the second of the four options. The first, bold, is 0, in line with the layer's
    // record.
    EXPECT_EQ(Last(kOption)->ints, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(Last(kFontColor)->ints, (std::vector<int>{0, 0, 0, 255}));      // black
    EXPECT_EQ(Last(kBGColor)->ints, (std::vector<int>{255, 255, 255, 255, 0}));  // white at opacity 0

    // The caption of the button runs it too: a second layer, the text as typed over two lines.
    panel->memoText->setPlainText("Due\nrighe");
    Click(panel->lblAddTextLayer);
    EXPECT_EQ(g_Engine->GetLayerCount(), 2);  // the current layer is text: it takes the text
    // The memo separates lines with a line feed alone, while the layer stores a carriage return
    // and a line feed.
    EXPECT_EQ(Current()->text->text, "Due\r\nrighe");
}

TEST_F(Sections, TheAlignmentButtonsSendTwoOneOrEightAndAnEmptyMemoPrintsNothing) {
    MakeDocument();
    Click(panel->butAddTextLayer);  // empty memo
    ASSERT_EQ(Current()->kind, 7);
    // Last may give null, so this has to stop the test before the next line dereferences it.
    ASSERT_NE(Last(kPrint), nullptr);
    EXPECT_EQ(Last(kPrint)->text, "");
    EXPECT_EQ(Current()->text->text, "");
    struct Case {
        QToolButton* button;
        int align;
    };
    // No case repeats the button that the case before it left down, so each click is a real change
    // of alignment.
    for (const Case& c : {Case{panel->toolbutTextAlign_Right, 8}, Case{panel->toolbutTextAlign_Center, 1},
                          Case{panel->toolbutTextAlign_Left, 2}}) {
        m->sent.clear();
        c.button->click();
        EXPECT_EQ(m->Codes(), kTextOrder);
        EXPECT_EQ(Last(kAlign)->ints, std::vector<int>{c.align});
        EXPECT_EQ(Current()->text->align, c.align);
    }
    // The opacity slider sends it with the background colour.
    panel->tbTextBGOpacity->SetDProperty(TMyTrackBarMac::idPosition, 40);
    // Cleared after the slider is placed, so what is found below comes from the handler called by
    // hand.
    m->sent.clear();
    panel->tbTextBGOpacityChange(panel->tbTextBGOpacity);
    EXPECT_EQ(Last(kBGColor)->ints.back(), 40);
    EXPECT_EQ(Current()->text->backOpacity, 40);
}

TEST_F(Sections, ATextColourGoesOutAtOnceAndCancelChangesNothing) {
    MakeDocument();
    // The dialog answers are used up in order, one per opened dialog. A missing value stands for
    // Cancel, and a colour has red in its lowest byte.
    dialogs.colours = {std::nullopt, 0x00336699u};  // red 0x99, green 0x66, blue 0x33
    Click(panel->shapeColorText);  // cancelled
    EXPECT_TRUE(m->Codes().empty());
    EXPECT_EQ(TframeRight::ShapeColor(panel->shapeColorText), 0xFF000000u);

    Click(panel->shapeColorText);
    // The shape keeps the colour with alpha on top and red next: 0x00336699 from the dialog has
    // red 0x99, green 0x66 and blue 0x33, which gives 0xFF996633.
    EXPECT_EQ(TframeRight::ShapeColor(panel->shapeColorText), 0xFF996633u);
    // With a raster layer current the colour itself makes the text layer, which then takes the section.
    std::vector<int> expected{kFontColor};
    // Seven commands in all: the colour alone, then the six of the full section, which repeats the
    // colour.
    expected.insert(expected.end(), kTextOrder.begin(), kTextOrder.end());
    EXPECT_EQ(m->Codes(), expected);
    EXPECT_EQ(m->Find(kFontColor)->ints, (std::vector<int>{0x33, 0x66, 0x99, 255}));
    ASSERT_EQ(Current()->kind, 7);
    // The record holds the same four bytes as were sent, blue first.
    EXPECT_EQ(std::memcmp(Current()->text->fontColor, "\x33\x66\x99\xff", 4), 0);

    // The background shape sends its colour with the opacity.
    panel->tbTextBGOpacity->SetDProperty(TMyTrackBarMac::idPosition, 25);
    dialogs.colours = {0x0000FF00u};  // green
    m->sent.clear();
    Click(panel->shapeBGColorText);
    ASSERT_FALSE(m->Codes().empty());
    // Just the first command is pinned here. What follows the background colour is left open.
    EXPECT_EQ(m->Codes().front(), kBGColor);
    EXPECT_EQ(m->Find(kBGColor)->ints, (std::vector<int>{0, 255, 0, 255, 25}));
    EXPECT_EQ(Current()->text->backOpacity, 25);
}

TEST_F(Sections, TheFontDialogsOkSendsItsFontAndCancelSendsNothing) {
    MakeDocument();
    Click(panel->butAddTextLayer);
    FontSpec chosen;
    chosen.face = "DejaVu Serif";
    chosen.size = 20;
    chosen.height = -27;
    chosen.bold = true;
    dialogs.fonts = {std::nullopt, chosen};
    // Creating the layer has already sent a font, so both lists are emptied before the dialog's
    // effect is counted.
    m->sent.clear();
    m->fonts.clear();
    panel->toolbutSelectFont->click();
    EXPECT_TRUE(m->Codes().empty());
    ASSERT_EQ(dialogs.fontCalls.size(), 1u);
    // No font has been chosen yet, so the dialog opens with a default FontSpec.
    EXPECT_EQ(dialogs.fontCalls[0], FontSpec{});  // the panel's font is shown first

    panel->toolbutSelectFont->click();
    EXPECT_EQ(m->Codes(), kTextOrder);
    ASSERT_EQ(m->fonts.size(), 1u);
    EXPECT_EQ(m->fonts[0], chosen);
    EXPECT_EQ(panel->lblFont->font().family(), "DejaVu Serif");
    // The choice has to arrive in three places: the command, the panel's sample label and the
    // layer's own font.
    EXPECT_EQ(Current()->text->font->face, "DejaVu Serif");
    EXPECT_EQ(Current()->text->font->height, -27);
    ASSERT_EQ(dialogs.fontCalls.size(), 2u);
}

TEST_F(Sections, SelectingATextLayerReadsItsSettingsBack) {
    MakeDocument();
    s_MireloLayer* photo = Current();
    // These settings are made before a text layer exists. The first pass of the loop creates the
    // layer from them, and later passes expect to read them back.
    panel->memoText->setPlainText("Uno\nDue");
    panel->toolbutText_Bold->click();
    panel->toolbutText_StrikeOut->click();
    panel->tbTextBGOpacity->SetDProperty(TMyTrackBarMac::idPosition, 70);
    TframeRight::SetShapeColor(panel->shapeColorText, 0xFF102030u);
    TframeRight::SetShapeColor(panel->shapeBGColorText, 0xFF405060u);
    struct Case {
        int align;
        QToolButton* down;  // null: none
    };
    // Alignment 0 comes last, when the pass before has left the left button down. The read-back
    // therefore has to release a button, not merely press none.
    for (const Case& c : {Case{1, panel->toolbutTextAlign_Center}, Case{8, panel->toolbutTextAlign_Right},
                          Case{2, panel->toolbutTextAlign_Left}, Case{0, nullptr}}) {
        SCOPED_TRACE(c.align);
        // True in the first pass alone. Each pass ends with the text layer selected, so the later
        // ones reuse it.
        if (Current() == photo) Click(panel->butAddTextLayer);
        s_MireloLayer* text = Current();
        ASSERT_EQ(text->kind, 7);
        // Alignment and face are written into the record directly, past the panel, so the controls
        // can learn them just by reading the layer.
        text->text->align = c.align;
        text->text->font->face = "DejaVu Sans Mono";
        // The controls change; selecting the layer puts them back.
        m->SelectLayer(photo);
        // Each value set here differs from the layer's, for example opacity 0 against 70 and bold
        // up against down. A control that is not read back would show.
        panel->memoText->clear();
        panel->toolbutText_Bold->setChecked(false);
        panel->toolbutText_Italic->setChecked(true);
        panel->tbTextBGOpacity->SetDProperty(TMyTrackBarMac::idPosition, 0);
        TframeRight::SetShapeColor(panel->shapeColorText, 0xFFFFFFFFu);
        TframeRight::SetShapeColor(panel->shapeBGColorText, 0xFF000000u);
        panel->textFont = FontSpec{};
        m->SelectLayer(text);
        EXPECT_EQ(m->GetTool(), 704);
        EXPECT_EQ(panel->memoText->toPlainText(), "Uno\nDue");
        EXPECT_TRUE(panel->toolbutText_Bold->isChecked());
        EXPECT_FALSE(panel->toolbutText_Italic->isChecked());
        EXPECT_FALSE(panel->toolbutText_Underline->isChecked());
        EXPECT_TRUE(panel->toolbutText_StrikeOut->isChecked());
        EXPECT_EQ(panel->tbTextBGOpacity->Position(), 70);
        EXPECT_EQ(TframeRight::ShapeColor(panel->shapeColorText), 0xFF102030u);
        EXPECT_EQ(TframeRight::ShapeColor(panel->shapeBGColorText), 0xFF405060u);
        EXPECT_EQ(panel->textFont.face, "DejaVu Sans Mono");
        EXPECT_EQ(panel->lblFont->font().family(), "DejaVu Sans Mono");
        for (QToolButton* b : {panel->toolbutTextAlign_Left, panel->toolbutTextAlign_Center,
                               panel->toolbutTextAlign_Right})
            EXPECT_EQ(b->isChecked(), b == c.down) << b->objectName().toStdString();
    }
}

TEST_F(Sections, TheMemoKeepsWindowsCodePageTextBothWays) {
    MakeDocument();
    panel->memoText->setPlainText(QString::fromUtf8("Caff\u00e8 \u20ac5 \u2014 \u4e2d"));
    Click(panel->butAddTextLayer);
    // In the Windows code page the e with grave is E8, the euro sign 80 and the long dash 97. The
    // Chinese character has no place there and becomes a question mark. The literal is split
    // because the digit 5 would otherwise be read as part of the hex escape.
    EXPECT_EQ(Current()->text->text, "Caff\xe8 \x80" "5 \x97 ?");
    panel->memoText->clear();
    panel->ReadTextLayer();
    // The question mark stays: the lost character cannot be recovered from the layer.
    EXPECT_EQ(panel->memoText->toPlainText(), QString::fromUtf8("Caff\u00e8 \u20ac5 \u2014 ?"));
}

// ---- balloon section ---------------------------------------------------------------------------

TEST_F(Sections, AVariantThenAPictureMakesADrawnBalloonOfTheirType) {
    MakeDocument();
    s_MireloLayer* photo = Current();
    // Sets a tool other than the balloon ones, so the check below can tell that a variant leaves
    // it alone.
    m->SetTool(0);
    panel->toolbutType3->click();
    EXPECT_EQ(m->Codes(), (std::vector<int>{kSetType, kTransform, kSetStyle, kDraw}));
    // A type is the family plus the variant's index from zero. The third variant in family 0 gives
    // 2.
    EXPECT_EQ(Last(kSetType)->ints, std::vector<int>{2});
    EXPECT_EQ(m->GetTool(), 0);  // a variant changes no tool
    ASSERT_EQ(g_Engine->GetLayerCount(), 2);
    s_MireloLayer* balloon = Current();
    ASSERT_NE(balloon, photo);
    EXPECT_EQ(balloon->kind, 6);
    ASSERT_NE(balloon->balloon, nullptr);
    EXPECT_EQ(balloon->balloon->type, 2);

    panel->tbBalloonsDim->SetDProperty(TMyTrackBarMac::idPosition, 4);
    panel->tbBalloonsOpacity->SetDProperty(TMyTrackBarMac::idPosition, 30);
    m->sent.clear();
    Click(panel->imgBalloons[2]);  // Tag 20
    EXPECT_EQ(m->Codes(), (std::vector<int>{kSetType, kTransform, kSetStyle, kDraw}));
    // The picture brings family 20 and the third variant is still down, so 20 + 2 = 22.
    EXPECT_EQ(Last(kSetType)->ints, std::vector<int>{22});
    EXPECT_EQ(Last(kTransform)->ints, (std::vector<int>{0, 0, 0, 0}));
    // Edge width 4, opaque black edge, opaque white fill, opacity 30. The opacity is a separate
    // value and does not alter the fill's alpha byte.
    EXPECT_EQ(Last(kSetStyle)->ints, (std::vector<int>{4, 0, 0, 0, 255, 255, 255, 255, 255, 30}));
    EXPECT_EQ(m->GetTool(), 707);
    // The balloon is already current, so it is changed in place and no third layer appears.
    EXPECT_EQ(g_Engine->GetLayerCount(), 2);
    EXPECT_EQ(balloon->balloon->type, 22);
    EXPECT_EQ(balloon->balloon->edgeWidth, 4);
    // The fill's opacity lives in the layer's text record, not in its balloon record.
    EXPECT_EQ(balloon->text->backOpacity, 30);
    // Drawn: the layer holds the outline's pixels.
    const CSurfaceData* pixels = balloon->surface->GetData();
    // Counts the pixels whose alpha, the fourth byte of each, is 255. The test asks for a minimum
    // and does not depend on the exact shape of the outline.
    int opaque = 0;
    for (int y = 0; y < pixels->GetHeight(); ++y)
        for (int x = 0; x < pixels->GetWidth(); ++x) opaque += pixels->RowPtr(y)[4 * x + 3] == 255;
    EXPECT_GT(opaque, 100);

    // A variant button keeps the balloon's family.
    m->sent.clear();
    panel->toolbutType2->click();
    EXPECT_EQ(Last(kSetType)->ints, std::vector<int>{21});
    EXPECT_EQ(balloon->balloon->type, 21);
}

// Every variant button on a balloon of every family: the family stays, the last
// one has a single variant.
TEST_F(Sections, AVariantKeepsTheFamilyOfTheBalloon) {
    MakeDocument();
    // The button is a pointer to a member of the panel, applied to the panel in the loop.
    struct Case {
        int family;
        QToolButton* TframeRight::*button;
        int type;
    } cases[] = {
        {0, &TframeRight::toolbutType3, 2},   {10, &TframeRight::toolbutType2, 11}, {20, &TframeRight::toolbutType1, 20},
        {30, &TframeRight::toolbutType2, 31}, {30, &TframeRight::toolbutType3, 32}, {50, &TframeRight::toolbutType3, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        // With the first variant down, the picture yields the bare family as type, which the check
        // below relies on. In the first pass this click also creates the balloon.
        panel->toolbutType1->click();
        // Families 0 to 30 sit at their tenth, so 20 is picture 2. Family 50 breaks the pattern
        // and is picture 4, as there is no family 40 in the table.
        panel->imgBalloonsClick(panel->imgBalloons[c.family == 50 ? 4 : static_cast<size_t>(c.family / 10)]);
        ASSERT_EQ(Current()->kind, 6);
        ASSERT_EQ(Current()->balloon->type, c.family);
        (panel->*c.button)->click();
        // In family 50 the third variant still sends 50, not 52.
        EXPECT_EQ(Last(kSetType)->ints, std::vector<int>{c.type});
        EXPECT_EQ(Current()->balloon->type, c.type);
    }
}

TEST_F(Sections, MirrorFlipAndTheEditButtons) {
    MakeDocument();
    Click(panel->imgBalloons[0]);
    ASSERT_EQ(Current()->kind, 6);
    // The reference is held across the commands below, so it also shows that they change this very
    // record.
    s_MireloBalloon& b = *Current()->balloon;
    m->sent.clear();
    panel->toolbutTypeMirror->click();
    EXPECT_EQ(m->Codes(), kBalloonOrder);
    EXPECT_EQ(Last(kTransform)->ints, (std::vector<int>{1, 0, 0, 0}));
    panel->toolbutTypeFlip->click();
    // Each button sends both states, so the mirror set before is still 1 here.
    EXPECT_EQ(Last(kTransform)->ints, (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(b.mirror, 1);
    EXPECT_EQ(b.flip, 1);
    panel->toolbutPointModify->click();
    EXPECT_EQ(m->GetTool(), 708);
    panel->toolbutShapeModify->click();
    EXPECT_EQ(m->GetTool(), 707);
    // The sliders send the style.
    panel->tbBalloonsDim->SetDProperty(TMyTrackBarMac::idPosition, 7);
    m->sent.clear();
    panel->tbBalloonsDimChange(panel->tbBalloonsDim);
    EXPECT_EQ(m->Codes(), kBalloonOrder);
    EXPECT_EQ(b.edgeWidth, 7);
}

TEST_F(Sections, ABalloonColourCancelledStillSendsTheStyle) {
    MakeDocument();
    Click(panel->imgBalloons[1]);
    ASSERT_EQ(Current()->kind, 6);
    dialogs.colours = {std::nullopt, 0x000000FFu};  // cancel, then red
    m->sent.clear();
    Click(panel->shapeBalloonEdge);
    // Unlike a text colour, a cancelled balloon colour still resends the balloon, with the shape's
    // colour unchanged.
    EXPECT_EQ(m->Codes(), kBalloonOrder);
    EXPECT_EQ(TframeRight::ShapeColor(panel->shapeBalloonEdge), 0xFF000000u);
    Click(panel->shapeBalloonBack);
    EXPECT_EQ(TframeRight::ShapeColor(panel->shapeBalloonBack), 0xFFFF0000u);
    // Red arrives as the bytes 0, 0, 255, 255. The width 1 and the opacity 50 are what the sliders
    // start with, as this test does not move them.
    EXPECT_EQ(Last(kSetStyle)->ints, (std::vector<int>{1, 0, 0, 0, 255, 0, 0, 255, 255, 50}));
}

TEST_F(Sections, ReadingABalloonBackPressesTheVariantOfItsType) {
    MakeDocument();
    s_MireloLayer* photo = Current();
    Click(panel->imgBalloons[0]);
    s_MireloLayer* balloon = Current();
    ASSERT_EQ(balloon->kind, 6);
    struct Case {
        int type;
        QToolButton* down;
    };
    for (const Case& c : {Case{22, panel->toolbutType3}, Case{11, panel->toolbutType2}, Case{50, panel->toolbutType1},
                          Case{30, panel->toolbutType1}, Case{32, panel->toolbutType3}}) {
        SCOPED_TRACE(c.type);
        // The settings are derived from the type so that they vary between passes. Type 22 gives
        // mirror 0, flip 1, size 22 % 9 + 1 = 5 and opacity 22; type 11 gives mirror 1, flip 0,
        // size 3 and opacity 11.
        int type = c.type, mirror = c.type % 2, flip = 1 - c.type % 2, size = c.type % 9 + 1, opacity = c.type;
        alignas(double) int pair[2] = {0, 0};
        uint8_t edge[4] = {10, 20, static_cast<uint8_t>(c.type), 255}, back[4] = {200, 150, 100, 255};
        // Sent to the engine directly while the balloon is current, so the panel's controls do not
        // follow and still hold older values.
        g_Engine->Command(kSetType, "commandBalloon_SetType", &type);
        g_Engine->Command(kTransform, "commandBalloon_Transform", &mirror, &flip, pair);
        g_Engine->Command(kSetStyle, "commandBalloon_SetStyle", &size, edge, back, &opacity);
        m->SelectLayer(photo);
        // Puts the expected button up before the balloon is selected, so it can be down afterwards
        // only through the read-back.
        for (QToolButton* b : {panel->toolbutType1, panel->toolbutType2, panel->toolbutType3}) b->setChecked(b != c.down);
        m->SelectLayer(balloon);
        for (QToolButton* b : {panel->toolbutType1, panel->toolbutType2, panel->toolbutType3})
            EXPECT_EQ(b->isChecked(), b == c.down) << b->objectName().toStdString();
        EXPECT_EQ(panel->toolbutTypeMirror->isChecked(), mirror == 1);
        EXPECT_EQ(panel->toolbutTypeFlip->isChecked(), flip == 1);
        EXPECT_EQ(panel->tbBalloonsDim->Position(), size);
        EXPECT_EQ(panel->tbBalloonsOpacity->Position(), opacity);
        // The edge bytes are blue 10, green 20 and the type as red, so type 22 reads back as
        // 0xFF16140A.
        EXPECT_EQ(TframeRight::ShapeColor(panel->shapeBalloonEdge), 0xFF000000u | c.type << 16 | 20 << 8 | 10);
        // Bytes 200, 150, 100 are blue C8, green 96 and red 64.
        EXPECT_EQ(TframeRight::ShapeColor(panel->shapeBalloonBack), 0xFF6496C8u);
        EXPECT_EQ(m->GetTool(), 707);
    }
}

TEST_F(Sections, TheSectionTitlesReadABalloonBack) {
    MakeDocument();
    // On the raster layer this creates a balloon of type 1. The picture then moves it to family 30
    // and keeps the variant, hence 31.
    panel->toolbutType2->click();
    Click(panel->imgBalloons[3]);  // type 31
    s_MireloBalloon& b = *Current()->balloon;
    ASSERT_EQ(b.type, 31);
    panel->toolbutType1->click();  // the balloon becomes type 30 ...
    b.type = 32;                   // ... and is told otherwise behind the panel's back
    ASSERT_TRUE(panel->toolbutType1->isChecked());
    m->SetTool(0);
    m->sent.clear();
    Click(panel->stBalloon);
    EXPECT_TRUE(panel->toolbutType3->isChecked());
    EXPECT_EQ(m->GetTool(), 707);
    // The title does more than read: it also resends the balloon, though without its type.
    EXPECT_EQ(m->Codes(), kBalloonOrder);

    // The text title reads the balloon's own text.
    panel->memoText->clear();
    Click(panel->stTesto);
    // The memo's UTF-8 is compared with the record's bytes as they are, which holds just for
    // single-line ASCII text. The next check rules out a match of two empty strings.
    EXPECT_EQ(panel->memoText->toPlainText().toStdString(), Current()->text->text);
    EXPECT_FALSE(panel->memoText->toPlainText().isEmpty());
    EXPECT_EQ(m->GetTool(), 704);
}

TEST_F(Sections, ReadBacksOfALayerWithoutItsRecordOrWithoutADocumentChangeNothing) {
    // No document: the engine refuses every command; the read-backs ask it nothing.
    m->sent.clear();
    // setChecked changes the button without a click, so it sends no command by itself.
    panel->toolbutType2->setChecked(true);
    panel->memoText->setPlainText("kept");
    panel->ReadBalloonLayer();
    panel->ReadTextLayer();
    EXPECT_TRUE(m->Codes().empty());
    Click(panel->butAddTextLayer);
    // Nothing is created, but the click leaves the third variant down. That is the button the
    // raster layer check further on expects.
    panel->toolbutType3->click();
    EXPECT_EQ(g_Engine->GetLayerCount(), 0);
    EXPECT_EQ(panel->memoText->toPlainText(), "kept");

    // A raster layer: the balloon answers type -1 and the variant stays.
    MakeDocument();
    // Pressed by hand so that a read-back which wrongly cleared the control would be noticed.
    panel->toolbutTypeMirror->setChecked(true);
    panel->ReadBalloonLayer();
    EXPECT_TRUE(panel->toolbutType3->isChecked());
    EXPECT_TRUE(panel->toolbutTypeMirror->isChecked());
    panel->toolbutText_Underline->setChecked(true);
    panel->ReadTextLayer();
    EXPECT_TRUE(panel->toolbutText_Underline->isChecked());
    EXPECT_EQ(panel->memoText->toPlainText(), "kept");
}

TEST_F(Sections, TheComponentsCarryTheirCatalogueTexts) {
    const CaptionWalk walk = WalkCaptions(*m, "frameRightMain");
    // Names that belong to other parts of the panel may be missing here. The match is by
    // substring, so "toolbutType" covers the three variants as well as mirror and flip.
    for (const std::string& name : walk.missing) {
        for (const char* mine : {"tbBalloonsDim", "toolbutType", "toolbutShapeModify", "toolbutPointModify",
                                 "toolbutTextAlign", "toolbutSelectFont", "tbTextBGOpacity", "lblAddTextLayer"})
            EXPECT_EQ(name.find(mine), std::string::npos) << name;
    }
    // The expected texts come from the same catalogue the panel uses, so rewording an entry does
    // not break the test.
    const CLanguage& language = *g_Engine->GetLanguage();
    auto text = [&](int id) { return CatalogueText(language, id); };
    EXPECT_EQ(panel->lblAddTextLayer->text(), text(5820));
    EXPECT_EQ(panel->tbBalloonsDim->Label(), text(5750));
    EXPECT_EQ(panel->tbBalloonsOpacity->Label(), text(5751));
    EXPECT_EQ(panel->tbTextBGOpacity->Label(), text(5815));
    EXPECT_EQ(panel->toolbutType3->toolTip(), text(5754));
    EXPECT_EQ(panel->toolbutTypeFlip->toolTip(), text(5761));
    EXPECT_EQ(panel->toolbutPointModify->toolTip(), text(5771));
    EXPECT_EQ(panel->toolbutTextAlign_Right->toolTip(), text(5802));
    EXPECT_EQ(panel->toolbutSelectFont->toolTip(), text(5810));
    // If an id were absent, both sides of a comparison could hold the same not-found text and
    // agree. This rules that out for the button's caption.
    EXPECT_NE(text(5820), QString::fromLatin1(CLanguage::kStringNotFound));
}

}  // namespace
}  // namespace apptest
