// The reading of received bytes into replies, cards and the rest, on the
// receive path of every read: time per chunk and per byte for the chunks a
// line brings, from a lone card to a flat-out line's 4 KiB, and 4 KiB of the
// bytes that cost a reading most (spaces, letters without a line end, a
// stray frame start with cards after it). Prints figures.
//   cutter_bench [--rounds N]
#include "protocol/streamcutter.h"
#include "protocol/hexstr.h"

#include "benchargs.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace rovi;

namespace {

const char kUsage[] = "usage: cutter_bench [--rounds N]   (chunks cut per shape, default 2000000)\n";

struct Shape {
    const char *name;
    std::string chunk;
};

std::string Repeat(const std::string &unit, std::size_t size)
{
    std::string out;
    while (out.size() + unit.size() <= size)
        out += unit;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    long rounds = 2000000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help")
            bench::Usage(kUsage);
        else if (a == "--rounds" && i + 1 < argc && bench::PositiveNumber(argv[i + 1], rounds))
            ++i;
        else
            bench::Usage(kUsage, a);
    }
    const std::string report = HexToBytes("FE F1 00 05 42 01 04 20 03 45 B4 FF");
    const std::string standard = HexToBytes("02 00 BC 61 4E 93 03");
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char &c : noise)
        c = static_cast<char>(random());
    const std::vector<Shape> shapes = {
        {"hex card (10 B)", "12345678\r\n"},
        {"standard card (7 B)", standard},
        {"report (12 B)", report},
        {"card + report (22 B)", "12345678\r\n" + report},
        {"4 KiB of hex cards (fast line)", Repeat("12345678\r\n", 4096)},
        {"4 KiB of standard cards", Repeat(standard, 4096)},
        {"4 KiB of random bytes", noise},
        {"4 KiB of spaces", std::string(4096, ' ')},
        {"4 KiB of letters", std::string(4096, 'A')},
        {"4 KiB of FE F1 and hex cards", Repeat(HexToBytes("FE F1") + "12345678\r\n", 4096)},
    };
    std::printf("%-32s %12s %12s\n", "chunk", "ns/chunk", "ns/byte");
    for (const Shape &shape : shapes) {
        StreamCutter cutter(StreamCutter::ByLength::Whole);
        const long n = shape.chunk.size() > 100 ? rounds / 100 : rounds;
        std::size_t parts = 0;
        const auto now = StreamCutter::Clock::now();
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < n; ++i) {
            parts += cutter.Feed(shape.chunk, now).size();
            parts += cutter.EndChunk().size();
        }
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-32s %12.1f %12.2f   (%zu parts a chunk)\n", shape.name, ns / static_cast<double>(n),
                    ns / static_cast<double>(n) / static_cast<double>(shape.chunk.size()),
                    parts / static_cast<std::size_t>(n));
    }
    return 0;
}
