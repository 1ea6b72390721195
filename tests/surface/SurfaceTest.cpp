/*
 * Tests CSurface, a layer that keeps its pixels as the current state of an undo history. An edit
 * that succeeds pushes a new state, while a refused or cancelled one leaves both the count and the
 * pixels alone, so the tests watch Count and GetData together. Most pictures come from Numbered,
 * whose colour pixel (x, y) is B x, G y, R x + 16 y, A 200, so an expected pixel tells which
 * source position it came from.
 */
#include <gtest/gtest.h>

#include <memory>

#include "imaging/core/SurfaceData.h"
#include "platform/TestDoubles.h"
#include "filters/framework/Kernel.h"
#include "surface/Surface.h"
#include "tests/surface/SurfaceFixtures.h"

using surfacetest::Numbered;
using surfacetest::Px;
using surfacetest::SamePixels;
using Surf = std::unique_ptr<CSurfaceData>;
using P4 = std::array<uint8_t, 4>;

namespace {

// A layer holding a numbered w x h picture as its one state.
std::unique_ptr<CSurface> Layer(int w, int h, uint8_t depth = 4) {
    auto layer = std::make_unique<CSurface>(depth);
    // The push fills the empty state a new layer starts with, so the count is still 1 afterwards.
    layer->GetHistory()->Push(Numbered(w, h, depth));
    return layer;
}

}  // namespace

TEST(Surface, NewSurfaceHasNoPixelsAndOneEmptyState) {
    CSurface layer(4);
    EXPECT_EQ(layer.GetData(), nullptr);
    EXPECT_EQ(layer.GetHistory()->Count(), 1);
    EXPECT_EQ(layer.GetPixelFormat(), 4);
    EXPECT_EQ(layer.GetMaskLink(), nullptr);
    EXPECT_EQ(layer.GetDraw()->GetHistory(), layer.GetHistory());
    // The drawing object returns the address of a link, so the null to look for is behind the
    // pointer.
    EXPECT_EQ(*layer.GetDraw()->GetMaskLink(), nullptr);
    // Every operation on a layer without pixels does nothing.
    layer.FlipVertical();
    layer.FlipHorizontal();
    layer.Crop(0, 0, 4, 4, 0, 0);
    layer.Rotate(1, 30);
    EXPECT_EQ(layer.GetData(), nullptr);
    EXPECT_EQ(layer.GetHistory()->Count(), 1);
}

TEST(Surface, AssignDataCopiesAndLeavesTheSourceToItsOwner) {
    auto layer = Layer(3, 3);
    Surf src(Numbered(6, 2));
    src->SetDpi(300, 300);
    CSurfaceData* slot = src.get();
    ASSERT_EQ(layer->AssignData(&slot), 1);
    EXPECT_EQ(layer->GetHistory()->Count(), 1);
    // The layer has its own copy, so src can still free its surface at the end of the test.
    ASSERT_NE(layer->GetData(), src.get());
    EXPECT_TRUE(SamePixels(layer->GetData(), src.get()));
    EXPECT_EQ(layer->GetData()->GetDpi(), src->GetDpi());
    EXPECT_EQ(layer->GetHistory()->CurrentEntry()->kind, 6);

    Surf grey(new CSurfaceData(2, 2, 1));
    slot = grey.get();
    // The depths differ, 1 against 4, so the assignment is refused; the last check shows that the
    // refusals kept the earlier pixels.
    EXPECT_EQ(layer->AssignData(&slot), 0);
    CSurfaceData* none = nullptr;
    EXPECT_EQ(layer->AssignData(&none), 0);
    EXPECT_EQ(layer->AssignData(nullptr), 0);
    EXPECT_TRUE(SamePixels(layer->GetData(), src.get()));
}

TEST(Surface, DataSlotReplacesThePixelsWithoutANewState) {
    auto layer = Layer(3, 3);
    CSurfaceData** slot = layer->GetDataSlot();
    // Storing through the slot frees nothing, so the old surface is deleted first. The slot is the
    // current state's own pointer, which is why the history does not grow.
    delete *slot;
    *slot = Numbered(5, 5);
    EXPECT_EQ(layer->GetData()->GetWidth(), 5);
    EXPECT_EQ(layer->GetHistory()->Count(), 1);
}

TEST(Surface, FlipsPushTheMirroredPicture) {
    for (uint8_t depth : {uint8_t{4}, uint8_t{1}}) {
        auto layer = Layer(4, 3, depth);
        Surf original(Numbered(4, 3, depth));
        layer->FlipHorizontal();
        // Column 0 now shows column 3 of the four. The byte index is 3 * depth because PixelPtr8
        // counts bytes.
        EXPECT_EQ(*layer->GetData()->PixelPtr8(0, 2), *original->PixelPtr8(3 * depth, 2));
        layer->FlipVertical();
        // The second flip works on the result of the first, so the corner (3, 2) ends up at (0,
        // 0).
        EXPECT_EQ(*layer->GetData()->PixelPtr8(0, 0), *original->PixelPtr8(3 * depth, 2));
        EXPECT_EQ(layer->GetHistory()->Count(), 3);
        layer->GetHistory()->Undo();
        layer->GetHistory()->Undo();
        EXPECT_TRUE(SamePixels(layer->GetData(), original.get()));
    }
}

TEST(Surface, CropCopiesTheRectangleOntoAnOpaqueColour) {
    auto layer = Layer(4, 4);
    // The rectangle starts at (-1, 2), so result (x, y) reads source (x - 1, y + 2). The colour is
    // 0xRRGGBB, and its top byte of 0 is not used: the fill gets alpha 255.
    layer->Crop(-1, 2, 3, 3, 0x00112233, 0);
    const CSurfaceData* out = layer->GetData();
    ASSERT_EQ(out->GetWidth(), 3);
    ASSERT_EQ(out->GetHeight(), 3);
    EXPECT_EQ(Px(out, 0, 0), (P4{0x33, 0x22, 0x11, 255}));  // left of the picture
    EXPECT_EQ(Px(out, 1, 0), (P4{0, 2, 32, 200}));          // source (0, 2)
    EXPECT_EQ(Px(out, 2, 1), (P4{1, 3, 49, 200}));          // source (1, 3)
    EXPECT_EQ(Px(out, 1, 2), (P4{0x33, 0x22, 0x11, 255}));  // below the picture
    EXPECT_EQ(layer->GetHistory()->Count(), 2);
    // A width or height of zero or less pushes no state.
    for (auto [w, h] : {std::pair{0, 3}, {3, 0}, {-2, 5}}) layer->Crop(0, 0, w, h, 0, 0);
    EXPECT_EQ(layer->GetHistory()->Count(), 2);
}

TEST(Surface, RotatePushesTheTurnedPictureAndIgnoresUnknownKinds) {
    auto layer = Layer(5, 3);
    layer->Rotate(2, 90);
    EXPECT_EQ(layer->GetHistory()->Count(), 1);
    layer->Rotate(1, 90);
    EXPECT_EQ(layer->GetHistory()->Count(), 2);
    EXPECT_EQ(layer->GetData()->GetWidth(), 3);
    EXPECT_EQ(Px(layer->GetData(), 0, 0), (P4{4, 0, 4, 200}));  // the top-right pixel
    // The fast kind turns back what the quality kind turned, which works out exactly because
    // quarter turns blend nothing.
    layer->Rotate(0, -90);
    Surf original(Numbered(5, 3));
    EXPECT_TRUE(SamePixels(layer->GetData(), original.get()));
}

TEST(Surface, CancelledRotationLeavesTheLayerAsItWas) {
    surfacetest::CountingView view;
    platform::fakes::ScopedProgressView bound(&view);
    surfacetest::EscOnCall pump(3);
    platform::fakes::ScopedPump pumping(&pump);
    auto layer = Layer(40, 30);
    CSurfaceData* before = layer->GetData();
    layer->Rotate(1, 20);
    EXPECT_EQ(layer->GetHistory()->Count(), 1);
    EXPECT_EQ(layer->GetData(), before);
    // Shows that the rotation ran as far as the Esc; one refused at the start would pass the
    // checks above as well.
    EXPECT_GE(pump.calls, 3);
}

namespace {

// The registry's kernel filter (id 1) made a plain brightener: 1 x 1 kernel, offset 10.
void BrightenWithKernel(CSurface& layer) {
    // The filter found is changed in place, so this has to run before ApplyFilter is called with
    // id 1.
    auto* kernel = dynamic_cast<CFilter_Kernel*>(layer.GetFiltri()->FindFilter(1));
    ASSERT_NE(kernel, nullptr);
    const int one[1] = {1};
    kernel->SetKernel(one, 1, 1, 10);
}

}  // namespace

TEST(SurfaceFilter, IdZeroPushesACopyOfTheCurrentPixels) {
    auto layer = Layer(6, 4);
    CSurfaceData* before = layer->GetData();
    layer->ApplyFilter(0, nullptr, nullptr, nullptr, 1, 1);
    EXPECT_EQ(layer->GetHistory()->Count(), 2);
    EXPECT_NE(layer->GetData(), before);
    EXPECT_TRUE(SamePixels(layer->GetData(), before));
}

TEST(SurfaceFilter, KeepAlphaTakesTheSourceAlphaBack) {
    for (int keep : {0, 1}) {
        auto layer = Layer(5, 3);
        BrightenWithKernel(*layer);
        layer->ApplyFilter(1, nullptr, nullptr, nullptr, 0, keep);
        // The offset 10 raises B 2, G 1 and R 18 to 12, 11 and 28, whichever way alpha is treated.
        ASSERT_EQ(layer->GetHistory()->Count(), 2);
        // Pixel (2, 1) was B 2, G 1, R 18, A 200; the kernel writes no alpha.
        EXPECT_EQ(Px(layer->GetData(), 2, 1), (P4{12, 11, 28, static_cast<uint8_t>(keep ? 200 : 0)})) << keep;
    }
}

TEST(SurfaceFilter, MaskBlendsAndColourAverages) {
    auto layer = Layer(4, 2);
    Surf mask(new CSurfaceData(4, 2, 1));
    for (int y = 0; y < 2; ++y) mask->RowPtr(y)[0] = mask->RowPtr(y)[1] = 255;  // left half kept
    CSurfaceData* maskSlot = mask.get();
    layer->ApplyFilter(0, nullptr, &maskSlot, nullptr, 0, 1);
    // Where the mask is 255 the pixel stays as it was; where it is 0 the colour drops to 0, with
    // alpha taken back from the source.
    EXPECT_EQ(Px(layer->GetData(), 1, 1), (P4{1, 1, 17, 200}));
    EXPECT_EQ(Px(layer->GetData(), 3, 1), (P4{0, 0, 0, 200}));

    const uint8_t colour[3] = {101, 51, 7};
    layer->ApplyFilter(0, nullptr, nullptr, colour, 0, 1);
    // The colour is given in B, G, R order and averaged with pixel (1, 1), still B 1, G 1, R 17:
    // (1 + 101) / 2 = 51, (1 + 51) / 2 = 26, (17 + 7) / 2 = 12.
    EXPECT_EQ(Px(layer->GetData(), 1, 1), (P4{51, 26, 12, 200}));
    EXPECT_EQ(layer->GetHistory()->Count(), 3);
}

TEST(SurfaceFilter, CancelledFilterLeavesHistoryAndPixels) {
    surfacetest::CountingView view;
    platform::fakes::ScopedProgressView bound(&view);
    auto layer = Layer(8, 8);
    BrightenWithKernel(*layer);
    surfacetest::EscOnCall pump(2);
    platform::fakes::ScopedPump pumping(&pump);
    CSurfaceData* before = layer->GetData();
    layer->ApplyFilter(1, nullptr, nullptr, nullptr, 1, 1);
    EXPECT_GE(pump.calls, 2);
    EXPECT_EQ(layer->GetHistory()->Count(), 1);
    EXPECT_EQ(layer->GetData(), before);
    Surf original(Numbered(8, 8));
    // The same pointer alone would not prove it: the bytes must also be untouched, so a filter may
    // not write into the current state before it has finished.
    EXPECT_TRUE(SamePixels(before, original.get()));
}

TEST(SurfaceFilter, OneByteLayersAreNotFiltered) {
    auto layer = Layer(4, 4, 1);
    // With id 0 a colour layer would gain a copy as a new state; a one-byte layer gains none.
    layer->ApplyFilter(0, nullptr, nullptr, nullptr, 0, 1);
    EXPECT_EQ(layer->GetHistory()->Count(), 1);
}

TEST(SurfaceFilter, PreviewFiltersTheStoredRectangleIntoTheCallersSurface) {
    auto layer = Layer(8, 6);
    BrightenWithKernel(*layer);
    // The rectangle spans columns 2 to 4 and begins at row 1. Its right edge is exclusive, so (5,
    // 1) below is already outside.
    layer->GetFiltri()->SetRect(2, 1, 5, 4, 3, 3);
    Surf previous(Numbered(2, 2));
    CSurfaceData* out = previous.get();
    layer->ApplyFilterInRect(1, nullptr, nullptr, nullptr, &out, 0, 1);
    ASSERT_NE(out, previous.get());  // the earlier surface stays the caller's
    Surf preview(out);
    EXPECT_EQ(layer->GetHistory()->Count(), 1);
    EXPECT_EQ(Px(preview.get(), 2, 1), (P4{12, 11, 28, 200}));
    EXPECT_EQ(Px(preview.get(), 5, 1), (P4{0, 0, 0, 200}));  // outside: zero, alpha from the source
    EXPECT_EQ(Px(preview.get(), 1, 3), (P4{0, 0, 0, 200}));

    // Id 0 copies the whole source.
    layer->ApplyFilterInRect(0, nullptr, nullptr, nullptr, &out, 0, 0);
    // The call put a new pointer in out and left the earlier preview alive; reset frees that one
    // and takes over the new.
    preview.reset(out);
    EXPECT_TRUE(SamePixels(preview.get(), layer->GetData()));
}

TEST(SurfaceCanvas, AnchorsPlaceTheOldPicture) {
    // 4 x 2 picture on a 7 x 5 canvas: dw 3, dh 3, halves 1.
    struct Case {
        uint8_t anchor;
        int x, y;
    };
    // The anchor's bits choose sides: 2 left, 8 right, 4 top, 16 bottom, and with none set an axis
    // uses the half. So 24 = 16 + 8 gives (3, 3). The value 99 is not read that way: its bit 2
    // alone would give (0, 1), yet (0, 0) is expected.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 1, 1}, Case{2, 0, 1}, Case{4, 1, 0}, Case{8, 3, 1}, Case{12, 3, 0},
                          Case{16, 1, 3}, Case{18, 0, 3}, Case{24, 3, 3}, Case{6, 0, 0}, Case{99, 0, 0}}) {
        auto layer = Layer(4, 2);
        layer->ResizeCanvas(7, 5, 0x80112233, c.anchor);
        const CSurfaceData* out = layer->GetData();
        ASSERT_EQ(out->GetWidth(), 7);
        ASSERT_EQ(out->GetHeight(), 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const bool inside = x >= c.x && x < c.x + 4 && y >= c.y && y < c.y + 2;
                // Inside, the numbering is shifted back by the offset. Outside, the alpha is the
                // colour's top byte, 0x80, where Crop would put 255.
                const P4 expect = inside ? P4{static_cast<uint8_t>(x - c.x), static_cast<uint8_t>(y - c.y),
                                              static_cast<uint8_t>(x - c.x + 16 * (y - c.y)), 200}
                                         : P4{0x33, 0x22, 0x11, 0x80};
                ASSERT_EQ(Px(out, x, y), expect) << "anchor " << int(c.anchor) << " at " << x << "," << y;
            }
        EXPECT_EQ(layer->GetHistory()->Count(), 2);
    }
}

TEST(SurfaceCanvas, SmallerCanvasesCutThePicture) {
    // 3 narrower with anchor 0: offset -1, one column cut on the left and two on the right.
    auto layer = Layer(7, 3);
    // The half of -3 is cut towards zero to -1, so result column 0 shows source column 1 and
    // column 3 shows column 4.
    layer->ResizeCanvas(4, 3, 0, 0);
    EXPECT_EQ(Px(layer->GetData(), 0, 0)[0], 1);
    EXPECT_EQ(Px(layer->GetData(), 3, 2)[0], 4);
    auto corner = Layer(7, 3);
    corner->ResizeCanvas(2, 2, 0, 24);  // keeps the bottom-right corner
    // The picture moves by 2 - 7 = -5 and 2 - 3 = -1, so (1, 1) shows source (6, 2), whose R is 6
    // + 16 * 2 = 38.
    EXPECT_EQ(Px(corner->GetData(), 1, 1), (P4{6, 2, 38, 200}));
    corner->ResizeCanvas(0, 5, 0, 0);
    corner->ResizeCanvas(5, -1, 0, 0);
    EXPECT_EQ(corner->GetHistory()->Count(), 2);
}

TEST(SurfaceCanvas, OneByteLayersTakeTheRedByte) {
    auto layer = Layer(2, 2, 1);
    // Anchor 6 is left and top, so the new columns 2 and 3 lie on the right and take 0xAB, while
    // (1, 1) keeps its 1 + 16 = 17.
    layer->ResizeCanvas(4, 2, 0x00AB0000, 6);
    EXPECT_EQ(*layer->GetData()->PixelPtr8(3, 1), 0xAB);
    EXPECT_EQ(*layer->GetData()->PixelPtr8(1, 1), 17);
}

TEST(SurfaceResizing, ResizePushesTheResampledPictureOrNothing) {
    auto layer = Layer(4, 4);
    // Neither the unknown kind 9 nor a width of 0 pushes a state.
    layer->Resize(9, 8, 8);
    layer->Resize(0, 0, 8);
    EXPECT_EQ(layer->GetHistory()->Count(), 1);
    layer->Resize(0, 8, 2);
    ASSERT_EQ(layer->GetHistory()->Count(), 2);
    EXPECT_EQ(layer->GetData()->GetWidth(), 8);
    EXPECT_EQ(layer->GetData()->GetHeight(), 2);

    surfacetest::CountingView view;
    platform::fakes::ScopedProgressView bound(&view);
    // Esc comes on the first call, so the resize has to give up its result and leave the 40 wide
    // picture current.
    surfacetest::EscOnCall pump(1);
    platform::fakes::ScopedPump pumping(&pump);
    auto cancelled = Layer(40, 40);
    cancelled->Resize(3, 80, 80);
    EXPECT_EQ(cancelled->GetHistory()->Count(), 1);
    EXPECT_EQ(cancelled->GetData()->GetWidth(), 40);
}
