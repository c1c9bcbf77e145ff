// The TROPHIES section: what monsters drop, with the art strip of each trophy.
#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "platform/path.h"
#include "play/items/art_strips.h"
#include "world/cold_zero.h"
#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_parse_util.h"
#include "world/quest_parsers.h"
#include "world/quest_reader.h"

namespace {

constexpr int kTrophyArgsRequired = 8;
constexpr int kStackSizeMax = 99;

// Cuts the text at its dots into at most kTrophyDropTexts pieces: "5-9.12" is kept as "5-9" and
// "12". They stay text here and TrophyDroppedBy turns them into numbers when asked. Pieces beyond
// the last slot are ignored.
void ReadDroppedBy(const char* text, TrophyRecord& t) {
    for (int part = 0; part < kTrophyDropTexts && *text != '\0'; ++part) {
        const char* dot = std::strchr(text, '.');
        std::size_t length = dot == nullptr ? std::strlen(text) : std::size_t(dot - text);
        CopyQuestText(t.droppedBy[part], kDropTextSize, text, std::min(length, kDropTextMaxChars));
        // Moves on by the piece's full length, not the shortened one, so the tail of an overlong
        // piece isn't taken for the next piece. An empty piece, as in "5..7", still uses up a
        // slot.
        text += length;
        if (*text == '.') ++text;
    }
}

}  // namespace

bool TrophyDroppedBy(int trophy, int monster) {
    const TrophyRecord* trophies = TrophyTable();
    if (trophies == nullptr || trophy < 0 || trophy >= kTrophyCount) return false;
    for (const char* text : trophies[trophy].droppedBy) {
        if (text[0] == '\0') continue;
        int first = QuestNumber(text);
        // The search starts at the second character so that a leading minus sign is not taken for
        // the dash of a range.
        const char* dash = std::strchr(text + 1, '-');
        if (dash == nullptr) {
            if (first == monster) return true;
            continue;
        }
        int last = QuestNumber(dash + 1);
        // "5-9" matches monsters 5 to 9, both ends included. A range written backwards, such as
        // "9-5", matches only its first number.
        if (first == monster || (first < last && monster >= first && monster <= last)) return true;
    }
    return false;
}

// Works in two passes: the lines fill the records, then the pictures are loaded from the finished
// table. A record replaced by a later line with the same ID therefore never has its old picture
// loaded.
int ParseTrophies() {
    TrophyRecord* trophies = TrophyTable();
    if (trophies == nullptr) return 0;
    ZeroColdBlock(trophies, sizeof(TrophyRecord) * kTrophyCount);
    static QuestLineArgs a;
    int stored = 0;
    for (const char* line : SectionLines(kSectionTrophies)) {
        a.Split(line);
        if (a.count < kTrophyArgsRequired) {
            QuestLog("*** Not enough arguments in Trophy (8 required) (%s)", line);
            continue;
        }
        int id = a.Number(0);
        if (id < 0 || id >= kTrophyCount) {
            QuestLog("*** Trophy has ID out of range (0-%d) (%s)", kTrophyCount - 1, line);
            continue;
        }
        TrophyRecord& t = trophies[id];
        if (t.inUse != 0) QuestLog("*** Duplicate use of Trophy ID %d (%s)", id, line);
        // The table was cleared above: only a record an earlier line wrote needs clearing (ID 0 is
        // written but never marked in use).
        if (t.inUse != 0 || id == 0) std::memset(&t, 0, sizeof t);
        CopyQuestField(t.name, a.Text(1));
        CopyQuestField(t.imageFile, a.Text(2));
        t.imageIndex = a.Number(3);
        // Only the upper end is limited: 120 becomes 99, while smaller values are kept as written.
        t.stackSize = std::min(a.Number(4), kStackSizeMax);
        t.stackGold = a.Number(5);
        ReadDroppedBy(a.Text(6), t);
        t.dropChance = a.Number(7);
        t.tokenRequired = a.count >= 9 ? a.Number(8) : 0;
        t.flags = a.count >= 10 ? a.Number(9) : 0;
        // The -1 remains if the record names no picture or its name is refused below. ID 0 keeps
        // it too, since the loading pass starts at 1.
        t.artSlot = -1;
        t.inUse = id > 0 ? 1 : 0;
        ++stored;
    }
    for (int id = 1; id < kTrophyCount; ++id) {
        TrophyRecord& t = trophies[id];
        if (t.imageFile[0] == '\0') continue;
        // The name comes from the world's own text, so it must pass as a single path component
        // before it is used to load a file. A refused name costs only that trophy its art.
        if (!platform::path::IsSafeComponent(t.imageFile)) {
            QuestLog("*** Trophy #%d has an unusable picture name (%s)", id, t.imageFile);
            continue;
        }
        t.artSlot = LoadArtStrip(t.imageFile, 0);
    }
    return stored;
}
