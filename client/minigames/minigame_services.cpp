// stand-in definitions of the mini-game services.
#include "minigames/minigame_services.h"

namespace {
bool& FallingBlockFlag() {
    static bool open = false;
    return open;
}
}  // namespace

void StepSpringy(int) {}
void ClearSpringy() {}
void ResetTactics() {}
void ReleaseTacticsMap() {}
bool IsFallingBlockOpen() {
    return FallingBlockFlag();
}
void SetFallingBlockOpen(bool open) {
    FallingBlockFlag() = open;
}
