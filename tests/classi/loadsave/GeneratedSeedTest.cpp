#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/classi/loadsave/SectionFile.h"

namespace {

using Points = std::vector<s_Point<int>>;

// The fuzz seed of a project with a golden-proportion, a vanishing-point and a
// page-split layer is a file the reader takes whole: the page split comes
// back with its pixels and no record.
TEST(GeneratedSeed, HoldsTheThreeGeneratedKinds) {
    platform::fakes::RecordingMessageBox box;
    platform::fakes::ScopedMessageBox guard{&box};
    section_test::Project q;
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    ASSERT_EQ(reader.Load(std::filesystem::path(MIRELO_SOURCE_DIR) / "fuzz/seeds/project/generated.amrl"), 1);
    ASSERT_EQ(q.layers.Count(), 3);
    std::vector<const s_MireloLayer*> l(q.layers.begin(), q.layers.end());
    for (const s_MireloLayer* layer : l) {
        ASSERT_NE(layer->surface->GetData(), nullptr);
        EXPECT_EQ(layer->surface->GetData()->GetWidth(), 12);
    }
    EXPECT_EQ(l[0]->kind, kLayerProporzioniDivine);
    ASSERT_NE(l[0]->golden, nullptr);
    EXPECT_EQ(l[0]->golden->figure, 0x1604);
    EXPECT_EQ(l[0]->golden->rect, (s_Rect6{0, 0, 12, 8, 12, 8}));
    EXPECT_EQ(l[1]->kind, kLayerPuntiFuga);
    ASSERT_NE(l[1]->vanishing, nullptr);
    EXPECT_EQ(l[1]->vanishing->count, 2);
    Points points;
    for (const s_Point<int>* p : *l[1]->vanishing->points) points.push_back(*p);
    EXPECT_EQ(points, (Points{{6, 4}, {3, 4}, {11, 0}, {0, 7}, {6, 1}}));
    EXPECT_EQ(l[1]->vanishing->lines->Count(), 0);
    EXPECT_EQ(l[2]->kind, kLayerDividiFoglio);
    EXPECT_EQ(l[2]->pageSplit, nullptr);
    const uint8_t* black = l[2]->surface->GetData()->PixelPtr(5, 6);  // the lower gutter line
    EXPECT_EQ((std::vector<int>(black, black + 4)), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_TRUE(box.calls.empty());
}

}  // namespace
