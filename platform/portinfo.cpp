/*
 * Sits above the per-platform device checks: network names are answered here by parsing alone, and
 * every other name goes to DevicePresent or DiagnoseDeviceFailure.
 */
#include "portinfo.h"

#include "netport.h"
#include "portdevice.h"

#include "base/texts.h"

#include <algorithm>

namespace rovi {

std::string PortWords(const PortEntry &port)
{
    std::vector<std::string> words;
    const std::string description =
        port.description == kBuiltInPortDescription ? Translated("PortInfo", "内置串口") : port.description;
    // Each word appears once: a product equal to its maker shows only one of them, and empty words
    // are skipped.
    for (const std::string *word : {&description, &port.maker, &port.serial_number})
        if (!word->empty() && std::find(words.begin(), words.end(), *word) == words.end())
            words.push_back(*word);
    std::string joined;
    for (const std::string &word : words)
        joined += (joined.empty() ? "" : " \xC2\xB7 ") + word; // a middle dot
    return joined;
}

bool PortPresent(const std::string &name)
{
    if (LooksLikeNetPort(name))
        return ParseNetPort(name).has_value(); // a server is only known to be there by connecting
    return DevicePresent(name);
}

OpenFailure DiagnoseOpenFailure(const std::string &name, int error)
{
    if (LooksLikeNetPort(name))
        return {OpenFailure::Kind::Network, error, name, {}, {}};
    return DiagnoseDeviceFailure(name, error);
}

bool JoiningTheGroupHelps(const OpenFailure &failure)
{
    // The group is empty when its name was not found or when the failure is not about permission.
    return !failure.group.empty() && failure.group != "root" && failure.group_may_open;
}

} // namespace rovi
