// The port settings dialog, OpenCom and start-up, against real pseudo-terminals
// and real set.ini files in a fresh current directory.
#include "app/mainwindow.h"
#include "tests/support/window.h"
#include "settings/portsettings.h"
#include "settings/inifile.h"
#include "settings/portdialog.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/qtwait.h"
#include "tests/support/pty.h"
#include "tests/support/tempdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "tests/support/rowname.h"

#include <QCoreApplication>

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace rovi;
using namespace rovi::settings;

namespace {

class SettingsFixture : public testing::Test {
protected:
    // Writes set.ini before any MainWindow is built, because the start-up tests need the window to
    // read the file as it comes up.
    void SaveIni(const PortSettings &s, bool auto_connect) { SavePortSettings(kIniPath, s, auto_connect); }
    // Keeps every PortSettings default and points only the port at the pseudo-terminal's slave.
    // The status summaries below show those defaults as 9600 baud, no parity, 8 data bits and 1
    // stop bit.
    PortSettings OnPty() const
    {
        PortSettings s;
        s.port = pty.SlavePath();
        return s;
    }

    // Declared first, so it is built before the pty and recorder and torn down after them;
    // kIniPath and dir.Absent() both refer into it.
    test::TempDir dir;
    test::Pty pty;
    // Collects each message box raised during the test, with its title, text and icon, so tests
    // can check them instead of a box appearing.
    test::MessageRecorder recorder;
};

// The box's own text, then one line that says why.
void ExpectOpenFailure(const test::MessageRecorder &recorder, const std::string &why)
{
    // An ASSERT in a void helper returns from the helper, so the lines below never index an empty
    // list.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, "提示");
    const QStringList lines = recorder.messages[0].text.split('\n');
    // On a mismatch the whole box text is streamed, so a message without exactly one '\n' can be
    // read in the failure output.
    ASSERT_EQ(lines.size(), 2) << recorder.messages[0].text.toStdString();
    EXPECT_EQ(lines[0], "串口打开失败或者此串口已经被占用");
    // The reason is matched with contains, so callers may pass just a fragment such as "不存在".
    EXPECT_TRUE(lines[1].contains(QString::fromStdString(why))) << lines[1].toStdString();
    EXPECT_EQ(recorder.messages[0].icon, MessageIcon::None);
}

} // namespace

// With no set.ini at all, the window uses default settings, opens nothing, shows an empty status
// and raises no box.
TEST_F(SettingsFixture, FirstStartWithoutSetIniLeavesThePortClosed)
{
    MainWindow window;
    window.show();
    EXPECT_EQ(window.CurrentPortSettings(), PortSettings{});
    EXPECT_FALSE(window.Link().IsOpen());
    EXPECT_TRUE(window.StatusText().isEmpty());
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(SettingsFixture, AutoConnectOpensThePortAtStartUpAndCloseStopsIt)
{
    // The auto-connect flag saved as true is what makes the window open the port while starting,
    // before any menu action.
    SaveIni(OnPty(), true);
    MainWindow window;
    window.show();
    EXPECT_TRUE(window.Link().IsOpen());
    EXPECT_EQ(window.StatusText(),
              QString::fromStdString("串口:" + pty.SlavePath() + " 波特率:9600 无校验 数据位：8 停止位：1"));
    // Closing the window also closes the link.
    window.close();
    EXPECT_FALSE(window.Link().IsOpen());
}

TEST_F(SettingsFixture, AutoConnectToAnAbsentPortShowsTheFailureBox)
{
    PortSettings s;
    // A path inside the temporary directory that does not exist, so the open fails with a
    // device-not-found reason.
    s.port = dir.Absent();
    SaveIni(s, true);
    MainWindow window;
    window.show();
    EXPECT_FALSE(window.Link().IsOpen());
    ExpectOpenFailure(recorder, "设备 " + dir.Absent() + " 不存在");
    // After a failure the status bar keeps the port name and adds the reason in parentheses after
    // 已关闭.
    EXPECT_EQ(window.StatusText().toStdString(), "串口:" + dir.Absent() + " 已关闭（设备 " + dir.Absent() + " 不存在）");
}

TEST_F(SettingsFixture, ABusyPortNamesTheProgramThatHoldsIt)
{
    // A second link in this same process holds the slave, so the busy reason must name this test's
    // own process id.
    SerialLink holder;
    holder.SetPortName(pty.SlavePath());
    holder.StartPort();
    MainWindow window;
    window.SetPortSettings(OnPty());
    window.OpenPort();
    EXPECT_FALSE(window.Link().IsOpen());
    ExpectOpenFailure(recorder, "（进程 " + std::to_string(QCoreApplication::applicationPid()) + "）");
}

// parity, data and stop are the index values stored in the settings. The comm_ fields are what the
// link's Line() must then report, and summary_tail is the status text expected after the baud
// rate.
struct LineCase {
    const char *name;
    int parity, data, stop;
    Parity comm_parity;
    DataBits comm_size;
    StopBits comm_stop;
    const char *summary_tail;
};

class OpenComLine : public SettingsFixture, public testing::WithParamInterface<LineCase> {};

TEST_P(OpenComLine, SetsTheLinksLineAndTheSummary)
{
    MainWindow window;
    PortSettings s = OnPty();
    // The baud rate is stored as text and must come back parsed as the number 19200.
    s.baud = "19200";
    s.parity = GetParam().parity;
    s.dataBits = GetParam().data;
    s.stopBits = GetParam().stop;
    window.SetPortSettings(s);
    window.OpenPort();
    ASSERT_TRUE(window.Link().IsOpen());
    EXPECT_EQ(window.Link().Line().baudRate, 19200u);
    EXPECT_EQ(window.Link().Line().parity, GetParam().comm_parity);
    EXPECT_EQ(window.Link().Line().dataBits, GetParam().comm_size);
    EXPECT_EQ(window.Link().Line().stopBits, GetParam().comm_stop);
    EXPECT_EQ(window.StatusText(),
              QString::fromStdString("串口:" + pty.SlavePath() + " 波特率:19200" + GetParam().summary_tail));
    window.ClosePort();
}

// Index 0, 1 and 2 map to None, Odd and Even parity, and to 8, 7 and 6 data bits; stop index 0 and
// 1 map to 1 and 2 stop bits. In the last row, values 7, -1 and 9 match no entry, so the link
// keeps None, 8 and 1, and the summary ends right after the baud rate. RowName names each case
// after its name field.
INSTANTIATE_TEST_SUITE_P(Table, OpenComLine, testing::Values(
    LineCase{"NoneEightOne", 0, 0, 0, Parity::None, DataBits::Eight, StopBits::One, " 无校验 数据位：8 停止位：1"},
    LineCase{"OddSevenTwo", 1, 1, 1, Parity::Odd, DataBits::Seven, StopBits::Two, " 奇校验 数据位：7 停止位：2"},
    LineCase{"EvenSixOne", 2, 2, 0, Parity::Even, DataBits::Six, StopBits::One, " 偶校验 数据位：6 停止位：1"},
    LineCase{"OutOfRangeLeftAsTheyWere", 7, -1, 9, Parity::None, DataBits::Eight, StopBits::One, ""}), // out of range: left as they were
    test::RowName{});

TEST_F(SettingsFixture, ABaudTextThatDoesNotParseChangesOnlyTheName)
{
    MainWindow window;
    window.SetPortSettings(OnPty());
    window.OpenPort();
    ASSERT_TRUE(window.Link().IsOpen());
    // The port name is changed to "elsewhere" while the pty is still open, ahead of the bad baud
    // text.
    test::UsePort(window, "elsewhere");
    test::ChangePortSettings(window, [](PortSettings &s) { s.baud = "96x0"; });
    test::MenuAction(window, "openPortAction")->trigger(); // 打开COM口, through the handler that reports errors
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "'96x0' is not a valid integer value.");
    EXPECT_EQ(recorder.messages[0].icon, MessageIcon::Error);
    // The name is applied before the baud text fails to parse, so the link already carries
    // "elsewhere". Its baud rate stays 9600 and the port stays open.
    EXPECT_EQ(window.Link().PortName(), "elsewhere");
    EXPECT_EQ(window.Link().Line().baudRate, 9600u);
    EXPECT_TRUE(window.Link().IsOpen());
    test::MenuAction(window, "closePortAction")->trigger(); // 关闭COM口: the status says the port is closed
    EXPECT_FALSE(window.Link().IsOpen());
    // The closed status still names the pty path rather than "elsewhere".
    EXPECT_EQ(window.StatusText(), QString::fromStdString("串口:" + pty.SlavePath() + " 已关闭"));
}

TEST_F(SettingsFixture, TheDialogShowsTheSettings)
{
    PortSettings s;
    s.port = "com3";
    s.baud = "115200";
    s.parity = 1;
    s.dataBits = 2;
    s.stopBits = 1;
    s.autoConnect = 1;
    // The dialog is built from the settings alone, with no window or parent.
    PortDialog dialog(nullptr, s);
    EXPECT_EQ(dialog.windowTitle(), "串口选择");
    EXPECT_EQ(dialog.size(), QSize(403, 291));
    EXPECT_EQ(dialog.portBox->currentText(), "COM3"); // letter case ignored
    // COM1 to COM20 fill rows 0 to 19, so row 19 is COM20.
    EXPECT_EQ(dialog.portBox->itemText(19), "COM20");
    EXPECT_EQ(dialog.baudBox->currentText(), "115200");
    EXPECT_EQ(dialog.parityBox->currentText(), "奇ODD");
    // Data-bits index 2 is shown as "6", and stop-bits index 1 is shown as "2".
    EXPECT_EQ(dialog.dataBitsBox->currentText(), "6");
    EXPECT_EQ(dialog.stopBitsBox->currentText(), "2");
    EXPECT_TRUE(dialog.autoConnectBox->isChecked());
    s.autoConnect = 2; // ticked exactly when the flag is 1
    s.baud = "300";
    PortDialog other(nullptr, s);
    EXPECT_FALSE(other.autoConnectBox->isChecked());
    // "300" is not one of the baud items, so no baud row is selected.
    EXPECT_EQ(other.baudBox->currentIndex(), -1);
}

TEST_F(SettingsFixture, OpenButtonSavesClosesAndReopensThePort)
{
    MainWindow window;
    window.SetPortSettings(OnPty());
    const auto dialog_made = window.NewPortDialog();
    PortDialog &dialog = *dialog_made;
    // Baud row 4 is the "19200" checked below, and parity row 2 is stored as parity 2.
    dialog.baudBox->setCurrentIndex(4);
    dialog.parityBox->setCurrentIndex(2);
    dialog.autoConnectBox->setChecked(true);
    dialog.show();
    // One click accepts and hides the dialog, saves set.ini, and reopens the port with the new
    // line.
    dialog.openButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(window.Link().IsOpen());
    EXPECT_EQ(window.CurrentPortSettings().baud, "19200");
    EXPECT_EQ(window.CurrentPortSettings().parity, 2);
    EXPECT_EQ(window.CurrentPortSettings().autoConnect, 0); // the flag itself changes only at the next start
    PortSettings saved = window.CurrentPortSettings();
    saved.autoConnect = 1;
    // set.ini holds the window's new settings with autoConnect set to 1, unlike the window's own
    // copy.
    EXPECT_EQ(LoadPortSettings(kIniPath), saved);
    window.ClosePort();
}

TEST_F(SettingsFixture, TheListDescribesDevicesAndFollowsThemComingAndGoing)
{
    QList<PortDialog::Device> present{{"/dev/ttyUSB7", "FT232R USB UART · FTDI · A1B2C3"}};
    // The lister captures present by reference, so reassigning present changes what the dialog
    // sees the next time it lists devices.
    PortDialog::SetDeviceLister([&] { return present; });
    PortSettings s;
    s.port = "/dev/ttyUSB7";
    PortDialog dialog(nullptr, s);
    QComboBox &ports = *dialog.portBox;
    // Row 20 is the first row after the twenty fixed COM rows.
    EXPECT_EQ(ports.itemText(20), "/dev/ttyUSB7");
    EXPECT_EQ(ports.currentText(), "/dev/ttyUSB7"); // the name alone, as it is saved
    EXPECT_EQ(ports.itemData(20, Qt::ToolTipRole).toString(), "FT232R USB UART · FTDI · A1B2C3");
    EXPECT_EQ(ports.itemData(20, Qt::AccessibleDescriptionRole).toString(), "FT232R USB UART · FTDI · A1B2C3");

    present = {{"/dev/ttyACM0", "Reader CDC"}}; // one unplugged, another plugged in
    // RefreshDevices is never called here; the dialog relists on its own within the 3000 ms wait.
    ASSERT_TRUE(test::WaitUntil([&] { return ports.findText("/dev/ttyACM0") >= 0; }, 3000));
    EXPECT_EQ(ports.itemData(ports.findText("/dev/ttyACM0"), Qt::ToolTipRole).toString(), "Reader CDC");
    // The chosen name stays chosen though its device is gone.
    EXPECT_EQ(ports.currentText(), "/dev/ttyUSB7");
    // The kept selection no longer has a device behind it, so its tooltip is empty.
    EXPECT_EQ(ports.itemData(ports.currentIndex(), Qt::ToolTipRole).toString(), "");
    // The lister is shared by all dialogs, so it is reset here to stop it leaking into later
    // tests.
    PortDialog::SetDeviceLister(nullptr);
}

TEST_F(SettingsFixture, AStoredPortThatIsNoItemIsKeptNotLost)
{
    MainWindow window;
    // A stored port that matches no row of the list.
    test::UsePort(window, dir.Absent());
    const auto dialog_made = window.NewPortDialog();
    PortDialog &dialog = *dialog_made;
    EXPECT_EQ(dialog.portBox->currentText().toStdString(), dir.Absent());
    dialog.openButton->click();
    // The unlisted name is saved as it was stored, even though opening it then fails.
    EXPECT_EQ(LoadPortSettings(kIniPath).port, dir.Absent());
    ExpectOpenFailure(recorder, "不存在");
}

// What is typed into the port box stays as typed: an item it begins with
// is offered, not written in after the cursor.
TEST_F(SettingsFixture, TypingIntoThePortBoxInsertsNothing)
{
    MainWindow window;
    const auto dialog_made = window.NewPortDialog();
    PortDialog &dialog = *dialog_made;
    // An item that begins with the text about to be typed, which the box could otherwise complete.
    dialog.portBox->addItem("/tmp/site/reader");
    // Selecting all first makes the typed text replace whatever the box held.
    dialog.portBox->lineEdit()->selectAll();
    QTest::keyClicks(dialog.portBox->lineEdit(), "/tmp/site");
    EXPECT_EQ(dialog.portBox->currentText(), "/tmp/site");
    // No selection means no completion was inserted after the cursor.
    EXPECT_FALSE(dialog.portBox->lineEdit()->hasSelectedText());
}

// A port not in the list is typed into the box: it opens, and set.ini
// keeps the name as typed; a typed path that cannot be opened says why.
TEST_F(SettingsFixture, ATypedPortOpensAndIsSavedAsTyped)
{
    MainWindow window;
    const auto dialog_made = window.NewPortDialog();
    PortDialog &dialog = *dialog_made;
    ASSERT_TRUE(dialog.portBox->isEditable());
    dialog.portBox->lineEdit()->selectAll();
    QTest::keyClicks(dialog.portBox->lineEdit(), QString::fromStdString(pty.SlavePath()));
    dialog.RefreshDevices(); // a look for devices meanwhile leaves the typed name alone
    EXPECT_EQ(dialog.portBox->currentText().toStdString(), pty.SlavePath());
    dialog.openButton->click();
    EXPECT_TRUE(window.Link().IsOpen());
    EXPECT_EQ(window.Link().PortName(), pty.SlavePath());
    // The file is searched as raw bytes: the key, "=", the typed path and a CRLF line end.
    EXPECT_NE(ReadFileBytes(kIniPath).find("\xB4\xAE\xBF\xDA=" + pty.SlavePath() + "\r\n"), std::string::npos);
    EXPECT_TRUE(recorder.messages.empty());
    window.ClosePort();

    // A second dialog from the same window, after the first port was closed.
    const auto again_made = window.NewPortDialog();
    PortDialog &again = *again_made;
    again.portBox->lineEdit()->selectAll();
    QTest::keyClicks(again.portBox->lineEdit(), QString::fromStdString(dir.Absent()));
    again.openButton->click();
    EXPECT_EQ(LoadPortSettings(kIniPath).port, dir.Absent());
    ExpectOpenFailure(recorder, "不存在");
}

TEST_F(SettingsFixture, AnUnwritableSetIniKeepsTheDialogOpenAndThePortAsItWas)
{
    // A directory in the place of set.ini makes the save fail.
    std::filesystem::create_directory(kIniPath);
    MainWindow window;
    // Joined as the window joins it, but no port is opened here (COM2 would
    // be a real device of the machine): the request is only noted.
    PortDialog dialog(&window, window.CurrentPortSettings());
    QObject::connect(&dialog, &PortDialog::settingsChosen, &window, &MainWindow::SetPortSettings);
    bool open_requested = false;
    QObject::connect(&dialog, &PortDialog::openRequested, [&] { open_requested = true; });
    // Row 1 is COM2.
    dialog.portBox->setCurrentIndex(1);
    dialog.show();
    dialog.openButton->click();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Unable to write to .\\set.ini.");
    EXPECT_EQ(recorder.messages[0].icon, MessageIcon::Error);
    // On a failed save the dialog stays open and no open is requested. The window's settings have
    // still changed, because settingsChosen reached it.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(open_requested);
    EXPECT_EQ(window.CurrentPortSettings().port, "COM2"); // copied before the first key was written
}
