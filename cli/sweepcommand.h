#pragma once

#include "options.h"

#include <iosfwd>
#include <string>

namespace rovi::cli {

class ReaderLink;

// rovi-cli sweep: counts the card reads at each power level, prints one
// line a level (or JSON) and the advice, and sets the power byte back;
// exit kExitNoLevel when no level reads the cards as asked.
// The original power byte is kept in the file PowerDutyPath() names before
// the first level is set, and cleared once it is back: a sweep cut short
// (killed, its reader gone) leaves it owed to the port's reader.
int RunSweep(const Invocation &invocation, ReaderLink &link, std::ostream &out, std::ostream &err);

// Where rovi-cli keeps the power its sweeps owe, between runs:
// ${XDG_STATE_HOME:-~/.local/state}/rovi-tool/powerrestore.ini (Windows:
// %LOCALAPPDATA%\rovi-tool\powerrestore.ini); empty when there is no such folder.
std::string PowerDutyPath();

} // namespace rovi::cli
