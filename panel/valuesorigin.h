#pragma once

// Where the panel's values came from: a reader's report (on which port, at
// what time), a report played back from a capture, a profile file, or
// nothing yet; and which fields the user has edited since. Before 全部设置
// sends the values to the reader on the line now, it can tell which of them
// that reader never reported and the user never edited: a report from
// another port, from an earlier opening of this one (another reader may be
// on it now), or from a replay. Plain C++.

#include "protocol/frame.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace rovi::panel {

class ValuesOrigin {
public:
    enum class From { Nothing, Report, Replay, Profile };
    using Clock = std::chrono::system_clock;

    // A reader on `port`, opened for the `opening`th time, reported every
    // field at `when`.
    void Reported(std::string port, std::uint64_t opening, Clock::time_point when);
    // A report played back from a capture, at `when`.
    void Replayed(Clock::time_point when);
    // A profile file (its name) was loaded: the user's own choice.
    void Loaded(std::string profile);
    // The user changed a field (its control or its mirror).
    void Edited(Field field);

    From Source() const { return from_; }
    // The report's port, or the profile's name.
    const std::string &Where() const { return where_; }
    Clock::time_point When() const { return when_; }
    int EditedCount() const;

    // Of the fields that hold a value (`has_value`, by Field), those the
    // reader on `port` in its `opening` never reported and the user never
    // edited since.
    std::vector<Field> Unvouched(const std::string &port, std::uint64_t opening,
                                 const std::array<bool, kFieldCount> &has_value) const;
    // Whether the values came from elsewhere than the reader on `port` in its `opening`.
    bool FromAnotherReader(const std::string &port, std::uint64_t opening) const;

private:
    From from_ = From::Nothing;
    std::string where_;
    std::uint64_t opening_ = 0;
    Clock::time_point when_{};
    std::array<bool, kFieldCount> edited_{};
};

} // namespace rovi::panel
