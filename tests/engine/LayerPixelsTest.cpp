/*
 * Checks the commands that rewrite a layer's pixels: rasterising, cutting, flipping, resizing,
 * rotating and renewing the eraser source. A test makes a solid layer, sends numbered commands
 * with pointers to their arguments, and reads back size, position and pixels. The transform frame
 * has to be enabled before its angle or uv can matter to a raster. Pixels are four bytes with blue
 * at index 0, red at 2 and alpha at 3.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "engine/MireloZUV.h"
#include "engine/TransformFrame.h"
#include "layers/text/TextRecord.h"
#include "tests/engine/LayerCommandsFixture.h"

namespace {

class LayerPixelsTest : public LayerCommandsFixture {
protected:
    void Raster() { Send(0x1300, "commandLayerRaster"); }
    void Enable() { Send(0x1508, "commandLayerEnableTransform"); }
    // Passes the addresses of its own parameters, which stay valid until Send returns.
    void Rotate(uint8_t kind, float angle) { Send(0x1506, "commandRotate", &kind, &angle); }
    int Width(s_MireloLayer* l) { return l->GetWidth(); }
    int Height(s_MireloLayer* l) { return l->GetHeight(); }
};

}  // namespace

TEST_F(LayerPixelsTest, RasterOfAnUnrotatedFrameSoftensTheEdgesInPlace) {
    s_MireloLayer* l = Solid(600, 400, 10, 20);
    Enable();
    Raster();
    EXPECT_EQ(l->kind, kLayerRaster);
    EXPECT_EQ(Width(l), 600);
    EXPECT_EQ(Height(l), 400);
    EXPECT_EQ(l->position, (s_Point<int>{10, 20}));
    EXPECT_EQ(l->scaleX, 1.0);
    EXPECT_EQ(l->scaleY, 1.0);
    // The outermost column or row on each side drops to alpha 10 while the middle stays at 255.
    // Size and position don't change, so the softening happens inside the 600 x 400 raster.
    EXPECT_EQ(At(l, 0, 200)[3], 10);
    EXPECT_EQ(At(l, 599, 200)[3], 10);
    EXPECT_EQ(At(l, 300, 0)[3], 10);
    EXPECT_EQ(At(l, 300, 399)[3], 10);
    EXPECT_EQ(At(l, 300, 200)[3], 255);
    // The corners are zeroed because the frame is gone once its result has become pixels.
    EXPECT_EQ(l->corners, (std::array<s_Point<int>, 4>{}));
}

TEST_F(LayerPixelsTest, RasterOfATurnedFrameIsLargerAndCentredOnTheFrame) {
    s_MireloLayer* l = Solid(300, 200, 100, 100);
    Enable();
    float a = 30;
    Send(0x150e, "commandLayerTransformAngle", &a);
    // Taken before the raster, which clears the corners the centre is computed from.
    const s_Point<int> centre = FrameCentreOrOrigin(l->corners);
    Raster();
    // A 300 x 200 frame at 30 degrees spans about 300 * 0.866 + 200 * 0.5 = 360 by 300 * 0.5 + 200
    // * 0.866 = 323 pixels.
    EXPECT_GT(Width(l), 300);
    EXPECT_GT(Height(l), 200);
    EXPECT_EQ(l->position.x, centre.x - Width(l) / 2);
    EXPECT_EQ(l->position.y, centre.y - Height(l) / 2);
    EXPECT_EQ(l->angle, 0.0);
    // The layer's own angle restarts at 0, but the angle that was rasterised stays readable in
    // savedFrame.
    EXPECT_EQ(l->savedFrame.angle, 30.0);
}

TEST_F(LayerPixelsTest, RasterOfTheLeftHalfCutsItFirst) {
    s_MireloLayer* l = Solid(200, 100, 0, 0, 255, 0, 0);
    // The right half is blue: after showing only the left half nothing of it remains.
    CSurfaceData* d = l->surface->GetData();
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x) {
            uint8_t* p = d->PixelPtr(x, y);
            p[0] = 255;
            p[2] = 0;
        }
    Enable();
    // Corner pairs run clockwise from the top left. u = 0.5 of 200 columns ends the shown part at
    // column 100.
    l->uv = {0, 0, 0.5f, 0, 0.5f, 1, 0, 1};
    Raster();
    ASSERT_EQ(Width(l), 200);
    for (int x = 1; x < 199; x += 7) EXPECT_EQ(At(l, x, 50)[0], 0) << x;  // no blue
    // The left half is stretched over the full 200 columns, so column 150 shows source column 75
    // or so, which is red.
    EXPECT_GT(At(l, 150, 50)[2], 250);
}

TEST_F(LayerPixelsTest, RasterOfATextLayerOutsideTheFrameOnlyChangesItsKind) {
    s_MireloLayer* l = Solid(100, 50, 0, 0);
    l->kind = kLayerText;
    // The layer holds its text as a plain pointer. Without release() the record would be destroyed
    // at the end of this statement.
    l->text = NewTextRecord(100, 50).release();
    CSurfaceData* pixels = l->surface->GetData();
    Raster();
    EXPECT_EQ(l->kind, kLayerRaster);
    EXPECT_EQ(l->surface->GetData(), pixels);
    EXPECT_NE(l->text, nullptr);  // kept until the layer goes
}

// Undo gives the frame back with its corners, so the layer shows again; redo
// rasterises once more.
TEST_F(LayerPixelsTest, UndoOfARasterGivesTheFrameBack) {
    s_MireloLayer* l = Solid(300, 200, 40, 30);
    Enable();
    float a = 20;
    Send(0x150e, "commandLayerTransformAngle", &a);
    l->flip = 1;
    // The state to come back to is recorded after the angle and flip are set and before the raster
    // replaces it.
    const auto corners = l->corners;
    const auto position = l->position;
    const double sx = l->scaleX;
    const std::vector<uint8_t> before = Pixels(l);
    Raster();
    const auto rasterPosition = l->position;
    const std::vector<uint8_t> after = Pixels(l);
    // Stops here if the raster changed nothing, since the undo comparison below would then pass
    // without proving anything.
    ASSERT_NE(after, before);

    Undo();
    EXPECT_TRUE(l->kind & kLayerTransformOn);
    EXPECT_EQ(l->corners, corners);
    EXPECT_EQ(l->position, position);
    EXPECT_EQ(l->scaleX, sx);
    EXPECT_EQ(l->angle, 20.0);
    EXPECT_EQ(l->flip, 1);
    EXPECT_EQ(Pixels(l), before);
    std::unique_ptr<CSurfaceData> shown = Render(1);
    // (190, 130) is the frame's centre, 40 + 150 and 30 + 100, which a turn leaves covered.
    EXPECT_GT(shown->PixelPtr(190, 130)[3], 0);  // the frame is drawn again

    Redo();
    EXPECT_EQ(l->kind, kLayerRaster);
    EXPECT_EQ(l->corners, (std::array<s_Point<int>, 4>{}));
    EXPECT_EQ(l->angle, 0.0);
    EXPECT_EQ(l->position, rasterPosition);
    EXPECT_EQ(Pixels(l), after);
}

TEST_F(LayerPixelsTest, CutKeepsThePixelsWhereTheyWere) {
    struct Case {
        // left, top, right, bottom, width, height. The second case gives its corners reversed and
        // a size of 0 x 0, yet cuts the same 200 x 100 area.
        s_Rect6 rect;
        s_Point<int> at;
        int w, h;
    };
    const Case cases[] = {
        {{100, 100, 300, 200, 200, 100}, {100, 100}, 200, 100},
        {{300, 200, 100, 100, 0, 0}, {100, 100}, 200, 100},  // bottom-right first
        {{0, 0, 100, 100, 100, 100}, {0, 0}, 100, 100},      // partly outside: opaque white
    };
    for (const Case& c : cases) {
        s_MireloLayer* l = Solid(400, 300, 50, 50, 200, 40, 10);
        At(l, 50, 50)[0] = 1;  // document (100, 100)
        s_Rect6 rect = c.rect;
        Send(0x1502, "commandCut", &rect);
        EXPECT_EQ(l->position, c.at);
        EXPECT_EQ(Width(l), c.w);
        EXPECT_EQ(Height(l), c.h);
        if (c.at.x == 100) {
            // The marked pixel at document (100, 100) becomes the new origin, which shows that the
            // pixels did not shift.
            EXPECT_EQ(At(l, 0, 0)[0], 1);
        }
        if (c.at.x == 0) {
            // The layer starts at document (50, 50), so (10, 10) lies outside it and is filled,
            // while (60, 60) is its own pixel (10, 10).
            EXPECT_EQ(At(l, 10, 10)[0], 255);
            EXPECT_EQ(At(l, 10, 10)[3], 255);
            EXPECT_EQ(At(l, 60, 60)[2], 200);
        }
        EXPECT_EQ(Bytes(l->eraserSource.get()), Pixels(l));
    }
    // An empty rectangle changes nothing.
    s_MireloLayer* l = Solid(40, 30, 5, 5);
    // Left equals right, so the area has no columns although it is 10 rows high.
    s_Rect6 empty{10, 10, 10, 20, 0, 10};
    Send(0x1502, "commandCut", &empty);
    EXPECT_EQ(l->position, (s_Point<int>{5, 5}));
    EXPECT_EQ(Width(l), 40);
}

TEST_F(LayerPixelsTest, FlipMirrorCanvasAndResizeMakeOneStepEach) {
    s_MireloLayer* l = Solid(40, 30, 7, 8);
    // The marked pixel is followed through the steps: flip moves row 0 to 29, mirror moves column
    // 0 to 39, and the top left anchor adds the new area to the right and below.
    At(l, 0, 0)[0] = 1;
    Send(0x1500, "commandFlip");
    EXPECT_EQ(At(l, 0, 29)[0], 1);
    Send(0x1501, "commandMirror");
    EXPECT_EQ(At(l, 39, 29)[0], 1);
    int w = 60, h = 50;
    uint8_t anchor = 6;  // top left
    Send(0x1503, "commandCanvasSize", &w, &h, &anchor);
    EXPECT_EQ(Width(l), 60);
    EXPECT_EQ(At(l, 39, 29)[0], 1);
    const uint8_t* added = At(l, 55, 45);  // transparent white
    EXPECT_EQ((std::array<int, 4>{added[0], added[1], added[2], added[3]}), (std::array<int, 4>{255, 255, 255, 0}));
    uint8_t kind = 4;
    w = 30;
    h = 25;
    Send(0x1505, "commandResize", &kind, &w, &h);
    EXPECT_EQ(Width(l), 30);
    EXPECT_EQ(Height(l), 25);
    EXPECT_EQ(l->position, (s_Point<int>{7, 8}));
    EXPECT_EQ(Bytes(l->eraserSource.get()), Pixels(l));
    // Each command is one step of the layer's history.
    for (int i = 0; i < 4; ++i) Undo();
    EXPECT_EQ(Width(l), 40);
    EXPECT_EQ(At(l, 0, 0)[0], 1);
    // An unknown resampling kind leaves the layer as it is.
    kind = 9;
    const std::vector<uint8_t> before = Pixels(l);
    Send(0x1505, "commandResize", &kind, &w, &h);
    EXPECT_EQ(Pixels(l), before);
}

TEST_F(LayerPixelsTest, RotateTakesARealAngleAndTurnsTheLinkedLayers) {
    s_MireloLayer* bottom = Layers()[0];
    s_MireloLayer* locked = Solid(40, 20, 0, 0);
    s_MireloLayer* other = Solid(40, 20, 0, 0);
    s_MireloLayer* l = Solid(400, 200, 0, 0);
    Send(0x1301, "commandLayerLinkAll");
    // Locked after linking, so it is still linked to the turning layer and is passed over because
    // of its lock.
    locked->locked = 1;
    Rotate(1, 90.0f);
    EXPECT_NEAR(Width(l), 200, 2);
    EXPECT_NEAR(Height(l), 400, 2);
    EXPECT_NEAR(Width(other), 20, 2);
    EXPECT_NEAR(Height(bottom), 800, 2);
    EXPECT_EQ(Width(locked), 40);
    // The position stays put, unlike the raster of a turned frame, which is centred again.
    EXPECT_EQ(l->position, (s_Point<int>{0, 0}));
    // A fraction of a degree is kept: 0.5 read as an int would be nothing.
    Send(0x1302, "commandLayerUnlinkAll");
    s_MireloLayer* thin = Solid(2000, 1, 0, 0);
    Rotate(0, 0.5f);
    // 2000 * sin(0.5 degrees) is about 17 rows, whereas a turn by 0 would leave 1.
    EXPECT_GT(Height(thin), 10);
    // Unknown kinds and angles that are not numbers leave the layer alone.
    const std::vector<uint8_t> before = Pixels(thin);
    Rotate(2, 30.0f);
    Rotate(1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Pixels(thin), before);
}

TEST_F(LayerPixelsTest, FissaMakesTheEraserRestoreToThePaintedState) {
    s_MireloLayer* l = Solid(20, 20, 0, 0);
    At(l, 5, 5)[1] = 99;
    // Writing straight into the surface leaves the eraser source behind. Checking that they differ
    // first ties the later match to the command.
    EXPECT_NE(Bytes(l->eraserSource.get()), Pixels(l));
    Send(0x1507, "commandLayerFissa");
    EXPECT_EQ(Bytes(l->eraserSource.get()), Pixels(l));
}

// A layer without pixels (a project file can hold one) is 0 x 0 and every
// pixel command passes over it.
TEST_F(LayerPixelsTest, LayerWithoutPixelsIsSkipped) {
    auto* empty = new s_MireloLayer;
    empty->surface = std::make_unique<CSurface>(4);
    engine.GetLayers()->Append(empty);
    EXPECT_EQ(empty->GetWidth(), 0);
    EXPECT_EQ(empty->GetHeight(), 0);
    s_MireloLayer* keep = engine.GetCurrentLayer();
    // Made current by hand so that the commands below are aimed at the layer without pixels.
    engine.m_CurrentLayer = empty;
    s_Rect6 rect{0, 0, 10, 10, 10, 10};
    int w = 10, h = 10;
    uint8_t kind = 1, anchor = 0;
    float angle = 10;
    engine.ExecuteCommand(0x1500, "commandFlip", std::array<void*, 9>{}.data());
    // Nine slots are passed, and those not listed are null.
    void* cut[9] = {&rect};
    engine.ExecuteCommand(0x1502, "commandCut", cut);
    void* canvas[9] = {&w, &h, &anchor};
    engine.ExecuteCommand(0x1503, "commandCanvasSize", canvas);
    void* rotate[9] = {&kind, &angle};
    engine.ExecuteCommand(0x1506, "commandRotate", rotate);
    engine.ExecuteCommand(0x1300, "commandLayerRaster", std::array<void*, 9>{}.data());
    EXPECT_EQ(empty->surface->GetData(), nullptr);
    EXPECT_EQ(empty->position, (s_Point<int>{0, 0}));
    // The document commands pass over it too.
    engine.m_CurrentLayer = keep;
    Rotate(1, 90.0f);
    kind = 4;
    w = 400;
    h = 300;
    Send(0x50005, "commandResize", &kind, &w, &h);
    EXPECT_EQ(empty->surface->GetData(), nullptr);
}
