#include "settings/powerrestoreduty.h"

#include "base/exception.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace rovi;
using namespace rovi::settings;

// Owed, kept while owed (an earlier original is the reader's own), cleared
// once back; each port on its own, whatever its name holds.
TEST(PowerRestoreDuty, IsKeptPerPortUntilClearedAndTheFirstOriginalWins)
{
    test::TempDir dir;
    const PowerRestoreDuty duty("owed.ini");
    const std::string ports[] = {"/dev/ttyUSB0", "COM3", "tcp://[::1]:4001", "rfc2217://host:4001?a=b", "a;b", "%3D", "=",
                                 "name with spaces"};
    for (std::size_t i = 0; i < std::size(ports); ++i) {
        EXPECT_FALSE(duty.Pending(ports[i])) << ports[i];
        duty.Record(ports[i], static_cast<std::uint8_t>(0x20 + i));
    }
    duty.Record("COM3", 0x2B); // a second sweep over a reader still owed: the first original stays
    for (std::size_t i = 0; i < std::size(ports); ++i)
        EXPECT_EQ(duty.Pending(ports[i]), 0x20 + i) << ports[i] << "\n" << test::ReadAll("owed.ini");

    duty.Clear("COM3");
    EXPECT_FALSE(duty.Pending("COM3"));
    EXPECT_EQ(duty.Pending("/dev/ttyUSB0"), 0x20);
    duty.Record("COM3", 0x2B); // owed afresh after it was back
    EXPECT_EQ(duty.Pending("COM3"), 0x2B);
}

// A hand-edited or damaged value is no byte owed: nothing is sent for it.
TEST(PowerRestoreDuty, AValueThatIsNoByteIsNotOwed)
{
    test::TempDir dir;
    std::ofstream("owed.ini") << "[restore]\nCOM1=2\nCOM2=zz\nCOM3= 1f \nCOM4=123\n";
    const PowerRestoreDuty duty("owed.ini");
    EXPECT_FALSE(duty.Pending("COM1"));
    EXPECT_FALSE(duty.Pending("COM2"));
    EXPECT_EQ(duty.Pending("COM3"), 0x1F);
    EXPECT_FALSE(duty.Pending("COM4"));
}

TEST(PowerRestoreDuty, AFileThatCannotBeWrittenIsSaid)
{
    test::TempDir dir;
    std::filesystem::create_directory("owed.ini"); // in the file's place
    const PowerRestoreDuty duty("owed.ini");
    EXPECT_THROW(duty.Record("COM1", 0x20), Exception);
    EXPECT_FALSE(duty.Pending("COM1"));
}
