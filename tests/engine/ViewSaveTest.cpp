/*
 * Checks what the engine shows and writes for documents built in memory: the centred view, the
 * histogram, filter previews and commits, and exports to images and PDF. A test first sets the
 * project's size, then appends layers with a known pixel pattern, then sends numbered commands and
 * reads their int status through the returned pointer. Results are checked in the current layer's
 * pixels, in target bitmaps, or in files read back from a temporary folder. The filter tests
 * depend on order, because a commit may reuse the result that an earlier preview left in the
 * layer.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/MireloZUV.h"
#include "filters/registry/CFiltri.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using testsupport::TempProgramFolder;

// A document of one layer per call, w x h, at the given resolution.
class ViewSaveTest : public ::testing::Test {
protected:
    // Declared before the engine, so it is built first and destroyed after it.
    TempProgramFolder home;
    CMireloZUV engine{nullptr};

    // Sets the work size and resolution equal to the plain ones. It makes no layer; that is left
    // to Layer().
    void Project(int w, int h, int dpi = 300) {
        engine.m_Project.width = engine.m_Project.workWidth = w;
        engine.m_Project.height = engine.m_Project.workHeight = h;
        engine.m_Project.dpi = engine.m_Project.workDpi = dpi;
    }
    // Appends a layer directly, without a command, and makes it the current one, so the last layer
    // added is the one that Pixels() and the filter commands see.
    s_MireloLayer* Layer(int w, int h, const char* name = "Background") {
        auto* layer = new s_MireloLayer;
        layer->name = name;
        layer->surface = std::make_unique<CSurface>(4);
        CSurfaceData data(w, h, 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = data.PixelPtr(x, y);
                // The bytes encode the position, so a test can tell which pixel it got: (2, 1)
                // holds 2, 1, 3. The casts wrap at 256, which matters for the larger documents.
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = static_cast<uint8_t>(x ^ y);
                p[3] = 255;
            }
        CSurfaceData* slot = &data;
        layer->surface->AssignData(&slot);
        layer->previewRect = {0, 0, w, h, w, h};
        engine.SetLayerCompositeEngine(layer, 0);
        engine.m_Layers->Append(layer);
        engine.m_CurrentLayer = layer;
        return layer;
    }
    // Looks the data up again at each call, so it stays right after a test replaces the surface or
    // a filter commits. Don't keep the pointer across such a step.
    CSurfaceData* Pixels() { return engine.GetCurrentLayer()->surface->GetData(); }
    // Takes ownership of what the loader hands out. A load that leaves the pointer alone gives
    // null, so callers assert on it before use.
    std::unique_ptr<CSurfaceData> Read(const std::filesystem::path& p) {
        CFileFormat formats;
        CSurfaceData* s = nullptr;
        formats.Load(&s, p.string());
        return std::unique_ptr<CSurfaceData>(s);
    }
};

using testsupport::HasTool;
using testsupport::RunCommand;

}  // namespace

TEST_F(ViewSaveTest, ViewCentresASmallDocumentOnGrey) {
    Project(4, 2);
    Layer(4, 2);
    Bitmap32 target(3, 3);
    // The value 7 is a mark: it must survive the first call, whose view is empty.
    target.pixels.assign(target.pixels.size(), 7);
    s_Rect6 area{0, 0, 4, 2, 4, 2}, empty{0, 0, 0, 2, 0, 2}, size{0, 0, 10, 6, 10, 6};
    engine.Command(0xc, "commandViewPrj", &target, &area, &empty, &size);
    EXPECT_EQ(target.width, 3);  // a view of width 0 paints nothing
    EXPECT_EQ(target.pixels[0], 7);

    s_Rect6 view{0, 0, 4, 2, 4, 2};
    engine.Command(0xc, "commandViewPrj", &target, &area, &view, &size);
    ASSERT_EQ(target.width, 10);
    ASSERT_EQ(target.height, 6);
    // Compares three bytes, so the fourth byte of the pixel is left out of the check.
    EXPECT_EQ(std::memcmp(target.Pixel(0, 0), "\x80\x80\x80", 3), 0);
    EXPECT_EQ(std::memcmp(target.Pixel(9, 5), "\x80\x80\x80", 3), 0);
    // The document sits at ((10 - 4) / 2, (6 - 2) / 2) = (3, 2).
    EXPECT_EQ(target.Pixel(3 + 1, 2 + 1)[0], 1);
    EXPECT_EQ(target.Pixel(3 + 1, 2 + 1)[1], 1);
    // Row 2 belongs to the document, but column 2 is one left of its edge at x = 3 and must still
    // be grey.
    EXPECT_EQ(std::memcmp(target.Pixel(2, 2), "\x80\x80\x80", 3), 0);
}

TEST_F(ViewSaveTest, FilterCommitsTheCachedWholeLayerPreview) {
    Project(6, 5);
    s_MireloLayer* layer = Layer(6, 5);
    std::unique_ptr<CSurfaceData> before(Pixels()->Clone());
    int16_t id = 19;  // negative
    Bitmap32 thumb;
    int whole = 1;
    ASSERT_EQ(*static_cast<int*>(engine.Command(0x10, "commandFilterPrjPreview", &id, &thumb, &whole)), 1);
    ASSERT_NE(layer->filterBrush, nullptr);
    // The first byte of the pixel at (2, 1) is its x, 2, so its negative is 253.
    EXPECT_EQ(layer->filterBrush->PixelPtr(2, 1)[0], 255 - 2);
    // Mark the cached copy: a commit that reruns the filter would not show it.
    layer->filterBrush->PixelPtr(0, 0)[0] = 77;
    engine.Command(0xe, "commandFilterPrj", &id);
    // Running the filter again would have made 255 - 0 = 255 here; 77 proves that the cached copy
    // was taken.
    EXPECT_EQ(Pixels()->PixelPtr(0, 0)[0], 77);
    EXPECT_EQ(Pixels()->PixelPtr(2, 1)[0], 255 - 2);
    // One entry is for the pixels the layer began with and one for the commit.
    EXPECT_EQ(layer->surface->GetHistory()->Count(), 2);

    // Any other value of the block (here the fifth integer) runs the filter again.
    ASSERT_EQ(*static_cast<int*>(engine.Command(0x10, "commandFilterPrjPreview", &id, &thumb, &whole)), 1);
    layer->filterBrush->PixelPtr(0, 0)[0] = 77;
    // The cache counts as valid only while the parameter block matches, even for a value that
    // makes no visible difference to the result.
    layer->surface->GetFiltri()->GetFilterDef(id)->values.value[4] = 3;
    engine.Command(0xe, "commandFilterPrj", &id);
    EXPECT_EQ(Pixels()->PixelPtr(0, 0)[0], 255 - 77);  // the filter ran, the mark is gone
    // The negative has now run twice on this pixel, 2 to 253 and back to 2, so it equals the copy
    // taken at the start.
    EXPECT_EQ(Pixels()->PixelPtr(2, 1)[0], before->PixelPtr(2, 1)[0]);
}

TEST_F(ViewSaveTest, CachedResultOfAnotherSizeIsNeverCommitted) {
    Project(6, 5);
    s_MireloLayer* layer = Layer(6, 5);
    int16_t id = 19;
    Bitmap32 thumb;
    int whole = 1;
    engine.Command(0x10, "commandFilterPrjPreview", &id, &thumb, &whole);
    // The cached result is 6 x 5 but the layer is now 8 x 8; committing the cache would shrink the
    // layer.
    CSurfaceData* bigger = new CSurfaceData(8, 8, 4);
    layer->surface->AssignData(&bigger);
    delete bigger;
    engine.Command(0xe, "commandFilterPrj", &id);
    EXPECT_EQ(Pixels()->GetWidth(), 8);
    // The new data reads 0 before the filter, so its negative is 255. This pixel also lies outside
    // the old 6 x 5 result.
    EXPECT_EQ(Pixels()->PixelPtr(7, 7)[0], 255);  // the filter ran on the new pixels
}

TEST_F(ViewSaveTest, CancelledFilterLeavesNoEntry) {
    Project(6, 5);
    s_MireloLayer* layer = Layer(6, 5);
    platform::fakes::FakeProgressView view;
    platform::fakes::ScriptedPump pump;
    // The guards come after the fakes they point to, so they are gone before the fakes are
    // destroyed.
    platform::fakes::ScopedProgressView viewGuard(&view);
    platform::fakes::ScopedPump pumpGuard(&pump);
    // The registry's progress object binds the bar when it is made.
    layer->surface = std::make_unique<CSurface>(4);
    CSurfaceData* data = new CSurfaceData(6, 5, 4);
    layer->surface->AssignData(&data);
    delete data;
    // The key is queued before the command starts, so it is already waiting when the filter first
    // pumps messages.
    pump.Post(platform::fakes::ScriptedPump::Kind::KeyDown, platform::fakes::ScriptedPump::kEscape);
    int16_t id = 19;
    engine.Command(0xe, "commandFilterPrj", &id);
    // The single entry is that of the assigned pixels; a cancelled run must not add a step that
    // undo would stop at.
    EXPECT_EQ(layer->surface->GetHistory()->Count(), 1);
    EXPECT_EQ(Pixels()->PixelPtr(0, 0)[0], 0);

    pump.Post(platform::fakes::ScriptedPump::Kind::KeyDown, platform::fakes::ScriptedPump::kEscape);
    EXPECT_EQ(*static_cast<int*>(engine.Command(0xf, "commandFilterBrush", &id)), 39);
    // A half-finished result must not count as cached, or a later commit with the same values
    // would put it into the layer.
    EXPECT_FALSE(engine.FilterCacheHolds(*layer, id, layer->filterBrushParam));
}

TEST_F(ViewSaveTest, HistogramViewIsCentred) {
    Project(4, 4);
    Layer(4, 4);
    Bitmap32 control;
    int w = 300, h = 50;
    // The histogram is 256 columns wide, so in 300 it starts at (300 - 256) / 2 = 22 and column 10
    // is still background.
    engine.Command(0x11, nullptr, &control, &w, &h);
    ASSERT_EQ(control.width, 300);
    // x0 = 22: value 0 of every channel is present, so column 22 is coloured at the bottom.
    EXPECT_EQ(std::memcmp(control.Pixel(10, 49), "\x80\x80\x80", 3), 0);
    EXPECT_NE(std::memcmp(control.Pixel(22, 49), "\x80\x80\x80", 3), 0);
}

TEST_F(ViewSaveTest, ResizedExportKeepsItsBounds) {
    // Source size, bounds and expected size. The smaller of the two ratios decides: 2000 x 1000 in
    // 800 x 600 scales by 0.4 to 800 x 400. The third case pins 299 x 599, one less each way than
    // the exact 300 x 600, and the fourth shows that a small image is not enlarged.
    struct Case {
        int w, h, bw, bh, ew, eh;
    } cases[] = {{2000, 1000, 800, 600, 800, 400}, {1600, 3200, 800, 600, 300, 600},
                 {1000, 2000, 800, 600, 299, 599}, {300, 200, 800, 600, 300, 200}};
    for (const auto& c : cases) {
        // Layer() appends, so without closing the project the layers of earlier rounds would join
        // this export.
        engine.ClosePrj();
        Project(c.w, c.h);
        Layer(c.w, c.h);
        const auto path = (home / "small.png").string();
        int bw = c.bw, bh = c.bh;
        ASSERT_EQ(*static_cast<int*>(engine.Command(0x9, "commandSaveImageResized", const_cast<char*>(path.c_str()),
                                                    &bw, &bh)),
                  1);
        auto read = Read(path);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetWidth(), c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(read->GetHeight(), c.eh) << c.w << "x" << c.h;
    }
}

TEST_F(ViewSaveTest, EachVisibleLayerIsItsOwnFile) {
    Project(20, 10);
    Layer(20, 10, "Hidden")->visible = 0;
    Layer(20, 10, "Background");
    Layer(10, 5, "Layer 1");
    Layer(4, 4, "../up/and away");
    // Repeated names, and a name that is what a repeat would become: each its own file.
    Layer(6, 6, "Layer 1");
    // The second "Layer 1" takes the name "Layer 1 2" first, so this layer has to move on to
    // "Layer 1 2 2".
    Layer(3, 3, "Layer 1 2");
    Layer(5, 5, "../up/and away");
    std::filesystem::create_directories(home / "out");
    const auto path = (home / "out/pic.png").string();
    EXPECT_EQ(*static_cast<int*>(engine.Command(0x7, "commandSaveImagesLayers", const_cast<char*>(path.c_str()))), 1);
    EXPECT_TRUE(std::filesystem::exists(home / "out/pic_Background.png"));
    EXPECT_TRUE(std::filesystem::exists(home / "out/pic_Layer 1.png"));
    EXPECT_FALSE(std::filesystem::exists(home / "out/pic_Hidden.png"));
    EXPECT_TRUE(std::filesystem::exists(home / "out/pic_.._up_and away.png"));  // no folder escape
    EXPECT_FALSE(std::filesystem::exists(home / "up"));
    // The widths differ for each layer, so they show which layer went into which file. They also
    // show that a file has the layer's own size, not the project's 20 x 10.
    for (const auto& [file, width] : std::vector<std::pair<std::string, int>>{{"pic_Layer 1.png", 10},
                                                                              {"pic_Layer 1 2.png", 6},
                                                                              {"pic_Layer 1 2 2.png", 3},
                                                                              {"pic_.._up_and away.png", 4},
                                                                              {"pic_.._up_and away 2.png", 5}}) {
        auto read = Read(home / "out" / file);
        ASSERT_NE(read, nullptr) << file;
        EXPECT_EQ(read->GetWidth(), width) << file;
    }
}

TEST_F(ViewSaveTest, PdfPageHasThePhysicalSize) {
    if (!HasTool("pdfinfo")) GTEST_SKIP() << "pdfinfo missing";
    Project(2480, 3508, 300);
    Layer(2480, 3508);
    const auto path = (home / "a4.pdf").string();
    EXPECT_EQ(*static_cast<int*>(engine.Command(0x8, "commandSaveImagePDF", const_cast<char*>(path.c_str()))), 1);
    const std::string info = RunCommand("pdfinfo '" + path + "'");
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // The 6 skips the text "Pages:", and atoi skips the blanks after it.
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 1);
    double w = 0, h = 0;
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h);
    // A PDF point is 1/72 inch: 2480 / 300 * 72 = 595.2 and 3508 / 300 * 72 = 841.92, both within
    // one point of A4.
    EXPECT_NEAR(w, 595.28, 1.0);
    EXPECT_NEAR(h, 841.89, 1.0);
}

TEST_F(ViewSaveTest, PdfWriterFailureIsReturned) {
    Project(10, 10);
    Layer(10, 10);
    // A folder that is not there, and one that cannot be written into (even by root: it is a file).
    std::ofstream(home / "plain") << "x";
    for (const auto& path : {(home / "no/folder/x.pdf").string(), (home / "plain/x.pdf").string()}) {
        const int status =
            *static_cast<int*>(engine.Command(0x8, "commandSaveImagePDF", const_cast<char*>(path.c_str())));
        // Both failures answer the same status, where a written file answers 1.
        EXPECT_EQ(status, 0x10002) << path;
    }
}
