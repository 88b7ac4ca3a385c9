#pragma once

#include "portgate.h"
#include "portuse.h"

#include "base/language.h"
#include "protocol/frame.h"
#include "link/seriallink.h"
#include "settings/portsettings.h"
#include "settings/tooloptions.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <utility>
#include <vector>


class QAction;
class QLabel;
class QStatusBar;
class QTabWidget;
class QTimer;

namespace rovi {

class BatchSetupDialog;
class CaptureController;
class ReaderConsole;
class Reconnector;
class SweepController;

namespace settings {
class PortDialog;
} // namespace settings

namespace panel {
class CardTestPage;
class ParamPanel;
class PowerSweepPage;
class ProtocolPage;
class TrafficMonitor;
} // namespace panel

// The main window: menu, the parameter panel on its first tab, the card
// test on the second, the power sweep on the third and the protocol view on
// the fourth, the traffic monitor
// below them and the status bar; fixed 792 x 546 client area. While a sweep
// runs, the port's other users wait: closing the port or the window stops
// the sweep first, and goes on once the power byte is back.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    panel::ParamPanel *Panel() const { return panel_; }
    panel::TrafficMonitor &Monitor() const { return *monitor_; }
    // 读卡测试: the page beside the panel's.
    panel::CardTestPage &CardTest() const { return *cardTest_; }
    void ShowCardTest();
    // 功率扫描: the page beside the card test, and what runs its sweeps.
    panel::PowerSweepPage &PowerSweepPage() const { return *sweepPage_; }
    SweepController &Sweeps() const { return *sweeps_; }
    // 协议: the protocol view, beside the sweep.
    panel::ProtocolPage &Protocol() const { return *protocolPage_; }
    // 记录会话… and 回放会话….
    CaptureController &Captures() const { return *captures_; }
    // A capture to play once the window is shown, instead of opening the
    // port (rovi-tool --replay).
    void ReplayAtStart(const QString &path) { start_replay_ = path; }
    SerialLink &Link() { return link_; }
    ReaderConsole &Console() const { return *console_; }

    // The first status-bar panel (500 px); the second (50 px) stays empty.
    void SetStatusText(const QString &text);
    QString StatusText() const;
    // A hint about trouble on the line after the open port's summary, for a
    // few seconds.
    void ShowLineHint(const QString &hint);
    static constexpr int kLineHintMs = 5000;

    // The menu's actions are reached by their object names (see BuildMenu).

    // Port settings, loaded from set.ini when the window is first shown and
    // chosen in COM设置; set here, they are used by the next open, not saved.
    const settings::PortSettings &CurrentPortSettings() const { return port_settings_; }
    void SetPortSettings(const settings::PortSettings &s);

    void LoadSettingsAndAutoConnect();  // load the settings; open the port if auto-connect is set
    void ClosePortAndFlushRecord(); // close the port
    void OpenPort();   // reopen the port with the settings; status-bar summary
    void ClosePort();
    // The device went away: the port is closed, the status bar says so, and
    // with 断线自动重连 on, the port reopens when the device is back.
    void OnHungUp();
    bool Reconnecting() const;

    void ShowPortDialog();
    // COM设置's dialog, joined to the window: what it chooses becomes the
    // window's settings, and its open request opens the port with them.
    std::unique_ptr<settings::PortDialog> NewPortDialog();
    // 搜索读卡器…, and the reader it found put to use: the port and rate
    // stored and opened, the panel filled from its report.
    void ShowReaderSearch();
    void UseFoundReader(const std::string &port, int rate, const Frame &report); // port settings dialog
    void ClosePortClicked(); // close
    void ShowAbout();   // about box
    void SetReconnect(bool on);
    // The port lent to a batch or the search, which open it themselves:
    // closed, and not watched for while lent; how it was in use before (a
    // connection under way counts as open) is kept.
    void LendPort();
    // The port back: opened again when it was open, watched for again when
    // it was watched for.
    void TakePortBack();
    void SaveLogAs();
    void SaveProfile(); // 保存参数…: a file dialog, then SaveProfileTo
    void LoadProfile(); // 载入参数…: a file dialog, then LoadProfileFile
    // The panel from a profile file; what is wrong with it said in a box.
    void LoadProfileFile(const QString &path);
    // 批量设置…: the batch dialog, made once and shown beside the window.
    void ShowBatchSetup();
    BatchSetupDialog *BatchSetup() const { return batch_; }
    // The line the settings ask for (rate, parity, data and stop bits); a
    // rate that is no number throws the conversion error.
    LineSettings ConfiguredLine() const;
    void SetLogToFile(bool on);
    void SetTimestamps(bool on);
    // Shows the window in `language` and stores the choice in set.ini.
    void SetLanguage(Language language);
    // Writes both logs to a file (UTF-8, hex and text per line); false when it cannot.
    bool SaveLogTo(const QString &path, QString *why = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildMenu();
    // The status line, made again in the new language when it changes.
    void ShowStatus(std::function<QString()> make);
    void ApplyToolOptions();
    // Opens with the settings (the status says so while a device server is
    // connected to); the outcome comes to OnOpened or OnOpenFailed.
    void BeginOpen();
    void OnOpened();
    // A try of the reconnect watch's goes on watching; the user's is said in a box.
    void OnOpenFailed(int error);
    void SaveSwitch(const settings::IniKey &key, bool on);
    QWidget *BuildClient();
    void CenterOnScreen();
    // The size the window was last closed at, and whether it was maximised.
    void RestoreWindowSize(const settings::WindowSize &kept);
    // Writes the window's size to set.ini when it is not the one it opened at.
    void KeepWindowSize();
    settings::WindowSize opened_size_;

    // 通讯设置: COM设置, 打开COM口, 关闭COM口, 搜索读卡器…, 断线自动重连 (checkable).
    QAction *portSettingsAction_;
    QAction *openPortAction_;
    QAction *closePortAction_;
    QAction *searchReaderAction_;
    QAction *reconnectAction_;
    // 记录: 保存记录…, 记录到文件 and 显示时间戳 (checkable).
    QAction *saveLogAction_;
    QAction *logFileAction_;
    QAction *timestampsAction_;
    // 记录会话… (checkable) and 回放会话….
    QAction *captureAction_;
    QAction *replayAction_;
    std::vector<std::pair<QAction *, int>> replaySpeeds_; // 回放速度: 原速, 10 倍速, 尽快
    // 参数: the panel's fields to and from a profile file, and the batch.
    QAction *saveProfileAction_;
    QAction *loadProfileAction_;
    QAction *batchSetupAction_;
    // 语言 / Language: the window's texts in Chinese or English, at once.
    QAction *chineseAction_;
    QAction *englishAction_;
    // 帮助: 关于.
    QAction *aboutAction_;

    settings::PortSettings port_settings_;
    settings::ToolOptions options_; // the tool's own options, loaded with them

    SerialLink link_;
    panel::ParamPanel *panel_ = nullptr;
    panel::TrafficMonitor *monitor_ = nullptr; // a child of the client area
    panel::CardTestPage *cardTest_ = nullptr;
    panel::PowerSweepPage *sweepPage_ = nullptr;
    panel::ProtocolPage *protocolPage_ = nullptr;
    CaptureController *captures_ = nullptr;
    QString start_replay_;
    SweepController *sweeps_ = nullptr;
    QTabWidget *pages_ = nullptr;
    ReaderConsole *console_ = nullptr;
    Reconnector *reconnector_ = nullptr;
    BatchSetupDialog *batch_ = nullptr;
    QStatusBar *statusBar_ = nullptr;
    QLabel *status_panels_[2] = {};
    bool shown_once_ = false;
    QTimer *hint_timer_ = nullptr;
    std::function<QString()> status_; // makes the status text
    QString summary_;         // the status text, without a hint
    std::string opened_port_; // the name the port was last opened by
    std::string card_port_;   // where the cards read now come from (the port, or a replay)
    PortUse lent_from_ = PortUse::Idle; // how the port was in use when a batch took it
    bool lent_ = false;                 // a batch or the search has the port now
    // The port's one gate: what state it is in, and whether a request may
    // go now. Go: true. After the sweep: `then` runs once the power is
    // back, false now. Refused: said in the status bar, false.
    PortState PortStateNow() const;
    bool MayUsePort(PortRequest request, std::function<void()> then = {});
    // Why the gate refuses, in the window's language; "" when it does not.
    QString PortBusyWords(PortRequest request) const;
};

} // namespace rovi
