// The THEMES section: ambient sound themes, a continuous sound and up to 20 timed ones each.
#include <cstring>

#include "sound/sound_tables.h"
#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_parse_util.h"
#include "world/quest_parsers.h"
#include "world/quest_reader.h"

namespace {
constexpr int kThemeArgsRequired = 3;
constexpr int kFirstTimedArg = 3;
}  // namespace

int ParseSoundThemes() {
    WorldTables& t = SmallTables();
    std::memset(t.themes, 0, sizeof t.themes);
    static QuestLineArgs a;
    int stored = 0;
    for (const char* line : SectionLines(kSectionThemes)) {
        a.Split(line);
        if (a.count < kThemeArgsRequired) {
            QuestLog("*** Not enough arguments in Sound Theme (2 required) (%s)", line);
            continue;
        }
        const int id = a.Number(0);
        if (id < 0 || id >= kSoundThemeCount) {
            QuestLog("*** Sound Theme has ID out of range (0-%d) (%s)", kSoundThemeCount - 1, line);
            continue;
        }
        SoundThemeRecord& th = t.themes[id];
        if (th.inUse != 0) QuestLog("*** Duplicate use of sound theme ID %d (%s)", id, line);
        // Clears what an earlier line with the same ID wrote. Without this, timed sounds from that
        // line would remain in slots the new line leaves empty.
        std::memset(&th, 0, sizeof th);
        th.inUse = 1;
        if (!a.Empty(2)) th.baseSound = RegisterSoundName(a.Text(2));
        // Slot i belongs to argument 3 + i. An empty or malformed argument leaves its own slot
        // zeroed and the later ones don't move up, so the slots used may have gaps.
        for (int i = 0; i < kThemeSoundSlots; ++i) {
            const char* pair = a.Text(kFirstTimedArg + i);
            if (pair[0] == '\0') continue;
            const char* equals = std::strchr(pair, '=');
            if (equals == nullptr) {
                QuestLog("*** Missing seconds=sound in sound_theme[%d] (%s)", id, line);
                continue;
            }
            // For "30=wind" the number at the front gives 30 seconds and the text after the sign,
            // "wind", is registered as the sound. The first '=' divides the pair, so a later one
            // stays in the name.
            th.seconds[i] = QuestNumber(pair);
            th.sounds[i] = RegisterSoundName(equals + 1);
        }
        ++stored;
    }
    return stored;
}
