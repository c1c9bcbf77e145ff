/*
 * Routes the editor's message boxes, file choices, world reloads and file openings to a
 * replaceable hook when one is set, and otherwise to the game's or platform's own routine. The
 * hooks are looked up on every call, so setting or clearing one takes effect at the next prompt.
 */
#include "editor/editor_prompt.h"

#include "core/game_message_box.h"
#include "platform/common_dialogs.h"
#include "platform/process.h"
#include "world/world_loader.h"
#include "world/world_state.h"

EditorPrompts& TheEditorPrompts() {
    static EditorPrompts prompts;
    return prompts;
}

int EditorAsk(std::string_view text, std::string_view caption, int type) {
    if (TheEditorPrompts().ask) return TheEditorPrompts().ask(text, caption, type);
    return GameMessageBox(nullptr, text, caption, type);
}

std::string EditorChooseFile(std::string_view filter, std::string_view initialFolder,
                             std::string_view fileName) {
    if (TheEditorPrompts().chooseFile) return TheEditorPrompts().chooseFile(filter, initialFolder, fileName);
    platform::FileDialogRequest request;
    request.filter = std::string(filter);
    request.initialFolder = std::string(initialFolder);
    request.fileName = std::string(fileName);
    // A dialog that yields no file gives an empty string, the same answer a hook gives for a
    // cancelled choice.
    if (!platform::GetFileName(nullptr, request)) return {};
    return request.fileName;
}

void EditorReloadWorld() {
    if (TheEditorPrompts().reloadWorld) return TheEditorPrompts().reloadWorld();
    // Reloads on the map the world state holds now.
    LoadWorld(CurrentWorldName(), TheWorldState().mapNumber, 1);
}

void EditorOpenFile(std::string_view path) {
    if (TheEditorPrompts().openFile) return TheEditorPrompts().openFile(path);
    platform::process::OpenFile(path);
}
