/*
 * Checks that MakeDcbFields turns LineSettings into the fields of the Windows serial control
 * block. The whole block is checked from the defaults, and the flag word from all-off settings. A
 * table then changes one setting per row and expects exactly one member or flag field to move. The
 * flag word keeps fBinary at bit 0 and the two-bit DTR and RTS modes under 0x0030 and 0x3000. Rows
 * compare whole blocks, so a setting that also touches any other member fails.
 */
#include "platform/dcb.h"

#include "tests/support/rowname.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rovi;

// The link's defaults in the control block: binary mode, DTR and RTS
// on, XON/XOFF both ways with continue-on-XOFF, 8N1 at 9600.
TEST(MakeDcbFields, DefaultsGiveTheDocumentedBlock)
{
    const DcbFields d = MakeDcbFields(LineSettings{});
    EXPECT_EQ(d.BaudRate, 9600u);
    // These are fBinary, DTR enabled, TX continue on XOFF, OutX, InX and RTS enabled, one bit
    // each.
    EXPECT_EQ(d.Flags, 0x0001u | 0x0010u | 0x0080u | 0x0100u | 0x0200u | 0x1000u);
    EXPECT_EQ(d.XonLim, 500);
    EXPECT_EQ(d.XoffLim, 500);
    EXPECT_EQ(d.ByteSize, 8);
    // Parity 0 is none and StopBits 0 is one stop bit; 17 and 19 are the XON and XOFF control
    // characters.
    EXPECT_EQ(d.Parity, 0);
    EXPECT_EQ(d.StopBits, 0);
    EXPECT_EQ(d.XonChar, 17);
    EXPECT_EQ(d.XoffChar, 19);
    EXPECT_EQ(d.ErrorChar, 0);
}

namespace {

struct DcbRow {
    const char *name;
    std::function<void(LineSettings &)> change;
    std::function<void(DcbFields &)> expect; // applied to the defaults' block
};

class DcbTable : public ::testing::TestWithParam<DcbRow> {};

// Everything off: only fBinary remains, whatever else could be set.
LineSettings AllOff()
{
    // The defaults turn DTR, RTS and XON/XOFF on, so each is switched off here, leaving a base
    // where a single change shows alone.
    LineSettings s;
    s.dtrControl = DtrControl::Disable;
    s.rtsControl = RtsControl::Disable;
    s.txContinueOnXoff = false;
    s.outxXonXoffFlow = false;
    s.inxXonXoffFlow = false;
    return s;
}

} // namespace

TEST(MakeDcbFields, FlagWordIsBuiltFromNothing)
{
    EXPECT_EQ(MakeDcbFields(AllOff()).Flags, 0x0001u); // fAbortOnError and the higher bits stay 0
}

TEST_P(DcbTable, EachPropertyLandsInItsMember)
{
    // Applies the row's change to the all-off settings and the row's expectation to the all-off
    // block, then compares the two blocks.
    LineSettings s = AllOff();
    GetParam().change(s);
    DcbFields want = MakeDcbFields(AllOff());
    GetParam().expect(want);
    EXPECT_EQ(MakeDcbFields(s), want);
}

// DTR and RTS are two-bit fields. Handshake is value 2 (0x0020, 0x2000) and RTS toggle is value 3,
// filling both bits at 0x3000. Mark parity is 3 and space parity 4. One and a half stop bits is 1
// and two is 2.
INSTANTIATE_TEST_SUITE_P(
    Members, DcbTable,
    ::testing::Values(
        DcbRow{"ParityCheck", [](LineSettings &s) { s.parityCheck = true; }, [](DcbFields &d) { d.Flags |= 0x0002; }},
        DcbRow{"CtsFlow", [](LineSettings &s) { s.outxCtsFlow = true; }, [](DcbFields &d) { d.Flags |= 0x0004; }},
        DcbRow{"DsrFlow", [](LineSettings &s) { s.outxDsrFlow = true; }, [](DcbFields &d) { d.Flags |= 0x0008; }},
        DcbRow{"DtrEnable", [](LineSettings &s) { s.dtrControl = DtrControl::Enable; },
               [](DcbFields &d) { d.Flags |= 0x0010; }},
        DcbRow{"DtrHandshake", [](LineSettings &s) { s.dtrControl = DtrControl::Handshake; },
               [](DcbFields &d) { d.Flags |= 0x0020; }},
        DcbRow{"DsrSensitivity", [](LineSettings &s) { s.dsrSensitivity = true; },
               [](DcbFields &d) { d.Flags |= 0x0040; }},
        DcbRow{"TxContinueOnXoff", [](LineSettings &s) { s.txContinueOnXoff = true; },
               [](DcbFields &d) { d.Flags |= 0x0080; }},
        DcbRow{"OutX", [](LineSettings &s) { s.outxXonXoffFlow = true; }, [](DcbFields &d) { d.Flags |= 0x0100; }},
        DcbRow{"InX", [](LineSettings &s) { s.inxXonXoffFlow = true; }, [](DcbFields &d) { d.Flags |= 0x0200; }},
        DcbRow{"ErrorChar", [](LineSettings &s) { s.replaceWhenParityError = true; },
               [](DcbFields &d) { d.Flags |= 0x0400; }},
        DcbRow{"Null", [](LineSettings &s) { s.ignoreNullChar = true; }, [](DcbFields &d) { d.Flags |= 0x0800; }},
        DcbRow{"RtsEnable", [](LineSettings &s) { s.rtsControl = RtsControl::Enable; },
               [](DcbFields &d) { d.Flags |= 0x1000; }},
        DcbRow{"RtsHandshake", [](LineSettings &s) { s.rtsControl = RtsControl::Handshake; },
               [](DcbFields &d) { d.Flags |= 0x2000; }},
        DcbRow{"RtsToggle", [](LineSettings &s) { s.rtsControl = RtsControl::TransmissionAvailable; },
               [](DcbFields &d) { d.Flags |= 0x3000; }},
        DcbRow{"Baud", [](LineSettings &s) { s.baudRate = 250000; }, [](DcbFields &d) { d.BaudRate = 250000; }},
        DcbRow{"Limits", [](LineSettings &s) { s.xonLimit = 7, s.xoffLimit = 65535; },
               [](DcbFields &d) { d.XonLim = 7, d.XoffLim = 65535; }},
        DcbRow{"FiveBits", [](LineSettings &s) { s.dataBits = DataBits::Five; }, [](DcbFields &d) { d.ByteSize = 5; }},
        DcbRow{"SpaceParity", [](LineSettings &s) { s.parity = Parity::Space; }, [](DcbFields &d) { d.Parity = 4; }},
        DcbRow{"MarkParity", [](LineSettings &s) { s.parity = Parity::Mark; }, [](DcbFields &d) { d.Parity = 3; }},
        DcbRow{"OneAndHalfStop", [](LineSettings &s) { s.stopBits = StopBits::OnePointFive; },
               [](DcbFields &d) { d.StopBits = 1; }},
        DcbRow{"TwoStop", [](LineSettings &s) { s.stopBits = StopBits::Two; }, [](DcbFields &d) { d.StopBits = 2; }},
        DcbRow{"Characters", [](LineSettings &s) { s.xonChar = 'a', s.xoffChar = 'b', s.replacedChar = '?'; },
               [](DcbFields &d) { d.XonChar = 'a', d.XoffChar = 'b', d.ErrorChar = '?'; }}),
    test::RowName{});
