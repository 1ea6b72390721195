/*
 * Runs the filter lists, thumbnails and filter palette of a TframeRight panel inside a TestMain
 * window and compares the outcome with fixed tables. A test usually builds the window in a chosen
 * language, puts a layer into the global engine, sets the preview rectangle and then clicks a
 * category, thumbnail or button. The window records the engine commands in sent, so the filter ids
 * requested and their order can be read back, and its answers map replaces a command's reply to
 * play a failure. The tool number shows the state: 1000 while thumbnails are rendered, 1001
 * afterwards, 1 after a refresh.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QGroupBox>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "app/common/ClickLabel.h"
#include "app/common/FilterThumbnail.h"
#include "app/panels/FiltriOption.h"
#include "app/panels/FrameRight.h"
#include "imaging/core/SurfaceData.h"
#include "platform/TestDoubles.h"
#include "services/Language.h"
#include "surface/Surface.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

// The palette the thumbnail clicks open, for the length of a test. It floats
// inside the main window, so the window is shown for it to be visible.
struct PaletteGuard {
    // Sets the global palette pointer that the panel's click handlers use. The tests declare the
    // guard after the window, so it is destroyed first and the pointer is already null when the
    // window goes.
    explicit PaletteGuard(QWidget* owner) {
        frmFiltriOption = new TfrmFiltriOption(owner);
        owner->show();
    }
    // Only clears the pointer and deletes nothing; the palette was constructed with owner as its
    // parent, which is left to destroy it.
    ~PaletteGuard() { frmFiltriOption = nullptr; }
};

class FilterLists : public AppTest {
protected:
    // Builds the window and picks the language through the menu handlers, so the lists are bound
    // the way a user's choice binds them. 0 gives English, any other number Italian.
    std::unique_ptr<TestMain> Main(int language = 0) {
        auto m = MakeMain();
        language == 0 ? m->mnuLinguaIngleseClick() : m->mnuLinguaItalianoClick();
        return m;
    }

    // A current layer of w x h: a colour ramp, or one grey when grey >= 0.
    static s_MireloLayer* AddPhoto(TestMain& m, int w, int h, int grey = -1) {
        CMireloZUV& e = *g_Engine;
        auto* layer = new s_MireloLayer;
        layer->name = "Photo";
        layer->surface = std::make_unique<CSurface>(4);
        CSurfaceData* data = new CSurfaceData(w, h, 4);
        for (int y = 0; y < h; ++y) {
            uint8_t* p = data->RowPtr(y);
            for (int x = 0; x < w; ++x, p += 4) {
                // Bytes run blue, green, red, alpha. The ramps differ per axis, so a thumbnail cut
                // from the wrong place would not match: with w = 640, x = 100 gives 39 and x = 639
                // gives 254. The third byte stays within 101 to 200, so no cast wraps.
                p[0] = static_cast<uint8_t>(grey >= 0 ? grey : x * 255 / w);
                p[1] = static_cast<uint8_t>(grey >= 0 ? grey : y * 255 / h);
                p[2] = static_cast<uint8_t>(grey >= 0 ? grey : 200 - (x + y) % 100);
                p[3] = 255;
            }
        }
        // AssignData gets the address of the pointer and can therefore change it. The delete acts
        // on whatever the pointer holds afterwards, and deleting null does nothing.
        layer->surface->AssignData(&data);
        delete data;
        e.m_Layers->Append(layer);
        // The panel works on the current layer, so appending alone is not enough. The project's
        // size, its work size and the window's own size are kept equal to the layer's.
        e.m_CurrentLayer = layer;
        e.m_Project.width = e.m_Project.workWidth = m.width = w;
        e.m_Project.height = e.m_Project.workHeight = m.height = h;
        return layer;
    }

    // Sets the rectangle of the image that the thumbnails show. Right and bottom are exclusive:
    // 100, 80, 260, 200 gives thumbnails of 160 x 120. The command takes pointers, here to the
    // parameters themselves, which live until the call returns.
    static void SetPreview(int left, int top, int right, int bottom) {
        g_Engine->Command(0x20000, "commandSetPreviewPos", &left, &top, &right, &bottom);
    }

    // Collects the first integer argument of each recorded command with this code, in sending
    // order and with repeats kept. A command without integers counts as -1, so it still shows up
    // in a comparison instead of vanishing.
    static std::vector<int> SentIds(const TestMain& m, int code) {
        std::vector<int> ids;
        for (const auto& c : m.sent)
            if (c.code == code) ids.push_back(c.ints.empty() ? -1 : c.ints[0]);
        return ids;
    }

    // Counts the thumbnail slots not hidden relative to the scroll box. isVisibleTo ignores
    // whether the window itself is shown, so the count also works in tests that never show it.
    static int ShownSlots(const TframeRight& panel) {
        int n = 0;
        for (const TClickLabel* img : panel.imgImg) n += img->isVisibleTo(panel.scrollboxPreview) ? 1 : 0;
        return n;
    }
};

TEST_F(FilterLists, BindingListsEveryCategoryInMenuOrderWithTheCaptionsOfTheLanguage) {
    struct Entry {
        int id, text;
    };
    // The outer index is the category and the inner order is the menu order. Each entry pairs a
    // filter id with the number of its language string.
    const std::vector<std::vector<Entry>> expected = {
        {{0, 231}},
        {{27, 251}, {28, 252}, {29, 253}, {30, 254}, {25, 255}, {26, 256}},
        {{43, 270}, {720, 271}, {705, 272}, {605, 273}, {17, 274}},
        {{601, 280}, {608, 281}, {609, 282}},
        {{129, 285}, {130, 286}, {127, 287}, {128, 288}, {170, 289}},
        {{133, 295}, {134, 296}, {135, 297}, {108, 298}, {502, 299}},
        {{136, 305}, {137, 306}},
        {{126, 315}, {102, 316}, {110, 317}, {123, 318}, {124, 319}, {125, 320}, {901, 321}},
    };
    auto m = Main(0);
    const TframeRight& panel = *m->frameRightMain;
    auto check = [&](const char* when) {
        // Fetched on every call, so the same check compares the captions with whichever language
        // is in force at that moment.
        const CLanguage& lang = *g_Engine->GetLanguage();
        for (int c = 0; c < TframeRight::kFilterSlots; ++c) {
            // Categories past the end of the table expect no entries, so the loop also proves that
            // nothing was bound to the remaining slots.
            const size_t n = c < static_cast<int>(expected.size()) ? expected[static_cast<size_t>(c)].size() : 0;
            // Stops before the entries are compared when the count is wrong. A failed ASSERT
            // leaves only this lambda; the test goes on to its next step.
            ASSERT_EQ(panel.FilterCount(c), static_cast<int>(n)) << when << ", category " << c;
            for (size_t k = 0; k < n; ++k) {
                const Entry& want = expected[static_cast<size_t>(c)][k];
                const TframeRight::s_gestFiltri* got = panel.FilterEntry(c, static_cast<int>(k));
                ASSERT_NE(got, nullptr);
                EXPECT_EQ(got->id, want.id) << when << ", category " << c << " entry " << k;
                EXPECT_EQ(got->caption, lang.GetString(want.text)) << when << ", category " << c << " entry " << k;
            }
        }
        // The no-filter entry and its category title carry the same text.
        EXPECT_EQ(panel.stCategorieFiltri[0]->text().toStdString(), panel.FilterEntry(0, 0)->caption) << when;
    };
    check("English");
    EXPECT_EQ(panel.FilterEntry(1, 0)->caption, "Gamma");
    // Binding a second time must replace the lists. If it appended, category 1 would hold 12
    // entries instead of 6 and the count check would fail.
    m->ApplyLanguage();
    check("bound twice");
    m->mnuLinguaItalianoClick();
    check("Italian");
    EXPECT_EQ(panel.FilterEntry(0, 0)->caption, "Nessun filtro");
    EXPECT_EQ(panel.stCategorieFiltri[7]->text().toStdString(), "Tecniche a umido");
}

TEST_F(FilterLists, AListNeverTakesMoreEntriesThanItsTableHolds) {
    auto m = Main(0);
    TframeRight& panel = *m->frameRightMain;
    panel.ClearFilterLists();
    // Offers ids 600 to 659. The table keeps the first 50, so entry 49 has id 649, entry 50 is
    // null and the last ten calls change nothing.
    for (int i = 0; i < 60; ++i) panel.AddFilter(3, "blur " + std::to_string(i), 600 + i);
    EXPECT_EQ(panel.FilterCount(3), TframeRight::kFilterEntries);
    EXPECT_EQ(panel.FilterEntry(3, 49)->id, 649);
    EXPECT_EQ(panel.FilterEntry(3, 50), nullptr);
    // Numbers outside the usable categories, negative ones included, must be ignored when adding
    // and must read back as an empty list rather than reach past the table.
    for (int category : {-1, 15, 19, 20, 1000}) {
        panel.AddFilter(category, "outside", 1);
        EXPECT_EQ(panel.FilterCount(category), 0) << category;
        EXPECT_EQ(panel.FilterEntry(category, 0), nullptr) << category;
    }
    panel.ClearFilterLists();
    for (int c = 0; c < TframeRight::kFilterSlots; ++c) EXPECT_EQ(panel.FilterCount(c), 0) << c;
}

TEST_F(FilterLists, ACategoryShowsOneCaptionedThumbnailPerEntryFromThePreviewRectangle) {
    auto m = Main(0);
    TframeRight& panel = *m->frameRightMain;
    const s_MireloLayer* layer = AddPhoto(*m, 640, 480);
    SetPreview(100, 80, 260, 200);
    panel.stCategorieFiltriClick(panel.stCategorieFiltri[1]);
    // One render request per entry of category 1, in list order; the ids are not sorted, as 25 and
    // 26 come last.
    EXPECT_EQ(SentIds(*m, 0x10), (std::vector<int>{27, 28, 29, 30, 25, 26}));
    EXPECT_EQ(ShownSlots(panel), 6);
    for (int k = 0; k < 6; ++k) {
        const TClickLabel* img = panel.imgImg[static_cast<size_t>(k)];
        // Slots are stacked from the top, 128 pixels apart: the thumbnail's 120 rows and a gap of
        // 8. Slot 2 therefore starts at 256.
        EXPECT_EQ(img->geometry(), QRect(0, 128 * k, 160, 120)) << k;
        EXPECT_EQ(panel.thumbPictures[static_cast<size_t>(k)].size(), QSize(160, 120)) << k;
    }
    // Rendering must leave tool 1001 selected; while it stays at 1000, thumbnail clicks are
    // ignored.
    EXPECT_EQ(m->GetTool(), 1001);
    EXPECT_NE(panel.scrollboxPreview->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The no-filter category: the preview area itself, the caption below row 96.
    panel.stCategorieFiltriClick(panel.stCategorieFiltri[0]);
    ASSERT_EQ(ShownSlots(panel), 1);
    const QImage& thumb = panel.thumbPictures[0];
    ASSERT_EQ(thumb.size(), QSize(160, 120));
    CSurfaceData* pixels = layer->surface->GetData();
    int differing = 0, captionInk = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            // Thumbnail pixel (0, 0) corresponds to layer pixel (100, 80), the top left corner of
            // the preview rectangle.
            const uint8_t* s = pixels->PixelPtr(100 + x, 80 + y);
            const QRgb t = thumb.pixel(x, y);
            const bool same = qBlue(t) == s[0] && qGreen(t) == s[1] && qRed(t) == s[2];
            // With no filter, the rows above the caption must equal the layer exactly. From row 96
            // down, each differing pixel counts as caption ink, and more than 50 of them show that
            // text was really drawn.
            if (y < 96) differing += same ? 0 : 1;
            else captionInk += same ? 0 : 1;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(captionInk, 50);
}

TEST_F(FilterLists, CaptionSizeTopAndShadowFollowThePreviewHeight) {
    // The expected values fit integer steps from the height: points = h / 12, top = h - h / 5,
    // shadow = points / 10 + 1, and pixels = points * 4 / 3 rounded. For 240 rows that gives 20,
    // 192, 3 and 27; for 8 rows 0, 7, 1 and 0. The 240 x 320 case shows that the width plays no
    // part.
    struct Case {
        int w, h, points, top, shadow, pixels;
    } cases[] = {{160, 120, 10, 96, 2, 13}, {320, 240, 20, 192, 3, 27}, {8, 8, 0, 7, 1, 0}, {240, 320, 26, 256, 3, 35}};
    for (const Case& c : cases) {
        const ThumbCaptionGeometry g = ThumbCaptionGeometryFor(c.w, c.h);
        EXPECT_EQ(g.points, c.points) << c.w << "x" << c.h;
        EXPECT_EQ(g.top, c.top) << c.w << "x" << c.h;
        EXPECT_EQ(g.shadow, c.shadow) << c.w << "x" << c.h;
        EXPECT_EQ(g.pixelHeight, c.pixels) << c.w << "x" << c.h;
    }
    // Drawn on a grey 320 x 240 preview: nothing above row 192, white text centred, black shadow right of it.
    auto m = Main(0);
    TframeRight& panel = *m->frameRightMain;
    AddPhoto(*m, 640, 480, 128);
    SetPreview(100, 100, 420, 340);
    panel.stCategorieFiltriClick(panel.stCategorieFiltri[0]);
    const QImage& thumb = panel.thumbPictures[0];
    ASSERT_EQ(thumb.size(), QSize(320, 240));
    // The start values lie outside the picture, so a colour that never occurs is noticed:
    // whiteRight stays -1 and the ASSERT below stops the test before the centre is worked out.
    int firstInkRow = 240, whiteLeft = 320, whiteRight = -1, darkRight = -1;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const QRgb t = thumb.pixel(x, y);
            if (qRed(t) != 128 || qGreen(t) != 128 || qBlue(t) != 128) firstInkRow = std::min(firstInkRow, y);
            // The limits of 250 and 5 take only nearly pure white and black. The grey background
            // of 128 and the blended edges of the letters fall between them.
            if (qGray(t) > 250) whiteLeft = std::min(whiteLeft, x), whiteRight = std::max(whiteRight, x);
            if (qGray(t) < 5) darkRight = std::max(darkRight, x);
        }
    EXPECT_GE(firstInkRow, 192);
    // The first ink must appear within one text height of 27 pixels below the caption's top.
    EXPECT_LT(firstInkRow, 192 + 27);
    ASSERT_GE(whiteRight, 0);
    EXPECT_NEAR((whiteLeft + whiteRight) / 2.0, 160.0, 4.0);
    // The shadow is the same text moved right by 3 pixels, so its right edge lies that far beyond
    // the white one. A pixel either way is allowed for blended edges.
    EXPECT_NEAR(darkRight - whiteRight, 3, 1);
}

TEST_F(FilterLists, RenderingEndsWhereTheEngineFails) {
    struct Case {
        int previewAnswer, positionAnswer;  // -2: the engine answers; -1: null
        int shown;
    } cases[] = {
        {-1, -2, 0},  // refused: the slot stays hidden
        {0, -2, 1},   // not made: shown, then the rendering stops
        {-2, -1, 0},  // no preview position
        {-2, -2, 5},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh window, so neither the replaced answers nor the slots shown by
        // the case before carry over.
        auto m = Main(0);
        TframeRight& panel = *m->frameRightMain;
        AddPhoto(*m, 320, 240);
        // An entry in answers overrides the engine's reply, so it is set only when the case asks
        // for one; -2 leaves the command to the engine.
        if (c.previewAnswer != -2) m->answers[0x10] = c.previewAnswer;
        if (c.positionAnswer != -2) m->answers[0x20001] = c.positionAnswer;
        // Category 4 has five entries, which is why the case without a failure shows 5.
        panel.ShowFilterCategory(4);
        EXPECT_EQ(ShownSlots(panel), c.shown) << c.previewAnswer << " " << c.positionAnswer;
        // The tool must return to 1001 on the failing paths too, or the panel would go on ignoring
        // clicks.
        EXPECT_EQ(m->GetTool(), 1001);
    }
    // Without a document, and for a category without entries.
    auto m = Main(0);
    TframeRight& panel = *m->frameRightMain;
    panel.ShowFilterCategory(3);
    EXPECT_LE(ShownSlots(panel), 1);
    // Empty and out-of-range categories must clear the strip as well, not leave the thumbnails of
    // the category shown before.
    for (int category : {9, 19, -1, 20}) {
        panel.ShowFilterCategory(category);
        EXPECT_EQ(ShownSlots(panel), 0) << category;
        EXPECT_EQ(m->GetTool(), 1001);
        EXPECT_NE(panel.scrollboxPreview->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
}

TEST_F(FilterLists, EscDuringAThumbnailEndsTheRenderingAfterIt) {
    auto m = Main(0);
    TframeRight& panel = *m->frameRightMain;
    // The layer's progress bars report to the view there is when they are made.
    platform::fakes::FakeProgressView bar;
    // The view and the pump are installed before the layer is made and before anything renders.
    // Their guards are declared after the objects they point to, so they are destroyed first.
    platform::fakes::ScopedProgressView barGuard(&bar);
    platform::fakes::ScriptedPump pump;
    platform::fakes::ScopedPump pumpGuard(&pump);
    AddPhoto(*m, 640, 480);
    SetPreview(100, 80, 260, 200);
    // The key waits in the queue before the rendering starts and is read during the first
    // thumbnail. That one is still finished and shown; 608 and 609, the other entries of category
    // 3, are never requested.
    pump.queue.push_back({platform::fakes::ScriptedPump::Kind::KeyDown, platform::fakes::ScriptedPump::kEscape});
    panel.ShowFilterCategory(3);
    EXPECT_EQ(SentIds(*m, 0x10), std::vector<int>{601});
    EXPECT_EQ(ShownSlots(panel), 1);
    EXPECT_EQ(m->GetTool(), 1001);
    // The strip holds no more than the thumbnails shown.
    EXPECT_EQ(panel.scrollboxPreview->widget()->height(), 120);
}

TEST_F(FilterLists, ACategoryClickMovesTheHighlight) {
    auto m = Main(0);
    // A simulated mouse click follows, so the window and the filter box are shown and pending
    // events handled first.
    m->show();
    QApplication::processEvents();
    TframeRight& panel = *m->frameRightMain;
    panel.gbFiltri->show();
    AddPhoto(*m, 320, 240);
    // The selected title is larger and centred, with blue text on white; the whole look is
    // compared, so a half-applied change fails.
    auto highlighted = [&](int i) {
        const TClickLabel* t = panel.stCategorieFiltri[static_cast<size_t>(i)];
        return t->x() == 6 && t->width() == 120 && t->height() == 24 && t->font().pointSize() == 12 &&
               t->palette().color(QPalette::Window) == QColor(255, 255, 255) &&
               t->palette().color(QPalette::WindowText) == QColor(0x55, 0x88, 0xFF) &&
               (t->alignment() & Qt::AlignHCenter);
    };
    // The look of a title that is not selected. A title losing the highlight must get back its
    // position, size, font and colours.
    auto plain = [&](int i) {
        const TClickLabel* t = panel.stCategorieFiltri[static_cast<size_t>(i)];
        return t->x() == 2 && t->width() == 106 && t->height() == 20 && t->font().pointSize() == 10 &&
               t->palette().color(QPalette::Window) == QColor(128, 128, 128) &&
               t->palette().color(QPalette::WindowText) == QColor(0, 0, 0);
    };
    QTest::mouseClick(panel.stCategorieFiltri[5], Qt::LeftButton);
    EXPECT_TRUE(highlighted(5));
    for (int i : {0, 1, 4, 6, 7}) EXPECT_TRUE(plain(i)) << i;
    EXPECT_EQ(panel.currentFilterCategory, 5);
    // Category 5 has five entries. The record is not cleared between the clicks, so the repeated
    // click brings the total to 10.
    EXPECT_EQ(SentIds(*m, 0x10).size(), 5u);
    // Again: re-rendered, still highlighted.
    panel.stCategorieFiltriClick(panel.stCategorieFiltri[5]);
    EXPECT_TRUE(highlighted(5));
    EXPECT_EQ(SentIds(*m, 0x10).size(), 10u);
    // A click without a sender falls back to category 0 and moves the highlight there.
    panel.stCategorieFiltriClick(nullptr);
    EXPECT_TRUE(highlighted(0));
    EXPECT_TRUE(plain(5));
    EXPECT_EQ(panel.currentFilterCategory, 0);
}

TEST_F(FilterLists, ClicksWhileARenderingRunsRenderNothingAndOpenNothing) {
    auto m = Main(0);
    TframeRight& panel = *m->frameRightMain;
    PaletteGuard palette(m.get());
    AddPhoto(*m, 320, 240);
    int toolAfterRefresh = 0, pumped = 0;
    // The engine pumps the clicks while it renders the first thumbnail.
    m->whileRunning = [&](int code) {
        // Only the first render command triggers the clicks. Other codes return before the counter
        // is touched, and later thumbnails find it above 0, so the clicks are made exactly once.
        if (code != 0x10 || pumped++ > 0) return;
        panel.imgImgClick(panel.imgImg[0]);
        panel.toolbutPhoto_Click(panel.toolbutPhotoFilters[0]);
        panel.stCategorieFiltriClick(panel.stCategorieFiltri[5]);
        panel.butAggiornaClick(panel.butAggiorna);
        toolAfterRefresh = m->GetTool();
    };
    panel.stCategorieFiltriClick(panel.stCategorieFiltri[3]);
    // Refresh normally ends by selecting tool 1. Finding 1000 right after the nested call shows
    // that it left the running rendering alone.
    EXPECT_EQ(toolAfterRefresh, 1000);
    // The outer rendering runs to its end with the three ids of category 3, although category 5
    // was selected on the way. No id appears twice, so nothing was rendered from inside.
    EXPECT_EQ(SentIds(*m, 0x10), (std::vector<int>{601, 608, 609}));
    EXPECT_TRUE(SentIds(*m, 0x20003).empty());
    EXPECT_FALSE(frmFiltriOption->isVisible());
    // The click changed the highlight and the category, not the thumbnails.
    EXPECT_EQ(panel.currentFilterCategory, 5);
    EXPECT_EQ(ShownSlots(panel), 3);
    EXPECT_EQ(m->GetTool(), 1001);
}

TEST_F(FilterLists, AThumbnailClickOpensThePaletteOnItsFilter) {
    auto m = Main(0);
    TframeRight& panel = *m->frameRightMain;
    PaletteGuard palette(m.get());
    AddPhoto(*m, 320, 240);
    panel.stCategorieFiltriClick(panel.stCategorieFiltri[1]);
    m->sent.clear();
    // Goes through the label's own onClick, so the connection to the panel is tested as well. Slot
    // 2 of category 1 stands for filter 29.
    panel.imgImg[2]->onClick(panel.imgImg[2]);
    EXPECT_EQ(SentIds(*m, 0x20003), std::vector<int>{29});
    EXPECT_TRUE(frmFiltriOption->isVisible());
    // Its top at the top of the preview box, wherever the panel lies in the window,
    // unless that would take its foot past the window's.
    const int previewTop = m->mapFromGlobal(panel.scrollboxPreview->mapToGlobal(QPoint(0, 0))).y();
    // The lower of the two limits wins: the palette lines up with the preview box, or moves up
    // until its foot meets the window's.
    EXPECT_EQ(frmFiltriOption->y(), std::min(previewTop, m->size().height() - frmFiltriOption->height()));
    // A shown palette keeps its place.
    frmFiltriOption->move(10, 300);
    // The palette is still visible, so this click changes its filter from 29 to 27 but must not
    // move it from row 300.
    panel.imgImgClick(panel.imgImg[0]);
    EXPECT_EQ(SentIds(*m, 0x20003), (std::vector<int>{29, 27}));
    EXPECT_EQ(frmFiltriOption->y(), 300);
    frmFiltriOption->hide();

    // Moved low or sideways and closed, it opens again at the preview box, inside
    // the window, whatever the window's size.
    for (const QSize size : {QSize(1000, 700), QSize(1600, 1000), QSize(1100, 720)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        m->resize(size);
        QApplication::processEvents();
        // Too low, too far right, and beyond the top left corner. Hiding it afterwards matters,
        // because only a closed palette is placed anew.
        for (const QPoint at : {QPoint(10, size.height() - 40), QPoint(size.width() - 30, 200), QPoint(-200, -50)}) {
            frmFiltriOption->move(at);
            frmFiltriOption->hide();
            panel.imgImgClick(panel.imgImg[2]);
            ASSERT_TRUE(frmFiltriOption->isVisible());
            const QRect placed = frmFiltriOption->geometry();
            EXPECT_TRUE(QRect(QPoint(0, 0), m->size()).contains(placed))
                << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
            const int top = m->mapFromGlobal(panel.scrollboxPreview->mapToGlobal(QPoint(0, 0))).y();
            // The exact top is required only where the palette fits below it; otherwise being
            // inside the window is enough.
            if (top + placed.height() <= m->size().height()) EXPECT_EQ(placed.y(), top);
        }
    }
    frmFiltriOption->hide();

    // A slot past the category's entries, a busy filter tool, a refused record: nothing opens.
    m->sent.clear();
    // Category 1 fills slots 0 to 5, so slot 8 has no entry behind it. This and the null sender
    // must return before any command is sent.
    panel.imgImgClick(panel.imgImg[8]);
    panel.imgImgClick(nullptr);
    m->SetTool(1000);
    panel.imgImgClick(panel.imgImg[1]);
    EXPECT_TRUE(SentIds(*m, 0x20003).empty());
    m->SetTool(1001);
    // Here the request does go out, so 28 is recorded, but the refusal must keep the palette
    // closed.
    m->answers[0x20003] = -1;
    panel.imgImgClick(panel.imgImg[1]);
    EXPECT_EQ(SentIds(*m, 0x20003), std::vector<int>{28});
    EXPECT_FALSE(frmFiltriOption->isVisible());
}

// A language switch names the shown thumbnails in the new language, as a fresh
// showing of the category does.
TEST_F(FilterLists, TheShownThumbnailsTakeTheNewLanguagesNames) {
    auto m = Main(0);
    TframeRight& panel = *m->frameRightMain;
    AddPhoto(*m, 640, 480);
    SetPreview(100, 80, 260, 200);
    panel.stCategorieFiltriClick(panel.stCategorieFiltri[1]);
    // QImage copies on write, so this copy keeps the English picture when the panel changes its
    // own.
    const QImage english = panel.thumbPictures[1];  // "Brightness and contrast"
    ASSERT_FALSE(english.isNull());
    m->mnuLinguaItalianoClick();
    // Nothing was clicked since the switch, so a difference can only come from the panel redrawing
    // the caption itself.
    const QImage switched = panel.thumbPictures[1];
    EXPECT_NE(switched, english);
    // The stored picture and the one on the label must change together.
    EXPECT_EQ(panel.imgImg[1]->pixmap().toImage(), switched);
    panel.stCategorieFiltriClick(panel.stCategorieFiltri[1]);
    // Equality with a fresh rendering shows that the switch left no trace of the English text
    // under the new caption.
    EXPECT_EQ(panel.thumbPictures[1], switched);
}

TEST_F(FilterLists, PhotoButtonsOpenTheirFiltersFromTheLists) {
    // Both arrays follow the button index. The first six ids belong to category 1, the next four
    // to category 2 and the last two to category 3, so the buttons must search across categories.
    const int ids[TframeRight::kPhotoButtons] = {27, 28, 29, 30, 25, 26, 705, 605, 720, 17, 601, 608};
    const int hints[TframeRight::kPhotoButtons] = {5950, 5951, 5952, 5953, 5954, 5955,
                                                   5960, 5961, 5962, 5963, 5970, 5971};
    auto m = Main(1);
    TframeRight& panel = *m->frameRightMain;
    PaletteGuard palette(m.get());
    AddPhoto(*m, 320, 240);
    for (int i = 0; i < TframeRight::kPhotoButtons; ++i) {
        QToolButton* but = panel.toolbutPhotoFilters[static_cast<size_t>(i)];
        EXPECT_EQ(but->toolTip().toStdString(), g_Engine->GetLanguage()->GetString(hints[i])) << i;
        m->sent.clear();
        // Hidden before each click, so that a visible palette proves this button opened it and not
        // an earlier one.
        frmFiltriOption->hide();
        but->click();
        EXPECT_EQ(SentIds(*m, 0x20003), std::vector<int>{ids[i]}) << but->objectName().toStdString();
        EXPECT_TRUE(frmFiltriOption->isVisible()) << i;
    }
    // Before the lists are bound, and without a sender, nothing opens.
    m->sent.clear();
    // The buttons find their filters in the lists, so with the lists empty a click has nothing to
    // open and sends no command.
    panel.ClearFilterLists();
    panel.toolbutPhotoFilters[0]->click();
    panel.toolbutPhoto_Click(nullptr);
    EXPECT_TRUE(SentIds(*m, 0x20003).empty());
}

TEST_F(FilterLists, RefreshRendersTheCurrentCategoryAndSelectsThePreviewTool) {
    auto m = Main(0);
    TframeRight& panel = *m->frameRightMain;
    AddPhoto(*m, 320, 240);
    panel.stCategorieFiltriClick(panel.stCategorieFiltri[3]);
    m->sent.clear();
    panel.lblAggiorna->onClick(panel.lblAggiorna);
    EXPECT_EQ(SentIds(*m, 0x10), (std::vector<int>{601, 608, 609}));
    // Refresh ends on tool 1, whereas a category click ends on 1001.
    EXPECT_EQ(m->GetTool(), 1);
    EXPECT_EQ(panel.lblAggiorna->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(panel.lblAggiorna->text().toStdString(), "Refresh");
    // Showing the drawing view refreshes them too.
    m->sent.clear();
    m->ShowDrawingView();
    EXPECT_EQ(SentIds(*m, 0x10), (std::vector<int>{601, 608, 609}));
    EXPECT_EQ(m->GetTool(), 1);
}

}  // namespace
}  // namespace apptest
