#include "hexstr.h"

#include "base/convert.h"

#include <array>
#include <cstring>

namespace rovi {

namespace {

unsigned Nibble(char c)
{
    return static_cast<unsigned>(HexDigitValue(c));
}

// Tables for the logs' lines, which meet every received byte.
constexpr auto kHexPairs = [] {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t b = 0; b < pairs.size(); ++b)
        pairs[b] = {kDigits[b >> 4], kDigits[b & 0xF]};
    return pairs;
}();

constexpr auto kIsHexDigit = [] {
    std::array<unsigned char, 256> is{};
    for (std::size_t c = 0; c < is.size(); ++c)
        is[c] = HexDigitValue(static_cast<char>(c)) >= 0 ? 1 : 0;
    return is;
}();

// 1 for a hex digit of either case, 0 for any other byte.
unsigned char IsHexDigit(char c)
{
    return kIsHexDigit[static_cast<unsigned char>(c)];
}

} // namespace

ByteString HexToBytes(std::string_view text)
{
    ByteString result;
    result.reserve(text.size() / 2 + 1);
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && !IsHexDigit(text[i]))
            ++i;
        if (i >= n)
            break;
        unsigned value = Nibble(text[i]);
        if (i + 1 < n && IsHexDigit(text[i + 1]))
            value = (value << 4) | Nibble(text[i + 1]);
        result.push_back(static_cast<char>(value));
        i += 2;
    }
    return result;
}

std::string HexLine(std::string_view bytes)
{
    std::string line;
    if (bytes.empty())
        return line;
    line.resize(bytes.size() * 3 - 1, ' ');
    char *out = line.data();
    for (const char c : bytes) {
        std::memcpy(out, kHexPairs[static_cast<unsigned char>(c)].data(), 2);
        out += 3; // past the space, which is already there
    }
    return line;
}

std::string HexDigitChar(unsigned char byte)
{
    const char c = static_cast<char>(byte);
    return IsHexDigit(c) ? std::string(1, c) : std::string();
}

std::string TextLine(std::string_view bytes)
{
    // Each byte is written; only a hex digit moves the end past it.
    std::string line(bytes.size(), '\0');
    char *end = line.data();
    for (const char c : bytes) {
        *end = c;
        end += IsHexDigit(c);
    }
    line.resize(static_cast<std::size_t>(end - line.data()));
    return line;
}

} // namespace rovi
