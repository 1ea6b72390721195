#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "classi/loadsave/LoadSaveProject.h"
#include "imaging/core/SurfaceData.h"
#include "layers/text/Balloon.h"
#include "layers/text/BalloonCatalogue.h"
#include "layers/text/TextLayer.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/classi/loadsave/SectionFile.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using namespace section_test;
using platform::fakes::RecordingMessageBox;
using platform::fakes::ScopedMessageBox;

// A file with one balloon layer of one pixel: the balloon section holding the
// records, then the text section of the balloon's own text.
std::string BalloonFile(const std::vector<std::string>& records, const std::string& text = "Hi", int kind = 6) {
    std::vector<std::string> all = records;
    all.push_back("[LAYER SP BALLOON END]");
    all.push_back("[LAYER SP TEXT]");
    all.push_back("[LAYER SP TEXT STRING] " + text);
    return SectionFile(kind, "[LAYER SP BALLOON]", all, "[LAYER SP TEXT END]");
}

const std::string kThreePoints = "[LAYER SP BALLOON POINTS] 10 11 20 21 30 31 ";

std::vector<s_Point<int>> Values(const cList<s_Point<int>*>& list) {
    std::vector<s_Point<int>> v;
    for (const s_Point<int>* p : list) v.push_back(*p);
    return v;
}

// The 1-based positions of a segment's references in the list, 0 for none.
std::vector<int> Refs(const s_MireloBalloon& b, const s_BezierLines& seg) {
    std::vector<int> v;
    for (s_Point<int>* p : seg.points) v.push_back(p ? b.points->IndexOf(p) : 0);
    return v;
}

class BalloonSectionTest : public ::testing::Test {
protected:
    int Load(const std::string& bytes, Project& q) { return LoadBytes(home.path(), bytes, q); }
    const s_MireloBalloon* LoadBalloon(const std::vector<std::string>& records, Project& q) {
        EXPECT_EQ(Load(BalloonFile(records), q), 1);
        return q.layers.Count() == 1 ? q.layers.First()->balloon.get() : nullptr;
    }

    testsupport::TempProgramFolder home;
    RecordingMessageBox box;
    ScopedMessageBox guard{&box};
};

TEST_F(BalloonSectionTest, RecordsFillTheBalloonAndItsText) {
    Project q;
    const s_MireloBalloon* b = LoadBalloon(
        {"[LAYER SP BALLOON TYPE] 22 ", "[LAYER SP BALLOON LIMIT] 70 40 10 5 ", "[LAYER SP BALLOON POSITION] 40 22 ",
         "[LAYER SP BALLOON COLOREDGE] 1 2 3 4 ", "[LAYER SP BALLOON DIMEDGE] 6 ", "[LAYER SP BALLOON FLIP] 1 ",
         "[LAYER SP BALLOON MIRROR] 1 ", "[LAYER SP BALLOON ROTATE] 2.5 ", "[LAYER SP BALLOON SCALEX] 0.3 ",
         "[LAYER SP BALLOON SCALEY] 0.175 "},
        q);
    ASSERT_NE(b, nullptr);
    const s_MireloLayer& l = *q.layers.First();
    EXPECT_EQ(l.kind, kLayerBalloon);
    EXPECT_EQ(l.text, b->textRecord.get());
    EXPECT_EQ(l.text->text, "Hi");
    ASSERT_NE(l.text->font, nullptr);
    EXPECT_EQ(b->type, 22);
    EXPECT_EQ(b->limit, (s_Rect6{10, 5, 70, 40, 60, 35}));
    EXPECT_EQ(b->position, (s_Point<int>{40, 22}));
    EXPECT_EQ((std::vector<int>(b->edgeColor, b->edgeColor + 4)), (std::vector<int>{3, 2, 1, 4}));
    EXPECT_EQ(b->edgeWidth, 6);
    EXPECT_EQ(b->flip, 1);
    EXPECT_EQ(b->mirror, 1);
    EXPECT_EQ(b->rotation, 2.5);
    EXPECT_EQ(b->scaleX, 0.3);
    EXPECT_EQ(b->scaleY, 0.175);
    EXPECT_TRUE(b->points->IsEmpty());
    EXPECT_TRUE(box.calls.empty());

    // Before the file speaks: the reader's defaults.
    Project d;
    const s_MireloBalloon* e = LoadBalloon({}, d);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, 0);
    EXPECT_EQ(e->limit, s_Rect6{});
    EXPECT_EQ(e->edgeWidth, 1);
    EXPECT_EQ((std::vector<int>(e->edgeColor, e->edgeColor + 4)), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(e->scaleX, 1.0);
    EXPECT_EQ(e->scaleY, 1.0);
}

// The edge width is held to 1 ... 100: every step of the edge stamps a dot that wide.
TEST_F(BalloonSectionTest, EdgeWidthIsHeldToWhatCanBeDrawn) {
    for (const auto& [stored, read] : {std::pair{0, 1}, std::pair{10, 10}, std::pair{2000000000, 100}, std::pair{-3, 1}}) {
        Project q;
        const s_MireloBalloon* b = LoadBalloon({"[LAYER SP BALLOON DIMEDGE] " + std::to_string(stored) + " "}, q);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->edgeWidth, read) << stored;
    }
}

// Point lists take at most the pairs their record holds; curves take their
// centres, limits as given and segments naming the points read before.
TEST_F(BalloonSectionTest, PointsCurvesAndSegments) {
    Project q;
    const s_MireloBalloon* b = LoadBalloon(
        {"[LAYER SP BALLOON SHAPES CENTER] 9 9 ", "[LAYER SP BALLOON SHAPE LINES] 1 1 2 ",  // no curve yet
         "[LAYER SP BALLOON POINTS NUM] 5 ", kThreePoints, "[LAYER SP BALLOON POINTS NUM] -2 ",
         "[LAYER SP BALLOON ORIGINAL POINTS] 1 2 3 4 ", "[LAYER SP BALLOON POINTS NUM] 1 ",
         "[LAYER SP BALLOON ORIGINAL POINTS] 5 6 7 8 ", "[LAYER SP BALLOON SHAPES NUM] 2 ", "[LAYER SP BALLOON SHAPES]",
         "[LAYER SP BALLOON SHAPES CENTER] 4 -5 ", "[LAYER SP BALLOON SHAPES LIMIT] 9 8 1 2 ",
         "[LAYER SP BALLOON SHAPE LINES] 1 1 2 ", "[LAYER SP BALLOON SHAPE LINES] 256 3 7 0 9 9 9 9 9 ",
         "[LAYER SP BALLOON SHAPES END]", "[LAYER SP BALLOON SHAPES]", "[LAYER SP BALLOON SHAPES END]"},
        q);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Values(*b->points), (std::vector<s_Point<int>>{{10, 11}, {20, 21}, {30, 31}}));
    EXPECT_EQ(Values(*b->basePoints), (std::vector<s_Point<int>>{{5, 6}}));
    ASSERT_EQ(b->shapes->Count(), 2);
    const s_Shape& c = *b->shapes->First();
    EXPECT_EQ(c.centre, (s_Point<int>{4, -5}));
    EXPECT_EQ(c.limit, (s_Rect6{9, 8, 1, 2, 0, 0}));
    ASSERT_EQ(c.lines->Count(), 2);
    EXPECT_EQ(c.lines->First()->type, 1);
    EXPECT_EQ(Refs(*b, *c.lines->First()), (std::vector<int>{1, 2, 0, 0, 0, 0, 0, 0}));
    // Type cut to 8 bits; an index past the end names the first point; the last two slots stay empty.
    EXPECT_EQ(c.lines->Last()->type, 0);
    EXPECT_EQ(Refs(*b, *c.lines->Last()), (std::vector<int>{3, 1, 0, 1, 1, 1, 0, 0}));
    EXPECT_TRUE(b->shapes->Last()->lines->IsEmpty());
    // Such an outline draws: a layer of one pixel gets its pixel cleared or drawn.
    s_MireloLayer& l = *q.layers.First();
    DrawBalloonRecord(*l.balloon, *l.surface);
}

// A segment index on an empty point list names no point.
TEST_F(BalloonSectionTest, SegmentsWithoutPointsNameNothing) {
    Project q;
    const s_MireloBalloon* b =
        LoadBalloon({"[LAYER SP BALLOON SHAPES]", "[LAYER SP BALLOON SHAPE LINES] 1 1 2 3 "}, q);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Refs(*b, *b->shapes->First()->lines->First()), (std::vector<int>(8, 0)));
    s_MireloLayer& l = *q.layers.First();
    DrawBalloonRecord(*l.balloon, *l.surface);  // the null references are passed over
}

// Whatever sections a layer holds, its text is owned once: a text section
// before the balloon's gives way to the balloon's own text, which the next
// text section fills, on a balloon layer and on a layer of another kind.
TEST_F(BalloonSectionTest, TextAndBalloonSectionsShareOneText) {
    for (int kind : {6, 0x106, 7, 0}) {
        const std::string bytes =
            SectionFile(kind, "[LAYER SP TEXT]",
                        {"[LAYER SP TEXT STRING] first", "[LAYER SP TEXT END]", "[LAYER SP BALLOON]",
                         "[LAYER SP BALLOON TYPE] 50 ", "[LAYER SP BALLOON END]", "[LAYER SP BALLOON]",
                         "[LAYER SP BALLOON TYPE] 30 ", "[LAYER SP BALLOON END]", "[LAYER SP TEXT]",
                         "[LAYER SP TEXT STRING] second"},
                        "[LAYER SP TEXT END]");
        Project q;
        ASSERT_EQ(Load(bytes, q), 1) << kind;
        const s_MireloLayer& l = *q.layers.First();
        ASSERT_NE(l.balloon, nullptr);
        EXPECT_EQ(l.balloon->type, 30);
        EXPECT_EQ(l.text, l.balloon->textRecord.get()) << kind;
        EXPECT_EQ(l.text->text, "second");
    }
}

// A balloon layer whose file has no balloon section loads without a record.
TEST_F(BalloonSectionTest, BalloonLayerWithoutSectionHasNoRecord) {
    Project q;
    ASSERT_EQ(Load(SectionFile(6, "[LAYER SP TEXT]", {"[LAYER SP TEXT STRING] only"}, "[LAYER SP TEXT END]"), q), 1);
    const s_MireloLayer& l = *q.layers.First();
    EXPECT_EQ(l.kind, kLayerBalloon);
    EXPECT_EQ(l.balloon, nullptr);
    ASSERT_NE(l.text, nullptr);
    EXPECT_EQ(l.text->text, "only");
}

// A section without its end swallows the rest of the file: the load ends
// without [END] and leaves nothing behind. Unknown records show one message.
TEST_F(BalloonSectionTest, MissingEndAndUnknownRecords) {
    Project q;
    EXPECT_EQ(Load(SectionFile(6, "[LAYER SP BALLOON]", {kThreePoints}, "[LAYER SP TEXT END]"), q), 0);
    EXPECT_EQ(q.layers.Count(), 0);
    EXPECT_EQ(Load(SectionFile(6, "[LAYER SP BALLOON]", {"[LAYER SP BALLOON TYPE] 3 "}, ""), q), 0);
    EXPECT_EQ(q.layers.Count(), 0);
    box.calls.clear();

    const s_MireloBalloon* b =
        LoadBalloon({"what is this", "[LAYER SP BALLOON TYPE] 12 ", "and this", "[LAYER NAME] not a layer"}, q);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, 12);
    EXPECT_EQ(q.layers.Count(), 1);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CLoadProject::LoadLayerBalloons");
    EXPECT_EQ(box.calls[0].caption, "what is this");
}

// The fuzz seed of a project with a thought balloon is a file the reader takes
// whole, and drawing its record in its font gives the pixels it holds.
TEST_F(BalloonSectionTest, FuzzSeedHoldsABalloonLayer) {
    Project q;
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    ASSERT_EQ(reader.Load(std::filesystem::path(MIRELO_SOURCE_DIR) / "fuzz/seeds/project/balloon.amrl"), 1);
    ASSERT_EQ(q.layers.Count(), 2);
    s_MireloLayer& l = *q.layers.Last();
    EXPECT_EQ(l.kind, kLayerBalloon);
    ASSERT_NE(l.balloon, nullptr);
    const s_MireloBalloon& b = *l.balloon;
    EXPECT_EQ(b.type, 50);
    EXPECT_EQ(b.limit, (s_Rect6{2, 1, 14, 9, 12, 8}));
    EXPECT_EQ(b.points->Count(), 32);
    EXPECT_EQ(b.shapes->Count(), 4);
    EXPECT_EQ(l.text, b.textRecord.get());
    EXPECT_EQ(l.text->text, "Hm");
    EXPECT_TRUE(box.calls.empty());
    const CSurfaceData& stored = *l.surface->GetData();
    CSurfaceData copy(stored.GetWidth(), stored.GetHeight(), 4);
    copy.CopyPixels(&stored);
    ApplyTextFont(*l.text, *l.text->font, *l.surface->GetText(), 96);
    DrawBalloonRecord(*l.balloon, *l.surface);
    for (int y = 0; y < copy.GetHeight(); ++y)
        ASSERT_EQ(std::memcmp(copy.RowPtr(y), l.surface->GetData()->RowPtr(y), static_cast<size_t>(copy.GetWidth()) * 4),
                  0)
            << y;
}

// What the writer stores the reader gives back, and the outline draws the same.
TEST_F(BalloonSectionTest, SaveAndLoadKeepTheRecord) {
    for (int type : {0, 11, 32, 50, -1}) {
        Project p;
        auto* l = new s_MireloLayer;
        l->name = "Balloon";
        l->kind = kLayerBalloon;
        l->surface = std::make_unique<CSurface>(4);
        CSurfaceData data(40, 30, 4);
        CSurfaceData* slot = &data;
        l->surface->AssignData(&slot);
        l->balloon = NewBalloonRecord(40, 30, 3, FontSpec{});
        l->text = l->balloon->textRecord.get();
        SetBalloonTransform(*l->balloon, 1, 0, 0.5);
        BuildBalloonOutline(*l->balloon, type);
        SetBalloonRect(*l->balloon, {4, 3, 30, 20, 0, 0});
        SetBalloonStyle(*l->balloon, 2, 0xFF102030u, 0xFF405060u, 60);
        DrawBalloonRecord(*l->balloon, *l->surface);
        p.layers.Append(l);
        p.header.thumbnail = std::make_unique<CSurfaceData>(2, 2, 4);
        CMireloArtLoadSaveProject writer(&p.header, &p.layers);
        ASSERT_EQ(writer.Save(home.path() / "b.amrl", 0, 0), 1);

        Project q;
        CMireloArtLoadSaveProject reader(&q.header, &q.layers);
        ASSERT_EQ(reader.Load(home.path() / "b.amrl"), 1);
        ASSERT_EQ(q.layers.Count(), 1);
        s_MireloLayer& back = *q.layers.First();
        ASSERT_NE(back.balloon, nullptr);
        const s_MireloBalloon &a = *l->balloon, &b = *back.balloon;
        EXPECT_EQ(b.type, type);
        EXPECT_EQ(b.limit, a.limit);
        EXPECT_EQ(b.position, a.position);
        EXPECT_EQ(b.mirror, 1);
        EXPECT_EQ(b.rotation, 0.5);
        EXPECT_EQ(b.scaleX, a.scaleX);
        EXPECT_EQ(Values(*b.points), Values(*a.points));
        EXPECT_EQ(Values(*b.basePoints), Values(*a.basePoints));
        ASSERT_EQ(b.shapes->Count(), a.shapes->Count());
        EXPECT_EQ(back.text, b.textRecord.get());
        EXPECT_EQ(b.textRecord->text, "Balloon 3");
        EXPECT_EQ(b.textRecord->backOpacity, 60);
        const CSurfaceData& stored = *back.surface->GetData();
        CSurfaceData copy(stored.GetWidth(), stored.GetHeight(), 4);
        copy.CopyPixels(&stored);
        DrawBalloonRecord(*back.balloon, *back.surface);
        for (int y = 0; y < copy.GetHeight(); ++y)
            ASSERT_EQ(std::memcmp(copy.RowPtr(y), back.surface->GetData()->RowPtr(y), 40 * 4), 0) << type << " " << y;
    }
}

}  // namespace

// fontconfig keeps its configuration until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
