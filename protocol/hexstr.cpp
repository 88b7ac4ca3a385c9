#include "hexstr.h"

#include "base/convert.h"

namespace rovi {

namespace {

bool IsHexDigit(char c)
{
    return HexDigitValue(c) >= 0;
}

unsigned Nibble(char c)
{
    return static_cast<unsigned>(HexDigitValue(c));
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
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line;
    if (bytes.empty())
        return line;
    line.resize(bytes.size() * 3 - 1, ' ');
    char *out = line.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out[0] = kDigits[b >> 4];
        out[1] = kDigits[b & 0xF];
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
        end += IsHexDigit(c) ? 1 : 0;
    }
    line.resize(static_cast<std::size_t>(end - line.data()));
    return line;
}

} // namespace rovi
