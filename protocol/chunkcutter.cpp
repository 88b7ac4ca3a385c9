#include "chunkcutter.h"

#include <algorithm>
#include <array>
#include <optional>

namespace rovi {

namespace {

constexpr std::uint8_t kCardStart = 0x02; // the standard format's record: STX …
constexpr std::uint8_t kCardEnd = 0x03;   // … ETX
constexpr std::size_t kStandardCardSize = 7;

std::uint8_t ByteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

// What a card record's bytes may be, a byte's bits in one look-up.
enum CardByte : std::uint8_t { kPrintable = 1, kAlphanumeric = 2, kLineEnd = 4 };

constexpr std::array<std::uint8_t, 256> kCardBytes = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0x20; c <= 0x7E; ++c)
        classes[c] = kPrintable;
    for (int c = '0'; c <= '9'; ++c)
        classes[c] |= kAlphanumeric;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[c] |= kAlphanumeric;
    for (int c = 'a'; c <= 'z'; ++c)
        classes[c] |= kAlphanumeric;
    classes['\r'] = kLineEnd;
    classes['\n'] = kLineEnd;
    return classes;
}();

std::uint8_t ClassOf(std::string_view bytes, std::size_t at)
{
    return kCardBytes[ByteAt(bytes, at)];
}

bool HasReportShape(std::string_view frame)
{
    return frame.size() == kFrameSize && ByteAt(frame, kHead0Pos) == kHead0 && ByteAt(frame, kHead1Pos) == kHead1 &&
           ByteAt(frame, kTailPos) == kTail;
}

bool HasAckShape(std::string_view frame)
{
    return frame.size() == kAckSize && ByteAt(frame, kHead0Pos) == kHead0 && ByteAt(frame, kHead1Pos) == kHead1 &&
           ByteAt(frame, kAckSize - 1) == kTail;
}

bool Verifies(std::string_view frame)
{
    return VerifiedReport(frame).has_value();
}

// The size of the card record at `at` with its line end (0: none there), and
// the card in `card`.
std::size_t CardRecordAt(std::string_view chunk, std::size_t at, std::string_view &card)
{
    std::size_t end = at;
    if (ByteAt(chunk, at) == kCardStart) {
        if (chunk.size() - at < kStandardCardSize || ByteAt(chunk, at + kStandardCardSize - 1) != kCardEnd)
            return 0;
        end = at + kStandardCardSize;
    } else {
        std::uint8_t seen = 0;
        for (std::uint8_t c; end < chunk.size() && ((c = ClassOf(chunk, end)) & kPrintable) != 0; ++end)
            seen |= c;
        if ((seen & kAlphanumeric) == 0)
            return 0;
    }
    card = chunk.substr(at, end - at);
    while (end < chunk.size() && (ClassOf(chunk, end) & kLineEnd) != 0)
        ++end;
    return end - at;
}

// Where the whole card records that start at `at` end (`at` when none
// does): standard records, and text ended by its line end (a frame's
// printable bytes at a chunk's end are not taken for a card).
std::size_t PastWholeCards(std::string_view bytes, std::size_t at)
{
    std::string_view card;
    for (std::size_t size; at < bytes.size(); at += size) {
        size = CardRecordAt(bytes, at, card);
        if (size == 0 || (ByteAt(card, 0) != kCardStart && size == card.size()))
            break;
    }
    return at;
}

// `start` and the first bytes of `rest` as `size` bytes in `joined`; empty
// when they do not make that many (or `start` alone has as many).
std::string_view Joined(std::string_view start, std::string_view rest, std::size_t size, Frame &joined)
{
    if (start.size() >= size || rest.size() < size - start.size())
        return {};
    std::copy(start.begin(), start.end(), joined.begin());
    std::copy_n(rest.begin(), size - start.size(), joined.begin() + static_cast<std::ptrdiff_t>(start.size()));
    return std::string_view(reinterpret_cast<const char *>(joined.data()), size);
}

} // namespace

void ChunkCutter::Sent(std::string_view frame)
{
    sent_size_ = frame.size() == kFrameSize ? kFrameSize : 0;
    std::copy(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(sent_size_), sent_.begin());
}

// The reply that `start` and the first bytes of `rest` make, in this order:
// the command's echo or a report that passes its check, an acknowledgement,
// and with `bad_reports` a report's shape whose checksum fails. Its frame
// is left in `joined`.
std::optional<ChunkCutter::Reply> ChunkCutter::ReplyFrom(std::string_view start, std::string_view rest,
                                                         bool bad_reports, Frame &joined) const
{
    const std::string_view sent(reinterpret_cast<const char *>(sent_.data()), sent_size_);
    if (const std::string_view report = Joined(start, rest, kFrameSize, joined); !report.empty()) {
        if (report == sent)
            return Reply{PartKind::Echo, kFrameSize};
        if (HasReportShape(report) && Verifies(report))
            return Reply{PartKind::Report, kFrameSize};
    }
    if (HasAckShape(Joined(start, rest, kAckSize, joined)))
        return Reply{PartKind::Ack, kAckSize};
    if (bad_reports && HasReportShape(Joined(start, rest, kFrameSize, joined)))
        return Reply{PartKind::BadReport, kFrameSize};
    return std::nullopt;
}

void ChunkCutter::Add(PartKind kind, std::string_view bytes, std::string_view card)
{
    parts_.push_back(ChunkPart{kind, bytes, card, {}, 0});
}

std::size_t ChunkCutter::AddFrame(PartKind kind, std::string_view bytes, std::string_view frame)
{
    ChunkPart part{kind, bytes, {}, {}, frame.size()};
    std::copy(frame.begin(), frame.end(), part.frame.begin());
    parts_.push_back(part);
    held_size_ = 0; // a whole frame: any start held before it was no reply's
    return bytes.size();
}

std::span<const ChunkPart> ChunkCutter::Cut(std::string_view chunk, Clock::time_point now)
{
    parts_.clear();
    if (held_size_ != 0 && now - held_at_ > kHeldFor)
        held_size_ = 0;
    if (rule_ == ByLength::Whole) {
        if (chunk.size() == kFrameSize && Verifies(chunk)) {
            AddFrame(PartKind::Report, chunk, chunk);
            return parts_;
        }
        if (chunk.size() == kAckSize) {
            // Any four bytes are an acknowledgement, unless they are the rest
            // of a report held from the chunk before.
            Frame joined{};
            const std::string_view held(reinterpret_cast<const char *>(held_.data()), held_size_);
            const auto reply = held_size_ == kFrameSize - kAckSize ? ReplyFrom(held, chunk, false, joined) : std::nullopt;
            if (reply && reply->kind == PartKind::Report)
                AddFrame(PartKind::Report, chunk, std::string_view(reinterpret_cast<const char *>(joined.data()), kFrameSize));
            else
                AddFrame(PartKind::Ack, chunk, chunk);
            return parts_;
        }
    }
    std::size_t at = 0;
    std::size_t unknown_from = chunk.size();
    const auto flush_unknown = [&] {
        if (unknown_from < at)
            Add(PartKind::Unknown, chunk.substr(unknown_from, at - unknown_from));
        unknown_from = chunk.size();
    };
    while (at < chunk.size()) {
        const std::size_t before = parts_.size();
        std::size_t used = held_size_ != 0 ? CompleteHeld(chunk, at, at == 0) : 0;
        if (used == 0 && ByteAt(chunk, at) == kHead0)
            used = FrameAt(chunk, at, now);
        if (used == 0)
            used = CardAt(chunk, at);
        if (used == 0) {
            unknown_from = std::min(unknown_from, at);
            ++at;
            continue;
        }
        // The part went in at the end; the unknown bytes before it go first.
        if (unknown_from < at) {
            const ChunkPart part = parts_[before];
            parts_.resize(before);
            flush_unknown();
            parts_.push_back(part);
        }
        unknown_from = chunk.size();
        at += used;
    }
    flush_unknown();
    return parts_;
}

// The rest of a held frame start at `at`: a report that passes its check
// (or the command's echo), an acknowledgement, and only right at the
// chunk's start (`weak_shapes`) a report's shape whose checksum fails.
std::size_t ChunkCutter::CompleteHeld(std::string_view chunk, std::size_t at, bool weak_shapes)
{
    const std::string_view held(reinterpret_cast<const char *>(held_.data()), held_size_);
    Frame joined{};
    const auto reply = ReplyFrom(held, chunk.substr(at), weak_shapes, joined);
    if (!reply)
        return 0;
    return AddFrame(reply->kind, chunk.substr(at, reply->size - held.size()),
                    std::string_view(reinterpret_cast<const char *>(joined.data()), reply->size));
}

// A frame starting at `at` (an FE there): whole, or a start the chunk ends
// in, which is held for the rest.
std::size_t ChunkCutter::FrameAt(std::string_view chunk, std::size_t at, Clock::time_point now)
{
    const std::string_view from = chunk.substr(at);
    const auto hold = [&](std::size_t size) {
        held_size_ = size;
        std::copy(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(size), held_.begin());
        held_at_ = now;
        Add(PartKind::FramePart, from.substr(0, size));
        return size;
    };
    if (from.size() == 1)
        return hold(1);
    if (ByteAt(from, kHead1Pos) != kHead1)
        return 0;
    Frame joined{};
    if (const auto reply = ReplyFrom({}, from, true, joined))
        return AddFrame(reply->kind, from.substr(0, reply->size), from.substr(0, reply->size));
    // The start of a frame with card records after it, and after them
    // nothing or the frame's rest: cards read while the rest was on its way.
    // Held for the rest.
    for (std::size_t size = 2; size < kFrameSize && size < from.size(); ++size) {
        const std::size_t past = PastWholeCards(from, size);
        if (past > size && (past == from.size() || ReplyFrom(from.substr(0, size), from.substr(past), false, joined)))
            return hold(size);
    }
    if (from.size() >= kFrameSize)
        return 0;
    // The chunk ends before this frame could: held for the rest, unless a
    // frame starts again later on (a stray FE F1 before a reply).
    for (std::size_t j = 1; j + 1 < from.size(); ++j)
        if (ByteAt(from, j) == kHead0 && ByteAt(from, j + 1) == kHead1)
            return 0;
    return hold(from.size());
}

std::size_t ChunkCutter::CardAt(std::string_view chunk, std::size_t at)
{
    std::string_view card;
    const std::size_t size = CardRecordAt(chunk, at, card);
    if (size != 0)
        Add(PartKind::Card, chunk.substr(at, size), card);
    return size;
}

std::size_t SameCardRun(std::span<const ChunkPart> parts)
{
    if (parts.empty() || parts.front().kind != PartKind::Card)
        return 0;
    const std::string_view card = parts.front().card;
    std::size_t run = 1;
    while (run < parts.size() && parts[run].kind == PartKind::Card && parts[run].card == card)
        ++run;
    return run;
}

} // namespace rovi
