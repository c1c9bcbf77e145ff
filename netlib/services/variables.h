#pragma once
// Shared server variables: a local cache of every value seen, one INI file per variable file in
// the program folder's "variableCache", requests to the server and the server's replies.

#include <string_view>

namespace qfnet {

inline constexpr std::size_t kVariableFieldMax = 32;
inline constexpr std::size_t kVariableValueMax = 3896;
inline constexpr char kVariableAbsentMarker[] = "2[*]2";
inline constexpr char kVariableCacheFolder[] = "variableCache";
inline constexpr char kVariableRefusedCategory[] = "Admin";
inline constexpr std::size_t kVariableReplyMinText = 10;

// A ":QF@V" line from "QF" on, from the stepper.
void HandleVariableReply(std::string_view line);
// Whether the server keeps variables (cleared by a reply with serial 0).
bool ServerKeepsVariables();

}  // namespace qfnet
