/*
 * Checks the version texts, the speed figure and the label lines built from it. Fixed run times go
 * through InfoSpeedFigure into InfoAboutLabels; the last test puts a scripted clock in place, so
 * InfoSpeedTest runs its filter while the measured time is chosen here.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/TestDoubles.h"
#include "services/AboutInfo.h"

TEST(AboutInfo, VersionTextsHaveTheirOwnBuffers) {
    const char* v32 = vandrel32::InfoComponentVersion();
    const char* v64 = vandrel64::InfoComponentVersion();
    const char* v256 = vandrel256::InfoComponentVersion();
    EXPECT_STREQ(v32, "2.11.00");
    EXPECT_STREQ(v64, "2.11.00");
    EXPECT_STREQ(v256, "2.11.00");
    // On char pointers EXPECT_NE compares addresses, so equal texts still pass as long as their
    // buffers differ.
    EXPECT_NE(v32, v64);
    EXPECT_NE(v64, v256);
    EXPECT_EQ(vandrel32::InfoComponentVersion(), v32);
}

TEST(AboutInfo, SpeedFigureAndLabels) {
    struct Case {
        double seconds;
        const char* label;
    } cases[] = {{1.5, "Vandrel32 Filter mpps :   6.0000"},
                 {0.0, "Vandrel32 Filter mpps : 9000.0000"},
                 {0.009, "Vandrel32 Filter mpps : 1000.0000"},
                 {90.0, "Vandrel32 Filter mpps :   0.1000"}};
    // The figure is 9 divided by the seconds: 9 / 1.5 = 6. Zero seconds gives 9000, the same as
    // one millisecond would.
    for (const auto& c : cases) EXPECT_EQ(InfoAboutLabels(InfoSpeedFigure(c.seconds))[3], c.label) << c.seconds;
    auto labels = InfoAboutLabels(1.0);
    EXPECT_EQ(labels[0], "Vandrel 32bits  : 2.11.00");
    EXPECT_EQ(labels[1], "Vandrel 64bits  : 2.11.00");
    EXPECT_EQ(labels[2], "Vandrel 256bits : 2.11.00");
}

namespace {

// Answers `first` on the first reading and `later` on every one after it.
class TwoReadingClock : public platform::ClockHook {
public:
    TwoReadingClock(uint32_t first, uint32_t later) : first_(first), later_(later) {}
    int64_t Seconds() const override { return 0; }
    uint32_t TickMs() const override { return readings_++ == 0 ? first_ : later_; }
    int readings() const { return readings_; }

private:
    uint32_t first_, later_;
    mutable int readings_ = 0;
};

}  // namespace

TEST(AboutInfo, SpeedTestTimesTheFilterRunOnTheClock) {
    {
        // The start reads 500 ms before the 32-bit counter wraps, so unsigned subtraction gives
        // 1000 + 500 = 1500 ms.
        TwoReadingClock clock(0xFFFFFFFFu - 499, 1000);  // 1.5 s across the tick wrap
        platform::fakes::ScopedClock guard(&clock);
        EXPECT_EQ(InfoAboutLabels(InfoSpeedTest())[3], "Vandrel32 Filter mpps :   6.0000");
        EXPECT_GE(clock.readings(), 2);
    }
    platform::fakes::FixedClock still;
    platform::fakes::ScopedClock guard(&still);
    EXPECT_DOUBLE_EQ(InfoSpeedTest(), 9000.0);
}
