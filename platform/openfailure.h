#pragma once

// Why a port could not be opened, as the system tells it: what portinfo.h's
// DiagnoseOpenFailure answers and each platform's device look (portdevice.h)
// fills in.

#include <string>
#include <sys/types.h>
#include <vector>

namespace rovi {

// A process that has a device open.
struct PortHolder {
    pid_t pid;
    std::string command; // /proc/PID/comm, control characters shown as \xNN
};

// Why a port name could not be opened: the open's error number, and what
// the system says about the device.
struct OpenFailure {
    enum class Kind { Missing, Permission, Busy, Network, Other };
    Kind kind;
    int error;                       // the open's errno (Network: a NetFailure)
    std::string path;                // the device the name stands for (Missing: or the name)
    std::string group;               // Permission: the group that owns the device
    std::vector<PortHolder> holders; // Busy: who has it open, when we may see it
    std::string owner = {};          // Permission: the user that owns it
    bool group_may_open = true;      // Permission: the mode lets its group read and write it
};

} // namespace rovi
