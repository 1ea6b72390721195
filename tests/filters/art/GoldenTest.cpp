// Every filter of the threshold, ink, pencil, charcoal and sketch families at its
// default values on the photograph fixture, against its committed golden image.
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "platform/TestDoubles.h"
#include "tests/filters/art/ArtFixture.h"
#include "tests/filters/art/ArtTestSupport.h"
#include "tests/filters/art/Golden.h"

namespace {

using namespace arttest;

class Golden : public ::testing::TestWithParam<int> {};

TEST_P(Golden, DefaultValuesOnThePhotograph) {
    const int id = GetParam();
    platform::fakes::FixedClock clock;  // the time-seeded filters seed from it
    platform::fakes::ScopedClock scoped(&clock);
    CFiltri reg;
    SKIP_UNLESS_MADE(reg, id);
    auto photo = MakePhoto();
    platform::Srand(1);  // the others draw from wherever the generator stands
    auto out = Apply(reg, id, photo.get());
    EXPECT_EQ(CompareGolden(*out, std::to_string(id)), "");
}

INSTANTIATE_TEST_SUITE_P(ArtFilters, Golden,
                         ::testing::Values(101, 103, 104, 105, 106, 107, 108, 113, 114, 117, 118, 119, 120, 122,
                                           126, 127, 128, 129, 130, 138, 102, 109, 110, 111, 112, 115, 116, 121, 123,
                                           124, 125, 131, 132, 133, 134, 135, 136, 139, 140, 141, 142, 143));

}  // namespace
