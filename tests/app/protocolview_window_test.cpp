// The protocol view in the whole window against the simulated reader: a
// scripted session (a query, a set, a refused set, a report with a bad
// checksum, a query nobody answers, cards) shows its rows, pairs, latencies
// and problems; captured, the same session gives the same rows in rovi-cli
// monitor --frames, and played back by reader-sim --replay-answers the same
// received rows again.
#include "app/capturecontroller.h"
#include "app/mainwindow.h"
#include "tests/support/window.h"
#include "protocol/tracesheet.h"
#include "app/readerconsole.h"
#include "panel/cardtestpage.h"
#include "panel/protocolpage.h"
#include "protocol/capturefile.h"
#include "settings/portsettings.h"
#include "tests/support/controls.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/qtwait.h"
#include "tests/support/readersim.h"
#include "tests/support/tempdir.h"

#include <QAction>
#include <QLabel>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace rovi;

namespace {

// A row as both the window and rovi-cli say it, without times.
struct Seen {
    std::string dir, kind, problem;
    std::int64_t answers_back = 0; // how many rows before it the request it answers is (0: none)
    bool operator==(const Seen &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Seen &s)
{
    return out << s.dir << " " << s.kind << " " << s.problem << " -" << s.answers_back;
}

std::vector<Seen> SeenOf(const std::deque<TraceRow> &rows)
{
    std::vector<Seen> seen;
    for (const TraceRow &row : rows)
        seen.push_back({DirectionName(row.direction), KindName(row.kind), ProblemName(row.problem),
                        row.answers ? static_cast<std::int64_t>(row.number - row.answers) : 0});
    return seen;
}

void Connect(const test::ReaderSim &sim)
{
    settings::PortSettings s;
    s.port = sim.Path();
    settings::SavePortSettings(settings::kIniPath, s, true);
}

// The session, command by command, each waited for until its rows are in.
void RunSession(MainWindow &window, test::ReaderSim &sim)
{
    const FrameTrace &trace = window.Protocol().Trace();
    const auto rows_reach = [&](std::size_t n) {
        return test::WaitUntil([&] { return trace.Rows().size() >= n; }, 4000);
    };
    test::PanelControls panel(&window);
    panel.queryButton->click();
    ASSERT_TRUE(rows_reach(2));
    panel.SetButton(Field::wiegand)->click(); // what the report filled in
    ASSERT_TRUE(rows_reach(4));
    sim.Command("refuse\n");
    panel.SetButton(Field::id_addr)->click();
    ASSERT_TRUE(rows_reach(6));
    sim.Command("badsum\n");
    panel.queryButton->click();
    ASSERT_TRUE(rows_reach(8));
    sim.Command("drop\n");
    panel.queryButton->click();
    ASSERT_TRUE(rows_reach(9));
    // The time-out passes (a second), then cards come, well apart.
    test::Pump(1300);
    sim.Command("cards 300\n");
    ASSERT_TRUE(rows_reach(11));
    sim.Command("cards off\n");
    test::Pump(400); // a card on its way is in before the end
    window.Protocol().Model().Refresh();
}

} // namespace

TEST(ProtocolViewWindow, AScriptedSessionItsCaptureAndItsReplayGiveTheSameRows)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    const QString capture = QString::fromStdString((dir.Path() / "session.jsonl").string());
    std::vector<Seen> live;
    std::vector<std::int64_t> latencies;
    {
        test::ReaderSim sim;
        Connect(sim);
        MainWindow window;
        window.show();
        ASSERT_TRUE(window.Link().IsOpen());
        window.findChild<QTabWidget *>("pages")->setCurrentWidget(&window.Protocol());
        QString why;
        ASSERT_TRUE(window.Captures().StartCapture(capture, &why)) << why.toStdString();
        RunSession(window, sim);
        window.Captures().StopCapture();

        live = SeenOf(window.Protocol().Trace().Rows());
        const std::vector<Seen> expected_head{
            {"tx", "query", "", 0},       {"rx", "report", "", 1},
            {"tx", "set", "", 0},         {"rx", "ack_ok", "", 1},
            {"tx", "set", "", 0},         {"rx", "ack_failed", "refused", 1},
            {"tx", "query", "", 0},       {"rx", "report", "bad_checksum", 1},
            {"tx", "query", "no_reply", 0},
        };
        ASSERT_GE(live.size(), expected_head.size() + 2) << sim.Log();
        EXPECT_EQ(std::vector<Seen>(live.begin(), live.begin() + expected_head.size()), expected_head) << sim.Log();
        for (auto it = live.begin() + expected_head.size(); it != live.end(); ++it)
            EXPECT_EQ(*it, (Seen{"rx", "card", "", 0}));
        for (const TraceRow &row : window.Protocol().Trace().Rows())
            if (row.answers) {
                // A reply comes after its request, within the time-out,
                // timed to its last byte (not the silence that closes its chunk).
                EXPECT_GE(row.latency_ms, 0);
                EXPECT_LT(row.latency_ms, FrameTrace::kReplyTimeoutMs);
                latencies.push_back(row.latency_ms);
            }
        // In words, in the window's language.
        const TraceRow &failed = window.Protocol().Trace().Rows()[5];
        EXPECT_EQ(Meaning(failed), "设置失败：读卡器拒绝（结果字节 02，00 以外均为拒绝）");
        EXPECT_EQ(KindText(failed.kind), "应答失败");
        EXPECT_EQ(Meaning(window.Protocol().Trace().Rows()[1]).rfind("参数：id=1 wiegand=26", 0), 0u);
        EXPECT_TRUE(recorder.Texts().contains("设置失败"));
        EXPECT_TRUE(recorder.Texts().contains("发送失败"));
    }

    // rovi-cli reads the capture and cuts and pairs it the same way.
    QProcess cli;
    cli.start(QStringLiteral(ROVI_CLI_PATH), {"monitor", "--frames", "--replay", capture, "--json"});
    ASSERT_TRUE(cli.waitForFinished(10000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    std::vector<Seen> printed;
    std::vector<std::int64_t> printed_latencies;
    for (const QByteArray &line : cli.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        printed.push_back({o["dir"].toString().toStdString(), o["kind"].toString().toStdString(),
                           o["problem"].toString().toStdString(),
                           o.contains("answers") ? o["n"].toInteger() - o["answers"].toInteger() : 0});
        if (o.contains("latency_ms"))
            printed_latencies.push_back(o["latency_ms"].toInteger());
    }
    EXPECT_EQ(printed, live);
    ASSERT_EQ(printed_latencies.size(), latencies.size());
    for (std::size_t i = 0; i < latencies.size(); ++i) // the capture's times are the window's, to the ms
        EXPECT_NEAR(printed_latencies[i], latencies[i], 2);

    // reader-sim plays the capture back, answering the window's commands as
    // the reader did: the same session gives the same rows again.
    {
        test::ReaderSim sim({"--replay", capture, "--replay-answers"});
        Connect(sim);
        MainWindow window;
        window.show();
        ASSERT_TRUE(window.Link().IsOpen());
        window.findChild<QTabWidget *>("pages")->setCurrentWidget(&window.Protocol());
        RunSession(window, sim);
        EXPECT_EQ(SeenOf(window.Protocol().Trace().Rows()), live) << sim.Log();
    }
}

TEST(ProtocolViewWindow, ACaptureReplayedInTheWindowFillsTheViewAndTheCardPageWithoutAPort)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    const std::string path = (dir.Path() / "site.jsonl").string();
    {
        std::string text = CaptureHeader("2026-12-12 10:00:00.000");
        text += CaptureLine({0, true, std::string("\xFE\xF1\x00\x00\x00\x00\x00\x00\x00\x00\x00\xFF", 12)});
        text += CaptureLine({110, false, std::string("\xFE\xF1\x00\x01\x41\x01\x04\x20\x03\x05\x6F\xFF", 12)});
        text += CaptureLine({400, false, "12345678\r\n"});
        text += "{\"ms\":500,\"dir\":\"rx\",\"hex\":\"3";     // a line cut short
        text += "\n";
        text += CaptureLine({700, false, "12345678\r\n"});
        // Acknowledgements played back raise no box: nobody here asked.
        const std::string set_id("\xFE\xF1\x01\x05\x00\x00\x00\x00\x00\x00\x04\xFF", 12);
        text += CaptureLine({800, true, set_id});
        text += CaptureLine({900, false, std::string("\xFE\xF1\x00\xFF", 4)});
        text += CaptureLine({1000, true, set_id});
        text += CaptureLine({1100, false, std::string("\xFE\xF1\x01\xFF", 4)});
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    MainWindow window;
    window.ReplayAtStart(QString::fromStdString(path));
    window.show();
    EXPECT_FALSE(window.Link().IsOpen());
    EXPECT_TRUE(window.Captures().Replaying());
    EXPECT_TRUE(window.StatusText().startsWith("回放 site.jsonl")) << window.StatusText().toStdString();
    ASSERT_TRUE(test::WaitUntil([&] { return !window.Captures().Replaying(); }, 4000));
    EXPECT_EQ(window.StatusText(), "回放结束 site.jsonl：8 段（1 行无法读取，已跳过）");
    const auto &rows = window.Protocol().Trace().Rows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[1].kind, RowKind::Report);
    EXPECT_EQ(rows[1].answers, rows[0].number);
    EXPECT_EQ(window.CardTest().Model().Tally().TotalReads(), 2u);
    // The report filled the panel, as a live one would.
    EXPECT_EQ(test::PanelControls(&window).Mirror(Field::id_addr)->text(), "01");
    EXPECT_TRUE(recorder.Texts().isEmpty()) << recorder.Texts().join('|').toStdString();

    // The replay's times are the site's: the rows count from the capture's
    // start, the card test goes by the capture's clock; where it began is said.
    EXPECT_EQ(TraceCell(rows[1], TraceColumn::Time, window.Protocol().Trace().StartMs()), "110");
    const CardTally::Card &card = window.CardTest().Model().Tally().At(0);
    const auto site = [](const char *text) {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(
            QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd HH:mm:ss.zzz").toMSecsSinceEpoch()));
    };
    EXPECT_EQ(card.first, site("2026-12-12 10:00:00.400"));
    EXPECT_EQ(card.last, site("2026-12-12 10:00:00.700"));
    auto *totals = window.findChild<QLabel *>("traceTotals");
    EXPECT_TRUE(totals->text().contains("回放 site.jsonl 从第 1 行开始（时间从记录开始算，记录于 2026-12-12 10:00:00）"))
        << totals->text().toStdString();
    EXPECT_TRUE(window.Monitor().SavedText().contains("回放开始：site.jsonl（记录于 2026-12-12 10:00:00）"));

    // As fast as it can, after the rows already there: the same rows at the
    // same recorded times, marked from where they begin. The card test
    // starts afresh on the site's clock, once the user agrees.
    test::MenuAction(window, "replaySpeedFastest")->trigger();
    QString why;
    EXPECT_FALSE(window.Captures().Replay(QString::fromStdString(path), &why));
    EXPECT_TRUE(why.isEmpty()) << "No: nothing to warn of";
    ASSERT_EQ(recorder.questions.size(), 1u);
    EXPECT_TRUE(recorder.questions[0].text.contains("清除现在列出的 1 张卡")) << recorder.questions[0].text.toStdString();
    EXPECT_EQ(window.CardTest().Model().Tally().TotalReads(), 2u);
    recorder.answer = true;
    ASSERT_TRUE(window.Captures().Replay(QString::fromStdString(path), &why)) << why.toStdString();
    EXPECT_FALSE(window.Captures().Replaying()) << "fewer chunks than a batch: played at once, not over 1.1 s";
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[9].kind, RowKind::Report);
    EXPECT_EQ(rows[9].answers, rows[8].number);
    EXPECT_EQ(TraceCell(rows[9], TraceColumn::Time, window.Protocol().Trace().StartMs()), "110");
    EXPECT_EQ(TraceCell(rows[15], TraceColumn::Time, window.Protocol().Trace().StartMs()), "1100");
    EXPECT_TRUE(totals->text().contains("从第 9 行开始")) << totals->text().toStdString();
    EXPECT_EQ(window.CardTest().Model().Tally().TotalReads(), 2u);
    EXPECT_EQ(window.CardTest().Model().Tally().At(0).first, site("2026-12-12 10:00:00.400"));
}

// A capture that reaches its bound ends there and says so; the menu's
// check follows, and the file holds whole lines up to the bound.
TEST(ProtocolViewWindow, ACaptureStopsAtItsBoundAndSaysSo)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    test::ReaderSim sim;
    Connect(sim);
    MainWindow window;
    window.show();
    ASSERT_TRUE(window.Link().IsOpen());
    const std::string path = (dir.Path() / "small.jsonl").string();
    window.Captures().SetLimit(1000);
    QString why;
    ASSERT_TRUE(window.Captures().StartCapture(QString::fromStdString(path), &why)) << why.toStdString();
    sim.Command("cards 150\n"); // from now: a chunk a card, a line of some 52 bytes each
    QAction *capture = window.findChild<QAction *>("captureAction");
    EXPECT_TRUE(capture->isChecked());
    ASSERT_TRUE(test::WaitUntil([&] { return !window.Captures().Capturing(); }, 8000));
    EXPECT_FALSE(capture->isChecked());
    EXPECT_TRUE(recorder.Texts().join('|').contains("会话记录已达上限")) << recorder.Texts().join('|').toStdString();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_LE(text.size(), 1000);
    EXPECT_GT(text.size(), 800);
    const CaptureContents read = ParseCapture(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    EXPECT_EQ(read.bad_lines, 0u);
    ASSERT_FALSE(read.entries.empty());
    for (const CaptureEntry &entry : read.entries) // whole chunks: card records of 7 bytes (one or more a chunk)
        EXPECT_EQ(entry.bytes.size() % 7, 0u) << entry.bytes.size();
}
