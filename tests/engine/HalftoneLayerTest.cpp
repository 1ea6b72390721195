#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/Halftone.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {

constexpr int kW = 60, kH = 40;
// A delivered tile: horizontal lines of pitch 4, two rows inked, two clear.
const std::string kLines = std::string(MIRELO_PROGRAM_DIR) + "/retini/ret_014.pnx";

// An engine with a new project holding its white background layer.
class HalftoneLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        int w = kW, h = kH, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        ASSERT_EQ(*static_cast<int*>(e.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)), 1);
    }
    s_MireloLayer* Current() { return e.GetCurrentLayer(); }
    void Load(const std::string& path) { e.Command(0x35000, "commandLoadRetini", const_cast<char*>(path.c_str())); }
    void Make() { e.Command(0x35001, "commandMakeRetini"); }
    std::string Pixels(s_MireloLayer* l) {
        const CSurfaceData* d = l->surface->GetData();
        std::string bytes;
        for (int y = 0; y < d->GetHeight(); ++y)
            bytes.append(reinterpret_cast<const char*>(d->RowPtr(y)), static_cast<size_t>(d->GetWidth()) * 4);
        return bytes;
    }
    int Alpha(int x, int y) { return Current()->surface->GetData()->PixelPtr(x, y)[3]; }
    CSurfaceData& Mask() { return *Current()->halftone->alphaMask->GetData(); }
    void FullMask() {
        for (int y = 0; y < Mask().GetHeight(); ++y) std::memset(Mask().RowPtr(y), 255, static_cast<size_t>(kW));
    }
    // A hard square brush tip of the size on the current layer, painting white.
    void SquareBrush(int size) {
        auto tip = std::make_unique<CSurfaceData>(size, size, 4);
        tip->Fill(255, 255, 255, 255);
        e.m_Brushes[0].tips[0] = std::move(tip);
        int v[9] = {0, size, 100, 0, 0, 0, 0, 0, 0};
        e.Command(0x60003, "commandSetBrushDim", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
        int unused = 0;
        uint32_t white = 0xFFFFFFFFu;
        e.Command(0x60004, "commandSetBrushColor", &unused, &white);
    }
    void Stroke(int x1, int y1, int x2, int y2) {
        e.Command(0x70000, "commandDrawBegin");
        int v[4] = {x1, y1, x2, y2};
        e.Command(0x70003, "commandDrawBrush", &v[0], &v[1], &v[2], &v[3]);
    }

    testsupport::TempProgramFolder home;
    CMireloZUV e{nullptr};
};

TEST_F(HalftoneLayerTest, LoadingATileMakesOneHalftoneLayer) {
    s_MireloLayer* background = Current();
    // The queries on the raster layer answer the neutral values and change nothing.
    EXPECT_EQ(*static_cast<double*>(e.Command(0x35003, nullptr)), 0.0);
    EXPECT_EQ(*static_cast<uint32_t*>(e.Command(0x35005, "commandGetColorRetini")), 0xFF000000u);
    double ratio = 2.0;
    e.Command(0x35002, "commandSetSizeRetini", &ratio);
    Make();
    EXPECT_EQ(e.GetLayerCount(), 1);

    Load(kLines);
    ASSERT_EQ(e.GetLayerCount(), 2);
    s_MireloLayer* screen = Current();
    ASSERT_NE(screen, background);
    EXPECT_EQ(screen->kind, kLayerRetino);
    EXPECT_EQ(screen->name, "Layer 1");
    ASSERT_NE(screen->halftone, nullptr);
    ASSERT_NE(screen->halftone->pattern, nullptr);
    EXPECT_EQ(screen->halftone->pattern->GetBytesPerPixel(), 4);
    EXPECT_EQ(screen->halftone->pattern->GetWidth(), 48);
    EXPECT_EQ(Mask().GetWidth(), kW);
    EXPECT_EQ(Mask().GetHeight(), kH);
    EXPECT_EQ(*static_cast<double*>(e.Command(0x35003, nullptr)), 1.0);
    EXPECT_EQ(*static_cast<uint32_t*>(e.Command(0x35005, "commandGetColorRetini")), 0xFF000000u);

    // Loading again on the halftone layer changes the tile, not the layer count.
    Load(std::string(MIRELO_PROGRAM_DIR) + "/retini/ret_001.pnx");
    EXPECT_EQ(e.GetLayerCount(), 2);
    // A new layer shows nothing: its mask is all 0.
    Make();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) ASSERT_EQ(Alpha(x, y), 0);
}

TEST_F(HalftoneLayerTest, ParametersTakeEffectAtTheNextMake) {
    Load(kLines);
    FullMask();
    uint32_t ink = 0xFF2040A0u;
    e.Command(0x35004, "commandSetColorRetini", &ink);
    EXPECT_EQ(*static_cast<uint32_t*>(e.Command(0x35005, "commandGetColorRetini")), ink);
    const std::string before = Pixels(Current());
    EXPECT_TRUE(Pixels(Current()) == before);  // nothing drawn yet
    Make();
    // Ratio 1: rows 0 and 1 of each pitch of 4 are inked, rows 2 and 3 clear.
    for (int y = 0; y < 8; ++y) EXPECT_EQ(Alpha(7, y), y % 4 < 2 ? 255 : 0) << y;
    EXPECT_EQ(Current()->surface->GetData()->PixelPtr(7, 0)[2], 0x20);
    double half = 0.5;
    e.Command(0x35002, "commandSetSizeRetini", &half);
    EXPECT_EQ(Alpha(7, 2), 0);  // no redraw
    Make();
    for (int y = 0; y < 8; ++y) EXPECT_EQ(Alpha(7, y), y % 8 < 4 ? 255 : 0) << y;

    // A null path takes the tile away and leaves the pixels; a file that cannot be read leaves no tile.
    const std::string drawn = Pixels(Current());
    e.Command(0x35000, "commandLoadRetini", nullptr);
    EXPECT_EQ(Current()->halftone->pattern, nullptr);
    EXPECT_TRUE(Pixels(Current()) == drawn);
    Make();
    EXPECT_TRUE(Pixels(Current()) == drawn);
    Load((home / "missing.pnx").string());
    EXPECT_EQ(Current()->halftone->pattern, nullptr);
}

TEST_F(HalftoneLayerTest, PanelPictureIsTheTileInGrey) {
    Bitmap32 panel(20, 10);
    int w = 20, h = 10;
    e.Command(0x35006, "commandRetiniToBitmap", &panel, &w, &h);
    EXPECT_EQ(panel.pixels, std::vector<uint8_t>(20 * 10 * 4, 0));  // no halftone layer: nothing
    Load(kLines);
    e.Command(0x35006, "commandRetiniToBitmap", &panel, &w, &h);
    ASSERT_EQ(panel.width, 20);
    ASSERT_EQ(panel.height, 10);
    // The crop starts at row (48 - 10) / 2 = 19: rows 19 and 22 are clear, 20 and 21 inked.
    EXPECT_EQ(panel.Pixel(5, 0)[0], 255);
    EXPECT_EQ(panel.Pixel(5, 1)[0], 0);
    EXPECT_EQ(panel.Pixel(5, 2)[0], 0);
    EXPECT_EQ(panel.Pixel(5, 3)[0], 255);
}

// The brush paints the mask; the screen follows each segment and the end of
// the stroke, and the stroke undoes and redoes as one step.
TEST_F(HalftoneLayerTest, StrokeScreensThePaintedAreaAndUndoes) {
    Load(kLines);
    SquareBrush(5);
    Make();
    const std::string clear = Pixels(Current());
    Stroke(10, 9, 40, 9);
    EXPECT_EQ(*Mask().PixelPtr8(20, 9), 255);
    EXPECT_EQ(*Mask().PixelPtr8(20, 20), 0);
    EXPECT_EQ(Alpha(20, 8), 255);   // painted, inked row
    EXPECT_EQ(Alpha(20, 10), 0);    // painted, clear row
    EXPECT_EQ(Alpha(20, 20), 0);    // not painted
    // The segment's box makes the same pixels as the whole layer.
    const std::string segment = Pixels(Current());
    Make();
    EXPECT_TRUE(Pixels(Current()) == segment);
    e.Command(0x70009, "commandDrawEnd");
    EXPECT_TRUE(Pixels(Current()) == segment);
    const std::string stroked = segment;

    e.Command(0x40000, "commandUndoDraw");
    EXPECT_EQ(*Mask().PixelPtr8(20, 9), 0);
    EXPECT_TRUE(Pixels(Current()) == clear);
    e.Command(0x40001, "commandRedoDraw");
    EXPECT_EQ(*Mask().PixelPtr8(20, 9), 255);
    EXPECT_TRUE(Pixels(Current()) == stroked);
}

// The box of a segment covers the tip wherever the segment runs, also off the layer.
TEST_F(HalftoneLayerTest, SegmentsMatchTheWholeLayer) {
    Load(kLines);
    SquareBrush(7);
    struct Segment {
        int x1, y1, x2, y2;
    } segments[] = {{-10, -10, 5, 5}, {59, 0, 30, 39}, {30, 45, 30, 20}, {0, 20, 0, 20}, {100, 100, 120, 130}};
    e.Command(0x70000, "commandDrawBegin");
    for (const Segment& s : segments) {
        int v[4] = {s.x1, s.y1, s.x2, s.y2};
        e.Command(0x70003, "commandDrawBrush", &v[0], &v[1], &v[2], &v[3]);
        const std::string segment = Pixels(Current());
        Make();
        ASSERT_TRUE(Pixels(Current()) == segment) << s.x1 << "," << s.y1;
    }
}

TEST_F(HalftoneLayerTest, HalftoneKindWithoutRecordGetsOne) {
    Load(kLines);
    Current()->halftone.reset();
    EXPECT_EQ(*static_cast<double*>(e.Command(0x35003, nullptr)), 0.0);
    Load(kLines);
    EXPECT_EQ(e.GetLayerCount(), 2);
    ASSERT_NE(Current()->halftone, nullptr);
    EXPECT_NE(Current()->halftone->pattern, nullptr);
    EXPECT_EQ(Mask().GetWidth(), kW);
}

}  // namespace
