#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include "app/window/ToolTable.h"
#include "engine/MireloZUV.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using CutFrameSession = Session;

void Move(QWidget* canvas, QPoint to, Qt::MouseButtons held) {
    QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton, held,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
}
void LeftDrag(QWidget* canvas, QPoint to) { Move(canvas, to, Qt::LeftButton); }

// The photograph under the cut tool of the image, as the modify section selects
// it: a drag marks the cut rectangle, the release gives the frame tool with its
// nine dotted handles, and the right-edge handle moves the rectangle's right side.
TEST_F(CutFrameSession, CutDragGivesAFrameWithHandlesThatResizeIt) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    TfrmMain& m = Main();
    OpenThroughMenu(WritePhotograph(folder.path(), 400, 300));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    TriggerMenu("View", "Fit to window");
    Settle();
    const QImage before = m.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto canvasOf = [&](int x, int y) {
        return QPoint(static_cast<int>(x * m.zoom) - m.visibleRect.left,
                      static_cast<int>(y * m.zoom) - m.visibleRect.top);
    };

    m.SetTool(ToolCutImage);
    QTest::mousePress(m.imgMain, Qt::LeftButton, {}, canvasOf(100, 80));
    LeftDrag(m.imgMain, canvasOf(200, 150));
    LeftDrag(m.imgMain, canvasOf(300, 220));
    QTest::mouseRelease(m.imgMain, Qt::LeftButton, {}, canvasOf(300, 220));
    Settle();
    ASSERT_EQ(m.GetTool(), ToolCutImageFrame);
    const s_Point<int> from = m.CanvasToDocument(canvasOf(100, 80).x(), canvasOf(100, 80).y());
    const s_Point<int> to = m.CanvasToDocument(canvasOf(300, 220).x(), canvasOf(300, 220).y());
    EXPECT_EQ((std::vector<int>{m.cutRect.left, m.cutRect.top, m.cutRect.right, m.cutRect.bottom}),
              (std::vector<int>{from.x, from.y, to.x, to.y}));

    // The window grab shows each of the nine handles dotted: along its top side
    // some pixels changed against the grab before, not all.
    m.repaint();
    Settle();
    const QImage after = m.grab().toImage().convertToFormat(QImage::Format_RGB32);
    SaveScreenshot(after, "cut_frame_handles.png");
    ASSERT_NE(m.toolHandles, nullptr);
    ASSERT_EQ(m.toolHandles->size(), 9u);
    for (const ToolHandle& h : *m.toolHandles) {
        SCOPED_TRACE(h.type);
        ASSERT_EQ(h.rect.right - h.rect.left, 10);
        int changed = 0;
        for (int x = h.rect.left; x < h.rect.right; ++x) {
            const QPoint at = m.imgMain->mapTo(&m, QPoint(x, h.rect.top));
            if (before.pixel(at) != after.pixel(at)) ++changed;
        }
        EXPECT_GE(changed, 3);
        EXPECT_LT(changed, 10);
    }

    const s_Rect6 start = m.cutRect;
    const ToolHandle* right = nullptr;
    for (const ToolHandle& h : *m.toolHandles)
        if (h.type == HandleRight) right = &h;
    ASSERT_NE(right, nullptr);
    const QPoint grip((right->rect.left + right->rect.right) / 2, (right->rect.top + right->rect.bottom) / 2);
    Move(m.imgMain, grip, Qt::NoButton);
    EXPECT_EQ(m.canvasCursor, crSizeWE);
    QTest::mousePress(m.imgMain, Qt::LeftButton, {}, grip);
    LeftDrag(m.imgMain, grip + QPoint(40, 25));
    QTest::mouseRelease(m.imgMain, Qt::LeftButton, {}, grip + QPoint(40, 25));
    Settle();
    EXPECT_EQ(m.cutRect.right, start.right + static_cast<int>(40 / m.zoom));
    EXPECT_EQ(m.cutRect.left, start.left);
    EXPECT_EQ(m.cutRect.top, start.top);
    EXPECT_EQ(m.cutRect.bottom, start.bottom);
}

}  // namespace
}  // namespace e2e
