#pragma once

// A captured session played back as the link would have given it: its
// received bytes as they were read (bytesReceived), each chunk they made
// once its last read has played (chunkReceived; see ReceivedChunkEnds) and,
// where the tool sent, what it sent (chunkSent), each at its time from the
// start, on the thread it lives on: as recorded, ten times as fast, or as
// fast as the window takes them.
//
// The times the bytes carry are the recording's, whatever the speed: a
// replay keeps a clock of its own that starts at Origin() on the steady
// clock and runs through the capture's milliseconds (Recorded, RecordedNow),
// and the capture's start on the wall clock (Started) when its file says.

#include "protocol/capturefile.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

class QTimer;

namespace rovi {

// A capture file read whole: its contents, or why it could not be (the
// system's words for an open that failed; a file larger than a capture can
// be is not read).
struct CaptureFileRead {
    enum class Error { None, CannotOpen, NotAFile, TooLarge } error = Error::None;
    QString detail;
    CaptureContents contents;
};
CaptureFileRead ReadCaptureFile(const QString &path);

class CaptureReplay : public QObject {
    Q_OBJECT
public:
    explicit CaptureReplay(QObject *parent = nullptr);

    // Reads a capture file; false, with the reason in the window's
    // language, when it cannot be read or holds no chunk.
    bool Load(const QString &path, QString *why);
    // The entries themselves (a test's, or a file read elsewhere).
    void SetEntries(std::vector<CaptureEntry> entries);

    // How fast it plays: 1 (as recorded), 10, … or kAsFastAsItCan (chunks
    // in batches, the window's events between them). Takes effect at once.
    static constexpr int kAsFastAsItCan = 0;
    static constexpr int kBatch = 256;
    void SetSpeed(int speed);
    int Speed() const { return speed_; }

    // Plays from the first chunk; stops at the end (finished) or at Stop.
    // `at_origin` runs once its clock has its origin, before the first chunk.
    void Start(const std::function<void()> &at_origin = {});
    void Stop();
    bool Running() const;

    int Played() const { return static_cast<int>(next_); }
    // The replay's clock: where the capture's 0 ms stands on the steady
    // clock; a recorded time on it; the capture's time played to by now.
    std::chrono::steady_clock::time_point Origin() const { return origin_; }
    std::chrono::steady_clock::time_point Recorded(std::int64_t ms) const
    {
        return origin_ + std::chrono::milliseconds(ms);
    }
    std::int64_t RecordedNow() const;
    // A time on the replay's clock on the wall clock: the capture's start
    // and how far into it (today's clock when the file does not say).
    std::chrono::system_clock::time_point WallOf(std::chrono::steady_clock::time_point recorded) const
    {
        return wall_origin_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(recorded - origin_);
    }
    std::chrono::system_clock::time_point WallNow() const { return WallOf(Recorded(RecordedNow())); }
    // When the capture began on the wall clock (local time, from its file);
    // invalid when the file does not say.
    const QDateTime &Started() const { return started_; }
    int Total() const { return static_cast<int>(entries_.size()); }
    std::size_t BadLines() const { return bad_lines_; }

signals:
    // What the tool sent, at its recorded time on the replay's clock (as SteadyNs).
    void chunkSent(const QByteArray &bytes, qint64 sentNs);
    void chunkReceived(const QByteArray &bytes);
    // As SerialLink's: a received chunk's bytes, right before its chunkReceived.
    void bytesReceived(const QByteArray &bytes, qint64 readNs);
    void progressed(int played, int total);
    void finished();

private:
    void PlayDue();
    // The capture's first time, where its play begins.
    std::int64_t FirstMs() const { return entries_.empty() ? 0 : entries_.front().ms; }
    void PlayReceived(const QByteArray &bytes, bool ends_chunk, std::int64_t ms);

    std::vector<CaptureEntry> entries_;
    std::vector<bool> chunk_ends_;
    QByteArray chunk_; // the received chunk under way
    std::size_t bad_lines_ = 0;
    std::size_t next_ = 0;
    QElapsedTimer clock_;      // runs while playing, since the speed was last set
    std::int64_t played_at_speed_ = 0; // recorded ms played when the speed was last set
    int speed_ = 1;
    std::chrono::steady_clock::time_point origin_{};
    std::chrono::system_clock::time_point wall_origin_{};
    QDateTime started_;
    QTimer *timer_;
};

} // namespace rovi
