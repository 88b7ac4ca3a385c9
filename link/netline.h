#pragma once

#include "platform/linetypes.h"
#include "platform/netport.h"
#include "platform/netsocket.h"
#include "telnetcodec.h"

#include <QByteArray>
#include <QObject>

#include <deque>
#include <optional>
#include <string>
#include <string_view>

class QSocketNotifier;
class QTimer;

namespace rovi {

// A reader behind a serial device server, as the link's line: one TCP
// connection, served on the thread that owns it (socket notifiers, no
// worker threads), with the serial port's chunk rule: received bytes are
// one chunk once the line has been silent for the read interval, or at
// 4096 bytes; each piece of it is told as it is read (bytesReceived) before
// its chunk. With rfc2217:// the bytes go through Telnet (TelnetCodec) and
// the line settings are sent to the server. The end of the connection is a
// hang-up.
class NetLine : public QObject {
    Q_OBJECT
public:
    // How long an open may take, the name's look-up included: the window
    // waits this long at most for a server that does not answer.
    static constexpr int kConnectMs = 1000;
    // Bytes waiting for a server that does not read; beyond, a write is refused.
    static constexpr std::size_t kMaxUnsent = 4 * 1024 * 1024;

    // Connects, or throws SerialError with a NetFailure.
    NetLine(const NetPort &port, const LineSettings &line, std::uint32_t silence_ms, QObject *parent);
    // Over a connection made already (NetConnector).
    NetLine(NetSocket socket, const NetPort &port, const LineSettings &line, std::uint32_t silence_ms, QObject *parent);
    ~NetLine() override;

    // Queues the bytes; false when the server has not taken the last 4 MB.
    bool Write(std::string_view bytes);
    // rfc2217://: sent to the server. tcp://: the server's own.
    void SetLineSettings(const LineSettings &line);
    void SetSilence(std::uint32_t ms);
    bool Gone() const { return gone_; }

signals:
    void chunkReceived(const QByteArray &chunk);
    // Data bytes as they were read from the socket (Telnet taken out), with
    // the steady clock's time read in nanoseconds, before the chunk they go into.
    void bytesReceived(const QByteArray &bytes, qint64 readNs);
    void sendQueueEmpty();
    void hungUp();
    // rfc2217://: the server refused the COM-PORT-OPTION, so the line runs
    // at the server's own settings, whatever is asked; once per connection.
    void lineSettingsRefused();
    // The connection lacks some of the keepalive asked (KeepAliveShortfall's
    // words): a dead one may take longer to notice. Once per connection.
    void keepAliveShort(const QString &words);

private:
    // What the line has for the slots, in order: pieces as read, and chunks.
    struct Received {
        QByteArray bytes;
        qint64 read_ns = 0;
        bool chunk = false;
    };

    void ReadAvailable();
    void Gather(std::string_view data, qint64 read_ns);
    void EmitReceived();
    void SendPending();
    void FlushChunk();
    void End();
    void QueueRaw(std::string_view bytes);

    NetSocket socket_;
    std::optional<TelnetCodec> telnet_; // rfc2217:// only
    QSocketNotifier *readable_;
    QSocketNotifier *writable_;
    QTimer *silence_;
    QByteArray chunk_;
    // Not yet emitted. Emitted from the front, one at a time, so a slot's
    // nested event loop that reads or flushes meanwhile keeps the order.
    std::deque<Received> received_;
    std::string unsent_;
    bool gone_ = false;
    bool refusal_told_ = false;
};

} // namespace rovi
