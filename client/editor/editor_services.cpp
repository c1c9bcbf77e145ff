// stand-in definitions of the editor's services, and its whole file helpers.
#include "editor/editor_services.h"

#include "hero/hero.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"

CLinkEditorDlg*& TheLinkEditor() {
    static CLinkEditorDlg* editor = nullptr;
    return editor;
}
CWorldEditorDlg*& TheWorldEditor() {
    static CWorldEditorDlg* editor = nullptr;
    return editor;
}

int LinkEditorSelectLink(int) {
    return -1;
}
void FetchWorldList(CSearchWorldsDlg&) {}
int RunCreateWorldWizard() {
    return 0;
}
int LoadWorldVersion() {
    return 0;
}
void RefreshWorldVersionState() {}
int WorldVersionState() {
    return 0;
}
void MarkVessaFlags(Hero& hero, int bits) {
    hero.SetWord(kVessaFlagsWord, hero.Word(kVessaFlagsWord) | bits);
}

int GetFileTimeAndSize(std::string_view path, std::int64_t& time, std::int64_t& size) {
    const std::int64_t length = platform::fs::FileSize(path);
    const auto modified = platform::fs::ModifiedTime(path);
    size = length < 0 ? 0 : length;
    time = modified.value_or(0);
    std::FILE* file = platform::fs::Open(path, "rb");
    if (file == nullptr) return 1;
    std::fclose(file);
    return length < 0 || !modified ? 1 : 0;
}

int QuestEditorReadCallback(std::FILE* file, char* buffer, long count, long* read) {
    const std::size_t got =
        (file != nullptr && count > 0) ? std::fread(buffer, 1, std::size_t(count), file) : 0;
    if (read != nullptr) *read = long(got);
    return 0;
}

int ReadWorldFileKey(std::string_view world, std::string_view fileName, std::string_view section,
                     std::string_view key, std::string& value) {
    value.clear();
    if (!platform::path::IsSafeComponent(world)) return -1;
    const std::string folder = "worlds\\" + std::string(world);
    if (!platform::fs::IsFolder(folder)) return -1;
    if (!platform::path::IsSafeComponent(fileName)) return -2;
    const std::string path = folder + "\\" + std::string(fileName);
    if (!platform::fs::Exists(path) || platform::fs::IsFolder(path)) return -2;
    value = platform::profile::GetString(section, key, "", path);
    return int(value.size());
}
