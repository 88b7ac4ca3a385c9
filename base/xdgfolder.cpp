#include "xdgfolder.h"

namespace rovi {

std::string XdgFolder(const std::string &xdg_home, const std::string &home, std::string_view under_home)
{
    // The XDG rule: a value that is not an absolute path is ignored.
    if (!xdg_home.empty() && xdg_home[0] == '/')
        return xdg_home + "/rovi-tool";
    if (home.empty() || home[0] != '/')
        return {};
    return home + "/" + std::string(under_home) + "/rovi-tool";
}

} // namespace rovi
