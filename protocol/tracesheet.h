#pragma once

// The protocol view's table in words: its columns, each cell as the window,
// the copied text and the CSV file write it.

#include "frametrace.h"

#include <string>
#include <vector>

namespace rovi {

enum class TraceColumn { Number, Time, Direction, Kind, Meaning, Bytes, Answers, Problem };
inline constexpr int kTraceColumns = 8;

// The column's title in the window's language (Translated, context "TraceSheet").
std::string TraceColumnTitle(TraceColumn column);
// A row's cell; times are ms since `start_ms` (the trace's first row), a
// replay's rows' since the replay began.
std::string TraceCell(const TraceRow &row, TraceColumn column, std::int64_t start_ms);

// Rows as text to paste: a title line, then one line a row, cells apart by
// tabs, lines by LF.
std::string TraceText(const std::vector<const TraceRow *> &rows, std::int64_t start_ms);
// Rows as a CSV file Excel opens as it is (UTF-8 with a byte order mark,
// CRLF, a title row; see CsvCell), with a last line saying how many older
// rows the view had dropped when it did.
std::string TraceCsv(const std::vector<const TraceRow *> &rows, std::int64_t start_ms, std::uint64_t dropped);
// "已丢弃 120 行较早的记录": what the bound dropped.
std::string DroppedRowsText(std::uint64_t dropped);

} // namespace rovi
