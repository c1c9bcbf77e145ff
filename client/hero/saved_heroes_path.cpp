/*
 * Builds the paths of a vessa's files, either from world and name or from the path of its ".her"
 * file. An empty string is the one sign of failure, so callers test for it before using the
 * result.
 */
#include "hero/saved_heroes_path.h"

#include "platform/files.h"
#include "platform/path.h"
#include "world/fixed_text.h"
#include "world/world_state.h"

namespace {

constexpr std::string_view kSaveFolder = "save";
constexpr std::string_view kSavedHeroesFolder = "savedHeroes";
constexpr std::string_view kHerExtension = ".her";

}  // namespace

std::string SavedHeroesPath(std::string_view worldName, std::string_view name, std::string_view extension) {
    namespace path = platform::path;
    // Both parts are checked before any folder is made, so a refused name leaves nothing on the
    // disk.
    if (!path::IsSafeComponent(worldName)) return {};
    if (!name.empty() && !path::IsSafeComponent(name)) return {};
    std::string folder = path::Join(path::Join(kSaveFolder, worldName), kSavedHeroesFolder);
    if (!platform::fs::CreateFolderChain(folder)) return {};
    if (name.empty()) return folder;
    std::string file(name);
    file += '.';
    file += extension;
    return path::Join(folder, file);
}

std::string GetSavedHeroesPath(std::string_view name, std::string_view extension) {
    return SavedHeroesPath(CurrentWorldName(), name, extension);
}

std::string SiblingOfHerFile(std::string_view herPath, std::string_view extension) {
    // Keeps the unsigned subtraction below from wrapping on a short path.
    if (herPath.size() < kHerExtension.size()) return {};
    std::string_view stem = herPath.substr(0, herPath.size() - kHerExtension.size());
    // Case does not matter: "Bob.HER" with "pet" gives "Bob.pet".
    if (!EqualsIgnoreCase(herPath.substr(stem.size()), kHerExtension)) return {};
    std::string out(stem);
    out += '.';
    out += extension;
    return out;
}
