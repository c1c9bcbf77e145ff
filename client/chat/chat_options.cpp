/*
 * Builds the chat options popup from the current preferences and chat state, and carries out the
 * command chosen from it. Commands that also exist as slash commands are passed to DoSlashCommand,
 * so menu and typed text take one path; the rest flip a flag or store a level here. The second
 * half guards cheats: ConfirmCheat asks the player and reports the answer, while the mark itself
 * is stored on the local hero through SetCheaterMark.
 */
#include "chat/chat_options.h"

#include <string>

#include "chat/chat_state.h"
#include "chat/slash_commands.h"
#include "core/game_message_box.h"
#include "core/help_file.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "play/play_rules.h"
#include "session/chat_rules.h"
#include "session/server_rules.h"
#include "world/fixed_text.h"
#include "world/game_text.h"
#include "world/options.h"

namespace {
constexpr int kOptionNoCheats = 13;
constexpr int kTextFirstCheatOnline = 44;
constexpr int kTextCheatsDisabled = 46;
constexpr int kTextCheatInPK = 48;
constexpr int kTextSullyVessa = 50;
constexpr int kMessageBoxOk = 0;
constexpr int kMessageBoxYesNo = 4;
constexpr const char* kRatingNames[] = {"~", "G", "PG", "PG-13", "R", "X", "XX", "XXX"};

void Toggle(std::int32_t& flag) {
    flag = flag ? 0 : 1;
}

std::uint32_t Checked(bool on) {
    return platform::MF_STRING | (on ? platform::MF_CHECKED : platform::MF_UNCHECKED);
}

// The box title is the game text right after the message, so message 44 takes its title from 45.
// The body is passed separately because one message has a name filled in first.
int Box(int textIndex, int type, const std::string& text) {
    return GameMessageBox(MainFrame(), text, GameText(textIndex + 1), type);
}

// Either a challenger or a non-zero mode is enough, but only while in a scene.
bool InPKAttackScene() {
    const PKFightState& pk = ThePKFightState();
    return IsInScene() && (pk.challengerSerial != 0 || pk.mode != 0);
}
}  // namespace

void ResetChatFilters() {
    // The pointer is used unchecked because these ids all lie within the four filters.
    for (int i = 0; i < kRewriteFilters; ++i) *RewriteFilterFlag(kCmdFirstRewrite + i) = 0;
}

std::int32_t* RewriteFilterFlag(int id) {
    ChatState& c = TheChatState();
    // The order here fixes which command drives which filter and must match the labels in
    // BuildChatOptionsMenu: 1211 gives index 2, pigLatin, "Atin-Lay".
    std::int32_t* flags[kRewriteFilters] = {&c.shakespearean, &c.leet, &c.pigLatin, &c.drunk};
    int i = id - kCmdFirstRewrite;
    return i >= 0 && i < kRewriteFilters ? flags[i] : nullptr;
}

platform::Menu BuildChatOptionsMenu() {
    using namespace platform;
    const Preferences& p = Prefs();
    const ChatState& c = TheChatState();
    Menu menu;
    menu.AppendMenu(Checked(c.gossipMode), kCmdGossip, "Gossip (send all chat on private channel)");
    Menu filters;
    filters.AppendMenu(Checked(p.allCaps), kCmdAllCaps, "Filter ALL CAPS!!!");
    const char* rewrites[kRewriteFilters] = {"Make Everyone Shakespearean", "Make Everyone 3l33t",
                                             "Make Everyone Atin-Lay", "Make Everyone DRUNK"};
    for (int i = 0; i < kRewriteFilters; ++i)
        filters.AppendMenu(Checked(*RewriteFilterFlag(kCmdFirstRewrite + i)), kCmdFirstRewrite + i,
                           rewrites[i]);
    menu.AppendPopup("Incoming Chat Filters...", std::move(filters));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(Checked(p.bleeper), kCmdBleep, "Bleep out certain offensive words");
    menu.AppendMenu(Checked(p.dunceMute), kCmdDunceMute, "Mute all Dunce Buddies");
    menu.AppendMenu(Checked(p.shoutMute), kCmdShoutMute, "Mute all Shouting");
    Menu language;
    language.AppendMenu(Checked(p.languageMuteLevel == 0), kCmdLanguageNone,
                        "Do not mute based on language rating.");
    // The item's id carries the rating, so "PG", index 2, is command 1276. RunChatOptionCommand
    // subtracts the same base, and the check mark falls on the stored level alone.
    for (int i = kFirstMutableRating; i <= kLastRating; ++i)
        language.AppendMenu(Checked(p.languageMuteLevel == i), kCmdLanguageNone + i,
                            "Mute anyone rated " + std::string(kRatingNames[i]) + " or above");
    menu.AppendPopup("Mute by Language Rating", std::move(language));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(Checked(p.heartEavesdrop), kCmdHeartEavesdrop, "Eavesdrop on all Heart Buddies");
    // The item is left out altogether, not greyed, when the server does not allow it.
    if (ServerAllowsEavesdrop())
        menu.AppendMenu(Checked(p.eavesdropEnabled), kCmdEavesdropAll,
                        "Eavesdrop on ALL (hear distant conversations)");
    menu.AppendMenu(Checked(p.seanceInProgress), kCmdSeance, "Hold Seance (see and hear ghost characters)");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kCmdChatColors, "Chat Colors and Font...");
    menu.AppendMenu(MF_STRING, kCmdChatHelp, "Help");
    return menu;
}

void ShowChatOptionsMenu(int x, int y, platform::Window* from) {
    // The choice runs the frame's own handler; the popup hangs on the frame when it is up.
    platform::Window* owner = MainFrame() && MainFrame()->IsWindow() ? MainFrame() : from;
    if (!owner) return;
    // Built anew for each click, so the check marks show the flags as they are now.
    platform::Menu menu = BuildChatOptionsMenu();
    // TPM_RETURNCMD hands the choice back as the return value. A dismissed popup gives 0, which
    // fails the range test below and runs nothing.
    int id = platform::TrackPopupMenu(menu, platform::TPM_RIGHTBUTTON | platform::TPM_RETURNCMD,
                                      platform::Point{x, y}, owner);
    if (id >= kChatOptionFirstCommand && id <= kChatOptionLastCommand) RunChatOptionCommand(id);
}

// Preferences are changed in place and take effect through the shared Prefs object; ids that match
// no case or range fall through without effect.
void RunChatOptionCommand(int id) {
    Preferences& p = Prefs();
    switch (id) {
        case kCmdEavesdropAll:
            DoSlashCommand(std::string_view("/eavesdrop"));
            return;
        case kCmdGossip:
            DoSlashCommand(std::string_view("/g"));
            return;
        case kCmdChatHelp:
            ShowHelpContext(MainFrame(), kHelpContextChat);
            return;
        case kCmdSeance:
            DoSlashCommand(std::string_view("/seance"));
            return;
        case kCmdBleep:
            Toggle(p.bleeper);
            return;
        case kCmdDunceMute:
            Toggle(p.dunceMute);
            return;
        case kCmdHeartEavesdrop:
            Toggle(p.heartEavesdrop);
            return;
        case kCmdShoutMute:
            Toggle(p.shoutMute);
            return;
        case kCmdAllCaps:
            Toggle(p.allCaps);
            return;
        case kCmdChatColors:
            DoSlashCommand(std::string_view("/colors"));
            return;
        default:
            break;
    }
    if (id >= kCmdFirstRewrite && id <= kCmdLastRewriteRange) {
        // The range reaches past the four filters; the ids without one do nothing.
        if (std::int32_t* flag = RewriteFilterFlag(id)) Toggle(*flag);
    } else if (id >= kCmdLanguageNone && id <= kCmdLanguageLast) {
        // 1274 stores 0, no muting; 1277 stores 3, "PG-13".
        p.languageMuteLevel = id - kCmdLanguageNone;
    }
}

// Without a local hero the mark reads as 0, the same as an unmarked one.
int CheaterMark() {
    const Hero* me = LocalHero();
    return me ? me->cheaterMark : 0;
}

void SetCheaterMark(int code) {
    if (Hero* me = LocalHero()) me->cheaterMark = code;
}

// Only positive marks count; zero and negative codes leave the hero unmarked.
int IsMarkedCheater() {
    return CheaterMark() > 0 ? 1 : 0;
}

int AllowMonsterDisplay(int*) {
    return 1;
}

// The order matters: a hero already marked passes before the network, option and fight tests,
// which therefore stop only a first cheat. Each refusal shows its own message and returns 0.
int ConfirmCheat() {
    if (IsMarkedCheater()) return 1;
    if (SessionNetworkType() != 0) {
        Box(kTextFirstCheatOnline, kMessageBoxOk, GameText(kTextFirstCheatOnline));
        return 0;
    }
    if (GetOption(kOptionNoCheats)) {
        Box(kTextCheatsDisabled, kMessageBoxOk, GameText(kTextCheatsDisabled));
        return 0;
    }
    if (InPKAttackScene()) {
        Box(kTextCheatInPK, kMessageBoxOk, GameText(kTextCheatInPK));
        return 0;
    }
    const Hero* me = LocalHero();
    std::string name = me ? std::string(FixedText(me->name)) : std::string();
    std::string question = GameText(kTextSullyVessa);
    // Only the first "%s" is replaced, by hand rather than by a format call, so a percent sign in
    // the name stays plain text. A text without the marker is shown as it stands.
    std::size_t at = question.find("%s");
    if (at != std::string::npos) question.replace(at, 2, name);
    // Agreeing does not set the mark; the caller has to do that.
    return Box(kTextSullyVessa, kMessageBoxYesNo, question) == platform::IDYES ? 1 : 0;
}
