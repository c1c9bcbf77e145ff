#include "play/items/items_window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "core/frame_services.h"
#include "core/game_message_box.h"
#include "editor/world_editor_state.h"
#include "frontend/shadow_text.h"
#include "frontend/view_panels.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/device_context.h"
#include "platform/input.h"
#include "platform/window_dc.h"
#include "play/items/art_strips.h"
#include "play/items/canvas_paint.h"
#include "play/items/equipment_rules.h"
#include "play/items/panel_refresh.h"
#include "play/items/possessions.h"
#include "play/items/spell_book.h"
#include "play/items/trophy_bag.h"
#include "play/script/text_helpers.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/game_tables.h"
#include "world/item_art.h"
#include "world/world_config.h"

namespace {

constexpr int kCanvasSide = 256;
constexpr int kBagIconSide = 40;
constexpr int kListFontTenths = 110;
constexpr int kMessageBoxYesNo = 4;
constexpr int kAnswerYes = 6;
constexpr int kSlotSortWeight = 1000;
constexpr int kSortSlotLimit = 14;
constexpr char kFace[] = "Tempus Sans ITC";
constexpr platform::Colour kListGrey = platform::Rgb(64, 64, 64);
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Colour kRed = platform::Rgb(255, 0, 0);
constexpr platform::Colour kOrange = platform::Rgb(255, 204, 0);
constexpr platform::Colour kYellow = platform::Rgb(255, 255, 0);
constexpr unsigned kTextFlags = platform::kDtWordBreak | platform::kDtNoPrefix;

CWndItems*& Instance() {
    static CWndItems* window = nullptr;
    return window;
}

const ItemRecord* Item(int item) {
    const ItemRecord* items = ItemTable();
    if (items == nullptr || item < 0 || item >= kItemCount) return nullptr;
    return &items[item];
}

std::string Fmt(const char* fmt, auto... args) {
    char text[512];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

int Compare(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const int x = std::tolower((unsigned char)*a), y = std::tolower((unsigned char)*b);
        if (x != y) return x - y;
    }
    return int((unsigned char)*a) - int((unsigned char)*b);
}

int SortSlot(const ItemRecord& it) {
    const int slot = it.kind - kItemKindFirstEquip;
    return slot >= 0 && slot <= kSortSlotLimit ? slot : -1;
}

std::string BootPhrase(const ItemRecord& item) {
    return GetEquipClassSuffix(item.bootEffect);
}

}  // namespace

CWndItems::CWndItems() = default;

CWndItems::~CWndItems() {
    if (IsWindow()) DestroyWindow();
}

const platform::MessageMap& CWndItems::GetMessageMap() const {
    using namespace platform;
    using C = CWndItems;
    static const MessageMap map{&Window::GetMessageMap(),
                                {
                                    OnMessage(WM_CREATE, &C::OnCreate),
                                    OnMessage(WM_DESTROY, &C::OnDestroy),
                                    OnMessage(WM_ERASEBKGND, &C::OnEraseBkgnd),
                                    OnMessage(WM_SIZE, &C::OnSize),
                                    OnMessage(WM_PAINT, &C::OnPaint),
                                    OnMessage(WM_LBUTTONDOWN, &C::OnLButtonDown),
                                    OnMessage(WM_MOUSEMOVE, &C::OnMouseMove),
                                    OnNotify(NM_CLICK, kItemsListId, &C::OnListClick),
                                    OnNotify(LVN_ITEMCHANGED, kItemsListId, &C::OnListChanged),
                                    OnNotify(NM_RCLICK, kItemsListId, &C::OnListRightClick),
                                    OnNotify(LVN_COLUMNCLICK, kItemsListId, &C::OnColumnClick),
                                    OnCommand(2225, &C::OnSellIt),
                                    OnCommand(2226, &C::OnSellAll),
                                }};
    return map;
}

int CWndItems::OnCreate(platform::CreateStruct*) {
    using namespace platform;
    Instance() = this;
    PossessionWindows& w = ThePossessionWindows();
    w.items = this;
    w.refillItems = [](int item) {
        if (!Instance()) return;
        if (item < 0)
            Instance()->FillList();
        else
            Instance()->UpdateRow(item);
    };
    w.currentItem = [] { return Instance() ? Instance()->CurrentItem() : -1; };
    listFont_ = CreatePointFont(ScaleFont(kListFontTenths), kFace);
    backgroundLoaded_ = background_.Load(ArtPath("itemTable.jpg"), GamePalettePointer()) == 1;
    canvas_.Create(kCanvasSide, kCanvasSide, 0, GamePalettePointer());
    if (list_.Create("", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, {}, this,
                     kItemsListId)) {
        list_.SetFont(listFont_);
        list_.SetTextColour(kWhite);
        list_.SetBkColour(kListGrey);
        list_.SetTextBkColour(kListGrey);
        list_.InsertColumn(0, "Item", LVCFMT_LEFT, 120);
        list_.InsertColumn(1, "#", LVCFMT_LEFT, 40);
        list_.InsertColumn(2, "Type", LVCFMT_LEFT, 80);
    }
    return 0;
}

void CWndItems::OnDestroy() {
    if (Instance() == this) Instance() = nullptr;
    PossessionWindows& w = ThePossessionWindows();
    w.items = nullptr;
    w.refillItems = nullptr;
    w.currentItem = nullptr;
    Default();
}

std::intptr_t CWndItems::OnEraseBkgnd(std::uintptr_t) {
    return 1;
}

void CWndItems::OnSize(std::uintptr_t, std::intptr_t) {
    const platform::Rect c = GetClientRect();
    top_ = {0, 0, c.right, kItemsTopHeight};
    if (list_.IsWindow())
        list_.MoveWindow({0, kItemsTopHeight, c.right, std::max(c.bottom, kItemsTopHeight)});
}

int CWndItems::SelectedRow() const {
    return list_.IsWindow() ? list_.GetNextItem(-1, platform::LVNI_SELECTED) : -1;
}

void CWndItems::FillRow(int row, int item) {
    const ItemRecord* it = Item(item);
    list_.SetItemText(row, 0, it->name);
    list_.SetItemData(row, std::uintptr_t(item));
    list_.SetItemText(row, 1, Fmt("%d", GetItemCount(LocalHero(), item)));
    list_.SetItemText(row, 2, Fmt("%s %d", GetEquipSlotName(it->kind - kItemKindFirstEquip), it->level));
}

void CWndItems::FillList() {
    if (!list_.IsWindow()) return;
    backgroundLoaded_ = background_.Load(ArtPath("itemTable.jpg"), GamePalettePointer()) == 1;
    if (Misc32StripSlot() < 0) Misc32StripSlot() = LoadArtStrip("misc32", 0);
    const int topRow = list_.GetTopIndex();
    const int keep = inspected_;
    list_.DeleteAllItems();
    const Hero* me = LocalHero();
    const ItemRecord* items = ItemTable();
    if (me && items)
        for (int id = 0; id < kItemCount; ++id)
            if (items[id].inUse && GetItemCount(me, id) >= 1)
                FillRow(list_.InsertItem(list_.GetItemCount(), ""), id);
    SortRows();
    if (topRow > 0) list_.EnsureVisible(std::min(topRow, list_.GetItemCount() - 1));
    const int row = keep >= 0 ? list_.FindItemByData(std::uintptr_t(keep)) : -1;
    if (row >= 0) {
        list_.SetItemState(row, platform::LVIS_SELECTED | platform::LVIS_FOCUSED,
                           platform::LVIS_SELECTED | platform::LVIS_FOCUSED);
        list_.EnsureVisible(row);
        inspected_ = keep;
    } else {
        inspected_ = -1;
        InvalidateRect(&top_, false);
    }
}

void CWndItems::UpdateRow(int item) {
    if (!list_.IsWindow() || item < 0 || item >= kItemCount) return;
    const int row = list_.FindItemByData(std::uintptr_t(item));
    const ItemRecord* it = Item(item);
    const bool held = it && it->inUse && GetItemCount(LocalHero(), item) >= 1;
    if (held && row < 0) {
        FillRow(list_.InsertItem(list_.GetItemCount(), ""), item);
        SortRows();
    } else if (!held && row >= 0) {
        list_.DeleteItem(row);
        if (inspected_ == item) {
            inspected_ = -1;
            InvalidateRect(&top_, false);
        }
    } else if (held) {
        FillRow(row, item);
    }
}

void CWndItems::SortRows() {
    const int column = sortColumn_;
    const bool down = descending_;
    const Hero* me = LocalHero();
    list_.SortItems([column, down, me](std::uintptr_t a, std::uintptr_t b, std::uintptr_t) {
        const ItemRecord* x = Item(int(a));
        const ItemRecord* y = Item(int(b));
        int order = 0;
        if (column == 0)
            order = Compare(x->name, y->name);
        else if (column == 1)
            order = GetItemCount(me, int(a)) - GetItemCount(me, int(b));
        else
            order = (SortSlot(*x) * kSlotSortWeight + x->level) - (SortSlot(*y) * kSlotSortWeight + y->level);
        return down ? -order : order;
    });
}

int CWndItems::SelectItem(int item) {
    if (item != -1 && list_.IsWindow()) {
        const int row = list_.FindItemByData(std::uintptr_t(item));
        if (row >= 0) {
            list_.SetItemState(-1, 0, platform::LVIS_SELECTED);
            list_.SetItemState(row, platform::LVIS_SELECTED | platform::LVIS_FOCUSED,
                               platform::LVIS_SELECTED | platform::LVIS_FOCUSED);
            list_.EnsureVisible(row);
            inspected_ = item;
        }
    }
    const int row = SelectedRow();
    InvalidateRect(&top_, false);
    return row >= 0 ? int(list_.GetItemData(row)) : -1;
}

void CWndItems::Inspect() {
    const int row = SelectedRow();
    inspected_ = row >= 0 ? int(list_.GetItemData(row)) : -1;
    InvalidateRect(&top_, false);
}

void CWndItems::OnListClick(platform::NotifyHeader*, std::intptr_t*) {
    PlaySoundByName("ListClick.wav");
    Inspect();
}

void CWndItems::OnListChanged(platform::NotifyHeader*, std::intptr_t*) {
    Inspect();
}

void CWndItems::OnColumnClick(platform::NotifyHeader* header, std::intptr_t*) {
    const auto* record = reinterpret_cast<const platform::NmListView*>(header);
    const int column = record ? record->iSubItem : 0;
    descending_ = column == sortColumn_ ? !descending_ : false;
    sortColumn_ = column;
    SortRows();
}

platform::Menu CWndItems::BuildRowMenu(int row) {
    platform::Menu menu;
    const Hero* me = LocalHero();
    if (me == nullptr || row < 0 || row >= list_.GetItemCount()) return menu;
    const int id = int(list_.GetItemData(row));
    const ItemRecord* it = Item(id);
    const int slot = EquipSlotOfKind(it->kind);
    menuEquipped_ = slot >= 0 && me->equipped[slot] == id;
    menuPrice_ = it->price / 2;
    menuItem_ = id;
    if (menuPrice_ < 1 || !IsShopOnOffer()) {
        const std::uint32_t off = platform::MF_STRING | platform::MF_GRAYED | platform::MF_DISABLED;
        menu.AppendMenu(off, 2225, Fmt("You cannot sell the %s.", it->name));
        menu.AppendMenu(off, 2226, Fmt("You cannot sell any %s.", it->name));
        return menu;
    }
    menu.AppendMenu(platform::MF_STRING, 2225,
                    Fmt("Sell %s for %d %s.", it->name, menuPrice_, TheWorldConfig().goldName.c_str()));
    menu.AppendMenu(platform::MF_STRING, 2226, Fmt("Sell all the %s you can", it->name));
    return menu;
}

void CWndItems::OnListRightClick(platform::NotifyHeader* header, std::intptr_t*) {
    const auto* record = reinterpret_cast<const platform::NmListView*>(header);
    const int row = record ? record->iItem : -1;
    if (row < 0) return;
    PlaySoundByName("ListClick.wav");
    platform::Menu menu = BuildRowMenu(row);
    if (menu.GetMenuItemCount() > 0)
        platform::TrackPopupMenu(menu, platform::TPM_RIGHTBUTTON, platform::GetCursorPos(), this);
}

void CWndItems::OnSellIt() {
    SellOwnedItem(this, menuItem_, menuEquipped_, menuPrice_);
    RefreshItemsWindow(menuItem_);
}

void CWndItems::OnSellAll() {
    if (GameMessageBox(this, "You really want to sell ALL of these?", "Really?", kMessageBoxYesNo) !=
        kAnswerYes)
        return;
    while (SellOwnedItem(this, menuItem_, menuEquipped_, menuPrice_)) {
    }
    RefreshItemsWindow(menuItem_);
}

void CWndItems::OnLButtonDown(std::uint32_t, platform::Point p) {
    int columns = 0, rows = 0;
    if (GetTrophyBagSize(columns, rows) > 0 && bagIcon_.Contains(p)) ShowTrophyBag(1);
}

void CWndItems::OnMouseMove(std::uint32_t, platform::Point) {
    platform::SetCursor(platform::LoadStandardCursor(platform::StandardCursor::kArrow));
}

void CWndItems::PaintTop() {
    if (!canvas_.IsLoaded()) return;
    canvas_.Fill(0);
    if (backgroundLoaded_) canvas_.CopyFrom(background_, 0, 0, nullptr, -1);
    platform::DeviceContext& dc = *canvas_.Dc();
    const platform::Rect area{0, 0, kCanvasSide, kItemsTopHeight};
    const ItemRecord* it = Item(inspected_);
    const Hero* me = LocalHero();
    if (it == nullptr || !it->inUse || me == nullptr) {
        DrawShadowText(dc, area, "?", kOrange, "Verdana", -960, 4,
                       platform::kDtNoPrefix | platform::kDtSingleLine | platform::kDtVCenter);
        const platform::Rect lower{area.left, area.top + area.Height() * 2 / 3, area.right, area.bottom - 12};
        DrawShadowText(dc, lower, "Please select an Item to inspect", kWhite, kFace, 180, 1,
                       kTextFlags | platform::kDtCenter | platform::kDtBottom);
    } else {
        int w = 0, h = 0;
        CDIB& strip = GetItemArtDib(it->kind, it->imageVariant, &w, &h);
        const int frame = it->imageIndex;
        if (strip.IsLoaded() && w > 0 && (frame + 1) * w <= strip.GetWidth()) {
            CDIB twice;
            if (twice.Create(2 * w, 2 * h, strip.Pixel(0, 0), GamePalettePointer())) {
                const platform::Rect source{frame * w, 0, frame * w + w, h};
                const platform::Rect target{0, 0, 2 * w, 2 * h};
                strip.StretchDraw(twice, &target, &source);
                canvas_.CopyFrom(twice, 70 - w, 106 - h, nullptr, strip.Pixel(0, 0));
            }
        }
        DrawShadowText(dc, {3, 0, area.right, 40}, it->name, kRed, kFace, -200, 1, kTextFlags);
        std::string props;
        if (it->element != 0) props += Fmt("%s %d\r\n", GetElementName(it->element).c_str(), it->level);
        if (it->hpRestored != 0) props += Fmt("HP: %d\r\n", it->hpRestored);
        if (it->mpRestored != 0) props += Fmt("MP: %d\r\n", it->mpRestored);
        if (it->attack != 0) props += Fmt("A: %d\r\n", it->attack);
        if (it->defense != 0) props += Fmt("D: %d\r\n", it->defense);
        if (it->abilityPoints > 0) props += Fmt("Ability Points: %d\r\n", it->abilityPoints);
        if (it->level > me->level) props += Fmt("Req'd Level: %d\r\n", it->level);
        std::string why;
        if (!CanEquipItem(me, inspected_, &why, true)) props += why + "\r\n";
        if (IsWorldEditorOpen()) props += Fmt("ID: I%d\r\n", inspected_);
        DrawShadowText(dc, {area.Width() / 2 + 5, 35 + 5, area.right - 5, area.bottom - 60 - 5}, props,
                       kWhite, kFace, 120, 1, kTextFlags);
        std::string text = it->description;
        if (it->spell != 0 && it->kind != kItemKindBoots)
            text += std::string(" Casts ") + GetSpellName(it->spell) + " spell.";
        text += BootPhrase(*it);
        if (it->trophyConsumed > 0 && it->trophyConsumedCount > 0)
            text +=
                Fmt(" Consumes %d %s.", it->trophyConsumedCount, GetTrophyName(it->trophyConsumed).c_str());
        DrawShadowText(dc, {5, area.Height() * 2 / 3 + 5, area.right - 5, area.bottom - 5}, text, kYellow,
                       kFace, 120, 1, kTextFlags);
    }
    int columns = 0, rows = 0;
    bagIcon_ = {};
    if (GetTrophyBagSize(columns, rows) > 0) {
        bagIcon_ = {area.right - kBagIconSide, area.bottom - kBagIconSide, area.right, area.bottom};
        DrawArtStripFrame(canvas_, Misc32StripSlot(), kTrophyBagIconFrame, bagIcon_.left, bagIcon_.top);
    }
}

void CWndItems::OnPaint() {
    if (canvas_.IsLoaded() && canvas_.Dc()) PaintTop();
    PaintCanvas(*this, canvas_);
}
