#pragma once

// A power sweep's arithmetic: the levels a sweep visits, the reads counted
// at each, and the level it recommends. The reader is set to each level in
// turn (software control), left to settle, and its card reads counted for a
// dwell. The usable band runs from the lowest level at which every card
// that must be read is read at least `min_rate` times a second to, when
// cards that must not be read are named (the car park behind the gate), the
// highest level below every level that read one of them (else the highest
// level swept). The advice keeps a step of margin: the lowest level of the
// band that reads every must card with the swept level below it reading
// them too, so a weaker battery or a turned tag still reads; where no level
// of the band has that, the band's lowest level, said to have no margin.
// Plain C++, no Qt: the window and rovi-cli share it.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rovi {

inline constexpr int kSweepMinLevel = 1;
inline constexpr int kSweepMaxLevel = 32;

// The power byte that sets software control at `level` (1..32).
std::uint8_t SweepPowerByte(int level);

// The levels from `from` to `to` (either way round) every `step`, `to`
// always included; empty when a bound is outside 1..32 or step < 1.
std::vector<int> SweepLevels(int from, int to, int step);

// Which cards the recommendation looks at. With `must` empty, every card
// the sweep saw must be read.
struct SweepCards {
    std::set<std::string> must;
    std::set<std::string> must_not;
};

class SweepTable {
public:
    struct Level {
        int level = 0;
        double seconds = 0;                     // how long its reads were counted
        std::map<std::string, std::uint64_t> reads; // per card
        std::uint64_t unlisted = 0; // reads of cards past the bound: any of them may be a must-not card
        double Rate(const std::string &card) const;
    };

    // Bounded: a sweep visits at most 32 levels, and per level at most
    // kMaxCards cards are listed; further new cards are counted, unlisted
    // (a level with unlisted reads is never called free of must-not cards).
    static constexpr std::size_t kMaxCards = 1000;

    // Counting starts at `level` (a level swept again starts over).
    void Begin(int level);
    // One read of `card` at the level begun last.
    void Read(const std::string &card);
    // The level's counting ends after `seconds`.
    void End(double seconds);

    const std::vector<Level> &Levels() const { return levels_; }
    // The levels counted to their end, lowest first.
    std::vector<const Level *> Counted() const;
    // Every card read at any level, in order.
    std::set<std::string> Cards() const;
    std::uint64_t UnlistedReads() const { return unlisted_; }
    bool Counting() const { return counting_; }

private:
    std::vector<Level> levels_;
    std::uint64_t unlisted_ = 0;
    bool counting_ = false;
};

struct SweepAdvice {
    // The lowest level at which every must-read card is read, at least at
    // the rate.
    std::optional<int> lowest_reading;
    // With must-not cards: the highest swept level below every level that
    // read one of them (none read at any level: the highest swept).
    std::optional<int> highest_quiet;
    bool has_must_not = false;
    // The level that ended the quiet ones only by reading more cards than
    // the table lists: one of those may be a must-not card.
    std::optional<int> crowded;
    // From lowest_reading to highest_quiet (or the highest level swept,
    // without must-not cards); none when they cross.
    std::optional<std::pair<int, int>> band;
    // The level to leave the reader at, in the band: with `margin`, the
    // first whose swept level below reads every must card too; else the
    // band's lowest.
    std::optional<int> level;
    bool margin = false;
    // The advised level is the highest that reads no must-not card: the
    // level swept above it reads one.
    bool NoMarginAbove() const { return has_must_not && level && level == highest_quiet; }
};

SweepAdvice Recommend(const SweepTable &table, const SweepCards &cards, double min_rate);

} // namespace rovi
