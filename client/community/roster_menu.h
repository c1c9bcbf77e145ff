#pragma once
// What the player does with the roster: sorting by a column, marking a player with a click,
// opening the diary page with a double click, and the player menu with its commands (also opened
// from the world map and the diary list).

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class Menu;
struct NmListView;
}  // namespace platform
class CVessasView;

inline constexpr int kCmdMutePlayer = 1166;
inline constexpr int kCmdViewDiaryPage = 1175;
inline constexpr int kCmdWhisperTo = 1187;
inline constexpr int kCmdFirstBuddyIcon = 1188;
inline constexpr int kCmdLastBuddyIcon = 1196;
inline constexpr int kCmdMenuNothing = 1206;
inline constexpr int kCmdCensorSkin = 1225;
inline constexpr int kCmdStartIm = 1228;
inline constexpr int kCmdFetchSkin = 1229;
inline constexpr int kCmdPkAttack = 1230;
// Offered to a player with administrator rights: the Sysop Commands dialog for the menu's player.
inline constexpr int kCmdSysopCommands = 1231;
inline constexpr int kCmdReadAboutGuild = 1232;
inline constexpr int kCmdPetitionGuild = 1233;
inline constexpr int kCmdDiaryDeleteEntry = 1244;
inline constexpr int kCmdDiaryPrune = 1249;
inline constexpr int kCmdOwnDiaryPage = 32809;
inline constexpr int kRosterSortColumns = 9;

// The menu's player and the sort order, kept for the view's life.
struct PlayerMenuState {
    std::uint32_t serial = 0;
    std::string name;
    int sortColumn = 0;
    int reverse = 0;
};
PlayerMenuState& ThePlayerMenu();

// The view's handling of a roster notification (sort, click, right click, double click).
void OnRosterListNotify(CVessasView& view, const platform::NmListView& notify);
// The sort order of two rows by their serials: negative puts a first.
int CompareRosterRows(std::uint32_t a, std::uint32_t b);
// Appends the player's entries to the menu (the caller's own entries stay in front).
void BuildPlayerMenuItems(std::uint32_t serial, std::string_view name, platform::Menu& menu);
// Builds the menu and shows it at the mouse (menu null: a fresh one).
void BuildPlayerMenu(std::uint32_t serial, std::string_view name, platform::Menu* menu);
// The view's menu commands; false for ids that are not the menu's.
bool OnPlayerMenuCommand(int id);

void OnMutePlayer();
void OnSysopCommands();
void OnCensorSkin();
void OnWhisperTo();
void OnBuddyIcon(int id);
void OnFetchSkin();
void OnReadAboutGuild();
void OnPetitionToJoinGuild();
void OnViewDiaryPage();
