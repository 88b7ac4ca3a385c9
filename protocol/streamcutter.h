#pragma once

// The reader's byte stream, part by part: its replies, the card records it
// sends while it reads, and whatever is left.
//
// The bytes come as they were read, in pieces cut wherever the line's
// silences and the reads' sizes fell: a reply or a card record may be cut
// anywhere, into any number of pieces. The cutter carries what is not
// finished yet (a frame's start, a standard record, a text card without its
// line end) to the next piece, so the same line cut anywhere gives the same
// parts as when it came whole; a part is given when its last byte comes.
// What it holds is bounded: a frame's start with at most kMaxBetween bytes
// of cards inside it, a text card of at most kMaxTextCard characters, and
// nothing held longer than kHeldFor (a command's reply time-out: Expire).
//
// The parts:
//   - Report: FE F1, eight field bytes, their checksum, FF;
//   - BadReport: a report's shape whose checksum fails (logged, not applied);
//   - Ack: FE F1, result, FF;
//   - Echo: a copy of the command last sent (an echoing adapter, a loopback);
//   - ReplyStart: the first bytes of a reply that card records interrupted
//     (the reader read cards while the rest was on its way); the cards come
//     next, then the reply with the rest's bytes and the whole frame;
//   - FramePart: the start of a frame whose rest never came;
//   - Card: a card record: the standard format's seven bytes 02, four card
//     bytes, a check byte, 03; or printable ASCII with a letter or digit in
//     it and its line end (CR LF, LF or CR) in the hex and decimal formats;
//   - Unknown: any other bytes (noise, a lone line end, a stray FE F1).
// Frame bytes are never a card. An acknowledgement is taken at its fourth
// byte; only when a frame's start is followed by 02 does it wait for the
// seventh byte of what may be a standard record inside the reply, whose
// check byte then decides (or the line's silence: EndChunk).
//
// The window's rule (ByLength::Whole) keeps the old rule of lengths beside
// this: a chunk that stands alone (nothing held when it began, nothing left
// unfinished at its end, nothing taken from it as a reply) of exactly 4
// bytes is an acknowledgement and one of exactly 12 whose checksum passes a
// report. The parts of a chunk's first 12 bytes wait for its end (EndChunk)
// unless a reply is among them; a reply is given at once.
//
// Plain C++, no Qt: the window, rovi-cli and the reader conversations share it.

#include "frame.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rovi {

enum class PartKind : std::uint8_t { Report, BadReport, Ack, Echo, ReplyStart, FramePart, Card, Unknown };

struct StreamPart {
    using Clock = std::chrono::steady_clock;

    PartKind kind;
    std::string_view bytes; // the line's bytes this part covers
    std::string_view card;  // Card: the card, without its line end
    Frame frame{};          // a reply or an echo: the whole frame, kFrameSize or kAckSize bytes of it
    std::size_t frame_size = 0;
    Clock::time_point when{}; // when its last byte was read

    std::string_view Reply() const { return std::string_view(reinterpret_cast<const char *>(frame.data()), frame_size); }
    bool IsReply() const { return kind == PartKind::Report || kind == PartKind::BadReport || kind == PartKind::Ack; }
};

// How many parts from the first on are records of the first part's card, one
// after another: 1 or more when the first is a Card, else 0. A steady line's
// bytes are mostly such runs, which a tally counts in one step.
std::size_t SameCardRun(std::span<const StreamPart> parts);

class StreamCutter {
public:
    using Clock = StreamPart::Clock;
    static constexpr std::chrono::milliseconds kHeldFor{1000};
    static constexpr std::size_t kMaxTextCard = 64;
    static constexpr std::size_t kMaxBetween = 64;
    // A record under way when listening began goes on within a byte's time
    // or two; a whole one from a reader at rest comes whenever its tag does,
    // so one is seldom lost to the doubt.
    static constexpr std::chrono::milliseconds kJoining{50};
    enum class ByLength { Scan, Whole };

    explicit StreamCutter(ByLength rule = ByLength::Scan) : rule_(rule) {}

    // The command just sent: a copy of it is an Echo, never a reply.
    void Sent(std::string_view frame);

    // Listening begins at `when`, perhaps in the middle of the reader's
    // stream (a port just opened, a listener new to a busy line): a text
    // record whose first byte is the first one heard, read within kJoining
    // of `when`, may be the tail of one whose start was missed, and is
    // unknown. Later records, and one after the line was quiet, are cards.
    void Joined(Clock::time_point when);

    // Each call gives the parts its bytes or its event completed, in order;
    // their views live until the next call.
    //
    // Bytes as they were read, and when.
    std::span<const StreamPart> Feed(std::string_view bytes, Clock::time_point when);
    // The chunk the bytes since the last EndChunk made has ended: `silent`
    // when the line fell silent (not a full read). Resolves the wait after
    // FE F1 02, and applies the window's rule of lengths.
    std::span<const StreamPart> EndChunk(bool silent = true);
    // Gives up what has been held since longer than kHeldFor before `now`.
    std::span<const StreamPart> Expire(Clock::time_point now);
    // The line ends here: everything held is given as it stands.
    std::span<const StreamPart> Flush();

    // Bytes are held for their rest, since the time HeldSince tells.
    bool Holding() const { return done_ < end_; }
    Clock::time_point HeldSince() const;

private:
    enum class Mode { Streaming, Silence, End };
    struct Piece {
        PartKind kind;
        std::uint64_t from; // stream positions
        std::uint64_t size;
        std::uint32_t card_from = 0; // within the piece
        std::uint32_t card_size = 0;
        Frame frame{};
        std::uint8_t frame_size = 0;
    };
    struct Read {
        std::uint64_t end; // the stream position after the read's last byte
        Clock::time_point when;
    };
    class FrameJudge;

    std::span<const StreamPart> Begin();
    std::span<const StreamPart> Finish();
    // Parses what it can, in `mode`; what starts before `ended_before` in End.
    void Parse(Mode mode, std::uint64_t ended_before = 0);
    std::uint64_t HeldTooLongBefore(Clock::time_point now) const;
    // Each returns how many bytes at `at` it took (0: none, the byte is
    // unknown) or kWait (more bytes are needed).
    std::uint64_t CardAt(std::uint64_t at, Mode mode);
    std::uint64_t FrameAt(std::uint64_t at, Mode mode, std::uint64_t until);
    void Emit(const Piece &piece);
    // A part in order: held back while the window's rule may still take
    // the chunk whole, given at once when it is a reply.
    void Place(const Piece &piece);
    bool Deferring() const;
    void AddUnknown(std::uint64_t from, std::uint64_t size);
    void FlushUnknown();
    void ReleaseDeferred();
    void CloseChunk(Mode mode);
    void ApplyLengthRule();
    std::string_view View(std::uint64_t from, std::uint64_t size) const;
    std::uint8_t ByteAt(std::uint64_t at) const { return static_cast<std::uint8_t>(buf_[at - base_]); }
    Clock::time_point TimeOf(std::uint64_t at) const;

    static constexpr std::uint64_t kWait = ~std::uint64_t{0};

    ByLength rule_;
    Frame sent_{};
    std::size_t sent_size_ = 0;

    std::string buf_;        // the stream from position base_ on
    std::uint64_t base_ = 0;
    std::uint64_t done_ = 0; // every byte before it is in a part
    std::uint64_t end_ = 0;  // the stream's length so far
    std::deque<Read> reads_;
    std::uint64_t unknown_from_ = 0, unknown_size_ = 0; // unknown bytes not given yet
    bool long_run_ = false; // printable bytes too many for a card run on
    std::uint64_t joined_at_ = 0;          // Joined: the first byte heard …
    Clock::time_point joined_until_{};     // … is in doubt if read before this

    // The window's rule: the chunk under way.
    bool chunk_open_ = false;
    bool chunk_clean_ = false;   // nothing was held when it began
    bool chunk_emitted_ = false; // a part of its bytes has been given
    std::uint64_t chunk_from_ = 0;
    std::vector<Piece> deferred_;

    std::vector<Piece> out_;
    std::vector<StreamPart> parts_;
};

} // namespace rovi
