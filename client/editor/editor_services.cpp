// The editors' shared pointers and the file helpers.
#include "editor/editor_services.h"

// Returns a reference to the pointer, so the code that makes the editor stores it through this
// same call.
CLinkEditorDlg*& TheLinkEditor() {
    static CLinkEditorDlg* editor = nullptr;
    return editor;
}
CWorldEditorDlg*& TheWorldEditor() {
    static CWorldEditorDlg* editor = nullptr;
    return editor;
}

// A null file or a count below 1 moves nothing and stores 0.
int QuestEditorReadCallback(std::FILE* file, char* buffer, long count, long* read) {
    const std::size_t got =
        (file != nullptr && count > 0) ? std::fread(buffer, 1, std::size_t(count), file) : 0;
    if (read != nullptr) *read = long(got);
    return 0;
}

// The result is 0 even after a short write, so a shortage shows in *written alone.
int QuestEditorWriteCallback(std::FILE* file, char* buffer, long count, long* written) {
    const std::size_t put =
        (file != nullptr && count > 0) ? std::fwrite(buffer, 1, std::size_t(count), file) : 0;
    if (written != nullptr) *written = long(put);
    return 0;
}
