#pragma once
// The player's 32 option flags with their ids, defaults and labels, and the Preferences section of
// the client's settings: the flags and the further sound, chat and skin settings.

#include <cstdint>
#include <string>

#include "platform/settings.h"

inline constexpr int kOptionRowCount = 32;
inline constexpr int kOptionIdCount = 33;  // ids 0..32; id 9 has no row

struct OptionDef {
    std::int32_t id;
    std::int32_t defaultValue;
    const char* label;
};

// The rows in the order the Book of Options lists them.
const OptionDef* OptionDefs();

// The Preferences values beside the option flags.
struct Preferences {
    std::int32_t worldLocation = 0;
    std::int32_t enableHowDoYou = 1;
    std::int32_t enableEnvironmentalSounds = 1;
    std::int32_t eavesdropEnabled = 1;
    std::int32_t seanceInProgress = 0;
    std::int32_t enableSFX = 1;
    std::int32_t enableSoundCard = 1;
    std::int32_t enableMusic = 1;
    std::int32_t askForSkins = 1;
    std::int32_t sendSkins = 1;
    std::int32_t avoidModifiedQuestFiles = 1;
    std::int32_t lockParty = 0;
    // Read at start-up by the application; saved here.
    std::int32_t bleeper = 0;
    std::int32_t dunceMute = 0;
    std::int32_t shoutMute = 0;
    std::int32_t heartEavesdrop = 0;
    std::int32_t myCommChannel = 0;
    std::int32_t languageMuteLevel = 0;
    std::int32_t allCaps = 0;         // section Filters
    std::string currentThemeName;     // folder under "themes"; empty for the default look
    std::int32_t whisperSerNum = -1;  // section COMM, read here, written by the roster menu
};

Preferences& Prefs();

// The client's settings store (maker "Quill Fen", program "vessas").
platform::Settings& ClientSettings();

// The value of option id 0..32, else 0.
std::int32_t GetOption(int id);
// Stores the value for ids 0..32 and saves all preferences; other ids are ignored.
void SetOption(int id, std::int32_t value);
// Stores the value without saving (the Book of Options saves once on OK).
void StoreOption(int id, std::int32_t value);

void LoadPreferences(const platform::Settings& settings);
void SavePreferences(platform::Settings& settings);
void LoadPreferences();
void SavePreferences();
