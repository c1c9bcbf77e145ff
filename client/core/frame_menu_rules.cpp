// The rules that grey and check the frame's menu items, and the two commands that ask first:
// "Avoid modified Quest files" and Create New Guild.
#include <string>

#include "community/guild_script.h"
#include "core/frame_commands.h"
#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "editor/editor_services.h"
#include "editor/vessa_admission.h"
#include "frontend/view_panels.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/menu.h"
#include "resources/menu_ids.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/game_text.h"
#include "world/options.h"

// Works out how the frame's menu items look and handles two commands that can refuse or ask first.
// CurrentMenuRuleState takes a snapshot of the preferences, the incarnation flag and the browser
// window, CommandUiFor turns the snapshot and an id into two flags, and UpdateMenuItems writes
// those flags to the items. CommandUiFor reads nothing but its arguments, so its result depends on
// the snapshot alone. The two commands do not use the snapshot: they read the preferences and the
// local hero when they run, so they do not depend on an item having been greyed.
const char* const kAvoidModifiedQuestion1 =
    "This feature is provided for the protection of your character.\r\n\r\nIf you disable it, and then "
    "share a scene with another player who has modified their quest file, your character will be "
    "PERMANENTLY MARKED AS A CHEATER/MODDER, which will limit your ability to reach the highest "
    "levels.\r\n\r\nIf another player asks you to turn this off, you might consider checking to see if "
    "there is a newer version of the game or world available instead.\r\n";
const char* const kAvoidModifiedQuestion2 =
    "Look, we're not kidding around here. \r\n\r\nThis will PERMANENTLY MARK YOUR CHARACTER AS A "
    "CHEATER/MODDER.  Once marked, your character will NOT have access to all game features and will be "
    "limited as to the maximum level it can achieve.\r\n\r\nYou have been seriously WARNED, so no amount "
    "of whining will restore your purity.\r\n\r\nIs this *really* what you want? (we BEG you to press "
    "NO!!)";

namespace {

constexpr int kBoxOk = 0;
constexpr int kBoxYesNo = 4;
constexpr int kAnswerYes = 6;
constexpr int kGuildCreateWebMode = 0;
constexpr int kFlagsWorldVersionBit = 2;  // "bit 1" of the flags word

// Commands whose one rule is that the player is incarnated. The default case of CommandUiFor looks
// them up here, so an id that has a case of its own never reaches this table and adding it here
// would change nothing.
constexpr int kIncarnatedOnly[] = {
    kCmdQuestDiary,  kCmdVessaDiary,   kCmdBookOfSkins, kCmdBookOfWisdom,   kCmdWorldDiary,
    kCmdBookOfGaiea, kCmdGuildUniform, kCmdNewWorlds,   kCmdBookOfBattles,  kCmdMyWars,
    kCmdOpenWars,    kCmdDeclareWar,   kCmdWarLadder,   kCmdBookOfMissions, kCmdBookOfTactics,
};

bool Contains(const int* begin, const int* end, int id) {
    for (const int* p = begin; p != end; ++p)
        if (*p == id) return true;
    return false;
}

}  // namespace

MenuRuleState CurrentMenuRuleState() {
    MenuRuleState s;
    const Preferences& prefs = Prefs();
    CVessasView* view = MainView();
    s.incarnated = IsIncarnated();
    s.viewExists = view != nullptr;
    // The order matters: the browser frame is reached only through an existing view, and
    // visibility is asked only of an existing window. A true browserVisible therefore implies
    // browserExists.
    s.browserExists = view && view->BrowserFrame().IsWindow();
    s.browserVisible = s.browserExists && view->BrowserFrame().IsWindowVisible();
    s.pageShownThisRun = ThePanelState().webPageUsed != 0;
    s.soundEffects = prefs.enableSFX != 0;
    s.music = prefs.enableMusic != 0;
    s.ambience = prefs.enableEnvironmentalSounds != 0;
    s.soundSystem = prefs.enableSoundCard != 0;
    s.sendSkins = prefs.sendSkins != 0;
    s.askSkins = prefs.askForSkins != 0;
    s.avoidModified = prefs.avoidModifiedQuestFiles != 0;
    s.howDoYou = prefs.enableHowDoYou != 0;
    return s;
}

CommandUi CommandUiFor(int id, const MenuRuleState& s) {
    CommandUi ui;
    switch (id) {
        case kCmdSoundEffects:
            // The four sound items are checked when their sound is off: enableSFX 0 gives
            // soundEffects false and a check mark. The skin, how-do-you and avoid-modified items
            // below work the other way round and are checked when on.
            ui.checked = !s.soundEffects;
            break;
        case kCmdMusic:
            ui.checked = !s.music;
            break;
        case kCmdAmbience:
            ui.checked = !s.ambience;
            break;
        case kCmdAllSound:
            ui.checked = !s.soundSystem;
            break;
        case kCmdSendSkins:
            ui.checked = s.sendSkins;
            break;
        case kCmdAskSkins:
            ui.checked = s.askSkins;
            break;
        case kCmdHowDoYou:
            ui.checked = s.howDoYou;
            break;
        case kCmdAvoidModified:
            ui.checked = s.avoidModified;
            ui.enabled = s.incarnated;
            break;
        case kCmdShowBrowser:
            // Showing needs a page already used in this run, so the item stays grey while
            // webPageUsed is 0 even if the browser window exists. Once a page has been used, this
            // item and the hide item are never enabled together.
            ui.enabled = s.browserExists && s.pageShownThisRun && !s.browserVisible;
            break;
        case kCmdHideBrowser:
            ui.enabled = s.browserExists && s.browserVisible;
            break;
        case kCmdMakerPage:
            ui.enabled = s.browserExists;
            break;
        case kCmdBookOfDemons:
            // Without a browser window browserVisible is false, so an incarnated player can still
            // use this command.
            ui.enabled = s.incarnated && !s.browserVisible;
            break;
        case kCmdGuildHall:
        case kCmdCreateGuild:
            ui.enabled = s.incarnated && s.viewExists;
            break;
        default:
            if (Contains(std::begin(kIncarnatedOnly), std::end(kIncarnatedOnly), id))
                ui.enabled = s.incarnated;
            break;
    }
    return ui;
}

void UpdateMenuItems(platform::Menu& menu, const MenuRuleState& state) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        // An entry with a submenu is handled by recursion and has no state of its own set.
        if (platform::Menu* sub = menu.GetSubMenu(i)) {
            UpdateMenuItems(*sub, state);
            continue;
        }
        const int id = menu.GetMenuItemID(i);
        // In the Win32 menu manner, a separator reports 0 and has nothing to grey or check.
        if (id <= 0) continue;
        const CommandUi ui = CommandUiFor(id, state);
        // Both states are written on each pass, also the plain ones, so a grey or check left by an
        // earlier state is taken off again.
        menu.EnableMenuItem(id, ui.enabled ? platform::MF_ENABLED : platform::MF_GRAYED);
        menu.CheckMenuItem(id, ui.checked ? platform::MF_CHECKED : platform::MF_UNCHECKED);
    }
}

// Turning the protection on takes effect at once. Turning it off takes two questions, and any
// answer but Yes to either returns before the preference or the hero has been touched. Without a
// local hero only the preference changes.
void ToggleAvoidModifiedQuests(platform::Window* parent) {
    Preferences& prefs = Prefs();
    if (!prefs.avoidModifiedQuestFiles) {
        prefs.avoidModifiedQuestFiles = 1;
        return;
    }
    PlaySoundByName(GameText(kAvoidModifiedSound));
    if (GameMessageBox(parent, kAvoidModifiedQuestion1, "", kBoxYesNo) != kAnswerYes) return;
    if (GameMessageBox(parent, kAvoidModifiedQuestion2, "", kBoxYesNo) != kAnswerYes) return;
    prefs.avoidModifiedQuestFiles = 0;
    if (Hero* me = LocalHero()) MarkVessaFlags(*me, kVessaModder);
}

// The refusals run in the order playing time, mark, level, and only the first that applies is
// shown. With 5999 minutes the vessa is too new, with 6000 (100 hours) it passes; level 59 is
// refused and level 60 passes. A missing view or hero returns 0 without a message.
int CreateNewGuild(platform::Window* parent) {
    CVessasView* view = MainView();
    Hero* me = LocalHero();
    if (!view || !me) return 0;
    if (me->minutesPlayed < kGuildMinMinutes) {
        GameMessageBox(parent, GameText(kGuildTooNewText), "Try Again Later", kBoxOk);
        return 0;
    }
    const std::int32_t flags = me->Word(kModderFlagsWord);
    // One sign is enough: a nonzero mark word, or either of the two bits in the flags word.
    // kVessaModder is the flag that ToggleAvoidModifiedQuests hands to MarkVessaFlags.
    if (me->Word(kModderMarkWord) != 0 || (flags & (kFlagsWorldVersionBit | kVessaModder)) != 0) {
        GameMessageBox(parent, GameText(kGuildModderText), "Error", kBoxOk);
        return 0;
    }
    if (me->level < kGuildMinLevel) {
        GameMessageBox(parent, GameText(kGuildLowLevelText), "Try A Different Vessa", kBoxOk);
        return 0;
    }
    std::string url;
    MakeGuildCgiUrl(url, "create", 0, me->serial, FixedText(me->name), GuildCreateCheck(me->serial));
    // The message carries a bare pointer into the local url, so it has to be sent, not posted:
    // SendMessage returns after the handler has run, while a posted message would be read after
    // the string is gone.
    view->SendMessage(kMsgShowWebPage, kGuildCreateWebMode, reinterpret_cast<std::intptr_t>(url.c_str()));
    return 1;
}
