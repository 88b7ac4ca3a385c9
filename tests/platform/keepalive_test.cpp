#include "platform/sockettypes.h"

#include <gtest/gtest.h>

using namespace rovi;

// What a connection lacks of the keepalive asked, as the log says it: the
// settings refused, and those read back otherwise; what the system cannot
// read back (-1, as Wine) is no difference.
TEST(KeepAliveShortfall, SaysWhatWasRefusedOrReadBackOtherwise)
{
    const KeepAliveSettings asked{1, kKeepIdleS, kKeepIntervalS, kKeepProbes, kUserTimeoutMs};
    const KeepAliveSettings unknown{1, -1, -1, -1, -1};
    KeepAliveRefused no_probes;
    no_probes.probes = true;
    KeepAliveSettings system_idle = asked;
    system_idle.idle_s = 7200;
    KeepAliveRefused all;
    all.on = all.idle = all.interval = all.probes = all.user_timeout = true;
    const struct {
        KeepAliveRefused refused;
        KeepAliveSettings held;
        const char *said;
    } rows[] = {
        {{}, asked, ""},
        {{}, unknown, ""},
        {no_probes, unknown, "probes refused"},
        {{}, system_idle, "idle 7200 s, asked 5 s"},
        {no_probes, system_idle, "idle 7200 s, asked 5 s; probes refused"},
        {all, {0, -1, -1, -1, -1}, "keepalive refused; idle refused; interval refused; probes refused; "
                                   "unanswered-write bound refused"},
        {{}, {0, kKeepIdleS, kKeepIntervalS, kKeepProbes, 0}, "keepalive 0, asked 1; unanswered-write bound 0 ms, asked 10000 ms"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(KeepAliveShortfall(row.refused, row.held), row.said);
}
