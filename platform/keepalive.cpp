/*
 * Builds a "; "-joined summary of the keep-alive options the socket refused or holds at values
 * other than those asked. The string is empty when every option took as asked.
 */
#include "sockettypes.h"

namespace rovi {

std::string KeepAliveShortfall(const KeepAliveRefused &refused, const KeepAliveSettings &held)
{
    std::string words;
    const auto say = [&](bool was_refused, int held_value, int asked, const char *name, const char *unit) {
        std::string what;
        if (was_refused)
            what = std::string(name) + " refused";
        else if (held_value != -1 && held_value != asked)
            what = std::string(name) + " " + std::to_string(held_value) + unit + ", asked " + std::to_string(asked) + unit;
        if (what.empty())
            return;
        words += (words.empty() ? "" : "; ") + what;
    };
    // Keep-alive itself is asked as on, i.e. 1.
    say(refused.on, held.on, 1, "keepalive", "");
    say(refused.idle, held.idle_s, kKeepIdleS, "idle", " s");
    say(refused.interval, held.interval_s, kKeepIntervalS, "interval", " s");
    say(refused.probes, held.probes, kKeepProbes, "probes", "");
    say(refused.user_timeout, held.user_timeout_ms, kUserTimeoutMs, "unanswered-write bound", " ms");
    return words;
}

} // namespace rovi
