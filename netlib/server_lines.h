#pragma once
// The lines a game server sends: rules (":QF$") and server lines (":QF@": messages, address
// bindings, variable replies).

#include <string_view>

namespace qfnet {

// Lines from "QF" on.
void HandleRulesLine(std::string_view line);
void HandleServerLine(std::string_view line);

}  // namespace qfnet
