#pragma once

// What a received chunk holds, part by part: a reader's replies, the card
// records it sends while it reads, and whatever is left.
//
// A reader in a read mode sends card records while it answers commands, and
// a card that comes within 100 ms of a reply shares its chunk. The parts:
//   - Report: FE F1, eight field bytes, their checksum, FF;
//   - BadReport: a report's shape whose checksum fails (logged, not applied);
//   - Ack: FE F1, result, FF;
//   - Echo: a copy of the command last sent (an echoing adapter, a loopback);
//   - FramePart: the start of a frame that the chunk ends in the middle of
//     (FE alone included), or that card records follow (and after them the
//     chunk's end or the frame's rest), held for the rest, which may come in
//     a later chunk or the same one, after cards or beside them;
//   - Card: a card record in one of the reader's output formats: the
//     standard format's seven bytes 02, four card bytes, a check byte, 03
//     (the check byte is not examined: the two delimiters and the length
//     cut the record); or a run of printable ASCII with a letter or digit
//     in it (the hex and decimal formats' digits) and the line end that
//     follows it (CR LF, LF, CR);
//   - Unknown: any other bytes (a lone line end, noise, a stray FE F1).
// Frame bytes are never a card. A reply whose start came in an earlier
// chunk is given whole with the part that completes it; the held start is
// forgotten once it is older than kHeldFor (a command's reply time-out).
//
// The window's rule (ByLength::Whole): a chunk of exactly 12 bytes whose
// checksum passes is a report, and any chunk of exactly 4 bytes an
// acknowledgement, as they always were; only a 4-byte chunk that completes a
// held report's start into a report that passes its check is that report.
// Plain C++, no Qt: the window, rovi-cli and the reader conversations share it.

#include "frame.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace rovi {

enum class PartKind : std::uint8_t { Report, BadReport, Ack, Echo, FramePart, Card, Unknown };

struct ChunkPart {
    PartKind kind;
    std::string_view bytes; // the chunk's bytes this part covers
    std::string_view card;  // Card: the card, without its line end
    Frame frame{};          // a reply or an echo: the whole frame, kFrameSize or kAckSize bytes of it
    std::size_t frame_size = 0;

    std::string_view Reply() const { return std::string_view(reinterpret_cast<const char *>(frame.data()), frame_size); }
    bool IsReply() const { return kind == PartKind::Report || kind == PartKind::BadReport || kind == PartKind::Ack; }
};

// How many parts from the first on are records of the first part's card, one
// after another: 1 or more when the first is a Card, else 0. A steady line's
// chunk is mostly such runs, which a tally counts in one step.
std::size_t SameCardRun(std::span<const ChunkPart> parts);

class ChunkCutter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kHeldFor{1000};
    enum class ByLength { Scan, Whole };

    explicit ChunkCutter(ByLength rule = ByLength::Scan) : rule_(rule) {}

    // The command just sent: a copy of it is an Echo, never a reply.
    void Sent(std::string_view frame);
    // Forgets a held frame start (a new conversation begins).
    void Forget() { held_size_ = 0; }

    // The parts of `chunk`, in order, covering every byte of it once. The
    // views point into `chunk`; the span lives until the next call.
    std::span<const ChunkPart> Cut(std::string_view chunk, Clock::time_point now);

private:
    std::size_t CompleteHeld(std::string_view chunk, std::size_t at, bool weak_shapes);
    std::size_t FrameAt(std::string_view chunk, std::size_t at, Clock::time_point now);
    std::size_t CardAt(std::string_view chunk, std::size_t at);
    // Adds a whole frame's part; returns how many of the chunk's bytes it covers.
    std::size_t AddFrame(PartKind kind, std::string_view bytes, std::string_view frame);
    void Add(PartKind kind, std::string_view bytes, std::string_view card = {});
    struct Reply {
        PartKind kind;
        std::size_t size; // kFrameSize or kAckSize
    };
    std::optional<Reply> ReplyFrom(std::string_view start, std::string_view rest, bool bad_reports, Frame &joined) const;

    ByLength rule_;
    Frame sent_{};
    std::size_t sent_size_ = 0;
    Frame held_{}; // the start of a frame a chunk ended in
    std::size_t held_size_ = 0;
    Clock::time_point held_at_{};
    std::vector<ChunkPart> parts_;
};

} // namespace rovi
