#include "capturescript.h"

namespace rovi::sim {

CaptureScript::CaptureScript(std::vector<CaptureEntry> entries, bool answering, Clock::time_point start)
    : entries_(std::move(entries)), answering_(answering), anchor_(start)
{
    Advance(); // the capture's 0 ms is now

}

void CaptureScript::Heard(Clock::time_point when)
{
    if (!answering_)
        return;
    heard_.push_back(when);
    if (heard_.size() > 64) // the program sends while nothing is recorded: the oldest go
        heard_.pop_front();
    Advance();
}

void CaptureScript::Advance()
{
    while (next_ < entries_.size() && entries_[next_].sent) {
        if (!answering_) {
            ++next_; // plain: what the tool sent is not played
            continue;
        }
        if (heard_.empty())
            return; // waits for the program's frame
        anchor_ = heard_.front();
        anchor_ms_ = entries_[next_].ms;
        heard_.pop_front();
        ++next_;
    }
}

std::optional<CaptureScript::Clock::time_point> CaptureScript::Next() const
{
    if (next_ >= entries_.size() || entries_[next_].sent)
        return std::nullopt;
    // A time before the anchor's (a file edited by hand) plays at once.
    const std::int64_t after = std::max<std::int64_t>(entries_[next_].ms - anchor_ms_, 0);
    return anchor_ + std::chrono::milliseconds(after);
}

std::vector<std::string> CaptureScript::Due(Clock::time_point now)
{
    std::vector<std::string> due;
    for (auto at = Next(); at && *at <= now; at = Next()) {
        due.push_back(entries_[next_++].bytes);
        Advance();
    }
    return due;
}

} // namespace rovi::sim
