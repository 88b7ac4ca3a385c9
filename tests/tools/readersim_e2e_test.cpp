// The simulated reader as a separate process on a real pseudo-terminal,
// driven through the serial link.
#include "protocol/frame.h"
#include "protocol/hexstr.h"
#include "link/seriallink.h"
#include "tests/support/qtwait.h"
#include "tests/support/readersim.h"
#include "tests/support/recordinglink.h"
#include "tests/support/tempdir.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <numeric>
#include <string>
#include <vector>

using namespace rovi;
using namespace rovi::test;

TEST(ReaderSimProcess, AnswersAQueryWithOneTwelveByteBurst)
{
    ReaderSim sim;
    ASSERT_FALSE(sim.Path().empty());
    RecordingLink link(sim.Path());
    link.Send(ComposeQuery());
    ASSERT_TRUE(WaitUntil([&] { return !link.chunks.empty(); }));
    Pump(300);
    ASSERT_EQ(link.chunks.size(), 1u);
    EXPECT_EQ(HexLine(link.chunks[0]), "FE F1 00 01 41 01 04 20 03 05 6F FF");
}

TEST(ReaderSimProcess, SplitFaultGivesTwoChunks)
{
    ReaderSim sim;
    RecordingLink link(sim.Path());
    sim.Command("split\n");
    link.Send(ComposeFieldSet(Field::id_addr, 7));
    ASSERT_TRUE(WaitUntil([&] { return link.chunks.size() == 2; }));
    EXPECT_EQ(HexLine(link.chunks[0] + link.chunks[1]), "FE F1 00 FF");
}

// reader-sim --split-seed: each reply leaves in two pieces, far enough
// apart to be two chunks, cut where the seed says, the same way each run.
TEST(ReaderSimProcess, SplitSeedCutsEachReplyInTwoTheSameWayEachRun)
{
    std::vector<std::size_t> cuts;
    for (int run = 0; run < 2; ++run) {
        ReaderSim sim({"--split-seed", "7"});
        RecordingLink link(sim.Path());
        link.Send(ComposeQuery());
        ASSERT_TRUE(WaitUntil([&] { return link.chunks.size() == 2; })) << sim.Log();
        EXPECT_EQ(HexLine(link.chunks[0] + link.chunks[1]), "FE F1 00 01 41 01 04 20 03 05 6F FF");
        cuts.push_back(link.chunks[0].size());
    }
    EXPECT_EQ(cuts[0], cuts[1]);
}

namespace {

std::string Joined(const std::vector<std::string> &chunks)
{
    return std::accumulate(chunks.begin(), chunks.end(), std::string());
}

std::size_t Records(const std::string &text)
{
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
        ++n;
    return n;
}

} // namespace

// reader-sim --stream (here "stream on"): card records back to back, so
// the tool gets many in each chunk, all whole and the tags in turn; a
// reply comes whole between two of them.
TEST(ReaderSimProcess, StreamRunsCardRecordsTogetherWithRepliesBetween)
{
    ReaderSim sim({"--tags", "3"});
    RecordingLink link(sim.Path());
    ASSERT_EQ(HexLine(link.Ask(ComposeFieldSet(Field::serial_fmt, 2))), "FE F1 00 FF"); // 16进制卡号
    link.chunks.clear();
    sim.Command("cards 100\n");
    sim.Command("stream on\n");
    ASSERT_TRUE(WaitUntil([&] { return Records(Joined(link.chunks)) >= 300; }, 15000)) << sim.Log();
    const std::string text = Joined(link.chunks);
    EXPECT_LT(link.chunks.size() * 4, Records(text)); // one chunk a record without --stream
    const char *const in_turn[] = {"00BC614E", "00BC614F", "00BC6150"};
    std::size_t at = 0;
    for (std::size_t i = 0, end; (end = text.find("\r\n", at)) != std::string::npos; ++i, at = end + 2)
        ASSERT_EQ(text.substr(at, end - at), in_turn[i % 3]) << "record " << i;

    const std::size_t sent_at = Joined(link.chunks).size();
    link.Send(ComposeQuery());
    std::size_t report = std::string::npos;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::string all = Joined(link.chunks);
            report = all.find('\xFE', sent_at);
            return report != std::string::npos && all.find("\r\n", report) != std::string::npos;
        },
        5000))
        << sim.Log();
    const std::string all = Joined(link.chunks);
    EXPECT_EQ(all[report - 1], '\n') << HexLine(all.substr(report - 12, 36)); // after a whole record
    EXPECT_TRUE(VerifiedReport(all.substr(report, kFrameSize)).has_value()) << HexLine(all.substr(report, 24));
    EXPECT_EQ(all.find("\r\n", report), report + kFrameSize + 8); // and a whole one after it
}

// A simulator started in the background takes its commands from the FIFO
// --control makes: a hang-up there is an unplugged adapter, and the FIFO
// goes with the simulator.
TEST(ReaderSimProcess, TheControlFifoTakesCommands)
{
    test::TempDir dir;
    const std::string control = (dir.Path() / "control").string();
    ReaderSim sim({"--control", QString::fromStdString(control)});
    ASSERT_FALSE(sim.Path().empty());
    struct stat st {};
    ASSERT_EQ(stat(control.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    RecordingLink link(sim.Path());
    int hangups = 0;
    QObject::connect(&link.serial, &SerialLink::hungUp, [&] { ++hangups; });
    std::ofstream(control) << "hangup\n";
    ASSERT_TRUE(WaitUntil([&] { return hangups == 1; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return stat(control.c_str(), &st) != 0; }, 5000)); // removed on exit
}

// reader-sim --baud: it answers only a line at its rate; at another rate
// the same number of bytes comes back garbled, never a frame. Setting its
// baud field moves it to the new rate after the acknowledgement.
TEST(ReaderSimProcess, AnswersOnlyAtItsBaudRate)
{
    ReaderSim sim({"--baud", "115200"});
    RecordingLink link(sim.Path()); // at 9600
    link.Send(ComposeQuery());
    ASSERT_TRUE(WaitUntil([&] { return !link.chunks.empty(); }));
    ASSERT_EQ(link.chunks[0].size(), kFrameSize);
    EXPECT_EQ(link.chunks[0].find('\xFE'), std::string::npos) << HexLine(link.chunks[0]);

    link.chunks.clear();
    link.serial.SetLineSettings(ReaderLine(115200));
    link.Send(ComposeQuery());
    ASSERT_TRUE(WaitUntil([&] { return !link.chunks.empty(); }));
    ASSERT_TRUE(VerifiedReport(link.chunks[0]).has_value()) << HexLine(link.chunks[0]);
    EXPECT_EQ((*VerifiedReport(link.chunks[0]))[FramePos(Field::baud)], EncodeBaud(7));

    link.chunks.clear();
    link.Send(ComposeFieldSet(Field::baud, EncodeBaud(0))); // to 1200
    ASSERT_TRUE(WaitUntil([&] { return !link.chunks.empty(); }));
    EXPECT_EQ(HexLine(link.chunks[0]), "FE F1 00 FF"); // acknowledged at the old rate
    link.chunks.clear();
    link.serial.SetLineSettings(ReaderLine(1200));
    link.Send(ComposeQuery());
    ASSERT_TRUE(WaitUntil([&] { return !link.chunks.empty(); }));
    EXPECT_TRUE(VerifiedReport(link.chunks[0]).has_value()) << HexLine(link.chunks[0]);
}
