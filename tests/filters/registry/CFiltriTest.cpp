/*
 * Pins down how the filter registry maps ids to filter objects, prepares rectangles and surfaces
 * for a run, and blends masks or a colour into an image. Probe takes the place of real filters:
 * the registry builds it through a factory, and it records the rectangle, parameters and inner
 * filters it was handed, so many checks read the probe after a run instead of judging pixels.
 * BlendMask and AverageColor work on the rectangle left by the last run, which is why a copy with
 * id 0 comes before them. The fixture keeps a fake progress view installed while a registry is in
 * use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "tests/support/FilterSurfaces.h"
#include "filters/framework/Kernel.h"
#include "filters/registry/CFiltri.h"
#include "filters/registry/FilterTable.h"
#include "platform/TestDoubles.h"

using filtertest::Pattern;
using filtertest::SamePixels;
using platform::fakes::FakeProgressView;

namespace {

// A stand-in filter: records its runs, writes 1-byte results, counts its lives.
class Probe : public CFilterTemplate {
public:
    // Shared by all probes of the process, so a test that counts lives sets it to zero first.
    static inline int alive = 0;
    // Borrowed pointers: the destructor deletes none of them, because the registry owns the inner
    // filters as slots of their own.
    std::vector<CFilterTemplate*> inner;
    int operation = 0;
    int runs4 = 0, runs8 = 0;
    int lastRect[6] = {};
    // Kept as an address, not a copy, so that a check can tell the caller's block from the
    // filter's own.
    const s_FiltriParam* lastParams = nullptr;
    int cancelAtRow = -1;  // Esc at this row: step each row

    explicit Probe(const FilterMaking& m) : CFilterTemplate(m.progress), inner(m.inner.begin(), m.inner.end()) {
        operation = m.operation;
        ++alive;
        // The last argument is the starting value. It turns up as values.value[0], and 42 tells a
        // probe's option block from the empty one of the copy filter.
        AddSlider("__LIVELLO__", 0, 1, 100, 42);
    }
    ~Probe() override { --alive; }

    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* p, int* rect) override {
        ++runs4;
        lastParams = p;
        std::memcpy(lastRect, rect, sizeof lastRect);
        for (int y = rect[1]; y < rect[3]; ++y) {
            // Asked before the row is written, with the row counted from the top of the rectangle,
            // so a cancelled row stays untouched.
            if (Cancelled(dst, y - rect[1], rect[5])) return;
            for (int x = rect[0]; x < rect[2]; ++x) dst->PixelPtr(x, y)[0] = static_cast<uint8_t>(255 - src->PixelPtr(x, y)[0]);
        }
    }
    // Adding one makes a run visible even on a zeroed source, where 0 becomes 1.
    void Apply8(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam*, int* rect) override {
        ++runs8;
        for (int y = rect[1]; y < rect[3]; ++y)
            for (int x = rect[0]; x < rect[2]; ++x) *dst->PixelPtr8(x, y) = static_cast<uint8_t>(*src->PixelPtr8(x, y) + 1);
    }
};

std::unique_ptr<CFilterTemplate> MakeProbe(const FilterMaking& m) { return std::make_unique<Probe>(m); }

// The framework's own filters plus probes under the given class names.
FilterFactories WithProbes(std::initializer_list<const char*> classes) {
    FilterFactories f;
    // The copy and the kernel filter come from here. A class that is neither registered here nor
    // listed has no factory, so its table row stays an empty slot.
    RegisterFrameworkFilters(f);
    for (const char* c : classes) f.Add(c, &MakeProbe);
    return f;
}

// Row n of the table and slot n of the registry belong together, so this reaches a filter without
// the id lookup and its fallback to the copy. Null means that no row of the class was built; if
// several were, the first one is returned.
CFilterTemplate* ByClass(const CFiltri& reg, std::string_view cls) {
    for (int row = 0; row < kFilterSlotCount; ++row)
        if (kFilterTable[static_cast<size_t>(row)].className == cls && reg.Slot(row)) return reg.Slot(row);
    return nullptr;
}

class CFiltriTest : public ::testing::Test {
protected:
    FakeProgressView view;
    // Declared after view, so it is destroyed first, while the fake is still alive.
    platform::fakes::ScopedProgressView viewGuard{&view};
};

}  // namespace

TEST(FilterTable, EveryIdHasOneRowAndInnerFiltersComeEarlier) {
    std::set<int> ids;
    std::set<std::string> made;
    for (const FilterSlot& s : kFilterTable) {
        // Both ends of the range belong to the row. The second member is false when the id was
        // already claimed.
        for (int id = s.firstId; id <= s.lastId; ++id) EXPECT_TRUE(ids.insert(id).second) << id;
        for (const char* in : s.inner) {
            if (in) {
                // The row's own class is added only after this check, so a row can name neither
                // itself nor a later row as an inner filter.
                EXPECT_TRUE(made.count(in)) << s.className << " needs " << in;
            }
        }
        made.insert(s.className);
    }
    EXPECT_EQ(kFilterTable[0].className, std::string("CFilter_Nessuno"));
    EXPECT_EQ(kFilterTable[1].firstId, 1);
    EXPECT_EQ(kFilterTable[1].lastId, 9);
}

TEST_F(CFiltriTest, ConstructionSetsTheRectanglesAndThePalette) {
    CFiltri reg;
    const int zero[6] = {0, 0, 0, 0, 0, 0};
    // Left, top, right, bottom, then width and height: 210 - 50 = 160 and 170 - 50 = 120.
    const int stored[6] = {50, 50, 210, 170, 160, 120};
    EXPECT_TRUE(std::equal(zero, zero + 6, reg.WorkingRect()));
    EXPECT_TRUE(std::equal(stored, stored + 6, reg.StoredRect()));
    ASSERT_NE(reg.Pantone(), nullptr);
    EXPECT_EQ(reg.Pantone()->Palette().Count(), 126);
    EXPECT_EQ(reg.Progress()->GetBar(), &view);

    // The trailing zeros are not kept as the size; it is worked out from the corners, 110 - 10 =
    // 100 and 70 - 20 = 50.
    reg.SetRect(10, 20, 110, 70, 0, 0);
    const int set[6] = {10, 20, 110, 70, 100, 50};
    EXPECT_TRUE(std::equal(set, set + 6, reg.StoredRect()));
}

TEST_F(CFiltriTest, IdsWithoutAFilterCopyTheSource) {
    CFiltri reg;
    // Besides the copy's own id 0, the list holds negative ids and ids too wide for 16 bits: 70000
    // cut to 16 bits would be 4464.
    for (int id : {0, 42, 1004, 1006, 1007, 1010, 9999, 65535, -1, -32768, -70000, 70000}) {
        auto src = Pattern(6, 4);
        src->SetDpi(200, 100);
        auto dst = std::make_unique<CSurfaceData>(6, 4, 4);
        CSurfaceData* s = src.get();
        CSurfaceData* d = dst.get();
        reg.Apply(id, s, d, nullptr, 0);
        EXPECT_TRUE(SamePixels(*src, *dst)) << id;
        EXPECT_EQ(dst->GetDpi(), std::make_pair(200.0f, 100.0f)) << id;
        EXPECT_EQ(reg.CurrentFilter(), reg.FindFilter(0)) << id;
    }
}

// Ids 1 to 9 are one table row and so one object. A kernel set through one of them serves the
// others, which is why the run with id 7 uses the kernel set on the object found by id 1.
TEST_F(CFiltriTest, KernelIdsShareOneObjectThatStartsWithoutKernel) {
    CFiltri reg;
    CFilterTemplate* kernel = reg.FindFilter(1);
    ASSERT_NE(dynamic_cast<CFilter_Kernel*>(kernel), nullptr);
    for (int id = 2; id <= 9; ++id) EXPECT_EQ(reg.FindFilter(id), kernel) << id;
    EXPECT_NE(reg.FindFilter(10), kernel);
    EXPECT_EQ(reg.GetFilterDef(5)->id, 1);

    auto src = Pattern(5, 5);
    CSurfaceData dst(5, 5, 4);
    dst.Fill(3, 3, 3, 3);
    CSurfaceData* s = src.get();
    CSurfaceData* d = &dst;
    reg.Apply(4, s, d, nullptr, 0);
    EXPECT_EQ(dst.PixelPtr(2, 2)[0], 3);  // no kernel yet: untouched

    const std::vector<int> ones(9, 1);
    // Nine ones with side 3 and divisor 9 give the mean of the 3 x 3 neighbourhood, summed by hand
    // around (2, 2) below.
    static_cast<CFilter_Kernel*>(kernel)->SetKernel(ones.data(), 3, 9, 0);
    reg.Apply(7, s, d, nullptr, 0);
    int sum = 0;
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) sum += src->PixelPtr(x, y)[0];
    EXPECT_EQ(dst.PixelPtr(2, 2)[0], sum / 9);
}

TEST_F(CFiltriTest, GetFilterDefFallsBackToTheCopyBlock) {
    CFiltri reg;
    s_FiltriOption* def = reg.GetFilterDef(12345);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->id, 0);
    EXPECT_EQ(def->count, 0);
    // The caller gets the address of the filter's own block, not a copy, so a change made through
    // it changes the filter's values.
    EXPECT_EQ(def, &reg.FindFilter(0)->Option());
    EXPECT_EQ(reg.CurrentFilter(), reg.FindFilter(0));
}

TEST_F(CFiltriTest, RunsOverTheWholeSourceOrTheStoredRectangleCutToIt) {
    CFiltri reg(WithProbes({"CFilter_Negative"}));
    auto* probe = static_cast<Probe*>(reg.FindFilter(19));
    ASSERT_NE(probe, nullptr);
    ASSERT_EQ(reg.GetFilterDef(19)->values.value[0], 42);

    auto src = Pattern(300, 200);
    CSurfaceData dst(300, 200, 4);
    CSurfaceData* s = src.get();
    CSurfaceData* d = &dst;
    s_FiltriParam params;
    reg.Apply(19, s, d, &params, 0);
    const int whole[6] = {0, 0, 300, 200, 300, 200};
    EXPECT_TRUE(std::equal(whole, whole + 6, probe->lastRect));
    EXPECT_EQ(probe->lastParams, &params);

    reg.ApplyInRect(19, s, d, nullptr, 0);
    const int stored[6] = {50, 50, 210, 170, 160, 120};
    EXPECT_TRUE(std::equal(stored, stored + 6, probe->lastRect));
    // Without values the filter's own block is used.
    EXPECT_EQ(probe->lastParams, &probe->Option().values);

    // A preview rectangle larger than a small layer never reaches outside it.
    auto small = Pattern(100, 60);
    CSurfaceData smallDst(100, 60, 4);
    s = small.get();
    d = &smallDst;
    reg.ApplyInRect(19, s, d, nullptr, 0);
    // Right is min(210, 100) and bottom min(170, 60). The size is worked out again after the cut:
    // 50 and 10.
    const int cut[6] = {50, 50, 100, 60, 50, 10};
    EXPECT_TRUE(std::equal(cut, cut + 6, probe->lastRect));
    // This rectangle starts outside the layer and has its corners reversed. The probe is still
    // called, since the previous run left 50 and 10 in its record, and the size it gets is 0, not
    // negative.
    reg.SetRect(500, 500, 400, 400, 0, 0);
    reg.ApplyInRect(19, s, d, nullptr, 0);
    EXPECT_EQ(probe->lastRect[4], 0);
    EXPECT_EQ(probe->lastRect[5], 0);
}

TEST_F(CFiltriTest, MismatchedOrMissingSurfacesAreNotRun) {
    CFiltri reg(WithProbes({"CFilter_Negative"}));
    auto* probe = static_cast<Probe*>(reg.FindFilter(19));
    auto src = Pattern(8, 8);
    CSurfaceData smaller(4, 8, 4), oneByte(8, 8, 1);
    CSurfaceData* s = src.get();
    CSurfaceData* d = &smaller;
    CSurfaceData* none = nullptr;
    reg.Apply(19, s, d, nullptr, 1);
    // The copy is tried as well, because copying full rows into a narrower surface would write
    // past their ends.
    reg.Apply(0, s, d, nullptr, 1);
    d = &oneByte;
    reg.Apply(19, s, d, nullptr, 1);
    reg.Apply(19, s, none, nullptr, 1);
    reg.Apply(19, none, d, nullptr, 1);
    EXPECT_EQ(probe->runs4, 0);
    EXPECT_FALSE(view.visible);  // ended every time
}

TEST_F(CFiltriTest, InPlaceRunsOnOneSurface) {
    CFiltri reg(WithProbes({"CFilter_GrayScale"}));
    auto img = Pattern(4, 4);
    const uint8_t before = img->PixelPtr(3, 2)[0];
    CSurfaceData* s = img.get();
    reg.Apply(18, s, s, nullptr, 0);
    EXPECT_EQ(img->PixelPtr(3, 2)[0], 255 - before);
    reg.Apply(0, s, s, nullptr, 0);  // the copy onto itself changes nothing
    EXPECT_EQ(img->PixelPtr(3, 2)[0], 255 - before);
}

// Surfaces of one byte a pixel go through FindFilterOther, where an id can fall back to the copy
// although the normal lookup finds a filter, as with 40. Id 601 leads to the same object both
// ways; only the method called on it differs.
TEST_F(CFiltriTest, OneByteSurfacesUseTheOtherLookupAndApply8) {
    CFiltri reg(WithProbes({"CFilter_PopArt2", "CFilter_Gaussian", "CFilter_Toon"}));
    auto* popArt2 = static_cast<Probe*>(ByClass(reg, "CFilter_PopArt2"));
    auto* gaussian = static_cast<Probe*>(reg.FindFilter(601));
    ASSERT_NE(popArt2, nullptr);
    ASSERT_NE(gaussian, nullptr);
    EXPECT_EQ(reg.FindFilter(40), popArt2);
    for (int id : {40, 41, 43, 144, 609, 710, 720, 754}) EXPECT_EQ(reg.FindFilterOther(id), reg.FindFilter(0)) << id;
    EXPECT_EQ(reg.FindFilterOther(601), gaussian);

    CSurfaceData src(4, 3, 1), dst(4, 3, 1);
    // Only row 1 is filled, so row 0 shows what a run makes of zero bytes: 1 there against 21
    // here.
    std::memset(src.RowPtr(1), 20, 4);
    CSurfaceData* s = &src;
    CSurfaceData* d = &dst;
    reg.Apply(40, s, d, nullptr, 0);  // the copy has no 1-byte apply
    EXPECT_EQ(*dst.PixelPtr8(0, 1), 0);
    EXPECT_EQ(popArt2->runs8, 0);
    reg.Apply(601, s, d, nullptr, 0);
    EXPECT_EQ(gaussian->runs8, 1);
    EXPECT_EQ(gaussian->runs4, 0);
    EXPECT_EQ(*dst.PixelPtr8(3, 1), 21);
    EXPECT_EQ(*dst.PixelPtr8(3, 0), 1);
}

TEST_F(CFiltriTest, EscapeMarksTheResultAndTheBarAlwaysEnds) {
    struct EscAt : platform::MessagePumpHook {
        int at, calls = 0;
        explicit EscAt(int k) : at(k) {}
        // Answers 1, taken as Esc, on the chosen call alone. The probe asks once a row, so call 3
        // falls on row 2: rows 0 and 1 are already written.
        int Pump() override { return ++calls == at ? 1 : 0; }
    } esc(3);
    platform::fakes::ScopedPump pumpGuard(&esc);
    struct Shown : platform::fakes::FakeProgressView {
        int shows = 0, hides = 0;
        void SetVisible(bool v) override {
            (v ? shows : hides)++;
            FakeProgressView::SetVisible(v);
        }
    } bar;
    // Takes over from the fixture's view. It stands before the registry, so the registry is
    // destroyed while the bar still exists.
    platform::fakes::ScopedProgressView barGuard(&bar);

    CFiltri reg(WithProbes({"CFilter_Negative"}));
    auto src = Pattern(5, 6);
    CSurfaceData dst(5, 6, 4);
    CSurfaceData* s = src.get();
    CSurfaceData* d = &dst;
    reg.Apply(19, s, d, nullptr, 1);
    EXPECT_EQ(dst.aborted, 1);
    EXPECT_EQ(esc.calls, 3);
    EXPECT_EQ(dst.PixelPtr(0, 1)[0], 255 - src->PixelPtr(0, 1)[0]);
    EXPECT_EQ(dst.PixelPtr(0, 2)[0], 0);  // rows from the cancel on are not written
    EXPECT_EQ(bar.shows, 1);
    EXPECT_EQ(bar.hides, 1);

    reg.Apply(19, s, d, nullptr, 0);  // no Begin, still End
    EXPECT_EQ(bar.shows, 1);
    EXPECT_EQ(bar.hides, 2);
}

TEST_F(CFiltriTest, InnerFiltersAreTheRegistrysOwnObjectsInTableOrder) {
    CFiltri reg(WithProbes({"CFilter_Gaussian", "CFilter_SelectiveBlur", "CFilter_FotografiaMigliora",
                            "CFilter_GaussianBlur", "CFilter_Combinati2Op", "CFilter_DisegnoMatita"}));
    auto* selective = static_cast<Probe*>(reg.FindFilter(606));
    ASSERT_NE(selective, nullptr);
    ASSERT_EQ(selective->inner.size(), 2u);
    EXPECT_EQ(selective->inner[0], reg.FindFilter(1));
    EXPECT_EQ(selective->inner[1], reg.FindFilter(601));

    // Its inner filters not built yet: the slot stays empty and its id copies.
    EXPECT_EQ(reg.FindFilter(703), reg.FindFilter(0));
    // A registered factory is not enough: the class is in the list above, yet its slot is empty.
    EXPECT_EQ(ByClass(reg, "CFilter_FotografiaMigliora"), nullptr);

    auto* op3 = static_cast<Probe*>(reg.FindFilter(10103));
    ASSERT_NE(op3, nullptr);
    // The number comes from the table row, so ids that differ in operation need objects of their
    // own, unlike the kernel ids.
    EXPECT_EQ(op3->operation, 3);
    ASSERT_EQ(op3->inner.size(), 2u);
    EXPECT_EQ(op3->inner[0], reg.FindFilter(0));
    EXPECT_EQ(op3->inner[1], reg.FindFilter(119));
    EXPECT_NE(reg.FindFilter(10101), reg.FindFilter(10102));  // one object per row
}

TEST_F(CFiltriTest, DestroyingFreesEveryFilterOnce) {
    Probe::alive = 0;
    {
        FilterFactories f;
        RegisterFrameworkFilters(f);
        // Has keeps the framework's own factories from being replaced. With every class covered,
        // no slot may stay empty.
        for (const FilterSlot& s : kFilterTable)
            if (!f.Has(s.className)) f.Add(s.className, &MakeProbe);
        CFiltri reg(f);
        for (int row = 0; row < kFilterSlotCount; ++row) EXPECT_NE(reg.Slot(row), nullptr) << row;
        // The two slots not counted hold the framework's own filters, which are not probes.
        EXPECT_EQ(Probe::alive, kFilterSlotCount - 2);
        EXPECT_EQ(static_cast<Probe*>(reg.FindFilter(35))->inner[0], reg.FindFilter(902));
    }
    // The registry ended with the block above. Filters point at one another, but only the registry
    // may delete them; one left behind would keep the count above zero.
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(CFiltriTest, MaskBlendTilesTheRedBytes) {
    CFiltri reg;
    auto img = Pattern(4, 4);
    auto original = Pattern(4, 4);
    // The 2 x 2 mask repeats like a chessboard: pixel (3, 2) reads mask pixel (1, 0), whose red is
    // 255, and keeps its colour, while pixels with an even x + y turn black.
    CSurfaceData mask(2, 2, 4);
    mask.PixelPtr(1, 0)[2] = 255;
    mask.PixelPtr(0, 1)[2] = 255;
    mask.PixelPtr(0, 0)[1] = 255;  // only red counts
    CSurfaceData* s = img.get();
    CSurfaceData* m = &mask;
    CSurfaceData dst(4, 4, 4);
    CSurfaceData* d = &dst;
    // A new registry's working rectangle is all zeros, so the blend needs this run first. The copy
    // goes to a separate surface and leaves img as it was.
    reg.Apply(0, s, d, nullptr, 0);  // working rectangle: the whole image
    reg.BlendMask(0, s, m, s, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = img->PixelPtr(x, y);
            const uint8_t* o = original->PixelPtr(x, y);
            const bool keep = (x + y) % 2 == 1;
            for (int c = 0; c < 3; ++c) EXPECT_EQ(p[c], keep ? o[c] : 0) << x << "," << y;
            EXPECT_EQ(p[3], o[3]);
        }
}

TEST_F(CFiltriTest, MaskBlendWithColourSwitchesAtSinglePrecisionEight) {
    CFiltri reg;
    struct Case {
        uint8_t maskRed;
        uint8_t expected;  // source 100, colour 50
    };
    // Red 204 is 204 / 255 = 0.8, right at the switch, and still mixes: (50 x 0.2 + 100) x 0.5,
    // about 55. Red 205 multiplies, 100 x 0.804 cut to 80, so the result jumps there. Red 0 gives
    // (50 + 100) x 0.5 = 75. The first two are written as formulas so that their rounding follows
    // double arithmetic.
    const Case cases[] = {
        {204, static_cast<uint8_t>(static_cast<int>((50 * (1 - 204 * (1.0 / 255.0)) + 100) * 0.5))},  // mixing
        {205, static_cast<uint8_t>(static_cast<int>(100 * (205 * (1.0 / 255.0))))},                 // multiplying
        {255, 100},
        {0, 75},
    };
    const uint8_t colour[4] = {50, 50, 50, 0};
    for (const Case& c : cases) {
        CSurfaceData img(3, 3, 4), mask(1, 1, 4);
        img.Fill(100, 100, 100, 9);
        mask.PixelPtr(0, 0)[2] = c.maskRed;
        CSurfaceData* s = &img;
        CSurfaceData* m = &mask;
        reg.Apply(0, s, s, nullptr, 0);
        reg.BlendMask(0, s, m, s, colour);
        EXPECT_EQ(img.PixelPtr(2, 1)[1], c.expected) << int(c.maskRed);
        EXPECT_EQ(img.PixelPtr(2, 1)[3], 9);
    }
}

TEST_F(CFiltriTest, MaskBlendAndAverageStayInsideTheirSurfaces) {
    CFiltri reg;
    auto img = Pattern(30, 20);
    CSurfaceData oneByteMask(3, 3, 1);
    std::memset(oneByteMask.RowPtr(0), 255, 3);
    CSurfaceData* s = img.get();
    CSurfaceData* m = nullptr;
    CSurfaceData* none = nullptr;
    std::unique_ptr<CSurfaceData> empty;
    // If the constructor refuses a 0 x 0 surface by throwing an int, empty stays null and the call
    // below gets a null mask instead.
    try {
        empty = std::make_unique<CSurfaceData>(0, 0, 4);
    } catch (int) {
    }
    m = empty.get();
    reg.BlendMaskInRect(0, s, m, s, nullptr);  // empty mask: nothing
    EXPECT_TRUE(SamePixels(*img, *Pattern(30, 20)));
    reg.BlendMaskInRect(0, s, none, s, nullptr);
    m = &oneByteMask;
    // The stored rectangle of a new registry starts at (50, 50), outside this 30 x 20 image, so it
    // is moved here to let the blend reach pixels.
    reg.SetRect(0, 0, 30, 20, 0, 0);
    reg.BlendMaskInRect(0, s, m, s, nullptr);  // a grey mask's bytes count as red
    EXPECT_EQ(img->PixelPtr(4, 0)[2], Pattern(30, 20)->PixelPtr(4, 0)[2]);
    EXPECT_EQ(img->PixelPtr(4, 1)[2], 0);
    reg.SetRect(10, 10, 900, 900, 0, 0);
    const uint8_t black[4] = {0, 0, 0, 0};
    reg.AverageColorInRect(black, s, s);  // stored rectangle past the image: cut to it
    EXPECT_EQ(reg.WorkingRect()[2], 30);
    reg.AverageColorInRect(nullptr, s, s);
}

TEST_F(CFiltriTest, AverageColorHalvesTowardTheColour) {
    CFiltri reg;
    CSurfaceData img(5, 5, 4);
    // Each colour byte becomes its mean with the given colour, cut down: (101 + 0) / 2 = 50. Alpha
    // takes no part.
    img.Fill(255, 101, 0, 77);
    CSurfaceData* s = &img;
    reg.Apply(0, s, s, nullptr, 0);
    const uint8_t black[4] = {0, 0, 0, 0};
    reg.AverageColor(black, s, s);
    const uint8_t* p = img.PixelPtr(4, 4);
    EXPECT_EQ(p[2], 127);
    EXPECT_EQ(p[1], 50);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[3], 77);

    // Right and bottom are exclusive, so this is the single pixel (1, 1): (127 + 255) / 2 = 191,
    // while its neighbour (2, 1) keeps 127.
    reg.SetRect(1, 1, 2, 2, 0, 0);
    const uint8_t white[4] = {255, 255, 255, 255};
    reg.AverageColorInRect(white, s, s);
    EXPECT_EQ(img.PixelPtr(1, 1)[2], 191);
    EXPECT_EQ(img.PixelPtr(2, 1)[2], 127);
}
