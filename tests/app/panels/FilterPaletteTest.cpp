/*
 * Drives the filter options palette through real mouse, key and click events and checks that its
 * sliders, edit boxes, the filter record and the sent commands agree. The FilterPalette tests
 * build records by hand and read the command log of a test main window, with canned answers in
 * place of rendered previews: 0x10 is the preview, 0xE the apply and 0xF the filter brush. The
 * FilterPaletteRun tests clear those answers, add a real layer and let the engine filter its
 * pixels while posted events arrive. A record must outlive its use by the palette, which keeps a
 * raw pointer to it in current.
 */
#include <functional>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#include "app/panels/FiltriOption.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "app/panels/FrameTop.h"
#include "app/window/QtHooks.h"
#include "controls/Mytrackbarmac.h"
#include "filters/framework/FilterTemplate.h"
#include "services/Language.h"
#include "surface/Surface.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

// Describes one control for MakeOption. The defaults make a slider from 1 to 100 standing at 50,
// so a test that only needs some slider writes {{}}, a list holding one default spec, while {} is
// a record with no controls.
struct ControlSpec {
    int kind = cFilterControl::kSlider;
    int minimum = 1, maximum = 100, value = 50;
    const char* key = "__LIVELLO__";
    int valueKind = 0;
};

// Builds a record whose controls keep the order of the list. The caller owns it and must keep it
// alive while the palette shows it, because Open hands over only the address.
std::unique_ptr<s_FiltriOption> MakeOption(int16_t id, const std::vector<ControlSpec>& controls) {
    auto o = std::make_unique<s_FiltriOption>();
    o->id = id;
    int index = 0;
    for (const ControlSpec& c : controls) {
        if (c.kind == cFilterControl::kSlider) {
            auto s = std::make_unique<s_FiltroSlider>();
            s->minimum = c.minimum;
            s->maximum = c.maximum;
            s->defaultValue = c.value;
            // Counts every control, colours included, so the value slot equals the position in the
            // list: in {colour, radius, detail} the radius uses slot 1.
            s->valueIndex = static_cast<uint8_t>(index);
            s->valueKind = static_cast<uint8_t>(c.valueKind);
            CopyFixedText(s->key, cFilterControl::kKeySize, c.key);
            o->Append(std::move(s));
        } else {
            // A colour control takes none of the spec's range, value or key, but it still uses up
            // an index.
            o->Append(std::make_unique<s_FiltroColorRGB>());
        }
        ++index;
    }
    return o;
}

// Counts the log entries with this code since the log was last cleared; the comparison adds 1 or
// 0. Tests either clear m->sent first or compare with an earlier count.
int Count(const TestMain& m, int code) {
    int n = 0;
    for (const auto& c : m.sent) n += c.code == code;
    return n;
}

// Holds a shown main window with one palette, and the helpers that open it and work its rows.
// Language, palette and canned answer are set up before the window is shown.
class FilterPalette : public AppTest {
protected:
    FilterPalette() : m(MakeMain()) {
        // Loaded anew for each test, as captions are compared with English text and one test
        // switches to language 1.
        g_Engine->GetLanguage()->Load(0, 0);
        palette = new TfrmFiltriOption(m.get());
        // Also published through frmFiltriOption, so code that goes through that pointer meets the
        // palette under test.
        frmFiltriOption = palette;
        palette->ApplyLanguage(*g_Engine->GetLanguage());
        m->answers[0x10] = 1;  // previews are not rendered unless a test wants the engine
        m->show();
        QApplication::processEvents();
    }
    // As a thumbnail click opens it.
    void Open(s_FiltriOption& o, const std::string& name = "Filter") {
        // The order is load, editing mode, show. Loading sends preview commands of its own, so
        // tests that count commands clear the log or take a count after this call.
        palette->ShowFilter(o.id, &o, name, 0);
        palette->SetEditMode(0);
        palette->show();
        QApplication::processEvents();
    }
    // No bounds check: row must be an index into palette->rows, where the tests use 0 to 5.
    TMyTrackBarMac* Slider(int row) const { return palette->rows[static_cast<size_t>(row)].slider; }
    QLineEdit* Edit(int row) const { return palette->rows[static_cast<size_t>(row)].edit; }
    // Presses the thumb and drags it by dx, counting the previews rendered before the release.
    int Drag(TMyTrackBarMac* s, int dx) {
        // Taken from the current thumb position, so a second drag starts where the first one
        // ended.
        const QPoint from = s->GetSliderRect().center();
        QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, from);
        // Read after the press and again before the release, so the result covers the moves alone.
        // Commands sent by the release are left for the caller to count.
        const int before = Count(*m, 0x10);
        // Four steps, so the slider sees a path and not one jump: dx 60 moves to 15, 30, 45 and
        // 60, and dx 0 sends moves that go nowhere.
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(s, from + QPoint(dx * step / 4, 0));
        const int during = Count(*m, 0x10) - before;
        QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
        return during;
    }

    std::unique_ptr<TestMain> m;
    TfrmFiltriOption* palette = nullptr;
};

TEST_F(FilterPalette, RowsFollowTheControlsOfTheRecord) {
    const ControlSpec colour{cFilterControl::kColour};
    const ControlSpec radius{cFilterControl::kSlider, 5, 500, 10, "__RAGGIO__"};
    const ControlSpec detail{cFilterControl::kSlider, 2, 16, 4, "__DETTAGLIO__"};
    // No caption is known for this key, yet the row is still shown with its range and value.
    const ControlSpec unknown{cFilterControl::kSlider, 0, 9, 3, "__NESSUNO__"};
    struct Case {
        const char* what;
        int16_t id;
        std::vector<ControlSpec> controls;
        // Rows are matched to controls by position, so a colour in front leaves row 0 hidden and
        // the sliders take rows 1 and 2.
        std::vector<int> shownRows;
        // 423 plus 40 for each control, counting at most six: two give 503, three 543, eight still
        // 663. Hidden rows count too, so id 10000 with one control shows no row but is 463 high.
        int height;
    } cases[] = {
        {"no controls", 18, {}, {}, 423},
        {"two sliders", 600, {radius, detail}, {0, 1}, 503},
        {"a colour control first", 900, {colour, radius, detail}, {1, 2}, 543},
        {"eight controls fill six rows", 700, {radius, radius, radius, radius, radius, radius, detail, detail},
         {0, 1, 2, 3, 4, 5}, 663},
        {"an id of 10000 or more", 10000, {radius}, {}, 463},
        {"an unknown key", 601, {unknown}, {0}, 463},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = MakeOption(c.id, c.controls);
        Open(*o, c.what);
        EXPECT_EQ(palette->height(), c.height);
        EXPECT_EQ(palette->editNome->text().toStdString(), c.what);
        EXPECT_EQ(palette->current, o.get());
        // Counts the controls of the record up to six, whether or not their rows are shown.
        EXPECT_EQ(palette->rowsInUse, std::min<int>(static_cast<int>(c.controls.size()), 6));
        for (int row = 0; row < 6; ++row) {
            const bool shown = std::find(c.shownRows.begin(), c.shownRows.end(), row) != c.shownRows.end();
            EXPECT_EQ(Slider(row)->isVisible(), shown) << row;
            EXPECT_EQ(Edit(row)->isVisible(), shown) << row;
            // A hidden row must hold no control, or a row left from the filter opened before could
            // still write into a record.
            EXPECT_EQ(palette->rows[static_cast<size_t>(row)].control != nullptr, shown) << row;
            if (!shown) continue;
            const ControlSpec& spec = c.controls[static_cast<size_t>(row)];
            EXPECT_EQ(Slider(row)->Min(), spec.minimum);
            EXPECT_EQ(Slider(row)->Max(), spec.maximum);
            EXPECT_EQ(Slider(row)->Position(), spec.value);
            EXPECT_EQ(Edit(row)->text().toInt(), spec.value);
            // Loading alone copies the slider's value into the record, before the user touches
            // anything.
            EXPECT_EQ(o->values.value[row], spec.value);
            EXPECT_EQ(Slider(row)->Label().toStdString(), m->FilterOptionCaption(spec.key));
        }
        // Nothing of the lower part overlaps the rows or leaves the window.
        const int lastRowBottom = 72 + 40 * (palette->rowsInUse - 1) + 31;
        // Rows start at 72, are 40 apart and end 31 below their top: with two rows the last ends
        // at 72 + 40 + 31 = 143, and the button must start lower.
        EXPECT_GT(palette->butApplica->y(), lastRowBottom);
        EXPECT_LE(palette->imgPreview->geometry().bottom(), palette->gbOption->height());
        EXPECT_FALSE(palette->toolbarChannel->isVisible());
    }
    // The lookup is case-sensitive. A key that is not found gives a single space, not an empty
    // text.
    EXPECT_EQ(m->FilterOptionCaption("__RAGGIO__"), "Radius");
    EXPECT_EQ(m->FilterOptionCaption("__raggio__"), " ");
    // Full height takes six rows whatever the record holds.
    auto o = MakeOption(18, {});
    // The last argument asks for the full height: 423 + 6 * 40 = 663, though this record has no
    // controls.
    palette->ShowFilter(18, o.get(), "Grey", 1);
    EXPECT_EQ(palette->height(), 663);
}

TEST_F(FilterPalette, ChannelButtonsShowTheMaskAndSetIt) {
    struct Case {
        int mask;
        bool all, red, green, blue;
    } cases[] = {{15, true, false, false, false}, {2, false, false, true, false}, {5, false, true, false, true}};
    // The mask bits are 1 red, 2 green and 4 blue. Mask 5 lights red and blue, while 15 lights
    // only the All button although it contains the three colour bits.
    for (const Case& c : cases) {
        auto o = MakeOption(30, {{}});
        // The channel bar shows only for records that set this; the records in the rows test leave
        // it alone and the bar stays hidden there.
        o->channelChoice = 1;
        o->values.channels = c.mask;
        Open(*o);
        ASSERT_TRUE(palette->toolbarChannel->isVisible()) << c.mask;
        EXPECT_EQ(palette->toolbutChannel_All->isChecked(), c.all) << c.mask;
        EXPECT_EQ(palette->toolbutChannel_Red->isChecked(), c.red) << c.mask;
        EXPECT_EQ(palette->toolbutChannel_Green->isChecked(), c.green) << c.mask;
        EXPECT_EQ(palette->toolbutChannel_Blu->isChecked(), c.blue) << c.mask;
    }
    auto o = MakeOption(30, {{}});
    o->channelChoice = 1;
    Open(*o);
    const int previews = Count(*m, 0x10);
    QTest::mouseClick(palette->toolbutChannel_Blu, Qt::LeftButton);
    // A click replaces the mask instead of adding to it: only blue's bit is left, and All goes up.
    EXPECT_EQ(o->values.channels, 4);
    EXPECT_TRUE(palette->toolbutChannel_Blu->isChecked());
    EXPECT_FALSE(palette->toolbutChannel_All->isChecked());
    EXPECT_EQ(Count(*m, 0x10), previews + 1);
    // A second click on the pressed button keeps it pressed.
    QTest::mouseClick(palette->toolbutChannel_Blu, Qt::LeftButton);
    EXPECT_TRUE(palette->toolbutChannel_Blu->isChecked());
}

TEST_F(FilterPalette, ReleasingAMovedSliderRendersThePreviewOnce) {
    // The range starts at 0 and the value sits at 50, so the thumb has room to travel both ways.
    auto o = MakeOption(600, {{cFilterControl::kSlider, 0, 100, 50, "__DETTAGLIO__"}, {}});
    Open(*o);
    TMyTrackBarMac* s = Slider(0);
    const int before = Count(*m, 0x10);
    EXPECT_EQ(Drag(s, 60), 0);  // dragging renders nothing
    // The one new preview belongs to the release, since Drag counted none during the moves.
    EXPECT_EQ(Count(*m, 0x10), before + 1);
    const int moved = static_cast<int>(s->Position());
    // Without a real move the checks below would pass on the old value.
    ASSERT_NE(moved, 50);
    EXPECT_EQ(o->values.value[0], moved);
    // The release also stores the position as the control's default, which is the value the next
    // opening shows.
    EXPECT_EQ(static_cast<s_FiltroSlider*>(o->first)->defaultValue, moved);
    EXPECT_EQ(Edit(0)->text().toInt(), moved);
    const SentCommand* preview = m->Find(0x10);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->name, "commandFilterPrjPreview");

    // Released where it was pressed: nothing.
    EXPECT_EQ(Drag(s, 0), 0);
    // The count stays at before + 1 because the position at release equals the one at the press; a
    // release alone is no reason to render.
    EXPECT_EQ(Count(*m, 0x10), before + 1);
    // Dragged away and back: nothing either.
    const QPoint from = s->GetSliderRect().center();
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(s, from + QPoint(50, 0));
    QTest::mouseMove(s, from);
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, from);
    EXPECT_EQ(Count(*m, 0x10), before + 1);

    // A live-preview filter also renders the whole layer and paints the view with it.
    o->livePreview = 1;
    m->sent.clear();
    // Drag's result is ignored here; the whole log since the clear is checked instead. One release
    // gives two 0x10 commands, one for the palette and one for the whole layer, and then 13 for
    // the view.
    Drag(s, -40);
    ASSERT_EQ(Count(*m, 0x10), 2);
    EXPECT_TRUE(m->WasSent(13));
}

TEST_F(FilterPalette, TypedValuesAreClampedToTheSlider) {
    auto o = MakeOption(600, {{cFilterControl::kSlider, 5, 100, 50, "__DETTAGLIO__"}});
    // What the box holds when the last key goes up.
    struct Case {
        const char* text;
        // Text that is no int, such as 1.5, an empty box or 99999999999, gives the minimum. The
        // last one is too large to parse, so it ends at 5 and not at the maximum as 250 does.
        int value;
        const char* shown;
    } cases[] = {
        {"250", 100, "100"},  // above the maximum
        {"7", 7, "7"},
        {"-3", 5, "5"},   // below the minimum
        {"1.5", 5, "5"},  // not an integer
        {"", 5, "5"},
        {"99999999999", 5, "5"},
    };
    for (const Case& c : cases) {
        Open(*o);
        Edit(0)->setText(c.text);
        // setText sends no key event, so this release is what makes the palette read the box. The
        // key itself changes nothing in the text.
        QTest::keyRelease(Edit(0), Qt::Key_0);
        EXPECT_EQ(Slider(0)->Position(), c.value) << c.text;
        EXPECT_EQ(o->values.value[0], c.value) << c.text;
        EXPECT_EQ(Edit(0)->text().toStdString(), c.shown) << c.text;
        // Back to the value of the last press for the next case.
        static_cast<s_FiltroSlider*>(o->first)->defaultValue = 50;
    }
    // Letters never reach the box; the cursor keys move in it as in any edit box.
    Open(*o);
    // The box holds two characters, so the cursor goes from 2 to 1 with Left, to 0 with Home and
    // back to 2 with End, and the value stays 50.
    Edit(0)->setCursorPosition(2);
    QTest::keyClick(Edit(0), Qt::Key_X);
    EXPECT_EQ(Edit(0)->text().toStdString(), "50");
    QTest::keyClick(Edit(0), Qt::Key_Left);
    EXPECT_EQ(Edit(0)->cursorPosition(), 1);
    QTest::keyClick(Edit(0), Qt::Key_Home);
    EXPECT_EQ(Edit(0)->cursorPosition(), 0);
    QTest::keyClick(Edit(0), Qt::Key_End);
    EXPECT_EQ(Edit(0)->cursorPosition(), 2);
    EXPECT_EQ(o->values.value[0], 50);
}

// Ctrl+A selects the box and the typed value replaces it, as in any edit box;
// so does a selection made with Shift and the cursor keys.
TEST_F(FilterPalette, ATypedValueReplacesTheSelection) {
    auto o = MakeOption(600, {{cFilterControl::kSlider, 5, 100, 50, "__DETTAGLIO__"}});
    struct Case {
        const char* what;
        std::function<void(QLineEdit*)> select;
        const char* typed;
        // Each key is read on its own. Typing 64 passes through 6, which lies inside 5 to 100 and
        // so is not clamped before the 4 arrives.
        int value;
    } cases[] = {
        {"ctrl+a", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier); }, "7", 7},
        {"shift+home", [](QLineEdit* e) {
             e->end(false);
             QTest::keyClick(e, Qt::Key_Home, Qt::ShiftModifier);
         }, "64", 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(*o);
        c.select(Edit(0));
        // Proves that the selection exists before typing; otherwise the digits would be added to
        // the 50.
        EXPECT_EQ(Edit(0)->selectedText().toStdString(), "50");
        QTest::keyClicks(Edit(0), c.typed);
        EXPECT_EQ(Edit(0)->text().toStdString(), c.typed);
        EXPECT_EQ(Slider(0)->Position(), c.value);
        EXPECT_EQ(o->values.value[0], c.value);
        // An edit moves the default as well, so it is put back for the next case to open on 50.
        static_cast<s_FiltroSlider*>(o->first)->defaultValue = 50;
    }
}

// Typing 5 then 50 leaves 50 in the record, not the 5 of the first key.
TEST_F(FilterPalette, TypingBackToThePressedValueStillReachesTheRecord) {
    auto o = MakeOption(600, {{cFilterControl::kSlider, 1, 100, 50, "__DETTAGLIO__"}});
    Open(*o);
    // Clearing sends no key event, so the slider still stands at 50 until the 5 is typed. The
    // range starts at 1 so that this 5 is accepted.
    Edit(0)->clear();
    QTest::keyClicks(Edit(0), "50");
    EXPECT_EQ(Slider(0)->Position(), 50);
    EXPECT_EQ(o->values.value[0], 50);
}

TEST_F(FilterPalette, OpeningAFilterPicksThePreviewTool) {
    struct Case {
        int16_t id;
        int16_t tool;
    } cases[] = {{202, 2}, {203, 2}, {18, 1}, {600, 1}};
    // Ids 202 and 203 get tool 2 and the two others tool 1, although the records have the same
    // single slider: the id decides, not the controls.
    for (const Case& c : cases) {
        auto o = MakeOption(c.id, {{}});
        Open(*o);
        EXPECT_EQ(m->GetTool(), c.tool) << c.id;
    }
}

TEST_F(FilterPalette, ApplySendsTheFilterAndReportsItsStatus) {
    struct Case {
        const char* what;
        // The canned status the window returns for 0xE. Only the error status brings up a message;
        // having no result is silent.
        int answer;  // -1: no result
        int live;
        bool message;
        bool staysVisible;
    } cases[] = {
        {"success", 1, 0, false, true},
        {"an error status", 0x20000, 0, true, true},
        {"no result", -1, 0, false, true},
        {"a live-preview filter", 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = MakeOption(600, {{}});
        o->livePreview = c.live;
        Open(*o);
        // Opening has already sent previews, and they would spoil the counts below.
        m->sent.clear();
        dialogs.messages.clear();
        // Must be set before the click, as the command is answered while the click is handled.
        m->answers[0xE] = c.answer;
        QTest::mouseClick(palette->butApplica, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
        const SentCommand* apply = m->Find(0xE);
        ASSERT_NE(apply, nullptr);
        EXPECT_EQ(apply->name, "commandFilterPrj");
        EXPECT_EQ(dialogs.messages.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(dialogs.messages[0].caption, TfrmMain::TitleString());
            // The text comes from the language table under the status itself, so the status has to
            // reach the message unchanged.
            EXPECT_EQ(dialogs.messages[0].text, g_Engine->GetLanguage()->GetError(c.answer));
        }
        EXPECT_EQ(palette->isVisible(), c.staysVisible);
        // The view is repainted plainly; a palette that stays shows the changed layer.
        EXPECT_TRUE(m->WasSent(12));
        // A palette that closes has no preview to refresh, so the live-preview case sends no 0x10
        // at all. The other three send one, whatever the status was.
        EXPECT_EQ(Count(*m, 0x10), c.staysVisible ? 1 : 0);
        EXPECT_EQ(m->GetTool(), 1001);
    }
    // While a filter runs a second apply returns at once.
    auto o = MakeOption(600, {{}});
    Open(*o);
    // Tool 1000 marks a running filter. It is set after Open, which picks a tool of its own, and
    // all four calls below must return without sending a command or changing it.
    m->SetTool(1000);
    m->sent.clear();
    palette->butApplicaClick();
    palette->butBrushClick();
    palette->UpdatePreview();
    palette->ReloadOptions();
    EXPECT_TRUE(m->sent.empty());
    EXPECT_EQ(m->GetTool(), 1000);
}

// The default preview covers the middle of the layer wherever the layer lies:
// a 600 x 400 layer gets 160 x 120 at (220, 140) of its own pixels.
TEST_F(FilterPalette, TheDefaultPreviewIsTheMiddleOfTheLayerWhereverItLies) {
    // The command takes its arguments by address, so these have to be named variables.
    int w = 600, h = 400, dpi = 100, bleed = 0, pages = 1;
    uint8_t unit = 3;
    g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
    m->hasDocument = 1;
    // The position moves the document rectangle only. For (-50, 30) the layer's own rectangle
    // stays at (220, 140) and the document one starts at (170, 170).
    for (const s_Point<int> at : {s_Point<int>{0, 0}, s_Point<int>{200, 100}, s_Point<int>{-50, 30}}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        s_MireloLayer* layer = g_Engine->GetCurrentLayer();
        layer->position = at;
        layer->previewRect.left = -1;  // forces a new default
        // The only command between the reset and the check, so the new rectangle comes from
        // handling it.
        m->SendCommand(0x1500, "commandFlip");
        // Centred in 600 x 400: (600 - 160) / 2 = 220 and (400 - 120) / 2 = 140. The fields are
        // left, top, right, bottom, width and height.
        EXPECT_EQ(layer->previewRect, (s_Rect6{220, 140, 380, 260, 160, 120}));
        const auto* doc = static_cast<const int*>(m->SendCommand(0x20001, "commandGetPreviewPos"));
        ASSERT_NE(doc, nullptr);
        // The result points to four ints, the edges in document coordinates. They are copied out
        // before comparing.
        EXPECT_EQ(std::vector<int>(doc, doc + 4), (std::vector<int>{220 + at.x, 140 + at.y, 380 + at.x, 260 + at.y}));
    }
}

TEST_F(FilterPalette, BrushComputesTheFilterBrushAndLeavesEditingMode) {
    // Status 1 leaves the palette in brush mode, 39 returns it to editing without a message, 7
    // reports a message, and -1 does neither. The palette is hidden after all four.
    struct Case {
        int answer;
        bool editing;  // back in editing mode afterwards
        bool message;
    } cases[] = {{1, false, false}, {39, true, false}, {7, false, true}, {-1, false, false}};
    for (const Case& c : cases) {
        auto o = MakeOption(600, {{}});
        Open(*o);
        // Reset for each case, so a 1 found below was set by this click.
        m->viewMode = 0;
        m->sent.clear();
        dialogs.messages.clear();
        m->answers[0xF] = c.answer;
        QTest::mouseClick(palette->butBrush, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
        const SentCommand* brush = m->Find(0xF);
        ASSERT_NE(brush, nullptr) << c.answer;
        EXPECT_EQ(brush->name, "commandFilterBrush");
        EXPECT_FALSE(palette->isVisible()) << c.answer;
        // Only a finished filter copy becomes the brush, shown in the drawing view.
        EXPECT_EQ(m->viewMode, c.answer == 1 ? 1 : 0) << c.answer;
        EXPECT_EQ(m->frameRightMain->brushFromImage, c.answer == 1 ? 1 : 0) << c.answer;
        // Clears the flag that the successful case sets; it would otherwise still be 1 when the
        // next case checks it.
        m->frameRightMain->SetBrushFromImage(0);
        // Whether the name label is enabled is used here as the sign of editing mode; the hidden
        // Apply button and the disabled slider must agree with it.
        EXPECT_EQ(palette->lblNome->isEnabled(), c.editing) << c.answer;
        EXPECT_EQ(palette->butApplica->isHidden(), !c.editing) << c.answer;
        EXPECT_EQ(Slider(0)->isEnabled(), c.editing) << c.answer;
        EXPECT_EQ(dialogs.messages.size(), c.message ? 1u : 0u) << c.answer;
    }
    // In brush mode a click on the group box returns to editing.
    palette->show();
    ASSERT_FALSE(palette->lblNome->isEnabled());
    QTest::mouseClick(palette->gbOption, Qt::LeftButton, Qt::NoModifier, QPoint(5, 60));
    EXPECT_TRUE(palette->lblNome->isEnabled());
    EXPECT_FALSE(palette->butBrush->isHidden());
}

TEST_F(FilterPalette, UpdatePreviewWritesTheSlidersAndClearForgetsTheRecord) {
    auto o = MakeOption(600, {{cFilterControl::kSlider, 0, 100, 20, "__DETTAGLIO__"}});
    Open(*o);
    // Moves the slider without a mouse or key event, so UpdatePreview itself has to carry the 64
    // into the record.
    Slider(0)->SetDProperty(TMyTrackBarMac::idPosition, 64);
    m->sent.clear();
    palette->UpdatePreview();
    EXPECT_EQ(o->values.value[0], 64);
    EXPECT_EQ(Count(*m, 0x10), 1);
    EXPECT_EQ(m->GetTool(), 1);

    palette->ClearFilter();
    EXPECT_EQ(palette->current, nullptr);
    EXPECT_EQ(palette->updating, 0);
    // ClearFilter must come first: it drops the pointer that would dangle from here on. The two
    // calls below have no expectation of their own; they must return without touching freed
    // memory.
    o.reset();  // the layer went away; nothing may reach its record any more
    palette->UpdatePreview();
    palette->tbOpzioneMouseUp(Slider(0));
}

// The layer whose block was loaded is deleted, then another filter is loaded.
TEST_F(FilterPalette, LoadingAfterTheOldBlockWentAwayRemovesItsLivePreview) {
    auto old = MakeOption(601, {{}});
    old->livePreview = 1;
    Open(*old);
    // The palette's current still holds the old address when the next filter loads. Whether a live
    // preview has to be removed must therefore be known without reading the old record, and the
    // new record may even get the same address.
    old.reset();
    m->sent.clear();
    auto o = MakeOption(600, {{}});
    Open(*o);
    EXPECT_TRUE(m->WasSent(12));  // the plain view first
    EXPECT_EQ(palette->current, o.get());
}

TEST_F(FilterPalette, TheCaptionKeepsThePaletteBelowTheToolPanelTop) {
    auto o = MakeOption(600, {{}});
    Open(*o);
    // The panel's top in main window coordinates, the ones in which the palette's y is compared.
    const int panelTop = m->mapFromGlobal(m->frameRightMain->mapToGlobal(QPoint(0, 0))).y();
    palette->move(palette->x(), panelTop + 30);
    QTest::mousePress(palette->stCaption, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    // From y 5 to -200 is 205 up, which would put the palette 175 above the panel's top; it has to
    // stop at the top.
    QTest::mouseMove(palette->stCaption, QPoint(20, -200));
    QTest::mouseRelease(palette->stCaption, Qt::LeftButton, Qt::NoModifier, QPoint(20, -200));
    EXPECT_EQ(palette->y(), panelTop);
    EXPECT_EQ(palette->stCaption->text().toStdString(), "Filter options");
    g_Engine->GetLanguage()->Load(1, 0);
    // Loading a language does not relabel the palette by itself here; the texts are set by this
    // call.
    palette->ApplyLanguage(*g_Engine->GetLanguage());
    EXPECT_EQ(palette->lblApplica->text().toStdString(), "Applica");
}

// ---- with the engine and the Qt pump ---------------------------------------------------------

class FilterPaletteRun : public FilterPalette {
protected:
    // Replaces the canned answers with the engine and gives it one opaque 96 x 96 layer that is
    // also the current one. The bar is bound before the layer is made.
    FilterPaletteRun() {
        m->answers.clear();
        hooks.BindProgressBar(m->ProgressBar());
        // The layer's filters report to the bar bound when it is made.
        layer = new s_MireloLayer;
        layer->name = "Background";
        layer->surface = std::make_unique<CSurface>(4);
        // AssignData gets the address of this pointer and can change it, so the delete below acts
        // on what the pointer holds after the call.
        CSurfaceData* data = new CSurfaceData(kSide, kSide, 4);
        for (int y = 0; y < kSide; ++y) {
            uint8_t* p = data->RowPtr(y);
            for (int x = 0; x < kSide; ++x, p += 4) {
                // Neighbouring pixels differ strongly (37, 74 and 111 along the first row after
                // 0), so an averaging filter must change them. On an even surface the result would
                // equal the input and the checks would prove nothing.
                const uint8_t v = static_cast<uint8_t>((x * 37 + y * 91) % 251);
                p[0] = v, p[1] = static_cast<uint8_t>(255 - v), p[2] = static_cast<uint8_t>(v ^ 0x5A), p[3] = 255;
            }
        }
        layer->surface->AssignData(&data);
        delete data;
        // A 64 x 48 rectangle from (8, 8) to (72, 56), inside the 96 pixel side.
        layer->previewRect = {8, 8, 72, 56, 64, 48};
        g_Engine->m_Layers->Append(layer);
        g_Engine->m_CurrentLayer = layer;
        // Layer, project and window are given the same size, so the layer covers the document
        // exactly.
        g_Engine->m_Project.width = g_Engine->m_Project.workWidth = m->width = kSide;
        g_Engine->m_Project.height = g_Engine->m_Project.workHeight = m->height = kSide;
    }
    // Unbinds the bar while it still exists: this body runs before the base class releases the
    // main window.
    ~FilterPaletteRun() override { hooks.BindProgressBar(nullptr); }

    // Asks the engine for the record of this filter on the current layer. Another current layer
    // gives another record, so ask again after switching. The pointer is not the caller's to
    // delete.
    s_FiltriOption* Record(int16_t id) {
        return static_cast<s_FiltriOption*>(g_Engine->Command(0x20003, "commandGetFilterOption", &id));
    }
    // Copies the surface row by row, 4 bytes a pixel, so it can be compared after a filter has
    // run: 96 * 96 * 4 = 36864 bytes.
    std::vector<uint8_t> Pixels() const {
        std::vector<uint8_t> out;
        CSurfaceData* d = layer->surface->GetData();
        for (int y = 0; y < d->GetHeight(); ++y) out.insert(out.end(), d->RowPtr(y), d->RowPtr(y) + 4 * d->GetWidth());
        return out;
    }

    static constexpr int kSide = 96;
    static constexpr int16_t kBoxAverage = 600;
    platformqt::QtPlatform hooks;
    s_MireloLayer* layer = nullptr;
};

// Looks at the progress bar each time the running filter pumps.
class ProgressProbe : public QObject {
public:
    // The first event is posted at once, so one is waiting before the filter starts.
    explicit ProgressProbe(QProgressBar* bar) : bar_(bar) { Post(); }
    int pumps = 0, shownPumps = 0, highest = -1;
    // Each User event is handled and another posted, so one is again waiting for the next time the
    // filter processes events. Destroying the probe ends the chain, as Qt drops the events posted
    // to a destroyed object.
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++pumps;
        if (bar_->isVisible()) ++shownPumps;
        highest = std::max(highest, bar_->value());
        Post();
        return true;
    }

private:
    void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    QProgressBar* bar_;
};

TEST_F(FilterPaletteRun, ApplyFiltersTheLayerWhilePbMainShowsTheProgress) {
    s_FiltriOption* o = Record(kBoxAverage);
    ASSERT_NE(o, nullptr);
    Open(*o, "Average");
    ASSERT_TRUE(Slider(0)->isVisible());
    EXPECT_EQ(Slider(0)->Position(), o->values.value[0]);
    // The palette's own preview came from the engine.
    EXPECT_GT(palette->PreviewImage().width(), 0);

    const std::vector<uint8_t> before = Pixels();
    // A copy and not the pointer, since the apply renews the layer's preview and the old pixels
    // are needed for comparison.
    const Bitmap32 previewBefore = layer->preview ? *layer->preview : Bitmap32{};
    // The layers panel shows the layer's row with its thumbnail.
    m->RefreshLayersPanel(0, 0, 1, 1);
    const int row = m->frameLeftMain->shapeDocumentTag;
    ASSERT_GE(row, 0);
    const TPanelImage* thumb = m->frameLeftMain->rows[static_cast<size_t>(row)].imgDocument;
    const QImage thumbBefore = thumb->Picture();
    auto probe = std::make_unique<ProgressProbe>(m->ProgressBar());
    palette->butApplicaClick();
    // The slot is called directly and returns when the filter is done, so the probe's readings
    // come from events processed during the run.
    EXPECT_GT(probe->shownPumps, 0);
    EXPECT_GT(probe->highest, 50);
    probe.reset();
    EXPECT_FALSE(m->ProgressBar()->isVisible());
    EXPECT_NE(Pixels(), before);
    ASSERT_NE(layer->preview, nullptr);
    // The apply must refresh the layer's cached preview as well as its surface, or the panel would
    // keep the old thumbnail.
    EXPECT_NE(layer->preview->pixels, previewBefore.pixels);
    // Its row in the layers panel shows the filtered thumbnail.
    EXPECT_FALSE(thumb->Picture().isNull());
    EXPECT_NE(thumb->Picture(), thumbBefore);
    EXPECT_EQ(m->GetTool(), 1001);

    // Undo brings the pixels back and renders the palette's preview again.
    m->mnuUndoClick();
    EXPECT_EQ(Pixels(), before);
}

TEST_F(FilterPaletteRun, EscDuringTheFilterCancelsItAndTheLayerKeepsItsPixels) {
    s_FiltriOption* o = Record(kBoxAverage);
    ASSERT_NE(o, nullptr);
    Open(*o);
    const std::vector<uint8_t> before = Pixels();
    // Kept to show that a cancelled filter leaves the very same data object in place, not just
    // equal pixels.
    CSurfaceData* current = layer->surface->GetData();
    // Posted, not sent: the key waits in the queue until the running filter processes events, and
    // so arrives in the middle of it.
    QCoreApplication::postEvent(palette, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    palette->butApplicaClick();
    EXPECT_EQ(layer->surface->GetData(), current);
    EXPECT_EQ(Pixels(), before);
    EXPECT_TRUE(palette->isVisible());  // Esc stops the filter, not the palette
    EXPECT_EQ(m->GetTool(), 1001);
    // Cancelling is not an error, so no message appears, and the tool ends at 1001 as after an
    // apply that went through.
    EXPECT_TRUE(dialogs.messages.empty());

    // The filter brush cancelled the same way returns to editing mode.
    palette->show();
    QCoreApplication::postEvent(palette, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    palette->butBrushClick();
    EXPECT_TRUE(palette->lblNome->isEnabled());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Pixels(), before);
}

TEST_F(FilterPaletteRun, APhotoButtonOpensThePaletteOnItsFilterAtItsValues) {
    // The buttons find their filters through these lists, so this comes before the first click.
    m->mnuLinguaIngleseClick();  // binds the filter lists
    constexpr int16_t kGaussian = 601;
    s_FiltriOption* o = Record(kGaussian);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->first, nullptr);
    // The value last used on this layer is what the palette shows.
    static_cast<s_FiltroSlider*>(o->first)->defaultValue = 37;
    QToolButton* gaussian = nullptr;
    for (QToolButton* b : m->frameRightMain->toolbutPhotoFilters) {
        m->sent.clear();
        // Hidden before each click, so the visible palette found after the loop was opened by the
        // matching button.
        palette->hide();
        b->click();
        // The button is recognised by the record it loads and not by its place in the list, so
        // reordering the buttons does not break the test.
        if (palette->current == o) {
            gaussian = b;
            break;
        }
    }
    ASSERT_NE(gaussian, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_TRUE(Slider(0)->isVisible());
    EXPECT_EQ(Slider(0)->Position(), 37);
    EXPECT_EQ(Edit(0)->text().toStdString(), "37");
    EXPECT_EQ(Slider(0)->Label().toStdString(), "Radius");
    // Opening copies the default 37 into the value the filter works with.
    EXPECT_EQ(o->values.value[0], 37);
    EXPECT_FALSE(palette->lblNome->text().isEmpty());
    EXPECT_FALSE(palette->editNome->text().isEmpty());
}

TEST_F(FilterPaletteRun, ReloadTakesTheRecordOfTheNowCurrentLayer) {
    s_FiltriOption* first = Record(kBoxAverage);
    Open(*first, "Average");
    auto* other = new s_MireloLayer;
    other->name = "Layer 1";
    other->surface = std::make_unique<CSurface>(4);
    CSurfaceData* data = new CSurfaceData(kSide, kSide, 4);
    other->surface->AssignData(&data);
    delete data;
    g_Engine->m_Layers->Append(other);
    // Set behind the palette's back: it still points to the first layer's record until
    // ReloadOptions runs.
    g_Engine->m_CurrentLayer = other;
    s_FiltriOption* second = Record(kBoxAverage);
    // The same filter id gives a separate record for each layer; without this the next checks
    // could not tell the two apart.
    ASSERT_NE(second, first);
    static_cast<s_FiltroSlider*>(second->first)->defaultValue = 9;
    palette->ReloadOptions();
    EXPECT_EQ(palette->current, second);
    EXPECT_EQ(Slider(0)->Position(), 9);
    // The name stays the one given to Open, as the reload is passed no name.
    EXPECT_EQ(palette->editNome->text().toStdString(), "Average");
}

// ---- the palette's faults: a typed value beyond the range, Esc in the live preview ------------

TEST_F(FilterPalette, AfterAnEditTheBoxTheSliderAndTheRecordAgree) {
    auto o = MakeOption(123, {{cFilterControl::kSlider, 2, 16, 4, "__DIMENSIONETRATTO__"}});
    struct Case {
        const char* keys;
        int value;
    } cases[] = {{"999", 16}, {"16", 16}, {"0", 2}, {"7", 7}, {"70", 16}};
    for (const Case& c : cases) {
        Open(*o);
        Edit(0)->clear();
        QTest::keyClicks(Edit(0), c.keys);
        EXPECT_EQ(Slider(0)->Position(), c.value) << c.keys;
        EXPECT_EQ(o->values.value[0], c.value) << c.keys;
        // The default must follow the clamped value, or the next opening would show something else
        // than the box does now.
        EXPECT_EQ(static_cast<s_FiltroSlider*>(o->first)->defaultValue, c.value) << c.keys;
        EXPECT_EQ(Edit(0)->text().toStdString(), std::to_string(c.value)) << c.keys;
    }
}

TEST_F(FilterPaletteRun, EscDuringTheLivePreviewLeavesTheViewShowingTheLayer) {
    constexpr int16_t kFishEye = 202;
    s_FiltriOption* o = Record(kFishEye);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->livePreview, 1);
    // Moves the slider well away from a weak setting before opening, as Open takes its value from
    // here.
    static_cast<s_FiltroSlider*>(o->first)->defaultValue = 90;
    m->FormResize();
    // The view as the open palette shows it: the preview position off, so no preview rectangle.
    m->SetTool(ToolPreviewPosOff);
    m->mnuZoomFitClick();
    // A copy of the view without the effect, the reference for both comparisons below.
    const Bitmap32 layerView = m->imgMain->bitmap;
    ASSERT_GT(layerView.width, 0);
    // Esc arrives while the filter renders the preview into the view (the second preview).
    int previews = 0;
    // Called with the command's code while it runs. The first 0x10 is the palette's small preview
    // and passes; the second gets Esc.
    m->whileRunning = [&](int code) {
        if (code == 0x10 && ++previews == 2)
            QCoreApplication::postEvent(palette, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    };
    Open(*o);
    ASSERT_EQ(previews, 2);
    ASSERT_NE(layer->filterBrush, nullptr);
    EXPECT_EQ(layer->filterBrush->aborted, 1);
    // The half-done render must not reach the view, so it equals the reference pixel for pixel.
    EXPECT_EQ(m->imgMain->bitmap.pixels, layerView.pixels);
    // Left to run, the preview shows in the view.
    m->whileRunning = nullptr;
    palette->UpdatePreview();
    EXPECT_NE(m->imgMain->bitmap.pixels, layerView.pixels);
}

// Esc acts at once: the layer is as it was, so its preview is not rendered again.
TEST_F(FilterPaletteRun, AFilterStoppedByEscRendersNoPreviewAgain) {
    s_FiltriOption* o = Record(kBoxAverage);
    ASSERT_NE(o, nullptr);
    Open(*o);
    // Opening sends a preview, which would hide the zero expected below.
    m->sent.clear();
    QCoreApplication::postEvent(palette, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    palette->butApplicaClick();
    ASSERT_TRUE(m->WasSent(0xE));
    EXPECT_EQ(Count(*m, 0x10), 0);
    // An apply that went through renders the preview of the filtered layer.
    palette->butApplicaClick();
    // The log was not cleared in between, so the total of 1 means that the stopped run added none
    // and this one added its own.
    EXPECT_EQ(Count(*m, 0x10), 1);
}

}  // namespace
}  // namespace apptest
