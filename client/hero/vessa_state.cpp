/*
 * Keeps both values in one function-local static, created on first use; the setters store what
 * they get, and nothing here links the two.
 */
#include "hero/vessa_state.h"

namespace {

struct VessaState {
    bool incarnated = false;
    std::uint32_t hauntedSerial = 0;
};

VessaState& State() {
    static VessaState state;
    return state;
}

}  // namespace

bool IsIncarnated() {
    return State().incarnated;
}
void SetIncarnated(bool incarnated) {
    State().incarnated = incarnated;
}
std::uint32_t HauntedSerial() {
    return State().hauntedSerial;
}
void SetHauntedSerial(std::uint32_t serial) {
    State().hauntedSerial = serial;
}
