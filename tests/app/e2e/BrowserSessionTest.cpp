/*
 * Drives the browser panel with mouse clicks, from a folder in the tree through the list of
 * pictures to an open project. WritePicture fills a temporary folder with six pictures in four
 * formats, and ClickCentre sends the clicks. Results are read back from the global tree, the
 * panel's widgets and the engine. The steps depend on their order: the tree is filled and mirrored
 * before it is clicked, and the thumbnails must be done before the list is compared.
 */
#include <QtTest/QtTest>

#include <chrono>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QListWidget>
#include <QTreeWidget>

#include "app/panels/PanelBrowser.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "services/TreeViewThumb.h"
#include "tests/app/e2e/Session.h"
#include "tests/filters/art/ArtFixture.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

using BrowserSession = Session;

// The photograph in a size, its colours turned by `turn` channels.
void WritePicture(const fs::path& path, int w, int h, int turn) {
    auto photo = arttest::MakePhoto(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = photo->PixelPtr(x, y);
            // One turn moves the first three bytes round by one place: (a, b, c) becomes (b, a, c)
            // and then (b, c, a). Three turns would give the first colours back, so only 0, 1 and
            // 2 differ.
            for (int t = 0; t < turn; ++t) std::swap(p[0], p[1]), std::swap(p[1], p[2]);
        }
    CFileFormat formats;
    // Save takes the address of a pointer, so it gets this copy and `photo` stays the owner.
    CSurfaceData* slot = photo.get();
    ASSERT_EQ(formats.Save(&slot, path.string()), 1) << path;
}

void ClickCentre(QAbstractItemView* view, const QRect& r) {
    // Item rectangles are given in the viewport's coordinates, so the click has to go there and
    // not to the view itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Start the program on the browser, pick a folder of photographs in the tree:
// it lists them with their thumbnails; a click on one opens it as a new
// project in the drawing view.
TEST_F(BrowserSession, ListsAFolderAndOpensAPicture) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    const fs::path photos = folder / "photos";
    fs::create_directories(photos / "holidays");
    const struct {
        const char* name;
        int w, h, turn;
    } pictures[] = {{"beach.jpg", 1600, 1200, 0}, {"cliff.png", 900, 1200, 1},  {"dunes.bmp", 1200, 800, 2},
                    {"forest.jpg", 1000, 1000, 1}, {"harbour.tif", 1400, 900, 2}, {"lake.jpg", 1920, 1080, 0}};
    for (const auto& p : pictures) WritePicture(photos / p.name, p.w, p.h, p.turn);
    std::ofstream(photos / "notes.txt") << "not a picture";
    // Has a picture's extension but no picture inside. It is missing from the expected list just
    // like notes.txt, so a name alone does not keep a file listed.
    std::ofstream(photos / "damaged.jpg") << "not a jpeg";

    TfrmMain& m = Main();
    ASSERT_EQ(m.viewMode, 0);
    ASSERT_TRUE(m.panelBrowser->isVisible());
    CTreeViewThumb::Roots roots;
    // The test's own folder is the only place, which makes it the first root node whatever folders
    // the machine has.
    roots.places = {{"Photos", photos.string() + "/"}};
    roots.drives = {{"/", "/"}};
    g_TreeViewThumb->Fill(roots);
    m.panelBrowser->MirrorTree(*g_TreeViewThumb);
    Settle();

    QTreeWidget* tree = m.panelBrowser->treeviewDrive;
    QTreeWidgetItem* root = m.panelBrowser->ItemOf(g_TreeViewThumb->RootNodes()[0]);
    ASSERT_NE(root, nullptr);
    ClickCentre(tree, tree->visualItemRect(root));
    // The thumbnails come on the window's timer, the visible ones first.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (m.panelBrowser->PendingThumbnails() > 0 && std::chrono::steady_clock::now() < until) Settle();
    // Stops here if the time ran out, since the list and the icons below are only final once no
    // thumbnail is pending.
    ASSERT_EQ(m.panelBrowser->PendingThumbnails(), 0);
    EXPECT_STREQ(g_TreeViewThumb->GetFolder(), (photos.string() + "/").c_str());
    QListWidget* list = m.panelBrowser->listviewIcon;
    std::vector<std::string> listed;
    for (int i = 0; i < list->count(); ++i) listed.push_back(list->item(i)->text().toStdString());
    EXPECT_EQ(listed, (std::vector<std::string>{"beach.jpg", "cliff.png", "dunes.bmp", "forest.jpg", "harbour.tif",
                                                 "lake.jpg"}));
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0).toStdString(), "holidays");
    // A landscape thumbnail: background above, picture in the middle.
    const QImage beach = list->item(0)->icon().pixmap(128, 128).toImage();
    // Fitted into 128 x 128, a 1600 x 1200 picture is 96 high and leaves 16 rows free above and
    // below. Row 2 is therefore background and row 64 lies in the picture.
    EXPECT_EQ(beach.pixelColor(64, 2), QColor(207, 207, 207));
    EXPECT_NE(beach.pixelColor(64, 64), QColor(207, 207, 207));
    Settle();
    SaveScreenshot(m.grab().toImage(), "browser.png");

    // Item 3 is forest.jpg, the only one of 1000 x 1000, so the project's size below proves which
    // picture was opened.
    ClickCentre(list, list->visualItemRect(list->item(3)));
    Settle();
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    EXPECT_EQ(g_Engine->GetPrjWorkWidth(), 1000);
    EXPECT_EQ(g_Engine->GetPrjWorkHeight(), 1000);
    EXPECT_EQ(m.viewMode, 1);
    EXPECT_FALSE(m.panelBrowser->isVisible());
    EXPECT_TRUE(m.documentPath.empty());
    EXPECT_EQ(m.windowTitle().toStdString().find("forest"), std::string::npos);
}

}  // namespace
}  // namespace e2e
