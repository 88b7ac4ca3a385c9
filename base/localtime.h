#pragma once

// Wall-clock times as the program writes them: local time, milliseconds.

#include <chrono>
#include <string>

namespace rovi {

using WallClock = std::chrono::system_clock;

// "2026-12-10"
std::string LocalDay(WallClock::time_point when);
// "14:03:07.412"
std::string LocalClock(WallClock::time_point when);
// "2026-12-10 14:03:07.412"
std::string LocalDayClock(WallClock::time_point when);

// A steady clock's time on the wall clock as it reads now (a received
// byte's read time, for a table that shows the time of day).
WallClock::time_point OnWallClock(std::chrono::steady_clock::time_point when);

} // namespace rovi
