#pragma once

// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C in a terminal, the
// terminal closed; not one the program was started to ignore, as by nohup)
// end the program as its close box does: the port is closed (after a
// sweep's power is back), the record flushed and a demo's simulated reader
// stopped. POSIX only; Windows ends a window program by its close message.

class QWidget;

namespace rovi {

// From now on those signals close `window` (once it may close: a sweep
// sets the power back first) and end the program with it.
void QuitOnSignals(QWidget *window);
// Whether one came (a box it answered may still be returning).
bool QuitSignalled();

} // namespace rovi
