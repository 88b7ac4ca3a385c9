#include "portgate.h"

#include "base/texts.h"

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
    case PortState::Restoring:
        // A few hundred milliseconds: opening again (another rate, another
        // port) and closing wait for it; nothing else takes the port meanwhile.
        if (request == R::Open || request == R::Close || request == R::Reconnect)
            return {A::AfterSweep, PortRefusal::None};
        return {A::Refuse, PortRefusal::RestoringPower};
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

std::string PortRefusalText(PortRefusal why)
{
    switch (why) {
    case PortRefusal::SweepHasPort: return Translated("PortGate", "功率扫描正在使用串口：先停止扫描，功率恢复后再试。");
    case PortRefusal::RestoringPower: return Translated("PortGate", "正在恢复上次扫描前的功率：完成后再试。");
    case PortRefusal::PortLent: return Translated("PortGate", "串口已借给批量设置或读卡器搜索：等它用完再试。");
    case PortRefusal::PortNotOpen: return Translated("PortGate", "串口未打开：先打开读卡器的串口");
    case PortRefusal::None: break;
    }
    return {};
}

} // namespace rovi
