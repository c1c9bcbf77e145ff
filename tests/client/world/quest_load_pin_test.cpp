// The quest reader's results pinned on a frozen copy of the shipped world's quest files (so that
// new content does not move the pins) and on a generated one with includes,
// comments, tabs, bare line feeds and stray control bytes: the same tables, lines and CRCs as the
// reader gave before it was made faster.
#include <cstdint>
#include <cstring>
#include <string>

#include "play/items/art_strips.h"
#include "platform/game_random.h"
#include "sound/sound_tables.h"
#include "quest_fixture.h"
#include "test_support.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"

namespace {

std::uint64_t Fnv(const void* data, std::size_t size, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Every record the parsers fill; maps without their picture handles.
std::uint64_t TablesDigest() {
    GameArena* arena = BoundArena();
    std::uint64_t h = Fnv(arena->classes, sizeof arena->classes);
    h = Fnv(arena->items, sizeof arena->items, h);
    h = Fnv(arena->monsters, sizeof arena->monsters, h);
    h = Fnv(arena->spells, sizeof arena->spells, h);
    h = Fnv(arena->trophies, sizeof arena->trophies, h);
    const WorldTables& t = SmallTables();
    h = Fnv(&t, offsetof(WorldTables, maps), h);
    for (const MapRecord& m : t.maps) {
        h = Fnv(&m.inUse, sizeof m.inUse, h);
        // Clearing the map table leaves the bytes after each name's terminator as they were.
        h = Fnv(m.imageName, strnlen(m.imageName, sizeof m.imageName), h);
        h = Fnv(m.rootName, strnlen(m.rootName, sizeof m.rootName), h);
        h = Fnv(m.mapName, strnlen(m.mapName, sizeof m.mapName), h);
        h = Fnv(&m.flags, sizeof m.flags, h);
        h = Fnv(&m.theme, sizeof m.theme, h);
    }
    h = Fnv(t.chapters, sizeof t.chapters, h);
    return Fnv(&t.chapterCount, sizeof t.chapterCount, h);
}

// The kept lines as the parsers see them, and the sections' places.
std::uint64_t LinesDigest() {
    const QuestFile& q = TheQuestFile();
    std::uint64_t h = Fnv(q.text.data(), q.text.size());
    for (const char* line : q.lines) {
        const std::size_t at = std::size_t(line - q.text.data());
        h = Fnv(&at, sizeof at, h);
    }
    for (const QuestSection& s : q.sections) {
        h = Fnv(&s.firstLine, sizeof s.firstLine, h);
        h = Fnv(&s.endLine, sizeof s.endLine, h);
        h = Fnv(&s.lineCount, sizeof s.lineCount, h);
    }
    return h;
}

struct Pinned {
    int lines;
    std::uint32_t questCrc;
    std::uint32_t worldCrc;
    std::uint64_t lineDigest;
    std::uint64_t tableDigest;
};

void ExpectPinned(const Pinned& want, int lines) {
    const QuestFile& q = TheQuestFile();
    EXPECT_EQ(lines, want.lines);
    EXPECT_EQ(q.questCrc, want.questCrc);
    EXPECT_EQ(q.worldCrc, want.worldCrc);
    EXPECT_EQ(LinesDigest(), want.lineDigest);
    EXPECT_EQ(TablesDigest(), want.tableDigest);
}

// Earlier tests of the program leave records the loads below never touch: start from zero.
class QuestLoadPinTest : public QuestTest {
protected:
    void SetUp() override {
        QuestTest::SetUp();
        std::memset(static_cast<void*>(BoundArena()), 0, sizeof(GameArena));
        WorldTables& t = SmallTables();
        std::memset(static_cast<void*>(&t), 0, offsetof(WorldTables, maps));
        std::memset(static_cast<void*>(t.chapters), 0, sizeof t.chapters);
        t.chapterCount = 0;
        // A world load empties the art-strip cache first; the trophies take their slots from it.
        FreeArtStrips();
        // and the sound names, whose ids the records keep.
        ClearSoundTable();
        // Sounds a line leaves out are made up from the game's generator.
        platform::GameRand().Seed(kSeed);
    }
    static constexpr std::uint32_t kSeed = 1;
};

TEST_F(QuestLoadPinTest, EvergreenGivesTheSameTablesAndCrcs) {
    const std::string path = test_support::TestDataDir() + "/quest_pin/evergreen/quest.txt";
    const int lines = LoadQuestFile(path);
    // Without a maps folder the world CRC adds nothing to the quest CRC. The tables' pin moved when
    // random attack paths became a motion and a speed only, and holds the trophies' art-strip slots.
    ExpectPinned({193, 0xC499F6F6u, 0xC499F6F6u, 0xB9DC942971D5CCF0ull, 0x3C543C245789D994ull}, lines);
}

TEST_F(QuestLoadPinTest, AnAwkwardWorldGivesTheSameTablesAndCrcs) {
    WriteWorldFile("spells.txt",
                   "; spells kept apart\n+SPELLS\n1, \"Spark\", 0, 1, 0, 0, 5.0.1, 1, 3, 16, 40, 90, 0.2.1\n"
                   "\t2,\t\"Tab\tbed\", 0, 2\n-SPELLS\n");
    WriteWorldFile("Maps/MAP0.TER", "terrain bytes", true);
    WriteWorldFile("bare.txt", "+TOKENS\n1, \"Bare one\"\n2, \"Bare two\"\n-TOKENS\n", true);
    std::string quest =
        "; generated\n"
        "   #include \"spells.txt\"\n"
        "#INCLUDE bare.txt\n"
        "+ITEMS\n"
        "13, \"Stick\", 10, 1, 3, 1.0.0.0.0.0.0.0, 0.1, 1, 2, 2, 5, 5, 0, 10, \"A stick\x01with a stray "
        "byte\", "
        "item.wav\n"
        "  ; an indented comment\n"
        "\n"
        "x\n"
        "-ITEMS\n"
        "+SCENES\n"
        "SCENE, 1, glade, , \"Glade\"\n"
        "TOKEN, 7, \"In-line, with a comma\"\n"
        "N: words, words\tand more words\n"
        "END\n"
        "-SCENES\n"
        "+MAPS\n0, map0.jpg, map0, \"Map zero\", 0x40000, 1\n-MAPS\n"
        "-GROUPS\n"
        "+BOGUS\n";
    const int lines = LoadQuest(quest);
    ExpectPinned({24, 0x90FF4A6Cu, 0x90FF4F50u, 0xFCE626DDA5FE2A77ull, 0x4B0029326B670BD8ull}, lines);
}

}  // namespace
