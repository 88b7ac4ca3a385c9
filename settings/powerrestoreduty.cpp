/*
 * Each port's owed power byte lives as two hex digits under its PortKey in the [restore] section.
 * Pending rereads the file on every call, and Record checks it first so a byte already owed is
 * never replaced.
 */
#include "powerrestoreduty.h"

#include "inifile.h"

#include "base/convert.h"
#include "base/exception.h"

#include <cstdio>

namespace rovi::settings {

namespace {

constexpr std::string_view kSection = "restore";

IniKey KeyOf(const std::string &key)
{
    return {key, key};
}

} // namespace

std::string PortKey(const std::string &port)
{
    std::string key;
    for (const char c : port) {
        const auto byte = static_cast<unsigned char>(c);
        // Example: "COM 1" gives "COM%201", since the space is below 0x21; the four-byte buffer
        // holds "%XX" and its terminator.
        if (byte < 0x21 || byte > 0x7E || c == '=' || c == '%' || c == ';' || c == '[') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            key += escaped;
        } else {
            key += c;
        }
    }
    return key;
}

std::optional<std::uint8_t> PowerRestoreDuty::Pending(const std::string &port) const
{
    const std::string key = PortKey(port);
    const std::optional<std::string> value = IniLookup(ReadFileBytes(path_), kSection, KeyOf(key));
    if (!value || value->size() != 2)
        return std::nullopt; // cleared, or not a byte we wrote
    // Example: "A5" gives 10 * 16 + 5 = 165; a character that is no hex digit gives a negative
    // value and no byte.
    const int high = HexDigitValue((*value)[0]), low = HexDigitValue((*value)[1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(high * 16 + low);
}

void PowerRestoreDuty::Record(const std::string &port, std::uint8_t original) const
{
    if (Pending(port))
        return;
    const std::string key = PortKey(port);
    WriteIniValue(path_, path_, kSection, KeyOf(key), IntToHex2(original));
}

std::string PowerRestoreDuty::Keep(const std::string &port, std::uint8_t original) const
{
    try {
        Record(port, original);
        return {};
    } catch (const Exception &e) {
        return e.what();
    }
}

bool PowerRestoreDuty::Clear(const std::string &port) const
{
    if (!Pending(port))
        return true;
    const std::string key = PortKey(port);
    try {
        // The key stays with an empty value, which Pending reads as nothing owed.
        WriteIniValue(path_, path_, kSection, KeyOf(key), "");
        return true;
    } catch (const Exception &) {
        return false;
    }
}

} // namespace rovi::settings
