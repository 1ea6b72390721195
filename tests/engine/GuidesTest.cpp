#include <gtest/gtest.h>

#include "engine/MireloZUV.h"
#include "tests/support/TempProgramFolder.h"

namespace {
class GuidesTest : public ::testing::Test {
protected:
    testsupport::TempProgramFolder home;
    CMireloZUV engine{nullptr};
    void SetUp() override {
        engine.m_Project.width = 1001;
        engine.m_Project.height = 800;
        engine.m_Project.dpi = engine.m_Project.workDpi = 300;
    }
    cList<s_MireloGuidesItems*>& List() { return *engine.m_Project.guides.list; }
};
}  // namespace

// The entry refuses guide commands without a document, so these tests call
// the table's handlers as the dispatcher does.
TEST_F(GuidesTest, PositionsByAlignment) {
    struct Case {
        double value;
        uint8_t unit;
        int horizontal;
        uint8_t align;
        int position;
    } cases[] = {
        {0.0, 3, 0, 1, 500},   // centre of 1001 cut toward zero
        {10.0, 3, 1, 1, 390},  // 800 / 2 - 10
        {10.0, 3, 0, 8, 991},  // from the right edge
        {10.0, 3, 1, 16, 790}, // from the bottom edge
        {1.0, 0, 0, 2, 300},   // one inch from the left at 300 dpi
        {25.0, 3, 1, 4, 25},
    };
    for (const auto& c : cases) {
        // The handler itself, as the dispatcher calls it.
        auto* spec = CMireloZUV::FindCommand(0x800);
        double v = c.value;
        uint8_t unit = c.unit, align = c.align;
        int h = c.horizontal;
        void* args[9] = {&v, &unit, &h, &align};
        spec->handler(engine, args);
        ASSERT_EQ(List().Count(), 1);
        EXPECT_EQ(List().First()->position, c.position) << c.value << " align " << int(c.align);
        DeleteItems(List());
    }
}

TEST_F(GuidesTest, SelectSnapMoveAndDelete) {
    auto add = [&](double v, int horizontal) {
        uint8_t unit = 3, align = 4;
        void* args[9] = {&v, &unit, &horizontal, &align};
        CMireloZUV::FindCommand(0x800)->handler(engine, args);
    };
    add(100, 1);
    add(103, 1);
    auto select = [&](int x, int y) {
        s_Point<int> p{x, y};
        void* args[9] = {&p};
        return static_cast<s_MireloGuidesItems*>(CMireloZUV::FindCommand(0x804)->handler(engine, args));
    };
    EXPECT_EQ(select(0, 101), List().First());
    EXPECT_EQ(select(0, 105), List().First());
    EXPECT_EQ(select(0, 109), nullptr);

    EXPECT_EQ(engine.SnapToGuides(7, 101).y, 101);  // snapping is off
    engine.GetOptions()->guidesSnap = 1;
    EXPECT_EQ(engine.SnapToGuides(7, 101).y, 103);  // the last in reach wins
    EXPECT_EQ(engine.SnapToGuides(7, 101).x, 7);
    EXPECT_EQ(engine.SnapToGuides(7, 120).y, 120);

    auto move = [&](int x, int y) {
        s_Point<int> p{x, y};
        void* args[9] = {&p};
        CMireloZUV::FindCommand(0x801)->handler(engine, args);
    };
    select(0, 100);
    move(40, 60);
    EXPECT_EQ(List().First()->position, 60);
    move(-10000, -10000);
    EXPECT_EQ(List().Count(), 1);
    EXPECT_EQ(List().First()->position, 103);
    move(-10000, -10000);  // no selection: nothing
    EXPECT_EQ(List().Count(), 1);

    engine.GetOptions()->guidesView = 0;
    EXPECT_EQ(engine.Command(0x803, "commandGuidesGet"), nullptr);
}

TEST_F(GuidesTest, ResizeAndCanvasSizeReplaceGuides) {
    auto add = [&](double v, uint8_t unit, int horizontal, uint8_t align) {
        void* args[9] = {&v, &unit, &horizontal, &align};
        CMireloZUV::FindCommand(0x800)->handler(engine, args);
    };
    add(150, 3, 0, 0);  // free guide
    add(1, 0, 0, 2);    // one inch from the left
    add(10, 3, 0, 8);   // 10 from the right
    auto it = List().begin();
    s_MireloGuidesItems* free = *it++;
    s_MireloGuidesItems* inch = *it++;
    s_MireloGuidesItems* right = *it;
    engine.m_Project.width = 2002;
    engine.GuidesResize(2.0, 2.0);
    EXPECT_EQ(free->position, 300);
    EXPECT_EQ(inch->position, 300);
    EXPECT_NEAR(inch->value, 1.0, 1e-6);
    EXPECT_EQ(right->position, 1992);

    right->position = 50;  // dragged
    engine.m_Project.width = 1000;
    engine.GuidesCanvasSize();
    EXPECT_EQ(right->position, 990);
    EXPECT_EQ(free->position, 300);  // free guides stay on a canvas change
}
