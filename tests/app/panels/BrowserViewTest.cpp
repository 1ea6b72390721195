/*
 * Drives a live main window to check its picture browser and view layout, and tests the pure
 * layout arithmetic without a window. The Browser fixture writes three pictures, fills the shared
 * g_TreeViewThumb with their folder, mirrors that tree into the panel and switches to view 0.
 * Tests then select a tree or list item, call the window's click handler themselves and compare
 * the list, the icon pixels and the commands recorded in m->sent. Names are listed before
 * thumbnails exist, so pixel checks must first call MakeAllThumbnails or wait until
 * PendingThumbnails reaches 0.
 */
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>
#include <QListWidget>
#include <QSlider>
#include <QTreeWidget>

#include "app/common/ClickLabel.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "app/panels/FrameRightDesign.h"
#include "app/panels/FrameTop.h"
#include "app/panels/PanelBrowser.h"
#include "app/panels/ViewLayout.h"
#include "controls/Mytrackbarmac.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "services/TreeViewThumb.h"
#include "tests/app/support/AppTestSupport.h"
#include "ui/QtHooks.h"

namespace fs = std::filesystem;

namespace apptest {
namespace {

// Writes a picture of one opaque colour. The path is the only hint of the format that Save gets,
// so callers choose it by the extension. A failed ASSERT leaves just this helper: the caller
// carries on with the file missing.
void WriteImage(const fs::path& path, int w, int h, const QColor& colour = QColor(200, 40, 40)) {
    fs::create_directories(path.parent_path());
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    s->Fill(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
            static_cast<uint8_t>(colour.blue()), 255);
    // Save wants the address of a surface pointer, which the unique_ptr cannot supply. The plain
    // copy serves for that, while s keeps the ownership.
    CSurfaceData* raw = s.get();
    CFileFormat formats;
    ASSERT_EQ(formats.Save(&raw, path.string()), 1);
}

// The window with its browser rooted in a folder of three images.
class Browser : public AppTest {
protected:
    // The steps build on each other: the files are on disk before the tree is filled, and the tree
    // is filled before the panel mirrors it. The window is shown last, and its pending events are
    // run so that visibility and layout have settled when a test starts.
    Browser() : m(MakeMain()) {
        pics = folder / "pictures";
        // b.png is written before a.bmp, so a listing in order of creation would fail the sorted
        // comparisons.
        WriteImage(pics / "b.png", 64, 48);
        WriteImage(pics / "a.bmp", 256, 192);
        WriteImage(pics / "c.jpg", 40, 40);
        fs::create_directories(pics / "sub");
        CTreeViewThumb::Roots roots;
        // The root ends in a slash, and GetFolder is later compared with the same spelling.
        roots.places = {{"Pictures", pics.string() + "/"}};
        g_TreeViewThumb->Fill(roots);
        panel().MirrorTree(*g_TreeViewThumb);
        m->toolbutClick(0);
        m->show();
        QApplication::processEvents();
    }
    TpanelBrowser& panel() { return *m->panelBrowser; }
    // Selects the pictures folder and calls the click handler directly, then makes the thumbnails
    // on the spot. Nothing is pending on return, so icons can be read at once. Tests of background
    // decoding leave this helper out and do the first two steps themselves.
    void PickPictures() {
        panel().treeviewDrive->setCurrentItem(panel().ItemOf(g_TreeViewThumb->RootNodes()[0]));
        m->treeviewDriveClick();
        panel().MakeAllThumbnails();
    }
    std::vector<std::string> Listed() {
        std::vector<std::string> out;
        for (int i = 0; i < panel().listviewIcon->count(); ++i)
            out.push_back(panel().listviewIcon->item(i)->text().toStdString());
        return out;
    }
    // Makes the one item with exactly this caption current and runs the window's click handler. If
    // the caption is absent or doubled, the ASSERT returns before the click, and the test goes on
    // without one.
    void ClickItem(const std::string& caption) {
        const auto found = panel().listviewIcon->findItems(QString::fromStdString(caption), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        panel().listviewIcon->setCurrentItem(found[0]);
        m->listviewIconClick();
    }
    std::unique_ptr<TestMain> m;
    fs::path pics;
};

TEST_F(Browser, PickedFolderListsItsImagesSortedWithCentredThumbnails) {
    PickPictures();
    EXPECT_STREQ(g_TreeViewThumb->GetFolder(), (pics.string() + "/").c_str());
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.bmp", "b.png", "c.jpg"}));
    EXPECT_EQ(panel().PendingThumbnails(), 0);
    const QImage a = panel().listviewIcon->item(0)->icon().pixmap(128, 128).toImage();
    ASSERT_EQ(a.size(), QSize(128, 128));
    // The 256 x 192 picture is halved to 128 x 96, which leaves (128 - 96) / 2 = 16 rows above it.
    // Row 15 is therefore the last row of background.
    EXPECT_EQ(a.pixelColor(64, 15), QColor(207, 207, 207));  // 128 x 96 lies at y = 16
    EXPECT_EQ(a.pixelColor(64, 16), QColor(200, 40, 40));
    // The folder's sub-folder is in the tree.
    QTreeWidgetItem* root = panel().ItemOf(g_TreeViewThumb->RootNodes()[0]);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0).toStdString(), "sub");
}

TEST_F(Browser, UndecodableImageGetsNoItemAndTheGuardHoldsTheTree) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the folder is read.
    std::ofstream(pics / "broken.png") << "not a png";
    panel().treeviewDriveTag = 1;  // a handler already runs
    panel().treeviewDrive->setCurrentItem(panel().ItemOf(g_TreeViewThumb->RootNodes()[0]));
    m->treeviewDriveClick();
    // The fixture only fills the tree and picks no folder. A null here means that the guarded
    // click has not set one either.
    EXPECT_EQ(g_TreeViewThumb->GetFolder(), nullptr);
    panel().treeviewDriveTag = 0;
    PickPictures();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.bmp", "b.png", "c.jpg"}));
}

TEST_F(Browser, ClickOpensOrInsertsWithoutTouchingTheCaption) {
    // hasDocument decides the command: 0x1001 with a document, 0x2 without. Plain 1 is a silent
    // answer, while 0x10002 and 0x10003 must each raise one message. Without a document, both 1
    // and 0x10003 lead to view 1, and no answer leaves the window in view 0.
    const struct Case {
        int hasDocument;
        int answer;  // -1: no answer
        int code;
        const char* caption;  // of the status message, or null
        int viewMode;
    } cases[] = {
        {1, 1, 0x1001, nullptr, 0},
        {1, 0x10002, 0x1001, "listviewIconClick", 0},
        {0, 1, 0x2, nullptr, 1},
        {0, 0x10003, 0x2, "listviewIconClick - commandNuovoPrjFromFile", 1},
        {0, -1, 0x2, nullptr, 0},
    };
    PickPictures();
    const QString title = m->windowTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // An earlier row may have ended in view 1, so each row goes back to the browser first.
        m->toolbutClick(0);
        m->hasDocument = c.hasDocument;
        m->answers = {{c.code, c.answer}, {0x1, -1}};
        // Cleared after the switch of view, so that commands sent by the switch cannot pass for
        // those of the click.
        m->sent.clear();
        dialogs.messages.clear();
        // Any tool other than 0 would do: it makes the reset to tool 0 after the click visible.
        m->SetTool(110);
        ClickItem("b.png");
        const SentCommand* s = m->Find(c.code);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->text, (pics / "b.png").string());
        // A click sends one of the two commands and never both.
        EXPECT_FALSE(m->WasSent(c.code == 0x2 ? 0x1001 : 0x2));
        if (c.viewMode == 0) EXPECT_EQ(m->GetTool(), 0);  // the drawing view picks its own
        if (c.caption) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].caption, c.caption);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
        EXPECT_EQ(m->viewMode, c.viewMode);
        EXPECT_EQ(m->WasSent(12), c.answer != -1);  // repainted after the zoom fit
        EXPECT_EQ(m->windowTitle(), title);
        EXPECT_TRUE(m->documentPath.empty());
    }
    // Nothing selected: nothing sent.
    m->toolbutClick(0);
    m->sent.clear();
    // In Qt, clearing the selection leaves the current item alone, so a handler that went by the
    // current item could still send something here.
    panel().listviewIcon->clearSelection();
    m->listviewIconClick();
    EXPECT_TRUE(m->sent.empty());
}

TEST_F(Browser, SizeSliderSetsTheEdgeAndReleasingInPlaceChangesNothing) {
    PickPictures();
    const struct {
        int position;
        int edge;
    } cases[] = {{0, 64}, {1, 128}, {2, 256}, {3, 512}, {4, 1024}};
    // The edge doubles with each step from 64, so position 3 gives 64 * 8 = 512.
    for (const auto& c : cases) EXPECT_EQ(viewlayout::ThumbEdge(c.position), c.edge);

    QSlider* slider = panel().tbDimPreview;
    EXPECT_EQ(slider->value(), 1);
    QListWidgetItem* first = panel().listviewIcon->item(0);
    // The press notes where the slider stands and the release compares with it. Going to 3 and
    // back to 1 in between must count as no change.
    m->tbDimPreviewMouseDown();
    slider->setValue(3);
    slider->setValue(1);  // back where it was pressed
    m->tbDimPreviewMouseUp();
    // The same item pointer shows that the list was not refilled.
    EXPECT_EQ(panel().listviewIcon->item(0), first);
    EXPECT_EQ(g_TreeViewThumb->Thumbnails().ThumbWidth(), 128);

    m->tbDimPreviewMouseDown();
    slider->setValue(0);
    m->tbDimPreviewMouseUp();
    EXPECT_EQ(g_TreeViewThumb->Thumbnails().ThumbWidth(), 64);
    EXPECT_EQ(panel().listviewIcon->iconSize(), QSize(64, 64));
    // A new edge refills the list, and its thumbnails have to be made again before an image can be
    // read.
    panel().MakeAllThumbnails();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.bmp", "b.png", "c.jpg"}));
    EXPECT_EQ(g_TreeViewThumb->Thumbnails().Items()[0].image.width, 64);
}

// A large picture's thumbnail is decoded off the window thread: a heartbeat timer
// keeps beating every few milliseconds while it is made, the readers' progress and
// cursor hooks (the Qt ones, bound to the window's bar) stay untouched, and the cell
// that arrives is the one the browser makes on its own thread.
TEST_F(Browser, LargeThumbnailArrivesWhileTheWindowKeepsRunning) {
    platformqt::QtPlatform hooks;
    hooks.BindProgressBar(m->ProgressBar());
    WriteImage(pics / "large.png", 7000, 5000);
    QElapsedTimer clock;
    qint64 last = 0, worstGap = 0;
    // Records the longest time between two calls. Beats at 5, 10 and then 90 ms leave worstGap at
    // 80. The timer calls it on the window's thread, so a blocked event loop shows up as a large
    // gap.
    const auto sinceLast = [&] {
        const qint64 now = clock.elapsed();
        worstGap = std::max(worstGap, now - last);
        last = now;
    };
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, sinceLast);
    clock.start();
    beat.start();
    QTest::qWait(20);
    panel().treeviewDrive->setCurrentItem(panel().ItemOf(g_TreeViewThumb->RootNodes()[0]));
    m->treeviewDriveClick();
    // All four names stand in the list right after the click, before the background thumbnails are
    // awaited.
    ASSERT_EQ(Listed(), (std::vector<std::string>{"a.bmp", "b.png", "c.jpg", "large.png"}));
    // No beat can arrive while the click handler runs, so this call by hand counts the handler's
    // own time as a gap.
    sinceLast();
    while (panel().PendingThumbnails() > 0 && clock.elapsed() < 60000) QTest::qWait(5);
    sinceLast();
    beat.stop();
    // Unbound before the checks, since a failing ASSERT would leave the test at once.
    hooks.BindProgressBar(nullptr);
    // Tells a finished job from a loop that ended at the 60 second limit.
    ASSERT_EQ(panel().PendingThumbnails(), 0);
    EXPECT_LT(worstGap, 100);
    EXPECT_EQ(platform::GetScreenCursor(), platform::kCursorDefault);

    // 7000 x 5000 fits the cell as 128 x 91, from y = 18.
    ASSERT_EQ(Listed().size(), 4u);
    const QImage large = panel().listviewIcon->item(3)->icon().pixmap(128, 128).toImage();
    ASSERT_EQ(large.size(), QSize(128, 128));
    EXPECT_EQ(large.pixelColor(64, 17), QColor(207, 207, 207));
    EXPECT_EQ(large.pixelColor(64, 18), QColor(200, 40, 40));
    // The last picture row is 18 + 91 - 1 = 108.
    EXPECT_EQ(large.pixelColor(64, 108), QColor(200, 40, 40));
    // The same cells as made on the window thread.
    CThumbnailSystem own = g_TreeViewThumb->Thumbnails().Settings();
    const auto& items = g_TreeViewThumb->Thumbnails().Items();
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].caption);
        Bitmap32 cell;
        ASSERT_TRUE(own.MakeCell(items[i].caption, cell));
        // The pixels must be identical, not merely close, whichever thread made the cell.
        EXPECT_EQ(items[i].image.pixels, cell.pixels);
    }
}

// A cell decoded for a list that has been refilled meanwhile is dropped, and the
// new list still gets all its thumbnails.
TEST_F(Browser, CellOfAnEarlierListIsDropped) {
    // The leading 0 sorts this file before a.bmp, so its cell is the first to be made. Its blue
    // would give it away if it landed on the red picture that later takes row 0.
    WriteImage(pics / "0large.png", 4000, 3000, QColor(20, 40, 220));
    panel().treeviewDrive->setCurrentItem(panel().ItemOf(g_TreeViewThumb->RootNodes()[0]));
    m->treeviewDriveClick();
    QTest::qWait(1);  // the first cell, the large one, is being decoded
    fs::remove(pics / "0large.png");
    // The tree rereads the folder first, because the panel is then filled from the tree.
    g_TreeViewThumb->Refresh();
    panel().FillThumbnails(*g_TreeViewThumb);
    QElapsedTimer clock;
    clock.start();
    while (panel().PendingThumbnails() > 0 && clock.elapsed() < 60000) QTest::qWait(5);
    ASSERT_EQ(Listed(), (std::vector<std::string>{"a.bmp", "b.png", "c.jpg"}));
    const QImage a = panel().listviewIcon->item(0)->icon().pixmap(128, 128).toImage();
    // The colour is what matters here: 4000 x 3000 also fits as 128 x 96, so the grey row 15 would
    // look the same for a stale cell.
    EXPECT_EQ(a.pixelColor(64, 64), QColor(200, 40, 40));
    EXPECT_EQ(a.pixelColor(64, 15), QColor(207, 207, 207));
}

// ---- view modes ------------------------------------------------------------------------------

TEST_F(Browser, ViewModesLayTheWindowOut) {
    // The rows run in this order on one window, so each view is entered from the one before. View
    // 0 is expected with tool 900 after view 5, and view 1 has to bring tool 910 of view 4 back to
    // 0.
    const struct Case {
        int mode;
        bool browser, right, design, left, leftEnabled, zoom;
        int tool;
    } cases[] = {
        {5, false, false, true, true, false, false, 900},
        {0, true, true, false, true, true, true, 900},
        {4, false, false, true, false, true, false, 910},
        {1, false, true, false, true, true, true, 0},
    };
    m->hasDocument = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The list holds just this switch's commands, which lets the checks below address them by
        // position.
        m->sent.clear();
        m->toolbutClick(c.mode);
        QApplication::processEvents();
        EXPECT_EQ(m->viewMode, c.mode);
        EXPECT_EQ(m->toolbarMain->tag, c.mode);
        EXPECT_EQ(m->frameTopMain->viewMode, c.mode);
        EXPECT_TRUE(m->toolbarMain->buttons[static_cast<size_t>(c.mode)]->isChecked());
        EXPECT_EQ(m->panelBrowser->isVisible(), c.browser);
        EXPECT_EQ(m->frameRightMain->isVisible(), c.right);
        EXPECT_EQ(m->frameRightMainDesign->isVisible(), c.design);
        EXPECT_EQ(m->frameLeftMain->isVisible(), c.left);
        EXPECT_EQ(m->frameLeftMain->isEnabled(), c.leftEnabled);
        EXPECT_EQ(m->tbZoom->isVisible(), c.zoom);
        EXPECT_EQ(m->zoomPictures[0]->isVisible(), c.zoom);
        EXPECT_EQ(m->GetTool(), c.tool);
        EXPECT_EQ(m->panelMastro->isVisible(), c.mode == 5);
        EXPECT_EQ(m->pannelPlanning->isVisible(), c.mode == 4);
        if (c.mode == 5) {
            ASSERT_GE(m->sent.size(), 2u);
            EXPECT_EQ(m->sent[0].name, "commandMakePrjThumb");
            EXPECT_EQ(m->sent[0].code, 0x12);
            EXPECT_EQ(m->sent[1].name, "commandDesignUpdateThumb");
            EXPECT_EQ(m->sent[1].code, 0x12000A);
        }
    }
    // Back from the planner the drawing tools are pressed.
    EXPECT_TRUE(m->frameRightMain->toolbutDraw->isChecked());
    // No button: the view panels only go.
    m->toolbutClick(0);
    m->toolbutClick(-1);
    EXPECT_FALSE(m->panelBrowser->isVisible());
    EXPECT_EQ(m->viewMode, 0);
}

// After a resize of the window the view size equals the image's size. When only the scroll box
// changes, because a side panel comes or goes, it is 4 pixels less in both directions. The steps
// alternate so that each kind also follows the other.
TEST_F(Browser, ViewWidthAfterTheTwoResizes) {
    m->toolbutClick(1);
    const struct {
        bool windowResize;
        int delta;
    } steps[] = {{true, 0}, {false, -4}, {true, 0}, {false, -4}};
    int width = 1000;
    for (const auto& s : steps) {
        if (s.windowResize) {
            width += 40;
            m->resize(width, 700);
        } else {
            // A side panel changes the scroll box alone.
            m->frameLeftMain->setVisible(!m->frameLeftMain->isVisible());
        }
        QApplication::processEvents();
        EXPECT_EQ(m->viewWidth, m->imgMain->Width() + s.delta) << width;
        EXPECT_EQ(m->viewHeight, m->imgMain->Height() + s.delta);
        if (!s.windowResize) EXPECT_EQ(m->imgMain->bitmap.width, m->viewWidth);
    }
}

// ---- layout arithmetic -------------------------------------------------------------------------

TEST(ViewLayout, StripTiles) {
    // Up to 900 there is no tile, and any width above that gets at least one. From 1000 on the
    // count is (width - 900) / 100 rounded down, so 1099 gives 1 and 1200 gives 3.
    const struct {
        int width, tiles;
    } cases[] = {{500, 0}, {899, 0}, {900, 0}, {901, 1}, {999, 1}, {1000, 1}, {1099, 1}, {1100, 2}, {1199, 2}, {1200, 3}};
    for (const auto& c : cases) EXPECT_EQ(viewlayout::StripTileCount(c.width), c.tiles) << c.width;
    // The tile source (1000 to 1100) stretched: the strip's last part never shows.
    QImage strip(1087, 46, QImage::Format_RGB32);
    strip.fill(Qt::red);
    for (int y = 0; y < 46; ++y)
        for (int x = 1000; x < 1087; ++x) strip.setPixelColor(x, y, Qt::blue);
    const QImage out = TileStrip(strip, 1300);
    EXPECT_EQ(out.width(), 1300);
    EXPECT_EQ(out.pixelColor(999, 10), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(1010, 10), QColor(Qt::blue));
    // With tiles of 100 pixels from 1000 on, column 1290 is 90 pixels into its tile. The source
    // has only 87 columns from 1000, so an unstretched copy would not reach it.
    EXPECT_EQ(out.pixelColor(1290, 10), QColor(Qt::blue));
}

TEST(ViewLayout, ViewButtonColours) {
    using viewlayout::ButtonColours;
    // Selected gives the first colour 0x999999 even when the button is also hot or checked. Hot or
    // selected gives the second colour 0xC0DCC0. Indeterminate sets the flag and leaves both
    // colours 0.
    const struct {
        bool hot, selected, checked, indeterminate;
        ButtonColours colours;
    } cases[] = {
        {true, false, true, false, {false, 0xCFCFCF, 0xC0DCC0}},  {true, true, false, false, {false, 0x999999, 0xC0DCC0}},
        {false, true, true, false, {false, 0x999999, 0xC0DCC0}},  {false, false, true, false, {false, 0xCFCFCF, 0}},
        {false, false, false, true, {true, 0, 0}},                {false, false, false, false, {false, 0xA0A0A0, 0xFFFFFF}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(viewlayout::ViewButtonColours(c.hot, c.selected, c.checked, c.indeterminate), c.colours);
}

TEST(ViewLayout, PanelTopPlaces) {
    // The zoom bar ends 20 pixels from the right edge: 800 - 20 - 150 = 630. It is centred in the
    // height: (49 - 28) / 2 = 10. The 16 pixel signs stand 4 pixels off its ends, at 630 - 4 - 16
    // = 610 and 780 + 4 = 784.
    const viewlayout::PanelTopPlaces p = viewlayout::PlacePanelTop(800, 49, 150, 28, 30, 16);
    EXPECT_EQ(p.zoom, (viewlayout::Rect{630, 10, 150, 28}));
    EXPECT_EQ(p.toolbar, (viewlayout::Rect{0, 2, 612, 30}));
    EXPECT_EQ(p.zoomIn, (viewlayout::Rect{784, 16, 16, 16}));
    EXPECT_EQ(p.zoomOut, (viewlayout::Rect{610, 16, 16, 16}));
    EXPECT_EQ(p.pictures[0], (viewlayout::Rect{538, 25, 16, 16}));
    EXPECT_EQ(p.pictures[2], (viewlayout::Rect{578, 25, 16, 16}));
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

TEST_F(Browser, PointerOnTheViewBarPutsTheStripLightOut) {
    TframeTop& top = *m->frameTopMain;
    for (QImage& picture : top.pictures) {
        picture = QImage(1087, 46, QImage::Format_RGB32);
        picture.fill(Qt::gray);
    }
    top.SetViewMode(0);
    top.shapeMouseMove(3);
    ASSERT_EQ(top.litShape, 3);
    // The move goes to a button of the tool bar and not to the frame that holds the light, so the
    // bar has to pass the news on.
    QWidget* button = m->toolbarMain->buttons[1];
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers before it returns, so the light can be checked without running the event
    // loop.
    QApplication::sendEvent(button, &move);
    EXPECT_EQ(top.litShape, -1);
}

}  // namespace
}  // namespace apptest
