// The protocol view's rows for any traffic. The input: steps, each a kind
// byte (0: bytes sent, 1: a chunk received, 2: time passing), a time step
// (ms) and, for bytes, a length and that many bytes. Cut by either rule.
// Checked: rows are numbered one after another and no more are kept than
// the bound; a reply answers an earlier request, sent, within the time-out,
// after a latency that is its time less the request's; only requests are
// flagged as unanswered; every row has its words.
#include "check.h"

#include "protocol/frametrace.h"
#include "protocol/tracesheet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace rovi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    constexpr std::size_t kBound = 32;
    FrameTrace trace(kBound);
    ChunkFeed feed(trace, data[0] % 2 ? StreamCutter::ByLength::Scan : StreamCutter::ByLength::Whole);
    std::int64_t ms = 0;
    std::size_t at = 1;
    while (at + 2 <= size) {
        const std::uint8_t kind = data[at] % 3;
        ms += data[at + 1] * 8; // up to about two seconds a step
        at += 2;
        if (kind == 2) {
            feed.Tick(ms);
            continue;
        }
        if (at >= size)
            break;
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        const std::string_view bytes(reinterpret_cast<const char *>(data) + at + 1, length);
        at += 1 + length;
        if (kind == 0)
            feed.Sent(bytes, ms);
        else if (!bytes.empty())
            feed.Received(bytes, ms);
    }
    feed.Finish(ms);
    trace.Tick(ms + FrameTrace::kReplyTimeoutMs + 1);
    FUZZ_CHECK(trace.Rows().size() <= kBound);
    FUZZ_CHECK(trace.Rows().size() + trace.Dropped() == trace.Added());
    std::uint64_t expected = trace.Dropped() + 1;
    for (const TraceRow &row : trace.Rows()) {
        FUZZ_CHECK(row.number == expected++);
        FUZZ_CHECK(!row.bytes.empty());
        if (row.answers != 0) {
            FUZZ_CHECK(row.direction == TraceDirection::Received);
            FUZZ_CHECK(row.answers < row.number);
            FUZZ_CHECK(row.latency_ms >= 0 && row.latency_ms <= FrameTrace::kReplyTimeoutMs);
            if (const TraceRow *request = trace.Find(row.answers)) {
                FUZZ_CHECK(request->IsRequest());
                FUZZ_CHECK(row.ms - request->ms == row.latency_ms);
            }
        }
        FUZZ_CHECK((row.problem == RowProblem::NoReply) <= row.IsRequest());
        FUZZ_CHECK(!TraceCell(row, TraceColumn::Kind, trace.StartMs()).empty());
        (void)Meaning(row);
    }
    return 0;
}
