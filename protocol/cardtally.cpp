/*
 * Tallies card reads per port and card: counts, first and last times, gaps between reads, reads in
 * the last minute, and whether each card has left. Rows are keyed by port plus decoded number (or
 * raw record) and capped by card count and bytes. Reads past the cap count only as unlisted. A
 * doubly linked list through `places_` keeps rows ordered by last read, so MarkLeft only walks
 * forward from `oldest_present_`. A deque of per-second buckets lets ExpireMinute take old reads
 * back out of `last_minute`. Paused time is subtracted, so the tally clock `now_` only moves
 * forward, and changed rows queue once each until TakeChanged.
 */
#include "cardtally.h"

#include "cardread.h"

#include <algorithm>

namespace rovi {

namespace {

std::int64_t SecondOf(CardTally::TimePoint when)
{
    // Floored, so a time before the epoch still falls in the second that contains it.
    return std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count();
}

} // namespace

CardTally::CardTally(TimePoint start)
{
    Clear(start);
}

void CardTally::Clear(TimePoint start)
{
    start_ = now_ = start;
    paused_total_ = {};
    // A pause in progress is kept but restarts at `start`, since `paused_total_` was just cleared.
    if (paused_at_)
        paused_at_ = start;
    cards_.clear();
    places_.clear();
    rows_.clear();
    card_bytes_ = 0;
    total_reads_ = unlisted_reads_ = 0;
    minute_.clear();
    oldest_ = newest_ = oldest_present_ = kNone;
    changed_.clear();
}

CardTally::TimePoint CardTally::Later(TimePoint when)
{
    // Tally time is wall time less all paused time, and never moves back. While paused it stays
    // frozen.
    if (!Paused())
        now_ = std::max(now_, when - paused_total_);
    return now_;
}

void CardTally::Pause(TimePoint now)
{
    if (Paused())
        return;
    // Brings expiry and leaving up to the moment of the pause before time stops.
    Advance(now);
    paused_at_ = now;
}

void CardTally::Resume(TimePoint now)
{
    if (!Paused())
        return;
    // Clamped at zero, so a wall clock that stepped back cannot add negative pause.
    paused_total_ += std::max<Clock::duration>(now - *paused_at_, {});
    paused_at_.reset();
}

std::optional<std::size_t> CardTally::Add(std::string_view card, TimePoint when, std::uint32_t reads, const Source &source)
{
    const CardDecoded decoded = DecodeCardRecord(card, source.format);
    // Looked up by port and number (or record) without building its name.
    key_.assign(source.port);
    // Key: port, a NUL, then 'N' and the number's four raw bytes, or 'R' and the record. One tag
    // read in hex and in decimal on one port therefore lands in one row.
    key_ += '\0';
    if (decoded.kind == CardDecoded::Kind::Number) {
        key_ += 'N';
        key_.append(reinterpret_cast<const char *>(&decoded.number), sizeof decoded.number);
    } else {
        key_ += 'R';
        key_ += card;
    }
    const auto found = rows_.find(key_);
    // A zero count is only a lookup. It neither resumes a pause nor moves the clock.
    if (reads == 0) // nothing to count
        return found == rows_.end() ? std::nullopt : std::optional<std::size_t>(found->second);
    // Must precede Later, so the read's time is converted with this pause already counted.
    Resume(when); // a read: the port is open
    when = Later(when);
    total_reads_ += reads;
    const std::uint32_t row = found != rows_.end()
                                  ? found->second
                                  : NewCard(std::string(key_), CardName(card, source.format), CardText(card),
                                            source.port, decoded, when);
    // A full table still counts the read in the second's total, so rates stay right.
    if (row == kNone) {
        unlisted_reads_ += reads;
        CountInSecond(kNone, when, reads);
    } else {
        Card &c = cards_[row];
        if (c.from != decoded.from) { // the reader's format changed: the record shown follows
            std::string record = CardText(card);
            card_bytes_ += record.size();
            card_bytes_ -= c.record.size();
            c.record = std::move(record);
            c.from = decoded.from;
        }
        if (decoded.from != CardDecoded::From::Decimal)
            c.last_eight_only = false; // read whole once: the number is the tag's
        if (c.reads > 0) {
            const auto gap = when - places_[row].last;
            // A gap longer than the leave time counts as a return and is left out of the mean
            // interval.
            if (gap > leave_after_) {
                ++c.returns;
            } else {
                c.present_gaps_total += gap;
                ++c.present_gaps;
            }
        }
        // The reads after the first come at the same time: gaps of nothing.
        c.present_gaps += reads - 1;
        c.reads += reads;
        c.last = Wall(when);
        places_[row].last = when;
        c.left = false;
        // To the newest end of the order of last reads.
        const std::uint32_t next = places_[row].newer;
        Unlink(row);
        LinkNewest(row);
        // If this row was the oldest present card, the next newer card becomes it; if none is
        // newer, this row is already the newest. With no card present, this row becomes the oldest
        // present one.
        if (oldest_present_ == row)
            oldest_present_ = next == kNone ? row : next;
        else if (oldest_present_ == kNone)
            oldest_present_ = row;
        CountInSecond(row, when, reads);
        Changed(row);
    }
    ExpireMinute();
    MarkLeft();
    if (row == kNone)
        return std::nullopt;
    return row;
}

std::uint32_t CardTally::NewCard(std::string &&key, std::string &&name, std::string &&record, std::string_view port,
                                 const CardDecoded &decoded, TimePoint when)
{
    // The key, name, record and port all count against kMaxCardBytes, and `card_bytes_` tracks the
    // same sum.
    const std::size_t bytes = key.size() + name.size() + record.size() + port.size();
    if (cards_.size() >= kMaxCards || card_bytes_ + bytes > kMaxCardBytes)
        return kNone;
    card_bytes_ += bytes;
    const auto row = static_cast<std::uint32_t>(cards_.size());
    Card card;
    card.text = std::move(name);
    card.record = std::move(record);
    card.port = std::string(port);
    if (decoded.kind == CardDecoded::Kind::Number)
        card.number = decoded.number;
    card.bad_check = decoded.kind == CardDecoded::Kind::BadCheck;
    card.from = decoded.from;
    card.last_eight_only = decoded.from == CardDecoded::From::Decimal;
    card.first = card.last = Wall(when);
    cards_.push_back(std::move(card));
    places_.push_back(Place{});
    rows_.emplace(std::move(key), row);
    return row;
}

void CardTally::CountInSecond(std::uint32_t row, TimePoint when, std::uint32_t reads)
{
    const std::int64_t second = SecondOf(when);
    // A bucket opens only when the second changes; this relies on `when` never going back, which
    // Later ensures.
    if (minute_.empty() || minute_.back().index != second)
        minute_.push_back(Second{second, 0, {}});
    Second &now = minute_.back();
    now.total += reads;
    if (row == kNone)
        return;
    Place &place = places_[row];
    // `slot` points into the current bucket only while `place.second` equals its index. A second
    // read within the same second adds to the same pair.
    if (place.second == second) {
        now.reads[place.slot].second += reads;
    } else {
        place.second = second;
        place.slot = static_cast<std::uint32_t>(now.reads.size());
        now.reads.emplace_back(row, reads);
    }
    cards_[row].last_minute += reads;
}

void CardTally::Unlink(std::uint32_t row)
{
    Place &p = places_[row];
    // A missing neighbour means the row is at that end of the list, so the end pointer moves
    // instead.
    if (p.older != kNone)
        places_[p.older].newer = p.newer;
    else if (oldest_ == row)
        oldest_ = p.newer;
    if (p.newer != kNone)
        places_[p.newer].older = p.older;
    else if (newest_ == row)
        newest_ = p.older;
    p.older = p.newer = kNone;
}

void CardTally::LinkNewest(std::uint32_t row)
{
    Place &p = places_[row];
    p.older = newest_;
    p.newer = kNone;
    if (newest_ != kNone)
        places_[newest_].newer = row;
    newest_ = row;
    if (oldest_ == kNone)
        oldest_ = row;
}

void CardTally::Changed(std::uint32_t row)
{
    // The flag keeps a row from being queued twice between TakeChanged calls.
    if (!places_[row].changed) {
        places_[row].changed = true;
        changed_.push_back(row);
    }
}

void CardTally::ExpireMinute()
{
    // At second 1000, buckets at or before 1000 − kMinute go, and their per-row counts come off
    // `last_minute`.
    const std::int64_t last_gone = SecondOf(now_) - kMinute.count();
    while (!minute_.empty() && minute_.front().index <= last_gone) {
        for (const auto &[row, count] : minute_.front().reads) {
            cards_[row].last_minute -= count;
            Changed(row);
        }
        minute_.pop_front();
    }
}

void CardTally::MarkLeft()
{
    // Rows are in last-read order, so the first present card still within the leave time ends the
    // walk.
    while (oldest_present_ != kNone && now_ - places_[oldest_present_].last > leave_after_) {
        cards_[oldest_present_].left = true;
        Changed(oldest_present_);
        oldest_present_ = places_[oldest_present_].newer;
    }
}

void CardTally::Advance(TimePoint now)
{
    if (Paused())
        return; // time stands still
    Later(now);
    ExpireMinute();
    MarkLeft();
}

void CardTally::SetLeaveAfter(std::chrono::milliseconds after, TimePoint now)
{
    leave_after_ = after;
    Later(now);
    // Cards that left are the oldest in the order of last reads; which those
    // are is looked at again from the start.
    oldest_present_ = kNone;
    // A new leave time can bring left cards back, so every row is checked from the oldest, not
    // just from `oldest_present_`.
    for (std::uint32_t row = oldest_; row != kNone; row = places_[row].newer) {
        const bool left = now_ - places_[row].last > leave_after_;
        if (left != cards_[row].left) {
            cards_[row].left = left;
            Changed(row);
        }
        if (!left && oldest_present_ == kNone)
            oldest_present_ = row;
    }
}

double CardTally::ReadsPerSecond() const
{
    // Covers the last kRateSpan seconds, the current one included.
    const std::int64_t from = SecondOf(now_) - (kRateSpan.count() - 1);
    std::uint64_t reads = 0;
    for (auto it = minute_.rbegin(); it != minute_.rend() && it->index >= from; ++it)
        reads += it->total;
    const TimePoint since = std::max(start_, TimePoint(std::chrono::seconds(from)));
    // Divided by the time since the window's start, or since the tally's start if later, but never
    // less than a second. Three reads 0.5 s after start give 3 per second.
    const std::chrono::duration<double> span = std::max<Clock::duration>(now_ - since, std::chrono::seconds(1));
    return static_cast<double>(reads) / span.count();
}

std::vector<std::uint32_t> CardTally::MinuteBySecond(std::optional<std::size_t> row) const
{
    const auto seconds = static_cast<std::int64_t>(kMinute.count()) - 1;
    std::vector<std::uint32_t> reads(static_cast<std::size_t>(seconds), 0);
    // Slots run from `first` up to the second before now's, so the current, unfinished second is
    // left out.
    const std::int64_t first = SecondOf(now_) - seconds;
    for (const Second &second : minute_) {
        const std::int64_t at = second.index - first;
        if (at < 0 || at >= seconds)
            continue;
        std::uint64_t count = 0;
        if (!row)
            count = second.total;
        else
            for (const auto &[r, n] : second.reads)
                count += r == *row ? n : 0;
        // A per-row count is the sum of that row's pairs in the bucket; both it and the total are
        // clamped to 32 bits.
        reads[static_cast<std::size_t>(at)] = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX));
    }
    return reads;
}

bool CardTally::Still() const
{
    // With no card present and no buckets, the passing of time alone changes nothing.
    return oldest_present_ == kNone && minute_.empty();
}

std::vector<std::size_t> CardTally::TakeChanged()
{
    std::vector<std::size_t> rows(changed_.begin(), changed_.end());
    for (const std::uint32_t row : changed_)
        places_[row].changed = false;
    changed_.clear();
    return rows;
}

std::optional<std::chrono::milliseconds> CardTally::MeanInterval(const Card &card)
{
    if (card.present_gaps == 0)
        return std::nullopt;
    // Only gaps shorter than the leave time, zero gaps included, enter the mean. Returns are
    // excluded.
    return std::chrono::duration_cast<std::chrono::milliseconds>(card.present_gaps_total) /
           static_cast<std::int64_t>(card.present_gaps);
}

} // namespace rovi
