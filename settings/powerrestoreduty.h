#pragma once

// What a power sweep cut short leaves to do: a port whose reader had its
// power byte changed and has not acknowledged the original back. Kept in a
// small INI file ([restore], one key per port, the original byte in hex),
// written before the sweep's first change leaves and cleared only when the
// original is acknowledged, so a crash, a kill or a hang-up leaves it for
// the next open of that port.

#include <cstdint>
#include <optional>
#include <string>

namespace rovi::settings {

// The window's, beside set.ini in the current directory.
inline constexpr const char *kPowerDutyPath = "powerrestore.ini";

class PowerRestoreDuty {
public:
    explicit PowerRestoreDuty(std::string path) : path_(std::move(path)) {}

    // The original power byte still owed to the reader on `port`.
    std::optional<std::uint8_t> Pending(const std::string &port) const;
    // Records `original` for `port`; one already owed stays (it is the older,
    // the reader's own). Throws Exception when the file cannot be written.
    void Record(const std::string &port, std::uint8_t original) const;
    // Record for a sweep's Plan::keep_original: empty when recorded, else why not.
    std::string Keep(const std::string &port, std::uint8_t original) const;
    // The original is back, or the user has set a power of their own:
    // nothing is owed. False when the file could not be written: the byte
    // stays on record and is set again at the next open, which changes
    // nothing but the time it takes.
    bool Clear(const std::string &port) const;

    const std::string &Path() const { return path_; }

private:
    std::string path_;
};

// A port name as a key of the file: '=', '%', ';', '[' and bytes outside
// printable ASCII as %XX, so every name is one key. Keys match without
// regard to letter case, as device names on Windows do.
std::string PortKey(const std::string &port);

} // namespace rovi::settings
