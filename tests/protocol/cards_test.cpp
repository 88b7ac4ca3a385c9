// The card test: how cards are shown and tallied, and the CSV file (which
// bytes are cards: streamcutter_test.cpp).
#include "protocol/cardnumber.h"
#include "protocol/cardread.h"
#include "protocol/cardsheet.h"
#include "protocol/cardtally.h"
#include "protocol/hexstr.h"
#include "base/localtime.h"

#include <gtest/gtest.h>

#include <numeric>

#include <regex>

using namespace rovi;
using namespace std::chrono_literals;

TEST(CardText, TextWhenEveryByteIsPrintableHexOtherwise)
{
    EXPECT_EQ(CardText("00BC614E"), "00BC614E");
    EXPECT_EQ(CardText("12345678"), "12345678");
    EXPECT_EQ(CardText(HexToBytes("02 00 BC 61 4E 9F 03")), "02 00 BC 61 4E 9F 03");
    EXPECT_EQ(CardText("AB\x7F"), "41 42 7F");
    EXPECT_EQ(CardText("A B~"), "A B~");
}

namespace {

// A test's own clock, from a fixed day.
const CardTally::TimePoint kStart = CardTally::TimePoint(std::chrono::seconds(1796000000));

} // namespace

TEST(CardTally, CountsEachCardWithItsTimesAndMeanInterval)
{
    CardTally tally(kStart);
    EXPECT_EQ(tally.Add("A", kStart + 1s), 0u);
    EXPECT_EQ(tally.Add("B", kStart + 1500ms), 1u);
    EXPECT_EQ(tally.Add("A", kStart + 2s), 0u);
    EXPECT_EQ(tally.Add("A", kStart + 4s), 0u);
    ASSERT_EQ(tally.Size(), 2u);
    const CardTally::Card &a = tally.At(0);
    EXPECT_EQ(a.text, "0000000010"); // the hex format's A
    EXPECT_EQ(a.reads, 3u);
    EXPECT_EQ(a.first, kStart + 1s);
    EXPECT_EQ(a.last, kStart + 4s);
    EXPECT_EQ(CardTally::MeanInterval(a), 1500ms);
    EXPECT_EQ(CardTally::MeanInterval(tally.At(1)), std::nullopt);
    EXPECT_EQ(tally.TotalReads(), 4u);
    EXPECT_EQ(a.last_minute, 3u);
    // A time that runs back counts as the latest one.
    tally.Add("B", kStart + 3s);
    EXPECT_EQ(tally.At(1).last, kStart + 4s);
}

TEST(CardTally, OneTagIsOneCardInEveryFormatAndTwoOnTwoPorts)
{
    CardTally tally(kStart);
    const std::string standard = HexToBytes("02 00 BC 61 4E 93 03");
    tally.Add(standard, kStart, 1, {"COM3", CardTextFormat::Unknown});
    tally.Add("00BC614E", kStart + 1s, 1, {"COM3", CardTextFormat::Hex});
    tally.Add("12345678\r\n", kStart + 2s, 2, {"COM3", CardTextFormat::Decimal});
    tally.Add(standard, kStart + 2s, 1, {"COM4", CardTextFormat::Unknown});
    // A record whose check byte is wrong is no card's number.
    tally.Add(HexToBytes("02 00 BC 61 4E 9F 03"), kStart + 3s, 1, {"COM3", CardTextFormat::Unknown});
    // Digits alone read as the reader's format says.
    tally.Add("00123456", kStart + 3s, 1, {"COM3", CardTextFormat::Hex});
    tally.Add("00123456", kStart + 3s, 1, {"COM3", CardTextFormat::Decimal});
    ASSERT_EQ(tally.Size(), 5u);
    const CardTally::Card &tag = tally.At(0);
    EXPECT_EQ(tag.text, "0012345678");
    EXPECT_EQ(tag.reads, 4u);
    EXPECT_EQ(tag.port, "COM3");
    EXPECT_EQ(tag.record, CardText("12345678\r\n")); // the last read's
    EXPECT_EQ(tag.from, CardDecoded::From::Decimal);
    EXPECT_EQ(CardFormText(tag, CardColumn::Hex), "00BC614E");
    EXPECT_EQ(CardFormText(tag, CardColumn::Wiegand26), "188,24910");
    EXPECT_EQ(CardFormText(tag, CardColumn::Wiegand34), "12345678");
    EXPECT_EQ(tally.At(1).text, "0012345678");
    EXPECT_EQ(tally.At(1).port, "COM4");
    const CardTally::Card &bad = tally.At(2);
    EXPECT_TRUE(bad.bad_check);
    EXPECT_FALSE(bad.number);
    EXPECT_EQ(CardFormText(bad, CardColumn::Card), "02 00 BC 61 4E 9F 03（校验错）");
    EXPECT_EQ(CardFormText(bad, CardColumn::Wiegand26), "");
    EXPECT_EQ(tally.At(3).text, "0001193046");
    EXPECT_EQ(tally.At(4).text, "0000123456");
    // Read only in the decimal format, a number may be its tag's last eight digits.
    EXPECT_TRUE(tally.At(4).last_eight_only);
    EXPECT_FALSE(tag.last_eight_only);
    EXPECT_FALSE(tally.At(3).last_eight_only);
    // A number above 24 bits says Wiegand 26 carries its low 24.
    tally.Add("FFBC614E", kStart + 4s, 1, {"COM3", CardTextFormat::Hex});
    EXPECT_EQ(CardFormText(tally.At(5), CardColumn::Wiegand26), "188,24910（低24位）");
}

TEST(CardTally, AClosedPortIsAPauseNotADeparture)
{
    CardTally tally(kStart);
    tally.SetLeaveAfter(3s, kStart);
    tally.Add("A", kStart);
    tally.Pause(kStart + 1s);
    tally.Advance(kStart + 120s); // two minutes closed
    EXPECT_FALSE(tally.At(0).left);
    EXPECT_EQ(tally.At(0).last_minute, 1u);
    tally.Resume(kStart + 120s);
    tally.Advance(kStart + 121s); // 2 s since the read, the pause not counted
    EXPECT_FALSE(tally.At(0).left);
    tally.Add("A", kStart + 121500ms);
    EXPECT_EQ(CardTally::Departures(tally.At(0)), 0u);
    EXPECT_EQ(CardTally::MeanInterval(tally.At(0)), 2500ms);
    EXPECT_EQ(tally.At(0).last, kStart + 121500ms); // the wall clock's time, as read
    tally.Advance(kStart + 125s);
    EXPECT_TRUE(tally.At(0).left);
    // A read resumes by itself (a replay after the port closed).
    tally.Pause(kStart + 126s);
    tally.Add("A", kStart + 200s);
    EXPECT_FALSE(tally.Paused());
    EXPECT_EQ(CardTally::Departures(tally.At(0)), 1u);
}

TEST(CardTally, ACardLeavesWhenNotReadForLongerThanTheLeaveTimeAndComesBack)
{
    CardTally tally(kStart);
    tally.Add("A", kStart);
    tally.Add("B", kStart + 1s);
    tally.TakeChanged();
    tally.Advance(kStart + 3s);
    EXPECT_FALSE(tally.At(0).left) << "exactly the leave time is not longer than it";
    tally.Advance(kStart + 3001ms);
    EXPECT_TRUE(tally.At(0).left);
    EXPECT_FALSE(tally.At(1).left);
    EXPECT_EQ(tally.TakeChanged(), std::vector<std::size_t>{0});
    tally.Add("A", kStart + 3500ms);
    EXPECT_FALSE(tally.At(0).left);
    tally.Advance(kStart + 4500ms);
    EXPECT_TRUE(tally.At(1).left);
    EXPECT_FALSE(tally.At(0).left);
    // A longer leave time brings B back at once; a shorter one sends A away.
    tally.SetLeaveAfter(10s, kStart + 5s);
    EXPECT_FALSE(tally.At(1).left);
    tally.SetLeaveAfter(1s, kStart + 5s);
    EXPECT_TRUE(tally.At(0).left);
    EXPECT_TRUE(tally.At(1).left);
    EXPECT_FALSE(tally.Still()) << "reads are still in the last minute";
    tally.Advance(kStart + 70s);
    EXPECT_TRUE(tally.Still());
}

// A card that left and came back: each time it left is counted, and its
// mean interval is over the times it was present, not the time away.
TEST(CardTally, ACardThatLeftCountsItsDeparturesAndItsMeanIntervalWhilePresent)
{
    CardTally tally(kStart);
    for (const auto at : {1000ms, 2000ms, 3000ms, 20000ms, 21000ms, 40000ms})
        tally.Add("A", kStart + at);
    const CardTally::Card &a = tally.At(0);
    EXPECT_EQ(CardTally::Departures(a), 2u);
    EXPECT_EQ(CardTally::MeanInterval(a), 1000ms);
    tally.Advance(kStart + 45s);
    EXPECT_EQ(CardTally::Departures(tally.At(0)), 3u) << "away now: a third time";
    tally.Add("A", kStart + 46s);
    EXPECT_EQ(CardTally::Departures(tally.At(0)), 3u);
    EXPECT_EQ(CardTally::MeanInterval(tally.At(0)), 1000ms);
}

TEST(CardTally, PerMinuteCountsOnlyTheLastSixtySecondsAndTheRateTheLastTen)
{
    CardTally tally(kStart);
    for (int i = 0; i < 30; ++i) // one read every two seconds for a minute
        tally.Add("A", kStart + std::chrono::seconds(2 * i));
    tally.Add("B", kStart + 59s);
    EXPECT_EQ(tally.At(0).last_minute, 30u);
    tally.Advance(kStart + 70s); // reads at 0 … 10 s have left the minute
    EXPECT_EQ(tally.At(0).last_minute, 24u);
    EXPECT_EQ(tally.At(1).last_minute, 1u);
    tally.Advance(kStart + 200s);
    EXPECT_EQ(tally.At(0).last_minute, 0u);
    EXPECT_EQ(tally.At(0).reads, 30u);

    CardTally rate(kStart);
    for (int i = 0; i < 100; ++i) // ten a second for ten seconds
        rate.Add(std::to_string(i % 7), kStart + std::chrono::milliseconds(100 * i));
    rate.Advance(kStart + 10s);
    EXPECT_NEAR(rate.ReadsPerSecond(), 10.0, 1.5);
    rate.Advance(kStart + 30s);
    EXPECT_EQ(rate.ReadsPerSecond(), 0.0);
    // Half a second into a test, a few reads are a few a second, not thousands.
    CardTally young(kStart);
    young.Add("A", kStart + 100ms);
    young.Add("A", kStart + 500ms);
    EXPECT_EQ(young.ReadsPerSecond(), 2.0);
}

TEST(CardTally, TheMinuteSecondBySecondForAllCardsAndForOne)
{
    CardTally tally(kStart);
    // A: three reads a second for the first 20 s; B: one at 10.5 s.
    for (int i = 0; i < 60; ++i) {
        const auto when = kStart + std::chrono::milliseconds(1000 * (i / 3) + 100 + 300 * (i % 3));
        if (when > kStart + 10500ms && tally.Size() == 1)
            tally.Add("B", kStart + 10500ms);
        tally.Add("A", when);
    }
    tally.Advance(kStart + 30s + 400ms); // the second under way is 30
    const std::vector<std::uint32_t> all = tally.MinuteBySecond();
    const std::vector<std::uint32_t> b = tally.MinuteBySecond(1);
    ASSERT_EQ(all.size(), 59u);
    // Index 58 is second 29, so index 29 - k is second k.
    const auto at = [](int second) { return static_cast<std::size_t>(58 - (29 - second)); };
    EXPECT_EQ(all[at(0)], 3u);
    EXPECT_EQ(all[at(10)], 4u);
    EXPECT_EQ(b[at(10)], 1u);
    EXPECT_EQ(b[at(11)], 0u);
    EXPECT_EQ(all[at(19)], 3u);
    EXPECT_EQ(all[at(20)], 0u);
    EXPECT_EQ(all[at(29)], 0u);
    EXPECT_EQ(std::accumulate(all.begin(), all.end(), 0u), 61u);
    tally.Advance(kStart + 100s); // all of it out of the minute
    const std::vector<std::uint32_t> later = tally.MinuteBySecond();
    EXPECT_EQ(std::accumulate(later.begin(), later.end(), 0u), 0u);
}

TEST(CardTally, AFullTableCountsTheReadsOfNewCardsItCannotList)
{
    CardTally tally(kStart);
    for (std::size_t i = 0; i < CardTally::kMaxCards; ++i)
        tally.Add(std::to_string(i), kStart);
    EXPECT_EQ(tally.Add("new", kStart + 1s), std::nullopt);
    EXPECT_EQ(tally.Add("new", kStart + 1s), std::nullopt);
    EXPECT_EQ(tally.Add("7", kStart + 1s), 7u) << "listed cards are still counted";
    EXPECT_EQ(tally.Size(), CardTally::kMaxCards);
    EXPECT_EQ(tally.UnlistedReads(), 2u);
    EXPECT_EQ(tally.TotalReads(), CardTally::kMaxCards + 3);

    // Long chunks fill it by their bytes before their number.
    CardTally bytes(kStart);
    const std::string long_card(4096, 'x');
    std::size_t listed = 0;
    for (int i = 0; i < 2000; ++i)
        listed += bytes.Add(long_card + std::to_string(i), kStart).has_value();
    EXPECT_LT(listed, 2000u);
    EXPECT_EQ(bytes.UnlistedReads(), 2000u - listed);
    EXPECT_EQ(bytes.Size(), listed);

    tally.Clear(kStart + 2s);
    EXPECT_EQ(tally.Size(), 0u);
    EXPECT_EQ(tally.TotalReads(), 0u);
    EXPECT_EQ(tally.Add("new", kStart + 3s), 0u);
}

// A run of one card's records in a chunk is counted in one step: the tally
// is left exactly as that many reads one by one would leave it.
TEST(CardTally, ARunOfReadsCountsAsManySingleReads)
{
    struct Read {
        const char *card;
        CardTally::Clock::duration after_start;
        std::uint32_t reads;
    };
    const std::vector<std::vector<Read>> scripts = {
        {{"A", 1s, 5}},
        {{"A", 1s, 1}, {"A", 1200ms, 4}, {"B", 1200ms, 2}, {"A", 1300ms, 3}},
        {{"A", 1s, 2}, {"A", 9s, 3}, {"B", 9s, 1}, {"A", 70s, 2}},  // back after leaving; a minute on
        {{"A", 2s, 3}, {"B", 1s, 2}, {"A", 2s, 1}}, // time running back
    };
    for (std::size_t s = 0; s < scripts.size(); ++s) {
        SCOPED_TRACE(s);
        CardTally runs(kStart), singles(kStart);
        for (const Read &r : scripts[s]) {
            std::optional<std::size_t> expected;
            for (std::uint32_t i = 0; i < r.reads; ++i)
                expected = singles.Add(r.card, kStart + r.after_start);
            EXPECT_EQ(runs.Add(r.card, kStart + r.after_start, r.reads), expected);
        }
        // A run of none counts nothing and lists no card.
        EXPECT_EQ(runs.Add(scripts[s].front().card, kStart + 80s, 0), 0u);
        EXPECT_EQ(runs.Add("none", kStart + 80s, 0), std::nullopt);
        ASSERT_EQ(runs.Size(), singles.Size());
        EXPECT_EQ(runs.TotalReads(), singles.TotalReads());
        EXPECT_EQ(runs.ReadsPerSecond(), singles.ReadsPerSecond());
        EXPECT_EQ(runs.MinuteBySecond(), singles.MinuteBySecond());
        EXPECT_EQ(runs.TakeChanged(), singles.TakeChanged());
        for (std::size_t row = 0; row < runs.Size(); ++row) {
            const CardTally::Card &a = runs.At(row), &b = singles.At(row);
            EXPECT_EQ(a.text, b.text);
            EXPECT_EQ(a.reads, b.reads);
            EXPECT_EQ(a.first, b.first);
            EXPECT_EQ(a.last, b.last);
            EXPECT_EQ(a.last_minute, b.last_minute);
            EXPECT_EQ(a.left, b.left);
            EXPECT_EQ(a.returns, b.returns);
            EXPECT_EQ(CardTally::MeanInterval(a), CardTally::MeanInterval(b));
            EXPECT_EQ(runs.MinuteBySecond(row), singles.MinuteBySecond(row));
        }
    }
}

TEST(CardsCsv, ExcelReadyBytes)
{
    CardTally tally(kStart);
    tally.Add("00BC614E", kStart + 1s, 1, {"/dev/ttyUSB0", CardTextFormat::Hex});
    tally.Add("=1+2", kStart + 1250ms, 1, {"/dev/ttyUSB0", CardTextFormat::Hex});
    tally.Add("00BC614E", kStart + 2500ms, 1, {"/dev/ttyUSB0", CardTextFormat::Hex});
    tally.Advance(kStart + 5s);
    const std::string csv = CardsCsv(tally);
    const auto at = [](std::chrono::milliseconds ms) { return LocalDayClock(kStart + ms); };
    EXPECT_EQ(csv, "\xEF\xBB\xBF"
                   "卡号,十六进制,韦根26,韦根34,串口,次数,首次读到,最近读到,平均间隔(秒),每分钟,状态,离开次数,格式,原始记录\r\n"
                   "=\"0012345678\",00BC614E,=\"188,24910\",12345678,/dev/ttyUSB0,2," + at(1000ms) + "," + at(2500ms) +
                   ",1.50,2,在场,0,16进制卡号,00BC614E\r\n"
                   "'=1+2,,,,/dev/ttyUSB0,1," + at(1250ms) + "," + at(1250ms) + ",,1,离开,1,,'=1+2\r\n");
    // Local time to the millisecond, whatever the zone.
    EXPECT_TRUE(std::regex_match(at(1250ms), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.250)"))) << at(1250ms);
    EXPECT_EQ(at(1250ms).substr(11), LocalClock(kStart + 1250ms));

    CardTally full(kStart);
    for (std::size_t i = 0; i < CardTally::kMaxCards + 3; ++i)
        full.Add(std::to_string(i), kStart);
    const std::string tail = CardsCsv(full).substr(CardsCsv(full).rfind("\r\n", CardsCsv(full).size() - 3) + 2);
    EXPECT_EQ(tail, "3 次读卡未列出,,,,,3,,,,,,,,\r\n");
    CardTally quoted(kStart);
    quoted.Add("a,\"b\"", kStart);
    EXPECT_NE(CardsCsv(quoted).find("\r\n\"a,\"\"b\"\"\",,,,,1,"), std::string::npos);
}

TEST(CardsCsv, ACellASpreadsheetWouldTurnIntoANumberKeepsItsForm)
{
    // Digits (leading zeros) and exponent forms are written as formulas
    // yielding the text; nothing else becomes a formula.
    const struct {
        const char *card;
        const char *cell;
    } rows[] = {
        {"00012345", "=\"00012345\""}, {"1E240", "=\"1E240\""}, {"1e5", "=\"1e5\""}, {"00BC614E", "00BC614E"},
        {"12E", "12E"},                {"E12", "E12"},          {"1E2E3", "1E2E3"}, {"=1E2", "'=1E2"},
        {"", ""},                      {"-0012345", "=\"-0012345\""}, {"+12345678901234567890", "=\"+12345678901234567890\""},
        {"-1+2", "'-1+2"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CardCell(row.card), row.cell) << row.card;
}
