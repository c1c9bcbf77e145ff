/*
 * Picks the SoundFont or DLS file that songs are played with, and gives a reason when there is
 * none. A path set by the program comes first, then one named in the environment, then the fixed
 * system paths in order. Candidates are checked on disk again at every call; only the set path is
 * kept, under a mutex. An empty result means failure.
 */
#include "sound_bank.h"

#include <array>
#include <cstdlib>
#include <cstring>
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

constexpr std::size_t kRiffHeaderBytes = 12;

enum class Check { kMissing, kNotABank, kBank };

std::uint32_t Little32(const char* p) {
    // Read as unsigned, since a plain char of 0x80 or more may be negative and would spill ones
    // into the higher bytes.
    auto b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
}

// Only sound banks whose outline is sound reach the synthesiser: its loaders complain about
// anything else on their own, outside our log. A SoundFont has sample and preset lists; DLS is
// left to the synthesiser.
Check CheckBank(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Check::kMissing;
    const std::uint64_t size = std::uint64_t(in.tellg());
    char header[kRiffHeaderBytes] = {};
    in.seekg(0);
    in.read(header, sizeof header);
    if (in.gcount() != std::streamsize(sizeof header) || std::memcmp(header, "RIFF", 4) != 0)
        return Check::kNotABank;
    if (std::memcmp(header + 8, "DLS ", 4) == 0) return Check::kBank;
    if (std::memcmp(header + 8, "sfbk", 4) != 0) return Check::kNotABank;
    bool samples = false, presets = false;
    for (std::uint64_t at = kRiffHeaderBytes; at + kRiffHeaderBytes <= size;) {
        char list[kRiffHeaderBytes];
        in.seekg(std::streamoff(at));
        in.read(list, sizeof list);
        if (in.gcount() != std::streamsize(sizeof list)) break;
        // A chunk is an 8-byte header and its data: one at 12 with 5 bytes ends at 25, and the pad
        // byte after an odd size puts the next at 26. The 64-bit sum cannot wrap, and each step
        // moves at least 8 bytes, so the walk ends.
        std::uint64_t next = at + 8 + Little32(list + 4);
        if (next > size) return Check::kNotABank;
        if (std::memcmp(list, "LIST", 4) == 0) {
            samples = samples || std::memcmp(list + 8, "sdta", 4) == 0;
            presets = presets || std::memcmp(list + 8, "pdta", 4) == 0;
        }
        at = next + (next & 1);
    }
    return samples && presets ? Check::kBank : Check::kNotABank;
}

std::string Why(Check check) {
    return check == Check::kMissing ? "cannot be read" : "is not a sound bank";
}

}  // namespace

void SetSoundBankPath(std::string_view path) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // An empty path lifts the choice and brings back the search.
    State().chosen = std::string(path);
}

std::string ResolveSoundBank(std::string& reason) {
    std::string chosen;
    {
        // Copied out so that the mutex is not held while the file is read.
        std::lock_guard<std::mutex> lock(State().mutex);
        chosen = State().chosen;
    }
    // A bank somebody asked for is used alone: quietly playing another would hide the mistake.
    if (!chosen.empty()) {
        Check check = CheckBank(chosen);
        if (check == Check::kBank) return chosen;
        reason = "the sound bank " + chosen + " " + Why(check);
        return {};
    }
    const char* named = std::getenv(kSoundBankVariable);
    if (named && *named) {
        Check check = CheckBank(named);
        if (check == Check::kBank) return named;
        reason =
            std::string("the sound bank ") + named + " named by " + kSoundBankVariable + " " + Why(check);
        return {};
    }
    // Stays filled even when a candidate is then found, so callers must judge success by the
    // returned path.
    reason = "no General MIDI sound bank in";
    for (const char* candidate : kSystemBanks) {
        if (CheckBank(candidate) == Check::kBank) return candidate;
        reason += std::string(" ") + candidate;
    }
    return {};
}

}  // namespace platform::sound::detail
