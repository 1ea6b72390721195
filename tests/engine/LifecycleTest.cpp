/*
 * Takes the engine through the life of a project: creating it from a size or a picture, inserting
 * and changing layers, moving them, making thumbnails, saving, closing and loading. Most calls go
 * through Command, which takes a number, a label and pointers to arguments, and answers with a
 * pointer to the result that the caller casts. A status of 1 means success for creating, inserting
 * and loading. Files are written to a temporary folder that belongs to the test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "classi/loadsave/LoadSaveProject.h"
#include "engine/BlendKernels.h"
#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using testsupport::TempProgramFolder;

// Writes a w x h BMP whose top `split` rows are (b0, g0, r0) and the others (b1, g1, r1).
std::string WriteImage(const TempProgramFolder& home, const std::string& name, int w, int h, int split = 0,
                       uint8_t b0 = 0, uint8_t g0 = 0, uint8_t r0 = 0, uint8_t b1 = 255, uint8_t g1 = 255,
                       uint8_t r1 = 255) {
    // Four bytes per pixel in the order blue, green, red, alpha. With the default split of 0 no
    // row counts as top, so the picture is plain white.
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = s->RowPtr(y);
        for (int x = 0; x < w; ++x, p += 4) {
            const bool top = y < split;
            p[0] = top ? b0 : b1;
            p[1] = top ? g0 : g1;
            p[2] = top ? r0 : r1;
            p[3] = 255;
        }
    }
    const std::string path = (home / name).string();
    CFileFormat format;
    // Save wants the address of a plain pointer, so one is made here while the unique_ptr keeps
    // ownership.
    CSurfaceData* slot = s.get();
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(format.Save(&slot, path), 1);
    return path;
}

// Arguments are passed by address in the order width, height, resolution, bleed, pages, unit. The
// answer is copied out at once, so no pointer into the engine is kept.
int NewProject(CMireloZUV& e, int w, int h, int dpi = 300) {
    int bleed = 0, pages = 1;
    uint8_t unit = 3;
    return *static_cast<int*>(e.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit));
}

// Without a path the argument is null and the engine makes an empty layer. With one it loads the
// picture.
int Insert(CMireloZUV& e, const std::string* path = nullptr) {
    void* arg = path ? const_cast<char*>(path->c_str()) : nullptr;
    return *static_cast<int*>(e.Command(0x1001, "commandLayerInsert", arg));
}

// Lists the names from bottom to top, including layers that are marked as deleted.
std::vector<std::string> Names(CMireloZUV& e) {
    std::vector<std::string> v;
    for (s_MireloLayer* l : *e.GetLayers()) v.push_back(l->name);
    return v;
}

class LifecycleTest : public ::testing::Test {
protected:
    // Declared before the engine, so the folder exists before the engine is built and is removed
    // after the engine is gone.
    TempProgramFolder home;
    CMireloZUV engine{nullptr};
};

}  // namespace

TEST_F(LifecycleTest, NewProjectCapsTheWorkingSize) {
    EXPECT_EQ(NewProject(engine, 10000, 5000, 300), 1);
    // A reference to the engine's own project, so it shows the new values after each later
    // NewProject.
    const s_MireloArtProject& p = engine.GetProject();
    EXPECT_EQ(p.width, 10000);
    EXPECT_EQ(p.height, 5000);
    // The longer side is capped at 8192 and the other follows: 5000 * 8192 / 10000 = 4096. The
    // requested size is kept beside it.
    EXPECT_EQ(p.workWidth, 8192);
    EXPECT_EQ(p.workHeight, 4096);
    EXPECT_EQ(p.workDpi, 248);
    ASSERT_EQ(engine.GetLayerCount(), 1);
    s_MireloLayer* bg = engine.GetCurrentLayer();
    EXPECT_EQ(bg->name, "Background");
    EXPECT_EQ(bg->GetWidth(), 8192);
    EXPECT_EQ(bg->GetHeight(), 4096);
    // The last pixel of the capped size, which shows that the white fill reaches the far corner.
    EXPECT_EQ(std::memcmp(bg->surface->GetData()->PixelPtr(8191, 4095), "\xff\xff\xff\xff", 4), 0);
    EXPECT_TRUE(bg->eraserSource);
    EXPECT_TRUE(bg->preview);
    EXPECT_EQ(engine.IsModified(), 0);
    EXPECT_EQ(engine.HasDocument(), 1);

    // Fractions are cut off: 3000 * 8192 / 9000 = 2730.67 gives 2730, and 100 * 8192 / 9000 =
    // 91.02 gives 91. A project below the cap keeps its values.
    struct Cap {
        int w, h, dpi, ww, wh, wdpi;
    } table[] = {{3000, 9000, 300, 2730, 8192, 273}, {9000, 100, 10000, 8192, 91, 9102}, {200, 100, 72, 200, 100, 72}};
    for (const Cap& c : table) {
        EXPECT_EQ(NewProject(engine, c.w, c.h, c.dpi), 1);
        EXPECT_EQ(p.workWidth, c.ww) << c.w << "x" << c.h;
        EXPECT_EQ(p.workHeight, c.wh) << c.w << "x" << c.h;
        EXPECT_EQ(p.workDpi, c.wdpi) << c.w << "x" << c.h;
    }
    // A size without pixels makes nothing and keeps the open project.
    EXPECT_EQ(NewProject(engine, 0, 100), 0);
    // 200 is the width from the last row of the table, so the refused call left that project open.
    EXPECT_EQ(p.workWidth, 200);
    EXPECT_EQ(engine.HasDocument(), 1);
}

TEST_F(LifecycleTest, InsertPlacesAndNamesLayers) {
    NewProject(engine, 40, 30);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Insert(engine), 1);
    EXPECT_EQ(Names(engine), (std::vector<std::string>{"Background", "Layer 1", "Layer 2", "Layer 3"}));
    s_MireloLayer* empty = engine.GetCurrentLayer();
    EXPECT_EQ(empty->GetWidth(), 40);
    // Transparent white, unlike the opaque background. memcmp is used because the expected bytes
    // contain a zero.
    EXPECT_EQ(std::memcmp(empty->surface->GetData()->PixelPtr(3, 3), "\xff\xff\xff\x00", 4), 0);
    // With the middle one current the new layer goes directly above it.
    engine.SelectLayer(engine.GetLayers()->ItemAt(3));
    Insert(engine);
    EXPECT_EQ(Names(engine), (std::vector<std::string>{"Background", "Layer 1", "Layer 2", "Layer 4", "Layer 3"}));
    EXPECT_EQ(engine.GetCurrentLayer()->name, "Layer 4");
    // Names are never reused, deleted layers or not; without a current layer the new one goes on top.
    for (s_MireloLayer* l : *engine.GetLayers()) l->deletedInHistory = l->name != "Background";
    engine.m_CurrentLayer = nullptr;
    EXPECT_EQ(engine.LayerInsert(nullptr), 1);
    EXPECT_EQ(Names(engine).back(), "Layer 5");
    EXPECT_EQ(engine.GetCurrentLayer()->name, "Layer 5");
}

TEST_F(LifecycleTest, PhotographsShrinkByTheirMegapixels) {
    struct Factor {
        int w, h;
        float f;
    } table[] = {{3000, 1398, 1.0f}, {2000, 1500, 1.0f}, {3000, 2000, 0.975f}, {4000, 3000, 0.824999988f},
                 {4096, 3072, 0.8f}, {5000, 4500, 0.62f}, {6000, 4000, 0.5f}, {20000, 20000, 0.5f}, {0, 5, 1.0f}};
    // The factor stays at 1 for 3 and 4.2 megapixels, falls to 0.5 at 24, and is still 0.5 at 400.
    // A picture without pixels gives 1. The values are compared exactly, so the table holds the
    // precise float results.
    for (const Factor& c : table) EXPECT_EQ(CMireloZUV::PhotoShrinkFactor(c.w, c.h), c.f) << c.w << "x" << c.h;

    const std::string big = WriteImage(home, "big.bmp", 4000, 3000);
    EXPECT_EQ(*static_cast<int*>(engine.Command(0x2, "commandNuovoPrjFromFile", const_cast<char*>(big.c_str()))), 1);
    const s_MireloArtProject& p = engine.GetProject();
    // The float just below 0.825 matters: 4000 * 0.824999988 is slightly under 3300 and is cut to
    // 3299, and 3000 rows become 2474 in the same way.
    EXPECT_EQ(p.width, 3299);
    EXPECT_EQ(p.height, 2474);
    EXPECT_EQ(p.dpi, 300);
    EXPECT_EQ(p.unit, 2);
    EXPECT_EQ(Names(engine), (std::vector<std::string>{"Layer 1"}));
    EXPECT_EQ(engine.GetLayerWidth(), 3299);
    EXPECT_EQ(engine.GetLayerHeight(), 2474);
    EXPECT_EQ(engine.GetCurrentLayer()->surface->GetHistory()->Count(), 1);  // the full size is not kept

    const std::string small = WriteImage(home, "small.bmp", 2000, 1500);
    engine.Command(0x2, "commandNuovoPrjFromFile", const_cast<char*>(small.c_str()));
    // 2000 x 1500 is 3 megapixels, so the factor is 1 and the size stays.
    EXPECT_EQ(p.width, 2000);
    EXPECT_EQ(engine.GetLayerHeight(), 1500);
}

TEST_F(LifecycleTest, UnreadableImagesReportTheReaderStatusAndChangeNothing) {
    NewProject(engine, 50, 40);
    Insert(engine);
    std::FILE* f = std::fopen((home / "broken.bmp").c_str(), "wb");
    // Starts like a bitmap but has no valid header, so the failure comes from reading the contents
    // and not from the file's name.
    std::fputs("BM not really", f);
    std::fclose(f);
    std::FILE* g = std::fopen((home / "notes.xyz").c_str(), "wb");
    std::fputs("text", g);
    std::fclose(g);
    const std::string missing = (home / "missing.png").string(), unknown = (home / "notes.xyz").string(),
                      broken = (home / "broken.bmp").string();
    s_MireloLayer* current = engine.GetCurrentLayer();
    const int entries = engine.GetUndoRedo()->EntryCount();
    struct Case {
        const std::string* path;
        // -1 stands for any status other than 1, since the exact value for broken contents is not
        // fixed here.
        int status;
    } table[] = {{&missing, 0x10002}, {&unknown, 0x10006}, {&broken, -1}};
    for (const Case& c : table) {
        char* arg = const_cast<char*>(c.path->c_str());
        const int fromFile = *static_cast<int*>(engine.Command(0x2, "commandNuovoPrjFromFile", arg));
        const int inserted = Insert(engine, c.path);
        if (c.status > 0) {
            EXPECT_EQ(fromFile, c.status) << *c.path;
            EXPECT_EQ(inserted, c.status) << *c.path;
        } else {
            EXPECT_NE(fromFile, 1);
            EXPECT_NE(inserted, 1);
        }
        // Both commands have failed by now. Even the one that would replace the project has left
        // the open one alone.
        EXPECT_EQ(Names(engine), (std::vector<std::string>{"Background", "Layer 1"}));
        EXPECT_EQ(engine.GetCurrentLayer(), current);
        EXPECT_EQ(engine.GetUndoRedo()->EntryCount(), entries);  // a failed insert leaves no entry
    }
    // The next layer keeps counting from the last one made.
    Insert(engine);
    // The failed inserts used up no number, otherwise this layer would have a higher one.
    EXPECT_EQ(Names(engine).back(), "Layer 2");
}

TEST_F(LifecycleTest, ChangeDataCutsFitsOrCentres) {
    NewProject(engine, 400, 300);
    Insert(engine);
    s_MireloLayer* layer = engine.GetCurrentLayer();
    // Rows 0 ... 119 of 1000 black: cut to cover, the kept part starts at scaled row 50 (source 125).
    const std::string square = WriteImage(home, "square.bmp", 1000, 1000, 120);
    int fill = 1, keep = 0;
    char* arg = const_cast<char*>(square.c_str());
    EXPECT_EQ(*static_cast<int*>(engine.Command(0x1002, "commandLayerChangeData", arg, &fill, &keep)), 1);
    CSurfaceData* d = layer->surface->GetData();
    ASSERT_EQ(d->GetWidth(), 400);
    ASSERT_EQ(d->GetHeight(), 300);
    // Scaled by 0.4 the picture is 400 x 400, and 50 rows are cut at the top. The first kept row
    // comes from source row 125, below the black ones, so it is white.
    EXPECT_EQ(d->PixelPtr(0, 0)[0], 255);
    EXPECT_EQ(d->PixelPtr(399, 299)[3], 255);
    // Fitted: 300 x 300 at column 50 of a transparent raster.
    fill = 0;
    engine.Command(0x1002, "commandLayerChangeData", arg, &fill, &keep);
    // Fetched again because the command may have given the layer a new raster, which would leave
    // the old pointer stale.
    d = layer->surface->GetData();
    // Scaled by 0.3 the picture is 300 wide, and (400 - 300) / 2 = 50 columns stay transparent on
    // each side. Columns 50 and 349 are the first and last with pixels.
    EXPECT_EQ(d->PixelPtr(49, 150)[3], 0);
    EXPECT_EQ(d->PixelPtr(50, 150)[3], 255);
    EXPECT_EQ(d->PixelPtr(349, 150)[3], 255);
    EXPECT_EQ(d->PixelPtr(350, 150)[3], 0);
    EXPECT_EQ(d->PixelPtr(100, 0)[0], 0);  // the black top rows
    // Kept size at the working resolution, centred on the old picture.
    keep = 1;
    const std::string small = WriteImage(home, "small.bmp", 100, 60);
    char* smallArg = const_cast<char*>(small.c_str());
    engine.Command(0x1002, "commandLayerChangeData", smallArg, &fill, &keep);
    EXPECT_EQ(layer->GetWidth(), 100);
    // The old picture was 400 x 300 at the origin: (400 - 100) / 2 = 150 and (300 - 60) / 2 = 120.
    EXPECT_EQ(layer->position, (s_Point<int>{150, 120}));
    // An unreadable file leaves the pixels; no current layer answers 0.
    const std::string missing = (home / "none.bmp").string();
    // The command answers 1 here even though the file can't be read, so the result alone does not
    // tell whether the pixels changed.
    EXPECT_EQ(*static_cast<int*>(engine.Command(0x1002, "commandLayerChangeData", const_cast<char*>(missing.c_str()),
                                                &fill, &keep)),
              1);
    EXPECT_EQ(layer->GetWidth(), 100);
    engine.m_CurrentLayer = nullptr;
    EXPECT_EQ(engine.LayerChangeData(smallArg, 0, 0), 0);
}

TEST_F(LifecycleTest, MovesOpacityAndLinkedLayers) {
    NewProject(engine, 30, 20);
    s_MireloLayer* bg = engine.GetCurrentLayer();
    Insert(engine);
    s_MireloLayer* a = engine.GetCurrentLayer();
    Insert(engine);
    s_MireloLayer* b = engine.GetCurrentLayer();
    // The two layers are linked to each other, and the background is not linked, so it serves as
    // the one that must stay.
    a->linkedTo = b;
    b->linkedTo = a;
    a->visible = 0;  // hidden layers move too
    int dx = 4, dy = -2;
    engine.Command(0x1005, "commandLayerPan", &dx, &dy);
    EXPECT_EQ(b->position, (s_Point<int>{4, -2}));
    EXPECT_EQ(a->position, (s_Point<int>{4, -2}));
    EXPECT_EQ(bg->position, (s_Point<int>{0, 0}));
    s_Point<int> at{7, 9};
    // The label may be null, as the number selects the command.
    engine.Command(0x1006, nullptr, &at);
    EXPECT_EQ(b->position, at);
    EXPECT_EQ(a->position, (s_Point<int>{4, -2}));  // setting the position moves no linked layer
    EXPECT_EQ(*static_cast<s_Point<int>*>(engine.Command(0x1007, nullptr)), at);
    b->scaleX = 0.5;
    const s_Rect6* r = static_cast<s_Rect6*>(engine.Command(0x1008, "commandGetLayerRect"));
    // The scale counts for the width: 30 * 0.5 = 15, so the right edge is 7 + 15 = 22. The height
    // stays 20 and the bottom is 29.
    EXPECT_EQ(*r, (s_Rect6{7, 9, 22, 29, 15, 20}));
    int opacity = 35;
    engine.Command(0x100b, "commandLayerOpacity", &opacity);
    EXPECT_EQ(*static_cast<int*>(engine.Command(0x100c, nullptr)), 35);
    // A locked layer neither moves nor records the pan.
    b->locked = 1;
    const int entries = engine.GetUndoRedo()->EntryCount();
    engine.Command(0x1005, "commandLayerPan", &dx, &dy);
    EXPECT_EQ(b->position, at);
    EXPECT_EQ(engine.GetUndoRedo()->EntryCount(), entries);
}

TEST_F(LifecycleTest, CloseAndThumbnails) {
    NewProject(engine, 1000, 2000, 72);
    engine.Command(0x12, "commandMakePrjThumb");
    ASSERT_TRUE(engine.GetProject().thumbnail);
    // The longer side becomes 512 and the other keeps the proportion, so 1000 x 2000 gives 256 x
    // 512 and the wide project below gives the reverse.
    EXPECT_EQ(engine.GetProject().thumbnail->GetWidth(), 256);
    EXPECT_EQ(engine.GetProject().thumbnail->GetHeight(), 512);
    EXPECT_EQ(std::memcmp(engine.GetProject().thumbnail->PixelPtr(100, 100), "\xff\xff\xff\xff", 4), 0);
    NewProject(engine, 2000, 1000, 72);
    engine.Command(0x12, "commandMakePrjThumb");
    EXPECT_EQ(engine.GetProject().thumbnail->GetWidth(), 512);
    EXPECT_EQ(engine.GetProject().thumbnail->GetHeight(), 256);

    uint8_t unit = 1;
    engine.Command(0x200, "commandUnitChange", &unit);
    EXPECT_EQ(engine.GetUnit(), 1);
    // A paper has to be present for closing to put its scale and opacity back to 0.5 and 100.
    engine.GetProject().paper = std::make_unique<CSurfaceData>(4, 4, 4);
    engine.GetProject().paperScale = 2.0;
    engine.GetProject().paperOpacity = 30;
    engine.Command(0xa, "commandClosePrj");
    EXPECT_EQ(engine.HasDocument(), 0);
    EXPECT_EQ(engine.GetLayerCount(), 0);
    EXPECT_FALSE(engine.GetProject().paper);
    EXPECT_EQ(engine.GetProject().paperScale, 0.5);
    EXPECT_EQ(engine.GetProject().paperOpacity, 100);
    EXPECT_EQ(engine.GetUndoRedo()->EntryCount(), 0);
    // Without a paper the values stay.
    engine.GetProject().paperOpacity = 30;
    engine.ClosePrj();
    EXPECT_EQ(engine.GetProject().paperOpacity, 30);
}

TEST_F(LifecycleTest, LoadProbeAndThumbnailOfAProjectFile) {
    NewProject(engine, 64, 32, 150);
    Insert(engine);
    uint8_t overlay = 9;
    engine.Command(0x100d, "commandSetLayerCompositeEngine", &overlay);
    // Made before saving, so that the file has a thumbnail for the probe and the preview to read.
    engine.Command(0x12, "commandMakePrjThumb");
    const std::string path = (home / "work.amrl").string();
    {
        // The block ends the file object's life before the same file is read again below.
        CMireloArtLoadSaveProject file(&engine.GetProject(), engine.GetLayers());
        ASSERT_EQ(file.Save(path, 1, 0), 1);
    }
    // Probe: size, resolution, pages and unit of the file; the thumbnail is the caller's.
    CSurfaceData* thumb = nullptr;
    int w = 0, h = 0, bleed = -1, dpi = 0, pages = 0, unit = -1;
    char* arg = const_cast<char*>(path.c_str());
    EXPECT_EQ(*static_cast<int*>(engine.Command(0x14, nullptr, arg, &thumb, &w, &h, &bleed, &dpi, &pages, &unit)), 1);
    // Takes ownership straight after the probe, so the thumbnail is freed even if a later step
    // leaves the test.
    std::unique_ptr<CSurfaceData> owned(thumb);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(dpi, 150);
    EXPECT_EQ(pages, 1);
    // The stored thumbnail (512 x 256) drawn into a 128-box bitmap over a background.
    Bitmap32 bmp(128, 128);
    uint32_t background = 0xff0000ff;  // B, G, R, A bytes: red
    engine.Command(0x13, "commandGetPrjThumbPreview", arg, &bmp, &w, &w, &background);
    EXPECT_EQ(std::memcmp(bmp.Pixel(10, 10), "\xff\xff\xff", 3), 0);  // the white project
    EXPECT_EQ(bmp.Pixel(10, 100)[0], 0xff);                          // below the 128 x 64 thumbnail
    EXPECT_EQ(bmp.Pixel(10, 100)[1], 0);

    engine.Command(0xa, "commandClosePrj");
    const int status = *static_cast<int*>(engine.Command(0x4, "commandLoadPrj", arg));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Names(engine), (std::vector<std::string>{"Background", "Layer 1"}));
    // Loading makes the bottom layer current, although "Layer 1" was current when the project was
    // saved.
    EXPECT_EQ(engine.GetCurrentLayer()->name, "Background");
    const s_MireloLayer* top = engine.GetLayers()->Last();
    EXPECT_EQ(top->blendMode, 9);
    // The kernel is a function address, which has no meaning in a file, so loading has to find it
    // again from blend mode 9.
    EXPECT_EQ(top->blendKernel, &BlendOverlay);
    EXPECT_TRUE(top->preview);
    // A file the reader rejects: status 0 and no document.
    const std::string bad = (home / "fake.amrl").string();
    std::FILE* f = std::fopen(bad.c_str(), "wb");
    // Begins with a project file's signature, so the reader has to reject the file for what
    // follows.
    std::fputs("\x89[MRLART 0100] but nothing else", f);
    std::fclose(f);
    EXPECT_EQ(*static_cast<int*>(engine.Command(0x4, "commandLoadPrj", const_cast<char*>(bad.c_str()))), 0);
    // The project loaded just before is gone as well. A failed load leaves nothing open, whereas a
    // failed start from a picture keeps the old project.
    EXPECT_EQ(engine.HasDocument(), 0);
}
