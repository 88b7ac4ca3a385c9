/*
 * Turns a card's 32-bit number into and out of every form the code handles: the reader's records
 * (a seven-byte binary standard record, hex digits or decimal digits), ten-digit decimal names,
 * hex, Wiegand 26 and 34 bit strings, and text an installer types. DecodeCardRecord is the core.
 * CardName builds a card's name from it, and CardNameMatches compares an installer's
 * ParseCardNumber result with it. The standard record's check byte is the XOR of its four number
 * bytes, both when read (Standard) and when built (StandardRecordForm). DigitsOf is the one digit
 * parser, and it rejects empty text, foreign digits and values above 32 bits.
 */
#include "cardnumber.h"

#include "cardread.h"
#include "frame.h"
#include "hexstr.h"

#include "base/convert.h"

#include <cstdio>
#include <utility>

namespace rovi {

namespace {

// Digits of one base, all of the text, within 32 bits.
std::optional<std::uint32_t> DigitsOf(std::string_view text, unsigned base)
{
    if (text.empty())
        return std::nullopt;
    // Kept in 64 bits so the overflow test below can see a value past 32 bits. One more digit of
    // base 16 or less cannot overflow 64 bits from there.
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0 || static_cast<unsigned>(digit) >= base)
            return std::nullopt;
        value = value * base + static_cast<unsigned>(digit);
        // Checked after each digit, so "4294967296" fails only at its last digit.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

CardDecoded Standard(std::string_view bytes)
{
    const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    // Bytes 1 to 4 are most significant first; bytes 0, 5 and 6 are start, check and end. A wrong
    // check still yields the number, but with Kind BadCheck.
    const std::uint32_t number = static_cast<std::uint32_t>(b(1)) << 24 | static_cast<std::uint32_t>(b(2)) << 16 |
                                 static_cast<std::uint32_t>(b(3)) << 8 | b(4);
    return {StandardRecordChecks(bytes) ? CardDecoded::Kind::Number : CardDecoded::Kind::BadCheck, number,
            CardDecoded::From::Standard};
}

bool LooksStandard(std::string_view bytes)
{
    // Only the size and the two frame bytes are tested here. The check byte is left to Standard,
    // so a bad check is reported rather than read as text.
    return bytes.size() == kStandardRecordSize && static_cast<std::uint8_t>(bytes.front()) == kStandardRecordStart &&
           static_cast<std::uint8_t>(bytes.back()) == kStandardRecordEnd;
}

bool Parity(std::uint32_t bits)
{
    bool odd = false;
    // Each step clears the lowest set bit, so the loop runs once per set bit. For example, 0b1011
    // flips three times and gives true (odd).
    for (; bits != 0; bits &= bits - 1)
        odd = !odd;
    return odd;
}

std::string Bits(std::uint32_t value, int count)
{
    std::string bits;
    // Most significant of the `count` low bits first. For example, Bits(5, 4) gives "0101".
    for (int i = count - 1; i >= 0; --i)
        bits += (value >> i & 1u) ? '1' : '0';
    return bits;
}

} // namespace

CardDecoded DecodeCardRecord(std::string_view record, CardTextFormat format)
{
    // Tested before line ends are stripped, because a binary record may itself end in those bytes.
    if (LooksStandard(record))
        return Standard(record);
    while (!record.empty() && (record.back() == '\r' || record.back() == '\n'))
        record.remove_suffix(1);
    // Decimal is tried first, so digits alone such as "00123456" are decimal unless the format is
    // Hex. Only text with a letter reaches the hex attempt.
    if (format != CardTextFormat::Hex)
        if (const auto decimal = DigitsOf(record, 10))
            return {CardDecoded::Kind::Number, *decimal, CardDecoded::From::Decimal};
    // Eight hex digits at most: "00FFFFFFFF" fits 32 bits but is refused.
    if (format != CardTextFormat::Decimal && record.size() <= 8)
        if (const auto hex = DigitsOf(record, 16))
            return {CardDecoded::Kind::Number, *hex, CardDecoded::From::Hex};
    return {};
}

CardTextFormat CardTextFormatOf(std::optional<std::uint8_t> serial_format)
{
    // The choices' order: 标准格式, 16进制卡号, 10进制卡号.
    const std::optional<int> index = serial_format ? DecodeSerialFmt(*serial_format) : std::nullopt;
    // Index 0, the standard format, gives Unknown: its records are recognised by shape whatever
    // the format.
    if (index == 1)
        return CardTextFormat::Hex;
    if (index == 2)
        return CardTextFormat::Decimal;
    return CardTextFormat::Unknown;
}

std::string CardName(std::string_view record, CardTextFormat format)
{
    const CardDecoded card = DecodeCardRecord(record, format);
    if (card.kind == CardDecoded::Kind::Number)
        return DecimalForm(card.number);
    // Reached for a bad check or no number. A binary record becomes spaced hex through CardText.
    std::string text = CardText(record);
    // Ten digits that are no number of this format (too many for hex, above
    // 32 bits) must not look like a card's name: their bytes instead.
    if (text.size() == 10 && text.find_first_not_of("0123456789") == std::string::npos)
        return HexLine(record);
    return text;
}

WiegandOut WiegandOutOf(std::optional<std::uint8_t> wiegand)
{
    // The list's order: 韦根26, 韦根34, 韦根36, 韦根44, 韦根禁止.
    constexpr WiegandOut kListed[kWiegandChoices] = {WiegandOut::W26, WiegandOut::W34, WiegandOut::W36, WiegandOut::W44,
                                                     WiegandOut::Off};
    if (!wiegand)
        return WiegandOut::Unknown;
    // The DIP-switch code is tested before the range, so it never indexes kListed.
    if (*wiegand == kDipSwitchCode)
        return WiegandOut::DipSwitch;
    // The byte minus kWiegandBase indexes kListed; a byte outside those kWiegandChoices values is
    // Unknown.
    if (*wiegand >= kWiegandBase && *wiegand < kWiegandBase + kWiegandChoices)
        return kListed[*wiegand - kWiegandBase];
    return WiegandOut::Unknown;
}

std::string DecimalForm(std::uint32_t number)
{
    char text[16];
    // Zero-padded to ten digits, the width of 4294967295; 16 bytes hold them and the terminator.
    std::snprintf(text, sizeof text, "%010u", static_cast<unsigned>(number));
    return text;
}

std::string HexForm(std::uint32_t number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(number));
    return text;
}

std::string StandardRecordForm(std::uint32_t number)
{
    std::string record(kStandardRecordSize, '\0');
    record[0] = static_cast<char>(kStandardRecordStart);
    for (std::size_t i = 1; i <= 4; ++i)
        record[i] = static_cast<char>(number >> (8 * (4 - i)) & 0xFF);
    // For 12345678 (00 BC 61 4E): 00^BC^61^4E = 93, giving "02 00 BC 61 4E 93 03".
    record[5] = static_cast<char>(record[1] ^ record[2] ^ record[3] ^ record[4]);
    record[6] = static_cast<char>(kStandardRecordEnd);
    return HexLine(record);
}

Wiegand26 Wiegand26Of(std::uint32_t number)
{
    // Only 24 bits are sent; `cut` records that higher bits were dropped.
    const std::uint32_t data = number & 0xFFFFFF;
    Wiegand26 w;
    w.facility = data >> 16;
    w.card = data & 0xFFFF;
    w.cut = number > 0xFFFFFF;
    const bool even = Parity(data >> 12);    // makes the first half and it even
    const bool odd = !Parity(data & 0xFFF);  // makes the second half and it odd
    w.bits = (even ? "1" : "0") + Bits(data, 24) + (odd ? "1" : "0");
    return w;
}

std::string Wiegand34Bits(std::uint32_t number)
{
    const bool even = Parity(number >> 16);
    const bool odd = !Parity(number & 0xFFFF);
    return (even ? "1" : "0") + Bits(number, 32) + (odd ? "1" : "0");
}

std::string ParitySpaced(const std::string &bits)
{
    if (bits.size() < 2)
        return bits;
    // For example, "1" + 24 data bits + "0" becomes "1 <24 bits> 0".
    return bits.substr(0, 1) + " " + bits.substr(1, bits.size() - 2) + " " + bits.substr(bits.size() - 1);
}

namespace {

constexpr std::string_view kFullWidthComma = "\xEF\xBC\x8C"; // ，

// Where FACILITY,CARD splits, and the width of its comma.
std::pair<std::size_t, std::size_t> CommaIn(std::string_view text)
{
    if (const std::size_t at = text.find(','); at != std::string_view::npos)
        return {at, 1};
    // npos when neither comma is present; the caller only tests `first`.
    return {text.find(kFullWidthComma), kFullWidthComma.size()};
}

} // namespace

std::optional<std::uint32_t> ParseCardNumber(std::string_view text)
{
    text = Trim(text);
    if (text.empty())
        return std::nullopt;
    // FACILITY,CARD
    if (const auto [comma, width] = CommaIn(text); comma != std::string_view::npos) {
        const auto facility = DigitsOf(Trim(text.substr(0, comma)), 10);
        const auto card = DigitsOf(Trim(text.substr(comma + width)), 10);
        if (!facility || !card || *facility > 0xFF || *card > 0xFFFF)
            return std::nullopt;
        return *facility << 16 | *card;
    }
    // A standard record's bytes, spaced.
    if (text.find(' ') != std::string_view::npos) {
        std::string bytes;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = std::min(text.find(' ', at), text.size());
            const auto byte = DigitsOf(text.substr(at, end - at), 16);
            if (end - at != 2 || !byte)
                return std::nullopt;
            bytes += static_cast<char>(*byte);
            at = text.find_first_not_of(' ', end);
            if (at == std::string_view::npos)
                break;
        }
        if (!LooksStandard(bytes))
            return std::nullopt;
        const CardDecoded record = Standard(bytes);
        if (record.kind != CardDecoded::Kind::Number)
            return std::nullopt;
        return record.number;
    }
    // The prefix and suffix forms are tested before plain decimal, so "10h" is 16, not 10.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return DigitsOf(text.substr(2), 16);
    if (text.size() > 1 && text[0] == '$')
        return DigitsOf(text.substr(1), 16);
    if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H'))
        return DigitsOf(text.substr(0, text.size() - 1), 16);
    // Plain digits are decimal; "1E240" fails here and is read as hex 0x1E240.
    if (const auto decimal = DigitsOf(text, 10))
        return decimal;
    return DigitsOf(text, 16); // a letter among hex digits
}

bool CardNameMatches(std::string_view name, std::string_view shown, CardTextFormat format)
{
    const std::optional<std::uint32_t> named = ParseCardNumber(name);
    if (!named)
        return false;
    std::optional<std::uint32_t> seen;
    // Ten digits mean a CardName, parsed as decimal.
    const bool by_name = shown.size() == 10 && shown.find_first_not_of("0123456789") == std::string_view::npos;
    // Spaced: a standard record's bytes, and nothing else with spaces.
    const bool record = shown.size() == 3 * kStandardRecordSize - 1 && shown.find(' ') != std::string_view::npos;
    if (by_name || record) {
        seen = ParseCardNumber(shown);
    } else if (shown.find(' ') != std::string_view::npos) {
        return false;
    } else if (const CardDecoded card = DecodeCardRecord(shown, format); card.kind == CardDecoded::Kind::Number) {
        seen = card.number;
    }
    if (!seen)
        return false;
    // A FACILITY,CARD name carries only 24 bits, so only the low 24 bits of the card are compared.
    if (CommaIn(Trim(name)).first != std::string_view::npos)
        return (*seen & 0xFFFFFF) == *named;
    constexpr std::uint32_t kEightDigits = 100000000;
    // In the decimal format, eight digits from the reader (or a name below 100000000) are the
    // number's last eight. Name 1234567890 matches "34567890" since 1234567890 % 100000000 =
    // 34567890.
    if (format == CardTextFormat::Decimal && (shown.size() == 8 || (by_name && *seen < kEightDigits)))
        return *named % kEightDigits == *seen;
    return *seen == *named;
}

} // namespace rovi
