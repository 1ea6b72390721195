/*
 * Runs the commands that reshape a whole document (canvas size, cut, resize, rotate, flip and
 * mirror) and checks the page size, layer positions, pixels and guides they leave behind. Thin
 * wrappers pack the arguments as pointers and send them to the engine under a command code. For
 * undo and redo, Snapshot() copies the document into plain values before and after a command, and
 * the copies are compared as a whole. Locked layers, unknown kinds and zero sizes have cases of
 * their own, because there a command must leave part or all of the document alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"
#include "tests/engine/LayerCommandsFixture.h"

namespace {

// Everything a document command may change and its undo must give back.
struct LayerSnapshot {
    // The fields are values, not pointers into the layer, so a snapshot stays as it was while a
    // command rewrites the layer. Snapshot() fills them by position in a braced list, so a new
    // field has to be added in the same place there.
    s_Point<int> position;
    double scaleX, scaleY, angle;
    std::array<s_Point<int>, 4> corners;
    int width, height;
    std::vector<uint8_t> pixels;
    bool operator==(const LayerSnapshot&) const = default;
};
struct DocSnapshot {
    int width, height, workWidth, workHeight, workDpi;
    std::vector<LayerSnapshot> layers;
    std::vector<int> guides;
    // The defaulted comparison covers each member, down to the pixel bytes of each layer, so a
    // field added later is compared without further work.
    bool operator==(const DocSnapshot&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DocSnapshot. Pixels, scale, angle and the other corners are left out of the text: two snapshots
// that print alike can still be unequal.
void PrintTo(const DocSnapshot& s, std::ostream* os) {
    *os << s.width << "x" << s.height << " work " << s.workWidth << "x" << s.workHeight << " dpi " << s.workDpi;
    for (const LayerSnapshot& l : s.layers)
        *os << " [" << l.position.x << "," << l.position.y << " " << l.width << "x" << l.height << " c0 "
            << l.corners[0].x << "," << l.corners[0].y << "]";
    for (int g : s.guides) *os << " g" << g;
}

class DocTransformsTest : public LayerCommandsFixture {
public:
    // Command arguments travel as pointers. The parameters are taken by value, so their addresses
    // stay valid until Send returns.
    void CanvasSize(int w, int h, uint8_t anchor) { Send(0x50003, "commandCanvasSize", &w, &h, &anchor); }
    void Resize(uint8_t kind, int w, int h) { Send(0x50005, "commandResize", &kind, &w, &h); }
    void Rotate(uint8_t kind, float a) { Send(0x50008, "commandRotate", &kind, &a); }
    void Cut(s_Rect6 r) { Send(0x50002, "commandCut", &r); }
    // Unit 3 is pixels, so a position given here is a pixel count.
    void AddGuide(double at, int horizontal, uint8_t align = 4) {
        uint8_t unit = 3;
        engine.Command(0x800, "commandGuidesAdd", &at, &unit, &horizontal, &align);
    }
    DocSnapshot Snapshot() {
        const s_MireloArtProject& p = engine.m_Project;
        DocSnapshot s{p.width, p.height, p.workWidth, p.workHeight, p.workDpi, {}, {}};
        for (s_MireloLayer* l : Layers())
            s.layers.push_back({l->position, l->scaleX, l->scaleY, l->angle, l->corners, l->GetWidth(),
                                l->GetHeight(), Pixels(l)});
        // Only the position of a guide is kept, so a change to its alignment alone would not show
        // in a comparison.
        for (const s_MireloGuidesItems* g : *p.guides.list) s.guides.push_back(g->position);
        return s;
    }
    s_Point<int> PositionOf(int i) { return Layers()[static_cast<size_t>(i)]->position; }
};

}  // namespace

// The move follows from the growth of the canvas. From 800x600 to 1000x700 it grows by 200 and
// 100: anchor 0 moves a layer by half of each, (100, 50), anchor 6 by nothing and anchor 24 by the
// whole, (200, 100). A smaller canvas gives negative moves, so 700x500 yields (-50, -50). Growth
// by a single pixel halves to 0, and the unknown anchor 99 moves nothing.
TEST_F(DocTransformsTest, CanvasSizeMovesTheUnlockedLayersByTheAnchor) {
    struct Case {
        int w, h;
        uint8_t anchor;
        s_Point<int> move;
    };
    const Case cases[] = {
        {1000, 700, 0, {100, 50}}, {1000, 700, 1, {100, 50}}, {1000, 700, 2, {0, 50}},
        {1000, 700, 4, {100, 0}},  {1000, 700, 6, {0, 0}},    {1000, 700, 8, {200, 50}},
        {1000, 700, 12, {200, 0}}, {1000, 700, 16, {100, 100}}, {1000, 700, 18, {0, 100}},
        {1000, 700, 24, {200, 100}}, {1000, 700, 99, {0, 0}},   {700, 500, 0, {-50, -50}},
        {801, 601, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " anchor " << int(c.anchor));
        // A new project for each case keeps the moves from adding up.
        NewProject(800, 600);
        s_MireloLayer* moved = Solid(10, 10, 5, 5);
        s_MireloLayer* locked = Solid(10, 10, 5, 5);
        locked->locked = 1;
        CanvasSize(c.w, c.h, c.anchor);
        EXPECT_EQ(engine.GetPrjWorkWidth(), c.w);
        EXPECT_EQ(engine.GetPrjWidth(), c.w);
        EXPECT_EQ(engine.GetPrjHeight(), c.h);
        EXPECT_EQ(moved->position, (s_Point<int>{5 + c.move.x, 5 + c.move.y}));
        EXPECT_EQ(locked->position, (s_Point<int>{5, 5}));
        EXPECT_EQ(moved->GetWidth(), 10);  // the layers keep their pixels
    }
}

TEST_F(DocTransformsTest, CutMovesTheLayersAndIgnoresTheCornerOrder) {
    // Both rectangles span the same area with opposite corners swapped. The size must come out as
    // 400x300 and the offset as the smaller corner (100, 50), which takes the layer from (120, 60)
    // to (20, 10).
    for (s_Rect6 r : {s_Rect6{100, 50, 500, 350, 0, 0}, s_Rect6{500, 350, 100, 50, 0, 0}}) {
        NewProject(800, 600);
        s_MireloLayer* l = Solid(100, 100, 120, 60);
        engine.m_Project.dpi = 600;  // created size follows the resolution
        Cut(r);
        EXPECT_EQ(engine.GetPrjWorkWidth(), 400);
        EXPECT_EQ(engine.GetPrjWorkHeight(), 300);
        // The working size is the cut itself, while the created size is scaled by dpi over
        // workDpi. The expected 800 for a cut of 400 rests on the project's working resolution
        // being half of the 600 set above.
        EXPECT_EQ(engine.GetPrjWidth(), 800);
        EXPECT_EQ(engine.GetPrjHeight(), 600);
        EXPECT_EQ(l->position, (s_Point<int>{20, 10}));
        EXPECT_EQ(l->GetWidth(), 100);
    }
    // A working resolution of 0 (a project file can say so) divides nothing.
    engine.m_Project.workDpi = 0;
    Cut({0, 0, 200, 100, 0, 0});
    // With no usable ratio the created size equals the cut, even though dpi is still 600.
    EXPECT_EQ(engine.GetPrjWidth(), 200);
    EXPECT_EQ(engine.GetPrjHeight(), 100);
}

// A canvas without width or height could never be saved: such a cut or canvas
// size is refused and leaves no history entry.
TEST_F(DocTransformsTest, ZeroSizedCutOrCanvasIsRefused) {
    // The count and snapshot are taken once, before five refused commands, so a trace left by any
    // of them fails the final comparison.
    const int entries = engine.GetUndoRedo()->EntryCount();
    const DocSnapshot before = Snapshot();
    Cut({100, 100, 100, 300, 0, 0});
    Cut({100, 100, 300, 100, 0, 0});
    CanvasSize(0, 600, 0);
    CanvasSize(800, -5, 0);
    Resize(4, 0, 300);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(engine.GetUndoRedo()->EntryCount(), entries);
}

// Halving the page halves both the pixels and the position of an unlocked layer: 200x100 at (40,
// 60) becomes 100x50 at (20, 30). The locked twin keeps its size and its position although the
// page shrinks under it.
TEST_F(DocTransformsTest, ResizeScalesUnlockedLayersAndTheirPositions) {
    s_MireloLayer* l = Solid(200, 100, 40, 60);
    s_MireloLayer* locked = Solid(200, 100, 40, 60);
    locked->locked = 1;
    Resize(4, 400, 300);
    EXPECT_EQ(engine.GetPrjWorkWidth(), 400);
    EXPECT_EQ(engine.GetPrjHeight(), 300);
    EXPECT_EQ(Layers()[0]->GetWidth(), 400);
    EXPECT_EQ(l->GetWidth(), 100);
    EXPECT_EQ(l->GetHeight(), 50);
    EXPECT_EQ(l->position, (s_Point<int>{20, 30}));
    EXPECT_EQ(locked->GetWidth(), 200);
    EXPECT_EQ(locked->position, (s_Point<int>{40, 60}));
    // The eraser's source has to be scaled along with the layer. If it kept the old size, its
    // bytes would no longer match the pixels one for one.
    EXPECT_EQ(Bytes(l->eraserSource.get()), Pixels(l));

    // An unknown resampling kind changes the project size and no layer.
    const std::vector<uint8_t> pixels = Pixels(l);
    Resize(9, 200, 150);
    EXPECT_EQ(engine.GetPrjWorkWidth(), 200);
    EXPECT_EQ(Pixels(l), pixels);
    EXPECT_EQ(l->position, (s_Point<int>{20, 30}));
}

TEST_F(DocTransformsTest, RotateGivesTheBoundingCanvas) {
    struct Case {
        float angle;
        int w, h;
    };
    // The expected canvas is the rounded bounding box of the turned page. At 45 degrees each side
    // is (800 + 600) * 0.7071 = 989.9, so 990. At 22.5 degrees the width is 800 * 0.9239 + 600 *
    // 0.3827 = 968.7, so 969, and the height is 306.1 + 554.3 = 860.5 before the last digits,
    // which rounds to 860.
    for (const Case c : {Case{90, 600, 800}, Case{45, 990, 990}, Case{-90, 600, 800}, Case{180, 800, 600},
                         Case{22.5f, 969, 860}}) {
        SCOPED_TRACE(c.angle);
        NewProject(800, 600);
        Rotate(0, c.angle);
        EXPECT_EQ(engine.GetPrjWorkWidth(), c.w);
        EXPECT_EQ(engine.GetPrjWorkHeight(), c.h);
        EXPECT_EQ(engine.GetPrjWidth(), c.w);
        // The page size is exact, but the turned layer may differ from it by up to two pixels.
        EXPECT_NEAR(Layers()[0]->GetWidth(), c.w, 2);
    }
    // An unknown rotation kind turns the canvas and no layer.
    NewProject(800, 600);
    Rotate(7, 90);
    EXPECT_EQ(engine.GetPrjWorkWidth(), 600);
    EXPECT_EQ(Layers()[0]->GetWidth(), 800);
}

TEST_F(DocTransformsTest, FlipAndMirrorPassOverLockedLayers) {
    s_MireloLayer* l = Solid(10, 10, 0, 0);
    s_MireloLayer* locked = Solid(10, 10, 0, 0);
    locked->locked = 1;
    // One marked byte in the corner shows where the pixels go: flip takes it from (0, 0) to (0,
    // 9), and mirror then to (9, 9).
    At(l, 0, 0)[0] = 1;
    At(locked, 0, 0)[0] = 1;
    Send(0x50000, "commandFlip");
    EXPECT_EQ(At(l, 0, 9)[0], 1);
    EXPECT_EQ(At(locked, 0, 0)[0], 1);
    Send(0x50001, "commandMirror");
    EXPECT_EQ(At(l, 9, 9)[0], 1);
    // The layer turns within its own frame. Had it been flipped across the page, its position
    // would have changed too.
    EXPECT_EQ(l->position, (s_Point<int>{0, 0}));
    Undo();
    Undo();
    EXPECT_EQ(At(l, 0, 0)[0], 1);
}

// Undo of each document command gives back the project size, every layer's
// pixels, position and frame, and the guides; redo the state after.
TEST_F(DocTransformsTest, UndoAndRedoOfEachDocumentCommand) {
    struct Case {
        const char* name;
        std::function<void(DocTransformsTest&)> run;
    };
    const Case cases[] = {
        {"cut", [](DocTransformsTest& t) { t.Cut({50, 40, 650, 500, 0, 0}); }},
        {"canvas", [](DocTransformsTest& t) { t.CanvasSize(1000, 700, 0); }},
        {"canvas smaller", [](DocTransformsTest& t) { t.CanvasSize(500, 400, 24); }},
        {"resize", [](DocTransformsTest& t) { t.Resize(4, 400, 300); }},
        {"rotate fast", [](DocTransformsTest& t) { t.Rotate(0, 90); }},
        {"flip", [](DocTransformsTest& t) { t.Send(0x50000, "commandFlip"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewProject(800, 600);
        s_MireloLayer* red = Solid(200, 100, 30, 40, 255, 0, 0);
        // An evenly coloured layer looks the same after a flip. The odd pixel at (3, 3) gives the
        // snapshot something that moves.
        At(red, 3, 3)[1] = 9;
        s_MireloLayer* framed = Solid(100, 80, 300, 200);
        Send(0x1508, "commandLayerEnableTransform");
        // The command takes no layer argument, so this makes sure the frame landed on the layer
        // created last.
        ASSERT_TRUE(framed->kind & kLayerTransformOn);
        AddGuide(200, 0);       // from the left
        AddGuide(100, 1, 16);   // from the bottom
        AddGuide(300, 0, 0);    // absolute
        const DocSnapshot before = Snapshot();
        c.run(*this);
        const DocSnapshot after = Snapshot();
        // Without a visible change the undo checks below would pass for a command that did
        // nothing.
        EXPECT_NE(after, before);
        Undo();
        EXPECT_EQ(Snapshot(), before);
        Redo();
        EXPECT_EQ(Snapshot(), after);
        // The second undo shows that redo left a history entry that can be walked back again.
        Undo();
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(DocTransformsTest, RotateTurnsFramesAndResizeScalesTheirCorners) {
    s_MireloLayer* l = Solid(100, 80, 300, 200);
    Send(0x1508, "commandLayerEnableTransform");
    const std::vector<uint8_t> pixels = Pixels(l);
    Resize(4, 400, 300);
    // Corner 0 starts at the layer's position (300, 200), and corner 2 lies opposite at (400,
    // 280). Halving the page gives (150, 100) and (200, 140).
    EXPECT_EQ(l->corners[0], (s_Point<int>{150, 100}));
    EXPECT_EQ(l->corners[2], (s_Point<int>{200, 140}));
    EXPECT_EQ(Pixels(l), pixels);  // the frame changes, not the pixels
    Rotate(1, 15);
    EXPECT_EQ(l->angle, 15.0);
    EXPECT_EQ(Pixels(l), pixels);
}

// A size change is undone only with its pixels: after more edits than a layer's
// pixel history holds, the walk stops before it and page and layers agree.
// (A cut or a canvas size moves the layers only and needs no pixel step.)
TEST_F(DocTransformsTest, UndoNeverPutsBackASizeWithoutItsPixels) {
    struct Case {
        const char* name;
        std::function<void(DocTransformsTest&)> run;
    };
    const Case cases[] = {
        {"resize", [](DocTransformsTest& t) { t.Resize(4, 800, 600); }},
        {"rotate fast", [](DocTransformsTest& t) { t.Rotate(0, 90); }},
    };
    for (const Case& c : cases) {
        // Three edits fit in a layer's pixel history together with the size change, while twelve
        // push the pixels of that change out.
        for (int edits : {3, 12}) {
            SCOPED_TRACE(std::string(c.name) + ", edits " + std::to_string(edits));
            NewProject(400, 300);
            s_MireloLayer* page = engine.GetCurrentLayer();
            c.run(*this);
            const int w = engine.GetPrjWorkWidth(), h = engine.GetPrjWorkHeight();
            ASSERT_EQ(page->GetWidth(), w);
            for (int i = 0; i < edits; ++i) {
                // Filter 19 inverts the colours: a step that changes pixels and never the size, so
                // a change of size during the walk can only come from the command under test.
                int16_t negative = 19;
                engine.Command(0xe, "commandFilter", &negative);
            }
            // The walk takes more steps than there are entries, so it also covers undo calls that
            // find nothing left. Page and layer are compared after each step, not only at the end.
            for (int i = 0; i < edits + 3; ++i) {
                Undo();
                EXPECT_EQ(page->GetWidth(), engine.GetPrjWorkWidth()) << i;
                EXPECT_EQ(page->GetHeight(), engine.GetPrjWorkHeight()) << i;
            }
            // The limit of 10 only tells the two edit counts apart and is not the depth of the
            // history. With 3 edits the walk ends at 400x300; with 12 it stops at the size the
            // command made.
            const bool held = edits < 10;
            EXPECT_EQ(engine.GetPrjWorkWidth(), held ? 400 : w);
            EXPECT_EQ(engine.GetPrjWorkHeight(), held ? 300 : h);
            if (!held) {
                // Nothing is left to undo, and the edits come back in order.
                EXPECT_EQ(engine.GetUndoRedo()->Undo(), nullptr);
                for (int i = 0; i < edits; ++i) Redo();
                EXPECT_EQ(page->GetWidth(), w);
            }
        }
    }
}
