// A card's number from any record bytes, in each format, and from any typed
// text: a number found is the same in every form written back (decimal,
// hex, the standard record, the low 24 bits as facility,card), and a
// number's standard record names that number.
#include "check.h"

#include "protocol/cardnumber.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace rovi;

namespace {

void RoundTrips(std::uint32_t number)
{
    FUZZ_CHECK(ParseCardNumber(DecimalForm(number)) == number);
    FUZZ_CHECK(ParseCardNumber("0x" + HexForm(number)) == number);
    FUZZ_CHECK(ParseCardNumber(StandardRecordForm(number)) == number);
    const Wiegand26 w26 = Wiegand26Of(number);
    FUZZ_CHECK(w26.bits.size() == 26 && Wiegand34Bits(number).size() == 34);
    const auto low = ParseCardNumber(std::to_string(w26.facility) + "," + std::to_string(w26.card));
    FUZZ_CHECK(low == (number & 0xFFFFFF));
    FUZZ_CHECK(CardNameMatches(DecimalForm(number), StandardRecordForm(number), CardTextFormat::Unknown));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    for (const CardTextFormat format : {CardTextFormat::Unknown, CardTextFormat::Hex, CardTextFormat::Decimal}) {
        const CardDecoded card = DecodeCardRecord(input, format);
        // A record is named by its number when it carries one, and that
        // name names it back; otherwise by its bytes, never a number's name.
        const std::string name = CardName(input, format);
        if (card.kind == CardDecoded::Kind::Number) {
            RoundTrips(card.number);
            FUZZ_CHECK(name == DecimalForm(card.number));
            FUZZ_CHECK(CardNameMatches(name, name, format));
        } else {
            FUZZ_CHECK(name.size() != 10 || name.find_first_not_of("0123456789") != std::string::npos);
        }
    }
    if (const auto number = ParseCardNumber(input))
        RoundTrips(*number);
    return 0;
}
