#pragma once
// Where a vessa's files live: "save\<world>\savedHeroes\<name>.<extension>" in the program folder.

#include <string>
#include <string_view>

// Creates the folder chain when missing. With an empty name the folder itself; otherwise the file
// "<name>.<extension>" in it. Empty when the world or the name could leave the folder (not a plain
// file name) or the folders cannot be made.
std::string SavedHeroesPath(std::string_view worldName, std::string_view name, std::string_view extension);
// The same for the loaded world.
std::string GetSavedHeroesPath(std::string_view name, std::string_view extension);
// The file beside a vessa's ".her" file with another extension ("pet", "por"); empty when the path
// does not end in ".her".
std::string SiblingOfHerFile(std::string_view herPath, std::string_view extension);
