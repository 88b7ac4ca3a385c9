// rovi-cli as a separate process against the simulated reader on a
// pseudo-terminal.
#include "protocol/capturefile.h"
#include "protocol/frame.h"
#include "platform/portinfo.h"
#include "link/seriallink.h"
#include "tests/support/filetargets.h"
#include "tests/support/pty.h"
#include "tests/support/qtwait.h"
#include "tests/support/readersim.h"
#include "tests/support/ser2net.h"
#include "tests/support/tempdir.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <stdlib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

using namespace rovi;
using namespace rovi::test;

namespace {

// rovi-cli keeps what its sweeps owe under XDG_STATE_HOME: each test
// process a folder of its own, as terminals' names come round again.
class OwnStateFolder : public testing::Environment {
public:
    void SetUp() override
    {
        char name[] = "/tmp/rovi-state-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder_ = name;
        qputenv("XDG_STATE_HOME", folder_.c_str());
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
};
testing::Environment *const kOwnStateFolder = testing::AddGlobalTestEnvironment(new OwnStateFolder);

struct Result {
    int code;
    std::string out;
    std::string err;
};

Result Cli(const QStringList &args)
{
    QProcess cli;
    cli.start(QStringLiteral(ROVI_CLI_PATH), args);
    if (!cli.waitForFinished(20000))
        cli.kill();
    return {cli.exitCode(), cli.readAllStandardOutput().toStdString(), cli.readAllStandardError().toStdString()};
}

QStringList On(const ReaderSim &sim, QStringList args)
{
    return QStringList{"-p", QString::fromStdString(sim.Path())} + args;
}

// The reader's fields, asked at `baud` (the reader's own rate).
QJsonObject QueryFields(const ReaderSim &sim, const QString &baud = "9600")
{
    const Result r = Cli(On(sim, {"-b", baud, "query", "--json"}));
    EXPECT_EQ(r.code, 0) << r.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object()["fields"].toObject();
}

QString ValueOf(const QJsonObject &fields, const char *field)
{
    return fields[field].toObject()["value"].toString();
}

} // namespace

TEST(CliQuery, PrintsTheReadersSettingsAndRawBytes)
{
    ReaderSim sim;
    const Result text = Cli(On(sim, {"query"}));
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("Wiegand        Wiegand output, Wiegand 26"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Raw            FE F1 00 01 41 01 04 20 03 05 6F FF"), std::string::npos);
    const QJsonObject fields = QueryFields(sim);
    EXPECT_EQ(ValueOf(fields, "id"), "1");
    EXPECT_EQ(ValueOf(fields, "power"), "software:1");
    EXPECT_EQ(ValueOf(fields, "send"), "0.5s");
    EXPECT_EQ(fields["reread"].toObject()["byte"].toInt(), 3);
}

TEST(CliSet, EachFieldRoundTripsThroughTheReader)
{
    ReaderSim sim;
    const std::pair<const char *, const char *> sets[] = {
        {"id", "17"},          {"wiegand", "dip"},      {"wiegand", "off"},        {"format", "dec"},
        {"baud", "115200"},    {"power", "external"},   {"power", "software:32"},  {"reread", "60m,leave"},
        {"reread", "7s"},      {"send", "6.0s"},        {"send", "60s"},           {"ctrl", "33"},
    };
    QString rate = "9600"; // the reader's, which a set of baud changes
    for (const auto &[field, value] : sets) {
        const QString word = QStringLiteral("%1=%2").arg(field, value);
        const Result r = Cli(On(sim, {"-b", rate, "set", word, "--verify"})); // verified at the new rate
        EXPECT_EQ(r.code, 0) << word.toStdString() << ": " << r.err;
        if (std::string(field) == "baud")
            rate = value;
        EXPECT_EQ(ValueOf(QueryFields(sim, rate), field), value) << word.toStdString();
    }
}

TEST(CliSet, SeveralFieldsLeaveTheOthersAsTheyWere)
{
    ReaderSim sim;
    const Result r = Cli(On(sim, {"set", "id=9", "baud=19200"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "accepted: id=9 baud=19200\n");
    EXPECT_EQ(Cli(On(sim, {"query"})).code, 6); // the reader now runs at 19200: garbage at 9600
    const QJsonObject fields = QueryFields(sim, "19200");
    EXPECT_EQ(ValueOf(fields, "id"), "9");
    EXPECT_EQ(ValueOf(fields, "baud"), "19200");
    EXPECT_EQ(ValueOf(fields, "wiegand"), "26");
    EXPECT_EQ(ValueOf(fields, "reread"), "3s");
}

// Four tags read every 150 ms, a card beside every reply (in its chunk,
// just after it, between its halves): every set and every query answered.
TEST(CliSet, SetsAndQueriesAreAnsweredWhileFourCardsAreRead)
{
    ReaderSim sim({"--tags", "4", "--cards", "150", "--crowd"});
    int sets = 0, queries = 0;
    for (int round = 0; round < 20; ++round) {
        const QString id = QString::number(round + 2);
        const Result set = Cli(On(sim, {"set", "id=" + id}));
        sets += set.code == 0;
        EXPECT_EQ(set.code, 0) << set.err;
        queries += ValueOf(QueryFields(sim), "id") == id;
    }
    EXPECT_EQ(sets, 20);
    EXPECT_EQ(queries, 20);
}

TEST(CliReset, RestoresTheFactorySettings)
{
    ReaderSim sim;
    ASSERT_EQ(Cli(On(sim, {"set", "id=9"})).code, 0);
    const Result r = Cli(On(sim, {"reset"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ValueOf(QueryFields(sim), "id"), "1");
}

TEST(CliSet, AnOutOfRangeValueIsRefusedBeforeThePortIsOpened)
{
    TempDir dir;
    // The port cannot exist: had anything been opened, the code would be 3.
    const Result r = Cli({"-p", QString::fromStdString((dir.Path() / "no-port").string()), "set", "id=241"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("field id: '241' is not allowed; allowed: 1 to 240"), std::string::npos) << r.err;
}

// One row per fault, each against a fresh simulated reader, so one fault
// cannot leak into the next row.
TEST(CliSet, RefusalSilenceAndAFailedVerificationHaveTheirCodes)
{
    const struct {
        const char *fault;
        QStringList command;
        int code;
        const char *said; // part of what rovi-cli says, or nullptr
    } rows[] = {
        {"refuse\n", {"set", "id=5"}, 5, "FE F1 02 FF"},
        {"drop\n", {"--timeout", "300", "query"}, 4, "no reply within 300 ms"},
        {"ignore\n", {"set", "id=6", "--verify"}, 6, "id is 1, not 6"},
        {"badsum\n", {"query"}, 6, "not a valid report"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.fault);
        ReaderSim sim;
        sim.Command(row.fault);
        const Result r = Cli(On(sim, row.command));
        EXPECT_EQ(r.code, row.code) << r.err;
        EXPECT_NE(r.err.find(row.said), std::string::npos) << r.err;
    }
}

TEST(CliOpen, SaysWhetherThePortIsMissingOrBusyAndByWhom)
{
    TempDir dir;
    Result r = Cli({"-p", QString::fromStdString((dir.Path() / "no-port").string()), "query"});
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("no such device"), std::string::npos) << r.err;

    ReaderSim sim;
    SerialLink holder;
    holder.SetPortName(sim.Path());
    holder.StartPort();
    r = Cli(On(sim, {"query"}));
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("busy, held by"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(pid " + std::to_string(QCoreApplication::applicationPid()) + ")"), std::string::npos) << r.err;
}

TEST(CliMonitor, PrintsTheCardStream)
{
    ReaderSim sim;
    ASSERT_EQ(Cli(On(sim, {"set", "format=hex"})).code, 0);
    sim.Command("cards 150\n");
    const Result r = Cli(On(sim, {"monitor", "--cards", "--count", "3"}));
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<unsigned long> cards;
    for (std::string line; std::getline(lines, line);)
        cards.push_back(std::stoul(line, nullptr, 16));
    ASSERT_EQ(cards.size(), 3u) << r.out;
    EXPECT_EQ(cards[1], cards[0] + 1);
    EXPECT_EQ(cards[2], cards[1] + 1);
}

// rovi-cli cards: the simulator's three cards, in its hex format, once each
// turn. Then a line with no card on it: exit 4, and the table says so.
TEST(CliCards, ListsTheCardsReadAndSaysWhenNoneWas)
{
    ReaderSim sim({"--tags", "3"});
    ASSERT_EQ(Cli(On(sim, {"set", "format=hex"})).code, 0);
    sim.Command("cards 300\n");
    // Each card every 1.5 s: twice at least in 4 s, though a record heard
    // right after the open may be taken for a tail and not counted.
    const Result r = Cli(On(sim, {"cards", "--seconds", "4", "--json"}));
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonObject table = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    QStringList cards;
    for (const QJsonValue &card : table["cards"].toArray()) {
        cards << card["card"].toString();
        EXPECT_GE(card["reads"].toInt(), 2) << r.out;
        EXPECT_FALSE(card["left"].toBool());
        EXPECT_GT(card["mean_interval_ms"].toInt(), 600) << r.out;
        EXPECT_TRUE(card["first"].toString() <= card["last"].toString());
    }
    cards.sort();
    EXPECT_EQ(cards, QStringList({"0012345678", "0012345679", "0012345680"})) << r.out;
    // Keyed by its number, with every form and the record as it came.
    for (const QJsonValue &card : table["cards"].toArray()) {
        if (card["card"].toString() != "0012345678")
            continue;
        EXPECT_EQ(card["number"].toInteger(), 12345678);
        EXPECT_EQ(card["hex"].toString(), "00BC614E");
        EXPECT_EQ(card["wiegand26"].toString(), "188,24910");
        EXPECT_EQ(card["wiegand34"].toInteger(), 12345678);
        EXPECT_EQ(card["record"].toString(), "00BC614E");
        EXPECT_EQ(card["format"].toString(), "hex");
        EXPECT_EQ(card["port"].toString(), QString::fromStdString(sim.Path()));
    }
    EXPECT_EQ(table["seconds"].toInt(), 4);
    EXPECT_EQ(table["unlisted_reads"].toInt(), 0);

    sim.Command("cards off\n");
    const Result none = Cli(On(sim, {"cards", "--seconds", "1"}));
    EXPECT_EQ(none.code, 4) << none.err;
    EXPECT_EQ(none.out.substr(none.out.find('\n') + 1), "0 card(s), 0 read(s)\n");
    EXPECT_NE(none.err.find("no card was read in 1 s"), std::string::npos) << none.err;
}

// A reader that streams its cards without a pause, every write cut at a
// random point with a silence after the first piece (so chunks end inside
// records and replies): the cards listed are exactly its three, in either
// text format and in its binary one, and queries are answered while it
// streams.
TEST(CliCards, AStreamingLineCutAnywhereListsExactlyItsCards)
{
    ReaderSim sim({"--tags", "3", "--split-seed", "7", "--stream"});
    for (const char *format : {"hex", "dec", "standard"}) {
        SCOPED_TRACE(format);
        sim.Command("cards off\n");
        ASSERT_EQ(Cli(On(sim, {"set", QString("format=") + format})).code, 0);
        // Listening before the stream begins, with a wide margin: a port
        // opened inside a cut record's silence hears its tail first.
        QProcess cli;
        cli.start(QStringLiteral(ROVI_CLI_PATH), On(sim, {"cards", "--seconds", "4", "--json"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        sim.Command("cards 100\n");
        ASSERT_TRUE(cli.waitForFinished(20000));
        const Result r{cli.exitCode(), cli.readAllStandardOutput().toStdString(), cli.readAllStandardError().toStdString()};
        ASSERT_EQ(r.code, 0) << r.err;
        QStringList cards;
        for (const QJsonValue &card : QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object()["cards"].toArray())
            cards << card["card"].toString();
        cards.sort();
        // The same tags are the same cards, by their numbers, in every format.
        EXPECT_EQ(cards, (QStringList{"0012345678", "0012345679", "0012345680"})) << r.out << sim.Log();
        for (int i = 0; i < 3; ++i) {
            const Result q = Cli(On(sim, {"query", "--json"}));
            EXPECT_EQ(q.code, 0) << q.err;
        }
    }
}

// A reader that never falls silent for 100 ms: no chunk closes before 4096
// bytes, after the query's time-out; the reply is taken when it comes.
TEST(CliQuery, IsAnsweredWhileTheReaderStreamsWithoutAPause)
{
    ReaderSim sim({"--tags", "3", "--stream"});
    ASSERT_EQ(Cli(On(sim, {"set", "format=hex"})).code, 0);
    sim.Command("cards 100\n");
    for (int i = 0; i < 7; ++i) {
        const Result q = Cli(On(sim, {"query", "--json"}));
        EXPECT_EQ(q.code, 0) << q.err;
    }
}

// Three cards reaching at levels 5, 12 and 20, read as hex numbers, the
// reader at software level 3 to begin with.
class CliSweep : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Cli(On(sim, {"set", "format=hex", "power=software:3"})).code, 0);
        sim.Command("cards 120\n");
    }
    QString PowerNow() { return ValueOf(QueryFields(sim), "power"); }

    ReaderSim sim{{"--tags", "3", "--reach", "5,12,20"}};
    const QStringList gate{"sweep", "--from", "4", "--to", "20", "--step", "8", "--seconds", "1", "--settle", "200",
                           "--must", "00BC614E", "--must", "00bc614f", "--min-rate", "0.3"};
};

TEST_F(CliSweep, AdvisesTheGateLevelAndSetsThePowerBack)
{
    const Result r = Cli(On(sim, gate + QStringList{"--must-not", "00BC6150"}));
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("advised level: 12\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("highest level reading no must-not card: 12\n"), std::string::npos) << r.out;
    // 4 misses the second gate card: 12 has no reading level below it.
    EXPECT_NE(r.out.find("usable levels: 12 to 12\nadvised level: 12\nmargin: none"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("margin above: none, the level swept above it reads a must-not card\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("power set back to software control, level 3"), std::string::npos) << r.err;
    EXPECT_EQ(PowerNow(), "software:3");

    // The middle card is wanted and unwanted: no level does both.
    const Result none = Cli(On(sim, gate + QStringList{"--must-not", "00BC614F", "--json"}));
    EXPECT_EQ(none.code, 7) << none.out << none.err;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(none.out)).object();
    EXPECT_EQ(json["lowest_reading"].toInt(), 12) << none.out;
    EXPECT_EQ(json["highest_quiet"].toInt(), 4) << none.out;
    EXPECT_TRUE(json["advised"].isNull()) << none.out;
    EXPECT_TRUE(json["usable_from"].isNull()) << none.out;
    EXPECT_FALSE(json["margin"].toBool()) << none.out;
    EXPECT_EQ(json["levels"].toArray().size(), 3);
    EXPECT_TRUE(json["restored"].toBool());
}

// The cards are named by number: the README's example (hex names) advises
// the same level whatever the reader's format, the car-park card read at 22
// (two above its reach: every turn) under any of its names; a card named but
// never read is said, and nothing is advised without it.
TEST_F(CliSweep, CardsAreNamedByTheirNumberWhateverTheReadersFormat)
{
    const QStringList gate_to_22{"sweep", "--from", "4", "--to", "22", "--step", "9", "--seconds", "1", "--settle", "200",
                                 "--must", "00BC614E", "--must", "00bc614f", "--min-rate", "0.3"};
    for (const char *format : {"format=standard", "format=dec"}) {
        SCOPED_TRACE(format);
        ASSERT_EQ(Cli(On(sim, {"set", format})).code, 0);
        const Result r = Cli(On(sim, gate_to_22 + QStringList{"--must-not", "00BC6150"}));
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("highest level reading no must-not card: 13\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("advised level: 13\n"), std::string::npos) << r.out;
    }
    const Result never = Cli(On(sim, gate_to_22 + QStringList{"--must-not", "188,24912", "--must-not", "99999999", "--json"}));
    EXPECT_EQ(never.code, 7) << never.out << never.err;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(never.out)).object();
    EXPECT_EQ(json["never_read"].toArray(), QJsonArray{"99999999"}) << never.out;
    EXPECT_EQ(json["taken_as"].toObject()["188,24912"].toString(), "0012345680") << never.out; // read at 22
    EXPECT_TRUE(json["highest_quiet"].isNull()) << never.out;
    EXPECT_TRUE(json["advised"].isNull()) << never.out;
    const Result said = Cli(On(sim, gate_to_22 + QStringList{"--must-not", "99999999"}));
    EXPECT_NE(said.out.find("never read at any level: 99999999\nno advice: a card named was never read"),
              std::string::npos) << said.out;
}

// Ctrl-C, a kill and a closed terminal (SSH gone) all stop it the same way.
TEST_F(CliSweep, ASignalStopsItAndThePowerGoesBackFirst)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess cli;
        // As a terminal starts it, whatever this test runs under (nohup).
        cli.setChildProcessModifier([] { std::signal(SIGHUP, SIG_DFL); });
        cli.start(QStringLiteral(ROVI_CLI_PATH), On(sim, gate));
        // Its standard error gathered: a line may come in two reads.
        QByteArray said;
        ASSERT_TRUE(WaitUntil([&] { return said.append(cli.readAllStandardError()).contains("level 4 counted"); }, 10000))
            << said.toStdString();
        ::kill(static_cast<pid_t>(cli.processId()), signal);
        ASSERT_TRUE(cli.waitForFinished(5000));
        const std::string err = said.append(cli.readAllStandardError()).toStdString();
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit) << err;
        EXPECT_EQ(cli.exitCode(), 1) << err;
        EXPECT_NE(err.find("power set back to software control, level 3"), std::string::npos) << err;
        EXPECT_NE(err.find("interrupted"), std::string::npos) << err;
        EXPECT_EQ(PowerNow(), "software:3");
    }
}

// Killed outright it cannot set the power back: the next rovi-cli on that
// port does, before its own command, and says so; the one after has nothing
// to set back.
TEST_F(CliSweep, KilledTheNextRunOnThePortSetsThePowerBackFirst)
{
    QProcess cli;
    cli.start(QStringLiteral(ROVI_CLI_PATH), On(sim, gate));
    QByteArray said;
    ASSERT_TRUE(WaitUntil([&] { return said.append(cli.readAllStandardError()).contains("level 4 counted"); }, 10000))
        << said.toStdString();
    ::kill(static_cast<pid_t>(cli.processId()), SIGKILL);
    ASSERT_TRUE(cli.waitForFinished(5000)); // the reader at level 4 or 12

    const Result next = Cli(On(sim, {"query", "--json"}));
    EXPECT_EQ(next.code, 0) << next.err;
    EXPECT_EQ(next.err, "rovi-cli: a sweep cut short left the power of the reader on " + sim.Path() +
                            " changed; set back to software control, level 3\n");
    EXPECT_EQ(ValueOf(QJsonDocument::fromJson(QByteArray::fromStdString(next.out))["fields"].toObject(), "power"), "software:3")
        << next.out;
    const Result after = Cli(On(sim, {"query"}));
    EXPECT_EQ(after.code, 0) << after.err;
    EXPECT_EQ(after.err, "");
}

// Owed still (the reader did not take it back), the power the user then
// sets is theirs: no later run sets the old one over it; a sweep does not
// start over a power still owed.
TEST_F(CliSweep, APowerTheUserSetsIsNotUndoneByOneOwed)
{
    const std::string state = qgetenv("XDG_STATE_HOME").toStdString() + "/rovi-tool";
    std::filesystem::create_directories(state);
    std::ofstream(state + "/powerrestore.ini") << "[restore]\r\n" << sim.Path() << "=20\r\n";
    sim.Command("drop\n");
    const Result sweep = Cli(On(sim, gate));
    EXPECT_EQ(sweep.code, 1);
    EXPECT_NE(sweep.err.find("could not set it back to software control, level 1 (no reply within 1000 ms); it will be "
                             "tried again next time\nrovi-cli: sweep not started\n"),
              std::string::npos)
        << sweep.err;
    sim.Command("drop\n");
    const Result set = Cli(On(sim, {"set", "power=software:7"}));
    EXPECT_EQ(set.code, 0) << set.err;
    const Result after = Cli(On(sim, {"query", "--json"}));
    EXPECT_EQ(after.err, "");
    EXPECT_EQ(ValueOf(QJsonDocument::fromJson(QByteArray::fromStdString(after.out))["fields"].toObject(), "power"),
              "software:7");
}

// The converter: a tag's number in every form, from any of them, with no
// reader; the controller's Wiegand bits with their parity bits.
TEST(CliCard, ShowsEveryFormOfTheNumberFromAnyOfThem)
{
    const std::string forms = "decimal (on the tag):   0012345678\n"
                              "hex:                    00BC614E\n"
                              "wiegand 26 (fac,card):  188,24910\n"
                              "wiegand 26 bits:        1 101111000110000101001110 0\n"
                              "wiegand 34:             12345678\n"
                              "wiegand 34 bits:        1 00000000101111000110000101001110 0\n"
                              "standard record:        02 00 BC 61 4E 93 03\n";
    for (const char *given : {"12345678", "00bc614e", "188,24910", "02 00 BC 61 4E 93 03"}) {
        const Result r = Cli({"card", given});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, forms) << given;
    }
    // Digits alone could be the hex format's too: it says how it read them.
    EXPECT_EQ(Cli({"card", "12345678"}).err, "rovi-cli: 12345678 read as decimal (as printed on a tag); 0x12345678 for hex\n");
    const Result json = Cli({"card", "0xFFFFFFFF", "--json"});
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_EQ(o["decimal"].toString(), "4294967295");
    EXPECT_EQ(o["wiegand26"].toObject()["facility"].toInt(), 255);
    EXPECT_TRUE(o["wiegand26"].toObject()["cut"].toBool()); // the top 8 bits do not go over Wiegand 26
    EXPECT_EQ(o["wiegand34"].toObject()["bits"].toString(), "0" + QString(32, '1') + "1");
    const Result bad = Cli({"card", "256,1"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("'256,1' is no card number"), std::string::npos) << bad.err;
}

TEST(CliProvision, ConfiguresTwoReadersInARowWithConsecutiveIds)
{
    TempDir dir;
    const QString link = QString::fromStdString((dir.Path() / "reader").string());
    const QString record = QString::fromStdString((dir.Path() / "site.csv").string());
    QProcess cli;
    cli.start(QStringLiteral(ROVI_CLI_PATH),
              {"-p", link, "provision", "wiegand=34", "--id-from", "17", "--record", record, "--count", "2"});
    ASSERT_TRUE(cli.waitForStarted());
    std::string out, err;
    auto count = [](const std::string &text, const std::string &what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    for (std::size_t reader = 1; reader <= 2; ++reader) {
        // Plug the next reader in once the tool has seen the last one go.
        ASSERT_TRUE(WaitUntil([&] {
            err += cli.readAllStandardError().toStdString();
            return count(err, "waiting for") == reader;
        }, 10000)) << err;
        ReaderSim sim({"--link", link});
        ASSERT_TRUE(WaitUntil([&] {
            out += cli.readAllStandardOutput().toStdString();
            return count(out, "\n") == reader;
        }, 10000)) << out << err;
    } // each reader unplugged: its link goes away with it
    ASSERT_TRUE(cli.state() == QProcess::NotRunning || cli.waitForFinished(10000));
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_EQ(out, "ok      id=17 wiegand=34\nok      id=18 wiegand=34\n");
    std::ifstream csv(record.toStdString());
    std::string header, first, second;
    std::getline(csv, header);
    std::getline(csv, first);
    std::getline(csv, second);
    EXPECT_EQ(header, "time,port,result,ctrl,id,wiegand,format,baud,power,reread,send,raw,detail\r");
    EXPECT_NE(first.find(",ok,\"00\",\"17\",\"34\","), std::string::npos) << first;
    EXPECT_NE(second.find(",ok,\"00\",\"18\",\"34\","), std::string::npos) << second;
}

// A record that cannot be written is found before any reader is changed:
// exit 2, nothing sent (the reader keeps its ID), whatever stands there.
TEST(CliProvision, ARecordThatCannotBeWrittenStopsBeforeAnythingIsSent)
{
    TempDir dir;
    const QString link = QString::fromStdString((dir.Path() / "reader").string());
    ReaderSim sim({"--link", link});
    const std::filesystem::path other = dir.Path() / "someone-elses";
    std::ofstream(other) << "theirs\n";
    std::vector<std::string> records{(dir.Path() / "no-folder" / "site.csv").string()};
    for (const NotAPlainFile &target : NotPlainFiles()) {
        const std::filesystem::path path = dir.Path() / (std::string(target.name) + ".csv");
        if (target.make(path, other)) // a device node needs root
            records.push_back(path.string());
    }
    for (const std::string &record : records) {
        SCOPED_TRACE(record);
        const Result r = Cli({"-p", link, "provision", "--id-from", "5", "--count", "2", "--record", QString::fromStdString(record)});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("cannot write the record"), std::string::npos) << r.err;
    }
    std::ifstream theirs(other);
    std::string line;
    std::getline(theirs, line);
    EXPECT_EQ(line, "theirs");
    EXPECT_EQ(ValueOf(QueryFields(sim), "id"), "1"); // the reader was never set
}

// An ID range that ends before the count is reached is a failure, said so.
TEST(CliProvision, RunningOutOfIdsBeforeTheCountFails)
{
    TempDir dir;
    const QString link = QString::fromStdString((dir.Path() / "reader").string());
    ReaderSim sim({"--link", link});
    const Result r = Cli({"-p", link, "provision", "--id-from", "240", "--count", "2"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "ok      id=240\n");
    EXPECT_NE(r.err.find("the next ID would pass 240"), std::string::npos) << r.err;
}

// A reader whose port is there but cannot be opened (another program holds
// it): after a few looks it is a failed reader, recorded with the reason,
// and the next reader on the port is set.
TEST(CliProvision, APortThatWillNotOpenFailsItsReaderAndTheNextIsSet)
{
    TempDir dir;
    const QString link = QString::fromStdString((dir.Path() / "reader").string());
    const QString record = QString::fromStdString((dir.Path() / "site.csv").string());
    auto first = std::make_unique<ReaderSim>(QStringList{"--link", link});
    auto holder = std::make_unique<rovi::SerialLink>();
    holder->SetPortName(link.toStdString());
    holder->StartPort(); // exclusive: the tool's opens are refused
    QProcess cli;
    cli.start(QStringLiteral(ROVI_CLI_PATH),
              {"-p", link, "provision", "wiegand=34", "--id-from", "5", "--record", record, "--count", "1"});
    ASSERT_TRUE(cli.waitForStarted());
    std::string out, err;
    ASSERT_TRUE(WaitUntil([&] {
        out += cli.readAllStandardOutput().toStdString();
        err += cli.readAllStandardError().toStdString();
        return err.find("unplug this reader") != std::string::npos;
    }, 10000)) << out << err;
    EXPECT_EQ(out.rfind("FAILED  id=5 wiegand=34  (cannot open " + link.toStdString() + ": busy", 0), 0u) << out;
    holder.reset();
    first.reset(); // unplugged
    ASSERT_TRUE(WaitUntil([&] {
        err += cli.readAllStandardError().toStdString();
        return err.find("waiting for") != std::string::npos;
    }, 10000)) << err;
    ReaderSim second({"--link", link});
    ASSERT_TRUE(cli.waitForFinished(10000)) << err;
    out += cli.readAllStandardOutput().toStdString();
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_NE(out.find("\nok      id=5 wiegand=34\n"), std::string::npos) << out; // the failed reader's ID, again
    std::ifstream csv(record.toStdString());
    std::string header, failed, ok;
    std::getline(csv, header);
    std::getline(csv, failed);
    std::getline(csv, ok);
    EXPECT_NE(failed.find(",failed,"), std::string::npos) << failed;
    EXPECT_NE(failed.find("busy"), std::string::npos) << failed;
    EXPECT_NE(ok.find(",ok,\"00\",\"5\",\"34\","), std::string::npos) << ok;
}

namespace {

// A line that answers a command with given bytes: what a reader, a wrong
// device or a loopback plug would send.
struct Answer {
    std::vector<std::string> writes; // each its own burst, 300 ms apart
    bool echo = false;               // the command's own bytes first
};

Result CliAnswered(const QStringList &command, const Answer &answer)
{
    Pty pty;
    std::thread line([&] {
        const std::string got = pty.Read(kFrameSize, 5000);
        if (answer.echo)
            pty.Write(got);
        for (std::size_t i = 0; i < answer.writes.size(); ++i) {
            if (i > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            pty.Write(answer.writes[i]);
        }
    });
    const Result r = Cli(QStringList{"-p", QString::fromStdString(pty.SlavePath())} + command);
    line.join();
    return r;
}

const std::string kReport("\xFE\xF1\x00\x01\x41\x01\x04\x20\x03\x05\x6F\xFF", 12);
const std::string kAccepted("\xFE\xF1\x00\xFF", 4);
const std::string kRefused("\xFE\xF1\x02\xFF", 4);
const std::string kCard("0123\r\n");

} // namespace

namespace {

struct ReplyRow {
    const char *name; // the row's test name
    QStringList command;
    Answer answer;
    int code;
};

class CliReplies : public testing::TestWithParam<ReplyRow> {};

} // namespace

// Only a reader's reply frame counts, wherever it sits in what comes back;
// junk, a copy of the command and the wrong kind of reply do not.
TEST_P(CliReplies, OnlyAWholeReplyFrameOfTheRightKindCounts)
{
    const ReplyRow &row = GetParam();
    const Result r = CliAnswered(row.command, row.answer);
    EXPECT_EQ(r.code, row.code) << r.err;
    const bool junk =
        row.code == 6 && row.answer.writes.size() == 1 && row.answer.writes[0].substr(0, 2) != std::string("\xFE\xF1");
    if (junk) {
        EXPECT_NE(r.err.find("not a reader's reply"), std::string::npos) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CliReplies,
    testing::Values(ReplyRow{"query_report", {"query"}, {{kReport}}, 0},
                    ReplyRow{"query_card_then_report_one_chunk", {"query"}, {{kCard + kReport}}, 0},
                    ReplyRow{"query_report_in_two_bursts", {"query"}, {{kReport.substr(0, 5), kReport.substr(5)}}, 0},
                    ReplyRow{"query_card_then_report_later", {"query"}, {{kCard, kReport}}, 0},
                    ReplyRow{"query_twelve_nul_bytes", {"query"}, {{std::string(12, '\0')}}, 6},
                    ReplyRow{"query_own_echo_loopback_plug", {"query"}, {{}, true}, 6},
                    ReplyRow{"query_echo_then_report", {"query"}, {{kReport}, true}, 0},
                    ReplyRow{"query_acknowledgement", {"query"}, {{kAccepted}}, 6},
                    ReplyRow{"query_silence", {"query"}, {{}}, 4},
                    ReplyRow{"reset_accepted", {"reset"}, {{kAccepted}}, 0},
                    ReplyRow{"reset_refused", {"reset"}, {{kRefused}}, 5},
                    ReplyRow{"reset_12_34_00_56", {"reset"}, {{std::string("\x12\x34\x00\x56", 4)}}, 6},
                    ReplyRow{"reset_00_00_00_00", {"reset"}, {{std::string(4, '\0')}}, 6},
                    ReplyRow{"reset_report", {"reset"}, {{kReport}}, 6},
                    ReplyRow{"set_card_and_acknowledgement", {"set", "id=3"}, {{kCard + kAccepted}}, 0},
                    ReplyRow{"set_00_00_00_00", {"set", "id=3"}, {{std::string(4, '\0')}}, 6}),
    [](const testing::TestParamInfo<ReplyRow> &info) { return std::string(info.param.name); });

// monitor --timeout ends after that much silence (exit 4); --cards prints
// every chunk that is not a reply, a binary card as its hex line.
TEST(CliMonitor, TimeoutEndsItAndBinaryCardsShowAsHex)
{
    Pty pty;
    std::thread line([&] {
        // The monitor has set the line's rate: its flush of what came before is done.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pty.LineSpeed() != B19200 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pty.Write(std::string("\x02\x12\x9A\xBC\x17\xF0\x03", 7)); // 标准格式: binary, no digit among its bytes
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // chunks apart
        pty.Write(kAccepted); // a reply: no card
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pty.Write(kCard);
    });
    const Result r =
        Cli({"-p", QString::fromStdString(pty.SlavePath()), "-b", "19200", "monitor", "--cards", "--timeout", "2500"});
    line.join();
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_EQ(r.out, "02 12 9A BC 17 F0 03\n0123\n");
}

TEST(CliSend, PrintsTheFirstChunkThatComesBack)
{
    ReaderSim sim;
    const Result r = Cli(On(sim, {"send", "FE F1 00 00 00 00 00 00 00 00 00 FF"}));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "FE F1 00 01 41 01 04 20 03 05 6F FF\nA\n"); // 0x41 is the digit A
}

// The reader pulled out while rovi-cli waits for its reply: exit 1, said so.
TEST(CliQuery, AHangupWhileWaitingEndsWithExitOne)
{
    ReaderSim sim;
    sim.Command("drop\n");
    QProcess cli;
    cli.start(QStringLiteral(ROVI_CLI_PATH), On(sim, {"--timeout", "5000", "query"}));
    ASSERT_TRUE(cli.waitForStarted());
    // Once rovi-cli holds the port, the reader goes away.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto holders = HoldersOf(sim.Path());
            return std::any_of(holders.begin(), holders.end(),
                               [&](const PortHolder &h) { return h.pid == static_cast<pid_t>(cli.processId()); });
        },
        5000));
    sim.Command("hangup\n");
    ASSERT_TRUE(WaitUntil([&] { return cli.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 1);
    EXPECT_NE(cli.readAllStandardError().indexOf("the port went away"), -1);
}

// rovi-cli scan: readers at 115200 and 1200 found in one search, each at
// its rate; a silent line only gives 4; no port to open, 3.
TEST(CliScan, FindsReadersAtTheirRatesAndSaysWhenNoneAnswers)
{
    ReaderSim fast({"--baud", "115200"});
    ReaderSim slow({"--baud", "1200"});
    Pty silent;
    const QString silent_path = QString::fromStdString(silent.SlavePath());
    Result r = Cli({"scan", "--port", QString::fromStdString(fast.Path()), "--port",
                    QString::fromStdString(slow.Path()), "--port", silent_path});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("found   " + fast.Path() + "  baud=115200  id=1 wiegand=26"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("found   " + slow.Path() + "  baud=1200  id=1 wiegand=26"), std::string::npos)
        << r.out << r.err << "the 1200 reader's log:\n" << slow.Log();
    EXPECT_NE(r.err.find("no reader answered on " + silent.SlavePath()), std::string::npos) << r.err;

    r = Cli({"scan", "--port", silent_path, "--baud", "9600", "--baud", "19200"});
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_EQ(r.out, "");

    TempDir dir;
    r = Cli({"scan", "--port", QString::fromStdString(dir.Absent())});
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_NE(r.err.find("no such device"), std::string::npos) << r.err;

    r = Cli({"scan", "--baud", "300"});
    EXPECT_EQ(r.code, 2) << r.err;
}

// A reader at 19200 behind ser2net: a query over raw TCP (the server's
// line at the reader's rate), and scans over RFC 2217 (rate after rate,
// each sent to the server) and over raw TCP (asked once).
TEST(CliDeviceServer, QueryOverTcpAndScanOverBoth)
{
    ReaderSim sim({"--baud", "19200"});
    Result r;
    {
        Ser2Net raw(sim.Path(), Ser2Net::Mode::Raw, 19200);
        r = Cli({"-p", QString::fromStdString(raw.Url()), "-b", "19200", "query"});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("Baud rate      19200 baud"), std::string::npos) << r.out;
        r = Cli({"scan", "--port", QString::fromStdString(raw.Url())});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("found   " + raw.Url() + "  baud=19200"), std::string::npos) << r.out;
    }
    Ser2Net telnet(sim.Path(), Ser2Net::Mode::Rfc2217, 9600);
    r = Cli({"scan", "--port", QString::fromStdString(telnet.Url())});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("found   " + telnet.Url() + "  baud=19200"), std::string::npos) << r.out << r.err;
    r = Cli({"-p", "tcp://127.0.0.1:" + QString::number(FreeTcpPort()), "query"});
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("connection refused"), std::string::npos) << r.err;
}

// rovi-cli scan against readers that keep a real line's timing: a reader
// at 2400 is reported at 2400 when 1200 is asked after it, and one at 1200
// is found after four slower-to-faster rates.
TEST(CliScan, SlowReadersWithRealLineTimingAreReportedAtTheirRates)
{
    ReaderSim at2400({"--baud", "2400", "--wire", "20"});
    Result r = Cli({"scan", "--port", QString::fromStdString(at2400.Path()), "--baud", "2400", "--baud", "1200"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("found   " + at2400.Path() + "  baud=2400"), std::string::npos) << r.out << r.err;
    ReaderSim at1200({"--baud", "1200", "--wire", "5"});
    r = Cli({"scan", "--port", QString::fromStdString(at1200.Path()), "--baud", "9600", "--baud", "4800", "--baud", "2400",
             "--baud", "1200"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("found   " + at1200.Path() + "  baud=1200"), std::string::npos) << r.out << r.err;
}

namespace {

std::vector<CaptureEntry> EntriesOf(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const CaptureContents read = ParseCapture(text);
    EXPECT_TRUE(read.has_header);
    EXPECT_EQ(read.bad_lines, 0u);
    return read.entries;
}

} // namespace

// A site's traffic captured by rovi-cli, read back as rows, and played by
// reader-sim --replay into a second capture: the same chunks, as far apart
// as they were.
TEST(CliCapture, ACaptureReadAsRowsAndReplayedAsItCame)
{
    TempDir dir;
    const auto first = dir.Path() / "site.jsonl";
    {
        ReaderSim sim({"--cards", "250"});
        const Result r = Cli(On(sim, {"capture", "--seconds", "2", QString::fromStdString(first.string())}));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("captured to"), std::string::npos) << r.out;
    }
    std::vector<CaptureEntry> entries = EntriesOf(first);
    ASSERT_GE(entries.size(), 5u);
    EXPECT_TRUE(std::none_of(entries.begin(), entries.end(), [](const CaptureEntry &e) { return e.sent; }));

    const Result rows = Cli({"monitor", "--frames", "--replay", QString::fromStdString(first.string())});
    ASSERT_EQ(rows.code, 0) << rows.err;
    std::istringstream lines(rows.out);
    std::size_t cards = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.find(" rx  card "), std::string::npos) << line;
        ++cards;
    }
    EXPECT_EQ(cards, entries.size());

    // Shifted 1.5 s later by hand, so the second capture is listening when
    // the first chunk plays.
    {
        std::ofstream shifted(first, std::ios::binary | std::ios::trunc);
        shifted << CaptureHeader("2026-12-12 10:00:00.000");
        for (const CaptureEntry &e : entries)
            shifted << CaptureLine({e.ms + 1500, e.sent, e.bytes});
    }
    const auto second = dir.Path() / "again.jsonl";
    {
        ReaderSim sim({"--replay", QString::fromStdString(first.string())});
        const Result r = Cli(On(sim, {"capture", "--seconds", "4", QString::fromStdString(second.string())}));
        ASSERT_EQ(r.code, 0) << r.err;
    }
    const std::vector<CaptureEntry> again = EntriesOf(second);
    ASSERT_EQ(again.size(), entries.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].bytes, entries[i].bytes) << i;
        if (i > 0) { // 250 ms apart as they were, give or take a busy machine
            EXPECT_NEAR(again[i].ms - again[i - 1].ms, entries[i].ms - entries[i - 1].ms, 120) << i;
        }
    }
}

// A capture is never written over a file that exists, unless asked.
TEST(CliCapture, AnExistingFileIsKeptUnlessForceIsGiven)
{
    TempDir dir;
    const auto file = dir.Path() / "site.jsonl";
    {
        std::ofstream(file, std::ios::binary) << "yesterday's capture\n";
    }
    ReaderSim sim({"--cards", "100"});
    const Result kept = Cli(On(sim, {"capture", "--seconds", "1", QString::fromStdString(file.string())}));
    EXPECT_EQ(kept.code, 2);
    EXPECT_NE(kept.err.find("exists; --force replaces it"), std::string::npos) << kept.err;
    std::ifstream before(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}), "yesterday's capture\n");

    const Result replaced = Cli(On(sim, {"capture", "--seconds", "1", "--force", QString::fromStdString(file.string())}));
    ASSERT_EQ(replaced.code, 0) << replaced.err;
    std::ifstream after(file, std::ios::binary);
    const std::string now(std::istreambuf_iterator<char>(after), {});
    EXPECT_EQ(now.find("yesterday"), std::string::npos) << now;
    EXPECT_EQ(now.rfind(CaptureHeader("").substr(0, 10), 0), 0u) << now; // a capture's first line
}

// A capture that ends in the middle of a record: its last bytes are still a
// row, as they stand.
TEST(CliCapture, ACaptureEndingInsideARecordStillShowsItsLastBytes)
{
    TempDir dir;
    const auto file = dir.Path() / "cut.jsonl";
    {
        std::ofstream out(file, std::ios::binary);
        out << CaptureHeader("2026-12-12 10:00:00.000") << CaptureLine({0, false, "00BC614E\r\n"})
            << CaptureLine({300, false, "00BC61"});
    }
    const Result rows = Cli({"monitor", "--frames", "--json", "--replay", QString::fromStdString(file.string())});
    ASSERT_EQ(rows.code, 0) << rows.err;
    std::istringstream lines(rows.out);
    std::vector<QJsonObject> parsed;
    for (std::string line; std::getline(lines, line);)
        parsed.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    ASSERT_EQ(parsed.size(), 2u) << rows.out;
    EXPECT_EQ(parsed[0]["kind"].toString(), "card");
    EXPECT_NE(parsed[1]["kind"].toString(), "card");
    EXPECT_EQ(parsed[1]["hex"].toString(), "30 30 42 43 36 31") << rows.out;
}

// monitor --frames on a live line: a row a frame, in JSON.
TEST(CliMonitor, FramesOfALiveLine)
{
    ReaderSim sim({"--cards", "200"});
    const Result r = Cli(On(sim, {"monitor", "--frames", "--count", "3", "--json"}));
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<QJsonObject> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    ASSERT_EQ(rows.size(), 3u) << r.out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["n"].toInteger(), static_cast<qint64>(i + 1));
        EXPECT_EQ(rows[i]["dir"].toString(), "rx");
        EXPECT_EQ(rows[i]["kind"].toString(), "card");
        EXPECT_EQ(rows[i]["hex"].toString().left(2), "02");
    }
    EXPECT_EQ(rows[0]["ms"].toInteger(), 0);
    EXPECT_GT(rows[2]["ms"].toInteger(), rows[1]["ms"].toInteger());
}

// A stranger's "capture" that is no file ends at once with words, in
// rovi-cli and in the simulator: a FIFO nobody writes to, /dev/zero, a
// folder.
TEST(CliMonitor, AReplayOfWhatIsNoFileEndsAtOnceAndSaysSo)
{
    TempDir dir;
    const std::string fifo = (dir.Path() / "capture.jsonl").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path : {fifo, std::string("/dev/zero"), dir.Path().string()}) {
        SCOPED_TRACE(path);
        const Result r = Cli({"monitor", "--frames", "--replay", QString::fromStdString(path)});
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find("is no capture file"), std::string::npos) << r.err;
        QProcess sim;
        sim.start(QStringLiteral(READER_SIM_PATH), {"--replay", QString::fromStdString(path)});
        ASSERT_TRUE(sim.waitForFinished(10000)) << "reader-sim still reading";
        EXPECT_NE(sim.exitCode(), 0);
        EXPECT_NE(sim.readAllStandardError().indexOf("is no capture file"), -1);
    }
}
