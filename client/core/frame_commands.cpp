// The menu commands of the frame: one step each (a flag, a window, a page, a slash command).
#include "core/frame_commands.h"

#include <string>

#include "chat/slash_commands.h"
#include "community/guild_script.h"
#include "community/guild_uniforms_dlg.h"
#include "community/guild_wars.h"
#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/help_file.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "frontend/terms_dialog.h"
#include "frontend/view_panels.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/html_view.h"
#include "platform/common_dialogs.h"
#include "platform/menu.h"
#include "resources/menu_ids.h"
#include "session/packet_codec.h"
#include "session/send_packet.h"
#include "session/session_leave.h"
#include "sound/sound_switches.h"
#include "sound/sound_tables.h"
#include "world/book_of_options_dialog.h"
#include "world/fixed_text.h"
#include "world/options.h"
#include "world/quest_diary.h"

namespace {

// Window title set again when leaving a world ends on the main menu.
constexpr const char* kWorldlessTitle = "Morvane";

constexpr int kMissionsPanelMode = 1;
constexpr int kHotKeyPopupOption = 0;  // the other one that acts at once is the hot-key strip
constexpr int kNewWorldsSearchKind = 1;
// These select how OnShowWebPage treats the page. ShowGuildPage and ShowQuestDiary pass a plain 0,
// the one mode used here without a name.
constexpr int kWebModeLoadOnly = -1;
constexpr int kWebModeShowOnly = 1;
constexpr int kWebModeBlankFirst = 2;

// Pairs a menu command with the index that RunQuestEditorCommand hands to GotoSection.
struct SectionJump {
    int command;
    int section;
};
// The quest editor's section jumps: the number is the section's index in the quest file.
constexpr SectionJump kSectionJumps[] = {
    {kCmdQuestCredits, 0}, {kCmdQuestStory, 1},    {kCmdQuestTokens, 2}, {kCmdQuestItems, 3},
    {kCmdQuestSpells, 4},  {kCmdQuestMonsters, 5}, {kCmdQuestScenes, 6}, {kCmdQuestGroups, 7},
    {kCmdQuestLevels, 8},  {kCmdQuestTerrain, 9},  {kCmdQuestMaps, 10},
};

// Pairs a menu command with a slash command, so the menu and the chat line share one
// implementation.
struct SlashCommandItem {
    int command;
    const char* line;
};
// Two commands may share a line, as "/pokedex" does, but a command listed twice would only ever
// run its first entry.
constexpr SlashCommandItem kSlashItems[] = {
    {kCmdVillagers, "/villagers"}, {kCmdPokedexTool, "/pokedex"},   {kCmdReload, "/reload"},
    {kCmdVolume, "/volume"},       {kCmdWorldDiary, "/diary"},      {kCmdBookOfDemons, "/pokedex"},
    {kCmdBookOfGaiea, "/earth"},   {kCmdBookOfSkins, "/skin"},      {kCmdBookOfWisdom, "/sayings"},
    {kCmdBookOfColors, "/colors"}, {kCmdBookOfTactics, "/tactics"}, {kCmdLagMeter, "/lag"},
    {kCmdFunPakLog, "/funpak"},
};

struct SitePage {
    int command;
    const char* path;
};
// Each path is added directly to the configured site address, so it is either empty or starts with
// a slash.
constexpr SitePage kSitePages[] = {
    {kCmdMakerSite, ""},
    {kCmdNews, "/news.htm"},
    {kCmdForum, "/cgi-bin/ultimatebb.cgi"},
    {kCmdLadders, "/mvnLadders.htm"},
    {kCmdDeveloperHelp, "/mvnDev0.htm"},
};

struct GuildPage {
    int command;
    const char* action;
};
// The actions go to OpenGuildPage, and only while the guild wars window exists.
constexpr GuildPage kGuildWarPages[] = {
    {kCmdMyWars, "myWars"},
    {kCmdOpenWars, "worldWars"},
    {kCmdWarLadder, "worldWarLadder"},
};

// An empty address is passed on as null, which is how the callers without a page, such as
// kCmdShowBrowser, ask for a mode alone. Without a main view the request is dropped.
void ShowInBrowser(int mode, const std::string& address) {
    if (CVessasView* view = MainView())
        view->OnShowWebPage(mode, address.empty() ? nullptr : address.c_str());
}

// Any value other than 0 counts as on, so 2 becomes 0 and the next call gives 1.
void Toggle(std::int32_t& flag) {
    flag = flag ? 0 : 1;
}

// The address carries the hero's serial and name, so without a local hero no page is opened.
void ShowGuildPage(const char* action) {
    const Hero* me = LocalHero();
    if (!me) return;
    std::string url;
    MakeGuildCgiUrl(url, action, 0, me->serial, FixedText(me->name), 0);
    ShowInBrowser(0, url);
}

// Writes the diary to a file, then shows that file in the browser view. An empty path after the
// write means there is nothing to show.
void ShowQuestDiary() {
    const Hero* me = LocalHero();
    if (!me) return;
    std::string path;
    WriteQuestDiary(path, *me);
    if (path.empty()) return;
    // Escaped because a file path may hold characters, such as spaces, that an address cannot
    // carry as they are.
    std::string address = "file:///" + platform::EscapeForFileAddress(path);
    // Recorded before the browser is asked to load it, so the panel state already names the page
    // when it is shown.
    ThePanelState().clientWrittenPage = address;
    ShowInBrowser(0, address);
}

// Cancelling the file dialog leaves the quest that is open untouched.
void QuestEditorOpen(CMainFrame& frame) {
    CVessasView* view = frame.View();
    if (!view) return;
    platform::FileDialogRequest request;
    request.filter = "Quest files (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.defaultExtension = "txt";
    if (platform::GetFileName(&frame, request)) view->QuestEditorFile().OpenFile(request.fileName);
}

void ShowBookOfOptions(CMainFrame& frame) {
    PlaySoundByName("OpenDialog.wav");
    TestCharCodec();
    CBookOfOptionsDlg dialog(&frame);
    // Applies a hot-key option while the dialog is still up. Option 0 switches the popup and any
    // other id the strip, so a third option that acts at once needs its own branch here.
    dialog.onHotKeyOption = [](int id, int value) {
        if (id == kHotKeyPopupOption)
            ShowHotKeysDialog(value != 0);
        else
            ShowHotKeyStrip(value != 0);
    };
    // Raised only while the dialog runs; RunGuildCommand brackets the uniforms dialog in the same
    // way.
    ModalDialogOpen() = true;
    dialog.DoModal();
    ModalDialogOpen() = false;
}

// Looks the command up in the slash table and then in the site table. True means it was handled
// and ends the search in RunFrameCommand.
bool RunTableCommand(int id) {
    for (const SlashCommandItem& item : kSlashItems) {
        if (item.command != id) continue;
        DoSlashCommand(std::string_view(item.line));
        return true;
    }
    for (const SitePage& page : kSitePages) {
        if (page.command != id) continue;
        ShowInBrowser(kWebModeBlankFirst, MakerSitePage(page.path));
        return true;
    }
    return false;
}

// Claims its commands even when there is no view, so they do nothing rather than fall through to
// the later handlers.
bool RunQuestEditorCommand(CMainFrame& frame, int id) {
    CVessasView* view = frame.View();
    for (const SectionJump& jump : kSectionJumps) {
        if (jump.command != id) continue;
        if (view) view->QuestEditorFile().GotoSection(jump.section);
        return true;
    }
    switch (id) {
        case kCmdQuestOpen:
            QuestEditorOpen(frame);
            return true;
        case kCmdQuestSave:
        case kCmdQuestSaveAs:
            // Save and save-as pass the same current path; only the last argument tells them
            // apart.
            if (view) view->QuestEditorFile().SaveFile(view->QuestEditorFile().Path(), id == kCmdQuestSaveAs);
            return true;
        case kCmdQuestExit:
            return true;
        case kCmdQuestSearch:
            if (view) view->QuestEditorFile().ShowSearchDlg(1);
            return true;
        default:
            return false;
    }
}

bool RunGuildCommand(CMainFrame& frame, int id) {
    for (const GuildPage& page : kGuildWarPages) {
        if (page.command != id) continue;
        // Without the guild wars window the page is not opened, yet the command still counts as
        // handled.
        if (frame.GuildWars().IsWindow()) OpenGuildPage(page.action);
        return true;
    }
    switch (id) {
        case kCmdGuildHall:
            ShowGuildPage("hall");
            return true;
        case kCmdCreateGuild:
            CreateNewGuild(&frame);
            return true;
        case kCmdGuildUniform:
            PlaySoundByName("OpenDialog.wav");
            ModalDialogOpen() = true;
            RunGuildUniformsDialog(&frame);
            ModalDialogOpen() = false;
            return true;
        case kCmdDeclareWar:
            // The window is shown first and its contents are refreshed afterwards; if it was never
            // created, neither happens.
            if (frame.GuildWars().IsWindow()) {
                frame.GuildWars().ShowWindow(platform::SW_SHOW);
                RefreshGuildWarDialog();
            }
            return true;
        default:
            return false;
    }
}

// Each case flips its preference first and then passes the new state to the sound code, so the two
// steps must keep this order.
bool RunSoundCommand(CMainFrame& frame, int id) {
    Preferences& prefs = Prefs();
    switch (id) {
        case kCmdSoundEffects:
            Toggle(prefs.enableSFX);
            AmbienceSwitched(prefs.enableSFX != 0);
            return true;
        case kCmdMusic:
            Toggle(prefs.enableMusic);
            MusicSwitched(prefs.enableMusic != 0);
            return true;
        case kCmdAmbience:
            Toggle(prefs.enableEnvironmentalSounds);
            // Ambience needs its own switch and the sound card: turning it on while the card is
            // off passes false, though the preference stays on.
            AmbienceSwitched(prefs.enableEnvironmentalSounds && prefs.enableSoundCard);
            return true;
        case kCmdAllSound:
            Toggle(prefs.enableSoundCard);
            // The master switch leaves the separate effect, music and ambience preferences as they
            // are.
            if (prefs.enableSoundCard)
                SoundCardOn(&frame);
            else
                SoundCardOff();
            return true;
        default:
            return false;
    }
}

}  // namespace

// Takes the site from the settings, or the built-in default when none is set, and adds the path.
// An empty path gives the bare site address.
std::string MakerSitePage(std::string_view path) {
    return ClientSettings().GetString("Preferences", "makerSite", kMakerSiteDefault) + std::string(path);
}

// Tries the tables and the three command groups in order and stops at the first that claims the
// id; the switch takes the rest. False tells the caller that nobody knew the command.
bool RunFrameCommand(CMainFrame& frame, int id) {
    if (RunTableCommand(id) || RunQuestEditorCommand(frame, id) || RunGuildCommand(frame, id) ||
        RunSoundCommand(frame, id))
        return true;
    Preferences& prefs = Prefs();
    switch (id) {
        case kCmdAppExit:
            // Posted, so the frame closes only after this command has returned.
            frame.PostMessage(platform::WM_CLOSE);
            return true;
        case kCmdLeaveWorld:
            // Must come before the mode test below, which looks at the screen that quitting has
            // left.
            QuitGame(1);
            // A quiet quit stops on the network choice, which has nothing to press once the
            // session is closed: the player is back on the main menu, under the bare title.
            if (CVessasView* view = frame.View(); view && ViewMode() == kModeNetworkChoice) {
                // Done only from the network choice; any other screen that QuitGame leaves keeps
                // its mode and title.
                view->SetGameMode(kModeMainMenu);
                frame.SetWindowText(kWorldlessTitle);
            }
            return true;
        case kCmdWorldEditor:
            StartWorldEditor(frame);
            return true;
        case kCmdHelpContents:
            ShowHelpContents(&frame);
            return true;
        case kCmdAppAbout:
            ShowHelpContext(&frame, kHelpContextAbout);
            return true;
        case kCmdHelpSearch:
            ShowHelpKeyword(&frame, "");
            return true;
        case kCmdQuickstart:
            ShowHelpContext(&frame, kHelpContextQuickstart);
            return true;
        case kCmdFunPak:
            // Shows the debug log window if it exists; kCmdFunPakLog is a different command that
            // runs "/funpak".
            if (frame.DebugLog().IsWindow()) frame.DebugLog().ShowWindow(platform::SW_SHOW);
            return true;
        case kCmdScope:
            QFNShowScope(1);
            return true;
        case kCmdHomePage:
            ShowInBrowser(kWebModeBlankFirst, "");
            return true;
        case kCmdMakerPage:
            ShowInBrowser(kWebModeLoadOnly, MakerSitePage("/vp3.htm"));
            return true;
        case kCmdShowBrowser:
            ShowInBrowser(kWebModeShowOnly, "");
            return true;
        case kCmdHideBrowser:
            LeaveWebPage();
            return true;
        case kCmdSendSkins:
            // Of the two skin switches only this one sends a packet; kCmdAskSkins just flips its
            // preference.
            Toggle(prefs.sendSkins);
            SendPacket('s');
            return true;
        case kCmdAskSkins:
            Toggle(prefs.askForSkins);
            return true;
        case kCmdAvoidModified:
            ToggleAvoidModifiedQuests(&frame);
            return true;
        case kCmdQuestDiary:
            ShowQuestDiary();
            return true;
        case kCmdVessaDiary:
            if (const Hero* me = LocalHero())
                frame.ShowVessaDiary(std::string(FixedText(me->name)).c_str(), me->serial);
            return true;
        case kCmdBookOfMissions:
            // Does nothing for a player who is not incarnated, where CMainFrame::OnMissions puts
            // up a message box instead.
            if (IsIncarnated() && frame.View())
                frame.View()->ShowMissionsPanel(true, kMissionsPanelMode,
                                                frame.View()->ButtonBar().MissionText());
            return true;
        case kCmdBookOfBattles:
            if (frame.BattleLog().IsWindow()) frame.BattleLog().ShowWindow(platform::SW_SHOW);
            return true;
        case kCmdBookOfOptions:
            ShowBookOfOptions(frame);
            return true;
        case kCmdHowDoYou:
            Toggle(prefs.enableHowDoYou);
            return true;
        case kCmdTermsOfService:
            CheckTermsOfService("tos.rtf", 1);
            return true;
        case kCmdNewWorlds:
            // Posted with the search kind as the last parameter, so the search starts after this
            // command has returned.
            frame.PostMessage(kMsgWorldSearch, 0, kNewWorldsSearchKind);
            return true;
        default:
            return false;
    }
}
