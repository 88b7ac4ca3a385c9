#include "streamcutter.h"

#include "cardnumber.h"

#include <algorithm>
#include <array>
#include <optional>

namespace rovi {

namespace {

constexpr std::size_t kNever = ~std::size_t{0};

std::uint8_t At(std::string_view bytes, std::size_t at)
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

bool Printable(std::uint8_t byte)
{
    return (kCardBytes[byte] & kPrintable) != 0;
}

bool HasReportShape(std::string_view frame)
{
    return frame.size() == kFrameSize && At(frame, kHead0Pos) == kHead0 && At(frame, kHead1Pos) == kHead1 &&
           At(frame, kTailPos) == kTail;
}

bool HasAckShape(std::string_view frame)
{
    return frame.size() == kAckSize && At(frame, kHead0Pos) == kHead0 && At(frame, kHead1Pos) == kHead1 &&
           At(frame, kAckSize - 1) == kTail;
}

bool Verifies(std::string_view frame)
{
    return VerifiedReport(frame).has_value();
}

// A card record at `at` of `bytes`, as far as the bytes go.
struct CardScan {
    enum Result { Whole, Partial, None } result;
    std::size_t size = 0; // Whole: the record with its line end; None: the bytes that are not one
    std::size_t card = 0; // Whole: the card's bytes, without the line end
    std::size_t seen = 0; // the bytes looked at to know
};

// `ended`: no more bytes will come. `checked`: a standard record's check
// byte must hold (inside a reply, where it tells a card from the reply's rest).
CardScan ScanCard(std::string_view bytes, std::size_t at, bool ended, bool checked)
{
    const std::size_t left = bytes.size() - at;
    if (At(bytes, at) == kStandardRecordStart) {
        if (left < kStandardRecordSize)
            return ended ? CardScan{CardScan::None, 1, 0, left} : CardScan{CardScan::Partial};
        const std::string_view record = bytes.substr(at, kStandardRecordSize);
        if (At(record, kStandardRecordSize - 1) != kStandardRecordEnd || (checked && !StandardRecordChecks(record)))
            return {CardScan::None, 1, 0, kStandardRecordSize};
        return {CardScan::Whole, kStandardRecordSize, kStandardRecordSize, kStandardRecordSize};
    }
    if (!Printable(At(bytes, at)))
        return {CardScan::None, 0, 0, 1};
    std::uint8_t seen = 0;
    std::size_t run = 0;
    for (std::uint8_t c; run < left && run <= StreamCutter::kMaxTextCard && ((c = kCardBytes[At(bytes, at + run)]) & kPrintable);
         ++run)
        seen |= c;
    if (run > StreamCutter::kMaxTextCard)
        return {CardScan::None, run, 0, run};
    if (run == left)
        return ended ? CardScan{CardScan::None, run, 0, run} : CardScan{CardScan::Partial};
    const std::uint8_t end = At(bytes, at + run);
    if ((seen & kAlphanumeric) == 0 || (kCardBytes[end] & kLineEnd) == 0)
        return {CardScan::None, run, 0, run + 1};
    if (end == '\n')
        return {CardScan::Whole, run + 1, run, run + 1};
    // CR: CR LF, or CR alone when the next byte is not LF.
    if (run + 1 == left)
        return ended ? CardScan{CardScan::Whole, run + 1, run, run + 1} : CardScan{CardScan::Partial};
    if (At(bytes, at + run + 1) == '\n')
        return {CardScan::Whole, run + 2, run, run + 2};
    return {CardScan::Whole, run + 1, run, run + 2};
}

// `start` and the first bytes of `rest` as `size` bytes in `joined`.
std::string_view Spliced(std::string_view start, std::string_view rest, std::size_t size, Frame &joined)
{
    std::copy(start.begin(), start.end(), joined.begin());
    std::copy_n(rest.begin(), size - start.size(), joined.begin() + static_cast<std::ptrdiff_t>(start.size()));
    return std::string_view(reinterpret_cast<const char *>(joined.data()), size);
}

} // namespace

// What the bytes from a frame's start (FE F1) on make, judged the same
// however many of them have come so far: each way the frame may end is
// followed to where it completes, fails or needs more bytes, and the first
// to complete is taken. The ways: the acknowledgement in its four bytes;
// twelve bytes that are the command's echo, a report that passes its check,
// or (weakly: only when no way with cards is still open at twelve bytes) a
// report's shape whose check fails; and for each k from 2 to 11 the frame's
// first k bytes, whole card records, then the frame's rest. A way whose
// frame bytes so far hold another FE F1 is none: that one starts the frame.
class StreamCutter::FrameJudge {
public:
    enum class Verdict { Wait, NotAFrame, Whole, WithCards, GiveUp };
    struct Result {
        Verdict verdict = Verdict::NotAFrame;
        PartKind kind = PartKind::Unknown;
        std::size_t start = 0;     // WithCards: the frame's first bytes; GiveUp: the frame part's size
        std::size_t rest_at = 0;   // WithCards: where the rest begins
        std::size_t rest_size = 0; // the rest's size (Whole: the frame's)
        Frame frame{};
        std::size_t frame_size = 0;
    };

    FrameJudge(std::string_view bytes, std::string_view sent, Mode mode) : bytes_(bytes), sent_(sent), mode_(mode) {}

    Result Judge()
    {
        std::size_t best_at = kNever;
        Result best;
        const auto offer = [&](std::size_t at, const Result &r) {
            if (at < best_at) {
                best_at = at;
                best = r;
            }
        };
        Ways ways;
        JudgeAck(offer, ways);
        std::optional<Result> weak;
        JudgeTwelve(offer, ways, weak);
        for (std::size_t k = 2; k < kFrameSize && k < bytes_.size(); ++k)
            JudgeWithCards(k, offer, ways);
        if (weak && !ways.blocks_weak)
            offer(kFrameSize, *weak);
        if (best_at != kNever)
            return best;
        if (!ways.open)
            return {};
        if (mode_ != Mode::End)
            return {Verdict::Wait};
        Result give_up{Verdict::GiveUp};
        give_up.start = ways.first_open_start != kNever ? ways.first_open_start : std::min(bytes_.size(), kFrameSize - 1);
        return give_up;
    }

private:
    // What the ways not taken tell.
    struct Ways {
        bool open = false;                  // a way needs more bytes
        std::size_t first_open_start = kNever; // the shortest frame start of an open way with cards
        bool blocks_weak = false;           // a way with a card by the twelfth byte was still undecided there

        void Open(std::size_t k, std::size_t first_card_end)
        {
            open = true;
            first_open_start = std::min(first_open_start, k);
            blocks_weak = blocks_weak || first_card_end <= kFrameSize;
        }
        void Decided(std::size_t first_card_end, std::size_t at)
        {
            blocks_weak = blocks_weak || (first_card_end <= kFrameSize && at > kFrameSize);
        }
    };

    bool Ended() const { return mode_ == Mode::End; }

    // The reply `start` and the first bytes of `rest` make as `size` bytes, if any.
    std::optional<PartKind> ReplyOf(std::string_view start, std::string_view rest, std::size_t size, Frame &joined) const
    {
        const std::string_view frame = Spliced(start, rest, size, joined);
        if (size == kAckSize)
            return HasAckShape(frame) ? std::optional(PartKind::Ack) : std::nullopt;
        if (frame == sent_)
            return PartKind::Echo;
        if (HasReportShape(frame) && Verifies(frame))
            return PartKind::Report;
        return std::nullopt;
    }

    template <class Offer> void JudgeAck(Offer offer, Ways &ways)
    {
        if (bytes_.size() < kAckSize) {
            ways.open = true;
            return;
        }
        if (At(bytes_, kAckSize - 1) != kTail)
            return;
        std::size_t at = kAckSize;
        if (At(bytes_, 2) == kStandardRecordStart) {
            // FE F1 02 FF may be an acknowledgement, or a frame's start and
            // a standard record read meanwhile: the record's last byte tells,
            // or the line's silence when it stops short.
            const CardScan record = ScanCard(bytes_, 2, false, true);
            if (record.result == CardScan::Whole)
                return;
            if (record.result == CardScan::Partial && mode_ == Mode::Streaming) {
                ways.open = true;
                return;
            }
            if (record.result == CardScan::None)
                at = std::max(at, 2 + record.seen);
        }
        Result r{Verdict::Whole, PartKind::Ack};
        r.rest_size = kAckSize;
        r.frame_size = kAckSize;
        std::copy_n(bytes_.begin(), kAckSize, r.frame.begin());
        offer(at, r);
    }

    // Another frame's start inside the first `size` bytes: a frame that
    // holds them is none (a stray FE F1 before a reply).
    bool AnotherStartWithin(std::size_t size) const
    {
        for (std::size_t j = 2; j + 1 < std::min(bytes_.size(), size); ++j)
            if (At(bytes_, j) == kHead0 && At(bytes_, j + 1) == kHead1)
                return true;
        return false;
    }

    template <class Offer> void JudgeTwelve(Offer offer, Ways &ways, std::optional<Result> &weak)
    {
        if (AnotherStartWithin(kFrameSize))
            return;
        if (bytes_.size() < kFrameSize) {
            ways.open = true;
            return;
        }
        Result r{Verdict::Whole};
        r.rest_size = kFrameSize;
        r.frame_size = kFrameSize;
        if (const auto kind = ReplyOf(bytes_.substr(0, kFrameSize), {}, kFrameSize, r.frame)) {
            r.kind = *kind;
            offer(kFrameSize, r);
        } else if (HasReportShape(bytes_.substr(0, kFrameSize))) {
            r.kind = PartKind::BadReport;
            weak = r;
        }
    }

    // The frame's first k bytes, card records from k on, then the rest.
    template <class Offer> void JudgeWithCards(std::size_t k, Offer offer, Ways &ways)
    {
        if (AnotherStartWithin(k))
            return;
        std::size_t at = k;
        std::size_t known_at = 0; // how far the bytes were looked at to end the cards
        std::size_t first_card_end = kNever;
        for (;;) {
            if (at == bytes_.size()) // the rest, or more cards, to come
                return ways.Open(k, first_card_end);
            const CardScan scan = ScanCard(bytes_, at, Ended(), true);
            if (scan.result == CardScan::Partial) // a card, or where the rest begins
                return ways.Open(k, first_card_end);
            if (scan.result == CardScan::None) {
                known_at = at + scan.seen;
                break;
            }
            if (at + scan.size - k > kMaxBetween)
                return ways.Decided(first_card_end, at + scan.size);
            at += scan.size;
            first_card_end = std::min(first_card_end, at);
        }
        if (first_card_end == kNever)
            return; // no card at k
        const std::string_view start = bytes_.substr(0, k);
        const std::string_view rest = bytes_.substr(at);
        bool waiting = false;
        std::size_t decided_at = known_at;
        for (const std::size_t size : {kAckSize, kFrameSize}) {
            if (k >= size)
                continue;
            if (rest.size() < size - k) {
                waiting = true;
                continue;
            }
            const std::size_t complete_at = std::max(at + size - k, known_at);
            decided_at = std::max(decided_at, complete_at);
            Result r{Verdict::WithCards};
            if (const auto kind = ReplyOf(start, rest, size, r.frame)) {
                r.kind = *kind;
                r.start = k;
                r.rest_at = at;
                r.rest_size = size - k;
                r.frame_size = size;
                offer(complete_at, r);
                return ways.Decided(first_card_end, complete_at);
            }
        }
        if (waiting)
            return ways.Open(k, first_card_end);
        ways.Decided(first_card_end, decided_at);
    }

    std::string_view bytes_;
    std::string_view sent_;
    Mode mode_;
};

void StreamCutter::Sent(std::string_view frame)
{
    sent_size_ = frame.size() == kFrameSize ? kFrameSize : 0;
    std::copy(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(sent_size_), sent_.begin());
}

void StreamCutter::Joined(Clock::time_point when)
{
    joined_at_ = end_;
    joined_until_ = when + kJoining;
}

std::string_view StreamCutter::View(std::uint64_t from, std::uint64_t size) const
{
    return std::string_view(buf_).substr(static_cast<std::size_t>(from - base_), static_cast<std::size_t>(size));
}

StreamCutter::Clock::time_point StreamCutter::TimeOf(std::uint64_t at) const
{
    const auto read = std::upper_bound(reads_.begin(), reads_.end(), at,
                                       [](std::uint64_t pos, const Read &r) { return pos < r.end; });
    return read != reads_.end() ? read->when : reads_.empty() ? Clock::time_point{} : reads_.back().when;
}

StreamCutter::Clock::time_point StreamCutter::HeldSince() const
{
    return Holding() ? TimeOf(done_) : Clock::time_point{};
}

std::span<const StreamPart> StreamCutter::Begin()
{
    out_.clear();
    parts_.clear();
    const std::uint64_t keep = deferred_.empty() ? done_ : std::min(done_, deferred_.front().from);
    if (keep > base_) {
        buf_.erase(0, static_cast<std::size_t>(keep - base_));
        base_ = keep;
    }
    while (!reads_.empty() && reads_.front().end <= base_)
        reads_.pop_front();
    return {};
}

std::span<const StreamPart> StreamCutter::Finish()
{
    parts_.reserve(out_.size());
    for (const Piece &p : out_) {
        StreamPart part{p.kind, View(p.from, p.size), {}, p.frame, p.frame_size, TimeOf(p.from + p.size - 1)};
        part.card = part.bytes.substr(p.card_from, p.card_size);
        parts_.push_back(part);
    }
    return parts_;
}

std::span<const StreamPart> StreamCutter::Feed(std::string_view bytes, Clock::time_point when)
{
    Begin();
    if (bytes.empty())
        return Finish();
    if (Holding() && when - TimeOf(done_) > kHeldFor)
        Parse(Mode::Streaming, HeldTooLongBefore(when));
    if (!chunk_open_) {
        chunk_open_ = true;
        chunk_clean_ = !Holding();
        chunk_emitted_ = false;
        chunk_from_ = end_;
    }
    buf_.append(bytes);
    end_ += bytes.size();
    reads_.push_back({end_, when});
    Parse(Mode::Streaming);
    if (!Deferring())
        ReleaseDeferred();
    return Finish();
}

std::span<const StreamPart> StreamCutter::EndChunk(bool silent)
{
    Begin();
    CloseChunk(silent ? Mode::Silence : Mode::Streaming);
    return Finish();
}

std::span<const StreamPart> StreamCutter::Expire(Clock::time_point now)
{
    Begin();
    if (Holding() && now - TimeOf(done_) > kHeldFor) {
        Parse(Mode::Streaming, HeldTooLongBefore(now));
        if (!Deferring())
            ReleaseDeferred();
    }
    return Finish();
}

std::span<const StreamPart> StreamCutter::Flush()
{
    Begin();
    CloseChunk(Mode::Silence);
    Parse(Mode::End);
    ReleaseDeferred();
    return Finish();
}

void StreamCutter::CloseChunk(Mode mode)
{
    if (!chunk_open_)
        return;
    if (mode != Mode::Streaming)
        Parse(mode);
    ApplyLengthRule();
    ReleaseDeferred();
    chunk_open_ = false;
}

// A chunk that stands alone, of four bytes or of twelve that pass the check.
void StreamCutter::ApplyLengthRule()
{
    if (rule_ != ByLength::Whole || !chunk_clean_ || chunk_emitted_ || Holding())
        return;
    const std::uint64_t size = end_ - chunk_from_;
    const std::string_view chunk = View(chunk_from_, size);
    const std::string_view sent(reinterpret_cast<const char *>(sent_.data()), sent_size_);
    PartKind kind;
    if (size == kAckSize)
        kind = PartKind::Ack;
    else if (size == kFrameSize && chunk != sent && Verifies(chunk))
        kind = PartKind::Report;
    else
        return;
    deferred_.clear();
    Piece piece{kind, chunk_from_, size};
    std::copy(chunk.begin(), chunk.end(), piece.frame.begin());
    piece.frame_size = static_cast<std::uint8_t>(size);
    Place(piece);
}

bool StreamCutter::Deferring() const
{
    return rule_ == ByLength::Whole && chunk_open_ && chunk_clean_ && !chunk_emitted_ &&
           end_ - chunk_from_ <= kFrameSize;
}

void StreamCutter::Place(const Piece &piece)
{
    const bool reply = piece.kind == PartKind::Report || piece.kind == PartKind::BadReport ||
                       piece.kind == PartKind::Ack || piece.kind == PartKind::Echo;
    if (!reply && Deferring()) {
        deferred_.push_back(piece);
        return;
    }
    ReleaseDeferred();
    out_.push_back(piece);
    if (chunk_open_ && piece.from + piece.size > chunk_from_)
        chunk_emitted_ = true;
}

void StreamCutter::ReleaseDeferred()
{
    if (deferred_.empty())
        return;
    out_.insert(out_.end(), deferred_.begin(), deferred_.end());
    deferred_.clear();
    chunk_emitted_ = true;
}

void StreamCutter::Emit(const Piece &piece)
{
    FlushUnknown();
    Place(piece);
}

void StreamCutter::AddUnknown(std::uint64_t from, std::uint64_t size)
{
    if (unknown_size_ != 0 && unknown_from_ + unknown_size_ != from)
        FlushUnknown();
    if (unknown_size_ == 0)
        unknown_from_ = from;
    unknown_size_ += size;
}

void StreamCutter::FlushUnknown()
{
    if (unknown_size_ == 0)
        return;
    const Piece piece{PartKind::Unknown, unknown_from_, unknown_size_};
    unknown_size_ = 0;
    Place(piece);
}

// Where the bytes read more than kHeldFor before `now` end.
std::uint64_t StreamCutter::HeldTooLongBefore(Clock::time_point now) const
{
    std::uint64_t before = done_;
    for (const Read &read : reads_) {
        if (now - read.when <= kHeldFor)
            break;
        before = std::max(before, read.end);
    }
    return before;
}

void StreamCutter::Parse(Mode mode, std::uint64_t ended_before)
{
    while (done_ < end_) {
        // What starts in bytes held too long is judged as if the line had
        // ended; what starts after them waits for its rest as usual.
        const Mode mode_here = done_ < ended_before ? Mode::End : mode;
        const std::uint8_t byte = ByteAt(done_);
        if (long_run_) {
            // The rest of printable bytes too many for a card: not one either.
            if (Printable(byte)) {
                std::uint64_t run = 0;
                while (done_ + run < end_ && Printable(ByteAt(done_ + run)))
                    ++run;
                AddUnknown(done_, run);
                done_ += run;
                continue;
            }
            long_run_ = false;
        }
        std::uint64_t took = 0;
        if (byte == kHead0)
            took = FrameAt(done_, mode_here, mode_here != mode ? ended_before : end_);
        else if (byte == kStandardRecordStart || Printable(byte))
            took = CardAt(done_, mode_here);
        if (took == kWait)
            break;
        if (took == 0) {
            AddUnknown(done_, 1);
            took = 1;
        }
        done_ += took;
    }
    FlushUnknown();
}

std::uint64_t StreamCutter::CardAt(std::uint64_t at, Mode mode)
{
    const CardScan scan = ScanCard(View(at, end_ - at), 0, mode == Mode::End, false);
    switch (scan.result) {
    case CardScan::Partial: return kWait;
    case CardScan::None:
        // A run of printable bytes that is no card is unknown as a whole
        // (looking again from its second byte would find no card either).
        if (scan.size <= 1)
            return 0;
        AddUnknown(at, scan.size);
        long_run_ = scan.size > kMaxTextCard;
        return scan.size;
    case CardScan::Whole: break;
    }
    if (at == joined_at_ && ByteAt(at) != kStandardRecordStart && TimeOf(at) < joined_until_) {
        AddUnknown(at, scan.size); // perhaps a record's tail
        return scan.size;
    }
    Emit(Piece{PartKind::Card, at, scan.size, 0, static_cast<std::uint32_t>(scan.card)});
    return scan.size;
}

std::uint64_t StreamCutter::FrameAt(std::uint64_t at, Mode mode, std::uint64_t until)
{
    // A frame, the cards inside it and a look past them are all the judge
    // needs. A frame start given up after a second is judged on the bytes
    // held as long: had a way been complete with later ones, it would have
    // been taken when they came, and what began since is read on its own.
    const std::string_view from = View(at, std::min<std::uint64_t>(until - at, 2 * (kFrameSize + kMaxBetween)));
    if (from.size() < 2)
        return mode == Mode::End ? 0 : kWait;
    if (At(from, kHead1Pos) != kHead1)
        return 0;
    const std::string_view sent(reinterpret_cast<const char *>(sent_.data()), sent_size_);
    const FrameJudge::Result r = FrameJudge(from, sent, mode).Judge();
    switch (r.verdict) {
    case FrameJudge::Verdict::Wait: return kWait;
    case FrameJudge::Verdict::NotAFrame: return 0;
    case FrameJudge::Verdict::GiveUp: Emit(Piece{PartKind::FramePart, at, r.start}); return r.start;
    case FrameJudge::Verdict::Whole: {
        Piece piece{r.kind, at, r.rest_size};
        piece.frame = r.frame;
        piece.frame_size = static_cast<std::uint8_t>(r.frame_size);
        Emit(piece);
        return r.rest_size;
    }
    case FrameJudge::Verdict::WithCards: break;
    }
    Emit(Piece{PartKind::ReplyStart, at, r.start});
    for (std::size_t card = r.start; card < r.rest_at;) {
        const CardScan scan = ScanCard(from, card, false, true);
        Emit(Piece{PartKind::Card, at + card, scan.size, 0, static_cast<std::uint32_t>(scan.card)});
        card += scan.size;
    }
    Piece reply{r.kind, at + r.rest_at, r.rest_size};
    reply.frame = r.frame;
    reply.frame_size = static_cast<std::uint8_t>(r.frame_size);
    Emit(reply);
    return r.rest_at + r.rest_size;
}

std::size_t SameCardRun(std::span<const StreamPart> parts)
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
