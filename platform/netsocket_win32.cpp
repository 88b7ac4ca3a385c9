/*
 * Winsock versions of the socket calls, matching the POSIX ones. Start runs WSAStartup once per
 * process, and ConnectWithin makes a non-blocking socket and waits for it with select. KeepAlive
 * sets idle time and interval through SIO_KEEPALIVE_VALS and the probe count and retransmission
 * limit through socket options. ReadKeepAlive gives the user timeout back in milliseconds, as on
 * POSIX. Receive and Send fold their results into a count, kSocketWouldBlock or kSocketEnded.
 */
#include "netsys.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>

#include <mutex>

// Windows 10's TCP options (ws2ipdef.h), not all in mingw-w64's headers.
#ifndef TCP_KEEPALIVE
#define TCP_KEEPALIVE 3
#endif
#ifndef TCP_MAXRT
#define TCP_MAXRT 5
#endif
#ifndef TCP_KEEPCNT
#define TCP_KEEPCNT 16
#endif
#ifndef TCP_KEEPINTVL
#define TCP_KEEPINTVL 17
#endif

namespace rovi::netsys {

namespace {

NetFailure FailureOf(int error)
{
    switch (error) {
    case WSAECONNREFUSED: return NetFailure::Refused;
    case WSAETIMEDOUT: return NetFailure::TimedOut;
    case WSAEHOSTUNREACH:
    case WSAENETUNREACH:
    case WSAEHOSTDOWN:
    case WSAENETDOWN: return NetFailure::Unreachable;
    default: return NetFailure::Other;
    }
}

} // namespace

void Start()
{
    static std::once_flag started;
    // call_once lets Connect call Start before every connection without starting Winsock more than
    // once.
    std::call_once(started, [] {
        WSADATA data{};
        (void)WSAStartup(MAKEWORD(2, 2), &data);
    });
}

SocketHandle ConnectWithin(const addrinfo &address, int timeout_ms, NetFailure &failure)
{
    const SOCKET s = ::socket(address.ai_family, address.ai_socktype, address.ai_protocol);
    if (s == INVALID_SOCKET) {
        failure = FailureOf(WSAGetLastError());
        return kNoSocket;
    }
    // Non-blocking mode has to be set before connect, so that connect returns WSAEWOULDBLOCK at
    // once instead of blocking.
    u_long non_blocking = 1;
    (void)ioctlsocket(s, FIONBIO, &non_blocking);
    // A refused connection is said at once: Winsock otherwise sends the SYN
    // again after a reset, for about 2 s, longer than the whole open may take.
    TCP_INITIAL_RTO_PARAMETERS rto{};
    rto.Rtt = TCP_INITIAL_RTO_UNSPECIFIED_RTT;
    rto.MaxSynRetransmissions = TCP_INITIAL_RTO_NO_SYN_RETRANSMISSIONS;
    DWORD returned = 0;
    (void)WSAIoctl(s, SIO_TCP_INITIAL_RTO, &rto, sizeof rto, nullptr, 0, &returned, nullptr, nullptr);
    int error = 0;
    if (::connect(s, address.ai_addr, static_cast<int>(address.ai_addrlen)) != 0) {
        error = WSAGetLastError();
        // Winsock reports a finished connect as writable and a failed one in the except set, so
        // both sets are watched; SO_ERROR then gives the outcome.
        if (error == WSAEWOULDBLOCK) {
            fd_set writable, failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(s, &writable);
            FD_SET(s, &failed);
            // Splits the milliseconds into seconds and microseconds: 2500 ms becomes {2, 500000}.
            timeval wait{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
            // Winsock ignores select's first argument; no ready socket, or an error, counts as a
            // timeout.
            const int ready = ::select(0, nullptr, &writable, &failed, &wait);
            int length = sizeof error;
            if (ready <= 0)
                error = WSAETIMEDOUT;
            else if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &length) != 0)
                error = WSAGetLastError();
        }
    }
    if (error != 0) {
        closesocket(s);
        failure = FailureOf(error);
        return kNoSocket;
    }
    const BOOL on = TRUE;
    (void)setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&on), sizeof on);
    return static_cast<SocketHandle>(s);
}

KeepAliveRefused KeepAlive(SocketHandle handle)
{
    const SOCKET s = static_cast<SOCKET>(handle);
    // tcp_keepalive takes on/off, idle time and interval, with both times in milliseconds, hence
    // the factors of 1000.
    tcp_keepalive values{1, kKeepIdleS * 1000, kKeepIntervalS * 1000};
    DWORD returned = 0;
    KeepAliveRefused refused;
    // One call sets keepalive and both its times.
    refused.on = refused.idle = refused.interval =
        WSAIoctl(s, SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0, &returned, nullptr, nullptr) != 0;
    // TCP_MAXRT is set in whole seconds, so the millisecond constant is divided by 1000 here and
    // multiplied back in ReadKeepAlive.
    const DWORD probes = kKeepProbes, max_retransmit_s = kUserTimeoutMs / 1000;
    refused.probes = setsockopt(s, IPPROTO_TCP, TCP_KEEPCNT, reinterpret_cast<const char *>(&probes), sizeof probes) != 0;
    refused.user_timeout = setsockopt(s, IPPROTO_TCP, TCP_MAXRT, reinterpret_cast<const char *>(&max_retransmit_s),
                                      sizeof max_retransmit_s) != 0;
    return refused;
}

KeepAliveSettings ReadKeepAlive(SocketHandle handle)
{
    const SOCKET s = static_cast<SOCKET>(handle);
    const auto read = [s](int level, int name) {
        DWORD value = 0;
        int length = sizeof value;
        // getsockopt fills a DWORD, and a failure reads as -1, as on POSIX.
        return getsockopt(s, level, name, reinterpret_cast<char *>(&value), &length) == 0 ? static_cast<int>(value) : -1;
    };
    const int max_retransmit_s = read(IPPROTO_TCP, TCP_MAXRT);
    // TCP_KEEPALIVE read back gives the idle time, in the place TCP_KEEPIDLE fills on POSIX.
    return {read(SOL_SOCKET, SO_KEEPALIVE), read(IPPROTO_TCP, TCP_KEEPALIVE), read(IPPROTO_TCP, TCP_KEEPINTVL),
            read(IPPROTO_TCP, TCP_KEEPCNT), max_retransmit_s < 0 ? -1 : max_retransmit_s * 1000};
}

void Close(SocketHandle handle)
{
    closesocket(static_cast<SOCKET>(handle));
}

std::ptrdiff_t Receive(SocketHandle handle, char *buffer, std::size_t size)
{
    const int n = ::recv(static_cast<SOCKET>(handle), buffer, static_cast<int>(size), 0);
    if (n > 0)
        return n;
    // Unlike POSIX, only WSAEWOULDBLOCK means try later; a 0 from recv is the server's close.
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
        return kSocketWouldBlock;
    return kSocketEnded;
}

std::ptrdiff_t Send(SocketHandle handle, const char *bytes, std::size_t size)
{
    const int n = ::send(static_cast<SOCKET>(handle), bytes, static_cast<int>(size), 0);
    if (n >= 0)
        return n;
    if (WSAGetLastError() == WSAEWOULDBLOCK)
        return kSocketWouldBlock;
    return kSocketEnded;
}

} // namespace rovi::netsys
