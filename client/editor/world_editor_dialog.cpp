/*
 * A small hub window that starts the other editing tools for the loaded world. Its buttons mostly
 * act by sending messages to the frame or running slash commands, so the tools' own code stays
 * elsewhere. ShowWorld has to run before the lists are useful: it stores the world's name, has the
 * frame open the world and then fills both lists. Closing only hides the window, and
 * ShowWorldEditorHub brings the same one back.
 */
#include "editor/world_editor_dialog.h"

#include "chat/chat_text_util.h"
#include "chat/slash_commands.h"
#include "core/game_messages.h"
#include "core/help_file.h"
#include "editor/editor_services.h"
#include "editor/form_maker_dialog.h"
#include "editor/world_editor_state.h"
#include "frontend/listed_names.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/controls_lists.h"
#include "platform/message_map.h"
#include "play/map/map_links.h"
#include "world/game_tables.h"
#include "world/world_state.h"

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr std::uint32_t kText = platform::WS_VISIBLE;
constexpr std::uint32_t kDrop = kTab | platform::CBS_DROPDOWNLIST | platform::WS_VSCROLL;

// The 120 in the combo boxes' height covers the dropped list, not just the closed box. The file
// list is sorted by the control, while the map list is not and so keeps the order of the map
// table.
constexpr platform::DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, -1, "World:", 4, 6, 24, 10, kText},
    {ControlKind::kEdit, kIdcHubWorld, "", 30, 4, 120, 12, kTab | platform::ES_READONLY | platform::ES_AUTOHSCROLL,
     platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, -1, "Map:", 4, 22, 24, 10, kText},
    {ControlKind::kComboBox, kIdcHubMap, "", 30, 20, 120, 120, kDrop},
    {ControlKind::kStatic, -1, "File:", 4, 38, 24, 10, kText},
    {ControlKind::kComboBox, kIdcHubFile, "", 30, 36, 86, 120, kDrop | platform::CBS_SORT},
    {ControlKind::kButton, kIdcHubEdit, "Edit", 120, 35, 30, 14, kTab},
    {ControlKind::kButton, kIdcHubHelp, "Help", 4, 54, 34, 14, kTab},
    {ControlKind::kButton, kIdcHubLinks, "Links", 42, 54, 34, 14, kTab},
    {ControlKind::kButton, kIdcHubObjects, "Objects", 80, 54, 34, 14, kTab},
    {ControlKind::kButton, kIdcHubProps, "Props", 118, 54, 32, 14, kTab},
    {ControlKind::kButton, kIdcHubPokedex, "Pokedex", 4, 70, 46, 14, kTab},
    {ControlKind::kButton, kIdcHubSkins, "Skins", 54, 70, 46, 14, kTab},
    {ControlKind::kButton, kIdcHubForms, "Forms", 104, 70, 46, 14, kTab},
};
constexpr platform::DialogTemplate kTemplate{kWorldEditorTemplate,
                                             "World Editor",
                                             platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU,
                                             0,
                                             0,
                                             154,
                                             88,
                                             kItems};

void RunChat(const std::string& line) {
    DoSlashCommand(std::string_view(line));
}

}  // namespace

// Three table files open in the props editor on their own page, and other files open as text.
// "Items.TXT" gives "/props 1" because letter case is ignored, and "notes.txt" gives "/q
// notes.txt". An empty name falls back to the quest file.
std::string HubEditCommand(std::string_view file) {
    if (file.empty()) return "/q quest.txt";
    if (EqualsNoCase(file, "monsters.txt")) return "/props 0";
    if (EqualsNoCase(file, "items.txt")) return "/props 1";
    if (EqualsNoCase(file, "spells.txt")) return "/props 2";
    return "/q " + std::string(file);
}

CWorldEditorDlg::CWorldEditorDlg() : EditorToolDialog(kTemplate, "WorldEditor") {}

CWorldEditorDlg::~CWorldEditorDlg() {
    // Clears the shared pointer only if it still names this window, so another one registered
    // since is not lost.
    if (TheWorldEditor() == this) TheWorldEditor() = nullptr;
}

const platform::MessageMap& CWorldEditorDlg::GetMessageMap() const {
    using namespace platform;
    using D = CWorldEditorDlg;
    // Built once and shared by all instances. Messages not listed here go on to the base dialog's
    // map.
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {
                                    OnControl(CBN_SELCHANGE, kIdcHubMap, &D::OnMapChosen),
                                    OnCommand(kIdcHubEdit, &D::OnEdit),
                                    OnCommand(kIdcHubHelp, &D::OnHelp),
                                    OnCommand(kIdcHubLinks, &D::OnLinks),
                                    OnCommand(kIdcHubObjects, &D::OnObjects),
                                    OnCommand(kIdcHubProps, &D::OnProps),
                                    OnCommand(kIdcHubPokedex, &D::OnPokedex),
                                    OnCommand(kIdcHubSkins, &D::OnSkins),
                                    OnCommand(kIdcHubForms, &D::OnForms),
                                }};
    return map;
}

bool CWorldEditorDlg::OnInitDialog() {
    // Set before the base class runs its own setup, so code called from there can already find
    // this window.
    TheWorldEditor() = this;
    return EditorToolDialog::OnInitDialog();
}

// The name goes into world_ first because the message carries a pointer to that member's text, not
// to the argument, which need not be terminated. The lists are filled after the message because
// they read the program's current world and its tables, not world_.
void CWorldEditorDlg::ShowWorld(std::string_view name) {
    SetWindowText("World Editor - Loading...");
    world_ = name;
    SetDlgItemText(kIdcHubWorld, name);
    SendFrameMessage(kMsgOpenMap, reinterpret_cast<std::uintptr_t>(world_.c_str()), 0, false);
    FillMapList();
    FillFileList();
    SetWindowText("World Editor - " + world_);
}

void CWorldEditorDlg::FillMapList() {
    auto* maps = Item<platform::ComboBox>(kIdcHubMap);
    if (!maps) return;
    maps->ResetContent();
    for (int m = 0; m < kMapCount; ++m) {
        const MapRecord& record = SmallTables().maps[m];
        // Unused maps are skipped, so a row is not a map number. With maps 0, 2 and 5 in use, row
        // 2 stands for map 5, which is why the number is kept as item data.
        if (!record.inUse) continue;
        const int row = maps->AddString(record.mapName);
        maps->SetItemData(row, std::uintptr_t(m));
        // If the current map is not in use, no row is selected.
        if (m == TheWorldState().mapNumber) maps->SetCurSel(row);
    }
    maps->EnableWindow(true);
}

void CWorldEditorDlg::FillFileList() {
    auto* files = Item<platform::ComboBox>(kIdcHubFile);
    if (!files) return;
    files->ResetContent();
    for (const std::string& name : ListFileNames(ProgramFolder() + "\\worlds\\" + CurrentWorldName(), "*.TXT"))
        files->AddString(name);
    // Searched only after all names are in, because the sorted list may shift rows as names are
    // added.
    int quest = -1;
    for (int i = 0; i < files->GetCount() && quest < 0; ++i)
        if (EqualsNoCase(files->GetLBText(i), "quest.txt")) quest = i;
    // Prefers quest.txt, then the first file; -1 leaves an empty list without a selection.
    files->SetCurSel(quest >= 0 ? quest : (files->GetCount() > 0 ? 0 : -1));
    files->EnableWindow(true);
}

void CWorldEditorDlg::OnMapChosen() {
    auto* maps = Item<platform::ComboBox>(kIdcHubMap);
    const int sel = maps ? maps->GetCurSel() : -1;
    // Covers both a missing control and an empty selection, so GetItemData below gets a valid row.
    if (sel < 0) return;
    SendFrameMessage(kMsgOpenMap, reinterpret_cast<std::uintptr_t>(world_.c_str()),
                     std::intptr_t(maps->GetItemData(sel)), false);
}

void CWorldEditorDlg::OnEdit() {
    auto* files = Item<platform::ComboBox>(kIdcHubFile);
    const int sel = files ? files->GetCurSel() : -1;
    // With no file selected, the empty name makes HubEditCommand open the quest file.
    RunChat(HubEditCommand(sel < 0 ? std::string() : files->GetLBText(sel)));
}

void CWorldEditorDlg::OnHelp() {
    ShowHelpContext(this, kHelpContextWorldEditor);
}

void CWorldEditorDlg::OnLinks() {
    SendFrameMessage(kMsgLinkEditor, 0, 0, true);
}

void CWorldEditorDlg::OnObjects() {
    SendFrameMessage(kMsgObjectEditor, 0, 0, true);
}

void CWorldEditorDlg::OnProps() {
    // Without a number, unlike the commands that HubEditCommand builds for the table files.
    RunChat("/props");
}

void CWorldEditorDlg::OnPokedex() {
    RunChat("/pokedex");
}

void CWorldEditorDlg::OnSkins() {
    RunChat("/villagers");
}

void CWorldEditorDlg::OnForms() {
    // Runs modally, so the local object lives until the form maker is closed.
    CFormMakerDlg forms;
    forms.DoModal();
}

void CWorldEditorDlg::OnClose() {
    // The link editor, if there is one, gets to ask about unsaved links before the editor is
    // marked closed and the frame is told.
    if (CLinkEditorDlg* links = TheLinkEditor()) links->QuerySaveLinks();
    SetWorldEditorOpen(false);
    SendFrameMessage(kMsgCloseEditor, 0, 0, true);
    // Hidden, not destroyed, so the next ShowWorldEditorHub call can show the same window again.
    ShowWindow(platform::SW_HIDE);
}

CWorldEditorDlg& ShowWorldEditorHub(platform::Window* parent) {
    static CWorldEditorDlg hub;
    // Creates the window on the first call, or again if it no longer exists; otherwise parent is
    // ignored. The lists are not filled here, which is left to ShowWorld.
    if (!hub.IsWindow()) hub.CreateModeless(parent);
    hub.ShowWindow(platform::SW_SHOW);
    return hub;
}
