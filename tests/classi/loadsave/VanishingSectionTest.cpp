/*
 * Checks how the vanishing point section of a layer is read and written. VanishingFile wraps
 * record strings into a one-layer file, LoadVanishing loads it and returns the layer's record, and
 * Copy turns its point list into plain values to compare. The tests hold the reader to one running
 * count that limits how many pairs a point record may add, and to leaving out stored lines. The
 * last test saves a project and loads it again to show that the points survive and the lines do
 * not.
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
using Points = std::vector<s_Point<int>>;

std::string VanishingFile(const std::vector<std::string>& records, bool end = true) {
    return SectionFile(5, "[LAYER SP PUNTIFUGA]", records, end ? "[LAYER SP PUNTIFUGA END]" : "");
}

// The list holds pointers, so comparing it directly would compare addresses. The points are copied
// out by value, in list order; an entry must not be null.
Points Copy(const cList<s_Point<int>*>& list) {
    Points out;
    for (const s_Point<int>* p : list) out.push_back(*p);
    return out;
}

class VanishingSectionTest : public ::testing::Test {
protected:
    // Null comes back when the file did not give exactly one layer or the layer has no vanishing
    // record, so the tests assert on the result first. The pointer is borrowed from q and must not
    // outlive it.
    const s_MireloPuntiFuga* LoadVanishing(const std::vector<std::string>& records, Project& q) {
        EXPECT_EQ(LoadBytes(home.path(), VanishingFile(records), q), 1);
        return q.layers.Count() == 1 ? q.layers.First()->vanishing.get() : nullptr;
    }
    testsupport::TempProgramFolder home;
    RecordingMessageBox box;
    ScopedMessageBox guard{&box};
};

// Three points and two lines come back as three points and no line.
TEST_F(VanishingSectionTest, RecordsFillTheRecordAndLeaveTheLinesOut) {
    Project q;
    // The count stands before the list it limits. Three points take six numbers, and the two lines
    // take eight, four for each.
    const auto* v = LoadVanishing({"[LAYER SP PUNTIFUGA NUMFUGHE] 2 ", "[LAYER SP PUNTIFUGA DIMENSION] 4 ",
                                   "[LAYER SP PUNTIFUGA FUGA1] 1 2 ", "[LAYER SP PUNTIFUGA FUGA2] -3 4 ",
                                   "[LAYER SP PUNTIFUGA POINTS NUM] 3 ", "[LAYER SP PUNTIFUGA POINTS] 10 20 30 -40 50 60 ",
                                   "[LAYER SP PUNTIFUGA LINES NUM] 2 ", "[LAYER SP PUNTIFUGA LINES] 1 2 3 4 5 6 7 8 "},
                                  q);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(q.layers.First()->kind, kLayerPuntiFuga);
    EXPECT_EQ(v->count, 2);
    EXPECT_EQ(v->lineWidth, 4);
    EXPECT_EQ(v->vanish1, (s_Point<int>{1, 2}));
    EXPECT_EQ(v->vanish2, (s_Point<int>{-3, 4}));
    // The numbers pair up in order as x and y, and a negative coordinate keeps its sign.
    EXPECT_EQ(Copy(*v->points), (Points{{10, 20}, {30, -40}, {50, 60}}));
    EXPECT_EQ(v->lines->Count(), 0);
    EXPECT_TRUE(box.calls.empty());
}

// With no records to read, the counts fall back to 1 rather than 0, both points to zero, and the
// two lists exist but are empty, so callers can use them without a null check.
TEST_F(VanishingSectionTest, EmptySectionGivesTheDefaults) {
    Project q;
    const auto* v = LoadVanishing({}, q);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->count, 1);
    EXPECT_EQ(v->lineWidth, 1);
    EXPECT_EQ(v->vanish1, (s_Point<int>{}));
    EXPECT_EQ(v->vanish2, (s_Point<int>{}));
    EXPECT_EQ(v->points->Count(), 0);
    EXPECT_EQ(v->lines->Count(), 0);
}

// A point count adds at most the pairs its record holds.
TEST_F(VanishingSectionTest, PointCountsAreBoundedByTheRecord) {
    // The smaller of the count and the whole pairs present decides. A count of 5 with the numbers
    // 1 2 3 gives one pair, as the 3 has no partner; a count of 1 with four numbers also gives
    // one. Two thousand million with an empty record gives none, so the count alone must not drive
    // the loop. A negative or absent count adds nothing. Reading a list does not use the count up,
    // which is why a second list still gets its pair.
    struct Case {
        std::vector<std::string> records;
        Points points;
    } cases[] = {
        {{"[LAYER SP PUNTIFUGA POINTS NUM] 2000000000 ", "[LAYER SP PUNTIFUGA POINTS]"}, {}},
        {{"[LAYER SP PUNTIFUGA POINTS NUM] 2000000000 ", "[LAYER SP PUNTIFUGA POINTS] 1 2 3 4 "}, {{1, 2}, {3, 4}}},
        {{"[LAYER SP PUNTIFUGA POINTS NUM] 5 ", "[LAYER SP PUNTIFUGA POINTS] 1 2 3 "}, {{1, 2}}},
        {{"[LAYER SP PUNTIFUGA POINTS NUM] 1 ", "[LAYER SP PUNTIFUGA POINTS] 1 2 3 4 "}, {{1, 2}}},
        {{"[LAYER SP PUNTIFUGA POINTS NUM] -3 ", "[LAYER SP PUNTIFUGA POINTS] 1 2 "}, {}},
        {{"[LAYER SP PUNTIFUGA POINTS] 1 2 "}, {}},  // no count read yet
        // The lines' count is the same count: it reaches a later point record.
        {{"[LAYER SP PUNTIFUGA LINES NUM] 1 ", "[LAYER SP PUNTIFUGA POINTS] 7 8 9 9 "}, {{7, 8}}},
        // Two point records append.
        {{"[LAYER SP PUNTIFUGA POINTS NUM] 1 ", "[LAYER SP PUNTIFUGA POINTS] 1 2 ", "[LAYER SP PUNTIFUGA POINTS] 3 4 "},
         {{1, 2}, {3, 4}}},
    };
    for (const Case& c : cases) {
        Project q;
        const auto* v = LoadVanishing(c.records, q);
        ASSERT_NE(v, nullptr);
        // A failure names the first record only, so rows that start alike are told apart by the
        // points printed.
        EXPECT_EQ(Copy(*v->points), c.points) << c.records.front();
    }
}

TEST_F(VanishingSectionTest, CountsOtherThanOneOrTwoCountAsOne) {
    // Only 2 gives two vanishing points; zero, negative and larger numbers fall back to 1. The
    // last value does not fit an int and must end up there too.
    const std::vector<std::pair<std::string, int>> cases = {{"0", 1}, {"1", 1}, {"2", 2}, {"3", 1}, {"-2", 1},
                                                            {"99999999999", 1}};
    for (const auto& [text, count] : cases) {
        Project q;
        const auto* v = LoadVanishing({"[LAYER SP PUNTIFUGA NUMFUGHE] " + text + " "}, q);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->count, count) << text;
    }
}

TEST_F(VanishingSectionTest, UnknownRecordsShowOneMessageAndCutSectionsEnd) {
    Project q;
    const auto* v = LoadVanishing({"what is this", "[LAYER SP PUNTIFUGA DIMENSION] 6 ", "and this",
                                   "[LAYER SP PROPDIVINE DIM] 9 "},
                                  q);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->lineWidth, 6);
    EXPECT_EQ(q.layers.First()->golden, nullptr);  // another section's record does nothing
    // The first unknown record is the one shown; the second adds no message, and the dimension
    // record between them still takes effect.
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CLoadProject::LoadLayerPuntiFuga");
    EXPECT_EQ(box.calls[0].caption, "what is this");

    // The count asks for two pairs but the list holds three numbers, so at most the pair 5 6 can
    // be read and the 7 is left over. The same records serve both the cut and the whole file.
    const std::vector<std::string> odd = {"[LAYER SP PUNTIFUGA POINTS NUM] 2 ", "[LAYER SP PUNTIFUGA POINTS] 5 6 7"};
    Project cut;  // a project cut inside the section does not open
    EXPECT_EQ(LoadBytes(home.path(), VanishingFile(odd, false), cut), 0);
    EXPECT_EQ(cut.layers.Count(), 0);
    Project whole;  // a point list with a lone number keeps its whole pairs
    ASSERT_EQ(LoadBytes(home.path(), VanishingFile(odd), whole), 1);
    ASSERT_EQ(whole.layers.Count(), 1);
    EXPECT_EQ(Copy(*whole.layers.First()->vanishing->points), (Points{{5, 6}}));
}

TEST_F(VanishingSectionTest, SaveAndLoadKeepThePointsAndDropTheLines) {
    Project p;
    auto* l = new s_MireloLayer;
    l->name = "Perspective";
    l->kind = kLayerPuntiFuga;
    l->surface = std::make_unique<CSurface>(4);
    CSurfaceData data(8, 4, 4);
    CSurfaceData* slot = &data;
    l->surface->AssignData(&slot);
    l->vanishing = NewVanishingRecord(8, 4);
    l->vanishing->count = 2;
    l->vanishing->lineWidth = 3;
    l->vanishing->vanish2 = {-7, 9};
    // The point takes the two ends of the int range, so a sign or digit lost in writing or reading
    // would show. The minimum is written as a subtraction because 2147483648 alone is too large
    // for an int literal.
    l->vanishing->points->Append(new s_Point<int>{-2147483647 - 1, 2147483647});
    // Two lines go in so that the empty list at the end proves they were dropped and not merely
    // absent.
    l->vanishing->lines->Append(new s_Line2D<int>{1, 2, 3, 4});
    l->vanishing->lines->Append(new s_Line2D<int>{5, 6, 7, 8});
    p.layers.Append(l);
    p.header.thumbnail = std::make_unique<CSurfaceData>(2, 2, 4);
    CMireloArtLoadSaveProject facade(&p.header, &p.layers);
    const auto path = home / "vanishing.amrl";
    ASSERT_EQ(facade.Save(path, 0, 0), 1);

    Project q;
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    ASSERT_EQ(reader.Load(path), 1);
    ASSERT_EQ(q.layers.Count(), 1);
    // The saved layer stays reachable through l while p is alive, so the loaded record can be
    // compared with it directly.
    const auto* b = q.layers.First()->vanishing.get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->count, 2);
    EXPECT_EQ(b->lineWidth, 3);
    // The first vanishing point is not set above, so this compares whatever NewVanishingRecord
    // gave it.
    EXPECT_EQ(b->vanish1, l->vanishing->vanish1);
    EXPECT_EQ(b->vanish2, l->vanishing->vanish2);
    EXPECT_EQ(Copy(*b->points), Copy(*l->vanishing->points));
    EXPECT_EQ(b->lines->Count(), 0);
}

}  // namespace
