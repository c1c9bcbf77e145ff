#pragma once
// Where art files are found: the current world's folder, then the theme folder, then the program
// folder.

#include <string>
#include <string_view>

#include "world/folder_files.h"

// "<program>\worlds\<world>\<name>" when that file exists (returns 1), else "<program>\<name>" (0).
int WorldFilePath(std::string& out, std::string_view world, std::string_view relativeName);
// The world's file when useWorld and a world is current and has it, else the theme's when a theme
// is set and its folder holds the file, else the program folder's. Returns out.
const std::string& FindThemedFile(std::string& out, std::string_view relativeName, int useWorld);
// FindThemedFile of "art\<name>" with the world first.
const std::string& ArtPath(std::string& out, std::string_view name);
std::string ArtPath(std::string_view name);

// ArtPath's answers for a load that looks up many art files: the world's and the theme's art
// folders are listed once when this is made, rather than each name looked up in each.
class ArtFolders {
public:
    ArtFolders();
    std::string Path(std::string_view name) const;

private:
    std::string world_, theme_, program_;  // art folders; world and theme empty when not looked in
    FolderFiles worldFiles_, themeFiles_;
};
