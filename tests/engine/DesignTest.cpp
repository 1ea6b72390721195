/*
 * Exercises the engine's design document, a list of pages with a common format, by sending
 * numbered commands and then reading the resulting state straight from the engine. The fixture
 * owns a temporary program folder, a recording message box, a fixed clock and one engine, and its
 * helpers wrap the commands so that a test reads as a series of edits. Most tests open a project
 * first, because design commands are refused without a document, then start a design, edit its
 * pages and compare paths, flags and selection. Opening a page ties the current project to it, so
 * that a later project save attaches its file to that page. The last tests carry designs through
 * save and load, including cut files and special files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classi/loadsave/LoadSaveDesign.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "platform/Random.h"
#include "platform/TestDoubles.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempProgramFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::fakes::FixedClock;
using platform::fakes::RecordingMessageBox;
using platform::fakes::ScopedClock;
using platform::fakes::ScopedMessageBox;
using Page = s_MireloArtProjectDesignPage;

// Drives the engine through its command entry as the windows do.
class DesignTest : public ::testing::Test {
protected:
    // Members are built from top to bottom and destroyed in reverse. The engine therefore starts
    // after the folder, message box and clock are in place and is gone before they are.
    testsupport::TempProgramFolder home;
    RecordingMessageBox box;
    ScopedMessageBox boxGuard{&box};
    FixedClock clock;
    ScopedClock clockGuard{&clock};
    std::unique_ptr<CMireloZUV> owned = std::make_unique<CMireloZUV>(nullptr);
    // A plain view of the engine in owned. Whoever replaces owned must set this again, or the
    // helpers would use a destroyed engine.
    CMireloZUV* engine = owned.get();

    // Commands answer with a pointer to an int, which is read at once. A null answer becomes -1,
    // so it cannot be mistaken for a 0 or a 1.
    int Status(void* cell) { return cell ? *static_cast<int*>(cell) : -1; }

    int NewProject(int w = 40, int h = 30) {
        int dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        return Status(engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit));
    }
    // The pages argument is part of the format and creates no pages: with the default of 1 the
    // list still starts empty. The command's answer is dropped, so tests look at Count or Design
    // afterwards.
    void NewDesign(int w = 40, int h = 30, int dpi = 300, int bleed = 3, int pages = 1, uint8_t unit = 2) {
        engine->Command(0x120001, "commandDesignNew", &w, &h, &dpi, &bleed, &pages, &unit);
    }
    int Count() { return Status(engine->Command(0x120007, "commandDesignGetNumPages")); }
    void Add() { engine->Command(0x120202, "commandDesignPages_Add"); }
    // Indexes in commands count from 0. The n new pages go before the page at this index, and -1
    // appends them.
    void Insert(int at, int n) { engine->Command(0x120203, "commandDesignPages_Insert", &at, &n); }
    void Clone(int i) { engine->Command(0x120204, "commandDesignPages_Clone", &i); }
    void Delete(int i) { engine->Command(0x120205, "commandDesignPages_Delete", &i); }
    // The target comes first and the moved page second, both as indexes before the move.
    void Move(int target, int moved) { engine->Command(0x120206, "commandDesignPages_MoveAfter", &target, &moved); }
    void Import(const std::string& p) { engine->Command(0x120207, "commandDesignPages_Import", Text(p)); }
    void Select(int i) { engine->Command(0x12000b, "commandDesignSetPageSelected", &i); }
    int IsNew(int i) { return Status(engine->Command(0x120208, "commandDesignPages_IsNew", &i)); }
    int OpenNew(int i) { return Status(engine->Command(0x120200, "commandDesignPages_New", &i)); }
    int OpenFile(int i) { return Status(engine->Command(0x120201, "commandDesignPages_Load", &i)); }
    int SaveDesign(const std::string& p) { return Status(engine->Command(0x120004, "commandDesignSave", Text(p))); }
    int LoadDesign(const std::string& p) { return Status(engine->Command(0x120003, "commandDesignLoad", Text(p))); }
    int SaveProject(const std::string& p) { return Status(engine->Command(0x5, "commandSavePrj", Text(p))); }
    // Command arguments are passed as untyped, non-const pointers. The pointer is good only while
    // the string lives; a temporary in the caller's expression lasts until the command has
    // returned.
    static void* Text(const std::string& s) { return const_cast<char*>(s.c_str()); }

    s_MireloArtProjectDesign& Design() { return engine->GetDesign(); }
    // The list itself counts from 1 while commands count from 0, so At(0) reads list entry 1.
    Page* At(int i) { return Design().pages->GetAt(i + 1); }
    // Pages named by their path, in list order.
    std::vector<std::string> Paths() {
        std::vector<std::string> v;
        for (const Page* p : *Design().pages) v.push_back(p->path);
        return v;
    }
    // Names the pages W, X, Y, ... (imported pages of those paths).
    void Pages(const std::string& names) {
        // Starting a new design empties the list, which lets a loop call this before each case.
        // The one-letter paths need no files, since an import adds its page even when the file
        // cannot be found.
        NewDesign();
        for (char c : names) Import(std::string(1, c));
        // Cleared so that a 1 seen later comes from the edit under test and not from these
        // imports.
        Design().modified = 0;
    }
};

}  // namespace

TEST_F(DesignTest, WithoutADocumentEveryDesignCommandIsRefused) {
    // No project was opened before this, so the engine has no document and the new design is
    // refused too.
    NewDesign();
    EXPECT_EQ(Count(), 0);  // the busy cell: 0
    Add();
    // Read from the list directly, because Count answers 0 for a refused command as well as for an
    // empty list.
    EXPECT_TRUE(Design().pages->IsEmpty());
    EXPECT_EQ(Design().inUse, 0);
}

TEST_F(DesignTest, EmptyDesignAddressesNoPage) {
    ASSERT_EQ(NewProject(), 1);
    NewDesign();
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(IsNew(0), 0);
    EXPECT_EQ(OpenNew(0), 0);
    EXPECT_EQ(OpenFile(0), 0);
    // With no pages, index 0 equals the count and names no anchor, so nothing is inserted. The
    // first page has to come from an add or an import.
    Insert(0, 1);
    Clone(0);
    Delete(0);
    Move(0, 0);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Design().inUse, 0);
    EXPECT_EQ(Design().modified, 0);
    EXPECT_EQ(engine->GetLayerCount(), 1);  // the open project stayed
}

// An index outside the list names no page; -1 means "at the end" for insert only.
TEST_F(DesignTest, IndexOutsideTheListAddressesNoPage) {
    ASSERT_EQ(NewProject(), 1);
    struct Case {
        const char* name;
        std::function<void()> edit;
        // A "*" stands for the path of a new page, which is generated and so not known here.
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"delete past the end", [this] { Delete(3); }, {"W", "X", "Y"}},
        {"delete -1", [this] { Delete(-1); }, {"W", "X", "Y"}},
        {"clone past the end", [this] { Clone(7); }, {"W", "X", "Y"}},
        {"clone -1", [this] { Clone(-1); }, {"W", "X", "Y"}},
        {"move past the end", [this] { Move(5, 0); }, {"W", "X", "Y"}},
        {"move from -1", [this] { Move(0, -1); }, {"W", "X", "Y"}},
        {"insert past the end", [this] { Insert(3, 1); }, {"W", "X", "Y"}},
        {"insert at -1 appends", [this] { Insert(-1, 1); }, {"W", "X", "Y", "*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pages("WXY");
        c.edit();
        auto paths = Paths();
        // Only the appending case should reach four pages. If another case did, the comparison
        // below would still fail, as its expected list has three entries.
        if (paths.size() == 4) {
            EXPECT_EQ(At(3)->isNew, 1);
            paths[3] = "*";
        }
        EXPECT_EQ(paths, c.expected);
        // A refused edit must leave the mark at 0; the accepted append must set it to 1.
        EXPECT_EQ(Design().modified, paths.size() == 4 ? 1 : 0);
    }
    Pages("WXY");
    // Imported pages are not new, so this flag gives IsNew one valid index that answers 1, in
    // contrast to the zeros for -1 and 3.
    At(0)->isNew = 1;
    EXPECT_EQ(IsNew(-1), 0);
    EXPECT_EQ(IsNew(3), 0);
    EXPECT_EQ(IsNew(0), 1);
    EXPECT_EQ(OpenNew(3), 0);
    EXPECT_EQ(OpenFile(-1), 0);
}

TEST_F(DesignTest, InsertPlacesNewPagesBeforeTheAnchorInOrder) {
    ASSERT_EQ(NewProject(), 1);
    Pages("WXY");
    // Inserting zero pages is no edit: the list and the mark both stay as they were.
    Insert(1, 0);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"W", "X", "Y"}));
    EXPECT_EQ(Design().modified, 0);
    // The list becomes W, new, new, X, Y. X moves from index 1 to 3 and Y from 2 to 4.
    Insert(1, 2);
    ASSERT_EQ(Count(), 5);
    EXPECT_EQ(At(0)->path, "W");
    EXPECT_EQ(At(3)->path, "X");
    EXPECT_EQ(At(4)->path, "Y");
    for (int i : {1, 2}) {
        EXPECT_EQ(At(i)->isNew, 1);
        EXPECT_EQ(At(i)->hasFile, 0);
        EXPECT_EQ(fs::path(At(i)->path).parent_path(), home / "design");
    }
    EXPECT_NE(At(1)->path, At(2)->path);  // one second, two names
    EXPECT_EQ(Design().inUse, 1);
    EXPECT_EQ(Design().modified, 1);
}

TEST_F(DesignTest, NewPageNamesComeFromTheClockAndSkipTakenOnes) {
    ASSERT_EQ(NewProject(), 1);
    NewDesign();
    clock.seconds = 1700000000;
    platform::Srand(1700000000);
    // A new page's number is the clock's seconds plus the first random number after seeding with
    // those seconds. The same sum is worked out here to know the name beforehand.
    const int n = 1700000000 + platform::Rand();
    const auto name = [&](int k) { return (home / "design" / (std::to_string(k) + ".amrl")).string(); };
    std::FILE* f = std::fopen(name(n + 1).c_str(), "wb");  // a file of the next name exists
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    Add();
    Add();
    Add();
    // A number is taken if a page in the list holds it or a file on disk has it. The second page
    // passes over n, held by the first page without a file, and n + 1, which is on disk, and gets
    // n + 2. The third gets n + 3.
    EXPECT_EQ(Paths(), (std::vector<std::string>{name(n), name(n + 2), name(n + 3)}));
    EXPECT_FALSE(fs::exists(name(n)));  // adding a page writes no file
}

TEST_F(DesignTest, MoveAfterEndsThePageAtTheTarget) {
    ASSERT_EQ(NewProject(), 1);
    struct Case {
        int target, moved;
        std::vector<std::string> expected;
    };
    // The moved page ends at the target's old index, so it lands behind the target when moving
    // down and ahead of it when moving up. For {2, 0} W goes behind Y to index 2; for {0, 2} Y
    // goes ahead of W to index 0.
    const std::vector<Case> cases = {
        {2, 0, {"X", "Y", "W", "Z"}},
        {0, 2, {"Y", "W", "X", "Z"}},
        {3, 0, {"X", "Y", "Z", "W"}},
        {1, 1, {"W", "X", "Y", "Z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.moved);
        Pages("WXYZ");
        Move(c.target, c.moved);
        EXPECT_EQ(Paths(), c.expected);
        EXPECT_EQ(Design().modified, c.target != c.moved ? 1 : 0);  // a move is an edit to keep
    }
}

TEST_F(DesignTest, SelectionFollowsItsPage) {
    ASSERT_EQ(NewProject(), 1);
    Pages("WXYZ");
    Select(1);  // X
    // Two pages before W push X from 1 to 3. Deleting the first of them brings X to 2, and moving
    // index 2 to 0 takes the selection along to 0.
    Insert(0, 2);
    EXPECT_EQ(engine->GetSelectedPage(), 3);
    Delete(0);
    EXPECT_EQ(engine->GetSelectedPage(), 2);
    Move(0, 2);
    EXPECT_EQ(engine->GetSelectedPage(), 0);
    EXPECT_EQ(At(0)->path, "X");
    Select(-1);  // a negative index changes nothing
    EXPECT_EQ(engine->GetSelectedPage(), 0);
    Delete(0);
    EXPECT_EQ(engine->GetSelectedPage(), -1);  // its page is gone: a save attaches nothing
    EXPECT_EQ(Design().modified, 1);
    // Four of the six pages are left, and the design stays in use although its selected page is
    // gone.
    EXPECT_EQ(Design().inUse, 1);
}

TEST_F(DesignTest, CloneCopiesTheFileBesideItAndPlacesTheCloneBefore) {
    ASSERT_EQ(NewProject(), 1);
    fs::create_directories(home / "work" / "pages");
    const std::string original = (home / "work" / "pages" / "page_2.amrl").string();
    // No page is selected yet, so this save just provides a real project file to clone.
    ASSERT_EQ(SaveProject(original), 1);
    NewDesign();
    Add();
    const std::string designPath = (home / "work" / "d.dmrl").string();
    // Saving the design sets its directory, against which the page path below is resolved.
    ASSERT_EQ(SaveDesign(designPath), 1);
    EXPECT_EQ(Design().directory, (home / "work").string() + "/");
    // A path relative to the design's directory, written with backslashes. The clone resolves it
    // to work/pages/page_2.amrl and gets a full path of its own, while the original keeps this
    // form.
    At(0)->path = "\\pages\\page_2.amrl";
    // The page came from Add and so is new and without a file; these flags turn it into one that
    // has a project on disk.
    At(0)->hasFile = 1;
    At(0)->isNew = 0;

    Clone(0);
    const std::string clone1 = (home / "work" / "pages" / "page_2 clone 1.amrl").string();
    const std::string clone2 = (home / "work" / "pages" / "page_2 clone 2.amrl").string();
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(At(0)->path, clone1);
    EXPECT_EQ(At(0)->hasFile, 1);
    EXPECT_EQ(At(0)->isNew, 0);
    EXPECT_NE(At(0)->thumbnail, nullptr);
    EXPECT_TRUE(fs::exists(clone1));
    EXPECT_EQ(fs::file_size(clone1), fs::file_size(original));
    // The first clone pushed the original to index 1. The name with "clone 1" exists by now, so
    // the next number is used, and the second clone lands between the first and the original.
    Clone(1);
    EXPECT_EQ(Paths(), (std::vector<std::string>{clone1, clone2, "\\pages\\page_2.amrl"}));
    Delete(0);
    EXPECT_TRUE(fs::exists(clone1));  // deleting a page keeps its file
    EXPECT_EQ(Count(), 2);

    // A page without a file gets one new blank page before it.
    Add();
    // Index 2 is the page just added, behind clone 2 and the original. The blank page takes index
    // 2 and pushes it to 3.
    Clone(2);
    ASSERT_EQ(Count(), 4);
    EXPECT_EQ(At(2)->isNew, 1);
    EXPECT_EQ(At(2)->hasFile, 0);
    EXPECT_NE(At(2)->path, At(3)->path);
}

TEST_F(DesignTest, OpeningANewPageAndSavingItsProjectAttachesTheFile) {
    ASSERT_EQ(NewProject(), 1);
    // A format unlike the open 40 by 30 project, so the sizes checked below can only come from the
    // design.
    NewDesign(2480, 3508, 300, 36, 1, 2);
    Add();
    // Opening a new page replaces the current project with a blank one in the design's format and
    // selects the page. The page stays new, without a file, until that project is saved.
    ASSERT_EQ(OpenNew(0), 1);
    EXPECT_EQ(engine->GetPrjWidth(), 2480);
    EXPECT_EQ(engine->GetPrjHeight(), 3508);
    EXPECT_EQ(engine->GetProject().bleed, 36);
    EXPECT_EQ(engine->GetUnit(), 2);
    ASSERT_EQ(engine->GetLayerCount(), 1);
    EXPECT_EQ(engine->GetCurrentLayer()->name, "Background");
    EXPECT_EQ(engine->GetSelectedPage(), 0);
    EXPECT_EQ(IsNew(0), 1);
    EXPECT_EQ(At(0)->hasFile, 0);

    // A save that fails attaches nothing.
    EXPECT_EQ(SaveProject((home / "no folder" / "p.amrl").string()), 0);
    EXPECT_EQ(IsNew(0), 1);

    // Cleared so that the 0 after the save shows that attaching a file to the page does not set
    // the mark.
    Design().modified = 0;
    const std::string path = (home / "p.amrl").string();
    ASSERT_EQ(SaveProject(path), 1);
    EXPECT_EQ(IsNew(0), 0);
    EXPECT_EQ(At(0)->hasFile, 1);
    EXPECT_EQ(At(0)->path, path);
    EXPECT_EQ(Design().modified, 0);

    // Another project belongs to no page.
    ASSERT_EQ(NewProject(), 1);
    EXPECT_EQ(engine->GetSelectedPage(), -1);
}

TEST_F(DesignTest, NewDesignWithPagesReadsBackWithEveryField) {
    ASSERT_EQ(NewProject(), 1);
    NewDesign(2480, 3508, 300, 36, 1, 2);
    // A design without pages does not count as in use.
    EXPECT_EQ(Design().inUse, 0);
    Add();
    Import((home / "missing.amrl").string());  // added without a thumbnail
    Add();
    // Each page gets different field values, so that fields swapped or lost between pages would
    // show after the load.
    At(1)->master = 1;
    At(2)->width = 12;
    At(2)->height = 34;
    const std::vector<std::string> paths = Paths();
    const std::string designPath = (home / "d.dmrl").string();
    // A save that fails keeps the mark; one that succeeds clears it.
    ASSERT_EQ(Design().modified, 1);
    EXPECT_NE(SaveDesign((home / "no folder" / "d.dmrl").string()), 1);
    EXPECT_EQ(Design().modified, 1);
    ASSERT_EQ(SaveDesign(designPath), 1);
    EXPECT_EQ(Design().modified, 0);

    // A selection is made first, so that the -1 after the load shows that loading drops it.
    Select(1);
    ASSERT_EQ(LoadDesign(designPath), 1);
    EXPECT_EQ(Design().inUse, 1);
    EXPECT_EQ(Design().modified, 0);
    EXPECT_EQ(engine->GetSelectedPage(), -1);
    EXPECT_EQ(Design().pageWidth, 2480);
    EXPECT_EQ(Design().pageHeight, 3508);
    EXPECT_EQ(Design().dpi, 300);
    EXPECT_EQ(Design().bleed, 36);
    // This is the pages value given to NewDesign, not the length of the list, which is 3 here.
    EXPECT_EQ(Design().pageCount, 1);
    EXPECT_EQ(Design().unit, 2);
    EXPECT_EQ(Design().directory, home.path().string() + "/");
    EXPECT_EQ(Paths(), paths);
    // The columns are width, height, master, isNew and hasFile. The middle page counts as having a
    // file although missing.amrl does not exist, because importing records the path whether or not
    // it can be read.
    const int fields[3][5] = {{0, 0, 0, 1, 0}, {0, 0, 1, 0, 1}, {12, 34, 0, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(i)->width, fields[i][0]);
        EXPECT_EQ(At(i)->height, fields[i][1]);
        EXPECT_EQ(At(i)->master, fields[i][2]);
        EXPECT_EQ(At(i)->isNew, fields[i][3]);
        EXPECT_EQ(At(i)->hasFile, fields[i][4]);
        EXPECT_EQ(At(i)->thumbnail, nullptr);
    }
    Add();  // adding afterwards keeps the loaded pages
    EXPECT_EQ(Count(), 4);

    // A missing file leaves the design cleared, with a zero format and not in use.
    EXPECT_EQ(LoadDesign((home / "none.dmrl").string()), 0);
    // Four pages were in the design before the call. A failed load does not bring them back.
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Design().inUse, 0);
    EXPECT_EQ(Design().pageWidth, 0);
    EXPECT_EQ(Design().unit, 0);
    // So does a project file, without a message.
    ASSERT_EQ(SaveProject((home / "real.amrl").string()), 1);
    // Drops whatever earlier steps recorded, so that the check below covers this load alone.
    box.calls.clear();
    EXPECT_EQ(LoadDesign((home / "real.amrl").string()), 0);
    EXPECT_TRUE(box.calls.empty());
}

// A design of three pages built, saved, closed and reloaded in a fresh engine,
// each page opened from its file.
// Pages are composited 1:1 onto the design's page: a page project of another
// size is found, with its size, so that the windows can say what will be cut.
TEST_F(DesignTest, PagesOfAnotherSizeAreFoundWithTheirSize) {
    struct Project {
        const char* name;
        int w, h;
    };
    // "taller" differs from the 48 by 32 page by a single row, so one differing dimension of one
    // pixel is enough to be reported.
    for (const Project& p : {Project{"same", 48, 32}, Project{"larger", 96, 64}, Project{"smaller", 20, 32},
                             Project{"taller", 48, 33}}) {
        ASSERT_EQ(NewProject(p.w, p.h), 1);
        ASSERT_EQ(SaveProject((home / (std::string(p.name) + ".amrl")).string()), 1);
    }
    NewDesign(48, 32, 300, 0, 1, 3);
    for (const char* name : {"same", "larger", "smaller", "taller", "missing"})
        Import((home / (std::string(name) + ".amrl")).string());
    Add();  // a new page has no project yet
    box.calls.clear();
    // One entry for each page in import order, with the new page last. There is no value for an
    // equal size, for a file that cannot be read or for a page without a project.
    const std::vector<std::optional<s_Point<int>>> expected = {
        std::nullopt, s_Point<int>{96, 64}, s_Point<int>{20, 32}, s_Point<int>{48, 33}, std::nullopt, std::nullopt};
    for (int i = 0; i < Count(); ++i) EXPECT_EQ(engine->DesignPageOtherSize(i), expected[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(engine->DesignPageOtherSize(-1), std::nullopt);
    EXPECT_EQ(engine->DesignPageOtherSize(Count()), std::nullopt);
    EXPECT_EQ(engine->DesignPagesOfOtherSize(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(box.calls.empty());  // the missing page's file is not reported again
}

TEST_F(DesignTest, ThreePageDesignSurvivesAReload) {
    ASSERT_EQ(NewProject(), 1);
    // The 150 dpi and 48 by 32 size differ from what NewProject opens, so after the reload these
    // values must have come from the page files.
    NewDesign(48, 32, 150, 0, 1, 3);
    for (int i = 0; i < 3; ++i) Add();
    ASSERT_EQ(Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(OpenNew(i), 1);
        // Page i gets i extra layers on top of the background, so the layer count later tells
        // which page's file was opened.
        for (int k = 0; k < i; ++k)
            ASSERT_EQ(Status(engine->Command(0x1001, "commandLayerInsert", nullptr)), 1);
        // OpenNew selected page i, so this save attaches the file to it. The design saved below
        // then records three pages that have files.
        ASSERT_EQ(SaveProject((home / ("page" + std::to_string(i) + ".amrl")).string()), 1);
    }
    const std::string designPath = (home / "three.dmrl").string();
    ASSERT_EQ(SaveDesign(designPath), 1);
    engine->Command(0xa, "commandClosePrj");
    EXPECT_EQ(engine->HasDocument(), 0);

    // The new engine is built before the old one is destroyed. The raw pointer dangles until the
    // next line sets it.
    owned = std::make_unique<CMireloZUV>(nullptr);
    engine = owned.get();
    // A fresh engine has no document, and without one the design commands would be refused.
    ASSERT_EQ(NewProject(), 1);
    ASSERT_EQ(LoadDesign(designPath), 1);
    ASSERT_EQ(Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(IsNew(i), 0);
        ASSERT_NE(At(i)->thumbnail, nullptr);
        // Thumbnails have a width of their own, here 512 for a project only 48 wide.
        EXPECT_EQ(At(i)->thumbnail->GetWidth(), 512);
        ASSERT_EQ(OpenFile(i), 1);
        EXPECT_EQ(engine->GetSelectedPage(), i);
        EXPECT_EQ(engine->GetPrjWidth(), 48);
        EXPECT_EQ(engine->GetProject().dpi, 150);
        EXPECT_EQ(engine->GetLayerCount(), 1 + i);
    }
    EXPECT_TRUE(box.calls.empty());

    // The same file cut short is refused whole: nothing stays open and the file keeps its bytes.
    std::string bytes;
    {
        std::ifstream in(designPath, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Ensures that both cuts below leave a non-empty file and that subtracting 3 cannot wrap
    // around.
    ASSERT_GT(bytes.size(), 40u);
    for (size_t cut : {bytes.size() - 3, bytes.size() / 2}) {
        SCOPED_TRACE(cut);
        const std::string cutPath = (home / "cut.dmrl").string();
        // The temporary stream is destroyed at the end of this statement, which writes out and
        // closes the file before it is loaded.
        std::ofstream(cutPath, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(cut));
        // The whole design is loaded first, so that the empty list afterwards comes from the
        // refusal and not from the previous round.
        ASSERT_EQ(LoadDesign(designPath), 1);
        EXPECT_EQ(LoadDesign(cutPath), 0);
        EXPECT_EQ(Count(), 0);
        EXPECT_EQ(Design().inUse, 0);
        EXPECT_EQ(Design().modified, 0);
        EXPECT_EQ(fs::file_size(cutPath), cut);
    }
}

// A page naming a FIFO or an endless device opens at once, as a page whose
// project cannot be read: it has no thumbnail.
TEST_F(DesignTest, APageNamingASpecialFileLoadsWithoutItsThumbnail) {
    ASSERT_EQ(NewProject(), 1);
    for (const auto kind : testsupport::kSpecialFiles) {
        SCOPED_TRACE(testsupport::NameOf(kind));
        const std::string page = (home / "special.amrl").string();
        ASSERT_TRUE(testsupport::PutSpecialFile(page, kind));
        // Empties the list, so that the previous round's page does not add to the count of 1
        // expected below.
        NewDesign();
        Import(page);
        const std::string designPath = (home / "special.dmrl").string();
        ASSERT_EQ(SaveDesign(designPath), 1);
        // The saved design holds only a page naming the special file. Opening a FIFO without a
        // writer for plain reading would wait forever, so a load that did this would hang here
        // instead of failing a check.
        ASSERT_EQ(LoadDesign(designPath), 1);
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(At(0)->thumbnail, nullptr);
    }
}
