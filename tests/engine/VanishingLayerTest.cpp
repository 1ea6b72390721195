/*
 * Drives the vanishing-point layer through the engine's numbered commands and checks the record,
 * the point list and the pixels they leave. The commands act on the current layer: Set, Add or
 * Draw brings a vanishing-point layer into being when the current one is of another kind, and
 * later calls reuse it. Set and Add change the record, while Draw turns the record into blue
 * markers and black lines, so a test that looks at pixels must draw after its last change.
 */
#include <vector>

#include "tests/engine/GeneratedLayerFixture.h"

namespace {

using namespace generated_engine;
using VanishingLayerTest = GeneratedLayerTest;
using Points = std::vector<s_Point<int>>;

int CountOf(CMireloZUV& e) { return *static_cast<int*>(e.Command(0x1702, nullptr)); }
// The answer is the layer's own list, not a copy: writing through it moves points, and Delete
// wants a pointer taken from it. It is null for a layer without a record.
cList<s_Point<int>*>* ListOf(CMireloZUV& e) {
    return static_cast<cList<s_Point<int>*>*>(e.Command(0x1703, "commandPuntoFuga_GetPoints"));
}
// Takes the points by value, so that lists compare by coordinates and not by address. The list
// must not be null.
Points Copy(const cList<s_Point<int>*>* list) {
    Points out;
    for (const s_Point<int>* p : *list) out.push_back(*p);
    return out;
}

TEST_F(VanishingLayerTest, NewLayerHasItsDefaultsAndShowsOneMarker) {
    s_MireloLayer* background = Current();
    e.Command(0x1704, "commandPuntoFuga_Draw", nullptr);
    ASSERT_EQ(e.GetLayerCount(), 2);
    s_MireloLayer* l = Current();
    ASSERT_NE(l, background);
    EXPECT_EQ(l->kind, kLayerPuntiFuga);
    EXPECT_EQ(CountOf(e), 1);
    EXPECT_EQ(l->vanishing->lineWidth, 1);
    // The second point waits in the list from the start, but while the count is 1 it gets no line,
    // which is why no black is expected below.
    EXPECT_EQ(Copy(ListOf(e)), (Points{{400, 300}, {200, 300}}));
    EXPECT_EQ(At(l, 400, 297), kBlue);
    EXPECT_EQ(Count(l, kBlue), 24);
    EXPECT_EQ(Count(l, kBlack), 0);
    e.Command(0x1704, "commandPuntoFuga_Draw", nullptr);
    EXPECT_EQ(e.GetLayerCount(), 2);
}

TEST_F(VanishingLayerTest, CountIsHeldToOneOrTwo) {
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {3, 2}, {2000000000, 2}};
    for (const auto& [given, stored] : cases) {
        int n = given;
        e.Command(0x1701, "commandPuntoFuga_Set", &n);
        EXPECT_EQ(CountOf(e), stored) << given;
    }
    // The first Set adds the layer and the other five find it, so six calls still end with two
    // layers.
    EXPECT_EQ(e.GetLayerCount(), 2);
}

TEST_F(VanishingLayerTest, AddAppendsAndDeleteRemovesOnlyPointsOfTheList) {
    s_Point<int> p{750, 100};
    e.Command(0x1705, "commandPuntoFuga_Add", &p);
    cList<s_Point<int>*>* list = ListOf(e);
    EXPECT_EQ(Copy(list), (Points{{400, 300}, {200, 300}, {750, 100}}));
    EXPECT_EQ(Count(Current(), kBlack), 0);  // adding does not draw

    s_Point<int> stranger{400, 300};  // equal to a point, but not one of the list
    e.Command(0x1707, "commandPuntoFuga_Delete", nullptr);
    e.Command(0x1707, "commandPuntoFuga_Delete", &stranger);
    EXPECT_EQ(list->Count(), 3);
    // Delete goes by address: the equal stranger above was ignored, while this pointer belongs to
    // the list and removes its entry.
    e.Command(0x1707, "commandPuntoFuga_Delete", list->First());
    EXPECT_EQ(Copy(list), (Points{{200, 300}, {750, 100}}));
    // The next point stands in for the deleted vanishing point.
    e.Command(0x1704, "commandPuntoFuga_Draw", nullptr);
    // With a count of 1 the head of the list is the vanishing point, now (200, 300); its marker
    // reaches three pixels up, to y = 297.
    EXPECT_EQ(At(Current(), 200, 297), kBlue);
    EXPECT_EQ(At(Current(), 400, 297), kClear);
}

TEST_F(VanishingLayerTest, DrawKeepsOrStoresTheLineWidth) {
    // This point lies straight above the default vanishing point (400, 300), so the line is
    // vertical and a width of 5 covers x = 398 to 402.
    s_Point<int> p{400, 100};
    e.Command(0x1705, "commandPuntoFuga_Add", &p);
    int five = 5;
    e.Command(0x1704, "commandPuntoFuga_Draw", &five);
    EXPECT_EQ(Current()->vanishing->lineWidth, 5);
    EXPECT_EQ(At(Current(), 402, 200), kBlack);
    // A null width means the stored one is used, so the line keeps its 5 pixels and x = 403 stays
    // clear.
    e.Command(0x1704, "commandPuntoFuga_Draw", nullptr);
    EXPECT_EQ(Current()->vanishing->lineWidth, 5);
    EXPECT_EQ(At(Current(), 402, 200), kBlack);
    EXPECT_EQ(At(Current(), 403, 200), kClear);
}

// A point between the two vanishing points gets a line from both; one further left than the left
// point, or further right than the right, gets a line from the nearer one alone.
TEST_F(VanishingLayerTest, TwoVanishingPointsDrawFromTheMatchingSide) {
    int two = 2;
    e.Command(0x1701, "commandPuntoFuga_Set", &two);
    cList<s_Point<int>*>* list = ListOf(e);
    *list->First() = {100, 300};  // the tools move points in place
    *list->Last() = {700, 300};
    for (s_Point<int> p : {s_Point<int>{400, 100}, s_Point<int>{50, 100}, s_Point<int>{750, 100}})
        e.Command(0x1705, "commandPuntoFuga_Add", &p);
    e.Command(0x1704, "commandPuntoFuga_Draw", nullptr);
    s_MireloLayer* l = Current();
    EXPECT_EQ(At(l, 100, 303), kBlue);
    EXPECT_EQ(At(l, 700, 303), kBlue);
    // Looks at a 3 x 3 block, because rounding may put a slanted line one pixel beside its exact
    // midpoint.
    auto near = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(l, x + dx, y + dy) == kBlack) return true;
        return false;
    };
    EXPECT_TRUE(near(250, 200));   // (100, 300) to (400, 100)
    EXPECT_TRUE(near(550, 200));   // (700, 300) to (400, 100)
    EXPECT_TRUE(near(75, 200));    // (100, 300) to (50, 100)
    // At y = 200 the drawn lines cross near x = 75, 250, 550 and 725, so black at 375 could come
    // only from the unwanted line.
    EXPECT_FALSE(near(375, 200));  // no line from (700, 300) to (50, 100)
    EXPECT_TRUE(near(725, 200));   // (700, 300) to (750, 100)
    EXPECT_FALSE(near(425, 200));  // no line from (100, 300) to (750, 100)
}

// A vanishing-point layer without its record: the readers answer nothing, the
// first command with the Enabled step gives it a record.
TEST_F(VanishingLayerTest, LayerWithoutRecordGetsOne) {
    s_MireloLayer* l = Current();
    // Only the kind is set here; the record pointer stays null until the Set command below.
    l->kind = kLayerPuntiFuga;
    EXPECT_EQ(CountOf(e), 0);
    EXPECT_EQ(ListOf(e), nullptr);
    int two = 2;
    e.Command(0x1701, "commandPuntoFuga_Set", &two);
    EXPECT_EQ(e.GetLayerCount(), 1);
    ASSERT_NE(l->vanishing, nullptr);
    EXPECT_EQ(CountOf(e), 2);
    EXPECT_EQ(Copy(ListOf(e)), (Points{{400, 300}, {200, 300}}));
}

TEST_F(VanishingLayerTest, LoadedLayerRefreshesToTheSavedPixels) {
    int two = 2, width = 3;
    e.Command(0x1701, "commandPuntoFuga_Set", &two);
    for (s_Point<int> p : {s_Point<int>{300, 50}, s_Point<int>{10, 590}, s_Point<int>{790, 20}})
        e.Command(0x1705, "commandPuntoFuga_Add", &p);
    e.Command(0x1704, "commandPuntoFuga_Draw", &width);
    const std::string saved = Pixels(Current());
    CMireloZUV other(nullptr);
    ASSERT_EQ(SaveAndLoad(other, "vanishing.amrl"), 1);
    s_MireloLayer* l = other.GetLayers()->Last();
    ASSERT_EQ(l->kind, kLayerPuntiFuga);
    ASSERT_NE(l->vanishing, nullptr);
    EXPECT_EQ(l->vanishing->count, 2);
    EXPECT_EQ(l->vanishing->lineWidth, 3);
    EXPECT_EQ(Copy(l->vanishing->points.get()), Copy(Current()->vanishing->points.get()));
    EXPECT_TRUE(Pixels(l) == saved);
    other.SelectLayer(l);
    // Wiping the pixels forces the next Draw to rebuild them from the loaded count, points and
    // width alone.
    l->surface->GetData()->Fill(0, 0, 0, 0);
    other.Command(0x1704, "commandPuntoFuga_Draw", nullptr);
    EXPECT_TRUE(Pixels(l) == saved);
}

}  // namespace
