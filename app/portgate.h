#pragma once

// Who has the window's port, and what a request for it does. The port is
// in one state at a time; every user of it (opening, closing,
// reconnecting, a batch or the search borrowing it, a replay, a sweep)
// asks here before it touches the link, so no path closes or lends the
// port under a sweep before the reader's power is back. Plain C++: the
// window says the state, this says the answer and why.

#include <string>

namespace rovi {

enum class PortState {
    Closed,     // nothing open, nothing under way
    Connecting, // an open under way (a device server's connection)
    Open,
    Lent,       // a batch or the search has it
    Sweeping,   // a power sweep has the reader: its power must go back first
    Restoring,  // the power an earlier sweep owes is going back (at the port's open)
};

enum class PortRequest {
    Open,      // 打开COM口, a port dialog's open, a reader found by the search
    Close,     // 关闭COM口, the close box
    Lend,      // a batch's 开始, the search looking at the window's port
    Replay,    // 回放会话… closes the port for its replay
    Sweep,     // 开始扫描
    Reconnect, // the reconnect watch's try
};

enum class PortAnswer {
    Go,         // carried out now
    AfterSweep, // the sweep stops and sets the power back; then it is carried out
    Refuse,     // not now: the window says why (PortRefusal)
};

// Why a request is refused.
enum class PortRefusal { None, SweepHasPort, RestoringPower, PortLent, PortNotOpen };

struct PortDecision {
    PortAnswer answer = PortAnswer::Go;
    PortRefusal why = PortRefusal::None;
};

PortDecision DecidePortRequest(PortState state, PortRequest request);

// Why, in the window's language ("" for None).
std::string PortRefusalText(PortRefusal why);

} // namespace rovi
