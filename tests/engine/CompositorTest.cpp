/*
 * Checks the layer compositor byte by byte: blend modes, opacity, placement, scaling, free
 * transform, paper, the brush overlay and rendering with several worker threads. A test builds
 * small surfaces whose values give away where a pixel came from, hands copies to an engine with
 * AddLayer and renders into a destination slot. Layers blend over what the destination already
 * holds, so tests that pass a filled one choose its colours and alpha with care, while an empty
 * slot receives a new surface from the render. Expected values use integer arithmetic, in which
 * divisions truncate.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/BlendKernels.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/surface/BlendCases.h"

namespace {

using testsupport::TempProgramFolder;
using Surface = std::unique_ptr<CSurfaceData>;

// The parameters follow the byte order in memory, B, G, R, A, while Fill takes red first, so blue
// and red trade places in the call.
Surface Solid(int w, int h, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    s->Fill(r, g, b, a);
    return s;
}

// Pixel (x, y): B = x, G = y, R = 9, A = 255.
Surface Coded(int w, int h) {
    // The casts keep the low byte, so a coordinate is unique up to 255. The largest surface made
    // here is 40 x 20, well inside that.
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s->PixelPtr(x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 9;
            p[3] = 255;
        }
    return s;
}

// Appends a layer holding a copy of the pixels, as the layer commands will.
s_MireloLayer* AddLayer(CMireloZUV& engine, const CSurfaceData& pixels, uint8_t mode = 0, int opacity = 100,
                        s_Point<int> at = {}) {
    auto* layer = new s_MireloLayer;
    layer->surface = std::make_unique<CSurface>(4);
    // AssignData gets the address of the pointer and may change it, so the delete frees whatever
    // the pointer holds afterwards and does nothing on null.
    CSurfaceData* data = pixels.Clone();
    layer->surface->AssignData(&data);
    delete data;
    layer->position = at;
    layer->opacity = opacity;
    // The mode goes in through the engine and not straight into blendMode, because a layer also
    // carries a blendKernel that has to agree with it.
    engine.SetLayerCompositeEngine(layer, mode);
    engine.m_Layers->Append(layer);
    // The newest layer becomes the current one, which is how later steps reach it through
    // m_CurrentLayer or a command that works on the current layer.
    engine.m_CurrentLayer = layer;
    return layer;
}

// Right and bottom lie one past the last pixel and the size is stored beside them: Area(10, 4, 30,
// 16) gives {10, 4, 40, 20, 30, 16}.
s_Rect6 Area(int left, int top, int w, int h) { return {left, top, left + w, top + h, w, h}; }

// Renders the whole w x h document 1:1 over the given destination contents.
void Render(CMireloZUV& engine, Surface& dst, int clear = 0) {
    // The size is read from dst, so it must already hold a surface; tests that start from an empty
    // slot call RenderProject themselves. Using that size for both output and source keeps the
    // scale at 1.
    engine.RenderProject(0, dst, dst->GetWidth(), dst->GetHeight(), Area(0, 0, dst->GetWidth(), dst->GetHeight()),
                         nullptr, 0, clear);
}

bool Same(const CSurfaceData& a, const CSurfaceData& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    // Rows are compared one at a time through RowPtr, so nothing depends on how they are laid out
    // in memory. Four bytes per pixel are assumed, and alpha counts as much as colour.
    for (int y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.RowPtr(y), b.RowPtr(y), 4 * static_cast<size_t>(a.GetWidth())) != 0) return false;
    return true;
}

class CompositorTest : public ::testing::Test {
protected:
    // The folder is declared first, so it exists before the engine is built and is removed after
    // the engine is destroyed.
    TempProgramFolder home;
    CMireloZUV engine{nullptr};
};

}  // namespace

TEST_F(CompositorTest, WhiteBackgroundAndPaper) {
    auto white = Solid(30, 20, 255, 255, 255, 255);
    AddLayer(engine, *white);
    Surface dst;
    engine.RenderProject(0, dst, 30, 20, Area(0, 0, 30, 20), nullptr, 0, 1);
    ASSERT_TRUE(dst);
    EXPECT_TRUE(Same(*dst, *white));

    // Paper at opacity 100: every channel becomes (p x 255) >> 8.
    auto paper = std::make_unique<CSurfaceData>(7, 5, 4);
    // The values stay within a byte without wrapping: blue peaks at 30 x 6 + 4 = 184. A width of 7
    // does not divide 30, so the last tile in a row is cut after two columns.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            uint8_t* p = paper->PixelPtr(x, y);
            p[0] = static_cast<uint8_t>(30 * x + y);
            p[1] = static_cast<uint8_t>(200 - 10 * y);
            p[2] = static_cast<uint8_t>(255 - x);
            p[3] = 255;
        }
    // The project gets a clone because the expected values below are still read from paper.
    engine.m_Project.paper.reset(paper->Clone());
    engine.m_Project.paperScale = 1.0;
    engine.RenderProject(0, dst, 30, 20, Area(0, 0, 30, 20), nullptr, 0, 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(dst->PixelPtr(x, y)[c], (paper->PixelPtr(x % 7, y % 5)[c] * 255) >> 8) << x << "," << y;
    EXPECT_EQ(dst->PixelPtr(3, 3)[3], 255);  // alpha untouched
}

TEST_F(CompositorTest, PaperAtHalfScaleRepeatsEveryTwoHundredPixels) {
    // AddLayer clones the pixels, so the temporary surface may go away at the end of this
    // statement.
    AddLayer(engine, *Solid(450, 3, 255, 255, 255, 255));
    auto paper = std::make_unique<CSurfaceData>(100, 100, 4);
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y) paper->PixelPtr(x, y)[0] = static_cast<uint8_t>(x * 2 + 50);
    engine.m_Project.paper = std::move(paper);
    engine.m_Project.paperScale = 0.5;
    engine.m_Project.paperOpacity = 100;
    Surface dst;
    engine.RenderProject(0, dst, 450, 3, Area(0, 0, 450, 3), nullptr, 0, 1);
    // At scale 0.5 the 100 paper columns spread over 200 pixels. The width of 450 leaves room to
    // compare 250 columns with those 200 further on, the last pair being 249 and 449.
    for (int x = 0; x < 250; ++x) ASSERT_EQ(dst->PixelPtr(x, 1)[0], dst->PixelPtr(x + 200, 1)[0]) << x;
    EXPECT_EQ(dst->PixelPtr(2, 1)[0], ((1 * 2 + 50) * 255) >> 8);  // paper column trunc(2 x 0.5)
    // Pixel 100 falls on paper column 50, value 150, against 50 in column 0. This rules out a
    // repeat after 100 pixels, which the loop above would also accept.
    EXPECT_NE(dst->PixelPtr(0, 1)[0], dst->PixelPtr(100, 1)[0]);
}

TEST_F(CompositorTest, EveryModeMatchesItsTarget) {
    using namespace blendcases;
    for (const Case& c : kCases) {
        for (size_t i = 0; i < kPairs.size(); ++i) {
            // A new engine for each pair keeps the earlier layers out of the result.
            CMireloZUV e(nullptr);
            AddLayer(e, *Solid(3, 3, kPairs[i].s, kPairs[i].s, kPairs[i].s, 255), static_cast<uint8_t>(c.mode));
            // The starting alpha of 77 differs from the layer's 255, so a mode that writes alpha
            // can be told from one that leaves it.
            Surface dst = Solid(3, 3, kPairs[i].d, kPairs[i].d, kPairs[i].d, 77);
            Render(e, dst);
            const uint8_t* p = dst->PixelPtr(1, 1);
            EXPECT_EQ(p[0], c.target[i]) << "mode " << c.mode << " pair " << i;
            EXPECT_EQ(p[1], c.target[i]) << "mode " << c.mode << " pair " << i;
            EXPECT_EQ(p[3], c.mode == 0 ? 255 : 77) << "only Normal blends alpha; mode " << c.mode;
        }
        CMireloZUV e(nullptr);
        // At opacity 50 the result has to land between the destination and the mode's full target,
        // which checks the weighting apart from the mode's own formula.
        AddLayer(e, *Solid(3, 3, 200, 200, 200, 255), static_cast<uint8_t>(c.mode), 50);
        Surface dst = Solid(3, 3, 100, 100, 100, 255);
        Render(e, dst);
        EXPECT_EQ(dst->PixelPtr(2, 0)[2], c.halfWeight) << "mode " << c.mode;
    }
}

TEST_F(CompositorTest, ExtremesOfTheTargets) {
    // Rows give mode, source, destination and expected value at the ends of the range, where a
    // formula may divide by zero or leave 0 to 255. Mode 13 is colour burn: source 0 over 255 must
    // give 0, and source 255 gives 255 even over 10. Mode 30 lies past the table and draws as
    // Normal, so source 33 replaces 200.
    struct Extreme {
        uint8_t mode, s, d;
        int target;
    } table[] = {{13, 90, 0, 0}, {13, 0, 255, 0}, {13, 255, 255, 255}, {13, 255, 10, 255},
                 {22, 255, 255, 255}, {22, 0, 0, 0}, {22, 128, 0, 64}, {21, 128, 128, 0},
                 {12, 7, 255, 255}, {18, 30, 0, 0}, {19, 0, 40, 0}, {30, 33, 200, 33}};
    for (const Extreme& x : table) {
        CMireloZUV e(nullptr);
        AddLayer(e, *Solid(2, 2, x.s, x.s, x.s, 255), x.mode);
        Surface dst = Solid(2, 2, x.d, x.d, x.d, 255);
        Render(e, dst);
        // The casts to int make the message print numbers; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(dst->PixelPtr(0, 0)[0], x.target) << int(x.mode) << " " << int(x.s) << " " << int(x.d);
    }
    // Not at opacity 50 over black with a black source: (255 x 127) / 255 = 127.
    AddLayer(engine, *Solid(2, 2, 0, 0, 0, 255), 26, 50);
    Surface dst = Solid(2, 2, 0, 0, 0, 255);
    Render(engine, dst);
    EXPECT_EQ(dst->PixelPtr(1, 1)[1], 127);
}

TEST_F(CompositorTest, ZeroWeightLeavesTheDestinationInEveryMode) {
    auto coded = Coded(5, 4);
    // The modes 0 to 27 are the ids that have a kernel of their own in BlendTable.
    for (int mode = 0; mode < 28; ++mode) {
        CMireloZUV e(nullptr);
        // The three layers reach weight zero in different ways: opacity 0, pixel alpha 0 at full
        // opacity, and a negative opacity. If one of them let its colour through, the comparison
        // with coded would fail.
        AddLayer(e, *Solid(5, 4, 10, 250, 130, 255), static_cast<uint8_t>(mode), 0);
        AddLayer(e, *Solid(5, 4, 10, 250, 130, 0), static_cast<uint8_t>(mode), 100);
        AddLayer(e, *Solid(5, 4, 10, 250, 130, 255), static_cast<uint8_t>(mode), -30);  // held to 0
        Surface dst(coded->Clone());
        Render(e, dst);
        EXPECT_TRUE(Same(*dst, *coded)) << "mode " << mode;
    }
    // Normal at opacity 100 copies an opaque pixel exactly, alpha included; above 100 is 100.
    auto src = Coded(5, 4);
    AddLayer(engine, *src, 0, 180);
    // Alpha 40 in the destination differs from the 255 of the source, so the comparison also shows
    // that alpha was copied.
    Surface dst = Solid(5, 4, 1, 2, 3, 40);
    Render(engine, dst);
    EXPECT_TRUE(Same(*dst, *src));
}

TEST_F(CompositorTest, LayerPlacementAtOneToOne) {
    auto src = Coded(12, 6);
    AddLayer(engine, *src);
    Surface dst = Solid(12, 6, 0, 0, 0, 0);
    Render(engine, dst);
    for (int k : {0, 1, 6, 11}) EXPECT_EQ(dst->PixelPtr(k, 3)[0], k) << k;
    EXPECT_EQ(dst->PixelPtr(11, 5)[1], 5);

    // A layer partly left of and above the rectangle is drawn from the right offset.
    engine.m_CurrentLayer->position = {-3, -2};
    dst = Solid(12, 6, 0, 0, 0, 0);
    Render(engine, dst);
    EXPECT_EQ(dst->PixelPtr(0, 0)[0], 3);
    EXPECT_EQ(dst->PixelPtr(0, 0)[1], 2);
    EXPECT_EQ(dst->PixelPtr(8, 3)[0], 11);
    EXPECT_EQ(dst->PixelPtr(9, 3)[3], 0);  // past the layer's right edge

    // Entirely outside, hidden or deleted in history: skipped.
    const s_Point<int> outside[] = {{12, 0}, {-12, 0}, {0, 6}, {0, -6}};
    for (s_Point<int> at : outside) {
        engine.m_CurrentLayer->position = at;
        Surface d = Solid(12, 6, 5, 5, 5, 5);
        Render(engine, d);
        EXPECT_TRUE(Same(*d, *Solid(12, 6, 5, 5, 5, 5))) << at.x << "," << at.y;
    }
    engine.m_CurrentLayer->position = {};
    for (int hidden : {0, 1}) {
        // The two passes separate the reasons for skipping: the first has a visible layer marked
        // as deleted, the second a hidden layer that is not deleted.
        engine.m_CurrentLayer->visible = hidden ? 0 : 1;
        engine.m_CurrentLayer->deletedInHistory = hidden ? 0 : 1;
        Surface d = Solid(12, 6, 5, 5, 5, 5);
        Render(engine, d);
        EXPECT_TRUE(Same(*d, *Solid(12, 6, 5, 5, 5, 5)));
    }
}

TEST_F(CompositorTest, ScaledSourceRectangle) {
    // A 40 x 20 document shown at half size from (10, 4): destination (x, y) samples (10 + 2x, 4 + 2y).
    AddLayer(engine, *Coded(40, 20));
    Surface dst;
    // The scale follows from the sizes: 30 / 15 and 16 / 8 both give 2. The last pixel, (14, 7),
    // samples (38, 18), still inside the layer.
    engine.RenderProject(0, dst, 15, 8, Area(10, 4, 30, 16), nullptr, 0, 1);
    for (int x : {0, 7, 14})
        for (int y : {0, 7}) {
            EXPECT_EQ(dst->PixelPtr(x, y)[0], 10 + 2 * x) << x << "," << y;
            EXPECT_EQ(dst->PixelPtr(x, y)[1], 4 + 2 * y) << x << "," << y;
        }
    // An empty source rectangle renders nothing and leaves the slot alone.
    Surface none;
    engine.RenderProject(0, none, 15, 8, Area(0, 0, 0, 8));
    EXPECT_FALSE(none);
}

TEST_F(CompositorTest, FreeTransformedLayers) {
    s_MireloLayer* layer = AddLayer(engine, *Solid(10, 10, 200, 200, 200, 255));
    layer->kind = kLayerTransformOn;
    // The corners are pixel positions that are themselves drawn: 2 to 11 makes ten columns, the
    // layer's own width, so column 11 is filled and column 12 stays empty.
    layer->corners = {{{2, 2}, {11, 2}, {11, 11}, {2, 11}}};
    layer->uv = {0, 0, 1, 0, 1, 1, 0, 1};
    layer->position = {2, 2};
    layer->scaleX = layer->scaleY = 1.0;
    // The view draws through the four-corner transform onto the frame.
    Surface view = Solid(16, 16, 0, 0, 0, 0);
    engine.RenderProject(0, view, 16, 16, Area(0, 0, 16, 16));
    EXPECT_EQ(view->PixelPtr(1, 5)[0], 0);
    EXPECT_EQ(view->PixelPtr(2, 5)[0], 200);
    EXPECT_EQ(view->PixelPtr(11, 11)[0], 200);
    EXPECT_EQ(view->PixelPtr(12, 5)[0], 0);

    // A final render resamples to the scaled size at the position, with alpha 10 at the edges.
    layer->scaleX = layer->scaleY = 0.5;
    Surface out = Solid(16, 16, 0, 0, 0, 0);
    engine.RenderProject(1, out, 16, 16, Area(0, 0, 16, 16));
    EXPECT_EQ(out->PixelPtr(4, 4)[0], 200);
    EXPECT_EQ(out->PixelPtr(4, 4)[3], 255);
    EXPECT_EQ(out->PixelPtr(2, 4)[0], 200 * 10 / 255);  // edge pixel at alpha 10
    // 100 / 255 truncates to 0, so the edge leaves no alpha although its colour comes out as 2000
    // / 255 = 7.
    EXPECT_EQ(out->PixelPtr(2, 4)[3], 10 * 10 / 255);
    EXPECT_EQ(out->PixelPtr(6, 6)[0], 200 * 10 / 255);
    EXPECT_EQ(out->PixelPtr(7, 4)[0], 0);  // 5 x 5 from (2, 2)
    // A frame scaled below one pixel draws nothing.
    layer->scaleX = 0.01;
    Surface tiny = Solid(16, 16, 0, 0, 0, 0);
    engine.RenderProject(1, tiny, 16, 16, Area(0, 0, 16, 16));
    EXPECT_TRUE(Same(*tiny, *Solid(16, 16, 0, 0, 0, 0)));
}

TEST_F(CompositorTest, BrushCursorTintAndClonePreview) {
    AddLayer(engine, *Solid(20, 20, 100, 100, 100, 255));
    auto tip = Solid(4, 4, 255, 255, 255, 255);
    tip->PixelPtr(1, 1)[2] = 0;  // one dark tip pixel tints fully
    const uint8_t red[4] = {0, 0, 255, 255};
    CMireloZUV::BrushOverlay overlay;
    // The overlay is given pointers to surfaces and bytes that the test owns, so these have to
    // outlive the renders that use it.
    overlay.tip = tip.get();
    overlay.tint = red;
    overlay.tipRect = Area(0, 0, 4, 4);
    overlay.tipPoint = {5, 6};
    Surface dst;
    engine.RenderProject(0, dst, 20, 20, Area(0, 0, 20, 20), &overlay, 0, 1);
    // The tip's corner sits at (5, 6), so its dark pixel (1, 1) lands on (6, 7).
    EXPECT_EQ(dst->PixelPtr(6, 7)[2], 255);
    EXPECT_EQ(dst->PixelPtr(6, 7)[0], 0);
    EXPECT_EQ(dst->PixelPtr(5, 6)[2], 100);  // white tip pixel: no tint

    // Clone preview: the clone source shows at up to half strength where the tip is bright.
    auto clone = Solid(20, 20, 0, 0, 0, 255);
    overlay.cloneSource = clone.get();
    overlay.cloneOffset = {-5, -6};  // starts at the clone's corner
    // The opaque layer covers the tint from the render before. Pixel (6, 7), which the tint had
    // brought to 0 in blue, must be 100 again, so the clone preview takes the place of the tint.
    engine.RenderProject(0, dst, 20, 20, Area(0, 0, 20, 20), &overlay, 0, 1);
    // Half strength is 127 of 255: black over 100 takes away 12700 / 255 = 49 and leaves 51.
    EXPECT_EQ(dst->PixelPtr(5, 6)[0], 100 - (100 * 127) / 255);
    EXPECT_EQ(dst->PixelPtr(6, 7)[0], 100);  // dark tip pixel: no clone
    // A tip reaching past every edge is clipped.
    overlay.tipPoint = {-2, 18};
    overlay.cloneOffset = {0, 0};
    engine.RenderProject(0, dst, 20, 20, Area(0, 0, 20, 20), &overlay, 0, 1);
    EXPECT_EQ(dst->PixelPtr(0, 19)[0], 100 - (100 * 127) / 255);  // tip (2, 1) over clone (0, 19)
    // The offset is added to the destination position: (0, 19) + (21, 5) = (21, 24).
    overlay.cloneOffset = {21, 5};
    engine.RenderProject(0, dst, 20, 20, Area(0, 0, 20, 20), &overlay, 0, 1);
    EXPECT_EQ(dst->PixelPtr(0, 19)[0], 100);  // clone (21, 24) lies outside the clone
}

TEST_F(CompositorTest, CompositeEngineOfTheLayer) {
    s_MireloLayer* layer = AddLayer(engine, *Solid(4, 4, 1, 1, 1, 255));
    // 27 is the last id with a table entry and 28 the first without one. An unknown id is still
    // stored in blendMode as given, while its kernel falls back to Normal.
    const uint8_t modes[] = {0, 2, 27, 28, 30, 200};
    for (uint8_t mode : modes) {
        engine.Command(0x100d, "commandSetLayerCompositeEngine", const_cast<uint8_t*>(&mode));
        EXPECT_EQ(layer->blendMode, mode);
        EXPECT_EQ(layer->blendKernel, mode < 28 ? BlendTable[1 + mode].kernel : &BlendNormal) << int(mode);
    }
    // Entry 0 stands before the entry of mode 0, hence the 1 + mode in the lookups; both hold the
    // Normal kernel.
    EXPECT_EQ(BlendTable[0].kernel, &BlendNormal);
    EXPECT_EQ(BlendTable[1 + 13].kernel, &BlendColorBurn);
    // Re-taking the kernels after a load follows each layer's stored id.
    layer->blendMode = 9;
    layer->blendKernel = nullptr;
    engine.ReapplyCompositeEngines();
    EXPECT_EQ(layer->blendKernel, &BlendOverlay);
}

// The layer pass and the paper run in bands of rows: ten layers of every offset,
// mode and opacity, scaled and not, give the one-thread bytes at four threads.
TEST_F(CompositorTest, FourThreadsGiveTheOneThreadBytes) {
    for (int i = 0; i < 10; ++i) {
        auto pixels = std::make_unique<CSurfaceData>(301 + 7 * i, 233 - 5 * i, 4);
        for (int y = 0; y < pixels->GetHeight(); ++y)
            for (int x = 0; x < pixels->GetWidth(); ++x) {
                uint8_t* p = pixels->PixelPtr(x, y);
                p[0] = static_cast<uint8_t>(x * (i + 3) + y);
                p[1] = static_cast<uint8_t>(y * (i + 1) - x);
                p[2] = static_cast<uint8_t>((x ^ y) + 17 * i);
                p[3] = static_cast<uint8_t>((x + 2 * y) * (i + 1));
            }
        // The modes run 0, 3, 6 up to 27, opacity goes from 40 to 94, and positions from (-20, 15)
        // to (61, -21), so some layers begin outside the document and are clipped.
        AddLayer(engine, *pixels, static_cast<uint8_t>(i * 3 % 28), 40 + 6 * i, {i * 9 - 20, 15 - i * 4});
    }
    auto paper = std::make_unique<CSurfaceData>(61, 47, 4);
    for (int y = 0; y < 47; ++y)
        for (int x = 0; x < 61; ++x) std::memset(paper->PixelPtr(x, y), static_cast<uint8_t>(x * 3 + y), 4);
    engine.m_Project.paper = std::move(paper);
    engine.m_Project.paperScale = 1.0;
    struct Case {
        int width, height;
        s_Rect6 source;
    };
    // The first case is 1:1. The second starts 11 pixels left of the document and scales the axes
    // differently, 345 / 297 across and 230 / 263 down. Neither height divides by 4, so four bands
    // of rows cannot be equal.
    for (const Case& c : {Case{331, 241, Area(0, 0, 331, 241)}, Case{297, 263, Area(-11, 7, 345, 230)}}) {
        Surface one, four;
        {
            // The thread count holds while this object lives, so each render has its own block and
            // the first setting ends before the second begins.
            platform::fakes::ScopedWorkerThreads workers(1);
            engine.RenderProject(0, one, c.width, c.height, c.source, nullptr, 0, 1);
        }
        {
            platform::fakes::ScopedWorkerThreads workers(4);
            engine.RenderProject(0, four, c.width, c.height, c.source, nullptr, 0, 1);
        }
        ASSERT_TRUE(one && four);
        EXPECT_TRUE(Same(*one, *four)) << c.width;
    }
}
