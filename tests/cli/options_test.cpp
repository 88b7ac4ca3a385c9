/*
 * Tests that ParseCommandLine turns an argument list into either an Invocation or a Message. A
 * parameterized table checks many argument lists at once: each row either must parse, or must fail
 * with a message containing a given fragment. Separate tests then check parsed values field by
 * field, per-command help text, and profile files read from a temporary directory. Every test goes
 * through Parse, so each row lists only the words after the program name.
 */
#include "cli/options.h"

#include "tests/support/rowname.h"
#include "tests/support/tempdir.h"

#include <fstream>

#include <gtest/gtest.h>

using namespace rovi;
using namespace rovi::cli;

namespace {

// One table row. A null error means the arguments must yield an Invocation; otherwise error is a
// fragment the error text must contain, so a row pins only the telling part, such as "fast" for
// --fast.
struct ArgsCase {
    const char *name;
    QStringList args;
    const char *error; // part of the message, or nullptr when it parses
};

class CommandLine : public testing::TestWithParam<ArgsCase> {};

// args is taken by value, so prepending the program name, as argv[0] would carry it, leaves the
// caller's list untouched.
std::variant<Invocation, Message> Parse(QStringList args)
{
    args.prepend("rovi-cli");
    return ParseCommandLine(args);
}

} // namespace

// Each row runs on its own, so row order in the table has no effect.
TEST_P(CommandLine, ParsesOrSaysWhatIsWrong)
{
    const auto parsed = Parse(GetParam().args);
    if (!GetParam().error) {
        // The streamed text is only evaluated when the expectation fails, and then parsed holds a
        // Message, so std::get reaches the parser's own complaint instead of throwing.
        EXPECT_TRUE(std::holds_alternative<Invocation>(parsed)) << std::get<Message>(parsed).text;
        return;
    }
    // ASSERT rather than EXPECT: on an Invocation the test must stop here, or the std::get calls
    // below would throw bad_variant_access.
    ASSERT_TRUE(std::holds_alternative<Message>(parsed));
    // The Message must be flagged as an error; help text also comes back as a Message, but with
    // the flag clear.
    EXPECT_TRUE(std::get<Message>(parsed).error);
    EXPECT_NE(std::get<Message>(parsed).text.find(GetParam().error), std::string::npos) << std::get<Message>(parsed).text;
}

// Rows cover which commands need a port (ports and card do not; query and capture do), which
// options belong to which command, and range limits. For example, --id-from 241 is refused against
// the range 1 to 240, and --to 33 against power levels 1 to 32.
INSTANTIATE_TEST_SUITE_P(Args, CommandLine, testing::Values(
    ArgsCase{"PortsNeedsNoPort", {"ports"}, nullptr},
    ArgsCase{"QueryWithPort", {"-p", "/dev/ttyUSB0", "query"}, nullptr},
    ArgsCase{"LineOptions", {"--port=COM3", "-b", "115200", "--parity", "even", "--data-bits", "7", "--stop-bits", "2", "query"}, nullptr},
    ArgsCase{"NoCommand", {"-p", "x"}, "no command given"},
    ArgsCase{"UnknownCommand", {"-p", "x", "read"}, "unknown command 'read'"},
    ArgsCase{"QueryWithoutPort", {"query"}, "query needs a port"},
    ArgsCase{"UnknownOption", {"-p", "x", "--fast", "query"}, "fast"},
    ArgsCase{"BadParity", {"-p", "x", "--parity", "red", "query"}, "--parity wants none, odd, even"},
    ArgsCase{"BadDataBits", {"-p", "x", "--data-bits", "9", "query"}, "--data-bits wants 5 to 8"},
    ArgsCase{"BadStopBits", {"-p", "x", "--stop-bits", "3", "query"}, "--stop-bits wants 1, 1.5 or 2"},
    ArgsCase{"BadTimeout", {"-p", "x", "--timeout", "0", "query"}, "--timeout wants"},
    ArgsCase{"QueryTakesNoArguments", {"-p", "x", "query", "id=1"}, "query takes no arguments"},
    ArgsCase{"SendWantsOneHex", {"-p", "x", "send"}, "send wants one HEX"},
    ArgsCase{"SetOutOfRange", {"-p", "x", "set", "id=300"}, "field id"},
    ArgsCase{"ProvisionIdOnly", {"-p", "x", "provision", "--id-from", "5"}, nullptr},
    ArgsCase{"ProvisionIdTwice", {"-p", "x", "provision", "--id-from", "5", "id=3"}, "either id= or --id-from"},
    ArgsCase{"ProvisionIdFromPastRange", {"-p", "x", "provision", "--id-from", "241"}, "--id-from wants an ID from 1 to 240"},
    ArgsCase{"PortsTakesNoLine", {"-b", "9600", "ports"}, "--baud does not apply to ports"},
    ArgsCase{"VerifyIsForSet", {"-p", "x", "--verify", "query"}, "--verify does not apply to query"},
    ArgsCase{"CardsAreForMonitor", {"-p", "x", "--cards", "send", "01"}, "--cards does not apply to send"},
    ArgsCase{"RecordIsForProvision", {"-p", "x", "--record", "a.csv", "set", "id=3"}, "--record does not apply to set"},
    ArgsCase{"CountIsNotForReset", {"-p", "x", "--count", "2", "reset"}, "--count does not apply to reset"},
    ArgsCase{"JsonIsNotForReset", {"-p", "x", "--json", "reset"}, "--json does not apply to reset"},
    ArgsCase{"CardsListens", {"-p", "x", "cards", "--seconds", "30", "--json"}, nullptr},
    ArgsCase{"CardsWantsWholeSeconds", {"-p", "x", "cards", "--seconds", "0.5"}, "--seconds wants a number of seconds from 1"},
    ArgsCase{"SecondsAreForCards", {"-p", "x", "--seconds", "3", "monitor"}, "--seconds does not apply to monitor"},
    ArgsCase{"CardsHaveNoTimeout", {"-p", "x", "--timeout", "3", "cards"}, "--timeout does not apply to cards"},
    ArgsCase{"SweepWithItsOptions", {"-p", "x", "sweep", "--from", "3", "--to", "20", "--step", "2", "--seconds", "2",
                                     "--settle", "0", "--must", "12345678", "--must-not", "1", "--must-not", "2",
                                     "--min-rate", "0.5", "--json"}, nullptr},
    ArgsCase{"SweepLevelPastRange", {"-p", "x", "sweep", "--to", "33"}, "--to wants a power level from 1 to 32, not '33'"},
    ArgsCase{"SweepNoRate", {"-p", "x", "sweep", "--min-rate", "0"}, "--min-rate wants reads per second above 0"},
    ArgsCase{"SweepStepZero", {"-p", "x", "sweep", "--step", "0"}, "--step wants a step from 1 to 32"},
    ArgsCase{"MustIsForSweep", {"-p", "x", "--must", "1", "cards"}, "--must does not apply to cards"},
    ArgsCase{"FramesLive", {"-p", "x", "monitor", "--frames", "--json", "--count", "5"}, nullptr},
    ArgsCase{"FramesOfACaptureNeedNoPort", {"monitor", "--frames", "--replay", "site.jsonl"}, nullptr},
    ArgsCase{"ReplayGoesWithFrames", {"monitor", "--replay", "site.jsonl"}, "--replay goes with --frames"},
    ArgsCase{"ReplayOrPort", {"-p", "x", "monitor", "--frames", "--replay", "a"}, "give one of them"},
    ArgsCase{"CardsOrFrames", {"-p", "x", "monitor", "--frames", "--cards"}, "--cards or --frames, not both"},
    ArgsCase{"FramesAreForMonitor", {"-p", "x", "--frames", "cards"}, "--frames does not apply to cards"},
    ArgsCase{"CaptureWantsAFile", {"-p", "x", "capture"}, "capture wants one FILE"},
    ArgsCase{"CaptureWantsAPort", {"capture", "site.jsonl"}, "capture needs a port"},
    ArgsCase{"CaptureListens", {"-p", "x", "capture", "--seconds", "5", "site.jsonl"}, nullptr},
    ArgsCase{"CardNeedsNoPort", {"card", "188,24910", "--json"}, nullptr},
    ArgsCase{"CardWantsANumber", {"card"}, "card wants one NUMBER"},
    ArgsCase{"CardThatIsNoNumber", {"card", "12G"}, "'12G' is no card number"},
    ArgsCase{"CardIsNoReaders", {"-p", "x", "card", "1"}, "--port does not apply to card"}),
    test::RowName{});

// A single set invocation where every line option and flag is given, to check each value lands in
// its own member.
TEST(CommandLine, CarriesTheValuesThrough)
{
    const auto parsed = Parse({"-p", "/dev/ttyACM0", "--baud", "19200", "--parity", "odd", "--data-bits", "7",
                               "--stop-bits", "1.5", "--timeout", "250", "--verify", "--json", "set", "id=17", "baud=9600"});
    ASSERT_TRUE(std::holds_alternative<Invocation>(parsed));
    const Invocation &inv = std::get<Invocation>(parsed);
    EXPECT_EQ(inv.command, Command::Set);
    EXPECT_EQ(inv.line.port, "/dev/ttyACM0");
    // The line's baud keeps the rate itself (19200); this is separate from the baud=9600 field
    // further on.
    EXPECT_EQ(inv.line.baud, 19200u);
    EXPECT_EQ(inv.line.parity, Parity::Odd);
    EXPECT_EQ(inv.line.data_bits, DataBits::Seven);
    EXPECT_EQ(inv.line.stop_bits, StopBits::OnePointFive);
    EXPECT_EQ(inv.timeout_ms, 250);
    EXPECT_TRUE(inv.verify);
    EXPECT_TRUE(inv.json);
    // Fields keep the order they were typed in. id=17 is stored as the number 17, while baud=9600
    // is stored as the code 4, not the rate.
    EXPECT_EQ(inv.fields, (std::vector<FieldValue>{{Field::id_addr, 17}, {Field::baud, 4}}));
}

// The rows above that parse, with the values they give.
TEST(CommandLine, TheParsingRowsGiveTheirValues)
{
    // The same arguments as the LineOptions row. Without --timeout, timeout_ms holds 1000 and
    // timeout_set stays false, which lets later code tell the default from an explicit value.
    const auto line = Parse({"--port=COM3", "-b", "115200", "--parity", "even", "--data-bits", "7", "--stop-bits", "2", "query"});
    ASSERT_TRUE(std::holds_alternative<Invocation>(line));
    const Invocation &q = std::get<Invocation>(line);
    EXPECT_EQ(q.command, Command::Query);
    EXPECT_EQ(q.line.port, "COM3");
    EXPECT_EQ(q.line.baud, 115200u);
    EXPECT_EQ(q.line.parity, Parity::Even);
    EXPECT_EQ(q.line.data_bits, DataBits::Seven);
    EXPECT_EQ(q.line.stop_bits, StopBits::Two);
    EXPECT_EQ(q.timeout_ms, 1000);
    EXPECT_FALSE(q.timeout_set);

    // Provision with only --id-from leaves the remaining settings at their defaults: no fields, no
    // count, no record file.
    const auto provision = Parse({"-p", "x", "provision", "--id-from", "5"});
    ASSERT_TRUE(std::holds_alternative<Invocation>(provision));
    const Invocation &p = std::get<Invocation>(provision);
    EXPECT_EQ(p.command, Command::Provision);
    EXPECT_EQ(p.id_from, 5);
    EXPECT_TRUE(p.fields.empty());
    EXPECT_FALSE(p.count);
    EXPECT_TRUE(p.record.empty());

    const auto ports = Parse({"ports"});
    ASSERT_TRUE(std::holds_alternative<Invocation>(ports));
    EXPECT_EQ(std::get<Invocation>(ports).command, Command::Ports);

    const auto frames = Parse({"monitor", "--frames", "--replay", "site.jsonl"});
    ASSERT_TRUE(std::holds_alternative<Invocation>(frames));
    EXPECT_TRUE(std::get<Invocation>(frames).frames);
    EXPECT_EQ(std::get<Invocation>(frames).replay, "site.jsonl");

    const auto capture = Parse({"-p", "x", "capture", "site.jsonl"});
    ASSERT_TRUE(std::holds_alternative<Invocation>(capture));
    EXPECT_EQ(std::get<Invocation>(capture).file, "site.jsonl");
    EXPECT_EQ(std::get<Invocation>(capture).seconds, 60); // its own default

    // card also accepts a record written as spaced hex bytes, just as the CardNeedsNoPort row
    // gives it a facility,card pair.
    const auto card = Parse({"card", "02 00 BC 61 4E 93 03"});
    ASSERT_TRUE(std::holds_alternative<Invocation>(card));
    EXPECT_EQ(std::get<Invocation>(card).card_number, 12345678u);
}

// Each command in this list must answer --help with a non-error Message that contains a runnable
// example line. General help must additionally list the exit codes.
TEST(CommandLine, HelpForEachCommandHasAnExample)
{
    for (const char *command : {"ports", "query", "set", "reset", "send", "monitor", "provision", "capture"}) {
        const auto parsed = Parse({command, "--help"});
        ASSERT_TRUE(std::holds_alternative<Message>(parsed)) << command;
        EXPECT_FALSE(std::get<Message>(parsed).error);
        EXPECT_NE(std::get<Message>(parsed).text.find(std::string("example: rovi-cli")), std::string::npos) << command;
    }
    const auto general = Parse({"--help"});
    ASSERT_TRUE(std::holds_alternative<Message>(general));
    EXPECT_NE(std::get<Message>(general).text.find("exit codes:"), std::string::npos);
}

// --profile: the file's fields, the words given in their place, the
// counting ID in place of its id; a bad profile says its line.
TEST(CommandLine, AProfileGivesItsFields)
{
    // Both profiles are written and then parsed by the same relative names. dir stays in scope for
    // the whole test.
    test::TempDir dir;
    std::ofstream("site.rovi") << "# site A\r\nid=9\r\nwiegand=34\r\nbaud=9600\r\n";
    std::ofstream("bad.rovi") << "wiegand=34\nbaud=9601\n";

    const auto set = Parse({"-p", "x", "set", "--profile", "site.rovi"});
    ASSERT_TRUE(std::holds_alternative<Invocation>(set)) << std::get<Message>(set).text;
    // Profile fields keep the file's order: id=9 is stored as 9, wiegand=34 as the code 0x42, and
    // baud=9600 as 0x04.
    EXPECT_EQ(std::get<Invocation>(set).fields,
              (std::vector<FieldValue>{{Field::id_addr, 9}, {Field::wiegand, 0x42}, {Field::baud, 0x04}}));

    const auto both = Parse({"-p", "x", "set", "--profile", "site.rovi", "baud=115200"});
    ASSERT_TRUE(std::holds_alternative<Invocation>(both));
    // The typed baud=115200 (code 0x08) comes first and displaces the profile's baud entry. The
    // remaining profile fields follow in file order.
    EXPECT_EQ(std::get<Invocation>(both).fields,
              (std::vector<FieldValue>{{Field::baud, 0x08}, {Field::id_addr, 9}, {Field::wiegand, 0x42}}));

    const auto batch = Parse({"-p", "x", "provision", "--profile", "site.rovi", "--id-from", "17"});
    ASSERT_TRUE(std::holds_alternative<Invocation>(batch));
    // With --id-from, the profile's id=9 is dropped rather than conflicting, so only wiegand and
    // baud remain, and the counting starts at 17.
    EXPECT_EQ(std::get<Invocation>(batch).fields, (std::vector<FieldValue>{{Field::wiegand, 0x42}, {Field::baud, 0x04}}));
    EXPECT_EQ(std::get<Invocation>(batch).id_from, 17);

    const struct {
        QStringList args;
        const char *error;
    } refused[] = {
        {{"-p", "x", "set", "--profile", "bad.rovi"}, "profile bad.rovi, line 2: field baud: '9601' is not allowed"},
        {{"-p", "x", "set", "--profile", "missing.rovi"}, "cannot read the profile missing.rovi"},
        {{"-p", "x", "--profile", "site.rovi", "query"}, "--profile does not apply to query"},
        {{"-p", "x", "set"}, "no FIELD=VALUE given"},
    };
    // These rows check only the text fragment, so each fragment must be specific enough to
    // identify which refusal happened.
    for (const auto &row : refused) {
        const auto parsed = Parse(row.args);
        ASSERT_TRUE(std::holds_alternative<Message>(parsed)) << row.args.join(' ').toStdString();
        EXPECT_NE(std::get<Message>(parsed).text.find(row.error), std::string::npos) << std::get<Message>(parsed).text;
    }
}
