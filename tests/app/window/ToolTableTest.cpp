// The tool table, tool switching, the canvas events, the layer selection and
// the handle list, against the recording main window and the real engine.
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <QToolButton>

#include "app/panels/FiltriOption.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "app/window/ToolTable.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

// Records what reaches the slots it installs.
class RecordingMain : public TestMain {
public:
    // Slot names in the order they were called, so tests can compare whole event sequences.
    std::vector<std::string> log;
    // The shift state of the latest press; its ssLeft or ssRight bit tells which button reached
    // the slot.
    TShiftState downShift = 0;
    void Dbl(QObject*) { log.push_back("dbl"); }
    void Down(QObject*, Qt::MouseButton, TShiftState shift, int, int) {
        downShift = shift;
        log.push_back("down");
    }
    void Move(QObject*, TShiftState, int, int) { log.push_back("move"); }
    void Up(QObject*, Qt::MouseButton, TShiftState, int, int) { log.push_back("up"); }
    // Replaces all four slots of the tool in force. SetTool writes the same slots, so a test that
    // needs a certain tool must select it before calling this. The casts turn members of this
    // class into the window's slot types, which holds only because the object really is a
    // RecordingMain.
    void InstallRecorder() {
        toolHandlers = {static_cast<ToolHandlers::DblClickSlot>(&RecordingMain::Dbl),
                        static_cast<ToolHandlers::DownSlot>(&RecordingMain::Down),
                        static_cast<ToolHandlers::MoveSlot>(&RecordingMain::Move),
                        static_cast<ToolHandlers::UpSlot>(&RecordingMain::Up)};
    }
    // Every command with the tool in force when it went out.
    std::vector<std::pair<int, int>> toolAtSend;

protected:
    // The tool is noted before the command is passed on, so each pair tells which tool was in
    // force at that moment. This is how the tests prove that a read-back came before the tool
    // change.
    void* Send(int code, const char* name, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6) override {
        toolAtSend.emplace_back(code, GetTool());
        return TestMain::Send(code, name, a1, a2, a3, a4, a5, a6);
    }
};

// The queries the panel's read-back of a balloon or a text layer sends.
bool IsLayerReadBack(int code) {
    // 0x110016 is left out of the range on purpose: the text tool's overlay asks it for the frame
    // at painting, so it says nothing about a read-back.
    return code == 0x1906 || code == 0x1908 || code == 0x190C || (code >= 0x110010 && code <= 0x110015) ||
           code == 0x110017;
}

class Tools : public AppTest {
protected:
    // The window is really shown and its events processed, because several tests depend on widget
    // visibility, on global coordinates or on a native window handle.
    Tools() : m(new RecordingMain) {
        m->FormCreate();
        m->resize(1000, 700);
        m->mnuLinguaIngleseClick();
        m->show();
        QApplication::processEvents();
        // The view's composite is answered here: layers of every kind without their records.
        m->answers[12] = 1;
        m->answers[13] = 1;
    }

    // A 64 x 48 project of a background and `more` inserted layers; returns the list.
    std::vector<s_MireloLayer*> MakeDocument(int more) {
        // The project is made in the engine directly, so the window's own document fields are
        // filled in below to agree with it. The last inserted layer ends up current: after
        // MakeDocument(1) that is layers[1], with the background at layers[0].
        int w = 64, h = 48, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        for (int i = 0; i < more; ++i) g_Engine->Command(0x1001, "commandLayerInsert", nullptr);
        m->hasDocument = 1;
        m->width = w;
        m->height = h;
        std::vector<s_MireloLayer*> list;
        for (s_MireloLayer* l : *g_Engine->GetLayers()) list.push_back(l);
        // Drops the commands recorded so far, so a test starts from an empty record.
        m->sent.clear();
        return list;
    }

    // Delivers the event to the canvas at once, without the event queue. `button` is the one that
    // caused the event and `held` those down after it, so a release passes its button with
    // NoButton held, and a plain move passes NoButton twice.
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at = {20, 20}) {
        QMouseEvent e(type, QPointF(at), m->imgMain->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(m->imgMain, &e);
    }

    // Counts the sendings of a code, for tests where exactly one matters and WasSent would be too
    // weak.
    int Sent(int code) const {
        int n = 0;
        for (const auto& c : m->sent) n += c.code == code ? 1 : 0;
        return n;
    }

    std::unique_ptr<RecordingMain> m;
};

// The slots in force for a tool without a row; they also fill the places a row leaves null.
constexpr ToolHandlers kDefault{&TfrmMain::ToolNoneDblClick, &TfrmMain::ToolNoneMouseDown,
                                &TfrmMain::ToolPointerMove, &TfrmMain::ToolNoneMouseUp};

TEST_F(Tools, EachIdGetsItsCursorSlotsAndClearsOnlyItsOwnAnchors) {
    // Bit flags for what a tool's selection resets, so one case can name several: tool 91 has
    // anchor | clickTime, which is 3.
    enum Cleared { none = 0, anchor = 1, clickTime = 2, hand = 4, pan = 8, clone = 16 };
    struct Case {
        int id, cursor, cleared;
        Qt::CursorShape shape;
    };
    // Ids without a row are included too. Even 12345 is kept as the current tool and simply gets
    // the default cursor and slots.
    const Case cases[] = {
        {0, crDefault, none, Qt::ArrowCursor},         {1, crCross, anchor, Qt::CrossCursor},
        {2, crDefault, none, Qt::ArrowCursor},         {3, crCross, anchor, Qt::CrossCursor},
        {4, crDefault, anchor, Qt::ArrowCursor},       {6, crDefault, none, Qt::ArrowCursor},
        {91, crCross, anchor | clickTime, Qt::CrossCursor},
        {100, crSucchino, none, Qt::BitmapCursor},     {110, crCross, none, Qt::CrossCursor},
        {111, crCross, anchor, Qt::CrossCursor},       {160, crCross, clone, Qt::CrossCursor},
        {161, crCross, anchor, Qt::CrossCursor},       {180, crManoAperta, hand, Qt::BitmapCursor},
        {181, crDefault, none, Qt::ArrowCursor},       {300, crCross, anchor, Qt::CrossCursor},
        {400, crCross, anchor, Qt::CrossCursor},       {401, crDefault, none, Qt::ArrowCursor},
        {500, crMove, pan, Qt::BitmapCursor},          {701, crHandPoint, none, Qt::PointingHandCursor},
        {709, crHandPoint, none, Qt::PointingHandCursor}, {712, crHandPoint, none, Qt::PointingHandCursor},
        {800, crHandPoint, none, Qt::PointingHandCursor}, {900, crDefault, anchor, Qt::ArrowCursor},
        {910, crDefault, none, Qt::ArrowCursor},       {912, crDefault, anchor, Qt::ArrowCursor},
        {1000, crDefault, none, Qt::ArrowCursor},      {1001, crDefault, none, Qt::ArrowCursor},
        {12345, crDefault, none, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Back to tool 0 first, so each case is a real change. The marker values are set after it
        // and before the switch under test, so what is cleared is that switch's doing.
        m->SetTool(0);
        m->toolAnchor = {5, 5};
        m->polylineClickTime = 77;
        m->handDragPoint = m->panDragPoint = m->cloneFixedStart = {6, 6};
        m->SetTool(static_cast<int16_t>(c.id));
        EXPECT_EQ(m->GetTool(), static_cast<int16_t>(c.id));
        EXPECT_EQ(m->canvasCursor, c.cursor);
        // Cursors from crSucchino up are the window's own, found by their distance from it, so
        // crSucchino itself is entry 0. For these the shape column of the case is not used.
        const Qt::CursorShape own =
            c.cursor >= crSucchino ? m->screenCursors[static_cast<size_t>(c.cursor - crSucchino)].shape() : c.shape;
        EXPECT_EQ(m->imgMain->cursor().shape(), own);
        // An x of -1 means that no point is held. A point the tool does not own must keep its
        // marker, 5 or 6.
        EXPECT_EQ(m->toolAnchor.x, (c.cleared & anchor) ? -1 : 5);
        EXPECT_EQ(m->polylineClickTime, (c.cleared & clickTime) ? 0 : 77);
        EXPECT_EQ(m->handDragPoint.x, (c.cleared & hand) ? -1 : 6);
        EXPECT_EQ(m->panDragPoint.x, (c.cleared & pan) ? -1 : 6);
        EXPECT_EQ(m->cloneFixedStart.x, (c.cleared & clone) ? -1 : 6);
        // A slot a row does not give yet is the default; a row never replaces the
        // double click unless it gives all four.
        const ToolRow* row = FindToolRow(static_cast<int16_t>(c.id));
        ToolHandlers expected = kDefault;
        if (row) {
            const ToolHandlers& h = row->handlers;
            if (row->given == ToolSlots::Four && h.dblClick) expected.dblClick = h.dblClick;
            if (h.mouseDown) expected.mouseDown = h.mouseDown;
            if (h.mouseMove) expected.mouseMove = h.mouseMove;
            if (h.mouseUp) expected.mouseUp = h.mouseUp;
        }
        EXPECT_TRUE(m->toolHandlers == expected);
        if (c.id == 110 || c.id == 160 || c.id == 100 || c.id == 300)
            EXPECT_EQ(m->toolHandlers.dblClick, kDefault.dblClick);
        // Compared in both directions: giving one of these ids a row fails here, and so does
        // losing the row of another id in the cases.
        const bool rowless = c.id == 0 || c.id == 2 || c.id == 6 || c.id == 181 || c.id == 401 || c.id == 910 ||
                             c.id == 1000 || c.id == 1001 || c.id == 12345;
        EXPECT_EQ(row == nullptr, rowless);
    }
}

TEST_F(Tools, RowsOfThreeSlotsKeepTheDefaultDoubleClick) {
    for (const ToolRow& row : ToolTable()) {
        SCOPED_TRACE(row.id);
        if (row.given == ToolSlots::Three) {
            EXPECT_EQ(row.handlers.dblClick, nullptr);
        }
        // The full set of ids that bring their own double click. A new row with four slots has to
        // be added here, and the count below changes with any row added or removed.
        const bool four = row.id == 91 || row.id == 111 || row.id == 131 || row.id == 141 || row.id == 151 ||
                          row.id == 161 || row.id == 800 || row.id == 801 || row.id == 900 || row.id == 912;
        EXPECT_EQ(row.given == ToolSlots::Four, four);
    }
    EXPECT_EQ(ToolTable().size(), 37u);
}

TEST_F(Tools, PanAndTransformOnALockedLayerBecomeThePreviewTool) {
    auto layers = MakeDocument(1);
    // The lock is set on the engine's own layer record, which SetTool consults at the moment of
    // switching.
    s_MireloLayer* current = g_Engine->GetCurrentLayer();
    ASSERT_NE(current, nullptr);
    for (int id : {500, 712}) {
        SCOPED_TRACE(id);
        current->locked = 1;
        m->SetTool(static_cast<int16_t>(id));
        // The replacement is complete: GetTool reports 1 and not the id asked for, and the cursor
        // is that of tool 1. Once the layer is unlocked, the same call gives the tool requested.
        EXPECT_EQ(m->GetTool(), 1);
        EXPECT_EQ(m->canvasCursor, crCross);
        current->locked = 0;
        m->SetTool(static_cast<int16_t>(id));
        EXPECT_EQ(m->GetTool(), id);
    }
    current->locked = 1;
    m->SetTool(180);  // other tools are not replaced
    EXPECT_EQ(m->GetTool(), 180);
}

TEST_F(Tools, HandleListIsBuiltOnlyWhenTheObjectToolChanges) {
    // A marker angle: building the list for the transform tool must set it back to 0.
    m->transformAngle = 33;
    m->SetTool(712);
    ASSERT_TRUE(m->toolHandles);
    EXPECT_EQ(m->toolHandles->size(), 10u);
    EXPECT_EQ(m->toolHandleSet, kHandlesFrameRotate);
    EXPECT_EQ(m->transformAngle, 0);
    // This rectangle marks the list. Were it rebuilt by selecting 712 again, the rotate handle,
    // last of the ten, would lose it, and the changed cursor would be reset as well.
    m->SetHandleRect(HandleRotate, {4, 4, 9, 9});
    m->SetCanvasCursor(m->imgMain, crSizeWE);  // a hover changed it
    const std::vector<ToolHandle>* list = m->toolHandles.get();
    m->SetTool(712);
    EXPECT_EQ(m->toolHandles.get(), list);
    EXPECT_EQ(m->toolHandles->size(), 10u);
    EXPECT_EQ(m->toolHandles->back().rect, (TRect{4, 4, 9, 9}));
    EXPECT_EQ(m->canvasCursor, crSizeWE);

    m->SetTool(703);
    ASSERT_EQ(m->toolHandles->size(), 9u);
    // The nine frame handles are stored in the order of their types, 0 to 8, so position and type
    // agree; the transform tool adds the rotate handle as a tenth.
    for (int i = 0; i < 9; ++i) EXPECT_EQ((*m->toolHandles)[static_cast<size_t>(i)].type, i);
    EXPECT_EQ(m->HandleAt(6, 6), nullptr);  // before the first paint nothing is hit
    EXPECT_EQ(m->canvasCursor, crHandPoint);

    m->SetTool(701);  // no handle set: the list stays
    EXPECT_EQ(m->toolHandles->size(), 9u);

    m->SetTool(709);
    // The line set replaces the nine handles instead of adding to them; its types run from 100 to
    // 102.
    ASSERT_EQ(m->toolHandles->size(), 3u);
    EXPECT_EQ(m->toolHandleSet, kHandlesLine);
    EXPECT_EQ((*m->toolHandles)[0].type, 100);
    EXPECT_EQ((*m->toolHandles)[2].type, 102);
}

TEST_F(Tools, HandleAtPicksTheFirstInListOrderAndRectanglesAreOrdered) {
    m->SetHandleRect(HandleTopLeft, {0, 0, 5, 5});  // no list: nothing
    m->SetTool(703);
    m->SetHandleRect(HandleTopLeft, {10, 10, 0, 0});  // reversed
    // Overlaps the first rectangle between 5 and 10, which makes the list order decide there.
    m->SetHandleRect(HandleCentre, {5, 5, 15, 15});
    m->SetHandleRect(77, {0, 0, 100, 100});           // no such handle
    EXPECT_EQ((*m->toolHandles)[0].rect, (TRect{0, 0, 10, 10}));
    struct Probe {
        int x, y, type;
    };
    // Left and top belong to a rectangle, right and bottom do not. (6, 6) lies in both and goes to
    // type 0, first in the list; (10, 10) is just outside the top-left square and goes to the
    // centre, type 8; (15, 15) is outside both.
    for (const Probe p : {Probe{6, 6, 0}, Probe{0, 0, 0}, Probe{9, 9, 0}, Probe{10, 10, 8}, Probe{14, 14, 8},
                          Probe{15, 15, -1}, Probe{-1, 3, -1}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        const ToolHandle* h = m->HandleAt(p.x, p.y);
        EXPECT_EQ(h ? h->type : -1, p.type);
    }
}

TEST_F(Tools, ToolChangeHidesTheBrushOutlineExceptForPaintingToolsAndShowsHelpFor712) {
    m->SetTool(0);
    const SentCommand* brush = m->Find(0x60000);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->name, "commandViewBrush");
    // The painting tools must not send the command at all, so their outline stays as it is.
    for (int id : {110, 111, 130, 141, 150, 161}) {
        m->sent.clear();
        m->SetTool(static_cast<int16_t>(id));
        EXPECT_FALSE(m->WasSent(0x60000)) << id;
    }
    m->sent.clear();
    m->SetTool(712);
    EXPECT_EQ(Sent(0x60000), 1);
    // isVisible is true only when the parents are visible too, which is why the fixture shows the
    // window.
    EXPECT_TRUE(m->frameRightMain->gbHelp->isVisible());
    m->SetTool(1);
    EXPECT_FALSE(m->frameRightMain->gbHelp->isVisible());
}

TEST_F(Tools, SwitchingReleasesTheModifyButtonsAndThePlannerReloadRestartsTheTimer) {
    // A button group is exclusive by default, and Qt does not let the checked button of such a
    // group be unchecked. Releasing it therefore means lifting exclusivity for a moment, and the
    // last check makes sure it is put back.
    auto* group = new QButtonGroup(m->frameRightMain->toolbarModify);
    auto* cut = new QToolButton(m->frameRightMain->toolbarModify);
    cut->setCheckable(true);
    group->addButton(cut);
    cut->setChecked(true);
    m->SetTool(4);
    EXPECT_FALSE(cut->isChecked());
    EXPECT_TRUE(group->exclusive());

    // Stopped by hand, so that a running timer can only come from the switch: 912 leaves it
    // stopped, 910 starts it.
    m->timerMainEvent.stop();
    m->SetTool(912);
    EXPECT_FALSE(m->timerMainEvent.isActive());
    m->SetTool(910);
    EXPECT_TRUE(m->timerMainEvent.isActive());
}

TEST_F(Tools, DoubleClickReachesOnlyItsSlotAndLatchesThePressAndReleaseUntilAMove) {
    m->InstallRecorder();
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    // Qt reports the second press of a double click as this event, followed by a release. That
    // release must not reach the tool, so the log ends with "dbl".
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m->log, (std::vector<std::string>{"down", "up", "dbl"}));
    EXPECT_TRUE(m->downShift & ssLeft);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);  // still latched
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m->log.size(), 3u);
    // The move ends the latch and is itself passed on; from here presses and releases are logged
    // again.
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {21, 20});
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(m->log, (std::vector<std::string>{"down", "up", "dbl", "move", "down", "up"}));
    EXPECT_TRUE(m->downShift & ssRight);
}

TEST_F(Tools, ADoubleClickThroughTheWindowSystemReachesTheToolAsPressReleaseDoubleClick) {
    m->InstallRecorder();
    QWindow* window = m->windowHandle();
    ASSERT_NE(window, nullptr);
    // The click is sent to the top-level window, so the canvas point is converted to window
    // coordinates and Qt finds the widget under it.
    const QPoint at = m->imgMain->mapTo(m.get(), QPoint(30, 30));
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    while (!m->log.empty() && m->log.front() == "move") m->log.erase(m->log.begin());  // the pointer entering
    EXPECT_EQ(m->log, (std::vector<std::string>{"down", "up", "dbl"}));
}

TEST_F(Tools, RightPressWithTheTransformToolReachesNoSlot) {
    m->SetTool(712);
    // Installed after SetTool, which would otherwise put the transform tool's own slots back.
    m->InstallRecorder();
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    // The right press goes to this menu instead of the tool, so the menu is closed before the left
    // press, the only one to be logged.
    m->popmenuTransform->hide();
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(m->log, (std::vector<std::string>{"down"}));
}

TEST_F(Tools, DefaultMoveShowsThePointerPosition) {
    MakeDocument(0);
    m->SetTool(0);
    m->zoom = 0.5;
    m->visibleRect.left = 10;
    m->visibleRect.top = 0;
    // The scroll offset is in zoomed pixels, so it is added before dividing by the zoom: x is (30
    // + 10) / 0.5 = 80 and y is (40 + 0) / 0.5 = 80.
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {30, 40});
    EXPECT_EQ(m->frameRightMain->lblCoordinate->text(), " 80.00 :  80.00  ");  // working pixels, in pixels
}

TEST_F(Tools, SelectLayerPicksTheToolOfTheKindAfterItsReadBack) {
    struct Case {
        int kind, tool;
        int read;  // the read-back's first query, 0 for none
    };
    const Case cases[] = {{0, 500, 0},         {1, 0, 0},          {3, 0, 0},   {4, 703, 0},  {5, 701, 0},
                          {6, 707, 0x1906},    {7, 704, 0x110010}, {9, 709, 0}, {10, 710, 0}, {0x200, 500, 0}};
    auto layers = MakeDocument(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Selecting the current layer does nothing, so every case first moves to the background,
        // which also leaves tool 500 in force.
        m->SelectLayer(layers[0]);
        // The kind is written straight into the record, so the layer has no data of that kind
        // behind it.
        layers[1]->kind = static_cast<int16_t>(c.kind);
        m->toolAtSend.clear();
        m->SelectLayer(layers[1]);
        EXPECT_EQ(g_Engine->GetCurrentLayer(), layers[1]);
        EXPECT_EQ(m->GetTool(), c.tool);
        std::vector<std::pair<int, int>> reads;
        for (const auto& sent : m->toolAtSend)
            if (IsLayerReadBack(sent.first)) reads.push_back(sent);
        if (c.read) {
            // The layer is read back before the tool of its kind comes in.
            ASSERT_FALSE(reads.empty());
            EXPECT_EQ(reads.front().first, c.read);
            // Tool 0, not the background's 500: the old tool is dropped first, then the layer is
            // read, then its own tool comes in.
            for (const auto& read : reads) EXPECT_EQ(read.second, 0) << std::hex << read.first;
        } else {
            EXPECT_TRUE(reads.empty());
        }
        // Put back before anything else works on the layer, since its kind has no matching data.
        layers[1]->kind = 0;
    }
}

TEST_F(Tools, SelectingAHalftoneLayerShowsItsColourAndReleasesTheAlphaButtons) {
    auto layers = MakeDocument(1);
    TframeRight& options = *m->frameRightMain;
    m->SelectLayer(layers[0]);
    layers[1]->kind = 2;
    // Both buttons are checked beforehand, so that finding them released can only come from the
    // selection.
    options.toolbutLockAlpha->setChecked(true);
    options.toolbutDisegnaAlpha->setChecked(true);
    m->answers[0x35005] = 0x00336699;  // bytes blue 0x99, green 0x66, red 0x33
    m->SelectLayer(layers[1]);
    layers[1]->kind = 0;
    EXPECT_EQ(m->GetTool(), 0);
    EXPECT_EQ(options.shapeRetiniColor->palette().color(QPalette::Window), QColor(0x33, 0x66, 0x99));
    EXPECT_FALSE(options.toolbutLockAlpha->isChecked());
    EXPECT_FALSE(options.toolbutDisegnaAlpha->isChecked());
}

TEST_F(Tools, ATransformedLayerSelectsPanThenTransformAndChecksThePanelsSuspendItem) {
    auto layers = MakeDocument(1);
    m->SelectLayer(layers[0]);
    // 0x100 on top of kind 7. Plain kind 7 gives tool 704; with the added bit the layer must end
    // on 712 and skip the text read-back.
    layers[1]->kind = 0x107;
    // A marker to reveal the passing selection of tool 500, which clears this point; the final
    // tool alone would not show it.
    m->panDragPoint = {3, 3};
    m->toolAtSend.clear();
    m->SelectLayer(layers[1]);
    layers[1]->kind = 0;
    EXPECT_EQ(m->panDragPoint.x, -1);  // tool 500 was selected on the way
    for (const auto& sent : m->toolAtSend)  // no layer read back: not the text tool
        EXPECT_FALSE(IsLayerReadBack(sent.first)) << std::hex << sent.first;
    EXPECT_EQ(m->GetTool(), 712);
    ASSERT_TRUE(m->toolHandles);
    EXPECT_EQ(m->toolHandles->size(), 10u);
    EXPECT_TRUE(m->frameLeftMain->popmnuLayer_TransformSuspend->isChecked());
    // The layers panel's refresh at the end puts the menu item back to the layer's suspended flag.
    EXPECT_FALSE(m->mnuLayer_TransformSuspend->isChecked());

    // Going back to an untransformed layer must also undo the check mark set above.
    m->SelectLayer(layers[0]);
    EXPECT_EQ(m->GetTool(), 500);
    EXPECT_FALSE(m->frameLeftMain->popmnuLayer_TransformSuspend->isChecked());
}

TEST_F(Tools, SelectingTheCurrentLayerOrOneOutsideTheListDoesNothing) {
    auto layers = MakeDocument(1);
    // A tool that selecting a layer of these would not choose, so any selection that went through
    // would show as a change.
    m->SetTool(180);
    m->sent.clear();
    m->SelectLayer(g_Engine->GetCurrentLayer());
    // Never added to the engine's list, so it must be turned away although the pointer is not
    // null.
    s_MireloLayer stranger;
    m->SelectLayer(&stranger);
    m->SelectLayer(nullptr);
    EXPECT_EQ(m->GetTool(), 180);
    EXPECT_TRUE(m->sent.empty());  // no reset, no repaint
    EXPECT_EQ(g_Engine->GetCurrentLayer(), layers[1]);
}

TEST_F(Tools, SelectLayerFillsTheLayersPanelAndReloadsAVisiblePalette) {
    auto layers = MakeDocument(1);
    m->SelectLayer(layers[1]);
    // Changed in the record only; the panel can show 40 only if the selection reads the layer
    // again.
    layers[0]->opacity = 40;
    TframeLeft& panel = *m->frameLeftMain;
    frmFiltriOption = new TfrmFiltriOption(m.get());
    // The reload sends this id as its one integer, which the check below looks for. The palette
    // must also be visible.
    frmFiltriOption->filterId = 5;
    frmFiltriOption->show();
    m->sent.clear();
    m->SelectLayer(layers[0]);
    EXPECT_EQ(panel.tbOpacity->GetDProperty(TMyTrackBarMac::idPosition), 40);
    const SentCommand* reload = m->Find(0x20003);
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(reload->ints, std::vector<int>{5});
    EXPECT_TRUE(m->WasSent(12));  // repainted
    // Deleted here although the window is its parent: the global pointer outlives the window and
    // must not be left pointing at a destroyed form. Qt takes a deleted child off its parent, so
    // it is not deleted twice.
    delete frmFiltriOption;
    frmFiltriOption = nullptr;
}

}  // namespace
}  // namespace apptest
