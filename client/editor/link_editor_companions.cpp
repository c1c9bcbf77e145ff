/*
 * Implements three small tool windows that sit beside the link editor: a picture preview that
 * reports the mouse position in percent, a terrain brush chooser, and a monster list that acts on
 * one map placement. The last two share state with the map through TheMapEditor(): a terrain click
 * sets brushTerrain, and a click in the monster list sets currentMonster. In the other direction
 * the map calls UpdateCurrentMonsterDlg, which finds the palette through MonsterInstance and
 * passes the placement to Update. Update stores it in shown_, and the Delete, Change and Find
 * buttons work from that number, so a placement has to be reported before Delete or Change is
 * enabled.
 */
#include "editor/link_editor_companions.h"

#include <algorithm>
#include <cstdio>

#include "editor/editor_prompt.h"
#include "frontend/shadow_text.h"
#include "image/game_palette.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_list_view.h"
#include "platform/message_map.h"
#include "platform/window_dc.h"
#include "play/map/map_editing.h"
#include "play/map/map_state.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr std::uint32_t kToolStyle = platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU;

// The preview and the terrain palette paint themselves and need no controls. An array cannot have
// zero elements, so it holds one empty static of no size.
constexpr platform::DialogItemTemplate kNoItems[] = {
    {ControlKind::kStatic, -1, "", 0, 0, 0, 0, 0},
};
constexpr platform::DialogTemplate kPreviewTemplate{0, "Scene Preview", kToolStyle, 0, 0, 130, 110, kNoItems};

constexpr platform::DialogTemplate kTerrainTemplate{0, "Terrain Palette", kToolStyle, 0, 0, 120, 180, kNoItems};
// The framed rows in dialog units: a margin of 4 on each side of the 120 by 180 template.
constexpr platform::Rect kTerrainUnits{4, 4, 116, 176};

constexpr platform::DialogItemTemplate kMonsterItems[] = {
    {ControlKind::kListView, kIdcMonsterList, "", 4, 4, 142, 150,
     kTab | platform::LVS_REPORT | platform::LVS_SINGLESEL | platform::LVS_SHOWSELALWAYS, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcMonsterDelete, "Delete Current Monster From Map", 4, 158, 142, 14, kTab},
    {ControlKind::kButton, kIdcMonsterChange, "Change Map to Selected Monster", 4, 174, 142, 14, kTab},
    {ControlKind::kButton, kIdcMonsterFind, "Find Monster on This Map", 4, 190, 142, 14, kTab},
};
constexpr platform::DialogTemplate kMonsterTemplate{0, "Monster Palette... Select monster", kToolStyle, 0, 0, 150, 208,
                                                    kMonsterItems};

// Offsets in pixels below the picture's bottom edge, between which OnPaint writes the percent
// text.
constexpr int kPreviewTextTop = 4;
constexpr int kPreviewTextBottom = 34;
constexpr int kBrushBarWidth = 20;
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Colour kYellow = platform::Rgb(255, 255, 0);
constexpr platform::Colour kBlack = platform::Rgb(0, 0, 0);

// Returns a reference, so OnInitDialog can assign the pointer through it. It is null until a
// monster palette has been initialised.
CCurrentMonsterDlg*& MonsterInstance() {
    static CCurrentMonsterDlg* dialog = nullptr;
    return dialog;
}

// Null for an id outside 1..kMonsterCount-1, for an unused record and when there is no table, so
// callers can test the name alone.
const char* MonsterName(int id) {
    const MonsterRecord* monsters = MonsterTable();
    if (!monsters || id <= 0 || id >= kMonsterCount || !monsters[id].inUse) return nullptr;
    return monsters[id].name;
}

}  // namespace

// ---- scene preview ----

CScenePreviewDlg::CScenePreviewDlg() : EditorToolDialog(kPreviewTemplate, "PreviewWindow") {}

// The title shows what follows the last backslash: "a\b.jpg" gives "Preview - b.jpg", and a path
// without one is shown whole. The repaint is requested whether or not the load succeeded, and the
// result of Load goes back to the caller.
int CScenePreviewDlg::LoadImage(std::string_view path) {
    const std::size_t slash = path.rfind('\\');
    SetWindowText("Preview - " + std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)));
    image_.SetPixelBudget(kScenePixelBudget);
    const int loaded = image_.Load(path, GamePalettePointer());
    Invalidate();
    return loaded;
}

// Centres the picture at its fixed size. A client area of 260 by 220 gives left (260-180)/2 = 40
// and top (220-128)/2 = 46. In a smaller window the corner stays at 0 and the picture runs past
// the edge.
platform::Rect CScenePreviewDlg::PictureRect() const {
    const platform::Rect client = GetClientRect();
    const int left = std::max(0, (client.right - kPreviewWidth) / 2);
    const int top = std::max(0, (client.bottom - kPreviewHeight) / 2);
    return {left, top, left + kPreviewWidth, top + kPreviewHeight};
}

// The right and bottom edges are excluded, so the percentages run from 0 to 99: 90 pixels in gives
// 90*100/180 = 50, and the last column gives 179*100/180 = 99. Outside the picture the last
// position is kept.
void CScenePreviewDlg::OnMouseAt(int x, int y) {
    const platform::Rect r = PictureRect();
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return;
    percentX_ = (x - r.left) * 100 / kPreviewWidth;
    percentY_ = (y - r.top) * 100 / kPreviewHeight;
    Invalidate();
}

// Looks at mouse moves on their way through, then hands each message to the base class, moves
// included.
std::intptr_t CScenePreviewDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == platform::WM_MOUSEMOVE) {
        const platform::Point p = platform::message_map_detail::PointOf(lParam);
        OnMouseAt(p.x, p.y);
    }
    return EditorToolDialog::WindowProc(message, wParam, lParam);
}

void CScenePreviewDlg::OnPaint() {
    platform::PaintDc dc(*this);
    dc.FillSolidRect(GetClientRect(), kBlack);
    const platform::Rect r = PictureRect();
    if (image_.IsLoaded()) image_.Draw(dc, &r, nullptr);
    // Still -1 until the mouse has been over the picture, so no position is written before that.
    if (percentX_ >= 0) {
        char text[32];
        std::snprintf(text, sizeof text, "(%d, %d)", percentX_, percentY_);
        const platform::Rect t{r.left, r.bottom + kPreviewTextTop, r.right, r.bottom + kPreviewTextBottom};
        DrawShadowText(dc, t, text, kWhite, "Arial", -90, 0, 0);
    }
}

// ---- terrain palette ----

CTerrainPaletteDlg::CTerrainPaletteDlg() : EditorToolDialog(kTerrainTemplate, "TerrainPalette") {}

// Opening the palette resets the brush to terrain 0, which matches the bar that OnPaint draws on
// the first row.
bool CTerrainPaletteDlg::OnInitDialog() {
    TheMapEditor().brushTerrain = 0;
    return EditorToolDialog::OnInitDialog();
}

// Each edge is computed from the whole height, so rounding does not add up over the rows. With a
// height of 293, row 0 covers 0..28, row 1 covers 29..57 and row 9 ends at 292. The bottom is the
// row's last pixel line, not the one after it.
platform::Rect CTerrainPaletteDlg::RowRect(int row) const {
    const platform::Rect frame = MapDialogRect(kTerrainUnits);
    const int h = frame.bottom - frame.top;
    return {frame.left, frame.top + h * row / kPaletteRows, frame.right, frame.top + h * (row + 1) / kPaletteRows - 1};
}

// Terrain 0 has a fixed name but still shows its record's value. A number outside the table gives
// "unnamed terrain (0)".
std::string CTerrainPaletteDlg::RowLabel(int terrain) {
    const TerrainRecord* record = terrain >= 0 && terrain < kTerrainCount ? &SmallTables().terrains[terrain] : nullptr;
    const std::string_view name =
        terrain == 0 ? "No Hindrance"
                     : (record && record->name[0] ? FixedText(record->name) : "unnamed terrain");
    return std::string(name) + " (" + std::to_string(record ? record->value : 0) + ")";
}

void CTerrainPaletteDlg::OnPaint() {
    platform::PaintDc dc(*this);
    const platform::LogicalPalette* palette = GamePalettePointer();
    for (int i = 0; i < kPaletteRows; ++i) {
        platform::Rect r = RowRect(i);
        // RowRect's bottom is inclusive while fills exclude it. Without the extra line a black gap
        // would stay between the rows.
        r.bottom += 1;
        platform::Colour fill = kBlack;
        if (palette && !palette->IsNull()) {
            // A row takes its colour from the palette entry with the terrain's own number; without
            // a palette it stays black.
            const platform::PaletteEntry& e = palette->Entries()[std::size_t(i)];
            fill = platform::Rgb(e.red, e.green, e.blue);
        }
        dc.FillSolidRect(r, fill);
        if (i == TheMapEditor().brushTerrain) dc.FillSolidRect({r.left, r.top, r.left + kBrushBarWidth, r.bottom}, kWhite);
        dc.SetBkMode(platform::BkMode::kTransparent);
        dc.SetTextColour(i == 0 ? kYellow : kBlack);
        dc.DrawText(RowLabel(i), r, platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine);
    }
}

void CTerrainPaletteDlg::OnClick(int x, int y) {
    for (int i = 0; i < kPaletteRows; ++i) {
        const platform::Rect r = RowRect(i);
        // The bottom is tested with <= because RowRect returns it inclusive. A click outside the
        // rows leaves the brush as it was.
        if (x >= r.left && x < r.right && y >= r.top && y <= r.bottom) {
            TheMapEditor().brushTerrain = i;
            Invalidate();
            return;
        }
    }
}

// ---- monster palette ----

CCurrentMonsterDlg::CCurrentMonsterDlg() : EditorToolDialog(kMonsterTemplate, "MonsterPalette") {}

const platform::MessageMap& CCurrentMonsterDlg::GetMessageMap() const {
    using namespace platform;
    using D = CCurrentMonsterDlg;
    // Built once on first use and chained to Dialog's map, which takes the messages not listed
    // here.
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {
                                    OnCommand(kIdcMonsterDelete, &D::OnDeleteMonster),
                                    OnCommand(kIdcMonsterChange, &D::OnChangeMonster),
                                    OnCommand(kIdcMonsterFind, &D::OnFindMonster),
                                    OnNotify(NM_CLICK, kIdcMonsterList, &D::OnListNotify),
                                }};
    return map;
}

bool CCurrentMonsterDlg::OnInitDialog() {
    MonsterInstance() = this;
    if (auto* list = Item<platform::ListView>(kIdcMonsterList)) {
        list->InsertColumn(0, "Available Monsters", platform::LVCFMT_LEFT, 100);
        list->InsertColumn(1, "Level", platform::LVCFMT_LEFT, 50);
        list->InsertColumn(2, "ID#", platform::LVCFMT_LEFT, 50);
        list->SetExtendedStyle(list->GetExtendedStyle() | platform::LVS_EX_FULLROWSELECT);
    }
    FillMonsterList();
    TheMapEditor().currentMonster = -1;
    SetWindowText("Monster Palette... Select monster");
    // Delete and Change act on a placement, so they stay disabled until Update reports one. Find
    // needs just a monster from the list and remains enabled.
    for (int id : {kIdcMonsterDelete, kIdcMonsterChange})
        if (platform::Window* w = GetDlgItem(id)) w->EnableWindow(false);
    return EditorToolDialog::OnInitDialog();
}

void CCurrentMonsterDlg::FillMonsterList() {
    auto* list = Item<platform::ListView>(kIdcMonsterList);
    const MonsterRecord* monsters = MonsterTable();
    if (!list) return;
    // Cleared before the table is checked, so a missing table leaves an empty list and not old
    // rows.
    list->DeleteAllItems();
    if (!monsters) return;
    for (int id = 1; id < kMonsterCount; ++id) {
        if (!monsters[id].inUse) continue;
        const int row = list->InsertItem(list->GetItemCount(), monsters[id].name);
        list->SetItemText(row, 1, std::to_string(monsters[id].level));
        list->SetItemText(row, 2, std::to_string(id));
        // Unused records are skipped, so a row is not an id: with ids 1 and 3 in use, row 1 is
        // monster 3. The row's data carries the id for SelectedMonster.
        list->SetItemData(row, std::uintptr_t(id));
    }
}

int CCurrentMonsterDlg::SelectedMonster() const {
    auto* list = Item<platform::ListView>(kIdcMonsterList);
    const int row = list ? list->GetNextItem(-1, platform::LVNI_SELECTED) : -1;
    return row < 0 ? -1 : int(list->GetItemData(row));
}

void CCurrentMonsterDlg::OnListNotify(platform::NotifyHeader*, std::intptr_t* result) {
    if (result) *result = 0;
    OnMonsterClicked();
}

void CCurrentMonsterDlg::OnMonsterClicked() {
    // With no row selected this stores -1, the same value OnInitDialog starts with.
    TheMapEditor().currentMonster = SelectedMonster();
}

void CCurrentMonsterDlg::Update(int placement, int monsterId) {
    if (placement >= 0 && monsterId < 0) {
        SetWindowText("No Monster Location Selected");
        shown_ = placement;
        return;
    }
    // Placement 12 with a monster named Wolf of id 7 gives the title "12: Wolf (id:7)". An id
    // without a usable record falls to the other title.
    if (const char* name = MonsterName(monsterId)) {
        char title[200];
        std::snprintf(title, sizeof title, "%d: %s (id:%d)", placement, name, monsterId);
        SetWindowText(title);
    } else {
        SetWindowText("No Monster Location Selected");
    }
    for (int id : {kIdcMonsterDelete, kIdcMonsterChange})
        if (platform::Window* w = GetDlgItem(id)) w->EnableWindow(placement >= 0);
    shown_ = placement;
}

void CCurrentMonsterDlg::OnDeleteMonster() {
    if (EditorAsk("Remove this monster from the map?", "Are you sure?", kBoxYesNo) != kAnswerYes) return;
    DeleteMonsterPlacement(shown_);
    for (int id : {kIdcMonsterDelete, kIdcMonsterChange})
        if (platform::Window* w = GetDlgItem(id)) w->EnableWindow(false);
    // Sets shown_ back to -1, so the buttons no longer refer to the deleted placement.
    Update(-1, -1);
}

// Combines two selections: the new monster comes from the list, the placement from the last
// Update.
void CCurrentMonsterDlg::OnChangeMonster() {
    const int monster = SelectedMonster();
    if (monster < 0) {
        EditorAsk("I know this is confusing, but please select a monster from the list which you would like to be "
                  "the new monster for the current spot on the map.",
                  "My Apologies", kBoxOk);
        return;
    }
    SetPlacementMonster(shown_, monster);
}

void CCurrentMonsterDlg::OnFindMonster() {
    const int monster = SelectedMonster();
    if (monster < 0) {
        EditorAsk("First click on the monster you would like to locate.", "My Apologies", kBoxOk);
        return;
    }
    // shown_ may be -1 here, since Find can be pressed before the map has reported a placement.
    SelectNextPlacementOf(shown_, monster);
}

void UpdateCurrentMonsterDlg(int placement, int monsterId) {
    CCurrentMonsterDlg* dialog = MonsterInstance();
    // IsWindow also covers a palette object whose window does not exist, so the report is dropped
    // and not written to missing controls.
    if (dialog && dialog->IsWindow()) dialog->Update(placement, monsterId);
}
