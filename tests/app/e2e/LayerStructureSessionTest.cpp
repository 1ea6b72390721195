#include <cstdlib>
#include <string>
#include <vector>

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "app/panels/FrameLeft.h"
#include "engine/MireloZUV.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using LayerStructureSession = Session;

// The names the layers panel shows, from the bottom row up.
std::vector<std::string> ShownNames(const TframeLeft& panel) {
    std::vector<std::string> names;
    for (int i = TframeLeft::kRows - 1; i >= 0; --i) {
        const QLineEdit* edit = panel.rows[static_cast<size_t>(i)].editLayer;
        if (!edit->isHidden()) names.push_back(edit->text().toStdString());
    }
    return names;
}

// Mean difference per channel between two grabs of the canvas.
double Difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 1e9;
    long long sum = 0, n = 0;
    for (int y = 0; y < a.height(); y += 3)
        for (int x = 0; x < a.width(); x += 3) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            n += 3;
        }
    return n ? static_cast<double>(sum) / static_cast<double>(n) : 0;
}

// The layers panel's strip duplicates and deletes the current layer, Edit > Undo
// brings the deleted one back, and Layer > Collapse all merges everything into
// one layer; the rows and the canvas follow each step.
TEST_F(LayerStructureSession, StripDuplicatesAndDeletesUndoRestoresCollapseMerges) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    OpenThroughMenu(WritePhotograph(folder.path(), 400, 300));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    TriggerMenu("View", "Fit to window");
    TfrmMain& m = Main();
    TframeLeft& panel = *m.frameLeftMain;
    auto canvas = [&m] {
        Settle();
        return m.imgMain->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto click = [&](const QRect& icon) {
        QTest::mouseClick(panel.imgUtility, Qt::LeftButton, {}, icon.center());
        Settle();
    };
    s_MireloLayer* photo = g_Engine->GetCurrentLayer();
    ASSERT_NE(photo, nullptr);
    const std::vector<std::string> start = ShownNames(panel);
    ASSERT_EQ(start.size(), 1u);
    const QImage upright = canvas();

    // Duplicate: a second row, the copy current; turned upside down it shows on the canvas.
    click(panel.rectDuplicate);
    s_MireloLayer* copy = g_Engine->GetCurrentLayer();
    ASSERT_NE(copy, photo);
    EXPECT_EQ(g_Engine->GetLayerCount(), 2);
    const std::vector<std::string> two = ShownNames(panel);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], start[0]);
    EXPECT_EQ(two[1], copy->name);
    g_Engine->Command(0x1500, "commandFlip");
    m.PaintView();
    const QImage flipped = canvas();
    EXPECT_GT(Difference(flipped, upright), 5.0);

    // Delete: the copy leaves the rows and the canvas.
    click(panel.rectDelete);
    EXPECT_EQ(copy->deletedInHistory, 1);
    EXPECT_EQ(g_Engine->GetCurrentLayer(), photo);
    EXPECT_EQ(ShownNames(panel), start);
    EXPECT_LT(Difference(canvas(), upright), 1.0);

    // Edit > Undo brings it back.
    TriggerMenu("Edit", "Undo");
    EXPECT_EQ(copy->deletedInHistory, 0);
    EXPECT_EQ(ShownNames(panel), two);
    EXPECT_LT(Difference(canvas(), flipped), 1.0);

    // Layer > Collapse all: one layer, numbered 1, showing what was shown.
    TriggerMenu("Layer", "Collapse all");
    EXPECT_EQ(g_Engine->GetLayerCount(), 1);
    const std::vector<std::string> merged = ShownNames(panel);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0], "Layer 1");
    EXPECT_LT(Difference(canvas(), flipped), 2.0);
    SaveScreenshot(m.grab().toImage(), "layers_collapsed.png");
}

}  // namespace
}  // namespace e2e
