/*
 * Turns wall-clock time points into local-time text. ToLocal splits a point into whole seconds,
 * broken down by the platform's reentrant localtime, and a millisecond remainder. The clock
 * formatters append that remainder to the strftime output; LocalDay uses the date alone.
 */
#include "localtime.h"

#include <cstdio>
#include <ctime>

namespace rovi {

namespace {

struct Local {
    std::tm tm;
    int millis;
};

Local ToLocal(WallClock::time_point when)
{
    const auto since = when.time_since_epoch();
    // Uses floor rather than truncation, so a point before the epoch still leaves a millisecond
    // remainder between 0 and 999.
    auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    Local local{};
#ifdef _WIN32
    localtime_s(&local.tm, &t);
#else
    localtime_r(&t, &local.tm);
#endif
    local.millis = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since - seconds).count());
    return local;
}

std::string Format(const char *format, const std::tm &tm)
{
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, format, &tm);
    return std::string(text, n);
}

std::string Millis(int millis)
{
    char text[8];
    std::snprintf(text, sizeof text, ".%03d", millis);
    return text;
}

} // namespace

std::string LocalDay(WallClock::time_point when)
{
    return Format("%Y-%m-%d", ToLocal(when).tm);
}

std::string LocalClock(WallClock::time_point when)
{
    const Local local = ToLocal(when);
    return Format("%H:%M:%S", local.tm) + Millis(local.millis);
}

std::string LocalDayClock(WallClock::time_point when)
{
    const Local local = ToLocal(when);
    return Format("%Y-%m-%d %H:%M:%S", local.tm) + Millis(local.millis);
}

WallClock::time_point OnWallClock(std::chrono::steady_clock::time_point when)
{
    // Maps by the offset between the two clocks as it stands now, so if the wall clock was set
    // since `when`, the result moves with it.
    const auto ago = std::chrono::steady_clock::now() - when;
    return WallClock::now() - std::chrono::duration_cast<WallClock::duration>(ago);
}

} // namespace rovi
