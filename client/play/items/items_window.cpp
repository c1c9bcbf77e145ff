/*
 * Runs the possessions window: a sortable list of the items the local hero holds, below a panel
 * that describes one of them. OnCreate registers callbacks through which other code refills the
 * list, updates one row or asks for the current item. Selecting a row sets inspected_ and
 * invalidates the top area, and PaintTop draws from inspected_. Rows carry the item id as their
 * data, so lookups and sorting do not depend on row positions. A right click stores the offer in
 * sale_ for the menu command that follows.
 */
#include "play/items/items_window.h"

#include <algorithm>
#include <string>

#include "editor/world_editor_state.h"
#include "frontend/shadow_text.h"
#include "frontend/view_panels.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/device_context.h"
#include "platform/input.h"
#include "play/items/art_strips.h"
#include "play/items/equipment_rules.h"
#include "play/items/item_text.h"
#include "play/items/panel_refresh.h"
#include "play/items/possessions.h"
#include "play/items/spell_book.h"
#include "play/items/trophy_bag.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/game_tables.h"
#include "world/item_art.h"

namespace {

constexpr int kCanvasSide = 256;
constexpr int kBagIconSide = 40;
// Makes the slot outweigh the level when sorting by type, as long as levels differ by less than
// 1000.
constexpr int kSlotSortWeight = 1000;
constexpr int kSortSlotLimit = 14;
constexpr char kFace[] = "Tempus Sans ITC";
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Colour kRed = platform::Rgb(255, 0, 0);
constexpr platform::Colour kOrange = platform::Rgb(255, 204, 0);
constexpr platform::Colour kYellow = platform::Rgb(255, 255, 0);
constexpr unsigned kTextFlags = platform::kDtWordBreak | platform::kDtNoPrefix;

// Holds the one window the registered callbacks reach; they capture nothing, so they find it here
// and test it for null.
CWndItems*& Instance() {
    static CWndItems* window = nullptr;
    return window;
}

// Kinds that are not equipment, or lie beyond the last sorted slot, give -1 and so come before
// slot 0 in ascending order.
int SortSlot(const ItemRecord& it) {
    const int slot = it.kind - kItemKindFirstEquip;
    return slot >= 0 && slot <= kSortSlotLimit ? slot : -1;
}

}  // namespace

CWndItems::CWndItems() = default;

CWndItems::~CWndItems() {
    if (IsWindow()) DestroyWindow();
}

const platform::MessageMap& CWndItems::GetMessageMap() const {
    using namespace platform;
    using C = CWndItems;
    // Built once on the first call; a message without an entry here goes on to the ListPanel map.
    static const MessageMap map{&ListPanel::GetMessageMap(),
                                {
                                    OnNotify(NM_CLICK, kItemsListId, &C::OnListClick),
                                    OnNotify(LVN_ITEMCHANGED, kItemsListId, &C::OnListChanged),
                                    OnNotify(NM_RCLICK, kItemsListId, &C::OnListRightClick),
                                    OnNotify(LVN_COLUMNCLICK, kItemsListId, &C::OnColumnClick),
                                    OnCommand(kCmdSellIt, &C::OnSellIt),
                                    OnCommand(kCmdSellAll, &C::OnSellAll),
                                }};
    return map;
}

int CWndItems::OnCreate(platform::CreateStruct*) {
    using namespace platform;
    Instance() = this;
    PossessionWindows& w = ThePossessionWindows();
    w.items = this;
    // A negative id asks for a complete refill, any other id for an update of that item's row.
    w.refillItems = [](int item) {
        if (!Instance()) return;
        if (item < 0)
            Instance()->FillList();
        else
            Instance()->UpdateRow(item);
    };
    w.currentItem = [] { return Instance() ? Instance()->CurrentItem() : -1; };
    background_.Load(ArtPath("itemTable.jpg"), GamePalettePointer());
    canvas_.Create(kCanvasSide, kCanvasSide, 0, GamePalettePointer());
    CreateList(kItemsListId, {{"Item", 120}, {"#", 40}, {"Type", 80}});
    return 0;
}

// Takes back the callbacks registered in OnCreate, so that other code does not go on calling into
// a destroyed window.
void CWndItems::OnDestroy() {
    if (Instance() == this) Instance() = nullptr;
    PossessionWindows& w = ThePossessionWindows();
    w.items = nullptr;
    w.refillItems = nullptr;
    w.currentItem = nullptr;
    Default();
}

void CWndItems::OnSize(std::uintptr_t, std::intptr_t) {
    const platform::Rect c = GetClientRect();
    top_ = {0, 0, c.right, kItemsTopHeight};
    PlaceList(kItemsTopHeight);
}

// The item must be a valid id, because its record is used without a test. The id stored as row
// data is what FindItemByData and SortRows work with.
void CWndItems::FillRow(int row, int item) {
    const ItemRecord* it = ItemRecordOf(item);
    list_.SetItemText(row, 0, it->name);
    list_.SetItemData(row, std::uintptr_t(item));
    list_.SetItemText(row, 1, FormatText("%d", GetItemCount(LocalHero(), item)));
    list_.SetItemText(row, 2,
                      FormatText("%s %d", GetEquipSlotName(it->kind - kItemKindFirstEquip), it->level));
}

// Rebuilds the list from the item table while keeping the scroll position and, if the item is
// still held, the inspected row.
void CWndItems::FillList() {
    if (!list_.IsWindow()) return;
    background_.Load(ArtPath("itemTable.jpg"), GamePalettePointer());
    // A negative slot means the strip is not loaded yet, so later refills skip the loading.
    if (Misc32StripSlot() < 0) Misc32StripSlot() = LoadArtStrip("misc32", 0);
    const int topRow = list_.GetTopIndex();
    // Copied before the rows go, because a change notice during the refill runs Inspect, which
    // overwrites inspected_.
    const int keep = inspected_;
    list_.DeleteAllItems();
    const Hero* me = LocalHero();
    const ItemRecord* items = ItemTable();
    if (me && items)
        for (int id = 0; id < kItemCount; ++id)
            if (items[id].inUse && GetItemCount(me, id) >= 1)
                FillRow(list_.InsertItem(list_.GetItemCount(), ""), id);
    // Sorting comes before the scroll and the lookup below, since both work with final row
    // positions.
    SortRows();
    // The old top row may no longer exist: with row 10 on top before and 4 rows now, row 3 is
    // brought into view.
    if (topRow > 0) list_.EnsureVisible(std::min(topRow, list_.GetItemCount() - 1));
    const int row = keep >= 0 ? list_.FindItemByData(std::uintptr_t(keep)) : -1;
    if (row >= 0) {
        SelectListRow(list_, row);
        inspected_ = keep;
    } else {
        // The inspected item is gone, so the top area must be repainted with its prompt.
        inspected_ = -1;
        InvalidateRect(&top_, false);
    }
}

// Brings one row into line with the hero's count: adds it when the item is newly held, deletes it
// when the last one is gone, and otherwise rewrites its texts. Only an added row triggers a sort;
// a rewritten one keeps its place.
void CWndItems::UpdateRow(int item) {
    if (!list_.IsWindow() || item < 0 || item >= kItemCount) return;
    const int row = list_.FindItemByData(std::uintptr_t(item));
    const ItemRecord* it = ItemRecordOf(item);
    const bool held = it && it->inUse && GetItemCount(LocalHero(), item) >= 1;
    if (held && row < 0) {
        FillRow(list_.InsertItem(list_.GetItemCount(), ""), item);
        SortRows();
    } else if (!held && row >= 0) {
        list_.DeleteItem(row);
        // Without this the panel would go on describing an item the hero no longer has.
        if (inspected_ == item) {
            inspected_ = -1;
            InvalidateRect(&top_, false);
        }
    } else if (held) {
        FillRow(row, item);
    }
}

void CWndItems::SortRows() {
    const ListSortOrder sort = sort_;
    const Hero* me = LocalHero();
    // The list hands over the row data, so a and b are item ids, not row numbers.
    list_.SortItems([sort, me](std::uintptr_t a, std::uintptr_t b, std::uintptr_t) {
        const ItemRecord* x = ItemRecordOf(int(a));
        const ItemRecord* y = ItemRecordOf(int(b));
        int order = 0;
        if (sort.column == 0)
            order = CompareNames(x->name, y->name);
        else if (sort.column == 1)
            order = GetItemCount(me, int(a)) - GetItemCount(me, int(b));
        else
            order = (SortSlot(*x) * kSlotSortWeight + x->level) - (SortSlot(*y) * kSlotSortWeight + y->level);
        return sort.Apply(order);
    });
}

// Selects an item's row and returns the id of the row selected afterwards, or -1 for none. Passing
// -1, or an item that is not listed, leaves the selection alone and reports the present one.
int CWndItems::SelectItem(int item) {
    if (item != -1 && list_.IsWindow()) {
        const int row = list_.FindItemByData(std::uintptr_t(item));
        if (row >= 0) {
            // Index -1 addresses all rows, which drops the old selection before the new row is
            // chosen.
            list_.SetItemState(-1, 0, platform::LVIS_SELECTED);
            SelectListRow(list_, row);
            // Set after the selection calls, because a notice about the deselected row could have
            // made Inspect store -1.
            inspected_ = item;
        }
    }
    const int row = SelectedRow();
    InvalidateRect(&top_, false);
    return row >= 0 ? RowId(row) : -1;
}

// With no row selected this stores -1, which PaintTop answers with the prompt to select an item.
void CWndItems::Inspect() {
    const int row = SelectedRow();
    inspected_ = row >= 0 ? RowId(row) : -1;
    InvalidateRect(&top_, false);
}

void CWndItems::OnListClick(platform::NotifyHeader*, std::intptr_t*) {
    PlaySoundByName("ListClick.wav");
    Inspect();
}

// Follows selection changes made without a click, such as by the arrow keys, and plays no sound.
void CWndItems::OnListChanged(platform::NotifyHeader*, std::intptr_t*) {
    Inspect();
}

void CWndItems::OnColumnClick(platform::NotifyHeader* header, std::intptr_t*) {
    sort_.Click(header);
    SortRows();
}

// Fills sale_ as well as the menu, so it must run before OnSellIt or OnSellAll can act on this
// row. Without a hero or a valid row the menu stays empty and sale_ unchanged.
platform::Menu CWndItems::BuildRowMenu(int row) {
    platform::Menu menu;
    const Hero* me = LocalHero();
    if (me == nullptr || row < 0 || row >= list_.GetItemCount()) return menu;
    const int id = RowId(row);
    const ItemRecord* it = ItemRecordOf(id);
    const int slot = EquipSlotOfKind(it->kind);
    // The offer is half the price, rounded down: 25 gives 12, while 1 gives 0 and so falls under
    // the lines for unsellable items. The item counts as equipped only when this very id sits in
    // the slot for its kind.
    sale_ = {id, slot >= 0 && me->equipped[slot] == id, it->price / 2};
    if (sale_.price < 1 || !IsShopOnOffer()) {
        AppendCannotSell(menu, it->name);
        return menu;
    }
    AppendSellOne(menu, platform::MF_STRING, it->name, sale_.price);
    // No full stop here, unlike the equipment panel's line: the text players know.
    menu.AppendMenu(platform::MF_STRING, kCmdSellAll, FormatText("Sell all the %s you can", it->name));
    return menu;
}

void CWndItems::OnListRightClick(platform::NotifyHeader* header, std::intptr_t*) {
    const int row = ClickedListRow(header);
    // A right click beside the rows opens no menu.
    if (row < 0) return;
    PlaySoundByName("ListClick.wav");
    platform::Menu menu = BuildRowMenu(row);
    TrackRowMenu(menu, this);
}

void CWndItems::OnSellIt() {
    sale_.SellOne(this);
}

void CWndItems::OnSellAll() {
    sale_.SellAll(this);
}

// Relies on the bagIcon_ rectangle left by the last PaintTop, so the bag can only be clicked where
// it was drawn.
void CWndItems::OnLButtonDown(std::uint32_t, platform::Point p) {
    int columns = 0, rows = 0;
    if (GetTrophyBagSize(columns, rows) > 0 && bagIcon_.Contains(p)) ShowTrophyBag(1);
}

void CWndItems::OnMouseMove(std::uint32_t, platform::Point) {
    platform::SetCursor(platform::LoadStandardCursor(platform::StandardCursor::kArrow));
}

// Composes the top area on canvas_: background first, then either the prompt or the inspected
// item's picture, name, properties and description, and last the bag icon, which therefore lies
// over the text.
void CWndItems::PaintTop() {
    if (!canvas_.IsLoaded()) return;
    PaintBackground();
    platform::DeviceContext& dc = *canvas_.Dc();
    const platform::Rect area{0, 0, kCanvasSide, kItemsTopHeight};
    // An inspected_ of -1 yields nullptr here and leads to the prompt.
    const ItemRecord* it = ItemRecordOf(inspected_);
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
        // The frame must lie wholly inside the strip: frame 3 of a 32-pixel-wide picture needs a
        // strip at least 128 wide.
        if (strip.IsLoaded() && w > 0 && (frame + 1) * w <= strip.GetWidth()) {
            CDIB twice;
            if (twice.Create(2 * w, 2 * h, strip.Pixel(0, 0), GamePalettePointer())) {
                const platform::Rect source{frame * w, 0, frame * w + w, h};
                const platform::Rect target{0, 0, 2 * w, 2 * h};
                strip.StretchDraw(twice, &target, &source);
                // The doubled picture is 2w by 2h, so subtracting w and h centres it on (70, 106);
                // a 32 by 32 frame covers 38..102 across and 74..138 down.
                canvas_.CopyFrom(twice, 70 - w, 106 - h, nullptr, strip.Pixel(0, 0));
            }
        }
        DrawShadowText(dc, {3, 0, area.right, 40}, it->name, kRed, kFace, -200, 1, kTextFlags);
        std::string props;
        // Each property adds its own line only when it applies, so the column closes up without
        // gaps.
        if (it->element != 0)
            props += FormatText("%s %d\r\n", GetElementName(it->element).c_str(), it->level);
        if (it->hpRestored != 0) props += FormatText("HP: %d\r\n", it->hpRestored);
        if (it->mpRestored != 0) props += FormatText("MP: %d\r\n", it->mpRestored);
        if (it->attack != 0) props += FormatText("A: %d\r\n", it->attack);
        if (it->defense != 0) props += FormatText("D: %d\r\n", it->defense);
        if (it->abilityPoints > 0) props += FormatText("Ability Points: %d\r\n", it->abilityPoints);
        // The level is listed as a requirement only while the hero is below it.
        if (it->level > me->level) props += FormatText("Req'd Level: %d\r\n", it->level);
        std::string why;
        // CanEquipItem writes its reason into why, which is shown only when it refuses.
        if (!CanEquipItem(me, inspected_, &why, true)) props += why + "\r\n";
        if (IsWorldEditorOpen()) props += FormatText("ID: I%d\r\n", inspected_);
        DrawShadowText(dc, {area.Width() / 2 + 5, 35 + 5, area.right - 5, area.bottom - 60 - 5}, props,
                       kWhite, kFace, 120, 1, kTextFlags);
        // Copied into a string of its own, so the uses are appended to the text and not to the
        // item record.
        std::string text = it->description;
        AppendItemUses(text, *it);
        DrawShadowText(dc, {5, area.Height() * 2 / 3 + 5, area.right - 5, area.bottom - 5}, text, kYellow,
                       kFace, 120, 1, kTextFlags);
    }
    int columns = 0, rows = 0;
    // Cleared on each paint, so that without a bag no stale rectangle remains for OnLButtonDown to
    // hit.
    bagIcon_ = {};
    if (GetTrophyBagSize(columns, rows) > 0) {
        // The icon fills the bottom right corner; across the 256-pixel canvas it spans 216..256.
        bagIcon_ = {area.right - kBagIconSide, area.bottom - kBagIconSide, area.right, area.bottom};
        DrawArtStripFrame(canvas_, Misc32StripSlot(), kTrophyBagIconFrame, bagIcon_.left, bagIcon_.top);
    }
}
