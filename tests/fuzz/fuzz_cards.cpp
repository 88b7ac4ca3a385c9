// The card test over any received bytes: the input is a run of chunks, each
// a time step (tenths of a second), a length and that many bytes, read as
// a chunk; a step of 0xFE closes or opens the port instead (a pause). Every
// card record the cutter finds is tallied (what a card is: fuzz_chunks)
// under its number's name; the tally counts every read once, listed or
// not, no card leaves while paused, and without pauses its times, minute
// and leaving agree with its clock.
#include "check.h"

#include "protocol/cardnumber.h"
#include "protocol/cardtally.h"
#include "protocol/streamcutter.h"
#include "protocol/frame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <optional>
#include <vector>

using namespace rovi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const auto start = CardTally::TimePoint(std::chrono::seconds(1796000000));
    auto now = start;
    StreamCutter parts(StreamCutter::ByLength::Whole);
    auto steady = StreamCutter::Clock::time_point{};
    CardTally tally(start);
    std::uint64_t cards = 0;
    bool paused_ever = false;
    CardTally::TimePoint paused_at{};
    std::vector<bool> left_at_pause;
    const auto left_flags = [&] {
        std::vector<bool> left;
        for (std::size_t row = 0; row < tally.Size(); ++row)
            left.push_back(tally.At(row).left);
        return left;
    };
    std::size_t at = 0;
    while (at + 2 <= input.size()) {
        const auto step = static_cast<std::uint8_t>(input[at]);
        const auto length = static_cast<std::uint8_t>(input[at + 1]);
        at += 2;
        const std::string_view chunk = input.substr(at, length);
        at += chunk.size();
        if (step == 0xFF) { // a new leave time instead of a time step
            tally.SetLeaveAfter(std::chrono::milliseconds(100 * length), now);
            if (tally.Paused())
                left_at_pause = left_flags(); // looked at again, at the pause's time
            continue;
        }
        if (step == 0xFE) { // the port closed, or open again
            if (tally.Paused()) {
                FUZZ_CHECK(left_flags() == left_at_pause); // time stood still
                tally.Resume(now);
            } else {
                tally.Pause(now);
                paused_at = now;
                left_at_pause = left_flags();
                paused_ever = true;
            }
            now += std::chrono::milliseconds(100 * length);
            steady += std::chrono::milliseconds(100 * length);
            tally.Advance(now);
            continue;
        }
        now += std::chrono::milliseconds(100 * step);
        steady += std::chrono::milliseconds(100 * step);
        tally.Advance(now);
        // Paused, the tally's clock stood at the pause; the step's first read
        // resumes it at its own time, and it goes on from there.
        std::optional<CardTally::TimePoint> resumed_at;
        if (tally.Paused())
            resumed_at = paused_at;
        const auto tally_cards = [&](std::span<const StreamPart> got) {
            for (const StreamPart &part : got) {
                if (part.kind != PartKind::Card)
                    continue;
                ++cards;
                // Each read at its own time, which the tally's clock (at now) takes as now.
                const auto when = start + (part.when - StreamCutter::Clock::time_point{});
                FUZZ_CHECK(when <= now);
                if (resumed_at)
                    resumed_at = std::max(*resumed_at, when);
                if (const auto row = tally.Add(part.card, when)) {
                    FUZZ_CHECK(*row < tally.Size());
                    FUZZ_CHECK(tally.At(*row).text == CardName(part.card, CardTextFormat::Unknown));
                    FUZZ_CHECK(tally.At(*row).last == (resumed_at ? *resumed_at : now));
                    FUZZ_CHECK(!tally.At(*row).left);
                }
                FUZZ_CHECK(!tally.Paused());
            }
        };
        tally_cards(parts.Expire(steady));
        tally_cards(parts.Feed(chunk, steady));
        tally_cards(parts.EndChunk());
    }
    FUZZ_CHECK(tally.TotalReads() == cards);
    std::uint64_t listed = 0;
    for (std::size_t row = 0; row < tally.Size(); ++row) {
        const CardTally::Card &c = tally.At(row);
        listed += c.reads;
        FUZZ_CHECK(c.reads >= 1 && c.last_minute <= c.reads);
        FUZZ_CHECK(c.first <= c.last && c.last <= now);
        if (!paused_ever) {
            FUZZ_CHECK(c.left == (now - c.last > tally.LeaveAfter()));
            if (now - c.last >= CardTally::kMinute + std::chrono::seconds(1))
                FUZZ_CHECK(c.last_minute == 0);
        }
    }
    FUZZ_CHECK(listed + tally.UnlistedReads() == cards);
    FUZZ_CHECK(tally.ReadsPerSecond() >= 0.0);
    return 0;
}
