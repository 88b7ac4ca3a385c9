#pragma once

// The card test's tally: every card read since the test began, how often,
// when first and last, how many times in the last minute, and whether it
// has left (not read for longer than the leave time). A card is its number
// (CardName) on its port: the same tag read in any serial format is one
// row, the same tag on two ports two. Plain C++ with the clock given in
// every call, so the window, the command line and the tests each bring
// their own.
//
// Paused (the port closed: a batch borrowed it, the line dropped), time
// stands still for the tally: no card leaves, the minute does not empty,
// and the pause is no gap between reads.
//
// Bounded: at most kMaxCards cards and kMaxCardBytes of their bytes are
// listed; reads of further new cards are counted as unlisted, never
// dropped. The minute's reads are held per second and per card, so memory
// follows the cards read in the last minute, not the reads.

#include "cardnumber.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rovi {

// Where a card read came from: its port (empty: none said) and the reader's
// text format (CardTextFormatOf), for digits that read in either.
struct CardSource {
    std::string_view port;
    CardTextFormat format = CardTextFormat::Unknown;
};

class CardTally {
public:
    using Clock = std::chrono::system_clock;
    using TimePoint = Clock::time_point;

    using Source = CardSource;

    struct Card {
        std::string text;   // its name (CardName): the number as on the tag, or the record shown
        std::string record; // a record as received, shown (CardText): the first, and again when the format changed
        // Read only in the decimal format, which sends the number's last
        // eight digits: a tag above 99999999 is not known whole.
        bool last_eight_only = false;
        std::string port;
        std::optional<std::uint32_t> number; // none: a record that carries no number
        bool bad_check = false; // a standard record whose check byte is wrong
        CardDecoded::From from = CardDecoded::From::Unknown; // the serial format it was last read in
        std::uint64_t reads = 0;
        TimePoint first{};
        TimePoint last{};
        std::uint32_t last_minute = 0; // reads in the last kMinute
        bool left = false;             // not read for longer than the leave time
        std::uint64_t returns = 0;     // reads that came after longer than the leave time: back after leaving
        // The gaps between reads while present (no longer than the leave
        // time), for the mean interval.
        Clock::duration present_gaps_total{};
        std::uint64_t present_gaps = 0;
    };

    static constexpr std::size_t kMaxCards = 100000;
    static constexpr std::size_t kMaxCardBytes = 8 * 1024 * 1024; // their bytes and their shown texts
    static constexpr std::chrono::seconds kMinute{60};
    static constexpr std::chrono::seconds kRateSpan{10}; // "reads per second now" looks this far back
    static constexpr std::chrono::milliseconds kDefaultLeaveAfter{3000};

    explicit CardTally(TimePoint start);

    // `reads` reads of `card` (its bytes, a card record StreamCutter found) at
    // `when`, as many calls with one read each would count them (a reader in
    // a read mode sends one card many times in one chunk). Returns the
    // card's row, or nothing when the card is new and the table full. A
    // time before the latest one given counts as the latest: the tally's
    // clock never runs back.
    std::optional<std::size_t> Add(std::string_view card, TimePoint when, std::uint32_t reads = 1, const Source &source = {});
    // The port closed: time stands still until Resume, or the next read.
    void Pause(TimePoint now);
    void Resume(TimePoint now);
    bool Paused() const { return paused_at_.has_value(); }
    // Time passes without reads: reads leave the last minute, cards leave.
    void Advance(TimePoint now);
    // The leave time; every card's state is looked at again at `now`.
    void SetLeaveAfter(std::chrono::milliseconds after, TimePoint now);
    std::chrono::milliseconds LeaveAfter() const { return leave_after_; }
    // A new test from `start`: no cards, no reads.
    void Clear(TimePoint start);

    std::size_t Size() const { return cards_.size(); }
    const Card &At(std::size_t row) const { return cards_[row]; }
    std::uint64_t TotalReads() const { return total_reads_; }
    // Reads of cards the full table could not list.
    std::uint64_t UnlistedReads() const { return unlisted_reads_; }
    // Reads per second over the last kRateSpan (or since the test began,
    // counted as at least a second), at `now` as the last Advance or Add saw it.
    double ReadsPerSecond() const;
    // The reads of each whole second of the last minute, oldest first: the
    // 59 seconds before the one under way (which is not whole yet), of every
    // card or of the card in `row`.
    std::vector<std::uint32_t> MinuteBySecond(std::optional<std::size_t> row = std::nullopt) const;
    // A card is present: time alone may make it leave at any moment.
    bool AnyPresent() const { return oldest_present_ != kNone; }
    // Nothing changes with time alone: no card present, no read in the last minute.
    bool Still() const;
    // Rows whose shown values changed since the last call, each once.
    std::vector<std::size_t> TakeChanged();

    // The mean time between a card's reads while it was present (a gap
    // longer than the leave time, while it was away, does not count);
    // nothing before two reads close enough.
    static std::optional<std::chrono::milliseconds> MeanInterval(const Card &card);
    // How many times the card left: came back after leaving, and once more
    // while it is away now.
    static std::uint64_t Departures(const Card &card) { return card.returns + (card.left ? 1 : 0); }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    struct Second { // the reads of one wall-clock second
        std::int64_t index;
        std::uint64_t total = 0;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> reads; // row, count
    };
    struct Place { // a card in the order of last reads, and in its last second
        std::uint32_t older = kNone;
        std::uint32_t newer = kNone;
        std::int64_t second = -1;
        std::uint32_t slot = 0;
        bool changed = false;
        TimePoint last{}; // the last read, on the tally's clock
    };

    // Times inside the tally run on a clock that stood still while paused.
    TimePoint Later(TimePoint when);
    TimePoint Wall(TimePoint inside) const { return inside + paused_total_; }
    std::uint32_t NewCard(std::string &&key, std::string &&name, std::string &&record, std::string_view port,
                          const CardDecoded &decoded, TimePoint when);
    void CountInSecond(std::uint32_t row, TimePoint when, std::uint32_t reads);
    void Unlink(std::uint32_t row);
    void LinkNewest(std::uint32_t row);
    void Changed(std::uint32_t row);
    void ExpireMinute();
    void MarkLeft();

    TimePoint start_;
    TimePoint now_; // on the tally's clock
    Clock::duration paused_total_{};
    std::optional<TimePoint> paused_at_; // on the wall clock
    std::chrono::milliseconds leave_after_ = kDefaultLeaveAfter;
    std::vector<Card> cards_;
    std::vector<Place> places_;
    struct Hash { // finds a card by a string_view without copying it
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> rows_;
    std::size_t card_bytes_ = 0;
    std::uint64_t total_reads_ = 0;
    std::uint64_t unlisted_reads_ = 0;
    std::deque<Second> minute_;
    std::uint32_t oldest_ = kNone, newest_ = kNone; // the order of last reads
    std::uint32_t oldest_present_ = kNone;           // cards older than this one have left
    std::vector<std::uint32_t> changed_;
    std::string key_; // the card being looked up: its port and name, reused
};

} // namespace rovi
