// The reconnect watch's pause when hang-ups come too fast.
#include "app/reconnector.h"
#include "tests/support/qtwait.h"
#include "tests/support/tempdir.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <vector>

#include <fstream>

using namespace rovi;
using namespace std::chrono_literals;

TEST(HangupBackoff, ThreeHangupsWithinTwoSecondsPauseTheWatchFiveSeconds)
{
    const auto t0 = HangupBackoff::Clock::time_point{} + 100s;
    struct Step {
        std::chrono::milliseconds at;
        std::chrono::milliseconds delay;
    };
    const Step steps[] = {
        {0ms, 0ms},       // an unplug
        {300ms, 0ms},     // reopened, and gone again at once
        {600ms, 5000ms},  // the third within two seconds: pause
        {5700ms, 0ms},    // counted anew after the pause
        {6000ms, 0ms},
        {9000ms, 0ms},    // the earlier two are more than two seconds old
        {9300ms, 0ms},
        {9600ms, 5000ms},
    };
    HangupBackoff backoff;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.at.count());
        EXPECT_EQ(backoff.DelayAfterHangup(t0 + s.at), s.delay);
    }
}

TEST(Reconnector, WatchingGoesOnThroughThePauseAndStopEndsIt)
{
    int reopened = 0;
    Reconnector watch(nullptr, [&] { ++reopened; });
    for (int i = 0; i < HangupBackoff::kFlaps; ++i)
        watch.Watch("COM199");
    EXPECT_TRUE(watch.BackingOff());
    EXPECT_TRUE(watch.Watching());
    watch.Stop();
    EXPECT_FALSE(watch.BackingOff());
    EXPECT_FALSE(watch.Watching());
    EXPECT_EQ(reopened, 0);
}

// A device that is back but cannot be opened yet (its permissions not set
// yet) is watched on until it opens.
TEST(Reconnector, KeepsWatchingUntilTheReopenSucceeds)
{
    test::TempDir dir;
    std::ofstream("device") << ""; // present from the start
    int tries = 0;
    Reconnector *watching = nullptr;
    Reconnector watch(nullptr, [&] { ++tries >= 3 ? watching->Opened() : watching->Failed(); });
    watching = &watch;
    watch.Watch((dir.Path() / "device").string());
    ASSERT_TRUE(test::WaitUntil([&] { return !watch.Watching(); }, 5000));
    EXPECT_EQ(tries, 3);
}

// A device server that does not answer: one try at a time, whatever the
// polls, and the tries further apart each time, up to 10 s.
TEST(Reconnector, AServerThatDoesNotAnswerIsTriedOneAtATimeAndLessOften)
{
    int tries = 0;
    Reconnector watch(nullptr, [&] { ++tries; });
    watch.Watch("tcp://127.0.0.1:9");
    ASSERT_TRUE(test::WaitUntil([&] { return tries == 1; }, 2000));
    test::Pump(3 * Reconnector::kPollMs);
    EXPECT_EQ(tries, 1) << "no new try while one is under way";
    EXPECT_TRUE(watch.Trying());
    std::vector<long> waits;
    for (int i = 0; i < 5; ++i) {
        watch.Failed();
        waits.push_back(static_cast<long>(watch.NetRetryWait().count()));
    }
    EXPECT_EQ(waits, (std::vector<long>{1, 2, 4, 8, 10}));
    EXPECT_TRUE(watch.Watching());
    watch.Opened();
    EXPECT_FALSE(watch.Watching());
}

// The wait it says is the wait it keeps: each try comes no sooner than the
// wait said after the failure before it, the second twice the first (a
// timer that kept the first wait would try again after 1 s).
TEST(Reconnector, AServerIsTriedAgainOnlyAfterTheWaitItSays)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> tried_at;
    Reconnector watch(nullptr, [&] { tried_at.push_back(clock.elapsed()); });
    watch.Watch("tcp://127.0.0.1:9");
    ASSERT_TRUE(test::WaitUntil([&] { return tried_at.size() == 1; }, 2000));
    for (std::size_t i = 0; i < 2; ++i) {
        watch.Failed();
        const qint64 said_ms = static_cast<qint64>(watch.NetRetryWait().count()) * 1000;
        EXPECT_EQ(said_ms, 1000 << i);
        const qint64 failed_at = clock.elapsed();
        ASSERT_TRUE(test::WaitUntil([&] { return tried_at.size() == i + 2; }, 10000));
        // Qt's coarse timers may fire up to 5 % early, never more.
        EXPECT_GE(tried_at.back() - failed_at, said_ms * 9 / 10) << "try " << i + 2;
    }
}
