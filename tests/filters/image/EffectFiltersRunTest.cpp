// What every distortion and effect filter shares: its parameter block, Esc at
// the step it names, and bad values, tiny surfaces and in-place runs.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "EffectFixtures.h"

using namespace effecttest;

namespace {

// One row of the expected table, matched to a filter by its id. The defaults list holds the
// leading value slots; the test takes the slots after it to be zero, so a shorter list still
// states the whole block.
struct BlockCase {
    int id;
    const char* version;
    int livePreview, controls;
    std::initializer_list<int> defaults;
};

TEST(EffectFilters, ParameterBlocksHoldTheirControlsAndDefaults) {
    const BlockCase cases[] = {
        {34, "01.00.00", 0, 2, {2, 2}},         {35, "01.00.00", 0, 2, {10, 500}},
        {38, "01.00.00", 0, 1, {10}},           {39, "01.00.00", 0, 1, {10}},
        {200, "01.05.00", 0, 1, {12}},          {201, "01.05.00", 0, 1, {12}},
        {202, "01.05.00", 1, 3, {5, 500, 500}}, {203, "01.06.00", 1, 3, {5, 500, 500}},
        {204, "01.05.00", 0, 1, {50}},          {205, "01.00.00", 0, 1, {2}},
        {206, "01.00.00", 0, 3, {0, 500, 500}}, {207, "01.00.00", 0, 3, {0, 500, 500}},
        {208, "01.00.00", 0, 4, {12, 12, 500, 500}}, {209, "01.00.00", 0, 3, {5, 3, 10}},
        {210, "01.00.00", 0, 3, {100, 100, 50}},     {900, "01.05.00", 0, 2, {50, 5}},
        {901, "01.05.00", 0, 2, {1, 8}},             {902, "01.00.00", 0, 3, {0, 0, 15}},
        {903, "01.00.00", 0, 2, {10, 5}},            {904, "01.05.00", 0, 2, {50, 5}},
        {905, "01.00.00", 0, 2, {10, 10}},           {906, "01.00.00", 0, 3, {100, 100, 50}},
        {907, "01.00.00", 0, 3, {10, 10, 10}},       {908, "01.00.00", 0, 3, {500, 500, 10}},
    };
    Registry reg;
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.id);
        const s_FiltriOption* block = reg.Filters().GetFilterDef(static_cast<int16_t>(c.id));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->id, c.id);
        // Depends on the lookup above having made this id the current filter, so the two must stay
        // in this order.
        EXPECT_STREQ(reg.Filters().CurrentFilter()->Version(), c.version);
        EXPECT_EQ(block->livePreview, c.livePreview);
        EXPECT_EQ(block->channelChoice, 0);
        // The number of controls is stated apart from the defaults, so a missing control shows up
        // even when the values agree.
        EXPECT_EQ(block->count, c.controls);
        int i = 0;
        for (int d : c.defaults) EXPECT_EQ(block->values.value[i++], d);
        // Goes on from where the defaults ended: for id 200 slot 0 is 12 and slots from 1 up must
        // be 0.
        for (; i < s_FiltriParam::kSlots; ++i) EXPECT_EQ(block->values.value[i], 0);
        EXPECT_EQ(block->values.colour[0], s_FilterColour{});
    }
}

// What the destination must hold once Esc has been answered. The table picks one per filter,
// because filters differ in when they copy the source and whether they work by rows or by columns.
enum class After {
    RowsFromStop,     // rows from the stop on keep what the destination held
    ColumnsFromStop,  // columns from the stop on keep what the destination held
    ColumnsWhite,     // columns from the stop on are opaque white
    ColumnsSource,    // columns from the stop on hold the source
    Untouched,        // nothing written
    SourceOnly,       // the source copied, nothing drawn
    SourceAlphaZero,  // the source copied with alpha 0, nothing drawn
    Aborted,          // only the flag is checked
    NotCancelled,     // Esc is never asked
};

// escAt is the pump call, counted from 1, that answers Esc. The values replace the leading
// defaults, and an empty list keeps them all.
struct CancelCase {
    int id;
    int escAt;
    After after;
    std::initializer_list<int> values;
};

TEST(EffectFilters, EscStopsAtTheFiltersStep) {
    const CancelCase cases[] = {
        {34, 3, After::RowsFromStop, {}},     {35, 3, After::RowsFromStop, {}},
        {38, 3, After::RowsFromStop, {}},     {39, 3, After::RowsFromStop, {}},
        {200, 3, After::ColumnsWhite, {}},    {201, 2, After::ColumnsFromStop, {4}},
        {202, 3, After::ColumnsFromStop, {}}, {203, 3, After::ColumnsFromStop, {}},
        {204, 3, After::RowsFromStop, {}},    {205, 3, After::RowsFromStop, {}},
        {206, 3, After::ColumnsFromStop, {20}}, {207, 3, After::ColumnsFromStop, {40}},
        {208, 3, After::ColumnsFromStop, {}}, {209, 3, After::ColumnsSource, {}},
        {210, 1, After::NotCancelled, {}},    {900, 5, After::Untouched, {50}},
        {903, 5, After::Untouched, {1}},      {904, 5, After::Untouched, {50}},
        {901, 1, After::SourceOnly, {}},      {902, 3, After::Aborted, {}},
        {905, 1, After::Aborted, {}},         {906, 1, After::SourceAlphaZero, {}},
        {907, 3, After::Aborted, {}},         {908, 3, After::RowsFromStop, {}},
    };
    // 1200 pixels lies above the thousand that the glitter filters need before they draw anything;
    // on a smaller surface they would never pump and Esc could not reach them.
    const int w = 40, h = 30;
    // The source has alpha 200, so a copied pixel can't be mistaken for this marker with alpha 4.
    const Rgba marker{1, 2, 3, 4};
    auto src = Distinct(w, h);
    // The noise filter seeds its generator from the clock: a fixed clock keeps its draws the same.
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock clockGuard(&clock);
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.id);
        platform::fakes::FakeProgressView view;
        platform::fakes::ScopedProgressView viewGuard(&view);
        // A new pump for each case starts the count at zero again. It is declared before its guard
        // so that it outlives the hook pointing to it.
        EscAt pump(c.escAt);
        platform::fakes::ScopedPump pumpGuard(&pump);
        Registry reg;
        auto dst = Solid(w, h, marker);
        reg.Run(c.id, src.get(), dst.get(), c.values);
        if (c.after == After::NotCancelled) {
            // Esc would have been answered on the first call, so a count of 0 shows that the
            // filter ran through without asking.
            EXPECT_EQ(pump.calls(), 0);
            EXPECT_EQ(dst->aborted, 0);
            continue;
        }
        EXPECT_EQ(dst->aborted, 1);
        // The pump is asked before a row or column is worked on. With Esc on the third call, rows
        // 0 and 1 are finished and row 2 is the first one left alone.
        const int stop = c.escAt - 1;
        int stripEnd = stop;
        // The 4 repeats the value passed for id 201 in the table and must change with it. Esc on
        // the second call leaves one finished strip, columns 0 to 3.
        if (c.id == 201) stripEnd = 4 * stop;  // strips of 4
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba p = At(*dst, x, y);
                // A copy that can be changed, because one of the cases below sets its alpha to 0
                // before comparing.
                Rgba source = At(*src, x, y);
                switch (c.after) {
                    case After::RowsFromStop:
                        if (y >= stop) {
                            ASSERT_EQ(p, marker) << x << ", " << y;
                        }
                        if (y < stop) {
                            // Without this check a filter that stopped before doing any work would
                            // pass. Each pixel of a finished row must differ from the marker.
                            ASSERT_NE(p, marker) << x << ", " << y;
                        }
                        break;
                    case After::ColumnsFromStop:
                        // Just the columns past the stop are compared; those already drawn hold
                        // the filter's own result, which this table doesn't describe.
                        if (x >= stripEnd) {
                            ASSERT_EQ(p, marker) << x << ", " << y;
                        }
                        break;
                    case After::ColumnsWhite:
                        if (x >= stop) {
                            ASSERT_EQ(p, kOpaqueWhite) << x << ", " << y;
                        }
                        break;
                    case After::ColumnsSource:
                        if (x >= stop) {
                            ASSERT_EQ(p, source) << x << ", " << y;
                        }
                        break;
                    case After::Untouched:
                        ASSERT_EQ(p, marker) << x << ", " << y;
                        break;
                    case After::SourceOnly:
                        ASSERT_EQ(p, source) << x << ", " << y;
                        break;
                    case After::SourceAlphaZero:
                        source.a = 0;
                        ASSERT_EQ(p, source) << x << ", " << y;
                        break;
                    // Reached by the Aborted cases, for which the flag tested before the loops is
                    // all that is known.
                    default:
                        break;
                }
            }
    }
}

// Every slider at both ends of its range, every slot at the extremes of an
// integer, on surfaces down to one pixel, and source and destination as one
// surface: no crash, no hang, nothing outside the surface (the sanitizers watch).
TEST(EffectFilters, BadValuesTinySurfacesAndInPlaceRunsAreSafe) {
    Registry reg;
    const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {2, 5}, {17, 9}};
    for (int id : kEffectIds) {
        SCOPED_TRACE(id);
        const s_FiltriOption* block = reg.Filters().GetFilterDef(static_cast<int16_t>(id));
        std::vector<s_FiltriParam> runs;
        for (const cFilterControl* c = block->first; c; c = c->next) {
            // The cast is unchecked, so it holds just as long as the controls of the filters in
            // kEffectIds are sliders. Another kind of control there would need a test of its type
            // first.
            const auto* slider = static_cast<const s_FiltroSlider*>(c);
            // Changes one slot at a time and leaves the others at their defaults, so a filter with
            // three sliders gets 12 such runs. 0 and 1 are tried even where the slider's range
            // excludes them, as likely divisors and sizes.
            for (int v : {slider->minimum, slider->maximum, 0, 1}) {
                s_FiltriParam p = block->values;
                p.value[slider->valueIndex] = v;
                runs.push_back(p);
            }
        }
        for (int v : {INT_MIN, INT_MAX, -1, 100000}) {
            s_FiltriParam p = block->values;
            // Overwrites the slots that belong to no control as well.
            for (int& slot : p.value) slot = v;
            runs.push_back(p);
        }
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(testing::Message() << w << " x " << h);
            auto src = Distinct(w, h);
            // The block is copied for each run because Apply receives a pointer to it, so a filter
            // that changes its values can't affect the next run.
            for (s_FiltriParam p : runs) {
                auto dst = std::make_unique<CSurfaceData>(w, h, 4);
                CSurfaceData* s = src.get();
                CSurfaceData* d = dst.get();
                reg.Filters().Apply(static_cast<int16_t>(id), s, d, &p, 0);
                EXPECT_EQ(d->aborted, 0);
            }
            // Uses a fresh surface, since the run overwrites its own source.
            auto same = Distinct(w, h);
            CSurfaceData* one = same.get();
            s_FiltriParam p = block->values;
            reg.Filters().Apply(static_cast<int16_t>(id), one, one, &p, 0);
        }
        // A rectangle inside a larger surface.
        auto src = Distinct(30, 20);
        auto dst = std::make_unique<CSurfaceData>(30, 20, 4);
        // A rectangle of 22 x 13 pixels away from the surface's edges. No pixel is compared; the
        // run itself is the test.
        reg.RunInRect(id, src.get(), dst.get(), 3, 4, 25, 17);
    }
}

}  // namespace
