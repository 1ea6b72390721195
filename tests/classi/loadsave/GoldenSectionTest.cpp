/*
 * Tests how the golden-proportion section of a project file is read into a layer's `golden` record
 * and written back. Hand-made sections are wrapped into a one-layer project file, loaded into a
 * Project and checked field by field, including cut files, values out of range and records that do
 * not belong there. The last test saves a layer built in memory and reads it into a second
 * project, which ties the writer to the same format. Messages go to a recorder, so the tests can
 * count them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/classi/loadsave/SectionFile.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using namespace section_test;
using platform::fakes::RecordingMessageBox;
using platform::fakes::ScopedMessageBox;
using Bytes = std::vector<int>;

// With `end` false no closing tag is supplied, which makes a file that breaks off inside the
// section.
std::string GoldenFile(const std::vector<std::string>& records, bool end = true) {
    return SectionFile(4, "[LAYER SP PROPDIVINE]", records, end ? "[LAYER SP PROPDIVINE END]" : "");
}

class GoldenSectionTest : public ::testing::Test {
protected:
    // Returns null unless exactly one layer was read, so callers check the pointer before using
    // it. The record still belongs to the layer in `q`, which therefore has to outlive the
    // pointer; this is why the caller supplies the project.
    const s_MireloProporzioniDivine* LoadGolden(const std::vector<std::string>& records, Project& q) {
        EXPECT_EQ(LoadBytes(home.path(), GoldenFile(records), q), 1);
        return q.layers.Count() == 1 ? q.layers.First()->golden.get() : nullptr;
    }
    testsupport::TempProgramFolder home;
    RecordingMessageBox box;
    ScopedMessageBox guard{&box};
};

TEST_F(GoldenSectionTest, RecordsFillTheRecord) {
    Project q;
    const auto* g = LoadGolden({"[LAYER SP PROPDIVINE COMMAND] 5636 ", "[LAYER SP PROPDIVINE COLOR] 10 20 30 40 ",
                                "[LAYER SP PROPDIVINE RECT] 500 400 100 50 ", "[LAYER SP PROPDIVINE DIM] 3 "},
                               q);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(q.layers.First()->kind, kLayerProporzioniDivine);
    // The file holds the figure in decimal: 5636 is 5632 + 4, that is 0x1600 + 4.
    EXPECT_EQ(g->figure, 0x1604);
    EXPECT_EQ(Bytes(g->colour, g->colour + 4), (Bytes{30, 20, 10, 40}));  // stored B, G, R, A
    // The corners were given in reverse, 500 400 before 100 50. They are put in order first, then
    // the size follows: 500 - 100 = 400 wide and 400 - 50 = 350 high.
    EXPECT_EQ(g->rect, (s_Rect6{100, 50, 500, 400, 400, 350}));
    EXPECT_EQ(g->lineWidth, 3);
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(GoldenSectionTest, EmptySectionGivesTheDefaults) {
    Project q;
    const auto* g = LoadGolden({}, q);
    ASSERT_NE(g, nullptr);
    // A section without records still creates the record, so a layer of this kind does not end up
    // with a null `golden`. Figure and line width have defaults other than zero.
    EXPECT_EQ(g->figure, 0x1600);
    EXPECT_EQ(Bytes(g->colour, g->colour + 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(g->rect, s_Rect6{});
    EXPECT_EQ(g->lineWidth, 1);
}

// A file that breaks off is refused with no layer kept, while odd values in a complete file are
// accepted and brought into range. A section that comes before any layer is read over: the load
// succeeds and makes no layer.
TEST_F(GoldenSectionTest, CutAndHostileSectionsEndSafely) {
    struct Case {
        const char* what;
        std::string bytes;
        int status, layers;
    } cases[] = {
        {"cut inside", GoldenFile({"[LAYER SP PROPDIVINE DIM] 7 "}, false), 0, 0},
        {"cut after the tag", Header() + Rec("[LAYER]") + Rec("[LAYER NAME] t") + Rec("[LAYER SP PROPDIVINE]"), 0, 0},
        {"extreme rectangle", GoldenFile({"[LAYER SP PROPDIVINE RECT] 2147483647 -99999999999 -2147483648 99 "}), 1, 1},
        {"two sections", GoldenFile({"[LAYER SP PROPDIVINE END]", "[LAYER SP PROPDIVINE]", "[LAYER SP PROPDIVINE DIM] 9 "}), 1, 1},
        {"huge width", GoldenFile({"[LAYER SP PROPDIVINE DIM] 2000000000 "}), 1, 1},
        {"before a layer", Header() + Rec("[LAYER SP PROPDIVINE]") + Rec("[LAYER SP PROPDIVINE DIM] 2 ") + Rec("[END]"), 1, 0},
    };
    for (const Case& c : cases) {
        Project q;
        EXPECT_EQ(LoadBytes(home.path(), c.bytes, q), c.status) << c.what;
        ASSERT_EQ(q.layers.Count(), c.layers) << c.what;
        if (c.layers) {
            const auto* g = q.layers.First()->golden.get();
            ASSERT_NE(g, nullptr) << c.what;
            // The extreme rectangle spans 2147483647 to -2147483648, a difference that does not
            // fit an int, and one of its values is itself beyond 32 bits. No exact result is
            // demanded, just that neither size turns negative.
            EXPECT_GE(g->rect.width, 0) << c.what;
            EXPECT_GE(g->rect.height, 0) << c.what;
        }
    }
    Project two, huge;
    // Indices 3 and 4 pick "two sections" and "huge width" from the table above, so a case
    // inserted before them shifts these checks.
    ASSERT_EQ(LoadBytes(home.path(), cases[3].bytes, two), 1);
    EXPECT_EQ(two.layers.First()->golden->lineWidth, 9);  // the later section replaces the first
    ASSERT_EQ(LoadBytes(home.path(), cases[4].bytes, huge), 1);
    // 2000000000 is cut down to 100.
    EXPECT_EQ(huge.layers.First()->golden->lineWidth, 100);  // a redraw stays short
}

TEST_F(GoldenSectionTest, UnknownRecordsInTheSectionShowOneMessage) {
    Project q;
    const auto* g = LoadGolden({"what is this", "[LAYER SP PROPDIVINE DIM] 4 ", "and this", "[LAYER NAME] other",
                                "[LAYER SP TEXT STRING] x"},
                               q);
    ASSERT_NE(g, nullptr);
    // The width stands between two unknown records, so this shows that reading goes on after the
    // first of them.
    EXPECT_EQ(g->lineWidth, 4);
    EXPECT_EQ(q.layers.First()->name, "t");  // a layer record inside the section does nothing
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CLoadProject::LoadLayerProporzioniDivine");
    // The caption names the first unknown record; "and this" brings no second message.
    EXPECT_EQ(box.calls[0].caption, "what is this");
}

TEST_F(GoldenSectionTest, SaveAndLoadKeepTheRecord) {
    Project p;
    auto* l = new s_MireloLayer;
    l->name = "Golden";
    l->kind = kLayerProporzioniDivine;
    l->surface = std::make_unique<CSurface>(4);
    CSurfaceData data(8, 4, 4);
    CSurfaceData* slot = &data;
    l->surface->AssignData(&slot);
    l->golden = NewGoldenRecord(8, 4);
    // Every field of the new record is then overwritten with a value other than its default, so a
    // field lost on the way cannot pass as a kept one.
    l->golden->figure = 0x1603;
    // Set in stored order, B, G, R, A. The reader swaps the first and third value, so the file has
    // to hold 3 2 1 4 for the same four bytes to come back.
    l->golden->colour[0] = 1, l->golden->colour[1] = 2, l->golden->colour[2] = 3, l->golden->colour[3] = 4;
    // The last two numbers must agree with the corners, as the reader derives them: 6 - (-3) = 9
    // and 4 - 1 = 3. The negative left edge has to survive as well.
    l->golden->rect = {-3, 1, 6, 4, 9, 3};
    l->golden->lineWidth = 6;
    p.layers.Append(l);
    p.header.thumbnail = std::make_unique<CSurfaceData>(2, 2, 4);
    CMireloArtLoadSaveProject facade(&p.header, &p.layers);
    const auto path = home / "golden.amrl";
    ASSERT_EQ(facade.Save(path, 0, 0), 1);

    // A separate project receives the file, so that nothing checked below can stem from the one
    // that was saved.
    Project q;
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    ASSERT_EQ(reader.Load(path), 1);
    ASSERT_EQ(q.layers.Count(), 1);
    const auto* b = q.layers.First()->golden.get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->figure, 0x1603);
    EXPECT_EQ(Bytes(b->colour, b->colour + 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(b->rect, l->golden->rect);
    EXPECT_EQ(b->lineWidth, 6);
}

}  // namespace
