/*
 * Plays a capture's entries back through one single-shot precise timer. Load reads a file through
 * ReadCaptureFile and hands its entries to SetEntries. Start fixes the replay's origins and plays
 * whatever is already due. PlayDue then re-arms the timer for the next entry's recorded time, or
 * for the next batch at kAsFastAsItCan. Received entries gather in chunk_ and leave as
 * chunkReceived at the ends ReceivedChunkEnds marks. A receiver may call Stop from inside any
 * signal, so clock_ is checked after each emit.
 */
#include "capturereplay.h"

#include "readpiece.h"

#include <QTimer>

#include <algorithm>

namespace rovi {

CaptureReplay::CaptureReplay(QObject *parent) : QObject(parent), timer_(new QTimer(this))
{
    // Each PlayDue starts the timer again itself, so only one wake-up is ever pending.
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &CaptureReplay::PlayDue);
}

CaptureFileRead ReadCaptureFile(const QString &path)
{
    // The one reader every replayer shares (a wide path on Windows).
    CaptureRead plain = ReadCapture(std::filesystem::path(path.toStdU16String()));
    CaptureFileRead read;
    read.detail = QString::fromStdString(plain.detail);
    read.contents = std::move(plain.contents);
    switch (plain.error) {
    case CaptureRead::Error::None: break;
    case CaptureRead::Error::CannotOpen: read.error = CaptureFileRead::Error::CannotOpen; break;
    case CaptureRead::Error::NotAFile: read.error = CaptureFileRead::Error::NotAFile; break;
    case CaptureRead::Error::TooLarge: read.error = CaptureFileRead::Error::TooLarge; break;
    }
    return read;
}

bool CaptureReplay::Load(const QString &path, QString *why)
{
    CaptureFileRead read = ReadCaptureFile(path);
    switch (read.error) {
    case CaptureFileRead::Error::CannotOpen: *why = tr("无法打开 %1：%2").arg(path, read.detail); return false;
    case CaptureFileRead::Error::NotAFile: *why = tr("%1 %2，不是本程序记录的会话").arg(path, read.detail); return false;
    case CaptureFileRead::Error::TooLarge:
        *why = tr("%1 太大（%2 MB 以上），不是本程序记录的会话").arg(path).arg(static_cast<qulonglong>(kMaxCaptureFileBytes / (1024 * 1024)));
        return false;
    case CaptureFileRead::Error::None: break;
    }
    CaptureContents &contents = read.contents;
    if (contents.entries.empty()) {
        *why = tr("%1 里没有记录的数据").arg(path);
        return false;
    }
    // SetEntries clears bad_lines_ and started_, so both are set only after it.
    SetEntries(std::move(contents.entries));
    bad_lines_ = contents.bad_lines;
    // A text that does not match this format gives an invalid QDateTime, and Start then takes the
    // wall origin from now.
    started_ = QDateTime::fromString(QString::fromStdString(contents.started), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return true;
}

void CaptureReplay::SetEntries(std::vector<CaptureEntry> entries)
{
    Stop();
    entries_ = std::move(entries);
    chunk_ends_ = ReceivedChunkEnds(entries_);
    bad_lines_ = 0;
    next_ = 0;
    started_ = QDateTime();
}

void CaptureReplay::SetSpeed(int speed)
{
    // This is computed before speed_ changes, so it counts the time played at the old speed. For
    // example, after 2000 recorded ms at speed 1, a switch to 10 makes RecordedNow equal FirstMs +
    // 2000 + elapsed × 10.
    played_at_speed_ = RecordedNow() - FirstMs();
    // Any speed below zero becomes kAsFastAsItCan.
    speed_ = std::max(speed, kAsFastAsItCan);
    if (clock_.isValid()) {
        clock_.restart();
        timer_->start(0); // the next chunk's time is another now
    }
}

std::int64_t CaptureReplay::RecordedNow() const
{
    if (!clock_.isValid() || speed_ == kAsFastAsItCan) // where the play has got to
        return next_ == 0 ? FirstMs() : entries_[next_ - 1].ms;
    return FirstMs() + played_at_speed_ + clock_.elapsed() * speed_;
}

void CaptureReplay::Start(const std::function<void()> &at_origin)
{
    next_ = 0;
    chunk_.clear();
    played_at_speed_ = 0;
    const std::chrono::milliseconds first(FirstMs());
    // The origin sits FirstMs before now, so the first entry is due at once. For example, with a
    // first entry at 500 ms, origin_ is now − 500 ms and Recorded(500) is now.
    origin_ = std::chrono::steady_clock::now() - first;
    wall_origin_ = started_.isValid()
                       ? std::chrono::system_clock::time_point(std::chrono::milliseconds(started_.toMSecsSinceEpoch()))
                       : std::chrono::system_clock::now() - first;
    clock_.start();
    if (at_origin)
        at_origin();
    PlayDue();
}

void CaptureReplay::Stop()
{
    timer_->stop();
    clock_.invalidate();
}

bool CaptureReplay::Running() const
{
    return clock_.isValid() && next_ < entries_.size();
}

// A read, as a link gives it, and its chunk when it is the chunk's last.
void CaptureReplay::PlayReceived(const QByteArray &bytes, bool ends_chunk, std::int64_t ms)
{
    chunk_ += bytes;
    emit bytesReceived(bytes, SteadyNs(Recorded(ms)));
    if (ends_chunk && clock_.isValid()) // not stopped by a receiver
        emit chunkReceived(std::exchange(chunk_, {}));
}

void CaptureReplay::PlayDue()
{
    if (!clock_.isValid())
        return;
    const bool batch = speed_ == kAsFastAsItCan;
    const std::int64_t until = batch ? 0 : RecordedNow();
    // In batch mode this plays up to kBatch entries per call; otherwise it plays every entry whose
    // time is at or before `until`.
    for (int played = 0; next_ < entries_.size() && (batch ? played < kBatch : entries_[next_].ms <= until); ++played) {
        const std::size_t index = next_++;
        const CaptureEntry &entry = entries_[index];
        const QByteArray bytes(entry.bytes.data(), static_cast<qsizetype>(entry.bytes.size()));
        if (entry.sent)
            emit chunkSent(bytes, SteadyNs(Recorded(entry.ms)));
        else
            PlayReceived(bytes, chunk_ends_[index], entry.ms);
        if (!clock_.isValid()) // stopped by a receiver
            return;
    }
    emit progressed(Played(), Total());
    if (next_ >= entries_.size()) {
        clock_.invalidate();
        emit finished();
        return;
    }
    if (batch) {
        timer_->start(0); // the window's events, then the next batch
        return;
    }
    // Times in a file may go backwards (edited by hand): those play at once.
    const std::int64_t wait = (entries_[next_].ms - RecordedNow() + speed_ - 1) / speed_;
    // A negative wait plays at once. The upper bound of one day keeps the value within int.
    timer_->start(static_cast<int>(std::clamp<std::int64_t>(wait, 0, 24 * 3600 * 1000)));
}

} // namespace rovi
