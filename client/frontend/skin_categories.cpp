/*
 * Keeps two kinds of skin marks in ini files under the program folder: censor marks in one shared
 * file, and category membership in one file per category. Each call reads or writes its file
 * directly, so no state is held here between calls. A category name has to pass the path component
 * check before the category functions build a file path from it.
 */
#include "frontend/skin_categories.h"

#include <string>

#include "hero/hero.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "world/world_state.h"

namespace {

constexpr std::string_view kCensorSection = "CENSORED";
constexpr std::string_view kCategorySection = "skins";

std::string InProgramFolder(std::string_view name) {
    std::string path = ProgramFolder();
    if (!path.empty()) path += '\\';
    path += name;
    return path;
}

std::string CensorFile() {
    return InProgramFolder("skinCensor.ini");
}

}  // namespace

bool IsSafeSkinName(std::string_view skinName) {
    return platform::path::IsSafeComponent(skinName, kHeroSkinNameBytes);
}

std::string SkinsFolder() {
    return InProgramFolder("skins");
}

std::string SkinCategoryFile(std::string_view category) {
    std::string path = SkinsFolder();
    path += '\\';
    path += category;
    path += ".ini";
    return path;
}

int IsSkinCensored(std::string_view skinName, int operation) {
    if (skinName.empty()) return 0;
    const std::string file = CensorFile();
    // An absent key reads as 0, so a skin that was never marked counts as uncensored.
    const int before = platform::profile::GetInt(kCensorSection, skinName, 0, file);
    // A toggle resolves to a set or a clear from the stored value: stored 0 writes "1" and returns
    // 0, stored 1 writes "0" and returns 1. A set or clear that would change nothing leaves the
    // file alone.
    const bool set = operation == kCensorSet || (operation == kCensorToggle && before == 0);
    const bool clear = operation == kCensorClear || (operation == kCensorToggle && before != 0);
    if (set && before == 0) platform::profile::WriteString(kCensorSection, skinName, "1", file);
    if (clear && before != 0) platform::profile::WriteString(kCensorSection, skinName, "0", file);
    return before;
}

void SetSkinCategory(std::string_view category, std::string_view skinName, std::string_view value) {
    if (category.empty() || skinName.empty() || category == kAllSkinsCategory) return;
    if (!platform::path::IsSafeComponent(category)) return;
    const std::string file = SkinCategoryFile(category);
    if (value.empty())
        platform::profile::DeleteKey(kCategorySection, skinName, file);
    else
        platform::profile::WriteString(kCategorySection, skinName, value, file);
}

int IsSkinInCategory(std::string_view category, std::string_view skinName) {
    if (category.empty()) return 1;
    if (!platform::path::IsSafeComponent(category)) return 0;
    return platform::profile::GetInt(kCategorySection, skinName, 0, SkinCategoryFile(category));
}

void MoveSkinToCategory(std::string_view from, std::string_view to, std::string_view skinName) {
    // Removing comes first, so a move within one category ends with the skin still in it. With
    // "All Skins" or an empty name as the target, the second call does nothing and the skin is
    // only removed.
    SetSkinCategory(from, skinName, {});
    SetSkinCategory(to, skinName, "1");
}

int HasHighBitCharacter(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) > 127) return 1;
    return 0;
}
