/*
 * Writes and reads session captures, one JSON object per line. CaptureWriter buffers the lines
 * CaptureLine and CaptureHeader make, counts them against its limit and hands them to an
 * AppendFile. ReadCapture loads a bounded regular file for ParseCapture, which reads each line
 * once through the small Members parser and BytesOfHex into an entry or the header.
 * ReceivedChunkEnds regroups received entries into chunks by silence and size.
 */
#include "capturefile.h"

#include "hexstr.h"

#include "base/convert.h"
#include "base/texts.h"

#include <cstdint>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rovi {

namespace {

constexpr std::string_view kFormatName = "rovi";

// Spaced hex as CaptureLine writes it (either case): pairs of digits, one
// space between them.
std::optional<std::string> BytesOfHex(std::string_view hex)
{
    std::string bytes;
    bytes.reserve(hex.size() / 3 + 1);
    for (std::size_t at = 0; at < hex.size(); at += 3) {
        // Each byte takes a pair of digits plus a separating space: for "FE F1" (length 5), at 0
        // FE is read with the space at 2, and at 3 F1 is read with at + 2 at the end, where no
        // space is needed.
        if (at + 2 > hex.size() || (at + 2 < hex.size() && hex[at + 2] != ' '))
            return std::nullopt;
        const int high = HexDigitValue(hex[at]), low = HexDigitValue(hex[at + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    // The loop lets one trailing space through ("FE " stops at 3), so it is refused here; an empty
    // string passes with no bytes, which EntryOf refuses.
    if (!hex.empty() && hex.back() == ' ')
        return std::nullopt;
    return bytes;
}

// A flat JSON object's members: strings (the escapes \" \\ \/ only, which
// is all a capture needs) and integers. Anything else fails the line.
class Members {
public:
    explicit Members(std::string_view line) : text_(line) { ok_ = Read(); }
    bool Ok() const { return ok_; }
    const std::string *String(std::string_view key) const { return Lookup(key, false); }
    std::optional<std::int64_t> Integer(std::string_view key) const
    {
        const std::string *digits = Lookup(key, true);
        if (!digits)
            return std::nullopt;
        std::int64_t value = 0;
        // ReadNumber never stores an empty value or a lone '-', so the first character exists and
        // a digit follows any sign.
        const bool negative = (*digits)[0] == '-';
        for (std::size_t i = negative ? 1 : 0; i < digits->size(); ++i) {
            // Stops before any step where value * 10 + 9 could pass INT64_MAX, so numbers just
            // under the top are refused too, far beyond kMaxCaptureMs.
            if (value > (INT64_MAX - 9) / 10)
                return std::nullopt;
            value = value * 10 + ((*digits)[i] - '0');
        }
        return negative ? -value : value;
    }

private:
    struct Member {
        std::string key, value;
        bool number;
    };
    // The first member with the key decides: if it is of the other kind (a string where a number
    // is asked), the lookup fails without looking at later duplicates.
    const std::string *Lookup(std::string_view key, bool number) const
    {
        for (const Member &m : members_)
            if (m.key == key)
                return m.number == number ? &m.value : nullptr;
        return nullptr;
    }
    void Space()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r'))
            ++at_;
    }
    bool Take(char c)
    {
        Space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool ReadString(std::string &out)
    {
        if (!Take('"'))
            return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c == '\\') {
                if (at_ >= text_.size())
                    return false;
                const char e = text_[at_++];
                if (e != '"' && e != '\\' && e != '/')
                    return false;
                out.push_back(e);
                continue;
            }
            out.push_back(c);
        }
        return false;
    }
    bool ReadNumber(std::string &out)
    {
        Space();
        if (at_ < text_.size() && text_[at_] == '-')
            out.push_back(text_[at_++]);
        // At most 20 characters, the sign included; the check below then fails the number if a
        // digit still follows, so an overlong number is refused rather than cut.
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9' && out.size() < 20)
            out.push_back(text_[at_++]);
        return !out.empty() && out != "-" && !(at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9');
    }
    bool Read()
    {
        if (!Take('{'))
            return false;
        if (Take('}'))
            return Rest();
        do {
            Member m;
            if (!ReadString(m.key) || !Take(':'))
                return false;
            Space();
            // Any value not starting with a quote is read as a number, so true, null, arrays and
            // objects fail in ReadNumber.
            m.number = at_ < text_.size() && text_[at_] != '"';
            if (!(m.number ? ReadNumber(m.value) : ReadString(m.value)))
                return false;
            // More than 16 members fail the line, bounding what one line holds in memory.
            if (members_.size() >= 16)
                return false;
            members_.push_back(std::move(m));
        } while (Take(','));
        // Rest allows only spaces, tabs or CR after the closing brace, so anything more on the
        // line fails it.
        return Take('}') && Rest();
    }
    bool Rest()
    {
        Space();
        return at_ == text_.size();
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<Member> members_;
    bool ok_ = false;
};

} // namespace

std::string CaptureLine(std::int64_t ms, bool sent, std::string_view bytes)
{
    return "{\"ms\":" + std::to_string(ms) + ",\"dir\":\"" + (sent ? "tx" : "rx") + "\",\"hex\":\"" + HexLine(bytes) +
           "\"}\n";
}

std::string CaptureHeader(std::string_view started)
{
    std::string quoted;
    // Quotes, backslashes and control characters are dropped, not escaped, so ReadString can
    // always read the started value back.
    for (const char c : started)
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20)
            quoted.push_back(c);
    return "{\"capture\":\"" + std::string(kFormatName) + "\",\"version\":1,\"started\":\"" + quoted + "\"}\n";
}

namespace {

bool IsHeader(const Members &m)
{
    // Only a parsed line whose string "capture" equals kFormatName counts; version is not checked.
    const std::string *name = m.Ok() ? m.String("capture") : nullptr;
    return name && *name == kFormatName;
}

std::optional<CaptureEntry> EntryOf(const Members &m)
{
    if (!m.Ok())
        return std::nullopt;
    const auto ms = m.Integer("ms");
    const std::string *dir = m.String("dir");
    const std::string *hex = m.String("hex");
    // ms must lie in 0..kMaxCaptureMs and dir be exactly tx or rx; with the empty-hex check below,
    // every entry carries at least one byte.
    if (!ms || *ms < 0 || *ms > kMaxCaptureMs || !dir || !hex || (*dir != "tx" && *dir != "rx"))
        return std::nullopt;
    auto bytes = BytesOfHex(*hex);
    if (!bytes || bytes->empty())
        return std::nullopt;
    return CaptureEntry{*ms, *dir == "tx", std::move(*bytes)};
}

} // namespace

bool IsCaptureHeader(std::string_view line)
{
    return IsHeader(Members(line));
}

std::optional<CaptureEntry> ParseCaptureLine(std::string_view line)
{
    return EntryOf(Members(line));
}

CaptureContents ParseCapture(std::string_view text)
{
    CaptureContents contents;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        const Members members(line); // read once, as a chunk or as the header
        // Tried as a chunk first; the header has no ms and falls to IsHeader. A second header line
        // also sets started, replacing the first one's.
        if (auto entry = EntryOf(members))
            contents.entries.push_back(std::move(*entry));
        else if (IsHeader(members)) {
            contents.has_header = true;
            if (const std::string *started = members.String("started"))
                contents.started = *started;
        } else
            ++contents.bad_lines;
    }
    return contents;
}

std::optional<CaptureWriter> CaptureWriter::Open(const std::string &path, std::string_view started, std::uint64_t limit,
                                                 std::string *why)
{
    // The check comes before the removal, so a refused path is left untouched.
    if (const auto refused = WhyNotAPlainFileTarget(path)) {
        if (why)
            *why = *refused;
        return std::nullopt;
    }
    // A capture starts a file of its own: one left there goes first.
    std::error_code gone;
    std::filesystem::remove(std::filesystem::path(std::u8string(path.begin(), path.end())), gone);
    auto file = AppendFile::Open(path, why);
    if (!file)
        return std::nullopt;
    CaptureWriter writer(std::move(*file), limit);
    // The header counts against the limit like any line, so a limit below its size makes Add fail
    // with no error text, and the too-small-limit message is given instead.
    if (!writer.Add(CaptureHeader(started)) || !writer.Flush()) {
        if (why)
            *why = writer.LastError().empty() ? Translated("CaptureFile", "文件大小上限太小") : writer.LastError();
        return std::nullopt;
    }
    return writer;
}

bool CaptureWriter::Add(std::string line)
{
    if (full_ || Failed())
        return false;
    // A line that would pass the limit is dropped whole and ends the capture: limit 100, size 90,
    // a 20-byte line gives 110 > 100, so Full turns true, the buffer is flushed, and each later
    // Add fails.
    if (size_ + line.size() > limit_) {
        full_ = true;
        Flush();
        return false;
    }
    size_ += line.size();
    buffer_ += line;
    // Writes go out in batches of at least kFlushAt bytes; less waits for the owner's Flush.
    if (buffer_.size() >= kFlushAt)
        return Flush();
    return true;
}

bool CaptureWriter::Append(std::int64_t ms, bool sent, std::string_view bytes)
{
    // A large chunk becomes lines of the same ms: 10000 bytes make lines of 4096, 4096 and 1808. A
    // refusal stops at once, so earlier pieces may already be in the capture.
    for (std::size_t at = 0; at < bytes.size(); at += kMaxEntryBytes)
        if (!Add(CaptureLine(ms, sent, bytes.substr(at, kMaxEntryBytes))))
            return false;
    return true;
}

bool CaptureWriter::Flush()
{
    if (buffer_.empty() || Failed())
        return !Failed();
    std::size_t written = 0;
    const bool all = file_.WriteAll(buffer_, &written);
    // Written bytes leave the buffer even on failure; the error text then makes Failed true, so
    // each later Add and Flush refuses.
    buffer_.erase(0, written);
    if (!all) {
        // A capture with a hole is worse than one that ends: it ends here.
        last_error_ = Translated("CaptureFile", "写入失败（磁盘已满？）");
        return false;
    }
    return true;
}

std::vector<bool> ReceivedChunkEnds(const std::vector<CaptureEntry> &entries)
{
    std::vector<bool> ends(entries.size(), false);
    std::optional<std::size_t> last; // the received entry before, its chunk still open
    std::size_t size = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].sent)
            continue;
        // Gaps are measured from the previous received entry, not the chunk's first, and sent
        // entries in between are ignored: received at 0, 50 and 180 ms, the 130 ms gap ends the
        // chunk at the 50 ms entry.
        if (last && (entries[i].ms - entries[*last].ms >= kChunkSilenceMs || size + entries[i].bytes.size() > kChunkBytes)) {
            ends[*last] = true;
            size = 0;
        }
        size += entries[i].bytes.size();
        last = i;
    }
    // The last received entry ends its chunk, since nothing follows it.
    if (last)
        ends[*last] = true;
    return ends;
}

CaptureRead ReadCapture(const std::filesystem::path &path)
{
    CaptureRead read;
    const auto fail = [&read](CaptureRead::Error error, std::string detail) {
        read.error = error;
        read.detail = std::move(detail);
        return read;
    };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return fail(CaptureRead::Error::CannotOpen, Translated("CaptureFile", "文件不存在"));
    if (error) // a folder on the way that may not be searched, a loop of links
        return fail(CaptureRead::Error::CannotOpen, error.message());
    if (!std::filesystem::is_regular_file(status)) // never opened: a FIFO would wait, a device never end
        return fail(CaptureRead::Error::NotAFile, FileKindWords(status.type()));
    std::string text;
#ifndef _WIN32
    // Opened without waiting and looked at again: whatever was put in the
    // file's place since is refused, not read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(CaptureRead::Error::CannotOpen, std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(CaptureRead::Error::NotAFile, FileKindWords(std::filesystem::file_type::unknown));
    }
    // The size the file claims is checked before any read, so a large file is refused unread.
    if (static_cast<std::uint64_t>(st.st_size) > kMaxCaptureFileBytes) {
        ::close(fd);
        return fail(CaptureRead::Error::TooLarge, {});
    }
    // Never past the bound, whatever size the file claims or grows to.
    char piece[64 * 1024];
    for (;;) {
        // Room reaches one byte past the bound, so a file at the bound reads to its end while one
        // that grew past it trips the check below on its extra byte.
        const std::size_t room = kMaxCaptureFileBytes + 1 - text.size();
        const ssize_t got = ::read(fd, piece, std::min(sizeof piece, room));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const std::string why = std::strerror(errno);
            ::close(fd);
            return fail(CaptureRead::Error::CannotOpen, why);
        }
        if (got == 0)
            break;
        text.append(piece, static_cast<std::size_t>(got));
        if (text.size() > kMaxCaptureFileBytes) {
            ::close(fd);
            return fail(CaptureRead::Error::TooLarge, {});
        }
    }
    ::close(fd);
#else
    if (const auto size = std::filesystem::file_size(path, error); !error && size > kMaxCaptureFileBytes)
        return fail(CaptureRead::Error::TooLarge, {});
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return fail(CaptureRead::Error::CannotOpen, Translated("CaptureFile", "无法读取"));
    std::vector<char> piece(64 * 1024);
    // Also takes the last, partial piece, whose read fails at end of file but leaves gcount above
    // zero.
    while (file.read(piece.data(), static_cast<std::streamsize>(piece.size())) || file.gcount() > 0) {
        text.append(piece.data(), static_cast<std::size_t>(file.gcount()));
        if (text.size() > kMaxCaptureFileBytes)
            return fail(CaptureRead::Error::TooLarge, {});
    }
    // bad() tells a read error from the ordinary end of file, which sets only eof and fail.
    if (file.bad())
        return fail(CaptureRead::Error::CannotOpen, Translated("CaptureFile", "无法读取"));
#endif
    read.contents = ParseCapture(text);
    return read;
}

} // namespace rovi
