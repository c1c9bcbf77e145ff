/*
 * Reads and writes named script values. GetVariable and SetVariable offer a name to the
 * pseudo-variable functions first and fall back to a cookie in the vessa's profile, where the
 * value and its seal sit in two sections under the same key. SetVariable computes the seal from
 * world, vessa, value and name; ReadCookie computes it again and, when the two differ, raises a
 * counter on the local hero but still returns the value. None of these touches the profile until
 * ScriptVariablesAvailable holds.
 */
#include "play/script/script_variables.h"

#include <cctype>
#include <cstdio>

#include "hero/hero.h"
#include "hero/hero_table.h"
#include "play/script/scene_stepper.h"
#include "play/vessa_profile.h"
#include "session/packet_scene.h"
#include "world/fixed_text.h"
#include "world/options.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace {

constexpr std::size_t kSecurePrefixLength = 6;
constexpr int kProtectSecure = 1;
constexpr int kProtectAll = 2;
constexpr int kSealCycleMax = 31;
constexpr char kSealSettingsSection[] = "Cookies";

std::string Cut(std::string text, std::size_t n) {
    if (text.size() > n) text.resize(n);
    return text;
}

struct SealSettings {
    std::uint32_t seed;
    int cycle;
};

// The settings are read once, at the first seal, and then kept, so a later change to them has no
// effect while the program runs.
const SealSettings& Seal() {
    static const SealSettings settings = [] {
        platform::Settings& s = ClientSettings();
        SealSettings v{std::uint32_t(s.GetInt(kSealSettingsSection, "SealSeed", int(kDefaultSealSeed))),
                       s.GetInt(kSealSettingsSection, "SealCycle", kDefaultSealCycle)};
        // HashText divides by the cycle and shifts by at most cycle - 1, so the range 1 to 31
        // rules out a division by zero and a shift past 31 bits.
        if (v.cycle < 1 || v.cycle > kSealCycleMax) v.cycle = kDefaultSealCycle;
        return v;
    }();
    return settings;
}

// XORs each lowercased character into h, shifted by its index modulo cycle. From h = 0 the text
// "ab" gives 0x61 ^ (0x62 << 1) = 0xA5. Letter case therefore does not change a seal, and the
// index starts again at 0 for each text.
std::uint32_t HashText(std::uint32_t h, std::string_view text, int cycle) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t c = std::uint32_t(std::tolower(static_cast<unsigned char>(text[i])));
        h ^= c << (i % std::size_t(cycle));
    }
    return h;
}

std::string_view VessaName() {
    const Hero* hero = LocalHero();
    return hero ? FixedText(hero->name) : std::string_view{};
}

}  // namespace

ScriptSelections& TheScriptSelections() {
    static ScriptSelections selections;
    return selections;
}

bool HasPrefixNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool ScriptVariablesAvailable() {
    const Hero* hero = LocalHero();
    return hero != nullptr && hero->state == kHeroPresent && !VessaName().empty() &&
           !CurrentWorldName().empty();
}

// A serial of 0 or one that no hero carries falls back to the local hero, which may be null, so
// callers have to test the result.
Hero* ScriptHostHero() {
    Hero* local = LocalHero();
    if (const SceneBlock* scene = PacketScene(); scene && scene->hostSerial != 0) {
        const int slot = FindHeroBySerNum(scene->hostSerial);
        if (slot >= 0) return &HeroTable()[slot];
    }
    return local;
}

bool IsCookieSealed(std::string_view name) {
    const int protection = TheWorldConfig().cookieProtection;
    if (protection == kProtectAll) return true;
    return protection == kProtectSecure &&
           HasPrefixNoCase(name, std::string_view("secure", kSecurePrefixLength));
}

std::string CookieSeal(std::string_view world, std::string_view vessa, std::string_view value,
                       std::string_view name) {
    const SealSettings& s = Seal();
    std::uint32_t h = s.seed;
    for (std::string_view part : {world, vessa, value, name}) h = HashText(h, part, s.cycle);
    char text[16];
    std::snprintf(text, sizeof text, "%08X", h);
    return text;
}

std::string ReadCookie(std::string_view name, std::size_t maxChars) {
    if (!ScriptVariablesAvailable()) return {};
    std::string value = Cut(ReadVessaProfileString(kCookieSection, name), maxChars);
    if (IsCookieSealed(name)) {
        const std::string stored = Cut(ReadVessaProfileString(kHashSection, name), kSealTextMax);
        // A cookie without a stored seal is not compared, which covers cookies written while
        // sealing was off, since SetVariable leaves their seal empty.
        if (!stored.empty() && !value.empty() &&
            stored != CookieSeal(CurrentWorldName(), VessaName(), value, name))
            LocalHero()->cookieFailures13 += kCookieFailureStep;
    }
    return value;
}

std::string GetVariable(std::string_view name) {
    if (!ScriptVariablesAvailable()) return {};
    std::string value;
    if (!ReadPseudoVariable(name, value)) value = ReadCookie(name);
    value = Cut(std::move(value), kVariableValueMax);
    StepperShowVariable(name, value);
    return value;
}

int GetVariable(std::string_view name, char* out, std::size_t size) {
    if (out == nullptr || size == 0) return 0;
    const std::string value = GetVariable(name);
    // One byte stays free for the terminator: size 5 and the value "abcdef" give "abcd" and the
    // result 4.
    const std::size_t n = value.size() < size - 1 ? value.size() : size - 1;
    value.copy(out, n);
    out[n] = '\0';
    return int(n);
}

void SetVariable(std::string_view name, std::string_view value) {
    if (!ScriptVariablesAvailable() || name.empty()) return;
    // The cut comes before the seal is computed, so the seal covers the same text that ReadCookie
    // gets back at its default length.
    if (value.size() > kVariableValueMax) value = value.substr(0, kVariableValueMax);
    StepperShowVariable(name, value);
    if (WritePseudoVariable(name, value)) return;
    if (value.empty()) {
        // Scripts clear argument variables on every CALL: only a key that exists costs a write.
        if (ReadVessaProfileString(kCookieSection, name).empty() &&
            ReadVessaProfileString(kHashSection, name).empty())
            return;
        WriteVessaProfileString(kCookieSection, name, std::string_view{});
        WriteVessaProfileString(kHashSection, name, std::string_view{});
        return;
    }
    WriteVessaProfileString(kCookieSection, name, value);
    // The seal entry is rewritten even for an unsealed cookie. An old seal left beside a new value
    // would count as a failure once the world turns protection on.
    if (IsCookieSealed(name))
        WriteVessaProfileString(kHashSection, name, CookieSeal(CurrentWorldName(), VessaName(), value, name));
    else
        WriteVessaProfileString(kHashSection, name, std::string_view{});
}

void SetVariableInt(std::string_view name, int number) {
    SetVariable(name, std::to_string(number));
}
