#pragma once

#include "protocol/streamcutter.h"

#include <QObject>

#include <functional>
#include <span>
#include <string_view>

class QByteArray;
class QTimer;

namespace rovi {

class SerialLink;

// The parts of what a line receives (StreamCutter), each given to the sink
// as soon as its last byte has been read: from a SerialLink's bytesReceived
// and chunkReceived, or from whatever hands over whole chunks alone (a
// replay, a test), whose bytes then come with their chunk. What the cutter
// holds for its rest is given up StreamCutter::kHeldFor after its first
// byte, by a timer of its own. The parts' views live during the sink's call;
// a sink that starts a new conversation (Forget) returns at once after it.
class PartReader : public QObject {
    Q_OBJECT
public:
    using Sink = std::function<void(std::span<const StreamPart> parts)>;

    PartReader(StreamCutter::ByLength rule, Sink sink, QObject *parent = nullptr);

    // Reads what `link` receives from now on (and from each new line's
    // start: StreamCutter::Joined).
    void Attach(SerialLink &link);
    // The command just sent: a copy of it is its echo.
    void Sent(std::string_view frame) { cutter_.Sent(frame); }
    // A new conversation begins: what is held from before is dropped.
    void Forget();
    // The line has ended: what is held is given as it stands.
    void Flush();

    // Bytes as they were read, and the end of the chunk they were read in
    // (its bytes: those not handed over as bytes are fed first).
    void Bytes(std::string_view bytes, StreamCutter::Clock::time_point when);
    void ChunkEnded(std::string_view chunk);

private:
    void Give(std::span<const StreamPart> parts);
    void ArmExpiry();

    StreamCutter cutter_;
    Sink sink_;
    QTimer *expiry_;
    std::size_t fed_ = 0; // bytes of the chunk under way fed already
};

} // namespace rovi
