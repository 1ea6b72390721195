#include <cmath>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>

#include "engine/MireloZUV.h"
#include "imaging/formats/FileFormat.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using FreeTransformSession = Session;

int Diff(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// What the canvas shows against the photograph drawn upright at `at`: the mean
// error where the photograph lies, and how many of the document's other
// points show the white background.
struct Shown {
    long photoPoints = 0, error = 0, otherPoints = 0, white = 0;
    double Mean() const { return photoPoints ? static_cast<double>(error) / photoPoints : 1e9; }
};

Shown Compare(TfrmMain& m, const CSurfaceData& photo, s_Point<int> at) {
    const QImage canvas = m.imgMain->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int W = g_Engine->GetPrjWorkWidth(), H = g_Engine->GetPrjWorkHeight();
    const auto inside = [&](s_Point<int> d, int x0, int y0, int x1, int y1) {
        return d.x >= x0 && d.y >= y0 && d.x < x1 && d.y < y1;
    };
    // The frame's handles are drawn over the picture (a square at angle 0 takes one
    // pixel more than its rectangle at the right and the bottom).
    const auto onHandle = [&](int x, int y) {
        if (!m.toolHandles) return false;
        for (const ToolHandle& h : *m.toolHandles)
            if (x >= h.rect.left && x <= h.rect.right && y >= h.rect.top && y <= h.rect.bottom) return true;
        return false;
    };
    Shown s;
    for (int y = 0; y < canvas.height(); y += 2)
        for (int x = 0; x < canvas.width(); x += 2) {
            if (onHandle(x, y)) continue;
            const s_Point<int> d = m.CanvasToDocument(x, y);
            // The document's outermost pixels meet the grey around it.
            if (!inside(d, 1, 1, W - 1, H - 1)) continue;
            // Stay two pixels clear of the photograph's edges, where sampling takes either side.
            const s_Point<int> p{d.x - at.x, d.y - at.y};
            const int pw = photo.GetWidth(), ph = photo.GetHeight();
            if (inside(p, 2, 2, pw - 2, ph - 2)) {
                const uint8_t* px = photo.PixelPtr(p.x, p.y);
                s.error += Diff(canvas.pixel(x, y), qRgb(px[2], px[1], px[0]));
                ++s.photoPoints;
            } else if (!inside(p, -2, -2, pw + 2, ph + 2)) {
                ++s.otherPoints;
                if (canvas.pixel(x, y) == qRgb(255, 255, 255)) ++s.white;
            }
        }
    return s;
}

void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// A photograph's layer in free transform (switched on through the engine):
// under the free-transform tool the arrow keys move its frame by the key
// step, the canvas draws it there, and Esc puts the turned frame upright again.
TEST_F(FreeTransformSession, ArrowKeysMoveTheFrameAndEscResetsIt) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    const auto photo = WritePhotograph(folder.path(), 400, 300);
    OpenThroughMenu(photo);
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    TriggerMenu("View", "Fit to window");
    TfrmMain& m = Main();
    s_MireloLayer* layer = g_Engine->GetCurrentLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->position, (s_Point<int>{0, 0}));

    CFileFormat formats;
    CSurfaceData* read = nullptr;
    ASSERT_EQ(formats.Load(&read, photo.string()), 1);
    const std::unique_ptr<CSurfaceData> decoded(read);

    g_Engine->Command(0x1508, "commandLayerEnableTransform");
    ASSERT_TRUE(layer->kind & kLayerTransformOn);
    m.SetTool(712);
    m.show();
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    m.imgMain->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), m.imgMain);

    const int step = static_cast<int>(std::ceil(1.0 / m.zoom + 0.5));
    for (int i = 0; i < 30; ++i) Key(m.imgMain, Qt::Key_Right);
    for (int i = 0; i < 20; ++i) Key(m.imgMain, Qt::Key_Down);
    for (int i = 0; i < 5; ++i) Key(m.imgMain, Qt::Key_Left);
    Settle();
    const s_Point<int> moved{25 * step, 20 * step};
    EXPECT_EQ(layer->corners[0], moved);
    EXPECT_EQ(layer->corners[2], (s_Point<int>{moved.x + 400, moved.y + 300}));
    EXPECT_EQ(layer->position, moved);

    // The canvas shows the photograph at the frame and the white background it left.
    const Shown there = Compare(m, *decoded, moved);
    ASSERT_GT(there.photoPoints, 1000);
    ASSERT_GT(there.otherPoints, 100);
    EXPECT_LT(there.Mean(), 24.0);
    EXPECT_EQ(there.white, there.otherPoints);
    EXPECT_GT(Compare(m, *decoded, {0, 0}).Mean(), there.Mean() + 10);
    SaveScreenshot(m.grab().toImage(), "freetransform.png");

    // Turned through the engine, then Esc: upright at the raster's own size where the frame starts.
    float angle = 30;
    g_Engine->Command(0x150f, "commandLayerTransformAngleAbsolute", &angle);
    ASSERT_NE(layer->corners[1].y, layer->corners[0].y);
    Key(m.imgMain, Qt::Key_Escape);
    Settle();
    const s_Point<int> start = layer->position;
    EXPECT_EQ(layer->angle, 0.0);
    EXPECT_EQ(layer->corners[0], start);
    EXPECT_EQ(layer->corners[2], (s_Point<int>{start.x + 400, start.y + 300}));
    const Shown reset = Compare(m, *decoded, start);
    EXPECT_LT(reset.Mean(), 24.0);
    EXPECT_EQ(reset.white, reset.otherPoints);
}

// Turned with the pop-up's Rotate 90° right and then ended: the photograph stays
// on the page, upright where the frame was, and a new frame finds it there.
TEST_F(FreeTransformSession, EndingATurnedFrameLeavesThePhotographOnThePage) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    const auto photo = WritePhotograph(folder.path(), 400, 300);
    OpenThroughMenu(photo);
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    TriggerMenu("View", "Fit to window");
    TfrmMain& m = Main();
    s_MireloLayer* layer = g_Engine->GetCurrentLayer();
    ASSERT_NE(layer, nullptr);
    CFileFormat formats;
    CSurfaceData* read = nullptr;
    ASSERT_EQ(formats.Load(&read, photo.string()), 1);
    const std::unique_ptr<CSurfaceData> decoded(read);

    g_Engine->Command(0x1508, "commandLayerEnableTransform");
    m.SetTool(712);
    m.show();
    Settle();
    m.popmenuTransform_Rotate90RightClick();
    ASSERT_NE(layer->corners[1].y, layer->corners[0].y);
    m.popmenuTransform_DisableClick();
    Settle();
    EXPECT_EQ(layer->kind & kLayerTransformOn, 0);
    EXPECT_EQ(layer->position, (s_Point<int>{0, 0}));
    const Shown ended = Compare(m, *decoded, layer->position);
    ASSERT_GT(ended.photoPoints, 1000);
    EXPECT_LT(ended.Mean(), 24.0);

    g_Engine->Command(0x1508, "commandLayerEnableTransform");
    EXPECT_EQ(layer->corners[0], (s_Point<int>{0, 0}));
    EXPECT_EQ(layer->corners[2], (s_Point<int>{400, 300}));
}

}  // namespace
}  // namespace e2e
