/*
 * Drives the page-split commands 0x1800 to 0x1804 and checks both the record they keep on the
 * layer and the pixels drawn from it. 0x1800 runs first, as it makes the layer and its record;
 * lines and previews then collect in that record, and Draw turns them into pixels. Selecting
 * another layer redraws the one being left without its red and blue helper lines. The last two
 * tests use layers of the same kind that carry no record, where the commands must change nothing.
 */
#include <vector>

#include "tests/engine/GeneratedLayerFixture.h"

namespace {

using namespace generated_engine;
using PageSplitLayerTest = GeneratedLayerTest;

// The points come in by value, so a call can write them in braces and each still has an address to
// pass on.
void Add(CMireloZUV& e, s_Point<int> a, s_Point<int> b) { e.Command(0x1804, "commandDividiFoglio_AddLinea", &a, &b); }
void Draw(CMireloZUV& e, int distance, int width) {
    e.Command(0x1801, "commandDividiFoglio_Draw", &distance, &width);
}
void Preview(CMireloZUV& e, s_Point<int> a, s_Point<int> b, int slot) {
    e.Command(0x1803, "commandDividiFoglio_LineaPreview", &a, &b, &slot);
}

TEST_F(PageSplitLayerTest, EnabledMakesOnePageSplitLayer) {
    s_MireloLayer* background = Current();
    e.Command(0x1800, "commandDividiFoglio_Enabled");
    ASSERT_EQ(e.GetLayerCount(), 2);
    s_MireloLayer* l = Current();
    ASSERT_NE(l, background);
    EXPECT_EQ(l->kind, kLayerDividiFoglio);
    ASSERT_NE(l->pageSplit, nullptr);
    EXPECT_EQ(l->pageSplit->lineWidth, 2);
    EXPECT_EQ(l->pageSplit->distance, 10);
    EXPECT_EQ(l->pageSplit->lines->Count(), 0);
    e.Command(0x1800, "commandDividiFoglio_Enabled");
    EXPECT_EQ(e.GetLayerCount(), 2);
}

// 0x1801 takes the distance first, then the line width.
TEST_F(PageSplitLayerTest, DrawTakesDistanceThenWidth) {
    e.Command(0x1800, "commandDividiFoglio_Enabled");
    Add(e, {0, 300}, {799, 300});
    // The line lies at y = 300, so distance 20 puts black at 280 and 320 while the line itself
    // stays red. Were the two arguments swapped, the distance would be 1 and both checks for black
    // would miss.
    Draw(e, 20, 1);
    s_MireloLayer* l = Current();
    EXPECT_EQ(l->pageSplit->distance, 20);
    EXPECT_EQ(l->pageSplit->lineWidth, 1);
    EXPECT_EQ(At(l, 400, 280), kBlack);
    EXPECT_EQ(At(l, 400, 320), kBlack);
    EXPECT_EQ(At(l, 400, 300), kRed);
    EXPECT_EQ(At(l, 400, 290), kClear);
}

TEST_F(PageSplitLayerTest, PreviewSlotsOutsideZeroToThreeChangeNothing) {
    e.Command(0x1800, "commandDividiFoglio_Enabled");
    s_MireloDividiFoglio* d = Current()->pageSplit.get();
    // 5 and -1 try both sides of the slot range.
    Preview(e, {10, 10}, {90, 10}, 5);
    Preview(e, {10, 10}, {90, 10}, -1);
    for (const auto& slot : d->preview) EXPECT_EQ(slot, nullptr);
    Preview(e, {10, 10}, {90, 10}, 0);
    Preview(e, {10, 40}, {90, 40}, 0);  // replaces the old one
    ASSERT_NE(d->preview[0], nullptr);
    EXPECT_EQ(*d->preview[0], (s_Line2D<int>{10, 40, 90, 40}));
    // The replaced line at y = 10 must leave no blue behind in the drawing.
    Draw(e, 10, 2);
    EXPECT_EQ(At(Current(), 50, 40), kBlue);
    EXPECT_EQ(At(Current(), 50, 10), kClear);
    e.Command(0x1802, "commandDividiFoglio_ClearPreview");
    EXPECT_EQ(d->preview[0], nullptr);
}

// Leaving the layer redraws it in its final look: black lines only.
TEST_F(PageSplitLayerTest, LeavingTheLayerDrawsTheFinalLook) {
    s_MireloLayer* background = Current();
    e.Command(0x1800, "commandDividiFoglio_Enabled");
    s_MireloLayer* l = Current();
    Add(e, {300, 0}, {300, 599});
    Preview(e, {0, 500}, {799, 500}, 1);
    Draw(e, 10, 2);
    // Both helper colours have to be present here, or the zero counts after the switch would prove
    // nothing.
    EXPECT_EQ(At(l, 300, 100), kRed);
    EXPECT_EQ(At(l, 100, 500), kBlue);
    e.SelectLayer(background);
    EXPECT_EQ(Current(), background);
    EXPECT_EQ(Count(l, kRed), 0);
    EXPECT_EQ(Count(l, kBlue), 0);
    EXPECT_EQ(l->pageSplit->preview[1], nullptr);
    EXPECT_EQ(At(l, 290, 100), kBlack);
    EXPECT_EQ(At(l, 310, 100), kBlack);
    EXPECT_EQ(l->pageSplit->distance, 10);
    EXPECT_EQ(l->pageSplit->lineWidth, 2);
}

// A page-split layer without its record (a clone, or read from a file) keeps
// its pixels: every page-split command leaves it as it is.
TEST_F(PageSplitLayerTest, LayerWithoutRecordIsLeftUntouched) {
    s_MireloLayer* l = Current();
    l->kind = kLayerDividiFoglio;
    l->surface->GetData()->Fill(10, 20, 30, 255);
    const std::string before = Pixels(l);
    e.Command(0x1800, "commandDividiFoglio_Enabled");
    Add(e, {0, 300}, {799, 300});
    Preview(e, {0, 10}, {799, 10}, 0);
    Draw(e, 10, 2);
    e.Command(0x1802, "commandDividiFoglio_ClearPreview");
    // The current layer already has the page-split kind, so 0x1800 adds no second one even though
    // the record is missing.
    EXPECT_EQ(e.GetLayerCount(), 1);
    EXPECT_EQ(l->pageSplit, nullptr);
    EXPECT_TRUE(Pixels(l) == before);
}

// The record is not kept in the file: the layer comes back with its pixels,
// and the commands leave it untouched.
TEST_F(PageSplitLayerTest, LoadedLayerKeepsItsPixelsAndHasNoRecord) {
    e.Command(0x1800, "commandDividiFoglio_Enabled");
    Add(e, {0, 300}, {799, 300});
    Draw(e, 10, 2);
    // Leaving the layer first gives it its final look, so the pixels kept here are the ones that
    // go into the file.
    e.SelectLayer(e.GetLayers()->First());
    const std::string saved = Pixels(e.GetLayers()->Last());
    CMireloZUV other(nullptr);
    ASSERT_EQ(SaveAndLoad(other, "split.amrl"), 1);
    ASSERT_EQ(other.GetLayerCount(), 2);
    s_MireloLayer* l = other.GetLayers()->Last();
    EXPECT_EQ(l->kind, kLayerDividiFoglio);
    EXPECT_EQ(l->pageSplit, nullptr);
    EXPECT_TRUE(Pixels(l) == saved);
    other.SelectLayer(l);
    Add(other, {0, 100}, {799, 100});
    Draw(other, 10, 2);
    // This leaves the split layer again, the moment at which a layer with a record would be
    // redrawn.
    other.SelectLayer(other.GetLayers()->First());
    EXPECT_EQ(l->pageSplit, nullptr);
    EXPECT_TRUE(Pixels(l) == saved);
}

}  // namespace
