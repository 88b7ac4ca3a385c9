/*
 * Feeds a StreamCutter from a SerialLink's reads and chunk ends and hands each batch of parts it
 * returns to the sink. `fed_` counts the bytes of the current chunk already fed through Bytes, so
 * ChunkEnded feeds only the rest. A source that sends whole chunks alone has every byte fed there.
 * A single-shot precise timer is rearmed after each feed, so the cutter's held rest is given up
 * once it expires.
 */
#include "partreader.h"

#include "readpiece.h"
#include "seriallink.h"
#include "platform/serialconstants.h"

#include <QByteArray>
#include <QTimer>

namespace rovi {

namespace {

std::string_view ViewOfBytes(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

PartReader::PartReader(StreamCutter::ByLength rule, Sink sink, QObject *parent)
    : QObject(parent), cutter_(rule), sink_(std::move(sink)), expiry_(new QTimer(this))
{
    expiry_->setSingleShot(true);
    expiry_->setTimerType(Qt::PreciseTimer);
    connect(expiry_, &QTimer::timeout, this, [this] {
        // Expire may leave something held, so the timer is armed again.
        Give(cutter_.Expire(StreamCutter::Clock::now()));
        ArmExpiry();
    });
}

void PartReader::Attach(SerialLink &link)
{
    cutter_.Joined(StreamCutter::Clock::now());
    connect(&link, &SerialLink::bytesReceived, this, [this](const QByteArray &bytes, qint64 read_ns) {
        Bytes(ViewOfBytes(bytes), SteadyAt(read_ns));
    });
    connect(&link, &SerialLink::chunkReceived, this, [this](const QByteArray &chunk) { ChunkEnded(ViewOfBytes(chunk)); });
    // A port closed in the middle of a chunk, or of a record, leaves nothing
    // to join with the next line's first bytes.
    connect(&link, &SerialLink::lineStarted, this, [this] {
        Forget();
        // Bytes of the stopped line must not count against the new line's first chunk.
        fed_ = 0;
        cutter_.Joined(StreamCutter::Clock::now());
    });
}

void PartReader::Forget()
{
    cutter_.Flush();
    expiry_->stop();
}

void PartReader::Flush()
{
    expiry_->stop();
    Give(cutter_.Flush());
}

void PartReader::Bytes(std::string_view bytes, StreamCutter::Clock::time_point when)
{
    fed_ += bytes.size();
    Give(cutter_.Feed(bytes, when));
    ArmExpiry();
}

void PartReader::ChunkEnded(std::string_view chunk)
{
    // Example: a 10-byte chunk with 6 bytes already fed through Bytes feeds its last 4 here; a
    // replay with nothing fed feeds all 10.
    if (fed_ < chunk.size())
        Give(cutter_.Feed(chunk.substr(fed_), StreamCutter::Clock::now()));
    fed_ = 0;
    // A chunk that filled the read buffer ended with the line still busy.
    Give(cutter_.EndChunk(chunk.size() < kReadBufferSize));
    ArmExpiry();
}

void PartReader::Give(std::span<const StreamPart> parts)
{
    if (!parts.empty() && sink_)
        sink_(parts);
}

void PartReader::ArmExpiry()
{
    if (!cutter_.Holding()) {
        expiry_->stop();
        return;
    }
    // One millisecond past kHeldFor, rounded up, so the timer never fires before the hold has run
    // out; an overdue hold starts at 0.
    const auto due = cutter_.HeldSince() + StreamCutter::kHeldFor + std::chrono::milliseconds(1);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - StreamCutter::Clock::now()).count();
    expiry_->start(static_cast<int>(std::max<long long>(0, left)));
}

} // namespace rovi
