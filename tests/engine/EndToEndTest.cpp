/*
 * Drives the engine through two whole sessions without a window, using the same command codes a
 * user interface would send. The first opens a JPEG, inverts it, walks undo and redo and exports
 * PNG and PDF. The second paints a stroke and a line, lays paper over them and looks at single
 * pixels of the exported PNG. Exports are read back with the program's own loader first and then
 * with outside tools where these are installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "surface/Surface.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using testsupport::HasTool;

// The error output is dropped so that a tool's warnings cannot end up in the text being compared.
std::string Output(const std::string& command) { return testsupport::RunCommand(command + " 2>/dev/null"); }

// A null answer becomes -1, which keeps it apart from a status of 0. The value is read at once
// because the engine answers from a cell that later commands use again.
int Status(void* result) { return result ? *static_cast<int*>(result) : -1; }

}  // namespace

// A whole session without a window: open a photograph, filter it, undo and
// redo, export it as PNG and PDF.
TEST(EndToEnd, PhotographToFilteredExports) {
    // The folder is declared before the engine and so destroyed after it. The engine still writes
    // its settings when it is destroyed.
    testsupport::TempProgramFolder home;
    {
        CSurfaceData photo(120, 80, 4);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) {
                uint8_t* p = photo.PixelPtr(x, y);
                // The factors keep both ramps within a byte: 119 * 2 = 238 and 79 * 3 = 237.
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
    // A deep copy is needed, since the pixels behind the layer change with the filter. It is taken
    // from the opened layer and not from the drawn photo because JPEG does not keep exact values.
    std::unique_ptr<CSurfaceData> before(layer->surface->GetData()->Clone());

    int16_t negative = 19;
    EXPECT_EQ(Status(engine.Command(0xe, "commandFilterPrj", &negative)), 1);
    std::unique_ptr<CSurfaceData> after(engine.GetCurrentLayer()->surface->GetData()->Clone());
    // The negative turns a channel value v into 255 - v, which makes one known pixel enough to
    // recognise the filter.
    EXPECT_EQ(after->PixelPtr(10, 10)[0], 255 - before->PixelPtr(10, 10)[0]);

    engine.Command(0x40000, "commandUndoDraw");
    // All four bytes are compared, so alpha has to come back as well as the colours.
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
    // Load hands over a new surface through the pointer, and from here on it is released with the
    // test.
    std::unique_ptr<CSurfaceData> owned(read);
    EXPECT_EQ(read->GetWidth(), engine.GetPrjWorkWidth());
    EXPECT_EQ(read->GetHeight(), engine.GetPrjWorkHeight());
    // The skip comes after the checks that need no tools. A failure above still counts when the
    // tools are missing.
    if (!HasTool("identify") || !HasTool("pdfinfo")) GTEST_SKIP() << "ImageMagick or poppler missing";
    EXPECT_EQ(Output("identify -format '%w %h' '" + png + "'"),
              std::to_string(read->GetWidth()) + " " + std::to_string(read->GetHeight()));
    const std::string info = Output("pdfinfo '" + pdf + "'");
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // The offset of 6 steps over the label "Pages:", and atoi then passes the blanks and stops at
    // the end of the number.
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 1);
}

// Painting without a window: a new project, a brush stroke, a committed line
// and a paper texture, exported as PNG.
TEST(EndToEnd, StrokeLineAndPaperToPng) {
    testsupport::TempProgramFolder home;
    // The brush tips are loaded while the engine is constructed, so the folder has to be filled
    // before that.
    std::filesystem::copy(std::string(MIRELO_PROGRAM_DIR) + "/brush", home / "brush",
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    CMireloZUV engine(nullptr);
    std::vector<int> cells;
    auto send = [&](int code, std::initializer_list<int> args = {}) {
        // The cells live outside the lambda and get their final size before any address is taken,
        // since a resize could move them. Arguments not given stay null pointers. Only int
        // arguments can go this way; colours, doubles and paths are passed to Command directly.
        cells.assign(args);
        cells.resize(9);
        void* p[9] = {};
        for (size_t i = 0; i < args.size(); ++i) p[i] = &cells[i];
        return engine.Command(code, "e2e", p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    };
    int width = 320, height = 200, dpi = 300, bleed = 0, pages = 1;
    uint8_t unit = 3;
    ASSERT_EQ(Status(engine.Command(0x1, "commandNuovoPrj", &width, &height, &dpi, &bleed, &pages, &unit)), 1);
    ASSERT_NE(engine.m_Brushes[0].tips[0], nullptr) << "brush tips not found";

    int unused = 0;
    // The colours are written as alpha, red, green, blue. In memory the bytes run blue, green,
    // red, alpha, which is why red is looked for at index 2 below.
    uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu;
    send(0x60003, {0, 15, 100, 0, 0, 0, 0, 0, 0});
    engine.Command(0x60004, "commandSetBrushColor", &unused, &red);
    send(0x70000);
    // The two segments share the point (150, 40) and form a corner: along y = 40, then down x =
    // 150.
    send(0x70003, {20, 40, 150, 40});
    send(0x70003, {150, 40, 150, 120});
    send(0x70009);
    engine.Command(0x60004, "commandSetBrushColor", &unused, &blue);
    send(0x70001, {1});
    send(0x70005, {20, 170, 300, 170});
    send(0x7000a);
    send(0x70001, {0});
    send(0x70004, {20, 170, 300, 170});
    send(0x70001, {1});
    send(0x7000a);
    const std::string paper = std::string(MIRELO_PROGRAM_DIR) + "/paper/t_001.j__";
    engine.Command(0x30000, "commandLoadPaper", const_cast<char*>(paper.c_str()));
    double scale = 1.0;
    int opacity = 100;
    send(0x30004, {opacity});
    engine.Command(0x30002, "commandSetSizePaper", &scale);

    const std::string png = (home / "painted.png").string();
    ASSERT_EQ(Status(engine.Command(0x6, "commandSaveImage", const_cast<char*>(png.c_str()))), 1);
    CFileFormat formats;
    CSurfaceData* read = nullptr;
    ASSERT_EQ(formats.Load(&read, png), 1);
    std::unique_ptr<CSurfaceData> owned(read);
    ASSERT_EQ(read->GetWidth(), 320);
    // The point (80, 40) lies on the first segment, which runs from x = 20 to 150. Bounds instead
    // of exact colours leave room for the paper laid over the paint.
    const uint8_t* stroke = read->PixelPtr(80, 40);
    EXPECT_GT(stroke[2], 150);
    EXPECT_LT(stroke[1], 60);
    EXPECT_LT(stroke[0], 60);
    // This is the middle of the line from (20, 170) to (300, 170).
    const uint8_t* line = read->PixelPtr(160, 170);
    EXPECT_GT(line[0], 150);
    EXPECT_LT(line[2], 60);
    // Away from the paint the paper's tooth shows on the white background.
    int lowest = 255, highest = 0;
    // The window starts 50 pixels to the right of the stroke at x = 150 and ends 70 above the line
    // at y = 170, so only background and paper are measured.
    for (int y = 60; y < 100; ++y)
        for (int x = 200; x < 300; ++x) {
            lowest = std::min<int>(lowest, read->PixelPtr(x, y)[1]);
            highest = std::max<int>(highest, read->PixelPtr(x, y)[1]);
        }
    EXPECT_GT(lowest, 150);
    EXPECT_LT(lowest, 250);
    // The spread tells a texture from a flat tint, which could pass the two bounds above.
    EXPECT_GT(highest - lowest, 3);
    if (!HasTool("identify")) GTEST_SKIP() << "ImageMagick missing";
    EXPECT_EQ(Output("identify -format '%m %w %h' '" + png + "'"), "PNG 320 200");
}
