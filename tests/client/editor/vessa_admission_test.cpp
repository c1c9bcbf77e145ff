/*
 * Runs CheckVessaAdmission over a table of heroes, world states and server rules, comparing the
 * result, the marks left on the hero and the boxes shown. Each case starts from a fresh fixture,
 * brings the world into one of three version states, lets a small function alter the hero or the
 * global settings, and queues the answers to the expected questions. Preferences, server rules,
 * the class table and the quest file are shared global state, so the reset has to come before a
 * case's own changes.
 */
#include "editor/vessa_admission.h"

#include "editor/world_version.h"
#include "editor_fixture.h"
#include "hero/hero.h"
#include "session/player_identity.h"
#include "session/server_rules.h"
#include "world/game_text.h"
#include "world/options.h"

namespace {

constexpr std::uint32_t kPlayer = 0x00C0FFEE;
constexpr std::uint32_t kCreator = 0xAB000001;

class AdmissionTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        SetPlayerSerial(kPlayer);
        ClearServerRules();
        Prefs().avoidModifiedQuestFiles = 1;
        // Class numbers count from 1 while the table counts from 0, so class 1 is entry 0. Class 2
        // gets no values here, which is what the cases about a class without levels rely on.
        ClassRecord& cls = ClassTable()[0];
        cls.levelColumns[kColXpNeeded][99] = 500000;
        // Column index 3 is the hero's level. An admitted hero must end up with these two maxima,
        // 31 and 12.
        cls.levelColumns[kColMaxHp][3] = 31;
        cls.levelColumns[kColMaxMp][3] = 12;
        hero = Hero{};
        hero.serial = kPlayer;
        hero.creatorSerial = kPlayer;
        hero.classNumber = 1;
        hero.level = 3;
        // Together with the matching serials this makes a hero that is admitted without any
        // question, so each case has to change only what it is about.
        hero.lastIncarnationVersion = kWorldVersionBuild;
    }
    void TearDown() override {
        ClearServerRules();
        Prefs().avoidModifiedQuestFiles = 1;
        EditorFixture::TearDown();
    }
    // 0 no version file, 1 the official version, -1 a changed world.
    void SetState(int state) {
        std::filesystem::remove(WorldPath("world.ver"));
        // The listing may still hold the file just removed; forgetting it makes the refresh below
        // see the disk as it is.
        platform::path::ForgetCachedListings();
        if (state != 0) {
            TheWorldVersion() = WorldVersionRecord{};
            TheWorldVersion().creatorSerial = kCreator;
            // The world counts as official while the stored crc equals that of the loaded quest
            // file. Storing 1 makes them differ, which gives state -1.
            TheWorldVersion().worldCrc = state == 1 ? TheQuestFile().worldCrc : 1;
            SaveWorldVersion();
        }
        RefreshWorldVersionState();
        // Stops a case whose state did not come about as intended.
        ASSERT_EQ(WorldVersionState(), state);
    }
    bool Asked(int text) const {
        // The text may stand anywhere in a box, in the caption or in the words after it.
        for (const std::string& b : boxes)
            if (b.find(GameText(text)) != std::string::npos) return true;
        return false;
    }
    Hero hero;
};

TEST_F(AdmissionTest, StepsAskMarkAndRefuse) {
    // marks is the complete value of the hero's flags afterwards, including those that prepare has
    // set. asked lists the game text numbers that must appear, one for each box.
    const struct Case {
        const char* name;
        int state;
        std::function<void(Hero&)> prepare;
        bool mayAsk;
        std::deque<int> answers;
        int result;
        int marks;
        std::vector<int> asked;
    } cases[] = {
        {"a clean vessa in an unversioned world", 0, [](Hero&) {}, true, {}, 1, 0, {}},
        {"a changed serial accepted", 0, [](Hero& h) { h.serial = 9; }, true, {kAnswerYes}, 1, 0, {93}},
        {"a changed serial without asking", 0, [](Hero& h) { h.serial = 9; }, false, {}, 0, 0, {}},
        {"modified quests allowed",
         0,
         [](Hero&) { Prefs().avoidModifiedQuestFiles = 0; },
         true,
         {kAnswerYes},
         1,
         kMarkModifiedQuests,
         {96}},
        {"a modified world while avoiding them", -1, [](Hero&) {}, true, {kAnswerYes}, 0, 0, {98, 99}},
        {"a modified world accepted",
         -1,
         [](Hero&) { Prefs().avoidModifiedQuestFiles = 0; },
         true,
         {kAnswerYes, kAnswerYes},
         1,
         kMarkModifiedQuests | kMarkAcceptedChange,
         {96, 98}},
        {"an official world, unmarked vessa",
         1,
         [](Hero&) {},
         true,
         {kAnswerYes},
         1,
         kMarkAcceptedChange | kMarkAdmittedOfficial,
         {100}},
        {"an official world, admitted before",
         1,
         [](Hero& h) {
             h.flags = kMarkAdmittedOfficial;
             // The remembered creator is the one in world.ver, so nothing needs asking and the
             // hero gets in even though mayAsk is false.
             h.worldCreatorSerial = kCreator;
         },
         false,
         {},
         1,
         kMarkAdmittedOfficial,
         {}},
        {"another publishing center",
         1,
         [](Hero& h) {
             h.flags = kMarkAdmittedOfficial;
             // 5 is not kCreator, so the earlier admission belongs to another center and the
             // player is asked again.
             h.worldCreatorSerial = 5;
         },
         true,
         {kAnswerYes},
         1,
         kMarkAdmittedOfficial | kMarkAcceptedChange,
         {102}},
        {"versioning lost, refused",
         0,
         [](Hero& h) { h.flags = kMarkAdmittedOfficial; },
         true,
         {kAnswerNo},
         0,
         kMarkAdmittedOfficial,
         {103}},
        {"an old program's vessa",
         0,
         [](Hero& h) { h.lastIncarnationVersion = 0; },
         true,
         {kAnswerYes},
         1,
         kMarkAcceptedChange,
         {104}},
        {"an old program's veteran",
         0,
         [](Hero& h) {
             h.lastIncarnationVersion = 0;
             // 180000 seconds, or 3000 minutes, of play spare the hero question 104, which the
             // case above gets with the same old version.
             h.secondsPlayed = 3000 * 60;
         },
         true,
         {},
         1,
         0,
         {}},
        {"a class without levels", 0, [](Hero& h) { h.classNumber = 2; }, true, {}, 0, 0, {107}},
        {"a class without levels, quietly", 0, [](Hero& h) { h.classNumber = 2; }, false, {}, 0, 0, {}},
        {"allPK refuses a peaceful vessa even quietly",
         0,
         [](Hero&) { TheServerRules().allPK = 1; },
         false,
         {},
         0,
         0,
         {119}},
        {"noPK refuses a killer",
         0,
         [](Hero& h) {
             TheServerRules().noPK = 1;
             h.playerKiller = 1;
         },
         true,
         {},
         0,
         0,
         {117}},
        {"noMod refuses a modder",
         0,
         [](Hero& h) {
             TheServerRules().noMod = 1;
             // The mark is already there before the check, and the refusal leaves it in place.
             h.flags = kMarkAcceptedChange;
         },
         true,
         {},
         0,
         kMarkAcceptedChange,
         {111}},
        {"noMigrate refuses a vessa born elsewhere",
         0,
         [](Hero& h) {
             TheServerRules().noMigrate = 1;
             // Differs from kPlayer, so the hero counts as made by someone else.
             h.creatorSerial = 4;
         },
         true,
         {},
         0,
         0,
         {113}},
        {"a password cannot be asked quietly", 0, [](Hero& h) { h.password = 1234; }, false, {}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // The framework has already called SetUp once, so each round first closes the open fixture
        // and then starts a new one. The framework's own TearDown closes the last.
        TearDown();
        SetUp();
        SetState(c.state);
        c.prepare(hero);
        answers = c.answers;
        boxes.clear();
        EXPECT_EQ(CheckVessaAdmission(hero, c.mayAsk), c.result) << c.name;
        EXPECT_EQ(hero.flags, c.marks) << c.name;
        // The count and the search below belong together: each expected text must appear, and no
        // further box may.
        EXPECT_EQ(boxes.size(), c.asked.size()) << c.name;
        for (int text : c.asked) EXPECT_TRUE(Asked(text)) << c.name << " asks " << text;
        // A box with no caption or no words leaves the player guessing what Yes would do.
        for (const std::string& box : boxes) {
            const std::size_t bar = box.find('|');
            EXPECT_GT(bar, 0u) << c.name << ": a caption";
            EXPECT_GT(box.size(), bar + 1) << c.name << ": a text";
        }
        if (c.result == 1) {
            // This holds even for the case that began with serial 9: accepting the change gives
            // the hero the player's serial. The fixture does not set the maxima on the hero, so
            // the check must have filled them in from the class table.
            EXPECT_EQ(hero.serial, kPlayer) << c.name;
            EXPECT_EQ(hero.maxHitPoints, 31) << c.name;
            EXPECT_EQ(hero.maxMagicPoints, 12) << c.name;
        }
    }
}

}  // namespace
