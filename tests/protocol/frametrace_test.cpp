// The protocol view's rows: what each frame is, which request a reply
// answers and after how long, and what is wrong.
#include "protocol/cardsheet.h"
#include "protocol/frametrace.h"
#include "protocol/hexstr.h"
#include "protocol/tracesheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rovi;

namespace {

const std::string kQuery = std::string(AsBytes(ComposeQuery()));
const std::string kSetId = std::string(AsBytes(ComposeFieldSet(Field::id_addr, 5)));
const std::string kReset = std::string(AsBytes(ComposeFactoryReset()));
const std::string kSetAll = std::string(AsBytes(ComposeSetAll({0, 5, 0x42, 0, 4, 0, 0, 0})));
const std::string kReport = HexToBytes("FE F1 00 05 42 01 04 20 03 45 B4 FF");
const std::string kBadSum = HexToBytes("FE F1 00 05 42 01 04 20 03 45 B5 FF");
const std::string kAckOk = HexToBytes("FE F1 00 FF");
const std::string kAckFailed = HexToBytes("FE F1 02 FF");
const std::string kCard = "0123ABCD\r\n";

// One step of a session: bytes sent, a chunk received, or time passing.
struct Step {
    // ms is an absolute session time for all three kinds of step; a Tick carries no bytes.
    enum { Tx, Rx, Tick } what;
    std::string bytes;
    // In Describe, answers is the number of the request row (counted from 1), and latency_ms is
    // the gap to it. For "rx:ack_ok<2@240", the set was sent at 10 and the ack arrived at 250.
    std::int64_t ms;
};

// The rows in short: "tx:query rx:report<1@105 rx:card(0123ABCD) tx:set!no_reply".
std::string Describe(const FrameTrace &trace)
{
    std::string words;
    for (const TraceRow &row : trace.Rows()) {
        words += words.empty() ? "" : " ";
        words += std::string(DirectionName(row.direction)) + ":" + KindName(row.kind);
        if (row.kind == RowKind::Card)
            words += "(" + Detail(row) + ")";
        if (row.problem != RowProblem::None)
            words += std::string("!") + ProblemName(row.problem);
        if (row.answers)
            words += "<" + std::to_string(row.answers) + "@" + std::to_string(row.latency_ms);
    }
    return words;
}

// max_rows bounds the trace for the bound test; every other caller keeps the default.
FrameTrace Play(const std::vector<Step> &steps, std::size_t max_rows = FrameTrace::kMaxRows)
{
    FrameTrace trace(max_rows);
    // The feed is built on this trace, so each Sent, Received and Tick it cuts ends up as rows
    // here.
    ChunkFeed feed(trace); // cut as the window cuts
    for (const Step &step : steps) {
        switch (step.what) {
        case Step::Tx: feed.Sent(step.bytes, step.ms); break;
        case Step::Rx: feed.Received(step.bytes, step.ms); break;
        case Step::Tick: feed.Tick(step.ms); break;
        }
    }
    // The trace is the result; the feed is used only during the loop.
    return trace;
}

struct Case {
    const char *name;
    std::vector<Step> steps;
    // The expected Describe output of the whole session, one word per row.
    const char *rows;
};

} // namespace

TEST(FrameTrace, SessionsGiveTheirRows)
{
    // Worked cases: "requests waiting at once" answers in order sent. The report at 120 answers
    // row 1 (120 − 0), and the ack at 250 answers row 2 (250 − 10 = 240). A query left unanswered
    // is flagged no_reply by the 1001 ms tick. A report at 1500 is then unrequested, because its
    // request has already been given up.
    const Case cases[] = {
        {"a query and its report", {{Step::Tx, kQuery, 1000}, {Step::Rx, kReport, 1105}}, "tx:query rx:report<1@105"},
        {"a set and its acknowledgement", {{Step::Tx, kSetId, 0}, {Step::Rx, kAckOk, 100}}, "tx:set rx:ack_ok<1@100"},
        {"a refused set", {{Step::Tx, kSetId, 0}, {Step::Rx, kAckFailed, 100}}, "tx:set rx:ack_failed!refused<1@100"},
        {"factory reset and set-all frames", {{Step::Tx, kReset, 0}, {Step::Rx, kAckOk, 100}, {Step::Tx, kSetAll, 200}},
         "tx:factory_reset rx:ack_ok<1@100 tx:set_all"},
        {"a report whose checksum fails still answers", {{Step::Tx, kQuery, 0}, {Step::Rx, kBadSum, 110}},
         "tx:query rx:report!bad_checksum<1@110"},
        {"no reply within the time-out", {{Step::Tx, kQuery, 0}, {Step::Tick, "", 1000}, {Step::Tick, "", 1001}},
         "tx:query!no_reply"},
        {"a reply after the time-out answers nothing", {{Step::Tx, kQuery, 0}, {Step::Rx, kReport, 1500}},
         "tx:query!no_reply rx:report!unrequested"},
        {"a reply nobody asked for", {{Step::Rx, kAckOk, 0}}, "rx:ack_ok!unrequested"},
        {"a card beside the reply", {{Step::Tx, kQuery, 0}, {Step::Rx, kCard + kReport, 120}},
         "tx:query rx:card(0123ABCD) rx:report<1@120"},
        {"a reply in two chunks is one row, timed by its end",
         {{Step::Tx, kQuery, 0}, {Step::Rx, kReport.substr(0, 8), 100}, {Step::Rx, kReport.substr(8), 400}},
         "tx:query rx:report<1@400"},
        {"a frame's start that never completed",
         {{Step::Rx, HexToBytes("11 FE F1 00 05"), 0}, {Step::Tick, "", 900}, {Step::Tick, "", 1200}},
         "rx:unknown!not_a_frame rx:unknown!not_a_frame"},
        {"the echo of the command alone is no reply",
         {{Step::Tx, kQuery, 0}, {Step::Rx, kQuery, 20}, {Step::Rx, kReport, 200}}, "tx:query rx:echo rx:report<1@200"},
        {"a reply with a card inside it is one row, timed by its last byte",
         {{Step::Tx, kQuery, 0},
          {Step::Rx, kReport.substr(0, 6), 100},
          {Step::Rx, kCard, 250},
          {Step::Rx, kReport.substr(6), 400}},
         "tx:query rx:card(0123ABCD) rx:report<1@400"},
        {"the echo of the command is no reply",
         {{Step::Tx, kQuery, 0}, {Step::Rx, kQuery + kCard, 20}, {Step::Rx, kReport, 200}},
         "tx:query rx:echo rx:card(0123ABCD) rx:report<1@200"},
        {"raw bytes are answered by whatever comes",
         {{Step::Tx, HexToBytes("AA BB"), 0}, {Step::Rx, HexToBytes("01 02 03"), 150}},
         "tx:raw rx:unknown!not_a_frame<1@150"},
        {"unknown bytes after a command answer nothing",
         {{Step::Tx, kQuery, 0}, {Step::Rx, HexToBytes("01 04 05"), 150}, {Step::Rx, kReport, 300}},
         "tx:query rx:unknown!not_a_frame rx:report<1@300"},
        {"requests waiting at once are answered in order",
         {{Step::Tx, kQuery, 0}, {Step::Tx, kSetId, 10}, {Step::Rx, kReport, 120}, {Step::Rx, kAckOk, 250}},
         "tx:query tx:set rx:report<1@120 rx:ack_ok<2@240"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Describe(Play(c.steps)), c.rows) << c.name;
}

TEST(FrameTrace, ABoundKeepsTheNewestRowsAndTheirNumbers)
{
    // Five rows against a bound of three, so rows 1 and 2 are dropped while numbering goes on at
    // 3, 4 and 5.
    FrameTrace trace = Play({{Step::Tx, kQuery, 0},
                            {Step::Rx, kReport, 100},
                            {Step::Rx, kCard, 400},
                            {Step::Rx, kCard, 700},
                            {Step::Tx, kQuery, 800}},
                           3);
    EXPECT_EQ(trace.Dropped(), 2u);
    EXPECT_EQ(trace.Added(), 5u);
    ASSERT_EQ(trace.Rows().size(), 3u);
    EXPECT_EQ(trace.Rows().front().number, 3u);
    EXPECT_EQ(trace.Find(2), nullptr);
    // Row 4 is the second card, received at 700.
    EXPECT_EQ(trace.Find(4)->ms, 700);
    EXPECT_EQ(trace.StartMs(), 0); // the first row's, dropped or not

    // A request flagged later is told once; one dropped by then is not.
    trace.Tick(1900);
    // The tick at 1900 flags only row 5, the query sent at 800; row 1 was answered by the report.
    // TakeChanged empties the list, so a second call returns nothing.
    EXPECT_EQ(trace.TakeChanged(), std::vector<std::uint64_t>{5});
    EXPECT_TRUE(trace.TakeChanged().empty());
    EXPECT_EQ(trace.Rows().back().problem, RowProblem::NoReply);

    trace.Clear();
    EXPECT_TRUE(trace.Rows().empty());
    // Clear also resets the dropped count, so the next row starts both the numbering and StartMs
    // over.
    EXPECT_EQ(trace.Dropped(), 0u);
    trace.Sent(kQuery, 5000);
    EXPECT_EQ(trace.Rows().front().number, 1u); // numbered afresh, as the times
    EXPECT_EQ(trace.StartMs(), 5000);
}

TEST(FrameTrace, RowsInWords)
{
    const FrameTrace trace = Play({{Step::Tx, kQuery, 0},
                                  {Step::Rx, kReport, 105},
                                  {Step::Tx, kSetId, 200},
                                  {Step::Rx, kAckFailed, 300},
                                  {Step::Tx, kReset, 400},
                                  {Step::Rx, kCard, 500},
                                  {Step::Tx, HexToBytes("AA BB CC"), 600}});
    const auto &rows = trace.Rows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(Meaning(rows[0]), "读取全部参数");
    EXPECT_EQ(Meaning(rows[1]), "参数：id=5 wiegand=34 format=standard baud=9600 power=software:1 reread=3s send=5s");
    EXPECT_EQ(Meaning(rows[2]), "设置 id=5");
    EXPECT_EQ(Meaning(rows[3]), "设置失败：读卡器拒绝（结果字节 02，00 以外均为拒绝）");
    EXPECT_EQ(Meaning(rows[4]), "恢复出厂设置");
    EXPECT_EQ(Meaning(rows[5]), "0123ABCD");
    EXPECT_EQ(Meaning(rows[6]), "3 字节");
    // A reply's answer cell is the request number and its latency; a request itself shows an empty
    // cell.
    EXPECT_EQ(AnswerText(rows[1]), "#1, 105 ms");
    EXPECT_EQ(AnswerText(rows[0]), "");

    // The table as text and as CSV: a title line, then a line a row.
    const std::vector<const TraceRow *> two{&rows[2], &rows[5]};
    // The second argument is the start time that the time column counts from. Columns are
    // separated by tabs and lines end with a single newline.
    EXPECT_EQ(TraceText(two, 0), "序号\t时间 (ms)\t方向\t类型\t含义\t字节\t应答请求\t问题\n"
                                 "3\t200\t发送\t单项设置\t设置 id=5\tFE F1 00 05 00 00 00 00 00 00 05 FF\t\t\n"
                                 "6\t500\t接收\t卡\t0123ABCD\t30 31 32 33 41 42 43 44 0D 0A\t\t\n");
    const std::string csv = TraceCsv(two, 0, 7);
    // The CSV begins with the UTF-8 byte order mark and ends its lines with CR LF.
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(csv.find("\r\n3,200,发送,单项设置,设置 id=5,FE F1 00 05 00 00 00 00 00 00 05 FF,,\r\n"), std::string::npos) << csv;
    // TraceCsv's third argument appears as a closing line giving the count of dropped rows, padded
    // with commas to the full column count.
    EXPECT_NE(csv.find("\r\n已丢弃 7 行较早的记录,,,,,,,\r\n"), std::string::npos) << csv;
}

// Copied (复制, Ctrl+C) or exported, a card's text that starts like a
// formula stays text in a spreadsheet; a time before the start stays a
// number.
TEST(FrameTrace, CopiedAndExportedCellsKeepFormulasOutAndNumbersIn)
{
    // A card whose text would start a formula, received at 100.
    const FrameTrace trace = Play({{Step::Rx, std::string("=1+2\r\n"), 100}});
    const std::vector<const TraceRow *> rows{&trace.Rows()[0]};
    const std::string text = TraceText(rows, 5000);
    // With a start of 5000 the time is 100 − 5000 = −4900; it stays a plain number, while the card
    // text gets a leading quote.
    EXPECT_NE(text.find("\n1\t-4900\t接收\t卡\t'=1+2\t"), std::string::npos) << text;
    const std::string csv = TraceCsv(rows, 5000, 0);
    EXPECT_NE(csv.find("\r\n1,-4900,接收,卡,'=1+2,"), std::string::npos) << csv;
    const struct {
        const char *cell;
        const char *guarded;
    } cells[] = {{"-4900", "-4900"}, {"+1.5", "+1.5"}, {"-1+2", "'-1+2"}, {"-", "'-"}, {"@SUM(A1)", "'@SUM(A1)"},
                 {"=A1", "'=A1"},    {"12", "12"},     {"-.5", "-.5"},    {"-1.", "-1."}, {"", ""}};
    for (const auto &c : cells)
        EXPECT_EQ(FormulaGuarded(c.cell), c.guarded) << c.cell;
}

// A replay's rows count their times from its start, 清空 or not; what waited
// for a reply when it began, and what it left waiting when the port opens
// again, was not answered.
TEST(FrameTrace, AReplaysRowsCountFromItsStartAndWhatWaitsAcrossItIsNotAnswered)
{
    FrameTrace trace;
    trace.Sent(kQuery, 1000); // live, just before the replay
    // BeginReplay marks the live query still waiting as no_reply, and its result, 2, matches the
    // number of the replay's first row. Times then count from 50 000, so the replay's query at 50
    // 120 shows 120.
    EXPECT_EQ(trace.BeginReplay(50'000), 2u);
    trace.Sent(kQuery, 50'120); // the replay's own, never answered in it
    const auto time = [&](std::size_t row) { return TraceCell(trace.Rows()[row], TraceColumn::Time, trace.StartMs()); };
    EXPECT_EQ(time(0), "0");
    EXPECT_EQ(time(1), "120");
    EXPECT_EQ(trace.Rows()[0].problem, RowProblem::NoReply);
    EXPECT_EQ(trace.Rows()[1].problem, RowProblem::None);
    trace.LiveAgain();
    // LiveAgain gives up on what the replay left waiting, flagging the query at 50 120.
    EXPECT_EQ(trace.Rows()[1].problem, RowProblem::NoReply);
    trace.Clear();
    trace.Sent(kQuery, 51'000); // live again: from the first row after 清空
    trace.Sent(kQuery, 51'400);
    // After a live Clear, times count from the first new row at 51 000, so 51 400 shows 400.
    EXPECT_EQ(time(1), "400");

    FrameTrace replaying;
    replaying.BeginReplay(10'000);
    replaying.Sent(kQuery, 10'100);
    replaying.Clear(); // 清空 during the replay: still the capture's times
    replaying.Sent(kQuery, 10'900);
    // A Clear during a replay keeps the replay's start of 10 000, so 10 900 shows 900, not 0.
    EXPECT_EQ(TraceCell(replaying.Rows()[0], TraceColumn::Time, replaying.StartMs()), "900");
}
