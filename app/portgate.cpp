#include "portgate.h"

namespace rovi {

PortDecision DecidePortRequest(PortState state, PortRequest request)
{
    using A = PortAnswer;
    using R = PortRequest;
    switch (state) {
    case PortState::Sweeping:
        // Closing waits for the power to go back and is then done; nothing
        // else may take the port from the sweep or reopen it under it.
        if (request == R::Close)
            return {A::AfterSweep, PortRefusal::None};
        return {A::Refuse, PortRefusal::SweepHasPort};
    case PortState::Lent:
        // Closing by hand means: not opened again when it comes back.
        if (request == R::Close || request == R::Lend)
            return {};
        return {A::Refuse, PortRefusal::PortLent};
    case PortState::Closed:
    case PortState::Connecting:
        if (request == R::Sweep)
            return {A::Refuse, PortRefusal::PortNotOpen};
        return {};
    case PortState::Open: return {};
    }
    return {};
}

} // namespace rovi
