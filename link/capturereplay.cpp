#include "capturereplay.h"

#include "readpiece.h"

#include <QFile>
#include <QTimer>

#include <algorithm>

namespace rovi {

CaptureReplay::CaptureReplay(QObject *parent) : QObject(parent), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &CaptureReplay::PlayDue);
}

CaptureFileRead ReadCaptureFile(const QString &path)
{
    CaptureFileRead read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = CaptureFileRead::Error::CannotOpen;
        read.detail = file.errorString();
        return read;
    }
    constexpr auto kMax = static_cast<qint64>(kMaxCaptureFileBytes);
    if (file.size() > kMax) {
        read.error = CaptureFileRead::Error::TooLarge;
        return read;
    }
    const QByteArray text = file.read(kMax + 1);
    read.contents = ParseCapture(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    return read;
}

bool CaptureReplay::Load(const QString &path, QString *why)
{
    CaptureFileRead read = ReadCaptureFile(path);
    switch (read.error) {
    case CaptureFileRead::Error::CannotOpen: *why = tr("无法打开 %1：%2").arg(path, read.detail); return false;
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
    SetEntries(std::move(contents.entries));
    bad_lines_ = contents.bad_lines;
    return true;
}

void CaptureReplay::SetEntries(std::vector<CaptureEntry> entries)
{
    Stop();
    entries_ = std::move(entries);
    chunk_ends_ = ReceivedChunkEnds(entries_);
    bad_lines_ = 0;
    next_ = 0;
}

void CaptureReplay::Start()
{
    next_ = 0;
    chunk_.clear();
    clock_.start();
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
void CaptureReplay::PlayReceived(const QByteArray &bytes, bool ends_chunk)
{
    chunk_ += bytes;
    emit bytesReceived(bytes, SteadyNowNs());
    if (ends_chunk && clock_.isValid()) // not stopped by a receiver
        emit chunkReceived(std::exchange(chunk_, {}));
}

void CaptureReplay::PlayDue()
{
    if (!clock_.isValid())
        return;
    const std::int64_t first = entries_.empty() ? 0 : entries_.front().ms;
    while (next_ < entries_.size() && entries_[next_].ms - first <= clock_.elapsed()) {
        const std::size_t index = next_++;
        const CaptureEntry &entry = entries_[index];
        const QByteArray bytes(entry.bytes.data(), static_cast<qsizetype>(entry.bytes.size()));
        if (entry.sent)
            emit chunkSent(bytes);
        else
            PlayReceived(bytes, chunk_ends_[index]);
        if (!clock_.isValid()) // stopped by a receiver
            return;
    }
    emit progressed(Played(), Total());
    if (next_ >= entries_.size()) {
        clock_.invalidate();
        emit finished();
        return;
    }
    // Times in a file may go backwards (edited by hand): those play at once.
    timer_->start(static_cast<int>(std::clamp<std::int64_t>(entries_[next_].ms - first - clock_.elapsed(), 0, 24 * 3600 * 1000)));
}

} // namespace rovi
