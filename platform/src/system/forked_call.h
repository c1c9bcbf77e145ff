#pragma once
// Work done in a short-lived copy of the process, so that whatever it maps or allocates (a large
// library opened for one answer) goes when the copy ends and never weighs on this one.

#include <functional>
#include <optional>
#include <string>

namespace platform {

// The bytes work returned in the copy; nothing when the copy could not be made, ended without an
// answer, or gave none within timeoutMs (it is then ended), and the caller does the work itself.
std::optional<std::string> CallInForkedCopy(const std::function<std::string()>& work, int timeoutMs);

}  // namespace platform
