#pragma once

// The tool's own options beside the port settings, in the same section of
// set.ini under keys of their own (a program that does not know them keeps
// them as they are): reconnecting, the logs' bound, the log file, the time
// stamps, the window's language and size. Reading never fails; a value that does not fit gives the default.

#include "inifile.h"
#include "portsettings.h"

#include "base/language.h"

#include <optional>
#include <string>

namespace rovi::settings {

inline constexpr IniKey kKeyReconnect{"reconnect", ""};
inline constexpr IniKey kKeyLogLines{"loglines", ""};
inline constexpr IniKey kKeyLogFile{"logfile", ""};
inline constexpr IniKey kKeyTimestamps{"timestamps", ""};
inline constexpr IniKey kKeyLanguage{"language", ""}; // "zh" or "en"
inline constexpr IniKey kKeyWindowWidth{"windowwidth", ""};
inline constexpr IniKey kKeyWindowHeight{"windowheight", ""};
inline constexpr IniKey kKeyWindowMaximized{"windowmaximized", ""};

// The keys in the order ToolOptionsOf reads them.
inline constexpr IniKey kToolKeys[] = {kKeyReconnect,  kKeyLogLines,    kKeyLogFile,        kKeyTimestamps,
                                       kKeyLanguage,   kKeyWindowWidth, kKeyWindowHeight, kKeyWindowMaximized};

inline constexpr int kMinLogLines = 100;
inline constexpr int kMaxLogLines = 10'000'000;

// The window's size as it was last closed, in pixels (its normal size when
// it was maximised); a width or height of 0 means none was kept. A number
// beyond kMaxWindowSide is no size a screen has: none.
inline constexpr int kMaxWindowSide = 32'767;
struct WindowSize {
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool Kept() const { return width > 0 && height > 0; }
    bool operator==(const WindowSize &) const = default;
};

struct ToolOptions {
    bool reconnect = true;    // 断线自动重连
    int log_lines = 100'000;  // each log keeps at most this many lines
    bool log_to_file = false; // 记录到文件
    bool timestamps = false;  // 显示时间戳
    // 语言 / Language; none (or a code not known) lets the system decide.
    std::optional<Language> language;
    WindowSize window;
    bool operator==(const ToolOptions &) const = default;
};

// The options a reader gives whose keys from `first` on are kToolKeys.
ToolOptions ToolOptionsOf(const IniSectionReader &reader, std::size_t first);

// The port settings and the tool's options, in one pass over set.ini.
struct StoredSettings {
    PortSettings com;
    ToolOptions options;
};
StoredSettings LoadStoredSettings(const std::string &path);

// Writes one switch as "1" or "0"; throws as WriteIniValue does.
void SaveToolSwitch(const std::string &path, const IniKey &key, bool on);

// Writes the language's code; throws as WriteIniValue does.
void SaveLanguage(const std::string &path, Language language);

// Writes the window's size; throws as WriteIniValue does.
void SaveWindowSize(const std::string &path, const WindowSize &size);

} // namespace rovi::settings
