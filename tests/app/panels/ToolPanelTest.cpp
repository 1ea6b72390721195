// The tool options panel: tool modes and the sections they show, title clicks,
// the help box, the hint line and the brush colour across a resize.
#include <set>
#include <vector>

#include <QApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "app/common/ToolIds.h"
#include "app/panels/FrameRight.h"
#include "engine/MireloZUV.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

// Full box height of each section, indexed by section number. ExpectLayout reads an entry just for
// the section that is expanded, since every other shown box is 12 pixels high.
constexpr int kExpanded[TframeRight::kSections] = {60, 597, 570, 140, 142, 89, 400, 295, 150, 433, 433, 132, 497, 497, 192};

// Each test gets its own shown window and drives the panel inside it through SetToolMode, mouse
// clicks or sent events. ExpectLayout then compares the whole stack of sections, hidden ones
// included, so a section left open by an earlier mode fails the check too.
class ToolPanel : public AppTest {
protected:
    // The panel is reached through the window, so m has to be built first. The window is shown
    // because Qt reports a child of a hidden window as not visible, which would defeat the
    // isVisible checks.
    ToolPanel() : m(MakeMain()), panel(*m->frameRightMain) {
        m->mnuLinguaIngleseClick();
        m->show();
        QApplication::processEvents();
    }

    // A project of one layer of the given kind.
    void MakeDocument(int16_t kind) {
        // The command takes addresses, so each value needs a variable of its own.
        int w = 64, h = 48, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        g_Engine->GetCurrentLayer()->kind = kind;
        m->hasDocument = 1;
    }

    // Checks the layout: the shown sections stacked from y 104, `expanded` at
    // its full height, the others as 12-pixel strips.
    void ExpectLayout(const std::set<int>& shown, int expanded, const char* what) {
        // With sections 0, 5 and 8 shown and 5 expanded, the titles lie at y 104, 133 and 239, the
        // boxes at 119, 148 and 254, and the bottom is 254 + 12 + 2 = 268.
        int y = 104;
        for (int i = 0; i < TframeRight::kSections; ++i) {
            const TframeRight::Section& s = panel.sections[static_cast<size_t>(i)];
            const bool on = shown.count(i) != 0;
            EXPECT_EQ(s.shown, on ? 1 : 0) << what << " section " << i;
            EXPECT_EQ(s.title->isVisible(), on) << what << " section " << i;
            EXPECT_EQ(s.box->isVisible(), on) << what << " section " << i;
            // A hidden section takes no room: y stays where it is and the section's old geometry
            // does not matter.
            if (!on) continue;
            EXPECT_EQ(s.title->geometry(), QRect(2, y, 316, 23)) << what << " section " << i;
            // The title is 23 pixels high but its box starts 15 below the title's top, so the two
            // overlap by 8 pixels.
            y += 15;
            const int h = i == expanded ? kExpanded[i] : 12;
            EXPECT_EQ(s.box->geometry(), QRect(2, y, 316, h)) << what << " section " << i;
            y += h + 2;
        }
        // The bottom includes the 2-pixel gap after the last box. With nothing shown it is 104,
        // the top of the stack.
        EXPECT_EQ(panel.sectionsBottom, y) << what;
    }

    // Must stay declared before the panel reference, because members are initialised in
    // declaration order and the reference is taken from this window.
    std::unique_ptr<TestMain> m;
    TframeRight& panel;
};

TEST_F(ToolPanel, EverySectionIsHiddenAtStart) { ExpectLayout({}, -1, "start"); }

TEST_F(ToolPanel, ModesShowTheirSections) {
    // The same mode can open a different section for another layer kind: mode 2 expands 0 for kind
    // 0 but 4 for kinds 4 and 5. An expanded value of -1 matches no section.
    struct Case {
        int mode;
        int16_t kind;
        std::set<int> shown;
        int expanded;
    } cases[] = {
        {1, 0, {1}, 1},          {2, 0, {0, 4, 14}, 0},  {2, 4, {0, 4, 14}, 4},  {2, 5, {0, 4, 14}, 4},
        {3, 0, {6, 7, 12}, 6},   {3, 2, {6, 7, 12}, 12}, {4, 0, {2}, 2},         {5, 0, {9, 10}, 10},
        {5, 7, {9, 10}, 10},     {5, 6, {9, 10}, 9},     {6, 0, {0, 5, 8}, 5},   {7, 0, {0, 5, 8}, 0},   {8, 0, {11}, 11},
        {9, 0, {13}, 13},        {0, 0, {}, -1},
    };
    MakeDocument(0);
    for (const Case& c : cases) {
        // The kind is set before the mode, because SetToolMode chooses the expanded section from
        // the layer as it is at that moment.
        g_Engine->GetCurrentLayer()->kind = c.kind;
        panel.SetToolMode(c.mode);
        ExpectLayout(c.shown, c.expanded, ("mode " + std::to_string(c.mode)).c_str());
    }
    // Another mode keeps the shown sections and collapses all but section 0.
    panel.SetToolMode(6);
    // Mode 6 has just expanded section 5, so finding 0 expanded afterwards proves that mode 12
    // changed the layout.
    panel.SetToolMode(12);
    ExpectLayout({0, 5, 8}, 0, "mode 12");
}

// No project is made here. The results equal those of a layer of kind 0: section 0 for mode 2, 6
// for mode 3 and 10 for mode 5.
TEST_F(ToolPanel, WithoutALayerModesTakeTheirLastChoice) {
    panel.SetToolMode(2);
    ExpectLayout({0, 4, 14}, 0, "mode 2");
    panel.SetToolMode(3);
    ExpectLayout({6, 7, 12}, 6, "mode 3");
    panel.SetToolMode(5);
    ExpectLayout({9, 10}, 10, "mode 5");
}

TEST_F(ToolPanel, ModeButtonsPickTheirMode) {
    MakeDocument(0);
    struct Case {
        QToolButton* button;
        std::set<int> shown;
        int expanded;
    } cases[] = {{panel.toolbutFiltri, {2}, 2},         {panel.toolbutDraw, {1}, 1},
                 {panel.toolbutGestPage, {0, 4, 14}, 0}, {panel.toolbutLayer, {0, 5, 8}, 5},
                 {panel.toolbutMotivi, {6, 7, 12}, 6},   {panel.toolbutPhoto, {11}, 11},
                 {panel.toolbutForme, {13}, 13},         {panel.toolbutText, {9, 10}, 10}};
    for (const Case& c : cases) {
        // A tool is set before each click so that a reset can be noticed. The check after the loop
        // sees the last click alone, so the text button has to stay last in the table.
        m->SetTool(110);
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_TRUE(c.button->isChecked());
        ExpectLayout(c.shown, c.expanded, c.button->toolTip().toStdString().c_str());
        EXPECT_EQ(m->viewMode, 1);
    }
    EXPECT_EQ(m->GetTool(), 0);  // the text button resets the tool
    EXPECT_EQ(panel.toolbutFiltri->toolTip().toStdString(), "Artistic filters");
    // One button down at a time.
    int down = 0;
    for (QToolButton* b : {panel.toolbutGestPage, panel.toolbutLayer, panel.toolbutDraw, panel.toolbutMotivi,
                           panel.toolbutForme, panel.toolbutFiltri, panel.toolbutPhoto, panel.toolbutText})
        down += b->isChecked() ? 1 : 0;
    // The loop above looked just at the button it clicked; counting all eight catches an earlier
    // one that stayed down.
    EXPECT_EQ(down, 1);
}

// The text button opens the section of the layer in hand: a text layer the text
// section, a balloon the balloon section.
TEST_F(ToolPanel, TheTextButtonOpensTheSectionOfTheLayer) {
    MakeDocument(0);
    const struct {
        int16_t kind;
        int expanded;
    } cases[] = {{7, 10}, {6, 9}, {1, 10}};
    for (const auto& c : cases) {
        g_Engine->GetCurrentLayer()->kind = c.kind;
        // Going through the drawing mode first replaces the shown sections, so 9 and 10 must come
        // from the text click and cannot be left over from the previous round.
        QTest::mouseClick(panel.toolbutDraw, Qt::LeftButton);
        QTest::mouseClick(panel.toolbutText, Qt::LeftButton);
        ExpectLayout({9, 10}, c.expanded, ("kind " + std::to_string(c.kind)).c_str());
    }
}

TEST_F(ToolPanel, TitleClicksExpandTheirSection) {
    panel.SetToolMode(6);
    m->SetTool(110);
    m->sent.clear();
    QTest::mouseClick(panel.stScontorno, Qt::LeftButton);
    EXPECT_EQ(m->GetTool(), 0);
    EXPECT_TRUE(m->WasSent(12));  // a drawing tool was active: repainted
    ExpectLayout({0, 5, 8}, 8, "masks");
    // Cleared again, or the repaint sent by the first title click would still be found.
    m->sent.clear();
    QTest::mouseClick(panel.stModify, Qt::LeftButton);
    EXPECT_FALSE(m->WasSent(12));  // no tool: no repaint
    ExpectLayout({0, 5, 8}, 0, "modify");

    // The filter title takes no click; the drawing, photo and shape titles change nothing.
    panel.SetToolMode(4);
    QTest::mouseClick(panel.stFiltri, Qt::LeftButton);
    ExpectLayout({2}, 2, "filters");
    panel.SetToolMode(1);
    QTest::mouseClick(panel.stDisegna, Qt::LeftButton);
    ExpectLayout({1}, 1, "drawing");
}

TEST_F(ToolPanel, HelpBoxFollowsTheLastSection) {
    panel.SetToolMode(4);
    panel.ShowHelpBox(1, 0);
    EXPECT_TRUE(panel.gbHelp->isVisible());
    // Mode 4 shows section 2 alone, so the help box starts at 104 + 15 + 570 + 2 = 691.
    EXPECT_EQ(panel.gbHelp->geometry().topLeft(), QPoint(2, panel.sectionsBottom));
    const QString text = panel.lblHelp->text();
    EXPECT_TRUE(text.startsWith("Drag a corner"));
    EXPECT_EQ(text.count("\r\n"), 5);
    EXPECT_EQ(panel.gbHelp->title().toStdString(), "Free transform");
    panel.SetToolMode(6);
    // The help box was already open when the mode changed, so SetToolMode itself has to move it to
    // the new bottom.
    EXPECT_EQ(panel.gbHelp->y(), panel.sectionsBottom);
    panel.ShowHelpBox(1, 1);
    EXPECT_TRUE(panel.lblHelp->text().isEmpty());
    panel.ShowHelpBox(0, 0);
    EXPECT_FALSE(panel.gbHelp->isVisible());
}

TEST_F(ToolPanel, HintLineShowsTheHintUnderThePointer) {
    panel.SetToolMode(4);
    QEvent enter(QEvent::Enter);
    // The event is sent straight to the widget, so the result does not depend on where the real
    // pointer is.
    QApplication::sendEvent(panel.toolbutFiltri, &enter);
    EXPECT_EQ(panel.lblComment->text().toStdString(), "Artistic filters");
    QApplication::sendEvent(panel.stFiltri, &enter);
    EXPECT_EQ(panel.lblComment->text().toStdString(), "Filters of the current layer");
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel.gbFiltri, &move);
    EXPECT_TRUE(panel.lblComment->text().isEmpty());
}

TEST_F(ToolPanel, AResizeKeepsTheBrushColour) {
    const int red = static_cast<int>(0xFFFF0000u);  // bytes blue 0, green 0, red 255, alpha 255
    m->sent.clear();
    panel.SetBrushColor(red);
    const SentCommand* set = m->Find(0x60004);
    ASSERT_NE(set, nullptr);
    // The last four ints are the colour's bytes from the lowest up.
    EXPECT_EQ(set->ints, (std::vector<int>{0, 0, 0, 255, 255}));
    m->sent.clear();
    m->resize(m->QMainWindow::width() + 40, m->QMainWindow::height() + 60);
    panel.resize(panel.width(), panel.height() + 60);
    QApplication::processEvents();
    EXPECT_EQ(panel.brushColour, 0xFFFF0000u);
    for (const SentCommand& c : m->sent) {
        if (c.code == 0x60004) EXPECT_EQ(c.ints, (std::vector<int>{0, 0, 0, 255, 255}));
    }
    // The loop above would also pass with no brush command in the list, so this makes sure that
    // the resize sent one.
    EXPECT_TRUE(m->WasSent(0x60004));
    EXPECT_EQ(panel.imgBrush->pixmap().toImage().pixelColor(3, 3), QColor(255, 0, 0));
}

TEST_F(ToolPanel, ItsButtonsWorkTheWindowItSitsIn) {
    MakeDocument(0);
    auto later = std::make_unique<TestMain>();  // made after: the program's latest window
    m->sent.clear();
    panel.toolbutMask_AllClick(nullptr);
    panel.toolbutMask_WandMouseDown(nullptr);
    // Both windows are checked, since a handler that acted on the latest window would change the
    // other one and leave this one alone.
    EXPECT_TRUE(m->WasSent(0x5001));
    EXPECT_EQ(m->GetTool(), ToolMaskWand);
    EXPECT_FALSE(later->WasSent(0x5001));
    EXPECT_NE(later->GetTool(), ToolMaskWand);
}

}  // namespace
}  // namespace apptest
