/*
 * Writes and reads back the CSV record of a provisioning batch. BatchRecordLine turns a row into
 * cells in BatchRecordHeader's column order, and AppendBatchRecord adds it under the file's lock.
 * IdsSetIn splits each line with Cells and collects the id column of ok rows, from which
 * NextUnusedId picks the lowest free ID from kIdMin to kIdMax.
 */
#include "batchrecord.h"

#include "fieldwords.h"
#include "hexstr.h"

#include "base/appendfile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace rovi {

namespace {

// Doubles each quote inside and wraps the whole in quotes, so a comma or quote stays in its cell:
// a"b becomes "a""b".
std::string Quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

std::string BatchRecordHeader()
{
    return "time,port,result,ctrl,id,wiegand,format,baud,power,reread,send,raw,detail\r\n";
}

std::string BatchRecordLine(const BatchRow &row)
{
    std::string csv = row.time + "," + Quoted(row.port) + "," + (row.ok ? "ok" : "failed");
    // One cell per field in Field order, the header's columns from ctrl on; without a report only
    // the id cell can be filled, from row.id.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        csv += ",";
        if (row.report)
            csv += Quoted(ValueText(static_cast<Field>(i), FieldBytesOf(*row.report)[i]).value_or(""));
        else if (static_cast<Field>(i) == Field::id_addr && row.id)
            csv += Quoted(std::to_string(*row.id));
    }
    return csv + "," + (row.report ? HexLine(AsBytes(*row.report)) : "") + "," + Quoted(row.detail) + "\r\n";
}

bool AppendBatchRecord(const std::string &file, const BatchRow &row)
{
    std::optional<AppendFile> record = AppendFile::Open(file);
    if (!record || !record->Lock())
        return false;
    // Size is read after the lock is taken, so when two batches start a new record only the first
    // writes the header.
    const std::string line = (record->Size() == 0u ? BatchRecordHeader() : std::string()) + BatchRecordLine(row);
    return record->WriteAll(line);
}

namespace {

// The cells of one CSV line, quotes taken off ("" inside them one ").
std::vector<std::string> Cells(std::string_view line)
{
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.emplace_back();
        } else if (c != '\r' || quoted) {
            cells.back() += c;
        }
    }
    return cells;
}

} // namespace

std::set<int> IdsSetIn(std::string_view record)
{
    constexpr std::size_t kResult = 2, kId = 4; // time, port, result, ctrl, id, …
    std::set<int> ids;
    while (!record.empty()) {
        const std::size_t end = record.find('\n');
        const std::vector<std::string> cells = Cells(record.substr(0, end));
        record.remove_prefix(end == std::string_view::npos ? record.size() : end + 1);
        // Lines with fewer than five cells (blank or cut short) and rows whose result is not ok
        // give no ID; the header's result cell reads "result", so it is passed over too.
        if (cells.size() <= kId || cells[kResult] != "ok")
            continue;
        const std::string &id = cells[kId];
        // One to three digits only, so std::stoi can neither throw nor overflow; "007" counts as
        // 7.
        if (!id.empty() && id.size() <= 3 && id.find_first_not_of("0123456789") == std::string::npos)
            ids.insert(std::stoi(id));
    }
    return ids;
}

std::set<int> IdsSetInFile(const std::string &file)
{
    // Only a plain file is read (a FIFO would never end, a device never
    // stop), and no more of it than a record of many days holds.
    constexpr std::size_t kMostRead = 16 * 1024 * 1024;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return {};
    std::ifstream in(file, std::ios::binary);
    std::string text(kMostRead, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return IdsSetIn(text);
}

std::optional<int> NextUnusedId(int from, const std::set<int> &used)
{
    for (int id = std::max(from, kIdMin); id <= kIdMax; ++id)
        if (!used.contains(id))
            return id;
    return std::nullopt;
}

} // namespace rovi
