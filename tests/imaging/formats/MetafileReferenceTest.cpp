// Metafiles written by LibreOffice, drawn by our reader and compared with rasters that
// other readers made of the same files (fixtures/office, made by make_fixtures.sh):
// the WMF files as ImageMagick's WMF reader draws them at 96 pixels per inch, the EMF
// files as LibreOffice draws them on a page, trimmed to the drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatIO.h"
#include "imaging/formats/FormatWMF.h"
#include "tests/imaging/formats/FormatTestUtil.h"

using fmttest::At;
using fmttest::Rgba;
using fmttest::Slot;

namespace {

std::string Fixture(const std::string& name) {
    return std::string(MIRELO_SOURCE_DIR) + "/tests/imaging/formats/fixtures/office/" + name;
}

// Ink: any channel well below white (faint antialiasing fringes do not count).
bool Ink(const Rgba& p) { return p.r < 192 || p.g < 192 || p.b < 192; }

struct Rect {
    int x0, y0, x1, y1;  // x1, y1 excluded
};

// Bounding box of the ink (everything but white).
Rect InkBox(const CSurfaceData* s) {
    Rect r{s->width, s->height, 0, 0};
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x)
            if (Ink(At(s, x, y))) {
                r.x0 = std::min(r.x0, x);
                r.y0 = std::min(r.y0, y);
                r.x1 = std::max(r.x1, x + 1);
                r.y1 = std::max(r.y1, y + 1);
            }
    return r;
}

struct Agreement {
    double ink = 0;     // share of the ink pixels (of either raster) where both rasters draw the same colour
    double pixels = 0;  // share of all compared pixels of the same colour
};

// Compares ours over the rectangle `mine` with the reference over `theirs`, the reference
// sampled at the nearest pixel (the two rectangles may differ by the readers' rounding).
Agreement Compare(const CSurfaceData* ours, Rect mine, const CSurfaceData* ref, Rect theirs) {
    const int w = mine.x1 - mine.x0, h = mine.y1 - mine.y0;
    long ink = 0, inkSame = 0, same = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba a = At(ours, mine.x0 + x, mine.y0 + y);
            const int rx = theirs.x0 + static_cast<int>((x + 0.5) * (theirs.x1 - theirs.x0) / w);
            const int ry = theirs.y0 + static_cast<int>((y + 0.5) * (theirs.y1 - theirs.y0) / h);
            const Rgba b = At(ref, std::min(rx, ref->width - 1), std::min(ry, ref->height - 1));
            const bool close = std::abs(a.r - b.r) <= 64 && std::abs(a.g - b.g) <= 64 && std::abs(a.b - b.b) <= 64;
            same += close;
            if (Ink(a) || Ink(b)) {
                ++ink;
                inkSame += close;
            }
        }
    return {ink ? static_cast<double>(inkSame) / ink : 1, w * h ? static_cast<double>(same) / (w * h) : 1};
}

void Dump(const CSurfaceData* s, const std::string& name) {
    // MIRELO_DUMP_METAFILES=folder keeps our rasters for a look at the differences.
    const char* dir = std::getenv("MIRELO_DUMP_METAFILES");
    if (!dir) return;
    CFileFormat reg;
    CSurfaceData* copy = const_cast<CSurfaceData*>(s);
    reg.Save(&copy, std::string(dir) + "/" + name + ".png");
}

}  // namespace

TEST(MetafileReference, LibreOfficeFilesMatchOtherReaders) {
    // The references are compared over the drawings' ink boxes: LibreOffice centres the picture
    // on a page, and ImageMagick's WMF reader fits the drawing's own extent to the picture rather
    // than the file's window (its raster keeps the picture size of the placeable box, checked).
    // Tolerances for antialiasing and font rasterising (the references smooth edges and hint
    // glyphs their own way; ours fills pixel centres): shapes must agree on at least 90 % of the
    // ink pixels (colour within 64 per channel) and 97 % of all pixels; text, whose strokes are a
    // few pixels wide, on at least 75 % of the ink and 90 % of all pixels. The ink boxes' width to
    // height ratios differ by at most 3 % for shapes and 8 % for text (hinted glyphs are a pixel
    // or two taller than the reference's).
    const struct {
        const char* file;
        const char* reference;
        double ink, pixels, ratio;
    } cases[] = {
        {"shapes.wmf", "shapes.wmf.magick.png", 0.90, 0.97, 0.03},
        {"shapes.wmf", "shapes.wmf.office.png", 0.90, 0.97, 0.03},
        {"shapes.emf", "shapes.emf.office.png", 0.90, 0.97, 0.03},
        // A frame drawn around the window, outside it: the picture edges and the clip rectangle cut it off.
        {"clipped.wmf", "clipped.wmf.office.png", 0.90, 0.97, 0.03},
        {"clipped.emf", "clipped.emf.office.png", 0.90, 0.97, 0.03},
        {"text.wmf", "text.wmf.office.png", 0.75, 0.90, 0.08},
        {"text.emf", "text.emf.office.png", 0.75, 0.90, 0.08},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.file) + " / " + c.reference;
        // The registry reads metafiles under ".wmf" only; the EMF fixtures keep their own extension.
        CFormat_WMF reader;
        CFileFormat reg;
        Slot ours, ref;
        ASSERT_EQ(reader.Load(ours.in(), Fixture(c.file)), fmt::kOk) << name;
        ASSERT_EQ(reg.Load(ref.in(), Fixture(c.reference)), fmt::kOk) << name;
        Dump(ours.get(), c.file);
        if (std::string(c.reference).find("magick") != std::string::npos) {
            // Same picture size, up to the readers' rounding of the box to pixels.
            EXPECT_LE(std::abs(ours->width - ref->width), 1) << name;
            EXPECT_LE(std::abs(ours->height - ref->height), 1) << name;
        }
        const Rect mine = InkBox(ours.get()), theirs = InkBox(ref.get());
        ASSERT_LT(mine.x0, mine.x1) << name << ": nothing drawn";
        ASSERT_LT(theirs.x0, theirs.x1) << name << ": empty reference";
        // The drawing keeps its size and proportions.
        const double wm = mine.x1 - mine.x0, hm = mine.y1 - mine.y0, wt = theirs.x1 - theirs.x0, ht = theirs.y1 - theirs.y0;
        EXPECT_NEAR((wm / hm) / (wt / ht), 1, c.ratio) << name;
        const Agreement a = Compare(ours.get(), mine, ref.get(), theirs);
        EXPECT_GE(a.ink, c.ink) << name;
        EXPECT_GE(a.pixels, c.pixels) << name;
        std::printf("%s: ink box %gx%g (reference %gx%g), ink %.3f, pixels %.3f\n", name.c_str(), wm, hm, wt, ht, a.ink,
                    a.pixels);
    }
}
