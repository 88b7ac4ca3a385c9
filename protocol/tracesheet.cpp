/*
 * Lays out the protocol view's rows as text. Lines writes a title line from TraceColumnTitle, then
 * one line a row from TraceCell, passing each cell through a caller's function. TraceText joins
 * cells with tabs and lines with LF. TraceCsv joins them with commas and CRLF, puts a byte order
 * mark first, and ends with a dropped-rows line when rows were dropped.
 */
#include "tracesheet.h"

#include "cardsheet.h"
#include "hexstr.h"

#include "base/texts.h"

#include <array>

namespace rovi {

namespace {

constexpr const char *kContext = "TraceSheet";

// The bool given to cell is true only for a card row's Meaning cell, and always false for the
// titles, so the CSV can write that one cell with CardCell.
template <typename Cell>
std::string Lines(const std::vector<const TraceRow *> &rows, std::int64_t start_ms, char separator, const char *line_end,
                  Cell cell)
{
    std::string text;
    for (int column = 0; column < kTraceColumns; ++column)
        text += (column ? std::string(1, separator) : std::string()) + cell(TraceColumnTitle(static_cast<TraceColumn>(column)), false);
    text += line_end;
    for (const TraceRow *row : rows) {
        for (int column = 0; column < kTraceColumns; ++column)
            text += (column ? std::string(1, separator) : std::string()) +
                    cell(TraceCell(*row, static_cast<TraceColumn>(column), start_ms),
                         row->kind == RowKind::Card && static_cast<TraceColumn>(column) == TraceColumn::Meaning);
        text += line_end;
    }
    return text;
}

} // namespace

std::string TraceColumnTitle(TraceColumn column)
{
    // Kept in TraceColumn's order: the column's value indexes this array.
    static constexpr std::array<const char *, kTraceColumns> kTitles{
        MarkedText("TraceSheet", "序号"), MarkedText("TraceSheet", "时间 (ms)"), MarkedText("TraceSheet", "方向"),
        MarkedText("TraceSheet", "类型"), MarkedText("TraceSheet", "含义"),      MarkedText("TraceSheet", "字节"),
        MarkedText("TraceSheet", "应答请求"), MarkedText("TraceSheet", "问题"),
    };
    return Translated(kContext, kTitles[static_cast<std::size_t>(column)]);
}

std::string TraceCell(const TraceRow &row, TraceColumn column, std::int64_t start_ms)
{
    switch (column) {
    case TraceColumn::Number: return std::to_string(row.number);
    // A row's own counted_from replaces start_ms: a row at 1500 ms with start 1000 and no
    // counted_from shows 500.
    case TraceColumn::Time: return std::to_string(row.ms - row.counted_from.value_or(start_ms));
    case TraceColumn::Direction: return DirectionText(row.direction);
    case TraceColumn::Kind: return KindText(row.kind);
    case TraceColumn::Meaning: return Meaning(row);
    case TraceColumn::Bytes: return HexLine(row.bytes);
    case TraceColumn::Answers: return AnswerText(row);
    case TraceColumn::Problem: return ProblemText(row.problem);
    }
    // Reached only for a value outside TraceColumn's enumerators.
    return {};
}

std::string DroppedRowsText(std::uint64_t dropped)
{
    return Filled(Translated("TraceSheet", "已丢弃 %1 行较早的记录"), {std::to_string(dropped)});
}

std::string TraceText(const std::vector<const TraceRow *> &rows, std::int64_t start_ms)
{
    // A tab or line end inside a cell (a card's text cannot hold one) would
    // shift the columns: a space instead. Pasted into a spreadsheet, a cell
    // that starts like a formula stays text, as in the CSV file.
    return Lines(rows, start_ms, '\t', "\n", [](std::string cell, bool) {
        for (char &c : cell)
            if (c == '\t' || c == '\n' || c == '\r')
                c = ' ';
        return FormulaGuarded(std::move(cell));
    });
}

std::string TraceCsv(const std::vector<const TraceRow *> &rows, std::int64_t start_ms, std::uint64_t dropped)
{
    // The byte order mark goes before the title row.
    std::string csv = "\xEF\xBB\xBF" + Lines(rows, start_ms, ',', "\r\n", 
                                     [](std::string cell, bool card) { return card ? CardCell(cell) : CsvCell(std::move(cell)); });
    if (dropped > 0)
        csv += CsvCell(DroppedRowsText(dropped)) + ",,,,,,,\r\n";
    return csv;
}

} // namespace rovi
