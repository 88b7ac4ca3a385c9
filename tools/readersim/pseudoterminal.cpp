/*
 * Opens a pseudo-terminal pair and keeps its slave side open through a second descriptor set to
 * raw mode, so the master can be driven while other programs open the slave by its path. Both
 * descriptors can be closed early on demand, and closing again does nothing.
 */
#include "pseudoterminal.h"

#include <fcntl.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace rovi::sim {

PseudoTerminal::PseudoTerminal(bool nonblocking_master)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | (nonblocking_master ? O_NONBLOCK : 0));
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        CloseMaster();
        throw std::runtime_error("no pseudo-terminal");
    }
    slave_path_ = ptsname(master_);
    // Termios attributes belong to the terminal, not the descriptor, so raw mode set through this
    // descriptor also holds for any later opener of the path.
    keeper_ = open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (keeper_ < 0 || tcgetattr(keeper_, &t) != 0) {
        CloseKeeper();
        CloseMaster();
        throw std::runtime_error("cannot open the pseudo-terminal's slave side");
    }
    cfmakeraw(&t);
    tcsetattr(keeper_, TCSANOW, &t);
}

PseudoTerminal::~PseudoTerminal()
{
    CloseKeeper();
    CloseMaster();
}

std::size_t PseudoTerminal::Unread() const
{
    int waiting = 0;
    if (keeper_ < 0 || ioctl(keeper_, FIONREAD, &waiting) != 0 || waiting < 0)
        return 0;
    return static_cast<std::size_t>(waiting);
}

void PseudoTerminal::CloseKeeper()
{
    if (keeper_ >= 0)
        close(keeper_);
    keeper_ = -1;
}

void PseudoTerminal::CloseMaster()
{
    if (master_ >= 0)
        close(master_);
    master_ = -1;
}

} // namespace rovi::sim
