#pragma once

// A listening TCP socket of a test's own on a free loopback port.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace rovi::test {

// Listens on 127.0.0.1 at a port the system picks, with `backlog`; the
// socket, and in `address` where it listens.
inline int ListenOnLoopback(int backlog, sockaddr_in &address)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    listen(listener, backlog);
    return listener;
}

} // namespace rovi::test
