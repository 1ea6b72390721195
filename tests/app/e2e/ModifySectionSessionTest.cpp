// The modify section as a user meets it: a photograph resized, its canvas grown
// around the bottom-left corner, a crop dragged on the canvas, and undo in
// layer mode keeping the section in front.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "app/common/ClickLabel.h"
#include "app/panels/FrameRight.h"
#include "engine/MireloZUV.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using ModifySession = Session;

void Type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

TEST_F(ModifySession, ResizeCanvasSizeCropAndUndoInLayerMode) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    TfrmMain& m = Main();
    TframeRight& panel = *m.frameRightMain;
    OpenThroughMenu(WritePhotograph(folder.path(), 3000, 1500));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    ASSERT_EQ(g_Engine->GetUnit(), 2);  // a file opens in mm
    ASSERT_EQ(g_Engine->GetProject().dpi, 300);
    QTest::mouseClick(panel.toolbutGestPage, Qt::LeftButton);
    Settle();

    // Resize without proportions to 127 x 63.5 mm.
    QTest::mouseClick(panel.toolbutModifySize, Qt::LeftButton);
    Settle();
    EXPECT_EQ(panel.editRModifyNewWidth->text().toStdString(), "254.00");
    panel.cbProporzioni->setChecked(false);
    Type(panel.editRModifyNewWidth, "127");
    Type(panel.editRModifyNewHeight, "63.5");
    QTest::mouseClick(panel.lblModifyOk, Qt::LeftButton);
    Settle();
    EXPECT_EQ(g_Engine->GetPrjWidth(), 1500);
    EXPECT_EQ(g_Engine->GetPrjHeight(), 750);
    SaveScreenshot(m.grab().toImage(), "modify_resize.png");

    // Canvas size 254 x 127 mm around the bottom-left cell.
    QTest::mouseClick(panel.toolbutModifyCanvasSize, Qt::LeftButton);
    Settle();
    EXPECT_EQ(panel.editModifySize_X->text().toStdString(), "127.00");
    QTest::mouseClick(panel.imgSizePos[6], Qt::LeftButton);
    Type(panel.editModifySize_X, "254");
    Type(panel.editModifySize_Y, "127");
    QTest::mouseClick(panel.butModifyOk, Qt::LeftButton);
    Settle();
    EXPECT_EQ(g_Engine->GetPrjWidth(), 3000);
    EXPECT_EQ(g_Engine->GetPrjHeight(), 1500);
    const s_MireloLayer* photo = g_Engine->GetCurrentLayer();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->position.x, 0);
    EXPECT_EQ(photo->position.y, 750);  // the old pixels bottom left
    EXPECT_EQ(panel.editModifySize_X->text().toStdString(), "254.00");
    SaveScreenshot(m.grab().toImage(), "modify_canvas_size.png");

    // A crop dragged with tool 5 becomes the document.
    QTest::mouseClick(panel.toolbutModifyCut, Qt::LeftButton);
    Settle();
    ASSERT_EQ(m.GetTool(), 5);
    const QRect view = m.imgMain->rect();
    const QPoint from = view.center() - QPoint(view.width() / 6, view.height() / 6);
    const QPoint to = view.center() + QPoint(view.width() / 8, view.height() / 8);
    QTest::mousePress(m.imgMain, Qt::LeftButton, {}, from);
    QTest::mouseMove(m.imgMain, (from + to) / 2);
    QTest::mouseMove(m.imgMain, to);
    QTest::mouseRelease(m.imgMain, Qt::LeftButton, {}, to);
    Settle();
    const s_Rect6 cut = m.cutRect;
    ASSERT_GT(cut.right, cut.left);
    ASSERT_GT(cut.bottom, cut.top);
    QTest::mouseClick(panel.lblModifyOk, Qt::LeftButton);
    Settle();
    EXPECT_EQ(g_Engine->GetPrjWidth(), cut.right - cut.left);
    EXPECT_EQ(g_Engine->GetPrjHeight(), cut.bottom - cut.top);
    EXPECT_EQ(m.GetTool(), 3);
    EXPECT_EQ(m.cutRect, s_Rect6{});

    // Undo in layer mode: mode 7, the modify section expanded, the layer section collapsed.
    QTest::mouseClick(panel.toolbutLayer, Qt::LeftButton);
    Settle();
    m.mnuUndoClick();
    Settle();
    EXPECT_EQ(g_Engine->GetPrjWidth(), 3000);
    EXPECT_EQ(panel.sections[0].shown, 1);
    EXPECT_EQ(panel.sections[5].shown, 1);
    EXPECT_GT(panel.sections[0].box->height(), 12);
    EXPECT_EQ(panel.sections[5].box->height(), 12);
    EXPECT_TRUE(panel.toolbutModifyTransform->isVisible());
    SaveScreenshot(m.grab().toImage(), "modify_undo_layer_mode.png");
}

}  // namespace
}  // namespace e2e
