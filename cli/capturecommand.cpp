/*
 * Three rovi-cli sessions over a reader's bytes: rows of the protocol view read live from a port,
 * the same rows replayed from a capture file, and received chunks written to a capture file. Both
 * row commands feed chunks through a ChunkFeed into a FrameTrace, the same cutting and pairing the
 * window uses. After each chunk they call PrintSettled, which prints rows in number order up to
 * the oldest request still awaiting its reply. The last printed row number is kept in one counter
 * between calls, and --count ends either command once that many rows are printed. The capture
 * command appends each chunk with its elapsed ms to a CaptureWriter and flushes it at once.
 */
#include "capturecommand.h"

#include "readerlink.h"

#include "base/localtime.h"
#include "link/capturereplay.h"
#include "protocol/capturefile.h"
#include "protocol/frametrace.h"
#include "protocol/hexstr.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <ostream>

namespace rovi::cli {

namespace {

// One line per row. In JSON mode it is a compact object; otherwise it uses fixed-width columns.
// The ms value is relative to the trace's start. answers and latency appear only for a row that
// answers another (answers nonzero), and problem only when it is not None. std::endl flushes every
// row, so a pipe sees each one as it is printed.
void PrintRow(const TraceRow &row, std::int64_t start_ms, bool json, std::ostream &out)
{
    if (json) {
        QJsonObject object{{"n", static_cast<qint64>(row.number)},
                           {"ms", static_cast<qint64>(row.ms - start_ms)},
                           {"dir", DirectionName(row.direction)},
                           {"kind", KindName(row.kind)},
                           {"detail", QString::fromStdString(Detail(row))},
                           {"hex", QString::fromStdString(HexLine(row.bytes))}};
        if (row.answers != 0) {
            object.insert("answers", static_cast<qint64>(row.answers));
            object.insert("latency_ms", static_cast<qint64>(row.latency_ms));
        }
        if (row.problem != RowProblem::None)
            object.insert("problem", ProblemName(row.problem));
        out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << std::endl;
        return;
    }
    out << std::right << std::setw(6) << row.number << std::setw(9) << row.ms - start_ms << " ms  "
        << DirectionName(row.direction) << "  " << std::left << std::setw(13) << KindName(row.kind) << HexLine(row.bytes);
    if (const std::string detail = Detail(row); !detail.empty())
        out << "  (" << detail << ")";
    if (row.answers != 0)
        out << "  answers #" << row.answers << " after " << row.latency_ms << " ms";
    if (row.problem != RowProblem::None)
        out << "  ! " << ProblemName(row.problem);
    out << std::endl;
}

// Prints the rows that will not change any more (all but a request still
// waiting for its reply, and those after it) that are not printed yet; false
// once `count` rows are.
bool PrintSettled(const FrameTrace &trace, std::uint64_t &printed, const Invocation &inv, std::ostream &out)
{
    // The number of the oldest row still awaiting a reply, or 0 when none is. Rows from that one
    // on may still change, so they are held back.
    const std::uint64_t waiting = trace.OldestWaiting();
    // From the first row not printed on (or the oldest kept, should the bound have dropped it).
    const std::uint64_t oldest = trace.Rows().empty() ? printed + 1 : trace.Rows().front().number;
    // Each pass looks up the row after the last printed one, or the oldest kept row if the bound
    // already dropped it. The loop stops when no such row exists yet or it reaches the waiting
    // row. Example: printed 4, rows 3 to 9 kept, waiting 7: rows 5 and 6 are printed, leaving
    // printed at 6.
    for (const TraceRow *row; (row = trace.Find(std::max(printed + 1, oldest))) && (waiting == 0 || row->number < waiting);) {
        // The count is checked before each print. With --count 3 and three rows printed, the call
        // returns false and prints nothing more.
        if (inv.count && printed >= static_cast<std::uint64_t>(*inv.count))
            return false;
        PrintRow(*row, trace.StartMs(), inv.json, out);
        printed = row->number;
    }
    // True while more rows may still be printed.
    return !inv.count || printed < static_cast<std::uint64_t>(*inv.count);
}

std::int64_t SteadyMs()
{
    // The current steady-clock time in the trace's milliseconds, used as the arrival time of each
    // live chunk.
    return FrameTrace::ClockMs(std::chrono::steady_clock::now());
}

} // namespace

// Runs until --count rows are printed or no chunk comes. Without --timeout the wait passed to
// NextChunk is -1.
int RunFrames(const Invocation &inv, ReaderLink &link, std::ostream &out, std::ostream &err)
{
    FrameTrace trace;
    ChunkFeed feed(trace); // cut as the window cuts them
    std::uint64_t printed = 0;
    const int wait_ms = inv.timeout_set ? inv.timeout_ms : -1;
    while (!inv.count || printed < static_cast<std::uint64_t>(*inv.count)) {
        const auto chunk = link.NextChunk(wait_ms);
        // No chunk means either the port hung up (exit failure) or the wait ran out (exit no
        // reply). The message names which of the two.
        if (!chunk) {
            err << "rovi-cli: " << (link.HungUp() ? "the port went away" : "nothing came within " + std::to_string(inv.timeout_ms) + " ms")
                << std::endl;
            return link.HungUp() ? kExitFailure : kExitNoReply;
        }
        feed.Received(*chunk, SteadyMs());
        // Stops as soon as the count is reached, even in the middle of the read loop.
        if (!PrintSettled(trace, printed, inv, out))
            break;
    }
    return kExitDone;
}

int RunFramesOfCapture(const Invocation &inv, std::ostream &out, std::ostream &err)
{
    const CaptureFileRead read = ReadCaptureFile(QString::fromStdString(inv.replay));
    // Each read error is reported with the file's name and ends with exit failure. Only
    // Error::None goes on.
    switch (read.error) {
    case CaptureFileRead::Error::CannotOpen:
        err << "rovi-cli: cannot read " << inv.replay << ": " << read.detail.toStdString() << std::endl;
        return kExitFailure;
    case CaptureFileRead::Error::TooLarge:
        err << "rovi-cli: " << inv.replay << " is larger than a capture can be" << std::endl;
        return kExitFailure;
    case CaptureFileRead::Error::NotAFile:
        err << "rovi-cli: " << inv.replay << " is no capture file (a pipe, a device or a folder)" << std::endl;
        return kExitFailure;
    case CaptureFileRead::Error::None: break;
    }
    const CaptureContents &capture = read.contents;
    // A capture with no entries is refused. The end of this function also relies on entries.back()
    // existing.
    if (capture.entries.empty()) {
        err << "rovi-cli: " << inv.replay << " holds no captured chunk" << std::endl;
        return kExitFailure;
    }
    // Unreadable lines are reported on err but do not stop the replay.
    if (capture.bad_lines > 0)
        err << "rovi-cli: " << capture.bad_lines << " line(s) of " << inv.replay << " are no chunk; skipped" << std::endl;
    // The rows as the window saw them: the same cutting, the same pairing,
    // each printed once it is settled.
    FrameTrace trace;
    ChunkFeed feed(trace);
    std::uint64_t printed = 0;
    // For each entry, whether a received entry ends a chunk. Passing this to Read lets the cutting
    // see the same chunk boundaries it saw when the capture was taken.
    const std::vector<bool> chunk_ends = ReceivedChunkEnds(capture.entries);
    for (std::size_t i = 0; i < capture.entries.size(); ++i) {
        const CaptureEntry &entry = capture.entries[i];
        // Sent entries go in as sent bytes, so requests pair with their replies as they did live.
        if (entry.sent)
            feed.Sent(entry.bytes, entry.ms);
        else
            feed.Read(entry.bytes, entry.ms, chunk_ends[i]);
        // Returns at once when --count rows are printed.
        if (!PrintSettled(trace, printed, inv, out))
            return kExitDone;
    }
    // Bytes the capture stopped in the middle of are cut as they stand, at the last entry's time.
    feed.Finish(capture.entries.back().ms); // what the capture ends in the middle of, as it stands
    // Moves the trace's clock just past the reply timeout after the last entry. Requests still
    // waiting are then marked unanswered, so they settle and get printed below.
    trace.Tick(capture.entries.back().ms + FrameTrace::kReplyTimeoutMs + 1); // what was never answered, said
    // The last print's result does not matter: the replay is over either way.
    PrintSettled(trace, printed, inv, out);
    return kExitDone;
}

int RunCapture(const Invocation &inv, ReaderLink &link, std::ostream &out, std::ostream &err)
{
    // A site's capture is not lost to a name used again.
    std::error_code unknown; // then the open says why
    // symlink_status looks at the name itself, so a symlink, even a dangling one, counts as
    // existing. The error code keeps this from throwing: on an error the type is none, and the
    // open below reports the cause.
    const auto type = std::filesystem::symlink_status(inv.file, unknown).type();
    if (!inv.force && type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none) {
        err << "rovi-cli: " << inv.file << " exists; --force replaces it" << std::endl;
        return kExitUsage;
    }
    std::string why;
    // The writer is opened at the local day clock with the default size bound. On failure it fills
    // why, which is passed on in the message.
    auto writer = CaptureWriter::Open(inv.file, LocalDayClock(std::chrono::system_clock::now()), CaptureWriter::kDefaultLimit, &why);
    if (!writer) {
        err << "rovi-cli: cannot capture to " << inv.file << ": " << why << std::endl;
        return kExitUsage;
    }
    QElapsedTimer clock;
    clock.start();
    const qint64 span_ms = static_cast<qint64>(inv.seconds) * 1000;
    std::uint64_t chunks = 0, bytes = 0;
    // left_ms is recomputed on each pass, so the capture lasts --seconds in all. A wait that ends
    // without a chunk and without a hang-up simply loops until the time is gone.
    for (qint64 left_ms; (left_ms = span_ms - clock.elapsed()) > 0;) {
        const auto chunk = link.NextChunk(static_cast<int>(left_ms));
        if (!chunk) {
            if (link.HungUp()) {
                err << "rovi-cli: the port went away; " << chunks << " chunk(s) captured" << std::endl;
                return kExitFailure;
            }
            continue;
        }
        // Written at once: an interrupted capture keeps what came.
        if (!writer->Append(clock.elapsed(), false, *chunk) || !writer->Flush()) {
            err << "rovi-cli: " << inv.file << ": "
                << (writer->Full() ? "the capture reached its bound of " + std::to_string(writer->Limit() / (1024 * 1024)) + " MB"
                                   : writer->LastError())
                << "; stopped after " << chunks << " chunk(s)" << std::endl;
            return kExitFailure;
        }
        ++chunks;
        bytes += chunk->size();
    }
    // The summary counts only the chunks that were written.
    out << chunks << " chunk(s), " << bytes << " byte(s) in " << inv.seconds << " s captured to " << inv.file << std::endl;
    return kExitDone;
}

} // namespace rovi::cli
