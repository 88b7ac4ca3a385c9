// The protocol view under load: the trace alone (time per chunk and per
// row, for a lone card, a query and its report, and a flat-out line's 4 KiB
// of cards), then the page in real time at a flat-out line's pace (92 KB/s
// of hex cards in 4 KiB chunks, the rows of 5 % of them replies) hidden and
// shown (offscreen): share of a core and memory, which the bound holds.
// Prints figures.
//   trace_bench [--seconds S]
#include "panel/protocolpage.h"
#include "protocol/hexstr.h"

#include "benchargs.h"
#include "procstats.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

using namespace rovi;

using rovi::bench::CpuSeconds;
using rovi::bench::RssKiB;

namespace {

const char kUsage[] = "usage: trace_bench [--seconds S]   (each real-time run, default 10)\n";



std::string Repeat(const std::string &unit, std::size_t size)
{
    std::string out;
    while (out.size() + unit.size() <= size)
        out += unit;
    return out;
}

const std::string kQuery(AsBytes(ComposeQuery()));
const std::string kReport = HexToBytes("FE F1 00 05 42 01 04 20 03 45 B4 FF");
const std::string kFlatOut = Repeat("12345678\r\n", 4096);

// The pure trace: ns per chunk and per row.
void TraceAlone()
{
    struct Shape {
        const char *name;
        bool with_query;
        const std::string *chunk;
    };
    const std::string card = "12345678\r\n";
    const Shape shapes[] = {{"hex card (10 B)", false, &card},
                            {"query + report", true, &kReport},
                            {"4 KiB of hex cards", false, &kFlatOut}};
    std::printf("%-24s %12s %12s\n", "trace alone", "ns/chunk", "ns/row");
    for (const Shape &shape : shapes) {
        FrameTrace trace;
        ChunkFeed feed(trace);
        const long n = shape.chunk->size() > 100 ? 20000 : 2000000;
        std::int64_t ms = 0;
        QElapsedTimer timer;
        timer.start();
        for (long i = 0; i < n; ++i) {
            ms += 100;
            if (shape.with_query)
                feed.Sent(kQuery, ms);
            feed.Received(*shape.chunk, ms + 50);
        }
        const double ns = static_cast<double>(timer.nsecsElapsed());
        std::printf("%-24s %12.0f %12.1f   (%llu rows)\n", shape.name, ns / static_cast<double>(n),
                    ns / static_cast<double>(trace.Added()), static_cast<unsigned long long>(trace.Added()));
    }
}

// The page fed from a timer at a flat-out line's pace: 92 KB/s in 4 KiB
// chunks (22 a second), every 20th chunk a query and its report instead.
void RealTime(panel::ProtocolPage &page, long seconds, const char *how)
{
    ChunkFeed feed(page.Trace());
    const double cpu_before = CpuSeconds();
    long chunks = 0;
    QTimer line;
    line.setTimerType(Qt::PreciseTimer);
    line.setInterval(1000 * 4096 / 92000);
    QObject::connect(&line, &QTimer::timeout, [&] {
        const std::int64_t now = panel::TraceTableModel::SteadyMs();
        if (++chunks % 20 == 0) {
            feed.Sent(kQuery, now);
            feed.Received(kReport, now);
        } else {
            feed.Received(kFlatOut, now);
        }
    });
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    line.start();
    loop.exec();
    const double cpu = CpuSeconds() - cpu_before;
    std::printf("page %s, 92 KB/s of hex cards for %ld s: %.1f %% of a core (%ld chunks, %llu rows, %llu kept), RSS %ld KiB\n",
                how, seconds, cpu * 100.0 / static_cast<double>(seconds), chunks,
                static_cast<unsigned long long>(page.Trace().Added()),
                static_cast<unsigned long long>(page.Trace().Rows().size()), RssKiB());
}

} // namespace

int main(int argc, char **argv)
{
    const long seconds = bench::SecondsOption(argc, argv, kUsage, 10);
    TraceAlone();

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTabWidget pages; // as in the window: the page behind another tab, or shown
    pages.resize(792, 368);
    auto *other = new QWidget;
    pages.addTab(other, QStringLiteral("F1"));
    auto *page = new panel::ProtocolPage(&pages);
    page->Model().SetLive(false);
    pages.addTab(page, QStringLiteral("协议"));
    pages.show();
    QCoreApplication::processEvents();
    const long rss_empty = RssKiB();
    std::printf("empty page: RSS %ld KiB\n", rss_empty);
    RealTime(*page, seconds, "hidden");
    pages.setCurrentWidget(page);
    RealTime(*page, seconds, "shown");
    std::printf("%zu rows kept (the bound), shown: %ld KiB more than the empty page\n", FrameTrace::kMaxRows,
                RssKiB() - rss_empty);
    return 0;
}
