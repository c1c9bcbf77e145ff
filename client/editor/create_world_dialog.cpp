/*
 * Lets the user pick an installed world or build a new one in a three-page wizard. The choice
 * dialog only reports a name or a wish to create; acting on it is left to the caller. In the
 * wizard the first page holds the name, the second stores the picture path in a process-wide
 * string, and the last runs a callback that hands both to CreateNewWorld. The new name becomes the
 * current world only when the wizard was finished and the build succeeded.
 */
#include "editor/create_world_dialog.h"

#include <cstdlib>
#include <memory>

#include "core/file_lists.h"
#include "editor/create_world.h"
#include "editor/editor_prompt.h"
#include "editor/editor_services.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/controls_lists.h"
#include "platform/files.h"
#include "platform/message_map.h"
#include "platform/path.h"
#include "world/world_state.h"

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr std::uint32_t kText = platform::WS_VISIBLE;
constexpr int kMaxWorlds = 1024;
// 0x0400 is WM_USER, where the messages a program may define for itself begin.
constexpr std::uint32_t kRunScript = 0x0400 + 77;

// LBS_NOTIFY makes the list report selection changes, without which Modify would stay disabled.
// LBS_SORT reorders the entries, so a row number says nothing about the order in which folders
// were found.
constexpr platform::DialogItemTemplate kChoiceItems[] = {
    {ControlKind::kStatic, -1, "Choose a world to modify, or create a new one:", 7, 7, 200, 10, kText},
    {ControlKind::kListBox, kIdcInstalledWorlds, "", 7, 20, 130, 100,
     kTab | platform::LBS_NOTIFY | platform::LBS_SORT | platform::WS_VSCROLL | platform::WS_BORDER},
    {ControlKind::kButton, kIdcModifyWorld, "Modify Selected World", 144, 20, 90, 14, kTab},
    {ControlKind::kButton, kIdcCreateWorld, "Create New World", 144, 38, 90, 14, kTab},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 144, 106, 90, 14, kTab},
};
constexpr platform::DialogTemplate kChoiceTemplate{kCreateWorldTemplate,
                                                   "Create Your Own World",
                                                   platform::WS_POPUP | platform::WS_CAPTION |
                                                       platform::WS_SYSMENU | platform::DS_MODALFRAME |
                                                       platform::DS_CENTER,
                                                   0,
                                                   0,
                                                   242,
                                                   128,
                                                   kChoiceItems};

constexpr platform::DialogItemTemplate kNameItems[] = {
    {ControlKind::kStatic, -1,
     "Type the name of your new world.  It becomes the name of its folder, so keep it short and plain.", 7, 7,
     200, 20, kText},
    {ControlKind::kEdit, kIdcNewWorldName, "", 7, 32, 150, 12, kTab | platform::ES_AUTOHSCROLL,
     platform::WS_EX_CLIENTEDGE},
};
// The page templates are child windows because they are shown inside the sheet, unlike the popup
// above.
constexpr platform::DialogTemplate kNameTemplate{153, "New World Name", platform::WS_CHILD, 0, 0, 214,
                                                 90,  kNameItems};

constexpr platform::DialogItemTemplate kMapItems[] = {
    {ControlKind::kStatic, -1,
     "Choose a JPEG picture for the main map of your world.  One pixel of the picture is one map unit.", 7, 7,
     200, 20, kText},
    {ControlKind::kButton, kIdcBrowseMap, "Browse For Map...", 7, 32, 80, 14, kTab},
    {ControlKind::kStatic, kIdcChosenMap, "", 7, 52, 200, 30, kText},
};
constexpr platform::DialogTemplate kMapTemplate{
    154, "Map of Your World", platform::WS_CHILD, 0, 0, 214, 90, kMapItems};

constexpr platform::DialogItemTemplate kDoItItems[] = {
    {ControlKind::kStatic, -1,
     "Press Finish to build your world from the template world.  The world editor then opens it.", 7, 7, 200,
     30, kText},
};
constexpr platform::DialogTemplate kDoItTemplate{155, "Build World", platform::WS_CHILD, 0, 0, 214,
                                                 90,  kDoItItems};

class WizardSheet : public platform::PropertySheet {
public:
    using platform::PropertySheet::PropertySheet;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        // The script is optional, and the message still goes on to the base class after it has
        // run.
        if (message == kRunScript && CreateWorldWizardScript()) CreateWorldWizardScript()(*this);
        return platform::PropertySheet::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

// Outlives the wizard, so a picture chosen in one run is still offered in the next.
std::string& ChosenMapFile() {
    static std::string path;
    return path;
}

// Empty until someone assigns a function; it is then called with the open sheet, once for each
// wizard run.
std::function<void(platform::PropertySheet&)>& CreateWorldWizardScript() {
    static std::function<void(platform::PropertySheet&)> script;
    return script;
}

// ---- world choice ----

CCreateWorldDlg::CCreateWorldDlg() : platform::Dialog(kChoiceTemplate) {}

const platform::MessageMap& CCreateWorldDlg::GetMessageMap() const {
    using namespace platform;
    using D = CCreateWorldDlg;
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {
                                    OnControl(LBN_SELCHANGE, kIdcInstalledWorlds, &D::OnSelectionChanged),
                                    OnCommand(kIdcModifyWorld, &D::OnModify),
                                    OnCommand(kIdcCreateWorld, &D::OnCreate),
                                }};
    return map;
}

bool CCreateWorldDlg::OnInitDialog() {
    platform::Dialog::OnInitDialog();
    // Results of an earlier showing are cleared, so a cancelled dialog reports no old choice.
    createNew = 0;
    worldName.clear();
    if (platform::Window* modify = GetDlgItem(kIdcModifyWorld)) modify->EnableWindow(false);
    auto* list = Item<platform::ListBox>(kIdcInstalledWorlds);
    auto names = std::make_unique<char*[]>(kMaxWorlds);
    // On Windows the pattern "*." matches names without an extension, so a folder with a dot in
    // its name is not listed.
    const std::string pattern = ProgramFolder() + "\\worlds\\*.";
    int found = ListSubdirectories(pattern.c_str(), names.get(), kMaxWorlds);
    // The reported count can exceed the array; worlds beyond the limit are left out.
    if (found > kMaxWorlds) found = kMaxWorlds;
    for (int i = 0; i < found; ++i) {
        if (!names[i]) continue;
        if (list) list->AddString(names[i]);
        // Each name is freed even when there is no list box to show it.
        std::free(names[i]);
    }
    return true;
}

void CCreateWorldDlg::OnSelectionChanged() {
    if (platform::Window* modify = GetDlgItem(kIdcModifyWorld)) modify->EnableWindow(true);
}

void CCreateWorldDlg::OnModify() {
    auto* list = Item<platform::ListBox>(kIdcInstalledWorlds);
    const int sel = list ? list->GetCurSel() : -1;
    // The text is read from the row itself, since sorting moved the entries. With no selection the
    // name is empty and the dialog still ends with OK; ChooseWorldToEdit turns that into false.
    worldName = sel < 0 ? std::string() : list->GetText(sel);
    EndDialog(platform::IDOK);
}

void CCreateWorldDlg::OnCreate() {
    // No name is set here, because the wizard asks for it.
    createNew = 1;
    EndDialog(platform::IDOK);
}

bool ChooseWorldToEdit(platform::Window* parent, std::string& worldName, bool& createNew) {
    (void)parent;
    CCreateWorldDlg dialog;
    // On cancel both output arguments keep their old values.
    if (dialog.DoModal() != platform::IDOK) return false;
    createNew = dialog.createNew != 0;
    worldName = dialog.worldName;
    // Modify without a selection names no world: there is nothing to open.
    return createNew || !worldName.empty();
}

// ---- wizard pages ----

CPropWorld::CPropWorld() : platform::PropertyPage(kNameTemplate) {}

bool CPropWorld::OnSetActive() {
    // The first page offers only Next, as there is nothing to go back to.
    if (Sheet()) Sheet()->SetWizardButtons(platform::PSWIZB_NEXT);
    // The page asks for a name: the player types it at once.
    if (platform::Window* box = GetDlgItem(kIdcNewWorldName)) GotoDlgCtrl(box);
    if (onFirstActivation) {
        // The callback is moved out and cleared before it runs, so returning to this page, even
        // from within the callback, does not start it again. The explicit null is needed because a
        // moved-from function has no guaranteed state.
        auto run = std::move(onFirstActivation);
        onFirstActivation = nullptr;
        run();
    }
    return true;
}

bool CPropWorld::OnKillActive() {
    // The text is taken whenever the page is left, so the name is held even when the edit box can
    // no longer be asked.
    name = GetDlgItemText(kIdcNewWorldName);
    return true;
}

int CPropWorld::OnWizardNext() {
    name = GetDlgItemText(kIdcNewWorldName);
    const std::string refusal = NewWorldNameRefusal(name);
    // 0 lets the wizard go on and -1 keeps it on this page. A world that already exists is not
    // refused here; CreateNewWorld asks about it later.
    if (refusal.empty()) return 0;
    EditorAsk(refusal, name, kBoxOk);
    return -1;
}

CPropMaps::CPropMaps() : platform::PropertyPage(kMapTemplate) {}

const platform::MessageMap& CPropMaps::GetMessageMap() const {
    using namespace platform;
    static const MessageMap map{&Dialog::GetMessageMap(), {OnCommand(kIdcBrowseMap, &CPropMaps::OnBrowse)}};
    return map;
}

bool CPropMaps::OnSetActive() {
    if (Sheet()) Sheet()->SetWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
    // The label is refreshed on each visit, because the path may come from an earlier run.
    ShowChosenMap();
    return true;
}

int CPropMaps::OnWizardNext() {
    // The file is looked up again on Next, since it may have been moved or deleted after it was
    // chosen.
    if (!ChosenMapFile().empty() && platform::fs::Exists(ChosenMapFile())) return 0;
    EditorAsk("Your world has no map, I cannot continue.", "", kBoxOk);
    return -1;
}

void CPropMaps::OnBrowse() {
    // The old choice is dropped before the chooser opens, so it does not survive a new browse.
    ChosenMapFile().clear();
    const std::string folder = platform::fs::CurrentFolder();
    ChosenMapFile() = EditorChooseFile("Map Files (*.jpg)|*.jpg||", folder, "");
    // A file chooser can change the current folder of the whole process, so the earlier one is put
    // back.
    platform::fs::SetCurrentFolder(folder);
    ShowChosenMap();
}

void CPropMaps::ShowChosenMap() {
    SetDlgItemText(kIdcChosenMap, ChosenMapFile().empty()
                                      ? std::string("No map chosen yet.")
                                      : "Map: " + std::string(platform::path::FileName(ChosenMapFile())));
}

CPropDoIt::CPropDoIt() : platform::PropertyPage(kDoItTemplate) {}

bool CPropDoIt::OnSetActive() {
    if (Sheet()) Sheet()->SetWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_FINISH);
    return true;
}

bool CPropDoIt::OnWizardFinish() {
    // Without a callback the page simply finishes. A false result means the build failed and
    // refuses the finish, so the user can go back and correct the input.
    return !build || build();
}

int RunCreateWorldWizard(platform::Window* parent) {
    CPropWorld world;
    CPropMaps maps;
    CPropDoIt doIt;
    // Declared after the pages, so it is destroyed before them and never outlives a page it was
    // given.
    WizardSheet sheet("Create a New World", parent);
    sheet.AddPage(world);
    sheet.AddPage(maps);
    sheet.AddPage(doIt);
    sheet.SetWizardMode();
    // Posted and not called directly, so the script starts from the message loop after the page
    // has finished activating.
    world.onFirstActivation = [&sheet] { sheet.PostMessage(kRunScript); };
    int made = 0;
    // Captures the locals by reference, which works because it is called only while DoModal is
    // running below.
    doIt.build = [&] {
        // If the name page still has a window, its current text wins over the name stored when the
        // page was left.
        if (world.IsWindow()) world.name = world.GetDlgItemText(kIdcNewWorldName);
        const std::string folder = platform::fs::CurrentFolder();
        made = CreateNewWorld(&sheet, world.name, ChosenMapFile());
        platform::fs::SetCurrentFolder(folder);
        return made != 0;
    };
    // Both tests are needed: a build may have failed before the user cancelled, and only a world
    // that was made may become the current one.
    if (sheet.DoModal() != platform::IDOK || !made) return 0;
    SetCurrentWorldName(world.name);
    return made;
}
