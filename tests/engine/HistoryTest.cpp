/*
 * Checks the undo history by running engine commands, stepping back and forth with the undo and
 * redo commands, and comparing the document with what it was. Some tests look at the entries
 * themselves: their count, code, arguments and pixel steps. Others take a snapshot of the live
 * layers after each step and expect the same snapshot on the way back. The fixture opens no
 * project, so a test must call NewProject before it works on layers. An undone insert keeps its
 * layer in the list under a flag, which the snapshots skip.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using testsupport::TempProgramFolder;

// Only red varies between files, which is enough to tell their pixels apart. The slot is a plain
// copy of the pointer for Save's pointer-to-pointer argument. The path is returned even when
// saving fails, with the failure already reported.
std::string WriteSolid(const TempProgramFolder& home, const std::string& name, int w, int h, uint8_t r) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    s->Fill(r, 40, 200, 255);
    const std::string path = (home / name).string();
    CFileFormat format;
    CSurfaceData* slot = s.get();
    EXPECT_EQ(format.Save(&slot, path), 1);
    return path;
}

void NewProject(CMireloZUV& e, int w, int h) {
    int dpi = 300, bleed = 0, pages = 1;
    uint8_t unit = 3;
    e.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
}

// Takes distances, not a target. Pans that follow each other merge into one entry unless a break
// is sent between them.
void Pan(CMireloZUV& e, int dx, int dy) { e.Command(0x1005, "commandLayerPan", &dx, &dy); }
void Undo(CMireloZUV& e) { e.Command(0x40000, "commandUndoDraw"); }
void Redo(CMireloZUV& e) { e.Command(0x40001, "commandRedoDraw"); }

// Everything undo must give back: per live layer its place, flags and pixels, and the current layer.
struct LayerState {
    std::string name;
    s_Point<int> position;
    // Capture leaves out layers with the deleted flag, so this is 0 in the states it makes.
    int deleted, opacity, blendMode;
    int width, height;
    std::vector<uint8_t> pixels;
    bool operator==(const LayerState&) const = default;
};
// Layers compare in list order, so a changed stacking counts as a difference. The current layer is
// kept by name, which means two layers with the same name would not be told apart.
struct State {
    std::vector<LayerState> layers;
    std::string current;
    bool operator==(const State&) const = default;
};

// Readable in a failure message.
void PrintTo(const State& s, std::ostream* os) {
    for (const LayerState& l : s.layers) {
        // The hash only shortens the message to at most five digits; equality compares the stored
        // bytes themselves. Overflow wraps, as the type is unsigned.
        size_t hash = 0;
        for (uint8_t b : l.pixels) hash = hash * 131 + b;
        *os << "[" << l.name << " at " << l.position.x << "," << l.position.y << (l.deleted ? " deleted" : "") << " "
            << l.width << "x" << l.height << " #" << hash % 100000 << "] ";
    }
    *os << "current " << s.current;
}

State Capture(CMireloZUV& e) {
    State s;
    for (s_MireloLayer* l : *e.GetLayers()) {
        if (l->deletedInHistory) continue;  // kept only for redo; every listing skips it
        LayerState ls{l->name, l->position, l->deletedInHistory, l->opacity, l->blendMode, 0, 0, {}};
        // A surface without data keeps width and height 0 and no pixels.
        if (CSurfaceData* d = l->surface->GetData()) {
            ls.width = d->GetWidth();
            ls.height = d->GetHeight();
            // Takes every seventh row to keep snapshots small: a height of 40 gives rows 0, 7, 14,
            // 21, 28 and 35. A change confined to the rows between would go unnoticed.
            for (int y = 0; y < d->GetHeight(); y += 7)
                ls.pixels.insert(ls.pixels.end(), d->RowPtr(y), d->RowPtr(y) + 4 * d->GetWidth());
        }
        s.layers.push_back(std::move(ls));
    }
    s.current = e.GetCurrentLayer() ? e.GetCurrentLayer()->name : "";
    return s;
}

class HistoryTest : public ::testing::Test {
protected:
    // Must stay above the engine, so that the folder outlives it.
    TempProgramFolder home;
    CMireloZUV engine{nullptr};
};

}  // namespace

TEST_F(HistoryTest, PansMergeAndUndoByTheirSum) {
    NewProject(engine, 20, 10);
    CMireloUndoRedo& h = *engine.GetUndoRedo();
    s_MireloLayer* bg = engine.GetCurrentLayer();
    Pan(engine, 3, 1);
    Pan(engine, 4, -6);
    Pan(engine, -2, 2);
    ASSERT_EQ(h.EntryCount(), 1);
    // The merged entry holds the sums, 3 + 4 - 2 = 5 and 1 - 6 + 2 = -3, and its undo arguments
    // are the same distances negated.
    EXPECT_EQ(h.GetCurrent()->Do<int>(0), 5);
    EXPECT_EQ(h.GetCurrent()->Do<int>(1), -3);
    EXPECT_EQ(h.GetCurrent()->Undo<int>(0), -5);
    EXPECT_STREQ(h.GetCurrent()->description, "commandLayerPan");
    EXPECT_EQ(bg->position, (s_Point<int>{5, -3}));
    Undo(engine);
    EXPECT_EQ(bg->position, (s_Point<int>{0, 0}));
    Redo(engine);
    EXPECT_EQ(bg->position, (s_Point<int>{5, -3}));
    // A break starts a new entry.
    engine.Command(0x40004, "commandUndoRedoSaveCommandDraw");
    Pan(engine, 1, 1);
    EXPECT_EQ(h.EntryCount(), 2);
    // Not recorded: the current entry and the redo tail stay.
    Undo(engine);
    engine.Command(0x12, "commandMakePrjThumb");
    EXPECT_EQ(h.EntryCount(), 2);
    Redo(engine);
    EXPECT_EQ(bg->position, (s_Point<int>{6, -2}));

    // A pan merged after an undo drops what could be redone.
    engine.Command(0x40004, "commandUndoRedoSaveCommandDraw");
    // From x = 6 this pan leads to 16 and the next, after a break, to 21. Undo returns to 16 and
    // makes this entry current, so the pan by 3 merges into it as 13 and drops the later entry.
    // Three entries remain, Redo finds nothing at x = 19, and one Undo goes straight back to 6.
    Pan(engine, 10, 0);
    engine.Command(0x40004, "commandUndoRedoSaveCommandDraw");
    Pan(engine, 5, 0);
    Undo(engine);
    Pan(engine, 3, 0);
    EXPECT_EQ(h.EntryCount(), 3);
    Redo(engine);
    EXPECT_EQ(bg->position, (s_Point<int>{19, -2}));
    Undo(engine);
    EXPECT_EQ(bg->position, (s_Point<int>{6, -2}));
}

TEST_F(HistoryTest, EndsOfTheHistory) {
    CMireloUndoRedo fresh(100, &engine.GetProject());
    EXPECT_EQ(fresh.Undo(), nullptr);
    EXPECT_EQ(fresh.Redo(), nullptr);
    EXPECT_EQ(fresh.GetCapacity(), 100);
    // The list of an empty history still holds the start marker, which EntryCount leaves out.
    EXPECT_EQ(fresh.GetEntries().Count(), 1);
    EXPECT_EQ(fresh.GetEntries().First()->code, CMireloUndoRedo::kStartMarker);

    NewProject(engine, 20, 10);
    CMireloUndoRedo& h = *engine.GetUndoRedo();
    EXPECT_EQ(h.Undo(), nullptr);  // a new project starts empty
    int opacity = 40;
    engine.Command(0x100b, "commandLayerOpacity", &opacity);
    uint8_t mode = 2;
    engine.Command(0x100d, "commandSetLayerCompositeEngine", &mode);
    Pan(engine, 1, 0);
    // Two undos take back the pan and the blend mode, and the opacity entry stays as the current
    // one.
    Undo(engine);
    Undo(engine);
    s_MireloLayer* bg = engine.GetCurrentLayer();
    EXPECT_EQ(bg->blendMode, 0);
    EXPECT_EQ(bg->blendKernel, engine.GetCurrentLayer()->blendKernel);
    EXPECT_EQ(bg->opacity, 40);
    // A new command drops the two undone entries: nothing is left to redo.
    s_Point<int> at{9, 9};
    engine.Command(0x1006, nullptr, &at);
    // Three entries less the two undone, plus the new one.
    EXPECT_EQ(h.EntryCount(), 2);
    EXPECT_EQ(h.Redo(), nullptr);
    Undo(engine);
    Undo(engine);
    EXPECT_EQ(bg->opacity, 100);
    EXPECT_EQ(bg->position, (s_Point<int>{0, 0}));
    EXPECT_EQ(h.Undo(), nullptr);  // at the start marker
    // The history object is still used after this, so closing must empty it and not destroy it.
    engine.ClosePrj();
    EXPECT_EQ(h.EntryCount(), 0);
    EXPECT_EQ(h.Undo(), nullptr);
}

TEST_F(HistoryTest, InsertAndChangeDataStepBackAndForthExactly) {
    NewProject(engine, 60, 40);
    const std::string red = WriteSolid(home, "red.bmp", 30, 20, 250);
    const std::string blue = WriteSolid(home, "blue.bmp", 50, 50, 10);
    // The steps capture these by reference, so they must live until the last step has run. keep
    // and fit both hold 0, so either gives the same argument.
    int fill = 1, keep = 0, fit = 0;
    // Each step, then the state it leaves.
    const std::vector<std::function<void()>> steps = {
        [&] { Pan(engine, 5, 3); },
        [&] { engine.Command(0x1001, "commandLayerInsert", const_cast<char*>(red.c_str())); },
        [&] { Pan(engine, 2, 2); },
        [&] { engine.Command(0x1002, "commandLayerChangeData", const_cast<char*>(blue.c_str()), &fill, &keep); },
        [&] { Pan(engine, -1, 4); },
        [&] { engine.Command(0x1001, "commandLayerInsert", nullptr); },
        [&] { engine.Command(0x1002, "commandLayerChangeData", const_cast<char*>(red.c_str()), &fit, &keep); },
        [&] { engine.Command(0x1002, "commandLayerChangeData", const_cast<char*>(blue.c_str()), &fit, &fit); },
    };
    // states[0] is the document before any step and states[i] the one after step i, so eight steps
    // give nine states. No pan directly follows another, so none merge and each step is one undo.
    std::vector<State> states{Capture(engine)};
    for (const auto& step : steps) {
        step();
        states.push_back(Capture(engine));
        // A step without effect would let a broken undo pass unseen, so the test stops there.
        ASSERT_NE(states.back(), states[states.size() - 2]) << "step " << states.size() - 1 << " changed nothing";
    }
    // The test comes before the decrement, so the body runs with i from 7 down to 0 and the
    // unsigned index never goes below 0 inside it.
    for (size_t i = steps.size(); i-- > 0;) {
        Undo(engine);
        EXPECT_EQ(Capture(engine), states[i]) << "undo to state " << i;
    }
    for (size_t i = 1; i <= steps.size(); ++i) {
        Redo(engine);
        EXPECT_EQ(Capture(engine), states[i]) << "redo to state " << i;
    }
}

TEST_F(HistoryTest, PixelEntriesOnlyForCommandsThatPushed) {
    NewProject(engine, 30, 20);
    CMireloUndoRedo& h = *engine.GetUndoRedo();
    platform::fakes::FakeProgressView view;
    platform::fakes::ScriptedPump pump;
    // The guards are given the addresses of the view and the pump. Being declared after them, they
    // are destroyed first.
    platform::fakes::ScopedProgressView viewGuard(&view);
    platform::fakes::ScopedPump pumpGuard(&pump);
    // A surface made now binds its filter progress to the view, so Esc cancels.
    s_MireloLayer* bg = engine.GetCurrentLayer();
    bg->surface = std::make_unique<CSurface>(4);
    CSurfaceData* data = new CSurfaceData(30, 20, 4);
    data->Fill(90, 120, 150, 255);
    bg->surface->AssignData(&data);
    delete data;
    // A cancelled filter and a stroke without an open drawing push nothing: no entry.
    pump.Post(platform::fakes::ScriptedPump::Kind::KeyDown, platform::fakes::ScriptedPump::kEscape);
    // The Escape is already queued when the filter starts. This run uses it up, so the same
    // command sent again below reaches its end.
    int16_t filter = 19;
    engine.Command(0xe, "commandFilterPrj", &filter);
    int x = 1;
    engine.Command(0x70003, "commandDrawBrush", &x, &x, &x, &x);
    EXPECT_EQ(h.EntryCount(), 0);
    // The filter run to its end pushes one state and is recorded with it; undo gives the pixels back.
    engine.Command(0xe, "commandFilterPrj", &filter);
    ASSERT_EQ(h.EntryCount(), 1);
    EXPECT_EQ(h.GetCurrent()->code, 0xe);
    ASSERT_EQ(h.GetCurrent()->pixels.size(), 1u);
    EXPECT_EQ(h.GetCurrent()->pixels[0].steps, 1);
    Undo(engine);
    // The red byte is third in memory, so index 2 must show the 90 the fill gave as its first
    // argument.
    EXPECT_EQ(bg->surface->GetData()->PixelPtr(3, 3)[2], 90);
    // Brings the filter's entry back. Left undone, it would be dropped by the replacement below,
    // and the count would be 1 instead of 2.
    Redo(engine);
    h.BreakMerge();
    // A replacement pushes one state on the current layer and is recorded with it.
    const std::string red = WriteSolid(home, "red.bmp", 30, 20, 250);
    int zero = 0;
    engine.Command(0x1002, "commandLayerChangeData", const_cast<char*>(red.c_str()), &zero, &zero);
    ASSERT_EQ(h.EntryCount(), 2);
    ASSERT_EQ(h.GetCurrent()->pixels.size(), 1u);
    EXPECT_EQ(h.GetCurrent()->pixels[0].steps, 1);
    EXPECT_EQ(h.GetCurrent()->code, 0x1002);
    // Undo of an insert makes the layer below current; with none below, the one above.
    engine.Command(0x1001, "commandLayerInsert", nullptr);
    s_MireloLayer* added = engine.GetCurrentLayer();
    // With the new layer at the bottom there is none below it, so the undo has to fall back on the
    // one above, the background.
    engine.MoveLayer(added, engine.GetLayers()->First(), 0);  // now the bottom layer
    Undo(engine);
    // Undoing the insert only flags the layer, so the pointer stays valid and Redo makes the very
    // same object current again.
    EXPECT_EQ(added->deletedInHistory, 1);
    EXPECT_EQ(engine.GetCurrentLayer()->name, "Background");
    Redo(engine);
    EXPECT_EQ(added->deletedInHistory, 0);
    EXPECT_EQ(engine.GetCurrentLayer(), added);
}
