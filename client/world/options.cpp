/*
 * Holds the player's option flags and other preferences in memory and moves them to and from the
 * settings store. The flags live in an array indexed by option id, while the table of definitions
 * gives their display order, labels and defaults; the remaining values live in the single
 * Preferences object. Loading must come before the first save, because a save writes the values as
 * they stand in memory, whether or not they were ever read. SetOption saves at once, while
 * StoreOption leaves that to the caller.
 */
#include "world/options.h"

#include <string>
#include <utility>

namespace {

// The position of a row matters only for display. The id is what counts for storage: it is the
// index into the value array and part of the settings key, so rows can be moved freely, but a
// changed id would read and write another saved value. Ids must be unique and below
// kOptionIdCount.
constexpr OptionDef kOptionDefs[kOptionRowCount] = {
    {13, 1, "Don't let me use cheat codes."},
    {1, 1, "Use High-Resolution world maps. (very slow)."},
    {30, 1, "Improve jpeg image quality in scenes and maps. (slowish)."},
    {2, 1, "Auto-Smooth Low-Resolution world maps (slow)."},
    {3, 1, "Notify me when other players learn spells."},
    {4, 1, "Notify me about which spells are cast in fights."},
    {20, 1, "Notify me when my character changes deciLevel."},
    {5, 1, "Enable Player Chat Bubbles while in scenes."},
    {12, 1, "Make non-player character chat bubbles pop faster."},
    {24, 1, "In wide scenes, center camera on player chat bubbles."},
    {8, 0, "Don't pick up low-level junk from dead monsters."},
    {19, 1, "Hide Spells I can't learn yet"},
    {17, 1, "Show monster radar during hunts."},
    {0, 0, "Show Hot-Key popup window while in scenes."},
    {32, 1, "Show Hot-Key button bar while in scenes."},
    {21, 1, "Show an icon when NPCs are waiting for an answer."},
    {6, 0, "Show Pet's Owner Tags"},
    {25, 1, "Show character index numbers in scenes."},
    {22, 1, "Show HTML pages in scenes, when scripted."},
    {14, 0, "Auto-open an IM window when people whisper to me."},
    {11, 0, "Log all chat to disk (warning - uses lots of disk)."},
    {27, 0, "Log all battles to disk (warning - uses lots of disk)."},
    {28, 1, "Log all death sentences to disk."},
    {10, 1, "My computer is slow, cut animations during dialogs."},
    {23, 1, "Stop all web page stuff on return to game."},
    {16, 1, "Remember changes to window size and positions."},
    {18, 1, "Confirm link images when adding new links."},
    {7, 1, "Enable automatic Way Point calculations."},
    {15, 1, "Show 3D outline around button bar buttons."},
    {26, 0, "Don't use 100% cpu on Mvn"},
    {29, 0, "Don't allow cheat characters when I host scenes."},
    {31, 1, "Zoom in on Mvn Tactics attacks"},
};

constexpr const char* kPreferences = "Preferences";
constexpr const char* kFilters = "Filters";
constexpr const char* kComm = "COMM";

// Starts as zeros, not as the defaults in the table: until LoadPreferences has run, an option
// whose default is 1 still reads as 0.
std::int32_t* OptionValues() {
    static std::int32_t values[kOptionIdCount] = {};
    return values;
}

// Option 13 is stored under the key option13.
std::string OptionKey(int id) {
    return "option" + std::to_string(id);
}

}  // namespace

const OptionDef* OptionDefs() {
    return kOptionDefs;
}

Preferences& Prefs() {
    static Preferences prefs;
    return prefs;
}

platform::Settings& ClientSettings() {
    // Follows the settings folder as it stands: one taken once would keep pointing at a folder a
    // changed home (each test of a test program has its own) no longer uses.
    static platform::Settings settings("Quill Fen", "vessas");
    // A fresh Settings is built on each call just to learn the current file path, and the kept one
    // is replaced only when the paths differ. The assignment goes into the same object, so
    // references handed out earlier follow the change too.
    if (platform::Settings now("Quill Fen", "vessas"); now.FilePath() != settings.FilePath()) settings = now;
    return settings;
}

// Id 9 passes the range check and has a slot, but with no row in the table it is neither loaded
// nor saved.
std::int32_t GetOption(int id) {
    return id >= 0 && id < kOptionIdCount ? OptionValues()[id] : 0;
}

void SetOption(int id, std::int32_t value) {
    // Checked here as well as in StoreOption, so that a bad id doesn't cause a pointless save.
    if (id < 0 || id >= kOptionIdCount) return;
    StoreOption(id, value);
    // Writes out the whole set of preferences, not just this option; code that changes several
    // options should use StoreOption and save once.
    SavePreferences();
}

void StoreOption(int id, std::int32_t value) {
    if (id >= 0 && id < kOptionIdCount) OptionValues()[id] = value;
}

void LoadPreferences(const platform::Settings& s) {
    std::int32_t* values = OptionValues();
    // Walks the rows rather than the ids, so that each value has its own default at hand for a key
    // the store lacks.
    for (const auto& row : kOptionDefs)
        values[row.id] = s.GetInt(kPreferences, OptionKey(row.id), row.defaultValue);
    Preferences& p = Prefs();
    // A newly made object supplies the defaults from the member initialisers. Using the live
    // object instead would let values from before a reload stand in for missing keys.
    const Preferences defaults;
    p.worldLocation = s.GetInt(kPreferences, "worldLocation", defaults.worldLocation);
    p.enableHowDoYou = s.GetInt(kPreferences, "enableHowDoYou", defaults.enableHowDoYou);
    p.enableEnvironmentalSounds =
        s.GetInt(kPreferences, "enableEnvironmentalSounds", defaults.enableEnvironmentalSounds);
    p.eavesdropEnabled = s.GetInt(kPreferences, "eavesdropEnabled", defaults.eavesdropEnabled);
    p.seanceInProgress = s.GetInt(kPreferences, "seanceInProgress", defaults.seanceInProgress);
    p.enableSFX = s.GetInt(kPreferences, "enableSFX", defaults.enableSFX);
    p.enableSoundCard = s.GetInt(kPreferences, "enableSoundCard", defaults.enableSoundCard);
    p.enableMusic = s.GetInt(kPreferences, "enableMusic", defaults.enableMusic);
    p.askForSkins = s.GetInt(kPreferences, "askForSkins", defaults.askForSkins);
    p.sendSkins = s.GetInt(kPreferences, "sendSkins", defaults.sendSkins);
    p.avoidModifiedQuestFiles =
        s.GetInt(kPreferences, "avoidModifiedQuestFiles", defaults.avoidModifiedQuestFiles);
    p.lockParty = s.GetInt(kPreferences, "lockParty", defaults.lockParty);
    // Kept in another section and read only: SavePreferences doesn't write it back.
    p.whisperSerNum = s.GetInt(kComm, "whisperSerNum", defaults.whisperSerNum);
}

// Writes each listed value without checking whether it changed. Fields that LoadPreferences
// doesn't read, such as bleeper and shoutMute, must have been filled elsewhere by now, or their
// initial zeros replace what was saved.
void SavePreferences(platform::Settings& s) {
    const std::int32_t* values = OptionValues();
    for (const auto& row : kOptionDefs) s.WriteInt(kPreferences, OptionKey(row.id), values[row.id]);
    const Preferences& p = Prefs();
    // The strings are the keys in the settings file. Where LoadPreferences reads the same value,
    // both spellings must agree, or the setting is lost at the next start. A new whole-number
    // preference needs a line here and one there.
    const std::pair<const char*, std::int32_t> ints[] = {
        {"worldLocation", p.worldLocation},
        {"seanceInProgress", p.seanceInProgress},
        {"enableMusic", p.enableMusic},
        {"enableEnvironmentalSounds", p.enableEnvironmentalSounds},
        {"enableSFX", p.enableSFX},
        {"enableSoundCard", p.enableSoundCard},
        {"askForSkins", p.askForSkins},
        {"sendSkins", p.sendSkins},
        {"avoidModifiedQuestFiles", p.avoidModifiedQuestFiles},
        {"bleeper", p.bleeper},
        {"dunceMute", p.dunceMute},
        {"shoutMute", p.shoutMute},
        {"heartEavesdrop", p.heartEavesdrop},
        {"eavesdropEnabled", p.eavesdropEnabled},
        {"lockParty", p.lockParty},
        {"enableHowDoYou", p.enableHowDoYou},
        {"myCommChannel", p.myCommChannel},
        {"languageMuteLevel", p.languageMuteLevel},
    };
    for (const auto& [key, value] : ints) s.WriteInt(kPreferences, key, value);
    // Stands apart from the list above because it belongs to the Filters section.
    s.WriteInt(kFilters, "allCaps", p.allCaps);
    s.WriteString(kPreferences, "currentThemeName", p.currentThemeName);
}

void LoadPreferences() {
    LoadPreferences(ClientSettings());
}

void SavePreferences() {
    SavePreferences(ClientSettings());
}
