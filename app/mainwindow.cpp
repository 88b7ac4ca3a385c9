/*
 * Builds the tool's window around one serial link and wires the reader console, capture/replay
 * controller, sweep controller and reconnector to it. Every use of the port is decided by
 * PortStateNow and DecidePortRequest: it goes ahead, waits until a running sweep has stopped and
 * restored the power, or is refused with a few seconds of status text. The status is kept as a
 * function (status_) so it can be said again in a new language; summary_ is its last text, and
 * line hints are appended to it until hint_timer_ puts it back. Settings load from set.ini on
 * first show; lending the port to a batch or search remembers how it was in use, so it can be
 * given back the same way.
 */
#include "mainwindow.h"

#include "openadvice.h"
#include "batchsetupdialog.h"
#include "profilefile.h"
#include "linetrouble.h"
#include "readersearchdialog.h"
#include "reconnector.h"
#include "aboutdialog.h"
#include "capturecontroller.h"
#include "clientarea.h"

#include "base/convert.h"
#include "panel/cardtestpage.h"
#include "panel/parampanel.h"
#include "panel/powersweeppage.h"
#include "panel/protocolpage.h"
#include "sweepcontroller.h"
#include "app/readerconsole.h"
#include "panel/trafficmonitor.h"
#include "platform/netport.h"
#include "protocol/frametrace.h"
#include "platform/portinfo.h"
#include "settings/portdialog.h"
#include "ui/messages.h"
#include "ui/qtext.h"
#include "ui/dialogframe.h"
#include "ui/retranslate.h"
#include "ui/savefile.h"
#include "ui/translation.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace rovi {

namespace {


} // namespace

// The order matters: BuildMenu makes the actions and replaySpeeds_ that the connects below use,
// and BuildClient makes panel_, monitor_ and the pages before the console is built on them.
MainWindow::MainWindow()
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(kAppTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                   Qt::CustomizeWindowHint);
    setFont(SongFont(12, true));

    BuildMenu();
    setCentralWidget(BuildClient());
    console_ = new ReaderConsole(this, *panel_, *monitor_, link_);
    // Each card read goes to the card test tagged with card_port_, which is the opened port's name
    // or the replay's marker.
    console_->SetCardSink([this](std::string_view card, std::chrono::system_clock::time_point when,
                                 std::uint32_t reads, CardTextFormat format) {
        cardTest_->AddRead(card, when, reads, {card_port_, format});
    });
    // What the controller gets: the reader's report, else the panel's choice.
    const auto show_controller = [this] { cardTest_->Model().SetControllerWiegand(console_->Controller()); };
    connect(console_, &ReaderConsole::readerReported, this, show_controller);
    console_->SetTrace(&protocolPage_->Trace());
    // captures_ is null until this line, which is why the clocks handed to the card test and
    // protocol page in BuildClient fall back to the system and steady clocks. The first callback
    // stops reconnecting and closes the port before a replay feeds the console.
    captures_ = new CaptureController({this, [this] {
                                           reconnector_->Stop();
                                           ClosePort();
                                           card_port_ = tr("回放").toStdString(); // the replay's cards are its own
                                       },
                                       [this](std::function<QString()> make) { ShowStatus(std::move(make)); },
                                       [this](std::function<QString()> words) { protocolPage_->MarkReplay(std::move(words)); },
                                       [this] { return cardTest_->Model().Tally().Size(); },
                                       [this] { cardTest_->Model().Clear(); },
                                       [this] { return PortBusyWords(PortRequest::Replay); }},
                                      *console_);
    // Each speed is copied into its lambda; the pairs were filled in BuildMenu.
    for (const auto &[action, speed] : replaySpeeds_)
        connect(action, &QAction::triggered, captures_, [this, speed = speed] { captures_->SetSpeed(speed); });
    // The menu's check follows the controller's capturing state, not only the user's click.
    connect(captures_, &CaptureController::capturingChanged, captureAction_, &QAction::setChecked);
    sweeps_ = new SweepController(this, *sweepPage_, *panel_, *console_, link_,
                                  [this](const QString &hint) { ShowLineHint(hint); });
    // A sweep asks the same decision table with a Sweep request and gets back the decision's
    // reason.
    sweeps_->SetPortBusy([this] { return DecidePortRequest(PortStateNow(), PortRequest::Sweep).why; });
    console_->SetPowerSetSink([this] { sweeps_->ForgetOwedPower(); });
    // The port's other users wait while a sweep has the reader.
    connect(sweeps_, &SweepController::runningChanged, this, [this](bool running) {
        // The close action is not in this list: closing during a sweep goes through MayUsePort and
        // is deferred instead.
        for (QAction *action : {portSettingsAction_, openPortAction_, searchReaderAction_, batchSetupAction_, replayAction_})
            action->setEnabled(!running); // a replay would close the port under it
    });
    // A try that MayUsePort defers keeps BeginOpen queued behind the sweep. Failed is skipped only
    // in the Restoring state, where the try waits for the power restore instead of counting as
    // failed.
    reconnector_ = new Reconnector(this, [this] {
        // Never refused while watched (a sweep or a lend stops the watch); a
        // try refused anyway is a failed one, and the watch goes on.
        if (MayUsePort(PortRequest::Reconnect, [this] { BeginOpen(); }))
            BeginOpen();
        else if (PortStateNow() != PortState::Restoring)
            reconnector_->Failed();
    });
    connect(&link_, &SerialLink::opened, this, Guarded(this, [this] { OnOpened(); }));
    connect(&link_, &SerialLink::openFailed, this, [this](int error) { RunHandler(this, [this, error] { OnOpenFailed(error); }); });
    connect(&link_, &SerialLink::hungUp, this, Guarded(this, [this] { OnHungUp(); }));
    connect(&link_, &SerialLink::lineSettingsRefused, this, [this] {
        // The port name is taken when the signal arrives, not when the status is said again.
        ShowStatus([port = ToQ(link_.PortName())] {
            return tr("串口:%1 已打开，设备服务器不接受串口设置，按它自己的设置").arg(port);
        });
    });
    connect(&link_, &SerialLink::keepAliveShort, this, [this](const QString &words) {
        console_->LogNote(tr("设备服务器连接的保活设置未全部生效（%1）：连接断开后可能要更久才能发现。").arg(words).toStdString());
    });
    connect(&link_, &SerialLink::lineError, this, [this](quint32 flags) { ShowLineHint(ToQ(LineErrorHint(flags))); });
    // Only a carrier-detect change gives a hint; other modem bits are ignored.
    connect(&link_, &SerialLink::modemChanged, this, [this](quint32 bits) {
        if (bits & ModemChange::CarrierDetect)
            ShowLineHint(ToQ(Translated("LineTrouble", kCarrierHint)));
    });
    // Single-shot: ShowLineHint and a refusal in MayUsePort restart it, ShowStatus stops it, and
    // its timeout drops the hint or refusal by writing summary_ back.
    hint_timer_ = new QTimer(this);
    hint_timer_->setSingleShot(true);
    hint_timer_->setInterval(kLineHintMs);
    connect(hint_timer_, &QTimer::timeout, this, [this] {
        status_panels_[0]->setText(summary_); // the status stays said in the window's language
    });
    // It opens at its first size, never smaller, and grows as the user
    // likes; the size it was closed at comes back (LoadSettingsAndAutoConnect).
    const QSize first(ClientArea::kFirstSize.width(), ClientArea::kFirstSize.height() + menuBar()->sizeHint().height());
    setMinimumSize(first);
    resize(first);
    // Not maximised; KeepWindowSize writes nothing while the window still matches this.
    opened_size_ = {first.width(), first.height(), false};
    CenterOnScreen();
}

void MainWindow::CenterOnScreen()
{
    // Aligns the window's centre with the centre of the primary screen's available area; with no
    // screen it stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() = default;

void MainWindow::ShowCardTest()
{
    pages_->setCurrentWidget(cardTest_);
}

// Every action and menu is created with empty text, which the Retranslated callback below fills
// in.
void MainWindow::BuildMenu()
{
    QMenu *comm_menu = menuBar()->addMenu(QString());
    portSettingsAction_ = comm_menu->addAction(QString());
    openPortAction_ = comm_menu->addAction(QString());
    closePortAction_ = comm_menu->addAction(QString());
    searchReaderAction_ = comm_menu->addAction(QString());
    comm_menu->addSeparator();
    reconnectAction_ = comm_menu->addAction(QString());
    reconnectAction_->setCheckable(true);
    reconnectAction_->setChecked(options_.reconnect);
    QMenu *record_menu = menuBar()->addMenu(QString());
    saveLogAction_ = record_menu->addAction(QString());
    logFileAction_ = record_menu->addAction(QString());
    logFileAction_->setCheckable(true);
    timestampsAction_ = record_menu->addAction(QString());
    timestampsAction_->setCheckable(true);
    record_menu->addSeparator();
    captureAction_ = record_menu->addAction(QString());
    captureAction_->setCheckable(true);
    replayAction_ = record_menu->addAction(QString());
    QMenu *speed_menu = record_menu->addMenu(QString());
    speed_menu->setObjectName(QStringLiteral("replaySpeedMenu"));
    auto *speeds = new QActionGroup(this);
    // Unit speed is checked at start; the group makes the three choices exclusive.
    const std::pair<const char *, int> speed_choices[] = {
        {"replaySpeed1", 1}, {"replaySpeed10", 10}, {"replaySpeedFastest", CaptureReplay::kAsFastAsItCan}};
    for (const auto &[name, speed] : speed_choices) {
        QAction *choice = speeds->addAction(QString());
        choice->setObjectName(QLatin1String(name));
        choice->setCheckable(true);
        choice->setChecked(speed == 1);
        speed_menu->addAction(choice);
        // Kept in this order: the texts below address the choices as replaySpeeds_[0] to [2].
        replaySpeeds_.emplace_back(choice, speed);
    }
    QMenu *profile_menu = menuBar()->addMenu(QString());
    saveProfileAction_ = profile_menu->addAction(QString());
    loadProfileAction_ = profile_menu->addAction(QString());
    batchSetupAction_ = profile_menu->addAction(QString());
    QMenu *help_menu = menuBar()->addMenu(QString());
    aboutAction_ = help_menu->addAction(QString());
    // Fixed object names that do not change with the language.
    const std::pair<QAction *, const char *> names[] = {
        {portSettingsAction_, "portSettingsAction"}, {openPortAction_, "openPortAction"},
        {closePortAction_, "closePortAction"},       {searchReaderAction_, "searchReaderAction"},
        {reconnectAction_, "reconnectAction"},       {saveLogAction_, "saveLogAction"},
        {logFileAction_, "logFileAction"},           {timestampsAction_, "timestampsAction"},
        {captureAction_, "captureAction"},           {replayAction_, "replayAction"},
        {saveProfileAction_, "saveProfileAction"},   {loadProfileAction_, "loadProfileAction"},
        {batchSetupAction_, "batchSetupAction"},     {aboutAction_, "aboutAction"}};
    for (const auto &[action, name] : names)
        action->setObjectName(QLatin1String(name));
    Retranslated(this, [=, this] {
        comm_menu->setTitle(tr("通讯设置"));
        portSettingsAction_->setText(tr("COM设置"));
        openPortAction_->setText(tr("打开COM口"));
        closePortAction_->setText(tr("关闭COM口"));
        searchReaderAction_->setText(tr("搜索读卡器…"));
        reconnectAction_->setText(tr("断线自动重连"));
        record_menu->setTitle(tr("记录"));
        saveLogAction_->setText(tr("保存记录…"));
        logFileAction_->setText(tr("记录到文件"));
        timestampsAction_->setText(tr("显示时间戳"));
        captureAction_->setText(tr("记录会话…"));
        replayAction_->setText(tr("回放会话…"));
        speed_menu->setTitle(tr("回放速度"));
        replaySpeeds_[0].first->setText(tr("原速"));
        replaySpeeds_[1].first->setText(tr("10 倍速"));
        replaySpeeds_[2].first->setText(tr("尽快"));
        profile_menu->setTitle(tr("参数"));
        saveProfileAction_->setText(tr("保存参数…"));
        loadProfileAction_->setText(tr("载入参数…"));
        batchSetupAction_->setText(tr("批量设置…"));
        help_menu->setTitle(tr("帮助"));
        aboutAction_->setText(tr("关于"));
    });
    // Named in both languages, so either reader finds the way back.
    auto *language_menu = new QMenu(QStringLiteral("语言 / Language"), menuBar());
    menuBar()->insertMenu(help_menu->menuAction(), language_menu); // Help stays last
    language_menu->setObjectName(QStringLiteral("languageMenu"));
    auto *languages = new QActionGroup(this);
    chineseAction_ = languages->addAction(QStringLiteral("中文"));
    englishAction_ = languages->addAction(QStringLiteral("English"));
    chineseAction_->setObjectName(QStringLiteral("chineseAction"));
    englishAction_->setObjectName(QStringLiteral("englishAction"));
    for (QAction *choice : {chineseAction_, englishAction_}) {
        choice->setCheckable(true);
        language_menu->addAction(choice);
    }
    (CurrentLanguage() == Language::English ? englishAction_ : chineseAction_)->setChecked(true);
    connect(chineseAction_, &QAction::triggered, this, Guarded(this, [this] { SetLanguage(Language::Chinese); }));
    connect(englishAction_, &QAction::triggered, this, Guarded(this, [this] { SetLanguage(Language::English); }));
    // Menu entries call their member handlers through Guarded; on_switch below also passes the
    // action's new checked state.
    auto on_menu = [this](QAction *item, void (MainWindow::*handler)()) {
        connect(item, &QAction::triggered, this, Guarded(this, [this, handler] { (this->*handler)(); }));
    };
    on_menu(portSettingsAction_, &MainWindow::ShowPortDialog);
    on_menu(searchReaderAction_, &MainWindow::ShowReaderSearch);
    on_menu(openPortAction_, &MainWindow::OpenPort);
    on_menu(closePortAction_, &MainWindow::ClosePortClicked);
    on_menu(aboutAction_, &MainWindow::ShowAbout);
    on_menu(saveLogAction_, &MainWindow::SaveLogAs);
    on_menu(saveProfileAction_, &MainWindow::SaveProfile);
    on_menu(loadProfileAction_, &MainWindow::LoadProfile);
    on_menu(batchSetupAction_, &MainWindow::ShowBatchSetup);
    auto on_switch = [this](QAction *item, void (MainWindow::*handler)(bool)) {
        connect(item, &QAction::triggered, this, [this, handler](bool on) { RunHandler(this, [=, this] { (this->*handler)(on); }); });
    };
    on_switch(reconnectAction_, &MainWindow::SetReconnect);
    on_switch(logFileAction_, &MainWindow::SetLogToFile);
    on_switch(timestampsAction_, &MainWindow::SetTimestamps);
    // The checked state says whether capturing is to start or stop.
    connect(captureAction_, &QAction::triggered, this,
            [this](bool on) { RunHandler(this, [=, this] { captures_->SwitchCapture(on); }); });
    connect(replayAction_, &QAction::triggered, this, Guarded(this, [this] { captures_->AskAndReplay(); }));
}

QWidget *MainWindow::BuildClient()
{
    auto *client = new ClientArea(this);

    auto *top = new QWidget(client);
    top->setObjectName(QStringLiteral("topPanel"));
    auto *pages = pages_ = new QTabWidget(top);
    pages->setObjectName(QStringLiteral("pages"));
    auto *top_layout = new QVBoxLayout(top);
    top_layout->setContentsMargins(0, 0, 0, 0);
    top_layout->addWidget(pages);
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("settingsPage"));
    // The first tab's label is a fixed "F1", unlike the others, which are retranslated.
    pages->addTab(sheet, QStringLiteral("F1"));
    panel_ = new panel::ParamPanel(sheet);
    // The parameter panel is placed at a fixed position and size on its sheet.
    panel_->setGeometry(4, -3, 775, 338);
    // Their clocks are the site's while a replay plays and after it, until the port opens.
    cardTest_ = new panel::CardTestPage(pages, [this] { return captures_ ? captures_->WallNow() : std::chrono::system_clock::now(); });
    // While its tab is not current, the model only counts reads.
    cardTest_->Model().SetLive(false); // behind F1 until its tab is chosen: it only counts
    pages->addTab(cardTest_, QString());
    Retranslated(cardTest_, [pages, this] { pages->setTabText(pages->indexOf(cardTest_), tr("读卡测试")); });
    sweepPage_ = new panel::PowerSweepPage(pages);
    pages->addTab(sweepPage_, QString());
    Retranslated(sweepPage_, [pages, this] { pages->setTabText(pages->indexOf(sweepPage_), tr("功率扫描")); });
    protocolPage_ = new panel::ProtocolPage(pages, [this] {
        return captures_ ? captures_->TraceNowMs() : FrameTrace::ClockMs(std::chrono::steady_clock::now());
    });
    protocolPage_->Model().SetLive(false); // it only keeps its rows until its tab is chosen
    pages->addTab(protocolPage_, QString());
    Retranslated(protocolPage_, [pages, this] { pages->setTabText(pages->indexOf(protocolPage_), tr("协议")); });
    // The cards the card test has seen are offered for ticking when the page is shown.
    connect(pages, &QTabWidget::currentChanged, this, [this, pages](int index) {
        if (pages->widget(index) != sweepPage_)
            return;
        const CardTally &tally = cardTest_->Model().Tally();
        for (std::size_t row = 0; row < tally.Size(); ++row)
            sweepPage_->AddCard(tally.At(row).text);
    });

    monitor_ = new panel::TrafficMonitor(client);

    statusBar_ = new QStatusBar(client);
    statusBar_->setObjectName(QStringLiteral("statusBar"));
    statusBar_->setSizeGripEnabled(false);
    // Two fixed-width status panels: 500 for the status text, 50 for the second.
    const int widths[2] = {500, 50};
    for (int i = 0; i < 2; ++i) {
        status_panels_[i] = new QLabel(statusBar_);
        status_panels_[i]->setObjectName(QStringLiteral("statusPanel%1").arg(i));
        status_panels_[i]->setFixedWidth(widths[i]);
        status_panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar_->addWidget(status_panels_[i]);
    }
    client->SetParts(top, monitor_, statusBar_, status_panels_[0]);
    // Its text is what a screen reader reads out; the description says what it is.
    Retranslated(status_panels_[0], [this] {
        status_panels_[0]->setAccessibleDescription(tr("串口状态"));
        if (status_)
            ShowStatus(status_); // said again in the new language (a hint on it goes)
    });
    return client;
}

// The text is fixed, so it is not said again in another language.
void MainWindow::SetStatusText(const QString &text)
{
    ShowStatus([text] { return text; });
}

// The timer is stopped first so a pending hint timeout cannot overwrite the new status.
void MainWindow::ShowStatus(std::function<QString()> make)
{
    hint_timer_->stop();
    status_ = std::move(make);
    summary_ = status_();
    status_panels_[0]->setText(summary_);
}

// The check is set here too because SetLanguage can run without a menu click; the choice is saved
// to set.ini.
void MainWindow::SetLanguage(Language language)
{
    UseLanguage(language);
    (language == Language::English ? englishAction_ : chineseAction_)->setChecked(true);
    options_.language = language;
    settings::SaveLanguage(settings::kIniPath, language);
}

// A hint shows only while the port is open; each new one restarts the timer, so the latest lasts
// the full kLineHintMs.
void MainWindow::ShowLineHint(const QString &hint)
{
    if (!link_.IsOpen())
        return;
    status_panels_[0]->setText(summary_ + tr("　", "between the status and a hint") + hint);
    hint_timer_->start();
}

QString MainWindow::StatusText() const
{
    return status_panels_[0]->text();
}

// Only the first show loads the settings, so any box from auto-connect or a startup replay has a
// visible window behind it.
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (shown_once_)
        return;
    shown_once_ = true;
    RunHandler(this, [this] { LoadSettingsAndAutoConnect(); });
}

// While a sweep's power is owed, the close is ignored and queued again for after the restore; the
// queued call runs from the event loop, not inside this handler.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!MayUsePort(PortRequest::Close, [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); })) {
        // The power byte goes back first; the window closes when it is, and
        // says meanwhile why it is still there.
        event->ignore();
        ShowStatus([] { return tr("正在把功率恢复为扫描前的级别，完成后关闭窗口…"); });
        return;
    }
    RunHandler(this, [this] { ClosePortAndFlushRecord(); });
    RunHandler(this, [this] { KeepWindowSize(); });
    QMainWindow::closeEvent(event);
}

void MainWindow::RestoreWindowSize(const settings::WindowSize &kept)
{
    // A kept size of 2000×1500 on a 1920×1040 screen opens at 1920×1040, then grows to at least
    // the minimum size and is centred.
    if (kept.Kept()) {
        QSize size(kept.width, kept.height);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableSize()); // another screen than last time
        resize(size.expandedTo(minimumSize()));
        CenterOnScreen();
    }
    if (kept.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    // As it opened (a kept size the screen could not hold is smaller):
    // closing it so writes nothing.
    opened_size_ = {width(), height(), kept.maximized};
}

void MainWindow::KeepWindowSize()
{
    // A maximised window keeps the size it goes back to.
    const QSize normal = isMaximized() && normalGeometry().isValid() ? normalGeometry().size() : size();
    const settings::WindowSize now{normal.width(), normal.height(), isMaximized()};
    if (now == opened_size_)
        return;
    options_.window = now;
    settings::SaveWindowSize(settings::kIniPath, now);
}

// The port settings and options are loaded before the size is restored and the options applied. A
// replay asked for on the command line wins over auto-connect, and std::exchange clears it so it
// runs once.
void MainWindow::LoadSettingsAndAutoConnect()
{
    const settings::StoredSettings stored = settings::LoadStoredSettings(settings::kIniPath);
    SetPortSettings(stored.com);
    options_ = stored.options;
    RestoreWindowSize(options_.window);
    ApplyToolOptions();
    if (!start_replay_.isEmpty()) {
        QString why;
        if (!captures_->Replay(std::exchange(start_replay_, QString()), &why))
            Warn(this, why);
        return;
    }
    if (port_settings_.autoConnect > 0)
        OpenPort();
}

void MainWindow::ApplyToolOptions()
{
    reconnectAction_->setChecked(options_.reconnect);
    logFileAction_->setChecked(options_.log_to_file);
    timestampsAction_->setChecked(options_.timestamps);
    monitor_->SetLineLimit(options_.log_lines);
    monitor_->SetTimestamps(options_.timestamps);
    // The log folder is the current directory, which main may have moved to the data folder or the
    // demo's scratch folder.
    console_->SetLogFolder(options_.log_to_file ? QDir::currentPath().toStdString() : std::string());
}

void MainWindow::ClosePortAndFlushRecord()
{
    ClosePort();
    console_->FlushLogFile();
}

// An open batch dialog is kept in step with the window's settings.
void MainWindow::SetPortSettings(const settings::PortSettings &s)
{
    port_settings_ = s;
    if (batch_)
        batch_->SetPortSettings(s);
}

LineSettings MainWindow::ConfiguredLine() const
{
    // The stored settings are laid over the line settings the link already has.
    return settings::LineOf(port_settings_, link_.Line());
}

// The old connection is stopped before the new one starts. A device's outcome is signalled inside
// BeginPort, so the connecting status is shown only for a connection still under way.
void MainWindow::BeginOpen()
{
    captures_->LiveAgain(); // the port and a replay are not shown at once; the clock is today's again
    link_.SetPortName(port_settings_.port);
    link_.SetLineSettings(ConfiguredLine());
    link_.StopPort();
    link_.BeginPort(); // a device's outcome comes before this returns
    if (link_.Connecting())
        ShowStatus([port = ToQ(NetPortAddress(port_settings_.port))] { return tr("正在连接 %1…").arg(port); });
}

void MainWindow::OpenPort()
{
    // A deferred request re-runs OpenPort itself, so it is decided again once the sweep is over.
    if (!MayUsePort(PortRequest::Open, [this] { OpenPort(); }))
        return;
    reconnector_->Stop();
    BeginOpen();
}

// Checked in priority order: a running sweep, then power still owed, then a lend, then a
// connection under way, then open or closed.
PortState MainWindow::PortStateNow() const
{
    if (sweeps_->Sweep().Running())
        return PortState::Sweeping;
    if (sweeps_->Running())
        return PortState::Restoring; // the power owed since a sweep cut short
    if (lent_)
        return PortState::Lent;
    if (link_.Connecting())
        return PortState::Connecting;
    return link_.IsOpen() ? PortState::Open : PortState::Closed;
}

bool MainWindow::MayUsePort(PortRequest request, std::function<void()> then)
{
    const PortDecision decision = DecidePortRequest(PortStateNow(), request);
    switch (decision.answer) {
    case PortAnswer::Go: return true;
    // Each request made meanwhile is kept and carried out in turn.
    case PortAnswer::AfterSweep:
        // Each request made meanwhile is kept, and carried out in turn.
        sweeps_->StopThen(std::move(then));
        return false;
    case PortAnswer::Refuse:
        // For a few seconds: the port's own status comes back after it.
        status_panels_[0]->setText(ToQ(PortRefusalText(decision.why)));
        hint_timer_->start();
        return false;
    }
    return false;
}

// Empty unless the request would be refused; a deferral counts as not busy.
QString MainWindow::PortBusyWords(PortRequest request) const
{
    const PortDecision decision = DecidePortRequest(PortStateNow(), request);
    return decision.answer == PortAnswer::Refuse ? ToQ(PortRefusalText(decision.why)) : QString();
}

// The opened port's name is recorded for ClosePortClicked and the card test; any power owed since
// a cut-short sweep is written back to this reader.
void MainWindow::OnOpened()
{
    reconnector_->Opened();
    ShowStatus([summary = port_settings_] { return ToQ(settings::StatusSummary(summary)); });
    opened_port_ = port_settings_.port;
    panel_->SetLinePort(link_.PortName()); // whose reader the panel's values are compared with
    card_port_ = link_.PortName();
    cardTest_->Model().Resume();
    cardTest_->Model().SetControllerWiegand(console_->Controller());
    sweeps_->RestoreOwedPower(); // a sweep cut short on this port owes its reader the power it had
}

void MainWindow::OnOpenFailed(int error)
{
    // A failed reconnect try shows no box; for a network port the status says how long until the
    // next try.
    if (reconnector_->Trying()) { // the watch goes on, a server that does not answer less often
        reconnector_->Failed();
        if (LooksLikeNetPort(port_settings_.port))
            ShowStatus([port = ToQ(port_settings_.port), wait = reconnector_->NetRetryWait().count()] {
                return tr("串口:%1 已断开，%2 秒后再试").arg(port).arg(wait);
            });
        return;
    }
    // The message, and below it why the open failed and what to do; the
    // status says the port is closed and why, and with 断线自动重连 the port
    // is watched for, to open once it can.
    const OpenFailure failure = DiagnoseOpenFailure(port_settings_.port, error);
    const std::string port = port_settings_.port;
    // Watching starts only when reconnecting is on, so the port opens once it can.
    if (options_.reconnect)
        reconnector_->Watch(port);
    ShowStatus([port = ToQ(port), failure] { return tr("串口:%1 已关闭（%2）").arg(port, ToQ(OpenFailureReason(failure))); });
    ShowMessage({this, tr("提示"), tr("串口打开失败或者此串口已经被占用") + QLatin1Char('\n') + ToQ(OpenFailureAdvice(failure)),
                 MessageIcon::None});
}

void MainWindow::ClosePort()
{
    link_.StopPort();
    // Pausing means the cards present are not reported as leaving.
    cardTest_->Model().Pause(); // the cards present are not seen leaving
}

void MainWindow::OnHungUp()
{
    // The name is read before the port is closed; BackingOff is read after Watch so the status
    // reflects this disconnect.
    const std::string port = link_.PortName();
    ClosePort();
    if (options_.reconnect)
        reconnector_->Watch(port);
    const bool backing_off = reconnector_->BackingOff();
    ShowStatus([port = ToQ(port), backing_off] {
        return backing_off ? tr("串口:%1 已断开（反复断开，5 秒后再试）").arg(port) : tr("串口:%1 已断开").arg(port);
    });
}

bool MainWindow::Reconnecting() const
{
    return reconnector_->Watching();
}

void MainWindow::LendPort()
{
    // A batch and the search ask first (PortBusyWords); a sweep's port is never taken.
    if (!MayUsePort(PortRequest::Lend))
        return;
    lent_ = true;
    // A connection the reconnector itself is trying counts as watched, not open: after the lend
    // the watch resumes rather than a forced open.
    const bool users_open = link_.IsOpen() || (link_.Connecting() && !reconnector_->Trying());
    lent_from_ = users_open ? PortUse::Open : reconnector_->Watching() ? PortUse::Watched : PortUse::Idle;
    reconnector_->Stop();
    ClosePort();
}

void MainWindow::TakePortBack()
{
    // std::exchange clears the flag whatever follows, so a second call does nothing.
    if (!std::exchange(lent_, false))
        return; // never lent (a sweep held it)
    if (link_.IsOpen() || link_.Connecting())
        return; // opened meanwhile by hand (perhaps swept since): left as it is
    // A watch resumes only if reconnecting is still on; a port that was idle stays closed.
    if (lent_from_ == PortUse::Open)
        OpenPort();
    else if (lent_from_ == PortUse::Watched && options_.reconnect)
        reconnector_->Watch(port_settings_.port);
}

void MainWindow::ShowReaderSearch()
{
    std::optional<int> last_rate;
    // A baud of "115200" gives the search 115200 to try first; an empty or non-numeric one gives
    // no rate.
    if (const int rate = StrToIntDef(port_settings_.baud, 0); rate > 0)
        last_rate = rate;
    // A device server named in the settings is searched too.
    const QString server = LooksLikeNetPort(port_settings_.port) ? ToQ(port_settings_.port) : QString();
    // The window's port in use, open or being connected to.
    const bool in_use = link_.IsOpen() || link_.Connecting();
    ReaderSearchDialog dialog(this, in_use ? ToQ(link_.PortName()) : QString(), last_rate, server);
    connect(&dialog, &ReaderSearchDialog::useReader, this,
            [this](const QString &port, int rate, const Frame &report) {
                RunHandler(this, [&] { UseFoundReader(ToStd(port), rate, report); });
            });
    // The window's own port, when the search is to look at it too: lent as to a batch.
    connect(&dialog, &ReaderSearchDialog::portNeeded, this, &MainWindow::LendPort);
    connect(&dialog, &ReaderSearchDialog::portReleased, this, Guarded(this, [this] { TakePortBack(); }));
    dialog.exec();
}

void MainWindow::UseFoundReader(const std::string &port, int rate, const Frame &report)
{
    // A deferred call re-runs with copies of the port, rate and report, since the originals may be
    // gone by then.
    if (!MayUsePort(PortRequest::Open, [this, port, rate, report] { UseFoundReader(port, rate, report); }))
        return;
    reconnector_->Stop();
    ClosePort();
    // Stored as the port dialog stores them, the other settings as they were.
    settings::PortSettings found = port_settings_;
    found.port = port;
    found.baud = std::to_string(rate);
    SetPortSettings(found);
    // Saved with auto-connect as the settings have it, then the port is opened on the found
    // reader.
    settings::SavePortSettings(settings::kIniPath, port_settings_, port_settings_.autoConnect > 0);
    OpenPort();
    // The panel as a query's answer would fill it.
    panel_->ApplyReport(report, {port, false, std::nullopt});
}

void MainWindow::ShowPortDialog()
{
    NewPortDialog()->exec();
}

std::unique_ptr<settings::PortDialog> MainWindow::NewPortDialog()
{
    // The caller owns the dialog; ShowPortDialog runs it modally and destroys it when exec
    // returns.
    auto dialog = std::make_unique<settings::PortDialog>(this, port_settings_);
    connect(dialog.get(), &settings::PortDialog::settingsChosen, this,
            [this](const settings::PortSettings &chosen) { SetPortSettings(chosen); });
    connect(dialog.get(), &settings::PortDialog::openRequested, this, &MainWindow::OpenPort);
    return dialog;
}

void MainWindow::ClosePortClicked()
{
    // A sweep's power byte goes back first.
    if (!MayUsePort(PortRequest::Close, [this] { RunHandler(this, [this] { ClosePortClicked(); }); }))
        return;
    // While lent, only the way back changes: the port stays closed when the lend ends.
    if (lent_) {
        lent_from_ = PortUse::Idle; // closed by hand: not opened again when it comes back
        ShowStatus([port = ToQ(port_settings_.port)] { return tr("串口:%1 已关闭（借出的串口用完后不再打开）").arg(port); });
        return;
    }
    const bool was_in_use = link_.IsOpen() || link_.Connecting() || reconnector_->Watching();
    // When open, the name it was opened with is used, since the settings may have changed since
    // then.
    const std::string port = link_.IsOpen() ? opened_port_ : link_.PortName(); // being connected to, or watched for
    reconnector_->Stop(); // closed by hand: no reconnecting
    ClosePort();
    if (was_in_use)
        ShowStatus([port = ToQ(port)] { return tr("串口:%1 已关闭").arg(port); });
}

void MainWindow::SaveSwitch(const settings::IniKey &key, bool on)
{
    settings::SaveToolSwitch(settings::kIniPath, key, on);
}

void MainWindow::SetReconnect(bool on)
{
    options_.reconnect = on;
    // Switching off drops the watch and any try under way, so no failure box or late open follows.
    if (!on) {
        // A try under way is given up too: no box for it, no port opening
        // after reconnecting was turned off.
        const bool trying = reconnector_->Trying() && link_.Connecting();
        const bool watching = reconnector_->Watching();
        reconnector_->Stop();
        if (trying)
            ClosePort();
        // Only when something was under way is the status reset, so no "retry in N seconds" stays
        // promising a try.
        if (trying || watching) // no "…秒后再试" left promising a try
            ShowStatus([port = ToQ(link_.PortName())] { return tr("串口:%1 已断开").arg(port); });
    }
    SaveSwitch(settings::kKeyReconnect, on);
}

void MainWindow::SetLogToFile(bool on)
{
    options_.log_to_file = on;
    // Logging goes to the current directory when on; an empty folder turns it off.
    console_->SetLogFolder(on ? QDir::currentPath().toStdString() : std::string());
    SaveSwitch(settings::kKeyLogFile, on);
}

void MainWindow::SetTimestamps(bool on)
{
    options_.timestamps = on;
    monitor_->SetTimestamps(on);
    SaveSwitch(settings::kKeyTimestamps, on);
}

void MainWindow::SaveLogAs()
{
    AskAndSave(this, tr("保存记录"), tr("记录.txt"), tr("文本文件 (*.txt);;所有文件 (*)"),
               [this](const QString &path, QString *why) { return SaveLogTo(path, why); });
}

bool MainWindow::SaveLogTo(const QString &path, QString *why)
{
    QString reason;
    // The monitor's text is written as UTF-8 in one piece; the reason is passed on only when the
    // caller asked for it.
    const QByteArray bytes = monitor_->SavedText().toUtf8();
    if (SaveWholeFile(path, ViewOf(bytes), &reason))
        return true;
    if (why)
        *why = reason;
    return false;
}

void MainWindow::SaveProfile()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("保存参数"), tr("参数.rovi"), ProfileFilter());
    QString why;
    // A cancelled dialog gives an empty path and nothing is saved.
    if (!path.isEmpty() && !SaveProfileTo(*panel_, path, &why))
        Warn(this, why);
}

void MainWindow::LoadProfile()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("载入参数"), QString(), ProfileFilter());
    if (!path.isEmpty())
        LoadProfileFile(path);
}

void MainWindow::LoadProfileFile(const QString &path)
{
    QString why;
    // On failure the panel is not changed, and the box says why; main also calls this for a
    // profile given on the command line.
    if (!LoadProfileFrom(*panel_, path, &why))
        Warn(this, tr("参数文件有误，面板未改动：") + QLatin1Char('\n') + why);
}

void MainWindow::ShowBatchSetup()
{
    // Created once with the window as parent, then shown again modelessly; it takes the port
    // through LendPort and gives it back on portReleased.
    if (!batch_) {
        batch_ = new BatchSetupDialog(*panel_, this);
        connect(batch_, &BatchSetupDialog::portNeeded, this, &MainWindow::LendPort);
        connect(batch_, &BatchSetupDialog::portReleased, this, Guarded(this, [this] { TakePortBack(); }));
        batch_->SetPortSettings(port_settings_);
        // A sweep keeps the port until the power is back.
        batch_->SetPortBusy([this] { return PortBusyWords(PortRequest::Lend); });
    }
    batch_->show();
    batch_->raise();
    batch_->activateWindow();
}

void MainWindow::ShowAbout()
{
    AboutDialog about(this);
    about.exec();
}

} // namespace rovi
