/*
 * Checks the halftone renderer, its panel picture and the copying of its record against values the
 * tests work out for themselves. Most tests build a record with a chosen mask, tile, ratio and
 * colour, render it into a layer and compare pixels. They look mainly at the alpha, because that
 * is where mask and tile meet. The tile helper gives each pixel of these small tiles its own
 * alpha, so a compared value also tells which tile pixel was read. Records and surfaces are local
 * to each test, so no test depends on another.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "imaging/core/SurfaceData.h"
#include "layers/generated/Halftone.h"
#include "surface/Surface.h"

namespace {

// A tile whose alpha names its pixel: (x * 7 + y * 13 + 1) & 0xFF.
std::unique_ptr<CSurfaceData> Tile(int w, int h) {
    // Pixel (2, 1) gets 14 + 13 + 1 = 28. Two pixels could share an alpha only in a tile more than
    // 13 wide and 7 high, or once the sum passes 255.
    auto t = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = t->PixelPtr(x, y);
            // The tile's own colour differs from the record colour of the ratio test, so tile
            // colour leaking into the layer would show there.
            p[0] = p[1] = p[2] = 9;
            p[3] = static_cast<uint8_t>((x * 7 + y * 13 + 1) & 0xFF);
        }
    return t;
}

void FillMask(s_MireloRetino& r, uint8_t v) {
    CSurfaceData* m = r.alphaMask->GetData();
    // Goes row by row through RowPtr, so it assumes nothing about padding between rows; the width
    // counts bytes because the mask has one byte per pixel.
    for (int y = 0; y < m->GetHeight(); ++y) std::memset(m->RowPtr(y), v, static_cast<size_t>(m->GetWidth()));
}

// The tile index as trunc(v x ratio) taken floor-modulo the side.
int Wrap(int v, double ratio, int side) {
    double t = std::trunc(v * ratio);
    // A NaN ratio gives NaN even for v = 0, and the expected tile index is then 0.
    if (!std::isfinite(t)) t = 0;
    // The remainder is taken while still a double, because v x 1e300 does not fit a long long.
    const long long i = static_cast<long long>(std::fmod(t, side));
    // fmod keeps the sign of its first operand. With v = 1, ratio -2.5 and side 5, t is -2 and the
    // index becomes 3.
    return static_cast<int>(i < 0 ? i + side : i);
}

TEST(Halftone, NewRecordShowsNothingWhateverTheTile) {
    auto r = NewHalftoneRecord(20, 10);
    EXPECT_EQ(r->ratio, 1.0);
    EXPECT_EQ((std::array<int, 4>{r->colour[0], r->colour[1], r->colour[2], r->colour[3]}),
              (std::array<int, 4>{0, 0, 0, 255}));
    ASSERT_NE(r->alphaMask, nullptr);
    const CSurfaceData* m = r->alphaMask->GetData();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetBytesPerPixel(), 1);
    EXPECT_EQ(m->GetWidth(), 20);
    EXPECT_EQ(m->GetHeight(), 10);
    EXPECT_EQ(r->alphaMask->GetHistory()->Count(), 1);
    // The tile has no zero alpha, so the zeros expected below can come only from the new record's
    // empty mask.
    r->pattern = Tile(5, 3);
    CSurfaceData layer(20, 10, 4);
    layer.Fill(1, 2, 3, 200);
    RenderHalftone(*r, layer);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) EXPECT_EQ(layer.PixelPtr(x, y)[3], 0);
    // Without a tile nothing is written.
    r->pattern.reset();
    // The first render left alpha 0 everywhere, so the layer is refilled; the 200 surviving below
    // then proves that nothing was written.
    layer.Fill(1, 2, 3, 200);
    RenderHalftone(*r, layer);
    EXPECT_EQ(layer.PixelPtr(3, 3)[3], 200);
}

// Every layer pixel is the colour with alpha mask x tile alpha / 255, the tile
// stepped by the ratio and repeated, whatever the ratio a file gives.
TEST(Halftone, TileIsSteppedByTheRatioAndRepeated) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Covers plain, shrinking, enlarging and negative steps, then products too large for an
    // integer and NaN, all of which must still give an index inside the tile.
    for (double ratio : {1.0, 0.5, 2.0, 0.3, -1.0, -2.5, 1e300, -1e300, kNaN}) {
        // 23 x 17 is no multiple of the 5 x 3 tile, so the repeat also ends partway through a
        // tile.
        auto r = NewHalftoneRecord(23, 17);
        FillMask(*r, 255);
        r->pattern = Tile(5, 3);
        r->ratio = ratio;
        // The fourth colour byte is set to 7 to show that it does not reach the layer: the
        // expected alpha is the tile's alone under a full mask.
        r->colour[0] = 10, r->colour[1] = 20, r->colour[2] = 30, r->colour[3] = 7;
        CSurfaceData layer(23, 17, 4);
        RenderHalftone(*r, layer);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x) {
                const uint8_t* p = layer.PixelPtr(x, y);
                const int a = r->pattern->PixelPtr(Wrap(x, ratio, 5), Wrap(y, ratio, 3))[3];
                ASSERT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{10, 20, 30, a}))
                    << ratio << " at " << x << "," << y;
            }
    }
    // Ratio 0.5: each tile pixel covers a 2 x 2 block; 2.0: every second one is used.
    auto r = NewHalftoneRecord(8, 8);
    FillMask(*r, 255);
    r->pattern = Tile(8, 8);
    CSurfaceData layer(8, 8, 4);
    r->ratio = 0.5;
    RenderHalftone(*r, layer);
    // 3 x 0.5 = 1.5 and 5 x 0.5 = 2.5 are cut to tile pixel (1, 2).
    EXPECT_EQ(layer.PixelPtr(3, 5)[3], r->pattern->PixelPtr(1, 2)[3]);
    r->ratio = 2.0;
    // Draws over the previous result without clearing, so the renderer must replace the alpha
    // rather than blend with it.
    RenderHalftone(*r, layer);
    EXPECT_EQ(layer.PixelPtr(3, 2)[3], r->pattern->PixelPtr(6, 4)[3]);
}

TEST(Halftone, MaskScalesTheTileAlphaAndRepeats) {
    struct Case {
        uint8_t mask, tile, alpha;
    } cases[] = {{128, 255, 128}, {128, 1, 0}, {255, 255, 255}, {0, 255, 0}, {255, 100, 100}, {200, 200, 156}};
    for (const Case& c : cases) {
        auto r = NewHalftoneRecord(4, 4);
        FillMask(*r, c.mask);
        r->pattern = std::make_unique<CSurfaceData>(2, 2, 4);
        r->pattern->Fill(0, 0, 0, c.tile);
        CSurfaceData layer(4, 4, 4);
        RenderHalftone(*r, layer);
        EXPECT_EQ(layer.PixelPtr(1, 2)[3], c.alpha) << int(c.mask) << " " << int(c.tile);
    }
    // A mask smaller than the layer repeats from its corner.
    auto r = NewHalftoneRecord(3, 2);
    *r->alphaMask->GetData()->PixelPtr8(1, 1) = 255;
    // A single opaque tile pixel takes the tile out of the result, leaving only the mask's own
    // repeat: columns 1 and 4 of rows 1 and 3.
    r->pattern = std::make_unique<CSurfaceData>(1, 1, 4);
    r->pattern->Fill(0, 0, 0, 255);
    CSurfaceData layer(7, 5, 4);
    RenderHalftone(*r, layer);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(layer.PixelPtr(x, y)[3], x % 3 == 1 && y % 2 == 1 ? 255 : 0);
}

// A partial redraw must keep the mask and tile in step with the layer's corner, not with the
// corner of the box, or seams would appear where redrawn areas meet.
TEST(Halftone, BoxMakesTheSamePixelsAsTheWholeLayer) {
    auto r = NewHalftoneRecord(30, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) *r->alphaMask->GetData()->PixelPtr8(x, y) = static_cast<uint8_t>(x * 8 + y);
    r->pattern = Tile(7, 5);
    r->ratio = 0.7;
    CSurfaceData whole(30, 20, 4), part(30, 20, 4);
    RenderHalftone(*r, whole);
    // Marks the target with 1s so that pixels outside the box can be checked as untouched.
    part.Fill(1, 1, 1, 1);
    // The box sticks out on the left and at the bottom and must be clipped; its right edge 12 is
    // exclusive, so columns 0 to 11 and rows 4 to 19 are drawn.
    RenderHalftone(*r, part, {-5, 4, 12, 50});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x < 12 && y >= 4;
            EXPECT_EQ(std::memcmp(part.PixelPtr(x, y), inside ? whole.PixelPtr(x, y) : (const uint8_t*)"\1\1\1\1", 4), 0)
                << x << "," << y;
        }
}

// The panel picture: the centre of the tile as grey 255 - alpha, cut to the
// target's former size; where the crop leaves the tile the picture stays 0.
TEST(Halftone, PanelPictureShowsTheTileCentre) {
    struct Case {
        const char* what;
        int targetW, targetH, width, height;
        int wantW, wantH, ox, oy;
    } cases[] = {
        {"centre crop", 4, 4, 4, 4, 4, 4, 2, 1},
        {"wider than the tile", 10, 4, 10, 4, 8, 4, 0, 1},
        {"taller than the tile", 4, 10, 4, 10, 4, 10, 2, -2},
        {"target smaller than the picture", 2, 2, 4, 4, 4, 4, 2, 1},
    };
    for (const Case& c : cases) {
        auto r = NewHalftoneRecord(1, 1);
        r->pattern = Tile(8, 6);
        Bitmap32 target(c.targetW, c.targetH);
        HalftonePanelPicture(*r, target, c.width, c.height);
        // The size must match before the loops read pixels, or they could run outside the picture.
        ASSERT_EQ(target.width, c.wantW) << c.what;
        ASSERT_EQ(target.height, c.wantH) << c.what;
        for (int j = 0; j < c.wantH; ++j)
            for (int i = 0; i < c.wantW; ++i) {
                const int px = c.ox + i, py = c.oy + j;
                // In the tall case rows 0, 1, 8 and 9 fall outside the tile and stay 0. In the
                // last case only the first 2 x 2 pixels are filled, though the picture grows to 4
                // x 4.
                const bool read = i < c.targetW && j < c.targetH && px < 8 && py >= 0 && py < 6;
                const int grey = read ? 255 - r->pattern->PixelPtr(px, py)[3] : 0;
                EXPECT_EQ(target.Pixel(i, j)[0], grey) << c.what << " " << i << "," << j;
                EXPECT_EQ(target.Pixel(i, j)[2], grey) << c.what;
            }
    }
    auto none = NewHalftoneRecord(1, 1);
    Bitmap32 untouched(3, 3);
    HalftonePanelPicture(*none, untouched, 5, 5);
    EXPECT_EQ(untouched.width, 3);  // no tile: nothing happens
}

TEST(Halftone, CopyIsIndependent) {
    auto r = NewHalftoneRecord(4, 3);
    r->pattern = Tile(2, 2);
    r->ratio = 1.5;
    r->colour[1] = 99;
    *r->alphaMask->GetData()->PixelPtr8(1, 1) = 77;
    auto c = CopyHalftoneRecord(*r);
    EXPECT_EQ(c->ratio, 1.5);
    EXPECT_EQ(c->colour[1], 99);
    ASSERT_NE(c->pattern, nullptr);
    // Equal contents at a different address show that the tile was duplicated, not shared.
    EXPECT_NE(c->pattern.get(), r->pattern.get());
    EXPECT_EQ(c->pattern->PixelPtr(1, 1)[3], r->pattern->PixelPtr(1, 1)[3]);
    ASSERT_NE(c->alphaMask->GetData(), nullptr);
    EXPECT_EQ(*c->alphaMask->GetData()->PixelPtr8(1, 1), 77);
    *r->alphaMask->GetData()->PixelPtr8(1, 1) = 0;
    // The mask must be duplicated too: clearing the source's byte leaves the copy at 77.
    EXPECT_EQ(*c->alphaMask->GetData()->PixelPtr8(1, 1), 77);
}

}  // namespace
