// The client's menus: the frame's menu bar (128) and the quest editor's File menu (151), and the
// status texts of their commands (the string of the command's id; the part after the line break
// is the tooltip).
#include "resources/client_menus.h"

#include "platform/menu.h"
#include "resources/menu_ids.h"

namespace {
using namespace platform;

// The named texts are used twice, in a menu row and in the row of kStrings with the same command
// id, so an edit here changes both. This one splits into the status "Exit this world and return to
// the main menu" and the tooltip "Leave".
constexpr const char* kLeaveStatus = "Exit this world and return to the main menu\nLeave";
constexpr const char* kSendSkinsStatus =
    "If other players don't have your skin, send it to them.\nSend Skins";
constexpr const char* kAskSkinsStatus = "If you meet a player with a new skin, ask for it.\nAsk for skins";
// The compiler joins the two pieces, so the space after the second "Quest" must stay or the
// tooltip would end in "QuestFiles".
constexpr const char* kAvoidStatus =
    "If other players have modified their quest files, don't drop into their scenes.\nAvoid Modified Quest "
    "Files";
// The tooltip is the same as that of kQuestExitStatus; only the part before the line break tells
// leaving the application from leaving the editor.
constexpr const char* kExitStatus = "Quit the application\nExit";
constexpr const char* kEffectsStatus = "Stop all the sounds and release the sound card\nDisable All Sound";
constexpr const char* kMusicStatus = "Stop the music\nDisable Music";
constexpr const char* kAmbienceStatus =
    "Stop the background bird, water, and wind sounds\nDisable Environmental Sounds";
// There is no line break here, so the whole text is status and no tooltip part follows.
constexpr const char* kTacticsStatus = "Define your Mvn Tactics mini-game Army, and host a  battle";
constexpr const char* kHomeStatus = "Visit the Morvane home page on the web\nHome Page";
constexpr const char* kForumStatus = "Visit the Quill Fen Online Forum\nForum";
constexpr const char* kNewsStatus = "See what's new with Quill Fen\nNews";
constexpr const char* kContentsStatus = "View the help file table of contents\nContents";
constexpr const char* kSearchStatus = "Search the help file for information on a particular topic\nSearch";
constexpr const char* kQuickstartStatus = "Get information on how to play\nControls";
constexpr const char* kQuestOpenStatus = "Open an existing quest file\nOpen";
constexpr const char* kQuestSaveStatus = "Save this quest file\nSave";
constexpr const char* kQuestSaveAsStatus = "Save this quest file with a new name\nSave As";
constexpr const char* kQuestExitStatus = "Exit the quest file editor\nExit";

// One constant serves all the separator rows. It has no text and id 0, so it stands for no
// command; popup rows carry id 0 for the same reason.
constexpr MenuTemplateItem kSeparator{"", 0, MF_SEPARATOR};

// The menu tree is written as a flat list, so the order of the rows is its structure. A row with
// MF_POPUP opens a submenu made of the rows after it, and MF_END marks the last row of a level.
// "Guild Wars" has both flags: it is the last row of Guilds, and its own rows run on to "Declare
// War", whose MF_END closes the inner level, after which "Web" is back on the bar. "Help" has both
// because it is the last popup of the bar. When a row is added at the end of a submenu, MF_END has
// to move to it, or the rows that follow land in the wrong level.
constexpr MenuTemplateItem kMainMenuItems[] = {
    {"&File", 0, MF_POPUP},
    {"&Leave this world", kCmdLeaveWorld, MF_STRING, kLeaveStatus},
    kSeparator,
    {"&Send skins when asked", kCmdSendSkins, MF_STRING, kSendSkinsStatus},
    {"&Ask for new skins", kCmdAskSkins, MF_STRING, kAskSkinsStatus},
    {"Avoid modified &Quest files", kCmdAvoidModified, MF_STRING, kAvoidStatus},
    kSeparator,
    {"&Check on-line for new worlds", kCmdNewWorlds},
    kSeparator,
    {"E&xit", kCmdAppExit, MF_END, kExitStatus},

    {"&Sound", 0, MF_POPUP},
    {"Disable &Sound Effects", kCmdSoundEffects, MF_STRING, kEffectsStatus},
    {"Disable &Music", kCmdMusic, MF_STRING, kMusicStatus},
    {"Disable &Environmental Sounds", kCmdAmbience, MF_STRING, kAmbienceStatus},
    kSeparator,
    {"Disable &All Sound", kCmdAllSound},
    {"&Volume Controls", kCmdVolume, MF_END},

    {"&Books", 0, MF_POPUP},
    {"&Quest Diary", kCmdQuestDiary},
    {"&Vessa Diary", kCmdVessaDiary},
    {"&World Diary", kCmdWorldDiary},
    {"Book of &Missions", kCmdBookOfMissions},
    {"Book of &Battles", kCmdBookOfBattles},
    {"Book of &Demons", kCmdBookOfDemons},
    {"Book of &Gaiea", kCmdBookOfGaiea},
    {"Book of S&kins", kCmdBookOfSkins},
    {"Book of &Wisdom", kCmdBookOfWisdom},
    {"Book of &Colors", kCmdBookOfColors},
    {"Book of &Tactics", kCmdBookOfTactics, MF_STRING, kTacticsStatus},
    kSeparator,
    {"Book of &Options", kCmdBookOfOptions, MF_END},

    {"&Guilds", 0, MF_POPUP},
    {"Visit Guild &Hall", kCmdGuildHall},
    {"&Create New Guild", kCmdCreateGuild},
    kSeparator,
    {"Pick Guild &Uniform", kCmdGuildUniform},
    kSeparator,
    {"Guild &Wars", 0, MF_POPUP | MF_END},
    {"My Wars in This World", kCmdMyWars},
    {"World's War Ladder", kCmdWarLadder},
    {"World's Open  Wars", kCmdOpenWars},
    kSeparator,
    {"Declare War", kCmdDeclareWar, MF_END},

    {"&Web", 0, MF_POPUP},
    {"Mvn &Home page", kCmdHomePage, MF_STRING, kHomeStatus},
    {"Mvn &Ladders", kCmdLadders},
    {"Mvn &Forum", kCmdForum, MF_STRING, kForumStatus},
    {"&News and Bulletins", kCmdNews, MF_STRING, kNewsStatus},
    {kMakerSiteItemDefault, kCmdMakerSite, MF_STRING, kMakerSiteStatusDefault},
    kSeparator,
    {"Show &Web Browser", kCmdShowBrowser},
    {"H&ide Web Browser", kCmdHideBrowser, MF_END},

    {"&Help", 0, MF_POPUP | MF_END},
    {"Help &Contents", kCmdHelpContents, MF_STRING, kContentsStatus},
    {"&Search for Help On...", kCmdHelpSearch, MF_STRING, kSearchStatus},
    kSeparator,
    {"&Quickstart Instructions", kCmdQuickstart, MF_STRING, kQuickstartStatus},
    {"&World Developer Help", kCmdDeveloperHelp},
    {"&HowDoYou Wizard", kCmdHowDoYou},
    {"&Lag-O-Meter", kCmdLagMeter},
    {"&FunPak Log", kCmdFunPakLog},
    {"&Terms of Service", kCmdTermsOfService},
    kSeparator,
    {"&About Morvane...", kCmdAppAbout, MF_END},
};

// This list follows the same flat layout as kMainMenuItems. "Search" stands between two popups
// without MF_POPUP, so it is a command directly on the bar and has no rows of its own. It also
// lacks MF_END, because "Tools" still follows on the bar and carries that flag.
constexpr MenuTemplateItem kQuestEditorMenuItems[] = {
    {"&File", 0, MF_POPUP},
    {"&Open...", kCmdQuestOpen, MF_STRING, kQuestOpenStatus},
    {"&Save", kCmdQuestSave, MF_STRING, kQuestSaveStatus},
    {"Save &As...", kCmdQuestSaveAs, MF_STRING, kQuestSaveAsStatus},
    kSeparator,
    {"E&xit", kCmdQuestExit, MF_END, kQuestExitStatus},

    {"&Go", 0, MF_POPUP},
    {"Stor&y", kCmdQuestStory},
    {"&Tokens", kCmdQuestTokens},
    {"&Scenes", kCmdQuestScenes},
    {"&Items", kCmdQuestItems},
    {"&Spells", kCmdQuestSpells},
    {"&Monsters", kCmdQuestMonsters},
    {"Monster &Groups", kCmdQuestGroups},
    {"Character &Levels", kCmdQuestLevels},
    {"Ma&ps", kCmdQuestMaps},
    {"Te&rrain", kCmdQuestTerrain},
    {"&Credits", kCmdQuestCredits, MF_END},

    {"&Search", kCmdQuestSearch, MF_STRING},

    {"&Tools", 0, MF_POPUP | MF_END},
    {"&Villagers", kCmdVillagers},
    {"&Monsters", kCmdPokedexTool},
    {"&Reload Quest File", kCmdReload, MF_END},
};

// Each menu id is paired with its list here; a list without a row in this table is not among the
// menus that ClientMenus hands out.
constexpr MenuTemplate kMenus[] = {
    {kMainMenuId, kMainMenuItems},
    {kQuestEditorMenuId, kQuestEditorMenuItems},
};

// A menu row that has a status text needs a row here with the same command id and text. The
// commands for the world editor, FunPak and Scope are in neither menu, so their texts are written
// out in place. Menu rows without a status text, such as "Book of Options", have no entry.
constexpr StringResource kStrings[] = {
    {kCmdWorldEditor, "World Editor\nWorld Object and Link Editor"},
    {kCmdHelpContents, kContentsStatus},
    {kCmdHelpSearch, kSearchStatus},
    {kCmdQuickstart, kQuickstartStatus},
    {kCmdFunPak, "Miscellaneous diagnostic and trace features\nFunPak"},
    {kCmdScope, "Watch the packets which travel between players\nScope"},
    {kCmdLeaveWorld, kLeaveStatus},
    {kCmdHomePage, kHomeStatus},
    {kCmdQuestOpen, kQuestOpenStatus},
    {kCmdQuestSave, kQuestSaveStatus},
    {kCmdQuestSaveAs, kQuestSaveAsStatus},
    {kCmdQuestExit, kQuestExitStatus},
    {kCmdMakerSite, kMakerSiteStatusDefault},
    {kCmdSoundEffects, kEffectsStatus},
    {kCmdMusic, kMusicStatus},
    {kCmdSendSkins, kSendSkinsStatus},
    {kCmdAskSkins, kAskSkinsStatus},
    {kCmdAvoidModified, kAvoidStatus},
    {kCmdNews, kNewsStatus},
    {kCmdAmbience, kAmbienceStatus},
    {kCmdBookOfTactics, kTacticsStatus},
    {kCmdForum, kForumStatus},
    {kCmdAppExit, kExitStatus},
};

}  // namespace

// The span points at a constant table that lives as long as the program, so callers may keep it
// and nobody frees it.
std::span<const platform::MenuTemplate> ClientMenus() {
    return kMenus;
}

// As with ClientMenus, the span refers to static storage and holds no copy.
std::span<const platform::StringResource> ClientStrings() {
    return kStrings;
}
