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
#include "layers/text/TextLayer.h"
#include "surface/Surface.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using TextLayerSession = Session;

constexpr int kW = 400, kH = 300;

// A project as the program keeps it: a white background and a text layer.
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

// The text layer's record: centred blue bold text on an orange box.
std::unique_ptr<s_MireloText> TitleRecord() {
    auto record = NewTextRecord(kW, kH);
    record->text = "Mirelo\r\nposter";
    record->fontColor[0] = 200, record->fontColor[1] = 30, record->fontColor[2] = 20;
    record->backColor[0] = 40, record->backColor[1] = 180, record->backColor[2] = 250;
    record->backOpacity = 100;
    record->limit = {40, 30, 360, 270, 320, 240};
    record->align = 1;
    record->bold = 1;
    record->font->face = "DejaVu Sans";
    SetFontSize(*record->font, 40);
    record->font->bold = true;
    return record;
}

std::string PixelsOf(const CSurfaceData& d) {
    std::string bytes;
    for (int y = 0; y < d.GetHeight(); ++y)
        bytes.append(reinterpret_cast<const char*>(d.RowPtr(y)), static_cast<size_t>(d.GetWidth()) * 4);
    return bytes;
}

// Writes the project; the text layer's pixels come back through `pixels`.
fs::path WriteTextProject(const fs::path& folder, std::string& pixels) {
    Project p;
    p.header.width = p.header.workWidth = kW;
    p.header.height = p.header.workHeight = kH;
    p.header.dpi = p.header.workDpi = 96;
    p.header.thumbnail = std::make_unique<CSurfaceData>(4, 3, 4);
    p.Add("Background");
    s_MireloLayer* l = p.Add("Title");
    l->kind = kLayerText;
    l->text = TitleRecord().release();
    ApplyTextFont(*l->text, *l->text->font, *l->surface->GetText(), 96);
    PrintTextRecord(*l->text, l->text->text.c_str(), *l->surface);
    pixels = PixelsOf(*l->surface->GetData());

    const fs::path path = folder / "poster.amrl";
    CMireloArtLoadSaveProject facade(&p.header, &p.layers);
    EXPECT_EQ(facade.Save(path, 1, 0), 1);
    return path;
}

// Open a project with a text layer through File > Open: the canvas shows its
// pixels and the layers panel its row with the text icon; File > Save writes
// the layer back as it was read.
TEST_F(TextLayerSession, OpensShowsAndSavesATextLayer) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    const std::unique_ptr<s_MireloText> text = TitleRecord();
    std::string pixels;
    const fs::path original = WriteTextProject(folder.path(), pixels);
    OpenThroughMenu(original);
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    Settle();

    TfrmMain& m = Main();
    ASSERT_EQ(g_Engine->GetLayerCount(), 2);
    s_MireloLayer* layer = g_Engine->GetLayers()->Last();
    ASSERT_EQ(layer->kind, kLayerText);
    ASSERT_NE(layer->text, nullptr);
    EXPECT_EQ(layer->text->text, text->text);
    // The renderer got the stored font back.
    ASSERT_NE(layer->surface->GetText()->GetFont(), nullptr);
    EXPECT_EQ(layer->surface->GetText()->GetFont()->weight, 700);

    // The canvas: the text layer over the white background.
    const QImage canvas = m.imgMain->grab().toImage().convertToFormat(QImage::Format_RGB32);
    long inside = 0, error = 0, textShown = 0;
    for (int y = 0; y < canvas.height(); y += 2)
        for (int x = 0; x < canvas.width(); x += 2) {
            const s_Point<int> d = m.CanvasToDocument(x, y);
            if (d.x < 1 || d.y < 1 || d.x >= kW - 1 || d.y >= kH - 1) continue;
            const auto* p = reinterpret_cast<const uint8_t*>(pixels.data()) + (static_cast<size_t>(d.y) * kW + d.x) * 4;
            auto over = [&](int c) { return (p[c] * p[3] + 255 * (255 - p[3])) / 255; };
            const QRgb expected = qRgb(over(2), over(1), over(0));
            error += Diff(canvas.pixel(x, y), expected);
            ++inside;
            // Glyph pixels: mostly the blue text colour over the orange box.
            if (p[0] >= 180 && p[2] <= 60 && Diff(canvas.pixel(x, y), expected) < 40) ++textShown;
        }
    ASSERT_GT(inside, 1000);
    EXPECT_LT(static_cast<double>(error) / inside, 24.0);
    EXPECT_GT(textShown, 20);  // glyphs in the text colour

    // The layers panel: the text layer's row, its thumbnail marked with the text icon.
    TframeLeft& panel = *m.frameLeftMain;
    const TframeLeft::Row* row = nullptr;
    for (const auto& r : panel.rows)
        if (r.layer == layer) row = &r;
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->imgDocument->isHidden());
    EXPECT_EQ(row->editLayer->text().toStdString(), "Title");
    QImage expected = TPanelImage::FromBitmap(layer->preview.get());
    ASSERT_FALSE(expected.isNull());
    {
        QPainter painter(&expected);
        painter.drawImage(0, 0, panel.imglistType[2]);
    }
    const QImage shown = row->imgDocument->Picture();
    const QRect icon(0, 0, 16, 16);
    EXPECT_EQ(shown.copy(icon).convertToFormat(QImage::Format_RGB32),
              expected.copy(icon).convertToFormat(QImage::Format_RGB32));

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
    EXPECT_EQ(back->name, "Title");
    EXPECT_EQ(back->kind, kLayerText);
    ASSERT_NE(back->text, nullptr);
    EXPECT_EQ(back->text->text, text->text);
    EXPECT_EQ(back->text->limit, text->limit);
    EXPECT_EQ(std::memcmp(back->text->fontColor, text->fontColor, 4), 0);
    EXPECT_EQ(std::memcmp(back->text->backColor, text->backColor, 4), 0);
    EXPECT_EQ(back->text->backOpacity, text->backOpacity);
    EXPECT_EQ(back->text->align, text->align);
    EXPECT_EQ(back->text->bold, text->bold);
    EXPECT_EQ(*back->text->font, *text->font);
    const CSurfaceData* d = back->surface->GetData();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(PixelsOf(*d) == pixels);
    SaveScreenshot(m.grab().toImage(), "textlayer.png");
}

}  // namespace
}  // namespace e2e
