#pragma once
// The quest file of the loaded world: its text with includes pulled in, comments dropped, cut into
// meaningful lines and indexed by section. The lines stay in memory while the world is played.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum QuestSectionId : int {
    kSectionCredits,
    kSectionStory,
    kSectionTokens,
    kSectionItems,
    kSectionSpells,
    kSectionMonsters,
    kSectionScenes,
    kSectionGroups,
    kSectionLevels,
    kSectionTerrains,
    kSectionMaps,
    kSectionElements,
    kSectionHands,
    kSectionEquip,
    kSectionThemes,
    kSectionTrophies,
    kQuestSectionCount
};

struct QuestSection {
    const char* name;
    int firstLine;  // first line inside the section
    int endLine;    // the closing marker's line
    int lineCount;
};

inline constexpr int kMaxIncludeDepth = 16;
inline constexpr std::size_t kQuestReadPiece = 39999;  // longest piece one read takes
inline constexpr std::uint32_t kQuestCrcSeed = 0x4D56514Eu;

struct QuestFile {
    std::string storage;             // holds the text, which may begin further in
    std::string_view text;           // kept lines, each with its line ending
    std::vector<const char*> lines;  // terminated lines inside text
    QuestSection sections[kQuestSectionCount];
    std::uint32_t questCrc = kQuestCrcSeed;
    std::uint32_t worldCrc = kQuestCrcSeed;
    std::string path;
};

QuestFile& TheQuestFile();
// A section's name as the quest file writes it after '+' ("ITEMS"); empty out of range.
const char* QuestSectionName(int section);

// Frees the text and the lines and empties every section (names stay).
void FreeQuestText();

// The section whose name the text begins with (case-insensitive), or -1; nameLength receives the
// section name's length.
int FindQuestSection(const char* text, int* nameLength);

// The file an include line names ("#include scenes\glades.txt", leading blanks allowed, the name
// as the reader takes it), or empty when the line includes nothing.
std::string QuestIncludedName(std::string_view line);

// Reads the file and everything it includes into the quest text and sets the quest CRC. Returns
// the text length, or -1 when the text could not be held.
int LoadQuestText(std::string_view path);

// LoadQuestText, then cuts the text into lines; returns the line count.
int BuildQuestLines(std::string_view path);

// The quest CRC of a text: the seed, rotated left one bit and XORed with each byte.
std::uint32_t QuestTextCrc(std::string_view text);

// Loads a world's quest file ("worlds\<world>\quest.txt") into the game tables, sets both CRCs and
// returns the number of meaningful lines (0 when it has none; the tables are then left empty).
int LoadQuestFile(std::string_view path);

// The lines of a section as the parsers walk them. The text is far larger than the caches and
// is read again only by the parsers, after the tables have been cleared: each step asks for a line
// a few ahead, so that its bytes are on their way while the parser works on this one.
struct QuestLines {
    static constexpr int kFetchAhead = 8;
    static constexpr std::uintptr_t kFetchBytes = 192;  // the longest lines most sections have
    class Iterator {
    public:
        Iterator(const char* const* at, const char* const* last) : at_(at), last_(last) {}
        const char* operator*() const { return *at_; }
        Iterator& operator++() {
            ++at_;
            if (last_ - at_ > kFetchAhead) {
                const char* ahead = at_[kFetchAhead];
                const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(ahead);
                for (std::uintptr_t line = 0; line < kFetchBytes; line += 64)
                    __builtin_prefetch(reinterpret_cast<const void*>(at + line));
            }
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

    private:
        const char* const* at_;
        const char* const* last_;
    };
    const char* const* first = nullptr;
    int count = 0;
    Iterator begin() const { return {first, first + count}; }
    Iterator end() const { return {first + count, first + count}; }
};
QuestLines SectionLines(QuestSectionId section);
// Those of a section's lines that may open with the SCENE or the TOKEN keyword, as indexes into
// the lines in order: the lines that begin with a blank, a quote or the word's first letter in
// either case. Empty until the text is cut.
enum class QuestKeyword { kScene, kToken };
struct QuestLineIndexes {
    const int* first = nullptr;
    int count = 0;
    const int* begin() const { return first; }
    const int* end() const { return first + count; }
};
QuestLineIndexes SectionLinesMayOpen(QuestSectionId section, QuestKeyword keyword);
