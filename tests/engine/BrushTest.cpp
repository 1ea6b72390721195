/*
 * Drives the engine's brush, line, stroke, clone, halftone mask and filter brush commands and
 * checks the resulting pixels, history steps and engine fields. The fixture sets up an empty 200 x
 * 150 project; a test then adds its layers, chooses a brush and colour, and sends a sequence that
 * opens a drawing, paints segments and usually closes it. Order matters: the brush command builds
 * its working tip on the current layer, so the layer has to exist first, and a segment sent
 * without an open drawing paints nothing. Segments are given in document pixels, while the checks
 * read layer pixels, so a layer's position separates the two.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using testsupport::TempProgramFolder;

// Filter ids for the two filter commands: 0xe changes the layer's own pixels, 0xf only prepares
// the copy that the filter brush paints from.
constexpr int16_t kGrey = 18, kNegative = 19;
// Written as 0xAARRGGBB. On a little-endian machine that is blue, green, red, alpha in memory, so
// a value read by At compares with these directly.
constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u;

// A project of layers made in the test; commands go through the command entry
// with their int arguments in order.
class BrushTest : public ::testing::Test {
public:
    // Declared before the engine, so it is constructed first and still exists while the engine is
    // destroyed.
    TempProgramFolder home;
    CMireloZUV engine{nullptr};
    // Storage behind the int arguments of the last command. The engine receives pointers into it,
    // so they stay valid until the next Send or reassignment.
    std::vector<int> values;

    // Writes the project's fields directly and adds no layer, unlike the command for a new
    // project, so layer indices and pixels are wholly the test's. Tests that loop over cases call
    // it again after ClosePrj.
    void SetUp() override {
        engine.m_Project.width = engine.m_Project.workWidth = 200;
        engine.m_Project.height = engine.m_Project.workHeight = 150;
        engine.m_Project.dpi = engine.m_Project.workDpi = 300;
    }

    // A w x h layer at the position, filled by fill(x, y, pixel), made current.
    s_MireloLayer* Layer(int w, int h, s_Point<int> at = {},
                         const std::function<void(int, int, uint8_t*)>& fill = nullptr) {
        // Goes into the engine's layer list below; the tests never delete it themselves.
        auto* layer = new s_MireloLayer;
        layer->name = "Layer";
        layer->position = at;
        layer->surface = std::make_unique<CSurface>(4);
        CSurfaceData data(w, h, 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = data.PixelPtr(x, y);
                // Without a fill function each byte is 255, which At reads as kWhite.
                if (fill) {
                    fill(x, y, p);
                } else {
                    std::memset(p, 255, 4);
                }
            }
        CSurfaceData* slot = &data;
        layer->surface->AssignData(&slot);
        engine.SetLayerCompositeEngine(layer, 0);
        engine.SnapshotLayer(layer);
        engine.m_Layers->Append(layer);
        engine.m_CurrentLayer = layer;
        return layer;
    }
    // Bytes wrap modulo 256. Because 7 and 5 are odd, the first two bytes together repeat only
    // after 256 pixels in x or y, so on these smaller layers each pixel is unique and a copy from
    // the wrong place shows. Pixel (3, 2) is 21, 10, 6, 255.
    static void Pattern(int x, int y, uint8_t* p) {
        p[0] = static_cast<uint8_t>(x * 7);
        p[1] = static_cast<uint8_t>(y * 5);
        p[2] = static_cast<uint8_t>(x * y);
        p[3] = 255;
    }
    // A null layer means the current one. The pointer is fetched anew on each call, since undo,
    // redo and drawing can change which data the surface hands out; tests that compare across such
    // steps keep a Copy.
    CSurfaceData* Pixels(s_MireloLayer* layer = nullptr) {
        return (layer ? layer : engine.GetCurrentLayer())->surface->GetData();
    }
    uint32_t At(int x, int y, s_MireloLayer* layer = nullptr) {
        uint32_t v;
        std::memcpy(&v, Pixels(layer)->PixelPtr(x, y), 4);
        return v;
    }

    void* Send(int code, std::initializer_list<int> args = {}) {
        values.assign(args);
        // Resized before the addresses are taken, as a later growth could move the storage. At
        // most nine arguments fit; those not given reach the engine as null pointers, not as
        // zeros.
        values.resize(9);
        std::array<void*, 9> p{};
        for (size_t i = 0; i < args.size(); ++i) p[i] = &values[i];
        return engine.Command(code, "test", p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    }
    void Colour(uint32_t colour) {
        // The colour is a uint32_t behind its own pointer, so it cannot go through Send, which
        // passes only ints.
        int unused = 0;
        engine.Command(0x60004, "commandSetBrushColor", &unused, &colour);
    }
    // Brush tip t of brush i: w x h of one grey value.
    void Tip(int i, int t, int w, int h, uint8_t grey = 255) {
        // Changes the brush table only. The layer's working tip is rebuilt by the next 0x60003.
        auto tip = std::make_unique<CSurfaceData>(w, h, 4);
        tip->Fill(grey, grey, grey, 255);
        engine.m_Brushes[static_cast<size_t>(i)].tips[static_cast<size_t>(t)] = std::move(tip);
    }
    // A hard square tip of brush 0 at full strength, built on the current layer.
    void SquareBrush(int size) {
        // Works on the layer that is current now, so it has to follow Layer; a layer made
        // afterwards needs its own call. The arguments in front are brush index, size and
        // hardness.
        Tip(0, 0, size, size);
        Send(0x60003, {0, size, 100, 0, 0, 0, 0, 0, 0});
    }
    int Filter(int code, int16_t id) {
        void* r = engine.Command(code, "filter", &id);
        // A null answer becomes -1, which keeps it apart from the codes the tests expect: 1 for a
        // finished filter and 39 for one stopped with Esc.
        return r ? *static_cast<int*>(r) : -1;
    }
    bool CacheHolds(int16_t id) {
        s_MireloLayer* layer = engine.GetCurrentLayer();
        // Asks with the filter's present values from the layer's own registry, so a true answer
        // means the cache fits both the id and those settings.
        return engine.FilterCacheHolds(*layer, id, layer->surface->GetFiltri()->GetFilterDef(id)->values);
    }
    static std::unique_ptr<CSurfaceData> Copy(const CSurfaceData* s) { return std::unique_ptr<CSurfaceData>(s->Clone()); }
    static bool Same(const CSurfaceData* a, const CSurfaceData* b) {
        if (a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight()) return false;
        // Compares row by row through RowPtr, so bytes between rows do not count. Four bytes per
        // pixel are assumed, which rules out one-byte masks.
        for (int y = 0; y < a->GetHeight(); ++y)
            if (std::memcmp(a->RowPtr(y), b->RowPtr(y), static_cast<size_t>(a->GetWidth()) * 4) != 0) return false;
        return true;
    }
};

// ---- brush tips ------------------------------------------------------------------------

TEST_F(BrushTest, TipSizeFollowsTheFirstTipsProportion) {
    struct Case {
        int w, h, size, tw, th;
    };
    // The longer side takes the size and the other follows the proportion: 100 x 50 at 20 gives 20
    // x 10. Zero and negative sizes end at 1 x 1. For 1000 x 1 at 20000 the width stops at 16384,
    // but the height comes from the size before that limit: 20000 / 1000 = 20.
    const Case cases[] = {{100, 50, 20, 20, 10}, {50, 100, 20, 10, 20}, {100, 50, 0, 1, 1},
                          {50, 100, 0, 1, 1},    {64, 64, 7, 7, 7},     {100, 50, -4, 1, 1},
                          {1000, 1, 20000, 16384, 20}};
    Layer(40, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " size " + std::to_string(c.size));
        Tip(1, 0, c.w, c.h);
        Send(0x60003, {1, c.size, 100, 0, 0, 0, 0, 0, 0});
        const auto& tip = engine.GetCurrentLayer()->surface->GetBrush()->GetTip();
        EXPECT_EQ(tip.width, c.tw);
        EXPECT_EQ(tip.height, c.th);
        ASSERT_TRUE(engine.m_TipA && engine.m_TipB);
        EXPECT_EQ(engine.m_TipA->GetWidth(), c.tw);
        EXPECT_EQ(engine.m_TipB->GetHeight(), c.th);
        // The table keeps the requested size as given, even -4; only the working tip is limited.
        EXPECT_EQ(engine.m_Brushes[1].size, c.size);
        EXPECT_EQ(engine.m_CurrentBrushIndex, 1);
        EXPECT_EQ(engine.m_CurrentBrush, &engine.m_Brushes[1]);
    }
}

// The greys reveal which source tip was chosen. Size 30 is 3 away from 33 and 13 away from 17, so
// it gives 120; sizes beyond either end, 1 and 500, take the narrowest and the widest tip. The
// tolerance of 1 allows for rounding in the resampling.
TEST_F(BrushTest, TheTipNearestInWidthIsResampled) {
    Layer(40, 30);
    // Tips of widths 9, 17, 33 and 65, told apart by their grey.
    const int widths[4] = {9, 17, 33, 65};
    const uint8_t greys[4] = {40, 80, 120, 160};
    for (int t = 0; t < 4; ++t) Tip(2, t, widths[t], widths[t], greys[t]);
    struct Case {
        int size;
        uint8_t grey;
    };
    // 13 lies as near 9 as 17: the first of equal ones.
    for (const Case c : {Case{30, 120}, Case{13, 40}, Case{16, 80}, Case{500, 160}, Case{1, 40}}) {
        Send(0x60003, {2, c.size, 100, 0, 0, 0, 0, 0, 0});
        const auto& tip = engine.GetCurrentLayer()->surface->GetBrush()->GetTip();
        ASSERT_GT(tip.width, 0);
        EXPECT_NEAR(tip.buffer[0], c.grey, 1) << "size " << c.size;
    }
    // Hardness 50 halves the working tip (strength -50).
    Send(0x60003, {2, 30, 50, 0, 0, 0, 0, 0, 0});
    // Size 30 again picks the tip of width 33, whose grey 120 is halved to 60.
    EXPECT_NEAR(engine.GetCurrentLayer()->surface->GetBrush()->GetTip().buffer[0], 60, 1);
}

TEST_F(BrushTest, BrushIndexOutsideTheTableOrWithoutTipsIsSafe) {
    Layer(40, 30);
    Tip(0, 0, 10, 10);
    Send(0x60003, {0, 10, 100, 0, 0, 0, 0, 0, 0});
    const auto& tip = engine.GetCurrentLayer()->surface->GetBrush()->GetTip();
    // Outside the table of 20 brushes the whole command is ignored: the current brush, its stored
    // size and the layer's tip all stay.
    for (int index : {-1, 20, 1000}) {
        Send(0x60003, {index, 33, 40, 0, 0, 0, 0, 0, 0});
        EXPECT_EQ(engine.m_CurrentBrushIndex, 0) << index;
        EXPECT_EQ(tip.width, 10);
    }
    // Inside the table but without tips: the settings are stored and the brush becomes current,
    // yet there is nothing to build a new tip from.
    for (int index : {12, 19}) {
        Send(0x60003, {index, 33, 40, 0, 0, 0, 0, 0, 0});
        EXPECT_EQ(engine.m_Brushes[static_cast<size_t>(index)].size, 33);
        EXPECT_EQ(engine.m_Brushes[static_cast<size_t>(index)].hardness, 40);
        EXPECT_EQ(engine.m_CurrentBrushIndex, index);
        EXPECT_EQ(tip.width, 10);  // the layer keeps its tip
    }
    EXPECT_EQ(engine.m_Brushes[0].size, 10);
    // Answers with the current brush, here 19 from the last accepted call, although the argument
    // is 0.
    EXPECT_EQ(static_cast<s_BrushSetting*>(Send(0x60006, {0})), &engine.m_Brushes[19]);
}

TEST_F(BrushTest, ColourAndAlphaGoToTheTwelveTipBrushes) {
    // Without a document too.
    Colour(0x80123456u);
    uint8_t alpha = 77;
    int unused = 0;
    Layer(4, 4);
    engine.Command(0x60005, "commandSetBrushAlpha", &unused, &alpha);
    for (int i = 0; i < 20; ++i) {
        const s_BrushSetting& b = engine.m_Brushes[static_cast<size_t>(i)];
        uint32_t colour;
        std::memcpy(&colour, b.colour, 4);
        // Brushes 0 to 11 follow both commands; 12 to 19 keep their starting colour 0 and alpha
        // 255.
        EXPECT_EQ(colour, i < 12 ? 0x80123456u : 0u) << i;
        EXPECT_EQ(b.alpha, i < 12 ? 77 : 255) << i;
    }
}

// ---- drawing primitives -------------------------------------------------------------------

TEST_F(BrushTest, PrimitivesLandOnLayerPixelsByTheLayersPosition) {
    struct Case {
        const char* name;
        int code;
        std::vector<int> args;  // document pixels
        bool rubberBand;
        std::vector<s_Point<int>> painted, untouched;  // layer pixels
    };
    // With the layer at (100, 50), document point (110, 50) is layer pixel (10, 0). Layer pixel
    // (100, 50) is listed as untouched because it would be painted if the position were left out.
    // The rectangle's inside and the circle's centre stay white, since both draw outlines.
    const std::vector<Case> cases = {
        {"rubber band", 0x70005, {100, 50, 110, 50}, true, {{0, 0}, {5, 0}, {10, 0}}, {{14, 0}, {5, 4}, {100, 50}}},
        {"line", 0x70004, {100, 50, 110, 50}, false, {{0, 0}, {5, 0}, {10, 0}}, {{13, 0}, {5, 3}, {100, 50}}},
        {"rectangle", 0x70006, {100, 50, 110, 60}, false, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{5, 5}, {13, 0}}},
        {"circle", 0x70008, {100, 50, 10}, false, {{10, 0}, {0, 10}}, {{0, 0}, {4, 3}, {14, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.ClosePrj();
        SetUp();
        Layer(120, 60, {100, 50});
        Colour(kBlack);
        Send(0x60003, {12, 1, 100, 0, 0, 0, 0, 0, 0});  // size 1: a brush without tip
        const auto before = Copy(Pixels());
        Send(0x70001, {1});
        // Argument 1 opens a rubber band; a following 0 turns the same entry into one for a
        // committed shape.
        if (!c.rubberBand) Send(0x70001, {0});
        values = c.args;
        // The circle has three arguments, but four addresses are taken below, so the vector must
        // be longer than the case's list.
        values.resize(9);
        engine.Command(c.code, "draw", &values[0], &values[1], &values[2], &values[3]);
        for (auto p : c.painted) EXPECT_EQ(At(p.x, p.y), kBlack) << p.x << "," << p.y;
        for (auto p : c.untouched) EXPECT_EQ(At(p.x, p.y), kWhite) << p.x << "," << p.y;
        if (c.rubberBand) {
            // Takes the rubber band back, so the layer must match the copy made before drawing.
            Send(0x7000a);
            EXPECT_TRUE(Same(Pixels(), before.get()));
        }
    }
}

TEST_F(BrushTest, ACommittedSegmentIsOneHistoryStep) {
    Layer(60, 40);
    Colour(kBlack);
    Send(0x60003, {12, 1, 100, 0, 0, 0, 0, 0, 0});
    const auto before = Copy(Pixels());
    // Rubber band, then commit into the entry it opened, then the next rubber band.
    Send(0x70001, {1});
    Send(0x70005, {0, 5, 30, 5});
    Send(0x7000a);
    Send(0x70001, {0});
    Send(0x70004, {0, 5, 30, 5});
    const auto committed = Copy(Pixels());
    EXPECT_EQ(At(15, 5), kBlack);
    Send(0x70001, {1});
    Send(0x70005, {30, 5, 30, 30});
    Send(0x7000a);
    EXPECT_TRUE(Same(Pixels(), committed.get()));
    Send(0x40000);  // the last rubber band's entry
    // This second step leaves the committed line's entry, so the original pixels return; one redo
    // then brings the line back without the rubber band.
    Send(0x40000);
    EXPECT_TRUE(Same(Pixels(), before.get()));
    Send(0x40001);
    EXPECT_TRUE(Same(Pixels(), committed.get()));
}

// The lines tools: a click opens the working copy, a move previews the next
// segment into it, the next click paints the segment and opens the copy again.
// Each segment is one step of the layer's ten, so nine of twelve can be undone.
TEST_F(BrushTest, EachLinesSegmentIsOneStepOfTheLayersHistory) {
    Layer(60, 40);
    SquareBrush(1);
    Colour(kBlack);
    constexpr int kSegments = 12;
    // Rows 2, 5, up to 35. The tip is one pixel wide, so no segment touches another, and the
    // uncommitted preview uses row 39, the layer's last.
    const auto row = [](int k) { return 2 + 3 * k; };
    Send(0x70001, {1});
    for (int k = 0; k < kSegments; ++k) {
        Send(0x70005, {5, row(k), 50, row(k)});
        // The preview is taken back before the segment is painted for good, so it leaves no pixels
        // in the committed step.
        Send(0x7000a);
        Send(0x80000);
        Send(0x70003, {5, row(k), 50, row(k)});
        Send(0x70001, {1});
    }
    Send(0x70005, {5, 39, 50, 39});  // a last preview, never committed
    Send(0x7000a);
    const auto painted = [&](int k) { return At(20, row(k)) == kBlack; };
    for (int k = 0; k < kSegments; ++k) ASSERT_TRUE(painted(k)) << k;
    EXPECT_EQ(At(20, 39), kWhite);
    for (int undone = 1; undone <= 9; ++undone) {
        Send(0x40000);
        // The first step back already removes segment 11 and leaves 11 of 12, so the open preview
        // costs no extra undo.
        const int left = kSegments - undone;
        for (int k = 0; k < kSegments; ++k) EXPECT_EQ(painted(k), k < left) << undone << " undone, segment " << k;
    }
    for (int redone = 1; redone <= 9; ++redone) Send(0x40001);
    for (int k = 0; k < kSegments; ++k) EXPECT_TRUE(painted(k)) << k;
}

TEST_F(BrushTest, DrawingWithoutAnOpenDrawingOrAfterTheHistoryMovedDoesNothing) {
    Layer(30, 20);
    Colour(kBlack);
    const auto before = Copy(Pixels());
    Send(0x70004, {0, 0, 20, 0});  // never opened
    Send(0x70003, {0, 0, 20, 0});
    EXPECT_TRUE(Same(Pixels(), before.get()));
    // Open a drawing, then step back: the drawing's work copy is no longer current.
    SquareBrush(3);
    Send(0x70001, {1});
    // A second opening adds another entry, hence the two steps back that follow.
    Send(0x70000);
    Send(0x40000);
    Send(0x40000);
    Filter(0xe, kNegative);  // drops the redo tail with both work copies
    const auto negative = Copy(Pixels());
    Send(0x70004, {0, 0, 20, 0});
    Send(0x70006, {0, 0, 20, 10});
    Send(0x70003, {0, 0, 20, 0});
    Send(0x7000a);
    EXPECT_TRUE(Same(Pixels(), negative.get()));
}

// ---- strokes -------------------------------------------------------------------------------

TEST_F(BrushTest, AStrokeIsOneHistoryStepAndLandsByTheLayersPosition) {
    // Three segments between 0x70000 and 0x70009 make one step. The layer lies at (10, 5), so
    // document (10, 10) is layer (0, 5) and (50, 30) is (40, 25). Layer pixel (10, 15) lies below
    // the first run and left of the vertical one, beyond the 3-pixel tip.
    Layer(60, 40, {10, 5});
    SquareBrush(3);
    Colour(kRed);
    const auto before = Copy(Pixels());
    Send(0x70000);
    Send(0x70003, {10, 10, 30, 10});
    Send(0x70003, {30, 10, 30, 30});
    Send(0x70003, {30, 30, 50, 30});
    Send(0x70009);
    const auto stroke = Copy(Pixels());
    for (auto p : {s_Point<int>{0, 5}, {20, 5}, {20, 25}, {40, 25}}) EXPECT_EQ(At(p.x, p.y), kRed) << p.x << "," << p.y;
    EXPECT_EQ(At(10, 15), kWhite);
    Send(0x40000);
    EXPECT_TRUE(Same(Pixels(), before.get()));
    Send(0x40001);
    EXPECT_TRUE(Same(Pixels(), stroke.get()));
}

TEST_F(BrushTest, AlphaStrokePaintsTheAlphaOfBrushZero) {
    Layer(30, 20);
    SquareBrush(3);
    uint8_t alpha = 0;
    int unused = 0;
    engine.Command(0x60005, "commandSetBrushAlpha", &unused, &alpha);
    Send(0x80000);
    Send(0x70002, {2, 2, 20, 2});
    Send(0x80006);
    // Only the alpha byte changes, the colour stays 255. The tip covers rows 1 to 3, so row 8
    // keeps its full alpha.
    EXPECT_EQ(Pixels()->PixelPtr(10, 2)[3], 0);
    EXPECT_EQ(Pixels()->PixelPtr(10, 2)[0], 255);
    EXPECT_EQ(Pixels()->PixelPtr(10, 8)[3], 255);
}

TEST_F(BrushTest, TheEraserPaintsTheEarlierPixelsBack) {
    s_MireloLayer* layer = Layer(30, 20, {}, Pattern);
    SquareBrush(3);
    Filter(0xe, kNegative);
    Send(0x80000);
    Send(0x80005, {2, 2, 20, 2});
    Send(0x80006);
    EXPECT_EQ(std::memcmp(Pixels()->PixelPtr(10, 2), layer->eraserSource->PixelPtr(10, 2), 4), 0);
    // Away from the stroke the layer still differs from the eraser's source, which proves that the
    // match above comes from the stroke and not from equal pictures.
    EXPECT_NE(std::memcmp(Pixels()->PixelPtr(10, 10), layer->eraserSource->PixelPtr(10, 10), 4), 0);
}

TEST_F(BrushTest, StrokesFarOutsideAreClipped) {
    Layer(30, 20, {-5, 7});
    SquareBrush(5);
    Colour(kBlack);
    const auto before = Copy(Pixels());
    Send(0x70000);
    // Just 47 below the largest int. A segment from -far to far is 4294967200 long, more than 32
    // bits can hold as a signed difference, so clipping has to cope before any pixel is addressed.
    // None of these shapes crosses the layer.
    const int far = 2147483600;
    Send(0x70003, {-far, -far, far, -far});
    Send(0x70003, {far, far, far, -far});
    Send(0x70009);
    Send(0x70001, {0});
    Send(0x70004, {-far, far, far, far});
    Send(0x70008, {far, far, far});
    EXPECT_TRUE(Same(Pixels(), before.get()));
}

// ---- clone -------------------------------------------------------------------------------

TEST_F(BrushTest, CloneOffsetIsKeptInTheSourcesPixelsAndTheCloneLinePaintsFromIt) {
    s_MireloLayer* source = Layer(200, 60, {100, 100}, Pattern);
    // Marks the current layer as clone source, so it has to come before the target layer is made.
    Send(0x60002, {0});
    EXPECT_EQ(engine.m_Project.cloneSource, source);
    EXPECT_EQ(source->cloneSourceMark, 1);
    s_MireloLayer* target = Layer(80, 60, {20, 10});
    int shown = 1, x = 7, y = 8;
    s_Point<int> point{300, 200};
    engine.Command(0x60001, "commandViewBrushClone", &shown, &point, &x, &y);
    // The chosen point relative to the source layer's corner: (300 - 100, 200 - 100) = (200, 100).
    const s_Point<int> offset = engine.m_CloneOffset;
    EXPECT_EQ(offset.x, 200);
    EXPECT_EQ(offset.y, 100);
    EXPECT_EQ(engine.m_BrushCloneView, 1);
    EXPECT_EQ(engine.m_BrushPoint.x, 7);

    SquareBrush(3);
    Send(0x80000);
    Send(0x90002, {30, 20, 60, 20, offset.x, offset.y});  // the segment in document pixels
    Send(0x80006);
    // Target pixel (x, y) takes the source pixel (x + 200 + 20 - 100, y + 100 + 10 - 100).
    for (int tx : {10, 25, 40}) {
        const int ty = 10;
        // For tx 10 the source pixel is (130, 20). The pattern's unique pixels make a shifted
        // offset fail here.
        EXPECT_EQ(At(tx, ty, target), At(tx + 120, ty + 10, source)) << tx;
    }
    EXPECT_EQ(At(10, 30, target), kWhite);
}

// With 1 an already chosen source is kept and the current layer is taken only if there is none;
// with 0 the current layer replaces it and the former one loses its mark.
TEST_F(BrushTest, KeepFlagLeavesAChosenCloneSource) {
    s_MireloLayer* first = Layer(10, 10);
    Send(0x60002, {1});  // none chosen yet: the current layer becomes it
    EXPECT_EQ(engine.m_Project.cloneSource, first);
    s_MireloLayer* second = Layer(10, 10);
    Send(0x60002, {1});
    EXPECT_EQ(engine.m_Project.cloneSource, first);
    Send(0x60002, {0});
    EXPECT_EQ(engine.m_Project.cloneSource, second);
    EXPECT_EQ(first->cloneSourceMark, 0);
    EXPECT_EQ(second->cloneSourceMark, 1);
}

TEST_F(BrushTest, BrushCursorFlags) {
    Layer(10, 10);
    engine.m_BrushCloneView = 1;
    Send(0x60000, {1, 5, 0, 40, 50});
    EXPECT_EQ(engine.m_BrushShown, 1);
    // The argument 5 is stored as 1: any nonzero value would be hard to tell apart otherwise, so
    // the flag is normalised.
    EXPECT_EQ(engine.m_BrushRed, 1);
    EXPECT_EQ(engine.m_BrushGreen, 0);
    // Showing the ordinary brush cursor switches the clone view off.
    EXPECT_EQ(engine.m_BrushCloneView, 0);
    EXPECT_EQ(engine.m_BrushPoint.x, 40);
    EXPECT_EQ(engine.m_BrushPoint.y, 50);
}

// ---- halftone layers ------------------------------------------------------------------------

TEST_F(BrushTest, OnAHalftoneLayerTheStrokePaintsTheMask) {
    Layer(40, 30);  // the picture below
    s_MireloLayer* screen = Layer(40, 30);
    screen->kind = kLayerRetino;
    screen->halftone = std::make_unique<s_MireloRetino>();
    // One byte per pixel, unlike the layer's four; its values are read with PixelPtr8.
    screen->halftone->alphaMask = std::make_unique<CSurface>(1);
    {
        CSurfaceData mask(40, 30, 1);
        for (int y = 0; y < 30; ++y) std::memset(mask.RowPtr(y), 0, 40);
        CSurfaceData* slot = &mask;
        screen->halftone->alphaMask->AssignData(&slot);
    }
    SquareBrush(3);
    // On a halftone layer the brush command builds the tip on the mask's surface, which is where
    // the stroke then paints.
    EXPECT_EQ(screen->halftone->alphaMask->GetBrush()->GetTip().width, 3);
    Colour(kWhite);
    const auto before = Copy(Pixels());
    Send(0x70000);
    Send(0x70003, {2, 2, 30, 2});
    Send(0x70009);
    const CSurfaceData* mask = screen->halftone->alphaMask->GetData();
    EXPECT_EQ(*mask->PixelPtr8(15, 2), 255);
    EXPECT_EQ(*mask->PixelPtr8(15, 10), 0);
    // The step is recorded in the mask's own history, while the layer's pixels stay as they were.
    EXPECT_EQ(screen->halftone->alphaMask->GetHistory()->Count(), 2);
    EXPECT_TRUE(Same(Pixels(), before.get()));
}

// ---- filter brush ---------------------------------------------------------------------------

TEST_F(BrushTest, FilterBrushPaintsOnlyFromAFittingFinishedCopy) {
    struct Case {
        const char* name;
        // Runs after the filter has made its copy and before the stroke, to change one property at
        // a time. Only a copy with the layer's width, height and depth, and without the aborted
        // mark, may be painted from.
        std::function<void(s_MireloLayer&)> spoil;
        bool paints;
    };
    const std::vector<Case> cases = {
        {"finished copy", [](s_MireloLayer&) {}, true},
        {"cancelled copy", [](s_MireloLayer& l) { l.filterBrush->aborted = 1; }, false},
        {"other size", [](s_MireloLayer& l) { l.filterBrush = std::make_unique<CSurfaceData>(31, 20, 4); }, false},
        {"other depth", [](s_MireloLayer& l) { l.filterBrush = std::make_unique<CSurfaceData>(30, 20, 1); }, false},
        {"no copy", [](s_MireloLayer& l) { l.filterBrush.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.ClosePrj();
        SetUp();
        s_MireloLayer* layer = Layer(30, 20, {}, Pattern);
        SquareBrush(3);
        ASSERT_EQ(Filter(0xf, kNegative), 1);
        c.spoil(*layer);
        const auto before = Copy(Pixels());
        Send(0x80000);
        Send(0x80003, {2, 2, 20, 2});
        Send(0x80006);
        if (c.paints) {
            // The pattern's first byte at x = 10 is 70, so the stroke leaves 185, while row 10
            // outside it keeps 70.
            EXPECT_EQ(Pixels()->PixelPtr(10, 2)[0], 255 - before->PixelPtr(10, 2)[0]);
            EXPECT_EQ(Pixels()->PixelPtr(10, 10)[0], before->PixelPtr(10, 10)[0]);
        } else {
            EXPECT_TRUE(Same(Pixels(), before.get()));
        }
    }
}

TEST_F(BrushTest, FilterBrushCancelledWithEscPaintsNothing) {
    platform::fakes::FakeProgressView view;
    platform::fakes::ScriptedPump pump;
    // The guards are declared after the fakes, so they are destroyed before the objects they point
    // to.
    platform::fakes::ScopedProgressView viewGuard(&view);
    platform::fakes::ScopedPump pumpGuard(&pump);
    Layer(30, 20, {}, Pattern);  // its registry binds the bar when it is made
    SquareBrush(3);
    // Queued before the filter starts, so the key is already waiting when the filter reads its
    // messages.
    pump.Post(platform::fakes::ScriptedPump::Kind::KeyDown, platform::fakes::ScriptedPump::kEscape);
    ASSERT_EQ(Filter(0xf, kNegative), 39);
    const auto before = Copy(Pixels());
    Send(0x80000);
    Send(0x80003, {2, 2, 20, 2});
    Send(0x80006);
    EXPECT_TRUE(Same(Pixels(), before.get()));
}

TEST_F(BrushTest, AppliedFiltersNeverTakeAStaleFilterBrushCopy) {
    // Preview grey with the filter brush, apply the negative, apply grey: the
    // grey is that of the negative, as without the filter brush.
    s_MireloLayer* plain = Layer(30, 20, {}, Pattern);
    Filter(0xe, kNegative);
    Filter(0xe, kGrey);
    // The reference result, made without the filter brush: the grey of the negative, not of the
    // first picture.
    const auto expected = Copy(Pixels(plain));

    Layer(30, 20, {}, Pattern);
    ASSERT_EQ(Filter(0xf, kGrey), 1);
    Filter(0xe, kNegative);
    Filter(0xe, kGrey);
    EXPECT_TRUE(Same(Pixels(), expected.get()));
    Send(0x40000);  // the negative is still there, one step back
    // The pattern's first byte at x = 3 is 21, so one step back shows 234. A grey computed from
    // the first picture would have skipped this step.
    EXPECT_EQ(Pixels()->PixelPtr(3, 2)[0], 255 - 21);
}

TEST_F(BrushTest, AnyChangeOfTheLayersPixelsDropsTheFilterCache) {
    struct Case {
        const char* name;
        // The first function prepares the history before the cache is filled, the second makes the
        // change that must drop it.
        std::function<void(BrushTest&)> before, change;
    };
    const std::string file = (home / "same.png").string();
    const std::vector<Case> cases = {
        {"apply", nullptr, [](BrushTest& t) { t.Filter(0xe, kNegative); }},
        {"undo", [](BrushTest& t) { t.Filter(0xe, kNegative); }, [](BrushTest& t) { t.Send(0x40000); }},
        {"redo", [](BrushTest& t) { t.Filter(0xe, kNegative); t.Send(0x40000); }, [](BrushTest& t) { t.Send(0x40001); }},
        {"stroke", nullptr, [](BrushTest& t) { t.Send(0x70000); t.Send(0x70003, {1, 1, 9, 1}); t.Send(0x70009); }},
        {"stroke in place", nullptr, [](BrushTest& t) { t.Send(0x80001); t.Send(0x70003, {1, 1, 9, 1}); }},
        {"line in place", nullptr, [](BrushTest& t) { t.Send(0x70001, {0}); t.Send(0x70004, {1, 1, 9, 1}); }},
        {"filter brush stroke", nullptr,
         [](BrushTest& t) { t.Send(0x80000); t.Send(0x80003, {1, 1, 9, 1}); t.Send(0x80006); }},
        {"load", nullptr,
         [file](BrushTest& t) { ASSERT_EQ(t.engine.GetCurrentLayer()->surface->LoadFile(file.c_str()), 1); }},
    };
    {
        CSurfaceData same(30, 20, 4);
        // The file holds the same pattern as the layer, so the load case shows that the cache is
        // dropped by the act of loading, not by a comparison of pixels.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) Pattern(x, y, same.PixelPtr(x, y));
        CFileFormat formats;
        CSurfaceData* slot = &same;
        ASSERT_EQ(formats.Save(&slot, file), 1);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.ClosePrj();
        SetUp();
        Layer(30, 20, {}, Pattern);
        SquareBrush(3);
        Colour(kBlack);
        // A case without preparation holds an empty function, and calling that would throw.
        if (c.before) c.before(*this);
        ASSERT_EQ(Filter(0xf, kGrey), 1);
        ASSERT_TRUE(CacheHolds(kGrey));
        Bitmap32 target;
        s_Rect6 area{0, 0, 30, 20, 30, 20};
        engine.Command(0xd, "commandViewPrj", &target, &area, &area, &area);  // a view changes nothing
        ASSERT_TRUE(CacheHolds(kGrey));
        c.change(*this);
        EXPECT_FALSE(CacheHolds(kGrey));
        // The next filter brush computes the copy from the pixels as they are now.
        ASSERT_EQ(Filter(0xf, kGrey), 1);
        EXPECT_TRUE(CacheHolds(kGrey));
    }
}

}  // namespace
