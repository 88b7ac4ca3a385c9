// The power sweep's cost: its arithmetic over 32 levels with 100 cards
// (time per read counted, per advice), what it holds as the sweep grows
// longer (reads per level ten times as many: the table stays as large),
// the page shown with all of it (table, chart and advice once a level), and
// the charts' repaint: the sweep's with 100 cards and the card test's at
// 100 reads a second, redrawn each second. Prints figures.
//   sweep_bench [--rounds N]
#include "panel/cardtestpage.h"
#include "panel/powersweeppage.h"
#include "ui/linechart.h"

#include "benchargs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <string>
#include <vector>

using namespace rovi;
using namespace std::chrono_literals;

namespace {

const char kUsage[] = "usage: sweep_bench [--rounds N]   (sweeps counted, default 20)\n";
constexpr int kCards = 100;

std::string Card(int i)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", 0x00BC0000 + i);
    return text;
}

// A sweep over 32 levels: card i is read from level i * 32 / kCards up,
// `reads` reads a level shared among the cards in reach.
SweepTable Sweep(const std::vector<std::string> &cards, long reads)
{
    SweepTable table;
    for (int level = 1; level <= kSweepMaxLevel; ++level) {
        table.Begin(level);
        const int in_reach = std::max(1, level * kCards / kSweepMaxLevel);
        for (long r = 0; r < reads; ++r)
            table.Read(cards[static_cast<std::size_t>(r % in_reach)]);
        table.End(5.0);
    }
    return table;
}

std::size_t Entries(const SweepTable &table)
{
    std::size_t n = 0;
    for (const auto &level : table.Levels())
        n += level.reads.size();
    return n;
}

double MsPer(const QElapsedTimer &timer, long count)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / static_cast<double>(count);
}

} // namespace

int main(int argc, char **argv)
{
    long rounds = 20;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help")
            bench::Usage(kUsage);
        if (a != "--rounds" || i + 1 >= argc || !bench::PositiveNumber(argv[++i], rounds))
            bench::Usage(kUsage, a);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<std::string> cards;
    for (int i = 0; i < kCards; ++i)
        cards.push_back(Card(i));

    // 100 reads a second for 5 s at each level: 500 a level.
    const long kReads = 500;
    QElapsedTimer timer;
    timer.start();
    SweepTable table;
    for (long round = 0; round < rounds; ++round)
        table = Sweep(cards, kReads);
    const double sweep_ms = MsPer(timer, rounds);
    std::printf("sweep arithmetic, 32 levels x %ld reads among %d cards: %.2f ms a sweep (%.0f ns a read)\n", kReads,
                kCards, sweep_ms, sweep_ms * 1e6 / (kSweepMaxLevel * kReads));
    SweepCards wanted;
    for (int i = 0; i < 10; ++i)
        wanted.must.insert(cards[static_cast<std::size_t>(i)]);
    wanted.must_not.insert(cards[kCards - 1]);
    timer.restart();
    SweepAdvice advice;
    for (long round = 0; round < rounds * 50; ++round)
        advice = Recommend(table, wanted, 1.0);
    std::printf("advice over the table: %.3f ms (advised level %d)\n", MsPer(timer, rounds * 50),
                advice.level.value_or(0));
    const SweepTable longer = Sweep(cards, kReads * 10);
    std::printf("table entries: %zu for a 5 s dwell, %zu for 50 s (reads %ld vs %ld a level)\n", Entries(table),
                Entries(longer), kReads, kReads * 10);

    // The page as a sweep shows it: once a level, all of it.
    panel::PowerSweepPage page(nullptr);
    page.resize(792, 340);
    page.show();
    timer.restart();
    for (long round = 0; round < rounds; ++round)
        page.ShowTable(table);
    std::printf("sweep page shown with 32 levels x %d cards (table, chart, advice): %.2f ms\n", kCards,
                MsPer(timer, rounds));

    // The charts' repaint, as the screen gets it.
    const auto repaint = [&](QWidget &widget, long times) {
        QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
        QElapsedTimer t;
        t.start();
        for (long i = 0; i < times; ++i)
            widget.render(&target);
        return MsPer(t, times);
    };
    auto *chart = page.findChild<LineChart *>("sweepChart");
    std::printf("sweep chart repaint (%d cards, %d drawn): %.2f ms\n", kCards, LineChart::kMaxSeries,
                repaint(*chart, rounds * 5));

    panel::CardTestPage cards_page(nullptr);
    cards_page.resize(792, 340);
    cards_page.show();
    auto when = CardTally::Clock::now() - 60s;
    for (int i = 0; i < 6000; ++i) { // a minute at 100 reads a second
        when += 10ms;
        cards_page.AddRead(cards[static_cast<std::size_t>(i % kCards)], when);
    }
    timer.restart();
    for (long i = 0; i < rounds * 5; ++i)
        cards_page.ShowRates();
    const double rates_ms = MsPer(timer, rounds * 5);
    const double paint_ms = repaint(*cards_page.findChild<LineChart *>("cardRateChart"), rounds * 5);
    std::printf("card test chart at 100 reads/s: %.2f ms to gather, %.2f ms to repaint, once a second: %.2f%% of a core\n",
                rates_ms, paint_ms, (rates_ms + paint_ms) / 10.0);
    return 0;
}
