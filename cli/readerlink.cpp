/*
 * Opens a reader's port for a program without a window and turns the serial link's signals into a
 * queue that NextChunk drains. The constructor connects chunkReceived and hungUp so that they
 * append to chunks_ or set hung_up_. Both handlers also quit whatever event loop NextChunk is
 * running through waiting_, so a wait ends as soon as something happens. ExplainOpenFailure turns
 * a diagnosed open failure into one line of text, and LineOf builds the line settings from the
 * options.
 */
#include "readerlink.h"

#include "platform/netsocket.h"
#include "ui/qtext.h"

#include "protocol/frame.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <iostream>

namespace rovi::cli {

std::string ExplainOpenFailure(const std::string &port, const OpenFailure &failure)
{
    // The wording is chosen by failure kind, and the device path from the diagnosis is named when
    // there is one, else the port as given.
    const std::string device = failure.path.empty() ? port : failure.path;
    switch (failure.kind) {
    case OpenFailure::Kind::Missing:
        return "cannot open " + port + ": no such device (" + device + ")";
    case OpenFailure::Kind::Permission:
        // When joining the group would not help, the message names the owner instead of suggesting
        // usermod, or root when no owner is known.
        if (!JoiningTheGroupHelps(failure))
            return "cannot open " + port + ": permission denied; only " +
                   (failure.owner.empty() ? std::string("root") : failure.owner) + " may open " + device;
        return "cannot open " + port + ": permission denied; " + device + " belongs to group " + failure.group +
               ": sudo usermod -aG " + failure.group + " $USER, then log in again";
    case OpenFailure::Kind::Busy: {
        std::string who;
        // Lists every holder as "command (pid N)", separated by commas. With none known, the
        // message says "another program".
        for (const PortHolder &h : failure.holders)
            who += (who.empty() ? "" : ", ") + h.command + " (pid " + std::to_string(h.pid) + ")";
        return "cannot open " + port + ": busy, held by " + (who.empty() ? "another program" : who);
    }
    case OpenFailure::Kind::Network:
        // For network ports failure.error holds a NetFailure. Other falls through to the general
        // "cannot connect".
        switch (static_cast<NetFailure>(failure.error)) {
        case NetFailure::BadAddress: return "cannot open " + port + ": not a network address (tcp://HOST:PORT or rfc2217://HOST:PORT)";
        case NetFailure::UnknownHost: return "cannot open " + port + ": unknown host";
        case NetFailure::Refused: return "cannot open " + port + ": connection refused (is the server serving that port?)";
        case NetFailure::TimedOut: return "cannot open " + port + ": no answer from the server in time";
        case NetFailure::Unreachable: return "cannot open " + port + ": network unreachable";
        case NetFailure::Other: break;
        }
        return "cannot open " + port + ": cannot connect";
    case OpenFailure::Kind::Other:
        break;
    }
    // The Other kind gives the errno text from strerror.
    return "cannot open " + port + ": " + std::strerror(failure.error);
}

LineSettings LineOf(const LineOptions &line)
{
    // Starts from the reader's line at the asked rate, then takes parity, data bits and stop bits
    // from the options.
    LineSettings settings = ReaderLine(line.baud);
    settings.parity = line.parity;
    settings.dataBits = line.data_bits;
    settings.stopBits = line.stop_bits;
    return settings;
}

ReaderLink::ReaderLink(const LineOptions &line)
{
    link_.SetPortName(line.port);
    link_.SetLineSettings(LineOf(line));
    // Queues each chunk in arrival order and wakes a pending NextChunk. With no wait running, it
    // only queues.
    QObject::connect(&link_, &SerialLink::chunkReceived, [this](const QByteArray &chunk) {
        chunks_.emplace_back(ViewOf(chunk));
        if (waiting_)
            waiting_->quit();
    });
    // hung_up_ never resets, so from then on NextChunk returns at once with whatever is still
    // queued.
    QObject::connect(&link_, &SerialLink::hungUp, [this] {
        hung_up_ = true;
        if (waiting_)
            waiting_->quit();
    });
    // This and the keepalive warning below are only reported on stderr, and the link stays open.
    QObject::connect(&link_, &SerialLink::lineSettingsRefused, [port = line.port] {
        std::cerr << "rovi-cli: " << port
                  << " does not take line settings (the server refused the COM-PORT-OPTION): the line runs at the server's own"
                  << std::endl;
    });
    QObject::connect(&link_, &SerialLink::keepAliveShort, [port = line.port](const QString &words) {
        std::cerr << "rovi-cli: " << port << ": the connection did not take all of its keepalive (" << words.toStdString()
                  << "): a broken connection may take longer to notice" << std::endl;
    });
    try {
        link_.StartPort();
    } catch (const SerialError &e) {
        // The errno of the SerialError is diagnosed into an OpenFailure, which callers can word
        // with ExplainOpenFailure.
        throw OpenError{DiagnoseOpenFailure(line.port, e.Errno())};
    }
}

ReaderLink::~ReaderLink()
{
    link_.StopPort();
}

void ReaderLink::SetBaudRate(std::uint32_t rate)
{
    // Keeps the line's other settings and changes only the rate.
    LineSettings line = link_.Line();
    line.baudRate = rate;
    link_.SetLineSettings(line);
}

void ReaderLink::Send(const ByteString &bytes)
{
    link_.WriteAll(bytes);
}

std::optional<ByteString> ReaderLink::NextChunk(int timeout_ms)
{
    // Waits only when nothing is queued, the device is still there and a wait is allowed, since
    // zero means no wait at all.
    if (chunks_.empty() && !hung_up_ && timeout_ms != 0) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // A negative time-out never starts the timer, so the loop ends only on a chunk or a
        // hang-up.
        if (timeout_ms > 0)
            timer.start(timeout_ms);
        // waiting_ lets the signal handlers quit this loop. It is cleared afterwards so that a
        // later chunk does not quit a loop that has gone out of scope.
        waiting_ = &loop;
        loop.exec();
        waiting_ = nullptr;
    }
    // Still empty after the wait means that time ran out or the device hung up.
    if (chunks_.empty())
        return std::nullopt;
    ByteString chunk = std::move(chunks_.front());
    chunks_.pop_front();
    return chunk;
}

} // namespace rovi::cli
