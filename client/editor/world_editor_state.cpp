#include "editor/world_editor_state.h"

namespace {

bool& EditorOpen() {
    static bool open = false;
    return open;
}

}  // namespace

bool IsWorldEditorOpen() {
    return EditorOpen();
}
void SetWorldEditorOpen(bool open) {
    EditorOpen() = open;
}
