// What the photographic and portrait filters share: parameter blocks, Esc,
// cancelled inner runs, in-place runs and values or sizes at the extremes.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "PhotoFixtures.h"

using namespace phototest;

namespace {

// The ids for the extreme-value test. The other tests keep lists of their own, so a new filter has
// to be added to each list that should cover it.
constexpr int kPhotoIds[] = {700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 720, 750, 751, 752, 753, 754};

// The registry with stand-ins only for the inner filters that have not landed.
Rig MissingInnerStandIns() {
    // The final true keeps a real inner filter wherever the default factories have one.
    // HueSaturation and VividColours are not listed, so filters needing them depend on the
    // registry's own.
    return Rig({Inner::Gaussian, Inner::GaussianBlur, Inner::GaussianBlurHi, Inner::Nagao, Inner::Emboss,
                Inner::Edges, Inner::Edge3Su9, Inner::Sharp},
               true);
}

struct BlockCase {
    int id;
    const char* version;
    int livePreview;
    std::vector<std::array<int, 3>> sliders;  // minimum, maximum, default
};

TEST(PhotoFilters, ParameterBlocksHoldTheirSlidersInPaletteOrder) {
    const BlockCase cases[] = {
        {700, "01.05.00", 0, {{5, 40, 10}, {0, 40, 10}}},
        {701, "01.05.00", 0, {{3, 30, 3}}},
        {702, "01.05.00", 0, {{1, 20, 4}, {4, 30, 12}}},
        {703, "01.00.00", 0, {{1, 100, 20}}},
        {704, "01.05.00", 0, {{1, 20, 4}, {4, 30, 12}}},
        {705, "01.00.00", 0, {{1, 50, 45}, {1, 20, 5}, {1, 100, 75}, {1, 100, 1}}},
        {706, "01.00.00", 0, {{5, 500, 250}}},
        {707, "01.00.00", 0, {{1, 100, 25}, {1, 100, 25}}},
        {708, "01.00.00", 0, {{10, 100, 10}, {1, 100, 25}}},
        {709, "01.00.00", 0, {{0, 255, 0}, {0, 255, 0}, {0, 255, 0}}},
        {710, "01.00.00", 1, {{-100, 100, 0}, {0, 100, 50}, {0, 100, 50}}},
        {720, "01.00.00", 0, {}},
        {750, "01.00.00", 0, {{1, 100, 5}, {3, 20, 5}, {10, 100, 25}}},
        {751, "01.00.00", 0, {{1, 100, 60}, {10, 500, 250}}},
        {752, "01.00.00", 0, {{1, 128, 27}, {10, 500, 250}, {10, 500, 100}}},
        {753, "01.00.00", 0, {{-16, 16, 0}, {-100, 100, -50}}},
        {754, "01.00.00", 0, {{1, 100, 2}, {1, 50, 2}, {1, 100, 10}}},
    };
    // Row n belongs to cases[n], so both tables must be extended at the same place. Entries left
    // out of a row are null.
    const char* keys[][5] = {
        {"__STATOUSURA__", "__COLORE__"},
        {"__STATOUSURA__"},
        {"__DENSITA__", "__DIMENSIONE__"},
        {"__COLORE__"},
        {"__DENSITA__", "__DIMENSIONE__"},
        {"__RAGGIO__", "__DEFINIZIONEIMMAGINE__", "__LIVELLO__", "__DETTAGLIO__"},
        {"__RAGGIO__"},
        {"__RAGGIO__", "__DETTAGLIO__"},
        {"__LIVELLO__", "__DETTAGLIO__"},
        {"__RED__", "__GREEN__", "__BLU__"},
        {"__LIVELLO__", "__RAGGIO__", "__DETTAGLIO__"},
        {},
        {"__LIVELLO__", "__DETTAGLIO__", "__RAGGIO__"},
        {"__LIVELLO__", "__RAGGIO__"},
        {"__LIVELLO__", "__RAGGIO__", "__DETTAGLIO__"},
        {"__COLORE__", "__SATURATION__"},
        {"__LIVELLO__", "__DETTAGLIO__", "__RAGGIO__"},
    };
    Rig rig = MissingInnerStandIns();
    for (size_t n = 0; n < std::size(cases); ++n) {
        const BlockCase& c = cases[n];
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(rig.Has(c.id));
        const s_FiltriOption* block = rig.Filters().GetFilterDef(c.id);
        // The version is read from the current filter, so nothing that selects another filter may
        // come between this and the GetFilterDef call for the same id.
        EXPECT_STREQ(rig.Filters().CurrentFilter()->Version(), c.version);
        EXPECT_EQ(block->livePreview, c.livePreview);
        EXPECT_EQ(block->channelChoice, 0);
        // A wrong count ends the test here, before i is used to index the expected sliders and
        // keys.
        ASSERT_EQ(block->count, static_cast<int>(c.sliders.size()));
        int i = 0;
        for (const cFilterControl* ctl = block->first; ctl; ctl = ctl->next, ++i) {
            // This must be fatal, because the cast below is valid only for a slider.
            ASSERT_EQ(ctl->kind, cFilterControl::kSlider);
            const auto* s = static_cast<const s_FiltroSlider*>(ctl);
            EXPECT_EQ(s->valueIndex, i);
            EXPECT_STREQ(s->key, keys[n][i]);
            EXPECT_EQ((std::array<int, 3>{s->minimum, s->maximum, s->defaultValue}), c.sliders[i]);
            EXPECT_EQ(block->values.value[i], c.sliders[i][2]);
        }
        // i carries on from the list walk, so the slots after the last slider are checked; for
        // 720, which has no sliders, that is every slot.
        for (; i < s_FiltriParam::kSlots; ++i) EXPECT_EQ(block->values.value[i], 0);
        for (const s_FilterColour& colour : block->values.colour) EXPECT_EQ(colour, s_FilterColour{});
    }
}

// Every slider at one end of its range (or far outside it), on small pictures.
TEST(PhotoFilters, ExtremeValuesAndTinyPicturesRunClean) {
    Rig rig = MissingInnerStandIns();
    rig.Do(Inner::Gaussian, CopySource());
    rig.Do(Inner::Edges, FillWith({200, 200, 200, 255}));
    const std::pair<int, int> sizes[] = {{5, 5}, {1, 1}, {1, 6}, {6, 1}, {2, 3}, {33, 17}};
    enum Ends { kMinimum, kMaximum, kHuge, kTiny };
    for (int id : kPhotoIds) {
        const s_FiltriOption* block = rig.Filters().GetFilterDef(id);
        for (int end : {kMinimum, kMaximum, kHuge, kTiny}) {
            // Starts from the defaults, so only slots that have a slider are pushed to an end.
            // Apply takes the block by value, and each size therefore gets the same numbers.
            s_FiltriParam p = block->values;
            int i = 0;
            for (const cFilterControl* ctl = block->first; ctl; ctl = ctl->next, ++i) {
                const auto* s = static_cast<const s_FiltroSlider*>(ctl);
                p.value[i] = end == kMinimum ? s->minimum : end == kMaximum ? s->maximum : end == kHuge ? INT_MAX : INT_MIN;
            }
            for (auto [w, h] : sizes) {
                SCOPED_TRACE(testing::Message() << id << " end " << end << " on " << w << " x " << h);
                auto src = Grainy(w, h);
                CSurfaceData dst(w, h, 4);
                rig.Apply(id, src.get(), &dst, p);
                EXPECT_EQ(dst.aborted, 0);
                // A rectangle reaching past the picture is cut to it.
                rig.Filters().SetRect(-3, 1, w + 9, h + 2, 0, 0);
                // The rectangle starts at row 1, so on the pictures one row high nothing is left
                // after the cut, and an empty area is run too.
                rig.ApplyInRect(id, src.get(), &dst, p);
                EXPECT_EQ(dst.aborted, 0);
            }
        }
    }
}

// Filters whose result depends only on the source give the same result in place.
TEST(PhotoFilters, InPlaceRunsEqualTwoSurfaceRuns) {
    // These five are replaced even where the registry has its own. Nagao and HueSaturation get no
    // body, so they leave their destination unchanged.
    Rig rig({Inner::Gaussian, Inner::Nagao, Inner::Edges, Inner::Emboss, Inner::HueSaturation});
    rig.Do(Inner::Gaussian, [](CSurfaceData& s, CSurfaceData& d, const s_FiltriParam&, const FilterRect& r) {
        // A stand-in that reads a neighbour: a run on its own destination would show.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) Put(d, x, y, At(s, std::min(x + 1, r.right - 1), y));
    });
    rig.Do(Inner::Edges, [](CSurfaceData& s, CSurfaceData& d, const s_FiltriParam&, const FilterRect& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) Put(d, x, y, {At(s, x, y).g, 0, 0, 255});
    });
    rig.Do(Inner::Emboss, CopySource());
    platform::fakes::FixedClock clock;
    // Filters that seed their random numbers from the clock, such as 708, must draw the same
    // series in both runs.
    platform::fakes::ScopedClock clockGuard(&clock);
    for (int id : {700, 701, 702, 704, 705, 706, 707, 708, 709, 710, 750, 751, 752, 753, 754}) {
        SCOPED_TRACE(id);
        auto src = Grainy(40, 36);
        CSurfaceData two(40, 36, 4);
        // The destination starts with the source's pixels, as it does in an in-place run.
        // Otherwise a filter that keeps part of its destination, as 709 keeps the alpha, would
        // differ for that reason alone.
        two.CopyPixels(src.get());
        // The two-surface run has to come first, since the in-place run overwrites the source.
        rig.Run(id, src.get(), &two);
        rig.Run(id, src.get(), src.get());
        EXPECT_TRUE(SamePixels(two, *src));
    }
}

// One Esc press and what must be left behind. A false destinationZero only means that the
// destination is not checked.
struct EscCase {
    int id;
    int escAt;            // 1-based pump
    bool innerAfterEsc;   // 701: the smoothing; 705: nothing follows the scales
    bool destinationZero;  // the run stopped before writing anything
};

// With one pump per row, pumps 1 to 20 belong to the first pass on a 20 x 20 picture and pump 21
// is the first one after it. For 700 that falls in the streaks, when pixels are already written;
// for 705 it falls before any are.
TEST(PhotoFilters, EscStopsTheRunAndMarksItAborted) {
    // 20 x 20: 20 rows a pass. 701 and 702 scatter only from 1000 and 1250
    // pixels, so they run on 50 x 40.
    const EscCase cases[] = {
        {700, 1, false, true},   {700, 21, false, false},  // first row, first streak
        {701, 1, false, false},  // first scratch: the copy is there, the smoothing never runs
        {702, 1, false, false},  {704, 1, false, false},  {705, 1, false, true},
        {705, 21, false, true},  // the pump after the first scale: nothing composed
        {706, 1, false, false},  {707, 1, false, false},  {708, 1, false, false}, {709, 1, false, true},
        {710, 1, false, true},   {750, 1, false, true},   {751, 1, false, true},  {752, 1, false, true},
        {753, 1, false, true},   {754, 1, false, true},
    };
    for (const EscCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " Esc at " << c.escAt);
        // 701 needs Nagao replaced in every case: the empty call list below proves something only
        // if the smoothing would have been recorded. The other rig would keep a real Nagao.
        Rig rig = c.id == 701 ? Rig({Inner::Nagao}) : MissingInnerStandIns();
        EscAt esc(c.escAt);
        // The hook must outlive this guard, so esc is declared first.
        platform::fakes::ScopedPump pump(&esc);
        const bool large = c.id == 701 || c.id == 702;
        const int w = large ? 50 : 20, h = large ? 40 : 20;
        auto src = Grainy(w, h);
        CSurfaceData dst(w, h, 4);
        // 705 gets 3 in its second slot instead of the default 5; the other ids run on their
        // defaults.
        rig.Run(c.id, src.get(), &dst, c.id == 705 ? std::initializer_list<int>{45, 3} : std::initializer_list<int>{});
        EXPECT_EQ(dst.aborted, 1);
        // At least, not exactly: a filter may pump again while it winds up, and EscAt answers 0 to
        // those calls.
        EXPECT_GE(esc.calls(), c.escAt);
        if (c.id == 701) {
            EXPECT_TRUE(rig.Calls().empty());
        }
        if (c.destinationZero) {
            // Relies on a new surface being zeroed. The pixels are gathered into one flag so that
            // a failure is reported once and not for each pixel.
            bool zero = true;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) zero = zero && At(dst, x, y) == Rgba{};
            EXPECT_TRUE(zero);
        }
    }
}

// With the registry's own inner filters (once they have landed) every chain runs
// to the end and changes the picture; 707 still keeps its centre sharp.
TEST(PhotoFilters, RunWithTheRegistrysOwnInnerFilters) {
    Rig rig;
    int ran = 0;
    for (int id : {701, 703, 706, 707, 720, 750, 751, 752, 753, 754}) {
        // Has compares the id of the filter found with the id asked for, so an id that resolves to
        // another filter is passed over instead of failing.
        if (!rig.Has(id)) continue;
        SCOPED_TRACE(id);
        ++ran;
        auto src = Grainy(24, 18);
        CSurfaceData dst(24, 18, 4);
        rig.Run(id, src.get(), &dst);
        EXPECT_EQ(dst.aborted, 0);
        EXPECT_FALSE(SamePixels(dst, *src));
        if (id == 707) {
            // (12, 9) is the middle of the 24 x 18 picture.
            EXPECT_EQ(At(dst, 12, 9), At(*src, 12, 9));
        }
    }
    // If every id was passed over, the test shows as skipped and not as a pass that checked
    // nothing.
    if (ran == 0) GTEST_SKIP() << "no inner filter of these has landed";
}

// A cancelled inner run marks the whole result aborted; nothing runs after it.
TEST(PhotoFilters, ACancelledInnerRunEndsTheFilter) {
    // Each pair is a filter id and the inner run to cancel, counted from 1; 752, for example, is
    // stopped at its first, second and third.
    const std::pair<int, int> cases[] = {{706, 1}, {707, 1}, {750, 1}, {750, 2}, {751, 1}, {751, 2},
                                         {752, 1}, {752, 2}, {752, 3}, {753, 1}, {753, 2}, {754, 1}};
    for (auto [id, cancelAt] : cases) {
        SCOPED_TRACE(testing::Message() << id << " inner run " << cancelAt);
        Rig rig({Inner::Gaussian, Inner::Edges, Inner::Emboss, Inner::HueSaturation});
        // Must follow the construction of the rig, which clears the script and with it the
        // recorded calls.
        rig.CancelAtCall(cancelAt);
        auto src = Grainy(8, 8);
        CSurfaceData dst(8, 8, 4);
        rig.Run(id, src.get(), &dst);
        EXPECT_EQ(dst.aborted, 1);
        // The cancelled run is itself recorded, so the size equals its number. For 752 cancelled
        // at 2, a size of 1 would mean that the second run was not reached, and 3 that the filter
        // went on after it.
        EXPECT_EQ(rig.Calls().size(), static_cast<size_t>(cancelAt));
    }
}

}  // namespace
