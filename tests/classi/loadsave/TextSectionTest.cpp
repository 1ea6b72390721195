/*
 * Builds small project files that hold a text section, loads them and compares the text record and
 * its font with what the records should give. TextFile wraps plain record strings into a one-layer
 * file, Load reads the bytes into a Project, and LoadText hands back that layer's text record. The
 * fixture's message box fake notes what the reader reports, so a test can demand silence or
 * exactly one message. The last two tests use the reader class directly, once on a stored seed and
 * once on a project that has just been saved.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "classi/loadsave/LoadSaveProject.h"
#include "imaging/core/SurfaceData.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/classi/loadsave/SectionFile.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using namespace section_test;
using platform::fakes::RecordingMessageBox;
using platform::fakes::ScopedMessageBox;

// A file with one text layer of one pixel whose section holds the records.
std::string TextFile(const std::vector<std::string>& records, bool end = true) {
    // The cut case passes false for end, which leaves the section without its closing tag.
    return SectionFile(7, "[LAYER SP TEXT]", records, end ? "[LAYER SP TEXT END]" : "");
}

class TextSectionTest : public ::testing::Test {
protected:
    // Loads the bytes into q; the load status.
    int Load(const std::string& bytes, Project& q) { return LoadBytes(home.path(), bytes, q); }
    // A failed load is only noted here, because a fatal gtest assertion cannot stand in a function
    // that returns a value. The result is null unless exactly one layer came back, so callers
    // assert on it before use. The record belongs to the layer in q, so q must outlive the
    // pointer.
    const s_MireloText* LoadText(const std::vector<std::string>& records, Project& q) {
        EXPECT_EQ(Load(TextFile(records), q), 1);
        return q.layers.Count() == 1 ? q.layers.First()->text : nullptr;
    }

    testsupport::TempProgramFolder home;
    // The box must be declared before the guard: the guard takes its address, and members are
    // destroyed in reverse order, so the box is still there when the guard goes.
    RecordingMessageBox box;
    ScopedMessageBox guard{&box};
};

TEST_F(TextSectionTest, RecordsFillTheTextRecord) {
    Project q;
    const s_MireloText* t = LoadText({"[LAYER SP TEXT STRING]  Hi", "[LAYER SP TEXT COLOR] 1 2 3 4 ",
                                      "[LAYER SP TEXT BGCOLOR] 300 20 30 40 ", "[LAYER SP TEXT BGOPACITY] 50 ",
                                      "[LAYER SP TEXT LIMIT] 70 40 10 5 ", "[LAYER SP TEXT ALIGN] 8 ",
                                      "[LAYER SP TEXT BOLD] 1 ", "[LAYER SP TEXT ITALIC] 2 ",
                                      "[LAYER SP TEXT UNDERLINE] 3 ", "[LAYER SP TEXT STRIKEOUT] 4 "},
                                     q);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(q.layers.First()->kind, kLayerText);
    EXPECT_EQ(t->text, " Hi");  // one blank removed, the next kept
    // The first three numbers land in reverse, 1 2 3 becoming 3 2 1, while the fourth keeps its
    // place.
    EXPECT_EQ((std::vector<int>{t->fontColor[0], t->fontColor[1], t->fontColor[2], t->fontColor[3]}),
              (std::vector<int>{3, 2, 1, 4}));
    // The first number of the record goes to index 2 and keeps only its low byte: 300 becomes 44.
    EXPECT_EQ(t->backColor[2], 300 & 0xFF);
    EXPECT_EQ(t->backOpacity, 50);
    // The record gives the far corner before the near one: 70 40, then 10 5. Width and height are
    // not in the record but derived from it, 70 - 10 = 60 and 40 - 5 = 35.
    EXPECT_EQ(t->limit, (s_Rect6{10, 5, 70, 40, 60, 35}));
    EXPECT_EQ(t->align, 8);
    // The flags keep their numbers; 2, 3 and 4 are not reduced to 1.
    EXPECT_EQ((std::vector<int>{t->bold, t->italic, t->underline, t->strikeOut}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(box.calls.empty());
}

// The font records act in file order on the working font of the name record.
TEST_F(TextSectionTest, FontRecordsApplyInFileOrder) {
    // Three blanks stand before the face name and none may be left in the result, unlike the text
    // string, which loses just one.
    const std::string name = "[LAYER SP TEXT FONT NAME]   Arial", end = "[LAYER SP TEXT FONT END]";
    struct Case {
        const char* what;
        std::vector<std::string> records;
        int height, size;
        // Height and size follow from each other through the pixels per inch, and the later record
        // wins. At 96, size 10 gives 10 * 96 / 72 = 13.3, so height -13, and height -50 gives 50 *
        // 72 / 96 = 37.5, so size 38. At 300, size 12 gives height -50. A bold flag read before
        // the font records reaches the font even with style 0, while one read after the style does
        // not, even with style 15.
        bool bold;
    } cases[] = {
        {"size after height", {"[LAYER SP TEXT BOLD] 1 ", name, "[LAYER SP TEXT FONT HEIGHT] -13 ",
                               "[LAYER SP TEXT FONT PIXELPERINCH] 96 ", "[LAYER SP TEXT FONT SIZE] 10 ",
                               "[LAYER SP TEXT FONT STYLE] 0 ", end}, -13, 10, true},
        {"size decides", {name, "[LAYER SP TEXT FONT HEIGHT] -50 ", "[LAYER SP TEXT FONT SIZE] 10 ", end}, -13, 10, false},
        {"height last", {name, "[LAYER SP TEXT FONT SIZE] 10 ", "[LAYER SP TEXT FONT HEIGHT] -50 ", end}, -50, 38, false},
        {"ppi before size", {name, "[LAYER SP TEXT FONT PIXELPERINCH] 300 ", "[LAYER SP TEXT FONT SIZE] 12 ", end},
         -50, 12, false},
        {"bold after style", {name, "[LAYER SP TEXT FONT STYLE] 15 ", "[LAYER SP TEXT BOLD] 1 ", end}, -11, 8, false},
        {"records before the name", {"[LAYER SP TEXT FONT HEIGHT] -40 ", "[LAYER SP TEXT FONT END]", name, end},
         -11, 8, false},
    };
    for (const Case& c : cases) {
        Project q;
        const s_MireloText* t = LoadText(c.records, q);
        ASSERT_NE(t, nullptr) << c.what;
        ASSERT_NE(t->font, nullptr) << c.what;
        EXPECT_EQ(t->font->face, "Arial") << c.what;
        EXPECT_EQ(t->font->height, c.height) << c.what;
        EXPECT_EQ(t->font->size, c.size) << c.what;
        EXPECT_EQ(t->font->bold, c.bold) << c.what;
    }
}

// Without font records (or without the font's end record) the text takes the
// engine's default font.
TEST_F(TextSectionTest, SectionWithoutFontTakesTheDefaultFont) {
    // Face and height are set to values a fresh FontSpec would not be expected to share, so a
    // fallback to the project's font can be told from a plain default.
    FontSpec engineFont;
    engineFont.face = "DejaVu Serif";
    engineFont.height = -20;
    for (const auto& records : {std::vector<std::string>{"[LAYER SP TEXT STRING] x"},
                                std::vector<std::string>{"[LAYER SP TEXT FONT NAME] Arial"}}) {
        Project q;
        // The project gets its own copy of the font, so the comparison below is against an object
        // the load cannot have changed.
        q.header.textFont = std::make_unique<FontSpec>(engineFont);
        const s_MireloText* t = LoadText(records, q);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->font, nullptr);
        EXPECT_EQ(*t->font, engineFont);
    }
    Project bare;  // a project without a default font: the font defaults
    const s_MireloText* t = LoadText({}, bare);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->font, nullptr);
    EXPECT_EQ(*t->font, FontSpec{});
}

TEST_F(TextSectionTest, CutAndHostileSectionsEndSafely) {
    struct Case {
        const char* what;
        std::string bytes;
        // Status 0 goes with no layer at all: a project cut inside the section does not open in
        // part. Text with no layer before it still loads with status 1, but adds none.
        int status, layers;
    } cases[] = {
        {"cut inside", TextFile({"[LAYER SP TEXT STRING] abc", "[LAYER SP TEXT FONT NAME] Arial"}, false), 0, 0},
        {"cut after the tag", Header() + Rec("[LAYER]") + Rec("[LAYER NAME] t") + Rec("[LAYER SP TEXT]"), 0, 0},
        {"extreme box", TextFile({"[LAYER SP TEXT LIMIT] -2147483648 -99999999999 2147483647 99999999999 "}), 1, 1},
        {"two sections", TextFile({"[LAYER SP TEXT END]", "[LAYER SP TEXT]", "[LAYER SP TEXT STRING] two"}), 1, 1},
        {"text before a layer", Header() + Rec("[LAYER SP TEXT]") + Rec("[LAYER SP TEXT STRING] x") + Rec("[END]"), 1, 0},
    };
    for (const Case& c : cases) {
        Project q;
        EXPECT_EQ(Load(c.bytes, q), c.status) << c.what;
        ASSERT_EQ(q.layers.Count(), c.layers) << c.what;
        // First() is only asked for when the case expects a layer.
        if (c.layers) {
            const s_MireloText* t = q.layers.First()->text;
            ASSERT_NE(t, nullptr) << c.what;
            ASSERT_NE(t->font, nullptr) << c.what;
            // In the extreme box the right edge lies far left of the left edge, and their plain
            // difference does not fit an int. The width must still not come out negative.
            EXPECT_GE(t->limit.width, 0) << c.what;
        }
    }
    Project q;
    ASSERT_EQ(Load(TextFile({"[LAYER SP TEXT STRING] abc", "[LAYER SP TEXT FONT NAME] Arial"}), q), 1);
    EXPECT_EQ(q.layers.First()->text->text, "abc");
    Project two;
    // Index 3 is the "two sections" row, so the order of the table matters here.
    ASSERT_EQ(Load(cases[3].bytes, two), 1);
    EXPECT_EQ(two.layers.First()->text->text, "two");  // the later section replaces the first
}

TEST_F(TextSectionTest, UnknownRecordsInTheSectionShowOneMessage) {
    Project q;
    const s_MireloText* t =
        LoadText({"what is this", "[LAYER SP TEXT STRING] ok", "and this", "[LAYER NAME] not a layer"}, q);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "ok");
    EXPECT_EQ(q.layers.Count(), 1);  // a layer record inside the section does nothing
    // Two records are unknown, but the section reports only once, and the caption carries the
    // first of them. The known string record between them is still read.
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CLoadProject::LoadLayerText");
    EXPECT_EQ(box.calls[0].caption, "what is this");
}

// The fuzz seed of a project with a text layer is a file the reader takes whole.
TEST_F(TextSectionTest, FuzzSeedHoldsATextLayer) {
    Project q;
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    // The seed is read from the source tree through a path macro set by the build, not from the
    // temporary folder.
    ASSERT_EQ(reader.Load(std::filesystem::path(MIRELO_SOURCE_DIR) / "fuzz/seeds/project/text.amrl"), 1);
    ASSERT_EQ(q.layers.Count(), 1);
    const s_MireloLayer* l = q.layers.First();
    EXPECT_EQ(l->kind, kLayerText);
    // The layer must come with pixels as well as text, so the section has not upset the reading of
    // the rest of the layer.
    ASSERT_NE(l->surface->GetData(), nullptr);
    ASSERT_NE(l->text, nullptr);
    EXPECT_EQ(l->text->text, " Hi\r\nthere");
    EXPECT_EQ(l->text->limit, (s_Rect6{0, 0, 8, 4, 8, 4}));
    EXPECT_TRUE(l->text->font->bold);
    EXPECT_TRUE(box.calls.empty());
}

// What the writer stores the reader gives back, the font included.
TEST_F(TextSectionTest, SaveAndLoadKeepTheRecord) {
    Project p;
    p.header.workWidth = 8;
    p.header.workHeight = 4;
    auto* l = new s_MireloLayer;
    l->name = "Text";
    l->kind = kLayerText;
    l->surface = std::make_unique<CSurface>(4);
    CSurfaceData data(8, 4, 4);
    CSurfaceData* slot = &data;
    l->surface->AssignData(&slot);
    auto record = NewTextRecord(8, 4);
    record->text = "  two blanks\r\nand a line";
    record->fontColor[0] = 9;
    record->backColor[1] = 8;
    record->backOpacity = 33;
    // Width and height must agree with the corners, 40 + 5 = 45 and 30 - 2 = 28, because the
    // reader derives them again and the whole rectangle is compared.
    record->limit = {-5, 2, 40, 30, 45, 28};
    record->align = 1;
    record->bold = 1;
    record->underline = 1;
    record->font->face = "DejaVu Serif";
    SetFontSize(*record->font, 10);
    record->font->pitch = 2;
    record->font->bold = record->font->underline = true;  // the style the flags give
    // The layer holds a raw pointer, so the record is released to it rather than copied.
    l->text = record.release();
    p.layers.Append(l);
    p.header.thumbnail = std::make_unique<CSurfaceData>(2, 2, 4);
    p.header.workWidth = 8, p.header.workHeight = 4;
    CMireloArtLoadSaveProject facade(&p.header, &p.layers);
    const auto path = home / "keep.amrl";
    ASSERT_EQ(facade.Save(path, 0, 0), 1);

    Project q;
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    ASSERT_EQ(reader.Load(path), 1);
    ASSERT_EQ(q.layers.Count(), 1);
    // The list keeps the pointer it was given, so l still reaches the saved layer while p is
    // alive.
    const s_MireloText* a = l->text;
    const s_MireloText* b = q.layers.First()->text;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text, a->text);
    EXPECT_EQ(std::memcmp(b->fontColor, a->fontColor, 4), 0);
    EXPECT_EQ(std::memcmp(b->backColor, a->backColor, 4), 0);
    EXPECT_EQ(b->backOpacity, a->backOpacity);
    EXPECT_EQ(b->limit, a->limit);
    EXPECT_EQ(b->align, a->align);
    EXPECT_EQ((std::vector<int>{b->bold, b->italic, b->underline, b->strikeOut}),
              (std::vector<int>{a->bold, a->italic, a->underline, a->strikeOut}));
    // The fonts are compared by value; the two projects hold separate objects.
    EXPECT_EQ(*b->font, *a->font);
}

}  // namespace
