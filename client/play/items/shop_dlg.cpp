/*
 * Runs the shop window: a list of offered items on the right, with a picture, text and figures for
 * the selected one painted on the left. FillItemList loads an offer, sorts it and selects a row;
 * list notifications then lead to Describe, which stores the selected id in inspected_. Painting
 * and purchasing both work from that id, so it must follow the selection. While the window exists
 * it is registered in ThePossessionWindows, through which other panels can have its state icons
 * refreshed. Closing hides the window and leaves its contents in place.
 */
#include "play/items/shop_dlg.h"

#include <algorithm>
#include <string>

#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/window_positions.h"
#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/controls_common.h"
#include "platform/controls_list_view.h"
#include "platform/device_context.h"
#include "platform/message_ids.h"
#include "platform/resources.h"
#include "platform/window_dc.h"
#include "play/items/art_strips.h"
#include "play/items/canvas_paint.h"
#include "play/items/equipment_rules.h"
#include "play/items/item_icons.h"
#include "play/items/item_text.h"
#include "play/items/panel_refresh.h"
#include "play/items/shop_rules.h"
#include "play/items/spell_book.h"
#include "play/items/trophy_bag.h"
#include "resources/client_resources.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/game_tables.h"
#include "world/item_art.h"

namespace {

constexpr int kPetPictureFrame = 11;
constexpr char kFace[] = "Tempus Sans ITC";
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Colour kGreen = platform::Rgb(0, 255, 0);
constexpr platform::Colour kMaskColour = platform::Rgb(0, 128, 128);
constexpr unsigned kFlags = platform::kDtWordBreak | platform::kDtNoPrefix;

constexpr platform::DialogItemTemplate kItems[] = {
    {platform::ControlKind::kListView, kShopListId, "", 190, 20, 190, 150,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::LVS_REPORT | platform::LVS_SINGLESEL |
         platform::LVS_SHOWSELALWAYS | platform::LVS_SORTASCENDING},
    {platform::ControlKind::kButton, platform::IDOK, "Purchase", 250, 174, 60, 14,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_DEFPUSHBUTTON},
    {platform::ControlKind::kButton, platform::IDCANCEL, "X", 368, 4, 14, 12,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_PUSHBUTTON},
    {platform::ControlKind::kStatic, kShopDescriptionId, "Items For Sale", 190, 6, 170, 10,
     platform::WS_VISIBLE | platform::SS_NOPREFIX},
};
const platform::DialogTemplate kTemplate{148, "", platform::WS_POPUP, 0, 0, 387, 192, kItems};

// Holds the live dialog for the refresh callback, which captures nothing and so has to find the
// object here. It is null before initialisation and after destruction.
CShopDlg*& Instance() {
    static CShopDlg* shop = nullptr;
    return shop;
}

}  // namespace

const platform::DialogTemplate& ShopDialogTemplate() {
    return kTemplate;
}

CShopDlg::CShopDlg() : Dialog(kTemplate) {}

CShopDlg::~CShopDlg() {
    // Clearing the pointer before DestroyWindow makes a refresh during teardown do nothing.
    // Destroying the window in this destructor, not in the base one, lets WM_DESTROY still reach
    // this class's WindowProc.
    if (Instance() == this) Instance() = nullptr;
    if (IsWindow()) DestroyWindow();
}

bool CShopDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    Instance() = this;
    ThePossessionWindows().shop = this;
    ThePossessionWindows().refreshShopIcons = [] {
        if (Instance()) Instance()->RefreshIcons();
    };
    border_.Load(ArtPath("shopBorder256.bmp"), GamePalettePointer());
    platform::Surface strip;
    // If a bitmap resource fails to load, its image list stays empty and the dialog still opens.
    smallIcons_.Create(kIconStripSide, kIconStripSide, kMaskColour);
    if (platform::LoadBitmapResource(kEquipSlotIconsBitmapId, strip, &ClientResources()))
        smallIcons_.Add(strip);
    stateIcons_.Create(kIconStripSide, kIconStripSide, kMaskColour);
    if (platform::LoadBitmapResource(kEquipStateIconsBitmapId, strip, &ClientResources()))
        stateIcons_.Add(strip);
    if (auto* list = Item<platform::ListView>(kShopListId)) {
        list->SetImageList(&smallIcons_, platform::LVSIL_SMALL);
        list->SetImageList(&stateIcons_, platform::LVSIL_STATE);
        list->InsertColumn(0, "Item", platform::LVCFMT_LEFT, 130);
        list->InsertColumn(1, "Type", platform::LVCFMT_LEFT, 90);
        list->InsertColumn(2, "Price", platform::LVCFMT_LEFT, 60);
        // The list's rectangle arrives in screen coordinates, while all painting is done in client
        // coordinates.
        listRect_ = ScreenToClient(list->GetWindowRect());
    }
    const platform::Rect c = GetClientRect();
    const int margin = listRect_.top;
    // The info pane takes the space left of the list, with the list's top offset as its margin.
    // With the list at left 285 and top 30, the pane runs from x 30 to 270 and starts at y 30.
    info_ = {margin, margin, listRect_.left - margin / 2, c.bottom - 32};
    // The size is kept at 1 or more, so an empty client area does not ask for a canvas without
    // pixels.
    canvas_.Create(std::max(1, c.Width()), std::max(1, c.Height()), 0, GamePalettePointer());
    return true;
}

void CShopDlg::FillItemList(std::span<const int> ids) {
    auto* list = Item<platform::ListView>(kShopListId);
    if (list == nullptr) return;
    list->DeleteAllItems();
    sort_ = {};
    for (int id : ShopListedItems(ids)) {
        // ShopListedItems has already dropped ids that are out of range or not in use, which is
        // why the record is read without a null check.
        const ItemRecord* it = ItemRecordOf(id);
        // The list sorts on insertion, so a new row may not land at the end. The calls below must
        // use the returned index.
        const int row = list->InsertItem(list->GetItemCount(), it->name, ItemSlotIcon(it->kind));
        // The id travels with its row through sorting; icons, comparison and selection all read it
        // back from here.
        list->SetItemData(row, std::uintptr_t(id));
        list->SetItemText(row, 1,
                          FormatText("%s %d", GetEquipSlotName(it->kind - kItemKindFirstEquip), it->level));
        list->SetItemText(row, 2, FormatText("%d", it->price));
    }
    SortRows();
    RefreshIcons();
    // Selection comes after sorting, so it falls on the row that is shown first.
    if (list->GetItemCount() > 0)
        list->SetItemState(0, platform::LVIS_SELECTED | platform::LVIS_FOCUSED,
                           platform::LVIS_SELECTED | platform::LVIS_FOCUSED);
    // An empty offer selects nothing and may send no notification, so this direct call is what
    // resets inspected_ and the text.
    Describe();
}

void CShopDlg::RefreshIcons() {
    auto* list = Item<platform::ListView>(kShopListId);
    if (list == nullptr) return;
    for (int row = 0; row < list->GetItemCount(); ++row)
        list->SetItemState(row, platform::IndexToStateImageMask(ItemStateIcon(int(list->GetItemData(row)))),
                           platform::LVIS_STATEIMAGEMASK);
}

void CShopDlg::SortRows() {
    auto* list = Item<platform::ListView>(kShopListId);
    if (list == nullptr) return;
    // The comparison works on a copy of the sort state, taken once for the whole sort.
    const ListSortOrder sort = sort_;
    list->SortItems([sort](std::uintptr_t a, std::uintptr_t b, std::uintptr_t) {
        const ItemRecord* x = ItemRecordOf(int(a));
        const ItemRecord* y = ItemRecordOf(int(b));
        // The type column orders by kind and then level in a single number: kind 12 level 5 gives
        // 3077, below kind 13 level 0 with 3328. This holds while levels stay under 256.
        int order = sort.column == 0   ? CompareNames(x->name, y->name)
                    : sort.column == 1 ? (x->kind * 256 + x->level) - (y->kind * 256 + y->level)
                                       : x->price - y->price;
        return sort.Apply(order);
    });
}

void CShopDlg::Describe() {
    auto* list = Item<platform::ListView>(kShopListId);
    const int row = list ? list->GetNextItem(-1, platform::LVNI_SELECTED) : -1;
    // With no row selected the id becomes -1, and a lookup that finds no record brings up the
    // prompt text.
    inspected_ = row >= 0 ? int(list->GetItemData(row)) : -1;
    const ItemRecord* it = ItemRecordOf(inspected_);
    SetDlgItemText(kShopDescriptionId,
                   it ? std::string(it->description) : std::string("Please Select an Item"));
    // The background needs no erasing, because PaintInfo redraws the whole canvas, border
    // included.
    InvalidateRect(&info_, false);
}

void CShopDlg::OnPurchase() {
    // The id is copied first, so the message names the item that was bought even if inspected_
    // changes while PurchaseItem has a question on screen.
    const int item = inspected_;
    if (PurchaseItem(this, item) != 1) return;
    if (CMainFrame* frame = MainFrame()) frame->PostMessage(kMsgSelectItem, 0, item);
    // One purchase can alter the state of other rows too, so the icons of the whole list are set
    // again.
    RefreshIcons();
}

void CShopDlg::OnCancel() {
    PlaySoundByName("CloseDialog.wav");
    ShowWindow(platform::SW_HIDE);
}

void CShopDlg::PaintInfo() {
    if (!canvas_.IsLoaded()) return;
    // The border fill wipes the previous item, so the early return below leaves an empty pane.
    FillWithBorder(canvas_, border_);
    const ItemRecord* it = ItemRecordOf(inspected_);
    const Hero* me = LocalHero();
    if (it == nullptr || !it->inUse || me == nullptr) return;
    platform::DeviceContext& dc = *canvas_.Dc();
    const bool pet = it->kind == kPetItemKind;
    std::string title = it->name;
    if (pet) {
        // For a pet, imageIndex is a monster number, not a picture frame. Index 0 and numbers from
        // kMonsterCount up count as invalid.
        const int monster = it->imageIndex;
        title = monster >= 1 && monster < kMonsterCount ? FormatText("Pet %s", GetMonsterName(monster))
                                                        : "Invalid Pet Index";
        if (CDIB* strip = FindArtStripImage("disease", 0)) {
            const int h = strip->GetHeight();
            // Frames in this strip are square, so the height also serves as the frame width: at
            // height 64, frame 11 spans x 704 to 768.
            BlitStripFrame(canvas_, info_.left + 10, info_.top + 50, *strip, kPetPictureFrame * h, 0,
                           kPetPictureFrame * h + h, h, -1);
        }
    } else {
        int w = 0, h = 0;
        // The call also returns the size of one frame. With a width of 48, image index 3 is cut
        // from x 144 to 192.
        CDIB& strip = GetItemArtDib(it->kind, it->imageVariant, &w, &h);
        if (strip.IsLoaded() && w > 0)
            BlitStripFrame(canvas_, info_.left + 10, info_.top + 50, strip, it->imageIndex * w, 0,
                           it->imageIndex * w + w, h, -1);
    }
    DrawShadowText(dc, {info_.left, info_.top, info_.right, info_.top + 30}, title, kWhite, kFace, 150, 1,
                   kFlags);
    std::string why;
    // The reason for a refusal lands in why and is added to the description below.
    const bool usable = CanEquipItem(me, inspected_, &why, true);
    std::string text = FormatText("%s Character Level %d required. ", it->description, it->level);
    if (it->trophyConsumed > 0 && it->trophyConsumedCount > 0)
        text += FormatText(" Consumes %d %s.", it->trophyConsumedCount,
                           GetTrophyName(it->trophyConsumed).c_str());
    if (!usable) text += " " + why;
    DrawShadowText(dc, {info_.left, info_.top + info_.Height() / 2, info_.right, info_.bottom}, text, kWhite,
                   kFace, 100, 1, kFlags);
    std::string stats;
    if (pet) {
        const MonsterRecord* m =
            it->imageIndex >= 1 && it->imageIndex < kMonsterCount ? &MonsterTable()[it->imageIndex] : nullptr;
        if (m)
            stats = FormatText("%s %d\r\nHP:%d, MP:%d\r\nA:%d, D:%d\r\n", GetElementName(m->element).c_str(),
                               m->level, m->maxHP, m->maxMP, m->attackPoints, m->defensePoints);
    } else {
        const int slot = EquipSlotOfKind(it->kind);
        const bool worn = slot >= 0 && me->equipped[slot] == inspected_;
        const ItemRecord* other = slot >= 0 ? ItemRecordOf(EquippedForComparison(*me, slot)) : nullptr;
        // Record 0 stands for an empty slot here. Dropping it makes the differences count from
        // zero.
        if (other == ItemRecordOf(0)) other = nullptr;
        // Gives the signed change against the worn item: 12 against 9 yields (+3), 9 against 12
        // yields (-3), where %d supplies the minus itself. The result is empty for equal values,
        // for the worn item itself and for an item the hero can't use.
        auto diff = [&](int mine, int theirs) -> std::string {
            if (worn || !usable) return {};
            const int d = mine - theirs;
            return d != 0 ? FormatText(" (%s%d)", d > 0 ? "+" : "", d) : std::string();
        };
        if (it->attack != 0 || it->defense != 0) {
            stats +=
                FormatText("Att: %d%s\r\n", it->attack, diff(it->attack, other ? other->attack : 0).c_str());
            stats += FormatText("Def: %d%s\r\n", it->defense,
                                diff(it->defense, other ? other->defense : 0).c_str());
        }
        if (it->hpRestored != 0) stats += FormatText("HP: %d\r\n", it->hpRestored);
        if (it->mpRestored != 0) stats += FormatText("MP: %d\r\n", it->mpRestored);
        if (it->abilityPoints > 0) stats += FormatText("AP: %d\r\n", it->abilityPoints);
        // The required level is repeated among the figures when it is above the hero's own.
        if (it->level > me->level) stats += FormatText("Level: %d\r\n", it->level);
        if (!usable) stats += "CAN'T USE\r\n";
    }
    // The figures start 8 pixels right of the pane's middle and 30 below its top, clear of the
    // picture and the title.
    DrawShadowText(dc, {info_.left + info_.Width() / 2 + 8, info_.top + 30, info_.right, info_.bottom}, stats,
                   kGreen, kFace, 100, 1, kFlags);
}

std::intptr_t CShopDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    using namespace platform;
    switch (message) {
        case WM_NCHITTEST:
            // The popup has no title bar, so its own surface reports itself as one and the window
            // can be dragged by any spot not covered by a control.
            return HTCAPTION;
        case WM_ERASEBKGND:
        case WM_PAINT:
            return PaintCanvasMessage(*this, canvas_, message, [this] { PaintInfo(); });
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
            if (header && int(header->idFrom) == kShopListId) {
                // Setting a state icon also raises LVN_ITEMCHANGED, so Describe can run many times
                // during a refresh. It must not change the list's items, or it would trigger
                // itself.
                if (header->code == LVN_ITEMCHANGED || header->code == NM_CLICK) {
                    Describe();
                } else if (header->code == LVN_COLUMNCLICK) {
                    sort_.Click(header);
                    SortRows();
                }
            }
            break;
        }
        case WM_DESTROY:
            // The position has to be saved while the window still exists.
            SaveWindowPosition(*this, "Shop");
            if (Instance() == this) Instance() = nullptr;
            // Both entries are removed so that other panels do not call into a destroyed window.
            ThePossessionWindows().shop = nullptr;
            ThePossessionWindows().refreshShopIcons = nullptr;
            break;
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
