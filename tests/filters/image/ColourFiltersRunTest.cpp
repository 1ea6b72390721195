// What every colour filter shares: its parameter block, Esc between rows, and
// bad parameter values or rectangles.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "ColourFixtures.h"
#include "platform/Random.h"
#include "platform/TestDoubles.h"

using namespace colourtest;

namespace {

struct BlockCase {
    int id;
    const char* version;
    int livePreview, channelChoice, controls;
    std::initializer_list<int> defaults;
};

TEST(ColourFilters, ParameterBlocksHoldTheirControlsAndDefaults) {
    const BlockCase cases[] = {
        {10, "01.05.00", 0, 0, 1, {20}},  {11, "01.05.00", 0, 0, 1, {8}},   {12, "01.05.00", 0, 0, 1, {10}},
        {13, "01.05.00", 0, 0, 1, {15}},  {14, "01.05.00", 0, 0, 1, {25}},  {15, "01.05.00", 0, 0, 1, {50}},
        {16, "01.05.00", 0, 0, 1, {2}},   {17, "01.05.00", 0, 0, 1, {100}}, {18, "01.05.00", 0, 1, 1, {128}},
        {19, "01.05.00", 0, 0, 0, {}},    {20, "01.05.00", 0, 0, 1, {128}}, {21, "01.05.00", 0, 0, 1, {10}},
        {22, "01.05.00", 0, 0, 1, {10}},  {23, "01.05.00", 0, 0, 1, {30}},  {24, "01.05.00", 0, 0, 1, {30}},
        {25, "01.00.00", 1, 0, 3, {0, 0, 0}}, {26, "01.00.00", 0, 1, 1, {50}}, {27, "01.00.00", 1, 1, 1, {0}},
        {28, "01.00.00", 1, 1, 2, {0, 0}},   {29, "01.00.00", 0, 0, 0, {}},   {30, "01.00.00", 1, 0, 3, {0, 0, 0}},
        {31, "01.00.00", 0, 0, 1, {3}},      {32, "01.00.00", 0, 0, 1, {5}},  {33, "01.00.00", 0, 0, 4, {128, 127, 127, 127}},
        {36, "01.00.00", 0, 0, 1, {}},       {37, "01.05.00", 0, 0, 1, {150}}, {40, "01.00.00", 0, 0, 2, {5, 5}},
        {41, "01.00.00", 1, 0, 1, {}},       {43, "01.00.00", 1, 1, 1, {0}},
    };
    Registry reg;
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.id);
        const s_FiltriOption* block = reg.Filters().GetFilterDef(c.id);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->id, c.id);
        EXPECT_STREQ(reg.Filters().CurrentFilter()->Version(), c.version);
        EXPECT_EQ(block->livePreview, c.livePreview);
        EXPECT_EQ(block->channelChoice, c.channelChoice);
        EXPECT_EQ(block->count, c.controls);
        EXPECT_EQ(block->values.channels, 15);
        int i = 0;
        for (int d : c.defaults) EXPECT_EQ(block->values.value[i++], d);
        for (; i < s_FiltriParam::kSlots; ++i) EXPECT_EQ(block->values.value[i], 0);
    }
    // The two colour controls start at mid grey and at blue.
    EXPECT_EQ(reg.Defaults(36).colour[0], (s_FilterColour{127, 127, 127, 255}));
    EXPECT_EQ(reg.Defaults(41).colour[0], (s_FilterColour{255, 0, 0, 255}));
    EXPECT_EQ(reg.Defaults(30).colour[0], (s_FilterColour{}));
}

// Answers Esc on the k-th pump, nothing before or after.
class EscAt : public platform::MessagePumpHook {
public:
    explicit EscAt(int k) : k_(k) {}
    int Pump() override { return ++calls_ == k_ ? 1 : 0; }
    int calls() const { return calls_; }

private:
    int k_;
    int calls_ = 0;
};

enum class After { RowsBefore, Nothing, SourceCopy };

struct CancelCase {
    int id;
    int escAt;        // 1-based step of the Esc
    After after;      // what the destination holds afterwards
    int rowsWritten;  // for RowsBefore: the rows 0 ... n - 1 are written, the rest are not
};

// Esc at a step marks the destination aborted and stops where each filter says.
TEST(ColourFilters, EscBetweenRowsStopsTheRun) {
    const CancelCase cases[] = {
        // One pass over the rows: the row of the Esc and those below stay unwritten.
        {10, 3, After::RowsBefore, 2}, {11, 3, After::RowsBefore, 2}, {12, 3, After::RowsBefore, 2},
        {13, 3, After::RowsBefore, 2}, {14, 3, After::RowsBefore, 2}, {15, 3, After::RowsBefore, 2},
        {17, 3, After::RowsBefore, 2}, {18, 3, After::RowsBefore, 2}, {19, 3, After::RowsBefore, 2},
        {20, 3, After::RowsBefore, 2}, {21, 3, After::RowsBefore, 2}, {22, 3, After::RowsBefore, 2},
        {25, 3, After::RowsBefore, 2}, {26, 3, After::RowsBefore, 2}, {27, 3, After::RowsBefore, 2},
        {29, 3, After::RowsBefore, 2}, {30, 3, After::RowsBefore, 2}, {31, 3, After::RowsBefore, 2},
        {33, 3, After::RowsBefore, 2}, {40, 3, After::RowsBefore, 2},
        // Brightness-contrast and scan clearing: a cancel in the first pass.
        {28, 3, After::RowsBefore, 2}, {43, 3, After::RowsBefore, 2},
        // Diffuse starts at row d = 2 and writes its top and bottom bands last.
        {16, 2, After::RowsBefore, 3},
        // Pop art starts at the second row (row 0 is never written).
        {32, 2, After::RowsBefore, 2},
        // Whole-rectangle conversions write nothing back after a cancel.
        {23, 3, After::Nothing, 0}, {24, 3, After::Nothing, 0}, {36, 3, After::Nothing, 0},
        // White balance measures first, over the whole picture.
        {37, 3, After::Nothing, 0},
        // Eye colour copies the source first.
        {41, 3, After::SourceCopy, 0},
    };
    const Rgba sentinel{1, 2, 3, 4};
    platform::fakes::FakeProgressView view;
    platform::fakes::ScopedProgressView bound(&view);
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.id);
        Registry reg;  // its progress object binds the view
        auto src = Gradient(5, 6);
        auto dst = Solid(5, 6, sentinel);
        EscAt pump(c.escAt);
        platform::fakes::ScopedPump pumping(&pump);
        reg.Run(c.id, src.get(), dst.get(), c.id == 32 ? std::initializer_list<int>{2} : std::initializer_list<int>{});
        EXPECT_EQ(dst->aborted, 1);
        EXPECT_EQ(pump.calls(), c.escAt);  // no step after the Esc
        for (int y = 0; y < 6; ++y) {
            int untouched = 0;
            for (int x = 0; x < 5; ++x) untouched += At(*dst, x, y) == sentinel;
            switch (c.after) {
                case After::RowsBefore:
                    if (c.id == 32 && y == 0) break;
                    if (c.id == 16 && y < 2) {
                        EXPECT_EQ(untouched, 5) << "row " << y;  // the top band comes last
                        break;
                    }
                    // Pop art never writes the right column.
                    EXPECT_EQ(untouched, y < c.rowsWritten ? (c.id == 32 ? 1 : 0) : 5) << "row " << y;
                    break;
                case After::Nothing:
                    EXPECT_EQ(untouched, 5) << "row " << y;
                    break;
                case After::SourceCopy:
                    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(*dst, x, y), At(*src, x, y));
                    break;
            }
        }
    }
}

// A cancel in the second pass keeps what the first pass wrote below the Esc.
TEST(ColourFilters, EscInTheSecondPassKeepsTheFirstPass) {
    platform::fakes::FakeProgressView view;
    platform::fakes::ScopedProgressView bound(&view);
    Registry reg;
    auto src = Solid(3, 4, {100, 100, 100, 9});
    auto dst = Solid(3, 4, {1, 2, 3, 4});
    EscAt pump(4 + 2);  // the second row of the contrast pass
    platform::fakes::ScopedPump pumping(&pump);
    reg.Run(28, src.get(), dst.get(), {50, 100});
    EXPECT_EQ(dst->aborted, 1);
    // Brightness 50: 150; then contrast 100: (150 - 128) * 2 + 128 = 172.
    EXPECT_EQ(At(*dst, 0, 0), (Rgba{172, 172, 172, 9}));
    EXPECT_EQ(At(*dst, 2, 1), (Rgba{150, 150, 150, 9}));
    EXPECT_EQ(At(*dst, 1, 3), (Rgba{150, 150, 150, 9}));

    // Pastel colours: the merge pass stops, the HSV step is already written.
    auto pastel = Solid(3, 4, {1, 2, 3, 4});
    EscAt second(4 + 2);
    platform::fakes::ScopedPump pumping2(&second);
    reg.Run(23, src.get(), pastel.get(), {30});
    EXPECT_EQ(pastel->aborted, 1);
    EXPECT_EQ(At(*pastel, 0, 0), (Rgba{133, 133, 133, 4}));  // merged: the adjusted colour, first row
    EXPECT_EQ(At(*pastel, 0, 2), (Rgba{133, 133, 133, 4}));  // HSV step only
}

// No slider position or bad value crashes a filter or leaves the surface.
TEST(ColourFilters, ExtremeValuesAndRectanglesStayInsideTheSurface) {
    const int extremes[] = {INT_MIN, -1000000, -256, -1, 0, 1, 2, 256, 1000000, INT_MAX};
    Registry reg;
    auto src = Gradient(5, 3);
    for (int id : kColourIds)
        for (int v : extremes) {
            SCOPED_TRACE(testing::Message() << id << " at " << v);
            s_FiltriParam p = reg.Defaults(id);
            for (int& slot : p.value) slot = v;
            p.channels = v;
            CSurfaceData dst(5, 3, 4);
            reg.Apply(id, src.get(), &dst, p);
            EXPECT_EQ(dst.aborted, 0);
        }
    // The stored rectangle of a fresh registry (50, 50, 210, 170) lies outside
    // this picture; a rectangle past the edges is cut to it.
    for (int id : kColourIds) {
        SCOPED_TRACE(id);
        CSurfaceData dst(5, 3, 4);
        reg.ApplyInRect(id, src.get(), &dst, reg.Defaults(id));
        reg.Filters().SetRect(-3, -3, 40, 40, 0, 0);
        reg.ApplyInRect(id, src.get(), &dst, reg.Defaults(id));
        reg.Filters().SetRect(50, 50, 210, 170, 0, 0);
    }
}

// The speed test runs the grey scale in place; inner filters run in place too.
// Filters that read only the pixel they write (and diffuse, which reads ahead)
// give the same result in place; the others must at least run cleanly.
TEST(ColourFilters, RunInPlace) {
    Registry reg;
    for (int id : kColourIds) {
        SCOPED_TRACE(id);
        auto src = Gradient(6, 5);
        CSurfaceData apart(6, 5, 4);
        platform::Srand(5);
        reg.Run(id, src.get(), &apart);
        platform::Srand(5);
        reg.Run(id, src.get(), src.get());
        if (id == 23 || id == 24 || id == 32 || id == 40) continue;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const Rgba a = At(apart, x, y), b = At(*src, x, y);
                EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << x << ", " << y;
            }
    }
}

}  // namespace
