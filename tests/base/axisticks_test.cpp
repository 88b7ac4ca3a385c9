// A chart axis' round ticks.
#include "base/axisticks.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace rovi;

// TicksFor picks a round step so that at most the given number of ticks covers the range; for
// 1..32 with at most 8 it takes step 5 and ticks 0 to 35, eight in all, starting at or below the
// low end.
TEST(AxisTicks, RoundStepsCoverTheRange)
{
    const struct {
        double low, high;
        int most;
        double step;
        std::vector<double> at;
    } cases[] = {
        {1, 32, 8, 5, {0, 5, 10, 15, 20, 25, 30, 35}},
        {0, 7.3, 5, 2, {0, 2, 4, 6, 8}},
        {0, 0.35, 4, 0.1, {0, 0.1, 0.2, 0.30000000000000004, 0.4}},
        {-60, 0, 6, 10, {-60, -50, -40, -30, -20, -10, 0}},
        {0, 0, 5, 0.2, {0, 0.2, 0.4, 0.6000000000000001, 0.8, 1}},
        {3, 2, 1, 1, {3, 4}},
        {0, 100, 0, 100, {0, 100}},
    };
    for (const auto &c : cases) {
        const AxisTicks ticks = TicksFor(c.low, c.high, c.most);
        EXPECT_DOUBLE_EQ(ticks.step, c.step) << c.low << ".." << c.high;
        ASSERT_EQ(ticks.at.size(), c.at.size()) << c.low << ".." << c.high;
        for (std::size_t i = 0; i < c.at.size(); ++i)
            EXPECT_NEAR(ticks.at[i], c.at[i], 1e-9);
        EXPECT_LE(ticks.low, c.low);
        EXPECT_GE(ticks.high, c.low);
    }
}

// A NaN or infinite bound still gives between two and six ticks over a range whose low lies below
// its high.
TEST(AxisTicks, ValuesThatAreNotNumbersGiveAUsableAxis)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto &[low, high] : {std::pair{nan, 5.0}, std::pair{0.0, inf}, std::pair{nan, nan}}) {
        const AxisTicks ticks = TicksFor(low, high, 5);
        EXPECT_GE(ticks.at.size(), 2u);
        EXPECT_LE(ticks.at.size(), 6u);
        EXPECT_LT(ticks.low, ticks.high);
    }
}
