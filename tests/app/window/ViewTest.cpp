/*
 * Drives the main window's zoom handlers and checks what they leave behind: the zoom value,
 * caption, slider position, scroll bars, visible rectangle and painted bitmap. Most tests write
 * the view and document sizes straight into the form, so the arithmetic doesn't depend on a real
 * screen. The two that check centring and painting show the window and call FormResize first, so
 * that the view size comes from the laid-out widgets.
 */
#include <cmath>

#include <QApplication>
#include <QScrollBar>

#include "controls/Mytrackbarmac.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

using View = AppTest;

// The smaller of the two ratios decides: 1000/2000 is 0.5 and 1000/1000 is 1, so 0.5 less 0.005 is
// 0.495, cut to 0.49. For 10/100000 the subtraction would go below zero, so the result is held at
// 0.005.
TEST_F(View, FitChoosesTheRatioLessAHalfPercentCutToHundredths) {
    auto m = MakeMain();
    struct Case {
        int vw, vh, w, h;
        double zoom;
    } cases[] = {
        {800, 600, 4000, 3000, 0.19},  // 0.2 less 0.005
        {1000, 1000, 2000, 1000, 0.49},
        {410, 1000, 1000, 1000, 0.40},  // 0.41 less 0.005 is 0.405, cut to 0.40
        {10, 10, 100000, 100000, 0.005},  // never zoom 0
    };
    for (const Case& c : cases) {
        m->viewWidth = c.vw;
        m->viewHeight = c.vh;
        m->width = c.w;
        m->height = c.h;
        m->mnuZoomFitClick();
        EXPECT_NEAR(m->zoom, c.zoom, 1e-12) << c.vw << "x" << c.vh << " for " << c.w << "x" << c.h;
        EXPECT_GT(m->zoom, 0.0);
    }
    // The height still holds 100000 from the last case, so a zero width alone must be enough to
    // leave the zoom untouched.
    m->width = 0;
    m->zoom = 0.7;
    m->mnuZoomFitClick();
    EXPECT_EQ(m->zoom, 0.7);  // nothing without a document
}

TEST_F(View, ZoomStepsSnapToFivePercent) {
    auto m = MakeMain();
    m->width = m->height = 100;
    // Zooming in behaves like adding 0.05 and rounding to the nearest step: 0.29 gives 0.34, then
    // 0.35, not 0.30. Zooming out rounds down: 1.04 gives 0.99, then 0.95. The results stop at 32
    // and at 0.05 held as a float, which the 1e-12 tolerance tells apart from the double 0.05.
    // From 0.005, zooming out therefore raises the zoom.
    struct Case {
        double from;
        bool in;
        double to;
    } cases[] = {{1.0, true, 1.05},  {1.02, true, 1.05}, {0.29, true, 0.35}, {31.99, true, 32},
                 {1.0, false, 0.95}, {1.04, false, 0.95}, {0.07, false, 0.0500000007450580597},
                 {0.005, false, 0.0500000007450580597}};
    for (const Case& c : cases) {
        m->zoom = c.from;
        c.in ? m->mnuZoomInClick() : m->mnuZoomOutClick();
        EXPECT_NEAR(m->zoom, c.to, 1e-12) << c.from << (c.in ? " in" : " out");
    }
}

TEST_F(View, CaptionShowsTheZoomAndKeepsBothEndsOfALongPath) {
    auto m = MakeMain();
    m->width = m->height = 100;
    m->mnuZoom100Click();
    const std::string first = m->windowTitle().toStdString();
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(first.rfind(std::string(TfrmMain::TitleString()), 0), 0u);
    EXPECT_NE(first.find(" ( Zoom : 100% )"), std::string::npos);
    EXPECT_EQ(m->captionWidth, static_cast<int>(first.size()));

    // This path has 227 characters, so the caption can stay within captionWidth only by dropping
    // the middle.
    m->documentPath = "/home/user/" + std::string(200, 'x') + "/end-of-path.jpg";
    m->mnuZoomPercentoClick(50);
    const std::string caption = m->windowTitle().toStdString();
    EXPECT_NE(caption.find(" ( Zoom : 50% ) /home/"), std::string::npos);
    EXPECT_NE(caption.find(" .. "), std::string::npos);
    EXPECT_EQ(caption.substr(caption.size() - 8), "path.jpg");
    EXPECT_LE(static_cast<int>(caption.size()), m->captionWidth);
}

TEST_F(View, SliderFollowsTheZoom) {
    auto m = MakeMain();
    m->width = m->height = 100;
    // The scale isn't linear: 37 to 100 percent takes 7 positions, 100 to 300 takes 10. 36 and 37
    // lie on either side of a position change.
    struct Case {
        int tag;
        int position;
    } cases[] = {{37, 10}, {36, 9}, {100, 17}, {300, 27}};
    for (const Case& c : cases) {
        m->mnuZoomPercentoClick(c.tag);
        EXPECT_EQ(static_cast<int>(m->tbZoom->Position()), c.position) << c.tag;
    }
}

TEST_F(View, ASmallDocumentIsCentredAndItsCornerIsPixelZero) {
    auto m = MakeMain();
    m->show();
    QApplication::processEvents();
    m->FormResize();
    ASSERT_GT(m->viewWidth, 100);
    ASSERT_GT(m->viewHeight, 80);
    m->width = 100;
    m->height = 80;
    m->mnuZoom100Click();
    EXPECT_FALSE(m->scrollbarMainH->isEnabled());
    EXPECT_FALSE(m->scrollbarMainV->isEnabled());
    EXPECT_LT(m->visibleRect.left, 0);
    EXPECT_LT(m->visibleRect.top, 0);
    // A negative left edge is the margin before the document. With a left of -200, canvas column
    // 200 is document column 0.
    const s_Point<int> p = m->CanvasToDocument(-m->visibleRect.left, -m->visibleRect.top);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    const SentCommand* view = m->Find(12);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->name, "commandViewPrj");
}

TEST_F(View, PaintViewShowsTheCompositeCentredOnGrey) {
    auto m = MakeMain();
    m->show();
    QApplication::processEvents();
    m->FormResize();
    CMireloZUV& e = *g_Engine;
    auto* layer = new s_MireloLayer;
    layer->name = "Background";
    layer->surface = std::make_unique<CSurface>(4);
    CSurfaceData* data = new CSurfaceData(400, 300, 4);
    for (int y = 0; y < 300; ++y) {
        uint8_t* p = data->RowPtr(y);
        for (int x = 0; x < 400; ++x, p += 4) p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 255;
    }
    layer->surface->AssignData(&data);
    delete data;
    e.m_Layers->Append(layer);
    e.m_CurrentLayer = layer;
    // The form fits by its own width and height, so they must agree with the engine's project.
    e.m_Project.width = e.m_Project.workWidth = m->width = 400;
    e.m_Project.height = e.m_Project.workHeight = m->height = 300;
    m->mnuZoomFitClick();
    ASSERT_GT(m->zoom, 0.0);
    const Bitmap32& b = m->imgMain->bitmap;
    ASSERT_EQ(b.width, m->imgMain->Width());
    ASSERT_EQ(b.height, m->imgMain->Height());
    const uint8_t* centre = b.Pixel(b.width / 2, b.height / 2);
    EXPECT_EQ(centre[2], 255);
    EXPECT_EQ(centre[0], 0);
    // The document fills the view in its narrower direction, grey shows beside it.
    const s_Point<int> corner = m->CanvasToDocument(-m->visibleRect.left, -m->visibleRect.top);
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0);
    const uint8_t* edge = b.Pixel(0, 0);
    // The top left pixel lies outside the document only if there is a margin on some side.
    if (m->visibleRect.left < 0 || m->visibleRect.top < 0) EXPECT_EQ(edge[0], 128);
}

TEST_F(View, ALargeDocumentScrollsFromTheCentre) {
    auto m = MakeMain();
    m->viewWidth = 800;
    m->viewHeight = 600;
    m->width = 4000;
    m->height = 3000;
    m->mnuZoom100Click();
    EXPECT_TRUE(m->scrollbarMainH->isEnabled());
    // The range is document less view, 4000 - 800 = 3200, and the start is its middle, 1600.
    // Vertically, 3000 - 600 = 2400 gives 1200.
    EXPECT_EQ(m->scrollbarMainH->maximum(), 3200);
    EXPECT_EQ(m->scrollbarMainH->value(), 1600);
    EXPECT_EQ(m->scrollbarMainV->value(), 1200);
    EXPECT_EQ(m->visibleRect.left, 1600);
}

}  // namespace
}  // namespace apptest
