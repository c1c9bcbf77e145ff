/*
 * Loads small quest texts through the fixture and checks what the reader makes of them, from raw
 * bytes up to names in the game tables. Each load replaces shared state: TheQuestFile() holds the
 * text, lines, sections and CRCs, while the getters and SmallTables() show the parsed records.
 * Expected values come from slow byte-by-byte models: ReferenceText gives the kept text,
 * ReferenceLines cuts it, and ReferenceCrc runs over it before the cut. AfterSplit is needed to
 * compare texts, because the loaded text has already lost its control characters to terminators.
 * Tests that look for a message from a later load empty the log first.
 */
#include "world/quest_reader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/world_version.h"
#include "platform/game_random.h"
#include "quest_fixture.h"
#include "test_support.h"
#include "world/game_tables.h"

namespace {

// The quest CRC as defined: a seed, then per byte rotate left by one and XOR the byte.
std::uint32_t ReferenceCrc(const std::string& text) {
    std::uint32_t crc = kQuestCrcSeed;
    // The byte must be unsigned here: a signed 0xE9 would be sign-extended and flip the upper 24
    // bits of the CRC as well.
    for (unsigned char c : text) crc = ((crc << 1) | (crc >> 31)) ^ c;
    return crc;
}

// The text as the line split leaves it: control characters become terminators.
std::string AfterSplit(std::string text) {
    for (char& c : text) {
        // The cast keeps accented letters, which are negative where char is signed and would
        // otherwise count as below 32. The length does not change, so comparing whole strings also
        // checks the bytes behind each terminator.
        if (static_cast<unsigned char>(c) < 32) c = '\0';
    }
    return text;
}

// Adds the bytes as unsigned values, stopping after limit bytes; the default limit takes the whole
// string. The sum ignores the order of the bytes.
std::uint32_t ByteSum(const std::string& bytes, std::size_t limit = std::string::npos) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) sum += static_cast<unsigned char>(bytes[i]);
    return sum;
}

// The kept text of one file without includes, read as the rules put it: pieces of at most 39,999
// bytes up to a line feed, leading line ends and blanks skipped, short and ';' lines dropped, a
// bare line feed kept as CR LF.
std::string ReferenceText(const std::string& file) {
    std::string text;
    for (std::size_t pos = 0; pos < file.size();) {
        const std::size_t lf = file.find('\n', pos);
        // A piece ends just after its line feed, at the end of the file, or at the piece limit,
        // whichever comes first. The rest of an overlong line is then handled as a piece of its
        // own, with its own trimming and comment check.
        const std::size_t end =
            std::min(lf == std::string::npos ? file.size() : lf + 1, pos + kQuestReadPiece);
        std::string line = file.substr(pos, end - pos);
        pos = end;
        const std::size_t first = line.find_first_not_of("\r\n \t");
        if (first == std::string::npos) continue;
        line.erase(0, first);
        // The length is tested after trimming. A lone "x" at the end of the file is dropped, while
        // "x" with a line feed has two bytes and stays. This check also makes line[line.size() -
        // 2] below valid.
        if (line.size() < 2 || line[0] == ';') continue;
        // The carriage return goes in before the line feed, so "x\n" becomes "x\r\n" and counts
        // one more byte in both the text and the CRC.
        if (line.back() == '\n' && line[line.size() - 2] != '\r') line.insert(line.size() - 1, "\r");
        text += line;
    }
    return text;
}

// The lines the cut finds in a kept text: tabs become blanks, other control bytes end a line.
std::vector<std::string> ReferenceLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    bool inLine = false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 32 && c != '\t') {
            // A control byte inside a kept line starts a new line here, and that part may begin
            // with ';' although ReferenceText saw no comment. So the comment check has to be made
            // again after the cut. Runs of control bytes such as CR LF yield no empty lines, since
            // inLine is already false at the second one.
            if (inLine && line[0] != ';') lines.push_back(line);
            inLine = false;
            line.clear();
            continue;
        }
        inLine = true;
        line += c == '\t' ? ' ' : c;
    }
    // A last line without any ending has no control byte to push it, so it is added here.
    if (inLine && line[0] != ';') lines.push_back(line);
    return lines;
}

using QuestReaderTest = QuestTest;

// Line indexes count from zero over the kept lines, markers included: "+SPELLS" is 0, the spell 1
// and "-SPELLS" 2. The first line is therefore the one after the opening marker, the end line is
// the closing marker itself, and the count is their difference, 2 - 1 = 1.
TEST_F(QuestReaderTest, SectionOfOneLine) {
    EXPECT_EQ(LoadQuest("+SPELLS\n1, Spark, 0, 0, 0, 0, 0\n-SPELLS\n"), 3);
    const QuestSection& s = TheQuestFile().sections[kSectionSpells];
    EXPECT_EQ(s.firstLine, 1);
    EXPECT_EQ(s.endLine, 2);
    EXPECT_EQ(s.lineCount, 1);
    EXPECT_STREQ(GetSpellName(1), "Spark");
    EXPECT_TRUE(Rejections().empty());
}

TEST_F(QuestReaderTest, CommentsAndBlankLinesDoNotReachTheText) {
    LoadQuest("   ; a comment\n\n\t\nx\n+ITEMS\n-ITEMS\n");
    EXPECT_EQ(TheQuestFile().text, AfterSplit("x\r\n+ITEMS\r\n-ITEMS\r\n"));
    EXPECT_EQ(TheQuestFile().questCrc, ReferenceCrc("x\r\n+ITEMS\r\n-ITEMS\r\n"));
    EXPECT_EQ(TheQuestFile().lines.size(), 3u);
    EXPECT_STREQ(TheQuestFile().lines[0], "x");
}

// Texts that end on either side of the cutter's strides: the CRC counts every byte once, the last
// ones too, whether or not the stride they fall in is whole.
TEST_F(QuestReaderTest, CrcOfTextsEndingAroundAStride) {
    // The sizes lie on and next to multiples of 32, plus a very short and a longer text. Size 33,
    // for example, is 31 letters and CR LF. The alphabet repeats every 26 letters, out of step
    // with 32, so strides counted twice or in the wrong order change the CRC.
    for (const std::size_t size : {3u, 31u, 32u, 33u, 63u, 64u, 65u, 96u, 127u, 128u, 129u, 200u}) {
        std::string text;
        for (std::size_t k = 0; k + 2 < size; ++k) text += char('a' + k % 26);
        text += "\r\n";
        LoadQuest(text, true);
        EXPECT_EQ(TheQuestFile().questCrc, ReferenceCrc(text)) << size;
        EXPECT_EQ(TheQuestFile().text, AfterSplit(text)) << size;
    }
}

// Lines of every kind, each falling at many places of the reader's and the cutter's strides: the
// text, its CRC, the lines and the comment count are those of a line-by-line reading.
TEST_F(QuestReaderTest, LinesOfEveryKindAtEveryOffsetReadAsOneByOne) {
    const std::vector<std::string> shapes = {"1, plain line, \"quoted, part\"\r\n",
                                             "x\r\n",
                                             "  \tindented line\r\n",
                                             "; comment\r\n",
                                             "\r\n",
                                             "bare line feed\n",
                                             "tab\tinside\r\n",
                                             "control\x01inside\r\n",
                                             "#hash, no include\r\n",
                                             "cr\ronly inside\r\n",
                                             "\xe9t\xe9 accented\r\n",
                                             "after;semicolon\r\n",
                                             ";\r\n",
                                             " ; comment\n",
                                             std::string(100, 'a') + "\r\n",
                                             "\t\r\n",
                                             "y\n"};
    for (const bool withNul : {false, true}) {
        SCOPED_TRACE(withNul ? "a NUL inside" : "no NUL");
        std::string file;
        // The filler grows from 1 to 67 letters and then starts again, so its cycle is longer than
        // a 64-byte stride. Stepping through the 17 shapes by 7 visits each of them once in 17
        // rounds, and as 17 and 67 share no factor, a shape keeps meeting new filler lengths.
        for (std::size_t k = 0; k < 600; ++k) {
            // A run of filler moves the next line's bytes along by one each time round.
            file += std::string(k % 67 + 1, 'w') + "\r\n";
            file += shapes[k * 7 % shapes.size()];
            // The explicit length of 12 is needed, because building the string from the literal
            // alone would stop at the NUL after three letters.
            if (withNul && k == 300) file += std::string("nul\0inside\r\n", 12);
        }
        // The long line is read as 39,999 letters and then 20 more with the line ending. No ending
        // is put between the pieces, so the cut must find one line again. The final line checks
        // that text without a line ending is still counted.
        file += std::string(kQuestReadPiece + 20, 'L') + "\r\n" + "last line, no ending";
        const std::string text = ReferenceText(file);
        const std::vector<std::string> expected = ReferenceLines(text);
        // The comment count in the log uses only the carriage returns before the first NUL, so the
        // model stops there too. Without a NUL, find gives npos and the minimum falls back to the
        // whole text.
        const std::size_t firstNul = text.find('\0');
        const std::size_t crs =
            std::size_t(std::count(text.begin(), text.begin() + std::min(firstNul, text.size()), '\r'));

        // Both rounds log the same kind of message, so the first round's must not be left to
        // satisfy the second.
        log_.clear();
        EXPECT_EQ(LoadQuest(file, true), int(expected.size()));
        EXPECT_EQ(TheQuestFile().questCrc, ReferenceCrc(text));
        ASSERT_EQ(TheQuestFile().lines.size(), expected.size());
        // The line counts are asserted equal beforehand, which keeps this index within both lists.
        // Stopping at the first difference avoids hundreds of follow-up failures.
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(TheQuestFile().lines[i], expected[i]) << i;
        // The logged comment count is carriage returns minus lines and can be negative, hence the
        // casts to int. In the round without a NUL it is -37: 36 lines are split by the 0x01 byte,
        // each giving a line with no carriage return, and the unended last line adds one more.
        EXPECT_TRUE(Logged("We read " + std::to_string(expected.size()) + " meaningful lines in " +
                           std::to_string(text.size()) + " byte quest file (" +
                           std::to_string(int(crs) - int(expected.size())) + " comments)"));
    }
}

TEST_F(QuestReaderTest, MarkersMatchByPrefixAndCase) {
    LoadQuest("+items list\n-Items\n");
    EXPECT_EQ(TheQuestFile().sections[kSectionItems].endLine, 1);
    int length = 0;
    EXPECT_EQ(FindQuestSection("TROPHIES", &length), kSectionTrophies);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(FindQuestSection("NOPE", &length), -1);
}

// The byte 0xE9 is above 31 but negative as a signed char, so a signed comparison would cut the
// line there. The name ends at the blank instead, since it is not in quotes.
TEST_F(QuestReaderTest, AccentedLetterStaysOneLine) {
    LoadQuest("+TOKENS\n1, Caf\xe9 key\n-TOKENS\n");
    EXPECT_STREQ(GetTokenName(1), "Caf\xe9");
}

// A bare line feed is kept as CR LF before the CRC is taken, so one quest saved with either line
// ending must give the same CRC.
TEST_F(QuestReaderTest, LineFeedOnlyFileLoadsLikeCrLf) {
    const std::string body = "+TOKENS\n1, Lantern\n-TOKENS\n";
    LoadQuest(body);
    const std::uint32_t crlfCrc = TheQuestFile().questCrc;
    EXPECT_EQ(LoadQuest(body, true), 3);
    EXPECT_STREQ(GetTokenName(1), "Lantern");
    EXPECT_EQ(TheQuestFile().questCrc, crlfCrc);
}

// The three files test the path rules together: quotes, trailing blanks, an upper-case directive,
// a backslash and a file name in different case. "deeper.txt" is named without its folder, so it
// has to be found beside parts/more.txt, the file that includes it.
TEST_F(QuestReaderTest, IncludesAreReadInPlaceAndNest) {
    WriteWorldFile("extra.txt", "1, Lantern\n#include   parts\\More.txt \n");
    WriteWorldFile("parts/more.txt", "2, Rope\n#include deeper.txt\n");
    WriteWorldFile("parts/deeper.txt", "3, Key\n");
    LoadQuest("+TOKENS\n#INCLUDE \"extra.txt\"  \n4, Map\n-TOKENS\n");
    EXPECT_STREQ(GetTokenName(1), "Lantern");
    EXPECT_STREQ(GetTokenName(2), "Rope");
    EXPECT_STREQ(GetTokenName(3), "Key");
    EXPECT_STREQ(GetTokenName(4), "Map");
    // Each include line leaves a bare line ending where it stood.
    const std::string expected =
        "+TOKENS\r\n1, Lantern\r\n2, Rope\r\n3, Key\r\n\r\n\r\n\r\n4, Map\r\n-TOKENS\r\n";
    // The three bare endings after "3, Key" come from the include lines of more.txt, extra.txt and
    // the quest itself, innermost first. They stay in the text and count in the CRC, unlike blank
    // lines written in a file.
    EXPECT_EQ(TheQuestFile().text, AfterSplit(expected));
    EXPECT_EQ(TheQuestFile().questCrc, ReferenceCrc(expected));
}

// Three lines are counted, the two markers and the token. The include line adds none, and a
// missing file is not reported as a rejection.
TEST_F(QuestReaderTest, MissingIncludeIsSkipped) {
    EXPECT_EQ(LoadQuest("+TOKENS\n#include nothere.txt\n1, Lantern\n-TOKENS\n"), 3);
    EXPECT_STREQ(GetTokenName(1), "Lantern");
    EXPECT_TRUE(Rejections().empty());
}

// A file that includes itself must not be read without end. The load finishes with a single
// rejection and the token before the include is still there.
TEST_F(QuestReaderTest, SelfIncludeEnds) {
    LoadQuest("+TOKENS\n1, Lantern\n#include quest.txt\n-TOKENS\n");
    EXPECT_STREQ(GetTokenName(1), "Lantern");
    EXPECT_EQ(Rejections().size(), 1u);
}

// Both ways out of the world folder are tried, climbing with ".." and an absolute path, and each
// gives one rejection. The first target really exists, so the empty token name shows a refusal and
// not merely a missing file.
TEST_F(QuestReaderTest, IncludeOutsideTheWorldIsRefused) {
    WriteWorldFile("../secret.txt", "1, Stolen\n");
    LoadQuest("+TOKENS\n#include ../secret.txt\n#include /etc/hostname\n-TOKENS\n");
    EXPECT_STREQ(GetTokenName(1), "");
    EXPECT_EQ(Rejections().size(), 2u);
}

TEST_F(QuestReaderTest, StrayAndRepeatedMarkers) {
    // ITEMS appears three times: empty, with Cup, and with Jug. The closing TOKENS marker comes
    // first, with no opening one before it.
    LoadQuest(
        "-TOKENS\n"
        "+ITEMS\n-ITEMS\n"
        "+ITEMS\n1, Cup, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, x\n-ITEMS\n"
        "+ITEMS\n2, Jug, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, x\n-ITEMS\n"
        "+BOGUS\n"
        "+TOKENS\n1, Lantern\n-TOKENS\n");
    EXPECT_TRUE(Logged("*** Quest section is broken: TOKENS"));
    EXPECT_TRUE(Logged("*** Quest File has multiple ITEMS sections."));
    EXPECT_TRUE(Logged("*** Unexpected Section name (+BOGUS) in quest file."));
    // The stray closing marker swallows nothing: the later TOKENS section still loads.
    EXPECT_STREQ(GetTokenName(1), "Lantern");
    // The last ITEMS section wins.
    EXPECT_STREQ(GetItemName(1), "");
    EXPECT_STREQ(GetItemName(2), "Jug");
}

// The second quest names none of the first one's sections, so whatever is left of them would come
// from the earlier load. Hands differ from spells and maps: an unnamed hand goes back to its
// default, "Sword" for hand 0, and not to an empty name.
TEST_F(QuestReaderTest, NextWorldInheritsNothing) {
    LoadQuest(
        "+SPELLS\n5, Spark, 0, 1, 0, 0, 0\n-SPELLS\n+MAPS\n3, a.bmp, a, A\n-MAPS\n+HANDS\n0, Axe\n-HANDS\n"
        "+GROUPS\n0, 1\n-GROUPS\n");
    LoadQuest("+TOKENS\n1, Lantern\n-TOKENS\n");
    EXPECT_STREQ(GetSpellName(5), "");
    EXPECT_EQ(SmallTables().maps[3].inUse, 0);
    EXPECT_STREQ(GetHandName(0), "Sword");
    EXPECT_EQ(SmallTables().wholeGroupSwitch, 0);
}

// Whatever was written into the tables since the last load, by the game or by hand, the next load
// leaves them as a load into empty tables does: records its lines name and records they do not.
TEST_F(QuestReaderTest, EveryTableEndsAsIfEmptiedFirst) {
    const std::string quest =
        "; a world\n+SPELLS\n0, Global, 0, 0, 0, 0, 0\n4, Spark, 0, 1, 0, 0, 5.0.1\n-SPELLS\n"
        "+MONSTERS\n3, Wolf, wolf, 0, 1, 0, 0, 0, 0, 0, 0, 5\n-MONSTERS\n"
        "+ITEMS\n2, Jug, 10, 1, 3, 1.0.0.0.0.0.0.0, 0.1, 1, 2, 2, 5, 5, 0, 10, \"A jug\"\n-ITEMS\n"
        "+TROPHIES\n5, Pelt, , 0, 20, 50, 3, 30\n-TROPHIES\n"
        "+LEVELS\n100, 0, 30, 5, \"Ranger\", 20, 1\n105, 0, 0, 0, \"Scout\"\n-LEVELS\n";
    auto load = [&] {
        // Sounds that a line leaves out are drawn from the generator. Both loads need the same
        // seed, or the comparisons below would fail on sound names alone.
        platform::GameRand().Seed(3);
        ASSERT_GT(LoadQuest(quest), 0);
    };
    GameArena* arena = BoundArena();
    load();
    const std::unique_ptr<GameArena> clean = AllocateGameArena();
    // A load rewrites the arena in place, so the first result has to be copied out before the
    // records are spoiled.
    std::memcpy(static_cast<void*>(clean.get()), arena, sizeof(GameArena));

    // Spell 0 has a line in the quest and spell 9 has none, so both cases are covered. The
    // monsters and items below are chosen the same way, and the last item also tests the end of
    // its table. The fill is not zero, so a field the load skips shows up as a difference.
    for (auto* record : {static_cast<void*>(&arena->spells[0]), static_cast<void*>(&arena->spells[9])})
        std::memset(record, 0x5A, sizeof(SpellRecord));
    std::memset(static_cast<void*>(&arena->monsters[3]), 0x5A, sizeof(MonsterRecord));
    std::memset(static_cast<void*>(&arena->monsters[0]), 0x5A, sizeof(MonsterRecord));
    std::memset(static_cast<void*>(&arena->items[2]), 0x5A, sizeof(ItemRecord));
    std::memset(static_cast<void*>(&arena->items[kItemCount - 1]), 0x5A, sizeof(ItemRecord));
    std::memset(static_cast<void*>(&arena->trophies[6]), 0x5A, sizeof(TrophyRecord));
    std::memset(static_cast<void*>(&arena->classes[0]), 0x5A, sizeof(ClassRecord));
    std::memset(static_cast<void*>(&arena->classes[7]), 0x5A, sizeof(ClassRecord));
    load();

    // The comparison is by bytes, so padding and text behind a name's terminator have to match
    // too, not just the visible fields.
    EXPECT_EQ(std::memcmp(arena->spells, clean->spells, sizeof arena->spells), 0);
    EXPECT_EQ(std::memcmp(arena->monsters, clean->monsters, sizeof arena->monsters), 0);
    EXPECT_EQ(std::memcmp(arena->items, clean->items, sizeof arena->items), 0);
    EXPECT_EQ(std::memcmp(arena->trophies, clean->trophies, sizeof arena->trophies), 0);
    EXPECT_EQ(std::memcmp(arena->classes, clean->classes, sizeof arena->classes), 0);
    // Two equally empty tables would pass the comparisons above, so two names show that the
    // records were really filled.
    EXPECT_STREQ(GetSpellName(4), "Spark");
    EXPECT_STREQ(GetItemName(2), "Jug");
}

TEST_F(QuestReaderTest, EmptyOrMissingFileClearsThePreviousWorld) {
    LoadQuest("+TOKENS\n1, Lantern\n-TOKENS\n");
    ASSERT_STREQ(GetTokenName(1), "Lantern");
    EXPECT_EQ(LoadQuest(""), 0);
    EXPECT_STREQ(GetTokenName(1), "");
    EXPECT_TRUE(Logged("*** Quest file has no lines"));
    // With no bytes to add, the CRC stays at its seed.
    EXPECT_EQ(TheQuestFile().questCrc, kQuestCrcSeed);

    // A token is loaded again so that the missing file, like the empty one, has something to
    // clear.
    LoadQuest("+TOKENS\n1, Lantern\n-TOKENS\n");
    std::filesystem::remove(QuestPath());
    log_.clear();
    EXPECT_EQ(LoadQuestFile(QuestPath()), 0);
    EXPECT_TRUE(Logged("*** Quest file not found: "));
    EXPECT_STREQ(GetTokenName(1), "");
    EXPECT_STREQ(GetHandName(0), "Sword");
}

TEST_F(QuestReaderTest, WorldCrcCoversMapFilesAndSettings) {
    world_ = "evergreen";
    // The fixture has already been set up under its former world name, so it is run again after
    // the name changes. No version build is set here, yet all the settings files are expected in
    // the sum.
    SetUp();
    // The file is longer than the read limit and every byte is 1, so its share of the sum equals
    // the number of bytes read: 32,768, where the whole file would give 40,000.
    std::string obl(40000, '\x01');
    std::string mon = "monsters\r\n";
    WriteWorldFile("maps/field.obl", obl, true);
    WriteWorldFile("maps/field.mon", mon, true);
    WriteWorldFile("maps/field.ter", "ter", true);
    WriteWorldFile("slots.ini", "s", true);
    WriteWorldFile("config.ini", "c", true);
    WriteWorldFile("gender.ini", "g", true);
    WriteWorldFile("missions.ini", "m", true);
    WriteWorldFile("devTable07.txt", "d", true);
    const std::string quest = "+MAPS\n0, field.bmp, field, The Field\n-MAPS\n";
    LoadQuest(quest);
    const std::string text = "+MAPS\r\n0, field.bmp, field, The Field\r\n-MAPS\r\n";
    // A 32,000-byte limit reads whole 8,192-byte blocks: 32,768 bytes.
    std::uint32_t sum = ByteSum(obl, 32768) + ByteSum(mon) + ByteSum("ter") + ByteSum("s") + ByteSum("c") +
                        ByteSum("g") + ByteSum("m") + ByteSum("d");
    EXPECT_EQ(TheQuestFile().worldCrc, ReferenceCrc(text) ^ sum);

    const std::uint32_t before = TheQuestFile().worldCrc;
    // Changing "s" to "z" raises the byte sum by 7. The quest text is the same, so only the map
    // file can move the world CRC.
    WriteWorldFile("maps/field.mon", "monsterz\r\n", true);
    LoadQuest(quest);
    EXPECT_NE(TheQuestFile().worldCrc, before);
}

TEST_F(QuestReaderTest, OtherWorldsSumSettingsByTheirVersionBuild) {
    WriteWorldFile("slots.ini", "s", true);
    WriteWorldFile("config.ini", "c", true);
    WriteWorldFile("gender.ini", "g", true);
    WriteWorldFile("missions.ini", "m", true);
    WriteWorldFile("devTable00.txt", "d", true);
    struct Case {
        int build;
        // The builds show where files join the sum: at 2694 only slots.ini counts, from 2695
        // config.ini and gender.ini do too, and at 2705 missions.ini and the devTable file are
        // also in.
        std::uint32_t sum;
    } cases[] = {{0, ByteSum("s")},
                 {2694, ByteSum("s")},
                 {2695, ByteSum("s") + ByteSum("c") + ByteSum("g")},
                 {2705, ByteSum("s") + ByteSum("c") + ByteSum("g") + ByteSum("m") + ByteSum("d")}};
    for (const Case& c : cases) {
        SetWorldVersionBuild(c.build);
        LoadQuest("+TOKENS\n1, Lantern\n-TOKENS\n");
        EXPECT_EQ(TheQuestFile().worldCrc, TheQuestFile().questCrc ^ c.sum) << c.build;
    }
    // The build outlives this test, so it is put back to 0 for the ones that follow.
    SetWorldVersionBuild(0);
}

}  // namespace
