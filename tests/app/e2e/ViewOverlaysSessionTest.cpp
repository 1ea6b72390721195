#include <memory>
#include <set>
#include <utility>

#include <QImage>
#include <QTest>

#include "app/panels/FrameLeft.h"
#include "app/window/ToolTable.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using ViewOverlaysSession = Session;
using Pixels = std::set<std::pair<int, int>>;

// The canvas pixels of the outline of a document rectangle at 100 %.
Pixels Outline(const TfrmMain& m, int l, int t, int r, int b) {
    Pixels out;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            if (x == l || x == r - 1 || y == t || y == b - 1) out.insert({x - m.visibleRect.left, y - m.visibleRect.top});
    return out;
}

struct Seen {
    int outline = 0, inColour = 0;  // outline pixels on the canvas, and those of the overlay's colour
    int photo = 0, asDecoded = 0;   // other pixels of the photograph, and those the decoder gave
};

Seen Look(TfrmMain& m, const CSurfaceData& decoded, const Pixels& outline, QRgb colour) {
    const QImage canvas = m.imgMain->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Seen s;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb shown = canvas.pixel(x, y) & 0xFFFFFFu;
            if (outline.count({x, y})) {
                ++s.outline;
                if (shown == (colour & 0xFFFFFFu)) ++s.inColour;
                continue;
            }
            const int dx = x + m.visibleRect.left, dy = y + m.visibleRect.top;
            if (dx < 0 || dy < 0 || dx >= decoded.GetWidth() || dy >= decoded.GetHeight()) continue;
            const uint8_t* p = decoded.PixelPtr(dx, dy);
            ++s.photo;
            if (shown == (qRgb(p[2], p[1], p[0]) & 0xFFFFFFu)) ++s.asDecoded;
        }
    return s;
}

// The photograph at 100 %: the red outline of the filter preview rectangle where
// the layer keeps it; the pan icon of the utility strip takes tool 500 and the
// yellow outline of the layer; all else is the photograph as it was decoded.
TEST_F(ViewOverlaysSession, PreviewAndLayerOutlinesOverThePhotographAsDecoded) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    TfrmMain& m = Main();
    const auto photo = WritePhotograph(folder.path(), 400, 300);
    OpenThroughMenu(photo);
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    TriggerMenu("View", "100%");
    ASSERT_EQ(m.zoom, 1.0);
    ASSERT_TRUE(m.GetTool() == ToolNone || m.GetTool() == ToolPreviewPos) << m.GetTool();
    const s_MireloLayer* layer = g_Engine->GetCurrentLayer();
    ASSERT_NE(layer, nullptr);

    CFileFormat formats;
    CSurfaceData* read = nullptr;
    ASSERT_EQ(formats.Load(&read, photo.string()), 1);
    const std::unique_ptr<CSurfaceData> decoded(read);

    const auto* at = static_cast<const int*>(g_Engine->Command(0x20001, "commandGetPreviewPos"));
    ASSERT_NE(at, nullptr);
    const int preview[6] = {at[0], at[1], at[2], at[3], at[4], at[5]};
    ASSERT_GT(preview[4], 2);
    ASSERT_GT(preview[5], 2);
    const Seen first =
        Look(m, *decoded, Outline(m, preview[0], preview[1], preview[0] + preview[4], preview[1] + preview[5]),
             qRgb(255, 0, 0));
    ASSERT_GT(first.outline, 20);
    EXPECT_EQ(first.inColour, first.outline);
    ASSERT_GT(first.photo, 10000);
    EXPECT_EQ(first.asDecoded, first.photo);
    SaveScreenshot(m.grab().toImage(), "view_overlays_preview.png");

    TframeLeft& panel = *m.frameLeftMain;
    QTest::mouseClick(panel.imgUtility, Qt::LeftButton, {}, panel.rectPan.center());
    Settle();
    ASSERT_EQ(m.GetTool(), ToolPanLayer);
    const Seen second = Look(m, *decoded,
                             Outline(m, layer->position.x, layer->position.y, layer->position.x + 400,
                                     layer->position.y + 300),
                             qRgb(255, 255, 0));
    ASSERT_GT(second.outline, 20);
    EXPECT_EQ(second.inColour, second.outline);
    ASSERT_GT(second.photo, 10000);
    EXPECT_EQ(second.asDecoded, second.photo);  // the preview rectangle went with tool 0
    SaveScreenshot(m.grab().toImage(), "view_overlays_pan.png");
}

}  // namespace
}  // namespace e2e
