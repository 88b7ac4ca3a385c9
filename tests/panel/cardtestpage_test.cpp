// The card test page: rows that follow the reads, cards that leave, the
// sorted table a screen reader reads, and the exported file.
#include "panel/cardtestpage.h"
#include "ui/linechart.h"
#include "protocol/cardsheet.h"
#include "protocol/hexstr.h"
#include "tests/support/files.h"
#include "tests/support/filetargets.h"
#include "tests/support/qtwait.h"
#include "tests/support/tempdir.h"

#include <QAccessible>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

using namespace rovi;
using namespace std::chrono_literals;

namespace {

// The page with a clock of the test's own, from a fixed moment.
struct PageFixture : ::testing::Test {
    CardTally::TimePoint now = CardTally::TimePoint(std::chrono::seconds(1796000000));
    panel::CardTestPage page{nullptr, [this] { return now; }};
    QTableView *table = page.findChild<QTableView *>("cardTable");

    // What the table shows in `row` (in its order) and `column`.
    QString Shown(int row, CardColumn column, int role = Qt::DisplayRole) const
    {
        return table->model()->index(row, static_cast<int>(column)).data(role).toString();
    }
    int RowOf(const QString &card) const
    {
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (Shown(row, CardColumn::Card) == card)
                return row;
        return -1;
    }
};

} // namespace

TEST_F(PageFixture, RowsFollowTheReadsAndACardLeftIsGreyed)
{
    page.AddRead("00BC614E", now);
    EXPECT_EQ(table->model()->rowCount(), 1) << "a new card is shown at once";
    now += 1s;
    page.AddRead(HexToBytes("02 00 BC 61 4E 9F 03（校验错）"), now);
    now += 1s;
    page.AddRead("00BC614E", now);
    const QLabel *totals = page.findChild<QLabel *>("cardTotals");
    ASSERT_TRUE(test::WaitUntil([&] { return totals->text().startsWith("卡片 2 张　读卡 3 次"); }, 2000)) << totals->text().toStdString();
    const int a = RowOf("0012345678");
    const int b = RowOf("02 00 BC 61 4E 9F 03（校验错）");
    ASSERT_GE(b, 0) << "a record whose check byte is wrong shows its bytes";
    EXPECT_EQ(Shown(a, CardColumn::MeanInterval), "2.00 秒");
    EXPECT_EQ(Shown(a, CardColumn::PerMinute), "2");
    EXPECT_EQ(Shown(a, CardColumn::State), "在场");
    EXPECT_EQ(Shown(b, CardColumn::MeanInterval), "");
    EXPECT_EQ(Shown(a, CardColumn::Reads), "2");

    // Time alone: B was last read 3.5 s ago, A 2.5 s ago.
    now += 2500ms;
    ASSERT_TRUE(test::WaitUntil([&] { return Shown(RowOf("02 00 BC 61 4E 9F 03（校验错）"), CardColumn::State) == "离开"; }, 2000));
    EXPECT_EQ(Shown(RowOf("0012345678"), CardColumn::State), "在场");
    EXPECT_EQ(Shown(RowOf("02 00 BC 61 4E 9F 03（校验错）"), CardColumn::Departures), "1");
    EXPECT_EQ(Shown(RowOf("0012345678"), CardColumn::Departures), "0");
    const QVariant grey = table->model()->index(RowOf("02 00 BC 61 4E 9F 03（校验错）"), 0).data(Qt::ForegroundRole);
    EXPECT_EQ(grey.value<QBrush>().color(), QPalette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_FALSE(table->model()->index(RowOf("0012345678"), 0).data(Qt::ForegroundRole).isValid());
    // A longer leave time brings it back.
    page.findChild<QDoubleSpinBox *>("leaveAfter")->setValue(10.0);
    EXPECT_EQ(Shown(RowOf("02 00 BC 61 4E 9F 03（校验错）"), CardColumn::State), "在场");

    // Sorted by reads, most first; then 清空.
    table->sortByColumn(static_cast<int>(CardColumn::Reads), Qt::DescendingOrder);
    EXPECT_EQ(Shown(0, CardColumn::Card), "0012345678");
    table->sortByColumn(static_cast<int>(CardColumn::Reads), Qt::AscendingOrder);
    EXPECT_EQ(Shown(0, CardColumn::Card), "02 00 BC 61 4E 9F 03（校验错）");
    page.findChild<QPushButton *>("clearCardsButton")->click();
    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_TRUE(totals->text().startsWith("卡片 0 张　读卡 0 次")) << totals->text().toStdString();
}

// The last minute's reads per second: a card walked away shows its curve
// falling to nothing while its row still says it is there.
TEST_F(PageFixture, TheRateChartFallsBeforeTheRowGreys)
{
    const auto *chart = page.findChild<LineChart *>("cardRateChart");
    ASSERT_NE(chart, nullptr);
    for (int i = 0; i < 40; ++i) { // four reads a second for ten seconds
        page.AddRead("A", now);
        now += 250ms;
    }
    page.AddRead("B", now);
    now += 1s;
    page.ShowRates();
    ASSERT_EQ(chart->AllSeries().size(), 1u);
    const auto &all = chart->AllSeries()[0].points;
    ASSERT_EQ(all.size(), 59u);
    EXPECT_EQ(all.back().x(), -1);
    EXPECT_EQ(all.front().x(), -59);
    EXPECT_EQ(all[all.size() - 2].y(), 4) << "a whole second of A's reads";
    EXPECT_EQ(all.back().y(), 1) << "B's read, the last whole second";

    // A selected: its own line beside all cards'.
    table->setCurrentIndex(table->model()->index(RowOf("0000000010"), 0));
    ASSERT_EQ(chart->AllSeries().size(), 2u);
    EXPECT_EQ(chart->AllSeries()[1].name, "0000000010"); // the hex format's A
    EXPECT_EQ(chart->AllSeries()[1].points[56].y(), 4);

    now += 1500ms; // walked away: no read for 2.75 s, the leave time 3 s
    page.ShowRates();
    EXPECT_EQ(chart->AllSeries()[1].points.back().y(), 0);
    EXPECT_EQ(chart->AllSeries()[1].points[chart->AllSeries()[1].points.size() - 2].y(), 0);
    EXPECT_EQ(Shown(RowOf("0000000010"), CardColumn::State), "在场");
}

// Hidden behind another tab the page only counts: no signal reaches a view,
// the totals and the clock rest; shown again it shows all that was counted.
TEST_F(PageFixture, AHiddenPageOnlyCountsAndShowsItAllWhenShownAgain)
{
    page.show();
    page.AddRead("A", now);
    page.hide();
    QSignalSpy inserted(table->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(table->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy totals(&page.Model(), &panel::CardTableModel::totalsChanged);
    for (int i = 0; i < 50; ++i) {
        now += 100ms;
        page.AddRead(i % 2 ? "A" : "B", now);
    }
    test::Pump(300); // the refresh's and the clock's periods go by
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(totals.count(), 0);
    EXPECT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(page.Model().Tally().TotalReads(), 51u);

    page.show();
    EXPECT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(Shown(RowOf("0000000010"), CardColumn::Reads), "26");
    EXPECT_TRUE(page.findChild<QLabel *>("cardTotals")->text().startsWith("卡片 2 张　读卡 51 次"));
}

TEST_F(PageFixture, ARowReachesAScreenReaderWithItsColumnNames)
{
    page.AddRead("12345678", now);
    page.Model().Refresh();
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(table);
    ASSERT_NE(view, nullptr);
    QAccessibleTableInterface *cells = view->tableInterface();
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->rowCount(), 1);
    ASSERT_EQ(cells->columnCount(), kCardColumns);
    QAccessibleInterface *cell = cells->cellAt(0, static_cast<int>(CardColumn::Reads));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), "1");
    EXPECT_EQ(cells->columnDescription(static_cast<int>(CardColumn::Reads)), "次数");
    EXPECT_EQ(cell->tableCellInterface()->columnIndex(), static_cast<int>(CardColumn::Reads));
    EXPECT_EQ(cells->cellAt(0, 0)->text(QAccessible::Name), "0012345678");
}

TEST_F(PageFixture, ExportWritesTheCsvAndRefusesWhatIsNoPlainFile)
{
    test::TempDir dir;
    page.AddRead("00BC614E", now);
    const QString path = QString::fromStdString((dir.Path() / "cards.csv").string());
    QString why;
    ASSERT_TRUE(page.ExportTo(path, &why)) << why.toStdString();
    EXPECT_EQ(panel::CardTestPage::ExportName(QDateTime(QDate(2026, 12, 11), QTime(15, 30, 59))), "读卡测试-2026-12-11-1530.csv");
    const std::string saved = test::ReadAll(path.toStdString());
    EXPECT_EQ(saved, CardsCsv(page.Model().Tally()));
    EXPECT_EQ(saved.rfind("\xEF\xBB\xBF卡号,", 0), 0u);
    EXPECT_NE(saved.find("\r\n=\"0012345678\",00BC614E,=\"188,24910\",12345678,"), std::string::npos) << saved;
#ifndef _WIN32
    const QString fifo = QString::fromStdString((dir.Path() / "fifo.csv").string());
    ASSERT_TRUE(test::NotPlainFiles()[0].make(fifo.toStdString(), dir.Path() / "elsewhere"));
    EXPECT_FALSE(page.ExportTo(fifo, &why));
    EXPECT_TRUE(why.contains("FIFO")) << why.toStdString();
#endif
}

// One tag read in the reader's three formats is one row with every form an
// installer meets; the column the access controller gets is marked.
TEST_F(PageFixture, OneTagInThreeFormatsIsOneRowInAllItsForms)
{
    page.AddRead(HexToBytes("02 00 BC 61 4E 93 03"), now, 1, {"COM3", CardTextFormat::Unknown});
    page.AddRead("00BC614E", now, 1, {"COM3", CardTextFormat::Hex});
    page.AddRead("12345678", now, 1, {"COM3", CardTextFormat::Decimal});
    page.Model().Refresh();
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(Shown(0, CardColumn::Card), "0012345678");
    EXPECT_EQ(Shown(0, CardColumn::Hex), "00BC614E");
    EXPECT_EQ(Shown(0, CardColumn::Wiegand26), "188,24910");
    EXPECT_EQ(Shown(0, CardColumn::Wiegand34), "12345678");
    EXPECT_EQ(Shown(0, CardColumn::Port), "COM3");
    EXPECT_EQ(Shown(0, CardColumn::Reads), "3");
    EXPECT_EQ(Shown(0, CardColumn::Card, Qt::ToolTipRole), "收到的记录：12345678（10进制卡号）");
    // The same tag on another port is its own row.
    page.AddRead("00BC614E", now, 1, {"COM4", CardTextFormat::Hex});
    EXPECT_EQ(table->model()->rowCount(), 2);

    const auto title = [&](CardColumn column) {
        return table->model()->headerData(static_cast<int>(column), Qt::Horizontal).toString();
    };
    const QLabel *controller = page.findChild<QLabel *>("controllerFormat");
    page.Model().SetControllerWiegand(WiegandOut::W34);
    EXPECT_EQ(title(CardColumn::Wiegand34), "韦根34 → 控制器");
    EXPECT_EQ(title(CardColumn::Wiegand26), "韦根26");
    EXPECT_EQ(controller->text(), "控制器收到：韦根34");
    page.Model().SetControllerWiegand(WiegandOut::W36); // no column guessed
    EXPECT_EQ(title(CardColumn::Wiegand34), "韦根34");
    EXPECT_EQ(title(CardColumn::Wiegand26), "韦根26");
    EXPECT_EQ(controller->text(), "控制器收到：韦根36（位排列未知，不换算）");
}

// The port closed (lent to a batch, dropped) and opened again: the cards
// present stay present, and the chart keeps their minute.
TEST_F(PageFixture, AClosedPortRaisesNoDeparture)
{
    page.show();
    page.AddRead("00BC614E", now, 1, {"COM3", CardTextFormat::Hex});
    page.Model().Pause();
    now += 30s;
    page.ShowRates();
    test::Pump(300); // the table's own looks at the clock go by
    EXPECT_EQ(Shown(0, CardColumn::State), "在场");
    EXPECT_EQ(Shown(0, CardColumn::Departures), "0");
    EXPECT_EQ(Shown(0, CardColumn::PerMinute), "1");
    const QLabel *totals = page.findChild<QLabel *>("cardTotals");
    EXPECT_TRUE(totals->text().endsWith("（串口已关闭，暂停）")) << totals->text().toStdString();
    page.Model().Resume();
    EXPECT_FALSE(totals->text().contains("暂停")) << totals->text().toStdString();
    now += 1s;
    page.AddRead("00BC614E", now, 1, {"COM3", CardTextFormat::Hex});
    page.Model().Refresh();
    EXPECT_EQ(Shown(0, CardColumn::Departures), "0");
    EXPECT_EQ(Shown(0, CardColumn::MeanInterval), "1.00 秒");
}

TEST_F(PageFixture, TheConverterShowsEveryFormAndTheBitsWithTheirParity)
{
    page.findChild<QPushButton *>("convertCardButton")->click();
    auto *typed = page.findChild<QLineEdit *>("cardConverter");
    const QLabel *result = page.findChild<QLabel *>("cardConverterResult");
    ASSERT_NE(typed, nullptr);
    ASSERT_TRUE(typed->isVisible());
    const QString tag = "卡上（十进制）：0012345678\n"
                        "十六进制：00BC614E\n"
                        "韦根26（设施码,卡号）：188,24910\n"
                        "韦根26 位：1 101111000110000101001110 0\n"
                        "韦根34：12345678\n"
                        "韦根34 位：1 00000000101111000110000101001110 0\n"
                        "标准格式的记录：02 00 BC 61 4E 93 03";
    for (const char *form : {"12345678", "0x00BC614E", "00bc614eh", "188,24910", "188，24910", "02 00 BC 61 4E 93 03"}) {
        typed->setText(QString::fromUtf8(form));
        EXPECT_EQ(result->text(), tag) << form;
    }
    typed->setText("4294967295");
    EXPECT_TRUE(result->text().contains("韦根26（设施码,卡号）：255,65535（只传低24位）\n")) << result->text().toStdString();
    typed->setText("256,1");
    EXPECT_TRUE(result->text().startsWith("不是卡号")) << result->text().toStdString();
    typed->clear();
    EXPECT_TRUE(result->text().isEmpty());
}
