/*
 * Exercises the shape section of the project loader by assembling files from zero-ended records in
 * memory and loading them through a real file in a temporary folder. ShapeFile wraps a test's
 * records into a project with one shape layer, and Load writes the bytes and fills a Project from
 * them. The checks then read the layer's s_MireloForme, turning its point references into
 * positions with Refs and its point lists into plain values with Values. A recording message box
 * stands in for the real one, so messages about unknown records can be inspected. The last tests
 * go the other way too, saving a record and comparing what comes back, down to the pixels drawn
 * from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classi/loadsave/LoadSaveProject.h"
#include "classi/loadsave/ProjectLimits.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/Shape.h"
#include "layers/generated/ShapeCatalogue.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using platform::fakes::RecordingMessageBox;
using platform::fakes::ScopedMessageBox;

// Ends the record with a zero byte. The byte is built by count and value, because appending the
// literal "\0" would append an empty C string and leave the record unended.
std::string Rec(const std::string& text) { return text + std::string(1, '\0'); }

// Gives a block of kFileHeaderSize zero bytes with the project signature copied over its start. No
// working size is included here, so a caller has to add that record itself, as ShapeFile does.
std::string Header() {
    std::string h(kFileHeaderSize, '\0');
    const auto sig = FileSignature(kKindProject);
    std::memcpy(h.data(), sig.data(), sig.size());
    return h;
}

// A 4 x 4 project with one shape layer whose section holds the records.
std::string ShapeFile(const std::vector<std::string>& records, bool end = true, bool section = true) {
    // The sizes have to agree with the bytes that follow: 4 x 4 pixels of 4 bytes make the 64
    // announced in the image record, and 64 raw bytes come after it without a closing zero byte.
    std::string s = Header() + Rec("[EFFECTIVE DIM] 4 4 ") + Rec("[LAYER]") + Rec("[LAYER NAME] s") +
                    Rec("[LAYER RESERVED] 10 ") + Rec("[LAYER IMAGE RAW] 4 4 64 ") + std::string(64, '\x7f');
    if (section) s += Rec("[LAYER SP SHAPE]");
    for (const auto& r : records) s += Rec(r);
    // Without the end, the file stops right after the last record given: the end records of the
    // section, the layer and the project are all left out. A caller can then append its own tail
    // or test a cut file.
    if (end) s += (section ? Rec("[LAYER SP SHAPE END]") : "") + Rec("[LAYER END]") + Rec("[END]");
    return s;
}

// Holds the points (10, 11), (20, 21) and (30, 31). A points count record has to come before it,
// since without one the loader adds no points.
const std::string kThreePoints = "[LAYER SP SHAPE POINTS] 10 11 20 21 30 31 ";

// Receives one load. The list holds plain pointers, so the destructor deletes the layers, and any
// shape pointer taken from them is dead once the Project goes out of scope.
struct Project {
    s_MireloArtProject header;
    cList<s_MireloLayer*> layers;
    ~Project() { DeleteItems(layers); }
};

// The 1-based positions of a segment's references in the list, 0 for none.
std::vector<int> Refs(const s_MireloForme& shape, const s_BezierLines& seg) {
    std::vector<int> v;
    // Looks the pointer up in the shape's own outline. Positions let segments of two separately
    // loaded records be compared, although their points live at different addresses.
    for (s_Point<int>* p : seg.points) v.push_back(p ? shape.points->IndexOf(p) : 0);
    return v;
}

// Copies the points out of the list so that a comparison looks at coordinates and not at pointers.
std::vector<s_Point<int>> Values(const cList<s_Point<int>*>& list) {
    std::vector<s_Point<int>> v;
    for (const s_Point<int>* p : list) v.push_back(*p);
    return v;
}

// Gives each test a fresh temporary folder, message box recorder and the helpers that load bytes
// into a Project.
class ShapeSectionTest : public ::testing::Test {
protected:
    int Load(const std::string& bytes, Project& q) {
        const auto path = home / "s.amrl";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the reader opens the same path.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The reader works on the caller's header and list through these pointers, so the results
        // land directly in q.
        CMireloArtLoadSaveProject reader(&q.header, &q.layers);
        return reader.Load(path);
    }
    // Expects the load to succeed and returns the record of the one layer. The result is null if
    // there is not exactly one layer or if it has no shape, and it points into q, which must
    // outlive it. A wrong status does not stop the test, so callers should check for null.
    const s_MireloForme* LoadShape(const std::vector<std::string>& records, Project& q) {
        EXPECT_EQ(Load(ShapeFile(records), q), 1);
        return q.layers.Count() == 1 ? q.layers.First()->shape.get() : nullptr;
    }

    testsupport::TempProgramFolder home;
    RecordingMessageBox box;
    // Holds the address of box and is declared after it, so it is destroyed first and never refers
    // to a dead recorder.
    ScopedMessageBox guard{&box};
};

TEST_F(ShapeSectionTest, RecordsFillTheShapeRecord) {
    Project q;
    const s_MireloForme* s = LoadShape(
        {"[LAYER SP SHAPE LIMIT] 70 40 10 5 ", "[LAYER SP SHAPE POSITION] 40 22 ",
         "[LAYER SP SHAPE COLOR BORDER] 1 2 3 4 ", "[LAYER SP SHAPE DIM BORDER] 6 ",
         "[LAYER SP SHAPE COLOR BACK] 300 20 30 40 ", "[LAYER SP SHAPE OPACITY BACK] 15 ",
         "[LAYER SP SHAPE FLIP] 1 ", "[LAYER SP SHAPE MIRROR] 2 ", "[LAYER SP SHAPE ROTATE] 12.5 ",
         "[LAYER SP SHAPE SCALEX] 0.25 ", "[LAYER SP SHAPE SCALEY] 1.75 ", "[LAYER SP SHAPE POINTS NUM] 3 ",
         kThreePoints, "[LAYER SP SHAPE ORIGINAL POINTS] 1 2 3 4 5 6 ", "[LAYER SP SHAPE SHAPES NUM] 2 ",
         "[LAYER SP SHAPE SHAPES] ", "[LAYER SP SHAPE SHAPES CENTER] -7 9 ", "[LAYER SP SHAPE SHAPES LIMIT] 4 3 2 1 ",
         "[LAYER SP SHAPE SHAPE LINES] 1 1 2 3 ", "[LAYER SP SHAPE SHAPES END] ", "[LAYER SP SHAPE SHAPES] ",
         "[LAYER SP SHAPE SHAPE LINES] 2 3 1 ", "[LAYER SP SHAPE SHAPES END] "},
        q);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(q.layers.First()->kind, kLayerForme);
    // The limit record 70 40 10 5 has its corners in reverse. The loader orders them to 10 5 70 40
    // and derives the width 70 - 10 = 60 and the height 40 - 5 = 35.
    EXPECT_EQ(s->rect, (s_Rect6{10, 5, 70, 40, 60, 35}));
    EXPECT_EQ(s->position, (s_Point<int>{40, 22}));
    // The first and third colour numbers change places on loading, so 1 2 3 4 is kept as the bytes
    // 3 2 1 4.
    EXPECT_EQ((std::vector<int>{s->borderColour[0], s->borderColour[1], s->borderColour[2], s->borderColour[3]}),
              (std::vector<int>{3, 2, 1, 4}));
    EXPECT_EQ(s->borderWidth, 6);
    // Each colour number keeps its low byte: 300 becomes 44, and the swap puts it at index 2.
    EXPECT_EQ((std::vector<int>{s->fillColour[0], s->fillColour[1], s->fillColour[2], s->fillColour[3]}),
              (std::vector<int>{30, 20, 300 & 0xFF, 40}));
    EXPECT_EQ(s->fillOpacity, 15);
    EXPECT_EQ(s->flip, 1);
    EXPECT_EQ(s->mirror, 2);
    EXPECT_DOUBLE_EQ(s->rotation, 12.5);
    EXPECT_DOUBLE_EQ(s->scaleX, 0.25);
    EXPECT_DOUBLE_EQ(s->scaleY, 1.75);
    EXPECT_EQ(Values(*s->points), (std::vector<s_Point<int>>{{10, 11}, {20, 21}, {30, 31}}));
    // One count record of 3 serves both lists, the outline and the original points.
    EXPECT_EQ(Values(*s->originalPoints), (std::vector<s_Point<int>>{{1, 2}, {3, 4}, {5, 6}}));
    ASSERT_EQ(s->shapes->Count(), 2);
    const s_Shape* first = s->shapes->First();
    EXPECT_EQ(first->centre, (s_Point<int>{-7, 9}));
    EXPECT_EQ(first->limit, (s_Rect6{4, 3, 2, 1, 0, 0}));  // as read, not ordered
    ASSERT_EQ(first->lines->Count(), 1);
    EXPECT_EQ(first->lines->First()->type, 1);
    // The first number of a segment record is its type and the rest are point positions, so 1 1 2
    // 3 is type 1 with points 1, 2 and 3. The slots the record does not mention stay null.
    EXPECT_EQ(Refs(*s, *first->lines->First()), (std::vector<int>{1, 2, 3, 0, 0, 0, 0, 0}));
    const s_Shape* second = s->shapes->Last();
    // The second curve has no centre record and must not inherit the -7 9 of the curve before it.
    EXPECT_EQ(second->centre, (s_Point<int>{0, 0}));
    EXPECT_EQ(Refs(*s, *second->lines->First()), (std::vector<int>{3, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(box.calls.empty());
}

// A segment names points by their 1-based positions in the outline read so
// far: 0 names none, a position past the end the first point, and the last two
// of the eight indexes are never used.
TEST_F(ShapeSectionTest, SegmentIndexesNamePointsOfTheOutline) {
    // Pairs a segment record with the type and the positions expected from it. In "0 0 3" the
    // first slot stays empty and the second gets point 3; in "0 7" position 7 of three points
    // falls back to point 1, and -4 does the same. The type keeps its low byte, so 300 gives 44
    // and -1 gives 255. An empty record still adds a segment, of type 0 and without points.
    struct Case {
        const char* record;
        bool points;  // the outline of three points is read before
        int type;
        std::vector<int> refs;
    } cases[] = {
        {"1 1 2", true, 1, {1, 2, 0, 0, 0, 0, 0, 0}},
        {"0 7", true, 0, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"0 0 3", true, 0, {0, 3, 0, 0, 0, 0, 0, 0}},
        {"3 1 2 3 1 2 3 2 1", true, 3, {1, 2, 3, 1, 2, 3, 0, 0}},
        {"2 -4 2147483647", true, 2, {1, 1, 0, 0, 0, 0, 0, 0}},
        {"300 2", true, 300 & 0xFF, {2, 0, 0, 0, 0, 0, 0, 0}},
        {"-1 1", true, 0xFF, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"", true, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"0 1 2", false, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Project q;
        std::vector<std::string> records = {"[LAYER SP SHAPE POINTS NUM] 3 "};
        // When this record is left out, the count of 3 stands alone and the outline is empty, so
        // there is no first point to fall back to and every slot stays null.
        if (c.points) records.push_back(kThreePoints);
        records.push_back("[LAYER SP SHAPE SHAPES] ");
        records.push_back(std::string("[LAYER SP SHAPE SHAPE LINES] ") + c.record + " ");
        const s_MireloForme* s = LoadShape(records, q);
        ASSERT_NE(s, nullptr) << c.record;
        ASSERT_EQ(s->shapes->Count(), 1) << c.record;
        ASSERT_EQ(s->shapes->First()->lines->Count(), 1) << c.record;
        const s_BezierLines& seg = *s->shapes->First()->lines->First();
        EXPECT_EQ(seg.type, c.type) << c.record;
        EXPECT_EQ(Refs(*s, seg), c.refs) << c.record;
    }
}

// The reader's lookup answers as the list's own ItemAt does.
TEST_F(ShapeSectionTest, ItemAtCountsFromOneAndFallsBackToTheFirst) {
    cList<int*> list;
    // An empty list has no first item to fall back to, hence null.
    EXPECT_EQ(list.ItemAt(1), nullptr);
    int a = 1, b = 2, c = 3;
    list.Append(&a);
    list.Append(&b);
    list.Append(&c);
    EXPECT_EQ(list.ItemAt(1), &a);
    EXPECT_EQ(list.ItemAt(3), &c);
    EXPECT_EQ(list.ItemAt(4), &a);
    // This differs from a segment index, where 0 means no point. Code that resolves indexes has to
    // treat 0 before it looks up a position.
    EXPECT_EQ(list.ItemAt(0), &a);
    EXPECT_EQ(list.ItemAt(-2), &a);
}

// A point record adds at most the pairs it holds, whatever count came before.
TEST_F(ShapeSectionTest, PointCountsAddAtMostThePairsOfTheirRecord) {
    // Expects the smaller of the count and the complete pairs. A count of 2000000000 with four
    // numbers gives 2 points, and "1 2 3" gives 1 because the lone 3 makes no pair. A negative,
    // zero or absent count gives none.
    struct Case {
        const char* count;  // nullptr: no count record
        const char* pairs;
        size_t points;
    } cases[] = {
        {"3", "1 2 3 4 5 6", 3}, {"2", "1 2 3 4 5 6", 2}, {"2000000000", "1 2 3 4", 2}, {"2", "1 2 3", 1},
        {"-5", "1 2 3 4", 0},    {"0", "1 2", 0},         {nullptr, "1 2 3 4", 0},   {"4", "", 0},
    };
    for (const Case& c : cases) {
        Project q;
        std::vector<std::string> records;
        if (c.count) records.push_back(std::string("[LAYER SP SHAPE POINTS NUM] ") + c.count + " ");
        records.push_back(std::string("[LAYER SP SHAPE POINTS] ") + c.pairs + " ");
        // Sends the same pairs to the second list under the same count, which shows that reading
        // the outline does not use the count up.
        records.push_back(std::string("[LAYER SP SHAPE ORIGINAL POINTS] ") + c.pairs + " ");
        const s_MireloForme* s = LoadShape(records, q);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(static_cast<size_t>(s->points->Count()), c.points) << c.count << " / " << c.pairs;
        EXPECT_EQ(static_cast<size_t>(s->originalPoints->Count()), c.points) << c.count << " / " << c.pairs;
    }
    Project q;
    // Coordinates keep their sign, so points may lie left of or above the origin.
    const s_MireloForme* s = LoadShape({"[LAYER SP SHAPE POINTS NUM] 2 ", "[LAYER SP SHAPE POINTS] -7 8 9 -10 "}, q);
    EXPECT_EQ(Values(*s->points), (std::vector<s_Point<int>>{{-7, 8}, {9, -10}}));
}

// Runs files at and just past the loader's limits. A refused project must report status 0 and
// leave no layer behind, although its layer had already been opened; an accepted one must yield a
// record that can be drawn.
TEST_F(ShapeSectionTest, CutAndHostileSectionsEndSafely) {
    using namespace project_limits;
    // As many segments as a shape may have, past the end of as long an outline as
    // it may have, are read at once; one more segment, point or curve, or a border
    // wider than the limit, and the project is refused.
    const auto pointRecords = [](int n) {
        // Announces the whole number once and then spreads the points over records of at most
        // 1000. For 2500 that makes records of 1000, 1000 and 500 points, which add up in one
        // outline.
        std::vector<std::string> r = {"[LAYER SP SHAPE POINTS NUM] " + std::to_string(n) + " "};
        for (int left = n; left > 0; left -= 1000) {
            std::string rec = "[LAYER SP SHAPE POINTS] ";
            for (int i = 0; i < std::min(left, 1000); ++i) rec += "1 2 ";
            r.push_back(rec);
        }
        return r;
    };
    // Takes the records by value, so the caller's list stays unchanged. The curve has to be opened
    // first, because segment records before a curve are dropped.
    const auto withSegments = [](std::vector<std::string> r, int n) {
        r.push_back("[LAYER SP SHAPE SHAPES] ");
        for (int i = 0; i < n; ++i) r.push_back("[LAYER SP SHAPE SHAPE LINES] 0 99999 99999 99999 99999 99999 99999 ");
        return r;
    };
    std::vector<std::string> many = withSegments(pointRecords(kShapePoints), kShapeSegments);
    std::vector<std::string> curves;
    // The loop includes its upper bound and so makes kShapeCurves + 1 curves, one more than is
    // allowed.
    for (int i = 0; i <= kShapeCurves; ++i) curves.push_back("[LAYER SP SHAPE SHAPES] ");
    // Names a file and what its load must leave: the layers, the curves of the first layer's
    // shape, and the status, which is 1 unless a case says otherwise. The curve number is not
    // looked at when no layer is expected.
    struct Case {
        const char* what;
        std::string bytes;
        int layers;
        int curves;
        int status = 1;
    } cases[] = {
        // A file cut inside the section is no project: nothing of it stays.
        {"cut inside", ShapeFile({"[LAYER SP SHAPE POINTS NUM] 3 ", kThreePoints, "[LAYER SP SHAPE SHAPES] "}, false),
         0, 0, 0},
        {"curve records before a curve",
         ShapeFile({kThreePoints, "[LAYER SP SHAPE SHAPES CENTER] 1 1 ", "[LAYER SP SHAPE SHAPES LIMIT] 1 2 3 4 ",
                    "[LAYER SP SHAPE SHAPE LINES] 0 1 2 "}),
         1, 0},
        {"extreme numbers",
         ShapeFile({"[LAYER SP SHAPE LIMIT] -2147483648 -99999999999 2147483647 99999999999 ",
                    "[LAYER SP SHAPE SCALEX] 99999999999999999999999999999999999999 "}),
         1, 0},
        {"a border of the limit", ShapeFile({"[LAYER SP SHAPE DIM BORDER] " + std::to_string(kShapeBorder) + " "}), 1, 0},
        {"two sections", ShapeFile({"[LAYER SP SHAPE END]", "[LAYER SP SHAPE]", "[LAYER SP SHAPE SHAPES] "}), 1, 1},
        {"shape before a layer",
         Header() + Rec("[EFFECTIVE DIM] 4 4 ") + Rec("[LAYER SP SHAPE]") + Rec("[LAYER SP SHAPE SHAPES] ") +
             Rec("[LAYER SP SHAPE END]") + Rec("[END]"),
         0, 0},
        {"many segments", ShapeFile(many), 1, 1},
        {"a border past the limit",
         ShapeFile({"[LAYER SP SHAPE DIM BORDER] " + std::to_string(kShapeBorder + 1) + " "}), 0, 0, 0},
        {"a border below 0", ShapeFile({"[LAYER SP SHAPE DIM BORDER] -99999999999 "}), 0, 0, 0},
        {"a segment too many", ShapeFile(withSegments(pointRecords(3), kShapeSegments + 1)), 0, 0, 0},
        {"a point too many", ShapeFile(pointRecords(kShapePoints + 1)), 0, 0, 0},
        {"a curve too many", ShapeFile(curves), 0, 0, 0},
    };
    for (const Case& c : cases) {
        Project q;
        EXPECT_EQ(Load(c.bytes, q), c.status) << c.what;
        ASSERT_EQ(q.layers.Count(), c.layers) << c.what;
        // Refused files and the section outside a layer leave no record to look at.
        if (!c.layers) continue;
        const s_MireloForme* s = q.layers.First()->shape.get();
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_EQ(s->shapes->Count(), c.curves) << c.what;
        // This matters for the extreme limits: 2147483647 - (-2147483648) is 4294967295, which
        // does not fit a 32-bit int, and a wrapped width would come out negative.
        EXPECT_GE(s->rect.width, 0) << c.what;
        // Whatever was read draws without reading a missing point.
        CSurface surface(4);
        CSurfaceData data(64, 48, 4);
        CSurfaceData* slot = &data;
        surface.AssignData(&slot);
        DrawShapeRecord(*s, surface);
    }
    Project many_;
    // Picks the "many segments" case by its position, counted from 0. Adding or removing a case
    // before it means changing this index.
    ASSERT_EQ(Load(cases[6].bytes, many_), 1);
    const s_MireloForme& m = *many_.layers.First()->shape;
    EXPECT_EQ(m.shapes->First()->lines->Count(), kShapeSegments);
    EXPECT_EQ(m.points->Count(), kShapePoints);
    // Compares addresses, because every point of this outline has the same coordinates. Slot 5 is
    // the last of the six a segment uses, and its index 99999 must have fallen back to the first
    // point.
    EXPECT_EQ(m.shapes->First()->lines->Last()->points[5], m.points->First());
}

// A section without its end record swallows what follows up to the end of the file.
TEST_F(ShapeSectionTest, MissingEndRecordSwallowsTheLayersAfter) {
    Project q;
    // The appended layer end, second layer and project end are all read as records of the still
    // open section, so none of them has its usual effect.
    const std::string bytes = ShapeFile({"[LAYER SP SHAPE DIM BORDER] 5 "}, false) + Rec("[LAYER END]") +
                              Rec("[LAYER]") + Rec("[LAYER NAME] second") + Rec("[END]");
    EXPECT_EQ(Load(bytes, q), 0);  // the main loop then meets no end record
    EXPECT_EQ(q.layers.Count(), 0);
}

// An unknown record is skipped and reading goes on, so the border width between two of them still
// arrives. A layer name counts as unknown inside the section and must not rename the layer.
TEST_F(ShapeSectionTest, UnknownRecordsInTheSectionShowOneMessage) {
    Project q;
    const s_MireloForme* s =
        LoadShape({"what is this", "[LAYER SP SHAPE DIM BORDER] 4 ", "and this", "[LAYER NAME] not a layer"}, q);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->borderWidth, 4);
    EXPECT_EQ(q.layers.Count(), 1);
    EXPECT_EQ(q.layers.First()->name, "s");
    // Three records are unknown but one message appears, with the first of them as its caption.
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CLoadProject::LoadLayerShape");
    EXPECT_EQ(box.calls[0].caption, "what is this");
}

// A shape layer without a section loads without a record; saving it writes no section.
TEST_F(ShapeSectionTest, ShapeLayerWithoutSectionHasNoRecord) {
    Project q;
    ASSERT_EQ(Load(ShapeFile({}, true, false), q), 1);
    ASSERT_EQ(q.layers.Count(), 1);
    EXPECT_EQ(q.layers.First()->kind, kLayerForme);
    // The layer kind alone creates no record, so code that handles shape layers must expect a null
    // shape.
    EXPECT_EQ(q.layers.First()->shape, nullptr);
    // The loaded file had no thumbnail record, so a small one is supplied before saving.
    q.header.thumbnail = std::make_unique<CSurfaceData>(2, 2, 4);
    CMireloArtLoadSaveProject facade(&q.header, &q.layers);
    ASSERT_EQ(facade.Save(home / "again.amrl", 0, 0), 1);
    // Loads into a second Project, so the null seen below comes from the saved file and not from
    // the first load.
    Project r;
    CMireloArtLoadSaveProject reader(&r.header, &r.layers);
    ASSERT_EQ(reader.Load(home / "again.amrl"), 1);
    EXPECT_EQ(r.layers.First()->shape, nullptr);
}

// The fuzz seed of a project with a shape layer is a file the reader takes
// whole, and drawing its record gives the pixels it holds.
TEST_F(ShapeSectionTest, FuzzSeedHoldsAShapeLayer) {
    Project q;
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    // The seed is read from the source tree, whose root the build supplies as MIRELO_SOURCE_DIR.
    ASSERT_EQ(reader.Load(std::filesystem::path(MIRELO_SOURCE_DIR) / "fuzz/seeds/project/shape.amrl"), 1);
    ASSERT_EQ(q.layers.Count(), 2);
    s_MireloLayer* l = q.layers.Last();
    EXPECT_EQ(l->kind, kLayerForme);
    ASSERT_NE(l->shape, nullptr);
    const s_MireloForme& s = *l->shape;
    EXPECT_EQ(s.rect, (s_Rect6{2, 2, 22, 14, 20, 12}));
    EXPECT_EQ(s.points->Count(), 8);  // the rounded square
    ASSERT_EQ(s.shapes->Count(), 1);
    EXPECT_EQ(s.shapes->First()->lines->Count(), 4);
    EXPECT_TRUE(box.calls.empty());
    const CSurfaceData& stored = *l->surface->GetData();
    // The stored pixels are copied first because the drawing below goes into the layer's own
    // surface. Without the copy the rows would be compared with themselves.
    CSurfaceData copy(stored.GetWidth(), stored.GetHeight(), 4);
    copy.CopyPixels(&stored);
    DrawShapeRecord(s, *l->surface);
    for (int y = 0; y < copy.GetHeight(); ++y)
        ASSERT_EQ(std::memcmp(copy.RowPtr(y), l->surface->GetData()->RowPtr(y), static_cast<size_t>(copy.GetWidth()) * 4),
                  0)
            << y;
}

// What the writer stores the reader gives back: points, original points,
// curves with their centres and limits, segments with their references.
TEST_F(ShapeSectionTest, SaveAndLoadKeepTheRecord) {
    // Repeats the round trip for several outline types, since their points and segments are what
    // the writer has to turn into positions and the reader back into pointers.
    for (int type : {0, 6, 43, 53, 72, 100}) {
        Project p;
        // Belongs to p once it is appended below; the destructor of Project then deletes it.
        auto* l = new s_MireloLayer;
        l->name = "Shape";
        l->kind = kLayerForme;
        l->surface = std::make_unique<CSurface>(4);
        CSurfaceData data(40, 30, 4);
        CSurfaceData* slot = &data;
        l->surface->AssignData(&slot);
        l->shape = NewShapeRecord(40, 30);
        s_MireloForme& a = *l->shape;
        BuildShapeOutline(a, type);
        SetShapeRect(a, {-3, 4, 31, 27, 0, 0});
        SetShapeStyle(a, 2, 0xFF112233u, 0xFF445566u, 35);
        a.flip = 1, a.mirror = 1, a.rotation = -3.25;
        a.originalPoints->First()->x = 77;  // the originals are kept on their own
        // Adds a curve by hand with its own centre and limit, and with a segment that runs
        // backwards from the last point to the first.
        auto* extra = new s_Shape;
        extra->centre = {-5, 6};
        extra->limit = {1, 2, 3, 4, 0, 0};
        auto* seg = new s_BezierLines;
        seg->type = 2;
        // References must point into this shape's own outline, because they are compared as
        // positions in it. The six slots left unset must come back as 0.
        seg->points[0] = a.points->Last();
        seg->points[1] = a.points->First();
        extra->lines->Append(seg);
        a.shapes->Append(extra);
        // Drawn after the last change to the record, so the saved pixels match the saved record.
        // The pixel comparison at the end depends on this order.
        DrawShapeRecord(a, *l->surface);
        p.layers.Append(l);
        p.header.thumbnail = std::make_unique<CSurfaceData>(2, 2, 4);
        p.header.workWidth = 40, p.header.workHeight = 30;
        CMireloArtLoadSaveProject facade(&p.header, &p.layers);
        const auto path = home / "keep.amrl";
        ASSERT_EQ(facade.Save(path, 0, 0), 1) << type;

        Project q;
        CMireloArtLoadSaveProject reader(&q.header, &q.layers);
        ASSERT_EQ(reader.Load(path), 1) << type;
        ASSERT_EQ(q.layers.Count(), 1);
        const s_MireloForme* b = q.layers.First()->shape.get();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->rect, a.rect);
        EXPECT_EQ(b->position, a.position);
        // Compares the bytes as held in memory. As loading swaps the first and third colour
        // numbers, the writer has to swap them too for this to hold.
        EXPECT_EQ(std::memcmp(b->borderColour, a.borderColour, 4), 0);
        EXPECT_EQ(std::memcmp(b->fillColour, a.fillColour, 4), 0);
        EXPECT_EQ(b->borderWidth, a.borderWidth);
        EXPECT_EQ(b->fillOpacity, a.fillOpacity);
        EXPECT_EQ((std::vector<int>{b->flip, b->mirror}), (std::vector<int>{1, 1}));
        EXPECT_DOUBLE_EQ(b->rotation, a.rotation);
        EXPECT_DOUBLE_EQ(b->scaleX, a.scaleX);
        EXPECT_DOUBLE_EQ(b->scaleY, a.scaleY);
        EXPECT_EQ(Values(*b->points), Values(*a.points)) << type;
        EXPECT_EQ(Values(*b->originalPoints), Values(*a.originalPoints)) << type;
        // The loops below step through both records in parallel, so unequal counts must stop the
        // test here before an iterator runs past its end.
        ASSERT_EQ(b->shapes->Count(), a.shapes->Count());
        auto ca = a.shapes->begin();
        for (const s_Shape* cb : *b->shapes) {
            EXPECT_EQ(cb->centre, (*ca)->centre);
            EXPECT_EQ(cb->limit, (*ca)->limit);
            ASSERT_EQ(cb->lines->Count(), (*ca)->lines->Count());
            auto sa = (*ca)->lines->begin();
            for (const s_BezierLines* sb : *cb->lines) {
                EXPECT_EQ(sb->type, (*sa)->type);
                // Each segment is resolved against its own record, since the loaded pointers can
                // never equal the saved ones.
                EXPECT_EQ(Refs(*b, *sb), Refs(a, **sa)) << type;
                ++sa;
            }
            ++ca;
        }
        // Drawing the loaded record gives the pixels that were saved.
        s_MireloLayer& back = *q.layers.First();
        // Keeps the loaded pixels aside before the record is drawn over them.
        CSurfaceData stored(40, 30, 4);
        stored.CopyPixels(back.surface->GetData());
        DrawShapeRecord(*b, *back.surface);
        // A row is 40 pixels of 4 bytes, hence 160.
        for (int y = 0; y < 30; ++y)
            ASSERT_EQ(std::memcmp(stored.RowPtr(y), back.surface->GetData()->RowPtr(y), 160), 0) << type;
        // Compares with the layer that was saved as well, which ties the loaded pixels to the
        // original and not just to the loaded record.
        for (int y = 0; y < 30; ++y)
            ASSERT_EQ(std::memcmp(stored.RowPtr(y), l->surface->GetData()->RowPtr(y), 160), 0) << type;
    }
}

}  // namespace
