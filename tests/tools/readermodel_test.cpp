/*
 * These tests feed composed frames, junk and partial frames to the simulated reader's model and
 * compare its replies as hex lines. After a set, they check the whole field array against
 * ReaderModel::kFactory. In the replies, a third byte of 00 accepts, 02 refuses a value and 01
 * refuses a checksum. Other tests cover one-shot reply faults, card output per serial format, a
 * random byte stream and the rule for how often a card at a given reach is read.
 */
#include "protocol/hexstr.h"
#include "tools/readersim/readermodel.h"

#include "tests/support/rowname.h"

#include <gtest/gtest.h>

#include <random>

using namespace rovi;
using namespace rovi::sim;

namespace {

// ByteString lets a frame be sliced and joined with junk bytes like any other input.
ByteString Bytes(const Frame &f)
{
    return ByteString(AsBytes(f));
}

// Joins every reply of one Feed call with " | ". An empty result means no reply, so an expected ""
// checks that nothing was answered.
std::string Answers(ReaderModel &model, const ByteString &in)
{
    std::string out;
    for (const Reply &r : model.Feed(in))
        out += (out.empty() ? "" : " | ") + HexLine(r.bytes);
    return out;
}

// accepted picks both the expected reply and whether the field may change.
struct SetCase {
    const char *name;
    Field field;
    std::uint8_t value;
    bool accepted;
};

} // namespace

TEST(ReaderModel, AnswersAQueryWithAReportOfTheFactorySet)
{
    ReaderModel model;
    EXPECT_EQ(Answers(model, Bytes(ComposeQuery())), "FE F1 00 01 41 01 04 20 03 05 6F FF");
}

class FieldSet : public testing::TestWithParam<SetCase> {};

TEST_P(FieldSet, AppliesAcceptableValuesAndRefusesOthersUnchanged)
{
    ReaderModel model;
    const auto [name, field, value, accepted] = GetParam();
    EXPECT_EQ(Answers(model, Bytes(ComposeFieldSet(field, value))), accepted ? "FE F1 00 FF" : "FE F1 02 FF");
    // Starting from the factory set and changing only the one field also checks that a refused set
    // leaves every byte as it was.
    FieldBytes expected = ReaderModel::kFactory;
    if (accepted)
        expected[static_cast<std::size_t>(field)] = value;
    EXPECT_EQ(model.Fields(), expected);
}

// Rows stand on both sides of each boundary: id 240 is accepted and 241 refused, and power 0x01
// and 0x3F are accepted while 0x02 between them is refused.
INSTANTIATE_TEST_SUITE_P(Table, FieldSet, testing::Values(
    SetCase{"CtrlAnyByte", Field::ctrl, 0x33, true},
    SetCase{"IdInRange", Field::id_addr, 5, true}, SetCase{"IdHighest", Field::id_addr, 240, true}, SetCase{"IdTooHigh", Field::id_addr, 241, false},
    SetCase{"WiegandDipSwitch", Field::wiegand, 0x01, true}, SetCase{"WiegandDisabled", Field::wiegand, 0x45, true}, SetCase{"WiegandPastDisabled", Field::wiegand, 0x46, false},
    SetCase{"SerialFmtDisabled", Field::serial_fmt, 4, true}, SetCase{"SerialFmtTooHigh", Field::serial_fmt, 5, false},
    SetCase{"BaudHighest", Field::baud, 8, true}, SetCase{"BaudTooHigh", Field::baud, 9, false},
    SetCase{"PowerExternal", Field::power, 0x01, true}, SetCase{"PowerHighestLevel", Field::power, 0x3F, true}, SetCase{"PowerBetweenCodes", Field::power, 0x02, false},
    SetCase{"RereadLeaveMinutesZero", Field::reread, 0xC0, true}, SetCase{"RereadLeaveMinutesSixty", Field::reread, 0xFC, true}, SetCase{"RereadGapAfterSixty", Field::reread, 0xBD, false},
    SetCase{"SendSecondsSixty", Field::send_time, 0x7C, true}, SetCase{"SendGapAfterSixty", Field::send_time, 0x3D, false},
    SetCase{"SendBitSevenSet", Field::send_time, 0x80, false}),
    test::RowName{});

TEST(ReaderModel, SetAllAppliesEveryNonZeroByteOrNothing)
{
    ReaderModel model;
    // A zero byte leaves its field alone, so positions 2, 4 and 6 keep the factory 0x41, 4 and 3.
    EXPECT_EQ(Answers(model, Bytes(ComposeSetAll({0, 7, 0, 3, 0, 0x3F, 0, 0x45}))), "FE F1 00 FF");
    EXPECT_EQ(model.Fields(), (FieldBytes{0, 7, 0x41, 3, 4, 0x3F, 3, 0x45}));
    // One unacceptable non-zero byte refuses the whole frame, so none of the others is applied
    // either.
    EXPECT_EQ(Answers(model, Bytes(ComposeSetAll({0, 9, 0, 0, 0, 0x02, 0, 0}))), "FE F1 02 FF");
    EXPECT_EQ(model.Fields(), (FieldBytes{0, 7, 0x41, 3, 4, 0x3F, 3, 0x45}));
}

TEST(ReaderModel, FactoryResetRestoresTheFactorySet)
{
    ReaderModel model;
    // The id is changed first so that the reset has something to undo.
    model.Feed(Bytes(ComposeFieldSet(Field::id_addr, 99)));
    EXPECT_EQ(Answers(model, Bytes(ComposeFactoryReset())), "FE F1 00 FF");
    EXPECT_EQ(model.Fields(), ReaderModel::kFactory);
}

TEST(ReaderModel, ABadChecksumIsRefused)
{
    ReaderModel model;
    Frame f = ComposeFieldSet(Field::id_addr, 9);
    f[kSumPos] = 0x10;
    EXPECT_EQ(Answers(model, Bytes(f)), "FE F1 01 FF");
    EXPECT_EQ(model.Fields(), ReaderModel::kFactory);
}

TEST(ReaderModel, ResynchronisesAfterJunkAndAcrossCalls)
{
    ReaderModel model;
    const ByteString query = Bytes(ComposeQuery());
    // The stray FE bytes and the false FE F1 start make the parser drop partial headers. The first
    // call also ends mid-query, and that part must be held until the next call completes it.
    const ByteString junk("\x00\xFE\x12\xFE\xF1\x05", 6);
    EXPECT_EQ(Answers(model, junk + query.substr(0, 5)), "");
    EXPECT_EQ(Answers(model, query.substr(5) + query), "FE F1 00 01 41 01 04 20 03 05 6F FF | "
                                                       "FE F1 00 01 41 01 04 20 03 05 6F FF");
}

TEST(ReaderModel, FaultsApplyToTheNextReplyOnly)
{
    ReaderModel model;
    const ByteString query = Bytes(ComposeQuery());
    // Each fault is used up by the next reply. Split and delay can be stacked on one reply, and
    // the reply after it is plain again.
    model.DropNextReply();
    EXPECT_EQ(Answers(model, query), "");
    model.CorruptNextChecksum();
    auto replies = model.Feed(query);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(VerifyReport(std::span<const std::uint8_t, 12>(
        reinterpret_cast<const std::uint8_t *>(replies[0].bytes.data()), 12)));
    model.SplitNextReply();
    model.DelayNextReply(700);
    replies = model.Feed(query);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].split);
    EXPECT_EQ(replies[0].extra_delay_ms, 700);
    replies = model.Feed(query);
    EXPECT_FALSE(replies[0].split);
    EXPECT_EQ(replies[0].extra_delay_ms, 0);
    EXPECT_EQ(HexLine(replies[0].bytes), "FE F1 00 01 41 01 04 20 03 05 6F FF");
}

TEST(ReaderModel, CardOutputFollowsTheSerialFormat)
{
    ReaderModel model;
    EXPECT_EQ(HexLine(model.CardOutput(0x01020304)), "02 01 02 03 04 04 03");
    model.Feed(Bytes(ComposeFieldSet(Field::serial_fmt, 2)));
    // 0xBC614E is 12345678, so formats 2 and 3 show the same number as eight hex digits and as
    // decimal.
    EXPECT_EQ(model.CardOutput(0xBC614E), "00BC614E\r\n");
    model.Feed(Bytes(ComposeFieldSet(Field::serial_fmt, 3)));
    EXPECT_EQ(model.CardOutput(12345678), "12345678\r\n");
    model.Feed(Bytes(ComposeFieldSet(Field::serial_fmt, 4)));
    EXPECT_EQ(model.CardOutput(12345678), "");
}

TEST(ReaderModel, RandomStreamsGiveOnlyWellFormedReplies)
{
    // A fixed seed makes the stream repeat from run to run.
    std::mt19937 rng(99);
    ReaderModel model;
    const ByteString frame = Bytes(ComposeQuery());
    for (int i = 0; i < 5000; ++i) {
        ByteString chunk(rng() % 20, '\0');
        for (char &c : chunk)
            c = static_cast<char>((rng() % 4 == 0) ? 0xFE : rng());
        if (rng() % 5 == 0)
            chunk += frame.substr(0, rng() % (frame.size() + 1));
        for (const Reply &r : model.Feed(chunk))
            ASSERT_TRUE(r.bytes.size() == 4 || r.bytes.size() == 12);
        for (std::size_t f = 0; f < kFieldCount; ++f) {
            // Zero bytes are skipped. Any other byte must still pass the same check that a set has
            // to pass.
            if (model.Fields()[f] != 0) {
                ASSERT_TRUE(AcceptableFieldValue(static_cast<Field>(f), model.Fields()[f]));
            }
        }
    }
    // After any junk, a whole frame is still understood.
    model.Feed(ByteString(11, '\x00'));
    EXPECT_EQ(model.Feed(frame).size(), 1u);
}

TEST(ReaderModel, ACardIsReadFromItsReachUpAndLessOftenNearIt)
{
    const auto reads_in_30 = [](std::uint8_t power, int reach) {
        int reads = 0;
        for (std::uint64_t turn = 0; turn < 30; ++turn)
            reads += ReadsAt(power, reach, turn) ? 1 : 0;
        return reads;
    };
    const struct {
        int level, reach, reads;
    } cases[] = {{4, 5, 0}, {5, 5, 10}, {6, 5, 20}, {7, 5, 30}, {32, 5, 30}, {1, 1, 10}, {32, 32, 10}};
    for (const auto &c : cases)
        EXPECT_EQ(reads_in_30(EncodePower(SoftwareControl{c.level - 1}), c.reach), c.reads)
            << "level " << c.level << ", reach " << c.reach;
    // The external power code reads even a card of reach 32 on every turn.
    EXPECT_EQ(reads_in_30(kExternalPowerCode, 32), 30);
}
