#pragma once
// Making a new world from the template world "evergreen": its sub-folders, data files, one-line
// map list, map objects and the author's map picture.

#include <string>
#include <string_view>

namespace platform {
class Window;
}

inline constexpr char kTemplateWorld[] = "evergreen";
inline constexpr const char* kWorldSubfolders[] = {"art",    "maps", "midi", "monsters",
                                                   "scenes", "sfx",  "html"};
inline constexpr const char* kWorldTemplateFiles[] = {
    "quest.txt",  "items.txt",  "spells.txt", "monsters.txt", "trophies.txt", "groups.txt",
    "levels.txt", "racers.txt", "gender.ini", "config.ini",   "slots.ini"};

// 1 when the world was made (messages through the editor's boxes), else 0.
int CreateNewWorld(platform::Window* parent, std::string_view name, std::string_view mapFile);
// Why a name cannot become a new world (the message the author sees), or empty when it can.
std::string NewWorldNameRefusal(std::string_view name);
// Creates "<world>\<sub>" when missing and copies the template's readme.txt into it; 0 only when
// the folder cannot be made.
int MakeWorldSubfolder(platform::Window* parent, std::string_view worldFolder, std::string_view subfolder,
                       std::string_view templateName);
// Copies "<from>\<file>" over "<to>\<file>" through a temporary file; 0 (reported) on failure or
// when the two are one file.
int CopyWorldFile(std::string_view file, std::string_view toFolder, std::string_view fromFolder);
// The line of maps.txt for a new world.
std::string NewWorldMapsLine(std::string_view name);
