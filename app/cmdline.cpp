/*
 * Turns the argument list into a ToolStart before Qt starts. Each word after the program name is
 * matched in turn, and the first word that prints (--version, --help) or fails ends the scan, so
 * "--help --bogus" prints the help while "--bogus --help" is an error. Words Qt reads itself are
 * skipped along with their values, and a lone non-option word becomes the profile. The
 * --demo/--replay clash is checked only once the whole list has been read.
 */
#include "cmdline.h"

#include "base/xdgfolder.h"

#include <optional>

namespace rovi {

namespace {

// Printed unchanged for --help and -h; main writes it with fputs, so nothing in it is expanded and
// it must carry its own final newline.
const char kHelp[] =
    "usage: rovi-tool [--in-data-folder] [--demo | --replay FILE] [PROFILE]\n"
    "\n"
    "Configuration and test tool for the ROVI 2.4 GHz card reader on a serial\n"
    "port. The settings are kept in set.ini in the working directory. A\n"
    "PROFILE (*.rovi, as 保存参数… writes) fills the panel at start, as\n"
    "载入参数… does; nothing is sent.\n"
    "\n"
    "options:\n"
    "  --in-data-folder  work in ${XDG_DATA_HOME:-~/.local/share}/rovi-tool\n"
    "                    (created when missing), as the menu entry does;\n"
    "                    on Windows in %APPDATA%\\rovi-tool\n"
    "  --demo            connected to a simulated reader (reader-sim) in a\n"
    "                    scratch folder; both go when the window closes\n"
    "  --replay FILE     play a captured session (记录会话…) into the window\n"
    "                    instead of opening the port, as 回放会话… does\n"
    "  --version         print the version and exit\n"
    "  -h, --help        print this text and exit\n";

// Whether a word is one of the options QApplication takes itself, and if so
// whether a value follows it; nothing for any other word.
std::optional<bool> QtOptionTakesValue(const std::string &word)
{
    // Qt options that read a value: "-style fusion" yields true so the caller skips "fusion",
    // while "-style=fusion" yields false because the value is already inside the word.
    static const char *const kWithValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                             "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-style",
                                             "-stylesheet", "-session", "-display", "-geometry", "-qmljsdebugger",
                                             "-title", "-name"};
    static const char *const kAlone[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};
    // A working copy: "--style=x" becomes "-style=x" and then "-style", and the caller's word
    // stays as it was.
    std::string name = word;
    if (name.starts_with("--"))
        name.erase(0, 1); // Qt takes both -style and --style
    const std::size_t eq = name.find('=');
    const bool has_value = eq != std::string::npos;
    if (has_value)
        name.erase(eq);
    for (const char *o : kWithValue)
        if (name == o)
            return !has_value;
    for (const char *o : kAlone)
        if (name == o)
            return false;
    return std::nullopt;
}

} // namespace

// Index 0 is the program name and is skipped. An index here is also the index of the same word in
// any other list of the same command line, which main relies on for profile_index.
ToolStart ParseToolArguments(const std::vector<std::string> &arguments)
{
    ToolStart start;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string &a = arguments[i];
        if (a == "--version") {
            start.print = std::string("rovi-tool ") + kToolVersion + "\n";
            return start;
        }
        if (a == "--help" || a == "-h") {
            start.print = kHelp;
            return start;
        }
        if (a == "--in-data-folder") {
            start.in_data_folder = true;
            continue;
        }
        if (a == "--demo") {
            start.demo = true;
            continue;
        }
        if (a == "--replay" || a.starts_with("--replay=")) {
            if (a == "--replay" && i + 1 >= arguments.size()) {
                start.error = "rovi-tool: --replay needs a capture file";
                return start;
            }
            // "--replay=" is nine characters, so "--replay=s.cap" gives "s.cap"; the separate form
            // takes the next word, whatever it starts with.
            start.replay = a == "--replay" ? arguments[++i] : a.substr(9);
            continue;
        }
        // Qt's own options, with their values, are Qt's.
        if (const auto qt = QtOptionTakesValue(a)) {
            // A value-taking Qt option also consumes the next word; when it was the last word the
            // loop bound simply ends the scan.
            if (*qt)
                ++i;
            continue;
        }
        // Only the first word not starting with '-' becomes the profile; its index lets main fetch
        // the same argument in wide characters on Windows.
        if (!a.empty() && a[0] != '-' && !start.profile) {
            start.profile = a;
            start.profile_index = i;
            continue;
        }
        // A second non-option word is refused rather than replacing the first.
        if (!a.empty() && a[0] != '-') {
            start.error = "rovi-tool: one profile at a time ('" + *start.profile + "', then '" + a + "')";
            return start;
        }
        // Anything left, an empty word included, is an unknown option.
        start.error = "rovi-tool: unknown option '" + a + "' (rovi-tool --help lists the options)";
        return start;
    }
    // Checked after the loop, so the order of the two options does not matter; a print or an
    // earlier error has already returned.
    if (start.demo && start.replay)
        start.error = "rovi-tool: --demo or --replay, not both";
    return start;
}

std::string DataFolder(const std::string &xdg_data_home, const std::string &home)
{
    return XdgFolder(xdg_data_home, home, ".local/share");
}

} // namespace rovi
