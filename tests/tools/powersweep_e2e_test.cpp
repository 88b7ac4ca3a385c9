// The power sweep against the simulated reader with three cards reaching
// at levels 5, 12 and 20: what it counts at each level, what it advises, and
// the power byte set back however the sweep ends.
#include "reader/powersweep.h"
#include "tests/support/qtwait.h"
#include "tests/support/readersim.h"

#include <gtest/gtest.h>

#include <memory>

using namespace rovi;
using namespace rovi::test;

namespace {

// The simulator starts at software level 3 (0x22, its --power), so "set
// back" is seen.
constexpr std::uint8_t kOriginal = 0x22;

class SweepFixture : public testing::Test {
protected:
    SweepFixture()
        // A read at most every 120 ms: the line falls silent between reads
        // long enough to end each chunk, as a reader's does.
        : sim({"--tags", "3", "--reach", "5,12,20", "--cards", "120", "--power", "3"})
    {
        link.SetPortName(sim.Path());
        link.SetLineSettings(ReaderLine(9600));
        link.StartPort();
        QObject::connect(&sweep, &PowerSweep::finished, [this](const PowerSweep::Outcome &o) { outcome = o; });
    }

    // The reader's power byte now, by a query of the test's own.
    std::optional<std::uint8_t> PowerNow()
    {
        ReaderSetup setup(link);
        std::optional<ReaderSetup::Outcome> done;
        QObject::connect(&setup, &ReaderSetup::finished, [&](const ReaderSetup::Outcome &o) { done = o; });
        setup.StartQuery(1000);
        WaitUntil([&] { return done.has_value(); }, 3000);
        if (!done || !done->report)
            return std::nullopt;
        return FieldBytesOf(*done->report)[static_cast<std::size_t>(Field::power)];
    }

    bool WaitForEnd() { return WaitUntil([&] { return outcome.has_value(); }, 15000); }

    ReaderSim sim;
    SerialLink link;
    PowerSweep sweep{link};
    std::optional<PowerSweep::Outcome> outcome;
};

PowerSweep::Plan Plan(std::vector<int> levels)
{
    PowerSweep::Plan plan;
    plan.levels = std::move(levels);
    plan.settle_ms = 150;
    plan.dwell_ms = 1200;
    return plan;
}

} // namespace

TEST_F(SweepFixture, CountsEachLevelAdvisesAndSetsThePowerBack)
{
    std::vector<int> counted;
    QObject::connect(&sweep, &PowerSweep::levelDone, [&](int level) { counted.push_back(level); });
    sweep.Start(Plan({4, 5, 12, 20, 22}));
    ASSERT_TRUE(WaitForEnd()) << sim.Log();
    EXPECT_EQ(outcome->end, PowerSweep::End::Finished) << (outcome->failure ? outcome->failure->problem : "") << sim.Log();
    EXPECT_EQ(outcome->original, kOriginal);
    EXPECT_TRUE(outcome->restored);
    EXPECT_EQ(PowerNow(), kOriginal);
    EXPECT_EQ(counted, (std::vector<int>{4, 5, 12, 20, 22}));

    const auto &levels = sweep.Table().Levels();
    ASSERT_EQ(levels.size(), 5u);
    EXPECT_EQ(levels[0].reads.size(), 0u);
    ASSERT_EQ(levels[1].reads.size(), 1u);
    ASSERT_EQ(levels[2].reads.size(), 2u);
    ASSERT_EQ(levels[3].reads.size(), 3u);
    const std::string near = levels[1].reads.begin()->first;
    std::string middle, far;
    for (const auto &[card, reads] : levels[2].reads)
        if (card != near)
            middle = card;
    for (const auto &[card, reads] : levels[3].reads)
        if (card != near && card != middle)
            far = card;
    // Near its reach a card is read less often than two levels above it.
    EXPECT_LT(levels[3].Rate(far), levels[4].Rate(far));

    // At its reach a card is read on one chance in three: a low rate asked.
    const SweepAdvice gate = Recommend(sweep.Table(), {{near, middle}, {far}}, 0.3);
    EXPECT_EQ(gate.lowest_reading, 12);
    EXPECT_EQ(gate.highest_quiet, 12);
    EXPECT_EQ(gate.level, 12);
    EXPECT_EQ(Recommend(sweep.Table(), {{near, far}, {far}}, 0.3).level, std::nullopt);
}

TEST_F(SweepFixture, StoppedWhileCountingSetsThePowerBack)
{
    QObject::connect(&sweep, &PowerSweep::levelCounting, [&](int level) {
        if (level == 12)
            sweep.Stop();
    });
    sweep.Start(Plan({5, 12, 20}));
    ASSERT_TRUE(WaitForEnd()) << sim.Log();
    EXPECT_EQ(outcome->end, PowerSweep::End::Stopped);
    EXPECT_TRUE(outcome->restored);
    EXPECT_EQ(PowerNow(), kOriginal);
}

TEST_F(SweepFixture, ARefusedSetEndsTheSweepAndThePowerGoesBack)
{
    QObject::connect(&sweep, &PowerSweep::levelDone, [&](int level) {
        if (level == 5)
            sim.Command("refuse\n");
    });
    sweep.Start(Plan({5, 12, 20}));
    ASSERT_TRUE(WaitForEnd()) << sim.Log();
    EXPECT_EQ(outcome->end, PowerSweep::End::Failed);
    ASSERT_TRUE(outcome->failure);
    EXPECT_EQ(outcome->failure->result, ReaderSetup::Result::Refused);
    EXPECT_TRUE(outcome->restored);
    EXPECT_EQ(sweep.Table().Levels().size(), 1u);
    EXPECT_EQ(PowerNow(), kOriginal);
}

// A reader that acknowledges the restore but keeps the level (or an
// acknowledgement that was a late one of a level's): read back, the power is
// not called back.
TEST_F(SweepFixture, ARestoreAcknowledgedButNotTakenIsNotCalledBack)
{
    QObject::connect(&sweep, &PowerSweep::levelCounting, [&](int level) {
        if (level == 12)
            sim.Command("ignore\n");
    });
    sweep.Start(Plan({5, 12}));
    ASSERT_TRUE(WaitForEnd()) << sim.Log();
    EXPECT_EQ(outcome->end, PowerSweep::End::Finished);
    EXPECT_FALSE(outcome->restored);
    ASSERT_TRUE(outcome->restore_failure);
    EXPECT_EQ(outcome->restore_failure->result, ReaderSetup::Result::NotVerified);
    EXPECT_NE(PowerNow(), kOriginal);
}

TEST_F(SweepFixture, AReaderGoneSaysWhatThePowerWas)
{
    QObject::connect(&sweep, &PowerSweep::levelCounting, [&](int level) {
        if (level == 12)
            sim.Command("hangup\n");
    });
    sweep.Start(Plan({5, 12, 20}));
    ASSERT_TRUE(WaitForEnd()) << sim.Log();
    EXPECT_EQ(outcome->end, PowerSweep::End::HungUp);
    EXPECT_FALSE(outcome->restored);
    EXPECT_EQ(outcome->original, kOriginal);
}
