// The port's one gate: what each request does in each state of the port.
#include "app/portgate.h"

#include <gtest/gtest.h>

using namespace rovi;

TEST(PortGate, ASweepsPortGoesOnlyAfterItsPowerAndALentPortIsNotReopened)
{
    using S = PortState;
    using Q = PortRequest;
    using A = PortAnswer;
    using W = PortRefusal;
    const struct {
        S state;
        Q request;
        A answer;
        W why;
    } rows[] = {
        // A sweep has the reader: closing waits for its power; nothing else goes.
        {S::Sweeping, Q::Close, A::AfterSweep, W::None},
        {S::Sweeping, Q::Open, A::Refuse, W::SweepHasPort},
        {S::Sweeping, Q::Lend, A::Refuse, W::SweepHasPort},
        {S::Sweeping, Q::Replay, A::Refuse, W::SweepHasPort},
        {S::Sweeping, Q::Sweep, A::Refuse, W::SweepHasPort},
        {S::Sweeping, Q::Reconnect, A::Refuse, W::SweepHasPort},
        // Lent to a batch or the search: only closing (not reopened after) and lending again.
        {S::Lent, Q::Close, A::Go, W::None},
        {S::Lent, Q::Lend, A::Go, W::None},
        {S::Lent, Q::Open, A::Refuse, W::PortLent},
        {S::Lent, Q::Replay, A::Refuse, W::PortLent},
        {S::Lent, Q::Sweep, A::Refuse, W::PortLent},
        {S::Lent, Q::Reconnect, A::Refuse, W::PortLent},
        // A connection under way is the port in use: it may be closed, lent or replaced.
        {S::Connecting, Q::Close, A::Go, W::None},
        {S::Connecting, Q::Lend, A::Go, W::None},
        {S::Connecting, Q::Replay, A::Go, W::None},
        {S::Connecting, Q::Sweep, A::Refuse, W::PortNotOpen},
        {S::Closed, Q::Sweep, A::Refuse, W::PortNotOpen},
        {S::Closed, Q::Open, A::Go, W::None},
        {S::Open, Q::Sweep, A::Go, W::None},
        {S::Open, Q::Lend, A::Go, W::None},
        {S::Open, Q::Replay, A::Go, W::None},
    };
    for (const auto &row : rows) {
        const PortDecision d = DecidePortRequest(row.state, row.request);
        EXPECT_EQ(d.answer, row.answer) << static_cast<int>(row.state) << "/" << static_cast<int>(row.request);
        EXPECT_EQ(d.why, row.why) << static_cast<int>(row.state) << "/" << static_cast<int>(row.request);
    }
}
