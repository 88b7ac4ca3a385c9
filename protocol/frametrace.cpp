/*
 * Turns sent bytes and already-cut received parts into numbered trace rows, pairs each reply with
 * the oldest request still waiting for one, and flags rows whose problem only shows later. Sent
 * adds a row and queues a Waiting entry; Received adds a row per part and calls Answer, which
 * takes the queue's front; Tick, run before and after each batch, flags and drops requests older
 * than the time-out. Flag reaches a row through Kept, which finds it by number only while the
 * bounded deque still holds it, and notes the number for TakeChanged. The word functions build
 * text from a row's kind, bytes and problem only when asked.
 */
#include "frametrace.h"

#include "cardread.h"
#include "fieldwords.h"
#include "hexstr.h"

#include "base/convert.h"
#include "base/texts.h"

#include <algorithm>
#include <array>

namespace rovi {

namespace {

constexpr const char *kContext = "FrameTrace";

// Views the first kFrameSize bytes as a fixed-size span, so the caller must know the bytes are
// that long: SentKind checks through IsConfigurationFrame, and Detail checks reports' size, while
// set rows got their kind from SentKind after that check.
std::span<const std::uint8_t, kFrameSize> FrameSpan(std::string_view bytes)
{
    return std::span<const std::uint8_t, kFrameSize>(reinterpret_cast<const std::uint8_t *>(bytes.data()), kFrameSize);
}

bool IsConfigurationFrame(std::string_view bytes)
{
    // A configuration frame is exactly kFrameSize bytes with both head bytes and the tail byte in
    // their places; any other bytes sent are traced as RawSend.
    return bytes.size() == kFrameSize && static_cast<std::uint8_t>(bytes[kHead0Pos]) == kHead0 &&
           static_cast<std::uint8_t>(bytes[kHead1Pos]) == kHead1 && static_cast<std::uint8_t>(bytes[kTailPos]) == kTail;
}

} // namespace

RowKind SentKind(std::string_view bytes)
{
    if (!IsConfigurationFrame(bytes))
        return RowKind::RawSend;
    const FieldBytes fields = FieldBytesOf(FrameSpan(bytes));
    // The factory-reset control value is tested before the fields are counted, so a reset frame is
    // never classed as a set.
    if (fields[static_cast<std::size_t>(Field::ctrl)] == kFactoryResetCtrl)
        return RowKind::FactoryReset;
    // Counts the non-zero field bytes: none makes a query, one a single-field set, two or more a
    // set of all; a frame whose only non-zero field is id gives SetField.
    const auto set = std::count_if(fields.begin(), fields.end(), [](std::uint8_t b) { return b != 0; });
    return set == 0 ? RowKind::Query : set == 1 ? RowKind::SetField : RowKind::SetAll;
}

TraceRow &FrameTrace::Add(TraceDirection direction, RowKind kind, std::string_view bytes, std::int64_t ms)
{
    // At most max_rows_ rows are kept: the oldest goes and numbering goes on, so Kept's index
    // arithmetic still holds.
    if (rows_.size() >= max_rows_) {
        rows_.pop_front();
        ++dropped_;
    }
    // start_ms_ is the first row's time since construction or Clear; later rows never move it.
    if (!started_) {
        started_ = true;
        start_ms_ = ms;
    }
    TraceRow &row = rows_.emplace_back();
    // Numbers run 1, 2, 3 without gaps; Kept and AnswerText's use of 0 for no pairing both rely on
    // this.
    row.number = next_number_++;
    row.ms = ms;
    row.direction = direction;
    row.kind = kind;
    row.bytes.assign(bytes);
    // Empty when no replay runs; during one, the replay's start, from which the row's time counts.
    row.counted_from = replay_from_;
    return row;
}

void FrameTrace::LiveAgain()
{
    // Acts only while a replay runs, so a second call changes nothing.
    if (!replay_from_)
        return;
    replay_from_.reset();
    // Their times are the replay's clock, which may run ahead of the line's.
    for (const Waiting &w : waiting_)
        Flag(w.number, RowProblem::NoReply);
    waiting_.clear();
}

std::uint64_t FrameTrace::BeginReplay(std::int64_t ms)
{
    replay_from_ = ms;
    // What the window sent before gets no recorded reply: not answered.
    for (const Waiting &w : waiting_)
        Flag(w.number, RowProblem::NoReply);
    waiting_.clear();
    // Add gives this number to the next row, which is the replay's first.
    return next_number_;
}

TraceRow *FrameTrace::Kept(std::uint64_t number)
{
    // Rows are numbered consecutively and leave only from the front, so a number's index is its
    // distance from the front's: front 101 and number 105 give index 4.
    if (rows_.empty() || number < rows_.front().number || number > rows_.back().number)
        return nullptr;
    return &rows_[static_cast<std::size_t>(number - rows_.front().number)]; // numbers are consecutive
}

const TraceRow *FrameTrace::Find(std::uint64_t number) const
{
    // Kept only reads the trace, so the const lookup shares its code.
    return const_cast<FrameTrace *>(this)->Kept(number);
}

void FrameTrace::Sent(std::string_view bytes, std::int64_t ms)
{
    // Empty sends leave no row and no waiting request.
    if (bytes.empty())
        return;
    // Ticks first, so requests already past the time-out are flagged before this one joins the
    // queue.
    Tick(ms);
    const TraceRow &row = Add(TraceDirection::Sent, SentKind(bytes), bytes, ms);
    // Every sent row waits for a reply; `raw` lets unknown received bytes answer it later.
    waiting_.push_back({row.number, ms, row.kind == RowKind::RawSend});
    // With more than kMaxWaiting requests queued, the oldest is flagged as unanswered and dropped.
    if (waiting_.size() > kMaxWaiting) {
        Flag(waiting_.front().number, RowProblem::NoReply);
        waiting_.pop_front();
    }
}

void FrameTrace::Flag(std::uint64_t number, RowProblem problem)
{
    // Rows already dropped are neither flagged nor reported as changed.
    TraceRow *row = Kept(number);
    if (!row)
        return;
    row->problem = problem;
    // Nobody took the changes for a while: those of rows gone since go.
    if (changed_.size() >= max_rows_)
        std::erase_if(changed_, [this](std::uint64_t n) { return n < rows_.front().number; });
    changed_.push_back(number);
}

void FrameTrace::Answer(TraceRow &reply)
{
    // Bytes that came before the request (held until they were known to
    // be no frame) answer nothing.
    if (waiting_.empty() || reply.ms < waiting_.front().ms) {
        // Keeps a problem set earlier, such as BadChecksum, instead of overwriting it.
        if (reply.problem == RowProblem::None)
            reply.problem = RowProblem::Unrequested;
        return;
    }
    // Replies pair with waiting requests strictly in order; a request at 1000 ms answered at 1105
    // ms gets latency 105.
    reply.answers = waiting_.front().number;
    reply.latency_ms = reply.ms - waiting_.front().ms;
    waiting_.pop_front();
}

void FrameTrace::Received(std::span<const StreamPart> parts, std::int64_t ms)
{
    for (const StreamPart &part : parts) {
        // Each part is stamped with its own time, not the time of this call.
        const std::int64_t at = ClockMs(part.when);
        Tick(at); // a reply answers what waited when it came, not when it was told
        switch (part.kind) {
        case PartKind::ReplyStart: break; // its reply's row has the whole frame
        case PartKind::Report:
        case PartKind::BadReport:
        case PartKind::Ack:
        case PartKind::Echo: {
            RowKind kind = RowKind::Report;
            if (part.kind == PartKind::Echo)
                kind = RowKind::Echo;
            else if (part.kind == PartKind::Ack)
                kind = AckSucceeded(std::span<const std::uint8_t, kAckSize>(part.frame.data(), kAckSize)) ? RowKind::AckOk
                                                                                                          : RowKind::AckFailed;
            TraceRow &row = Add(TraceDirection::Received, kind, part.Reply(), at);
            if (part.kind == PartKind::BadReport)
                row.problem = RowProblem::BadChecksum;
            // An echo copies the request and does not use it up; every other reply, a bad-checksum
            // report included, answers the oldest waiting request.
            if (kind != RowKind::Echo)
                Answer(row);
            // Comes after Answer, so an acknowledgement that answered nothing stays Unrequested
            // rather than Refused.
            if (kind == RowKind::AckFailed && row.problem == RowProblem::None)
                row.problem = RowProblem::Refused;
            break;
        }
        case PartKind::Card: {
            TraceRow &row = Add(TraceDirection::Received, RowKind::Card, part.bytes, at);
            // The card's offset from the start of the part's bytes, which Detail uses to cut it
            // out of the row's copy.
            row.card_from = static_cast<std::uint32_t>(part.card.data() - part.bytes.data());
            row.card_size = static_cast<std::uint32_t>(part.card.size());
            break;
        }
        case PartKind::FramePart: // a frame's start whose rest never came
        case PartKind::Unknown: {
            // A frame part and unknown bytes both become Unknown rows; Meaning tells a frame's
            // start apart through IsFrameStart.
            TraceRow &row = Add(TraceDirection::Received, RowKind::Unknown, part.bytes, at);
            row.problem = RowProblem::NotAFrame;
            // After raw bytes any bytes may be what they asked for.
            if (part.kind == PartKind::Unknown && !waiting_.empty() && waiting_.front().raw)
                Answer(row);
            break;
        }
        }
    }
    // A last tick at the current time flags requests that timed out while nothing arrived.
    Tick(ms);
}

void FrameTrace::Tick(std::int64_t ms)
{
    // Times out only when strictly past kReplyTimeoutMs: sent at 0 ms, still waiting at 1000,
    // flagged at 1001; the queue is in the order sent, so the loop stops at the first that is not
    // yet due.
    while (!waiting_.empty() && ms - waiting_.front().ms > kReplyTimeoutMs) {
        Flag(waiting_.front().number, RowProblem::NoReply);
        waiting_.pop_front();
    }
}

// Leaves replay_from_ and max_rows_ as they are.
void FrameTrace::Clear()
{
    rows_.clear();
    started_ = false;
    start_ms_ = 0;
    // Numbers restart at 1, so Find reaches no row from before the clear; pending changes are
    // dropped with the rows.
    next_number_ = 1;
    dropped_ = 0;
    waiting_.clear();
    changed_.clear();
}

// ---- Words ----

std::string KindText(RowKind kind)
{
    // Indexed by the RowKind value, so the entries must follow the enum's order.
    static constexpr std::array<const char *, kRowKinds> kNames{
        MarkedText("FrameTrace", "查询"),     MarkedText("FrameTrace", "单项设置"), MarkedText("FrameTrace", "全部设置"),
        MarkedText("FrameTrace", "出厂设置"), MarkedText("FrameTrace", "原始发送"), MarkedText("FrameTrace", "参数报告"),
        MarkedText("FrameTrace", "应答成功"), MarkedText("FrameTrace", "应答失败"), MarkedText("FrameTrace", "卡"),
        MarkedText("FrameTrace", "回显"),     MarkedText("FrameTrace", "未知"),
    };
    return Translated(kContext, kNames[static_cast<std::size_t>(kind)]);
}

std::string DirectionText(TraceDirection direction)
{
    return direction == TraceDirection::Sent ? Translated("FrameTrace", "发送") : Translated("FrameTrace", "接收");
}

std::string ProblemText(RowProblem problem)
{
    switch (problem) {
    case RowProblem::None: return {};
    case RowProblem::BadChecksum: return Translated("FrameTrace", "校验和错误");
    case RowProblem::NoReply: return Translated("FrameTrace", "超时无应答");
    case RowProblem::Unrequested: return Translated("FrameTrace", "无请求的应答");
    case RowProblem::NotAFrame: return Translated("FrameTrace", "不是帧");
    case RowProblem::Refused: return Translated("FrameTrace", "读卡器拒绝了设置");
    }
    // Reached only by a value outside the enum.
    return {};
}

std::string ReportWords(const FieldBytes &fields)
{
    std::vector<FieldValue> values;
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (i != static_cast<std::size_t>(Field::ctrl) || fields[i] != 0)
            values.push_back({static_cast<Field>(i), fields[i]});
    return Words(values);
}

const char *KindName(RowKind kind)
{
    // In RowKind order, like KindText's table.
    static constexpr std::array<const char *, kRowKinds> kNames{"query",  "set",    "set_all",    "factory_reset",
                                                                "raw",    "report", "ack_ok",     "ack_failed",
                                                                "card",   "echo",   "unknown"};
    return kNames[static_cast<std::size_t>(kind)];
}

const char *DirectionName(TraceDirection direction)
{
    return direction == TraceDirection::Sent ? "tx" : "rx";
}

const char *ProblemName(RowProblem problem)
{
    switch (problem) {
    case RowProblem::None: return "";
    case RowProblem::BadChecksum: return "bad_checksum";
    case RowProblem::NoReply: return "no_reply";
    case RowProblem::Unrequested: return "unrequested";
    case RowProblem::NotAFrame: return "not_a_frame";
    case RowProblem::Refused: return "refused";
    }
    return "";
}

namespace {

// A frame never completed: the start of one, and nothing after it in time.
bool IsFrameStart(const TraceRow &row)
{
    return row.kind == RowKind::Unknown && !row.bytes.empty() && static_cast<std::uint8_t>(row.bytes[0]) == kHead0 &&
           row.bytes.size() < kFrameSize;
}

} // namespace

std::string Detail(const TraceRow &row)
{
    const std::string_view bytes = row.bytes;
    switch (row.kind) {
    case RowKind::SetField:
    case RowKind::SetAll: return Words(FieldsSetBy(FieldBytesOf(FrameSpan(bytes))));
    // A report shorter than a frame gets no words, since FrameSpan needs a whole frame.
    case RowKind::Report: return bytes.size() == kFrameSize ? ReportWords(FieldBytesOf(FrameSpan(bytes))) : std::string();
    case RowKind::AckFailed:
        // The result byte as two hex digits, only when the row is long enough to hold it.
        return bytes.size() > kAckResultPos ? IntToHex2(static_cast<std::uint8_t>(bytes[kAckResultPos])) : std::string();
    // Clamps the offset to the bytes' size, and substr trims card_size to what remains, so the
    // view never runs past the row's bytes.
    case RowKind::Card: return CardText(bytes.substr(std::min<std::size_t>(row.card_from, bytes.size()), row.card_size));
    case RowKind::RawSend:
    // The byte count in decimal.
    case RowKind::Unknown: return std::to_string(bytes.size());
    case RowKind::Query:
    case RowKind::FactoryReset:
    case RowKind::AckOk:
    case RowKind::Echo: return {};
    }
    return {};
}

std::string Meaning(const TraceRow &row)
{
    const std::string detail = Detail(row);
    switch (row.kind) {
    case RowKind::Query: return Translated("FrameTrace", "读取全部参数");
    case RowKind::SetField:
    case RowKind::SetAll: return Filled(Translated("FrameTrace", "设置 %1"), {detail});
    case RowKind::FactoryReset: return Translated("FrameTrace", "恢复出厂设置");
    case RowKind::Report: return Filled(Translated("FrameTrace", "参数：%1"), {detail});
    case RowKind::AckOk: return Translated("FrameTrace", "设置成功");
    // The reader refuses with any result byte but 00; what each value means
    // is the reader's own.
    case RowKind::AckFailed: return Filled(Translated("FrameTrace", "设置失败：读卡器拒绝（结果字节 %1，00 以外均为拒绝）"), {detail});
    case RowKind::Card: return detail;
    case RowKind::Echo: return Translated("FrameTrace", "刚发送的命令的副本");
    case RowKind::Unknown:
        // An unfinished frame gets its own text; other unknown bytes fall through to their byte
        // count.
        if (IsFrameStart(row))
            return Translated("FrameTrace", "帧的开头，后面没有来");
        [[fallthrough]];
    case RowKind::RawSend: return Filled(Translated("FrameTrace", "%1 字节"), {detail});
    }
    return {};
}

std::string AnswerText(const TraceRow &row)
{
    // No row is numbered 0, so 0 means no pairing; latency_ms is set whenever answers is.
    if (row.answers == 0)
        return {};
    return "#" + std::to_string(row.answers) + ", " + std::to_string(row.latency_ms) + " ms";
}

} // namespace rovi
