/*
 * Builds a world folder by copying a fixed template and adding the user's name and map picture.
 * CreateNewWorld first checks its input, then makes the sub-folders, copies the listed files,
 * writes the name and the map list, follows the quest file's includes and finally places the
 * picture. Files are copied to a temporary name and then moved over the target, so a failed copy
 * does not leave a half-written file under the final name. Bad input or a missing folder stops the
 * work with 0, while a file that fails is reported and the rest goes on.
 */
#include "editor/create_world.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "chat/chat_text_util.h"
#include "core/file_lists.h"
#include "editor/editor_prompt.h"
#include "editor/world_files.h"
#include "frontend/vessa_names.h"
#include "platform/files.h"
#include "platform/path.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

namespace {

constexpr int kMaxTemplateFolders = 256;

std::string WorldsFolder() {
    return ProgramFolder() + "\\worlds";
}

// The template's own spelling of a sub-folder (midi or MIDI); the name itself when none matches.
std::string TemplateSubfolder(std::string_view templateFolder, std::string_view sub) {
    // The array holds C strings that the listing allocates and this function must free.
    auto names = std::make_unique<char*[]>(kMaxTemplateFolders);
    const std::string pattern = std::string(templateFolder) + "\\*";
    int found = ListSubdirectories(pattern.c_str(), names.get(), kMaxTemplateFolders);
    // The count can be larger than the array, so it is cut to what was really stored.
    if (found > kMaxTemplateFolders) found = kMaxTemplateFolders;
    std::string match(sub);
    bool matched = false;
    for (int i = 0; i < found; ++i) {
        if (!names[i]) continue;
        // The first match wins, but the loop runs to the end so that the remaining names are freed
        // too.
        if (!matched && EqualsNoCase(names[i], sub)) {
            match = names[i];
            matched = true;
        }
        std::free(names[i]);
    }
    return match;
}

// A reason the name cannot become a new world, or empty.
std::string RefusalOf(std::string_view name) {
    // Trimming works on a copy, so a bad name is refused and never silently corrected.
    std::string trimmed(name);
    if (TrimName(trimmed) != 0 || !platform::path::IsSafeComponent(name))
        return "A world name must be one plain folder name (letters, digits, spaces inside, no \\ / : or "
               "dots "
               "alone).  Please choose another name.";
    // Compared without case because Windows folder names ignore it: "Evergreen" would be the
    // template's own folder.
    if (EqualsNoCase(name, kTemplateWorld))
        return "The world \"evergreen\" is the template of every new world and cannot be overwritten.  "
               "Please "
               "choose another name.";
    return "";
}

// A relative name from an include line that stays inside the world: plain components only.
bool IsWorldRelativeName(std::string_view name) {
    if (name.empty()) return false;
    std::size_t start = 0;
    // With <= a trailing separator still leads to a check of the empty part after it. For "a\b"
    // the parts are "a" and "b", then start becomes 4, past the length of 3, and the loop ends.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = name.size();
        if (!platform::path::IsSafeComponent(name.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

// The files the template's quest file includes (and those they include), copied beside the ones
// copied by name: without them the new world has no classes and no scenes. Names in `done` are
// not copied again (maps.txt is the new world's own).
void CopyIncludedFiles(const std::string& world, const std::string& templateFolder, const std::string& file,
                       int depth, std::set<std::string>& done) {
    // Limits how deep a chain of includes may go; loops are already stopped by the done set.
    if (depth > kMaxIncludeDepth) return;
    // Reads the template's file and not the new copy, so a failed copy does not hide the includes
    // further down.
    const std::optional<std::string> bytes = platform::fs::ReadAll(templateFolder + "\\" + file);
    if (!bytes) return;
    const std::string folder(platform::path::Folder(file));
    std::string_view rest(*bytes);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::string name = QuestIncludedName(line);
        // An include is taken relative to the file that names it: "b.txt" inside "scenes\a.txt"
        // becomes "scenes\b.txt".
        const std::string relative = folder.empty() ? name : folder + "\\" + name;
        // Keeps both reading and writing inside the two world folders; a name that fails is
        // skipped without a message.
        if (!IsWorldRelativeName(relative)) continue;
        std::string key = relative;
        // Different spellings must give one key, so "Scenes/A.txt" becomes "scenes\a.txt". The
        // cast is needed because tolower is undefined for negative char values.
        for (char& c : key) c = c == '/' ? '\\' : char(std::tolower(static_cast<unsigned char>(c)));
        // The key is recorded before the recursion, so files that include each other end here on
        // the second visit.
        if (!done.insert(key).second) continue;
        if (const std::string_view sub = platform::path::Folder(relative); !sub.empty())
            platform::fs::CreateFolderChain(world + "\\" + std::string(sub));
        CopyWorldFile(relative, world, templateFolder);
        CopyIncludedFiles(world, templateFolder, relative, depth + 1, done);
    }
}

// The monsters' pictures of the template: its monster table names them.
void CopyMonsterArt(const std::string& world, const std::string& templateFolder) {
    // The source uses the template's spelling of the folder, while the target is the lower-case
    // folder made earlier. Every .bmp is taken, without reading the monster table.
    const std::string sub = TemplateSubfolder(templateFolder, "monsters");
    for (const platform::path::FindEntry& e : platform::path::List(templateFolder + "\\" + sub + "\\*.bmp"))
        if (!e.isFolder) CopyWorldFile(e.name, world + "\\monsters", templateFolder + "\\" + sub);
}

}  // namespace

// For "Oak" this gives: 0, "Oak.jpg", "Oak", "Oak", 0, after three leading spaces. The picture
// name must match the file that CreateNewWorld writes into maps. The buffer limits the line, so an
// extremely long name is cut.
std::string NewWorldMapsLine(std::string_view name) {
    const std::string n(name);
    char line[1024];
    std::snprintf(line, sizeof line, "   0, \"%s.jpg\", \"%s\", \"%s\", %d\r\n", n.c_str(), n.c_str(),
                  n.c_str(), 0);
    return line;
}

int CopyWorldFile(std::string_view file, std::string_view toFolder, std::string_view fromFolder) {
    const std::string from = std::string(fromFolder) + "\\" + std::string(file);
    const std::string to = std::string(toFolder) + "\\" + std::string(file);
    const std::string temporary = to + ".copying";
    bool copied = false;
    // Canonical paths reveal one file spelled in two ways; copying it onto itself is skipped and
    // counts as a failure.
    if (platform::path::Canonical(from) != platform::path::Canonical(to)) {
        copied = platform::fs::Copy(from, temporary, false) && platform::fs::Replace(temporary, to);
        if (!copied) platform::fs::Delete(temporary);
    }
    // The user is told here, which is why callers can ignore the result.
    if (!copied) EditorAsk("Unable to copy file.", to, kBoxOk);
    return copied ? 1 : 0;
}

int MakeWorldSubfolder(platform::Window*, std::string_view worldFolder, std::string_view subfolder,
                       std::string_view templateName) {
    const std::string folder = std::string(worldFolder) + "\\" + std::string(subfolder);
    if (!platform::fs::IsFolder(folder) && !platform::fs::CreateFolder(folder)) {
        EditorAsk("Unable to create new world sub-directory - check your file system.", folder, kBoxOk);
        return 0;
    }
    const std::string templateFolder = WorldsFolder() + "\\" + std::string(templateName);
    const std::string from = templateFolder + "\\" + TemplateSubfolder(templateFolder, subfolder);
    const std::string source = from + "\\readme.txt";
    const std::string target = folder + "\\readme.txt";
    const std::string temporary = target + ".copying";
    // The steps run left to right and stop at the first failure. The leftover temporary is then
    // deleted, and the result is still 1, since a world can do without its readme.
    if (!platform::fs::Exists(source) || !platform::fs::Copy(source, temporary, false) ||
        !platform::fs::Replace(temporary, target)) {
        platform::fs::Delete(temporary);
        EditorAsk("Unable to copy file.", target, kBoxOk);
        EditorAsk("Unable to copy file to new world sub-directory.  Continuing in any case.", "readme.txt",
                  kBoxOk);
    }
    return 1;
}

std::string NewWorldNameRefusal(std::string_view name) {
    // The empty name gets its own message. The wizard page and CreateNewWorld both use this
    // function, so they refuse the same names.
    return name.empty() ? "Your world has no name, I cannot continue." : RefusalOf(name);
}

int CreateNewWorld(platform::Window* parent, std::string_view name, std::string_view mapFile) {
    if (name.empty()) {
        EditorAsk(NewWorldNameRefusal(name), "", kBoxOk);
        return 0;
    }
    if (mapFile.empty()) {
        EditorAsk("Your world has no map, I cannot continue.", "", kBoxOk);
        return 0;
    }
    // The last check before anything is written to disk.
    if (const std::string refusal = RefusalOf(name); !refusal.empty()) {
        EditorAsk(refusal, name, kBoxOk);
        return 0;
    }
    const std::string world = WorldsFolder() + "\\" + std::string(name);
    // An existing folder is reused only after a yes, and the files below then overwrite those of
    // the same name.
    if (platform::fs::IsFolder(world)) {
        if (EditorAsk(
                "There already appears to be a world of this name installed on your computer... continuing "
                "at this point might overwrite work you have already done.  \r\n\r\nAre you sure you want "
                "to continue?",
                name, kBoxYesNo) != kAnswerYes)
            return 0;
    } else if (!platform::fs::CreateFolderChain(world)) {
        EditorAsk("Unable to create world directory - check your file system.", world, kBoxOk);
        return 0;
    }
    // All sub-folders are tried before giving up, so the user sees each one that failed. Folders
    // already made are left in place.
    bool allFolders = true;
    for (const char* sub : kWorldSubfolders)
        if (!MakeWorldSubfolder(parent, world, sub, kTemplateWorld)) allFolders = false;
    if (!allFolders) {
        EditorAsk("Unable to create one or more world sub-directories - check your file system.", world,
                  kBoxOk);
        return 0;
    }
    const std::string templateFolder = WorldsFolder() + "\\" + kTemplateWorld;
    for (const char* file : kWorldTemplateFiles) CopyWorldFile(file, world, templateFolder);
    // Written after the template's ini files are copied, so that they cannot land on top of the
    // new name.
    WriteWorldIniKey(name, kWorldSection, "name", name);
    if (!platform::fs::WriteAllAtomic(world + "\\maps.txt", NewWorldMapsLine(name)))
        EditorAsk("Unable to write the map list.", world + "\\maps.txt", kBoxOk);
    // Keys must be lower case, as CopyIncludedFiles builds them. A file in this set is neither
    // copied again nor searched for includes; maps.txt is in it so that the template's list cannot
    // replace the line just written.
    std::set<std::string> copied{"quest.txt", "maps.txt"};
    for (const char* file : kWorldTemplateFiles) copied.insert(file);
    CopyIncludedFiles(world, templateFolder, "quest.txt", 0, copied);
    CopyMonsterArt(world, templateFolder);
    const std::string templateMaps = templateFolder + "\\" + TemplateSubfolder(templateFolder, "maps");
    CopyWorldFile("objects.obr", world + "\\maps", templateMaps);
    CopyWorldFile("objects.bmp", world + "\\maps", templateMaps);
    // The author's picture becomes the first map.
    const std::string target = world + "\\maps\\" + std::string(name) + ".jpg";
    // CopyWorldFile keeps the file name, but the picture must take the world's name, so the same
    // copy and replace are done by hand. A failure is reported, yet the world still counts as
    // made.
    if (!platform::fs::Copy(mapFile, target + ".copying", false) ||
        !platform::fs::Replace(target + ".copying", target)) {
        platform::fs::Delete(target + ".copying");
        EditorAsk("Unable to copy file.", target, kBoxOk);
    }
    return 1;
}
