#include <filesystem>
#include <memory>
#include <string>

#include <QTest>

#include "app/panels/FrameRight.h"
#include "app/window/ToolTable.h"
#include "controls/Mycolorboxedited.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "tests/app/e2e/Session.h"
#include "tests/support/OutsideTools.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

using PaintToolsSession = Session;
using testsupport::HasTool;
using testsupport::RunCommand;

fs::path WriteWhiteJpeg(const fs::path& folder, int w, int h) {
    CSurfaceData white(w, h, 4);
    white.Fill(255, 255, 255, 255);
    const fs::path path = folder / "white.jpg";
    CFileFormat formats;
    CSurfaceData* slot = &white;
    EXPECT_EQ(formats.Save(&slot, path.string()), 1);
    return path;
}

// ImageMagick's answer for an fx expression over the picture.
std::string Fx(const fs::path& png, const std::string& expression) {
    return RunCommand("convert '" + png.string() + "' -format '%[fx:" + expression + "]' info: 2>&1");
}

std::string RedAt(const fs::path& png, int x, int y) {
    const std::string p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    return Fx(png, p + ".r>0.8 && " + p + ".g<0.35 && " + p + ".b<0.35");
}

// Every pixel that is clearly red, as 1, else 0: the largest of them.
std::string AnyRed(const fs::path& png) {
    return RunCommand("convert '" + png.string() + "' -fx '(r>0.8&&g<0.35&&b<0.35)?1:0' -format '%[fx:maxima.r]' info: 2>&1");
}

// A white photograph; the brush in red as the drawing section sets it; a drag with
// tool 110 across the canvas; the saved PNG holds red along the drag, and after
// Edit > Undo none.
TEST_F(PaintToolsSession, ARedStrokeIsSavedAndUndoneInOneStep) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    TfrmMain& m = Main();
    OpenThroughMenu(WriteWhiteJpeg(folder.path(), 200, 150));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    Settle();

    int dim[9] = {0, 9, 100, 0, 0, 0, 0, 0, 0};
    g_Engine->Command(0x60003, "commandSetBrushDim", &dim[0], &dim[1], &dim[2], &dim[3], &dim[4], &dim[5], &dim[6],
                      &dim[7], &dim[8]);
    m.frameRightMain->colorpickerMain->SetCProperty(TMyColorBoxEdited::idColorSelect, 0x0000FF);  // red
    m.frameRightMain->colorpickerMainColorChange(m.frameRightMain->colorpickerMain);
    m.SetTool(ToolBrush);

    // Document row 75 from column 20 to 180, in canvas pixels.
    const auto canvas = [&](int x, int y) {
        return QPoint(static_cast<int>(x * m.zoom - m.visibleRect.left), static_cast<int>(y * m.zoom - m.visibleRect.top));
    };
    QTest::mouseMove(m.imgMain, canvas(20, 75));
    QTest::mousePress(m.imgMain, Qt::LeftButton, {}, canvas(20, 75));
    for (int x = 30; x <= 180; x += 10) QTest::mouseMove(m.imgMain, canvas(x, 75));
    QTest::mouseRelease(m.imgMain, Qt::LeftButton, {}, canvas(180, 75));
    Settle();
    SaveScreenshot(m.grab().toImage(), "paint_tools_stroke.png");

    dialogs.files.push_back({(folder / "stroke").string(), 6});  // the PNG entry
    TriggerMenu("File", "Save image as...");
    const fs::path stroke = folder / "stroke.png";
    ASSERT_TRUE(fs::exists(stroke));

    TriggerMenu("Edit", "Undo");
    dialogs.files.push_back({(folder / "undone").string(), 6});
    TriggerMenu("File", "Save image as...");
    const fs::path undone = folder / "undone.png";
    ASSERT_TRUE(fs::exists(undone));

    if (!HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    for (int x : {25, 60, 100, 140, 175}) EXPECT_EQ(RedAt(stroke, x, 75), "1") << "along the drag at " << x;
    for (const QPoint away : {QPoint(100, 20), QPoint(100, 130), QPoint(5, 75)})
        EXPECT_EQ(RedAt(stroke, away.x(), away.y()), "0") << "away from the drag";
    EXPECT_EQ(AnyRed(undone), "0");
}

}  // namespace
}  // namespace e2e
