#pragma once

// A captured session played back as the link would have given it: its
// received bytes as they were read (bytesReceived, with the time each is
// played), each chunk they made once its last read has played
// (chunkReceived; see ReceivedChunkEnds) and, where the tool sent, what it
// sent (chunkSent), each at its time from the start, on the thread it lives on.

#include "protocol/capturefile.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <vector>

class QTimer;

namespace rovi {

// A capture file read whole: its contents, or why it could not be (the
// system's words for an open that failed; a file larger than a capture can
// be is not read).
struct CaptureFileRead {
    enum class Error { None, CannotOpen, TooLarge } error = Error::None;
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

    // Plays from the first chunk; stops at the end (finished) or at Stop.
    void Start();
    void Stop();
    bool Running() const;

    int Played() const { return static_cast<int>(next_); }
    int Total() const { return static_cast<int>(entries_.size()); }
    std::size_t BadLines() const { return bad_lines_; }

signals:
    void chunkSent(const QByteArray &bytes);
    void chunkReceived(const QByteArray &bytes);
    // As SerialLink's: a received chunk's bytes, right before its chunkReceived.
    void bytesReceived(const QByteArray &bytes, qint64 readNs);
    void progressed(int played, int total);
    void finished();

private:
    void PlayDue();
    void PlayReceived(const QByteArray &bytes, bool ends_chunk);

    std::vector<CaptureEntry> entries_;
    std::vector<bool> chunk_ends_;
    QByteArray chunk_; // the received chunk under way
    std::size_t bad_lines_ = 0;
    std::size_t next_ = 0;
    QElapsedTimer clock_;
    QTimer *timer_;
};

} // namespace rovi
