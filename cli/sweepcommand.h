#pragma once

#include "options.h"

#include <iosfwd>

namespace rovi::cli {

class ReaderLink;

// rovi-cli sweep: counts the card reads at each power level, prints one
// line a level (or JSON) and the advice, and sets the power byte back;
// exit kExitNoLevel when no level reads the cards as asked.
int RunSweep(const Invocation &invocation, ReaderLink &link, std::ostream &out, std::ostream &err);

} // namespace rovi::cli
