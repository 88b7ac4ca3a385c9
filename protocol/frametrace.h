#pragma once

// The traffic as the protocol sees it: one row per frame sent, per reply,
// card record or run of unknown bytes received, with its kind, the request
// a reply answers and how long the answer took, and what is wrong with it
// (a bad checksum, a request nobody answered within the time-out, a reply
// nobody asked for, bytes that are no frame). Received bytes come already
// cut into their parts (StreamCutter: the rule the window and rovi-cli cut
// them by), each with the time its last byte came, so the rows say what the
// program understood and when.
//
// Rows keep their bytes and numbers only; their words (Meaning, ProblemText)
// are made when a row is shown, so a flat-out line costs a row's bytes and
// no text. At most `max_rows` rows are kept, the newest; Dropped counts the
// rest. Times are milliseconds from any fixed start (a session's, a
// capture's), the same scale for every call. Plain C++, no Qt.

#include "streamcutter.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rovi {

enum class TraceDirection : std::uint8_t { Sent, Received };

enum class RowKind : std::uint8_t {
    Query,        // sent: all field bytes 0
    SetField,     // sent: one field byte not 0
    SetAll,       // sent: several
    FactoryReset, // sent: control byte 80
    RawSend,      // sent: bytes that are no configuration frame
    Report,       // received: a parameter report (its checksum good or not)
    AckOk,        // received: acknowledgement, result 0
    AckFailed,    // received: acknowledgement, any other result
    Card,         // received: a card record
    Echo,         // received: a copy of the frame just sent
    Unknown,      // received: bytes that are no frame and no card
};
inline constexpr int kRowKinds = 11;

enum class RowProblem : std::uint8_t {
    None,
    BadChecksum, // a report whose checksum fails
    NoReply,     // a request not answered within the time-out
    Unrequested, // a reply while no request waited for one
    NotAFrame,   // unknown bytes, or a frame's start that never completed
    Refused,     // an acknowledgement whose result is no success
};

struct TraceRow {
    std::uint64_t number = 0; // 1, 2, … in order; kept when older rows go
    std::int64_t ms = 0;
    TraceDirection direction = TraceDirection::Received;
    RowKind kind = RowKind::Unknown;
    RowProblem problem = RowProblem::None;
    std::string bytes;        // the row's bytes (a reply completed across chunks: whole)
    std::uint64_t answers = 0; // a reply: the number of the request it answers (0: none)
    std::int64_t latency_ms = -1; // a reply that answers: ms from its request
    std::uint32_t card_from = 0;  // a card: where the card is in the bytes (its line end after it)
    std::uint32_t card_size = 0;
    // A row of a replay: its time counts from the replay's start (the
    // capture's 0 ms), not from the trace's first row.
    std::optional<std::int64_t> counted_from;

    bool IsRequest() const { return direction == TraceDirection::Sent; }
};

class FrameTrace {
public:
    static constexpr std::size_t kMaxRows = 20000;
    static constexpr std::int64_t kReplyTimeoutMs = 1000; // the window's reply time-out
    // Requests waiting at once at most (the oldest is given up beyond it).
    static constexpr std::size_t kMaxWaiting = 16;

    explicit FrameTrace(std::size_t max_rows = kMaxRows) : max_rows_(max_rows ? max_rows : 1) {}

    // Bytes sent: one row (a configuration frame by its kind, anything else
    // raw), a request that waits for a reply.
    void Sent(std::string_view bytes, std::int64_t ms);
    // Received parts, in order; each row at its part's time (ClockMs), and
    // `ms` the time now.
    void Received(std::span<const StreamPart> parts, std::int64_t ms);
    // Time has passed: requests older than the time-out are flagged as not
    // answered.
    void Tick(std::int64_t ms);
    // Empties the rows, numbers them from 1 again like their times from 0
    // (a replay's from its start), and forgets the waiting requests.
    void Clear();
    // A replay begins at `ms`: the rows from here on count their times from
    // it (the capture's own times), until LiveAgain; Clear keeps it. Returns
    // the number the replay's first row will have.
    std::uint64_t BeginReplay(std::int64_t ms);
    // The port is open again: rows count their times as before, and the
    // replay's requests still waiting are not answered (flagged so).
    void LiveAgain();

    // The ms of the first row since the trace began or was cleared (0 before one).
    std::int64_t StartMs() const { return start_ms_; }
    // A steady clock's time on the scale the window feeds it.
    static std::int64_t ClockMs(std::chrono::steady_clock::time_point when)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    }

    const std::deque<TraceRow> &Rows() const { return rows_; }
    std::uint64_t Dropped() const { return dropped_; }
    // Rows added ever, dropped ones included: the next row's number less one.
    std::uint64_t Added() const { return next_number_ - 1; }
    // The numbers of rows whose problem changed after they were added (a
    // request flagged as not answered) since the last call.
    std::vector<std::uint64_t> TakeChanged() { return std::exchange(changed_, {}); }
    // The number of the oldest request still waiting for its reply (0:
    // none): rows before it will not change any more.
    std::uint64_t OldestWaiting() const { return waiting_.empty() ? 0 : waiting_.front().number; }
    // The row of a number still kept, or nullptr.
    const TraceRow *Find(std::uint64_t number) const;

private:
    TraceRow &Add(TraceDirection direction, RowKind kind, std::string_view bytes, std::int64_t ms);
    TraceRow *Kept(std::uint64_t number);
    void Answer(TraceRow &reply);
    void Flag(std::uint64_t number, RowProblem problem);

    struct Waiting {
        std::uint64_t number;
        std::int64_t ms;
        bool raw; // raw bytes: any bytes may answer them
    };
    std::size_t max_rows_;
    std::deque<TraceRow> rows_;
    std::uint64_t next_number_ = 1;
    std::uint64_t dropped_ = 0;
    std::int64_t start_ms_ = 0;
    bool started_ = false;
    std::optional<std::int64_t> replay_from_;
    std::deque<Waiting> waiting_;
    std::vector<std::uint64_t> changed_;
};

// Whole chunks into a trace, cut here by `rule` (the window's unless
// told): for what has no console cutting them already (rovi-cli, a capture
// read back). Times are the trace's milliseconds, the cutter's clock too.
class ChunkFeed {
public:
    explicit ChunkFeed(FrameTrace &trace, StreamCutter::ByLength rule = StreamCutter::ByLength::Whole)
        : trace_(trace), cutter_(rule)
    {
    }
    void Sent(std::string_view bytes, std::int64_t ms)
    {
        Tick(ms);
        cutter_.Sent(bytes);
        trace_.Sent(bytes, ms);
    }
    void Received(std::string_view chunk, std::int64_t ms) { Read(chunk, ms, true); }
    // Bytes as they were read, and whether the chunk ends with them.
    void Read(std::string_view bytes, std::int64_t ms, bool ends_chunk)
    {
        trace_.Received(cutter_.Feed(bytes, TimeOf(ms)), ms);
        if (ends_chunk)
            trace_.Received(cutter_.EndChunk(), ms);
    }
    // Time has passed: what the cutter held longer than it holds anything
    // becomes its rows, and the trace's requests time out.
    void Tick(std::int64_t ms)
    {
        trace_.Received(cutter_.Expire(TimeOf(ms)), ms);
    }
    // The traffic has ended (a capture read to its end): what is held, as it stands.
    void Finish(std::int64_t ms) { trace_.Received(cutter_.Flush(), ms); }

private:
    static StreamCutter::Clock::time_point TimeOf(std::int64_t ms)
    {
        return StreamCutter::Clock::time_point(std::chrono::milliseconds(ms));
    }
    FrameTrace &trace_;
    StreamCutter cutter_;
};

// The kind of a frame sent (RawSend for bytes that are no configuration frame).
RowKind SentKind(std::string_view bytes);

// A row in words, in the window's language (Translated, context "FrameTrace"):
// its kind ("查询参数"), its meaning ("设置 id=5", "参数报告 id=5 wiegand=34 …",
// "应答：设置失败 (02)", "卡 12345678"), its direction and its problem ("" for none).
std::string KindText(RowKind kind);
std::string Meaning(const TraceRow &row);
std::string DirectionText(TraceDirection direction);
std::string ProblemText(RowProblem problem);
// A reply's pairing: "#12, 105 ms"; "" when it answers nothing.
std::string AnswerText(const TraceRow &row);

// The same without words of any language, for scripts (rovi-cli): the
// kind ("query", "set", "set_all", "factory_reset", "raw", "report",
// "ack_ok", "ack_failed", "card", "echo", "unknown"), the direction ("tx",
// "rx"), the problem ("bad_checksum", "no_reply", "unrequested",
// "not_a_frame"; "" for none), and the detail Meaning is made of: the field
// words of a set or a report, an acknowledgement's result byte, a card,
// the size of raw or unknown bytes ("" for the rest).
const char *KindName(RowKind kind);
const char *DirectionName(TraceDirection direction);
const char *ProblemName(RowProblem problem);
std::string Detail(const TraceRow &row);

// The settings a report's field bytes hold, in the field words
// ("id=5 wiegand=34 format=standard baud=9600 …"; ctrl only when not 0).
std::string ReportWords(const FieldBytes &fields);

} // namespace rovi
