/*
 * Checks the paper textures on disk and the commands that lay a paper over the document. The first
 * test reads each texture and measures its brightness and how well its opposite edges meet. The
 * others load a paper with 0x30000 into the project, set scale and opacity, and read the result
 * back through the view command 0xc. A loaded paper stays in the project until the next load, and
 * a null or unreadable path leaves none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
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
using testsupport::RunCommand;
using testsupport::TempProgramFolder;

const char* const kPapers[] = {"c_001", "c_002", "c_003", "c_004", "t_001", "t_002",
                               "t_003", "t_004", "t_005", "t_006", "t_007", "t_008"};

std::string PaperPath(const char* name) { return std::string(MIRELO_PROGRAM_DIR) + "/paper/" + name + ".j__"; }

// The raw pointer goes into its owner before the status is looked at, so a surface left by a
// failed load is freed too. Any status but 1 gives null.
std::unique_ptr<CSurfaceData> Read(const std::string& path) {
    CFileFormat formats;
    CSurfaceData* s = nullptr;
    const int status = formats.Load(&s, path);
    std::unique_ptr<CSurfaceData> owned(s);
    return status == 1 ? std::move(owned) : nullptr;
}

// Grey from bytes in the order B, G, R. The weights add up to 256, so the shift by 8 keeps white
// at 255; pure red gives 77 * 255 >> 8 = 76.
int PaperGrey(const uint8_t* p) { return (77 * p[2] + 150 * p[1] + 29 * p[0]) >> 8; }

}  // namespace

// The generated textures: JPEG under the paper extension, near white (paper
// multiplies the picture), and periodic, so that the tiles join without a seam.
TEST(PaperTextures, AreSeamlessNearWhiteJpegTiles) {
    std::vector<double> means;
    for (const char* name : kPapers) {
        SCOPED_TRACE(name);
        const std::string path = PaperPath(name);
        EXPECT_EQ(CFileFormat::GetFormatKind(path), 1);
        const auto paper = Read(path);
        ASSERT_NE(paper, nullptr);
        const int w = paper->GetWidth(), h = paper->GetHeight();
        EXPECT_EQ(w, 512);
        EXPECT_EQ(h, 512);
        double sum = 0, inner = 0, seam = 0, innerRows = 0, seamRows = 0;
        int lowest = 255;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int v = PaperGrey(paper->PixelPtr(x, y));
                sum += v;
                lowest = std::min(lowest, v);
                // The modulo wraps the last column round to the first: at x = 511 the neighbour is
                // column 0, and that difference counts as seam. Rows wrap the same way below.
                const int right = PaperGrey(paper->PixelPtr((x + 1) % w, y));
                (x == w - 1 ? seam : inner) += std::abs(v - right);
                const int below = PaperGrey(paper->PixelPtr(x, (y + 1) % h));
                (y == h - 1 ? seamRows : innerRows) += std::abs(v - below);
            }
        const double mean = sum / (static_cast<double>(w) * h);
        means.push_back(mean);
        EXPECT_GT(mean, 215.0);
        EXPECT_LT(mean, 254.0);  // some texture
        EXPECT_GT(lowest, 100);
        // Across the tile's edge the texture changes no more than between neighbours inside.
        EXPECT_LT(seam / h, 2.0 * inner / (static_cast<double>(w - 1) * h) + 1.0);
        // Both sides are means per pixel pair: w pairs cross the edge, (h - 1) * w lie inside.
        // With an inner mean of 3 the edge must stay below 7; the added 1.0 leaves room when a
        // texture is almost flat.
        EXPECT_LT(seamRows / w, 2.0 * innerRows / (static_cast<double>(h - 1) * w) + 1.0);
    }
    // Two names for the same picture would give exactly equal means, so comparing doubles without
    // a tolerance is enough.
    for (size_t i = 0; i < means.size(); ++i)
        for (size_t j = i + 1; j < means.size(); ++j) EXPECT_NE(means[i], means[j]) << kPapers[i] << kPapers[j];
    // Stands last because a skip ends the test: the checks above run without the tool as well.
    if (!HasTool("identify")) GTEST_SKIP() << "ImageMagick missing";
    EXPECT_EQ(RunCommand("identify -format '%m %w %h' '" + PaperPath("t_001") + "' 2>/dev/null"), "JPEG 512 512");
}

namespace {

class PaperTest : public ::testing::Test {
protected:
    TempProgramFolder home;
    CMireloZUV engine{nullptr};

    // Sets up the project fields and one opaque white layer by hand, with no command involved.
    // White matters: under a multiplying paper the view then shows the paper's own values.
    void Document(int w, int h) {
        engine.m_Project.width = engine.m_Project.workWidth = w;
        engine.m_Project.height = engine.m_Project.workHeight = h;
        engine.m_Project.dpi = engine.m_Project.workDpi = 300;
        auto* layer = new s_MireloLayer;
        layer->surface = std::make_unique<CSurface>(4);
        CSurfaceData data(w, h, 4);
        data.Fill(255, 255, 255, 255);
        CSurfaceData* slot = &data;
        layer->surface->AssignData(&slot);
        engine.SetLayerCompositeEngine(layer, 0);
        engine.m_Layers->Append(layer);
        engine.m_CurrentLayer = layer;
    }
    void Load(const std::string& path) { engine.Command(0x30000, "commandLoadPaper", const_cast<char*>(path.c_str())); }
    // A paper of one black and one white column.
    std::string Stripes() {
        const std::string path = (home / "stripes.png").string();
        CSurfaceData paper(2, 1, 4);
        // The length is given because the zero bytes would end a string copy at once.
        std::memcpy(paper.PixelPtr(0, 0), "\0\0\0\xff", 4);
        std::memcpy(paper.PixelPtr(1, 0), "\xff\xff\xff\xff", 4);
        CFileFormat formats;
        CSurfaceData* slot = &paper;
        EXPECT_EQ(formats.Save(&slot, path), 1);
        return path;
    }
    // Row 0 of the viewed document: 'd' for a dark pixel, 'l' for a light one.
    std::string ViewRow(int w, int h) {
        // The same rectangle serves as all three view arguments, so the whole document is shown at
        // its own size. A first byte from 10 to 240 becomes '?', neither dark nor light.
        Bitmap32 target;
        s_Rect6 rect{0, 0, w, h, w, h};
        engine.Command(0xc, "commandViewPrj", &target, &rect, &rect, &rect);
        std::string row;
        for (int x = 0; x < w; ++x) {
            const int v = target.Pixel(x, 0)[0];
            row.push_back(v < 10 ? 'd' : v > 240 ? 'l' : '?');
        }
        return row;
    }
};

}  // namespace

TEST_F(PaperTest, ScaleAndOpacityReachTheView) {
    Document(4, 2);
    Load(Stripes());
    ASSERT_NE(engine.m_Project.paper, nullptr);
    struct Case {
        double scale;
        int opacity;
        const char* row;
    };
    // The paper is two pixels wide and repeats over four. At scale 1.0 the stripes alternate; at
    // 0.5 each covers two pixels, so a smaller scale makes the pattern larger. Opacity 0 hides the
    // paper, and 2.0 with opacity 50 blends to middle values everywhere.
    const Case cases[] = {{1.0, 100, "dldl"}, {0.5, 100, "ddll"}, {1.0, 0, "llll"}, {2.0, 50, "????"}};
    for (const Case& c : cases) {
        double scale = c.scale;
        int opacity = c.opacity;
        engine.Command(0x30004, "commandSetOpacityPaper", &opacity);
        engine.Command(0x30002, "commandSetSizePaper", &scale);
        EXPECT_EQ(*static_cast<double*>(engine.Command(0x30003, nullptr)), c.scale);
        EXPECT_EQ(*static_cast<int*>(engine.Command(0x30005, nullptr)), c.opacity);
        EXPECT_EQ(ViewRow(4, 2), c.row) << "scale " << c.scale << " opacity " << c.opacity;
    }
    engine.Command(0x30000, "commandLoadPaper", nullptr);
    EXPECT_EQ(engine.m_Project.paper, nullptr);
    EXPECT_EQ(ViewRow(4, 2), "llll");
}

// The paper stays a setting of the document: the merged layer of the visible
// layers holds their pixels without it, and the view shows it once.
TEST_F(PaperTest, CollapseVisibleLeavesThePaperOutOfTheMergedPixels) {
    Document(4, 2);
    Load(Stripes());
    double scale = 1.0;
    engine.Command(0x30002, "commandSetSizePaper", &scale);
    engine.Command(0x1304, "commandLayerCollapseVisible");
    const s_MireloLayer* merged = engine.GetCurrentLayer();
    ASSERT_NE(merged, nullptr);
    ASSERT_NE(engine.m_Project.paper, nullptr);
    const CSurfaceData& pixels = *merged->surface->GetData();
    // With the paper merged in, columns 0 and 2 would be dark here.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixels.PixelPtr(x, 0)[0], 255) << x;
    EXPECT_EQ(ViewRow(4, 2), "dldl");
}

TEST_F(PaperTest, UnreadablePaperLeavesNoneAndReportsNothing) {
    // Without a document the command passes too.
    Load(PaperPath("c_003"));
    ASSERT_NE(engine.m_Project.paper, nullptr);
    EXPECT_EQ(engine.m_Project.paper->GetWidth(), 512);
    const std::string garbage = (home / "bad.j__").string();
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is loaded.
    std::ofstream(garbage) << "not a picture";
    for (const std::string& path : {garbage, (home / "missing.j__").string()}) {
        // A good paper goes in before each bad path; otherwise the null below could be left over
        // from the round before.
        Load(PaperPath("c_003"));
        ASSERT_NE(engine.m_Project.paper, nullptr);
        EXPECT_EQ(engine.Command(0x30000, "commandLoadPaper", const_cast<char*>(path.c_str())), nullptr);
        EXPECT_EQ(engine.m_Project.paper, nullptr) << path;
    }
}
