/*
 * Exercises the reading and writing of design files through CMireloArtLoadSaveDesign, at the level
 * of single records. For reading, a header and NUL-closed records are joined in memory, written to
 * a temporary folder and loaded into the fixture's `read`. For writing, a design is filled by
 * hand, saved, and its bytes are cut back into records. A recording message box is installed
 * meanwhile, so a refusal with a message can be told from a silent one. `read` and the recorder
 * keep their contents between loads, so tests that loop over several files reset what they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "classi/loadsave/LoadSaveDesign.h"
#include "classi/loadsave/TagTable.h"
#include "platform/TestDoubles.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using platform::fakes::RecordingMessageBox;
using platform::fakes::ScopedMessageBox;
using Page = s_MireloArtProjectDesignPage;

// Binary mode matters on both sides of these helpers: the files hold NULs, and a text-mode stream
// may translate line ends on some platforms and shift the bytes compared later.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, before a
// test opens the file for reading. An existing file is truncated first, which lets one name be
// reused.
void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gives a header of full size in which the bytes after the signature are zero. The kind selects
// the signature, so passing kKindProject makes a file that the design reader must turn down.
std::string Header(char kind = kKindDesign) {
    std::string h(kFileHeaderSize, '\0');
    const auto sig = FileSignature(kind);
    std::memcpy(h.data(), sig.data(), sig.size());
    return h;
}

// A design file of the records given, each closed by its NUL.
std::string DesignFile(const std::vector<std::string>& records, char kind = kKindDesign) {
    std::string out = Header(kind);
    // The NUL is appended as a one-character string because the literal "\0" would be taken as an
    // empty C string and add nothing.
    for (const auto& r : records) out += r + std::string(1, '\0');
    return out;
}

// The records after the header of a written file.
std::vector<std::string> Records(const std::string& file) {
    std::vector<std::string> out;
    std::string cur;
    // Starts behind the header, so a file that is no longer than the header gives an empty list.
    // Two NULs in a row give an empty record instead of being skipped, which keeps stray
    // terminators visible in the comparisons.
    for (size_t i = kFileHeaderSize; i < file.size(); ++i) {
        if (file[i] == '\0') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(file[i]);
        }
    }
    // Text after the last NUL is reported here but not returned. The check does not stop the test,
    // so the complete records can still be compared.
    EXPECT_TRUE(cur.empty()) << "last record without its NUL";
    return out;
}

// Appends the page to the design and returns it so that a test can set fields that have no
// parameter, as is done with notSaved. A non-zero `linked` is there to show that the link does not
// survive a save.
Page* AddPage(s_MireloArtProjectDesign& d, int w, int h, int master, int isNew, int hasFile, const std::string& path,
              int linked = 0) {
    auto* p = new Page;
    p->width = w;
    p->height = h;
    p->master = master;
    p->isNew = isNew;
    p->hasFile = hasFile;
    p->path = path;
    p->linkedMaster = linked;
    d.pages->Append(p);
    return p;
}

// Each test gets its own folder, recorder and empty target design, because gtest builds a new
// fixture object for every test.
class DesignFileTest : public ::testing::Test {
protected:
    testsupport::TempProgramFolder home;
    RecordingMessageBox box;
    // Declared after `box` because it holds that address: members are destroyed in reverse order,
    // so the guard goes before the recorder it points to.
    ScopedMessageBox guard{&box};

    // Loads the bytes as a design file into `read`.
    int Load(const std::string& bytes) {
        // Every call overwrites the same in.dmrl, and tests that check a message caption rely on
        // this name. The facade is made anew for each call, so it picks up a `read` that was
        // replaced in between.
        WriteAll(home / "in.dmrl", bytes);
        CMireloArtLoadSaveDesign facade(read.get());
        return facade.Load((home / "in.dmrl").string());
    }
    std::unique_ptr<s_MireloArtProjectDesign> read = std::make_unique<s_MireloArtProjectDesign>();
};

}  // namespace

TEST(DesignTable, TwentyEntriesInMatchingOrder) {
    CLoadSaveDesign t;
    t.Init();
    // The positions below depend on the order of the table, so an entry added or moved must be
    // followed up here.
    ASSERT_EQ(t.Count(), 20u);
    EXPECT_STREQ(t.At(0).text, "[DESIGN DIM]");
    EXPECT_EQ(t.At(0).length, 12);
    EXPECT_STREQ(t.At(13).text, "[PAGE ISFILENEW]");  // the second copy of 105
    EXPECT_EQ(t.At(13).id, kTagPageIsNew);
    EXPECT_EQ(t.At(19).id, kTagDesignEnd);
    size_t len = 0;
    // The two tags share their first six characters and differ at the seventh, a blank against the
    // closing bracket.
    EXPECT_EQ(t.Match("[PAGES END]", 11, &len), kTagPagesEnd);  // "[PAGES]" does not take it
    EXPECT_EQ(t.Match("[PAGES]", 7, &len), kTagPages);
    EXPECT_EQ(t.Match("[LAYER]", 7, &len), -1);  // no project tag is left over
}

TEST_F(DesignFileTest, EmptyDesignWritesTheFixedRecordsAndReadsBackEmpty) {
    s_MireloArtProjectDesign d;
    d.pageWidth = 2480;
    d.pageHeight = 3508;
    d.dpi = 300;
    d.bleed = 36;
    d.pageCount = 1;
    d.unit = 2;
    d.directory = "/somewhere/";  // never written
    d.fileName = "name.dmrl";
    CMireloArtLoadSaveDesign facade(&d);
    ASSERT_EQ(facade.Save((home / "e.dmrl").string()), 1);
    const std::string bytes = ReadAll(home / "e.dmrl");
    ASSERT_GE(bytes.size(), kFileHeaderSize);
    EXPECT_EQ(bytes.substr(0, kFileHeaderSize), Header());
    // Five value records and three bare marks make the eight records found in every saved design;
    // later tests add nine for each page. Numbers are followed by a blank, marks are not. The
    // directory and file name set above have no record here.
    const std::vector<std::string> expected = {"[DESIGN DIM] 2480 3508 ", "[DESIGN ABBONDANCE] 36 ",
                                               "[DESIGN DPI] 300 ",        "[DESIGN PAGES] 1 ",
                                               "[DESIGN MISUREUNIT] 2 ",   "[PAGES]",
                                               "[PAGES END]",              "[END]"};
    EXPECT_EQ(Records(bytes), expected);

    EXPECT_EQ(Load(bytes), 1);
    EXPECT_EQ(read->pageWidth, 2480);
    EXPECT_EQ(read->pageHeight, 3508);
    EXPECT_EQ(read->dpi, 300);
    EXPECT_EQ(read->bleed, 36);
    EXPECT_EQ(read->pageCount, 1);
    EXPECT_EQ(read->unit, 2);
    EXPECT_TRUE(read->pages->IsEmpty());
    EXPECT_TRUE(read->directory.empty());
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(DesignFileTest, PagesRoundTripInOrderWithEveryField) {
    s_MireloArtProjectDesign d;
    AddPage(d, 10, 20, 1, 1, 0, "/tmp/design/1.amrl", 5);
    AddPage(d, 0, 0, 0, 0, 1, "\\pages\\page_2.amrl", 9);
    AddPage(d, 7, 8, 0, 0, 1, "/a folder/with blanks.amrl");
    Page* skipped = AddPage(d, 1, 1, 0, 0, 0, "/never");
    // Marks the fourth page as one the writer must pass over; it is missing from both the record
    // count and the pages read back.
    skipped->notSaved = 1;
    CMireloArtLoadSaveDesign facade(&d);
    ASSERT_EQ(facade.Save((home / "p.dmrl").string()), 1);
    const std::string bytes = ReadAll(home / "p.dmrl");
    const auto recs = Records(bytes);
    // Eight fixed records and nine for each of the three saved pages give 35; the fourth page
    // would have made it 44.
    ASSERT_EQ(recs.size(), 8u + 3 * 9);
    // Five design values and the [PAGES] mark take indices 0 to 5 and the first page takes 6 to
    // 14, so the second page fills 15 to 23; the end iterator at 24 is exclusive.
    const std::vector<std::string> second(recs.begin() + 15, recs.begin() + 24);
    // The page was given a linked master of 9, yet the record carries 0. The path has no blank
    // after it, unlike the numbers: its text runs up to the NUL, so blanks belong to the path.
    const std::vector<std::string> expected = {"[PAGE INIT]",        "[PAGE WIDTH] 0 ",      "[PAGE HEIGHT] 0 ",
                                               "[PAGE ISMASTRO] 0 ", "[PAGE ISFILENEW] 0 ",  "[PAGE ISFILELINK] 1 ",
                                               "[PAGE FILEPATH] \\pages\\page_2.amrl",       "[PAGE LINK MASTRO] 0 ",
                                               "[PAGE COMPLETE]"};
    EXPECT_EQ(second, expected);

    ASSERT_EQ(Load(bytes), 1);
    ASSERT_EQ(read->pages->Count(), 3);
    // GetAt counts from 1, hence the i + 1 in the loop.
    const Page* want[] = {d.pages->GetAt(1), d.pages->GetAt(2), d.pages->GetAt(3)};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Page* p = read->pages->GetAt(i + 1);
        EXPECT_EQ(p->width, want[i]->width);
        EXPECT_EQ(p->height, want[i]->height);
        EXPECT_EQ(p->master, want[i]->master);
        EXPECT_EQ(p->isNew, want[i]->isNew);
        EXPECT_EQ(p->hasFile, want[i]->hasFile);
        EXPECT_EQ(p->path, want[i]->path);
        // Compared with 0 and not with the source page, since the first two pages were saved with
        // links 5 and 9.
        EXPECT_EQ(p->linkedMaster, 0);
        EXPECT_EQ(p->thumbnail, nullptr);
    }
}

// Hand-made files and what the reader makes of them.
TEST_F(DesignFileTest, ReaderCases) {
    // 3006 characters in all, well past the 1023 named in the case that uses it.
    const std::string longPath = "/" + std::string(3000, 'x') + ".amrl";
    struct Case {
        const char* name;
        std::string bytes;
        int status;
        std::vector<std::string> paths;  // of the pages read, in order
        size_t messages;
    };
    // A page comes into being at [PAGE COMPLETE], and [PAGE INIT] drops what was gathered before
    // it: of /c, /d and /e only /d is completed. In the first cut case the records before the
    // second path take 67 bytes, so 84 bytes end after the 17 characters "[PAGE FILEPATH] /", in
    // the middle of a record. The second cut case ends cleanly on a NUL but has no [END], and is
    // refused just the same. These refusals give status 0 without a message.
    const std::vector<Case> cases = {
        {"linked master is dropped",
         DesignFile({"[PAGE INIT]", "[PAGE LINK MASTRO] 77 ", "[PAGE FILEPATH] /a", "[PAGE COMPLETE]", "[END]"}), 1,
         {"/a"}, 0},
        {"group without init still makes a page",
         DesignFile({"[PAGE HEIGHT] 4 ", "[PAGE FILEPATH] /b", "[PAGE COMPLETE]", "[END]"}), 1, {"/b"}, 0},
        {"group without complete makes none",
         DesignFile({"[PAGE INIT]", "[PAGE FILEPATH] /c", "[PAGE INIT]", "[PAGE FILEPATH] /d", "[PAGE COMPLETE]",
                     "[PAGE INIT]", "[PAGE FILEPATH] /e", "[END]"}),
         1, {"/d"}, 0},
        {"path after three blanks keeps its inner blanks",
         DesignFile({"[PAGE INIT]", "[PAGE FILEPATH]   /my  pages/p 1.amrl", "[PAGE COMPLETE]", "[END]"}), 1,
         {"/my  pages/p 1.amrl"}, 0},
        // Cut short, a design would lose pages for good at its next save: it is refused whole.
        {"cut before the end is refused",
         DesignFile({"[PAGES]", "[PAGE INIT]", "[PAGE FILEPATH] /f", "[PAGE COMPLETE]", "[PAGE INIT]",
                     "[PAGE FILEPATH] /g"}).substr(0, kFileHeaderSize + 84),
         0, {}, 0},
        {"cut after complete pages is refused",
         DesignFile({"[PAGES]", "[PAGE INIT]", "[PAGE FILEPATH] /f", "[PAGE COMPLETE]", "[PAGES END]"}), 0, {}, 0},
        {"no record at all is refused", Header(), 0, {}, 0},
        {"two unknown records show one message",
         DesignFile({"[WHAT] 1", "no tag", "[PAGE INIT]", "[PAGE COMPLETE]", "[END]"}), 1, {""}, 1},
        {"records after the end are not read",
         DesignFile({"[END]", "[PAGE INIT]", "[PAGE COMPLETE]"}), 1, {}, 0},
        {"a text longer than 1023 characters is kept whole",
         DesignFile({"[PAGE INIT]", "[PAGE FILEPATH] " + longPath, "[PAGE COMPLETE]", "[END]"}), 1, {longPath}, 0},
        {"a project file is no design", DesignFile({"[PAGE INIT]", "[PAGE COMPLETE]"}, kKindProject), 0, {}, 0},
        {"a header of the signature only", Header().substr(0, kHeaderSignatureSize), 0, {}, 0},
        {"a header shorter than its signature", Header().substr(0, 16), 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh design for each case, or pages from the case before would be counted in this
        // one.
        read = std::make_unique<s_MireloArtProjectDesign>();
        box.calls.clear();
        EXPECT_EQ(Load(c.bytes), c.status);
        std::vector<std::string> paths;
        for (const Page* p : *read->pages) paths.push_back(p->path);
        // Comparing the whole list checks number and order together; for a refused file it also
        // shows that no completed page was left behind.
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(box.calls.size(), c.messages);
        // One case expects a message, so its text is fixed here. The caption is the first of the
        // two unknown records; the second adds no further message.
        if (c.messages) {
            EXPECT_EQ(box.calls[0].text, "CLoadDesign::Load");
            EXPECT_EQ(box.calls[0].caption, "[WHAT] 1");
        }
    }
}

TEST_F(DesignFileTest, ReaderTakesTheDesignRecords) {
    // The records come in another order than the writer uses, and include two it does not write,
    // the directory and the file name.
    ASSERT_EQ(Load(DesignFile({"[DESIGN MISUREUNIT] 257 ", "[DESIGN DIRECTORY]  /work/x/",
                               "[DESIGN FILENAME] my design.dmrl", "[DESIGN DIM] 5 -6 ", "[DESIGN PAGES]",
                               "[END]"})),
              1);
    // 257 is 256 + 1, and 1 is what remains when the low byte alone is kept.
    EXPECT_EQ(read->unit, 1);
    EXPECT_EQ(read->directory, "/work/x/");
    EXPECT_EQ(read->fileName, "my design.dmrl");
    EXPECT_EQ(read->pageWidth, 5);
    // A negative height is taken as it stands; it does not make the load fail.
    EXPECT_EQ(read->pageHeight, -6);
    EXPECT_EQ(read->pageCount, 0);  // a missing value reads 0
}

TEST_F(DesignFileTest, OpenFailuresAreReported) {
    EXPECT_EQ(CMireloArtLoadSaveDesign(read.get()).Load((home / "missing.dmrl").string()), 0);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CLoadDesign::Load");
    EXPECT_EQ(box.calls[0].caption, (home / "missing.dmrl").string());

    const std::string target = (home / "no folder" / "d.dmrl").string();
    EXPECT_EQ(CMireloArtLoadSaveDesign(read.get()).Save(target), 0);
    // The recorder was not cleared after the failed load, so the message from Save is the second
    // one. Its caption is the target path, as it was for Load.
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(box.calls[1].text, "CLoadDesign::Save");
    EXPECT_EQ(box.calls[1].caption, target);
    // A save into a folder that does not exist fails without creating the folder.
    EXPECT_FALSE(std::filesystem::exists(home / "no folder"));
}

TEST_F(DesignFileTest, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
    WriteAll(home / "d.dmrl", "old contents");
    s_MireloArtProjectDesign d;
    AddPage(d, 0, 0, 0, 1, 0, "/x.amrl");
    ASSERT_EQ(CMireloArtLoadSaveDesign(&d).Save((home / "d.dmrl").string()), 1);
    // Eight fixed records plus nine for the one page, with nothing of the old contents among them.
    EXPECT_EQ(Records(ReadAll(home / "d.dmrl")).size(), 8u + 9);
    const auto files = testsupport::ListFiles(home.path());
    // Counts names that begin with d.dmrl, so a leftover that adds a suffix to the target name
    // would raise the count to 2.
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const auto& p) { return p.filename().string().rfind("d.dmrl", 0) == 0; }),
              1);
}

TEST_F(DesignFileTest, ASpecialFileIsNoDesign) {
    for (const auto kind : testsupport::kSpecialFiles) {
        SCOPED_TRACE(testsupport::NameOf(kind));
        ASSERT_TRUE(testsupport::PutSpecialFile(home / "special.dmrl", kind));
        // Without this, the count of one message would fail from the second kind on, as each kind
        // is refused with its own message.
        box.calls.clear();
        EXPECT_EQ(CMireloArtLoadSaveDesign(read.get()).Load((home / "special.dmrl").string()), 0);
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, "CLoadDesign::Load");
    }
}

// Designs beyond the page count or a page size a raster can hold are refused
// with the open message before any page is kept; those at the limits load.
TEST_F(DesignFileTest, PageCountAndPageSizesHaveLimits) {
    // n pages; `sizes` go into the first one, `design` ahead of them all.
    const auto pages = [](int n, const std::vector<std::string>& sizes = {}, const std::string& design = "") {
        std::vector<std::string> r;
        if (!design.empty()) r.push_back(design);
        for (int i = 0; i < n; ++i) {
            r.push_back("[PAGE INIT]");
            // The size records must stand inside the first group, after its [PAGE INIT], to belong
            // to that page; the pages after it carry no size.
            if (i == 0) r.insert(r.end(), sizes.begin(), sizes.end());
            for (const char* rec : {"[PAGE ISFILELINK] 1 ", "[PAGE FILEPATH] /p.amrl", "[PAGE COMPLETE]"}) r.push_back(rec);
        }
        r.push_back("[END]");
        return r;
    };
    struct Case {
        const char* name;
        std::vector<std::string> records;
        int status;
        int pagesRead;
    };
    // Two bounds are probed, one on a side and one on the area. 65535 x 4096 is 268431360, just
    // below the 268435456 of 16384 x 16384, and both load; 16385 x 16384 is above it and fails.
    // 30000 x 30000 has short enough sides but an area of 900000000, while 10 x 70000 is small in
    // area and fails by its height.
    const Case cases[] = {
        {"1000 pages", pages(1000), 1, 1000},
        {"1001 pages", pages(1001), 0, 0},
        {"100000 pages", pages(100000), 0, 0},
        {"a page of 65535 x 4096", pages(2, {"[PAGE WIDTH] 65535 ", "[PAGE HEIGHT] 4096 "}), 1, 2},
        {"a page 65536 wide", pages(2, {"[PAGE WIDTH] 65536 "}), 0, 0},
        {"a page of 30000 x 30000", pages(2, {"[PAGE WIDTH] 30000 ", "[PAGE HEIGHT] 30000 "}), 0, 0},
        {"a design of 16384 x 16384", pages(1, {}, "[DESIGN DIM] 16384 16384 "), 1, 1},
        {"a design of 16385 x 16384", pages(1, {}, "[DESIGN DIM] 16385 16384 "), 0, 0},
        {"a design 70000 high", pages(1, {}, "[DESIGN DIM] 10 70000 "), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        read = std::make_unique<s_MireloArtProjectDesign>();
        box.calls.clear();
        EXPECT_EQ(Load(DesignFile(c.records)), c.status);
        EXPECT_EQ(read->pages->Count(), c.pagesRead);
        // Unlike the cut files in ReaderCases, a design over a limit is reported, with the file's
        // path as the caption.
        if (c.status == 0) {
            ASSERT_EQ(box.calls.size(), 1u);
            EXPECT_EQ(box.calls[0].text, "CLoadDesign::Load");
            EXPECT_EQ(box.calls[0].caption, (home / "in.dmrl").string());
        } else {
            EXPECT_TRUE(box.calls.empty());
        }
    }
}
