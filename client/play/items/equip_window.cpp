/*
 * Shows what the local hero wears above a list of the equipment it owns, and turns clicks into
 * equipping, selling, filtering and pet commands. OnCreate publishes the window and a refill
 * callback, through which other code has FillItemList rebuild the rows. BuildRowMenu leaves the
 * sale and the equip or un-equip choice in members that the command handlers read later. PaintTop
 * draws the slots first, because DrawSlots records the rectangles used for mouse hits and may
 * change the item DrawInfo describes. In a battle, changes are tied to the actor's turn.
 */
#include "play/items/equip_window.h"

#include <algorithm>
#include <string>

#include "chat/aliases.h"
#include "chat/slash_commands.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "core/vessas_view.h"
#include "editor/world_editor_state.h"
#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/device_context.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "play/items/canvas_paint.h"
#include "play/items/equipment_rules.h"
#include "play/items/item_icons.h"
#include "play/items/item_text.h"
#include "play/items/panel_refresh.h"
#include "play/items/possessions.h"
#include "play/items/shop_rules.h"
#include "play/items/spell_book.h"
#include "play/pets/pet_battle.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene_block.h"
#include "resources/client_resources.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/game_tables.h"
#include "world/item_art.h"

namespace {

constexpr int kSlots = 14;
constexpr int kCanvasSide = 256;
constexpr int kInfoHeight = 70;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 21;
constexpr int kButtonX = 4;
constexpr int kTrainHandTop = 78;
constexpr int kTrainPetTop = 104;
constexpr int kPetBattleTop = 130;
constexpr int kHideJunkTop = 156;
constexpr int kNameColumnWidth = 140;
constexpr int kTypeColumnWidth = 100;
// The highest item kind that counts as equipment here, both when listing and when equipping.
constexpr int kLastListKind = 99;
constexpr int kSoundEquip = 39;
constexpr std::uint32_t kTraceEquip = 2;
constexpr int kSlotSortWeight = 1000;
constexpr char kFace[] = "Tempus Sans ITC";
constexpr platform::Colour kRed = platform::Rgb(255, 0, 0);
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Colour kCyan = platform::Rgb(0, 255, 255);
constexpr platform::Colour kYellow = platform::Rgb(255, 255, 0);
constexpr platform::Colour kTeal = platform::Rgb(0, 128, 128);
constexpr platform::Colour kGreen = platform::Rgb(0, 255, 0);
constexpr platform::Colour kMaskColour = platform::Rgb(0, 128, 128);
constexpr unsigned kTextFlags = platform::kDtWordBreak | platform::kDtNoPrefix;

// Offsets of the slot pictures on the canvas, by slot number. Slots 2 to 9 share one place, so if
// several are shown, a later one lands on top of an earlier one.
constexpr platform::Point kSlotOffsets[kSlots] = {{136, 6},   {136, 62}, {80, 62},  {80, 62},  {80, 62},
                                                  {80, 62},   {80, 62},  {80, 62},  {80, 62},  {80, 62},
                                                  {136, 134}, {192, 62}, {80, 134}, {192, 134}};

// The open window, or null. It is set in OnCreate and cleared in OnDestroy, so the free functions
// can find it.
CWndEquip*& Instance() {
    static CWndEquip* window = nullptr;
    return window;
}

// The local player's actor in the scene, if any.
Actor* MyActor() {
    const int slot = FindSceneActor(PlayerSerial());
    return slot >= 0 ? SceneActor(slot) : nullptr;
}

bool BattleRunning() {
    const CSceneWnd* scene = TheSceneFightState().sceneWindow;
    return ViewMode() == kModeScene && scene != nullptr && scene->battle;
}

// While a battle runs, possessions change only on one's own turn.
bool TurnAllows() {
    if (!BattleRunning()) return true;
    const Actor* mine = MyActor();
    // A player without an actor in the scene is not held to turns.
    return mine == nullptr || mine->actionStatus == kActorAwaitingChoice;
}

struct PetButton {
    std::string text;
    bool recall = false;
    bool myTurn = false;
};

PetButton ReadPetButton() {
    PetButton button;
    int recall = 0, myTurn = 0;
    GetPetButtonState(button.text, recall, myTurn);
    button.recall = recall != 0;
    button.myTurn = myTurn != 0;
    return button;
}

}  // namespace

// Minus one lets every slot through; otherwise it is a slot number, the item kind less
// kItemKindFirstEquip. It lives outside the window, so the choice survives closing and reopening.
int& EquipTypeFilter() {
    static int filter = -1;
    return filter;
}

bool& EquipHideWeak() {
    static bool hide = false;
    return hide;
}

// Puts the world's own icon strip in place of the built-in one. A missing or unreadable file
// leaves the list with the icons it already has.
void LoadEquipIcons() {
    CWndEquip* w = Instance();
    if (w == nullptr) return;
    std::string path;
    FindThemedFile(path, "art\\equipIcons.bmp", 1);
    CDIB strip;
    if (strip.Load(path, GamePalettePointer()) != 1 || strip.GetHeight() <= 0) return;
    w->UseWorldIcons(strip);
}

void CWndEquip::UseWorldIcons(const CDIB& strip) {
    // Each icon is a square as high as the strip, so an image of 160 by 16 is cut into ten icons.
    const int h = strip.GetHeight();
    worldIcons_.Create(h, h, kMaskColour);
    // A failed add returns before the list is switched over to the new icons.
    if (worldIcons_.Add(strip.GetSurface()) < 0) return;
    list_.SetImageList(&worldIcons_, platform::LVSIL_SMALL);
}

CWndEquip::CWndEquip() = default;

CWndEquip::~CWndEquip() {
    // Done while the object is still a CWndEquip, so its own message map handles the destruction
    // and OnDestroy can withdraw the shared pointers.
    if (IsWindow()) DestroyWindow();
}

const platform::MessageMap& CWndEquip::GetMessageMap() const {
    using namespace platform;
    using C = CWndEquip;
    // Built once and shared; messages without an entry here go on to ListPanel's map.
    static const MessageMap map{&ListPanel::GetMessageMap(),
                                {
                                    OnMessage(WM_LBUTTONUP, &C::OnLButtonUp),
                                    OnNotify(NM_CLICK, kEquipListId, &C::OnListClick),
                                    OnNotify(LVN_ITEMCHANGED, kEquipListId, &C::OnListChanged),
                                    OnNotify(NM_RCLICK, kEquipListId, &C::OnListRightClick),
                                    OnNotify(NM_DBLCLK, kEquipListId, &C::OnListDoubleClick),
                                    OnNotify(LVN_COLUMNCLICK, kEquipListId, &C::OnColumnClick),
                                    OnCommand(kCmdEquipIt, &C::OnEquipIt),
                                    OnCommand(kCmdSellIt, &C::OnSellIt),
                                    OnCommand(kCmdSellAll, &C::OnSellAll),
                                }};
    return map;
}

int CWndEquip::OnCreate(platform::CreateStruct*) {
    using namespace platform;
    // Must come before LoadEquipIcons, which reaches this window through Instance().
    Instance() = this;
    ThePossessionWindows().equip = this;
    // The callback looks the window up at each call instead of capturing it, so it does nothing
    // once Instance() is null.
    ThePossessionWindows().refillEquip = [] {
        if (Instance()) Instance()->FillItemList();
    };
    background_.Load(ArtPath("bkEquip.jpg"), GamePalettePointer());
    canvas_.Create(kCanvasSide, kCanvasSide, 0, GamePalettePointer());
    Surface strip;
    smallIcons_.Create(kIconStripSide, kIconStripSide, kMaskColour);
    if (LoadBitmapResource(kEquipSlotIconsBitmapId, strip, &ClientResources())) smallIcons_.Add(strip);
    stateIcons_.Create(kIconStripSide, kIconStripSide, kMaskColour);
    if (LoadBitmapResource(kEquipStateIconsBitmapId, strip, &ClientResources())) stateIcons_.Add(strip);
    if (CreateList(kEquipListId, {{"Equipment", kNameColumnWidth}, {"Type", kTypeColumnWidth}})) {
        list_.SetImageList(&smallIcons_, LVSIL_SMALL);
        list_.SetImageList(&stateIcons_, LVSIL_STATE);
    }
    // Comes last because it replaces the small icons set just above; run earlier, it would be
    // undone by them.
    LoadEquipIcons();
    return 0;
}

void CWndEquip::OnDestroy() {
    if (Instance() == this) Instance() = nullptr;
    ThePossessionWindows().equip = nullptr;
    ThePossessionWindows().refillEquip = nullptr;
    Default();
}

// The buttons keep fixed places; the top area's width and the list follow the window's size.
void CWndEquip::OnSize(std::uintptr_t, std::intptr_t) {
    const platform::Rect c = GetClientRect();
    top_ = {0, 0, c.right, kEquipTopHeight};
    trainHand_ = {kButtonX, kTrainHandTop, kButtonX + kButtonWidth, kTrainHandTop + kButtonHeight};
    trainPet_ = {kButtonX, kTrainPetTop, kButtonX + kButtonWidth, kTrainPetTop + kButtonHeight};
    petBattle_ = {kButtonX, kPetBattleTop, kButtonX + kButtonWidth, kPetBattleTop + kButtonHeight};
    hideJunk_ = {kButtonX, kHideJunkTop, kButtonX + kButtonWidth, kHideJunkTop + kButtonHeight};
    showAll_ = {196, 10, 236, 50};
    PlaceList(kEquipTopHeight);
}

const platform::Rect& CWndEquip::ButtonRect(int hover) const {
    switch (hover) {
        case kHoverTrainHand:
            return trainHand_;
        case kHoverTrainPet:
            return trainPet_;
        case kHoverPetBattle:
            return petBattle_;
        case kHoverShowAll:
            return showAll_;
        // Any number not named above gives the Hide Junk rectangle, so callers should pass button
        // numbers and not slots or -1.
        default:
            return hideJunk_;
    }
}

// Rebuilds the list from the hero's possessions and both filters, then restores the selection.
// Without a hero or item table the list stays empty.
void CWndEquip::FillItemList() {
    if (!list_.IsWindow()) return;
    background_.Load(ArtPath("bkEquip.jpg"), GamePalettePointer());
    // Both the row and its item are remembered, since deleting the rows loses the selection and
    // sorting can move the item.
    const int oldRow = SelectedRow();
    const int oldItem = oldRow >= 0 ? RowId(oldRow) : -1;
    list_.DeleteAllItems();
    const Hero* me = LocalHero();
    const ItemRecord* items = ItemTable();
    if (me == nullptr || items == nullptr) return;
    for (int id = 0; id < kItemCount; ++id) {
        const ItemRecord& it = items[id];
        if (!it.inUse || it.kind < kItemKindFirstEquip || it.kind > kLastListKind || GetItemCount(me, id) < 1)
            continue;
        const int slot = it.kind - kItemKindFirstEquip;
        const int icon = ItemStateIcon(id);
        // Marks an item that is not worn but compares as equal to the worn one. The hide filter
        // keeps such items along with those of icon 2 or 3.
        const bool equal = icon == 1 && GetEquipState(me, id) == 0 && CompareWithEquipped(me, id, true) == 0;
        if (EquipTypeFilter() >= 0 && slot != EquipTypeFilter()) continue;
        if (EquipHideWeak() && icon != 2 && icon != 3 && !equal) continue;
        // The icon number is the slot plus one, so slot 0 takes the second picture of the strip.
        const int row = list_.InsertItem(list_.GetItemCount(), it.name, slot + 1);
        // The row carries the item number, because row positions change with sorting.
        list_.SetItemData(row, std::uintptr_t(id));
        list_.SetItemState(row, platform::IndexToStateImageMask(icon), platform::LVIS_STATEIMAGEMASK);
        list_.SetItemText(row, 1, FormatText("%s %d", GetEquipSlotName(slot), it.level));
    }
    SortRows();
    // Looked up after sorting, when the rows have their final places. If the item is gone, the
    // same position is used: old row 7 with 7 rows left becomes row 6, and an empty list gives -1,
    // no selection.
    int row = oldItem >= 0 ? list_.FindItemByData(std::uintptr_t(oldItem)) : -1;
    if (row < 0 && oldRow >= 0) row = std::min(oldRow, list_.GetItemCount() - 1);
    if (row >= 0) SelectListRow(list_, row);
}

void CWndEquip::SortRows() {
    const ListSortOrder sort = sort_;
    // The type column sorts by slot, then level. Slot 3 at level 25 counts 3025 and slot 2 at
    // level 900 counts 2900, a difference of 125 that puts slot 3 later; levels below 1000 cannot
    // cross into the next slot.
    list_.SortItems([sort](std::uintptr_t a, std::uintptr_t b, std::uintptr_t) {
        const ItemRecord* x = ItemRecordOf(int(a));
        const ItemRecord* y = ItemRecordOf(int(b));
        int order = 0;
        if (sort.column == 0)
            order = CompareNames(x->name, y->name);
        else
            order = ((x->kind - kItemKindFirstEquip) * kSlotSortWeight + x->level) -
                    ((y->kind - kItemKindFirstEquip) * kSlotSortWeight + y->level);
        return sort.Apply(order);
    });
}

void CWndEquip::InspectRow(int row) {
    if (row < 0) return;
    const int id = RowId(row);
    if (EquipSlotOfItem(id) >= 0) inspected_ = id;
    // DrawInfo prefers a button's hint, and a hovered slot would replace inspected_ in DrawSlots,
    // so the hover has to go for the row's item to show.
    hover_ = -1;
    RepaintTop();
}

void CWndEquip::RepaintTop() {
    InvalidateRect(&top_, false);
}

void CWndEquip::OnListClick(platform::NotifyHeader*, std::intptr_t*) {
    const int row = SelectedRow();
    if (row < 0) return;
    PlaySoundByName("ListClick.wav");
    InspectRow(row);
}

void CWndEquip::OnListChanged(platform::NotifyHeader*, std::intptr_t*) {
    // This notification also comes for keyboard moves and for selections made by the program, so
    // it plays no click sound.
    InspectRow(SelectedRow());
}

void CWndEquip::OnListDoubleClick(platform::NotifyHeader*, std::intptr_t*) {
    // An earlier right click may have left the mode on un-equip; a double click asks to equip.
    unequipMode_ = false;
    // Posted, not called, so the list control finishes its own notification before OnEquipIt
    // empties and refills it.
    PostMessage(platform::WM_COMMAND, kCmdEquipIt);
}

void CWndEquip::OnColumnClick(platform::NotifyHeader* header, std::intptr_t*) {
    sort_.Click(header);
    // The existing rows are reordered in place; no refill is needed.
    SortRows();
}

// Builds the right-click menu and, as a side effect, sets unequipMode_ and sale_ for the command
// that follows. The menu comes back empty when there is no hero, no such row or an item that fits
// no slot.
platform::Menu CWndEquip::BuildRowMenu(int row) {
    platform::Menu menu;
    const Hero* me = LocalHero();
    if (me == nullptr || row < 0 || row >= list_.GetItemCount()) return menu;
    const int id = RowId(row);
    const ItemRecord* it = ItemRecordOf(id);
    const int slot = it ? EquipSlotOfKind(it->kind) : -1;
    if (slot < 0) return menu;
    const bool allowed = CanEquipItem(me, id, nullptr, true);
    sale_.equipped = false;
    const bool gate = TurnAllows();
    const ItemRecord* worn = ItemRecordOf(EquippedForComparison(*me, slot));
    // Item 0 stands for nothing worn and counts as zero. An attack of 12 against a worn 15 shows
    // -3, and against an empty slot 12.
    const int dA = it->attack - (worn && worn != ItemRecordOf(0) ? worn->attack : 0);
    const int dD = it->defense - (worn && worn != ItemRecordOf(0) ? worn->defense : 0);
    std::uint32_t equipFlags = platform::MF_STRING;
    std::string equipText;
    // Tested before the equip rules, so a worn item can be taken off even if the hero no longer
    // meets them.
    if (me->equipped[slot] == id) {
        equipText = FormatText("Un-Equip %s", it->name);
        unequipMode_ = true;
        sale_.equipped = true;
    } else if (allowed) {
        equipText = FormatText("Equip %s (A: %s%d, D: %s%d)", it->name, PlusSign(dA).c_str(), dA,
                               PlusSign(dD).c_str(), dD);
        unequipMode_ = false;
    } else {
        equipText = FormatText("Cannot Equip %s", it->name);
        equipFlags |= platform::MF_GRAYED;
        unequipMode_ = true;
    }
    // Outside one's turn the entry stays visible with its text but cannot be chosen.
    if (!gate) equipFlags |= platform::MF_GRAYED | platform::MF_DISABLED;
    menu.AppendMenu(equipFlags, kCmdEquipIt, equipText);
    // Half the price, rounded down: 25 sells for 12.
    sale_.price = it->price / 2;
    sale_.item = id;
    // Unlike the items panel, a price of 1 (sold for 0) shows the sale greyed, not refused.
    if (it->price == 0 || !IsShopOnOffer()) {
        AppendCannotSell(menu, it->name);
        return menu;
    }
    std::uint32_t sellFlags = platform::MF_STRING;
    // Both sale entries share these flags, so they are open or greyed together.
    if (!gate || sale_.price <= 0) sellFlags |= platform::MF_GRAYED | platform::MF_DISABLED;
    AppendSellOne(menu, sellFlags, it->name, sale_.price);
    menu.AppendMenu(sellFlags, kCmdSellAll, FormatText("Sell all the %s you can.", it->name));
    return menu;
}

void CWndEquip::OnListRightClick(platform::NotifyHeader* header, std::intptr_t*) {
    const int row = ClickedListRow(header);
    if (row < 0) return;
    PlaySoundByName("ListClick.wav");
    platform::Menu menu = BuildRowMenu(row);
    TrackRowMenu(menu, this);
}

// Equips the selected item, or empties its slot when unequipMode_ is set, then brings the panel,
// the shop icons, the scene actor and the server up to date.
void CWndEquip::OnEquipIt() {
    Hero* me = LocalHero();
    if (me == nullptr) return;
    if (Actor* mine = MyActor()) {
        // A double click gets here without the menu's turn check, so a turn already spent in
        // battle is refused here.
        if (mine->actionStatus == kActorNoAction && BattleRunning()) return;
        mine->actionStatus = kActorNoAction;  // equipping spends the turn
    }
    const int row = SelectedRow();
    if (row >= 0) {
        TraceLog(kTraceEquip, "OnEquipIt");
        const int id = RowId(row);
        const ItemRecord* it = ItemRecordOf(id);
        if (it && it->kind >= kItemKindFirstEquip && it->kind <= kLastListKind) {
            const int slot = it->kind - kItemKindFirstEquip;
            // Item 0 empties the slot.
            EquipItem(me, slot, unequipMode_ ? 0 : id);
            // Treating the slot as hovered makes the next paint outline it and describe what it
            // now holds.
            hover_ = slot;
            PlaySoundId(kSoundEquip, 1, 0);
            RepaintTop();
            // The state icons and the hide filter depend on what is worn, so the whole list is
            // rebuilt.
            FillItemList();
            RefreshShopIcons();
        }
    }
    // Worked out again after the slots changed and before the hero is copied to its actor, since
    // the old weapon may just have come off.
    me->handInUse = GetCurrentWeapon();
    SyncHeroToActor(*me, 2);
    SendPacket('s', 1);
}

void CWndEquip::OnSellIt() {
    // The item and price are those BuildRowMenu stored for the row that was right-clicked.
    sale_.SellOne(this);
}

void CWndEquip::OnSellAll() {
    sale_.SellAll(this);
}

// Gives a slot number, a button number or -1. Slots come first and count if they were drawn in the
// last paint and hold an item; an empty one is passed over.
int CWndEquip::HitTest(platform::Point p) const {
    for (int s = 0; s < kSlots; ++s)
        if (slotShown_[std::size_t(s)] && slotRects_[std::size_t(s)].Contains(p)) {
            const Hero* me = LocalHero();
            if (me && me->equipped[s] != 0) return s;
        }
    for (int h = kHoverTrainHand; h <= kHoverHideJunk; ++h)
        if (ButtonRect(h).Contains(p)) return h;
    return -1;
}

void CWndEquip::OnMouseMove(std::uint32_t, platform::Point p) {
    platform::SetCursor(platform::LoadStandardCursor(platform::StandardCursor::kArrow));
    const int hover = HitTest(p);
    // Repainting just on a change spares a full redraw for each mouse move.
    if (hover != hover_) {
        hover_ = hover;
        RepaintTop();
    }
}

void CWndEquip::OnLButtonDown(std::uint32_t, platform::Point p) {
    for (int h = kHoverTrainHand; h <= kHoverHideJunk; ++h) {
        if (!ButtonRect(h).Contains(p)) continue;
        if (h == kHoverPetBattle) {
            Actor* mine = MyActor();
            // The pet button is ignored unless it is the actor's turn, and pressing it spends that
            // turn at once, before the button is released.
            if (mine == nullptr || mine->actionStatus != kActorAwaitingChoice) return;
            mine->actionStatus = kActorNoAction;
        }
        // Held buttons are numbered from 2 so that a positive value means one is down: the first
        // is 2, the second 3. OnLButtonUp takes the same offset off again.
        pressed_ = h - kHoverTrainHand + 2;
        // With the mouse captured, the release arrives even outside the window. OnLButtonUp does
        // not look at the point, so dragging away does not cancel the press.
        SetCapture();
        return;
    }
    // A click on a slot picture limits the list to that slot. Unlike HitTest, this accepts empty
    // slots too.
    for (int s = 0; s < kSlots; ++s)
        if (slotShown_[std::size_t(s)] && slotRects_[std::size_t(s)].Contains(p)) {
            EquipTypeFilter() = s;
            FillItemList();
            RepaintTop();
            return;
        }
}

void CWndEquip::OnLButtonUp(std::uint32_t, platform::Point) {
    if (pressed_ <= 0) return;
    ReleaseCapture();
    const int button = pressed_;
    // Cleared before the action runs, so another release without a press does nothing.
    pressed_ = -1;
    switch (button + kHoverTrainHand - 2) {
        case kHoverTrainHand:
            if (CMainFrame* frame = MainFrame()) frame->PostMessage(kMsgHandTraining);
            break;
        case kHoverTrainPet:
            DoSlashCommand(std::string_view("/pet"));
            break;
        case kHoverPetBattle: {
            ClearAfk();
            std::string text;
            int recall = 0, myTurn = 0;
            // Asked again at the release, so the choice between recall and summon follows the
            // pet's state now and not the one last painted.
            GetPetButtonState(text, recall, myTurn);
            PetCommand(recall ? kPetRecall : kPetSummon);
            break;
        }
        case kHoverShowAll:
            EquipTypeFilter() = -1;
            RepaintTop();
            FillItemList();
            break;
        case kHoverHideJunk:
            EquipHideWeak() = !EquipHideWeak();
            RepaintTop();
            FillItemList();
            break;
        default:
            break;
    }
}

void CWndEquip::DrawSlots() {
    const Hero* me = LocalHero();
    if (me == nullptr) return;
    bool anyHand = false;
    // If any hand slot holds an item, the empty ones are hidden. If none does, one empty hand
    // picture is shown, at slot firstHand + 1.
    for (int s = kFirstHandSlot; s <= kLastHandSlot; ++s) anyHand = anyHand || me->equipped[s] != 0;
    for (int s = 0; s < kSlots; ++s) {
        // Reset first, so that a slot skipped by any of the checks below cannot be hit with the
        // mouse.
        slotShown_[std::size_t(s)] = false;
        const int id = me->equipped[s];
        if (IsHandSlot(s) && id == 0 && (anyHand || s != me->firstHand + 1)) continue;
        const ItemRecord* it = id != 0 ? ItemRecordOf(id) : nullptr;
        int w = 0, h = 0;
        // An empty slot uses variant 0 of its kind's art as a placeholder.
        CDIB& strip = GetItemArtDib(s + kItemKindFirstEquip, it ? it->imageVariant : 0, &w, &h);
        if (!strip.IsLoaded() || w <= 0 || h <= 0) continue;
        platform::Rect source{1, 1, w - 1, h - 1};
        if (it) {
            const int frame = it->imageIndex;
            // Frames lie side by side, each with its first row and column left out. With w = 50,
            // frame 2 spans columns 101 up to 150.
            source = {1 + frame * w, 1, w + frame * w, h};
            // A frame past the end of the strip is skipped before its rectangle is recorded, so
            // nothing invisible can be clicked.
            if (source.right > strip.GetWidth()) continue;
        }
        const platform::Point at{1 + kSlotOffsets[s].x, 1 + kSlotOffsets[s].y};
        BlitStripFrame(canvas_, at.x, at.y, strip, source.left, source.top, source.right, source.bottom, -1);
        slotRects_[std::size_t(s)] = {at.x, at.y, at.x + source.Width(), at.y + source.Height()};
        slotShown_[std::size_t(s)] = true;
        if (hover_ == s && id != 0) {
            const platform::Rect& r = slotRects_[std::size_t(s)];
            DrawOutlineRect(*canvas_.Dc(), {r.left - 3, r.top - 3, r.right + 3, r.bottom + 3}, kRed, 1);
            // Set while drawing, so DrawInfo later in the same paint describes the slot under the
            // mouse.
            inspected_ = id;
        }
    }
}

void CWndEquip::DrawButtons() {
    platform::DeviceContext& dc = *canvas_.Dc();
    const Actor* mine = MyActor();
    // The pet button is bright just when a press on it would be accepted.
    const bool myTurn = mine != nullptr && mine->actionStatus == kActorAwaitingChoice;
    struct Button {
        int hover;
        const char* label;
        platform::Colour colour;
    } buttons[] = {
        {kHoverTrainHand, "Train Hand", kCyan},
        {kHoverTrainPet, "Train Pet", kCyan},
        {kHoverPetBattle, ReadPetButton().recall ? "Recall " : "Call ", myTurn ? kCyan : kTeal},
        {kHoverHideJunk, "Hide Junk", EquipHideWeak() ? kYellow : kCyan},
        {kHoverShowAll, "Show\r\nAll", EquipTypeFilter() < 0 ? kYellow : kCyan},
    };
    for (const Button& b : buttons) {
        const platform::Rect& r = ButtonRect(b.hover);
        DrawOutlineRect(dc, r, b.colour, 1);
        // Windows centres text vertically for single lines alone, so the labels are single-line
        // except Show All, which needs its line break.
        const bool twoLines = b.hover == kHoverShowAll;
        DrawShadowText(dc, r, b.label, b.colour, kFace, -110, 1,
                       platform::kDtNoPrefix | platform::kDtVCenter |
                           (twoLines ? platform::kDtWordBreak : platform::kDtSingleLine));
    }
    // Drawn after the loop, so it goes over the button's outline and label.
    DrawPetButton(dc, &canvas_, ButtonRect(kHoverPetBattle));
}

void CWndEquip::DrawInfo() {
    platform::DeviceContext& dc = *canvas_.Dc();
    const platform::Rect info{8, kEquipTopHeight - kInfoHeight, kCanvasSide - 4, kEquipTopHeight};
    const platform::Rect second{info.left, info.top + 20, info.right, info.bottom};
    struct Hint {
        const char* title;
        const char* text;
    };
    // Indexed by hover number less kHoverTrainHand, so the order must match those constants. The
    // null text is filled from the pet's current state when drawn.
    static const Hint hints[] = {
        {"Training Room", "Enter the training room to boost your weapons skills."},
        {"Dudurovove Pen", "Summon the Dudurovove Training Center so as to care for your pets."},
        {"Summon Pet To Battle", nullptr},
        {"Show All Types",
         "Click here to display all types of equipment, or click on just the type you wish to see."},
        {"Hide Weak Equipment",
         "This hides equipment, of the selected type, which would not improve your situation."},
    };
    // A button's hint takes the place of the item description.
    if (hover_ >= kHoverTrainHand && hover_ <= kHoverHideJunk) {
        const Hint& h = hints[hover_ - kHoverTrainHand];
        DrawShadowText(dc, info, h.title, kGreen, kFace, 120, 1, kTextFlags);
        DrawShadowText(dc, second, h.text ? std::string(h.text) : ReadPetButton().text, kYellow, "Arial", 90,
                       1, kTextFlags);
        return;
    }
    const ItemRecord* it = ItemRecordOf(inspected_);
    if (it == nullptr || !it->inUse) return;
    int w = 0, h = 0;
    CDIB& strip = GetItemArtDib(it->kind, it->imageVariant, &w, &h);
    int textLeft = info.left;
    if (strip.IsLoaded() && w > 0) {
        const int frame = it->imageIndex;
        // The whole frame must fit: frame 3 of width 50 needs a strip of 200 pixels. Without a
        // picture the text starts at the left edge instead of beside it.
        if ((frame + 1) * w <= strip.GetWidth()) {
            BlitStripFrame(canvas_, info.left, info.top, strip, 1 + frame * w, 1, w + frame * w, h, -1);
            textLeft += w + 4;
        }
    }
    DrawShadowText(dc, {textLeft, info.top, info.right, info.bottom}, it->name, kGreen, kFace, 120, 1,
                   kTextFlags);
    std::string text = FormatText("(L: %d,  A: %s%d,  D: %s%d) ", it->level, PlusSign(it->attack).c_str(),
                                  it->attack, PlusSign(it->defense).c_str(), it->defense);
    text += it->description;
    AppendItemUses(text, *it);
    // The item number is shown just while the world editor is open.
    if (IsWorldEditorOpen()) text += FormatText("(ID: I%d)\r\n", inspected_);
    DrawShadowText(dc, {textLeft, second.top, second.right, second.bottom}, text, kWhite, "Arial", 90, 1,
                   kTextFlags);
}

void CWndEquip::PaintTop() {
    if (!canvas_.IsLoaded()) return;
    PaintBackground();
    platform::DeviceContext& dc = *canvas_.Dc();
    DrawShadowText(dc, {8, 0, kCanvasSide, 40}, "Equipment", kRed, kFace, 180, 1, kTextFlags);
    // Must run before DrawInfo, which reads the item it may have changed.
    DrawSlots();
    int attack = 0, defence = 0;
    // Without a hero both sums stay at zero and the rest is still drawn.
    if (const Hero* me = LocalHero()) SumEquippedPoints(*me, attack, defence);
    DrawShadowText(dc, {8, 34, 130, 74},
                   FormatText("Att: %s%d\r\nDef: %s%d", PlusSign(attack).c_str(), attack,
                              PlusSign(defence).c_str(), defence),
                   kWhite, kFace, 110, 1, kTextFlags);
    DrawButtons();
    DrawInfo();
}
