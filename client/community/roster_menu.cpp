/*
 * Builds the popup menu for one player and carries out what is picked from it. Roster clicks
 * arrive in OnRosterListNotify, which sorts, points out a hero or opens the menu.
 * BuildPlayerMenuItems stores the player's serial and name in the shared PlayerMenuState and
 * appends the entries that fit. The picked command comes to OnPlayerMenuCommand, whose handlers
 * work from the stored serial and look the hero up anew, since that player may have left the table
 * meanwhile. The same state holds the sort column and direction that CompareRosterRows reads.
 */
#include "community/roster_menu.h"

#include <cstdio>
#include <string>

#include "chat/chat_options.h"
#include "chat/chat_services.h"
#include "community/community_services.h"
#include "community/guild_results.h"
#include "community/guild_script.h"
#include "community/pk_fight.h"
#include "community/roster.h"
#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "frontend/hero_skin.h"
#include "frontend/skin_categories.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "minigames/minigame_services.h"
#include "platform/controls_common.h"
#include "platform/controls_list_view.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "play/play_rules.h"
#include "play/scene_block.h"
#include "session/known_players.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "session/session_services.h"
#include "session/skin_transfer.h"
#include "session/sysop_commands_dlg.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/game_text.h"
#include "world/options.h"
#include "world/world_crc.h"

namespace {

constexpr std::uint32_t kDangerousMapFlag = 4;
constexpr int kPkAttackText = 66;
constexpr int kBuddyIcons = 9;
constexpr const char* kBuddyNames[kBuddyIcons] = {"Normal", "Heart",  "Shield", "Dunce", "Bones",
                                                  "Moon",   "Topper", "Flower", "Cipher"};
constexpr int kYesNoBox = 4;
constexpr int kYes = 6;
constexpr int kActorReloadMode = 0;

std::string Format(const char* format, auto... values) {
    char text[1024];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Serial 0 is refused whatever the lookup finds for it, so a handler that runs with no player
// chosen gets null.
Hero* Slot(std::uint32_t serial) {
    int slot = FindHeroBySerNum(serial);
    Hero* heroes = HeroTable();
    return (serial < 1 || slot < 0 || heroes == nullptr) ? nullptr : &heroes[slot];
}

Hero* MenuHero() {
    return Slot(ThePlayerMenu().serial);
}

// Folds A to Z by hand, so the order does not depend on the locale and other bytes compare as they
// are. When one text is the start of the other the shorter goes first: "Bob" against "bobby" gives
// -1, "Zed" against "adam" gives 1.
int LowerCompare(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Compares instead of subtracting, because a difference of unsigned serials wraps: 1 minus
// 3000000000 would come out as a positive number.
template <class T>
int Order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Ascending order of one column; the view flips it for the reverse order.
int CompareColumn(const Hero& a, const Hero& b, int column) {
    switch (column) {
        case 0:
            return LowerCompare(FixedText(a.name), FixedText(b.name));
        case 1:
            return Order(a.minutesPlayed, b.minutesPlayed);
        case 2:
            return LowerCompare(FixedText(a.guildName), FixedText(b.guildName));
        case 3:
            return Order(a.rating, b.rating);
        case 4:
            return LowerCompare(FixedText(a.skinName), FixedText(b.skinName));
        case 5:
            return Order(a.serial, b.serial);
        // The version decides first; the world checksum separates players on the same version.
        case 6: {
            int byVersion = Order(a.lastIncarnationVersion, b.lastIncarnationVersion);
            return byVersion != 0 ? byVersion : Order(a.lastWorldCrc, b.lastWorldCrc);
        }
        case 7:
            return Order(a.cheaterMark, b.cheaterMark);
        case 8:
            return Order(a.languageRating, b.languageRating);
        default:
            return 0;
    }
}

bool IsMe(std::uint32_t serial) {
    return serial == PlayerSerial();
}

// Decides whether the attack entry is greyed. A dangerous map stands in for the killer flag of
// both players. This is a first filter on cheap conditions: OnPKAttack tests again when the
// command runs, and adds the server's rules, hit points, level advantage, distance and weariness,
// so an enabled entry can still be refused.
bool PkAttackAllowed(const Hero& target) {
    const Hero* me = LocalHero();
    if (me == nullptr || !IsIncarnated() || !IsPlayingOnline()) return false;
    bool dangerous = GetCurrentMapFlags(kDangerousMapFlag) != 0;
    return me->state == kHeroPresent && target.state == kHeroPresent && (me->playerKiller || dangerous) &&
           (target.playerKiller || dangerous) && me->sceneHostSerial == 0 && target.sceneHostSerial == 0 &&
           !IsMe(target.serial) && me->away == 0 && !IsMarkedCheater();
}

std::uint32_t Greyed(bool grey) {
    return grey ? platform::MF_GRAYED : platform::MF_ENABLED;
}
std::uint32_t Checked(bool check) {
    return check ? platform::MF_CHECKED : platform::MF_UNCHECKED;
}

}  // namespace

PlayerMenuState& ThePlayerMenu() {
    static PlayerMenuState state;
    return state;
}

int CompareRosterRows(std::uint32_t a, std::uint32_t b) {
    const Hero* ha = Slot(a);
    const Hero* hb = Slot(b);
    // Rows whose player left the table go last, whatever the order.
    if (ha == nullptr || hb == nullptr) return ha ? -1 : (hb ? 1 : 0);
    int order = CompareColumn(*ha, *hb, ThePlayerMenu().sortColumn);
    return ThePlayerMenu().reverse ? -order : order;
}

void OnRosterListNotify(CVessasView& view, const platform::NmListView& notify) {
    CRosterList& list = view.RosterList();
    PlayerMenuState& menu = ThePlayerMenu();
    const int selected = list.GetNextItem(-1, platform::LVNI_SELECTED);
    switch (notify.hdr.code) {
        case platform::LVN_COLUMNCLICK: {
            int column = notify.iSubItem;
            if (column < 0 || column >= kRosterSortColumns) return;
            // A second click on the same column flips the direction between 0 and 1; a new column
            // starts in ascending order.
            if (column == menu.sortColumn) {
                menu.reverse ^= 1;
            } else {
                menu.reverse = 0;
                menu.sortColumn = column;
            }
            // The list passes item data to the comparison, and that data is the serial, so rows
            // are compared through the hero table and not by their shown text.
            list.SortItems([](std::uintptr_t a, std::uintptr_t b, std::uintptr_t) {
                return CompareRosterRows(std::uint32_t(a), std::uint32_t(b));
            });
            // Sorting moves the selected row to another index, so it is looked up again before
            // scrolling to it.
            int row = list.GetNextItem(-1, platform::LVNI_SELECTED);
            if (row >= 0) list.EnsureVisible(row);
            return;
        }
        case platform::NM_CLICK: {
            if (selected < 0) return;
            PlaySoundByName("ListClick.wav");
            menu.serial = std::uint32_t(list.GetItemData(selected));
            int slot = FindHeroBySerNum(menu.serial);
            Hero* heroes = HeroTable();
            const Hero* me = LocalHero();
            if (slot >= 0 && heroes != nullptr) {
                const Hero& h = heroes[slot];
                HighlightOnGaiea(1, h.serial, FixedText(h.name), h.gaieaPosition);
                // A hero can be pointed at in the view only when present on the local hero's map;
                // for anyone else the pointer is cleared with -1. The globe highlight above does
                // not need the same map.
                if (me != nullptr && h.map == me->map && h.state == kHeroPresent) {
                    view.SetPointedHero(slot);
                    return;
                }
            }
            view.SetPointedHero(-1);
            InvalidateMiniMap();
            return;
        }
        case platform::NM_RCLICK:
            if (selected < 0) return;
            PlaySoundByName("ListClick.wav");
            BuildPlayerMenu(std::uint32_t(list.GetItemData(selected)), "", nullptr);
            return;
        // Stores the serial first, because the posted command carries only its id and
        // OnViewDiaryPage takes the player from the menu state.
        case platform::NM_DBLCLK:
            if (selected < 0) return;
            ThePlayerMenu().serial = std::uint32_t(list.GetItemData(selected));
            view.PostMessage(platform::WM_COMMAND, kCmdViewDiaryPage);
            return;
        default:
            return;
    }
}

void BuildPlayerMenuItems(std::uint32_t serial, std::string_view name, platform::Menu& menu) {
    using namespace platform;
    PlayerMenuState& state = ThePlayerMenu();
    // Stored before anything can return, since the command handlers know the player by this alone.
    state.serial = serial;
    Menu buddies;
    buddies.AppendMenu(MF_STRING, kCmdFirstBuddyIcon, kBuddyNames[0]);
    buddies.AppendMenu(MF_SEPARATOR);
    for (int i = 1; i < kBuddyIcons; ++i)
        buddies.AppendMenu(MF_STRING, kCmdFirstBuddyIcon + i, kBuddyNames[i]);
    // Text without digits reads as 0, which checks the "Normal" entry. A number outside 0 to 8
    // checks nothing, as there is no entry for it.
    int buddy = std::atoi(ReadSerNumInfo(serial, "buddyID").c_str());
    if (buddy >= 0 && buddy < kBuddyIcons) buddies.CheckMenuItem(kCmdFirstBuddyIcon + buddy, MF_CHECKED);

    const Hero* hero = Slot(serial);
    // A name given by the caller wins over the one in the table, which lets a menu be built for a
    // player who has no hero slot. It is kept in the state for OnBuddyIcon, which needs it in that
    // same case.
    std::string shown(name);
    if (shown.empty() && hero != nullptr) shown = std::string(FixedText(hero->name));
    state.name = shown;
    // Points into shown, so that string must not change while entries are still being formatted.
    const char* n = shown.c_str();
    if (hero != nullptr) {
        menu.AppendMenu(MF_STRING | Greyed(!PkAttackAllowed(*hero)), kCmdPkAttack,
                        Format(GameText(kPkAttackText), n));
        menu.AppendMenu(MF_STRING | Checked(hero->muted != 0) | Greyed(IsMe(serial)), kCmdMutePlayer,
                        Format("MUTE %s", n));
        std::string skin(FixedText(hero->skinName));
        menu.AppendMenu(MF_STRING | Checked(IsSkinCensored(skin, 0) != 0), kCmdCensorSkin,
                        Format("CENSOR %s's skin", n));
        menu.AppendMenu(MF_SEPARATOR);
        bool whispered = Prefs().whisperSerNum == std::int32_t(serial);
        menu.AppendMenu(MF_STRING | Checked(whispered) | Greyed(IsMe(serial)), kCmdWhisperTo,
                        Format("Whisper to %s", n));
        if (!IsMe(serial)) menu.AppendMenu(MF_STRING, kCmdStartIm, Format("Start IM with %s", n));
        menu.AppendMenu(MF_SEPARATOR);
    }
    // The submenu is moved into the menu, so buddies must not be used after this line.
    if (!shown.empty() && !IsMe(serial)) menu.AppendPopup(Format("Make %s a Buddy", n), std::move(buddies));
    if (MyRights() != 0 && !shown.empty() && !IsMe(serial))
        menu.AppendMenu(MF_STRING, kCmdSysopCommands, Format("Sysop Commands for %s...", n));
    if (hero == nullptr) return;
    if (FindHeroBySerNum(serial) == kLocalHeroSlot)
        menu.AppendMenu(MF_STRING, kCmdViewDiaryPage, "Update my own Vessa Diary page.");
    else
        menu.AppendMenu(MF_STRING, kCmdViewDiaryPage, Format("View Vessa Diary Page for %s", n));
    std::string guild(FixedText(hero->guildName));
    if (hero->guildNumber != 0 && !guild.empty()) {
        menu.AppendMenu(MF_STRING, kCmdReadAboutGuild, Format("Read About Guild %s", guild.c_str()));
        if (IsIncarnated())
            menu.AppendMenu(MF_STRING, kCmdPetitionGuild, Format("Petition to Join Guild %s", guild.c_str()));
    }
    std::string skin(FixedText(hero->skinName));
    // Offered only while the skin file is not on disk. With skinMissing set the entry stays
    // visible but greyed, telling the player why there is nothing to fetch.
    if (!skin.empty() && !platform::fs::Exists(SkinFilePath(skin))) {
        if (hero->skinMissing != 0)
            menu.AppendMenu(MF_STRING | MF_GRAYED, kCmdFetchSkin, Format("%s's skin is unavailable.", n));
        else
            menu.AppendMenu(MF_STRING, kCmdFetchSkin, Format("Fetch a copy of %s's skin", n));
    }
}

void BuildPlayerMenu(std::uint32_t serial, std::string_view name, platform::Menu* given) {
    CVessasView* view = MainView();
    if (view == nullptr) return;
    platform::Menu own;
    platform::Menu& menu = given ? *given : own;
    BuildPlayerMenuItems(serial, name, menu);
    // Without a name from the caller or the table no popup appears, though the serial has been
    // stored and the entries appended to a menu the caller gave.
    if (ThePlayerMenu().name.empty()) return;
    platform::TrackPopupMenu(menu, platform::TPM_LEFTALIGN | platform::TPM_RIGHTBUTTON,
                             platform::GetCursorPos(), view);
}

// Returns true when the id belongs to the menu, even if its handler then finds nothing to do, and
// false so that the caller can try the id elsewhere. The two id ranges are tested before the
// switch because their handlers work out the choice from the id itself.
bool OnPlayerMenuCommand(int id) {
    if (id >= kCmdFirstBuddyIcon && id <= kCmdLastBuddyIcon) {
        OnBuddyIcon(id);
        return true;
    }
    if (id >= kCmdFirstFormationPiece && id <= kCmdLastFormationPiece) {
        OnPickFormationPiece(id);
        return true;
    }
    switch (id) {
        case kCmdPkAttack:
            OnPKAttack(ThePlayerMenu().serial);
            return true;
        case kCmdMutePlayer:
            OnMutePlayer();
            return true;
        case kCmdCensorSkin:
            OnCensorSkin();
            return true;
        case kCmdWhisperTo:
            OnWhisperTo();
            return true;
        case kCmdStartIm:
            if (ThePlayerMenu().serial >= 1) OpenPrivateChat(ThePlayerMenu().serial);
            return true;
        case kCmdViewDiaryPage:
            OnViewDiaryPage();
            return true;
        case kCmdReadAboutGuild:
            OnReadAboutGuild();
            return true;
        case kCmdPetitionGuild:
            OnPetitionToJoinGuild();
            return true;
        case kCmdFetchSkin:
            OnFetchSkin();
            return true;
        case kCmdDiaryDeleteEntry:
        case kCmdDiaryPrune:
            OnDiaryMenuCommand(id);
            return true;
        case kCmdMakeTacticsPlayerBot:
            MakeTacticsPlayerBot();
            return true;
        case kCmdSysopCommands:
            OnSysopCommands();
            return true;
        case kCmdMenuNothing:
            return true;
        default:
            return false;
    }
}

void OnSysopCommands() {
    const std::uint32_t serial = ThePlayerMenu().serial;
    // Repeats the conditions under which the entry was offered, because the command can arrive
    // without that entry having been shown.
    if (serial < 1 || MyRights() == 0 || IsMe(serial)) return;
    CSysopCommandsDlg dialog(serial, MainView());
    dialog.DoModal();
}

void OnMutePlayer() {
    Hero* hero = MenuHero();
    if (hero == nullptr) return;
    // The flag is changed in the table first, then saved under the player's serial, then shown:
    // the row is rebuilt from the hero, so refreshing earlier would draw the old state.
    hero->muted = hero->muted ? 0 : 1;
    WriteSerNumInfo(hero->serial, "muted", Format("%d", hero->muted));
    RefreshRosterRow(hero->serial);
}

void OnCensorSkin() {
    Hero* hero = MenuHero();
    if (hero == nullptr) return;
    std::string skin(FixedText(hero->skinName));
    // The toggle has to come before the reload, so that LoadHeroSkin runs with the new censor
    // setting in place.
    IsSkinCensored(skin, kCensorToggle);
    FreeHeroSkin(*hero);
    LoadHeroSkin(*hero);
    auto* scene = reinterpret_cast<SceneBlock*>(SceneBlockMemory());
    if (scene == nullptr || skin.empty()) return;
    // Actors in the scene carry sprites of their own, so those wearing the same skin, compared
    // without regard to case, are reloaded too. Free, unnumbered or spriteless actors are passed
    // over.
    for (Actor& actor : scene->actors) {
        if (actor.state <= 0 || actor.serial < 1 || actor.sprite == nullptr) continue;
        std::string_view theirs = FixedText(actor.skinName);
        if (theirs.size() != skin.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < skin.size() && same; ++i) {
            char x = theirs[i], y = skin[i];
            if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
            same = x == y;
        }
        if (!same) continue;
        FreeActorSprite(actor);
        LoadActorSprite(actor, kActorReloadMode);
    }
}

void OnWhisperTo() {
    std::uint32_t serial = ThePlayerMenu().serial;
    std::int32_t old = Prefs().whisperSerNum;
    std::int32_t target = 0;
    // Picking the current whisper target again turns whispering off. With 17 as the old target,
    // choosing 17 gives 0 and choosing 23 gives 23.
    if (serial >= 1 && old != std::int32_t(serial)) target = std::int32_t(serial);
    // Must be set before the rows are refreshed, since SetRosterRow reads this preference to mark
    // the whispered player.
    Prefs().whisperSerNum = target;
    CVessasView* view = MainView();
    // Refreshing a serial that has no row would insert one, so the old target is refreshed only if
    // it is still listed.
    if (old > 0 && view != nullptr && view->RosterList().FindItemByData(std::uint32_t(old)) >= 0)
        RefreshRosterRow(std::uint32_t(old));
    if (target > 0) RefreshRosterRow(std::uint32_t(target));
    ClientSettings().WriteInt("COMM", "whisperSerNum", target);
}

void OnBuddyIcon(int id) {
    std::uint32_t serial = ThePlayerMenu().serial;
    if (serial < 1) return;
    // Reverses the numbering of BuildPlayerMenuItems, where the command id is the first buddy id
    // plus the icon: first plus 3 gives icon 3.
    int icon = id - kCmdFirstBuddyIcon;
    Hero* hero = MenuHero();
    if (hero != nullptr) hero->buddyKind = icon;
    WriteSerNumInfo(serial, "buddyID", Format("%d", icon));
    // The choice is recorded even for a player without a hero slot; the name then comes from the
    // menu state. The row is refreshed only when there is a hero to draw.
    std::string name = hero ? std::string(FixedText(hero->name)) : ThePlayerMenu().name;
    if (!name.empty()) DiaryRecordPlayer(name, serial);
    if (hero != nullptr) RefreshRosterRow(serial);
}

void OnFetchSkin() {
    Hero* hero = MenuHero();
    if (hero == nullptr) return;
    std::string skin(FixedText(hero->skinName));
    // The disk is checked again because the file may have arrived since the menu was built.
    if (!skin.empty() && !platform::fs::Exists(SkinFilePath(skin))) RequestSkin(hero->serial, skin);
}

void OnReadAboutGuild() {
    Hero* hero = MenuHero();
    CVessasView* view = MainView();
    if (hero == nullptr || hero->guildNumber == 0 || view == nullptr) return;
    std::string url;
    MakeMyGuildCgiUrl(url, "guild", hero->guildNumber, 0);
    // Sent, not posted: the message carries a pointer into the local url string, which is gone
    // once this function returns.
    view->SendMessage(kMsgShowWebPage, 0, reinterpret_cast<std::intptr_t>(url.c_str()));
}

void OnPetitionToJoinGuild() {
    Hero* hero = MenuHero();
    const Hero* me = LocalHero();
    if (hero == nullptr || me == nullptr || !IsIncarnated()) return;
    std::string myName(FixedText(me->name));
    std::string guild(FixedText(hero->guildName));
    // Stops before the question is asked when there is no name to sign with or no guild to join.
    if (myName.empty() || hero->guildNumber == 0 || guild.empty()) return;
    std::string text = Format(
        "You, %s,  are about to petition to join the guild: \r\n\r\n%s\r\n\r\nIf accepted by the "
        "guildmeister, "
        "you will be able to put on the guild's uniform and fight on that guild's behalf.\r\n\r\nWas this "
        "your "
        "intention?",
        myName.c_str(), guild.c_str());
    if (GameMessageBox(MainView(), text, "Sure you want to join this guild?", kYesNoBox) != kYes) return;
    std::string url;
    MakeMyGuildCgiUrl(url, "petition", hero->guildNumber, 0);
    // The serial goes in as eight hex digits and a dot ahead of the encoded name, so 255 is
    // written as 000000FF. The free texts pass through GuildEncode; the field names do not.
    std::string body = "desc=" + GuildEncode(DescribeHeroForGuild(*me)) +
                       "&stat=" + GuildEncode(DescribeKillStats(*me)) +
                       Format("&name=%08X.", PlayerSerial()) + GuildEncode(myName);
    PostGuildForm(url, body);
}

void OnViewDiaryPage() {
    std::uint32_t serial = ThePlayerMenu().serial;
    Hero* hero = MenuHero();
    CMainFrame* frame = MainFrame();
    if (hero == nullptr || frame == nullptr) return;
    // The local hero's own page is opened by a separate command, and no bio is asked for.
    if (FindHeroBySerNum(serial) == kLocalHeroSlot) {
        frame->PostMessage(platform::WM_COMMAND, kCmdOwnDiaryPage);
        return;
    }
    std::string name(FixedText(hero->name));
    if (!name.empty()) frame->ShowVessaDiary(name.c_str(), serial);
    // Set before packet 'b' goes out, so the diary already holds this serial by the time an answer
    // can come. A player without a name is neither shown nor asked.
    DiaryWaitsForBio() = serial;
    if (!name.empty() && !IsMe(serial)) SendPacket('b', std::int32_t(serial));
}
