/*
 * Checks text records by printing them on small layers and comparing pixels, and checks the font
 * arithmetic by its numbers alone. Printing takes two steps that Print joins: ApplyTextFont hands
 * the record's font and options to the surface's text renderer, then PrintTextRecord paints the
 * box and the text. Layout rules are tested by printing two texts, or two boxes, that must give
 * identical pixels, so no expected glyph shapes are stored and the result does not hang on one
 * font.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "imaging/core/SurfaceData.h"
#include "layers/text/TextLayer.h"
#include "surface/Surface.h"

namespace {

// A w x h layer surface filled with one colour.
struct Layer {
    CSurface surface{4};
    Layer(int w, int h, uint8_t fill = 0) {
        CSurfaceData data(w, h, 4);
        data.Fill(fill, fill, fill, fill);
        // AssignData takes the address of a pointer. The local data ends with this constructor,
        // and from then on the tests reach the pixels through surface.GetData().
        CSurfaceData* slot = &data;
        surface.AssignData(&slot);
    }
    CSurfaceData& Data() { return *surface.GetData(); }
    std::array<uint8_t, 4> At(int x, int y) {
        const uint8_t* p = Data().PixelPtr(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // The pixels of the columns x0 ... x1 (excluded) of every row.
    std::string Columns(int x0, int x1) {
        // The rows are joined without separators, so two results can be compared only when the
        // layers have the same height and the column ranges the same width.
        std::string s;
        for (int y = 0; y < Data().GetHeight(); ++y)
            s.append(reinterpret_cast<const char*>(Data().PixelPtr(x0, y)), static_cast<size_t>(x1 - x0) * 4);
        return s;
    }
};

std::unique_ptr<s_MireloText> Record(int w, int h) {
    auto r = NewTextRecord(w, h);
    // A new record has align 0; the printing tests all use 2 instead.
    r->align = 2;
    return r;
}

void Print(Layer& layer, const s_MireloText& record, const char* text) {
    // The font has to reach the renderer before printing, because PrintTextRecord is given no
    // resolution of its own. At 96 pixels per inch a default font keeps its size.
    ApplyTextFont(record, *record.font, *layer.surface.GetText(), 96);
    PrintTextRecord(record, text, layer.surface);
}

TEST(TextRecord, NewRecordHasTheTextLayerDefaults) {
    const auto r = NewTextRecord(30, 20);
    EXPECT_EQ(r->text, "");
    EXPECT_EQ((std::array<uint8_t, 4>{r->fontColor[0], r->fontColor[1], r->fontColor[2], r->fontColor[3]}),
              (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(r->backColor[0], 255);
    EXPECT_EQ(r->backOpacity, 0);
    // The limit starts as the whole layer: left, top, right, bottom, then width and height.
    EXPECT_EQ(r->limit, (s_Rect6{0, 0, 30, 20, 30, 20}));
    EXPECT_EQ(r->align, 0);
    EXPECT_EQ(r->bold + r->italic + r->underline + r->strikeOut, 0);
    ASSERT_NE(r->font, nullptr);
    EXPECT_EQ(*r->font, FontSpec{});
}

// Size and height follow each other at the font's pixels per inch, MulDiv rounding half away from zero.
TEST(TextRecord, FontSizeAndHeightFollowEachOther) {
    // The height is -(size * ppi / 72). Size 10 at 96 gives 13.33, so -13; size 3 at 60 gives
    // exactly 2.5, which rounds away from zero to -3. A negative size turns the sign round, and a
    // resolution of 0 gives height 0.
    struct Case { int ppi, size, height; } sizes[] = {
        {96, 10, -13}, {96, 8, -11}, {96, 9, -12}, {72, 10, -10}, {60, 3, -3}, {96, -10, 13}, {0, 10, 0}};
    for (const Case& c : sizes) {
        FontSpec f;
        f.pixelsPerInch = c.ppi;
        SetFontSize(f, c.size);
        EXPECT_EQ(f.height, c.height) << c.ppi << " " << c.size;
        EXPECT_EQ(f.size, c.size);
    }
    FontSpec f;
    // The way back is 16 * 72 / 96 = 12, with the default font's 96 pixels per inch.
    SetFontHeight(f, -16);
    EXPECT_EQ(f.size, 12);
    SetFontHeight(f, -13);
    EXPECT_EQ(f.size, 10);  // 9.75 rounds up
}

TEST(TextRecord, BoxOpacityGivesTheBoxAlpha) {
    struct Case { int opacity; uint8_t alpha; } cases[] = {{0, 0}, {50, 127}, {100, 255}};
    for (const Case& c : cases) {
        Layer layer(40, 20, 9);
        auto r = Record(40, 20);
        // The colour's own alpha of 77 must not show: the alpha comes from the opacity, and 50 *
        // 255 / 100 truncates to 127.
        r->backColor[0] = 10, r->backColor[1] = 20, r->backColor[2] = 30, r->backColor[3] = 77;
        r->backOpacity = c.opacity;
        r->limit = {5, 5, 25, 15, 20, 10};
        // With an empty text just the box is painted, so its colour can be read at any point
        // inside it. The layer's old value 9 must be gone both inside and outside.
        Print(layer, *r, "");
        EXPECT_EQ(layer.At(10, 10), (std::array<uint8_t, 4>{10, 20, 30, c.alpha})) << c.opacity;
        // Outside the box the layer is transparent white.
        EXPECT_EQ(layer.At(2, 2), (std::array<uint8_t, 4>{255, 255, 255, 0})) << c.opacity;
    }
}

// Texts that must print the same pixels.
TEST(TextRecord, LineBreaksComeOnlyFromLineFeeds) {
    // Carriage returns and tabs are dropped without leaving a gap or a break, so "A\rB" prints as
    // "AB" on one line.
    struct Case { const char* a; const char* b; } same[] = {
        {"A\r\nB", "A\nB"}, {"A\r\n\r\nB", "A\n\nB"}, {"\tA\tB", "AB"}, {"A\rB", "AB"}};
    for (const Case& c : same) {
        Layer one(80, 60), two(80, 60);
        auto r = Record(80, 60);
        Print(one, *r, c.a);
        Print(two, *r, c.b);
        EXPECT_TRUE(one.Columns(0, 80) == two.Columns(0, 80)) << c.a;
    }
    // The counterpart to the equal pairs: it shows that the comparison can tell two layouts apart.
    Layer one(80, 60), two(80, 60);
    auto r = Record(80, 60);
    Print(one, *r, "A\n\nB");
    Print(two, *r, "A\nB");
    EXPECT_FALSE(one.Columns(0, 80) == two.Columns(0, 80));  // two line feeds leave an empty line
}

// "AB" in a box narrower than "AB" but wider than "A" prints "A-" and "B".
TEST(TextRecord, LongLineBreaksInsideTheWordWithAHyphen) {
    Layer probe(10, 10);
    auto r = Record(200, 80);
    ApplyTextFont(*r, *r->font, *probe.surface.GetText(), 96);
    CSurfaceText& t = *probe.surface.GetText();
    const int a = t.CharWidth('A'), b = t.CharWidth('B');
    ASSERT_GT(a, 0);
    // One pixel short of both letters, so B no longer fits beside A. The widths are measured
    // because they depend on the font found.
    const int narrow = a + b - 1;

    Layer wrapped(200, 80), written(200, 80);
    auto box = Record(200, 80);
    box->limit = {0, 0, narrow, 80, narrow, 80};
    Print(wrapped, *box, "AB");
    auto wide = Record(200, 80);
    wide->limit = {0, 0, 200, 80, 200, 80};
    Print(written, *wide, "A-\nB");
    // The two boxes share their left edge but not their right one, so equal pixels also show that
    // align 2 does not place lines by the right edge.
    EXPECT_TRUE(wrapped.Columns(0, narrow) == written.Columns(0, narrow));
    EXPECT_EQ(wrapped.At(narrow + 2, 5), (std::array<uint8_t, 4>{255, 255, 255, 0}));  // nothing past the box
}

// Boxes far larger than the layer, or negative, print only what lies on the layer.
TEST(TextRecord, BoxesOffTheLayerAreCut) {
    // The first two boxes cover the layer, with sizes close to or at the int limit. The others
    // miss it: one ends at column 0, one has its corners reversed, one is empty and one starts
    // beyond the 30 x 20 pixels.
    struct Case { s_Rect6 box; bool painted; } cases[] = {
        {{-1000000000, -1000000000, 1000000000, 1000000000, 2000000000, 2000000000}, true},
        {{0, 0, 2147483647, 2147483647, 2147483647, 2147483647}, true},
        {{-2147483647 - 1, 0, 0, 10, 2147483647, 10}, false},
        {{50, 50, 10, 10, -40, -40}, false},
        {{5, 5, 5, 5, 0, 0}, false},
        {{100, 100, 200, 200, 100, 100}, false},
    };
    for (const Case& c : cases) {
        Layer layer(30, 20, 3);
        auto r = Record(30, 20);
        r->backOpacity = 100;
        r->limit = c.box;
        Print(layer, *r, "Hello there, a long line of text\nand another");
        // Full opacity makes the alpha 255 wherever the box reaches, so this one pixel tells
        // whether it was painted.
        EXPECT_EQ(layer.At(15, 0)[3], c.painted ? 255 : 0) << c.box.left;
    }
}

TEST(TextRecord, FontOptionsReachTheRenderer) {
    Layer layer(10, 10);
    auto r = Record(10, 10);
    r->font->face = "DejaVu Serif";
    r->font->height = -16;
    // Bold counts only when it is exactly 1: the value 2 gives the normal weight 400. For italic,
    // underline and strike-out any nonzero value will do.
    struct Case { int bold, italic, underline, strike, weight; } cases[] = {
        {1, 0, 0, 0, 700}, {2, 5, 1, 0, 400}, {0, 0, 0, 9, 400}};
    for (const Case& c : cases) {
        r->bold = c.bold, r->italic = c.italic, r->underline = c.underline, r->strikeOut = c.strike;
        ApplyTextFont(*r, *r->font, *layer.surface.GetText(), 300);
        const CSurfaceText::LogFont* lf = layer.surface.GetText()->GetFont();
        // The height is rescaled from the font's 96 pixels per inch to the 300 asked for, 16 * 300
        // / 96 = 50, and loses its sign.
        EXPECT_EQ(lf->height, 50);
        EXPECT_EQ(lf->weight, c.weight);
        EXPECT_EQ(lf->italic, c.italic != 0);
        EXPECT_EQ(lf->underline, c.underline != 0);
        EXPECT_EQ(lf->strikeOut, c.strike != 0);
        EXPECT_STREQ(lf->faceName, "DejaVu Serif");
    }
}

}  // namespace

// fontconfig keeps its configuration until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
