/*
 * Checks how a filter's constructor fills its option block, how the shared colour and maximum
 * helpers behave at their limits, and how the copying filter treats its surfaces. Two small
 * subclasses register controls while they are being built, and the tests read the outcome back
 * through Option(): default values, control count and the linked list from first to last. The
 * filters get a null progress bar, so construction and Apply have to work without one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "tests/support/FilterSurfaces.h"
#include "filters/framework/FilterTemplate.h"

namespace {

// Three controls on value indexes 0, 1 and 2. The last AddSlider argument is the default, which
// lands in values.value at the given index: 4, 500 and -3.
class ThreeSliders : public CFilterTemplate {
public:
    explicit ThreeSliders(CProgressBarFilter* p) : CFilterTemplate(p) {
        SetVersion("01.06.00");
        option.id = 77;
        AddSlider("__DETTAGLIO__", 0, 1, 10, 4);
        AddSlider("__RAGGIO__", 1, 0, 1000, 500);
        AddSlider("__LIVELLO__", 2, -5, 5, -3);
    }
};

// The slider and the colour can both use index 0 because sliders write to values.value and colours
// to values.colour.
class WithColour : public CFilterTemplate {
public:
    explicit WithColour(CProgressBarFilter* p) : CFilterTemplate(p) {
        AddSlider("__LIVELLO__", 0, 1, 100, 30);
        AddColour("__COLORE__", 0, {127, 127, 127, 255});
    }
};

}  // namespace

TEST(FilterParameters, SlidersWriteTheirDefaultsAndNothingElse) {
    ThreeSliders f(nullptr);
    const s_FiltriOption& o = f.Option();
    EXPECT_EQ(o.id, 77);
    EXPECT_EQ(o.count, 3);
    EXPECT_EQ(o.livePreview, 0);
    EXPECT_EQ(o.channelChoice, 0);
    // Slots 3 to 7 have no slider and must stay 0, so a default written to a wrong index shows up
    // here.
    const int expected[8] = {4, 500, -3, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(o.values.value[i], expected[i]) << i;
        EXPECT_EQ(o.values.realValue[i], 0.0f) << i;
        EXPECT_EQ(o.values.colour[i], s_FilterColour{}) << i;
    }
    EXPECT_EQ(o.values.channels, 15);
    EXPECT_STREQ(f.Version(), "01.06.00");

    // List order is the palette's order; indexes 0, 1, 2.
    const char* keys[] = {"__DETTAGLIO__", "__RAGGIO__", "__LIVELLO__"};
    int i = 0;
    for (const cFilterControl* c = o.first; c; c = c->next, ++i) {
        // A fatal assertion, because the static_cast below is valid only for a slider node.
        ASSERT_EQ(c->kind, cFilterControl::kSlider);
        const auto* s = static_cast<const s_FiltroSlider*>(c);
        EXPECT_STREQ(s->key, keys[i]);
        EXPECT_EQ(s->valueIndex, i);
        EXPECT_EQ(s->label[0], '\0');
    }
    // The loop would pass on an empty or short list, so the number of visited nodes is checked as
    // well.
    EXPECT_EQ(i, 3);
    EXPECT_EQ(o.last->next, nullptr);
}

TEST(FilterParameters, NewControlsHoldTheirStartValues) {
    s_FiltroSlider s;
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.next, nullptr);
    EXPECT_EQ(s.valueKind, 0);
    EXPECT_EQ(s.valueIndex, 0);
    EXPECT_EQ(s.minimum, 1);
    EXPECT_EQ(s.maximum, 100);
    EXPECT_EQ(s.defaultValue, 50);
    EXPECT_EQ(s.key[0], '\0');

    s_FiltroColorRGB c;
    EXPECT_EQ(c.kind, 2);
    EXPECT_EQ(c.valueKind, 2);
    EXPECT_EQ(c.colourIndex, 0);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(c.start, (s_FilterColour{255, 255, 255, 255}));
}

TEST(FilterParameters, ColourControlWritesItsStartColour) {
    WithColour f(nullptr);
    EXPECT_EQ(f.Option().count, 2);
    EXPECT_EQ(f.Option().values.colour[0], (s_FilterColour{127, 127, 127, 255}));
    EXPECT_EQ(f.Option().values.colour[1], s_FilterColour{});
    EXPECT_EQ(f.Option().last->kind, cFilterControl::kColour);
}

TEST(FilterParameters, LongKeysAreCutInsideTheirField) {
    char field[8];
    // The field is filled with non-zero bytes so that a missing terminator can't go unnoticed.
    std::memset(field, 'x', sizeof field);
    // Eight bytes hold seven characters and the terminator, so the key ends after "__DIMEN".
    CopyFixedText(field, sizeof field, "__DIMENSIONETRATTO__");
    EXPECT_STREQ(field, "__DIMEN");
    CopyFixedText(field, sizeof field, "ab");
    EXPECT_STREQ(field, "ab");
}

// Expected pixels are listed as blue, green, red, alpha, so hue 0 gives {0, 0, 255, 0}. Fractions
// are cut: hue 30 puts green at 0.5 * 255 = 127.5, stored as 127. With saturation 0, hue -1 gives
// grey 127 while hue 30 gives black.
TEST(HsvToRgb, ConvertsHueSectorsAndGreys) {
    struct Case {
        float h, s, v;
        s_Pixel expected;
    };
    const Case cases[] = {
        {0, 1, 1, {0, 0, 255, 0}},     {360, 1, 1, {0, 0, 255, 0}},   {120, 1, 1, {0, 255, 0, 0}},
        {240, 1, 1, {255, 0, 0, 0}},   {60, 1, 1, {0, 255, 255, 0}},  {300, 1, 1, {254, 0, 255, 0}} /* 300 / 60 in single precision is just above 5 */,
        {30, 1, 1, {0, 127, 255, 0}},  {-1, 0, 0.5f, {127, 127, 127, 0}}, {30, 0, 0.5f, {0, 0, 0, 0}},
        {0, 0.5f, 1, {127, 127, 255, 0}},
        // Outside 0 ... 359 the sector formula of red is used.
        {-30, 1, 1, {0, 127, 255, 0}}, {720, 1, 1, {0, 0, 255, 0}},
    };
    for (const Case& c : cases) {
        const s_Pixel p = CFilterTemplate::HsvToRgb(c.h, c.s, c.v);
        EXPECT_EQ(p, c.expected) << c.h << " " << c.s << " " << c.v << " -> " << int(p.b) << "," << int(p.g)
                                 << "," << int(p.r);
    }
}

TEST(HsvToRgb, HostileValuesStayInsideAByte) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float h : {nan, inf, -inf, 1e30f})
        for (float v : {nan, 2.0f, -1.0f}) {
            // The colour of such input is left open; the call only has to return a pixel with
            // alpha 0.
            const s_Pixel p = CFilterTemplate::HsvToRgb(h, 0.7f, v);
            EXPECT_EQ(p.a, 0);
        }
    // Value 2 would give red 510, which has to clamp to 255 instead of wrapping.
    EXPECT_EQ(CFilterTemplate::HsvToRgb(0, 1, 2.0f), (s_Pixel{0, 0, 255, 0}));
}

TEST(MaxOf3, ComparesSigned) {
    // A maximum that started from 0 would return 0 here instead of -2.
    EXPECT_EQ(MaxOf3(-5, -2, -9), -2);
    EXPECT_EQ(MaxOf3(3, 3, 1), 3);
    EXPECT_EQ(MaxOf3(1, 2, 3), 3);
    EXPECT_EQ(MaxOf3(INT32_MIN, -1, INT32_MIN), -1);
    EXPECT_EQ(MaxOf3(7, INT32_MAX, 0), INT32_MAX);
}

TEST(Nessuno, CopiesEverythingWhateverTheRectangle) {
    auto src = filtertest::Pattern(9, 5);
    src->SetDpi(300, 150);
    auto dst = std::make_unique<CSurfaceData>(9, 5, 4);
    CFilter_Nessuno f(nullptr);
    EXPECT_EQ(f.Option().id, 0);
    EXPECT_EQ(f.Option().count, 0);
    EXPECT_STREQ(f.Version(), "01.05.00");
    // Left, top, right, bottom, width, height. The rectangle covers 2 x 1 pixels, yet all 9 x 5
    // are expected in the destination, together with the resolution.
    int rect[6] = {2, 2, 4, 3, 2, 1};
    CSurfaceData* s = src.get();
    CSurfaceData* d = dst.get();
    f.Apply(s, d, nullptr, rect);
    EXPECT_TRUE(filtertest::SamePixels(*src, *dst));
    EXPECT_EQ(dst->GetDpi(), std::make_pair(300.0f, 150.0f));
}

TEST(Nessuno, LeavesOneByteAndMismatchedSurfacesAlone) {
    CFilter_Nessuno f(nullptr);
    int rect[6] = {0, 0, 4, 4, 4, 4};
    CSurfaceData src8(4, 4, 1), dst8(4, 4, 1);
    // A non-zero source row makes a copy by Apply8 visible, since the destination must still read
    // 0.
    std::memset(src8.RowPtr(0), 9, 4);
    CSurfaceData* s = &src8;
    CSurfaceData* d = &dst8;
    f.Apply8(s, d, nullptr, rect);
    EXPECT_EQ(dst8.RowPtr(0)[0], 0);

    auto big = filtertest::Pattern(8, 8);
    CSurfaceData small(4, 4, 4);
    s = big.get();
    d = &small;
    f.Apply(s, d, nullptr, rect);  // would write past the smaller surface
    EXPECT_EQ(small.PixelPtr(0, 0)[3], 0);
}
