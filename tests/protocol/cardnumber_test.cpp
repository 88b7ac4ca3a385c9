#include "protocol/cardnumber.h"
#include "protocol/hexstr.h"

#include <gtest/gtest.h>

#include <string>

using namespace rovi;
using namespace std::string_literals;

namespace {

std::string Said(const CardDecoded &d)
{
    switch (d.kind) {
    case CardDecoded::Kind::Number: return std::to_string(d.number);
    case CardDecoded::Kind::BadCheck: return "bad check";
    case CardDecoded::Kind::NotANumber: return "none";
    }
    return "?";
}

} // namespace

// One tag, read in each of the reader's formats, is one number; a standard
// record whose check byte fails is no card at all.
TEST(CardNumber, EachFormatsRecordDecodesToTheTagsNumber)
{
    using F = CardTextFormat;
    const struct {
        std::string record;
        F format;
        const char *said;
    } rows[] = {
        {"\x02\x00\xBC\x61\x4E\x93\x03"s, F::Unknown, "12345678"},
        {"\x02\x00\xBC\x61\x4E\x94\x03"s, F::Unknown, "bad check"},
        {"\x02\xFF\xFF\xFF\xFF\x00\x03"s, F::Unknown, "4294967295"},
        {"\x02\x00\x00\x00\x00\x00\x03"s, F::Decimal, "0"},
        {"00BC614E", F::Unknown, "12345678"},
        {"00bc614e\r\n", F::Hex, "12345678"},
        {"12345678\r\n", F::Unknown, "12345678"}, // digits alone, format unknown: decimal
        {"12345678", F::Decimal, "12345678"},
        {"00123456", F::Hex, "1193046"},          // the hex format's, though all digits
        {"0012345678", F::Decimal, "12345678"},
        {"4294967295", F::Unknown, "4294967295"},
        {"4294967296", F::Unknown, "none"},       // beyond 32 bits, and too long for hex
        {"00BC614E", F::Decimal, "none"},
        {"123456789", F::Hex, "none"},            // nine hex digits
        {"12 34", F::Unknown, "none"},
        {"", F::Unknown, "none"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Said(DecodeCardRecord(row.record, row.format)), row.said) << row.record;
}

// The forms an installer matches: the tag's decimal, hex, the standard
// record, and what a controller gets over Wiegand 26 and 34 with their
// parity bits (first: even over the first half; last: odd over the second).
TEST(CardNumber, EveryFormOfTheLowestATypicalAndTheHighestNumber)
{
    const struct {
        std::uint32_t number;
        const char *decimal, *hex, *record;
        unsigned facility, card;
        bool cut;
        const char *w26, *w34;
    } rows[] = {
        {0, "0000000000", "00000000", "02 00 00 00 00 00 03", 0, 0, false, "00000000000000000000000001",
         "0000000000000000000000000000000001"},
        {12345678, "0012345678", "00BC614E", "02 00 BC 61 4E 93 03", 188, 24910, false, "11011110001100001010011100",
         "1000000001011110001100001010011100"},
        {0xFFFFFFFF, "4294967295", "FFFFFFFF", "02 FF FF FF FF 00 03", 255, 65535, true, "01111111111111111111111111",
         "0111111111111111111111111111111111"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(DecimalForm(row.number), row.decimal);
        EXPECT_EQ(HexForm(row.number), row.hex);
        EXPECT_EQ(StandardRecordForm(row.number), row.record);
        const Wiegand26 w26 = Wiegand26Of(row.number);
        EXPECT_EQ(w26.facility, row.facility);
        EXPECT_EQ(w26.card, row.card);
        EXPECT_EQ(w26.cut, row.cut);
        EXPECT_EQ(w26.bits, row.w26);
        EXPECT_EQ(Wiegand34Bits(row.number), row.w34);
        // What is written back reads as the same number.
        EXPECT_EQ(ParseCardNumber(row.decimal), row.number);
        EXPECT_EQ(ParseCardNumber(row.record), row.number);
        EXPECT_EQ(ParseCardNumber("0x"s + row.hex), row.number);
    }
}

// A name in any form against the card as the reader showed it: the
// controller's facility,card is the low 24 bits; the decimal format's eight
// digits the number's last eight.
TEST(CardNumber, ANameIsTheCardShownWithItsNumberInAnyFormat)
{
    using F = CardTextFormat;
    const struct {
        const char *name;
        const char *shown;
        F format;
        bool same;
    } rows[] = {
        {"00BC614E", "02 00 BC 61 4E 93 03", F::Unknown, true},
        {"12345678", "00BC614E", F::Hex, true},
        {"00BC614E", "12345678", F::Decimal, true},
        {"188,24910", "12345678", F::Decimal, true},
        {"00000010", "00000010", F::Hex, false},    // digits alone are decimal: 10 is 0000000A
        {"0x00000010", "00000010", F::Hex, true},
        {"305419896", "05419896", F::Decimal, true}, // the reader sends the last eight digits
        {"5419896", "05419896", F::Decimal, true},
        {"305419896", "305419896", F::Decimal, true},
        {"52,22136", "12345678", F::Hex, true},       // 0x12345678's low 24 bits: facility 52, card 22136
        {"0x12345678", "00345678", F::Hex, false},
        {"00BC614F", "00BC614E", F::Hex, false},
        {"00BC614E", "02 00 BC 61 4E 94 03", F::Unknown, false}, // a bad check is no card
        {"not a card", "00BC614E", F::Hex, false},
        // Shown by its name, as the tables list cards.
        {"00BC614E", "0012345678", F::Hex, true},
        {"188,24910", "0012345678", F::Unknown, true},
        {"02 00 BC 61 4E 93 03", "0012345678", F::Decimal, true},
        {"305419896", "0005419896", F::Decimal, true}, // the decimal format's eight digits
        {"305419896", "0005419896", F::Hex, false},
        {"0012345679", "0012345678", F::Unknown, false},
        {"12345678", "  12345678", F::Unknown, false}, // text with spaces is no record
        {"65538", "1, 2", F::Unknown, false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CardNameMatches(row.name, row.shown, row.format), row.same) << row.name << " / " << row.shown;
}

TEST(CardNumber, ACardIsNamedByItsNumberInEveryFormat)
{
    using F = CardTextFormat;
    const struct {
        std::string record;
        F format;
        const char *name;
    } rows[] = {
        {HexToBytes("02 00 BC 61 4E 93 03"), F::Unknown, "0012345678"},
        {"00BC614E", F::Hex, "0012345678"},
        {"00bc614e\r\n", F::Unknown, "0012345678"},
        {"12345678\r\n", F::Decimal, "0012345678"},
        {"00123456", F::Hex, "0001193046"},
        {"00123456", F::Decimal, "0000123456"},
        {HexToBytes("02 FF FF FF FF 00 03"), F::Unknown, "4294967295"},
        {HexToBytes("02 00 00 00 00 00 03"), F::Unknown, "0000000000"},
        {HexToBytes("02 00 BC 61 4E 94 03"), F::Unknown, "02 00 BC 61 4E 94 03"}, // bad check: its bytes
        {"not a card", F::Unknown, "not a card"},
        {"1234567890", F::Hex, "31 32 33 34 35 36 37 38 39 30"},    // too long for hex: not 1234567890's name
        {"4294967296", F::Unknown, "34 32 39 34 39 36 37 32 39 36"}, // above 32 bits
    };
    for (const auto &row : rows)
        EXPECT_EQ(CardName(row.record, row.format), row.name) << row.record;
    EXPECT_EQ(CardTextFormatOf(2), F::Hex);
    EXPECT_EQ(CardTextFormatOf(3), F::Decimal);
    for (const std::optional<std::uint8_t> other : {std::optional<std::uint8_t>(), std::optional<std::uint8_t>(1),
                                                     std::optional<std::uint8_t>(4), std::optional<std::uint8_t>(0)})
        EXPECT_EQ(CardTextFormatOf(other), F::Unknown);
    EXPECT_EQ(WiegandOutOf(0x01), WiegandOut::DipSwitch);
    EXPECT_EQ(WiegandOutOf(0x41), WiegandOut::W26);
    EXPECT_EQ(WiegandOutOf(0x42), WiegandOut::W34);
    EXPECT_EQ(WiegandOutOf(0x44), WiegandOut::W44);
    EXPECT_EQ(WiegandOutOf(0x45), WiegandOut::Off);
    EXPECT_EQ(WiegandOutOf(0x46), WiegandOut::Unknown);
    EXPECT_EQ(WiegandOutOf(std::nullopt), WiegandOut::Unknown);
}

TEST(CardNumber, WhatAnInstallerTypesInAnyForm)
{
    const struct {
        const char *text;
        std::optional<std::uint32_t> number;
    } rows[] = {
        {"12345678", 12345678},       // as printed on the tag
        {"0012345678", 12345678},
        {" 12345678 ", 12345678},
        {"00BC614E", 0xBC614E},       // a letter: hex
        {"00bc614e", 0xBC614E},
        {"0x00BC614E", 0xBC614E},
        {"$BC614E", 0xBC614E},
        {"BC614Eh", 0xBC614E},
        {"0x12345678", 0x12345678},
        {"188,24910", 0xBC614E},      // Wiegand 26's facility,card
        {" 188 , 24910 ", 0xBC614E},
        {"188\xEF\xBC\x8C" "24910", 0xBC614E}, // a full-width comma, as a Chinese keyboard types it
        {"02 00 BC 61 4E 93 03", 0xBC614E},
        {"02 00 bc 61 4e 93 03", 0xBC614E},
        {"4294967295", 0xFFFFFFFF},
        {"4294967296", std::nullopt},
        {"256,1", std::nullopt},
        {"1,65536", std::nullopt},
        {"1,2,3", std::nullopt},
        {"02 00 BC 61 4E 94 03", std::nullopt}, // its check byte is wrong
        {"00 BC 61 4E", std::nullopt},
        {"0x", std::nullopt},
        {"123456789A", std::nullopt},
        {"12G", std::nullopt},
        {"-5", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ParseCardNumber(row.text), row.number) << row.text;
}
