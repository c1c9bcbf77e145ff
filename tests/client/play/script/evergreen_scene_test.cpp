// Evergreen's cottage scene run on a headless host: each check leaves its value in a cookie.
#include <gtest/gtest.h>

#include <string>

#include "platform/profile.h"
#include "play/script/scene_script.h"
#include "play/script/script_state.h"
#include "play/vessa_profile.h"
#include "script_fixture.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

namespace script_test {
namespace {

using EvergreenScene = ScriptTest;

TEST_F(EvergreenScene, TheCottageTellsAsksBranchesAndGives) {
    SetProgramFolder(test_support::GameDir());
    SetCurrentWorldName("evergreen");
    // An assertion rather than an expectation: without the quest's lines there is no scene 5 to
    // run.
    ASSERT_GT(LoadQuestFile(test_support::GameDir() + "/worlds/evergreen/quest.txt"), 0);
    FillClassForLevels();
    EXPECT_EQ(RunScene(5, 5000), kFightStateRound);
    const std::string path = VessaProfilePath();
    // The default is empty, so a cookie that was never written reads the same as one written
    // empty. The ratioCheck expectation below accepts either.
    auto cookie = [&](const char* name) { return platform::profile::GetString("cookies", name, "", path); };
    const std::pair<const char*, const char*> expected[] = {
        {"visits", "1"},       {"nameLength", "6"},
        {"lowName", "ysolde"}, {"initial", "Y"},
        {"secondTree", "ash"}, {"gold", "2"},
        {"ratio", "0.625000"}, {"bits", "6"},
        {"inverted", "-1"},    {"firstVisit", "yes"},
        {"caseCheck", "same"}, {"ashFound", "yes"},
        {"parity", "odd"},     {"valeCheck", "stranger"},
        {"counted", "3"},      {"farewell", "traveller"},
        {"yewAge", "900"},     {"saplingsCount", "4"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(cookie(name), value) << name;
    EXPECT_EQ(cookie("ratioCheck"), "");
    // The vessa ends with 4 gold while the gold cookie holds 2, so the two are checked separately.
    EXPECT_EQ(Me().gold, 4);
    EXPECT_GE(TheQuestFile().lines.size(), 100u);
    for (const char* line :
         {"SCENE - playing SOUND(chime.wav, 0)", "SCENE - Viewing HTML(maren.html)",
          "SCENE - Starting ASK wait", "SCENE - Starting Get Server Variable", "SCENE - END detected"})
        EXPECT_TRUE(Logged(line)) << line;
    const std::string types = SentTypes();
    // Each message type only has to occur somewhere among those sent; order and repeats are not
    // checked.
    for (char t : std::string("tuWaCGTsOgz")) EXPECT_NE(types.find(t), std::string::npos) << t;
}

// The Greenhollow Well: a fallen vessa gets up again, a hurt one is healed, both with their magic.
TEST_F(EvergreenScene, TheWellRaisesTheFallenAndHealsTheHurt) {
    SetProgramFolder(test_support::GameDir());
    SetCurrentWorldName("evergreen");
    ASSERT_GT(LoadQuestFile(test_support::GameDir() + "/worlds/evergreen/quest.txt"), 0);
    // 0 hit points is the fallen vessa and 7 the hurt one; both must end at the maximum of 30.
    for (const int before : {0, 7}) {
        SCOPED_TRACE(before);
        // Without this the END line logged by the first pass would satisfy the check in the
        // second.
        log.clear();
        Me().maxHitPoints = 30;
        Me().hitPoints = before;
        Me().maxMagicPoints = 20;
        // Magic is emptied on each pass, since the first one has already filled it to 20.
        Me().magicPoints = 0;
        RunScene(8, 500);
        EXPECT_EQ(Me().hitPoints, 30);
        EXPECT_EQ(Me().magicPoints, 20);
        EXPECT_TRUE(Logged("SCENE - END detected"));
    }
}

}  // namespace
}  // namespace script_test
