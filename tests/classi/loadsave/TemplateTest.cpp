/*
 * Checks the template catalogue against project files that the tests write into a temporary
 * folder. WriteTemplate saves a small project with a recognisable thumbnail; Scan or LoadTemplate
 * then turns such files into s_TemplateDef records, which the tests look up by category and name.
 * Previews are compared with an independent resize of the same thumbnail. The last test needs no
 * files and checks how CopyToBitmap clips a rectangle of a surface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "classi/loadsave/LoadSaveProject.h"
#include "classi/loadsave/Template.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/core/SurfaceResize.h"
#include "platform/TestDoubles.h"
#include "tests/classi/loadsave/SectionFile.h"
#include "tests/support/TempProgramFolder.h"

namespace {

namespace fs = std::filesystem;

// Starts each test with an empty catalogue and its own folder, so records from one scan cannot
// reach another test.
class TemplateTest : public ::testing::Test {
protected:
    testsupport::TempProgramFolder home;
    platform::fakes::RecordingMessageBox box;
    platform::fakes::ScopedMessageBox boxGuard{&box};
    CTemplate catalogue;

    // A template project of 1004 x 650 pixels at 300 dpi whose thumbnail is tw x th,
    // each row one grey level (its row number).
    static void WriteTemplate(const fs::path& path, int tw, int th) {
        // Uses a fatal assertion, which requires a void function. A failed save leaves this helper
        // but not the test that called it.
        s_MireloArtProject p;
        p.width = p.workWidth = 1004;
        p.height = p.workHeight = 650;
        p.dpi = p.workDpi = 300;
        p.bleed = 12;
        p.pages = 1;
        p.unit = 2;
        p.thumbnail = std::make_unique<CSurfaceData>(tw, th, 4);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                uint8_t* px = p.thumbnail->PixelPtr(x, y);
                // The grey level wraps at 256, so row 299 of a 300-row thumbnail holds 43.
                px[0] = px[1] = px[2] = static_cast<uint8_t>(y);
                px[3] = 255;
            }
        cList<s_MireloLayer*> layers;
        CMireloArtLoadSaveProject file(&p, &layers);
        ASSERT_EQ(file.Save(path.string(), 0, 0), 1);
    }
    // Creates the folder and returns it with a trailing slash, because the tests build file paths
    // by plain concatenation.
    std::string Folder(const std::string& name) {
        const fs::path f = home / name;
        fs::create_directories(f);
        return f.string() + "/";
    }
    // Sorted, since a directory listing has no fixed order.
    static std::vector<std::string> Names(const CTemplate& c, int category) {
        std::vector<std::string> v;
        for (const s_TemplateDef* d : *c.Category(category)) v.push_back(d->name);
        std::sort(v.begin(), v.end());
        return v;
    }
};

}  // namespace

// The extension counts in either case, and names are listed without it. A text file, a name with a
// leading dot, a file in a subfolder and a folder that merely has the extension must all be passed
// over.
TEST_F(TemplateTest, ScanTakesProjectFilesOfTheFolderOnly) {
    const std::string folder = Folder("bc");
    WriteTemplate(folder + "Blue Card.amrl", 40, 26);
    WriteTemplate(folder + "Red.AMRL", 40, 26);
    std::ofstream(folder + "notes.txt") << "text";
    // A complete project, so its leading dot is the one reason to skip it.
    WriteTemplate(folder + ".hidden.amrl", 40, 26);
    fs::create_directories(folder + "sub");
    WriteTemplate(folder + "sub/Inner.amrl", 40, 26);
    fs::create_directories(folder + "folder.amrl");

    std::vector<std::string> names;
    catalogue.Scan(folder, CTemplate::kBusinessCard, names);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Blue Card", "Red"}));
    EXPECT_EQ(Names(catalogue, CTemplate::kBusinessCard), names);
    const s_TemplateDef* card = catalogue.FindByName("Red", CTemplate::kBusinessCard);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->path, folder + "Red.AMRL");
    EXPECT_EQ(card->width, 1004);
    EXPECT_EQ(card->height, 650);
    EXPECT_EQ(card->dpi, 300);
    EXPECT_EQ(card->bleed, 12);
    EXPECT_EQ(card->pages, 1);
    EXPECT_EQ(card->unit, 2);
    ASSERT_TRUE(card->preview);
    // The 40 x 26 thumbnail is enlarged until its longer side reaches 128.
    EXPECT_EQ(card->preview->width, 128);
    EXPECT_TRUE(catalogue.Category(CTemplate::kPhotoAlbum)->IsEmpty());
}

TEST_F(TemplateTest, PreviewFitsTheThumbnailInto128Pixels) {
    struct Case {
        int tw, th, pw, ph;
    };
    // The longer side becomes 128 and the other follows in proportion, rounded: 100 x 300 gives
    // 100 * 128 / 300 = 42.67, so 43. For 1000 x 2 the height would be 0.256 and is raised to 1 so
    // that the preview is not empty.
    const Case cases[] = {{400, 200, 128, 64}, {100, 300, 43, 128}, {64, 64, 128, 128}, {1000, 2, 128, 1}};
    const std::string folder = Folder("pa");
    for (const Case& c : cases) {
        const std::string path = folder + std::to_string(c.tw) + "x" + std::to_string(c.th) + ".amrl";
        WriteTemplate(path, c.tw, c.th);
        s_TemplateDef def;
        ASSERT_EQ(catalogue.LoadTemplate(path, 0, &def), 1);
        ASSERT_TRUE(def.preview) << path;
        EXPECT_EQ(def.preview->width, c.pw) << path;
        EXPECT_EQ(def.preview->height, c.ph) << path;
        // The preview is the resampled thumbnail the right way up.
        CSurfaceData thumb(c.tw, c.th, 4);
        for (int y = 0; y < c.th; ++y)
            for (int x = 0; x < c.tw; ++x) {
                // Rebuilds the pixels WriteTemplate stored, to resize them here without going
                // through a file.
                uint8_t* px = thumb.PixelPtr(x, y);
                px[0] = px[1] = px[2] = static_cast<uint8_t>(y);
                px[3] = 255;
            }
        CSurfaceData* slot = &thumb;
        std::unique_ptr<CSurfaceData> small(CSurfaceResize(0).Resize(CSurfaceResize::kNearest, &slot, c.pw, c.ph));
        EXPECT_EQ(def.preview->Pixel(0, 0)[0], 0);
        for (int y = 0; y < c.ph; ++y) ASSERT_EQ(def.preview->Pixel(c.pw - 1, y)[0], small->PixelPtr(c.pw - 1, y)[0]);
        // Grey grows downwards, so an upside-down preview would fail here. A single row has
        // nothing to compare with.
        if (c.ph > 1) EXPECT_GT(def.preview->Pixel(0, c.ph - 1)[0], def.preview->Pixel(0, 0)[0]);
    }
}

TEST_F(TemplateTest, ScanningTwiceKeepsBothRecordsAndFindsTheFirst) {
    const std::string folder = Folder("bc");
    WriteTemplate(folder + "Card.amrl", 40, 26);
    std::vector<std::string> first, second;
    // Two separate name lists show that the second scan reports the file again although the
    // catalogue already has it.
    catalogue.Scan(folder, 1, first);
    catalogue.Scan(folder, 1, second);
    EXPECT_EQ(first, std::vector<std::string>{"Card"});
    EXPECT_EQ(second, std::vector<std::string>{"Card"});
    // Records are not merged by name or path, and a lookup returns the earlier one.
    ASSERT_EQ(catalogue.Category(1)->Count(), 2);
    EXPECT_EQ(catalogue.FindByName("Card", 1), catalogue.Category(1)->First());
    EXPECT_EQ(catalogue.FindByName("card", 1), nullptr);  // case counts
    EXPECT_EQ(catalogue.FindByName("Card", 0), nullptr);
}

// Separates the name list from the catalogue: a file that is no project is missing from the names,
// yet its record stays in the category with zero sizes and can still be found by name. Code that
// looks templates up must therefore expect records without a preview.
TEST_F(TemplateTest, BadTemplatesAreKeptUnlisted) {
    const std::string folder = Folder("pa");
    // A project file without a thumbnail record: listed, no preview.
    std::ofstream(folder + "Plain.amrl", std::ios::binary)
        << section_test::Header() + section_test::Rec("[PROJECT DIM] 300 200 ") + section_test::Rec("[END]");
    std::ofstream(folder + "Text.amrl") << "no project here";
    std::vector<std::string> names;
    catalogue.Scan(folder, 0, names);
    EXPECT_EQ(names, std::vector<std::string>{"Plain"});
    ASSERT_EQ(catalogue.Category(0)->Count(), 2);
    const s_TemplateDef* plain = catalogue.FindByName("Plain", 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->preview);
    EXPECT_EQ(plain->width, 300);
    const s_TemplateDef* text = catalogue.FindByName("Text", 0);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->preview);
    EXPECT_EQ(text->width, 0);
}

TEST_F(TemplateTest, MissingFolderAndOtherCategoriesAddNothing) {
    const fs::path before = fs::current_path();
    std::vector<std::string> names;
    catalogue.Scan((home / "none").string() + "/", 0, names);
    const std::string folder = Folder("bc");
    WriteTemplate(folder + "Card.amrl", 40, 26);
    // The folder holds a valid template, so the names stay empty because of the category numbers
    // 10 and -1 and not for want of files.
    catalogue.Scan(folder, 10, names);
    catalogue.Scan(folder, -1, names);
    EXPECT_TRUE(names.empty());
    catalogue.Scan(folder, 1, names);
    EXPECT_EQ(fs::current_path(), before);  // the scan leaves the working folder alone
    for (int c = 2; c < CTemplate::kCategories; ++c) {
        EXPECT_TRUE(catalogue.Category(c)->IsEmpty());
        EXPECT_EQ(catalogue.FindByName("Card", c), nullptr);
    }
    // A lookup in a category that does not exist answers null.
    EXPECT_EQ(catalogue.FindByName("Card", 42), nullptr);
}

TEST_F(TemplateTest, CopyToBitmapClipsToBitmapAndSurface) {
    CSurfaceData s(6, 4, 4);
    // Each pixel carries its own column and row in the first two bytes, so a copied pixel tells
    // where it came from.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            uint8_t* p = s.PixelPtr(x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 7;
            p[3] = 9;
        }
    struct Case {
        const char* what;
        int x0, y0, x1, y1, bw, bh;
        int copiedW, copiedH;
    };
    // The copied size is the smallest of rectangle, surface and bitmap. From (4, 2) the rectangle
    // asks for 6 x 8, but the 6 x 4 surface has just 2 x 2 left there.
    const Case cases[] = {
        {"whole", 0, 0, 6, 4, 6, 4, 6, 4},
        {"bitmap smaller", 0, 0, 6, 4, 3, 2, 3, 2},
        {"bitmap larger", 0, 0, 6, 4, 8, 6, 6, 4},
        {"offset rectangle", 2, 1, 6, 4, 8, 8, 4, 3},
        {"rectangle past the surface", 4, 2, 10, 10, 8, 8, 2, 2},
        {"empty rectangle", 3, 3, 3, 3, 4, 4, 0, 0},
    };
    for (const Case& c : cases) {
        Bitmap32 b(c.bw, c.bh);
        CTemplate::CopyToBitmap(&s, c.x0, c.y0, c.x1, c.y1, &b);
        for (int y = 0; y < c.bh; ++y)
            for (int x = 0; x < c.bw; ++x) {
                const uint8_t* p = b.Pixel(x, y);
                if (x < c.copiedW && y < c.copiedH) {
                    // The rectangle's corner lands at the bitmap's origin, so bitmap pixel (0, 0)
                    // holds surface pixel (x0, y0).
                    ASSERT_EQ(p[0], c.x0 + x) << c.what;
                    ASSERT_EQ(p[1], c.y0 + y) << c.what;
                    ASSERT_EQ(p[3], 9) << c.what;  // copied unchanged
                } else {
                    // The three bytes combined give 255 only if each of them is 255, so the rest
                    // of the bitmap must be white. The fourth byte is left unchecked.
                    ASSERT_EQ(p[0] & p[1] & p[2], 255) << c.what << " " << x << "," << y;
                }
            }
    }
}
