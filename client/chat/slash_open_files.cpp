/*
 * Opens the alias file and the world's diary with the desktop's opener and hands quest files to
 * the main view's editor. The diary and quest paths are built from the current world's name, which
 * must first pass as a single path component.
 */
#include "chat/slash_open_files.h"

#include <string>

#include "core/vessas_view.h"
#include "core/debug_log.h"
#include "platform/files.h"
#include "platform/process.h"
#include "world/world_state.h"

namespace {
// A single path component: no separators, drive colons, control bytes or dot names.
bool IsSafeComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The cast keeps bytes above 127 from counting as negative and so being refused as control
    // bytes.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 32 || c == '/' || c == '\\' || c == ':') return false;
    return true;
}
}  // namespace

bool OpenAliasFile() {
    return platform::process::OpenFile(kAliasFile);
}

bool OpenDiaryFile() {
    const std::string& world = CurrentWorldName();
    if (!IsSafeComponent(world)) return false;
    std::string folder = "save\\" + world;
    std::string diary = folder + "\\diary.doc";
    if (!platform::fs::Exists(diary)) {
        // The folder has to exist before the blank page is copied into it; an existing diary skips
        // this whole step.
        platform::fs::CreateFolderChain(folder);
        std::string worldBlank = "worlds\\" + world + "\\" + kBlankDiaryFile;
        // The conditional yields a temporary string, which the const reference keeps alive to the
        // end of the block.
        const std::string& from =
            platform::fs::Exists(worldBlank) ? worldBlank : std::string(kBlankDiaryFile);
        if (!platform::fs::Copy(from, diary, true)) return false;
    }
    return platform::process::OpenFile(diary);
}

bool OpenQuestFile(std::string_view name) {
    const std::string& world = CurrentWorldName();
    if (!IsSafeComponent(world) || !IsSafeComponent(name)) {
        DebugTrace("quest file refused: " + std::string(name));
        return false;
    }
    CVessasView* view = MainView();
    if (!view) return false;
    view->OpenQuestEditor("worlds\\" + world + "\\" + std::string(name));
    return true;
}
