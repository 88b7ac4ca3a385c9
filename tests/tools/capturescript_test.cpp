// reader-sim --replay-answers: a frame from the program is answered at
// once; the recorded cards keep their own time around the answers.
#include "tools/readersim/capturescript.h"
#include "protocol/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace rovi;
using rovi::sim::CaptureScript;
using namespace std::chrono_literals;

namespace {

// What the script plays from `start` to `until` in steps of 10 ms: each
// chunk with the ms it came at. `heard` are the program's frames (ms).
std::vector<std::pair<std::string, long>> Played(CaptureScript &script, CaptureScript::Clock::time_point start,
                                                 std::vector<long> heard, long until)
{
    std::vector<std::pair<std::string, long>> played;
    for (long ms = 0; ms <= until; ms += 10) {
        const auto now = start + std::chrono::milliseconds(ms);
        while (!heard.empty() && heard.front() <= ms) {
            script.Heard(start + std::chrono::milliseconds(heard.front()));
            heard.erase(heard.begin());
        }
        for (std::string &chunk : script.Due(now))
            played.emplace_back(std::move(chunk), ms);
    }
    return played;
}

const std::string kReport("\xFE\xF1\x00\x05\x42\x01\x04\x20\x03\x45\xB4\xFF", 12);

// Cards every 500 ms from 0 to 3000, a query sent at 2200 answered at 2210.
std::vector<CaptureEntry> Session()
{
    const Frame query = ComposeQuery();
    std::vector<CaptureEntry> entries;
    for (long ms = 0; ms <= 3000; ms += 500) {
        if (ms == 2500) {
            entries.push_back({2200, true, std::string(query.begin(), query.end())});
            entries.push_back({2210, false, kReport});
        }
        entries.push_back({ms, false, "card" + std::to_string(ms) + "\r\n"});
    }
    return entries;
}

// Names the report for the comparison.
std::vector<std::pair<std::string, long>> Named(std::vector<std::pair<std::string, long>> played)
{
    for (auto &[bytes, ms] : played)
        if (bytes == kReport)
            bytes = "report";
        else if (bytes.ends_with("\r\n"))
            bytes.resize(bytes.size() - 2);
    return played;
}

} // namespace

TEST(CaptureScript, AFrameSentEarlyIsAnsweredAtOnceAndTheCardsKeepTheirTime)
{
    const auto start = CaptureScript::Clock::now();
    CaptureScript script(Session(), true, start);
    const auto played = Named(Played(script, start, {300}, 3200));
    const std::vector<std::pair<std::string, long>> expected = {
        {"card0", 0},       {"report", 310},     {"card500", 500},   {"card1000", 1000},
        {"card1500", 1500}, {"card2000", 2000},  {"card2500", 2500}, {"card3000", 3000}};
    EXPECT_EQ(played, expected);
    EXPECT_TRUE(script.Done());
}

// Heard early with nothing left to play before it: the cards after it still
// come at their recorded times.
TEST(CaptureScript, AFrameHeardEarlyWithNothingBeforeItLeavesTheCardsAfterItAtTheirTime)
{
    const Frame query = ComposeQuery();
    std::vector<CaptureEntry> entries = {{0, false, "card0\r\n"},
                                         {1000, true, std::string(query.begin(), query.end())},
                                         {1010, false, kReport},
                                         {1500, false, "card1500\r\n"},
                                         {2000, false, "card2000\r\n"}};
    const auto start = CaptureScript::Clock::now();
    CaptureScript script(std::move(entries), true, start);
    const auto played = Named(Played(script, start, {200}, 2200));
    const std::vector<std::pair<std::string, long>> expected = {
        {"card0", 0}, {"report", 210}, {"card1500", 1500}, {"card2000", 2000}};
    EXPECT_EQ(played, expected);
}

TEST(CaptureScript, AFrameSentLateHoldsTheCardsAfterItsRecordedTime)
{
    const auto start = CaptureScript::Clock::now();
    CaptureScript script(Session(), true, start);
    const auto played = Named(Played(script, start, {5000}, 6000));
    const std::vector<std::pair<std::string, long>> expected = {
        {"card0", 0},       {"card500", 500},   {"card1000", 1000}, {"card1500", 1500},
        {"card2000", 2000}, {"report", 5010},   {"card2500", 5300}, {"card3000", 5800}};
    EXPECT_EQ(played, expected);
}

TEST(CaptureScript, PlainPlaysWhatWasReceivedAtItsTimeAndNothingAnswers)
{
    const auto start = CaptureScript::Clock::now();
    CaptureScript script(Session(), false, start);
    const auto played = Named(Played(script, start, {300}, 3200));
    ASSERT_EQ(played.size(), 8u);
    EXPECT_EQ(played[5], (std::pair<std::string, long>{"report", 2210}));
    EXPECT_EQ(played.back(), (std::pair<std::string, long>{"card3000", 3000}));
}
