#pragma once

// What a connection to a device server is made of, below NetSocket and the
// system's socket calls (netsys.h) alike: the handle, why a connect failed,
// the keepalive it holds, and what a read or write did.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rovi {

using SocketHandle = std::intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

// What a read or write did besides a count of bytes: nothing for now (it
// would block), or the end (the server closed, or the connection broke).
inline constexpr std::ptrdiff_t kSocketWouldBlock = -1;
inline constexpr std::ptrdiff_t kSocketEnded = -2;

// Why a device server could not be reached: the error number of the open
// failure a network port throws (SerialError::Errno).
enum class NetFailure : int { BadAddress = 1, UnknownHost, Refused, TimedOut, Unreachable, Other };

// A connection's keepalive as the socket holds it (-1: not known).
struct KeepAliveSettings {
    int on = -1;
    int idle_s = -1;
    int interval_s = -1;
    int probes = -1;
    int user_timeout_ms = -1;
};
inline constexpr int kKeepIdleS = 5;
inline constexpr int kKeepIntervalS = 2;
inline constexpr int kKeepProbes = 3;
inline constexpr int kUserTimeoutMs = 10000;

// Which of those settings the system refused when they were set (Windows
// before 10 1703 has no TCP_KEEPCNT, for one).
struct KeepAliveRefused {
    bool on = false;
    bool idle = false;
    bool interval = false;
    bool probes = false;
    bool user_timeout = false;
};

// In words, what of that keepalive a connection does not have: the settings
// refused, and those read back otherwise (a value the system cannot say, -1,
// is no difference). Empty when it has all of it.
std::string KeepAliveShortfall(const KeepAliveRefused &refused, const KeepAliveSettings &held);

} // namespace rovi
