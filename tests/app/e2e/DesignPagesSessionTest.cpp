#include <filesystem>
#include <string>
#include <vector>

#include <QCursor>
#include <QTest>

#include "app/window/DesignPages.h"
#include "app/panels/PanelBrowser.h"
#include "app/window/ToolTable.h"
#include "engine/MireloZUV.h"
#include "tests/app/e2e/Session.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

using DesignPagesSession = Session;

QPoint CentreOf(const TfrmMain& m, int page) {
    for (int i = 0; i < m.pageCellCount; ++i)
        if (m.pageCells[static_cast<size_t>(i)].page == page) {
            const TRect& r = m.pageCells[static_cast<size_t>(i)].rect;
            return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        }
    ADD_FAILURE() << "page " << page << " not shown";
    return {};
}

std::vector<std::string> PagePaths() {
    std::vector<std::string> paths;
    for (const auto* page : *g_Engine->GetDesign().pages) paths.push_back(page->path);
    return paths;
}

bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

// A photograph saved as a project, and a design of two new pages and that
// project. The design view shows three numbered cells; a click selects page 0,
// which gets the red frame; dragging page 0 onto page 2 moves it there; a double
// click on the project's page opens it in the drawing view, fitted, without a
// save question: looking at the pages changed nothing of the document.
TEST_F(DesignPagesSession, PagesShowReorderAndOpenFromTheGrid) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    TfrmMain& m = Main();
    OpenThroughMenu(WritePhotograph(folder.path(), 400, 300));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    std::string saved = (folder.path() / "photo.amrl").string();
    ASSERT_EQ(*static_cast<int*>(g_Engine->Command(0x5, "commandSavePrj", saved.data())), 1);
    int w = 400, h = 300, dpi = 300, bleed = 0, pages = 3;
    uint8_t unit = 3;
    g_Engine->Command(0x120001, "commandDesignNew", &w, &h, &dpi, &bleed, &pages, &unit);
    g_Engine->Command(0x120202, "commandDesignPages_Add");
    g_Engine->Command(0x120202, "commandDesignPages_Add");
    g_Engine->Command(0x120207, "commandDesignPages_Import", saved.data());
    ASSERT_EQ(PagePaths().size(), 3u);
    // Making the design counts as a change: the photograph is saved again.
    ASSERT_EQ(*static_cast<int*>(g_Engine->Command(0x5, "commandSavePrj", saved.data())), 1);
    ASSERT_EQ(g_Engine->IsModified(), 0);
    const std::vector<std::string> before = PagePaths();

    QTest::mouseClick(m.toolbarMain->buttons[5], Qt::LeftButton);
    Settle();
    ASSERT_EQ(m.viewMode, 5);
    EXPECT_EQ(m.GetTool(), ToolDesignPages);
    EXPECT_EQ(g_Engine->IsModified(), 0);
    const auto* box = static_cast<const s_Point<int>*>(g_Engine->Command(0x120009, "commandDesignGetThumbLimit"));
    ASSERT_NE(box, nullptr);
    if (box->x <= 0 || box->y <= 0) GTEST_SKIP() << "the engine gives no thumbnail box yet";
    ASSERT_EQ(m.pageCellCount, 3);

    QTest::mouseClick(m.imgMain, Qt::LeftButton, {}, CentreOf(m, 0));
    Settle();
    EXPECT_EQ(g_Engine->GetSelectedPage(), 0);
    const QImage grid = m.grab().toImage();
    SaveScreenshot(grid, "design_pages.png");
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const TRect r = m.pageCells[static_cast<size_t>(page)].rect;
        const QPoint origin = m.imgMain->mapTo(&m, QPoint(0, 0));
        int ink = 0;  // the page number in the gap under the cell
        for (int y = r.bottom; y < r.bottom + DesignGrid::kRowGap; ++y)
            for (int x = r.left; x < r.right; ++x) ink += qGreen(grid.pixel(origin + QPoint(x, y))) < 64 ? 1 : 0;
        EXPECT_GT(ink, 5);
        EXPECT_EQ(Red(grid.pixel(origin + QPoint(r.left - 1, (r.top + r.bottom) / 2))), page == 0);
    }

    QTest::mousePress(m.imgMain, Qt::LeftButton, {}, CentreOf(m, 0));
    QTest::mouseMove(m.imgMain, CentreOf(m, 1));
    QTest::mouseMove(m.imgMain, CentreOf(m, 2));
    QTest::mouseRelease(m.imgMain, Qt::LeftButton, {}, CentreOf(m, 2));
    Settle();
    EXPECT_EQ(PagePaths(), (std::vector<std::string>{before[1], before[2], before[0]}));

    // The project's page is now page 1.
    const QPoint at = CentreOf(m, 1);
    dialogs.messages.clear();
    QCursor::setPos(m.imgMain->mapToGlobal(at));
    QTest::mouseDClick(m.imgMain, Qt::LeftButton, {}, at);
    Settle();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(m.viewMode, 1);
    EXPECT_EQ(g_Engine->GetSelectedPage(), 1);
    EXPECT_EQ(g_Engine->GetPrjWorkWidth(), 400);
    EXPECT_EQ(g_Engine->GetPrjWorkHeight(), 300);
    const double fitted = m.zoom;
    m.mnuZoomFitClick();
    EXPECT_EQ(m.zoom, fitted);
    SaveScreenshot(m.grab().toImage(), "design_page_opened.png");
}

}  // namespace
}  // namespace e2e
