// The design-pages view: the grid of thumbnails, its cells and the page tool,
// against the recording main window with the grid's answers scripted.
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include "app/window/DesignPages.h"
#include "app/window/ToolTable.h"
#include "engine/MireloZUV.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/CanvasTestSupport.h"

namespace apptest {
namespace {

// The grid over canvas sizes and page counts: columns, rows, the first row's
// place, the pages shown and the vertical bar's maximum.
TEST(DesignGrid, LaysThePagesOutAndScrollsByRows) {
    // The expected numbers follow from the inputs. In the first row, (800 - 8) / 106 gives 7
    // columns, and (800 - 7 * 106) / 2 = 29 centres them. The cells begin 8 below the strip, at
    // 136, and (600 - 136) / 160 leaves room for 2 whole rows.
    struct Case {
        int bw, bh, top, tw, th, n, position;
        // last is one past the final page shown, and scrollMax is -1 when there is nothing to
        // scroll. 15 pages make 3 rows of which 2 fit, so scrollMax is 1. With 30 pages it is 5 -
        // 2 = 3, and the asked position 9 is cut to 3, which makes first 3 * 7 = 21.
        DesignGrid want;
    } cases[] = {
        // 7 columns of 90 + 16 in 800 - 8, two rows of 128 + 32 below 136.
        {800, 600, 128, 90, 128, 3, 0, {7, 2, 29, 136, 0, 3, -1}},
        {800, 600, 128, 90, 128, 14, 0, {7, 2, 29, 136, 0, 14, -1}},   // exactly full
        {800, 600, 128, 90, 128, 15, 0, {7, 2, 29, 136, 0, 14, 1}},    // one page more: one row to scroll
        {800, 600, 128, 90, 128, 15, 1, {7, 2, 29, 136, 7, 15, 1}},
        {800, 600, 128, 90, 128, 30, 9, {7, 2, 29, 136, 21, 30, 3}},   // a position past the end is the last
        {100, 600, 128, 90, 128, 5, 0, {1, 2, -3, 136, 0, 2, 3}},      // narrower than a cell: one column
        {800, 200, 128, 90, 128, 3, 0, {7, 0, 29, 136, 0, 0, 1}},      // shorter than a row: nothing fits
        {1024, 768, 0, 128, 90, 8, 0, {7, 6, 8, 8, 0, 8, -1}},         // no master strip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bw) + "x" + std::to_string(c.bh) + " n " + std::to_string(c.n));
        const DesignGrid& want = c.want;
        const DesignGrid g = LayOutDesignGrid(c.bw, c.bh, c.top, c.tw, c.th, c.n, c.position);
        EXPECT_EQ(g.cols, want.cols);
        EXPECT_EQ(g.rows, want.rows);
        EXPECT_EQ(g.x0, want.x0);
        EXPECT_EQ(g.y0, want.y0);
        EXPECT_EQ(g.first, want.first);
        EXPECT_EQ(g.last, want.last);
        EXPECT_EQ(g.scrollMax, want.scrollMax);
    }
    // Cell takes the page number, not the place on screen, so first has to be subtracted. Scrolled
    // by one row, first is 7: page 9 stands in the third column at 29 + 2 * 106, and page 14
    // starts the second row at 136 + 160 = 296.
    const DesignGrid g = LayOutDesignGrid(800, 600, 128, 90, 128, 15, 1);
    EXPECT_EQ(g.Cell(7, 90, 128), (TRect{29, 136, 119, 264}));  // the first page shown
    EXPECT_EQ(g.Cell(9, 90, 128), (TRect{29 + 2 * 106, 136, 29 + 2 * 106 + 90, 264}));
    EXPECT_EQ(g.Cell(14, 90, 128), (TRect{29, 296, 119, 424}));  // the second row
}

// Records the page commands with their int arguments.
class PagesMain : public TestMain {
public:
    // Commands in the order sent. Tests compare the whole list, so a command too many fails them
    // as surely as a missing one.
    std::vector<Cmd> log;
    // Pages whose thumbnail was requested, kept apart from log because painting asks for them and
    // would otherwise drown the user's commands.
    std::vector<int> thumbsAsked;

protected:
    // Notes the command first and then passes it on unchanged, so the scripted answers of TestMain
    // still apply. A code not listed here is forwarded without a trace in log.
    void* Send(int code, const char* name, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6) override {
        // The arguments are pointers to the caller's variables, so the values are copied at once.
        // Only the listed codes are read this way, as another command may pass other types or no
        // argument.
        const auto i = [](void* p) { return *static_cast<int*>(p); };
        switch (code) {
            case 0x120008: thumbsAsked.push_back(i(a1)); break;
            case 0x120200:
            case 0x120201:
            case 0x120208:
            case 0x12000b: log.push_back({code, {i(a1)}}); break;
            case 0x120206: log.push_back({code, {i(a1), i(a2)}}); break;
            // A project save is logged without arguments, since only its place in the order
            // matters to these tests.
            case 0x5: log.push_back({code, {}}); break;
            default: break;
        }
        return TestMain::Send(code, name, a1, a2, a3, a4, a5, a6);
    }
};

// Holds a shown window whose page answers are scripted, plus the mouse helpers aimed at its
// canvas. A test normally calls ShowPages first, because the cells it clicks on exist only after
// the design view has been painted.
class DesignPages : public AppTest, protected CanvasMouse {
protected:
    DesignPages() : m(new PagesMain) {
        m->FormCreate();
        m->resize(1000, 700);
        m->mnuLinguaIngleseClick();
        m->show();
        QApplication::processEvents();
        m->answers[12] = 1;
        m->answers[0x12] = -1;        // no project thumbnail
        m->answers[0x12000a] = -1;
        m->answers[0x120008] = -1;    // thumbnails stay black
        // The reply is the address of box, not its value, so a test that assigns to box changes
        // the thumbnail size for the next painting without scripting the reply again.
        m->replies[0x120009] = &box;  // the thumbnail box
        m->hasDocument = 1;
        m->width = 640;
        m->height = 480;
        // The mouse helpers act on this widget, so it must be set before a test hovers or presses.
        canvas = m->imgMain;
    }

    // The design view over n pages.
    void ShowPages(int n) {
        // The page count has to be in place before the click that switches to the design view and
        // paints it. Both records are emptied beforehand, so they hold what this switch and the
        // later gestures caused.
        m->answers[0x120007] = n;
        m->log.clear();
        m->thumbsAsked.clear();
        m->toolbutClick(5);
        QApplication::processEvents();
    }

    // The layout the view should have now, taken from the live sizes of the window and the current
    // bar position. Call it after ShowPages or a scroll, never before. The numbers of
    // LayOutDesignGrid itself are checked by the DesignGrid test.
    DesignGrid Expected(int n) const {
        const int top = m->panelMastro->y() + m->panelMastro->height();
        return LayOutDesignGrid(m->imgMain->Width(), m->imgMain->Height(), top, box.x, box.y, n,
                                m->scrollbarMainV->value());
    }

    // Searches the cells the view recorded while painting, so the point follows the real layout.
    // Only the first pageCellCount entries are valid.
    QPoint CentreOf(int page) const {
        for (int i = 0; i < m->pageCellCount; ++i)
            if (m->pageCells[static_cast<size_t>(i)].page == page) {
                const TRect& r = m->pageCells[static_cast<size_t>(i)].rect;
                return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            }
        // A missing page marks the test as failed but lets it run on with the point (0, 0).
        ADD_FAILURE() << "page " << page << " not shown";
        return {};
    }

    // Declared before m so that it is destroyed after it: the window's scripted reply points here
    // for as long as the window lives.
    s_Point<int> box{90, 128};
    std::unique_ptr<PagesMain> m;
};

TEST_F(DesignPages, GridCellsFollowTheCanvasAndTheBarScrollsByRows) {
    for (QSize window : {QSize(1000, 700), QSize(1300, 900)}) {
        for (int n : {1, 5, 40}) {
            SCOPED_TRACE(std::to_string(window.width()) + " n " + std::to_string(n));
            m->resize(window);
            // The canvas must have taken its new size before the pages are laid out.
            QApplication::processEvents();
            ShowPages(n);
            const DesignGrid g = Expected(n);
            // Stops here on a mismatch, since the loop below indexes pageCells by this count.
            ASSERT_EQ(m->pageCellCount, g.last - g.first);
            for (int j = g.first; j < g.last; ++j) {
                const auto& cell = m->pageCells[static_cast<size_t>(j - g.first)];
                EXPECT_EQ(cell.page, j);
                EXPECT_EQ(cell.rect, g.Cell(j, box.x, box.y));
            }
            EXPECT_FALSE(m->scrollbarMainH->isEnabled());
            EXPECT_EQ(m->scrollbarMainV->isEnabled(), g.scrollMax >= 0);
            // A disabled bar has no meaningful maximum to compare, as scrollMax is then -1.
            if (g.scrollMax >= 0) {
                EXPECT_EQ(m->scrollbarMainV->maximum(), g.scrollMax);
            }
        }
    }
    // Pages that do not fit: the bar's position is the first row shown.
    ShowPages(100);
    ASSERT_TRUE(m->scrollbarMainV->isEnabled());
    // Emptied so that the first entry afterwards comes from the painting that the scroll causes.
    // At position 1 one full row is skipped, so that entry is page g.cols.
    m->thumbsAsked.clear();
    m->scrollbarMainV->setValue(1);
    QApplication::processEvents();
    const DesignGrid g = Expected(100);
    EXPECT_EQ(m->pageCells[0].page, g.cols);
    EXPECT_EQ(m->thumbsAsked.front(), g.cols);
    // No pages, or a box without area: grey, and no cell answers.
    for (s_Point<int> b : {s_Point<int>{90, 128}, s_Point<int>{0, 128}}) {
        box = b;
        // One reason for an empty view at a time: zero pages with a good box, then three pages
        // with a box of width 0.
        ShowPages(b.x ? 0 : 3);
        EXPECT_EQ(m->pageCellCount, 0);
        EXPECT_FALSE(m->scrollbarMainV->isEnabled());
        const uint8_t* px = m->imgMain->bitmap.Pixel(m->imgMain->Width() / 2, m->imgMain->Height() / 2);
        EXPECT_EQ(px[0], 128);
        EXPECT_EQ(px[2], 128);
    }
}

TEST_F(DesignPages, NumbersUnderTheThumbnailsAndARedFrameAroundTheSelectedPage) {
    // selected counts from 0, so the frame belongs to the middle one of three pages, and both an
    // earlier and a later page are checked for having none.
    int w = 64, h = 48, dpi = 300, bleed = 0, pages = 1, selected = 1;
    uint8_t unit = 3;
    g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
    g_Engine->Command(0x12000b, "commandDesignSetPageSelected", &selected);
    ShowPages(3);
    const Bitmap32& b = m->imgMain->bitmap;
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const TRect r = m->pageCells[static_cast<size_t>(page)].rect;
        EXPECT_EQ(b.Pixel(r.left + 4, r.top + 4)[1], 0);  // the (black) thumbnail
        // The frame lies just outside the cell, hence left - 1. Red is byte 2 of a pixel and green
        // byte 1.
        const uint8_t* frame = b.Pixel(r.left - 1, r.top + 10);
        EXPECT_EQ(frame[2] == 255 && frame[1] == 0, page == selected);
        int ink = 0;  // dark pixels of the number in the gap under the cell
        for (int y = r.bottom; y < r.bottom + DesignGrid::kRowGap; ++y)
            for (int x = r.left; x < r.right; ++x) ink += b.Pixel(x, y)[1] < 64 ? 1 : 0;
        EXPECT_GT(ink, 5);
    }
}

TEST_F(DesignPages, AtMostAThousandCellsAreKept) {
    // A box of one pixel gives a pitch of 17 by 33, small enough for more than kPageCells cells to
    // fit in the enlarged window.
    box = {1, 1};
    m->resize(1800, 1400);
    QApplication::processEvents();
    ShowPages(5000);
    // Cleared right before a single painting, so the number of requests below is that of one pass.
    m->thumbsAsked.clear();
    m->PaintView();
    const DesignGrid g = Expected(5000);
    // Without this the test could pass on a window too small to reach the limit.
    ASSERT_GT(g.last - g.first, TfrmMain::kPageCells);
    EXPECT_EQ(m->pageCellCount, TfrmMain::kPageCells);
    EXPECT_EQ(static_cast<int>(m->thumbsAsked.size()), g.last - g.first);  // every shown page is drawn
    // The first page beyond the limit is drawn but has no recorded cell, so a click there finds no
    // page, while the one before it is still found.
    const TRect past = g.Cell(TfrmMain::kPageCells, 1, 1);
    EXPECT_EQ(m->PageAt(past.left, past.top), -1);
    const TRect last = g.Cell(TfrmMain::kPageCells - 1, 1, 1);
    EXPECT_EQ(m->PageAt(last.left, last.top), TfrmMain::kPageCells - 1);
}

TEST_F(DesignPages, PageAtTakesLeftAndTopInsideRightAndBottomOutside) {
    // The cells are written by hand, without painting. The first two touch at x = 20, which must
    // belong to the right one alone. The third covers the whole area and would answer for (50, 50)
    // if PageAt looked past pageCellCount.
    m->pageCells[0] = {{10, 10, 20, 20}, 4};
    m->pageCells[1] = {{20, 10, 30, 20}, 9};
    m->pageCells[2] = {{0, 0, 100, 100}, 1};  // not in use
    m->pageCellCount = 2;
    const struct {
        int x, y, page;
    } probes[] = {{10, 10, 4}, {19, 19, 4}, {20, 10, 9}, {29, 19, 9}, {30, 10, -1},
                  {9, 10, -1}, {10, 9, -1}, {10, 20, -1}, {50, 50, -1}};
    for (const auto& p : probes) EXPECT_EQ(m->PageAt(p.x, p.y), p.page) << p.x << "," << p.y;
}

TEST_F(DesignPages, DropOnAnotherPageMovesItThereAndOnItselfSelectsIt) {
    ShowPages(3);
    ASSERT_EQ(m->GetTool(), ToolDesignPages);
    Hover(CentreOf(1));
    EXPECT_EQ(m->canvasCursor, crHandPoint);
    // This point is above the first row of cells, which starts at least 8 pixels down, so it
    // stands for "no page" throughout.
    Hover({2, 2});
    EXPECT_EQ(m->canvasCursor, crDefault);

    // A press only picks the page up. The release decides what is sent, and the cursor shows in
    // between whether a drop would count.
    Press(CentreOf(0));
    EXPECT_EQ(m->draggedPage, 0);
    EXPECT_EQ(m->canvasCursor, crDrag);
    Drag({2, 2});
    EXPECT_EQ(m->canvasCursor, crNoDrop);
    Drag(CentreOf(2));
    EXPECT_EQ(m->canvasCursor, crDrag);
    Release(CentreOf(2));
    EXPECT_EQ(m->canvasCursor, crDefault);
    EXPECT_EQ(m->draggedPage, -1);

    Press(CentreOf(1));
    Release(CentreOf(1));
    Press(CentreOf(1));
    Release({2, 2});  // dropped outside the cells
    // The right button neither drags nor selects, and a press outside the cells picks nothing up
    // even if it is released over a page.
    Press(CentreOf(2), Qt::RightButton);
    Release(CentreOf(0), Qt::RightButton);
    Press({2, 2});
    Release(CentreOf(0));
    // Seven gestures but two commands: the move carries the target page first and the dragged page
    // second, and the selection comes from the release on the same page.
    EXPECT_EQ(m->log, (std::vector<Cmd>{{0x120206, {2, 0}}, {0x12000b, {1}}}));
}

TEST_F(DesignPages, DoubleClickOpensThePageAfterTheSaveQuestionWhenModified) {
    using A = platform::MsgAnswer;
    // isNew answers 0x120208 and chooses the command that opens the page: 1 leads to 0x120200, 0
    // to 0x120201. status is what that command answers, 1 being success. view is 1 for the drawing
    // view and 5 for the design pages.
    struct Case {
        const char* name;
        int modified;
        std::vector<A> answers;
        int isNew, status;
        bool asked, opened, fitted;
        int view;
    } cases[] = {
        {"saved, new page", 0, {}, 1, 1, false, true, true, 1},
        {"saved, stored page", 0, {}, 0, 1, false, true, true, 1},
        {"modified, No", 1, {A::No}, 0, 1, true, true, true, 1},
        {"modified, Cancel", 1, {A::Cancel}, 0, 1, true, false, false, 5},
        {"failed load", 0, {}, 0, 0x20000, false, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the design view first, as the round before may have ended in either view.
        m->toolbutClick(0);
        ShowPages(3);
        m->modified = c.modified;
        m->answers[0x120208] = c.isNew;
        m->answers[0x120200] = c.status;
        m->answers[0x120201] = c.status;
        for (A a : c.answers) dialogs.answers.push_back(a);
        dialogs.messages.clear();
        // A marker value: if zoom still reads 3.0 afterwards, the page was not fitted to the
        // window. A failed load does go to the drawing view but leaves the zoom alone, and shows
        // no message.
        m->zoom = 3.0;
        DoubleClick(CentreOf(2));
        EXPECT_EQ(!dialogs.messages.empty(), c.asked);
        std::vector<Cmd> want;
        // After Cancel nothing at all may be sent. The exact comparison also shows that a double
        // click adds no selection or move of its own.
        if (c.opened) want = {{0x120208, {2}}, {c.isNew == 1 ? 0x120200 : 0x120201, {2}}};
        EXPECT_EQ(m->log, want);
        EXPECT_EQ(m->viewMode, c.view);
        EXPECT_EQ(m->zoom != 3.0, c.fitted);
    }
    // Outside the cells nothing happens.
    m->toolbutClick(0);
    ShowPages(3);
    m->modified = 1;
    DoubleClick({2, 2});
    EXPECT_TRUE(m->log.empty());
    EXPECT_EQ(m->viewMode, 5);
}

TEST_F(DesignPages, YesSavesTheDocumentBeforeThePageOpens) {
    ShowPages(3);
    m->modified = 1;
    m->answers[0x120208] = 0;
    m->answers[0x120201] = 1;
    m->answers[0x5] = 1;
    dialogs.answers = {platform::MsgAnswer::Yes};
    // The document has no name yet, so Yes leads to the file chooser, which takes this path.
    dialogs.files.push_back({(folder / "kept.amrl").string(), 1});
    DoubleClick(CentreOf(1));
    EXPECT_EQ(m->log, (std::vector<Cmd>{{0x5, {}}, {0x120208, {1}}, {0x120201, {1}}}));
    // A save dialog that is cancelled opens nothing (a document of no name asks).
    m->toolbutClick(0);
    // The save above gave the document a name, and with one it would be written back without a
    // chooser. No file is queued now, which counts as a cancelled chooser.
    m->documentPath.clear();
    ShowPages(3);
    dialogs.answers = {platform::MsgAnswer::Yes};
    DoubleClick(CentreOf(1));
    EXPECT_TRUE(m->log.empty());
    EXPECT_EQ(m->viewMode, 5);
}

}  // namespace
}  // namespace apptest
