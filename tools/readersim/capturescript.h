#pragma once

// reader-sim --replay: a captured session's received chunks, sent again at
// their recorded times. Plain: played on its own from the start, or
// answering (--replay-answers): a frame from the program on the line is
// answered at once by what answered the next recorded frame (the chunks
// after it up to the one that completes a reply, within the tool's
// one-second time-out and before the next frame the tool sent), at their
// recorded delays after the frame heard. The
// other chunks (the cards) keep their own time around the answers; where
// the recording reaches a frame the program has not sent yet, they wait for
// it and go on at their recorded delays after it.

#include "protocol/capturefile.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace rovi::sim {

class CaptureScript {
public:
    using Clock = std::chrono::steady_clock;
    // What counts as a recorded frame's answer: what came this soon after it.
    static constexpr std::int64_t kAnswerMs = 1000;
    static constexpr std::int64_t kSilenceMs = 100; // ends a chunk

    CaptureScript(std::vector<CaptureEntry> entries, bool answering, Clock::time_point start);

    // The program on the line sent something.
    void Heard(Clock::time_point when);
    // The chunks due by `now`, in time order (answers and the rest merged).
    std::vector<std::string> Due(Clock::time_point now);
    // When the next chunk is due; nothing while it waits for the program
    // (or when it is over).
    std::optional<Clock::time_point> Next() const;
    bool Done() const;

private:
    struct Answer {
        Clock::time_point at;
        std::string bytes;
    };
    // The timeline's next chunk: past sent frames already answered, and
    // chunks already played as an answer; at an unanswered frame it stops.
    void Advance();
    std::optional<Clock::time_point> TimelineNext() const;
    // The last chunk of the recorded frame's answer; entries_.size() when none.
    std::size_t AnswerEnd(std::size_t frame) const;

    std::vector<CaptureEntry> entries_;
    std::vector<bool> taken_; // a sent frame matched to a heard one, or a chunk played as an answer
    bool answering_;
    std::size_t next_ = 0;      // the timeline's cursor
    std::size_t next_sent_ = 0; // where the next heard frame's match is looked for
    Clock::time_point anchor_;  // when the chunk of anchor_ms_ was (or stands) in time
    std::int64_t anchor_ms_ = 0;
    std::deque<Answer> answers_; // due in order of time
};

} // namespace rovi::sim
