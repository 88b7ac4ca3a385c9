#pragma once

#include "backlog.h"
#include "notice.h"
#include "platform/linetypes.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rovi {

class CloseEvent;
class SerialDevice;
class NetConnector;
class NetLine;
class SerialReader;
class SerialWriter;

// One serial port: opens and configures the device, runs a reader and a
// writer thread while it is open, and tells what happens on the line through
// its signals, always emitted on the thread that owns the link. A port named
// tcp://HOST:PORT or rfc2217://HOST:PORT is a reader behind a device server
// instead (NetLine): the same signals, the same chunk rule.
//
// A notice belongs to the open it came from: once StopPort has returned,
// nothing more of that open is emitted, so a hang-up queued just before the
// port was closed or reopened never reaches a later open.
class SerialLink : public QObject {
    Q_OBJECT
public:
    explicit SerialLink(QObject *parent = nullptr);
    ~SerialLink() override;

    // Opens and configures the device and starts both workers, or throws
    // SerialError and leaves the link as it was. A device server's name waits
    // for the connection (at most NetLine::kConnectMs).
    void StartPort();
    // Opens without waiting on the network, for a window's thread: a local
    // device opens at once, opened or openFailed emitted before this
    // returns; a device server is connected to on a thread of its own,
    // Connecting() meanwhile, and the outcome comes later as opened or
    // openFailed. StopPort gives a connection under way up.
    void BeginPort();
    bool Connecting() const { return connector_ != nullptr; }
    // Ends both workers and closes the device; never throws.
    void StopPort();
    bool IsOpen() const { return device_ != nullptr || net_ != nullptr; }
    // The open port is a device server's (tcp:// or rfc2217://).
    bool IsNetwork() const { return net_ != nullptr; }

    // Queues a copy of the bytes for the writer; false when nothing was queued.
    bool WriteBytes(const void *buffer, std::uint16_t length);
    // Any number of bytes, whole and in order, as consecutive requests of at
    // most 65535 bytes.
    void WriteAll(std::string_view bytes);

    // The port's name as the user gave it (see ResolvePortName); used at the next StartPort.
    const std::string &PortName() const { return port_name_; }
    void SetPortName(const std::string &name) { port_name_ = name; }

    // Applied to an open port at once, when they differ from what it has.
    const LineSettings &Line() const { return line_; }
    void SetLineSettings(const LineSettings &line);
    const LineTimeouts &Timeouts() const { return timeouts_; }
    void SetTimeouts(const LineTimeouts &timeouts);

    // Received bytes emitted as chunkReceived and not yet handled. While more
    // than the limit (default 4 MB, taken at StartPort) are, the reader
    // waits and the driver holds the rest of the stream.
    static constexpr std::size_t kDefaultBacklogLimit = 4 * 1024 * 1024;
    void SetReceiveBacklogLimit(std::size_t bytes) { backlog_limit_ = bytes; }
    std::size_t ReceiveBacklogHeld() const;
    // The open port's workers have seen the line go away: hungUp is queued,
    // or emitted already.
    bool LineGone() const;

signals:
    // BeginPort's outcome: open, or not, with the error number StartPort's
    // SerialError would carry (a NetFailure for a device server) and its message.
    void opened();
    // A new line begins (each open, before any of its bytes is emitted):
    // what a listener holds of an earlier line's bytes is stale.
    void lineStarted();
    void openFailed(int error, const QString &message);
    // One chunk of 1 to 4096 bytes, cut by the read time-outs.
    void chunkReceived(const QByteArray &chunk);
    // Received bytes as they were read: each read of the device with the
    // steady clock's time it was read (nanoseconds since the steady clock's epoch).
    // Every byte of every chunk exactly once, in order, and all of a chunk's
    // bytes before that chunk's chunkReceived. `bytes` is valid during the call only.
    void bytesReceived(const QByteArray &bytes, qint64 readNs);
    // LineError flags, emitted before the chunk they came with.
    void lineError(quint32 flags);
    // ModemChange bits.
    void modemChanged(quint32 bits);
    // The writer has nothing left to write: once after the open, then once
    // each time its queue runs dry.
    void sendQueueEmpty();
    // The device went away; once per open. The port stays open until StopPort.
    void hungUp();
    // rfc2217://: the device server does not take line settings (it refused
    // the COM-PORT-OPTION); the line runs at the server's own. Once per open.
    void lineSettingsRefused();
    // A device server's connection lacks some of the keepalive asked (in
    // words): a dead connection may take longer to be a hang-up. Once per open.
    void keepAliveShort(const QString &words);

private:
    // Emits what the open port's workers have queued, oldest first.
    void DeliverNotices();
    bool TakeNotice(NoticeQueue &queue);
    void EmitNextOf(NoticeQueue &queue);

    // StartPort for a device server's name.
    void StartNetwork();
    void AttachNetLine(std::unique_ptr<NetLine> line);
    void ApplyTimeouts();
    void ApplyLineSettings();
    void StopReader();
    void StopWriter();
    template <class Worker> void StopWorker(std::unique_ptr<Worker> &worker, void (SerialDevice::*purge)());

    std::unique_ptr<SerialReader> reader_;
    std::unique_ptr<SerialWriter> writer_;
    std::shared_ptr<SerialDevice> device_;
    std::shared_ptr<CloseEvent> close_event_;
    std::size_t backlog_limit_ = kDefaultBacklogLimit;
    bool wake_posted_ = false; // a DeliverNotices posted by DeliverNotices is on its way
    std::shared_ptr<NoticeQueue> notices_; // the last open's (kept after closing, empty, for a look at its backlog)
    std::optional<Notice> delivering_;     // taken off the queue, not yet emitted whole
    std::size_t reads_emitted_ = 0;        // its reads emitted as bytesReceived
    std::unique_ptr<NetLine> net_;         // instead of the device and the workers
    std::unique_ptr<NetConnector> connector_; // BeginPort's connection under way

    std::string port_name_; // named by the owner before StartPort
    LineSettings line_;
    LineTimeouts timeouts_;
};

} // namespace rovi
