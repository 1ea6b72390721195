// The gradient, shape, sheet-utility and guide sections as a user meets them on
// a photograph: each object is listed in the layers panel and drawn in the view.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "app/common/ClickLabel.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "engine/MireloZUV.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using ObjectSectionsSession = Session;

bool Listed(const TframeLeft& panel, const s_MireloLayer* layer) {
    for (const auto& row : panel.rows)
        if (row.layer == layer && !row.imgDocument->isHidden()) return true;
    return false;
}

// How many pixels of the view differ between two grabs.
int Changed(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST_F(ObjectSectionsSession, GradientShapeThirdsAndAGuideAreListedAndDrawn) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    TfrmMain& m = Main();
    TframeRight& panel = *m.frameRightMain;
    OpenThroughMenu(WritePhotograph(folder.path(), 640, 480));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    Settle();
    const auto view = [&] { return m.imgMain->grab().toImage(); };

    // 1. A gradient layer, listed and drawn; the preview shows its ramp.
    QTest::mouseClick(panel.toolbutMotivi, Qt::LeftButton);
    Settle();
    QImage before = view();
    QTest::mouseClick(panel.lblGradientMake, Qt::LeftButton);
    Settle();
    const s_MireloLayer* gradient = g_Engine->GetCurrentLayer();
    ASSERT_EQ(gradient->kind, kLayerGradient);
    EXPECT_TRUE(Listed(*m.frameLeftMain, gradient));
    EXPECT_GT(Changed(before, view()), 1000);
    const QImage ramp = panel.imgGradient->pixmap().toImage();
    EXPECT_GT(std::abs(qGray(ramp.pixel(1, 10)) - qGray(ramp.pixel(ramp.width() - 2, 10))), 100);
    EXPECT_EQ(m.GetTool(), 709);
    SaveScreenshot(m.grab().toImage(), "sections_gradient.png");

    // 2. Shape 23.
    QTest::mouseClick(panel.toolbutForme, Qt::LeftButton);
    Settle();
    before = view();
    QTest::mouseClick(panel.imgForme[11], Qt::LeftButton);
    Settle();
    const s_MireloLayer* shape = g_Engine->GetCurrentLayer();
    ASSERT_EQ(shape->kind, kLayerForme);
    EXPECT_NE(shape, gradient);
    EXPECT_TRUE(Listed(*m.frameLeftMain, shape));
    EXPECT_EQ(m.GetTool(), 710);
    EXPECT_GT(Changed(before, view()), 100);
    SaveScreenshot(m.grab().toImage(), "sections_shape.png");

    // 3. The rule of thirds.
    QTest::mouseClick(panel.toolbutGestPage, Qt::LeftButton);
    Settle();
    panel.stTitleLabelClick(panel.stFoglioUtility);
    Settle();
    before = view();
    QTest::mouseClick(panel.toolbutGolden[0], Qt::LeftButton);
    Settle();
    const s_MireloLayer* thirds = g_Engine->GetCurrentLayer();
    ASSERT_EQ(thirds->kind, kLayerProporzioniDivine);
    EXPECT_TRUE(Listed(*m.frameLeftMain, thirds));
    EXPECT_EQ(m.GetTool(), 703);
    EXPECT_GT(Changed(before, view()), 100);

    // 4. A horizontal guide in the middle of the photograph, drawn in the view.
    panel.stTitleLabelClick(panel.stGuides);
    Settle();
    panel.rbOrizzontale->click();
    panel.cbGuideMisura->setCurrentIndex(3);  // pixels
    panel.editGuidePos->setText("240");
    before = view();
    QTest::mouseClick(panel.lblGuideAdd, Qt::LeftButton);
    Settle();
    ASSERT_EQ(g_Engine->GetProject().guides.list->Count(), 1);
    EXPECT_EQ(g_Engine->GetProject().guides.list->First()->position, 240);
    const QImage after = view();
    // The changed pixels lie on one row of the view, across most of the picture.
    int bestRow = -1, bestCount = 0;
    for (int y = 0; y < after.height(); ++y) {
        int n = 0;
        for (int x = 0; x < after.width(); ++x) n += after.pixel(x, y) != before.pixel(x, y);
        if (n > bestCount) bestCount = n, bestRow = y;
    }
    EXPECT_GT(bestCount, after.width() / 3) << "row " << bestRow;
    SaveScreenshot(m.grab().toImage(), "sections_guide.png");
}

}  // namespace
}  // namespace e2e
