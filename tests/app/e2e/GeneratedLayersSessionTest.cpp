/*
 * Builds a four-layer project in memory, saves it, opens the saved file through the program's menu
 * and checks what comes back. WriteGeneratedProject fills a Project and writes it to disk; the
 * test keeps that Project alive and flattens its layers with Composite into the picture the canvas
 * should show. The opened document is then checked in the engine's layer records, the rows of the
 * left panel and the grabbed canvas. Taking the expected picture from the opened document instead
 * would hide pixels lost in saving or loading.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include "app/panels/FrameLeft.h"
#include "classi/loadsave/LoadSaveProject.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/GoldenLayer.h"
#include "layers/generated/PageSplitLayer.h"
#include "layers/generated/VanishingLayer.h"
#include "surface/Surface.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using GeneratedLayersSession = Session;

constexpr int kW = 400, kH = 300;

struct Project {
    s_MireloArtProject header;
    cList<s_MireloLayer*> layers;
    ~Project() { DeleteItems(layers); }

    s_MireloLayer* Add(const char* name, int16_t kind, uint8_t alpha) {
        auto* l = new s_MireloLayer;
        l->name = name;
        l->kind = kind;
        l->surface = std::make_unique<CSurface>(4);
        CSurfaceData data(kW, kH, 4);
        // Only the alpha varies: 255 gives an opaque white sheet, 0 a clear one that leaves the
        // picture below unchanged until something is drawn on it.
        data.Fill(255, 255, 255, alpha);
        CSurfaceData* slot = &data;
        l->surface->AssignData(&slot);
        layers.Append(l);
        return l;
    }
};

// What the layers show over each other: every layer's pixels over the one below.
std::vector<uint8_t> Composite(const cList<s_MireloLayer*>& layers) {
    std::vector<uint8_t> rgb(static_cast<size_t>(kW) * kH * 3, 255);
    for (const s_MireloLayer* l : layers)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint8_t* p = l->surface->GetData()->PixelPtr(x, y);
                uint8_t* c = &rgb[(static_cast<size_t>(y) * kW + x) * 3];
                // Pixels are stored blue first, so p[2 - k] turns them round to red, green, blue.
                // The colours are not premultiplied, hence the product with p[3], and the division
                // drops the fraction: black at alpha 128 over white gives 255 * 127 / 255 = 127.
                for (int k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>((p[2 - k] * p[3] + c[k] * (255 - p[3])) / 255);
            }
    return rgb;
}

// A golden grid, two vanishing points and a page split already drawn (its
// record is not kept in the file) over a white background.
fs::path WriteGeneratedProject(const fs::path& folder, Project& p) {
    p.header.width = p.header.workWidth = kW;
    p.header.height = p.header.workHeight = kH;
    p.header.dpi = p.header.workDpi = 96;
    p.header.thumbnail = std::make_unique<CSurfaceData>(4, 3, 4);
    p.Add("Background", kLayerRaster, 255);
    s_MireloLayer* g = p.Add("Grid", kLayerProporzioniDivine, 0);
    g->golden = NewGoldenRecord(kW, kH);
    g->golden->lineWidth = 4;
    DrawGoldenFigure(*g->golden, *g->surface);
    s_MireloLayer* v = p.Add("Perspective", kLayerPuntiFuga, 0);
    v->vanishing = NewVanishingRecord(kW, kH);
    v->vanishing->count = 2;
    v->vanishing->lineWidth = 3;
    *v->vanishing->points->First() = {40, 150};
    *v->vanishing->points->Last() = {360, 150};
    // First and Last have to be set before these appends, while Last is still the final point the
    // new record came with. Its two points and these two make the 4 the test counts after opening.
    v->vanishing->points->Append(new s_Point<int>{200, 20});
    v->vanishing->points->Append(new s_Point<int>{200, 280});
    DrawVanishingRecord(*v->vanishing, *v->surface);
    s_MireloLayer* s = p.Add("Panels", kLayerDividiFoglio, 0);
    // This record stays local and is never attached to the layer, so only its drawn lines are
    // saved and the opened layer has a null pageSplit.
    s_MireloDividiFoglio split;
    split.lines->Append(new s_Line2D<int>{250, 0, 250, 299});
    split.lineWidth = 4;
    DrawPageSplitRecord(split, false, *s->surface);

    const fs::path path = folder / "generated.amrl";
    CMireloArtLoadSaveProject facade(&p.header, &p.layers);
    // ASSERT macros need a function returning void, so a failed save is recorded here and the path
    // is returned all the same.
    EXPECT_EQ(facade.Save(path, 1, 0), 1);
    return path;
}

// Open a project with a golden-proportion, a vanishing-point and a page-split
// layer through File > Open: the layers panel shows a row for each with its
// kind icon, and the canvas their lines over the background.
TEST_F(GeneratedLayersSession, OpensAndShowsTheGeneratedLayers) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    Project written;
    const fs::path path = WriteGeneratedProject(folder.path(), written);
    const std::vector<uint8_t> expected = Composite(written.layers);
    OpenThroughMenu(path);
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    Settle();

    ASSERT_EQ(g_Engine->GetLayerCount(), 4);
    // The copy counts from 0: l[0] is the background, l[1] to l[3] the generated layers in the
    // order they were added.
    std::vector<s_MireloLayer*> l(g_Engine->GetLayers()->begin(), g_Engine->GetLayers()->end());
    EXPECT_EQ(l[1]->kind, kLayerProporzioniDivine);
    ASSERT_NE(l[1]->golden, nullptr);
    EXPECT_EQ(l[1]->golden->lineWidth, 4);
    EXPECT_EQ(l[2]->kind, kLayerPuntiFuga);
    ASSERT_NE(l[2]->vanishing, nullptr);
    EXPECT_EQ(l[2]->vanishing->points->Count(), 4);
    EXPECT_EQ(l[3]->kind, kLayerDividiFoglio);
    EXPECT_EQ(l[3]->pageSplit, nullptr);

    // The layers panel: one row a layer, each generated one marked with its kind's icon.
    TfrmMain& m = Main();
    TframeLeft& panel = *m.frameLeftMain;
    const std::vector<std::pair<const char*, int>> rows = {{"Grid", 0}, {"Perspective", 3}, {"Panels", 4}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const TframeLeft::Row* row = nullptr;
        for (const auto& r : panel.rows)
            if (r.layer == l[i + 1]) row = &r;
        ASSERT_NE(row, nullptr) << rows[i].first;
        EXPECT_EQ(row->editLayer->text().toStdString(), rows[i].first);
        QImage icon = TPanelImage::FromBitmap(l[i + 1]->preview.get());
        ASSERT_FALSE(icon.isNull());
        {
            // The inner block ends the painter before the image is copied and compared.
            QPainter painter(&icon);
            painter.drawImage(0, 0, panel.imglistType[static_cast<size_t>(rows[i].second)]);
        }
        const QRect corner(0, 0, 16, 16);
        EXPECT_EQ(row->imgDocument->Picture().copy(corner).convertToFormat(QImage::Format_RGB32),
                  icon.copy(corner).convertToFormat(QImage::Format_RGB32))
            << rows[i].first;
    }

    // The canvas: the lines of the three layers over the white background.
    const QImage canvas = m.imgMain->grab().toImage().convertToFormat(QImage::Format_RGB32);
    long inside = 0, error = 0, dark = 0, darkShown = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const s_Point<int> d = m.CanvasToDocument(x, y);
            // Canvas pixels off the page or within two pixels of its edge are left out, which also
            // keeps the index into expected within bounds.
            if (d.x < 2 || d.y < 2 || d.x >= kW - 2 || d.y >= kH - 2) continue;
            const uint8_t* c = &expected[(static_cast<size_t>(d.y) * kW + d.x) * 3];
            const QRgb shown = canvas.pixel(x, y);
            // The sum covers three channels, so the limit of 24 on the mean allows about 8 levels
            // a channel.
            error += std::abs(qRed(shown) - c[0]) + std::abs(qGreen(shown) - c[1]) + std::abs(qBlue(shown) - c[2]);
            ++inside;
            // Thin lines weigh little in a mean over the whole page, so pixels expected near black
            // are counted apart. With 51 of them, the fewest accepted, at least 26 must show dark.
            if (c[0] + c[1] + c[2] < 60) {
                ++dark;
                darkShown += qRed(shown) + qGreen(shown) + qBlue(shown) < 300;
            }
        }
    ASSERT_GT(inside, 1000);
    EXPECT_LT(static_cast<double>(error) / inside, 24.0);
    ASSERT_GT(dark, 50);
    EXPECT_GT(darkShown * 2, dark);  // most line pixels show dark
    SaveScreenshot(m.grab().toImage(), "generatedlayers.png");
}

}  // namespace
}  // namespace e2e
