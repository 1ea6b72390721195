// The gradient, shape, sheet-utility, guide and page-split sections: what each
// control sends to the engine and which canvas tool it leaves.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <cstring>

#include "app/common/ClickLabel.h"
#include "app/panels/FrameRight.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

// Each test gets its own shown main window, whose commands are recorded in m->sent, and works on
// the window's right-hand panel. The usual round is to clear m->sent, operate a control, then
// compare the recorded codes, the engine's current layer and the active tool. No project exists
// until a test calls MakeDocument().
class ObjectSections : public AppTest {
protected:
    // The events are processed before the body of a test runs, so the window has handled its show
    // event by the time controls are clicked or measured.
    ObjectSections() : m(MakeMain()), panel(*m->frameRightMain) {
        m->mnuLinguaIngleseClick();
        m->show();
        QApplication::processEvents();
    }
    void MakeDocument() {
        int w = 300, h = 200, dpi = 100, bleed = 0, pages = 1;
        uint8_t unit = 1;
        // A failed ASSERT returns from this helper only. The calling test goes on, with
        // hasDocument not set here.
        ASSERT_EQ(*static_cast<int*>(g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)),
                  1);
        // The project was made by calling g_Engine directly, so the window's own flag is set by
        // hand.
        m->hasDocument = 1;
    }
    // Returns the codes in the order they were sent, leaving out 0x1000000 so that it cannot upset
    // the tests that expect an empty list.
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& c : m->sent)
            if (c.code != 0x1000000) codes.push_back(c.code);
        return codes;
    }
    // Keeps order and repeats, so a comparison fails when a wanted command is sent twice, late or
    // not at all. Codes that are not in the wanted list are ignored, so a test must name a code
    // here to prove that it was not sent.
    std::vector<int> CodesIn(std::initializer_list<int> wanted) const {
        std::vector<int> codes;
        for (int c : Codes())
            if (std::find(wanted.begin(), wanted.end(), c) != wanted.end()) codes.push_back(c);
        return codes;
    }
    const SentCommand* Last(int code) const {
        for (auto it = m->sent.rbegin(); it != m->sent.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    // Must stay declared before panel: members are initialised in declaration order, and panel is
    // bound to an object reached through m.
    std::unique_ptr<TestMain> m;
    TframeRight& panel;
};

TEST_F(ObjectSections, GradientMakeTypeInvertAndActions) {
    MakeDocument();
    const int layers = g_Engine->GetLayerCount();
    m->sent.clear();
    Click(panel.lblGradientMake);
    EXPECT_EQ(CodesIn({0x31000, 0x31003, 0x31016}), (std::vector<int>{0x31000, 0x31003, 0x31016}));
    EXPECT_EQ(g_Engine->GetLayerCount(), layers + 1);
    EXPECT_EQ(g_Engine->GetCurrentLayer()->kind, kLayerGradient);
    EXPECT_EQ(m->GetTool(), 709);
    // The preview shows the ramp: black to white along the strip.
    const QImage ramp = panel.imgGradient->pixmap().toImage();
    // Fatal on a mismatch, because the pixel positions below are worked out from this size.
    ASSERT_EQ(ramp.size(), panel.imgGradient->size());
    EXPECT_NE(ramp.pixel(1, ramp.height() / 2), ramp.pixel(ramp.width() - 2, ramp.height() / 2));

    const struct {
        QToolButton* TframeRight::*button;
        int type;
    } types[] = {{&TframeRight::toolbutGradientCilinder, 5},
                 {&TframeRight::toolbutGradientCircle, 3},
                 {&TframeRight::toolbutGradientLinear, 1}};
    // The linear button comes last, so the invert step below runs on a gradient of type 1.
    for (const auto& t : types) {
        Click(panel.*t.button);
        EXPECT_EQ(g_Engine->GetCurrentLayer()->gradient->type, t.type);
    }
    // isHidden() reports the button's own hidden state, so the result does not depend on whether
    // the section around it is showing.
    EXPECT_TRUE(panel.toolbutGradientSquare->isHidden());
    EXPECT_TRUE(panel.toolbutGradientDiamond->isHidden());

    m->sent.clear();
    // click() toggles the box directly, while a simulated mouse click lands on the widget's
    // centre, which need not be a spot where a check box reacts.
    panel.cbGradientInvert->click();
    EXPECT_EQ(CodesIn({0x31008, 0x31003, 0x31016}), (std::vector<int>{0x31008, 0x31003, 0x31016}));
    EXPECT_EQ(g_Engine->GetCurrentLayer()->gradient->invert, 1);
    const QImage inverted = panel.imgGradient->pixmap().toImage();
    // The ends swap (within a step of the ramp).
    EXPECT_NEAR(qGray(inverted.pixel(1, 5)), qGray(ramp.pixel(ramp.width() - 2, 5)), 3);
    // Columns 1 and width - 2 mirror each other, so after the swap each should hold the other's
    // former grey, give or take 3 levels.
    EXPECT_NEAR(qGray(inverted.pixel(inverted.width() - 2, 5)), qGray(ramp.pixel(1, 5)), 3);

    const struct {
        QToolButton* TframeRight::*button;
        int tool;
    } actions[] = {{&TframeRight::toolbutGradientAction_Color, 800},
                   {&TframeRight::toolbutGradientAction_Delete, 801},
                   {&TframeRight::toolbutGradientAction_Line, 709}};
    // The last row leaves tool 709, so the 800 expected after the loop has to come from the click
    // on the ramp picture.
    for (const auto& a : actions) {
        Click(panel.*a.button);
        EXPECT_EQ(m->GetTool(), a.tool);
    }
    Click(panel.imgGradient);
    EXPECT_EQ(m->GetTool(), 800);
}

TEST_F(ObjectSections, ShapesSendTheirNumberAndStyleThenTool710) {
    MakeDocument();
    // Row 2, column 4 is shape 23.
    QWidget* cell = panel.imgForme[8 + 3];
    // With eight cells to a row, index 8 + 3 is the fourth cell of the second row. Three cells of
    // 40 pixels to its left put its edge at x = 120.
    EXPECT_EQ(cell->geometry(), QRect(120, 52, 40, 40));
    m->sent.clear();
    Click(cell);
    // The last two codes are the style step, which a colour change further down sends again
    // without the first two.
    EXPECT_EQ(CodesIn({0x32000, 0x32003, 0x32007, 0x3200B}), (std::vector<int>{0x32000, 0x32003, 0x32007, 0x3200B}));
    EXPECT_EQ(g_Engine->GetCurrentLayer()->kind, kLayerForme);
    EXPECT_EQ(m->GetTool(), 710);
    // Held by reference, so the check after the colour dialog reads the values of that moment.
    // This relies on the layer keeping the same shape object while it is restyled.
    const s_MireloForme& shape = *g_Engine->GetCurrentLayer()->shape;
    EXPECT_EQ(shape.borderWidth, 1);
    EXPECT_EQ(shape.fillOpacity, 50);
    EXPECT_EQ(std::vector<int>(shape.borderColour, shape.borderColour + 4), (std::vector<int>{0, 0, 0, 255}));
    // Every picture shows its shape (not a blank cell).
    for (int i = 0; i < 40; ++i) {
        const QImage p = panel.imgForme[static_cast<size_t>(i)]->pixmap().toImage();
        bool marked = false;
        // Both loops stop at the first dark pixel, one with a grey below 100. An empty picture has
        // no rows, leaves marked false and fails too.
        for (int y = 0; y < p.height() && !marked; ++y)
            for (int x = 0; x < p.width() && !marked; ++x) marked = qGray(p.pixel(x, y)) < 100;
        EXPECT_TRUE(marked) << "shape " << TframeRight::kShapeNumbers[static_cast<size_t>(i)];
    }

    // A chosen colour runs the style step; a cancelled dialog sends nothing.
    dialogs.colours = {0x0000FFu, std::nullopt};
    m->sent.clear();
    Click(panel.shapeFormeFrontcolor);
    EXPECT_EQ(CodesIn({0x32007, 0x3200B}), (std::vector<int>{0x32007, 0x3200B}));
    // The dialog value 0x0000FF carries red in its low byte, while borderColour stores blue,
    // green, red, alpha. The 255 therefore lands in the third place, followed by full alpha.
    EXPECT_EQ(std::vector<int>(shape.borderColour, shape.borderColour + 4), (std::vector<int>{0, 0, 255, 255}));
    m->sent.clear();
    Click(panel.shapeFormeBackcolor);
    // The second queued answer is the cancel. The unfiltered list is used here, so an unexpected
    // command of another kind would fail the test as well.
    EXPECT_TRUE(Codes().empty());
}

TEST_F(ObjectSections, SheetUtilitiesSwitchBarsAndSendTheirCodes) {
    MakeDocument();
    Click(panel.toolbutPuntoDiFuga);
    EXPECT_FALSE(panel.toolbarPuntiDiFuga->isHidden());
    EXPECT_TRUE(panel.toolbarProporzioniDivine->isHidden());
    Click(panel.toolbutProporzioniDivine);
    EXPECT_FALSE(panel.toolbarProporzioniDivine->isHidden());
    EXPECT_TRUE(panel.toolbarPuntiDiFuga->isHidden());
    EXPECT_EQ(panel.toolbarProporzioniDivine->y(), 57);
    EXPECT_EQ(panel.tbProporzioniDivineSize->y(), 100);

    panel.tbProporzioniDivineSize->SetDProperty(TMyTrackBarMac::idPosition, 3);
    const int codes[6] = {0x1600, 0x1601, 0x1602, 0x1603, 0x1604, 0x1605};
    for (int i = 0; i < 6; ++i) {
        m->sent.clear();
        // The handler is called directly with the button as its sender, which also covers index 4,
        // a button that is hidden and could not be clicked by a user.
        panel.toolbutProporzioniDivineClick(panel.toolbutGolden[static_cast<size_t>(i)]);
        EXPECT_EQ(CodesIn({codes[i]}), std::vector<int>{codes[i]}) << i;
        EXPECT_EQ(m->GetTool(), 703);
    }
    EXPECT_EQ(g_Engine->GetCurrentLayer()->kind, kLayerProporzioniDivine);
    for (int i : {6, 7}) {  // the spirals send nothing
        m->sent.clear();
        panel.toolbutProporzioniDivineClick(panel.toolbutGolden[static_cast<size_t>(i)]);
        EXPECT_TRUE(Codes().empty()) << i;
    }
    EXPECT_TRUE(panel.toolbutGolden[4]->isHidden());

    // The width slider refreshes the chosen bar's object.
    m->sent.clear();
    panel.tbProporzioniDivineSizeChange(panel.tbProporzioniDivineSize);
    // Filtering on both codes shows which one the shared slider picks: 0x1608 while the
    // toolbarProporzioniDivine bar is chosen, 0x1704 after the switch to the other bar.
    EXPECT_EQ(CodesIn({0x1608, 0x1704}), std::vector<int>{0x1608});
    Click(panel.toolbutPuntoDiFuga);
    m->sent.clear();
    panel.tbProporzioniDivineSizeChange(panel.tbProporzioniDivineSize);
    EXPECT_EQ(CodesIn({0x1608, 0x1704}), std::vector<int>{0x1704});

    // One or two points: tool 400 unless a vanishing tool is on.
    m->SetTool(0);
    Click(panel.toolbutPuntiFuga2);
    EXPECT_EQ(m->GetTool(), 400);
    EXPECT_EQ(g_Engine->GetCurrentLayer()->kind, kLayerPuntiFuga);
    m->SetTool(401);
    Click(panel.toolbutPuntiFuga1);
    EXPECT_EQ(m->GetTool(), 401);
    const struct {
        QToolButton* TframeRight::*button;
        int tool;
    } tools[] = {{&TframeRight::toolbutPuntiFuga_Muovi, 701},
                 {&TframeRight::toolbutPuntiFuga_Cancella, 702},
                 {&TframeRight::toolbutPuntiFuga_Crea, 400}};
    for (const auto& t : tools) {
        Click(panel.*t.button);
        EXPECT_EQ(m->GetTool(), t.tool);
    }
}

TEST_F(ObjectSections, GuideAlignmentFollowsTheDirection) {
    MakeDocument();
    // The stored alignment depends on the direction as well as the list item: item 3 gives 16 for
    // a horizontal guide and 8 for a vertical one.
    const struct {
        bool horizontal;
        int item;
        int alignment;
    } cases[] = {{true, 0, 0}, {true, 1, 1}, {true, 2, 4}, {true, 3, 16},
                 {false, 0, 0}, {false, 1, 1}, {false, 2, 2}, {false, 3, 8}};
    panel.editGuidePos->setText("2.5");
    panel.cbGuideMisura->setCurrentIndex(1);
    for (const auto& c : cases) {
        (c.horizontal ? panel.rbOrizzontale : panel.rbVerticale)->click();
        // A click on the direction resets the list even when that direction is already chosen: the
        // second row leaves item 1 selected, and the third row clicks horizontal again and expects
        // 0.
        EXPECT_EQ(panel.cbGuidesAlign->currentIndex(), 0);
        panel.cbGuidesAlign->setCurrentIndex(c.item);
        const int before = g_Engine->GetProject().guides.list->Count();
        Click(panel.lblGuideAdd);
        // Fatal, because without a new entry Last() would return an older guide and the checks
        // below would judge the wrong one.
        ASSERT_EQ(g_Engine->GetProject().guides.list->Count(), before + 1);
        const auto* guide = g_Engine->GetProject().guides.list->Last();
        EXPECT_EQ(guide->horizontal, c.horizontal ? 1 : 0);
        EXPECT_EQ(guide->alignment, c.alignment) << c.horizontal << " " << c.item;
        EXPECT_EQ(guide->unit, 1);
    }
    // The texts differ by direction: items 2 and 3 name the sides.
    panel.rbVerticale->click();
    const QString vertical = panel.cbGuidesAlign->itemText(2);
    panel.rbOrizzontale->click();
    EXPECT_NE(panel.cbGuidesAlign->itemText(2), vertical);
    // No leading number is 0.
    panel.editGuidePos->setText("abc");
    panel.cbGuidesAlign->setCurrentIndex(0);
    Click(panel.butGuideAdd);
    // If the button added nothing, Last() would still be the guide the loop made from 2.5, so the
    // 0.0 also proves that a guide was added.
    EXPECT_EQ(g_Engine->GetProject().guides.list->Last()->value, 0.0);
    // Opening the section takes the project's unit and the first alignment.
    panel.cbGuideMisura->setCurrentIndex(3);
    panel.cbGuidesAlign->setCurrentIndex(2);
    panel.SetToolMode(2);
    panel.stTitleLabelClick(panel.stGuides);
    EXPECT_EQ(panel.cbGuideMisura->currentIndex(), 1);
    EXPECT_EQ(panel.cbGuidesAlign->currentIndex(), 0);
}

TEST_F(ObjectSections, PageSplitToolsAndSliders) {
    MakeDocument();
    m->sent.clear();
    Click(panel.toolbarFoglioDividi_Linea);
    EXPECT_EQ(CodesIn({0x1800}), std::vector<int>{0x1800});
    EXPECT_EQ(m->GetTool(), 90);
    EXPECT_EQ(g_Engine->GetCurrentLayer()->kind, kLayerDividiFoglio);
    Click(panel.toolbarFoglioDividi_Poly);
    EXPECT_EQ(m->GetTool(), 91);
    m->sent.clear();
    Click(panel.toolbarFoglioDividi_Rettangolo);  // no handler
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(panel.tbDividiFoglio_Size->Position(), 10);
    EXPECT_EQ(panel.tbDividiFoglio_Dim->Position(), 2);
    panel.tbDividiFoglio_Size->SetDProperty(TMyTrackBarMac::idPosition, 20);
    panel.tbDividiFoglio_Dim->SetDProperty(TMyTrackBarMac::idPosition, 3);
    m->sent.clear();
    // The handler of one slider sends both positions in a single 0x1801: distance 20 from the
    // first and line width 3 from the second. The list is cleared just before, so only this call
    // counts.
    panel.tbDividiFoglio_DimChange(panel.tbDividiFoglio_Dim);
    ASSERT_EQ(CodesIn({0x1801}), std::vector<int>{0x1801});
    // A borrowed pointer: the layer keeps ownership of the split data.
    const auto* split = g_Engine->GetCurrentLayer()->pageSplit.get();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->distance, 20);
    EXPECT_EQ(split->lineWidth, 3);
}

// MakeDocument() is left out on purpose. Surviving the calls is most of the test, and the null
// sender shows that the slider handler does not need one.
TEST_F(ObjectSections, WithoutADocumentTheEngineRefusesAndNothingBreaks) {
    Click(panel.lblGradientMake);
    Click(panel.imgForme[0]);
    Click(panel.lblGuideAdd);
    Click(panel.toolbarFoglioDividi_Linea);
    panel.tbDividiFoglio_DimChange(nullptr);
    EXPECT_EQ(g_Engine->HasDocument(), 0);
}

}  // namespace
}  // namespace apptest
