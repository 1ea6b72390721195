#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "engine/MireloZUV.h"
#include "engine/TransformFrame.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using testsupport::TempProgramFolder;
using Corners = std::array<s_Point<int>, 4>;
using UV = std::array<float, 8>;

constexpr UV kFullTexture{0, 0, 1, 0, 1, 1, 0, 1};

// A document whose only layer is 400 x 300 at (10, 20), its frame switched on.
class FreeTransformTest : public ::testing::Test {
protected:
    TempProgramFolder home;
    CMireloZUV engine{nullptr};
    s_MireloLayer* layer = nullptr;

    void SetUp() override {
        int w = 400, h = 300, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        ASSERT_EQ(*static_cast<int*>(engine.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)), 1);
        layer = engine.GetCurrentLayer();
        ASSERT_NE(layer, nullptr);
        s_Point<int> at{10, 20};
        engine.Command(0x1006, nullptr, &at);
    }
    void Enable() { engine.Command(0x1508, "commandLayerEnableTransform"); }
    // One call of a drag; returns the angle as the caller's variable holds it after.
    double Drag(int handle, s_Point<int> p, int ratio = 0, int crop = 0, double angle = 0) {
        engine.Command(0x150b, "commandLayerTransform", &p, &angle, &handle, &ratio, &crop);
        return angle;
    }
    void Release() { Drag(-1, {0, 0}); }
    // Back to the natural frame at (10, 20).
    void Natural() {
        layer->position = {10, 20};
        Send(0x1511, "commandLayerTransformReset");
        Enable();
    }
    void Send(int code, const char* name) { engine.Command(code, name); }
    void SendFloat(int code, const char* name, float v) { engine.Command(code, name, &v); }
    Corners& P() { return layer->corners; }
    UV& U() { return layer->uv; }
    s_Point<int> Centre() { return *static_cast<s_Point<int>*>(engine.Command(0x100a, "commandGetLayerTransformCenter")); }
    void AddVerticalGuide(double x) {
        uint8_t unit = 3, align = 4;
        int horizontal = 0;
        engine.Command(0x800, "commandGuidesAdd", &x, &unit, &horizontal, &align);
    }
};

const Corners kNatural{{{10, 20}, {410, 20}, {410, 320}, {10, 320}}};

}  // namespace

TEST_F(FreeTransformTest, EnableBuildsTheFrameAndIsUndone) {
    Enable();
    EXPECT_TRUE(layer->kind & kLayerTransformOn);
    EXPECT_EQ(P(), kNatural);
    EXPECT_EQ(U(), kFullTexture);
    // The record answers the corners followed by the texture coordinates.
    auto* record = static_cast<s_Point<int>*>(engine.Command(0x1009, "commandGetLayerTransform"));
    ASSERT_EQ(record, P().data());
    EXPECT_EQ(reinterpret_cast<const float*>(record + 4)[2], 1.0f);
    EXPECT_EQ(Centre(), (s_Point<int>{210, 170}));

    engine.Command(0x40000, "commandUndoDraw");
    EXPECT_EQ(layer->kind, kLayerRaster);
    engine.Command(0x40001, "commandRedoDraw");
    EXPECT_TRUE(layer->kind & kLayerTransformOn);
    EXPECT_EQ(P(), kNatural);
}

TEST_F(FreeTransformTest, DisableEndsTheFrameOnlyWhenItIsOn) {
    Enable();
    Drag(4, {610, 420});
    Send(0x1509, "commandLayerDisableTransform");
    EXPECT_EQ(layer->kind, kLayerRaster);
    EXPECT_EQ(P(), Corners{});
    EXPECT_DOUBLE_EQ(layer->scaleX, 1.5);  // scale stays: the next enable rebuilds from it

    // Off already: the kind keeps its bit clear and nothing else moves.
    P() = kNatural;
    Send(0x1509, "commandLayerDisableTransform");
    EXPECT_EQ(layer->kind, kLayerRaster);
    EXPECT_EQ(P(), kNatural);

    // Rebuilt from the scale: 300 x 400/300 falls just below 400.
    P() = {};
    Enable();
    EXPECT_EQ(P()[2], (s_Point<int>{610, 419}));
}

// Ending a turned frame leaves the layer upright around the frame's centre,
// and the next enable frames it there; a scaled frame keeps its first corner.
TEST_F(FreeTransformTest, DisableAfterATurnKeepsTheCentre) {
    struct Case {
        float angle;
        s_Point<int> dragTo;  // handle 4 first, {0, 0} for none
    };
    for (const Case& c : {Case{90, {}}, Case{-90, {}}, Case{180, {}}, Case{30, {}}, Case{90, {610, 420}},
                          Case{0, {610, 420}}}) {
        SCOPED_TRACE(testing::Message() << c.angle << (c.dragTo.x ? " scaled" : ""));
        Natural();
        if (c.dragTo.x != 0) {
            Drag(4, c.dragTo);
            Release();
        }
        if (c.angle != 0) SendFloat(0x150f, "commandLayerTransformAngleAbsolute", c.angle);
        const s_Point<int> centre = Centre();
        Send(0x1509, "commandLayerDisableTransform");
        // Upright where the frame was: the frame's first corner before the turn.
        EXPECT_EQ(layer->angle, 0.0);
        EXPECT_LE(std::abs(layer->position.x - 10), 1) << layer->position.x;
        EXPECT_LE(std::abs(layer->position.y - 20), 1) << layer->position.y;
        Enable();
        const s_Point<int> again = Centre();
        EXPECT_LE(std::abs(again.x - centre.x), 1);
        EXPECT_LE(std::abs(again.y - centre.y), 1);
        EXPECT_EQ(P()[1].y, P()[0].y);  // a new frame is upright
        Send(0x1509, "commandLayerDisableTransform");
        layer->scaleX = layer->scaleY = 1.0;
    }
}

// Each drag from the natural frame, angle 0.
TEST_F(FreeTransformTest, HandlesResizeAgainstTheFixedSide) {
    struct Case {
        int handle;
        s_Point<int> to;
        s_Point<int> p0, p2;
    } cases[] = {
        {0, {-90, -30}, {-90, -30}, {410, 320}},
        {1, {200, -80}, {10, -80}, {410, 320}},   // top side: the bottom stays
        {2, {510, 0}, {10, 0}, {510, 320}},
        {3, {-90, 100}, {-90, 20}, {410, 320}},
        {4, {610, 420}, {10, 20}, {610, 420}},
        {5, {50, 420}, {10, 20}, {410, 420}},
        {6, {-40, 370}, {-40, 20}, {410, 370}},
        {7, {510, 50}, {10, 20}, {510, 320}},
        {8, {300, 200}, {100, 50}, {500, 350}},  // the centre goes to the pointer
        {4, {10, 20}, {10, 20}, {11, 21}},       // never below 1 x 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "handle " << c.handle << " to " << c.to.x << "," << c.to.y);
        Natural();
        Drag(c.handle, c.to);
        Release();
        EXPECT_EQ(P()[0], c.p0);
        EXPECT_EQ(P()[2], c.p2);
        EXPECT_EQ(layer->position, c.p0);
        EXPECT_DOUBLE_EQ(layer->scaleX, (c.p2.x - c.p0.x) / 400.0);
        EXPECT_DOUBLE_EQ(layer->scaleY, (c.p2.y - c.p0.y) / 300.0);
        EXPECT_EQ(U(), kFullTexture);
    }
}

TEST_F(FreeTransformTest, RatioHoldsOnCornersAndSidesClearIt) {
    Enable();
    Drag(4, {610, 420});
    EXPECT_DOUBLE_EQ(layer->scaleX, 1.5);
    EXPECT_NEAR(layer->scaleY, 4.0 / 3.0, 1e-12);

    Send(0x1511, "commandLayerTransformReset");
    Send(0x150a, "commandLayerTransformSetRatio");
    EXPECT_DOUBLE_EQ(layer->transformRatio, 1.0);
    Drag(4, {610, 420}, 1);
    // trunc(300 x 400/300) falls just below 400.
    EXPECT_EQ(P()[0], (s_Point<int>{10, 20}));
    EXPECT_EQ(P()[2], (s_Point<int>{10 + 533, 20 + 399}));
    EXPECT_DOUBLE_EQ(layer->transformRatio, 1.0);

    Drag(1, {200, -80}, 1);
    EXPECT_EQ(P()[2], (s_Point<int>{543, 419}));  // bottom side kept
    EXPECT_EQ(P()[0].y, -80);
    EXPECT_EQ(layer->transformRatio, 0.0);
    // Without a ratio set the flag has nothing to hold.
    Drag(4, {610, 420}, 1);
    EXPECT_EQ(P()[2], (s_Point<int>{610, 420}));
}

TEST_F(FreeTransformTest, CropDragsMoveTheTextureWindow) {
    Enable();
    Drag(4, {210, 320}, 0, 1);
    EXPECT_EQ(P()[2], (s_Point<int>{210, 320}));
    EXPECT_FLOAT_EQ(U()[2], 0.5f);  // s1
    EXPECT_FLOAT_EQ(U()[4], 0.5f);  // s2
    EXPECT_FLOAT_EQ(U()[0], 0.0f);
    EXPECT_FLOAT_EQ(U()[5], 1.0f);  // t2 keeps the full height
    EXPECT_DOUBLE_EQ(layer->scaleX, 0.5);
    Release();

    // The top-left corner cut in by a quarter keeps the pixels' scale.
    Drag(0, {60, 95}, 0, 1);
    EXPECT_FLOAT_EQ(U()[0], 0.125f);
    EXPECT_FLOAT_EQ(U()[6], 0.125f);
    EXPECT_FLOAT_EQ(U()[1], 0.25f);
    EXPECT_FLOAT_EQ(U()[3], 0.25f);
    Release();

    // Panning the window: it follows the pointer and stays inside [0, 1].
    const UV before = U();
    const s_Point<int> m = Centre();
    Drag(8, {m.x + 1000, m.y}, 0, 1);
    EXPECT_EQ(P()[0], (s_Point<int>{60, 95}));  // the frame stays
    EXPECT_FLOAT_EQ(U()[0], 0.0f);
    EXPECT_FLOAT_EQ(U()[2], before[2] - before[0]);
    EXPECT_FLOAT_EQ(U()[1], before[1]);
    Drag(8, {m.x - 1000, m.y}, 0, 1);
    EXPECT_FLOAT_EQ(U()[2], 1.0f);
    EXPECT_FLOAT_EQ(U()[0], 1.0f - (before[2] - before[0]));
    Release();

    // Mirrored, the window runs from s2 up to s0 and still keeps inside.
    Send(0x150d, "commandLayerTransformMirror");
    Drag(8, {m.x + 1000, m.y}, 0, 1);
    Release();
    for (float v : U()) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_FLOAT_EQ(U()[0] - U()[2], before[2] - before[0]);
}

TEST_F(FreeTransformTest, RotateHandleTakesThePointersDirection) {
    struct Case {
        s_Point<int> at;
        double angle;
    } cases[] = {
        {{310, 170}, 90}, {{210, 300}, 180}, {{100, 170}, -90}, {{210, 170}, -90},
        {{210, 40}, 0},   {{310, 270}, 135}, {{110, 70}, -45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        Natural();
        EXPECT_NEAR(Drag(9, c.at, 0, 0, 12.0), c.angle, 1e-9);
        EXPECT_NEAR(layer->angle, c.angle, 1e-9);
        Release();
        // The frame turned about its centre keeps its size.
        const s_Point<int> m = Centre();
        EXPECT_NEAR(m.x, 210, 1);
        EXPECT_NEAR(m.y, 170, 1);
        EXPECT_DOUBLE_EQ(layer->scaleX, 1.0);
    }
}

TEST_F(FreeTransformTest, AnglesTurnTheFrameAboutItsCentre) {
    Enable();
    SendFloat(0x150f, "commandLayerTransformAngleAbsolute", 90.0f);
    EXPECT_NEAR(P()[0].x, 360, 1);
    EXPECT_NEAR(P()[0].y, -30, 1);
    EXPECT_NEAR(P()[1].x, 360, 1);
    EXPECT_NEAR(P()[1].y, 370, 1);
    EXPECT_EQ(layer->position, P()[0]);
    EXPECT_DOUBLE_EQ(layer->angle, 90.0);
    EXPECT_DOUBLE_EQ(layer->scaleX, 1.0);

    // Steps add to the angle; a step of a non-finite size changes nothing.
    SendFloat(0x150e, "commandLayerTransformAngle", -45.0f);
    SendFloat(0x150e, "commandLayerTransformAngle", -45.0f);
    EXPECT_DOUBLE_EQ(layer->angle, 0.0);
    EXPECT_NEAR(P()[0].x, 10, 2);
    EXPECT_NEAR(P()[2].y, 320, 2);
    const Corners kept = P();
    SendFloat(0x150e, "commandLayerTransformAngle", std::numeric_limits<float>::quiet_NaN());
    SendFloat(0x150f, "commandLayerTransformAngleAbsolute", std::numeric_limits<float>::infinity());
    EXPECT_EQ(P(), kept);
    EXPECT_DOUBLE_EQ(layer->angle, 0.0);
}

TEST_F(FreeTransformTest, ZoomFlipAndMirrorEditTheTextureOnly) {
    Enable();
    Send(0x150c, "commandLayerTransformFlip");
    EXPECT_EQ(layer->flip, 1);
    EXPECT_EQ(U()[1], 1.0f);
    Send(0x150c, "commandLayerTransformFlip");
    EXPECT_EQ(layer->flip, 0);
    Send(0x150d, "commandLayerTransformMirror");
    EXPECT_EQ(layer->mirror, 1);
    EXPECT_EQ(U()[0], 1.0f);
    Send(0x150d, "commandLayerTransformMirror");
    EXPECT_EQ(layer->mirror, 0);
    EXPECT_EQ(U(), kFullTexture);
    EXPECT_EQ(P(), kNatural);

    SendFloat(0x1510, "commandLayerTransformZoom", 2.0f);
    EXPECT_EQ(U(), kFullTexture);
    SendFloat(0x1510, "commandLayerTransformZoom", 0.5f);
    EXPECT_EQ(U(), (UV{0.25f, 0.25f, 0.75f, 0.25f, 0.75f, 0.75f, 0.25f, 0.75f}));
    SendFloat(0x1510, "commandLayerTransformZoom", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(U()[0], 0.25f);
    EXPECT_EQ(P(), kNatural);
}

TEST_F(FreeTransformTest, ResetRebuildsAndSuspendRestores) {
    Enable();
    Send(0x150a, "commandLayerTransformSetRatio");
    Drag(4, {610, 420}, 1);
    Release();
    SendFloat(0x150f, "commandLayerTransformAngleAbsolute", 30.0f);
    Send(0x150c, "commandLayerTransformFlip");
    SendFloat(0x1510, "commandLayerTransformZoom", 0.5f);

    const s_Point<int> p0 = P()[0];
    Send(0x1511, "commandLayerTransformReset");
    EXPECT_EQ(P(), (Corners{{p0, {p0.x + 400, p0.y}, {p0.x + 400, p0.y + 300}, {p0.x, p0.y + 300}}}));
    EXPECT_EQ(U(), kFullTexture);
    EXPECT_EQ(layer->flip, 0);
    EXPECT_EQ(layer->angle, 0.0);
    EXPECT_EQ(layer->scaleX, 1.0);
    EXPECT_DOUBLE_EQ(layer->transformRatio, 1.0);

    SendFloat(0x150f, "commandLayerTransformAngleAbsolute", 30.0f);
    Drag(4, {700, 500});
    Send(0x150d, "commandLayerTransformMirror");
    layer->rotateCentre = {5, 6};
    const s_Point<int> position = layer->position;
    const double sx = layer->scaleX, sy = layer->scaleY, angle = layer->angle;
    const Corners corners = P();
    Send(0x1512, "commandLayerTransformSuspend");
    EXPECT_EQ(layer->suspended, 1);
    EXPECT_EQ(layer->position, (s_Point<int>{0, 0}));
    EXPECT_EQ(layer->scaleX, 1.0);
    EXPECT_EQ(layer->angle, 0.0);
    EXPECT_EQ(layer->mirror, 0);
    EXPECT_EQ(P(), corners);
    // A second suspend keeps the first one's values.
    Send(0x1512, "commandLayerTransformSuspend");
    Send(0x1513, "commandLayerTransformRestore");
    EXPECT_EQ(layer->suspended, 0);
    EXPECT_EQ(layer->position, position);
    EXPECT_EQ(layer->scaleX, sx);
    EXPECT_EQ(layer->scaleY, sy);
    EXPECT_EQ(layer->angle, angle);
    EXPECT_EQ(layer->rotateCentre, (s_Point<int>{5, 6}));
    EXPECT_EQ(layer->mirror, 1);
    // Restoring what is not suspended changes nothing.
    Send(0x1513, "commandLayerTransformRestore");
    EXPECT_EQ(layer->position, position);
    EXPECT_EQ(layer->scaleX, sx);
}

// Guides at x = 100 and x = 503; the frame moved 92 to the right.
TEST_F(FreeTransformTest, MoveSnapsCornersInOrder) {
    AddVerticalGuide(100);
    AddVerticalGuide(503);
    struct Case {
        int snap;
        int leftBottomX;  // x of P3 before the move
        int p0x, p1x;
    } cases[] = {
        {0, 10, 102, 502},  // snapping off: nothing snaps
        {1, 10, 100, 500},  // the left guide is still in reach after the right edge snapped
        {1, 13, 103, 503},  // the leaning left side's last corner is out of reach: the right guide holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "snap " << c.snap << " P3.x " << c.leftBottomX);
        engine.GetOptions()->guidesSnap = c.snap;
        P() = kNatural;
        P()[3].x = c.leftBottomX;
        layer->kind = kLayerTransformOn;
        const s_Point<int> m = Centre();
        Drag(8, {m.x + 92, m.y});
        Release();
        EXPECT_EQ(P()[0].x, c.p0x);
        EXPECT_EQ(P()[1].x, c.p1x);
        EXPECT_EQ(P()[0].y, 20);
    }
}

TEST_F(FreeTransformTest, BadInputChangesNothing) {
    Enable();
    const Corners natural = P();
    // Handles outside -1 ... 9 and non-finite angles.
    for (int handle : {-2, 10, 1000}) Drag(handle, {700, 700});
    Drag(4, {700, 700}, 0, 0, std::numeric_limits<double>::quiet_NaN());
    Drag(8, {700, 700}, 0, 0, std::numeric_limits<double>::infinity());
    EXPECT_EQ(P(), natural);
    EXPECT_EQ(layer->scaleX, 1.0);

    // Points far off the document: every handle, no overflow, frames at least 1 x 1.
    const int far = std::numeric_limits<int>::max(), near = std::numeric_limits<int>::min();
    for (int handle = 0; handle <= 9; ++handle) {
        for (s_Point<int> p : {s_Point<int>{far, far}, s_Point<int>{near, near}, s_Point<int>{far, near}}) {
            Drag(handle, p, 1, handle % 2);
            Drag(handle, p, 0, 0, 33.0);
            Release();
            EXPECT_GE(layer->scaleX * 400, 1.0 - 1e-9);
            EXPECT_GE(layer->scaleY * 300, 1.0 - 1e-9);
        }
    }
    SendFloat(0x150e, "commandLayerTransformAngle", 1e30f);
    Send(0x1511, "commandLayerTransformReset");
    EXPECT_EQ(P()[2].x - P()[0].x, 400);

    // No current layer (the entry refuses that as no document; the dispatcher
    // itself is called): the getters answer null, the rest does nothing.
    engine.m_CurrentLayer = nullptr;
    const auto execute = [&](int code, std::array<void*, 9> args = {}) {
        return engine.ExecuteCommand(code, "command", args.data());
    };
    EXPECT_EQ(execute(0x1009), nullptr);
    EXPECT_EQ(execute(0x100a), nullptr);
    for (int code : {0x1508, 0x1509, 0x150a, 0x150c, 0x150d, 0x1511, 0x1512, 0x1513}) execute(code);
    float two = 2.0f;
    for (int code : {0x150e, 0x150f, 0x1510}) execute(code, {&two});
    s_Point<int> p{700, 700};
    double angle = 0;
    int handle = 4, flag = 0;
    execute(0x150b, {&p, &angle, &handle, &flag, &flag});
    engine.m_CurrentLayer = layer;
    EXPECT_EQ(P()[2].x - P()[0].x, 400);

    // A locked layer's frame stays.
    layer->locked = 1;
    Drag(4, {700, 700});
    EXPECT_EQ(P()[2].x - P()[0].x, 400);
}

TEST(FrameCentre, ThreeCases) {
    struct Case {
        Corners p;
        bool found;
        s_Point<int> centre;
    } cases[] = {
        {{{{10, 20}, {410, 20}, {410, 320}, {10, 320}}}, true, {210, 170}},
        {{{{5, 5}, {5, 5}, {9, 9}, {1, 1}}}, true, {5, 5}},             // P0 = P1 on one line
        {{{{0, 0}, {4, 4}, {7, 7}, {7, 7}}}, true, {7, 7}},             // P2 = P3
        {{{{0, 0}, {2, 2}, {4, 4}, {6, 6}}}, true, {0, 0}},             // on one line, no corners meet
        {{{{0, 0}, {10, 0}, {4, 1}, {0, 10}}}, false, {}},               // diagonals cross outside
        {{{{0, 0}, {0, 10}, {10, 0}, {10, 10}}}, false, {}},             // parallel diagonals apart
    };
    for (const Case& c : cases) {
        const auto centre = FindFrameCentre(c.p);
        EXPECT_EQ(centre.has_value(), c.found);
        if (centre && c.found) {
            EXPECT_EQ(*centre, c.centre);
        }
    }
}
