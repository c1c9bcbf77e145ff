/*
 * Keeps the party, which exists only as leader serials in the hero records, and shows it as a list
 * below a character card. JoinParty rewrites those serials, sends a packet and refreshes the list.
 * MarkPartySlots decides which heroes are listed, RefreshPartyList builds the rows from its marks,
 * and PartyRowMark picks the row pictures. Tick repeats the refresh while the window is visible,
 * and UpdateActorStatusRow changes single rows for scene actors in between. Rows carry the serial
 * as item data, which is how clicks, menu commands and the card find their hero.
 */
#include "community/party_window.h"

#include <cstdio>
#include <string>

#include "chat/chat_print.h"
#include "chat/slash_commands.h"
#include "community/community_services.h"
#include "core/debug_log.h"
#include "core/frame_services.h"
#include "core/game_message_box.h"
#include "core/trace_log.h"
#include "frontend/colour_table.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/controls_common.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "play/play_rules.h"
#include "play/scene_block.h"
#include "resources/client_resources.h"
#include "session/packet_scene.h"
#include "session/send_packet.h"
#include "session/world_choice_services.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/game_text.h"
#include "world/options.h"
#include "world/world_crc.h"

namespace {
constexpr int kPartyIconSide = 16;
constexpr platform::Colour kIconMask = platform::Rgb(0, 128, 128);
constexpr platform::Colour kRowText = platform::Rgb(255, 255, 255);
constexpr platform::Colour kRowBack = platform::Rgb(64, 64, 64);
constexpr int kListFontSize = 110;
constexpr int kMsgPartyLocked = 40;
constexpr int kMsgPartyLockedCaption = 41;
constexpr int kMsgYouJoin = 64;
constexpr int kOkBox = 0;
constexpr int kFullHeroState = 1;
constexpr std::uint32_t kTraceStatus = 2;

struct Column {
    const char* heading;
    int width;
};
constexpr Column kColumns[] = {{"Vessa", 110}, {"Lev.", 30}, {"HP", 55}, {"MP", 55}, {"Leader", 100}};

CWndStatus*& WindowSlot() {
    static CWndStatus* window = nullptr;
    return window;
}

// Turns an out-of-range index into null, so the result of a failed search can be passed in
// unchecked.
Hero* Slot(int i) {
    Hero* heroes = HeroTable();
    return heroes && i >= 0 && i < kHeroSlots ? &heroes[i] : nullptr;
}

// Serials are stored unsigned but tested as signed: 0 and values with the top bit set are never
// looked up.
Hero* HeroOf(std::uint32_t serial) {
    return std::int32_t(serial) > 0 ? Slot(FindHeroBySerNum(serial)) : nullptr;
}

const Actor* ActorOf(std::uint32_t serial) {
    SceneBlock* scene = PacketScene();
    int i = FindSceneActor(serial);
    return scene && i >= 0 && i < kSceneActors ? &scene->actors[i] : nullptr;
}

// The own lock is read from the preferences, which OnPartyCommand toggles; for others the flag in
// the hero record counts.
bool PartyLocked(const Hero& h) {
    return &h == LocalHero() ? Prefs().lockParty != 0 : h.partyPreference != 0;
}

std::string Format(const char* format, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The values a row and the card show: the scene's actor when there is one.
VessaCardValues ValuesOf(const Hero& h) {
    // Serial, name, defence, attack and class come from the hero record in either case. The rest
    // is taken as a block from one source, so actor and hero values don't mix. A field added to
    // take must exist under the same name in both Actor and Hero.
    VessaCardValues v;
    v.serial = h.serial;
    v.name = std::string(FixedText(h.name));
    v.defence = h.defenceTotal;
    v.attack = h.attackTotal;
    v.classNumber = h.classNumber;
    // The scene's actor and the hero record name these fields alike. The pet's copy in pet_battle.cpp
    // stays apart on purpose: a pet record has no gold or title and fills the pet message's fields.
    auto take = [&v](const auto& from) {
        v.level = from.level;
        v.hitPoints = from.hitPoints;
        v.maxHitPoints = from.maxHitPoints;
        v.magicPoints = from.magicPoints;
        v.maxMagicPoints = from.maxMagicPoints;
        v.gold = from.gold;
        v.experience = from.experience;
        v.strength = from.abilities[0];
        v.wisdom = from.abilities[1];
        v.stamina = from.abilities[2];
        v.agility = from.abilities[3];
        v.dexterity = from.abilities[4];
        v.variant = from.titleVariant;
    };
    if (const Actor* a = ActorOf(h.serial))
        take(*a);
    else
        take(h);
    return v;
}

void Fill(CVessaCard& card, const VessaCardValues& v) {
    // The order differs from the abilities array: wisdom is second there but comes after dexterity
    // here.
    card.SetVessa(v.serial, v.name.c_str(), v.defence, v.attack, v.hitPoints, v.maxHitPoints, v.magicPoints,
                  v.maxMagicPoints, v.level, v.classNumber, v.gold, v.experience, v.strength, v.stamina,
                  v.agility, v.dexterity, v.wisdom, v.variant);
}
}  // namespace

// ---- the party itself ----

bool MarkPartySlots() {
    // Rebuilds the marks of all slots, which RefreshPartyList then uses as the membership list.
    // The own slot is marked without conditions; another needs a positive serial and one tie:
    // nearby, the same leader, following or leading the own character, or the same scene host. A
    // leader or host serial of 0 means none and is ruled out first, or heroes without a leader
    // would all match each other.
    Hero* me = LocalHero();
    if (me == nullptr) return false;
    const MapNearbyMarks& near = TheMapNearbyMarks();
    bool followed = false;
    for (int i = 0; i < kHeroSlots; ++i) {
        Hero& h = *Slot(i);
        h.partyMark = 0;
        if (i == kLocalHeroSlot) {
            h.partyMark = 1;
            continue;
        }
        if (h.state == kHeroFree || std::int32_t(h.serial) <= 0) continue;
        bool follows = h.partyLeaderSerial == me->serial;
        followed = followed || follows;
        if ((near.valid && near.nearby[i]) ||
            (me->partyLeaderSerial != 0 && h.partyLeaderSerial == me->partyLeaderSerial) || follows ||
            h.serial == me->partyLeaderSerial ||
            (me->sceneHostSerial != 0 && h.sceneHostSerial == me->sceneHostSerial))
            h.partyMark = 1;
    }
    return followed;
}

int PartyRowMark(const Hero& h, bool followed) {
    const Hero* me = LocalHero();
    if (me == nullptr) return kPartyNone;
    // Say the own serial is 7. While 7 follows 12, row 12 gets the leader picture and the other
    // followers of 12 the follower one. While 7 follows nobody and 9 follows 7, the own row gets
    // the leader picture and row 9 the follower one.
    if ((me->partyLeaderSerial != 0 && h.serial == me->partyLeaderSerial) || (&h == me && followed))
        return kPartyLeader;
    if ((me->partyLeaderSerial != 0 && h.partyLeaderSerial == me->partyLeaderSerial && &h != me) ||
        h.partyLeaderSerial == me->serial)
        return kPartyFollower;
    if (ActorOf(h.serial) == nullptr && h.maxMagicPoints == 0) return kPartyNoActor;
    return kPartyNone;
}

// A serial that isn't positive as a signed number, normally 0, means leaving the present party.
void JoinParty(std::uint32_t serial) {
    Hero* me = LocalHero();
    if (me == nullptr) return;
    std::uint32_t oldLeader = 0;
    std::uint32_t target = 0;
    if (std::int32_t(serial) > 0) {
        Hero* t = HeroOf(serial);
        if (t == nullptr || t == me || t->state != kHeroPresent) return;
        if (t->partyLeaderSerial == me->serial) t->partyLeaderSerial = 0;
        // Joining a follower means joining its leader: if 9 follows 12, choosing 9 makes 12 the
        // target. Only one step is taken, and 9 stays the target when 12 isn't in the hero table.
        if (t->partyLeaderSerial != 0) {
            if (Hero* up = HeroOf(t->partyLeaderSerial); up && up != me) t = up;
        }
        if (PartyLocked(*t)) {
            GameMessageBox(nullptr, GameText(kMsgPartyLocked), GameTextCaption(kMsgPartyLockedCaption),
                           kOkBox);
            return;
        }
        // With this preference on, the target's worldCrc must equal the own one. A value of 0
        // picks the cautious text, another mismatch the modified-file text, and both return before
        // the own leader serial is changed.
        if (Prefs().avoidModifiedQuestFiles && t->worldCrc != WorldCrc()) {
            if (t->worldCrc != 0)
                GameMessageBox(
                    nullptr,
                    "This vessa marches to the beat of a different quest file, and you have indicated "
                    "you wish to avoid treading in such waters.\r\nYou do not join the party.",
                    "Modified Quest File Detected", kOkBox);
            else
                GameMessageBox(
                    nullptr,
                    "This vessa has not made camp in your presence and you are not sure whether or "
                    "not their quest file is compatible with yours...\r\nAsk them to camp again in "
                    "front of you.",
                    "You are Cautious", kOkBox);
            return;
        }
        target = t->serial;
        me->partyLeaderSerial = target;
        t->partyLeaderSerial = 0;
        char text[128];
        std::snprintf(text, sizeof text, GameText(kMsgYouJoin), std::string(FixedText(t->name)).c_str());
        PrintChat(text, ChatColour(0));
    } else if (me->partyLeaderSerial != 0) {
        oldLeader = me->partyLeaderSerial;
        me->partyLeaderSerial = 0;
        PrintChat("You leave the party.", ChatColour(0));
    }
    // The own followers move along: if 11 follows the own serial 7, joining 12 makes 11 follow 12,
    // and leaving sets its leader to 0. The target is skipped so that it can't become its own
    // leader.
    for (int i = 1; i < kHeroSlots; ++i) {
        Hero& h = *Slot(i);
        if (h.state != kHeroFree && h.partyLeaderSerial == me->serial && h.serial != target)
            h.partyLeaderSerial = target;
    }
    SendPacket('p', std::int32_t(target != 0 ? 0 : oldLeader));
    RefreshPartyList();
}

void BuildPartyMenuItems(std::uint32_t serial, platform::Menu& menu) {
    using namespace platform;
    Hero* me = LocalHero();
    Hero* h = HeroOf(serial);
    if (me == nullptr || h == nullptr) return;
    bool otherScene = h->sceneHostSerial != 0 && h->sceneHostSerial != me->sceneHostSerial;
    // Joining is greyed for the leader already followed. It is also greyed for a hero in another
    // scene that is locked, or that refuses modified players while HeroCheaterMark is set for the
    // own hero.
    bool grey =
        (me->partyLeaderSerial != 0 && me->partyLeaderSerial == h->serial) ||
        (otherScene && (h->sceneLocked != 0 || (h->refusesModified != 0 && HeroCheaterMark(*me) != 0)));
    menu.AppendMenu(MF_STRING | (grey ? MF_GRAYED : 0), kCmdJoinParty, "Join Party");
    menu.AppendMenu(MF_STRING, kCmdLeaveParty, "Leave Party");
    menu.AppendMenu(MF_SEPARATOR);
    if (h != me) {
        bool locked = PartyLocked(*h);
        // Greyed and with command id 0, this entry only reports the hero's lock and can't be
        // chosen.
        menu.AppendMenu(MF_STRING | MF_GRAYED | (locked ? MF_CHECKED : 0), 0,
                        locked ? "Doesn't want to lead more people." : "Is willing to lead party.");
        if (h->partyLeaderSerial == me->serial) {
            char text[96];
            std::snprintf(text, sizeof text, "Boot %s from Party", std::string(FixedText(h->name)).c_str());
            menu.AppendMenu(MF_STRING, kCmdBootFromParty, text);
        }
    } else {
        menu.AppendMenu(MF_STRING | (Prefs().lockParty ? MF_CHECKED : 0), kCmdLockParty,
                        "Lock Party (No New Followers)");
    }
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kCmdBuyHaloPoints, "Buy Halo Points");
}

// False lets WindowProc hand the command on to the base class. The selected serial matters only
// for joining and booting; leaving and locking act on the own character.
bool OnPartyCommand(int id, std::uint32_t selected) {
    switch (id) {
        case kCmdJoinParty:
            JoinParty(selected);
            return true;
        case kCmdLeaveParty:
            JoinParty(0);
            return true;
        case kCmdLockParty:
            Prefs().lockParty = Prefs().lockParty ? 0 : 1;
            SavePreferences();
            SendPacket('s', kFullHeroState);
            return true;
        case kCmdBootFromParty:
            // Only the packet is sent here. The hero table is left as it is, so the row changes
            // only once the hero's record does.
            SendPacket('p', 0, std::int32_t(selected));
            return true;
        case kCmdBuyHaloPoints:
            DoSlashCommand(std::string_view("/halo"));
            return true;
        default:
            return false;
    }
}

// ---- the window ----

CWndStatus* StatusWindow() {
    return WindowSlot();
}

int RefreshPartyList() {
    CWndStatus* w = StatusWindow();
    // The result is -1 without a window, so JoinParty and other party code can call this whether
    // or not one exists.
    return w ? w->RefreshPartyList() : -1;
}

void RebuildPartyList() {
    RefreshPartyList();
}

int UpdateActorStatusRow(int actor, int show) {
    CWndStatus* w = StatusWindow();
    return w ? w->UpdateActorStatusRow(actor, show) : -1;
}

void RedrawPartyHalo() {
    if (CWndStatus* w = StatusWindow()) w->RepaintStatusHalos();
}

CWndStatus::CWndStatus() {
    // Registered before the actual window is created, which is why methods reached through
    // StatusWindow check IsWindow before using the controls.
    WindowSlot() = this;
}

CWndStatus::~CWndStatus() {
    if (WindowSlot() == this) WindowSlot() = nullptr;
}

std::intptr_t CWndStatus::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case platform::WM_CREATE: {
            std::intptr_t r = platform::Window::WindowProc(message, wParam, lParam);
            OnCreateChildren();
            return r;
        }
        case platform::WM_SIZE:
            Layout();
            break;
        case platform::WM_ERASEBKGND:
            // Reports the background as erased, so none is painted under the card and the list,
            // which avoids flicker.
            return 1;
        case platform::WM_NOTIFY: {
            auto* n = reinterpret_cast<const platform::NmListView*>(lParam);
            if (n == nullptr || int(n->hdr.idFrom) != kIdcPartyList) break;
            // A mouse click plays a sound, while LVN_ITEMCHANGED also catches selection by
            // keyboard and stays silent. Moving the selection notifies for the row that loses it
            // too, so only a new state containing LVIS_SELECTED counts.
            if (n->hdr.code == platform::NM_CLICK) OnListClick(true);
            if (n->hdr.code == platform::LVN_ITEMCHANGED && (n->uChanged & platform::LVIF_STATE) != 0 &&
                (n->uNewState & platform::LVIS_SELECTED) != 0)
                OnListClick(false);
            if (n->hdr.code == platform::NM_RCLICK) OnListRightClick();
            return 0;
        }
        case platform::WM_COMMAND:
            if (OnPartyCommand(int(platform::LowWord(wParam)), SelectedSerial())) return 0;
            break;
        default:
            break;
    }
    return platform::Window::WindowProc(message, wParam, lParam);
}

void CWndStatus::OnCreateChildren() {
    using namespace platform;
    list_.CreateEx(0, "",
                   WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                       LVS_SORTASCENDING | LVS_NOSORTHEADER,
                   {}, this, kIdcPartyList);
    int i = 0;
    for (const Column& c : kColumns) list_.InsertColumn(i++, c.heading, LVCFMT_LEFT, c.width);
    list_.SetTextColour(kRowText);
    list_.SetTextBkColour(kRowBack);
    list_.SetBkColour(kRowBack);
    list_.SetFont(CreatePointFont(ScaleFont(kListFontSize), "Tempus Sans ITC"));
    images_.Create(kPartyIconSide, kPartyIconSide, kIconMask);
    Surface strip;
    if (LoadBitmapResource(kPartyMarksBitmapId, strip, &ClientResources())) images_.Add(strip);
    list_.SetImageList(&images_, LVSIL_SMALL);
    card_.CreateEx(0, "", WS_CHILD | WS_VISIBLE, {}, this, kIdcPartyCard);
    Layout();
}

void CWndStatus::Layout() {
    // WM_SIZE can arrive before the list exists; OnCreateChildren therefore lays out once more at
    // its end.
    if (!list_.IsWindow()) return;
    platform::Rect c = GetClientRect();
    card_.MoveWindow({0, 0, c.Width(), kPartyCardHeight});
    // The bottom edge is never above the top one: a client area 200 high gives the list a height
    // of 0, not -56.
    list_.MoveWindow(
        {0, kPartyCardHeight, c.Width(), c.bottom > kPartyCardHeight ? c.bottom : kPartyCardHeight});
}

std::uint32_t CWndStatus::SelectedSerial() const {
    int row = list_.GetNextItem(-1, platform::LVNI_SELECTED);
    return row >= 0 ? std::uint32_t(list_.GetItemData(row)) : 0;
}

int CWndStatus::RowOfSerial(std::uint32_t serial, const char* name, bool insert) {
    int row = list_.FindItemByData(serial);
    if (row >= 0 || !insert) return row;
    // The list sorts itself, so the new row may not land at the end; only the returned index may
    // be used for it.
    row = list_.InsertItem(list_.GetItemCount(), name);
    if (row >= 0) list_.SetItemData(row, serial);
    return row;
}

int CWndStatus::RefreshPartyList() {
    Hero* me = LocalHero();
    if (me == nullptr || !list_.IsWindow()) return -1;
    bool followed = MarkPartySlots();
    std::uint32_t selected = SelectedSerial();
    lastRefresh_ = platform::clock::TickCount();
    // Goes from the bottom up because deleting row 2 turns row 3 into row 2, which a downward walk
    // would skip. Rows whose hero is missing or unmarked go, including those UpdateActorStatusRow
    // added for such actors.
    for (int row = list_.GetItemCount() - 1; row >= 0; --row) {
        std::uint32_t serial = std::uint32_t(list_.GetItemData(row));
        Hero* h = Slot(FindHeroBySerNum(serial));
        if (h == nullptr || h->partyMark == 0) {
            if (serial == selected) selected = 0;
            list_.DeleteItem(row);
        }
    }
    // With nothing selected, or the selected row just deleted, the card falls back to the own
    // character.
    if (selected == 0) selected = me->serial;
    int last = -1;
    for (int i = 0; i < kHeroSlots; ++i) {
        Hero& h = *Slot(i);
        if (h.partyMark == 0) continue;
        VessaCardValues v = ValuesOf(h);
        int row = RowOfSerial(h.serial, v.name.c_str(), true);
        if (row < 0) continue;
        list_.SetItemImage(row, PartyRowMark(h, followed));
        list_.SetItemText(row, 0, v.name);
        list_.SetItemText(row, 1, std::to_string(v.level));
        list_.SetItemText(row, 2, Format("%d/%d", v.hitPoints, v.maxHitPoints));
        list_.SetItemText(row, 3, Format("%d/%d", v.magicPoints, v.maxMagicPoints));
        if (h.serial == selected) {
            cardSerial_ = h.serial;
            Fill(card_, v);
        }
        last = row;
    }
    return last;
}

int CWndStatus::UpdateActorStatusRow(int actor, int show) {
    SceneBlock* scene = PacketScene();
    if (scene == nullptr || actor < 0 || actor >= kSceneActors || !list_.IsWindow()) return -1;
    const Actor& a = scene->actors[actor];
    if (a.serial < 0) return -1;
    std::uint32_t serial = std::uint32_t(a.serial);
    std::string name(FixedText(a.name));
    if (show == 0) {
        // Hiding must not create a row, hence the false. The result is the index the row had, or
        // -1 if there was none.
        int row = RowOfSerial(serial, name.c_str(), false);
        if (row >= 0) list_.DeleteItem(row);
        return row;
    }
    int row = RowOfSerial(serial, name.c_str(), true);
    if (row < 0) return -1;
    list_.SetItemText(row, 0, name);
    list_.SetItemText(row, 1, std::to_string(a.level));
    list_.SetItemText(row, 2, Format("%d/%d", a.hitPoints, a.maxHitPoints));
    list_.SetItemText(row, 3, Format("%d/%d", a.magicPoints, a.maxMagicPoints));
    Hero* me = LocalHero();
    // The own points are copied into the hero record because ValuesOf reads them from there once
    // the scene has no actor for this serial.
    if (me && serial == me->serial) {
        me->hitPoints = a.hitPoints;
        me->magicPoints = a.magicPoints;
    }
    if (serial == cardSerial_) {
        if (Hero* h = HeroOf(serial)) Fill(card_, ValuesOf(*h));
    }
    return row;
}

void CWndStatus::Tick() {
    if (!IsWindow()) return;
    card_.Animate();
    // The card animates on every call, but the list waits until just over a second has passed.
    // RefreshPartyList itself sets lastRefresh_, so a refresh from elsewhere also puts off the
    // next one here.
    if (!IsWindowVisible() ||
        !platform::clock::Elapsed(platform::clock::TickCount(), lastRefresh_, kPartyRefreshMs + 1))
        return;
    TraceLog(kTraceStatus, "Status OnTimer freshening monster tables.");
    RefreshPartyList();
}

void CWndStatus::RepaintStatusHalos() {
    if (!card_.IsWindow()) return;
    platform::Rect area = card_.HaloArea();
    card_.InvalidateRect(&area, false);
}

void CWndStatus::ShowOnCard(std::uint32_t serial) {
    // Remembered even when no hero is found; the card then keeps its old values, and
    // UpdateActorStatusRow can fill it once the hero is in the table.
    cardSerial_ = serial;
    if (Hero* h = HeroOf(serial)) Fill(card_, ValuesOf(*h));
}

void CWndStatus::OnListClick(bool sound) {
    int row = list_.GetNextItem(-1, platform::LVNI_SELECTED);
    std::uint32_t serial = row >= 0 ? std::uint32_t(list_.GetItemData(row)) : 0;
    // A click on empty space leaves no row selected, so the own character is shown instead,
    // provided it has a row.
    if (row < 0) {
        Hero* me = LocalHero();
        if (me == nullptr || list_.FindItemByData(me->serial) < 0) return;
        serial = me->serial;
    }
    if (sound) PlaySoundByName("ListClick.wav", 1, 0);
    ShowOnCard(serial);
}

void CWndStatus::OnListRightClick() {
    Hero* me = LocalHero();
    std::uint32_t serial = SelectedSerial();
    // A ghost gets no menu, nor does a row whose serial has no hero record, such as that of a
    // scene actor outside the hero table.
    if (me == nullptr || me->state == kHeroGhost || HeroOf(serial) == nullptr) return;
    platform::Menu menu;
    BuildPartyMenuItems(serial, menu);
    // The choice arrives in WindowProc as WM_COMMAND, where the selected serial is read again; the
    // one used here only shapes the menu.
    platform::TrackPopupMenu(menu, platform::TPM_LEFTALIGN | platform::TPM_RIGHTBUTTON,
                             platform::GetCursorPos(), this);
}
