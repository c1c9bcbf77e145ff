#include "editor/editor_prompt.h"

#include "core/game_message_box.h"
#include "platform/common_dialogs.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/dialog.h"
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
    if (!platform::GetFileName(nullptr, request)) return {};
    return request.fileName;
}

namespace {

constexpr int kIdcTextPrompt = 1001;
constexpr int kIdcTextEntry = 1002;
constexpr std::size_t kEntryChars = 99;

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr platform::DialogItemTemplate kPlainItems[] = {
    {ControlKind::kStatic, kIdcTextPrompt, "", 7, 7, 226, 34, platform::WS_VISIBLE | platform::SS_NOPREFIX},
    {ControlKind::kEdit, kIdcTextEntry, "", 7, 45, 226, 12, kTab | platform::ES_AUTOHSCROLL,
     platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, platform::IDOK, "OK", 129, 64, 50, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 183, 64, 50, 14, kTab},
};
constexpr platform::DialogItemTemplate kHiddenItems[] = {
    {ControlKind::kStatic, kIdcTextPrompt, "", 7, 7, 226, 34, platform::WS_VISIBLE | platform::SS_NOPREFIX},
    {ControlKind::kEdit, kIdcTextEntry, "", 7, 45, 226, 12,
     kTab | platform::ES_AUTOHSCROLL | platform::ES_PASSWORD, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, platform::IDOK, "OK", 129, 64, 50, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 183, 64, 50, 14, kTab},
};
constexpr std::uint32_t kModal = platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                                 platform::DS_MODALFRAME | platform::DS_CENTER;
constexpr platform::DialogTemplate kPlainTemplate{0, "", kModal, 0, 0, 240, 85, kPlainItems};
constexpr platform::DialogTemplate kHiddenTemplate{0, "", kModal, 0, 0, 240, 85, kHiddenItems};

class CTextEntryDlg : public platform::Dialog {
public:
    CTextEntryDlg(bool hidden, std::string_view title, std::string_view prompt, std::string_view initial)
        : platform::Dialog(hidden ? kHiddenTemplate : kPlainTemplate),
          title_(title),
          prompt_(prompt),
          text(initial) {}
    bool OnInitDialog() override {
        SetWindowText(title_);
        SetDlgItemText(kIdcTextPrompt, prompt_);
        SetDlgItemText(kIdcTextEntry, text);
        return platform::Dialog::OnInitDialog();
    }
    void OnOK() override {
        text = GetDlgItemText(kIdcTextEntry).substr(0, kEntryChars);
        EndDialog(platform::IDOK);
    }
    std::string title_, prompt_, text;
};

}  // namespace

std::optional<std::string> EditorEnterText(std::string_view title, std::string_view prompt, bool hidden,
                                           std::string_view initial) {
    if (TheEditorPrompts().enterText) return TheEditorPrompts().enterText(title, prompt, hidden, initial);
    CTextEntryDlg dialog(hidden, title, prompt, initial);
    if (dialog.DoModal() != platform::IDOK) return std::nullopt;
    return dialog.text;
}

void EditorReloadWorld() {
    if (TheEditorPrompts().reloadWorld) return TheEditorPrompts().reloadWorld();
    LoadWorld(CurrentWorldName(), TheWorldState().mapNumber, 1);
}

void EditorOpenFile(std::string_view path) {
    if (TheEditorPrompts().openFile) return TheEditorPrompts().openFile(path);
    platform::process::OpenFile(path);
}
