#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "surface/Surface.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using testsupport::HasTool;

std::string Output(const std::string& command) { return testsupport::RunCommand(command + " 2>/dev/null"); }

int Status(void* result) { return result ? *static_cast<int*>(result) : -1; }

}  // namespace

// A whole session without a window: open a photograph, filter it, undo and
// redo, export it as PNG and PDF.
TEST(EndToEnd, PhotographToFilteredExports) {
    testsupport::TempProgramFolder home;
    {
        CSurfaceData photo(120, 80, 4);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) {
                uint8_t* p = photo.PixelPtr(x, y);
                p[0] = static_cast<uint8_t>(x * 2);
                p[1] = static_cast<uint8_t>(y * 3);
                p[2] = 180;
                p[3] = 255;
            }
        CFileFormat formats;
        CSurfaceData* slot = &photo;
        ASSERT_EQ(formats.Save(&slot, (home / "photo.jpg").string()), 1);
    }
    CMireloZUV engine(nullptr);
    const std::string photo = (home / "photo.jpg").string();
    ASSERT_EQ(Status(engine.Command(0x2, "commandNuovoPrjFromFile", const_cast<char*>(photo.c_str()))), 1);
    ASSERT_EQ(engine.HasDocument(), 1);
    s_MireloLayer* layer = engine.GetCurrentLayer();
    ASSERT_NE(layer, nullptr);
    std::unique_ptr<CSurfaceData> before(layer->surface->GetData()->Clone());

    int16_t negative = 19;
    EXPECT_EQ(Status(engine.Command(0xe, "commandFilterPrj", &negative)), 1);
    std::unique_ptr<CSurfaceData> after(engine.GetCurrentLayer()->surface->GetData()->Clone());
    EXPECT_EQ(after->PixelPtr(10, 10)[0], 255 - before->PixelPtr(10, 10)[0]);

    engine.Command(0x40000, "commandUndoDraw");
    EXPECT_EQ(std::memcmp(engine.GetCurrentLayer()->surface->GetData()->PixelPtr(10, 10), before->PixelPtr(10, 10), 4),
              0);
    engine.Command(0x40001, "commandRedoDraw");
    EXPECT_EQ(std::memcmp(engine.GetCurrentLayer()->surface->GetData()->PixelPtr(10, 10), after->PixelPtr(10, 10), 4),
              0);

    const std::string png = (home / "out.png").string();
    const std::string pdf = (home / "out.pdf").string();
    EXPECT_EQ(Status(engine.Command(0x6, "commandSaveImage", const_cast<char*>(png.c_str()))), 1);
    EXPECT_EQ(Status(engine.Command(0x8, "commandSaveImagePDF", const_cast<char*>(pdf.c_str()))), 1);
    CFileFormat formats;
    CSurfaceData* read = nullptr;
    ASSERT_EQ(formats.Load(&read, png), 1);
    std::unique_ptr<CSurfaceData> owned(read);
    EXPECT_EQ(read->GetWidth(), engine.GetPrjWorkWidth());
    EXPECT_EQ(read->GetHeight(), engine.GetPrjWorkHeight());
    if (!HasTool("identify") || !HasTool("pdfinfo")) GTEST_SKIP() << "ImageMagick or poppler missing";
    EXPECT_EQ(Output("identify -format '%w %h' '" + png + "'"),
              std::to_string(read->GetWidth()) + " " + std::to_string(read->GetHeight()));
    const std::string info = Output("pdfinfo '" + pdf + "'");
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 1);
}
