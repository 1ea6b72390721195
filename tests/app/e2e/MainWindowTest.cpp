#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <QImage>
#include <QScrollBar>

#include "engine/MireloZUV.h"
#include "imaging/formats/FileFormat.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using MainWindowSession = Session;

int Diff(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Start the program, open a photograph through File > Open, fit it: the view
// shows the whole picture, centred on grey, at the fit zoom, and the screen
// shows what the window painted.
TEST_F(MainWindowSession, OpensAPhotographFittedToTheView) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    const auto photo = WritePhotograph(folder.path(), 1600, 1200);
    OpenThroughMenu(photo);
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    TriggerMenu("View", "Fit to window");
    Settle();

    TfrmMain& m = Main();
    const int W = g_Engine->GetPrjWorkWidth(), H = g_Engine->GetPrjWorkHeight();
    ASSERT_EQ(W, 1600);
    ASSERT_EQ(H, 1200);
    ASSERT_EQ(m.documentPath, photo.string());
    // Fit: the largest hundredth that leaves half a hundredth of room.
    const double room = std::min(static_cast<double>(m.viewWidth) / W, static_cast<double>(m.viewHeight) / H);
    EXPECT_LE(m.zoom, room - 0.005 + 1e-9);
    EXPECT_GT(m.zoom, room - 0.015);
    EXPECT_NEAR(m.zoom * 100, std::round(m.zoom * 100), 1e-6);
    const std::string percent = std::to_string(static_cast<int>(std::lround(m.zoom * 100)));
    const std::string caption = m.windowTitle().toStdString();
    EXPECT_NE(caption.find("Mirelo Art 1.44.138"), std::string::npos) << caption;
    EXPECT_NE(caption.find(" ( Zoom : " + percent + "% )"), std::string::npos) << caption;
    EXPECT_NE(caption.find("meadow.jpg"), std::string::npos) << caption;
    EXPECT_FALSE(m.scrollbarMainH->isEnabled());
    EXPECT_FALSE(m.scrollbarMainV->isEnabled());

    // The canvas against the photograph as the JPEG reader decodes it.
    CFileFormat formats;
    CSurfaceData* read = nullptr;
    ASSERT_EQ(formats.Load(&read, photo.string()), 1);
    const std::unique_ptr<CSurfaceData> decoded(read);
    const QImage canvas = m.imgMain->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(canvas.width(), m.imgMain->width());
    long inside = 0, error = 0, greyOutside = 0, outside = 0;
    int left = canvas.width(), right = -1, top = canvas.height(), bottom = -1;
    for (int y = 0; y < canvas.height(); y += 3)
        for (int x = 0; x < canvas.width(); x += 3) {
            const s_Point<int> d = m.CanvasToDocument(x, y);
            const QRgb shown = canvas.pixel(x, y);
            // Stay a pixel clear of the edges, where rounding picks either side.
            const bool in = d.x >= 0 && d.y >= 0 && d.x < W && d.y < H;
            const s_Point<int> before = m.CanvasToDocument(x - 1, y - 1), after = m.CanvasToDocument(x + 1, y + 1);
            const bool edge = in != (before.x >= 0 && before.y >= 0 && after.x < W && after.y < H);
            if (edge) continue;
            if (in) {
                const uint8_t* p = decoded->PixelPtr(d.x, d.y);
                error += Diff(shown, qRgb(p[2], p[1], p[0]));
                ++inside;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            } else {
                ++outside;
                if (shown == qRgb(128, 128, 128)) ++greyOutside;
            }
        }
    ASSERT_GT(inside, 0);
    // Resampling softens the grass and the edges; a wrong place or scale does far worse.
    EXPECT_LT(static_cast<double>(error) / inside, 24.0);
    EXPECT_EQ(greyOutside, outside);
    // The picture fills the view in one direction and is centred in the other.
    const int shownW = static_cast<int>(W * m.zoom), shownH = static_cast<int>(H * m.zoom);
    // (Samples every third pixel, clear of the edges.)
    EXPECT_NEAR(right - left, shownW, 8);
    EXPECT_NEAR(bottom - top, shownH, 8);
    EXPECT_NEAR(left, canvas.width() - 1 - right, 6);
    EXPECT_NEAR(top, canvas.height() - 1 - bottom, 6);

    // What the X server shows, as ImageMagick grabs it.
    const QImage screen = ImportRootWindow(folder.path());
    if (!screen.isNull()) {
        const QPoint origin = m.imgMain->mapToGlobal(QPoint(0, 0));
        long differ = 0, total = 0;
        for (int y = 0; y < canvas.height(); y += 5)
            for (int x = 0; x < canvas.width(); x += 5) {
                ++total;
                if (Diff(screen.pixel(origin.x() + x, origin.y() + y), canvas.pixel(x, y)) > 6) ++differ;
            }
        EXPECT_EQ(differ, 0) << "of " << total;
    }
    SaveScreenshot(m.grab().toImage(), "mainwindow.png");
}

}  // namespace
}  // namespace e2e
