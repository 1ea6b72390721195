// The frame every artistic filter shares: parameter blocks, versions, the
// generator, cancel and rectangles too small for a neighbourhood.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "filters/art/ArtFilter.h"
#include "platform/Random.h"
#include "platform/TestDoubles.h"
#include "tests/filters/art/ArtFixture.h"
#include "tests/filters/art/ArtTestSupport.h"
#include "tests/filters/art/Golden.h"

namespace {

using namespace arttest;

// What one slider must look like. Its place in the vector is also the index of its value in the
// parameter block.
struct Slider {
    const char* key;
    int minimum, maximum, def;
};
// One row of the table below. The class name doubles as the key for finding the factory.
struct Expected {
    int id;
    const char* className;
    const char* version;
    std::vector<Slider> sliders;
};

// The index of the artistic filters: id, class, version, sliders in value-index order.
const std::vector<Expected> kIndex = {
    {101, "CFilter_DisegnoBW", "01.05.00", {{"__DETTAGLIO__", 1, 50, 20}}},
    {102, "CFilter_Olio", "01.05.00", {{"__DETTAGLIO__", 1, 32, 3}}},
    {103, "CFilter_Matita", "01.05.00", {{"__LINEA__", 1, 20, 5}, {"__DETTAGLIO__", 2, 75, 15}}},
    {104, "CFilter_Comics", "01.05.00", {{"__DETTAGLIO__", 2, 75, 5}}},
    {105, "CFilter_Erode", "01.05.00", {{"__DETTAGLIO__", 3, 32, 5}}},
    {106, "CFilter_Posterize", "01.05.00", {{"__DETTAGLIO__", 2, 10, 5}}},
    {107, "CFilter_China", "01.05.00", {{"__DIMENSIONETRATTO__", 1, 100, 20}}},
    {108, "CFilter_ChinaRetino", "01.05.00", {{"__DIMENSIONETRATTO__", 1, 100, 20}, {"__COLORE__", 0, 10, 0}}},
    {109, "CFilter_MatitaAcquarello", "01.05.00", {{"__DIMENSIONETRATTO__", 10, 50, 25}, {"__PENNELLATA__", 3, 16, 5}}},
    {110, "CFilter_Tampone", "01.05.00", {{"__PENNELLATA__", 3, 16, 4}}},
    {111, "CFilter_Spugnato", "01.00.00", {{"__PENNELLATA__", 3, 16, 4}}},
    {112, "CFilter_TemperaColata", "01.05.00", {{"__DETTAGLIO__", 2, 100, 20}}},
    {113, "CFilter_ComicsBorder", "01.05.00", {{"__DETTAGLIO__", 5, 100, 20}}},
    {114, "CFilter_ChinaBorder", "01.05.00", {{"__DETTAGLIO__", 5, 100, 20}}},
    {115, "CFilter_Pastello", "01.05.00", {{"__COLORE__", 5, 100, 30}, {"__LUNGHEZZATRATTO__", 5, 50, 10}, {"__DEFINIZIONEIMMAGINE__", 1, 32, 5}}},
    {116, "CFilter_Pennarello", "01.05.00", {{"__COLORE__", 5, 100, 30}, {"__LUNGHEZZATRATTO__", 5, 50, 10}, {"__DIMENSIONETRATTO__", 2, 32, 5}, {"__DEFINIZIONEIMMAGINE__", 1, 32, 5}}},
    {117, "CFilter_DisegnoVetro", "01.05.00", {{"__DETTAGLIO__", 2, 32, 4}}},
    {118, "CFilter_Carboncino", "01.05.00", {{"__DETTAGLIO__", 2, 32, 5}}},
    {119, "CFilter_DisegnoMatita", "01.06.00", {{"__DETTAGLIO__", 8, 50, 15}}},
    {120, "CFilter_Gesso2Lavagna", "01.05.00", {{"__DETTAGLIO__", 10, 50, 15}}},
    {121, "CFilter_Acquarello", "01.05.00", {{"__DENSITA__", 1, 10, 1}, {"__DIMENSIONE__", 2, 32, 8}}},
    {122, "CFilter_CarboncinoColorato", "01.05.00", {{"__DETTAGLIO__", 2, 32, 5}}},
    {123, "CFilter_Pennellate", "01.05.00", {{"__LUNGHEZZATRATTO__", 3, 32, 5}, {"__DIMENSIONETRATTO__", 2, 16, 4}}},
    {124, "CFilter_PennellateOlio", "01.05.00", {{"__LUNGHEZZATRATTO__", 3, 32, 5}, {"__DIMENSIONETRATTO__", 2, 16, 4}}},
    {125, "CFilter_GoccieColore", "01.05.00", {{"__DENSITA__", 1, 10, 1}, {"__DIMENSIONE__", 4, 32, 8}}},
    {126, "CFilter_Tempera_2008", "01.00.00", {{"__DETTAGLIO__", 1, 50, 10}}},
    {127, "CFilter_Schizzo_2008", "01.05.00", {{"__LIVELLO__", 1, 16, 4}, {"__LUNGHEZZA__", 1, 100, 10}, {"__OMBRA__", 1, 16, 4}}},
    {128, "CFilter_SchizzoColorato_2008", "01.00.00", {{"__LIVELLO__", 1, 16, 4}, {"__LUNGHEZZA__", 1, 100, 10}, {"__OMBRA__", 1, 16, 4}, {"__LIGHT__", 1, 16, 4}}},
    {129, "CFilter_Matita_2008", "01.05.00", {{"__LIVELLO__", 1, 50, 10}, {"__LUNGHEZZA__", 1, 100, 10}, {"__OMBRA__", 1, 16, 4}, {"__DENSITA__", 1, 50, 15}}},
    {130, "CFilter_MatitaColorata_2008", "01.05.00", {{"__LIVELLO__", 1, 50, 10}, {"__LUNGHEZZA__", 1, 100, 10}, {"__OMBRA__", 1, 16, 4}, {"__LIGHT__", 1, 16, 4}, {"__DENSITA__", 1, 50, 15}}},
    {131, "CFilter_GessoGraffiato_2008", "01.00.00", {{"__LIVELLO__", 1, 50, 10}, {"__DIMENSIONE__", 1, 16, 4}}},
    {132, "CFilter_PennarelloCera_2008", "01.00.00", {{"__LIVELLO__", 1, 50, 3}, {"__LUNGHEZZA__", 1, 32, 16}, {"__DIMENSIONE__", 1, 16, 8}, {"__DENSITA__", 1, 50, 25}}},
    {133, "CFilter_China_2008", "01.00.00", {{"__LIVELLO__", 1, 50, 10}, {"__DIMENSIONE__", 1, 16, 1}, {"__OMBRA__", 0, 15, 2}}},
    {134, "CFilter_MarkerBlack_2008", "01.00.00", {{"__LIVELLO__", 1, 50, 10}, {"__DIMENSIONE__", 1, 16, 4}, {"__OMBRA__", 1, 50, 30}}},
    {135, "CFilter_MarkerColor_2008", "01.00.00", {{"__LIVELLO__", 1, 50, 10}, {"__DIMENSIONE__", 1, 16, 4}, {"__OMBRA__", 1, 50, 30}}},
    {136, "CFilter_Pennarello_2008", "01.00.00", {{"__LIVELLO__", 1, 16, 4}, {"__DIMENSIONE__", 1, 32, 6}}},
    {137, "CFilter_Cartoon", "01.00.00", {{"__DEFINIZIONEIMMAGINE__", 1, 128, 10}, {"__COLORE__", 0, 1, 0}}},
    {138, "CFilter_DisegnoMatitaSoft", "01.00.00", {{"__DETTAGLIO__", 8, 50, 35}}},
    {139, "CFilter_DisegnoMatitaSoft_2008", "01.00.00", {{"__DETTAGLIO__", 8, 50, 35}, {"__DIMENSIONE__", 2, 50, 5}, {"__DEFINIZIONEIMMAGINE__", 0, 10, 2}}},
    {140, "CFilter_AcquarelloGrigio_2008", "01.00.00", {{"__DETTAGLIO__", 8, 50, 35}, {"__DIMENSIONE__", 2, 30, 5}, {"__LUNGHEZZATRATTO__", 5, 20, 5}}},
    {141, "CFilter_AcquarelloSoft_2008", "01.00.00", {{"__DETTAGLIO__", 8, 50, 35}, {"__DIMENSIONE__", 2, 30, 5}, {"__LUNGHEZZATRATTO__", 5, 20, 5}}},
    {142, "CFilter_DisegnoPennelloChina_2008", "01.00.00", {{"__DETTAGLIO__", 8, 50, 35}, {"__DIMENSIONE__", 2, 50, 5}, {"__LUNGHEZZATRATTO__", 5, 50, 5}}},
    {143, "CFilter_Intonaco_2008", "01.00.00", {{"__DETTAGLIO__", 8, 50, 35}, {"__DIMENSIONE__", 2, 50, 5}, {"__DEFINIZIONEIMMAGINE__", 0, 10, 2}}},
    {144, "CFilter_Toon", "01.00.00", {{"__DEFINIZIONEIMMAGINE__", 1, 20, 5}, {"__RAGGIO__", 1, 10, 2}, {"__COLORE__", 1, 100, 25}, {"__LIVELLO__", 1, 100, 100}}},
    {170, "CFilter_Carboncino_2009", "01.00.00", {{"__DIMENSIONE__", 5, 128, 10}}},
    {800, "CFilter_AcquarelloMatita_2008", "01.00.00", {{"__LIVELLO__", 1, 30, 10}, {"__DIMENSIONE__", 1, 10, 1}, {"__DETTAGLIO__", 2, 20, 4}, {"__DENSITA__", 10, 100, 25}}},
    {801, "CFilter_TogliPlasticita", "01.00.00", {{"__LIVELLO__", 1, 32, 4}}},
    {802, "CFilter_Antialias", "01.00.00", {{"__LIVELLO__", 1, 50, 5}}},
    {803, "CFilter_Sporco", "01.00.00", {{"__LIVELLO__", 0, 100, 20}}},
    {804, "CFilter_Shadow", "01.00.00", {{"__LIVELLO__", 0, 100, 20}}},
    {805, "CFilter_Light", "01.00.00", {{"__LIVELLO__", 0, 100, 20}}},};

// The block and version text of a filter: through the registry when it made the
// filter, else from its factory with stand-ins for the inner filters it waits for.
class FilterUnderTest {
public:
    // Leaves the filter null when there is neither a registered one nor a factory, so the caller
    // has to check get() first. The registry must outlive this object, since its filter and
    // progress object are used without being owned.
    FilterUnderTest(CFiltri& reg, const Expected& e) {
        if (Made(reg, e.id)) {
            filter_ = reg.FindFilter(e.id);
            return;
        }
        const FilterFactory make = CFiltri::DefaultFactories().Find(e.className);
        if (!make) return;
        CFilterTemplate* const stand[5] = {&standIn_, &standIn_, &standIn_, &standIn_, &standIn_};
        FilterMaking m;
        m.progress = reg.Progress();
        m.inner = std::span<CFilterTemplate* const>(stand, 5);
        own_ = make(m);
        filter_ = own_.get();
    }
    CFilterTemplate* get() const { return filter_; }

private:
    // Declared before own_, so it is destroyed after the filter that was given its address.
    CFilter_Nessuno standIn_{nullptr};
    std::unique_ptr<CFilterTemplate> own_;
    // Not an owner: it points either into the registry or at own_.
    CFilterTemplate* filter_ = nullptr;
};

TEST(ArtFrame, EveryFilterHasTheBlockVersionAndSlidersOfTheIndex) {
    CFiltri reg;
    // Catches a row lost from the table, which the loop alone would not notice: 44 filters from
    // 101 to 144, then 170, then six from 800 to 805.
    ASSERT_EQ(kIndex.size(), 51u);
    for (const Expected& e : kIndex) {
        SCOPED_TRACE(e.className);
        // Made anew for each row, so a filter built from a factory is gone before the next one is
        // made.
        FilterUnderTest f(reg, e);
        ASSERT_NE(f.get(), nullptr) << "no factory";
        const s_FiltriOption& o = f.get()->Option();
        EXPECT_EQ(o.id, e.id);
        EXPECT_STREQ(f.get()->Version(), e.version);
        EXPECT_EQ(o.livePreview, 0);
        EXPECT_EQ(o.channelChoice, 0);
        EXPECT_EQ(o.values.channels, 15);
        // An ASSERT, because the walk below steps through the controls and the table together and
        // relies on equal lengths.
        ASSERT_EQ(o.count, static_cast<int>(e.sliders.size()));
        const cFilterControl* c = o.first;
        for (size_t i = 0; i < e.sliders.size(); ++i, c = c->next) {
            ASSERT_NE(c, nullptr);
            // The kind must be checked before the cast on the next line, which has no check of its
            // own.
            ASSERT_EQ(c->kind, cFilterControl::kSlider);
            const auto* s = static_cast<const s_FiltroSlider*>(c);
            EXPECT_EQ(s->valueIndex, i);
            EXPECT_STREQ(s->key, e.sliders[i].key);
            EXPECT_STREQ(s->label, "");
            EXPECT_EQ(s->minimum, e.sliders[i].minimum);
            EXPECT_EQ(s->maximum, e.sliders[i].maximum);
            EXPECT_EQ(s->defaultValue, e.sliders[i].def);
            // The current value has to start out equal to the slider's default; the two are stored
            // separately.
            EXPECT_EQ(o.values.value[i], e.sliders[i].def);
        }
        // After the last expected slider the chain must end, so an extra control at its tail is
        // found too.
        EXPECT_EQ(c, nullptr);
        // Slots without a slider must be zero, so that a block holds no stray values. For a filter
        // with two sliders the check starts at slot 2.
        for (size_t i = e.sliders.size(); i < s_FiltriParam::kSlots; ++i) EXPECT_EQ(o.values.value[i], 0);
        for (const s_FilterColour& col : o.values.colour) EXPECT_EQ(col, s_FilterColour{});
    }
}

TEST(ArtFrame, GeneratorStartsWithTheRuntimeSequenceAndTheRegistryReseedsItFromTheClock) {
    // Pins the generator itself: filters that draw random numbers give repeatable pixels only if
    // seed 1 keeps yielding this sequence.
    platform::Srand(1);
    EXPECT_EQ(platform::Rand(), 346);
    EXPECT_EQ(platform::Rand(), 130);
    EXPECT_EQ(platform::Rand(), 10982);

    // The watercolour pencil's constructor seeds with the time (twice) while the registry is made.
    platform::fakes::FixedClock clock;
    clock.seconds = 1234567;
    platform::fakes::ScopedClock scoped(&clock);
    // Notes the first two numbers that follow from the fixed clock's seed, for comparison after
    // the registry is made.
    platform::Srand(1234567);
    const int first = platform::Rand(), second = platform::Rand();
    // Moves the generator to another seed, so the match below can come only from a reseeding
    // inside the registry's constructor.
    platform::Srand(99);
    CFiltri reg;
    // Also requires that nothing draws a number between the last seeding and the end of
    // construction, or the sequence would be shifted.
    EXPECT_EQ(platform::Rand(), first);
    EXPECT_EQ(platform::Rand(), second);
}

// Answers Esc on the pump call number `at` (1-based).
class EscAt : public platform::MessagePumpHook {
public:
    explicit EscAt(int at) : at_(at) {}
    // Answers 1 on that single call and 0 again afterwards. A filter that ignores the answer
    // therefore runs on and pushes the counter past `at`, which the tests detect.
    int Pump() override { return ++calls == at_ ? 1 : 0; }
    // Public so that a test can read how far the filter got.
    int calls = 0;

private:
    int at_;
};

TEST(ArtFrame, EscStopsTheFilterWithTheRowsDoneSoFar) {
    platform::fakes::FakeProgressView view;
    platform::fakes::ScopedProgressView scopedView(&view);
    CFiltri reg;  // its progress object binds the view
    auto src = MakePhoto(12, 10);
    for (int id : {101, 103, 104, 105, 106, 107, 108, 113, 114, 117, 118, 119, 120, 122, 126, 127, 128, 129, 130, 137, 138}) {
        // A filter that the registry did not make is passed over without failing the test.
        if (!Made(reg, id)) continue;
        SCOPED_TRACE(id);
        // A new counter for each filter; a shared one would be past its fourth call after the
        // first filter.
        EscAt esc(4);
        platform::fakes::ScopedPump pump(&esc);
        auto dst = Apply(reg, id, src.get());
        // The surface itself carries the mark of a cancelled run, so the caller can tell a partial
        // result from a full one.
        EXPECT_EQ(dst->aborted, 1);
        EXPECT_EQ(esc.calls, 4) << "the filter must stop at the step that saw Esc";
    }
    // The paint, stroke, marker and stamp filters (large enough for stains and drops).
    platform::fakes::FixedClock clock;
    // Filters that seed from the time then draw the same numbers in each run of this test.
    platform::fakes::ScopedClock scopedClock(&clock);
    auto larger = MakePhoto(40, 30);
    for (int id : {102, 109, 110, 111, 112, 115, 116, 121, 123, 124, 125, 131, 132, 133, 134, 135, 136, 139, 140, 141,
                   142, 143}) {
        if (!Made(reg, id)) continue;
        SCOPED_TRACE(id);
        EscAt esc(4);
        platform::fakes::ScopedPump pump(&esc);
        auto dst = Apply(reg, id, larger.get());
        EXPECT_EQ(dst->aborted, 1);
        EXPECT_EQ(esc.calls, 4) << "the filter must stop at the step that saw Esc";
    }
    // A one-pass filter has written the three rows before the fourth step and nothing after.
    EscAt esc(4);
    platform::fakes::ScopedPump pump(&esc);
    // Same size as src, whose width and height serve as the loop limits below.
    auto white = Flat(12, 10, 255, 255, 255);
    auto dst = Apply(reg, 101, white.get());
    for (int y = 0; y < src->height; ++y)
        for (int x = 0; x < src->width; ++x) {
            // Rows 0 to 2 were finished during the first three pump calls. The destination starts
            // at 0, so a value of 0 means the pixel was not written.
            if (y < 3) {
                EXPECT_NE(Px(*dst, x, y), 0u) << x << "," << y;
            } else {
                EXPECT_EQ(Px(*dst, x, y), 0u) << x << "," << y;
            }
        }
}

TEST(ArtFrame, RectanglesTooSmallForANeighbourhoodCopyTheSourceOrStayWhite) {
    CFiltri reg;
    auto src = MakePhoto(40, 30);
    // Rectangles at the surface's edges, 1 or 2 pixels across in one direction.
    const int rects[][4] = {{0, 28, 40, 30}, {38, 0, 40, 30}, {5, 5, 6, 25}, {0, 0, 40, 1}};
    for (const auto& rc : rects) {
        // These filters fall back to copying the source when the rectangle has no room for their
        // neighbourhood.
        for (int id : {103, 104, 107, 108, 113, 114, 117, 118, 119, 120, 122, 138, 102, 109, 110, 111, 115, 116, 123, 124}) {
            if (!Made(reg, id)) continue;
            SCOPED_TRACE(std::to_string(id) + " rect " + std::to_string(rc[0]) + "," + std::to_string(rc[1]));
            auto dst = ApplyInRect(reg, id, src.get(), rc[0], rc[1], rc[2], rc[3]);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    // Right and bottom are exclusive: {0, 28, 40, 30} covers rows 28 and 29 only.
                    const bool inside = x >= rc[0] && x < rc[2] && y >= rc[1] && y < rc[3];
                    // Checks both sides of the edge: a copy inside, and untouched zero outside, so
                    // a fallback that copied the whole surface would fail.
                    ASSERT_EQ(Px(*dst, x, y), inside ? Px(*src, x, y) : 0u) << x << "," << y;
                }
        }
        // The stroke filters paint the whole destination white and draw nothing.
        for (int id : {127, 128, 129, 130, 132, 134, 135, 139, 143}) {
            if (!Made(reg, id)) continue;
            SCOPED_TRACE(id);
            auto dst = ApplyInRect(reg, id, src.get(), rc[0], rc[1], rc[2], rc[3]);
            // There is no inside test here: for these filters the white also covers the pixels
            // outside the rectangle.
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) ASSERT_EQ(Px(*dst, x, y), 0xFFFFFFFFu) << x << "," << y;
        }
    }
}

// Runs each filter with values far outside its sliders and again with the exact limits; equal
// pixels show that the filter holds the values itself and doesn't rely on the caller.
TEST(ArtFrame, ValuesOutsideTheSlidersAreHeldToTheirRanges) {
    platform::fakes::FixedClock clock;  // the time-seeded filters draw the same numbers in every run
    platform::fakes::ScopedClock scopedClock(&clock);
    CFiltri reg;
    auto src = MakePhoto(24, 18);
    for (int id : {101, 103, 104, 105, 106, 107, 108, 113, 114, 117, 118, 119, 120, 122, 126, 127, 128, 129, 130, 138,
                   102, 109, 110, 111, 112, 115, 116, 121, 123, 124, 125, 131, 132, 133, 134, 135, 136, 139, 140, 141,
                   142, 143, 137}) {
        if (!Made(reg, id)) continue;
        SCOPED_TRACE(id);
        const s_FiltriOption& o = *reg.GetFilterDef(id);
        // Four copies of the defaults. Only the slots that belong to sliders are changed, so the
        // rest of the block is the same in every run.
        s_FiltriParam low = o.values, high = o.values, lowest = o.values, highest = o.values;
        const cFilterControl* c = o.first;
        // Counting along the chain gives the right slot because each slider's value index equals
        // its place, as the first test checks.
        for (int i = 0; c; c = c->next, ++i) {
            const auto* slider = static_cast<const s_FiltroSlider*>(c);
            // Below the minimum of every slider in the table. For filter 103 the two values must
            // then act as 1 and 2.
            low.value[i] = -100000;
            lowest.value[i] = slider->minimum;
            // About a thousand million, far above the largest maximum of 128 yet still within an
            // int. For filter 103 it must act as 20 and 75.
            high.value[i] = 1 << 30;
            highest.value[i] = slider->maximum;
        }
        // Takes the block by value, so the filter gets a pointer to a copy and the four blocks
        // stay as they were set.
        auto run = [&](s_FiltriParam p) {
            CSurfaceData* dst = new CSurfaceData(src.get());
            CSurfaceData* s = src.get();
            // Reseeded before each run; otherwise the second run would go on with later random
            // numbers and differ even with equal values.
            platform::Srand(1);
            reg.Apply(id, s, dst, &p, 0);
            return std::unique_ptr<CSurfaceData>(dst);
        };
        if (id == 138) continue;  // seeded from the clock: compared in its own test
        // Compares whole images, so a single value that is not held to its limit shows up as soon
        // as it changes one pixel.
        EXPECT_EQ(Pixels(*run(low)), Pixels(*run(lowest)));
        EXPECT_EQ(Pixels(*run(high)), Pixels(*run(highest)));
    }
}

}  // namespace
