// The alpha mask commands and the release of the undo memory.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "filters/image/BlurFilters.h"
#include "platform/TestDoubles.h"
#include "tests/engine/LayerCommandsFixture.h"

namespace {

constexpr int kW = 40, kH = 30, kX = 100, kY = 50;

class AlphaMaskTest : public LayerCommandsFixture {
protected:
    // A 40 x 30 layer at (100, 50): red on the left half, blue on the right,
    // with a green dot at (30, 5) inside the blue and a red dot at (35, 25)
    // cut off from the red half; the alpha rises along each row.
    s_MireloLayer* Patterned(bool transparent = false, bool opaque = false) {
        s_MireloLayer* l = Solid(kW, kH, kX, kY);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint8_t* p = At(l, x, y);
                const bool red = x < kW / 2 || (x == 35 && y == 25);
                p[0] = red ? 0 : 220;
                p[1] = (x == 30 && y == 5) ? 200 : 0;
                p[2] = red ? 220 : 0;
                p[3] = transparent ? 0 : opaque ? 255 : static_cast<uint8_t>(x * 6);
            }
        return l;
    }

public:
    void Alpha(int code, const char* name, int a = 0, int b = 0, int c = 0, int d = 0) {
        engine.Command(code, name, &a, &b, &c, &d);
    }
    void Invert() { Alpha(0x5003, "commandAlphaInvert"); }
    void Magic(int x, int y, int tolerance, int mode) { Alpha(0x5005, "commandAlphaMagic", x, y, tolerance, mode); }
    void Colour(int x, int y, int tolerance, int mode) { Alpha(0x5006, "commandAlphaColor", x, y, tolerance, mode); }

protected:

    static std::vector<uint8_t> Alphas(s_MireloLayer* l) {
        std::vector<uint8_t> v;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) v.push_back(At(l, x, y)[3]);
        return v;
    }
    // Every byte but the alpha.
    static std::vector<uint8_t> Colours(s_MireloLayer* l) {
        std::vector<uint8_t> v = Pixels(l);
        for (size_t i = 3; i < v.size(); i += 4) v[i] = 0;
        return v;
    }
};

TEST_F(AlphaMaskTest, InvertTwiceIsTheIdentityAndColoursStay) {
    s_MireloLayer* l = Patterned();
    const std::vector<uint8_t> before = Pixels(l), colours = Colours(l);
    Alpha(0x5000, "commandAlphaBegin");
    Invert();
    EXPECT_EQ(At(l, 10, 3)[3], 255 - 60);
    EXPECT_EQ(Colours(l), colours);
    Invert();
    Alpha(0x5007, "commandAlphaEnd");
    EXPECT_EQ(Pixels(l), before);
}

TEST_F(AlphaMaskTest, ClearShowsNothingOfTheLayerAndCreateMakesItOpaque) {
    const std::vector<uint8_t> without = Bytes(Render(1).get());
    s_MireloLayer* l = Patterned();
    EXPECT_NE(Bytes(Render(1).get()), without);
    Alpha(0x5001, "commandAlphaClear");
    EXPECT_EQ(Alphas(l), std::vector<uint8_t>(kW * kH, 0));
    EXPECT_EQ(Bytes(Render(1).get()), without);
    const std::vector<uint8_t> colours = Colours(l);
    Alpha(0x5002, "commandAlphaCreate");
    EXPECT_EQ(Alphas(l), std::vector<uint8_t>(kW * kH, 255));
    EXPECT_EQ(Colours(l), colours);
}

TEST_F(AlphaMaskTest, MagicWandAddsOrCutsTheConnectedRegion) {
    // Mode 1 on a transparent layer: the red half (not the cut-off red dot) becomes opaque.
    s_MireloLayer* clear = Patterned(true);
    Magic(kX + 2, kY + 2, 10, 1);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) ASSERT_EQ(At(clear, x, y)[3], x < kW / 2 ? 255 : 0) << x << "," << y;

    // Mode 0 on an opaque layer cuts the same region out.
    s_MireloLayer* solid = Patterned(false, true);
    const std::vector<uint8_t> colours = Colours(solid);
    Magic(kX + 2, kY + 2, 10, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) ASSERT_EQ(At(solid, x, y)[3], x < kW / 2 ? 0 : 255) << x << "," << y;
    EXPECT_EQ(Colours(solid), colours);  // no pixel painted
}

TEST_F(AlphaMaskTest, ColourRangeWithToleranceZeroSelectsExactlyTheSeedColour) {
    s_MireloLayer* l = Patterned(true);
    // Seeded on the green dot: only that pixel, not the blue around it.
    Colour(kX + 30, kY + 5, 0, 1);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) ASSERT_EQ(At(l, x, y)[3], (x == 30 && y == 5) ? 255 : 0) << x << "," << y;
    // Seeded on red: the half and the cut-off dot alike.
    Colour(kX, kY, 0, 1);
    EXPECT_EQ(At(l, 35, 25)[3], 255);
    EXPECT_EQ(At(l, 0, 29)[3], 255);
    EXPECT_EQ(At(l, 21, 0)[3], 0);
}

TEST_F(AlphaMaskTest, AddAndRemoveClampTheAlpha) {
    s_MireloLayer* l = Patterned();
    Colour(kX, kY, 0, 0);  // red loses all its alpha
    EXPECT_EQ(At(l, 19, 0)[3], 0);
    EXPECT_EQ(At(l, 30, 0)[3], 180);
    Colour(kX + 30, kY, 0, 1);  // blue gains up to 255
    EXPECT_EQ(At(l, 30, 0)[3], 255);
    EXPECT_EQ(At(l, 30, 5)[3], 180);  // the green dot is not blue
}

TEST_F(AlphaMaskTest, SeedOutsideTheLayerChangesNothing) {
    s_MireloLayer* l = Patterned();
    const std::vector<uint8_t> before = Pixels(l);
    const uint64_t opened = l->surface->GetHistory()->EntriesOpened();
    const int entries = engine.GetUndoRedo()->EntryCount();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {kX - 1, kY}, {kX, kY - 1}, {kX + kW, kY}, {kX, kY + kH}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}}) {
        Magic(x, y, 255, 1);
        Colour(x, y, 255, 0);
    }
    EXPECT_EQ(Pixels(l), before);
    EXPECT_EQ(l->surface->GetHistory()->EntriesOpened(), opened);
    EXPECT_EQ(engine.GetUndoRedo()->EntryCount(), entries);
}

TEST_F(AlphaMaskTest, BlurIsTheGaussianOnTheAlphaBytes) {
    for (const int amount : {30, 0, -40, 75, INT_MAX}) {
        SCOPED_TRACE(amount);
        s_MireloLayer* l = Patterned();
        // What the 8-bit Gaussian makes of the alpha bytes on their own.
        CSurfaceData map(kW, kH, 1);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) *map.PixelPtr8(x, y) = At(l, x, y)[3];
        s_FiltriParam params{};
        params.value[0] = amount;
        int rect[6] = {0, 0, kW, kH, kW, kH};
        CFilter_Gaussian gaussian(nullptr);
        CSurfaceData* slot = &map;
        gaussian.Apply8(slot, slot, &params, rect);
        std::vector<uint8_t> expected;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) expected.push_back(*map.PixelPtr8(x, y));

        const std::vector<uint8_t> colours = Colours(l);
        Alpha(0x5004, "commandAlphaBlur", amount);
        EXPECT_EQ(Alphas(l), expected);
        EXPECT_EQ(Colours(l), colours);
    }
}

TEST_F(AlphaMaskTest, BlurStepsTheFilterBarAndEscLeavesTheLayerAsItWas) {
    platform::fakes::FakeProgressView view;
    platform::fakes::ScriptedPump pump;
    platform::fakes::ScopedProgressView viewGuard(&view);
    platform::fakes::ScopedPump pumpGuard(&pump);
    s_MireloLayer* l = Patterned();
    const std::vector<uint8_t> before = Pixels(l);
    Alpha(0x5004, "commandAlphaBlur", 30);
    EXPECT_GT(view.positionWrites, 1);
    EXPECT_FALSE(view.visible);  // hidden again at the end
    const std::vector<uint8_t> blurred = Pixels(l);
    ASSERT_NE(blurred, before);

    // Stopped half way: no half-blurred alpha and no history step.
    const uint64_t opened = l->surface->GetHistory()->EntriesOpened();
    pump.Post(platform::fakes::ScriptedPump::Kind::KeyDown, platform::fakes::ScriptedPump::kEscape);
    Alpha(0x5004, "commandAlphaBlur", 30);
    EXPECT_EQ(Pixels(l), blurred);
    EXPECT_EQ(l->surface->GetHistory()->EntriesOpened(), opened);
    EXPECT_FALSE(view.visible);
}

// Each mask command is one step of the history: undo gives the pixels before
// it, redo those after it, and the draw tool works on the new pixels.
TEST_F(AlphaMaskTest, EachCommandUndoesAndRedoesExactly) {
    struct Case {
        const char* name;
        std::function<void(AlphaMaskTest&)> run;
    };
    const std::vector<Case> cases = {
        {"clear", [](AlphaMaskTest& t) { t.Alpha(0x5001, "commandAlphaClear"); }},
        {"create", [](AlphaMaskTest& t) { t.Alpha(0x5002, "commandAlphaCreate"); }},
        {"invert", [](AlphaMaskTest& t) { t.Invert(); }},
        {"blur", [](AlphaMaskTest& t) { t.Alpha(0x5004, "commandAlphaBlur", 40); }},
        {"magic add", [](AlphaMaskTest& t) { t.Magic(kX + 1, kY + 1, 20, 1); }},
        {"magic cut", [](AlphaMaskTest& t) { t.Magic(kX + 25, kY + 1, 20, 0); }},
        {"colour add", [](AlphaMaskTest& t) { t.Colour(kX + 25, kY + 1, 0, 1); }},
        {"colour cut", [](AlphaMaskTest& t) { t.Colour(kX + 1, kY + 1, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_MireloLayer* l = Patterned();
        Alpha(0x5000, "commandAlphaBegin");
        Invert();  // an earlier mask step that must survive the undo
        const std::vector<uint8_t> before = Pixels(l);
        c.run(*this);
        const std::vector<uint8_t> after = Pixels(l);
        ASSERT_NE(after, before);
        EXPECT_EQ(l->surface->GetDraw()->GetWork(), l->surface->GetData());
        Undo();
        EXPECT_EQ(Pixels(l), before);
        Redo();
        EXPECT_EQ(Pixels(l), after);
        Undo();
        Alpha(0x5007, "commandAlphaEnd");
        EXPECT_EQ(Pixels(l), before);
    }
}

TEST_F(AlphaMaskTest, ALongRunKeepsTheLastTenStates) {
    s_MireloLayer* l = Patterned();
    std::vector<std::vector<uint8_t>> states{Pixels(l)};
    for (int i = 1; i <= 14; ++i) {
        Alpha(0x5004, "commandAlphaBlur", 10 * i);
        states.push_back(Pixels(l));
    }
    const size_t kept = static_cast<size_t>(l->surface->GetHistory()->Count());
    EXPECT_LE(kept, CSurface::kHistoryLimit + 1);
    for (int i = 0; i < 14; ++i) Undo();
    // The oldest steps are gone: undo stops at the oldest kept state.
    EXPECT_EQ(Pixels(l), states[states.size() - kept]);
}

TEST_F(AlphaMaskTest, LayersWithoutPixelsArePassedOver) {
    s_MireloLayer* l = Insert();
    l->surface->ResetHistory();  // an empty state
    ASSERT_EQ(l->surface->GetData(), nullptr);
    for (int code = 0x5000; code <= 0x5007; ++code) Alpha(code, "commandAlpha", 5, 5, 10, 1);
    EXPECT_EQ(l->surface->GetData(), nullptr);
    Send(0x40002, "commandFreeMemoryDraw");
    EXPECT_EQ(l->surface->GetData(), nullptr);
}

// ---- releasing the undo memory -----------------------------------------------------------

TEST_F(AlphaMaskTest, FreeMemoryKeepsOnlyTheCurrentPixelsOfEveryLayer) {
    s_MireloLayer* a = Patterned();
    Invert();
    Invert();
    Undo();  // a redo tail on a
    s_MireloLayer* b = Patterned();
    Alpha(0x5004, "commandAlphaBlur", 20);
    b->kind = kLayerRetino;
    b->halftone = std::make_unique<s_MireloRetino>();
    b->halftone->alphaMask = std::make_unique<CSurface>(1);
    CSurfaceUndoRedo* mask = b->halftone->alphaMask->GetHistory();
    for (int i = 0; i < 3; ++i) mask->Push(new CSurfaceData(kW, kH, 1));
    ASSERT_GT(mask->Count(), 1);
    s_MireloLayer* noMask = Insert();
    noMask->halftone = std::make_unique<s_MireloRetino>();

    const std::vector<uint8_t> pa = Pixels(a), pb = Pixels(b);
    Send(0x40002, "commandFreeMemoryDraw");
    for (s_MireloLayer* l : Layers()) EXPECT_EQ(l->surface->GetHistory()->Count(), 1);
    EXPECT_EQ(mask->Count(), 1);
    EXPECT_EQ(Pixels(a), pa);
    EXPECT_EQ(Pixels(b), pb);
    EXPECT_EQ(engine.GetUndoRedo()->EntryCount(), 0);
    Undo();
    Redo();
    EXPECT_EQ(Pixels(a), pa);
    EXPECT_EQ(Pixels(b), pb);
}

TEST_F(AlphaMaskTest, FreeMemoryDestroysDeletedLayersAndUndoChangesNothing) {
    s_MireloLayer* keep = Patterned();
    Invert();
    s_MireloLayer* gone = Patterned();
    Send(0x1004, "commandLayerDelete");
    ASSERT_EQ(gone->deletedInHistory, 1);
    Send(0x1001, "commandLayerInsert");
    Undo();  // the new layer is kept for redo only
    const int count = engine.GetLayerCount();
    std::vector<s_MireloLayer*> shown;
    for (s_MireloLayer* l : Layers())
        if (l->deletedInHistory == 0) shown.push_back(l);
    const std::vector<uint8_t> pixels = Pixels(keep);

    Send(0x40002, "commandFreeMemoryDraw");
    EXPECT_EQ(Layers(), shown);
    EXPECT_LT(engine.GetLayerCount(), count);
    for (int i = 0; i < 3; ++i) Undo();
    for (int i = 0; i < 3; ++i) Redo();
    EXPECT_EQ(Layers(), shown);
    EXPECT_EQ(Pixels(keep), pixels);
    for (s_MireloLayer* l : Layers()) EXPECT_EQ(l->deletedInHistory, 0);
    // The document still works: a new step can be undone.
    Invert();
    Undo();
    EXPECT_EQ(Pixels(keep), pixels);
}

}  // namespace
