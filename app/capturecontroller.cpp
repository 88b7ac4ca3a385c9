#include "capturecontroller.h"

#include "readerconsole.h"

#include "ui/messages.h"
#include "ui/qtext.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>

namespace rovi {

CaptureController::CaptureController(Window window, ReaderConsole &console)
    : QObject(window.widget), window_(std::move(window)), console_(console), limit_(CaptureWriter::kDefaultLimit)
{
    connect(&console_, &ReaderConsole::captureEnded, this, [this](const QString &why) {
        emit capturingChanged(false);
        Warn(window_.widget, why);
    });
    connect(&player_, &CaptureReplay::chunkSent, this, [this](const QByteArray &bytes) { console_.LogSent(ViewOf(bytes)); });
    connect(&player_, &CaptureReplay::bytesReceived, &console_, &ReaderConsole::HandleBytes);
    connect(&player_, &CaptureReplay::chunkReceived, &console_, &ReaderConsole::HandleChunk);
    connect(&player_, &CaptureReplay::progressed, this, [this] { ShowProgress(); });
    connect(&player_, &CaptureReplay::finished, this, [this] { console_.SetPlayingBack(false); });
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
    const QString path = QFileDialog::getSaveFileName(window_.widget, tr("记录会话（上限 %1 MB）").arg(limit_ / (1024 * 1024)), name,
                                                      tr("会话记录 (*.jsonl)"));
    QString why;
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
    if (!path.isEmpty() && !Replay(path, &why))
        Warn(window_.widget, why);
}

bool CaptureController::Replay(const QString &path, QString *why)
{
    StopReplay();
    if (!player_.Load(path, why))
        return false;
    window_.close_port();
    replaying_ = QFileInfo(path).fileName();
    ShowProgress();
    console_.SetPlayingBack(true);
    player_.Start();
    return true;
}

void CaptureController::StopReplay()
{
    if (!player_.Running())
        return;
    player_.Stop();
    console_.SetPlayingBack(false);
    replaying_.clear();
}

void CaptureController::ShowProgress()
{
    if (replaying_.isEmpty())
        return;
    const int played = player_.Played(), total = player_.Total();
    const auto bad = static_cast<qulonglong>(player_.BadLines());
    window_.show_status([file = replaying_, played, total, bad] {
        QString text = played < total ? tr("回放 %1：%2/%3 段").arg(file).arg(played).arg(total)
                                      : tr("回放结束 %1：%2 段").arg(file).arg(total);
        if (bad > 0)
            text += tr("（%1 行无法读取，已跳过）").arg(bad);
        return text;
    });
}

} // namespace rovi
