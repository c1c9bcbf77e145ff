#pragma once
// The diary's pages and the helpers other windows share: which BIO files are pages, the notes file
// of a serial, the encounter and buddy stamps, the local player's bio text, play time, the language
// rating and the birth id text.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct Hero;

inline constexpr std::size_t kDiaryNotesMaxBytes = 20000;
inline constexpr std::uint32_t kSerialHexBit = 0x40000000;
inline constexpr int kLanguageTiers = 8;

struct DiaryPage {
    std::uint32_t serial = 0;
    std::string name;
    std::string file;  // "bio\<file>"
};

// A BIO file name is a page when, less its extension, it is longer than 9 characters with '-' as
// the ninth; its serial then comes from the first eight.
bool ParsePageName(std::string_view fileName, DiaryPage& page);
// Every page of the folder with a serial other than 0.
std::vector<DiaryPage> ListDiaryPages();
// The serials that have a notes file, from one listing of the folder.
std::unordered_set<std::uint32_t> NotedSerials();
// The notes file of a serial, and the old by-name forms.
std::string NotesFilePath(std::uint32_t serial);
std::string LegacyPagePath(std::string_view name, std::string_view extension);
// At most 20,000 bytes of the notes (by serial, else by name).
std::string ReadDiaryNotes(std::uint32_t serial, std::string_view name);
// Empty notes delete the file.
bool WriteDiaryNotes(std::uint32_t serial, std::string_view notes);

// "unknown" below 1, "%08X" with bit 30, else "Vessa %d".
std::string FormatBirthVessaId(std::int32_t serial);
// The ratio of bad words to characters chatted, times 100,000, without overflow.
std::int64_t GetLanguageRatio(std::int64_t badWords, std::int64_t characters);
// The tier text ("~" .. "XXX") with the ratio and the tier.
const char* GetLanguageRating(const Hero& hero, std::int64_t& ratio, int& tier);
std::int32_t GetPlayTimeSeconds();
void RecordDiaryFlags(std::uint32_t serial, std::string_view name);
void MarkEncountered(std::uint32_t serial, std::string_view name);
