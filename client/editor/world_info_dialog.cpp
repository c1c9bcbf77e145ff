// The "World Information" dialog of publishing: status, author, the addresses of the upload and the
// patches offered to older versions, with the "Add/Edit a World Patch" dialog.
#include "editor/editor_prompt.h"
#include "editor/version_control.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/dialog.h"
#include "platform/message_map.h"

namespace {

using platform::ControlKind;
using platform::DialogItemTemplate;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr std::uint32_t kEdit = kTab | platform::ES_AUTOHSCROLL;
constexpr std::uint32_t kText = platform::WS_VISIBLE | platform::SS_NOPREFIX;
constexpr int kIdcName = 1301, kIdcStatus = 1302, kIdcAuthor = 1303, kIdcEmail = 1304, kIdcAuthorUrl = 1305,
              kIdcZipUrl = 1306, kIdcIniUrl = 1307, kIdcHomeUrl = 1308, kIdcPatches = 1309,
              kIdcEditPatch = 1310, kIdcDeletePatch = 1311, kIdcAddPatch = 1312;
constexpr int kIdcPatchVersion = 1321, kIdcPatchUrl = 1322;
constexpr int kFromColumnWidth = 70;
constexpr std::size_t kPatchVersionChars = 99;
constexpr std::size_t kPatchUrlChars = 999;
constexpr const char* kStatuses[] = {"Incomplete", "Test", "Beta", "Released", "Final"};

constexpr DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, -1, "Please ensure that the following information is correct:", 7, 7, 300, 10,
     kText},
    {ControlKind::kStatic, kIdcName, "", 14, 22, 200, 20, kText},
    {ControlKind::kStatic, -1, "Status:", 220, 22, 30, 10, kText},
    {ControlKind::kComboBox, kIdcStatus, "", 252, 20, 70, 80, kTab | platform::CBS_DROPDOWN},
    {ControlKind::kStatic, -1, "Author Name:", 14, 50, 80, 10, kText},
    {ControlKind::kEdit, kIdcAuthor, "", 100, 48, 222, 12, kEdit, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, -1, "Author Email:", 14, 66, 80, 10, kText},
    {ControlKind::kEdit, kIdcEmail, "", 100, 64, 222, 12, kEdit, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, -1, "Author Home Page:", 14, 82, 80, 10, kText},
    {ControlKind::kEdit, kIdcAuthorUrl, "", 100, 80, 222, 12, kEdit, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, -1, "World URLs (where you will upload your published world):", 7, 100, 300, 10,
     kText},
    {ControlKind::kStatic, -1, "ZIP File URL:", 14, 116, 80, 10, kText},
    {ControlKind::kEdit, kIdcZipUrl, "", 100, 114, 222, 12, kEdit, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, -1, "INFO File URL:", 14, 132, 80, 10, kText},
    {ControlKind::kEdit, kIdcIniUrl, "", 100, 130, 222, 12, kEdit, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, -1, "World Home Page:", 14, 148, 80, 10, kText},
    {ControlKind::kEdit, kIdcHomeUrl, "", 100, 146, 222, 12, kEdit, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, -1,
     "If you are NOT the author of this world, then cancel this screen immediately or you might mess up your "
     "copy "
     "of this world.",
     7, 252, 315, 18, kText},
    {ControlKind::kStatic, -1, "Patches (These must be official 'Zip-Patches' not EXE files)", 7, 166, 315, 10,
     kText},
    {ControlKind::kListView, kIdcPatches, "", 14, 178, 240, 68,
     kTab | platform::LVS_REPORT | platform::LVS_SINGLESEL | platform::LVS_SHOWSELALWAYS,
     platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcEditPatch, "Add/Edit Patch", 260, 178, 62, 14, kTab},
    {ControlKind::kButton, kIdcDeletePatch, "Delete Patch", 260, 196, 62, 14, kTab},
    {ControlKind::kButton, kIdcAddPatch, "Add Patch", 260, 214, 62, 14, 0},
    {ControlKind::kButton, platform::IDOK, "OK", 218, 274, 50, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 272, 274, 50, 14, kTab},
};
constexpr platform::DialogTemplate kTemplate{0,
                                             "World Information",
                                             platform::WS_POPUP | platform::WS_CAPTION |
                                                 platform::WS_SYSMENU | platform::DS_MODALFRAME |
                                                 platform::DS_CENTER,
                                             0,
                                             0,
                                             330,
                                             294,
                                             kItems};

constexpr DialogItemTemplate kPatchItems[] = {
    {ControlKind::kStatic, -1,
     "Only 'ZIP-Patches' can be used: a ZIP file like the full world's, holding only what changed since the "
     "version it patches. Self-installing patches cannot be used.",
     7, 7, 260, 26, kText},
    {ControlKind::kStatic, -1, "'From' Version", 7, 38, 60, 10, kText},
    {ControlKind::kEdit, kIdcPatchVersion, "", 70, 36, 60, 12, kEdit, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, -1, "A player who has this version of the world is offered the patch.", 136, 36, 131,
     20, kText},
    {ControlKind::kStatic, -1, "Patch URL", 7, 62, 60, 10, kText},
    {ControlKind::kEdit, kIdcPatchUrl, "", 70, 60, 197, 12, kEdit, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, -1,
     "The full address (starting with 'http://') of the ZIP-Patch file on your web site.", 70, 76, 197, 20,
     kText},
    {ControlKind::kButton, platform::IDOK, "OK", 163, 100, 50, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 217, 100, 50, 14, kTab},
};
constexpr platform::DialogTemplate kPatchTemplate{0,
                                                  "Add/Edit a World Patch",
                                                  platform::WS_POPUP | platform::WS_CAPTION |
                                                      platform::WS_SYSMENU | platform::DS_MODALFRAME |
                                                      platform::DS_CENTER,
                                                  0,
                                                  0,
                                                  274,
                                                  120,
                                                  kPatchItems};

class CWorldPatchDlg : public platform::Dialog {
public:
    CWorldPatchDlg(std::string_view published, WorldPatchRow& row)
        : platform::Dialog(kPatchTemplate), published_(published), row_(row) {}
    bool OnInitDialog() override {
        SetDlgItemText(kIdcPatchVersion, row_.version);
        SetDlgItemText(kIdcPatchUrl, row_.url);
        return platform::Dialog::OnInitDialog();
    }
    void OnOK() override {
        const std::string version = GetDlgItemText(kIdcPatchVersion).substr(0, kPatchVersionChars);
        const std::string url = GetDlgItemText(kIdcPatchUrl).substr(0, kPatchUrlChars);
        const std::string refusal = CheckWorldPatch(version, url, published_);
        if (!refusal.empty()) {
            const std::size_t bar = refusal.find('|');
            EditorAsk(refusal.substr(bar + 1), refusal.substr(0, bar), kBoxOk);
            return;
        }
        row_ = WorldPatchRow{version, url};
        EndDialog(platform::IDOK);
    }

private:
    std::string published_;
    WorldPatchRow& row_;
};

class CWorldInfoDlg : public platform::Dialog {
public:
    CWorldInfoDlg(std::string_view published, std::string_view version, WorldInfoFields& fields)
        : platform::Dialog(kTemplate), fields_(fields), published_(published) {
        nameText_ = "  Name: " + std::string(published) + "\nVersion: " + std::string(version);
    }
    const platform::MessageMap& GetMessageMap() const override {
        using D = CWorldInfoDlg;
        static const platform::MessageMap map{&platform::Dialog::GetMessageMap(),
                                              {
                                                  platform::OnCommand(kIdcEditPatch, &D::OnEditPatch),
                                                  platform::OnCommand(kIdcDeletePatch, &D::OnDeletePatch),
                                              }};
        return map;
    }
    bool OnInitDialog() override {
        SetDlgItemText(kIdcName, nameText_);
        if (auto* list = Patches()) {
            list->InsertColumn(0, "'From' Ver.", platform::LVCFMT_LEFT, kFromColumnWidth);
            list->InsertColumn(1, "Patch File URL", platform::LVCFMT_LEFT,
                               list->GetClientRect().right - kFromColumnWidth);
            list->SetExtendedStyle(list->GetExtendedStyle() | platform::LVS_EX_FULLROWSELECT);
            for (const WorldPatchRow& row : fields_.patches) {
                const int item = list->InsertItem(list->GetItemCount(), row.version);
                list->SetItemText(item, 1, row.url);
            }
        }
        if (auto* combo = Item<platform::ComboBox>(kIdcStatus))
            for (const char* s : kStatuses) combo->AddString(s);
        SetDlgItemText(kIdcStatus, fields_.status);
        for (auto [id, value] : Fields()) SetDlgItemText(id, *value);
        return platform::Dialog::OnInitDialog();
    }
    void OnOK() override {
        fields_.status = GetDlgItemText(kIdcStatus);
        for (auto [id, value] : Fields()) *value = GetDlgItemText(id);
        fields_.patches.clear();
        if (auto* list = Patches())
            for (int i = 0; i < list->GetItemCount(); ++i)
                fields_.patches.push_back({list->GetItemText(i, 0), list->GetItemText(i, 1)});
        EndDialog(platform::IDOK);
    }
    void OnEditPatch() {
        auto* list = Patches();
        if (list == nullptr) return;
        const int selected = list->GetNextItem(-1, platform::LVNI_SELECTED);
        WorldPatchRow row;
        if (selected >= 0) row = {list->GetItemText(selected, 0), list->GetItemText(selected, 1)};
        if (!EditWorldPatch(published_, row)) return;
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemText(i, 0) == row.version) {
                list->SetItemText(i, 1, row.url);
                return;
            }
        list->InsertItem(0, row.version);
        list->SetItemText(0, 1, row.url);
    }
    void OnDeletePatch() {
        auto* list = Patches();
        const int selected = list ? list->GetNextItem(-1, platform::LVNI_SELECTED) : -1;
        if (selected < 0) return;
        if (EditorAsk("Are you sure you want to remove the selected patch from your world's INFO file?",
                      "Delete Patch?", kBoxYesNo) == kAnswerYes)
            list->DeleteItem(selected);
    }

private:
    std::vector<std::pair<int, std::string*>> Fields() {
        return {{kIdcAuthor, &fields_.author},       {kIdcEmail, &fields_.authorEmail},
                {kIdcAuthorUrl, &fields_.authorUrl}, {kIdcZipUrl, &fields_.zipUrl},
                {kIdcIniUrl, &fields_.iniUrl},       {kIdcHomeUrl, &fields_.homeUrl}};
    }
    platform::ListView* Patches() { return Item<platform::ListView>(kIdcPatches); }
    WorldInfoFields& fields_;
    std::string published_;
    std::string nameText_;
};

}  // namespace

WorldInfoEditorFn& WorldInfoEditor() {
    static WorldInfoEditorFn editor = nullptr;
    return editor;
}

bool EditWorldInfo(std::string_view published, std::string_view version, WorldInfoFields& fields) {
    if (WorldInfoEditor() != nullptr) return WorldInfoEditor()(published, version, fields);
    return RunWorldInfoDialog(published, version, fields);
}

WorldPatchEditorFn& WorldPatchEditor() {
    static WorldPatchEditorFn editor = nullptr;
    return editor;
}

bool EditWorldPatch(std::string_view published, WorldPatchRow& row) {
    if (WorldPatchEditor() != nullptr) return WorldPatchEditor()(published, row);
    CWorldPatchDlg dialog(published, row);
    return dialog.DoModal() == platform::IDOK;
}

bool RunWorldInfoDialog(std::string_view published, std::string_view version, WorldInfoFields& fields) {
    CWorldInfoDlg dialog(published, version, fields);
    return dialog.DoModal() == platform::IDOK;
}
