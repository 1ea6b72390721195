/*
 * Sets up, prints and reloads text layers through the engine's numbered commands. A setter adds a
 * text layer when the current layer is a raster layer and otherwise changes the record of the
 * current text layer; a getter answers null and adds nothing when there is no record. Printing
 * stores the text and draws it, and a refresh draws the stored text again. The text box is given
 * in project pixels but kept relative to the layer, and the font height is converted to the
 * project's resolution before it reaches the renderer.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// The text box of a new record covers this whole page, so the two sizes return in the expected
// limits.
constexpr int kW = 120, kH = 60;

// An engine with a new project holding its white background layer.
class TextLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        int w = kW, h = kH, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        // A failure here ends the test before its body, which relies on the current layer.
        ASSERT_EQ(*static_cast<int*>(e.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)), 1);
    }
    s_MireloLayer* Current() { return e.GetCurrentLayer(); }
    void SetColour(uint32_t c) { e.Command(0x110001, "commandText_SetFontColor", &c); }
    // The cast is there because commands take non-const pointers.
    void Print(const char* text) { e.Command(0x110100, "commandText_Print", const_cast<char*>(text)); }
    // Takes width * 4 bytes of each row, so the strings of two equally sized layers can be
    // compared directly.
    std::string Pixels(s_MireloLayer* l) {
        const CSurfaceData* d = l->surface->GetData();
        std::string bytes;
        for (int y = 0; y < d->GetHeight(); ++y)
            bytes.append(reinterpret_cast<const char*>(d->RowPtr(y)), static_cast<size_t>(d->GetWidth()) * 4);
        return bytes;
    }

    testsupport::TempProgramFolder home;
    CMireloZUV e{nullptr};
};

TEST_F(TextLayerTest, SettingOnARasterLayerMakesOneTextLayer) {
    s_MireloLayer* background = Current();
    ASSERT_EQ(background->kind, kLayerRaster);
    // The getters answer nothing on the raster layer and change nothing.
    for (int code : {0x110010, 0x110011, 0x110012, 0x110013, 0x110014, 0x110016, 0x110017})
        EXPECT_EQ(e.Command(code, nullptr), nullptr) << std::hex << code;
    // The value -5 marks the variables as untouched: without a text record the command must not
    // write to them.
    int out[4] = {-5, -5, -5, -5};
    e.Command(0x110015, "commandText_GetFontOption", &out[0], &out[1], &out[2], &out[3]);
    EXPECT_EQ(out[0], -5);
    EXPECT_EQ(e.GetLayerCount(), 1);

    SetColour(0xFF0000FFu);
    // One setting is enough to add the layer and make it current.
    ASSERT_EQ(e.GetLayerCount(), 2);
    s_MireloLayer* text = Current();
    ASSERT_NE(text, background);
    EXPECT_EQ(text->kind, kLayerText);
    EXPECT_EQ(text->name, "Layer 1");
    ASSERT_NE(text->text, nullptr);
    // Left, top, right, bottom, width and height; the box of a fresh record is the whole page.
    EXPECT_EQ(text->text->limit, (s_Rect6{0, 0, kW, kH, kW, kH}));
    EXPECT_EQ(text->text->text, "");
    EXPECT_EQ(*static_cast<uint32_t*>(e.Command(0x110011, nullptr)), 0xFF0000FFu);

    SetColour(0xFF00FF00u);
    // The second setting finds a text layer and changes its record, so the count stays at 2.
    EXPECT_EQ(e.GetLayerCount(), 2);
    EXPECT_EQ(Current(), text);
    EXPECT_EQ(*static_cast<uint32_t*>(e.Command(0x110011, nullptr)), 0xFF00FF00u);
    EXPECT_EQ(std::string(static_cast<char*>(e.Command(0x110017, nullptr))), "");
}

TEST_F(TextLayerTest, GettersAnswerWhatTheSettersStored) {
    uint32_t back = 0x11223344u;
    int opacity = 40, align = 8;
    e.Command(0x110002, "commandText_SetBGColor", &back, &opacity);
    e.Command(0x110003, "commandText_SetFontAlign", &align);
    // Four different values, so that an option stored in the wrong place would show.
    int o[4] = {1, 2, 0, 3};
    e.Command(0x110004, "commandText_SetFontOption", &o[0], &o[1], &o[2], &o[3]);
    EXPECT_EQ(*static_cast<uint32_t*>(e.Command(0x110012, nullptr)), back);
    EXPECT_EQ(*static_cast<int*>(e.Command(0x110013, nullptr)), 40);
    EXPECT_EQ(*static_cast<int*>(e.Command(0x110014, nullptr)), 8);
    int out[4] = {};
    e.Command(0x110015, nullptr, &out[0], &out[1], &out[2], &out[3]);
    EXPECT_EQ((std::array<int, 4>{out[0], out[1], out[2], out[3]}), (std::array<int, 4>{1, 2, 0, 3}));
    // The first of these settings added the layer, and the ones after it used the same layer.
    EXPECT_EQ(e.GetLayerCount(), 2);
}

// The renderer is asked for -MulDiv(height, working dpi, 96); weight 700 only for bold 1.
TEST_F(TextLayerTest, FontReachesTheRendererAtTheWorkingResolution) {
    FontSpec f;
    f.face = "DejaVu Serif";
    f.height = -16;
    e.Command(0x110000, "commandText_SetFont", &f);
    const CSurfaceText::LogFont* lf = Current()->surface->GetText()->GetFont();
    ASSERT_NE(lf, nullptr);
    // Worked out for this project: -16 * 300 / 96 = -50, and the sign is turned, which gives 50.
    EXPECT_EQ(lf->height, 50);
    EXPECT_EQ(lf->weight, 400);
    EXPECT_STREQ(lf->faceName, "DejaVu Serif");

    // Bold is compared with 1 and not just with zero: the value 2 gives the normal weight 400.
    struct Case { int bold, italic; int weight; } cases[] = {{1, 0, 700}, {2, 1, 400}, {0, 0, 400}};
    for (const Case& c : cases) {
        int zero = 0, bold = c.bold, italic = c.italic;
        e.Command(0x110004, "commandText_SetFontOption", &bold, &italic, &zero, &zero);
        // Asked for again after each command, so the checks don't rest on a pointer taken before
        // the font was set anew.
        lf = Current()->surface->GetText()->GetFont();
        EXPECT_EQ(lf->weight, c.weight) << c.bold;
        EXPECT_EQ(lf->italic, c.italic) << c.bold;
        // The options leave the height alone; it must not be converted a second time.
        EXPECT_EQ(lf->height, 50);
    }
}

// The option command keeps only face and height of the font given before.
TEST_F(TextLayerTest, FontOptionKeepsOnlyFaceAndHeight) {
    FontSpec f;
    f.face = "DejaVu Serif";
    f.height = -20;
    // Style, pitch and resolution get values other than the defaults, so the test can see them
    // being reset.
    f.bold = f.italic = true;
    f.pitch = 2;
    f.pixelsPerInch = 120;
    SetFontHeight(f, -20);
    e.Command(0x110000, "commandText_SetFont", &f);
    // Before the option command the whole font comes back as it was given.
    EXPECT_EQ(*static_cast<FontSpec*>(e.Command(0x110010, nullptr)), f);
    int one = 1, zero = 0;
    e.Command(0x110004, "commandText_SetFontOption", &one, &zero, &zero, &zero);
    const FontSpec* kept = static_cast<FontSpec*>(e.Command(0x110010, nullptr));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->face, "DejaVu Serif");
    EXPECT_EQ(kept->height, -20);
    // Bold was asked for with 1, yet the stored font says false: the option is kept apart from the
    // font's own style.
    EXPECT_FALSE(kept->bold);
    EXPECT_FALSE(kept->italic);
    EXPECT_EQ(kept->pitch, 0);
    // Back at the default of 96, not the 120 given above.
    EXPECT_EQ(kept->pixelsPerInch, 96);
}

TEST_F(TextLayerTest, BoxIsGivenInProjectPixelsAndMovesWithTheLayer) {
    SetColour(0xFF000000u);
    s_Rect6 box{10, 5, 70, 45, 60, 40};
    e.Command(0x110005, "commandText_SetRect", &box);
    EXPECT_EQ(*static_cast<s_Rect6*>(e.Command(0x110016, nullptr)), box);
    int dx = 7, dy = -3;
    e.Command(0x1005, "commandLayerPan", &dx, &dy);
    // The pan moves the layer by (7, -3), and the box is reported with it: 10 + 7 = 17 and 5 - 3 =
    // 2. Its size stays 60 x 40.
    EXPECT_EQ(*static_cast<s_Rect6*>(e.Command(0x110016, nullptr)), (s_Rect6{17, 2, 77, 42, 60, 40}));
    // Set while moved: stored relative to the layer.
    e.Command(0x110005, "commandText_SetRect", &box);
    // The layer's position is taken off when storing: 10 - 7 = 3 and 5 - (-3) = 8.
    EXPECT_EQ(Current()->text->limit, (s_Rect6{3, 8, 63, 48, 60, 40}));
}

TEST_F(TextLayerTest, PrintDrawsAndRefreshRedrawsTheSamePixels) {
    uint32_t back = 0xFF2040C0u;
    int opacity = 100, left = 2;
    e.Command(0x110002, "commandText_SetBGColor", &back, &opacity);
    e.Command(0x110003, "commandText_SetFontAlign", &left);
    // The box is smaller than the page, so the test can look at a pixel inside it and at one
    // outside.
    s_Rect6 box{10, 10, 60, 40, 50, 30};
    e.Command(0x110005, "commandText_SetRect", &box);
    Print("Hi");
    s_MireloLayer* l = Current();
    EXPECT_EQ(std::string(static_cast<char*>(e.Command(0x110017, nullptr))), "Hi");
    // The background colour fills the box and not the layer, so the page corner stays transparent.
    const uint8_t* outside = l->surface->GetData()->PixelPtr(0, 0);
    EXPECT_EQ(outside[3], 0);
    // Right and bottom are exclusive, which makes (59, 39) the last pixel of the box. It shows the
    // plain background 0xFF2040C0 in the byte order blue, green, red, alpha.
    const uint8_t* corner = l->surface->GetData()->PixelPtr(59, 39);
    EXPECT_EQ((std::array<uint8_t, 4>{corner[0], corner[1], corner[2], corner[3]}),
              (std::array<uint8_t, 4>{0xC0, 0x40, 0x20, 255}));
    const std::string printed = Pixels(l);
    // Covers the layer with opaque black, so the refresh has to clear the area outside the box as
    // well as draw the text.
    l->surface->GetData()->Fill(0, 0, 0, 255);
    e.Command(0x110101, "commandText_Refresh");
    EXPECT_TRUE(Pixels(l) == printed);
    EXPECT_EQ(l->text->text, "Hi");
    // The record's own text handed back to print keeps it.
    Print(static_cast<char*>(e.Command(0x110017, nullptr)));
    EXPECT_EQ(l->text->text, "Hi");
    EXPECT_TRUE(Pixels(l) == printed);
}

// The kind test compares the whole kind: a free-transformed text layer takes no setting.
TEST_F(TextLayerTest, FreeTransformedTextLayerGetsANewLayer) {
    SetColour(0xFF000000u);
    s_MireloLayer* first = Current();
    // Set by hand, so the kind contains the text value but isn't equal to it.
    first->kind = static_cast<int16_t>(kLayerText | kLayerTransformOn);
    SetColour(0xFFFFFFFFu);
    EXPECT_NE(Current(), first);
    EXPECT_EQ(Current()->kind, kLayerText);
    // Background, first text layer and the new one that took the white colour.
    EXPECT_EQ(e.GetLayerCount(), 3);
    // Still the black of the first setting.
    EXPECT_EQ(first->text->fontColor[0], 0);
}

// A text layer that came without its record (a file without the section) gets
// one on the first setting; the getters answer nothing before.
TEST_F(TextLayerTest, TextLayerWithoutRecordGetsAFreshOne) {
    s_MireloLayer* l = Current();
    // Changing the kind alone leaves the record pointer null, as the next line makes sure.
    l->kind = kLayerText;
    ASSERT_EQ(l->text, nullptr);
    EXPECT_EQ(e.Command(0x110011, nullptr), nullptr);
    s_Rect6 box{1, 1, 5, 5, 4, 4};
    e.Command(0x110005, "commandText_SetRect", &box);  // no record, nothing to do
    // The box command doesn't create a record, unlike the colour command below.
    EXPECT_EQ(l->text, nullptr);
    SetColour(0xFF0000FFu);
    // The kind already says text, so the record is added to this layer instead of to a new one.
    EXPECT_EQ(e.GetLayerCount(), 1);
    ASSERT_NE(l->text, nullptr);
    // The fresh record starts with the full page; the box sent before it existed has left no
    // trace.
    EXPECT_EQ(l->text->limit, (s_Rect6{0, 0, kW, kH, kW, kH}));
    EXPECT_EQ(l->text->fontColor[0], 0xFF);
}

// On a balloon layer the text commands act on the balloon's own text.
TEST_F(TextLayerTest, BalloonLayerKeepsItsTextAndIsNotATextLayer) {
    s_MireloLayer* l = Current();
    l->kind = kLayerBalloon;
    // The balloon owns the text record, and the layer's text member just points to it. The pointer
    // is therefore set last and is valid as long as the balloon keeps that record.
    l->balloon = std::make_unique<s_MireloBalloon>();
    l->balloon->textRecord = NewTextRecord(kW, kH);
    l->text = l->balloon->textRecord.get();
    Print("Balloon 1");
    // The current layer has a text record, so printing uses it and adds no text layer.
    EXPECT_EQ(e.GetLayerCount(), 1);
    EXPECT_EQ(l->balloon->textRecord->text, "Balloon 1");
    // The balloon draws itself, not as a text layer: without an outline it is
    // cleared to the complement of its white fill at alpha 0, and no text.
    EXPECT_TRUE(Pixels(l) == std::string(Pixels(l).size(), '\0'));
    // The setters reach the same record through the layer's pointer.
    SetColour(0xFF0000FFu);
    EXPECT_EQ(l->balloon->textRecord->fontColor[0], 0xFF);
    EXPECT_EQ(e.GetLayerCount(), 1);
}

// Save and load: the record comes back, the renderer gets the stored font and a
// refresh draws the pixels that were saved.
TEST_F(TextLayerTest, LoadedTextLayerRefreshesToTheSavedPixels) {
    FontSpec f;
    f.face = "DejaVu Serif";
    // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels; the sign is negative in the
    // stored height.
    SetFontSize(f, 12);  // height -16
    e.Command(0x110000, "commandText_SetFont", &f);
    uint32_t colour = 0xFF1030F0u;
    e.Command(0x110001, "commandText_SetFontColor", &colour);
    int two = 2;
    e.Command(0x110003, "commandText_SetFontAlign", &two);
    // The leading space and the line break are there to prove that the file keeps them.
    Print(" Hi\r\nthere");
    const std::string saved = Pixels(Current());
    const std::string path = (home / "text.amrl").string();
    ASSERT_EQ(*static_cast<int*>(e.Command(0x5, "commandSavePrj", const_cast<char*>(path.c_str()))), 1);

    CMireloZUV other(nullptr);
    ASSERT_EQ(*static_cast<int*>(other.Command(0x4, "commandLoadPrj", const_cast<char*>(path.c_str()))), 1);
    ASSERT_EQ(other.GetLayerCount(), 2);
    s_MireloLayer* l = other.GetLayers()->Last();
    ASSERT_EQ(l->kind, kLayerText);
    ASSERT_NE(l->text, nullptr);
    EXPECT_EQ(l->text->text, " Hi\r\nthere");
    // Compares the fonts themselves and not the pointers, which belong to two engines.
    EXPECT_EQ(*l->text->font, *Current()->text->font);
    // The renderer must have its font right after loading, before any text command is sent.
    const CSurfaceText::LogFont* lf = l->surface->GetText()->GetFont();
    ASSERT_NE(lf, nullptr);
    EXPECT_STREQ(lf->faceName, "DejaVu Serif");
    EXPECT_EQ(lf->height, 50);  // -MulDiv(-16, 300, 96)
    // The refresh works on the current layer, so the loaded text layer is selected first.
    other.SelectLayer(l);
    // Wipes the loaded pixels, so the match below proves that the text was drawn again from the
    // record.
    l->surface->GetData()->Fill(0, 0, 0, 0);
    other.Command(0x110101, "commandText_Refresh");
    EXPECT_TRUE(Pixels(l) == saved);
}

}  // namespace

// fontconfig keeps its configuration until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
