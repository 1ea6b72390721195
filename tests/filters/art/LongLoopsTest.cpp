// Loops that run long: brush strokes over a rectangle smaller than the surface pass
// over the strokes that reach no pixel of it (the pictures stay as they were), and a
// region of the plaster filter as large as the picture pumps while it is walked.
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "filters/art/ArtFrame.h"
#include "platform/Hooks.h"
#include "platform/TestDoubles.h"
#include "tests/filters/art/ArtFixture.h"
#include "tests/filters/art/ArtTestSupport.h"
#include "tests/filters/art/Golden.h"

namespace {

using namespace arttest;

TEST(BrushStrokesInARectangle, LongWideStrokesKeepTheirGoldens) {
    platform::fakes::FixedClock clock;  // both seed from it
    platform::fakes::ScopedClock scoped(&clock);
    CFiltri reg;
    auto photo = MakePhoto();
    struct Case {
        int id;
        int left, top, right, bottom;
    } cases[] = {{123, 40, 30, 120, 90}, {124, 40, 30, 120, 90}, {123, 0, 0, 256, 24}, {124, 230, 100, 256, 192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto out = ApplyInRect(reg, c.id, photo.get(), c.left, c.top, c.right, c.bottom, {32, 16});
        const std::string name = std::to_string(c.id) + "-rect-" + std::to_string(c.left) + "-" + std::to_string(c.top);
        EXPECT_EQ(CompareGolden(*out, name), "");
    }
}

// Answers Esc on pump call number `at` (1-based).
class EscAt : public platform::MessagePumpHook {
public:
    explicit EscAt(int at) : at_(at) {}
    int Pump() override { return ++calls == at_ ? 1 : 0; }
    int calls = 0;

private:
    int at_;
};

TEST(PlasterRegions, EscWhileAPictureWideRegionIsWalkedStopsBeforeItsStrokes) {
    platform::fakes::FakeProgressView view;
    platform::fakes::ScopedProgressView scopedView(&view);
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock scopedClock(&clock);
    CFiltri reg;
    SKIP_UNLESS_MADE(reg, 143);
    constexpr int kWidth = 600, kHeight = 400;
    CSurfaceData flat(kWidth, kHeight, 4);
    flat.Fill(90, 140, 60, 255);
    // One step per row of the tone pass, the step of the first region row, then the walk's own.
    EscAt esc(kHeight + 2);
    platform::fakes::ScopedPump pump(&esc);
    auto dst = Apply(reg, 143, &flat);
    EXPECT_EQ(dst->aborted, 1);
    EXPECT_EQ(esc.calls, kHeight + 2);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(art::Load32(dst->PixelPtr(x, y)), 0xFFFFFFFFu) << x << "," << y;
}

}  // namespace
