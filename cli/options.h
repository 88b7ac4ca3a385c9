#pragma once

// rovi-cli's command line: which command, on which port and line, with what.

#include "protocol/fieldwords.h"
#include "platform/linetypes.h"

#include <QStringList>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rovi::cli {

// Exit codes a script can rely on.
enum ExitCode : int {
    kExitDone = 0,
    kExitFailure = 1,      // anything else (a write that failed, an interrupted run)
    kExitUsage = 2,        // bad arguments or values; nothing was sent
    kExitOpenFailed = 3,   // the port could not be opened
    kExitNoReply = 4,      // no reply within the time-out
    kExitRefused = 5,      // a negative acknowledgement
    kExitNotVerified = 6,  // a reply that does not verify (checksum, form, --verify)
    kExitNoLevel = 7,      // sweep: no power level reads the cards asked for as asked
};

enum class Command { Ports, Query, Set, Reset, Send, Monitor, Provision, Scan, Cards, Sweep, Capture, Card };

struct LineOptions {
    std::string port;
    std::uint32_t baud = kFactoryBaudRate;
    Parity parity = Parity::None;
    DataBits data_bits = DataBits::Eight;
    StopBits stop_bits = StopBits::One;
};

struct SweepOptions {
    int from = 1, to = 32, step = 1; // power levels
    int dwell_s = 5;                 // counting at each level (--seconds)
    int settle_ms = 500;             // after each set, before counting
    std::vector<std::string> must, must_not; // cards, as the table shows them
    double min_rate = 1.0;           // reads per second a must-read card needs
};

struct Invocation {
    Command command = Command::Ports;
    LineOptions line;
    bool json = false;
    int timeout_ms = 1000; // as the window's reply time-out
    bool timeout_set = false; // --timeout given (monitor: silence that ends it)
    bool verify = false;   // set: query afterwards and compare
    bool force = false;    // capture: replace an existing file
    bool cards = false;    // monitor: card numbers only
    bool frames = false;   // monitor: the protocol view's rows
    std::string replay;    // monitor --frames: a capture file instead of a port
    std::string file;      // capture: the file to write
    std::optional<int> count; // monitor: chunks; provision: readers
    std::vector<FieldValue> fields; // set, provision
    std::string hex;                // send
    std::uint32_t card_number = 0;  // card: the number given
    std::string card_text;          // card: as given, spaces around it removed
    std::optional<int> id_from;     // provision
    std::string record;             // provision: CSV file
    std::vector<std::string> scan_ports; // scan: the ports to search (empty: the adapters present)
    std::vector<int> scan_rates;         // scan: the rates to try (empty: all eight)
    int seconds = 10;                    // cards: how long to listen (capture: 60)
    SweepOptions sweep;
};

// Text to print instead of running: help (exit 0, stdout) or an error
// (exit kExitUsage, stderr).
struct Message {
    std::string text;
    bool error;
};

std::variant<Invocation, Message> ParseCommandLine(const QStringList &arguments);

} // namespace rovi::cli
