/*
 * Offers the spells the local vessa may learn in a sortable list and buys the selected one with
 * unspent PP. LearnableSpells filters the spell table, FillList turns the result into rows whose
 * item data is the spell id, and sorting, button state and purchase read the spell back through
 * that id. WindowProc routes button presses, selection changes and column clicks to those methods.
 * OnInitDialog has to create the columns before the first FillList, and the check box works
 * through a stored option that LearnableSpells reads.
 */
#include "play/items/learn_spell_dlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "chat/chat_colours.h"
#include "chat/chat_print.h"
#include "chat/chat_state.h"
#include "core/game_message_box.h"
#include "frontend/colour_table.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/controls_buttons.h"
#include "platform/controls_list_view.h"
#include "platform/device_context.h"
#include "platform/message_ids.h"
#include "platform/resources.h"
#include "platform/window_dc.h"
#include "play/combat/action_effect.h"
#include "play/combat/fight_rules.h"
#include "play/items/canvas_paint.h"
#include "play/items/item_icons.h"
#include "play/items/skill_training.h"
#include "play/items/spell_book.h"
#include "play/map/quest_tokens.h"
#include "resources/client_resources.h"
#include "session/peer_session.h"
#include "session/send_packet.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/game_text.h"
#include "world/options.h"

namespace {

constexpr int kHiddenFromLearning = 2;
constexpr int kSoundLearned = 63;
constexpr int kTextCostsTooMuch = 29;
constexpr int kTextInsufficientPP = 27;
constexpr int kChatKindSpellLearned = 3;
constexpr platform::Colour kPaleYellow = platform::Rgb(255, 255, 153);
constexpr platform::Colour kYellow = platform::Rgb(255, 255, 0);
constexpr platform::Colour kBlack = platform::Rgb(0, 0, 0);

constexpr platform::DialogItemTemplate kItems[] = {
    {platform::ControlKind::kListView, kLearnSpellListId, "", 12, 14, 256, 130,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::LVS_REPORT | platform::LVS_SINGLESEL |
         platform::LVS_SHOWSELALWAYS},
    {platform::ControlKind::kButton, kHideHighSpellsId, "Hide spells above my Level", 12, 150, 140, 10,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_AUTOCHECKBOX},
    {platform::ControlKind::kButton, kLearnSpellButtonId, "Learn Spell", 160, 148, 56, 14,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::WS_DISABLED | platform::BS_PUSHBUTTON},
    {platform::ControlKind::kButton, platform::IDCANCEL, "Done", 222, 148, 46, 14,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_PUSHBUTTON},
};
const platform::DialogTemplate kTemplate{
    kLearnSpellTemplate, "Learn New Spells", platform::WS_POPUP, 0, 0, 280, 170, kItems};

// Null for a missing table, an id outside 0 to kSpellCount - 1 or an entry not in use. Ids that
// come out of LearnableSpells have passed the same tests, which is why FillList and SortRows
// dereference the result without checking it.
const SpellRecord* Spell(int spell) {
    const SpellRecord* spells = SpellTable();
    if (spells == nullptr || spell < 0 || spell >= kSpellCount || !spells[spell].inUse) return nullptr;
    return &spells[spell];
}

std::string PowerText(const SpellRecord& s) {
    std::string text;
    DescribeSpellPower(text, s.damage, IsGroupSpell(s));
    return text;
}

std::string Fmt(const char* fmt, auto... args) {
    char text[512];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

}  // namespace

// An empty result also stands for no local hero or no spell table. The option is read once per
// call from the stored setting, not from the check box, so a caller that changes it must store it
// first.
std::vector<int> LearnableSpells() {
    std::vector<int> out;
    const Hero* me = LocalHero();
    const SpellRecord* spells = SpellTable();
    if (me == nullptr || spells == nullptr) return out;
    const bool hideHigh = GetOption(kOptionHideHighSpells) != 0;
    for (int id = 0; id < kSpellCount; ++id) {
        const SpellRecord& s = spells[id];
        if (!s.inUse || HasSpell(id) || s.ppCost < 1 || (s.flags & kHiddenFromLearning) != 0) continue;
        // The element range is checked before CanCastSpell sees the element. levelRequired is
        // compared with the vessa's own level, while s.level goes with the element in CanCastSpell
        // below.
        if (s.element < 0 || s.element >= kHeroElements || s.levelRequired > me->level) continue;
        if (!HasToken(s.tokenRequired)) continue;
        if (hideHigh && !CanCastSpell(s.level, s.element)) continue;
        out.push_back(id);
    }
    return out;
}

CLearnSpellDlg::CLearnSpellDlg(platform::Window* parent) : Dialog(kTemplate, parent) {}

CLearnSpellDlg::~CLearnSpellDlg() {
    if (IsWindow()) DestroyWindow();
}

bool CLearnSpellDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    border_.Load(ArtPath("shopBorder256.bmp"), GamePalettePointer());
    const platform::Rect c = GetClientRect();
    canvas_.Create(std::max(1, c.Width()), std::max(1, c.Height()), 0, GamePalettePointer());
    platform::Surface strip;
    castIcons_.Create(kIconStripSide, kIconStripSide, kIconMaskColour);
    if (platform::LoadBitmapResource(kSpellIconsBitmapId, strip, &ClientResources())) castIcons_.Add(strip);
    if (auto* list = Item<platform::ListView>(kLearnSpellListId)) {
        list->SetBkColour(kPaleYellow);
        list->SetTextBkColour(kPaleYellow);
        // The list gets the address of castIcons_, so the image list has to live as long as the
        // control.
        list->SetImageList(&castIcons_, platform::LVSIL_SMALL);
        // The column indexes double as the sort keys in SortRows: 0 name, 1 cost, 2 element,
        // anything else power.
        list->InsertColumn(0, "Spell", platform::LVCFMT_LEFT, 110);
        list->InsertColumn(1, "PP", platform::LVCFMT_LEFT, 50);
        list->InsertColumn(2, "Element", platform::LVCFMT_LEFT, 70);
        list->InsertColumn(3, "Power", platform::LVCFMT_LEFT, 135);
    }
    if (auto* box = Item<platform::Button>(kHideHighSpellsId))
        box->SetCheck(GetOption(kOptionHideHighSpells) != 0 ? 1 : 0);
    FillList();
    return true;
}

void CLearnSpellDlg::FillList() {
    auto* list = Item<platform::ListView>(kLearnSpellListId);
    if (list == nullptr) return;
    list->DeleteAllItems();
    for (int id : LearnableSpells()) {
        const SpellRecord& s = *Spell(id);
        // Icon 1 marks a spell the vessa can cast now, icon 0 one that OnLearn would refuse for
        // lack of skill.
        const int row =
            list->InsertItem(list->GetItemCount(), s.name, CanCastSpell(s.level, s.element) ? 1 : 0);
        // Row numbers change with sorting and deletion; the id kept here does not, so the other
        // methods find the spell through it.
        list->SetItemData(row, std::uintptr_t(id));
        list->SetItemText(row, 1, Fmt("%d", s.ppCost));
        list->SetItemText(row, 2, Fmt("%s %d", GetElementName(s.element).c_str(), s.level));
        list->SetItemText(row, 3, PowerText(s));
    }
    SortRows();
    UpdateButton(false);
}

std::vector<int> CLearnSpellDlg::RowSpells() const {
    std::vector<int> out;
    const auto* list = Item<platform::ListView>(kLearnSpellListId);
    if (list == nullptr) return out;
    for (int row = 0; row < list->GetItemCount(); ++row) out.push_back(int(list->GetItemData(row)));
    return out;
}

// With column 0 ascending at the start, a click on 0 gives descending, then a click on 1 sorts
// ascending by cost, and a second click on 1 descending.
void CLearnSpellDlg::SortBy(int column) {
    descending_ = column == sortColumn_ ? !descending_ : false;
    sortColumn_ = column;
    SortRows();
}

void CLearnSpellDlg::SortRows() {
    auto* list = Item<platform::ListView>(kLearnSpellListId);
    if (list == nullptr) return;
    const int column = sortColumn_;
    const bool down = descending_;
    list->SortItems([column, down](std::uintptr_t a, std::uintptr_t b, std::uintptr_t) {
        const SpellRecord& x = *Spell(int(a));
        const SpellRecord& y = *Spell(int(b));
        int order = 0;
        switch (column) {
            case 0:
                order = CompareIgnoreCase(x.name, y.name);
                break;
            case 1:
                order = x.ppCost - y.ppCost;
                break;
            case 2:
                // Groups by element, then level: element 2 level 15 gives 215 and sorts before
                // element 3 level 1 with 301. This holds as long as levels stay below 100.
                order = (x.element * 100 + x.level) - (y.element * 100 + y.level);
                break;
            default:
                // Compares the raw damage number, not the text shown in the Power column.
                order = x.damage - y.damage;
                break;
        }
        return down ? -order : order;
    });
}

// The click flag only decides whether the sound plays. The button is enabled on cost alone; the
// elemental skill is checked in OnLearn, which explains a refusal in a message.
void CLearnSpellDlg::UpdateButton(bool click) {
    auto* list = Item<platform::ListView>(kLearnSpellListId);
    const Hero* me = LocalHero();
    const int row = list ? list->GetNextItem(-1, platform::LVNI_SELECTED) : -1;
    const SpellRecord* s = row >= 0 ? Spell(int(list->GetItemData(row))) : nullptr;
    if (s != nullptr && click) PlaySoundByName("ListClick.wav");
    if (platform::Window* button = GetDlgItem(kLearnSpellButtonId))
        button->EnableWindow(s != nullptr && me != nullptr && s->ppCost <= me->unspentPP);
}

// Checks skill and cost again before anything changes, because an enabled button says nothing
// about the skill and the points may have changed since.
void CLearnSpellDlg::OnLearn() {
    auto* list = Item<platform::ListView>(kLearnSpellListId);
    Hero* me = LocalHero();
    const int row = list ? list->GetNextItem(-1, platform::LVNI_SELECTED) : -1;
    if (row < 0 || me == nullptr) return;
    const int id = int(list->GetItemData(row));
    const SpellRecord* s = Spell(id);
    if (s == nullptr || s->ppCost < 0) return;
    if (!CanCastSpell(s->level, s->element)) {
        GameMessageBox(this, "Your skill in this element is not high enough.", "Insufficient Elemental Skill",
                       0);
        return;
    }
    if (me->unspentPP < s->ppCost) {
        const std::string text = GameText(kTextCostsTooMuch);
        GameMessageBox(this, text, GameTextCaption(kTextInsufficientPP), 0);
        return;
    }
    // From here on the purchase goes through. The button is disabled first so that the same
    // selection can't be bought twice, then the points are taken, the row removed and the spell
    // added.
    if (platform::Window* button = GetDlgItem(kLearnSpellButtonId)) button->EnableWindow(false);
    AddUnspentPoints(*me, -static_cast<long long>(s->ppCost));
    PlaySoundId(kSoundLearned, 1, 0);
    list->DeleteItem(row);
    LearnSpell(id);
    // The record belongs to the spell table, not to the row, so the name can still be read after
    // DeleteItem.
    const std::string line = Fmt("%s has learned a new spell: %s", me->name, s->name);
    PrintChat(line, ChatColour(kActorTextSlot));
    if (IsPlayingOnline()) SendPacket('C', kChatKindSpellLearned, kActorTextSlot, CurrentChannel(), 0, line);
}

// Stores the option before refilling, since LearnableSpells reads the stored value. A missing
// check box counts as unchecked.
void CLearnSpellDlg::OnHideToggled() {
    const auto* box = Item<platform::Button>(kHideHighSpellsId);
    StoreOption(kOptionHideHighSpells, box && box->GetCheck() ? 1 : 0);
    FillList();
}

std::intptr_t CLearnSpellDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    using namespace platform;
    switch (message) {
        case WM_NCHITTEST:
            return HTCAPTION;  // a borderless popup: all of it drags
        case WM_ERASEBKGND:
        case WM_PAINT:
            return PaintCanvasMessage(*this, canvas_, message, [this] { FillWithBorder(canvas_, border_); });
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORDLG: {
            // Here wParam carries a ControlColours to fill in: yellow text on a transparent
            // ground, so the painted canvas shows through behind it.
            auto* colours = reinterpret_cast<ControlColours*>(wParam);
            if (!colours) break;
            colours->text = kYellow;
            colours->background = kBlack;
            colours->transparent = true;
            return 1;
        }
        case WM_COMMAND: {
            const int id = int(LowWord(wParam));
            if (id == kLearnSpellButtonId) {
                OnLearn();
                return 0;
            }
            if (id == kHideHighSpellsId) {
                OnHideToggled();
                return 0;
            }
            break;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
            if (header && int(header->idFrom) == kLearnSpellListId) {
                // Item changes cover selection by keyboard too; only a real click asks for the
                // sound.
                if (header->code == LVN_ITEMCHANGED || header->code == NM_CLICK) {
                    UpdateButton(header->code == NM_CLICK);
                } else if (header->code == LVN_COLUMNCLICK) {
                    SortBy(reinterpret_cast<const NmListView*>(header)->iSubItem);
                }
            }
            break;
        }
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
