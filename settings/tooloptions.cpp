/*
 * Reads the tool's options from a section reader shared with the port settings, and writes them
 * back one key at a time. LoadStoredSettings builds one key list with the port keys first, so
 * ToolOptionsOf finds its own keys at offset std::size(kPortKeys).
 */
#include "tooloptions.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace rovi::settings {

ToolOptions ToolOptionsOf(const IniSectionReader &reader, std::size_t first)
{
    ToolOptions o;
    auto flag = [&](std::size_t i, bool &field) {
        if (const auto &v = reader.Value(first + i))
            field = IniInteger(*v, field ? 1 : 0) != 0;
    };
    flag(0, o.reconnect);
    if (const auto &v = reader.Value(first + 1)) {
        // A number out of range takes the nearest bound; text that is no
        // number leaves the default.
        const int lines = IniInteger(*v, o.log_lines);
        // Example: "50" becomes 100 and "20000000" becomes 10'000'000.
        o.log_lines = std::clamp(lines, kMinLogLines, kMaxLogLines);
    }
    flag(2, o.log_to_file);
    flag(3, o.timestamps);
    if (const auto &v = reader.Value(first + 4))
        o.language = LanguageOfCode(*v);
    int side[2] = {0, 0};
    for (std::size_t i : {0u, 1u})
        if (const auto &v = reader.Value(first + 5 + i))
            side[i] = IniInteger(*v, 0);
    // Both sides must lie in 1..kMaxWindowSide or neither is taken; a width of 800 with a height
    // of 0 leaves the window at its default.
    if (side[0] > 0 && side[0] <= kMaxWindowSide && side[1] > 0 && side[1] <= kMaxWindowSide)
        o.window = {side[0], side[1], false};
    // This is read after the size is set, because that assignment resets maximized to false.
    flag(7, o.window.maximized);
    return o;
}

StoredSettings LoadStoredSettings(const std::string &path)
{
    constexpr std::size_t kPort = std::size(kPortKeys);
    constexpr std::size_t kTool = std::size(kToolKeys);
    std::array<IniKey, kPort + kTool> keys{};
    std::copy(std::begin(kPortKeys), std::end(kPortKeys), keys.begin());
    std::copy(std::begin(kToolKeys), std::end(kToolKeys), keys.begin() + kPort);
    IniSectionReader reader(kSection, keys);
    if (!ReadIniSection(path, reader))
        return {}; // unreadable: the defaults
    return {PortSettingsOf(reader), ToolOptionsOf(reader, kPort)};
}

void SaveToolSwitch(const std::string &path, const IniKey &key, bool on)
{
    WriteIniValue(path, kIniShownName, kSection, key, on ? "1" : "0");
}

} // namespace rovi::settings

namespace rovi::settings {

void SaveLanguage(const std::string &path, Language language)
{
    WriteIniValue(path, kIniShownName, kSection, kKeyLanguage, LanguageCode(language));
}

void SaveWindowSize(const std::string &path, const WindowSize &size)
{
    // Each write stands alone: if the height fails and throws, the width already written stays.
    WriteIniValue(path, kIniShownName, kSection, kKeyWindowWidth, std::to_string(size.width));
    WriteIniValue(path, kIniShownName, kSection, kKeyWindowHeight, std::to_string(size.height));
    WriteIniValue(path, kIniShownName, kSection, kKeyWindowMaximized, size.maximized ? "1" : "0");
}

} // namespace rovi::settings
