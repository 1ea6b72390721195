// The layer menu, the free-transform switch (Ctrl+T), the free-transform pop-up
// with its typed angle, and the wheel, against the recording main window and
// the real engine's free transform.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWheelEvent>

#include "app/panels/FrameLeft.h"
#include "app/window/ToolTable.h"
#include "engine/MireloZUV.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

// Also records the float argument of the turn and zoom commands, and whether
// a layer insert came with a path.
class FloatMain : public TestMain {
public:
    // Command code and argument, in the order sent. The float is copied out during the call, so
    // the log does not depend on how long the sender's variable lives.
    std::vector<std::pair<int, float>> floats;
    // One entry per insert command, so comparing with {false} checks both that exactly one insert
    // went out and that it had no path.
    std::vector<bool> insertWithPath;

protected:
    void* Send(int code, const char* name, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6) override {
        // A turn or zoom sent with a null argument leaves no entry here, though the base class is
        // still called for it. A test that compares floats with an exact list therefore also fails
        // on a missing argument.
        if ((code == 0x150E || code == 0x150F || code == 0x1510) && a1)
            floats.emplace_back(code, *static_cast<const float*>(a1));
        if (code == 0x1001) insertWithPath.push_back(a1 != nullptr);
        // Recording is only an addition: the base call still has to run, since the sent list and
        // the command's result come from there.
        return TestMain::Send(code, name, a1, a2, a3, a4, a5, a6);
    }
};

// Scripted dialogs that also keep the texts each input box was shown with.
class InputDialogs : public ScriptedDialogs {
public:
    std::vector<std::array<std::string, 3>> inputCalls;  // caption, prompt, default
    // The texts are stored before the base class supplies the scripted answer, so a cancelled box
    // is recorded too.
    std::optional<std::string> Input(QWidget* owner, const std::string& caption, const std::string& prompt,
                                     const std::string& initial) override {
        inputCalls.push_back({caption, prompt, initial});
        return ScriptedDialogs::Input(owner, caption, prompt, initial);
    }
};

// Fixture that drives the window through its real actions, keys and wheel events, then checks both
// the commands logged by the window and the layer state in g_Engine. The usual order in a test is
// set-up, Clear, action, check.
class LayerMenu : public AppTest {
protected:
    LayerMenu() : m(std::make_unique<FloatMain>()) {
        m->FormCreate();
        m->resize(1000, 700);
        m->mnuLinguaIngleseClick();
        m->show();
        QApplication::processEvents();
        m->answers[12] = 1;  // the view's composite
        m->answers[13] = 1;
        // Showing the window and processing its events can already send commands. The logs are
        // emptied last so that a test without a document also starts from nothing.
        Clear();
    }

    // A 64 x 48 project of a background and `more` new layers; the last is current.
    s_MireloLayer* MakeDocument(int more = 0) {
        int w = 64, h = 48, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        // The null argument means an insert without a path. With more = 1 the project ends up with
        // two layers, the background and one new layer.
        for (int i = 0; i < more; ++i) g_Engine->Command(0x1001, "commandLayerInsert", nullptr);
        // The project was made by calling the engine directly, so the window's own idea of the
        // document is set by hand to match it.
        m->hasDocument = 1;
        m->width = w;
        m->height = h;
        Clear();
        return g_Engine->GetCurrentLayer();
    }

    // The current layer in free transform, under the transform tool.
    s_MireloLayer* TransformedLayer() {
        s_MireloLayer* layer = MakeDocument();
        // The transform has to be on before the tool is chosen: for a layer that is not in free
        // transform the tool table can give the preview tool instead, as the locked row of the
        // Ctrl+T test shows.
        g_Engine->Command(0x1508, "commandLayerEnableTransform");
        m->SetTool(ToolTransform);
        Clear();
        return layer;
    }

    // The three logs are emptied together. Clearing only one would leave floats or insert flags
    // from commands that are no longer in the sent list.
    void Clear() {
        m->sent.clear();
        m->floats.clear();
        m->insertWithPath.clear();
    }

    // The layer and transform commands sent, without the view's and the tools' own.
    // The layer commands sent, without the frame query each repaint of tool 712 makes.
    static bool IsLayerCommand(int code) { return code >= 0x1000 && code < 0x1600 && code != 0x1009; }
    // Order and repeats are kept, so comparing with a list checks the exact sequence. For example,
    // 0x1513, 12, 0x1508 comes back as 0x1513, 0x1508.
    std::vector<int> LayerCodes() const {
        std::vector<int> codes;
        for (const SentCommand& c : m->sent)
            if (IsLayerCommand(c.code)) codes.push_back(c.code);
        return codes;
    }
    bool Repainted() const { return m->WasSent(12); }
    // A repaint came after the last layer command.
    bool LastIsRepaint() const {
        // Each layer command resets the flag, so 0x150E then 12 gives true and 12 then 0x150E
        // gives false. A lone 12 also gives true, which is why callers check LayerCodes as well.
        bool after = false;
        for (const SentCommand& c : m->sent) {
            if (IsLayerCommand(c.code)) after = false;
            if (c.code == 12) after = true;
        }
        return after;
    }

    // Looks the action up by object name. A missing one is recorded as a failure but null is still
    // returned, so callers must test the pointer before using it.
    QAction* Action(const char* name) const {
        auto* a = m->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    void Trigger(const char* name) {
        if (QAction* a = Action(name)) a->trigger();
    }

    void PressCtrlT() {
        m->activateWindow();
        // The shortcut needs an active window. A failed ASSERT here leaves only this helper, not
        // the calling test, whose own checks still run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
        QTest::keyClick(m.get(), Qt::Key_T, Qt::ControlModifier);
    }

    void Wheel(QPoint angleDelta) {
        const QPointF at(20, 20);
        // Only the angle delta is filled in; the pixel delta stays null. Qt counts it in eighths
        // of a degree, so 120 is one 15 degree notch of a common wheel.
        QWheelEvent e(at, m->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        // The event is delivered synchronously to the main window itself, whichever widget has the
        // focus, so its effects can be checked as soon as this returns.
        QApplication::sendEvent(m.get(), &e);
    }

    InputDialogs input;  // installed before the window comes and removed after it goes
    std::unique_ptr<FloatMain> m;
};

TEST_F(LayerMenu, TheLayerMenuListsItsItemsInOrderAndEachSendsItsCommand) {
    struct Case {
        const char* name;
        std::vector<int> codes;
        int tool;  // -1: not looked at
        bool visible;
    };
    // One table serves two checks: the row order and the visible column describe the menu as it is
    // at start, and the codes and tool columns describe what triggering each item does afterwards.
    const Case cases[] = {
        {"mnuLayerNew", {0x1001}, 0, true},
        {"mnuLayerInsert", {}, -1, true},  // the file dialog is cancelled
        {"mnuChangeLayer", {}, -1, true},
        {"mnuLayer_Duplicate", {0x1003}, 0, true},
        {"mnuLayer_Delete", {0x1004}, 0, true},
        {"mnuLayer_Move", {}, ToolPanLayer, true},
        {"mnuLayer_Raster", {0x1300}, ToolPreviewPos, true},
        {"mnuLayer_TransformSuspend", {0x1512}, ToolPreviewPos, false},
        {"mnuLayer_TransformReset", {}, -1, false},  // the layer is not in free transform
        {"mnuLayer_LinkAll", {0x1301}, -1, true},
        {"mnuLayer_LinkNone", {0x1302}, -1, true},
        {"mnuLayer_CollapseBottom", {}, 0, false},
        {"mnuLayer_CollapseVisible", {0x1304}, 0, true},
        {"mnuLayer_CollapseAll", {0x1303}, 0, true},
    };
    QMenu* layerMenu = nullptr;
    for (QAction* top : m->menuBar()->actions())
        if (top->objectName() == "mnuLayer") layerMenu = top->menu();
    ASSERT_NE(layerMenu, nullptr);
    std::vector<std::string> order, expected, shown, expectedShown;
    for (QAction* a : layerMenu->actions()) {
        if (a->isSeparator()) continue;
        order.push_back(a->objectName().toStdString());
        // This reads the action's own visible flag, so the menu does not have to be open.
        if (a->isVisible()) shown.push_back(order.back());
    }
    for (const Case& c : cases) {
        expected.push_back(c.name);
        if (c.visible) expectedShown.push_back(c.name);
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(shown, expectedShown);

    // Made only after the visibility check, so that check sees the window without a document. The
    // rows below then share this project, and each one works on the layers that the earlier rows
    // left.
    MakeDocument(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* a = Action(c.name);
        ASSERT_NE(a, nullptr);
        // An item that opens a submenu has no command of its own to trigger.
        if (a->menu()) continue;
        // Starting from 180 means that an expected tool 0 must have been set by the item. The log
        // is cleared after the tool change, so commands sent by the change itself do not count.
        m->SetTool(180);
        Clear();
        a->trigger();
        EXPECT_EQ(LayerCodes(), c.codes);
        if (c.tool >= 0) {
            EXPECT_EQ(m->GetTool(), c.tool);
        }
    }
}

TEST_F(LayerMenu, NewLayerSendsTheInsertWithoutAPathAndInsertAsksForAnImage) {
    s_MireloLayer* before = MakeDocument();
    m->SetTool(180);
    Clear();
    Trigger("mnuLayerNew");
    EXPECT_EQ(m->insertWithPath, std::vector<bool>{false});
    EXPECT_EQ(g_Engine->GetLayerCount(), 2);
    EXPECT_NE(g_Engine->GetCurrentLayer(), before);
    EXPECT_EQ(m->GetTool(), 0);
    EXPECT_TRUE(Repainted());

    Clear();
    // The queued answer stands for the user's choice in the file dialog. Only the path in the sent
    // command is checked, so no image has to be created at that place.
    input.files.push_back({(folder / "missing.png").string(), 1});
    Trigger("mnuLayerInsert");
    EXPECT_EQ(input.fileCalls.size(), 1u);
    EXPECT_EQ(m->insertWithPath, std::vector<bool>{true});
    EXPECT_EQ(m->Find(0x1001)->text, (folder / "missing.png").string());
}

TEST_F(LayerMenu, CtrlTRestoresASuspendedFrameAndEnablesOnlyOutsideTheGeneratedKinds) {
    struct Case {
        int16_t kind;
        bool suspended, locked;
        std::vector<int> codes;
        int tool;
    };
    // A suspended frame is restored first (0x1513), whatever its kind. The enable (0x1508) follows
    // only for kind 0: kind 6 stops after the restore, and kinds 2, 7 and 10 without a suspended
    // frame send nothing and keep tool 180.
    const Case cases[] = {
        {0, false, false, {0x1508}, ToolTransform},
        {0, true, false, {0x1513, 0x1508}, ToolTransform},
        {2, false, false, {}, 180},
        {7, false, false, {}, 180},
        {10, false, false, {}, 180},
        {6, true, false, {0x1513}, 180},
        // The engine refuses a locked layer; the tool table gives the preview tool for 712.
        {0, false, true, {0x1508}, ToolPreviewPos},
    };
    s_MireloLayer* layer = MakeDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.suspended ? " suspended" : "") << (c.locked ? " locked" : ""));
        // One layer serves all rows. Overwriting the whole kind also drops any transform flag left
        // in it by the row before.
        layer->kind = c.kind;
        if (c.suspended) g_Engine->Command(0x1512, "commandLayerTransformSuspend");
        // Guards the set-up: if the engine had not suspended the frame, the later check for 0
        // would prove nothing.
        ASSERT_EQ(layer->suspended, c.suspended ? 1 : 0);
        layer->locked = c.locked ? 1 : 0;
        // The suspend went straight to the engine and bypassed the menu, so both check marks are
        // set by hand. The checks below then show that Ctrl+T clears the two of them.
        m->mnuLayer_TransformSuspend->setChecked(c.suspended);
        m->frameLeftMain->popmnuLayer_TransformSuspend->setChecked(c.suspended);
        m->SetTool(180);
        Clear();
        PressCtrlT();
        EXPECT_EQ(LayerCodes(), c.codes);
        EXPECT_EQ(m->GetTool(), c.tool);
        EXPECT_EQ(layer->suspended, 0);
        EXPECT_FALSE(m->mnuLayer_TransformSuspend->isChecked());
        EXPECT_FALSE(m->frameLeftMain->popmnuLayer_TransformSuspend->isChecked());
        // The flag and the tool must agree. In the locked row 0x1508 is sent, yet the flag stays
        // off and the tool is the preview tool.
        EXPECT_EQ((layer->kind & kLayerTransformOn) != 0, c.tool == ToolTransform);
        EXPECT_EQ(Repainted(), !c.codes.empty());
        // The lock and the transform are undone so that the next row starts from a plain layer.
        layer->locked = 0;
        g_Engine->Command(0x1509, "commandLayerDisableTransform");
    }
}

TEST_F(LayerMenu, CtrlTWithoutALayerStillInstallsTheTransformToolAndRepaints) {
    // No project is made here, so the command has no layer to act on. Unlike the locked layer
    // above, this case does end on the transform tool.
    PressCtrlT();
    EXPECT_EQ(LayerCodes(), std::vector<int>{0x1508});
    EXPECT_EQ(m->GetTool(), ToolTransform);
    EXPECT_TRUE(Repainted());
}

TEST_F(LayerMenu, PopUpItemsSendTheirCommandWithItsAngleThenRepaint) {
    struct Case {
        const char* name;
        int code;
        std::optional<float> angle;
    };
    // Left turns are negative and right turns positive. Both families send the same angles; only
    // the code differs, 0x150E for relative and 0x150F for absolute turns. Flip and mirror carry
    // no float.
    const Case cases[] = {
        {"popmenuTransform_Flip", 0x150C, {}},
        {"popmenuTransform_Mirror", 0x150D, {}},
        {"popmenuTransform_Rotate90Left", 0x150E, -90.0f},
        {"popmenuTransform_Rotate90Right", 0x150E, 90.0f},
        {"popmenuTransform_Rotate180", 0x150E, 180.0f},
        {"popmenuTransform_Rotate90LeftAbs", 0x150F, -90.0f},
        {"popmenuTransform_Rotate90RightAbs", 0x150F, 90.0f},
        {"popmenuTransform_Rotate180Abs", 0x150F, 180.0f},
    };
    TransformedLayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        QAction* a = Action(c.name);
        ASSERT_NE(a, nullptr);
        // Shows that the action found by name belongs to the pop-up and not to another menu.
        EXPECT_EQ(a->parent(), m->popmenuTransform);
        a->trigger();
        EXPECT_EQ(LayerCodes(), std::vector<int>{c.code});
        if (c.angle) EXPECT_EQ(m->floats, (std::vector<std::pair<int, float>>{{c.code, *c.angle}}));
        else EXPECT_TRUE(m->floats.empty());
        EXPECT_TRUE(LastIsRepaint());
    }
}

TEST_F(LayerMenu, RelativeTurnsAddToTheAngleAndAbsoluteTurnsSetIt) {
    s_MireloLayer* layer = TransformedLayer();
    input.inputs.push_back("30");
    Trigger("popmenuTransform_RotateAnyAbs");
    ASSERT_DOUBLE_EQ(layer->angle, 30.0);
    Trigger("popmenuTransform_Rotate90Right");
    Trigger("popmenuTransform_Rotate90Right");
    // 30 + 90 + 90 = 210: each relative turn adds to the angle already there.
    EXPECT_DOUBLE_EQ(layer->angle, 210.0);
    Trigger("popmenuTransform_Rotate90RightAbs");
    Trigger("popmenuTransform_Rotate90RightAbs");
    // The second absolute turn changes nothing: the angle is set to 90 again, not raised to 180.
    EXPECT_DOUBLE_EQ(layer->angle, 90.0);
    Trigger("popmenuTransform_Flip");
    EXPECT_EQ(layer->flip, 1);
    Trigger("popmenuTransform_Flip");
    EXPECT_EQ(layer->flip, 0);
}

// What the user sees: the frame's corner that holds the picture's top-left goes
// where a clockwise (right) or counter-clockwise (left) quarter turn takes it on
// screen, where y grows downwards; the wheel turned up shows the picture larger
// (a smaller texture window), turned down smaller again.
TEST_F(LayerMenu, QuarterTurnsAndTheWheelMatchTheScreen) {
    struct Case {
        const char* item;
        int signX, signY;  // of the top-left corner from the frame's centre
    };
    // The top-left corner starts at signs (-1, -1). With y growing downwards a right turn maps (x,
    // y) to (-y, x), giving (+1, -1), and a left turn maps it to (y, -x), giving (-1, +1).
    const Case cases[] = {
        {"popmenuTransform_Rotate90Right", +1, -1},
        {"popmenuTransform_Rotate90Left", -1, +1},
        {"popmenuTransform_Rotate90RightAbs", +1, -1},
        {"popmenuTransform_Rotate90LeftAbs", -1, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // A new project for each row keeps turns from adding up, so relative and absolute items
        // must land on the same corner.
        s_MireloLayer* layer = TransformedLayer();
        Trigger(c.item);
        const auto& k = layer->corners;
        // Corners 0 and 2 lie opposite each other, so their midpoint is the centre of the frame.
        const int cx = (k[0].x + k[2].x) / 2, cy = (k[0].y + k[2].y) / 2;
        EXPECT_EQ(k[0].x > cx ? 1 : -1, c.signX);
        EXPECT_EQ(k[0].y > cy ? 1 : -1, c.signY);
    }

    s_MireloLayer* layer = TransformedLayer();
    m->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
    // The focus must be away from the blend box, because the wheel does not zoom while that box
    // has it.
    m->imgMain->setFocus();
    const auto window = [layer] { return layer->uv[2] - layer->uv[0]; };  // S1 - S0
    const float whole = window();
    Wheel({0, 120});
    const float zoomedIn = window();
    EXPECT_LT(zoomedIn, whole);
    Wheel({0, -120});
    // Compared with zoomedIn and not with whole: the factors are 0.9 and 1.1, and 0.9 * 1.1 =
    // 0.99, so one notch each way need not bring back the starting size.
    EXPECT_GT(window(), zoomedIn);
}

TEST_F(LayerMenu, TheTypedAngleIsReadUpToTheFirstCharacterThatIsNoPartOfANumber) {
    struct Case {
        const char* text;
        float angle;
    };
    // Leading blanks are skipped and the longest decimal number counts: "  -12.5e1 deg" is -12.5 *
    // 10 = -125, "2e" drops the exponent without digits, and "0x1A" stops at the x and leaves 0.
    // Text with no number, the words inf and nan, and the underflowing 1e-60 all give 0, which is
    // still sent.
    const Case cases[] = {
        {"45,5", 45.0f},     {"  -12.5e1 deg", -125.0f}, {"+7.", 7.0f}, {".5", 0.5f},  {"2e", 2.0f},
        {"1E+2x", 100.0f},   {"abc", 0.0f},              {"", 0.0f},    {"-", 0.0f},   {"0x1A", 0.0f},
        {"inf", 0.0f},       {"nan", 0.0f},              {"1e-60", 0.0f}, {"\t33", 33.0f},
    };
    s_MireloLayer* layer = TransformedLayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects 77, so a result of 0 must have been written by the command and cannot be
        // a leftover.
        layer->angle = 77;
        Clear();
        input.inputs.push_back(std::string(c.text));
        Trigger("popmenuTransform_RotateAnyAbs");
        EXPECT_EQ(m->floats, (std::vector<std::pair<int, float>>{{0x150F, c.angle}}));
        EXPECT_DOUBLE_EQ(layer->angle, c.angle);
        EXPECT_TRUE(LastIsRepaint());
    }
    ASSERT_FALSE(input.inputCalls.empty());
    // The box opened with "0.0" while the layer's angle was 77, so the default is fixed and does
    // not show the current angle.
    EXPECT_EQ(input.inputCalls[0], (std::array<std::string, 3>{"Input Box", "Prompt", "0.0"}));

    layer->angle = 10;
    input.inputs.push_back(std::string("45,5"));
    Trigger("popmenuTransform_RotateAny");
    // The comma ends the number here too, so the relative item adds 45 to 10.
    EXPECT_DOUBLE_EQ(layer->angle, 55.0);
}

TEST_F(LayerMenu, CancelOrANumberNoFloatHoldsSendsNothingOnEitherTypedItem) {
    s_MireloLayer* layer = TransformedLayer();
    layer->angle = 33;
    for (const char* item : {"popmenuTransform_RotateAny", "popmenuTransform_RotateAnyAbs"}) {
        // An empty optional is a cancelled box. 1e999 is too large even for a double, while -4e38
        // fits a double but lies beyond the float limit of about 3.4e38. Overflow is thus treated
        // like a cancel, unlike the underflow to 0 in the test above.
        for (const std::optional<std::string>& answer : {std::optional<std::string>{}, std::optional<std::string>{"1e999"},
                                                         std::optional<std::string>{"-4e38"}}) {
            SCOPED_TRACE(testing::Message() << item << " " << answer.value_or("cancel"));
            Clear();
            input.inputs.push_back(answer);
            Trigger(item);
            EXPECT_TRUE(LayerCodes().empty());
            EXPECT_DOUBLE_EQ(layer->angle, 33.0);
        }
    }
}

TEST_F(LayerMenu, DisableEndsTheFreeTransformWithToolZeroAndRefillsThePanel) {
    s_MireloLayer* layer = TransformedLayer();
    // The suspend item is hidden at start, so the panel is first refilled while the transform is
    // on to make it visible. Without this step the later check that it is hidden would pass on its
    // own.
    m->RefreshLayersPanel(0, 0, 1, 1);
    ASSERT_TRUE(m->mnuLayer_TransformSuspend->isVisible());
    Trigger("popmenuTransform_Disable");
    EXPECT_EQ(LayerCodes(), std::vector<int>{0x1509});
    EXPECT_EQ(layer->kind & kLayerTransformOn, 0);
    EXPECT_EQ(m->GetTool(), 0);
    EXPECT_FALSE(m->mnuLayer_TransformSuspend->isVisible());  // the panel's refill hid it
    EXPECT_TRUE(LastIsRepaint());
}

TEST_F(LayerMenu, ResetActsOnlyOnALayerInFreeTransform) {
    Trigger("mnuLayer_TransformReset");  // no document, no layer
    // The whole log is checked, not just the layer commands, so a refused reset must not cause a
    // repaint either.
    EXPECT_TRUE(m->sent.empty());

    MakeDocument();
    Trigger("mnuLayer_TransformReset");
    EXPECT_TRUE(m->sent.empty());

    s_MireloLayer* layer = TransformedLayer();
    layer->angle = 40;
    Trigger("mnuLayer_TransformReset");
    EXPECT_EQ(LayerCodes(), std::vector<int>{0x1511});
    EXPECT_TRUE(LastIsRepaint());
    EXPECT_EQ(layer->angle, 0.0);
}

TEST_F(LayerMenu, SuspendChecksBothItemsAndRestoreOrAMissingLayerClearsThem) {
    QAction* menuItem = m->mnuLayer_TransformSuspend;
    QAction* panelItem = m->frameLeftMain->popmnuLayer_TransformSuspend;
    // No layer: the click's own toggle does not stay.
    menuItem->trigger();
    EXPECT_FALSE(menuItem->isChecked());
    EXPECT_FALSE(panelItem->isChecked());
    EXPECT_TRUE(LayerCodes().empty());

    s_MireloLayer* layer = TransformedLayer();
    menuItem->trigger();
    EXPECT_EQ(LayerCodes(), std::vector<int>{0x1512});
    EXPECT_EQ(layer->suspended, 1);
    EXPECT_EQ(m->GetTool(), ToolPreviewPos);
    EXPECT_TRUE(menuItem->isChecked());
    EXPECT_TRUE(panelItem->isChecked());

    Clear();
    // Suspended through the menu and restored through the panel: the two items act on the same
    // state, and either one must update both check marks.
    panelItem->trigger();
    EXPECT_EQ(LayerCodes(), std::vector<int>{0x1513});
    EXPECT_EQ(layer->suspended, 0);
    EXPECT_FALSE(menuItem->isChecked());
    EXPECT_FALSE(panelItem->isChecked());
}

TEST_F(LayerMenu, TheWheelZoomsTheFrameUnderTheTransformToolUnlessTheBlendBoxHasTheFocus) {
    struct Case {
        int16_t tool;
        QPoint delta;
        bool blendFocused;
        std::optional<float> factor;
    };
    // Only the sign of the vertical part matters: 15 gives the same 0.9 as 120, and -120 gives
    // 1.1. A purely horizontal turn, a focused blend box or another tool sends nothing.
    const Case cases[] = {
        {ToolTransform, {0, 120}, false, 0.9f}, {ToolTransform, {0, -120}, false, 1.1f},
        {ToolTransform, {0, 15}, false, 0.9f},  {ToolTransform, {120, 0}, false, {}},
        {ToolTransform, {0, 120}, true, {}},    {ToolPanLayer, {0, 120}, false, {}},
    };
    TransformedLayer();
    m->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " " << c.delta.x() << "," << c.delta.y()
                                        << (c.blendFocused ? " blend box focused" : ""));
        m->SetTool(c.tool);
        if (c.blendFocused) m->frameLeftMain->cbComposite->setFocus();
        else m->imgMain->setFocus();
        // Lets the focus change and any waiting repaint finish before the log is cleared.
        // Otherwise their commands could land in the log and break the check that nothing was
        // sent.
        QApplication::processEvents();
        ASSERT_EQ(m->frameLeftMain->IsCompositeFocused(), c.blendFocused);
        Clear();
        Wheel(c.delta);
        if (c.factor) {
            EXPECT_EQ(m->floats, (std::vector<std::pair<int, float>>{{0x1510, *c.factor}}));
            EXPECT_TRUE(LastIsRepaint());
        } else {
            EXPECT_TRUE(m->sent.empty());
        }
    }
}

}  // namespace
}  // namespace apptest
