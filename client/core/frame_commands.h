#pragma once
// The frame's menu commands: the handlers of the menu bar's items and of the commands that the
// quest editor, the world editor and the tool windows send, the rules that grey and check the
// items, and the web, help and world-editor operations other parts call.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class Menu;
class Window;
}  // namespace platform
class CMainFrame;

inline constexpr const char* kMakerSiteDefault = "http://www.morvane.example";
inline constexpr int kGuildMinMinutes = 6000;
inline constexpr int kGuildMinLevel = 60;
inline constexpr int kGuildTooNewText = 35;
inline constexpr int kGuildModderText = 36;
inline constexpr int kGuildLowLevelText = 38;
inline constexpr int kModderFlagsWord = 662;
inline constexpr int kModderMarkWord = 431;
inline constexpr int kAvoidModifiedSound = 92;
inline constexpr int kWorldEditorStartX = 128 * 256;
inline constexpr int kWorldEditorStartY = 128 * 256;
inline constexpr int kWorldEditorLevel = 100;
inline constexpr int kWorldEditorWord668 = 668;
inline constexpr int kWorldEditorWord668Value = -100;
inline constexpr int kWorldEditorHitPoints = 100;
inline constexpr int kWorldEditorAbility = 100;

extern const char* const kAvoidModifiedQuestion1;
extern const char* const kAvoidModifiedQuestion2;

// What the update rules look at.
struct MenuRuleState {
    bool incarnated = false;
    bool viewExists = false;
    bool browserExists = false;
    bool browserVisible = false;
    bool pageShownThisRun = false;
    bool soundEffects = true, music = true, ambience = true, soundSystem = true;
    bool sendSkins = true, askSkins = true, avoidModified = true, howDoYou = true;
};
MenuRuleState CurrentMenuRuleState();

struct CommandUi {
    bool enabled = true;
    bool checked = false;
};
// The grey and check state of a command under the rules; commands without a rule stay enabled.
CommandUi CommandUiFor(int id, const MenuRuleState& state);
// Applies the rules to every item of a menu and its submenus.
void UpdateMenuItems(platform::Menu& menu, const MenuRuleState& state);

// Runs a menu command; false when the id is not one of the frame's.
bool RunFrameCommand(CMainFrame& frame, int id);

// The world editor's start (command 32771, frame messages 0x464 and 0x470). The choice runs the
// editor's world choice dialog: false when the player did not confirm; otherwise it sets newWorld
// or worldName.
struct WorldEditorChoice {
    bool newWorld = false;
    std::string worldName;
};
using WorldEditorChooser = bool (*)(platform::Window* parent, WorldEditorChoice& choice);
void SetWorldEditorChooser(WorldEditorChooser chooser);
// 1 when the editor was opened.
int StartWorldEditor(CMainFrame& frame);
// Builds the editor's test vessa in slot 0 at (128, 128).
void MakeWorldEditorVessa();
void ShowWorldEditorHelp();

// The two warnings of "Avoid modified Quest files"; the flag goes off (and the vessa is marked) only
// on Yes to both.
void ToggleAvoidModifiedQuests(platform::Window* parent);
// Create New Guild: the refusals, then the guild's create page in the browser. 1 when it was shown.
int CreateNewGuild(platform::Window* parent);

// The web operations of the frame.
void ShowWorldChoiceScreen();
void ToggleBookOfTactics(int refresh);
int IsWebPageShowing();
void ShowTheDarnURL(int mode, const char* address);
void OpenWebPage(const char* address);
void LeaveWebPage();
void ShowMainMenuScreen();
// The maker's site (a setting) with a page path appended.
std::string MakerSitePage(std::string_view path);
