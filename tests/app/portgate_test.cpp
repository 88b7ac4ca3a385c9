// The port's one gate: what each request does in each state of the port,
// the whole table.
#include "app/portgate.h"

#include <gtest/gtest.h>

#include <string>

using namespace rovi;

TEST(PortGate, EveryRequestInEveryState)
{
    // Requests in the order Open, Close, Lend, Replay, Sweep, Reconnect:
    // g go, w after the sweep's (or the owed) power is back, S refused (the
    // sweep has the port), R refused (the owed power is going back), L
    // refused (lent), N refused (not open).
    const struct {
        PortState state;
        const char *answers;
    } rows[] = {
        {PortState::Closed, "ggggNg"},
        {PortState::Connecting, "ggggNg"},
        {PortState::Open, "gggggg"},
        {PortState::Lent, "LggLLL"},
        {PortState::Sweeping, "SwSSSS"},
        {PortState::Restoring, "wwRRRw"},
    };
    const PortRequest requests[] = {PortRequest::Open,   PortRequest::Close, PortRequest::Lend,
                                    PortRequest::Replay, PortRequest::Sweep, PortRequest::Reconnect};
    const auto code = [](const PortDecision &d) {
        switch (d.answer) {
        case PortAnswer::Go: return d.why == PortRefusal::None ? 'g' : '?';
        case PortAnswer::AfterSweep: return d.why == PortRefusal::None ? 'w' : '?';
        case PortAnswer::Refuse: break;
        }
        switch (d.why) {
        case PortRefusal::SweepHasPort: return 'S';
        case PortRefusal::RestoringPower: return 'R';
        case PortRefusal::PortLent: return 'L';
        case PortRefusal::PortNotOpen: return 'N';
        case PortRefusal::None: break;
        }
        return '?';
    };
    for (const auto &row : rows) {
        std::string got;
        for (const PortRequest request : requests)
            got += code(DecidePortRequest(row.state, request));
        EXPECT_EQ(got, row.answers) << "state " << static_cast<int>(row.state);
    }
    // Every refusal says why; nothing else does.
    for (const PortRefusal why : {PortRefusal::SweepHasPort, PortRefusal::RestoringPower, PortRefusal::PortLent,
                                  PortRefusal::PortNotOpen})
        EXPECT_FALSE(PortRefusalText(why).empty());
    EXPECT_TRUE(PortRefusalText(PortRefusal::None).empty());
}
