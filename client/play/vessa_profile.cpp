/*
 * Reads and writes settings in the local hero's own ini file. The path is worked out anew on each
 * call from the hero's state and name, so nothing is cached that a change of hero could make
 * stale. An empty path is the one sign that there is no such file to use, and both reading and
 * writing stop on it.
 */
#include "play/vessa_profile.h"

#include "hero/hero_table.h"
#include "hero/saved_heroes_path.h"
#include "platform/profile.h"
#include "world/fixed_text.h"

std::string VessaProfilePath() {
    const Hero* hero = LocalHero();
    // The state is tested before the name, so a name still held by a slot in one of these states
    // gives no path.
    if (hero == nullptr || hero->state == kHeroFree || hero->state == kHeroBetweenVessas) return {};
    const std::string_view name = FixedText(hero->name);
    if (name.empty()) return {};
    return GetSavedHeroesPath(name, "ini");
}

std::string ReadVessaProfileString(std::string_view section, std::string_view key) {
    const std::string path = VessaProfilePath();
    if (path.empty()) return {};
    return platform::profile::GetString(section, key, "", path);
}

void WriteVessaProfileString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string path = VessaProfilePath();
    if (!path.empty()) platform::profile::WriteString(section, key, value, path);
}
