// The protocol view's page: the table the trace fills, its filters, find,
// copy and export, and what it costs while hidden.
#include "panel/protocolpage.h"
#include "protocol/hexstr.h"
#include "protocol/tracesheet.h"
#include "tests/support/files.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/qtwait.h"
#include "tests/support/tempdir.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

using namespace rovi;

namespace {

// kQuery is the composed query as raw bytes; kBadSum differs from kReport only in its next-to-last
// byte, so it frames like a report but is flagged with a checksum problem.
const std::string kQuery(AsBytes(ComposeQuery()));
const std::string kReport = HexToBytes("FE F1 00 05 42 01 04 20 03 45 B4 FF");
const std::string kBadSum = HexToBytes("FE F1 00 05 42 01 04 20 03 45 B5 FF");

// The page on the test's clock, fed as the window feeds it.
struct ProtocolFixture : ::testing::Test {
    std::int64_t now = 0;
    // The page reads time only through this lambda, so every answer delay and timeout checked here
    // comes from the fixture's now, not the wall clock.
    panel::ProtocolPage page{nullptr, [this] { return now; }};
    QTableView *table = page.findChild<QTableView *>("traceTable");
    ChunkFeed feed{page.Trace()};

    void Sent(const std::string &bytes, std::int64_t ms)
    {
        // The clock moves before the chunk is fed, so the page's time and the chunk's time agree
        // when its row is built.
        now = ms;
        feed.Sent(bytes, ms);
    }
    void Received(const std::string &bytes, std::int64_t ms)
    {
        now = ms;
        feed.Received(bytes, ms);
    }
    QString Shown(int row, TraceColumn column) const
    {
        // Reads through the view's model, so whatever filter the page has set decides which rows
        // Column returns.
        return table->model()->index(row, static_cast<int>(column)).data().toString();
    }
    QStringList Column(TraceColumn column) const
    {
        QStringList cells;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            cells << Shown(row, column);
        return cells;
    }
    // A query answered, a card, a query with a bad report, a query nobody answers.
    void Session()
    {
        // Times are absolute; the Time column counts from the first chunk, so 1000 shows as 0 and
        // 1105 as 105.
        Sent(kQuery, 1000);
        Received(kReport, 1105);
        Received("0123ABCD\r\n", 1400);
        Sent(kQuery, 2000);
        Received(kBadSum, 2110);
        Sent(kQuery, 3000);
        // The last query never gets a reply; with no chunk arriving, moving the clock to 4500 and
        // calling Refresh is what lets the model mark it unanswered.
        now = 4500;
        page.Model().Refresh();
    }
};

} // namespace

TEST_F(ProtocolFixture, RowsWithTheirWordsPairsAndProblems)
{
    Session();
    ASSERT_EQ(table->model()->rowCount(), 6);
    EXPECT_EQ(Column(TraceColumn::Time), QStringList({"0", "105", "400", "1000", "1110", "2000"}));
    EXPECT_EQ(Column(TraceColumn::Kind), QStringList({"查询", "参数报告", "卡", "查询", "参数报告", "查询"}));
    // Each reply names the row it answers and the delay: 1105 - 1000 gives #1, 105 ms. The bad
    // report still pairs with query 4, at 2110 - 2000 = 110 ms.
    EXPECT_EQ(Column(TraceColumn::Answers), QStringList({"", "#1, 105 ms", "", "", "#4, 110 ms", ""}));
    EXPECT_EQ(Column(TraceColumn::Problem), QStringList({"", "", "", "", "校验和错误", "超时无应答"}));
    EXPECT_EQ(Shown(1, TraceColumn::Bytes), "FE F1 00 05 42 01 04 20 03 45 B4 FF");
    // Problems stand out.
    EXPECT_FALSE(table->model()->index(5, 0).data(Qt::ForegroundRole).isNull());
    EXPECT_TRUE(table->model()->index(1, 0).data(Qt::ForegroundRole).isNull());
    // The two problem rows are the paired bad report and the unanswered query.
    EXPECT_EQ(page.findChild<QLabel *>("traceTotals")->text(), "6 行，其中 2 行有问题");
}

TEST_F(ProtocolFixture, FiltersShowTheRowsAskedFor)
{
    Session();
    // ShowOnly replaces the earlier row filter, but the direction filter is separate and stays
    // until it is cleared with nullopt.
    page.ShowOnly(panel::TraceFilterModel::Show::Problems);
    EXPECT_EQ(Column(TraceColumn::Number), QStringList({"5", "6"}));
    page.ShowOnly(panel::TraceFilterModel::Show::Kind, RowKind::Card);
    EXPECT_EQ(Column(TraceColumn::Number), QStringList({"3"}));
    page.ShowOnly(panel::TraceFilterModel::Show::All);
    page.ShowDirection(TraceDirection::Sent);
    EXPECT_EQ(Column(TraceColumn::Number), QStringList({"1", "4", "6"}));
    // A row flagged later joins the problems shown.
    page.ShowDirection(std::nullopt);
    page.ShowOnly(panel::TraceFilterModel::Show::Problems);
    // A fourth query goes unanswered for 1100 ms; after Refresh it appears under the problems
    // filter without that filter being set again.
    Sent(kQuery, 5000);
    now = 6100;
    page.Model().Refresh();
    EXPECT_EQ(Column(TraceColumn::Number), QStringList({"5", "6", "7"}));
}

TEST_F(ProtocolFixture, FindCopyAndExport)
{
    Session();
    // Byte search ignores case and spacing; row index 4 holds kBadSum.
    EXPECT_TRUE(page.FindNext("45 b5"));   // bytes, however typed
    EXPECT_EQ(table->currentIndex().row(), 4);
    // Row 4 also holds FE F1, so the search begins past the current row and lands on row 5.
    EXPECT_TRUE(page.FindNext("fef1"));    // the next row after it with them
    EXPECT_EQ(table->currentIndex().row(), 5);
    // No row after 5 holds 0123ABCD, so the search wraps around to the card at index 2.
    EXPECT_TRUE(page.FindNext("0123abcd")); // words
    EXPECT_EQ(table->currentIndex().row(), 2);
    EXPECT_FALSE(page.FindNext("no such thing"));

    table->selectRow(1);
    // The copy is a header of column titles, then each selected row tab-separated and ending in a
    // newline; the last field is empty because this row has no problem.
    page.CopySelected();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("序号\t时间 (ms)\t")) << copied.toStdString();
    EXPECT_TRUE(copied.endsWith("2\t105\t接收\t参数报告\t参数：id=5 wiegand=34 format=standard baud=9600 power=software:1 "
                                "reread=3s send=5s\tFE F1 00 05 42 01 04 20 03 45 B4 FF\t#1, 105 ms\t\n"))
        << copied.toStdString();

    test::TempDir dir;
    // The export writes only the rows the filter shows, with CRLF line ends.
    page.ShowOnly(panel::TraceFilterModel::Show::Problems);
    const QString path = QString::fromStdString((dir.Path() / "trace.csv").string());
    QString why;
    ASSERT_TRUE(page.ExportTo(path, &why)) << why.toStdString();
    const std::string csv = test::ReadAll(path.toStdString());
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv; // the titles and the two rows shown
    EXPECT_NE(csv.find("\r\n6,2000,发送,查询,读取全部参数,FE F1 00 00 00 00 00 00 00 00 00 FF,,超时无应答\r\n"), std::string::npos) << csv;
}

// Hidden, the page keeps rows without telling its views; shown, they get
// everything at once, the bound's drops included.
TEST_F(ProtocolFixture, HiddenItKeepsRowsAndTellsNoView)
{
    // With live off, the model takes every chunk but emits no row or data signals, so the view
    // stays at zero rows until live is set again.
    page.Model().SetLive(false);
    QSignalSpy inserted(&page.Model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&page.Model(), &QAbstractItemModel::dataChanged);
    // 30000 cards plus one query make 30001 rows, more than the trace's bound keeps.
    for (int i = 0; i < 30000; ++i)
        Received("0123ABCD\r\n", 1000 + i * 300);
    Sent(kQuery, 100000000);
    now = 100002000;
    // Lets queued events run, so any deferred notice would have reached the spies.
    test::Pump(300);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(table->model()->rowCount(), 0);
    page.Model().SetLive(true);
    // Going live hands the view the kept rows at once: the newest kMaxRows, so the first row shown
    // is number 30001 - kMaxRows + 1.
    EXPECT_EQ(table->model()->rowCount(), static_cast<int>(FrameTrace::kMaxRows));
    EXPECT_EQ(Shown(0, TraceColumn::Number), QString::number(30001 - FrameTrace::kMaxRows + 1));
    EXPECT_EQ(Shown(table->model()->rowCount() - 1, TraceColumn::Problem), "超时无应答");
    // The dropped count is 30001 - kMaxRows, so the label's 10001 holds only with a bound of 20000
    // rows.
    EXPECT_TRUE(page.findChild<QLabel *>("traceTotals")->text().contains("已丢弃 10001 行较早的记录"));
}
