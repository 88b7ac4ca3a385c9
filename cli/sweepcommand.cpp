/*
 * Runs the power sweep from the command line. It builds a PowerSweep plan from the sweep options
 * and has the original power kept in a per-port state file. It then runs the sweep in a local
 * event loop while a 50 ms timer polls a flag that SIGINT, SIGTERM and SIGHUP set. Afterwards it
 * matches the cards named on the command line against those seen, prints the table and advice as
 * text or JSON, and reports whether the power went back. Finally the outcome is mapped to an exit
 * code.
 */
#include "sweepcommand.h"

#include "commands.h"
#include "readerlink.h"

#include "base/xdgfolder.h"
#include "protocol/cardnumber.h"
#include "protocol/fieldwords.h"
#include "reader/powersweep.h"
#include "settings/powerrestoreduty.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <iterator>
#include <map>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace rovi::cli {

namespace {

// Ctrl-C, a TERM or a HUP (the terminal or SSH session closed) asks the
// sweep to stop, so the power goes back first.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int)
{
    // Only sets the flag. Stopping happens in RunSweep's polling timer, outside the handler.
    g_interrupted = 1;
}

class InterruptWatch {
public:
    InterruptWatch()
    {
        // Clears any earlier interrupt, then installs the handler for each signal and remembers
        // the previous handler so the destructor can put it back.
        g_interrupted = 0;
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            old_[i] = std::signal(kSignals[i], OnInterrupt);
            if (old_[i] == SIG_IGN) // ignored on purpose (nohup, a background job): stays so
                std::signal(kSignals[i], SIG_IGN);
        }
#ifdef SIGPIPE
        // A reader of the output gone (tee, an SSH session) must not end
        // the sweep before the power is back: the writes just fail.
        old_pipe_ = std::signal(SIGPIPE, SIG_IGN);
#endif
    }
    ~InterruptWatch()
    {
        // Puts back every earlier handler, SIGPIPE's included, once the sweep is over.
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            std::signal(kSignals[i], old_[i]);
#ifdef SIGPIPE
        std::signal(SIGPIPE, old_pipe_);
#endif
    }
    InterruptWatch(const InterruptWatch &) = delete;
    InterruptWatch &operator=(const InterruptWatch &) = delete;
    bool Interrupted() const { return g_interrupted != 0; }

private:
#ifdef SIGHUP
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
#else
    static constexpr int kSignals[] = {SIGINT, SIGTERM};
#endif
    // One saved handler per entry of kSignals, in the same order.
    void (*old_[std::size(kSignals)])(int) = {};
#ifdef SIGPIPE
    void (*old_pipe_)(int) = nullptr;
#endif
};

std::string Rate(double rate)
{
    std::ostringstream text;
    // Two decimals below 10 and one from 10 up: 2.5 prints as 2.50 and 12.34 as 12.3.
    text << std::fixed << std::setprecision(rate < 10 ? 2 : 1) << rate;
    return text.str();
}

std::string PowerWords(std::uint8_t byte)
{
    return Describe(Field::power, byte);
}

void PrintTable(const SweepTable &table, const std::set<std::string> &must_not, std::ostream &out)
{
    // Columns are every card seen at any level. A card with no reads at a level shows that level's
    // Rate for it.
    const std::set<std::string> cards = table.Cards();
    out << "level  seconds  cards  must-not";
    for (const std::string &card : cards)
        out << "  " << card << "/s";
    out << "\n";
    for (const SweepTable::Level &level : table.Levels()) {
        std::size_t unwanted = 0;
        // Counts the named must-not cards that have any read at this level.
        for (const std::string &card : must_not)
            unwanted += level.reads.contains(card) ? 1 : 0;
        out << std::setw(5) << level.level << "  " << std::setw(7) << Rate(level.seconds) << "  " << std::setw(5)
            << level.reads.size() << "  " << std::setw(8) << unwanted;
        for (const std::string &card : cards)
            out << "  " << std::setw(static_cast<int>(card.size()) + 2) << Rate(level.Rate(card));
        out << "\n";
    }
}

void PrintAdvice(const SweepAdvice &advice, const SweepOptions &asked, std::ostream &out)
{
    const std::string rate = Rate(asked.min_rate);
    // The lines come in a fixed order: the lowest reading level; the must-not findings, only when
    // must-not cards were named; the usable band; then the advised level with its margins. When
    // nothing is advised, output stops after "no level satisfies".
    if (advice.lowest_reading)
        out << "lowest level reading every " << (asked.must.empty() ? "card seen" : "must card") << " at " << rate
            << "/s or more: " << *advice.lowest_reading << "\n";
    else
        out << "no level reads every " << (asked.must.empty() ? "card seen" : "must card") << " at " << rate << "/s\n";
    if (advice.has_must_not) {
        // highest_quiet is reported before crowded. A crowded level with no quiet one means that
        // no level could be shown to be quiet.
        if (advice.highest_quiet)
            out << "highest level reading no must-not card: " << *advice.highest_quiet << "\n";
        else if (advice.crowded)
            out << "no level swept is known to read no must-not card\n";
        else
            out << "every level swept reads a must-not card\n";
        if (advice.crowded)
            out << "level " << *advice.crowded << " read more cards than the table lists (" << SweepTable::kMaxCards
                << "): one not listed may be a must-not card\n";
    }
    if (advice.band)
        out << "usable levels: " << advice.band->first << " to " << advice.band->second << "\n";
    if (!advice.level) {
        out << "no level satisfies the cards asked for" << std::endl;
        return;
    }
    out << "advised level: " << *advice.level << "\n"
        << (advice.margin ? "margin: the level swept below it reads every must card too"
                          : "margin: none, no level of the band has a reading level below it")
        << "\n";
    if (advice.NoMarginAbove())
        out << (advice.crowded ? "margin above: none, the level swept above it may read a must-not card\n"
                               : "margin above: none, the level swept above it reads a must-not card\n");
    out << std::flush;
}

// A card named on the command line as the table shows it, spaces and case
// aside ("0200bc614e9303" for "02 00 BC 61 4E 93 03").
std::string Squeezed(const std::string &card)
{
    // Drops spaces only and upper-cases the rest, so "02 00 bc" and "0200BC" both become "0200BC".
    std::string out;
    for (const char c : card)
        if (c != ' ')
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

// The cards named, as the table shows them: the one shown as named
// (spaces and case aside), else the one whose number it names in any form
// (decimal, hex, FACILITY,CARD, the record), whatever the reader's format.
// Each name and the card it was taken as go in `taken`; the names seen
// under no form in `never_seen`.
struct Named {
    std::set<std::string> cards;
    std::map<std::string, std::string> taken;
    std::set<std::string> never_seen;
};
Named AsSeen(const std::vector<std::string> &asked, const std::set<std::string> &seen, CardTextFormat format)
{
    Named named;
    for (const std::string &card : asked) {
        // A match after squeezing is tried first. Only when none is found does CardNameMatches try
        // the other number forms under the reader's format.
        auto same = std::find_if(seen.begin(), seen.end(), [&](const std::string &s) { return Squeezed(s) == Squeezed(card); });
        if (same == seen.end())
            same = std::find_if(seen.begin(), seen.end(), [&](const std::string &s) { return CardNameMatches(card, s, format); });
        if (same != seen.end()) {
            named.cards.insert(*same);
            named.taken[card] = *same;
        } else {
            // A name seen under no form still goes into cards as given, and into never_seen.
            // RunSweep then gives no advice.
            named.cards.insert(card);
            named.never_seen.insert(card);
        }
    }
    return named;
}

// The names given and the card each was taken as, for a script.
QJsonObject TakenAs(const Named &must, const Named &must_not)
{
    QJsonObject taken;
    // must and must_not share one object keyed by name. QJsonObject::insert replaces, so a name
    // given in both keeps the must_not entry.
    for (const Named *named : {&must, &must_not})
        for (const auto &[name, shown] : named->taken)
            taken.insert(QString::fromStdString(name), QString::fromStdString(shown));
    return taken;
}

std::vector<std::string> NeverRead(const Named &must, const Named &must_not)
{
    // must's unseen names come first, then must_not's, so a name in both lists appears twice.
    std::vector<std::string> never(must.never_seen.begin(), must.never_seen.end());
    never.insert(never.end(), must_not.never_seen.begin(), must_not.never_seen.end());
    return never;
}

QJsonValue Level(const std::optional<int> &level)
{
    // An absent level becomes JSON null.
    return level ? QJsonValue(*level) : QJsonValue();
}

void PrintJson(const SweepTable &table, const SweepAdvice &advice, const SweepOptions &asked, const Named &must,
               const Named &must_not, const PowerSweep::Outcome &outcome, std::ostream &out)
{
    QJsonArray levels;
    for (const SweepTable::Level &level : table.Levels()) {
        QJsonObject reads, rates;
        // Each level carries raw read counts and per-second rates for every card it read.
        for (const auto &[card, count] : level.reads) {
            reads.insert(QString::fromStdString(card), static_cast<qint64>(count));
            rates.insert(QString::fromStdString(card), level.Rate(card));
        }
        levels.append(QJsonObject{{"level", level.level}, {"seconds", level.seconds}, {"reads", reads}, {"rates", rates}});
    }
    const auto list = [](const std::vector<std::string> &cards) {
        QJsonArray array;
        for (const std::string &card : cards)
            array.append(QString::fromStdString(card));
        return array;
    };
    // margin_above is false both when nothing is advised and when NoMarginAbove holds. usable_from
    // and usable_to are null without a band.
    QJsonObject result{{"levels", levels},
                       {"must", list(asked.must)},
                       {"must_not", list(asked.must_not)},
                       {"taken_as", TakenAs(must, must_not)},
                       {"never_read", list(NeverRead(must, must_not))},
                       {"min_rate", asked.min_rate},
                       {"lowest_reading", Level(advice.lowest_reading)},
                       {"highest_quiet", Level(advice.highest_quiet)},
                       {"crowded", Level(advice.crowded)},
                       {"usable_from", Level(advice.band ? std::optional(advice.band->first) : std::nullopt)},
                       {"usable_to", Level(advice.band ? std::optional(advice.band->second) : std::nullopt)},
                       {"advised", Level(advice.level)},
                       {"margin", advice.margin},
                       {"margin_above", advice.level && !advice.NoMarginAbove()},
                       {"restored", outcome.restored}};
    // original_power appears only when the sweep has an original power to report.
    if (outcome.original)
        result.insert("original_power", QString::fromStdString(PowerWords(*outcome.original)));
    out << QJsonDocument(result).toJson(QJsonDocument::Compact).toStdString() << std::endl;
}

} // namespace

#ifdef _WIN32
constexpr const char *kNoStateFolder = "no folder to keep the original power in (LOCALAPPDATA is not set)";
#else
constexpr const char *kNoStateFolder = "no folder to keep the original power in (set HOME or XDG_STATE_HOME)";
#endif

// On Windows the path is LOCALAPPDATA\rovi-tool plus the duty file name. Elsewhere the folder
// comes from XDG_STATE_HOME and HOME through XdgFolder. An empty result means there is no folder.
std::string PowerDutyPath()
{
#ifdef _WIN32
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    const std::string folder = local.isEmpty() ? std::string() : local.toStdString() + "\\rovi-tool";
    return folder.empty() ? folder : folder + "\\" + settings::kPowerDutyPath;
#else
    const std::string folder = XdgFolder(qEnvironmentVariable("XDG_STATE_HOME").toStdString(),
                                         qEnvironmentVariable("HOME").toStdString(), ".local/state");
    return folder.empty() ? folder : folder + "/" + settings::kPowerDutyPath;
#endif
}

int RunSweep(const Invocation &inv, ReaderLink &link, std::ostream &out, std::ostream &err)
{
    const SweepOptions &asked = inv.sweep;
    PowerSweep::Plan plan;
    plan.levels = SweepLevels(asked.from, asked.to, asked.step);
    // Seconds to milliseconds: the default 5 s dwell gives 5000.
    plan.dwell_ms = asked.dwell_s * 1000;
    plan.settle_ms = asked.settle_ms;
    plan.timeout_ms = inv.timeout_ms;
    const std::string port = link.Serial().PortName();
    const settings::PowerRestoreDuty duty(PowerDutyPath());
    plan.keep_original = [&](std::uint8_t original) -> std::string {
        // With no path, the answer is kNoStateFolder's text. Otherwise the folder is made and
        // duty.Keep records the original power under this port.
        if (duty.Path().empty())
            return kNoStateFolder;
        // A folder that cannot be made fails the write, which says so.
        QDir().mkpath(QFileInfo(QString::fromStdString(duty.Path())).absolutePath());
        return duty.Keep(port, original);
    };

    PowerSweep sweep(link.Serial());
    std::optional<PowerSweep::Outcome> outcome;
    QEventLoop loop;
    QObject::connect(&sweep, &PowerSweep::finished, &loop, [&](const PowerSweep::Outcome &o) {
        outcome = o;
        loop.quit();
    });
    // The link's own queue of chunks is not read while the sweep runs.
    QObject::connect(&sweep, &PowerSweep::levelDone, [&](int level) {
        // Clears the link's queue after each level. In text mode, progress goes to err.
        link.Discard();
        if (!inv.json)
            err << "level " << level << " counted" << std::endl;
    });
    InterruptWatch interrupt;
    QTimer watch;
    // Every 50 ms, a pending interrupt is turned into sweep.Stop(), so the sweep itself ends and
    // reports through finished.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (interrupt.Interrupted())
            sweep.Stop();
    });
    watch.start(50);
    sweep.Start(plan);
    // finished may already have arrived during Start, so the loop runs only while there is no
    // outcome.
    if (!outcome)
        loop.exec();
    watch.stop();

    const std::set<std::string> seen = sweep.Table().Cards();
    // The reader's serial format decides how numbers named on the command line are compared with
    // the cards shown.
    const CardTextFormat format = CardTextFormatOf(outcome->serial_format);
    const Named must = AsSeen(asked.must, seen, format), must_not = AsSeen(asked.must_not, seen, format);
    const std::vector<std::string> never_read = NeverRead(must, must_not);
    // A card named but never seen may be another's name for one that was:
    // no level is called quiet, or advised, without it.
    SweepAdvice advice;
    advice.has_must_not = !must_not.cards.empty();
    // Recommend runs only when every named card was seen. Otherwise advice keeps only has_must_not
    // and has no level.
    if (never_read.empty())
        advice = Recommend(sweep.Table(), SweepCards{must.cards, must_not.cards}, asked.min_rate);
    if (inv.json) {
        PrintJson(sweep.Table(), advice, asked, must, must_not, *outcome, out);
    } else if ((outcome->end != PowerSweep::End::Failed && outcome->end != PowerSweep::End::NotKept) ||
               outcome->original) {
        PrintTable(sweep.Table(), must_not.cards, out);
        for (const Named *named : {&must, &must_not}) // names the table shows otherwise
            for (const auto &[name, shown] : named->taken)
                if (Squeezed(name) != Squeezed(shown))
                    out << name << " is " << shown << "\n";
        if (never_read.empty()) {
            PrintAdvice(advice, asked, out);
        } else {
            for (const std::string &card : never_read)
                out << "never read at any level: " << card << "\n";
            out << "no advice: a card named was never read (is its number right, is it in place?)" << std::endl;
        }
    }

    // The state file entry is cleared only after a confirmed restore. Left in place, it is what
    // lets the next rovi-cli on this port set the power back.
    if (outcome->original) {
        if (outcome->restored) {
            err << "power set back to " << PowerWords(*outcome->original) << std::endl;
            duty.Clear(port);
        } else {
            err << "rovi-cli: could not set the power back ("
                << (outcome->restore_failure ? outcome->restore_failure->problem : "no reply") << "); it was "
                << PowerWords(*outcome->original) << "; the next rovi-cli on " << port << " sets it back first"
                << std::endl;
        }
    }
    // NotKept and Failed report their failure, HungUp and Stopped exit with kExitFailure, and only
    // Finished goes on.
    switch (outcome->end) {
    case PowerSweep::End::NotKept:
        err << "rovi-cli: could not keep the original power (" << outcome->failure->problem << "); nothing changed"
            << std::endl;
        return kExitFailure;
    case PowerSweep::End::Failed:
        err << "rovi-cli: " << outcome->failure->problem << std::endl;
        return ExitCodeFor(outcome->failure->result);
    case PowerSweep::End::HungUp: err << "rovi-cli: the port went away" << std::endl; return kExitFailure;
    case PowerSweep::End::Stopped: err << "rovi-cli: interrupted" << std::endl; return kExitFailure;
    case PowerSweep::End::Finished: break;
    }
    // A finished sweep whose power did not go back still exits with 1. Otherwise the exit is 0
    // when a level is advised and kExitNoLevel (7) when none is.
    if (!outcome->restored)
        return kExitFailure;
    return advice.level ? kExitDone : kExitNoLevel;
}

} // namespace rovi::cli
