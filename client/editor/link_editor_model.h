#pragma once
// The link editor's texts and rules over the current map's link records: the list rows, the sort
// orders of its columns, the entries of its drop-down lists and the writing of edited fields.

#include <string>
#include <string_view>
#include <vector>

#include "play/map/map_records.h"

inline constexpr int kLinkListColumns = 8;
inline constexpr int kThemeEntries = 256;
inline constexpr int kWeatherKinds = 10;
inline constexpr int kScreenEffects = 7;
inline constexpr int kLinkKinds = 5;
inline constexpr int kCampStyleDigits = 99;

extern const char* const kLinkKindNames[kLinkKinds];
extern const char* const kWeatherNames[kWeatherKinds];
extern const char* const kScreenEffectNames[kScreenEffects];
extern const char* const kLinkColumnNames[kLinkListColumns];
extern const int kLinkColumnWidths[kLinkListColumns];

// One text of a link's row (column 0..7); target map names come from the map records.
std::string LinkColumnText(const MapLink& link, int index, int column);
// Orders two links by a column's sort rule; negative puts a first.
int CompareLinks(const MapLink& a, int indexA, const MapLink& b, int indexB, int column);

// The values of the editor's fields that a commit writes into a link.
struct LinkFields {
    int targetNumber = 0;
    int requiredToken = 0;
    int group = 0;  // the chosen list entry's group, 0 without one
    bool guarded = false;
    int theme = 0;
    int screenFx = 0;
    int weather = 0;
    std::string campStyle = "0";
    std::string campPicture;  // empty without a choice
    std::string name;
    std::string fightMusic;
};
// The fields as a link shows them.
LinkFields FieldsOf(const MapLink& link);
// Writes the fields; texts are cut to their record sizes. Group 0 stays unguarded: -0 is 0.
void CommitLinkFields(MapLink& link, const LinkFields& fields);

// A list entry: its text and its data.
struct ListEntry {
    std::string text;
    int data = 0;
};
// The theme list, entry n for theme n.
std::vector<std::string> ThemeEntries();
// The monster group list, sorted by text.
std::vector<ListEntry> MonsterGroupEntries();
// The target map list, sorted by text.
std::vector<ListEntry> TargetMapEntries();
// Camp pictures ("*.JPG" of the world's scenes, then the program's not yet listed), names without
// extension, sorted without case.
std::vector<std::string> CampPictureNames();
// MIDI names of the world, "#silence", "#nochange", then the program's not yet listed; sorted.
std::vector<std::string> MidiNames();
// The camp picture's file: the world's when it exists, else the program's.
std::string CampPicturePath(std::string_view name);

// The first free slot of a table (records with inUse 0); -1 when full.
int FirstFreeLink(std::span<const MapLink> links);
