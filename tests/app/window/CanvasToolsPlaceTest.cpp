// The tools that place geometry: the preview rectangle (1), the cut rectangle
// (3, 5), the guides (4), the page-split line and polyline (90, 91) and the
// new vanishing point (400).
#include <QKeyEvent>
#include <QTest>

#include "app/panels/FrameRight.h"
#include "controls/Mytrackbarmac.h"
#include "platform/Hooks.h"
#include "platform/TestDoubles.h"
#include "tests/app/support/CanvasToolsTestSupport.h"

namespace apptest {
namespace {

using PlaceTools = CanvasToolsTest;

TEST_F(PlaceTools, PreviewRectangleIsCentredOnTheRelease) {
    MakeDocument(400, 300);
    // The last field, the height 31, deliberately differs from bottom less top, 30, so the result
    // shows which of them is used.
    int cell[6] = {0, 0, 40, 30, 40, 31};
    m->replies[0x20001] = cell;
    m->answers[0x20000] = 0;
    m->SetTool(ToolPreviewPos);
    const QPoint at = Canvas(100, 80);
    Take();
    Press(at);
    Drag(at + QPoint(9, 9));
    EXPECT_TRUE(Take().empty());
    // The right button is used here, so this tool places the rectangle whichever of the two
    // buttons is let go.
    Release(at, Qt::RightButton);
    // Half of 40 and of 31, in whole numbers, is 20 and 15, so the corner is 80, 65. Adding the
    // full size gives 120, 96.
    EXPECT_EQ(Take(), (std::vector<ToolCmd>{{0x20000, {80, 65, 120, 96}}}));
    m->replies[0x20001] = nullptr;  // no current layer: nothing
    Release(at);
    EXPECT_TRUE(Take().empty());
}

TEST_F(PlaceTools, CutDragKeepsTheSelectionRatioAndHandsOverToTheFrameTool) {
    MakeDocument(400, 400);
    struct Case {
        const char* what;
        int16_t tool;
        double rw, rh;
        s_Point<int> from, to;
        s_Rect6 expected;  // left, top, right, bottom
        int16_t after;
    };
    // With 1 by 0.75 the drag is 100 wide, so the height is 75 and the bottom 175. With 0.5 by 1
    // the 200 of height lead and the width is 100. A ratio of 0, 0 leaves the drag free.
    const Case cases[] = {
        {"ratio 1 x 0.75: the width leads", ToolCutImage, 1, 0.75, {100, 100}, {200, 300}, {100, 100, 200, 175},
         ToolCutImageFrame},
        {"ratio 0.5 x 1: the height leads", ToolCutLayer, 0.5, 1, {100, 100}, {200, 300}, {100, 100, 200, 300},
         ToolCutLayerFrame},
        {"left and up: the anchor is the bottom-right", ToolCutImage, 0, 0, {200, 250}, {120, 100},
         {120, 100, 200, 250}, ToolCutImageFrame},
        {"clamped into the image", ToolCutImage, 0, 0, {380, 390}, {900, 900}, {380, 390, 400, 400},
         ToolCutImageFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m->SetSelectionRatio(c.rw, c.rh);
        m->SetTool(c.tool);
        // Clears the rectangle of the case before, so a press that set nothing could not pass on
        // old values.
        m->cutRect = {};
        Press(Canvas(c.from.x, c.from.y));
        Drag(Canvas(c.to.x, c.to.y));
        const s_Rect6& r = m->cutRect;
        // Only the four sides are compared, as the table leaves width and height of the expected
        // rectangle at zero.
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}));
        Release(Canvas(c.to.x, c.to.y));
        // The release itself changes the tool to the matching frame tool, with its handles ready
        // for adjusting the new rectangle.
        EXPECT_EQ(m->GetTool(), c.after);
        EXPECT_NE(m->toolHandles, nullptr);
    }
    // Tool 3 without a current layer does nothing.
    s_MireloLayer* layer = g_Engine->GetCurrentLayer();
    m->SetTool(ToolCutLayer);
    m->cutRect = {};
    g_Engine->m_CurrentLayer = nullptr;
    Press(Canvas(50, 50));
    Drag(Canvas(90, 90));
    // Put back before the check, so the engine has its current layer again whatever the result.
    g_Engine->m_CurrentLayer = layer;
    EXPECT_EQ(m->cutRect, s_Rect6{});
}

TEST_F(PlaceTools, GuidesSelectShowTheirCursorAndGoWhenDraggedOffTheCanvas) {
    MakeDocument(400, 300);
    double position = 100;
    uint8_t unit = 3, reference = 0;
    int horizontal = 1;
    // The values go in by address and are used again for the second guide: a horizontal one at
    // 100, then a vertical one at 250.
    g_Engine->Command(0x800, "commandGuidesAdd", &position, &unit, &horizontal, &reference);
    position = 250;
    horizontal = 0;
    g_Engine->Command(0x800, "commandGuidesAdd", &position, &unit, &horizontal, &reference);
    auto* guides = static_cast<cList<s_MireloGuidesItems*>*>(g_Engine->Command(0x803, "commandGuidesGet"));
    ASSERT_NE(guides, nullptr);
    ASSERT_EQ(guides->Count(), 2);
    m->SetTool(ToolGuides);
    // The first two points lie two pixels beside a guide, which is still near enough to pick it.
    // The third is far from both.
    const struct {
        s_Point<int> at;
        int cursor;
    } hovers[] = {{{30, 102}, crVSplit}, {{248, 30}, crHSplit}, {{30, 30}, crDefault}};
    for (const auto& h : hovers) {
        Hover(Canvas(h.at.x, h.at.y));
        EXPECT_EQ(m->canvasCursor, h.cursor) << h.at.x;
    }
    EXPECT_EQ(m->imgMain->cursor().shape(), Qt::ArrowCursor);

    // The horizontal guide dragged down, then off the canvas, then back.
    Press(Canvas(30, 101));
    Drag(Canvas(30, 140));
    // The press was one pixel off the guide, yet it lands on 140, not 139: it takes the pointer's
    // position and not the distance dragged.
    EXPECT_EQ((*guides->begin())->position, 140);
    // Past the right border the guide is removed during the move, without waiting for the release.
    Drag({m->imgMain->Width() + 1, 20});
    EXPECT_EQ(guides->Count(), 1);
    Drag(Canvas(30, 150));
    Release(Canvas(30, 150));
    ASSERT_EQ(guides->Count(), 1);
    // Coming back neither restores the removed guide nor grabs the other, which is still the
    // vertical one at 250.
    EXPECT_EQ((*guides->begin())->position, 250);
    EXPECT_EQ((*guides->begin())->horizontal, 0);
}

TEST_F(PlaceTools, PageSplitLinePreviewsAndAddsOnTheRelease) {
    MakeDocument(400, 300);
    for (int code : {0x1801, 0x1802, 0x1803, 0x1804}) m->answers[code] = 0;
    // The track bar's value must turn up as the first argument of each 0x1801 below.
    m->frameRightMain->tbDividiFoglio_Size->SetDProperty(TMyTrackBarMac::idPosition, 14);
    m->SetTool(ToolSplitLine);
    Take();
    Release(Canvas(90, 90));  // no left press since the selection: no line
    EXPECT_TRUE(Take().empty());
    Press(Canvas(10, 20));
    Drag(Canvas(60, 70));
    Release(Canvas(80, 90));
    // The drag previews from the press to the pointer. The release sends 0x1802 before it adds the
    // line, which ends at the release point 80, 90 and not at the last drag point 60, 70.
    const std::vector<ToolCmd> expected{
        {0x1803, {10, 20, 60, 70, 0}}, {0x1801, {14, 2}},
        {0x1802, {}},                  {0x1804, {10, 20, 80, 90}}, {0x1801, {14, 2}},
    };
    EXPECT_EQ(Take(), expected);
}

class Polyline : public CanvasToolsTest {
protected:
    Polyline() { platform::SetClockHook(&clock); }
    // The hook is taken away before the clock member is destroyed, and before the base fixture
    // tears down, so nothing can read a dead clock.
    ~Polyline() override { platform::SetClockHook(nullptr); }
    void Click(QPoint at) {
        // The clock stands still unless a test moves it. Without this step two clicks would seem
        // to fall together and the second would end the polyline.
        clock.tick += 500;
        Press(at);
        Release(at);
    }
    platform::fakes::FixedClock clock;
};

TEST_F(Polyline, EachClickAddsALineAndADoubleClickOrEnterEndsIt) {
    MakeDocument(400, 300);
    for (int code : {0x1801, 0x1802, 0x1803, 0x1804}) m->answers[code] = 0;
    // Ending adds no line: there is no 0x1804 here, only 0x1802 and a redraw.
    const std::vector<ToolCmd> end{{0x1802, {}}, {0x1801, {10, 2}}};
    for (const char* how : {"double click", "Enter"}) {
        SCOPED_TRACE(how);
        m->SetTool(ToolSplitPolyline);
        Hover(Canvas(5, 5));
        EXPECT_TRUE(Take().empty()) << "no preview before the first click";
        // The first click only sets the starting point, so nothing is sent until the pointer
        // moves.
        Click(Canvas(10, 10));
        EXPECT_TRUE(Take().empty());
        Hover(Canvas(30, 40));
        EXPECT_EQ(Take(), (std::vector<ToolCmd>{{0x1803, {10, 10, 30, 40, 0}}, {0x1801, {10, 2}}}));
        Click(Canvas(50, 60));
        EXPECT_EQ(Take(), (std::vector<ToolCmd>{{0x1802, {}}, {0x1804, {10, 10, 50, 60}}, {0x1801, {10, 2}}}));
        Click(Canvas(90, 60));
        // The new line starts at 50, 60, where the one before ended.
        EXPECT_EQ(Take(), (std::vector<ToolCmd>{{0x1802, {}}, {0x1804, {50, 60, 90, 60}}, {0x1801, {10, 2}}}));
        if (how[0] == 'd') {
            DoubleClick(Canvas(90, 60));
        } else {
            m->activateWindow();
            // Keyboard focus takes effect only in an active window, so the test waits for that
            // before it focuses the image.
            ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
            m->imgMain->setFocus();
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // sendEvent delivers the key before it returns, so the commands can be read at once.
            QApplication::sendEvent(m->imgMain, &key);
        }
        EXPECT_EQ(Take(), end);
        EXPECT_EQ(m->GetTool(), ToolNone);
    }
    // Two presses under 20 ms apart end it too.
    m->SetTool(ToolSplitPolyline);
    Click(Canvas(10, 10));
    Take();
    // Moves the clock by 10 only and calls Press directly, since Click would add its 500.
    clock.tick += 10;
    Press(Canvas(40, 10));
    EXPECT_EQ(Take(), end);
    EXPECT_EQ(m->GetTool(), ToolNone);
}

TEST_F(PlaceTools, VanishingPointIsAddedOnAnyReleaseAfterADrag) {
    MakeDocument(400, 300);
    m->answers[0x1705] = 0;
    m->answers[0x1704] = 0;
    m->SetTool(ToolVanishAdd);
    Take();
    // The right button is used throughout to show that the tool does not depend on the left one.
    Press(Canvas(10, 10), Qt::RightButton);
    Drag(Canvas(40, 30), Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(Take().empty()) << "neither the press nor the move sends anything";
    Release(Canvas(40, 30), Qt::RightButton);
    // The point is taken from the release position, not from the press at 10, 10, and one redraw
    // follows it.
    EXPECT_EQ(Take(), (std::vector<ToolCmd>{{0x1705, {40, 30}}, {0x1704, {}}}));
}

}  // namespace
}  // namespace apptest
