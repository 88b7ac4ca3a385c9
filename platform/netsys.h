#pragma once

// The system's socket calls NetSocket needs, one file per platform (POSIX
// sockets, Winsock).

#include "sockettypes.h"

struct addrinfo;

namespace rovi::netsys {

// Once, before the first socket (Winsock's start-up; nothing on POSIX).
void Start();
// A non-blocking socket connected to `address` within `timeout_ms`, or
// kNoSocket with why in `failure`.
SocketHandle ConnectWithin(const addrinfo &address, int timeout_ms, NetFailure &failure);
void Close(SocketHandle handle);
// A connection that stops answering ends as a hang-up within seconds: TCP
// keepalive after kKeepIdleS of silence, every kKeepIntervalS, kKeepProbes
// probes; unacknowledged writes end after kUserTimeoutMs. What the system
// refused of it.
KeepAliveRefused KeepAlive(SocketHandle handle);
// What the socket holds of those settings (-1 where the system cannot say).
KeepAliveSettings ReadKeepAlive(SocketHandle handle);
std::ptrdiff_t Receive(SocketHandle handle, char *buffer, std::size_t size);
std::ptrdiff_t Send(SocketHandle handle, const char *bytes, std::size_t size);

} // namespace rovi::netsys
