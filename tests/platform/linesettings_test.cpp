/*
 * Checks the POSIX side of the line. This covers turning LineSettings into a termios block,
 * applying it to a device and reading back its rate, and mapping COMn names to serial device
 * paths. It also turns read timeouts into a ReadPlan and its gather pause, and line error counters
 * into flags. BuildTermios takes a base block plus the settings and returns nothing for settings
 * the line cannot run. The error tests compare one counter reading with the next, so a flag means
 * a counter changed between them.
 */
#include "platform/device.h"
#include "platform/lineerrors.h"
#include "platform/linesettings.h"
#include "platform/termiosline.h"
#include "link/readplan.h"
#include "tests/support/pty.h"

#include "tests/support/rowname.h"

#include <gtest/gtest.h>

#include <climits>

using namespace rovi;

namespace {

// The base starts with canonical input, echo, CR-to-NL and IXANY set, so the tests can see
// BuildTermios clear them. A refused build fails the calling test and yields a zeroed block.
termios Build(const LineSettings &s)
{
    termios base{};
    base.c_lflag = ICANON | ECHO;
    base.c_iflag = ICRNL | IXANY;
    auto t = BuildTermios(base, s);
    EXPECT_TRUE(t.has_value());
    return t.value_or(termios{});
}

} // namespace

TEST(BuildTermios, RawReceiverOnAndReadsThatNeverBlock)
{
    // VMIN and VTIME both 0 make a read return at once with whatever bytes are waiting. CLOCAL
    // ignores the modem control lines and CREAD turns the receiver on.
    const termios t = Build(LineSettings{});
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | IXANY), 0u);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
}

struct FrameCase {
    const char *name;
    DataBits size;
    Parity parity;
    StopBits stop;
    tcflag_t csize;
    tcflag_t parity_bits;
    bool cstopb;
};

class FrameFormat : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameFormat, MapsDataParityAndStopBits)
{
    LineSettings s;
    s.dataBits = GetParam().size;
    s.parity = GetParam().parity;
    s.stopBits = GetParam().stop;
    const termios t = Build(s);
    EXPECT_EQ(t.c_cflag & CSIZE, GetParam().csize);
    // Mark and space parity use CMSPAR: with PARODD the parity bit is always 1, and without it
    // always 0.
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), GetParam().parity_bits);
    // Both two stop bits and one and a half map to CSTOPB; one and a half only pairs with five
    // data bits.
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, GetParam().cstopb);
}

INSTANTIATE_TEST_SUITE_P(Table, FrameFormat, testing::Values(
    FrameCase{"EightNoneOne", DataBits::Eight, Parity::None, StopBits::One, CS8, 0, false},
    FrameCase{"SevenOddTwo", DataBits::Seven, Parity::Odd, StopBits::Two, CS7, PARENB | PARODD, true},
    FrameCase{"SixEvenOne", DataBits::Six, Parity::Even, StopBits::One, CS6, PARENB, false},
    FrameCase{"EightMarkOne", DataBits::Eight, Parity::Mark, StopBits::One, CS8, PARENB | PARODD | CMSPAR, false},
    FrameCase{"EightSpaceTwo", DataBits::Eight, Parity::Space, StopBits::Two, CS8, PARENB | CMSPAR, true},
    FrameCase{"FiveNoneOneAndAHalf", DataBits::Five, Parity::None, StopBits::OnePointFive, CS5, 0, true}),
    test::RowName{});

TEST(BuildTermios, RefusesSettingsTheLineCannotRun)
{
    LineSettings s;
    s.stopBits = StopBits::OnePointFive; // needs five data bits
    // Any other data size with one and a half stop bits is refused rather than rounded.
    EXPECT_FALSE(BuildTermios(termios{}, s).has_value());
    s = LineSettings{};
    s.baudRate = 0; // would mean "hang up"
    EXPECT_FALSE(BuildTermios(termios{}, s).has_value());
}

TEST(BuildTermios, FlowControlAndCharacters)
{
    LineSettings s; // defaults: XON/XOFF both ways
    termios t = Build(s);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
    // The start and stop characters default to the XON and XOFF codes 17 and 19.
    EXPECT_EQ(t.c_cc[VSTART], 17);
    EXPECT_EQ(t.c_cc[VSTOP], 19);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & INPCK, 0u);

    s.outxXonXoffFlow = s.inxXonXoffFlow = false;
    s.rtsControl = RtsControl::Handshake;
    s.parityCheck = true;
    // The XON character still goes into VSTART with XON/XOFF flow off.
    s.xonChar = 1;
    t = Build(s);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    EXPECT_NE(t.c_iflag & INPCK, 0u);
    EXPECT_EQ(t.c_cc[VSTART], 1);

    s.rtsControl = RtsControl::Enable;
    // With RTS only enabled, CTS output flow alone still sets CRTSCTS, since termios has one flag
    // for RTS/CTS flow.
    s.outxCtsFlow = true;
    EXPECT_NE(Build(s).c_cflag & CRTSCTS, 0u);
}

TEST(ApplyLineSettings, APseudoTerminalKeepsAnExactNonStandardRate)
{
    // 250000 has no standard speed constant, yet on the pseudo-terminal it reads back exactly.
    // Switching to 19200 afterwards also reads back, so the nonstandard rate does not stick.
    rovi::test::Pty pty;
    const int fd = SerialDevice::OpenExclusive(pty.SlavePath());
    LineSettings s;
    s.baudRate = 250000;
    ApplyLineSettingsToDevice(fd, s);
    EXPECT_EQ(ReadLineBaudRate(fd), 250000u);
    s.baudRate = 19200;
    ApplyLineSettingsToDevice(fd, s);
    EXPECT_EQ(ReadLineBaudRate(fd), 19200u);
    SerialDevice::CloseExclusive(fd);
}

TEST(ResolvePortName, ExistingPathsAsTheyStandAndComNumbersAsTtyS)
{
    // A path that exists is returned unchanged.
    EXPECT_EQ(ResolvePortName("/dev/null"), "/dev/null");
    // COMn in any letter case becomes /dev/ttyS with n - 1, so COM12 is ttyS11. Zero, a missing
    // number, trailing characters, a sign, an empty name or a bare device name give nullopt.
    EXPECT_EQ(ResolvePortName("COM1"), "/dev/ttyS0");
    EXPECT_EQ(ResolvePortName("com12"), "/dev/ttyS11");
    EXPECT_EQ(ResolvePortName("CoM3"), "/dev/ttyS2");
    EXPECT_EQ(ResolvePortName("COM0"), std::nullopt);
    EXPECT_EQ(ResolvePortName("COM"), std::nullopt);
    EXPECT_EQ(ResolvePortName("COM1x"), std::nullopt);
    EXPECT_EQ(ResolvePortName("COM-1"), std::nullopt);
    EXPECT_EQ(ResolvePortName(""), std::nullopt);
    EXPECT_EQ(ResolvePortName("ttyUSB0"), std::nullopt);
}

TEST(PlanRead, TheMeaningOfTheReadTimeOuts)
{
    using std::chrono::milliseconds;
    // Sets only the three read timeouts, leaves the other LineTimeouts members at their defaults,
    // and plans a read.
    auto plan = [](std::uint32_t ri, std::uint32_t rm, std::uint32_t rc) {
        LineTimeouts t;
        t.readInterval = ri;
        t.readTotalMultiplier = rm;
        t.readTotalConstant = rc;
        return PlanRead(t);
    };
    // The line the program runs: no overall limit, 100 ms between bytes.
    EXPECT_EQ(plan(100, 0, 0), (ReadPlan{std::nullopt, milliseconds(100), false}));
    // Interval 0: only a full buffer completes a read.
    EXPECT_EQ(plan(0, 0, 0), (ReadPlan{std::nullopt, std::nullopt, false}));
    // Total limits: multiplier per requested byte (4096) plus the constant.
    EXPECT_EQ(plan(0, 1, 50), (ReadPlan{milliseconds(4096 + 50), std::nullopt, false}));
    // An interval and a constant together give both limits; with multiplier 0 the total is just
    // the 300 ms constant.
    EXPECT_EQ(plan(20, 0, 300), (ReadPlan{milliseconds(300), milliseconds(20), false}));
    // kTimeoutAllOnes combinations: return with what is there.
    EXPECT_EQ(plan(kTimeoutAllOnes, 0, 0), (ReadPlan{std::nullopt, std::nullopt, true}));
    // With all-ones interval and multiplier, the constant becomes the total and the read still
    // returns on its first bytes; with all three all-ones it does not.
    EXPECT_EQ(plan(kTimeoutAllOnes, kTimeoutAllOnes, 250), (ReadPlan{milliseconds(250), std::nullopt, true}));
    EXPECT_EQ(plan(kTimeoutAllOnes, kTimeoutAllOnes, kTimeoutAllOnes).return_on_first_bytes, false);
}

TEST(GatherPause, ASixthOfTheIntervalAtMostSixteenMilliseconds)
{
    using std::chrono::milliseconds;
    // The pause is the interval divided by six, rounded down and capped at 16 ms: 100 gives 16, 40
    // gives 6, 20 gives 3, 6 gives 1 and 5 gives 0. It is 0 with no interval or with a
    // return-on-first-bytes plan.
    const struct {
        ReadPlan plan;
        milliseconds pause;
    } rows[] = {
        {{std::nullopt, milliseconds(100), false}, milliseconds(16)}, // the program's line
        {{std::nullopt, milliseconds(40), false}, milliseconds(6)},
        {{milliseconds(300), milliseconds(20), false}, milliseconds(3)},
        {{std::nullopt, milliseconds(6), false}, milliseconds(1)},
        {{std::nullopt, milliseconds(5), false}, milliseconds(0)},   // too short to rest in
        {{milliseconds(50), std::nullopt, false}, milliseconds(0)},   // no interval to measure
        {{std::nullopt, std::nullopt, true}, milliseconds(0)},        // returns with its first bytes
        {{std::nullopt, milliseconds(100000), false}, milliseconds(16)},
    };
    for (const auto &row : rows)
        EXPECT_EQ(GatherPause(row.plan), row.pause) << (row.plan.interval ? row.plan.interval->count() : -1);
}

TEST(PlanRead, AHugeTotalIsPracticallyEndlessAndItsDeadlineDoesNotOverflow)
{
    LineTimeouts t;
    // Multiplier and constant one below all-ones would make a total near 4096 times four billion
    // ms. The plan clamps it to kLongestReadTotal, and the interval stays at the default 100 ms.
    t.readTotalMultiplier = kTimeoutAllOnes - 1;
    t.readTotalConstant = kTimeoutAllOnes - 1;
    const ReadPlan plan = PlanRead(t);
    ASSERT_TRUE(plan.total.has_value());
    EXPECT_EQ(*plan.total, kLongestReadTotal);
    EXPECT_EQ(plan.interval, std::chrono::milliseconds(100));
    const auto now = std::chrono::steady_clock::now();
    // The deadline, now plus the clamped total, must still land more than a year ahead, which a
    // wrapped sum would not.
    EXPECT_GT(now + *plan.total, now + std::chrono::hours(24 * 365));
}

TEST(LineErrors, CountersThatMovedBecomeTheirFlags)
{
    // The five counters are framing, parity, overrun, break and input overflow, in that order.
    const LineErrorCounts base{3, 4, 5, 6, 7};
    struct Case {
        const char *what;
        LineErrorCounts after;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {"nothing moved", base, 0},
        {"a framing error", {4, 4, 5, 6, 7}, LineError::Framing},
        {"a parity error", {3, 5, 5, 6, 7}, LineError::Parity},
        {"a hardware overrun", {3, 4, 6, 6, 7}, LineError::Overrun},
        {"a break", {3, 4, 5, 7, 7}, LineError::Break},
        {"the input buffer overflowed", {3, 4, 5, 6, 8}, LineError::InputOverflow},
        {"several at once", {9, 4, 6, 6, 8}, LineError::Framing | LineError::Overrun | LineError::InputOverflow},
    };
    // Each counter that differs between the two readings sets its own flag, and several can be set
    // at once.
    for (const Case &c : cases)
        EXPECT_EQ(LineErrorFlags(base, c.after), c.flags) << c.what;
    // A counter that wrapped around still moved.
    EXPECT_EQ(LineErrorFlags({INT_MAX, 0, 0, 0, 0}, {INT_MIN, 0, 0, 0, 0}), LineError::Framing);
}

TEST(LineErrors, TheFirstErrorAfterOpenIsReportedOnceAndADeviceWithoutCountersNever)
{
    // The watch keeps the last reading and reports only what moved since it. A second identical
    // reading gives 0, and then framing moving gives Framing alone.
    LineErrorWatch watch(LineErrorCounts{}); // the reading taken at open
    EXPECT_EQ(watch.Update({0, 1, 0, 0, 0}), LineError::Parity);
    EXPECT_EQ(watch.Update({0, 1, 0, 0, 0}), 0u);
    EXPECT_EQ(watch.Update({1, 1, 0, 0, 0}), LineError::Framing);

    // A watch made without an opening reading is inactive, and reading counters from descriptor -1
    // gives nullopt.
    LineErrorWatch none(std::nullopt);
    EXPECT_FALSE(none.Active());
    EXPECT_EQ(ReadLineErrorCounts(-1), std::nullopt);
}
