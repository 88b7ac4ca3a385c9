/*
 * Turns the program's arguments into either an Invocation to run or a Message to print, which is
 * help, version or error text. The kCommands table maps each command word to its Command, whether
 * it needs -p, and its own help text. ParseCommandLine resolves the command from the first
 * positional word and refuses options the command does not use. It then checks each option's value
 * against its range and reads the command's positional arguments. For set and provision, it merges
 * the FIELD=VALUE words with the fields of a profile file.
 */
#include "options.h"

#include <algorithm>

#include "protocol/cardnumber.h"
#include "protocol/powersweep.h"
#include "protocol/profile.h"
#include "ui/qtext.h"

#include <QCommandLineParser>
#include <QFile>

#include <array>

namespace rovi::cli {

namespace {

// One row of the command table; ParseCommandLine finds a row by comparing the first positional
// word with name.
struct CommandInfo {
    Command command;
    const char *name;
    // Checked after parsing: a command with this set and no -p is an error unless --replay stands
    // in for the port.
    bool needs_port;
    // Printed as it is for `rovi-cli COMMAND --help`, in place of kUsage.
    const char *help;
};

// Twelve rows, searched in order by name; a word matching no row leaves the command unknown, which
// is an error unless --help or --version is given.
const std::array<CommandInfo, 12> kCommands{{
    {Command::Ports, "ports", false,
     "rovi-cli ports [--json]\n"
     "  The serial devices present: path, stable by-id name, description, and\n"
     "  who holds it when it is busy.\n"
     "  example: rovi-cli ports --json\n"},
    {Command::Query, "query", true,
     "rovi-cli -p PORT query [--json]\n"
     "  Sends the query frame and prints the reader's settings and raw bytes.\n"
     "  example: rovi-cli -p /dev/ttyUSB0 query\n"},
    {Command::Set, "set", true,
     "rovi-cli -p PORT set FIELD=VALUE... [--profile FILE] [--verify]\n"
     "  One field goes as a single-field frame, several as one set-all frame\n"
     "  with the others left unchanged. Fields:\n"
     "    ctrl=HH  id=1..240  wiegand=dip|26|34|36|44|off\n"
     "    format=standard|hex|dec|off  baud=1200..115200\n"
     "    power=external|software:1..32  reread=Ns|Nm[,leave] (0..60)\n"
     "    send=Ns (0..60) or N.Ns (0.0..6.0, in tenths)\n"
     "  --profile FILE takes the fields from a profile (one FIELD=VALUE a line,\n"
     "  # comments; the window's 保存参数 writes one); words given as well take\n"
     "  the place of the profile's.\n"
     "  example: rovi-cli -p /dev/ttyUSB0 set id=17 wiegand=34 baud=9600 --verify\n"},
    {Command::Reset, "reset", true,
     "rovi-cli -p PORT reset\n"
     "  Restores the reader's factory settings.\n"
     "  example: rovi-cli -p /dev/ttyUSB0 reset\n"},
    {Command::Send, "send", true,
     "rovi-cli -p PORT send HEX\n"
     "  Sends raw bytes typed as hex (pairs from the first digit, anything else\n"
     "  separates) and prints the first chunk that comes back.\n"
     "  example: rovi-cli -p /dev/ttyUSB0 send 'FE F1 00 00 00 00 00 00 00 00 00 FF'\n"},
    {Command::Monitor, "monitor", true,
     "rovi-cli -p PORT monitor [--json] [--cards | --frames] [--count N] [--timeout MS]\n"
     "rovi-cli monitor --frames --replay FILE [--json]\n"
     "  Prints every received chunk as it closes (time, hex, text) until\n"
     "  interrupted, N chunks, or (with --timeout) MS ms of silence (exit 4).\n"
     "  --cards prints each chunk that is no reply: its digits, or its hex\n"
     "  line for a card in the reader's binary format (标准格式).\n"
     "  --frames prints a row per frame, card record or run of unknown bytes,\n"
     "  as the window's protocol view shows them: number, ms since the first,\n"
     "  tx/rx, kind (query set set_all factory_reset raw report ack_ok\n"
     "  ack_failed card echo unknown), the settings or card it carries, the\n"
     "  bytes, the request a reply answers and its latency, and a problem\n"
     "  (bad_checksum no_reply unrequested not_a_frame refused). --count counts\n"
     "  rows.\n"
     "  With --replay FILE the rows of a captured session (记录会话…, rovi-cli\n"
     "  capture), both directions, instead of a port.\n"
     "  example: rovi-cli monitor --frames --replay site.jsonl --json\n"},
    {Command::Provision, "provision", true,
     "rovi-cli -p PORT provision FIELD=VALUE... [--profile FILE] [--id-from N] [--record FILE] [--count N]\n"
     "  For each reader plugged in: waits for PORT to appear, sets the fields\n"
     "  (and the next ID with --id-from), verifies them by a query, prints a\n"
     "  result line (appended to FILE as CSV), waits for PORT to disappear.\n"
     "  Runs until interrupted or N readers are done. --profile as for set (with\n"
     "  --id-from the counting ID takes the place of the profile's id).\n"
     "  example: rovi-cli -p /dev/serial/by-id/usb-… provision wiegand=34 baud=9600 \\\n"
     "           --id-from 17 --record site.csv\n"},
    {Command::Scan, "scan", false,
     "rovi-cli scan [--port PORT]... [--baud RATE]... [--timeout MS] [--json]\n"
     "  Finds readers whose port and baud rate nobody knows: the query at each\n"
     "  rate (all eight, or those given) on each port (the USB and ACM adapters\n"
     "  present, or those given) at once; one line per reader found: port,\n"
     "  rate and its settings. Exit 0 when one answered, 4 when none did, 3\n"
     "  when no port could be opened. --timeout bounds the whole search.\n"
     "  example: rovi-cli scan --port /dev/ttyUSB0 --port /dev/ttyUSB1\n"},
    {Command::Capture, "capture", true,
     "rovi-cli -p PORT capture [--seconds S] [--force] FILE\n"
     "  Writes every chunk received for S seconds (default 60) to FILE, a\n"
     "  capture (one JSON object a line: ms, dir, hex; see the guide) that\n"
     "  reader-sim --replay, rovi-tool --replay and monitor --frames --replay\n"
     "  play back. FILE must not exist yet (--force replaces it); it must be\n"
     "  a regular file (no link, FIFO or device), and the capture ends at 64 MB.\n"
     "  example: rovi-cli -p /dev/ttyUSB0 capture --seconds 300 site.jsonl\n"},
    {Command::Cards, "cards", true,
     "rovi-cli -p PORT cards [--seconds S] [--json]\n"
     "  Listens for S seconds (default 10) and prints which cards the reader\n"
     "  read: one line a card with its reads, first and last read, the mean\n"
     "  interval, the reads in the last minute and whether it has left (not\n"
     "  read for the last 3 s). Replies to other programs' commands are no\n"
     "  cards. Exit 0 when a card was read, 4 when none was.\n"
     "  example: rovi-cli -p /dev/ttyUSB0 cards --seconds 30 --json\n"},
    {Command::Sweep, "sweep", true,
     "rovi-cli -p PORT sweep [--from L] [--to L] [--step N] [--seconds S] [--settle MS]\n"
     "                  [--must CARD]... [--must-not CARD]... [--min-rate R] [--json]\n"
     "  Which power level reads the gate and not the car park: reads the\n"
     "  reader's settings, then sets software power at each level from L to L\n"
     "  (default 1 to 32, every N), waits MS ms (default 500) and counts the\n"
     "  card reads for S seconds (default 5). Prints one line a level (reads per\n"
     "  second of each card) and the advice: the usable levels, from the lowest\n"
     "  at which every --must card (default: every card seen) is read at least\n"
     "  R times a second (default 1) to the last that read no --must-not card,\n"
     "  and the advised level: the lowest of them whose swept level below reads\n"
     "  every must card too (a step of margin), else the lowest. The power byte\n"
     "  read first is set back at the end and on Ctrl-C, TERM or HUP. Cards are\n"
     "  named by number in any form (12345678, 00BC614E, 188,24910; see card)\n"
     "  whatever the reader's format, or as the table shows them; one named but\n"
     "  never read is said, and nothing is advised. Exit 0 with a\n"
     "  level advised, 7 when no level reads the cards as asked.\n"
     "  example: rovi-cli -p /dev/ttyUSB0 sweep --to 20 --must 12345678 --must-not 87654321\n"},
    {Command::Card, "card", false,
     "rovi-cli card NUMBER [--json]\n"
     "  A card's number in every form an installer meets it: the decimal\n"
     "  printed on the tag (ten digits), hex, what an access controller gets\n"
     "  over Wiegand 26 (facility,card of the low 24 bits) and Wiegand 34 (the\n"
     "  32-bit value), with their bit strings (parity bits first and last), and\n"
     "  the reader's standard-format record. NUMBER in any of them: decimal\n"
     "  digits (digits alone are decimal, as on a tag), hex with a letter, after\n"
     "  0x or $, or before h (0x00123456), FACILITY,CARD, or the record's bytes\n"
     "  in quotes. No reader is needed.\n"
     "  example: rovi-cli card 188,24910\n"},
}};

// Printed for --help when no known command word is given; like the per-command help, it is written
// by hand, so a new option needs adding here as well.
const char kUsage[] =
    "usage: rovi-cli [options] COMMAND [arguments]\n"
    "\n"
    "The 2.4 GHz card reader from scripts. Commands: ports, query, set, reset,\n"
    "send, monitor, capture, provision, scan, cards, sweep, card; `rovi-cli\n"
    "COMMAND --help` tells more.\n"
    "\n"
    "options:\n"
    "  -p, --port PORT       the serial device (/dev/ttyUSB0, /dev/serial/by-id/…, COMn)\n"
    "  -b, --baud RATE       line speed (default 9600)\n"
    "  --parity P            none, odd, even, mark or space (default none)\n"
    "  --data-bits N         5 to 8 (default 8)\n"
    "  --stop-bits N         1, 1.5 or 2 (default 1)\n"
    "  --timeout MS          how long to wait for a reply (default 1000);\n"
    "                        monitor: the silence that ends it (default none)\n"
    "  --json                print JSON (one object; monitor: one a line)\n"
    "  --verify              set: query afterwards and compare\n"
    "  --force               capture: replace FILE if it exists\n"
    "  --cards               monitor: card numbers only (no replies)\n"
    "  --frames              monitor: a row per frame, card or unknown bytes\n"
    "  --replay FILE         monitor --frames: the rows of a capture file\n"
    "  --count N             monitor: stop after N chunks; provision: after N readers\n"
    "  --seconds S           cards: listen this long (default 10); sweep: at each\n"
    "                        level (default 5); capture: (default 60)\n"
    "  --from L, --to L      sweep: the power levels, 1 to 32 (default all)\n"
    "  --step N              sweep: every Nth level (default 1)\n"
    "  --settle MS           sweep: the wait after each set (default 500)\n"
    "  --must CARD           sweep: a card that must be read (again for more)\n"
    "  --must-not CARD       sweep: a card that must not be read (again for more)\n"
    "  --min-rate R          sweep: the reads per second a must card needs (default 1)\n"
    "  --id-from N           provision: the first reader's ID, counting up\n"
    "  --record FILE         provision: append each result to FILE as CSV\n"
    "  --profile FILE        set, provision: the fields from a profile file\n"
    "  --version             print the version\n"
    "  -h, --help            this text\n"
    "\n"
    "exit codes:\n"
    "  0 done   1 other failure   2 bad arguments (nothing sent)\n"
    "  3 the port could not be opened   4 no reply within the time-out\n"
    "  5 the reader refused (negative acknowledgement)\n"
    "  6 a reply that does not verify   7 sweep: no level reads the cards as asked\n";

// Every refusal goes through here: the message is prefixed with the program's name, points to
// --help, and carries true, where help and version text carry false.
Message Error(const QString &text)
{
    return {"rovi-cli: " + text.toStdString() + "\n(rovi-cli --help tells more)\n", true};
}

// Despite the name, low may be 0 (--settle uses 0 to 60000). toInt rejects text that is not a
// whole number, so "1.5", "10ms" and values beyond int all give nullopt, as do numbers outside
// low..high: with low 1, "0" gives nullopt.
std::optional<int> PositiveInt(const QString &text, int low, int high)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return std::nullopt;
    return v;
}

// A profile's fields, or why it cannot be used.
std::variant<std::vector<FieldValue>, QString> ReadProfile(const QString &path)
{
    // Errors come back as text ready for Error, so the caller need not know whether opening,
    // reading or parsing failed.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the profile %1: %2").arg(path, file.errorString());
    // Reads at most one byte past kMaxProfileBytes, which bounds memory for a huge file while
    // still telling a file over the limit apart from one exactly at it.
    const QByteArray bytes = file.read(static_cast<qint64>(kMaxProfileBytes) + 1);
    const auto parsed = ParseProfile(ViewOf(bytes));
    // A line number above 0 ties the error to a line of the file; 0 gives a message about the file
    // as a whole.
    if (const auto *error = std::get_if<ProfileError>(&parsed))
        return error->line > 0 ? QStringLiteral("profile %1, line %2: %3").arg(path).arg(error->line).arg(QString::fromStdString(error->reason))
                               : QStringLiteral("profile %1: %2").arg(path, QString::fromStdString(error->reason));
    return std::get<std::vector<FieldValue>>(parsed);
}

} // namespace

// Parses the options in one pass, then checks them in a fixed order: version, help, the command
// word, options that do not belong, each value's range, then positional arguments. The first
// problem found is the one reported. Anything not set keeps the value Invocation starts with.
std::variant<Invocation, Message> ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // A single dash followed by a word is read as a long option, so -port means --port; -p and -h
    // still work as the short names.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The descriptions are empty because help comes from kUsage and kCommands, not from the
    // parser.
    const QCommandLineOption port(QStringList{"p", "port"}, "", "PORT");
    const QCommandLineOption baud(QStringList{"b", "baud"}, "", "RATE");
    const QCommandLineOption parity("parity", "", "P");
    const QCommandLineOption data_bits("data-bits", "", "N");
    const QCommandLineOption stop_bits("stop-bits", "", "N");
    const QCommandLineOption timeout("timeout", "", "MS");
    const QCommandLineOption json("json");
    const QCommandLineOption verify("verify");
    const QCommandLineOption force("force");
    const QCommandLineOption cards("cards");
    const QCommandLineOption frames("frames");
    const QCommandLineOption replay("replay", "", "FILE");
    const QCommandLineOption count("count", "", "N");
    const QCommandLineOption seconds("seconds", "", "S");
    const QCommandLineOption id_from("id-from", "", "N");
    const QCommandLineOption record("record", "", "FILE");
    const QCommandLineOption profile("profile", "", "FILE");
    const QCommandLineOption from("from", "", "L");
    const QCommandLineOption to("to", "", "L");
    const QCommandLineOption step("step", "", "N");
    const QCommandLineOption settle("settle", "", "MS");
    const QCommandLineOption must("must", "", "CARD");
    const QCommandLineOption must_not("must-not", "", "CARD");
    const QCommandLineOption min_rate("min-rate", "", "R");
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version("version");
    parser.addOptions({version, port, baud, parity, data_bits, stop_bits, timeout, json, verify, force, cards, frames, replay, count, seconds, id_from,
                       record, profile, from, to, step, settle, must, must_not, min_rate, help});
    // Fails on an unknown option or an option missing its value; nothing below runs then.
    if (!parser.parse(arguments))
        return Error(parser.errorText());

    const QStringList words = parser.positionalArguments();
    const CommandInfo *info = nullptr;
    // The command is looked up before --help is handled, so `rovi-cli set --help` prints set's own
    // text.
    if (!words.isEmpty())
        for (const CommandInfo &c : kCommands)
            if (words[0] == QLatin1String(c.name))
                info = &c;
    // --version wins over everything, even an unknown command; --help wins over a missing or
    // unknown command, which then gets the general usage.
    if (parser.isSet(version))
        return Message{std::string("rovi-cli ") + ROVI_VERSION + "\n", false};
    if (parser.isSet(help))
        return Message{info ? info->help : kUsage, false};
    if (words.isEmpty())
        return Error("no command given");
    if (!info)
        return Error("unknown command '" + words[0] + "'");

    // Options the command has no use for are refused, not ignored.
    {
        // Pairs an option with the commands that accept it; the option is held by reference to the
        // locals above.
        struct Use {
            const QCommandLineOption &option;
            std::initializer_list<Command> commands;
        };
        // The commands that open a serial line, so parity, data bits and stop bits apply to them;
        // scan is left out because it chooses its own line settings.
        const std::initializer_list<Command> on_line{Command::Query,   Command::Set,       Command::Reset,
                                                     Command::Send,    Command::Monitor,   Command::Provision,
                                                     Command::Cards,   Command::Sweep,     Command::Capture};
        // Scan accepts --port and --baud as well, since it takes a list of each.
        const std::initializer_list<Command> on_line_or_scan{Command::Query,   Command::Set,       Command::Reset,
                                                             Command::Send,    Command::Monitor,   Command::Provision,
                                                             Command::Scan,    Command::Cards,     Command::Sweep,
                                                             Command::Capture};
        // --timeout applies only where a reply is awaited; cards and capture listen for --seconds
        // instead, and ports and card touch no reader.
        const std::initializer_list<Command> waiting_for_replies{Command::Query,   Command::Set,       Command::Reset,
                                                                 Command::Send,    Command::Monitor,   Command::Provision,
                                                                 Command::Scan,    Command::Sweep};
        const std::initializer_list<Command> sweep_only{Command::Sweep};
        // For example, `rovi-cli ports --verify` ends with "--verify does not apply to ports";
        // when several options are wrong, the one earliest in this table is named.
        const Use uses[] = {
            {port, on_line_or_scan},
            {baud, on_line_or_scan},
            {parity, on_line},
            {data_bits, on_line},
            {stop_bits, on_line},
            {timeout, waiting_for_replies},
            {json, {Command::Ports, Command::Query, Command::Set, Command::Send, Command::Monitor, Command::Provision,
                    Command::Scan, Command::Cards, Command::Sweep, Command::Card}},
            {verify, {Command::Set}},
            {force, {Command::Capture}},
            {cards, {Command::Monitor}},
            {frames, {Command::Monitor}},
            {replay, {Command::Monitor}},
            {count, {Command::Monitor, Command::Provision}},
            {seconds, {Command::Cards, Command::Sweep, Command::Capture}},
            {from, sweep_only},
            {to, sweep_only},
            {step, sweep_only},
            {settle, sweep_only},
            {must, sweep_only},
            {must_not, sweep_only},
            {min_rate, sweep_only},
            {id_from, {Command::Provision}},
            {record, {Command::Provision}},
            {profile, {Command::Set, Command::Provision}},
        };
        for (const Use &use : uses) {
            // True when the resolved command appears in this option's list.
            const bool applies = std::find(use.commands.begin(), use.commands.end(), info->command) != use.commands.end();
            // names().back() is the long name ("port", not "p"), so the message reads --port
            // whichever spelling was typed.
            if (parser.isSet(use.option) && !applies)
                return Error(QStringLiteral("--%1 does not apply to %2").arg(use.option.names().back(), info->name));
        }
    }

    // The flags are copied before the checks on how they combine, since those checks read inv.
    Invocation inv;
    inv.command = info->command;
    inv.json = parser.isSet(json);
    inv.verify = parser.isSet(verify);
    inv.force = parser.isSet(force);
    inv.cards = parser.isSet(cards);
    inv.frames = parser.isSet(frames);
    // Empty when --replay is not given; Run sends monitor to the replay path only when this is
    // non-empty.
    inv.replay = parser.value(replay).toStdString();
    // --cards and --frames print in different ways and cannot both run; --replay only makes sense
    // with --frames.
    if (inv.cards && inv.frames)
        return Error("--cards or --frames, not both");
    if (parser.isSet(replay) && !inv.frames)
        return Error("--replay goes with --frames");
    inv.line.port = parser.value(port).toStdString();
    // A replay reads a file, not a port, so giving both is refused rather than ignoring one of
    // them.
    if (parser.isSet(replay) && !inv.line.port.empty())
        return Error("--replay reads a capture instead of a port: give one of them");
    // --replay is accepted only by monitor, so this exception is for `monitor --frames --replay`
    // alone.
    if (info->needs_port && inv.line.port.empty() && !parser.isSet(replay))
        return Error(QStringLiteral("%1 needs a port: -p PORT").arg(info->name));
    // When --baud is repeated, value() returns the last one; for scan, every value is also checked
    // below against the reader's rates.
    if (parser.isSet(baud)) {
        const auto rate = PositiveInt(parser.value(baud), 1, 4000000);
        if (!rate)
            return Error("--baud wants a rate from 1 to 4000000, not '" + parser.value(baud) + "'");
        inv.line.baud = static_cast<std::uint32_t>(*rate);
    }
    if (parser.isSet(parity)) {
        // The index becomes the Parity value, so this list's order must match that enum's order;
        // toLower makes "EVEN" valid too.
        const QStringList names{"none", "odd", "even", "mark", "space"};
        const int index = names.indexOf(parser.value(parity).toLower());
        if (index < 0)
            return Error("--parity wants none, odd, even, mark or space, not '" + parser.value(parity) + "'");
        inv.line.parity = static_cast<Parity>(index);
    }
    if (parser.isSet(data_bits)) {
        const auto bits = PositiveInt(parser.value(data_bits), 5, 8);
        if (!bits)
            return Error("--data-bits wants 5 to 8, not '" + parser.value(data_bits) + "'");
        // Maps 5..8 onto 0..3, so DataBits must list its values from five bits up.
        inv.line.data_bits = static_cast<DataBits>(*bits - 5);
    }
    if (parser.isSet(stop_bits)) {
        const QString v = parser.value(stop_bits);
        // Only these exact spellings are accepted: "1.0" or "two" are refused.
        if (v == "1")
            inv.line.stop_bits = StopBits::One;
        else if (v == "1.5")
            inv.line.stop_bits = StopBits::OnePointFive;
        else if (v == "2")
            inv.line.stop_bits = StopBits::Two;
        else
            return Error("--stop-bits wants 1, 1.5 or 2, not '" + v + "'");
    }
    if (parser.isSet(timeout)) {
        const auto ms = PositiveInt(parser.value(timeout), 1, 3600000);
        if (!ms)
            return Error("--timeout wants milliseconds from 1 to 3600000, not '" + parser.value(timeout) + "'");
        inv.timeout_ms = *ms;
        // Records that the time-out was given explicitly: monitor and scan wait without limit
        // unless it is set, whatever timeout_ms holds.
        inv.timeout_set = true;
    }
    if (parser.isSet(count)) {
        // Zero is refused; provision with no --count runs until stopped.
        inv.count = PositiveInt(parser.value(count), 1, 2147483647);
        if (!inv.count)
            return Error("--count wants a positive number, not '" + parser.value(count) + "'");
    }
    if (parser.isSet(id_from)) {
        // The first ID must itself be a valid reader ID; provision counts up from it.
        inv.id_from = PositiveInt(parser.value(id_from), kIdMin, kIdMax);
        if (!inv.id_from)
            return Error(QStringLiteral("--id-from wants an ID from %1 to %2, not '%3'")
                             .arg(kIdMin).arg(kIdMax).arg(parser.value(id_from)));
    }
    // One --seconds serves the cards listening time, the sweep's time at each level and the
    // capture length; only capture gets its default here.
    if (parser.isSet(seconds)) {
        const auto s = PositiveInt(parser.value(seconds), 1, 86400);
        if (!s)
            return Error("--seconds wants a number of seconds from 1 to 86400, not '" + parser.value(seconds) + "'");
        inv.seconds = *s;
        inv.sweep.dwell_s = *s;
    } else if (inv.command == Command::Capture) {
        inv.seconds = 60;
    }
    if (inv.command == Command::Sweep) {
        SweepOptions &sw = inv.sweep;
        // Each row binds a field of sw by reference, so the loop below writes each valid value
        // straight into the sweep options.
        const struct {
            const QCommandLineOption &option;
            int &value;
            int low, high;
            const char *wants;
        } numbers[] = {
            {from, sw.from, kSweepMinLevel, kSweepMaxLevel, "a power level from 1 to 32"},
            {to, sw.to, kSweepMinLevel, kSweepMaxLevel, "a power level from 1 to 32"},
            {step, sw.step, 1, kSweepMaxLevel, "a step from 1 to 32"},
            {settle, sw.settle_ms, 0, 60000, "milliseconds from 0 to 60000"},
        };
        for (const auto &n : numbers)
            if (parser.isSet(n.option)) {
                // A value out of range names the option and its range, for example "--to wants a
                // power level from 1 to 32, not '40'".
                const auto v = PositiveInt(parser.value(n.option), n.low, n.high);
                if (!v)
                    return Error(QStringLiteral("--%1 wants %2, not '%3'")
                                     .arg(n.option.names().back(), QLatin1String(n.wants), parser.value(n.option)));
                n.value = *v;
            }
        if (parser.isSet(min_rate)) {
            bool ok = false;
            const double r = parser.value(min_rate).toDouble(&ok);
            // Written as !(r > 0) so that "nan", for which every comparison is false, is refused;
            // "inf" fails the upper bound.
            if (!ok || !(r > 0) || r > 1000)
                return Error("--min-rate wants reads per second above 0 and up to 1000, not '" + parser.value(min_rate) + "'");
            sw.min_rate = r;
        }
        // Cards are kept as text here, in whatever form was typed, and read as numbers later.
        for (const QString &card : parser.values(must))
            sw.must.push_back(card.toStdString());
        for (const QString &card : parser.values(must_not))
            sw.must_not.push_back(card.toStdString());
    }
    inv.record = parser.value(record).toStdString();
    // values() returns every repetition in the order given, so `--port A --port B` searches both
    // ports.
    if (inv.command == Command::Scan) {
        // Each may be given more than once.
        for (const QString &p : parser.values(port))
            inv.scan_ports.push_back(p.toStdString());
        for (const QString &b : parser.values(baud)) {
            const auto rate = PositiveInt(b, 1, 4000000);
            // A rate must be one the reader offers, not just any line speed, since scan queries at
            // each rate given.
            if (!rate || std::find(std::begin(kBaudRateValues), std::end(kBaudRateValues), *rate) == std::end(kBaudRateValues))
                return Error("scan: --baud wants one of the reader's rates, 1200 to 115200, not '" + b + "'");
            inv.scan_rates.push_back(*rate);
        }
    }

    // The positional words after the command word.
    const QStringList rest = words.mid(1);
    switch (inv.command) {
    case Command::Ports:
    case Command::Query:
    case Command::Reset:
    case Command::Monitor:
    case Command::Scan:
    case Command::Cards:
    case Command::Sweep:
        // These commands take no positional argument, so any word left over is refused.
        if (!rest.isEmpty())
            return Error(QStringLiteral("%1 takes no arguments").arg(info->name));
        break;
    case Command::Capture:
        // capture takes exactly one FILE to write to.
        if (rest.size() != 1)
            return Error("capture wants one FILE to write");
        inv.file = rest[0].toStdString();
        break;
    case Command::Send:
        if (rest.size() != 1)
            return Error("send wants one HEX argument (quote it when it has spaces)");
        // Kept as typed; Run refuses it before opening the port if it holds no hexadecimal digit.
        inv.hex = rest[0].toStdString();
        break;
    case Command::Card: {
        if (rest.size() != 1)
            return Error("card wants one NUMBER (quote a record's bytes)");
        // Parsing happens now so that a bad number is reported as a usage error; the trimmed text
        // is kept for display.
        const auto number = ParseCardNumber(rest[0].toStdString());
        if (!number)
            return Error("'" + rest[0] +
                         "' is no card number: decimal digits up to 4294967295, hex with a letter or after 0x, "
                         "FACILITY,CARD (0-255,0-65535), or a record's bytes 02 .. .. .. .. CHECK 03");
        inv.card_number = *number;
        inv.card_text = rest[0].trimmed().toStdString();
        break;
    }
    case Command::Set:
    case Command::Provision: {
        std::vector<std::string> assignments;
        for (const QString &word : rest)
            assignments.push_back(word.toStdString());
        std::vector<FieldValue> from_profile;
        // A profile that cannot be read or parsed stops the whole command, even when words would
        // have replaced all its fields.
        if (parser.isSet(profile)) {
            auto read = ReadProfile(parser.value(profile));
            if (const auto *error = std::get_if<QString>(&read))
                return Error(*error);
            from_profile = std::get<std::vector<FieldValue>>(read);
        }
        // With no words, the fields come only from the profile, if one was given.
        if (!assignments.empty()) {
            auto parsed = ParseAssignments(assignments);
            if (const auto *error = std::get_if<FieldError>(&parsed))
                return Error(QString::fromStdString(error->message));
            inv.fields = std::get<std::vector<FieldValue>>(parsed);
        }
        // Only an id= typed as a word conflicts; an id in the profile is dropped quietly below
        // instead.
        if (inv.command == Command::Provision && inv.id_from)
            for (const FieldValue &f : inv.fields)
                if (f.field == Field::id_addr)
                    return Error("give either id= or --id-from, not both");
        // The words given take the place of the profile's; with --id-from
        // the counting ID takes the place of the profile's id.
        for (const FieldValue &f : from_profile) {
            // For example, profile id=3 baud=9600 with the word baud=19200 gives baud=19200 then
            // id=3: the typed words come first, then the profile fields they did not replace.
            const bool replaced = std::any_of(inv.fields.begin(), inv.fields.end(),
                                              [&](const FieldValue &given) { return given.field == f.field; });
            if (!replaced && !(f.field == Field::id_addr && inv.id_from))
                inv.fields.push_back(f);
        }
        // Provision with --id-from and no fields is allowed, since each reader still gets its
        // counting ID; anything else needs at least one field.
        if (inv.fields.empty() && !(inv.command == Command::Provision && inv.id_from))
            return Error("no FIELD=VALUE given");
        break;
    }
    }
    // Converted to the variant's Invocation alternative; every error returned before this point is
    // a Message.
    return inv;
}

} // namespace rovi::cli
