/*
 * Computes the levels a power sweep visits, tallies card reads per level and picks a band and a
 * level from them. For each level, Begin, Read and End are called in that order: Begin replaces
 * any earlier tally of the same level with a new last entry, Read adds to that entry while
 * counting, End stores its duration. Recommend uses only levels with a positive duration, lowest
 * first.
 */
#include "powersweep.h"

#include "frame.h"

#include <algorithm>

namespace rovi {

std::uint8_t SweepPowerByte(int level)
{
    // Level 1 gives software control value 0, so levels 1..32 map to 0..31.
    return EncodePower(SoftwareControl{level - 1});
}

std::vector<int> SweepLevels(int from, int to, int step)
{
    const auto valid = [](int level) { return level >= kSweepMinLevel && level <= kSweepMaxLevel; };
    if (!valid(from) || !valid(to) || step < 1)
        return {};
    std::vector<int> levels;
    // Steps toward `to` while still short of it, then appends `to`: 1 to 10 by 4 gives 1, 5, 9,
    // 10; 10 to 1 by 4 gives 10, 6, 2, 1; equal bounds give that level once.
    const int direction = from <= to ? 1 : -1;
    for (int level = from; direction * (to - level) > 0; level += direction * step)
        levels.push_back(level);
    levels.push_back(to);
    return levels;
}

double SweepTable::Level::Rate(const std::string &card) const
{
    const auto it = reads.find(card);
    // A level not yet ended has 0 seconds and rates 0.
    if (it == reads.end() || seconds <= 0)
        return 0;
    return static_cast<double>(it->second) / seconds;
}

void SweepTable::Begin(int level)
{
    // A level swept again loses its earlier tally; the new one goes last, where Read and End look.
    std::erase_if(levels_, [level](const Level &l) { return l.level == level; });
    levels_.push_back(Level{level, 0, {}, 0});
    counting_ = true;
}

void SweepTable::Read(const std::string &card)
{
    // Reads outside Begin..End are ignored; levels_ is not empty here, since only Begin sets
    // counting_.
    if (!counting_)
        return;
    auto &reads = levels_.back().reads;
    const auto it = reads.find(card);
    // A listed card always counts; a new card is listed only while fewer than kMaxCards are, else
    // its read goes to the level's and the table's unlisted counts.
    if (it != reads.end())
        ++it->second;
    else if (reads.size() < kMaxCards)
        reads.emplace(card, 1);
    else {
        ++levels_.back().unlisted;
        ++unlisted_;
    }
}

void SweepTable::End(double seconds)
{
    // End without Begin is ignored; 0 seconds leaves the level out of Counted.
    if (!counting_)
        return;
    levels_.back().seconds = seconds;
    counting_ = false;
}

std::vector<const SweepTable::Level *> SweepTable::Counted() const
{
    std::vector<const Level *> counted;
    for (const Level &level : levels_)
        if (level.seconds > 0)
            counted.push_back(&level);
    std::sort(counted.begin(), counted.end(), [](const Level *a, const Level *b) { return a->level < b->level; });
    return counted;
}

std::set<std::string> SweepTable::Cards() const
{
    std::set<std::string> cards;
    for (const Level &level : levels_)
        for (const auto &[card, reads] : level.reads)
            cards.insert(card);
    return cards;
}

SweepAdvice Recommend(const SweepTable &table, const SweepCards &cards, double min_rate)
{
    const std::vector<const SweepTable::Level *> levels = table.Counted();
    SweepAdvice advice;
    // An empty must list means every card read at any level, counted to its end or not.
    const std::set<std::string> must = cards.must.empty() ? table.Cards() : cards.must;
    const auto reads_every_must = [&](const SweepTable::Level &level) {
        // An empty must set reads at no level, so no band can be found.
        return !must.empty() && std::all_of(must.begin(), must.end(), [&](const std::string &card) {
                   return level.reads.contains(card) && level.Rate(card) >= min_rate;
               });
    };
    for (const SweepTable::Level *level : levels)
        if (reads_every_must(*level)) {
            advice.lowest_reading = level->level;
            break;
        }
    advice.has_must_not = !cards.must_not.empty();
    if (advice.has_must_not) {
        // Scans upward: the first level reading a must-not card stops the scan, one with unlisted
        // reads stops it and is called crowded, and every other raises highest_quiet.
        for (const SweepTable::Level *level : levels) {
            const bool reads_one = std::any_of(cards.must_not.begin(), cards.must_not.end(),
                                               [&](const std::string &card) { return level->reads.contains(card); });
            if (reads_one)
                break;
            // Cards past the table's bound are not known by name: any of
            // them may be the car park's.
            if (level->unlisted > 0) {
                advice.crowded = level->level;
                break;
            }
            advice.highest_quiet = level->level;
        }
    }
    // The band's top is the highest quiet level with must-not cards, else the highest counted
    // level.
    const std::optional<int> top = advice.has_must_not ? advice.highest_quiet
                                   : levels.empty()    ? std::nullopt
                                                       : std::optional<int>(levels.back()->level);
    if (!advice.lowest_reading || !top || *advice.lowest_reading > *top)
        return advice;
    advice.band = std::make_pair(*advice.lowest_reading, *top);
    advice.level = advice.lowest_reading;
    // Looks for the first neighbouring pair of counted levels, the lower at least lowest_reading
    // and the upper at most top, both reading every must card. Counted 4, 6, 8 with must cards
    // read at 6 and 8 and top 8: i=2 pairs 6 and 8, so the level is 8, with margin.
    for (std::size_t i = 1; i < levels.size() && levels[i]->level <= *top; ++i)
        if (levels[i - 1]->level >= *advice.lowest_reading && reads_every_must(*levels[i - 1]) &&
            reads_every_must(*levels[i])) {
            advice.level = levels[i]->level;
            advice.margin = true;
            break;
        }
    return advice;
}

} // namespace rovi
