#pragma once
// Peer numbering: how the players on one link agree on their TLADDR numbers and on a host.

#include <string_view>

namespace qfnet {

// Once per stepper round.
void NumberingStep();
// Lines from "QF" on.
void HandleNumberingAnswer(std::string_view line);
void HandleNumberingRequest(std::string_view line);

}  // namespace qfnet
