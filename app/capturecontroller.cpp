/*
 * Links the window's menu actions to the console's capture and to a CaptureReplay player. Capture
 * start and stop go through the console, and capturingChanged mirrors them for the menu. A replay
 * checks that the port is free, asks before clearing listed cards, loads the file, closes the
 * port, switches the clocks to the site's and starts the player. The player's signals feed sent
 * chunks, received bytes and chunks to the console and progress to the status line. site_clock_
 * stays set after a replay ends until LiveAgain.
 */
#include "capturecontroller.h"

#include "readerconsole.h"

#include "link/readpiece.h"
#include "protocol/frametrace.h"
#include "ui/messages.h"
#include "ui/qtext.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>

namespace rovi {

// The controller is a child of the window's widget. A capture the console ends on its own clears
// the menu check and shows why.
CaptureController::CaptureController(Window window, ReaderConsole &console)
    : QObject(window.widget), window_(std::move(window)), console_(console), limit_(CaptureWriter::kDefaultLimit)
{
    connect(&console_, &ReaderConsole::captureEnded, this, [this](const QString &why) {
        emit capturingChanged(false);
        Warn(window_.widget, why);
    });
    connect(&player_, &CaptureReplay::chunkSent, this,
            [this](const QByteArray &bytes, qint64 sent_ns) { console_.LogSent(ViewOf(bytes), SteadyAt(sent_ns)); });
    connect(&player_, &CaptureReplay::bytesReceived, &console_, &ReaderConsole::HandleBytes);
    connect(&player_, &CaptureReplay::chunkReceived, &console_, &ReaderConsole::HandleChunk);
    connect(&player_, &CaptureReplay::progressed, this, [this] { ShowProgress(); });
    connect(&player_, &CaptureReplay::finished, this, [this] {
        // Ending clears playback but not site_clock_, so the cards keep the site's stopped clock.
        console_.SetPlayingBack(nullptr);
        console_.LogNote(tr("回放结束：%1").arg(replaying_).toStdString());
    });
}

std::chrono::system_clock::time_point CaptureController::WallNow() const
{
    // The site's clock stays, stopped where the replay ended, until the
    // port opens again: its cards are not taken for gone meanwhile.
    return site_clock_ ? player_.WallNow() : std::chrono::system_clock::now();
}

std::int64_t CaptureController::TraceNowMs() const
{
    // Milliseconds on the recorded timeline during a site clock, otherwise on the steady clock
    // now.
    return FrameTrace::ClockMs(site_clock_ ? player_.Recorded(player_.RecordedNow()) : std::chrono::steady_clock::now());
}

void CaptureController::LiveAgain()
{
    // The replay stops before the clock turns live, so no replayed chunk is stamped with live
    // time.
    StopReplay();
    site_clock_ = false;
    console_.LiveAgain();
}

// Where a replay begins, in the logs and the protocol view, with the site's time.
void CaptureController::MarkReplayStart()
{
    // Left empty when the capture has no valid start, which picks the shorter wording in both
    // places below.
    const QString started = player_.Started().isValid()
                                ? player_.Started().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                : QString();
    console_.LogNote((started.isEmpty() ? tr("回放开始：%1").arg(replaying_)
                                        : tr("回放开始：%1（记录于 %2）").arg(replaying_, started))
                         .toStdString());
    if (window_.clear_cards)
        window_.clear_cards(); // on the site's clock from its start
    // A first row of 0 puts no mark in the protocol view.
    const std::uint64_t first_row = console_.BeginReplay(FrameTrace::ClockMs(player_.Origin()));
    if (window_.mark_replay && first_row > 0)
        window_.mark_replay([file = replaying_, first_row, started] {
            return started.isEmpty() ? tr("回放 %1 从第 %2 行开始（时间从记录开始算）").arg(file).arg(first_row)
                                     : tr("回放 %1 从第 %2 行开始（时间从记录开始算，记录于 %3）").arg(file).arg(first_row).arg(started);
        });
}

void CaptureController::SetSpeed(int speed)
{
    player_.SetSpeed(speed);
}

bool CaptureController::Capturing() const
{
    return console_.Capturing();
}

void CaptureController::SwitchCapture(bool on)
{
    if (!on) {
        StopCapture();
        return;
    }
    const QString name = tr("会话-%1.jsonl").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmm")));
    // The bound shown in whole MiB by integer division: 10 MiB shows 10, and less than 1 MiB shows
    // 0.
    const QString path = QFileDialog::getSaveFileName(window_.widget, tr("记录会话（上限 %1 MB）").arg(limit_ / (1024 * 1024)), name,
                                                      tr("会话记录 (*.jsonl)"));
    QString why;
    // A cancelled dialog only clears the menu check; a failed start also explains itself in a box.
    if (path.isEmpty() || !StartCapture(path, &why)) {
        emit capturingChanged(false);
        if (!path.isEmpty())
            Warn(window_.widget, tr("无法记录会话到 %1").arg(path) + QLatin1Char('\n') + why);
    }
}

bool CaptureController::StartCapture(const QString &path, QString *why)
{
    std::string reason;
    if (!console_.StartCapture(ToStd(path), limit_, &reason)) {
        *why = ToQ(reason);
        return false;
    }
    emit capturingChanged(true);
    return true;
}

void CaptureController::StopCapture()
{
    // The signal is only emitted when a capture was on, so stopping twice emits once.
    const bool was = console_.Capturing();
    console_.StopCapture();
    if (was)
        emit capturingChanged(false);
}

void CaptureController::AskAndReplay()
{
    const QString path = QFileDialog::getOpenFileName(window_.widget, tr("回放会话"), QString(),
                                                      tr("会话记录 (*.jsonl);;所有文件 (*)"));
    QString why;
    // An empty why means the user answered No, so no box is shown.
    if (!path.isEmpty() && !Replay(path, &why) && !why.isEmpty())
        Warn(window_.widget, why);
}

bool CaptureController::Replay(const QString &path, QString *why)
{
    if (const QString busy = window_.port_busy ? window_.port_busy() : QString(); !busy.isEmpty()) {
        *why = busy; // a sweep has the port: its power goes back before anything else
        return false;
    }
    StopReplay();
    // Asked before the file is taken: No leaves everything as it was.
    const std::size_t cards = window_.cards_listed ? window_.cards_listed() : 0;
    if (cards > 0 &&
        !AskYesNo(window_.widget, tr("回放会让读卡测试按现场的时钟重新开始，清除现在列出的 %1 张卡（可先导出）。开始回放吗？").arg(cards))) {
        why->clear();
        return false;
    }
    // A load failure leaves the port and the clock as they were; Load fills why.
    if (!player_.Load(path, why))
        return false;
    // The port closes before the site clock and playback are set, so no live bytes mix with the
    // replay.
    window_.close_port();
    replaying_ = QFileInfo(path).fileName();
    ShowProgress();
    site_clock_ = true;
    console_.SetPlayingBack(&player_);
    player_.Start([this] { MarkReplayStart(); }); // its clock's origin is now
    return true;
}

void CaptureController::StopReplay()
{
    // Does nothing when no replay runs, so replaying_ and the log are left alone.
    if (!player_.Running())
        return;
    player_.Stop();
    console_.SetPlayingBack(nullptr);
    console_.LogNote(tr("回放停止：%1").arg(replaying_).toStdString());
    replaying_.clear();
}

void CaptureController::ShowProgress()
{
    // Progress signals arriving after StopReplay cleared the name are ignored.
    if (replaying_.isEmpty())
        return;
    const int played = player_.Played(), total = player_.Total();
    const auto bad = static_cast<qulonglong>(player_.BadLines());
    window_.show_status([file = replaying_, played, total, bad] {
        // While chunks remain it shows played/total; once all have played, only the total.
        QString text = played < total ? tr("回放 %1：%2/%3 段").arg(file).arg(played).arg(total)
                                      : tr("回放结束 %1：%2 段").arg(file).arg(total);
        if (bad > 0)
            text += tr("（%1 行无法读取，已跳过）").arg(bad);
        return text;
    });
}

} // namespace rovi
