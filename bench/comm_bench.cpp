// Serial link figures on a pseudo-terminal: receive-event delay after the
// last byte, a reply's delay after its last byte as the program takes it
// (on a quiet line and on one that streams cards without a pause),
// sustained throughput with every byte checked, and the CPU an idle open
// port costs. Prints figures; asserts nothing about speed.
#include "link/partreader.h"
#include "link/seriallink.h"
#include "tests/support/pty.h"

#include "benchargs.h"
#include "procstats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace rovi;

using rovi::bench::CpuSeconds;
using rovi::bench::RssKiB;

namespace {


// Runs the event loop (sleeping, not spinning) until done() or timeout.
void RunUntil(const std::function<bool()> &done, int timeout_ms)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
}

void PrepareComm(SerialLink &comm, const std::string &path)
{
    comm.SetPortName(path);
    comm.SetLineSettings(ReaderLine(19200));
}

void Latency(int bursts)
{
    test::Pty pty;
    SerialLink comm;
    PrepareComm(comm, pty.SlavePath());
    QElapsedTimer clock;
    clock.start();
    qint64 arrived = -1;
    QObject::connect(&comm, &SerialLink::chunkReceived, [&] { arrived = clock.nsecsElapsed(); });
    comm.StartPort();
    std::vector<double> delays;
    const std::string frame("\xFE\xF1\x00\x05\x42\x01\x04\x20\x03\x45\xB4\xFF", 12);
    for (int i = 0; i < bursts; ++i) {
        arrived = -1;
        const qint64 sent = clock.nsecsElapsed();
        pty.Write(frame);
        RunUntil([&] { return arrived >= 0; }, 2000);
        delays.push_back(static_cast<double>(arrived - sent) / 1e6);
        RunUntil([] { return false; }, 20); // let the line fall silent
    }
    comm.StopPort();
    std::sort(delays.begin(), delays.end());
    std::printf("receive event after the last byte (%d bursts of 12 bytes, floor 100 ms):\n", bursts);
    std::printf("  median %.1f ms, worst %.1f ms, best %.1f ms\n", delays[delays.size() / 2], delays.back(),
                delays.front());
}

// A report written on the line, taken as a reply (PartReader) once its
// last byte is read: the delay from the write that ends it, on a quiet
// line, and while another thread writes a hex card every 10 ms (the line
// never falls silent for the 100 ms that closes a chunk).
void ReplyLatency(int replies, bool streaming)
{
    test::Pty pty;
    SerialLink comm;
    PrepareComm(comm, pty.SlavePath());
    QElapsedTimer clock;
    clock.start();
    qint64 taken = -1;
    PartReader reader(StreamCutter::ByLength::Scan, [&](std::span<const StreamPart> parts) {
        for (const StreamPart &part : parts)
            if (part.kind == PartKind::Report)
                taken = clock.nsecsElapsed();
    });
    reader.Attach(comm);
    comm.StartPort();
    std::mutex line; // a card or the report, each written whole
    std::atomic<bool> stop{false};
    std::thread cards;
    if (streaming)
        cards = std::thread([&] {
            while (!stop) {
                {
                    const std::lock_guard lock(line);
                    pty.Write("00BC614E\r\n");
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    const std::string frame("\xFE\xF1\x00\x05\x42\x01\x04\x20\x03\x45\xB4\xFF", 12);
    std::vector<double> delays;
    for (int i = 0; i < replies; ++i) {
        taken = -1;
        qint64 sent;
        {
            const std::lock_guard lock(line);
            pty.Write(frame);
            sent = clock.nsecsElapsed();
        }
        RunUntil([&] { return taken >= 0; }, 2000);
        if (taken >= 0)
            delays.push_back(static_cast<double>(taken - sent) / 1e6);
        RunUntil([] { return false; }, 50);
    }
    stop = true;
    if (cards.joinable())
        cards.join();
    comm.StopPort();
    std::sort(delays.begin(), delays.end());
    std::printf("reply taken after its last byte, %s (%d replies, %zu taken):\n",
                streaming ? "a card every 10 ms around it" : "quiet line", replies, delays.size());
    if (!delays.empty())
        std::printf("  median %.2f ms, p95 %.2f ms, worst %.2f ms, best %.2f ms\n", delays[delays.size() / 2],
                    delays[delays.size() * 95 / 100], delays.back(), delays.front());
}

void Throughput(std::size_t total)
{
    test::Pty pty;
    SerialLink comm;
    PrepareComm(comm, pty.SlavePath());
    std::size_t received = 0;
    std::size_t mismatches = 0;
    QObject::connect(&comm, &SerialLink::chunkReceived, [&](const QByteArray &chunk) {
        const auto *b = reinterpret_cast<const unsigned char *>(chunk.constData());
        const auto length = static_cast<std::size_t>(chunk.size());
        for (std::size_t i = 0; i < length; ++i)
            if (b[i] != static_cast<unsigned char>((received + i) % 251))
                ++mismatches;
        received += length;
    });
    comm.StartPort();
    std::string data(total, '\0');
    for (std::size_t i = 0; i < total; ++i)
        data[i] = static_cast<char>(i % 251);
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    std::thread writer([&] { pty.Write(data); });
    RunUntil([&] { return received >= total; }, 120000);
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    writer.join();
    const double cpu = CpuSeconds() - cpu0;
    comm.StopPort();
    const double mb = static_cast<double>(total) / 1e6;
    std::printf("sustained throughput, device to handler (%.0f MB):\n", mb);
    std::printf("  %.1f MB/s, %zu bytes lost or wrong of %zu, %.3f CPU s per MB (test's writer included)\n",
                mb / seconds, (total - std::min(total, received)) + mismatches, total, cpu / mb);
}

void Idle(int ms)
{
    test::Pty pty;
    SerialLink comm;
    PrepareComm(comm, pty.SlavePath());
    comm.StartPort();
    RunUntil([] { return false; }, 100);
    const double cpu0 = CpuSeconds();
    QEventLoop loop; // sleeps until the single timer: only the port's own cost remains
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = CpuSeconds() - cpu0;
    comm.StopPort();
    std::printf("open idle port for %.0f s: %.3f CPU s (whole process)\n", ms / 1000.0, cpu);
}

} // namespace

int main(int argc, char **argv)
{
    constexpr const char *kUsage = "usage: comm_bench [--quick]\n"
                                   "  receive latency, a reply's latency, throughput and idle cost of the serial link on a\n"
                                   "  pseudo-terminal; --quick: a short run\n";
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h")
            rovi::bench::Usage(kUsage);
        else if (a == "--quick")
            quick = true;
        else
            rovi::bench::Usage(kUsage, a);
    }
    QCoreApplication app(argc, argv);
    Latency(quick ? 20 : 200);
    ReplyLatency(quick ? 20 : 200, false);
    ReplyLatency(quick ? 20 : 200, true);
    Throughput(quick ? 4'000'000 : 64'000'000);
    Idle(quick ? 1000 : 10000);
    return 0;
}
