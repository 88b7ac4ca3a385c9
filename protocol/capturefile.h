#pragma once

// A captured session: everything sent and received with its time, one JSON
// object a line (UTF-8, LF), so any tool reads it:
//
//   {"capture":"rovi","version":1,"started":"2026-12-12 15:03:07.412"}
//   {"ms":0,"dir":"tx","hex":"FE F1 00 00 00 00 00 00 00 00 00 FF"}
//   {"ms":104,"dir":"rx","hex":"FE F1 00 01 41 01 04 20 03 05 6F FF"}
//
// The first line names the format and when the capture began (local time);
// each other line is bytes sent or received: milliseconds since the capture
// began, "tx" (sent) or "rx" (received), and the bytes in spaced upper-case
// hex. The window writes received bytes as they were read, each read at its
// time, in the line's order with what it sent; received lines less than
// 100 ms apart are one chunk, as the line's silence made them
// (ReceivedChunkEnds), so a capture written a line a chunk reads the same.
// A reader of the format skips members it does not know and, with a count,
// lines that are no chunk (a line cut short by a full disk).
//
// CaptureWriter writes one through the record file's rules (a regular file
// only; see base/appendfile.h), buffered and flushed by its owner at least
// once a second, and ends it at a size bound. Plain C++, no Qt.

#include "base/appendfile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rovi {

struct CaptureEntry {
    std::int64_t ms = 0;
    bool sent = false; // "tx"; otherwise "rx"
    std::string bytes;
    bool operator==(const CaptureEntry &) const = default;
};

// A chunk's line, with its LF.
std::string CaptureLine(std::int64_t ms, bool sent, std::string_view bytes);
inline std::string CaptureLine(const CaptureEntry &entry)
{
    return CaptureLine(entry.ms, entry.sent, entry.bytes);
}
// The first line: the format and the capture's start (local time, as the record files write it).
std::string CaptureHeader(std::string_view started);

// A chunk's time is at most a year after the capture's start: a larger
// "ms" is no chunk's (it would overflow the replay's clock, or play in
// centuries).
inline constexpr std::int64_t kMaxCaptureMs = 366LL * 24 * 60 * 60 * 1000;

// One line (without its line end) as a chunk; nothing for the header, an
// empty line or anything that is no chunk's line.
std::optional<CaptureEntry> ParseCaptureLine(std::string_view line);
// Whether a line is a capture's first line.
bool IsCaptureHeader(std::string_view line);

// Larger than this is no capture (the writer stops at its default bound);
// readers refuse it rather than take it into memory.
inline constexpr std::uint64_t kMaxCaptureFileBytes = 128ull * 1024 * 1024;

struct CaptureContents {
    std::vector<CaptureEntry> entries; // in the file's order
    std::size_t bad_lines = 0;         // lines that are neither a chunk, the header nor empty
    bool has_header = false;
    std::string started; // the header's "started" (local time, as written), if any
};
CaptureContents ParseCapture(std::string_view text);

// A capture file read whole, by every replayer (the window, rovi-cli,
// reader-sim): refused without reading it when it is no regular file (a
// FIFO, a device such as /dev/zero, a directory) or says it is larger than
// kMaxCaptureFileBytes, and never read past that bound (a file that grows
// while read).
struct CaptureRead {
    enum class Error { None, CannotOpen, NotAFile, TooLarge } error = Error::None;
    std::string detail; // why it cannot be opened (the system's words), or what it is instead ("是管道(FIFO)")
    CaptureContents contents;
};
CaptureRead ReadCapture(const std::filesystem::path &path);

// Which received entries end their chunk: the next received entry came
// kChunkSilenceMs or more later (or none came), or would have made the
// chunk larger than kChunkBytes. Sent entries end nothing.
inline constexpr std::int64_t kChunkSilenceMs = 100;
inline constexpr std::size_t kChunkBytes = 4096;
std::vector<bool> ReceivedChunkEnds(const std::vector<CaptureEntry> &entries);

// A capture being written. Entries larger than kMaxEntryBytes are written
// as several lines of the same time.
class CaptureWriter {
public:
    static constexpr std::uint64_t kDefaultLimit = 64ull * 1024 * 1024;
    static constexpr std::size_t kMaxEntryBytes = kChunkBytes; // a line holds a chunk at most
    static constexpr std::size_t kFlushAt = 64 * 1024;

    // Creates `path` anew (a regular file there is replaced; anything else
    // is refused, `why` says why, in Chinese) and writes the header.
    static std::optional<CaptureWriter> Open(const std::string &path, std::string_view started, std::uint64_t limit,
                                             std::string *why);

    // Adds a chunk; false when the capture is over: the bound reached (Full)
    // or a write failed (LastError). What came before stays in the file.
    bool Append(std::int64_t ms, bool sent, std::string_view bytes);
    // Writes what is buffered; false when the file could not be written.
    bool Flush();

    bool Full() const { return full_; }
    bool Failed() const { return !last_error_.empty(); }
    const std::string &LastError() const { return last_error_; }
    std::uint64_t Limit() const { return limit_; }

private:
    CaptureWriter(AppendFile file, std::uint64_t limit) : file_(std::move(file)), limit_(limit) {}
    bool Add(std::string line);

    AppendFile file_;
    std::uint64_t limit_;
    std::uint64_t size_ = 0;
    std::string buffer_;
    bool full_ = false;
    std::string last_error_;
};

} // namespace rovi
