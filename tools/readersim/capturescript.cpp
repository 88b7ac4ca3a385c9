#include "capturescript.h"

#include "protocol/streamcutter.h"

#include <algorithm>

namespace rovi::sim {

CaptureScript::CaptureScript(std::vector<CaptureEntry> entries, bool answering, Clock::time_point start)
    : entries_(std::move(entries)), taken_(entries_.size(), false), answering_(answering), anchor_(start)
{
    Advance(); // the capture's 0 ms is now
}

void CaptureScript::Heard(Clock::time_point when)
{
    if (!answering_)
        return;
    // The next recorded frame the program has not matched yet.
    while (next_sent_ < entries_.size() && !(entries_[next_sent_].sent && !taken_[next_sent_]))
        ++next_sent_;
    if (next_sent_ >= entries_.size())
        return; // sent beyond the recording: nothing answers it
    const std::size_t frame = next_sent_++;
    taken_[frame] = true;
    const std::int64_t frame_ms = entries_[frame].ms;
    // Heard after its recorded time, with the timeline waiting at it: the
    // chunks after it follow from now. Heard early, they keep their time.
    if (frame == next_ && when >= anchor_ + std::chrono::milliseconds(frame_ms - anchor_ms_)) {
        anchor_ = when;
        anchor_ms_ = frame_ms;
    }
    // Its answer: the chunks up to the one that completes a reply, within
    // the time-out and before the next frame sent; none when no reply came.
    const std::size_t last = AnswerEnd(frame);
    for (std::size_t i = frame + 1; i <= last && last < entries_.size(); ++i) {
        taken_[i] = true;
        const std::int64_t after = std::max<std::int64_t>(entries_[i].ms - frame_ms, 0);
        Answer answer{when + std::chrono::milliseconds(after), entries_[i].bytes};
        const auto at = std::upper_bound(answers_.begin(), answers_.end(), answer,
                                         [](const Answer &a, const Answer &b) { return a.at < b.at; });
        answers_.insert(at, std::move(answer));
    }
    Advance();
}

std::size_t CaptureScript::AnswerEnd(std::size_t frame) const
{
    StreamCutter cutter;
    cutter.Sent(entries_[frame].bytes);
    const auto replied = [](std::span<const StreamPart> parts) {
        return std::any_of(parts.begin(), parts.end(), [](const StreamPart &p) { return p.IsReply(); });
    };
    for (std::size_t i = frame + 1; i < entries_.size() && !entries_[i].sent; ++i) {
        if (entries_[i].ms - entries_[frame].ms > kAnswerMs)
            break;
        const StreamCutter::Clock::time_point at{std::chrono::milliseconds(entries_[i].ms)};
        if (replied(cutter.Feed(entries_[i].bytes, at)))
            return i;
        // The line's silence ends a chunk (the rule of lengths).
        const bool silence = i + 1 >= entries_.size() || entries_[i + 1].ms - entries_[i].ms >= kSilenceMs;
        if (silence && replied(cutter.EndChunk()))
            return i;
    }
    return entries_.size();
}

void CaptureScript::Advance()
{
    while (next_ < entries_.size() && (entries_[next_].sent || taken_[next_])) {
        if (entries_[next_].sent && !taken_[next_]) {
            if (answering_)
                return; // waits for the program's frame
            ++next_; // plain: what the tool sent is not played
            continue;
        }
        ++next_;
    }
}

std::optional<CaptureScript::Clock::time_point> CaptureScript::TimelineNext() const
{
    if (next_ >= entries_.size() || entries_[next_].sent)
        return std::nullopt;
    // A time before the anchor's (a file edited by hand) plays at once.
    const std::int64_t after = std::max<std::int64_t>(entries_[next_].ms - anchor_ms_, 0);
    return anchor_ + std::chrono::milliseconds(after);
}

std::optional<CaptureScript::Clock::time_point> CaptureScript::Next() const
{
    const std::optional<Clock::time_point> timeline = TimelineNext();
    if (answers_.empty())
        return timeline;
    return timeline ? std::min(*timeline, answers_.front().at) : answers_.front().at;
}

bool CaptureScript::Done() const
{
    return answers_.empty() && next_ >= entries_.size();
}

std::vector<std::string> CaptureScript::Due(Clock::time_point now)
{
    std::vector<std::string> due;
    for (;;) {
        const std::optional<Clock::time_point> timeline = TimelineNext();
        const bool answer_first = !answers_.empty() && answers_.front().at <= now &&
                                  (!timeline || answers_.front().at <= *timeline);
        if (answer_first) {
            due.push_back(std::move(answers_.front().bytes));
            answers_.pop_front();
            continue;
        }
        if (!timeline || *timeline > now)
            break;
        due.push_back(entries_[next_++].bytes);
        Advance();
    }
    return due;
}

} // namespace rovi::sim
