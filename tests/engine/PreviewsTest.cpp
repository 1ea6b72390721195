/*
 * Checks the bitmaps, rectangles and pixel copies the engine derives from layers and surfaces.
 * AddLayer makes each new layer the current one, and the calls given nullptr then work on that
 * layer. The rectangle tests keep two coordinate systems apart: previewRect counts from the
 * layer's corner, while the position commands count from the document's.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using testsupport::TempProgramFolder;

s_MireloLayer* AddLayer(CMireloZUV& engine, int w, int h, s_Point<int> at = {}) {
    auto* layer = new s_MireloLayer;
    layer->surface = std::make_unique<CSurface>(4);
    CSurfaceData* data = new CSurfaceData(w, h, 4);
    data->Fill(10, 20, 30, 255);
    layer->surface->AssignData(&data);
    // AssignData got the address of this pointer, so what is freed is the surface the pointer
    // holds after that call.
    delete data;
    layer->position = at;
    engine.m_Layers->Append(layer);
    engine.m_CurrentLayer = layer;
    return layer;
}

class PreviewsTest : public ::testing::Test {
protected:
    TempProgramFolder home;
    CMireloZUV engine{nullptr};
};

}  // namespace

TEST_F(PreviewsTest, PreviewFitsFortyEightPixels) {
    // The longer side is scaled to the limit, upwards too: 30 x 30 becomes 48 x 48. The shorter
    // side never falls below 1: 5000 x 10 would give 48 * 10 / 5000, less than one pixel.
    struct Size {
        int w, h, pw, ph;
    } table[] = {{1000, 500, 48, 24}, {30, 30, 48, 48}, {5000, 10, 48, 1}, {10, 700, 1, 47}, {1, 1, 48, 48}};
    for (const Size& s : table) {
        s_MireloLayer* layer = AddLayer(engine, s.w, s.h);
        engine.MakeLayerPreview(nullptr);
        ASSERT_TRUE(layer->preview) << s.w << "x" << s.h;
        EXPECT_EQ(layer->preview->width, s.pw) << s.w << "x" << s.h;
        EXPECT_EQ(layer->preview->height, s.ph) << s.w << "x" << s.h;
        EXPECT_EQ(layer->preview->Pixel(0, 0)[0], 30);
    }
    // A layer without pixels keeps its old preview; RebuildPreviews covers deleted layers too.
    auto* empty = new s_MireloLayer;
    empty->surface = std::make_unique<CSurface>(4);
    // The odd size 3 x 3 is a mark: a rebuilt preview would have a longer side near 48.
    empty->preview = std::make_unique<Bitmap32>(3, 3);
    engine.m_Layers->Append(empty);
    s_MireloLayer* deleted = AddLayer(engine, 20, 10);
    deleted->deletedInHistory = 1;
    engine.RebuildPreviews();
    EXPECT_EQ(empty->preview->width, 3);
    ASSERT_TRUE(deleted->preview);
    EXPECT_EQ(deleted->preview->height, 24);
}

TEST_F(PreviewsTest, RegionToBitmapOverWhiteAndOverABackground) {
    auto src = std::make_unique<CSurfaceData>(4, 6, 4);
    src->Fill(200, 100, 50, 255);
    uint8_t* clear = src->PixelPtr(1, 0);
    // Only the alpha changes; the colour bytes stay 50, 100, 200, which the plain copy further
    // down relies on.
    clear[3] = 0;
    uint8_t* half = src->PixelPtr(2, 0);
    half[3] = 100;
    CSurfaceData* slot = src.get();
    const uint8_t background[3] = {0, 0, 255};  // B, G, R: red
    Bitmap32 bmp(6, 4);
    engine.SurfaceToBitmap(&slot, 0, 0, 4, 6, 0, 0, &bmp, background);
    EXPECT_EQ(bmp.Pixel(0, 0)[0], 50);  // opaque keeps its colour
    EXPECT_EQ(bmp.Pixel(0, 0)[2], 200);
    EXPECT_EQ(bmp.Pixel(1, 0)[0], 0);  // transparent shows the background
    EXPECT_EQ(bmp.Pixel(1, 0)[2], 255);
    // Alpha 100 leaves 155 parts of 255 for the background. Blue: -50 * 155 / 255 truncates to
    // -30, giving 20; red: 55 * 155 / 255 truncates to 33, giving 233.
    EXPECT_EQ(bmp.Pixel(2, 0)[0], 50 + ((0 - 50) * 155) / 255);
    EXPECT_EQ(bmp.Pixel(2, 0)[2], 200 + ((255 - 200) * 155) / 255);
    EXPECT_EQ(bmp.Pixel(2, 0)[3], 100);
    EXPECT_EQ(bmp.Pixel(4, 1)[2], 255);  // beyond the region: the fill colour
    EXPECT_EQ(bmp.Pixel(4, 1)[0], 0);
    // The copy over white is plain: the transparent pixel keeps its bytes. Rows stop at the
    // bitmap's last scanline; a region reaching outside the source reads only what is inside.
    Bitmap32 white(3, 2);
    // Starting at source column 1 puts the transparent pixel at column 0 of the bitmap.
    engine.SurfaceToBitmapWhite(&slot, 1, 0, 9, 40, 0, 0, &white);
    EXPECT_EQ(white.Pixel(0, 0)[0], 50);
    EXPECT_EQ(white.Pixel(0, 0)[3], 0);
    EXPECT_EQ(white.Pixel(2, 1)[1], 100);
    // Bitmap pixel (0, 0) now falls on source (-5, -5), outside the surface, and must turn white
    // in place of the earlier 50.
    engine.SurfaceToBitmapWhite(&slot, -5, -5, 2, 2, 0, 0, &white);
    EXPECT_EQ(white.Pixel(0, 0)[0], 255);
}

TEST_F(PreviewsTest, DefaultPreviewRectangle) {
    // The expected sizes are all 4:3 and at least 160 x 120, centred with halves cut off: (2000 -
    // 375) / 2 = 812. A layer smaller than that gets the rectangle set against its right and
    // bottom edges, so 100 x 80 starts at 100 - 160 = -60 and 80 - 120 = -40.
    struct Case {
        int w, h;
        s_Point<int> at;
        s_Rect6 expected;
    } table[] = {
        {600, 600, {0, 0}, {220, 240, 380, 360, 160, 120}},
        {3000, 2000, {0, 0}, {1250, 812, 1750, 1187, 500, 375}},
        {100, 80, {0, 0}, {-60, -40, 100, 80, 160, 120}},
        {400, 900, {0, 0}, {100, 375, 300, 525, 200, 150}},
    };
    for (const Case& c : table) {
        s_MireloLayer* layer = AddLayer(engine, c.w, c.h, c.at);
        // A left edge outside the layer makes the present rectangle unfit, which forces a new one.
        layer->previewRect.left = -1;
        engine.SetDefaultPreviewRect(layer, c.w, c.h);
        EXPECT_EQ(layer->previewRect, c.expected) << c.w << "x" << c.h;
        EXPECT_EQ(std::vector<int>(layer->surface->GetFiltri()->StoredRect(), layer->surface->GetFiltri()->StoredRect() + 6),
                  (std::vector<int>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom,
                                    c.expected.width, c.expected.height}));
        // A rectangle that fits is kept.
        layer->previewRect = {5, 5, 50, 50, 45, 45};
        engine.SetDefaultPreviewRect(layer, c.w, c.h);
        EXPECT_EQ(layer->previewRect, (s_Rect6{5, 5, 50, 50, 45, 45}));
    }
}

TEST_F(PreviewsTest, PreviewPositionCommandsWorkInDocumentCoordinates) {
    s_MireloLayer* layer = AddLayer(engine, 300, 200, {50, 20});
    int left = 10, top = 40, right = 150, bottom = 120;
    // Less the layer's position (50, 20) this is -40, 20, 100, 100. The left edge moves to 0 and
    // the right one goes along to 140.
    engine.Command(0x20000, "commandSetPreviewPos", &left, &top, &right, &bottom);
    EXPECT_EQ(layer->previewRect, (s_Rect6{0, 20, 140, 100, 140, 80}));  // right - 10: moved, width kept
    const int* pos = static_cast<const int*>(engine.Command(0x20001, "commandGetPreviewPos"));
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(std::vector<int>(pos, pos + 6), (std::vector<int>{50, 40, 190, 120, 140, 80}));
    // Too far right and down: moved back inside.
    left = 300, top = 200, right = 400, bottom = 290;
    // In the layer this is 250, 180, 350, 270. It moves 50 left and 70 up to end at 300 and 200,
    // its size of 100 x 90 unchanged.
    engine.Command(0x20000, "commandSetPreviewPos", &left, &top, &right, &bottom);
    EXPECT_EQ(layer->previewRect, (s_Rect6{200, 110, 300, 200, 100, 90}));
    // The filter parameter query answers from the current layer's registry.
    int16_t id = 1;
    EXPECT_EQ(engine.Command(0x20003, "commandGetFilterOption", &id), layer->surface->GetFiltri()->GetFilterDef(1));
}

TEST_F(PreviewsTest, SnapshotCopiesTheCurrentPixels) {
    s_MireloLayer* layer = AddLayer(engine, 7, 5);
    engine.SnapshotLayer(nullptr);
    ASSERT_TRUE(layer->eraserSource);
    EXPECT_EQ(layer->eraserSource->GetWidth(), 7);
    EXPECT_EQ(layer->eraserSource->PixelPtr(6, 4)[0], 30);
    EXPECT_NE(layer->eraserSource.get(), layer->surface->GetData());
    // Overwriting the layer shows that the snapshot has pixels of its own.
    layer->surface->GetData()->Fill(1, 1, 1, 1);
    EXPECT_EQ(layer->eraserSource->PixelPtr(6, 4)[0], 30);
}
