// Missions: listing an offer, every status move, rewards collected once, abandoning.
#include "play/script/missions.h"

#include <gtest/gtest.h>

#include <string>

#include "play/combat/progression.h"
#include "play/map/quest_tokens.h"
#include "play/play_rules.h"
#include "play/script/script_variables.h"
#include "script_fixture.h"

namespace script_test {
namespace {

class Missions : public ScriptTest {
protected:
    Missions() {
        WriteWorldFile("missions.ini",
                       "[10]\r\nName=Wolf Pelts\r\nDesc=Bring pelts.\r\nTrophies=12x3, -5x1, 7\r\n"
                       "AcceptMsg=Off you go\r\n\r\n"
                       "[255]\r\nName=Errand for #<str.name>\r\nRewardGold=50\r\nRewardLevel=0.5\r\n"
                       "FootNote=Well done.\r\nRewardToken=-4\r\n\r\n"
                       "[3]\r\nName=Secret\r\nQualify=T99\r\n\r\n[4]\r\nDesc=nameless\r\n");
    }
    CMissionsDlg window;
};

TEST(MissionTrophies, ItemsWithCounts) {
    const auto list = ParseMissionTrophies("12x3, -5x1, 7, 0x4");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].trophy, 12);
    EXPECT_EQ(list[0].count, 3);
    EXPECT_EQ(list[1].trophy, 5);
    EXPECT_EQ(list[1].count, 1);
}

TEST_F(Missions, OfferListsOnlyNamedQualifyingMissions) {
    window.FillList(2, "000A00FF0003000400");
    ASSERT_EQ(window.Rows().size(), 2u);
    EXPECT_EQ(window.Rows()[0].mission, 10);
    EXPECT_EQ(window.Rows()[1].name, "Errand for Ysolde");
    EXPECT_EQ(window.Rows()[1].status, "Available");
    EXPECT_EQ(window.Selected(), 10);
    EXPECT_EQ(window.ButtonText(), "Accept Mission");
    EXPECT_NE(window.Description().find("   * : 3"), std::string::npos) << window.Description();
    SetToken(99, 1);
    window.FillList(2, "0003");
    EXPECT_EQ(window.Rows().size(), 1u);
    window.FillList(1, "");
    EXPECT_EQ(window.Title(), "Open Missions");
    EXPECT_TRUE(window.Rows().empty());
    EXPECT_EQ(window.Description(), "No Mission Selected");
}

TEST_F(Missions, AcceptCompleteCollectOnce) {
    SetToken(4, 1);
    window.FillList(2, "00FF");
    window.OnActionButton();
    // No trophies are needed, so the mission is complete as soon as it is shown in progress.
    EXPECT_EQ(GetMissionStatus(255), kMissionComplete);
    EXPECT_EQ(window.ButtonText(), "Collect Reward");
    const int xpBefore = Me().experience;
    window.OnActionButton();
    EXPECT_EQ(GetMissionStatus(255), kMissionDone);
    EXPECT_EQ(Me().gold, 50);
    EXPECT_EQ(Me().experience, xpBefore + XPForLevelTenths(0, 5));
    EXPECT_EQ(HasToken(4), 0);
    EXPECT_EQ(window.Action(), kActionNone) << "the button hides after the reward";
    EXPECT_NE(window.Description().find("Footnote: Well done."), std::string::npos);
    CollectMissionReward(255);
    EXPECT_EQ(Me().gold, 50) << "a done mission is never collected again";
    EXPECT_EQ(GetMissionStatus(255), kMissionDone);
    window.FillList(3, "");
    EXPECT_EQ(window.Rows().size(), 1u);
    EXPECT_EQ(Var("event.missionId"), "255");
}

TEST_F(Missions, MissingTrophyMakesItAvailableAgain) {
    window.FillList(2, "000A");
    window.OnActionButton();
    EXPECT_EQ(GetMissionStatus(10), kMissionInProgress);
    EXPECT_EQ(window.ButtonText(), "Abandon Mission");
    EXPECT_NE(window.Description().find("(have 0)"), std::string::npos);
    CollectMissionReward(10);
    EXPECT_EQ(GetMissionStatus(10), kMissionInProgress) << "in progress stays without its trophies";
    SetMissionStatus(10, kMissionComplete);
    CollectMissionReward(10);
    EXPECT_EQ(ReadVessaMission(10, "Status"), "");
    EXPECT_EQ(GetMissionStatus(10), kMissionAvailable);
}

TEST_F(Missions, AbandonAsksFirst) {
    window.FillList(2, "000A");
    window.OnActionButton();
    window.FillList(1, "");
    ASSERT_EQ(window.Rows().size(), 1u);
    const auto saved = MissionConfirm();
    std::string asked;
    MissionConfirm() = [&](std::string_view text, std::string_view) {
        asked = std::string(text);
        return false;
    };
    window.OnActionButton();
    EXPECT_EQ(asked,
              "Do you no longer plan on fulfilling your commitment to complete the mission: Wolf Pelts");
    EXPECT_EQ(GetMissionStatus(10), kMissionInProgress);
    MissionConfirm() = [](std::string_view, std::string_view) { return true; };
    window.OnActionButton();
    EXPECT_TRUE(window.Rows().empty());
    EXPECT_TRUE(ListVessaMissions().empty());
    EXPECT_EQ(MissionTermHolds('A', 10), 0);
    MissionConfirm() = saved;
}

}  // namespace
}  // namespace script_test
