#include "netline.h"

#include "platform/serialconstants.h"
#include "readpiece.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

namespace rovi {

NetLine::NetLine(const NetPort &port, const LineSettings &line, std::uint32_t silence_ms, QObject *parent)
    : NetLine(NetSocket::Connect(port, kConnectMs), port, line, silence_ms, parent)
{
}

NetLine::NetLine(NetSocket socket, const NetPort &port, const LineSettings &line, std::uint32_t silence_ms,
                 QObject *parent)
    : QObject(parent), socket_(std::move(socket)),
      readable_(new QSocketNotifier(socket_.Native(), QSocketNotifier::Read, this)),
      writable_(new QSocketNotifier(socket_.Native(), QSocketNotifier::Write, this)), silence_(new QTimer(this))
{
    writable_->setEnabled(false);
    silence_->setSingleShot(true);
    SetSilence(silence_ms);
    connect(readable_, &QSocketNotifier::activated, this, [this] { ReadAvailable(); });
    connect(writable_, &QSocketNotifier::activated, this, [this] { SendPending(); });
    connect(silence_, &QTimer::timeout, this, [this] { FlushChunk(); });
    if (port.kind == NetPort::Kind::Rfc2217) {
        telnet_.emplace();
        QueueRaw(telnet_->Start());
        SetLineSettings(line);
    }
    // As a serial port's writer says once after the open that it has nothing to write.
    QMetaObject::invokeMethod(this, [this] { emit sendQueueEmpty(); }, Qt::QueuedConnection);
    // What the keepalive did not take, once, when its listeners are there.
    if (const std::string shortfall = socket_.KeepAliveShortfall(); !shortfall.empty())
        QMetaObject::invokeMethod(
            this, [this, words = QString::fromStdString(shortfall)] { emit keepAliveShort(words); }, Qt::QueuedConnection);
}

NetLine::~NetLine() = default;

void NetLine::SetSilence(std::uint32_t ms)
{
    silence_->setInterval(static_cast<int>(ms == 0 ? 1 : ms));
}

void NetLine::SetLineSettings(const LineSettings &line)
{
    if (telnet_ && !telnet_->ComPortRefused())
        QueueRaw(TelnetCodec::LineCommands(line));
}

bool NetLine::Write(std::string_view bytes)
{
    if (gone_ || bytes.empty() || unsent_.size() >= kMaxUnsent)
        return false;
    QueueRaw(telnet_ ? std::string_view(TelnetCodec::Encode(bytes)) : bytes);
    return true;
}

void NetLine::QueueRaw(std::string_view bytes)
{
    if (gone_)
        return;
    unsent_.append(bytes);
    SendPending();
}

void NetLine::SendPending()
{
    const bool had = !unsent_.empty();
    while (!unsent_.empty()) {
        const std::ptrdiff_t n = socket_.Write(unsent_.data(), unsent_.size());
        if (n == NetSocket::kWouldBlock || n == 0)
            break;
        if (n == NetSocket::kEnded) {
            End();
            return;
        }
        unsent_.erase(0, static_cast<std::size_t>(n));
    }
    writable_->setEnabled(!unsent_.empty());
    if (had && unsent_.empty())
        QMetaObject::invokeMethod(this, [this] { emit sendQueueEmpty(); }, Qt::QueuedConnection);
}

void NetLine::ReadAvailable()
{
    char buffer[kReadBufferSize];
    for (;;) {
        const std::ptrdiff_t n = socket_.Read(buffer, sizeof buffer);
        if (n == NetSocket::kWouldBlock)
            break;
        if (n == NetSocket::kEnded) {
            End();
            break;
        }
        const qint64 read_ns = SteadyNowNs();
        std::string_view data(buffer, static_cast<std::size_t>(n));
        std::string decoded;
        if (telnet_) {
            std::string reply;
            decoded = telnet_->Decode(data, reply);
            data = decoded;
            if (!reply.empty())
                QueueRaw(reply);
        }
        Gather(data, read_ns);
        if (gone_ || static_cast<std::size_t>(n) < sizeof buffer)
            break;
    }
    if (!chunk_.isEmpty() && !gone_)
        silence_->start();
    // A slot may close the port, and this line with it.
    const QPointer<NetLine> alive(this);
    if (telnet_ && telnet_->ComPortRefused() && !refusal_told_) {
        refusal_told_ = true;
        emit lineSettingsRefused();
        if (!alive)
            return;
    }
    EmitReceived();
}

// Adds data bytes to the chunk under way, each piece that goes into a chunk
// to be told as read; a chunk of 4096 bytes leaves at once, as from a serial port.
void NetLine::Gather(std::string_view data, qint64 read_ns)
{
    while (!data.empty()) {
        const std::size_t take = std::min(kReadBufferSize - static_cast<std::size_t>(chunk_.size()), data.size());
        received_.push_back({QByteArray(data.data(), static_cast<qsizetype>(take)), read_ns, false});
        chunk_.append(data.data(), static_cast<qsizetype>(take));
        data.remove_prefix(take);
        if (static_cast<std::size_t>(chunk_.size()) == kReadBufferSize)
            received_.push_back({std::exchange(chunk_, QByteArray()), 0, true});
    }
}

void NetLine::EmitReceived()
{
    const QPointer<NetLine> alive(this);
    while (alive && !received_.empty()) {
        const Received next = std::move(received_.front());
        received_.pop_front();
        if (next.chunk)
            emit chunkReceived(next.bytes);
        else
            emit bytesReceived(next.bytes, next.read_ns);
    }
}

void NetLine::FlushChunk()
{
    silence_->stop();
    if (chunk_.isEmpty())
        return;
    received_.push_back({std::exchange(chunk_, QByteArray()), 0, true});
    EmitReceived();
}

// The server closed the connection or it broke: what came before it is
// delivered, then the hang-up, once, from the event loop (never from inside
// a read or a write, which a slot closing the port would cut short).
void NetLine::End()
{
    if (gone_)
        return;
    gone_ = true;
    readable_->setEnabled(false);
    writable_->setEnabled(false);
    silence_->stop();
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QPointer<NetLine> alive(this);
            FlushChunk();
            if (alive)
                emit hungUp();
        },
        Qt::QueuedConnection);
}

} // namespace rovi
