// The hand, pan, gradient-stop and planner tools: what each sends for mouse
// events on the canvas, against the recording main window and the real engine.
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

#include "app/common/ClickLabel.h"
#include "app/panels/FrameRight.h"
#include "app/window/ToolTable.h"
#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/CanvasTestSupport.h"

namespace apptest {
namespace {

// Records the tool commands with their arguments; the planner's cells are scripted.
class ToolsMain : public TestMain {
public:
    // This list sits beside the sent list that comes with TestMain. Take() drains both together,
    // so neither holds commands from an earlier step.
    std::vector<Cmd> log;
    // The default answers -1 everywhere, meaning no job under the pointer; a test swaps in its own
    // function to place jobs.
    std::function<int(int, int)> jobAt = [](int, int) { return -1; };
    int PlanningHitTest(int x, int y) const override { return jobAt(x, y); }

protected:
    // The arguments arrive as untyped pointers, so the command code decides how each one is read.
    // The values are copied into the Cmd at once, because a test compares them long after the
    // sender's variables may have changed. A code without a case goes straight to TestMain and
    // stays out of the log, which keeps repaints and other traffic out of the exact comparisons.
    void* Send(int code, const char* name, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6) override {
        const auto i = [](void* p) { return *static_cast<int*>(p); };
        const auto pt = [](void* p) { return *static_cast<s_Point<int>*>(p); };
        // Copies a colour as four numbers in memory order: blue, green, red, alpha. A dialog
        // colour of 0x0000C0 therefore shows up as 0, 0, 0xC0, 255.
        const auto bytes = [](void* p) {
            const auto* b = static_cast<const uint8_t*>(p);
            return std::vector<int>{b[0], b[1], b[2], b[3]};
        };
        Cmd c{code, {}};
        switch (code) {
            case 0x1005: c.ints = {i(a1), i(a2)}; break;
            case 0x3100e:
            case 0x31014: c.ints = {pt(a1).x, pt(a1).y}; break;
            case 0x3100f:
            case 0x31010:
                c.ints = bytes(a1);
                c.ints.push_back(pt(a2).x);
                c.ints.push_back(pt(a2).y);
                break;
            case 0x31011: c.ints = {i(a1), pt(a2).x, pt(a2).y}; break;
            case 0x31012: c.ints = {i(a1)}; break;
            // These three are logged with an empty argument list, so tests can check that they
            // were sent and in which order.
            case 0x31003:
            case 0x31016:
            case 0x40004: break;
            default: return TestMain::Send(code, name, a1, a2, a3, a4, a5, a6);
        }
        // Logging comes before forwarding, so a command whose scripted reply is null is still
        // recorded; the refused-query test counts on that.
        log.push_back(c);
        return TestMain::Send(code, name, a1, a2, a3, a4, a5, a6);
    }
};

// Owns a visible main window and points the mouse helpers of CanvasMouse at its canvas. Derived
// fixtures add their own document on top.
class CanvasTools : public AppTest, protected CanvasMouse {
protected:
    CanvasTools() : m(new ToolsMain) {
        m->FormCreate();
        m->resize(1000, 700);
        m->mnuLinguaIngleseClick();
        m->show();
        // Lets Qt deliver the show and resize events first, so the canvas has its real size before
        // a test computes positions on it.
        QApplication::processEvents();
        m->answers[12] = 1;  // the composite is not drawn
        m->answers[13] = 1;
        canvas = m->imgMain;
    }

    // A w x h project on the real engine, painted once so the view's offsets hold.
    void MakeDocument(int w = 64, int h = 48) {
        int dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        // This goes to the engine directly rather than through a menu handler, so the window's own
        // document flag and size have to be set by hand below to match.
        g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        m->hasDocument = 1;
        m->width = w;
        m->height = h;
        m->UpdateStatusLine();
        m->PaintView(0);
        // Throws away what the set-up recorded, so a test's first Take() holds its own commands.
        Take();
    }

    // Hands over the commands logged since the previous call. The explicit clear() is needed
    // because a moved-from vector has no guaranteed content.
    std::vector<Cmd> Take() {
        std::vector<Cmd> out = std::move(m->log);
        m->log.clear();
        m->sent.clear();
        return out;
    }
    int Count(const std::vector<Cmd>& cmds, int code) const {
        int n = 0;
        for (const Cmd& c : cmds) n += c.code == code ? 1 : 0;
        return n;
    }

    // The canvas point of a document pixel.
    QPoint Canvas(int x, int y) const { return {x - m->visibleRect.left, y - m->visibleRect.top}; }

    // CanvasMouse holds a plain pointer to this window's canvas, so mouse helpers may be used only
    // while the window lives.
    std::unique_ptr<ToolsMain> m;
};

// ---- pan ---------------------------------------------------------------------------------------

TEST_F(CanvasTools, PanSendsTheOffsetLessWhatWasSentInWholeDocumentPixels) {
    MakeDocument();
    struct Case {
        double zoom;
        int to;                  // canvas x the pointer moves to from x 20
        std::vector<Cmd> moves;  // what the move sends
    };
    // The expected offset is the distance from the press point divided by the zoom, cut to whole
    // pixels. At 0.25 that is 23/0.25 - 20/0.25 = 92 - 80 = 12; at 4.0 it is 5.25 - 5 = 0.25,
    // which gives 0 and no command.
    const Case cases[] = {
        {0.25, 23, {{0x1005, {12, 0}}}},  // 3 canvas pixels are 12 document pixels
        {2.0, 23, {{0x1005, {1, 0}}}},    // 11.5 - 10 truncates to 1
        {4.0, 21, {}},                    // a quarter pixel: nothing yet
        {1.0, 17, {{0x1005, {-3, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        m->zoom = c.zoom;
        m->SetTool(ToolPanLayer);
        Press({20, 20});
        EXPECT_EQ(m->canvasCursor, crManoChiusa);
        EXPECT_TRUE(Take().empty());  // a press sends nothing
        Drag({c.to, 20});
        EXPECT_EQ(Take(), c.moves);
        // The total offset is still 12 in the first case and 12 has been sent, so the remainder is
        // zero and no command goes out.
        Drag({c.to, 20});  // the same offset again: nothing
        EXPECT_TRUE(Take().empty());
        Drag({20, 20});  // back at the press point: the opposite of what was sent
        std::vector<Cmd> back;
        // With the total back at 0, the remainder is 0 - 12 = -12. The case that sent nothing
        // expects nothing here either, since its list is empty.
        for (const Cmd& mv : c.moves) back.push_back({0x1005, {-mv.ints[0], -mv.ints[1]}});
        EXPECT_EQ(Take(), back);
        Release({20, 20});
        // The release adds no movement of its own; it sends a single closing command without
        // arguments.
        EXPECT_EQ(Take(), (std::vector<Cmd>{{0x40004, {}}}));
        EXPECT_EQ(m->canvasCursor, crManoAperta);
    }
}

// Runs against the real engine and reads the layer position back, so it covers what the pan
// commands do there as well as what is sent.
TEST_F(CanvasTools, OnePanDragIsOneUndoStep) {
    MakeDocument();
    g_Engine->Command(0x1001, "commandLayerInsert", nullptr);
    // Asks the engine anew at each call and copies the point out, so start keeps its value while
    // the layer moves.
    const auto pos = [] { return *static_cast<s_Point<int>*>(g_Engine->Command(0x1007, nullptr)); };
    const s_Point<int> start = pos();
    m->zoom = 1.0;
    m->SetTool(ToolPanLayer);
    // Moves y by half the x distance, with integer division: x 103, 107, 110 give y 101, 103, 105.
    // The release goes back to y 100, yet the layer stays 5 down, which shows that the release
    // position is not used as a move.
    const auto drag = [&](std::initializer_list<int> xs) {
        Press({100, 100});
        for (int x : xs) Drag({x, 100 + (x - 100) / 2});
        Release({xs.end()[-1], 100});
    };
    drag({103, 107, 110});
    EXPECT_EQ(pos().x, start.x + 10);
    EXPECT_EQ(pos().y, start.y + 5);
    // A single move of -4 in x, and -2 in y, on top of the first drag: 10 - 4 = 6.
    drag({96});
    EXPECT_EQ(pos().x, start.x + 6);
    m->mnuUndoClick();
    EXPECT_EQ(pos().x, start.x + 10);
    EXPECT_EQ(pos().y, start.y + 5);
    // The first drag sent three moves, but this one undo takes all of them back and the layer is
    // at its start again.
    m->mnuUndoClick();
    EXPECT_EQ(pos().x, start.x);
    EXPECT_EQ(pos().y, start.y);
}

// ---- hand --------------------------------------------------------------------------------------

TEST_F(CanvasTools, HandScrollsTheEnabledBarsByTheCanvasDelta) {
    struct Case {
        int w, h;
        QPoint to;
        bool hEnabled, vEnabled;
        int dh, dv;  // how far each bar's position moves
    } cases[] = {
        {2000, 2000, {140, 100}, true, true, -40, 0},  // at 200 % a 40-pixel drag scrolls 40
        {2000, 2000, {90, 130}, true, true, 10, -30},
        {2000, 100, {100, 160}, true, false, 0, 0},  // the short document has no vertical bar
        {100, 2000, {160, 100}, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        m->width = c.w;
        m->height = c.h;
        m->hasDocument = 1;
        m->zoom = 2.0;
        m->UpdateStatusLine();
        m->PaintView();
        // The deltas below hold only if the bars are in the expected state, so a mismatch ends the
        // test here. At 200 % a side of 100 pixels takes 200 on the canvas and fits, which leaves
        // its bar disabled.
        ASSERT_EQ(m->scrollbarMainH->isEnabled(), c.hEnabled);
        ASSERT_EQ(m->scrollbarMainV->isEnabled(), c.vEnabled);
        const int h0 = m->scrollbarMainH->value(), v0 = m->scrollbarMainV->value();
        const int left0 = m->visibleRect.left;
        m->SetTool(ToolHand);
        Drag({100, 100});  // a drag that never pressed scrolls nothing
        EXPECT_EQ(m->scrollbarMainH->value(), h0);
        Press({100, 100});
        EXPECT_EQ(m->canvasCursor, crManoChiusa);
        // The bars move against the pointer, so the content follows the hand: 40 to the right
        // lowers the horizontal position by 40. The zoom plays no part, as both sides count canvas
        // pixels.
        Drag(c.to);
        EXPECT_EQ(m->scrollbarMainH->value(), h0 + c.dh);
        EXPECT_EQ(m->scrollbarMainV->value(), v0 + c.dv);
        EXPECT_EQ(m->visibleRect.left, left0 + c.dh);  // the view was painted at the new place
        Release(c.to);
        EXPECT_EQ(m->canvasCursor, crManoAperta);
        // An x of -1 stands for no drag in progress. The next case opens with a drag without a
        // press and needs this reset.
        EXPECT_EQ(m->handDragPoint.x, -1);
    }
}

// ---- gradient stops ------------------------------------------------------------------------------

class GradientStops : public CanvasTools {
protected:
    // A gradient layer over 64 x 48: its line runs from (16, 24) to (48, 24), stops at 0 and 100.
    void MakeGradient() {
        MakeDocument();
        g_Engine->Command(0x31000, "commandGradientEnabled");
        Take();
    }
    // Lists the stops as position in percent and red value. It queries the engine directly, so the
    // check leaves no entry in the window's log. A null list gives an empty result.
    std::vector<std::pair<int, int>> Stops() const {
        std::vector<std::pair<int, int>> out;
        auto* list = static_cast<cList<s_MireloGradientItem*>*>(g_Engine->Command(0x31013, nullptr));
        if (list)
            for (const s_MireloGradientItem* s : *list) out.emplace_back(s->position, s->color[2]);
        return out;
    }
};

// The point (32, 24) lies halfway along the line from x 16 to x 48: (32 - 16) / 32 = 50 %, which
// is where the new stop must appear. The query for a stop under the pointer precedes the dialog
// and the insertion.
TEST_F(GradientStops, APressAwayFromTheStopsAddsOneOfTheChosenColourUnlessCancelled) {
    MakeGradient();
    m->SetTool(ToolGradientStops);
    // An empty optional plays a dialog closed with Cancel; the two original stops must remain.
    dialogs.colours = {std::nullopt};
    Press(Canvas(32, 24));
    Release(Canvas(32, 24));
    EXPECT_EQ(Count(Take(), 0x31010), 0);
    EXPECT_EQ(Stops().size(), 2u);

    dialogs.colours = {0x0000C0u};  // red 0xC0
    Press(Canvas(32, 24));
    Release(Canvas(32, 24));
    const std::vector<Cmd> sent = Take();
    ASSERT_EQ(Count(sent, 0x31010), 1);
    EXPECT_EQ(sent[0], (Cmd{0x3100e, {32, 24}}));
    EXPECT_EQ(sent[1].code, 0x31003);  // the panel picture first
    EXPECT_EQ(sent[2], (Cmd{0x31010, {0, 0, 0xC0, 255, 32, 24}}));
    EXPECT_EQ(sent[3].code, 0x31016);
    EXPECT_EQ(Stops(), (std::vector<std::pair<int, int>>{{0, 0}, {50, 0xC0}, {100, 255}}));
    EXPECT_FALSE(m->frameRightMain->imgGradient->pixmap().isNull());
}

TEST_F(GradientStops, APressOnAStopGrabsItAndTheDragMovesIt) {
    MakeGradient();
    m->SetTool(ToolGradientStops);
    dialogs.colours = {0x0000C0u};
    Press(Canvas(32, 24));
    Release(Canvas(32, 24));
    Take();
    dialogs.colours = {0x00FF00u};  // a press on a stop opens no dialog
    // One pixel off the stop in both directions still grabs it. The drag state then holds the
    // stop's position, 50, and not its index.
    Press(Canvas(33, 25));
    EXPECT_EQ(m->stopDrag.grabbing, 1);
    EXPECT_EQ(m->stopDrag.stop, 50);
    Drag(Canvas(40, 24));
    Drag(Canvas(44, 30));
    const std::vector<Cmd> sent = Take();
    // The queued colour is still there, which proves that no colour dialog took it.
    EXPECT_EQ(dialogs.colours.size(), 1u);
    std::vector<Cmd> moves;
    for (const Cmd& c : sent)
        if (c.code == 0x31011) moves.push_back(c);
    // A move names the stop by its current position, so the second command has to say 75, where
    // the first one put it: (40 - 16) / 32 = 75 %.
    EXPECT_EQ(moves, (std::vector<Cmd>{{0x31011, {50, 40, 24}}, {0x31011, {75, 44, 30}}}));
    // (44 - 16) / 32 is 87.5 %, cut to 87. The pointer's y of 30 makes no difference on a
    // horizontal line.
    EXPECT_EQ(Stops()[1].first, 87);
    Release(Canvas(44, 30));
    EXPECT_EQ(m->stopDrag.grabbing, 0);
    EXPECT_EQ(m->stopDrag.stop, -1);
    Drag(Canvas(20, 24));  // released: the stop stays
    EXPECT_EQ(Count(Take(), 0x31011), 0);
}

TEST_F(GradientStops, RemoveToolTakesAStopOnAPressAndIgnoresDoubleClicks) {
    MakeGradient();
    m->SetTool(ToolGradientStops);
    dialogs.colours = {0x0000C0u};
    Press(Canvas(32, 24));
    Release(Canvas(32, 24));
    m->SetTool(ToolGradientStopsRemove);
    Take();
    DoubleClick(Canvas(32, 24));
    EXPECT_TRUE(Take().empty());
    Press(Canvas(24, 24));  // no stop there
    Release(Canvas(24, 24));
    // A press that misses sends the query and stops there, without a removal or a picture update.
    EXPECT_EQ(Take(), (std::vector<Cmd>{{0x3100e, {24, 24}}}));
    Press(Canvas(32, 24));
    Release(Canvas(32, 24));
    const std::vector<Cmd> sent = Take();
    ASSERT_EQ(sent.size(), 4u);
    // The removal names the stop by the position the query found, not by the pointer's
    // coordinates.
    EXPECT_EQ(sent[1], (Cmd{0x31012, {50}}));
    EXPECT_EQ(sent[2].code, 0x31003);
    EXPECT_EQ(sent[3].code, 0x31016);
    EXPECT_EQ(Stops().size(), 2u);
}

TEST_F(GradientStops, DoubleClickOnAStopRecoloursItWithTheDialogStartingFromItsColour) {
    MakeGradient();
    m->SetTool(ToolGradientStops);
    DoubleClick(Canvas(60, 24));  // no stop: no dialog
    EXPECT_EQ(Count(Take(), 0x31014), 0);
    dialogs.colours = {std::nullopt};
    DoubleClick(Canvas(48, 24));  // the white end stop
    // The dialog's starting colour is recorded even when the user cancels, so this can be checked
    // without changing the stop.
    EXPECT_EQ(m->gradientDialogColour, 0xFFFFFFu);
    EXPECT_EQ(Count(Take(), 0x3100f), 0);
    dialogs.colours = {0x00A0B0u};  // red 0xB0
    DoubleClick(Canvas(48, 24));
    const std::vector<Cmd> sent = Take();
    ASSERT_EQ(Count(sent, 0x3100f), 1);
    // The dialog value has red in its low byte: 0x00A0B0 is red 0xB0, green 0xA0, blue 0. It is
    // sent as blue, green, red and an alpha of 255.
    EXPECT_EQ(sent[2], (Cmd{0x3100f, {0, 0xA0, 0xB0, 255, 48, 24}}));
    EXPECT_EQ(Stops().back(), (std::pair<int, int>{100, 0xB0}));
}

TEST_F(GradientStops, WithoutADocumentOrAStopAnswerTheToolsDoNothing) {
    MakeGradient();
    for (int tool : {ToolGradientStops, ToolGradientStopsRemove}) {
        SCOPED_TRACE(tool);
        m->SetTool(static_cast<int16_t>(tool));
        dialogs.colours = {0x0000C0u};
        m->hasDocument = 0;
        Press(Canvas(32, 24));
        Release(Canvas(32, 24));
        DoubleClick(Canvas(48, 24));
        m->hasDocument = 1;
        // A scripted null stands in for the engine's answer, so the tool must stop before it reads
        // a result or opens the colour dialog.
        m->replies[0x3100e] = nullptr;  // the engine refuses the query
        Press(Canvas(32, 24));
        Release(Canvas(32, 24));
        m->replies.erase(0x3100e);
        const std::vector<Cmd> sent = Take();
        EXPECT_EQ(sent.size(), 1u);  // the refused query only
        EXPECT_EQ(dialogs.colours.size(), 1u);
        EXPECT_EQ(Stops().size(), 2u);
    }
}

// ---- planner ---------------------------------------------------------------------------------------

TEST_F(CanvasTools, PlannerDoubleClickSelectsTheJobUnderThePointerAndAsksForItsReload) {
    // Job 7 covers x 10 to 49 and y 10 to 29. The point (20, 20) is inside and (60, 20) is
    // outside.
    m->jobAt = [](int x, int y) { return x >= 10 && x < 50 && y >= 10 && y < 30 ? 7 : -1; };
    m->SetTool(ToolPlannerIdle);
    Hover({20, 20});
    EXPECT_EQ(m->canvasCursor, crHandPoint);
    Hover({60, 20});
    EXPECT_EQ(m->canvasCursor, crDefault);
    Press({20, 20});
    Release({20, 20});
    // A plain click must leave the tool alone; the switch belongs to the double click.
    EXPECT_EQ(m->GetTool(), ToolPlannerIdle);
    DoubleClick({20, 20});
    EXPECT_EQ(m->planningData.selectedId, 7);
    EXPECT_EQ(m->GetTool(), ToolPlannerJobReload);
    m->SetTool(ToolPlannerIdle);
    // A double click on an empty place still asks for the reload, now with -1 as the selection, so
    // an earlier job does not stay selected.
    DoubleClick({60, 20});
    EXPECT_EQ(m->planningData.selectedId, -1);
    EXPECT_EQ(m->GetTool(), ToolPlannerJobReload);
}

}  // namespace
}  // namespace apptest
