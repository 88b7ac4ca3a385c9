#pragma once

// rovi-cli's captured sessions: `monitor --frames` (the protocol view's
// rows, live or from a capture file) and `capture` (a port's received
// chunks into a capture file).

#include "options.h"

#include <iosfwd>

namespace rovi::cli {

class ReaderLink;

// monitor --frames on a port: a row as each is cut, until interrupted, N
// rows, or (with --timeout) that long a silence (exit 4).
int RunFrames(const Invocation &invocation, ReaderLink &link, std::ostream &out, std::ostream &err);
// monitor --frames --replay FILE: every row of the capture (exit 1 when it
// cannot be read or holds no chunk).
int RunFramesOfCapture(const Invocation &invocation, std::ostream &out, std::ostream &err);
// capture: --seconds of received chunks into the file, each written as it
// comes; a summary line at the end.
int RunCapture(const Invocation &invocation, ReaderLink &link, std::ostream &out, std::ostream &err);

} // namespace rovi::cli
