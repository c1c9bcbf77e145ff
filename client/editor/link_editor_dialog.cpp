/*
 * Runs the link editor: a list of the map's links above which one link's fields are edited, with
 * the preview, terrain and monster windows as its companions. ShowRow copies a link into the
 * controls and remembers it in editedLink_. The change handlers mark pending_, and CommitFields
 * later writes the controls back to that link and sets linksChanged_. CommitPending adds a refill
 * of the list and writes changed terrain and monster placements to disk, while the links
 * themselves are written in SaveChanges. Anything that shows another link must commit first,
 * because ShowRow overwrites the controls and clears pending_. The showing_ and listReady_ flags
 * keep the dialog's own updates from being taken for the user's.
 */
#include "editor/link_editor_dialog.h"

#include <cstdio>

#include "core/debug_log.h"
#include "core/game_messages.h"
#include "core/vessas_view.h"
#include "editor/editor_prompt.h"
#include "editor/editor_services.h"
#include "editor/object_editor_dialog.h"
#include "editor/world_editor_state.h"
#include "image/game_palette.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/message_map.h"
#include "play/map/map_links.h"
#include "play/map/map_state.h"
#include "sound/ambience.h"
#include "sound/music.h"
#include "world/game_tables.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr std::uint32_t kText = platform::WS_VISIBLE | platform::SS_NOPREFIX;
constexpr std::uint32_t kDrop = kTab | platform::CBS_DROPDOWNLIST | platform::WS_VSCROLL;
constexpr std::uint32_t kCheck = kTab | platform::BS_AUTOCHECKBOX;
constexpr std::uint32_t kEditStyle = kTab | platform::ES_AUTOHSCROLL;
constexpr std::uint32_t kEdge = platform::WS_EX_CLIENTEDGE;

// Positions are in dialog units and describe the starting layout; OnSized then moves the bottom
// row and stretches the list. Update Link and Revert lack WS_VISIBLE and so are created hidden.
constexpr platform::DialogItemTemplate kItems[] = {
    {ControlKind::kButton, -1, "Current Link Info", 4, 2, 352, 114,
     platform::WS_VISIBLE | platform::BS_GROUPBOX},
    {ControlKind::kStatic, kIdcLinkNumber, "Link:", 10, 15, 40, 10, kText},
    {ControlKind::kComboBox, kIdcLinkKind, "", 52, 13, 80, 80, kDrop},
    {ControlKind::kStatic, -1, "#", 138, 15, 8, 10, kText},
    {ControlKind::kEdit, kIdcLinkTarget, "", 146, 13, 30, 12, kEditStyle, kEdge},
    {ControlKind::kStatic, -1, "On map:", 182, 15, 36, 10, kText},
    {ControlKind::kComboBox, kIdcLinkTargetMap, "", 220, 13, 130, 120, kDrop},
    {ControlKind::kStatic, -1, "Name on Map:", 10, 31, 58, 10, kText},
    {ControlKind::kEdit, kIdcLinkName, "", 70, 29, 232, 12, kEditStyle, kEdge},
    {ControlKind::kButton, kIdcLinkImage, "Image", 308, 28, 42, 14, kTab},
    {ControlKind::kStatic, -1, "Token Req'd:", 10, 47, 50, 10, kText},
    {ControlKind::kEdit, kIdcLinkToken, "", 62, 45, 40, 12, kEditStyle, kEdge},
    {ControlKind::kStatic, -1, "Camp JPEG:", 102, 47, 48, 10, kText},
    {ControlKind::kComboBox, kIdcLinkCamp, "", 152, 45, 108, 120, kDrop},
    {ControlKind::kStatic, -1, "Style", 268, 47, 20, 10, kText},
    {ControlKind::kEdit, kIdcLinkStyle, "", 290, 45, 30, 12, kEditStyle, kEdge},
    {ControlKind::kStatic, -1, "Theme:", 10, 63, 50, 10, kText},
    {ControlKind::kComboBox, kIdcLinkTheme, "", 62, 61, 110, 120, kDrop},
    {ControlKind::kStatic, -1, "MIDI:", 178, 63, 20, 10, kText},
    {ControlKind::kComboBox, kIdcLinkMidi, "", 200, 61, 150, 120, kDrop},
    {ControlKind::kStatic, -1, "Monster Group:", 10, 79, 58, 10, kText},
    {ControlKind::kComboBox, kIdcLinkGroup, "", 70, 77, 150, 120, kDrop},
    {ControlKind::kButton, kIdcLinkGuard, "Monsters guard link", 226, 78, 124, 10, kCheck},
    {ControlKind::kComboBox, kIdcLinkWeather, "", 10, 95, 100, 120, kDrop},
    {ControlKind::kComboBox, kIdcLinkFx, "", 116, 95, 100, 120, kDrop},
    {ControlKind::kButton, kIdcLinkUpdate, "Update Link", 230, 94, 56, 14, platform::WS_TABSTOP},
    {ControlKind::kButton, kIdcLinkRevert, "Revert", 292, 94, 56, 14, platform::WS_TABSTOP},
    {ControlKind::kListView, kIdcLinkList, "", 4, 120, 352, 146,
     kTab | platform::LVS_REPORT | platform::LVS_SINGLESEL | platform::LVS_SHOWSELALWAYS, kEdge},
    {ControlKind::kButton, kIdcLinkSave, "Save Changes", 4, 272, 60, 14, kTab},
    {ControlKind::kButton, kIdcLinkDelete, "Delete Selected Link", 68, 272, 80, 14, kTab},
    {ControlKind::kButton, kIdcLinkTerrainMap, "Terrain Map", 156, 274, 66, 10, kCheck},
    {ControlKind::kButton, kIdcLinkMonsterMap, "Monster Map", 226, 274, 66, 10, kCheck},
};
// WS_THICKFRAME lets the user resize the window, which is why OnSized and SmallestWindowSize are
// needed.
constexpr platform::DialogTemplate kTemplate{
    kLinkEditorTemplate,
    "Link Editor",
    platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU | platform::WS_THICKFRAME,
    0,
    0,
    360,
    290,
    kItems};

constexpr int kBottomRowHeight = 20;  // the buttons sit 22..2 pixels above the bottom
constexpr int kBottomRowGap = 2;
constexpr int kListGap = 4;
// The link fields above the list, and a few of the list's rows: the list is what gives way.
constexpr int kFieldsWidthUnits = 360;
// The list starts at 120 units in the template, so 160 leaves 40 units for its rows.
constexpr int kFieldsAndSomeRowsUnits = 160;

// A missing box or an empty selection counts as position 0, so a number stored through this is not
// negative.
int PositionOf(const platform::ComboBox* box) {
    const int sel = box ? box->GetCurSel() : -1;
    return sel < 0 ? 0 : sel;
}

// An empty string stands for no selection. The box is not null when sel is 0 or more, since a null
// box gives -1.
std::string ChosenText(const platform::ComboBox* box) {
    const int sel = box ? box->GetCurSel() : -1;
    return sel < 0 ? std::string() : box->GetLBText(sel);
}

// The first entry beginning with the name, case ignored; no selection for an empty or absent name.
void SelectPrefix(platform::ComboBox* box, std::string_view name) {
    if (!box) return;
    box->SetCurSel(name.empty() ? -1 : box->FindString(-1, name));
}

// Selects by item data where the position in the box is not the stored number. The selection is
// cleared first, so a value without an entry leaves the box empty and does not keep the previous
// link's choice.
void SelectData(platform::ComboBox* box, int data) {
    if (!box) return;
    box->SetCurSel(-1);
    for (int i = 0; i < box->GetCount(); ++i)
        if (int(box->GetItemData(i)) == data) {
            box->SetCurSel(i);
            return;
        }
}

// The link chosen in the shared editor state, or null when the number is -1 or beyond the table.
// It can differ from EditedLink, whose values the controls hold.
MapLink* SelectedLink() {
    const int link = TheMapEditor().selectedLink;
    auto links = TheMapLinks();
    return link >= 0 && std::size_t(link) < links.size() ? &links[std::size_t(link)] : nullptr;
}

}  // namespace

CLinkEditorDlg::CLinkEditorDlg() : EditorToolDialog(kTemplate, "LinkEditor") {}

// Clears the shared pointer just when it is this dialog's, so another editor that has registered
// since stays reachable.
CLinkEditorDlg::~CLinkEditorDlg() {
    if (TheLinkEditor() == this) TheLinkEditor() = nullptr;
}

const platform::MessageMap& CLinkEditorDlg::GetMessageMap() const {
    using namespace platform;
    using D = CLinkEditorDlg;
    // Fields that need nothing beyond being marked as edited share OnFieldEdited. The list's three
    // notifications share OnListNotify, which tells them apart by their code.
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {
                                    OnControl(CBN_SELCHANGE, kIdcLinkKind, &D::OnKindChosen),
                                    OnControl(CBN_SELCHANGE, kIdcLinkTargetMap, &D::OnTargetMapChosen),
                                    OnControl(CBN_SELCHANGE, kIdcLinkTheme, &D::OnThemeChosen),
                                    OnControl(CBN_SELCHANGE, kIdcLinkMidi, &D::OnMidiChosen),
                                    OnControl(CBN_SELCHANGE, kIdcLinkCamp, &D::OnCampChosen),
                                    OnControl(CBN_SELCHANGE, kIdcLinkGroup, &D::OnGroupChosen),
                                    OnControl(CBN_SELCHANGE, kIdcLinkWeather, &D::OnFieldEdited),
                                    OnControl(CBN_SELCHANGE, kIdcLinkFx, &D::OnFieldEdited),
                                    OnControl(EN_CHANGE, kIdcLinkTarget, &D::OnFieldEdited),
                                    OnControl(EN_CHANGE, kIdcLinkToken, &D::OnFieldEdited),
                                    OnControl(EN_CHANGE, kIdcLinkStyle, &D::OnFieldEdited),
                                    OnControl(EN_CHANGE, kIdcLinkName, &D::OnNameEdited),
                                    OnCommand(kIdcLinkGuard, &D::OnFieldEdited),
                                    OnCommand(kIdcLinkImage, &D::OnImage),
                                    OnCommand(kIdcLinkUpdate, &D::CommitPending),
                                    OnCommand(kIdcLinkRevert, &D::Revert),
                                    OnCommand(kIdcLinkSave, &D::SaveChanges),
                                    OnCommand(kIdcLinkDelete, &D::DeleteSelectedLink),
                                    OnCommand(kIdcLinkTerrainMap, &D::OnTerrainMap),
                                    OnCommand(kIdcLinkMonsterMap, &D::OnMonsterMap),
                                    OnNotify(NM_CLICK, kIdcLinkList, &D::OnListNotify),
                                    OnNotify(LVN_ITEMCHANGED, kIdcLinkList, &D::OnListNotify),
                                    OnNotify(LVN_COLUMNCLICK, kIdcLinkList, &D::OnListNotify),
                                }};
    return map;
}

// Registers the dialog, then builds the columns and the combos with fixed names. Kind, weather and
// effect are stored as positions in their boxes, so the order of those name tables is also the
// meaning of the stored numbers. The map lists and the links are not loaded here; that takes
// FillCombos and Reset.
bool CLinkEditorDlg::OnInitDialog() {
    TheLinkEditor() = this;
    if (auto* list = Item<platform::ListView>(kIdcLinkList)) {
        for (int c = 0; c < kLinkListColumns; ++c)
            list->InsertColumn(c, kLinkColumnNames[c], platform::LVCFMT_LEFT, kLinkColumnWidths[c]);
        list->SetExtendedStyle(list->GetExtendedStyle() | platform::LVS_EX_FULLROWSELECT);
    }
    if (auto* kind = Item<platform::ComboBox>(kIdcLinkKind))
        for (const char* name : kLinkKindNames) kind->AddString(name);
    if (auto* weather = Item<platform::ComboBox>(kIdcLinkWeather))
        for (const char* name : kWeatherNames) weather->AddString(name);
    if (auto* fx = Item<platform::ComboBox>(kIdcLinkFx))
        for (const char* name : kScreenEffectNames) fx->AddString(name);
    preview_.CreateModeless(this);
    terrain_.CreateModeless(this);
    monsters_.CreateModeless(this);
    // Filling the boxes above is no edit, so the dialog starts with nothing pending and nothing to
    // save.
    listReady_ = pending_ = linksChanged_ = false;
    const bool focus = EditorToolDialog::OnInitDialog();
    FillThemeCombo();
    // Puts the bottom row and the list where the real client size wants them, as the template's
    // units give only the first layout.
    OnSized();
    return focus;
}

void CLinkEditorDlg::SetTitle(std::string_view title) {
    SetWindowText(title);
}

// The map's data prefix with ".obl" added, so "x" gives "x.obl". Without a prefix the result is
// empty, which SaveChanges treats as a failure.
std::string CLinkEditorDlg::LinksPath() const {
    const std::string& prefix = TheWorldState().mapDataPrefix;
    return prefix.empty() ? std::string() : prefix + ".obl";
}

// Reloads the lists that depend on the available maps, groups and files. Maps and groups carry
// their number as item data, because their position may differ from it; camps and music are
// identified by their text.
void CLinkEditorDlg::FillCombos() {
    PrintToLog("Loading Map Names");
    if (auto* maps = Item<platform::ComboBox>(kIdcLinkTargetMap)) {
        maps->ResetContent();
        PrintToLog("Loading Map Names2");
        for (const ListEntry& e : TargetMapEntries())
            maps->SetItemData(maps->AddString(e.text), std::uintptr_t(e.data));
        if (maps->GetCount() > 0) maps->SetCurSel(0);
    }
    PrintToLog("Loading Monster Groups Combo");
    if (auto* groups = Item<platform::ComboBox>(kIdcLinkGroup)) {
        groups->ResetContent();
        for (const ListEntry& e : MonsterGroupEntries())
            groups->SetItemData(groups->AddString(e.text), std::uintptr_t(e.data));
    }
    PrintToLog("Loading World Scene File Combo");
    PrintToLog("Loading Root Scene File Combo");
    if (auto* camps = Item<platform::ComboBox>(kIdcLinkCamp)) {
        camps->ResetContent();
        for (const std::string& name : CampPictureNames()) camps->AddString(name);
    }
    PrintToLog("Loading MIDI File Combo");
    PrintToLog("Loading Root MIDI Combo");
    if (auto* midi = Item<platform::ComboBox>(kIdcLinkMidi)) {
        midi->ResetContent();
        for (const std::string& name : MidiNames()) midi->AddString(name);
    }
}

// A link stores its theme as the position in this box, so the entries must stay in theme order.
void CLinkEditorDlg::FillThemeCombo() {
    if (auto* themes = Item<platform::ComboBox>(kIdcLinkTheme)) {
        themes->ResetContent();
        for (const std::string& entry : ThemeEntries()) themes->AddString(entry);
    }
}

void CLinkEditorDlg::Reset() {
    // Another map's links: edits of the last one's fields have nowhere to go.
    pending_ = false;
    editedLink_ = -1;
    // No link has the number -1, so the list is filled and ShowRow then blanks the fields.
    FillLinkList(-1);
}

// Rebuilds the list from the link table, sorts it by link number and shows the given link, or
// blank fields when it has no row.
void CLinkEditorDlg::FillLinkList(int select) {
    // A link placed on the map refills the list: what was typed for the one shown goes there first.
    CommitFields();
    // Held false while rows are removed and inserted, so OnListNotify does not take a selection
    // change in between for the user's choice.
    listReady_ = false;
    auto* list = Item<platform::ListView>(kIdcLinkList);
    if (!list) return;
    list->DeleteAllItems();
    auto links = TheMapLinks();
    for (int i = 0; i < int(links.size()); ++i) {
        const MapLink& link = links[std::size_t(i)];
        // Free slots get no row, so row and link number differ: with slots 0 and 2 in use, row 1
        // is link 2. The item data set below keeps the link number with the row, through sorting
        // too.
        if (!link.inUse) continue;
        const int row = list->InsertItem(list->GetItemCount(), LinkColumnText(link, i, 0));
        for (int c = 1; c < kLinkListColumns; ++c) list->SetItemText(row, c, LinkColumnText(link, i, c));
        list->SetItemData(row, std::uintptr_t(i));
    }
    // The list stays in the order of its first column (the link number).
    list->SortItems([links](std::uintptr_t a, std::uintptr_t b, std::uintptr_t) {
        return CompareLinks(links[a], int(a), links[b], int(b), 0);
    });
    sortColumn_ = 0;
    // Must follow the sort, since sorting changes which row the link is in.
    ShowRow(RowOfLink(select));
    listReady_ = true;
}

// Looks the link up by its item data, as the row depends on the current sort order. The result
// holds until the list is next sorted or refilled.
int CLinkEditorDlg::RowOfLink(int link) const {
    auto* list = Item<platform::ListView>(kIdcLinkList);
    if (!list || link < 0) return -1;
    return list->FindItemByData(std::uintptr_t(link));
}

void CLinkEditorDlg::UpdateGuardBox() {
    // Group 0 cannot be stored guarded (-0 is 0), so the box is off for it.
    auto* groups = Item<platform::ComboBox>(kIdcLinkGroup);
    const int sel = groups ? groups->GetCurSel() : -1;
    const bool usable = sel >= 0 && groups->GetItemData(sel) != 0;
    // Disabling the box would not be enough: FieldsFromControls reads the check mark whether or
    // not the box is enabled.
    if (!usable) CheckDlgButton(kIdcLinkGuard, 0);
    if (platform::Window* guard = GetDlgItem(kIdcLinkGuard)) guard->EnableWindow(usable);
}

// Copies the link of a list row into the controls, makes it the edited and selected link, and
// plays its theme and music. A row that is negative, past the end or without a valid link blanks
// the fields instead. Edits still pending are discarded here, so callers commit them first.
void CLinkEditorDlg::ShowRow(int row) {
    // Setting texts and selections can send the same notifications as typing does. While this is
    // true the change handlers return at once.
    showing_ = true;
    auto* list = Item<platform::ListView>(kIdcLinkList);
    auto combo = [this](int id) { return Item<platform::ComboBox>(id); };
    const MapLink* link = nullptr;
    if (row >= 0 && list && row < list->GetItemCount()) {
        const std::size_t index = list->GetItemData(row);
        if (index < TheMapLinks().size()) link = &TheMapLinks()[index];
    }
    if (!link) {
        SetDlgItemText(kIdcLinkNumber, "");
        for (int id : {kIdcLinkKind, kIdcLinkTheme, kIdcLinkFx, kIdcLinkWeather})
            if (auto* box = combo(id)) box->SetCurSel(0);
        for (int id : {kIdcLinkCamp, kIdcLinkMidi, kIdcLinkGroup})
            if (auto* box = combo(id)) box->SetCurSel(-1);
        SetDlgItemInt(kIdcLinkTarget, 0);
        SetDlgItemInt(kIdcLinkToken, 0);
        SetDlgItemText(kIdcLinkStyle, "0");
        SetDlgItemText(kIdcLinkName, "");
        CheckDlgButton(kIdcLinkGuard, 0);
        UpdateGuardBox();
        UpdatePreview();
        showing_ = false;
        pending_ = false;
        // Nothing is being edited now, so a later commit has no link to write to.
        editedLink_ = -1;
        return;
    }
    const int index = int(list->GetItemData(row));
    editedLink_ = index;
    SetDlgItemText(kIdcLinkNumber, "Link: " + std::to_string(index));
    if (auto* kind = combo(kIdcLinkKind))
        kind->SetCurSel(link->kind >= 0 && link->kind < kLinkKinds ? link->kind : -1);
    const char* mapName = link->targetMap >= 0 && link->targetMap < kMapCount
                              ? SmallTables().maps[link->targetMap].mapName
                              : "";
    SelectPrefix(combo(kIdcLinkTargetMap), mapName);
    SetDlgItemInt(kIdcLinkTarget, link->targetNumber);
    SetDlgItemInt(kIdcLinkToken, link->requiredToken);
    const LinkFields fields = FieldsOf(*link);
    SelectData(combo(kIdcLinkGroup), fields.group);
    CheckDlgButton(kIdcLinkGuard, fields.guarded ? 1 : 0);
    // Comes after the group and the check mark are set, because it reads the chosen group and may
    // clear the mark.
    UpdateGuardBox();
    if (auto* theme = combo(kIdcLinkTheme)) theme->SetCurSel(link->theme);
    SetAmbientTheme(link->theme);
    if (auto* fx = combo(kIdcLinkFx)) fx->SetCurSel(link->screenFx);
    if (auto* weather = combo(kIdcLinkWeather)) weather->SetCurSel(link->weather);
    SelectPrefix(combo(kIdcLinkCamp), link->campBackground);
    SetDlgItemText(kIdcLinkName, link->locationName);
    SetDlgItemText(kIdcLinkStyle, std::to_string(link->campStyle));
    if (link->kind != kLinkToLink) {
        auto* midi = combo(kIdcLinkMidi);
        SelectPrefix(midi, link->fightMusic);
        PlayMidi(ChosenText(midi));
    }
    // Shares the choice with the map, and SelectRow reads it back through SelectedLink.
    TheMapEditor().selectedLink = index;
    UpdatePreview();
    // Item -1 addresses all rows, so old selection and focus are cleared before this row gets
    // them.
    list->SetItemState(-1, 0, platform::LVIS_SELECTED | platform::LVIS_FOCUSED);
    list->SetItemState(row, platform::LVIS_SELECTED | platform::LVIS_FOCUSED,
                       platform::LVIS_SELECTED | platform::LVIS_FOCUSED);
    list->EnsureVisible(row);
    // Lets OnListNotify ignore a later report that this same row was selected.
    lastRow_ = row;
    showing_ = false;
    // The controls now match the link, so nothing is left to commit.
    pending_ = false;
}

// Follows the camp box: no choice hides the preview, otherwise the picture is loaded and shown.
// While the editor is hidden it does nothing, so filling the fields does not bring up the preview
// alone.
void CLinkEditorDlg::UpdatePreview() {
    if (!preview_.IsWindow() || !IsWindowVisible()) return;
    const std::string camp = ChosenText(Item<platform::ComboBox>(kIdcLinkCamp));
    if (camp.empty()) {
        preview_.ShowWindow(platform::SW_HIDE);
        return;
    }
    preview_.LoadImage(CampPicturePath(camp));
    preview_.ShowWindow(platform::SW_SHOW);
}

// Collects the fields that wait for a commit. Kind, target map and object image are missing
// because their handlers write them straight into the link.
LinkFields CLinkEditorDlg::FieldsFromControls() const {
    LinkFields f;
    f.targetNumber = GetDlgItemInt(kIdcLinkTarget);
    f.requiredToken = GetDlgItemInt(kIdcLinkToken);
    auto* groups = Item<platform::ComboBox>(kIdcLinkGroup);
    const int sel = groups ? groups->GetCurSel() : -1;
    // The group is taken from the item data, not from the position, and no selection counts as
    // group 0.
    f.group = sel < 0 ? 0 : int(groups->GetItemData(sel));
    f.guarded = IsDlgButtonChecked(kIdcLinkGuard) != 0;
    f.theme = PositionOf(Item<platform::ComboBox>(kIdcLinkTheme));
    f.screenFx = PositionOf(Item<platform::ComboBox>(kIdcLinkFx));
    f.weather = PositionOf(Item<platform::ComboBox>(kIdcLinkWeather));
    f.campStyle = GetDlgItemText(kIdcLinkStyle);
    f.campPicture = ChosenText(Item<platform::ComboBox>(kIdcLinkCamp));
    f.name = GetDlgItemText(kIdcLinkName);
    f.fightMusic = ChosenText(Item<platform::ComboBox>(kIdcLinkMidi));
    return f;
}

// The link whose values the controls hold. Commits go through this and not through selectedLink,
// which is shared and may already name another link.
MapLink* CLinkEditorDlg::EditedLink() const {
    auto links = TheMapLinks();
    return editedLink_ >= 0 && std::size_t(editedLink_) < links.size() ? &links[std::size_t(editedLink_)]
                                                                       : nullptr;
}

// Writes the controls to the edited link in memory and marks the links as changed. Without an open
// world editor or a valid link the pending edits are dropped.
void CLinkEditorDlg::CommitFields() {
    if (!pending_) return;
    // Cleared before the work, so the call that FillLinkList makes after a commit finds nothing to
    // do.
    pending_ = false;
    if (!IsWorldEditorOpen()) return;
    if (MapLink* link = EditedLink()) {
        CommitLinkFields(*link, FieldsFromControls());
        linksChanged_ = true;
    }
}

// Stores all outstanding work: typed fields go into the link table, changed terrain and monster
// placements go to their files. The two files are handled even when no field was edited.
void CLinkEditorDlg::CommitPending() {
    if (!IsWorldEditorOpen()) return;
    if (pending_) {
        const bool hadLink = EditedLink() != nullptr;
        CommitFields();
        // The refill makes the list show the new values. It is skipped when there was no link to
        // write to.
        if (hadLink) FillLinkList(TheMapEditor().selectedLink);
    }
    MapEditorState& e = TheMapEditor();
    const WorldState& world = TheWorldState();
    // The changed flag is cleared only after a successful write, so after a failure the next
    // commit tries again. The placements below follow the same rule.
    if (e.terrainChanged && TheWorldPictures().terrainMask.IsLoaded() && !world.terrainPath.empty()) {
        if (TheWorldPictures().terrainMask.Save(world.terrainPath, kDibFormatBmp))
            e.terrainChanged = false;
        else
            EditorAsk("The terrain could not be written to:\r\n" + world.terrainPath, "Not Saved", kBoxOk);
    }
    if (e.placementsChanged && !world.monsterPath.empty()) {
        if (SaveMonsterPlacements(world.monsterPath))
            e.placementsChanged = false;
        else
            EditorAsk("The monster placements could not be written to:\r\n" + world.monsterPath, "Not Saved",
                      kBoxOk);
    }
}

// Answers the user's choice in the list: commits the old link, shows the new one, and moves the
// map view to it.
void CLinkEditorDlg::SelectRow(int row) {
    lastRow_ = row;
    CommitPending();
    ShowRow(row);
    const MapLink* link = SelectedLink();
    // Showing a blank row leaves selectedLink as it was, so the row is tested too; otherwise the
    // view would jump to the earlier link.
    if (!link || row < 0) return;
    TheMapView().camX = link->x;
    TheMapView().camY = link->y;
    PlayMidi(link->fightMusic);
    if (IsWorldEditorOpen())
        if (CVessasView* view = MainView()) view->SetGameMode(kModeLinkEditor);
}

// Sorts the rows in place without touching the fields. The next refill returns to the order of the
// link number.
void CLinkEditorDlg::SortByColumn(int column) {
    auto* list = Item<platform::ListView>(kIdcLinkList);
    if (!list || column < 0 || column >= kLinkListColumns) return;
    auto links = TheMapLinks();
    sortColumn_ = column;
    // The sort passes the rows' item data, which are link numbers, so they index the link table
    // directly.
    list->SortItems([links, column](std::uintptr_t a, std::uintptr_t b, std::uintptr_t) {
        return CompareLinks(links[a], int(a), links[b], int(b), column);
    });
}

// Handles column clicks, mouse clicks and selection changes. The last kind covers moving through
// the list with the keyboard.
void CLinkEditorDlg::OnListNotify(platform::NotifyHeader* header, std::intptr_t* result) {
    if (result) *result = 0;
    auto* list = Item<platform::ListView>(kIdcLinkList);
    if (!header || !list) return;
    const auto* nm = reinterpret_cast<const platform::NmListView*>(header);
    if (header->code == platform::LVN_COLUMNCLICK) {
        SortByColumn(nm->iSubItem);
        return;
    }
    if (header->code == platform::NM_CLICK) {
        // Uses the list's own selection. When no row is selected this is -1, and ShowRow blanks
        // the fields.
        SelectRow(list->GetNextItem(-1, platform::LVNI_SELECTED));
        return;
    }
    // A change report also comes for a row losing its selection or for focus alone. Just the step
    // from unselected to selected counts.
    const bool newlySelected =
        (nm->uNewState & platform::LVIS_SELECTED) && !(nm->uOldState & platform::LVIS_SELECTED);
    // Selections made while the list is filled or a row is shown come from the dialog itself, and
    // a row equal to lastRow_ is already shown. Acting on them would commit and refill again from
    // inside that work.
    if (newlySelected && listReady_ && !showing_ && IsWorldEditorOpen() && nm->iItem != lastRow_)
        SelectRow(nm->iItem);
}

// Commits the fields first, so what was just typed is part of the file. An empty path fails
// without calling SaveMapLinks. The changed mark is cleared after a successful write.
bool CLinkEditorDlg::SaveChanges() {
    CommitPending();
    const std::string path = LinksPath();
    if (path.empty() || !SaveMapLinks(path, TheMapLinks())) {
        // The changes stay in memory and marked, and the old file is untouched.
        EditorAsk("The links could not be written to:\r\n" + path + "\r\n\r\nYour changes are kept.",
                  "Not Saved", kBoxOk);
        return false;
    }
    linksChanged_ = false;
    return true;
}

void CLinkEditorDlg::Revert() {
    LoadMapLinks(LinksPath(), TheMapLinks());
    FillLinkList(TheMapEditor().selectedLink);
    linksChanged_ = false;
}

// Removes the link chosen in the list once the user agrees. The file keeps it until the links are
// saved.
void CLinkEditorDlg::DeleteSelectedLink() {
    auto* list = Item<platform::ListView>(kIdcLinkList);
    const int row = list ? list->GetNextItem(-1, platform::LVNI_SELECTED) : -1;
    if (row < 0) return;
    if (EditorAsk("Are you sure you want to remove this link?", "Are You Sure?", kBoxYesNo) != kAnswerYes)
        return;
    // Read before the row is deleted, as the link number is stored in the row.
    const std::size_t index = list->GetItemData(row);
    list->DeleteItem(row);
    // The slot is marked free and stays in the table, so the other links keep their numbers.
    if (index < TheMapLinks().size()) TheMapLinks()[index].inUse = 0;
    if (int(index) == TheMapEditor().selectedLink) {
        TheMapEditor().selectedLink = -1;
        // Blanks the fields and drops pending edits, which would otherwise be written into the
        // freed slot.
        ShowRow(-1);
    }
    linksChanged_ = true;
}

int CLinkEditorDlg::QuerySaveLinks() {
    if (!IsWorldEditorOpen()) return 1;
    // Comes before the test of linksChanged_, because committing typed fields is what sets it.
    CommitPending();
    if (linksChanged_) {
        const std::string question = "Save your link changes for map: " + TheWorldState().mapDataPrefix + "?";
        if (EditorAsk(question, "Hmmm?", kBoxYesNo) == kAnswerYes) {
            if (SaveChanges()) return 1;
        }
        linksChanged_ = false;
    }
    return 1;
}

// Hides the editor and its companions instead of destroying them, so they can be shown again. The
// question about saving comes first, while the fields still hold the edits.
void CLinkEditorDlg::OnClose() {
    QuerySaveLinks();
    preview_.ShowWindow(platform::SW_HIDE);
    terrain_.ShowWindow(platform::SW_HIDE);
    // The overlays are switched off together with their palettes, and the check boxes below are
    // cleared to agree with them.
    TheMapView().terrainOverlay = false;
    monsters_.ShowWindow(platform::SW_HIDE);
    TheMapView().monsterOverlay = false;
    CheckDlgButton(kIdcLinkTerrainMap, 0);
    CheckDlgButton(kIdcLinkMonsterMap, 0);
    ShowWindow(platform::SW_HIDE);
    if (IsWorldEditorOpen()) SendFrameMessage(kMsgBackToMap, 0, 0, true);
}

// The two overlay boxes are mirror images: switching one on switches the other off.
void CLinkEditorDlg::ShowOverlay(bool terrain) {
    const int box = terrain ? kIdcLinkTerrainMap : kIdcLinkMonsterMap;
    const int other = terrain ? kIdcLinkMonsterMap : kIdcLinkTerrainMap;
    // The two palettes are unrelated types below one base, so one side needs the cast for the
    // conditional to have a common type.
    EditorToolDialog& palette = terrain ? static_cast<EditorToolDialog&>(terrain_) : monsters_;
    EditorToolDialog& otherPalette = terrain ? static_cast<EditorToolDialog&>(monsters_) : terrain_;
    const bool on = IsDlgButtonChecked(box) != 0;
    (terrain ? TheMapView().terrainOverlay : TheMapView().monsterOverlay) = on;
    if (!on) {
        palette.ShowWindow(platform::SW_HIDE);
        return;
    }
    (terrain ? TheMapView().monsterOverlay : TheMapView().terrainOverlay) = false;
    // Refilled each time it is shown, so the list follows the current monster table.
    if (!terrain) monsters_.FillMonsterList();
    palette.ShowWindow(platform::SW_SHOW);
    otherPalette.ShowWindow(platform::SW_HIDE);
    CheckDlgButton(other, 0);
}

void CLinkEditorDlg::OnTerrainMap() {
    ShowOverlay(true);
}

void CLinkEditorDlg::OnMonsterMap() {
    ShowOverlay(false);
}

// Marks the fields for the next commit; the link itself is not touched yet.
void CLinkEditorDlg::OnFieldEdited() {
    if (showing_) return;
    if (platform::Window* focus = platform::Window::GetFocus(); focus && focus == GetDlgItem(kIdcLinkGroup))
        UpdateGuardBox();
    pending_ = true;
}

// Compares with the stored name, so a change notice that leaves the same text does not mark the
// link. A mark set earlier stays.
void CLinkEditorDlg::OnNameEdited() {
    if (showing_) return;
    const MapLink* link = EditedLink();
    if (!link || GetDlgItemText(kIdcLinkName) != link->locationName) pending_ = true;
}

// The guard box depends on the group, so it is updated with each choice: picking group 0 clears
// and disables it.
void CLinkEditorDlg::OnGroupChosen() {
    if (showing_) return;
    UpdateGuardBox();
    pending_ = true;
}

// The kind goes straight into the link, so linksChanged_ is set here. pending_ is set as well, so
// that the next commit refills the list with the new kind.
void CLinkEditorDlg::OnKindChosen() {
    if (showing_) return;
    if (MapLink* link = EditedLink()) link->kind = PositionOf(Item<platform::ComboBox>(kIdcLinkKind));
    pending_ = linksChanged_ = true;
}

void CLinkEditorDlg::OnTargetMapChosen() {
    if (showing_) return;
    auto* maps = Item<platform::ComboBox>(kIdcLinkTargetMap);
    const int sel = maps ? maps->GetCurSel() : -1;
    // Stores the map number from the item data, not the position in the box. With nothing selected
    // the link keeps its target.
    if (MapLink* link = EditedLink(); link && sel >= 0) link->targetMap = int(maps->GetItemData(sel));
    pending_ = linksChanged_ = true;
}

// Plays the theme at once so it can be judged by ear; the link receives it at the next commit.
void CLinkEditorDlg::OnThemeChosen() {
    if (showing_) return;
    SetAmbientTheme(PositionOf(Item<platform::ComboBox>(kIdcLinkTheme)));
    pending_ = true;
}

// Starts the chosen piece at once, while the link keeps its old music until the commit.
void CLinkEditorDlg::OnMidiChosen() {
    if (showing_) return;
    PlayMidi(ChosenText(Item<platform::ComboBox>(kIdcLinkMidi)));
    pending_ = true;
}

void CLinkEditorDlg::OnCampChosen() {
    if (showing_) return;
    UpdatePreview();
    pending_ = true;
}

// Opens the picker on the link's present image. Cancelling, or confirming without a choice,
// changes nothing.
void CLinkEditorDlg::OnImage() {
    MapLink* link = EditedLink();
    if (!link) return;
    CSelectLinkImageDlg picker;
    picker.chosen = link->objectImage;
    if (picker.DoModal() == platform::IDOK && picker.chosen >= 0) {
        link->objectImage = picker.chosen;
        // The image is already in the link; this mark makes the next commit set linksChanged_ and
        // refill the list.
        pending_ = true;
    }
}

// The fields and some list rows in dialog units, plus 4 + 20 + 2 = 26 pixels for the gap and the
// bottom row, whose height does not scale with the units.
platform::Size CLinkEditorDlg::SmallestWindowSize() const {
    platform::Size size = WindowSizeForUnits(kFieldsWidthUnits, kFieldsAndSomeRowsUnits);
    size.cy += kListGap + kBottomRowHeight + kBottomRowGap;
    return size;
}

// The top of the button row as a screen coordinate. With a client height of 400 the row starts at
// 400 - 20 - 2 = 378, which is then converted.
int CLinkEditorDlg::BottomRowTop() const {
    const int row = GetClientRect().bottom - kBottomRowHeight - kBottomRowGap;
    return ClientToScreen(platform::Point{0, row}).y;
}

// Keeps the bottom row at the lower edge and gives the list the space between. With a client area
// of 720 by 500 the buttons cover 478..498, and the list ends at 716 across and 474 down.
void CLinkEditorDlg::OnSized() {
    const platform::Rect client = GetClientRect();
    const int top = client.bottom - kBottomRowHeight - kBottomRowGap;
    for (int id : {kIdcLinkSave, kIdcLinkDelete, kIdcLinkTerrainMap, kIdcLinkMonsterMap}) {
        platform::Window* w = GetDlgItem(id);
        if (!w) continue;
        platform::Rect r = w->GetWindowRect();
        // GetWindowRect gives screen coordinates, while MoveWindow wants them relative to the
        // dialog. Left and right are kept, so just the height position changes.
        r = ScreenToClient(r);
        w->MoveWindow(platform::Rect{r.left, top, r.right, top + kBottomRowHeight}, true);
    }
    if (platform::Window* list = GetDlgItem(kIdcLinkList)) {
        platform::Rect r = list->GetWindowRect();
        r = ScreenToClient(r);
        list->MoveWindow(platform::Rect{r.left, r.top, client.right - kListGap, top - kListGap}, true);
    }
}

// Lets other code show a link by its number. Unlike SelectRow it does not move the map view.
// Returns -1 when there is no editor window.
int LinkEditorSelectLink(int link) {
    CLinkEditorDlg* editor = TheLinkEditor();
    if (!editor || !editor->IsWindow()) return -1;
    const int row = editor->RowOfLink(link);
    // ShowRow overwrites the controls and clears pending_, so text typed for the previous link
    // must be stored before it.
    editor->CommitPending();
    editor->ShowRow(row);
    return row;
}

// For link changes made outside the dialog's fields. Typed fields are committed first, then the
// mark makes QuerySaveLinks ask about saving even if no field was edited.
void LinkEditorMarkChanged() {
    CLinkEditorDlg* editor = TheLinkEditor();
    if (!editor || !editor->IsWindow()) return;
    editor->CommitPending();
    editor->SetLinksChanged(true);
}
