#pragma once
// The player's options and preferences. Stand-in until the options are built: every option reads
// 0, nothing is loaded or saved, and sound stays off.

// Options the frame and the loop read.
inline constexpr int kOptionSlowComputer = 10;  // "My computer is slow, cut animations during dialogs."
inline constexpr int kOptionRestorePlacement = 16;
inline constexpr int kOptionSpareProcessor = 26;  // do not use all of the processor

// stand-in: an option's flag by id 0 to 32.
int GetOption(int id);
// stand-in: sets an option (tests and the options dialog).
void SetOption(int id, int value);
// stand-in: the preferences (Preferences section) and whether they have been loaded.
void LoadPreferences();
void SavePreferences();
bool PreferencesLoaded();
// stand-in: whether sound is enabled.
bool IsSoundEnabled();
