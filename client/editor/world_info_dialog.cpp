// The "World Information" dialog of publishing: status, author and the addresses of the upload.
#include "editor/version_control.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/controls_lists.h"
#include "platform/dialog.h"

namespace {

using platform::ControlKind;
using platform::DialogItemTemplate;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr std::uint32_t kEdit = kTab | platform::ES_AUTOHSCROLL;
constexpr std::uint32_t kText = platform::WS_VISIBLE | platform::SS_NOPREFIX;
constexpr int kIdcName = 1301, kIdcStatus = 1302, kIdcAuthor = 1303, kIdcEmail = 1304, kIdcAuthorUrl = 1305,
              kIdcZipUrl = 1306, kIdcIniUrl = 1307, kIdcHomeUrl = 1308;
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
     7, 166, 315, 18, kText},
    {ControlKind::kButton, platform::IDOK, "OK", 218, 188, 50, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 272, 188, 50, 14, kTab},
};
constexpr platform::DialogTemplate kTemplate{0,
                                             "World Information",
                                             platform::WS_POPUP | platform::WS_CAPTION |
                                                 platform::WS_SYSMENU | platform::DS_MODALFRAME |
                                                 platform::DS_CENTER,
                                             0,
                                             0,
                                             330,
                                             208,
                                             kItems};

class CWorldInfoDlg : public platform::Dialog {
public:
    CWorldInfoDlg(std::string_view published, std::string_view version, WorldInfoFields& fields)
        : platform::Dialog(kTemplate), fields_(fields) {
        nameText_ = "  Name: " + std::string(published) + "\nVersion: " + std::string(version);
    }
    bool OnInitDialog() override {
        SetDlgItemText(kIdcName, nameText_);
        if (auto* combo = Item<platform::ComboBox>(kIdcStatus))
            for (const char* s : kStatuses) combo->AddString(s);
        SetDlgItemText(kIdcStatus, fields_.status);
        for (auto [id, value] : Fields()) SetDlgItemText(id, *value);
        return platform::Dialog::OnInitDialog();
    }
    void OnOK() override {
        fields_.status = GetDlgItemText(kIdcStatus);
        for (auto [id, value] : Fields()) *value = GetDlgItemText(id);
        EndDialog(platform::IDOK);
    }

private:
    std::vector<std::pair<int, std::string*>> Fields() {
        return {{kIdcAuthor, &fields_.author},       {kIdcEmail, &fields_.authorEmail},
                {kIdcAuthorUrl, &fields_.authorUrl}, {kIdcZipUrl, &fields_.zipUrl},
                {kIdcIniUrl, &fields_.iniUrl},       {kIdcHomeUrl, &fields_.homeUrl}};
    }
    WorldInfoFields& fields_;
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

bool RunWorldInfoDialog(std::string_view published, std::string_view version, WorldInfoFields& fields) {
    CWorldInfoDlg dialog(published, version, fields);
    return dialog.DoModal() == platform::IDOK;
}
