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
#include "layers/generated/Shape.h"
#include "layers/generated/ShapeCatalogue.h"
#include "surface/Surface.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using ShapeLayerSession = Session;

constexpr int kW = 400, kH = 300;

// A project as the program keeps it: a white background and a shape layer.
struct Project {
    s_MireloArtProject header;
    cList<s_MireloLayer*> layers;
    ~Project() { DeleteItems(layers); }

    s_MireloLayer* Add(const char* name) {
        auto* l = new s_MireloLayer;
        l->name = name;
        l->surface = std::make_unique<CSurface>(4);
        CSurfaceData data(kW, kH, 4);
        data.Fill(255, 255, 255, 255);
        CSurfaceData* slot = &data;
        l->surface->AssignData(&slot);
        layers.Append(l);
        return l;
    }
};

int Diff(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The shape layer's record: a blue five-pointed star with a thick red border.
std::unique_ptr<s_MireloForme> StarRecord() {
    auto shape = NewShapeRecord(kW, kH);
    BuildShapeOutline(*shape, 62);
    SetShapeRect(*shape, {80, 40, 320, 260, 0, 0});
    SetShapeStyle(*shape, 4, 0xFF2020E0u, 0xFFE03010u, 100);  // B, G, R, A little-endian
    return shape;
}

std::string PixelsOf(const CSurfaceData& d) {
    std::string bytes;
    for (int y = 0; y < d.GetHeight(); ++y)
        bytes.append(reinterpret_cast<const char*>(d.RowPtr(y)), static_cast<size_t>(d.GetWidth()) * 4);
    return bytes;
}

// Writes the project; the shape layer's pixels come back through `pixels`.
fs::path WriteShapeProject(const fs::path& folder, std::string& pixels) {
    Project p;
    p.header.width = p.header.workWidth = kW;
    p.header.height = p.header.workHeight = kH;
    p.header.dpi = p.header.workDpi = 96;
    p.header.thumbnail = std::make_unique<CSurfaceData>(4, 3, 4);
    p.Add("Background");
    s_MireloLayer* l = p.Add("Star");
    l->kind = kLayerForme;
    l->shape = StarRecord();
    DrawShapeRecord(*l->shape, *l->surface);
    pixels = PixelsOf(*l->surface->GetData());

    const fs::path path = folder / "star.amrl";
    CMireloArtLoadSaveProject facade(&p.header, &p.layers);
    EXPECT_EQ(facade.Save(path, 1, 0), 1);
    return path;
}

// Open a project with a shape layer through File > Open: the canvas shows its
// pixels and the layers panel its row with the shape icon; drawing the loaded
// record again changes nothing, and File > Save writes the layer back as it was read.
TEST_F(ShapeLayerSession, OpensShowsAndSavesAShapeLayer) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    const std::unique_ptr<s_MireloForme> star = StarRecord();
    std::string pixels;
    const fs::path original = WriteShapeProject(folder.path(), pixels);
    OpenThroughMenu(original);
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    Settle();

    TfrmMain& m = Main();
    ASSERT_EQ(g_Engine->GetLayerCount(), 2);
    s_MireloLayer* layer = g_Engine->GetLayers()->Last();
    ASSERT_EQ(layer->kind, kLayerForme);
    ASSERT_NE(layer->shape, nullptr);
    EXPECT_EQ(layer->shape->rect, star->rect);
    EXPECT_EQ(layer->shape->points->Count(), 10);
    ASSERT_TRUE(PixelsOf(*layer->surface->GetData()) == pixels);

    // The canvas: the shape layer over the white background.
    const QImage canvas = m.imgMain->grab().toImage().convertToFormat(QImage::Format_RGB32);
    long inside = 0, error = 0, fillShown = 0, borderShown = 0;
    for (int y = 0; y < canvas.height(); y += 2)
        for (int x = 0; x < canvas.width(); x += 2) {
            const s_Point<int> d = m.CanvasToDocument(x, y);
            if (d.x < 1 || d.y < 1 || d.x >= kW - 1 || d.y >= kH - 1) continue;
            const auto* p = reinterpret_cast<const uint8_t*>(pixels.data()) + (static_cast<size_t>(d.y) * kW + d.x) * 4;
            auto over = [&](int c) { return (p[c] * p[3] + 255 * (255 - p[3])) / 255; };
            const QRgb expected = qRgb(over(2), over(1), over(0));
            const int diff = Diff(canvas.pixel(x, y), expected);
            error += diff;
            ++inside;
            if (p[3] == 255 && p[0] == 0x10 && diff < 40) ++fillShown;
            if (p[3] == 255 && p[2] == 0x20 && p[0] == 0xE0 && diff < 40) ++borderShown;
        }
    ASSERT_GT(inside, 1000);
    EXPECT_LT(static_cast<double>(error) / inside, 24.0);
    EXPECT_GT(fillShown, 200);   // the star's inside in the fill colour
    EXPECT_GT(borderShown, 20);  // its border

    // The layers panel: the shape layer's row, its thumbnail marked with the shape icon.
    TframeLeft& panel = *m.frameLeftMain;
    const TframeLeft::Row* row = nullptr;
    for (const auto& r : panel.rows)
        if (r.layer == layer) row = &r;
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->imgDocument->isHidden());
    EXPECT_EQ(row->editLayer->text().toStdString(), "Star");
    QImage expected = TPanelImage::FromBitmap(layer->preview.get());
    ASSERT_FALSE(expected.isNull());
    {
        QPainter painter(&expected);
        painter.drawImage(0, 0, panel.imglistType[8]);
    }
    const QImage shown = row->imgDocument->Picture();
    const QRect icon(0, 0, 16, 16);
    EXPECT_EQ(shown.copy(icon).convertToFormat(QImage::Format_RGB32),
              expected.copy(icon).convertToFormat(QImage::Format_RGB32));

    // The shape commands act on the opened layer: drawing it again gives its pixels.
    g_Engine->SelectLayer(layer);
    g_Engine->Command(0x3200b, "commandShape_Draw");
    EXPECT_EQ(g_Engine->GetLayerCount(), 2);
    EXPECT_TRUE(PixelsOf(*layer->surface->GetData()) == pixels);

    // File > Save writes the layer back equal, to the file it came from (gone
    // meanwhile, so only this save can have made it), without asking where.
    const fs::path saved = original;
    fs::remove(saved);
    dialogs.fileCalls.clear();
    TriggerMenu("File", "Save project...");
    EXPECT_TRUE(dialogs.fileCalls.empty());
    ASSERT_TRUE(fs::exists(saved));
    Project q;
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    ASSERT_EQ(reader.Load(saved), 1);
    ASSERT_EQ(q.layers.Count(), 2);
    const s_MireloLayer* back = q.layers.Last();
    EXPECT_EQ(back->name, "Star");
    EXPECT_EQ(back->kind, kLayerForme);
    ASSERT_NE(back->shape, nullptr);
    EXPECT_EQ(back->shape->rect, star->rect);
    EXPECT_EQ(back->shape->borderWidth, 4);
    EXPECT_EQ(std::memcmp(back->shape->fillColour, star->fillColour, 4), 0);
    EXPECT_EQ(back->shape->points->Count(), 10);
    EXPECT_EQ(back->shape->shapes->First()->lines->Count(), 10);
    const CSurfaceData* d = back->surface->GetData();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(PixelsOf(*d) == pixels);
    SaveScreenshot(m.grab().toImage(), "shapelayer.png");
}

}  // namespace
}  // namespace e2e
