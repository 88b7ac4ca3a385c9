// The card test page in the whole window, fed by the simulated reader:
// three cards in turn, one walked away and brought back, a query between.
#include "app/mainwindow.h"
#include "panel/cardtestpage.h"
#include "protocol/cardnumber.h"
#include "protocol/cardsheet.h"
#include "settings/portsettings.h"
#include "tests/support/controls.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/qtwait.h"
#include "tests/support/readersim.h"
#include "tests/support/tempdir.h"
#include "tests/support/window.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

using namespace rovi;

namespace {

// The window at start, set.ini naming the simulated reader and opening it.
void ConnectAtStart(const test::ReaderSim &sim)
{
    settings::PortSettings s;
    s.port = sim.Path();
    settings::SavePortSettings(settings::kIniPath, s, true);
}

// The card page lists the simulator's first `tags` cards and nothing else.
void ExpectTheSimulatorsCardsOnly(MainWindow &window, std::uint32_t tags)
{
    const CardTally &tally = window.CardTest().Model().Tally();
    QStringList listed, expected;
    for (std::size_t row = 0; row < tally.Size(); ++row)
        listed << QString::fromStdString(tally.At(row).text);
    for (std::uint32_t card = 12345678; card < 12345678 + tags; ++card)
        expected << QString::fromStdString(DecimalForm(card));
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
}

} // namespace

TEST(CardTestWindow, TheSimulatorsThreeCardsAndTheOneThatLeft)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    // A card every 350 ms (well apart from the 100 ms that joins chunks), so
    // each of the three every 1.05 s.
    test::ReaderSim sim({"--tags", "3", "--cards", "350"});
    ConnectAtStart(sim);
    MainWindow window;
    window.show();
    ASSERT_TRUE(window.Link().IsOpen());
    auto *pages = window.findChild<QTabWidget *>("pages");
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(0), "F1");
    EXPECT_EQ(pages->tabText(1), "读卡测试");
    EXPECT_EQ(pages->tabText(2), "功率扫描");
    EXPECT_EQ(pages->tabText(3), "协议");
    pages->setCurrentIndex(1);

    const CardTally &tally = window.CardTest().Model().Tally();
    auto row_of = [&](std::uint32_t card) -> const CardTally::Card * {
        const std::string text = DecimalForm(card); // a card is its number
        for (std::size_t row = 0; row < tally.Size(); ++row)
            if (tally.At(row).text == text)
                return &tally.At(row);
        return nullptr;
    };
    const std::uint32_t cards[3] = {12345678, 12345679, 12345680};
    ASSERT_TRUE(test::WaitUntil([&] {
        return std::all_of(std::begin(cards), std::end(cards), [&](auto c) { return row_of(c) && row_of(c)->reads >= 2; });
    }, 8000)) << tally.Size() << " cards";

    // A query's report on the same line is no card.
    test::PanelControls(&window).queryButton->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !test::PanelControls(&window).Mirror(Field::id_addr)->text().isEmpty(); }));
    EXPECT_EQ(tally.Size(), 3u);

    window.CardTest().findChild<QDoubleSpinBox *>("leaveAfter")->setValue(2.5);
    sim.Command("leave 12345679\n");
    ASSERT_TRUE(test::WaitUntil([&] { return row_of(12345679)->left; }, 6000));
    test::Pump(1200); // the others go on being read
    EXPECT_FALSE(row_of(12345678)->left);
    EXPECT_FALSE(row_of(12345680)->left);
    const std::uint64_t reads_when_left = row_of(12345679)->reads;
    sim.Command("return 12345679\n");
    ASSERT_TRUE(test::WaitUntil([&] { return !row_of(12345679)->left; }, 5000));
    EXPECT_GT(row_of(12345679)->reads, reads_when_left);
    EXPECT_EQ(tally.Size(), 3u);
    EXPECT_TRUE(recorder.messages.empty()) << recorder.messages[0].text.toStdString();
    window.close();
}

// Setting and reading a reader while its four tags are read every 150 ms,
// with a card beside every reply (in its chunk before or after it, just
// after it, between its two halves): each set is answered "设置成功" once,
// each query fills the panel, and the card page lists the four cards only.
TEST(CardTestWindow, SetsAndQueriesAreAnsweredWhileFourCardsAreRead)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    test::ReaderSim sim({"--tags", "4", "--cards", "150", "--crowd"});
    ConnectAtStart(sim);
    MainWindow window;
    window.show();
    ASSERT_TRUE(window.Link().IsOpen());
    const test::PanelControls c(&window);
    int answered_sets = 0, answered_queries = 0;
    for (int round = 0; round < 20; ++round) {
        const QString id = QString::number(round + 2);
        c.idAddress->setText(id);
        const std::size_t before = recorder.messages.size();
        c.SetButton(Field::id_addr)->click();
        if (test::WaitUntil([&] { return recorder.messages.size() > before; }, 3000) &&
            recorder.messages.back().text == "设置成功")
            ++answered_sets;
        c.idAddress->setText("1"); // the report must bring the reader's ID back
        c.queryButton->click();
        if (test::WaitUntil([&] { return c.idAddress->text() == id && !c.Mirror(Field::id_addr)->text().isEmpty(); },
                            3000))
            ++answered_queries;
    }
    test::Pump(1200); // no late time-out
    EXPECT_EQ(answered_sets, 20) << sim.Log();
    EXPECT_EQ(answered_queries, 20);
    EXPECT_EQ(recorder.messages.size(), 20u) << recorder.Texts().join(' ').toStdString();

    ExpectTheSimulatorsCardsOnly(window, 4);
    window.close();
}

// A reader that streams its cards without a pause, every write cut at a
// random point with a silence after its first piece (chunks end inside
// records and replies): sets and 查看参数 are answered while it streams,
// and the card table lists exactly its cards.
TEST(CardTestWindow, AStreamingLineCutAnywhereIsAnsweredAndListsExactlyItsCards)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    test::ReaderSim sim({"--tags", "4", "--cards", "100", "--stream", "--split-seed", "7"});
    ConnectAtStart(sim);
    MainWindow window;
    window.show();
    ASSERT_TRUE(window.Link().IsOpen());
    const test::PanelControls c(&window);
    for (int round = 0; round < 5; ++round) {
        const QString id = QString::number(round + 2);
        c.idAddress->setText(id);
        const std::size_t before = recorder.messages.size();
        c.SetButton(Field::id_addr)->click();
        ASSERT_TRUE(test::WaitUntil([&] { return recorder.messages.size() > before; }, 3000)) << sim.Log();
        EXPECT_EQ(recorder.messages.back().text, "设置成功");
        c.idAddress->setText("1");
        c.queryButton->click();
        EXPECT_TRUE(test::WaitUntil(
            [&] { return c.idAddress->text() == id && !c.Mirror(Field::id_addr)->text().isEmpty(); }, 3000));
    }
    test::Pump(1200); // no late time-out
    EXPECT_EQ(recorder.Texts(), QStringList(5, "设置成功"));

    ExpectTheSimulatorsCardsOnly(window, 4);
    window.close();
}

// One tag, the reader switched from format to format by the panel's sets
// (no query after them): one row throughout, though its hex digits
// (01234567) have no letter to tell them from decimal; the column its
// Wiegand output gives the controller follows the set. The port closed for
// longer than the leave time and opened again: no departure.
TEST(CardTestWindow, OneTagInEveryFormatIsOneRowAndAClosedPortIsAPause)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    test::ReaderSim sim({"--tags", "1", "--cards", "300", "--card-start", "19088743"}); // 0x01234567
    ConnectAtStart(sim);
    MainWindow window;
    window.show();
    ASSERT_TRUE(window.Link().IsOpen());
    window.findChild<QTabWidget *>("pages")->setCurrentWidget(&window.CardTest());
    window.CardTest().findChild<QDoubleSpinBox *>("leaveAfter")->setValue(1.5);
    const CardTally &tally = window.CardTest().Model().Tally();
    const auto reads = [&] { return tally.Size() > 0 ? tally.At(0).reads : 0; };
    ASSERT_TRUE(test::WaitUntil([&] { return reads() >= 2; }, 5000));

    const test::PanelControls c(&window);
    // Its report first: then each set it acknowledges is what it holds.
    c.queryButton->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !c.Mirror(Field::serial_fmt)->text().isEmpty(); }));
    for (const char *format : {"02", "03", "01"}) { // 16进制卡号, 10进制卡号, 标准格式
        SCOPED_TRACE(format);
        c.Mirror(Field::serial_fmt)->setText(format);
        const std::size_t answered = recorder.messages.size();
        c.SetButton(Field::serial_fmt)->click();
        ASSERT_TRUE(test::WaitUntil([&] { return recorder.messages.size() > answered; }, 3000));
        EXPECT_EQ(recorder.messages.back().text, "设置成功");
        const std::uint64_t before = reads();
        ASSERT_TRUE(test::WaitUntil([&] { return reads() >= before + 2; }, 5000));
        EXPECT_EQ(tally.Size(), 1u) << tally.At(tally.Size() - 1).text;
        EXPECT_EQ(tally.At(0).text, "0019088743");
    }

    // Set to Wiegand 34: that column is the controller's once the reader says yes.
    c.Mirror(Field::wiegand)->setText("42");
    c.SetButton(Field::wiegand)->click();
    const QAbstractItemModel *table = window.CardTest().findChild<QTableView *>("cardTable")->model();
    ASSERT_TRUE(test::WaitUntil([&] {
        return table->headerData(static_cast<int>(CardColumn::Wiegand34), Qt::Horizontal).toString() == "韦根34 → 控制器";
    }, 3000));

    test::MenuAction(window, "closePortAction")->trigger();
    test::Pump(3000); // twice the leave time
    EXPECT_FALSE(tally.At(0).left);
    test::MenuAction(window, "openPortAction")->trigger();
    ASSERT_TRUE(test::WaitUntil([&] { return window.Link().IsOpen(); }, 3000));
    const std::uint64_t reopened = reads();
    ASSERT_TRUE(test::WaitUntil([&] { return reads() > reopened; }, 3000));
    EXPECT_EQ(CardTally::Departures(tally.At(0)), 0u);
    window.close();
}
