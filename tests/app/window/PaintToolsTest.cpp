// The painting, picker and mask tools: the commands each sends for mouse events
// on the canvas, against the recording main window, and their undo steps with
// the real engine.
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QToolButton>

#include "app/panels/FrameRight.h"
#include "app/window/ToolTable.h"
#include "controls/Mycolorboxedited.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

// A recorded command cut down to its code and integers, so that whole sequences compare with one
// EXPECT_EQ.
struct Cmd {
    int code;
    std::vector<int> ints;
    bool operator==(const Cmd&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the namespace of Cmd. The code prints in hex and the integers in decimal: {0x60002, {1}}
// gives "0x60002(1 )".
std::ostream& operator<<(std::ostream& o, const Cmd& c) {
    o << std::hex << "0x" << c.code << std::dec << "(";
    for (int v : c.ints) o << v << " ";
    return o << ")";
}

// The commands of the canvas tools; the view's own commands are left out.
bool IsToolCommand(int code) {
    // The ranges include both ends. The repaint 12 and the pan 0x1005 fall outside them, so an
    // expected list names only what the tool itself sent.
    return (code >= 0x5000 && code <= 0x5007) || (code >= 0x60000 && code <= 0x60004) ||
           (code >= 0x70000 && code <= 0x7000a) || (code >= 0x80000 && code <= 0x80006) || code == 0x90002;
}

class PaintTools : public AppTest {
protected:
    PaintTools() : m(MakeMain()) {
        m->mnuLinguaIngleseClick();
        m->show();
        // Runs the pending show and layout events, so that the canvas has its size before a test
        // turns points into document positions.
        QApplication::processEvents();
    }

    // A white w x h project on the real engine, painted once so the view's offsets hold.
    void MakeDocument(int w = 64, int h = 48) {
        int dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        // The command takes its arguments by address, so each value needs a variable, and w and h
        // are passed as the parameters themselves.
        g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        // The command went straight to the engine, past the window's own handler, so the window's
        // copies of this state are set by hand. They must be set before PaintView, which works out
        // the view from them.
        m->hasDocument = 1;
        m->width = w;
        m->height = h;
        m->PaintView(0);
        // Painting records commands of its own; they are dropped so that a test starts with an
        // empty list.
        m->sent.clear();
    }

    // As in Qt, button is the one that changed and held is the state after the event: a press
    // lists its button in both, a release leaves held empty, and a move has no changed button.
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
        QMouseEvent e(type, QPointF(at), m->imgMain->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(m->imgMain, &e);
    }
    void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonPress, b, b, at); }
    void Release(QPoint at, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonRelease, b, {}, at); }
    void Drag(QPoint at) { Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at); }
    void Hover(QPoint at) { Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at); }
    // Qt delivers press, release, double click, release for a real double click. This sends only
    // the last two, so a test that needs the full sequence clicks at the same point first.
    void DoubleClick(QPoint at) {
        Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, at);
        Release(at);
    }

    // The tool commands sent since the last call.
    std::vector<Cmd> Take() {
        // Reading also empties the record, the view's commands included. Calling it before an
        // action drops what the setup sent, for instance by SetTool; calling it afterwards returns
        // that action's commands alone.
        std::vector<Cmd> out;
        for (const SentCommand& c : m->sent)
            if (IsToolCommand(c.code)) out.push_back({c.code, c.ints});
        m->sent.clear();
        return out;
    }

    // Expected positions go through the window's own conversion, so they hold at whatever offset
    // and zoom the view has. Call it only once the view is painted.
    s_Point<int> Doc(QPoint p) const { return m->CanvasToDocument(p.x(), p.y()); }
    // A segment's four ints from canvas a to canvas b.
    std::vector<int> Seg(QPoint a, QPoint b) const {
        const s_Point<int> p = Doc(a), q = Doc(b);
        return {p.x, p.y, q.x, q.y};
    }
    // The integers of 0x60000: a leading 1, the two flags from the test's table, then the pointer
    // in document coordinates.
    std::vector<int> Outline(QPoint at, int alpha, int eraser) const {
        const s_Point<int> p = Doc(at);
        return {1, alpha, eraser, p.x, p.y};
    }

    std::unique_ptr<TestMain> m;
};

// Canvas points inside the document's picture.
QPoint Inside(const TfrmMain& m, int dx, int dy) {
    // visibleRect.left is negative when the picture is narrower than the canvas, and its negation
    // is the border's width. With left at -100 and dx 5 the canvas x is 105, which at zoom 1 is
    // document x 5.
    return {-m.visibleRect.left + dx, -m.visibleRect.top + dy};
}

TEST_F(PaintTools, FreeHandBrushesSendBeginSegmentsFromThePressPointAndEnd) {
    MakeDocument();
    struct Family {
        int tool, begin, segment, end, alpha, eraser;
    };
    // A family's three codes need not share a range: 140 begins and ends with 0x8000x codes but
    // draws with 0x70002. The last two columns are the outline's flags.
    const Family families[] = {
        {110, 0x70000, 0x70003, 0x70009, 0, 0},
        {130, 0x80000, 0x80003, 0x80006, 0, 0},
        {140, 0x80000, 0x70002, 0x80006, 1, 0},
        {150, 0x80000, 0x80005, 0x80006, 0, 1},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.tool);
        m->SetTool(static_cast<int16_t>(f.tool));
        const QPoint a = Inside(*m, 5, 5), b = Inside(*m, 15, 9), c = Inside(*m, 30, 20), d = Inside(*m, 31, 21);
        Take();
        Press(a);
        Drag(b);
        Drag(c);
        Release(c);
        Hover(d);  // without a button: the outline only
        // The press sends only the begin. Each drag sends the outline and then a segment from the
        // previous point, so the first one starts at the press point a and the second at b, with
        // no gap. The release at c adds no segment, and the later hover draws nothing because the
        // stroke has ended.
        const std::vector<Cmd> expected{
            {f.begin, {}},
            {0x60000, Outline(b, f.alpha, f.eraser)}, {f.segment, Seg(a, b)},
            {0x60000, Outline(c, f.alpha, f.eraser)}, {f.segment, Seg(b, c)},
            {f.end, {}},
            {0x60000, Outline(d, f.alpha, f.eraser)},
        };
        EXPECT_EQ(Take(), expected);
    }
}

TEST_F(PaintTools, LinesToolsOpenAWorkingCopyPreviewOnHoverAndEndOnADoubleClick) {
    MakeDocument();
    struct Family {
        int tool, segment, alpha, eraser;
    };
    // Each tool draws with the same segment code as its free-hand partner: 111 as 110, 131 as 130,
    // 141 as 140 and 151 as 150.
    for (const Family f : {Family{111, 0x70003, 0, 0}, Family{131, 0x80003, 0, 0}, Family{141, 0x70002, 1, 0},
                           Family{151, 0x80005, 0, 1}}) {
        SCOPED_TRACE(f.tool);
        m->SetTool(static_cast<int16_t>(f.tool));
        const QPoint a = Inside(*m, 4, 4), h = Inside(*m, 10, 12), b = Inside(*m, 20, 30), e = Inside(*m, 40, 8);
        Take();
        Press(a);
        Release(a);
        // There is nothing to draw yet: the press opens the working copy with 0x70001 and the
        // release sends 0x7000a.
        EXPECT_EQ(Take(), (std::vector<Cmd>{{0x70001, {1}}, {0x7000a, {}}})) << "first click";
        Hover(h);
        EXPECT_EQ(Take(), (std::vector<Cmd>{{0x60000, Outline(h, f.alpha, f.eraser)}, {0x70005, Seg(a, h)},
                                            {0x7000a, {}}}))
            << "hover";
        Press(b);
        // The segment starts at the clicked point a and not at h, so the preview must not move the
        // anchor. The click draws between 0x80000 and a fresh 0x70001, which readies the next
        // preview.
        EXPECT_EQ(Take(), (std::vector<Cmd>{{0x80000, {}}, {f.segment, Seg(a, b)}, {0x70001, {1}}})) << "second";
        Release(b);
        Take();
        // The double click's press and release already came as a click; the click draws the segment.
        Press(e);
        Release(e);
        Take();
        DoubleClick(e);
        EXPECT_EQ(Take(), std::vector<Cmd>{}) << "double click";
        Hover(Inside(*m, 41, 9));
        // With an open polyline a hover sends three commands, outline, preview and 0x7000a, so a
        // single one shows that the double click ended it.
        EXPECT_EQ(Take().size(), 1u) << "only the outline after the polyline ended";
        Press(a);
        // No segment comes with this press, so the last point of the finished polyline is
        // forgotten.
        EXPECT_EQ(Take(), (std::vector<Cmd>{{0x70001, {1}}})) << "a new polyline";
        Release(a);
    }
}

TEST_F(PaintTools, SwitchingFromTheBrushToALinesToolStartsANewPolyline) {
    MakeDocument();
    for (int lines : {141, 151}) {
        SCOPED_TRACE(lines);
        m->SetTool(110);
        Press(Inside(*m, 5, 5));
        Drag(Inside(*m, 9, 9));
        Release(Inside(*m, 9, 9));
        m->SetTool(static_cast<int16_t>(lines));
        Take();
        Press(Inside(*m, 20, 20));
        // The brush left its last point at (9, 9). If the lines tool took that over, a segment to
        // (20, 20) would be in this list.
        EXPECT_EQ(Take(), (std::vector<Cmd>{{0x70001, {1}}}));
        Release(Inside(*m, 20, 20));
    }
}

TEST_F(PaintTools, CloneSourceOffsetAndFixedStart) {
    MakeDocument();
    TframeRight& panel = *m->frameRightMain;
    // The right button sets the source and reports the check box as 0 or 1. Both rounds use the
    // same point, so the source kept for the rest of the test does not depend on the round.
    for (bool fromLayer : {false, true}) {
        panel.cbCloneLayer->setChecked(fromLayer);
        m->SetTool(160);
        Take();
        const QPoint src = Inside(*m, 10, 10);
        Press(src, Qt::RightButton);
        Release(src, Qt::RightButton);
        EXPECT_EQ(Take(), (std::vector<Cmd>{{0x60002, {fromLayer ? 1 : 0}}}));
        EXPECT_EQ(m->cloneSource, Doc(src));
    }
    const s_Point<int> source = m->cloneSource;

    // A stroke copies from the source relative to its own start.
    const auto stroke = [&](QPoint from, QPoint to) {
        Take();
        Press(from);
        Drag(to);
        Release(to);
        return Take();
    };
    const QPoint a = Inside(*m, 30, 20), b = Inside(*m, 35, 22);
    // The offset is the source less the stroke's start. At zoom 1 the source (10, 10) and the
    // start (30, 20) give (-20, -10).
    const s_Point<int> offA{source.x - Doc(a).x, source.y - Doc(a).y};
    std::vector<int> line = Seg(a, b);
    line.insert(line.end(), {offA.x, offA.y});
    // 0x60001 carries the offset before the pointer position, while 0x90002 carries the segment's
    // four integers first and the offset as the fifth and sixth.
    EXPECT_EQ(stroke(a, b), (std::vector<Cmd>{{0x80000, {}},
                                              {0x60001, {1, offA.x, offA.y, Doc(b).x, Doc(b).y}},
                                              {0x90002, line},
                                              {0x80006, {}}}));
    const QPoint c = Inside(*m, 40, 30), d = Inside(*m, 42, 33);
    // Entry 2 of a stroke is its 0x90002 and ints[4] the x offset. From c at zoom 1 this is 10 -
    // 40 = -30, which differs from the -20 of the first stroke.
    EXPECT_EQ(stroke(c, d)[2].ints[4], source.x - Doc(c).x) << "unchecked: each stroke from its own start";

    // Fixed: the next strokes keep the first stroke's offset, also across a switch to 160.
    panel.cbCloneFix->setChecked(true);
    // The first stroke after the box is checked fixes the start at a, so it has to run before the
    // one that is tested.
    stroke(a, b);
    m->SetTool(160);
    const std::vector<Cmd> fixed = stroke(c, d);
    ASSERT_EQ(fixed.size(), 4u);
    EXPECT_EQ(fixed[2].ints[4], offA.x);
    EXPECT_EQ(fixed[2].ints[5], offA.y);
    // Without a button the marker is the fixed start less the pointer.
    Hover(d);
    const std::vector<Cmd> hover = Take();
    ASSERT_EQ(hover.size(), 1u);
    // At zoom 1 this is 30 - 42 = -12. It differs from the stroke offset of -20, so the two cannot
    // be mixed up here.
    EXPECT_EQ(hover[0].ints[1], Doc(a).x - Doc(d).x);
    panel.cbCloneFix->setChecked(false);
    m->SetTool(160);
    // Choosing the tool again with the box unchecked forgets the fixed start; (-1, -1) stands for
    // none.
    EXPECT_EQ(m->cloneFixedStart, (s_Point<int>{-1, -1}));
}

TEST_F(PaintTools, CloneLinesSendTheirSegmentsWithTheOffset) {
    MakeDocument();
    m->SetTool(161);
    Press(Inside(*m, 10, 10), Qt::RightButton);
    Release(Inside(*m, 10, 10), Qt::RightButton);
    Take();
    const QPoint a = Inside(*m, 30, 20), b = Inside(*m, 40, 30);
    Press(a);
    Release(a);
    EXPECT_EQ(Take(), (std::vector<Cmd>{{0x70001, {1}}, {0x7000a, {}}}));
    Press(b);
    std::vector<int> line = Seg(a, b);
    // The offset is measured from the first click a, where the segment starts: (10 - 30, 10 - 20)
    // = (-20, -10) at zoom 1.
    line.insert(line.end(), {m->cloneSource.x - Doc(a).x, m->cloneSource.y - Doc(a).y});
    EXPECT_EQ(Take(), (std::vector<Cmd>{{0x80000, {}}, {0x90002, line}, {0x70001, {1}}}));
}

TEST_F(PaintTools, PickerTakesTheShownColourAlsoOfTheGreyBorder) {
    MakeDocument(40, 30);
    m->SetTool(100);
    // Makes sure that the picture's left edge lies within the canvas bitmap, so that Inside gives
    // a point the picker can read.
    ASSERT_GT(m->visibleRect.left, -m->imgMain->bitmap.width);
    struct Case {
        QPoint at;
        uint32_t expected;  // blue, green, red, alpha
    };
    const uint8_t* grey = m->imgMain->bitmap.Pixel(2, 2);
    // On a white corner both cases would expect the same colour and the border would go untested.
    ASSERT_TRUE(grey[0] != 255 || grey[1] != 255) << "the corner lies on the border";
    // Packed with byte 0 lowest and alpha forced to 255, so the bitmap's own fourth byte plays no
    // part.
    const uint32_t greyColour = 0xFF000000u | (uint32_t{grey[2]} << 16) | (uint32_t{grey[1]} << 8) | grey[0];
    for (const Case c : {Case{{2, 2}, greyColour}, Case{Inside(*m, 5, 5), 0xFFFFFFFFu}}) {
        m->sent.clear();
        Press(c.at);
        Release(c.at);
        const SentCommand* colour = m->Find(0x60004);
        ASSERT_NE(colour, nullptr);
        // ints[1] to ints[4] are the colour's bytes from the lowest up, so this rebuilds the
        // packing of the expected value.
        const uint32_t sent = uint32_t(colour->ints[1]) | (uint32_t(colour->ints[2]) << 8) |
                              (uint32_t(colour->ints[3]) << 16) | (uint32_t(colour->ints[4]) << 24);
        EXPECT_EQ(sent, c.expected);
        EXPECT_EQ(m->frameRightMain->brushColour, c.expected);
    }
    m->sent.clear();
    Press(Inside(*m, 5, 5), Qt::RightButton);
    EXPECT_FALSE(m->WasSent(0x60004)) << "the right button picks nothing";
}

TEST_F(PaintTools, MaskToolsSendTheToleranceAndTheAddFlagOnEitherButton) {
    MakeDocument();
    TframeRight& panel = *m->frameRightMain;
    struct Case {
        int tool, command;
        QToolButton* add;
    };
    for (const Case c : {Case{300, 0x5005, panel.toolbutMask_WandAdd}, Case{301, 0x5006, panel.toolbutMask_ColorAdd}})
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton})
            for (const bool adding : {false, true}) {
                SCOPED_TRACE(std::to_string(c.tool) + (button == Qt::LeftButton ? " left" : " right"));
                // Both buttons are cleared first, so the flag can only come from the button that
                // belongs to the tool under test.
                panel.toolbutMask_WandAdd->setChecked(false);
                panel.toolbutMask_ColorAdd->setChecked(false);
                c.add->setChecked(adding);
                m->SetTool(static_cast<int16_t>(c.tool));
                const QPoint at = Inside(*m, 12, 7);
                Take();
                Press(at, button);
                Release(at, button);
                const s_Point<int> p = Doc(at);
                // Both mouse buttons must give this same bracketed sequence; only the check button
                // changes the last integer. Tool 301 with its button down sends 0x5006 with the
                // point, 10 and 1.
                EXPECT_EQ(Take(), (std::vector<Cmd>{{0x5000, {}}, {c.command, {p.x, p.y, 10, adding ? 1 : 0}},
                                                    {0x5007, {}}}));
            }
}

TEST_F(PaintTools, CommandsRefusedWithoutADocumentChangeNothingAndTheHandlersGoOn) {
    m->hasDocument = 0;
    for (int tool : {110, 111, 160, 300}) {
        SCOPED_TRACE(tool);
        m->SetTool(static_cast<int16_t>(tool));
        // The points lie far outside the canvas on both sides, so the handlers have to cope with
        // negative and very large positions as well as with refused commands.
        Press({-50, 9000});
        Drag({100000, -3});
        Release({100000, -3});
        Press({5, 5});
        Release({5, 5});
    }
    EXPECT_EQ(g_Engine->HasDocument(), 0);
    // The lines tool went on: its polyline is open, so a hover previews from the last click.
    m->SetTool(111);
    Press({5, 5});
    Release({5, 5});
    m->sent.clear();
    Hover({9, 9});
    // The preview needs a remembered last click, so the click at (5, 5) was kept although there is
    // no document.
    EXPECT_TRUE(m->WasSent(0x70005));
}

// ---- with the real engine's history -----------------------------------------------------

class PaintUndo : public PaintTools {
protected:
    // The red pixels of the current layer.
    int RedPixels() const {
        const CSurfaceData* d = g_Engine->GetCurrentLayer()->surface->GetData();
        int n = 0;
        for (int y = 0; y < d->GetHeight(); ++y)
            for (int x = 0; x < d->GetWidth(); ++x) {
                const uint8_t* p = d->PixelPtr(x, y);
                // Pixels are stored blue, green, red. The thresholds leave room for blended edges,
                // and white fails on its green and blue.
                n += p[2] > 200 && p[1] < 80 && p[0] < 80 ? 1 : 0;
            }
        return n;
    }
    // The red pixels of the layer in rows y0 to y1.
    int RedRows(int y0, int y1) const {
        const CSurfaceData* d = g_Engine->GetCurrentLayer()->surface->GetData();
        int n = 0;
        // Both ends are included and nothing is clamped, so y1 must stay below the layer's height:
        // 59 at most for the 60-row documents used here.
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < d->GetWidth(); ++x) {
                const uint8_t* p = d->PixelPtr(x, y);
                n += p[2] > 200 && p[1] < 80 && p[0] < 80 ? 1 : 0;
            }
        return n;
    }
    // A hard square tip of brush 0, 5 pixels, red, as the drawing section sets it.
    void RedBrush() {
        auto tip = std::make_unique<CSurfaceData>(5, 5, 4);
        tip->Fill(255, 255, 255, 255);
        // The brush takes ownership of the tip, so it is filled before the move.
        g_Engine->GetBrush(0).tips[0] = std::move(tip);
        int dim[9] = {0, 5, 100, 0, 0, 0, 0, 0, 0};
        g_Engine->Command(0x60003, "commandSetBrushDim", &dim[0], &dim[1], &dim[2], &dim[3], &dim[4], &dim[5],
                          &dim[6], &dim[7], &dim[8]);
        m->frameRightMain->colorpickerMain->SetCProperty(TMyColorBoxEdited::idColorSelect, 0x0000FF);
        // The change handler is called by hand after the property is set, so that the window takes
        // the new colour over. The value 0x0000FF holds red in its lowest byte.
        m->frameRightMain->colorpickerMainColorChange(nullptr);
    }
    void Undo() { m->mnuUndoClick(); }
};

TEST_F(PaintUndo, AFreeHandStrokeUndoesInOneStep) {
    MakeDocument(80, 60);
    RedBrush();
    m->SetTool(110);
    Press(Inside(*m, 10, 10));
    // Thirteen drags, at x = 12, 16 and so on up to 60, make thirteen segments that a single Undo
    // has to remove together.
    for (int x = 12; x <= 60; x += 4) Drag(Inside(*m, x, 30));
    Release(Inside(*m, 60, 30));
    // Without paint on the layer the check after Undo would pass for nothing.
    ASSERT_GT(RedPixels(), 0);
    Undo();
    EXPECT_EQ(RedPixels(), 0);
}

TEST_F(PaintUndo, EachLinesClickIsOneStep) {
    MakeDocument(80, 60);
    RedBrush();
    m->SetTool(111);
    const auto click = [&](QPoint at) {
        Press(at);
        Release(at);
        // The hover draws a preview after each click, so the counts below also show that previews
        // neither stay in the layer nor make undo steps.
        Hover(at + QPoint(1, 1));
    };
    // This click only opens the polyline, so three clicks make two undo steps.
    click(Inside(*m, 5, 10));
    click(Inside(*m, 70, 10));  // first segment, rows about 10
    click(Inside(*m, 70, 50));  // second, down the right side
    // A 5 pixel tip on y = 10 stays well within rows 0 to 14. Rows 30 to 59 are reached only by
    // the second segment, which runs from y = 10 to 50, so each range tells the segments apart.
    ASSERT_GT(RedRows(0, 14), 0);
    ASSERT_GT(RedRows(30, 59), 0);
    Undo();
    EXPECT_GT(RedRows(0, 14), 0) << "the first segment stays";
    EXPECT_EQ(RedRows(30, 59), 0) << "the second is gone";
    Undo();
    EXPECT_EQ(RedPixels(), 0);
    m->mnuRedoClick();
    EXPECT_GT(RedRows(0, 14), 0) << "redo brings the first segment back alone";
    EXPECT_EQ(RedRows(30, 59), 0);
}

}  // namespace
}  // namespace apptest
