#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include "app/window/ToolTable.h"
#include "engine/MireloZUV.h"
#include "imaging/formats/FileFormat.h"
#include "tests/app/e2e/Session.h"
#include "tests/support/OutsideTools.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

using LayerMenuSession = Session;

struct Rgb {
    int r = -1, g = -1, b = -1, a = 255;
    int Diff(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

// One pixel of a file as ImageMagick reads it.
Rgb PixelOf(const fs::path& file, int x, int y) {
    const std::string at = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    std::string format;
    for (const char* channel : {".r", ".g", ".b", ".a"})
        format += "%[fx:int(255*" + at + channel + "+0.5)] ";
    std::istringstream out(testsupport::RunCommand("identify -format '" + format + "' '" + file.string() + "'"));
    Rgb p;
    out >> p.r >> p.g >> p.b >> p.a;
    return p;
}

Rgb PixelOf(const CSurfaceData& s, int x, int y) {
    const uint8_t* p = s.PixelPtr(x, y);
    return {p[2], p[1], p[0]};
}

// The photograph opened, Edit > Free transform, a right click on the canvas and
// "Rotate 90° right" from the pop-up, Layer > Rasterise, then the image saved
// as PNG: the turned layer leaves the top-left corner uncovered, still covers
// the centre with the photograph's centre, and has turned clockwise.
TEST_F(LayerMenuSession, TurnedThroughThePopUpRasterisedAndSaved) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    TfrmMain& m = Main();
    const fs::path photo = WritePhotograph(folder.path(), 400, 300);
    OpenThroughMenu(photo);
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    TriggerMenu("View", "Fit to window");
    s_MireloLayer* layer = g_Engine->GetCurrentLayer();
    ASSERT_NE(layer, nullptr);

    TriggerMenu("Edit", "Free transform");
    EXPECT_EQ(m.GetTool(), ToolTransform);
    ASSERT_TRUE(layer->kind & kLayerTransformOn);

    m.show();
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    const QPoint centre(m.imgMain->width() / 2, m.imgMain->height() / 2);
    QTest::mouseClick(m.imgMain, Qt::RightButton, {}, centre);
    Settle();
    QMenu* pop = m.popmenuTransform;
    ASSERT_TRUE(pop->isVisible());
    QAction* turn = nullptr;
    for (QAction* a : pop->actions())
        if (a->text() == QString::fromUtf8("Rotate 90° right")) turn = a;
    ASSERT_NE(turn, nullptr);
    SaveScreenshot(m.grab().toImage(), "transform_popup.png");
    QTest::mouseClick(pop, Qt::LeftButton, {}, pop->actionGeometry(turn).center());
    Settle();
    EXPECT_FALSE(pop->isVisible());
    EXPECT_DOUBLE_EQ(layer->angle, 90.0);

    TriggerMenu("Layer", "Rasterise the layer");
    EXPECT_EQ(layer->kind, 0);
    EXPECT_EQ(m.GetTool(), ToolPreviewPos);
    SaveScreenshot(m.grab().toImage(), "transform_rasterised.png");

    dialogs.files.push_back({(folder / "turned").string(), 6});  // the PNG entry
    TriggerMenu("File", "Save image as...");
    const fs::path saved = folder / "turned.png";
    ASSERT_TRUE(fs::exists(saved));

    if (!testsupport::HasTool("identify")) GTEST_SKIP() << "ImageMagick missing";
    EXPECT_EQ(testsupport::RunCommand("identify -format '%m %w %h' '" + saved.string() + "'"), "PNG 400 300");
    CFileFormat formats;
    CSurfaceData* read = nullptr;
    ASSERT_EQ(formats.Load(&read, photo.string()), 1);
    const std::unique_ptr<CSurfaceData> decoded(read);
    const Rgb corner = PixelOf(saved, 0, 0);
    EXPECT_GT(corner.Diff(PixelOf(*decoded, 0, 0)), 60);
    EXPECT_EQ(corner.a, 0);  // no layer covers it
    // The centre turns onto itself, give or take a pixel of the turn's rounding.
    const Rgb middle = PixelOf(saved, 200, 150);
    EXPECT_EQ(middle.a, 255);
    int nearest = 1 << 20;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) nearest = std::min(nearest, middle.Diff(PixelOf(*decoded, 200 + dx, 150 + dy)));
    EXPECT_LT(nearest, 24);
    // Turned clockwise, as "right" reads on screen: the sky of the photograph's
    // top is now on the right, the grass of its bottom on the left.
    const Rgb right = PixelOf(saved, 330, 150), left = PixelOf(saved, 70, 150);
    EXPECT_GT(right.b, right.r);
    EXPECT_GT(left.g, left.b);
}

}  // namespace
}  // namespace e2e
