// The reader search's speed: N ports searched at all eight rates (silent
// lines, so every rate is waited out), and the time until a reader at the
// first rate tried is found among them. Pseudo-terminals; prints figures.
//   search_bench [--ports N]   (default 8)
#include "benchargs.h"

#include "reader/readersearch.h"
#include "tests/support/pty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace rovi;

namespace {

// Figures of one search. first_found_ms stays -1 while no reader has been found, so a run in which
// no found signal came prints -1 ms.
struct Run {
    double all_seconds = 0;
    double first_found_ms = -1;
};

// Runs one search over the given ports at every rate in kBaudRateValues, ordered by
// SearchRateOrder with no preferred rate. It blocks in a local event loop until the search reports
// finished. Both figures are read from one clock started just before Start.
Run Search(const std::vector<std::string> &ports)
{
    ReaderSearch search;
    QEventLoop loop;
    QElapsedTimer clock;
    Run run;
    QObject::connect(&search, &ReaderSearch::found, [&](const QString &, int, const Frame &) {
        // Only the first found signal sets the time; later readers among the ports leave it as it
        // is.
        if (run.first_found_ms < 0)
            run.first_found_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    });
    // The finished signal ends the local loop, so Search returns once every port and rate has been
    // tried.
    QObject::connect(&search, &ReaderSearch::finished, &loop, &QEventLoop::quit);
    const std::vector<int> all(std::begin(kBaudRateValues), std::end(kBaudRateValues));
    clock.start();
    search.Start(ports, SearchRateOrder(all, std::nullopt));
    // The loop is entered only while the search runs: had finished already been emitted inside
    // Start, exec would wait for a quit that never comes.
    if (search.Running())
        loop.exec();
    run.all_seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    constexpr const char *kUsage = "usage: search_bench [--ports N]\n"
                                   "  N silent ports searched at all eight rates, then a reader at the first\n"
                                   "  rate tried (9600) among N-1 silent ports; reader-sim beside this bench\n";
    long ports = 8;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h")
            rovi::bench::Usage(kUsage);
        else if (a == "--ports" && i + 1 < argc && rovi::bench::PositiveNumber(argv[i + 1], ports))
            ++i;
        else
            rovi::bench::Usage(kUsage, a);
    }
    // Created after the arguments are checked; the event loops, the pseudo-terminals' readers and
    // QProcess below need it.
    QCoreApplication app(argc, argv);

    // Each Pty is kept alive in silent for the whole run so its slave path stays valid; nothing is
    // ever written to them, so every rate is waited out.
    std::vector<std::unique_ptr<test::Pty>> silent;
    std::vector<std::string> paths;
    for (long i = 0; i < ports; ++i) {
        silent.push_back(std::make_unique<test::Pty>());
        paths.push_back(silent.back()->SlavePath());
    }
    const Run none = Search(paths);
    std::printf("%ld silent ports x 8 rates: %.2f s\n", ports, none.all_seconds);

    // One port is a reader at 9600, the rate tried first.
    QProcess sim;
    // reader-sim is looked for beside the bench's own directory. Its first output line is taken as
    // the port it serves.
    sim.start(QCoreApplication::applicationDirPath() + "/../tools/reader-sim", {"--baud", "9600"});
    // The bench gives up with exit 1 if the simulator does not start or prints nothing within 5 s.
    if (!sim.waitForStarted() || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "reader-sim did not start\n");
        return 1;
    }
    // The reader replaces the first silent port, so N ports are still searched: one reader and N-1
    // silent ones.
    paths[0] = QString::fromUtf8(sim.readLine()).trimmed().toStdString();
    const Run one = Search(paths);
    std::printf("a reader at 9600 among %ld ports: found after %.0f ms; the search done in %.2f s\n", ports,
                one.first_found_ms, one.all_seconds);
    // The simulator is asked to stop, then given up to 3 s to exit.
    sim.terminate();
    sim.waitForFinished(3000);
    return 0;
}
