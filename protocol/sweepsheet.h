#pragma once

// A power sweep's table in words: the CSV file 导出… writes, and the
// words the window's table and chart share.

#include "powersweep.h"

#include <string>

namespace rovi {

// "必须读到", "不能读到" or "" for a card, in the window's language.
std::string SweepRoleText(const SweepCards &cards, const std::string &card);

// The sweep as a CSV file Excel opens as it is (as CardsCsv): a title row
// in the window's language, then one row a level and card: the level, the
// seconds counted, the card, its reads, its reads per second (two
// decimals) and its role; a level that read no card has one row without a
// card. Levels in the order swept.
std::string SweepCsv(const SweepTable &table, const SweepCards &cards);

} // namespace rovi
