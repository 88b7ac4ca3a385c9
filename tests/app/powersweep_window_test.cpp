// The power sweep page in the whole window, on the simulated reader with
// three cards reaching at levels 5, 12 and 20: a sweep's rows, chart and
// advice, its replies kept from the panel, and the power byte set back
// however the sweep ends (finished, stopped, reader gone, window closed).
#include "app/mainwindow.h"
#include "app/readerconsole.h"
#include "app/batchsetupdialog.h"
#include "app/capturecontroller.h"
#include "app/sweepcontroller.h"
#ifndef _WIN32
#include "app/quitsignals.h"

#include <csignal>
#endif
#include "panel/powersweeppage.h"
#include "panel/trafficmonitor.h"
#include "protocol/hexstr.h"
#include "settings/portsettings.h"
#include "settings/powerrestoreduty.h"
#include "tests/support/controls.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/qtwait.h"
#include "tests/support/readersim.h"
#include "tests/support/window.h"
#include "tests/support/tempdir.h"
#include "ui/linechart.h"
#include "ui/translation.h"

#include <QRegularExpression>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <memory>

using namespace rovi;

namespace {

constexpr int kMust = 1, kMustNot = 2; // the card list's tick columns

// The reader's power byte, asked by the panel's query (its mirror shows it).
QString AskedPower(MainWindow &window)
{
    test::PanelControls c(&window);
    c.Mirror(Field::power)->clear();
    c.queryButton->click();
    if (!test::WaitUntil([&] { return !c.Mirror(Field::power)->text().isEmpty(); }))
        ADD_FAILURE() << "no report came for the power";
    return c.Mirror(Field::power)->text();
}

class SweepWindow : public testing::Test {
protected:
    void SetUp() override
    {
        settings::PortSettings s;
        s.port = sim.Path();
        settings::SavePortSettings(settings::kIniPath, s, true);
        window = std::make_unique<MainWindow>();
        window->show();
        ASSERT_TRUE(window->Link().IsOpen());
        auto *pages = window->findChild<QTabWidget *>("pages");
        pages->setCurrentWidget(&page());
        Spin("sweepFrom")->setValue(4);
        Spin("sweepTo")->setValue(20);
        Spin("sweepStep")->setValue(8);
        Spin("sweepSeconds")->setValue(1);
        Spin("sweepSettle")->setValue(150);
    }
    void TearDown() override
    {
        if (window)
            window->close();
    }

    panel::PowerSweepPage &page() { return window->PowerSweepPage(); }
    QSpinBox *Spin(const char *name) { return page().findChild<QSpinBox *>(name); }
    QPushButton *Button(const char *name) { return page().findChild<QPushButton *>(name); }
    QString Status() { return page().findChild<QLabel *>("sweepStatus")->text(); }
    bool WaitForEnd() { return test::WaitUntil([&] { return !window->Sweeps().Running(); }, 20000); }

    QString PowerMirror() { return AskedPower(*window); }

    test::TempDir dir;
    test::MessageRecorder recorder;
    // A read every 120 ms at most: the line is silent between reads long
    // enough to end each chunk.
    test::ReaderSim sim{{"--tags", "3", "--reach", "5,12,20", "--cards", "120"}};
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(SweepWindow, ASweepShowsItsLevelsAdvisesAndLeavesThePanelAlone)
{
    test::PanelControls c(window.get());
    Button("sweepStartButton")->click();
    EXPECT_TRUE(window->Sweeps().Running());
    EXPECT_FALSE(window->Panel()->isEnabled());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(window->Panel()->isEnabled());
    EXPECT_EQ(Status(), "扫描完成。 功率已恢复为原来的 软件控制 1 级。");
    // Its query's report and its acknowledgements were its own.
    EXPECT_TRUE(recorder.messages.empty()) << recorder.messages[0].text.toStdString();
    EXPECT_TRUE(c.Mirror(Field::id_addr)->text().isEmpty());
    // Its frames are in the hex log, as sent.
    EXPECT_TRUE(window->Monitor().SavedText().contains("FE F1 00 00 00 00 00 23 00 00 23 FF"));

    auto *levels = page().findChild<QTableWidget *>("sweepTable");
    ASSERT_EQ(levels->rowCount(), 3);
    EXPECT_EQ(levels->item(0, 0)->text(), "4");
    EXPECT_EQ(levels->item(0, 2)->text(), "0");
    EXPECT_EQ(levels->item(1, 2)->text(), "2");
    EXPECT_EQ(levels->item(2, 2)->text(), "3");
    auto *chart = page().findChild<LineChart *>("sweepChart");
    EXPECT_EQ(chart->AllSeries().size(), 3u);
    EXPECT_EQ(chart->Threshold(), 1.0);

    // Ticked: the first two must be read (at their reach a card is read on
    // one chance in three: a low rate asked), the third must not.
    page().findChild<QDoubleSpinBox *>("sweepMinRate")->setValue(0.3);
    auto *cards = page().findChild<QTableWidget *>("sweepCards");
    ASSERT_EQ(cards->rowCount(), 3);
    cards->item(0, kMust)->setCheckState(Qt::Checked);
    cards->item(1, kMust)->setCheckState(Qt::Checked);
    cards->item(2, kMustNot)->setCheckState(Qt::Checked);
    EXPECT_EQ(page().Advised(), 12);
    EXPECT_EQ(chart->Marker(), 12.0);
    EXPECT_TRUE(chart->AllSeries().back().apart);
    // 4 misses the second card: 12 is the band's only level, without margin.
    EXPECT_EQ(chart->Band(), std::make_pair(12.0, 12.0));
    const QString advice = page().findChild<QLabel *>("sweepAdvice")->text();
    EXPECT_TRUE(advice.contains("可用范围：只有 12 级。")) << advice.toStdString();
    EXPECT_TRUE(advice.contains("建议级别：12（没有余量")) << advice.toStdString();
    // Wanted and unwanted at once is no choice: the other tick goes.
    cards->item(2, kMust)->setCheckState(Qt::Checked);
    EXPECT_EQ(cards->item(2, kMustNot)->checkState(), Qt::Unchecked);
    cards->item(2, kMustNot)->setCheckState(Qt::Checked);

    // 设为建议级别 is the panel's own set of the power group, with its box.
    ASSERT_TRUE(Button("sweepApplyButton")->isEnabled());
    Button("sweepApplyButton")->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !recorder.messages.empty(); }));
    EXPECT_EQ(recorder.messages[0].text, "设置成功");
    EXPECT_EQ(PowerMirror(), "2B");
    // The status says what was done last, in the window's language.
    auto *status = page().findChild<QLabel *>("sweepStatus");
    EXPECT_EQ(status->text(), "功率级别 12 已发给读卡器。");
    ASSERT_TRUE(UseLanguage(Language::English));
    test::Pump(50);
    EXPECT_EQ(status->text(), "Power level 12 sent to the reader.");
    ASSERT_TRUE(UseLanguage(Language::Chinese));
    test::Pump(50);

    // The table and the chart to files, through the safe save routine.
    QString why;
    ASSERT_TRUE(page().ExportTo("sweep.csv", &why)) << why.toStdString();
    QFile csv("sweep.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF功率级别,计数秒数,卡号,读卡次数,每秒读卡,要求\r\n4,")) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains(",不能读到\r\n"));
    ASSERT_TRUE(page().SaveChartTo("sweep.png", &why)) << why.toStdString();
    // The saved chart says what it is: the sweep's time, port and reader,
    // and the cards ticked, above a chart at least 800 wide.
    const QStringList heading = page().SavedChartHeading();
    ASSERT_EQ(heading.size(), 3);
    EXPECT_TRUE(QRegularExpression("^功率扫描　\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$").match(heading[0]).hasMatch())
        << heading[0].toStdString();
    EXPECT_EQ(heading[1], "串口：" + QString::fromStdString(sim.Path()) + "　读卡器 ID：1");
    EXPECT_TRUE(heading[2].contains("必须读到：" + cards->item(0, 0)->text() + "、" + cards->item(1, 0)->text()))
        << heading[2].toStdString();
    EXPECT_TRUE(heading[2].contains("不能读到：" + cards->item(2, 0)->text())) << heading[2].toStdString();
    const QImage png("sweep.png");
    EXPECT_GE(png.width(), std::max(800, chart->width()) * 2);
    EXPECT_GT(png.height(), std::max(450, chart->height()) * 2);

    // 开始扫描 again asks before the results go; No keeps them.
    recorder.answer = false;
    Button("sweepStartButton")->click();
    ASSERT_EQ(recorder.questions.size(), 1u);
    EXPECT_TRUE(recorder.questions[0].text.contains("清除上次扫描"));
    EXPECT_FALSE(window->Sweeps().Sweep().Running());
    EXPECT_EQ(levels->rowCount(), 3);

    // With the port closed, nothing is said to be sent.
    window->ClosePort();
    recorder.messages.clear();
    Button("sweepApplyButton")->click();
    EXPECT_EQ(status->text(), "串口未打开：先打开读卡器的串口");
    test::Pump(1300); // past the reply time-out
    EXPECT_TRUE(recorder.messages.empty()) << recorder.messages[0].text.toStdString();
}

TEST_F(SweepWindow, StoppedTheReaderGetsItsPowerBack)
{
    QObject::connect(&window->Sweeps().Sweep(), &PowerSweep::levelCounting, [&](int level) {
        if (level == 12)
            Button("sweepStopButton")->click();
    });
    Button("sweepStartButton")->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Status(), "扫描已停止。 功率已恢复为原来的 软件控制 1 级。");
    EXPECT_EQ(PowerMirror(), "20");
    EXPECT_FALSE(settings::PowerRestoreDuty(settings::kPowerDutyPath).Pending(sim.Path())); // back: nothing owed
}

TEST_F(SweepWindow, AReaderGoneIsSaidWithThePowerItHad)
{
    QObject::connect(&window->Sweeps().Sweep(), &PowerSweep::levelCounting, [&](int level) {
        if (level == 12)
            sim.Command("hangup\n");
    });
    Button("sweepStartButton")->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Status(), "读卡器已断开，扫描中止。 无法恢复功率（读卡器已断开），原来是 软件控制 1 级。"
                        " 下次打开该串口时会先恢复它。");
    EXPECT_TRUE(window->Panel()->isEnabled());
    // Owed on record, for the next open of the port.
    EXPECT_EQ(settings::PowerRestoreDuty(settings::kPowerDutyPath).Pending(sim.Path()), 0x20);
}

// With nowhere to keep the original, the sweep changes nothing.
TEST_F(SweepWindow, WithNowhereToKeepTheOriginalPowerNothingIsChanged)
{
    std::filesystem::create_directory(settings::kPowerDutyPath); // in the file's place
    Button("sweepStartButton")->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Status(), "扫描未开始：无法记录原来的功率（Unable to write to powerrestore.ini），功率未改变。");
    EXPECT_TRUE(window->Sweeps().Sweep().Table().Levels().empty());
    const QString first_set = QString::fromStdString(HexLine(AsBytes(ComposeFieldSet(Field::power, SweepPowerByte(4)))));
    EXPECT_FALSE(test::MonitorControls(window.get()).hexLog->toPlainText().contains(first_set)); // never sent
    EXPECT_EQ(PowerMirror(), "20");
}

// A sweep cut short (the window killed, the reader unplugged) left the
// original power owed: the next open of that port sets it back before
// anything else and says so in the status bar, on the page and in the log;
// a reader that does not take it leaves it owed, and a sweep started then
// tries it again before anything else.
TEST(SweepOwedPower, TheNextOpenSetsItBackOrKeepsItOwed)
{
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered);
        test::TempDir dir;
        test::MessageRecorder recorder;
        test::ReaderSim sim{{"--power", "12"}}; // where the sweep left it
        settings::PortSettings s;
        s.port = sim.Path();
        settings::SavePortSettings(settings::kIniPath, s, true);
        const settings::PowerRestoreDuty duty(settings::kPowerDutyPath);
        duty.Record(sim.Path(), 0x20);
        if (!answered)
            sim.Command("drop\n");
        MainWindow window;
        window.show();
        ASSERT_TRUE(window.Link().IsOpen());
        ASSERT_TRUE(test::WaitUntil([&] { return !window.Sweeps().Running(); }, 5000));
        const QString port = QString::fromStdString(sim.Path());
        const QString said = answered ? "上次扫描中断：" + port + " 的功率已恢复为原来的 软件控制 1 级。"
                                      : "上次扫描中断：无法恢复 " + port + " 的功率（发送失败），原来是 软件控制 1 级。"
                                        "下次打开该串口时再试。";
        EXPECT_TRUE(window.StatusText().endsWith("　" + said)) << window.StatusText().toStdString(); // after the port's summary
        EXPECT_EQ(window.PowerSweepPage().findChild<QLabel *>("sweepStatus")->text(), said);
        EXPECT_TRUE(test::MonitorControls(&window).textLog->toPlainText().contains(said));
        EXPECT_TRUE(recorder.messages.empty()) << recorder.messages[0].text.toStdString(); // its 设置成功 is not the panel's
        EXPECT_EQ(duty.Pending(sim.Path()), answered ? std::nullopt : std::optional<std::uint8_t>(0x20));
        if (!answered) {
            window.PowerSweepPage().findChild<QPushButton *>("sweepStartButton")->click();
            ASSERT_TRUE(test::WaitUntil([&] { return !window.Sweeps().Running(); }, 5000));
            EXPECT_TRUE(window.StatusText().endsWith("上次扫描中断：" + port + " 的功率已恢复为原来的 软件控制 1 级。"));
            EXPECT_TRUE(window.Sweeps().Sweep().Table().Levels().empty()); // no sweep yet: the owed power first
            EXPECT_FALSE(duty.Pending(sim.Path()));
        }
        if (!answered) { // owed again; then the user sets a power of their own, which nothing owed undoes
            duty.Record(sim.Path(), 0x20);
            window.Panel()->ShowPower(SweepPowerByte(5));
            window.Console().SetField(Field::power);
            ASSERT_TRUE(test::WaitUntil([&] { return !recorder.messages.empty(); }));
            EXPECT_EQ(recorder.messages[0].text, "设置成功");
            EXPECT_FALSE(duty.Pending(sim.Path()));
            window.close();
            continue;
        }
        test::PanelControls c(&window);
        c.queryButton->click();
        ASSERT_TRUE(test::WaitUntil([&] { return !c.Mirror(Field::power)->text().isEmpty(); }));
        EXPECT_EQ(c.Mirror(Field::power)->text(), "20");
        window.close();
    }
}

// However the port or the window is closed mid-sweep, and in whatever
// order, the power goes back first and every request then takes effect; a
// replay, which would close the port under the sweep, is not offered.
TEST_F(SweepWindow, EveryWayOfClosingWaitsForThePowerToGoBackAndEachIsKept)
{
    const auto close_box = [](MainWindow &w) { w.close(); };
    const auto close_port = [](MainWindow &w) { test::MenuAction(w, "closePortAction")->trigger(); };
    const struct {
        const char *what;
        std::vector<std::function<void(MainWindow &)>> requests;
        bool window_closes;
    } rows[] = {
        {"the close box", {close_box}, true},
        {"the close box, then 关闭串口", {close_box, close_port}, true},
        {"关闭串口, then the close box", {close_port, close_box}, true},
        {"关闭串口", {close_port}, false},
#ifndef _WIN32
        // A kill, a logout: the program's own handling, as rovi-tool installs it.
        {"SIGTERM", {[](MainWindow &w) {
             QuitOnSignals(&w);
             ::raise(SIGTERM);
         }},
         true},
#endif
    };
#ifndef _WIN32
    struct DefaultSignals { // the SIGTERM row's handlers go with the test
        ~DefaultSignals()
        {
            for (const int signal : {SIGTERM, SIGINT, SIGHUP})
                std::signal(signal, SIG_DFL);
        }
    } default_signals;
#endif
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        if (!window) {
            window = std::make_unique<MainWindow>();
            window->show();
            ASSERT_TRUE(window->Link().IsOpen());
            window->findChild<QTabWidget *>("pages")->setCurrentWidget(&page());
            Spin("sweepFrom")->setValue(4);
            Spin("sweepTo")->setValue(20);
            Spin("sweepStep")->setValue(8);
            Spin("sweepSeconds")->setValue(1);
            Spin("sweepSettle")->setValue(150);
        }
        QString said;
        bool replay_offered = true;
        QObject::connect(&window->Sweeps().Sweep(), &PowerSweep::levelCounting, window.get(), [&](int level) {
            if (level != 12)
                return;
            replay_offered = test::MenuAction(*window, "replayAction")->isEnabled();
            for (const auto &request : row.requests)
                request(*window);
            said = window->StatusText();
        });
        Button("sweepStartButton")->click();
        ASSERT_TRUE(test::WaitUntil([&] { return !window->Sweeps().Running() && !window->Link().IsOpen(); }, 20000));
        EXPECT_FALSE(replay_offered);
        if (row.window_closes) {
            ASSERT_TRUE(test::WaitUntil([&] { return !window->isVisible(); }));
            if (std::string_view(row.what) != "SIGTERM") { // a signal is taken by the event loop, after the request
                EXPECT_EQ(said, "正在把功率恢复为扫描前的级别，完成后关闭窗口…") << "while it waited";
            }
        } else {
            test::Pump(300);
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->StatusText().endsWith("已关闭")) << window->StatusText().toStdString();
        }
        window.reset();
        // The reader, asked by a window of its own.
        MainWindow again;
        again.show();
        ASSERT_TRUE(again.Link().IsOpen());
        test::PanelControls c(&again);
        c.queryButton->click();
        ASSERT_TRUE(test::WaitUntil([&] { return !c.Mirror(Field::power)->text().isEmpty(); }));
        EXPECT_EQ(c.Mirror(Field::power)->text(), "20");
        again.close();
    }
}

// A batch dialog opened before the sweep cannot take the port from it: its
// 开始 says why and starts nothing; the sweep ends as it would have.
TEST_F(SweepWindow, ABatchOpenedBeforeTheSweepCannotTakeThePortFromIt)
{
    window->ShowBatchSetup();
    auto *batch_start = window->BatchSetup()->findChild<QPushButton *>("startButton");
    ASSERT_NE(batch_start, nullptr);
    QObject::connect(&window->Sweeps().Sweep(), &PowerSweep::levelCounting, window.get(), [&](int level) {
        if (level == 12)
            batch_start->click();
    });
    Button("sweepStartButton")->click();
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.messages[0].text.startsWith("功率扫描正在使用串口")) << recorder.messages[0].text.toStdString();
    EXPECT_FALSE(window->BatchSetup()->Running());
    EXPECT_TRUE(window->Link().IsOpen());
    EXPECT_EQ(Status(), "扫描完成。 功率已恢复为原来的 软件控制 1 级。");
}

// 停止 while a level's set is out and its acknowledgement comes late: the
// sweep waits for it, so it is never taken for the restore's and raises no
// box; the power is back when the restore's own acknowledgement says so.
TEST_F(SweepWindow, ALateAcknowledgementAfterStopIsNotTheRestoresAndRaisesNoBox)
{
    QObject::connect(&window->Sweeps().Sweep(), &PowerSweep::levelCounting, window.get(), [&](int level) {
        if (level == 4)
            sim.Command("late 800\n"); // the next reply, level 12's acknowledgement: late, inside the time-out
    });
    QObject::connect(&window->Sweeps().Sweep(), &PowerSweep::levelSetting, window.get(), [&](int level) {
        if (level == 12)
            QTimer::singleShot(100, window.get(), [&] { Button("sweepStopButton")->click(); }); // the set is out, 700 ms to its answer
    });
    Button("sweepStartButton")->click();
    ASSERT_TRUE(WaitForEnd());
    test::Pump(1500); // past any reply still on its way
    EXPECT_TRUE(recorder.messages.empty()) << recorder.messages[0].text.toStdString();
    EXPECT_EQ(Status(), "扫描已停止。 功率已恢复为原来的 软件控制 1 级。");
    EXPECT_EQ(PowerMirror(), "20");
}

// The ticks name cards by number: the reader switched to 10进制卡号 and
// swept again, the same ticks advise the same level. A card ticked but
// never read is said, and no level is advised without it.
TEST_F(SweepWindow, TicksFollowTheCardsNumberAcrossFormatsAndACardNeverReadIsSaid)
{
    Button("sweepStartButton")->click();
    ASSERT_TRUE(WaitForEnd());
    page().findChild<QDoubleSpinBox *>("sweepMinRate")->setValue(0.3);
    auto *cards = page().findChild<QTableWidget *>("sweepCards");
    ASSERT_EQ(cards->rowCount(), 3);
    EXPECT_EQ(cards->item(0, 0)->text(), "0012345678");
    cards->item(0, kMust)->setCheckState(Qt::Checked);
    cards->item(1, kMust)->setCheckState(Qt::Checked);
    cards->item(2, kMustNot)->setCheckState(Qt::Checked);
    EXPECT_EQ(page().Advised(), 12);

    test::PanelControls c(window.get());
    c.Mirror(Field::serial_fmt)->setText("03"); // 10进制卡号
    c.SetButton(Field::serial_fmt)->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !recorder.messages.empty(); }));
    EXPECT_EQ(recorder.messages[0].text, "设置成功");
    recorder.answer = true; // the last sweep's results may go
    Button("sweepStartButton")->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(cards->rowCount(), 3) << "the same three cards";
    EXPECT_EQ(page().Advised(), 12);

    page().AddCard("0099999999");
    cards->item(3, kMustNot)->setCheckState(Qt::Checked);
    EXPECT_FALSE(page().Advised());
    const QString advice = page().findChild<QLabel *>("sweepAdvice")->text();
    EXPECT_TRUE(advice.startsWith("勾选的卡在任何级别都没有读到：0099999999。不给建议")) << advice.toStdString();
    EXPECT_FALSE(page().findChild<LineChart *>("sweepChart")->Marker());
}

// While a sweep has the reader, a replay and an open are refused with
// words (a replay would close the port under it, an open reopen it); the
// sweep goes on and ends with the power back.
TEST_F(SweepWindow, AReplayOrAnOpenDuringTheSweepIsRefusedWithWords)
{
    test::TempDir captures;
    const std::string capture = (captures.Path() / "site.jsonl").string();
    {
        std::ofstream file(capture);
        file << R"({"capture":"rovi","version":1,"started":"2026-12-13 10:00:00.000"})" << "\n"
             << R"({"ms":10,"dir":"rx","hex":"30 30 42 43 36 31 34 45 0D 0A"})" << "\n";
    }
    QString replay_why, open_status;
    bool replayed = true;
    QObject::connect(&window->Sweeps().Sweep(), &PowerSweep::levelCounting, window.get(), [&](int level) {
        if (level != 12)
            return;
        replayed = window->Captures().Replay(QString::fromStdString(capture), &replay_why);
        window->OpenPort();
        open_status = window->StatusText();
    });
    Button("sweepStartButton")->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(replayed);
    EXPECT_EQ(replay_why, "功率扫描正在使用串口：先停止扫描，功率恢复后再试。");
    EXPECT_EQ(open_status, "功率扫描正在使用串口：先停止扫描，功率恢复后再试。");
    EXPECT_EQ(Status(), "扫描完成。 功率已恢复为原来的 软件控制 1 级。");
    EXPECT_TRUE(window->Link().IsOpen());
    EXPECT_FALSE(window->Captures().Replaying());
    EXPECT_EQ(PowerMirror(), "20");
    // The refusal is said for a few seconds; the port's own status comes back.
    EXPECT_TRUE(test::WaitUntil([&] { return window->StatusText().startsWith("串口:"); }, 3 * MainWindow::kLineHintMs))
        << window->StatusText().toStdString();
}

// Power owed on the window's own port is going back at its open (at a rate
// the reader is not on) when the search's 使用此读卡器 comes: the found port
// and rate are used once the restore is over, and the power goes back at
// the right rate.
TEST(SweepOwedPower, AReaderFoundMeanwhileIsUsedOnceTheRestoreIsOver)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    test::ReaderSim sim{{"--baud", "19200", "--power", "12"}};
    settings::PortSettings s;
    s.port = sim.Path();
    s.baud = "9600";
    settings::SavePortSettings(settings::kIniPath, s, true);
    settings::PowerRestoreDuty(settings::kPowerDutyPath).Record(sim.Path(), 0x20);
    MainWindow window;
    window.show();
    ASSERT_TRUE(window.Link().IsOpen());
    ASSERT_TRUE(window.Sweeps().Running()) << "the owed power going back";
    Frame report{};
    const std::string bytes = HexToBytes("FE F1 00 01 41 01 04 20 03 05 6F FF");
    std::copy(bytes.begin(), bytes.end(), report.begin());
    window.UseFoundReader(sim.Path(), 19200, report);
    EXPECT_FALSE(window.StatusText().contains("功率扫描")) << window.StatusText().toStdString();
    ASSERT_TRUE(test::WaitUntil([&] { return window.CurrentPortSettings().baud == "19200" && window.Link().IsOpen(); },
                                10000));
    ASSERT_TRUE(test::WaitUntil(
        [&] { return !settings::PowerRestoreDuty(settings::kPowerDutyPath).Pending(sim.Path()); }, 10000))
        << window.StatusText().toStdString();
    EXPECT_EQ(AskedPower(window), "20");
    window.close();
}

// The reader unplugged mid-sweep and plugged back (断线自动重连 on): the
// window reopens it and sets the power the sweep found back before
// anything else, and nothing is owed any more.
TEST(SweepUnplugged, ThePowerGoesBackWhenTheReaderIsPluggedBack)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    const QString link = QString::fromStdString((dir.Path() / "reader").string());
    auto first = std::make_unique<test::ReaderSim>(QStringList{"--link", link, "--tags", "1", "--cards", "120"});
    settings::PortSettings s;
    s.port = link.toStdString();
    settings::SavePortSettings(settings::kIniPath, s, true);
    MainWindow window;
    window.show();
    ASSERT_TRUE(window.Link().IsOpen());
    window.SetReconnect(true);
    auto &page = window.PowerSweepPage();
    for (const auto &[name, value] : {std::pair{"sweepFrom", 4}, {"sweepTo", 20}, {"sweepStep", 8}, {"sweepSeconds", 1},
                                      {"sweepSettle", 150}})
        page.findChild<QSpinBox *>(name)->setValue(value);
    QObject::connect(&window.Sweeps().Sweep(), &PowerSweep::levelCounting, &window, [&](int level) {
        if (level == 12)
            first->Command("hangup\n");
    });
    page.findChild<QPushButton *>("sweepStartButton")->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !window.Sweeps().Running(); }, 20000));
    ASSERT_TRUE(settings::PowerRestoreDuty(settings::kPowerDutyPath).Pending(link.toStdString()));
    first.reset();

    // Plugged back, at the level the sweep left it.
    test::ReaderSim back({"--link", link, "--power", "12"});
    ASSERT_TRUE(test::WaitUntil([&] { return window.Link().IsOpen(); }, 10000));
    ASSERT_TRUE(test::WaitUntil(
        [&] { return !settings::PowerRestoreDuty(settings::kPowerDutyPath).Pending(link.toStdString()); }, 5000))
        << window.StatusText().toStdString();
    EXPECT_EQ(AskedPower(window), "20");
    EXPECT_TRUE(recorder.messages.empty()) << recorder.Texts().join(' ').toStdString();
    window.close();
}
