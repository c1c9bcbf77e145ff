/*
 * Turns a relative file name into a full path, trying the more specific folders before the program
 * folder. FindThemedFile asks the disk on each call, while ArtFolders lists the folders once in
 * its constructor and answers from those lists. Both fall back to the program folder without
 * checking that the file is there, so callers must cope with a missing file. World and theme names
 * have to pass IsSafeComponent before they become part of a path.
 */
#include "world/art_path.h"

#include "platform/files.h"
#include "platform/path.h"
#include "world/options.h"
#include "world/world_state.h"

int WorldFilePath(std::string& out, std::string_view world, std::string_view relativeName) {
    const std::string program = ProgramFolder();
    if (platform::path::IsSafeComponent(world)) {
        out = program + "\\worlds\\" + std::string(world) + "\\" + std::string(relativeName);
        // A folder that happens to have the wanted name does not count as a hit.
        if (platform::fs::Exists(out) && !platform::fs::IsFolder(out)) return 1;
    }
    out = program + "\\" + std::string(relativeName);
    return 0;
}

const std::string& FindThemedFile(std::string& out, std::string_view relativeName, int useWorld) {
    const std::string& world = CurrentWorldName();
    // On a miss, out already holds the program path, but the theme is still tried and out is
    // written again below.
    if (useWorld && !world.empty() && WorldFilePath(out, world, relativeName)) return out;
    const std::string& theme = Prefs().currentThemeName;
    const std::string program = ProgramFolder();
    if (!theme.empty() && platform::path::IsSafeComponent(theme)) {
        std::string folder = program + "\\themes\\" + theme;
        if (platform::fs::IsFolder(folder)) {
            out = folder + "\\" + std::string(relativeName);
            if (platform::fs::Exists(out)) return out;
        }
    }
    out = program + "\\" + std::string(relativeName);
    return out;
}

const std::string& ArtPath(std::string& out, std::string_view name) {
    // "bkBook.jpg" becomes "art\bkBook.jpg", which in a world is first sought as
    // "<program>\worlds\<world>\art\bkBook.jpg".
    return FindThemedFile(out, "art\\" + std::string(name), 1);
}

std::string ArtPath(std::string_view name) {
    std::string out;
    ArtPath(out, name);
    return out;
}

// The lists are a snapshot: after a change of world, theme or files, a new object is needed.
ArtFolders::ArtFolders() : program_(ProgramFolder() + "\\art") {
    const std::string& world = CurrentWorldName();
    if (!world.empty() && platform::path::IsSafeComponent(world)) {
        world_ = ProgramFolder() + "\\worlds\\" + world + "\\art";
        worldFiles_ = FolderFiles(world_ + "\\*");
    }
    const std::string& theme = Prefs().currentThemeName;
    if (!theme.empty() && platform::path::IsSafeComponent(theme)) {
        const std::string folder = ProgramFolder() + "\\themes\\" + theme;
        if (platform::fs::IsFolder(folder)) {
            theme_ = folder + "\\art";
            themeFiles_ = FolderFiles(theme_ + "\\*");
        }
    }
}

std::string ArtFolders::Path(std::string_view name) const {
    const std::string& folder = !world_.empty() && worldFiles_.Has(name)   ? world_
                                : !theme_.empty() && themeFiles_.Has(name) ? theme_
                                                                           : program_;
    return folder + "\\" + std::string(name);
}
