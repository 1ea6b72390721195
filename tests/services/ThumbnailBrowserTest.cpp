/*
 * Tests the thumbnail list and the folder tree on real images, folders and links in a temporary
 * directory. Pictures are written through CFileFormat, listed by CThumbnailSystem::ShowFolder and
 * turned into cells by MakeThumb; CTreeViewThumb fills its nodes from given roots and lists the
 * folder of a picked node in its own thumbnail system. Filters are set before a folder is listed.
 * Colours go in as red, green, blue but are read back from the bitmaps as blue, green, red, alpha.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "services/ThumbnailSystem.h"
#include "services/TreeViewThumb.h"
#include "tests/services/Files.h"

namespace fs = std::filesystem;
using servicestest::WriteFile;

namespace {

// A w x h image of one colour written through the format registry.
void WriteImage(const fs::path& path, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    // Creates the parent folders too, so a test can write straight into a nested folder.
    fs::create_directories(path.parent_path());
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    s->Fill(r, g, b, 255);
    // Save takes the address of a surface pointer, so it gets a plain copy while s keeps ownership
    // and frees the surface.
    CSurfaceData* raw = s.get();
    CFileFormat formats;
    // A failed ASSERT leaves just this helper; the calling test is marked as failed but runs on.
    ASSERT_EQ(formats.Save(&raw, path.string()), 1) << path;
}

// Keeps the list's order, so comparing the result checks the sorting as well as the names.
std::vector<std::string> Captions(const CThumbnailSystem& t) {
    std::vector<std::string> out;
    for (const auto& item : t.Items()) out.push_back(item.caption);
    return out;
}

// BGRA of one pixel.
std::array<uint8_t, 4> Pixel(const Bitmap32& b, int x, int y) {
    // Rows are found through the stride, not 4 * width. x and y are not checked and must lie
    // inside the bitmap.
    const uint8_t* p = &b.pixels[static_cast<size_t>(y) * b.stride + 4 * static_cast<size_t>(x)];
    return {p[0], p[1], p[2], p[3]};
}

class BrowserFolder : public ::testing::Test {
protected:
    BrowserFolder() {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("mirelo-browser-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an earlier run may still be there.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~BrowserFolder() override {
        // The error_code overloads keep a failed cleanup from throwing out of the destructor.
        // Access to "locked" is restored before the removal, which could not empty it otherwise;
        // if there is no such folder the error is ignored.
        std::error_code ec;
        fs::permissions(root / "locked", fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    // The result ends in a slash, the form in which the tests hand folders to ShowFolder and the
    // tree roots. An empty rel means the root itself.
    std::string Folder(const std::string& rel = "") const {
        std::string p = (rel.empty() ? root : root / rel).string();
        return p + "/";
    }
    fs::path root;
};

// ---- filters -------------------------------------------------------------------------------

TEST(ThumbnailFilters, ListStopsAtItsLimits) {
    CThumbnailSystem t;
    // Filters are stored in lower case, which lets matching ignore the case of file names.
    t.SetFilters(std::vector<std::string>{".BMP", ".Jpg"});
    EXPECT_EQ(t.Filters(), (std::vector<std::string>{".bmp", ".jpg"}));

    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i) many.push_back("." + std::to_string(i));
    t.SetFilters(many);
    // Of the 20 filters offered the first 15 are kept.
    EXPECT_EQ(t.Filters().size(), 15u);

    // A text longer than 1000 characters ends the reading; the ones before it stay.
    t.SetFilters(std::vector<std::string>{".a", std::string(1001, 'x'), ".b"});
    EXPECT_EQ(t.Filters(), (std::vector<std::string>{".a"}));
    // Exactly 1000 characters is still accepted; the limit is passed at 1001.
    t.SetFilters(std::vector<std::string>{std::string(1000, 'y')});
    EXPECT_EQ(t.Filters().size(), 1u);

    // Nothing past the 8192nd character is read: a list without its end stops there.
    std::string list;
    for (int i = 0; i < 9; ++i) list += std::string(999, 'a' + i) + '\0';
    std::vector<char> block(list.begin(), list.end());
    // Nine texts of 999 characters and a NUL take 9000 bytes, so this cuts the block to 8192.
    // Eight texts fit in the first 8000 bytes; the ninth keeps 192 characters and no NUL, so it
    // does not count.
    block.resize(8192, 'z');  // no NUL in the rest
    t.SetFilters(block.data());
    EXPECT_EQ(t.Filters().size(), 8u);
    // The cast names the overload that takes a raw character list; a null list leaves no filters.
    t.SetFilters(static_cast<const char*>(nullptr));
    EXPECT_TRUE(t.Filters().empty());
}

TEST(ThumbnailFilters, SubstringTest) {
    CThumbnailSystem t;
    t.SetFilters(std::vector<std::string>{".bmp", ".png"});
    // A filter matches anywhere in the name, not just at its end, so "photo.bmp.txt" and "a.pngx"
    // pass. "bmp" fails because the dot belongs to the filter.
    const struct {
        const char* name;
        bool match;
    } cases[] = {{"photo.bmp", true}, {"photo.bmp.txt", true}, {"PHOTO.PNG", true},
                 {"photo.jpg", false}, {"bmp", false}, {"a.pngx", true}};
    for (const auto& c : cases) EXPECT_EQ(t.Matches(c.name), c.match) << c.name;
    t.SetFilters(std::vector<std::string>{});
    // An empty filter list lets any name through.
    EXPECT_TRUE(t.Matches("anything.txt"));
}

TEST(ThumbnailPaths, TrimPath) {
    // A trailing slash is cut off; without one the last part of the path is cut instead. A folder
    // therefore has to be given with its slash, or its own name is lost. The root slash and a bare
    // name stay as they are.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"/home/a/", "/home/a"}, {"/", "/"}, {"/home/a/file.jpg", "/home/a"},
                 {"/mnt/", "/mnt"},       {"name", "name"}};
    for (const auto& c : cases) {
        std::string p = c.in;
        CThumbnailSystem::TrimPath(p);
        EXPECT_EQ(p, c.out) << c.in;
    }
}

// ---- thumbnails ----------------------------------------------------------------------------

TEST(ThumbnailCells, SmallerThumbnailIsCentredOnTheBackground) {
    CThumbnailSystem t;
    t.SetBackground(207, 100, 50);
    // 96 rows in a 128-row cell leave 32, split into 16 above and 16 below, so the picture covers
    // rows 16 to 111. The checks below sit on both sides of each edge.
    Bitmap32 fitted(128, 96);
    for (size_t i = 0; i < fitted.pixels.size(); i += 4) {
        fitted.pixels[i] = 10, fitted.pixels[i + 1] = 20, fitted.pixels[i + 2] = 30, fitted.pixels[i + 3] = 255;
    }
    const Bitmap32 cell = t.Centre(fitted);
    ASSERT_EQ(cell.width, 128);
    ASSERT_EQ(cell.height, 128);
    // The background was set as red 207, green 100, blue 50 and appears here in BGRA order.
    const std::array<uint8_t, 4> bg{50, 100, 207, 255}, img{10, 20, 30, 255};
    EXPECT_EQ(Pixel(cell, 64, 15), bg);
    EXPECT_EQ(Pixel(cell, 64, 16), img);
    EXPECT_EQ(Pixel(cell, 64, 111), img);
    EXPECT_EQ(Pixel(cell, 64, 112), bg);
    // An odd gap truncates: 127 wide in 128 starts at x = 0.
    Bitmap32 narrow(127, 128);
    // The gap is one column and 1 / 2 is 0, so the single background column ends up on the right,
    // at x = 127.
    const Bitmap32 c2 = t.Centre(narrow);
    EXPECT_EQ(Pixel(c2, 127, 5), bg);
    // narrow was never filled with a colour, so alpha is the one channel checked.
    EXPECT_EQ(Pixel(c2, 0, 5)[3], 0 * 0 + 255);
}

TEST_F(BrowserFolder, FolderListsMatchingImagesWithFittedThumbnails) {
    WriteImage(root / "wide.bmp", 256, 192, 255, 0, 0);  // fits to 128 x 96
    WriteImage(root / "small.png", 40, 30, 0, 255, 0);   // never enlarged
    WriteImage(root / "tall.jpg", 100, 400, 0, 0, 255);
    WriteFile(root / "notes.txt", "x");
    // The name passes the substring filter although the content cannot be decoded, which gives the
    // failed state checked below.
    WriteFile(root / "photo.bmp.txt", "not an image");
    WriteFile(root / ".hidden.png", "x");
    WriteImage(root / "sub.png" / "inner.png", 8, 8, 1, 1, 1);  // a folder named like a file
    CThumbnailSystem t;
    t.SetFilters(std::vector<std::string>{".bmp", ".jpg", ".png"});
    t.SetBackground(207, 207, 207);
    ASSERT_TRUE(t.ShowFolder(Folder()));
    EXPECT_EQ(t.Folder(), Folder());
    // The order is part of the check: the indexes 0 to 3 used below rely on it.
    EXPECT_EQ(Captions(t), (std::vector<std::string>{"photo.bmp.txt", "small.png", "tall.jpg", "wide.bmp"}));
    for (size_t i = 0; i < t.Items().size(); ++i) t.MakeThumb(i);
    using S = CThumbnailSystem::ThumbState;
    // An undecodable file keeps its place in Items with the state failed, so the indexes of the
    // others do not shift.
    EXPECT_EQ(t.Items()[0].state, S::failed);  // matched, but no thumbnail: no item
    for (size_t i = 1; i < 4; ++i) {
        ASSERT_EQ(t.Items()[i].state, S::made) << i;
        // The image is the whole cell, background included, so even the 40 x 30 picture gives 128
        // x 128.
        EXPECT_EQ(t.Items()[i].image.width, 128);
        EXPECT_EQ(t.Items()[i].image.height, 128);
    }
    const std::array<uint8_t, 4> bg{207, 207, 207, 255};
    const Bitmap32& wide = t.Items()[3].image;
    EXPECT_EQ(Pixel(wide, 64, 15), bg);
    EXPECT_EQ(Pixel(wide, 64, 16), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    const Bitmap32& small = t.Items()[1].image;  // 40 x 30 at (44, 49)
    EXPECT_EQ(Pixel(small, 43, 60), bg);
    EXPECT_EQ(Pixel(small, 44, 60), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    // The last pixel of the small picture is at 44 + 40 - 1 = 83 and 49 + 30 - 1 = 78; one column
    // further is background.
    EXPECT_EQ(Pixel(small, 83, 78), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(small, 84, 78), bg);
    const Bitmap32& tall = t.Items()[2].image;  // 32 x 128 at x = 48
    EXPECT_EQ(Pixel(tall, 47, 64), bg);
    // JPEG is lossy and this is an edge column, so the blue value only has to be high, not exactly
    // 255.
    EXPECT_GT(Pixel(tall, 48, 64)[0], 200);

    // A new size empties the thumbnails; they are made again at that size.
    t.SetThumbSize(64, 64);
    EXPECT_EQ(t.Items()[3].state, S::pending);
    EXPECT_EQ(t.MakeThumb(3), S::made);
    EXPECT_EQ(t.Items()[3].image.width, 64);
    // An index past the end of the list gives failed instead of reading outside it.
    EXPECT_EQ(t.MakeThumb(99), S::failed);
}

TEST_F(BrowserFolder, FolderThatCannotBeListedLeavesTheView) {
    WriteImage(root / "a.png", 4, 4, 9, 9, 9);
    CThumbnailSystem t;
    ASSERT_TRUE(t.ShowFolder(Folder()));
    // The failed call must leave both the items and the folder name of the last successful one.
    EXPECT_FALSE(t.ShowFolder(Folder("missing")));
    EXPECT_EQ(Captions(t), (std::vector<std::string>{"a.png"}));
    EXPECT_EQ(t.Folder(), Folder());
    Bitmap32 out;
    // ExtractThumb takes a name within the shown folder: one that leads out of it and one that
    // does not exist both give false.
    EXPECT_FALSE(t.ExtractThumb("../a.png", out));
    EXPECT_FALSE(t.ExtractThumb("missing.png", out));
}

TEST_F(BrowserFolder, LargeJpegDecodesReducedButFitsTheCell) {
    WriteImage(root / "big.jpg", 2400, 1600, 200, 100, 50);
    CThumbnailSystem t;
    ASSERT_TRUE(t.ShowFolder(Folder()));
    Bitmap32 fitted;
    ASSERT_TRUE(t.ExtractThumb("big.jpg", fitted));
    EXPECT_EQ(fitted.width, 128);
    // 1600 * 128 / 2400 is 85.33, cut to 85. ExtractThumb returns the fitted picture itself,
    // without the background that fills a cell.
    EXPECT_EQ(fitted.height, 85);
    const auto p = Pixel(fitted, 64, 40);
    // Index 2 is red and index 0 is blue; the tolerance allows for JPEG loss.
    EXPECT_NEAR(p[2], 200, 6);
    EXPECT_NEAR(p[0], 50, 6);
}

// ---- the tree ------------------------------------------------------------------------------

std::vector<std::string> ChildCaptions(const CTreeViewThumb& tree, int node) {
    std::vector<std::string> out;
    // Children are indexes into Nodes(), not nodes, so each one needs a second lookup to get its
    // caption.
    for (int c : tree.Nodes()[static_cast<size_t>(node)].children) out.push_back(tree.Nodes()[static_cast<size_t>(c)].caption);
    return out;
}

TEST_F(BrowserFolder, TreeShowsFoldersAndFollowsLinksOnce) {
    fs::create_directories(root / "home/Beta/deep");
    fs::create_directories(root / "home/alpha");
    fs::create_directories(root / "home/.cache/x");
    fs::create_directories(root / "home/onlyhidden/.git");
    fs::create_directories(root / "target/inside");
    WriteFile(root / "home/file.png", "x");
    fs::create_directory_symlink(root / "target", root / "home/link");
    // A link to a file and a link to nothing are not folders, so neither may appear in the tree.
    fs::create_symlink(root / "home/file.png", root / "home/filelink");
    fs::create_directory_symlink(root / "nowhere", root / "home/broken");
    fs::create_directory_symlink(root / "home", root / "home/Beta/up");  // back to an ancestor
    CTreeViewThumb tree;
    CTreeViewThumb::Roots roots;
    roots.places = {{"Home", Folder("home")}};
    roots.drives = {{"/", "/"}};
    tree.Fill(roots);
    ASSERT_EQ(tree.RootNodes().size(), 2u);
    // Nodes are held by index here, and the same indexes go on being used after ExpandNode has
    // added nodes.
    const int home = tree.RootNodes()[0];
    EXPECT_EQ(tree.DrivesNode(), tree.RootNodes()[1]);
    EXPECT_EQ(tree.Nodes()[static_cast<size_t>(home)].data->expanded, 1);  // roots expand at once
    // Sorting ignores case, so alpha comes before Beta. Hidden folders are left out, and the link
    // appears under the name of its target.
    EXPECT_EQ(ChildCaptions(tree, home), (std::vector<std::string>{"alpha", "Beta", "onlyhidden", "target"}));
    const auto child = [&](int node, size_t i) { return tree.Nodes()[static_cast<size_t>(node)].children[i]; };
    const int onlyHidden = child(home, 2), target = child(home, 3), beta = child(home, 1);
    // Its one subfolder is hidden, so the node must not offer to expand.
    EXPECT_FALSE(tree.Nodes()[static_cast<size_t>(onlyHidden)].hasChildren);
    EXPECT_TRUE(tree.Nodes()[static_cast<size_t>(target)].hasChildren);
    EXPECT_EQ(tree.Nodes()[static_cast<size_t>(target)].data->path, (root / "target").string() + "/");
    // The loop back to home is not entered.
    tree.ExpandNode(beta);
    // "up" leads back to home, which contains Beta; entering it would let the tree grow without
    // end.
    EXPECT_EQ(ChildCaptions(tree, beta), (std::vector<std::string>{"deep"}));
    EXPECT_EQ(tree.ExpandNode(beta), 0);  // once
    // The computer node is never expanded and lists nothing.
    EXPECT_EQ(tree.ExpandNode(tree.DrivesNode()), 0);
    // Nothing has been picked yet, and the refused selection must not set a folder, so GetFolder
    // stays null.
    EXPECT_FALSE(tree.NodeSelected(tree.DrivesNode()));
    EXPECT_EQ(tree.GetFolder(), nullptr);
}

TEST_F(BrowserFolder, PickingANodeListsItsFolderOnce) {
    fs::create_directories(root / "home/pics");
    WriteImage(root / "home/pics/one.png", 4, 4, 1, 2, 3);
    fs::create_directory_symlink(root / "home/pics", root / "home/linked");
    CTreeViewThumb tree;
    tree.SetFilters(std::vector<std::string>{".png"});
    CTreeViewThumb::Roots roots;
    roots.places = {{"Home", Folder("home")}};
    tree.Fill(roots);
    const int home = tree.RootNodes()[0];
    // The link takes its target's name, so both children read "pics" and lead to the same path.
    // The checks below hold whichever of the two comes first.
    ASSERT_EQ(ChildCaptions(tree, home), (std::vector<std::string>{"pics", "pics"}));
    const int viaLink = tree.Nodes()[static_cast<size_t>(home)].children[0];
    ASSERT_TRUE(tree.NodeSelected(viaLink));
    // append returns the temporary string, which lives until the end of the statement, long enough
    // for c_str.
    EXPECT_STREQ(tree.GetFolder(), (root / "home/pics").string().append("/").c_str());
    EXPECT_EQ(Captions(tree.Thumbnails()), (std::vector<std::string>{"one.png"}));
    // The same node again does not list the folder again.
    WriteImage(root / "home/pics/two.png", 4, 4, 1, 2, 3);
    EXPECT_FALSE(tree.NodeSelected(viaLink));
    EXPECT_EQ(tree.Thumbnails().Items().size(), 1u);
    tree.Refresh();
    EXPECT_EQ(tree.Thumbnails().Items().size(), 2u);
    // A folder that disappeared shows no thumbnails.
    ASSERT_TRUE(tree.NodeSelected(home));
    const int pics = tree.Nodes()[static_cast<size_t>(home)].children[1];
    fs::remove_all(root / "home/pics");
    // The selection still succeeds and the old thumbnails go away, unlike a direct ShowFolder
    // call, which keeps the earlier view when it fails.
    EXPECT_TRUE(tree.NodeSelected(pics));
    EXPECT_TRUE(tree.Thumbnails().Items().empty());
}

TEST_F(BrowserFolder, NodeTableStopsAtItsLimit) {
    for (int i = 0; i < 10; ++i) fs::create_directories(root / ("home/d" + std::to_string(i)));
    // The limit of 6 counts all nodes: one for home leaves room for five of its ten folders.
    CTreeViewThumb tree(6);
    CTreeViewThumb::Roots roots;
    roots.places = {{"Home", Folder("home")}};
    roots.drives = {{"/", "/"}};
    tree.Fill(roots);
    EXPECT_EQ(tree.Nodes().size(), 6u);  // home and five of its folders; no room for the computer node
    EXPECT_EQ(tree.DrivesNode(), -1);
    EXPECT_EQ(tree.Nodes()[0].children.size(), 5u);
    // With the table full, expanding a further node adds nothing and reports 0.
    EXPECT_EQ(tree.ExpandNode(tree.Nodes()[0].children[0]), 0);
}

TEST(TreeRoots, UserDirsLines) {
    const std::string text =
        "# comment\nXDG_DESKTOP_DIR=\"$HOME/Scrivania\"\nXDG_PICTURES_DIR=\"/data/pics\"\n"
        "XDG_DOCUMENTS_DIR=\"relative\"\n";
    // $HOME is replaced by the third argument and an absolute path is taken as written. A relative
    // path or a missing key gives an empty string.
    EXPECT_EQ(CTreeViewThumb::UserDir(text, "XDG_DESKTOP_DIR", "/home/u"), "/home/u/Scrivania");
    EXPECT_EQ(CTreeViewThumb::UserDir(text, "XDG_PICTURES_DIR", "/home/u"), "/data/pics");
    EXPECT_EQ(CTreeViewThumb::UserDir(text, "XDG_DOCUMENTS_DIR", "/home/u"), "");
    EXPECT_EQ(CTreeViewThumb::UserDir(text, "XDG_MUSIC_DIR", "/home/u"), "");
    // DefaultRoots depends on the machine the test runs on, so just the file system root is
    // checked.
    const CTreeViewThumb::Roots roots = CTreeViewThumb::DefaultRoots();
    ASSERT_FALSE(roots.drives.empty());
    EXPECT_EQ(roots.drives[0].second, "/");
}

}  // namespace
