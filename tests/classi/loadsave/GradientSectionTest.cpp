/*
 * Checks that a gradient layer survives the project format. One test saves a drawn layer and loads
 * it back; the others hand the loader sections built by hand from text records. The helpers stack
 * up: StopRecords builds one stop, File wraps a section in a complete two-layer project, Load
 * writes it to the temporary folder and reads it into a Project, and Stops flattens the result for
 * comparison. The second layer, "after", shows whether reading resumed at the right place once the
 * section ended. The fixture's recording message box collects the messages the loader shows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "classi/loadsave/LoadSaveProject.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/Gradient.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using platform::fakes::RecordingMessageBox;
using platform::fakes::ScopedMessageBox;

// A record is its text closed by one NUL. The explicit one-character string is needed because
// appending the literal "\0" would add nothing.
std::string Rec(const std::string& text) { return text + std::string(1, '\0'); }

std::string Header() {
    std::string h(kFileHeaderSize, '\0');
    const auto sig = FileSignature(kKindProject);
    std::memcpy(h.data(), sig.data(), sig.size());
    return h;
}

// Owns the layers a load or a test puts in the list: the list holds raw pointers, so the
// destructor deletes them. Anything borrowed from a layer must not outlive its Project.
struct Project {
    s_MireloArtProject header;
    cList<s_MireloLayer*> layers;
    ~Project() { DeleteItems(layers); }
};

// Holds the colour in the record's memory order B G R A, whereas the file text has R G B A. The
// defaulted comparison lets whole vectors of stops be compared at once.
struct Stop {
    int b, g, r, a, position, smooth;
    bool operator==(const Stop&) const = default;
};

std::vector<Stop> Stops(const s_MireloGradient& g) {
    std::vector<Stop> v;
    for (const s_MireloGradientItem* s : *g.items)
        v.push_back({s->color[0], s->color[1], s->color[2], s->color[3], s->position, s->smooth});
    return v;
}

// One stop's records, the colour given as R G B A.
std::string StopRecords(int r, int g, int b, int a, int position, int smooth, bool withSmooth = true) {
    std::string s = Rec("[LAYER SP GRADIENT LIST]") + Rec("[LAYER SP GRADIENT LIST COLORE] " + std::to_string(r) + " " +
                                                          std::to_string(g) + " " + std::to_string(b) + " " +
                                                          std::to_string(a) + " ") +
                    Rec("[LAYER SP GRADIENT LIST POSITION] " + std::to_string(position) + " ");
    // Leaving the record out lets a test see which smoothing a stop gets when the file gives none.
    if (withSmooth) s += Rec("[LAYER SP GRADIENT LIST SMOOTH] " + std::to_string(smooth) + " ");
    return s + Rec("[LAYER SP GRADIENT LIST END]");
}

std::string Bytes(const CSurfaceData& d) {
    std::string s;
    // Goes row by row through RowPtr, so nothing is assumed about how rows follow each other in
    // memory. The factor 4 limits it to surfaces of four bytes per pixel.
    for (int y = 0; y < d.GetHeight(); ++y)
        s.append(reinterpret_cast<const char*>(d.RowPtr(y)), static_cast<size_t>(d.GetWidth()) * 4);
    return s;
}

class GradientSectionTest : public ::testing::Test {
protected:
    int Load(const std::string& bytes, Project& q) {
        const auto path = home / "g.amrl";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the same path.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return CMireloArtLoadSaveProject(&q.header, &q.layers).Load(path);
    }
    // A gradient layer (one pixel) whose section holds the records, then a layer named "after".
    static std::string File(const std::string& section) {
        // The four pixel bytes follow the NUL of their image record directly and have no
        // terminator; their number must equal the stated count, 1 * 1 * 4 = 4. The second layer
        // has no [LAYER] record, only a new name.
        return Header() + Rec("[EFFECTIVE DIM] 80 60 ") + Rec("[LAYER]") + Rec("[LAYER NAME] ramp") +
               Rec("[LAYER RESERVED] 9 ") + Rec("[LAYER IMAGE RAW] 1 1 4") + "\1\2\3\4" + Rec("[LAYER SP GRADIENT]") + section + Rec("[LAYER SP GRADIENT END]") + Rec("[LAYER NAME] after") + Rec("[LAYER IMAGE RAW] 1 1 4") + "\1\2\3\4" +
               Rec("[LAYER END]") + Rec("[END]");
    }

    testsupport::TempProgramFolder home;
    RecordingMessageBox box;
    // Declared after box because it takes its address; members are destroyed in reverse, so the
    // guard goes while box still exists.
    ScopedMessageBox guard{&box};
};

TEST_F(GradientSectionTest, SavedLayerComesBackAndDrawsTheSame) {
    Project p;
    p.header.workWidth = 80;
    p.header.workHeight = 60;
    auto* l = new s_MireloLayer;
    l->name = "ramp";
    l->kind = kLayerGradient;
    l->surface = std::make_unique<CSurface>(4);
    l->surface->GetHistory()->Push(new CSurfaceData(80, 60, 4));
    l->gradient = NewGradientRecord(80, 60);
    s_MireloGradient& g = *l->gradient;
    g.type = 5;
    g.invert = 1;
    g.repeat = 4;
    // The second pair is smaller than the first, so a loader that sorted the two ends would fail
    // the comparison below.
    g.line = {70, 50, 10, 5};
    static constexpr uint8_t kRed[4] = {0, 0, 255, 200};
    AddGradientStop(g, kRed, {40, 27});
    // Index 2 exists only because the new record already comes with stops before this one is
    // added.
    g.items->ItemAt(2)->smooth = 20;
    GradientRamp ramp;
    // The ramp and the pixels come last, after every field is set; otherwise the redraw from the
    // loaded record could not match the stored pixels.
    BuildGradientRamp(g, 4, ramp);
    DrawGradient(g, ramp, *l->surface->GetData());
    p.layers.Append(l);
    // Save refuses a project without a thumbnail, so even this small one is required.
    p.header.thumbnail = std::make_unique<CSurfaceData>(4, 3, 4);
    const auto path = home / "saved.amrl";
    ASSERT_EQ(CMireloArtLoadSaveProject(&p.header, &p.layers).Save(path, 1, 0), 1);

    Project q;
    ASSERT_EQ(CMireloArtLoadSaveProject(&q.header, &q.layers).Load(path), 1);
    ASSERT_EQ(q.layers.Count(), 1);
    s_MireloLayer* back = q.layers.First();
    EXPECT_EQ(back->kind, kLayerGradient);
    ASSERT_NE(back->gradient, nullptr);
    const s_MireloGradient& b = *back->gradient;
    EXPECT_EQ(b.type, 5);
    EXPECT_EQ(b.invert, 1);
    EXPECT_EQ(b.repeat, 4);
    EXPECT_EQ(b.line, g.line);
    EXPECT_EQ(b.limit, g.limit);
    EXPECT_EQ(Stops(b), Stops(g));
    // Taken before the redraw below, which overwrites this same surface.
    const std::string stored = Bytes(*back->surface->GetData());
    EXPECT_TRUE(stored == Bytes(*l->surface->GetData()));
    GradientRamp again;
    BuildGradientRamp(b, 4, again);
    DrawGradient(b, again, *back->surface->GetData());
    EXPECT_TRUE(Bytes(*back->surface->GetData()) == stored);
}

TEST_F(GradientSectionTest, RecordsFillTheRecord) {
    Project q;
    ASSERT_EQ(Load(File(Rec("[LAYER SP GRADIENT TYPE] 259 ") + Rec("[LAYER SP GRADIENT LIMIT] 50 40 10 5 ") +
                        Rec("[LAYER SP GRADIENT LINE] 9 8 1 2 ") + Rec("[LAYER SP GRADIENT INVERT] 1 ") +
                        Rec("[LAYER SP GRADIENT REPEAT] 6 ") + Rec("[LAYER SP GRADIENT LIST NUMBER] 2 ") +
                        StopRecords(10, 20, 30, 255, 0, 0) + StopRecords(1, 2, 3, 4, 100, 50)),
                   q),
              1);
    ASSERT_EQ(q.layers.Count(), 2);
    const s_MireloGradient* g = q.layers.First()->gradient.get();
    ASSERT_NE(g, nullptr);
    // 259 is 256 + 3, so 3 remains.
    EXPECT_EQ(g->type, 3);  // low 8 bits
    // The corners arrive as 50 40 and 10 5 and come back ordered, followed by the size: 50 - 10 =
    // 40 wide and 40 - 5 = 35 high.
    EXPECT_EQ(g->limit, (s_Rect6{10, 5, 50, 40, 40, 35}));
    EXPECT_EQ(g->line, (s_Line2D<int>{9, 8, 1, 2}));  // in the order read
    EXPECT_EQ(g->invert, 1);
    EXPECT_EQ(g->repeat, 6);
    // Count 2 with two stops comes back exactly.
    EXPECT_EQ(Stops(*g), (std::vector<Stop>{{30, 20, 10, 255, 0, 0}, {3, 2, 1, 4, 100, 50}}));
    EXPECT_TRUE(box.calls.empty());

    Project bare;  // a section without records: the reader's defaults
    ASSERT_EQ(Load(File(""), bare), 1);
    const s_MireloGradient* d = bare.layers.First()->gradient.get();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, 1);
    EXPECT_EQ(d->line, (s_Line2D<int>{0, 0, 1, 1}));
    EXPECT_EQ(d->limit, s_Rect6{});
    EXPECT_TRUE(d->items->IsEmpty());
}

// The stop reader ends at its count or at the section's end, whichever comes
// first; the layers after the section are read either way.
TEST_F(GradientSectionTest, StopReaderEndsAtItsCountOrTheSection) {
    const std::string two = StopRecords(0, 0, 0, 255, 0, 30) + StopRecords(255, 255, 255, 255, 100, 50);
    // The last case shows the limits: position -50 becomes 0, smoothing 400 becomes 100 and -9
    // becomes 0. Position 20 after a stop at 80 becomes 80, since a stop may not lie before the
    // previous one. In the case without smoothing, the second stop takes over the 30 of the first.
    struct Case {
        const char* what;
        std::string section;
        std::vector<Stop> stops;
    } cases[] = {
        {"count 2", Rec("[LAYER SP GRADIENT LIST NUMBER] 2") + two,
         {{0, 0, 0, 255, 0, 30}, {255, 255, 255, 255, 100, 50}}},
        // Count 0 ends each call after one stop; every stop's own list record reads the next.
        {"count 0", Rec("[LAYER SP GRADIENT LIST NUMBER] 0") + two,
         {{0, 0, 0, 255, 0, 30}, {255, 255, 255, 255, 100, 50}}},
        {"no count record", two, {{0, 0, 0, 255, 0, 30}, {255, 255, 255, 255, 100, 50}}},
        {"count beyond the stops", Rec("[LAYER SP GRADIENT LIST NUMBER] 9") + two,
         {{0, 0, 0, 255, 0, 30}, {255, 255, 255, 255, 100, 50}}},
        {"negative count reads none", Rec("[LAYER SP GRADIENT LIST NUMBER] -3") + two, {}},
        {"missing smoothing keeps the last", Rec("[LAYER SP GRADIENT LIST NUMBER] 2") + StopRecords(0, 0, 0, 255, 0, 30) +
                                                 StopRecords(9, 9, 9, 255, 100, 0, false),
         {{0, 0, 0, 255, 0, 30}, {9, 9, 9, 255, 100, 30}}},
        {"values held to their range", Rec("[LAYER SP GRADIENT LIST NUMBER] 3") + StopRecords(0, 0, 0, 255, -50, 400) +
                                           StopRecords(1, 1, 1, 255, 80, -9) + StopRecords(2, 2, 2, 255, 20, 50),
         {{0, 0, 0, 255, 0, 100}, {1, 1, 1, 255, 80, 0}, {2, 2, 2, 255, 80, 50}}},
    };
    for (const Case& c : cases) {
        Project q;
        ASSERT_EQ(Load(File(c.section), q), 1) << c.what;
        ASSERT_EQ(q.layers.Count(), 2) << c.what;
        // Reaching this name proves that the stop reader consumed neither too little nor too much,
        // whatever the count said.
        EXPECT_EQ(q.layers.Last()->name, "after") << c.what;
        const s_MireloGradient* g = q.layers.First()->gradient.get();
        ASSERT_NE(g, nullptr) << c.what;
        EXPECT_EQ(Stops(*g), c.stops) << c.what;
    }
}

TEST_F(GradientSectionTest, UnknownRecordsShowTheirReadersMessage) {
    Project q;
    // "odd" stands directly in the section and "stranger" inside a stop, so each is met by a
    // different reader and each reports once. The stop has no colour or position, yet it still
    // counts as one.
    ASSERT_EQ(Load(File(Rec("odd") + Rec("[LAYER SP GRADIENT LIST NUMBER] 1") + Rec("[LAYER SP GRADIENT LIST]") +
                        Rec("stranger") + Rec("[LAYER SP GRADIENT LIST END]")),
                   q),
              1);
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(box.calls[0].text, "CLoadProject::LoadLayerGradient");
    EXPECT_EQ(box.calls[1].text, "CLoadProject::LoadGradientData");
    EXPECT_EQ(box.calls[1].caption, "stranger");
    EXPECT_EQ(q.layers.First()->gradient->items->Count(), 1);
}

}  // namespace
