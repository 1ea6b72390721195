/*
 * Draws short strings through CSurfaceText onto small in-memory surfaces and checks the pixels,
 * mostly by comparing one drawing with another, so no reference images are needed. Writer holds a
 * text object set to white on black; each Draw starts from a fresh surface, while font, colours
 * and alignment carry over between calls. InkColumns and SameRegion reduce the results to column
 * positions or a yes or no.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "imaging/core/SurfaceData.h"
#include "surface/SurfaceText.h"
#include "tests/surface/SurfaceFixtures.h"

using Surf = std::unique_ptr<CSurfaceData>;
using P4 = std::array<uint8_t, 4>;
using surfacetest::Px;
using surfacetest::SamePixels;

namespace {

struct Writer {
    CSurfaceText text{nullptr};
    explicit Writer(const char* face = "DejaVu Sans", int height = -20, int weight = 400) {
        text.SetFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face, 96);
        text.SetTextColor(0xFFFFFFFF);
        text.SetBackColor(0x00000000, 100);
        text.SetAlignment(CSurfaceText::kLeft);
    }
    // The text drawn onto a fresh w x h black opaque surface in a box at (x, y) of bw x bh.
    Surf Draw(const std::string& s, int w, int h, int x = 0, int y = 0, int bw = -1, int bh = -1, int fill = 0) {
        Surf out(surfacetest::Filled(w, h, 0, 0, 0, 255));
        // Elements 0 and 1 carry the left and top of the box, 4 and 5 its width and height; a bw
        // or bh of -1 takes the whole surface.
        const int32_t box[6] = {x, y, 0, 0, bw < 0 ? w : bw, bh < 0 ? h : bh};
        // DrawText wants the address of a surface pointer, so slot lends it the surface that out
        // goes on owning.
        CSurfaceData* slot = out.get();
        text.DrawText(s.c_str(), box, &slot, fill);
        return out;
    }
    int Width(const std::string& s) {
        int w = 0;
        // Read as unsigned, so that a byte above 127 does not turn into a negative character code.
        for (unsigned char c : s) w += text.CharWidth(c);
        return w;
    }
};

// Left-most and right-most column holding ink (red above 0), -1 when none.
std::pair<int, int> InkColumns(const CSurfaceData* s) {
    int lo = -1, hi = -1;
    for (int x = 0; x < s->GetWidth(); ++x)
        for (int y = 0; y < s->GetHeight(); ++y)
            if (s->PixelPtr(x, y)[2]) {
                // Columns are scanned left to right: the first one with ink fixes lo, the last one
                // leaves its number in hi.
                if (lo < 0) lo = x;
                hi = x;
                break;
            }
    return {lo, hi};
}

// Compares the top-left w x h pixels of a with the same area of b moved bx columns to the right;
// the caller keeps both areas within their surfaces.
bool SameRegion(const CSurfaceData* a, const CSurfaceData* b, int w, int h, int bx = 0) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Px(a, x, y) != Px(b, x + bx, y)) return false;
    return true;
}

}  // namespace

TEST(SurfaceText, FontRecordTakesTheScaledHeightAndACutFaceName) {
    CSurfaceText text(nullptr);
    EXPECT_EQ(text.GetFont(), nullptr);
    const std::string longName(40, 'F');
    text.SetFont(-11, 5, 6, 7, 700, 1, 1, 0, 3, 4, 5, 6, 7, longName.c_str(), 300);
    const auto* f = text.GetFont();
    ASSERT_NE(f, nullptr);
    // 11 x 300 / 96 is 34.375, which gives 34.
    EXPECT_EQ(f->height, 34);  // -MulDiv(-11, 300, 96), rounded
    EXPECT_EQ(f->weight, 700);
    EXPECT_EQ(f->italic, 1);
    EXPECT_EQ(f->underline, 1);
    EXPECT_EQ(f->charSet, 1);
    EXPECT_EQ(std::string(f->faceName), longName.substr(0, 31));
    text.SetBackColor(0x11223344, 50);
    // The percentage replaces the top byte of the colour: 255 x 50 / 100 is 127.5, cut to 0x7F,
    // and the 0x11 passed in is lost.
    EXPECT_EQ(text.GetBackColor(), 0x7F223344u);
    text.SetBackColor(0xFF223344, 100);
    EXPECT_EQ(text.GetBackColor(), 0xFF223344u);
}

TEST(SurfaceText, TextDrawsTheSameEveryTimeAndFullCoverageGives254) {
    Writer w("DejaVu Sans", -40, 700);
    // Both drawings use one Writer, so anything the first leaves behind in the text object would
    // show in the second.
    Surf a = w.Draw("Mirelo", 200, 60), b = w.Draw("Mirelo", 200, 60);
    EXPECT_TRUE(SamePixels(a.get(), b.get()));
    int most = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) most = std::max<int>(most, a->PixelPtr(x, y)[2]);
    EXPECT_EQ(most, 254);  // (255 x 255) >> 8
    EXPECT_GT(InkColumns(a.get()).first, -1);
}

TEST(SurfaceText, ControlBytesAreIgnoredAndLineFeedsBreak) {
    Writer w;
    EXPECT_TRUE(SamePixels(w.Draw("ab\r\ncd", 120, 80).get(), w.Draw("ab\ncd", 120, 80).get()));
    EXPECT_TRUE(SamePixels(w.Draw("a\tb\x01", 120, 80).get(), w.Draw("ab", 120, 80).get()));
    // Without this check the equalities above would also hold if line feeds were ignored or
    // nothing was drawn.
    EXPECT_FALSE(SamePixels(w.Draw("ab\ncd", 120, 80).get(), w.Draw("abcd", 120, 80).get()));
}

TEST(SurfaceText, OverflowingLinesBreakWithAHyphen) {
    Writer w;
    // Room for three letters and two spare pixels, so D has to wrap; the assertion below confirms
    // that for the font in use.
    const int width = w.Width("ABC") + 2;
    ASSERT_LT(width, w.Width("ABCD"));
    Surf broken = w.Draw("ABCDEF", width, 80);
    Surf explicitBreak = w.Draw("ABC-\nDEF", 300, 80);
    // Only the narrow width is compared, so whatever part of the hyphen lies beyond it in the wide
    // drawing does not count.
    EXPECT_TRUE(SameRegion(broken.get(), explicitBreak.get(), width, 80));
}

TEST(SurfaceText, AlignmentPlacesTheLineInTheBox) {
    Writer w;
    const int box = 150, x = w.Width("Hi");
    Surf left = w.Draw("Hi", box, 40);
    w.text.SetAlignment(CSurfaceText::kCentre);
    Surf centre = w.Draw("Hi", box, 40);
    w.text.SetAlignment(CSurfaceText::kRight);
    Surf right = w.Draw("Hi", box, 40);
    const auto l = InkColumns(left.get()), c = InkColumns(centre.get()), r = InkColumns(right.get());
    ASSERT_GE(l.first, 0);
    // Subtracting the left-aligned ink column cancels the blank margin before the H, leaving just
    // the shift of the line's start.
    EXPECT_EQ(c.first - l.first, (box - x) / 2);
    EXPECT_EQ(r.first - l.first, box - x);
}

TEST(SurfaceText, BackgroundFillAndTransparency) {
    Writer w;
    w.text.SetBackColor(0x00FFFFFF, 50);
    // The box covers columns 5 to 14, so 4 and 15 are the nearest columns outside. The empty
    // string still gets its background.
    Surf filled = w.Draw("", 30, 20, 5, 5, 10, 10, 1);
    // The fill overwrites: white arrives at full strength with alpha 127, not mixed with the
    // opaque black beneath.
    EXPECT_EQ(Px(filled.get(), 6, 6), (P4{255, 255, 255, 127}));
    EXPECT_EQ(Px(filled.get(), 4, 6), (P4{0, 0, 0, 255}));   // outside the box
    EXPECT_EQ(Px(filled.get(), 15, 6), (P4{0, 0, 0, 255}));
    w.text.SetBackColor(0x00123456, 0);
    Surf clear = w.Draw("x", 30, 20, 0, 0, 30, 20, 1);
    // Pixels are stored blue, green, red, alpha, and even at 0 percent the colour bytes are
    // written.
    EXPECT_EQ(Px(clear.get(), 29, 19), (P4{0x56, 0x34, 0x12, 0}));

    // Without the fill, pixels away from the glyphs keep their values exactly.
    Surf base(surfacetest::Numbered(60, 30));
    Surf drawn(base->Clone());
    CSurfaceData* slot = drawn.get();
    const int32_t box[6] = {0, 0, 0, 0, 60, 30};
    w.text.DrawText("o", box, &slot, 0);
    int changed = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) changed += Px(base.get(), x, y) != Px(drawn.get(), x, y);
    EXPECT_GT(changed, 0);
    EXPECT_EQ(Px(drawn.get(), 59, 29), Px(base.get(), 59, 29));
    // One small letter must touch fewer than 450 of the 1800 pixels, which a filled box would
    // exceed.
    EXPECT_LT(changed, 60 * 30 / 4);
}

TEST(SurfaceText, BoxesOffTheLeftAreCutAndBoxesOutsideDrawNothing) {
    Writer w;
    Surf whole = w.Draw("Wide text", 200, 40, 0, 0, 200, 40);
    Surf shifted = w.Draw("Wide text", 200, 40, -10, 0, 200, 40);
    // With the box at -10, column 0 shows what column 10 of the whole drawing holds, leaving 190
    // columns to compare.
    EXPECT_TRUE(SameRegion(shifted.get(), whole.get(), 190, 40, 10));
    Surf outside = w.Draw("Wide text", 50, 40, 60, 0, 200, 40, 1);
    EXPECT_TRUE(SamePixels(outside.get(), std::unique_ptr<CSurfaceData>(surfacetest::Filled(50, 40, 0, 0, 0, 255)).get()));
    // A huge box only costs its visible part.
    Surf huge = w.Draw("x", 20, 20, -1000000000, -1000000000, 2000000000, 2000000000, 1);
    // The box runs from -1000000000 to 1000000000, which still fits 32 bits. Its text starts far
    // off the surface, so this pixel shows only opaque black background.
    EXPECT_EQ(Px(huge.get(), 10, 10), (P4{0, 0, 0, 255}));
}

TEST(SurfaceText, FacesAreFoundByNameOrByTheClosestMatch) {
    Writer sans("DejaVu Sans"), serif("DejaVu Serif"), missing("No Such Face At All");
    Surf a = sans.Draw("Mirelo Art", 200, 40), b = serif.Draw("Mirelo Art", 200, 40);
    // Needs both faces installed; if either fell back to a closest match, the two drawings could
    // come out equal.
    EXPECT_FALSE(SamePixels(a.get(), b.get()));
    EXPECT_GE(InkColumns(missing.Draw("Mirelo Art", 200, 40).get()).first, 0);
    CSurfaceText defaults(nullptr);  // no font set: the default font
    defaults.SetTextColor(0xFFFFFFFF);
    Surf d(surfacetest::Filled(100, 30, 0, 0, 0, 255));
    CSurfaceData* slot = d.get();
    const int32_t box[6] = {0, 0, 0, 0, 100, 30};
    defaults.DrawText("Default", box, &slot, 0);
    EXPECT_GE(InkColumns(d.get()).first, 0);
    // GetFont is null until a font is set, so drawing itself must have put the default font in
    // place.
    ASSERT_NE(defaults.GetFont(), nullptr);
    EXPECT_GT(defaults.TextHeight(), 8);
}

// fontconfig keeps parts of its parsed configuration for the whole run; the
// leak checker is told so (it reads this hook when the tests are sanitized).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
