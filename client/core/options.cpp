// stand-in definitions of the options.
#include "core/options.h"

#include <array>

namespace {
constexpr int kOptionCount = 33;
struct OptionState {
    std::array<int, kOptionCount> values{};
    bool loaded = false;
};
// The static is built on the first call, so code running during static initialization can already
// read or set options.
OptionState& Options() {
    static OptionState state;
    return state;
}
}  // namespace

// Ids outside 0 to 32 read as 0, the same as an unset option.
int GetOption(int id) {
    return id >= 0 && id < kOptionCount ? Options().values[id] : 0;
}
void SetOption(int id, int value) {
    if (id >= 0 && id < kOptionCount) Options().values[id] = value;
}
void LoadPreferences() {
    Options().loaded = true;
}
void SavePreferences() {}
bool PreferencesLoaded() {
    return Options().loaded;
}
bool IsSoundEnabled() {
    return false;
}
