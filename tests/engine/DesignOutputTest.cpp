/*
 * Runs the output side of a design end to end: page thumbnails, numbered image files, a PDF, and a
 * package folder that holds a design file with copies of its pages. The tests send numbered
 * commands with pointer arguments to one engine and check the returned cells, the engine's state,
 * the files on disk and, where installed, what the PDF tools report. The output commands need an
 * open project as well as a design with pages, so a test opens or saves a project first, then
 * makes the design and adds pages. Replaced clock and message box objects keep runs repeatable,
 * and the clock's seconds appear in folder names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <csignal>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/core/SurfaceResize.h"
#include "imaging/formats/FileFormat.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::fakes::FixedClock;
using platform::fakes::RecordingMessageBox;
using platform::fakes::ScopedClock;
using platform::fakes::ScopedMessageBox;
using Page = s_MireloArtProjectDesignPage;
using Colour = std::array<uint8_t, 4>;  // B, G, R, A

// Drives the design output commands through the command entry as the windows do.
class DesignOutputTest : public ::testing::Test {
protected:
    testsupport::TempProgramFolder home;
    RecordingMessageBox box;
    // Each guard holds the address of the object declared just before it. Members are destroyed in
    // reverse order, so the engine goes first, then each guard before its object, and the folder
    // last.
    ScopedMessageBox boxGuard{&box};
    FixedClock clock;
    ScopedClock clockGuard{&clock};
    CMireloZUV e{nullptr};

    // Reads the cell at once as an int, so it suits commands that answer with one. A null answer
    // becomes -1, which differs from the 0 and 1 the tests expect.
    static int Status(void* cell) { return cell ? *static_cast<int*>(cell) : -1; }
    // The pointer leads into the string itself and is good while that string lives. A temporary
    // built inside a Command call lasts until that whole statement ends, which is long enough.
    static void* Text(const std::string& s) { return const_cast<char*>(s.c_str()); }

    int NewProject(int w, int h, int dpi = 300) {
        int bleed = 0, pages = 1;
        uint8_t unit = 3;
        // The values travel as addresses, so their order and types must be exactly these; the unit
        // is a single byte, the others are ints. The addresses are of parameters and locals and
        // end with this call.
        return Status(e.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit));
    }
    void NewDesign(int w, int h, int dpi = 300) {
        int bleed = 0, pages = 1;
        uint8_t unit = 2;
        e.Command(0x120001, "commandDesignNew", &w, &h, &dpi, &bleed, &pages, &unit);
    }
    // A project of w x h whose background layer is one colour, saved under the program folder.
    std::string PageFile(const std::string& name, int w, int h, Colour c, int dpi = 300) {
        // EXPECT is used because ASSERT would need a function that returns void. The new project
        // stays open afterwards, so a test that wants another one open must create it after its
        // last page file.
        EXPECT_EQ(NewProject(w, h, dpi), 1);
        // Colour is stored blue first and Fill takes red first, hence the reversed indices.
        e.GetLayers()->First()->surface->GetData()->Fill(c[2], c[1], c[0], c[3]);
        const std::string path = (home / name).string();
        EXPECT_EQ(Status(e.Command(0x5, "commandSavePrj", Text(path))), 1);
        return path;
    }
    // The answer is not checked, since some tests import files that are broken or missing and
    // still expect a page for them.
    void Import(const std::string& path) { e.Command(0x120207, "commandDesignPages_Import", Text(path)); }
    void AddEmptyPage() { e.Command(0x120202, "commandDesignPages_Add"); }
    s_MireloArtProjectDesign& Design() { return e.GetDesign(); }
    // The list counts from 1, while the tests and the page commands count from 0.
    Page* At(int i) { return Design().pages->GetAt(i + 1); }
    s_Point<int> Limit() { return *static_cast<s_Point<int>*>(e.Command(0x120009, "commandDesignGetThumbLimit")); }
    void Thumb(int index, Bitmap32& b, int w, int h) {
        e.Command(0x120008, "commandDesignGetThumb", &index, &b, &w, &h);
    }
    int RenderImages(const std::string& folder, const std::string& base, const std::string& ext) {
        // The folder is passed with its trailing slash, because the file name is put straight
        // after it: "O/", "book" and ".png" give O/book_001.png. The answers seen in these tests
        // are 1 for success, 0 without a document or pages, 0x10001 for an unknown extension and
        // 0x10002 for a folder that cannot be written.
        return Status(e.Command(0x12000c, "commandDesignRenderImages", Text(folder), Text(base), Text(ext)));
    }
    int RenderPdf(const std::string& path) { return Status(e.Command(0x12000d, "commandDesignRenderPDF", Text(path))); }
    int Package(const std::string& path) {
        return Status(e.Command(0x120005, "commandDesignSavePackage", Text(path)));
    }

    static std::unique_ptr<CSurfaceData> LoadImage(const fs::path& p) {
        CFileFormat formats;
        CSurfaceData* s = nullptr;
        // Load hands out a plain pointer, and the unique_ptr takes it over on success. A null
        // result means that the file was missing or could not be read.
        if (formats.Load(&s, p.string()) != 1) return nullptr;
        return std::unique_ptr<CSurfaceData>(s);
    }
    static Colour PixelOf(const CSurfaceData& s, int x, int y) {
        const uint8_t* p = s.PixelPtr(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    static std::string Run(const std::string& command) {
        std::string out;
        // Collects standard output; a caller that also wants error text adds 2>&1 to the command.
        // The exit status is dropped and a failed start gives an empty string, so callers judge by
        // the text.
        if (FILE* f = popen(command.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
            pclose(f);
        }
        return out;
    }
    // A number pdfinfo reports after a label ("Pages:"); -1 when missing.
    static double InfoValue(const std::string& info, const char* label) {
        const size_t at = info.find(label);
        double v = -1;
        // The %lf skips the spaces after the label, so "Pages:      3" gives 3. If no number
        // follows, v keeps its -1.
        if (at != std::string::npos) std::sscanf(info.c_str() + at + std::strlen(label), "%lf", &v);
        return v;
    }
    // The shell's "command -v" ends with 0 when the tool is found; its output is discarded and the
    // exit status alone decides.
    static bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0; }
};

// While it lives, writes past `bytes` into any file fail as on a full disk.
class FileSizeLimit {
public:
    // A write past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error that the code under test can handle.
    explicit FileSizeLimit(rlim_t bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // The copy keeps the hard limit. Lowering just the soft limit lets the destructor raise it
        // again without special rights. The limit applies to the whole process and to the size of
        // a single file, not to a total.
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back first, while the signal is still ignored, so there is no moment in
        // which the small limit meets the old handler.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signal_);
    }
    // A copy would restore the limit and the handler a second time, possibly in the middle of
    // another object's life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*signal_)(int);
};

std::string ReadBytes(const fs::path& p) {
    // Binary mode keeps the bytes as they are. A missing file reads as an empty string, so
    // comparing it with expected content fails without a separate check.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

constexpr Colour kRed{0, 0, 255, 255};
constexpr Colour kBlue{255, 0, 0, 255};
constexpr Colour kWhite{255, 255, 255, 255};

}  // namespace

TEST_F(DesignOutputTest, EveryOutputCommandNeedsADocumentAndPages) {
    NewDesign(40, 30);
    EXPECT_EQ(RenderImages(home.path().string() + "/", "book", ".png"), 0);  // no document: the busy cell
    ASSERT_EQ(NewProject(40, 30), 1);
    // Now a project is open and the design exists but has no pages, which leaves the missing pages
    // as the reason for the zeros below.
    NewDesign(40, 30);
    EXPECT_EQ(RenderImages(home.path().string() + "/", "book", ".png"), 0);
    EXPECT_EQ(RenderPdf((home / "x.pdf").string()), 0);
    EXPECT_EQ(Package((home / "d.amrd").string()), 0);
    EXPECT_FALSE(fs::exists(home / "x.pdf"));
    EXPECT_FALSE(fs::exists(home / "pages"));
    Bitmap32 b(8, 8);
    Thumb(0, b, 8, 8);
    // With no page to draw, the bitmap must keep the zeros it started with.
    EXPECT_EQ(b.pixels, std::vector<uint8_t>(8 * 8 * 4, 0));
}

TEST_F(DesignOutputTest, ThumbnailBoxKeepsTheDesignsAspect) {
    ASSERT_EQ(NewProject(40, 30), 1);
    struct Case {
        int w, h, boxW, boxH;
    };
    // The longer side becomes 128 and the other follows in proportion: 2480 x 128 / 3508 = 90.49,
    // so 90.
    const Case cases[] = {
        {2480, 3508, 90, 128}, {3508, 2480, 128, 90}, {500, 500, 128, 128},
        {0, 0, 0, 0},      // no size record: no box
        {1, 2000, 1, 128}, // a side that would round to 0 keeps one pixel
    };
    for (const Case& c : cases) {
        NewDesign(c.w, c.h);
        const s_Point<int> p = Limit();
        EXPECT_EQ(p.x, c.boxW) << c.w << " x " << c.h;
        EXPECT_EQ(p.y, c.boxH) << c.w << " x " << c.h;
    }
}

TEST_F(DesignOutputTest, PageThumbnailIsResampledFromItsLongerSideAndClipped) {
    ASSERT_EQ(NewProject(40, 30), 1);
    NewDesign(2480, 3508);
    AddEmptyPage();
    AddEmptyPage();
    // Column and row numbers coded in the colours, so the resampling shows.
    auto thumb = std::make_unique<CSurfaceData>(362, 512, 4);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 362; ++x) {
            // Both coordinates can pass 255, so the red byte carries their ninth bits, x in the
            // low half and y in the high half. Pixel (300, 400) is stored as 44, 144, 17.
            uint8_t* p = thumb->PixelPtr(x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>((x >> 8) | ((y >> 8) << 4));
            p[3] = 255;
        }
    CSurfaceResize resize(0);
    CSurfaceData* slot = thumb.get();
    // Bringing the longer side from 512 to 128 makes the width 362 / 4 = 90.5, rounded to 91. That
    // is one column more than the 90 wide box, so the drawing must be cut at the right and not
    // squeezed to fit.
    std::unique_ptr<CSurfaceData> at91(resize.Resize(CSurfaceResize::kNearest, &slot, 91, 128));
    std::unique_ptr<CSurfaceData> at90(resize.Resize(CSurfaceResize::kNearest, &slot, 90, 128));
    // Both reference images are made before this move, because slot points at the surface that
    // thumb owns.
    At(0)->thumbnail = std::move(thumb);

    Bitmap32 b(90, 128);
    Thumb(0, b, 90, 128);
    bool differsFrom90 = false;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 90; ++x) {
            const uint8_t* p = b.Pixel(x, y);
            ASSERT_EQ(Colour({p[0], p[1], p[2], p[3]}), PixelOf(*at91, x, y)) << x << "," << y;
            differsFrom90 |= PixelOf(*at90, x, y) != PixelOf(*at91, x, y);
        }
    // Had both widths given the same pixels, the match above could not tell cutting from
    // squeezing, so at least one pixel has to differ.
    EXPECT_TRUE(differsFrom90);

    // A page without a thumbnail: only the asked rectangle turns white.
    Bitmap32 black(20, 20);
    // The asked area is 10 x 5 in a 20 x 20 bitmap: (9, 4) is its last pixel, and the neighbours
    // to the right and below must stay black.
    Thumb(1, black, 10, 5);
    EXPECT_EQ(black.Pixel(9, 4)[0], 255);
    EXPECT_EQ(black.Pixel(10, 4)[0], 0);
    EXPECT_EQ(black.Pixel(9, 5)[0], 0);

    // Past the last page nothing is drawn; a negative index draws the first page.
    Bitmap32 untouched(90, 128);
    Thumb(2, untouched, 90, 128);
    EXPECT_EQ(untouched.pixels, std::vector<uint8_t>(90 * 128 * 4, 0));
    Bitmap32 first(90, 128);
    Thumb(-4, first, 90, 128);
    EXPECT_EQ(first.pixels, b.pixels);
}

TEST_F(DesignOutputTest, ThumbnailBlendsOverWhiteByAlpha) {
    ASSERT_EQ(NewProject(40, 30), 1);
    NewDesign(100, 100);
    AddEmptyPage();
    At(0)->thumbnail = std::make_unique<CSurfaceData>(4, 4, 4);
    // Alpha 51 is a fifth of 255, so four fifths of white show through: blue 200 becomes 200 + 55
    // x 204 / 255 = 244, green 100 becomes 224 and red 0 becomes 204.
    At(0)->thumbnail->Fill(0, 100, 200, 51);  // r, g, b, a
    Bitmap32 b(4, 4);
    Thumb(0, b, 4, 4);
    const uint8_t* p = b.Pixel(1, 1);
    // v + (255 - v) * (255 - a) / 255
    EXPECT_NEAR(p[0], 200 + (55 * 204) / 255, 1);
    EXPECT_NEAR(p[1], 100 + (155 * 204) / 255, 1);
    EXPECT_NEAR(p[2], 0 + (255 * 204) / 255, 1);
}

TEST_F(DesignOutputTest, UpdateThumbCopiesTheProjectThumbnailIntoTheSelectedPage) {
    ASSERT_EQ(NewProject(64, 32), 1);
    NewDesign(64, 32);
    AddEmptyPage();
    AddEmptyPage();
    e.Command(0x12, "commandMakePrjThumb");
    ASSERT_TRUE(e.m_Project.thumbnail);
    e.Command(0x12000a, "commandDesignUpdateThumb");  // nothing selected: nothing changes
    EXPECT_FALSE(At(0)->thumbnail || At(1)->thumbnail);
    // Pages are selected by an index from 0, so this picks the second page.
    int one = 1;
    e.Command(0x12000b, "commandDesignSetPageSelected", &one);
    e.Command(0x12000a, "commandDesignUpdateThumb");
    ASSERT_TRUE(At(1)->thumbnail);
    EXPECT_FALSE(At(0)->thumbnail);
    EXPECT_EQ(At(1)->thumbnail->GetWidth(), e.m_Project.thumbnail->GetWidth());
    EXPECT_EQ(At(1)->thumbnail->GetHeight(), e.m_Project.thumbnail->GetHeight());
    EXPECT_EQ(PixelOf(*At(1)->thumbnail, 3, 3), PixelOf(*e.m_Project.thumbnail, 3, 3));
    // The pointers must differ: the page owns a copy, so replacing the project's thumbnail later
    // does not reach into the page.
    EXPECT_NE(At(1)->thumbnail.get(), e.m_Project.thumbnail.get());
}

// Three pages, the second without a file, give three numbered images; the open
// project, its modified flag and the selected page stay as they were.
TEST_F(DesignOutputTest, RenderImagesNumbersEveryPageAndKeepsTheOpenProject) {
    const std::string w = PageFile("w.amrl", 60, 40, kRed, 200);
    const std::string y = PageFile("y.amrl", 60, 40, kBlue, 200);
    // Saving the page files left the second one open. A project of another size takes its place,
    // so a page left loaded by the render would show in workWidth below.
    ASSERT_EQ(NewProject(30, 20), 1);
    const int layersBefore = e.GetLayerCount();
    e.m_Modified = 1;
    // The design has 150 dpi and the page files 200, so the resolution of an image tells which of
    // the two it was taken from.
    NewDesign(60, 40, 150);
    Import(w);
    AddEmptyPage();
    Import(y);
    // The third page is selected, and the render that walks through the pages must leave that
    // choice alone.
    int selected = 2;
    e.Command(0x12000b, "commandDesignSetPageSelected", &selected);

    const fs::path out = home / "O";
    fs::create_directories(out);
    ASSERT_EQ(RenderImages(out.string() + "/", "book", ".png"), 1);
    const auto first = LoadImage(out / "book_001.png");
    const auto second = LoadImage(out / "book_002.png");
    const auto third = LoadImage(out / "book_003.png");
    ASSERT_TRUE(first && second && third);
    EXPECT_FALSE(fs::exists(out / "book_004.png"));
    EXPECT_EQ(PixelOf(*first, 10, 10), kRed);
    EXPECT_EQ(PixelOf(*second, 10, 10), kWhite);
    EXPECT_EQ(PixelOf(*third, 59, 39), kBlue);
    EXPECT_EQ(first->GetWidth(), 60);
    EXPECT_EQ(first->GetHeight(), 40);
    // PNG stores resolution as whole pixels per metre: 200 dpi becomes 7874 and reads back as
    // slightly less than 200, hence the tolerance.
    EXPECT_NEAR(first->GetDpi().first, 200, 1);   // the page's resolution
    EXPECT_NEAR(second->GetDpi().first, 150, 1);  // a white page: the design's

    EXPECT_EQ(e.GetProject().workWidth, 30);
    EXPECT_EQ(e.GetLayerCount(), layersBefore);
    EXPECT_EQ(e.m_Modified, 1);
    EXPECT_EQ(e.GetSelectedPage(), 2);
}

TEST_F(DesignOutputTest, UnreadablePageRendersWhiteAndUnknownExtensionWritesNothing) {
    // Besides the file, this leaves a project open, which the output commands need.
    const std::string w = PageFile("w.amrl", 20, 20, kRed);
    const fs::path broken = home / "broken.amrl";
    std::ofstream(broken) << "not a project";
    NewDesign(20, 20);
    Import(broken.string());
    Import(w);
    const fs::path out = home / "O";
    fs::create_directories(out);
    // The first page cannot be loaded, yet the command answers 1 and goes on, so a bad page costs
    // its own content and not the rest of the book.
    ASSERT_EQ(RenderImages(out.string() + "/", "p", ".png"), 1);
    EXPECT_EQ(PixelOf(*LoadImage(out / "p_001.png"), 5, 5), kWhite);
    EXPECT_EQ(PixelOf(*LoadImage(out / "p_002.png"), 5, 5), kRed);

    EXPECT_EQ(RenderImages(out.string() + "/", "q", ".nothing"), 0x10001);
    // The count is still the two images of the run before, so the unknown extension was refused
    // without leaving a file.
    EXPECT_TRUE(testsupport::ListFiles(out).size() == 2);
    // A folder that cannot be written stops at the first page.
    EXPECT_EQ(RenderImages((home / "missing").string() + "/", "q", ".png"), 0x10002);
}

TEST_F(DesignOutputTest, PdfHasOneA4PagePerDesignPage) {
    const std::string w = PageFile("w.amrl", 2480, 3508, kRed);
    NewDesign(2480, 3508, 300);
    Import(w);
    AddEmptyPage();
    Import(w);
    const std::string pdf = (home / "design.pdf").string();
    ASSERT_EQ(RenderPdf(pdf), 1);
    EXPECT_EQ(e.GetProject().workWidth, 2480);  // the project open before
    // The engine's own answers are checked before this point, so a machine without the tools still
    // runs that part and skips the look inside the PDF.
    if (!Have("pdfinfo") || !Have("pdfimages") || !Have("qpdf")) GTEST_SKIP() << "poppler-utils or qpdf missing";
    const std::string info = Run("pdfinfo " + pdf);
    EXPECT_EQ(InfoValue(info, "Pages:"), 3) << info;
    double pw = 0, ph = 0;
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos);
    std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &pw, &ph);
    // At 300 dpi, 2480 pixels are 2480 / 300 x 72 = 595.2 points and 3508 are 841.9, the size of
    // A4.
    EXPECT_NEAR(pw, 595, 1);
    EXPECT_NEAR(ph, 842, 1);
    std::istringstream images(Run("pdfimages -list " + pdf));
    std::string line;
    int rows = 0;
    while (std::getline(images, line))
        if (line.find("2480  3508") != std::string::npos) ++rows;
    EXPECT_EQ(rows, 3);
    // The check may write to either stream, so both are merged before the search.
    EXPECT_NE(Run("qpdf --check " + pdf + " 2>&1").find("No syntax or stream encoding errors"), std::string::npos);
}

TEST_F(DesignOutputTest, PdfOfFortyPagesAndAFileThatCannotBeMade) {
    ASSERT_EQ(NewProject(20, 20), 1);
    // 248 x 351 at 30 dpi is close to A4 at a tenth of the earlier resolution, which keeps forty
    // pages quick to render.
    NewDesign(248, 351, 30);
    for (int i = 0; i < 40; ++i) AddEmptyPage();
    // The folder is missing, so the file cannot be created and the answer is 0. The successful run
    // after it shows that the failure leaves the design usable.
    EXPECT_EQ(RenderPdf((home / "missing" / "x.pdf").string()), 0);
    const std::string pdf = (home / "forty.pdf").string();
    ASSERT_EQ(RenderPdf(pdf), 1);
    if (!Have("pdfinfo") || !Have("qpdf")) GTEST_SKIP() << "poppler-utils or qpdf missing";
    EXPECT_EQ(InfoValue(Run("pdfinfo " + pdf), "Pages:"), 40);
    EXPECT_NE(Run("qpdf --check " + pdf + " 2>&1").find("No syntax or stream encoding errors"), std::string::npos);
}

// W and Y have files, X has none.
TEST_F(DesignOutputTest, PackageCopiesPagesWithFilesAndMovesAnOlderPackageAside) {
    const std::string w = PageFile("w.amrl", 20, 20, kRed);
    const std::string y = PageFile("y.amrl", 20, 20, kBlue);
    NewDesign(20, 20);
    Import(w);
    AddEmptyPage();
    // This page has no file to copy, so its path is kept here to show that packaging does not
    // rewrite it.
    const std::string xPath = At(1)->path;
    Import(y);
    // The flag is cleared by hand because importing pages comes before it; after the package is
    // saved it must still be 0.
    Design().modified = 0;
    const fs::path target = home / "P";
    fs::create_directories(target / "pages");
    std::ofstream(target / "pages" / "other.amrl") << "another design's page";
    // The fixed clock supplies the number in the name of the folder that the older pages are moved
    // to.
    clock.seconds = 1700000000;

    ASSERT_EQ(Package((target / "book.amrd").string()), 1);
    EXPECT_TRUE(fs::exists(target / "pages_1700000000" / "other.amrl"));
    // Copies are numbered by the page's place in the design, not by how many were copied, so the
    // page without a file leaves a gap at 2.
    EXPECT_TRUE(fs::exists(target / "pages" / "page_1.amrl"));
    EXPECT_FALSE(fs::exists(target / "pages" / "page_2.amrl"));
    EXPECT_TRUE(fs::exists(target / "pages" / "page_3.amrl"));
    // The stored path is relative to the design's directory and written with backslashes, whatever
    // the platform's own separator is.
    EXPECT_EQ(At(0)->path, "\\pages\\page_1.amrl");
    EXPECT_EQ(At(1)->path, xPath);
    EXPECT_EQ(At(2)->path, "\\pages\\page_3.amrl");
    EXPECT_TRUE(fs::exists(target / "book.amrd"));
    EXPECT_EQ(Design().modified, 0);
    EXPECT_EQ(Design().directory, target.string() + "/");

    // Again into the same folder: the pages are copied from the package itself.
    clock.seconds += 5;
    // The page paths now lead into the same "pages" folder that this save moves aside, so the
    // sources must still be found after the move. The later clock gives that folder a name of its
    // own.
    ASSERT_EQ(Package((target / "book.amrd").string()), 1);
    EXPECT_TRUE(fs::exists(target / "pages_1700000005" / "page_1.amrl"));
    const fs::path out = home / "O";
    fs::create_directories(out);
    ASSERT_EQ(RenderImages(out.string() + "/", "b", ".png"), 1);
    EXPECT_EQ(PixelOf(*LoadImage(out / "b_001.png"), 1, 1), kRed);
    EXPECT_EQ(PixelOf(*LoadImage(out / "b_003.png"), 1, 1), kBlue);

    // The package's design file, loaded back, finds its pages beside it.
    ASSERT_EQ(Status(e.Command(0x120003, "commandDesignLoad", Text((target / "book.amrd").string()))), 1);
    // The page without a file is kept in the design file, so the count is 3 although two files
    // were copied.
    ASSERT_EQ(Status(e.Command(0x120007, "commandDesignGetNumPages")), 3);
    EXPECT_EQ(At(0)->path, "\\pages\\page_1.amrl");
    EXPECT_TRUE(At(0)->thumbnail);  // read from the copy beside the design file
}

TEST_F(DesignOutputTest, PackageKeepsThePathOfAPageWhoseCopyFailed) {
    const std::string w = PageFile("w.amrl", 20, 20, kRed);
    NewDesign(20, 20);
    Import(w);
    // This file was never written, so its copy fails. The package is still saved with answer 1,
    // and the page keeps its full path instead of one that leads to nothing.
    Import((home / "gone.amrl").string());
    const fs::path target = home / "P";
    fs::create_directories(target);
    ASSERT_EQ(Package((target / "book.amrd").string()), 1);
    EXPECT_EQ(At(0)->path, "\\pages\\page_1.amrl");
    EXPECT_EQ(At(1)->path, (home / "gone.amrl").string());
    EXPECT_FALSE(fs::exists(target / "pages" / "page_2.amrl"));
    // Nothing of the work folder stays behind.
    for (const auto& entry : fs::directory_iterator(target))
        EXPECT_TRUE(entry.path().filename() == "pages" || entry.path().filename() == "book.amrd")
            << entry.path();
}

// A package saved again where the disk has no room for it: the save answers 0
// and the package, its design file and the open design stay as they were.
TEST_F(DesignOutputTest, PackageThatCannotBeWrittenLeavesTheOldOneWhole) {
    struct Case {
        const char* name;
        size_t pageBytes;  // of each page's project file
        rlim_t room;       // what a file may hold during the second save
    };
    // The limit holds for one file at a time, so the numbers choose the step that fails. Pages of
    // 200000 bytes exceed 65536 and stop at the copying; pages of 100 bytes fit easily into 4096,
    // and the larger design file fails after them.
    const Case cases[] = {
        {"a page copy runs out of room", 200000, 65536},
        {"the design file runs out of room", 100, 4096},  // the design file takes more than its header
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size in the name gives the two cases separate folders, and the space in it takes
        // such a path through the commands as well.
        const fs::path target = home / ("P " + std::to_string(c.pageBytes));
        fs::create_directories(target);
        ASSERT_EQ(NewProject(20, 20), 1);
        NewDesign(20, 20);
        for (char tag : {'a', 'b'}) {
            const fs::path page = home / (std::string(1, tag) + std::to_string(c.pageBytes) + ".amrl");
            // The pages are one letter repeated and not real projects. Packaging copies their
            // bytes, and the letter shows which source a copy came from.
            std::ofstream(page, std::ios::binary) << std::string(c.pageBytes, tag);
            Import(page.string());
        }
        const std::string design = (target / "book.amrd").string();
        clock.seconds = 1700000000;
        ASSERT_EQ(Package(design), 1);
        // Bytes, paths and folder are copied out before the second save, so they cannot change
        // along with the design they are compared with.
        const std::string designBytes = ReadBytes(design);
        const std::vector<std::string> paths = {At(0)->path, At(1)->path};
        const std::string folder = Design().directory;

        clock.seconds += 7;
        {
            // The limit covers the save alone and ends with the block, so the checks afterwards
            // run under normal conditions.
            FileSizeLimit full(c.room);
            EXPECT_EQ(Package(design), 0);
        }
        EXPECT_EQ(ReadBytes(design), designBytes);
        EXPECT_EQ(ReadBytes(target / "pages" / "page_1.amrl"), std::string(c.pageBytes, 'a'));
        EXPECT_EQ(ReadBytes(target / "pages" / "page_2.amrl"), std::string(c.pageBytes, 'b'));
        EXPECT_EQ(At(0)->path, paths[0]);
        EXPECT_EQ(At(1)->path, paths[1]);
        EXPECT_EQ(Design().directory, folder);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(target)) left.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before comparing. The
        // exact list also shows that no moved-aside or half-written folder remains.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"book.amrd", "pages"}));

        // The design opens from its package exactly as before.
        ASSERT_EQ(Status(e.Command(0x120003, "commandDesignLoad", Text(design))), 1);
        ASSERT_EQ(Status(e.Command(0x120007, "commandDesignGetNumPages")), 2);
        EXPECT_EQ(At(1)->path, "\\pages\\page_2.amrl");
    }
}
