/*
 * Exercises the project format from its signature and tag table up to whole files saved and loaded
 * through the facade. The plain tests drive the record reader and writer alone; the fixture tests
 * add a temporary folder and a recording message box. Valid files are made by Save from a Project
 * filled with AddLayer and Thumb, damaged ones by joining Header and Rec strings and writing them
 * with WriteAll. After each load the tests look at the status, at the layers left in the list and,
 * where it matters, at the messages shown. The last tests bound memory use and try paths that are
 * not regular files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "classi/loadsave/LoadSaveProject.h"
#include "classi/loadsave/RecordWriter.h"
#include "classi/loadsave/TagTable.h"
#include "imaging/core/SurfaceData.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/support/MemoryUse.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using platform::fakes::RecordingMessageBox;
using platform::fakes::ScopedMessageBox;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, so
// callers check the size or search for a tag.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Opening truncates, so a path can be reused for one case after another. The temporary stream
// closes at the end of the statement, before the bytes are read back.
void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The default blank is the kind byte of a project signature; 'D' makes the header of a design,
// which the project loader refuses. The rest of the fixed-size header stays zero.
std::string Header(char kind = ' ') {
    std::string h(kFileHeaderSize, '\0');
    const auto sig = FileSignature(kind);
    std::memcpy(h.data(), sig.data(), sig.size());
    return h;
}

std::string Rec(const std::string& text) { return text + std::string(1, '\0'); }

// A project of its own with layers that own their records.
struct Project {
    s_MireloArtProject header;
    cList<s_MireloLayer*> layers;
    // The loader refuses a file whose working size is not positive, so tests that set no size of
    // their own still need this one.
    Project() { header.workWidth = header.workHeight = 64; }
    ~Project() { DeleteItems(layers); }

    // Fills the layer with a pattern that depends on position and seed, so shifted rows or
    // exchanged layers show up in a comparison. Alpha runs from 253 to 255, which means these
    // layers are not fully opaque. The casts let larger sums wrap to a byte. The list owns the
    // layer; the returned pointer is only for further changes.
    s_MireloLayer* AddLayer(int w, int h, uint8_t seed) {
        auto* l = new s_MireloLayer;
        l->name = "Layer " + std::to_string(layers.Count() + 1);
        l->surface = std::make_unique<CSurface>(4);
        CSurfaceData data(w, h, 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = data.PixelPtr(x, y);
                p[0] = static_cast<uint8_t>(x * 7 + seed);
                p[1] = static_cast<uint8_t>(y * 5);
                p[2] = static_cast<uint8_t>(x + y + seed);
                p[3] = static_cast<uint8_t>(255 - (x % 3));
            }
        CSurfaceData* slot = &data;
        l->surface->AssignData(&slot);
        layers.Append(l);
        return l;
    }
    void Thumb(int w, int h) { header.thumbnail = std::make_unique<CSurfaceData>(w, h, 4); }
};

// A null on either side counts as different, so a lost surface fails the test instead of crashing
// it. Pixel size is not compared: both surfaces must have four bytes per pixel.
bool SamePixels(const CSurfaceData* a, const CSurfaceData* b) {
    if (!a || !b || a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight()) return false;
    for (int y = 0; y < a->GetHeight(); ++y)
        if (std::memcmp(a->RowPtr(y), b->RowPtr(y), static_cast<size_t>(a->GetWidth()) * 4) != 0) return false;
    return true;
}

class ProjectFileTest : public ::testing::Test {
protected:
    testsupport::TempProgramFolder home;
    RecordingMessageBox box;
    // Holds the address of box and therefore has to be declared after it.
    ScopedMessageBox guard{&box};
};

}  // namespace

TEST(TaggedRecords, HeaderBytes) {
    const auto sig = FileSignature(kKindProject);
    // Seventeen bytes are fixed. The byte at index 8 carries the kind, 0x20 for a project and 0x44
    // for a design, and a buffer of 16 bytes is too short to be accepted.
    const uint8_t expected[] = {0x89, 0x5B, 0x4D, 0x52, 0x4C, 0x41, 0x52, 0x54, 0x20, 0x30, 0x31, 0x30, 0x30, 0x5D, 1, 0, 0};
    EXPECT_EQ(std::memcmp(sig.data(), expected, sizeof expected), 0);
    EXPECT_EQ(FileSignature(kKindDesign)[8], 0x44);
    EXPECT_TRUE(IsFileSignature(sig.data(), sig.size(), kKindProject));
    EXPECT_FALSE(IsFileSignature(sig.data(), sig.size(), kKindDesign));
    EXPECT_FALSE(IsFileSignature(sig.data(), 16, kKindProject));
}

TEST(TaggedRecords, TableHasTheProjectTags) {
    CLoadSaveProject t;
    t.Init();
    EXPECT_EQ(t.Count(), 155u);
    EXPECT_STREQ(t.FindTag(kTagLayerName), "[LAYER NAME]");
    EXPECT_STREQ(t.FindTag(kTagEnd), "[END]");
    EXPECT_EQ(t.FindTag(4242), nullptr);
    size_t len = 0;
    // Match gives the tag's id and its length without the value: "[LAYER SIZE]" is 12 of the 14
    // characters passed. Text that begins with no known tag gives -1.
    EXPECT_EQ(t.Match("[LAYER SIZE] 1", 14, &len), kTagLayerSize);
    EXPECT_EQ(len, 12u);
    EXPECT_EQ(t.Match("LAYER", 5, &len), -1);
}

TEST(TaggedRecords, ReadingPrimitives) {
    testsupport::TempProgramFolder home;
    CLoadSaveProject t;
    // A table of two tags is enough here, and the ids are the ones MatchTag must return later.
    t.Add("[A]", 1);
    t.Add("[B]", 2);
    t.Check();
    const std::string bytes = Rec("[A] 1") + Rec("[B] 2") + Rec("[A] 3-4 - 1.2.3 2.75 300") + Rec("[B]   Sky [x]");
    WriteAll(home / "r.bin", bytes);
    FILE* f = std::fopen((home / "r.bin").c_str(), "rb");
    CRecordReader r(&t, f, static_cast<long>(bytes.size()));
    // The returned length leaves out the closing NUL: "[A] 1" is 5 characters.
    ASSERT_EQ(r.ReadRecord(), 5u);
    EXPECT_EQ(r.Record(), "[A] 1");
    r.ReadRecord();
    EXPECT_EQ(r.Record(), "[B] 2");
    r.ReadRecord();
    // MatchTag also moves past the tag, so the number reads that follow start at the value. Each
    // read then takes up where the last one stopped.
    EXPECT_EQ(r.MatchTag(), 1);
    EXPECT_EQ(r.ReadInt(), 3);   // "3-4": 3, all three characters taken
    EXPECT_EQ(r.ReadInt(), 0);   // a lone minus
    // The text is "1.2.3": the number ends before the second point, and the rest is dropped,
    // because the next read already starts at "2.75".
    EXPECT_DOUBLE_EQ(r.ReadReal(), 1.2);
    EXPECT_EQ(r.ReadInt(), 2);   // a real read as integers: 2, then 75
    EXPECT_EQ(r.ReadInt(), 75);
    EXPECT_EQ(static_cast<uint8_t>(r.ReadInt()), 44);  // 300 in a byte
    // Running out of text gives 0, so a missing value cannot be told from a stored 0.
    EXPECT_EQ(r.ReadInt(), 0);   // nothing left
    r.ReadRecord();
    EXPECT_EQ(r.MatchTag(), 2);
    // MatchTag leaves the blanks after the tag in place; without this call Rest would begin with
    // the three blanks.
    r.TrimBlanks();
    EXPECT_EQ(r.Rest(), "Sky [x]");  // a "[" inside a value stays
    // A length of 0 marks the end of the data, as no record is left.
    EXPECT_EQ(r.ReadRecord(), 0u);
    std::fclose(f);

    FILE* out = std::fopen((home / "w.bin").c_str(), "wb");
    CRecordWriter w(out);
    // Reals are written with eight decimals, each with a blank in front; Blank adds the one at the
    // end and Write closes the record with its NUL.
    w.Tag("[A]").Real(0.5).Blank().Write();
    w.Tag("[B]").Real(-1.25).Real(3).Blank().Write();
    // Closing flushes the buffered records, so it has to come before the file is read back.
    std::fclose(out);
    EXPECT_EQ(ReadAll(home / "w.bin"), Rec("[A] 0.50000000 ") + Rec("[B] -1.25000000 3.00000000 "));
}

TEST_F(ProjectFileTest, RawSaveHasTheRecordsInOrder) {
    Project p;
    p.header.width = 400;
    p.header.height = 300;
    p.header.dpi = p.header.workDpi = 300;
    p.header.workWidth = 400;
    p.header.workHeight = 300;
    // The thumbnail's byte count in its record is 512 * 384 * 4 = 786432.
    p.Thumb(512, 384);
    p.AddLayer(400, 300, 0)->name = "Background";
    CMireloArtLoadSaveProject facade(&p.header, &p.layers);
    const auto path = home / "new.amrl";
    ASSERT_EQ(facade.Save(path, 0, 0), 1);
    const std::string file = ReadAll(path);
    // The first record starts at byte 8192. A shorter file must stop the test here, because
    // comparing from a position beyond the end of a string throws.
    ASSERT_GT(file.size(), 8192u);
    EXPECT_EQ(file.compare(8192, 31, "[PROJECT THUMB] 512 384 786432 "), 0);
    const std::string end = Rec("[LAYER END]") + Rec("[END]");
    EXPECT_EQ(file.compare(file.size() - end.size(), end.size(), end), 0);
    // Values are included where the defaults or the header fix them; elsewhere the tag alone is
    // looked for. The closing bracket keeps a tag apart from longer ones that begin alike, such as
    // [LAYER] and [LAYER NAME].
    const char* order[] = {"[PROJECT DIM] 400 300 ", "[EFFECTIVE DIM] 400 300 ", "[PROJECT ABBONDANCE]",
                           "[EFFECTIVE ABBONDANCE]", "[PROJECT DPI] 300 ", "[EFFECTIVE DPI] 300 ",
                           "[PROJECT PAGES]", "[PROJECT MISUREUNIT] 3 ", "[LAYER]", "[LAYER NAME] Background",
                           "[LAYER DPI]", "[LAYER POSITION] 0 0 ", "[LAYER OPACITY] 100 ",
                           "[LAYER SIZE] 1.00000000 1.00000000 ", "[LAYER ROTATE CENTER]", "[LAYER ROTATE ANGLE]",
                           "[LAYER TRANSFORM POINTS]", "[LAYER TRANSFORM UV]", "[LAYER TRANSFORM FLIP]",
                           "[LAYER TRANSFORM MIRROR]", "[LAYER TRANSFORM SUSPEND]",
                           "[LAYER TRANSFORM SUSPEND POSITION]", "[LAYER TRANSFORM SUSPEND SIZE]",
                           "[LAYER TRANSFORM SUSPEND ROTATEANGLE]", "[LAYER TRANSFORM SUSPEND POINTS]  0 0",
                           "[LAYER TRANSFORM SUSPEND UV]", "[LAYER TRANSFORM SUSPEND FLIP]",
                           "[LAYER TRANSFORM SUSPEND MIRROR]", "[LAYER VISIBLE] 1 ", "[LAYER LOCK] 0 ",
                           "[LAYER COMPOSITE] 0 ", "[LAYER LINK] 0 ", "[LAYER PREVIEW POSITION] 0 0 0 0",
                           "[LAYER RESERVED] 0 ", "[LAYER IMAGE RAW] 400 300 480000 "};
    size_t at = 8192;
    for (const char* tag : order) {
        // Each search starts at the previous hit, so a tag that exists only earlier in the file
        // counts as missing. That is what checks the order.
        const size_t found = file.find(std::string(tag), at);
        ASSERT_NE(found, std::string::npos) << tag;
        EXPECT_EQ(file[found - 1], '\0') << tag;  // each record starts after a NUL
        at = found;
    }
    // Records for guides and paper are left out when the project has none.
    EXPECT_EQ(file.find("[GUIDES]"), std::string::npos);
    EXPECT_EQ(file.find("[PROJECT PAPER]"), std::string::npos);
}

class RoundTrip : public ProjectFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoundTrip, KeepsPixelsAndLayerFields) {
    const int mode = GetParam();  // 0 raw, 1 PNG
    Project p;
    p.header.width = 40;
    p.header.height = 30;
    p.header.dpi = 300;
    p.header.unit = 2;
    p.Thumb(8, 6);
    s_MireloLayer* a = p.AddLayer(40, 30, 1);
    s_MireloLayer* b = p.AddLayer(20, 10, 9);
    // The brackets check that a value is not taken for a tag.
    b->name = "Sky [night]";
    b->position = {10, 20};
    b->opacity = 55;
    b->visible = 0;
    b->locked = 1;
    b->blendMode = 9;
    b->linkedTo = a;
    b->previewRect = {10, 20, 5, 8};  // stored as given, read back ordered
    s_MireloLayer* scaled = p.AddLayer(100, 50, 3);
    scaled->scaleX = 2.0;
    scaled->position = {10, 20};
    s_MireloLayer* gone = p.AddLayer(4, 4, 0);
    // The layer stays in the list that is saved, but must not come back: four layers go in and
    // three return.
    gone->deletedInHistory = 1;
    auto* g = new s_MireloGuidesItems{};
    g->position = 77;
    g->value = 77;
    g->horizontal = 1;
    g->alignment = 4;
    g->colour[0] = 9;
    g->colour[3] = 200;
    p.header.guides.list->Append(g);

    const auto path = home / "trip.amrl";
    CMireloArtLoadSaveProject writer(&p.header, &p.layers);
    ASSERT_EQ(writer.Save(path, mode, 0), 1);
    EXPECT_EQ(ReadAll(path).find(mode ? "[LAYER IMAGE PNG]" : "[LAYER IMAGE RAW]") != std::string::npos, true);

    Project q;
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    ASSERT_EQ(reader.Load(path), 1);
    // No message means that the loader knew every record the writer produced here.
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(q.header.width, 40);
    EXPECT_EQ(q.header.dpi, 300);
    EXPECT_EQ(q.header.unit, 2);
    ASSERT_EQ(q.layers.Count(), 3);  // the deleted layer is not kept
    auto it = q.layers.begin();
    s_MireloLayer* qa = *it++;
    s_MireloLayer* qb = *it++;
    s_MireloLayer* qs = *it;
    EXPECT_TRUE(SamePixels(a->surface->GetData(), qa->surface->GetData()));
    EXPECT_TRUE(SamePixels(b->surface->GetData(), qb->surface->GetData()));
    EXPECT_EQ(qb->name, "Sky [night]");
    EXPECT_EQ(qb->position, (s_Point<int>{10, 20}));
    EXPECT_EQ(qb->opacity, 55);
    EXPECT_EQ(qb->visible, 0);
    EXPECT_EQ(qb->locked, 1);
    EXPECT_EQ(qb->blendMode, 9);
    // Only the presence of a link is compared, not which layer it leads to; the first layer must
    // stay unlinked.
    EXPECT_NE(qb->linkedTo, nullptr);
    EXPECT_EQ(qa->linkedTo, nullptr);
    // The corners 10 20 and 5 8 are put in order, and the size is added: 10 - 5 = 5 and 20 - 8 =
    // 12.
    EXPECT_EQ(qb->previewRect, (s_Rect6{5, 8, 10, 20, 5, 12}));
    EXPECT_EQ(qb->kind, kLayerRaster);
    // A scaled layer without corner points comes back in free transform.
    EXPECT_EQ(qs->kind, kLayerRaster | kLayerTransformOn);
    // The corners run clockwise from the top left at 10 20. The width is 100 * 2.0 = 200, so the
    // right side is at 210; the height stays 50, so the bottom is at 70.
    EXPECT_EQ(qs->corners[0], (s_Point<int>{10, 20}));
    EXPECT_EQ(qs->corners[1], (s_Point<int>{210, 20}));
    EXPECT_EQ(qs->corners[2], (s_Point<int>{210, 70}));
    EXPECT_EQ(qs->corners[3], (s_Point<int>{10, 70}));
    EXPECT_EQ(qs->uv[2], 1.0f);
    EXPECT_EQ(qs->uv[5], 1.0f);
    ASSERT_EQ(q.header.guides.list->Count(), 1);
    const s_MireloGuidesItems* qg = q.header.guides.list->First();
    EXPECT_EQ(qg->position, 77);
    EXPECT_EQ(qg->horizontal, 1);
    EXPECT_EQ(qg->alignment, 4);
    EXPECT_EQ(qg->colour[0], 9);
    EXPECT_EQ(qg->colour[3], 200);
}

// Runs the round trip once per image mode; both modes must be lossless, since the pixels are
// compared exactly.
INSTANTIATE_TEST_SUITE_P(ImageModes, RoundTrip, ::testing::Values(0, 1));

TEST_F(ProjectFileTest, JpegModeKeepsTransparentLayersAsPng) {
    Project p;
    p.Thumb(4, 4);
    s_MireloLayer* opaque = p.AddLayer(16, 16, 2);
    opaque->surface->GetData()->SetAlpha(255);
    s_MireloLayer* holey = p.AddLayer(16, 16, 4);
    holey->surface->GetData()->SetAlpha(255);
    // One pixel at 254 is enough to make the layer count as transparent and be stored as PNG,
    // because JPEG has no alpha channel.
    holey->surface->GetData()->PixelPtr(3, 3)[3] = 254;
    // The eraser image is a copy of the opaque pixels, so it becomes a JPEG although its own layer
    // is a PNG. The format is chosen for each image separately.
    holey->eraserSource.reset(opaque->surface->GetData()->Clone());
    const auto path = home / "jpg.amrl";
    CMireloArtLoadSaveProject facade(&p.header, &p.layers);
    ASSERT_EQ(facade.Save(path, 0, 1), 1);
    const std::string file = ReadAll(path);
    const size_t first = file.find("[LAYER IMAGE JPG]");
    const size_t second = file.find("[LAYER IMAGE PNG]");
    const size_t eraser = file.find("[LAYER ERASER JPG]");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(eraser, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, eraser);

    Project q;
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    ASSERT_EQ(reader.Load(path), 1);
    ASSERT_EQ(q.layers.Count(), 2);
    // Exact pixels are expected only of the PNG layer. JPEG is lossy, so for the opaque layer only
    // the width is checked.
    EXPECT_TRUE(SamePixels(holey->surface->GetData(), q.layers.Last()->surface->GetData()));
    EXPECT_NE(q.layers.Last()->eraserSource, nullptr);
    EXPECT_EQ(q.layers.First()->surface->GetData()->GetWidth(), 16);
}

TEST_F(ProjectFileTest, ProbesReadTheHead) {
    Project p;
    p.header.width = 640;
    p.header.height = 480;
    p.header.bleed = 3;
    p.header.dpi = 150;
    p.header.pages = 2;
    p.header.unit = 1;
    p.Thumb(12, 9);
    p.header.thumbnail->Fill(1, 2, 3, 4);
    p.AddLayer(8, 8, 0);
    const auto path = home / "probe.amrl";
    CMireloArtLoadSaveProject(&p.header, &p.layers).Save(path, 1, 0);

    Project q;
    CMireloArtLoadSaveProject facade(&q.header, &q.layers);
    // Starts with a surface to show that the probe replaces what the pointer holds; the same
    // pointer then goes through LoadInfo as well.
    CSurfaceData* thumb = new CSurfaceData(1, 1, 4);  // replaced
    ASSERT_EQ(facade.LoadThumb(path, &thumb), 1);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetWidth(), 12);
    // Fill takes red first while memory is B G R A, so its first argument, 1, lies at index 2.
    EXPECT_EQ(thumb->PixelPtr(5, 5)[2], 1);
    // Starting at -1 makes an output that the probe never sets visible.
    int w = -1, h = -1, bleed = -1, dpi = -1, pages = -1, unit = -1;
    ASSERT_EQ(facade.LoadInfo(path, &thumb, &w, &h, &bleed, &dpi, &pages, &unit), 1);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(bleed, 3);
    EXPECT_EQ(dpi, 150);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(unit, 1);
    ASSERT_NE(thumb, nullptr);
    // The surface a probe leaves behind belongs to the caller. The pointer is then cleared so that
    // the refused design file can be seen to leave it null.
    delete thumb;
    thumb = nullptr;
    // Both probes went through a facade bound to this project, yet no layer was added to it.
    EXPECT_TRUE(q.layers.IsEmpty());

    WriteAll(home / "design.dmrl", Header('D') + Rec("[END]"));
    EXPECT_EQ(facade.LoadThumb(home / "design.dmrl", &thumb), 0);
    EXPECT_EQ(thumb, nullptr);
    // A file of the wrong kind is refused silently, unlike one that cannot be opened.
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(ProjectFileTest, FailedSavesReportAndKeepTheOldFile) {
    Project p;
    p.Thumb(4, 4);
    p.AddLayer(8, 8, 0);
    CMireloArtLoadSaveProject facade(&p.header, &p.layers);
    // The folder does not exist, so the file cannot be created; the message carries the full path
    // as its caption.
    EXPECT_EQ(facade.Save(home / "no/such/folder/x.amrl", 0, 0), 0);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CSaveProject::Save");
    EXPECT_EQ(box.calls[0].caption, (home / "no/such/folder/x.amrl").string());

    const auto path = home / "keep.amrl";
    ASSERT_EQ(facade.Save(path, 0, 0), 1);
    const std::string before = ReadAll(path);
    // The second save fails over an existing file. The old bytes must still be there afterwards,
    // and a single file in the folder shows that nothing half-written stays behind.
    p.header.thumbnail.reset();  // a project without thumbnail cannot be written
    EXPECT_EQ(facade.Save(path, 0, 0), 0);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(testsupport::ListFiles(home.path()).size(), 1u);  // no temporary file left
}

TEST_F(ProjectFileTest, MalformedFilesEndInBoundedTime) {
    const std::string head = Header() + Rec("[EFFECTIVE DIM] 8 8 ");
    const std::string layer = Rec("[LAYER]") + Rec("[LAYER NAME] a");
    // The expected status is 1 only where the final [END] is reached. A file cut off between whole
    // records fails, while one with just a working size and [END] loads with no layers. The count
    // for a 2 by 2 raw image must be exactly 2 * 2 * 4 = 16, so 15 and -16 both fail. Layer
    // records before the first layer are skipped together with their payload.
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        int layers;
    } cases[] = {
        {"short file", std::string(16, '\x89'), 0, 0},
        {"design file", Header('D') + Rec("[END]"), 0, 0},
        {"header only", Header(), 0, 0},
        {"no working size", Header() + Rec("[EFFECTIVE DIM] 0 5 ") + Rec("[END]"), 0, 0},
        {"end only", head + Rec("[END]"), 1, 0},
        {"negative byte count", head + layer + Rec("[LAYER IMAGE RAW] 2 2 -16"), 0, 0},
        {"huge raw image", head + layer + Rec("[LAYER IMAGE RAW] 2000000 2000000 16") + std::string(16, 'x'), 0, 0},
        {"raw count not w*h*4", head + layer + Rec("[LAYER IMAGE RAW] 2 2 15") + std::string(15, 'x'), 0, 0},
        {"payload past the end", head + layer + Rec("[LAYER IMAGE PNG] 2 2 1000") + "abc", 0, 0},
        {"thumbnail past the end", head + Rec("[PROJECT THUMB] 2 2 99999"), 0, 0},
        {"cut after three records", head + Rec("[PROJECT DIM] 4 4 ") + Rec("[LAYER]") + Rec("[LAYER NAME] x"), 0, 0},
        {"bad PNG payload", head + layer + Rec("[LAYER IMAGE PNG] 2 2 4") + "abcd" + Rec("[END]"), 0, 0},
        {"section without end", head + layer + Rec("[LAYER SP TEXT]") + Rec("[LAYER SP TEXT STRING] t"), 0, 0},
        {"records before a layer",
         head + Rec("[LAYER OPACITY] 4") + Rec("[LAYER ERASER RAW] 1 1 4") + "abcd" + Rec("[END]"), 1, 0},
    };
    for (auto& c : cases) {
        const auto path = home / "bad.amrl";
        WriteAll(path, c.bytes);
        Project q;
        CMireloArtLoadSaveProject reader(&q.header, &q.layers);
        EXPECT_EQ(reader.Load(path), c.status) << c.what;
        // Refused files must leave the list empty too, even when a layer had already been started
        // before the fault was met.
        EXPECT_EQ(q.layers.Count(), c.layers) << c.what;
    }
}

TEST_F(ProjectFileTest, UnknownRecordsShowOneMessage) {
    WriteAll(home / "u.amrl", Header() + Rec("[PROJECT DIM] 4 4 ") + Rec("[EFFECTIVE DIM] 4 4 ") + Rec("oops one") + Rec("[LAYER]") +
                                  Rec("oops two") + Rec("[END]"));
    Project q;
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    EXPECT_EQ(reader.Load(home / "u.amrl"), 1);
    // Two unknown records give one message, captioned with the first; the load still succeeds.
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CLoadProject::Load");
    EXPECT_EQ(box.calls[0].caption, "oops one");
    EXPECT_EQ(q.header.width, 4);
}

TEST_F(ProjectFileTest, StoredTransformFlagIsABit) {
    // 263 is 0x107, so the transform flag is already in the stored kind, and the corner points
    // call for it as well. Setting it as a bit keeps 0x107, whereas adding 0x100 would give 0x207.
    // The name consists of blanks only and comes back empty.
    std::string bytes = Header() + Rec("[EFFECTIVE DIM] 4 4 ") + Rec("[LAYER]") + Rec("[LAYER NAME]   ") + Rec("[LAYER RESERVED] 263 ") +
                        Rec("[LAYER TRANSFORM POINTS] 1 1 2 1 2 2 1 2 ") + Rec("[LAYER IMAGE RAW] 1 1 4") +
                        std::string("\1\2\3\4") + Rec("[END]");
    WriteAll(home / "t.amrl", bytes);
    Project q;
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    ASSERT_EQ(reader.Load(home / "t.amrl"), 1);
    ASSERT_EQ(q.layers.Count(), 1);
    EXPECT_EQ(q.layers.First()->kind, 0x107);  // stored 0x107 keeps its flag once
    EXPECT_EQ(q.layers.First()->name, "");
    // No UV record is given, so the loader has to supply the default coordinates.
    EXPECT_EQ(q.layers.First()->uv[2], 1.0f);
}

// A small file of many layers costs little memory per layer before pixels are used.
TEST_F(ProjectFileTest, TenThousandSmallLayersLoadInUnderOneGigabyte) {
    std::string bytes = Header() + Rec("[EFFECTIVE DIM] 4 4 ");
    for (int i = 0; i < 10000; ++i)
        bytes += Rec("[LAYER]") + Rec("[LAYER NAME] l") + Rec("[LAYER IMAGE RAW] 1 1 4") + "\1\2\3\4" + Rec("[LAYER END]");
    bytes += Rec("[END]");
    WriteAll(home / "many.amrl", bytes);
    // VmHWM is the peak resident memory on Linux and does not fall by itself. Resetting it after
    // the file has been built leaves only the growth caused by the load to be measured.
    testsupport::ResetPeakMemory();
    const long before = testsupport::StatusKilobytes("VmHWM");
    Project q;
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    ASSERT_EQ(reader.Load(home / "many.amrl"), 1);
    EXPECT_EQ(q.layers.Count(), 10000);
    if (!testsupport::kSanitizedAllocator) {  // its allocator keeps what was freed
        // The limit is 1024 * 1024 kilobytes, about 105 kilobytes for each of the 10000 layers.
        EXPECT_LT(testsupport::StatusKilobytes("VmHWM") - before, 1024L * 1024);
    }
}

// Layer records past what a project may hold are refused before more layers are
// built: the refusal costs little memory and leaves nothing of the file behind.
TEST_F(ProjectFileTest, TooManyLayerRecordsAreRefusedCheaply) {
    std::string bytes = Header() + Rec("[EFFECTIVE DIM] 4 4 ");
    // The name records alone are enough to start layers, without any [LAYER]. Ten thousand layers
    // are accepted in the test above; 200000 lie beyond the limit.
    for (int i = 0; i < 200000; ++i) bytes += Rec("[LAYER NAME] l");
    bytes += Rec("[END]");
    WriteAll(home / "flood.amrl", bytes);
    testsupport::ResetPeakMemory();
    const long before = testsupport::StatusKilobytes("VmHWM");
    Project q;
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    EXPECT_EQ(reader.Load(home / "flood.amrl"), 0);
    // The layers built before the limit was reached must be gone again after the refusal.
    EXPECT_EQ(q.layers.Count(), 0);
    if (!testsupport::kSanitizedAllocator) {
        EXPECT_LT(testsupport::StatusKilobytes("VmHWM") - before, 256L * 1024);
    }
}

// A FIFO or an endless device named as a project cannot be opened: the load, the
// thumbnail probe and the resolution probe answer at once, with the open message.
TEST_F(ProjectFileTest, ASpecialFileIsNoProject) {
    for (const auto kind : testsupport::kSpecialFiles) {
        SCOPED_TRACE(testsupport::NameOf(kind));
        const auto path = home / "special.amrl";
        ASSERT_TRUE(testsupport::PutSpecialFile(path, kind));
        // The folder and the box are shared by all kinds, so the calls are cleared to count three
        // messages per kind: one from the load and one from each probe.
        box.calls.clear();
        Project q;
        CMireloArtLoadSaveProject reader(&q.header, &q.layers);
        EXPECT_EQ(reader.Load(path), 0);
        CSurfaceData* thumb = nullptr;
        EXPECT_EQ(reader.LoadThumb(path.string(), &thumb), 0);
        int w = 0, h = 0, bleed = 0, dpi = 0, pages = 0, unit = 0;
        EXPECT_EQ(reader.LoadInfo(path.string(), &thumb, &w, &h, &bleed, &dpi, &pages, &unit), 0);
        EXPECT_EQ(thumb, nullptr);
        ASSERT_EQ(box.calls.size(), 3u);
        EXPECT_EQ(box.calls[0].text, "CLoadProject::Load");
        EXPECT_EQ(box.calls[0].caption, path.string());
    }
}
