// The object-frame tools 703-712 and the point tools 701, 702, 708: the frame
// arithmetic, what a drag of each handle sends, the clamps of the cut
// rectangle, the hover cursors and the points moved and deleted in the engine.
#include "app/panels/FrameLeft.h"
#include "tests/app/support/CanvasToolsTestSupport.h"

namespace apptest {
namespace {

// Takes the four sides and works out the last two fields, width and height, so that an equality
// check on the whole struct also catches a stale size. Sides given in the wrong order would yield
// negative sizes.
s_Rect6 Frame(int l, int t, int r, int b) { return {l, t, r, b, r - l, b - t}; }

// Pure arithmetic on a frame, with no document or window. Each case gives the frame at the press,
// the grabbed handle and the pointer's distance from the press.
TEST(ResizeFrame, DragsKeepTheRatioOnlyWithShiftOnACornerOfAFrameWithHeight) {
    struct Case {
        const char* what;
        s_Rect6 from;
        int type, dx, dy;
        TShiftState shift;
        s_Rect6 expected;
    };
    // 200 by 100, so a kept ratio means that the width is twice the height.
    const s_Rect6 f = Frame(0, 0, 200, 100);
    // In the four Shift cases on a corner the axis with the smaller signed delta leads. With 50,
    // 10 the height becomes 110 and the width 2 * 110 = 220. With -20, -4 the width leads: it
    // grows to 220, so the height is 110 and the top moves to -10. With 30, 0 the height stays
    // 100, which holds the width at 200.
    const Case cases[] = {
        {"shift, bottom-right, the height leads", f, HandleBottomRight, 50, 10, ssShift, Frame(0, 0, 220, 110)},
        {"shift, bottom-right, the width leads", f, HandleBottomRight, 10, 50, ssShift, Frame(0, 0, 210, 105)},
        {"shift, top-left keeps the bottom-right", f, HandleTopLeft, -20, -4, ssShift, Frame(-20, -10, 200, 100)},
        {"shift, top-right keeps the bottom-left", f, HandleTopRight, 30, 0, ssShift, Frame(0, 0, 200, 100)},
        {"no shift, free", f, HandleBottomRight, 50, 10, 0, Frame(0, 0, 250, 110)},
        {"shift on an edge, free", f, HandleRight, 50, 10, ssShift, Frame(0, 0, 250, 100)},
        {"past the opposite corner, ordered", Frame(10, 10, 110, 60), HandleTopLeft, 150, 100, 0,
         Frame(110, 60, 160, 110)},
        {"zero height keeps no ratio", Frame(0, 50, 200, 50), HandleBottomRight, 50, 10, ssShift,
         Frame(0, 50, 250, 60)},
        {"centre moves all", f, HandleCentre, -5, 7, ssShift, Frame(-5, 7, 195, 107)},
        {"rotate leaves the frame", f, HandleRotate, 5, 7, 0, f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfrmMain::ResizeFrame(c.from, c.type, c.dx, c.dy, c.shift), c.expected) << c.what;
}

// The same delta of 3, -4 goes to each handle, so the expected values differ only in which end
// took it. A frame handle such as the centre is not part of the line and must return it unchanged.
TEST(MoveGradientLine, EachHandleMovesItsEnds) {
    const s_Line2D<int> l{10, 20, 110, 220};
    EXPECT_EQ(TfrmMain::MoveGradientLine(l, HandleLineStart, 3, -4), (s_Line2D<int>{13, 16, 110, 220}));
    EXPECT_EQ(TfrmMain::MoveGradientLine(l, HandleLineEnd, 3, -4), (s_Line2D<int>{10, 20, 113, 216}));
    EXPECT_EQ(TfrmMain::MoveGradientLine(l, HandleLineMiddle, 3, -4), (s_Line2D<int>{13, 16, 113, 216}));
    EXPECT_EQ(TfrmMain::MoveGradientLine(l, HandleCentre, 3, -4), l);
}

// Flattens a frame into the argument order that the recorded SetRect commands have: four sides,
// then width and height.
std::vector<int> Ints(const s_Rect6& r) { return {r.left, r.top, r.right, r.bottom, r.width, r.height}; }

using FrameTools = CanvasToolsTest;

// Each frame tool reads its frame at the press, and every move sends the frame
// recomputed from that copy with its own SetRect and redraw, so a drag back to
// the start restores it.
TEST_F(FrameTools, FrameDragsSendTheFrameFromThePressCopy) {
    MakeDocument(400, 300);
    s_MireloLayer* layer = g_Engine->GetCurrentLayer();
    ASSERT_NE(layer, nullptr);
    struct Tool {
        int16_t id;
        int kind, get, set, draw;
    };
    // The codes are those each tool must use for its own kind of layer. A tool that borrowed
    // another one's set or draw command would fail the comparison of the recorded commands below.
    const Tool tools[] = {
        {ToolGoldenFrame, kLayerProporzioniDivine, 0x1607, 0x1606, 0x1608},
        {ToolTextFrame, kLayerText, 0x110016, 0x110005, 0x110101},
        {ToolBalloonFrame, kLayerBalloon, 0x1902, 0x1901, 0x190d},
        {ToolShapeFrame, kLayerForme, 0x32002, 0x32001, 0x3200b},
    };
    s_Rect6 frame = Frame(40, 30, 240, 130);
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.id);
        // Only the kind of the one layer is switched, so the tool finds a layer it accepts without
        // a real text, balloon or shape being built.
        layer->kind = static_cast<int16_t>(t.kind);
        m->replies[t.get] = &frame;
        m->answers[t.set] = 0;  // the layer has no record of the kind: the engine is not asked
        m->answers[t.draw] = 0;
        m->SetTool(ToolNone);
        m->SetTool(t.id);
        // The handles get their places during the paint, so Grip is only meaningful after it.
        m->PaintView(0);
        const QPoint br = Grip(HandleBottomRight);
        // Empties the record, so that commands sent by choosing the tool and painting do not count
        // as part of the drag.
        Take();
        Press(br);
        // Shift on the corner: the height leads, 100 + 10 = 110, and the width follows as 220.
        // From the corner 40, 30 this gives 260, 140.
        Drag(br + QPoint(50, 10), Qt::ShiftModifier);
        // Back at the press point the delta is zero, so the original frame must come out exactly.
        // Adding up steps from the last frame sent would keep the change made by the ratio.
        Drag(br);
        Release(br);
        // One set and one draw for each of the two moves, in that order. The release adds no
        // command of its own.
        const std::vector<ToolCmd> expected{
            {t.set, Ints(Frame(40, 30, 260, 140))}, {t.draw, {}},
            {t.set, Ints(frame)}, {t.draw, {}},
        };
        EXPECT_EQ(Take(), expected);

        // A frame that the engine no longer answers keeps the copy of the last press.
        const QPoint centre = Grip(HandleCentre);
        m->replies[t.get] = nullptr;
        Press(centre);
        Drag(centre + QPoint(5, -3));
        // The whole frame moves by 5, -3 from 40, 30, 240, 130, which only the kept copy can
        // supply now that the reply is null.
        EXPECT_EQ(Take(), (std::vector<ToolCmd>{{t.set, Ints(Frame(45, 27, 245, 127))}, {t.draw, {}}}));
        Release(centre);
        m->replies[t.get] = &frame;
    }
    // Puts the plain kind back, since the layer holds no record that would go with the borrowed
    // ones.
    layer->kind = kLayerRaster;
}

TEST_F(FrameTools, PressesThatGrabNothing) {
    MakeDocument(400, 300);
    s_MireloLayer* layer = g_Engine->GetCurrentLayer();
    s_Rect6 frame = Frame(40, 30, 240, 130);
    m->replies[0x110016] = &frame;
    m->answers[0x110005] = 0;
    m->answers[0x110101] = 0;
    m->SetTool(ToolTextFrame);
    // The place of the frame's top-left corner, where the handle will sit once the view has been
    // painted.
    const QPoint tl = Canvas(40, 30);
    Press(tl);  // before the first paint every handle is empty
    Drag(tl + QPoint(20, 20));
    Release(tl);
    EXPECT_TRUE(Take().empty()) << "before the first paint";
    m->PaintView(0);
    // The first point is 30 pixels right of the frame's centre at 140, 80, inside the frame but on
    // no handle. The second is on a real handle, so only the button can be the reason that nothing
    // happens.
    for (const auto& [at, button] : {std::pair{Canvas(140, 80) + QPoint(30, 0), Qt::LeftButton},
                                     std::pair{Grip(HandleTopLeft), Qt::RightButton}}) {
        Press(at, button);
        Drag(at + QPoint(20, 20));
        Release(at, button);
        EXPECT_TRUE(Take().empty()) << "off the handles or not the left button";
    }
    // Handles left from a golden layer do not insert a new one over a raster layer.
    m->replies[0x1607] = &frame;
    m->SetTool(ToolGoldenFrame);
    layer->kind = kLayerProporzioniDivine;
    m->PaintView(0);
    // The kind changes after the paint, so the golden handles are still in place while the layer
    // below is raster again. The press therefore does hit a handle, and the tool has to check the
    // layer itself.
    layer->kind = kLayerRaster;
    const QPoint centre = Grip(HandleCentre);
    const int layers = g_Engine->GetLayerCount();
    Press(centre);
    Drag(centre + QPoint(20, 20));
    Release(centre);
    EXPECT_FALSE(m->WasSent(0x1606));
    // Together with the missing set command this shows that the drag neither changed a frame nor
    // inserted a layer.
    EXPECT_EQ(g_Engine->GetLayerCount(), layers);
}

TEST_F(FrameTools, GradientMiddleMovesBothEndsAndTheReleaseDrawsForGood) {
    MakeDocument(400, 300);
    s_Line2D<int> line{50, 60, 250, 160};
    m->replies[0x31009] = &line;
    m->answers[0x31004] = 0;
    m->answers[0x31016] = 0;
    m->SetTool(ToolGradientLine);
    m->PaintView(0);
    const QPoint mid = Grip(HandleLineMiddle);
    Take();
    Press(mid);
    Drag(mid + QPoint(-10, 20));
    Release(mid + QPoint(-10, 20));
    // Both ends move by -10, 20. The redraw carries 0 while dragging and 1 on the release, and the
    // release does not send the line a second time.
    const std::vector<ToolCmd> expected{{0x31004, {40, 80, 240, 180}}, {0x31016, {0}}, {0x31016, {1}}};
    EXPECT_EQ(Take(), expected);
}

// 712 sends the pointer's document point; a corner keeps the ratio unless Shift is held.
TEST_F(FrameTools, FreeTransformRatioFlagsAndTheRelease) {
    MakeDocument(400, 300);
    m->answers[0x150a] = 0;
    m->answers[0x150b] = 0;
    // The corners run clockwise from the top left and form an upright 200 by 150 box, from which
    // the paint lays out the handles.
    s_Point<int> corners[4] = {{50, 40}, {250, 40}, {250, 190}, {50, 190}};
    m->replies[0x1009] = corners;
    m->SetTool(ToolTransform);
    m->PaintView(0);
    struct Case {
        int16_t handle;
        Qt::KeyboardModifiers keys;
        bool ratioCommand;
        int keep, ctrl;
    };
    // Only a corner without Shift sends the ratio command and sets keep. Ctrl is passed on
    // separately and does not affect the ratio, as the bottom-left case shows, while an edge or
    // the rotate handle has keep at 0 even without Shift.
    const Case cases[] = {
        {HandleBottomRight, Qt::NoModifier, true, 1, 0},
        {HandleTopLeft, Qt::ShiftModifier, false, 0, 0},
        {HandleBottomLeft, Qt::ControlModifier, true, 1, 1},
        {HandleRight, Qt::NoModifier, false, 0, 0},
        {HandleRotate, Qt::ControlModifier, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        const QPoint at = Grip(c.handle);
        const QPoint to = at + QPoint(7, 5);
        // Converted with the form's own mapping, so the expectation holds for whatever offset the
        // view has.
        const s_Point<int> doc = m->CanvasToDocument(to.x(), to.y()),
                           end = m->CanvasToDocument(at.x(), at.y());
        Take();
        Press(at);
        Drag(to, c.keys);
        // The release is back at the press point, not at the last drag point, so the test can tell
        // whose position the final command carries.
        Release(at);
        std::vector<ToolCmd> expected;
        if (c.ratioCommand) expected.push_back({0x150a, {}});
        expected.push_back({0x150b, {doc.x, doc.y, c.handle, c.keep, c.ctrl}});
        // The release sends its own point with -1 in place of a handle and both flags at 0.
        expected.push_back({0x150b, {end.x, end.y, -1, 0, 0}});
        EXPECT_EQ(Take(), expected);
    }
    // The release shows the layer's thumbnail anew, also after a press on no handle.
    m->RefreshLayersPanel(0, 1, 1, 0);
    const int row = m->frameLeftMain->shapeDocumentTag;
    ASSERT_GE(row, 0);
    TPanelImage* thumb = m->frameLeftMain->rows[static_cast<size_t>(row)].imgDocument;
    const QImage shown = thumb->Picture();
    thumb->SetPicture(QImage(1, 1, QImage::Format_RGB32));
    Press({1, 1});
    Release({1, 1});
    EXPECT_EQ(thumb->Picture().size(), shown.size());
}

TEST_F(FrameTools, CutRectangleStaysInsideTheProjectOrTheLayer) {
    MakeDocument(1000, 600);
    m->cutRect = Frame(700, 100, 900, 200);
    m->SetTool(ToolCutImageFrame);
    m->PaintView(0);
    QPoint centre = Grip(HandleCentre);
    Press(centre);
    // Unclamped, the right side would reach 1400. It stops at 999, the last pixel column of a 1000
    // wide project, and the left side stops with it so the width stays 200.
    Drag(centre + QPoint(500, 0));
    EXPECT_EQ(m->cutRect.right, 999);
    EXPECT_EQ(m->cutRect.right - m->cutRect.left, 200);
    // The same press goes on, and the offset counts from there. The frame leaves the right border
    // at once and now runs into the top-left one with its size unchanged.
    Drag(centre + QPoint(-1500, -900));
    EXPECT_EQ(m->cutRect, Frame(0, 0, 200, 100));
    Release(centre);

    // The right-edge handle moves the right side only.
    m->cutRect = Frame(700, 100, 900, 200);
    // The rectangle was set directly, so a new paint is needed to bring the handles to it before
    // Grip is asked.
    m->PaintView(0);
    const QPoint right = Grip(HandleRight);
    Press(right);
    // The vertical 30 is ignored by this handle: only the right side changes, 900 + 40 = 940.
    Drag(right + QPoint(40, 30));
    Release(right);
    EXPECT_EQ(m->cutRect, Frame(700, 100, 940, 200));

    // 705 on a layer moved to (100, 50): the frame stays on the layer's pixels.
    s_MireloLayer* layer = g_Engine->GetCurrentLayer();
    layer->position = {100, 50};
    m->cutRect = Frame(300, 200, 500, 300);
    m->SetTool(ToolCutLayerFrame);
    m->PaintView(0);
    centre = Grip(HandleCentre);
    Press(centre);
    Drag(centre + QPoint(-1000, -1000));
    EXPECT_EQ(m->cutRect, Frame(100, 50, 300, 150));
    Drag(centre + QPoint(3000, 3000));
    // The layer's last column is its offset plus its width less one: 100 + 1000 - 1 = 1099. The
    // project's own limit of 999 does not apply to this tool.
    EXPECT_EQ(m->cutRect.right, 100 + 1000 - 1);
    EXPECT_EQ(m->cutRect.bottom, 50 + 600 - 1);
    EXPECT_EQ(m->cutRect.right - m->cutRect.left, 200);
    Release(centre);
    layer->position = {0, 0};
}

TEST_F(FrameTools, HoverCursorsByHandleType) {
    MakeDocument(400, 300);
    m->SetTool(ToolTransform);
    // Handles laid out by hand in a row, 20 pixels apart, the rotate handle last.
    for (int16_t t = 0; t <= HandleRotate; ++t) m->SetHandleRect(t, {20 * t, 0, 20 * t + 10, 10});
    // Indexed by handle number, so the table needs an entry for each handle up to HandleRotate, in
    // that order. The first eight go round the frame, which is why opposite handles, four apart,
    // share a cursor.
    const int expected[] = {crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE, crSizeNWSE,
                            crSizeNS,   crSizeNESW, crSizeWE, crSizeAll, crRuota};
    for (int16_t t = 0; t <= HandleRotate; ++t) {
        Hover({20 * t + 5, 5});
        EXPECT_EQ(m->canvasCursor, expected[t]) << t;
    }
    // Below the whole row of handles. The field and the cursor really set on the image control are
    // both checked.
    Hover({5, 50});
    EXPECT_EQ(m->canvasCursor, crHandPoint);
    EXPECT_EQ(m->imgMain->cursor().shape(), Qt::PointingHandCursor);
    m->SetTool(ToolGradientLine);
    for (int16_t t = HandleLineStart; t <= HandleLineMiddle; ++t) {
        m->SetHandleRect(t, {0, 0, 10, 10});
        Hover({5, 5});
        EXPECT_EQ(m->canvasCursor, crSizeAll) << t;
        // Emptied again so that this handle cannot answer for the next one, which is put in the
        // same place.
        m->SetHandleRect(t, {});
    }
    // Overlapping handles: the first in list order (the corner) wins over the centre.
    m->SetTool(ToolTextFrame);
    m->SetHandleRect(HandleCentre, {0, 0, 10, 10});
    m->SetHandleRect(HandleTopLeft, {5, 5, 15, 15});
    // The point 7, 7 lies in both rectangles, 0 to 10 and 5 to 15.
    Hover({7, 7});
    EXPECT_EQ(m->canvasCursor, crSizeNWSE);
}

// ---- point tools ------------------------------------------------------------------------------

using PointTools = CanvasToolsTest;

TEST_F(PointTools, VanishingPointsMoveByWholeUnitsAndDeleteOnAPress) {
    MakeDocument(400, 300);
    // A vanishing-point layer (which comes with two points of its own) and two more points.
    s_Point<int> p{100, 80};
    g_Engine->Command(0x1705, "commandPuntoFuga_Add", &p);
    // The variable is used again for the second point. Both positions are looked up in the list
    // below, so the engine must have stored each one by value.
    p = {300, 60};
    g_Engine->Command(0x1705, "commandPuntoFuga_Add", &p);
    auto* points = static_cast<cList<s_Point<int>*>*>(g_Engine->Command(0x1703, "commandPuntoFuga_GetPoints"));
    ASSERT_NE(points, nullptr);
    // Returns the stored pointer, not a copy, so the test can follow one point through the drag
    // and later check its identity.
    const auto find = [points](s_Point<int> at) -> s_Point<int>* {
        for (s_Point<int>* q : *points)
            if (*q == at) return q;
        return nullptr;
    };
    s_Point<int>* moved = find({100, 80});
    ASSERT_NE(moved, nullptr);
    const int count = points->Count();
    m->SetTool(ToolVanishMove);
    m->zoom = 2.0;
    m->PaintView(0);
    // Document to canvas at zoom 2, less the scroll offset: with no scrolling 100, 80 becomes 200,
    // 160. It reads visibleRect at each call, so use it after the paint.
    const auto canvasOf = [&](int x, int y) { return QPoint(x * 2 - m->visibleRect.left, y * 2 - m->visibleRect.top); };
    // Eight canvas pixels are four document pixels at this zoom.
    Hover(canvasOf(100, 80) + QPoint(8, 8));  // within 5 document pixels
    EXPECT_EQ(m->canvasCursor, crSizeAll);
    Hover(canvasOf(150, 80));
    EXPECT_EQ(m->canvasCursor, crHandPoint);
    Take();
    const QPoint start = canvasOf(100, 80);
    Press(start);
    Drag(start + QPoint(1, 0));  // half a pixel: dropped
    EXPECT_EQ(moved->x, 100);
    Drag(start + QPoint(7, -4));  // three and minus two from the last position
    EXPECT_EQ(*moved, (s_Point<int>{103, 78}));
    Release(start);
    // Only redraws are recorded. The move is written straight into the engine's point and has no
    // command of its own.
    EXPECT_EQ(Take(), (std::vector<ToolCmd>{{0x1704, {}}, {0x1704, {}}}));

    m->SetTool(ToolVanishDelete);
    m->PaintView(0);
    Hover(canvasOf(300, 60));
    EXPECT_EQ(m->canvasCursor, crCross);
    Take();
    Press(canvasOf(350, 250));  // beside every point
    Release(canvasOf(350, 250));
    // A miss still redraws once but sends no delete, and the count stays as it was.
    EXPECT_EQ(Take(), (std::vector<ToolCmd>{{0x1704, {}}}));
    EXPECT_EQ(points->Count(), count);
    Press(canvasOf(300, 60));
    Release(canvasOf(300, 60));
    EXPECT_EQ(Take(), (std::vector<ToolCmd>{{0x1707, {300, 60}}, {0x1704, {}}}));
    EXPECT_EQ(points->Count(), count - 1);
    EXPECT_EQ(find({300, 60}), nullptr);
    // The deletion took the right entry: the point dragged earlier is still the same object at its
    // new place.
    EXPECT_EQ(find({103, 78}), moved);
}

TEST_F(PointTools, BalloonPointsMoveUnderTheMappingOfTheLastPaint) {
    MakeDocument(400, 300);
    cList<s_Point<int>*> points;
    s_Point<int> p{20, 10};
    // The list holds a pointer to the local variable, so a drag shows up directly in p.
    points.Append(&p);
    s_Point<int> offset{50, 40};
    s_ScaleCell scale{2.0f, 0.5f};
    m->replies[0x1904] = &points;
    m->replies[0x1909] = &offset;
    m->replies[0x190a] = &scale;
    m->answers[0x190d] = 0;
    m->SetTool(ToolBalloonPoints);
    m->PaintView(0);
    ASSERT_EQ(m->pointMapping, (TfrmMain::PointMapping{50, 40, 2.0f, 0.5f}));
    // The point goes through scale and then offset: 20 * 2 + 50 = 90 and 10 * 0.5 + 40 = 45.
    const QPoint at = Canvas(50 + 40, 40 + 5);  // the point in document pixels
    Take();
    Press(at);
    Drag(at + QPoint(6, 3));
    Release(at);
    // The drag is divided by the scale on the way back: 6 / 2 = 3 and 3 / 0.5 = 6, which gives 23,
    // 16.
    EXPECT_EQ(p, (s_Point<int>{23, 16}));
    EXPECT_EQ(Take(), (std::vector<ToolCmd>{{0x190d, {}}}));
    // Without a point list the press grabs nothing.
    m->replies[0x1904] = nullptr;
    Press(at);
    Drag(at + QPoint(6, 3));
    EXPECT_EQ(p, (s_Point<int>{23, 16}));
    EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace apptest
