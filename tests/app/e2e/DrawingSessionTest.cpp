#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <QGroupBox>
#include <QTest>
#include <QToolButton>

#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "app/window/ToolTable.h"
#include "controls/Mycolorboxedited.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using DrawingSession = Session;

const CSurfaceData* LayerPixels() {
    const s_MireloLayer* layer = g_Engine->GetCurrentLayer();
    return layer && layer->surface ? layer->surface->GetData() : nullptr;
}

bool IsRed(const uint8_t* px) { return px[2] > 200 && px[1] < 60 && px[0] < 60; }

QImage CurrentThumb(const TfrmMain& m) {
    const TframeLeft& panel = *m.frameLeftMain;
    const int row = panel.shapeDocumentTag;
    if (row < 0 || row >= TframeLeft::kRows) return {};
    return panel.rows[static_cast<size_t>(row)].imgDocument->Picture();
}

// The photograph opened; the pen, red from the picker and a size of about 20
// chosen in the drawing section; a drag paints the layer red along it and the
// layer's thumbnail follows; with the eraser the preview is the checkerboard
// and a drag over the red line brings the photograph back.
TEST_F(DrawingSession, APenStrokeInRedIsErasedBackToThePhotograph) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    TfrmMain& m = Main();
    TframeRight& panel = *m.frameRightMain;
    OpenThroughMenu(WritePhotograph(folder.path(), 200, 150));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    Settle();
    ASSERT_NE(LayerPixels(), nullptr);
    const std::unique_ptr<CSurfaceData> photo(LayerPixels()->Clone());

    QTest::mouseClick(panel.toolbutDraw, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(panel.gbDisegna->isVisible());
    EXPECT_EQ(panel.toolPictures[0].size(), QSize(306, 88));  // the strip from gfx/

    QTest::mouseClick(panel.brushShapes[4], Qt::LeftButton);  // the pen
    EXPECT_EQ(panel.brushShapes[4]->objectName(), "shapePen");
    EXPECT_EQ(m.GetTool(), ToolBrush);
    EXPECT_EQ(panel.brushIndex, 1);
    QTest::mouseClick(panel.colorpickerMain, Qt::LeftButton, {}, QPoint(4, 4));  // red
    EXPECT_GT((panel.brushColour >> 16) & 0xFF, 220u);  // bytes blue, green, red, alpha
    EXPECT_LT(panel.brushColour & 0xFF, 40u);
    // Size 20 as near as the slider goes: about 3.5 units a pixel, 9 pixels left of 50.
    TMyTrackBarMac* size = panel.tbBrushSize;
    const QPoint thumb = size->GetSliderRect().center();
    QTest::mousePress(size, Qt::LeftButton, {}, thumb);
    QTest::mouseMove(size, thumb - QPoint(9, 0));
    QTest::mouseRelease(size, Qt::LeftButton, {}, thumb - QPoint(9, 0));
    EXPECT_NEAR(size->Position(), 20, 2);
    Settle();
    const QImage thumbBefore = CurrentThumb(m);

    // Document row 75 from column 20 to 180, in canvas pixels.
    const auto canvas = [&](int x, int y) {
        return QPoint(static_cast<int>(x * m.zoom - m.visibleRect.left), static_cast<int>(y * m.zoom - m.visibleRect.top));
    };
    const auto drag = [&] {
        QTest::mouseMove(m.imgMain, canvas(20, 75));
        QTest::mousePress(m.imgMain, Qt::LeftButton, {}, canvas(20, 75));
        for (int x = 30; x <= 180; x += 10) QTest::mouseMove(m.imgMain, canvas(x, 75));
        QTest::mouseRelease(m.imgMain, Qt::LeftButton, {}, canvas(180, 75));
        Settle();
    };
    drag();
    SaveScreenshot(m.grab().toImage(), "drawing_section_stroke.png");
    // The pen's nib draws a thin line along a level drag: some pixels of every column are red.
    const CSurfaceData* layer = LayerPixels();
    std::vector<QPoint> line;
    for (int y = 60; y <= 90; ++y)
        for (int x = 25; x <= 175; ++x)
            if (IsRed(layer->PixelPtr(x, y))) line.push_back(QPoint(x, y));
    EXPECT_GE(line.size(), 150u);
    for (int x : {25, 60, 100, 140, 175}) {
        bool red = false;
        for (int y = 70; y <= 80; ++y) red = red || IsRed(layer->PixelPtr(x, y));
        EXPECT_TRUE(red) << "column " << x;
    }
    for (const QPoint away : {QPoint(100, 30), QPoint(100, 125), QPoint(3, 75)})
        EXPECT_EQ(std::memcmp(layer->PixelPtr(away.x(), away.y()), photo->PixelPtr(away.x(), away.y()), 4), 0);
    const std::unique_ptr<CSurfaceData> painted(layer->Clone());
    const QImage thumbAfter = CurrentThumb(m);
    EXPECT_FALSE(thumbAfter.isNull());
    EXPECT_NE(thumbAfter, thumbBefore);

    // The eraser: the checkerboard, then the photograph back under the line.
    QTest::mouseClick(panel.toolbutEraser, Qt::LeftButton);
    EXPECT_EQ(m.GetTool(), ToolEraser);
    const QImage preview = panel.imgBrush->pixmap().toImage();
    EXPECT_EQ(preview.pixelColor(10, 5), QColor(0, 128, 0));
    EXPECT_EQ(preview.pixelColor(10, 25), QColor(255, 255, 255));
    EXPECT_EQ(preview.pixelColor(70, 5), QColor(255, 255, 255));
    EXPECT_EQ(preview.pixelColor(70, 25), QColor(0, 128, 0));
    drag();
    SaveScreenshot(m.grab().toImage(), "drawing_section_erased.png");
    // Where the line is solid red the photograph is back; the soft edges lose their red.
    layer = LayerPixels();
    size_t solid = 0;
    for (const QPoint p : line) {
        const uint8_t* now = layer->PixelPtr(p.x(), p.y());
        const uint8_t* red = painted->PixelPtr(p.x(), p.y());
        const uint8_t* was = photo->PixelPtr(p.x(), p.y());
        EXPECT_FALSE(IsRed(now)) << p.x() << ", " << p.y();
        bool opaque = true;  // the brush colour itself
        for (int c = 0; c < 3; ++c) opaque = opaque && std::abs(red[c] - int((panel.brushColour >> (8 * c)) & 0xFF)) <= 2;
        if (!opaque) continue;
        ++solid;
        for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(now[c] - was[c]), 3) << p.x() << ", " << p.y();
    }
    EXPECT_GE(solid, 100u);  // the middle row of the line at least
}

}  // namespace
}  // namespace e2e
