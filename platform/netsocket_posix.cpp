/*
 * POSIX versions of the socket calls. A non-blocking connect is bounded by poll, keepalive options
 * are set and read back one by one, and send and receive results are folded into a byte count,
 * kSocketWouldBlock or kSocketEnded. errno values on the connect path map to NetFailure.
 */
#include "netsys.h"

#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rovi::netsys {

namespace {

// Unlisted errors, such as a failed socket() for lack of descriptors, become Other.
NetFailure FailureOf(int error)
{
    switch (error) {
    case ECONNREFUSED: return NetFailure::Refused;
    case ETIMEDOUT: return NetFailure::TimedOut;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ENETDOWN: return NetFailure::Unreachable;
    default: return NetFailure::Other;
    }
}

} // namespace

void Start() {}

SocketHandle ConnectWithin(const addrinfo &address, int timeout_ms, NetFailure &failure)
{
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) {
        failure = FailureOf(errno);
        return kNoSocket;
    }
    int error = 0;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        error = errno;
        // EINPROGRESS is the normal answer of a non-blocking connect: writability then signals
        // that the attempt ended, and SO_ERROR gives 0 on success or the reason it failed. Any
        // other error goes straight to the cleanup below.
        if (error == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            socklen_t length = sizeof error;
            // An error from poll is also reported as a timeout.
            if (::poll(&p, 1, timeout_ms) <= 0)
                error = ETIMEDOUT;
            else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
    }
    if (error != 0) {
        ::close(fd);
        failure = FailureOf(error);
        return kNoSocket;
    }
    const int on = 1;
    (void)setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on); // a frame leaves at once
    return fd;
}

KeepAliveRefused KeepAlive(SocketHandle handle)
{
    const int fd = static_cast<int>(handle);
    const int on = 1, idle = kKeepIdleS, interval = kKeepIntervalS, probes = kKeepProbes;
    const unsigned int user_timeout = kUserTimeoutMs;
    KeepAliveRefused refused;
    // Each option is tried on its own, so an option the kernel lacks marks only its own flag.
    refused.on = setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0;
    refused.idle = setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) != 0;
    refused.interval = setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) != 0;
    refused.probes = setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes) != 0;
    refused.user_timeout = setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &user_timeout, sizeof user_timeout) != 0;
    return refused;
}

KeepAliveSettings ReadKeepAlive(SocketHandle handle)
{
    const int fd = static_cast<int>(handle);
    const auto read = [fd](int level, int name) {
        int value = 0;
        socklen_t length = sizeof value;
        return getsockopt(fd, level, name, &value, &length) == 0 ? value : -1;
    };
    // The values come back in the same order the flags are set above: on, idle, interval, probes,
    // user timeout.
    return {read(SOL_SOCKET, SO_KEEPALIVE), read(IPPROTO_TCP, TCP_KEEPIDLE), read(IPPROTO_TCP, TCP_KEEPINTVL),
            read(IPPROTO_TCP, TCP_KEEPCNT), read(IPPROTO_TCP, TCP_USER_TIMEOUT)};
}

void Close(SocketHandle handle)
{
    ::close(static_cast<int>(handle));
}

std::ptrdiff_t Receive(SocketHandle handle, char *buffer, std::size_t size)
{
    const ssize_t n = ::recv(static_cast<int>(handle), buffer, size, 0);
    if (n > 0)
        return n;
    // EINTR counts as nothing for now, so the caller simply tries again; a return of 0 is the
    // peer's orderly close and ends in kSocketEnded.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return kSocketWouldBlock;
    return kSocketEnded;
}

std::ptrdiff_t Send(SocketHandle handle, const char *bytes, std::size_t size)
{
    // MSG_NOSIGNAL turns a write to a dropped connection into an EPIPE error, and so kSocketEnded,
    // instead of a SIGPIPE that would end the process.
    const ssize_t n = ::send(static_cast<int>(handle), bytes, size, MSG_NOSIGNAL);
    if (n >= 0)
        return n;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return kSocketWouldBlock;
    return kSocketEnded;
}

} // namespace rovi::netsys
