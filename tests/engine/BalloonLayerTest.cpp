#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {

constexpr int kW = 1000, kH = 800;

// An engine with a new 1000 x 800 project holding its white background layer.
class BalloonLayerTest : public ::testing::Test {
protected:
    void SetUp() override { NewProject(); }
    void NewProject() {
        int w = kW, h = kH, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        ASSERT_EQ(*static_cast<int*>(e.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)), 1);
    }
    s_MireloLayer* Current() { return e.GetCurrentLayer(); }
    void SetType(int type) { e.Command(0x1905, "commandBalloon_SetType", &type); }
    int GetType() { return *static_cast<int*>(e.Command(0x1906, "commandBalloon_GetType")); }
    void Draw() { e.Command(0x190d, "commandBalloon_Draw"); }
    void SetRect(s_Rect6 r) { e.Command(0x1901, "commandBalloon_SetRect", &r); }
    s_Rect6 GetRect() { return *static_cast<s_Rect6*>(e.Command(0x1902, "commandBalloon_GetRect")); }
    void SetStyle(int width, uint32_t edge, uint32_t fill, int opacity) {
        e.Command(0x1907, "commandBalloon_SetStyle", &width, &edge, &fill, &opacity);
    }
    void Transform(int mirror, int flip, double rotation) {
        e.Command(0x190b, "commandBalloon_Transform", &mirror, &flip, &rotation);
    }
    void Print(const char* text) { e.Command(0x110100, "commandText_Print", const_cast<char*>(text)); }
    static std::string Pixels(const s_MireloLayer* l) {
        const CSurfaceData* d = l->surface->GetData();
        std::string bytes;
        for (int y = 0; y < d->GetHeight(); ++y)
            bytes.append(reinterpret_cast<const char*>(d->RowPtr(y)), static_cast<size_t>(d->GetWidth()) * 4);
        return bytes;
    }
    static std::array<uint8_t, 4> At(const s_MireloLayer* l, int x, int y) {
        const uint8_t* p = l->surface->GetData()->PixelPtr(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    int SaveAndLoad(CMireloZUV& other, const char* name) {
        const std::string path = (home / name).string();
        EXPECT_EQ(*static_cast<int*>(e.Command(0x5, "commandSavePrj", const_cast<char*>(path.c_str()))), 1);
        return *static_cast<int*>(other.Command(0x4, "commandLoadPrj", const_cast<char*>(path.c_str())));
    }

    testsupport::TempProgramFolder home;
    CMireloZUV e{nullptr};
};

TEST_F(BalloonLayerTest, GettersOnARasterLayerAnswerNothingAndMakeNoLayer) {
    EXPECT_EQ(GetType(), -1);
    for (int code : {0x1904, 0x1909, 0x190a}) EXPECT_EQ(e.Command(code, nullptr), nullptr) << std::hex << code;
    int width = -5, opacity = -5, mirror = -5, flip = -5;
    uint32_t edge = 7, fill = 7;
    double rotation = -5;
    e.Command(0x1908, "commandBalloon_GetStyle", &width, &edge, &fill, &opacity);
    e.Command(0x190c, "commandBalloon_GetTransform", &mirror, &flip, &rotation);
    EXPECT_EQ((std::array{width, opacity, mirror, flip}), (std::array{-5, -5, -5, -5}));
    EXPECT_EQ(edge + fill, 14u);
    EXPECT_EQ(rotation, -5);
    EXPECT_EQ(e.GetLayerCount(), 1);
}

// Each new balloon takes the next number of the engine's counter; a new project starts again.
TEST_F(BalloonLayerTest, NewBalloonsAreNumberedFromTheCounter) {
    s_MireloLayer* background = Current();
    const struct {
        bool newProject;
        const char* text;
    } steps[] = {{false, "Balloon 1"}, {false, "Balloon 2"}, {true, "Balloon 1"}};
    for (const auto& s : steps) {
        if (s.newProject) {
            NewProject();
            background = Current();
        }
        e.SelectLayer(background);
        Draw();
        s_MireloLayer* l = Current();
        ASSERT_NE(l, background);
        EXPECT_EQ(l->kind, kLayerBalloon);
        ASSERT_NE(l->balloon, nullptr);
        EXPECT_EQ(l->text, l->balloon->textRecord.get());
        EXPECT_EQ(l->text->text, s.text);
    }
    EXPECT_EQ(e.GetLayerCount(), 2);
    const s_MireloBalloon& b = *Current()->balloon;
    EXPECT_EQ(b.limit, (s_Rect6{400, 350, 600, 450, 200, 100}));
    EXPECT_EQ(b.position, (s_Point<int>{500, 400}));
    EXPECT_EQ(b.textRecord->limit, (s_Rect6{405, 355, 595, 445, 190, 90}));
    EXPECT_EQ(*static_cast<s_Point<int>*>(e.Command(0x1909, nullptr)), (s_Point<int>{500, 400}));
    const auto* scale = static_cast<s_ScaleCell*>(e.Command(0x190a, nullptr));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->x, 1.0f);
    EXPECT_EQ(scale->y, 0.5f);
    EXPECT_EQ(static_cast<cList<s_Point<int>*>*>(e.Command(0x1904, nullptr)), b.points.get());
    // The text renderer holds the engine's default font.
    ASSERT_NE(Current()->surface->GetText()->GetFont(), nullptr);
}

// On a text or raster layer the type command makes a new balloon layer above it first.
TEST_F(BalloonLayerTest, SetTypeOnAnotherLayerMakesABalloonLayer) {
    uint32_t colour = 0xFF0000FFu;
    e.Command(0x110001, "commandText_SetFontColor", &colour);
    s_MireloLayer* text = Current();
    ASSERT_EQ(text->kind, kLayerText);
    SetType(30);
    ASSERT_EQ(e.GetLayerCount(), 3);
    EXPECT_NE(Current(), text);
    EXPECT_EQ(Current()->kind, kLayerBalloon);
    EXPECT_EQ(GetType(), 30);
    EXPECT_EQ(Current()->balloon->points->Count(), 36);
    // The type command on the balloon layer only rebuilds.
    SetType(-1);
    EXPECT_EQ(e.GetLayerCount(), 3);
    EXPECT_EQ(GetType(), -1);
    EXPECT_EQ(Current()->balloon->points->Count(), 12);
}

TEST_F(BalloonLayerTest, RectangleIsGivenInProjectPixelsAndCarriesTheTextBox) {
    Draw();
    s_MireloLayer* l = Current();
    // Without a rectangle query the text box's corner goes to the balloon's corner.
    SetRect({600, 450, 400, 350, 7, 7});
    EXPECT_EQ(l->balloon->limit, (s_Rect6{400, 350, 600, 450, 200, 100}));
    EXPECT_EQ(l->text->limit, (s_Rect6{400, 350, 590, 440, 190, 90}));
    l->text->limit = {405, 355, 595, 445, 190, 90};
    l->position = {10, 20};
    EXPECT_EQ(GetRect(), (s_Rect6{410, 370, 610, 470, 200, 100}));
    EXPECT_EQ(l->balloon->textOffset, (s_Point<int>{-5, -5}));
    // Twice as large: the text box keeps its size and its distance from the corner.
    SetRect({310, 320, 710, 520, 0, 0});
    EXPECT_EQ(l->balloon->limit, (s_Rect6{300, 300, 700, 500, 400, 200}));
    EXPECT_EQ(l->balloon->position, (s_Point<int>{500, 400}));
    EXPECT_EQ(l->text->limit, (s_Rect6{305, 305, 495, 395, 190, 90}));
    EXPECT_DOUBLE_EQ(l->balloon->scaleX, 2.0);
    EXPECT_DOUBLE_EQ(l->balloon->scaleY, 1.0);
    EXPECT_EQ(GetRect(), (s_Rect6{310, 320, 710, 520, 400, 200}));
}

TEST_F(BalloonLayerTest, StyleAndTransformThroughTheCommands) {
    for (const auto& [opacity, alpha] : {std::pair{50, 127}, std::pair{100, 255}, std::pair{0, 0}}) {
        SetStyle(4, 0xFF102030u, 0xFF405060u, opacity);
        int width = 0, back = 0;
        uint32_t edge = 0, fill = 0;
        e.Command(0x1908, "commandBalloon_GetStyle", &width, &edge, &fill, &back);
        EXPECT_EQ(width, 4);
        EXPECT_EQ(edge, 0xFF102030u);
        EXPECT_EQ(fill, 0x00405060u | uint32_t{static_cast<uint8_t>(alpha)} << 24);
        EXPECT_EQ(back, opacity);
    }
    EXPECT_EQ(e.GetLayerCount(), 2);
    const s_MireloBalloon& b = *Current()->balloon;
    auto tip = [&] { return **++++++++b.points->begin(); };  // point 4
    const struct {
        int mirror;
        s_Point<int> tip;
    } steps[] = {{1, {-33, 170}}, {1, {-33, 170}}, {0, {33, 170}}};
    for (const auto& s : steps) {
        Transform(s.mirror, 0, 1.5);
        EXPECT_EQ(tip(), s.tip) << s.mirror;
        int mirror = -1, flip = -1;
        double rotation = 0;
        e.Command(0x190c, "commandBalloon_GetTransform", &mirror, &flip, &rotation);
        EXPECT_EQ(mirror, s.mirror);
        EXPECT_EQ(flip, 0);
        EXPECT_EQ(rotation, 1.5);
    }
}

TEST_F(BalloonLayerTest, DrawAndPrintRedrawTheBalloon) {
    Draw();
    s_MireloLayer* l = Current();
    l->preview.reset();
    Draw();
    EXPECT_NE(l->preview, nullptr);  // the draw command rebuilds the preview
    EXPECT_EQ(At(l, 400, 400), (std::array<uint8_t, 4>{0, 0, 0, 255}));  // the edge
    EXPECT_EQ(At(l, 500, 430)[3], 0);  // inside, with the default opacity 0
    const std::string drawn = Pixels(l);
    // Printing on the balloon layer replaces its text and draws the balloon again.
    Print("Hi");
    EXPECT_EQ(e.GetLayerCount(), 2);
    EXPECT_EQ(l->kind, kLayerBalloon);
    EXPECT_EQ(l->balloon->textRecord->text, "Hi");
    EXPECT_EQ(At(l, 400, 400), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_FALSE(Pixels(l) == drawn);
    Print("Balloon 1");
    EXPECT_TRUE(Pixels(l) == drawn);
    l->surface->GetData()->Fill(1, 2, 3, 4);
    e.Command(0x110101, "commandText_Refresh");
    EXPECT_TRUE(Pixels(l) == drawn);
}

// A balloon layer that came without its record (a file without the section)
// gets a fresh one from the first command that runs the Enabled step; the
// getters, print and refresh never reach the missing record.
TEST_F(BalloonLayerTest, BalloonLayerWithoutRecordGetsAFreshOne) {
    s_MireloLayer* l = Current();
    l->kind = kLayerBalloon;
    l->text = new s_MireloText;  // a text section of its own
    EXPECT_EQ(GetType(), -1);
    EXPECT_EQ(e.Command(0x1909, nullptr), nullptr);
    Print("kept");
    e.Command(0x110101, "commandText_Refresh");
    EXPECT_EQ(l->text->text, "kept");
    SetType(50);
    EXPECT_EQ(e.GetLayerCount(), 1);
    ASSERT_NE(l->balloon, nullptr);
    EXPECT_EQ(l->text, l->balloon->textRecord.get());
    EXPECT_EQ(l->text->text, "Balloon 1");
    EXPECT_EQ(GetType(), 50);
    Draw();
    EXPECT_EQ(At(l, 400, 400), (std::array<uint8_t, 4>{0, 0, 0, 255}));
}

// The kind test compares the whole kind: a free-transformed balloon takes no
// command; deleting it, as any balloon layer, frees its text once.
TEST_F(BalloonLayerTest, FreeTransformedBalloonGetsANewLayerAndDeletesCleanly) {
    Draw();
    s_MireloLayer* first = Current();
    first->kind = static_cast<int16_t>(kLayerBalloon | kLayerTransformOn);
    EXPECT_EQ(GetType(), -1);
    SetStyle(9, 0, 0, 0);
    EXPECT_NE(Current(), first);
    EXPECT_EQ(Current()->kind, kLayerBalloon);
    EXPECT_EQ(e.GetLayerCount(), 3);
    EXPECT_EQ(first->balloon->edgeWidth, 3);
    for (s_MireloLayer* l : {first, Current()})
        for (int press = 0; press < 2; ++press) {  // the first keeps it for the history, the second frees it
            e.SelectLayer(l);
            e.Command(0x1004, "commandLayerDelete");
        }
    EXPECT_EQ(e.GetLayerCount(), 1);
}

// Save, load and clone keep the record: each draws the source's pixels, and
// deleting the loaded balloons frees each text once.
TEST_F(BalloonLayerTest, LoadedAndClonedBalloonsDrawTheSourcePixels) {
    SetType(50);
    SetRect({300, 100, 600, 400, 0, 0});
    SetStyle(2, 0xFF102030u, 0xFFC06030u, 80);
    Transform(1, 0, 0);
    Print("Think");
    const std::string saved = Pixels(Current());
    e.Command(0x1003, "commandLayerClone");
    ASSERT_EQ(e.GetLayerCount(), 3);
    s_MireloLayer* clone = Current();
    ASSERT_EQ(clone->kind, kLayerBalloon);
    clone->surface->GetData()->Fill(1, 2, 3, 4);
    Draw();
    EXPECT_TRUE(Pixels(clone) == saved);

    CMireloZUV other(nullptr);
    ASSERT_EQ(SaveAndLoad(other, "balloon.amrl"), 1);
    ASSERT_EQ(other.GetLayerCount(), 3);
    for (s_MireloLayer* l : *other.GetLayers()) {
        if (l->kind != kLayerBalloon) continue;
        ASSERT_NE(l->balloon, nullptr);
        EXPECT_EQ(l->text, l->balloon->textRecord.get());
        EXPECT_EQ(l->balloon->type, 50);
        EXPECT_EQ(l->balloon->mirror, 1);
        EXPECT_EQ(l->text->text, "Think");
        EXPECT_TRUE(Pixels(l) == saved);  // loading does not redraw
        other.SelectLayer(l);
        l->surface->GetData()->Fill(1, 2, 3, 4);
        other.Command(0x190d, "commandBalloon_Draw");
        EXPECT_TRUE(Pixels(l) == saved);
    }
    // One balloon deleted as it is, one while the free transform marks it.
    other.GetLayers()->Last()->kind = static_cast<int16_t>(kLayerBalloon | kLayerTransformOn);
    std::vector<s_MireloLayer*> balloons;
    for (s_MireloLayer* l : *other.GetLayers())
        if (l->balloon) balloons.push_back(l);
    ASSERT_EQ(balloons.size(), 2u);
    for (s_MireloLayer* l : balloons)
        for (int press = 0; press < 2; ++press) {  // the first keeps it for the history, the second frees it
            other.SelectLayer(l);
            other.Command(0x1004, "commandLayerDelete");
        }
    EXPECT_EQ(other.GetLayerCount(), 1);
}

}  // namespace
