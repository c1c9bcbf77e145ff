// The world authors' reports in the chat, the skin change and its boxes.
#include "chat/world_reports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "chat/chat_services.h"
#include "chat/slash_commands.h"
#include "chat_fixture.h"
#include "core/game_message_box.h"
#include "frontend/pick_skin_dlg.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "modal_script.h"
#include "play/map/map_records.h"
#include "play/play_rules.h"
#include "session/session_start.h"
#include "test_support.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

namespace chat_test {
namespace {

// Fills the global world tables by hand or from the evergreen world, runs a report command, and
// reads the result back from the chat log. SmallWorld writes both the records and the placement
// files the distribution report loads, Run clears the log before each command, and the log is then
// compared whole or split into lines and counted by prefix. ReportTest clears the quest tables
// before and after each test, since they are shared. SkinTest answers modal dialogs by script
// instead. Splitting leaves no empty last line for the final newline.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
// Searching backwards from position 0 can match only at the start, so this counts lines that begin
// with the prefix and ignores it further in.
int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

class ReportTest : public ChatTest {
protected:
    ReportTest() { ClearQuestTables(); }
    ~ReportTest() override {
        // The tables and the maps folder outlive the fixture; without this the next test would see
        // these records and a path into this test's folder.
        ClearQuestTables();
        TheWorldState().mapsFolder.clear();
    }
    void Run(const char* typed) {
        pane->Log().Clear();
        std::string line = typed;
        DoSlashCommand(line);
    }
    static void Monster(int id, const char* name, int level, int element) {
        MonsterRecord& m = MonsterTable()[id];
        m.inUse = 1;
        CopyFixedText(m.name, name);
        m.level = level;
        m.element = element;
    }
    // The root names the placement file on disk, while the name is only what the report prints.
    static void Map(int number, const char* root, const char* name) {
        MapRecord& m = SmallTables().maps[number];
        m.inUse = 1;
        CopyFixedText(m.rootName, root);
        CopyFixedText(m.mapName, name);
    }
    // Writes a placement table with the ids in its first slots and the others left at their
    // defaults. The ids are stored without a bounds check, so there may be at most
    // kMonsterPlacements of them. A smaller byte count cuts the file short, to imitate a damaged
    // one.
    void PlacementFile(const char* root, const std::vector<int>& ids, std::size_t bytes = kMonsterFileBytes) {
        std::vector<MonsterPlacement> table(kMonsterPlacements);
        for (std::size_t i = 0; i < ids.size(); ++i) table[i].monsterId = ids[i];
        std::string file(reinterpret_cast<const char*>(table.data()), kMonsterFileBytes);
        std::filesystem::create_directories(programDir / "maps");
        test_support::WriteWholeFile(programDir / (std::string("maps/") + root + ".mon"),
                                     file.substr(0, bytes));
    }
    // Each record serves an edge case: the Ogre's level 300 and element 12 lie beyond the report's
    // last rows, the cave's file is one byte short, and the third map's root is "..", which would
    // lead out of the maps folder.
    void SmallWorld() {
        const char* elements[] = {"Fire", "Earth", "Water"};
        for (int e = 0; e < 3; ++e) CopyFixedText(SmallTables().elements[e].name, elements[e]);
        Monster(1, "Rat", 1, 0);
        Monster(2, "Bat", 3, 2);
        Monster(3, "Ogre", 300, 12);
        Monster(4, "Ghost", 5, 1);
        Map(0, "meadow", "Meadow");
        Map(1, "cave", "Cave");
        Map(2, "..", "Outside");
        TheWorldState().mapsFolder = programDir.Path() + "\\maps";
        // Eleven Rats, one Bat and one Ogre, then 4095, an id with no record in use, and 0, an
        // empty slot.
        std::vector<int> meadow(11, 1);
        meadow.insert(meadow.end(), {2, 3, 4095, 0});
        PlacementFile("meadow", meadow);
        PlacementFile("cave", {4, 4, 4}, kMonsterFileBytes - 1);
    }
};

TEST_F(ReportTest, OneMapsDistributionByLevelAndElement) {
    SmallWorld();
    Run("/dist 0");
    // One star stands for one placement, but the names stop after ten, so eleven Rats give eleven
    // stars and ten names. The Ogre's level 300 is counted in row 255 and its element 12 in row 8,
    // Chaos.
    EXPECT_EQ(LogText(),
              "---------------\n"
              "MONSTER DISTRIBUTION ON MAP #0 (Meadow)\n"
              "By Monster Levels (Meadow)\n"
              "L001: ***********    Rat,Rat,Rat,Rat,Rat,Rat,Rat,Rat,Rat,Rat,\n"
              "L003: *    Bat,\n"
              "L255: *    Ogre,\n"
              "By Monster Elements (Meadow)\n"
              "E0: ***********         Fire\n"
              "E2: *         Water\n"
              "E8: *         Chaos\n");
    const MonsterReportTables& t = TheMonsterReportTables();
    EXPECT_EQ(t.usage[1], 11);
    EXPECT_EQ(t.usage[2], 1);
    EXPECT_EQ(t.usage[4095], 0);

    // In turn: the short file, the unsafe root, an unused map, two numbers outside the table, and
    // text that is no number. The last must not be read as 0, because map 0 would print a report.
    for (const char* quiet : {"/dist 1", "/dist 2", "/dist 7", "/dist 1000", "/dist -2", "/dist x"}) {
        Run(quiet);
        EXPECT_EQ(LogText(), "") << quiet;
    }
    EXPECT_EQ(TheMonsterReportTables().usage[1], 0) << "each report starts from zero";
}

TEST_F(ReportTest, AllMapsAddTheUnplacedTheUsageAndTheElementLists) {
    SmallWorld();
    // An arbitrary count, checked again at the end to show that loading every map's placements
    // does not disturb the map in play.
    PlacementsInUse() = 7;
    Run("/dist -1");
    const std::string text = LogText();
    // Skips the part for each map, which the test before covers. If the heading were missing,
    // substr would throw and fail the test.
    const std::string summary = text.substr(text.find("--------------\nMONSTERS NOT PLACED"));
    // The Ghost stands only in the rejected cave file, so it counts as not placed. Monsters are
    // listed by falling use and show their real level and element, 300 and 12. The element bars
    // are scaled, so 11 placements draw 5 stars, yet a single one still draws a star.
    EXPECT_EQ(summary,
              "--------------\n"
              "MONSTERS NOT PLACED ON MAP:\n"
              "  4:  Ghost,   level 5,   element 1: Earth\n"
              "--------------\n"
              "MONSTER USAGE FREQUENCY (All Maps):\n"
              "Used 11 times,  Monster   1: Rat,   level 1,   element 0: Fire\n"
              "Used 1 times,  Monster   2: Bat,   level 3,   element 2: Water\n"
              "Used 1 times,  Monster   3: Ogre,   level 300,   element 12: Chaos\n"
              "Used 0 times,  Monster   4: Ghost,   level 5,   element 1: Earth\n"
              "--------------\n"
              "ELEMENT DISTRIBUTION (ALL PLACED MONSTERS):\n"
              "E0:*****         Fire (11)\n"
              "E2:*         Water (1)\n"
              "E8:*         Chaos (1)\n");
    EXPECT_EQ(Count(Lines(text), "MONSTER DISTRIBUTION ON MAP"), 1)
        << "the short file and the unsafe root print nothing";
    EXPECT_EQ(PlacementsInUse(), 7) << "the current map's count is left alone";
}

TEST_F(ReportTest, EvergreenReportsCoverItsMonstersSpellsAndLevels) {
    SetProgramFolder(test_support::GameDir());
    ASSERT_GT(LoadQuestFile(test_support::GameDir() + "/worlds/evergreen/quest.txt"), 0);
    TheWorldState().mapsFolder = test_support::GameDir() + "/worlds/evergreen/maps";

    Run("/dist -1");
    std::vector<std::string> lines = Lines(LogText());
    int monsters = 0;
    // Counting starts at 1 because id 0 means no monster.
    for (int id = 1; id < kMonsterCount; ++id) monsters += MonsterTable()[id].inUse != 0;
    EXPECT_GT(Count(lines, "MONSTER DISTRIBUTION ON MAP #"), 0);
    EXPECT_EQ(Count(lines, "Used "), monsters) << "every monster in use once in the usage list";
    EXPECT_EQ(Count(lines, "ELEMENT DISTRIBUTION (ALL PLACED MONSTERS):"), 1);

    Run("/coverage");
    lines = Lines(LogText());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "---------------");
    EXPECT_EQ(lines[1], "SPELL EFFECT COVERAGE");
    EXPECT_GT(Count(lines, "fx "), 0);
    EXPECT_EQ(Count(lines, "ATTACK PATH IMAGES COVERAGE"), 1);

    Run("/doldrum");
    lines = Lines(LogText());
    // Two heading lines, 98 lines for levels 2 to 99 and one total make 101.
    ASSERT_EQ(lines.size(), 101u) << "the heading's two lines, levels 2..99 and the total";
    EXPECT_EQ(lines[1].rfind("DOLDRUM REPORT FOR CLASS 2 (", 0), 0u) << lines[1];
    EXPECT_EQ(Count(lines, "L  2 TNL is "), 1);
    // The table counts classes from 0 and the report from 1, so index 1 here is the report's class
    // 2.
    const std::int32_t* xp = ClassTable()[1].levelColumns[kColXpNeeded];
    EXPECT_EQ(
        lines.back().rfind("Level 99 requires " + std::to_string(xp[99] - xp[1]) + " XP total, and ", 0), 0u)
        << lines.back();
}

TEST_F(ReportTest, ClassDuelsUseScratchSlotsAndRestoreThem) {
    const char* names[] = {"Knight", "Mage"};
    for (int c = 0; c < 2; ++c) {
        ClassRecord& cls = ClassTable()[c];
        CopyFixedText(cls.titles[0][0], names[c]);
        // The duels are fought at level 99, so only that entry of each column needs a value. The
        // two classes mirror each other: the Knight relies on the hand, the Mage on magic.
        cls.levelColumns[kColMaxHp][99] = c == 0 ? 900 : 450;
        cls.levelColumns[kColHandRatio][99] = c == 0 ? 80 : 20;
        cls.levelColumns[kColMagicRatio][99] = c == 0 ? 20 : 80;
        // Power for element 1, the element of Spark below, so that the Mage has a spell to cast.
        cls.maxElementPP[1] = 5000000;
    }
    ItemRecord& sword = ItemTable()[200];
    sword.inUse = 1;
    sword.kind = kItemKindSword;
    sword.attack = 40;
    CopyFixedText(sword.name, "Long Sword");
    SpellRecord& spark = SpellTable()[9];
    spark.inUse = 1;
    spark.damage = 30;
    spark.element = 1;  // element 0 heals
    CopyFixedText(spark.name, "Spark");
    // Marks slot 0, which the duels borrow, so that the check after the report can tell whether
    // its old contents came back.
    CopyFixedText(Scene().actors[0].name, "Keep");
    DamageVarianceOn() = 1;

    Run("/battle");
    std::vector<std::string> lines = Lines(LogText());
    // Each class meets itself and those after it, so two classes make three pairs: the Knight is
    // named first in two, the Mage in one.
    EXPECT_EQ(Count(lines, "Pitting Knight:99 (900 HP, 80% hand, 20% magic)"), 2)
        << "Knight-Knight, Knight-Mage";
    EXPECT_EQ(Count(lines, "Pitting Mage:99"), 1);
    EXPECT_EQ(Count(lines, "Knight:99 uses Long Sword on Mage:99 with damage: "), 1);
    EXPECT_EQ(Count(lines, "Mage:99 casts Spark on Knight:99 with damage: "), 1);
    // The percentage is the ratio of hit points, 900 to 450.
    EXPECT_EQ(Count(lines, "Knight:99 has more HP than Mage:99 (200%)"), 1);
    EXPECT_EQ(Count(lines, "** "), 3);
    EXPECT_EQ(FixedText(Scene().actors[0].name), "Keep");
    EXPECT_EQ(Scene().actors[1].state, 0);
    EXPECT_EQ(DamageVarianceOn(), 1);

    Run("/battle2");
    lines = Lines(LogText());
    // Two rows with a separator each, plus three verdicts, make five lines; the blow-by-blow lines
    // are left out.
    EXPECT_EQ(lines.size(), 5u) << "a separator per row and one verdict per pair";
    EXPECT_EQ(Count(lines, "--------------"), 2);
    EXPECT_EQ(Count(lines, "** "), 3);
    Run("/battle3");
    EXPECT_GT(Count(Lines(LogText()), "   Best so far, 200:Long Sword hits for -"), 0);
}

class SkinTest : public ChatTest {
protected:
    // Runs "/skin", answering the picker with a skin (or closing it) and every box with OK; the box
    // captions seen.
    std::vector<std::string> Skin(const char* choice) {
        std::vector<std::string> captions;
        test_support::ModalScript script;
        // Tells the two dialogs apart by type and records each before answering it. The picker's
        // entry holds the skin it opened with, read before the choice overwrites it.
        auto answer = [&, choice](platform::Window& d) {
            if (auto* box = dynamic_cast<CGameMessageBoxDlg*>(&d)) {
                captions.push_back(box->Caption());
                d.PostMessage(platform::WM_COMMAND, platform::IDOK);
            } else if (auto* picker = dynamic_cast<CPickSkinDlg*>(&d)) {
                captions.push_back("picker:" + picker->selectedSkin);
                picker->selectedSkin = choice;
                picker->EndDialog(platform::IDOK);
            }
        };
        // Registered twice because the online case opens two dialogs in a row, the picker and then
        // the box. The other cases open one and leave the second answer unused.
        script.Then(answer);
        script.Then(answer);
        pane->Log().Clear();
        std::string line = "/skin";
        DoSlashCommand(line);
        return captions;
    }
};

TEST_F(SkinTest, SoloTakesTheChoiceOnlineAsksForSoloAndNoVessaHasNoSkin) {
    CopyFixedText(LocalHero()->skinName, "hero3");
    EXPECT_EQ(Skin("knight2"), std::vector<std::string>{"picker:hero3"});
    EXPECT_EQ(FixedText(LocalHero()->skinName), "knight2");
    EXPECT_EQ(LogText(), "Your skin has changed!\n");

    TheSessionLink().networkOpen = true;
    TheSessionLink().networkType = 1;
    // The picker opens on knight2, which shows that the earlier change was stored. Online the
    // choice is made but not applied: a box follows and the skin stays as it was.
    EXPECT_EQ(Skin("rogue"), (std::vector<std::string>{"picker:knight2", "Modesty Is Required"}));
    EXPECT_EQ(FixedText(LocalHero()->skinName), "knight2");
    // The session must be offline again before the last case, so that only the absent vessa
    // decides its outcome.
    TheSessionLink() = SessionLink{};

    SetIncarnated(false);
    // Without a vessa the box comes at once and no picker opens, so the scripted choice is never
    // taken.
    EXPECT_EQ(Skin("rogue"), std::vector<std::string>{"You Have No Vessa!"});
    EXPECT_EQ(FixedText(LocalHero()->skinName), "knight2");
}

}  // namespace
}  // namespace chat_test
