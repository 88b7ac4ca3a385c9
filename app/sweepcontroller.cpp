/*
 * Ties the power sweep page to a PowerSweep and a ReaderSetup that both talk over the window's
 * link, and turns their outcomes into words on the page, in the status bar and in the console log.
 * Start passes the window's gate and the open link, then sets back any power owed since a
 * cut-short sweep before a new sweep may begin. The plan's keep_original hook records the original
 * byte in duty_, which RestoreOwedPower reads at the next open. SetBusy brackets both kinds of
 * run: it disables the panel, leaves replies to the sweep and emits runningChanged. Requests
 * queued by StopThen wait in after_ and run in order once OnFinished or OnOwedRestored ends the
 * run.
 */
#include "sweepcontroller.h"

#include "readerconsole.h"

#include "link/seriallink.h"
#include "panel/parampanel.h"
#include "panel/powersweeppage.h"
#include "ui/messages.h"
#include "ui/qtext.h"

namespace rovi {

namespace {

// The owed byte's set is answered as quickly as any other.
constexpr int kOwedTimeoutMs = 1000;

// A byte DecodePower cannot read is shown as two uppercase hex digits (10 gives "0A"); a software
// level is shown one-based, so level 0 reads 软件控制 1 级.
QString PowerWords(std::uint8_t byte)
{
    const auto power = DecodePower(byte);
    if (!power)
        return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    if (const auto *sw = std::get_if<SoftwareControl>(&*power))
        return SweepController::tr("软件控制 %1 级").arg(sw->level + 1);
    return SweepController::tr("外部控制");
}

// A failed step in the panel's words: no answer is 发送失败, any other
// answer that is no acceptance 设置失败.
QString FailureWords(const ReaderSetup::Outcome &failure)
{
    switch (failure.result) {
    case ReaderSetup::Result::NoReply:
    case ReaderSetup::Result::Garbled: return SweepController::tr("发送失败");
    // A hang-up has words of its own rather than counting as a failed send.
    case ReaderSetup::Result::HungUp: return SweepController::tr("读卡器已断开");
    default: return SweepController::tr("设置失败");
    }
}

// How a sweep ended, and what became of the power.
QString EndWords(const PowerSweep::Outcome &outcome)
{
    QString words;
    switch (outcome.end) {
    case PowerSweep::End::Finished: words = SweepController::tr("扫描完成。"); break;
    case PowerSweep::End::Stopped: words = SweepController::tr("扫描已停止。"); break;
    case PowerSweep::End::Failed: words = SweepController::tr("扫描中止：%1。").arg(FailureWords(*outcome.failure)); break;
    case PowerSweep::End::HungUp: words = SweepController::tr("读卡器已断开，扫描中止。"); break;
    // NotKept returns at once: the sweep never began, so nothing about restoring the power is
    // added.
    case PowerSweep::End::NotKept:
        return SweepController::tr("扫描未开始：无法记录原来的功率（%1），功率未改变。").arg(ToQ(outcome.failure->problem));
    }
    // Only a sweep that recorded the original says what became of it; a restore that failed
    // without an outcome of its own is reported as 发送失败.
    if (outcome.original) {
        if (outcome.restored)
            words += QLatin1Char(' ') + SweepController::tr("功率已恢复为原来的 %1。").arg(PowerWords(*outcome.original));
        else
            words += QLatin1Char(' ') + SweepController::tr("无法恢复功率（%1），原来是 %2。")
                                            .arg(outcome.restore_failure ? FailureWords(*outcome.restore_failure)
                                                                         : SweepController::tr("发送失败"),
                                                 PowerWords(*outcome.original))
                 + QLatin1Char(' ') + SweepController::tr("下次打开该串口时会先恢复它。");
    }
    return words;
}

} // namespace

// Start and Stop are wrapped by Guarded with the window, Apply and both endings by RunHandler;
// sweep_ and owed_ share link_, and each frame either one sends is logged in the console.
SweepController::SweepController(QWidget *window, panel::PowerSweepPage &page, panel::ParamPanel &panel,
                                 ReaderConsole &console, SerialLink &link,
                                 std::function<void(const QString &)> show_hint)
    : QObject(window), window_(window), page_(page), panel_(panel), console_(console), link_(link),
      show_hint_(std::move(show_hint)), sweep_(link), owed_(link)
{
    connect(&page_, &panel::PowerSweepPage::startRequested, this, Guarded(window_, [this] { Start(); }));
    connect(&page_, &panel::PowerSweepPage::stopRequested, this, Guarded(window_, [this] { sweep_.Stop(); }));
    connect(&page_, &panel::PowerSweepPage::applyRequested, this, [this](int level) {
        RunHandler(window_, [this, level] { Apply(level); });
    });
    const auto log_sent = [this](const QByteArray &frame) {
        console_.LogSent(std::string_view(frame.constData(), static_cast<std::size_t>(frame.size())));
    };
    connect(&sweep_, &PowerSweep::frameSent, this, log_sent);
    connect(&owed_, &ReaderSetup::frameSent, this, log_sent);
    connect(&owed_, &ReaderSetup::finished, this, [this](const ReaderSetup::Outcome &outcome) {
        RunHandler(window_, [this, outcome] { OnOwedRestored(outcome); });
    });
    connect(&sweep_, &PowerSweep::levelSetting, this,
            [this](int level) { page_.ShowStatus([level] { return tr("正在设置功率级别 %1…").arg(level); }); });
    connect(&sweep_, &PowerSweep::levelCounting, this, [this](int level) {
        // The seconds are taken when the level begins counting, by integer division: a dwell of
        // 2500 ms shows as 2 s.
        page_.ShowStatus([level, seconds = page_.DwellMs() / 1000] { return tr("功率级别 %1：计数 %2 秒…").arg(level).arg(seconds); });
    });
    connect(&sweep_, &PowerSweep::levelDone, this, [this] { page_.ShowTable(sweep_.Table()); });
    connect(&sweep_, &PowerSweep::finished, this, [this](const PowerSweep::Outcome &outcome) {
        RunHandler(window_, [this, outcome] { OnFinished(outcome); });
    });
}

// Checks run in order: a run under way, the window's gate, a closed link, power owed to this port,
// then consent to clear the last table; each refusal only changes the page's status.
void SweepController::Start()
{
    if (Running())
        return;
    // The window's gate: the port lent, not open (said in the window's language).
    if (const PortRefusal busy = port_busy_ ? port_busy_() : PortRefusal::None; busy != PortRefusal::None) {
        page_.ShowStatus([busy] { return ToQ(PortRefusalText(busy)); });
        return;
    }
    if (!link_.IsOpen()) { // with no gate
        page_.ShowStatus([] { return ToQ(PortRefusalText(PortRefusal::PortNotOpen)); });
        return;
    }
    // When a restore starts here, this press does nothing more; the sweep needs another press once
    // it is done.
    if (RestoreOwedPower()) // what an earlier sweep owes goes back first: it is the original
        return;
    // The last sweep's results go only when the user agrees.
    if (!sweep_.Table().Levels().empty() &&
        !AskYesNo(window_, tr("新的扫描会清除上次扫描的表格和图表（可先导出）。开始扫描吗？")))
        return;
    PowerSweep::Plan plan;
    plan.levels = page_.Levels();
    plan.dwell_ms = page_.DwellMs();
    plan.settle_ms = page_.SettleMs();
    // The port name is captured now, so the original byte is recorded against the port open at the
    // start.
    plan.keep_original = [this, port = link_.PortName()](std::uint8_t original) { return duty_.Keep(port, original); };
    SetBusy(true);
    // The page gets the port and start time before the reader's ID is known; OnFinished fills the
    // ID in, and the empty SweepTable clears the old results.
    swept_port_ = ToQ(link_.PortName());
    swept_began_ = QDateTime::currentDateTime();
    page_.SetSweptReader({swept_port_, std::nullopt, swept_began_});
    page_.ShowTable(SweepTable());
    page_.ShowStatus([] { return tr("正在读取读卡器参数…"); });
    sweep_.Start(plan);
}

void SweepController::Apply(int level)
{
    if (!link_.IsOpen()) { // nothing would leave: said here, not as sent
        page_.ShowStatus([] { return tr("串口未打开：先打开读卡器的串口"); });
        return;
    }
    // The panel's own set, with its 设置成功.
    panel_.ShowPower(SweepPowerByte(level));
    console_.SetField(Field::power);
    // What the line said of the sweep's end is past now.
    page_.ShowStatus([level] { return tr("功率级别 %1 已发给读卡器。").arg(level); });
}

void SweepController::StopThen(std::function<void()> then)
{
    // When nothing runs, `then` runs before this returns and nothing is queued.
    if (!Running()) {
        if (then)
            then();
        return;
    }
    if (then)
        after_.push_back(std::move(then)); // every request waits, in order
    if (sweep_.Running()) // else the power owed is going back: its end runs them
        page_.ShowStatus([] { return tr("正在停止扫描，恢复原来的功率…"); });
    sweep_.Stop();
}

void SweepController::OnFinished(const PowerSweep::Outcome &outcome)
{
    // Only a confirmed restore clears the duty; otherwise the original stays recorded, and the
    // next open of that port sets it back.
    if (outcome.restored)
        duty_.Clear(swept_port_.toStdString());
    // SetBusy(false) comes before the waiting requests run, so they find the port free.
    SetBusy(false);
    std::optional<int> id;
    if (outcome.reader_id)
        id = *outcome.reader_id;
    page_.SetSweptReader({swept_port_, id, swept_began_});
    page_.ShowTable(sweep_.Table());
    page_.ShowStatus([outcome] { return EndWords(outcome); });
    RunWaiting();
}

// True only when a restore has started; its end comes later through owed_'s finished signal,
// handled by OnOwedRestored.
bool SweepController::RestoreOwedPower()
{
    if (Running() || !link_.IsOpen())
        return false;
    const std::string port = link_.PortName();
    const std::optional<std::uint8_t> owed = duty_.Pending(port);
    if (!owed)
        return false;
    // Port and byte are kept because the outcome, and the words about it, arrive after this
    // returns.
    owed_port_ = port;
    owed_byte_ = *owed;
    SetBusy(true);
    SayOwed([port = ToQ(port), byte = *owed] {
        return tr("上次扫描中断：正在把 %1 的功率恢复为原来的 %2…").arg(port, PowerWords(byte));
    });
    // Read back too: an acknowledgement alone (a late one, or a reader that
    // changes nothing) does not clear what is owed.
    owed_.Start({{Field::power, *owed}}, true, kOwedTimeoutMs);
    return true;
}

void SweepController::OnOwedRestored(const ReaderSetup::Outcome &outcome)
{
    SetBusy(false);
    // Any result but Done leaves the duty in place, so the restore is tried again at the next
    // open.
    if (outcome.result == ReaderSetup::Result::Done) {
        duty_.Clear(owed_port_);
        SayOwed([port = ToQ(owed_port_), byte = owed_byte_] {
            return tr("上次扫描中断：%1 的功率已恢复为原来的 %2。").arg(port, PowerWords(byte));
        });
    } else {
        SayOwed([port = ToQ(owed_port_), byte = owed_byte_, outcome] {
            return tr("上次扫描中断：无法恢复 %1 的功率（%2），原来是 %3。下次打开该串口时再试。")
                .arg(port, FailureWords(outcome), PowerWords(byte));
        });
    }
    RunWaiting();
}

void SweepController::SayOwed(const std::function<QString()> &words)
{
    // The words are built twice, for the hint and for the log, while the page is handed the
    // function itself.
    show_hint_(words());
    page_.ShowStatus(words);
    console_.LogNote(words().toStdString());
}

void SweepController::ForgetOwedPower()
{
    // Only the port open now is cleared; with the link closed every recorded duty stays.
    if (link_.IsOpen())
        duty_.Clear(link_.PortName());
}

void SweepController::SetBusy(bool busy)
{
    console_.SetRepliesTaken(busy);
    panel_.setEnabled(!busy);
    page_.SetRunning(busy);
    emit runningChanged(busy);
}

void SweepController::RunWaiting()
{
    // std::exchange empties after_ before any request runs, so a request that calls StopThen again
    // while idle runs at once instead of changing the list being looped over.
    for (const std::function<void()> &then : std::exchange(after_, {}))
        then();
}

} // namespace rovi
