#pragma once

// The card test's table in words: its columns, the values of its cells as
// the window, the CSV file and the command line write them, and the CSV
// file itself.

#include "cardtally.h"

#include <array>
#include <cstdint>
#include <string>

namespace rovi {

enum class CardColumn { Card, Reads, First, Last, MeanInterval, PerMinute, State, Departures };
inline constexpr int kCardColumns = 8;

// The column's title in the window's language (Translated, context "CardSheet").
std::string CardColumnTitle(CardColumn column);
// "在场" or "离开", in the window's language.
std::string CardStateText(bool left);
// "12 次读卡未列出": the reads of cards a full table could not list.
std::string UnlistedText(std::uint64_t reads);

// A CSV cell: quoted when it holds a separator, a quote or a line end;
// an apostrophe first when a spreadsheet would read it as a formula.
std::string CsvCell(std::string text);
// A card's cell. A card a spreadsheet would open as a number and change:
// digits (leading zeros dropped, long numbers rounded) or a number in
// exponent form (hex such as 1E240) is written as a formula that yields the
// text itself, which only digits and one E can be, so no other text ever
// becomes a formula; any other card as CsvCell.
std::string CardCell(const std::string &card);

// A mean interval in seconds with two decimals ("1.25"); "" before a
// card's second read.
std::string IntervalSeconds(const CardTally::Card &card);

// The table as a CSV file Excel opens as it is: UTF-8 with a byte order
// mark, CRLF lines, a title row in the window's language, one row a card in
// the order they were first read (times as local "2026-12-11 14:03:07.412",
// the mean interval in seconds), and, when the table was full, a last row
// with the unlisted reads. A cell that a spreadsheet would take as a
// formula starts with an apostrophe.
std::string CardsCsv(const CardTally &tally);

} // namespace rovi
