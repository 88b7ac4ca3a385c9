#pragma once

// Our folder under one of the XDG base directories (data, state…), from the
// environment's values: $XDG_…_HOME/rovi-tool when that is an absolute path,
// else HOME/<under_home>/rovi-tool; empty when neither gives an absolute
// folder (never a folder under the root).

#include <string>
#include <string_view>

namespace rovi {

std::string XdgFolder(const std::string &xdg_home, const std::string &home, std::string_view under_home);

} // namespace rovi
