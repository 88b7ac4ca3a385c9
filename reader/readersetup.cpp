/*
 * Drives one set, command or query conversation with a reader over a SerialLink. Begin stores the
 * values, the verify flag and the time-out, then Ask writes a frame, arms the single-shot timer
 * and sets the awaited step. The PartReader cuts incoming bytes into parts; OnParts hands the
 * first reply to OnReply, while OnChunk keeps the first raw bytes for a garbled-reply message. An
 * acknowledged set that must be verified sends a query through Ask again, so one conversation may
 * have two waits. Every end goes through Finish, which stops the timer and goes idle before
 * emitting finished.
 */
#include "readersetup.h"

#include "protocol/hexstr.h"

#include <QTimer>

namespace rovi {

ReaderSetup::ReaderSetup(SerialLink &link, QObject *parent)
    : QObject(parent), link_(link), timer_(new QTimer(this)),
      parts_(new PartReader(StreamCutter::ByLength::Scan, [this](std::span<const StreamPart> parts) { OnParts(parts); }, this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimeout(); });
    // The reply is taken when its last byte comes; the chunks keep the
    // first bytes, shown when no reply came.
    parts_->Attach(link_);
    connect(&link_, &SerialLink::chunkReceived, this, [this](const QByteArray &chunk) { OnChunk(chunk); });
    connect(&link_, &SerialLink::hungUp, this, [this] {
        if (Running())
            Finish({Result::HungUp, "the port went away", std::nullopt});
    });
}

void ReaderSetup::Start(const std::vector<FieldValue> &values, bool verify, int timeout_ms)
{
    Begin(SetFrameFor(values), Step::AwaitAck, values, verify, timeout_ms);
}

void ReaderSetup::StartCommand(const Frame &frame, int timeout_ms)
{
    Begin(frame, Step::AwaitAck, {}, false, timeout_ms);
}

void ReaderSetup::StartQuery(int timeout_ms)
{
    // An empty value list makes Mismatches empty, so any verified report finishes as Done and
    // carries that report.
    Begin(ComposeQuery(), Step::AwaitReport, {}, true, timeout_ms);
}

void ReaderSetup::Begin(const Frame &frame, Step step, std::vector<FieldValue> values, bool verify, int timeout_ms)
{
    values_ = std::move(values);
    verify_ = verify;
    timeout_ms_ = timeout_ms;
    Ask(frame, step);
}

void ReaderSetup::Stop()
{
    timer_->stop();
    step_ = Step::Idle;
}

void ReaderSetup::Ask(const Frame &frame, Step step)
{
    received_.clear();
    not_only_cards_ = false;
    parts_->Forget();
    parts_->Sent(AsBytes(frame));
    // The step and the timer are set before the write, so the Running() checks in the handlers
    // already accept whatever answer follows.
    step_ = step;
    timer_->start(timeout_ms_);
    emit frameSent(QByteArray(reinterpret_cast<const char *>(frame.data()), static_cast<qsizetype>(frame.size())));
    link_.WriteAll(AsBytes(frame));
}

void ReaderSetup::OnChunk(const QByteArray &chunk)
{
    if (!Running())
        return;
    const std::string_view bytes(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    // Keeps at most kGarbledShown + 1 bytes; the extra one tells OnTimeout that more came than it
    // shows. With 40 kept and a 20-byte chunk, 9 are appended, making 49, and later chunks add
    // nothing.
    if (received_.size() <= kGarbledShown)
        received_.append(bytes.substr(0, kGarbledShown + 1 - received_.size()));
}

void ReaderSetup::OnParts(std::span<const StreamPart> parts)
{
    if (!Running())
        return;
    for (const StreamPart &part : parts) {
        // Only the first reply counts; parts after it in the same batch are not looked at.
        if (part.IsReply())
            return OnReply(part.kind == PartKind::Ack, part.Reply());
        // Cards the reader reads meanwhile are no answer, garbled or not.
        not_only_cards_ = not_only_cards_ || part.kind != PartKind::Card;
    }
}

void ReaderSetup::OnReply(bool ack, std::string_view bytes)
{
    const std::string hex = HexLine(bytes);
    if (step_ == Step::AwaitAck) {
        if (!ack)
            return Finish({Result::NotVerified, "the reader answered with a report, not an acknowledgement: " + hex, {}});
        const auto *a = reinterpret_cast<const std::uint8_t *>(bytes.data());
        if (!AckSucceeded(std::span<const std::uint8_t, kAckSize>(a, kAckSize)))
            return Finish({Result::Refused, "the reader refused the setting (acknowledgement " + hex + ")", {}});
        if (!verify_)
            return Finish({Result::Done, {}, {}});
        // A reader whose baud rate was set runs at the new one once it has
        // acknowledged: the verifying query follows it there.
        for (const FieldValue &v : values_)
            if (v.field == Field::baud)
                if (const auto index = DecodeBaud(v.byte)) {
                    // Only a baud field whose byte DecodeBaud accepts moves the link; the line's
                    // other settings stay as they were.
                    LineSettings line = link_.Line();
                    line.baudRate = static_cast<std::uint32_t>(kBaudRateValues[*index]);
                    link_.SetLineSettings(line);
                }
        // Ask clears the kept bytes and restarts the timer, so the verifying query gets its own
        // full wait.
        return Ask(ComposeQuery(), Step::AwaitReport);
    }
    if (ack)
        return Finish({Result::NotVerified, "the reader answered with an acknowledgement, not a report: " + hex, {}});
    const auto report = VerifiedReport(bytes);
    if (!report)
        return Finish({Result::NotVerified, "the reply is not a valid report: " + hex, {}});
    const std::string wrong = Mismatches(values_, *report);
    if (!wrong.empty())
        return Finish({Result::NotVerified, "the reader reports " + wrong, report});
    Finish({Result::Done, {}, report});
}

void ReaderSetup::OnTimeout()
{
    if (!Running())
        return;
    // A silence broken only by card records still ends as NoReply.
    if (not_only_cards_) {
        const std::string shown = HexLine(std::string_view(received_).substr(0, kGarbledShown));
        return Finish({Result::Garbled, "not a reader's reply: " + shown + (received_.size() > kGarbledShown ? " …" : ""), {}});
    }
    Finish({Result::NoReply, "no reply within " + std::to_string(timeout_ms_) + " ms", {}});
}

void ReaderSetup::Finish(Outcome outcome)
{
    // The timer is stopped and the step set before the signal, so a slot that calls Start again
    // finds the object idle, and its new timer is not stopped afterwards.
    timer_->stop();
    step_ = Step::Idle;
    emit finished(outcome);
}

std::string Mismatches(const std::vector<FieldValue> &values, const Frame &report)
{
    std::string text;
    const FieldBytes fields = FieldBytesOf(report);
    for (const FieldValue &v : values) {
        // The field's enum value indexes the report's field bytes. A wanted byte with no text
        // shows as "?", and a received byte with no text falls back to Describe.
        const std::uint8_t got = fields[static_cast<std::size_t>(v.field)];
        if (got != v.byte)
            text += std::string(text.empty() ? "" : "; ") + FieldName(v.field) + " is " +
                    ValueText(v.field, got).value_or(Describe(v.field, got)) + ", not " +
                    ValueText(v.field, v.byte).value_or("?");
    }
    return text;
}

} // namespace rovi
