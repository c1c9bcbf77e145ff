#pragma once
// Scene script variables: cookies kept per vessa in "<vessa>.ini" (sealed against hand edits when
// the world asks), the pseudo-variables that read and change live game state, and the selections
// that item, spell, monster and trophy values read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Values are cut to this many characters.
inline constexpr std::size_t kVariableValueMax = 900;
inline constexpr std::size_t kSealTextMax = 899;
inline constexpr std::size_t kRecordCookieMax = 99;  // unknown "item." and "spell." names
inline constexpr char kCookieSection[] = "cookies";
inline constexpr char kHashSection[] = "hashes";
inline constexpr int kCookieFailureStep = 13;
inline constexpr int kGenderKeys = 4;
inline constexpr int kProgramBuild = 2711;

struct ScriptSelections {
    std::int32_t item = 0;
    std::int32_t spell = 0;
    std::int32_t monster = 0;
    std::int32_t trophy = 0;
};
ScriptSelections& TheScriptSelections();

// A vessa is chosen, in the world, and world and vessa names are known.
bool ScriptVariablesAvailable();

std::string GetVariable(std::string_view name);
// The value into out (at most size-1 characters); returns its length.
int GetVariable(std::string_view name, char* out, std::size_t size);
void SetVariable(std::string_view name, std::string_view value);
void SetVariableInt(std::string_view name, int number);
// The raw cookie with the seal test; at most maxChars characters.
std::string ReadCookie(std::string_view name, std::size_t maxChars = kVariableValueMax);

// Whether the world's "cookieProtection" seals that cookie.
bool IsCookieSealed(std::string_view name);
// The seal of a cookie as the file stores it ("%08X"); seed and cycle are settings.
std::string CookieSeal(std::string_view world, std::string_view vessa, std::string_view value,
                       std::string_view name);
// The built-in seal values, overridable in the client settings ([Cookies] SealSeed, SealCycle).
inline constexpr std::uint32_t kDefaultSealSeed = 0x4D56A5C3u;
inline constexpr int kDefaultSealCycle = 27;

// Pseudo-variables; false when the name is a cookie. out receives the value (maybe empty).
bool ReadPseudoVariable(std::string_view name, std::string& out);
// false when the name is a cookie to write.
bool WritePseudoVariable(std::string_view name, std::string_view value);

// The host's vessa: the one whose serial hosts the scene, else the local vessa.
struct Hero;
Hero* ScriptHostHero();
// A case-insensitive prefix test.
bool HasPrefixNoCase(std::string_view text, std::string_view prefix);
