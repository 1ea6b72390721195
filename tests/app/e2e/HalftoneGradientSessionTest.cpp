/*
 * Draws a gradient and a halftone layer into a three-layer project, saves it, opens it through the
 * menu and checks the engine's layers, the canvas and the left panel. WriteProject hands back
 * copies of both layers' pixels, because its Project is destroyed when it returns; these byte
 * strings are the reference for the rest of the test. They serve twice: blended to predict the
 * canvas colours, then compared byte for byte once the engine's commands have run on the opened
 * layers.
 */
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include "app/panels/FrameLeft.h"
#include "classi/loadsave/LoadSaveProject.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/Gradient.h"
#include "layers/generated/Halftone.h"
#include "surface/Surface.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using HalftoneGradientSession = Session;

constexpr int kW = 400, kH = 300;

struct Project {
    s_MireloArtProject header;
    cList<s_MireloLayer*> layers;
    ~Project() { DeleteItems(layers); }

    s_MireloLayer* Add(const char* name, int16_t kind, uint8_t fill) {
        auto* l = new s_MireloLayer;
        l->name = name;
        l->kind = kind;
        l->surface = std::make_unique<CSurface>(4);
        CSurfaceData data(kW, kH, 4);
        // One value goes into all four channels, so 255 gives opaque white and 0 gives transparent
        // black.
        data.Fill(fill, fill, fill, fill);
        CSurfaceData* slot = &data;
        l->surface->AssignData(&slot);
        layers.Append(l);
        return l;
    }
};

// Copies row by row, four bytes a pixel, so anything a surface may keep between rows stays out.
// Pixel (x, y) then starts at byte (y * width + x) * 4, which the canvas check relies on.
std::string PixelsOf(const CSurfaceData& d) {
    std::string bytes;
    for (int y = 0; y < d.GetHeight(); ++y)
        bytes.append(reinterpret_cast<const char*>(d.RowPtr(y)), static_cast<size_t>(d.GetWidth()) * 4);
    return bytes;
}

// Sum of the three channel differences, from 0 to 765; alpha is ignored.
int Diff(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// A white background, a linear gradient from red to yellow and, on top, a
// screen of dark lines painted over the left half.
fs::path WriteProject(const fs::path& folder, std::string& gradient, std::string& screen) {
    Project p;
    p.header.width = p.header.workWidth = kW;
    p.header.height = p.header.workHeight = kH;
    p.header.dpi = p.header.workDpi = 96;
    p.header.thumbnail = std::make_unique<CSurfaceData>(4, 3, 4);
    p.Add("Background", kLayerRaster, 255);

    s_MireloLayer* g = p.Add("Sky", kLayerGradient, 0);
    g->gradient = NewGradientRecord(kW, kH);
    // Bytes run blue, green, red, alpha, so {0, 0, 255, 255} is opaque red.
    static constexpr uint8_t kYellow[4] = {0, 255, 255, 255}, kRed[4] = {0, 0, 255, 255};
    std::memcpy(g->gradient->items->First()->color, kRed, 4);
    std::memcpy(g->gradient->items->Last()->color, kYellow, 4);
    g->gradient->line = {0, 0, kW, kH};
    GradientRamp ramp;
    // The ramp is built from the record, so the end colours must be set before this call.
    BuildGradientRamp(*g->gradient, 4, ramp);
    DrawGradient(*g->gradient, ramp, *g->surface->GetData());
    gradient = PixelsOf(*g->surface->GetData());

    s_MireloLayer* h = p.Add("Screen", kLayerRetino, 0);
    h->halftone = NewHalftoneRecord(kW, kH);
    s_MireloRetino& r = *h->halftone;
    r.pattern = std::make_unique<CSurfaceData>(8, 8, 4);
    // Only the alpha byte is written: the top three of the tile's eight rows are opaque and the
    // other five clear, which makes horizontal lines.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) r.pattern->PixelPtr(x, y)[3] = y < 3 ? 255 : 0;
    r.colour[0] = 90, r.colour[1] = 20, r.colour[2] = 10;
    CSurfaceData* mask = r.alphaMask->GetData();
    // Fills the first 200 bytes of each row, one byte a pixel, which opens the mask over columns 0
    // to 199.
    for (int y = 0; y < kH; ++y) std::memset(mask->RowPtr(y), 255, kW / 2);
    RenderHalftone(r, *h->surface->GetData());
    screen = PixelsOf(*h->surface->GetData());

    const fs::path path = folder / "generated.amrl";
    CMireloArtLoadSaveProject facade(&p.header, &p.layers);
    EXPECT_EQ(facade.Save(path, 1, 0), 1);
    return path;
}

// Matches by the layer's address, not its name; null when no row shows the layer.
const TframeLeft::Row* RowOf(TframeLeft& panel, const s_MireloLayer* layer) {
    for (const auto& r : panel.rows)
        if (r.layer == layer) return &r;
    return nullptr;
}

// Open a project holding a gradient and a halftone layer through File > Open:
// the canvas shows both over the background, the layers panel has their rows
// with their kind icons, and the commands draw the same pixels again.
TEST_F(HalftoneGradientSession, OpensAProjectWithGradientAndHalftoneLayers) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    std::string gradient, screen;
    const fs::path path = WriteProject(folder.path(), gradient, screen);
    OpenThroughMenu(path);
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    Settle();

    TfrmMain& m = Main();
    ASSERT_EQ(g_Engine->GetLayerCount(), 3);
    // ItemAt counts from 1, so 2 is the gradient and 3, the last of three, is the halftone.
    s_MireloLayer* sky = g_Engine->GetLayers()->ItemAt(2);
    s_MireloLayer* lines = g_Engine->GetLayers()->ItemAt(3);
    ASSERT_EQ(sky->kind, kLayerGradient);
    ASSERT_NE(sky->gradient, nullptr);
    ASSERT_EQ(lines->kind, kLayerRetino);
    ASSERT_NE(lines->halftone, nullptr);
    ASSERT_NE(lines->halftone->pattern, nullptr);

    // The canvas: the screen over the gradient over white.
    const QImage canvas = m.imgMain->grab().toImage().convertToFormat(QImage::Format_RGB32);
    long inside = 0, error = 0, inked = 0;
    for (int y = 0; y < canvas.height(); y += 2)
        for (int x = 0; x < canvas.width(); x += 2) {
            const s_Point<int> d = m.CanvasToDocument(x, y);
            if (d.x < 1 || d.y < 1 || d.x >= kW - 1 || d.y >= kH - 1) continue;
            const size_t at = (static_cast<size_t>(d.y) * kW + d.x) * 4;
            const auto* s = reinterpret_cast<const uint8_t*>(screen.data()) + at;
            const auto* g = reinterpret_cast<const uint8_t*>(gradient.data()) + at;
            // Both ends of the gradient are opaque, so its alpha and the white background can be
            // left out. Where the screen is clear the gradient's value stays; where it is opaque
            // the ink replaces it, and blue 90 at alpha 128 over 0 gives 11520 / 255 = 45.
            // Channels are blue first, so qRgb takes them as 2, 1, 0.
            auto over = [&](int c) { return (s[c] * s[3] + g[c] * (255 - s[3])) / 255; };
            const QRgb expected = qRgb(over(2), over(1), over(0));
            error += Diff(canvas.pixel(x, y), expected);
            ++inside;
            // The ink was set as blue 90, green 20, red 10, which is qRgb(10, 20, 90). Counting
            // close matches shows that the lines themselves appear, which a low mean error alone
            // would not.
            if (s[3] == 255 && Diff(canvas.pixel(x, y), qRgb(10, 20, 90)) < 40) ++inked;
        }
    ASSERT_GT(inside, 1000);
    EXPECT_LT(static_cast<double>(error) / inside, 24.0);
    EXPECT_GT(inked, 100);

    // The layers panel: a row for each, marked with the kind's icon.
    TframeLeft& panel = *m.frameLeftMain;
    struct Expect {
        s_MireloLayer* layer;
        const char* name;
        size_t icon;
    } rows[] = {{sky, "Sky", 7}, {lines, "Screen", 1}};
    for (const Expect& e : rows) {
        const TframeLeft::Row* row = RowOf(panel, e.layer);
        ASSERT_NE(row, nullptr) << e.name;
        EXPECT_FALSE(row->imgDocument->isHidden()) << e.name;
        EXPECT_EQ(row->editLayer->text().toStdString(), e.name);
        QImage expected = TPanelImage::FromBitmap(e.layer->preview.get());
        ASSERT_FALSE(expected.isNull()) << e.name;
        {
            // The painter has to be gone before the image is copied below, hence the inner block.
            QPainter painter(&expected);
            painter.drawImage(0, 0, panel.imglistType[e.icon]);
        }
        const QRect icon(0, 0, 16, 16);
        EXPECT_EQ(row->imgDocument->Picture().copy(icon).convertToFormat(QImage::Format_RGB32),
                  expected.copy(icon).convertToFormat(QImage::Format_RGB32))
            << e.name;
    }

    // The layers' commands make the same pixels from the records read.
    g_Engine->SelectLayer(sky);
    int unused = 0;
    g_Engine->Command(0x31016, "commandGradientDraw", &unused);
    // Each string holds 400 * 300 * 4 = 480000 bytes; EXPECT_TRUE on the comparison keeps them out
    // of the failure message, where EXPECT_EQ would print them.
    EXPECT_TRUE(PixelsOf(*sky->surface->GetData()) == gradient);
    g_Engine->SelectLayer(lines);
    g_Engine->Command(0x35001, "commandMakeRetini");
    EXPECT_TRUE(PixelsOf(*lines->surface->GetData()) == screen);
    SaveScreenshot(m.grab().toImage(), "generatedlayers.png");
}

}  // namespace
}  // namespace e2e
