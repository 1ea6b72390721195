// Every combined filter at its default values on the photograph fixture, against
// its committed golden image.
#include <gtest/gtest.h>

#include <string>

#include "platform/Random.h"
#include "platform/TestDoubles.h"
#include "tests/filters/art/ArtFixture.h"
#include "tests/filters/art/ArtTestSupport.h"
#include "tests/filters/art/Golden.h"

namespace {

using namespace arttest;

class CombinedGolden : public ::testing::TestWithParam<int> {};

TEST_P(CombinedGolden, DefaultValuesOnThePhotograph) {
    const int id = GetParam();
    platform::fakes::FixedClock clock;  // the time-seeded inner filters seed from it
    platform::fakes::ScopedClock scoped(&clock);
    CFiltri reg;
    // A row whose inner filters are missing is not made; its id runs the plain copy.
    if (reg.FindFilter(id) == reg.FindFilter(9999)) GTEST_SKIP() << "filter " << id << " waits for its inner filters";
    auto photo = MakePhoto();
    platform::Srand(1);
    auto out = Apply(reg, id, photo.get());
    EXPECT_EQ(CompareGolden(*out, std::to_string(id), "tests/filters/registry/golden"), "");
}

INSTANTIATE_TEST_SUITE_P(CombinedFilters, CombinedGolden,
                         ::testing::Values(10000, 10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010,
                                           10011, 10012, 10100, 10101, 10102, 10103, 10104));

}  // namespace
