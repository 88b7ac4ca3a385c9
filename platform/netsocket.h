#pragma once

// A TCP connection to a device server, through the system's sockets
// (POSIX, or Winsock): non-blocking once connected, for a notifier on the
// link's own thread.

#include "netport.h"
#include "sockettypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace rovi {

class NetSocket {
public:
    using Handle = SocketHandle;
    static constexpr Handle kNone = kNoSocket;

    // Resolves and connects within `timeout_ms` (the name's look-up
    // included), or throws SerialError with a NetFailure.
    static NetSocket Connect(const NetPort &port, int timeout_ms);

    NetSocket(NetSocket &&other) noexcept : handle_(other.handle_), refused_(other.refused_) { other.handle_ = kNone; }
    NetSocket &operator=(NetSocket &&other) noexcept
    {
        std::swap(handle_, other.handle_); // the other closes what this held
        std::swap(refused_, other.refused_);
        return *this;
    }
    NetSocket(const NetSocket &) = delete;
    ~NetSocket();

    Handle Native() const { return handle_; }
    KeepAliveSettings KeepAlive() const;
    // What of the keepalive asked (netsys::KeepAlive) the connection does not
    // have, in words, read back once; empty when it has all of it.
    std::string KeepAliveShortfall() const;

    // What a read or write did: a count of bytes, nothing for now (it would
    // block), or the end (the server closed, or the connection broke).
    static constexpr std::ptrdiff_t kWouldBlock = kSocketWouldBlock;
    static constexpr std::ptrdiff_t kEnded = kSocketEnded;
    std::ptrdiff_t Read(char *buffer, std::size_t size);
    std::ptrdiff_t Write(const char *bytes, std::size_t size);

private:
    explicit NetSocket(Handle handle) : handle_(handle) {}
    Handle handle_;
    KeepAliveRefused refused_;
};

} // namespace rovi
