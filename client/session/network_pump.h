#pragma once
// The network pump of every frame tick and the name-state machine by which a new client greets the
// others and reaches the world choice.

#include <cstdint>

inline constexpr int kPumpMaxLines = 101;
inline constexpr std::int32_t kPumpBufferBytes = 4096;
inline constexpr std::uint32_t kHelloWaitMs = 4000;
inline constexpr std::uint32_t kSoloHelloWaitMs = 2000;
inline constexpr char kWaitingSkin[] = "hero2";

enum NameState : std::int32_t {
    kNameWaitingForNumber = -1,
    kNameHelloSent = 0,
    kNameWaitingForWorld = 1,
    kNameWorldKnown = 2,
    kNameWorldChoice = 3,
};

// One step of the machine; true when it changed the state.
bool StepNameState();
// Lines handed to the dispatcher by the last pump (for diagnostics and tests).
int LastPumpLineCount();
