#pragma once

// The card test's table in words: its columns, the values of its cells as
// the window, the CSV file and the command line write them, and the CSV
// file itself.

#include "cardtally.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace rovi {

// The card first in all its forms: its number as printed on the tag, in
// hex, as a Wiegand 26 controller shows it (facility,card) and as a Wiegand
// 34 one does; then the port it was read on and its reads.
enum class CardColumn {
    Card,
    Hex,
    Wiegand26,
    Wiegand34,
    Port,
    Reads,
    First,
    Last,
    MeanInterval,
    PerMinute,
    State,
    Departures
};
inline constexpr int kCardColumns = 12;

// The column's title in the window's language (Translated, context "CardSheet").
std::string CardColumnTitle(CardColumn column);
// The card's forms as its columns show them: the name (a record whose check
// byte is wrong says so), hex, "188,24910" (the low 24 bits; "（低24位）"
// after it when the number has more), the 32-bit value; "" for a record
// that carries no number.
std::string CardFormText(const CardTally::Card &card, CardColumn column);
// The serial format a card was read in ("标准格式", "16进制卡号",
// "10进制卡号"), in the window's language; "" when not known.
std::string CardFormatText(CardDecoded::From from);
// Which Wiegand column the access controller gets (Wiegand26 or Wiegand34);
// none for the other formats.
std::optional<CardColumn> ControllerColumn(WiegandOut out);
// What the reader gives the controller, in a line for the card page:
// "控制器收到：韦根26（设施码,卡号）" and so on; for Wiegand 36 and 44 that
// their bit layout is not known here; "" when the reader did not say.
std::string ControllerText(WiegandOut out);
// "在场" or "离开", in the window's language.
std::string CardStateText(bool left);
// "12 次读卡未列出": the reads of cards a full table could not list.
std::string UnlistedText(std::uint64_t reads);

// A cell's text with an apostrophe first when a spreadsheet would read it
// as a formula (it starts with =, +, -, @, a tab or a CR), unless it is a
// signed number ("-4900"), which a spreadsheet reads as the number it is.
std::string FormulaGuarded(std::string text);
// A CSV cell: FormulaGuarded, and quoted when it holds a separator, a quote
// or a line end.
std::string CsvCell(std::string text);
// A card's cell. A card a spreadsheet would open as a number and change:
// digits (leading zeros dropped, long numbers rounded) or a number in
// exponent form (hex such as 1E240) is written as a formula that yields the
// text itself, which only digits, one E and a leading sign can be, so no
// other text ever becomes a formula; any other card as CsvCell.
std::string CardCell(const std::string &card);

// A mean interval in seconds with two decimals ("1.25"); "" before a
// card's second read.
std::string IntervalSeconds(const CardTally::Card &card);

// The table as a CSV file Excel opens as it is: UTF-8 with a byte order
// mark, CRLF lines, a title row in the window's language, one row a card in
// the order they were first read, the window's columns then the serial
// format it was read in and its record as received (times as local "2026-12-11 14:03:07.412",
// the mean interval in seconds), and, when the table was full, a last row
// with the unlisted reads. A cell that a spreadsheet would take as a
// formula starts with an apostrophe.
std::string CardsCsv(const CardTally &tally);

} // namespace rovi
