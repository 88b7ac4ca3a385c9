// The sweep's levels, its counting and what it recommends.
#include "protocol/frame.h"
#include "protocol/powersweep.h"
#include "protocol/sweepsheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rovi;

TEST(SweepLevels, FromToStepWithTheLastLevelAlwaysVisited)
{
    const struct {
        int from, to, step;
        std::vector<int> levels;
    } cases[] = {
        {1, 5, 1, {1, 2, 3, 4, 5}},
        {1, 32, 10, {1, 11, 21, 31, 32}},
        {5, 5, 3, {5}},
        {8, 2, 3, {8, 5, 2}},
        {8, 1, 3, {8, 5, 2, 1}},
        {0, 5, 1, {}},
        {1, 33, 1, {}},
        {1, 5, 0, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SweepLevels(c.from, c.to, c.step), c.levels) << c.from << ".." << c.to << " step " << c.step;
}

TEST(SweepPowerByte, IsSoftwareControlAtTheLevel)
{
    EXPECT_EQ(SweepPowerByte(1), 0x20);
    EXPECT_EQ(SweepPowerByte(32), 0x3F);
    EXPECT_EQ(DecodePower(SweepPowerByte(12)), Power(SoftwareControl{11}));
}

namespace {

// A sweep over `levels` of one second each where card "A" is read from
// level 5 (2 reads/s), "B" from 12 (once a second at 12, then 3) and the
// car park's "P" from 20.
SweepTable GateSweep(const std::vector<int> &levels)
{
    SweepTable table;
    for (const int level : levels) {
        table.Begin(level);
        const auto read = [&](const char *card, int times) {
            for (int i = 0; i < times; ++i)
                table.Read(card);
        };
        if (level >= 5)
            read("A", 2);
        if (level >= 12)
            read("B", level == 12 ? 1 : 3);
        if (level >= 20)
            read("P", 4);
        table.End(1.0);
    }
    return table;
}

} // namespace

TEST(Recommend, TheBandFromTheLowestReadingLevelToBelowTheCarParkAndALevelWithMargin)
{
    const SweepTable table = GateSweep(SweepLevels(1, 32, 1));
    using Band = std::optional<std::pair<int, int>>;
    const struct {
        const char *what;
        SweepCards cards;
        double min_rate;
        std::optional<int> lowest, quiet;
        Band band;
        std::optional<int> level;
    } cases[] = {
        {"every card seen", {}, 1.0, 20, std::nullopt, std::pair(20, 32), 21},
        {"A and B", {{"A", "B"}, {}}, 1.0, 12, std::nullopt, std::pair(12, 32), 13},
        {"A and B at 2/s", {{"A", "B"}, {}}, 2.0, 13, std::nullopt, std::pair(13, 32), 14},
        {"A and B, not P", {{"A", "B"}, {"P"}}, 1.0, 12, 19, std::pair(12, 19), 13},
        {"A and P wanted, P must not", {{"A", "P"}, {"P"}}, 1.0, 20, 19, std::nullopt, std::nullopt},
        {"B at 5/s: never", {{"B"}, {}}, 5.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"a card never seen", {{"Z"}, {}}, 0.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"a must-not card never seen", {{"A"}, {"Z"}}, 1.0, 5, 32, std::pair(5, 32), 6},
    };
    for (const auto &c : cases) {
        const SweepAdvice advice = Recommend(table, c.cards, c.min_rate);
        EXPECT_EQ(advice.lowest_reading, c.lowest) << c.what;
        EXPECT_EQ(advice.highest_quiet, c.quiet) << c.what;
        EXPECT_EQ(advice.band, c.band) << c.what;
        EXPECT_EQ(advice.level, c.level) << c.what;
        EXPECT_EQ(advice.margin, c.level.has_value()) << c.what;
    }
}

TEST(Recommend, ASweepDownwardsOrWithStepsAdvisesTheSame)
{
    const SweepCards cards{{"A", "B"}, {"P"}};
    EXPECT_EQ(Recommend(GateSweep(SweepLevels(32, 1, 1)), cards, 1.0).level, 13);
    // Every fourth level from 2: 14 is the first that reads B, 18 the last
    // quiet one and the first with a reading level below it.
    const SweepAdvice stepped = Recommend(GateSweep(SweepLevels(2, 30, 4)), cards, 1.0);
    EXPECT_EQ(stepped.lowest_reading, 14);
    EXPECT_EQ(stepped.highest_quiet, 18);
    EXPECT_EQ(stepped.level, 18);
    EXPECT_TRUE(stepped.margin);
    EXPECT_TRUE(stepped.NoMarginAbove()) << "20 reads the car park";
    EXPECT_FALSE(Recommend(GateSweep(SweepLevels(1, 32, 1)), cards, 1.0).NoMarginAbove());
}

// Where no level of the band has a reading level below it, the band's
// lowest level is advised, without margin; a level that misses a must card
// is no margin for the one above it.
TEST(Recommend, WithoutALevelOfMarginTheBandsLowestWithNone)
{
    const SweepAdvice narrow = Recommend(GateSweep(SweepLevels(1, 20, 1)), {{"P"}, {}}, 1.0);
    EXPECT_EQ(narrow.band, std::pair(20, 20));
    EXPECT_EQ(narrow.level, 20);
    EXPECT_FALSE(narrow.margin);

    SweepTable gap; // A read at 12, missed at 13, read again from 14
    for (const int level : {11, 12, 13, 14, 15}) {
        gap.Begin(level);
        if (level == 12 || level >= 14)
            gap.Read("A");
        gap.End(1.0);
    }
    const SweepAdvice advice = Recommend(gap, {{"A"}, {}}, 1.0);
    EXPECT_EQ(advice.band, std::pair(12, 15));
    EXPECT_EQ(advice.level, 15);
    EXPECT_TRUE(advice.margin);
}

TEST(SweepTable, ALevelSweptAgainStartsOverAndAnUnfinishedLevelAdvisesNothing)
{
    SweepTable table;
    table.Begin(5);
    table.Read("A");
    table.End(1.0);
    table.Begin(5);
    table.Read("A");
    table.Read("A");
    table.Read("A");
    table.End(1.0);
    ASSERT_EQ(table.Levels().size(), 1u);
    EXPECT_EQ(table.Levels()[0].Rate("A"), 3.0);
    table.Begin(6);
    table.Read("A"); // stopped mid-level
    EXPECT_EQ(Recommend(table, {{"A"}, {}}, 2.0).level, 5);
    EXPECT_EQ(Recommend(table, {{"A"}, {}}, 4.0).level, std::nullopt);
}

TEST(SweepTable, CardsBeyondTheListAreCountedUnlisted)
{
    SweepTable table;
    table.Begin(1);
    for (std::size_t i = 0; i < SweepTable::kMaxCards + 5; ++i)
        table.Read(std::to_string(i));
    table.Read("0");
    table.End(2.0);
    EXPECT_EQ(table.Levels()[0].reads.size(), SweepTable::kMaxCards);
    EXPECT_EQ(table.UnlistedReads(), 5u);
    EXPECT_EQ(table.Levels()[0].Rate("0"), 1.0);
}

// A crowd past the table's bound may hide the car park's card: the level
// where it came is not called free of must-not cards, and nothing above it
// is advised.
TEST(Recommend, ALevelWithCardsPastTheBoundMayHideAMustNotCard)
{
    SweepTable table;
    for (const int level : {4, 10, 16}) {
        table.Begin(level);
        table.Read("A"); // the gate's card, at every level
        if (level == 10)
            for (std::size_t i = 0; i < SweepTable::kMaxCards + 1; ++i)
                table.Read("noise " + std::to_string(i)); // the last one (the car park's?) unlisted
        table.End(1.0);
    }
    const SweepAdvice advice = Recommend(table, {{"A"}, {"P"}}, 1.0);
    EXPECT_EQ(table.Levels()[1].unlisted, 2u) << "A came first: 999 noise cards listed, two not";
    EXPECT_EQ(advice.highest_quiet, 4);
    EXPECT_EQ(advice.crowded, 10);
    EXPECT_EQ(advice.level, 4);
    // Without must-not cards named, the crowd changes nothing.
    EXPECT_EQ(Recommend(table, {{"A"}, {}}, 1.0).band, std::make_pair(4, 16));
    // The lowest level crowded: no level is known free of them.
    SweepTable lowest;
    lowest.Begin(4);
    for (std::size_t i = 0; i < SweepTable::kMaxCards + 1; ++i)
        lowest.Read("noise " + std::to_string(i));
    lowest.End(1.0);
    const SweepAdvice none = Recommend(lowest, {{}, {"P"}}, 1.0);
    EXPECT_FALSE(none.highest_quiet);
    EXPECT_EQ(none.crowded, 4);
    EXPECT_FALSE(none.level);
}

TEST(SweepCsv, OneRowALevelAndCardWithTheirRoles)
{
    SweepTable table;
    table.Begin(4);
    table.End(2.0);
    table.Begin(12);
    table.Read("00012345");
    table.Read("00012345");
    table.Read("=cmd|x");
    table.End(2.0);
    const std::string csv = SweepCsv(table, {{"00012345"}, {"=cmd|x"}});
    EXPECT_EQ(csv, "\xEF\xBB\xBF"
                   "功率级别,计数秒数,卡号,读卡次数,每秒读卡,要求\r\n"
                   "4,2.00,,0,0.00,\r\n"
                   "12,2.00,=\"00012345\",2,1.00,必须读到\r\n"
                   "12,2.00,'=cmd|x,1,0.50,不能读到\r\n");
}
