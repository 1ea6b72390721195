#include <filesystem>

#include <QComboBox>
#include <QTest>

#include "app/panels/FrameLeft.h"
#include "app/window/ToolTable.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using CanvasToolsSession = Session;

int RowOf(const TframeLeft& panel, const s_MireloLayer* layer) {
    for (int i = 0; i < TframeLeft::kRows; ++i) {
        const auto& row = panel.rows[static_cast<size_t>(i)];
        if (row.layer == layer && !row.imgDocument->isHidden()) return i;
    }
    return -1;
}

// A photograph with an image inserted as a layer above it: clicking the
// photograph's row makes it current with the move tool and shows its opacity and
// blend mode; once it is locked in the utility strip, the pan icon gives the
// preview tool instead of the move tool.
TEST_F(CanvasToolsSession, LayerRowSelectsTheMoveToolAndALockedLayerPansNoMore) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    TfrmMain& m = Main();
    TframeLeft& panel = *m.frameLeftMain;
    OpenThroughMenu(WritePhotograph(folder.path(), 400, 300));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    s_MireloLayer* photo = g_Engine->GetCurrentLayer();
    ASSERT_NE(photo, nullptr);
    photo->opacity = 55;
    photo->blendMode = 2;

    std::filesystem::create_directories(folder.path() / "second");
    dialogs.files.push_back({WritePhotograph(folder.path() / "second", 120, 90).string(), 0});
    TriggerMenu("Layer", "Insert an image as a layer...");
    ASSERT_EQ(g_Engine->GetLayerCount(), 2);
    ASSERT_NE(g_Engine->GetCurrentLayer(), photo);
    EXPECT_EQ(m.GetTool(), 0);

    const int row = RowOf(panel, photo);
    ASSERT_GE(row, 0);
    QTest::mouseClick(panel.rows[static_cast<size_t>(row)].imgDocument, Qt::LeftButton);
    Settle();
    EXPECT_EQ(g_Engine->GetCurrentLayer(), photo);
    EXPECT_EQ(m.GetTool(), ToolPanLayer);
    EXPECT_EQ(m.canvasCursor, crMove);
    EXPECT_EQ(m.imgMain->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(panel.tbOpacity->Position(), 55);
    EXPECT_EQ(panel.cbComposite->currentIndex(), TframeLeft::PositionOfBlendCode(2));

    const auto click = [&](const QRect& icon) {
        QTest::mouseClick(panel.imgUtility, Qt::LeftButton, {}, icon.center());
        Settle();
    };
    click(panel.rectLock);
    ASSERT_EQ(photo->locked, 1);
    click(panel.rectPan);
    EXPECT_EQ(m.GetTool(), ToolPreviewPos);
    EXPECT_EQ(m.canvasCursor, crCross);
    EXPECT_EQ(m.imgMain->cursor().shape(), Qt::CrossCursor);

    click(panel.rectLock);
    ASSERT_EQ(photo->locked, 0);
    click(panel.rectPan);
    EXPECT_EQ(m.GetTool(), ToolPanLayer);
    SaveScreenshot(m.grab().toImage(), "canvas_tools_move.png");
}

}  // namespace
}  // namespace e2e
