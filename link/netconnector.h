#pragma once

// Connects to a device server without making its owner's thread wait: the
// name's look-up and the connect run on a thread of their own (within the
// open's bound, NetLine::kConnectMs), and the outcome comes back as
// `finished` on the owner's thread. Deleting the connector gives the attempt
// up; a connection that arrives after that is closed.

#include "platform/netport.h"
#include "platform/netsocket.h"

#include <QObject>

#include <memory>
#include <optional>

namespace rovi {

class NetConnector : public QObject {
    Q_OBJECT
public:
    NetConnector(const NetPort &port, int timeout_ms, QObject *parent = nullptr);
    ~NetConnector() override;

    // After `finished`: the connection, or nothing and Failure() says why.
    std::optional<NetSocket> TakeSocket();
    NetFailure Failure() const { return failure_; }

signals:
    void finished();

private:
    struct Channel;
    void Deliver();

    std::shared_ptr<Channel> channel_;
    std::optional<NetSocket> socket_;
    NetFailure failure_ = NetFailure::Other;
};

} // namespace rovi
