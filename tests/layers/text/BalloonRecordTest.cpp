/*
 * Checks the fields of a balloon record without drawing it: how one is built, fitted to a
 * rectangle, styled and mirrored. The tests build a balloon, call a setter where one is under
 * test, and read the fields back. A rectangle is stored as the limit and also turned into a centre
 * and two scales, where a side of 200 pixels gives scale 1. Mirror and flip instead change the
 * outline points in place, while basePoints keeps the shape as built.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "layers/text/BalloonCatalogue.h"
#include "layers/text/BalloonRecord.h"

namespace {

// Copies the values, not the pointers, so a snapshot taken here stays as it was when the points
// are negated later.
std::vector<s_Point<int>> Points(const cList<s_Point<int>*>& list) {
    std::vector<s_Point<int>> v;
    for (const s_Point<int>* p : list) v.push_back(*p);
    return v;
}

// Makes an array of the four bytes because comparing the raw pointers would compare addresses.
std::array<uint8_t, 4> Bytes(const uint8_t* c) { return {c[0], c[1], c[2], c[3]}; }

TEST(BalloonRecord, NewBalloonSitsInTheMiddleWithItsText) {
    FontSpec font;
    font.face = "DejaVu Serif";
    font.height = -20;
    const auto b = NewBalloonRecord(1000, 800, 7, font);
    // The 200 x 100 box is centred: 1000 / 2 - 100 = 400 and 800 / 2 - 50 = 350. The last two
    // numbers of a rectangle are its width and height.
    EXPECT_EQ(b->limit, (s_Rect6{400, 350, 600, 450, 200, 100}));
    EXPECT_EQ(b->position, (s_Point<int>{500, 400}));
    EXPECT_EQ(b->scaleX, 1.0);
    EXPECT_EQ(b->scaleY, 0.5);
    EXPECT_EQ(b->edgeWidth, 3);
    EXPECT_EQ(Bytes(b->edgeColor), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(b->type, 0);
    EXPECT_EQ(b->points->Count(), 7);
    EXPECT_EQ(b->textOffset, (s_Point<int>{}));
    const s_MireloText& t = *b->textRecord;
    EXPECT_EQ(t.text, "Balloon 7");
    // The text box is the balloon's rectangle drawn in by 5 on each side.
    EXPECT_EQ(t.limit, (s_Rect6{405, 355, 595, 445, 190, 90}));
    EXPECT_EQ(Bytes(t.backColor), (std::array<uint8_t, 4>{128, 128, 128, 128}));
    EXPECT_EQ(t.backOpacity, 0);
    EXPECT_EQ(Bytes(t.fontColor), Bytes(b->edgeColor));
    EXPECT_EQ(t.align, 2);
    ASSERT_NE(t.font, nullptr);
    EXPECT_EQ(*t.font, font);
    // A layer smaller than the inset box still gets ordered corners.
    const auto tiny = NewBalloonRecord(0, 0, 1, font);
    EXPECT_EQ(tiny->limit, (s_Rect6{-100, -50, 100, 50, 200, 100}));
    EXPECT_EQ(tiny->textRecord->limit, (s_Rect6{-95, -45, 95, 45, 190, 90}));
}

TEST(BalloonRecord, RectangleMovesTheTextBoxWithItsCorner) {
    struct Case {
        s_Rect6 rect;
        s_Point<int> offset;
        s_Rect6 limit, text;
        s_Point<int> position;
        double sx, sy;
    };
    // Each scale is the side over 200, so 401 gives 2.005. The centre is halved as an integer:
    // (100 + 501) / 2 = 300. The text box keeps its 190 x 90 size and starts at the corner minus
    // the offset: 100 - (-5) = 105.
    const Case cases[] = {
        // Corners swapped, w and h of the argument play no part.
        {{600, 450, 400, 350, 9, 9}, {}, {400, 350, 600, 450, 200, 100}, {400, 350, 590, 440, 190, 90}, {500, 400}, 1.0,
         0.5},
        // Without a rectangle query the offset is 0: the text box's corner lands on the balloon's.
        {{0, 0, 300, 100, 0, 0}, {}, {0, 0, 300, 100, 300, 100}, {0, 0, 190, 90, 190, 90}, {150, 50}, 1.5, 0.5},
        // With the offset the query stores, the box keeps its distance from the corner.
        {{100, 200, 501, 401, 0, 0}, {-5, -5}, {100, 200, 501, 401, 401, 201}, {105, 205, 295, 295, 190, 90},
         {300, 300}, 2.005, 1.005},
    };
    for (const Case& c : cases) {
        auto b = NewBalloonRecord(1000, 800, 1, FontSpec{});
        b->textOffset = c.offset;
        SetBalloonRect(*b, c.rect);
        EXPECT_EQ(b->limit, c.limit);
        EXPECT_EQ(b->textRecord->limit, c.text);
        EXPECT_EQ(b->position, c.position);
        EXPECT_DOUBLE_EQ(b->scaleX, c.sx);
        EXPECT_DOUBLE_EQ(b->scaleY, c.sy);
    }
}

TEST(BalloonRecord, StyleSetsEdgeAndFillWithTheOpacityAsAlpha) {
    // The alpha is opacity * 255 / 100 truncated, so 50 gives 127. It replaces the 0xFF in the
    // fill colour's top byte, whereas the edge keeps its own 0x11.
    for (const auto& [opacity, alpha] : {std::pair{50, 127}, std::pair{100, 255}, std::pair{0, 0}}) {
        auto b = NewBalloonRecord(100, 100, 1, FontSpec{});
        SetBalloonStyle(*b, 6, 0x11223344u, 0xFF405060u, opacity);
        EXPECT_EQ(b->edgeWidth, 6);
        EXPECT_EQ(Bytes(b->edgeColor), (std::array<uint8_t, 4>{0x44, 0x33, 0x22, 0x11}));
        EXPECT_EQ(Bytes(b->textRecord->backColor), (std::array<uint8_t, 4>{0x60, 0x50, 0x40, static_cast<uint8_t>(alpha)}));
        EXPECT_EQ(b->textRecord->backOpacity, opacity);
    }
}

// A flag negates the outline only when it changes; the base points stay as built.
TEST(BalloonRecord, TransformNegatesOnlyOnAChange) {
    s_MireloBalloon b;
    BuildBalloonOutline(b, 50);
    const auto built = Points(*b.points);
    auto tip = [&] { return Points(*b.points)[4]; };
    struct Step {
        int mirror, flip;
        s_Point<int> corner;  // point 4, (100, 100) as built
        s_Point<int> bubble;  // the first bubble's centre
    };
    // The second step repeats the flags and must not negate again. The fifth changes just the
    // mirror, so y stays negative, and the last clears both flags at once.
    const Step steps[] = {{1, 0, {-100, 100}, {-129, 108}}, {1, 0, {-100, 100}, {-129, 108}},
                          {0, 0, {100, 100}, {129, 108}},   {0, 1, {100, -100}, {129, -108}},
                          {1, 1, {-100, -100}, {-129, -108}}, {0, 0, {100, 100}, {129, 108}}};
    for (const Step& s : steps) {
        SetBalloonTransform(b, s.mirror, s.flip, 12.5);
        EXPECT_EQ(tip(), s.corner) << s.mirror << s.flip;
        EXPECT_EQ((*++b.shapes->begin())->centre, s.bubble) << s.mirror << s.flip;
        EXPECT_EQ(b.mirror, s.mirror);
        EXPECT_EQ(b.flip, s.flip);
        EXPECT_EQ(b.rotation, 12.5);
        EXPECT_EQ(Points(*b.basePoints), built);
    }
    // Over the steps x was negated four times and y twice, which brings the points back to where
    // they began.
    EXPECT_EQ(Points(*b.points), built);
}

}  // namespace
