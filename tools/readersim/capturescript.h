#pragma once

// reader-sim --replay: a captured session's received chunks, sent again at
// their recorded times. Plain: played on its own from the start, or
// answering (--replay-answers): at each chunk the tool had sent, the play
// waits for the program on the line to send something, and the chunks that
// followed come at their recorded delays after it.

#include "protocol/capturefile.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace rovi::sim {

class CaptureScript {
public:
    using Clock = std::chrono::steady_clock;

    CaptureScript(std::vector<CaptureEntry> entries, bool answering, Clock::time_point start);

    // The program on the line sent something.
    void Heard(Clock::time_point when);
    // The chunks due by `now`, in order.
    std::vector<std::string> Due(Clock::time_point now);
    // When the next chunk is due; nothing while it waits for the program
    // (or when it is over).
    std::optional<Clock::time_point> Next() const;
    bool Done() const { return next_ >= entries_.size(); }

private:
    // Passes the sent chunks at the cursor that a heard frame stands for.
    void Advance();

    std::vector<CaptureEntry> entries_;
    bool answering_;
    std::size_t next_ = 0;
    Clock::time_point anchor_;  // when the chunk of anchor_ms_ was (or stands) in time
    std::int64_t anchor_ms_ = 0;
    std::deque<Clock::time_point> heard_; // frames heard not yet matched to a sent chunk
};

} // namespace rovi::sim
