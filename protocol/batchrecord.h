#pragma once

// The record of a batch of readers set up one after another: a CSV file
// with a header and one row a reader (time, port, result, the eight fields
// read back in the words of fieldwords.h, the raw report, what went wrong).
// `rovi-cli provision` and the window's batch setup write the same rows.

#include "frame.h"

#include <optional>
#include <set>
#include <string_view>
#include <string>

namespace rovi {

struct BatchRow {
    std::string time; // ISO 8601 with milliseconds
    std::string port;
    bool ok = false;
    std::optional<Frame> report; // read back to verify, when there was one
    std::string detail;          // what went wrong; empty when ok
    std::optional<int> id = {};  // the ID the row was for: its id column when no report says it
};

// "time,port,result,ctrl,id,wiegand,format,baud,power,reread,send,raw,detail\r\n"
std::string BatchRecordHeader();
// One CRLF line; texts quoted as CSV wants.
std::string BatchRecordLine(const BatchRow &row);

// Appends a row to the record, under the file's lock (two batches on one
// record take turns), the header first when the file is new or empty. False
// when it cannot be written.
bool AppendBatchRecord(const std::string &file, const BatchRow &row);

// The IDs the readers of a record's successful rows were set to, from its
// text; rows that cannot be read are passed over.
std::set<int> IdsSetIn(std::string_view record);
// The same from the record file; none when it cannot be read (a new day)
// or is no plain file.
std::set<int> IdsSetInFile(const std::string &file);
// The first ID from `from` on that none of `used` is; nothing past 240.
std::optional<int> NextUnusedId(int from, const std::set<int> &used);

} // namespace rovi
