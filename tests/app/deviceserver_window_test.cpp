// The window with its port on a serial device server: rfc2217:// to the
// simulated reader behind ser2net, from set.ini as typed.
#include "app/mainwindow.h"
#include "tests/support/window.h"
#include "app/batchsetupdialog.h"
#include "app/readersearchdialog.h"
#include "platform/netport.h"
#include "settings/portsettings.h"
#include "tests/support/controls.h"
#include "tests/support/loopback.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/qtwait.h"
#include "tests/support/readersim.h"
#include "tests/support/ser2net.h"
#include "tests/support/tempdir.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace rovi;

namespace {

QString Mirrors(MainWindow &window)
{
    QStringList texts;
    const test::PanelControls panel(&window);
    for (auto *m : panel.Mirrors())
        texts << m->text();
    return texts.join(' ');
}

// set.ini naming the server as typed, with auto-connect on.
template <class Server> void ConnectAtStart(const Server &server)
{
    settings::PortSettings s;
    s.port = server.Url();
    settings::SavePortSettings(settings::kIniPath, s, true);
}

// 查看参数, and the mirrors once the report is in.
QString Query(MainWindow &window)
{
    const test::PanelControls panel(&window);
    panel.Mirror(Field::id_addr)->clear();
    panel.queryButton->click();
    EXPECT_TRUE(test::WaitUntil([&] { return !panel.Mirror(Field::id_addr)->text().isEmpty(); }));
    return Mirrors(window);
}

} // namespace

TEST(DeviceServerWindow, QueriesAReaderBehindRfc2217AndFollowsItsNewRate)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    test::ReaderSim sim;
    // The server's line starts at 19200: only the rate the window sends makes it 9600.
    test::Ser2Net server(sim.Path(), test::Ser2Net::Mode::Rfc2217, 19200);
    ConnectAtStart(server);
    MainWindow window;
    window.show();
    // Connected to without waiting: said while under way, open soon after.
    EXPECT_TRUE(window.Link().Connecting());
    EXPECT_EQ(window.StatusText(), QString::fromStdString("正在连接 " + NetPortAddress(server.Url()) + "…"));
    ASSERT_TRUE(test::WaitUntil([&] { return window.Link().IsOpen(); })) << recorder.Texts().join('\n').toStdString();
    EXPECT_TRUE(window.StatusText().contains(QString::fromStdString(server.Url())));

    EXPECT_EQ(Query(window), "00 01 41 01 04 20 03 05");

    // The reader to 19200 through the panel, then the port to 19200 as the
    // port settings dialog would: the server's line follows.
    const test::PanelControls panel(&window);
    panel.Mirror(Field::baud)->setText("05");
    panel.SetButton(Field::baud)->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !recorder.messages.empty(); }));
    EXPECT_EQ(recorder.messages[0].text, "设置成功");
    test::ChangePortSettings(window, [](settings::PortSettings &s) { s.baud = "19200"; });
    window.OpenPort();
    ASSERT_TRUE(test::WaitUntil([&] { return window.Link().IsOpen(); }));
    EXPECT_EQ(Query(window), "00 01 41 01 05 20 03 05");
    EXPECT_EQ(recorder.messages.size(), 1u) << recorder.Texts().join('\n').toStdString();
}

TEST(DeviceServerWindow, AServerThatStopsIsADisconnectAndTheWindowReconnectsWhenItIsBack)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    test::ReaderSim sim;
    test::Ser2Net server(sim.Path(), test::Ser2Net::Mode::Raw, 9600);
    ConnectAtStart(server);
    MainWindow window;
    window.show();
    ASSERT_TRUE(test::WaitUntil([&] { return window.Link().IsOpen(); }));
    ASSERT_TRUE(test::MenuAction(window, "reconnectAction")->isChecked());
    server.Stop();
    ASSERT_TRUE(test::WaitUntil([&] { return !window.Link().IsOpen(); }, 5000));
    EXPECT_TRUE(window.StatusText().contains("已断开")) << window.StatusText().toStdString();
    server.Start();
    ASSERT_TRUE(test::WaitUntil([&] { return window.Link().IsOpen(); }, 8000)) << window.StatusText().toStdString();
    EXPECT_EQ(Query(window), "00 01 41 01 04 20 03 05");
    EXPECT_TRUE(recorder.messages.empty()) << recorder.Texts().join('\n').toStdString();
}

// 搜索读卡器… with a device server in the port settings: listed, ticked,
// searched rate after rate through RFC 2217, and put to use.
TEST(DeviceServerWindow, TheSearchFindsTheReaderBehindTheServerInTheSettings)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    test::ReaderSim sim({"--baud", "38400"});
    test::Ser2Net server(sim.Path(), test::Ser2Net::Mode::Rfc2217, 9600);
    ReaderSearchDialog::SetPortLister([] { return std::vector<PortEntry>{}; });
    MainWindow window;
    test::UsePort(window, server.Url()); // typed in COM设置, not opened
    ReaderSearchDialog dialog(&window, {}, 9600, QString::fromStdString(server.Url()));
    QObject::connect(&dialog, &ReaderSearchDialog::useReader, &window,
                     [&](const QString &port, int rate, const Frame &report) { window.UseFoundReader(port.toStdString(), rate, report); });
    auto *ports = dialog.findChild<QListWidget *>("searchPorts");
    ASSERT_EQ(ports->count(), 1);
    EXPECT_EQ(ports->item(0)->checkState(), Qt::Checked);
    dialog.StartSearch();
    ASSERT_TRUE(test::WaitUntil([&] { return !dialog.Searching(); }, 15000));
    ASSERT_EQ(dialog.Found(), 1) << sim.Log();
    auto *answers = dialog.findChild<QTableWidget *>("searchAnswers");
    EXPECT_EQ(answers->item(0, 0)->text().toStdString(), server.Url());
    EXPECT_EQ(answers->item(0, 1)->text(), "38400");
    dialog.findChild<QPushButton *>("useReaderButton")->click();
    EXPECT_TRUE(test::WaitUntil([&] { return window.Link().IsOpen(); }));
    EXPECT_TRUE(window.Link().IsNetwork());
    EXPECT_EQ(window.Link().Line().baudRate, 38400u);
    EXPECT_EQ(settings::LoadPortSettings(settings::kIniPath).port, server.Url());
    EXPECT_TRUE(recorder.messages.empty()) << recorder.Texts().join('\n').toStdString();
    window.ClosePort();
    ReaderSearchDialog::SetPortLister(nullptr);
}

namespace {

// A server on a loopback port that stops answering as a host that reboots
// does: it accepts the window's connection, then hangs up on it and keeps
// its accept queue full, so later connects get no reply at all.
class UnansweringServer {
public:
    UnansweringServer()
    {
        listener_ = test::ListenOnLoopback(0, address_); // a queue of one
    }
    ~UnansweringServer()
    {
        for (int fd : {listener_, accepted_, filler_})
            if (fd >= 0)
                close(fd);
    }
    std::string Url() const { return "tcp://127.0.0.1:" + std::to_string(ntohs(address_.sin_port)); }
    // Takes the connection waiting (the window's).
    bool Accept()
    {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1)
            return false;
        accepted_ = accept(listener_, nullptr, nullptr);
        return accepted_ >= 0;
    }
    // Hangs up, and fills the queue with a connection it never takes.
    void StopAnswering()
    {
        close(accepted_);
        accepted_ = -1;
        filler_ = socket(AF_INET, SOCK_STREAM, 0);
        connect(filler_, reinterpret_cast<const sockaddr *>(&address_), sizeof address_);
    }

private:
    int listener_ = -1, accepted_ = -1, filler_ = -1;
    sockaddr_in address_{};
};

// The window opens the server's connection at start; then the server hangs
// up and takes no connection any more.
void OpenThenStopAnswering(UnansweringServer &server, MainWindow &window)
{
    window.show();
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(test::WaitUntil([&] { return window.Link().IsOpen(); }));
    server.StopAnswering();
}

// The longest the event loop went without running over `ms`, measured by a
// 10 ms timer of the loop's own.
qint64 LongestStall(int ms)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start();
    test::Pump(ms);
    return std::max(longest, clock.elapsed() - last);
}

// A loop that waited on a connect would stall for its 1 s bound; a busy
// machine may stall it for a moment on its own.
constexpr qint64 kNoWait = 400;

} // namespace

// The server hangs up and then stops answering: the reconnect watch tries
// it again and again, further apart, and the window never waits for it.
TEST(DeviceServerWindow, TheWindowNeverWaitsOnAServerThatStopsAnswering)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    UnansweringServer server;
    ConnectAtStart(server);
    MainWindow window;
    ASSERT_NO_FATAL_FAILURE(OpenThenStopAnswering(server, window));
    ASSERT_TRUE(test::WaitUntil([&] { return !window.Link().IsOpen(); }, 5000));
    const qint64 stall = LongestStall(4500);
    std::printf("longest stall of the window's loop while reconnecting: %lld ms\n", static_cast<long long>(stall));
    EXPECT_LT(stall, kNoWait);
    EXPECT_TRUE(window.Reconnecting());
    EXPECT_TRUE(window.StatusText().contains("秒后再试") || window.StatusText().startsWith("正在连接"))
        << window.StatusText().toStdString();
    EXPECT_TRUE(recorder.messages.empty()) << recorder.Texts().join('\n').toStdString();
    window.ClosePortClicked(); // gives the connection under way up
    EXPECT_FALSE(window.Link().Connecting());
}

// The batch waiting for a reader on such a server: the window's loop runs on.
TEST(DeviceServerWindow, TheBatchWaitingOnAServerThatDoesNotAnswerNeverStallsTheWindow)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    UnansweringServer server;
    server.StopAnswering(); // its queue full before the batch starts
    MainWindow window;
    window.show();
    test::UsePort(window, server.Url());
    window.ShowBatchSetup();
    BatchSetupDialog *batch = window.BatchSetup();
    batch->findChild<QLineEdit *>("recordPath")->setText(QString::fromStdString((dir.Path() / "r.csv").string()));
    ASSERT_TRUE(batch->Start());
    const qint64 stall = LongestStall(3000);
    std::printf("longest stall of the window's loop while the batch waits: %lld ms\n", static_cast<long long>(stall));
    EXPECT_LT(stall, kNoWait);
    batch->Stop();
    EXPECT_FALSE(batch->Running());
}

// A connection under way to a server that does not take it (its queue is
// full) is the port in use: 关闭串口 says it closed, a lend takes it for an
// open port and opens it again after, turning reconnecting off gives a try
// up. No box follows any of them.
TEST(DeviceServerWindow, AConnectionUnderWayCountsAsThePortInUse)
{
    test::TempDir dir;
    test::MessageRecorder recorder;
    UnansweringServer server;
    server.StopAnswering(); // from the start: every connection waits
    MainWindow window;
    window.SetReconnect(false);
    test::UsePort(window, server.Url());
    const QString closed = QString::fromStdString("串口:" + server.Url() + " 已关闭");

    window.OpenPort();
    ASSERT_TRUE(window.Link().Connecting());
    window.ClosePortClicked();
    EXPECT_FALSE(window.Link().Connecting());
    EXPECT_EQ(window.StatusText(), closed);

    window.OpenPort();
    ASSERT_TRUE(window.Link().Connecting());
    window.LendPort();
    EXPECT_FALSE(window.Link().Connecting());
    window.TakePortBack();
    EXPECT_TRUE(window.Link().Connecting()) << "the user's open, redone";
    window.ClosePortClicked();
}

// Reconnecting turned off during a try gives the try up; between tries, no
// "…秒后再试" is left promising one. No box either way.
TEST(DeviceServerWindow, ReconnectingTurnedOffGivesUpTheTryUnderWayAndPromisesNone)
{
    for (const bool between_tries : {false, true}) {
        SCOPED_TRACE(between_tries ? "between tries" : "during a try");
        test::TempDir dir;
        test::MessageRecorder recorder;
        UnansweringServer server;
        ConnectAtStart(server);
        MainWindow window;
        ASSERT_NO_FATAL_FAILURE(OpenThenStopAnswering(server, window));
        ASSERT_TRUE(test::WaitUntil([&] { return window.Link().Connecting(); }, 8000)) << "a reconnect try, waiting";
        if (between_tries) {
            ASSERT_TRUE(test::WaitUntil([&] { return window.StatusText().contains("秒后再试"); }, 8000))
                << window.StatusText().toStdString();
        }
        window.SetReconnect(false);
        EXPECT_FALSE(window.Link().Connecting());
        EXPECT_EQ(window.StatusText(), QString::fromStdString("串口:" + server.Url() + " 已断开"));
        test::Pump(3000); // well past a try's time-out
        EXPECT_FALSE(window.Link().IsOpen());
        EXPECT_EQ(window.StatusText(), QString::fromStdString("串口:" + server.Url() + " 已断开"));
        EXPECT_TRUE(recorder.messages.empty()) << recorder.Texts().join('\n').toStdString();
    }
}

// A batch on a device server that refuses the connection tries again later
// each time (1 s, then 2 s …), not at every look; the time between tries
// is measured, not only the wait said.
TEST(DeviceServerBatch, AServerThatRefusesIsTriedAgainLaterEachTime)
{
    sockaddr_in address{};
    ::close(test::ListenOnLoopback(0, address)); // a port nothing listens on: refused at once
    BatchSetup batch;
    BatchSetup::Plan plan;
    plan.port = "tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    plan.fields = {{Field::power, 0x2B}};
    std::vector<qint64> tries;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&batch, &BatchSetup::openFailing, [&](int, const QString &) { tries.push_back(clock.elapsed()); });
    std::string why;
    ASSERT_TRUE(batch.Start(plan, &why)) << why;
    test::Pump(4500);
    batch.Stop();
    // Refused at 0, again after 1 s, then after 2 s: three or four, never thirty.
    ASSERT_GE(tries.size(), 2u);
    EXPECT_LE(tries.size(), 4u);
    EXPECT_GE(tries[1] - tries[0], 900);
    if (tries.size() >= 3) {
        EXPECT_GE(tries[2] - tries[1], 1900);
    }
}
