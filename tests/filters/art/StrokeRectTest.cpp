// Brush strokes over a rectangle smaller than the surface: the strokes that can
// reach no pixel of it are passed over quickly, and the pictures stay as they were.
#include <gtest/gtest.h>

#include "platform/Random.h"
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

}  // namespace
