#include "sound_bank.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "platform/sound_midi.h"

namespace platform::sound::detail {

namespace {

constexpr std::array<const char*, 3> kSystemBanks = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

struct BankState {
    std::mutex mutex;
    std::string chosen;
};

BankState& State() {
    static auto* state = new BankState;
    return *state;
}

bool Readable(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

}  // namespace

void SetSoundBankPath(std::string_view path) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().chosen = std::string(path);
}

std::string ResolveSoundBank(std::string& reason) {
    std::string chosen;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        chosen = State().chosen;
    }
    // A bank somebody asked for is used alone: quietly playing another would hide the mistake.
    if (!chosen.empty()) {
        if (Readable(chosen)) return chosen;
        reason = "the sound bank " + chosen + " cannot be read";
        return {};
    }
    const char* named = std::getenv(kSoundBankVariable);
    if (named && *named) {
        if (Readable(named)) return named;
        reason = std::string("the sound bank ") + named + " named by " + kSoundBankVariable + " cannot be read";
        return {};
    }
    reason = "no General MIDI sound bank in";
    for (const char* candidate : kSystemBanks) {
        if (Readable(candidate)) return candidate;
        reason += std::string(" ") + candidate;
    }
    return {};
}

}  // namespace platform::sound::detail
