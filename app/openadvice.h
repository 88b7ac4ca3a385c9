#pragma once

// The line under the port-open failure message: what happened and what to
// do, in the window's language.

#include "platform/portinfo.h"

#include <string>

namespace rovi {

std::string OpenFailureAdvice(const OpenFailure &failure);
// What happened, without what to do: the advice up to its colon, for the
// status bar ("设备 /dev/ttyUSB0 不存在").
std::string OpenFailureReason(const OpenFailure &failure);

} // namespace rovi
