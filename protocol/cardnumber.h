#pragma once

// A card's number: the 32 bits the reader reads off the tag, whatever
// serial format it sends them in, and the forms an installer meets it in:
// the decimal printed on the tag, hex, and what an access controller gets
// over Wiegand 26 (facility and card of the low 24 bits) or Wiegand 34 (all
// 32 bits).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rovi {

// The standard format's record: STX, the number's four bytes (most
// significant first), their exclusive or, ETX.
inline constexpr std::uint8_t kStandardRecordStart = 0x02;
inline constexpr std::uint8_t kStandardRecordEnd = 0x03;
inline constexpr std::size_t kStandardRecordSize = 7;

// Whether a standard record's check byte is its four number bytes' exclusive
// or; `record` holds kStandardRecordSize bytes. Inline: the stream cutter
// asks it of every record received.
inline bool StandardRecordChecks(std::string_view record)
{
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(record[i]); };
    return (at(1) ^ at(2) ^ at(3) ^ at(4)) == at(5);
}

struct CardDecoded {
    enum class Kind {
        Number,     // `number` is the card's
        BadCheck,   // a standard record whose check byte is not its number's: no card
        NotANumber, // none of the reader's formats
    };
    // Which of the reader's serial formats the record is in.
    enum class From { Unknown, Standard, Hex, Decimal };
    Kind kind = Kind::NotANumber;
    std::uint32_t number = 0;
    From from = From::Unknown;
};

// The reader's text format, where it is known (its last report, the
// panel): digits alone ("00123456") are a number in either.
enum class CardTextFormat { Unknown, Hex, Decimal };
// From the reader's serial format byte (1 + the index in 标准格式,
// 16进制卡号, 10进制卡号, 串口禁止); Unknown for none or any other.
CardTextFormat CardTextFormatOf(std::optional<std::uint8_t> serial_format);

// The number a card record carries (as the stream cutter cut it): the
// standard format's seven bytes 02 b3 b2 b1 b0 check 03, the check the XOR
// of the four number bytes; the hex format's digits (either case, at most
// eight); the decimal format's digits (at most 4294967295). A line end
// after the digits is no part of them. With the format unknown, digits
// alone are decimal and digits with a letter hex.
CardDecoded DecodeCardRecord(std::string_view record, CardTextFormat format = CardTextFormat::Unknown);

// A card's name in every table, file and command: its number as ten
// decimal digits (DecimalForm, as printed on the tag) whenever the record
// carries one, so one tag is one card in all three formats; otherwise the
// record as CardText shows it (a standard record whose check byte is wrong
// stays its bytes, never another card's number; ten digits that are no
// number of the format are shown as bytes, never as a number's name). The decimal format sends
// the number's last eight digits only: a tag numbered above 99999999 read
// in it is named by those.
std::string CardName(std::string_view record, CardTextFormat format);

// Ten decimal digits, as printed on tags ("0012345678").
std::string DecimalForm(std::uint32_t number);
// Eight upper-case hex digits ("00BC614E").
std::string HexForm(std::uint32_t number);
// The standard format's record for the number, as spaced hex ("02 00 BC 61 4E 93 03").
std::string StandardRecordForm(std::uint32_t number);

// Wiegand 26 carries the low 24 bits: the facility code (8 bits) and the
// card number (16 bits), between an even parity bit over the first twelve
// data bits and an odd one over the last twelve.
struct Wiegand26 {
    unsigned facility = 0;
    unsigned card = 0;
    bool cut = false; // the number has bits above the 24 sent
    std::string bits; // 26 of '0' and '1', first sent first
};
Wiegand26 Wiegand26Of(std::uint32_t number);
// Wiegand 34: the 32 bits between an even parity bit over the first sixteen
// and an odd one over the last sixteen; 34 of '0' and '1'.
std::string Wiegand34Bits(std::uint32_t number);
// A Wiegand bit string with its parity bits set apart, as a controller's
// manual draws them: "1 101111000110000101001110 0".
std::string ParitySpaced(const std::string &bits);

// What the reader gives an access controller, from its Wiegand byte: the
// format its DIP switches choose, Wiegand 26, 34, 36 or 44, or nothing.
// Unknown before the reader said (or for a byte of no meaning).
enum class WiegandOut { Unknown, DipSwitch, W26, W34, W36, W44, Off };
WiegandOut WiegandOutOf(std::optional<std::uint8_t> wiegand);

// A number as an installer types it: decimal digits (as printed on a tag);
// hex with a letter among its digits, after "0x" or "$", or before an "h";
// "FACILITY,CARD" as Wiegand 26 shows it (0 to 255, 0 to 65535); or a
// standard record's seven bytes in hex ("02 00 BC 61 4E 93 03", its check
// byte right). Spaces around it are ignored, and a full-width comma is a
// comma. Nothing for anything else.
std::optional<std::uint32_t> ParseCardNumber(std::string_view text);

// Whether a card named by an installer (any form ParseCardNumber takes) is
// the card shown as `shown`: a CardName (ten digits), or a record as
// CardText shows it (a standard record as spaced hex, or the reader's
// digits). FACILITY,CARD names the
// low 24 bits, as a Wiegand 26 controller sees them; the decimal format's
// eight digits are the number's last eight, as the reader sends them.
bool CardNameMatches(std::string_view name, std::string_view shown, CardTextFormat format);

} // namespace rovi
