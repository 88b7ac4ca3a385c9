#include "netconnector.h"

#include "platform/device.h"

#include <mutex>
#include <thread>

namespace rovi {

// What the connecting thread and the connector share: the outcome, and who
// is still there to hear it.
struct NetConnector::Channel {
    std::mutex mutex;
    NetConnector *receiver = nullptr; // nothing once the connector is gone
    std::optional<NetSocket> socket;
    NetFailure failure = NetFailure::Other;
};

NetConnector::NetConnector(const NetPort &port, int timeout_ms, QObject *parent)
    : QObject(parent), channel_(std::make_shared<Channel>())
{
    channel_->receiver = this;
    std::thread([channel = channel_, port, timeout_ms] {
        std::optional<NetSocket> socket;
        NetFailure failure = NetFailure::Other;
        try {
            socket.emplace(NetSocket::Connect(port, timeout_ms));
        } catch (const SerialError &e) {
            failure = static_cast<NetFailure>(e.Errno());
        }
        const std::lock_guard lock(channel->mutex);
        if (!channel->receiver)
            return; // given up: the connection, if any, closes here
        channel->socket = std::move(socket);
        channel->failure = failure;
        QMetaObject::invokeMethod(channel->receiver, &NetConnector::Deliver, Qt::QueuedConnection);
    }).detach();
}

NetConnector::~NetConnector()
{
    const std::lock_guard lock(channel_->mutex);
    channel_->receiver = nullptr;
    channel_->socket.reset(); // delivered to nobody: closed
}

void NetConnector::Deliver()
{
    {
        const std::lock_guard lock(channel_->mutex);
        socket_ = std::move(channel_->socket);
        channel_->socket.reset();
        failure_ = channel_->failure;
    }
    emit finished();
}

std::optional<NetSocket> NetConnector::TakeSocket()
{
    std::optional<NetSocket> socket = std::move(socket_);
    socket_.reset();
    return socket;
}

} // namespace rovi
