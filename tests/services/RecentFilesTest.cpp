/*
 * Checks a CRecentFiles list against a real cfg/art.ini in a temporary program folder. A test puts
 * the file into a chosen state first, then constructs the list and compares what GetItem returns;
 * the saved file is read back after the list has gone out of scope. FakeMenu implements the menu
 * interface in memory, so the items that BuildMenu appends can be inspected and their handlers
 * called by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/RecentFiles.h"
#include "tests/services/Files.h"
#include "tests/support/TempProgramFolder.h"

using servicestest::ReadFile;
using servicestest::WriteFile;

namespace {

// GoogleTest builds a new fixture object for each test, so home and the list file in it do not
// carry over from one test to the next.
class RecentFilesTest : public ::testing::Test {
protected:
    testsupport::TempProgramFolder home;

    std::filesystem::path Ini() const { return home / "cfg/art.ini"; }

    // Skips null slots, so the size of the result is the number of filled slots. The strings are
    // copied and stay valid after later Add calls.
    static std::vector<std::string> List(const CRecentFiles& r) {
        std::vector<std::string> out;
        for (int i = 0; i < CRecentFiles::kCount; ++i)
            if (const char* p = r.GetItem(i)) out.push_back(p);
        return out;
    }
    static std::string Path(int i) { return "/photos/p" + std::to_string(i) + ".jpg"; }
    // n may be larger than kCount, which is how a test offers more paths than the list can hold.
    void WritePaths(int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += Path(i) + "\r\n";
        WriteFile(Ini(), text);
    }
};

class FakeMenu : public CRecentFilesMenu {
public:
    struct Item {
        std::string caption;
        int tag;
        ClickHandler onClick;
    };
    std::vector<Item> items;
    // Counts the calls, since an empty items vector alone would not show that the menu had been
    // cleared.
    int removals = 0;
    void RemoveItems() override {
        ++removals;
        items.clear();
    }
    // The tag is kept beside the handler, not bound into it, so a test that simulates a click has
    // to pass the item's own tag.
    void AppendItem(const std::string& caption, int tag, ClickHandler onClick) override {
        items.push_back({caption, tag, std::move(onClick)});
    }
};

TEST_F(RecentFilesTest, TwelvePathsKeepTheFirstTenAndWriteExactlyThem) {
    WritePaths(12);
    {
        // The inner scope destroys the list before the file is read below, so anything written on
        // destruction is part of the comparison.
        CRecentFiles recent;
        ASSERT_EQ(List(recent).size(), 10u);
        EXPECT_EQ(recent.GetItem(0), Path(0));
        EXPECT_EQ(recent.GetItem(9), Path(9));
        // With ten slots the valid indexes are 0 to 9; one past the end and a negative index both
        // have to give null.
        EXPECT_EQ(recent.GetItem(10), nullptr);
        EXPECT_EQ(recent.GetItem(-1), nullptr);
    }
    std::string expected;
    for (int i = 0; i < 10; ++i) expected += Path(i) + "\r\n";
    EXPECT_EQ(ReadFile(Ini()), expected);
    EXPECT_FALSE(std::filesystem::exists(home / "cfg/art.ini.new"));
}

TEST_F(RecentFilesTest, FileContentsRead) {
    // Three characters such as "abc" are too short to count as a path, while the four of "/a/b"
    // are kept. A CR is dropped wherever it stands and only LF ends a line, so "/one/a\r/two/b"
    // becomes one path. A line over the length limit is dropped whole and the reading goes on with
    // the next one.
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> list;
    } cases[] = {
        {"empty", "", {}},
        {"short lines only", "a\nab\r\nabc\n\n\r\n", {}},
        {"short lines take no slot", "abc\n/a/b\nx\n/c/d", {"/a/b", "/c/d"}},
        {"bare LF", "/one/a\n/two/b\n", {"/one/a", "/two/b"}},
        {"CR LF", "/one/a\r\n/two/b\r\n", {"/one/a", "/two/b"}},
        {"CR alone joins", "/one/a\r/two/b\r\n", {"/one/a/two/b"}},
        {"over-long line skipped", std::string(CRecentFiles::kMaxPath + 10, 'x') + "\n/ok/path\n", {"/ok/path"}},
    };
    for (const auto& c : cases) {
        WriteFile(Ini(), c.content);
        CRecentFiles recent;
        EXPECT_EQ(List(recent), c.list) << c.name;
    }
}

TEST_F(RecentFilesTest, AddReordersTheList) {
    // Rewrites the file with p0 to p9 before each load, so what one block does to its list cannot
    // affect the next block.
    auto full = [&] {
        WritePaths(10);
        return std::make_unique<CRecentFiles>();
    };
    {
        auto r = full();
        // An entry already in the list moves to the front: p0 to p3 slide down one slot, p5 to p9
        // stay where they were.
        r->Add(Path(4));
        EXPECT_EQ(List(*r), (std::vector<std::string>{Path(4), Path(0), Path(1), Path(2), Path(3), Path(5),
                                                      Path(6), Path(7), Path(8), Path(9)}));
    }
    {
        auto r = full();
        r->Add(Path(0));
        EXPECT_EQ(List(*r)[0], Path(0));
        EXPECT_EQ(List(*r)[1], Path(1));
    }
    {
        auto r = full();
        // A new path in a full list pushes out the last one: p9 is gone and p8 ends up in slot 9.
        r->Add("/new/file.png");
        auto list = List(*r);
        ASSERT_EQ(list.size(), 10u);
        EXPECT_EQ(list[0], "/new/file.png");
        EXPECT_EQ(list[9], Path(8));
    }
    {
        auto r = full();
        r->Add("/PHOTOS/p3.jpg");  // case differs: a new entry
        EXPECT_EQ(List(*r)[0], "/PHOTOS/p3.jpg");
        // p3 moved from slot 3 to slot 4, so it was not removed as a duplicate of the upper-case
        // path.
        EXPECT_EQ(List(*r)[4], Path(3));
    }
    {
        auto r = full();
        // The file holds one path per line and loses CRs on reading, so a path containing either
        // character could not be read back unchanged.
        for (const char* bad : {"", "/two\nlines", "/cr\rhere"}) r->Add(bad);
        r->Add(std::string(CRecentFiles::kMaxPath + 1, 'y'));
        EXPECT_EQ(List(*r)[0], Path(0));
        EXPECT_EQ(List(*r).size(), 10u);
    }
    // Without the file the next list starts empty, which tests Add on a partly filled list.
    std::filesystem::remove(Ini());
    CRecentFiles fresh;
    fresh.Add("/a/one");
    fresh.Add("/a/two");
    // Adding the older of two entries again swaps them and must not leave a third.
    fresh.Add("/a/one");
    EXPECT_EQ(List(fresh), (std::vector<std::string>{"/a/one", "/a/two"}));
}

TEST_F(RecentFilesTest, BuildMenuMakesOneItemPerPath) {
    WriteFile(Ini(), "/x/first\n/x/second\n");
    CRecentFiles recent;
    FakeMenu menu;
    // An item from before the call shows that BuildMenu clears the menu first; otherwise three
    // items would be counted below.
    menu.items.push_back({"stale", 99, {}});
    std::vector<int> clicked;
    recent.BuildMenu(&menu, [&](int tag) { clicked.push_back(tag); });
    EXPECT_EQ(menu.removals, 1);
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[0].caption, "/x/first");
    EXPECT_EQ(menu.items[0].tag, 0);
    EXPECT_EQ(menu.items[1].caption, "/x/second");
    EXPECT_EQ(menu.items[1].tag, 1);
    menu.items[1].onClick(menu.items[1].tag);
    EXPECT_EQ(clicked, std::vector<int>{1});

    std::filesystem::remove(Ini());
    CRecentFiles empty;
    // The two items of the previous build are still in the menu, so an empty list has to remove
    // them as well.
    empty.BuildMenu(&menu, [](int) {});
    EXPECT_TRUE(menu.items.empty());
    // There is nothing to compare here: the test passes if a null menu is tolerated.
    empty.BuildMenu(nullptr, [](int) {});
}

TEST_F(RecentFilesTest, MissingOrUnwritableFolderIsSilent) {
    std::filesystem::remove_all(home / "cfg");
    {
        // Loading, adding and destroying all happen without the folder, and none of them may throw
        // or create it again.
        CRecentFiles recent;
        EXPECT_EQ(recent.GetItem(0), nullptr);
        recent.Add("/a/b/c");
    }
    EXPECT_FALSE(std::filesystem::exists(home / "cfg"));
}

}  // namespace
