#pragma once

#include "options.h"

#include "protocol/cardnumber.h"

#include <iosfwd>

namespace rovi::cli {

class ReaderLink;

// rovi-cli cards: listens for --seconds and prints the card test's table
// (or JSON with the same fields); exit 4 when no card was read.
int RunCards(const Invocation &invocation, ReaderLink &link, CardTextFormat format, std::ostream &out, std::ostream &err);

// rovi-cli card NUMBER: the number in every form (no reader needed).
int RunCard(const Invocation &invocation, std::ostream &out, std::ostream &err);

} // namespace rovi::cli
